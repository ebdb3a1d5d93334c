// The renderer's own state and routines, shared by its files: the solid pass (scan, walls,
// flats) with the per-frame lists that the masked pass (sort, sprites, floor sprites, masked
// walls, mirrors) reads afterwards. Only the renderer's files and its tests include this;
// everything else uses render.h.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Engine/src/display/display.h"
#include "Engine/src/engine.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/palette.h"
#include "Engine/src/pixels.h"
#include "Engine/src/render.h"
#include "Engine/src/sys/hooks.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world_links.h"

// ---- The solid pass ----

constexpr int MAX_SCANS = 2048;              // entry SCAN_SCRATCH is kept for wall sprites
constexpr int SCAN_SCRATCH = 2047;
constexpr int MAX_BUNCHES = 2048;
constexpr int VIEW_COLUMN_ENTRIES = MAX_VIEW_COLUMNS + 1;  // per-column arrays
constexpr int MAX_VIEW_ROWS = 4096;          // taller views draw nothing
constexpr int MAX_SAVED_ROWS = 128000;
// Each scan records at most two entries (saved top and bottom rows, or one closed entry),
// so the list can never fill up.
constexpr int MAX_SAVED_WALLS = 2 * MAX_SCANS;
constexpr int MAX_MASKED_WALLS = 2048;
constexpr int GATHER_STACK_SIZE = 256;
constexpr int ROW_TABLE_SIZE = 4 * MAX_VIEW_ROWS;
constexpr int ROW_TABLE_CENTRE = 2 * MAX_VIEW_ROWS;
constexpr int SLOPE_SHADE_ROWS = 16384;

constexpr int SAVED_CLOSED = 0;              // saved-wall kinds
constexpr int SAVED_TOP = 1;
constexpr int SAVED_BOTTOM = 2;

// One visible wall segment in camera space and its clipped screen columns.
struct scan_rec
{
    int32_t side1;
    int32_t depth1;
    int32_t side2;
    int32_t depth2;
    int16_t sector;
    int16_t wall;
    int32_t col_left;
    int32_t depth_left;
    int32_t col_right;
    int32_t depth_right;
};
static_assert(sizeof(scan_rec) == 36);

// Camera state of the view being drawn.
extern int32_t cam_x, cam_y, cam_z;
extern int16_t cam_angle;
extern int16_t cam_sector;
extern int32_t cam_horizon;
extern int32_t cam_cos, cam_sin;
extern int32_t cam_range_cos, cam_range_sin;
extern int32_t cam_top_clip, cam_bottom_clip;
extern int32_t wall_shade_rate, sky_shade_rate, sprite_shade_rate, flat_shade_rate;
extern uint8_t cam_below_ceiling, cam_above_floor;
extern uint8_t* view_frame;

// Mirror preparation, set by the mirror code before it renders the reflected view.
extern uint8_t mirror_preparing;
extern int32_t mirror_col1, mirror_col2, mirror_row1, mirror_row2;

// Per-frame lists, valid from the end of render_scene until the next render_scene.
extern scan_rec scans[MAX_SCANS];
extern int16_t scan_count;
extern int16_t scan_next[MAX_SCANS];
extern int16_t bunch_first[MAX_BUNCHES];
extern int16_t bunch_last[MAX_BUNCHES];
extern int16_t bunch_count;
extern uint8_t sector_visited_bits[SECTOR_LIMIT / 8];
extern int16_t column_top[VIEW_COLUMN_ENTRIES];
extern int16_t column_bottom[VIEW_COLUMN_ENTRIES];
extern int32_t open_column_count;
extern int16_t saved_rows[MAX_SAVED_ROWS];
extern int32_t saved_row_count;
extern int16_t saved_wall[MAX_SAVED_WALLS];
extern uint8_t saved_wall_kind[MAX_SAVED_WALLS];
extern int32_t saved_wall_start[MAX_SAVED_WALLS];
extern int32_t saved_wall_count;
extern int16_t masked_walls[MAX_MASKED_WALLS];
extern int16_t masked_wall_count;

