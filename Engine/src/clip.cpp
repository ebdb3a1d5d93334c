// Movement clipping, pushing out of walls and the vertical range query.
#include "Engine/src/clip.h"

#include <cstdlib>

#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world_links.h"

// Moves a point through the map as if it had a width, by turning nearby blocking walls and sprites
// into directed lines pushed outward by that width and tracing the bare point against them.
// move_with_clipping seeds the sector list, gather_clip_lines extends it through open portals
// while filling the line table, and first_clip_line_crossing finds the nearest hit, after which
// the rest of the move slides along that line. find_vertical_range and push_out_of_walls walk the
// same sector list with tests of their own. List and table are shared globals, so one call
// overwrites what the last one left.
clip_line_rec clip_lines[CLIP_LINE_LIMIT];
int32_t clip_line_count;
bool clip_lines_full;
// In order of discovery, the start sector first. Loops over the list test the count on each turn,
// so sectors added during a loop are visited by it too.
int16_t clip_sectors[SECTOR_LIMIT];
int32_t clip_sector_count;

// The flagged sprites of the sector being gathered.
static int16_t sprites_found[SPRITE_LIMIT];

// One bit per sector: on the current list.
static uint8_t listed_bits[SECTOR_LIMIT / 8];

void clip_reset()
{
    clip_line_count = 0;
    clip_lines_full = false;
    clip_sector_count = 0;
    for (uint8_t& b : listed_bits)
    {
        b = 0;
    }
}

void clip_sectors_start(int sector)
{
    // Clearing the bits needs the old count, so it must come before the reset. Sector 19 lives in
    // byte 19 >> 3 = 2, bit 19 & 7 = 3.
    for (int i = 0; i < clip_sector_count; i++)
    {
        int s = clip_sectors[i];
        listed_bits[s >> 3] = static_cast<uint8_t>(listed_bits[s >> 3] & ~(1 << (s & 7)));
    }
    clip_sector_count = 0;
    clip_sectors_add(sector);
}

// Refusing a listed sector is what ends the searches: two sectors that share a portal would
// otherwise add each other again and again.
bool clip_sectors_add(int sector)
{
    if (sector < 0 || sector >= SECTOR_LIMIT || clip_sectors_has(sector))
    {
        return false;
    }
    // Never twice, so the list cannot outgrow SECTOR_LIMIT.
    listed_bits[sector >> 3] = static_cast<uint8_t>(listed_bits[sector >> 3] | (1 << (sector & 7)));
    clip_sectors[clip_sector_count++] = static_cast<int16_t>(sector);
    return true;
}

bool clip_sectors_has(int sector)
{
    if (sector < 0 || sector >= SECTOR_LIMIT)
    {
        return false;
    }
    return (listed_bits[sector >> 3] >> (sector & 7)) & 1;
}

// --- Sprite shapes ------------------------------------------------------------------------

struct tile_size_t
{
    int32_t width;
    int32_t height;
    int32_t offset_x;
    int32_t offset_y;
};

// A picture number outside the tile tables counts as an empty tile.
static tile_size_t sprite_tile(int sprite)
{
    tile_size_t t = {0, 0, 0, 0};
    int tile = sprites[sprite].tile;
    if (tile < 0 || tile >= TILE_LIMIT)
    {
        return t;
    }
    t.width = tile_width[tile];
    t.height = tile_height[tile];
    // The second and third bytes of the word are signed pixel offsets; the cast turns 0xF8 into -8
    // rather than 248.
    t.offset_x = static_cast<int8_t>((tile_anim[tile] >> 8) & 255);
    t.offset_y = static_cast<int8_t>((tile_anim[tile] >> 16) & 255);
    return t;
}

// The mask folds any angle into one turn of 2048 steps, negative ones too: -512 becomes 1536.
// Callers can therefore add or subtract quarter turns of 512 freely.
static int32_t sine_at(int32_t angle)
{
    return sine_table[angle & 2047];
}

// Heights grow downward, so the top is the smaller value. A tile 64 high at scale_y 64 spans 64 *
// 64 * 4 = 16384; with z = 0 and no offset that gives -16384 to 0, or -8192 to 8192 when centred.
void sprite_z_span(int sprite, int32_t* top, int32_t* bottom)
{
    const sprite_rec& s = sprites[sprite];
    tile_size_t t = sprite_tile(sprite);
    int32_t h = t.height * s.scale_y * 4;
    int32_t b = s.z;
    if (s.cstat & SPRITE_CENTRED)
    {
        b = wrap_add(b, h >> 1);
    }
    b = wrap_sub(b, t.offset_y * s.scale_y * 4);
    *bottom = b;
    *top = wrap_sub(b, h);
}

void wall_sprite_ends(int sprite, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2)
{
    const sprite_rec& s = sprites[sprite];
    tile_size_t t = sprite_tile(sprite);
    int32_t o = t.offset_x + s.offset_x;
    // The flip mirrors the offset alone. Half the width is added afterwards, so o is the distance
    // from the first end to the anchor either way.
    if (s.cstat & SPRITE_FLIP_X)
    {
        o = -o;
    }
    o += t.width / 2;
    // The sprite lies at right angles to the way it faces: the sine of its angle in x and, a
    // quarter turn back, the negated cosine in y.
    int32_t sn = sine_at(s.angle) * s.scale_x;
    int32_t cs = sine_at(s.angle - 512) * s.scale_x;
    *x1 = wrap_sub(s.x, mulscale(o, sn, 16));
    *y1 = wrap_sub(s.y, mulscale(o, cs, 16));
    *x2 = wrap_add(*x1, mulscale(t.width, sn, 16));
    *y2 = wrap_add(*y1, mulscale(t.width, cs, 16));
}

