// The game's small shared routines: the stored command line and its option lookup, distance
// approximations and the shutdown hook. Owns the shutdown hook and the stored command line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Engine/src/sys/utils.h"

// The command line as program entry stored it; argument 0 is the program path.
extern int stored_argc;
extern char** stored_argv;

// Index of the argument "-name" (any letter case, never behind "/"), 0 when absent.
uint8_t find_dash_option(const char* name);

int32_t approx_distance_2d(int32_t x, int32_t y);
int32_t approx_distance_3d(int32_t x, int32_t y, int32_t z);

// Reads the whole file (game folder, loose files, archives) into a buffer from SafeMalloc
// that the caller frees; null when it cannot be opened. *size is its length, or -1 with a
// null result when it is longer than limit bytes.
uint8_t* read_whole_game_file(const char* name, int32_t limit, int32_t* size);

// The name inside the game folder when one is set, else the name as given; false when the
// joined path does not fit.
bool game_folder_path(const char* name, char* out, size_t out_size);

// A relative file name of printable characters, without a parent step, terminated within
// size bytes: what a name that comes from a file or a peer (a user map) may be.
bool plain_relative_name(const char* name, size_t size);

void set_shutdown_hook(void (*hook)());
// Calls the hook once and forgets it.
void run_shutdown_hook();

// Start-up state of this module (tests).
void utils_reset();
