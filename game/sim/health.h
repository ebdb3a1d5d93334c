// A player's health and armour each tic, a death played out with its frag credit, the two
// end-of-level countdowns, the stomp, the freeze timer and the screen tint; and the small
// player services other modules use: the quick kill, the view palette, the knock on the view
// and the three hit-scan distance probes. Owns the frag table.
#pragma once

#include <cstdint>

#include "game/loop/settings.h"

constexpr int16_t PICTURE_STOMP_SPLAT = 1226;
constexpr int16_t SOUND_LEVEL_END = 14;
constexpr int16_t SOUND_SQUISH = 69;
constexpr int16_t QUOTE_ENDING = 102;
constexpr int16_t QUOTE_KILLED_BY = 115;
constexpr int16_t QUOTE_KILLED = 116;
constexpr int32_t STOMP_REACH = 1400;
constexpr int32_t HIT_SCAN_FAR_WALL = 0x40000000;  // an enemy's probe ended on a masked wall

// Kills per killer and victim: frag_table[killer][victim].
extern int16_t frag_table[MAX_PLAYERS][MAX_PLAYERS];

// The health bookkeeping of step 8 of the player's tic: drowning, the armour's share of a
// hurt, the level-end and ending countdowns, the tint and the quote timer, then the dead
// player's tic or the freeze timer. Non-zero when the player's tic must end here.
int32_t player_health_tic(int16_t player);

// One tic of the stomp started by the script (its end hits the target).
void stomp_tic(int16_t player);

// Kills the player at once: a grey tint, no health, the body hidden and, without god mode,
// thrown apart.
void quick_kill_player(int16_t player);

// The view palette from the player's surroundings (slime, water or the base palette).
void set_player_palette(int16_t player);

// A blow that knocks the player's view up and aside.
void knock_player_view(int16_t player);

// The tint of a hurt: strength and a red colour.
void flash_player_view(int16_t player, int32_t strength);

// Distance along the sprite's angle (from its eyes for an enemy or player) to what a level
// hit scan meets, and the sprite met (-1 none); HIT_SCAN_FAR_WALL for an enemy that meets a
// masked wall.
int32_t hitscan_distance_from_sprite(int16_t sprite, int16_t* hit_sprite);

// The same from the player's eye along his angle.
int32_t hitscan_distance_from_player(int16_t player, int16_t* hit_sprite);

// The same as from_sprite with the player's eye 10240 up and no special value.
int32_t hitscan_distance_plain(int16_t sprite);

// Every count of the frag table 0 (level entry).
void clear_frag_table();

// Frag table clear (start-up state, tests).
void health_reset();
