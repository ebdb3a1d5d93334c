// 2D pictures: a tile placed, scaled, rotated, shaded, recoloured, clipped and optionally
// translucent, in frame pixels or in 320 x 200 design units; and the page flip that ends
// every frame. Owns the quad outline buffer, the flip's ageing clock and frame count.
#pragma once

#include <cstdint>

// Flags of draw_screen_tile.
constexpr int32_t TILE_TRANSLUCENT = 1;
constexpr int32_t TILE_DESIGN_UNITS = 2;       // position and scale in 320 x 200 units
constexpr int32_t TILE_MIRROR_Y = 4;           // mirrored vertically in the tile's frame
constexpr int32_t TILE_WHOLE_SCREEN = 8;       // see draw_tile_transformed
constexpr int32_t TILE_TOP_LEFT = 16;          // the position is the top-left corner
constexpr int32_t TILE_REVERSE_BLEND = 32;
constexpr int32_t TILE_OPAQUE = 64;            // colour 255 drawn, not a hole
constexpr int32_t TILE_PERMANENT = 128;        // one display page: drawn like any other

constexpr int32_t DESIGN_CENTRE_X = 160 << 16;
constexpr int32_t DESIGN_CENTRE_Y = 100 << 16;
constexpr int32_t MAX_OUTLINE_POINTS = 16;
constexpr int32_t AGE_CACHE_TICKS = 8;

// The quad's corners before clip_quad_to_rect and its outline after (16.16 pixels).
extern int64_t outline_x[MAX_OUTLINE_POINTS];
extern int64_t outline_y[MAX_OUTLINE_POINTS];
extern int32_t outline_count;
// game_clock at the last ageing of the cache, and the frames flipped.
extern int32_t last_age_clock;
extern int32_t flip_count;

// Draws tile (or its animation frame) at 16.16 position (x, y), scale z, angle (2048ths),
// shade, palette and flags, clipped to the inclusive pixel rectangle x1..x2, y1..y2.
// Nothing for an empty rectangle, z <= 16, a tile outside 0..9215 or without pixels.
void draw_screen_tile(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t tile,
                      int32_t shade, int32_t palette, int32_t flags, int32_t x1, int32_t y1,
                      int32_t x2, int32_t y2);

// The drawing of draw_screen_tile for a tile already checked and resolved.
void draw_tile_transformed(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t tile,
                           int32_t shade, int32_t palette, int32_t flags, int32_t x1,
                           int32_t y1, int32_t x2, int32_t y2);

// Clips the outline (outline_count points, the quad's corners in order) to the 16.16
// rectangle x1..x2, y1..y2 (edges included); returns the points left, 0 when fewer than 3.
int32_t clip_quad_to_rect(int64_t x1, int64_t y1, int64_t x2, int64_t y2);

// Forgets remembered permanent tiles: none are remembered with one display page.
void clear_permanent_tiles();

// Presents the frame, runs the timer service, ages the cache every 8 clock ticks (or when
// the clock went back), counts the frame and marks a view as awaited.
void flip_page();

void screen_tile_reset();
