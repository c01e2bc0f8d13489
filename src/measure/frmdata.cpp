/*
 * Builds the main window and routes every command of the program. The constructor makes, in order,
 * the table model, the actions, the menus, the ten toolbar buttons and the grid view onto the
 * table. load() then restores the stored layout and pin choices and empties the table. Menu
 * entries and toolbar buttons call the same command functions, each given the Venalis object;
 * toolbar clicks pass through toolbarButtonClick by button number. The pin choices live in two
 * flags that are copied onto the menu check marks and onto toolbar buttons 7 and 9.
 */
#include "measure/frmdata.h"

#include "app/venalis.h"
#include "datafile/datafilecommands.h"
#include "guide/frmguide.h"
#include "measure/gridsizing.h"
#include "measure/measurementtable.h"
#include "shell/companioncommands.h"
#include "shell/desktop.h"
#include "shell/failure.h"
#include "shell/helpabout.h"
#include "shell/settingsstore.h"
#include "shell/units.h"
#include "shell/windowgeometry.h"
#include "view/frmnavi.h"
#include "view/frmwing.h"
#include "view/picturecommand.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTemporaryDir>
#include <QToolBar>

#include <cmath>

namespace {
// Picture n is entry n - 1, so the order of this list fixes each number's picture.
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

// The picture is a number from 1 to 12 in pictureFiles. A two-state button is made checkable.
struct ButtonDefinition
{
    int picture;
    bool twoState;
    const char *tooltip;
};

// Toolbar buttons 1 to 10: picture, kind and tooltip.
const ButtonDefinition buttonDefinitions[] = {
    {1, false, "Open file of scanned wing"},
    {6, false, "New data file"},
    {7, false, "Open data file"},
    {8, false, "Save data file"},
    {2, false, "Export data to spreadheet"},
    {4, false, "Guide for next wing point"},
    {3, true, "Next point guide on top"},
    {10, false, "Show navigation window"},
    {11, true, "Navigation on top"},
    {9, false, "Exit the programme"},
};
} // namespace

// For example, 5 gives the icon ":/icons/05-guide-pin-on.svg". A number outside 1 to 12 gives an
// empty icon.
QIcon toolbarPicture(int number)
{
    if (number < 1 || number > 12)
        return {};
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(pictureFiles[number - 1])));
}

frmdata::frmdata(Venalis &app)
    : m_app(app)
{
    setObjectName(QStringLiteral("frmdata"));
    setWindowTitle(QStringLiteral("Venalis measurements"));
    setWindowIcon(QIcon(QStringLiteral(":/logo/venalis.svg")));
    // The table must exist before createGrid sets it as the view's model. The actions must exist
    // before createMenus runs, because a null entry there becomes a separator, not a missing item.
    m_table = new MeasurementTable(this);
    createActions();
    createMenus();
    createToolBar();
    createGrid();
}

frmdata::~frmdata() = default;

