// The overhead map on a small world of our own: seen and unseen sectors, a sky floor with
// its sprites, a sector with a hole, floor sprites stacked by height, clipping to the view
// window, and the polygon clip of several loops.
#include "Engine/src/overhead_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/src/palette.h"
#include "Engine/src/render.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "tests/Engine/src/frame_harness.h"

namespace
{

// Angle 1536 and zoom 16384 put one world unit on one pixel, x right and y down.
constexpr int32_t ANGLE = 1536;
constexpr int32_t ZOOM = 16384;

// Gives a test its own world, tiles and lookup tables by filling the engine's globals, then clears
// them when it goes out of scope. Several globals point into the vectors held here, so a fixture
// has to outlive each draw made with it. Since the state is global, use one fixture at a time.
struct map_fixture_t
{
    std::vector<uint8_t> shades = std::vector<uint8_t>(2 * 256);
    // The constructor does not install this table. A test that draws translucent sprites points
    // translucency_table at it and sets the pointer back to null before the fixture dies.
    std::vector<uint8_t> blend = std::vector<uint8_t>(65536);
    // One vector per tile, with tile_pixels pointing at its bytes. Adding a tile may move the
    // inner vectors, but their heap buffers stay put, so earlier pointers remain valid.
    std::vector<std::vector<uint8_t>> texels;

    map_fixture_t()
    {
        world_reset();
        tiles_reset();
        for (int c = 0; c < 256; c++)
        {
            shades[c] = static_cast<uint8_t>(c);
            // Row 0 maps each colour to itself. Row 1 adds 100, so a floor of colour 1 drawn
            // through the wrong row reads 101 and fails the comparison. Colour 255 is kept, and
            // other high colours wrap: 200 becomes 44.
            shades[256 + c] = static_cast<uint8_t>(c == 255 ? 255 : c + 100);
        }
        shade_tables[0] = shades.data();
        shade_count = 2;
        for (int a = 0; a < SINE_COUNT; a++)
        {
            // 2048 steps make a full circle. Entry 512 is 16384 and entry 1536 is exactly -16384,
            // which is why ANGLE lines the map up with the pixel grid without rounding.
            sine_table[a] = static_cast<int16_t>(std::lround(16384.0 * std::sin(a * M_PI / 1024)));
        }
    }
    ~map_fixture_t()
    {
        // The vectors are destroyed after this body has run, so the pointer is dropped while its
        // target still exists.
        shade_tables[0] = nullptr;
        shade_count = 0;
        std::fill(std::begin(sine_table), std::end(sine_table), 0);
        world_reset();
        tiles_reset();
    }

    // A 16 x 16 tile of one colour.
    void solid_tile(int16_t tile, uint8_t colour)
    {
        texels.emplace_back(256, colour);
        tile_width[tile] = 16;
        tile_height[tile] = 16;
        // The low four bits hold the log2 of the width and the high four that of the height: 2^4 =
        // 16 for both.
        tile_size_log2[tile] = 0x44;
        tile_pixels[tile] = texels.back().data();
    }

    // A sector of one or more loops of points, seen, with the given floor tile.
    int16_t add_sector(const std::vector<std::vector<std::pair<int32_t, int32_t>>>& loops,
                       int16_t floor_tile)
    {
        int16_t s = sector_count++;
        sector_rec& sec = sectors[s];
        sec = {};
        // Has to be taken before the walls are appended, as the wall count below is the difference
        // from this value.
        sec.first_wall = wall_count;
        for (const auto& loop : loops)
        {
            // Kept for each loop, not for the sector, so that the last point of a hole links back
            // to the hole's own start.
            int16_t first = wall_count;
            for (size_t k = 0; k < loop.size(); k++)
            {
                wall_rec& w = walls[wall_count];
                w = {};
                w.x = loop[k].first;
                w.y = loop[k].second;
                // For a four-point loop starting at wall 4 the links are 5, 6, 7 and then 4 again.
                w.next_point = static_cast<int16_t>(k + 1 < loop.size() ? wall_count + 1 : first);
                // No wall made here has a neighbour, so sectors that touch on the map are still
                // not connected.
                w.other_wall = w.other_sector = -1;
                wall_count++;
            }
        }
        sec.num_walls = static_cast<int16_t>(wall_count - sec.first_wall);
        sec.floor_tile = floor_tile;
        // One bit per sector, eight to a byte: sector 10 sets bit 2 of byte 1. A test that wants
        // an unseen sector has to clear the bit after this call.
        map_seen_sector_bits[s >> 3] = static_cast<uint8_t>(map_seen_sector_bits[s >> 3] | 1 << (s & 7));
        return s;
    }

