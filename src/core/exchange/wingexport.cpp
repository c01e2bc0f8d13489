#include "core/exchange/wingexport.h"

#include "core/measure/measurementtable.h"
#include "core/wing/wingtable.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace exchange {

namespace {
// Fixed-point text with at most the given decimals and no trailing zeros: "587.7", "412".
QByteArray decimalText(double value, int decimals)
{
    QByteArray text = QByteArray::number(value, 'f', std::clamp(decimals, 0, 15));
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    if (text == "-0")
        text = "0";
    return text;
}

// Picture names may hold any character a file name can; a line end inside one would split
// a record, and a NUL or another control character ends or garbles a field in many readers,
// so those become underscores.
QString withoutControlCharacters(const QString &text)
{
    QString cleaned = text;
    for (QChar &c : cleaned) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return cleaned;
}

QByteArray tpsHeaderText(const QString &text)
{
    return withoutControlCharacters(text).toUtf8();
}

QByteArray tpsIdentifier(const Wing &wing)
{
    QString name = QFileInfo(wing.picture->path).completeBaseName();
    for (QChar &c : name) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return name.toUtf8() + "_row" + QByteArray::number(wing.row);
}

bool isPlainNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d+(?:\\.\\d+)?(?:[eE][-+]?\\d+)?$"));
    return number.match(text).hasMatch();
}

// A spreadsheet that opens the file takes a field beginning with = + - @ TAB or CR as a
// formula: a picture named "=HYPERLINK(...)" would become a live link. Such a field gets a
// leading apostrophe, which spreadsheets show as text, and is quoted: the common safe form
// against CSV formula injection. Programs that read the file as data still get the name, with
// one apostrophe in front: R's read.csv takes only the double quote as a quote character and
// keeps the apostrophe as part of the text, and MorphoJ takes the column as an identifier,
// text as it stands. No other name changes, and the coordinates are written as numbers, never
// through here. A field that is a plain number (-12.5) is no formula and stays as it is.
QByteArray csvField(const QString &text)
{
    const QString cleaned = withoutControlCharacters(text);
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    const bool formula
        = !cleaned.isEmpty() && formulaStarts.contains(cleaned.front()) && !isPlainNumber(cleaned);
    QByteArray bytes = (formula ? QStringLiteral("'") + cleaned : cleaned).toUtf8();
    if (formula || bytes.contains(',') || bytes.contains('"') || bytes.contains('\r')
        || bytes.contains('\n')) {
        bytes.replace("\"", "\"\"");
        return '"' + bytes + '"';
    }
    return bytes;
}

std::optional<QList<Coordinate>> coordinates(const Wing &wing, const QLocale &locale)
{
    QList<Coordinate> result;
    for (int i = 0; i < wing::Columns; ++i) {
        const auto coordinate = parseCoordinate(wing.values.at(i), locale);
        if (!coordinate)
            return std::nullopt;
        result << *coordinate;
    }
    return result;
}

QString rowList(const QList<int> &rows)
{
    QStringList texts;
    for (const int row : rows)
        texts << QString::number(row);
    return texts.join(QLatin1String(", "));
}
} // namespace

QList<Wing> wingsOfTable(const MeasurementTable &table, const RowPictures &byRow)
{
    QList<Wing> wings;
    for (int row = 1; row <= wing::Rows; ++row) {
        const QStringList values = table.rowValues(row);
        if (!wing::isComplete(values))
            continue;
        const auto picture = byRow.constFind(row);
        wings << Wing {row, values, picture != byRow.cend() ? std::optional(*picture) : std::nullopt};
    }
    return wings;
}

QList<Wing> wingsOfDataFile(const QList<QStringList> &rows, const RowPictures &byLine)
{
    QList<Wing> wings;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!wing::isComplete(rows.at(i)))
            continue;
        const int line = int(i) + 1;
        const auto picture = byLine.constFind(line);
        wings << Wing {line, rows.at(i).mid(0, wing::Columns),
            picture != byLine.cend() ? std::optional(*picture) : std::nullopt};
    }
    return wings;
}

