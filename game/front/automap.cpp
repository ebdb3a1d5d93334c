// The line map. Products of world distances and the zoomed sines leave 32 bits (and a map
// or zoom from outside may leave 64), so positions are worked in 128 bits and every line is
// cut to a box around the frame before the engine's 32-bit line drawing gets it.
#include "game/front/automap.h"

#include "Engine/src/display/timer.h"
#include "Engine/src/draw2d.h"
#include "Engine/src/frame.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/loop/settings.h"
#include "game/sim/player.h"

namespace
{

// The box reaches 262144 pixels (2^30 / 4096) each way from the frame's corner, so an end point
// cut to it fits the 32-bit arguments of draw_line_2d.
constexpr int64_t LINE_BOX = int64_t{1} << 30;  // 1/4096 pixel: far beyond any frame
// Clamping at 2^62 leaves room to add half the frame to an offset in 64 bits.
constexpr int64_t POINT_LIMIT = int64_t{1} << 62;
constexpr int32_t WALL_EDGE_FLAGS = 16 | 32;   // wall bits that always show a two-sided wall
constexpr int32_t MOVING_SPEED = 16;

// An angle has 2048 steps to the turn, and the mask wraps one of either sign: -512 reads entry
// 1536.
int64_t sine(int64_t a)
{
    return sine_table[a & 2047];
}

int64_t shift16(__int128 v)
{
    __int128 r = v >> 16;
    return static_cast<int64_t>(r > POINT_LIMIT ? POINT_LIMIT : (r < -POINT_LIMIT ? -POINT_LIMIT : r));
}

// The map's turn and zoom: e and f the zoomed sines, g and h the same through the aspect.
struct map_turn_t
{
    int64_t cx, cy;
    int64_t e, f, g, h;
    int64_t half_w, half_h;
};

// Adding 512 steps is a quarter turn, so e and f are a quarter turn apart. At angle 0, f is zero
// and e sits at the sine's negative peak: a growing world x moves up the frame and a growing world
// y moves right.
map_turn_t make_turn(int32_t cx, int32_t cy, int32_t zoom, int32_t angle)
{
    map_turn_t t;
    t.cx = cx;
    t.cy = cy;
    t.e = int64_t{zoom} * sine(-int64_t{angle} - 512);
    t.f = int64_t{zoom} * sine(-int64_t{angle});
    // view_aspect is 16.16, so 65536 would leave the vertical factors equal to the horizontal
    // ones.
    t.g = shift16(static_cast<__int128>(t.f) * view_aspect);
    t.h = shift16(static_cast<__int128>(t.e) * view_aspect);
    // Half the frame in 1/4096 pixel is width * 4096 / 2, hence the shift by 11: a width of 320
    // gives 655360, which is 160 pixels.
    t.half_w = int64_t{frame_width} << 11;
    t.half_h = int64_t{frame_height} << 11;
    return t;
}

// Screen offset from the frame's centre of a world point, in 1/4096 pixel.
void offset_of(const map_turn_t& t, int64_t x, int64_t y, int64_t* sx, int64_t* sy)
{
    // Holding the differences in 128 bits makes the products below 128-bit too; shift16 then drops
    // the 16 fraction bits and clamps.
    __int128 dx = x - t.cx, dy = y - t.cy;
    *sx = shift16(dx * t.f - dy * t.e);
    *sy = shift16(dy * t.g + dx * t.h);
}

// Cuts the segment to lo..hi in its first coordinate a (b the other); false when nothing is left.
bool cut_axis(int64_t& a1, int64_t& b1, int64_t& a2, int64_t& b2, int64_t lo, int64_t hi)
{
    // With both ends beyond the same bound nothing is left. Past this test, an end that lies
    // outside has its partner on another side of that bound, so oa - a below can't be zero.
    if ((a1 < lo && a2 < lo) || (a1 > hi && a2 > hi))
    {
        return false;
    }
    for (int pass = 0; pass < 2; pass++)
    {
        int64_t& a = pass == 0 ? a1 : a2;
        int64_t& b = pass == 0 ? b1 : b2;
        const int64_t oa = pass == 0 ? a2 : a1;
        const int64_t ob = pass == 0 ? b2 : b1;
        if (a < lo || a > hi)
        {
            int64_t bound = a < lo ? lo : hi;
            // Moves b in proportion to the way a travels to the bound. For (-10, 0) to (10, 20)
            // cut to 0..5, the first end gains 10 * 20 / 20 and becomes (0, 10); the second pass
            // works from that cut end and gives (5, 15).
            b += static_cast<int64_t>(static_cast<__int128>(bound - a) * (ob - b) / (oa - a));
            a = bound;
        }
    }
    return true;
}

void line_between(const map_turn_t& t, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                  uint8_t colour)
{
    int64_t ax, ay, bx, by;
    offset_of(t, x1, y1, &ax, &ay);
    offset_of(t, x2, y2, &bx, &by);
    ax += t.half_w;
    ay += t.half_h;
    bx += t.half_w;
    by += t.half_h;
    // The second call swaps the coordinates to cut the vertical axis. It interpolates x between
    // two values already in the box, so the first cut still holds afterwards. The narrowing casts
    // below rely on both cuts.
    if (!cut_axis(ax, ay, bx, by, -LINE_BOX, LINE_BOX) || !cut_axis(ay, ax, by, bx, -LINE_BOX, LINE_BOX))
    {
        return;
    }
    draw_line_2d(static_cast<int32_t>(ax), static_cast<int32_t>(ay), static_cast<int32_t>(bx),
                 static_cast<int32_t>(by), colour);
}

// One bit per sector, lowest bit first: sector 10 is bit 2 of byte 1.
bool sector_seen(int32_t s)
{
    return (map_seen_sector_bits[s >> 3] & (1 << (s & 7))) != 0;
}

// Step 1: walls toward a neighbour not seen, where the floor or ceiling steps or the wall
// is marked to show.
void draw_two_sided_walls(const map_turn_t& t)
{
    for (int32_t s = 0; s < sector_count; s++)
    {
        if (!sector_seen(s))
        {
            continue;
        }
        for (wall_link_t link : sector_walls(s))
        {
            int32_t n = wall_neighbour(link.wall);
            int32_t other = walls[link.wall].other_wall;
            // A wall between two seen sectors is left out, so what remains is the edge of the
            // explored area, drawn from its seen side. A negative neighbour means a solid wall,
            // which step 3 handles.
            if (n < 0 || !wall_is_valid(other) || sector_seen(n))
            {
                continue;
            }
            bool level = sectors[n].ceiling_height == sectors[s].ceiling_height &&
                         sectors[n].floor_height == sectors[s].floor_height;
            // Between sectors of equal heights the wall is still drawn when either of its two
            // sides carries an edge flag.
            if (level && ((walls[link.wall].cstat | walls[other].cstat) & WALL_EDGE_FLAGS) == 0)
            {
                continue;
            }
            // A wall record holds its starting corner; the end is the start of the next wall in
            // the loop.
            const wall_rec& a = walls[link.wall];
            const wall_rec& b = walls[link.next];
            line_between(t, a.x, a.y, b.x, b.y, AUTOMAP_WALL_COLOUR);
        }
    }
}

// Seen from above, a wall-aligned sprite is a single line along its width. The start lies k scaled
// units back from the sprite's position and the end a full width further on.
void draw_trip_line(const map_turn_t& t, const sprite_rec& sp, uint8_t colour)
{
    const int32_t tile = TILE_TRIP_LINE;
    int64_t w = tile_width[tile];
    // The tile's own offset is a signed byte packed into tile_anim; the cast restores the sign, so
    // 0xFD counts as -3.
    int64_t o = static_cast<int8_t>(tile_anim[tile] >> ANIM_OFFSET_X_SHIFT) + sp.offset_x;
    // For a width of 32 and an offset of 3, k is 19 and the line reaches 19 units one way and 13
    // the other, before scaling. Flipped, k is 13 and the two swap.
    int64_t k = ((sp.cstat & SPRITE_FLIP_X) != 0 ? -o : o) + w / 2;
    int64_t r = sp.scale_x;
    int64_t s1 = sine(sp.angle), s2 = sine(int64_t{sp.angle} - 512);
    int64_t x1 = sp.x - ((k * r * s1) >> 16), y1 = sp.y - ((k * r * s2) >> 16);
    int64_t x2 = x1 + ((w * r * s1) >> 16), y2 = y1 + ((w * r * s2) >> 16);
    line_between(t, x1, y1, x2, y2, colour);
}

// Finds one corner from the sprite's position, then steps along the width and the height for the
// other three. At angle 0 the width runs along world y and the height along world x.
void draw_floor_outline(const map_turn_t& t, const sprite_rec& sp, uint8_t colour)
{
    int32_t tile = sp.tile;
    // The tile is tested before it indexes the animation and size tables.
    if (tile < 0 || tile >= TILE_LIMIT)
    {
        return;
    }
    int64_t ox = static_cast<int8_t>(tile_anim[tile] >> ANIM_OFFSET_X_SHIFT) + sp.offset_x;
    int64_t oy = static_cast<int8_t>(tile_anim[tile] >> ANIM_OFFSET_Y_SHIFT) + sp.offset_y;
    if ((sp.cstat & SPRITE_FLIP_X) != 0)
    {
        ox = -ox;
    }
    if ((sp.cstat & SPRITE_FLIP_Y) != 0)
    {
        oy = -oy;
    }
    int64_t co = sine(int64_t{sp.angle} + 512), si = sine(sp.angle);
    int64_t w = tile_width[tile], h = tile_height[tile];
    int64_t dax = (w / 2 + ox) * sp.scale_x, day = (h / 2 + oy) * sp.scale_y;
    int64_t x[4], y[4];
    x[0] = sp.x + ((si * dax + co * day) >> 16);
    y[0] = sp.y + ((si * day - co * dax) >> 16);
    int64_t l = w * sp.scale_x;
    x[1] = x[0] - ((si * l) >> 16);
    y[1] = y[0] + ((co * l) >> 16);
    l = h * sp.scale_y;
    // One rounded step along the height serves both remaining corners, so opposite sides stay
    // parallel and equal.
    int64_t kx = -((co * l) >> 16), ky = -((si * l) >> 16);
    x[2] = x[1] + kx;
    y[2] = y[1] + ky;
    x[3] = x[0] + kx;
    y[3] = y[0] + ky;
    // The corners are stored in order round the outline; the mask brings the last side back from
    // corner 3 to corner 0.
    for (int32_t i = 0; i < 4; i++)
    {
        line_between(t, x[i], y[i], x[(i + 1) & 3], y[(i + 1) & 3], colour);
    }
}

// Step 2: the blocking and the shootable floor and wall-aligned sprites.
void draw_sprites(const map_turn_t& t, int32_t own_sprite)
{
    for (int32_t s = 0; s < sector_count; s++)
    {
        if (!sector_seen(s))
        {
            continue;
        }
        for (int32_t i : sector_sprites{s})
        {
            const sprite_rec& sp = sprites[i];
            // Taken as unsigned, so a set top bit doesn't spread into the upper half of the 32-bit
            // value.
            int32_t cstat = static_cast<uint16_t>(sp.cstat);
            // The viewed player's body is left to the arrows of step 4. The test for 257 compares
            // the whole value: a sprite with those bits and others besides can still be drawn.
            if (i == own_sprite || (cstat & SPRITE_INVISIBLE) != 0 || cstat == 257 ||
                sp.scale_x == 0 || (cstat & (SPRITE_BLOCKS | SPRITE_HITSCAN)) == 0)
            {
                continue;
            }
            // A sprite that both blocks and takes shots gets the blocking colour.
            uint8_t colour = (cstat & SPRITE_BLOCKS) != 0 ? AUTOMAP_BLOCKING_COLOUR : AUTOMAP_HITSCAN_COLOUR;
            if ((cstat & SPRITE_KIND_MASK) == SPRITE_WALL && sp.tile == TILE_TRIP_LINE)
            {
                draw_trip_line(t, sp, colour);
            }
            else if ((cstat & SPRITE_KIND_MASK) == SPRITE_FLOOR)
            {
                draw_floor_outline(t, sp, colour);
            }
        }
    }
}

// Step 3: the solid walls that have a picture.
void draw_one_sided_walls(const map_turn_t& t)
{
    for (int32_t s = 0; s < sector_count; s++)
    {
        if (!sector_seen(s))
        {
            continue;
        }
        for (wall_link_t link : sector_walls(s))
        {
            const wall_rec& a = walls[link.wall];
            // Walls with a neighbour belong to step 1. The range of the tile is checked before its
            // sizes are looked up, and a tile with no width or height counts as no picture.
            if (wall_neighbour(link.wall) >= 0 || a.tile < 0 || a.tile >= TILE_LIMIT || tile_width[a.tile] == 0 ||
                tile_height[a.tile] == 0)
            {
                continue;
            }
            const wall_rec& b = walls[link.next];
            line_between(t, a.x, a.y, b.x, b.y, AUTOMAP_WALL_COLOUR);
        }
    }
}

// Step 4: the viewed player at the centre pointing up, the others where they stand (in a
// cooperative game), each arrow larger the higher it is above the floor.
void draw_player_arrows(const map_turn_t& t, int32_t zoom, int32_t angle)
{
    int16_t p = player_chain_head;
    // The guard ends the walk after MAX_PLAYERS steps, even if the chain loops back on itself.
    for (int32_t guard = 0; p >= 0 && p < MAX_PLAYERS && guard < MAX_PLAYERS; guard++, p = player_chain_next[p])
    {
        // The viewed player keeps the zero offset and turn set below and so lands at the frame's
        // centre; a nonzero scroll mode hides that arrow.
        bool viewed = p == view_player;
        if ((viewed && game_settings.map_scroll_mode != 0) ||
            (!viewed && game_settings.game_mode != MODE_COOPERATIVE))
        {
            continue;
        }
        const player_rec& pl = players[p];
        int32_t body = pl.body_sprite;
        if (body < 0 || body >= SPRITE_LIMIT)
        {
            continue;
        }
        const sprite_rec& sp = sprites[body];
        int64_t sx = 0, sy = 0;
        int32_t turn = 0;
        if (!viewed)
        {
            offset_of(t, sp.x, sp.y, &sx, &sy);
            turn = (sp.angle - angle) & 2047;
        }
        // Off every frame: and its 16.16 position would not fit.
        if (sx < -LINE_BOX / 64 || sx > LINE_BOX / 64 || sy < -LINE_BOX / 64 || sy > LINE_BOX / 64)
        {
            continue;
        }
        int32_t tile = TILE_PLAYER_ARROW;
        if (sp.vel_x > MOVING_SPEED && pl.on_ground != 0)
        {
            // While moving on the ground the arrow changes every 16 ticks through tiles 1400 to
            // 1403.
            tile += (game_clock >> 4) & 3;
        }
        int64_t height = (int64_t{pl.floor_here} - pl.pos_z);
        height = (height < 0 ? -height : height) >> 8;
        // The distance to the floor, in units of 256, adds to the sprite's own scale. The result
        // is held within 22000..131072, about a third to twice the 16.16 unit, before it is
        // narrowed to 32 bits.
        __int128 scale = static_cast<__int128>(view_aspect) * (int64_t{zoom} * (height + sp.scale_y)) >> 16;
        int32_t z = static_cast<int32_t>(scale < ARROW_SCALE_MIN ? ARROW_SCALE_MIN
                                                                 : (scale > ARROW_SCALE_MAX ? ARROW_SCALE_MAX : scale));
        // From 1/4096 to 1/65536 pixel is a shift by 4, and half the width in 16.16 is the width
        // shifted by 15.
        int32_t x = static_cast<int32_t>((sx << 4) + (int64_t{frame_width} << 15));
        int32_t y = static_cast<int32_t>((sy << 4) + (int64_t{frame_height} << 15));
        draw_screen_tile(x, y, z, turn, tile, sp.shade, sp.palette, (sp.cstat & SPRITE_TRANSLUCENT) >> 1,
                         view_left, view_top, view_right, view_bottom);
    }
}

}  // namespace

// Builds the turn once and hands it to the four steps, each of which walks the world afresh.
void draw_automap(int32_t cx, int32_t cy, int32_t zoom, int32_t angle)
{
    if (frame_pixels == nullptr)
    {
        return;
    }
    map_turn_t t = make_turn(cx, cy, zoom, angle);
    // Without a valid viewed player, -1 matches no sprite index, so no sprite is passed over as
    // the player's own.
    int32_t own_sprite = view_player >= 0 && view_player < MAX_PLAYERS ? players[view_player].body_sprite : -1;
    // Later steps draw over earlier ones: solid walls cover sprite outlines, and the arrows come
    // out on top.
    draw_two_sided_walls(t);
    draw_sprites(t, own_sprite);
    draw_one_sided_walls(t);
    draw_player_arrows(t, zoom, angle);
}