    int16_t add_floor_sprite(int16_t sector, int32_t x, int32_t y, int32_t z, int16_t tile,
                             int16_t cstat, uint8_t scale)
    {
        int16_t i = allocate_sprite(sector, 0);
        sprite_rec& sp = sprites[i];
        sp.x = x;
        sp.y = y;
        sp.z = z;
        sp.tile = tile;
        // Bit 32 makes the sprite lie flat and is set here for every caller. Callers pass just the
        // extra bits, such as 2 for translucent, 4 for mirrored in x or 64 | 8 for one-sided and
        // facing down.
        sp.cstat = static_cast<int16_t>(32 | cstat);
        // With scale 2 a 16-texel tile covers 16 * 2 / 4 = 8 units.
        sp.scale_x = scale;  // 16 texels of scale / 4 units each
        sp.scale_y = scale;
        sp.shade = -6;   // cancels the map's +6
        sp.sector = sector;
        return i;
    }
};

// The position in the string is the colour: 0 prints as a dot and 1 to 9 as their digit.
const std::string LEGEND = ".123456789";

}  // namespace

TEST(OverheadMap, SeenSectorsSkyFloorsAndHoles)
{
    frame_harness_t f(24, 16);
    map_fixture_t m;
    m.solid_tile(5, 1);
    m.solid_tile(6, 2);
    // Right and bottom edges are exclusive: x from 0 to 8 fills columns 0 to 7, and y from 0 to 6
    // fills rows 0 to 5.
    int16_t room = m.add_sector({{{0, 0}, {8, 0}, {8, 6}, {0, 6}}}, 5);
    int16_t unseen = m.add_sector({{{9, 0}, {12, 0}, {12, 3}, {9, 3}}}, 5);
    // The sector has the same floor tile as the room, so just this bit keeps columns 9 to 11 of
    // the top three rows blank.
    map_seen_sector_bits[unseen >> 3] = static_cast<uint8_t>(map_seen_sector_bits[unseen >> 3] & ~(1 << (unseen & 7)));
    // A ring: outer loop and a hole in it, filled even-odd.
    m.add_sector({{{12, 4}, {22, 4}, {22, 12}, {12, 12}}, {{15, 6}, {15, 9}, {19, 9}, {19, 6}}}, 6);
    int16_t sky = m.add_sector({{{0, 8}, {8, 8}, {8, 14}, {0, 14}}}, 5);
    // Flag 1 marks the floor as sky, so its tile 5 is not drawn and no 1 appears below row 5.
    sectors[sky].floor_flags = 1;
    // The sprite reaches y = 16 while its sector ends at y = 14. The last two rows are still
    // expected, as a sprite is not cut to the outline of its sector.
    m.add_floor_sprite(sky, 4, 12, 0, 6, 0, 2);  // 8 units square: rows 8..15
    (void)room;
    // Set beforehand so that the check after the draw shows that drawing the map clears it.
    awaiting_view = 1;
    // The centre (12, 8) of the world lands on the frame's centre (12, 8).
    draw_overhead_map(12, 8, ZOOM, ANGLE);
    EXPECT_EQ(awaiting_view, 0);
    // The hole from (15, 6) to (19, 9) leaves columns 15 to 18 blank in rows 6 to 8.
    EXPECT_EQ(f.picture(LEGEND),
              "11111111................\n"
              "11111111................\n"
              "11111111................\n"
              "11111111................\n"
              "11111111....2222222222..\n"
              "11111111....2222222222..\n"
              "............222....222..\n"
              "............222....222..\n"
              "22222222....222....222..\n"
              "22222222....2222222222..\n"
              "22222222....2222222222..\n"
              "22222222....2222222222..\n"
              "22222222................\n"
              "22222222................\n"
              "22222222................\n"
              "22222222................\n");
    EXPECT_TRUE(f.guards_intact());
}

