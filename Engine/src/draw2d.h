// The engine's one-colour 2D lines, its built-in bitmap-font text and the mouse reading
// of the control layer. Holds no state; the frame is the display's.
#pragma once

#include <cstdint>

constexpr int32_t TEXT_FONT_8X8 = 0;
constexpr int32_t TEXT_FONT_SMALL = 1;
constexpr int32_t GLYPH_ROWS = 8;

// Line of one colour (shade table 0's first row maps it) between points in 1/4096 pixel,
// clipped to the view window and its open rows; the end point's row or column is not drawn.
void draw_line_2d(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);

// Draws text at pixel (x, y) in font 0 (8 wide) or 1 (4 wide), cut at the target's edges;
// a background negative as a 16-bit value leaves the gaps untouched. Codes above 127 are
// drawn as blank cells. Presents the text's rectangle at once.
void draw_engine_text(int32_t x, int32_t y, int32_t colour, int32_t background,
                      const char* text, int32_t font);

// The mouse movement and buttons since the last call, all 0 while the display has not
// captured the mouse.
void read_mouse(int32_t* dx, int32_t* dy, int32_t* buttons);
