// The interpolation list: wall points and sector heights that move during play, with their
// values at the start of the tic, so that a frame can show them part of the way between two
// tics and then put the true values back. Owns the list.
#pragma once

#include <cstdint>

constexpr int32_t INTERPOLATION_LIMIT = 2048;

struct interpolation_rec
{
    int32_t* target;      // a wall's x or y, or a sector's ceiling_height or floor_height
    int32_t old_value;    // the value at the start of the tic
    int32_t saved_value;  // the true value while a frame shows an in-between one
};

// Entries in insertion order (removal moves the last one into the gap); each target once.
extern interpolation_rec interpolation_list[INTERPOLATION_LIMIT];
extern int32_t interpolation_count;

// Adds the word with its current value as old value; nothing when the list is full, already
// holds it, or the word is no wall x or y and no sector ceiling or floor height.
void add_interpolation(int32_t* target);

// Adds x and y of every wall of the sprite's sector and, for each wall with an other side,
// of that other wall and of that wall's next point.
void add_sector_interpolations(int16_t sprite);

// Removes the word's entry (the last entry takes its place); nothing when it is not listed.
void remove_interpolation(int32_t* target);

// Every entry's old value := the word's current value (at the start of every game tic).
void save_old_interpolations();

// Every entry: saved := current; word := old + (current - old) * ratio >> 16 (ratio
// 0..65536, 64-bit product). Always followed by restore_interpolations before a tic runs.
void apply_interpolations(int32_t ratio);

// Every entry: word := saved value (what apply_interpolations found).
void restore_interpolations();

// Empty list (start-up and level entry, tests).
void interpolation_reset();