// Corners run round the rectangle: 1 is one width from 0, 2 is one height from 1, and 3 is one
// height from 0. Corners 2 and 3 use the same rounded step, so opposite sides stay equal.
void floor_sprite_corners(int sprite, int32_t cx[4], int32_t cy[4])
{
    const sprite_rec& s = sprites[sprite];
    tile_size_t t = sprite_tile(sprite);
    int64_t co = sine_at(s.angle + 512);
    int64_t si = sine_at(s.angle);
    int32_t ox = t.offset_x + s.offset_x;
    if (s.cstat & SPRITE_FLIP_X)
    {
        ox = -ox;
    }
    ox += t.width / 2;
    int32_t oy = t.offset_y + s.offset_y;
    if (s.cstat & SPRITE_FLIP_Y)
    {
        oy = -oy;
    }
    oy += t.height / 2;
    int64_t ax = int64_t{ox} * s.scale_x;
    int64_t ay = int64_t{oy} * s.scale_y;
    cx[0] = wrap_add(s.x, low32((co * ay + si * ax) >> 16));
    cy[0] = wrap_add(s.y, low32((si * ay - co * ax) >> 16));
    // The negated edge terms are shifted after the negation, so they round toward -infinity.
    int64_t w = int64_t{t.width} * s.scale_x;
    int64_t h = int64_t{t.height} * s.scale_y;
    cx[1] = wrap_add(cx[0], low32((-(si * w)) >> 16));
    cy[1] = wrap_add(cy[0], low32((co * w) >> 16));
    int32_t ux = low32((-(co * h)) >> 16);
    int32_t uy = low32((-(si * h)) >> 16);
    cx[2] = wrap_add(cx[1], ux);
    cy[2] = wrap_add(cy[1], uy);
    cx[3] = wrap_add(cx[0], ux);
    cy[3] = wrap_add(cy[0], uy);
}

bool point_in_corners(int32_t x, int32_t y, const int32_t cx[4], const int32_t cy[4])
{
    // The crossing rule of point_in_sector: a ray toward -x, sign bits only.
    int32_t c = 0;
    for (int i = 0; i < 4; i++)
    {
        int j = (i + 1) & 3;
        int32_t x1 = wrap_sub(cx[i], x);
        int32_t y1 = wrap_sub(cy[i], y);
        int32_t x2 = wrap_sub(cx[j], x);
        int32_t y2 = wrap_sub(cy[j], y);
        // Edges whose ends lie on one side of the point's horizontal line are skipped. A y of
        // exactly 0 counts as positive, so a shared corner is not counted twice.
        if ((y1 ^ y2) < 0)
        {
            // Ends on one side in x need no product: a negative x1 flips the sign bit of c. With
            // the point in the middle of a square of half-width 10, the edge at -10 flips it, the
            // edge at 10 does not, and c ends negative, which means inside.
            if ((x1 ^ x2) >= 0)
            {
                c ^= x1;
            }
            else
            {
                c ^= wrap_sub(wrap_mul(x1, y2), wrap_mul(x2, y1)) ^ y2;
            }
        }
    }
    return c < 0;
}

// Solves both lines by determinants: along / den is the fraction on the first segment, across /
// den on the second. On false the outputs stay untouched, which gather_clip_lines relies on.
bool segment_crossing(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                      int32_t x4, int32_t y4, int32_t* ix, int32_t* iy)
{
    wide_t x21 = wide_t{x2} - x1;
    wide_t y21 = wide_t{y2} - y1;
    wide_t x34 = wide_t{x3} - x4;
    wide_t y34 = wide_t{y3} - y4;
    wide_t den = x21 * y34 - y21 * x34;
    if (den == 0)
    {
        return false;
    }
    wide_t x31 = wide_t{x3} - x1;
    wide_t y31 = wide_t{y3} - y1;
    wide_t along = x31 * y34 - y31 * x34;
    wide_t across = x21 * y31 - y21 * x31;
    // Compares against den instead of dividing, with the inequalities turned round when den is
    // negative. For (0, 0) to (10, 0) against (5, -5) to (5, 5), den is -100 and both numerators
    // are -50, so t is one half and the crossing is (5, 0). The start of a segment counts, its end
    // does not.
    if (den > 0)
    {
        if (along < 0 || along >= den || across < 0 || across >= den)
        {
            return false;
        }
    }
    else if (along > 0 || along <= den || across > 0 || across <= den)
    {
        return false;
    }
    // along / den lies in [0, 1), so the 2^24 fraction fits in 25 bits.
    wide_t t = (along << 24) / den;
    *ix = wrap_add(x1, wide_low32((x21 * t) >> 24));
    *iy = wrap_add(y1, wide_low32((y21 * t) >> 24));
    return true;
}

// --- Box tests -------------------------------------------------------------------------------

int segment_touches_box(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t r)
{
    // Square [x - r, x + r) shifted so that it spans [0, 2r) on both axes.
    int32_t r2 = shl(r, 1);
    int32_t ax = wrap_sub(wrap_add(x1, r), x);
    int32_t ay = wrap_sub(wrap_add(y1, r), y);
    int32_t bx = wrap_sub(wrap_add(x2, r), x);
    int32_t by = wrap_sub(wrap_add(y2, r), y);
    if ((ax < 0 && bx < 0) || (ay < 0 && by < 0))
    {
        return 0;
    }
    if ((ax >= r2 && bx >= r2) || (ay >= r2 && by >= r2))
    {
        return 0;
    }
    // The result also tells the side: 1 when the centre lies on or in front of the line, 2 when it
    // lies behind. push_out_of_walls acts on 1 alone, the clipping code on anything but 0.
    int32_t dx = wrap_sub(bx, ax);
    int32_t dy = wrap_sub(by, ay);
    // The centre (r, r): in front when (r - ay) * dx >= (r - ax) * dy.
    if (wrap_mul(wrap_sub(r, ay), dx) >= wrap_mul(wrap_sub(r, ax), dy))
    {
        // Corner furthest behind the line; across when strictly behind.
        int32_t py = dx > 0 ? 0 : r2;
        int32_t px = dy > 0 ? r2 : 0;
        return wrap_mul(wrap_sub(py, ay), dx) < wrap_mul(wrap_sub(px, ax), dy) ? 1 : 0;
    }
    // Corner furthest in front; across when on or in front of the line.
    int32_t py = dx > 0 ? r2 : 0;
    int32_t px = dy > 0 ? 0 : r2;
    return wrap_mul(wrap_sub(py, ay), dx) >= wrap_mul(wrap_sub(px, ax), dy) ? 2 : 0;
}

