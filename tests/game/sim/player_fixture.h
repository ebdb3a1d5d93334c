// A player standing in a hand-made world, as level entry leaves one: the body sprite of
// picture 1405 in status list 10 and a player record pointing at it; and running tics from
// scripted input records.
#pragma once

#include <cstdint>

#include "game/loop/input.h"

// Clean world, tables, records and seams.
void player_fixture_reset();

// Player p's body at (x, y) on the floor of the sector, facing angle, with health 100 and
// the eye 10240 above the floor; the body sprite's number.
int16_t place_test_player(int16_t p, int16_t sector, int32_t x, int32_t y, int16_t angle);

// Runs n tics of player p with the same input record each tic.
void run_player_tics(int16_t p, const input_rec& in, int32_t n);

// An input record that wants to move at (vel_x, vel_y) with the action bits.
input_rec test_input(int16_t vel_x, int16_t vel_y, uint32_t bits = 0, int8_t turn = 0,
                     int8_t look = 0);

// The worlds of the movement tests. All rooms are 4096 deep in y; x runs east.
enum class world_t
{
    flat,    // one long room, floor 0, ceiling -32768, wall at x 16384
    steps,   // floors 0, -4096 (a step the player climbs), -10240 (one too high)
    duct,    // a passage of 7168 between two rooms
    pool,    // under water (low tag 2)
    wading,  // a water surface (low tag 1)
    drop,    // a floor 16384 lower past x 2048
    slope,   // a floor that rises east
};

// Adds the world's rooms and links their portals.
void build(world_t w);
