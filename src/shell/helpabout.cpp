#include "shell/helpabout.h"

#include "app/venalis.h"

namespace commands {
void Contents(Venalis &)
{
    // Opening the manual plugs in here.
}

void About(Venalis &)
{
    // The About box plugs in here.
}
} // namespace commands
