// The guide window: its drawing, its seven markers and where they point, how it is made
// and closed, and how the table switches its markers.
#include "core/desktop/failure.h"
#include "core/document/measurementdocument.h"
#include "core/measure/measurementtable.h"
#include "support/testapp.h"
#include "windows/guidewindow.h"
#include "windows/mainwindow.h"
#include "windows/windowpin.h"
#include "windows/wingpointlabel.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QSvgRenderer>
#include <QtTest>

namespace {
// A junction's letter and its place in drawing pixels; the letter tags data rows, and the place is
// checked against GuideWindow::junctionPoint and against the dark pixels of the rendered drawing.
struct Junction
{
    // One letter from A to G; entry n - 1 of junctions belongs to marker n, so indexing by
    // junction - 1 pairs a marker with its letter.
    const char *name;
    QPoint at;
};

// The junctions of the wing drawing, in drawing pixels.
const Junction junctions[] = {
    {"A", {94, 26}},
    {"B", {260, 36}},
    {"C", {165, 65}},
    {"D", {186, 76}},
    {"E", {202, 75}},
    {"F", {166, 38}},
    {"G", {162, 104}},
};

// Collects the numbers of the markers not hidden, in ascending order. isHidden reads the marker's
// own hide flag rather than whether it is on screen, so the list holds while the guide window
// itself is hidden, as gridClickSwitchesTheMarker relies on.
QList<int> shownMarkers(const GuideWindow *guide)
{
    QList<int> shown;
    // The guide has seven markers, numbered from 1, and wingpoint takes these same numbers.
    for (int junction = 1; junction <= 7; ++junction) {
        if (!guide->wingpoint(junction)->isHidden())
            shown << junction;
    }
    return shown;
}

// Keys of the recorded settings writes in the order they were made, repeats kept, so
// closingStoresTheLayout can compare the whole sequence.
QStringList writtenKeys(const MemorySettings &settings)
{
    QStringList keys;
    for (const auto &write : settings.writes)
        keys << write.first;
    return keys;
}

// Value of the first write whose key matches regardless of case, or an empty string when none
// does; keys are spelt both "Frmguideleft" and "frmguideleft" in these tests.
QString written(const MemorySettings &settings, const QString &key)
{
    for (const auto &write : settings.writes) {
        if (write.first.compare(key, Qt::CaseInsensitive) == 0)
            return write.second;
    }
    return {};
}

// The ink of a marker's caption as drawn over nothing.
QImage captionInk(QLabel *label)
{
    // Without QWidget::DrawWindowBackground in the flags no background is painted, so any alpha in
    // the image comes from what the label itself draws over the transparent fill.
    QImage ink(label->size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    label->render(&ink, QPoint(), QRegion(), QWidget::DrawChildren);
    return ink;
}

// The strongest alpha found in column x, from 0 to 255; checkArrowTip counts a column as inked
// when this is above 32.
int columnInk(const QImage &ink, int x)
{
    int most = 0;
    for (int y = 0; y < ink.height(); ++y)
        most = std::max(most, qAlpha(ink.pixel(x, y)));
    return most;
}
} // namespace

// Each test makes its own TestApp and calls presetLayouts before asking for the guide; the app's
// fake desktop and settings record messages and writes for the checks.
class TestGuide : public QObject
{
    Q_OBJECT

