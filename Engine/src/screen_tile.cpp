// Screen tiles and the page flip.
//
// Texel rule: a pixel is drawn when its centre, taken back through the placement, falls
// inside the tile, the clip rectangle and (unless bit 3) the view's open rows; it shows the
// texel it falls on. The inverse placement is one pair of linear functions (16.16 texels per
// pixel) that every traversal starts and steps exactly, so the two traversals agree pixel
// for pixel and no read can leave the tile.
#include "Engine/src/screen_tile.h"

#include "Engine/src/cache.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/fixed.h"
#include "Engine/src/palette.h"
#include "Engine/src/pixels.h"
#include "Engine/src/render.h"
#include "Engine/src/sys/hooks.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"

static constexpr int64_t SAMPLE_OFFSET = 32768 + 1024;

int64_t outline_x[MAX_OUTLINE_POINTS];
int64_t outline_y[MAX_OUTLINE_POINTS];
int32_t outline_count = 0;
int32_t last_age_clock = 0;
int32_t flip_count = 0;

static int64_t floor_div(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

static int64_t ceil_div(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// Narrows [lo, hi] to the k with 0 <= base + k * step <= limit.
static void narrow(int64_t base, int64_t step, int64_t limit, int64_t& lo, int64_t& hi)
{
    if (step == 0)
    {
        if (base < 0 || base > limit)
        {
            hi = lo - 1;
        }
        return;
    }
    int64_t a = step > 0 ? ceil_div(-base, step) : ceil_div(limit - base, step);
    int64_t b = step > 0 ? floor_div(limit - base, step) : floor_div(-base, step);
    lo = a > lo ? a : lo;
    hi = b < hi ? b : hi;
}

// One edge pass of the outline clip: keeps the points with sign * (coordinate - bound) >= 0.
static int32_t clip_pass(int64_t* a, int64_t* b, int32_t n, int64_t bound, int sign)
{
    int64_t out_a[MAX_OUTLINE_POINTS], out_b[MAX_OUTLINE_POINTS];
    int32_t m = 0;
    for (int32_t i = 0; i < n; i++)
    {
        int32_t j = (i + 1) % n;
        bool in_i = sign * (a[i] - bound) >= 0;
        bool in_j = sign * (a[j] - bound) >= 0;
        if (in_i && m < MAX_OUTLINE_POINTS)
        {
            out_a[m] = a[i];
            out_b[m] = b[i];
            m++;
        }
        if (in_i != in_j && m < MAX_OUTLINE_POINTS)
        {
            out_a[m] = bound;
            out_b[m] = b[i] + static_cast<int64_t>(static_cast<__int128>(bound - a[i]) *
                                                   (b[j] - b[i]) / (a[j] - a[i]));
            m++;
        }
    }
    for (int32_t i = 0; i < m; i++)
    {
        a[i] = out_a[i];
        b[i] = out_b[i];
    }
    return m;
}

int32_t clip_quad_to_rect(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    int32_t n = outline_count < MAX_OUTLINE_POINTS ? outline_count : MAX_OUTLINE_POINTS;
    n = clip_pass(outline_x, outline_y, n, x1, 1);
    n = n >= 3 ? clip_pass(outline_x, outline_y, n, x2, -1) : 0;
    n = n >= 3 ? clip_pass(outline_y, outline_x, n, y1, 1) : 0;
    n = n >= 3 ? clip_pass(outline_y, outline_x, n, y2, -1) : 0;
    outline_count = n >= 3 ? n : 0;
    return outline_count;
}

void clear_permanent_tiles()
{
}

// The inverse placement: texel (u, v), 16.16, at the centre of pixel (sx, sy) is
// u0 + (sx - ax) * du_dx + (sy - ay) * du_dy, likewise v.
struct placement_t
{
    int64_t ax, ay;
    int64_t u0, v0;
    int64_t du_dx, du_dy, dv_dx, dv_dy;
    int64_t u_limit, v_limit;  // largest valid u and v
};

static int64_t u_at(const placement_t& p, int64_t sx, int64_t sy)
{
    return p.u0 + (sx - p.ax) * p.du_dx + (sy - p.ay) * p.du_dy;
}

static int64_t v_at(const placement_t& p, int64_t sx, int64_t sy)
{
    return p.v0 + (sx - p.ax) * p.dv_dx + (sy - p.ay) * p.dv_dy;
}

static bool open_row(int64_t sx, int64_t sy)
{
    return sy >= column_top_start[sx] && sy < column_bottom_start[sx];
}

void draw_tile_transformed(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t tile,
                           int32_t shade, int32_t palette, int32_t flags, int32_t x1,
                           int32_t y1, int32_t x2, int32_t y2)
{
    const int64_t w = tile_width[tile];
    const int64_t h = tile_height[tile];
    const bool design = (flags & TILE_DESIGN_UNITS) != 0;
    const bool whole_screen = (flags & TILE_WHOLE_SCREEN) != 0;

    // 1. Origin inside the tile, 16.16 texels.
    int64_t ox = 0, oy = 0;
    if ((flags & TILE_TOP_LEFT) == 0)
    {
        int32_t anim = tile_anim[tile];
        ox = (w / 2 + static_cast<int8_t>(anim >> ANIM_OFFSET_X_SHIFT)) << 16;
        oy = (h / 2 + static_cast<int8_t>(anim >> ANIM_OFFSET_Y_SHIFT)) << 16;
    }
    if ((flags & TILE_MIRROR_Y) != 0)
    {
        oy = (h << 16) - oy;
    }

    // 2. Position and scale in 16.16 pixels.
    int64_t px = x, py = y, pz = z;
    if (design)
    {
        int64_t k = 0;
        if (whole_screen)
        {
            k = int64_t{frame_width} * view_aspect / 320;
            py = (((py - DESIGN_CENTRE_Y) * k) >> 16) + (int64_t{frame_height} + 1) * 32768;
            px = (px - DESIGN_CENTRE_X) * frame_width / 320 + int64_t{frame_width} * 32768 +
                 32768;
        }
        else
        {
            // The window-scaling form view_width x view_aspect / 320 is view_scale itself.
            k = view_scale;
            py = (((py - DESIGN_CENTRE_Y) * k) >> 16) + (int64_t{y1} + y2 + 2) * 32768;
            px = (px - DESIGN_CENTRE_X) * view_width / 320 + (int64_t{x1} + x2 + 2) * 32768;
        }
        pz = (pz * k) >> 16;
    }
    // Beyond 16384 pixels per texel nothing fits a frame; the bound keeps the corner
    // products inside 64 bits.
    if (pz <= 0 || pz > (int64_t{1} << 30))
    {
        return;
    }

    // 3. Screen steps per texel along the tile's x (xx, xy) and y (yx, yy) axes.
    int64_t c = sine_table[wrap_add(angle, 512) & 2047];
    int64_t s = sine_table[angle & 2047];
    int64_t xx = (c * pz) >> 14, xy = (s * pz) >> 14;
    int64_t yx = -xy, yy = xx;
    if (design || !whole_screen)
    {
        int64_t recip = static_cast<uint32_t>(view_aspect_recip);
        xx = (xx * recip) >> 16;
        yx = (yx * recip) >> 16;
    }

    // 4. Corners, rejection and the outline clipped to the rectangle.
    const int64_t qx[4] = {0, w << 16, w << 16, 0};
    const int64_t qy[4] = {0, 0, h << 16, h << 16};
    for (int i = 0; i < 4; i++)
    {
        outline_x[i] = px + (((qx[i] - ox) * xx + (qy[i] - oy) * yx) >> 16);
        outline_y[i] = py + (((qx[i] - ox) * xy + (qy[i] - oy) * yy) >> 16);
    }
    outline_count = 4;
    const int64_t rx1 = int64_t{x1} << 16, rx2 = (int64_t{x2} + 1) << 16;
    const int64_t ry1 = int64_t{y1} << 16, ry2 = (int64_t{y2} + 1) << 16;
    int outside[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; i++)
    {
        outside[0] += outline_x[i] < rx1;
        outside[1] += outline_x[i] >= rx2;
        outside[2] += outline_y[i] < ry1;
        outside[3] += outline_y[i] >= ry2;
    }
    if (outside[0] == 4 || outside[1] == 4 || outside[2] == 4 || outside[3] == 4 ||
        clip_quad_to_rect(rx1, ry1, rx2, ry2) == 0)
    {
        return;
    }

    // The pixels drawn are those of the rectangle, cut to the target's buffer.
    int64_t cx1 = x1 > 0 ? x1 : 0, cy1 = y1 > 0 ? y1 : 0;
    int64_t cx2 = int64_t{x2} < target_columns() ? x2 : target_columns() - 1;
    int64_t cy2 = int64_t{y2} < target_rows() ? y2 : target_rows() - 1;
    cy2 = cy2 < ROW_OFFSET_CAPACITY - 1 ? cy2 : ROW_OFFSET_CAPACITY - 1;
    if (!whole_screen)
    {
        cx2 = cx2 < MAX_VIEW_COLUMNS - 1 ? cx2 : MAX_VIEW_COLUMNS - 1;
    }
    int64_t min_x = outline_x[0], max_x = outline_x[0];
    int64_t min_y = outline_y[0], max_y = outline_y[0];
    for (int32_t i = 1; i < outline_count; i++)
    {
        min_x = outline_x[i] < min_x ? outline_x[i] : min_x;
        max_x = outline_x[i] > max_x ? outline_x[i] : max_x;
        min_y = outline_y[i] < min_y ? outline_y[i] : min_y;
        max_y = outline_y[i] > max_y ? outline_y[i] : max_y;
    }
    cx1 = (min_x >> 16) > cx1 ? (min_x >> 16) : cx1;
    cx2 = (max_x >> 16) < cx2 ? (max_x >> 16) : cx2;
    cy1 = (min_y >> 16) > cy1 ? (min_y >> 16) : cy1;
    cy2 = (max_y >> 16) < cy2 ? (max_y >> 16) : cy2;
    if (cx2 < cx1 || cy2 < cy1)
    {
        return;
    }

    // 7. The inverse placement, anchored at the pixel under the position.
    __int128 det = static_cast<__int128>(xx) * yy - static_cast<__int128>(yx) * xy;
    if (det == 0)
    {
        return;
    }
    placement_t pl;
    pl.ax = px >> 16;
    pl.ay = py >> 16;
    // Pixels are sampled a little right of and below their centres, so an edge that falls
    // exactly on a centre (as the design units' half-pixel centring makes them do) belongs
    // to the shape on its right or below, whatever the rounding of the scale.
    int64_t dx0 = (pl.ax << 16) + SAMPLE_OFFSET - px;
    int64_t dy0 = (pl.ay << 16) + SAMPLE_OFFSET - py;
    const __int128 one = static_cast<__int128>(1) << 32;
    pl.du_dx = static_cast<int64_t>(yy * one / det);
    pl.du_dy = static_cast<int64_t>(-yx * one / det);
    pl.dv_dx = static_cast<int64_t>(-xy * one / det);
    pl.dv_dy = static_cast<int64_t>(xx * one / det);
    pl.u0 = ox + static_cast<int64_t>((static_cast<__int128>(yy) * dx0 - static_cast<__int128>(yx) * dy0) *
                                      65536 / det);
    pl.v0 = oy + static_cast<int64_t>((static_cast<__int128>(xx) * dy0 - static_cast<__int128>(xy) * dx0) *
                                      65536 / det);
    if ((flags & TILE_MIRROR_Y) != 0)
    {
        pl.v0 = (h << 16) - 1 - pl.v0;
        pl.dv_dx = -pl.dv_dx;
        pl.dv_dy = -pl.dv_dy;
    }
    pl.u_limit = (w << 16) - 1;
    pl.v_limit = (h << 16) - 1;
    // The loops step in 32 bits: steps beyond that (a tile squeezed to nothing) draw nothing.
    const int64_t step_limit = int64_t{1} << 30;
    if (pl.du_dx > step_limit || pl.du_dx < -step_limit || pl.du_dy > step_limit ||
        pl.du_dy < -step_limit || pl.dv_dx > step_limit || pl.dv_dx < -step_limit ||
        pl.dv_dy > step_limit || pl.dv_dy < -step_limit)
    {
        return;
    }

    // 6. Pixels, shade row, and the tile held in the cache while it is drawn.
    mark_tile_used(static_cast<int16_t>(tile));
    ensure_tile_loaded(static_cast<int16_t>(tile));
    const uint8_t* texels = tile_pixels[tile];
    const uint8_t* shades = palette >= 0 && palette < MAX_PALETTES ? shade_tables[palette] : nullptr;
    shades = shades != nullptr ? shades : shade_tables[0];
    if (texels == nullptr || shades == nullptr || frame_pixels == nullptr)
    {
        return;
    }
    int32_t level = shade < 0 ? 0 : shade;
    level = level < shade_count ? level : (shade_count > 0 ? shade_count - 1 : 0);
    const uint8_t* shade_row = shades + level * 256;
    uint8_t saved_lock = tile_lock[tile];
    tile_lock[tile] = CACHE_LOCK_HELD;

    const bool limit_rows = !whole_screen;
    const bool masked = (flags & TILE_OPAQUE) == 0;
    if ((flags & TILE_TRANSLUCENT) != 0)
    {
        // 8. Translucent: column by column with the stepped loop.
        if (translucency_table == nullptr)
        {
            tile_lock[tile] = saved_lock;
            return;
        }
        set_translucency_table(translucency_table);
        set_translucency_order((flags & TILE_REVERSE_BLEND) != 0 ? 1 : 0);
        set_stepped_column_params(shade_row, static_cast<int32_t>((pl.du_dy >> 16) * h),
                                  static_cast<uint32_t>((pl.du_dy & 0xFFFF) << 16),
                                  static_cast<int32_t>(h), static_cast<int32_t>(pl.dv_dy));
        for (int64_t sx = cx1; sx <= cx2; sx++)
        {
            int64_t lo = cy1, hi = cy2;
            if (limit_rows)
            {
                lo = column_top_start[sx] > lo ? column_top_start[sx] : lo;
                hi = column_bottom_start[sx] - 1 < hi ? column_bottom_start[sx] - 1 : hi;
            }
            narrow(u_at(pl, sx, 0), pl.du_dy, pl.u_limit, lo, hi);
            narrow(v_at(pl, sx, 0), pl.dv_dy, pl.v_limit, lo, hi);
            if (lo <= hi)
            {
                int64_t u = u_at(pl, sx, lo), v = v_at(pl, sx, lo);
                column_stepped_translucent(static_cast<uint32_t>((v & 0xFFFF) << 16),
                                           static_cast<int32_t>(hi - lo + 2),
                                           static_cast<uint32_t>((u & 0xFFFF) << 16),
                                           texels + (u >> 16) * h + (v >> 16),
                                           frame_pixels + row_offset[lo] + sx);
            }
            run_timer_service();
        }
        set_translucency_order(0);
    }
    else if (pl.du_dy == 0)
    {
        // Upright or upside down: one texel column per screen column.
        set_column_shift(16);
        set_masked_column_shift(16);
        for (int64_t sx = cx1; sx <= cx2; sx++)
        {
            int64_t lo = cy1, hi = cy2;
            if (limit_rows)
            {
                lo = column_top_start[sx] > lo ? column_top_start[sx] : lo;
                hi = column_bottom_start[sx] - 1 < hi ? column_bottom_start[sx] - 1 : hi;
            }
            narrow(u_at(pl, sx, 0), 0, pl.u_limit, lo, hi);
            narrow(v_at(pl, sx, 0), pl.dv_dy, pl.v_limit, lo, hi);
            if (lo <= hi)
            {
                int64_t u = u_at(pl, sx, lo), v = v_at(pl, sx, lo);
                auto loop = masked ? column_masked : column_plain;
                loop(static_cast<uint32_t>(pl.dv_dy), shade_row, static_cast<int32_t>(hi - lo),
                     static_cast<uint32_t>(v), texels + (u >> 16) * h,
                     frame_pixels + row_offset[lo] + sx);
            }
            if (((sx - cx1) & 31) == 31)
            {
                run_timer_service();
            }
        }
    }
    else
    {
        // Turned: row by row with the rotated span loops, right to left.
        const auto h_step = static_cast<uint32_t>((pl.du_dx & 0xFFFF) << 16);
        const auto v_step = static_cast<uint32_t>((pl.dv_dx & 0xFFFF) << 16);
        const auto whole = static_cast<int32_t>((pl.du_dx >> 16) * h + (pl.dv_dx >> 16));
        if (masked)
        {
            set_rotated_masked_span_params(h_step, v_step, whole, shades, static_cast<int32_t>(h));
        }
        else
        {
            set_rotated_span_params(h_step, v_step, whole, shades, static_cast<int32_t>(h));
        }
        for (int64_t sy = cy1; sy <= cy2; sy++)
        {
            int64_t lo = cx1, hi = cx2;
            narrow(u_at(pl, 0, sy), pl.du_dx, pl.u_limit, lo, hi);
            narrow(v_at(pl, 0, sy), pl.dv_dx, pl.v_limit, lo, hi);
            uint8_t* row = frame_pixels + row_offset[sy];
            int64_t right = hi;
            while (right >= lo)
            {
                while (limit_rows && right >= lo && !open_row(right, sy))
                {
                    right--;
                }
                int64_t left = right;
                while (left - 1 >= lo && (!limit_rows || open_row(left - 1, sy)))
                {
                    left--;
                }
                if (right >= lo)
                {
                    int64_t u = u_at(pl, right, sy), v = v_at(pl, right, sy);
                    auto loop = masked ? span_rotated_masked : span_rotated;
                    loop(static_cast<int32_t>(right - left + 1), texels + (u >> 16) * h + (v >> 16),
                         level << 8, static_cast<uint32_t>((u & 0xFFFF) << 16),
                         static_cast<uint32_t>((v & 0xFFFF) << 16), row + right + 1);
                }
                right = left - 1;
            }
            if (((sy - cy1) & 31) == 31)
            {
                run_timer_service();
            }
        }
    }
    tile_lock[tile] = saved_lock;
}

void draw_screen_tile(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t tile,
                      int32_t shade, int32_t palette, int32_t flags, int32_t x1, int32_t y1,
                      int32_t x2, int32_t y2)
{
    if (x2 < x1 || y2 < y1 || z <= 16 || tile < 0 || tile >= TILE_LIMIT)
    {
        return;
    }
    if (((tile_anim[tile] >> ANIM_KIND_SHIFT) & 3) != ANIM_NONE)
    {
        tile += tile_anim_offset(static_cast<int16_t>(tile));
        if (tile < 0 || tile >= TILE_LIMIT)
        {
            return;
        }
    }
    if (tile_width[tile] <= 0 || tile_height[tile] <= 0)
    {
        return;
    }
    draw_tile_transformed(x, y, z, angle, tile, shade, palette, flags, x1, y1, x2, y2);
    bool full_screen_picture = (flags & TILE_OPAQUE) != 0 && (flags & TILE_TRANSLUCENT) == 0 &&
                               (flags & TILE_DESIGN_UNITS) != 0 && x1 <= 0 && y1 <= 0 &&
                               x2 >= frame_width - 1 && y2 >= frame_height - 1 &&
                               x == DESIGN_CENTRE_X && y == DESIGN_CENTRE_Y && z == 65536 &&
                               angle == 0;
    if (full_screen_picture)
    {
        clear_permanent_tiles();
    }
}

void flip_page()
{
    display_flip();
    run_timer_service();
    // In 64 bits: near the clock's top the sum would wrap and age on every frame.
    if (game_clock >= int64_t{last_age_clock} + AGE_CACHE_TICKS || game_clock < last_age_clock)
    {
        last_age_clock = game_clock;
        age_cache();
    }
    flip_count++;
    awaiting_view = 1;
}

void screen_tile_reset()
{
    outline_count = 0;
    last_age_clock = 0;
    flip_count = 0;
}
