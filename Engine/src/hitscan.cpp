// Line of sight, hit scans and the near-tag search.
#include "Engine/src/hitscan.h"

#include <cstdlib>

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world_links.h"

// The flagged sprites of the sector a ray is in.
static int16_t sprites_found[SPRITE_LIMIT];

// The flagged sprites kept while hitscan_keep_sprites is on; a ray through more sectors than
// there are slots looks the others up each time.
struct kept_sprites_t
{
    int sector;
    // The mask is part of the key: the same sector asked for with another mask has its own list
    // and takes another slot.
    uint32_t mask;
    int count;
    int16_t items[SPRITE_LIMIT];
};
constexpr int KEPT_SECTORS = 4;
static kept_sprites_t kept[KEPT_SECTORS];
static int kept_count;
static bool keeping;

void hitscan_keep_sprites(bool on)
{
    keeping = on;
    // Every call empties the slots, on or off, so a caller that switches keeping on again after
    // changing the world starts from fresh lists.
    kept_count = 0;
}

// The sector's sprites whose cstat meets the mask, in list order; their count in *count.
static const int16_t* flagged_sprites(int s, uint32_t mask, int* count)
{
    // With keeping off, or with the slots full, the list lives in sprites_found, which the next
    // such call overwrites: finish with one list before asking for another.
    if (!keeping)
    {
        *count = sector_sprites_meeting(s, mask, sprites_found);
        return sprites_found;
    }
    for (int k = 0; k < kept_count; k++)
    {
        if (kept[k].sector == s && kept[k].mask == mask)
        {
            *count = kept[k].count;
            return kept[k].items;
        }
    }
    // Full slots are not replaced. A fifth pair of sector and mask is looked up afresh each time,
    // while the first four stay kept.
    if (kept_count == KEPT_SECTORS)
    {
        *count = sector_sprites_meeting(s, mask, sprites_found);
        return sprites_found;
    }
    kept_sprites_t& e = kept[kept_count++];
    e.sector = s;
    e.mask = mask;
    // The search writes straight into the slot, so later calls can return the same items. A sprite
    // that changes sector or cstat meanwhile is not noticed here.
    e.count = sector_sprites_meeting(s, mask, e.items);
    *count = e.count;
    return e.items;
}

static wide_t wide_abs(wide_t v)
{
    return v < 0 ? -v : v;
}

// The exact product of two values that fit 64 bits (differences of 32-bit coordinates): one
// 64 x 64 multiply, where two 128-bit operands would cost three.
static wide_t wide_product(int64_t a, int64_t b)
{
    return wide_t{a} * b;
}

// City-block distance from (x0, y0). Points along one ray from that start come out in the same
// order as by true distance, apart from rounding, so hits can be ranked without a square root. The
// differences are 64 bits wide because two 32-bit coordinates can lie further apart than 32 bits
// hold.
static int64_t manhattan(int32_t x, int32_t y, int32_t x0, int32_t y0)
{
    return std::llabs(int64_t{x} - x0) + std::llabs(int64_t{y} - y0);
}

// (a << n) / b exactly, truncating toward zero; callers keep the quotient within 32 bits.
static int32_t wide_divscale(wide_t a, wide_t b, int n)
{
    // A zero divisor answers 0 instead of dividing. Otherwise a = 3, b = 4 and n = 30 give
    // 805306368, three quarters of 1 << 30.
    if (b == 0)
    {
        return 0;
    }
    return wide_low32((a << n) / b);
}