int wall_touches_box(int32_t x, int32_t y, int wall, int32_t r)
{
    int n = wall_next_point(wall);
    if (n < 0)
    {
        return 0;
    }
    return segment_touches_box(x, y, walls[wall].x, walls[wall].y, walls[n].x, walls[n].y, r);
}

// Inclusive box of a search.
struct box_t
{
    int32_t x_min;
    int32_t y_min;
    int32_t x_max;
    int32_t y_max;
};

static box_t box_around(int32_t x, int32_t y, int32_t r)
{
    return box_t{wrap_sub(x, r), wrap_sub(y, r), wrap_add(x, r), wrap_add(y, r)};
}

// Front side (the start side of clip lines and walls): (y - y1) * dx - (x - x1) * dy, 32-bit.
static int32_t side_of(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t dx, int32_t dy)
{
    // For a line from (0, 0) to (10, 0), the point (5, 3) gives 3 * 10 = 30. Above zero is in
    // front, zero is on the line, below zero is behind.
    return wrap_sub(wrap_mul(wrap_sub(y, y1), dx), wrap_mul(wrap_sub(x, x1), dy));
}

// A wall from (x1, y1) along (dx, dy) reaches into the box when its bounding box meets the
// box and the box's corner furthest behind its line lies strictly behind it.
static bool segment_reaches_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const box_t& b)
{
    if ((x1 < b.x_min && x2 < b.x_min) || (x1 > b.x_max && x2 > b.x_max))
    {
        return false;
    }
    if ((y1 < b.y_min && y2 < b.y_min) || (y1 > b.y_max && y2 > b.y_max))
    {
        return false;
    }
    int32_t dx = wrap_sub(x2, x1);
    int32_t dy = wrap_sub(y2, y1);
    int32_t px = dy > 0 ? b.x_max : b.x_min;
    int32_t py = dx > 0 ? b.y_min : b.y_max;
    return side_of(px, py, x1, y1, dx, dy) < 0;
}

static int64_t manhattan(int32_t x, int32_t y, int32_t x0, int32_t y0)
{
    return std::llabs(int64_t{x} - x0) + std::llabs(int64_t{y} - y0);
}

// --- Clip lines -------------------------------------------------------------------------------

static bool add_clip_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t code)
{
    // A full table does not cancel the move: false stops the gathering, and the lines stored so
    // far are still traced.
    if (clip_line_count >= CLIP_LINE_LIMIT)
    {
        clip_lines_full = true;
        return false;
    }
    clip_lines[clip_line_count++] = clip_line_rec{x1, y1, x2, y2, code};
    return true;
}

// The goal is input and output: a nearer hit shortens the move, and the lines after it are tested
// against the shorter move. A result of -1 leaves the goal as it was.
int first_clip_line_crossing(int32_t x, int32_t y, int32_t* goal_x, int32_t* goal_y)
{
    int hit = -1;
    for (int i = clip_line_count - 1; i >= 0; i--)
    {
        const clip_line_rec& l = clip_lines[i];
        int32_t dx = wrap_sub(l.x2, l.x1);
        int32_t dy = wrap_sub(l.y2, l.y1);
        int32_t c = side_of(x, y, l.x1, l.y1, dx, dy);
        // Lines block from front to back only. A start on or behind the line is let through, so a
        // mover already inside an obstacle can get out.
        if (c <= 0 || side_of(*goal_x, *goal_y, l.x1, l.y1, dx, dy) > 0)
        {
            continue;
        }
        int32_t mx = wrap_sub(*goal_x, x);
        int32_t my = wrap_sub(*goal_y, y);
        // First end on the move's line or to its right, second end strictly to its left, so a
        // move through the corner shared by two lines meets exactly one of them.
        if (side_of(l.x1, l.y1, x, y, mx, my) > 0 || side_of(l.x2, l.y2, x, y, mx, my) <= 0)
        {
            continue;
        }
        // c is how far the start is in front and m how much of that the move uses up, so the
        // crossing lies at c / m of the move. For the line (0, 0) to (10, 0), start (5, 3) and
        // move (0, -6), c is 30, m is 60 and the crossing is (5, 0).
        int32_t m = wrap_sub(wrap_mul(mx, dy), wrap_mul(my, dx));
        if (m == 0)
        {
            continue;
        }
        int32_t cx = x;
        int32_t cy = y;
        bool in_front = false;
        // The hit must lie strictly in front, or the next trace would start on the line and ignore
        // it. In that example a c of 30 gives y = 0, which is on the line; 29 gives 3 - 2 = 1,
        // which is accepted.
        for (int tries = 0; tries < 256; tries++)
        {
            cx = wrap_add(x, low32(int64_t{c} * mx / m));
            cy = wrap_add(y, low32(int64_t{c} * my / m));
            if (side_of(cx, cy, l.x1, l.y1, dx, dy) > 0)
            {
                in_front = true;
                break;
            }
            c = wrap_sub(c, 1);
        }
        if (!in_front)
        {
            *goal_x = x;
            *goal_y = y;
            return i;
        }
        if (manhattan(cx, cy, x, y) < manhattan(*goal_x, *goal_y, x, y))
        {
            *goal_x = cx;
            *goal_y = cy;
            hit = i;
        }
    }
    return hit;
}

// Whether a portal's neighbour floor or ceiling stops a mover at height z (the floor more than
// a step up, the ceiling more than a step down, skies never), compared at (x, y).
static bool portal_step_blocks(int sector, int neighbour, int32_t x, int32_t y, int32_t z,
                               int32_t cd, int32_t fd)
{
    int32_t c;
    int32_t f;
    int32_t nc;
    int32_t nf;
    heights_at(sector, x, y, &c, &f);
    heights_at(neighbour, x, y, &nc, &nf);
    const sector_rec& n = sectors[neighbour];
    // A smaller height is higher up. The neighbour's floor blocks when it rises by more than the
    // step limit and the mover's lower end, z + fd, is below it; a mover already higher passes
    // over it.
    if (int64_t{nf} < int64_t{f} - CLIP_STEP_HEIGHT &&
        (n.floor_flags & SURFACE_PARALLAX) == 0 && int64_t{z} > int64_t{nf} - fd)
    {
        return true;
    }
    return int64_t{nc} > int64_t{c} + CLIP_STEP_HEIGHT &&
           (n.ceiling_flags & SURFACE_PARALLAX) == 0 && int64_t{z} < int64_t{nc} + cd;
}

