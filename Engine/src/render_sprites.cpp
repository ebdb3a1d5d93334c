// Face and wall sprites, and drawing one sorted sprite of any kind: each clipped against the
// saved rows of the portal walls in front of it.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Engine/src/render_local.h"

// Draws one entry of the sorted sprite list. render_sprite checks it, sets palette, shade and
// blend order, and hands it to the face, wall or floor routine by its kind. The face and wall
// routines work out columns, texture columns and rows, narrow item_top and item_bottom by the
// saved walls in front, and draw only if some rows are left. A wall sprite also borrows the scan
// slot SCAN_SCRATCH, whose depths and columns hold only until the next wall sprite is clipped.
static void mark_sprite_seen(int32_t owner)
{
    if (map_seen_marking && owner >= 0 && owner < SPRITE_LIMIT)
    {
        map_seen_sprite_bits[owner >> 3] |= static_cast<uint8_t>(1 << (owner & 7));
    }
}

// (a * b) >> n with a 128-bit product, saturated to 32 bits: sizes of huge pictures at tiny
// depths stay finite instead of wrapping. A product that fits in 64 bits (any normal view)
// takes the short way.
static int32_t mul_shift_sat(int64_t a, int64_t b, int n)
{
    int64_t small = 0;
    if (!__builtin_mul_overflow(a, b, &small))
    {
        return clamp32(small >> n);
    }
    __int128 p = static_cast<__int128>(a) * b;
    p >>= n;
    if (p > INT32_MAX)
    {
        return INT32_MAX;
    }
    if (p < INT32_MIN)
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(p);
}

// Face sprites: the wall can only hide the sprite where the sprite is not nearer than it.
// Every column of the sprite lies within rows top .. bottom, so an entry whose rows do not
// reach them is not applied (it still counts for the full-cover shortcut).
static bool clip_face_sprite(const sprite_rec& s, int32_t lx, int32_t rx, int32_t d,
                             int32_t top, int32_t bottom)
{
    // Bit k set once a kind-k entry has covered lx..rx (a covering closed entry has ended
    // the item before, so bit 0 stays clear).
    uint32_t covered_kinds = 0;
    int16_t list[MAX_SAVED_WALLS];
    int32_t n = entries_nearer_than(lx, rx, d, list);
    for (int32_t i = 0; i < n; i++)
    {
        int32_t e = list[i];
        int32_t kind = saved_wall_kind[e];
        if ((covered_kinds >> kind) & 1)
        {
            continue;
        }
        // The wall is passed over only when both tests agree: the sprite is no deeper than the
        // wall's farthest point, and saved_entry_side is not negative for its position.
        if (d <= saved_entry_far[e] && saved_entry_side(e, s.x, s.y) >= 0)
        {
            continue;
        }
        if (entry_reaches(e, top, bottom) && !clip_entry(e, lx, rx, lx, rx))
        {
            return false;
        }
        covered_kinds |= static_cast<uint32_t>(entry_covers(e, lx, rx)) << kind;
    }
    return true;
}

// A wall sprite's segment in the world (after the swap that makes it face the camera).
struct sprite_segment_t
{
    int64_t x1, y1, x2, y2;
};

