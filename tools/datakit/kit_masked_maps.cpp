// Masked-pass maps, built from rectangular rooms by the kit's map writer and then given
// sprite kinds, flags and masked walls. Room r's walls are 4r .. 4r + 3: north, east, south,
// west (x right, y down).
#include "tools/datakit/kit_masked_maps.h"

#include "tools/datakit/kit_map.h"

constexpr int16_t WALL_NORTH = 0, WALL_EAST = 1, WALL_SOUTH = 2, WALL_WEST = 3;

struct masked_sprite_t
{
    int32_t x, y, z;
    int16_t tile, room, cstat, angle;
    int16_t status = 0;
};

static int16_t room_wall(int16_t room, int16_t side)
{
    return static_cast<int16_t>(room * 4 + side);
}

// The map of the rooms with the sprites placed; their kinds and flags set afterwards.
static kit_map_t build(const kit_map_desc_t& rooms, const std::vector<masked_sprite_t>& list)
{
    kit_map_desc_t d = rooms;
    for (const masked_sprite_t& s : list)
    {
        d.sprites.push_back(kit_sprite_t{s.x, s.y, s.z, s.tile, s.room, s.status, s.angle});
    }
    kit_map_t m = map_from_description(d);
    for (size_t i = 0; i < list.size(); i++)
    {
        m.sprites[i].cstat = list[i].cstat;
    }
    return m;
}

static void set_masked(kit_map_t& m, int16_t wall, int16_t cstat, int16_t tile)
{
    m.walls[static_cast<size_t>(wall)].cstat = cstat;
    m.walls[static_cast<size_t>(wall)].mask_tile = tile;
}

// Three rooms in an L: 0 in the north-west, 1 south of it, 2 east of 1. Sprites of every kind
// and flag in all three, one hidden behind room 2's north wall when seen from room 2, a pair
// at equal depth, a masked portal between 1 and 2 (translucent from room 1's side).
static kit_render_map_t gallery()
{
    kit_map_desc_t d{};
    d.rooms.push_back(kit_room_t{0, 0, 4096, 4096, -16384, 0, 1, 2, 0});
    d.rooms.push_back(kit_room_t{0, 4096, 4096, 8192, -20000, 1024, 10, 9, 3});
    d.rooms.push_back(kit_room_t{4096, 4096, 8192, 8192, -16384, 0, 12, 0, 10});
    d.start_x = 7000;
    d.start_y = 7000;
    d.start_z = -6000;
    d.start_angle = 1280;
    d.start_room = 2;
    const std::vector<masked_sprite_t> sprites = {
        {1024, 1024, 0, 11, 0, 0, 0},
        {3000, 1200, 0, 2, 0, 2, 0},
        {2000, 600, -4000, 6, 0, 128 | 4, 0},
        {2600, 2400, 0, 12, 0, 2 | 512, 0},
        {4000, 3600, 0, 11, 0, 0, 0},                 // hidden from room 2
        {2000, 6000, 1024, 2, 1, 16 | 64, 0},
        {1000, 5000, 1024, 12, 1, 16 | 2, 512},
        {2500, 5500, 1024, 9, 1, 32, 0},
        {3000, 7000, -8000, 1, 1, 32 | 64 | 8, 300},  // seen from below only
        {6000, 6000, 0, 11, 2, 0, 0, 1},              // equal depth, different height
        {6000, 6000, -6000, 2, 2, 0, 0, 0},
        {5000, 7000, 0, 4, 2, 32 | 2, 100},
        {7000, 5000, 0, 9, 2, 16, 300},
        {6500, 5000, 0, 20, 2, 0, 0},
        {5500, 5500, 0, 11, 2, 48, 0},                // never drawn
        {5600, 5600, 0, 11, 2, short(0x8000), 0},     // never collected
    };
    kit_render_map_t r{"MGALLERY.MAP", build(d, sprites), {}};
    set_masked(r.map, room_wall(2, WALL_WEST), 16, 4);
    set_masked(r.map, room_wall(1, WALL_EAST), 16 | 128, 2);
    r.map.sprites[2].offset_x = 3;
    r.map.sprites[3].shade = 4;
    r.poses = {{7000, 7000, -6000, 1280, 100, 2},
               {2048, 300, -5000, 512, 100, 0},
               {500, 7800, -3000, 1792, 60, 1},
               {3000, 7600, -2000, 1536, 200, 1},
               {6100, 7900, -3000, 1400, 100, 2}};
    return r;
}

