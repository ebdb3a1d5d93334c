// One game tic: the whole simulation advanced by one step with every player's input record,
// its updates called in one fixed order that every machine and every demo playback repeats.
// Owns the tic counters, the records of the tic being run, the tic's random value, the
// sync-check bytes and the multiplayer save or load being served.
#pragma once

#include <cstdint>

#include "game/loop/input.h"
#include "game/settings.h"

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
extern int16_t tic_random;     // drawn once per unpaused tic, read by the actors
extern int32_t sync_check_count[MAX_PLAYERS];
extern uint8_t sync_check_ring[MAX_PLAYERS][SYNC_RING_SIZE];
extern mp_request_t mp_request;

// The updates of the tic that are built in other modules, joined as they land: a null entry
// is not there yet and is skipped. Tests set entries to record what is called.
struct tic_steps_t
{
    // Saves the running game to a slot (the file named from mp_request); 0 on success.
    int (*save_game)(int32_t slot);
    // Loads slot (low byte) for the player in the next byte; 0 on success.
    int (*load_saved_game)(int32_t argument);
    void (*save_old_interpolations)();
    void (*finish_demo_recording)();
    void (*record_demo_input)(const input_rec* record);
    void (*kill_player_now)(int32_t player);
    void (*update_followers)();
    void (*special_action_input)(int32_t player);
    void (*player_tic)(int32_t player);
    void (*player_sector_checks)(int32_t player);
    void (*update_sleepers)();
    void (*update_projectiles)();
    void (*update_transporters)();
    void (*update_player_sprites)();
    void (*update_fallers)();
    void (*update_misc)();
    void (*update_actors)();
    void (*update_effectors)();
    void (*update_standables)();
    void (*animate_heights)();
    void (*update_sound_spots)();
    void (*animate_walls)();
    void (*cycle_shades)();
    void (*sound_update_positions)();
};

extern tic_steps_t tic_steps;

// Players in the chain of connected players, in chain order; the count (at most 16).
int32_t chain_players(int16_t* out);

// One game tic's length in clock ticks: TickRate / TicksPerFrame, at least 1.
int32_t tic_length();

// Executes one tic; true when a multiplayer load replaced the game (the rest of the tic is
// then not executed).
bool one_game_tic();

// Counters, records, ring and request at their start-up values (tests); tic_steps is kept.
void game_tic_reset();
