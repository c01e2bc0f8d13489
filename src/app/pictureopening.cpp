#include "app/pictureopening.h"

#include "app/venalis.h"
#include "core/desktop/desktop.h"
#include "core/document/measurementdocument.h"
#include "windows/mainwindow.h"
#include "windows/picturewindow.h"
#include "windows/windowgeometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

namespace {
void reportLoadFailure(Desktop &desktop, const Failure &failure)
{
    QString text;
    switch (failure.code) {
    case Failure::FileNotFound:
        text = QStringLiteral("File not found.");
        break;
    case Failure::InvalidPicture:
        text = QStringLiteral("Invalid Picture Format");
        break;
    default:
        text = QStringLiteral("The file cannot be read.");
        break;
    }
    desktop.message(text, failure.description, Desktop::Buttons::Ok, Desktop::Icon::None);
}
} // namespace

PictureOpening::PictureOpening(Venalis &app)
    : QObject(&app)
    , m_app(app)
    , m_loading(app.document().pictureLoading())
{
    connect(&m_loading, &PictureLoading::stateChanged, this, &PictureOpening::stateChanged);
}

PictureOpening::~PictureOpening()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

void PictureOpening::stateChanged(PictureLoading::State state)
{
    using State = PictureLoading::State;
    const bool loading = m_loading.isLoading();
    if (loading && !m_filtering) {
        PictureWindow *wing = m_app.existingWingWindow();
        m_wingWasVisible = wing && wing->isVisible();
    }
    if (loading != m_filtering) {
        m_filtering = loading;
        if (loading)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
    switch (state) {
    case State::Idle:
    case State::Loading:
        return;
    case State::Arriving:
        // The picture window is created here if it does not exist yet, hidden, as the load of
        // a picture creates it; it shows from the first rows on. One already up stays where
        // it is until the picture is whole.
        if (PictureWindow *wing = m_app.wingWindow(); !wing->isVisible())
            showPictureWindow();
        return;
    case State::Loaded:
        // A picture window minimised along with the main window comes back, so the user sees
        // the picture just opened; a maximised one stays maximised.
        showPictureWindow();
        // Loading a picture refers to the navigation window, which takes the picture.
        m_app.naviWindow();
        break;
    case State::Failed:
    case State::Cancelled:
        // A window that was hidden before goes back out of sight.
        if (PictureWindow *wing = m_app.existingWingWindow(); wing && !m_wingWasVisible)
            wing->hide();
        if (state == State::Failed && m_loading.failure())
            reportLoadFailure(m_app.desktop(), *m_loading.failure());
        break;
    }
    Q_EMIT loadEnded();
}

void PictureOpening::showPictureWindow()
{
    PictureWindow *wing = m_app.wingWindow();
    showRestored(wing);
    wing->raise();
}

bool PictureOpening::eventFilter(QObject *watched, QEvent *event)
{
    // Until the table shows that it waits, its input waits all the same.
    if (m_loading.isLoading() && !m_loading.isLoadingShown()) {
        const QEvent::Type type = event->type();
        const bool input = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress || type == QEvent::InputMethod;
        const MainWindow *main = m_app.existingMainWindow();
        auto *widget = qobject_cast<QWidget *>(watched);
        if (input && main && widget && (widget == main->grid() || main->grid()->isAncestorOf(widget)))
            return true;
    }
    // Escape in any window of the program gives up the load; in an open menu it closes the
    // menu, as always.
    if (m_loading.isLoading() && event->type() == QEvent::KeyPress && !QApplication::activePopupWidget()
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
        m_loading.cancel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
