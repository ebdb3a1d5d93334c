// Ceilings and floors of a bunch's sector: flat surfaces by row spans, sloped surfaces by
// perspective-corrected columns, and parallax skies as wall-like columns chosen by angle.
#include <algorithm>
#include <utility>

#include "Engine/src/render_local.h"

// Horizontal texture column and vertical scale for each view column. render_sky fills them for the
// columns of a run before draw_sky_run reads them, and entries outside the run are left over from
// earlier surfaces.
int32_t sky_column_texture[VIEW_COLUMN_ENTRIES];
int32_t sky_column_scale[VIEW_COLUMN_ENTRIES];

// Column where the pending span of each view row starts. An entry means something only while the
// row is in the range covered by the previous column; other rows hold stale values.
static int32_t row_span_start[MAX_VIEW_ROWS];
// Shade rows of a sloped surface, indexed by view row plus a base that slides from column to
// column, so one entry can serve several columns.
static const uint8_t* slope_shade_rows[SLOPE_SHADE_ROWS];

// Per-surface values of the flat being drawn, read by the row flushes.
struct flat_state_t
{
    // Leftmost column of the run. Y1 and X2 hold the position one column before it, so x1 itself
    // counts as step 1.
    int32_t x1;
    // X1 and Y2 are the steps of u and v per column, Y1 and X2 their starting values. All four are
    // multiplied by the row distance, while PX and PY are added afterwards unscaled.
    int32_t X1, X2, Y1, Y2, PX, PY;
    // Already multiplied by the height between camera and surface, so a row only has to supply its
    // distance.
    int32_t rate;
    int32_t shade;
    int32_t kind;  // 0 plain, 1 masked, 2 translucent
    const uint8_t* shades;
    const uint8_t* texture;
};
static flat_state_t flat;

// The horizon row maps to row_table_centre and other rows count from it: with cam_horizon 100, row
// 130 reads entry centre + 30. The clamp gives rows beyond the table the distance of its end
// entry.
static int32_t row_table_index(int32_t y)
{
    return std::clamp(row_table_centre + y - cam_horizon, 0, ROW_TABLE_SIZE - 1);
}

// The row distance of view row y and the texture position of column c on that row.
static void flat_position(int32_t c, int32_t r, uint32_t* u, uint32_t* v)
{
    int32_t k = c - flat.x1 + 1;
    *u = static_cast<uint32_t>(wrap_add(wrap_mul(wrap_add(flat.Y1, wrap_mul(flat.X1, k)), r),
                                        flat.PX));
    *v = static_cast<uint32_t>(wrap_add(wrap_mul(wrap_add(flat.X2, wrap_mul(flat.Y2, k)), r),
                                        flat.PY));
}

// Draws row y from its recorded start through column x inclusive. Steps and shade depend on the
// row alone, because the whole row of a level surface shares one distance.
static void flush_span(int32_t x, int32_t y)
{
    int32_t start = row_span_start[y];
    if (start > x)
    {
        return;
    }
    int32_t r = row_distance_aspect[row_table_index(y)];
    int32_t level = shade_level(flat.shade, r, flat.rate);
    span_u_step = static_cast<uint32_t>(wrap_mul(flat.X1, r));
    span_v_step = static_cast<uint32_t>(wrap_mul(flat.Y2, r));
    uint8_t* row = view_frame + row_offset[y];
    uint32_t u, v;
    // Plain spans are addressed from their right end, the other kinds from their left end. Both
    // receive the distance between first and last column: 4 for columns 10 to 14.
    if (flat.kind == 0)
    {
        flat_position(x, r, &u, &v);
        span_textured(x - start, level << 8, v, u, row + x);
        return;
    }
    flat_position(start, r, &u, &v);
    span_shade_row = flat.shades + level * 256;
    if (flat.kind == 1)
    {
        span_masked(flat.texture, u, (x - start) << 16, 0, v, row + start);
    }
    else
    {
        span_translucent(flat.texture, u, (x - start) << 16, 0, v, row + start);
    }
}

void flush_flat_row(int32_t x, int32_t y)
{
    flush_span(x, y);
}

