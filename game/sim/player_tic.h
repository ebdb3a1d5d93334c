// One game tic of one player's movement: the probes of the sector around the eye, looking,
// turning, walking with friction, jumping, crouching, swimming and diving, the jetpack,
// floor hazards, falls, the view bob, the clipped move and the squeeze. It reads only the
// player's input record of the tic (tic_input) and game state, never a local key or device.
// Owns the seams of the player services that other modules build.
#pragma once

#include <cstdint>

// Pictures, sounds, quotes and heights of the player tic.
constexpr int16_t PICTURE_BUBBLE = 661;
constexpr int16_t PICTURE_SURFACE = 1420;     // the player's ripple on a water surface
constexpr int16_t PICTURE_FORBIDDEN_FLOOR = 560;
constexpr int16_t PICTURE_HAZARD_GOO = 4240;  // floor or ceiling: hurts every tic
constexpr int16_t PICTURE_SLIME = 200;
constexpr int16_t PICTURE_LIVE_RAIL = 859;
constexpr int16_t PICTURE_HOT_FLOOR = 1082;
constexpr int16_t PICTURE_DUCT_FLOOR_1 = 342;
constexpr int16_t PICTURE_DUCT_FLOOR_2 = 343;
constexpr int16_t FOOTPRINT_PICTURES[4] = {550, 672, 673, 674};

constexpr int16_t SOUND_SQUISHED = 69;
constexpr int16_t SOUND_UNDERWATER = 48;
constexpr int16_t SOUND_JETPACK_IDLE = 50;
constexpr int16_t SOUND_SCREAM = 245;
constexpr int16_t SOUND_LAND = 42;
constexpr int16_t SOUND_LAND_HURT = 200;
constexpr int16_t SOUND_LONG_PAIN = 211;
constexpr int16_t SOUND_SHORT_CIRCUIT = 21;
constexpr int16_t SOUND_DUCT_STEP = 43;
constexpr int16_t SOUND_ON_WATER = 40;
constexpr int16_t QUOTE_BOOTS_ON = 75;

constexpr int32_t PLAYER_EYE_HEIGHT = 9728;  // the body sprite stands this far below the eye
constexpr int32_t PLAYER_CLIP_RADIUS = 164;
constexpr int32_t PLAYER_AIR = 390;          // tics of breath under water
constexpr int32_t IDLE_TICS = 777;
constexpr int32_t HORIZON_LEVEL = 100;
constexpr int32_t HORIZON_MIN = -99;
constexpr int32_t HORIZON_MAX = 299;
constexpr int32_t JUMP_MIN_ROOM = 14336;     // floor to ceiling needed for a jump
constexpr int32_t WEAPON_HAND_REMOTE = 10;   // the weapon a camera watcher keeps using
constexpr int32_t WEAPON_TRIP_BOMB = 8;

// Action bits of the input record read here.
constexpr uint32_t ACTION_JUMP = 1u << 0;
constexpr uint32_t ACTION_CROUCH = 1u << 1;
constexpr uint32_t ACTION_FIRE = 1u << 2;
constexpr uint32_t ACTION_AIM_UP = 1u << 3;
constexpr uint32_t ACTION_AIM_DOWN = 1u << 4;
constexpr uint32_t ACTION_RUN = 1u << 5;
constexpr uint32_t ACTION_FULL_AUTO_AIM = 1u << 6;
constexpr uint32_t ACTION_BIT7 = 1u << 7;
constexpr uint32_t ACTION_LOOK_UP = 1u << 13;
constexpr uint32_t ACTION_LOOK_DOWN = 1u << 14;
constexpr uint32_t ACTION_CENTER_VIEW = 1u << 18;
// In demos of the old versions below, bits 6 and 7 are the look-left and look-right keys.
constexpr uint32_t ACTION_OLD_LOOK_LEFT = 1u << 6;
constexpr uint32_t ACTION_OLD_LOOK_RIGHT = 1u << 7;

// A look to the side: look_angle and view_roll change by these per request.
constexpr int32_t LOOK_SIDE_ANGLE = 152;
constexpr int32_t LOOK_SIDE_ROLL = 24;

// Services of other modules the player tic calls; a null entry is skipped (queries answer
// false).
struct player_tic_seams_t
{
    void (*quick_kill_player)(int16_t player);
    // Health, level-end countdowns, tint, quote timer and the dead player's tic; non-zero
    // ends the tic.
    int32_t (*player_health_tic)(int16_t player);
    // The per-tic timers of the weapons; non-zero ends the tic.
    int32_t (*update_player_timers)(int16_t player);
    void (*stomp_tic)(int16_t player);
    // Weapon raise and lowering, choice and firing: the end of the tic.
    void (*weapon_tic)(int16_t player);
    void (*give_weapon)(int16_t player, int16_t weapon);
    void (*pick_inventory_item)(int16_t player);
    void (*player_wall_contact)(int16_t player, int32_t hit);
    void (*trigger_sector)(int16_t sector, int16_t sprite);
    bool (*is_stand_sector_tag)(int16_t lotag);
    bool (*is_use_sector_tag)(int16_t lotag);
    // The voice handle (above 0) of sound n played at the sprite, else 0 or -1.
    int32_t (*sound_play_sprite)(int16_t sound, int16_t sprite);
    bool (*sound_is_playing)(int16_t sound);
    void (*sound_stop_sprite)(int16_t sound, int16_t sprite);
    void (*show_player_quote)(int16_t quote, int16_t player);
};

extern player_tic_seams_t player_tic_seams;

// One tic of player p with its record tic_input[p]: the movement half, then the health,
// stomp, timer and weapon services through the seams. Players without a body sprite or a
// world without sectors are left alone.
void process_player_tic(int16_t player);

// Every seam null (start-up state, tests).
void player_tic_reset();

// A swimmer's climb (jump) or dive (crouch) from the action bits, the water's drag, then z
// moved and held between the floor and ceiling heights (the prediction moves its copy alike).
void swim_vertical(int32_t& z, int32_t& vel_z, uint32_t bits, int32_t floor, int32_t ceiling);

// The vertical state of feet on the floor, the player's or the prediction's copy of it.
struct feet_t
{
    int32_t& z;
    int32_t& vel_z;
    uint8_t& on_ground;
    uint8_t& landing_shake;
    int16_t& jump_counter;
    uint8_t& jump_held;
};

// Feet on the floor: the landing shake, the eye settling e units (x 256) above the floor
// (held there unless snap_off), the crouch's drop and the start of a jump from the action
// bits (the prediction moves its copy alike).
void stand_on_floor(const feet_t& f, uint32_t bits, int32_t floor, int32_t ceiling, int32_t lotag,
                    int32_t e, bool snap_off);
