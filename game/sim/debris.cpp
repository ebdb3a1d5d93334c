// Debris spawners, the decal ring, the shade cyclers and the followers.
#include "game/sim/debris.h"

#include <cstring>

#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/sim/actors.h"
#include "game/sim/level_tables.h"
#include "game/sim/picture_class.h"
#include "game/sim/weapons_local.h"

constexpr int16_t PICTURE_BIG_GIBS = 1920;  // its gibs fly from higher up
constexpr int16_t PICTURE_SMALL_GIB = 2250;
constexpr int16_t PICTURE_SCRAP = 2390;
constexpr int16_t PICTURE_MAIL = 4410;
constexpr int16_t PICTURE_MONEY = 1233;
constexpr int16_t PICTURE_PAPER = 4460;

int16_t decal_ring[DECAL_RING_LIMIT];
int16_t decal_ring_index = 0;

// Static storage starts as zeros, and 0 would read as a sprite number, so the ring counts as empty
// only after this has filled it with -1.
void debris_reset()
{
    for (int16_t& d : decal_ring)
    {
        d = -1;
    }
    decal_ring_index = 0;
}

// The count of pieces a script or map may ask for: never more than sprites exist.
static int32_t piece_count(int32_t n)
{
    // A negative count gives 0, so the loops that count down from it do not run.
    return n < 0 ? 0 : (n > SPRITE_LIMIT ? SPRITE_LIMIT : n);
}

// The sprite that owns a player's gibs; a bad player number gives -1 as the owner instead of an
// index outside the player table.
static int16_t body_of(int16_t player)
{
    return player_number_ok(player) ? players[player].body_sprite : -1;
}

// Where the gibs of the sprite start and how big they are; false for a sprite that names
// nothing in the map.
static bool gib_start(int16_t sprite, int32_t* z, uint8_t* size)
{
    if (!sprite_in_use(sprite) || !sector_number_ok(sprites[sprite].sector))
    {
        return false;
    }
    // Only an enemy narrower than 16 throws the small size 8; everything else throws 32.
    const sprite_rec& t = sprites[sprite];
    *size = is_enemy(sprite) && t.scale_x < 16 ? 8 : 32;
    // Heights grow downward, so the smaller of the two values is the higher one: a sprite sunk
    // below its floor starts its gibs from the floor. With z 10000 and floor 8000 they start at
    // 8000 - 2048 = 5952, and a big-gibs sprite at 5952 - 6144 = -192.
    int32_t floor = floor_height_at(t.sector, t.x, t.y);
    *z = wrap_sub(t.z < floor ? t.z : floor, 2048);
    if (t.tile == PICTURE_BIG_GIBS)
    {
        *z = wrap_sub(*z, 6144);
    }
    return true;
}

// Runs after create_sprite and quarters what it was given: size 32 becomes 8, and size 8 becomes
// 2.
static void small_gib_size(int16_t piece)
{
    if (sprites[piece].tile == PICTURE_SMALL_GIB)
    {
        sprites[piece].scale_x = static_cast<uint8_t>(sprites[piece].scale_x >> 2);
        sprites[piece].scale_y = static_cast<uint8_t>(sprites[piece].scale_y >> 2);
    }
}

// Each piece is scattered up to 128 units sideways and up to 8191 above the start height, then
// thrown upward. Nothing is spawned, and no random number drawn, when gib_start refuses the
// sprite.
void spawn_guts(int16_t sprite, int16_t picture, int32_t count, int16_t player)
{
    int32_t z = 0;
    uint8_t size = 32;
    if (!gib_start(sprite, &z, &size))
    {
        return;
    }
    const sprite_rec& t = sprites[sprite];
    // Pieces of an enemy in palette 6 take that palette too; for other sprites the palette set by
    // create_sprite stays.
    bool red = is_enemy(sprite) && t.palette == 6;
    int16_t owner = body_of(player);
    for (int32_t k = piece_count(count); k > 0; k--)
    {
        // Each draw has its own statement because C++ leaves the order in which call arguments are
        // evaluated open. Moving the draws into the call, or reordering them, would change which
        // piece gets which number and everything drawn later.
        int32_t a = engine_random() & 2047;
        int32_t yo = (engine_random() & 255) - 128;
        int32_t xo = (engine_random() & 255) - 128;
        // Negative is upward: -512 to -2559. The outward speed below is only 48 to 79, so these
        // pieces mostly go up.
        int32_t vz = -512 - (engine_random() & 2047);
        int32_t vx = (engine_random() & 31) + 48;
        int32_t h = engine_random() & 8191;
        int16_t g = create_sprite(t.sector, wrap_add(t.x, xo), wrap_add(t.y, yo), wrap_sub(z, h), picture, -32,
                                  size, size, static_cast<int16_t>(a), static_cast<int16_t>(vx),
                                  static_cast<int16_t>(vz), owner, STATUS_MISC);
        small_gib_size(g);
        if (red)
        {
            sprites[g].palette = 6;
        }
    }
}