static bool clip_wall_sprite(const sprite_rec& s, const sprite_segment_t& g, int32_t lx,
                             int32_t rx)
{
    const scan_rec& me = scans[SCAN_SCRATCH];
    // Nearest and farthest depth of the visible part, as clip_scratch_scan left them; it must have
    // run for this sprite first.
    int32_t near = std::min(me.depth_left, me.depth_right);
    int32_t far = std::max(me.depth_left, me.depth_right);
    int16_t list[MAX_SAVED_WALLS];
    int32_t n = entries_nearer_than(lx, rx, far, list);
    for (int32_t i = 0; i < n; i++)
    {
        int32_t e = list[i];
        const scan_rec& sc = scans[saved_wall[e]];
        int32_t from = lx, to = rx;
        // When even the sprite's nearest point is deeper than the whole wall, the wall clips it
        // across its full width and the side tests are skipped.
        if (near <= std::max(sc.depth_left, sc.depth_right))
        {
            const wall_rec& wa = walls[sc.wall];
            const wall_rec& wb = walls[wa.next_point];
            int64_t s1 = line_side(wa.x, wa.y, wb.x, wb.y, g.x1, g.y1);
            int64_t s2 = line_side(wa.x, wa.y, wb.x, wb.y, g.x2, g.y2);
            int64_t w1 = line_side(g.x1, g.y1, g.x2, g.y2, wa.x, wa.y);
            int64_t w2 = line_side(g.x1, g.y1, g.x2, g.y2, wb.x, wb.y);
            // Both sprite ends on one side of the wall settle it. The sum gives that side even
            // when one end lies exactly on the line and contributes 0.
            if ((s1 >= 0 && s2 >= 0) || (s1 <= 0 && s2 <= 0))
            {
                if (s1 + s2 >= 0)
                {
                    continue;
                }
            }
            else if ((w1 >= 0 && w2 >= 0) || (w1 <= 0 && w2 <= 0))
            {
                // Here the wall lies wholly on one side of the sprite's line; a negated sum of 0
                // or more puts it behind the sprite, where it hides nothing.
                if (-(w1 + w2) >= 0)
                {
                    continue;
                }
            }
            else if (wall_side(sc.wall, s.x, s.y) == 0)
            {
                // When wall_side gives 0 for the sprite's position, the sector decides: the wall
                // clips only a sprite that is in the sector across the portal.
                if (s.sector != wa.other_sector)
                {
                    continue;
                }
            }
            else
            {
                // The lines cross: the crossing's column splits the wall into the part in
                // front of the sprite and the part behind it.
                int64_t ex = wb.x - wa.x, ey = wb.y - wa.y;
                int64_t gx = g.x2 - g.x1, gy = g.y2 - g.y1;
                int64_t den = ex * gy - ey * gx;
                if (den == 0)
                {
                    continue;
                }
                int64_t num = (g.x1 - wa.x) * gy - (g.y1 - wa.y) * gx;
                // num / den is how far along the wall the crossing lies, so (cx, cy) is the
                // crossing in the map; the check above keeps den from being 0.
                int64_t cx = wa.x + muldiv64(ex, num, den);
                int64_t cy = wa.y + muldiv64(ey, num, den);
                cx -= cam_x;
                cy -= cam_y;
                int64_t q = (cx * cam_cos + cy * cam_sin) >> 14;
                int64_t r = (cy * cam_cos - cx * cam_sin) >> 14;
                if (q <= 0)
                {
                    continue;
                }
                int64_t c = view_half_width + div64(int64_t{view_half_width} * r, q);
                if (r >= 0)
                {
                    c++;
                }
                int32_t col = clamp32(c);
                // w1 below 0 means the wall's first, left end is behind the sprite, so only the
                // columns from the crossing rightwards are clipped; otherwise those up to it are.
                if (w1 < 0)
                {
                    from = std::max(from, col);
                }
                else
                {
                    to = std::min(to, col);
                }
                if (from > to)
                {
                    continue;
                }
            }
        }
        if (!clip_entry(e, lx, rx, from, to))
        {
            return false;
        }
    }
    return true;
}

// Vertical texture of a face or wall sprite whose picture's bottom is at z.
static void set_sprite_vertical(const sprite_rec& s, int32_t pic, int32_t yoff)
{
    int32_t th = tile_height[pic];
    int64_t ys = s.scale_y;
    // z2 is the bottom and z1 the top, with 4 units of z per texel and scale step. A height of 64
    // at scale_y 64 spans 16384; when centred, z2 first moves down by 8192, and an odd height adds
    // half a texel more.
    int64_t z2 = int64_t{s.z} - int64_t{yoff} * ys * 4;
    if (s.cstat & SPRITE_CENTRED)
    {
        z2 += int64_t{th} * ys * 2;
        if (th & 1)
        {
            z2 += ys * 2;
        }
    }
    int64_t z1 = z2 - int64_t{th} * ys * 4;
    draw_v_shift = picture_v_shift(pic);
    // scale_y must not be 0 here; render_sprite turns such sprites away.
    int32_t scale = shift_signed(512, draw_v_shift - 19) / s.scale_y;
    draw_v_scale = scale;
    draw_v_origin = shl(wrap_mul(low32(int64_t{cam_z} - z1), scale), 8);
    if (s.cstat & SPRITE_FLIP_Y)
    {
        // Upside down, the texture runs backwards from the bottom edge, so the origin is measured
        // from z2.
        draw_v_scale = wrap_neg(scale);
        draw_v_origin = shl(wrap_mul(low32(z2 - cam_z), scale), 8);
    }
    // Clears what an earlier masked wall may have left in the shared draw state.
    draw_flags = 0;
    draw_pan_x = 0;
    draw_pan_y = 0;
    draw_shade_rate = sector_rate(wall_shade_rate, s.sector);
    draw_tile = static_cast<int16_t>(pic);
}