    // The tip of the caption's ">" lies within a pixel of `target` (label coordinates), and
    // nothing of the caption is cut off by the label's edges.
    static void checkArrowTip(QLabel *label, QPointF target)
    {
        // The tip is found from ink alone, so the check holds for any face or size the label was
        // given.
        const QImage ink = captionInk(label);
        // The ">" ends where the ink first stops for a wide gap (label 1 goes on with
        // "New Wing" after five blanks).
        const int faint = 32;
        // first becomes the leftmost column with ink above faint; if none has any, the caption is
        // empty and the check fails.
        int first = 0;
        while (first < ink.width() && columnInk(ink, first) <= faint)
            ++first;
        QVERIFY2(first < ink.width(), "the caption draws nothing");
        // tipX moves to each inked column within 20 columns of the current tipX, so the walk stops
        // at a blank gap wider than 20: for "B >" it ends on the last column of the ">", and for
        // label 1 the spaces before "New Wing" end it there too.
        int tipX = first;
        for (int x = first; x < ink.width() && x <= tipX + 20; ++x) {
            if (columnInk(ink, x) > faint)
                tipX = x;
        }
        // The tip's height is the alpha-weighted mean of pixel centres (y + 0.5) over the tip
        // column and the one before it; total is above zero because column tipX has ink above
        // faint.
        double weighted = 0;
        double total = 0;
        for (int x = tipX - 1; x <= tipX; ++x) {
            for (int y = 0; y < ink.height(); ++y) {
                weighted += qAlpha(ink.pixel(x, y)) * (y + 0.5);
                total += qAlpha(ink.pixel(x, y));
            }
        }
        // The x is the tip column's centre: a tip in column 36 gives 36.5, the aim point used in
        // anyFaceIsAimed.
        const QPointF tip(tipX + 0.5, weighted / total);
        // Both coordinates must lie within one pixel of the target; the message names the face
        // actually matched, because the tip depends on its glyphs.
        QVERIFY2(std::abs(tip.x() - target.x()) <= 1.0 && std::abs(tip.y() - target.y()) <= 1.0,
            qPrintable(QStringLiteral("the tip of \"%1\" is at %2, %3 instead of %4, %5 (face %6)")
                           .arg(label->text())
                           .arg(tip.x())
                           .arg(tip.y())
                           .arg(target.x())
                           .arg(target.y())
                           .arg(QFontInfo(label->font()).family())));
        // Faint edge pixels from anti-aliasing, with alpha below 64, are allowed; anything
        // stronger at the first or last column or along the top row means glyphs run past the
        // label.
        QVERIFY(columnInk(ink, 0) < 64);
        QVERIFY(columnInk(ink, ink.width() - 1) < 64);
        for (int x = 0; x < ink.width(); ++x)
            QVERIFY(qAlpha(ink.pixel(x, 0)) < 64);
    }

private Q_SLOTS:
    // One row per junction, tagged with its letter.
    void drawingHasItsJunctions_data()
    {
        QTest::addColumn<QPoint>("at");
        for (const Junction &junction : junctions)
            QTest::newRow(junction.name) << junction.at;
    }

    // Renders the guide's drawing on white at its own size, so drawing pixels are window pixels,
    // and requires each junction pixel to be dark: gray below 100 of 255.
    void drawingHasItsJunctions()
    {
        QFETCH(QPoint, at);
        QSvgRenderer drawing(QStringLiteral(":/guide/wing.svg"));
        QVERIFY(drawing.isValid());
        // The same 310 x 159 as the window's fixed size, so junction points need no scaling
        // between drawing and window.
        QCOMPARE(drawing.defaultSize(), QSize(310, 159));
        QImage picture(310, 159, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        drawing.render(&painter);
        painter.end();
        QVERIFY2(qGray(picture.pixel(at)) < 100,
            qPrintable(QStringLiteral("pixel %1, %2 is %3, not vein-dark")
                           .arg(at.x())
                           .arg(at.y())
                           .arg(QColor(picture.pixel(at)).name())));
        // Beside the leading edge the drawing is still paper.
        QVERIFY(qGray(picture.pixel(2, 2)) > 200);
    }

    // The guide is made hidden, as a tool window with a close button but no minimise or maximise,
    // fixed at the drawing's size, and once shown it draws without any problem being recorded.
    void windowIsASmallFixedTool()
    {
        TestApp t;
        t.presetLayouts();
        GuideWindow *guide = t.venalis.guideWindow();
        QVERIFY(!guide->isVisible());
        QCOMPARE(guide->windowTitle(), QStringLiteral("Guide - Next point to select"));
        QCOMPARE(guide->windowType(), Qt::Tool);
        const Qt::WindowFlags flags = guide->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(guide->minimumSize(), QSize(310, 159));
        QCOMPARE(guide->maximumSize(), QSize(310, 159));
        guide->show();
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        QCOMPARE(guide->size(), QSize(310, 159));
        // The client area is the drawing, unscaled.
        const QImage shown = guide->grab().toImage();
        // 94, 26 is junction A; dark there shows the drawing sits at the origin of the client area
        // at its own scale.
        QVERIFY(qGray(shown.pixel(94, 26)) < 100);
        QVERIFY(qGray(shown.pixel(2, 2)) > 200);
        QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));
    }

