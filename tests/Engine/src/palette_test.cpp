#include "Engine/src/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/reader.h"
#include "Engine/src/tables.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"

// A palette.dat image: the colours, shade count, shade table 0 (row j entry i = i ^ j) and a
// translucency table whose entry a * 256 + b is a.
static std::vector<uint8_t> palette_image(const std::vector<uint8_t>& colours, int16_t shades)
{
    writer_t w;
    write_bytes(w, colours.data(), colours.size());
    write_s16le(w, shades);
    for (int j = 0; j < shades; j++)
    {
        for (int i = 0; i < 256; i++)
        {
            write_u8(w, static_cast<uint8_t>(i ^ j));
        }
    }
    for (int a = 0; a < 256; a++)
    {
        for (int b = 0; b < 256; b++)
        {
            write_u8(w, static_cast<uint8_t>(a));
        }
    }
    return w.bytes;
}

// Colours drawn from a small set so that many are equal or equally far from a target.
static std::vector<uint8_t> crowded_colours()
{
    std::vector<uint8_t> c(PALETTE_RGB_BYTES);
    uint32_t r = 7;
    for (uint8_t& v : c)
    {
        r = r * 1103515245u + 12345u;
        v = static_cast<uint8_t>(((r >> 16) % 8) * 9);
    }
    return c;
}

class Palette : public testing::Test
{
protected:
    void SetUp() override
    {
        palette_reset();
        tables_reset();
        std::vector<uint8_t> t = make_tables_dat();
        ASSERT_EQ(parse_tables(t.data(), static_cast<int32_t>(t.size())), nullptr);
    }
    void TearDown() override
    {
        palette_reset();
        tables_reset();
        archive_reset();
    }
    void load(const std::vector<uint8_t>& image)
    {
        ASSERT_EQ(parse_palette(image.data(), static_cast<int32_t>(image.size())), nullptr);
    }
};

