// Local input: the controls of this machine (keys, mouse and joystick through the control
// mapping) turned into the own player's input record once per sample, for the timer
// service to store and send; and the three local toggles that show a quote (mouse aiming,
// auto-aim, hiding the weapon). Owns the sampling state kept between samples, the requests
// other modules leave for the next record and the conveyor push.
#pragma once

#include <cstdint>

#include "game/loop/input.h"

// Action bits produced here (the tic's own are in game/sim/player_tic.h and
// game/sim/game_tic.h).
constexpr uint32_t ACTION_STEROIDS = 1u << 12;
constexpr uint32_t ACTION_NIGHT_VISION = 1u << 15;
constexpr uint32_t ACTION_MEDKIT = 1u << 16;
constexpr uint32_t ACTION_HOLSTER = 1u << 19;
constexpr uint32_t ACTION_INVENTORY_LEFT = 1u << 20;
constexpr uint32_t ACTION_PAUSE = 1u << 21;
constexpr uint32_t ACTION_QUICK_KICK = 1u << 22;
constexpr uint32_t ACTION_MOUSE_AIM = 1u << 23;
constexpr uint32_t ACTION_HOLO = 1u << 24;
constexpr uint32_t ACTION_JETPACK = 1u << 25;
constexpr uint32_t ACTION_INVENTORY_RIGHT = 1u << 27;
constexpr uint32_t ACTION_TURNAROUND = 1u << 28;
constexpr uint32_t ACTION_OPEN = 1u << 29;
constexpr uint32_t ACTION_INVENTORY = 1u << 30;
constexpr uint32_t ACTION_MENU_REQUEST = 1u << 31;
constexpr int32_t WEAPON_REQUEST_SHIFT = 8;  // 4 bits: 1..10 weapons, 11 previous, 12 next

constexpr int16_t QUOTE_MOUSE_AIM_OFF = 44;
constexpr int16_t QUOTE_MOUSE_AIM_ON = 45;
constexpr int16_t QUOTE_AUTO_AIM = 103;

constexpr int32_t MOVE_LIMIT = 90;    // forward and sideways before the rotation
constexpr int32_t TURN_LIMIT = 127;   // turn and look
constexpr int32_t MOUSE_TURN_UNIT = 64;
constexpr int32_t MOUSE_LOOK_UNIT = 186;

// What other modules leave for the next record.
struct local_requests_t
{
    uint8_t leave;        // the player leaves the game (menus, the console's Quit)
    uint8_t pause;        // a pause request is pending (local keys)
    uint8_t menu_bit31;   // the menus' second request flag
    uint8_t mp_pending;   // a multiplayer save or load from the menu
    uint8_t mp_save;      // 1 save, 0 load
    uint8_t mp_slot;      // 0..9
};

// Services of other modules; a null entry is skipped.
struct local_input_seams_t
{
    void (*show_player_quote)(int16_t quote, int16_t player);
    void (*update_view_window)();
    // The own player's angle as the multiplayer prediction has it.
    int16_t (*predicted_angle)();
};

extern local_requests_t local_requests;
extern local_input_seams_t local_input_seams;
// Set by the conveyor effectors during the tic, added to the next records' velocities.
extern int32_t conveyor_push_x;
extern int32_t conveyor_push_y;
// Forward and sideways speeds of the overhead map's free scrolling, from the last sample.
extern int32_t map_scroll_forward;
extern int32_t map_scroll_sideways;

// Samples the controls for the own player into local_input (the timer service's record).
// The machine's Look_Left and Look_Right keys turn the player's look_angle and view_roll
// here, outside the tic: they only move the view, and keeping them out of the record's
// tic keeps every machine's tics the same.
void sample_local_input(int16_t player);

// Sampling state, requests and pushes cleared; the seams are kept.
void local_input_reset();
