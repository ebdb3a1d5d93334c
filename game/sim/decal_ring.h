// The ring that limits how many decals stay in the world (bullet holes, footprints, pools):
// the sprite in each slot, -1 for none, and the next slot to fill. The limit is the script's
// decal_limit. Saved games and the trace carry it; the damage helpers that enter decals into
// it take this storage over when they are built. Owns the ring.
#pragma once

#include <cstdint>

constexpr int32_t DECAL_RING_SLOTS = 1024;

extern int16_t decal_ring[DECAL_RING_SLOTS];
extern int16_t decal_ring_next;

// Every slot empty, the next slot 0 (start-up state, tests).
void decal_ring_reset();
