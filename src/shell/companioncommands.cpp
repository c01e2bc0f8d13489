#include "shell/companioncommands.h"

#include "app/venalis.h"

namespace commands {
void Showguide(Venalis &)
{
    // Showing and hiding the guide window plugs in here.
}

void Guideontop(Venalis &)
{
    // Pinning the guide window plugs in here.
}

void navigationwindow(Venalis &)
{
    // Showing and closing the navigation window plugs in here.
}

void navitop(Venalis &)
{
    // Pinning the navigation window plugs in here.
}
} // namespace commands
