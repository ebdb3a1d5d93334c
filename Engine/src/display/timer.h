// The tick clock on SDL's millisecond clock: advances game_clock at the started rate.
// Owns game_clock, the timer's rate, divisor and the count of ticks already handed out.
#pragma once

#include <cstdint>

// Ticks since the engine started, advanced by timer_poll at the started rate; the game's
// tics and the renderer's animations run on it.
extern int32_t game_clock;

// Starts counting ticks from now at rate a second; does nothing while running.
void timer_start(int32_t rate);

// Adds the ticks elapsed since the last poll to game_clock; nothing while stopped.
void timer_poll();

void timer_stop();

// SDL's milliseconds through the timer's divisor (the plain count while stopped).
uint32_t timer_milliseconds();

// Start-up state of this module, game_clock at 0 (tests).
void timer_reset();
