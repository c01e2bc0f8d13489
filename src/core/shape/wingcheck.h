// The shape check of a table of wings: each complete wing's Procrustes distance to a reference
// shape, the wings a robust rule flags, and why each one is flagged (a swapped pair, a mirror
// image, one junction out of place, a size unlike the others'), or that it is incomplete.
// Advice only: it reads the wings and changes nothing.
#pragma once

#include "core/exchange/picturerecord.h"
#include "core/shape/shapemaths.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QLocale;

namespace shape {

enum class Status { Ok, Outlier, Swapped, Mirrored, Size, Incomplete };
// "ok", "outlier", "swapped", "mirrored", "size", "incomplete".
QString statusName(Status status);

// One wing to check: its number (a row of the table or a line of a data file), its cells in
// column order and the picture it was measured on, when known.
struct WingInput
{
    int wing = 0;
    QStringList values;
    std::optional<exchange::PictureRecord> picture;
};

struct Verdict
{
    int wing = 0;
    Status status = Status::Ok;
    // For a wing whose junctions are all numbers: its distance to the reference and its
    // centroid size, in millimetres where its picture states a resolution.
    std::optional<double> distance;
    std::optional<double> sizePixels;
    std::optional<double> sizeMillimetres;
    // The swapped pair, or the junction farthest from its place for an outlier.
    QList<int> junctions;
    // What is wrong, in words; empty for a wing that looks right.
    QString reason;

    bool flagged() const { return status != Status::Ok; }
};

struct Check
{
    // One per wing given that holds any value, in the order given.
    QList<Verdict> verdicts;
    // The normalised reference shape the distances are measured to.
    Points reference {};
    // Whether the reference is the guide drawing (too few complete wings for their own mean).
    bool referenceIsGuide = true;
    // A complete wing farther than this from the reference is flagged.
    double limit = 0;

    const Verdict *verdict(int wing) const;
};

// From this many complete wings on, their own robust mean is the reference.
inline constexpr qsizetype wingsForOwnReference = 10;

// The junctions of the guide's drawing.
Points guideShape();

Check checkWings(const QList<WingInput> &wings, const QLocale &locale);

// "C D": the junctions' letters separated by spaces.
QString junctionLetters(const QList<int> &junctions);

// The check as CSV (RFC 4180, CR LF line ends, decimal points): a header line, then one line
// per wing: wing,status,distance,centroid_size_px,centroid_size_mm,junctions.
QByteArray csvReport(const Check &check);

// A wing's junctions when every one is a number.
std::optional<Points> wingPoints(const QStringList &values, const QLocale &locale);

} // namespace shape
