// The weapons of the sample game: the script of their shots and pick-ups (WEAPONS.CON), the
// pictures of the weapon in hand and of what shots leave behind (one art file added through
// `kit_add_tiles`), and the firing range map
// the weapon tests shoot on (RANGE.MAP).
#pragma once

#include <cstdint>

#include "tools/datakit/kit_map.h"

// The range: a long hall (its near and far part joined by a portal) with a plain solid wall at
// its far end, and a wading pool (low tag 1) beside its start, joined to it by a portal.
constexpr int16_t RANGE_HALL = 0;
constexpr int16_t RANGE_FAR = 1;
constexpr int16_t RANGE_POOL = 2;
constexpr int32_t RANGE_NEAR_LENGTH = 4096;
constexpr int32_t RANGE_LENGTH = 16384;
constexpr int32_t RANGE_WIDTH = 4096;
constexpr int32_t RANGE_CEILING = -16384;
constexpr int32_t RANGE_START_X = 1024;
constexpr int32_t RANGE_START_Y = 2048;
constexpr int16_t RANGE_TARGET_PICTURE = 1680;  // an enemy of the fixed list, 40 by 60

// Strengths of the sample script's shots (the damage of each hit).
constexpr int32_t KIT_KICK_STRENGTH = 10;
constexpr int32_t KIT_PISTOL_STRENGTH = 6;
constexpr int32_t KIT_CHAINGUN_STRENGTH = 8;
constexpr int32_t KIT_PELLET_STRENGTH = 5;
constexpr int32_t KIT_ROCKET_STRENGTH = 100;
constexpr int32_t KIT_FREEZER_STRENGTH = 20;
constexpr int32_t KIT_EXPANDER_STRENGTH = 12;

// Pick-ups of the sample level and what they give.
constexpr int16_t KIT_CHAINGUN_PICKUP = 22;
constexpr int16_t KIT_SHOTGUN_PICKUP = 28;
constexpr int16_t KIT_PISTOL_CLIP = 40;
constexpr int16_t KIT_SHOTGUN_SHELLS = 49;
constexpr int32_t KIT_CHAINGUN_PICKUP_AMMO = 50;
constexpr int32_t KIT_SHOTGUN_PICKUP_AMMO = 10;
constexpr int32_t KIT_PISTOL_CLIP_AMMO = 12;
constexpr int32_t KIT_SHELLS_AMMO = 8;

// The records of RANGE.MAP.
kit_map_t kit_weapon_range();

// Adds WEAPONS.CON (the script maker includes it from GAME.CON).
void make_kit_weapon_script(kit_t& kit);

// Adds the weapon pictures and RANGE.MAP.
void make_kit_weapons(kit_t& kit);
