// Computer players: each fills its own input record from the world as the last tic left it,
// choosing a target, fighting it at a distance that depends on both weapons, dodging shots,
// routing through sectors towards a target it cannot see and otherwise running for the
// pick-ups it wants. The timer service only marks the record as the computer player's; the
// record itself is made inside the tic, so every run of the same game makes the same records.
// Owns the computer players' state, their random sequence and the marks of the records they
// still have to fill.
#pragma once

#include <cstdint>

#include "game/loop/input.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"

constexpr int32_t BOT_NO_PREFERENCE = -1;         // in the distance table: treated as 128
constexpr int32_t BOT_CLOSE_RANGE = 128;
constexpr int32_t BOT_KICK_RANGE = 256;
constexpr int32_t BOT_ROCKET_ROOM = 2560;         // no rocket when a wall is nearer ahead
constexpr int32_t BOT_SIGHT_LIFT = 12288;         // eyes and targets, above the body
constexpr int32_t BOT_DODGE_REACH = 3072;         // squared distance >> 11
constexpr int32_t BOT_MIN_HEADROOM = 7168;        // a passage lower than this is refused...
constexpr int32_t BOT_LIFT_TAG_FIRST = 15;        // ...unless the sector is a lift or door
constexpr int32_t BOT_LIFT_TAG_LAST = 22;
constexpr int32_t BOT_MAX_CLIMB = 18432;          // a floor higher than this above is refused
constexpr int32_t BOT_NEAR_GOAL = 4096;           // from here on face through the route wall
constexpr int32_t BOT_BUMPS_BEFORE_GIVING_UP = 32;
constexpr int32_t BOT_ITEM_TRIES = 4;
constexpr int32_t BOT_TARGET_RECHECK = 8;         // tics between checks of an unseen target
constexpr int16_t BOT_TRANSPORTER_TAG = 7;

// An enemy's freezing shot: dodged as the freezer's (the weapons name the players' shots).
constexpr int16_t PICTURE_ENEMY_FREEZE_SHOT = 1647;

// Preferred distance to the target, by the bot's weapon (row) and the target's (column).
extern const int32_t bot_preferred_distance[MAX_WEAPONS][MAX_WEAPONS];

// Per player.
extern int32_t bot_target[MAX_PLAYERS];        // the player the bot is after
extern int32_t bot_goal_x[MAX_PLAYERS];        // the point it is heading for
extern int32_t bot_goal_y[MAX_PLAYERS];
extern int32_t bot_goal_z[MAX_PLAYERS];
extern int32_t bot_route_sector[MAX_PLAYERS];  // next sector on the route, -1 none
extern int32_t bot_route_wall[MAX_PLAYERS];    // wall of its sector it goes through, -1 none
extern int32_t bot_item[MAX_PLAYERS];          // pick-up sprite it runs for, -1 none
extern int32_t bot_bumps[MAX_PLAYERS];         // tics in a row its move was blocked
// The computer players' own random sequence: game state, started alike at every level, never
// the engine's (a demo played back does not run the computer players' choices).
extern uint32_t bot_random_seed;

// Clears the record and fills it with what computer player p wants this tic.
void compute_bot_input(int16_t player, input_rec* out);

// How much player p wants a pick-up of the picture; 0 not at all.
int32_t bot_item_value(int16_t player, int16_t picture);

// The timer service's filler: marks player p's next fifo record as one the computer player
// makes when its tic runs (the record is cleared until then).
void request_bot_input(int32_t player);

// Step 6 of the tic, after its records were taken from the fifo and before executed_tics
// counts it: every marked record of the chain is made now, into tic_input and the fifo alike.
// While a demo plays back the computer players still think, so that their state stays the
// recording's, but the recorded records are kept.
void fill_bot_records();

// At level entry, once the players stand on their starts: every computer player without a
// target, route or item, heading for where it stands; the sequence restarted; no marks.
void bots_level_start();

// Start-up state.
void bots_reset();
