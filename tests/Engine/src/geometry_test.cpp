#include "Engine/src/geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "tests/Engine/src/world_fixture.h"
#include "tools/datakit/kit.h"

class Geometry : public testing::Test
{
protected:
    void SetUp() override
    {
        world_reset();
        tables_reset();
        std::vector<uint8_t> t = make_tables_dat();
        ASSERT_EQ(parse_tables(t.data(), static_cast<int32_t>(t.size())), nullptr);
    }
    void TearDown() override
    {
        world_reset();
        tables_reset();
    }
};

// A sector from a closed loop of points, first wall from point 0 to point 1.
static int16_t add_polygon(const std::vector<std::pair<int32_t, int32_t>>& points)
{
    int16_t s = sector_count;
    sectors[s] = sector_rec{};
    sectors[s].first_wall = wall_count;
    sectors[s].num_walls = static_cast<int16_t>(points.size());
    for (size_t i = 0; i < points.size(); i++)
    {
        wall_rec& w = walls[wall_count + i];
        w = wall_rec{};
        w.x = points[i].first;
        w.y = points[i].second;
        w.next_point = static_cast<int16_t>(wall_count + (i + 1) % points.size());
        w.other_wall = -1;
        w.other_sector = -1;
    }
    wall_count = static_cast<int16_t>(wall_count + points.size());
    sector_count = static_cast<int16_t>(s + 1);
    return s;
}

TEST_F(Geometry, HeightsOnFlatAndSlopedSectors)
{
    // 0: axis-aligned square, first wall along +x: height changes slope / 256 per unit of y.
    int16_t square = add_room(0, 0, 1024, 1024);
    sectors[square].ceiling_height = -4096;
    sectors[square].floor_height = 8192;
    sectors[square].ceiling_flags = SURFACE_SLOPED;
    sectors[square].floor_flags = SURFACE_SLOPED;
    sectors[square].ceiling_slope = -300;
    sectors[square].floor_slope = 256;
    // 1: a 500 x 500 square turned so that its first wall runs (0,0)-(300,400) (length 500).
    int16_t turned = add_polygon({{0, 0}, {300, 400}, {-100, 700}, {-400, 300}});
    sectors[turned].ceiling_height = 100;
    sectors[turned].floor_height = 2000;
    sectors[turned].ceiling_flags = SURFACE_SLOPED;
    sectors[turned].floor_flags = SURFACE_SLOPED;
    sectors[turned].ceiling_slope = -512;
    sectors[turned].floor_slope = 182;
    // 2: slope fields set but the sloped bits clear (other bits set).
    int16_t flat = add_room(0, 0, 1024, 1024);
    sectors[flat].ceiling_height = 7;
    sectors[flat].floor_height = 9;
    sectors[flat].ceiling_flags = 1 | 4;
    sectors[flat].floor_flags = 1 | 8;
    sectors[flat].ceiling_slope = 4000;
    sectors[flat].floor_slope = -4000;
    // 3: sloped, but the first wall has no length.
    int16_t degenerate = add_polygon({{50, 50}, {50, 50}, {60, 90}});
    sectors[degenerate].ceiling_height = 11;
    sectors[degenerate].floor_height = 13;
    sectors[degenerate].ceiling_flags = SURFACE_SLOPED;
    sectors[degenerate].floor_flags = SURFACE_SLOPED;
    sectors[degenerate].ceiling_slope = 999;
    sectors[degenerate].floor_slope = 999;

    const struct
    {
        int16_t sector;
        int32_t x, y;
        int32_t ceiling, floor;
    } cases[] = {
        // Corners and centre of the square: L = 1024 << 5, v = 128 y.
        {square, 0, 0, -4096, 8192},
        {square, 1024, 0, -4096, 8192},
        {square, 1024, 1024, -4096 - 1200, 8192 + 1024},
        {square, 0, 1024, -4096 - 1200, 8192 + 1024},
        {square, 512, 512, -4096 - 600, 8192 + 512},
        // -300 x 128 / 32768 = -1.17: truncated towards zero, not floored.
        {square, 700, 1, -4096 - 1, 8192 + 1},
        {square, 5, -1, -4096 + 1, 8192 - 1},
        // Turned square: L = 500 << 5 = 16000; the far corners are 500 units from the line.
        {turned, 0, 0, 100, 2000},
        {turned, 300, 400, 100, 2000},
        {turned, -100, 700, 100 - 1000, 2000 + 182 * 31250 / 16000},
        {turned, -400, 300, 100 - 1000, 2000 + 355},
        {turned, -50, 350, 100 - 500, 2000 + 177},
        // (1, -1): the sum -700 shifts to -88 (arithmetic), giving -1 for slope 182 where a
        // truncating /8 would give 0.
        {turned, 1, -1, 100 + 2, 2000 - 1},
        {flat, 300, 900, 7, 9},
        {degenerate, 0, 1000, 11, 13},
        // Not a sector: 0.
        {-1, 0, 0, 0, 0},
        {5, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ceiling_height_at(c.sector, c.x, c.y), c.ceiling)
            << c.sector << " at " << c.x << ", " << c.y;
        EXPECT_EQ(floor_height_at(c.sector, c.x, c.y), c.floor)
            << c.sector << " at " << c.x << ", " << c.y;
        int32_t ceiling = 1;
        int32_t floor = 1;
        heights_at(c.sector, c.x, c.y, &ceiling, &floor);
        EXPECT_EQ(ceiling, c.ceiling);
        EXPECT_EQ(floor, c.floor);
    }
}

