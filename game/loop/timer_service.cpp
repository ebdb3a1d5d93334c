// The service itself is in game/loop/input_fifo.cpp.
#include "game/loop/timer_service.h"

void timer_service_reset()
{
    game_clock = 0;
}
