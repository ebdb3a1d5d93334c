// The remote-sound lump file: the kit's file read back, lumps in the cache under their locks,
// damaged files refused with the game going on, bad lump numbers, and start-up's step.
#include "game/loop/rts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/cache.h"
#include "Engine/src/reader.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit_rts.h"

namespace
{

constexpr int32_t BLOCK = 1 << 20;
// Shared by the tests of the fixture and handed to `start_cache` anew in each `SetUp`.
uint8_t cache_block[BLOCK];

// Where lump i's directory entry starts.
size_t entry(int32_t directory, int32_t i)
{
    // Within an entry the lump's position is at +0 and its size at +4, which is how the damage
    // cases below address them.
    return static_cast<size_t>(directory) + static_cast<size_t>(RTS_DIRECTORY_ENTRY_SIZE) * i;
}

std::vector<uint8_t> kit_file()
{
    return rts_build(kit_rts_lumps());
}

// Returns what `RTS_Start` printed. The opened file stays in place afterwards, so a test can go on
// to fetch sounds from it.
std::string start(const std::string& path)
{
    testing::internal::CaptureStdout();
    RTS_Start(path.c_str());
    return testing::internal::GetCapturedStdout();
}

// The blocks of a VOC image from its first block to the end block; false when they do not
// add up to the file.
bool voc_blocks_fit(const std::vector<uint8_t>& voc)
{
    // 26 bytes is the fixed VOC header; checking the size first keeps the compare and the read at
    // byte 20 inside the vector. The signature is 19 letters and the 0x1A byte, hence 20.
    if (voc.size() < 26 || std::memcmp(voc.data(), "Creative Voice File\x1A", 20) != 0)
    {
        return false;
    }
    size_t at = load_u16le(voc.data() + 20);
    while (at < voc.size() && voc[at] != 0)
    {
        // A block starts with a type byte and three size bytes, so all four must be present before
        // the size is read.
        if (at + 4 > voc.size())
        {
            return false;
        }
        // The size is 24 bits, low byte first, and does not count the four bytes before it: 34 12
        // 00 gives 4660, so the next block is 4664 bytes on.
        at += 4 + (voc[at + 1] | (voc[at + 2] << 8) | (voc[at + 3] << 16));
    }
    // The end block is a lone zero byte and must be the last one. A size that overshoots, or a
    // missing end block, leaves `at` at or past the file's size, and the sum cannot match.
    return at + 1 == voc.size();
}

}  // namespace

class Rts : public testing::Test
{
protected:
    void SetUp() override
    {
        // `rts_lump_cache` points into the cache, so the lump state and the cache are reset
        // together before the block is started again.
        rts_reset();
        cache_reset();
        start_cache(cache_block, BLOCK);
    }
    void TearDown() override
    {
        rts_reset();
        cache_reset();
    }
    temp_dir_t dir;
};

TEST_F(Rts, KitFileGivesTenRemoteSoundsFromLumpOne)
{
    std::vector<kit_member_t> lumps = kit_rts_lumps();
    ASSERT_EQ(lumps.size(), 11u);
    std::string path = dir.file(KIT_RTS_NAME);
    ASSERT_TRUE(write_file(path, kit_file()));
    EXPECT_EQ(start(path), "RTS Manager Started.\n    Adding " + path + ".\n");
    EXPECT_EQ(numlumps, 11);
    // Lump 0 is a note and not a sound, so the count is one less than `numlumps`.
    EXPECT_EQ(RTS_SoundCount(), 10);
    EXPECT_EQ(std::string(rts_lumps[0].name, 7), "KITNOTE");
    EXPECT_EQ(std::string(rts_lumps[10].name, 8), "REMOTE10") << "all eight characters, no terminator";
    for (int32_t n = 0; n < 10; n++)
    {
        // Remote sound n is lump n + 1: sound 0 comes from lump 1 and sound 9 from lump 10.
        const std::vector<uint8_t>& want = lumps[static_cast<size_t>(n + 1)].bytes;
        EXPECT_TRUE(voc_blocks_fit(want)) << n;
        uint8_t* data = RTS_GetSound(n);
        ASSERT_NE(data, nullptr) << n;
        EXPECT_EQ(data[0], 'C') << "played as VOC";
        EXPECT_EQ(std::vector<uint8_t>(data, data + want.size()), want) << "remote sound " << n;
        EXPECT_EQ(rts_lump_locks[n + 1], RTS_LOCK_HELD);
    }
    EXPECT_EQ(rts_lump_cache[0], nullptr) << "lump 0 is never fetched";
}

