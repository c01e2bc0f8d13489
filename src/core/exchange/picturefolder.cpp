/*
 * Lists a folder's picture files by extension and sorts their names in a natural order, in which
 * runs of digits compare by value and letters by their case-folded character. It also steps from
 * one picture to a readable neighbour. picturesInFolder sorts with naturalLess, and
 * neighbourPicture binary-searches that sorted list with the same comparison, so both must keep
 * one order or the search finds the wrong place.
 */
#include "core/exchange/picturefolder.h"

#include "core/files/userpath.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace exchange {

bool isPictureFileName(const QString &fileName)
{
    static const QStringList extensions
        = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"), QStringLiteral("png"),
            QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("webp")};
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0, as in ".png", leaves no stem, and -1 means there is no dot; both are
    // rejected. Only the text after the last dot counts, so "wing.tar.png" is a picture.
    if (dot <= 0)
        return false;
    const QString extension = fileName.mid(dot + 1);
    return std::any_of(extensions.cbegin(), extensions.cend(),
        [&](const QString &known) { return extension.compare(known, Qt::CaseInsensitive) == 0; });
}

namespace {
// Walks both names together and returns negative, zero or positive. Names equal here may still
// differ in leading zeros or letter case, and naturalLess settles those.
int compareNatural(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            // Values of any length: drop leading zeros, then the longer number is larger.
            qsizetype startA = i;
            qsizetype startB = j;
            // The +1 keeps at least one digit, so "000" compares as "0". Example: "wing007"
            // against "wing10": 007 trims to "7", one digit against two, so it comes first.
            while (startA + 1 < endA && a.at(startA).digitValue() == 0)
                ++startA;
            while (startB + 1 < endB && b.at(startB).digitValue() == 0)
                ++startB;
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB ? -1 : 1;
            for (qsizetype k = 0; k < endA - startA; ++k) {
                const int da = a.at(startA + k).digitValue();
                const int db = b.at(startB + k).digitValue();
                if (da != db)
                    return da < db ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        // Folding compares UTF-16 code units, so "B" and "b" tie and "a" comes before "B".
        const char32_t ca = a.at(i).toCaseFolded().unicode();
        const char32_t cb = b.at(j).toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // A name that is a prefix of the other comes first: "wing" before "wing2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
} // namespace

bool naturalLess(const QString &a, const QString &b)
{
    if (const int order = compareNatural(a, b))
        return order < 0;
    // "wing01" and "wing1", "Wing" and "wing": a fixed order by the exact characters.
    return a < b;
}

QStringList picturesInFolder(const QString &folder)
{
    const QDir dir(folder);
    const QString absoluteFolder = dir.absolutePath();
    // Without QDir::System, links that lead nowhere are not listed.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
    QStringList names;
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() && isPictureFileName(entry.fileName()))
            names << entry.fileName();
    }
    // Sorting the bare names before building paths keeps the folder out of the comparison.
    std::sort(names.begin(), names.end(), naturalLess);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : std::as_const(names))
        paths << files::absoluteUserPath(name, absoluteFolder);
    return paths;
}

namespace {
bool isReadablePicture(const QString &path)
{
    // The format is decided from the content, so a misnamed file still counts if a decoder knows
    // it, and only its header is read.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.size().isValid();
}
} // namespace

NeighbourPicture neighbourPicture(const QString &currentPath, int step)
{
    NeighbourPicture result;
    if (step == 0)
        return result;
    const QFileInfo current(files::absoluteUserPath(currentPath));
    const QStringList pictures = picturesInFolder(current.absolutePath());
    const QString name = current.fileName();
    const auto byName = [](const QString &path, const QString &fileName) {
        return naturalLess(QFileInfo(path).fileName(), fileName);
    };
    // The first picture that does not come before the current one.
    const qsizetype lower
        = std::lower_bound(pictures.cbegin(), pictures.cend(), name, byName) - pictures.cbegin();
    const bool present = lower < pictures.size() && QFileInfo(pictures.at(lower)).fileName() == name;
    // Example: the folder holds a1 and a3, and a2 was deleted. lower is 1 and a2 is not present,
    // so forward starts at a3 and backward at a1. Only the sign of step matters; each move is one
    // picture.
    qsizetype at = step > 0 ? (present ? lower + 1 : lower) : lower - 1;
    while (at >= 0 && at < pictures.size()) {
        const QString &candidate = pictures.at(at);
        if (isReadablePicture(candidate)) {
            result.path = candidate;
            return result;
        }
        // An unreadable file is reported and passed over, so the walk continues to the next one.
        result.skipped << candidate;
        at += step > 0 ? 1 : -1;
    }
    return result;
}

} // namespace exchange
