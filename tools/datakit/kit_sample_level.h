// The sample game's first level, the stress map and lookup.dat of the data kit.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/kit_map.h"

constexpr int32_t STRESS_ACTORS = 500;

// Pictures of the sample script's actors and items (NAMES.CON).
constexpr int16_t PIC_SKITTER = 3000;
constexpr int16_t PIC_WARDEN = 3030;
constexpr int16_t PIC_FOREMAN = 3060;
constexpr int16_t PIC_TONIC = 3100;
constexpr int16_t PIC_CELLPACK = 3101;
constexpr int16_t PIC_BADGE = 3102;
constexpr int16_t PIC_BEACON = 3130;
constexpr int16_t PIC_COGWHEEL = 3140;

// The records of WORKS1.MAP and of STRESS.MAP.
kit_map_t kit_sample_level();
kit_map_t kit_stress_map();

// lookup.dat: fourteen remaps and the five extra palettes.
std::vector<uint8_t> make_lookup_dat();
