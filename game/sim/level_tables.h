// The working tables of a level that the pre-level scan fills from the map's tags: the
// switch tags, the mirrors, the animated walls, the shade cyclers and the sky sectors. The
// sector logic and the effectors read and change them during play. Owns the tables.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t MAX_SHADE_CYCLERS = 256;
constexpr int32_t MAX_SWITCH_TAGS = 64;
constexpr int32_t MAX_MIRRORS = 64;
constexpr int32_t MAX_ANIMATED_WALLS = 512;
constexpr int32_t MAX_SKY_SECTORS = 127;

// A sector whose light a marker sprite (picture 7) cycles; the layout is the save game's.
struct shade_cycler_rec
{
    int16_t sector;
    int16_t phase;       // the marker's low tag: the angle into the sine table
    int16_t low_shade;   // the marker's shade: the brightest
    int16_t high_shade;  // the sector's floor shade at level start: the darkest
    int16_t tag;         // the marker's high tag: the channel a switch toggles it by
    int16_t on;          // 1 when the marker's angle was 1536
};
static_assert(sizeof(shade_cycler_rec) == 12);
static_assert(offsetof(shade_cycler_rec, tag) == 8);

// A wall whose picture the animation service steps (screens, force fields), with its tag.
struct animated_wall_rec
{
    int16_t wall;
    int16_t reserved;
    int32_t tag;
};
static_assert(sizeof(animated_wall_rec) == 8);

extern shade_cycler_rec shade_cyclers[MAX_SHADE_CYCLERS];
extern int32_t shade_cycler_count;
extern int16_t switch_tags[MAX_SWITCH_TAGS];
extern int32_t switch_tag_count;
extern int16_t mirror_walls[MAX_MIRRORS];
extern int16_t mirror_sectors[MAX_MIRRORS];
extern int32_t mirror_count;
extern animated_wall_rec animated_walls[MAX_ANIMATED_WALLS];
extern int32_t animated_wall_count;
extern int16_t sky_sectors[MAX_SKY_SECTORS];
extern int32_t sky_sector_count;

// Every table empty (start-up state, level entry, tests).
void level_tables_reset();
