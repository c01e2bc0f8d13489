// What the program remembers of a wing picture: where it is, how large it is and the
// resolution its file states, so that exports can name it and scale its coordinates.
#pragma once

#include <QSize>
#include <QString>
#include <optional>

class QByteArray;
class QIODevice;
class QImage;

namespace exchange {

struct PictureRecord
{
    // Absolute path while the program holds it; relative to the data file's folder on disk.
    QString path;
    QSize size;
    // Pixels per millimetre across and down as the file states them; 0 when it states none.
    double pixelsPerMillimetreX = 0;
    double pixelsPerMillimetreY = 0;
    // The row's junctions were recorded on more than one picture; path is the latest one's.
    bool mixed = false;

    bool hasResolution() const { return pixelsPerMillimetreX > 0 && pixelsPerMillimetreY > 0; }
    // One scale for both directions; none when unknown or when the pixels are not square,
    // since a single factor would then distort the wing.
    std::optional<double> pixelsPerMillimetre() const;
    QString fileName() const;

    bool operator==(const PictureRecord &) const = default;
};

struct Resolution
{
    double pixelsPerMillimetreX = 0;
    double pixelsPerMillimetreY = 0;
    bool operator==(const Resolution &) const = default;
};

// The resolution a picture file states in its header: JPEG (JFIF density), BMP (pixels per
// metre), PNG (pHYs in metres) and TIFF (X/YResolution). Nothing when the file states none
// or only an aspect ratio. Qt's decoders cannot tell us this: a JPEG without a density and a
// JPEG that states 96 dpi come out of QImage with the same dots per metre.
std::optional<Resolution> statedResolution(QIODevice &device);
std::optional<Resolution> statedResolution(const QString &path);

// The record of a picture file, read from its header without decoding the pixels; nothing
// when the file is missing or not a picture the decoders know.
std::optional<PictureRecord> readPictureRecord(const QString &path);

// The record of a picture already decoded from path: its size from the image, its resolution
// from the file's header (the image's dots per metre may be a default).
PictureRecord pictureRecord(const QString &path, const QImage &image);

// Whether two paths name the same picture file (told apart by their absolute, cleaned forms).
bool samePicture(const QString &a, const QString &b);

// The record of a row after one of its junctions was recorded on picture. A row that held
// values from another picture keeps the latest picture and is marked mixed from then on.
PictureRecord rowPictureAfterJunction(
    const std::optional<PictureRecord> &before, bool rowHadValues, const PictureRecord &picture);

} // namespace exchange
