// The kit's sample data opened as the program opens it (the archive, the script, the art
// headers, the modules' services installed) with a level entered and tics run from scripted
// input records: the ground for the tests of demos and saved games.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/loop/input.h"

// Every game module at its start-up state, alone in a single-player chain (the archive,
// script and art left as they are).
void reset_game_modules();

// Writes the sample archive into folder (the game folder from then on), opens it, compiles
// the script, reads the art headers and installs the services as start-up does (the view
// drawing left out: the tests draw no frames).
void sample_game_open(const std::string& folder);

// Every module back at its start-up state; the archive closed.
void sample_game_close();

// A new game on the sample level with players players: beside the own, computer players
// thinking for themselves, or (without) players following sample_input too.
void sample_game_enter(int32_t players, bool computer_players = false);

// A varied, repeatable record for player p in tic t: walking, turning, looking, firing and
// opening now and then.
input_rec sample_input(int32_t tic, int32_t player);

// Gives every player of the chain its record of the tic through the fifo and runs the tic.
void run_sample_tic(int32_t tic);

// Runs tics first .. first + count - 1; the trace after each.
std::vector<uint32_t> run_sample_tics(int32_t first, int32_t count);
