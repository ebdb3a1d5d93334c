#include "Engine/src/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

#include "Engine/src/archive.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"

class Tables : public testing::Test
{
protected:
    void SetUp() override
    {
        tables_reset();
    }
    void TearDown() override
    {
        tables_reset();
        archive_reset();
    }
    void load_kit_tables()
    {
        std::vector<uint8_t> image = make_tables_dat();
        ASSERT_EQ(parse_tables(image.data(), static_cast<int32_t>(image.size())), nullptr);
    }
};

TEST_F(Tables, RandomSequenceFromSeedZero)
{
    // The same recurrence in 64-bit arithmetic reduced modulo 2^32.
    uint64_t seed = 0;
    const int32_t first[] = {0, 420, 31314, 46367, 3241, 186, 6162, 50400, 61798, 39239};
    for (int32_t expect : first)
    {
        EXPECT_EQ(engine_random(), expect);
    }
    random_seed = 0;
    for (int i = 0; i < 100000; i++)
    {
        seed = (seed * 27584621u + 1u) % (uint64_t{1} << 32);
        ASSERT_EQ(engine_random(), static_cast<int32_t>(seed >> 16)) << "draw " << i;
        ASSERT_EQ(random_seed, seed);
    }
    random_seed = 0;
    engine_random();
    EXPECT_EQ(random_seed, 1u);
}

// floor(sqrt(n)) without the engine's code.
static uint64_t exact_floor_sqrt(uint64_t n)
{
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r * r > n)
    {
        r--;
    }
    while ((r + 1) * (r + 1) <= n)
    {
        r++;
    }
    return r;
}

TEST_F(Tables, IntSqrtDocumentedPointsAndSweep)
{
    temp_dir_t dir;
    ASSERT_TRUE(write_file(dir.file("tables.dat"), make_tables_dat()));
    set_game_dir(dir.path.c_str());
    load_tables_file();

    const struct
    {
        uint32_t v;
        int32_t root;
    } points[] = {{0, 0}, {4096, 64}, {1u << 24, 4096}, {1u << 30, 32774}, {0xffffffffu, 65530},
                  {1, 1}, {4095, 63}, {65536, 256}, {1000000, 1000}};
    for (const auto& p : points)
    {
        EXPECT_EQ(int_sqrt(p.v), p.root) << p.v;
    }

    // Below 2^24 the result is root[v >> 2a] >> (10 - a), a the count of powers of 4 that are
    // at most v >> 12; everywhere it stays within 2 + sqrt(v) / 4096 of the true root.
    uint32_t v = 0;
    for (int i = 0; i < 400000; i++)
    {
        v = i < 100000 ? static_cast<uint32_t>(i) : v * 2654435761u + 12345u;
        double t = std::sqrt(static_cast<double>(v));
        int32_t got = int_sqrt(v);
        ASSERT_LE(std::fabs(got - t), 2.0 + t / 4096) << v;
        if (v < (1u << 24))
        {
            int a = 0;
            for (uint32_t p = 1; p <= (v >> 12); p <<= 2)
            {
                a++;
            }
            uint64_t w = v >> (2 * a);
            int32_t expect = static_cast<int32_t>((2 * exact_floor_sqrt((w << 18) + (1u << 17))) >> (10 - a));
            ASSERT_EQ(got, expect) << v;
        }
    }
    // Perfect squares and their neighbours across the whole range.
    for (uint64_t r = 0; r < 65536; r += 3)
    {
        for (int64_t d = -1; d <= 1; d++)
        {
            int64_t sq = static_cast<int64_t>(r * r) + d;
            if (sq < 0 || sq > 0xffffffffLL)
            {
                continue;
            }
            double t = std::sqrt(static_cast<double>(sq));
            ASSERT_LE(std::fabs(int_sqrt(static_cast<uint32_t>(sq)) - t), 2.0 + t / 4096) << sq;
        }
    }
}

TEST_F(Tables, ReciprocalTable)
{
    temp_dir_t dir;
    ASSERT_TRUE(write_file(dir.file("TABLES.DAT"), make_tables_dat()));
    set_game_dir(dir.path.c_str());
    load_tables_file();
    EXPECT_EQ(recip_table[0], 1 << 30);
    EXPECT_EQ(recip_table[1], 1073217791);   // 2^41 / 2049
    EXPECT_EQ(recip_table[2047], 537002016);  // 2^41 / 4095
}

TEST_F(Tables, FileContentsAndMirror)
{
    load_kit_tables();
    EXPECT_EQ(sine_table[0], 0);
    EXPECT_EQ(sine_table[512], 16384);
    EXPECT_EQ(sine_table[1024], 0);
    EXPECT_EQ(sine_table[1536], -16384);
    EXPECT_EQ(sine_table[256], 11585);  // 16384 / sqrt(2), rounded
    for (int m = 0; m < ARCTAN_FILE_COUNT; m++)
    {
        ASSERT_EQ(arctan_table[1279 - m], -arctan_table[m]) << m;
    }
    // Slope -1 lies half a step below entry 480; slope +1 half a step above entry 799.
    EXPECT_LT(arctan_table[480], -256 * 64 + 64);
    EXPECT_GT(arctan_table[799], 256 * 64 - 64);
    for (int m = 1; m < ARCTAN_COUNT; m++)
    {
        ASSERT_GT(arctan_table[m], arctan_table[m - 1]) << m;
    }
    // Fonts: 'A' has its crossbar, the two fonts differ, code 127 is a block, brightness
    // level 0 is the identity and every level brightens.
    EXPECT_NE(font_8x8['A' * 8 + 3], 0);
    EXPECT_EQ(font_8x8[' ' * 8 + 3], 0);
    EXPECT_EQ(font_8x8[127 * 8], 0xff);
    EXPECT_EQ(font_small[127 * 8] & 0x80, 0);
    EXPECT_NE(std::vector<uint8_t>(font_8x8, font_8x8 + FONT_BYTES),
              std::vector<uint8_t>(font_small, font_small + FONT_BYTES));
    for (int c = 0; c < 64; c++)
    {
        EXPECT_EQ(brightness_table[c], c);
        EXPECT_EQ(brightness_table[15 * 64 + c] >= c, true);
    }
    EXPECT_EQ(brightness_table[15 * 64 + 63], 63);
    EXPECT_GT(brightness_table[15 * 64 + 16], brightness_table[7 * 64 + 16]);
}

