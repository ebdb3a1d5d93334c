// The masked pass's column drawing (holes and translucency, pictures of any size) and the
// clipping of an item's columns against the rows that nearer portal walls saved.
#include <algorithm>
#include <bit>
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

// The last column of a picture whose height is not a power of two, copied into
// padded_column: as for solid walls, the rows past the end read on into the first columns.
static const uint8_t* padded_last_column(const column_source_t& src, int32_t col)
{
    int32_t reach = std::min<int32_t>(1 << (src.height_bits + 1), sizeof(padded_column));
    int64_t size = int64_t{src.width} * src.height;
    int64_t at = int64_t{col} * src.height;
    for (int32_t done = 0; done < reach; at = 0)
    {
        int32_t n = static_cast<int32_t>(std::min<int64_t>(reach - done, size - at));
        std::memcpy(padded_column + done, src.pixels + at, static_cast<size_t>(n));
        done += n;
    }
    return padded_column;
}

// Texels of a texture column, wrapped into the tile (the last column of a height that is not
// a power of two from padded_last_column).
static inline const uint8_t* column_texels(const column_source_t& src, int32_t col)
{
    col = wrap_texture_column(col, src.width, src.pow2_w);
    if (src.pow2_h)
    {
        return src.pixels + (static_cast<size_t>(col) << src.height_bits);
    }
    if (col < src.width - 1)
    {
        return src.pixels + static_cast<size_t>(col) * src.height;
    }
    return padded_last_column(src, col);
}

// Per-picture values of a draw_masked_columns call, with the drawing state copied in once
// (the column arrays' stores could otherwise alias it and force a reload per column). A
// sprite has one scale over all its columns, so the shade row and step of the last scale are
// kept and reused while it repeats.
struct masked_item_t
{
    column_source_t src;
    const uint8_t* shades;
    const int16_t* top;
    const int16_t* bottom;
    const int32_t* scales;
    const int32_t* textures;
    const int16_t* window_top;     // the window's start rows from view column 0
    const int16_t* window_bottom;
    int32_t window_offset;         // view_top
    int32_t pan_x, shade, shade_rate, v_scale, v_origin, horizon;
    int32_t last_scale;
    const uint8_t* last_shade_row;
    int32_t last_step;
};

// Column x of the item; false when it has no rows inside the window's shape.
static bool masked_column(masked_item_t& m, int32_t x, column_rows_t* c)
{
    c->y1 = std::max<int32_t>(m.top[x], m.window_top[x] - m.window_offset);
    c->y2 = std::min<int32_t>(m.bottom[x], m.window_bottom[x] - m.window_offset);
    if (c->y2 <= c->y1)
    {
        return false;
    }
    c->texels = column_texels(m.src, wrap_add(m.textures[x], m.pan_x));
    int32_t scale = m.scales[x];
    if (scale != m.last_scale || m.last_shade_row == nullptr)
    {
        m.last_scale = scale;
        m.last_shade_row = m.shades + shade_level(m.shade, scale, m.shade_rate) * 256;
        m.last_step = wrap_mul(scale, m.v_scale);
    }
    c->shade_row = m.last_shade_row;
    c->step = static_cast<uint32_t>(m.last_step);
    c->position = static_cast<uint32_t>(
        wrap_add(m.v_origin, wrap_mul(m.last_step, c->y1 - m.horizon + 1)));
    return true;
}

static void draw_masked_column(const column_rows_t& c, int32_t x)
{
    column_masked(c.step, c.shade_row, c.y2 - c.y1 - 1, c.position, c.texels,
                  view_frame + row_offset[c.y1] + x);
}

// Columns x .. x + 3 together when all four have rows. Only the last column of a picture
// reads from padded_column, so the four may share it. The masked loop writes each pixel on
// its own, so unlike the solid walls' groups a group may start at any column.
static void draw_masked_group(masked_item_t& m, int32_t x)
{
    column_rows_t c[4];
    bool drawn[4];
    bool together = true;
    for (int32_t i = 0; i < 4; i++)
    {
        drawn[i] = masked_column(m, x + i, &c[i]);
        together = together && drawn[i];
    }
    if (together && draw_four_columns(c, x, true))
    {
        return;
    }
    for (int32_t i = 0; i < 4; i++)
    {
        if (drawn[i])
        {
            draw_masked_column(c[i], x + i);
        }
    }
}

