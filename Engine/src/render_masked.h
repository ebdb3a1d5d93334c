// The masked pass of the 3D view: the sprites and see-through portal walls that render_scene
// collected, sorted and drawn farthest first, each clipped per column against the rows that
// nearer portal walls saved; and the mirror camera with the flip of the mirror's area.
#pragma once

#include <cstdint>

#include "Engine/src/render.h"

constexpr int32_t NEAREST_FACE_DEPTH = 1024;  // face sprites this near are never drawn
constexpr int32_t FLOOR_CLIP_POINTS = 16;     // 4 corners, one more per clip stage, spare

// Sort arrays of the pass; sprite_depth has one more entry for the end-of-runs sentinel.
extern int16_t sprite_order[MAX_VIEW_SPRITES];
extern int32_t sprite_screen_x[MAX_VIEW_SPRITES];
extern int32_t sprite_depth[MAX_VIEW_SPRITES + 1];
extern int32_t sprite_sort_z[MAX_VIEW_SPRITES];
extern int32_t sprite_sort_count;

// Sorts and draws all collected sprites and masked walls back to front; empties both lists.
void render_masked_pass();

// Draws entry i of the sorted sprites.
void render_sprite(int32_t i);

// Draws entry k of masked_walls.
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

// Reflects the camera across the wall's line and marks the next render_scene as a mirror
// view; a wall of zero length (or none) leaves the camera as it is and marks nothing.
void reflect_camera(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t horizon,
                    int32_t wall, int32_t sector, int32_t* out_x, int32_t* out_y,
                    int32_t* out_angle);

// Flips the mirror's area of the view left-right; only clears the mirror state when no view
// was rendered since reflect_camera.
void finish_mirror();

void render_masked_reset();
