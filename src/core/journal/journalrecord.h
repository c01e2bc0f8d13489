// The journal's bytes: one self-checking record per user action. Each record is a four-byte
// mark, the payload's length and a CRC-32 over length and payload (both little-endian u32),
// then the payload: a kind byte, the time of the change, from format 2 on the record's number
// in the journal, and the fields of its kind.
#pragma once

#include "core/journal/journalstate.h"

#include <QByteArray>
#include <QByteArrayView>

namespace journal {

// Format 1 wrote a row's picture with one resolution and no record numbers; format 2 writes
// the picture record whole, numbers every record and joins an action's changes in one record.
// Both are read.
constexpr quint32 FormatVersion = 2;
constexpr quint32 OldestFormatVersion = 1;
constexpr char Mark[] = {'V', 'n', 'J', 'r'};
constexpr qsizetype MarkSize = sizeof(Mark);
constexpr qsizetype FrameSize = MarkSize + 8;
// No record of a table of 50 wings comes near this; a length beyond it is damage.
constexpr qsizetype MaxPayloadSize = 64 * 1024 * 1024;

// The first byte of a payload. These numbers are on users' disks: a kind keeps its number
// for ever, a changed layout gets a new number, and an old one stays readable.
enum class RecordKind : quint8 {
    Header = 1,
    // A whole state whose row pictures have one resolution (format 1).
    SnapshotOneResolution = 2,
    // A whole state with each row's picture record (format 2).
    Snapshot = 3,
    SetCell = 10,
    SetCursor = 11,
    NewTable = 12,
    OpenedDataFile = 13,
    Saved = 14,
    OpenedPicture = 15,
    // A row's picture with one resolution for both directions (format 1).
    RowPictureOneResolution = 16,
    // A row's picture record as the document holds it (format 2).
    RowPicture = 17,
    // Several changes of one user action (format 2).
    Action = 20,
};

// The first record of every journal: which program wrote it and since when. Its layout is
// the same in every format, so that the version can be read before anything else.
struct Header
{
    quint32 formatVersion = FormatVersion;
    qint64 pid = 0;
    QString host;
    QDateTime started;
    bool operator==(const Header &) const = default;
};

// A whole state, written after the header when the journal starts again from a save or from
// recovered work, and after a write that failed, so that what follows never builds on a hole.
struct Snapshot
{
    JournalState state;
    bool operator==(const Snapshot &) const = default;
};

using Record = std::variant<Header, Snapshot, JournalChange, Action>;

// The kind a record is written as today.
RecordKind kindOf(const Record &record);

// The CRC-32 of zlib and PNG; pass the CRC of the bytes before to continue over more.
quint32 crc32(QByteArrayView bytes, quint32 crc = 0);

// sequence: the record's number in its journal, counted from 1 after the header (which has
// none); records of one journal follow each other without a gap.
QByteArray encodeRecord(const Record &record, const QDateTime &time, quint32 sequence);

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
    quint32 sequence = 0;
    QString reason;
};

// The record at the start of bytes, in a journal of the given format. A header reads in any.
Decoded decodeRecord(QByteArrayView bytes, quint32 formatVersion = FormatVersion);

// The first whole record at or after from: its offset, or -1. budget (bytes whose checksum
// may still be computed) is spent as candidates are checked, so that a search across a crafted
// file cannot take longer than a few passes over it; once spent, nothing more is found.
qsizetype findWholeRecord(QByteArrayView bytes, qsizetype from, quint32 formatVersion, qsizetype &budget);

} // namespace journal
