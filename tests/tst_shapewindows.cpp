// The shape check in the windows: warning marks on the rows' headings, the Check wings window,
// the predicted junction on the picture and the view that follows it.
#include "app/picturecommand.h"
#include "core/desktop/desktop.h"
#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "core/shape/shapewatch.h"
#include "core/view/pictureviewport.h"
#include "support/syntheticwings.h"
#include "support/testapp.h"
#include "windows/checkwingswindow.h"
#include "windows/mainwindow.h"
#include "windows/picturewindow.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QIcon>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Six wings of the guide's shape in a 2000 x 1500 picture, the fourth with C and D exchanged.
QList<QStringList> sixWings()
{
    SyntheticWings made(4, 0.005);
    QList<QStringList> rows;
    for (int i = 0; i < 6; ++i) {
        shape::Points w = made.wing();
        if (i == 3)
            w = shape::swapped(w, 3, 4);
        rows << SyntheticWings::values(w);
    }
    return rows;
}

QString headingToolTip(const MeasurementDocument &document, int row)
{
    return document.model()->headerData(row - 1, Qt::Vertical, Qt::ToolTipRole).toString();
}

bool headingMarked(const MeasurementDocument &document, int row)
{
    return !document.model()->headerData(row - 1, Qt::Vertical, Qt::DecorationRole).value<QIcon>().isNull();
}

bool openPicture(TestApp &t, const QTemporaryDir &dir, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(240, 232, 214));
    const QString path = dir.filePath(QStringLiteral("wing.bmp"));
    if (!picture.save(path))
        return false;
    commands::openPictureAt(t.venalis.commandContext(), path);
    return t.finishPictureLoad() && t.venalis.existingWingWindow() && t.venalis.document().picture();
}
} // namespace

class TestShapeWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    void headingWarnsOfAFlaggedWing()
    {
        TestApp t;
        MeasurementDocument &document = t.startedDocument();
        document.loadRows(sixWings());
        QVERIFY(headingMarked(document, 4));
        QVERIFY(headingToolTip(document, 4).contains(QStringLiteral("C and D look swapped")));
        for (int row : {1, 2, 3, 5, 6})
            QVERIFY2(!headingMarked(document, row), qPrintable(headingToolTip(document, row)));

        // Putting the pair right takes the mark away again.
        const QString cx = document.text(4, wing::xColumn(3));
        const QString cy = document.text(4, wing::yColumn(3));
        document.setText(4, wing::xColumn(3), document.text(4, wing::xColumn(4)));
        document.setText(4, wing::yColumn(3), document.text(4, wing::yColumn(4)));
        document.setText(4, wing::xColumn(4), cx);
        document.setText(4, wing::yColumn(4), cy);
        QVERIFY(!headingMarked(document, 4));
        QVERIFY(headingToolTip(document, 4).isEmpty());

        // A wing left half done is marked once the cursor has left it, not while it is measured.
        document.setCursor(7, 1);
        document.setText(7, 1, QStringLiteral("100"));
        document.setText(7, 2, QStringLiteral("100"));
        QVERIFY(!headingMarked(document, 7));
        document.setCursor(1, 1);
        QVERIFY(headingMarked(document, 7));
        QVERIFY(headingToolTip(document, 7).contains(QStringLiteral("not placed")));
    }

    void checkWingsListsAndChoosesAWing()
    {
        TestApp t;
        MeasurementDocument &document = t.startedDocument();
        document.loadRows(sixWings());
        MainWindow *main = t.venalis.mainWindow();
        QAction *command = main->action(MainWindow::Command::CheckWings);
        QCOMPARE(command->text(), QStringLiteral("Check wings"));
        command->trigger();
        CheckWingsWindow *check = t.venalis.checkWingsWindow();
        QVERIFY(check->isVisible());
        QTableWidget *list = check->list();
        QCOMPARE(list->rowCount(), 6);
        QCOMPARE(list->item(3, 5)->text(), QStringLiteral("swapped"));
        QCOMPARE(list->item(3, 6)->text(), QStringLiteral("C and D look swapped"));
        QCOMPARE(list->item(0, 5)->text(), QStringLiteral("ok"));
        QVERIFY(!list->item(0, 3)->text().isEmpty()); // size in pixels
        QVERIFY(list->item(0, 4)->text().isEmpty()); // no resolution known

        Q_EMIT list->cellClicked(3, 0);
        QCOMPARE(document.row(), 4);
        QCOMPARE(document.col(), 1);

        // The list follows the table.
        document.setText(6, 1, QString());
        QCOMPARE(list->item(5, 5)->text(), QStringLiteral("incomplete"));

        // It closes with the main window, so that the program can end.
        QPointer<CheckWingsWindow> closing = check;
        t.desktop.expectMessage(QStringLiteral("Discard data"), Desktop::Answer::Yes);
        main->close();
        QTRY_VERIFY(!closing);
    }

    void followBringsTheNextJunctionIntoView_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void followBringsTheNextJunctionIntoView()
    {
        QFETCH(bool, follow);
        TestApp t;
        t.presetLayouts();
        MeasurementDocument &document = t.startedDocument();
        QTemporaryDir dir;
        QVERIFY(openPicture(t, dir, {2000, 1500}));
        t.venalis.mainWindow()->action(MainWindow::Command::FollowNextJunction)->setChecked(follow);
        PictureViewport &viewport = t.venalis.viewport();
        viewport.setZoom(4);
        viewport.setScroll({0, 0});
        const QPoint before = viewport.scroll();

        // A wing of the guide's shape, four times the drawing: A and B placed, C predicted.
        PictureWindow *wing = t.venalis.existingWingWindow();
        const shape::Points guide = shape::guideShape();
        Q_EMIT wing->pressed((guide[0] * 4).toPoint());
        Q_EMIT wing->pressed((guide[1] * 4).toPoint());
        const auto next = t.venalis.shapeWatch().marks().next;
        QVERIFY(next);
        QVERIFY(QLineF(*next, guide[2] * 4).length() < 2);
        if (follow) {
            QVERIFY(QLineF(viewport.centre(), *next).length() < 2);
        } else {
            QCOMPARE(viewport.scroll(), before);
        }
        if (follow)
            QCOMPARE(t.settings.read(QStringLiteral("follownextjunction")), QStringLiteral("True"));
        // Only a press records: the prediction is not in the table.
        QVERIFY(document.text(1, wing::xColumn(3)).isEmpty());
    }
};

QTEST_MAIN(TestShapeWindows)
#include "tst_shapewindows.moc"
