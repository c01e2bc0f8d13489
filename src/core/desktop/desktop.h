// Everything the program asks of the desktop: message boxes, file dialogs, the clipboard,
// opening files and starting programs, the environment and screen facts. Windows receive
// the Desktop they use; tests hand them a scripted one.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Desktop
{
public:
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Answer { Ok, Cancel, Yes, No };

    // What a box may add to its text and buttons: the answer Return gives (otherwise the
    // first button's), and a reason shown under the text in full, however long.
    struct MessageDetails
    {
        std::optional<Answer> defaultAnswer;
        QString reason;
    };

    virtual ~Desktop() = default;

    // A modal message box. An empty title means the program's title, "Venalis".
    virtual Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
        const MessageDetails &details = {})
        = 0;
    // A modal question with buttons of the program's own words, defaultButton (an index into
    // buttons) taking Enter. The index of the button chosen, or -1 when the box was closed
    // without one.
    virtual int ask(const QString &text, const QString &title, const QStringList &buttons, int defaultButton)
        = 0;

    // File dialogs. The filter is in the form "description|pattern|description|pattern";
    // patterns match without regard to letter case. No value means the user cancelled.
    virtual std::optional<QString> openFileName(const QString &filter, const QString &proposedName) = 0;
    virtual std::optional<QString> saveFileName(const QString &filter, const QString &proposedName) = 0;

    // Plain text on the clipboard; false when the clipboard could not be set.
    virtual bool setClipboardText(const QString &text) = 0;
    // What the desktop's opener said after it had started: that it found no program for the
    // file, or that the program it started failed.
    struct OpenFailure
    {
        bool noProgram = false;
        QString reason; // a sentence for the user
    };
    using OpenFailed = std::function<void(const OpenFailure &)>;
    // Opens a file with the program the desktop associates with it, without waiting: false
    // when nothing could be started. Where the desktop's opener tells later that it found no
    // program or that the program failed, `failed` is called then, from the event loop.
    virtual bool openWithAssociatedProgram(const QString &path, OpenFailed failed = {}) = 0;
    // Starts a program with the given arguments (no shell), without waiting.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;

    virtual QString environmentVariable(const QString &name) const = 0;
    virtual QString programFolder() const = 0;

    // Screen facts, in pixels of the primary screen.
    virtual double logicalDpiX() const = 0;
    virtual double logicalDpiY() const = 0;
    virtual QRect availableGeometry() const = 0;
    // The work areas of every screen, in the same pixels; the primary one where only that is known.
    virtual QList<QRect> screenGeometries() const { return {availableGeometry()}; }
    virtual int scrollBarExtent() const = 0;

    double twipsPerPixelX() const { return 1440.0 / logicalDpiX(); }
    double twipsPerPixelY() const { return 1440.0 / logicalDpiY(); }
};