// Walks outward from sector1 through the portals the sight line crosses. One blocked crossing ends
// the search with 0; otherwise the answer depends on whether sector2 got onto the sector list.
int has_line_of_sight(int32_t x1, int32_t y1, int32_t z1, int sector1, int32_t x2, int32_t y2,
                      int32_t z2, int sector2)
{
    // Without sideways movement there is no line to cross walls with, so the sectors alone decide
    // and the heights are not compared.
    if (x1 == x2 && y1 == y2)
    {
        return sector1 == sector2 ? 1 : 0;
    }
    if (!sector_is_valid(sector1) || !sector_is_valid(sector2))
    {
        return 0;
    }
    int32_t dx = wrap_sub(x2, x1);
    int32_t dy = wrap_sub(y2, y1);
    clip_sectors_start(sector1);
    // The count is read again on each pass, so sectors added by the wall loop are walked by this
    // same loop.
    for (int li = 0; li < clip_sector_count; li++)
    {
        int s = clip_sectors[li];
        for (wall_link_t l : sector_walls(s))
        {
            int w = l.wall;
            int n = l.next;
            // The sight line leaves through the wall when it crosses it from the front, with
            // both the wall's and the sight line's parameter inside [0, c).
            int32_t ax = wrap_sub(walls[w].x, walls[n].x);
            int32_t ay = wrap_sub(walls[w].y, walls[n].y);
            // Cross product of the reversed wall direction and the sight line: positive for a
            // crossing from the front, zero when the two are parallel. It is also the common
            // divisor of both parameters below.
            int32_t c = wrap_sub(wrap_mul(ax, dy), wrap_mul(ay, dx));
            if (c <= 0)
            {
                continue;
            }
            int32_t rx = wrap_sub(walls[w].x, x1);
            int32_t ry = wrap_sub(walls[w].y, y1);
            int32_t along_wall = wrap_sub(wrap_mul(rx, dy), wrap_mul(ry, dx));
            // One unsigned comparison covers both ends, since a negative value turns into a huge
            // one. The far end is left out, so a line through a shared corner counts for the wall
            // that starts there and not for the one that ends there.
            if (static_cast<uint32_t>(along_wall) >= static_cast<uint32_t>(c))
            {
                continue;
            }
            // u / c is 0 at (x1, y1) and 1 at (x2, y2), so walls at or beyond the target do not
            // block the view.
            int32_t u = wrap_sub(wrap_mul(ry, ax), wrap_mul(ay, rx));
            if (static_cast<uint32_t>(u) >= static_cast<uint32_t>(c))
            {
                continue;
            }
            int other = wall_neighbour(w);
            if (other < 0 || (walls[w].cstat & WALL_ONE_WAY) != 0)
            {
                return 0;
            }
            // t is u / c with 24 fraction bits. For u = 1 and c = 4 it is 4194304, and a dx of
            // 1000 then puts the crossing 250 from the start.
            int64_t t = (int64_t{u} << 24) / c;
            int32_t px = wrap_add(x1, low32((int64_t{dx} * t) >> 24));
            int32_t py = wrap_add(y1, low32((int64_t{dy} * t) >> 24));
            int64_t pz = int64_t{z1} + (((int64_t{z2} - z1) * t) >> 24);
            int32_t c1;
            int32_t f1;
            heights_at(s, px, py, &c1, &f1);
            // z grows downwards, so an open point lies above the ceiling's z and below the floor's
            // z in number; touching either one blocks. Both sectors are tested because either may
            // have the narrower opening.
            if (!(c1 < pz && pz < f1))
            {
                return 0;
            }
            heights_at(other, px, py, &c1, &f1);
            if (!(c1 < pz && pz < f1))
            {
                return 0;
            }
            clip_sectors_add(other);
        }
    }
    return clip_sectors_has(sector2) ? 1 : 0;
}

// --- Hit scan -----------------------------------------------------------------------------------

struct ray_t
{
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t vx;
    int32_t vy;
    int32_t vz;
};

