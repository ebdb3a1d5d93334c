// The 3D view renderer. render_scene draws the solid world seen from a camera into the view
// window (view.h) and collects the sprites and see-through walls it passes; the game may then
// edit the collected sprites before render_masked_pass draws them and the walls farthest
// first. A mirror is a second view between reflect_camera and finish_mirror. The renderer's
// own state and routines are in render_local.h.
#pragma once

#include <cstdint>

#include "Engine/src/view.h"
#include "Engine/src/world.h"

constexpr int MAX_VIEW_SPRITES = 1024;

// Set to 1 by the page flip, 0 by render_scene.
extern int32_t awaiting_view;

// The sprites the last render_scene collected: copies whose owner field holds the sprite's
// index, valid until the next render_scene.
extern sprite_rec view_sprites[MAX_VIEW_SPRITES];
extern int32_t view_sprite_count;

// Draws walls, ceilings, floors and skies seen from (x, y, z) at angle (2048ths) and horizon
// (100 = level) into the view window; sector + 1024 is used without searching. Draws nothing
// when the camera has no valid sector or the window exceeds the per-column arrays.
void render_scene(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t horizon,
                  int16_t sector);

// Sorts and draws all collected sprites and masked walls back to front; empties both lists.
void render_masked_pass();

// Reflects the camera across the wall's line and marks the next render_scene as a mirror
// view; a wall of zero length (or none) leaves the camera as it is and marks nothing.
void reflect_camera(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t horizon,
                    int32_t wall, int32_t sector, int32_t* out_x, int32_t* out_y,
                    int32_t* out_angle);

// Flips the mirror's area of the view left-right; only clears the mirror state when no view
// was rendered since reflect_camera.
void finish_mirror();

// The view tables are rebuilt at the next render_scene (the frame they were made for changed).
void mark_view_tables_stale();

// Start-up state: empty lists, table records out of date, no mirror being prepared.
void render_reset();
void render_masked_reset();