// Perspective tables; a view row r uses index ROW_TABLE_CENTRE + r - cam_horizon.
extern int32_t row_distance[ROW_TABLE_SIZE];
extern int32_t row_distance_aspect[ROW_TABLE_SIZE];
extern int32_t row_table_centre;
extern int16_t sky_column_angle[VIEW_COLUMN_ENTRIES];
extern int32_t tables_aspect_recip, tables_width, tables_range;

// Per-column edges and texture set-up of the segment being drawn.
extern int16_t ceiling_edge[VIEW_COLUMN_ENTRIES];
extern int16_t floor_edge[VIEW_COLUMN_ENTRIES];
extern int16_t upper_edge[VIEW_COLUMN_ENTRIES];
extern int16_t lower_edge[VIEW_COLUMN_ENTRIES];
extern int32_t column_scale[VIEW_COLUMN_ENTRIES];
extern int32_t column_texture[VIEW_COLUMN_ENTRIES];

// Surface drawing state shared with the masked pass.
extern int16_t draw_tile;
extern int16_t draw_flags;
extern int32_t draw_shade;
extern uint8_t draw_palette;
extern int32_t draw_pan_x, draw_pan_y;
extern int32_t draw_shade_rate;
extern int32_t draw_v_scale;
extern int32_t draw_v_origin;

// Sky columns of the run being drawn.
extern int32_t sky_column_texture[VIEW_COLUMN_ENTRIES];
extern int32_t sky_column_scale[VIEW_COLUMN_ENTRIES];

// Collects the sprites and facing walls of a sector and of sectors behind portals the
// camera stands on; negative or unknown sectors are ignored.
void gather_sector(int16_t sector);

// 0 when bunch a is in front, 1 when b is, -1 or -2 when they cannot be ordered.
int32_t compare_bunches(int32_t a, int32_t b);

// 0 when scan s's wall is in front, 1 when t's is, -1 degenerate, -2 the walls cross.
int32_t segment_in_front(int32_t s, int32_t t);

// Recomputes the row tables and sky column angles that are out of date.
void refresh_view_tables();

// Draws one bunch: its ceiling and floor, then each wall segment, gathering portals.
void render_bunch(int32_t bunch);

// Fills out[col_left..col_right] of the scan with the row of height z (relative to the
// camera) and returns the out-of-view code (bits 0/1 above at left/right, 2/3 below).
int32_t project_flat_edge(int16_t* out, int32_t scan, int32_t z);

// The same for where the scan's wall meets the sector's ceiling (0) or floor (1).
int32_t project_sector_edge(int16_t* out, int32_t scan, int32_t sector, int32_t which);

// Fills column_scale and column_texture over the scan's columns for the wall's texture.
void prepare_wall_columns(int32_t scan, int32_t wall);

// One column's rows y1 .. y2 - 1 of a picture: its texels, shade row, step per row and the
// texture position at row y1.
struct column_rows_t
{
    int32_t y1, y2;
    const uint8_t* texels;
    const uint8_t* shade_row;
    uint32_t step;
    uint32_t position;
};

// Draws columns x .. x + 3 (texel 255 a hole when masked) with the four-column loop over the
// rows all four have and the single-column loop over the others: the same pixels as four
// single columns. False, drawing nothing, when the four share no row.
bool draw_four_columns(const column_rows_t* c, int32_t x, bool masked);

// Whether column x starts a group of four: the frame address is a multiple of four.
inline bool starts_four_columns(int32_t x)
{
    return (reinterpret_cast<uintptr_t>(view_frame + x) & 3) == 0;
}

// Draws draw_tile in columns x1..x2 between top[x] and bottom[x] within the open rows.
void draw_wall_columns(int32_t x1, int32_t x2, const int16_t* top, const int16_t* bottom,
                       const int32_t* scales, const int32_t* textures);