// Brute force: the nearest distance, then the rule for equals. A colour nearer than the
// home bucket's edge bound comes from the grid (home bucket first, then the lowest index);
// otherwise the full scan keeps the highest index.
static int32_t oracle_closest(const uint8_t* pal, int32_t r, int32_t g, int32_t b)
{
    int dist[256];
    int best = INT32_MAX;
    for (int n = 0; n < 256; n++)
    {
        int dr = r - pal[n * 3];
        int dg = g - pal[n * 3 + 1];
        int db = b - pal[n * 3 + 2];
        dist[n] = 30 * dr * dr + 59 * dg * dg + 11 * db * db;
        best = std::min(best, dist[n]);
    }
    static const int e[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    int bound = 1 + std::min({30 * e[r & 7] * e[r & 7], 59 * e[g & 7] * e[g & 7],
                              11 * e[b & 7] * e[b & 7]});
    if (best < bound)
    {
        int fallback = -1;
        for (int n = 0; n < 256; n++)
        {
            if (dist[n] != best)
            {
                continue;
            }
            bool home = (pal[n * 3] >> 3) == (r >> 3) && (pal[n * 3 + 1] >> 3) == (g >> 3) &&
                        (pal[n * 3 + 2] >> 3) == (b >> 3);
            if (home)
            {
                return n;
            }
            if (fallback < 0)
            {
                fallback = n;
            }
        }
        return fallback;
    }
    for (int n = 255; n >= 0; n--)
    {
        if (dist[n] == best)
        {
            return n;
        }
    }
    return -1;
}

TEST_F(Palette, ClosestColourMatchesBruteForce)
{
    struct
    {
        const char* name;
        std::vector<uint8_t> image;
    } palettes[] = {{"kit", make_palette_dat()}, {"crowded", palette_image(crowded_colours(), 4)}};
    for (const auto& p : palettes)
    {
        load(p.image);
        int mismatches = 0;
        for (int r = 0; r < 64; r++)
        {
            for (int g = 0; g < 64; g++)
            {
                for (int b = 0; b < 64; b++)
                {
                    int32_t got = closest_palette_colour(r, g, b);
                    int32_t expect = oracle_closest(base_palette, r, g, b);
                    if (got != expect && mismatches++ < 5)
                    {
                        ADD_FAILURE() << p.name << " (" << r << ", " << g << ", " << b << "): got "
                                      << got << ", expected " << expect;
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << p.name;
    }
    // Ties by hand in the kit palette: its sixteen ramps all start at black (colours 0, 16,
    // ..., 240); an exact match comes from the grid and keeps the lowest index.
    load(make_palette_dat());
    EXPECT_EQ(closest_palette_colour(0, 0, 0), 0);
    // Outside 0..63 the components are taken at the nearest end.
    EXPECT_EQ(closest_palette_colour(-5, 200, -1), closest_palette_colour(0, 63, 0));
}

TEST_F(Palette, ShadeTables)
{
    load(make_palette_dat());
    ASSERT_EQ(shade_count, 32);
    uint8_t identity[256];
    uint8_t reverse[256];
    for (int i = 0; i < 256; i++)
    {
        identity[i] = static_cast<uint8_t>(i);
        reverse[i] = static_cast<uint8_t>(255 - i);
    }

    // make 0: the table exists and keeps its contents on a second call.
    make_shade_table(3, identity, 0, 0, 0, 0);
    ASSERT_NE(shade_tables[3], nullptr);
    shade_tables[3][100] = 77;
    make_shade_table(3, reverse, 0, 0, 0, 0);
    EXPECT_EQ(shade_tables[3][100], 77);
    // Fog components above 63 are ignored.
    make_shade_table(3, reverse, 64, 0, 0, 1);
    EXPECT_EQ(shade_tables[3][100], 77);

    // No fog: shade table 0 seen through the remap.
    make_shade_table(3, reverse, 0, 0, 0, 1);
    for (int j = 0; j < shade_count; j++)
    {
        for (int i = 0; i < 256; i++)
        {
            ASSERT_EQ(shade_tables[3][j * 256 + i], shade_tables[0][j * 256 + 255 - i]);
        }
    }
    // Palette 0 remapped onto itself row by row must not read entries it already rewrote.
    std::vector<uint8_t> before(shade_tables[0], shade_tables[0] + shade_count * 256);
    make_shade_table(0, reverse, 0, 0, 0, 1);
    for (int j = 0; j < shade_count; j++)
    {
        for (int i = 0; i < 256; i++)
        {
            ASSERT_EQ(shade_tables[0][j * 256 + i], before[j * 256 + 255 - i]);
        }
    }

    // Fog: shade 0 shows the remapped colour; later shades close in on the fog colour.
    make_shade_table(5, reverse, 63, 0, 0, 1);
    auto fog_distance = [](int colour) {
        int dr = 63 - base_palette[colour * 3];
        int dg = base_palette[colour * 3 + 1];
        int db = base_palette[colour * 3 + 2];
        return 30 * dr * dr + 59 * dg * dg + 11 * db * db;
    };
    for (int i = 0; i < 256; i++)
    {
        int shown = shade_tables[5][i];
        ASSERT_EQ(std::memcmp(&base_palette[shown * 3], &base_palette[(255 - i) * 3], 3), 0) << i;
        EXPECT_LE(fog_distance(shade_tables[5][31 * 256 + i]), fog_distance(255 - i)) << i;
    }
    // The blend uses floor shifts: a shade's components follow x + (((fog - x) * k) >> 16).
    int j = 17;
    int k = j * 65536 / 32;
    const uint8_t* c = &base_palette[(255 - 40) * 3];
    int32_t expect = closest_palette_colour(c[0] + (((63 - c[0]) * k) >> 16),
                                            c[1] + (((0 - c[1]) * k) >> 16),
                                            c[2] + (((0 - c[2]) * k) >> 16));
    EXPECT_EQ(shade_tables[5][j * 256 + 40], expect);
}

TEST_F(Palette, NothingBeforeThePaletteIsLoaded)
{
    uint8_t identity[256] = {};
    make_shade_table(2, identity, 0, 0, 0, 1);
    EXPECT_EQ(shade_tables[2], nullptr);
}

TEST_F(Palette, BrightnessUpload)
{
    std::vector<uint8_t> colours(PALETTE_RGB_BYTES);
    for (int i = 0; i < PALETTE_RGB_BYTES; i++)
    {
        colours[i] = static_cast<uint8_t>((i * 7) % 64);
    }
    load(palette_image(colours, 2));
    const struct
    {
        int32_t level;
        int32_t used;
    } cases[] = {{0, 0}, {3, 3}, {14, 14}, {15, 15}, {200, 15}, {-1, 15}, {256 + 2, 2}};
    for (const auto& c : cases)
    {
        apply_brightness(c.level, base_palette);
        EXPECT_EQ(current_brightness, c.used) << c.level;
        const uint8_t* up = last_palette_upload();
        for (int i = 0; i < 256; i++)
        {
            const uint8_t* row = &brightness_table[c.used * 64];
            ASSERT_EQ(up[i * 4 + 0], row[colours[i * 3 + 2]]) << c.level << " colour " << i;
            ASSERT_EQ(up[i * 4 + 1], row[colours[i * 3 + 1]]);
            ASSERT_EQ(up[i * 4 + 2], row[colours[i * 3 + 0]]);
            ASSERT_EQ(up[i * 4 + 3], 0);
        }
    }
    // A caller's palette with components past 63 stays inside the level's row.
    uint8_t loud[PALETTE_RGB_BYTES];
    std::memset(loud, 255, sizeof(loud));
    apply_brightness(15, loud);
    EXPECT_EQ(last_palette_upload()[0], brightness_table[15 * 64 + 63]);
}

TEST_F(Palette, BadImagesAreRefused)
{
    std::vector<uint8_t> good = palette_image(crowded_colours(), 3);
    std::vector<uint8_t> bright = good;
    bright[100] = 64;
    std::vector<uint8_t> none = palette_image(crowded_colours(), 0);
    std::vector<uint8_t> negative = good;
    store_u16le(&negative[PALETTE_RGB_BYTES], 0xffff);
    std::vector<uint8_t> many = good;
    store_u16le(&many[PALETTE_RGB_BYTES], MAX_SHADE_COUNT + 1);
    const struct
    {
        const std::vector<uint8_t>* image;
        int32_t size;
        const char* reason;
    } cases[] = {
        {&good, 0, "is too short"},
        {&good, PALETTE_RGB_BYTES + 1, "is too short"},
        {&good, static_cast<int32_t>(good.size()) - 1, "is too short"},
        {&bright, static_cast<int32_t>(bright.size()), "has a colour component above 63"},
        {&none, static_cast<int32_t>(none.size()), "has a shade count outside 1..256"},
        {&negative, static_cast<int32_t>(negative.size()), "has a shade count outside 1..256"},
        {&many, static_cast<int32_t>(many.size()), "has a shade count outside 1..256"},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(parse_palette(c.image->data(), c.size), c.reason) << c.size;
        EXPECT_EQ(shade_tables[0], nullptr);
        EXPECT_EQ(translucency_table, nullptr);
        EXPECT_EQ(shade_count, 0);
    }
    load(good);
    EXPECT_EQ(shade_count, 3);
    EXPECT_EQ(shade_tables[0][2 * 256 + 1], 3);
    EXPECT_EQ(translucency_table[9 * 256 + 4], 9);
    EXPECT_EQ(std::memcmp(display_palette, base_palette, PALETTE_RGB_BYTES), 0);
}

TEST_F(Palette, FileThroughTheArchives)
{
    temp_dir_t dir;
    ASSERT_TRUE(write_file(dir.file("brax3d.grp"), grp_build({{"PALETTE.DAT", make_palette_dat()}})));
    ASSERT_EQ(open_archive(dir.file("brax3d.grp").c_str()), 0);
    load_palette_file();
    EXPECT_EQ(shade_count, 32);
    ASSERT_NE(translucency_table, nullptr);
    // Loaded once: a second call reads nothing (the archive is gone by then).
    archive_reset();
    load_palette_file();
    EXPECT_EQ(shade_count, 32);
    palette_mark_unloaded();
    EXPECT_EXIT((dup2(2, 1), load_palette_file()), testing::ExitedWithCode(1),
                "palette.dat was not found in the game folder or the archives");
    std::vector<uint8_t> cut = make_palette_dat();
    cut.resize(PALETTE_RGB_BYTES + 2 + 32 * 256);
    ASSERT_TRUE(write_file(dir.file("palette.dat"), cut));
    set_game_dir(dir.path.c_str());
    EXPECT_EXIT((dup2(2, 1), load_palette_file()), testing::ExitedWithCode(1),
                "palette.dat is too short \\(8962 bytes read\\)");
}