void draw_masked_columns(int32_t x1, int32_t x2, const int16_t* top, const int16_t* bottom,
                         const int32_t* scales, const int32_t* textures)
{
    x1 = std::max(x1, 0);
    x2 = std::min(x2, view_width - 1);
    masked_item_t m;  // filled field by field: clearing the whole record costs more
    m.top = top;
    m.bottom = bottom;
    m.scales = scales;
    m.textures = textures;
    if (!column_source(valid_picture(draw_tile), &m.src) || x1 > x2)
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
    m.shades = shade_tables[pal];
    m.window_top = column_top_start + view_left;
    m.window_bottom = column_bottom_start + view_left;
    m.window_offset = view_top;
    m.pan_x = draw_pan_x;
    m.shade = draw_shade;
    m.shade_rate = draw_shade_rate;
    m.v_scale = draw_v_scale;
    m.v_origin = draw_v_origin;
    m.horizon = cam_horizon;
    m.last_scale = 0;
    m.last_shade_row = nullptr;
    m.last_step = 0;
    set_masked_column_shift(draw_v_shift);
    int32_t x = x1;
    while (x <= x2 && start_top(x) > start_bottom(x))
    {
        x++;
    }
    // Groups from the first column on: a sprite a few columns wide then has one group and a
    // short tail instead of single columns on both sides of an aligned group.
    while (x <= x2)
    {
        if (x + 3 <= x2)
        {
            draw_masked_group(m, x);
            x += 4;
            continue;
        }
        column_rows_t c;
        if (masked_column(m, x, &c))
        {
            draw_masked_column(c, x);
        }
        x++;
    }
    run_timer_service();
}

// Rows of column x of the current item inside the window's shape; false when there are none
// (or x is outside the view).
static bool translucent_rows(int32_t x, int32_t* y1, int32_t* y2)
{
    if (x < 0 || x >= view_width)
    {
        return false;
    }
    *y1 = std::max<int32_t>(item_top[x], start_top(x));
    *y2 = std::min<int32_t>(item_bottom[x], start_bottom(x));
    return *y2 > *y1;
}

// The picture and shade table of the current item; false when nothing can be drawn.
static bool translucent_source(column_source_t* src, const uint8_t** shades)
{
    int32_t pal = drawable_palette(draw_palette);
    if (pal < 0 || !column_source(valid_picture(draw_tile), src))
    {
        return false;
    }
    *shades = shade_tables[pal];
    return true;
}

// Texels, shade row, step and first position of column x's rows y1 .. y2 - 1.
static column_rows_t translucent_rows_of(const column_source_t& src, const uint8_t* shades,
                                         int32_t x, int32_t y1, int32_t y2)
{
    column_rows_t c;
    c.y1 = y1;
    c.y2 = y2;
    c.texels = column_texels(src, wrap_add(column_texture[x], draw_pan_x));
    c.shade_row = shades + shade_level(draw_shade, column_scale[x], draw_shade_rate) * 256;
    int32_t step = wrap_mul(column_scale[x], draw_v_scale);
    c.step = static_cast<uint32_t>(step);
    c.position = static_cast<uint32_t>(wrap_add(draw_v_origin, wrap_mul(step, y1 - cam_horizon + 1)));
    return c;
}

// Rows from .. to - 1 of a prepared column, starting at the given texture position; returns
// the position after them.
static uint32_t translucent_part(const column_rows_t& c, int32_t x, int32_t from, int32_t to,
                                 uint32_t position)
{
    return column_translucent(c.step, c.shade_row, to - from - 1, position, c.texels,
                              view_frame + row_offset[from] + x);
}

static void translucent_column(const column_source_t& src, const uint8_t* shades, int32_t x,
                               int32_t y1, int32_t y2)
{
    column_rows_t c = translucent_rows_of(src, shades, x, y1, y2);
    translucent_part(c, x, y1, y2, c.position);
}

// Columns x and x + 1 whose rows a and b overlap: the shared rows with the two-column loop,
// the rest of each column on its own, the positions running on from part to part. A blend
// reads and writes only its own pixel, so these are the pixels of two single columns.
static void translucent_overlap(const column_source_t& src, const uint8_t* shades, int32_t x,
                                int32_t a1, int32_t a2, int32_t b1, int32_t b2)
{
    int32_t top = std::max(a1, b1), bottom = std::min(a2, b2);
    column_rows_t a = translucent_rows_of(src, shades, x, a1, a2);
    column_rows_t b = translucent_rows_of(src, shades, x + 1, b1, b2);
    uint32_t pa = a1 < top ? translucent_part(a, x, a1, top, a.position) : a.position;
    uint32_t pb = b1 < top ? translucent_part(b, x + 1, b1, top, b.position) : b.position;
    set_translucent_pair_params(draw_v_shift, a.shade_row, b.shade_row);
    translucent_pair.right_step = b.step;
    translucent_pair.end = view_frame + row_offset[bottom - 1] + x + 1;
    columns_translucent2(pb, a.step, a.texels, b.texels, pa, view_frame + row_offset[top] + x);
    if (a2 > bottom)
    {
        translucent_part(a, x, bottom, a2, translucent_pair.left_position);
    }
    if (b2 > bottom)
    {
        translucent_part(b, x + 1, bottom, b2, translucent_pair.right_position);
    }
}

