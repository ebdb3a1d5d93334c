// Screen tiles against hand-checked frames (placement, centre in design units at several
// frame sizes, mirror, quarter and half turns, clipping at every edge, holes, translucency,
// open rows), a sweep of odd tile sizes and placements whose texel reads must stay inside
// the tile, and the page flip's cache ageing.
#include "Engine/src/screen_tile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Engine/src/cache.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/palette.h"
#include "Engine/src/pixels.h"
#include "Engine/src/render.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "tests/Engine/src/frame_harness.h"

namespace
{

constexpr int32_t TILE = 100;
// Positions and zoom are 16.16 fixed point, so ONE is one pixel of distance and also a zoom of 1:
// 5 * ONE places a tile at pixel 5.
constexpr int32_t ONE = 65536;

// Shade table 0 with 4 levels (level l maps colour c to c + 64 l), a translucency table
// that is asymmetric, a sine table, and one test tile of our own.
struct tile_fixture_t
{
    // The engine's global tables point straight into these vectors, so a fixture must stay alive
    // for as long as anything draws with them, and its destructor clears the pointers.
    std::vector<uint8_t> shades = std::vector<uint8_t>(4 * 256);
    std::vector<uint8_t> blend = std::vector<uint8_t>(65536);
    std::vector<uint8_t> pixels;

    tile_fixture_t()
    {
        for (int l = 0; l < 4; l++)
        {
            for (int c = 0; c < 256; c++)
            {
                // 255 stays 255 at every level, so shading never changes the hole colour; other
                // sums wrap, as 250 at level 1 gives 314 & 255 = 58.
                shades[l * 256 + c] = static_cast<uint8_t>(c == 255 ? 255 : (c + 64 * l) & 255);
            }
        }
        for (int i = 0; i < 65536; i++)
        {
            // The high byte picks the row. Row 0 passes the low byte through; other rows give 200
            // + (row & 7) whatever the low byte is, so swapped operands show: index (1 << 8) | 3
            // gives 201, (3 << 8) | 1 gives 203.
            blend[i] = static_cast<uint8_t>((i >> 8) == 0 ? (i & 255) : 200 + ((i >> 8) & 7));
        }
        shade_tables[0] = shades.data();
        shade_count = 4;
        translucency_table = blend.data();
        set_translucency_table(blend.data());
        for (int a = 0; a < SINE_COUNT; a++)
        {
            // A full turn is 2048 steps and 16384 stands for 1.0, so entry 512, a quarter turn, is
            // 16384.
            sine_table[a] = static_cast<int16_t>(std::lround(16384.0 * std::sin(a * M_PI / 1024)));
        }
    }
    ~tile_fixture_t()
    {
        shade_tables[0] = nullptr;
        shade_count = 0;
        translucency_table = nullptr;
        tiles_reset();
    }

    // A w x h tile whose texel (x, y) is colour(x, y).
    template <typename F>
    void make_tile(int32_t w, int32_t h, F colour, int32_t tile = TILE)
    {
        // Texels are stored column by column, at x * h + y: in a 3 x 2 tile, texel (2, 1) sits at
        // index 5. The buffer is sized to exactly w * h bytes, so a read outside the tile leaves
        // the allocation and a sanitizer can see it.
        pixels.assign(static_cast<size_t>(w) * h, 0);
        for (int32_t x = 0; x < w; x++)
        {
            for (int32_t y = 0; y < h; y++)
            {
                pixels[static_cast<size_t>(x) * h + y] = static_cast<uint8_t>(colour(x, y));
            }
        }
        tile_width[tile] = static_cast<int16_t>(w);
        tile_height[tile] = static_cast<int16_t>(h);
        tile_anim[tile] = 0;
        tile_pixels[tile] = pixels.data();
    }
};

// Texels 1..6 in reading order: row 0 is 1 2 3, row 1 is 4 5 6.
int small_tile(int32_t x, int32_t y)
{
    return 1 + x + 3 * y;
}

const std::string DIGITS = ".123456789abcdefghijklmnopqrstuvwxyz";

}  // namespace