// Shares the start height and size with spawn_guts but does not scatter the pieces or copy a
// palette, so a piece takes three draws instead of six.
void spawn_guts_down(int16_t sprite, int16_t picture, int32_t count, int16_t player)
{
    int32_t z = 0;
    uint8_t size = 32;
    if (!gib_start(sprite, &z, &size))
    {
        return;
    }
    const sprite_rec& t = sprites[sprite];
    int16_t owner = body_of(player);
    for (int32_t k = piece_count(count); k > 0; k--)
    {
        int32_t a = engine_random() & 2047;
        int32_t vz = -512 - (engine_random() & 2047);
        // The low seven bits never overlap 256, so the OR acts as an addition: speeds run from 256
        // to 383.
        int32_t vx = (engine_random() & 127) | 256;
        int16_t g = create_sprite(t.sector, t.x, t.y, z, picture, -32, size, size, static_cast<int16_t>(a),
                                  static_cast<int16_t>(vx), static_cast<int16_t>(vz), owner, STATUS_MISC);
        small_gib_size(g);
    }
}

// Tests the sprite itself instead of calling gib_start, so the start height follows the sprite's
// own z and is not raised to the floor. The source sprite, not a player, owns the scrap.
void spawn_scrap(int16_t sprite, int32_t count)
{
    if (!sprite_in_use(sprite) || !sector_number_ok(sprites[sprite].sector))
    {
        return;
    }
    const sprite_rec& t = sprites[sprite];
    for (int32_t k = piece_count(count); k > 0; k--)
    {
        // Seven draws per piece in this order: height, y, x, upward speed, outward speed, angle
        // and picture.
        int32_t h = engine_random() & 8191;
        int32_t yb = engine_random() & 255;
        int32_t xb = engine_random() & 255;
        int32_t v = engine_random() & 2047;
        int32_t s = engine_random() & 63;
        int32_t a = engine_random() & 2047;
        int32_t p = engine_random() & 15;
        // The picture is 2390 plus 0 to 15, the outward speed 64 to 127 and the upward speed -512
        // to -2559.
        create_sprite(t.sector, wrap_add(t.x, xb - 128), wrap_add(t.y, yb - 128), wrap_sub(wrap_sub(t.z, h), 2048),
                      static_cast<int16_t>(PICTURE_SCRAP + p), -8, 48, 48, static_cast<int16_t>(a),
                      static_cast<int16_t>(s + 64), static_cast<int16_t>(-512 - v), sprite, STATUS_MISC);
    }
}

// Shared by the three paper-like spawners, which differ only in the picture. Pieces get no speed
// here; they appear in a column above the sprite, at its x and y.
static void spawn_pieces(int16_t sprite, int16_t picture, int32_t count)
{
    if (!sprite_in_use(sprite) || !sector_number_ok(sprites[sprite].sector))
    {
        return;
    }
    const sprite_rec& t = sprites[sprite];
    for (int32_t k = piece_count(count); k > 0; k--)
    {
        // A remainder, not a mask, because 12032 is not a power of two: the height above the
        // sprite is 0 to 12031.
        int32_t h = engine_random() % 12032;
        int32_t a = engine_random() & 2047;
        int16_t piece = create_sprite(t.sector, t.x, t.y, wrap_sub(t.z, h), picture, -32, 8, 8,
                                      static_cast<int16_t>(a), 0, 0, 0, STATUS_MISC);
        // Overwrites the whole flag word with 0, 4, 8 or 12. This third draw comes after
        // create_sprite, so any numbers that call drew would fall between it and the angle.
        sprites[piece].cstat = static_cast<int16_t>(engine_random() & 12);
    }
}

void spawn_pieces_4410(int16_t sprite, int32_t count)
{
    spawn_pieces(sprite, PICTURE_MAIL, count);
}

void spawn_pieces_1233(int16_t sprite, int32_t count)
{
    spawn_pieces(sprite, PICTURE_MONEY, count);
}

void spawn_pieces_4460(int16_t sprite, int32_t count)
{
    spawn_pieces(sprite, PICTURE_PAPER, count);
}

// The pictures that enter the ring; a slot's sprite is hidden only while it still is one, so
// that a slot whose decal went and whose number a new sprite took leaves that sprite alone.
static bool is_decal_picture(int16_t picture)
{
    switch (picture)
    {
    case 550: case 672: case 673: case 674:  // footprints
    case 952:                                // bullet hole
    case 2296: case 2297: case 2298: case 2299:
    case 2300: case 2309:
        return true;
    default:
        return false;
    }
}

