// Draws a 320 x 200 frame with every 2D primitive (window fill, tiles turned, mirrored,
// scaled, clipped and translucent, lines, text) and writes it to frameshots/scene.png in the
// test's working folder, so a person can look at it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Engine/src/display/display.h"
#include "Engine/src/draw2d.h"
#include "Engine/src/overhead_map.h"
#include "Engine/src/palette.h"
#include "Engine/src/pixels.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "tests/Engine/src/frame_harness.h"
#include "tests/Engine/src/frame_png.h"

namespace
{

// One in 16.16 fixed point, used for positions and scales of tiles.
constexpr int32_t ONE = 65536;

// Colours: 0 black, 1..63 a grey ramp, 64..127 red, 128..191 green, 192..254 blue,
// 255 white. Shade level l darkens by l / 8.
void make_palette(uint8_t* rgb, std::vector<uint8_t>& shades, std::vector<uint8_t>& blend)
{
    for (int i = 0; i < 256; i++)
    {
        // The place within a ramp of 64. Colour 100 is in the red ramp with v 36, so it becomes
        // red 36 with green and blue 9.
        int v = i & 63;
        int r = i < 64 ? v : (i < 128 ? v : v / 4);
        int g = i < 64 ? v : (i >= 128 && i < 192 ? v : v / 4);
        int b = i < 64 ? v : (i >= 192 ? v : v / 4);
        if (i == 255)
        {
            r = g = b = 63;
        }
        rgb[i * 3] = static_cast<uint8_t>(r);
        rgb[i * 3 + 1] = static_cast<uint8_t>(g);
        rgb[i * 3 + 2] = static_cast<uint8_t>(b);
    }
    shades.assign(8 * 256, 0);
    for (int l = 0; l < 8; l++)
    {
        for (int c = 0; c < 256; c++)
        {
            int base = c & ~63, v = c & 63;
            // Darkens within the colour's own ramp: colour 100 at level 4 keeps base 64 and halves
            // 36 to 18, giving 82. Level 0 changes nothing, and 255 stays as it is at every level.
            shades[l * 256 + c] = static_cast<uint8_t>(c == 255 ? 255 : base + v * (8 - l) / 8);
        }
    }
    blend.assign(65536, 0);
    for (int f = 0; f < 256; f++)
    {
        for (int c = 0; c < 256; c++)
        {
            // Half-way in the grey ramp: good enough to see the frame through the tile.
            blend[(f << 8) | c] = static_cast<uint8_t>(((f & 63) + (c & 63)) / 2);
        }
    }
}

}  // namespace

