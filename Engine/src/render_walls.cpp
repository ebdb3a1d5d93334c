// Wall segments of a bunch: edge projection (flat and sloped), per-column texture set-up
// with exact perspective on every fourth column, the textured column drawer and the portal
// logic that narrows the open rows and gathers the sectors behind.
#include <algorithm>

#include "Engine/src/render_local.h"

// Walls of one bunch are drawn through the shared per-column arrays below, indexed by screen
// column. The bunch routine projects ceiling and floor edges for its segments, draws the two
// surfaces, then goes through the segments in list order. For a segment it works out texture
// columns and scales, sets the drawing state, paints the upper, lower or whole part between two
// edges, and narrows column_top and column_bottom. A later segment or bunch sees only the rows
// left open, so the order of these steps matters.
int16_t ceiling_edge[VIEW_COLUMN_ENTRIES];
int16_t floor_edge[VIEW_COLUMN_ENTRIES];
int16_t upper_edge[VIEW_COLUMN_ENTRIES];
int16_t lower_edge[VIEW_COLUMN_ENTRIES];
int32_t column_scale[VIEW_COLUMN_ENTRIES];
int32_t column_texture[VIEW_COLUMN_ENTRIES];

// These values are the hidden arguments of draw_wall_columns. Whoever calls it must set them
// first, together with draw_v_shift; set_wall_state does so for wall parts.
int16_t draw_tile;
int16_t draw_flags;
int32_t draw_shade;
uint8_t draw_palette;
int32_t draw_pan_x, draw_pan_y;
int32_t draw_shade_rate;
int32_t draw_v_scale;
int32_t draw_v_origin;

// Both ends are included, and from > to writes nothing, which the callers rely on when a crossing
// falls on the last column.
static void fill_edge(int16_t* out, int32_t from, int32_t to, int32_t value)
{
    for (int32_t x = from; x <= to; x++)
    {
        out[x] = static_cast<int16_t>(value);
    }
}

// view_height itself is a legal result: a bottom edge is exclusive, so it means the part reaches
// through the last row.
static void clamp_edge(int16_t* out, int32_t x)
{
    out[x] = static_cast<int16_t>(std::clamp<int32_t>(out[x], 0, view_height));
}

// Projects an edge whose heights (relative to the camera, << 7) are z1 at the scan's left
// end and z2 at its right end.
static int32_t project_edge_ends(int16_t* out, int32_t scan, int32_t z1, int32_t z2)
{
    const scan_rec& sc = scans[scan];
    int32_t d1 = sc.depth_left, d2 = sc.depth_right;
    int32_t c1 = sc.col_left, c2 = sc.col_right;
    // The view's top and bottom boundaries are turned into heights at the depth of either end, so
    // that they compare directly with z1 and z2. Heights grow downwards: a smaller z is higher up.
    int32_t s1 = mul_sar32(cam_top_clip, d1, 20);
    int32_t s2 = mul_sar32(cam_top_clip, d2, 20);
    int32_t s3 = mul_sar32(cam_bottom_clip, d1, 20);
    int32_t s4 = mul_sar32(cam_bottom_clip, d2, 20);
    // Bits 1 and 2 say that the left and right end lie above the view, bits 4 and 8 that they lie
    // below it. Thus 3 means wholly above, 12 wholly below, and 9 an edge that enters through the
    // top and leaves through the bottom.
    int32_t code = (z1 < s1) + 2 * (z2 < s2) + 4 * (z1 > s3) + 8 * (z2 > s4);
    if ((code & 3) == 3)
    {
        fill_edge(out, c1, c2, 0);
        return code;
    }
    if ((code & 12) == 12)
    {
        fill_edge(out, c1, c2, view_height);
        return code;
    }
    int32_t lx = c1, rx = c2, ld = d1, rd = d2, lz = z1, rz = z2;
    // Where the edge leaves the view through the boundary whose heights are sa, sb; the
    // part beyond is filled with the boundary row and the end moves to the crossing.
    auto cross = [&](int32_t sa, int32_t sb, bool right_end, int32_t value)
    {
        // The fraction t, with 30 fractional bits, comes from the distances to the boundary at
        // both ends. With z1 - sa = 100 and z2 - sb = -300, den is 400 and t is a quarter.
        int64_t den = int64_t{sb} - sa + z1 - z2;
        int64_t t = std::clamp<int64_t>(div64((int64_t{z1} - sa) * (int64_t{1} << 30), den), 0,
                                        int64_t{1} << 30);
        int32_t yi = low32(d1 + ((int64_t{d2} - d1) * t >> 30));
        // The depth at the crossing is a divisor here and again when the row is computed, so zero
        // is replaced by one.
        if (yi == 0)
        {
            yi = 1;
        }
        // A quarter along the wall is not a quarter along the screen, so t is corrected by depth.
        // With d1 = 100, d2 = 300 and t = 1/4, the crossing depth is 150 and the column lies 75 /
        // 150, or half, of the way from c1 to c2.
        int64_t xc = c1 + div64(int64_t{c2 - c1} * ((int64_t{d2} * t) >> 30), yi);
        xc = std::clamp<int64_t>(xc, c1, c2);
        int32_t zi = low32(z1 + ((int64_t{z2} - z1) * t >> 30));
        int32_t xi = static_cast<int32_t>(xc);
        if (right_end)
        {
            rx = xi;
            rd = yi;
            rz = zi;
            fill_edge(out, xi + 1, c2, value);
        }
        else
        {
            lx = xi;
            ld = yi;
            lz = zi;
            fill_edge(out, c1, xi, value);
        }
    };
    // One bit set means that just one end is outside, and that end moves inwards. The crossings
    // are computed from the original ends, not the moved ones, so the top and bottom cases may
    // both apply without disturbing each other.
    if ((code & 3) == 2)
    {
        cross(s1, s2, true, 0);
    }
    else if ((code & 3) == 1)
    {
        cross(s1, s2, false, 0);
    }
    if ((code & 12) == 8)
    {
        cross(s3, s4, true, view_height);
    }
    else if ((code & 12) == 4)
    {
        cross(s3, s4, false, view_height);
    }
    // Rounding or two crossings can leave the ends swapped. Then no run remains to interpolate,
    // and the test also keeps the divisor rx - lx + 1 above zero.
    if (rx >= lx)
    {
        // Rows are held with 16 fractional bits relative to the horizon, which is added in the
        // same format when the run is filled.
        int32_t y = shl(low32(div64(int64_t{lz} * view_scale, ld)), 4);
        int32_t yr = shl(low32(div64(int64_t{rz} * view_scale, rd)), 4);
        int32_t step = low32((int64_t{yr} - y) / (rx - lx + 1));
        fill_interpolated16(out + lx, rx - lx + 1, wrap_add(y, shl(cam_horizon, 16)), step);
        clamp_edge(out, lx);
        clamp_edge(out, rx);
    }
    clamp_edge(out, c1);
    clamp_edge(out, c2);
    return code;
}

