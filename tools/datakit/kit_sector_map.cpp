// The sector-logic test map. Markers are written already on the status lists that spawning
// gives them at level entry.
#include "tools/datakit/kit_sector_map.h"

#include "Engine/src/map.h"

// Builds one map in memory and hands its bytes to the kit. The corridor goes in first, then a room
// for each table row, then one detached sector, so sector and wall numbers follow from insertion
// order and the header's index helpers depend on it. Shared walls are linked once all the loops
// exist, then walls that need tags or special tiles are edited, and sprites come last because they
// read their sector's floor height. The sprite and wall numbers are recorded beside the map, so
// that callers can find a fixture by role.
constexpr int32_t ROOM_SIZE = 1024;
constexpr int32_t ROOM_PITCH = 1536;  // rooms stand apart: no two share a wall
constexpr int32_t CORRIDOR_DEPTH = 2048;
// Heights grow downwards: with the corridor floor at 0, a negative height lies above it and a
// positive one below.
constexpr int32_t HIGH_CEILING = -16384;
constexpr int16_t WALL_TILE = 1;
constexpr int16_t FLOOR_TILE = 2;
constexpr int16_t CEILING_TILE = 0;
// The top bit of a 16-bit field, hence the cast: as an int16_t it is -32768.
constexpr int16_t INVISIBLE = static_cast<int16_t>(0x8000);

// One room's heights and tags. Its position is not stored, since x follows from the room number.
struct room_spec_t
{
    kit_sector_room_t room;
    int32_t ceiling;
    int32_t floor;
    int16_t lotag;
    int16_t hitag;
};

// Rows must stay in enum order: x comes from the room field, but the sector number comes from the
// row's position. A door that starts closed has equal ceiling and floor, either at the corridor
// floor (0) or halfway up the corridor (-8192). Some low tags carry a high bit over a plain tag:
// 0x8016 is 22 with bit 15 set, and 0x4009 is 9 with bit 14 set.
static const room_spec_t room_specs[] = {
    {ROOM_WATER, HIGH_CEILING, 0, 1, 0},
    {ROOM_UNDERWATER, HIGH_CEILING, 0, 2, 0},
    {ROOM_DEEP, HIGH_CEILING, 0, 3, 0},
    {ROOM_NO_MECHANISM, HIGH_CEILING, 0, 12, 0},
    {ROOM_PLATFORM, HIGH_CEILING, -4096, 16, 0},
    {ROOM_PLATFORM_UP, HIGH_CEILING, 2048, 17, 0},
    {ROOM_ELEVATOR, -15360, 1024, 18, 0},
    {ROOM_CEILING_DOOR, 0, 0, 20, 0},
    {ROOM_CEILING_DOOR_HIGH, -20480, 0, 20, 0},
    {ROOM_FLOOR_DOOR, -8192, -8192, 21, 0},
    {ROOM_SPLIT_DOOR, -8192, -8192, 22, 0},
    {ROOM_SWING_A, HIGH_CEILING, 0, 23, 0},
    {ROOM_SWING_B, HIGH_CEILING, 0, 23, 0},
    {ROOM_SLIDING_DOOR, HIGH_CEILING, 0, 25, 0},
    {ROOM_SPLIT_SLIDE, -8192, -8192, 26, 0},
    {ROOM_WALL_PAIR, HIGH_CEILING, 0, 27, 0},
    {ROOM_DROPPING, HIGH_CEILING, 0, 28, 0},
    {ROOM_DROPPING_MATE, HIGH_CEILING, 0, 0, 0},
    {ROOM_COMPANION_DOOR, 0, 0, 29, 7},
    {ROOM_COMPANION, HIGH_CEILING, 0, 0, 7},
    {ROOM_TURNING_LIFT, HIGH_CEILING, 0, 30, 0},
    {ROOM_NAMED_EFFECTOR, HIGH_CEILING, 0, 31, 0},
    {ROOM_WARP_A, HIGH_CEILING, 0, 15, 1},
    {ROOM_WARP_B, HIGH_CEILING, 0, 15, 2},
    {ROOM_LEVEL_EXIT, HIGH_CEILING, 0, -1, 0},
    {ROOM_ENDING, HIGH_CEILING, 0, -2, 33},
    {ROOM_SECRET, HIGH_CEILING, 0, 32767, 0},
    {ROOM_SOUND, HIGH_CEILING, 0, 10005, 0},
    {ROOM_SOUND_HIGH, HIGH_CEILING, 0, 10460, 0},
    {ROOM_LOCKED_DOOR, 0, 0, 0x4000 | 20, 0},
    {ROOM_OPEN_SPLIT, HIGH_CEILING, 0, static_cast<int16_t>(0x8016), 0},
    {ROOM_LOCKED_SLIDE, HIGH_CEILING, 0, 0x4009, 0},
    {ROOM_ACTIVATED, HIGH_CEILING, -4096, 16, 0},
    {ROOM_ACTIVATED_DOOR, -8192, -8192, 22, 0},
    {ROOM_MARKERS, HIGH_CEILING, 0, 0, 0},
    {ROOM_CAMERA, HIGH_CEILING, 0, 0, 0},
    {ROOM_SECRET_BUTTON, HIGH_CEILING, 0, 0, 0},
    {ROOM_SCENERY, HIGH_CEILING, 0, 0, 0},
    {ROOM_SWITCHES, HIGH_CEILING, 0, 0, 0},
    {ROOM_FORCE_FIELD, HIGH_CEILING, 0, 0, 0},
    {ROOM_SCREENS, HIGH_CEILING, 0, 0, 0},
};
// Catches a missing or extra row, but not two rows that have been swapped.
static_assert(sizeof(room_specs) / sizeof(room_specs[0]) == ROOM_COUNT);

