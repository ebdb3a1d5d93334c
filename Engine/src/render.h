// The solid pass of the 3D view: camera set-up, the portal scan that gathers visible walls
// into bunches, nearest-first bunch drawing with walls, ceilings, floors and skies, and the
// per-column open rows. Owns the per-frame lists that the masked pass reads afterwards.
#pragma once

#include <cstdint>

#include "Engine/src/view.h"
#include "Engine/src/world.h"

constexpr int MAX_SCANS = 2048;              // entry SCAN_SCRATCH is kept for wall sprites
constexpr int SCAN_SCRATCH = 2047;
constexpr int MAX_BUNCHES = 2048;
constexpr int MAX_VIEW_SPRITES = 1024;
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

// Set to 1 by the page flip, 0 by render_scene.
extern int32_t awaiting_view;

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
extern sprite_rec view_sprites[MAX_VIEW_SPRITES];
extern int32_t view_sprite_count;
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

// Draws walls, ceilings, floors and skies seen from (x, y, z) at angle (2048ths) and horizon
// (100 = level) into the view window; sector + 1024 is used without searching. Draws nothing
// when the camera has no valid sector or the window exceeds the per-column arrays.
void render_scene(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t horizon,
                  int16_t sector);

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

// Start-up state: empty lists, table records out of date, no mirror being prepared.
void render_reset();