void draw_translucent_column(int32_t x)
{
    int32_t y1, y2;
    column_source_t src;
    const uint8_t* shades;
    if (translucent_rows(x, &y1, &y2) && translucent_source(&src, &shades))
    {
        translucent_column(src, shades, x, y1, y2);
    }
}

static void translucent_single(const column_source_t& src, const uint8_t* shades, int32_t x)
{
    int32_t y1, y2;
    if (translucent_rows(x, &y1, &y2))
    {
        translucent_column(src, shades, x, y1, y2);
    }
}

// The picture is looked up once for the two columns (and only when one has rows).
void draw_translucent_column_pair(int32_t x)
{
    int32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    bool a = translucent_rows(x, &a1, &a2);
    bool b = translucent_rows(x + 1, &b1, &b2);
    column_source_t src;
    const uint8_t* shades;
    if (!(a || b) || !translucent_source(&src, &shades))
    {
        return;
    }
    if (a)
    {
        translucent_column(src, shades, x, a1, a2);
    }
    if (b)
    {
        translucent_column(src, shades, x + 1, b1, b2);
    }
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
    // The picture is the same for every column (and already marked and loaded above), so it
    // is looked up once here instead of in each single column and pair.
    column_source_t src;
    const uint8_t* shades;
    if (x > x2 || !translucent_source(&src, &shades))
    {
        run_timer_service();
        return;
    }
    if (x & 1)
    {
        translucent_single(src, shades, x);
        x++;
    }
    for (; x + 1 <= x2; x += 2)
    {
        int32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        bool a = translucent_rows(x, &a1, &a2);
        bool b = translucent_rows(x + 1, &b1, &b2);
        if (a && b && std::max(a1, b1) < std::min(a2, b2))
        {
            translucent_overlap(src, shades, x, a1, a2, b1, b2);
            continue;
        }
        if (a)
        {
            translucent_column(src, shades, x, a1, a2);
        }
        if (b)
        {
            translucent_column(src, shades, x + 1, b1, b2);
        }
    }
    if (x == x2)
    {
        translucent_single(src, shades, x);
    }
    run_timer_service();
}

// Narrows the item over columns from..to by one usable saved-wall entry (its columns from the
// pass's copy, not through its scan).
static void apply_saved_entry(int32_t e, int32_t from, int32_t to)
{
    int32_t left = saved_entry_left[e];
    from = std::max(from, left);
    to = std::min(to, static_cast<int32_t>(saved_entry_right[e]));
    int32_t kind = saved_wall_kind[e];
    const int16_t* rows = saved_rows + saved_wall_start[e] - left;
    if (kind == SAVED_CLOSED)
    {
        for (int32_t x = from; x <= to; x++)
        {
            item_bottom[x] = 0;
        }
    }
    else if (kind == SAVED_TOP)
    {
        for (int32_t x = from; x <= to; x++)
        {
            item_top[x] = std::max(item_top[x], rows[x]);
        }
    }
    else
    {
        for (int32_t x = from; x <= to; x++)
        {
            item_bottom[x] = std::min(item_bottom[x], rows[x]);
        }
    }
}

int16_t saved_entry_left[MAX_SAVED_WALLS];
int16_t saved_entry_right[MAX_SAVED_WALLS];
int32_t saved_entry_near[MAX_SAVED_WALLS];
int32_t saved_entry_far[MAX_SAVED_WALLS];
int16_t saved_entry_reach[MAX_SAVED_WALLS];
saved_entry_line_t saved_entry_line[MAX_SAVED_WALLS];

