// Storage of the level's working tables.
#include "game/sim/level_tables.h"

// Holds the level's fixed-size tables, each with a count of the entries in use, and returns them
// all to empty. The two mirror arrays share one count.
shade_cycler_rec shade_cyclers[MAX_SHADE_CYCLERS];
int32_t shade_cycler_count = 0;
int16_t switch_tags[MAX_SWITCH_TAGS];
int32_t switch_tag_count = 0;
int16_t mirror_walls[MAX_MIRRORS];
int16_t mirror_sectors[MAX_MIRRORS];
int32_t mirror_count = 0;
animated_wall_rec animated_walls[MAX_ANIMATED_WALLS];
int32_t animated_wall_count = 0;
int16_t sky_sectors[MAX_SKY_SECTORS];
int32_t sky_sector_count = 0;

void level_tables_reset()
{
    for (shade_cycler_rec& c : shade_cyclers)
    {
        c = shade_cycler_rec{};
    }
    for (animated_wall_rec& w : animated_walls)
    {
        w = animated_wall_rec{};
    }
    // Wall and sector of a mirror sit at the same index, so both arrays are cleared together.
    for (int32_t k = 0; k < MAX_MIRRORS; k++)
    {
        mirror_walls[k] = 0;
        mirror_sectors[k] = 0;
    }
    for (int16_t& t : switch_tags)
    {
        t = 0;
    }
    for (int16_t& s : sky_sectors)
    {
        s = 0;
    }
    // Entries and counts are reset together, so nothing from the previous level remains.
    shade_cycler_count = 0;
    switch_tag_count = 0;
    mirror_count = 0;
    animated_wall_count = 0;
    sky_sector_count = 0;
}
