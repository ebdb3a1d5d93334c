// Small routines the whole program shares: the fatal exit, and allocation and file access that
// cannot fail. Owns only the guard that keeps the fatal exit from recursing.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int EXIT_ORDERLY = 0;
constexpr int EXIT_FAILURE_CODE = 1;

// Shuts SDL down, prints the text exactly as given (no newline added) and exits with code.
[[noreturn]] __attribute__((format(printf, 2, 3))) void fatal_error(int code, const char* fmt, ...);

constexpr uint32_t le32_to_host(uint32_t v)
{
    return v;
}

// True when the path can be opened for reading. Over-long paths count as absent.
bool file_exists(const char* path);

void* SafeMalloc(int32_t size);
void SafeRealloc(void** block, int32_t size);

// Opens read-only or dies with "Error opening %s: %s" (exit 1).
int open_or_die(const char* path);
// Reads exactly count bytes in pieces of 32768 or dies (exit 1).
void read_or_die(int fd, void* buffer, int32_t count);

// Start-up state of this module (tests).
void sys_utils_reset();
