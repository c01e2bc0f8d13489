// The splash window: title and version at start, and the About box later. At its creation
// it takes the scroll bar size and, on the very first start, writes the default layout.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;
class Venalis;

class frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(Venalis &app);
    void load();

    QLabel *continueLabel() const { return m_continue; }
    QTimer *timer() const { return m_timer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *label(const char *name, const QRect &twips, const QString &text, const QFont &font,
        Qt::Alignment alignment = Qt::AlignLeft);
    void fitToText(QLabel *label);
    void writeFirstStartLayout();
    void tick();

    Venalis &m_app;
    QFrame *m_frame = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_productName = nullptr;
    QLabel *m_continue = nullptr;
    QTimer *m_timer = nullptr;
};

// "Version major.minor.revision" from the build.
QString versionText();
