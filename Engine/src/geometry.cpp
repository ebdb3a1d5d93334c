// Sector geometry queries; every width, shift and rounding here decides where things stand.
#include "Engine/src/geometry.h"

#include "Engine/src/fixed.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"

// Answers height questions about sectors, tilts floors, moves shared wall points and turns points,
// working directly on the world's sector and wall arrays. Slopes hinge on a sector's first wall:
// the height queries turn a point's distance from that line into a height, and the floor tilt
// solves the same relation for the slope. Sector and wall indexes are checked before use, so a bad
// one gives a neutral answer or ends the work early. Coordinate differences wrap at 32 bits, and
// the walks round walls are bounded by a step budget.
static bool sector_valid(int16_t sector)
{
    return sector >= 0 && sector < sector_count;
}

static bool wall_valid(int32_t w)
{
    return w >= 0 && w < wall_count;
}

// The first wall's start and direction; false when the sector's first wall or its
// successor is not a wall of the world.
static bool first_wall_line(const sector_rec& s, int32_t* x0, int32_t* y0, int32_t* dx,
                            int32_t* dy)
{
    // The order matters: the first wall must be valid before its next_point can be read.
    if (!wall_valid(s.first_wall) || !wall_valid(walls[s.first_wall].next_point))
    {
        return false;
    }
    const wall_rec& a = walls[s.first_wall];
    const wall_rec& b = walls[a.next_point];
    *x0 = a.x;
    *y0 = a.y;
    *dx = wrap_sub(b.x, a.x);
    *dy = wrap_sub(b.y, a.y);
    return true;
}

// Unsigned arithmetic makes the squares of long walls wrap modulo 2^32 instead of overflowing a
// signed value.
static uint32_t squared_length(int32_t dx, int32_t dy)
{
    uint32_t ux = static_cast<uint32_t>(dx);
    uint32_t uy = static_cast<uint32_t>(dy);
    return ux * ux + uy * uy;
}

// The slope terms at (x, y): the scaled wall length L and the scaled distance v from the
// first wall's line; false when the sector has no usable first wall or L is 0.
static bool slope_terms(const sector_rec& s, int32_t x, int32_t y, int32_t* length, int32_t* v)
{
    int32_t x0, y0, dx, dy;
    if (!first_wall_line(s, &x0, &y0, &dx, &dy))
    {
        return false;
    }
    *length = shl(int_sqrt(squared_length(dx, dy)), 5);
    // The length becomes the divisor in sloped_height, so a wall of no length must stop here.
    if (*length == 0)
    {
        return false;
    }
    // The sum is wall length times signed distance from the line. After the shifts by 5 and 3, v /
    // length is distance / 256. For a wall from (0, 0) to (1024, 0) and a point at y = 256, both
    // are 32768, so the height changes by exactly the slope value.
    int64_t sum = int64_t{wrap_neg(dy)} * wrap_sub(x, x0) + int64_t{wrap_sub(y, y0)} * dx;
    *v = low32(sum >> 3);
    return true;
}

static int32_t sloped_height(int32_t stored, int16_t slope, int32_t length, int32_t v)
{
    return wrap_add(stored, low32(int64_t{slope} * v / length));
}

int32_t ceiling_height_at(int16_t sector, int32_t x, int32_t y)
{
    int32_t ceiling = 0;
    int32_t floor = 0;
    heights_at(sector, x, y, &ceiling, &floor);
    return ceiling;
}

int32_t floor_height_at(int16_t sector, int32_t x, int32_t y)
{
    int32_t ceiling = 0;
    int32_t floor = 0;
    heights_at(sector, x, y, &ceiling, &floor);
    return floor;
}

// The flat heights are written first, so a sector whose slope terms can't be worked out still
// answers with them.
void heights_at(int16_t sector, int32_t x, int32_t y, int32_t* ceiling, int32_t* floor)
{
    if (!sector_valid(sector))
    {
        *ceiling = 0;
        *floor = 0;
        return;
    }
    const sector_rec& s = sectors[sector];
    *ceiling = s.ceiling_height;
    *floor = s.floor_height;
    bool ceiling_sloped = (s.ceiling_flags & SURFACE_SLOPED) != 0;
    bool floor_sloped = (s.floor_flags & SURFACE_SLOPED) != 0;
    int32_t length = 0;
    int32_t v = 0;
    // The square root is spent only when a surface is sloped, and both surfaces share its result.
    if ((!ceiling_sloped && !floor_sloped) || !slope_terms(s, x, y, &length, &v))
    {
        return;
    }
    if (ceiling_sloped)
    {
        *ceiling = sloped_height(s.ceiling_height, s.ceiling_slope, length, v);
    }
    if (floor_sloped)
    {
        *floor = sloped_height(s.floor_height, s.floor_slope, length, v);
    }
}