// Appends a sector together with its wall loop and returns the sector's index. The order of the
// points decides which wall is which, so callers that address walls by number rely on it.
static int16_t add_sector(kit_map_t& m, const std::vector<kit_point_t>& points, int32_t ceiling, int32_t floor,
                          int16_t lotag, int16_t hitag)
{
    sector_rec s{};
    // Taken before the loop is appended, while the wall count is still the index of this sector's
    // first wall.
    s.first_wall = static_cast<int16_t>(m.walls.size());
    s.num_walls = static_cast<int16_t>(points.size());
    s.ceiling_height = ceiling;
    s.floor_height = floor;
    s.ceiling_tile = CEILING_TILE;
    s.floor_tile = FLOOR_TILE;
    s.shade_rate = 8;
    s.lotag = lotag;
    s.hitag = hitag;
    s.aux = 256;
    m.sectors.push_back(s);
    kit_add_loop(m, points, WALL_TILE);
    return static_cast<int16_t>(m.sectors.size() - 1);
}

// A sprite on the floor of the sector (or at z), on a status list, with tags.
static int16_t add_sprite(kit_map_t& m, int16_t sector, int32_t x, int32_t y, int16_t tile, int16_t status,
                          int16_t lotag, int16_t hitag, int16_t cstat = 0)
{
    sprite_rec s{};
    s.x = x;
    s.y = y;
    // The sector must already be in the map. A caller that wants another height overwrites z
    // afterwards.
    s.z = m.sectors[static_cast<size_t>(sector)].floor_height;
    s.tile = tile;
    s.sector = sector;
    s.status = status;
    s.lotag = lotag;
    s.hitag = hitag;
    s.cstat = cstat;
    s.clipdist = 32;
    s.scale_x = 64;
    s.scale_y = 64;
    s.owner = -1;
    m.sprites.push_back(s);
    return static_cast<int16_t>(m.sprites.size() - 1);
}

// Turns an offset within a room into a map x: part 512 of room 2 gives 2 * 1536 + 512 = 3584.
static int32_t room_x(kit_sector_room_t r, int32_t part)
{
    return r * ROOM_PITCH + part;
}

// A marker in the room at an eighth of the way across, by slot 1..7.
static int16_t marker(kit_map_t& m, kit_sector_room_t r, int32_t slot, int16_t tile, int16_t status, int16_t lotag,
                      int16_t hitag)
{
    // y -512 is the middle of the room's depth, and slots 1 to 7 keep x 128 units or more from the
    // side walls.
    return add_sprite(m, room_sector(r), room_x(r, slot * 128), -512, tile, status, lotag, hitag, INVISIBLE);
}

static int16_t effector(kit_map_t& m, kit_sector_room_t r, int32_t slot, int16_t lotag, int16_t hitag)
{
    return marker(m, r, slot, 1, 3, lotag, hitag);
}

