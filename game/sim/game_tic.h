// The fixed order in which one game tic advances the simulation: multiplayer saves and
// loads, the counters, the tic's input records, players who quit, the sync check, the demo
// record, the tic's random value and the followers, each player's input and tic, the status
// lists in their order, the height animations and the sound spots, and the services of every
// second tic. Every machine and every demo playback runs the same steps on the same records.
// Owns the tic counters, the tic's records and random value, the sync-check bytes, the
// multiplayer request being served and the seams of the per-tic routines of other modules.
#pragma once

#include <cstdint>

#include "game/loop/input.h"
#include "game/loop/settings.h"

constexpr int32_t SYNC_RING_SIZE = 256;

// Action bits of the input record that the tic itself acts on.
constexpr uint32_t INPUT_BIT_MP_REQUEST = 1u << 17;  // a multiplayer save or load
constexpr uint32_t INPUT_BIT_MP_SAVE = 1u << 18;     // clear: load
constexpr int32_t INPUT_SLOT_SHIFT = 19;             // 4 bits of save slot
constexpr uint32_t INPUT_BIT_QUIT = 1u << 26;

constexpr uint8_t MP_REQUEST_SERVING = 2;

struct mp_request_t
{
    uint8_t state;    // MP_REQUEST_SERVING while a request is served, else 0
    uint8_t is_save;
    uint8_t slot;
    int8_t player;    // who asked
};

extern int32_t executed_tics;  // tics since the level started; next fifo slot is this mod 256
extern input_rec tic_input[MAX_PLAYERS];
extern int32_t tic_clock;      // advanced by one tic's length per tic
extern uint8_t tic_counter;    // the every-other-tic work runs when it is even
extern int32_t sync_check_count[MAX_PLAYERS];
extern uint8_t sync_check_ring[MAX_PLAYERS][SYNC_RING_SIZE];
extern mp_request_t mp_request;

// The tic's shared random value, drawn once per unpaused tic.
extern int16_t tic_random;

// The per-tic routines called in order; a null entry is skipped.
struct game_tic_seams_t
{
    void (*update_followers)();                       // status list 13
    void (*special_action_input)(int16_t player);
    void (*process_player_tic)(int16_t player);
    void (*player_sector_checks)(int16_t player);     // and the use key
    void (*update_sleepers)();                        // status list 2
    void (*update_projectiles)();                     // 4
    void (*update_transporters)();                    // 9
    void (*update_player_sprites)();                  // 10
    void (*update_fallers)();                         // 12
    void (*update_misc)();                            // 5
    void (*update_actors)();                          // 1
    void (*update_effectors)();                       // 3
    void (*update_standables)();                      // 6
    void (*step_height_animations)();
    void (*update_sound_spots)();                     // 11
    void (*animate_wall_pictures)();
    void (*cycle_shades)();
    void (*sound_update_positions)();
};

extern game_tic_seams_t game_tic_seams;

// The routines of the tic's first steps that other modules build; a null entry is skipped.
struct tic_steps_t
{
    // Saves the running game to a slot (the file named from mp_request); 0 on success.
    int (*save_game)(int32_t slot);
    // Loads slot (low byte) for the player in the next byte; 0 on success.
    int (*load_saved_game)(int32_t argument);
    void (*finish_demo_recording)();
    void (*record_demo_input)(const input_rec* record);
    void (*kill_player_now)(int16_t player);
    // Marks the whole status bar for redrawing (a network save's or load's quote shown).
    void (*redraw_status_bar)();
    // The own player against the movement predicted for the tic just executed.
    void (*check_prediction)();
};

extern tic_steps_t tic_steps;

// Players in the chain of connected players, in chain order; the count (at most 16).
int32_t chain_players(int16_t* out);

// One game tic's length in clock ticks: TickRate / TicksPerFrame, at least 1.
int32_t tic_length();

// Executes one tic; true when a multiplayer load replaced the game (the rest of the tic is
// then not executed).
bool one_game_tic();

// One tic of the simulation after the interpolations are saved: unless paused, tic_random
// and the followers; per player in the chain the special-action input and, unless paused,
// the player's tic and sector checks; unless paused, the status lists 2, 4, 9, 10, 12, 5, 1,
// 3, 6, the height animations and list 11.
void simulate_game_tic();

// The services of every second tic (paused or not): animated walls, shade cyclers, sound
// positions.
void simulate_second_tic_services();

// Counters, records, ring and request at 0, tic_random 0, every seam null (start-up state,
// tests).
void game_tic_reset();