static void draw_item_columns(const sprite_rec& s, int32_t lx, int32_t rx)
{
    if (s.cstat & SPRITE_TRANSLUCENT)
    {
        draw_translucent_wall_columns(lx, rx);
    }
    else
    {
        draw_masked_columns(lx, rx, item_top, item_bottom, column_scale, column_texture);
    }
}

static void render_face_sprite(const sprite_rec& s, int32_t pic, int32_t d, int32_t sx,
                               int32_t xoff, int32_t yoff)
{
    if (d <= NEAREST_FACE_DEPTH)
    {
        return;
    }
    int32_t tw = tile_width[pic], th = tile_height[pic];
    int64_t siz = (int64_t{view_scale} << 19) / d;
    int64_t xv = int64_t{view_aspect_recip} * s.scale_x;
    // Sizes are in 1/256 pixel. With view_scale and view_aspect_recip at 65536, a picture 64 wide
    // at scale_x 64 and depth 1048576 has siz 32768 and xsiz 8192, which is 32 columns.
    int32_t xsiz = mul_shift_sat(siz, int64_t{tw} * xv, 30);
    int32_t ysiz = mul_shift_sat(siz, int64_t{th} * s.scale_y, 14);
    // Drops pictures that come out too small, and also makes sure that xsiz is above 0 for the
    // division that gives the texture step.
    if ((tw >> 11) >= xsiz || th >= (ysiz >> 1))
    {
        return;
    }
    int64_t x1 = int64_t{sx} - (xsiz >> 1);
    // An odd width shifts the picture right by half a texel, since siz * xv >> 31 is half of one
    // texel's width.
    if (tw & 1)
    {
        x1 += mul_shift_sat(siz, xv, 31);
    }
    int64_t k = mul_shift_sat(siz, xv * xoff, 30);
    x1 += (s.cstat & SPRITE_FLIP_X) ? k : -k;
    int64_t y1 = int64_t{mul_shift_sat(siz, int64_t{s.z} - cam_z, 16)} +
                 (int64_t{cam_horizon} << 8) -
                 mul_shift_sat(siz, int64_t{yoff} * s.scale_y, 14) - ysiz;
    if (s.cstat & SPRITE_CENTRED)
    {
        y1 += ysiz >> 1;
        if (th & 1)
        {
            y1 += mul_shift_sat(siz, s.scale_y, 15);
        }
    }
    int64_t x2 = x1 + xsiz - 1, y2 = y1 + ysiz - 1;
    // Setting the low eight bits compares whole rows: a top and bottom in the same row leave
    // nothing to draw.
    if ((y1 | 255) >= (y2 | 255))
    {
        return;
    }
    // First column whose left edge lies beyond x1: an x1 of 700 gives 3, and an x2 of 2600 gives a
    // last column of 10. An x1 far off the left side starts at 0.
    int64_t lx = x1 < -256 ? 0 : (x1 >> 8) + 1;
    int64_t rx = std::min<int64_t>(x2 >> 8, view_width - 1);
    if (rx < lx)
    {
        return;
    }

    const sector_rec& sec = sectors[s.sector];
    // A flat ceiling or floor of the sprite's sector bounds its rows with one row to spare; sloped
    // and parallax ones have no single row to use and set no bound.
    int64_t top = 0, bottom = INT32_MAX;
    if (!(sec.ceiling_flags & (SURFACE_PARALLAX | SURFACE_SLOPED)))
    {
        top = cam_horizon + mul_shift_sat(siz, int64_t{sec.ceiling_height} - cam_z, 24) - 1;
    }
    if (!(sec.floor_flags & (SURFACE_PARALLAX | SURFACE_SLOPED)))
    {
        bottom = cam_horizon + mul_shift_sat(siz, int64_t{sec.floor_height} - cam_z, 24) + 1;
    }
    // Rows are stored in 16 bits, so they are brought into that range before the casts below.
    top = std::max<int64_t>(std::max(top, y1 >> 8), -32768);
    bottom = std::min<int64_t>(std::min(bottom, y2 >> 8), 32767);
    if (top >= bottom)
    {
        return;
    }

    // Texels per column in 16.16: 64 texels over an xsiz of 8192 gives 131072, two texels a
    // column. When flipped, the walk is measured from the right edge and runs backwards.
    int32_t step = low32((int64_t{tw} << 24) / xsiz);
    int64_t origin = x1;
    if (s.cstat & SPRITE_FLIP_X)
    {
        step = wrap_neg(step);
        origin = x2;
    }
    int32_t start = low32((int64_t{step} * (lx * 256 - origin)) >> 8);
    int32_t cl = static_cast<int32_t>(lx), cr = static_cast<int32_t>(rx);
    fill_interpolated32(column_texture + cl, cr - cl + 1, start, step);
    // One depth for the whole sprite means one scale for all its columns.
    int32_t scale = mul_sar32(d, view_unscale, 19);
    // The window's rows read through locals: the stores below could alias the globals.
    const int16_t* window_top = column_top_start + view_left;
    const int16_t* window_bottom = column_bottom_start + view_left;
    int32_t offset = view_top, row1 = static_cast<int32_t>(top);
    int32_t row2 = static_cast<int32_t>(bottom);
    for (int32_t x = cl; x <= cr; x++)
    {
        column_scale[x] = scale;
        item_top[x] = static_cast<int16_t>(std::max(window_top[x] - offset, row1));
        item_bottom[x] = static_cast<int16_t>(std::min(window_bottom[x] - offset, row2));
    }
    if (!clip_face_sprite(s, cl, cr, d, row1, row2) || !any_rows(cl, cr))
    {
        return;
    }
    set_sprite_vertical(s, pic, yoff);
    draw_item_columns(s, cl, cr);
}