void tilt_floor_through_point(int16_t sector, int32_t x, int32_t y, int32_t z)
{
    if (!sector_valid(sector))
    {
        return;
    }
    sector_rec& s = sectors[sector];
    int32_t x0, y0, dx, dy;
    if (!first_wall_line(s, &x0, &y0, &dx, &dy))
    {
        return;
    }
    // The same signed product as in slope_terms, here cut to 32 bits. It is 0 for a point on the
    // first wall's line, where no tilt can change the height.
    int32_t d = wrap_sub(wrap_mul(wrap_sub(y, y0), dx), wrap_mul(wrap_sub(x, x0), dy));
    if (d == 0)
    {
        return;
    }
    // The shift by 8 undoes the division by 256 in the height queries. With a wall 1024 long, a
    // point 256 away and z larger by 4096, d is 262144 and the slope is 1024 * 1048576 / 262144 =
    // 4096.
    int64_t rise = shl(wrap_sub(z, s.floor_height), 8);
    int64_t slope = int64_t{int_sqrt(squared_length(dx, dy))} * rise / d;
    s.floor_slope = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(slope)));
    // Tests the stored 16-bit value, so the flag agrees with what heights_at will read.
    if (s.floor_slope != 0)
    {
        s.floor_flags = static_cast<int16_t>(s.floor_flags | SURFACE_SLOPED);
    }
    else
    {
        s.floor_flags = static_cast<int16_t>(s.floor_flags & ~SURFACE_SLOPED);
    }
}

static void set_wall_point(int32_t w, int32_t x, int32_t y)
{
    walls[w].x = x;
    walls[w].y = y;
}

// The wall of f's loop whose next_point is f, or -1 (a broken or over-long loop).
static int32_t previous_wall(int32_t f)
{
    // Quick case: the preceding index often is the predecessor. Otherwise, as for the first wall
    // of a loop, the loop is followed round until it returns to f.
    if (f > 0 && walls[f - 1].next_point == f)
    {
        return f - 1;
    }
    int32_t p = f;
    for (int32_t steps = 0; steps < WALL_POINT_BUDGET; steps++)
    {
        int32_t n = walls[p].next_point;
        if (!wall_valid(n))
        {
            return -1;
        }
        if (n == f)
        {
            return p;
        }
        p = n;
    }
    return -1;
}

// Walls of several sectors can start at the same point, and all that can be reached through
// portals must move together or the sectors' edges would no longer meet.
void move_wall_point(int16_t w, int32_t x, int32_t y)
{
    if (!wall_valid(w))
    {
        return;
    }
    set_wall_point(w, x, y);
    int32_t budget = WALL_POINT_BUDGET;
    // Forward: through each portal to the wall that leaves the same point on the other side.
    int32_t c = w;
    while (budget > 0)
    {
        budget--;
        int32_t o = walls[c].other_wall;
        if (!wall_valid(o))
        {
            break;
        }
        // The other side of a portal runs the opposite way and ends at this point, so its
        // successor starts there.
        int32_t n = walls[o].next_point;
        if (!wall_valid(n))
        {
            return;
        }
        set_wall_point(n, x, y);
        if (n == w)
        {
            return;
        }
        c = n;
    }
    // One budget covers both walks. Once the first has used it up, the ring is malformed or too
    // long and the second is not tried.
    if (budget == 0)
    {
        return;
    }
    // A solid wall ended the ring: walk the other way round the point from w.
    int32_t f = w;
    while (budget > 0)
    {
        budget--;
        int32_t p = previous_wall(f);
        if (p < 0 || !wall_valid(walls[p].other_wall))
        {
            return;
        }
        // The previous wall ends at the point, so its other side starts there.
        f = walls[p].other_wall;
        set_wall_point(f, x, y);
        if (f == w)
        {
            return;
        }
    }
}

// Finds the neighbour whose stored floor (which 1) or ceiling height is nearest to z, on the
// greater side for direction 1 and the smaller side otherwise. Slopes are ignored, and -1 means
// none qualifies.
int16_t adjacent_sector_by_height(int16_t sector, int32_t z, int32_t which, int32_t direction)
{
    if (!sector_valid(sector))
    {
        return -1;
    }
    const sector_rec& s = sectors[sector];
    int32_t best = direction == 1 ? INT32_MAX : INT32_MIN;
    int16_t result = -1;
    for (int32_t i = 0; i < s.num_walls; i++)
    {
        int32_t w = s.first_wall + i;
        if (!wall_valid(w))
        {
            break;
        }
        int16_t n = walls[w].other_sector;
        if (!sector_valid(n))
        {
            continue;
        }
        int32_t h = which == 1 ? sectors[n].floor_height : sectors[n].ceiling_height;
        // Both comparisons are strict: a neighbour exactly at z doesn't count, and the first of
        // equal heights is kept. For z = 100 and heights 50, 120 and 300, direction 1 picks 120.
        if (direction == 1 ? (z < h && h < best) : (best < h && h < z))
        {
            best = h;
            result = n;
        }
    }
    return result;
}

void turn_point_about(int32_t px, int32_t py, int32_t x, int32_t y, int32_t a, int32_t* out_x,
                      int32_t* out_y)
{
    // A full turn is 2048 units, so the mask accepts negative and large angles, and the cosine is
    // the sine 512 units further on. The shift by 14 below removes the table's scale, where 16384
    // stands for 1.
    int64_t s = sine_table[a & 2047];
    int64_t c = sine_table[wrap_add(a, 512) & 2047];
    int64_t dx = wrap_sub(x, px);
    int64_t dy = wrap_sub(y, py);
    *out_x = wrap_add(px, low32((dx * c - dy * s) >> 14));
    *out_y = wrap_add(py, low32((dy * c + dx * s) >> 14));
}
