// The sample game's real first level (WORKS1.MAP: a hall, a door, a corridor, a lift up to a
// loft, a lamp room, a secret closet and an exit room, at different heights and joined by
// portals), the stress map (STRESS.MAP: 500 scripted actors in a dozen rooms) and lookup.dat.
// Pictures the game's own code acts on keep their fixed numbers; the script's actors and items
// the numbers NAMES.CON gives them.
#include <algorithm>
#include <cstdlib>

#include "Engine/src/map.h"
#include "Engine/src/palette.h"
#include "tools/datakit/kit.h"
#include "tools/datakit/kit_effector_map.h"
#include "tools/datakit/kit_map.h"
#include "tools/datakit/kit_sample_level.h"
#include "tools/datakit/kit_weapons.h"

namespace
{
// Pictures of the game's own code.
constexpr int16_t PIC_EFFECTOR = 1;
constexpr int16_t PIC_ACTIVATOR = 2;
constexpr int16_t PIC_SHADE_CYCLER = 7;
constexpr int16_t PIC_SPEED_MARKER = 10;
constexpr int16_t PIC_HEALTH = 51;
constexpr int16_t PIC_PLAYER = 1405;
constexpr int16_t PIC_SWITCH = 132;
constexpr int16_t PIC_DOOR = 150;
constexpr int32_t EYE_HEIGHT = 9728;

struct box_t
{
    int32_t x0, y0, x1, y1;
    int32_t ceiling_z, floor_z;
    int16_t wall_tile, floor_tile, ceiling_tile;
    int16_t lotag, hitag;
};

// The corners of the other boxes that lie inside the edge from a to b, in order from a.
std::vector<kit_point_t> edge_points(const std::vector<box_t>& boxes, size_t self, kit_point_t a,
                                     kit_point_t b)
{
    std::vector<kit_point_t> found;
    for (size_t k = 0; k < boxes.size(); k++)
    {
        if (k == self)
        {
            continue;
        }
        const box_t& o = boxes[k];
        const kit_point_t corners[4] = {{o.x0, o.y0}, {o.x1, o.y0}, {o.x1, o.y1}, {o.x0, o.y1}};
        for (const kit_point_t& c : corners)
        {
            bool on_x = a.x == b.x && c.x == a.x && c.y > std::min(a.y, b.y) && c.y < std::max(a.y, b.y);
            bool on_y = a.y == b.y && c.y == a.y && c.x > std::min(a.x, b.x) && c.x < std::max(a.x, b.x);
            bool seen = false;
            for (const kit_point_t& f : found)
            {
                seen = seen || (f.x == c.x && f.y == c.y);
            }
            if ((on_x || on_y) && !seen)
            {
                found.push_back(c);
            }
        }
    }
    auto along = [a](const kit_point_t& p)
    { return std::abs(p.x - a.x) + std::abs(p.y - a.y); };
    std::sort(found.begin(), found.end(),
              [&](const kit_point_t& p, const kit_point_t& q) { return along(p) < along(q); });
    return found;
}

// Boxes as sectors: each edge is split where another box's corner touches it, so that edges
// two boxes share become portals.
kit_map_t map_of_boxes(const std::vector<box_t>& boxes)
{
    kit_map_t m{};
    m.version = MAP_VERSION;
    for (size_t k = 0; k < boxes.size(); k++)
    {
        const box_t& r = boxes[k];
        const kit_point_t corners[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
        std::vector<kit_point_t> loop;
        for (int c = 0; c < 4; c++)
        {
            loop.push_back(corners[c]);
            for (const kit_point_t& p : edge_points(boxes, k, corners[c], corners[(c + 1) % 4]))
            {
                loop.push_back(p);
            }
        }
        sector_rec s{};
        s.first_wall = static_cast<int16_t>(m.walls.size());
        s.num_walls = static_cast<int16_t>(loop.size());
        s.ceiling_height = r.ceiling_z;
        s.floor_height = r.floor_z;
        s.ceiling_tile = r.ceiling_tile;
        s.floor_tile = r.floor_tile;
        s.shade_rate = 8;
        s.lotag = r.lotag;
        s.hitag = r.hitag;
        m.sectors.push_back(s);
        kit_add_loop(m, loop, r.wall_tile);
    }
    kit_link_portals(m);
    return m;
}

sprite_rec sprite_at(const kit_map_t& m, int32_t x, int32_t y, int16_t picture, int16_t sector,
                     int16_t angle, int16_t lotag = 0, int16_t hitag = 0)
{
    sprite_rec s{};
    s.x = x;
    s.y = y;
    s.z = m.sectors[static_cast<size_t>(sector)].floor_height;
    s.tile = picture;
    s.sector = sector;
    s.angle = angle;
    s.lotag = lotag;
    s.hitag = hitag;
    s.clipdist = 32;
    s.scale_x = 64;
    s.scale_y = 64;
    s.owner = -1;
    return s;
}

// The first wall of the sector that runs from (x0, y0) to (x1, y1).
wall_rec* wall_between(kit_map_t& m, int16_t sector, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const sector_rec& s = m.sectors[static_cast<size_t>(sector)];
    for (int16_t w = s.first_wall; w < s.first_wall + s.num_walls; w++)
    {
        wall_rec& a = m.walls[static_cast<size_t>(w)];
        const wall_rec& b = m.walls[static_cast<size_t>(a.next_point)];
        if (a.x == x0 && a.y == y0 && b.x == x1 && b.y == y1)
        {
            return &a;
        }
    }
    return nullptr;
}
}  // namespace

kit_map_t kit_sample_level()
{
    enum : int16_t { HALL, DOOR, CORRIDOR, LIFT, LOFT, CLOSET, EXIT_ROOM, LAMP_ROOM };
    const std::vector<box_t> boxes = {
        {0, 0, 4096, 4096, -16384, 0, 1, 2, 0, 0, 0},                      // hall
        {4096, 1536, 4608, 2560, 0, 0, PIC_DOOR, 2, PIC_DOOR, 20, 0},      // door, closed
        {4608, 1024, 8192, 3072, -14336, 512, 12, 9, 10, 0, 0},            // corridor
        {8192, 1024, 9216, 3072, -20480, 512, 10, 9, 4, 17, 0},            // lift
        {9216, 0, 13312, 4096, -24576, -4096, 4, 2, 0, 0, 0},              // loft
        {1024, 4096, 2048, 5120, -8192, 256, 6, 10, 6, 32767, 0},          // secret closet
        {13312, 1536, 14336, 2560, -12288, -4096, 9, 10, 9, -1, 0},        // exit room
        {4608, 3072, 8192, 5120, -18432, 1024, 1, 10, 4, 0, 0},            // lamp room
    };
    kit_map_t m = map_of_boxes(boxes);

    // The door's faces on both sides show the door.
    for (wall_rec& w : m.walls)
    {
        if (w.other_sector == DOOR)
        {
            w.tile = PIC_DOOR;
        }
    }

    // The lift's switch on the corridor's north wall; the lift's activator shares its tag.
    constexpr int16_t LIFT_CHANNEL = 40;
    wall_rec* sw = wall_between(m, CORRIDOR, 4608, 1024, 8192, 1024);
    if (sw != nullptr)
    {
        sw->tile = PIC_SWITCH;
        sw->lotag = LIFT_CHANNEL;
    }

    std::vector<sprite_rec>& s = m.sprites;
    // Markers and effectors.
    s.push_back(sprite_at(m, 4352, 2048, PIC_SPEED_MARKER, DOOR, 0, 0, 512));  // door speed
    s.push_back(sprite_at(m, 4352, 1800, PIC_EFFECTOR, DOOR, 0, 10, 96));      // auto-close
    s.push_back(sprite_at(m, 8704, 2048, PIC_ACTIVATOR, LIFT, 0, LIFT_CHANNEL));
    s.push_back(sprite_at(m, 6400, 4096, PIC_EFFECTOR, LAMP_ROOM, 0, 4));      // flicker
    s.push_back(sprite_at(m, 5000, 4600, PIC_SHADE_CYCLER, LAMP_ROOM, 1536, 3));
    // Enemies, items and the script's scenery actors.
    s.push_back(sprite_at(m, 6000, 1600, PIC_SKITTER, CORRIDOR, 1024));
    s.push_back(sprite_at(m, 7400, 2600, PIC_SKITTER, CORRIDOR, 1536));
    s.push_back(sprite_at(m, 7600, 4600, PIC_SKITTER, LAMP_ROOM, 1024));
    s.push_back(sprite_at(m, 11000, 1200, PIC_WARDEN, LOFT, 1024));
    s.push_back(sprite_at(m, 12400, 3000, PIC_FOREMAN, LOFT, 1280));
    // The enemies block and are hit by shots.
    for (sprite_rec& e : s)
    {
        if (e.tile == PIC_SKITTER || e.tile == PIC_WARDEN || e.tile == PIC_FOREMAN)
        {
            e.cstat = 257;
        }
    }
    s.push_back(sprite_at(m, 3200, 3200, PIC_TONIC, HALL, 0));
    s.push_back(sprite_at(m, 5200, 4800, PIC_CELLPACK, LAMP_ROOM, 0));
    s.push_back(sprite_at(m, 1536, 4608, PIC_BADGE, CLOSET, 0));
    s.push_back(sprite_at(m, 10000, 3600, PIC_HEALTH, LOFT, 0));
    s.push_back(sprite_at(m, 3000, 600, PIC_BEACON, HALL, 0));
    s.push_back(sprite_at(m, 10400, 800, PIC_COGWHEEL, LOFT, 0));
    // Weapons and ammunition in the loft (WEAPONS.CON).
    s.push_back(sprite_at(m, 11800, 3400, KIT_CHAINGUN_PICKUP, LOFT, 0));
    s.push_back(sprite_at(m, 12000, 800, KIT_SHOTGUN_PICKUP, LOFT, 0));
    s.push_back(sprite_at(m, 10400, 3200, KIT_PISTOL_CLIP, LOFT, 0));
    s.push_back(sprite_at(m, 12600, 1800, KIT_SHOTGUN_SHELLS, LOFT, 0));
    // Player starts: co-operative (low tag 1), match (0), and the single player's start last,
    // where a one-player game puts its player.
    const int32_t coop[3][2] = {{600, 600}, {600, 1400}, {1400, 600}};
    for (const auto& p : coop)
    {
        s.push_back(sprite_at(m, p[0], p[1], PIC_PLAYER, HALL, 512, 1));
    }
    s.push_back(sprite_at(m, 3400, 3400, PIC_PLAYER, HALL, 1280, 0));
    s.push_back(sprite_at(m, 6400, 2048, PIC_PLAYER, CORRIDOR, 0, 0));
    s.push_back(sprite_at(m, 11264, 2048, PIC_PLAYER, LOFT, 1024, 0));
    s.push_back(sprite_at(m, 1024, 2048, PIC_PLAYER, HALL, 0, 0));

    const sprite_rec& start = s.back();
    m.start_x = start.x;
    m.start_y = start.y;
    m.start_z = start.z - EYE_HEIGHT;
    m.start_angle = start.angle;
    m.start_sector = start.sector;
    // A turning island in the lamp room, clear of the room's sprites (its walls are the last).
    kit_add_turning_island(m, LAMP_ROOM, 7000, 3700, 384, 41);
    return m;
}

kit_map_t kit_stress_map()
{
    // Twelve rooms, four by three, each open to its neighbours.
    std::vector<box_t> boxes;
    for (int32_t row = 0; row < 3; row++)
    {
        for (int32_t col = 0; col < 4; col++)
        {
            int32_t floor = ((row * 4 + col) % 3) * 256;
            boxes.push_back(box_t{col * 4096, row * 4096, (col + 1) * 4096, (row + 1) * 4096,
                                  -20480, floor, static_cast<int16_t>(1 + (col + row) % 2 * 9),
                                  2, 0, 0, 0});
        }
    }
    kit_map_t m = map_of_boxes(boxes);
    for (int32_t k = 0; k < STRESS_ACTORS; k++)
    {
        int16_t room = static_cast<int16_t>(k % 12);
        int32_t slot = k / 12;  // 0..41 in each room, on a 7 by 6 grid
        const box_t& b = boxes[static_cast<size_t>(room)];
        int32_t x = b.x0 + 448 + (slot % 7) * 512;
        int32_t y = b.y0 + 448 + (slot / 7) * 560;
        m.sprites.push_back(sprite_at(m, x, y, PIC_SKITTER, room, static_cast<int16_t>((k * 97) & 2047)));
    }
    m.sprites.push_back(sprite_at(m, 2048, 2048, PIC_PLAYER, 0, 0, 0));
    m.start_x = 2048;
    m.start_y = 2048;
    m.start_z = boxes[0].floor_z - EYE_HEIGHT;
    m.start_angle = 0;
    m.start_sector = 0;
    return m;
}

std::vector<uint8_t> make_lookup_dat()
{
    // Remaps: frozen (1), the view tints (2, 6, 7, 8), the default enemy colour (22) and the
    // team colours (9..16), each moving every ramp but grey onto one ramp.
    const uint8_t remaps[][2] = {{1, 7}, {2, 1}, {6, 4}, {7, 6}, {8, 10}, {22, 5},
                                 {9, 1}, {10, 2}, {11, 3}, {12, 4}, {13, 6}, {14, 7},
                                 {15, 8}, {16, 9}};
    std::vector<uint8_t> b;
    b.push_back(static_cast<uint8_t>(sizeof(remaps) / sizeof(remaps[0])));
    for (const auto& r : remaps)
    {
        b.push_back(r[0]);
        for (int32_t c = 0; c < 256; c++)
        {
            int32_t ramp = c >> 4;
            b.push_back(static_cast<uint8_t>(ramp == 0 || c == 255 ? c : r[1] * 16 + (c & 15)));
        }
    }
    // Water (blue), slime (green), two palettes of the title and one of the bonus screens.
    std::vector<uint8_t> pal = make_palette_dat();
    const int32_t tint[5][3] = {{0, 8, 24}, {0, 24, 0}, {0, 0, 0}, {8, 4, 0}, {4, 4, 8}};
    for (const auto& t : tint)
    {
        for (int32_t i = 0; i < PALETTE_RGB_BYTES; i++)
        {
            int32_t v = pal[static_cast<size_t>(i)] + t[i % 3];
            b.push_back(static_cast<uint8_t>(v > MAX_COMPONENT ? MAX_COMPONENT : v));
        }
    }
    return b;
}

void make_kit_sample_level(kit_t& kit)
{
    kit_add(kit, "WORKS1.MAP", map_bytes(kit_sample_level()));
    kit_add(kit, "STRESS.MAP", map_bytes(kit_stress_map()));
    kit_add(kit, "LOOKUP.DAT", make_lookup_dat());
}
