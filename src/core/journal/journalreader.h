// Reading a journal back: the state its whole records rebuild, how much of it could be read,
// and, for a journal that cannot be read at all, the file moved aside rather than deleted.
#pragma once

#include "core/journal/journalrecord.h"

#include <optional>

namespace journal {

// Larger than any journal of a day's work; a larger file is read no further.
constexpr qint64 MaxJournalSize = 64 * 1024 * 1024;

struct ReadResult
{
    enum Status {
        // Every record was whole.
        Whole,
        // The last record was cut short, as a program that stops while writing leaves it;
        // everything before it was recovered.
        CutShort,
        // Some bytes are damaged: what could be trusted was recovered (the records before the
        // damage, a snapshot after it, and records after it whose numbers show that none is
        // missing), and note says what was lost. Such a journal is kept aside, never deleted.
        PartlyDamaged,
        // Not a journal, damaged from its first record on, or too large: nothing was
        // recovered, the file was moved aside and note says where.
        Unreadable,
    };
    Status status = Whole;
    JournalState state;
    std::optional<Header> header;
    // Changes replayed (header and snapshot not counted), and the records that held them.
    int changes = 0;
    int records = 0;
    // Records that were whole but could not be trusted, since something before them was lost.
    int skipped = 0;
    // For the user, when something was lost or set aside; empty otherwise.
    QString note;
    // Where an unreadable journal now is.
    QString movedTo;
};

// Replays the journal's bytes. A record is taken only when whole, sound and built on all that
// came before it; past damage, replay goes on from the next whole record. The search past
// damage checks at most a few times the journal's size, however the bytes are made. (Nothing
// is moved: the bytes have no file.)
ReadResult replay(QByteArrayView bytes);

// Reads and replays the journal file at path, moving an unreadable one aside.
ReadResult readJournal(const QString &path, qint64 sizeLimit = MaxJournalSize);

// Renames a journal to "<name>.damaged-<yyyyMMdd-HHmmss>" in its folder, where no later
// start takes it for a journal; the new path, or nothing when it could not be renamed.
std::optional<QString> moveAside(const QString &path);

} // namespace journal
