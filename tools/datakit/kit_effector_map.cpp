// The effector test map: cells 16384 apart on a grid of eight columns, one per effector kind,
// each cell a room of 2048 by 2048 (floor 0, ceiling -16384 unless a kind wants other
// heights) with the effector in its middle, plus the partner rooms, locators and sprites the
// kind needs. The sample level's turning island is made here as well.
#include "tools/datakit/kit_effector_map.h"

#include <cstddef>
#include <iterator>

namespace
{

// Builds a map of test rooms and can also put a turning island into a map the caller owns.
// kit_effector_map walks KIT_EFFECTOR_KINDS, moves the builder's origin to the next cell and lets
// build_cell append rooms and sprites there; portals and the start position follow once all rooms
// exist. An effector is a sprite with its kind in lotag and its channel in hitag, and partners
// find each other by sharing a channel. kit_effector_channel supplies that number both while
// building and when kit_effector_sector searches the finished map, so the two agree.
constexpr int32_t CELL = 16384;
constexpr int32_t ROOM = 2048;
constexpr int16_t PIC_EFFECTOR = 1;
constexpr int16_t PIC_LOCATOR = 6;
constexpr int16_t PIC_PLAIN = 900;     // a picture with no role of its own
constexpr int16_t PIC_REACTOR = 1088;
constexpr int16_t PIC_BOLT = 4890;
constexpr int16_t WALL_TILE = 1;
constexpr int16_t FLOOR_TILE = 2;
constexpr int16_t SUBWAY_CHANNEL = 1;   // its locators are numbered from 0 up past it
constexpr int16_t LIFT_CHANNEL = 2;     // the turning lift's pair in the kind-0 cell

// The map so far and the origin of the current cell. add_room and add_sprite add ox and oy to x
// and y, so build_cell works in coordinates local to its cell; heights are not shifted.
struct builder_t
{
    kit_map_t m{};
    int32_t ox = 0;
    int32_t oy = 0;
};

// Appends a rectangular room and returns its sector number. first_wall is taken from the wall
// count before the loop is added, so nothing may append walls in between. Heights grow downward: a
// ceiling of -16384 lies above a floor of 0.
int16_t add_room(builder_t& b, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                 int32_t ceiling = -16384, int32_t floor = 0)
{
    sector_rec s{};
    s.first_wall = static_cast<int16_t>(b.m.walls.size());
    s.num_walls = 4;
    s.ceiling_height = ceiling;
    s.floor_height = floor;
    s.ceiling_tile = FLOOR_TILE;
    s.floor_tile = FLOOR_TILE;
    s.shade_rate = 8;
    s.aux = 256;
    b.m.sectors.push_back(s);
    kit_add_loop(b.m,
                 {{b.ox + x0, b.oy + y0}, {b.ox + x1, b.oy + y0}, {b.ox + x1, b.oy + y1},
                  {b.ox + x0, b.oy + y1}},
                 WALL_TILE);
    return static_cast<int16_t>(b.m.sectors.size() - 1);
}

sector_rec& sec(builder_t& b, int16_t s)
{
    return b.m.sectors[static_cast<size_t>(s)];
}

// Wall k of a room in the corner order of add_room: 0 runs along y0, 1 along x1, 2 along y1 and 3
// along x0. Changing that order would move the tags and shades that build_cell puts on single
// walls.
wall_rec& wall_of(builder_t& b, int16_t s, int32_t k)
{
    return b.m.walls[static_cast<size_t>(sec(b, s).first_wall + k)];
}

// The returned reference holds only until the next sprite is appended, as the vector may then
// move. Callers use it at once, to set a shade, cstat or hitag.
sprite_rec& add_sprite(builder_t& b, int16_t sector, int32_t x, int32_t y, int32_t z,
                       int16_t tile, int16_t lotag = 0, int16_t hitag = 0, int16_t angle = 0)
{
    sprite_rec s{};
    s.x = b.ox + x;
    s.y = b.oy + y;
    s.z = z;
    s.tile = tile;
    s.sector = sector;
    s.angle = angle;
    s.clipdist = 32;
    s.scale_x = 64;
    s.scale_y = 64;
    s.owner = -1;
    s.lotag = lotag;
    s.hitag = hitag;
    b.m.sprites.push_back(s);
    return b.m.sprites.back();
}

// x and y default to the middle of a cell's main room. An effector in any other room needs its own
// position, because the sector argument does not move the sprite.
sprite_rec& add_effector(builder_t& b, int16_t sector, int16_t kind, int16_t channel,
                         int32_t z = 0, int16_t angle = 0, int32_t x = ROOM / 2,
                         int32_t y = ROOM / 2)
{
    return add_sprite(b, sector, x, y, z, PIC_EFFECTOR, kind, channel, angle);
}

// The kind's position in KIT_EFFECTOR_KINDS, or -1 if it is not listed. The position decides both
// the grid cell and the channel, so reordering the list changes both.
int16_t cell_index(int16_t kind)
{
    for (size_t k = 0; k < std::size(KIT_EFFECTOR_KINDS); k++)
    {
        if (KIT_EFFECTOR_KINDS[k] == kind)
        {
            return static_cast<int16_t>(k);
        }
    }
    return -1;
}

// One cell: the main room first (its sector is the kind's), then what the kind needs.
void build_cell(builder_t& b, int16_t kind, int16_t ch)
{
    int16_t r = add_room(b, 0, 0, ROOM, ROOM);
    sector_rec& m = sec(b, r);
    switch (kind)
    {
    case 0:
    {
        m.floor_flags = 64;  // riders turn with it
        add_effector(b, r, 0, ch);
        add_effector(b, r, 1, ch);
        // A second turning pair in a room of its own, 4096 east of the cell's origin. It has its
        // own channel so that its pivot is not mixed up with the main room's, and so that a search
        // for kind 0 on the cell's channel finds the main room.
        int16_t lift = add_room(b, 4096, 0, 4096 + ROOM, ROOM);
        sec(b, lift).lotag = 30;
        add_effector(b, lift, 0, LIFT_CHANNEL, -4096, 0, 4096 + ROOM / 2);
        add_effector(b, lift, 1, LIFT_CHANNEL, 0, 0, 4096 + ROOM / 2);
        break;
    }
    case 2:
        m.floor_flags = 2;
        m.floor_slope = 512;
        add_effector(b, r, 2, ch);
        break;
    case 3:
        m.floor_shade = 10;
        m.ceiling_palette = 2;
        m.floor_palette = 3;
        wall_of(b, r, 2).hitag = 1;
        add_effector(b, r, 3, ch).shade = 20;
        break;
    case 4:
    {
        m.floor_shade = 12;
        m.floor_palette = 4;
        wall_of(b, r, 0).shade = 5;
        wall_of(b, r, 1).shade = 30;
        wall_of(b, r, 2).hitag = 1;
        add_effector(b, r, 4, ch).shade = -10;
        add_sprite(b, r, 200, 1024, -1024, PIC_PLAIN).cstat = 16;
        break;
    }
    case 5:
    {
        // This room spans x 2048 to 8192 and shares the main room's whole east edge. The three
        // locators stand in it at the effector's height, numbered from 0 through their lotags.
        int16_t z = add_room(b, ROOM, 0, 4 * ROOM, ROOM);
        add_effector(b, r, 5, ch, -4096);
        add_sprite(b, z, 3 * ROOM, ROOM / 2, -4096, PIC_LOCATOR, 0);
        add_sprite(b, z, 3 * ROOM, 3 * ROOM / 4, -4096, PIC_LOCATOR, 1);
        add_sprite(b, z, 2 * ROOM, 3 * ROOM / 4, -4096, PIC_LOCATOR, 2);
        break;
    }
    case 6:
    {
        // The track: a zero'd strip west of the engine, with the car at its far end.
        int16_t track = add_room(b, -4 * ROOM, 0, 0, ROOM);
        sec(b, r).aux = 64;
        add_effector(b, r, 6, SUBWAY_CHANNEL, 0, 1024);
        // The car's room spans x -10240 to -8192, so its effector goes to -9216, the middle.
        // Engine and car share SUBWAY_CHANNEL, which is what ties them together.
        int16_t car = add_room(b, -5 * ROOM, 0, -4 * ROOM, ROOM);
        sec(b, car).aux = 64;
        add_effector(b, car, 14, SUBWAY_CHANNEL, 0, 0, -4 * ROOM - ROOM / 2);
        // The four locators form a diamond around the middle of the track, (-4096, 1024): 0 on the
        // low y side, 1 to the east, 2 to the west and 3 on the high y side.
        add_sprite(b, track, -2 * ROOM, ROOM / 4, 0, PIC_LOCATOR, 0);
        add_sprite(b, track, -ROOM, ROOM / 2, 0, PIC_LOCATOR, 1).hitag = 1;
        add_sprite(b, track, -3 * ROOM, ROOM / 2, 0, PIC_LOCATOR, 2);
        add_sprite(b, track, -2 * ROOM, 3 * ROOM / 4, 0, PIC_LOCATOR, 3);
        break;
    }
    case 8:
    case 9:
        m.lotag = 20;
        m.ceiling_height = -8192;
        m.floor_shade = 20;
        m.ceiling_shade = 18;
        for (int32_t k = 0; k < 4; k++)
        {
            wall_of(b, r, k).shade = 24;
        }
        add_effector(b, r, kind, ch);
        break;
    case 10:
        m.lotag = 20;
        m.ceiling_height = -8192;
        add_effector(b, r, 10, ch);
        break;
    case 11:
    {
        m.lotag = 23;
        // The two leaves share a channel and mirror each other: this effector sits on the west
        // edge of its room, the other on the east edge of the second room at x 6144, with angle
        // 1024.
        add_effector(b, r, 11, ch, 0, 0, 0, ROOM / 2);
        int16_t leaf = add_room(b, 4096, 0, 4096 + ROOM, ROOM);
        sec(b, leaf).lotag = 23;
        add_effector(b, leaf, 11, ch, 0, 1024, 4096 + ROOM, ROOM / 2);
        break;
    }
    case 12:
        m.floor_shade = 20;
        m.ceiling_shade = 16;
        add_effector(b, r, 12, ch).shade = 4;
        break;
    case 13:
        add_effector(b, r, 13, ch, -12288, 512);
        break;
    case 15:
        m.lotag = 25;
        add_effector(b, r, 15, ch);
        break;
    case 16:
        add_effector(b, r, 16, ch);
        add_sprite(b, r, 512, 512, 0, PIC_REACTOR);
        break;
    case 17:
    {
        m.lotag = 15;
        m.hitag = 1;
        add_room(b, ROOM, 0, 2 * ROOM, ROOM);
        add_effector(b, r, 17, ch).shade = 20;
        // The upper stop has the same 16384 of headroom as the lower one, with floor and ceiling
        // both 24576 higher. Each stop has a plain room to its east, and the two effectors share
        // the channel while the sector hitags 1 and 2 tell the stops apart.
        int16_t upper = add_room(b, 0, 2 * ROOM, ROOM, 3 * ROOM, -40960, -24576);
        sec(b, upper).lotag = 15;
        sec(b, upper).hitag = 2;
        add_room(b, ROOM, 2 * ROOM, 2 * ROOM, 3 * ROOM, -40960, -24576);
        add_effector(b, upper, 17, ch, -24576, 0, ROOM / 2, 2 * ROOM + ROOM / 2);
        break;
    }
    case 18:
        add_effector(b, r, 18, ch, -2048);
        break;
    case 19:
    {
        m.ceiling_height = -4096;
        wall_of(b, r, 0).mask_tile = 230;
        wall_of(b, r, 0).cstat = 16 | 64 | 1;
        add_effector(b, r, 19, ch);
        int16_t turn = add_room(b, 4096, 0, 4096 + ROOM, ROOM);
        sec(b, turn).floor_shade = 7;
        // This kind 0 and 1 pair reuses the cell's channel, so it belongs to the same group as the
        // kind 19 effector in the main room.
        add_effector(b, turn, 0, ch, 0, 0, 4096 + ROOM / 2);
        add_effector(b, turn, 1, ch, 0, 0, 4096 + ROOM / 2).shade = 3;
        break;
    }
    case 20:
        m.lotag = 27;
        // Puts the effector at x 1900, 148 short of the east wall, instead of in the middle.
        add_effector(b, r, 20, ch, 0, 0, ROOM - 148);
        break;
    case 21:
        m.lotag = 28;
        m.aux = 8;
        add_effector(b, r, 21, ch, 4096);
        break;
    case 22:
        m.aux = 16;
        add_effector(b, r, 22, ch);
        break;
    case 24:
    case 34:
        m.aux = kind == 24 ? 256 : 128;
        add_effector(b, r, kind, ch);
        add_sprite(b, r, 512, 1024, 0, PIC_PLAIN);
        break;
    case 25:
        m.aux = 32;
        add_effector(b, r, 25, ch, -8192);
        break;
    case 29:
        // The neighbour's floor at 1024 is lower than the main room's floor at 0, while both
        // ceilings are level.
        add_room(b, 0, ROOM, ROOM, 2 * ROOM, -16384, 1024);
        add_effector(b, r, 29, ch);
        break;
    case 30:
    {
        m.lotag = 31;
        int16_t z = add_room(b, ROOM, 0, 4 * ROOM, ROOM);
        add_effector(b, r, 30, ch);
        add_sprite(b, z, ROOM / 2, ROOM / 2, 0, PIC_LOCATOR, 0);
        add_sprite(b, z, 7 * ROOM / 2, ROOM / 2, 0, PIC_LOCATOR, 1);
        break;
    }
    case 31:
        add_effector(b, r, 31, ch, -2048);
        break;
    case 32:
        add_effector(b, r, 32, ch, -8192);
        break;
    case 35:
        m.aux = 64;
        add_effector(b, r, 35, ch, -8192);
        break;
    case 36:
        m.aux = 1625;
        add_effector(b, r, 36, ch);
        break;
    case 28:
        add_effector(b, r, 28, ch);
        // Both sprites carry the channel in hitag, with lotag 0, which links them to the effector.
        add_sprite(b, r, 300, 300, -8192, PIC_BOLT, 0, ch);
        add_sprite(b, r, 1700, 1700, -8192, PIC_BOLT, 0, ch);
        break;
    case 131:
        m.ceiling_height = 0;  // closed: the blasts have no room
        add_effector(b, r, 131, ch);
        break;
    default:
        add_effector(b, r, kind, ch);
        break;
    }
}

}  // namespace

