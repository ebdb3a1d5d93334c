// The pictures of the full-screen sequences and of the line map: the titles and their
// pieces, the exit picture, the totals and statistics backgrounds with the statistics
// figure, the first episode's ending with its overlays, the two end pictures, the player
// arrows and the trip line, added as one art file through `kit_add_tiles`.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/kit.h"


// The tile numbers this maker draws, in increasing order.
const std::vector<int32_t>& kit_screen_tiles();

// The screens' art file, after the kit's art files so far.
void make_kit_screen_art(kit_t& kit);