// Same work as flush_flat_row: flush_span picks the span routine from flat.kind, not from the
// entry point used.
void flush_flat_row_masked(int32_t x, int32_t y)
{
    flush_span(x, y);
}

// Rows covered by a ceiling (which 0) or floor (1) in column c, inclusive; 1, 0 when none.
static void covered_rows(int32_t which, int32_t c, int32_t* t, int32_t* b)
{
    if (which == 0)
    {
        *t = column_top[c];
        *b = std::min(ceiling_edge[c], column_bottom[c]) - 1;
    }
    else
    {
        *t = std::max(floor_edge[c], column_top[c]);
        *b = column_bottom[c] - 1;
    }
    *t = std::max(*t, 0);
    *b = std::min(*b, view_height - 1);
    // Every empty range becomes 1..0, which the range arithmetic in draw_flat_spans relies on.
    // After rows 20..60, an inverted range 50..30 would flush rows 31..49 twice; with 1..0 the
    // first flush is empty and the second takes 20..60 once.
    if (*t > *b)
    {
        *t = 1;
        *b = 0;
    }
}

// Draws the pending spans of rows y1..y2 up to column x.
static void flush_rows(int32_t y1, int32_t y2, int32_t x)
{
    for (int32_t y = y1; y <= y2; y++)
    {
        flush_span(x, y);
    }
}

static void start_rows(int32_t y1, int32_t y2, int32_t x)
{
    for (int32_t y = y1; y <= y2; y++)
    {
        row_span_start[y] = x;
    }
}

// Walks the columns keeping the rows pt..pb covered by the previous column. Neighbouring
// columns mostly cover the same rows, so only the rows at the two ends of the ranges are
// visited: a row that stops being covered has its span drawn up to the previous column, a
// row that becomes covered records where its span starts, the rows in both are left alone.
static void draw_flat_spans(int32_t which, int32_t x1, int32_t x2)
{
    int32_t pt = 1, pb = 0;
    for (int32_t c = x1; c <= x2; c++)
    {
        int32_t t, b;
        covered_rows(which, c, &t, &b);
        // Example: previous rows 20..60, now 25..62. The first flush draws 20..24, the second is
        // empty, the first start is empty and the second opens 61..62; rows 25..60 stay pending.
        flush_rows(pt, std::min(pb, t - 1), c - 1);
        flush_rows(std::max(pt, b + 1), pb, c - 1);
        start_rows(t, std::min(b, pt - 1), c);
        start_rows(std::max(t, pb + 1), b, c);
        pt = t;
        pb = b;
    }
    // Rows still open at the right edge have had no later column to close them.
    flush_rows(pt, pb, x2);
}

// The surface picture, marked used and loaded; -1 when nothing can be drawn. Textures of one
// texel in either direction are not drawn (their repeat would read past the picture).
static int32_t surface_picture(int32_t tile)
{
    int32_t pic = valid_picture(tile);
    mark_tile_used(pic);
    if (tile_width[pic] < 1 || tile_height[pic] < 1)
    {
        return -1;
    }
    // The animation may select a picture of another size, so the size is tested again on the frame
    // that will be drawn.
    pic = animated_picture(pic);
    if (tile_width[pic] < 2 || tile_height[pic] < 2)
    {
        return -1;
    }
    ensure_tile_loaded(pic);
    return tile_pixels[pic] != nullptr ? pic : -1;
}

