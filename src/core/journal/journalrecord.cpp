#include "core/journal/journalrecord.h"

#include <QtEndian>
#include <cstring>

namespace journal {

namespace {
enum Kind : quint8 {
    KindHeader = 1,
    KindSnapshot = 2,
    // A change's kind is this plus its index in JournalChange.
    KindChange = 10,
};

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

class PayloadReader
{
public:
    explicit PayloadReader(QByteArrayView bytes)
        : m_bytes(bytes)
    { }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

    quint8 u8() { return take(1) ? quint8(m_bytes[m_pos - 1]) : 0; }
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
        if (!m_ok || size > quint32(m_bytes.size() - m_pos)) {
            m_ok = false;
            return {};
        }
        take(size);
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
        w.text(c.path);
        w.i32(c.width);
        w.i32(c.height);
        w.u8(c.resolution.has_value());
        w.f64(c.resolution.value_or(0));
        w.u8(c.mixed);
    }
};

RowPicture readRowPicture(PayloadReader &r)
{
    RowPicture c;
    c.row = r.i32();
    c.path = r.text();
    c.width = r.i32();
    c.height = r.i32();
    const bool hasResolution = r.flag();
    const double resolution = r.f64();
    if (hasResolution)
        c.resolution = resolution;
    c.mixed = r.flag();
    return c;
}

std::optional<JournalChange> readChange(quint8 kind, PayloadReader &r)
{
    switch (kind - KindChange) {
    case 0: {
        SetCell c;
        c.row = r.i32();
        c.col = r.i32();
        c.text = r.text();
        return c;
    }
    case 1: {
        SetCursor c;
        c.row = r.i32();
        c.col = r.i32();
        return c;
    }
    case 2:
        return NewTable {};
    case 3: {
        OpenedDataFile c;
        c.path = r.text();
        c.cells = r.cells();
        return c;
    }
    case 4:
        return Saved {r.text()};
    case 5: {
        OpenedPicture c;
        c.path = r.text();
        c.width = r.i32();
        c.height = r.i32();
        return c;
    }
    case 6:
        return readRowPicture(r);
    }
    return std::nullopt;
}
static_assert(std::variant_size_v<JournalChange> == 7, "readChange knows seven kinds of change");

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
            ChangeWriter {w}(*picture);
    }
    w.time(s.lastChange);
}

JournalState readState(PayloadReader &r)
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
    for (auto &picture : s.rowPictures) {
        if (r.flag())
            picture = readRowPicture(r);
    }
    s.lastChange = r.time();
    return s;
}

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
    for (int row = 1; row <= Rows; ++row) {
        const auto &picture = s.rowPictures[row - 1];
        if (!picture)
            continue;
        if (picture->row != row || picture->path.isEmpty())
            return QStringLiteral("row %1's picture is filed under row %2").arg(row).arg(picture->row);
        if (auto reason = checkChange(*picture))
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
    crc ^= 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray encodeRecord(const Record &record, const QDateTime &time)
{
    PayloadWriter w;
    if (const auto *header = std::get_if<Header>(&record)) {
        w.u8(KindHeader);
        w.time(time);
        w.u32(header->formatVersion);
        w.i64(header->pid);
        w.text(header->host);
        w.time(header->started);
    } else if (const auto *snapshot = std::get_if<Snapshot>(&record)) {
        w.u8(KindSnapshot);
        w.time(time);
        writeState(w, snapshot->state);
    } else {
        const auto &change = std::get<JournalChange>(record);
        w.u8(quint8(KindChange + change.index()));
        w.time(time);
        std::visit(ChangeWriter {w}, change);
    }

    QByteArray frame(FrameSize, Qt::Uninitialized);
    std::memcpy(frame.data(), Mark, MarkSize);
    qToLittleEndian(quint32(w.bytes.size()), frame.data() + MarkSize);
    const quint32 crc = crc32(w.bytes, crc32(QByteArrayView(frame).sliced(MarkSize, 4)));
    qToLittleEndian(crc, frame.data() + MarkSize + 4);
    return frame + w.bytes;
}

Decoded decodeRecord(QByteArrayView bytes)
{
    const qsizetype markBytes = std::min(bytes.size(), MarkSize);
    if (std::memcmp(bytes.data(), Mark, markBytes) != 0)
        return bad(QStringLiteral("no record mark"));
    if (bytes.size() < FrameSize) {
        Decoded d;
        d.outcome = Decoded::Incomplete;
        return d;
    }
    const auto length = qFromLittleEndian<quint32>(bytes.data() + MarkSize);
    if (length > quint32(MaxPayloadSize))
        return bad(QStringLiteral("record length %1 out of range").arg(length));
    if (bytes.size() - FrameSize < qsizetype(length)) {
        Decoded d;
        d.outcome = Decoded::Incomplete;
        return d;
    }
    const QByteArrayView payload = bytes.sliced(FrameSize, length);
    const auto stored = qFromLittleEndian<quint32>(bytes.data() + MarkSize + 4);
    if (crc32(payload, crc32(bytes.sliced(MarkSize, 4))) != stored)
        return bad(QStringLiteral("checksum does not match"));

    PayloadReader r(payload);
    const quint8 kind = r.u8();
    Decoded d;
    d.time = r.time();
    std::optional<QString> reason;
    if (kind == KindHeader) {
        Header header;
        header.formatVersion = r.u32();
        header.pid = r.i64();
        header.host = r.text();
        header.started = r.time();
        if (header.formatVersion != FormatVersion)
            reason = QStringLiteral("format version %1").arg(header.formatVersion);
        d.record = header;
    } else if (kind == KindSnapshot) {
        Snapshot snapshot {readState(r)};
        if (r.ok())
            reason = checkState(snapshot.state);
        d.record = snapshot;
    } else if (auto change = readChange(kind, r)) {
        if (r.ok())
            reason = checkChange(*change);
        d.record = *change;
    } else {
        return bad(QStringLiteral("unknown record kind %1").arg(kind));
    }
    if (!r.ok() || !r.atEnd())
        return bad(QStringLiteral("record fields do not fill the record"));
    if (reason)
        return bad(*reason);
    d.outcome = Decoded::Whole;
    d.size = FrameSize + length;
    return d;
}

} // namespace journal
