// The routines of other modules that the sector logic (sector operations, switches, hit
// reactions, the use key and the special-action input) calls, each a pointer that the owning
// module installs, and the small wrappers that skip a null one. While a pointer is null its
// part of an effect is left out: no sound, no quote, no sprite spawned, queries answer "no".
// Owns sector_seams.
#pragma once

#include <cstdint>

struct sector_seams_t
{
    // Game sound layer. Positioned plays give a voice handle above 0, else 0 or -1.
    int32_t (*sound_play_sprite)(int16_t sound, int16_t sprite);
    int32_t (*sound_play_at)(int16_t sound, int16_t sprite, int32_t x, int32_t y, int32_t z);
    void (*sound_play)(int16_t sound);  // not positioned
    void (*sound_stop)(int16_t sound);  // the last instance
    void (*sound_stop_sprite)(int16_t sound, int16_t sprite);
    int32_t (*sound_instance_count)(int16_t sound);  // null: 0
    void (*sound_release)(int16_t sound);
    void (*sound_reset_locks)();
    void (*stop_all_sounds)();               // the effect manager's halt of every voice
    void (*stop_voice)(int32_t handle);      // the effect manager's halt of one voice
    void (*music_pause)();
    void (*music_resume)();                  // only called while music is on

    // Front end: the border and the whole status bar drawn again at the next frame.
    void (*redraw_view_frame)();

    // Quotes of the front end.
    void (*show_player_quote)(int16_t quote, int16_t player, bool force);

    // Spawning by picture: a sprite of the picture at the spawner; -1 when none.
    int16_t (*spawn_sprite)(int16_t spawner, int16_t picture);

    // Picture classes (null: no picture is an enemy) and the glass spawners.
    bool (*is_enemy_picture)(int16_t picture);
    void (*scatter_glass)(int16_t owner, int16_t wall, int32_t count);
    void (*scatter_coloured_glass)(int16_t owner, int16_t wall, int32_t count);
    void (*scatter_ceiling_glass)(int16_t owner, int16_t sector, int32_t count);

    // Damage, debris and inventory.
    void (*spawn_guts)(int16_t sprite, int16_t picture, int32_t count, int16_t player);
    void (*spawn_pieces_1233)(int16_t sprite, int32_t count);  // money
    void (*give_weapon)(int16_t player, int16_t weapon);
    void (*pick_inventory_item)(int16_t player);

    // Weapons: fire the projectile picture from the sprite.
    void (*shoot)(int16_t sprite, int16_t picture);

    // Player health and view: the view palette from the player's surroundings; the hit-scan
    // distance from the sprite along its angle with the sprite hit (null: nothing near).
    void (*set_player_palette)(int16_t player);
    int32_t (*hitscan_distance_from_sprite)(int16_t sprite, int16_t* hit_sprite);

    // Level entry: draws the camera's view into the tile.
    void (*render_camera_to_tile)(int16_t camera, int16_t tile);

    // Timer service: the own player rides a floor by step; the prediction follows.
    void (*prediction_ride)(int32_t step);
};

extern sector_seams_t sector_seams;

// The wrappers: the call when the pointer is set, else the null answer stated above.
int32_t sector_sound_at_sprite(int16_t sound, int16_t sprite);
int32_t sector_sound_at(int16_t sound, int16_t sprite, int32_t x, int32_t y, int32_t z);
void sector_sound_stop(int16_t sound);
int32_t sector_sound_count(int16_t sound);
void sector_quote(int16_t quote, int16_t player, bool force);
int16_t sector_spawn(int16_t spawner, int16_t picture);
void sector_scatter_glass(int16_t owner, int16_t wall, int32_t count);

// Every seam null (start-up state, tests).
void sector_seams_reset();
