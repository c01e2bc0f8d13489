/*
 * Encodes and decodes the journal's records. encodeRecord builds a payload with PayloadWriter: the
 * kind byte, the time, then either the header's fields or a sequence number followed by the fields
 * that writeState, writeChange or ChangeWriter lay out. It then prefixes a frame of mark, length
 * and a CRC-32 over the length and payload. decodeRecord reverses this: readFrame checks the mark
 * and length before checksumHolds computes any CRC, and PayloadReader reads the fields while
 * remembering the first overrun. Every decoded value passes checkChange or checkState before the
 * record counts as whole. Format 1 layouts are still read through the one-resolution readers, and
 * findWholeRecord scans for marks to resume after damage.
 */
#include "core/journal/journalrecord.h"

#include <QtEndian>
#include <cstring>

namespace journal {

namespace {
// Appends fields in little-endian order. A text is a u32 byte count followed by its UTF-8 bytes,
// so an empty text takes four bytes.
class PayloadWriter
{
public:
    QByteArray bytes;

    void u8(quint8 v) { bytes.append(char(v)); }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void i64(qint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        bytes.append(b, 8);
    }
    // Writes the double's bit pattern, so NaN and infinities reach the reader unchanged and are
    // judged by the checks.
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        i64(qint64(bits));
    }
    void text(const QString &v)
    {
        const QByteArray utf8 = v.toUtf8();
        u32(quint32(utf8.size()));
        bytes.append(utf8);
    }
    void time(const QDateTime &v)
    {
        // The smallest qint64 stands for an invalid time, and PayloadReader::time maps it back to
        // an invalid QDateTime.
        i64(v.isValid() ? v.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
    }
    void cells(const Cells &cells)
    {
        for (const auto &row : cells) {
            for (const QString &cell : row)
                text(cell);
        }
    }
};

// Reads fields in sequence with a sticky failure: once a read overruns or a flag is out of range,
// ok() stays false and every later read yields 0 or empty. Callers can therefore read all fields
// and check once at the end.
class PayloadReader
{
public:
    explicit PayloadReader(QByteArrayView bytes)
        : m_bytes(bytes)
    { }

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

