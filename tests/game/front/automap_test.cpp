// The line map: which walls and sprites it draws on a small world of two rooms, the player
// arrows' rules and sizes, and golden frames of the sample level seen from a few poses
// (written as PNG frame shots).
#include "game/front/automap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/overhead_map.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "game/front/overlays.h"
#include "game/loop/level.h"
#include "game/loop/settings.h"
#include "game/sim/player.h"
#include "tests/Engine/src/render_fixture.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/game/front/screen_frame.h"

namespace
{

// Angle 1536 turns x right and y down; zoom 1024 puts 16 world units on a pixel. The centre
// (1024, 512) is the frame's centre (160, 100): room 0 covers columns 96..160, room 1
// 160..224, both rows 68..132.
constexpr int32_t ANGLE = 1536;
constexpr int32_t ZOOM = 1024;
constexpr int32_t CX = 1024, CY = 512;
constexpr int16_t EMPTY_TILE = 9000;  // no art file holds it
constexpr uint8_t BACKGROUND = 0;

struct map_world_t
{
    screen_test_t t;
    std::vector<std::vector<uint8_t>> texels;

    map_world_t()
    {
        reset();
    }
    void reset()
    {
        t.reset();
        std::fill(frame_pixels, frame_pixels + frame_width * frame_height, BACKGROUND);
        build_two_rooms();
        reset_sprite_lists();
        std::memset(map_seen_sector_bits, 0, sizeof(map_seen_sector_bits));
        players[0].body_sprite = -1;
    }
    void seen(std::initializer_list<int32_t> list)
    {
        for (int32_t s : list)
        {
            map_seen_sector_bits[s >> 3] = static_cast<uint8_t>(map_seen_sector_bits[s >> 3] | (1 << (s & 7)));
        }
    }
    void solid_tile(int16_t tile, int32_t w, int32_t h, uint8_t colour)
    {
        texels.emplace_back(static_cast<size_t>(w * h), colour);
        tile_width[tile] = static_cast<int16_t>(w);
        tile_height[tile] = static_cast<int16_t>(h);
        tile_anim[tile] = 0;
        tile_pixels[tile] = texels.back().data();
    }
    int16_t sprite(int16_t sector, int32_t x, int32_t y, int32_t cstat, int16_t tile)
    {
        int16_t s = allocate_sprite(sector, 0);
        sprite_rec& sp = sprites[s];
        sp.x = x;
        sp.y = y;
        sp.z = sectors[sector].floor_height;
        sp.cstat = static_cast<int16_t>(cstat);
        sp.tile = tile;
        sp.scale_x = 64;
        sp.scale_y = 64;
        return s;
    }
    void draw(int32_t zoom = ZOOM, int32_t angle = ANGLE)
    {
        std::fill(frame_pixels, frame_pixels + frame_width * frame_height, BACKGROUND);
        draw_automap(CX, CY, zoom, angle);
    }
    int32_t count(uint8_t colour, int32_t x0 = 0, int32_t y0 = 0, int32_t x1 = 319, int32_t y1 = 199) const
    {
        int32_t n = 0;
        for (int32_t y = y0; y <= y1; y++)
        {
            for (int32_t x = x0; x <= x1; x++)
            {
                n += frame_pixels[y * frame_pitch + x] == colour ? 1 : 0;
            }
        }
        return n;
    }
    // Wall pixels on the rooms' shared edge (column 160, away from the corners).
    int32_t portal() const
    {
        return count(AUTOMAP_WALL_COLOUR, 158, 75, 162, 125);
    }
};

}  // namespace

TEST(Automap, WallsTowardUnseenRoomsWhereTheyStep)
{
    map_world_t m;
    ASSERT_EQ(view_aspect, 65536);
    struct wall_case_t
    {
        const char* what;
        std::vector<int32_t> seen;
        int32_t floor_1, wall_1_cstat, wall_7_cstat;
        bool drawn;
    };
    const wall_case_t cases[] = {
        {"both seen, level", {0, 1}, 8192, 0, 0, false},
        {"neighbour unseen, level", {0}, 8192, 0, 0, false},
        {"neighbour unseen, floor steps", {0}, 4096, 0, 0, true},
        {"both seen, floor steps", {0, 1}, 4096, 0, 0, false},
        {"neighbour unseen, wall bit 4", {0}, 8192, 16, 0, true},
        {"neighbour unseen, far side bit 5", {0}, 8192, 0, 32, true},
        {"seen from the other room", {1}, 4096, 0, 0, true},
        {"nothing seen", {}, 4096, 16, 0, false},
    };
    for (const wall_case_t& c : cases)
    {
        m.reset();
        for (int32_t s : c.seen)
        {
            m.seen({s});
        }
        sectors[1].floor_height = c.floor_1;
        walls[1].cstat = static_cast<int16_t>(c.wall_1_cstat);
        walls[7].cstat = static_cast<int16_t>(c.wall_7_cstat);
        m.draw();
        EXPECT_EQ(m.portal() > 40, c.drawn) << c.what << ": " << m.portal();
        EXPECT_LT(m.portal(), 60) << c.what;
    }

    // Solid walls of a seen room are drawn when their picture has a size.
    m.reset();
    m.seen({0});
    m.draw();
    int32_t left = m.count(AUTOMAP_WALL_COLOUR, 94, 75, 98, 125);
    EXPECT_GT(left, 40);
    EXPECT_EQ(m.count(AUTOMAP_WALL_COLOUR, 222, 75, 226, 125), 0);  // room 1's far wall, unseen
    walls[3].tile = EMPTY_TILE;
    m.draw();
    EXPECT_EQ(m.count(AUTOMAP_WALL_COLOUR, 94, 75, 98, 125), 0);
    // The map turns: at angle 1024 world x runs down the screen and world y to the left, so
    // room 0's left wall lies across the frame at row 36.
    walls[3].tile = 0;
    m.draw(ZOOM, 1024);
    EXPECT_GT(m.count(AUTOMAP_WALL_COLOUR, 130, 34, 190, 38), 50);
    EXPECT_TRUE(render_fixture_guard_intact());
}

