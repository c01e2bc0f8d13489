/*
 * Builds the main measurement window: its actions, menus, toolbar and the grid that shows the
 * document's table. Menus and toolbar place the same action objects, so a shortcut, check mark or
 * enabled state is shared by a menu entry and its button. The grid and the document share one
 * cursor: the grid reports moves to the document and follows the document's cursorMoved back.
 * Stored options are read in load and written on close when the window is in its normal state, and
 * the grid is resized whenever the window or its column of row numbers changes width.
 */
#include "windows/mainwindow.h"

#include "core/desktop/desktop.h"
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/measure/gridsizing.h"
#include "core/measure/measurementtable.h"
#include "core/settings/settingskeys.h"
#include "core/settings/settingsstore.h"
#include "core/units/units.h"
#include "windows/windowcontext.h"
#include "windows/windowgeometry.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QUndoStack>
#include <QWindowStateChangeEvent>

#include <cmath>

namespace {
// Picture file names in picture-number order: picture n is entry n - 1.
const char *const pictureFiles[] = {
    "01-open-picture",
    "02-export",
    "03-guide-pin-off",
    "04-guide",
    "05-guide-pin-on",
    "06-new",
    "07-open-data",
    "08-save",
    "09-exit",
    "10-navigation",
    "11-navi-pin-off",
    "12-navi-pin-on",
};

// One toolbar button: the command whose action it shows, its picture number from 1 to 12, and its
// tooltip.
struct ButtonDefinition
{
    MainWindow::Command command;
    int picture;
    const char *tooltip;
};

// Toolbar buttons 1 to 10: command, picture and tooltip.
const ButtonDefinition buttonDefinitions[] = {
    {MainWindow::Command::OpenPictureFile, 1, "Open file of scanned wing"},
    {MainWindow::Command::Newdatafile, 6, "New data file"},
    {MainWindow::Command::Getdatafile, 7, "Open data file"},
    {MainWindow::Command::Savedatafile, 8, "Save data file"},
    {MainWindow::Command::Export, 2, "Export data to spreadsheet"},
    {MainWindow::Command::Showguide, 4, "Guide for next wing point"},
    {MainWindow::Command::Guideontop, 3, "Next point guide on top"},
    {MainWindow::Command::Navigationwindow, 10, "Show navigation window"},
    {MainWindow::Command::Navitop, 11, "Navigation on top"},
    {MainWindow::Command::Exit, 9, "Exit the programme"},
};
// The measurement grid. Typed text does nothing: a stray key must not move where the next
// junction lands, as the view's search by typing would.
class MeasurementGrid : public QTableView
{
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString &) override { }
};
} // namespace

QIcon toolbarPicture(int number)
{
    // Numbers outside 1 to 12 give a null icon rather than reading past the list.
    if (number < 1 || number > 12)
        return {};
    // Picture 4, for example, loads ":/icons/04-guide.svg" from the resources.
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(pictureFiles[number - 1])));
}

MainWindow::MainWindow(WindowContext &context)
    : m_context(context)
    , m_document(context.document)
{
    setObjectName(QStringLiteral("frmdata"));
    setWindowTitle(QStringLiteral("Venalis measurements"));
    setWindowIcon(QIcon(QStringLiteral(":/logo/venalis.svg")));
    // Actions come first because the menus and toolbar only place those actions; stored settings
    // and the first table are read later, in load.
    createActions();
    createMenus();
    createToolBar();
    createGrid();
}

MainWindow::~MainWindow() = default;