    quint8 u8() { return take(1) ? quint8(m_bytes[m_pos - 1]) : 0; }
    // Only 0 and 1 are valid. Any other byte fails the reader and still returns false.
    bool flag()
    {
        const quint8 v = u8();
        if (v > 1)
            m_ok = false;
        return v == 1;
    }
    quint32 u32() { return take(4) ? qFromLittleEndian<quint32>(m_bytes.data() + m_pos - 4) : 0; }
    qint32 i32() { return qint32(u32()); }
    qint64 i64() { return take(8) ? qFromLittleEndian<qint64>(m_bytes.data() + m_pos - 8) : 0; }
    double f64()
    {
        const auto bits = quint64(i64());
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString text()
    {
        const quint32 size = u32();
        // The stored length is checked against the bytes left before anything is taken, so a huge
        // length from damaged bytes fails instead of reading past the payload.
        if (!m_ok || size > quint32(m_bytes.size() - m_pos)) {
            m_ok = false;
            return {};
        }
        take(size);
        // Invalid UTF-8 is not refused here. QString::fromUtf8 substitutes replacement characters,
        // and the text checks judge the result.
        return QString::fromUtf8(m_bytes.sliced(m_pos - size, size));
    }
    QDateTime time()
    {
        const qint64 v = i64();
        if (v == std::numeric_limits<qint64>::min())
            return {};
        return QDateTime::fromMSecsSinceEpoch(v, Qt::UTC);
    }
    Cells cells()
    {
        Cells cells;
        for (auto &row : cells) {
            for (QString &cell : row)
                cell = text();
        }
        return cells;
    }

private:
    // Refuses n beyond the bytes left, and refuses anything once the reader has failed; the
    // position moves only on success.
    bool take(qsizetype n)
    {
        if (!m_ok || n > m_bytes.size() - m_pos) {
            m_ok = false;
            return false;
        }
        m_pos += n;
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Writes each change's fields in the order readChange reads them; the kind byte comes from the
// caller. A row picture is a presence byte, followed by the picture only when one is present.
struct ChangeWriter
{
    PayloadWriter &w;

    void operator()(const SetCell &c)
    {
        w.i32(c.row);
        w.i32(c.col);
        w.text(c.text);
    }
    void operator()(const SetCursor &c)
    {
        w.i32(c.row);
        w.i32(c.col);
    }
    void operator()(const NewTable &) { }
    void operator()(const OpenedDataFile &c)
    {
        w.text(c.path);
        w.cells(c.cells);
    }
    void operator()(const Saved &c) { w.text(c.path); }
    void operator()(const OpenedPicture &c)
    {
        w.text(c.path);
        w.i32(c.width);
        w.i32(c.height);
    }
    void operator()(const RowPicture &c)
    {
        w.i32(c.row);
        w.u8(c.picture.has_value());
        if (c.picture)
            picture(*c.picture);
    }
    // Shared with writeState. readPicture reads the same order: path, width, height, both
    // resolutions, then the mixed mark.
    void picture(const exchange::PictureRecord &p)
    {
        w.text(p.path);
        w.i32(p.size.width());
        w.i32(p.size.height());
        w.f64(p.pixelsPerMillimetreX);
        w.f64(p.pixelsPerMillimetreY);
        w.u8(p.mixed);
    }
};

// Only format 2 kinds are produced: format 1 kinds are read but never written.
struct KindOf
{
    RecordKind operator()(const SetCell &) const { return RecordKind::SetCell; }
    RecordKind operator()(const SetCursor &) const { return RecordKind::SetCursor; }
    RecordKind operator()(const NewTable &) const { return RecordKind::NewTable; }
    RecordKind operator()(const OpenedDataFile &) const { return RecordKind::OpenedDataFile; }
    RecordKind operator()(const Saved &) const { return RecordKind::Saved; }
    RecordKind operator()(const OpenedPicture &) const { return RecordKind::OpenedPicture; }
    RecordKind operator()(const RowPicture &) const { return RecordKind::RowPicture; }
};

exchange::PictureRecord readPicture(PayloadReader &r)
{
    exchange::PictureRecord p;
    p.path = r.text();
    // Width is read into its own variable because two reads inside one QSize call would be
    // evaluated in an unspecified order.
    const int width = r.i32();
    p.size = QSize(width, r.i32());
    p.pixelsPerMillimetreX = r.f64();
    p.pixelsPerMillimetreY = r.f64();
    p.mixed = r.flag();
    return p;
}

// Format 1's row picture: one resolution in pixels per inch for both directions, and an empty
// path for a row without a picture.
RowPicture readRowPictureOneResolution(PayloadReader &r)
{
    RowPicture c;
    c.row = r.i32();
    const QString path = r.text();
    const int width = r.i32();
    const int height = r.i32();
    // Every field is read even when the path is empty, so the reader still ends where the record's
    // fields end.
    const bool hasResolution = r.flag();
    const double resolution = r.f64();
    const bool mixed = r.flag();
    // An empty path means the row has no picture; the fields after the path were still consumed.
    if (path.isEmpty())
        return c;
    exchange::PictureRecord picture {path, QSize(width, height)};
    if (hasResolution) {
        // Format 1 refused a resolution that is none; the picture check refuses NaN alike.
        const double scale = resolution > 0 ? resolution / 25.4 : qQNaN();
        picture.pixelsPerMillimetreX = scale;
        picture.pixelsPerMillimetreY = scale;
    }
    picture.mixed = mixed;
    c.picture = picture;
    return c;
}

RowPicture readRowPicture(PayloadReader &r)
{
    RowPicture c;
    c.row = r.i32();
    if (r.flag())
        c.picture = readPicture(r);
    return c;
}

// Returns nothing for kinds that are not single changes (header, snapshots, action) and for
// unknown bytes. A payload that is too short still yields a change with default fields, so callers
// must check ok().
std::optional<JournalChange> readChange(quint8 kind, PayloadReader &r)
{
    switch (RecordKind(kind)) {
    case RecordKind::SetCell: {
        SetCell c;
        c.row = r.i32();
        c.col = r.i32();
        c.text = r.text();
        return c;
    }
    case RecordKind::SetCursor: {
        SetCursor c;
        c.row = r.i32();
        c.col = r.i32();
        return c;
    }
    case RecordKind::NewTable:
        return NewTable {};
    case RecordKind::OpenedDataFile: {
        OpenedDataFile c;
        c.path = r.text();
        c.cells = r.cells();
        return c;
    }
    case RecordKind::Saved:
        return Saved {r.text()};
    case RecordKind::OpenedPicture: {
        OpenedPicture c;
        c.path = r.text();
        c.width = r.i32();
        c.height = r.i32();
        return c;
    }
    case RecordKind::RowPictureOneResolution:
        return readRowPictureOneResolution(r);
    case RecordKind::RowPicture:
        return readRowPicture(r);
    case RecordKind::Header:
    case RecordKind::SnapshotOneResolution:
    case RecordKind::Snapshot:
    case RecordKind::Action:
        break;
    }
    return std::nullopt;
}
static_assert(std::variant_size_v<JournalChange> == 7, "KindOf and readChange know seven kinds of change");

// Used inside actions, where each change needs its own kind byte. A lone change record takes its
// kind from encodeRecord's first byte instead.
void writeChange(PayloadWriter &w, const JournalChange &change)
{
    w.u8(quint8(std::visit(KindOf {}, change)));
    std::visit(ChangeWriter {w}, change);
}

// The order must match readState field for field. Each row picture is a presence byte, followed by
// a format 2 picture when present.
void writeState(PayloadWriter &w, const JournalState &s)
{
    w.cells(s.cells);
    w.cells(s.savedCells);
    w.i32(s.row);
    w.i32(s.col);
    w.text(s.datafilename);
    w.u8(s.datasaved);
    w.text(s.picturePath);
    w.i32(s.pictureSize.width());
    w.i32(s.pictureSize.height());
    for (const auto &picture : s.rowPictures) {
        w.u8(picture.has_value());
        if (picture)
            ChangeWriter {w}.picture(*picture);
    }
    w.time(s.lastChange);
}

JournalState readState(PayloadReader &r, RecordKind kind)
{
    JournalState s;
    s.cells = r.cells();
    s.savedCells = r.cells();
    s.row = r.i32();
    s.col = r.i32();
    s.datafilename = r.text();
    s.datasaved = r.flag();
    s.picturePath = r.text();
    const int width = r.i32();
    s.pictureSize = QSize(width, r.i32());
    // The loop stops at the first failure, so a damaged snapshot does not go on reading row
    // pictures from whatever bytes follow.
    for (int row = 1; row <= Rows && r.ok(); ++row) {
        if (!r.flag())
            continue;
        // Format 2 snapshots hold picture records; a format 1 snapshot holds one-resolution row
        // pictures, each filed under its row number.
        if (kind == RecordKind::Snapshot) {
            s.rowPictures[row - 1] = readPicture(r);
            continue;
        }
        const RowPicture old = readRowPictureOneResolution(r);
        // Format 1 filed each picture under its row number as well: another is damage.
        if (old.row != row || !old.picture)
            r.fail();
        else
            s.rowPictures[row - 1] = old.picture;
    }
    s.lastChange = r.time();
    return s;
}

// Judges a state as if each part were a change: every cell of both tables as a SetCell, the cursor
// as a SetCursor, the file name as a path, the picture as an OpenedPicture and each row picture as
// a picture record. The first reason found is returned.
std::optional<QString> checkState(const JournalState &s)
{
    for (const Cells *cells : {&s.cells, &s.savedCells}) {
        for (int row = 1; row <= Rows; ++row) {
            for (int col = 1; col <= Columns; ++col) {
                if (auto reason = checkChange(SetCell {row, col, (*cells)[row - 1][col - 1]}))
                    return reason;
            }
        }
    }
    if (auto reason = checkChange(SetCursor {s.row, s.col}))
        return reason;
    if (auto reason = checkPath(s.datafilename))
        return reason;
    // No picture yet is an invalid size (-1 x -1).
    const QSize size = s.pictureSize.isValid() ? s.pictureSize : QSize(0, 0);
    if (auto reason = checkChange(OpenedPicture {s.picturePath, size.width(), size.height()}))
        return reason;
    for (const auto &picture : s.rowPictures) {
        if (!picture)
            continue;
        if (auto reason = checkPicture(*picture))
            return reason;
    }
    return std::nullopt;
}

Decoded bad(const QString &reason)
{
    Decoded d;
    d.outcome = Decoded::Bad;
    d.reason = reason;
    return d;
}
} // namespace

quint32 crc32(QByteArrayView bytes, quint32 crc)
{
    // The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320).
    static const auto table = [] {
        std::array<quint32, 256> t {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverting before and after is what lets a CRC continue: passing an earlier result as crc
    // carries on over more bytes, as the frame does over the length and then the payload.
    crc ^= 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Always the kind a record is written as today, never a format 1 kind.
RecordKind kindOf(const Record &record)
{
    if (std::holds_alternative<Header>(record))
        return RecordKind::Header;
    if (std::holds_alternative<Snapshot>(record))
        return RecordKind::Snapshot;
    if (std::holds_alternative<Action>(record))
        return RecordKind::Action;
    return std::visit(KindOf {}, std::get<JournalChange>(record));
}

QByteArray encodeRecord(const Record &record, const QDateTime &time, quint32 sequence)
{
    PayloadWriter w;
    w.u8(quint8(kindOf(record)));
    w.time(time);
    if (const auto *header = std::get_if<Header>(&record)) {
        w.u32(header->formatVersion);
        w.i64(header->pid);
        w.text(header->host);
        w.time(header->started);
    } else {
        // A header has no number. Every other record carries one right after its time, where
        // decodeRecord reads it for format 2 and later.
        w.u32(sequence);
        if (const auto *snapshot = std::get_if<Snapshot>(&record)) {
            writeState(w, snapshot->state);
        } else if (const auto *action = std::get_if<Action>(&record)) {
            // The count comes first, so readAction can refuse a count larger than the bytes left.
            w.u32(quint32(action->changes.size()));
            for (const JournalChange &change : action->changes)
                writeChange(w, change);
        } else {
            // A lone change is written without a kind byte of its own; the payload's first byte
            // already names it.
            std::visit(ChangeWriter {w}, std::get<JournalChange>(record));
        }
    }

    // The CRC covers the four length bytes and then the payload, so a damaged length fails the
    // checksum as well.
    QByteArray frame(FrameSize, Qt::Uninitialized);
    std::memcpy(frame.data(), Mark, MarkSize);
    qToLittleEndian(quint32(w.bytes.size()), frame.data() + MarkSize);
    const quint32 crc = crc32(w.bytes, crc32(QByteArrayView(frame).sliced(MarkSize, 4)));
    qToLittleEndian(crc, frame.data() + MarkSize + 4);
    return frame + w.bytes;
}

namespace {
// Where the frame says the record ends, checked before any checksum is computed.
struct Frame
{
    Decoded::Outcome outcome = Decoded::Bad;
    quint32 length = 0;
    QString reason;
};

Frame readFrame(QByteArrayView bytes)
{
    Frame f;
    // Only as many mark bytes as are present are compared. A buffer that ends partway through a
    // matching mark is therefore incomplete, not bad.
    const qsizetype markBytes = std::min(bytes.size(), MarkSize);
    if (std::memcmp(bytes.data(), Mark, markBytes) != 0) {
        f.reason = QStringLiteral("no record mark");
        return f;
    }
    if (bytes.size() < FrameSize) {
        f.outcome = Decoded::Incomplete;
        return f;
    }
    f.length = qFromLittleEndian<quint32>(bytes.data() + MarkSize);
    // An oversized length is refused outright. Otherwise a damaged length would make the rest of
    // the file look like one unfinished record.
    if (f.length > quint32(MaxPayloadSize)) {
        f.reason = QStringLiteral("record length %1 out of range").arg(f.length);
        return f;
    }
    f.outcome = bytes.size() - FrameSize < qsizetype(f.length) ? Decoded::Incomplete : Decoded::Whole;
    return f;
}

// Expects a frame that readFrame found whole, so that the payload slice lies within the bytes.
bool checksumHolds(QByteArrayView bytes, quint32 length)
{
    const auto stored = qFromLittleEndian<quint32>(bytes.data() + MarkSize + 4);
    return crc32(bytes.sliced(FrameSize, length), crc32(bytes.sliced(MarkSize, 4))) == stored;
}

std::optional<Action> readAction(PayloadReader &r)
{
    const quint32 count = r.u32();
    // Every change takes at least its kind byte.
    if (!r.ok() || count > quint32(r.remaining()))
        return std::nullopt;
    Action action;
    action.changes.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        auto change = readChange(r.u8(), r);
        // The first unknown kind or overrun refuses the whole action, so none of its changes is
        // applied.
        if (!change || !r.ok())
            return std::nullopt;
        action.changes.append(std::move(*change));
    }
    return action;
}
} // namespace

Decoded decodeRecord(QByteArrayView bytes, quint32 formatVersion)
{
    const Frame frame = readFrame(bytes);
    if (frame.outcome != Decoded::Whole) {
        Decoded d;
        d.outcome = frame.outcome;
        d.reason = frame.reason;
        return d;
    }
    // The checksum is verified before any field is parsed, so fields are read only from bytes that
    // were written together.
    if (!checksumHolds(bytes, frame.length))
        return bad(QStringLiteral("checksum does not match"));

    PayloadReader r(bytes.sliced(FrameSize, frame.length));
    const quint8 kind = r.u8();
    Decoded d;
    d.time = r.time();
    std::optional<QString> reason;
    // A header has the same layout in every format and is read whatever formatVersion says.
    if (RecordKind(kind) == RecordKind::Header) {
        Header header;
        header.formatVersion = r.u32();
        header.pid = r.i64();
        header.host = r.text();
        header.started = r.time();
        if (header.formatVersion < OldestFormatVersion || header.formatVersion > FormatVersion)
            reason = QStringLiteral("format version %1").arg(header.formatVersion);
        d.record = header;
    } else {
        if (formatVersion >= 2)
            d.sequence = r.u32();
        if (RecordKind(kind) == RecordKind::Snapshot
            || RecordKind(kind) == RecordKind::SnapshotOneResolution) {
            Snapshot snapshot {readState(r, RecordKind(kind))};
            // Values are checked only after a complete read; an overrun is reported by the fill
            // check below.
            if (r.ok())
                reason = checkState(snapshot.state);
            d.record = snapshot;
        } else if (RecordKind(kind) == RecordKind::Action) {
            const auto action = readAction(r);
            if (!action)
                return bad(QStringLiteral("action fields do not fill the record"));
            for (const JournalChange &change : action->changes) {
                if ((reason = checkChange(change)))
                    break;
            }
            d.record = *action;
        } else if (auto change = readChange(kind, r)) {
            if (r.ok())
                reason = checkChange(*change);
            d.record = *change;
        } else {
            return bad(QStringLiteral("unknown record kind %1").arg(kind));
        }
    }
    // Fields must end exactly at the payload's end: trailing bytes are refused as firmly as
    // missing ones.
    if (!r.ok() || !r.atEnd())
        return bad(QStringLiteral("record fields do not fill the record"));
    if (reason)
        return bad(*reason);
    d.outcome = Decoded::Whole;
    d.size = FrameSize + frame.length;
    return d;
}

qsizetype findWholeRecord(QByteArrayView bytes, qsizetype from, quint32 formatVersion, qsizetype &budget)
{
    const QByteArrayView mark(Mark, MarkSize);
    // Every occurrence of the mark is a candidate, including one that falls inside a record's
    // text.
    for (qsizetype at = bytes.indexOf(mark, from); at >= 0; at = bytes.indexOf(mark, at + 1)) {
        const QByteArrayView rest = bytes.sliced(at);
        const Frame frame = readFrame(rest);
        // Frames that are incomplete or out of range cost no budget and are passed over.
        if (frame.outcome != Decoded::Whole)
            continue;
        // A candidate longer than the budget left ends this search and empties the budget for the
        // rest of the replay.
        if (qsizetype(frame.length) > budget) {
            budget = 0;
            return -1;
        }
        // The length is charged before decoding, whether or not the candidate turns out to be
        // whole.
        budget -= frame.length;
        if (decodeRecord(rest, formatVersion).outcome == Decoded::Whole)
            return at;
    }
    return -1;
}

} // namespace journal
