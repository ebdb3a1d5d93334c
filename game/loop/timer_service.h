// The game's timer service: called back from the engine's long loops (drawing, loading, the
// page flip) so that input sampling and network traffic go on during long frames and loads.
// Owns game_clock, which the platform timer advances at TickRate ticks a second.
#pragma once

#include <cstdint>

extern int32_t game_clock;

// Produces the input records of the game tics that are due; returns at once when none is
// due or tics are not enabled. Never called from another thread.
void timer_service();

void timer_service_reset();