// Sets up the texture mapping of a level surface in flat and in the span routines' shared state,
// then lets draw_flat_spans cut it into rows. The steps run in a fixed order: axes, swap, flips,
// size shifts, panning, height scaling.
static void render_flat(int32_t x1, int32_t x2, int32_t s, int32_t which)
{
    const sector_rec& sec = sectors[s];
    // Smaller z is higher, so zd is negative when the camera faces the surface. A floor at 8192
    // seen from z 0 gives -8192 and is drawn; from z 9000 it gives 808 and is skipped.
    int32_t zd = which ? wrap_sub(cam_z, sec.floor_height) : wrap_sub(sec.ceiling_height, cam_z);
    if (zd > 0)
    {
        return;
    }
    int32_t pic = surface_picture(which ? sec.floor_tile : sec.ceiling_tile);
    if (pic < 0)
    {
        return;
    }
    int32_t pal = drawable_palette(which ? sec.floor_palette : sec.ceiling_palette);
    if (pal < 0)
    {
        return;
    }
    int32_t flags = which ? sec.floor_flags : sec.ceiling_flags;
    int32_t pan_x = which ? sec.floor_pan_x : sec.ceiling_pan_x;
    int32_t pan_y = which ? sec.floor_pan_y : sec.ceiling_pan_y;
    int32_t rate = sector_rate(flat_shade_rate, s);
    int32_t cs = cam_cos, sn = cam_sin;
    int32_t X1, X2, Y1, Y2, PX, PY;
    // Without two valid wall points there is no direction to align to, and the surface falls back
    // to the world axes.
    bool aligned = (flags & SURFACE_ALIGN_TO_WALL) && wall_is_valid(sec.first_wall) &&
                   wall_is_valid(walls[sec.first_wall].next_point);
    if (!aligned)
    {
        X1 = sn;
        X2 = sn;
        Y1 = cs;
        Y2 = cs;
        PX = shl(cam_x, 20);
        PY = wrap_neg(shl(cam_y, 20));
    }
    else
    {
        const wall_rec& f = walls[sec.first_wall];
        const wall_rec& f2 = walls[f.next_point];
        int64_t ox = wrap_sub(f2.x, f.x), oy = wrap_sub(f2.y, f.y);
        uint32_t len2 = static_cast<uint32_t>(ox * ox + oy * oy);
        int32_t i = static_cast<int32_t>(int_sqrt(len2));
        // i is the reciprocal of the wall length, making the axes independent of it. For a 512
        // long wall along x, i is 2048 and (512 * sn >> 10) * 2048 >> 10 gives sn back. A zero
        // length is treated as 1024 to avoid the division.
        i = i == 0 ? 1024 : (1 << 20) / i;
        X1 = mul_sar32(low32((ox * sn - oy * cs) >> 10), i, 10);
        Y1 = mul_sar32(low32((ox * cs + oy * sn) >> 10), i, 10);
        X2 = wrap_neg(X1);
        Y2 = wrap_neg(Y1);
        // The factor 64 and the 14-bit sine scale together give the 20 fraction bits that the
        // unaligned branch gets from its shift by 20. The origin is the first wall's start point
        // seen from the camera.
        int64_t oxp = int64_t{wrap_sub(f.x, cam_x)} * 64;
        int64_t oyp = int64_t{wrap_sub(f.y, cam_y)} * 64;
        int32_t a = low32((oyp * cs - oxp * sn) >> 14);
        int32_t b = low32((oxp * cs + oyp * sn) >> 14);
        PX = wrap_sub(wrap_mul(X1, a), wrap_mul(Y1, b));
        PY = wrap_add(wrap_mul(Y2, a), wrap_mul(X2, b));
    }
    // Only the forward terms take the field of view; X1 and Y2, the sideways steps per column,
    // stay as they are.
    X2 = mul_sar32(X2, view_range_recip, 16);
    Y1 = mul_sar32(Y1, view_range_recip, 16);
    int32_t wb = width_bits(pic), hb = height_bits(pic);
    int32_t xs = 8 - wb, ys = 8 - hb;
    if (flags & SURFACE_DOUBLE_SIZE)
    {
        xs++;
        ys++;
    }
    // The forward term enters u as -Y1 but v as +X2 (see y1v and x2v), so exchanging the axes has
    // to negate these two, while the sideways steps swap unchanged.
    if (flags & SURFACE_SWAP_XY)
    {
        std::swap(PX, PY);
        int32_t nx2 = wrap_neg(Y1), ny1 = wrap_neg(X2);
        X2 = nx2;
        Y1 = ny1;
        std::swap(X1, Y2);
    }
    // Step, forward term and origin must all change sign together. This comes after the swap, so
    // the flip acts on the exchanged axes, and before panning, so the pan direction is not
    // reversed.
    if (flags & SURFACE_FLIP_X)
    {
        X1 = wrap_neg(X1);
        Y1 = wrap_neg(Y1);
        PX = wrap_neg(PX);
    }
    if (flags & SURFACE_FLIP_Y)
    {
        X2 = wrap_neg(X2);
        Y2 = wrap_neg(Y2);
        PY = wrap_neg(PY);
    }
    X1 = shift_signed(X1, xs);
    Y1 = shift_signed(Y1, xs);
    PX = shift_signed(PX, xs);
    X2 = shift_signed(X2, ys);
    Y2 = shift_signed(Y2, ys);
    PY = shift_signed(PY, ys);
    // Added after the size shifts, so a pan value is a fraction of the whole 32-bit coordinate
    // whatever the picture size: 64 is a quarter of it.
    PX = wrap_add(PX, shl(pan_x, 24));
    PY = wrap_add(PY, shl(pan_y, 24));

    // Moves the start to column x1 - 1. Adding X1 * k then gives X1 * (c - half width) - Y1 * half
    // width: with half width 160 and c = x1 = 40, that is -120 * X1 - 160 * Y1. The sums are
    // 64-bit because they can exceed 32 bits before the height scaling.
    int64_t y1v = (-int64_t{X1} - Y1) * view_half_width + int64_t{X1} * (x1 - 1);
    int64_t x2v = (int64_t{X2} - Y2) * view_half_width + int64_t{Y2} * (x1 - 1);
    flat.X1 = mul_sar32(X1, zd, 16);
    flat.X2 = mul_sar32(x2v, zd, 16);
    flat.Y1 = mul_sar32(y1v, zd, 16);
    flat.Y2 = mul_sar32(Y2, zd, 16);
    flat.PX = PX;
    flat.PY = PY;
    flat.x1 = x1;
    // zd is zero or negative here, so the absolute value keeps the sign of zd out of the shading.
    flat.rate = abs32(mul_sar32(rate, zd, 10));
    flat.shade = which ? sec.floor_shade : sec.ceiling_shade;
    flat.shades = shade_tables[pal];
    flat.texture = tile_pixels[pic];
    int32_t blend = flags & SURFACE_BLEND_MASK;
    if (blend == 0)
    {
        flat.kind = 0;
        span_shade_table = flat.shades;
        set_span_params(wb, hb, flat.texture);
    }
    else if (blend == SURFACE_MASKED)
    {
        flat.kind = 1;
        set_span_masked_shifts(wb, hb);
    }
    else
    {
        flat.kind = 2;
        if (translucency_table == nullptr)
        {
            return;
        }
        set_translucency_table(translucency_table);
        // Both blend bits set select the other order of the translucency lookup; only one of them
        // set keeps order 0.
        set_translucency_order(blend == SURFACE_BLEND_MASK ? 1 : 0);
        set_span_translucent_shifts(wb, hb);
    }
    draw_flat_spans(which, x1, x2);
    run_timer_service();
}

