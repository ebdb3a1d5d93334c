// Floor sprites: the rectangle's outline clipped to the view, filled row by row with
// perspective spans, clipped against the saved rows of nearer portal walls.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Engine/src/render_local.h"

// A copy of a floor sprite's tile padded with holes to the texel range its spans can reach.
constexpr int32_t PADDED_TILE_LIMIT = 1 << 22;
static uint8_t padded_tile[PADDED_TILE_LIMIT];
static int32_t padded_tile_number = -1;
static const uint8_t* padded_tile_source;

// Current floor sprite's span set-up.
static int64_t floor_u, floor_v, floor_z, floor_a, floor_b, floor_ax_r, floor_ay_r;
static int32_t floor_rate;
static bool floor_translucent;
static const uint8_t* floor_texture;
static const uint8_t* floor_shades;
static int16_t floor_row_start[MAX_VIEW_ROWS];

void floor_sprites_reset()
{
    padded_tile_number = -1;
    padded_tile_source = nullptr;
}

static bool clip_floor_sprite(const sprite_rec& s, int32_t lx, int32_t rx, int32_t d)
{
    int16_t list[MAX_SAVED_WALLS];
    int32_t n = entries_nearer_than(lx, rx, d, list);
    for (int32_t i = 0; i < n; i++)
    {
        int32_t e = list[i];
        const scan_rec& sc = scans[saved_wall[e]];
        if ((sc.depth_left < d) != (sc.depth_right < d))
        {
            int32_t side = wall_side32(sc.wall, s.x, s.y);
            bool on_line_behind = side == 0 && s.sector == walls[sc.wall].other_sector;
            if (side >= 0 && !on_line_behind)
            {
                continue;
            }
        }
        if (!clip_entry(e, lx, rx, lx, rx))
        {
            return false;
        }
    }
    return true;
}

struct floor_point_t
{
    int64_t r, q;
};

// The point after point i of an outline of n points (no division for the wrap).
static int32_t next_point(int32_t i, int32_t n)
{
    return i + 1 < n ? i + 1 : 0;
}

// Keeps the part of the outline where a * r + b * q + c >= 0.
static int32_t clip_outline(const floor_point_t* in, int32_t n, floor_point_t* out, int64_t a,
                            int64_t b, int64_t c)
{
    int32_t m = 0;
    for (int32_t i = 0; i < n && m < FLOOR_CLIP_POINTS - 1; i++)
    {
        const floor_point_t& p0 = in[i];
        const floor_point_t& p1 = in[next_point(i, n)];
        int64_t s0 = a * p0.r + b * p0.q + c;
        int64_t s1 = a * p1.r + b * p1.q + c;
        if (s0 >= 0)
        {
            out[m++] = p0;
        }
        if ((s0 >= 0) != (s1 >= 0))
        {
            int64_t t = muldiv64(s0, int64_t{1} << 30, s0 - s1);
            out[m].r = p0.r + static_cast<int64_t>((static_cast<__int128>(p1.r - p0.r) * t) >> 30);
            out[m].q = p0.q + static_cast<int64_t>((static_cast<__int128>(p1.q - p0.q) * t) >> 30);
            m++;
        }
    }
    return m;
}

// Fills dest over the columns ceil(xa) .. ceil(xb) - 1 of the 16.16 edge from a to b.
static void fill_edge_rows(int16_t* dest, int64_t xa, int64_t ya, int64_t xb, int64_t yb)
{
    if (xb <= xa)
    {
        return;
    }
    int64_t c0 = (xa + 65535) >> 16, c1 = (xb + 65535) >> 16;
    c0 = std::max<int64_t>(c0, 0);
    c1 = std::min<int64_t>(c1, view_width);
    if (c1 <= c0)
    {
        return;
    }
    int64_t step = ((yb - ya) << 16) / (xb - xa);
    int64_t start = ya + ((((c0 << 16) - xa) * step) >> 16) + 65535;
    for (int64_t c = c0; c < c1; c++)
    {
        int64_t row = (start + (c - c0) * step) >> 16;
        dest[c] = static_cast<int16_t>(std::clamp<int64_t>(row, -32768, 32767));
    }
}

