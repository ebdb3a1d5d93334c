// Tick timer: ticks come from the absolute millisecond count, so polling often or rarely
// gives the same total and nothing drifts.
#include "Engine/src/display/timer.h"

#include <SDL.h>

#include "Engine/src/fixed.h"

int32_t game_clock = 0;

static int64_t divisor = 0;
static int32_t tick_rate = 0;
static int64_t ticks_counted = 0;

static int64_t ticks_now()
{
    return static_cast<int64_t>(SDL_GetTicks64()) * tick_rate / 1000;
}

void timer_start(int32_t rate)
{
    if (divisor != 0)
    {
        return;
    }
    divisor = 1000;
    tick_rate = rate;
    ticks_counted = ticks_now();
}

void timer_poll()
{
    if (divisor == 0)
    {
        return;
    }
    int64_t n = ticks_now() - ticks_counted;
    if (n > 0)
    {
        ticks_counted += n;
        game_clock = wrap_add(game_clock, static_cast<int32_t>(n));
    }
}

void timer_stop()
{
    if (divisor != 0)
    {
        divisor = 0;
        tick_rate = 0;
    }
}

uint32_t timer_milliseconds()
{
    // After the stop the divisor is 0: answer the plain count instead of dividing by it.
    uint64_t ms = SDL_GetTicks64();
    if (divisor == 0)
    {
        return static_cast<uint32_t>(ms);
    }
    return static_cast<uint32_t>(ms * 1000 / static_cast<uint64_t>(divisor));
}

void timer_reset()
{
    game_clock = 0;
    divisor = 0;
    tick_rate = 0;
    ticks_counted = 0;
}
