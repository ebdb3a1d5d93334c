// Sprites (face, wall-aligned, floor-aligned), masked and translucent portal walls, drawn
// farthest first after the solid pass; each item is clipped against the rows that nearer
// portal walls saved, so no depth buffer is needed.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Engine/src/render_local.h"

int16_t sprite_order[MAX_VIEW_SPRITES];
int32_t sprite_screen_x[MAX_VIEW_SPRITES];
int32_t sprite_depth[MAX_VIEW_SPRITES + 1];
int32_t sprite_sort_z[MAX_VIEW_SPRITES];
int32_t sprite_sort_count;

// The item being drawn keeps its first row per column in lower_edge and the row after its
// last row in upper_edge.
static int16_t* const item_top = lower_edge;
static int16_t* const item_bottom = upper_edge;
static int16_t edge_scratch[VIEW_COLUMN_ENTRIES];

// Texels of the last column of a tile whose height is not a power of two: such heights wrap at
// the next power of two, which would read past the tile.
static uint8_t padded_column[1 << 16];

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

static uint8_t mirror_row[VIEW_COLUMN_ENTRIES];

void render_masked_reset()
{
    sprite_sort_count = 0;
    padded_tile_number = -1;
    padded_tile_source = nullptr;
}

static int32_t clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// (a * b) >> n with a 128-bit product, saturated to 32 bits: sizes of huge pictures at tiny
// depths stay finite instead of wrapping.
static int32_t mul_shift_sat(int64_t a, int64_t b, int n)
{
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

// Which side of the line from (x1, y1) to (x2, y2) the point lies: negative is behind it.
static int64_t line_side(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t px,
                         int64_t py)
{
    return (x2 - x1) * (py - y1) - (px - x1) * (y2 - y1);
}

static int64_t wall_side(int32_t wall, int64_t px, int64_t py)
{
    const wall_rec& a = walls[wall];
    const wall_rec& b = walls[a.next_point];
    return line_side(a.x, a.y, b.x, b.y, px, py);
}

// The same test in wrapping 32-bit arithmetic.
static int32_t wall_side32(int32_t wall, int32_t px, int32_t py)
{
    const wall_rec& a = walls[wall];
    const wall_rec& b = walls[a.next_point];
    return wrap_sub(wrap_mul(wrap_sub(b.x, a.x), wrap_sub(py, a.y)),
                    wrap_mul(wrap_sub(px, a.x), wrap_sub(b.y, a.y)));
}

static int32_t tile_offset_x(int32_t pic)
{
    return static_cast<int8_t>(static_cast<uint32_t>(tile_anim[pic]) >> ANIM_OFFSET_X_SHIFT);
}

static int32_t tile_offset_y(int32_t pic)
{
    return static_cast<int8_t>(static_cast<uint32_t>(tile_anim[pic]) >> ANIM_OFFSET_Y_SHIFT);
}

static int32_t start_top(int32_t x)
{
    return column_top_start[view_left + x] - view_top;
}

static int32_t start_bottom(int32_t x)
{
    return column_bottom_start[view_left + x] - view_top;
}

static void mark_sprite_seen(int32_t owner)
{
    if (map_seen_marking && owner >= 0 && owner < SPRITE_LIMIT)
    {
        map_seen_sprite_bits[owner >> 3] |= static_cast<uint8_t>(1 << (owner & 7));
    }
}

// ---- Column drawing ----

struct column_source_t
{
    const uint8_t* pixels;
    int32_t width, height, height_bits;
    bool pow2_w, pow2_h;
};

static bool column_source(int32_t pic, column_source_t* src)
{
    mark_tile_used(pic);
    src->width = tile_width[pic];
    src->height = tile_height[pic];
    if (src->width < 1 || src->height < 1)
    {
        return false;
    }
    ensure_tile_loaded(static_cast<int16_t>(pic));
    src->pixels = tile_pixels[pic];
    src->height_bits = height_bits(pic);
    src->pow2_w = src->width == (1 << width_bits(pic));
    src->pow2_h = src->height == (1 << src->height_bits);
    return src->pixels != nullptr;
}

// Texels of a texture column, wrapped into the tile; the last column of a height that is not
// a power of two comes from a copy that reads on into the first columns.
static const uint8_t* column_texels(const column_source_t& src, int32_t col)
{
    if (src.pow2_w)
    {
        col &= src.width - 1;
    }
    else
    {
        col %= src.width;
        if (col < 0)
        {
            col += src.width;
        }
    }
    if (src.pow2_h)
    {
        return src.pixels + (static_cast<size_t>(col) << src.height_bits);
    }
    const uint8_t* texels = src.pixels + static_cast<size_t>(col) * src.height;
    if (col < src.width - 1)
    {
        return texels;
    }
    // As for solid walls, the rows past the end read on into the first columns.
    int32_t reach = std::min<int32_t>(1 << (src.height_bits + 1), sizeof(padded_column));
    int64_t size = int64_t{src.width} * src.height;
    int64_t first = int64_t{col} * src.height;
    for (int32_t i = 0; i < reach; i++)
    {
        padded_column[i] = src.pixels[(first + i) % size];
    }
    return padded_column;
}

void draw_masked_columns(int32_t x1, int32_t x2, const int16_t* top, const int16_t* bottom,
                         const int32_t* scales, const int32_t* textures)
{
    x1 = std::max(x1, 0);
    x2 = std::min(x2, view_width - 1);
    column_source_t src;
    if (!column_source(valid_picture(draw_tile), &src) || x1 > x2)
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
    const uint8_t* shades = shade_tables[pal];
    set_masked_column_shift(draw_v_shift);
    int32_t x = x1;
    while (x <= x2 && start_top(x) > start_bottom(x))
    {
        x++;
    }
    for (; x <= x2; x++)
    {
        int32_t y1 = std::max<int32_t>(top[x], start_top(x));
        int32_t y2 = std::min<int32_t>(bottom[x], start_bottom(x));
        if (y2 <= y1)
        {
            continue;
        }
        const uint8_t* texels = column_texels(src, wrap_add(textures[x], draw_pan_x));
        int32_t level = shade_level(draw_shade, scales[x], draw_shade_rate);
        int32_t step = wrap_mul(scales[x], draw_v_scale);
        int32_t pos = wrap_add(draw_v_origin, wrap_mul(step, y1 - cam_horizon + 1));
        column_masked(static_cast<uint32_t>(step), shades + level * 256, y2 - y1 - 1,
                      static_cast<uint32_t>(pos), texels, view_frame + row_offset[y1] + x);
    }
    run_timer_service();
}

void draw_translucent_column(int32_t x)
{
    if (x < 0 || x >= view_width)
    {
        return;
    }
    int32_t y1 = std::max<int32_t>(item_top[x], start_top(x));
    int32_t y2 = std::min<int32_t>(item_bottom[x], start_bottom(x));
    if (y2 <= y1)
    {
        return;
    }
    column_source_t src;
    int32_t pal = drawable_palette(draw_palette);
    if (pal < 0 || !column_source(valid_picture(draw_tile), &src))
    {
        return;
    }
    const uint8_t* texels = column_texels(src, wrap_add(column_texture[x], draw_pan_x));
    int32_t level = shade_level(draw_shade, column_scale[x], draw_shade_rate);
    int32_t step = wrap_mul(column_scale[x], draw_v_scale);
    int32_t pos = wrap_add(draw_v_origin, wrap_mul(step, y1 - cam_horizon + 1));
    column_translucent(static_cast<uint32_t>(step), shade_tables[pal] + level * 256,
                       y2 - y1 - 1, static_cast<uint32_t>(pos), texels,
                       view_frame + row_offset[y1] + x);
}

void draw_translucent_column_pair(int32_t x)
{
    draw_translucent_column(x);
    draw_translucent_column(x + 1);
}

// The blending loops read palette.dat's table; without one nothing translucent is drawn.
static bool blending_ready()
{
    if (translucency_table == nullptr)
    {
        return false;
    }
    set_translucency_table(translucency_table);
    return true;
}

void draw_translucent_wall_columns(int32_t x1, int32_t x2)
{
    int16_t pic = static_cast<int16_t>(valid_picture(draw_tile));
    mark_tile_used(pic);
    if (tile_width[pic] <= 0 || tile_height[pic] <= 0 || !blending_ready())
    {
        return;
    }
    ensure_tile_loaded(pic);
    int32_t x = std::max(x1, 0);
    x2 = std::min(x2, view_width - 1);
    // Leading columns outside the window's shape draw nothing.
    while (x <= x2 && start_top(x) > start_bottom(x))
    {
        x++;
    }
    if (x > x2)
    {
        run_timer_service();
        return;
    }
    if (x & 1)
    {
        draw_translucent_column(x);
        x++;
    }
    for (; x + 1 <= x2; x += 2)
    {
        draw_translucent_column_pair(x);
    }
    if (x == x2)
    {
        draw_translucent_column(x);
    }
    run_timer_service();
}

// ---- Saved-wall clipping ----

// Narrows the item over columns from..to by one saved-wall entry.
static void apply_saved_entry(int32_t e, int32_t from, int32_t to)
{
    const scan_rec& sc = scans[saved_wall[e]];
    from = std::max(from, sc.col_left);
    to = std::min(to, sc.col_right);
    int32_t kind = saved_wall_kind[e];
    const int16_t* rows = saved_rows + saved_wall_start[e] - sc.col_left;
    for (int32_t x = from; x <= to; x++)
    {
        if (kind == SAVED_CLOSED)
        {
            item_bottom[x] = 0;
        }
        else if (kind == SAVED_TOP)
        {
            item_top[x] = std::max(item_top[x], rows[x]);
        }
        else
        {
            item_bottom[x] = std::min(item_bottom[x], rows[x]);
        }
    }
}

static bool entry_valid(int32_t e)
{
    int32_t z = saved_wall[e];
    if (z < 0 || z >= SCAN_SCRATCH)
    {
        return false;
    }
    const scan_rec& sc = scans[z];
    if (!wall_is_valid(sc.wall) || sc.col_left < 0 || sc.col_right >= view_width ||
        sc.col_left > sc.col_right)
    {
        return false;
    }
    if (saved_wall_kind[e] == SAVED_CLOSED)
    {
        return true;
    }
    int64_t start = saved_wall_start[e];
    return start >= 0 && start + (sc.col_right - sc.col_left) < MAX_SAVED_ROWS;
}

static bool covers(const scan_rec& sc, int32_t lx, int32_t rx)
{
    return sc.col_left <= lx && sc.col_right >= rx;
}

// Applies entry e; false when it is a closed wall over all of lx..rx (nothing to draw).
static bool clip_entry(int32_t e, int32_t lx, int32_t rx, int32_t from, int32_t to)
{
    if (saved_wall_kind[e] == SAVED_CLOSED && covers(scans[saved_wall[e]], lx, rx))
    {
        return false;
    }
    apply_saved_entry(e, from, to);
    return true;
}

// Face sprites: the wall can only hide the sprite where the sprite is not nearer than it.
static bool clip_face_sprite(const sprite_rec& s, int32_t lx, int32_t rx, int32_t d)
{
    bool top_done = false, bottom_done = false;
    for (int32_t e = saved_wall_count - 1; e >= 0; e--)
    {
        if (!entry_valid(e))
        {
            continue;
        }
        const scan_rec& sc = scans[saved_wall[e]];
        if (sc.col_right < lx || sc.col_left > rx)
        {
            continue;
        }
        if (d <= sc.depth_left && d <= sc.depth_right)
        {
            continue;
        }
        if (wall_side(sc.wall, s.x, s.y) >= 0 && (d <= sc.depth_left || d <= sc.depth_right))
        {
            continue;
        }
        int32_t kind = saved_wall_kind[e];
        if ((kind == SAVED_TOP && top_done) || (kind == SAVED_BOTTOM && bottom_done))
        {
            continue;
        }
        if (!clip_entry(e, lx, rx, lx, rx))
        {
            return false;
        }
        if (covers(sc, lx, rx))
        {
            top_done |= kind == SAVED_TOP;
            bottom_done |= kind == SAVED_BOTTOM;
        }
    }
    return true;
}

static bool clip_floor_sprite(const sprite_rec& s, int32_t lx, int32_t rx, int32_t d)
{
    for (int32_t e = saved_wall_count - 1; e >= 0; e--)
    {
        if (!entry_valid(e))
        {
            continue;
        }
        const scan_rec& sc = scans[saved_wall[e]];
        if (sc.col_right < lx || sc.col_left > rx)
        {
            continue;
        }
        if (d <= sc.depth_left && d <= sc.depth_right)
        {
            continue;
        }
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

// A wall sprite's segment in the world (after the swap that makes it face the camera).
struct sprite_segment_t
{
    int64_t x1, y1, x2, y2;
};

static bool clip_wall_sprite(const sprite_rec& s, const sprite_segment_t& g, int32_t lx,
                             int32_t rx)
{
    const scan_rec& me = scans[SCAN_SCRATCH];
    int32_t near = std::min(me.depth_left, me.depth_right);
    int32_t far = std::max(me.depth_left, me.depth_right);
    for (int32_t e = saved_wall_count - 1; e >= 0; e--)
    {
        if (!entry_valid(e))
        {
            continue;
        }
        const scan_rec& sc = scans[saved_wall[e]];
        if (sc.col_right < lx || sc.col_left > rx)
        {
            continue;
        }
        if (far <= std::min(sc.depth_left, sc.depth_right))
        {
            continue;
        }
        int32_t from = lx, to = rx;
        if (near <= std::max(sc.depth_left, sc.depth_right))
        {
            const wall_rec& wa = walls[sc.wall];
            const wall_rec& wb = walls[wa.next_point];
            int64_t s1 = line_side(wa.x, wa.y, wb.x, wb.y, g.x1, g.y1);
            int64_t s2 = line_side(wa.x, wa.y, wb.x, wb.y, g.x2, g.y2);
            int64_t w1 = line_side(g.x1, g.y1, g.x2, g.y2, wa.x, wa.y);
            int64_t w2 = line_side(g.x1, g.y1, g.x2, g.y2, wb.x, wb.y);
            if ((s1 >= 0 && s2 >= 0) || (s1 <= 0 && s2 <= 0))
            {
                if (s1 + s2 >= 0)
                {
                    continue;
                }
            }
            else if ((w1 >= 0 && w2 >= 0) || (w1 <= 0 && w2 <= 0))
            {
                if (-(w1 + w2) >= 0)
                {
                    continue;
                }
            }
            else if (wall_side(sc.wall, s.x, s.y) == 0)
            {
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
                int64_t cx = wa.x + static_cast<int64_t>(static_cast<__int128>(ex) * num / den);
                int64_t cy = wa.y + static_cast<int64_t>(static_cast<__int128>(ey) * num / den);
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

static bool any_rows(int32_t lx, int32_t rx)
{
    for (int32_t x = lx; x <= rx; x++)
    {
        if (item_top[x] < item_bottom[x])
        {
            return true;
        }
    }
    return false;
}

// ---- Sprites ----

// Vertical texture of a face or wall sprite whose picture's bottom is at z.
static void set_sprite_vertical(const sprite_rec& s, int32_t pic, int32_t yoff)
{
    int32_t th = tile_height[pic];
    int64_t ys = s.scale_y;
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
    int32_t scale = shift_signed(512, draw_v_shift - 19) / s.scale_y;
    draw_v_scale = scale;
    draw_v_origin = shl(wrap_mul(low32(int64_t{cam_z} - z1), scale), 8);
    if (s.cstat & SPRITE_FLIP_Y)
    {
        draw_v_scale = wrap_neg(scale);
        draw_v_origin = shl(wrap_mul(low32(z2 - cam_z), scale), 8);
    }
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
    int32_t xsiz = mul_shift_sat(siz, int64_t{tw} * xv, 30);
    int32_t ysiz = mul_shift_sat(siz, int64_t{th} * s.scale_y, 14);
    if ((tw >> 11) >= xsiz || th >= (ysiz >> 1))
    {
        return;
    }
    int64_t x1 = int64_t{sx} - (xsiz >> 1);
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
    if ((y1 | 255) >= (y2 | 255))
    {
        return;
    }
    int64_t lx = x1 < -256 ? 0 : (x1 >> 8) + 1;
    int64_t rx = std::min<int64_t>(x2 >> 8, view_width - 1);
    if (rx < lx)
    {
        return;
    }

    const sector_rec& sec = sectors[s.sector];
    int64_t top = 0, bottom = INT32_MAX;
    if (!(sec.ceiling_flags & (SURFACE_PARALLAX | SURFACE_SLOPED)))
    {
        top = cam_horizon + mul_shift_sat(siz, int64_t{sec.ceiling_height} - cam_z, 24) - 1;
    }
    if (!(sec.floor_flags & (SURFACE_PARALLAX | SURFACE_SLOPED)))
    {
        bottom = cam_horizon + mul_shift_sat(siz, int64_t{sec.floor_height} - cam_z, 24) + 1;
    }
    top = std::max<int64_t>(std::max(top, y1 >> 8), -32768);
    bottom = std::min<int64_t>(std::min(bottom, y2 >> 8), 32767);
    if (top >= bottom)
    {
        return;
    }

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
    int32_t scale = mul_sar32(d, view_unscale, 19);
    for (int32_t x = cl; x <= cr; x++)
    {
        column_scale[x] = scale;
        item_top[x] = static_cast<int16_t>(std::max<int64_t>(start_top(x), top));
        item_bottom[x] = static_cast<int16_t>(std::min<int64_t>(start_bottom(x), bottom));
    }
    if (!clip_face_sprite(s, cl, cr, d) || !any_rows(cl, cr))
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
    column_texture[c1] = std::max(column_texture[c1], 0);
    column_texture[c2] = std::min(column_texture[c2], tw - 1);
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

// ---- Floor sprites ----

struct floor_point_t
{
    int64_t r, q;
};

// Keeps the part of the outline where a * r + b * q + c >= 0.
static int32_t clip_outline(const floor_point_t* in, int32_t n, floor_point_t* out, int64_t a,
                            int64_t b, int64_t c)
{
    int32_t m = 0;
    for (int32_t i = 0; i < n && m < FLOOR_CLIP_POINTS - 1; i++)
    {
        const floor_point_t& p0 = in[i];
        const floor_point_t& p1 = in[(i + 1) % n];
        int64_t s0 = a * p0.r + b * p0.q + c;
        int64_t s1 = a * p1.r + b * p1.q + c;
        if (s0 >= 0)
        {
            out[m++] = p0;
        }
        if ((s0 >= 0) != (s1 >= 0))
        {
            int64_t t = static_cast<int64_t>((static_cast<__int128>(s0) << 30) / (s0 - s1));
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

void render_floor_sprite_spans(int32_t x1, int32_t x2)
{
    x1 = std::max(x1, 0);
    x2 = std::min(x2, view_width - 1);
    // Walk the columns; a row's span starts where the row becomes covered and is drawn
    // where it stops being covered.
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
        for (int32_t y = pt; y < pb; y++)
        {
            if (y < t || y >= b)
            {
                floor_sprite_row(x - 1, y);
            }
        }
        for (int32_t y = t; y < b; y++)
        {
            if (y < pt || y >= pb)
            {
                floor_row_start[y] = static_cast<int16_t>(x);
            }
        }
        pt = t;
        pb = b;
    }
    run_timer_service();
}

static void render_floor_sprite(const sprite_rec& s, int32_t pic, int32_t d, int32_t xoff,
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
    int64_t axis[2][2];
    const int32_t ends[2] = {a1, a2};
    for (int32_t i = 0; i < 2; i++)
    {
        int64_t vq = p[ends[i]].q - p[o].q, vr = p[ends[i]].r - p[o].r;
        int64_t b = (vq * vq + vr * vr) >> 8;
        if (std::abs(vq) >> 13 >= b || std::abs(vr) >> 13 >= b)
        {
            return;
        }
        axis[i][0] = vq * (int64_t{1} << 18) / b;
        axis[i][1] = vr * (int64_t{1} << 18) / b;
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
    for (int32_t i = 0; i < n; i++)
    {
        int64_t q = std::max<int64_t>(buf_a[i].q, 1);
        int64_t x = static_cast<int64_t>(static_cast<__int128>(buf_a[i].r) * wide / q) + wide;
        int64_t y = static_cast<int64_t>(static_cast<__int128>(h) * wide / q) +
                    (int64_t{cam_horizon} << 16);
        px[i] = std::clamp<int64_t>(x, 0, int64_t{view_width} << 16);
        py[i] = std::clamp<int64_t>(y, 0, int64_t{view_height} << 16);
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
    for (int32_t i = left; i != right; i = (i + 1) % n)
    {
        int32_t j = (i + 1) % n;
        fill_edge_rows(item_top, px[i], py[i], px[j], py[j]);
    }
    for (int32_t i = right; i != left; i = (i + 1) % n)
    {
        int32_t j = (i + 1) % n;
        fill_edge_rows(item_bottom, px[j], py[j], px[i], py[i]);
    }
    rx = std::min(rx, view_width);
    for (int32_t x = lx; x < rx; x++)
    {
        item_top[x] = static_cast<int16_t>(std::max<int32_t>(item_top[x], start_top(x)));
        item_bottom[x] = static_cast<int16_t>(std::min<int32_t>(item_bottom[x], start_bottom(x)));
    }
    if (!clip_floor_sprite(s, lx, rx - 1, d) || !any_rows(lx, rx - 1))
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
    if (tile_width[pic] < 1 || tile_height[pic] < 1 || s.owner < 0 || !sector_is_valid(s.sector))
    {
        return;
    }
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
    mark_sprite_seen(s.owner);
}

// ---- Masked walls ----

void render_masked_wall(int32_t k)
{
    if (k < 0 || k >= masked_wall_count)
    {
        return;
    }
    int32_t z = masked_walls[k];
    if (z < 0 || z >= SCAN_SCRATCH)
    {
        return;
    }
    const scan_rec& sc = scans[z];
    int32_t s = sc.sector, w = sc.wall;
    if (!sector_is_valid(s) || !wall_is_valid(w) || !sector_is_valid(walls[w].other_sector))
    {
        return;
    }
    int32_t n = walls[w].other_sector;
    int32_t x1 = sc.col_left, x2 = sc.col_right;
    project_sector_edge(item_top, z, s, 0);
    project_sector_edge(edge_scratch, z, n, 0);
    for (int32_t x = x1; x <= x2; x++)
    {
        item_top[x] = std::max(item_top[x], edge_scratch[x]);
    }
    project_sector_edge(item_bottom, z, s, 1);
    project_sector_edge(edge_scratch, z, n, 1);
    for (int32_t x = x1; x <= x2; x++)
    {
        item_bottom[x] = std::min(item_bottom[x], edge_scratch[x]);
    }
    prepare_wall_columns(z, w);

    const wall_rec& wr = walls[w];
    int32_t pic = animated_picture(wr.mask_tile);
    draw_tile = static_cast<int16_t>(pic);
    draw_flags = wr.cstat;
    draw_pan_x = wr.pan_x;
    draw_pan_y = wr.pan_y;
    draw_shade = wr.shade;
    draw_palette = wr.palette;
    draw_shade_rate = sector_rate(wall_shade_rate, s);
    draw_v_shift = picture_v_shift(pic);
    draw_v_scale = shift_signed(wr.scale_y, draw_v_shift - 19);
    int32_t ref = (wr.cstat & WALL_ALIGN_BOTTOM)
                      ? std::min(sectors[s].floor_height, sectors[n].floor_height)
                      : std::max(sectors[s].ceiling_height, sectors[n].ceiling_height);
    draw_v_origin = wrap_add(shl(draw_pan_y, 24),
                             wrap_mul(wrap_mul(draw_v_scale, wrap_sub(cam_z, ref)), 256));
    if (wr.cstat & WALL_FLIP_Y)
    {
        draw_v_scale = wrap_neg(draw_v_scale);
        draw_v_origin = wrap_neg(draw_v_origin);
    }

    for (int32_t e = saved_wall_count - 1; e >= 0; e--)
    {
        if (!entry_valid(e))
        {
            continue;
        }
        const scan_rec& other = scans[saved_wall[e]];
        if (other.col_right < x1 || other.col_left > x2 ||
            segment_in_front(saved_wall[e], z) != 0)
        {
            continue;
        }
        if (!clip_entry(e, x1, x2, x1, x2))
        {
            return;
        }
    }
    if (wr.cstat & WALL_TRANSLUCENT)
    {
        set_translucency_order((wr.cstat & WALL_REVERSE_BLEND) != 0 ? 1 : 0);
        draw_translucent_wall_columns(x1, x2);
    }
    else
    {
        draw_masked_columns(x1, x2, item_top, item_bottom, column_scale, column_texture);
    }
}

// ---- The pass ----

static void swap_sorted(int32_t a, int32_t b, bool with_z)
{
    std::swap(sprite_order[a], sprite_order[b]);
    std::swap(sprite_screen_x[a], sprite_screen_x[b]);
    std::swap(sprite_depth[a], sprite_depth[b]);
    if (with_z)
    {
        std::swap(sprite_sort_z[a], sprite_sort_z[b]);
    }
}

static int32_t sort_height(const sprite_rec& s)
{
    int64_t z = s.z;
    if ((s.cstat & SPRITE_KIND_MASK) != SPRITE_FLOOR)
    {
        int32_t pic = valid_picture(s.tile);
        z -= int64_t{tile_offset_y(pic) + s.offset_y} * s.scale_y * 4;
        int64_t half = (int64_t{tile_height[pic]} * s.scale_y * 4) >> 1;
        if (!(s.cstat & SPRITE_CENTRED))
        {
            z -= half;
        }
        if (std::abs(z - cam_z) < half)
        {
            z = cam_z;
        }
    }
    return clamp32(z);
}

static int64_t height_gap(int32_t i)
{
    return std::abs(int64_t{sprite_sort_z[i]} - cam_z);
}

// Orders the collected sprites by depth, farthest last; equal depths by height from the
// camera, then by status.
static void sort_sprites()
{
    int32_t n = std::clamp(view_sprite_count, 0, MAX_VIEW_SPRITES);
    sprite_sort_count = n;
    for (int32_t i = 0; i < n; i++)
    {
        sprite_order[i] = static_cast<int16_t>(i);
    }
    for (int32_t i = n - 1; i >= 0; i--)
    {
        const sprite_rec& s = view_sprites[sprite_order[i]];
        int64_t dx = int64_t{s.x} - cam_x, dy = int64_t{s.y} - cam_y;
        int32_t depth = low32((dx * cam_range_cos + dy * cam_range_sin) >> 6);
        if (depth > NEAREST_FACE_DEPTH)
        {
            int64_t side = (dy * cam_cos - dx * cam_sin) >> 6;
            sprite_screen_x[i] = clamp32((depth + side) * (int64_t{view_width} << 7) / depth);
            sprite_depth[i] = depth;
        }
        else if ((s.cstat & SPRITE_KIND_MASK) != SPRITE_FACE)
        {
            // Never inside a masked wall's columns: the interleave leaves it in depth order.
            sprite_screen_x[i] = -256;
            sprite_depth[i] = depth;
        }
        else
        {
            sprite_sort_count--;
            sprite_order[i] = sprite_order[sprite_sort_count];
            sprite_screen_x[i] = sprite_screen_x[sprite_sort_count];
            sprite_depth[i] = sprite_depth[sprite_sort_count];
        }
    }
    n = sprite_sort_count;
    int32_t gap = 1;
    while (gap * 2 + 1 < n)
    {
        gap = gap * 2 + 1;
    }
    for (; gap > 0; gap >>= 1)
    {
        for (int32_t i = gap; i < n; i++)
        {
            for (int32_t j = i - gap; j >= 0 && sprite_depth[j] > sprite_depth[j + gap];
                 j -= gap)
            {
                swap_sorted(j, j + gap, false);
            }
        }
    }
    if (n == 0)
    {
        return;
    }
    sprite_depth[n] = sprite_depth[n - 1] ^ 1;
    for (int32_t i = 0; i < n;)
    {
        int32_t j = i + 1;
        while (sprite_depth[j] == sprite_depth[i])
        {
            j++;
        }
        if (j - i >= 2)
        {
            for (int32_t k = i; k < j; k++)
            {
                sprite_sort_z[k] = sort_height(view_sprites[sprite_order[k]]);
            }
            for (int32_t k = i + 1; k < j; k++)
            {
                for (int32_t l = i; l < k; l++)
                {
                    if (height_gap(k) < height_gap(l))
                    {
                        swap_sorted(k, l, true);
                    }
                }
            }
            for (int32_t k = i + 1; k < j; k++)
            {
                for (int32_t l = i; l < k; l++)
                {
                    if (view_sprites[sprite_order[k]].status <
                        view_sprites[sprite_order[l]].status)
                    {
                        swap_sorted(k, l, false);
                    }
                }
            }
        }
        i = j;
    }
}

static bool masked_wall_usable(int32_t k)
{
    int32_t z = masked_walls[k];
    return z >= 0 && z < SCAN_SCRATCH && wall_is_valid(scans[z].wall);
}

void render_masked_pass()
{
    sort_sprites();
    masked_wall_count = static_cast<int16_t>(std::clamp<int32_t>(masked_wall_count, 0,
                                                                 MAX_MASKED_WALLS));
    while (sprite_sort_count > 0 && masked_wall_count > 0)
    {
        int32_t k = masked_wall_count - 1;
        if (!masked_wall_usable(k))
        {
            masked_wall_count--;
            continue;
        }
        const scan_rec& wz = scans[masked_walls[k]];
        const sprite_rec& last = view_sprites[sprite_order[sprite_sort_count - 1]];
        if (wall_side(wz.wall, last.x, last.y) < 0)
        {
            render_sprite(sprite_sort_count - 1);
            sprite_sort_count--;
            continue;
        }
        for (int32_t i = sprite_sort_count - 2; i >= 0; i--)
        {
            sprite_rec& s = view_sprites[sprite_order[i]];
            int32_t col = sprite_screen_x[i] >> 8;
            if (col >= wz.col_left && col <= wz.col_right && wall_side(wz.wall, s.x, s.y) < 0)
            {
                render_sprite(i);
                s.owner = -1;
            }
        }
        int32_t kept = 0;
        for (int32_t i = 0; i < sprite_sort_count; i++)
        {
            if (view_sprites[sprite_order[i]].owner >= 0)
            {
                sprite_order[kept] = sprite_order[i];
                sprite_screen_x[kept] = sprite_screen_x[i];
                sprite_depth[kept] = sprite_depth[i];
                kept++;
            }
        }
        sprite_sort_count = kept;
        render_masked_wall(k);
        masked_wall_count--;
    }
    while (sprite_sort_count > 0)
    {
        render_sprite(sprite_sort_count - 1);
        sprite_sort_count--;
    }
    while (masked_wall_count > 0)
    {
        render_masked_wall(masked_wall_count - 1);
        masked_wall_count--;
    }
    view_sprite_count = 0;
}

// ---- Mirrors ----

void reflect_camera(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t horizon,
                    int32_t wall, int32_t sector, int32_t* out_x, int32_t* out_y,
                    int32_t* out_angle)
{
    (void)z;
    (void)horizon;
    (void)sector;
    *out_x = x;
    *out_y = y;
    *out_angle = angle;
    if (!wall_is_valid(wall) || !wall_is_valid(walls[wall].next_point))
    {
        return;
    }
    int64_t x1 = walls[wall].x, y1 = walls[wall].y;
    int64_t dx = walls[walls[wall].next_point].x - x1;
    int64_t dy = walls[walls[wall].next_point].y - y1;
    int64_t j = dx * dx + dy * dy;
    if (j == 0)
    {
        return;
    }
    int64_t i = 2 * ((x - x1) * dx + (y - y1) * dy);
    *out_x = low32(2 * x1 + static_cast<int64_t>(static_cast<__int128>(dx) * i / j) - x);
    *out_y = low32(2 * y1 + static_cast<int64_t>(static_cast<__int128>(dy) * i / j) - y);
    *out_angle = (2 * vector_angle(low32(dx), low32(dy)) - angle) & 2047;
    mirror_preparing = 1;
}

void finish_mirror()
{
    if (mirror_preparing)
    {
        mirror_preparing = 0;
        return;
    }
    int32_t last = view_right - view_left;
    int32_t c1 = std::max(mirror_col1, 0);
    int32_t c2 = std::min(mirror_col2, last);
    if (c1 > 0)
    {
        c1--;
    }
    if (c2 < last - 1)
    {
        c2++;
    }
    if (c2 < c1)
    {
        return;
    }
    int32_t w = c2 - c1;
    int32_t dest = last - c2;
    bool first_widened = c1 < mirror_col1;
    mirror_col1 = c1;
    mirror_col2 = w;
    int32_t r1 = std::max(mirror_row1, 0);
    int32_t r2 = std::min(mirror_row2, view_height);
    for (int32_t y = r1; y < r2; y++)
    {
        uint8_t* row = view_frame + row_offset[y];
        std::memcpy(mirror_row, row + c1, static_cast<size_t>(w + 1));
        if (w > 0)
        {
            mirror_row[w] = mirror_row[w - 1];
            // The widened first column lies outside what the reflected view drew, like the
            // last one: it repeats its neighbour instead of showing stale pixels.
            if (first_widened)
            {
                mirror_row[0] = mirror_row[1];
            }
        }
        copy_bytes_reversed(mirror_row + w, row + dest, w + 1);
        run_timer_service();
    }
}