// Takes a height relative to the camera without the << 7, and gives both ends the same value. The
// result is the clip code of project_edge_ends.
int32_t project_flat_edge(int16_t* out, int32_t scan, int32_t z)
{
    z = shl(z, 7);
    return project_edge_ends(out, scan, z, z);
}

// Zero for which selects the ceiling, any other value the floor. The sector need not be the one
// the segment belongs to: render_bunch also passes the sector behind, to get that sector's edge
// along the same wall.
int32_t project_sector_edge(int16_t* out, int32_t scan, int32_t sector, int32_t which)
{
    const sector_rec& sec = sectors[sector];
    int32_t height = which ? sec.floor_height : sec.ceiling_height;
    int32_t flags = which ? sec.floor_flags : sec.ceiling_flags;
    int32_t slope = which ? sec.floor_slope : sec.ceiling_slope;
    int32_t z = wrap_sub(height, cam_z);
    const scan_rec& sc = scans[scan];
    // A slope hinges on the sector's first wall, so along that wall the surface has its stored
    // height and the flat projection is exact. It also serves when the hinge wall or its end point
    // is not a valid index.
    if ((flags & SURFACE_SLOPED) == 0 || sc.wall == sec.first_wall || !wall_is_valid(sec.first_wall) ||
        !wall_is_valid(walls[sec.first_wall].next_point))
    {
        return project_flat_edge(out, scan, z);
    }
    const wall_rec& w = walls[sc.wall];
    const wall_rec& w2 = walls[w.next_point];
    const wall_rec& f = walls[sec.first_wall];
    const wall_rec& f2 = walls[f.next_point];
    int64_t wx = wrap_sub(w2.x, w.x), wy = wrap_sub(w2.y, w.y);
    int32_t dx = wrap_sub(f2.x, f.x), dy = wrap_sub(f2.y, f.y);
    uint32_t len2 = static_cast<uint32_t>(dx) * static_cast<uint32_t>(dx) +
                    static_cast<uint32_t>(dy) * static_cast<uint32_t>(dy);
    // Dividing by the hinge wall's length makes dxt and dyt a direction scaled by the slope alone.
    // Their cross product with an offset from the hinge then gives slope times perpendicular
    // distance, however long that wall is.
    int32_t r = fast_recip(static_cast<int32_t>(int_sqrt(len2)));
    int64_t t = mul64_sar(slope, r, 15);
    int64_t dxt = mul64_sar(dx, t, 0), dyt = mul64_sar(dy, t, 0);
    int64_t rel_x = wrap_sub(w.x, cam_x), rel_y = wrap_sub(w.y, cam_y);
    int64_t from_fx = int64_t{wrap_sub(w.x, f.x)} << 8;
    int64_t from_fy = int64_t{wrap_sub(w.y, f.y)} << 8;

    // Height where the view ray (vx, vy) meets the wall.
    auto height_on_ray = [&](int64_t vx, int64_t vy) -> int32_t
    {
        // Hostile coordinates overflow these 64-bit sums: they wrap like the products do.
        int64_t i = wrap_sub64(mul64_sar(vx, rel_y, 0), mul64_sar(vy, rel_x, 0));
        // The quotient i / j is how far along the wall the ray meets it: 0 at w, 1 at w2.
        int64_t j = wrap_sub64(mul64_sar(vy, wx, 0), mul64_sar(vx, wy, 0));
        int64_t ai = (i >> 3) < 0 ? -(i >> 3) : (i >> 3);
        int64_t aj = j < 0 ? wrap_sub64(0, j) : j;
        // The division is made only when the quotient is below about 8, which keeps it within 31
        // bits after the shift by 28, and it also rules out j = 0. With i = 1 and j = 4 the result
        // is 1 << 26, a quarter of the wall.
        if (ai < aj)
        {
            i = static_cast<int64_t>((static_cast<__int128>(i) << 28) / j);
        }
        // The meeting point is taken relative to the hinge wall's first point, with 8 fractional
        // bits to match from_fx and from_fy.
        int64_t px = wrap_add64(from_fx, mul64_sar(wx, i, 20));
        int64_t py = wrap_add64(from_fy, mul64_sar(wy, i, 20));
        int64_t v = wrap_sub64(mul64_sar(dxt, py, 0), mul64_sar(dyt, px, 0));
        // The camera-relative height is added << 7, so the result has the unit that
        // project_flat_edge passes on.
        return low32((v >> 24) + (int64_t{z} << 7));
    };
    int32_t z1, z2;
    // A segment that starts inside the view is measured at the wall's own end point, where i
    // becomes 0. One that starts at column 0 may be cut off by the view, so the ray along the
    // view's left border is used instead. The right end works the same way.
    if (sc.col_left > 0)
    {
        z1 = height_on_ray(rel_x, rel_y);
    }
    else
    {
        z1 = height_on_ray(int64_t{cam_cos} + cam_range_sin, int64_t{cam_sin} - cam_range_cos);
    }
    if (sc.col_right < view_width - 1)
    {
        z2 = height_on_ray(wrap_sub(w2.x, cam_x), wrap_sub(w2.y, cam_y));
    }
    else
    {
        z2 = height_on_ray(int64_t{cam_cos} - cam_range_sin, int64_t{cam_sin} + cam_range_cos);
    }
    return project_edge_ends(out, scan, z1, z2);
}