TEST_F(Geometry, LongWallsAndFarPoints)
{
    // A first wall of length 60000: its squared length only fits an unsigned 32-bit sum, and
    // the distance terms need 64 bits.
    int16_t s = add_polygon({{-30000, 0}, {30000, 0}, {30000, 60000}, {-30000, 60000}});
    sectors[s].floor_height = 0;
    sectors[s].floor_flags = SURFACE_SLOPED;
    sectors[s].floor_slope = 4096;
    // int_sqrt(3600000000) is 60002, so L = 1920064; v = 60000 y / 8.
    EXPECT_EQ(int_sqrt(3600000000u), 60002);
    EXPECT_EQ(floor_height_at(s, 0, 60000), 959968);  // 4096 x 450000000 / 1920064
    EXPECT_EQ(floor_height_at(s, 29999, 1), 15);      // 4096 x 7500 / 1920064
}

TEST_F(Geometry, TiltFloorThroughPoint)
{
    int16_t s = add_room(0, 0, 1024, 1024);
    sectors[s].floor_height = 8192;
    sectors[s].floor_flags = 1;
    const struct
    {
        int32_t x, y, z;
        int16_t slope;
        int16_t flags;
    } cases[] = {
        {512, 1024, 8192 + 1024, 256, 1 | SURFACE_SLOPED},
        {0, 512, 8192 - 1024, -512, 1 | SURFACE_SLOPED},
        {77, 300, 8192 + 1000, 853, 1 | SURFACE_SLOPED},  // 1024 x 256000 / 307200, truncated
        {512, 512, 8192, 0, 1},                           // level: slope 0, bit cleared
        // 1024 x 2^28 / 1024 = 2^28 does not fit 16 bits; cut to 0, the bit follows the cut.
        {0, 1, 8192 + (1 << 20), 0, 1},
        {0, 1, 8192 + (1 << 20) + 1, 256, 1 | SURFACE_SLOPED},
    };
    for (const auto& c : cases)
    {
        sectors[s].floor_slope = 1234;
        sectors[s].floor_flags = 1 | SURFACE_SLOPED;
        tilt_floor_through_point(s, c.x, c.y, c.z);
        EXPECT_EQ(sectors[s].floor_slope, c.slope) << c.x << ", " << c.y;
        EXPECT_EQ(sectors[s].floor_flags, c.flags) << c.x << ", " << c.y;
    }
    // Round trip: the tilted floor passes within a unit of the point.
    for (int32_t y = 100; y <= 1000; y += 150)
    {
        for (int32_t dz = -3000; dz <= 3000; dz += 777)
        {
            tilt_floor_through_point(s, 400, y, 8192 + dz);
            // The truncated slope loses under y / 256, the height's own division under 1.
            EXPECT_NEAR(floor_height_at(s, 400, y), 8192 + dz, 2 + y / 256)
                << y << " " << dz;
        }
    }
    // A point on the first wall's line (y = 0, even beyond the wall) changes nothing.
    sectors[s].floor_slope = 99;
    sectors[s].floor_flags = 1 | SURFACE_SLOPED;
    tilt_floor_through_point(s, 5000, 0, 0);
    EXPECT_EQ(sectors[s].floor_slope, 99);
    EXPECT_EQ(sectors[s].floor_flags, 1 | SURFACE_SLOPED);
    tilt_floor_through_point(-1, 0, 0, 0);
    tilt_floor_through_point(sector_count, 0, 0, 0);
}

// Four rooms around the point (512, 512), joined by portals:
//   D (0,512)-(512,1024)  | C (512,512)-(1024,1024)
//   A (0,0)-(512,512)     | B (512,0)-(1024,512)
// Walls by room: A 0-3, B 4-7, C 8-11, D 12-15; each room's wall k as in add_room.
static void build_four_rooms()
{
    world_reset();
    add_room(0, 0, 512, 512);
    add_room(512, 0, 1024, 512);
    add_room(512, 512, 1024, 1024);
    add_room(0, 512, 512, 1024);
    const int pairs[4][2] = {{1, 7}, {2, 12}, {6, 8}, {13, 11}};
    for (const auto& p : pairs)
    {
        walls[p[0]].other_wall = static_cast<int16_t>(p[1]);
        walls[p[1]].other_wall = static_cast<int16_t>(p[0]);
        walls[p[0]].other_sector = static_cast<int16_t>(p[1] / 4);
        walls[p[1]].other_sector = static_cast<int16_t>(p[0] / 4);
    }
}

