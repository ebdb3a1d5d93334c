// The sector effectors: one walk of status list 3 per tic that gives each effector's sector
// its behaviour by the effector's low tag (turning, shaking, travelling along locators,
// lifts, doors, conveyors, lights, timers, blasts, lightning, fire) with the high tag as the
// channel that links it to its partners. Owns the seams of the services of other modules
// that the effects call; the conveyor push it leaves for the local input is
// conveyor_push_x / conveyor_push_y (game/loop/local_input.h).
#pragma once

#include <cstdint>

// The farewell of a travelling sector whose path has no locator for its step (printf format
// of the step).
extern const char subway_lost_locator_text[];

// Pictures, sounds and quotes the effects use.
constexpr int16_t PICTURE_BOSS_SHOT = 1625;
constexpr int16_t PICTURE_TRAIN_SHOT = 2605;
constexpr int16_t PICTURE_GUTS = 2286;
constexpr int16_t PICTURE_EXPLOSION = 1890;
constexpr int16_t PICTURE_SMOKE = 2329;
constexpr int16_t PICTURE_REACTOR = 1088;
constexpr int16_t PICTURE_REACTOR_SPENT = 578;
constexpr int16_t PICTURE_FORCE_FIELD_MASK = 230;
constexpr int16_t PICTURE_LIGHTNING_BOLT = 4890;
constexpr int16_t PICTURE_TRIP_BEAM = 2567;
constexpr int16_t PICTURE_TRIP_BOMB = 2566;
constexpr int16_t SOUND_QUAKE = 81;
constexpr int16_t SOUND_GRIND = 69;
constexpr int16_t SOUND_THUNDER_NEAR = 352;
constexpr int16_t SOUND_THUNDER_FAR = 351;
constexpr int16_t SOUND_ZAPPED = 211;
constexpr int16_t SOUND_SPARK = 21;
constexpr int16_t QUOTE_BOSS_HURT = 7;
constexpr int16_t QUOTE_FORCE_FIELD_DOWN = 8;

constexpr int32_t CRUSH_HEIGHT = 27648;    // sectors lower than this crush and grind
constexpr int32_t QUAKE_TICS = 96;
constexpr int32_t QUAKE_SHAKE = 48;        // the view's earthquake counter at each shake

// Services of other modules; a null entry is left out (queries answer "none").
struct effector_seams_t
{
    // The player nearest to the sprite and the measure to it.
    int16_t (*nearest_player)(int16_t sprite, int32_t* distance);
    void (*quick_kill_player)(int16_t player);
    void (*shoot)(int16_t sprite, int16_t picture);
    // Applies the sprite's pending hit: the hitting picture, or -1.
    int32_t (*take_hit)(int16_t sprite);
    void (*spawn_guts_down)(int16_t sprite, int16_t picture, int32_t count, int16_t player);
    void (*spawn_scrap)(int16_t sprite, int32_t count);
    // The index of the height animation that drives the sector's ceiling, or -1.
    int32_t (*find_ceiling_animation)(int16_t sector);
    // The sector's sound sprite starts or stops; its sound, or -1.
    int32_t (*sector_sound_trigger)(int16_t sector, int16_t sprite);
    void (*trigger_sector)(int16_t sector, int16_t sprite);
    // False when a warp of the effector's group was started, true when none qualifies.
    bool (*try_warp_elevator)(int16_t effector, int32_t direction);
    void (*fire_activators)(int16_t tag, int16_t player);
    void (*toggle_force_fields)(int16_t sprite, int16_t tag);
    int32_t (*sound_play_sprite)(int16_t sound, int16_t sprite);
    bool (*sound_is_playing)(int16_t sound);
    void (*sound_stop_sprite)(int16_t sound, int16_t sprite);
    void (*show_player_quote)(int16_t quote, int16_t player);
    // The player's view flashes with the given strength (a hurt).
    void (*flash_player_view)(int16_t player, int32_t amount);
    // The view's earthquake counter (set by quakes, counted down by the tic).
    int32_t* earthquake_time;
};

extern effector_seams_t effector_seams;

// One tic of every effector of status list 3 (newest first), then the wave floors' tilt.
void update_effectors();

// Seams null (start-up state, tests).
void effectors_reset();