// Fills column_texture and column_scale for the segment's columns. Both follow from l, the
// position along the wall, which runs from 0 at its first point to 1 << 18 at its second. The
// result depends on the wall but not on the part being drawn, so one call serves all parts.
void prepare_wall_columns(int32_t scan, int32_t wall)
{
    const scan_rec& sc = scans[scan];
    int32_t c1 = sc.col_left, c2 = sc.col_right;
    int32_t r = walls[wall].scale_x * 8;
    int32_t h = view_half_width;
    // The steps are for four columns, hence the >> 2 where a single column's distance from the
    // view centre is multiplied in. The numerator is scaled 64 times more than the denominator,
    // and the factor 4096 in exact brings l to 18 fractional bits.
    int64_t top_step = -int64_t{sc.depth1 >> 2};
    int64_t top = ((int64_t{view_width} * sc.side1) >> 5) + ((top_step * (c1 - h)) >> 2);
    int64_t bot_step = (int64_t{sc.depth2} - sc.depth1) >> 8;
    int64_t bot = ((int64_t{view_width} * (int64_t{sc.side1} - sc.side2)) >> 11) +
                  ((bot_step * (c1 - h)) >> 2);
    // At l = 0 the scale is base, from depth1. At l = 1 << 18 the term slope * l >> 21 adds the
    // whole difference, which gives the same formula with depth2.
    int32_t base = mul_sar32(sc.depth1, view_unscale, 19);
    int32_t slope = mul_sar32(view_unscale, int64_t{sc.depth2} - sc.depth1, 16);

    // A zero denominator (a column ray parallel to the wall) keeps the previous l, so no
    // column is ever left with a value from an earlier segment.
    int32_t l = 0;
    auto exact = [&](int32_t x, int64_t tp, int64_t bt, bool wide)
    {
        if (bt != 0)
        {
            l = low32(div64(mul64_sar(tp, 4096, 0), bt));
        }
        column_scale[x] = wrap_add(mul_sar32(slope, l, 21), base);
        // The wide form multiplies in 64 bits, while the other lets the product wrap at 32 bits as
        // the interpolation below does.
        column_texture[x] = wide ? low32((int64_t{l} * r) >> 18) : (wrap_mul(l, r) >> 18);
    };
    auto mean = [](int32_t a, int32_t b) { return low32((int64_t{a} + b) >> 1); };

    exact(c1, top, bot, false);
    int32_t x = c1;
    while (x + 4 <= c2)
    {
        top += top_step;
        bot += bot_step;
        // The previous l must be kept before exact overwrites it, as the columns between are
        // interpolated from both.
        int32_t ol = l;
        exact(x + 4, top, bot, false);
        int32_t big = wrap_mul(l, r), old = wrap_mul(ol, r);
        int32_t mid = wrap_add(old, big);
        // Shifting by 19 instead of 18 halves the sum. With old = 0 and big = 8 << 18, the three
        // columns between get texels 2, 4 and 6.
        column_texture[x + 2] = mid >> 19;
        column_texture[x + 1] = wrap_add(old, mid >> 1) >> 19;
        column_texture[x + 3] = wrap_add(big, mid >> 1) >> 19;
        // The middle column comes first because its two neighbours are averaged from it.
        column_scale[x + 2] = mean(column_scale[x], column_scale[x + 4]);
        column_scale[x + 1] = mean(column_scale[x], column_scale[x + 2]);
        column_scale[x + 3] = mean(column_scale[x + 4], column_scale[x + 2]);
        x += 4;
    }
    // One to three columns may be left. For columns 0 to 7, the exact ones are 0, 4, 6 and 7, and
    // the others are interpolated.
    if (x + 2 <= c2)
    {
        top += top_step >> 1;
        bot += bot_step >> 1;
        int32_t ol = l;
        exact(x + 2, top, bot, false);
        column_texture[x + 1] = wrap_add(wrap_mul(ol, r), wrap_mul(l, r)) >> 19;
        column_scale[x + 1] = mean(column_scale[x], column_scale[x + 2]);
        x += 2;
    }
    if (x + 1 <= c2)
    {
        exact(x + 1, top + (top_step >> 2), bot + (bot_step >> 2), true);
    }
    // Rounding can push the outer columns just off the wall's texture range of 0 to r - 1, so the
    // two ends are pulled back. With r = 0 there is no last texel and the right end is left alone.
    if (column_texture[c1] < 0)
    {
        column_texture[c1] = 0;
    }
    if (r != 0 && column_texture[c2] >= r)
    {
        column_texture[c2] = r - 1;
    }
    if (walls[wall].cstat & WALL_FLIP_X)
    {
        // Mirroring comes after the correction of the ends, so they stay within 0 to r - 1: texel
        // 0 becomes r - 1 and the reverse.
        for (int32_t i = c1; i <= c2; i++)
        {
            column_texture[i] = wrap_sub(r - 1, column_texture[i]);
        }
    }
}

