// The weapon in the player's hands over the 3D view (and the hand gestures, the level-end
// fist, the stomp knee and the spit on the view), and the breathing mask's rim. Drawing only:
// nothing here changes game state.
#pragma once

#include <cstdint>

constexpr int32_t TILE_SPIT_MARK = 1637;
constexpr int32_t TILE_FIST = 1640;
constexpr int32_t TILE_MASK_RIM = 2581;

// The viewed player's weapon overlay for this frame.
void draw_player_weapon(int32_t player);

// The rim of the breathing mask while the player wears it.
void draw_underwater_mask(int32_t player);
