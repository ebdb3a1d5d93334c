// Damage: explosions that reach walls, ceilings and sprites around their source, the reading
// of a sprite's pending hit, the squish test, the outer-space tests of a sector's surfaces and
// the bounce of a sprite off a sloped surface. No state.
#pragma once

#include <cstdint>

constexpr int16_t PICTURE_BLAST = 1670;   // the hit picture of an explosion
constexpr int16_t PICTURE_SPACE_1 = 80;
constexpr int16_t PICTURE_SPACE_2 = 84;
constexpr int16_t QUOTE_SQUISHED = 10;

// Damages the walls, ceilings and sprites within the radius of the sprite: from d1 at the
// edge to d4 near the middle.
void radius_damage(int16_t sprite, int32_t radius, int32_t d1, int32_t d2, int32_t d3,
                   int32_t d4);

// Applies the sprite's pending hit; the hitting picture, or -1 when nothing was pending or
// the hit was ignored.
int32_t take_hit(int16_t sprite);

// 1 when the sprite's sector has closed on it (quote 10 to the player); 0 otherwise.
int32_t check_squished(int16_t sprite, int16_t player);

// Whether the sector's ceiling or floor is open space (a sky of an outer-space picture).
bool ceiling_is_space(int16_t sector);
bool floor_is_space(int16_t sector);

// Reflects the sprite's motion off the sloped ceiling or floor it is nearest to.
void bounce_off_slope(int16_t sprite);
