// The 3D view window inside the drawing target, the values derived from it (centre,
// reciprocal width, aspect, per-column start rows), filling it, and the stack of tile
// targets. The frame buffer, its pitch and row table belong to the display driver; this
// module changes them only while a tile is the target.
#pragma once

#include <cstdint>

constexpr int32_t MAX_VIEW_COLUMNS = 4000;
constexpr int32_t VIEW_STACK_LEVELS = 4;
constexpr int32_t DEFAULT_ASPECT = 65536;

// One tile target not yet undone: what it replaced, and the tile's own sizes.
struct view_stack_entry_t
{
    uint8_t previous_kind;
    uint8_t* previous_pixels;
    int32_t left, top, right, bottom;
    int32_t tile_width, tile_height;
    // The start rows of the replaced window's columns, one copy per level.
    int16_t top_start[MAX_VIEW_COLUMNS];
    int16_t bottom_start[MAX_VIEW_COLUMNS];
};

extern int32_t view_left, view_top, view_right, view_bottom;
extern int32_t view_width, view_height, view_half_width;
extern int32_t view_width_recip;
extern int32_t view_left_fx, view_top_fx, view_right_fx, view_bottom_fx;
extern int32_t view_offset;
extern int32_t view_range, view_range_recip, view_aspect, view_aspect_recip;
extern int32_t view_scale, view_unscale;
// First frame row the 3D view may draw in each frame column, and the row after the last.
extern int16_t column_top_start[MAX_VIEW_COLUMNS];
extern int16_t column_bottom_start[MAX_VIEW_COLUMNS];
extern view_stack_entry_t view_stack[VIEW_STACK_LEVELS];
extern int32_t view_stack_depth;

// Sets the window (inclusive frame columns and rows), its derived values and start rows,
// and the frame's default aspect.
void set_view_window(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Sets the view range and aspect (16.16) and the scale values derived with the window.
void set_view_aspect(int32_t range, int32_t aspect);

// Makes pixels (a tile of width x height, column-major) the target: a view height columns
// wide and width rows high. A target too large for the row and column tables, or a fifth
// level, is refused: drawing stays on the current target until the matching restore.
void push_view_target(uint8_t* pixels, int32_t width, int32_t height);

// Undoes the last push_view_target; nothing when none is in force.
void restore_view_target();

// Fills the window with a palette index (only in the graphics mode), then runs the timer.
void fill_view_window(uint8_t colour);

// Columns and rows of the current drawing target (the frame, or the tile as drawn).
int32_t target_columns();
int32_t target_rows();

void view_reset();
