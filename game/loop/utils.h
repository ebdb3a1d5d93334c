// Small routines the whole program shares: the fatal exit, command-line option lookup,
// distance approximations, the shutdown hook, and allocation and file access that cannot fail.
// Owns the shutdown hook and the stored command line.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int EXIT_ORDERLY = 0;
constexpr int EXIT_FAILURE_CODE = 1;

// The command line as program entry stored it; argument 0 is the program path.
extern int stored_argc;
extern char** stored_argv;

// Shuts SDL down, prints the text exactly as given (no newline added) and exits with code.
[[noreturn]] __attribute__((format(printf, 2, 3))) void fatal_error(int code, const char* fmt, ...);

// Index of the argument "-name" (any letter case, never behind "/"), 0 when absent.
uint8_t find_dash_option(const char* name);

int32_t approx_distance_2d(int32_t x, int32_t y);
int32_t approx_distance_3d(int32_t x, int32_t y, int32_t z);

constexpr uint32_t le32_to_host(uint32_t v)
{
    return v;
}

void set_shutdown_hook(void (*hook)());
// Calls the hook once and forgets it.
void run_shutdown_hook();

// True when the path can be opened for reading. Over-long paths count as absent.
bool file_exists(const char* path);

void* SafeMalloc(int32_t size);
void SafeRealloc(void** block, int32_t size);

// Opens read-only or dies with "Error opening %s: %s" (exit 1).
int open_or_die(const char* path);
// Reads exactly count bytes in pieces of 32768 or dies (exit 1).
void read_or_die(int fd, void* buffer, int32_t count);

// Start-up state of this module (tests).
void utils_reset();