// Texels of the floor sprite's tile reachable by its spans: a width that is not a power of
// two is walked with one more width bit, so the tile is padded with holes to that range.
static const uint8_t* floor_texels(int32_t pic, int32_t wb, int32_t hb)
{
    const uint8_t* pixels = tile_pixels[pic];
    size_t reach = size_t{1} << (wb + hb);
    size_t size = static_cast<size_t>(tile_width[pic]) * tile_height[pic];
    if (reach <= size)
    {
        return pixels;
    }
    if (reach > PADDED_TILE_LIMIT)
    {
        return nullptr;
    }
    if (padded_tile_number != pic || padded_tile_source != pixels)
    {
        std::memset(padded_tile, TRANSPARENT_TEXEL, reach);
        std::memcpy(padded_tile, pixels, size);
        padded_tile_number = pic;
        padded_tile_source = pixels;
    }
    return padded_tile;
}

void floor_sprite_row(int32_t x, int32_t y)
{
    int32_t c1 = floor_row_start[y];
    int64_t index = int64_t{row_table_centre} + y - cam_horizon;
    if (c1 < 0 || c1 > x || index < 0 || index >= ROW_TABLE_SIZE)
    {
        return;
    }
    int64_t v = (floor_z * row_distance[index]) >> 20;
    uint32_t u = static_cast<uint32_t>(floor_u + (((c1 * floor_ax_r + floor_a) * v) >> 14));
    uint32_t w = static_cast<uint32_t>(floor_v + (((c1 * floor_ay_r + floor_b) * v) >> 14));
    span_u_step = static_cast<uint32_t>((floor_ax_r * v) >> 14);
    span_v_step = static_cast<uint32_t>((floor_ay_r * v) >> 14);
    int32_t t = low32(((v < 0 ? -v : v) * floor_rate) >> 28);
    int32_t level = std::clamp(draw_shade + (t >> 8), 0, shade_count - 1);
    span_shade_row = floor_shades + level * 256;
    uint8_t* pixel = view_frame + row_offset[y] + c1;
    if (floor_translucent)
    {
        span_translucent(floor_texture, u, (x - c1) << 16, 0, w, pixel);
    }
    else
    {
        span_masked(floor_texture, u, (x - c1) << 16, 0, w, pixel);
    }
}

// Rows y1 .. y2 - 1 of the floor sprite: their pending spans drawn up to column x, or their
// spans started at column x.
static void floor_rows_end(int32_t y1, int32_t y2, int32_t x)
{
    for (int32_t y = y1; y < y2; y++)
    {
        floor_sprite_row(x, y);
    }
}

static void floor_rows_start(int32_t y1, int32_t y2, int32_t x)
{
    for (int32_t y = y1; y < y2; y++)
    {
        floor_row_start[y] = static_cast<int16_t>(x);
    }
}

void render_floor_sprite_spans(int32_t x1, int32_t x2)
{
    x1 = std::max(x1, 0);
    x2 = std::min(x2, view_width - 1);
    // Walk the columns keeping the rows pt .. pb - 1 covered by the previous column; a row's
    // span starts where the row becomes covered and is drawn where it stops being covered.
    // Only the rows at the ends of the two ranges change, so only those are visited.
    int32_t pt = 0, pb = 0;
    for (int32_t x = x1; x <= x2 + 1; x++)
    {
        int32_t t = 0, b = 0;
        if (x <= x2)
        {
            t = std::clamp<int32_t>(item_top[x], 0, view_height);
            b = std::clamp<int32_t>(item_bottom[x], 0, view_height);
            if (b < t)
            {
                b = t;
            }
        }
        floor_rows_end(pt, std::min(pb, t), x - 1);
        floor_rows_end(std::max(pt, b), pb, x - 1);
        floor_rows_start(t, std::min(b, pt), x);
        floor_rows_start(std::max(t, pb), b, x);
        pt = t;
        pb = b;
    }
    run_timer_service();
}

