// Remote-sound lump file. The whole directory is checked against the file's length before any
// lump is added, so a later read of a lump cannot run past the file.
#include "game/loop/rts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Engine/src/cache.h"
#include "Engine/src/reader.h"
#include "Engine/src/sys/paths.h"
#include "game/loop/utils.h"

rts_lump_t* rts_lumps = nullptr;
int32_t numlumps = 0;
uint8_t** rts_lump_cache = nullptr;
uint8_t* rts_lump_locks = nullptr;
// Kept apart from numlumps: lumps added after RTS_Start have a table entry but no cache slot, and
// the loops over the cache arrays must not reach them.
int32_t rts_cache_slots = 0;

void rts_reset()
{
    // The cache keeps the addresses of our pointers and locks: hand their blocks back first.
    for (int32_t i = 0; i < rts_cache_slots; i++)
    {
        if (rts_lump_cache[i] != nullptr)
        {
            release_cache_buffer(rts_lump_cache[i]);
        }
    }
    // Lumps of one file stand next to each other in the table and share a descriptor, so comparing
    // with the previous handle closes each file once.
    int last_handle = -1;
    for (int32_t i = 0; i < numlumps; i++)
    {
        if (rts_lumps[i].handle != last_handle)
        {
            last_handle = rts_lumps[i].handle;
            close(last_handle);
        }
    }
    std::free(rts_lumps);
    std::free(rts_lump_cache);
    std::free(rts_lump_locks);
    // Cleared pointers and counts make a second call do nothing, and let RTS_Start begin with this
    // call.
    rts_lumps = nullptr;
    numlumps = 0;
    rts_lump_cache = nullptr;
    rts_lump_locks = nullptr;
    rts_cache_slots = 0;
}

static bool refuse(int fd, const char* name, const char* why)
{
    std::printf("RTS file %s is damaged (%s); remote sounds are left out.\n", name, why);
    // The descriptor is closed here on behalf of RTS_OpenFile. A caller holding the directory
    // buffer has to free it first.
    close(fd);
    return false;
}

bool RTS_OpenFile(const char* name)
{
    int fd = open_or_die(name);
    std::printf("    Adding %s.\n", name);
    int64_t length = sys_file_length(fd);
    // Tested before reading, so a file too short for its header is refused with a message and
    // never gets to read_or_die.
    if (length < RTS_HEADER_SIZE)
    {
        return refuse(fd, name, "shorter than its header");
    }
    uint8_t header[RTS_HEADER_SIZE];
    read_or_die(fd, header, RTS_HEADER_SIZE);
    if (std::memcmp(header, "IWAD", 4) != 0)
    {
        std::printf("RTS file %s doesn't have IWAD id\n", name);
        close(fd);
        return false;
    }
    int32_t count = static_cast<int32_t>(le32_to_host(load_u32le(header + 4)));
    int32_t directory = static_cast<int32_t>(le32_to_host(load_u32le(header + 8)));
    if (count < 0)
    {
        return refuse(fd, name, "a negative lump count");
    }
    // The sum is done in 64 bits: a count of 200000000 needs 3200000000 directory bytes, which
    // would wrap in 32 bits and could pass the test.
    if (directory < 0 || directory + static_cast<int64_t>(count) * RTS_DIRECTORY_ENTRY_SIZE > length)
    {
        return refuse(fd, name, "its directory lies outside the file");
    }
    // The table's byte count must stay a signed 32-bit number.
    if (static_cast<int64_t>(numlumps) + count > INT32_MAX / static_cast<int32_t>(sizeof(rts_lump_t)))
    {
        return refuse(fd, name, "too many lumps");
    }
    size_t directory_bytes = static_cast<size_t>(count) * RTS_DIRECTORY_ENTRY_SIZE;
    // An empty directory still asks for one byte, because malloc(0) may return null and would be
    // taken for a lack of memory.
    uint8_t* entries = static_cast<uint8_t*>(std::malloc(directory_bytes > 0 ? directory_bytes : 1));
    if (entries == nullptr)
    {
        fatal_error(EXIT_FAILURE_CODE, "RTS file could not allocate header info on stack");
    }
    if (lseek(fd, directory, SEEK_SET) != directory)
    {
        std::free(entries);
        return refuse(fd, name, "its directory cannot be read");
    }
    read_or_die(fd, entries, static_cast<int32_t>(directory_bytes));
    // Every entry is checked before the table grows, so a bad one leaves the earlier lumps as they
    // were. An empty lump is accepted, even right at the end of the file.
    for (int32_t i = 0; i < count; i++)
    {
        const uint8_t* e = entries + i * RTS_DIRECTORY_ENTRY_SIZE;
        int32_t position = static_cast<int32_t>(le32_to_host(load_u32le(e)));
        int32_t size = static_cast<int32_t>(le32_to_host(load_u32le(e + 4)));
        if (position < 0 || size < 0 || static_cast<int64_t>(position) + size > length)
        {
            std::free(entries);
            char why[64];
            std::snprintf(why, sizeof(why), "lump %d lies outside the file", i);
            return refuse(fd, name, why);
        }
    }
    SafeRealloc(reinterpret_cast<void**>(&rts_lumps),
                (numlumps + count) * static_cast<int32_t>(sizeof(rts_lump_t)));
    for (int32_t i = 0; i < count; i++)
    {
        const uint8_t* e = entries + i * RTS_DIRECTORY_ENTRY_SIZE;
        rts_lump_t& lump = rts_lumps[numlumps + i];
        std::memcpy(lump.name, e + 8, RTS_NAME_SIZE);
        // The file stays open because read_lump fetches the data later; rts_reset closes it.
        lump.handle = fd;
        lump.position = static_cast<int32_t>(le32_to_host(load_u32le(e)));
        lump.size = static_cast<int32_t>(le32_to_host(load_u32le(e + 4)));
    }
    numlumps += count;
    std::free(entries);
    if (count == 0)
    {
        // With no lump to carry the descriptor, rts_reset could not find it, so it is closed here.
        close(fd);
    }
    return true;
}