void frmdata::createActions()
{
    // Each action is owned by the window and connected with the window as context. The connection
    // therefore ends with the window. With no shortcut given, the action has none.
    const auto action
        = [this](const char *name, const QString &caption, auto command, QKeySequence shortcut = {}) {
              auto *a = new QAction(caption, this);
              a->setObjectName(QLatin1String(name));
              a->setShortcut(shortcut);
              connect(a, &QAction::triggered, this, command);
              return a;
          };
    Venalis &app = m_app;
    m_openPictureFile = action(
        "OpenPictureFile", QStringLiteral("Open Picture File"), [&app] { commands::openPictureFile(app); },
        QKeySequence::Open);
    // The menu entry starts a new table, as toolbar button 2 does.
    m_newdatafile = action(
        "newdatafile", QStringLiteral("New data file"), [this] { newdataset(); }, QKeySequence::New);
    m_getdatafile = action(
        "Getdatafile", QStringLiteral("Open data file"), [&app] { commands::Getdatafile(app); },
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    m_savedatafile = action(
        "savedatafile", QStringLiteral("Save data file"), [&app] { commands::savedatafile(app); },
        QKeySequence::Save);
    m_exit = action(
        "exit", QStringLiteral("Exit"), [this] { close(); }, QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_export = action(
        "Export", QStringLiteral("Export data"), [&app] { commands::Export(app); },
        QKeySequence(Qt::CTRL | Qt::Key_E));
    m_showguide = action("Showguide", QStringLiteral("Show Guide"), [&app] { commands::Showguide(app); });
    m_guideontop
        = action("Guideontop", QStringLiteral("Guide always on top"), [&app] { commands::Guideontop(app); });
    m_navigationwindow = action("navigationwindow", QStringLiteral("Show navigation window"),
        [&app] { commands::navigationwindow(app); });
    m_navitop
        = action("navitop", QStringLiteral("Navigation always on top"), [&app] { commands::navitop(app); });
    m_contents = action(
        "Contents", QStringLiteral("Contents"), [&app] { commands::Contents(app); },
        QKeySequence(Qt::Key_F1));
    // F1 fires only while the main window is active, not from the parentless companion windows.
    m_contents->setShortcutContext(Qt::WindowShortcut);
    m_about = action("About", QStringLiteral("About"), [&app] { commands::About(app); });

    // The check marks follow the program's own state, never the click that toggled them.
    m_guideontop->setCheckable(true);
    m_navitop->setCheckable(true);
}

void frmdata::createMenus()
{
    // A null pointer in the entry list adds a separator at that place.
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
        {m_openPictureFile, m_newdatafile, m_getdatafile, m_savedatafile, nullptr, m_exit});
    menu("spread", QStringLiteral("Spreadsheet"), {m_export});
    menu("Guide", QStringLiteral("Window"), {m_showguide, m_guideontop, m_navigationwindow, m_navitop});
    menu("Help", QStringLiteral("Help"), {m_contents, nullptr, m_about});
}

void frmdata::createToolBar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(32, 32));
    // With the toggle action hidden and no context menu, the user cannot hide the toolbar.
    // sizegrid still allows for a hidden one.
    m_toolbar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // number is captured by value, so each button reports its own number from 1 to 10. Separators
    // follow buttons 5 and 9.
    int number = 1;
    for (const ButtonDefinition &definition : buttonDefinitions) {
        QAction *button = m_toolbar->addAction(toolbarPicture(definition.picture), QString());
        button->setObjectName(QStringLiteral("Button%1").arg(number));
        button->setToolTip(QLatin1String(definition.tooltip));
        button->setCheckable(definition.twoState);
        // The "picture" property records which picture the button shows; setGuideOnTop and
        // setNaviOnTop change it along with the icon.
        button->setProperty("picture", definition.picture);
        connect(button, &QAction::triggered, this, [this, number] { toolbarButtonClick(number); });
        m_buttons.append(button);
        if (number == 5 || number == 9)
            m_toolbar->addSeparator();
        ++number;
    }
}

void frmdata::createGrid()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    m_grid = new QTableView(client);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setModel(m_table);
    m_grid->setToolTip(QStringLiteral("Click on a cell to start data entry at that point"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->setCornerButtonEnabled(false);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setSectionsClickable(false);
    m_grid->verticalHeader()->setHighlightSections(false);
    // Rows are the font height plus 6 pixels high.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // The grid's current cell is the table's cursor, whoever moves it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) {
            // The view counts from 0 and the table from 1. A view at row 0, column 3 sets the
            // cursor to row 1, column 4. While the table itself moved the cursor, the flag stops
            // the change from being sent back.
            if (current.isValid() && !m_followingCursor)
                m_table->setCursor(current.row() + 1, current.column() + 1);
        });
    connect(m_table, &MeasurementTable::cursorMoved, this, [this](int row, int col) {
        m_followingCursor = true;
        // The 1-based cursor becomes a 0-based index. Scrolling brings it into view.
        m_grid->setCurrentIndex(m_table->index(row - 1, col - 1));
        m_grid->scrollTo(m_table->index(row - 1, col - 1));
        m_followingCursor = false;
    });
    // clicked comes after the press has made the cell current. click() therefore acts on the
    // cursor already moved to that cell.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_table->click();
    });
    // The guide follows the markers that clicks and recording ask for.
    connect(m_table, &MeasurementTable::junctionMarked, this,
        [this](int junction) { m_app.guideWindow()->showMarker(junction); });
}