// Flat ceiling / floor of the sector over columns x1..x2.
void render_ceiling_flat(int32_t x1, int32_t x2, int32_t sector);
void render_floor_flat(int32_t x1, int32_t x2, int32_t sector);

// Sloped ceiling (0) or floor (1) of the sector over columns x1..x2.
void render_sloped_plane(int32_t x1, int32_t x2, int32_t sector, int32_t which);

// Draws the pending span of view row y of the flat being drawn, from where it began to
// column x (plain, or masked / translucent by the surface's flags).
void flush_flat_row(int32_t x, int32_t y);
void flush_flat_row_masked(int32_t x, int32_t y);

// Parallax sky of the bunch's sector, ceiling (0) or floor (1), behind the bunch.
void render_sky(int32_t which, int32_t bunch);

// ---- The masked pass ----

constexpr int32_t NEAREST_FACE_DEPTH = 1024;  // face sprites this near are never drawn
constexpr int32_t FLOOR_CLIP_POINTS = 16;     // 4 corners, one more per clip stage, spare

// Sort arrays of the pass; sprite_depth has one more entry for the end-of-runs sentinel.
extern int16_t sprite_order[MAX_VIEW_SPRITES];
extern int32_t sprite_screen_x[MAX_VIEW_SPRITES];
extern int32_t sprite_depth[MAX_VIEW_SPRITES + 1];
extern int32_t sprite_sort_z[MAX_VIEW_SPRITES];
extern int32_t sprite_sort_count;

// Draws entry i of the sorted sprites (within the pass: the saved entries prepared).
void render_sprite(int32_t i);

// Draws entry k of masked_walls (likewise).
void render_masked_wall(int32_t k);

// Draws draw_tile in columns x1..x2 between top[x] and bottom[x] within the window's start
// rows; texel 255 is a hole.
void draw_masked_columns(int32_t x1, int32_t x2, const int16_t* top, const int16_t* bottom,
                         const int32_t* scales, const int32_t* textures);

// One translucent column of the current item (rows from lower_edge to upper_edge).
void draw_translucent_column(int32_t x);

// Columns x and x + 1 as two single calls would draw them; columns outside the view are left.
void draw_translucent_column_pair(int32_t x);

// Translucent columns x1..x2 of the current wall picture: leading columns outside the
// window's shape skipped, an odd first column alone, then pairs; runs the timer service.
void draw_translucent_wall_columns(int32_t x1, int32_t x2);

// Draws the current floor sprite between its top and bottom arrays over columns x1..x2.
void render_floor_sprite_spans(int32_t x1, int32_t x2);

// Draws the pending span of view row y that ends at column x.
void floor_sprite_row(int32_t x, int32_t y);

// The item being drawn keeps its first row per column in lower_edge and the row after its
// last row in upper_edge.
inline int16_t* const item_top = lower_edge;
inline int16_t* const item_bottom = upper_edge;

// Whether the translucency table is there (nothing translucent is drawn without it).
bool blending_ready();

// The columns of each saved-wall entry for the masked pass, or INT16_MAX and INT16_MIN when
// the entry does not name a usable scan and rows, and the depth of its nearer end. Every
// item of the pass walks all entries, so they are checked once, by prepare_saved_entries at
// the start of the pass.
extern int16_t saved_entry_left[MAX_SAVED_WALLS];
extern int16_t saved_entry_right[MAX_SAVED_WALLS];
extern int32_t saved_entry_near[MAX_SAVED_WALLS];
// Also the depth of its farther end, and the row it reaches: the lowest of its saved top
// rows, the highest of its saved bottom rows (an item's rows beyond that are left alone).
extern int32_t saved_entry_far[MAX_SAVED_WALLS];
extern int16_t saved_entry_reach[MAX_SAVED_WALLS];
// And the ends of its wall, (x1, y1) and (x2, y2), for the side test without the walk from
// entry to scan to wall to next point.
struct saved_entry_line_t
{
    int32_t x1, y1, x2, y2;
};
extern saved_entry_line_t saved_entry_line[MAX_SAVED_WALLS];
void prepare_saved_entries();

