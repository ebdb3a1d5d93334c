// What the screens' files share: the drawing, waiting and text helpers of their loops.
#pragma once

#include <cstdint>

// The view window on the whole frame.
void full_screen_window();
// Colour 0 over the view window.
void clear_screen();
// A picture of the full screen from its top-left corner (shade, flags).
void draw_picture(int16_t tile, int32_t shade = 0, int32_t flags = 90);
// A picture placed at (x, y) in 320 x 200 units at scale z.
void draw_piece(int32_t x, int32_t y, int32_t z, int16_t tile, int32_t flags);
// Menu-font text centred on x (left out while the menus have not given their font).
void draw_menu_line(int32_t x, int32_t y, const char* text);
// Waits until a key is pressed.
void wait_for_key();
// Waits until the clock reaches until or a key is pressed; true for the key.
bool wait_until(int32_t until);
// Clears a pressed F12 and saves a screenshot.
void screenshot_on_f12();
// The screens' own random numbers (never the game's).
int32_t screen_random();
