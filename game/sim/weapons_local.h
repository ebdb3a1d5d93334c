// What the weapon, damage, debris, inventory and health files share: checks of the numbers
// that maps, scripts and saves may put anywhere, the sine lookups, the script strength of a
// picture and the null-safe sound calls. Internal to game/sim/ weapons*, shoot*, aim,
// weapon_tic, player_timers, damage, debris, inventory and health.
#pragma once

#include <cstdint>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"

inline bool sprite_in_use(int32_t i)
{
    return i >= 0 && i < SPRITE_LIMIT && sprites[i].status != FREE_LIST;
}

inline bool player_number_ok(int32_t p)
{
    return p >= 0 && p < MAX_PLAYERS;
}

inline bool weapon_number_ok(int32_t w)
{
    return w >= 0 && w < MAX_WEAPONS;
}

inline bool sector_number_ok(int32_t s)
{
    return s >= 0 && s < sector_count;
}

inline int32_t sin_of(int32_t a)
{
    return sine_table[a & 2047];
}

inline int32_t cos_of(int32_t a)
{
    return sine_table[(a + 512) & 2047];
}

// A byte of the game's random sequence.
inline int32_t random_byte()
{
    return engine_random() & 255;
}

// The player whose body the sprite is (picture 1405 with its player number in vel_y, and
// that player's body), else -1.
int16_t player_whose_body(int16_t sprite);

// The player number a player-picture sprite carries in vel_y (a body or a decoy), else -1.
int16_t player_number_of(int16_t sprite);

// While a demo of the old versions (27, 28, 116, 117) plays back: weapons picked up are
// always taken and shots always aim.
bool old_demo_playing();

// The strength word of the picture's script actor (a projectile's damage), 0 without one.
int32_t picture_strength(int16_t picture);

// The sound calls through weapon_seams; a missing seam plays nothing.
int32_t weapon_sound(int16_t sound, int16_t sprite);
int32_t weapon_sound_at(int16_t sound, int16_t sprite, int32_t x, int32_t y, int32_t z);
void weapon_sound_plain(int16_t sound);
void weapon_sound_stop(int16_t sound, int16_t sprite);
bool weapon_sound_playing(int16_t sound);

// A sound choice that is not part of the simulation (the idle quips): its own sequence, so
// that the game's random numbers are drawn alike on every machine.
int32_t sound_only_random();

// The view flash of a shot: the player's visibility 0 and the view brightened a while.
void muzzle_flash(player_rec& p);

// The screen tint of colour (r, g, b) with the strength.
void tint_player(player_rec& p, int32_t r, int32_t g, int32_t b, int32_t strength);
