// Tables and game-wide settings that the compiled script defines: per-picture actor entries,
// level, volume, skill and music names, quotes, and the values of `gamestartup`. Filled by
// the script compiler at start-up, read by the interpreter, the game and the front end.
#pragma once

#include <cstdint>

constexpr int MAX_PICTURES = 9216;
constexpr int MAX_VOLUMES = 4;
constexpr int LEVELS_PER_VOLUME = 11;
constexpr int MAX_LEVELS = MAX_VOLUMES * LEVELS_PER_VOLUME;
constexpr int LEVEL_FILE_NAME_SIZE = 128;
constexpr int SHORT_NAME_SIZE = 33;  // level, volume and skill names: 32 characters
constexpr int MAX_SKILLS = 4;
constexpr int MAX_QUOTES = 192;
constexpr int QUOTE_SIZE = 64;
constexpr int MUSIC_NAME_SIZE = 13;
constexpr int MAX_SPECIAL_MUSIC = 4;
constexpr int BETA_NAME_SIZE = 80;
constexpr int MAX_BLAST_RADII = 7;
constexpr int MAX_WEAPONS = 12;
constexpr int32_t NO_ACTOR_ENTRY = 0;  // word 0 is the header, never an actor

// Word index in script_words of the four header words of each picture's actor, or
// NO_ACTOR_ENTRY; the kind given by `useractor` (0 for `actor` and undefined pictures).
extern int32_t actor_entry[MAX_PICTURES];
extern uint8_t actor_kind[MAX_PICTURES];

// Level index = volume * 11 + level.
extern char level_file_names[MAX_LEVELS][LEVEL_FILE_NAME_SIZE];
extern char level_names[MAX_LEVELS][SHORT_NAME_SIZE];
extern int32_t level_par_times[MAX_LEVELS];       // tics of 26 per second
extern int32_t level_designer_times[MAX_LEVELS];  // tics of 26 per second
extern char volume_names[MAX_VOLUMES][SHORT_NAME_SIZE];
extern char skill_names[MAX_SKILLS][SHORT_NAME_SIZE];
extern char quote_texts[MAX_QUOTES][QUOTE_SIZE];
extern char special_music[MAX_SPECIAL_MUSIC][MUSIC_NAME_SIZE];
extern char volume_music[MAX_VOLUMES][LEVELS_PER_VOLUME][MUSIC_NAME_SIZE];
extern char beta_name[BETA_NAME_SIZE];

// Settings of `gamestartup` (standard_visibility lives in game_settings).
extern int32_t impact_damage;
extern int32_t max_player_health;
extern int32_t start_armour;
extern int32_t actor_respawn_time;
extern int32_t item_respawn_time;
extern int32_t running_speed;
extern int32_t gravity;
extern int32_t blast_radius[MAX_BLAST_RADII];
extern int32_t max_ammo[MAX_WEAPONS];
extern uint8_t cameras_breakable;
extern int32_t freeze_bounces;
extern uint8_t freeze_hurts_owner;
extern int16_t decal_limit;
extern uint8_t tripwire_mode;

// Start-up state: no actors, empty texts but the built-in volume and skill names, and the
// settings' defaults.
void script_tables_reset();
