#include "view/picturecommand.h"

#include "app/venalis.h"

namespace commands {
void openPictureFile(Venalis &)
{
    // Opening a wing picture plugs in here.
}
} // namespace commands
