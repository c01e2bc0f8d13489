// The open-picture dialog's filter: its conversion to Qt's form, and that Qt's own dialog then
// lists scans whose names are in capitals under the first entry.
#include "windows/qtdesktop.h"
#include "app/picturecommand.h"

#include <QFileDialog>
#include <QListView>
#include <QtTest>

class TestPictureFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conversion_data();
    void conversion();
    void dialogListsCapitalisedScans();
};

// Filters arrive as description and pattern pairs split by '|' and leave as Qt's "description
// (patterns)" entries joined by ";;". On Windows and macOS the patterns pass unchanged. Elsewhere
// each lowercase pattern is followed by its capitalised twin, and a pattern already in capitals is
// not doubled.
void TestPictureFilter::conversion_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    QTest::newRow("pictures") << commands::pictureFilter()
                              << QStringLiteral(
                                     "all pictures (*.jpg *.jpeg *.bmp *.png *.tif *.tiff *.webp);;"
                                     "jpeg;bmp (*.jpg *.bmp);;all files (*)");
    QTest::newRow("data files") << "Bee data|*.bee" << QStringLiteral("Bee data (*.bee)");
#else
    QTest::newRow("pictures") << commands::pictureFilter()
                              << QStringLiteral(
                                     "all pictures (*.jpg *.JPG *.jpeg *.JPEG *.bmp *.BMP *.png *.PNG "
                                     "*.tif *.TIF *.tiff *.TIFF *.webp *.WEBP);;"
                                     "jpeg;bmp (*.jpg *.JPG *.bmp *.BMP);;all files (*)");
    QTest::newRow("data files") << "Bee data|*.bee" << QStringLiteral("Bee data (*.bee *.BEE)");
    QTest::newRow("capitals already") << "Scans|*.TIF" << QStringLiteral("Scans (*.TIF)");
#endif
    // An unpaired trailing part is dropped, and "*.*" becomes "*".
    QTest::newRow("odd trailing part ignored") << "all files|*.*|dangling" << QStringLiteral("all files (*)");
    QTest::newRow("empty") << QString() << QString();
}

void TestPictureFilter::conversion()
{
    QFETCH(QString, filter);
    // QTEST compares the result with the row's "expected" column.
    QTEST(qtFileDialogFilter(filter), "expected");
}

void TestPictureFilter::dialogListsCapitalisedScans()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Mixed-case names for each picture kind, plus one text file that the picture filter must
    // leave out.
    for (const char *name : {"WING01.JPG", "wing02.jpg", "Wing03.Bmp", "wing04.PNG", "Wing05.Tiff",
             "wing06.webp", "wing07.JPEG", "notes.txt"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog(nullptr, QString(), dir.path(), qtFileDialogFilter(commands::pictureFilter()));
    // Qt's own dialog, unlike a native one, has the list view that is found below by its object
    // name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    QVERIFY(list);
    QStringList listed;
    // The dialog fills its list after it is shown, so QTRY_COMPARE calls this repeatedly until the
    // list matches or the wait runs out.
    const auto read = [&] {
        listed.clear();
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row)
            listed << list->model()->index(row, 0, root).data().toString();
        // A case-sensitive sort puts the names that begin with capitals first, which matches the
        // expected order.
        listed.sort();
        return listed;
    };
    QTRY_COMPARE(read(),
        (QStringList {QStringLiteral("WING01.JPG"), QStringLiteral("Wing03.Bmp"),
            QStringLiteral("Wing05.Tiff"), QStringLiteral("wing02.jpg"), QStringLiteral("wing04.PNG"),
            QStringLiteral("wing06.webp"), QStringLiteral("wing07.JPEG")}));
}

QTEST_MAIN(TestPictureFilter)
#include "tst_picturefilter.moc"
