// Set-up of the menu tests: the overlay fixture's engine and art (the menus' pictures among
// them) with the kit's palettes, the menus and what they read at their start-up state, every
// seam of the menus and the loop recording its call, and key presses run frame by frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/front/hud_frame.h"

// The calls the seams recorded, in order ("sound 2", "new_game 0 0 2", "save 1", ...).
extern std::vector<std::string> menu_calls;
// What the load seam answers (0 success), and the slot last saved or loaded (-1 none).
extern int32_t menu_load_result;
extern int32_t menu_last_slot;

struct menu_test_t : hud_test_t
{
    menu_test_t();
    ~menu_test_t();
};

// Menus, settings, setup values and controls at their start-up state, the seams recording,
// the own player (0) in the menu, the clock at 1000, the data of the full three-episode
// edition.
void reset_menu_test();

// One frame: the clock 4 ticks on, run_menus, then the loop's deferred actions.
void menu_frame();

// Presses and releases a key over two frames, as a person would.
void press_key(uint8_t scan);

// Runs keys written as words: up down left right enter space esc del y n q, a key name of the
// keyboard tables ("K"), "type:TEXT" to type a text, "wait:N" for N frames without keys.
void run_keys(const std::string& keys);

std::string joined_calls();
