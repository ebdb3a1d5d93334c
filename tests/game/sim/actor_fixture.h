// The status-list update tests: a clean game with the updates installed in the tic, their
// seams writing what they are asked into a log (take_hit applies a queued hit as the damage
// helpers will), the status-list test map of the data kit loaded as level entry leaves it,
// and a player standing in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/loop/input.h"
#include "tools/datakit/kit_actor_map.h"

// What the seams were asked, in order: "blast 1024 1 2 3 4 @7", "scrap 8 @7", "shoot 1625
// @7", "weapon 5 p0", "kill p0", "palette p0", "decal @7", "bounce @7".
extern std::vector<std::string> actor_events;

// Clean world, tables, records, seams and log; the status-list updates in the tic's seams.
void actor_fixture_reset();

// Loads ACTORS.MAP and runs the pre-level scan on it as level entry does.
void load_actor_map();

// Player 0 alone in the chain, standing at (x, y) on the sector's floor; the body.
int16_t put_actor_player(int16_t sector, int32_t x, int32_t y, int16_t angle = 0);

// A sprite of the picture at (x, y, z) as a map places it, set up by its picture.
int16_t place_sprite(int16_t picture, int16_t sector, int32_t x, int32_t y, int32_t z,
                     int16_t lotag = 0, int16_t hitag = 0);

// A hit for take_hit to apply: the hitting picture and the damage.
void queue_hit(int16_t sprite, int16_t picture, int16_t damage);

// The tests' take_hit: a queued hit lowers the strength by its damage; the hitting picture,
// or -1 when none was queued.
int32_t apply_queued_hit(int16_t sprite);

// Runs n tics of the simulation with the input record for player 0.
void run_tics(int32_t n, const input_rec& in = input_rec{});

// Sprites on the list, and live sprites of the picture.
int32_t count_list(int16_t list);
int32_t count_picture(int16_t picture);
// The first live sprite of the picture, or -1.
int16_t find_picture(int16_t picture);

// The events of the log that start with the prefix.
std::vector<std::string> actor_events_starting(const std::string& prefix);

// A test of the updates: a clean game before, the setup's sound settings back after.
class ActorTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
