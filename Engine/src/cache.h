// The resource cache: one memory block tiled by entries in address order. A resource is
// known by its owner's pointer variable, which the cache nulls when it takes the block back,
// and guarded by the owner's lock byte: 0 free space, 1..199 evictable (worth keeping in
// proportion), 200 and above held. Also the engine's four memory routines.
#pragma once

#include <cstdint>

constexpr int32_t MAXCACHEOBJECTS = 9216;
constexpr int32_t CACHE_ENTRY_SLACK = 15;   // every entry is this much longer than asked
constexpr uint8_t CACHE_LOCK_HELD = 200;    // locks from here up are never evicted

struct cache_entry_t
{
    uint8_t** owner;      // the owner's pointer variable; null for free space
    int32_t length;       // bytes, the slack included
    uint8_t* lock;        // the owner's lock byte; the shared zero byte for free space
};

extern uint8_t* cache_start;
extern int32_t Cachesize;
extern int32_t cacnum;
extern cache_entry_t cache_entries[MAXCACHEOBJECTS];

// Takes over the block as one free entry and fills the eviction weights; owners of a
// previous block lose their pointers.
void start_cache(uint8_t* block, int32_t size);

// Places Newbytes bytes, evicting the cheapest run of neighbours, and stores the address in
// *Newhandle; *Newlock must already hold the owner's lock value. Every failure is fatal.
void ALLOCACHE(uint8_t** Newhandle, int32_t Newbytes, uint8_t* Newlock);

// Turns the resource whose owner pointer holds address into free space.
void release_cache_buffer(const uint8_t* address);

// Lowers by one the evictable locks (2..199) of the next slice of entries.
void age_cache();

// Prints the entry table and message, then ends the run with exit code 1.
[[noreturn]] void report_cache_failure(const char* message);

// Writes value's four bytes (little-endian) count times; nothing for count <= 0.
void fill_dwords(void* dest, int32_t count, int32_t value);
// Byte k := byte (k mod 4) of value; nothing for count <= 0.
void fill_bytes_from_pattern(void* dest, int32_t count, int32_t value);
// Copies count * 4 bytes.
void copy_dwords(const void* src, void* dest, int32_t count);
// Copies count bytes one by one, first to last (an overlap forward repeats the source).
void copy_byte_range(const void* src, void* dest, int32_t count);

// No block, no entries; every owner's pointer nulled (start-up state, tests).
void cache_reset();