TEST(OverheadMap, FloorSpritesStackByHeight)
{
    frame_harness_t f(24, 16);
    map_fixture_t m;
    for (int16_t t = 3; t <= 6; t++)
    {
        m.solid_tile(t, static_cast<uint8_t>(t));
    }
    for (int i = 0; i < 65536; i++)
    {
        // The result depends on the low byte of the index alone. Sprite colour 6 over background 0
        // has to give 7, which holds only if the sprite's colour is that low byte; with the two
        // swapped the result would be 1.
        m.blend[i] = static_cast<uint8_t>((i & 255) + 1);
    }
    translucency_table = m.blend.data();
    int16_t s = m.add_sector({{{0, 0}, {24, 0}, {24, 16}, {0, 16}}}, 0);
    sectors[s].floor_flags = 1;  // sky: only the sprites show
    // Smaller z is higher. This sprite covers columns 8 to 15 and rows 6 to 13, and the next one
    // covers columns 4 to 11 and rows 4 to 11, so the shared part has to show 3.
    m.add_floor_sprite(s, 12, 10, 100, 4, 0, 2);  // lower, made first
    m.add_floor_sprite(s, 8, 8, 0, 3, 0, 2);      // higher: drawn on top
    // If it were drawn, colour 5 would show in columns 14 to 21 of rows 0 to 7.
    m.add_floor_sprite(s, 18, 4, 0, 5, 64 | 8, 2);  // one-sided, facing down: left out
    m.add_floor_sprite(s, 20, 12, 50, 6, 2, 2);     // translucent: table gives colour + 1
    draw_overhead_map(12, 8, ZOOM, ANGLE);
    EXPECT_EQ(f.picture(LEGEND),
              "........................\n"
              "........................\n"
              "........................\n"
              "........................\n"
              "....33333333............\n"
              "....33333333............\n"
              "....333333334444........\n"
              "....333333334444........\n"
              "....33333333444477777777\n"
              "....33333333444477777777\n"
              "....33333333444477777777\n"
              "....33333333444477777777\n"
              "........4444444477777777\n"
              "........4444444477777777\n"
              "................77777777\n"
              "................77777777\n");
    // The table lives in the fixture, which is destroyed at the end of this scope.
    translucency_table = nullptr;
}