static void add_sprites(kit_sector_map_t& k)
{
    kit_map_t& m = k.map;
    kit_sector_sprites_t& s = k.sprite;
    s.water_effector = effector(m, ROOM_WATER, 2, 31, 0);
    s.water_activator = marker(m, ROOM_WATER, 4, 2, 8, 55, 0);
    s.door_height_effector = effector(m, ROOM_CEILING_DOOR_HIGH, 4, 9, 0);
    // Raised from the floor at 0, because this effector's own height is part of the fixture.
    m.sprites[static_cast<size_t>(s.door_height_effector)].z = -4096;
    s.split_sound = marker(m, ROOM_SPLIT_DOOR, 4, 5, 0, 30, 31);
    s.swing_a = effector(m, ROOM_SWING_A, 4, 11, 3);
    s.swing_b = effector(m, ROOM_SWING_B, 4, 11, 3);
    effector(m, ROOM_SWING_A, 6, 1, 3);  // the doors' pivot
    // The two swing doors share tags 11 and 3, so the angle sets them apart; the first keeps angle
    // 0.
    m.sprites[static_cast<size_t>(s.swing_b)].angle = 1536;
    s.slide = effector(m, ROOM_SLIDING_DOOR, 4, 15, 4);
    s.wall_pair = effector(m, ROOM_WALL_PAIR, 4, 20, 0);
    s.dropping = effector(m, ROOM_DROPPING, 4, 21, 5);
    s.dropping_mate = effector(m, ROOM_DROPPING_MATE, 4, 21, 5);
    s.companion = effector(m, ROOM_COMPANION, 4, 22, 7);
    s.turning = effector(m, ROOM_TURNING_LIFT, 4, 0, 2);
    effector(m, ROOM_TURNING_LIFT, 6, 1, 2);  // its pivot
    s.named = effector(m, ROOM_NAMED_EFFECTOR, 4, 30, 0);
    s.warp_a = effector(m, ROOM_WARP_A, 4, 17, 9);
    m.sprites[static_cast<size_t>(s.warp_a)].shade = 20;
    s.warp_b = effector(m, ROOM_WARP_B, 4, 17, 9);
    // These two high tags hold sprite indices, which are unknown until the effectors have been
    // added, so the table leaves them 0. In the present order they become 12 and 14.
    m.sectors[static_cast<size_t>(room_sector(ROOM_TURNING_LIFT))].hitag = s.turning;
    m.sectors[static_cast<size_t>(room_sector(ROOM_NAMED_EFFECTOR))].hitag = s.named;
    s.lock_marker = marker(m, ROOM_LOCKED_DOOR, 4, 4, 8, 42, 0);
    s.activator = marker(m, ROOM_ACTIVATED, 4, 2, 8, 50, 0);
    // Both activators stand in one room and differ in low tag (51, 52) and high tag (1, 2).
    s.activator_closed = marker(m, ROOM_ACTIVATED_DOOR, 2, 2, 8, 51, 1);
    s.activator_open = marker(m, ROOM_ACTIVATED_DOOR, 6, 2, 8, 52, 2);
    s.master_switch = marker(m, ROOM_MARKERS, 2, 8, 6, 70, 0);
    s.respawn = marker(m, ROOM_MARKERS, 4, 9, 11, 80, 0);
    s.respawn_enemy = marker(m, ROOM_MARKERS, 6, 9, 11, 80, 1680);
    s.camera = marker(m, ROOM_CAMERA, 2, 621, 1, 90, 0);
    // The screen's high tag 90 repeats the camera's low tag. Unlike the markers, it is added
    // without the invisible bit and stands near the north wall.
    s.screen = add_sprite(m, room_sector(ROOM_CAMERA), room_x(ROOM_CAMERA, 512), -900, 499, 0, 1, 90, 0);
    s.secret_button = add_sprite(m, room_sector(ROOM_SECRET_BUTTON), room_x(ROOM_SECRET_BUTTON, 512), -900, 142, 0,
                                 4, 0, 0);
    m.sprites[static_cast<size_t>(s.secret_button)].palette = 3;
    s.cycler = marker(m, ROOM_SCENERY, 1, 7, 0, 0, 60);
    s.speed_marker = marker(m, ROOM_SCENERY, 3, 10, 0, 0, 512);
    s.touch_plate = marker(m, ROOM_SCENERY, 5, 3, 6, 0, 0);
    s.locator = marker(m, ROOM_SCENERY, 7, 6, 7, 0, 0);
    int16_t sw = room_sector(ROOM_SWITCHES);
    s.plain_switch = add_sprite(m, sw, room_x(ROOM_SWITCHES, 128), -900, 132, 0, 100, 0);
    s.four_way = add_sprite(m, sw, room_x(ROOM_SWITCHES, 256), -900, 146, 0, 110, 0);
    // The three combination switches share low tag 120, while their high tags are 0, 1 and 1.
    s.combo_a = add_sprite(m, sw, room_x(ROOM_SWITCHES, 384), -900, 162, 0, 120, 0);
    s.combo_b = add_sprite(m, sw, room_x(ROOM_SWITCHES, 512), -900, 163, 0, 120, 1);
    s.combo_c = add_sprite(m, sw, room_x(ROOM_SWITCHES, 640), -900, 166, 0, 120, 1);
    s.access_switch = add_sprite(m, sw, room_x(ROOM_SWITCHES, 768), -900, 130, 0, 130, 0);
    m.sprites[static_cast<size_t>(s.access_switch)].palette = 21;
    s.exit_switch = add_sprite(m, sw, room_x(ROOM_SWITCHES, 896), -900, 134, 0, -1, 0);
}