// Each picture is the whole 10 x 6 frame, one text row per frame row. TILE_TOP_LEFT pins the
// tile's corner to the position instead of its centre. Angles run clockwise: the quarter turn
// about (8, 1) lays texels 1 2 3 down column 7, left of the pinned corner, while mirroring first
// puts the tile on its right.
TEST(ScreenTile, PlacementMirrorAndTurnsOnSmallFrame)
{
    struct case_t
    {
        const char* what;
        int32_t x, y, angle, flags;
        const char* picture;
    };
    const case_t cases[] = {
        {"top-left corner", 4 * ONE, 1 * ONE, 0, TILE_TOP_LEFT,
         "..........\n....123...\n....456...\n..........\n..........\n..........\n"},
        {"centre with offsets", 5 * ONE, 3 * ONE, 0, 0,
         "..........\n..........\n.....123..\n.....456..\n..........\n..........\n"},
        {"mirrored about its centre", 5 * ONE, 3 * ONE, 0, TILE_MIRROR_Y,
         "..........\n..........\n.....456..\n.....123..\n..........\n..........\n"},
        {"quarter turn", 8 * ONE, 1 * ONE, 512, TILE_TOP_LEFT,
         "..........\n......41..\n......52..\n......63..\n..........\n..........\n"},
        {"mirrored then turned", 8 * ONE, 1 * ONE, 512, TILE_TOP_LEFT | TILE_MIRROR_Y,
         "..........\n........14\n........25\n........36\n..........\n..........\n"},
        {"half turn", 5 * ONE, 3 * ONE, 1024, 0,
         "..........\n..........\n..654.....\n..321.....\n..........\n..........\n"},
    };
    for (const auto& c : cases)
    {
        frame_harness_t f(10, 6);  // 16:10, so the aspect leaves x alone
        tile_fixture_t t;
        t.make_tile(3, 2, small_tile);
        // Offsets (x -1): the centre (3 / 2 - 1, 2 / 2) = (0, 1) lands on the position.
        tile_anim[TILE] = (0xFF << ANIM_OFFSET_X_SHIFT);
        // With the centre one row down, the tile's second row lands on frame row 3 and its first
        // on row 2. The clip rectangle includes both ends, so 0..9, 0..5 is the full frame.
        draw_screen_tile(c.x, c.y, ONE, c.angle, TILE, 0, 0, c.flags, 0, 0, 9, 5);
        EXPECT_EQ(f.picture(DIGITS), c.picture) << c.what;
        EXPECT_TRUE(f.guards_intact()) << c.what;
    }
}

TEST(ScreenTile, ClippedExactlyAtEveryEdge)
{
    frame_harness_t f(16, 10);
    tile_fixture_t t;
    t.make_tile(20, 20, [](int32_t x, int32_t y) { return 1 + (x + y) % 9; });
    // Tile from (-2, -3) over the whole frame; rectangle 2..12, 1..7.
    draw_screen_tile(-2 * ONE, -3 * ONE, ONE, 0, TILE, 0, 0, TILE_TOP_LEFT, 2, 1, 12, 7);
    for (int32_t y = 0; y < 10; y++)
    {
        for (int32_t x = 0; x < 16; x++)
        {
            bool inside = x >= 2 && x <= 12 && y >= 1 && y <= 7;
            // Pixel (x, y) shows texel (x + 2, y + 3): at the corner (2, 1) that is (4, 4), colour
            // 1 + 8 % 9 = 9.
            EXPECT_EQ(f.at(x, y), inside ? 1 + (x + 2 + y + 3) % 9 : 0) << x << "," << y;
        }
    }
    // Off every side of the frame, and rectangles that exclude it: nothing is written.
    frame_harness_t g(16, 10);
    const int32_t far[4][2] = {{-30, 0}, {30, 0}, {0, -30}, {0, 30}};
    // The tile is 20 wide, so from -30 it ends at -11 and from 30 it starts past column 15. Each
    // place is tried upright and turned by 300, an angle off the quarter turns.
    for (const auto& p : far)
    {
        draw_screen_tile(p[0] * ONE, p[1] * ONE, ONE, 0, TILE, 0, 0, TILE_TOP_LEFT, 0, 0, 15, 9);
        draw_screen_tile(p[0] * ONE, p[1] * ONE, ONE, 300, TILE, 0, 0, TILE_TOP_LEFT, 0, 0, 15, 9);
    }
    draw_screen_tile(0, 0, ONE, 0, TILE, 0, 0, TILE_TOP_LEFT, 5, 5, 4, 9);  // empty rectangle
    draw_screen_tile(0, 0, 16, 0, TILE, 0, 0, TILE_TOP_LEFT, 0, 0, 15, 9);  // z <= 16
    draw_screen_tile(0, 0, ONE, 0, TILE_LIMIT, 0, 0, TILE_TOP_LEFT, 0, 0, 15, 9);
    draw_screen_tile(0, 0, ONE, 0, -1, 0, 0, TILE_TOP_LEFT, 0, 0, 15, 9);
    // A rectangle reaching beyond the frame is cut at the frame.
    draw_screen_tile(14 * ONE, 8 * ONE, ONE, 0, TILE, 0, 0, TILE_TOP_LEFT, -50, -50, 500, 500);
    for (int32_t y = 0; y < 10; y++)
    {
        for (int32_t x = 0; x < 16; x++)
        {
            EXPECT_EQ(g.at(x, y), x >= 14 && y >= 8 ? 1 + (x - 14 + y - 8) % 9 : 0);
        }
    }
    EXPECT_TRUE(f.guards_intact());
    EXPECT_TRUE(g.guards_intact());
}

