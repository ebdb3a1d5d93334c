// Resource cache. A request takes the window [start, start + size) that starts at some
// entry and is cheapest to clear: evictable entries cost by lock weight and length, held
// ones make a window impossible. The search runs from the end of the block backwards, so
// the free remainder at the end is met first on a fresh cache.
#include "Engine/src/cache.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Engine/src/display/display.h"
#include "Engine/src/sys/utils.h"

uint8_t* cache_start = nullptr;
int32_t Cachesize = 0;
int32_t cacnum = 0;
cache_entry_t cache_entries[MAXCACHEOBJECTS];

// The lock byte of free space; never written.
static uint8_t zero_lock = 0;
static int32_t lock_weight[200];
static int32_t age_cursor = 0;

void cache_reset()
{
    // Owners must not keep pointers into a block that is going away.
    for (int32_t i = 0; i < cacnum; i++)
    {
        if (cache_entries[i].owner != nullptr)
        {
            *cache_entries[i].owner = nullptr;
        }
    }
    cache_start = nullptr;
    Cachesize = 0;
    cacnum = 0;
    age_cursor = 0;
    std::memset(cache_entries, 0, sizeof(cache_entries));
}

void start_cache(uint8_t* block, int32_t size)
{
    cache_reset();
    for (int32_t v = 1; v < 200; v++)
    {
        lock_weight[v] = (1 << 28) / (200 - v);
    }
    cache_start = block;
    Cachesize = size;
    cacnum = 1;
    cache_entries[0] = cache_entry_t{nullptr, size, &zero_lock};
}

static bool is_free_space(int32_t k)
{
    return cache_entries[k].lock == &zero_lock;
}

static void print_pointer_field(const char* label, const void* p)
{
    std::printf("%s0x%016" PRIXPTR, label, reinterpret_cast<uintptr_t>(p));
}

void report_cache_failure(const char* message)
{
    // Off the window first, so the table can be read on the console.
    setvmode(3);
    int64_t sum = 0;
    for (int32_t i = 0; i < cacnum; i++)
    {
        const cache_entry_t& e = cache_entries[i];
        std::printf("%d- ", i);
        print_pointer_field("ptr: ", e.owner != nullptr ? *e.owner : nullptr);
        std::printf(", leng: %d, ", e.length);
        std::printf("lock: %d\n", e.lock != nullptr ? *e.lock : 0);
        sum += e.length;
    }
    std::printf("Cachesize = %d\n", Cachesize);
    std::printf("Cacnum = %d\n", cacnum);
    std::printf("Cache length sum = %d\n", static_cast<int32_t>(sum));
    std::printf("ERROR: %s", message);
    fatal_error(EXIT_FAILURE_CODE, "%s", "");
}

// Opens a slot at k by moving the entries from k on up by one.
static void insert_entry(int32_t k, const cache_entry_t& e)
{
    if (cacnum >= MAXCACHEOBJECTS)
    {
        report_cache_failure("Too many objects in cache! (cacnum > MAXCACHEOBJECTS)\n");
    }
    std::memmove(&cache_entries[k + 1], &cache_entries[k],
                 sizeof(cache_entry_t) * static_cast<size_t>(cacnum - k));
    cache_entries[k] = e;
    cacnum++;
}

static void remove_entry(int32_t k)
{
    std::memmove(&cache_entries[k], &cache_entries[k + 1],
                 sizeof(cache_entry_t) * static_cast<size_t>(cacnum - k - 1));
    cacnum--;
}

