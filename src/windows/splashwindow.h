// The splash window: title and version at start, and the About box later. At its creation
// it takes the scroll bar size and, on the very first start, writes the default layout.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;
struct WindowContext;

class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(WindowContext &context);
    // The load steps: the scroll bar size, the version, the first start's layout. As the About
    // box the splash waits for the user ("Click to continue"); at start it closes by itself
    // once startTimer() has run for its time.
    void load(bool asAbout);
    void startTimer();

    // The standard scroll bar thickness in twips, taken at load; 0 when it does not fit.

    QLabel *continueLabel() const { return m_continue; }
    QTimer *timer() const { return m_timer; }

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void takeKeys();

private:
    QLabel *label(const char *name, const QRect &twips, const QString &text, const QFont &font,
        Qt::Alignment alignment = Qt::AlignLeft);
    void fitToText(QLabel *label);
    void writeFirstStartLayout();
    void tick();

    WindowContext &m_context;
    bool m_about = false;
    bool m_keysWanted = false;
    bool m_keysTaken = false;
    QFrame *m_frame = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_productName = nullptr;
    QLabel *m_continue = nullptr;
    QTimer *m_timer = nullptr;
};

// "Version major.minor.revision" from the build.
QString versionText();