void MainWindow::createActions()
{
    // Every action is owned by this window and named, so it can be found by object name; its icon
    // never shows in a menu.
    const auto action = [this](const char *name, const QString &caption, QKeySequence shortcut = {}) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        // The toolbar's pictures are for the toolbar; the menus stay text only.
        a->setIconVisibleInMenu(false);
        return a;
    };
    m_openPictureFile = action("OpenPictureFile", QStringLiteral("Open Picture File"), QKeySequence::Open);
    // The menu entry starts a new table, as toolbar button 2 does.
    m_newdatafile = action("newdatafile", QStringLiteral("New data file"), QKeySequence::New);
    // The menu runs newdataset, which asks before throwing away unsaved work; its answer is not
    // needed here.
    connect(m_newdatafile, &QAction::triggered, this, [this] { newdataset(); });
    m_getdatafile = action(
        "Getdatafile", QStringLiteral("Open data file"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    m_savedatafile = action("savedatafile", QStringLiteral("Save data file"), QKeySequence::Save);
    m_exit = action("exit", QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Exit closes the window, so it goes through closeEvent and the close request like any other
    // close.
    connect(m_exit, &QAction::triggered, this, &QWidget::close);
    m_export = action("Export", QStringLiteral("Export data"), QKeySequence(Qt::CTRL | Qt::Key_E));
    m_showguide = action("Showguide", QStringLiteral("Show guide"));
    m_guideontop = action("Guideontop", QStringLiteral("Guide always on top"));
    m_navigationwindow = action("navigationwindow", QStringLiteral("Show navigation window"));
    m_navitop = action("navitop", QStringLiteral("Navigation always on top"));
    m_contents = action("Contents", QStringLiteral("Contents"), QKeySequence(Qt::Key_F1));
    m_contents->setShortcutContext(Qt::WindowShortcut);
    m_about = action("About", QStringLiteral("About"));
    // Stepping through a folder works from every window of the program with keys the table
    // does not use; Page Down and Up step only where the picture or the navigation window has
    // the focus, and page the table as ever.
    m_nextPicture
        = action("NextPicture", QStringLiteral("Next picture"), QKeySequence(Qt::ALT | Qt::Key_Right));
    m_previousPicture
        = action("PreviousPicture", QStringLiteral("Previous picture"), QKeySequence(Qt::ALT | Qt::Key_Left));
    for (QAction *step : {m_nextPicture, m_previousPicture})
        step->setShortcutContext(Qt::ApplicationShortcut);
    m_nextAfterJunctionG = action("NextAfterJunctionG", QStringLiteral("Next picture after junction G"));
    m_nextAfterJunctionG->setCheckable(true);
    m_exportTps = action("ExportTps", QStringLiteral("Export TPS file..."));
    m_exportCsv = action("ExportCsv", QStringLiteral("Export CSV file..."));

    // Undo and redo say what they take back ("Undo junction C of wing 3").
    m_undo = m_document.undoStack()->createUndoAction(this, QStringLiteral("Undo"));
    m_undo->setObjectName(QStringLiteral("undo"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo = m_document.undoStack()->createRedoAction(this, QStringLiteral("Redo"));
    m_redo->setObjectName(QStringLiteral("redo"));
    m_redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_clearJunction = action("clearjunction", QStringLiteral("Clear junction"), QKeySequence(Qt::Key_Delete));
    m_zoomIn = action("zoomin", QStringLiteral("Zoom in"));
    m_zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_zoomOut = action("zoomout", QStringLiteral("Zoom out"), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    m_actualSize = action("actualsize", QStringLiteral("Actual size"), QKeySequence(Qt::CTRL | Qt::Key_0));
    m_fitPicture = action("fitpicture", QStringLiteral("Fit picture"), QKeySequence(Qt::CTRL | Qt::Key_9));
    // The picture window is a tool window of this one: its shortcuts reach the picture too.
    for (QAction *a : {m_undo, m_redo, m_zoomIn, m_zoomOut, m_actualSize, m_fitPicture})
        a->setShortcutContext(Qt::ApplicationShortcut);
    m_showPlacedJunctions = action("showplacedjunctions", QStringLiteral("Show placed junctions"));
    m_showPlacedJunctions->setCheckable(true);
    m_showPlacedJunctions->setChecked(true);
    // Each toggle is written at once; if the write fails, the failure is reported and the menu
    // keeps its new state.
    connect(m_showPlacedJunctions, &QAction::toggled, this, [this](bool on) {
        if (auto failure = m_context.settings.write(settingskeys::showPlacedJunctions(), booleanText(on)))
            reportFailure(m_context.desktop, *failure);
    });

    // The group gathers the commands that change or export the table, so enabling or disabling the
    // group reaches all of them together. With ExclusionPolicy None, checking one action leaves
    // the others alone. Check wings is not in the group.
    m_tableCommands = new QActionGroup(this);
    m_tableCommands->setObjectName(QStringLiteral("tablecommands"));
    m_tableCommands->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction *a : {m_newdatafile, m_getdatafile, m_savedatafile, m_export, m_exportTps, m_exportCsv,
             m_undo, m_redo, m_clearJunction})
        m_tableCommands->addAction(a);
    m_checkWings = action("CheckWings", QStringLiteral("Check wings"), QKeySequence(Qt::CTRL | Qt::Key_K));
    // Off unless chosen: the view moves only when the user asked it to.
    m_followNextJunction = action("follownextjunction", QStringLiteral("Follow the next junction"));
    m_followNextJunction->setCheckable(true);
    // Stored the same way as the placed-junctions choice.
    connect(m_followNextJunction, &QAction::toggled, this, [this](bool on) {
        if (auto failure = m_context.settings.write(settingskeys::followNextJunction(), booleanText(on)))
            reportFailure(m_context.desktop, *failure);
    });

    // The check marks follow the program's own state, never the click that toggled them:
    // whoever runs the command sets them afterwards.
    m_guideontop->setCheckable(true);
    m_navitop->setCheckable(true);
    for (QAction *pin : {m_guideontop, m_navitop})
        connect(pin, &QAction::triggered, this, [pin] { pin->setChecked(!pin->isChecked()); });
}

// Maps each command to its action; the return after the switch gives null for a value outside the
// enum.
QAction *MainWindow::action(Command command) const
{
    switch (command) {
    case Command::OpenPictureFile:
        return m_openPictureFile;
    case Command::Newdatafile:
        return m_newdatafile;
    case Command::Getdatafile:
        return m_getdatafile;
    case Command::Savedatafile:
        return m_savedatafile;
    case Command::Exit:
        return m_exit;
    case Command::Export:
        return m_export;
    case Command::Showguide:
        return m_showguide;
    case Command::Guideontop:
        return m_guideontop;
    case Command::Navigationwindow:
        return m_navigationwindow;
    case Command::Navitop:
        return m_navitop;
    case Command::Contents:
        return m_contents;
    case Command::About:
        return m_about;
    case Command::Undo:
        return m_undo;
    case Command::Redo:
        return m_redo;
    case Command::ClearJunction:
        return m_clearJunction;
    case Command::ZoomIn:
        return m_zoomIn;
    case Command::ZoomOut:
        return m_zoomOut;
    case Command::ActualSize:
        return m_actualSize;
    case Command::FitPicture:
        return m_fitPicture;
    case Command::ShowPlacedJunctions:
        return m_showPlacedJunctions;
    case Command::NextPicture:
        return m_nextPicture;
    case Command::PreviousPicture:
        return m_previousPicture;
    case Command::NextAfterJunctionG:
        return m_nextAfterJunctionG;
    case Command::ExportTps:
        return m_exportTps;
    case Command::ExportCsv:
        return m_exportCsv;
    case Command::CheckWings:
        return m_checkWings;
    case Command::FollowNextJunction:
        return m_followNextJunction;
    }
    return nullptr;
}

void MainWindow::createMenus()
{
    // A null entry in the list becomes a separator.
    const auto menu = [this](const char *name, const QString &title, const QList<QAction *> &entries) {
        QMenu *m = menuBar()->addMenu(title);
        m->setObjectName(QLatin1String(name));
        for (QAction *entry : entries) {
            if (entry)
                m->addAction(entry);
            else
                m->addSeparator();
        }
    };
    menu("Getfile1", QStringLiteral("File"),
        {m_openPictureFile, m_newdatafile, m_getdatafile, m_savedatafile, nullptr, m_nextPicture,
            m_previousPicture, m_nextAfterJunctionG, nullptr, m_exit});
    menu("editmenu", QStringLiteral("Edit"), {m_undo, m_redo, nullptr, m_clearJunction});
    menu("spread", QStringLiteral("Spreadsheet"), {m_export, m_exportTps, m_exportCsv, nullptr, m_checkWings});
    menu("Guide", QStringLiteral("Window"), {m_showguide, m_guideontop, m_navigationwindow, m_navitop});
    menu("viewmenu", QStringLiteral("View"),
        {m_zoomIn, m_zoomOut, m_actualSize, m_fitPicture, nullptr, m_showPlacedJunctions, m_followNextJunction});
    menu("Help", QStringLiteral("Help"), {m_contents, nullptr, m_about});
}

void MainWindow::createToolBar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(32, 32));
    // Hiding the toggle action keeps the toolbar from being hidden through the main window's menu,
    // and the window's own context menu is switched off.
    m_toolbar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // number counts buttons from 1: it names each widget Button1 to Button10 and matches m_buttons
    // at index number - 1.
    int number = 1;
    for (const ButtonDefinition &definition : buttonDefinitions) {
        QAction *button = action(definition.command);
        button->setIcon(toolbarPicture(definition.picture));
        button->setToolTip(QLatin1String(definition.tooltip));
        // The picture number is kept on the action so it can be read back after setGuideOnTop or
        // setNaviOnTop swaps the picture.
        button->setProperty("picture", definition.picture);
        m_toolbar->addAction(button);
        m_toolbar->widgetForAction(button)->setObjectName(QStringLiteral("Button%1").arg(number));
        m_buttons.append(button);
        // Separators after buttons 5 and 9 set the table commands, the window commands and Exit
        // apart.
        if (number == 5 || number == 9)
            m_toolbar->addSeparator();
        ++number;
    }
}

QWidget *MainWindow::toolbarButton(int number) const
{
    // Any number outside 1 to the count of buttons gives null.
    if (number < 1 || number > m_buttons.size())
        return nullptr;
    return m_toolbar->widgetForAction(m_buttons.at(number - 1));
}

void MainWindow::createGrid()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    m_grid = new MeasurementGrid(client);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    // The grid shows the document's own model, so changes to the table appear without copying.
    m_grid->setModel(m_document.model());
    m_grid->setToolTip(QStringLiteral("Click on a cell to start data entry at that point"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab leaves the grid instead of moving the current cell.
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->setCornerButtonEnabled(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setSectionsClickable(false);
    m_grid->verticalHeader()->setHighlightSections(false);
    // Row height is the font's line height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // The cursor is the document's. The grid's current cell shows it: a keyboard move or a
    // press in the grid asks the document to move the cursor, and the grid follows the
    // document's cursor wherever it goes (moving to where it already is changes nothing).
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) {
            // The view counts rows and columns from 0, the document from 1, hence the + 1.
            if (current.isValid())
                m_document.setCursor(current.row() + 1, current.column() + 1);
        });
    connect(&m_document, &MeasurementDocument::cursorMoved, this, [this](int row, int col) {
        // Setting the current index here fires currentChanged back into setCursor with the same
        // cell.
        const QModelIndex cell = m_document.model()->index(row - 1, col - 1);
        m_grid->setCurrentIndex(cell);
        m_grid->scrollTo(cell);
    });
    // A row number opens its wing's picture.
    QHeaderView *rowNumbers = m_grid->verticalHeader();
    connect(rowNumbers, &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        // Header sections count from 0, wings from 1.
        if (section >= 0)
            Q_EMIT wingPictureAsked(section + 1);
    });
    rowNumbers->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rowNumbers, &QWidget::customContextMenuRequested, this, [this, rowNumbers](const QPoint &at) {
        const int section = rowNumbers->logicalIndexAt(at);
        if (section < 0)
            return;
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("rownumbermenu"));
        QAction *show = menu.addAction(QStringLiteral("Show the picture of wing %1").arg(section + 1));
        // The entry stays disabled for a wing without a picture record.
        show->setEnabled(m_document.rowPictureRecord(section + 1).has_value());
        if (menu.exec(rowNumbers->mapToGlobal(at)) == show)
            Q_EMIT wingPictureAsked(section + 1);
    });
    // A warning mark on a row's number widens the column of numbers: the grid fits again.
    connect(m_document.model(), &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation) {
        const QHeaderView *numbers = m_grid->verticalHeader();
        // Only a change of the row numbers whose preferred width no longer matches the column
        // sizes the grid again; other header changes do nothing.
        if (orientation == Qt::Vertical && numbers->sizeHint().width() != numbers->width())
            sizegrid();
    });
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // clicked comes on release, after the press has already moved the cursor through
        // currentChanged, so click acts on the clicked cell.
        if (index.isValid())
            m_document.click();
    });
}

