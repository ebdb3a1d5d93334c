// The remote-sound lump file: short sounds that players send each other, read into the cache
// on first use. Lump 0 is not a sound; remote sound n is lump n + 1.
//
// File (little-endian): "IWAD", lump count (s32), directory position (s32); per lump in the
// directory: data position (s32), size (s32), name (8 characters, zero-padded, maybe not
// terminated). A file whose header, directory or lumps do not fit it is refused with a
// message and the game goes on without it.
#pragma once

#include <cstdint>

constexpr int32_t RTS_HEADER_SIZE = 12;
constexpr int32_t RTS_DIRECTORY_ENTRY_SIZE = 16;
constexpr int32_t RTS_NAME_SIZE = 8;
constexpr uint8_t RTS_LOCK_HELD = 200;     // a lump fetched for playing
constexpr uint8_t RTS_LOCK_RESTING = 199;  // cached but free to be evicted

struct rts_lump_t
{
    char name[RTS_NAME_SIZE];  // not terminated when all 8 are used
    int32_t handle;            // the open file's descriptor
    int32_t position;
    int32_t size;
};
static_assert(sizeof(rts_lump_t) == 20);

extern rts_lump_t* rts_lumps;
extern int32_t numlumps;
// One cache pointer and one lock byte per lump, made by RTS_Start for the lumps it found.
extern uint8_t** rts_lump_cache;
extern uint8_t* rts_lump_locks;
extern int32_t rts_cache_slots;

// Empties the table, prints "RTS Manager Started.", adds the file when it exists, then makes
// the cache pointers and locks of its lumps.
void RTS_Start(const char* name);
// Adds a file's lumps; false (the table as it was) with a message when the file is damaged.
bool RTS_OpenFile(const char* name);
// The data of remote sound n, read into the cache under a held lock when it is not there;
// null with a message when it cannot fit in the cache. A number with no lump is fatal:
// callers check it against RTS_SoundCount first.
uint8_t* RTS_GetSound(int32_t n);
// Number of usable remote sounds (numlumps - 1).
int32_t RTS_SoundCount();

// Every lump's lock back to its resting value (with the sound locks, at level entry).
void rts_reset_locks();
// A voice that played lump has ended: its lock, when held, goes down by one.
void rts_release_lump(int32_t lump);

// Closes the files, gives the cached lumps back and empties the table (tests).
void rts_reset();