// Design units span 320 x 200 and scale to the frame on each axis separately: at 320 x 240 the 40
// x 20 tile keeps its 40 columns but takes 20 * 240 / 200 = 24 rows, 108 to 131.
TEST(ScreenTile, DesignCentreAtSeveralFrameSizes)
{
    struct size_case_t
    {
        int32_t w, h;
        int32_t left, top, right, bottom;  // the drawn box
    };
    const size_case_t cases[] = {
        {320, 200, 140, 90, 179, 109},
        {640, 400, 280, 180, 359, 219},
        {320, 240, 140, 108, 179, 131},
        {64, 40, 28, 18, 35, 21},
    };
    for (const auto& c : cases)
    {
        for (int whole = 0; whole < 2; whole++)
        {
            frame_harness_t f(c.w, c.h);
            tile_fixture_t t;
            t.make_tile(40, 20, [](int32_t, int32_t) { return 7; });
            int32_t flags = TILE_DESIGN_UNITS | (whole ? TILE_WHOLE_SCREEN : 0);
            draw_screen_tile(DESIGN_CENTRE_X, DESIGN_CENTRE_Y, ONE, 0, TILE, 0, 0, flags, 0, 0,
                             c.w - 1, c.h - 1);
            // The box starts inside out, so a draw that writes nothing fails the checks below
            // instead of passing by chance.
            int32_t l = c.w, r = -1, top = c.h, b = -1, n = 0;
            for (int32_t y = 0; y < c.h; y++)
            {
                for (int32_t x = 0; x < c.w; x++)
                {
                    if (f.at(x, y) == 7)
                    {
                        l = std::min(l, x);
                        r = std::max(r, x);
                        top = std::min(top, y);
                        b = std::max(b, y);
                        n++;
                    }
                }
            }
            EXPECT_EQ(l, c.left) << c.w << "x" << c.h << " whole " << whole;
            EXPECT_EQ(r, c.right) << c.w << "x" << c.h;
            EXPECT_EQ(top, c.top) << c.w << "x" << c.h;
            EXPECT_EQ(b, c.bottom) << c.w << "x" << c.h;
            EXPECT_EQ(n, (r - l + 1) * (b - top + 1)) << "a solid box";
        }
    }
    // Without bit 3 the design space is the view window (here its right half).
    frame_harness_t f(320, 200);
    tile_fixture_t t;
    t.make_tile(40, 20, [](int32_t, int32_t) { return 7; });
    // The window is 160 columns wide, half the design width, so the tile halves to 20 x 10 around
    // (240, 100): columns 230 to 249, rows 95 to 104. The probes sit on both sides of those edges.
    set_view_window(160, 0, 319, 199);
    draw_screen_tile(DESIGN_CENTRE_X, DESIGN_CENTRE_Y, ONE, 0, TILE, 0, 0, TILE_DESIGN_UNITS,
                     160, 0, 319, 199);
    EXPECT_EQ(f.at(239, 99), 7);
    EXPECT_EQ(f.at(240, 100), 7);
    EXPECT_EQ(f.at(229, 99), 0);
    EXPECT_EQ(f.at(250, 99), 0);
    EXPECT_EQ(f.at(230, 95), 7);
    EXPECT_EQ(f.at(249, 104), 7);
    EXPECT_EQ(f.at(240, 94), 0);
    EXPECT_EQ(f.at(240, 105), 0);
}