void MainWindow::load()
{
    Desktop &desktop = m_context.desktop;
    SettingsStore &settings = m_context.settings;
    // Puts the window back where and as large as it was stored.
    restoreWindowLayout(this, settingskeys::mainWindow(), settings, desktop);

    // A missing or garbled choice is reported once and leaves the option off.
    Failure failure;
    // The same Failure serves both reads; each failed read reports what that read left in it.
    if (const auto on = readBoolean(settings, settingskeys::guideOnTop(), &failure))
        setGuideOnTop(*on);
    else
        reportSettingsFailure(settings, desktop, failure);
    if (const auto on = readBoolean(settings, settingskeys::naviOnTop(), &failure))
        setNaviOnTop(*on);
    else
        reportSettingsFailure(settings, desktop, failure);

    // Placed junctions show unless the user turned them off; nothing stored means on.
    if (const auto on = parseBoolean(settings.read(settingskeys::showPlacedJunctions())))
        m_showPlacedJunctions->setChecked(*on);
    if (const auto on = parseBoolean(settings.read(settingskeys::followNextJunction())))
        m_followNextJunction->setChecked(*on);

    // Starts an empty table and sizes the grid for it before the cursor is shown.
    newdata();
    // Makes the grid's current cell match the document's cursor, converting from the document's
    // count from 1.
    m_grid->setCurrentIndex(m_document.model()->index(m_document.row() - 1, m_document.col() - 1));
}

