// The SDL display and input driver: the window, the video modes and their list, the 8-bit
// frame buffer with its palette, presenting, the event pump with the key translation into
// scan-code bytes, and the mouse counters. Owns the graphics-mode value and the mode list; the
// frame it draws into is attached through frame.h.
#pragma once

#include <cstdint>

#include "Engine/src/frame.h"

constexpr int MAX_MODES = 256;
constexpr int BUILTIN_MODE_COUNT = 10;
constexpr int32_t MODE_CEILING_WIDTH = 4000;
constexpr int32_t MODE_CEILING_HEIGHT = 3000;
constexpr int32_t FALLBACK_MODE_WIDTH = 640;
constexpr int32_t FALLBACK_MODE_HEIGHT = 480;
constexpr int32_t GRAPHICS_MODE_ON = 200;
constexpr int DISPLAY_PALETTE_BYTES = 1024;  // B, G, R, 0 per colour
constexpr int SCAN_TABLE_SIZE = 512;

extern const int32_t builtin_mode_widths[BUILTIN_MODE_COUNT];
extern const int32_t builtin_mode_heights[BUILTIN_MODE_COUNT];

extern int32_t graphics_mode;  // GRAPHICS_MODE_ON while a video mode is set, 0 otherwise

// The modes offered to the user (video menu), made at the first mode set.
extern int32_t mode_count;
extern int32_t mode_widths[MAX_MODES];
extern int32_t mode_heights[MAX_MODES];

// Mouse state fed by the event pump.
extern int32_t mouse_dx;
extern int32_t mouse_dy;
extern int16_t mouse_buttons;  // bit 0 left, 1 right, 2 middle, 3-4 extra, 5-14 SDL 6-15
extern uint8_t mouse_captured;

// Starts SDL's video, keeps the title ("QUELM" when null) and prints the driver banner.
// The class name is ignored. May be called again before a new mode is set.
void display_open(int argc, char** argv, const char* title, const char* class_name);

// Sets a video mode, correcting a size that is too high or not in the list; returns 0.
int display_set_mode(int32_t width, int32_t height);

// Toggles full screen at the current frame size (re-creates the window); nothing without a
// window or while a tile is the drawing target.
void display_switch_fullscreen();

// While held, a switch asked for waits (the frame is being drawn); letting go makes the one
// that waited.
void display_hold_switch(bool hold);
// Points the window's full-screen flag (non-zero: fill the screen) at the program's own
// setting, which the switch then flips; until then, and after the reset, a flag of the driver.
void display_use_full_screen_setting(int32_t* setting);
// The flag the window follows.
int32_t display_full_screen();

// Turns the window's relative mouse mode on or off; mouse_captured follows what SDL took.
void display_set_mouse_capture(bool on);

// Shuts SDL's video down and forgets the window; harmless when it never started.
void display_close();

// Mode 3 closes the display like display_close; any other mode is reported and ignored.
void setvmode(int32_t mode);

// Uploads 256 colours from 1024 bytes of blue, green, red, fourth byte (components 0..63).
void display_set_palette(const uint8_t* palette);

// Presents the whole frame; display_refresh is the same call.
void display_present();
void display_refresh();

// Presents one rectangle of the frame, clipped to it.
void display_present_rect(int32_t x, int32_t y, int32_t width, int32_t height);

// Pumps pending events, then presents the whole frame (the engine's page flip).
void display_flip();

// Writes the 8-bit frame with its palette as a BMP file; a failure is only printed.
void display_save_bmp(const char* path);

// Stores one palette index at a frame address.
void display_put_pixel(uint8_t* address, uint8_t colour);

// Parses a size written width, the letter x, height (decimal, both at least 2).
bool parse_screen_size(const char* text, int32_t* width, int32_t* height);

// Makes the mode list from the largest size the monitor offers and the environment
// (QUELM_USERSCREENRES, QUELM_MAXSCREENRES), printing the ceiling and the sorted list.
void mode_list_build(int32_t largest_width, int32_t largest_height);

// Sets the engine's frame variables and row table from the current frame.
void init_new_res_vars();

// True when SDL runs on a video driver without a screen (offscreen, dummy).
bool display_headless();

// Drains SDL's event queue: keys to the keyboard tables, mouse to its counters; a quit
// request (window closed) leaves the program through the orderly exit.
void display_pump_events();

// Pumps events while a frame exists, then sleeps 1 ms (busy-wait loops).
void display_yield();

// Turns one key event into scan-code bytes delivered to the keyboard tables.
// sym and scancode are SDL's key symbol and scancode, mods SDL's modifier bits.
void display_handle_key(int32_t sym, int32_t scancode, bool pressed, uint16_t mods);

// The pending scan-code byte being delivered.
uint8_t display_last_scan();

// Fills the table of PC scan codes (set 1) by SDL scancode; 0xE0 in bits 8-15 marks an
// extended key.
void keyboard_init_scan_table();

// Gives the accumulated movement (each cut to 16 bits, times 4) and clears it; outputs may
// be null.
void mouse_read_delta(int32_t* dx, int32_t* dy);

// Gives the button bits, then clears the two extra buttons' bits (reported once per press).
int32_t mouse_read_buttons();

// Start-up state of this module (tests); closes the display first.
void display_reset();
