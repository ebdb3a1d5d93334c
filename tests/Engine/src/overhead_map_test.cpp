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

struct map_fixture_t
{
    std::vector<uint8_t> shades = std::vector<uint8_t>(2 * 256);
    std::vector<uint8_t> blend = std::vector<uint8_t>(65536);
    std::vector<std::vector<uint8_t>> texels;

    map_fixture_t()
    {
        world_reset();
        tiles_reset();
        for (int c = 0; c < 256; c++)
        {
            shades[c] = static_cast<uint8_t>(c);
            shades[256 + c] = static_cast<uint8_t>(c == 255 ? 255 : c + 100);
        }
        shade_tables[0] = shades.data();
        shade_count = 2;
        for (int a = 0; a < SINE_COUNT; a++)
        {
            sine_table[a] = static_cast<int16_t>(std::lround(16384.0 * std::sin(a * M_PI / 1024)));
        }
    }
    ~map_fixture_t()
    {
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
        sec.first_wall = wall_count;
        for (const auto& loop : loops)
        {
            int16_t first = wall_count;
            for (size_t k = 0; k < loop.size(); k++)
            {
                wall_rec& w = walls[wall_count];
                w = {};
                w.x = loop[k].first;
                w.y = loop[k].second;
                w.next_point = static_cast<int16_t>(k + 1 < loop.size() ? wall_count + 1 : first);
                w.other_wall = w.other_sector = -1;
                wall_count++;
            }
        }
        sec.num_walls = static_cast<int16_t>(wall_count - sec.first_wall);
        sec.floor_tile = floor_tile;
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
        sp.cstat = static_cast<int16_t>(32 | cstat);
        sp.scale_x = scale;  // 16 texels of scale / 4 units each
        sp.scale_y = scale;
        sp.shade = -6;   // cancels the map's +6
        sp.sector = sector;
        return i;
    }
};

const std::string LEGEND = ".123456789";

}  // namespace

TEST(OverheadMap, SeenSectorsSkyFloorsAndHoles)
{
    frame_harness_t f(24, 16);
    map_fixture_t m;
    m.solid_tile(5, 1);
    m.solid_tile(6, 2);
    int16_t room = m.add_sector({{{0, 0}, {8, 0}, {8, 6}, {0, 6}}}, 5);
    int16_t unseen = m.add_sector({{{9, 0}, {12, 0}, {12, 3}, {9, 3}}}, 5);
    map_seen_sector_bits[unseen >> 3] = static_cast<uint8_t>(map_seen_sector_bits[unseen >> 3] & ~(1 << (unseen & 7)));
    // A ring: outer loop and a hole in it, filled even-odd.
    m.add_sector({{{12, 4}, {22, 4}, {22, 12}, {12, 12}}, {{15, 6}, {15, 9}, {19, 9}, {19, 6}}}, 6);
    int16_t sky = m.add_sector({{{0, 8}, {8, 8}, {8, 14}, {0, 14}}}, 5);
    sectors[sky].floor_flags = 1;
    m.add_floor_sprite(sky, 4, 12, 0, 6, 0, 2);  // 8 units square: rows 8..15
    (void)room;
    awaiting_view = 1;
    // The centre (12, 8) of the world lands on the frame's centre (12, 8).
    draw_overhead_map(12, 8, ZOOM, ANGLE);
    EXPECT_EQ(awaiting_view, 0);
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
