// The context of the scripted sprite being run: the sprite, its records, the player it deals
// with and the distance to him. Set by the interpreter for each sprite it runs and read by
// the motion helpers.
#pragma once

#include <cstdint>

#include "Engine/src/world.h"

extern int16_t cur_sprite;
extern sprite_rec* cur_sprite_rec;  // sprites[cur_sprite]
extern int32_t* cur_state;          // actors[cur_sprite].state
extern int16_t cur_player;          // the player the actor deals with
extern int32_t cur_dist;            // distance from the sprite to that player

// Points the context at a sprite (a valid sprite number), a player and a distance.
void set_script_context(int16_t sprite, int16_t player, int32_t distance);

// Context on sprite 0 and player 0 at distance 0 (start-up state, tests).
void script_context_reset();
