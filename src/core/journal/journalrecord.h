// The journal's bytes: one self-checking record per change. Each record is a four-byte mark,
// the payload's length and a CRC-32 over length and payload (both little-endian u32), then the
// payload: a kind byte, the time of the change, and the change's fields.
#pragma once

#include "core/journal/journalstate.h"

#include <QByteArray>
#include <QByteArrayView>

namespace journal {

constexpr quint32 FormatVersion = 1;
constexpr char Mark[] = {'V', 'n', 'J', 'r'};
constexpr qsizetype MarkSize = sizeof(Mark);
constexpr qsizetype FrameSize = MarkSize + 8;
// No record of a table of 50 wings comes near this; a length beyond it is damage.
constexpr qsizetype MaxPayloadSize = 64 * 1024 * 1024;

// The first record of every journal: which program wrote it and since when.
struct Header
{
    quint32 formatVersion = FormatVersion;
    qint64 pid = 0;
    QString host;
    QDateTime started;
    bool operator==(const Header &) const = default;
};

// A whole state, written after the header when the journal starts again from a save or from
// recovered work.
struct Snapshot
{
    JournalState state;
    bool operator==(const Snapshot &) const = default;
};

using Record = std::variant<Header, Snapshot, JournalChange>;

// The CRC-32 of zlib and PNG; pass the CRC of the bytes before to continue over more.
quint32 crc32(QByteArrayView bytes, quint32 crc = 0);

QByteArray encodeRecord(const Record &record, const QDateTime &time);

struct Decoded
{
    enum Outcome {
        Whole,
        // The bytes end inside the record: a write the program did not finish.
        Incomplete,
        // The record is there but wrong: no mark, a bad checksum or a value out of range.
        Bad,
    };
    Outcome outcome = Bad;
    // Bytes the record takes, frame included; set when Whole.
    qsizetype size = 0;
    Record record;
    QDateTime time;
    QString reason;
};

// The record at the start of bytes.
Decoded decodeRecord(QByteArrayView bytes);

} // namespace journal