TEST_F(Tables, BadImagesAreRefused)
{
    std::vector<uint8_t> image = make_tables_dat();
    EXPECT_STREQ(parse_tables(image.data(), TABLES_FILE_SIZE - 1), "is too short");
    EXPECT_STREQ(parse_tables(image.data(), 0), "is too short");
    image[TABLES_FILE_SIZE - 1] = 64;
    EXPECT_STREQ(parse_tables(image.data(), TABLES_FILE_SIZE), "has a brightness entry above 63");
    EXPECT_EQ(sine_table[512], 0);  // nothing kept from a refused image
}

TEST_F(Tables, MissingOrShortFileEndsTheRun)
{
    temp_dir_t dir;
    set_game_dir(dir.path.c_str());
    EXPECT_EXIT((dup2(2, 1), load_tables_file()), testing::ExitedWithCode(1),
                "tables.dat was not found in the game folder or the archives");
    std::vector<uint8_t> image = make_tables_dat();
    image.resize(5000);
    ASSERT_TRUE(write_file(dir.file("tables.dat"), image));
    EXPECT_EXIT((dup2(2, 1), load_tables_file()), testing::ExitedWithCode(1),
                "tables.dat is too short \\(5000 bytes read, 8448 expected\\)");
}

// The kit's arctangent definition, evaluated here rather than read from the engine.
static int32_t model_arctan(int32_t m)
{
    if (m >= ARCTAN_FILE_COUNT)
    {
        return -model_arctan(ARCTAN_COUNT - 1 - m);
    }
    double slope = (m - 639.5) / 160.0;
    return static_cast<int32_t>(std::lround(64 * std::atan(slope) * 1024 / std::acos(-1.0)));
}

static int32_t floor_div64(int32_t a)
{
    return static_cast<int32_t>(std::floor(a / 64.0));
}

// vector_angle from its definition with floating-point quotients (exact for these ranges).
static int32_t model_angle(int32_t dx, int32_t dy)
{
    double x = dx;
    double y = dy;
    int32_t a;
    if (std::fabs(x) > std::fabs(y))
    {
        a = floor_div64(model_arctan(640 + static_cast<int32_t>(std::trunc(160 * y / x))));
        a += x < 0 ? 1024 : 0;
    }
    else
    {
        a = floor_div64(model_arctan(640 - static_cast<int32_t>(std::trunc(160 * x / y)))) + 512;
        a += y < 0 ? 1024 : 0;
    }
    return ((a % 2048) + 2048) % 2048;
}

TEST_F(Tables, VectorAngle)
{
    load_kit_tables();
    const struct
    {
        int32_t dx, dy, angle;
    } cases[] = {
        {0, 0, 0},      {5, 0, 0},       {-1, 0, 1024},   {0, 7, 512},    {0, -5, 1536},
        {1, 1, 256},    {-9, -9, 1280},  {4, -4, 1792},   {-3, 3, 768},   {INT32_MAX, 0, 0},
        {0, INT32_MIN, 1536},            {INT32_MIN, INT32_MIN, 1280},     {INT32_MAX, INT32_MIN + 1, 1792},
        // Off the axes, large enough that 160 x dy needs more than 32 bits.
        {2000000000, 1999999999, 255},  {-2000000000, 1500000000, 814},
        {123456789, -2000000000, 1555},
        // Both signs of a tiny slope share index 640, which holds the angle of +1/320.
        {2000000000, 1, 1}, {2000000000, -1, 1}, {-2000000000, 1, 1025},
        {1000, 999, 255},   {999, 1000, 257},       {-1000, 999, 769},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(vector_angle(c.dx, c.dy), c.angle) << c.dx << ", " << c.dy;
    }
    const double turn = 2048 / (2 * std::acos(-1.0));
    uint32_t r = 1;
    for (int i = 0; i < 200000; i++)
    {
        r = r * 1103515245u + 12345u;
        int32_t dx = static_cast<int32_t>(r >> 8) % 100000 - 50000;
        r = r * 1103515245u + 12345u;
        int32_t dy = static_cast<int32_t>(r >> 8) % 100000 - 50000;
        if (i % 3 == 0)
        {
            dy /= 1000;  // near the x axis
        }
        if (dx == 0 || dy == 0 || dx == dy || dx == -dy)
        {
            continue;
        }
        int32_t got = vector_angle(dx, dy);
        ASSERT_EQ(got, model_angle(dx, dy)) << dx << ", " << dy;
        // And close to the true angle: the truncated index and the floor of the shift lose
        // up to three units.
        double exact = std::atan2(dy, dx) * turn;
        double diff = std::remainder(got - exact, 2048.0);
        ASSERT_LE(std::fabs(diff), 3.1) << dx << ", " << dy;
    }
}
