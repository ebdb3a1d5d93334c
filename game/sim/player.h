// The player records: per player the eye position, movement state, weapons, inventory, timers
// and view effects that the player tic, weapons, health and the front end share.
// Owns `players`; the per-tic processing lives in the player modules of sim/.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/loop/settings.h"
#include "game/script/script_tables.h"

constexpr int32_t PLAYER_REC_SIZE = 936;
constexpr int32_t MAX_SPIT_MARKS = 64;
constexpr int32_t MAX_PICKED_WEAPONS = 16;

// Values of `view_palette`: which of the game's palettes the player's view shows. The record
// keeps an index, not an address, so that saves and traces hold no process address.
constexpr int32_t VIEW_PALETTE_BASE = 0;
constexpr int32_t VIEW_PALETTE_WATER = 1;
constexpr int32_t VIEW_PALETTE_SLIME = 2;

// Bits of `mode_flags`.
constexpr uint8_t PLAYER_MODE_MENU = 0x01;
constexpr uint8_t PLAYER_MODE_DEMO = 0x02;          // demo playback ended into the menu
constexpr uint8_t PLAYER_MODE_GAME = 0x04;
constexpr uint8_t PLAYER_MODE_END_OF_LEVEL = 0x08;
constexpr uint8_t PLAYER_MODE_TYPING = 0x10;         // a chat line is being typed
constexpr uint8_t PLAYER_MODE_RESTART = 0x20;       // restart the level
constexpr uint8_t PLAYER_MODE_QUIT = 0x80;          // leave the program