// With at most 64 entries (most views) each entry is one bit: per view column the set of
// entries over it, and the usable entries ordered by their nearer ends with the set of the
// k nearest for every k. An item's entries are then the columns' sets together, less those
// not nearer than the item, found with a few word operations instead of a test per entry.
constexpr int32_t ENTRY_SET_LIMIT = 64;
static bool entry_sets_ready;
static uint64_t column_entries[VIEW_COLUMN_ENTRIES];
static int32_t near_depths[ENTRY_SET_LIMIT];    // ascending
static int8_t near_entry[ENTRY_SET_LIMIT];      // the entry of each
static uint64_t nearest_entries[ENTRY_SET_LIMIT + 1];
static int32_t near_count;
static int32_t near_cursor;  // the last item's count of entries nearer than it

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
            saved_entry_far[e] = std::max(sc.depth_left, sc.depth_right);
            const wall_rec& a = walls[sc.wall];
            const wall_rec& b = walls[a.next_point];
            saved_entry_line[e] = {a.x, a.y, b.x, b.y};
            saved_entry_reach[e] = 0;
            if (saved_wall_kind[e] != SAVED_CLOSED)
            {
                const int16_t* rows = saved_rows + saved_wall_start[e];
                int32_t count = sc.col_right - sc.col_left + 1;
                saved_entry_reach[e] = saved_wall_kind[e] == SAVED_TOP
                                           ? *std::max_element(rows, rows + count)
                                           : *std::min_element(rows, rows + count);
            }
        }
        else
        {
            saved_entry_left[e] = INT16_MAX;
            saved_entry_right[e] = INT16_MIN;
            saved_entry_near[e] = INT32_MAX;
            saved_entry_far[e] = INT32_MAX;
            saved_entry_reach[e] = 0;
        }
    }
    entry_sets_ready = n <= ENTRY_SET_LIMIT;
    if (!entry_sets_ready)
    {
        return;
    }
    std::fill(column_entries, column_entries + view_width, 0);
    near_count = 0;
    for (int32_t e = 0; e < n; e++)
    {
        if (!entry_valid(e))
        {
            continue;
        }
        for (int32_t x = saved_entry_left[e]; x <= saved_entry_right[e]; x++)
        {
            column_entries[x] |= uint64_t{1} << e;
        }
        // Insertion by nearer end, each depth with its entry; the sets below are built after.
        int32_t k = near_count++;
        for (; k > 0 && near_depths[k - 1] > saved_entry_near[e]; k--)
        {
            near_depths[k] = near_depths[k - 1];
            near_entry[k] = near_entry[k - 1];
        }
        near_depths[k] = saved_entry_near[e];
        near_entry[k] = static_cast<int8_t>(e);
    }
    // nearest_entries[k]: the entries whose nearer end is below near_depths[k] (all of them
    // for k = near_count), the entries before k in depth order; entries of equal depth fall
    // in or out together, so an equal depth takes the set of the first of them.
    uint64_t before = 0;
    for (int32_t k = 0; k <= near_count; k++)
    {
        bool equal = k > 0 && k < near_count && near_depths[k] == near_depths[k - 1];
        nearest_entries[k] = equal ? nearest_entries[k - 1] : before;
        if (k < near_count)
        {
            before |= uint64_t{1} << near_entry[k];
        }
    }
    near_cursor = 0;
}

int32_t entries_nearer_than(int32_t lx, int32_t rx, int32_t d, int16_t* list)
{
    int32_t n = 0;
    if (!entry_sets_ready || lx > rx)
    {
        // Which entries pass changes from item to item: each entry is written to the list and
        // counted only when it passes, with no branch to guess.
        for (int32_t e = saved_wall_count - 1; e >= 0; e--)
        {
            list[n] = static_cast<int16_t>(e);
            n += (saved_entry_right[e] >= lx) & (saved_entry_left[e] <= rx) &
                 (saved_entry_near[e] < d);
        }
        return n;
    }
    // Entries lie inside the view: columns outside it hold none.
    uint64_t over = 0;
    for (int32_t x = std::max(lx, 0); x <= std::min(rx, view_width - 1); x++)
    {
        over |= column_entries[x];
    }
    // Items come mostly in order of depth, so the count moves little from one to the next.
    while (near_cursor > 0 && near_depths[near_cursor - 1] >= d)
    {
        near_cursor--;
    }
    while (near_cursor < near_count && near_depths[near_cursor] < d)
    {
        near_cursor++;
    }
    over &= nearest_entries[near_cursor];
    // Lowest bit first, then the list reversed: clearing the lowest bit is one step, where
    // clearing the highest waits on the count of leading zeros.
    for (; over != 0; over &= over - 1)
    {
        list[n++] = static_cast<int16_t>(std::countr_zero(over));
    }
    std::reverse(list, list + n);
    return n;
}

// Applies entry e; false when it is a closed wall over all of lx..rx (nothing to draw).
bool clip_entry(int32_t e, int32_t lx, int32_t rx, int32_t from, int32_t to)
{
    if (saved_wall_kind[e] == SAVED_CLOSED && entry_covers(e, lx, rx))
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