// A picture whose height is not a power of two repeats every next power of two rows (and any
// picture may repeat at a taller one's height), so a column reads on into the next one; the
// columns near the end read on into the first ones instead of past the picture.
static void last_column_wrapped(uint32_t step, const uint8_t* shade_row, int32_t count,
                                uint32_t position, const uint8_t* pixels, int32_t size,
                                int32_t start, uint8_t* pixel)
{
    const int32_t pitch = row_offset[1] - row_offset[0];
    const int32_t shift = draw_v_shift & 31;
    // count is the number of rows less one, so the loop includes it; callers pass y2 - y1 - 1.
    for (int32_t k = 0; k <= count; k++)
    {
        int32_t i = start + static_cast<int32_t>(position >> shift);
        *pixel = shade_row[pixels[i < size ? i : i % size]];
        pixel += pitch;
        position += step;
    }
}

// The drawing values of one wall column.
struct wall_column_t
{
    column_rows_t rows;
    int32_t start;  // offset of the texels in the picture
    bool wraps;     // reads on past the picture's end: drawn by last_column_wrapped
};

// Per-picture values of the draw_wall_columns call.
struct wall_picture_t
{
    const int16_t* top;
    const int16_t* bottom;
    const int32_t* scales;
    const int32_t* textures;
    const uint8_t* pixels;
    const uint8_t* shades;
    int32_t tw, th, hb;
    bool pow2_w, pow2_h;
    // The position has 32 bits and is shifted down by draw_v_shift, so the texel index stays below
    // 1 << (32 - shift). A shift of 25 gives 128 texels.
    int64_t reach;  // texels one column may read: one repeat of the texture position
};

// Column x of the picture; false when the column has no open rows to draw.
static bool wall_column(const wall_picture_t& w, int32_t x, wall_column_t* c)
{
    column_rows_t& r = c->rows;
    // The edges are cut to the rows still open. y2 is exclusive, so equal values mean an empty
    // column, and the remaining fields are then not filled in.
    r.y1 = std::max<int32_t>(w.top[x], column_top[x]);
    r.y2 = std::min<int32_t>(w.bottom[x], column_bottom[x]);
    if (r.y2 <= r.y1)
    {
        return false;
    }
    int32_t col = wrap_texture_column(wrap_add(w.textures[x], draw_pan_x), w.tw, w.pow2_w);
    c->start = col * w.th;
    r.texels = w.pixels + (w.pow2_h ? (col << w.hb) : c->start);
    r.shade_row = w.shades + shade_level(draw_shade, w.scales[x], draw_shade_rate) * 256;
    int32_t step = wrap_mul(w.scales[x], draw_v_scale);
    r.step = static_cast<uint32_t>(step);
    r.position = static_cast<uint32_t>(
        wrap_add(draw_v_origin, wrap_mul(step, r.y1 - cam_horizon + 1)));
    // Also a power-of-two picture: an upper part or a sky may repeat it at another
    // picture's height.
    c->wraps = int64_t{col} * w.th + w.reach > int64_t{w.tw} * w.th;
    return true;
}

