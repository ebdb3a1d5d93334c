// The sector logic's tests: a clean game with the sector logic installed in the tic, its
// seams writing what they are asked into a log, the sector-tag test map of the data kit
// loaded as level entry leaves it, and a player standing in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/loop/input.h"
#include "tools/datakit/kit_sector_map.h"

// What the seams were asked, in order: "sound 30 @5", "stop 30", "quote 9 p0", "quote 2 p0
// forced", "spawn 1630 @12", "play 69" (not positioned), "shoot 2296 @3".
extern std::vector<std::string> sector_events;

// Clean world, tables, records, seams and log; the sector logic in the tic's seams.
void sector_fixture_reset();

// Loads the test map and runs the pre-level scan on it as level entry does (speeds, the
// doors' open bits, the markers spawned, the switch tags and animated walls); the layout.
const kit_sector_map_t& load_sector_map();

// Player 0 alone in the chain, standing at (x, y) in the sector facing the angle; the body.
int16_t put_player(int16_t sector, int32_t x, int32_t y, int16_t angle);

// Runs n tics of the simulation (players and height animations) with the input record for
// player 0.
void run_sector_tics(const input_rec& in, int32_t n);

// The events of the log that start with the prefix.
std::vector<std::string> events_starting(const std::string& prefix);
