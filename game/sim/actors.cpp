// Storage of the per-sprite game records.
#include "game/sim/actors.h"

#include <cstring>

actor_rec actors[SPRITE_LIMIT];

void actors_reset()
{
    std::memset(actors, 0, sizeof(actors));
}