static std::set<int> walls_at(int32_t x, int32_t y)
{
    std::set<int> out;
    for (int i = 0; i < wall_count; i++)
    {
        if (walls[i].x == x && walls[i].y == y)
        {
            out.insert(i);
        }
    }
    return out;
}

TEST_F(Geometry, MoveWallPoint)
{
    const struct
    {
        int16_t wall;
        std::set<int> before;
    } cases[] = {
        {2, {2, 7, 8, 13}},   // the centre, from each of its four walls
        {7, {2, 7, 8, 13}},
        {8, {2, 7, 8, 13}},
        {13, {2, 7, 8, 13}},
        {1, {1, 4}},          // (512, 0) on the world's edge: forward, then backward
        {4, {1, 4}},
        {0, {0}},             // a corner of one room only
    };
    for (const auto& c : cases)
    {
        build_four_rooms();
        int32_t x = walls[c.wall].x;
        int32_t y = walls[c.wall].y;
        ASSERT_EQ(walls_at(x, y), c.before) << c.wall;
        move_wall_point(c.wall, 600, 650);
        EXPECT_EQ(walls_at(600, 650), c.before) << c.wall;
        EXPECT_TRUE(walls_at(x, y).empty()) << c.wall;
    }
    // A portal chain that circles without reaching the wall ends at the budget.
    build_four_rooms();
    walls[7].other_wall = 11;
    move_wall_point(2, 1, 1);
    EXPECT_EQ(walls_at(1, 1), (std::set<int>{2, 7, 8, 13}));
    // A loop whose next points never come back to the wall: the backward walk gives up.
    build_four_rooms();
    walls[7].next_point = 5;
    walls[4].other_wall = -1;
    move_wall_point(4, 3, 3);
    EXPECT_EQ(walls_at(3, 3), (std::set<int>{4}));
    build_four_rooms();
    move_wall_point(-1, 0, 0);
    move_wall_point(16, 0, 0);
    EXPECT_EQ(walls_at(512, 512).size(), 4u);
}

TEST_F(Geometry, AdjacentSectorByHeight)
{
    int16_t centre = add_room(0, 0, 1024, 1024);
    const int32_t floors[] = {1000, 3000, 3000, 5000};
    const int32_t ceilings[] = {-2000, -500, 0, -500};
    for (int i = 0; i < 4; i++)
    {
        int16_t n = add_room(2000 * (i + 1), 0, 2000 * (i + 1) + 100, 100);
        sectors[n].floor_height = floors[i];
        sectors[n].ceiling_height = ceilings[i];
        walls[i].other_sector = n;
    }
    int16_t lonely = add_room(-5000, -5000, -4000, -4000);
    const struct
    {
        int16_t sector;
        int32_t z, which, direction;
        int16_t expect;
    } cases[] = {
        {centre, 3000, 1, 1, 4},    // nearest floor below 3000 (larger z)
        {centre, 3000, 1, 0, 1},    // nearest floor above
        {centre, 2000, 1, 1, 2},    // 2 and 3 tie at 3000: the first wall's neighbour
        {centre, 1000, 1, 0, -1},   // never a neighbour at exactly z
        {centre, 5000, 1, 1, -1},
        {centre, -600, 0, 1, 2},    // ceilings: -500 twice, the first wins
        {centre, -500, 0, 0, 1},
        {centre, 0, 0, 1, -1},
        {lonely, 0, 1, 1, -1},      // no portals
        {-1, 0, 1, 1, -1},
        {50, 0, 1, 1, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(adjacent_sector_by_height(c.sector, c.z, c.which, c.direction), c.expect)
            << c.sector << " z " << c.z << " which " << c.which << " direction " << c.direction;
    }
}

TEST_F(Geometry, TurnPointAbout)
{
    const struct
    {
        int32_t px, py, x, y, a;
        int32_t ox, oy;
    } cases[] = {
        {0, 0, 1, 0, 0, 1, 0},
        {0, 0, 1, 0, 512, 0, 1},
        {0, 0, 1, 0, 1024, -1, 0},
        {0, 0, 1, 0, 1536, 0, -1},
        {0, 0, 1, 0, 2048 + 512, 0, 1},   // angles wrap
        {0, 0, 1, 0, -512, 0, -1},
        // 45 degrees: 3 x 11585 >> 14 = 2, and -3 x 11585 >> 14 = -3 (arithmetic shift).
        {10, 10, 13, 10, 256, 12, 12},
        {10, 10, 7, 10, 256, 7, 7},
        // Products beyond 32 bits.
        {0, 0, 1 << 30, 0, 512, 0, 1 << 30},
        {-1000000, 5, 1000000, 5, 1024, -3000000, 5},
    };
    for (const auto& c : cases)
    {
        int32_t ox = 0;
        int32_t oy = 0;
        turn_point_about(c.px, c.py, c.x, c.y, c.a, &ox, &oy);
        EXPECT_EQ(ox, c.ox) << c.x << ", " << c.y << " by " << c.a;
        EXPECT_EQ(oy, c.oy) << c.x << ", " << c.y << " by " << c.a;
    }
}
