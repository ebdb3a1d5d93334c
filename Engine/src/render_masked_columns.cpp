// The masked pass's column drawing (holes and translucency, pictures of any size) and the
// clipping of an item's columns against the rows that nearer portal walls saved.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Engine/src/render_local.h"

// Texels of the last column of a tile whose height is not a power of two: such heights wrap at
// the next power of two, which would read past the tile.
static uint8_t padded_column[1 << 16];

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
    int64_t at = int64_t{col} * src.height;
    for (int32_t i = 0; i < reach; i++)
    {
        padded_column[i] = src.pixels[at];
        at = at + 1 < size ? at + 1 : 0;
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
bool blending_ready()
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

int16_t saved_entry_left[MAX_SAVED_WALLS];
int16_t saved_entry_right[MAX_SAVED_WALLS];
int32_t saved_entry_near[MAX_SAVED_WALLS];

// Whether entry e names a scan inside the view and, unless closed, rows inside saved_rows.
static bool entry_checks(int32_t e)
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

void prepare_saved_entries()
{
    int32_t n = std::clamp<int32_t>(saved_wall_count, 0, MAX_SAVED_WALLS);
    for (int32_t e = 0; e < n; e++)
    {
        if (entry_checks(e))
        {
            const scan_rec& sc = scans[saved_wall[e]];
            saved_entry_left[e] = static_cast<int16_t>(sc.col_left);
            saved_entry_right[e] = static_cast<int16_t>(sc.col_right);
            saved_entry_near[e] = std::min(sc.depth_left, sc.depth_right);
        }
        else
        {
            saved_entry_left[e] = INT16_MAX;
            saved_entry_right[e] = INT16_MIN;
            saved_entry_near[e] = INT32_MAX;
        }
    }
}

// Every item asks this of every entry, and which entries pass changes from item to item: the
// entry is added to the list and counted only when it passes, with no branch to guess.
int32_t entries_nearer_than(int32_t lx, int32_t rx, int32_t d, int16_t* list)
{
    int32_t n = 0;
    for (int32_t e = saved_wall_count - 1; e >= 0; e--)
    {
        list[n] = static_cast<int16_t>(e);
        n += (saved_entry_right[e] >= lx) & (saved_entry_left[e] <= rx) &
             (saved_entry_near[e] < d);
    }
    return n;
}

// Applies entry e; false when it is a closed wall over all of lx..rx (nothing to draw).
bool clip_entry(int32_t e, int32_t lx, int32_t rx, int32_t from, int32_t to)
{
    if (saved_wall_kind[e] == SAVED_CLOSED && covers(scans[saved_wall[e]], lx, rx))
    {
        return false;
    }
    apply_saved_entry(e, from, to);
    return true;
}

bool any_rows(int32_t lx, int32_t rx)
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
