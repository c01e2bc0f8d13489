// Renders the program's SVG logo to the PNG sizes of the desktop's icon theme, at build time,
// so that no generated picture is kept in the sources.
//   venalis_rendericon LOGO.svg OUTPUT.png SIZE [OUTPUT.png SIZE]...
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char *argv[])
{
    // A build machine has no display; the offscreen platform gives fonts and painting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 4 || arguments.size() % 2 != 0) {
        std::fputs("usage: venalis_rendericon LOGO.svg OUTPUT.png SIZE [OUTPUT.png SIZE]...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "venalis_rendericon: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    for (qsizetype i = 2; i + 1 < arguments.size(); i += 2) {
        bool ok = false;
        const int size = arguments.at(i + 1).toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "venalis_rendericon: bad size %s\n", qPrintable(arguments.at(i + 1)));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        if (!image.save(arguments.at(i), "PNG")) {
            std::fprintf(stderr, "venalis_rendericon: cannot write %s\n", qPrintable(arguments.at(i)));
            return 1;
        }
    }
    return 0;
}
