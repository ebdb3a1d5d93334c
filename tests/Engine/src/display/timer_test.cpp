// The tick clock against SDL's real millisecond clock.
#include "Engine/src/display/timer.h"

#include <SDL.h>
#include <gtest/gtest.h>

// Ticks at 120 a second over a span measured from outside: the clock's count must lie
// within one tick of what the span's shortest and longest readings allow.
static void expect_ticks(int32_t got, Uint64 shortest_ms, Uint64 longest_ms)
{
    EXPECT_GE(got, static_cast<int32_t>(shortest_ms * 120 / 1000) - 1);
    EXPECT_LE(got, static_cast<int32_t>(longest_ms * 120 / 1000) + 1);
}

TEST(Timer, ClockAdvancesAtTheRateWhateverThePolling)
{
    SDL_Init(SDL_INIT_TIMER);
    timer_reset();
    timer_poll();  // not started: nothing
    EXPECT_EQ(game_clock, 0);

    Uint64 s0 = SDL_GetTicks64();
    timer_start(120);
    Uint64 s1 = SDL_GetTicks64();
    timer_start(1000);  // already running: ignored
    // Polls every millisecond: each poll alone is worth less than one tick, so counting
    // per-poll fractions would give nothing.
    while (SDL_GetTicks64() - s1 < 1000)
    {
        timer_poll();
        SDL_Delay(1);
    }
    Uint64 e0 = SDL_GetTicks64();
    timer_poll();
    Uint64 e1 = SDL_GetTicks64();
    expect_ticks(game_clock, e0 - s1, e1 - s0);

    // One late poll hands out the whole quarter second at once.
    int32_t before = game_clock;
    SDL_Delay(250);
    Uint64 p0 = SDL_GetTicks64();
    timer_poll();
    Uint64 p1 = SDL_GetTicks64();
    expect_ticks(game_clock - before, p0 - e1, p1 - e0);
    EXPECT_GE(game_clock - before, 29);

    timer_stop();
    before = game_clock;
    SDL_Delay(50);
    timer_poll();
    EXPECT_EQ(game_clock, before);
    // A stopped timer still answers milliseconds (no division by its zero divisor).
    EXPECT_GE(timer_milliseconds(), static_cast<uint32_t>(SDL_GetTicks64() - 1));
    timer_reset();
}