// The mover's body runs from z - cd to z + fd. Strict comparisons let it rest on a sprite: with z
// = 0 and fd = 20, a top of 20 does not overlap.
static bool spans_overlap(int32_t top, int32_t bottom, int32_t z, int32_t cd, int32_t fd)
{
    return int64_t{top} < int64_t{z} + fd && int64_t{bottom} > int64_t{z} - cd;
}

// A one-sided floor sprite faces up unless flipped; the upper side includes its plane.
static bool floor_sprite_faces(int sprite, int32_t z)
{
    const sprite_rec& s = sprites[sprite];
    if ((s.cstat & SPRITE_ONE_SIDED) == 0)
    {
        return true;
    }
    bool above = z <= s.z;
    return above == ((s.cstat & SPRITE_FLIP_Y) == 0);
}

// The move as the gathering sees it: its start in x and y, its middle in cx and cy, and a box
// around the middle that is large enough for both ends and the mover's width.
struct move_box_t
{
    int32_t x;
    int32_t y;
    int32_t cx;
    int32_t cy;
    int32_t rad;
    box_t box;
};

// Gathers the clip lines of one blocking wall.
static bool add_wall_lines(int wall, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t vx,
                           int32_t vy, int32_t wd)
{
    int32_t code = HIT_WALL + wall;
    int32_t dx = wrap_sub(x2, x1);
    int32_t dy = wrap_sub(y2, y1);
    // Adds edges of the square of half-width wd around each wall end, picked to face the move.
    // With vx above 0, wd = 100 and an end at (1000, 0), the line runs from (900, -100) to (900,
    // 100), its front towards smaller x. A negative b swaps both side and direction.
    int32_t b = vx < 0 ? wrap_neg(wd) : wd;
    bool ok = add_clip_line(wrap_sub(x1, b), wrap_sub(y1, b), wrap_sub(x1, b), wrap_add(y1, b), code);
    ok = ok && add_clip_line(wrap_sub(x2, b), wrap_sub(y2, b), wrap_sub(x2, b), wrap_add(y2, b), code);
    b = vy < 0 ? wrap_neg(wd) : wd;
    ok = ok && add_clip_line(wrap_add(x1, b), wrap_sub(y1, b), wrap_sub(x1, b), wrap_sub(y1, b), code);
    ok = ok && add_clip_line(wrap_add(x2, b), wrap_sub(y2, b), wrap_sub(x2, b), wrap_sub(y2, b), code);
    // The wall itself is shifted to its front by the corner of the mover's square that touches it
    // first: a wall running towards +x moves by +wd in y.
    int32_t ox = dy > 0 ? wrap_neg(wd) : wd;
    int32_t oy = dx < 0 ? wrap_neg(wd) : wd;
    return ok && add_clip_line(wrap_add(x1, ox), wrap_add(y1, oy), wrap_add(x2, ox),
                               wrap_add(y2, oy), code);
}