static void draw_column(const wall_picture_t& w, const wall_column_t& c, int32_t x)
{
    const column_rows_t& r = c.rows;
    uint8_t* first = view_frame + row_offset[r.y1] + x;
    if (c.wraps)
    {
        last_column_wrapped(r.step, r.shade_row, r.y2 - r.y1 - 1, r.position, w.pixels,
                            w.tw * w.th, c.start, first);
        return;
    }
    column_plain(r.step, r.shade_row, r.y2 - r.y1 - 1, r.position, r.texels, first);
}

// Rows y1 .. y2 - 1 of column x, from the texture position at y1; returns the position after.
static uint32_t draw_rows(const column_rows_t& c, int32_t x, int32_t y1, int32_t y2,
                          uint32_t position, bool masked)
{
    uint8_t* first = view_frame + row_offset[y1] + x;
    auto single = masked ? column_masked : column_plain;
    return single(c.step, c.shade_row, y2 - y1 - 1, position, c.texels, first);
}

// The four-column loops write the four pixels of a row together instead of visiting each row
// once per column; the few rows above and below that only some columns have are drawn column
// by column, the positions running on from one part to the next.
bool draw_four_columns(const column_rows_t* c, int32_t x, bool masked)
{
    // The shared rows run from the lowest top to the highest bottom. For columns with rows 10-50,
    // 12-50, 10-48 and 11-50 (ends exclusive) these are 12 to 47.
    int32_t top = std::max({c[0].y1, c[1].y1, c[2].y1, c[3].y1});
    int32_t bottom = std::min({c[0].y2, c[1].y2, c[2].y2, c[3].y2});
    if (bottom <= top)
    {
        // Nothing has been drawn at this point, so the caller can still draw the columns one by
        // one.
        return false;
    }
    column_block_t& block = masked ? column_block_masked : column_block_plain;
    for (int32_t i = 0; i < 4; i++)
    {
        block.shade_row[i] = c[i].shade_row;
        block.texture[i] = c[i].texels;
        block.step[i] = c[i].step;
        block.position[i] = c[i].position;
        if (c[i].y1 < top)
        {
            // The block starts at the position reached after the extra top rows; starting at
            // c[i].position would shift the texture in the shared rows.
            block.position[i] = draw_rows(c[i], x + i, c[i].y1, top, c[i].position, masked);
        }
    }
    uint8_t* first = view_frame + row_offset[top] + x;
    if (masked)
    {
        columns_masked4(bottom - top, first);
    }
    else
    {
        columns_plain4(bottom - top, first);
    }
    for (int32_t i = 0; i < 4; i++)
    {
        if (c[i].y2 > bottom)
        {
            // Reads the position back from the block, so this must follow the four-column loop,
            // which has moved it on to row bottom.
            draw_rows(c[i], x + i, bottom, c[i].y2, block.position[i], masked);
        }
    }
    return true;
}

// Columns x .. x + 3 together when all four have rows and none reads past the picture.
static void draw_wall_group(const wall_picture_t& w, int32_t x)
{
    wall_column_t c[4];
    bool drawn[4];
    bool together = true;
    for (int32_t i = 0; i < 4; i++)
    {
        // The four columns are worked out before any is drawn, since a single empty or wrapping
        // one sends the whole group to the separate drawers.
        drawn[i] = wall_column(w, x + i, &c[i]);
        together = together && drawn[i] && !c[i].wraps;
    }
    if (together)
    {
        const column_rows_t rows[4] = {c[0].rows, c[1].rows, c[2].rows, c[3].rows};
        if (draw_four_columns(rows, x, false))
        {
            return;
        }
    }
    for (int32_t i = 0; i < 4; i++)
    {
        if (drawn[i])
        {
            draw_column(w, c[i], x + i);
        }
    }
}

