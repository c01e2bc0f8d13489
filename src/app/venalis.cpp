#include "app/venalis.h"

#include "app/companioncommands.h"
#include "app/datafilecommands.h"
#include "app/datafilehold.h"
#include "app/foldercommands.h"
#include "app/helpabout.h"
#include "app/journalkeeper.h"
#include "app/picturecommand.h"
#include "app/pictureopening.h"
#include "app/recording.h"
#include "app/singleinstance.h"
#include "app/startupfiles.h"
#include "app/wingexportcommands.h"
#include "core/datafile/spreadsheetexport.h"
#include "core/desktop/desktop.h"
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/document/pictureloading.h"
#include "core/measure/recordingrule.h"
#include "core/settings/settingskeys.h"
#include "core/settings/settingsstore.h"
#include "core/shape/shapewatch.h"
#include "core/units/units.h"
#include "core/view/followjunction.h"
#include "core/view/pictureviewport.h"
#include "core/wing/wingtable.h"
#include "windows/checkwingswindow.h"
#include "windows/filedroptarget.h"
#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"
#include "windows/splashwindow.h"
#include "windows/windowpin.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDateTime>
#include <QShortcut>
#include <QTableView>
#include <QTemporaryDir>

Venalis::Venalis(Desktop &desktop, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_settings(settings)
    , m_document(new MeasurementDocument(this))
    , m_viewport(new PictureViewport(this))
    , m_context {desktop, settings, *m_document, *m_viewport, m_scrollbarsize}
    , m_commands {desktop, settings, *m_document, *m_viewport}
{
    // The guide shows the marker that clicks in the table and recording ask for; referring
    // to the guide creates it, hidden.
    connect(m_document, &MeasurementDocument::junctionMarked, this,
        [this](int junction) { guideWindow()->showMarker(junction); });
    // However the cursor moves (a click, the keyboard, recording), the guide marks the
    // junction the next press records.
    connect(m_document, &MeasurementDocument::cursorMoved, this, [this] {
        if (m_guide)
            m_guide->showMarker(m_document->cursorJunction());
    });
    m_pictureOpening = new PictureOpening(*this);
    // Undo and redo show the picture a junction was clicked on, at the zoom the user works at,
    // so that the junction clicked again lands on its own wing's picture.
    PictureLoading &loading = m_document->pictureLoading();
    connect(m_document, &MeasurementDocument::pictureWanted, this,
        [&loading](const QString &path) { loading.open(path, PictureLoading::Zoom::Kept); });
    connect(&loading, &PictureLoading::stateChanged, this,
        [this, &loading] { pictureLoadingChanged(loading.isLoading()); });
    connect(&loading, &PictureLoading::loadingShown, this, [this] {
        if (m_main)
            m_main->grid()->setEnabled(false);
    });
    m_shapeWatch = new ShapeWatch(*m_document, this);
    connect(m_shapeWatch, &ShapeWatch::checked, this, &Venalis::showShapeMarks);
    connect(m_document, &MeasurementDocument::cursorMoved, this, &Venalis::showShapeMarks);
    connect(m_document, &MeasurementDocument::pictureChanged, this, &Venalis::showShapeMarks);
    connect(m_document, &MeasurementDocument::rowPicturesChanged, this, &Venalis::showShapeMarks);
    // A picture that has opened (the next of a folder, say) shows its next junction.
    connect(m_pictureOpening, &PictureOpening::loadEnded, this, &Venalis::followNextJunction);
}

Venalis::~Venalis()
{
    // A load still running stops before the windows it shows in go.
    delete m_pictureOpening;
    // Companion windows first: their unload steps may still talk to the main window.
    delete m_splash.data();
    delete m_checkWings.data();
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
    run(Command::OpenPictureFile, [this] { commands::openPictureFile(m_commands); });
    run(Command::Getdatafile, [this] { commands::Getdatafile(m_commands, *mainWindow(), m_hold); });
    run(Command::Savedatafile, [this] { commands::savedatafile(m_commands); });
    run(Command::Export, [this] { commands::Export(m_commands, m_exportFolder); });
    // Referring to a window creates it, hidden: the main window first, as ever.
    run(Command::Showguide, [this] { commands::Showguide(*mainWindow(), *guideWindow()); });
    run(Command::Guideontop, [this] { commands::Guideontop(*mainWindow(), *guideWindow()); });
    run(Command::Navigationwindow, [this] { commands::navigationwindow(*mainWindow(), *naviWindow()); });
    run(Command::Navitop, [this] { commands::navitop(*mainWindow(), *naviWindow()); });
    run(Command::Contents, [this] { commands::Contents(m_desktop); });
    run(Command::About, [this] { showAbout(); });
    // Zooming acts on the picture window that shows a picture; without one it does nothing.
    const auto onPicture = [this](void (PictureWindow::*zoom)()) {
        return [this, zoom] {
            if (m_wing && m_document->picture())
                (m_wing->*zoom)();
        };
    };
    run(Command::ZoomIn, onPicture(&PictureWindow::zoomIn));
    run(Command::ZoomOut, onPicture(&PictureWindow::zoomOut));
    run(Command::ActualSize, onPicture(&PictureWindow::actualSize));
    run(Command::FitPicture, onPicture(&PictureWindow::fitPicture));
    run(Command::ClearJunction, [this] { clearJunction(*m_document, m_document->row(), m_document->col()); });
    connect(main->action(Command::ShowPlacedJunctions), &QAction::toggled, this, [this](bool on) {
        if (m_wing)
            m_wing->setShowPlacedJunctions(on);
    });
    run(Command::NextPicture, [this] { commands::nextPicture(m_commands); });
    run(Command::PreviousPicture, [this] { commands::previousPicture(m_commands); });
    run(Command::ExportTps, [this] { commands::exportTpsFile(m_commands); });
    run(Command::ExportCsv, [this] { commands::exportCsvFile(m_commands); });
    run(Command::CheckWings, [this] {
        CheckWingsWindow *check = checkWingsWindow();
        check->show();
        check->raise();
        check->activateWindow();
    });
    QAction *nextAfterG = main->action(Command::NextAfterJunctionG);
    nextAfterG->setChecked(commands::nextAfterJunctionG(m_settings));
    connect(nextAfterG, &QAction::toggled, this,
        [this](bool on) { commands::setNextAfterJunctionG(m_settings, m_desktop, on); });
    acceptFileDrops(main);
    connect(main, &MainWindow::wingPictureAsked, this, &Venalis::showWingPicture);
    connect(main, &MainWindow::closeRequested, this, &Venalis::mainWindowClosing);
    connect(main, &MainWindow::unloaded, this, &Venalis::closeCompanions);
    connect(main, &MainWindow::minimised, this, &Venalis::minimiseCompanions);
    connect(main, &MainWindow::restored, this, &Venalis::restoreCompanions);
    connect(main, &MainWindow::unloaded, this, [this] {
        if (m_keeper)
            m_keeper->mainWindowUnloaded();
    });
}

void Venalis::mainWindowClosing(bool *keep)
{
    if (m_document->hasUnsavedWork()) {
        const auto answer = m_desktop.message(QStringLiteral("Discard data"), QString(),
            Desktop::Buttons::YesNo, Desktop::Icon::None, {Desktop::Answer::No, {}});
        if (answer != Desktop::Answer::Yes) {
            // Keep the window and offer the save; the user closes again afterwards.
            *keep = true;
            commands::savedatafile(m_commands);
        }
    }
}

QList<QWidget *> Venalis::companions()
{
    return {wingWindow(), guideWindow(), naviWindow()};
}

QList<QWidget *> Venalis::existingCompanions() const
{
    QList<QWidget *> existing;
    for (QWidget *companion : {static_cast<QWidget *>(m_wing), static_cast<QWidget *>(m_guide),
             static_cast<QWidget *>(m_navi)}) {
        if (companion)
            existing << companion;
    }
    return existing;
}

void Venalis::setWindowsEnabled(bool enabled)
{
    mainWindow()->setEnabled(enabled);
    for (QWidget *companion : companions())
        companion->setEnabled(enabled);
}

void Venalis::closeCompanions()
{
    // Which companions were up is kept for the next start, before they go.
    const auto remember = [this](const QString &key, QWidget *window) {
        const bool shown = window && window->isVisible() && !(window->windowState() & Qt::WindowMinimized);
        // Written only when it changes, so that a program whose companions stay hidden writes
        // nothing more than it always did.
        if (shown == parseBoolean(m_settings.read(key)).value_or(false))
            return;
        if (const auto failure = m_settings.write(key, booleanText(shown)))
            reportFailure(m_desktop, *failure);
    };
    remember(settingskeys::guideShown(), m_guide);
    remember(settingskeys::naviShown(), m_navi);
    for (QWidget *companion : existingCompanions())
        companion->close();
    // The program ends with its last window: the list of checked wings goes too.
    if (m_checkWings)
        m_checkWings->close();
}

void Venalis::minimiseCompanions()
{
    // A hidden companion stays hidden. Companions have no task-bar entry of their own, so
    // restoring the main window brings back those minimised here.
    m_minimisedCompanions.clear();
    for (QWidget *companion : companions()) {
        if (!(companion->windowState() & Qt::WindowMinimized))
            m_minimisedCompanions << companion;
        companion->setWindowState(companion->windowState() | Qt::WindowMinimized);
    }
}

void Venalis::restoreCompanions()
{
    for (const QPointer<QWidget> &companion : std::as_const(m_minimisedCompanions)) {
        if (companion)
            companion->setWindowState(companion->windowState() & ~Qt::WindowMinimized);
    }
    m_minimisedCompanions.clear();
    if (m_main)
        m_main->activateWindow();
}

PictureWindow *Venalis::wingWindow()
{
    if (!m_wing) {
        m_wing = new PictureWindow(m_context);
        connect(m_wing, &PictureWindow::pressed, this, [this](QPoint pixel) {
            // A press during a load is not kept for later: the picture under it is about to go.
            if (!m_document->pictureLoading().isLoading()) {
                commands::recordJunction(m_commands, pixel);
                followNextJunction();
            }
        });
        connect(m_wing, &PictureWindow::junctionMoved, this, [this](int row, int junction, QPoint pixel) {
            if (!m_document->pictureLoading().isLoading())
                moveJunction(*m_document, row, junction, pixel);
        });
        if (m_main)
            m_wing->setShowPlacedJunctions(m_main->showPlacedJunctions());
        // Placing the frame refers to the navigation window, which creates it, hidden; the
        // frame itself follows the part in view on its own.
        connect(m_wing, &PictureWindow::frameChanged, this, [this] { naviWindow(); });
        connect(m_wing, &PictureWindow::closed, this, [this] {
            m_document->clearPicture();
            // The picture window goes: so does a picture on its way into it.
            m_document->pictureLoading().cancel();
        });
        acceptFileDrops(m_wing);
        addPictureStepKeys(m_wing);
        m_wing->load();
        m_wing->setPressesRecorded(!m_document->pictureLoading().isLoading());
        showShapeMarks();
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
        acceptFileDrops(m_guide);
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
        // The navigation window steers the part in view; the picture window follows the
        // viewport and the frame follows the picture window.
        connect(m_navi, &NavigationWindow::steered, this, [this](QPointF point) {
            if (m_wing && m_document->picture())
                m_viewport->centreOn(point);
        });
        connect(m_navi, &NavigationWindow::closed, this, [this] {
            if (m_main)
                m_main->setNavigationCaption(QStringLiteral("Show navigation window"));
        });
        acceptFileDrops(m_navi);
        addPictureStepKeys(m_navi);
        m_navi->load();
        if (m_main && m_main->naviOnTop())
            setStaysOnTop(m_navi, true);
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
    const bool starting = !main->isVisible();
    main->show();
    if (starting)
        showCompanionsShownLastTime();
    main->setEnabled(true);
    for (QWidget *companion : existingCompanions())
        companion->setEnabled(true);
    // Asked from the event loop, not from inside the splash's closing: the question and a
    // picture that fails to open run event loops of their own. Files named on the command
    // line open after it.
    if (m_keeper)
        QMetaObject::invokeMethod(this, &Venalis::offerRecovery, Qt::QueuedConnection);
}

void Venalis::showWingPicture(int row)
{
    // The cursor goes to the wing, so that what is clicked next on its picture is its.
    m_document->setCursor(row, wing::xColumn(1));
    const auto record = m_document->rowPictureRecord(row);
    if (!record) {
        m_desktop.message(QStringLiteral("No picture is known for wing %1.").arg(row), QString(),
            Desktop::Buttons::Ok, Desktop::Icon::Information);
        return;
    }
    if (m_wing && m_document->rowOnOpenPicture(row)) {
        m_wing->show();
        m_wing->raise();
        return;
    }
    m_document->pictureLoading().open(record->path, PictureLoading::Zoom::Kept);
}

void Venalis::showCompanionsShownLastTime()
{
    // The guide and the navigation window come back as they were at the last end; nothing
    // stored (the first start) leaves them hidden, as ever.
    const auto shownLastTime
        = [this](const QString &key) { return parseBoolean(m_settings.read(key)).value_or(false); };
    if (shownLastTime(settingskeys::guideShown()) && !(m_guide && m_guide->isVisible()))
        commands::Showguide(*mainWindow(), *guideWindow());
    if (shownLastTime(settingskeys::naviShown()) && !(m_navi && m_navi->isVisible()))
        commands::navigationwindow(*mainWindow(), *naviWindow());
    if (m_main)
        m_main->activateWindow();
}

void Venalis::keepJournal(const QString &folder)
{
    if (m_keeper)
        return;
    m_keeper = new JournalKeeper(*m_document, m_desktop, folder, this);
    connect(qApp, &QCoreApplication::aboutToQuit, m_keeper, &JournalKeeper::applicationQuitting);
    m_keeper->start();
}

void Venalis::holdDataFiles(const QString &folder)
{
    if (!m_hold)
        m_hold = new DataFileHold(*m_document, folder, this);
}

void Venalis::takeHandedFiles(SingleInstance &instance)
{
    connect(&instance, &SingleInstance::filesHandedOver, this, [this](const QStringList &files) {
        bringToFront();
        openFilesAfterSplash(*this, files);
    });
}

void Venalis::bringToFront()
{
    // At start the splash is still up; it shows the main window as it goes.
    if (!m_main || !m_main->isVisible())
        return;
    if (m_main->windowState() & Qt::WindowMinimized)
        m_main->setWindowState(m_main->windowState() & ~Qt::WindowMinimized);
    m_main->raise();
    m_main->activateWindow();
}

void Venalis::showAbout()
{
    // Windows that do not exist yet are created here, hidden; they stay hidden.
    setWindowsEnabled(false);
    // With the main window visible the splash waits for a click or a key; its closing
    // enables every window again.
    SplashWindow *about = splash();
    // Disabled windows still take the window manager's close request on some desktops; a
    // main window closed behind the About box would leave the box alone on the screen and
    // come back empty when the box closes. Blocking the other windows for as long as the box
    // is up keeps them all as they were.
    about->setWindowModality(Qt::ApplicationModal);
    about->show();
    about->raise();
    // It is the one window that takes input now, so it takes the keyboard too.
    about->activateWindow();
}

void Venalis::offerRecovery()
{
    if (!m_keeper)
        return;
    if (const auto picture = m_keeper->offerRecovery())
        m_document->pictureLoading().open(*picture);
}

void Venalis::pictureLoadingChanged(bool loading)
{
    // What changes the table or opens a file waits for the picture; opening another picture
    // stays possible and replaces the load. Presses on the picture are not recorded meanwhile,
    // and the pointer over it says so.
    if (m_wing)
        m_wing->setPressesRecorded(!loading);
    if (!m_main)
        return;
    m_main->tableCommands()->setEnabled(!loading);
    // The table greys only for a load that takes a while (loadingShown); a short one would
    // flash it and cost two paints of the whole table.
    if (!loading)
        m_main->grid()->setEnabled(true);
}

void Venalis::addPictureStepKeys(QWidget *window)
{
    // The menu entries' own shortcuts work everywhere; these keys only in the windows that
    // show the picture, and they wait when the entries do.
    const auto step = [this, window](QKeySequence key, MainWindow::Command command) {
        auto *shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            if (m_main && m_main->action(command)->isEnabled())
                m_main->action(command)->trigger();
        });
    };
    step(QKeySequence(Qt::Key_PageDown), MainWindow::Command::NextPicture);
    step(QKeySequence(Qt::Key_PageUp), MainWindow::Command::PreviousPicture);
}

