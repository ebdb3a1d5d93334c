// The run hook for black-box tests, off unless its environment variables are set (nothing
// changes when they are not): BRAX3D_END_TICS=N ends through the orderly exit after game tic
// N, BRAX3D_TRACE=K prints "TIC <n> <crc>" after every K-th tic, BRAX3D_KEYS=FILE changes key
// states at given tics, BRAX3D_TICK_RATE=R runs the clock at R ticks a second with tics of 4
// ticks (as the console variables TickRate and TicksPerFrame would). Tics are numbered from
// 1 over the whole run. Owns the settings read at start, the tic count, the key script and
// the list of traced game state.
#pragma once

#include <cstdint>

constexpr int32_t MAX_SCRIPTED_KEYS = 65536;
constexpr int32_t TICK_RATE_LEAST = 120;
constexpr int32_t HOOK_TIC_TICKS = 4;
constexpr int32_t EXTENDED_SCAN = 0xE000;  // a scripted scan code from here on has the 0xE0 prefix

struct scripted_key_t
{
    int32_t tic;
    int32_t scan;  // 1..127, or EXTENDED_SCAN + 1..127
    uint8_t down;
};

// Reads the three variables once; a malformed value or key file ends the run (exit 1).
void run_hook_start();

// True when any of the three is set.
bool run_hook_active();

// Ends the run through game_exit once the asked number of tics has run.
void run_hook_check_end();

// After each complete game tic: counts it, prints the trace line when due, checks the end.
void run_hook_tic_done();

// Before the own input record is sampled; ahead = own records stored but not yet executed.
// Applies the scripted keys of that record's tic and of every earlier one not yet applied.
void run_hook_before_sample(int32_t ahead);

// Tics completed since start-up.
int32_t run_hook_tics();

// CRC-32 of the game state a tic computes (the trace's list).
uint32_t trace_crc();

// Parses a key script (text of lines "<tic> <scan code> <down|up>"); null when it is good,
// else the reason, written into error. Keys stored in out, their count in count.
const char* parse_key_script(const char* text, scripted_key_t* out, int32_t capacity,
                             int32_t* count, char* error, int32_t error_size);

// Hook off, counters at 0, no keys (tests).
void run_hook_reset();