// Paints columns x1 to x2 between the two edges, within the open rows. It does not change those
// rows; narrowing them is left to the caller. An unusable picture or palette draws nothing, yet
// the caller's portal logic still runs.
void draw_wall_columns(int32_t x1, int32_t x2, const int16_t* top, const int16_t* bottom,
                       const int32_t* scales, const int32_t* textures)
{
    int32_t pic = valid_picture(draw_tile);
    mark_tile_used(pic);
    int32_t tw = tile_width[pic], th = tile_height[pic];
    if (tw < 1 || th < 1 || x1 > x2)
    {
        return;
    }
    if ((top[x1] > view_height && top[x2] > view_height) || (bottom[x1] < 0 && bottom[x2] < 0))
    {
        return;
    }
    int32_t pal = drawable_palette(draw_palette);
    if (pal < 0)
    {
        return;
    }
    ensure_tile_loaded(pic);
    // The pointer is read after loading, because loading may be what sets it.
    const uint8_t* pixels = tile_pixels[pic];
    if (pixels == nullptr)
    {
        return;
    }
    int32_t wb = width_bits(pic), hb = height_bits(pic);
    wall_picture_t w{top,
                     bottom,
                     scales,
                     textures,
                     pixels,
                     shade_tables[pal],
                     tw,
                     th,
                     hb,
                     tw == (1 << wb),
                     th == (1 << hb),
                     int64_t{1} << (32 - (draw_v_shift & 31))};
    // The column drawers get no shift as an argument, so it must be set before the first column is
    // drawn.
    set_column_shift(draw_v_shift);

    int32_t x = x1;
    while (x <= x2 && column_top[x] > column_bottom[x])
    {
        x++;
    }
    while (x <= x2)
    {
        // Single columns are drawn until a group may start, and again at the right end when fewer
        // than four remain.
        if (starts_four_columns(x) && x + 3 <= x2)
        {
            draw_wall_group(w, x);
            x += 4;
            continue;
        }
        wall_column_t c;
        if (wall_column(w, x, &c))
        {
            draw_column(w, c, x);
        }
        x++;
    }
    run_timer_service();
}

enum wall_part_t
{
    PART_UPPER,
    PART_LOWER,
    PART_WHOLE
};

// Sets the surface drawing state for one part of wall w of sector s (n the sector behind).
static void set_wall_state(int32_t w, int32_t s, int32_t n, wall_part_t part)
{
    const wall_rec& own = walls[w];
    const wall_rec* src = &own;
    // With the swap flag, the lower part takes picture, flags, panning, shade and palette from the
    // wall on the other side. The vertical scale and the one-way test still come from this wall.
    if (part == PART_LOWER && (own.cstat & WALL_SWAP_BOTTOM) && wall_is_valid(own.other_wall))
    {
        src = &walls[own.other_wall];
    }
    draw_flags = src->cstat;
    bool one_way = n >= 0 && (own.cstat & WALL_ONE_WAY);
    int32_t pic = valid_picture(part == PART_WHOLE && one_way ? own.mask_tile : src->tile);
    if (part == PART_UPPER)
    {
        // The upper part takes its shift from the picture before animation, the other parts from
        // the animated one. An upper part's shift may therefore belong to a picture of another
        // height, which is why wall_column checks the reach for all pictures.
        draw_v_shift = picture_v_shift(pic);
        pic = animated_picture(pic);
    }
    else
    {
        pic = animated_picture(pic);
        draw_v_shift = picture_v_shift(pic);
    }
    draw_tile = static_cast<int16_t>(pic);
    draw_pan_x = src->pan_x;
    draw_pan_y = src->pan_y;
    draw_shade = src->shade;
    draw_palette = src->palette;
    draw_shade_rate = sector_rate(wall_shade_rate, s);
    draw_v_scale = shift_signed(own.scale_y, draw_v_shift - 19);

    bool other_ref = (draw_flags & WALL_ALIGN_BOTTOM) != 0;
    // The height at which the picture starts. Unflagged, it is the edge next to the opening for
    // upper and lower parts, and the own ceiling for a solid wall; the flag picks the other
    // reference.
    int32_t ref;
    if (part == PART_UPPER)
    {
        ref = other_ref ? sectors[s].ceiling_height : sectors[n].ceiling_height;
    }
    else if (part == PART_LOWER)
    {
        ref = other_ref ? sectors[s].ceiling_height : sectors[n].floor_height;
    }
    else if (one_way)
    {
        ref = other_ref ? sectors[s].ceiling_height : sectors[n].ceiling_height;
    }
    else
    {
        ref = other_ref ? sectors[s].floor_height : sectors[s].ceiling_height;
    }
    // One full repeat is 1 << 32, so panning sits in the top byte: a draw_pan_y of 64 moves the
    // picture by a quarter of a repeat.
    draw_v_origin = wrap_add(shl(wrap_mul(wrap_sub(cam_z, ref), draw_v_scale), 8),
                             shl(draw_pan_y, 24));
    // Scale and origin must change sign together, after the origin has been computed; negating
    // only one would move the picture rather than mirror it.
    if (draw_flags & WALL_FLIP_Y)
    {
        draw_v_scale = wrap_neg(draw_v_scale);
        draw_v_origin = wrap_neg(draw_v_origin);
    }
}

static bool any_visible(int32_t x1, int32_t x2)
{
    for (int32_t x = x1; x <= x2; x++)
    {
        // Equal top and bottom leave no row to see, although the column is not marked closed by
        // top > bottom.
        if (column_top[x] < column_bottom[x])
        {
            return true;
        }
    }
    return false;
}