// Whether saved-wall entry e names a usable scan and rows.
inline bool entry_valid(int32_t e)
{
    return saved_entry_left[e] <= saved_entry_right[e];
}

// Puts into list, last entry first, the usable entries whose columns meet lx..rx and whose
// nearer end is nearer than depth d (the others cannot hide an item no farther than d);
// returns how many.
int32_t entries_nearer_than(int32_t lx, int32_t rx, int32_t d, int16_t* list);

// Applies entry e to the item over the columns from..to of lx..rx; false when it is a closed
// wall over all of lx..rx.
bool clip_entry(int32_t e, int32_t lx, int32_t rx, int32_t from, int32_t to);
// Whether entry e can narrow an item whose every column starts at row top or below and ends
// at row bottom or above (a closed entry always can).
inline bool entry_reaches(int32_t e, int32_t top, int32_t bottom)
{
    int32_t kind = saved_wall_kind[e];
    return kind == SAVED_CLOSED || (kind == SAVED_TOP ? saved_entry_reach[e] > top
                                                      : saved_entry_reach[e] < bottom);
}
// Whether usable entry e's columns cover all of lx..rx.
inline bool entry_covers(int32_t e, int32_t lx, int32_t rx)
{
    return saved_entry_left[e] <= lx && saved_entry_right[e] >= rx;
}
// Whether any column of lx..rx still has rows to draw.
bool any_rows(int32_t lx, int32_t rx);

// Draws a floor sprite at camera depth d with its picture's offsets.
void render_floor_sprite(const sprite_rec& s, int32_t pic, int32_t d, int32_t xoff,
                         int32_t yoff);
// Forgets the padded copy of the last floor sprite's picture.
void floor_sprites_reset();

inline int32_t clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Which side of the line from (x1, y1) to (x2, y2) the point lies: negative is behind it.
inline int64_t line_side(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t px,
                         int64_t py)
{
    return (x2 - x1) * (py - y1) - (px - x1) * (y2 - y1);
}

inline int64_t wall_side(int32_t wall, int64_t px, int64_t py)
{
    const wall_rec& a = walls[wall];
    const wall_rec& b = walls[a.next_point];
    return line_side(a.x, a.y, b.x, b.y, px, py);
}

// wall_side of the wall of usable entry e.
inline int64_t saved_entry_side(int32_t e, int64_t px, int64_t py)
{
    const saved_entry_line_t& l = saved_entry_line[e];
    return line_side(l.x1, l.y1, l.x2, l.y2, px, py);
}

// The same test in wrapping 32-bit arithmetic.
inline int32_t wall_side32(int32_t wall, int32_t px, int32_t py)
{
    const wall_rec& a = walls[wall];
    const wall_rec& b = walls[a.next_point];
    return wrap_sub(wrap_mul(wrap_sub(b.x, a.x), wrap_sub(py, a.y)),
                    wrap_mul(wrap_sub(px, a.x), wrap_sub(b.y, a.y)));
}

inline int32_t tile_offset_x(int32_t pic)
{
    return static_cast<int8_t>(static_cast<uint32_t>(tile_anim[pic]) >> ANIM_OFFSET_X_SHIFT);
}

inline int32_t tile_offset_y(int32_t pic)
{
    return static_cast<int8_t>(static_cast<uint32_t>(tile_anim[pic]) >> ANIM_OFFSET_Y_SHIFT);
}

inline int32_t start_top(int32_t x)
{
    return column_top_start[view_left + x] - view_top;
}

inline int32_t start_bottom(int32_t x)
{
    return column_bottom_start[view_left + x] - view_top;
}

// ---- Helpers ----