// Where the ray meets a sector's ceiling or floor: false when the sector must be skipped
// (a sloped surface whose first wall has no length); *found tells whether it was met.
static bool surface_on_ray(int s, bool ceiling, const ray_t& r, int32_t* px, int32_t* py,
                           int32_t* pz, bool* found)
{
    *found = false;
    const sector_rec& sec = sectors[s];
    int32_t height = ceiling ? sec.ceiling_height : sec.floor_height;
    int flags = ceiling ? sec.ceiling_flags : sec.floor_flags;
    int first;
    int end;
    int n = -1;
    // A slope is hinged on the sector's first wall. Without a usable wall range n stays -1 and the
    // surface is treated as flat.
    if ((flags & SURFACE_SLOPED) != 0 && sector_wall_range(s, &first, &end) && end > first)
    {
        n = wall_next_point(first);
    }
    if (n < 0)
    {
        // A ceiling is met only by a ray going up (negative vz) from its height or below, a floor
        // only by one going down from its height or above.
        bool facing = ceiling ? (r.vz < 0 && r.z >= height) : (r.vz > 0 && r.z <= height);
        if (!facing)
        {
            return true;
        }
        wide_t i = wide_t{height} - r.z;
        // Keeps i / vz under 2, so that t with its 30 fraction bits fits a signed 32-bit value.
        // With vz 100, a height difference of 199 passes and 200 is dropped.
        if ((wide_abs(i) >> 1) >= wide_abs(wide_t{r.vz}))
        {
            return true;
        }
        int32_t t = wide_divscale(i, r.vz, 30);
        *px = wrap_add(r.x, mulscale(r.vx, t, 30));
        *py = wrap_add(r.y, mulscale(r.vy, t, 30));
        *pz = height;
        *found = true;
        return true;
    }
    wide_t x0 = walls[first].x;
    wide_t y0 = walls[first].y;
    wide_t dx = wide_t{walls[n].x} - x0;
    wide_t dy = wide_t{walls[n].y} - y0;
    uint32_t len2 = static_cast<uint32_t>(static_cast<uint64_t>(dx * dx + dy * dy));
    int32_t len = static_cast<int32_t>(int_sqrt(len2));
    if (len == 0)
    {
        return false;
    }
    int32_t slope = ceiling ? sec.ceiling_slope : sec.floor_slope;
    wide_t k = (wide_t{slope} << 15) / len;
    wide_t j = (wide_t{r.vx} * -dy * k + wide_t{r.vy} * dx * k) >> 15;
    // The surface is height + slope * distance / 256, the distance measured square to the hinge
    // wall. Scaled by 256, i is the gap between surface and start and den the rate at which the
    // ray closes it, so i / den is the ray's parameter.
    wide_t den = wide_t{r.vz} * 256 - j;
    wide_t i = (wide_t{height} - r.z) * 256 +
               ((k * dx * (wide_t{r.y} - y0) + -dy * k * (wide_t{r.x} - x0)) >> 15);
    // den is zero for a ray parallel to the surface, and unlike signs put the meeting point behind
    // the start. The last test is the same limit of 2 as for a flat surface.
    if (den == 0 || ((den < 0) != (i < 0)) || (wide_abs(i) >> 1) >= wide_abs(den))
    {
        return true;
    }
    int32_t t = wide_divscale(i, den, 30);
    *px = wrap_add(r.x, mulscale(r.vx, t, 30));
    *py = wrap_add(r.y, mulscale(r.vy, t, 30));
    *pz = wrap_add(r.z, mulscale(r.vz, t, 30));
    *found = true;
    return true;
}

// Where the ray from (r.x, r.y) crosses the segment 3->4 (half-open at 4), at or ahead of the
// start: the ray's parameter in 16.16 units of its vector.
static bool ray_crossing(const ray_t& r, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                         wide_t* t)
{
    int64_t x34 = int64_t{x3} - x4;
    int64_t y34 = int64_t{y3} - y4;
    // along / den is the ray's parameter and across / den the place on the segment, 0 at point 3
    // and 1 at point 4. For a vector (100, 0) from the origin and a segment from (250, -10) to
    // (250, 10), den is -2000, along -5000 and across -1000: halfway along the segment at
    // parameter 2.5, stored as 163840.
    wide_t den = wide_product(r.vx, y34) - wide_product(r.vy, x34);
    if (den == 0)
    {
        return false;
    }
    int64_t x31 = int64_t{x3} - r.x;
    int64_t y31 = int64_t{y3} - r.y;
    wide_t along = wide_product(x31, y34) - wide_product(y31, x34);
    wide_t across = wide_product(r.vx, y31) - wide_product(r.vy, x31);
    // The ranges are tested on the numerators, with the comparisons turned round for a negative
    // den. The ray's parameter has no upper limit, so walls are met beyond the end of the vector
    // too.
    if (den > 0)
    {
        if (along < 0 || across < 0 || across >= den)
        {
            return false;
        }
    }
    else if (along > 0 || across > 0 || across <= den)
    {
        return false;
    }
    *t = (along << 16) / den;
    return true;
}

// The point at ray parameter t (16.16 units of the vector).
static void ray_point(const ray_t& r, wide_t t, int32_t* px, int32_t* py, int32_t* pz)
{
    *px = wrap_add(r.x, wide_low32((wide_t{r.vx} * t) >> 16));
    *py = wrap_add(r.y, wide_low32((wide_t{r.vy} * t) >> 16));
    *pz = wrap_add(r.z, wide_low32((wide_t{r.vz} * t) >> 16));
}

static void set_hit(hit_rec* hit, int sector, int wall, int sprite, int32_t x, int32_t y,
                    int32_t z)
{
    hit->sector = static_cast<int16_t>(sector);
    hit->wall = static_cast<int16_t>(wall);
    hit->sprite = static_cast<int16_t>(sprite);
    hit->x = x;
    hit->y = y;
    hit->z = z;
}

