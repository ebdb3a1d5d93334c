// The sector shade cyclers.
#include "game/sim/shade_cyclers.h"

// Keeps the fixed table of cyclers and its count, which the reset zeroes together.
shade_cycler_rec shade_cyclers[SHADE_CYCLER_LIMIT];
int16_t shade_cycler_count = 0;

void shade_cyclers_reset()
{
    for (shade_cycler_rec& c : shade_cyclers)
    {
        c = shade_cycler_rec{};
    }
    shade_cycler_count = 0;
}
