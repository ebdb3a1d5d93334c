// The routines of other game modules that script keywords call and that are not built yet:
// weapons, damage, inventory, the player's view, level entry, sector logic, sounds, quotes,
// the menu and the save games. Each is a pointer that the owning module installs; while one is null the
// keywords that need it leave that part of their effect out (conditions that need an answer
// read it as stated beside the pointer). Owns script_seams.
#pragma once

#include <cstdint>

struct script_seams_t
{
    // Weapons: fire the projectile picture from the sprite; the player drops his weapon.
    void (*shoot)(int16_t sprite, int16_t picture);
    void (*drop_weapon)(int16_t player);

    // Damage and inventory: take_hit gives the hitting picture or -1 (null: -1);
    // check_squished 1 when the sector closed on the sprite (null: 0).
    int32_t (*take_hit)(int16_t sprite);
    int32_t (*check_squished)(int16_t sprite, int16_t player);
    void (*radius_damage)(int16_t sprite, int32_t radius, int32_t d1, int32_t d2, int32_t d3,
                          int32_t d4);
    void (*spawn_guts)(int16_t sprite, int16_t picture, int32_t count, int16_t player);
    void (*spawn_pieces_1233)(int16_t sprite, int32_t count);  // money
    void (*spawn_pieces_4410)(int16_t sprite, int32_t count);  // mail
    void (*spawn_pieces_4460)(int16_t sprite, int32_t count);  // paper
    void (*add_ammo)(int16_t weapon, int16_t player, int32_t amount);
    void (*give_weapon)(int16_t player, int16_t weapon);

    // Player view and health: the hit-scan distance along the sprite's angle and the sprite
    // hit (-1 none); null reads as a wall right in front (0, no sprite).
    int32_t (*hitscan_distance_from_sprite)(int16_t sprite, int16_t* hit_sprite);
    void (*knock_player_view)(int16_t player);
    void (*set_player_palette)(int16_t player);

    // Level entry: a start point for the player, his starting weapons and inventory.
    void (*pick_player_start)(int16_t player);
    void (*reset_player_weapons)(int16_t player);
    void (*reset_player_inventory)(int16_t player);

    // Sector logic: run a sector's mechanism for the operating sprite; whether a low tag is
    // one a player may use (null: none is); wake the respawn markers of a tag.
    void (*run_sector_mechanism)(int16_t sector, int16_t sprite);
    bool (*is_use_sector_tag)(int16_t lotag);
    void (*wake_respawn_points)(int16_t tag);

    // Sounds: play at a sprite, stop the last instance, the number of playing instances
    // (null: 0) and the sprite of the first one (null: -1).
    int32_t (*sound_play_sprite)(int16_t sound, int16_t sprite);
    void (*sound_stop)(int16_t sound);
    int32_t (*sound_instance_count)(int16_t sound);
    int16_t (*sound_first_owner)(int16_t sound);

    // Front end: show a quote to a player; open a menu; set the third-person camera's
    // distance and its time stamp.
    void (*show_player_quote)(int16_t quote, int16_t player, bool force);
    void (*set_menu)(int32_t menu);
    void (*set_camera_distance)(int32_t distance, int32_t time);

    // Save games: whether a game has been saved or loaded this run (null: none has).
    bool (*game_was_saved)();
};

extern script_seams_t script_seams;

// Every seam null (start-up state, tests).
void script_seams_reset();