    // Every label is 33 high and its top-left plus (36, 14) is its junction: A at 58 + 36 = 94, 12
    // + 14 = 26, and G at 126 + 36 = 162, 90 + 14 = 104. Three-character captions are 49 wide, the
    // long one 193.
    void markers_data()
    {
        QTest::addColumn<int>("junction");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("place");
        QTest::newRow("A") << 1 << "A >     New Wing" << QRect(58, 12, 193, 33);
        QTest::newRow("B") << 2 << "B >" << QRect(224, 22, 49, 33);
        QTest::newRow("C") << 3 << "C >" << QRect(129, 51, 49, 33);
        QTest::newRow("D") << 4 << "D >" << QRect(150, 62, 49, 33);
        QTest::newRow("E") << 5 << "E >" << QRect(166, 61, 49, 33);
        QTest::newRow("F") << 6 << "F >" << QRect(130, 24, 49, 33);
        QTest::newRow("G") << 7 << "G >" << QRect(126, 90, 49, 33);
    }

    void markers()
    {
        QFETCH(int, junction);
        TestApp t;
        t.presetLayouts();
        GuideWindow *guide = t.venalis.guideWindow();
        // The label is found by its object name and must be the same object that wingpoint returns
        // for that number.
        auto *label = guide->findChild<QLabel *>(QStringLiteral("Wingpoint%1").arg(junction));
        QVERIFY(label);
        QCOMPARE(label, guide->wingpoint(junction));
        QTEST(label->text(), "caption");
        QTEST(label->geometry(), "place");
        QCOMPARE(label->toolTip(), QStringLiteral("Next vein junction to click"));
        // No filled background, so the drawing shows around the caption's glyphs.
        QVERIFY(!label->autoFillBackground());
        QVERIFY(label->alignment().testFlag(Qt::AlignLeft));
        QCOMPARE(label->font().pointSizeF(), 18.0);
        QCOMPARE(label->font().weight(), QFont::Normal);
        QVERIFY(!label->font().italic());
        // QFontInfo gives back the style hint set on the font, so this checks that the label asked
        // for a sans-serif face.
        QCOMPARE(QFontInfo(label->font()).styleHint(), QFont::SansSerif);
    }