void frmdata::load()
{
    Desktop &desktop = m_app.desktop();
    SettingsStore &settings = m_app.settings();
    restoreWindowLayout(this, QStringLiteral("frmdata"), settings, desktop);

    // A missing or garbled choice is reported once and leaves the option off.
    Failure failure;
    if (const auto on = readBoolean(settings, QStringLiteral("guideontop"), &failure))
        setGuideOnTop(*on);
    else
        reportFailure(desktop, failure);
    if (const auto on = readBoolean(settings, QStringLiteral("navitop"), &failure))
        setNaviOnTop(*on);
    else
        reportFailure(desktop, failure);

    // Making the cursor's cell current also sends currentChanged, which sets the same cursor
    // again.
    newdata();
    m_grid->setCurrentIndex(m_table->index(m_table->row() - 1, m_table->col() - 1));
}

void frmdata::newdata()
{
    // The table is emptied before the grid is fitted.
    m_table->newdata();
    sizegrid();
}

void frmdata::sizegrid()
{
    const Desktop &desktop = m_app.desktop();
    // The sizes are turned from pixels into twips, fitted by the free function ::sizegrid, and
    // turned back into pixels. The toolbar height is added back to the client height so the fit
    // sees both.
    const double tx = desktop.twipsPerPixelX();
    const double ty = desktop.twipsPerPixelY();
    QWidget *client = centralWidget();
    const double toolbarHeight = m_toolbar->isHidden() ? 0.0 : m_toolbar->height() * ty;
    const double clientWidth = width() * tx;
    const double clientHeight = client->height() * ty + toolbarHeight;
    // The width of the row-number column, in twips.
    const int column0Width = roundToInt32(m_grid->verticalHeader()->sizeHint().width() * tx);
    const GridSizing sizing
        = ::sizegrid(clientWidth, clientHeight, toolbarHeight, column0Width, m_app.scrollbarsize());

    // Whole pixels per column, rounded down so that fourteen of them never overflow the
    // width the twips allow (rounding each up would add up to 7 pixels and a scroll bar).
    const int columnPixels = int(std::floor(sizing.columnWidth / tx));
    // For example, a column width of 1000 twips at 15 twips per pixel gives 66 pixels per column.
    // That is 924 pixels for fourteen columns, against the 933 the twips allow.
    for (int col = 0; col < MeasurementTable::Columns; ++col)
        m_grid->setColumnWidth(col, columnPixels);
    // When the fit gives no height, the grid keeps its current height.
    const int gridHeight = sizing.height ? int(roundHalfEven(*sizing.height / ty)) : m_grid->height();
    // The client widget already starts under the toolbar.
    m_grid->setGeometry(0, int(roundHalfEven((sizing.top - toolbarHeight) / ty)),
        int(roundHalfEven(sizing.width / tx)), gridHeight);
}

int frmdata::newdataset()
{
    // The question is asked only when the table is unsaved and its grid text is not empty. Any
    // answer other than Ok leaves the old table and returns Cancelled, 2.
    if (!m_table->datasaved() && !m_table->gridtext().isEmpty()) {
        const auto answer = m_app.desktop().message(QStringLiteral("Data not saved, Continue anyway"),
            QString(), Desktop::Buttons::OkCancel, Desktop::Icon::None);
        if (answer != Desktop::Answer::Ok)
            return Cancelled;
    }
    newdata();
    return Continued;
}