bool MainWindow::showPlacedJunctions() const
{
    return m_showPlacedJunctions->isChecked();
}

bool MainWindow::followNextJunction() const
{
    return m_followNextJunction->isChecked();
}

// Starts an empty table in the document and fits the grid to it.
void MainWindow::newdata()
{
    m_document.newdata();
    sizegrid();
}

// Converts the window's sizes from pixels to twips, lets the shared sizing rules choose the grid's
// place and column width, and converts the result back to pixels.
void MainWindow::sizegrid()
{
    const Desktop &desktop = m_context.desktop;
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    QWidget *client = centralWidget();
    // The toolbar's height counts only while it is shown.
    const double toolbarHeight = m_toolbar->isHidden() ? 0.0 : m_toolbar->height() * ty;
    const double clientWidth = width() * tx;
    const double clientHeight = client->height() * ty + toolbarHeight;
    // The width of the row-number column, in twips.
    const int column0Width = roundToInt32(m_grid->verticalHeader()->sizeHint().width() * tx);
    const GridSizing sizing
        = ::sizegrid(clientWidth, clientHeight, toolbarHeight, column0Width, m_context.scrollbarsize);

    // Whole pixels per column, rounded down so that fourteen of them never overflow the
    // width the twips allow (rounding each up would add up to 7 pixels and a scroll bar).
    const int columnPixels = int(std::floor(sizing.columnWidth / tx));
    // At 15 twips per pixel, a column width of 1000 twips gives 66 pixels, not 67.
    for (int col = 0; col < MeasurementTable::Columns; ++col)
        m_grid->setColumnWidth(col, columnPixels);
    // When the sizing gives no height, the grid keeps the height it has.
    const int gridHeight = sizing.height ? int(roundHalfEven(*sizing.height / ty)) : m_grid->height();
    // The client widget already starts under the toolbar.
    m_grid->setGeometry(0, int(roundHalfEven((sizing.top - toolbarHeight) / ty)),
        int(roundHalfEven(sizing.width / tx)), gridHeight);
}

