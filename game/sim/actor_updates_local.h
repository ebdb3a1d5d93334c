// What the status-list updates share: checks of the numbers a map or a save may put in a
// sprite's fields, the trigonometry of headings, the player a sprite belongs to, sounds,
// the calls through the seams and the script hand-over. Internal to actor_updates.cpp,
// active_actors.cpp, active_creatures.cpp, projectiles.cpp, effects_debris.cpp, standables.cpp,
// transporters.cpp and sleepers.cpp.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"

// Pictures and sounds several updates use.
constexpr int16_t PIC_PLAYER = 1405;
constexpr int16_t PIC_RESPAWN_FLASH = 1630;   // also the puff of a spent freeze ball
constexpr int16_t PIC_TELEPORT_FLASH = 1261;
constexpr int16_t PIC_EXPLOSION = 1890;
constexpr int16_t PIC_SCORCH = 2219;
constexpr int16_t PIC_SPLASH = 1380;
constexpr int16_t PIC_BUBBLE = 661;
constexpr int16_t PIC_BLOOD_POOL = 1226;
constexpr int16_t PIC_SMOKE = 2329;
constexpr int16_t PIC_RESPAWN_WAIT = 3190;
constexpr int16_t PIC_GIB = 2408;              // 2408..2411
constexpr int16_t PIC_FREEZE_BALL = 1641;
constexpr int16_t PIC_ROCKET = 2605;
constexpr int16_t PIC_SHRINK_BALL = 1646;
constexpr int16_t PIC_MORTAR = 1650;
constexpr int16_t PIC_BOUNCE_MINE = 940;
constexpr int16_t PIC_PIPE_BOMB = 26;
constexpr int16_t PIC_BLAST = 1670;            // the picture a radius blast hits with
constexpr int16_t PIC_BARREL = 916;
constexpr int16_t PIC_CRATE = 1079;
constexpr int16_t PIC_CHAIN_CRATE = 1247;      // 1247..1249
constexpr int16_t PIC_TRIP_MINE = 2566;
constexpr int16_t PIC_TRIP_BEAM = 2567;
constexpr int16_t PIC_MIRROR = 560;

constexpr int16_t SND_TELEPORT = 70;
constexpr int16_t SND_EXPLODE = 14;
constexpr int16_t SND_ROCKET_BLAST = 9;
constexpr int16_t SND_LONG_PAIN = 211;

constexpr int16_t SECTOR_SURFACE = 1;     // a water surface
constexpr int16_t SECTOR_UNDERWATER = 2;

constexpr int32_t EYE_HEIGHT = 9728;      // the body stands this far below the eye
constexpr int16_t ACTION_USE_BIT = 29;

inline int32_t cos_of(int32_t a)
{
    return sine_table[(a + 512) & 2047];
}

inline int32_t sin_of(int32_t a)
{
    return sine_table[a & 2047];
}

inline bool in_list(int16_t p, std::initializer_list<int16_t> list)
{
    for (int16_t q : list)
    {
        if (p == q)
        {
            return true;
        }
    }
    return false;
}

// A sprite number in range whose sprite is not free.
inline bool is_live_sprite(int32_t i)
{
    return i >= 0 && i < SPRITE_LIMIT && sprites[i].status != FREE_LIST;
}

inline bool is_map_sector(int32_t s)
{
    return s >= 0 && s < sector_count;
}

inline bool is_picture(int32_t p)
{
    return p >= 0 && p < 9216;
}

// The player whose body the sprite is (picture 1405, its y velocity names him), or -1.
int16_t player_of_sprite(int16_t i);
// The player's body sprite when it is a live sprite, else -1.
int16_t body_of(int16_t player);
bool player_alive(int16_t player);
// The player standing in the sector (player_in_sector), or -1.
int16_t player_standing_in(int16_t sector);

// The nearest player to the sprite and the measure to him (nearest_player).
int16_t nearest_to(int16_t sprite, int32_t* distance);

// A sector's light: the ceiling shade under a sky ceiling, else the floor shade.
int8_t sector_light(int16_t sector);
// The sprite's shade half-way toward its sector's light.
void shade_toward_light(int16_t sprite);

// A red flash of the strength and the damage from the player's health; the long pain sound
// first when it is not playing.
void hurt_player(int16_t player, int32_t strength, int32_t damage);

// A sprite of the picture at the spawner; -1 for a bad spawner or picture.
int16_t spawn_at(int16_t spawner, int16_t picture);
void play_at(int16_t sound, int16_t sprite);
bool sound_playing(int16_t sound);

// The seams, with their null answers.
int32_t take_hit_of(int16_t sprite);
void blast_at(int16_t sprite, int32_t radius, int32_t d1, int32_t d2, int32_t d3, int32_t d4);
void scrap_burst(int16_t sprite, int32_t count);
void limit_decal_of(int16_t sprite);
void bounce_off_slope_of(int16_t sprite);
void give_weapon_to(int16_t player, int16_t weapon);
void shoot_from(int16_t sprite, int16_t picture);
void quick_kill(int16_t player);
void set_palette_of(int16_t player);
int32_t beam_length(int16_t sprite, int16_t* hit_sprite);

// The script's blast radius of the kind.
int32_t blast_radius_of(int32_t kind);

// The angle of the wall from its point to its next point.
int32_t wall_angle(int16_t wall);

// engine_random's low byte, and its bits 8..15.
int32_t random_byte();
int32_t random_high_byte();

// The monster switch for an enemy in a game of fewer than 2 players: true when it hides the
// sprite and its update stops here.
bool monster_switch_hides(int16_t sprite);

// The default: the monster switch, then the sprite's script with the nearest player.
void hand_over_to_script(int16_t sprite);

// Count gibs (pictures 2408..2411, shade -8, 48 by 48) flying from the sprite.
void throw_gibs(int16_t sprite, int32_t count, uint8_t palette);

// Walks the status list newest first: a sprite outside the map's sectors (or, with drop_thin,
// one without width) is deleted; every other one keeps its start-of-tic position and goes to
// update.
void walk_status_list(int16_t list, bool drop_thin, void (*update)(int16_t sprite));

// The built-in actors of list 1 that have state machines of their own (active_creatures.cpp).
void update_drone(int16_t sprite);
void update_slime(int16_t sprite);
