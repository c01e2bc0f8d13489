/*
 * Answers a window test's message boxes, questions and file dialogs from three queues filled in
 * advance. Messages and questions are matched against the head of their queue by exact text.
 * Anything unmatched goes into unexpected and gets a fixed answer. File dialogs are answered in
 * order whatever their filter. problems() joins the unexpected calls with the expectations still
 * pending, so a test can require it to be empty at the end.
 */
#include "fakedesktop.h"

void FakeDesktop::expectMessage(const QString &text, Answer answer)
{
    m_messages.append({text, answer});
}

void FakeDesktop::expectQuestion(const QString &text, const QString &button)
{
    m_questions.append({text, button});
}

void FakeDesktop::expectFileDialog(std::optional<QString> answer)
{
    m_files.append(std::move(answer));
}

// Lists messages first, then questions, then file dialogs, not in the order they were queued; a
// cancelling file answer reads "(cancel)".
QStringList FakeDesktop::pending() const
{
    QStringList result;
    for (const auto &message : m_messages)
        result << QStringLiteral("message \"%1\"").arg(message.first);
    for (const auto &question : m_questions)
        result << QStringLiteral("question \"%1\" answered %2").arg(question.first, question.second);
    for (const auto &file : m_files)
        result << QStringLiteral("file dialog answered %1").arg(file.value_or(QStringLiteral("(cancel)")));
    return result;
}

QString FakeDesktop::problems() const
{
    QStringList result;
    for (const QString &box : unexpected)
        result << QStringLiteral("unexpected box: ") + box;
    for (const QString &waiting : pending())
        result << QStringLiteral("never shown: ") + waiting;
    return result.join(QLatin1Char('\n'));
}

// Every box is recorded in boxes before matching. Only the head of the queue is compared, so an
// expected message shown out of turn counts as unexpected and its expectation stays pending.
Desktop::Answer FakeDesktop::message(
    const QString &text, const QString &title, Buttons buttons, Icon icon, const MessageDetails &details)
{
    boxes.append({text, title, buttons, icon, details});
    if (!m_messages.isEmpty() && m_messages.first().first == text)
        return m_messages.takeFirst().second;
    unexpected << QStringLiteral("\"%1\" titled \"%2\"").arg(text, title);
    // An unexpected box gets the answer that commits to nothing: Ok, Cancel or No.
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    }
    // Reached only for a Buttons value outside the three listed cases.
    return Answer::Ok;
}

// Returns the index of the expected button caption. The expectation is used up even when the
// caption is not among the buttons, which gives -1 and an unexpected entry.
int FakeDesktop::ask(const QString &text, const QString &title, const QStringList &buttons, int defaultButton)
{
    questions.append({text, title, buttons, defaultButton});
    if (!m_questions.isEmpty() && m_questions.first().first == text) {
        const QString button = m_questions.takeFirst().second;
        const int index = int(buttons.indexOf(button));
        if (index < 0)
            unexpected << QStringLiteral("question \"%1\" has no button \"%2\"").arg(text, button);
        return index;
    }
    unexpected << QStringLiteral("question \"%1\" titled \"%2\"").arg(text, title);
    return -1;
}

std::optional<QString> FakeDesktop::fileDialog(bool save, const QString &filter, const QString &proposedName)
{
    fileDialogs.append({save, filter, proposedName});
    // File answers are not matched by filter or name, only taken in order; with none queued the
    // dialog counts as cancelled.
    if (m_files.isEmpty()) {
        unexpected << QStringLiteral("file dialog with filter \"%1\"").arg(filter);
        return std::nullopt;
    }
    return m_files.takeFirst();
}

std::optional<QString> FakeDesktop::openFileName(const QString &filter, const QString &proposedName)
{
    return fileDialog(false, filter, proposedName);
}

std::optional<QString> FakeDesktop::saveFileName(const QString &filter, const QString &proposedName)
{
    return fileDialog(true, filter, proposedName);
}

bool FakeDesktop::setClipboardText(const QString &text)
{
    if (!clipboardWorks)
        return false;
    clipboard = text;
    return true;
}

// A callback is appended for each call, empty or not, so openFailed[i] belongs to opened[i].
bool FakeDesktop::openWithAssociatedProgram(const QString &path, OpenFailed failed)
{
    opened << path;
    openFailed << std::move(failed);
    return openWorks;
}

bool FakeDesktop::startProgram(const QString &program, const QStringList &arguments)
{
    started << (QStringList {program} + arguments);
    return startWorks;
}

QString FakeDesktop::environmentVariable(const QString &name) const
{
    // Names are compared case-insensitively and the first match in the map's key order wins; an
    // unknown name gives an empty string.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}
