// The game view: one frame of the 3D view of a player, its camera interpolated between the
// last two tics by the smoothing ratio; views from camera sprites and the third-person
// camera; the rooms seen through linked floors and ceilings and through the nearest mirror;
// the rotated or low-detail view drawn through a tile; the background and bevelled frame
// around a reduced view window. Owns the view's flags and camera state, the earthquake
// counter, the visibility flash and the seams of the services of other modules it calls.
#pragma once

#include <cstdint>

constexpr int16_t TILE_MIRROR = 560;
constexpr int16_t TILE_LINKED_SURFACE = 13;
constexpr int16_t TILE_SAVE_PICTURE = 9215;
constexpr int16_t TILE_VIEW_TARGET = 9214;   // the rotated or low-detail view
constexpr int16_t TILE_BORDER_FILL = 1141;
constexpr int16_t TILE_BORDER_EDGE = 3250;
constexpr int16_t TILE_BORDER_CORNER = 3251;
constexpr int16_t TILE_STATIC = 351;
constexpr int16_t TILE_SCREEN_FRAME_LEFT = 2482;
constexpr int16_t TILE_SCREEN_FRAME_RIGHT = 2483;
constexpr int16_t TILE_SCREEN_RECORDING = 2484;
constexpr int32_t SAVE_PICTURE_BYTES = 16000;   // 100 by 160
constexpr int32_t VIEW_TARGET_BYTES = 102400;   // 320 by 320
constexpr int32_t CAMERA_DISTANCE_FULL = 65536;
constexpr int32_t RATIO_FULL = 65536;

// What the multiplayer prediction holds for the own player (old: at the last tic).
struct predicted_view_t
{
    int32_t x, y, z, old_x, old_y, old_z;
    int32_t angle, old_angle;
    int32_t horizon, horizon_offset, old_horizon, old_horizon_offset;
    int16_t sector;
};

// Services of other modules; a null entry is skipped.
struct game_view_seams_t
{
    void (*camera_view_tick)();
    // The own player's predicted view in a network game; null for none.
    const predicted_view_t* (*predicted_view)();
};

extern game_view_seams_t game_view_seams;
extern uint8_t border_redraw;         // redraw the border at the next frame
extern uint8_t capture_save_picture;  // render the next view into the save picture
extern int32_t camera_distance;       // the third-person camera's pull, 0..65536
extern int32_t camera_distance_time;
// Set by quakes in the tic; shakes the view of a player on the ground while non-zero.
extern int32_t earthquake_time;
extern int32_t visibility_flash_end;  // game_clock until which the flash fades
extern uint8_t mirror_drawing;        // the sprites being prepared are seen in a mirror

// Draws player p's 3D view for this frame at the smoothing ratio (0..65536).
void draw_game_view(int32_t player, int32_t ratio);

// Draws the linked-room views of the sprites of status list 15 in the viewed player's sector.
void draw_linked_views(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t horizon,
                       int32_t ratio);

// Draws the room linked to effector e's surface, seen from the camera.
void draw_linked_view(int16_t effector, int32_t x, int32_t y, int32_t z, int32_t angle,
                      int32_t horizon, int32_t ratio);

// Moves the camera behind player p along the view, stopping short of what it hits.
void third_person_camera(int16_t player, int32_t* x, int32_t* y, int32_t* z, int16_t* sector,
                         int32_t angle, int32_t horizon);

// Keeps *sector when it holds the point (its heights included), else the neighbour or any
// sector that does, else -1.
void update_camera_sector(int32_t x, int32_t y, int32_t z, int16_t* sector);

// The full-screen picture of a remote camera: static noise, or the view-screen frame.
void draw_camera_view(int16_t camera_sprite);

// The background and the bevelled frame around the view window.
void draw_view_border();

// Prepares view_sprites after render_scene and before render_masked_pass: frames by viewing
// angle, hiding, shading, interpolation, shadows and carried weapons.
void prepare_visible_sprites(int32_t camera_x, int32_t camera_y, int32_t camera_angle,
                             int32_t ratio);

// Flags and camera state cleared, seams null (start-up state, tests).
void game_view_reset();