static void raise_tops(int32_t x1, int32_t x2, const int16_t* a, const int16_t* b)
{
    for (int32_t x = x1; x <= x2; x++)
    {
        // Closed columns are skipped, so they keep their mark and do not reach note_closed again.
        if (column_top[x] > column_bottom[x])
        {
            continue;
        }
        int16_t v = std::max(column_top[x], a[x]);
        if (b != nullptr)
        {
            v = std::max(v, b[x]);
        }
        column_top[x] = v;
        note_closed(x, true);
    }
}

static void lower_bottoms(int32_t x1, int32_t x2, const int16_t* a, const int16_t* b)
{
    for (int32_t x = x1; x <= x2; x++)
    {
        if (column_top[x] > column_bottom[x])
        {
            continue;
        }
        int16_t v = std::min(column_bottom[x], a[x]);
        if (b != nullptr)
        {
            v = std::min(v, b[x]);
        }
        column_bottom[x] = v;
        note_closed(x, true);
    }
}

static void save_rows(int32_t z, int32_t kind, const int16_t* rows, int32_t x1, int32_t x2)
{
    int32_t n = x2 - x1 + 1;
    // When there is no room, neither rows nor record are stored, so no record can point at rows
    // that were not copied.
    if (saved_row_count + n >= MAX_SAVED_ROWS || saved_wall_count >= MAX_SAVED_WALLS)
    {
        return;
    }
    // The record takes the index of the first row, so it must be made before the copy advances
    // saved_row_count.
    record_saved_wall(z, kind, saved_row_count);
    for (int32_t x = x1; x <= x2; x++)
    {
        saved_rows[saved_row_count++] = rows[x];
    }
}

static void draw_surface(int32_t b, int32_t s, int32_t which, int32_t x1, int32_t x2)
{
    int32_t flags = which ? sectors[s].floor_flags : sectors[s].ceiling_flags;
    // Parallax wins over slope: a surface with both flags is drawn as sky.
    if ((flags & (SURFACE_PARALLAX | SURFACE_SLOPED)) == SURFACE_SLOPED)
    {
        render_sloped_plane(x1, x2, s, which);
    }
    else if (flags & SURFACE_PARALLAX)
    {
        render_sky(which, b);
    }
    else if (which == 0)
    {
        render_ceiling_flat(x1, x2, s);
    }
    else
    {
        render_floor_flat(x1, x2, s);
    }
}

