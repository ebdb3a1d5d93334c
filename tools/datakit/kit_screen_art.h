// The pictures of the full-screen sequences and of the line map: the titles and their
// pieces, the exit picture, the totals and statistics backgrounds with the statistics
// figure, the first episode's ending with its overlays, the two end pictures, the player
// arrows and the trip line. They go into one art file; an art file holds a contiguous run
// of tile numbers, so the tiles of the run drawn by the art files before it are copied into
// it unchanged. The maker therefore runs after every other maker of art.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/kit.h"

constexpr int32_t SCREEN_ART_FIRST = 1400;
constexpr int32_t SCREEN_ART_LAST = 3293;
constexpr int32_t SCREEN_ART_FILE = 9;  // TILES009.ART

// The tile numbers this maker draws, in increasing order.
const std::vector<int32_t>& kit_screen_tiles();

// TILES009.ART (and an empty TILES008.ART when no maker wrote one, so that the loader,
// which stops at the first missing number, reaches it).
void make_kit_screen_art(kit_t& kit);
