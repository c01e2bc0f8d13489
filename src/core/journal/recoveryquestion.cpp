/*
 * Builds the recovery prompt from a replayed state's count of unsaved wings and the time of its
 * last change.
 */
#include "core/journal/recoveryquestion.h"

#include "core/journal/journalstate.h"

namespace journal {

QString recoveryQuestion(const JournalState &state)
{
    const int wings = state.unsavedWings();
    // Three wings with a last change at 14:02 local time give "3 measured wings" and "them"; only
    // exactly 1 takes the singular.
    const QString count
        = wings == 1 ? QStringLiteral("1 measured wing") : QStringLiteral("%1 measured wings").arg(wings);
    const QString time = state.lastChange.toLocalTime().toString(QStringLiteral("HH:mm"));
    const QString them = wings == 1 ? QStringLiteral("it") : QStringLiteral("them");
    return QStringLiteral("Venalis closed without saving %1 (last change at %2). Recover %3?")
        .arg(count, time, them);
}

} // namespace journal