// Decals are hidden by a width of 0, not released. With a limit of 2, decals A and B fill slots 0
// and 1; C then takes slot 0 and hides A.
void limit_decal(int16_t sprite)
{
    if (!sprite_in_use(sprite))
    {
        return;
    }
    int32_t limit = decal_limit > DECAL_RING_LIMIT ? DECAL_RING_LIMIT : decal_limit;
    // With no decals allowed, the new one is hidden at once and the ring is left alone, which also
    // keeps the remainder below from dividing by zero.
    if (limit <= 0)
    {
        sprites[sprite].scale_x = 0;
        return;
    }
    // The limit may have dropped since the last call, leaving the index past its end; filling then
    // starts over at slot 0.
    if (decal_ring_index < 0 || decal_ring_index >= limit)
    {
        decal_ring_index = 0;
    }
    int16_t old = decal_ring[decal_ring_index];
    // A sprite that meets its own number in the slot must not hide itself.
    if (sprite_in_use(old) && old != sprite && is_decal_picture(sprites[old].tile))
    {
        sprites[old].scale_x = 0;
    }
    decal_ring[decal_ring_index] = sprite;
    decal_ring_index = static_cast<int16_t>((decal_ring_index + 1) % limit);
}

void cycle_shades()
{
    int32_t n = shade_cycler_count < 0 ? 0 : (shade_cycler_count > MAX_SHADE_CYCLERS ? MAX_SHADE_CYCLERS : shade_cycler_count);
    for (int32_t q = n - 1; q >= 0; q--)
    {
        shade_cycler_rec& c = shade_cyclers[q];
        if (!sector_number_ok(c.sector))
        {
            continue;
        }
        sector_rec& sec = sectors[c.sector];
        // The wave is added to high_shade and then cut to the range. With low 10 and high 20, a
        // sine value of -8192 adds -8 and gives 12, while 8192 adds 8 and gives 28, cut to 20.
        int16_t s = static_cast<int16_t>(c.high_shade + (sine_table[c.phase & 2047] >> 10));
        if (s < c.low_shade)
        {
            s = c.low_shade;
        }
        else if (s > c.high_shade)
        {
            s = c.high_shade;
        }
        // The sector's aux is the speed. The phase advances before the on test, so a switched-off
        // cycler keeps its place in time; masking with 2047 keeps the table index in range even
        // once the phase has wrapped negative.
        c.phase = static_cast<int16_t>(c.phase + sec.aux);
        if (c.on == 0)
        {
            continue;
        }
        int8_t shade = static_cast<int8_t>(s);
        for (wall_link_t link : sector_walls(c.sector))
        {
            wall_rec& w = walls[link.wall];
            // A high tag of 1 exempts a wall from the shading.
            if (w.hitag == 1)
            {
                continue;
            }
            w.shade = shade;
            if ((w.cstat & WALL_SWAP_BOTTOM) != 0 && wall_is_valid(w.other_wall))
            {
                walls[w.other_wall].shade = shade;
            }
        }
        sec.floor_shade = shade;
        sec.ceiling_shade = shade;
    }
}

// Each follower either leaves with its player's ride, or is shown or hidden and then shifted along
// with the player. A follower whose owner is no player is left untouched.
void update_followers()
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_FOLLOWERS); w.sprite >= 0; w.step())
    {
        int16_t f = w.sprite;
        sprite_rec& s = sprites[f];
        int16_t pn = player_number_of(s.owner);
        if (pn < 0)
        {
            continue;
        }
        player_rec& p = players[pn];
        bool on_surface = sector_number_ok(p.sector) && sectors[p.sector].lotag == 1;
        // The ride ends when the player is held, leaves a sector of low tag 1, or has no body with
        // aux above 0. The player's link is cleared before the release so it does not name a freed
        // sprite.
        if (p.holder_sprite >= 0 || !on_surface || !sprite_in_use(p.body_sprite) || sprites[p.body_sprite].aux <= 0)
        {
            p.surface_sprite = -1;
            release_sprite(f);
            continue;
        }
        if (!sector_number_ok(s.sector))
        {
            continue;
        }
        // Shown only while the player is on the ground with floor_snap_off at 1. The picture state
        // then steps 0 to 8 and returns to 0, a cycle of nine tics.
        if (p.on_ground != 0 && p.floor_snap_off == 1)
        {
            s.cstat = static_cast<int16_t>(SPRITE_BLOCKS | SPRITE_HITSCAN);
            s.z = wrap_add(sectors[s.sector].ceiling_height, 6912);
            s.angle = p.angle;
            actor_rec& a = actors[f];
            a.state[0] = a.state[0] >= 8 ? 0 : a.state[0] + 1;
        }
        else
        {
            if (sectors[s.sector].lotag != 2)
            {
                s.z = sectors[s.sector].floor_height;
            }
            s.cstat = static_cast<int16_t>(SPRITE_INVISIBLE);
        }
        // Moves by the player's own displacement, so the gap between them stays: with pos_x 1000
        // and safe_x 990, a follower at 995 goes to 1005.
        set_sprite_position(f, wrap_add(s.x, wrap_sub(p.pos_x, p.safe_x)), wrap_add(s.y, wrap_sub(p.pos_y, p.safe_y)), s.z);
    }
}