void frmdata::toolbarButtonClick(int number)
{
    // Buttons 2 and 10 act in this window: a new table and closing. The others call the shared
    // commands.
    switch (number) {
    case 1:
        commands::openPictureFile(m_app);
        break;
    case 2:
        newdataset();
        break;
    case 3:
        commands::Getdatafile(m_app);
        break;
    case 4:
        commands::savedatafile(m_app);
        break;
    case 5:
        commands::Export(m_app);
        break;
    case 6:
        commands::Showguide(m_app);
        break;
    case 7:
        commands::Guideontop(m_app);
        break;
    case 8:
        commands::navigationwindow(m_app);
        break;
    case 9:
        commands::navitop(m_app);
        break;
    case 10:
        close();
        break;
    default:
        break;
    }
    // A two-state button shows the option, whatever the click did to it.
    m_buttons.at(6)->setChecked(m_guideOnTop);
    m_buttons.at(8)->setChecked(m_naviOnTop);
}

void frmdata::setGuideOnTop(bool on)
{
    m_guideOnTop = on;
    m_guideontop->setChecked(on);
    m_buttons.at(6)->setChecked(on);
    // Picture 5 shows the pin on and picture 3 the pin off.
    m_buttons.at(6)->setIcon(toolbarPicture(on ? 5 : 3));
    m_buttons.at(6)->setProperty("picture", on ? 5 : 3);
}

void frmdata::setNaviOnTop(bool on)
{
    m_naviOnTop = on;
    m_navitop->setChecked(on);
    m_buttons.at(8)->setChecked(on);
    // Picture 12 shows the pin on and picture 11 the pin off.
    m_buttons.at(8)->setIcon(toolbarPicture(on ? 12 : 11));
    m_buttons.at(8)->setProperty("picture", on ? 12 : 11);
}

QString frmdata::showGuideCaption() const
{
    return m_showguide->text();
}

void frmdata::setShowGuideCaption(const QString &caption)
{
    m_showguide->setText(caption);
}

QString frmdata::navigationCaption() const
{
    return m_navigationwindow->text();
}

void frmdata::setNavigationCaption(const QString &caption)
{
    m_navigationwindow->setText(caption);
}

void frmdata::closeEvent(QCloseEvent *event)
{
    if (!m_table->datasaved() && !m_table->gridtext().isEmpty()) {
        const auto answer = m_app.desktop().message(
            QStringLiteral("Discard data"), QString(), Desktop::Buttons::YesNo, Desktop::Icon::None);
        // Any answer other than Yes keeps the window and starts the save. With nothing unsaved, or
        // with Yes, the window unloads and closes.
        if (answer != Desktop::Answer::Yes) {
            // Keep the window and offer the save; the user closes again afterwards.
            event->ignore();
            commands::savedatafile(m_app);
            return;
        }
    }
    unload();
    event->accept();
}

void frmdata::unload()
{
    // Layout and pin choices are written only while the window is in normal state. Each write that
    // fails is reported, and the next one is still tried.
    if (isNormalState(this)) {
        SettingsStore &settings = m_app.settings();
        Desktop &desktop = m_app.desktop();
        writeWindowLayout(this, QStringLiteral("frmdata"), settings, desktop);
        if (auto failure = settings.write(QStringLiteral("guideontop"), booleanText(m_guideOnTop)))
            reportFailure(desktop, *failure);
        if (auto failure = settings.write(QStringLiteral("navitop"), booleanText(m_naviOnTop)))
            reportFailure(desktop, *failure);
    }
    // Companions are closed after the settings are written. Each one deletes itself on close.
    if (frmwing *wing = m_app.existingWingWindow())
        wing->close();
    if (Frmguide *guide = m_app.existingGuideWindow())
        guide->close();
    if (Frmnavi *navi = m_app.existingNaviWindow())
        navi->close();
}

void frmdata::changeEvent(QEvent *event)
{
    // The base class runs first so that windowState() is current. Only a change into the minimised
    // state minimises the companions.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        minimiseCompanions();
}

void frmdata::minimiseCompanions()
{
    // A hidden companion stays hidden; restoring the main window does not restore them.
    QWidget *companions[] = {m_app.wingWindow(), m_app.guideWindow(), m_app.naviWindow()};
    for (QWidget *companion : companions)
        companion->setWindowState(companion->windowState() | Qt::WindowMinimized);
}

void frmdata::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // While the window is minimised, a resize does not refit the grid.
    if (!(windowState() & Qt::WindowMinimized))
        sizegrid();
}
