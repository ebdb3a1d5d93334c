// Small in-memory worlds for the engine tests, and the sprite-list checker.
#pragma once

#include <cstdint>
#include <string>

// Appends a rectangular sector (corners (x0, y0), (x1, y1), walls clockwise in screen
// terms); returns its number.
int16_t add_room(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Appends a rectangular inner loop to sector s (its walls must be the last ones).
void add_hole(int16_t s, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Empty world, then rooms (0,0)-(1024,1024) and (1024,0)-(2048,1024) joined by a portal.
void build_two_rooms();

// "" when the sprite lists are consistent, else what is wrong.
std::string check_sprite_lists();
