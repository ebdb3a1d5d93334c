// The sector shade cyclers: sectors whose light swings between two shades, made at level
// entry from the map's cycler sprites and switched on and off by the tags they listen on.
// Owns shade_cyclers; the record layout is part of the save-game format.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t SHADE_CYCLER_LIMIT = 256;

struct shade_cycler_rec
{
    int16_t sector;
    int16_t phase;       // angle into the sine table
    int16_t low_shade;   // the brightest shade the cycle reaches
    int16_t high_shade;  // the darkest: the sector's floor shade at level start
    int16_t tag;         // fired by this low tag
    int16_t on;          // 1 while cycling
};
static_assert(sizeof(shade_cycler_rec) == 12);
static_assert(offsetof(shade_cycler_rec, tag) == 8);

extern shade_cycler_rec shade_cyclers[SHADE_CYCLER_LIMIT];
extern int16_t shade_cycler_count;

// No cyclers (start-up and level entry, tests).
void shade_cyclers_reset();