static bool add_sprite_lines(int i, const move_box_t& mb, int32_t z, int32_t vx, int32_t vy,
                             int32_t wd, int32_t cd, int32_t fd)
{
    const sprite_rec& s = sprites[i];
    int32_t code = HIT_SPRITE + i;
    int32_t x = mb.x;
    int32_t y = mb.y;
    int32_t top;
    int32_t bottom;
    switch (s.cstat & SPRITE_KIND_MASK)
    {
    case SPRITE_FACE:
    {
        if (s.x < mb.box.x_min || s.x > mb.box.x_max || s.y < mb.box.y_min || s.y > mb.box.y_max)
        {
            return true;
        }
        sprite_z_span(i, &top, &bottom);
        if (!spans_overlap(top, bottom, z, cd, fd))
        {
            return true;
        }
        // The sprite blocks as a square reaching clipdist * 4 units to each side, grown by the
        // mover's width: clipdist 32 and wd 100 give 228.
        int32_t r = wrap_add(wd, s.clipdist * 4);
        int32_t b = vx < 0 ? wrap_neg(r) : r;
        bool ok = add_clip_line(wrap_sub(s.x, b), wrap_sub(s.y, b), wrap_sub(s.x, b),
                                wrap_add(s.y, b), code);
        b = vy < 0 ? wrap_neg(r) : r;
        return ok && add_clip_line(wrap_add(s.x, b), wrap_sub(s.y, b), wrap_sub(s.x, b),
                                   wrap_sub(s.y, b), code);
    }
    case SPRITE_WALL:
    {
        sprite_z_span(i, &top, &bottom);
        if (!spans_overlap(top, bottom, z, cd, fd))
        {
            return true;
        }
        int32_t x1;
        int32_t y1;
        int32_t x2;
        int32_t y2;
        wall_sprite_ends(i, &x1, &y1, &x2, &y2);
        if (segment_touches_box(mb.cx, mb.cy, x1, y1, x2, y2, mb.rad) == 0)
        {
            return true;
        }
        // Offsets at 45 and 135 degrees from the sprite's angle, so the ends move out along
        // diagonals and the long line reaches a little beyond the sprite at both ends.
        int32_t d1 = mulscale(wd, sine_at(s.angle + 256), 14);
        int32_t d2 = mulscale(wd, sine_at(s.angle + 768), 14);
        bool behind = wrap_mul(wrap_sub(y2, y), wrap_sub(x1, x)) <
                      wrap_mul(wrap_sub(y1, y), wrap_sub(x2, x));
        bool ok;
        if (behind)
        {
            // A one-sided wall sprite does not stop a mover that starts behind it.
            if (s.cstat & SPRITE_ONE_SIDED)
            {
                return true;
            }
            // From behind, the ends change places so that the line's front still faces the mover.
            ok = add_clip_line(wrap_sub(x2, d2), wrap_sub(y2, d1), wrap_sub(x1, d1),
                               wrap_add(y1, d2), code);
        }
        else
        {
            ok = add_clip_line(wrap_add(x1, d2), wrap_add(y1, d1), wrap_add(x2, d1),
                               wrap_sub(y2, d2), code);
        }
        // The dot products tell where the start lies along the sprite. A cap is added when it is
        // before one end or beyond the other; beside the sprite the long line is enough.
        int32_t ex = wrap_sub(x2, x1);
        int32_t ey = wrap_sub(y2, y1);
        // End caps: before the first end, or else beyond the second.
        if (wrap_add(wrap_mul(ex, wrap_sub(x, x1)), wrap_mul(ey, wrap_sub(y, y1))) < 0)
        {
            ok = ok && add_clip_line(wrap_sub(x1, d1), wrap_add(y1, d2), wrap_add(x1, d2),
                                     wrap_add(y1, d1), code);
        }
        else if (wrap_add(wrap_mul(wrap_neg(ex), wrap_sub(x, x2)),
                          wrap_mul(wrap_neg(ey), wrap_sub(y, y2))) < 0)
        {
            ok = ok && add_clip_line(wrap_add(x2, d1), wrap_sub(y2, d2), wrap_sub(x2, d2),
                                     wrap_sub(y2, d1), code);
        }
        return ok;
    }
    case SPRITE_FLOOR:
    {
        if (!(int64_t{z} - cd < s.z && s.z < int64_t{z} + fd) || !floor_sprite_faces(i, z))
        {
            return true;
        }
        int32_t cx[4];
        int32_t cy[4];
        floor_sprite_corners(i, cx, cy);
        // Corners move out by wd along their own diagonals: corner 0 by (e1, e2), and the others
        // by the same offset turned a quarter at a time.
        int32_t e1 = mulscale(wd, sine_at(s.angle + 256), 14);
        int32_t e2 = mulscale(wd, sine_at(s.angle - 256), 14);
        // Outside the edge from corner a to corner b.
        auto outside = [&](int a, int b) {
            return wrap_mul(wrap_sub(cy[a], y), wrap_sub(cx[b], x)) <
                   wrap_mul(wrap_sub(cx[a], x), wrap_sub(cy[b], y));
        };
        auto touches = [&](int a, int b) {
            return segment_touches_box(mb.cx, mb.cy, cx[a], cy[a], cx[b], cy[b], mb.rad) != 0;
        };
        bool ok = true;
        // Opposite edges are tested as a pair, since a point can be outside one of them at most. A
        // mover off a corner is outside two edges and may get two lines.
        if (outside(1, 0))
        {
            if (touches(1, 0))
            {
                ok = add_clip_line(wrap_sub(cx[1], e2), wrap_add(cy[1], e1), wrap_add(cx[0], e1),
                                   wrap_add(cy[0], e2), code);
            }
        }
        else if (outside(3, 2) && touches(3, 2))
        {
            ok = add_clip_line(wrap_add(cx[3], e2), wrap_sub(cy[3], e1), wrap_sub(cx[2], e1),
                               wrap_sub(cy[2], e2), code);
        }
        if (outside(2, 1))
        {
            if (touches(2, 1))
            {
                ok = ok && add_clip_line(wrap_sub(cx[2], e1), wrap_sub(cy[2], e2),
                                         wrap_sub(cx[1], e2), wrap_add(cy[1], e1), code);
            }
        }
        else if (outside(0, 3) && touches(0, 3))
        {
            ok = ok && add_clip_line(wrap_add(cx[0], e1), wrap_add(cy[0], e2), wrap_add(cx[3], e2),
                                     wrap_sub(cy[3], e1), code);
        }
        return ok;
    }
    default:
        return true;
    }
}

// Fills the clip-line table for a move and grows the sector list through passable portals.
static void gather_clip_lines(const move_box_t& mb, int32_t gx, int32_t gy, int32_t z,
                              int32_t vx, int32_t vy, int32_t wd, int32_t cd, int32_t fd,
                              int32_t mask)
{
    // The mask packs two tests: the low half is matched against wall flags, the high half against
    // sprite flags. 0x01000001 gives 0x0001 for walls and 0x0100 for sprites.
    uint32_t wall_mask = static_cast<uint32_t>(mask) & 0xffff;
    uint32_t sprite_mask = static_cast<uint32_t>(mask) >> 16;
    clip_line_count = 0;
    clip_lines_full = false;
    // clip_sectors_add below lengthens the list while it is walked, so the search spreads from
    // portal to portal until no new sector is within reach.
    for (int li = 0; li < clip_sector_count; li++)
    {
        int s = clip_sectors[li];
        for (wall_link_t l : sector_walls(s))
        {
            int w = l.wall;
            int32_t x1 = walls[w].x;
            int32_t y1 = walls[w].y;
            int32_t x2 = walls[l.next].x;
            int32_t y2 = walls[l.next].y;
            // Walls whose back faces the start are skipped, as the move cannot cross them from the
            // front. A start exactly on the wall still counts as in front.
            if (side_of(mb.x, mb.y, x1, y1, wrap_sub(x2, x1), wrap_sub(y2, y1)) < 0 ||
                !segment_reaches_box(x1, y1, x2, y2, mb.box))
            {
                continue;
            }
            int other = wall_neighbour(w);
            bool blocks = other < 0 || (static_cast<uint16_t>(walls[w].cstat) & wall_mask) != 0;
            if (!blocks)
            {
                // Preset to the start, because segment_crossing leaves them alone when the move
                // does not cross this wall; the heights are then compared where the mover stands.
                int32_t px = mb.x;
                int32_t py = mb.y;
                segment_crossing(mb.x, mb.y, gx, gy, x1, y1, x2, y2, &px, &py);
                blocks = portal_step_blocks(s, other, px, py, z, cd, fd);
            }
            if (!blocks)
            {
                clip_sectors_add(other);
            }
            else if (!add_wall_lines(w, x1, y1, x2, y2, vx, vy, wd))
            {
                return;
            }
        }
        int count = sector_sprites_meeting(s, sprite_mask, sprites_found);
        for (int k = 0; k < count; k++)
        {
            if (!add_sprite_lines(sprites_found[k], mb, z, vx, vy, wd, cd, fd))
            {
                return;
            }
        }
    }
}

