// The question a start asks when a journal holds measured wings that no data file holds.
#pragma once

#include <QString>

struct JournalState;

namespace journal {
// "Venalis closed without saving 3 measured wings (last change at 14:02). Recover them?",
// with "1 measured wing ... Recover it?" for one and the time in the local 24-hour clock.
QString recoveryQuestion(const JournalState &state);
} // namespace journal
