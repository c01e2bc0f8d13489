// The application object and the one place where windows meet: it owns the document and the
// picture viewport, creates each window on first reference (hidden, with its load steps run),
// forgets it when it closes, and joins what one window asks for to what the others show.
#pragma once

#include "app/commandcontext.h"
#include "windows/windowcontext.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>

class Desktop;
class QTemporaryDir;
class MeasurementDocument;
class PictureViewport;
class SettingsStore;
class MainWindow;
class PictureWindow;
class GuideWindow;
class NavigationWindow;
class SplashWindow;
class PictureOpening;
class QWidget;
class JournalKeeper;
class DataFileHold;
class SingleInstance;
class ShapeWatch;
class CheckWingsWindow;

class Venalis : public QObject
{
    Q_OBJECT

public:
    Venalis(Desktop &desktop, SettingsStore &settings, QObject *parent = nullptr);
    ~Venalis() override;

    Desktop &desktop() const { return m_desktop; }
    SettingsStore &settings() const { return m_settings; }
    MeasurementDocument &document() const { return *m_document; }
    PictureViewport &viewport() const { return *m_viewport; }
    // What the commands work with.
    const CommandContext &commandContext() const { return m_commands; }
    // The shape check of the table, kept current as the wings change.
    ShapeWatch &shapeWatch() const { return *m_shapeWatch; }

    // The standard scroll bar thickness in twips, taken by the splash at every creation.
    std::int16_t scrollbarsize() const { return m_scrollbarsize; }

    // The export's private folder in the temporary folder, kept while the program runs and
    // after (the spreadsheet program opens the copy in it later); a start clears week-old ones.
    std::unique_ptr<QTemporaryDir> &exportFolder() { return m_exportFolder; }

    // Referring to a window creates it, hidden, and runs its load steps; the existing...()
    // forms only look.
    MainWindow *mainWindow();
    PictureWindow *wingWindow();
    GuideWindow *guideWindow();
    NavigationWindow *naviWindow();
    // The splash at start, or the About box once the main window is up.
    SplashWindow *splash();
    // The Check wings window, made by its command.
    CheckWingsWindow *checkWingsWindow();

    // The windows that keep the main window company (picture, guide, navigation), in the
    // order they close: companions() creates those that do not exist yet, hidden;
    // existingCompanions() only looks.
    QList<QWidget *> companions();
    QList<QWidget *> existingCompanions() const;
    // The main window and every companion, created where needed, enabled or not as one.
    void setWindowsEnabled(bool enabled);

    MainWindow *existingMainWindow() const;
    PictureWindow *existingWingWindow() const;
    GuideWindow *existingGuideWindow() const;
    NavigationWindow *existingNaviWindow() const;
    SplashWindow *existingSplash() const;

    // What the program does around a picture's load (the load itself is the document's):
    // while it runs, presses on the picture are not recorded and the commands that change the
    // table or open files wait.
    PictureOpening &pictureOpening() const { return *m_pictureOpening; }
    // Every change to the document goes to a recovery journal in folder from now on, and the
    // main window's first showing offers what an unclean end left there. Null until then.
    void keepJournal(const QString &folder);
    JournalKeeper *journalKeeper() const { return m_keeper; }
    // Tells other running programs which data file this one holds (lock files in folder),
    // and lets this one know when a file it opens is held by another. Null until then.
    void holdDataFiles(const QString &folder);
    DataFileHold *dataFileHold() const { return m_hold; }
    // A program started later on the same settings hands its files to this one, which comes
    // to the front and opens them.
    void takeHandedFiles(SingleInstance &instance);
    // Shows the main window in front, restored if it was minimised.
    void bringToFront();
    // Shows the splash as the About box; every other window is disabled until it closes.
    void showAbout();
    // Offers the work an unclean end left, and reopens its picture when it comes back.
    void offerRecovery();

    // Program start: the splash first, then the main window, which the splash shows as it
    // closes.
    void start();

private:
    void connectMainWindow(MainWindow *main);
    void mainWindowClosing(bool *keep);
    void closeCompanions();
    void minimiseCompanions();
    void restoreCompanions();
    void splashClosed();
    void showCompanionsShownLastTime();
    // Shows the picture a wing was measured on, with the cursor on the wing.
    void showWingPicture(int row);
    void pictureLoadingChanged(bool loading);
    // Files dropped on the window open as the open commands open them.
    void acceptFileDrops(QWidget *window);
    // Page Down and Page Up step through the folder from a window that shows the picture.
    void addPictureStepKeys(QWidget *window);
    // The shape check's marks on the picture window, and the view following the next junction.
    void showShapeMarks();
    void followNextJunction();
    void chooseWing(int row);

    Desktop &m_desktop;
    SettingsStore &m_settings;
    MeasurementDocument *m_document = nullptr;
    PictureViewport *m_viewport = nullptr;
    WindowContext m_context;
    CommandContext m_commands;
    std::int16_t m_scrollbarsize = 0;
    std::unique_ptr<QTemporaryDir> m_exportFolder;
    QPointer<MainWindow> m_main;
    QPointer<PictureWindow> m_wing;
    QPointer<GuideWindow> m_guide;
    QPointer<NavigationWindow> m_navi;
    QPointer<SplashWindow> m_splash;
    QPointer<CheckWingsWindow> m_checkWings;
    ShapeWatch *m_shapeWatch = nullptr;
    // The companions that minimising the main window minimised, for its restoring.
    QList<QPointer<QWidget>> m_minimisedCompanions;
    PictureOpening *m_pictureOpening = nullptr;
    JournalKeeper *m_keeper = nullptr;
    DataFileHold *m_hold = nullptr;
};