// Returns Cancelled when the user keeps the unsaved work, otherwise starts a new table and returns
// Continued.
int MainWindow::newdataset()
{
    if (!mayDiscardData())
        return Cancelled;
    newdata();
    return Continued;
}

bool MainWindow::mayDiscardData()
{
    if (!m_document.hasUnsavedWork())
        return true;
    // Cancel is the default answer, so dismissing the box keeps the data.
    const auto answer = m_context.desktop.message(QStringLiteral("Data not saved, Continue anyway"),
        QString(), Desktop::Buttons::OkCancel, Desktop::Icon::None, {Desktop::Answer::Cancel, {}});
    return answer == Desktop::Answer::Ok;
}

void MainWindow::toolbarButtonClick(int number)
{
    if (number < 1 || number > m_buttons.size())
        return;
    // Triggers the button's action just as a click would; numbers out of range are ignored.
    m_buttons.at(number - 1)->trigger();
}

bool MainWindow::guideOnTop() const
{
    return m_guideontop->isChecked();
}

void MainWindow::setGuideOnTop(bool on)
{
    m_guideontop->setChecked(on);
    // Pictures 5 and 3 show the guide pinned and unpinned.
    m_guideontop->setIcon(toolbarPicture(on ? 5 : 3));
    m_guideontop->setProperty("picture", on ? 5 : 3);
}

