// The game's small shared routines: the stored command line and its option lookup, distance
// approximations and the shutdown hook. Owns the shutdown hook and the stored command line.
#pragma once

#include <cstdint>

#include "Engine/src/sys/utils.h"

// The command line as program entry stored it; argument 0 is the program path.
extern int stored_argc;
extern char** stored_argv;

// Index of the argument "-name" (any letter case, never behind "/"), 0 when absent.
uint8_t find_dash_option(const char* name);

int32_t approx_distance_2d(int32_t x, int32_t y);
int32_t approx_distance_3d(int32_t x, int32_t y, int32_t z);

void set_shutdown_hook(void (*hook)());
// Calls the hook once and forgets it.
void run_shutdown_hook();

// Start-up state of this module (tests).
void utils_reset();