TEST(ScreenTile, HolesShadesTranslucencyAndOpenRows)
{
    auto pattern = [](int32_t x, int32_t y) { return (x + y) % 2 == 0 ? 255 : 3; };
    {
        frame_harness_t f(6, 4, 1);
        tile_fixture_t t;
        t.make_tile(3, 2, pattern);
        draw_screen_tile(ONE, ONE, ONE, 0, TILE, 0, 0, TILE_TOP_LEFT, 0, 0, 5, 3);
        EXPECT_EQ(f.picture(DIGITS), "111111\n113111\n131311\n111111\n") << "255 is a hole";
        draw_screen_tile(ONE, ONE, ONE, 0, TILE, 0, 0, TILE_TOP_LEFT | TILE_OPAQUE, 0, 0, 5, 3);
        EXPECT_EQ(f.at(1, 1), 255) << "drawn when opaque";
        draw_screen_tile(ONE, ONE, ONE, 0, TILE, 2, 0, TILE_TOP_LEFT, 0, 0, 5, 3);
        EXPECT_EQ(f.at(2, 1), 3 + 128) << "shade 2";
        draw_screen_tile(ONE, ONE, ONE, 0, TILE, 99, 0, TILE_TOP_LEFT, 0, 0, 5, 3);
        EXPECT_EQ(f.at(2, 1), 3 + 192) << "shade past the last is the last";
        draw_screen_tile(ONE, ONE, ONE, 0, TILE, -5, 77, TILE_TOP_LEFT, 0, 0, 5, 3);
        EXPECT_EQ(f.at(2, 1), 3) << "below 0 is 0; a palette without a table uses palette 0";
    }
    {
        frame_harness_t f(6, 4, 1);
        tile_fixture_t t;
        t.make_tile(3, 2, pattern);
        draw_screen_tile(ONE, ONE, ONE, 0, TILE, 0, 0, TILE_TOP_LEFT | TILE_TRANSLUCENT, 0, 0, 5,
                         3);
        EXPECT_EQ(f.at(2, 1), t.blend[(1 << 8) | 3]);
        EXPECT_EQ(f.at(1, 1), 1) << "hole";
        draw_screen_tile(ONE, ONE, ONE, 0, TILE, 0, 0,
                         TILE_TOP_LEFT | TILE_TRANSLUCENT | TILE_REVERSE_BLEND, 0, 0, 5, 3);
        uint8_t once = t.blend[(1 << 8) | 3];
        // Reversed, the texel takes the high byte: row 3 gives 203, where the plain order would
        // read row 201 and give 201 again.
        EXPECT_EQ(f.at(2, 1), t.blend[(3 << 8) | once]);
    }
    {
        frame_harness_t f(6, 4);
        tile_fixture_t t;
        t.make_tile(6, 4, [](int32_t, int32_t) { return 5; });
        // The top bound is the first open row and the bottom bound the first closed one: column 2
        // is open from row 2 down, column 4 only at row 0.
        column_top_start[2] = 2;
        column_bottom_start[4] = 1;
        draw_screen_tile(0, 0, ONE, 0, TILE, 0, 0, TILE_TOP_LEFT, 0, 0, 5, 3);
        EXPECT_EQ(f.picture(DIGITS), "55.555\n55.5.5\n5555.5\n5555.5\n")
            << "limited to the open rows";
        draw_screen_tile(0, 0, ONE, 300, TILE, 0, 0, TILE_TOP_LEFT | TILE_TRANSLUCENT, 0, 0, 5, 3);
        EXPECT_EQ(f.at(4, 2), 0) << "turned and translucent keep to the open rows too";
        draw_screen_tile(0, 0, ONE, 0, TILE, 0, 0, TILE_TOP_LEFT | TILE_WHOLE_SCREEN, 0, 0, 5, 3);
        EXPECT_EQ(f.picture(DIGITS), "555555\n555555\n555555\n555555\n") << "bit 3 ignores them";
    }
}

