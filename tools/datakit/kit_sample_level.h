// The sample game's first level, the stress map and lookup.dat of the data kit.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/kit_map.h"

constexpr int32_t STRESS_ACTORS = 500;

// The records of WORKS1.MAP and of STRESS.MAP.
kit_map_t kit_sample_level();
kit_map_t kit_stress_map();

// lookup.dat: fourteen remaps and the five extra palettes.
std::vector<uint8_t> make_lookup_dat();