// Twelve rooms in a row with steps in floor and ceiling; a thousand sprites of mixed kinds in
// rooms 1 to 11, all behind portals from the start in room 0.
static kit_render_map_t crowd()
{
    kit_map_desc_t d{};
    for (int32_t i = 0; i < 12; i++)
    {
        d.rooms.push_back(kit_room_t{i * 2048, 0, (i + 1) * 2048, 4096,
                                     -16384 - (i % 3) * 2048, (i % 2) * 512,
                                     static_cast<int16_t>(i % 2 ? 1 : 10), 2, 0});
    }
    d.start_x = 500;
    d.start_y = 2048;
    d.start_z = -6000;
    d.start_angle = 0;
    d.start_room = 0;
    std::vector<masked_sprite_t> sprites;
    const int16_t tiles[] = {11, 2, 6, 12, 9, 80};
    uint32_t seed = 12345;
    auto next = [&seed]()
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) & 0xFFFF);
    };
    for (int32_t i = 0; i < KIT_CROWD_SPRITES; i++)
    {
        int16_t room = static_cast<int16_t>(1 + i % 11);
        int32_t x = room * 2048 + 64 + next() % 1920;
        int32_t y = 64 + next() % 3968;
        int16_t cstat = 0;
        if (i % 7 == 0)
        {
            cstat = 16;
        }
        else if (i % 7 == 1)
        {
            cstat = 32;
        }
        if (i % 5 == 0)
        {
            cstat |= 2;
        }
        sprites.push_back(masked_sprite_t{x, y, (room % 2) * 512, tiles[i % 6], room, cstat,
                                          static_cast<int16_t>(next() & 2047),
                                          static_cast<int16_t>(i % 3)});
    }
    kit_render_map_t r{"MCROWD.MAP", build(d, sprites), {}};
    set_masked(r.map, room_wall(3, WALL_EAST), 16, 4);
    set_masked(r.map, room_wall(6, WALL_EAST), 16 | 128, 2);
    r.poses = {{500, 2048, -6000, 0, 100, 0}, {300, 300, -3000, 100, 110, 0}};
    return r;
}

// A room whose north wall is a mirror: one-way with the 0 by 0 picture, and a hidden room
// behind it whose walls carry the same picture. East and west walls differ so the reflection
// can be told from the room itself.
static kit_render_map_t mirror_room()
{
    kit_map_desc_t d{};
    d.rooms.push_back(kit_room_t{0, 0, 4096, 4096, -16384, 0, 10, 2, 0});
    d.rooms.push_back(kit_room_t{0, -4096, 4096, 0, -16384, 0, KIT_MIRROR_TILE, 2, 0});
    d.start_x = 2048;
    d.start_y = 3000;
    d.start_z = -6000;
    d.start_angle = 1536;
    d.start_room = 0;
    const std::vector<masked_sprite_t> sprites = {
        {1000, 2000, 0, 11, 0, 0, 0},
        {3200, 1500, 0, 12, 0, 16, 0},
        {2048, 2500, 0, 9, 0, 32, 0},
    };
    kit_render_map_t r{"MMIRROR.MAP", build(d, sprites), {}};
    kit_mirror_t mirror = kit_mirror_of_map();
    set_masked(r.map, mirror.wall, 32, KIT_MIRROR_TILE);
    r.map.walls[room_wall(0, WALL_EAST)].tile = 9;
    r.map.walls[room_wall(0, WALL_WEST)].tile = 1;
    r.poses = {{2048, 3000, -6000, 1536, 100, 0}, {1000, 2500, -4000, 1700, 110, 0}};
    return r;
}

kit_mirror_t kit_mirror_of_map()
{
    return kit_mirror_t{room_wall(0, WALL_NORTH), 1};
}

std::vector<kit_render_map_t> kit_masked_maps()
{
    return {gallery(), crowd(), mirror_room()};
}

void make_kit_masked_maps(kit_t& kit)
{
    for (const kit_render_map_t& r : kit_masked_maps())
    {
        kit_add(kit, r.name, map_bytes(r.map));
    }
}
