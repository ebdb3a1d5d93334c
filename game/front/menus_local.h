// What the menu pages share: their drawing helpers, key tests, the ways out of the menu, and
// the page handlers of each file. Only the menus_*.cpp files include it.
#pragma once

#include <cstdint>

#include "game/front/menus.h"

constexpr int32_t ROW_X = 40;          // option rows
constexpr int32_t ROW_Y = 43;
constexpr int32_t ROW_STEP = 16;
constexpr int32_t VALUE_X = 240;
constexpr int32_t OPTION_CURSOR_X = 46;
constexpr int32_t PALETTE_GREY = 1;
constexpr int32_t MENU_SCALE = 65536;
constexpr int32_t SMALL_CURSOR_SCALE = 32768;
constexpr int32_t HINT_Y = 158;
constexpr int32_t TILE_FLAGS_CENTRED = 10;  // design units, whole screen, centred on the tile

// Scan codes the menus read.
constexpr uint8_t SCAN_Y = 0x15;
constexpr uint8_t SCAN_N = 0x31;
constexpr uint8_t SCAN_Q = 0x10;
constexpr uint8_t SCAN_DELETE = 0x5F;
constexpr uint8_t SCAN_PAD_DELETE = 0x53;

// The title bar and the centred title at y 24.
void draw_menu_title(const char* title);
// A row's label at (x, y), greyed in palette 1.
void draw_menu_row(int32_t x, int32_t y, const char* text, bool greyed);
// Row r of an option page: label at ROW_X, value (may be null) at VALUE_X.
void draw_option_row(int32_t r, const char* label, const char* value, bool greyed);
// A centred line in the large font.
void draw_centred_text(int32_t y, const char* text);
void draw_hint(const char* text);
const char* on_off(int32_t value);

// A select key is down or the select bit is set (menu_cursor will take it as a choice).
bool select_down();
bool left_key();
bool right_key();
void clear_left_right();
bool delete_key();
void clear_delete();
// 1 for yes (Y, Enter, Space, select), -1 for no (N, Escape, back), 0 for none; the key is
// cleared.
int32_t yes_no_answer();
// True once for a key that is waiting (the key is taken).
bool any_key();

void menu_sound(int16_t sound);
bool own_in_game();
bool own_alive();
// One player on this machine and no demo playing back.
bool alone_not_playback();
bool network_game();
bool chain_head_is_me();
// NEW GAME and LOAD GAME refused: four records per packet and not the chain head.
bool new_and_load_refused();

// Leaves the menu for the game: the tics go on where they stopped (alone).
void leave_menu();
// Opens menu n at row.
void set_menu_row(int32_t menu, int32_t row);
// Back to the in-game menu in a game, else to the main menu.
void back_to_top();

// Starts a new game of the chosen episode, level and skill at the loop's next safe point.
void start_chosen_game();
// The running values from the chosen ones, as a start packet does.
void start_level_from_choices();

// Page handlers: true when the menu number is theirs (then it was drawn and handled).
bool run_core_page(int32_t menu);
bool run_option_page(int32_t menu);
bool run_save_page(int32_t menu);
bool run_network_page(int32_t menu);

// The video menu's mode index of the current frame size.
int32_t current_mode_index();