TEST(Frameshot, SceneOfEveryPrimitive)
{
    frame_harness_t f(320, 200);
    uint8_t rgb[768];
    std::vector<uint8_t> shades, blend;
    make_palette(rgb, shades, blend);
    // These globals now point into local vectors, so they have to be cleared before the test
    // returns.
    shade_tables[0] = shades.data();
    shade_count = 8;
    translucency_table = blend.data();
    set_translucency_table(blend.data());
    for (int a = 0; a < SINE_COUNT; a++)
    {
        // The full circle has 2048 steps and 1.0 is 16384, so entry 512 holds 16384 and entry 1536
        // holds -16384.
        sine_table[a] = static_cast<int16_t>(std::lround(16384.0 * std::sin(a * M_PI / 1024)));
    }
    // An arrow pointing up (texel rows run downward) on a green field with a hole border.
    const int32_t w = 24, h = 30;
    // Tiles are stored column by column: texel (x, y) is at x * h + y, and neighbours in memory
    // lie above each other.
    std::vector<uint8_t> arrow(static_cast<size_t>(w) * h);
    for (int32_t x = 0; x < w; x++)
    {
        for (int32_t y = 0; y < h; y++)
        {
            // The head widens by one texel on each side per row, from column 12 alone at row 0 to
            // columns 1 to 23 at row 11. The shaft below is seven wide.
            bool head = y < 12 && std::abs(x - 12) <= y;
            bool shaft = y >= 12 && std::abs(x - 12) <= 3;
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // The field colour changes with y, up to 176 at row 28, so it stays in the green ramp
            // and a turned or mirrored tile is easy to recognise.
            arrow[static_cast<size_t>(x) * h + y] =
                edge ? 255 : static_cast<uint8_t>(head || shaft ? 64 + 60 : 128 + 20 + y);
        }
    }
    tile_width[1] = static_cast<int16_t>(w);
    tile_height[1] = static_cast<int16_t>(h);
    tile_pixels[1] = arrow.data();
    uint8_t font[FONT_BYTES] = {};
    // Blanks the whole font first, so the three letters copied in below are its only glyphs.
    std::memcpy(font_8x8, font, FONT_BYTES);
    const uint8_t letters[][8] = {
        {0x3C, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x00},  // A
        {0x7C, 0x42, 0x7C, 0x42, 0x42, 0x42, 0x7C, 0x00},  // B
        {0x3C, 0x42, 0x40, 0x40, 0x40, 0x42, 0x3C, 0x00},  // C
    };
    for (int i = 0; i < 3; i++)
    {
        std::memcpy(font_8x8 + ('A' + i) * 8, letters[i], 8);
    }

    // The first fill covers the whole frame and the second the narrowed window, leaving a border
    // eight pixels wide in which any drawing past the window would stand out.
    fill_view_window(20);
    set_view_window(8, 8, 311, 191);
    fill_view_window(8);
    const int32_t angles[] = {0, 256, 512, 768, 1024};
    for (int i = 0; i < 5; i++)
    {
        // Steps of 256 are eighths of a turn, so the row of five goes from upright to upside down,
        // with centres 60 pixels apart.
        draw_screen_tile((30 + 60 * i) * ONE, 40 * ONE, ONE, angles[i], 1, 0, 0, 0, 0, 0, 319, 199);
    }
    draw_screen_tile(30 * ONE, 100 * ONE, ONE, 0, 1, 0, 0, TILE_MIRROR_Y, 0, 0, 319, 199);
    draw_screen_tile(90 * ONE, 100 * ONE, 2 * ONE, 128, 1, 3, 0, 0, 0, 0, 319, 199);
    draw_screen_tile(160 * ONE, 100 * ONE, ONE, 0, 1, 0, 0, TILE_OPAQUE, 0, 0, 319, 199);
    // At scale 3 the tile would be 72 x 90 pixels; the last four arguments cut it to columns 200
    // to 240 and rows 80 to 120.
    draw_screen_tile(220 * ONE, 100 * ONE, 3 * ONE, 0, 1, 0, 0, 0, 200, 80, 240, 120);
    draw_screen_tile(280 * ONE, 100 * ONE, 2 * ONE, 300, 1, 0, 0, TILE_TRANSLUCENT, 0, 0, 319,
                     199);
    draw_screen_tile(DESIGN_CENTRE_X, 170 * ONE, ONE / 2, 0, 1, 0, 0, TILE_DESIGN_UNITS, 8, 8,
                     311, 191);
    for (int i = 0; i < 12; i++)
    {
        double t = i * M_PI / 6;
        auto x2 = static_cast<int32_t>((60 + 40 * std::cos(t)) * 4096);
        auto y2 = static_cast<int32_t>((160 + 40 * std::sin(t)) * 4096);
        // Twelve spokes 30 degrees apart, 40 pixels long, around (60, 160). The one pointing
        // straight down ends at y 200, beyond the window's last row 191, so the clipping is
        // visible too.
        draw_line_2d(60 * 4096, 160 * 4096, x2, y2, static_cast<uint8_t>(192 + 40));
    }
    // Background 0 paints a black cell behind each letter, while the -1 in the next call leaves
    // the scene visible between the strokes.
    draw_engine_text(240, 150, 255, 0, "ABCABC", TEXT_FONT_8X8);
    draw_engine_text(240, 170, 64 + 50, -1, "CBA", TEXT_FONT_8X8);
    // The automatic check is that nothing was written outside the frame; the picture itself is
    // left to the viewer.
    EXPECT_TRUE(f.guards_intact());

    std::filesystem::create_directories("frameshots");
    EXPECT_TRUE(write_frame_png("frameshots/scene.png", f.pixels(), 320, 200, 320, rgb));
    // Removes the pointers to the local tables, and tiles_reset then drops the tile, before the
    // vectors are destroyed.
    shade_tables[0] = nullptr;
    shade_count = 0;
    translucency_table = nullptr;
    tiles_reset();
    std::memset(font_8x8, 0, FONT_BYTES);
    std::memset(sine_table, 0, sizeof sine_table);
}