kit_sector_map_t kit_sector_tag_map()
{
    kit_sector_map_t k{};
    // An alias into the result, so the later add_sprites(k) works on this same map.
    kit_map_t& m = k.map;
    m.version = MAP_VERSION;
    m.start_x = 512;
    m.start_y = 1024;
    m.start_z = -9728;
    m.start_angle = 1536;
    m.start_sector = 0;

    std::vector<kit_point_t> corridor;
    for (int32_t r = 0; r < ROOM_COUNT; r++)
    {
        // Each room contributes two points, so wall 2r spans the room's width and wall 2r + 1 the
        // 512-unit gap after it. For room 1 these run from x 1536 to 2560 and from 2560 to 3072.
        corridor.push_back({r * ROOM_PITCH, 0});
        corridor.push_back({r * ROOM_PITCH + ROOM_SIZE, 0});
    }
    corridor.push_back({ROOM_COUNT * ROOM_PITCH, 0});
    corridor.push_back({ROOM_COUNT * ROOM_PITCH, CORRIDOR_DEPTH});
    corridor.push_back({0, CORRIDOR_DEPTH});
    // Must be the first sector added: the start sector is 0 and room r is expected at sector r +
    // 1.
    add_sector(m, corridor, HIGH_CEILING, 0, 0, 0);
    for (const room_spec_t& r : room_specs)
    {
        int32_t x0 = r.room * ROOM_PITCH;
        int32_t x1 = x0 + ROOM_SIZE;
        // The points run north-west, north-east, south-east, south-west, so a room's first wall is
        // its north wall, the second its east wall and the third the portal to the corridor.
        add_sector(m, {{x0, -ROOM_SIZE}, {x1, -ROOM_SIZE}, {x1, 0}, {x0, 0}}, r.ceiling, r.floor, r.lotag, r.hitag);
    }
    // The sliding split door: an hourglass north of the rooms whose top and bottom corners
    // meet at its centre.
    k.slide_split = add_sector(m, {{0, -4096}, {512, -3584}, {1024, -4096}, {1024, -3072}, {512, -3584}, {0, -3072}},
                               HIGH_CEILING, 0, 9, 0);
    // Has to follow the last add_sector and precede the force field code, which reads other_wall.
    kit_link_portals(m);

    // This pointer into the wall vector holds only while no wall is added.
    wall_rec* switches_north = &m.walls[static_cast<size_t>(m.sectors[static_cast<size_t>(room_sector(ROOM_SWITCHES))].first_wall)];
    switches_north->tile = 136;
    switches_north->lotag = 101;
    k.wall_switch = m.sectors[static_cast<size_t>(room_sector(ROOM_SWITCHES))].first_wall;

    // The corridor's wall 2r is the portal into room r.
    k.force_field = corridor_portal(ROOM_FORCE_FIELD);
    // A portal is two walls, one per sector, so both sides get the same mask, flags and tag. Here
    // the corridor's side is wall 78.
    for (int16_t w : {k.force_field, m.walls[static_cast<size_t>(k.force_field)].other_wall})
    {
        wall_rec& f = m.walls[static_cast<size_t>(w)];
        f.mask_tile = 663;
        f.cstat = 16 | 1 | 64;
        f.lotag = 140;
    }
    int16_t screens = m.sectors[static_cast<size_t>(room_sector(ROOM_SCREENS))].first_wall;
    k.screen_wall = screens;
    k.static_wall = static_cast<int16_t>(screens + 1);
    m.walls[static_cast<size_t>(k.screen_wall)].tile = 4120;
    m.walls[static_cast<size_t>(k.static_wall)].tile = 268;
    m.walls[static_cast<size_t>(k.static_wall)].aux = 1289;

    // Runs before the start sprite is added, so the recorded indices count from 0.
    add_sprites(k);
    // The start level entry puts the player on: the corridor's west end, facing north.
    int16_t start = add_sprite(m, 0, m.start_x, m.start_y, 1405, 0, 0, 0);
    m.sprites[static_cast<size_t>(start)].angle = m.start_angle;
    return k;
}

// Only the map itself is written out; the recorded sprite and wall indices are dropped here, and
// code that needs them calls kit_sector_tag_map.
void make_kit_sector_map(kit_t& kit)
{
    kit_add(kit, "SECTORS.MAP", map_bytes(kit_sector_tag_map().map));
}
