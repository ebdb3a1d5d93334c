// Timer service. The per-tic input sampling joins here with the game loop.
#include "game/loop/timer_service.h"

#include "game/loop/startup.h"

void timer_service_reset()
{
    game_clock = 0;
}

void timer_service()
{
    if (!tics_enabled)
    {
        return;
    }
}
