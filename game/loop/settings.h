// The game-wide settings record and the multiplayer globals that every subsystem reads.
// Fields named chosen_* are the choices for the next game; the plain ones are the running
// game's. Owns game_settings and the multiplayer globals.
#pragma once

#include <cstdint>

constexpr int MAX_PLAYERS = 16;
constexpr int MAX_WEAPON_ORDER = 10;
constexpr int MAX_PLAYER_WEAPON_ORDER = 12;
constexpr int MAX_SAVE_SLOTS = 10;
constexpr int PLAYER_NAME_LEN = 32;
constexpr int MACRO_TEXT_LEN = 40;
constexpr int SAVE_NAME_LEN = 22;

// Version byte of demos and save games written and accepted by this program.
constexpr uint8_t version_byte = 119;

// Game types of game_mode and chosen_game_mode.
constexpr int32_t MODE_MATCH_SPAWN = 0;
constexpr int32_t MODE_COOPERATIVE = 1;
constexpr int32_t MODE_MATCH_NO_SPAWN = 2;

struct game_settings_t
{
    uint8_t god_mode;
    uint8_t start_action;  // 0 intro and demos, 1 chosen level, 2..11 load slot 0..9
    uint8_t cash_mode;
    uint8_t end_of_game;
    uint8_t show_all_map;
    uint8_t help_page;
    uint8_t map_scroll_mode;
    uint8_t no_clip;
    char player_names[MAX_PLAYERS][PLAYER_NAME_LEN];
    char macro_texts[10][MACRO_TEXT_LEN];
    char save_names[MAX_SAVE_SLOTS][SAVE_NAME_LEN];
    char lockout_password[128];
    char rts_file_name[128];
    uint8_t map_mode;
    uint8_t last_map_mode;
    int16_t tic_pause;
    int16_t level_exit_value;
    int16_t camera_sprite;
    int16_t camera_memory;
    int16_t level_in_play;
    int16_t second_level_exit_value;
    int32_t standard_visibility;
    int32_t camera_time;
    int32_t map_zoom[2];
    int32_t map_position[3];
    int32_t demo_buffer_count;
    int32_t tilt;
    int32_t shadows;
    int32_t show_messages;
    int32_t executions;
    int32_t run_mode;
    int32_t show_coordinates;
    int32_t show_frame_rate;
    int32_t chosen_game_mode;
    int32_t game_mode;
    int32_t screen_size;
    int32_t ext_screen_size;
    int32_t lockout;
    int32_t crosshair;
    int32_t show_weapon;
    int32_t weapon_order[MAX_WEAPON_ORDER];
    int32_t player_weapon_order[MAX_PLAYERS][MAX_PLAYER_WEAPON_ORDER];
    int32_t player_ai;
    int32_t respawn_monsters;
    int32_t respawn_items;
    int32_t respawn_inventory;
    int32_t record_state;  // 0 no demo, 1 recording, 2 playing back
    int32_t monsters_off;
    int32_t brightness;
    int32_t chosen_respawn_items;
    int32_t chosen_respawn_monsters;
    int32_t chosen_respawn_inventory;
    int32_t chosen_record;
    int32_t chosen_monsters_off;
    int32_t detail;
    int32_t chosen_friendly_fire;
    int32_t friendly_fire;
    int32_t chosen_skill;
    int32_t chosen_level;
    int32_t chosen_episode;
    int32_t player_count;
    int32_t fake_player_count;
    int32_t skill;
    int32_t level;
    int32_t episode;
    int32_t chosen_respawn_markers;
    int32_t respawn_markers;
    int32_t mouse_aim_flipped;
    int32_t show_cinematics;
    int32_t hide_weapon;
    int32_t auto_aim;
    int32_t git_dat_mdk;
    int32_t weapon_auto_switch;
    uint8_t playback_version;  // version byte of the demo played back, 0 otherwise
};

extern game_settings_t game_settings;

// Multiplayer globals.
extern int16_t net_player_count;
extern int16_t my_player;
extern int16_t player_chain_head;
extern int16_t player_chain_next[MAX_PLAYERS];
extern int16_t view_player;
extern uint8_t start_player_count;

// Globals of the start-up and the network start that no record owns.
extern uint8_t net_mode;                 // 0 master/slave, 1 peer-to-peer, 255 not yet set
extern char con_file_name[128];          // script file compiled at start-up
extern char user_map_name[128];          // map named with -map, empty when none
extern int32_t TickRate;                 // game clock ticks a second (console variable)
extern int32_t TicksPerFrame;            // game tics a second (console variable)
extern int32_t FullScreen;               // window fills the screen (setup file)
extern uint8_t tics_per_packet;          // input records per sample and packet: 1, 2 or 4
extern char demo_file_name[128];         // demo to play first (/d), empty when none
extern uint8_t stun_mode;                // -stun: the transport greets peers one by one
extern uint8_t autoaim_off;              // full auto-aim off for the whole game (every player agreed)

// Start-up values of every field above.
void settings_reset();