// Nudges the goal one unit at a time until it lies strictly in front of the line.
static void keep_in_front(int32_t* gx, int32_t* gy, const clip_line_rec& l)
{
    int32_t lx = wrap_sub(l.x2, l.x1);
    int32_t ly = wrap_sub(l.y2, l.y1);
    if (lx == 0 && ly == 0)
    {
        return;
    }
    // Taking turns between the axes makes progress on lines of any slope. For the line (0, 0) to
    // (10, 0) and the goal (5, 0), the x step is 0, then the y step gives (5, 1), which is in
    // front.
    bool along_y = abs32(ly) >= abs32(lx);
    // Each step gains |lx| or |ly|; the bound only guards against absurd coordinates.
    for (int step = 0; step < 65536; step++)
    {
        if (side_of(*gx, *gy, l.x1, l.y1, lx, ly) > 0)
        {
            return;
        }
        if (along_y)
        {
            *gy = wrap_add(*gy, sign32(lx));
        }
        else
        {
            *gx = wrap_add(*gx, sign32(wrap_neg(ly)));
        }
        along_y = !along_y;
    }
}

// The sector that holds the end of a move: the first listed one, else the best of the map.
static int sector_after_move(int32_t x, int32_t y, int32_t z)
{
    // Sectors reached by the move come first, in order of discovery, so where sectors overlap in
    // plan the mover stays in one it could get to.
    for (int li = 0; li < clip_sector_count; li++)
    {
        if (point_in_sector(x, y, clip_sectors[li]) == 1)
        {
            return clip_sectors[li];
        }
    }
    int best = -1;
    int64_t best_gap = 0;
    int count = sector_count < SECTOR_LIMIT ? sector_count : SECTOR_LIMIT;
    for (int s = count - 1; s >= 0; s--)
    {
        if (point_in_sector(x, y, s) != 1)
        {
            continue;
        }
        int32_t c;
        int32_t f;
        heights_at(s, x, y, &c, &f);
        // Outside the list the height decides: a sector that contains z wins at once, otherwise
        // the one whose floor or ceiling is nearest to z. -1 remains when the point is in no
        // sector.
        if (c <= z && z <= f)
        {
            return s;
        }
        int64_t gap_c = std::llabs(int64_t{c} - z);
        int64_t gap_f = std::llabs(int64_t{z} - f);
        int64_t gap = gap_c < gap_f ? gap_c : gap_f;
        // Strictly closer, so among equals the highest sector number stays.
        if (best < 0 || gap < best_gap)
        {
            best = s;
            best_gap = gap;
        }
    }
    return best;
}

// The move's velocity along a clip line (only its sign is used).
static wide_t velocity_along(const clip_line_rec& l, int32_t vx, int32_t vy)
{
    wide_t lx = wide_t{l.x2} - l.x1;
    wide_t ly = wide_t{l.y2} - l.y1;
    return (ly * vy + lx * vx) >> 6;
}

int32_t move_with_clipping(int32_t* x, int32_t* y, int32_t z, int16_t* sector, int32_t vx,
                           int32_t vy, int32_t wd, int32_t cd, int32_t fd, int32_t mask)
{
    // Nothing to move or no valid sector: position and sector stay as they are, and 0 means
    // nothing was hit.
    if ((vx == 0 && vy == 0) || !sector_is_valid(*sector))
    {
        return 0;
    }
    move_box_t mb;
    mb.x = *x;
    mb.y = *y;
    // Velocities carry 14 fraction bits: 163840 is a move of 10 units.
    int32_t mx = sar(vx, 14);
    int32_t my = sar(vy, 14);
    int32_t goal_x = wrap_add(mb.x, mx);
    int32_t goal_y = wrap_add(mb.y, my);
    uint32_t len2 = static_cast<uint32_t>(mx) * static_cast<uint32_t>(mx) +
                    static_cast<uint32_t>(my) * static_cast<uint32_t>(my);
    mb.rad = wrap_add(wrap_add(static_cast<int32_t>(int_sqrt(len2)), wd), CLIP_REACH + 8);
    // The middle of the move, halved toward zero.
    mb.cx = div_trunc(wrap_add(mb.x, goal_x), 2);
    mb.cy = div_trunc(wrap_add(mb.y, goal_y), 2);
    mb.box = box_around(mb.cx, mb.cy, mb.rad);

    // The list must be seeded before gathering, which starts from its entries; sector_after_move
    // reads the grown list at the end.
    clip_sectors_start(*sector);
    gather_clip_lines(mb, goal_x, goal_y, z, vx, vy, wd, cd, fd, mask);

    int32_t result = 0;
    int hit_lines[CLIP_ATTEMPTS];
    int hit_count = 0;
    int32_t cur_x = mb.x;
    int32_t cur_y = mb.y;
    for (int attempt = 0; attempt < CLIP_ATTEMPTS; attempt++)
    {
        int32_t hit_x = goal_x;
        int32_t hit_y = goal_y;
        int h = first_clip_line_crossing(cur_x, cur_y, &hit_x, &hit_y);
        if (h < 0)
        {
            cur_x = goal_x;
            cur_y = goal_y;
            break;
        }
        const clip_line_rec& l = clip_lines[h];
        wide_t lx = wide_t{l.x2} - l.x1;
        wide_t ly = wide_t{l.y2} - l.y1;
        wide_t q = lx * lx + ly * ly;
        // Projects what is left of the move onto the line. For the line (0, 0) to (100, 0), hit
        // (50, 1) and goal (70, -9), t is 2000, q is 10000, f is 209715 in units of 2^-20 and the
        // new goal is (69, 1): rounding down costs one unit.
        wide_t t = ly * (wide_t{goal_y} - hit_y) + lx * (wide_t{goal_x} - hit_x);
        wide_t f = 0;
        // Skips the division when the line has no length or the projection is 2048 line lengths or
        // more; f stays 0 and the slide stops at the hit.
        if (((t < 0 ? -t : t) >> 11) < q)
        {
            f = (t << 20) / q;
        }
        goal_x = wrap_add(hit_x, wide_low32((f * lx) >> 20));
        goal_y = wrap_add(hit_y, wide_low32((f * ly) >> 20));

        // A slide that would turn the move back against an earlier line ends it here.
        wide_t along = velocity_along(l, vx, vy);
        // Two lines of a corner can give the velocity opposite signs. The mover then keeps the
        // previous stop in cur_x and cur_y, not the new hit, and the code returned is still the
        // first one.
        for (int e = 0; e < hit_count; e++)
        {
            if ((along < 0) != (velocity_along(clip_lines[hit_lines[e]], vx, vy) < 0))
            {
                *x = cur_x;
                *y = cur_y;
                locate_sector(cur_x, cur_y, sector);
                return result;
            }
        }
        // Rounding may leave the goal on or behind the line, and the next trace would then cross
        // the same line again.
        keep_in_front(&goal_x, &goal_y, l);
        int32_t rest_x = shl(wrap_sub(goal_x, hit_x), 14);
        int32_t rest_y = shl(wrap_sub(goal_y, hit_y), 14);
        // The caller learns of the first obstacle; later ones met while sliding do not replace it.
        if (attempt == 0)
        {
            result = l.code;
        }
        hit_lines[hit_count++] = h;
        cur_x = hit_x;
        cur_y = hit_y;
        if (rest_x == 0 && rest_y == 0)
        {
            break;
        }
    }
    *x = cur_x;
    *y = cur_y;
    *sector = static_cast<int16_t>(sector_after_move(cur_x, cur_y, z));
    return result;
}

