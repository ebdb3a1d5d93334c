#include "Engine/src/cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace
{
constexpr int32_t BLOCK = 65536;
uint8_t block[BLOCK];
uint8_t* owner[64];
uint8_t lock[64];

// Entries tile the block and every owned entry's pointer names its start.
std::string check_cache()
{
    int64_t at = 0;
    for (int32_t i = 0; i < cacnum; i++)
    {
        const cache_entry_t& e = cache_entries[i];
        if (e.length <= 0)
        {
            return "entry " + std::to_string(i) + " empty";
        }
        if (e.owner != nullptr && *e.owner != block + at)
        {
            return "owner of entry " + std::to_string(i) + " does not point at its start";
        }
        at += e.length;
    }
    return at == Cachesize ? "" : "lengths do not add up";
}

class Cache : public testing::Test
{
protected:
    void SetUp() override
    {
        cache_reset();
        start_cache(block, BLOCK);
        for (int i = 0; i < 64; i++)
        {
            owner[i] = nullptr;
            lock[i] = 0;
        }
    }
    void alloc(int k, int32_t bytes, uint8_t lock_value)
    {
        lock[k] = lock_value;
        ALLOCACHE(&owner[k], bytes, &lock[k]);
        EXPECT_EQ(check_cache(), "") << "after allocating " << k;
    }
    void TearDown() override
    {
        cache_reset();
    }
};
} // namespace

TEST_F(Cache, FreshCachePlacesOneAfterAnother)
{
    alloc(0, 100, 1);
    alloc(1, 1000, 1);
    alloc(2, 1, 150);
    EXPECT_EQ(owner[0], block);
    EXPECT_EQ(owner[1], block + 115);
    EXPECT_EQ(owner[2], block + 115 + 1015);
    EXPECT_EQ(cacnum, 4);
    EXPECT_EQ(cache_entries[3].length, BLOCK - 115 - 1015 - 16);
}

TEST_F(Cache, ExactFitEvictsNothing)
{
    alloc(0, 1000 - 15, 199);
    alloc(1, BLOCK - 1000 - 15, 199);
    EXPECT_EQ(cacnum, 2);
    release_cache_buffer(owner[0]);
    EXPECT_EQ(owner[0], nullptr);
    EXPECT_EQ(cacnum, 2);
    alloc(2, 1000 - 15, 5);
    EXPECT_EQ(owner[2], block);
    EXPECT_EQ(owner[1], block + 1000);
}

TEST_F(Cache, EvictsTheCheaperLockFirst)
{
    // Two equal halves: lock 199 first, lock 1 second; the lock-1 half goes.
    alloc(0, BLOCK / 2 - 15, 199);
    alloc(1, BLOCK / 2 - 15, 1);
    alloc(2, 100, 50);
    EXPECT_EQ(owner[1], nullptr);
    EXPECT_EQ(lock[1], 1);
    EXPECT_EQ(owner[0], block);
    EXPECT_EQ(owner[2], block + BLOCK / 2);
    // And the other way round.
    SetUp();
    alloc(0, BLOCK / 2 - 15, 1);
    alloc(1, BLOCK / 2 - 15, 199);
    alloc(2, 100, 50);
    EXPECT_EQ(owner[0], nullptr);
    EXPECT_EQ(owner[1], block + BLOCK / 2);
    EXPECT_EQ(owner[2], block);
    // A remainder lands in a new free entry right after the newcomer.
    EXPECT_EQ(cacnum, 3);
    EXPECT_EQ(cache_entries[1].lock[0], 0);
    EXPECT_EQ(cache_entries[1].length, BLOCK / 2 - 115);
}

TEST_F(Cache, HeldLocksAreNeverEvicted)
{
    alloc(0, BLOCK / 4 - 15, 200);
    alloc(1, BLOCK / 4 - 15, 1);
    alloc(2, BLOCK / 4 - 15, 255);
    alloc(3, BLOCK / 4 - 15, 150);
    // A quarter fits in place of 1 or of 3; 3 is met first but costs more.
    alloc(4, BLOCK / 4 - 15, 100);
    EXPECT_EQ(owner[1], nullptr);
    EXPECT_EQ(owner[4], block + BLOCK / 4);
    EXPECT_EQ(owner[3], block + 3 * BLOCK / 4);
    // Equal costs (locks 1 and 2 weigh the same at this size): the window nearest the end
    // wins.
    lock[4] = 1;
    lock[3] = 2;
    alloc(5, BLOCK / 4 - 15, 100);
    EXPECT_EQ(owner[3], nullptr);
    EXPECT_EQ(owner[5], block + 3 * BLOCK / 4);
    // Two quarters cannot be had: every pair of neighbours holds a held lock.
    EXPECT_EQ(run_in_child([](void*) {
                  lock[6] = 1;
                  ALLOCACHE(&owner[6], BLOCK / 2 - 15, &lock[6]);
              }, nullptr).exit_code, 1);
}

TEST_F(Cache, ReleaseMergesWithOneNeighbour)
{
    alloc(0, 985, 10);
    alloc(1, 985, 10);
    alloc(2, 985, 10);
    release_cache_buffer(owner[1]);
    EXPECT_EQ(cacnum, 4);  // 0, free, 2, free remainder: neither neighbour was free
    release_cache_buffer(owner[0]);
    EXPECT_EQ(cacnum, 3);  // merged into the next free entry
    EXPECT_EQ(cache_entries[0].length, 2000);
    release_cache_buffer(owner[2]);
    // Merges with the previous one only, leaving two free entries side by side.
    EXPECT_EQ(cacnum, 2);
    EXPECT_EQ(cache_entries[0].length, 3000);
    EXPECT_EQ(check_cache(), "");
}