// Shift left by n, or right by -n when n is negative (shift counts from tile sizes may go
// below zero for very large tiles).
constexpr int32_t shift_signed(int32_t v, int32_t n)
{
    if (n >= 0)
    {
        return n > 31 ? 0 : shl(v, n);
    }
    return n < -31 ? (v < 0 ? -1 : 0) : (v >> -n);
}

// 64-bit product without overflow traps (wraps), shifted arithmetically.
constexpr int64_t mul64_sar(int64_t a, int64_t b, int n)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)) >> n;
}

// 64-bit wrapping product, cut to 32 bits after an arithmetic shift.
constexpr int32_t mul_sar32(int64_t a, int64_t b, int n)
{
    return low32(mul64_sar(a, b, n));
}

// Truncating 64-bit division that never traps.
constexpr int64_t div64(int64_t a, int64_t b)
{
    if (b == 0)
    {
        return 0;
    }
    if (b == -1)
    {
        return static_cast<int64_t>(0ull - static_cast<uint64_t>(a));
    }
    return a / b;
}

// Picture numbers outside the tile table are drawn as picture 0.
inline int32_t valid_picture(int32_t pic)
{
    return (pic < 0 || pic >= TILE_LIMIT) ? 0 : pic;
}

// The picture advanced by its animation at this view's clock, kept inside the table.
inline int32_t animated_picture(int32_t pic)
{
    pic = valid_picture(pic);
    if (tile_anim[pic] & 63)
    {
        pic = valid_picture(pic + tile_anim_offset(pic));
    }
    return pic;
}

// A texture column wrapped into a picture width wide (a power of two when pow2); columns
// already inside, most of them, need no division.
inline int32_t wrap_texture_column(int32_t col, int32_t width, bool pow2)
{
    if (pow2)
    {
        return col & (width - 1);
    }
    if (col >= 0 && col < width)
    {
        return col;
    }
    col %= width;
    return col < 0 ? col + width : col;
}

inline int32_t width_bits(int32_t pic)
{
    return tile_size_log2[pic] & 15;
}

inline int32_t height_bits(int32_t pic)
{
    return tile_size_log2[pic] >> 4;
}

// Vertical texture shift of a picture: a power-of-two height wraps at its height, any other
// height at the next power of two.
inline int32_t picture_v_shift(int32_t pic)
{
    int32_t b = height_bits(pic);
    if (tile_height[pic] != (1 << b))
    {
        b += 1;
    }
    return 32 - b;
}

// Distance-shading rate scaled by a sector's shade_rate.
inline int32_t sector_rate(int32_t rate, int32_t sector)
{
    int32_t k = sectors[sector].shade_rate;
    if (k != 0)
    {
        return mul_sar32(rate, (k + 16) & 255, 4);
    }
    return rate;
}

// Palette to draw with: palettes without a shade table fall back to palette 0; -1 when no
// shade table exists at all.
inline int32_t drawable_palette(int32_t pal)
{
    if (shade_count < 1)
    {
        return -1;
    }
    if (shade_tables[pal & 255] != nullptr)
    {
        return pal & 255;
    }
    return shade_tables[0] != nullptr ? 0 : -1;
}

// Shade level for distance value d at the given rate, clamped to the table.
inline int32_t shade_level(int32_t shade, int64_t d, int32_t rate)
{
    int32_t t = mul_sar32(d, rate, 16);
    int32_t level = shade + (t >> 8);
    if (level < 0)
    {
        return 0;
    }
    return level >= shade_count ? shade_count - 1 : level;
}

inline bool sector_visited(int32_t s)
{
    return (sector_visited_bits[s >> 3] >> (s & 7)) & 1;
}

// Lowers open_column_count when column x goes from open to closed.
inline void note_closed(int32_t x, bool was_open)
{
    if (was_open && column_top[x] > column_bottom[x])
    {
        open_column_count--;
    }
}

// Records one drawn wall segment for the masked pass.
void record_saved_wall(int32_t scan, int32_t kind, int32_t start);
