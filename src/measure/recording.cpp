#include "measure/recording.h"

#include "app/venalis.h"

namespace commands {
void recordJunction(Venalis &, float, float)
{
    // Recording plugs in here.
}
} // namespace commands
