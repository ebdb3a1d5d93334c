// The game clock. The service itself is in game/loop/input_fifo.cpp.
#include "game/timer_service.h"

int32_t game_clock = 0;

void timer_service_reset()
{
    game_clock = 0;
}
