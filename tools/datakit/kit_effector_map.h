// The effector test map (EFFECTS.MAP): one cell per sector-effector kind, each on a channel
// (high tag) of its own, with the partners, locators, neighbours and loose sprites its
// effect needs; and the turning island of the sample level.
#pragma once

#include <cstdint>

#include "tools/datakit/kit.h"
#include "tools/datakit/kit_map.h"

// Kinds placed in the test map, in cell order; 99 is a kind that does nothing.
// The pivot (1) stands in the turning sector's cell and the subway car (14) in its engine's.
constexpr int16_t KIT_EFFECTOR_KINDS[] = {0,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12,  13,
                                          15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26,  27,
                                          28, 29, 30, 31, 32, 33, 34, 35, 36, 99, 130, 131};

// The channel of the kind's effector (its high tag in the map; the kinds that work in pairs
// share one). -1 for a kind not placed.
int16_t kit_effector_channel(int16_t kind);

// The cell's main sector, the sector its effector stands in (its first sector for a pair).
int16_t kit_effector_sector(int16_t kind);

// The map's records as written.
kit_map_t kit_effector_map();

// A square turning island of half size `half` centred at (cx, cy) inside a room of the map
// (the room's walls must be the last ones): a hole in the room, a sector in it with a turning
// effector and its pivot on the channel; the island's sector number.
int16_t kit_add_turning_island(kit_map_t& m, int16_t room, int32_t cx, int32_t cy, int32_t half,
                               int16_t channel);

void make_kit_effector_map(kit_t& kit);