void ALLOCACHE(uint8_t** Newhandle, int32_t Newbytes, uint8_t* Newlock)
{
    // 64-bit so that sizes taken from files cannot wrap past the check.
    int64_t want = static_cast<int64_t>(Newbytes) + CACHE_ENTRY_SLACK;
    if (Newbytes < 0 || want > Cachesize)
    {
        std::printf("Cachesize: %d\n", Cachesize);
        // The handle itself (where the owner keeps its pointer), not the pointer it holds.
        print_pointer_field("*Newhandle: ", Newhandle);
        std::printf(", Newbytes: %lld, *Newlock: %d\n", static_cast<long long>(want),
                    Newlock != nullptr ? *Newlock : 0);
        report_cache_failure("BUFFER TOO BIG TO FIT IN CACHE!\n");
    }
    if (Newlock == nullptr || *Newlock == 0)
    {
        report_cache_failure("ALLOCACHE CALLED WITH LOCK OF 0!\n");
    }
    int32_t size = static_cast<int32_t>(want);

    int64_t best = INT32_MAX;
    int32_t best_z = -1;
    int32_t best_start = 0;
    int32_t start = Cachesize;
    for (int32_t z = cacnum - 1; z >= 0; z--)
    {
        start -= cache_entries[z].length;
        int64_t end = static_cast<int64_t>(start) + size;
        if (end > Cachesize)
        {
            continue;
        }
        int64_t cost = 0;
        bool possible = true;
        int64_t at = start;
        for (int32_t i = z; i < cacnum && at < end; i++)
        {
            uint8_t v = *cache_entries[i].lock;
            if (v >= CACHE_LOCK_HELD)
            {
                possible = false;
                break;
            }
            if (v != 0)
            {
                cost += (static_cast<int64_t>(lock_weight[v]) *
                         (static_cast<int64_t>(cache_entries[i].length) + 65536)) >> 32;
                if (cost >= best)
                {
                    break;
                }
            }
            at += cache_entries[i].length;
        }
        if (possible && cost < best)
        {
            best = cost;
            best_z = z;
            best_start = start;
            if (cost == 0)
            {
                break;
            }
        }
    }
    if (best_z < 0)
    {
        report_cache_failure("CACHE SPACE ALL LOCKED UP!\n");
    }

    // Evict everything the window covers. Any owner's pointer is nulled, whatever its lock:
    // an owner that set its lock to 0 must not keep pointing into space handed on.
    int64_t covered = 0;
    int32_t y = best_z;
    while (covered < size)
    {
        cache_entry_t& e = cache_entries[y];
        if (e.owner != nullptr)
        {
            *e.owner = nullptr;
        }
        covered += e.length;
        y++;
    }
    int32_t gone = y - best_z - 1;
    if (gone > 0)
    {
        std::memmove(&cache_entries[best_z + 1], &cache_entries[y],
                     sizeof(cache_entry_t) * static_cast<size_t>(cacnum - y));
        cacnum -= gone;
    }
    cache_entries[best_z] = cache_entry_t{Newhandle, size, Newlock};
    *Newhandle = cache_start + best_start;

    int32_t rest = static_cast<int32_t>(covered - size);
    if (rest > 0)
    {
        int32_t next = best_z + 1;
        if (next < cacnum && is_free_space(next))
        {
            cache_entries[next].length += rest;
        }
        else
        {
            insert_entry(next, cache_entry_t{nullptr, rest, &zero_lock});
        }
    }
}

void release_cache_buffer(const uint8_t* address)
{
    for (int32_t i = 0; i < cacnum; i++)
    {
        cache_entry_t& e = cache_entries[i];
        if (e.owner == nullptr || *e.owner != address)
        {
            continue;
        }
        *e.owner = nullptr;
        e.owner = nullptr;
        e.lock = &zero_lock;
        if (i > 0 && is_free_space(i - 1))
        {
            cache_entries[i - 1].length += e.length;
            remove_entry(i);
            i--;
        }
        else if (i + 1 < cacnum && is_free_space(i + 1))
        {
            cache_entries[i + 1].length += e.length;
            remove_entry(i);
            i--;
        }
    }
}

void age_cache()
{
    if (cacnum <= 0)
    {
        return;
    }
    if (age_cursor >= cacnum)
    {
        age_cursor = cacnum - 1;
    }
    for (int32_t n = (cacnum >> 4) + 1; n > 0; n--)
    {
        uint8_t* lock = cache_entries[age_cursor].lock;
        if (*lock >= 2 && *lock < CACHE_LOCK_HELD)
        {
            (*lock)--;
        }
        age_cursor--;
        if (age_cursor < 0)
        {
            age_cursor = cacnum - 1;
        }
    }
}

void fill_dwords(void* dest, int32_t count, int32_t value)
{
    uint8_t* d = static_cast<uint8_t*>(dest);
    for (int32_t k = 0; k < count; k++)
    {
        fill_bytes_from_pattern(d + static_cast<size_t>(k) * 4, 4, value);
    }
}

void fill_bytes_from_pattern(void* dest, int32_t count, int32_t value)
{
    uint8_t* d = static_cast<uint8_t*>(dest);
    uint32_t v = static_cast<uint32_t>(value);
    for (int32_t k = 0; k < count; k++)
    {
        d[k] = static_cast<uint8_t>(v >> (8 * (k & 3)));
    }
}

void copy_dwords(const void* src, void* dest, int32_t count)
{
    if (count > 0)
    {
        std::memmove(dest, src, static_cast<size_t>(count) * 4);
    }
}

void copy_byte_range(const void* src, void* dest, int32_t count)
{
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dest);
    for (int32_t k = 0; k < count; k++)
    {
        d[k] = s[k];
    }
}