TEST(Automap, BlockingAndShootableSprites)
{
    map_world_t m;
    m.solid_tile(40, 16, 16, 5);
    struct sprite_case_t
    {
        const char* what;
        int32_t cstat;
        int16_t tile;
        int32_t scale_x;
        bool own;
        int32_t colour;  // -1: nothing drawn
    };
    const sprite_case_t cases[] = {
        {"floor, blocking", 32 | 1, 40, 64, false, AUTOMAP_BLOCKING_COLOUR},
        {"floor, hit by shots", 32 | 256, 40, 64, false, AUTOMAP_HITSCAN_COLOUR},
        {"floor, both", 32 | 256 | 1, 40, 64, false, AUTOMAP_BLOCKING_COLOUR},
        {"floor, neither", 32, 40, 64, false, -1},
        {"floor, invisible", 0x8000 | 32 | 1, 40, 64, false, -1},
        {"floor, no width", 32 | 1, 40, 0, false, -1},
        {"floor, the viewed player's own", 32 | 1, 40, 64, true, -1},
        {"upright, blocking", 1, 40, 64, false, -1},
        {"upright, exactly 257", 257, 40, 64, false, -1},
        {"wall-aligned trip line", 16 | 1, TILE_TRIP_LINE, 64, false, AUTOMAP_BLOCKING_COLOUR},
        {"wall-aligned other picture", 16 | 1, 40, 64, false, -1},
    };
    for (const sprite_case_t& c : cases)
    {
        m.reset();
        m.seen({0});
        walls[0].tile = walls[1].tile = walls[2].tile = walls[3].tile = EMPTY_TILE;
        int16_t s = m.sprite(0, 512, 512, c.cstat, c.tile);
        sprites[s].scale_x = static_cast<uint8_t>(c.scale_x);
        if (c.own)
        {
            players[0].body_sprite = s;
        }
        m.draw();
        int32_t blocking = m.count(AUTOMAP_BLOCKING_COLOUR), shootable = m.count(AUTOMAP_HITSCAN_COLOUR);
        EXPECT_EQ(blocking > 0, c.colour == AUTOMAP_BLOCKING_COLOUR) << c.what;
        EXPECT_EQ(shootable > 0, c.colour == AUTOMAP_HITSCAN_COLOUR) << c.what;
    }
    // A floor sprite's outline: 16 texels at scale 64 are 256 units, 16 pixels a side, around
    // (128, 100).
    m.reset();
    m.seen({0});
    walls[0].tile = walls[1].tile = walls[2].tile = walls[3].tile = EMPTY_TILE;
    m.sprite(0, 512, 512, 33, 40);
    m.draw();
    EXPECT_GT(m.count(AUTOMAP_BLOCKING_COLOUR, 118, 90, 138, 110), 50);
    EXPECT_EQ(m.count(AUTOMAP_BLOCKING_COLOUR, 124, 96, 132, 104), 0);
    EXPECT_EQ(m.count(AUTOMAP_BLOCKING_COLOUR) - m.count(AUTOMAP_BLOCKING_COLOUR, 118, 90, 138, 110), 0);
}