void Venalis::acceptFileDrops(QWidget *window)
{
    auto *target = new FileDropTarget(window);
    connect(target, &FileDropTarget::filesDropped, this,
        [this](const QStringList &paths) { openFiles(*this, paths); });
}

CheckWingsWindow *Venalis::checkWingsWindow()
{
    if (!m_checkWings) {
        m_checkWings = new CheckWingsWindow(m_context, *m_shapeWatch);
        connect(m_checkWings, &CheckWingsWindow::wingChosen, this, &Venalis::chooseWing);
    }
    return m_checkWings;
}

void Venalis::chooseWing(int row)
{
    m_document->setCursor(row, 1);
    const auto record = m_document->rowPictureRecord(row);
    if (!record)
        return;
    if (!m_document->rowOnOpenPicture(row)) {
        m_document->pictureLoading().open(record->path);
    } else if (m_wing) {
        m_wing->show();
        m_wing->raise();
    }
}

void Venalis::showShapeMarks()
{
    if (m_wing)
        m_wing->setShapeMarks(m_shapeWatch->marks());
}

void Venalis::followNextJunction()
{
    if (!m_main || !m_main->followNextJunction() || !m_wing || !m_document->picture())
        return;
    if (const auto next = m_shapeWatch->marks().next)
        followPoint(*m_viewport, *next);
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
    // Workbook copies stay after an export, for the spreadsheet program that has them open;
    // those a week old are cleared as the program starts.
    spreadsheet::removeOldWorkbookCopies(
        spreadsheet::temporaryFolder(m_desktop.environmentVariable(QStringLiteral("tmp")),
            m_desktop.environmentVariable(QStringLiteral("temp"))),
        QDateTime::currentDateTime());
    if (SplashWindow *shown = splash())
        shown->show();
}
