// The per-tic updates of the status lists that hold actors and objects: the active actors
// (list 1, their scripts and the built-in pictures), the sleepers (2), projectiles (4),
// effects and debris (5), standables and breakables (6), transporters (9), player sprites
// (10), sound spots and respawn markers (11) and the objects that fall when shot (12).
// Each walks its list newest first with the list walk of world.h, so that handling one
// sprite may delete or move any other. Owns the monster switch and the seams of the services
// of modules not built yet.
#pragma once

#include <cstdint>

// Which of the script's seven blast radii (blast_radius, script_tables.h) each explosion uses.
constexpr int32_t BLAST_ROCKET = 0;      // picture 2605
constexpr int32_t BLAST_PIPE_BOMB = 1;   // picture 26, and the exploding barrel 916
constexpr int32_t BLAST_SHRINKER = 2;    // picture 1646
constexpr int32_t BLAST_TRIP_MINE = 3;   // picture 2566
constexpr int32_t BLAST_MORTAR = 4;      // picture 1650
constexpr int32_t BLAST_BOUNCE_MINE = 5; // picture 940
constexpr int32_t BLAST_CRATE = 6;       // the crate chains 1079 and 1247

// The monster switch of the cheats: 0 normal, 1 enemies hidden and frozen, 2 shown again.
constexpr uint8_t MONSTERS_HIDDEN = 1;
constexpr uint8_t MONSTERS_SHOWN = 2;
extern uint8_t monster_mode;

// Services of other modules (damage, debris, inventory, weapons and health), installed with
// the updates; while one is null its part of an update is left out (take_hit answers -1,
// nothing is hit; the beam length is 0 with no sprite hit). Tests put their own in.
struct actor_update_seams_t
{
    // Applies the sprite's pending hit: the hitting picture, or -1.
    int32_t (*take_hit)(int16_t sprite);
    void (*radius_damage)(int16_t sprite, int32_t radius, int32_t d1, int32_t d2, int32_t d3,
                          int32_t d4);
    void (*spawn_scrap)(int16_t sprite, int32_t count);
    // Enters a new decal into the ring of kept decals.
    void (*limit_decal)(int16_t sprite);
    void (*bounce_off_slope)(int16_t sprite);
    void (*give_weapon)(int16_t player, int16_t weapon);
    void (*shoot)(int16_t sprite, int16_t picture);
    void (*quick_kill_player)(int16_t player);
    void (*set_player_palette)(int16_t player);
    // The hit-scan distance from the sprite along its angle, with the sprite hit (-1 none).
    int32_t (*hitscan_distance_from_sprite)(int16_t sprite, int16_t* hit_sprite);
};

extern actor_update_seams_t actor_update_seams;

// One tic of each list (called by the game tic only, in its order).
void update_sleepers();        // 2: waking by sight
void update_projectiles();     // 4
void update_transporters();    // 9
void update_player_sprites();  // 10
void update_fallers();         // 12
void update_misc();            // 5: effects and debris
void update_actors();          // 1
void update_standables();      // 6
void update_sound_spots();     // 11: sound spots and respawn markers

// Puts the updates above into the game tic's seams and the services into the seams above
// (start-up; tests that run whole tics).
void install_actor_updates();

// Monster switch 0, seams null (start-up state, tests).
void actor_updates_reset();
