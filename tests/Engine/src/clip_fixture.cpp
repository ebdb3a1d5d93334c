/*
 * Fills the engine's global sector, wall, sprite and tile tables directly, so that clipping tests
 * can run in small hand-made worlds. A test clears the world, adds rooms, and then links them,
 * since linking only sees walls that already exist. Maps and lookup tables go through the engine's
 * own loaders instead, by way of scratch files.
 */
#include "tests/Engine/src/clip_fixture.h"

#include <gtest/gtest.h>

#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/clip.h"
#include "Engine/src/map.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"
#include "tools/datakit/kit_map.h"

int16_t add_polygon(std::initializer_list<corner_t> corners, int32_t ceiling, int32_t floor)
{
    int16_t s = sector_count;
    int16_t first = wall_count;
    int n = static_cast<int>(corners.size());
    int i = 0;
    for (const corner_t& c : corners)
    {
        wall_rec& w = walls[first + i];
        w = wall_rec{};
        w.x = c.x;
        w.y = c.y;
        // The remainder closes the loop: four corners starting at wall 8 point to 9, 10, 11 and
        // back to 8.
        w.next_point = static_cast<int16_t>(first + (i + 1) % n);
        // With -1 in both links the wall is solid until link_portals finds it a partner.
        w.other_wall = -1;
        w.other_sector = -1;
        i++;
    }
    sector_rec& sec = sectors[s];
    sec = sector_rec{};
    sec.first_wall = first;
    sec.num_walls = static_cast<int16_t>(n);
    sec.ceiling_height = ceiling;
    sec.floor_height = floor;
    wall_count = static_cast<int16_t>(first + n);
    sector_count = static_cast<int16_t>(s + 1);
    return s;
}

int16_t add_flat_room(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t ceiling,
                      int32_t floor)
{
    int16_t s = add_room(x0, y0, x1, y1);
    sectors[s].ceiling_height = ceiling;
    sectors[s].floor_height = floor;
    return s;
}

// Compares each wall with those of the other sectors and links it where one starts at the other's
// end and ends at its start. With two rooms side by side, wall 1 runs (2048,0) to (2048,2048) and
// wall 7 runs back. Only the outer wall is written, and its partner gets its link when its own
// turn comes. Edges that overlap only in part stay unlinked.
void link_portals()
{
    for (int16_t s = 0; s < sector_count; s++)
    {
        for (int w = sectors[s].first_wall; w < sectors[s].first_wall + sectors[s].num_walls; w++)
        {
            for (int16_t t = 0; t < sector_count; t++)
            {
                for (int v = sectors[t].first_wall; v < sectors[t].first_wall + sectors[t].num_walls;
                     v++)
                {
                    const wall_rec& a = walls[w];
                    const wall_rec& b = walls[v];
                    if (t != s && a.x == walls[b.next_point].x && a.y == walls[b.next_point].y &&
                        b.x == walls[a.next_point].x && b.y == walls[a.next_point].y)
                    {
                        walls[w].other_wall = static_cast<int16_t>(v);
                        walls[w].other_sector = t;
                    }
                }
            }
        }
    }
}

void set_test_tile(int16_t tile, int16_t width, int16_t height, int32_t offset_x,
                   int32_t offset_y)
{
    tile_width[tile] = width;
    tile_height[tile] = height;
    // The mask stores a negative offset as one byte, -1 as 255, so it cannot spill into
    // neighbouring bits. The other animation bits become zero.
    tile_anim[tile] = static_cast<int32_t>(((offset_x & 255) << ANIM_OFFSET_X_SHIFT) |
                                           ((offset_y & 255) << ANIM_OFFSET_Y_SHIFT));
}

int16_t add_test_sprite(int16_t sector, int32_t x, int32_t y, int32_t z, int16_t cstat,
                        uint8_t clipdist, int16_t angle)
{
    int16_t i = allocate_sprite(sector, 0);
    sprite_rec& s = sprites[i];
    s.x = x;
    s.y = y;
    s.z = z;
    s.cstat = cstat;
    // Callers that want another picture change the tile after this returns.
    s.tile = 0;
    s.clipdist = clipdist;
    s.scale_x = 64;
    s.scale_y = 64;
    s.angle = angle;
    return i;
}

bool load_test_map(const kit_map_t& map)
{
    temp_dir_t dir;
    std::string path = dir.file("test.map");
    int32_t x;
    int32_t y;
    int32_t z;
    int16_t angle;
    int16_t sector;
    // A failed write skips the load. The start position and sector are required by the loader but
    // dropped here.
    return write_file(path, map_bytes(map)) &&
           load_map(path.c_str(), &x, &y, &z, &angle, &sector) == 0;
}

void load_test_tables()
{
    temp_dir_t dir;
    ASSERT_TRUE(write_file(dir.file("tables.dat"), make_tables_dat()));
    // The loader takes no path, so the game folder has to point at the scratch folder before it
    // runs.
    set_game_dir(dir.path.c_str());
    tables_reset();
    load_tables_file();
    set_game_dir("");
}

void clear_test_world()
{
    world_reset();
    tiles_reset();
    clip_reset();
    // Has to follow tiles_reset, which would wipe the size again. The lookup tables are left
    // alone, so a test can clear the world between cases without reloading them.
    set_test_tile(0, 32, 64);
}
