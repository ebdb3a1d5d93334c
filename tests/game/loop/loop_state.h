// Shared start for the tests of the main loop, the game tic and the timer service.
#pragma once

#include <cstdint>
#include <initializer_list>

// Every module the loop touches at its start-up state; the hook off, the clock at 0.
void reset_loop_state();

// The chain of connected players in this order; player_count and net_player_count follow.
void set_chain(std::initializer_list<int16_t> order, int16_t net_players);
