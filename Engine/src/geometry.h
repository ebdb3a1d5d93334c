// Exact integer queries on the world records: ceiling and floor heights at a point (slopes
// included), tilting a floor through a point, moving a shared wall point, the neighbour
// sector nearest above or below a height, and turning a point. No state of its own.
#pragma once

#include <cstdint>

#include "Engine/src/world.h"

// Walk limit of move_wall_point: the most walls a point can be shared by.
constexpr int32_t WALL_POINT_BUDGET = 8192;

// Ceiling or floor z of the sector at (x, y); 0 for a sector outside 0..sector_count-1.
int32_t ceiling_height_at(int16_t sector, int32_t x, int32_t y);
int32_t floor_height_at(int16_t sector, int32_t x, int32_t y);

// Both heights at once, the same values as the two queries above.
void heights_at(int16_t sector, int32_t x, int32_t y, int32_t* ceiling, int32_t* floor);

// Sets the floor's slope (and sloped bit) so that the floor passes through (x, y, z); no
// change for a point on the first wall's line or a sector out of range.
void tilt_floor_through_point(int16_t sector, int32_t x, int32_t y, int32_t z);

// Moves wall w's first point to (x, y) together with every wall that starts at the same
// place; a wall outside 0..wall_count-1 is ignored.
void move_wall_point(int16_t w, int32_t x, int32_t y);

// The neighbour whose floor (which 1) or ceiling (else) is nearest below z (direction 1:
// larger z) or above it (else), strictly; the first wall's neighbour among equals; or -1.
int16_t adjacent_sector_by_height(int16_t sector, int32_t z, int32_t which, int32_t direction);

// (x, y) turned about (px, py) by angle a (2048ths of a turn, towards +y).
void turn_point_about(int32_t px, int32_t py, int32_t x, int32_t y, int32_t a, int32_t* out_x,
                      int32_t* out_y);
