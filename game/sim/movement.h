// The movement primitives every sprite update shares: the clipped move scaled by the tic
// speed, the move along a sprite's own heading, and the carrying of a moving sector's walls
// by its effector. Owns the moving-sector offset tables and the enemy-test seam.
#pragma once

#include <cstdint>

constexpr int32_t MOVING_SECTOR_POINT_LIMIT = 2048;

// Offsets of the wall points of the moving sectors from their pivots, filled at level entry;
// one sector's walls are consecutive entries in the order of its walls.
extern int32_t moving_sector_x_offsets[MOVING_SECTOR_POINT_LIMIT];
extern int32_t moving_sector_y_offsets[MOVING_SECTOR_POINT_LIMIT];

// Enemy test of the picture classes; while null no sprite counts as an enemy.
extern bool (*is_enemy_seam)(int16_t sprite);

// Whether the sprite is an enemy (through the seam).
bool sprite_is_enemy(int16_t sprite);

// Clock ticks a game tic lasts: TickRate / TicksPerFrame, truncated (4 at the defaults).
int32_t tic_speed_factor();

// Moves the sprite by (dx, dy, dz) scaled by the tic speed, clipped by the mask; the
// collision word: 0 free, 0x4000 + sector, 0x8000 + wall, 0xC000 + sprite.
int32_t move_sprite(int16_t sprite, int32_t dx, int32_t dy, int32_t dz, int32_t clip_mask);

// move_sprite along the sprite's angle by its x velocity and down by its z velocity; 1 when
// nothing was hit, else 0.
int32_t move_sprite_by_velocity(int16_t sprite, int32_t clip_mask);

// Moves the effector along its heading by its x velocity (no clipping) and places every wall
// point of its sector around it from the offset tables, turned by state[2].
void move_sector_with_sprite(int16_t sprite);

// Offset tables zero, the seam cleared (start-up state, tests).
void movement_reset();
