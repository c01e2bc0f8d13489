// Fuzzes reading a picture companion: any bytes must be refused as a whole with a note or
// become pictures of lines a data file can have, and what was read must write and read back
// the same. Every "$SUM" in the input becomes the data file's checksum, so that mutated bodies
// get past the check that the companion belongs to its data file.
#include "core/exchange/companionfile.h"
#include "core/wing/wingtable.h"
#include "fuzzsupport.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <cmath>

namespace {
using fuzz::check;

const QByteArray dataFile = "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\r\n"
                            "2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15";
const QString dataFolder = QStringLiteral("/fuzz/wings");

void checkPictures(const exchange::RowPictures &pictures)
{
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        check(it.key() >= 1 && it.key() <= wing::Rows, "a picture belongs to a line the table can hold");
        const exchange::PictureRecord &picture = it.value();
        check(QDir::isAbsolutePath(picture.path) && picture.path.startsWith(QLatin1Char('/')),
            "a picture's path is an absolute file path");
        check(picture.size.width() > 0 && picture.size.height() > 0, "a picture has a size");
        const double x = picture.pixelsPerMillimetreX;
        const double y = picture.pixelsPerMillimetreY;
        check((x == 0 && y == 0) || (x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y)),
            "a resolution is stated whole or not at all");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(fuzz::quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray companion(reinterpret_cast<const char *>(data), qsizetype(size));
    companion.replace("$SUM", QCryptographicHash::hash(dataFile, QCryptographicHash::Sha256).toHex());
    const exchange::CompanionRead read = exchange::parseCompanion(companion, dataFile, dataFolder);
    if (read.status != exchange::CompanionStatus::Read) {
        check(read.status != exchange::CompanionStatus::Missing, "bytes are never a missing companion");
        check(read.pictures.isEmpty(), "a companion that is not read gives no picture");
        check(!read.note.isEmpty(), "a companion that is not read is said");
        return 0;
    }
    check(read.note.isEmpty(), "a companion that is read needs no note");
    checkPictures(read.pictures);

    // Saving the same table again must write a companion that reads back as the same pictures.
    const QByteArray again = exchange::companionBytes(dataFile, read.pictures, dataFolder);
    const exchange::CompanionRead reread = exchange::parseCompanion(again, dataFile, dataFolder);
    check(reread.status == exchange::CompanionStatus::Read, "a written companion reads");
    check(reread.pictures == read.pictures, "a written companion reads back as the same pictures");
    check(exchange::companionBytes(dataFile, reread.pictures, dataFolder) == again,
        "a companion written twice is the same bytes");
    return 0;
}