// --- Vertical range -----------------------------------------------------------------------------

void find_vertical_range(int32_t x, int32_t y, int32_t z, int sector, int32_t* ceiling_z,
                         int32_t* ceiling_hit, int32_t* floor_z, int32_t* floor_hit, int32_t wd,
                         int32_t mask)
{
    if (!sector_is_valid(sector))
    {
        *ceiling_z = INT32_MIN;
        *floor_z = INT32_MAX;
        *ceiling_hit = -1;
        *floor_hit = -1;
        return;
    }
    heights_at(sector, x, y, ceiling_z, floor_z);
    *ceiling_hit = HIT_SECTOR + sector;
    *floor_hit = HIT_SECTOR + sector;
    // Two sizes: openings within the outer box extend the sector list, so sprites in those sectors
    // are examined, while openings within the inner box also lend their floor and ceiling.
    box_t outer = box_around(x, y, wrap_add(wd, CLIP_REACH + 1));
    box_t inner = box_around(x, y, wrap_add(wd, 1));
    uint32_t wall_mask = static_cast<uint32_t>(mask) & 0xffff;
    uint32_t sprite_mask = static_cast<uint32_t>(mask) >> 16;

    clip_sectors_start(sector);
    for (int li = 0; li < clip_sector_count; li++)
    {
        for (wall_link_t l : sector_walls(clip_sectors[li]))
        {
            int w = l.wall;
            int other = wall_neighbour(w);
            if (other < 0)
            {
                continue;
            }
            int32_t x1 = walls[w].x;
            int32_t y1 = walls[w].y;
            int32_t x2 = walls[l.next].x;
            int32_t y2 = walls[l.next].y;
            if (side_of(x, y, x1, y1, wrap_sub(x2, x1), wrap_sub(y2, y1)) < 0 ||
                !segment_reaches_box(x1, y1, x2, y2, outer))
            {
                continue;
            }
            if ((static_cast<uint16_t>(walls[w].cstat) & wall_mask) != 0)
            {
                continue;
            }
            // Openings that lie well above or below the point are not passed (stored heights).
            const sector_rec& o = sectors[other];
            if ((o.ceiling_flags & SURFACE_PARALLAX) == 0 &&
                int64_t{z} <= int64_t{o.ceiling_height} + CLIP_RANGE_GAP)
            {
                continue;
            }
            if ((o.floor_flags & SURFACE_PARALLAX) == 0 &&
                int64_t{z} >= int64_t{o.floor_height} - CLIP_RANGE_GAP)
            {
                continue;
            }
            clip_sectors_add(other);
            if (!segment_reaches_box(x1, y1, x2, y2, inner))
            {
                continue;
            }
            int32_t c;
            int32_t f;
            heights_at(other, x, y, &c, &f);
            // The lowest ceiling and the highest floor win. On equal heights the earlier sector
            // keeps the hit.
            if (c > *ceiling_z)
            {
                *ceiling_z = c;
                *ceiling_hit = HIT_SECTOR + other;
            }
            if (f < *floor_z)
            {
                *floor_z = f;
                *floor_hit = HIT_SECTOR + other;
            }
        }
    }

    for (int li = 0; li < clip_sector_count; li++)
    {
        int count = sector_sprites_meeting(clip_sectors[li], sprite_mask, sprites_found);
        for (int k = 0; k < count; k++)
        {
            int i = sprites_found[k];
            const sprite_rec& s = sprites[i];
            int32_t top = s.z;
            int32_t bottom = s.z;
            bool counts = false;
            switch (s.cstat & SPRITE_KIND_MASK)
            {
            case SPRITE_FACE:
            {
                sprite_z_span(i, &top, &bottom);
                int64_t r = int64_t{wd} + s.clipdist * 4 + 1;
                counts = std::llabs(int64_t{s.x} - x) <= r && std::llabs(int64_t{s.y} - y) <= r;
                break;
            }
            case SPRITE_WALL:
            {
                sprite_z_span(i, &top, &bottom);
                int32_t x1;
                int32_t y1;
                int32_t x2;
                int32_t y2;
                wall_sprite_ends(i, &x1, &y1, &x2, &y2);
                counts = segment_touches_box(x, y, x1, y1, x2, y2, wrap_add(wd, 1)) != 0;
                break;
            }
            case SPRITE_FLOOR:
            {
                if (!floor_sprite_faces(i, z))
                {
                    break;
                }
                int32_t cx[4];
                int32_t cy[4];
                floor_sprite_corners(i, cx, cy);
                // Grow each corner outward along its diagonal by wd + 4.
                int32_t g = wrap_add(wd, 4);
                int32_t e1 = mulscale(g, sine_at(s.angle + 256), 14);
                int32_t e2 = mulscale(g, sine_at(s.angle - 256), 14);
                cx[0] = wrap_add(cx[0], e1);
                cy[0] = wrap_add(cy[0], e2);
                cx[1] = wrap_sub(cx[1], e2);
                cy[1] = wrap_add(cy[1], e1);
                cx[2] = wrap_sub(cx[2], e1);
                cy[2] = wrap_sub(cy[2], e2);
                cx[3] = wrap_add(cx[3], e2);
                cy[3] = wrap_sub(cy[3], e1);
                counts = point_in_corners(x, y, cx, cy);
                break;
            }
            default:
                break;
            }
            if (!counts)
            {
                continue;
            }
            // A sprite limits the range from one side. With top -100 and bottom 0, a z of 10 takes
            // 0 as its ceiling, a z of -200 takes -100 as its floor, and a z of -50, inside the
            // sprite, takes neither.
            if (z > bottom && bottom > *ceiling_z)
            {
                *ceiling_z = bottom;
                *ceiling_hit = HIT_SPRITE + i;
            }
            if (z < top && top < *floor_z)
            {
                *floor_z = top;
                *floor_hit = HIT_SPRITE + i;
            }
        }
    }
}

