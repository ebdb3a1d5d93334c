// Seams of the local keys, cheats, console and chat.
#include "game/loop/local_seams.h"

local_seams_t local_seams;

void send_to_other_players(const uint8_t* bytes, int32_t length)
{
    if (local_seams.send_to_others != nullptr)
    {
        local_seams.send_to_others(bytes, length);
    }
}

void local_seams_reset()
{
    local_seams = local_seams_t{};
}