    // A dark style sheet gives labels a dark box and light text; the caption stays dark on
    // the light drawing, with no box over it.
    void captionReadableUnderADarkStyleSheet()
    {
        // Set before the TestApp so the guide's widgets are made under the style sheet; the scope
        // guard clears it however the test ends, so later tests run without it.
        qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #2b2b2b; color: #e0e0e0; }"));
        const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        TestApp t;
        t.presetLayouts();
        GuideWindow *guide = t.venalis.guideWindow();
        guide->showMarker(3);
        QLabel *label = guide->wingpoint(3);
        QVERIFY(label->isVisibleTo(guide));
        const QImage shown = guide->grab().toImage();
        // box counts pixels of exactly the style sheet's background colour, dark counts pixels
        // with lightness below 0.3, both within the label's area clipped to the grabbed image.
        int box = 0, dark = 0;
        const QRect area = label->geometry().intersected(shown.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c(shown.pixel(x, y));
                box += c.rgb() == QColor(0x2b, 0x2b, 0x2b).rgb();
                dark += c.lightnessF() < 0.3;
            }
        }
        // Not one pixel of the dark box, yet more than 20 dark pixels: the caption is drawn dark,
        // straight onto the light drawing.
        QCOMPARE(box, 0);
        QVERIFY(dark > 20);
    }

    void arrowsPointAtTheirJunctions_data()
    {
        QTest::addColumn<int>("junction");
        for (int junction = 1; junction <= 7; ++junction)
            QTest::newRow(junctions[junction - 1].name) << junction;
    }

    // The target is the centre of the junction pixel, moved into label coordinates by subtracting
    // the label's position.
    void arrowsPointAtTheirJunctions()
    {
        QFETCH(int, junction);
        TestApp t;
        t.presetLayouts();
        GuideWindow *guide = t.venalis.guideWindow();
        QCOMPARE(GuideWindow::junctionPoint(junction), junctions[junction - 1].at);
        QLabel *label = guide->wingpoint(junction);
        const QPointF target = QPointF(junctions[junction - 1].at) + QPointF(0.5, 0.5);
        checkArrowTip(label, target - QPointF(label->pos()));
    }

    // Only installed faces give rows, so each machine checks those of the four it has.
    void anyFaceIsAimed_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("caption");
        const QStringList faces {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
            QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans")};
        for (const QString &face : faces) {
            if (!QFontDatabase::hasFamily(face))
                continue;
            for (const char *caption : {"A >     New Wing", "G >", "D >", "F >"})
                QTest::addRow("%s, %s", qPrintable(face), caption) << face << QString::fromLatin1(caption);
        }
    }

    // A bare WingpointLabel at 24 pixels, sized like the guide's labels, must after aimAt put its
    // tip on the point whatever the face; 36.5, 14.5 is the centre of the pixel at offset (36,
    // 14), the junction offset in markers_data.
    void anyFaceIsAimed()
    {
        QFETCH(QString, face);
        QFETCH(QString, caption);
        QWidget window;
        WingpointLabel label(caption, &window);
        QFont font(face);
        font.setPixelSize(24);
        label.setFont(font);
        // Only "A >     New Wing" is longer than three characters and gets the 193 width.
        label.resize(caption.size() > 3 ? 193 : 49, 33);
        label.aimAt({36.5, 14.5});
        checkArrowTip(&label, {36.5, 14.5});
    }

    // Columns come in x, y pairs per junction; every row fits junction = (col + 1) / 2 in
    // integers, e.g. column 14 gives 7.
    void markerOfTheCursorAtCreation_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("junction");
        QTest::newRow("A(x)") << 1 << 1;
        QTest::newRow("A(y)") << 2 << 1;
        QTest::newRow("E(x)") << 9 << 5;
        QTest::newRow("E(Y)") << 10 << 5;
        QTest::newRow("G(x)") << 13 << 7;
        QTest::newRow("G(y)") << 14 << 7;
    }

    // The cursor is set before the guide is made, so the single marker shown at creation comes
    // from the table's cursor.
    void markerOfTheCursorAtCreation()
    {
        QFETCH(int, col);
        QFETCH(int, junction);
        TestApp t;
        t.presetLayouts();
        MeasurementDocument *table = &t.startedDocument();
        table->setCursor(3, col);
        GuideWindow *guide = t.venalis.guideWindow();
        QCOMPARE(shownMarkers(guide), QList<int> {junction});
        // Reading the cursor does not move it.
        QCOMPARE(table->row(), 3);
        QCOMPARE(table->col(), col);
    }

    // At 120 dots per inch a pixel is 1440 / 120 = 12 twips, so the preset 9000, 3000 twips put
    // the guide at 750, 250. The font drops to 14.4 points, which at 120 dpi is still 14.4 * 120 /
    // 72 = 24 pixels.
    void at120Dpi()
    {
        TestApp t;
        t.desktop.dpiX = 120;
        t.desktop.dpiY = 120;
        t.desktop.workArea = QRect(0, 0, 1920, 1080);
        t.presetLayouts();
        GuideWindow *guide = t.venalis.guideWindow();
        QCOMPARE(guide->size(), QSize(310, 159));
        QCOMPARE(guide->pos(), QPoint(9000 / 12, 3000 / 12));
        for (int junction = 1; junction <= 7; ++junction) {
            QLabel *label = guide->wingpoint(junction);
            QCOMPARE(label->font().pointSizeF(), 14.4);
            QCOMPARE(label->pos() + QPoint(36, 14), GuideWindow::junctionPoint(junction));
            QCOMPARE(label->height(), 33);
        }
        guide->close();
        // Counted with the frame the window was drawn for: 316 x 185 pixels outside.
        QCOMPARE(written(t.settings, QStringLiteral("Frmguidewidth")), QStringLiteral("3792"));
        QCOMPARE(written(t.settings, QStringLiteral("Frmguideheight")), QStringLiteral("2220"));
        // The position is stored as read: 250 and 750 pixels times 12 give back 3000 and 9000
        // twips.
        QCOMPARE(written(t.settings, QStringLiteral("Frmguidetop")), QStringLiteral("3000"));
        QCOMPARE(written(t.settings, QStringLiteral("Frmguideleft")), QStringLiteral("9000"));
    }

    // At the default 96 dpi a pixel is 15 twips, so the preset 3000, 9000 give 200, 600 pixels.
    void storedPosition_data()
    {
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<int>("reports");
        QTest::newRow("both stored") << "3000"
                                     << "9000" << QPoint(600, 200) << 0;
        // 3007.5 / 15 = 200.5 rounds to 200 and 9022.5 / 15 = 601.5 rounds to 602, each to the
        // even neighbour.
        QTest::newRow("halves to even") << "3007.5"
                                        << "9022.5" << QPoint(602, 200) << 0;
        // A coordinate that cannot be used is reported (once, however many are bad) and
        // replaced by the first start's (a work area of 1024 x 768 pixels puts the guide at
        // 10590, 2970 twips: 706, 198 pixels).
        QTest::newRow("top missing") << ""
                                     << "9000" << QPoint(600, 198) << 1;
        QTest::newRow("left garbled") << "3000"
                                      << "left" << QPoint(706, 200) << 1;
        QTest::newRow("both missing") << ""
                                      << "" << QPoint(706, 198) << 1;
        // -4 twips is -0.27 pixels, which becomes 0 and is kept, while the top 1e300 is replaced
        // by 198.
        QTest::newRow("absurd top") << "1e300"
                                    << "-4" << QPoint(0, 198) << 1;
        QTest::newRow("absurd left") << "3000"
                                     << "-2147483649" << QPoint(706, 200) << 1;
        QTest::newRow("both far off") << "99999999"
                                      << "-1e300" << QPoint(706, 198) << 1;
        QTest::newRow("beyond a double") << "1e309"
                                         << "1" << QPoint(0, 198) << 1;
        // Stored for a larger screen: brought whole onto this one.
        QTest::newRow("off the right edge") << "3000"
                                            << "30000" << QPoint(1024 - 310, 200) << 0;
    }

    // One general-error message is expected per report before the guide is made; any other message
    // shows up in problems().
    void storedPosition()
    {
        QFETCH(QString, top);
        QFETCH(QString, left);
        QFETCH(QPoint, position);
        QFETCH(int, reports);
        TestApp t;
        t.presetLayouts();
        t.settings.preset(QStringLiteral("Frmguidetop"), top);
        t.settings.preset(QStringLiteral("Frmguideleft"), left);
        t.venalis.mainWindow();
        for (int i = 0; i < reports; ++i)
            t.desktop.expectMessage(generalErrorText());
        GuideWindow *guide = t.venalis.guideWindow();
        QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));
        for (const FakeDesktop::Box &box : std::as_const(t.desktop.boxes)) {
            // Only tags containing "far" or "absurd" expect the overflow description; the others,
            // "beyond a double" included, expect the type-mismatch one as the box title.
            const bool far = QByteArray(QTest::currentDataTag()).contains("far")
                || QByteArray(QTest::currentDataTag()).contains("absurd");
            QCOMPARE(box.title, far ? overflow().description : typeMismatch().description);
        }
        QCOMPARE(guide->pos(), position);
        QVERIFY(!guide->isVisible());
    }

    void pinnedAtCreationWhenChosen_data()
    {
        QTest::addColumn<bool>("onTop");
        QTest::newRow("Guide always on top") << true;
        QTest::newRow("not on top") << false;
    }

    // The "guideontop" setting, read through the main window, decides whether the guide is made
    // staying on top; either way it starts hidden at its stored place 600, 200.
    void pinnedAtCreationWhenChosen()
    {
        QFETCH(bool, onTop);
        TestApp t;
        t.presetLayouts();
        t.settings.preset(
            QStringLiteral("guideontop"), onTop ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE(t.venalis.mainWindow()->guideOnTop(), onTop);
        GuideWindow *guide = t.venalis.guideWindow();
        QCOMPARE(staysOnTop(guide), onTop);
        QVERIFY(!guide->isVisible());
        QCOMPARE(guide->pos(), QPoint(600, 200));
        QCOMPARE(guide->size(), QSize(310, 159));
    }

    // 640, 210 pixels at 15 twips each give 9600 and 3150. Closing also puts the main window's
    // caption back to "Show guide" and writes the four keys in the order top, left, width, height.
    void closingStoresTheLayout()
    {
        TestApp t;
        t.presetLayouts();
        MainWindow *main = t.venalis.mainWindow();
        main->setShowGuideCaption(QStringLiteral("Hide guide"));
        GuideWindow *guide = t.venalis.guideWindow();
        guide->show();
        guide->move(640, 210);
        guide->close();
        QCOMPARE(main->showGuideCaption(), QStringLiteral("Show guide"));
        QCOMPARE(writtenKeys(t.settings),
            (QStringList {QStringLiteral("Frmguidetop"), QStringLiteral("Frmguideleft"),
                QStringLiteral("Frmguidewidth"), QStringLiteral("Frmguideheight")}));
        QCOMPARE(written(t.settings, QStringLiteral("Frmguidetop")), QStringLiteral("3150"));
        QCOMPARE(written(t.settings, QStringLiteral("Frmguideleft")), QStringLiteral("9600"));
        QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));

        // The closed guide's deletion is posted; dispatching DeferredDelete events carries it out
        // here, after which no guide exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!t.venalis.existingGuideWindow());
    }

    void closingWhenNotNormalStoresNothing_data()
    {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("minimised") << Qt::WindowMinimized;
        QTest::newRow("maximised") << Qt::WindowMaximized;
    }

    // A guide closed while minimised or maximised writes no layout at all, though the main
    // window's caption still switches back.
    void closingWhenNotNormalStoresNothing()
    {
        QFETCH(Qt::WindowState, state);
        TestApp t;
        t.presetLayouts();
        MainWindow *main = t.venalis.mainWindow();
        main->setShowGuideCaption(QStringLiteral("Hide guide"));
        GuideWindow *guide = t.venalis.guideWindow();
        guide->setWindowState(state);
        guide->close();
        QCOMPARE(main->showGuideCaption(), QStringLiteral("Show guide"));
        QVERIFY(t.settings.writes.isEmpty());
    }

    // The write of "frmguideleft" is made to fail; exactly one general-error box with the
    // path/file access title is expected.
    void closingFailedWriteIsReported()
    {
        TestApp t;
        t.presetLayouts();
        t.venalis.mainWindow();
        GuideWindow *guide = t.venalis.guideWindow();
        t.settings.failingKeys << QStringLiteral("frmguideleft");
        t.desktop.expectMessage(generalErrorText());
        guide->close();
        QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));
        QCOMPARE(t.desktop.boxes.first().title, QStringLiteral("Path/File access error"));
        // The writes after the failed one are still made.
        QCOMPARE(writtenKeys(t.settings).size(), 4);
        QVERIFY(!t.settings.read(QStringLiteral("frmguideheight")).isEmpty());
    }

    // After the guide is closed and deleted, making it again reads back the stored place 321, 123
    // and shows the marker for cursor column 8, junction (8 + 1) / 2 = 4.
    void reopensWhereItWasClosed()
    {
        TestApp t;
        t.presetLayouts();
        MeasurementDocument *table = &t.startedDocument();
        GuideWindow *guide = t.venalis.guideWindow();
        guide->show();
        guide->move(321, 123);
        guide->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        table->setCursor(4, 8);

        guide = t.venalis.guideWindow();
        QCOMPARE(guide->pos(), QPoint(321, 123));
        QCOMPARE(shownMarkers(guide), QList<int> {4});
    }

    // With the main window deleted first, closing the guide must not bring a main window back into
    // existence.
    void closingAfterTheMainWindowDoesNotBringItBack()
    {
        TestApp t;
        t.presetLayouts();
        t.venalis.mainWindow();
        GuideWindow *guide = t.venalis.guideWindow();
        delete t.venalis.existingMainWindow();
        guide->close();
        QVERIFY(!t.venalis.existingMainWindow());
    }

    // showMarker leaves only the asked marker shown and clearwingpoints hides every one; a number
    // outside 1 to 7 hides all, including a marker shown just before.
    void markersSwitch()
    {
        TestApp t;
        t.presetLayouts();
        t.venalis.mainWindow();
        GuideWindow *guide = t.venalis.guideWindow();
        for (int junction = 1; junction <= 7; ++junction) {
            guide->showMarker(junction);
            QCOMPARE(shownMarkers(guide), QList<int> {junction});
        }
        guide->clearwingpoints();
        QCOMPARE(shownMarkers(guide), QList<int> {});
        for (const int none : {0, 8, -1}) {
            guide->showMarker(3);
            guide->showMarker(none);
            QCOMPARE(shownMarkers(guide), QList<int> {});
        }
    }

    // Clicking leaves the cursor on the x column of the junction's pair: 10 (E y) becomes 9, 14
    // becomes 13, and 3, already an x column, stays.
    void gridClickSwitchesTheMarker_data()
    {
        QTest::addColumn<QPoint>("cell"); // column, row
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("junction");
        QTest::newRow("E(Y) of wing 7") << QPoint(10, 7) << 9 << 5;
        QTest::newRow("G(y)") << QPoint(14, 1) << 13 << 7;
        QTest::newRow("B(x)") << QPoint(3, 2) << 3 << 2;
    }

    void gridClickSwitchesTheMarker()
    {
        QFETCH(QPoint, cell);
        QFETCH(int, col);
        QFETCH(int, junction);
        TestApp t;
        t.presetLayouts();
        MeasurementDocument *table = &t.startedDocument();
        GuideWindow *guide = t.venalis.guideWindow();
        // Marker 1 is shown first, so the switch to another marker is seen; the guide window
        // itself is never shown.
        guide->showMarker(1);
        // Hidden or not, the guide follows.
        QVERIFY(!guide->isVisible());
        // setCursor takes the row first, hence y before x.
        table->setCursor(cell.y(), cell.x());
        table->click();
        QCOMPARE(table->col(), col);
        QCOMPARE(shownMarkers(guide), QList<int> {junction});
    }
};

// A full application object, since these tests make widgets, render fonts and grab windows.
QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
