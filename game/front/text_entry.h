// One-line text entry for the chat prompt and the menus: the waiting key typed into a
// buffer (upper-cased), drawn in the large font with a spinning cursor after the text, or as
// one mask character per typed character. No state of its own.
#pragma once

#include <cstdint>

constexpr int32_t ENTRY_NO_DRAW = 999;   // edit without drawing
constexpr int32_t ENTRY_MASKED = 998;    // draw '*' for each character
constexpr int32_t ENTRY_MASK_LIMIT = 40;
constexpr int32_t ENTRY_CURSOR_FIRST = 2813;
constexpr int32_t ENTRY_CURSOR_FRAMES = 7;

// Edits buffer (room for maximum characters and the terminator) with the waiting key and
// draws it at (x, y) (centred when x is 160): 1 on Enter, -1 on Escape, else 0.
int32_t edit_text_line(int32_t x, int32_t y, char* buffer, int32_t maximum, int32_t mode);