TEST(OverheadMap, FloorTextureFollowsTheWorldAndTheFlags)
{
    // Zoom 2048: a pixel is 8 world units, a texel 16 (2 pixels); texel colour = 1 + column.
    struct texture_case_t
    {
        const char* what;
        int16_t flags;
        uint8_t pan_x;
        bool first_wall_along_y;
        // Gives the expected colour for a pixel's column and row. The lambdas below capture
        // nothing, so they convert to a plain function pointer.
        int (*colour)(int c, int r);
    };
    // Worked values: at column 5 plain gives 1 + 2 = 3, panned 4 and mirrored 14. Double size
    // halves the texel to one pixel, so column 20 wraps to 1 + 4 = 5. At row 6 swapped axes give
    // 13 and the aligned floor 4. A pan of 16 moves a 16-texel tile by one texel.
    const texture_case_t cases[] = {
        {"plain", 0, 0, false, [](int c, int) { return 1 + c / 2 % 16; }},
        {"panned one column", 0, 16, false, [](int c, int) { return 1 + (c / 2 + 1) % 16; }},
        {"double size", 8, 0, false, [](int c, int) { return 1 + c % 16; }},
        {"mirrored x", 16, 0, false, [](int c, int) { return 16 - c / 2 % 16; }},
        {"axes swapped", 4, 0, false, [](int, int r) { return 16 - r / 2 % 16; }},
        {"aligned to a first wall along y", 64, 0, true, [](int, int r) { return 1 + r / 2 % 16; }},
    };
    for (const auto& c : cases)
    {
        frame_harness_t f(24, 16);
        map_fixture_t m;
        m.texels.emplace_back(256);
        for (int x = 0; x < 16; x++)
        {
            for (int y = 0; y < 16; y++)
            {
                // Texels are stored column by column, so x picks the run of 16 and the colour
                // tells which column was sampled.
                m.texels.back()[x * 16 + y] = static_cast<uint8_t>(1 + x);
            }
        }
        tile_width[7] = tile_height[7] = 16;
        tile_size_log2[7] = 0x44;
        tile_pixels[7] = m.texels.back().data();
        std::vector<std::pair<int32_t, int32_t>> square = {{0, 0}, {192, 0}, {192, 128}, {0, 128}};
        if (c.first_wall_along_y)
        {
            // The same square wound the other way, so that its first wall runs from (0, 0) along
            // y.
            square = {{0, 0}, {0, 128}, {192, 128}, {192, 0}};
        }
        int16_t s = m.add_sector({square}, 7);
        sectors[s].floor_flags = c.flags;
        sectors[s].floor_pan_x = c.pan_x;
        // At 8 units per pixel the 192 x 128 square covers the whole 24 x 16 frame, so every pixel
        // can be checked.
        draw_overhead_map(96, 64, ZOOM / 8, ANGLE);
        for (int r = 0; r < 16; r++)
        {
            for (int x = 0; x < 24; x++)
            {
                // Colours run up to 16, beyond the ten characters of LEGEND, so pixels are
                // compared as numbers.
                ASSERT_EQ(f.at(x, r), c.colour(x, r)) << c.what << " at " << x << "," << r;
            }
        }
    }
}

