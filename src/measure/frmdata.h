// The main window: menus, the ten-button toolbar and the measurement grid. Every command
// of the program starts here.
#pragma once

#include <QMainWindow>
#include <memory>

class QAction;
class QTemporaryDir;
class QTableView;
class QToolBar;
class MeasurementTable;
class Venalis;

class frmdata : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmdata(Venalis &app);
    ~frmdata() override;

    // The load steps: stored layout, pinning choices, an empty table.
    void load();

    MeasurementTable *table() const { return m_table; }
    QTableView *grid() const { return m_grid; }

    // Empties the table and fits the grid.
    void newdata();
    // Fits the grid into the client area.
    void sizegrid();
    // Starts a new table, asking first about unsaved complete rows. Returns Cancelled when
    // the user kept the old table.
    enum NewDataResult { Continued = 0, Cancelled = 2 };
    int newdataset();

    // Runs the command of a toolbar button (1 to 10); any other number runs nothing.
    void toolbarButtonClick(int number);

    // The check marks of "Guide always on top" and "Navigation always on top"; setting one
    // also sets the pressed state and picture of toolbar button 7 or 9.
    bool guideOnTop() const { return m_guideOnTop; }
    void setGuideOnTop(bool on);
    bool naviOnTop() const { return m_naviOnTop; }
    void setNaviOnTop(bool on);

    QString showGuideCaption() const;
    void setShowGuideCaption(const QString &caption);
    QString navigationCaption() const;
    void setNavigationCaption(const QString &caption);

    // The file name returned by the last open-picture dialog, and the path of the last
    // picture chosen for loading.
    QString picturefilename;
    QString picturepath;
    // The folder of the data file last saved or chosen to open: where a save without a
    // picture starts.
    QString lastdatafolder;
    // The export's private folder in the temporary folder, kept while the program runs (the
    // spreadsheet program opens the copy in it later) and removed with the main window.
    std::unique_ptr<QTemporaryDir> exportfolder;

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
    void minimiseCompanions();

    Venalis &m_app;
    MeasurementTable *m_table = nullptr;
    QTableView *m_grid = nullptr;
    QToolBar *m_toolbar = nullptr;
    QList<QAction *> m_buttons; // toolbar buttons 1 to 10
    bool m_guideOnTop = false;
    bool m_naviOnTop = false;
    bool m_followingCursor = false;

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
};

// The twelve toolbar pictures, 1 to 12.
QIcon toolbarPicture(int number);