// --- Pushing out of walls ---------------------------------------------------------------------

// The point of the wall nearest to (x, y), as a 2^30 fraction along it.
static void nearest_wall_point(int wall, int n, int32_t x, int32_t y, int32_t* px, int32_t* py)
{
    wide_t dx = wide_t{walls[n].x} - walls[wall].x;
    wide_t dy = wide_t{walls[n].y} - walls[wall].y;
    wide_t dot = dx * (wide_t{x} - walls[wall].x) + dy * (wide_t{y} - walls[wall].y);
    wide_t t = 0;
    // t stays 0 before the wall's start, which also keeps a wall without length from dividing by
    // 0. For a wall from (0, 0) to (100, 0) and the point (25, 40), dot is 2500, len2 is 10000 and
    // the result is (25, 0).
    if (dot > 0)
    {
        wide_t len2 = dx * dx + dy * dy;
        t = dot >= len2 ? (wide_t{1} << 30) : (dot << 30) / len2;
    }
    *px = wrap_add(walls[wall].x, wide_low32((dx * t) >> 30));
    *py = wrap_add(walls[wall].y, wide_low32((dy * t) >> 30));
}

// Follows the rule of gather_clip_lines, but with no move to cross the wall, the heights are
// compared at the wall's nearest point.
static bool push_wall_blocks(int sector, int wall, int n, int32_t x, int32_t y, int32_t z,
                             int32_t cd, int32_t fd, uint32_t wall_mask)
{
    int other = wall_neighbour(wall);
    if (other < 0 || (static_cast<uint16_t>(walls[wall].cstat) & wall_mask) != 0)
    {
        return true;
    }
    int32_t px;
    int32_t py;
    nearest_wall_point(wall, n, x, y, &px, &py);
    return portal_step_blocks(sector, other, px, py, z, cd, fd);
}

int push_out_of_walls(int32_t* x, int32_t* y, int32_t z, int16_t* sector, int32_t wd,
                      int32_t cd, int32_t fd, int32_t mask)
{
    uint32_t wall_mask = static_cast<uint32_t>(mask) & 0xffff;
    // Slightly narrower than the clipping distance, so a mover that clipping left resting against
    // a wall is not pushed.
    int32_t r = wrap_sub(wd, 4);
    int pushes_left = CLIP_PUSH_LIMIT;
    bool forward = true;
    bool pushed = true;
    while (pushed)
    {
        pushed = false;
        // A push may have left the map entirely; there is nothing to push against then.
        if (!sector_is_valid(*sector))
        {
            return -1;
        }
        clip_sectors_start(*sector);
        for (int li = 0; li < clip_sector_count; li++)
        {
            int s = clip_sectors[li];
            for (wall_link_t l : sector_walls(s, !forward))
            {
                int w = l.wall;
                int n = l.next;
                if (wall_touches_box(*x, *y, w, r) != 1)
                {
                    continue;
                }
                if (!push_wall_blocks(s, w, n, *x, *y, z, cd, fd, wall_mask))
                {
                    // An open portal is no obstacle, but walls behind it may be, so its neighbour
                    // joins the search.
                    clip_sectors_add(wall_neighbour(w));
                    continue;
                }
                int32_t a = vector_angle(wrap_sub(walls[n].x, walls[w].x),
                                         wrap_sub(walls[n].y, walls[w].y));
                // A normal of the wall, towards its front: minus the sine in x, the cosine in y. A
                // table value of 16384 shifted by 11 is a step of 8 units.
                int32_t step_x = sar(sine_at(a - 1024), 11);
                int32_t step_y = sar(sine_at(a + 512), 11);
                for (int steps = 0; steps < 16; steps++)
                {
                    *x = wrap_add(*x, step_x);
                    *y = wrap_add(*y, step_y);
                    if (wall_touches_box(*x, *y, w, r) == 0)
                    {
                        break;
                    }
                }
                pushed = true;
                pushes_left--;
                // Too many pushes count as failure: the position reached so far is kept and -1 is
                // returned.
                if (pushes_left <= 0)
                {
                    return -1;
                }
                // The next pass starts from this sector; the current one goes on through the list
                // it has.
                locate_sector(*x, *y, sector);
            }
        }
        forward = !forward;
    }
    return 0;
}
