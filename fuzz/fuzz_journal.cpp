// Fuzzes reading a recovery journal and replaying it: any bytes left in the recovery folder
// must give a state the table can hold, or be refused, and the state must survive being written
// as a snapshot and read back, as it is when the running program takes the work over.
#include "core/journal/journalreader.h"
#include "core/journal/recoveryquestion.h"
#include "fuzzsupport.h"

#include <QCoreApplication>

namespace {
using fuzz::check;

void checkState(const JournalState &state)
{
    check(state.row >= 1 && state.row <= journal::Rows, "cursor row in the table");
    check(state.col >= 1 && state.col <= journal::Columns, "cursor column in the table");
    for (const auto &row : state.cells) {
        for (const QString &text : row)
            check(!journal::checkCellText(text), "a recovered cell a data file can hold");
    }
    for (const auto &picture : state.rowPictures)
        check(!picture || !journal::checkPicture(*picture), "a recovered row picture is sound");
    const int wings = state.unsavedWings();
    check(wings >= 0 && wings <= journal::Rows, "unsaved wings counted in the table");
    check(!journal::recoveryQuestion(state).isEmpty(), "a question to ask");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(&fuzz::quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const journal::ReadResult result = journal::replay(bytes);
    check(result.changes >= 0 && result.skipped >= 0 && result.records >= 0, "counts");
    switch (result.status) {
    case journal::ReadResult::Whole:
    case journal::ReadResult::CutShort:
        check(result.note.isEmpty(), "nothing to say about a whole journal");
        check(result.skipped == 0, "nothing skipped in a whole journal");
        break;
    case journal::ReadResult::PartlyDamaged:
        check(!result.note.isEmpty(), "damage is said");
        break;
    case journal::ReadResult::Unreadable:
        check(!result.note.isEmpty(), "an unreadable journal is said");
        check(!result.state.hasUnsavedWork(), "nothing recovered from an unreadable journal");
        return 0;
    }
    checkState(result.state);

    // What a takeover writes reads back as the same state.
    const QByteArray again = journal::encodeRecord(journal::Header {}, QDateTime(), 0)
        + journal::encodeRecord(journal::Snapshot {result.state}, QDateTime(), 1);
    const journal::ReadResult reread = journal::replay(again);
    check(reread.status == journal::ReadResult::Whole, "a snapshot of a recovered state is whole");
    check(reread.state == result.state, "a snapshot of a recovered state reads back the same");
    return 0;
}