// Kind 1 answers with the channel of kind 0, whose cell holds it as the pivot. Listed kinds get 10
// plus their position, so the fifth entry gets 14, which keeps clear of the fixed channels 1 and
// 2. An unlisted kind gives -1.
int16_t kit_effector_channel(int16_t kind)
{
    if (kind == 1)
    {
        kind = 0;
    }
    if (kind == 6 || kind == 14)
    {
        return SUBWAY_CHANNEL;
    }
    int16_t c = cell_index(kind);
    return c < 0 ? static_cast<int16_t>(-1) : static_cast<int16_t>(10 + c);
}

// Builds the whole map afresh on each call, so keep the result when it is needed often. The
// channel has to match as well as the kind: kind 0 effectors also stand in the lift room and in
// the kind 19 cell, on other channels. Returns -1 if no sprite matches.
int16_t kit_effector_sector(int16_t kind)
{
    if (kind == 1)
    {
        kind = 0;
    }
    kit_map_t m = kit_effector_map();
    int16_t ch = kit_effector_channel(kind);
    for (const sprite_rec& s : m.sprites)
    {
        if (s.tile == PIC_EFFECTOR && s.lotag == kind && s.hitag == ch)
        {
            return s.sector;
        }
    }
    return -1;
}

kit_map_t kit_effector_map()
{
    builder_t b;
    b.m.version = 7;
    // build_cell holds a reference to its main sector while add_room appends more. The reserve
    // keeps such references valid as long as the map has no more than 256 sectors.
    b.m.sectors.reserve(256);
    for (size_t k = 0; k < std::size(KIT_EFFECTOR_KINDS); k++)
    {
        int16_t kind = KIT_EFFECTOR_KINDS[k];
        // Entry 11, for example, goes to column 3 of row 1, so its origin is (49152, 16384).
        b.ox = static_cast<int32_t>(k % 8) * CELL;
        b.oy = static_cast<int32_t>(k / 8) * CELL;
        build_cell(b, kind, kit_effector_channel(kind));
    }
    kit_link_portals(b.m);
    // The start: the middle of the demo camera's cell, which nothing moves.
    int16_t c = cell_index(27);
    b.m.start_x = (c % 8) * CELL + ROOM / 2;
    b.m.start_y = (c / 8) * CELL + ROOM / 2;
    b.m.start_z = -9728;
    b.m.start_angle = 512;
    for (size_t s = 0; s < b.m.sectors.size(); s++)
    {
        const sector_rec& r = b.m.sectors[s];
        const wall_rec& w = b.m.walls[static_cast<size_t>(r.first_wall)];
        // The start is the middle of a main room, so taking off half a room gives its origin
        // corner, which is the first point add_room passes for the loop. The room whose first wall
        // begins there is the start sector.
        if (w.x == b.m.start_x - ROOM / 2 && w.y == b.m.start_y - ROOM / 2)
        {
            b.m.start_sector = static_cast<int16_t>(s);
        }
    }
    return b.m;
}

