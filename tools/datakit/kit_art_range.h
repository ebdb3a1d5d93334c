// The tiles the kit's art files define so far in a range of tile numbers. The engine reads
// the art files in number order and a later file's range replaces the earlier ones' entries,
// so a new art file whose range covers tiles of earlier files carries those tiles along.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/kit.h"
#include "tools/datakit/kit_art.h"

// Tiles first..last as the kit's TILES000.ART onward define them (empty where none does).
std::vector<art_tile_t> kit_art_range(const kit_t& kit, int32_t first, int32_t last);