void render_ceiling_flat(int32_t x1, int32_t x2, int32_t sector)
{
    render_flat(x1, x2, sector, 0);
}

void render_floor_flat(int32_t x1, int32_t x2, int32_t sector)
{
    render_flat(x1, x2, sector, 1);
}

// Draws a tilted surface column by column. Texture position and depth are linear in row and
// column, so each column starts from stepped values and column_sloped does the perspective
// division along it.
void render_sloped_plane(int32_t x1, int32_t x2, int32_t s, int32_t which)
{
    const sector_rec& sec = sectors[s];
    // The side test uses the surface height at the camera's own position, as a slope has no single
    // height. Unlike in render_flat, a camera exactly on the surface draws nothing.
    if (which == 0 ? ceiling_height_at(s, cam_x, cam_y) >= cam_z
                   : cam_z >= floor_height_at(s, cam_x, cam_y))
    {
        return;
    }
    int32_t pic = surface_picture(which ? sec.floor_tile : sec.ceiling_tile);
    int32_t pal = drawable_palette(which ? sec.floor_palette : sec.ceiling_palette);
    // The first wall is the hinge of the slope, so it is needed even when the texture is not
    // aligned to it.
    if (pic < 0 || pal < 0 || !wall_is_valid(sec.first_wall) ||
        !wall_is_valid(walls[sec.first_wall].next_point))
    {
        return;
    }
    int32_t flags = which ? sec.floor_flags : sec.ceiling_flags;
    int32_t slope = which ? sec.floor_slope : sec.ceiling_slope;
    int32_t height = which ? sec.floor_height : sec.ceiling_height;
    int32_t pan_x = which ? sec.floor_pan_x : sec.ceiling_pan_x;
    int32_t pan_y = which ? sec.floor_pan_y : sec.ceiling_pan_y;
    int32_t shade = which ? sec.floor_shade : sec.ceiling_shade;
    const wall_rec& f = walls[sec.first_wall];
    const wall_rec& f2 = walls[f.next_point];
    int32_t x0 = f.x, y0 = f.y;
    int64_t dx = wrap_sub(f2.x, f.x), dy = wrap_sub(f2.y, f.y);
    int32_t q = fast_recip(static_cast<int32_t>(int_sqrt(static_cast<uint32_t>(dx * dx + dy * dy))));
    int32_t k = mul_sar32(slope, q, 21);
    // The wall direction scaled by slope over length. Its cross product with an offset from the
    // hinge is the height change there, which is how D and the depth terms use it.
    int64_t wx = dx * k, wy = dy * k;

    int64_t cs = cam_cos, sn = cam_sin;
    int64_t wr = static_cast<uint32_t>(view_width_recip);
    // Change of the texture direction per column. It keeps 8 more fraction bits than the starting
    // values X2 and Y2 (shift 19 against 27), and the shifts by 28 and 20 after the multiplication
    // by D take them back.
    int64_t GX = -((sn * wr) >> 19);
    int64_t GY = (cs * wr) >> 19;
    int64_t X1 = int64_t{cam_x} << 8;
    int64_t Y1 = -(int64_t{cam_y} << 8);
    int64_t i = int64_t{x1 - view_half_width} * wr;
    int64_t X2 = (((cs << 4) * view_range_recip) >> 16) - mul64_sar(sn, i, 27);
    int64_t Y2 = (((sn << 4) * view_range_recip) >> 16) + mul64_sar(cs, i, 27);
    int64_t Z = int64_t{view_unscale} << 9;
    // Far-off wall coordinates overflow the sums of these wrapped products: they wrap too.
    int64_t ZX = -(wrap_sub64(mul64_sar(wx, Y2, 0), mul64_sar(wy, X2, 0)) >> 17) +
                 ((int64_t{1} - cam_horizon) * Z >> 10);
    // Depth change per column, again with 8 bits more shift than ZX because GX and GY are finer by
    // that much.
    int64_t ZS = -(wrap_sub64(mul64_sar(wx, GY, 0), mul64_sar(wy, GX, 0)) >> 25);

    if (flags & SURFACE_ALIGN_TO_WALL)
    {
        int64_t dxp = (dx * q) >> 14, dyp = (dy * q) >> 14;
        // Stretches the axis running up the slope by its true length. Slope 0 gives j = 4096, a
        // factor of 1 after the shift by 12; slope 4096 gives about 1.41.
        int64_t j = int_sqrt(static_cast<uint32_t>(slope * slope + (1 << 24)));
        auto turn = [&](int64_t& a, int64_t& b)
        {
            // Both results are computed before either is stored, since a and b are references to
            // the inputs.
            int64_t na = wrap_add64(mul64_sar(a, dxp, 0), mul64_sar(b, dyp, 0));
            int64_t nb = wrap_sub64(mul64_sar(a, dyp, 0), mul64_sar(b, dxp, 0));
            a = na >> 16;
            b = mul64_sar(j, nb >> 16, 12);
        };
        turn(GX, GY);
        int64_t px = int64_t{wrap_sub(x0, cam_x)} << 8, py = int64_t{wrap_sub(y0, cam_y)} << 8;
        X1 = wrap_sub64(mul64_sar(-px, dxp, 0), mul64_sar(py, dyp, 0)) >> 16;
        Y1 = mul64_sar(j, wrap_sub64(mul64_sar(px, dyp, 0), mul64_sar(py, dxp, 0)) >> 16, 12);
        turn(X2, Y2);
    }
    if (flags & SURFACE_SWAP_XY)
    {
        // GY and Y2 are later multiplied by -D and GX and X2 by D, so the exchange negates them to
        // compensate. The origin X1, Y1 is not multiplied by D and swaps plainly.
        int64_t ngx = -GY, ngy = -GX;
        GX = ngx;
        GY = ngy;
        std::swap(X1, Y1);
        int64_t nx2 = -Y2, ny2 = -X2;
        X2 = nx2;
        Y2 = ny2;
    }
    if (flags & SURFACE_FLIP_X)
    {
        X1 = -X1;
        X2 = -X2;
        GX = -GX;
    }
    if (flags & SURFACE_FLIP_Y)
    {
        Y1 = -Y1;
        Y2 = -Y2;
        GY = -GY;
    }
    // Height of the sloped plane at the camera's position relative to the camera: the rise from
    // the hinge plus the hinge's own height difference.
    int64_t D = (wrap_sub64(mul64_sar(wx, wrap_sub(cam_y, y0), 0),
                            mul64_sar(wy, wrap_sub(cam_x, x0), 0)) >>
                 9) +
                (int64_t{wrap_sub(height, cam_z)} << 8);
    X2 = mul64_sar(X2, D, 20);
    GX = mul64_sar(GX, D, 28);
    Y2 = mul64_sar(Y2, -D, 20);
    GY = mul64_sar(GY, -D, 28);
    int32_t wb = width_bits(pic), hb = height_bits(pic);
    int32_t xs = 8 - wb, ys = 8 - hb;
    if (flags & SURFACE_DOUBLE_SIZE)
    {
        xs++;
        ys++;
    }
    // The origin already carries 8 fraction bits; 12 more make the 20 that render_flat uses.
    int32_t u0 = wrap_add(shift_signed(low32(X1), xs + 12), shl(pan_x, 24));
    int32_t v0 = wrap_add(shift_signed(low32(Y1), ys + 12), shl(pan_y, 24));
    int32_t x2s = shift_signed(low32(X2), xs), gxs = shift_signed(low32(GX), xs);
    int32_t y2s = shift_signed(low32(Y2), ys), gys = shift_signed(low32(GY), ys);

    int32_t rate = mul_sar32(mul_sar32(sector_rate(wall_shade_rate, s), D, 13), view_unscale, 16);
    // Negative because each column is drawn from its bottom row y2, while the depth formula adds Z
    // for each row going down.
    slope_depth_step = -low32(Z >> 13);
    set_sloped_column_params((hb << 8) | wb, tile_pixels[pic], row_offset[1] - row_offset[0]);
    const uint8_t* shades = shade_tables[pal];

    int32_t zs = low32(Z >> 16);
    int32_t step = mul_sar32(ZS, view_scale, 16);
    // The base added to view rows, in 1/32768 rows. It moves by step per column so that rows of
    // equal depth keep the same index: a step of 16384 shifts it one row every two columns. It
    // starts near the low end when it will rise and near the high end when it will fall, leaving
    // room to slide.
    int32_t offset = step > 0 ? (4 << 15) : ((16380 - view_height) << 15);
    auto rows_of = [&](int32_t c, int32_t* y1, int32_t* y2)
    {
        if (which == 0)
        {
            *y1 = column_top[c];
            *y2 = std::min(column_bottom[c], ceiling_edge[c]) - 1;
        }
        else
        {
            *y1 = std::max(column_top[c], floor_edge[c]);
            *y2 = column_bottom[c] - 1;
        }
        *y1 = std::max(*y1, 0);
        *y2 = std::min(*y2, view_height - 1);
    };
    int32_t fy1, fy2;
    rows_of(x1, &fy1, &fy2);
    int32_t zxs = low32(ZX >> 6);
    int32_t m1 = wrap_add(wrap_add(mul_sar32(Z, fy1, 16), zxs), abs32(zs));
    int32_t m2 = wrap_add(m1, zs);
    // lower and upper are the next unfilled entries on either side of the filled range, and m1 and
    // m2 are their depths. Each pair must move together.
    int32_t lower = fy1 + (offset >> 15);
    int32_t upper = lower + 1;
    auto shade_row = [&](int32_t m)
    {
        // Shade grows with the reciprocal of the depth term, and the clamp keeps the row inside
        // the palette's shade table.
        int32_t t = mul_sar32(rate, fast_recip(m), 24) >> 8;
        int32_t level = std::clamp(shade + t, 0, shade_count - 1);
        return shades + level * 256;
    };

    for (int32_t x = x1; x <= x2; x++)
    {
        int32_t y1, y2;
        rows_of(x, &y1, &y2);
        int32_t base = offset >> 15;
        // Rows whose shade entry would fall outside the table are not drawn.
        y1 = std::max(y1, -base);
        y2 = std::min(y2, SLOPE_SHADE_ROWS - 1 - base);
        if (y1 <= y2)
        {
            // Extends the table only where this column reaches beyond earlier ones. With base 4,
            // rows 10..20 fill entries 14..24; a next column at the same base with rows 8..22 adds
            // only 12, 13, 25 and 26.
            while (lower >= y1 + base)
            {
                // An index outside the table is not stored, but the depth still steps so it stays
                // in line with the index.
                if (lower < SLOPE_SHADE_ROWS)
                {
                    slope_shade_rows[lower] = shade_row(m1);
                }
                m1 = wrap_sub(m1, zs);
                lower--;
            }
            while (upper <= y2 + base)
            {
                if (upper >= 0)
                {
                    slope_shade_rows[upper] = shade_row(m2);
                }
                m2 = wrap_add(m2, zs);
                upper++;
            }
            int32_t a = wrap_add(mul_sar32(Z, y2, 16), zxs);
            slope_x3 = x2s >> 10;
            slope_y3 = y2s >> 10;
            slope_start_depth = a;
            // Starts at the bottom row with the depth computed for y2, and passes that row's shade
            // index and the number of rows.
            column_sloped(view_frame + row_offset[y2] + x, fast_recip(a >> 3), slope_shade_rows,
                          y2 + base, y2 - y1 + 1, u0, v0);
        }
        if ((x & 15) == 0)
        {
            run_timer_service();
        }
        x2s = wrap_add(x2s, gxs);
        y2s = wrap_add(y2s, gys);
        ZX += ZS;
        // The sum stays in 64 bits and is narrowed afresh for each column, so the fraction bits
        // cut here do not accumulate as error.
        zxs = low32(ZX >> 6);
        offset = wrap_add(offset, step);
    }
}

