/*
 * Holds the decal ring's storage and resets it to empty.
 */
#include "game/sim/decal_ring.h"

int16_t decal_ring[DECAL_RING_SLOTS];
int16_t decal_ring_next = 0;

void decal_ring_reset()
{
    for (int16_t& slot : decal_ring)
    {
        slot = -1;
    }
    decal_ring_next = 0;
}