TEST(Automap, PlayerArrows)
{
    map_world_t m;
    for (int16_t f = 0; f < 4; f++)
    {
        m.solid_tile(static_cast<int16_t>(TILE_PLAYER_ARROW + f), 16, 16, static_cast<uint8_t>(100 + f));
    }
    auto setup = [&](int32_t mode) {
        m.reset();
        game_settings.game_mode = mode;
        player_chain_head = 0;
        player_chain_next[0] = 1;
        player_chain_next[1] = -1;
        for (int16_t p = 0; p < 2; p++)
        {
            int16_t s = m.sprite(0, p == 0 ? CX : 512, p == 0 ? CY : 256, 257, 1405);
            sprites[s].scale_y = 36;
            players[p].body_sprite = s;
            players[p].floor_here = sprites[s].z;
            players[p].pos_z = sprites[s].z;
        }
    };
    // Alone on the map at its centre; the other player only in a cooperative game.
    setup(MODE_MATCH_SPAWN);
    m.draw();
    EXPECT_GT(m.count(100, 150, 90, 170, 110), 40);
    EXPECT_EQ(m.count(100, 90, 70, 130, 110), 0);
    setup(MODE_COOPERATIVE);
    m.draw();
    EXPECT_GT(m.count(100, 90, 70, 130, 110), 40);
    game_settings.map_scroll_mode = 1;
    m.draw();
    EXPECT_EQ(m.count(100, 150, 90, 170, 110), 0);
    game_settings.map_scroll_mode = 0;

    // Higher above the floor, a larger arrow, never above twice the picture; never below 22000.
    setup(MODE_MATCH_SPAWN);
    m.draw();
    int32_t standing = m.count(100);
    players[0].pos_z -= 16 << 8;
    m.draw();
    int32_t raised = m.count(100);
    EXPECT_GT(raised, standing);
    players[0].pos_z -= 1 << 24;
    m.draw();
    int32_t high = m.count(100);
    players[0].pos_z -= 1 << 26;
    m.draw();
    EXPECT_EQ(m.count(100), high);
    EXPECT_LE(high, 33 * 33);
    EXPECT_GE(high, 31 * 31);
    players[0].pos_z = players[0].floor_here;
    m.draw(8);
    int32_t small = m.count(100);
    m.draw(1);
    EXPECT_EQ(m.count(100), small);
    EXPECT_GT(small, 0);
    EXPECT_LT(small, standing);

    // Walking on the ground shows the frames by the clock.
    sprites[players[0].body_sprite].vel_x = 17;
    players[0].on_ground = 1;
    game_clock = 2 << 4;
    m.draw();
    EXPECT_GT(m.count(102), 0);
    EXPECT_EQ(m.count(100), 0);
    players[0].on_ground = 0;
    m.draw();
    EXPECT_GT(m.count(100), 0);
    EXPECT_TRUE(render_fixture_guard_intact());
}

// Far points and a huge zoom stay on the frame and inside it.
TEST(Automap, FarPointsAndHugeZoomsAreCut)
{
    map_world_t m;
    m.seen({0, 1});
    walls[0].x = INT32_MAX;
    walls[2].y = INT32_MIN;
    sectors[1].floor_height = 0;
    for (int32_t zoom : {1, 1 << 20, INT32_MAX})
    {
        for (int32_t angle : {0, 300, 1536, 2047})
        {
            m.draw(zoom, angle);
            EXPECT_TRUE(render_fixture_guard_intact()) << zoom << " " << angle;
        }
    }
}

// The sample level seen from three poses: the textured map with the lines over it.
TEST(Automap, GoldenFramesOfTheSampleLevel)
{
    screen_test_t t;
    enter_sample_level();
    std::memset(map_seen_sector_bits, 0xFF, sizeof(map_seen_sector_bits));
    const player_rec& p = players[0];
    struct pose_t
    {
        const char* name;
        int32_t x, y, zoom, angle;
        int32_t seen;  // sectors seen from 0 up; -1 all
        uint32_t crc;
    };
    const pose_t poses[] = {
        {"automap_start", p.pos_x, p.pos_y, 320, p.angle, -1, 0xd5703eed},
        {"automap_near", p.pos_x + 3072, p.pos_y - 512, 1200, 512, -1, 0x15040da0},
        {"automap_partly_seen", p.pos_x + 4096, p.pos_y, 180, 1200, 4, 0x3b1499da},
    };
    std::string got;
    for (const pose_t& pose : poses)
    {
        if (pose.seen >= 0)
        {
            std::memset(map_seen_sector_bits, 0, sizeof(map_seen_sector_bits));
            for (int32_t s = 0; s < pose.seen; s++)
            {
                map_seen_sector_bits[s >> 3] = static_cast<uint8_t>(map_seen_sector_bits[s >> 3] | (1 << (s & 7)));
            }
        }
        render_fixture_frame(320, 200);
        set_view_window(0, 0, 319, 199);
        fill_view_window(0);
        draw_overhead_map(pose.x, pose.y, pose.zoom, pose.angle);
        draw_automap(pose.x, pose.y, pose.zoom, pose.angle);
        t.shot(pose.name);
        char line[96];
        std::snprintf(line, sizeof(line), "{\"%s\", 0x%08x},\n", pose.name, t.crc());
        got += line;
        EXPECT_EQ(t.crc(), pose.crc) << pose.name;
        EXPECT_TRUE(render_fixture_guard_intact());
    }
    std::printf("%s", HasFailure() ? got.c_str() : "");
}