// Odd sizes, heights not a power of two, every kind of placement: reads stay inside the
// exactly sized tile (the sanitizers check), writes inside the frame, and the translucent
// traversal with a pass-through table draws what the opaque ones draw.
TEST(ScreenTile, SweepStaysInsideAndTraversalsAgree)
{
    std::mt19937 rng(99);
    int drawn = 0;
    const int32_t sizes[][2] = {{1, 1}, {7, 13}, {300, 3}, {3, 300}, {64, 100}, {17, 257}};
    for (const auto& sz : sizes)
    {
        for (int trial = 0; trial < 40; trial++)
        {
            frame_harness_t blank(97, 61);
            frame_harness_t f(97, 61);
            frame_harness_t g(97, 61);
            tile_fixture_t t;
            for (int i = 0; i < 256; i++)
            {
                t.blend[i] = static_cast<uint8_t>(i);  // over colour 0: the colour itself
            }
            // Colours run from 1 to 250: never 0, so each written pixel shows, and never 255, so
            // no texel is a hole and the opaque and translucent draws cover the same pixels.
            t.make_tile(sz[0], sz[1], [](int32_t x, int32_t y) { return 1 + (x * 7 + y * 3) % 250; });
            int32_t x = static_cast<int32_t>(rng() % (97 * ONE));
            int32_t y = static_cast<int32_t>(rng() % (61 * ONE));
            int32_t z = 17 + static_cast<int32_t>(rng() % (8 * ONE));
            // The first eight trials go twice through the exact quarter turns; the rest range from
            // -1024 to 3071, so negative angles and ones past a full turn can come up too.
            int32_t angle = trial < 8 ? (trial % 4) * 512 : static_cast<int32_t>(rng() % 4096) - 1024;
            int32_t flags = static_cast<int32_t>(rng() % 32) & ~TILE_TRANSLUCENT & ~TILE_DESIGN_UNITS;
            // The rectangle may begin before the 97 x 61 frame or reach past it, but x2 >= x1 and
            // y2 >= y1 hold, so it is never empty in itself.
            int32_t x1 = static_cast<int32_t>(rng() % 60) - 10, y1 = static_cast<int32_t>(rng() % 40) - 10;
            int32_t x2 = x1 + static_cast<int32_t>(rng() % 120), y2 = y1 + static_cast<int32_t>(rng() % 80);
            // frame_pixels decides which frame a draw writes to. Three harnesses are alive, so it
            // is aimed by hand: f for the opaque draw, g for the translucent one.
            frame_pixels = f.pixels();
            draw_screen_tile(x, y, z, angle, TILE, 0, 0, flags | TILE_OPAQUE, x1, y1, x2, y2);
            drawn += f.bytes != blank.bytes;
            frame_pixels = g.pixels();
            draw_screen_tile(x, y, z, angle, TILE, 0, 0, flags | TILE_TRANSLUCENT, x1, y1, x2, y2);
            frame_pixels = f.pixels();
            for (size_t i = 0; i < f.bytes.size(); i++)
            {
                ASSERT_EQ(f.bytes[i], g.bytes[i])
                    << sz[0] << "x" << sz[1] << " trial " << trial << " at " << i << " x " << x
                    << " y " << y << " z " << z << " angle " << angle << " flags " << flags
                    << " rect " << x1 << " " << y1 << " " << x2 << " " << y2;
            }
            ASSERT_TRUE(f.guards_intact());
        }
    }
    // Of 6 * 40 = 240 trials more than half must draw, or the comparison could pass on blank
    // frames.
    EXPECT_GT(drawn, 120) << "most placements show something";
}

// The picture is not checked; the test passes if the draws return and the guards around the frame
// are untouched.
TEST(ScreenTile, ExtremeArgumentsAreSafe)
{
    frame_harness_t f(64, 40);
    tile_fixture_t t;
    t.make_tile(32767, 1, [](int32_t x, int32_t) { return 1 + x % 200; });
    const int32_t values[] = {INT32_MIN, -1, 0, 17, ONE, INT32_MAX};
    for (int32_t v : values)
    {
        for (int32_t z : {17, ONE, INT32_MAX})
        {
            for (int32_t flags : {0, TILE_DESIGN_UNITS, TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN,
                                  TILE_WHOLE_SCREEN | TILE_TRANSLUCENT})
            {
                // v serves as position, angle, shade and palette at once, and the clip rectangle
                // spans the whole integer range, so a plain width x2 - x1 + 1 would overflow.
                draw_screen_tile(v, v, z, v, TILE, v, v, flags, INT32_MIN, INT32_MIN, INT32_MAX,
                                 INT32_MAX);
                draw_screen_tile(v, ~v, z, 512, TILE, 0, 0, flags | TILE_TOP_LEFT, 0, 0, 63, 39);
            }
        }
    }
    EXPECT_TRUE(f.guards_intact());
}

// The steps build on each other. Ageing happens when 8 ticks have passed since the last one or the
// clock has gone back: 15 is 7 after 8 and does nothing, 16 ages, then 3 is earlier than 16 and
// ages at once, and 11 is 8 after 3.
TEST(ScreenTile, FlipAgesTheCacheEveryEightTicks)
{
    screen_tile_reset();
    awaiting_view = 0;
    const struct
    {
        int32_t clock, aged_at;
    } steps[] = {{0, 0},        {7, 0},         {8, 8},        {9, 8},
                 {15, 8},       {16, 16},       {3, 3},        {10, 3},
                 {11, 11},      // the clock's wrap-around counts as going back
                 {INT32_MAX - 3, INT32_MAX - 3}, {INT32_MAX, INT32_MAX - 3},
                 {INT32_MIN, INT32_MIN}};
    for (const auto& s : steps)
    {
        game_clock = s.clock;
        flip_page();
        EXPECT_EQ(last_age_clock, s.aged_at) << "clock " << s.clock;
    }
    EXPECT_EQ(flip_count, 12);
    EXPECT_EQ(awaiting_view, 1);
    // The clock is global; left at INT32_MIN it would carry over into later tests.
    game_clock = 0;
    screen_tile_reset();
}