void render_bunch(int32_t b)
{
    int32_t first = bunch_first[b];
    int32_t s = scans[first].sector;
    // A bit survives the & only if it is set for all segments. Codes 3 and 3 leave 3, so the
    // ceiling is above the view throughout and is skipped; codes 3 and 1 leave 1, and it is drawn.
    int32_t cc = 15, fc = 15;
    for (int32_t z = first; z >= 0; z = scan_next[z])
    {
        cc &= project_sector_edge(ceiling_edge, z, s, 0);
        fc &= project_sector_edge(floor_edge, z, s, 1);
    }
    int32_t bx1 = scans[first].col_left, bx2 = scans[bunch_last[b]].col_right;
    if ((cc & 3) != 3)
    {
        draw_surface(b, s, 0, bx1, bx2);
    }
    if ((fc & 12) != 12)
    {
        draw_surface(b, s, 1, bx1, bx2);
    }

    const sector_rec& sec = sectors[s];
    for (int32_t z = first; z >= 0; z = scan_next[z])
    {
        int32_t x1 = scans[z].col_left, x2 = scans[z].col_right;
        int32_t w = scans[z].wall;
        const wall_rec& wr = walls[w];
        // A sector index that is not valid is treated as no sector, which makes the wall solid.
        int32_t n = sector_is_valid(wr.other_sector) ? wr.other_sector : -1;
        bool one_way = (wr.cstat & WALL_ONE_WAY) != 0;

        if (!any_visible(x1, x2))
        {
            record_saved_wall(z, SAVED_CLOSED, 0);
            continue;
        }
        // Remembered so that the rows saved for this segment can be dropped if the opening turns
        // out to be closed.
        int32_t keep_walls = saved_wall_count, keep_rows = saved_row_count;
        bool prepared = false;
        auto prepare = [&]()
        {
            if (!prepared)
            {
                prepare_wall_columns(z, w);
                prepared = true;
            }
        };
        if (n >= 0)
        {
            const wall_rec& w2 = walls[wr.next_point];
            const sector_rec& nsec = sectors[n];
            int32_t c0, f0, c1, f1, c2, f2, c3, f3, c4, f4;
            // Suffixes 0 and 1 are this sector at the wall's two ends, 2 and 3 the sector behind
            // at the same points, and 4 the sector behind at the camera.
            heights_at(s, wr.x, wr.y, &c0, &f0);
            heights_at(s, w2.x, w2.y, &c1, &f1);
            heights_at(n, wr.x, wr.y, &c2, &f2);
            heights_at(n, w2.x, w2.y, &c3, &f3);
            heights_at(n, cam_x, cam_y, &c4, &f4);
            if ((wr.cstat & WALL_MASK_KIND) == WALL_MASKED && masked_wall_count < MAX_MASKED_WALLS)
            {
                // Stores the segment's index, not the wall's.
                masked_walls[masked_wall_count++] = static_cast<int16_t>(z);
            }

            // Between two skies there is no upper part, and the tops stay as they are so that the
            // sky continues over the wall.
            if (!((sec.ceiling_flags & SURFACE_PARALLAX) &&
                  (nsec.ceiling_flags & SURFACE_PARALLAX)))
            {
                // Smaller is higher: the ceiling behind is at or above this one at both ends, so
                // there is no upper part to draw.
                if (c2 <= c0 && c3 <= c1)
                {
                    if (cam_below_ceiling)
                    {
                        raise_tops(x1, x2, ceiling_edge, nullptr);
                    }
                }
                else
                {
                    project_sector_edge(upper_edge, z, n, 0);
                    // Where the ceiling behind drops below this floor, the upper part ends at the
                    // floor edge instead of running over it.
                    if (c2 > f0 || c3 > f1)
                    {
                        for (int32_t x = x1; x <= x2; x++)
                        {
                            upper_edge[x] = std::min(upper_edge[x], floor_edge[x]);
                        }
                    }
                    set_wall_state(w, s, n, PART_UPPER);
                    prepare();
                    draw_wall_columns(x1, x2, ceiling_edge, upper_edge, column_scale,
                                      column_texture);
                    // If the ceiling behind is nowhere higher, its edge alone limits the opening.
                    // If the two ceilings cross along the wall, the lower of both edges counts in
                    // each column.
                    if (c2 >= c0 && c3 >= c1)
                    {
                        raise_tops(x1, x2, upper_edge, nullptr);
                    }
                    else
                    {
                        raise_tops(x1, x2, ceiling_edge, upper_edge);
                    }
                }
                // Saved after the tops were raised, so the stored rows are those of the narrowed
                // opening.
                if (c2 < c0 || c3 < c1 || cam_z < c4)
                {
                    save_rows(z, SAVED_TOP, column_top, x1, x2);
                }
            }

            if (!((sec.floor_flags & SURFACE_PARALLAX) && (nsec.floor_flags & SURFACE_PARALLAX)))
            {
                // The lower part mirrors the upper one: a floor behind that is at or below this
                // floor at both ends needs no wall.
                if (f2 >= f0 && f3 >= f1)
                {
                    if (cam_above_floor)
                    {
                        lower_bottoms(x1, x2, floor_edge, nullptr);
                    }
                }
                else
                {
                    project_sector_edge(lower_edge, z, n, 1);
                    if (f2 < c0 || f3 < c1)
                    {
                        for (int32_t x = x1; x <= x2; x++)
                        {
                            lower_edge[x] = std::max(lower_edge[x], ceiling_edge[x]);
                        }
                    }
                    set_wall_state(w, s, n, PART_LOWER);
                    prepare();
                    draw_wall_columns(x1, x2, lower_edge, floor_edge, column_scale,
                                      column_texture);
                    if (f2 <= f0 && f3 <= f1)
                    {
                        lower_bottoms(x1, x2, lower_edge, nullptr);
                    }
                    else
                    {
                        lower_bottoms(x1, x2, floor_edge, lower_edge);
                    }
                }
                if (f2 > f0 || f3 > f1 || cam_z > f4)
                {
                    save_rows(z, SAVED_BOTTOM, column_bottom, x1, x2);
                }
            }

            // The bunch ends here at once, and its remaining segments are not processed.
            if (open_column_count < 0)
            {
                return;
            }
            if (!one_way && !sector_visited(n))
            {
                if (any_visible(x1, x2))
                {
                    gather_sector(static_cast<int16_t>(n));
                }
                else
                {
                    // The opening was closed by the parts just drawn, so the rows saved for it are
                    // discarded and a single closed record takes their place.
                    saved_wall_count = keep_walls;
                    saved_row_count = keep_rows;
                    record_saved_wall(z, SAVED_CLOSED, 0);
                }
            }
        }
        // A one-way wall has had its upper and lower parts drawn above; the whole part now fills
        // the opening that remains.
        if (n < 0 || one_way)
        {
            set_wall_state(w, s, n, PART_WHOLE);
            prepare();
            draw_wall_columns(x1, x2, ceiling_edge, floor_edge, column_scale, column_texture);
            for (int32_t x = x1; x <= x2; x++)
            {
                // Top 1 over bottom 0 is the closed mark. The test keeps a column that is already
                // closed from being subtracted from open_column_count twice.
                if (column_top[x] <= column_bottom[x])
                {
                    column_top[x] = 1;
                    column_bottom[x] = 0;
                    open_column_count--;
                }
            }
            record_saved_wall(z, SAVED_CLOSED, 0);
        }
    }
}