// Field order and offsets are part of the save-game format (16 records written whole).
struct player_rec
{
    int32_t map_zoom;
    int32_t exit_x;
    int32_t exit_y;
    int32_t spit_x[MAX_SPIT_MARKS];
    int32_t spit_y[MAX_SPIT_MARKS];
    int32_t spit_count;
    int32_t spit_timer;
    int32_t pos_x;  // eye position
    int32_t pos_y;
    int32_t pos_z;
    int32_t horizon;  // 100 is level, kept within -99..299
    int32_t prev_horizon;
    int32_t prev_horizon_offset;
    int32_t item_show_timer;
    int32_t last_x;
    int32_t last_y;
    int32_t safe_x;
    int32_t safe_y;
    int32_t prev_z;
    int32_t bob_z;
    int32_t prev_bob_z;
    int32_t vel_x;  // moves by vel >> 14 per tic
    int32_t vel_y;
    int32_t vel_z;
    int32_t relief_timer;
    int32_t floor_here;
    int32_t ceiling_here;
    int32_t tic_count;
    int32_t visibility;
    int32_t bob_counter;
    int32_t weapon_sway;
    int32_t tint_time;
    uint8_t unused_632[4];
    int32_t idle_timer;
    int32_t aim_mode;
    int16_t angle;
    int16_t prev_angle;
    int16_t turn_delta;
    int16_t sector;
    int16_t look_angle;
    int16_t last_health;
    int16_t alt_weapon_bits;
    int16_t ammo[MAX_WEAPONS];
    int16_t last_attacker;
    int16_t frags;
    int16_t self_frags;
    int16_t weapon;
    int16_t lowered_weapon;
    int16_t tip_timer;
    int16_t horizon_offset;
    int16_t recheck_weapon;
    int16_t holo_amount;
    int16_t view_sprite;
    int16_t hurt_delay;
    int16_t throw_strength;
    int16_t jump_counter;
    int16_t air_left;
    int16_t stomp_timer;
    int16_t access_timer;
    int16_t quote_timer;
    int16_t quote_index;
    int16_t access_wall;
    int16_t access_sprite;
    int16_t weapon_step;
    int16_t access_pal;
    int16_t weapon_shift_x;
    int16_t medkit_amount;
    int16_t tracked_sprite;
    int16_t holder_sprite;
    int16_t body_sprite;
    int16_t scan_word;
    int16_t third_person;
    int16_t glow_phase;
    int16_t level_end_timer;
    int16_t turnaround;
    int16_t code_entry;
    int16_t surface_sprite;
    int16_t drown_damage;
    int16_t quick_kick_timer;
    int16_t night_vision_amount;
    int16_t stomp_target;
    int16_t ending_timer;
    int16_t ending_sound;
    int16_t picked_weapons[MAX_PICKED_WEAPONS];
    int16_t picked_count;
    int32_t prev_action_bits;
    int16_t view_roll;
    int16_t death_roll;
    int16_t empty_weapon_timer;
    int16_t mask_amount;
    int16_t jetpack_fuel;
    int16_t steroids_amount;
    int16_t armour;
    int16_t holo_sprite;
    int16_t bob_phase;
    int16_t weapon_raise;
    int16_t killer;
    int16_t freeze_timer;
    int16_t refill_weapon;
    int16_t footprint_shade;
    int16_t boots_amount;
    uint8_t unused_830[2];
    int32_t scream_sound;
    uint8_t mode_flags;
    uint8_t floor_snap_off;
    uint8_t footprint_count;
    uint8_t bomb_thrown;
    uint8_t jump_held;
    uint8_t fire_latch;
    uint8_t on_ground;
    uint8_t unused_843[32];
    uint8_t inventory_item;
    uint8_t secret_exit;
    uint8_t jetpack_on;
    uint8_t on_sprite_floor;
    uint8_t key_bits;  // keys held: 1, 2 and 4 open the doors of palettes 0, 21 and 23
    uint8_t mask_on;
    uint8_t footprint_pal;
    uint8_t night_vision_on;
    uint8_t holstered;
    uint8_t fall_count;
    uint8_t has_weapon[MAX_WEAPONS];
    uint8_t item_refresh;
    uint8_t unused_898[2];
    int32_t view_palette;  // VIEW_PALETTE_*; the 8-byte slot of the file layout
    uint8_t unused_904[4];
    uint8_t use_latch;
    uint8_t idle_step;
    uint8_t step_toggle;
    uint8_t body_pal;
    uint8_t landing_shake;
    uint8_t max_secrets;
    uint8_t secrets;
    uint8_t tint_r;
    uint8_t tint_g;
    uint8_t tint_b;
    uint8_t max_kills;
    uint8_t kills;
    uint8_t center_timer;
    uint8_t unused_921[3];
    int32_t aim_assist;
    int32_t action_bit7;
    uint8_t is_bot;
    uint8_t unused_933[3];
};
static_assert(sizeof(player_rec) == PLAYER_REC_SIZE);
static_assert(offsetof(player_rec, spit_count) == 524);
static_assert(offsetof(player_rec, pos_x) == 532);
static_assert(offsetof(player_rec, idle_timer) == 636);
static_assert(offsetof(player_rec, angle) == 644);
static_assert(offsetof(player_rec, ammo) == 658);
static_assert(offsetof(player_rec, last_attacker) == 682);
static_assert(offsetof(player_rec, picked_weapons) == 762);
static_assert(offsetof(player_rec, prev_action_bits) == 796);
static_assert(offsetof(player_rec, boots_amount) == 828);
static_assert(offsetof(player_rec, scream_sound) == 832);
static_assert(offsetof(player_rec, mode_flags) == 836);
static_assert(offsetof(player_rec, inventory_item) == 875);
static_assert(offsetof(player_rec, key_bits) == 879);
static_assert(offsetof(player_rec, has_weapon) == 885);
static_assert(offsetof(player_rec, item_refresh) == 897);
static_assert(offsetof(player_rec, view_palette) == 900);
static_assert(offsetof(player_rec, use_latch) == 908);
static_assert(offsetof(player_rec, center_timer) == 920);
static_assert(offsetof(player_rec, aim_assist) == 924);
static_assert(offsetof(player_rec, is_bot) == 932);

extern player_rec players[MAX_PLAYERS];

// Start-up state: every record zero but its sprite links (-1, none).
void players_reset();

// Links the player to no sprite: body, view, holder, access, surface, stomp target, tracked.
void unlink_player_sprites(player_rec& p);
