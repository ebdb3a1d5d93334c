// Storage of the player records.
#include "game/sim/player.h"

#include <cstring>

player_rec players[MAX_PLAYERS];

void players_reset()
{
    std::memset(players, 0, sizeof(players));
}
