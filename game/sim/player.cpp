// Storage of the player records.
#include "game/sim/player.h"

#include <cstring>

player_rec players[MAX_PLAYERS];

void players_reset()
{
    std::memset(players, 0, sizeof(players));
    // No sprite is linked before a level is entered (the title's Escape needs no view sprite).
    for (player_rec& p : players)
    {
        unlink_player_sprites(p);
        p.holo_sprite = -1;
    }
}

void unlink_player_sprites(player_rec& p)
{
    p.body_sprite = -1;
    p.view_sprite = -1;
    p.holder_sprite = -1;
    p.access_sprite = -1;
    p.surface_sprite = -1;
    p.stomp_target = -1;
    p.tracked_sprite = -1;
}
