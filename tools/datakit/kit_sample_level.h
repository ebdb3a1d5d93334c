// The sample game's first level, the stress map and lookup.dat of the data kit.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/kit_map.h"

constexpr int32_t STRESS_ACTORS = 500;

// Pictures of the sample script's actors and items (NAMES.CON).
constexpr int16_t PIC_SKITTER = 6000;
constexpr int16_t PIC_WARDEN = 6030;
constexpr int16_t PIC_FOREMAN = 6060;
constexpr int16_t PIC_TONIC = 6100;
constexpr int16_t PIC_CELLPACK = 6101;
constexpr int16_t PIC_BADGE = 6102;
constexpr int16_t PIC_BEACON = 6130;
constexpr int16_t PIC_COGWHEEL = 6140;

// The records of WORKS1.MAP and of STRESS.MAP.
kit_map_t kit_sample_level();
kit_map_t kit_stress_map();

// lookup.dat: fourteen remaps and the five extra palettes.
std::vector<uint8_t> make_lookup_dat();