TEST_F(Cache, AgeingLowersOnlyEvictableLocks)
{
    const uint8_t values[] = {0, 1, 2, 199, 200, 255};
    for (int i = 0; i < 6; i++)
    {
        alloc(i, 100, 1);
    }
    for (int i = 0; i < 6; i++)
    {
        lock[i] = values[i];
    }
    // 7 entries (six and the free rest): a slice of one per call, walking down and wrapping.
    for (int round = 0; round < 7; round++)
    {
        age_cache();
    }
    const uint8_t expect[] = {0, 1, 1, 198, 200, 255};
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(lock[i], expect[i]) << i;
    }
}

TEST_F(Cache, AgeingSliceIsASixteenthPlusOne)
{
    // 32 resources and the free rest: 33 entries, three per call. The cursor starts at entry
    // 0, then wraps to the last entry (the free rest) and walks down.
    for (int i = 0; i < 32; i++)
    {
        alloc(i, 100, 100);
    }
    ASSERT_EQ(cacnum, 33);
    age_cache();
    EXPECT_EQ(lock[0], 99);
    EXPECT_EQ(lock[31], 99);
    EXPECT_EQ(lock[30], 100);
    EXPECT_EQ(lock[1], 100);
    age_cache();
    EXPECT_EQ(lock[30], 99);
    EXPECT_EQ(lock[29], 99);
    EXPECT_EQ(lock[28], 99);
    EXPECT_EQ(lock[27], 100);
}

TEST_F(Cache, MemoryRoutines)
{
    uint8_t buf[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    copy_byte_range(buf, buf + 1, 5);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 7), (std::vector<uint8_t>{9, 9, 9, 9, 9, 9, 3}));
    fill_bytes_from_pattern(buf, 6, 0x44332211);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 7),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 3}));
    fill_dwords(buf, 2, -2);
    EXPECT_EQ(buf[7], 0xff);
    EXPECT_EQ(buf[0], 0xfe);
    uint8_t out[8] = {};
    copy_dwords(buf, out, 2);
    EXPECT_EQ(out[4], 0xfe);
    fill_dwords(buf, -1, 0);
    EXPECT_EQ(buf[0], 0xfe);
}

struct failure_case_t
{
    const char* what;
    void (*run)();
    const char* tail;
};

static void all_held()
{
    lock[0] = 200;
    ALLOCACHE(&owner[0], BLOCK - 15, &lock[0]);
    lock[1] = 10;
    ALLOCACHE(&owner[1], 1, &lock[1]);
}

static void too_big()
{
    lock[0] = 1;
    ALLOCACHE(&owner[0], BLOCK - 14, &lock[0]);
}

static void overflowing_size()
{
    lock[0] = 1;
    ALLOCACHE(&owner[0], INT32_MAX - 3, &lock[0]);
}

static void negative_size()
{
    lock[0] = 1;
    ALLOCACHE(&owner[0], -20, &lock[0]);
}

static void lock_zero()
{
    lock[0] = 0;
    ALLOCACHE(&owner[0], 10, &lock[0]);
}

static void too_many()
{
    static uint8_t* owners[MAXCACHEOBJECTS + 1];
    static uint8_t locks[MAXCACHEOBJECTS + 1];
    static uint8_t big[MAXCACHEOBJECTS * 16 + 64];
    cache_reset();
    start_cache(big, sizeof(big));
    for (int i = 0; i <= MAXCACHEOBJECTS; i++)
    {
        locks[i] = 200;
        ALLOCACHE(&owners[i], 1, &locks[i]);
    }
}

TEST_F(Cache, FailuresAreReportedAndFatal)
{
    const failure_case_t cases[] = {
        {"all held", all_held, "ERROR: CACHE SPACE ALL LOCKED UP!\n"},
        {"too big", too_big, "ERROR: BUFFER TOO BIG TO FIT IN CACHE!\n"},
        {"overflowing size", overflowing_size, "ERROR: BUFFER TOO BIG TO FIT IN CACHE!\n"},
        {"negative size", negative_size, "ERROR: BUFFER TOO BIG TO FIT IN CACHE!\n"},
        {"lock zero", lock_zero, "ERROR: ALLOCACHE CALLED WITH LOCK OF 0!\n"},
        {"too many", too_many,
         "ERROR: Too many objects in cache! (cacnum > MAXCACHEOBJECTS)\n"},
    };
    for (const failure_case_t& c : cases)
    {
        run_result_t r = run_in_child([](void* p) { static_cast<const failure_case_t*>(p)->run(); },
                                      const_cast<failure_case_t*>(&c));
        EXPECT_EQ(r.exit_code, 1) << c.what;
        std::string tail = c.tail;
        ASSERT_GE(r.output.size(), tail.size()) << c.what;
        EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail) << c.what;
    }
}

static std::string hex_pointer(const void* p)
{
    char b[32];
    std::snprintf(b, sizeof(b), "0x%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return b;
}

TEST_F(Cache, FailureReportText)
{
    run_result_t r = run_in_child([](void*) { all_held(); }, nullptr);
    std::string ptr = hex_pointer(block);
    EXPECT_EQ(r.output, "0- ptr: " + ptr + ", leng: 65536, lock: 200\n"
                        "Cachesize = 65536\nCacnum = 1\nCache length sum = 65536\n"
                        "ERROR: CACHE SPACE ALL LOCKED UP!\n");
    r = run_in_child([](void*) { too_big(); }, nullptr);
    // The handle printed is the owner's pointer variable, not the (null) pointer it holds.
    std::string head = "Cachesize: 65536\n*Newhandle: " + hex_pointer(&owner[0]) +
                       ", Newbytes: 65537, *Newlock: 1\n0- ";
    EXPECT_EQ(r.output.substr(0, head.size()), head);
}