TEST(OverheadMap, ClippedToTheViewWindow)
{
    // The third argument is the colour the frame starts with; finding 9 outside the window later
    // means nothing was drawn there.
    frame_harness_t f(40, 30, 9);
    map_fixture_t m;
    m.solid_tile(5, 1);
    set_view_window(5, 4, 30, 21);
    // A many-sided disc larger than the window, and a turned square crossing its corner.
    std::vector<std::pair<int32_t, int32_t>> disc;
    for (int k = 0; k < 6000; k++)
    {
        double a = k * 2 * M_PI / 6000;
        // Casting to whole units makes most of the 6000 points repeat the one before, so the
        // outline also holds many walls of zero length.
        disc.emplace_back(static_cast<int32_t>(20 + 14 * std::cos(a)), static_cast<int32_t>(12 + 14 * std::sin(a)));
    }
    m.add_sector({disc}, 5);
    m.add_sector({{{-30, -30}, {10, -30}, {10, 10}, {-30, 10}}}, 5);
    // 100 of 2048 steps turn the map by about 17.6 degrees, so the square's edges no longer follow
    // the pixel rows.
    draw_overhead_map(20, 15, ZOOM, ANGLE + 100);
    for (int y = 0; y < 30; y++)
    {
        for (int x = 0; x < 40; x++)
        {
            // The window's bounds are inclusive on all four sides.
            bool in_window = x >= 5 && x <= 30 && y >= 4 && y <= 21;
            if (!in_window)
            {
                ASSERT_EQ(f.at(x, y), 9) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(f.at(18, 13), 1);
    // The first and last columns of the window, which have to be filled as well.
    EXPECT_EQ(f.at(5, 12), 1);
    EXPECT_EQ(f.at(30, 12), 1);
    EXPECT_TRUE(f.guards_intact());
}

TEST(OverheadMap, PolygonClipKeepsLoopsApart)
{
    frame_harness_t f(20, 20);
    // The last column is 9, and the clip edge lies at the far side of that pixel.
    set_view_window(0, 0, 9, 19);  // right edge at x = 10 pixels
    // Two squares, each its own loop; the right one lies outside.
    const int32_t P = 4096;
    const int32_t pts[8][2] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {12, 1}, {16, 1}, {16, 5}, {12, 5}};
    for (int i = 0; i < 8; i++)
    {
        // Points are in 1/4096 of a pixel. The link stays within a group of four: 3 goes back to
        // 0, and 7 to 4.
        map_points[i] = {pts[i][0] * P, pts[i][1] * P, (i & ~3) | ((i + 1) & 3)};
    }
    // The clip works in place on map_points and returns the new number of points. The right loop
    // vanishes whole, without leaving points along the edge or links into the left one.
    EXPECT_EQ(clip_polygon_to_view(8, OUT_RIGHT), 4);
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(map_points[i].x, pts[i][0] * P);
        EXPECT_EQ(map_points[map_points[i].next].x, pts[(i + 1) & 3][0] * P);
    }
    // One square across the edge: cut at x = 10 pixels, two crossings added.
    const int32_t cross[4][2] = {{6, 1}, {14, 1}, {14, 5}, {6, 5}};
    for (int i = 0; i < 4; i++)
    {
        // Filled again because the previous clip has rewritten the array.
        map_points[i] = {cross[i][0] * P, cross[i][1] * P, (i + 1) & 3};
    }
    // Two points are dropped and two crossings added: (6, 1), (10, 1), (10, 5) and (6, 5) remain.
    EXPECT_EQ(clip_polygon_to_view(4, OUT_RIGHT), 4);
    int32_t max_x = 0;
    for (int i = 0; i < 4; i++)
    {
        max_x = std::max(max_x, map_points[i].x);
    }
    EXPECT_EQ(max_x, 10 * P);
    // Entirely outside: nothing left.
    for (int i = 0; i < 4; i++)
    {
        map_points[i] = {(cross[i][0] + 10) * P, cross[i][1] * P, (i + 1) & 3};
    }
    EXPECT_EQ(clip_polygon_to_view(4, OUT_RIGHT), 0);
}

TEST(OverheadMap, ExtremeCoordinatesAndBrokenLinksAreSafe)
{
    frame_harness_t f(24, 16);
    map_fixture_t m;
    m.solid_tile(5, 1);
    const int32_t big = INT32_MAX, small = INT32_MIN;
    // The sides are 2^32 - 1 units long, so a difference of two corners does not fit in 32 bits.
    m.add_sector({{{small, small}, {big, small}, {big, big}, {small, big}}}, 5);
    int16_t s = m.add_sector({{{0, 0}, {10, 0}, {10, 10}}}, 5);
    // Set after add_sector, which writes valid links and the given tile.
    walls[sectors[s].first_wall + 1].next_point = 9999;  // a link out of its sector
    sectors[s].floor_tile = 12000;                        // a picture out of range
    // Scale 255 makes the sprite 1020 units wide, so around this position its corners pass the
    // 32-bit range.
    m.add_floor_sprite(s, big, small, 0, 5, 0, 255);
    for (int32_t zoom : {1, ZOOM, INT32_MAX, -5})
    {
        for (int32_t c : {small, 0, big})
        {
            // ~c sends y to the opposite extreme: INT32_MIN becomes INT32_MAX, and 0 becomes -1.
            // The same value serves as the angle, so angles far outside one turn and negative ones
            // are covered too.
            draw_overhead_map(c, ~c, zoom, c);
        }
    }
    // No picture is compared here; the test asks that all twelve draws return and leave the
    // frame's guards unchanged.
    EXPECT_TRUE(f.guards_intact());
}

TEST(OverheadMap, FloorPictureOutOfRangeDrawsPictureZero)
{
    for (int16_t picture : {int16_t{9216}, int16_t{12000}, int16_t{-1}})
    {
        frame_harness_t f(8, 4);
        map_fixture_t m;
        // Tile 0 gets a colour of its own, so a floor that was skipped and one drawn with picture
        // 0 can be told apart.
        m.solid_tile(0, 3);
        m.add_sector({{{0, 0}, {4, 0}, {4, 2}, {0, 2}}}, picture);
        draw_overhead_map(4, 2, ZOOM, ANGLE);
        EXPECT_EQ(f.picture(LEGEND),
                  "3333....\n"
                  "3333....\n"
                  "........\n"
                  "........\n")
            << "picture " << picture;
        EXPECT_TRUE(f.guards_intact());
    }
}

TEST(OverheadMap, FloorSpriteOfWidthNotPowerOfTwoShowsEveryColumn)
{
    // Tile 3 x 2, texel colour 1 + column. Angle 1536 lays the tile's columns along +x;
    // scale 16 makes a column 4 units wide and the sprite 12 x 8, from (4, 4) to (16, 12).
    struct sprite_case_t
    {
        int16_t cstat;
        const char* row;
    };
    const sprite_case_t cases[] = {
        {0, "....111122223333........"},
        {4, "....333322221111........"},  // mirrored in x
        {2, "....222233334444........"},  // translucent: the table gives colour + 1
    };
    for (const auto& c : cases)
    {
        frame_harness_t f(24, 16);
        map_fixture_t m;
        m.texels.emplace_back(std::vector<uint8_t>{1, 1, 2, 2, 3, 3});
        tile_width[8] = 3;
        tile_height[8] = 2;
        // Width 3 is rounded down to 2^1. Code that took the width from these bits would see two
        // columns and lose the third.
        tile_size_log2[8] = 0x11;
        tile_pixels[8] = m.texels.back().data();
        for (int i = 0; i < 65536; i++)
        {
            m.blend[i] = static_cast<uint8_t>((i & 255) + 1);
        }
        translucency_table = m.blend.data();
        int16_t s = m.add_sector({{{0, 0}, {24, 0}, {24, 16}, {0, 16}}}, 0);
        sectors[s].floor_flags = 1;  // sky: only the sprite shows
        // x = 8 lies one column in from the left edge at 4, not in the middle at 10, which fits
        // half of width 3 rounded down to 1.
        int16_t i = m.add_floor_sprite(s, 8, 8, 0, 8, c.cstat, 16);
        sprites[i].angle = 1536;
        draw_overhead_map(12, 8, ZOOM, ANGLE);
        std::string blank = "........................\n";
        std::string band = std::string(c.row) + "\n";
        std::string want;
        for (int r = 0; r < 16; r++)
        {
            // Two texel rows of 4 units each fill rows 4 to 11.
            want += r >= 4 && r < 12 ? band : blank;
        }
        EXPECT_EQ(f.picture(LEGEND), want) << "cstat " << c.cstat;
        EXPECT_TRUE(f.guards_intact());
        // Cleared in every round, because each round's fixture takes its table with it.
        translucency_table = nullptr;
    }
}

TEST(OverheadMap, TilesOneTexelWideOrHighStayInBounds)
{
    // Such tiles still have one width or height bit, so their spans address twice the
    // texels they hold. The texel vectors are exactly sized: a read past them trips ASan.
    struct thin_case_t
    {
        int16_t width, height;
        uint8_t log2;
    };
    // For the 1 x 4 tile, 0x21 means 2 columns by 4 rows, so 8 texels can be addressed where 4 are
    // held. For 1 x 1 it is 4 against 1.
    const thin_case_t cases[] = {{1, 4, 0x21}, {4, 1, 0x12}, {1, 1, 0x11}};
    for (const auto& c : cases)
    {
        frame_harness_t f(24, 16);
        map_fixture_t m;
        m.texels.emplace_back(static_cast<size_t>(c.width * c.height), uint8_t{4});
        tile_width[9] = c.width;
        tile_height[9] = c.height;
        tile_size_log2[9] = c.log2;
        tile_pixels[9] = m.texels.back().data();
        int16_t s = m.add_sector({{{0, 0}, {24, 0}, {24, 16}, {0, 16}}}, 9);
        int16_t i = m.add_floor_sprite(s, 12, 8, 0, 9, 0, 64);
        // Off the axes, so that spans across the sprite step through both texture directions.
        sprites[i].angle = 300;
        for (int32_t angle : {0, 100, ANGLE})
        {
            draw_overhead_map(12, 8, ZOOM / 4, angle);
        }
        // Floor and sprite share tile 9, so this asks only that some of it is visible after the
        // last draw.
        EXPECT_NE(f.picture(LEGEND).find('4'), std::string::npos) << c.width << " x " << c.height;
        EXPECT_TRUE(f.guards_intact());
    }
}
