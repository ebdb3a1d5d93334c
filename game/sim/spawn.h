// Spawning by picture: the one place where a sprite gets its game role from its picture,
// for sprites created at a spawner during play and for the sprites a map places (set up at
// level entry). Sector effectors are prepared here for their effects. Owns the count of
// used entries of the moving-sector offset tables and the seams of the routines of other
// modules it calls.
#pragma once

#include <cstdint>

constexpr int16_t PICTURE_EFFECTOR = 1;
constexpr int16_t STATUS_EFFECTOR_VIEWS = 15;  // effectors 40..45 (linked views)

// The three farewells of the effector set-up (printf formats of the effector's x and y).
extern const char lonely_effector_text[];
extern const char too_many_moving_sectors_text[];
extern const char subway_without_locators_text[];

// Entries of moving_sector_x_offsets / moving_sector_y_offsets handed out at level entry.
extern int32_t moving_sector_point_count;

// Routines of other modules; while null that part of a set-up is left out.
struct spawn_seams_t
{
    void (*limit_decal)(int16_t sprite);  // enters a decal into the ring of kept decals
};

extern spawn_seams_t spawn_seams;

// With a spawner (0..4095): creates a sprite of the picture at the spawner and sets it up;
// with spawner -1: `picture_or_sprite` is a sprite the map placed, whose game record is
// reset and set up. The sprite's number. The effector set-up ends the program (exit 1) on a
// lonely turning effector, a subway without a zero'd neighbour or a full offset table.
int16_t spawn_sprite(int16_t spawner, int16_t picture_or_sprite);

// Count 0, seams null (start-up state, level entry, tests).
void spawn_reset();