static void to_camera(int64_t ax, int64_t ay, int32_t* side, int32_t* depth)
{
    *side = low32((ay * cam_cos - ax * cam_sin) >> 6);
    *depth = low32((ax * cam_range_cos + ay * cam_range_sin) >> 6);
}

// Clips a camera-space segment to the view's frustum into the scratch scan, as the scan does
// for walls; false when nothing of it is left.
static bool clip_scratch_scan(int32_t side_a, int32_t depth_a, int32_t side_b, int32_t depth_b)
{
    int64_t sa = side_a, da = depth_a, sb = side_b, db = depth_b;
    scan_rec& z = scans[SCAN_SCRATCH];
    if (sa < -da)
    {
        // Same edges and column rule as keep_scan. The slot may be half written when this returns
        // false, so callers must not read it then.
        if (sb < -db || (da + sa) == (db + sb))
        {
            return false;
        }
        z.col_left = 0;
        z.depth_left = low32(da + div64((da + sa) * (db - da), da - db + sa - sb));
    }
    else
    {
        if (da < sa || da == 0)
        {
            return false;
        }
        int64_t c = view_half_width + div64(sa * view_half_width, da) + (sa >= 0 ? 1 : 0);
        z.col_left = low32(std::min<int64_t>(c, view_width - 1));
        z.depth_left = depth_a;
    }
    if (z.depth_left < 256)
    {
        return false;
    }
    if (sb > db)
    {
        int64_t den = da - sa + sb - db;
        if (sa > da || den == 0)
        {
            return false;
        }
        z.col_right = view_width - 1;
        z.depth_right = low32(da + div64((db - da) * (da - sa), den));
    }
    else
    {
        if (sb < -db || db == 0)
        {
            return false;
        }
        int64_t c = view_half_width + div64(sb * view_half_width, db) - 1 + (sb >= 0 ? 1 : 0);
        z.col_right = low32(std::min<int64_t>(c, view_width - 1));
        z.depth_right = depth_b;
    }
    z.side1 = side_a;
    z.depth1 = depth_a;
    z.side2 = side_b;
    z.depth2 = depth_b;
    return z.depth_right >= 256 && z.col_left >= 0 && z.col_left <= z.col_right;
}

// One perspective divide: top and bot both change evenly across the screen, while their quotient,
// the texture column in 1/256 texel, does not.
static int32_t sprite_texture_column(int64_t top, int64_t bot)
{
    return low32((int64_t{fast_recip(low32(bot))} * top) >> 20);
}

