// The tick clock on SDL's millisecond clock: advances game_clock at the started rate.
// Owns the timer's rate, divisor and the count of ticks already handed out.
#pragma once

#include <cstdint>

// Starts counting ticks from now at rate a second; does nothing while running.
void timer_start(int32_t rate);

// Adds the ticks elapsed since the last poll to game_clock; nothing while stopped.
void timer_poll();

void timer_stop();

// SDL's milliseconds through the timer's divisor (the plain count while stopped).
uint32_t timer_milliseconds();

// Start-up state of this module (tests).
void timer_reset();
