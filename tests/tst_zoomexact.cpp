// The picture pixel drawn under the pointer is the one a press there records and the one its
// mark is drawn on, at every zoom step. Run once per screen scale (1, 1.25, 1.5, 2): the
// picture is painted by the real picture box and read back from its own rendering, each
// pixel's colour naming its own coordinates.
#include "app/picturecommand.h"
#include "core/document/measurementdocument.h"
#include "core/view/pictureviewport.h"
#include "support/testapp.h"
#include "windows/picturebox.h"
#include "windows/picturewindow.h"

#include <QMouseEvent>
#include <QUndoStack>
#include <QWindow>
#include <QtTest>
#include <cmath>

namespace {
// 256 x 256: red is x and green is y; blue is full, so that no picture pixel looks like the
// yellow of a mark.
QImage coordinatePicture()
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x, y, 255);
    }
    return image;
}

bool isMarkYellow(QRgb pixel)
{
    return qRed(pixel) > 220 && qGreen(pixel) > 170 && qBlue(pixel) < 70;
}

// The centre of the current wing's mark drawn near `around` (screen pixels): its horizontal
// arm is the leftmost yellow, its vertical arm the lowest (the label sits to the right, above).
std::optional<QPointF> markCentre(const QImage &image, QPoint around, int reach)
{
    const QRect area
        = QRect(around - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1)).intersected(image.rect());
    int left = INT_MAX, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isMarkYellow(image.pixel(x, y)))
                continue;
            left = std::min(left, x);
            bottom = std::max(bottom, y);
        }
    }
    if (bottom < 0)
        return std::nullopt;
    // The rows of the leftmost column and the columns of the lowest row.
    QList<int> rows, columns;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        if (isMarkYellow(image.pixel(left, y)))
            rows << y;
    }
    for (int x = area.left(); x <= area.right(); ++x) {
        if (isMarkYellow(image.pixel(x, bottom)))
            columns << x;
    }
    const auto middle = [](const QList<int> &at) { return (at.first() + at.last()) / 2.0 + 0.5; };
    return QPointF(middle(columns), middle(rows));
}

void press(QWindow *window, QPointF at, Qt::MouseButton button, QEvent::Type type)
{
    const QPointF global = window->mapToGlobal(at);
    QMouseEvent event(type, at, at, global, button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}
} // namespace

class TestZoomExact : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pixelUnderPointerIsRecordedAndMarked();
};