static void render_wall_sprite(const sprite_rec& s, int32_t pic, int32_t xoff, int32_t yoff)
{
    int32_t tw = tile_width[pic];
    if (s.cstat & SPRITE_FLIP_X)
    {
        xoff = -xoff;
    }
    if (s.cstat & SPRITE_FLIP_Y)
    {
        yoff = -yoff;
    }
    int64_t sxv = int64_t{sine_table[s.angle & 2047]} * s.scale_x;
    int64_t syv = int64_t{sine_table[(s.angle - 512) & 2047]} * s.scale_x;
    // Distance in texels from the sprite's first end to its anchor. With tw 64, no offset, scale_x
    // 64 and a sine of 16384, that end lies 512 units back and the sprite is 1024 long.
    int64_t k = (tw >> 1) + xoff;
    sprite_segment_t g;
    g.x1 = s.x - ((k * sxv) >> 16);
    g.y1 = s.y - ((k * syv) >> 16);
    g.x2 = g.x1 + ((tw * sxv) >> 16);
    g.y2 = g.y1 + ((tw * syv) >> 16);
    int32_t side1, depth1, side2, depth2;
    to_camera(g.x1 - cam_x, g.y1 - cam_y, &side1, &depth1);
    to_camera(g.x2 - cam_x, g.y2 - cam_y, &side2, &depth2);
    if (depth1 <= 0 && depth2 <= 0)
    {
        return;
    }
    bool swapped = false;
    // The ends run right to left or the sprite is edge-on. A one-sided sprite is dropped; any
    // other has its ends swapped, as clip_scratch_scan and clip_wall_sprite need the left end
    // first.
    if (int64_t{side1} * depth2 - int64_t{side2} * depth1 >= 0)
    {
        if (s.cstat & SPRITE_ONE_SIDED)
        {
            return;
        }
        std::swap(side1, side2);
        std::swap(depth1, depth2);
        std::swap(g.x1, g.x2);
        std::swap(g.y1, g.y2);
        swapped = true;
    }
    if (!clip_scratch_scan(side1, depth1, side2, depth2))
    {
        return;
    }
    const scan_rec& sc = scans[SCAN_SCRATCH];
    int32_t c1 = sc.col_left, c2 = sc.col_right, h = view_half_width;

    // Texture columns, exact on every fourth column and interpolated between.
    int64_t bot_step = (int64_t{depth2} - depth1) >> 8;
    int64_t bot = ((int64_t{view_width} * (int64_t{side1} - side2)) >> 11) +
                  ((int64_t{c1 - h} * bot_step) >> 2);
    int64_t top = (tw * (((int64_t{view_width} * side1) >> 10) -
                         ((int64_t{depth1} * (c1 - h)) >> 9))) >> 3;
    int64_t top_step = (int64_t{tw} * depth1) >> 10;
    int32_t v = sprite_texture_column(top, bot);
    column_texture[c1] = v >> 8;
    int32_t x = c1;
    auto between = [](int32_t ov, int32_t nv, int32_t* out)
    {
        // Averages stand in for three more divides: from 0 to 1024 the middle is 512 and the
        // columns between become 1, 2 and 3.
        int32_t mid = low32((int64_t{ov} + nv) >> 1);
        out[1] = low32((int64_t{ov} + mid) >> 9);
        out[2] = mid >> 8;
        out[3] = low32((int64_t{nv} + mid) >> 9);
    };
    while (x + 4 <= c2)
    {
        top -= top_step;
        bot += bot_step;
        int32_t ov = v;
        v = sprite_texture_column(top, bot);
        between(ov, v, column_texture + x);
        column_texture[x + 4] = v >> 8;
        x += 4;
    }
    // The steps are per four columns, so a leftover pair and a leftover single column take a half
    // and a quarter of them.
    if (x + 2 <= c2)
    {
        top -= top_step >> 1;
        bot += bot_step >> 1;
        int32_t ov = v;
        v = sprite_texture_column(top, bot);
        column_texture[x + 1] = low32((int64_t{ov} + v) >> 9);
        column_texture[x + 2] = v >> 8;
        x += 2;
    }
    if (x + 1 <= c2)
    {
        column_texture[x + 1] = sprite_texture_column(top - (top_step >> 2),
                                                      bot + (bot_step >> 2)) >> 8;
    }
    // Holds the end columns inside the picture, where rounding could carry them past its edge.
    column_texture[c1] = std::max(column_texture[c1], 0);
    column_texture[c2] = std::min(column_texture[c2], tw - 1);
    // A swap and a horizontal flip cancel out; just one of them reverses the picture, so that
    // texel 10 of 64 becomes 53.
    if (swapped != ((s.cstat & SPRITE_FLIP_X) != 0))
    {
        for (int32_t i = c1; i <= c2; i++)
        {
            column_texture[i] = wrap_sub(tw - 1, column_texture[i]);
        }
    }

    // Depth scale from 1/depth, which is linear across the screen.
    int64_t h1 = (int64_t{view_scale} << 19) / sc.depth_left;
    int64_t h2 = (int64_t{view_scale} << 19) / sc.depth_right;
    int64_t h_step = (h2 - h1) / (c2 - c1 + 1);
    int64_t hh = h1;
    for (int32_t c = c1; c <= c2; c++, hh += h_step)
    {
        column_scale[c] = shl(fast_recip(clamp32(hh)), 2);
    }

    set_sprite_vertical(s, pic, yoff);
    int32_t th = tile_height[pic];
    int64_t z2 = int64_t{s.z} - int64_t{yoff} * s.scale_y * 4;
    if (s.cstat & SPRITE_CENTRED)
    {
        z2 += int64_t{th} * s.scale_y * 2 + ((th & 1) ? s.scale_y * 2 : 0);
    }
    int64_t z1 = z2 - int64_t{th} * s.scale_y * 4;
    const sector_rec& sec = sectors[s.sector];
    // The sprite is cut at its sector's ceiling and floor heights, except where a surface is
    // parallax.
    if (!(sec.ceiling_flags & SURFACE_PARALLAX))
    {
        z1 = std::max<int64_t>(z1, sec.ceiling_height);
    }
    if (!(sec.floor_flags & SURFACE_PARALLAX))
    {
        z2 = std::min<int64_t>(z2, sec.floor_height);
    }
    project_flat_edge(item_top, SCAN_SCRATCH, clamp32(z1 - cam_z));
    project_flat_edge(item_bottom, SCAN_SCRATCH, clamp32(z2 - cam_z));
    for (int32_t c = c1; c <= c2; c++)
    {
        item_top[c] = static_cast<int16_t>(std::max<int32_t>(item_top[c], start_top(c)));
        item_bottom[c] =
            static_cast<int16_t>(std::min<int32_t>(item_bottom[c], start_bottom(c)));
    }
    if (!clip_wall_sprite(s, g, c1, c2) || !any_rows(c1, c2))
    {
        return;
    }
    draw_item_columns(s, c1, c2);
}

