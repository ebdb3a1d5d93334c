// Maps for the masked pass of the 3D view: sprites of every kind (many behind portals), masked
// and translucent portal walls, a crowd of a thousand sprites and a mirror. Each comes with
// camera poses for the render tests and the benchmark.
#pragma once

#include <string>
#include <vector>

#include "tools/datakit/kit.h"
#include "tools/datakit/kit_render_maps.h"

constexpr int16_t KIT_MIRROR_TILE = 560;  // 0 by 0: the main view leaves the mirror's pixels
constexpr int32_t KIT_CROWD_SPRITES = 1000;

// A mirror map's mirror: the wall in the room and the hidden room behind it.
struct kit_mirror_t
{
    int16_t wall;
    int16_t sector;
};

// Every masked-pass map, in a fixed order: "MGALLERY.MAP", "MCROWD.MAP", "MMIRROR.MAP".
std::vector<kit_render_map_t> kit_masked_maps();

// The mirror of "MMIRROR.MAP".
kit_mirror_t kit_mirror_of_map();

// Adds the masked-pass maps to the kit.
void make_kit_masked_maps(kit_t& kit);
