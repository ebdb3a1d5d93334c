/*
 * Starts and stops the engine on a small archive built for each test and checks the global state
 * it leaves behind. The fixture resets the modules, writes generated tables and a palette into a
 * GRP file in a temporary folder and opens it, because start_engine reads its data from the open
 * archive. The tests then spoil globals before a start, repeat or omit calls, swap in a faulty
 * palette, or follow the palette into a saved screenshot. Teardown stops the engine before it
 * resets the modules, so nothing leaks into the next test.
 */
#include "Engine/src/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/palette.h"
#include "Engine/src/reader.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"

class Engine : public testing::Test
{
protected:
    temp_dir_t dir;
    void SetUp() override
    {
        engine_reset();
        tables_reset();
        palette_reset();
        archive_reset();
        kit_t kit;
        make_kit_tables(kit);
        make_kit_palette(kit);
        // A fatal failure here makes gtest skip the test body, so no test runs on an archive that
        // was not opened; TearDown still runs.
        ASSERT_TRUE(write_file(dir.file("brax3d.grp"), grp_build(kit.members)));
        ASSERT_EQ(open_archive(dir.file("brax3d.grp").c_str()), 0);
    }
    void TearDown() override
    {
        stop_engine();
        engine_reset();
        palette_reset();
        tables_reset();
        archive_reset();
        world_reset();
        game_clock = 0;
    }
};

TEST_F(Engine, StartGivesDefaultsAndLoadsBothFiles)
{
    // Each value differs from the default expected below, so a start that left one alone would
    // fail the test.
    sky_mode = 0;
    sky_tile_offsets[7] = 3;
    sky_y_scale = 5;
    view_visibility = 1;
    sky_visibility = 2;
    map_seen_marking = 1;
    map_seen_wall_bits[10] = 0xff;
    game_clock = 999;
    static uint8_t fake_pixels[4];
    tile_pixels[12] = fake_pixels;

    start_engine();
    EXPECT_EQ(sky_mode, 2);
    EXPECT_EQ(sky_tile_offsets[7], 0);
    EXPECT_EQ(sky_tiles_log2, 0);
    EXPECT_EQ(sky_y_scale, 65536);
    EXPECT_EQ(sky_y_offset, 0);
    EXPECT_EQ(view_visibility, 512);
    EXPECT_EQ(sky_visibility, 512);
    EXPECT_EQ(map_seen_marking, 0);
    EXPECT_EQ(map_seen_wall_bits[10], 0);
    EXPECT_EQ(game_clock, 0);
    EXPECT_EQ(tile_pixels[12], nullptr);
    // Entry 512 is a quarter turn of the 2048-step circle, where the sine peaks at 16384.
    EXPECT_EQ(sine_table[512], 16384);
    EXPECT_EQ(int_sqrt(4096), 64);
    EXPECT_EQ(shade_count, 32);
    ASSERT_NE(shade_tables[0], nullptr);
    ASSERT_NE(translucency_table, nullptr);

    // A second start reads the palette again and drops the extra shade tables.
    uint8_t remap[256] = {};
    make_shade_table(9, remap, 0, 0, 0, 0);
    ASSERT_NE(shade_tables[9], nullptr);
    start_engine();
    EXPECT_EQ(shade_tables[9], nullptr);
    ASSERT_NE(shade_tables[0], nullptr);

    stop_engine();
    EXPECT_EQ(translucency_table, nullptr);
    stop_engine();  // stopping twice is harmless
}

TEST_F(Engine, StopWithoutStartIsHarmless)
{
    stop_engine();
    EXPECT_EQ(translucency_table, nullptr);
}

TEST_F(Engine, BadPaletteEndsTheRun)
{
    archive_reset();
    std::vector<uint8_t> palette = make_palette_dat();
    // Byte 5 is the blue component of colour 1, and 99 is beyond the 6-bit limit of 63.
    palette[5] = 99;
    ASSERT_TRUE(write_file(dir.file("bad.grp"),
                           grp_build({{"TABLES.DAT", make_tables_dat()}, {"PALETTE.DAT", palette}})));
    ASSERT_EQ(open_archive(dir.file("bad.grp").c_str()), 0);
    // The death test matches its pattern against stderr, so dup2 first sends the child's stdout
    // there. The exit happens in the child process, and the test program itself carries on.
    EXPECT_EXIT((dup2(2, 1), start_engine()), testing::ExitedWithCode(1),
                "palette.dat has a colour component above 63");
}

TEST_F(Engine, BrightnessReachesTheDisplay)
{
    start_engine();
    display_open(0, nullptr, "test", "test");
    ASSERT_EQ(enter_graphics_mode(320, 240), 0);
    EXPECT_EQ(graphics_mode, GRAPHICS_MODE_ON);
    apply_brightness(6, base_palette);
    // The display's own screenshot carries the palette it was given (B, G, R, 0 per colour,
    // 0..63 scaled to 0..255).
    std::string path = dir.file("shot.bmp");
    display_save_bmp(path.c_str());
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(read_file(path, bmp));
    // 54 bytes is the file header of 14 plus the smallest info header of 40; 1024 is 256 colours
    // of four bytes.
    ASSERT_GT(bmp.size(), 54u + 1024u);
    // The info header stores its own length in its first field. The colours follow it, so their
    // offset is computed rather than fixed at 54.
    uint32_t header = load_u32le(&bmp[14]);
    const uint8_t* colours = &bmp[14 + header];
    for (int i = 0; i < 256; i++)
    {
        for (int c = 0; c < 3; c++)
        {
            // Each brightness level has 64 entries, so level 6 begins at 384. BMP stores blue
            // first, hence 2 - c. A component of 31 becomes 125 after the fraction is dropped.
            int component = brightness_table[6 * 64 + base_palette[i * 3 + 2 - c]];
            ASSERT_EQ(colours[i * 4 + c], static_cast<int>(component / 63.0 * 255.0)) << i << " " << c;
        }
    }
    stop_engine();
    EXPECT_EQ(graphics_mode, 0);
}