// Either moves the hit to a nearer wall that stops the ray, or adds the sector behind an open wall
// to the list. A wall no nearer than the current hit does neither, which keeps the walk from
// spreading past it.
static void ray_walls(int s, const ray_t& r, hit_rec* hit, uint32_t wall_mask)
{
    for (wall_link_t l : sector_walls(s))
    {
        int w = l.wall;
        int32_t x1 = walls[w].x;
        int32_t y1 = walls[w].y;
        int32_t x2 = walls[l.next].x;
        int32_t y2 = walls[l.next].y;
        // This cross product of the wall's ends, seen from the start, is negative when the start
        // is behind the wall.
        if (wide_product(int64_t{y2} - r.y, int64_t{x1} - r.x) <
            wide_product(int64_t{x2} - r.x, int64_t{y1} - r.y))
        {
            continue;
        }
        wide_t t;
        if (!ray_crossing(r, x1, y1, x2, y2, &t))
        {
            continue;
        }
        int32_t px;
        int32_t py;
        int32_t pz;
        ray_point(r, t, &px, &py, &pz);
        if (manhattan(px, py, r.x, r.y) >= manhattan(hit->x, hit->y, r.x, r.y))
        {
            continue;
        }
        int other = wall_neighbour(w);
        bool stops = other < 0 || (static_cast<uint16_t>(walls[w].cstat) & wall_mask) != 0;
        if (!stops)
        {
            int32_t c;
            int32_t f;
            heights_at(other, px, py, &c, &f);
            // An open wall still stops a ray that meets the neighbour's ceiling or floor edge,
            // such as the face of a step: with the neighbour's floor at z 4096, a ray at 4096 or
            // more stops here.
            stops = !(c < pz && pz < f);
        }
        if (stops)
        {
            set_hit(hit, s, w, -1, px, py, pz);
        }
        else
        {
            clip_sectors_add(other);
        }
    }
}

static int32_t sprite_tile_width(int sprite)
{
    int tile = sprites[sprite].tile;
    return (tile >= 0 && tile < TILE_LIMIT) ? tile_width[tile] : 0;
}

// Whether a face sprite lies within the sideways reach of a ray through (x, y) along (vx, vy)
// whose vector has squared length vv: the centre's squared offset at most (width)^2 / 128.
static bool face_sprite_near_ray(int sprite, int32_t x, int32_t y, int32_t vx, int32_t vy,
                                 wide_t vv)
{
    const sprite_rec& s = sprites[sprite];
    // off_x and off_y are two parts whose squares add up to the squared distance of the centre
    // from the ray's line. A tile 64 wide at scale_x 64 gives w = 4096 and a limit of 131072, so
    // offsets up to 362 count. vv must not be zero; both callers test that first.
    wide_t p = wide_product(vx, int64_t{s.y} - y) - wide_product(vy, int64_t{s.x} - x);
    wide_t off_x = wide_t{vx} * p / vv;
    wide_t off_y = wide_t{vy} * p / vv;
    wide_t w = wide_t{sprite_tile_width(sprite)} * s.scale_x;
    return off_x * off_x + off_y * off_y <= ((w * w) >> 7);
}

