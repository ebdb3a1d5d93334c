// Gibs, scrap, mail, money and paper thrown from a sprite, each with its fixed order of random
// draws; the ring of kept decals (bullet holes, footprints, splats) that hides the oldest one
// beyond the script's limit; the shade cyclers of every second tic; and the followers of
// status list 13 (the sprite that rides with a player on a water surface). Owns the decal
// ring.
#pragma once

#include <cstdint>

constexpr int32_t DECAL_RING_LIMIT = 1024;  // the script's limit is cut to this

extern int16_t decal_ring[DECAL_RING_LIMIT];  // sprite numbers, -1 empty
extern int16_t decal_ring_index;              // the slot the next decal takes

// Count pieces of the picture flying up and out of the sprite, owned by the player's body.
void spawn_guts(int16_t sprite, int16_t picture, int32_t count, int16_t player);

// The same flying faster outward from the sprite itself.
void spawn_guts_down(int16_t sprite, int16_t picture, int32_t count, int16_t player);

// Count scrap pieces (pictures 2390..2405) flying from the sprite.
void spawn_scrap(int16_t sprite, int32_t count);

// Count pieces of mail, money or paper at the sprite.
void spawn_pieces_4410(int16_t sprite, int32_t count);
void spawn_pieces_1233(int16_t sprite, int32_t count);
void spawn_pieces_4460(int16_t sprite, int32_t count);

// Enters a new decal into the ring (hiding the decal whose slot it takes).
void limit_decal(int16_t sprite);

// One step of every shade cycler (every second tic).
void cycle_shades();

// One tic of status list 13.
void update_followers();

// Ring empty (start-up state, level entry, tests).
void debris_reset();