// Cuts a square hole of side 2 * half into the room and fills it with a new sector, whose number
// is returned. The room takes over the hole's walls just by raising its wall count, so its own
// walls must be the last in the map when this is called. The square must lie inside the room.
int16_t kit_add_turning_island(kit_map_t& m, int16_t room, int32_t cx, int32_t cy, int32_t half,
                               int16_t channel)
{
    int32_t h = half;
    // The hole in the room runs the other way round from the island's own loop.
    kit_add_loop(m, {{cx - h, cy - h}, {cx - h, cy + h}, {cx + h, cy + h}, {cx + h, cy - h}},
                 WALL_TILE);
    m.sectors[static_cast<size_t>(room)].num_walls =
        static_cast<int16_t>(m.sectors[static_cast<size_t>(room)].num_walls + 4);

    // Copied from the room so that the island keeps its ceiling, shades and tiles. Taking 256 off
    // the floor height raises it slightly above the room's floor.
    sector_rec island = m.sectors[static_cast<size_t>(room)];
    island.first_wall = static_cast<int16_t>(m.walls.size());
    island.num_walls = 4;
    island.floor_height -= 256;
    island.floor_flags = 64;  // what stands on it turns with it
    island.lotag = 0;
    island.hitag = 0;
    island.aux = 64;
    m.sectors.push_back(island);
    int16_t n = static_cast<int16_t>(m.sectors.size() - 1);
    kit_add_loop(m, {{cx - h, cy - h}, {cx + h, cy - h}, {cx + h, cy + h}, {cx - h, cy + h}},
                 10);
    kit_link_portals(m);

    sprite_rec e{};
    e.x = cx;
    e.y = cy;
    e.z = island.floor_height;
    e.tile = PIC_EFFECTOR;
    e.sector = n;
    e.clipdist = 32;
    e.scale_x = 64;
    e.scale_y = 64;
    e.owner = -1;
    e.hitag = channel;
    // lotag is still 0 here, which makes this the kind 0 effector. push_back copies the record, so
    // it can be changed to kind 1 and added again at the same place and on the same channel.
    m.sprites.push_back(e);  // the turning effector
    e.lotag = 1;
    m.sprites.push_back(e);  // its pivot
    return n;
}

void make_kit_effector_map(kit_t& kit)
{
    kit_add(kit, "EFFECTS.MAP", map_bytes(kit_effector_map()));
}
