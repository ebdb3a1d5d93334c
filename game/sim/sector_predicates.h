// Small queries the sector logic, the actors and the player code share: the player nearest
// to a sprite or to another player, the player standing in a sector, approximate sprite
// distances, and which wall pictures and sector low tags the use key may operate. No state.
#pragma once

#include <cstdint>

#include "Engine/src/world.h"

constexpr int32_t FAR_DISTANCE = 0x7FFFFFFF;

// The player nearest to the sprite by |dy| + (|dz + 7168| >> 4) + |dx| from the player's safe
// point; alone the own player, else the first nearest living one of the chain (player 0 at
// FAR_DISTANCE when none lives). The measure goes to *distance.
int16_t nearest_player(const sprite_rec& s, int32_t* distance);

// The nearest other living player of the chain to the player's eye; the player itself at
// FAR_DISTANCE when there is none.
int16_t nearest_other_player(int16_t player, int32_t* distance);

// The first player of the chain whose body stands in the sector, or -1.
int16_t player_in_sector(int16_t sector);

// Approximate 3-D distance (z counted in sixteenths) and 2-D distance plus 1.
int32_t sprite_distance3(const sprite_rec& a, const sprite_rec& b);
int32_t sprite_distance2(const sprite_rec& a, const sprite_rec& b);

// Door pictures: the walls and sprites the use key may operate as doors.
bool is_door_picture(int16_t picture);

// Low tags (by their low byte) a player may operate by using the sector, and those that
// operate while the player stands inside and uses.
bool is_use_sector_tag(int16_t lotag);
bool is_stand_sector_tag(int16_t lotag);
