#include "tests/Engine/src/world_fixture.h"

#include "Engine/src/world.h"

static void add_loop(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const int32_t xs[4] = {x0, x1, x1, x0};
    const int32_t ys[4] = {y0, y0, y1, y1};
    int16_t first = wall_count;
    for (int i = 0; i < 4; i++)
    {
        wall_rec& w = walls[first + i];
        w = wall_rec{};
        w.x = xs[i];
        w.y = ys[i];
        w.next_point = static_cast<int16_t>(first + (i + 1) % 4);
        w.other_wall = -1;
        w.other_sector = -1;
    }
    wall_count = static_cast<int16_t>(first + 4);
}

int16_t add_room(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int16_t s = sector_count;
    sector_rec& sec = sectors[s];
    sec = sector_rec{};
    sec.first_wall = wall_count;
    sec.num_walls = 4;
    sec.floor_height = 8192;
    add_loop(x0, y0, x1, y1);
    sector_count = static_cast<int16_t>(s + 1);
    return s;
}

void add_hole(int16_t s, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    add_loop(x0, y1, x1, y0);
    sectors[s].num_walls = static_cast<int16_t>(sectors[s].num_walls + 4);
}

void build_two_rooms()
{
    world_reset();
    add_room(0, 0, 1024, 1024);
    add_room(1024, 0, 2048, 1024);
    // Wall 1 of room 0 runs (1024,0)-(1024,1024); wall 7 of room 1 runs back along it.
    walls[1].other_wall = 7;
    walls[1].other_sector = 1;
    walls[7].other_wall = 1;
    walls[7].other_sector = 0;
}
