// The main window: its load, menus and toolbar, the close question, New data file, the
// layout it stores, and minimising.
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "support/testapp.h"
#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "windows/navigationwindow.h"
#include "windows/picturewindow.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {
// Writes the text of col * 10 into columns 1 to `columns` of one row (column 3 gets "30"), so the
// default fills every column of the table. closeQuestion passes 12 or 14 to get a row that stops
// short of the table's end or reaches column 14.
void fillRow(MeasurementDocument *table, int row, int columns = MeasurementTable::Columns)
{
    for (int col = 1; col <= columns; ++col)
        table->setText(row, col, QString::number(col * 10));
}

// A command by its action's name, or a toolbar button's command by the button's name.
QAction *action(QWidget *window, const char *name)
{
    // Actions are searched first, then tool buttons by object name, whose default action is
    // returned. If neither matches, the result is nullptr. Only the menu test checks for that
    // before use; the other callers dereference the result directly.
    if (auto *found = window->findChild<QAction *>(QLatin1String(name)))
        return found;
    if (auto *button = window->findChild<QToolButton *>(QLatin1String(name)))
        return button->defaultAction();
    return nullptr;
}

// Collects the key of each recorded write in the order written, duplicates included, so a test can
// ask whether a key was written at all without caring about its value.
QStringList writtenKeys(const MemorySettings &settings)
{
    QStringList keys;
    for (const auto &write : settings.writes)
        keys << write.first;
    return keys;
}
} // namespace

