// The main window: menus, the ten-button toolbar and the measurement grid. Every command of
// the program is one of its actions; what a command does is joined to it by the application.
#pragma once

#include <QMainWindow>

class QAction;
class QActionGroup;
class QTableView;
class QToolBar;
class MeasurementDocument;
struct WindowContext;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The commands, one action each, shared by the menus and the toolbar.
    enum class Command {
        OpenPictureFile,
        Newdatafile,
        Getdatafile,
        Savedatafile,
        Exit,
        Export,
        Showguide,
        Guideontop,
        Navigationwindow,
        Navitop,
        Contents,
        About,
        Undo,
        Redo,
        ClearJunction,
        ZoomIn,
        ZoomOut,
        ActualSize,
        FitPicture,
        ShowPlacedJunctions,
        NextPicture,
        PreviousPicture,
        NextAfterJunctionG,
        ExportTps,
        ExportCsv,
        CheckWings,
        FollowNextJunction,
    };

    explicit MainWindow(WindowContext &context);
    ~MainWindow() override;

    // The load steps: stored layout, pinning choices, an empty table.
    void load();

    QTableView *grid() const { return m_grid; }
    QAction *action(Command command) const;
    // The commands that change the table or write it out (undo, redo and clearing a junction
    // among them): a picture load holds them back as one, until the picture is in.
    QActionGroup *tableCommands() const { return m_tableCommands; }
    // The toolbar's buttons 1 to 10, each one of the command actions.
    QWidget *toolbarButton(int number) const;

    // Empties the table and fits the grid.
    void newdata();
    // Fits the grid into the client area.
    void sizegrid();
    // Starts a new table, asking first about unsaved complete rows. Returns Cancelled when
    // the user kept the old table.
    enum NewDataResult { Continued = 0, Cancelled = 2 };
    int newdataset();
    // Asks "Data not saved, Continue anyway" when any cell holds a value that is not in the
    // data file; true when the table may go.
    bool mayDiscardData();

    // Runs the command of a toolbar button (1 to 10); any other number runs nothing.
    void toolbarButtonClick(int number);

    // The check marks of "Guide always on top" and "Navigation always on top"; setting one
    // also sets the pressed state and picture of toolbar button 7 or 9.
    bool guideOnTop() const;
    void setGuideOnTop(bool on);
    bool naviOnTop() const;
    void setNaviOnTop(bool on);

    QString showGuideCaption() const;
    void setShowGuideCaption(const QString &caption);
    // The check mark of "Show placed junctions", kept in the settings store.
    bool showPlacedJunctions() const;
    // The check mark of "Follow the next junction", kept in the settings store.
    bool followNextJunction() const;

    QString navigationCaption() const;
    void setNavigationCaption(const QString &caption);

Q_SIGNALS:
    // The user closes the window; a handler that keeps the window sets *keep.
    void closeRequested(bool *keep);
    // The window is going away: its companions go with it.
    void unloaded();
    void minimised();
    // Back from minimised.
    void restored();
    // The user asked for the picture a wing (row from 1) was measured on: a double-click on
    // its row number, or the row number's context menu.
    void wingPictureAsked(int row);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createGrid();
    void unload();

    WindowContext &m_context;
    MeasurementDocument &m_document;
    QTableView *m_grid = nullptr;
    QToolBar *m_toolbar = nullptr;
    QList<QAction *> m_buttons; // toolbar buttons 1 to 10

    QAction *m_openPictureFile = nullptr;
    QAction *m_newdatafile = nullptr;
    QAction *m_getdatafile = nullptr;
    QAction *m_savedatafile = nullptr;
    QAction *m_exit = nullptr;
    QAction *m_export = nullptr;
    QAction *m_showguide = nullptr;
    QAction *m_guideontop = nullptr;
    QAction *m_navigationwindow = nullptr;
    QAction *m_navitop = nullptr;
    QAction *m_contents = nullptr;
    QAction *m_about = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_clearJunction = nullptr;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    QAction *m_actualSize = nullptr;
    QAction *m_fitPicture = nullptr;
    QAction *m_showPlacedJunctions = nullptr;
    QAction *m_nextPicture = nullptr;
    QAction *m_previousPicture = nullptr;
    QAction *m_nextAfterJunctionG = nullptr;
    QAction *m_exportTps = nullptr;
    QAction *m_exportCsv = nullptr;
    QActionGroup *m_tableCommands = nullptr;
    QAction *m_checkWings = nullptr;
    QAction *m_followNextJunction = nullptr;
};

// The twelve toolbar pictures, 1 to 12.
QIcon toolbarPicture(int number);