// The overhead map of a small world: two checkered rooms (one turned against its first
// wall), a ring with a hole, floor sprites, and the walls drawn over it as lines, in a
// window narrower than the frame.
TEST(Frameshot, OverheadMap)
{
    frame_harness_t f(320, 200);
    uint8_t rgb[768];
    std::vector<uint8_t> shades, blend;
    make_palette(rgb, shades, blend);
    shade_tables[0] = shades.data();
    shade_count = 8;
    translucency_table = blend.data();
    for (int a = 0; a < SINE_COUNT; a++)
    {
        sine_table[a] = static_cast<int16_t>(std::lround(16384.0 * std::sin(a * M_PI / 1024)));
    }
    world_reset();
    std::vector<uint8_t> checker(256), arrow(256);
    for (int x = 0; x < 16; x++)
    {
        for (int y = 0; y < 16; y++)
        {
            // Squares of four texels alternate between two blues, 232 and 212, so the floor's
            // direction and scale can be read from the map.
            checker[x * 16 + y] = static_cast<uint8_t>(((x / 4 + y / 4) & 1) ? 192 + 40 : 192 + 20);
            bool on = (y < 8 && std::abs(x - 8) <= y) || (y >= 8 && std::abs(x - 8) <= 2);
            arrow[x * 16 + y] = on ? 64 + 60 : 255;
        }
    }
    for (int t = 2; t <= 3; t++)
    {
        tile_width[t] = tile_height[t] = 16;
        // One nibble for each dimension, both 4, because 16 is 2 to the power 4.
        tile_size_log2[t] = 0x44;
        tile_pixels[t] = t == 2 ? checker.data() : arrow.data();
    }
    // Appends a closed loop of walls. Each wall holds its start point and the index of the wall
    // where it ends; the last one leads back to the first. Four points added at wall 4 get
    // next_point 5, 6, 7 and 4.
    auto add_loop = [](const std::vector<std::pair<int32_t, int32_t>>& pts) {
        int16_t first = wall_count;
        for (size_t k = 0; k < pts.size(); k++)
        {
            wall_rec& w = walls[wall_count];
            w = {};
            w.x = pts[k].first;
            w.y = pts[k].second;
            w.next_point = static_cast<int16_t>(k + 1 < pts.size() ? wall_count + 1 : first);
            // -1 means there is no wall or sector on the other side.
            w.other_wall = w.other_sector = -1;
            wall_count++;
        }
    };
    // Builds a sector from one or more loops and returns its index. Its walls must be contiguous,
    // so first_wall is noted before the loops are added and num_walls is the growth of wall_count.
    // The ring starts at wall 8 and has 8 walls.
    auto add_sector = [&](std::vector<std::vector<std::pair<int32_t, int32_t>>> loops, int16_t flags) {
        int16_t s = sector_count++;
        sectors[s] = {};
        sectors[s].first_wall = wall_count;
        for (auto& l : loops)
        {
            add_loop(l);
        }
        sectors[s].num_walls = static_cast<int16_t>(wall_count - sectors[s].first_wall);
        sectors[s].floor_tile = 2;
        sectors[s].floor_flags = flags;
        // One bit per sector, eight to a byte: sector 2 sets the value 4 in byte 0.
        map_seen_sector_bits[s >> 3] = static_cast<uint8_t>(map_seen_sector_bits[s >> 3] | 1 << (s & 7));
        return s;
    };
    add_sector({{{0, 0}, {1024, 0}, {1024, 768}, {0, 768}}}, 0);
    add_sector({{{1024, 200}, {1600, 0}, {1800, 500}, {1224, 700}}}, 64);
    // The inner loop runs in the opposite direction to the outer one, which makes it a hole.
    int16_t ring = add_sector({{{0, 900}, {1500, 900}, {1500, 1500}, {0, 1500}},
                               {{400, 1100}, {400, 1300}, {1100, 1300}, {1100, 1100}}}, 8);
    for (int i = 0; i < 3; i++)
    {
        int16_t sp = allocate_sprite(ring, 0);
        // Clearing the record also wipes what allocate_sprite put in it, so the sector has to be
        // assigned again below.
        sprites[sp] = {};
        sprites[sp].x = 200 + 500 * i;
        sprites[sp].y = 1200;
        sprites[sp].z = -1000 * i;
        sprites[sp].tile = 3;
        sprites[sp].cstat = static_cast<int16_t>(32 | (i == 2 ? 2 : 0));
        sprites[sp].angle = static_cast<int16_t>(300 * i);
        sprites[sp].scale_x = sprites[sp].scale_y = 64;
        sprites[sp].sector = ring;
    }
    set_view_window(0, 0, 319, 199);
    fill_view_window(4);
    // The border keeps colour 4 while the window is cleared to 0, so map drawing outside the
    // window would show.
    set_view_window(16, 8, 303, 183);
    fill_view_window(0);
    const int32_t cx = 900, cy = 750, zoom = 700, angle = 1536 + 60;
    draw_overhead_map(cx, cy, zoom, angle);
    // Walls as lines, placed by the same transform the map uses.
    int64_t s1 = sine_table[-angle & 2047], s2 = sine_table[(-angle - 512) & 2047];
    // Kept in 64 bits because zoom * sine reaches about 11 million, and multiplying by a distance
    // of several hundred units passes the 32-bit range.
    int64_t g = zoom * s1, e = zoom * s2;
    // The aspect applies to the vertical terms alone; it is 16.16, so 65536 would leave them
    // unchanged.
    int64_t ga = (int64_t{view_aspect} * g) >> 16, ea = (int64_t{view_aspect} * e) >> 16;
    auto sx = [&](int32_t x, int32_t y) {
        // 320 * 2048 is 160 pixels in line units, so the point (cx, cy) lands in the middle of the
        // frame. At zoom 700 a world unit is 175 line units, which makes a wall 1024 long about 44
        // pixels on the map.
        return static_cast<int32_t>(320 * 2048 + (((x - cx) * g - (y - cy) * e) >> 16));
    };
    auto sy = [&](int32_t x, int32_t y) {
        return static_cast<int32_t>(200 * 2048 + (((y - cy) * ga + (x - cx) * ea) >> 16));
    };
    for (int32_t w = 0; w < wall_count; w++)
    {
        const wall_rec& a = walls[w];
        // Following next_point closes each loop, holes included, without special treatment of its
        // last wall.
        const wall_rec& b = walls[a.next_point];
        draw_line_2d(sx(a.x, a.y), sy(a.x, a.y), sx(b.x, b.y), sy(b.x, b.y), 255);
    }
    EXPECT_TRUE(f.guards_intact());
    std::filesystem::create_directories("frameshots");
    EXPECT_TRUE(write_frame_png("frameshots/overhead.png", f.pixels(), 320, 200, 320, rgb));
    shade_tables[0] = nullptr;
    shade_count = 0;
    translucency_table = nullptr;
    world_reset();
    tiles_reset();
    std::memset(sine_table, 0, sizeof sine_table);
}
