// What a player's sector and use key do each tic: level ends, ending sectors, secret places
// and one-shot sound sectors; the use key's search for a switch, a door, a sector to operate
// or a sprite to use (view screens, the secret exit button, the relief stations); the
// switches themselves with their flips, keys and combination locks; the hurting walls a
// player bumps into; and leaving a camera view. No state beyond the player records.
#pragma once

#include <cstdint>

// Action bits of the input record read here.
constexpr uint32_t ACTION_USE = 1u << 29;
constexpr uint32_t ACTION_LEAVE_CAMERA = 1u << 31;

// Reach of the use key.
constexpr int32_t USE_REACH = 1280;

// The player operates the switch: a sprite (kind 1) or a wall (kind 0); true when it did
// something.
bool use_switch(int16_t player, int16_t index, int32_t kind);

// The player's move ran into the sprite or wall of the collision word (0x8000 + wall,
// 0xC000 + sprite): force fields and hurting walls hurt and push.
void player_wall_contact(int16_t player, int32_t hit);

// Once per tic per player: the sector's special tags, then the use key.
void player_sector_checks(int16_t player);

// The player stops looking through a camera: the eye returns to where he stood.
void leave_camera_view(int16_t player);

// The next level after a level exit: the pending return level, else the following one
// (wrapping after 5 in episode 0 and after 10 in the others).
void advance_level();