void RTS_Start(const char* name)
{
    rts_reset();
    std::printf("RTS Manager Started.\n");
    if (file_exists(name))
    {
        // The result may be ignored: after a refusal numlumps is still 0 and no cache slots are
        // made.
        RTS_OpenFile(name);
    }
    // Fixed from here on: the cache holds the addresses of these pointers and locks.
    if (numlumps > 0)
    {
        rts_lump_cache = static_cast<uint8_t**>(SafeMalloc(numlumps * static_cast<int32_t>(sizeof(uint8_t*))));
        rts_lump_locks = static_cast<uint8_t*>(SafeMalloc(numlumps));
        std::memset(rts_lump_cache, 0, static_cast<size_t>(numlumps) * sizeof(uint8_t*));
        std::memset(rts_lump_locks, 0, static_cast<size_t>(numlumps));
        rts_cache_slots = numlumps;
    }
}

// Reads lump l into the cache under a held lock.
static uint8_t* read_lump(int32_t l)
{
    if (l >= rts_cache_slots)
    {
        fatal_error(EXIT_FAILURE_CODE, "RTS_ReadLump: %i >= numlumps", l);
    }
    if (l < 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "RTS_ReadLump: %i < 0", l);
    }
    const rts_lump_t& lump = rts_lumps[l];
    // Decided before the lock or the cache is touched, so the lump stays uncached and can be asked
    // for again.
    if (static_cast<int64_t>(lump.size) + CACHE_ENTRY_SLACK > Cachesize)
    {
        std::printf("RTS_GetSound: lump %i of %i bytes does not fit in the cache\n", l, lump.size);
        return nullptr;
    }
    // The lock is set before allocating, so the new block is already held when the cache takes it
    // over.
    rts_lump_locks[l] = RTS_LOCK_HELD;
    ALLOCACHE(&rts_lump_cache[l], lump.size, &rts_lump_locks[l]);
    // All lumps of a file share one descriptor, so its position depends on the last read and must
    // be set each time.
    if (lseek(lump.handle, lump.position, SEEK_SET) != lump.position)
    {
        fatal_error(EXIT_FAILURE_CODE, "File read failure reading %ld bytes", static_cast<long>(lump.size));
    }
    read_or_die(lump.handle, rts_lump_cache[l], lump.size);
    return rts_lump_cache[l];
}

uint8_t* RTS_GetSound(int32_t n)
{
    // Widened so that the largest n does not overflow. Sound 0 becomes lump 1; an n of -5 becomes
    // -4, passes the upper test and is stopped as fatal in read_lump.
    int64_t wide = static_cast<int64_t>(n) + 1;
    if (wide >= numlumps)
    {
        fatal_error(EXIT_FAILURE_CODE, "RTS_GetSound: %i >= %i\n", static_cast<int>(wide), numlumps);
    }
    int32_t l = static_cast<int32_t>(wide);
    if (l >= 0 && l < rts_cache_slots && rts_lump_cache[l] != nullptr)
    {
        // Held locks count the voices playing the lump; 255 stays (a wrap would free it).
        uint8_t& lock = rts_lump_locks[l];
        // A resting lump at 199 goes to 200 for its first voice, and a second voice makes it 201.
        if (lock < RTS_LOCK_HELD)
        {
            lock = RTS_LOCK_HELD;
        }
        else if (lock < 255)
        {
            lock++;
        }
        return rts_lump_cache[l];
    }
    return read_lump(l);
}

int32_t RTS_SoundCount()
{
    // An empty table gives -1, so a test of n against this count lets no sound through.
    return numlumps - 1;
}

void rts_reset_locks()
{
    for (int32_t i = 0; i < rts_cache_slots; i++)
    {
        rts_lump_locks[i] = RTS_LOCK_RESTING;
    }
}

void rts_release_lump(int32_t lump)
{
    // Two voices bring the lock from 201 to 200 and then to 199, where it stops; an extra release
    // or a lock of 0 changes nothing.
    if (lump >= 0 && lump < rts_cache_slots && rts_lump_locks[lump] >= RTS_LOCK_HELD)
    {
        rts_lump_locks[lump]--;
    }
}