TEST_F(Rts, LocksRiseWhileHeldAndRestAtLevelEntry)
{
    std::string path = dir.file("x.rts");
    ASSERT_TRUE(write_file(path, kit_file()));
    start(path);
    uint8_t* first = RTS_GetSound(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RTS_GetSound(2), first) << "from the cache";
    // Sound 2 is lump 3. The first fetch set its lock to 200, and the second raised it by one.
    EXPECT_EQ(rts_lump_locks[3], 201);
    rts_release_lump(3);
    rts_release_lump(3);
    // Two releases go 201, 200, 199. At 199 the lump no longer counts as held, so the third
    // release below changes nothing.
    EXPECT_EQ(rts_lump_locks[3], 199);
    rts_release_lump(3);
    EXPECT_EQ(rts_lump_locks[3], 199) << "only held locks go down";
    RTS_GetSound(2);
    EXPECT_EQ(rts_lump_locks[3], 200) << "a lock below 200 becomes 200";
    // One more step past 255 would bring an 8-bit lock round to 0, so a fetch has to leave it
    // alone.
    rts_lump_locks[3] = 255;
    RTS_GetSound(2);
    EXPECT_EQ(rts_lump_locks[3], 255) << "the top lock stays held";

    rts_reset_locks();
    for (int32_t i = 0; i < numlumps; i++)
    {
        EXPECT_EQ(rts_lump_locks[i], RTS_LOCK_RESTING) << i;
    }
    // At rest the lump may be evicted; it is read again from the file.
    uint8_t* hog = nullptr;
    uint8_t hog_lock = 1;
    // Asks for the whole block less the slack, which can only be met by evicting lump 3. Eviction
    // clears the owner's pointer, and that is what the next check sees.
    ALLOCACHE(&hog, BLOCK - CACHE_ENTRY_SLACK, &hog_lock);
    EXPECT_EQ(rts_lump_cache[3], nullptr);
    // Keeps the big block evictable, so that fetching the lump can push it out in turn; `hog` is
    // null at the end for that reason.
    hog_lock = 1;
    uint8_t* again = RTS_GetSound(2);
    ASSERT_NE(again, nullptr);
    const std::vector<uint8_t> want = kit_rts_lumps()[3].bytes;
    EXPECT_EQ(std::vector<uint8_t>(again, again + want.size()), want);
    EXPECT_EQ(hog, nullptr);
}

TEST_F(Rts, MissingOrEmptyFileGivesNoRemoteSounds)
{
    EXPECT_EQ(start(dir.file("none.rts")), "RTS Manager Started.\n");
    EXPECT_EQ(numlumps, 0);
    // No lumps at all gives 0 - 1, so callers see -1 and not 0 when there is no file.
    EXPECT_EQ(RTS_SoundCount(), -1);
    std::string path = dir.file("empty.rts");
    // A valid file with no lumps is still announced as added, unlike a missing one.
    ASSERT_TRUE(write_file(path, rts_build({})));
    EXPECT_EQ(start(path), "RTS Manager Started.\n    Adding " + path + ".\n");
    EXPECT_EQ(numlumps, 0);
}

TEST_F(Rts, DamagedFilesAreRefusedAndTheGameGoesOn)
{
    const std::vector<uint8_t> good = kit_file();
    const int32_t directory = static_cast<int32_t>(load_u32le(good.data() + 8));
    const int32_t length = static_cast<int32_t>(good.size());
    struct Case
    {
        const char* what;
        // Plain function pointers, so the lambdas cannot capture; the directory position and the
        // undamaged file's length are passed in instead.
        void (*damage)(std::vector<uint8_t>& f, int32_t directory, int32_t length);
        const char* why;  // null: the magic's own message
    };
    const Case cases[] = {
        {"shorter than the header", [](std::vector<uint8_t>& f, int32_t, int32_t) { f.resize(11); },
         "shorter than its header"},
        {"another magic", [](std::vector<uint8_t>& f, int32_t, int32_t) { f[0] = 'P'; }, nullptr},
        {"a negative lump count", [](std::vector<uint8_t>& f, int32_t, int32_t) { store_u32le(&f[4], 0xFFFFFFFFu); },
         "a negative lump count"},
        {"a huge lump count", [](std::vector<uint8_t>& f, int32_t, int32_t) { store_u32le(&f[4], 0x7FFFFFFFu); },
         "its directory lies outside the file"},
        {"the directory cut short", [](std::vector<uint8_t>& f, int32_t, int32_t) { f.resize(f.size() - 1); },
         "its directory lies outside the file"},
        {"the directory past the end",
         [](std::vector<uint8_t>& f, int32_t, int32_t length) { store_u32le(&f[8], static_cast<uint32_t>(length)); },
         "its directory lies outside the file"},
        {"a negative directory position",
         [](std::vector<uint8_t>& f, int32_t, int32_t) { store_u32le(&f[8], 0x80000000u); },
         "its directory lies outside the file"},
        {"a negative lump position",
         [](std::vector<uint8_t>& f, int32_t d, int32_t) { store_u32le(&f[entry(d, 4)], 0xFFFFFFF0u); },
         "lump 4 lies outside the file"},
        {"a negative lump size",
         [](std::vector<uint8_t>& f, int32_t d, int32_t) { store_u32le(&f[entry(d, 2) + 4], 0xFFFFFFFFu); },
         "lump 2 lies outside the file"},
        {"a lump past the end",
         [](std::vector<uint8_t>& f, int32_t d, int32_t length) {
             // A size equal to the whole file runs past the end from any position above 0.
             store_u32le(&f[entry(d, 10) + 4], static_cast<uint32_t>(length));
         },
         "lump 10 lies outside the file"},
        {"a lump whose end passes 32 bits",
         [](std::vector<uint8_t>& f, int32_t d, int32_t) {
             // The two add up to 0xFFFFFFE0, which is -32 as a signed 32-bit number; an end
             // computed that way would seem to lie before the end of the file.
             store_u32le(&f[entry(d, 7)], 0x7FFFFFF0u);
             store_u32le(&f[entry(d, 7) + 4], 0x7FFFFFF0u);
         },
         "lump 7 lies outside the file"},
    };
    std::string path = dir.file("bad.rts");
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file = good;
        c.damage(file, directory, length);
        ASSERT_TRUE(write_file(path, file));
        std::string said = c.why != nullptr
                               ? "RTS file " + path + " is damaged (" + c.why + "); remote sounds are left out.\n"
                               : "RTS file " + path + " doesn't have IWAD id\n";
        EXPECT_EQ(start(path), "RTS Manager Started.\n    Adding " + path + ".\n" + said) << c.what;
        // A refused file must leave no half-built state: neither lumps nor cache slots remain.
        EXPECT_EQ(numlumps, 0) << c.what;
        EXPECT_EQ(rts_cache_slots, 0) << c.what;
    }
}