void render_sprite(int32_t i)
{
    if (i < 0 || i >= sprite_sort_count)
    {
        return;
    }
    const sprite_rec& s = view_sprites[sprite_order[i]];
    int32_t kind = s.cstat & SPRITE_KIND_MASK;
    if (kind == SPRITE_KIND_MASK)  // both kind bits: no kind, never drawn
    {
        mark_sprite_seen(s.owner);
        return;
    }
    int32_t pic = animated_picture(s.tile);
    // The size is that of the animated picture, which can differ from the sprite's own tile.
    if (tile_width[pic] < 1 || tile_height[pic] < 1 || s.owner < 0 || !sector_is_valid(s.sector))
    {
        return;
    }
    // Also keeps set_sprite_vertical from dividing by a zero scale_y.
    if (s.scale_x == 0 || s.scale_y == 0)
    {
        return;
    }
    int32_t pal = drawable_palette(s.palette);
    if (pal < 0)
    {
        return;
    }
    draw_palette = static_cast<uint8_t>(pal);
    draw_shade = s.shade;
    if (s.cstat & SPRITE_TRANSLUCENT)
    {
        set_translucency_order((s.cstat & SPRITE_REVERSE_BLEND) != 0 ? 1 : 0);
    }
    int32_t xoff = tile_offset_x(pic) + s.offset_x;
    int32_t yoff = tile_offset_y(pic) + s.offset_y;
    if (kind == SPRITE_FACE)
    {
        render_face_sprite(s, pic, sprite_depth[i], sprite_screen_x[i], xoff, yoff);
    }
    else if (kind == SPRITE_WALL)
    {
        render_wall_sprite(s, pic, xoff, yoff);
    }
    else
    {
        render_floor_sprite(s, pic, sprite_depth[i], xoff, yoff);
    }
    // Reached whether or not the routine drew any column, since none of them reports back.
    mark_sprite_seen(s.owner);
}
