// The game's timer service: called back from the engine's long loops (drawing, loading, the
// page flip) so that input sampling and network traffic go on during long frames and loads.
// The clock it reads is the engine's game_clock (Engine/src/display/timer.h); the game
// installs the service as the engine's hook at start-up.
#pragma once

#include "Engine/src/display/timer.h"

// Produces the input records of the game tics that are due; returns at once when none is
// due or tics are not enabled. Never called from another thread.
void timer_service();

// Service idle, game_clock at 0 (tests).
void timer_service_reset();