void render_floor_sprite(const sprite_rec& s, int32_t pic, int32_t d, int32_t xoff,
                         int32_t yoff)
{
    int32_t tw = tile_width[pic], th = tile_height[pic];
    if (s.cstat & SPRITE_ONE_SIDED)
    {
        if ((s.z < cam_z) == !(s.cstat & SPRITE_FLIP_Y))
        {
            return;
        }
    }
    if (s.cstat & SPRITE_FLIP_X)
    {
        xoff = -xoff;
    }
    if (s.cstat & SPRITE_FLIP_Y)
    {
        yoff = -yoff;
    }
    int32_t a = (s.angle - cam_angle) & 2047;
    int64_t ca = sine_table[(a + 512) & 2047], sa = sine_table[a];
    int64_t dx = int64_t{s.x} - cam_x, dy = int64_t{s.y} - cam_y;
    floor_point_t p[4];
    int64_t q0 = (dx * cam_cos + dy * cam_sin) >> 10;
    int64_t r0 = (dy * cam_cos - dx * cam_sin) >> 10;
    int64_t bx = int64_t{(tw >> 1) + xoff} * s.scale_x;
    int64_t by = int64_t{(th >> 1) + yoff} * s.scale_y;
    q0 += (sa * bx + ca * by) >> 12;
    r0 += (sa * by - ca * bx) >> 12;
    int64_t wlen = int64_t{tw} * s.scale_x, hlen = int64_t{th} * s.scale_y;
    p[0] = {r0, q0};
    p[1] = {r0 + ((ca * wlen) >> 12), q0 - ((sa * wlen) >> 12)};
    int64_t dq = -((ca * hlen) >> 12), dr = -((sa * hlen) >> 12);
    p[2] = {p[1].r + dr, p[1].q + dq};
    p[3] = {p[0].r + dr, p[0].q + dq};
    int64_t h = (int64_t{s.z} - cam_z) * view_aspect / 81920;
    if (h == 0)
    {
        return;
    }

    // Texture axes along the picture's width and height from its origin corner.
    bool flip_x = (s.cstat & SPRITE_FLIP_X) != 0;
    int32_t o = flip_x ? 1 : 0, a1 = flip_x ? 0 : 1, a2 = flip_x ? 2 : 3;
    // The axes' vectors and lengths now, their divisions only once the sprite shows.
    int64_t axis[2][2], axis_length[2];
    const int32_t ends[2] = {a1, a2};
    for (int32_t i = 0; i < 2; i++)
    {
        int64_t vq = p[ends[i]].q - p[o].q, vr = p[ends[i]].r - p[o].r;
        int64_t b = (vq * vq + vr * vr) >> 8;
        if (std::abs(vq) >> 13 >= b || std::abs(vr) >> 13 >= b)
        {
            return;
        }
        axis[i][0] = vq;
        axis[i][1] = vr;
        axis_length[i] = b;
    }
    int64_t oq = int64_t{p[o].q} << 12, orr = int64_t{p[o].r} << 12;
    int64_t zz = h << 12;

    for (floor_point_t& c : p)
    {
        c.q = (c.q * view_range) >> 16;
    }
    if (h < 0)
    {
        std::swap(p[1], p[3]);
    }

    floor_point_t buf_a[FLOOR_CLIP_POINTS], buf_b[FLOOR_CLIP_POINTS];
    std::copy(p, p + 4, buf_a);
    int32_t n = 4;
    int64_t hw = view_half_width;
    n = clip_outline(buf_a, n, buf_b, 1, 1, 0);
    n = n < 3 ? 0 : clip_outline(buf_b, n, buf_a, -1, 1, 0);
    n = n < 3 ? 0 : clip_outline(buf_a, n, buf_b, 0, cam_horizon, h * hw);
    n = n < 3 ? 0 : clip_outline(buf_b, n, buf_a, 0, int64_t{view_height} - cam_horizon, -h * hw);
    if (n < 3)
    {
        return;
    }

    // Project; q is at least 1 here except where rounding of a crossing reaches 0.
    int64_t px[FLOOR_CLIP_POINTS], py[FLOOR_CLIP_POINTS];
    int64_t wide = int64_t{view_width} << 15;
    int32_t left = 0, right = 0;
    int64_t y_min = INT64_MAX, y_max = INT64_MIN;
    for (int32_t i = 0; i < n; i++)
    {
        int64_t q = std::max<int64_t>(buf_a[i].q, 1);
        int64_t x = muldiv64(buf_a[i].r, wide, q) + wide;
        int64_t y = muldiv64(h, wide, q) + (int64_t{cam_horizon} << 16);
        px[i] = std::clamp<int64_t>(x, 0, int64_t{view_width} << 16);
        py[i] = std::clamp<int64_t>(y, 0, int64_t{view_height} << 16);
        y_min = std::min(y_min, py[i]);
        y_max = std::max(y_max, py[i]);
        if (px[i] < px[left])
        {
            left = i;
        }
        if (px[i] > px[right])
        {
            right = i;
        }
    }
    int32_t lx = static_cast<int32_t>((px[left] + 65535) >> 16);
    int32_t rx = static_cast<int32_t>((px[right] + 65535) >> 16);
    if (rx <= lx)
    {
        return;
    }
    // Every row an edge fills lies between the rows of its ends (both rounded up), and the
    // edges fill every column lx .. rx - 1: an outline whose points all round to one row
    // leaves every column empty.
    if (((y_min + 65535) >> 16) == ((y_max + 65535) >> 16))
    {
        return;
    }
    for (int32_t i = left; i != right; i = next_point(i, n))
    {
        int32_t j = next_point(i, n);
        fill_edge_rows(item_top, px[i], py[i], px[j], py[j]);
    }
    for (int32_t i = right; i != left; i = next_point(i, n))
    {
        int32_t j = next_point(i, n);
        fill_edge_rows(item_bottom, px[j], py[j], px[i], py[i]);
    }
    rx = std::min(rx, view_width);
    for (int32_t x = lx; x < rx; x++)
    {
        item_top[x] = static_cast<int16_t>(std::max<int32_t>(item_top[x], start_top(x)));
        item_bottom[x] = static_cast<int16_t>(std::min<int32_t>(item_bottom[x], start_bottom(x)));
    }
    // Clipping only narrows the rows, so an outline thinner than a row skips it.
    if (!any_rows(lx, rx - 1) || !clip_floor_sprite(s, lx, rx - 1, d) || !any_rows(lx, rx - 1))
    {
        return;
    }

    // Texture set-up.
    mark_tile_used(pic);
    ensure_tile_loaded(static_cast<int16_t>(pic));
    int32_t pal = drawable_palette(draw_palette);
    if (tile_pixels[pic] == nullptr || pal < 0)
    {
        return;
    }
    for (int32_t i = 0; i < 2; i++)
    {
        axis[i][0] = axis[i][0] * (int64_t{1} << 18) / axis_length[i];
        axis[i][1] = axis[i][1] * (int64_t{1} << 18) / axis_length[i];
    }
    int32_t wb = width_bits(pic), hb = height_bits(pic);
    if (tw != (1 << wb))
    {
        axis[0][0] = (axis[0][0] * tw) >> (wb + 1);
        axis[0][1] = (axis[0][1] * tw) >> (wb + 1);
        wb++;
    }
    floor_texture = floor_texels(pic, wb, hb);
    if (floor_texture == nullptr)
    {
        return;
    }
    floor_shades = shade_tables[pal];
    floor_rate = sector_rate(mul_sar32(sprite_shade_rate, view_range, 16), s.sector);
    floor_translucent = (s.cstat & SPRITE_TRANSLUCENT) != 0;
    if (floor_translucent && !blending_ready())
    {
        return;
    }
    set_span_masked_shifts(wb, hb);
    set_span_translucent_shifts(wb, hb);
    floor_u = -((oq * axis[0][0] + axis[0][1] * orr) >> 6);
    floor_v = -((oq * axis[1][0] + axis[1][1] * orr) >> 6);
    floor_z = (zz * view_range_recip) >> 16;
    floor_ax_r = (axis[0][1] * view_range) >> 16;
    floor_ay_r = (axis[1][1] * view_range) >> 16;
    floor_a = (axis[0][0] - floor_ax_r) * view_half_width;
    floor_b = (axis[1][0] - floor_ay_r) * view_half_width;
    render_floor_sprite_spans(lx, rx - 1);
}
