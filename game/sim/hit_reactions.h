// What a shot, a projectile or an explosion does to the ceiling, wall or sprite it hits:
// breaking lights, glass, screens and mirrors, starting the flicker of broken lights,
// blowing up breakable objects, and the default rule that records the hit in the actor
// record, wakes and knocks back enemies and bleeds. Keyed by picture number. No state.
#pragma once

#include <cstdint>

// A hit on the sector's ceiling; true when something broke.
bool react_ceiling_hit(int16_t sector);

// A hit on the wall at (x, y, z) by the sprite (the shooter or projectile, for sounds and
// glass) with the projectile's picture (-1: a player bumping into it).
void react_wall_hit(int16_t sprite, int16_t wall, int32_t x, int32_t y, int32_t z, int16_t picture);

// Sprite i is hit by the projectile.
void react_sprite_hit(int16_t i, int16_t projectile);
