#include "app/venalis.h"

#include "app/companioncommands.h"
#include "app/datafilecommands.h"
#include "app/helpabout.h"
#include "app/journalkeeper.h"
#include "app/picturecommand.h"
#include "app/recording.h"
#include "core/document/measurementdocument.h"
#include "core/shell/desktop.h"
#include "core/view/pictureviewport.h"
#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"
#include "windows/splashwindow.h"
#include "windows/windowpin.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>

Venalis::Venalis(Desktop &desktop, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_settings(settings)
    , m_document(new MeasurementDocument(this))
    , m_viewport(new PictureViewport(this))
    , m_context {desktop, settings, *m_document, *m_viewport}
{
    // The guide shows the marker that clicks in the table and recording ask for; referring
    // to the guide creates it, hidden.
    connect(m_document, &MeasurementDocument::junctionMarked, this,
        [this](int junction) { guideWindow()->showMarker(junction); });
}

Venalis::~Venalis()
{
    // Companion windows first: their unload steps may still talk to the main window.
    delete m_splash.data();
    delete m_wing.data();
    delete m_guide.data();
    delete m_navi.data();
    delete m_main.data();
}

// A window is known to the program before its load steps run, so that a load step that refers
// to other windows (which may refer back) finds it instead of creating a second one.

MainWindow *Venalis::mainWindow()
{
    if (!m_main) {
        m_main = new MainWindow(m_context);
        m_main->setScrollbarsize(m_scrollbarsize);
        connectMainWindow(m_main);
        m_main->load();
    }
    return m_main;
}

void Venalis::connectMainWindow(MainWindow *main)
{
    using Command = MainWindow::Command;
    const auto run = [this, main](Command command, auto function) {
        connect(main->action(command), &QAction::triggered, this, function);
    };
    run(Command::OpenPictureFile, [this] { commands::openPictureFile(*this); });
    run(Command::Getdatafile, [this] { commands::Getdatafile(*this); });
    run(Command::Savedatafile, [this] { commands::savedatafile(*this); });
    run(Command::Export, [this] { commands::Export(*this); });
    run(Command::Showguide, [this] { commands::Showguide(*this); });
    run(Command::Guideontop, [this] { commands::Guideontop(*this); });
    run(Command::Navigationwindow, [this] { commands::navigationwindow(*this); });
    run(Command::Navitop, [this] { commands::navitop(*this); });
    run(Command::Contents, [this] { commands::Contents(*this); });
    run(Command::About, [this] { commands::About(*this); });
    connect(main, &MainWindow::closeRequested, this, &Venalis::mainWindowClosing);
    connect(main, &MainWindow::unloaded, this, &Venalis::closeCompanions);
    connect(main, &MainWindow::minimised, this, &Venalis::minimiseCompanions);
    connect(main, &MainWindow::unloaded, this, [this] {
        if (m_keeper)
            m_keeper->mainWindowUnloaded();
    });
}

void Venalis::mainWindowClosing(bool *keep)
{
    if (!m_document->datasaved() && !m_document->gridtext().isEmpty()) {
        const auto answer = m_desktop.message(
            QStringLiteral("Discard data"), QString(), Desktop::Buttons::YesNo, Desktop::Icon::None);
        if (answer != Desktop::Answer::Yes) {
            // Keep the window and offer the save; the user closes again afterwards.
            *keep = true;
            commands::savedatafile(*this);
        }
    }
}

void Venalis::closeCompanions()
{
    if (m_wing)
        m_wing->close();
    if (m_guide)
        m_guide->close();
    if (m_navi)
        m_navi->close();
}

void Venalis::minimiseCompanions()
{
    // A hidden companion stays hidden; restoring the main window does not restore them.
    QWidget *companions[] = {wingWindow(), guideWindow(), naviWindow()};
    for (QWidget *companion : companions)
        companion->setWindowState(companion->windowState() | Qt::WindowMinimized);
}

PictureWindow *Venalis::wingWindow()
{
    if (!m_wing) {
        m_wing = new PictureWindow(m_context);
        connect(m_wing, &PictureWindow::pressed, this, [this](QPoint pixel) { commands::recordJunction(*this, pixel); });
        // The navigation window's frame follows the part in view; referring to the navigation
        // window creates it, hidden.
        connect(m_wing, &PictureWindow::frameChanged, this, [this] { naviWindow()->setframe(); });
        connect(m_wing, &PictureWindow::closed, this, [this] {
            // The thumbnail goes with the picture, also from a hidden navigation window, so
            // that it neither shows a closed picture later nor keeps it in memory.
            if (m_navi)
                m_navi->clearThumbnail();
            m_document->clearPicture();
        });
        m_wing->load(m_scrollbarsize);
    }
    return m_wing;
}

GuideWindow *Venalis::guideWindow()
{
    if (!m_guide) {
        m_guide = new GuideWindow(m_context);
        connect(m_guide, &GuideWindow::closed, this, [this] {
            // The main window may itself be going away; it is never brought back from here.
            if (m_main)
                m_main->setShowGuideCaption(QStringLiteral("Show guide"));
        });
        m_guide->load();
        // Pinning neither shows, moves nor resizes the window.
        if (m_main && m_main->guideOnTop())
            setStaysOnTop(m_guide, true);
    }
    return m_guide;
}

NavigationWindow *Venalis::naviWindow()
{
    if (!m_navi) {
        m_navi = new NavigationWindow(m_context);
        connect(m_navi, &NavigationWindow::closed, this, [this] {
            if (m_main)
                m_main->setNavigationCaption(QStringLiteral("Show navigation window"));
        });
        m_navi->load();
        if (m_main && m_main->naviOnTop())
            setStaysOnTop(m_navi, true);
        // A shown picture window lends the thumbnail its picture.
        if (m_wing && m_wing->isVisible()) {
            m_navi->setThumbnailPicture(m_wing->picture());
            m_navi->aspect();
        }
    }
    return m_navi;
}

SplashWindow *Venalis::splash()
{
    if (!m_splash) {
        m_splash = new SplashWindow(m_context);
        connect(m_splash, &SplashWindow::closed, this, &Venalis::splashClosed);
        const bool asAbout = m_main && m_main->isVisible();
        m_splash->load(asAbout);
        if (const int size = m_splash->scrollbarsize(); size > 0)
            m_scrollbarsize = std::int16_t(size);
        if (!asAbout) {
            // At start the splash shows while the main window is built. Its time runs only
            // from then on: a message box about the stored layout must not outlast it and
            // leave the main window's load running inside a splash that has gone.
            m_splash->show();
            QPointer<SplashWindow> splash = m_splash;
            mainWindow();
            if (!splash)
                return m_splash;
            splash->startTimer();
        }
    }
    return m_splash;
}

void Venalis::splashClosed()
{
    MainWindow *main = mainWindow();
    main->show();
    main->setEnabled(true);
    if (m_wing)
        m_wing->setEnabled(true);
    if (m_guide)
        m_guide->setEnabled(true);
    if (m_navi)
        m_navi->setEnabled(true);
    // Asked from the event loop, not from inside the splash's closing: the question and a
    // picture that fails to open run event loops of their own. Files named on the command
    // line open after it.
    if (m_keeper)
        QMetaObject::invokeMethod(this, &Venalis::offerRecovery, Qt::QueuedConnection);
}

void Venalis::keepJournal(const QString &folder)
{
    if (m_keeper)
        return;
    m_keeper = new JournalKeeper(*m_document, m_desktop, folder, this);
    connect(qApp, &QCoreApplication::aboutToQuit, m_keeper, &JournalKeeper::applicationQuitting);
    m_keeper->start();
}

void Venalis::offerRecovery()
{
    if (!m_keeper)
        return;
    if (const auto picture = m_keeper->offerRecovery())
        commands::openPictureAt(*this, *picture);
}

MainWindow *Venalis::existingMainWindow() const
{
    return m_main;
}

PictureWindow *Venalis::existingWingWindow() const
{
    return m_wing;
}

GuideWindow *Venalis::existingGuideWindow() const
{
    return m_guide;
}

NavigationWindow *Venalis::existingNaviWindow() const
{
    return m_navi;
}

SplashWindow *Venalis::existingSplash() const
{
    return m_splash;
}

void Venalis::start()
{
    if (SplashWindow *shown = splash())
        shown->show();
}