void TestZoomExact::pixelUnderPointerIsRecordedAndMarked()
{
    QLocale::setDefault(QLocale::c());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("coordinates.png"));
    QVERIFY(coordinatePicture().save(path));
    TestApp t;
    t.presetLayouts();
    MeasurementDocument &document = t.startedDocument();
    t.desktop.expectFileDialog(path);
    commands::openPictureFile(t.venalis.commandContext());
    QVERIFY(t.finishPictureLoad());
    PictureWindow *wing = t.venalis.existingWingWindow();
    QVERIFY(wing);
    wing->resize(331, 277);
    QCoreApplication::processEvents();
    auto *box = wing->findChild<PictureBox *>(QStringLiteral("Picture2"));
    QVERIFY(box);
    QWindow *window = wing->windowHandle();
    QVERIFY(window);
    const qreal ratio = box->devicePixelRatioF();
    qInfo("screen scale %g", ratio);
    PictureViewport &view = t.venalis.viewport();
    // The box's place in the window's device pixels.
    const QPointF offset = QPointF(box->mapTo(wing, QPoint(0, 0))) * ratio;

    QStringList faults;
    int presses = 0, marks = 0;
    for (int step = -10; step <= 10; ++step) {
        // Every zoom step, 3% to 3200%.
        const double zoom = std::pow(2.0, step / 2.0);
        view.setZoom(zoom);
        // Scrolled by an odd amount, where the zoomed picture is larger than the view.
        view.setScroll(QPoint(view.horizontal().max / 3, view.vertical().max * 2 / 5));
        QCoreApplication::processEvents();
        const QImage plain = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QSize shown = view.contentPixels() - QSize(view.scroll().x(), view.scroll().y());
        const QRect inside = QRect(QPoint(0, 0), shown).intersected(plain.rect()).adjusted(0, 0, -1, -1);
        if (inside.width() < 2 || inside.height() < 2)
            continue;
        for (int i = 0; i < 9; ++i) {
            // Points in the box (the window's pixels), off any grid, spread over what shows.
            const QPointF at((inside.left() + (inside.width() - 1) * (0.07 + 0.11 * i)) / ratio + 0.137 * i,
                (inside.top() + (inside.height() - 1) * (0.93 - 0.1 * i)) / ratio
                    + 0.291 * ((i * 5) % 7) / 7);
            // The screen pixel the pointer is on, as the window system would deliver it.
            const QPoint screen(int(std::floor(at.x() * ratio)), int(std::floor(at.y() * ratio)));
            if (!inside.contains(screen))
                continue;
            const QPointF delivered = (QPointF(screen) + offset) / ratio;
            const QRgb drawn = plain.pixel(screen);
            ++presses;
            press(window, delivered, Qt::LeftButton, QEvent::MouseButtonPress);
            press(window, delivered, Qt::LeftButton, QEvent::MouseButtonRelease);
            bool okX = false, okY = false;
            const int x = document.text(1, 1).toInt(&okX);
            const int y = document.text(1, 2).toInt(&okY);
            const QString where = QStringLiteral("%1% at screen pixel (%2, %3)")
                                      .arg(zoom * 100, 0, 'f', 1)
                                      .arg(screen.x())
                                      .arg(screen.y());
            if (!okX || !okY) {
                faults << where + QStringLiteral(": nothing recorded");
                continue;
            }
            if (zoom >= 1) {
                if (x != qRed(drawn) || y != qGreen(drawn))
                    faults << where
                            + QStringLiteral(": drawn (%1, %2), recorded (%3, %4)")
                                  .arg(qRed(drawn))
                                  .arg(qGreen(drawn))
                                  .arg(x)
                                  .arg(y);
            } else {
                // Reduced, a screen pixel blends the picture pixels it covers; the one
                // recorded lies among them.
                const double reach = 0.5 / zoom + 1;
                if (std::abs(x + 0.5 - qRed(drawn)) > reach || std::abs(y + 0.5 - qGreen(drawn)) > reach)
                    faults << where
                            + QStringLiteral(": drawn about (%1, %2), recorded (%3, %4)")
                                  .arg(qRed(drawn))
                                  .arg(qGreen(drawn))
                                  .arg(x)
                                  .arg(y);
            }
            // The mark lies on the screen pixels that show the recorded pixel.
            const QImage marked = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const int reach = int(std::ceil(zoom / 2 + 10 * ratio));
            // A mark cut off by the edge of the view or of the picture cannot be found by its
            // arms.
            const QRect markArea(screen - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1));
            const auto centre = markCentre(marked, screen, reach);
            if (!inside.contains(markArea)) {
                // nothing to compare
            } else if (++marks, !centre) {
                faults << where + QStringLiteral(": no mark drawn");
            } else {
                const auto showsIt = [&](int px, int py) {
                    const QRect on = plain.rect();
                    return on.contains(px, py) && qRed(plain.pixel(px, py)) == x
                        && qGreen(plain.pixel(px, py)) == y;
                };
                const int cx = int(std::floor(centre->x())), cy = int(std::floor(centre->y()));
                bool near = false;
                // Within a screen pixel of the recorded pixel's square (a reduced picture: of
                // the pointer).
                for (int dy = -1; dy <= 1 && !near; ++dy) {
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = zoom >= 1
                            ? showsIt(cx + dx, cy + dy)
                            : std::abs(cx + dx - screen.x()) + std::abs(cy + dy - screen.y()) == 0;
                }
                if (!near)
                    faults << where
                            + QStringLiteral(": mark drawn at (%1, %2)").arg(centre->x()).arg(centre->y());
            }
            document.undoStack()->undo();
        }
    }
    qInfo("%d presses, %d marks compared", presses, marks);
    QVERIFY(presses > 100 && marks > 80);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(t.desktop.problems().isEmpty(), qPrintable(t.desktop.problems()));
}

QTEST_MAIN(TestZoomExact)
#include "tst_zoomexact.moc"