std::optional<Coordinate> parseCoordinate(const QString &text, const QLocale &locale)
{
    // The table never holds group separators, so a single "." or "," is the decimal point
    // whichever locale wrote it; a data file may travel between a German and an English desk.
    QString plain = text;
    const QString separator = locale.decimalPoint();
    if (separator.size() == 1 && separator != QLatin1String("."))
        plain.replace(separator.at(0), QLatin1Char('.'));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression form(
        QStringLiteral("^[-+]?(\\d+)?(?:\\.(\\d*))?(?:[eE]([-+]?\\d{1,4}))?$"));
    const QRegularExpressionMatch match = form.match(plain);
    if (!match.hasMatch() || (match.capturedLength(1) == 0 && match.capturedLength(2) == 0))
        return std::nullopt;
    bool ok = false;
    const double value = plain.toLatin1().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const int exponent = match.capturedLength(3) ? match.captured(3).toInt() : 0;
    return Coordinate {value, std::max(0, int(match.capturedLength(2)) - exponent)};
}

WingExport tpsExport(const QList<Wing> &wings, const QLocale &locale)
{
    WingExport result;
    QList<std::pair<const Wing *, QList<Coordinate>>> exported;
    for (const Wing &wing : wings) {
        if (!wing.picture) {
            result.withoutPicture << wing.row;
            continue;
        }
        const auto values = coordinates(wing, locale);
        if (!values) {
            result.notNumbers << wing.row;
            continue;
        }
        exported.append({&wing, *values});
    }
    result.scaled = !exported.isEmpty()
        && std::all_of(exported.cbegin(), exported.cend(),
            [](const auto &entry) { return entry.first->picture->pixelsPerMillimetre().has_value(); });
    for (const auto &[exportedWing, values] : std::as_const(exported)) {
        const PictureRecord &picture = *exportedWing->picture;
        result.exportedRows << exportedWing->row;
        if (picture.mixed)
            result.mixed << exportedWing->row;
        QByteArray &out = result.bytes;
        out += "LM=" + QByteArray::number(wing::Junctions) + '\n';
        for (int junction = 1; junction <= wing::Junctions; ++junction) {
            const Coordinate &x = values.at(wing::xColumn(junction) - 1);
            const Coordinate &y = values.at(wing::yColumn(junction) - 1);
            out += decimalText(x.value, x.decimals) + ' '
                + decimalText(picture.size.height() - y.value, y.decimals) + '\n';
        }
        out += "IMAGE=" + tpsHeaderText(picture.fileName()) + '\n';
        out += "ID=" + tpsIdentifier(*exportedWing) + '\n';
        if (result.scaled)
            out += "SCALE=" + QByteArray::number(1.0 / *picture.pixelsPerMillimetre(), 'g', 10) + '\n';
    }
    return result;
}

WingExport csvExport(const QList<Wing> &wings, const QLocale &locale)
{
    WingExport result;
    QByteArray &out = result.bytes;
    out += "picture,row";
    for (int junction = 1; junction <= wing::Junctions; ++junction) {
        const char letter = wing::junctionLetter(junction).toLatin1();
        out += QByteArray(",") + letter + "x," + letter + 'y';
    }
    out += ",width,height,pixels_per_mm\r\n";
    for (const Wing &wing : wings) {
        const auto values = coordinates(wing, locale);
        if (!values) {
            result.notNumbers << wing.row;
            continue;
        }
        result.exportedRows << wing.row;
        if (!wing.picture)
            result.withoutPicture << wing.row;
        else if (wing.picture->mixed)
            result.mixed << wing.row;
        out += wing.picture ? csvField(wing.picture->fileName()) : QByteArray();
        out += ',' + QByteArray::number(wing.row);
        for (const Coordinate &value : *values)
            out += ',' + decimalText(value.value, value.decimals);
        if (wing.picture) {
            out += ',' + QByteArray::number(wing.picture->size.width()) + ','
                + QByteArray::number(wing.picture->size.height()) + ',';
            if (const auto scale = wing.picture->pixelsPerMillimetre())
                out += QByteArray::number(*scale, 'g', 10);
        } else {
            out += ",,,";
        }
        out += "\r\n";
    }
    return result;
}

QStringList exportNotes(const WingExport &result)
{
    QStringList notes;
    if (!result.notNumbers.isEmpty())
        notes << QStringLiteral("Left out because a value is not a number: row %1.")
                     .arg(rowList(result.notNumbers));
    if (!result.withoutPicture.isEmpty()) {
        const bool leftOut = !result.exportedRows.contains(result.withoutPicture.first());
        notes << (leftOut ? QStringLiteral("Left out because no picture is known: row %1.")
                          : QStringLiteral("No picture is known for row %1."))
                     .arg(rowList(result.withoutPicture));
    }
    if (!result.mixed.isEmpty())
        notes << QStringLiteral("Junctions of row %1 were recorded on two pictures; the later one is named.")
                     .arg(rowList(result.mixed));
    return notes;
}

} // namespace exchange
