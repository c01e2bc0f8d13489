// The "Help" menu: the manual and the About box.
#pragma once

class Venalis;

namespace commands {
void Contents(Venalis &app);
void About(Venalis &app);
} // namespace commands