static void ray_sprites(int s, const ray_t& r, hit_rec* hit, uint32_t sprite_mask)
{
    int count = 0;
    const int16_t* found = flagged_sprites(s, sprite_mask, &count);
    for (int k = 0; k < count; k++)
    {
        int i = found[k];
        const sprite_rec& spr = sprites[i];
        int32_t px;
        int32_t py;
        int32_t pz;
        int32_t top;
        int32_t bottom;
        switch (spr.cstat & SPRITE_KIND_MASK)
        {
        case SPRITE_FACE:
        {
            // o / vv is the ray's parameter where it passes nearest the sprite's centre; zero or
            // less means beside or behind the start. The recorded hit is that point on the ray,
            // not the sprite's own position.
            wide_t o = wide_product(r.vx, int64_t{spr.x} - r.x) +
                       wide_product(r.vy, int64_t{spr.y} - r.y);
            wide_t vv = wide_product(r.vx, r.vx) + wide_product(r.vy, r.vy);
            if (o <= 0 || vv == 0)
            {
                continue;
            }
            wide_t q = wide_t{r.z} + wide_t{r.vz} * o / vv;
            sprite_z_span(i, &top, &bottom);
            if (q < top || q > bottom || !face_sprite_near_ray(i, r.x, r.y, r.vx, r.vy, vv))
            {
                continue;
            }
            px = wrap_add(r.x, wide_low32((wide_t{r.vx} * o / vv)));
            py = wrap_add(r.y, wide_low32((wide_t{r.vy} * o / vv)));
            pz = static_cast<int32_t>(q);
            break;
        }
        case SPRITE_WALL:
        {
            int32_t x1;
            int32_t y1;
            int32_t x2;
            int32_t y2;
            wall_sprite_ends(i, &x1, &y1, &x2, &y2);
            if ((spr.cstat & SPRITE_ONE_SIDED) != 0 &&
                (wide_t{y2} - r.y) * (wide_t{x1} - r.x) < (wide_t{y1} - r.y) * (wide_t{x2} - r.x))
            {
                continue;
            }
            wide_t t;
            if (!ray_crossing(r, x1, y1, x2, y2, &t))
            {
                continue;
            }
            ray_point(r, t, &px, &py, &pz);
            sprite_z_span(i, &top, &bottom);
            // Unlike a face sprite, a wall sprite is not hit exactly at its top or bottom.
            if (!(top < pz && pz < bottom))
            {
                continue;
            }
            break;
        }
        case SPRITE_FLOOR:
        {
            // dz / vz is the ray's parameter at the sprite's height. A level ray has none, and
            // unlike signs mean that the ray moves away from the sprite.
            wide_t dz = wide_t{spr.z} - r.z;
            if (r.vz == 0 || (dz < 0) != (r.vz < 0))
            {
                continue;
            }
            // A one-sided floor sprite is hit from the side it faces only (up unless flipped).
            if ((spr.cstat & SPRITE_ONE_SIDED) != 0 &&
                (r.z <= spr.z) != ((spr.cstat & SPRITE_FLIP_Y) == 0))
            {
                continue;
            }
            px = wrap_add(r.x, wide_low32((wide_t{r.vx} * dz / r.vz)));
            py = wrap_add(r.y, wide_low32((wide_t{r.vy} * dz / r.vz)));
            int32_t cx[4];
            int32_t cy[4];
            floor_sprite_corners(i, cx, cy);
            if (!point_in_corners(px, py, cx, cy))
            {
                continue;
            }
            pz = spr.z;
            break;
        }
        default:
            continue;
        }
        // Sprites win ties against what was found before.
        if (manhattan(px, py, r.x, r.y) <= manhattan(hit->x, hit->y, r.x, r.y))
        {
            set_hit(hit, s, -1, i, px, py, pz);
        }
    }
}

int cast_hit_ray(int32_t x, int32_t y, int32_t z, int sector, int32_t vx, int32_t vy,
                 int32_t vz, hit_rec* hit, int32_t mask)
{
    // The far x and y let the first thing met count as nearer, without a special case for an empty
    // hit.
    set_hit(hit, -1, -1, -1, HITSCAN_FAR, HITSCAN_FAR, z);
    if (!sector_is_valid(sector))
    {
        return -1;
    }
    // The low 16 bits select walls and the high 16 bits sprites: 0x01000040 gives 0x0040 and
    // 0x0100. The unsigned cast keeps a set top bit from spreading in the shift.
    uint32_t wall_mask = static_cast<uint32_t>(mask) & 0xffff;
    uint32_t sprite_mask = static_cast<uint32_t>(mask) >> 16;
    ray_t r = {x, y, z, vx, vy, vz};
    clip_sectors_start(sector);
    for (int li = 0; li < clip_sector_count; li++)
    {
        int s = clip_sectors[li];
        bool skip = false;
        // Ceiling and floor go first, so a surface hit already rules out farther walls and the
        // sectors behind them. surface_on_ray takes the surface as endless, hence the
        // point_in_sector test.
        for (int k = 0; k < 2 && !skip; k++)
        {
            int32_t px;
            int32_t py;
            int32_t pz;
            bool found;
            if (!surface_on_ray(s, k == 0, r, &px, &py, &pz, &found))
            {
                skip = true;
            }
            else if (found && manhattan(px, py, x, y) < manhattan(hit->x, hit->y, x, y) &&
                     point_in_sector(px, py, s) == 1)
            {
                set_hit(hit, s, -1, -1, px, py, pz);
            }
        }
        if (skip)
        {
            continue;
        }
        ray_walls(s, r, hit, wall_mask);
        ray_sprites(s, r, hit, sprite_mask);
    }
    return 0;
}

// --- Near-tag search ----------------------------------------------------------------------------

static bool is_tagged(int16_t lotag, int16_t hitag, int what)
{
    return ((what & NEAR_TAG_LOW) != 0 && lotag != 0) || ((what & NEAR_TAG_HIGH) != 0 && hitag != 0);
}

