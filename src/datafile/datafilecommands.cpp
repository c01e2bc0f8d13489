#include "datafile/datafilecommands.h"

#include "app/venalis.h"

namespace commands {
void savedatafile(Venalis &)
{
    // Saving the table to a data file plugs in here.
}

void Getdatafile(Venalis &)
{
    // Opening a data file plugs in here.
}

void Export(Venalis &)
{
    // The spreadsheet export plugs in here.
}
} // namespace commands
