// A scripted desktop for window tests: it records every message box and file dialog and
// answers them from queues. A box nobody expected is recorded in unexpected(), so a test
// fails on it instead of waiting for a click.
#pragma once

#include "core/desktop/desktop.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class FakeDesktop : public Desktop
{
public:
    struct Box
    {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
        MessageDetails details;
    };
    struct Question
    {
        QString text;
        QString title;
        QStringList buttons;
        int defaultButton;
    };
    struct FileDialog
    {
        bool save;
        QString filter;
        QString proposedName;
    };

    // The next message box must have this text; it is answered with the answer given.
    void expectMessage(const QString &text, Answer answer = Answer::Ok);
    // The next question asked with ask() must have this text; it is answered with the button
    // of that caption.
    void expectQuestion(const QString &text, const QString &button);
    // The next file dialog is answered with this name, or cancelled with std::nullopt.
    void expectFileDialog(std::optional<QString> answer);

    // Every box shown, in order, and those that had no expectation.
    QList<Box> boxes;
    QStringList unexpected;
    QList<Question> questions;
    QList<FileDialog> fileDialogs;
    // Expectations still waiting for their box or dialog.
    QStringList pending() const;
    // Empty when every box was expected and every expectation met; a description otherwise.
    QString problems() const;

    // Desktop facts a test may change.
    double dpiX = 96;
    double dpiY = 96;
    QRect workArea {0, 0, 1024, 768};
    int scrollBar = 17;
    QMap<QString, QString> environment;
    QString folder;

    // What the program handed the desktop.
    std::optional<QString> clipboard;
    bool clipboardWorks = true;
    QStringList opened;
    bool openWorks = true;
    // What to call when the opener tells later that it failed, one for each file opened.
    QList<OpenFailed> openFailed;
    QList<QStringList> started; // program first, then its arguments
    bool startWorks = true;

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
        const MessageDetails &details = {}) override;
    int ask(const QString &text, const QString &title, const QStringList &buttons, int defaultButton) override;
    std::optional<QString> openFileName(const QString &filter, const QString &proposedName) override;
    std::optional<QString> saveFileName(const QString &filter, const QString &proposedName) override;
    bool setClipboardText(const QString &text) override;
    bool openWithAssociatedProgram(const QString &path, OpenFailed failed = {}) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    QString environmentVariable(const QString &name) const override;
    QString programFolder() const override { return folder; }
    double logicalDpiX() const override { return dpiX; }
    double logicalDpiY() const override { return dpiY; }
    QRect availableGeometry() const override { return workArea; }
    int scrollBarExtent() const override { return scrollBar; }

private:
    std::optional<QString> fileDialog(bool save, const QString &filter, const QString &proposedName);

    QList<QPair<QString, Answer>> m_messages;
    QList<std::optional<QString>> m_files;
    QList<QPair<QString, QString>> m_questions;
};