TEST_F(Rts, BadLumpNumbersAndOversizedLumps)
{
    std::string path = dir.file("x.rts");
    ASSERT_TRUE(write_file(path, kit_file()));
    struct Case
    {
        int32_t n;
        const char* message;
    };
    // The messages show the lump number, n + 1. Sound 10 asks for lump 11 of 11, and INT32_MAX
    // wraps to the lowest number and is still refused as too high. Sound -2 becomes lump -1, which
    // is stopped later, in `RTS_ReadLump`.
    const Case cases[] = {
        {10, "RTS_GetSound: 11 >= 11\n"},
        {INT32_MAX, "RTS_GetSound: -2147483648 >= 11\n"},
        {-2, "RTS_ReadLump: -1 < 0"},
    };
    struct Ask
    {
        const char* path;
        int32_t n;
    };
    for (const Case& c : cases)
    {
        Ask ask{path.c_str(), c.n};
        // A bad number ends the program with exit code 1, so it is asked for in a child process.
        // The lambda captures nothing, and `Ask` carries its arguments through the pointer.
        run_result_t r = run_in_child(
            [](void* ctx) {
                const Ask* a = static_cast<const Ask*>(ctx);
                RTS_Start(a->path);
                RTS_GetSound(a->n);
            },
            &ask);
        EXPECT_EQ(r.exit_code, 1) << c.n;
        // Guards the subtraction in the next line, which would wrap for a shorter output. Only the
        // tail is compared, as the start-up lines come first.
        ASSERT_GE(r.output.size(), std::strlen(c.message)) << r.output;
        EXPECT_EQ(r.output.substr(r.output.size() - std::strlen(c.message)), c.message) << c.n;
    }
    // A lump the cache cannot hold is refused, and the cache is left alone.
    cache_reset();
    // Static because the cache goes on using it until `TearDown` resets it, after this function
    // has returned.
    static uint8_t small[64];
    start_cache(small, sizeof(small));
    start(path);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RTS_GetSound(0), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "RTS_GetSound: lump 1 of " + std::to_string(kit_rts_lumps()[1].bytes.size()) +
                  " bytes does not fit in the cache\n");
    // Still the single entry the cache started with: the refused lump has neither split nor
    // evicted anything.
    EXPECT_EQ(cacnum, 1);
}

TEST(RtsStartup, StartUpOpensTheSetupFilesRemoteSoundFile)
{
    // Step 31: the default name, "BRAX.RTS", beside the program; a damaged file is left out
    // and start-up goes on to the palette step.
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_kit.grp"));
    struct Case
    {
        std::vector<uint8_t> file;  // empty: none
        std::string lines;
    };
    std::vector<uint8_t> bad = rts_build(kit_rts_lumps());
    bad[0] = 'P';
    const Case cases[] = {
        {rts_build(kit_rts_lumps()), "RTS Manager Started.\n    Adding BRAX.RTS.\nUsing .RTS file:BRAX.RTS\n"},
        {bad, "RTS Manager Started.\n    Adding BRAX.RTS.\nRTS file BRAX.RTS doesn't have IWAD id\n"},
        {{}, "RTS Manager Started.\n"},
    };
    for (const Case& c : cases)
    {
        // The cases share one directory, so the file of the case before must go, or the last case
        // would not find it missing.
        std::remove(dir.file("BRAX.RTS").c_str());
        if (!c.file.empty())
        {
            ASSERT_TRUE(write_file(dir.file("BRAX.RTS"), c.file));
        }
        run_result_t r = run_program({BRAX3D_EXE}, dir.path, "");
        // The expected lines are joined to the palette line, so extra output between them fails
        // the test too. That also shows that the damaged file gets no "Using .RTS file" line.
        EXPECT_NE(r.output.find(c.lines + "Loading palette/lookups.\n"), std::string::npos) << r.output;
        EXPECT_EQ(r.exit_code, 0) << r.output;
    }
}
