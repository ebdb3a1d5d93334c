// Render maps: sectors given as outlines (clockwise on screen, x right and y down; holes run
// the other way). An edge whose reverse is an edge of another sector becomes a portal.
#include "tools/datakit/kit_render_maps.h"

#include "Engine/src/map.h"

using outline_point_t = kit_point_t;

struct sector_desc_t
{
    int32_t ceiling_z, floor_z;
    int16_t wall_tile, ceiling_tile, floor_tile;
    int16_t ceiling_flags = 0, floor_flags = 0;
    int16_t ceiling_slope = 0, floor_slope = 0;
    int8_t shade = 0;
};

// Adds a sector with its outer outline and optional holes; returns its number.
static int16_t add_sector(kit_map_t& m, const sector_desc_t& d,
                          const std::vector<outline_point_t>& outline,
                          const std::vector<std::vector<outline_point_t>>& holes = {})
{
    sector_rec s{};
    s.first_wall = static_cast<int16_t>(m.walls.size());
    s.ceiling_height = d.ceiling_z;
    s.floor_height = d.floor_z;
    s.ceiling_tile = d.ceiling_tile;
    s.floor_tile = d.floor_tile;
    s.ceiling_flags = d.ceiling_flags;
    s.floor_flags = d.floor_flags;
    s.ceiling_slope = d.ceiling_slope;
    s.floor_slope = d.floor_slope;
    s.ceiling_shade = d.shade;
    s.floor_shade = d.shade;
    kit_add_loop(m, outline, d.wall_tile);
    for (const auto& h : holes)
    {
        kit_add_loop(m, h, d.wall_tile);
    }
    s.num_walls = static_cast<int16_t>(m.walls.size() - static_cast<size_t>(s.first_wall));
    m.sectors.push_back(s);
    return static_cast<int16_t>(m.sectors.size() - 1);
}

