// Everything that fires: shots from players and actors alike (projectile sprites and hit
// scans), the auto-aim, the weapon half of a player's tic (raising and lowering, the choice on
// the fire bit and every weapon's firing sequence), the per-tic item and gesture timers, and
// the weapon a dead player leaves behind. Owns the seams of the services of other modules that
// the weapons, damage, debris and health code call, and the random source of the sounds that
// do not belong to the simulation.
#pragma once

#include <cstdint>

#include "game/sim/player_tic.h"

// Pictures of what is fired.
constexpr int16_t PICTURE_KICK = 2521;
constexpr int16_t PICTURE_PISTOL_SHOT = 2595;   // also the spark a bullet leaves
constexpr int16_t PICTURE_PELLET = 2613;
constexpr int16_t PICTURE_CHAINGUN_SHOT = 2536;
constexpr int16_t PICTURE_ROCKET = 2605;
constexpr int16_t PICTURE_PIPE_BOMB_THROWN = 26;
constexpr int16_t PICTURE_SHRINKER = 2556;
constexpr int16_t PICTURE_SHRINK_SPARK = 1646;  // what the shrinker's shot flies as
constexpr int16_t PICTURE_FREEZER = 1641;
constexpr int16_t PICTURE_TRIP_BOMB_MOUNT = 2563;
constexpr int16_t PICTURE_TRIP_BOMB_MOUNTED = 2566;
constexpr int16_t PICTURE_EXPANDER = 2448;
constexpr int16_t PICTURE_SHELL = 2533;
constexpr int16_t PICTURE_SHOTGUN_SHELL = 2535;
constexpr int16_t PICTURE_SMOKE_PUFF = 2329;
constexpr int16_t PICTURE_BLOOD = 2286;
constexpr int16_t PICTURE_BULLET_HOLE = 952;
constexpr int16_t PICTURE_WATER_BUBBLE = 661;
constexpr int16_t PICTURE_KICK_SPLASH = 1380;
constexpr int16_t PICTURE_EXPLOSION_DROP = 1890;  // left by a dropped rocket or pipe bomb

// Weapons 0..11 (the trip bomb and the remote are numbered in player_tic.h).
constexpr int16_t WEAPON_KICK = 0;
constexpr int16_t WEAPON_PISTOL = 1;
constexpr int16_t WEAPON_SHOTGUN = 2;
constexpr int16_t WEAPON_CHAINGUN = 3;
constexpr int16_t WEAPON_ROCKETS = 4;
constexpr int16_t WEAPON_PIPE_BOMB = 5;
constexpr int16_t WEAPON_SHRINKER = 6;
constexpr int16_t WEAPON_DEVASTATOR = 7;
constexpr int16_t WEAPON_FREEZER = 9;
constexpr int16_t WEAPON_EXPANDER = 11;

constexpr int32_t AIM_HALF_ANGLE = 48;
constexpr int32_t TRIP_BOMB_REACH = 290;
constexpr int32_t KICK_REACH = 1024;
constexpr int32_t RELIEF_SOUND_TIME = 5694;    // the relief timer's flush
constexpr int32_t RELIEF_DONE_TIME = 5668;     // the weapon comes back out
constexpr int32_t FLASH_CLOCK_TICKS = 32;      // the view stays brightened after a shot

// Sounds and quotes of the weapons.
constexpr int16_t SOUND_KICK_HIT = 0;
constexpr int16_t SOUND_RICOCHET = 1;
constexpr int16_t SOUND_PISTOL_FIRE = 3;
constexpr int16_t SOUND_EJECT_CLIP = 4;
constexpr int16_t SOUND_INSERT_CLIP = 5;
constexpr int16_t SOUND_CHAINGUN_FIRE = 6;
constexpr int16_t SOUND_ROCKET_FIRE = 7;
constexpr int16_t SOUND_FREEZER_FIRE = 10;
constexpr int16_t SOUND_SHRINKER_FIRE = 11;
constexpr int16_t SOUND_TRIP_BOMB_MOUNT = 15;
constexpr int16_t SOUND_QUIP_1 = 33;
constexpr int16_t SOUND_STEROIDS_BEAT = 39;
constexpr int16_t SOUND_JETPACK_ON = 49;
constexpr int16_t SOUND_JETPACK_IDLE_LOOP = 50;
constexpr int16_t SOUND_JETPACK_OFF = 51;
constexpr int16_t SOUND_DECOY_GONE = 70;
constexpr int16_t SOUND_FLUSH = 79;
constexpr int16_t SOUND_SHOTGUN_FIRE = 109;
constexpr int16_t SOUND_SHOTGUN_COCK = 169;
constexpr int16_t SOUND_QUIP_2 = 208;
constexpr int16_t SOUND_DROWNING = 211;
constexpr int16_t SOUND_NIGHT_VISION = 213;
constexpr int16_t SOUND_KNUCKLES = 215;
constexpr int16_t SOUND_RELIEF = 218;
constexpr int16_t SOUND_EXPANDER_FIRE = 388;
constexpr int16_t QUOTE_WEAPON_OUT = 74;
constexpr int16_t QUOTE_MASK_ON = 76;

// Services of other modules that the weapons, damage, debris and health code call; a null
// entry is left out (queries answer "no").
struct weapon_seams_t
{
    // The game sound layer: a voice handle above 0, else 0 or -1.
    int32_t (*sound_play_sprite)(int16_t sound, int16_t sprite);
    int32_t (*sound_play_at)(int16_t sound, int16_t sprite, int32_t x, int32_t y, int32_t z);
    void (*sound_play)(int16_t sound);  // not positioned
    void (*sound_stop_sprite)(int16_t sound, int16_t sprite);
    bool (*sound_is_playing)(int16_t sound);
    void (*sound_release)(int16_t sound);
    void (*stop_voice)(int32_t handle);
    void (*stop_all_sounds)();
    void (*reset_sound_locks)();
    // Demos: a demo being recorded is closed (its record count is final).
    void (*close_demo_recording)();
    // Local keys: a text line sent to every player of the game.
    void (*send_message_to_all)(const char* text);
};

extern weapon_seams_t weapon_seams;

// Fires the projectile picture once from the sprite (a player's body fires from the eye).
// Pictures without a shot, and sprites outside the map, do nothing.
void shoot(int16_t sprite, int16_t picture);

// The sprite the shooter aims at within the half-angle either side of its angle, or -1; full
// is the shot's permission to aim (the players' auto-aim setting).
int16_t find_aim_target(int16_t shooter, int32_t half_angle, bool full);

// The end of a player's tic: the weapon raise, the choice on the fire bit and the firing
// sequence of the current weapon, with the tic's input record.
void weapon_tic(int16_t player);

// The per-tic item, gesture and timer counters; non-zero while the idle gesture runs (the
// tic then ends without weapon handling).
int32_t update_player_timers(int16_t player);

// The player's current weapon is left behind as its pick-up (or an explosion) at the body.
void drop_weapon(int16_t player);

// Seams null, the sound randomness back at its seed (start-up state, tests).
void weapons_reset();
