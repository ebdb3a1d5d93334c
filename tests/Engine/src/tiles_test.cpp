#include "Engine/src/tiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/cache.h"
#include "Engine/src/display/display.h"
#include "Engine/src/view.h"
#include "tests/Engine/src/frame_harness.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit_art.h"

namespace
{
class Tiles : public testing::Test
{
protected:
    temp_dir_t dir;
    kit_t kit;

    void SetUp() override
    {
        tiles_reset();
        archive_reset();
        make_kit_art(kit);
    }
    void TearDown() override
    {
        tiles_reset();
        archive_reset();
        set_game_dir("");
    }
    const std::vector<uint8_t>& member(const std::string& name)
    {
        for (const kit_member_t& m : kit.members)
        {
            if (m.name == name)
            {
                return m.bytes;
            }
        }
        static std::vector<uint8_t> none;
        return none;
    }
    // Packs the given members into an archive and opens it.
    void open_with(const std::vector<kit_member_t>& members)
    {
        std::string path = dir.file("art.grp");
        ASSERT_TRUE(write_file(path, grp_build(members)));
        ASSERT_EQ(open_archive(path.c_str()), 0);
    }
};

bool table_is_empty()
{
    for (int i = 0; i < TILE_LIMIT; i++)
    {
        if (tile_width[i] != 0 || tile_height[i] != 0 || tile_anim[i] != 0)
        {
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> pixels_of(int16_t t)
{
    ensure_tile_loaded(t);
    if (tile_pixels[t] == nullptr)
    {
        return {};
    }
    return std::vector<uint8_t>(tile_pixels[t], tile_pixels[t] + tile_width[t] * tile_height[t]);
}
} // namespace

TEST_F(Tiles, SampleArtLoadsAndReadsBack)
{
    open_with(kit.members);
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    EXPECT_GE(Cachesize, ART_CACHE_MINIMUM);
    // Tile sizes and pixels as the kit drew them.
    const int16_t probes[] = {0, 3, 4, 5, 6, 7, 20, 63, 64, 80, 300, 550};
    for (int16_t t : probes)
    {
        EXPECT_GT(tile_width[t], 0) << t;
        std::vector<uint8_t> p = pixels_of(t);
        ASSERT_EQ(p.size(), static_cast<size_t>(tile_width[t] * tile_height[t])) << t;
        EXPECT_EQ(tile_lock[t], TILE_LOCK_LOADED) << t;
    }
    const art_tile_t odd = art_draw_tile(17, 33, 6, 6);
    EXPECT_EQ(pixels_of(6), odd.pixels);
    EXPECT_EQ(tile_width[13], 0);
    EXPECT_EQ(tile_width[560], 0);
    EXPECT_EQ(tile_size_log2[13], 0x11);
    EXPECT_EQ(tile_size_log2[3], 0x76);   // 64 x 128
    EXPECT_EQ(tile_size_log2[4], 0x66);   // 100 x 100
    EXPECT_EQ(tile_size_log2[5], 0x00 | 0x11);  // 1 x 1
    // Offsets kept in the animation word.
    EXPECT_EQ(static_cast<int8_t>(tile_anim[6] >> ANIM_OFFSET_X_SHIFT), -5);
    EXPECT_EQ(static_cast<int8_t>(tile_anim[6] >> ANIM_OFFSET_Y_SHIFT), 7);
    // A 0 by 0 tile is never read and takes no cache space.
    int32_t entries = cacnum;
    EXPECT_TRUE(pixels_of(13).empty());
    EXPECT_EQ(cacnum, entries);

    // Evicted by another owner, a tile reads back the same bytes.
    std::vector<uint8_t> before = pixels_of(4);
    static uint8_t* hog = nullptr;
    static uint8_t hog_lock = 200;
    ALLOCACHE(&hog, Cachesize - 15, &hog_lock);
    EXPECT_EQ(tile_pixels[4], nullptr);
    release_cache_buffer(hog);
    EXPECT_EQ(pixels_of(4), before);
}

TEST_F(Tiles, LoadingStopsAtTheFirstMissingFile)
{
    // 000 and 001 present, 002 missing, 003 present (loose) but never read.
    std::vector<art_tile_t> late = {art_draw_tile(8, 8, 0, 1)};
    ASSERT_TRUE(write_file(dir.file("tiles003.art"), art_build(700, late)));
    set_game_dir(dir.path.c_str());
    open_with({{"TILES000.ART", member("TILES000.ART")}, {"TILES001.ART", member("TILES001.ART")}});
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    EXPECT_GT(tile_width[80], 0);
    EXPECT_EQ(tile_width[300], 0);
    EXPECT_EQ(tile_width[700], 0);
}

TEST_F(Tiles, DamagedArtFilesAreRefused)
{
    std::vector<art_tile_t> two = {art_draw_tile(8, 8, 0, 1), art_draw_tile(5, 7, 1, 2)};
    std::vector<uint8_t> good = art_build(10, two);
    struct damage_t
    {
        const char* what;
        size_t at;          // where to poke a 32-bit value (or SIZE_MAX for none)
        int32_t value;
        size_t keep;        // bytes kept (truncation), 0 for all
    };
    const damage_t cases[] = {
        {"version 2", 0, 2, 0},
        {"last tile beyond the table", 12, 9300, 0},
        {"first tile negative", 8, -1, 0},
        {"last before first", 12, 9, 0},
        {"pixels cut short", SIZE_MAX, 0, good.size() - 1},
        {"header cut short", SIZE_MAX, 0, 20},
        {"only part of the fixed header", SIZE_MAX, 0, 6},
    };
    for (const damage_t& c : cases)
    {
        std::vector<uint8_t> bad = good;
        if (c.at != SIZE_MAX)
        {
            for (int i = 0; i < 4; i++)
            {
                bad[c.at + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
            }
        }
        if (c.keep != 0)
        {
            bad.resize(c.keep);
        }
        tiles_reset();
        archive_reset();
        // The damaged file is the second one: what the first put in the table is dropped.
        open_with({{"TILES000.ART", member("TILES000.ART")}, {"TILES001.ART", bad}});
        EXPECT_EQ(load_art_header("tiles000.art"), -1) << c.what;
        EXPECT_TRUE(table_is_empty()) << c.what;
    }
    // Negative sizes count as 0 by 0: never read, no space. A tile with one size 0 keeps the
    // other (and its size nibble) but has no pixels either.
    std::vector<art_tile_t> neg = {art_tile_t{-4, -4, 0, {}}, art_tile_t{0, 5, 0, {}},
                                   art_draw_tile(2, 2, 0, 0), art_tile_t{-3, 6, 0, {}}};
    tiles_reset();
    archive_reset();
    open_with({{"TILES000.ART", art_build(0, neg)}});
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    EXPECT_EQ(tile_width[0], 0);
    EXPECT_EQ(tile_height[0], 0);
    EXPECT_EQ(tile_width[1], 0);
    EXPECT_EQ(tile_height[1], 5);
    EXPECT_EQ(tile_size_log2[1], 0x21);
    EXPECT_EQ(tile_width[3], 0);
    EXPECT_EQ(tile_height[3], 0);
    EXPECT_EQ(tile_file_offset[2], ART_HEADER_BYTES + 4 * ART_BYTES_PER_TILE);
    int32_t entries = cacnum;
    EXPECT_TRUE(pixels_of(1).empty());
    EXPECT_EQ(cacnum, entries);
    EXPECT_EQ(pixels_of(2), art_draw_tile(2, 2, 0, 0).pixels);
}

TEST_F(Tiles, AnimationOffsets)
{
    struct
    {
        int32_t kind, frames, speed;
        std::vector<int32_t> expect;  // for clocks 0, 1, 2, ...
    } cases[] = {
        {ANIM_OSCILLATE, 3, 0, {0, 1, 2, 3, 2, 1, 0, 1}},
        {ANIM_FORWARD, 3, 0, {0, 1, 2, 3, 0, 1}},
        {ANIM_BACKWARD, 3, 0, {0, -1, -2, -3, 0}},
        {ANIM_FORWARD, 3, 2, {0, 0, 0, 0, 1, 1, 1, 1, 2}},
        {ANIM_NONE, 3, 0, {0, 0, 0}},
        {ANIM_FORWARD, 0, 0, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        tile_anim[40] = art_anim_word(c.frames, c.kind, 3, -3, c.speed);
        for (size_t t = 0; t < c.expect.size(); t++)
        {
            anim_clock = static_cast<int32_t>(t);
            EXPECT_EQ(tile_anim_offset(40), c.expect[t]) << "kind " << c.kind << " clock " << t;
        }
    }
    EXPECT_EQ(tile_anim_offset(-1), 0);
    EXPECT_EQ(tile_anim_offset(9216), 0);
}

TEST_F(Tiles, UsedBitsLocksAndTransposition)
{
    std::vector<art_tile_t> t = {art_draw_tile(3, 3, 2, 0), art_draw_tile(2, 3, 2, 0)};
    for (int i = 0; i < 9; i++)
    {
        t[0].pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
    open_with({{"TILES000.ART", art_build(0, t)}});
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    ensure_tile_loaded(0);
    transpose_tile(0);
    EXPECT_EQ(pixels_of(0), (std::vector<uint8_t>{0, 3, 6, 1, 4, 7, 2, 5, 8}));
    std::vector<uint8_t> before = pixels_of(1);
    transpose_tile(1);
    EXPECT_EQ(pixels_of(1), before);

    tile_lock[0] = 3;
    tile_lock[1] = 220;
    mark_tile_used(0);
    mark_tile_used(1);
    mark_tile_used(9215);
    mark_tile_used(9216);
    EXPECT_EQ(tile_lock[0], TILE_LOCK_LOADED);
    EXPECT_EQ(tile_lock[1], 220);
    EXPECT_EQ(tile_used_bits[0], 3);
    EXPECT_EQ(tile_used_bits[1151], 0x80);
}

TEST_F(Tiles, MissingArtFileAtReadTimeIsFatal)
{
    ASSERT_TRUE(write_file(dir.file("tiles000.art"), member("TILES000.ART")));
    ASSERT_TRUE(write_file(dir.file("tiles001.art"), member("TILES001.ART")));
    set_game_dir(dir.path.c_str());
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    pixels_of(0);
    std::remove(dir.file("tiles001.art").c_str());
    run_result_t r = run_in_child([](void*) { read_tile_pixels(64); }, nullptr);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.output, "Error, unable to load artfile:'tiles001.art'.\n");
}

// The art file stays open between reads: with tiles000.art gone from the disk after the first
// read, the rest of its tiles still come in order, byte for byte; only after another file was
// read does going back to it need the name again, and then the missing file ends the run.
TEST_F(Tiles, ArtFileStaysOpenBetweenReads)
{
    const std::vector<uint8_t>& file0 = member("TILES000.ART");
    ASSERT_TRUE(write_file(dir.file("tiles000.art"), file0));
    ASSERT_TRUE(write_file(dir.file("tiles001.art"), member("TILES001.ART")));
    set_game_dir(dir.path.c_str());
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    pixels_of(0);
    ASSERT_EQ(std::remove(dir.file("tiles000.art").c_str()), 0);
    for (int16_t t = 1; t < 13; t++)
    {
        auto from = file0.begin() + tile_file_offset[t];
        std::vector<uint8_t> expect(from, from + tile_width[t] * tile_height[t]);
        EXPECT_EQ(pixels_of(t), expect) << t;
    }
    EXPECT_FALSE(pixels_of(64).empty());
    run_result_t r = run_in_child([](void*) { read_tile_pixels(3); }, nullptr);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.output, "Error, unable to load artfile:'tiles000.art'.\n");
}

// Drawing into a tile: the tile takes the sizes and its block becomes the target, a view
// height columns wide and width rows high. A tile without a block, or with one too small, is
// refused; its restore then undoes nothing, so later pairs stay balanced.
TEST_F(Tiles, RedirectViewToTile)
{
    open_with(kit.members);
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    frame_harness_t f(320, 200);
    tile_lock[9215] = 200;
    ALLOCACHE(&tile_pixels[9215], 100 * 160, &tile_lock[9215]);
    uint8_t* block = tile_pixels[9215];
    block[100 * 160] = 0x55;  // the entry's spare bytes, not the tile's
    redirect_view_to_tile(9215, 100, 160);
    EXPECT_EQ(tile_width[9215], 100);
    EXPECT_EQ(tile_height[9215], 160);
    EXPECT_EQ(frame_pixels, block);
    EXPECT_EQ(view_width, 160);
    EXPECT_EQ(view_height, 100);
    fill_view_window(7);
    EXPECT_EQ(std::vector<uint8_t>(block, block + 100 * 160), std::vector<uint8_t>(100 * 160, 7));
    EXPECT_EQ(block[100 * 160], 0x55);
    restore_view_target();
    EXPECT_EQ(frame_pixels, f.pixels());

    redirect_view_to_tile(9214, 200, 320);  // no block
    redirect_view_to_tile(9215, 200, 320);  // block too small
    redirect_view_to_tile(-1, 10, 10);
    EXPECT_EQ(frame_pixels, f.pixels());
    EXPECT_EQ(tile_width[9214], 0);
    EXPECT_EQ(tile_width[9215], 100);
    redirect_view_to_tile(9215, 160, 100);
    EXPECT_EQ(frame_pixels, block);
    EXPECT_EQ(view_width, 100);
    restore_view_target();
    EXPECT_EQ(frame_pixels, f.pixels());
    for (int i = 0; i < 3; i++)
    {
        restore_view_target();
    }
    EXPECT_EQ(frame_pixels, f.pixels());
    EXPECT_EQ(view_stack_depth, 0);
    EXPECT_TRUE(f.guards_intact());
}