static std::vector<outline_point_t> box(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

static std::vector<outline_point_t> hole(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

static kit_map_t new_map(int32_t x, int32_t y, int32_t z, int16_t angle, int16_t sector)
{
    kit_map_t m{};
    m.version = MAP_VERSION;
    m.start_x = x;
    m.start_y = y;
    m.start_z = z;
    m.start_angle = angle;
    m.start_sector = sector;
    return m;
}

// One room 4096 square, 1024 units high, walls of a 100-row picture.
static kit_render_map_t box_room()
{
    kit_render_map_t r{"RBOX.MAP", new_map(2048, 2048, -8192, 0, 0), {}};
    add_sector(r.map, sector_desc_t{-16384, 0, 4, 14, 0}, box(0, 0, 4096, 4096));
    r.poses = {{2048, 2048, -8192, 0, 100, 0},
               {512, 3500, -2048, 1800, 160, 0},
               {3900, 200, -15000, 700, 20, 0}};
    return r;
}

// Three rooms in a row: the middle one has a higher floor and lower ceiling, the last one a
// lower floor and higher ceiling; the second portal is a masked wall.
static kit_render_map_t portal_rooms()
{
    kit_render_map_t r{"RPORTALS.MAP", new_map(1024, 1024, -6000, 0, 0), {}};
    kit_map_t& m = r.map;
    add_sector(m, sector_desc_t{-16384, 0, 1, 14, 0},
               {{0, 0}, {2048, 0}, {2048, 512}, {2048, 1536}, {2048, 2048}, {0, 2048}});
    add_sector(m, sector_desc_t{-12288, -2048, 6, 11, 10}, box(2048, 512, 4096, 1536));
    add_sector(m, sector_desc_t{-24576, 4096, 9, 14, 2},
               {{4096, 0}, {6144, 0}, {6144, 2048}, {4096, 2048}, {4096, 1536}, {4096, 512}});
    kit_link_portals(m);
    for (wall_rec& w : m.walls)
    {
        if (w.other_sector == 2 && w.x == 4096)
        {
            w.cstat = 16;
            w.mask_tile = 9;
        }
        if (w.other_sector == 0)
        {
            w.cstat = 2 | 4;  // lower part from the other side, anchored
        }
    }
    r.poses = {{1024, 1024, -6000, 0, 100, 0},
               {200, 1800, -1000, 1900, 130, 0},
               {5800, 300, -20000, 1100, 60, 2},
               {3000, 1024, -5000, 1024, 100, 1}};
    return r;
}

// A sloped room between two flat ones: the floor rises toward y, the ceiling falls.
static kit_render_map_t sloped_rooms()
{
    kit_render_map_t r{"RSLOPES.MAP", new_map(1024, 2048, -6000, 0, 0), {}};
    kit_map_t& m = r.map;
    add_sector(m, sector_desc_t{-16384, 0, 1, 14, 0}, box(0, 0, 2048, 4096));
    sector_desc_t s{-16384, 0, 3, 11, 10};
    s.floor_flags = 2;
    s.floor_slope = -1024;
    s.ceiling_flags = 2 | 64;
    s.ceiling_slope = 512;
    add_sector(m, s, box(2048, 0, 6144, 4096));
    sector_desc_t t{-20480, 2048, 12, 14, 2};
    t.floor_flags = 2 | 4 | 16;
    t.floor_slope = 300;
    add_sector(m, t, box(6144, 0, 8192, 4096));
    kit_link_portals(m);
    r.poses = {{1024, 2048, -6000, 0, 100, 0},
               {3000, 500, -4000, 400, 100, 1},
               {7800, 3800, -9000, 1300, 180, 2},
               {4000, 2048, -10000, 1024, 40, 1}};
    return r;
}

// Two sky sectors side by side (no wall between their skies) and a flat-roofed hut standing
// in the first.
static kit_render_map_t sky_yard()
{
    kit_render_map_t r{"RSKY.MAP", new_map(1000, 4096, -4000, 0, 0), {}};
    kit_map_t& m = r.map;
    sector_desc_t open{-65536, 0, 1, 3, 0};
    open.ceiling_flags = 1;
    add_sector(m, open, box(0, 0, 4096, 8192), {hole(1500, 3000, 2500, 5000)});
    sector_desc_t open2{-49152, 1024, 4, 3, 10};
    open2.ceiling_flags = 1;
    add_sector(m, open2, box(4096, 0, 8192, 8192));
    add_sector(m, sector_desc_t{-8192, -1024, 9, 11, 2}, box(1500, 3000, 2500, 5000));
    kit_link_portals(m);
    r.poses = {{1000, 4096, -4000, 0, 100, 0},
               {7000, 7000, -9000, 1400, 60, 1},
               {2000, 4000, -3000, 300, 100, 2},
               {100, 100, -4000, 256, 200, 0}};
    return r;
}

// A hall with a 5 by 5 grid of pillars.
static kit_render_map_t pillar_hall()
{
    kit_render_map_t r{"RPILLARS.MAP", new_map(512, 512, -6000, 256, 0), {}};
    std::vector<std::vector<outline_point_t>> holes;
    for (int32_t i = 0; i < 5; i++)
    {
        for (int32_t j = 0; j < 5; j++)
        {
            int32_t x = 1200 + i * 1400, y = 1200 + j * 1400;
            holes.push_back(hole(x, y, x + 300 + 60 * i, y + 300 + 40 * j));
        }
    }
    add_sector(r.map, sector_desc_t{-24576, 0, 6, 14, 0}, box(0, 0, 8192, 8192), holes);
    r.poses = {{512, 512, -6000, 256, 100, 0},
               {4000, 300, -6000, 600, 100, 0},
               {8000, 8000, -20000, 1280, 140, 0},
               {1100, 4200, -3000, 0, 90, 0}};
    return r;
}

// A corridor 65536 long in sixteen sectors whose floor and ceiling step up and down.
static kit_render_map_t long_corridor()
{
    kit_render_map_t r{"RCORRIDR.MAP", new_map(200, 512, -6000, 0, 0), {}};
    kit_map_t& m = r.map;
    for (int32_t i = 0; i < 16; i++)
    {
        int32_t step = (i % 3) * 1024;
        add_sector(m, sector_desc_t{-16384 + step, step - 1024 * (i % 2), 4, 11, 0},
                   box(i * 4096, 0, (i + 1) * 4096, 1024));
    }
    kit_link_portals(m);
    r.poses = {{200, 512, -6000, 0, 100, 0},
               {30000, 100, -4000, 20, 100, 7},
               {65000, 900, -8000, 1024, 110, 15}};
    return r;
}

std::vector<kit_render_map_t> kit_render_maps()
{
    return {box_room(), portal_rooms(), sloped_rooms(), sky_yard(), pillar_hall(),
            long_corridor()};
}

void make_kit_render_maps(kit_t& kit)
{
    for (const kit_render_map_t& r : kit_render_maps())
    {
        kit_add(kit, r.name, map_bytes(r.map));
    }
}