// Each test slot builds its own TestApp, so stored settings, queued desktop answers and message
// boxes never carry over from one test to the next. Each _data slot feeds its rows to the slot of
// the same name.
class TestFrmdata : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // presetLayouts supplies the stored layout, and the two presets then override the choices. The
    // upper-case "TRUE" must still read as on and "false" as off.
    void loadsItsLayoutAndChoices()
    {
        TestApp app;
        app.presetLayouts();
        app.settings.preset(QStringLiteral("guideontop"), QStringLiteral("false"));
        app.settings.preset(QStringLiteral("navitop"), QStringLiteral("TRUE"));
        MainWindow *main = app.venalis.mainWindow();
        // problems() gathers the desktop's complaints as text, and QVERIFY2 prints that text if
        // the check fails.
        QVERIFY2(app.desktop.problems().isEmpty(), qPrintable(app.desktop.problems()));
        QCOMPARE(main->windowTitle(), QStringLiteral("Venalis measurements"));
        QCOMPARE(main->frameGeometry(), QRect(100, 100, 600, 400));
        QVERIFY(!main->guideOnTop());
        QVERIFY(main->naviOnTop());
        // The menu's check mark has to follow the choice read at load, not just the window's own
        // flag.
        QVERIFY(action(main, "navitop")->isChecked());
        QVERIFY(action(main, "Button9")->isChecked());
        QCOMPARE(action(main, "Button9")->property("picture").toInt(), 12);
        QCOMPARE(action(main, "Button7")->property("picture").toInt(), 3);
        // mainWindow() builds the window without showing it.
        QVERIFY(!main->isVisible());
        // A fresh document starts with its cursor on row 1, column 1 and counts as saved, so an
        // untouched table raises no question on close or New.
        QCOMPARE((&app.startedDocument())->row(), 1);
        QCOMPARE((&app.startedDocument())->col(), 1);
        QVERIFY((&app.startedDocument())->datasaved());
    }

    // Each row damages one stored value. An empty value means the key is removed, not stored as an
    // empty string.
    void reportsBadStoredValuesOnceEach_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // empty: deleted
        QTest::newRow("layout key deleted") << "frmdatawidth"
                                            << "";
        QTest::newRow("layout key not a number") << "frmdataleft"
                                                 << "left";
        QTest::newRow("guide choice missing") << "guideontop"
                                              << "";
        QTest::newRow("navigation choice garbled") << "navitop"
                                                   << "sometimes";
    }
    // expectMessage is queued before mainWindow() because the box appears while the window loads.
    // Exactly one "Type mismatch" box must appear for the one bad value.
    void reportsBadStoredValuesOnceEach()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        TestApp app;
        app.presetLayouts();
        if (value.isEmpty())
            app.settings.remove(key);
        else
            app.settings.preset(key, value);
        app.desktop.expectMessage(generalErrorText());
        MainWindow *main = app.venalis.mainWindow();
        QVERIFY2(app.desktop.problems().isEmpty(), qPrintable(app.desktop.problems()));
        // A second box here would mean the same bad value was reported twice.
        QCOMPARE(app.desktop.boxes.size(), 1);
        QCOMPARE(app.desktop.boxes.first().title, QStringLiteral("Type mismatch"));
        // A choice that cannot be read stays off instead of switching itself on.
        QVERIFY(!main->guideOnTop());
        QVERIFY(!main->naviOnTop());
        // The frmdata prefix separates layout keys from choice keys. A bad layout key must move
        // the window off its stored rectangle, while a bad choice must leave the layout as stored.
        if (key.startsWith(QLatin1String("frmdata")))
            QVERIFY(main->frameGeometry() != QRect(100, 100, 600, 400));
        else
            QCOMPARE(main->frameGeometry(), QRect(100, 100, 600, 400));
    }

    // Each value is too large for a 32-bit int or lies far outside any screen. One bad value is
    // enough to discard the whole stored layout.
    void layoutBeyondAnyScreenTakesTheFirstStartOne_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("left below a 32-bit integer") << "frmdataleft"
                                                     << "-2147483649";
        QTest::newRow("top far below the screen") << "frmdatatop"
                                                  << "99999999";
        QTest::newRow("width of 1e300") << "frmdatawidth"
                                        << "1e300";
        QTest::newRow("height of -1e300") << "frmdataheight"
                                          << "-1e300";
    }
    // Unlike a value that cannot be read, a value that is out of range is reported as "Overflow".
    void layoutBeyondAnyScreenTakesTheFirstStartOne()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        TestApp app;
        app.presetLayouts();
        app.settings.preset(key, value);
        app.desktop.expectMessage(generalErrorText());
        MainWindow *main = app.venalis.mainWindow();
        QVERIFY2(app.desktop.problems().isEmpty(), qPrintable(app.desktop.problems()));
        QCOMPARE(app.desktop.boxes.size(), 1);
        // The fallback size, worked through: 1024 / 2 = 512 wide, plus 160 twips at the 15 twips
        // per pixel implied elsewhere (1500 twips for 100 px), which rounds to 11, gives 523. Half
        // of 768 gives the height of 384.
        QCOMPARE(app.desktop.boxes.first().title, QStringLiteral("Overflow"));
        // The upper left quarter of the 1024 x 768 work area, and 160 twips more.
        QCOMPARE(main->frameGeometry(), QRect(0, 0, 523, 384));
    }

    // An empty QKeySequence in the table means "no shortcut", so comparing it also catches a
    // shortcut added by mistake.
    void menusAndToolbarCarryTheirNamesAndShortcuts()
    {
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        const struct
        {
            const char *name;
            const char *caption;
            QKeySequence shortcut;
        } entries[] = {
            {"OpenPictureFile", "Open Picture File", QKeySequence(QStringLiteral("Ctrl+O"))},
            {"newdatafile", "New data file", QKeySequence(QStringLiteral("Ctrl+N"))},
            {"Getdatafile", "Open data file", QKeySequence(QStringLiteral("Ctrl+Shift+O"))},
            {"savedatafile", "Save data file", QKeySequence(QStringLiteral("Ctrl+S"))},
            {"exit", "Exit", QKeySequence(QStringLiteral("Ctrl+Q"))},
            {"Export", "Export data", QKeySequence(QStringLiteral("Ctrl+E"))},
            {"Showguide", "Show guide", {}},
            {"Guideontop", "Guide always on top", {}},
            {"navigationwindow", "Show navigation window", {}},
            {"navitop", "Navigation always on top", {}},
            {"Contents", "Contents", QKeySequence(QStringLiteral("F1"))},
            {"About", "About", {}},
            // The table's Page Down and Up page the table.
            {"NextPicture", "Next picture", QKeySequence(QStringLiteral("Alt+Right"))},
            {"PreviousPicture", "Previous picture", QKeySequence(QStringLiteral("Alt+Left"))},
            {"NextAfterJunctionG", "Next picture after junction G", {}},
            {"ExportTps", "Export TPS file...", {}},
            {"ExportCsv", "Export CSV file...", {}},
        };
        // Because action() also searches tool buttons, an entry can name either a menu action or a
        // toolbar button.
        for (const auto &entry : entries) {
            QAction *a = action(main, entry.name);
            // This stops the test before a missing name leads to a null dereference on the next
            // lines.
            QVERIFY2(a, entry.name);
            QCOMPARE(a->text(), QLatin1String(entry.caption));
            QCOMPARE(a->shortcut(), entry.shortcut);
        }
        // The menu bar's top-level actions carry the menu titles, in the order they are shown.
        QStringList menus;
        for (QAction *menu : main->menuBar()->actions())
            menus << menu->text();
        QCOMPARE(menus, (QStringList {"File", "Edit", "Spreadsheet", "Window", "View", "Help"}));
        // Button1 to Button5 are checked by position against these five tooltips. The qPrintable
        // temporary stays valid for the length of the action() call.
        const char *tooltips[] = {"Open file of scanned wing", "New data file", "Open data file",
            "Save data file", "Export data to spreadsheet"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(action(main, qPrintable(QStringLiteral("Button%1").arg(i + 1)))->toolTip(),
                QLatin1String(tooltips[i]));
        // Only these two toolbar buttons toggle; loadsItsLayoutAndChoices relies on them carrying
        // a checked state.
        QVERIFY(action(main, "Button7")->isCheckable());
        QVERIFY(action(main, "Button9")->isCheckable());
        // The grid is checked through its own getter for its tooltip and its object name.
        QCOMPARE(
            main->grid()->toolTip(), QStringLiteral("Click on a cell to start data entry at that point"));
        QCOMPARE(main->grid()->objectName(), QStringLiteral("MSFlexGrid1"));
    }

    // The close question: when it is asked, and what each answer does.
    void closeQuestion_data()
    {
        // completeRows picks how the rows are filled, saved sets the document's flag, asked and
        // answer drive the queued message box, and closes is the expected result of close().
        QTest::addColumn<int>("completeRows");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        // An incomplete wing is in no file: it asks too.
        QTest::newRow("A to F only, Yes discards") << 0 << false << true << int(Desktop::Answer::Yes) << true;
        QTest::newRow("complete row, Yes discards")
            << 1 << false << true << int(Desktop::Answer::Yes) << true;
        QTest::newRow("complete row, No keeps the window")
            << 1 << false << true << int(Desktop::Answer::No) << false;
        // No question is asked here, so the answer column is unused and holds 0.
        QTest::newRow("saved table: no question") << 2 << true << false << 0 << true;
    }
    // The window is shown first so that isVisible() afterwards tells whether close() really closed
    // it.
    void closeQuestion()
    {
        QFETCH(int, completeRows);
        QFETCH(bool, saved);
        QFETCH(bool, asked);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        main->show();
        // With 0 complete rows, row 1 gets only 12 columns; otherwise it gets 14. The loop then
        // fills rows 2 to completeRows, so with 1 it does not run and with 2 it fills row 2.
        fillRow((&app.startedDocument()), 1, completeRows ? 14 : 12);
        for (int row = 2; row <= completeRows; ++row)
            fillRow((&app.startedDocument()), row);
        (&app.startedDocument())->setDatasaved(saved);
        // The queued answer is returned when a box with this text appears. pending() later lists
        // any answer that was never used.
        if (asked)
            app.desktop.expectMessage(QStringLiteral("Discard data"), Desktop::Answer(answer));

        // close() returns false when the answer is No, and the window then stays open.
        QCOMPARE(main->close(), closes);
        QCOMPARE(app.desktop.pending(), QStringList());
        // A box must appear exactly when a question is expected: never for a saved table, always
        // otherwise.
        QVERIFY(!app.desktop.boxes.isEmpty() == asked);
        if (asked) {
            QCOMPARE(app.desktop.boxes.first().title, QString()); // the program's title
            QCOMPARE(app.desktop.boxes.first().buttons, Desktop::Buttons::YesNo);
            // Return keeps the data.
            QCOMPARE(app.desktop.boxes.first().details.defaultAnswer, std::optional(Desktop::Answer::No));
        }
        QCOMPARE(main->isVisible(), !closes);
        // The layout key is written only if the window really closes. A kept window writes
        // nothing.
        QCOMPARE(writtenKeys(app.settings).contains(QStringLiteral("frmdatatop")), closes);
    }

    // The whole write list is compared, so both the order (layout first, then choices) and the
    // absence of extra writes are checked. Pixels become twips at 15 per pixel: 100 gives 1500,
    // 600 gives 9000 and 400 gives 6000. The booleans are stored as "True" and "False".
    void closingInTheNormalStateWritesLayoutThenChoices()
    {
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        main->setGuideOnTop(true);
        main->show();
        QVERIFY(main->close());
        const QList<QPair<QString, QString>> expected
            = {{"frmdatatop", "1500"}, {"frmdataleft", "1500"}, {"frmdatawidth", "9000"},
                {"frmdataheight", "6000"}, {"guideontop", "True"}, {"navitop", "False"}};
        QCOMPARE(app.settings.writes, expected);
    }

    // A window a little beyond the screen's left edge comes back where it was and is stored
    // there again.
    void smallOverhangIsKept()
    {
        // -120 twips is -8 pixels at 15 twips per pixel. It comes back as -8, is written back as
        // -120 unchanged, and raises no Overflow box.
        TestApp app;
        app.presetLayouts();
        app.settings.preset(QStringLiteral("frmdataleft"), QStringLiteral("-120"));
        MainWindow *main = app.venalis.mainWindow();
        main->show();
        QCOMPARE(main->frameGeometry().x(), -8);
        QVERIFY(main->close());
        QCOMPARE(app.settings.read(QStringLiteral("frmdataleft")), QStringLiteral("-120"));
        QVERIFY2(app.desktop.problems().isEmpty(), qPrintable(app.desktop.problems()));
    }

    // The state is stored as an int because QTest data needs a registered type; it is cast back to
    // Qt::WindowState below.
    void closingMaximisedOrMinimisedWritesNothing_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("minimised") << int(Qt::WindowMinimized);
    }
    // Writes made while showing the window are cleared, so only what close() writes is counted.
    // removeIf drops the keys that are neither layout keys nor choice keys, and none of the
    // remaining ones may have been written.
    void closingMaximisedOrMinimisedWritesNothing()
    {
        QFETCH(int, state);
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        main->show();
        main->setWindowState(Qt::WindowState(state));
        app.settings.writes.clear();
        QVERIFY(main->close());
        QStringList keys = writtenKeys(app.settings);
        keys.removeIf([](const QString &key) {
            return !key.startsWith(QLatin1String("frmdata")) && key != QLatin1String("guideontop")
                && key != QLatin1String("navitop");
        });
        QCOMPARE(keys, QStringList());
    }

    // "emptied" means the document was reset: no text, cursor at 1,1, no file name and marked
    // saved.
    void newDataSet_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("unsaved, Cancel keeps all") << false << true << int(Desktop::Answer::Cancel) << false;
        QTest::newRow("unsaved, OK empties") << false << true << int(Desktop::Answer::Ok) << true;
        QTest::newRow("saved: emptied without a question") << true << false << 0 << true;
    }
    // Row 1 is filled, the cursor is put at 2,5 and a file name is set, so that a reset shows up
    // in every one of these fields. Toolbar button 2 is New data file.
    void newDataSet()
    {
        QFETCH(bool, saved);
        QFETCH(bool, asked);
        QFETCH(int, answer);
        QFETCH(bool, emptied);
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        MeasurementDocument *table = (&app.startedDocument());
        fillRow(table, 1);
        table->setCursor(2, 5);
        table->setDatasaved(saved);
        table->setDatafilename(QStringLiteral("/wings/a.bee"));
        if (asked)
            app.desktop.expectMessage(
                QStringLiteral("Data not saved, Continue anyway"), Desktop::Answer(answer));

        main->toolbarButtonClick(2);

        QVERIFY2(app.desktop.problems().isEmpty(), qPrintable(app.desktop.problems()));
        if (asked)
            QCOMPARE(app.desktop.boxes.first().buttons, Desktop::Buttons::OkCancel);
        QCOMPARE(table->gridtext().isEmpty(), emptied);
        QCOMPARE(table->row(), emptied ? 1 : 2);
        QCOMPARE(table->col(), emptied ? 1 : 5);
        // Cancel leaves the flag as it was (false). Emptying always leaves the document marked
        // saved.
        QCOMPARE(table->datasaved(), emptied || saved);
        QCOMPARE(table->datafilename().isEmpty(), emptied);
        // newdataset() is called directly on the table that was kept, and it must report
        // MainWindow::Cancelled.
        if (!emptied)
            QCOMPARE(main->newdataset(), int(MainWindow::Cancelled));
    }

    // The New data file menu command has to empty the table just as toolbar button 2 does.
    void menuNewDataFileStartsANewTableToo()
    {
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        fillRow((&app.startedDocument()), 3);
        action(main, "newdatafile")->trigger();
        QVERIFY((&app.startedDocument())->gridtext().isEmpty());
    }

    // Numbers 0 and 11 must do nothing: the window stays shown and the row stays filled. Number 10
    // exits and hides the window.
    void toolbarDispatchesByNumberOnly()
    {
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        main->show();
        fillRow((&app.startedDocument()), 1);
        main->toolbarButtonClick(0);
        main->toolbarButtonClick(11);
        QVERIFY(main->isVisible());
        QVERIFY(!(&app.startedDocument())->gridtext().isEmpty());
        main->toolbarButtonClick(10); // Exit
        QVERIFY(!main->isVisible());
    }

    // Model index (6, 9) is row 7, column 10 in the table's own 1-based numbering. The click
    // leaves the cursor on column 9 and the view's current index on (6, 8).
    void gridClickAndKeyboardMoveTheCursor()
    {
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTableView *grid = main->grid();
        MeasurementDocument *table = (&app.startedDocument());
        // The spy counts junctionMarked signals. The click must emit two of them, the last
        // carrying 5.
        QSignalSpy markers(table, &MeasurementDocument::junctionMarked);

        const QModelIndex eY = table->model()->index(6, 9); // row 7, column 10
        // The cell is scrolled into view first so that visualRect gives a point inside the
        // viewport for the click.
        grid->scrollTo(eY);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(eY).center());
        QCOMPARE(table->row(), 7);
        QCOMPARE(table->col(), 9);
        QCOMPARE(markers.size(), 2);
        QCOMPARE(markers.last().at(0).toInt(), 5);
        QCOMPARE(grid->currentIndex(), table->model()->index(6, 8));

        // This arrow press is what puts the cursor on column 10, which the click above did not.
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(table->col(), 10); // the keyboard may leave the cursor on a y column
        // Typed text moves nothing, not even to a cell that starts with it.
        table->setText(20, 3, QStringLiteral("512"));
        table->setText(9, 10, QStringLiteral("5"));
        // The typed keys must not drive the view's keyboard search, which could otherwise jump to
        // one of the two cells just filled with "512" and "5".
        QTest::keyClicks(grid, QStringLiteral("51"));
        QCOMPARE(table->row(), 7);
        QCOMPARE(table->col(), 10);
        // The cursor's cell takes the cursor colour from the model, while its neighbour returns no
        // colour and falls back to the view's.
        QCOMPARE(table->model()->data(table->model()->index(6, 9), Qt::BackgroundRole).value<QColor>(),
            MeasurementTable::cursorColour());
        QCOMPARE(table->model()->data(table->model()->index(6, 8), Qt::BackgroundRole).value<QColor>(),
            QColor() /* the view's own */);
        QCOMPARE(markers.size(), 2); // only a click switches the guide's marker
        // The click on a cell also leaves a guide window in existence.
        QCOMPARE(app.venalis.existingGuideWindow() != nullptr, true);
    }

    // Three widths, down to 120 px, check that the grid follows the window. Column 0 must match
    // column 13, and must not be negative even when space is very tight.
    void gridFitsTheWindow()
    {
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        for (int width : {900, 420, 120}) {
            main->resize(width, 400);
            QTableView *grid = main->grid();
            // One pixel of slack is allowed when comparing the grid's width with the window's.
            QVERIFY(grid->width() <= main->width() + 1);
            QCOMPARE(grid->y(), 0); // right under the toolbar
            // The grid fills the central widget's height, from its top edge down.
            QCOMPARE(grid->height(), main->centralWidget()->height());
            QVERIFY(grid->columnWidth(0) >= 0);
            QCOMPARE(grid->columnWidth(0), grid->columnWidth(13));
        }
    }

    // Light text on dark cells, as a dark style sheet gives: every cell but the cursor's takes
    // the view's own colours, and the cursor's text stays readable on its colour.
    void cellsReadableUnderADarkStyleSheet_data()
    {
        QTest::addColumn<bool>("darkPalette");
        QTest::newRow("light palette") << false;
        QTest::newRow("dark palette") << true;
    }

    // The palette and the style sheet are application-wide, so they are set before TestApp builds
    // the window. The scope guard restores both even when a QVERIFY returns early.
    void cellsReadableUnderADarkStyleSheet()
    {
        QFETCH(bool, darkPalette);
        const QPalette before = QApplication::palette();
        if (darkPalette) {
            QPalette dark = before;
            dark.setColor(QPalette::Base, QColor(30, 30, 30));
            dark.setColor(QPalette::Text, QColor(230, 230, 230));
            QApplication::setPalette(dark);
        }
        qApp->setStyleSheet(QStringLiteral("QTableView { background-color: #202020; color: #e8e8e8; }"));
        const auto restore = qScopeGuard([&before] {
            qApp->setStyleSheet(QString());
            QApplication::setPalette(before);
        });
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        MeasurementDocument &document = app.startedDocument();
        fillRow(&document, 1);
        document.setCursor(1, 3);
        QTableView *grid = main->grid();
        // The viewport's rendered image is what gets checked, since the data roles alone would not
        // show what the style sheet paints.
        const QImage shown = grid->viewport()->grab().toImage();
        // lightnessF runs from 0 for black to 1 for white.
        const auto lightness = [&shown](QPoint at) { return QColor(shown.pixel(at)).lightnessF(); };
        // Corners of the cells: background, away from the text.
        const QPoint plain = grid->visualRect(grid->model()->index(0, 0)).topLeft() + QPoint(2, 2);
        const QPoint cursor = grid->visualRect(grid->model()->index(0, 2)).topLeft() + QPoint(2, 2);
        QVERIFY2(lightness(plain) < 0.25, "a plain cell takes the style sheet's dark background");
        // The style may tint the current cell a little; its colour stays the cursor's.
        const QColor paper = QColor(shown.pixel(cursor));
        // The cursor cell may differ from the cursor colour by up to 0.1 in lightness.
        QVERIFY2(std::abs(paper.lightnessF() - MeasurementTable::cursorColour().lightnessF()) < 0.1,
            qPrintable(paper.name()));
        // Only the cursor's cell supplies its own text colour, and it must differ from the cell's
        // colour by more than 0.5 in lightness. The plain cell supplies none, so it uses the
        // view's own colours.
        const QVariant ink = grid->model()->data(grid->model()->index(0, 2), Qt::ForegroundRole);
        QVERIFY(ink.isValid());
        QVERIFY2(std::abs(ink.value<QColor>().lightnessF() - paper.lightnessF()) > 0.5,
            "the cursor's text stands out from its colour");
        QVERIFY(!grid->model()->data(grid->model()->index(0, 0), Qt::ForegroundRole).isValid());
    }

    // The guide is shown before minimising, while the wing window is left hidden, so the test can
    // tell windows that follow the main window from ones that stay as they were.
    void minimisingTakesTheCompanionsAlong()
    {
        TestApp app;
        app.presetLayouts();
        MainWindow *main = app.venalis.mainWindow();
        main->show();
        GuideWindow *guide = app.venalis.guideWindow();
        guide->show();
        main->setWindowState(Qt::WindowMinimized);
        QVERIFY(guide->windowState() & Qt::WindowMinimized);
        QVERIFY(app.venalis.existingWingWindow());
        // Minimising brings the wing window into existence but must not show it.
        QVERIFY(!app.venalis.existingWingWindow()->isVisible()); // a hidden one stays hidden
        QVERIFY(app.venalis.existingNaviWindow());
        // Restoring the main window must also restore the guide, and the wing window must come
        // back neither minimised nor shown.
        main->setWindowState(Qt::WindowNoState);
        // Restored with the main window: companions have no task-bar entry of their own.
        QVERIFY(!(guide->windowState() & Qt::WindowMinimized));
        QVERIFY(!(app.venalis.existingWingWindow()->windowState() & Qt::WindowMinimized));
        QVERIFY(!app.venalis.existingWingWindow()->isVisible());
    }
};

// QTEST_MAIN builds the QApplication that the widgets need and runs every private slot. The moc
// include is needed because this Q_OBJECT class is defined in the .cpp file.
QTEST_MAIN(TestFrmdata)
#include "tst_frmdata.moc"
