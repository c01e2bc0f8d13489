/*
 * Builds test pictures whose pixels carry their own coordinates, and finds JPEG markers by byte
 * search.
 */
#include "testpictures.h"

QImage testPattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8));
    }
    return image;
}

qsizetype jpegMarker(const QByteArray &jpeg, char code, int n)
{
    qsizetype at = -1;
    for (int i = 0; i < n; ++i) {
        // Each search starts one byte after the previous hit; with n = 2 the second 0xff followed
        // by the code is returned.
        at = jpeg.indexOf(QByteArray("\xff") + code, at + 1);
        if (at < 0)
            qFatal("no marker %d of 0x%02x", n, uchar(code));
    }
    return at;
}