bool MainWindow::naviOnTop() const
{
    return m_navitop->isChecked();
}

void MainWindow::setNaviOnTop(bool on)
{
    m_navitop->setChecked(on);
    // Pictures 12 and 11 show the navigation window pinned and unpinned.
    m_navitop->setIcon(toolbarPicture(on ? 12 : 11));
    m_navitop->setProperty("picture", on ? 12 : 11);
}

QString MainWindow::showGuideCaption() const
{
    return m_showguide->text();
}

void MainWindow::setShowGuideCaption(const QString &caption)
{
    m_showguide->setText(caption);
}

QString MainWindow::navigationCaption() const
{
    return m_navigationwindow->text();
}

void MainWindow::setNavigationCaption(const QString &caption)
{
    m_navigationwindow->setText(caption);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The flag is read right after the emit, so only slots that run during the emit can keep the
    // window open by setting it.
    bool keep = false;
    Q_EMIT closeRequested(&keep);
    if (keep) {
        event->ignore();
        return;
    }
    // Saving and the unloaded signal come before the close is accepted.
    unload();
    event->accept();
}

void MainWindow::unload()
{
    // The layout and on-top choices are saved only in the normal state, as isNormalState judges
    // it; unloaded is emitted either way.
    if (isNormalState(this)) {
        SettingsStore &settings = m_context.settings;
        Desktop &desktop = m_context.desktop;
        writeWindowLayout(this, settingskeys::mainWindow(), settings, desktop);
        if (auto failure = settings.write(settingskeys::guideOnTop(), booleanText(guideOnTop())))
            reportFailure(desktop, *failure);
        if (auto failure = settings.write(settingskeys::naviOnTop(), booleanText(naviOnTop())))
            reportFailure(desktop, *failure);
    }
    Q_EMIT unloaded();
}

void MainWindow::changeEvent(QEvent *event)
{
    // The base class handles the event first; only window-state changes go further.
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    // Restored fires only on leaving the minimised state, not on other changes such as maximising.
    if (windowState() & Qt::WindowMinimized)
        Q_EMIT minimised();
    else if (change->oldState() & Qt::WindowMinimized)
        Q_EMIT restored();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // While the window is minimised, the grid keeps its last sizes.
    if (!(windowState() & Qt::WindowMinimized))
        sizegrid();
}