// Draws sky columns e0..e1 of the current sky picture, splitting where the tile position
// around the turn changes the picture.
static void draw_sky_run(int32_t pic, int32_t wb, int32_t e0, int32_t e1, const int16_t* top,
                         const int16_t* bottom)
{
    auto picture_at = [&](int32_t x)
    {
        return valid_picture(pic + sky_tile_offsets[(sky_column_texture[x] >> wb) & 255]);
    };
    if (((sky_column_texture[e0] >> wb) & 255) == ((sky_column_texture[e1] >> wb) & 255))
    {
        draw_tile = static_cast<int16_t>(picture_at(e0));
        draw_wall_columns(e0, e1, top, bottom, sky_column_scale, sky_column_texture);
        return;
    }
    int32_t start = e0;
    while (start <= e1)
    {
        int32_t p = picture_at(start);
        int32_t end = start;
        // Compares pictures, not tile positions: neighbouring positions that map to the same
        // picture are drawn in one call.
        while (end + 1 <= e1 && picture_at(end + 1) == p)
        {
            end++;
        }
        draw_tile = static_cast<int16_t>(p);
        draw_wall_columns(start, end, top, bottom, sky_column_scale, sky_column_texture);
        start = end + 1;
    }
}

// Draws the sky over the columns of bunch b, following its scans through scan_next. Neighbouring
// scans that show this sector's sky are joined into one run, and a scan that does not show it ends
// the run.
void render_sky(int32_t which, int32_t b)
{
    int32_t first = bunch_first[b];
    int32_t s = scans[first].sector;
    const sector_rec& sec = sectors[s];
    int32_t saved_horizon = cam_horizon;
    int32_t half = view_height >> 1;
    if (sky_y_scale != 65536)
    {
        // Scales the horizon's distance from the view centre; 65536 means unchanged. With view
        // height 200, horizon 140 and scale 32768, it becomes 100 + 20 = 120. cam_horizon is
        // shared, so it has to be restored before returning.
        cam_horizon = half + mul_sar32(sky_y_scale, wrap_sub(cam_horizon, half), 16);
    }
    draw_shade_rate = sector_rate(sky_shade_rate, s);
    int32_t pic = animated_picture(which ? sec.floor_tile : sec.ceiling_tile);
    draw_shade = which ? sec.floor_shade : sec.ceiling_shade;
    draw_palette = which ? sec.floor_palette : sec.ceiling_palette;
    draw_pan_x = which ? sec.floor_pan_x : sec.ceiling_pan_x;
    draw_pan_y = which ? sec.floor_pan_y : sec.ceiling_pan_y;
    draw_flags = 0;
    const int16_t* top = which ? floor_edge : column_top;
    const int16_t* bottom = which ? column_bottom : ceiling_edge;
    draw_v_shift = picture_v_shift(pic);
    // The origin is the texel row at half the tile height plus sky_y_offset, moved by the pan: a
    // tile 240 high starts from row 120.
    draw_v_origin = wrap_add(shl(draw_pan_y, 24),
                             shl((tile_height[pic] >> 1) + sky_y_offset, draw_v_shift));
    draw_v_scale = shift_signed(8, draw_v_shift - 19);
    int32_t wb = width_bits(pic);
    // Converts a turn of 2048 angle units into texture columns. Width bits 8 and four tiles (log2
    // of 2) give k = 1, so the turn spans 1024 columns, which is four tiles of 256.
    int32_t k = 11 - wb - sky_tiles_log2;
    int32_t col_scale = mul_sar32(view_unscale, view_range, 16);
    int32_t mode0_step = mul_sar32(static_cast<uint32_t>(view_width_recip), view_range, 16);

    int32_t x = -1;
    int32_t last = first;
    for (int32_t z = first; z >= 0; z = scan_next[z])
    {
        last = z;
        const wall_rec& w = walls[scans[z].wall];
        int32_t n = w.other_sector;
        // Columns are skipped when the wall opens into a valid sector whose same surface is also a
        // parallax sky. A one-way wall or one without a neighbour keeps them here.
        bool own = !sector_is_valid(n) || (w.cstat & WALL_ONE_WAY) ||
                   ((which ? sectors[n].floor_flags : sectors[n].ceiling_flags) &
                    SURFACE_PARALLAX) == 0;
        if (own)
        {
            if (x == -1)
            {
                x = scans[z].col_left;
            }
            for (int32_t j = scans[z].col_left; j <= scans[z].col_right; j++)
            {
                int32_t a = sky_mode == 0 ? mul_sar32(mode0_step, j - view_half_width, 23)
                                          : sky_column_angle[j];
                // The mask wraps the sum of view angle and column angle to one turn, so the sky
                // continues across angle 0.
                sky_column_texture[j] = shift_signed((a + cam_angle) & 2047, -k);
                int32_t sc = col_scale;
                if (sky_mode == 2)
                {
                    // Adding 512, a quarter turn, makes this the cosine of the column's angle, so
                    // the scale shrinks toward the sides of the view.
                    sc = mul_sar32(sc, sine_table[(sky_column_angle[j] + 512) & 2047], 14);
                }
                sky_column_scale[j] = sc;
            }
        }
        else if (x != -1)
        {
            // The run stops just left of this scan; x = -1 marks that no run is open.
            draw_sky_run(pic, wb, x, scans[z].col_left - 1, top, bottom);
            x = -1;
        }
    }
    if (x != -1)
    {
        // z is already negative when the loop ends, so last supplies the right edge of the run
        // still open.
        draw_sky_run(pic, wb, x, scans[last].col_right, top, bottom);
    }
    cam_horizon = saved_horizon;
}
