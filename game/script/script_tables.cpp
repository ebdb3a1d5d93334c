// Storage and start-up state of the script-defined tables and settings.
#include "game/script/script_tables.h"

#include <cstring>

#include "Engine/src/strutil.h"

// Zero, which is NO_ACTOR_ENTRY, marks a picture without an actor, so a cleared table has no
// actors.
int32_t actor_entry[MAX_PICTURES];
uint8_t actor_kind[MAX_PICTURES];

char level_file_names[MAX_LEVELS][LEVEL_FILE_NAME_SIZE];
char level_names[MAX_LEVELS][SHORT_NAME_SIZE];
int32_t level_par_times[MAX_LEVELS];
int32_t level_designer_times[MAX_LEVELS];
char volume_names[MAX_VOLUMES][SHORT_NAME_SIZE];
char skill_names[MAX_SKILLS][SHORT_NAME_SIZE];
char quote_texts[MAX_QUOTES][QUOTE_SIZE];
char special_music[MAX_SPECIAL_MUSIC][MUSIC_NAME_SIZE];
// Indexed by volume and level separately, unlike the flat level tables: level 2 of volume 1 is
// [1][2] here but row 1 * 11 + 2 = 13 in level_names.
char volume_music[MAX_VOLUMES][LEVELS_PER_VOLUME][MUSIC_NAME_SIZE];
char beta_name[BETA_NAME_SIZE];

int32_t impact_damage;
int32_t max_player_health;
int32_t start_armour;
int32_t actor_respawn_time;
int32_t item_respawn_time;
int32_t running_speed;
int32_t gravity;
int32_t blast_radius[MAX_BLAST_RADII];
int32_t max_ammo[MAX_WEAPONS];
uint8_t cameras_breakable;
int32_t freeze_bounces;
uint8_t freeze_hurts_owner;
int16_t decal_limit;
uint8_t tripwire_mode;

// Names shown before a script names its volumes and skills.
static const char* const default_volume_names[MAX_VOLUMES] = {"VOLUME ONE", "VOLUME TWO",
                                                              "VOLUME THREE", ""};
// Needs one name per skill: raising MAX_SKILLS alone would leave null pointers that the reset
// passes to str_copy.
static const char* const default_skill_names[MAX_SKILLS] = {"EASY", "MEDIUM", "HARD", "EXTREME"};

// Overwrites every table and setting, so a call after the script has been compiled discards what
// it defined.
void script_tables_reset()
{
    // Clearing by bytes works only while NO_ACTOR_ENTRY is 0; another value would need a loop.
    std::memset(actor_entry, 0, sizeof(actor_entry));
    std::memset(actor_kind, 0, sizeof(actor_kind));
    std::memset(level_file_names, 0, sizeof(level_file_names));
    std::memset(level_names, 0, sizeof(level_names));
    std::memset(level_par_times, 0, sizeof(level_par_times));
    std::memset(level_designer_times, 0, sizeof(level_designer_times));
    for (int i = 0; i < MAX_VOLUMES; i++)
    {
        str_copy(volume_names[i], SHORT_NAME_SIZE, default_volume_names[i]);
    }
    for (int i = 0; i < MAX_SKILLS; i++)
    {
        str_copy(skill_names[i], SHORT_NAME_SIZE, default_skill_names[i]);
    }
    std::memset(quote_texts, 0, sizeof(quote_texts));
    std::memset(special_music, 0, sizeof(special_music));
    std::memset(volume_music, 0, sizeof(volume_music));
    std::memset(beta_name, 0, sizeof(beta_name));

    impact_damage = 0;
    max_player_health = 0;
    start_armour = 0;
    actor_respawn_time = 0;
    item_respawn_time = 768;
    running_speed = 52224;  // the player's friction factor before a script sets it
    gravity = 176;
    std::memset(blast_radius, 0, sizeof(blast_radius));
    std::memset(max_ammo, 0, sizeof(max_ammo));
    // Has to follow the memset, which would wipe it; 11 is the last slot of the MAX_WEAPONS (12)
    // entries.
    max_ammo[11] = 50;
    cameras_breakable = 0;
    freeze_bounces = 0;
    freeze_hurts_owner = 0;
    decal_limit = 64;
    tripwire_mode = 0;
}

namespace
{
// Static start-up state matches script_tables_reset.
struct tables_init_t
{
    // Runs during static initialisation, in no fixed order against other source files, so a static
    // initialiser elsewhere must not fill or read these tables.
    tables_init_t()
    {
        script_tables_reset();
    }
} tables_init;
}