int find_near_tag(int32_t x, int32_t y, int32_t z, int sector, int32_t angle, near_tag_rec* out,
                  int32_t reach, int what)
{
    out->sector = -1;
    out->wall = -1;
    out->sprite = -1;
    out->distance = 0;
    if (!sector_is_valid(sector) || what < 1 || what > 3)
    {
        return 0;
    }
    // 512 is a quarter of the 2048-step turn, so this lookup gives the cosine. The mask brings
    // negative and larger angles into the table.
    int32_t co = sine_table[wrap_add(angle, 512) & 2047];
    int32_t si = sine_table[angle & 2047];
    // The end point starts at full reach and moves in to each find, so later finds must be nearer.
    // vx, vy and vv keep the full reach and serve as the direction.
    int32_t end_x = wrap_add(x, mulscale(co, reach, 14));
    int32_t end_y = wrap_add(y, mulscale(si, reach, 14));
    int32_t vx = wrap_sub(end_x, x);
    int32_t vy = wrap_sub(end_y, y);
    wide_t vv = wide_t{vx} * vx + wide_t{vy} * vy;
    // Projects the point onto the search direction, which has 14 fraction bits: with co 16384 and
    // si 0, a point 300 further along x gives 300.
    auto distance_to = [&](int32_t px, int32_t py) {
        return low32(((int64_t{py} - y) * si + (int64_t{px} - x) * co) >> 14);
    };

    clip_sectors_start(sector);
    for (int li = 0; li < clip_sector_count; li++)
    {
        int s = clip_sectors[li];
        for (wall_link_t l : sector_walls(s))
        {
            int w = l.wall;
            int n = l.next;
            int other = wall_neighbour(w);
            bool sector_tagged = other >= 0 && is_tagged(sectors[other].lotag, sectors[other].hitag, what);
            bool wall_tagged = is_tagged(walls[w].lotag, walls[w].hitag, what);
            // A solid wall without a tag can neither be a find nor lead to another sector; an
            // untagged portal goes on for the sake of its neighbour.
            if (!wall_tagged && other < 0)
            {
                continue;
            }
            int32_t x1 = walls[w].x;
            int32_t y1 = walls[w].y;
            int32_t x2 = walls[n].x;
            int32_t y2 = walls[n].y;
            if ((wide_t{x1} - x) * (wide_t{y2} - y) < (wide_t{x2} - x) * (wide_t{y1} - y))
            {
                continue;
            }
            int32_t ix;
            int32_t iy;
            if (!segment_crossing(x, y, end_x, end_y, x1, y1, x2, y2, &ix, &iy))
            {
                continue;
            }
            if (sector_tagged || wall_tagged)
            {
                // Only the tagged outputs change: an earlier, farther find of the other kind
                // stays, as the game's use key has always seen it.
                if (sector_tagged)
                {
                    out->sector = static_cast<int16_t>(other);
                }
                if (wall_tagged)
                {
                    out->wall = static_cast<int16_t>(w);
                }
                out->distance = distance_to(ix, iy);
                end_x = ix;
                end_y = iy;
            }
            if (other >= 0)
            {
                // Heights are not compared at portals; z counts only against the sprites below.
                clip_sectors_add(other);
            }
        }
        for (int i : sector_sprites{s})
        {
            const sprite_rec& spr = sprites[i];
            if (!is_tagged(spr.lotag, spr.hitag, what))
            {
                continue;
            }
            // Sprites of every kind are tested as face sprites here, by the point where the ray
            // passes nearest the centre.
            wide_t f = wide_t{vx} * (wide_t{spr.x} - x) + wide_t{vy} * (wide_t{spr.y} - y);
            if (f <= 0 || vv == 0)
            {
                continue;
            }
            int32_t top;
            int32_t bottom;
            sprite_z_span(i, &top, &bottom);
            if (z < top || z > bottom || !face_sprite_near_ray(i, x, y, vx, vy, vv))
            {
                continue;
            }
            int32_t px = wrap_add(x, wide_low32((wide_t{vx} * f / vv)));
            int32_t py = wrap_add(y, wide_low32((wide_t{vy} * f / vv)));
            if (manhattan(px, py, x, y) >= manhattan(end_x, end_y, x, y))
            {
                continue;
            }
            out->sprite = static_cast<int16_t>(i);
            out->distance = distance_to(px, py);
            end_x = px;
            end_y = py;
        }
    }
    return 0;
}
