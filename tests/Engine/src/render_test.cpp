#include "Engine/src/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Engine/src/display/display.h"
#include "Engine/src/engine.h"
#include "Engine/src/geometry.h"
#include "Engine/src/pixels.h"
#include "Engine/src/render_local.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "tests/Engine/src/render_fixture.h"
#include "tests/test_support.h"

namespace
{
class Render : public testing::Test
{
protected:
    temp_dir_t dir;

    void SetUp() override
    {
        render_fixture_start(dir.path);
        render_fixture_frame(320, 200);
    }
    void TearDown() override
    {
        render_fixture_stop();
    }
    void load(const kit_map_t& map)
    {
        ASSERT_TRUE(render_fixture_load(map, dir.file("render.map")));
    }
    void draw(const kit_pose_t& p)
    {
        render_scene(p.x, p.y, p.z, p.angle, p.horizon, p.sector);
    }
};

// No column has an open row left (a column narrowed to top == bottom counts as open for
// the early stop but holds no rows).
// True when (x, y) is at least d from every wall of the map (cameras nearer than a unit to
// a wall see it rejected as too close, by design).
bool clear_of_walls(int32_t x, int32_t y, double d)
{
    for (int32_t w = 0; w < wall_count; w++)
    {
        double ax = walls[w].x, ay = walls[w].y;
        double bx = walls[walls[w].next_point].x, by = walls[walls[w].next_point].y;
        double ex = bx - ax, ey = by - ay, len = ex * ex + ey * ey;
        double t = len > 0 ? std::clamp(((x - ax) * ex + (y - ay) * ey) / len, 0.0, 1.0) : 0;
        double dx = ax + t * ex - x, dy = ay + t * ey - y;
        if (dx * dx + dy * dy < d * d)
        {
            return false;
        }
    }
    return true;
}

bool all_columns_closed()
{
    for (int32_t x = 0; x < view_width; x++)
    {
        if (column_top[x] < column_bottom[x])
        {
            return false;
        }
    }
    return true;
}

const kit_render_map_t& render_map(const std::string& name)
{
    static std::vector<kit_render_map_t> maps = kit_render_maps();
    for (const kit_render_map_t& m : maps)
    {
        if (m.name == name)
        {
            return m;
        }
    }
    return maps[0];
}

// Every fixed pose of every kit map fills the whole view and closes every column, at three
// frame sizes.
TEST_F(Render, FixedPosesCoverTheView)
{
    const int32_t sizes[][2] = {{320, 200}, {640, 480}, {203, 97}};
    for (const kit_render_map_t& m : kit_render_maps())
    {
        load(m.map);
        for (const auto& size : sizes)
        {
            for (size_t i = 0; i < m.poses.size(); i++)
            {
                render_fixture_frame(size[0], size[1]);
                draw(m.poses[i]);
                std::string what = m.name + " pose " + std::to_string(i) + " at " +
                                   std::to_string(size[0]) + "x" + std::to_string(size[1]);
                EXPECT_EQ(render_fixture_unwritten(), 0) << what;
                EXPECT_TRUE(all_columns_closed()) << what;
                EXPECT_TRUE(render_fixture_guard_intact()) << what;
            }
        }
    }
}

// Random cameras anywhere (inside, outside, above the ceiling, below the floor, any angle,
// horizon and sector guess) never write outside the frame; a camera inside its sector's
// heights closes every column.
TEST_F(Render, RandomPosesStayInsideTheFrame)
{
    srand(7);
    for (const kit_render_map_t& m : kit_render_maps())
    {
        load(m.map);
        int32_t xmax = 0, ymax = 0;
        for (const wall_rec& w : m.map.walls)
        {
            xmax = std::max(xmax, w.x);
            ymax = std::max(ymax, w.y);
        }
        for (int i = 0; i < 150; i++)
        {
            int32_t x = rand() % (xmax + 2000) - 1000;
            int32_t y = rand() % (ymax + 2000) - 1000;
            int32_t z = -(rand() % 70000) + 5000;
            int32_t angle = rand() % 4096 - 1024;
            int32_t horizon = rand() % 400 - 100;
            int16_t guess = static_cast<int16_t>(rand() % (sector_count + 2) - 1);
            if (i % 10 == 0)
            {
                guess = static_cast<int16_t>(guess + 1024);
            }
            render_fixture_frame(i % 3 == 0 ? 317 : 320, i % 3 == 0 ? 151 : 200);
            render_scene(x, y, z, angle, horizon, guess);
            std::string what = m.name + " at " + std::to_string(x) + "," + std::to_string(y) +
                               "," + std::to_string(z) + " angle " + std::to_string(angle);
            ASSERT_TRUE(render_fixture_guard_intact()) << what;
            int16_t s = -1;
            locate_sector(x, y, &s);
            if (s >= 0 && guess >= 0 && guess < 1024 && clear_of_walls(x, y, 32))
            {
                int32_t c, f;
                heights_at(s, x, y, &c, &f);
                if (z > c + 64 && z < f - 64)
                {
                    EXPECT_TRUE(all_columns_closed()) << what;
                    EXPECT_EQ(render_fixture_unwritten(), 0) << what;
                }
            }
        }
    }
}

// A wall end straight ahead of the camera projects to view_half_width + 1 as a left end and
// to view_half_width as a right end; the two walls meeting there form one bunch, which is
// drawn, so every column closes.
TEST_F(Render, WallEndStraightAhead)
{
    kit_map_t m = render_map("RBOX.MAP").map;
    wall_rec split = m.walls[1];
    split.y = 2048;
    m.walls.insert(m.walls.begin() + 2, split);
    for (size_t i = 0; i < m.walls.size(); i++)
    {
        m.walls[i].next_point = static_cast<int16_t>((i + 1) % m.walls.size());
    }
    m.sectors[0].num_walls = 5;
    load(m);
    render_scene(2048, 2048, -8192, 0, 100, 0);
    int32_t ends = 0;
    for (int32_t z = 0; z < scan_count; z++)
    {
        if (scans[z].wall == 1)
        {
            EXPECT_EQ(scans[z].col_right, view_half_width);
            ends++;
        }
        if (scans[z].wall == 2)
        {
            EXPECT_EQ(scans[z].col_left, view_half_width + 1);
            EXPECT_EQ(scan_next[z - 1], z);  // joined to the wall before it
            ends++;
        }
    }
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(all_columns_closed());
}

// Between two sky ceilings the portal has no upper part and saves no top rows (the sky
// goes on); the lower floor beyond saves bottom rows.
TEST_F(Render, SkyPortalHasNoUpperPart)
{
    load(render_map("RSKY.MAP").map);
    render_scene(3000, 6500, -4000, 0, 100, 0);
    int32_t tops = 0, bottoms = 0;
    for (int32_t i = 0; i < saved_wall_count; i++)
    {
        const wall_rec& w = walls[scans[saved_wall[i]].wall];
        if (scans[saved_wall[i]].sector == 0 && w.other_sector == 1)
        {
            tops += saved_wall_kind[i] == SAVED_TOP;
            bottoms += saved_wall_kind[i] == SAVED_BOTTOM;
        }
    }
    EXPECT_EQ(tops, 0);
    EXPECT_GT(bottoms, 0);
    EXPECT_EQ(render_fixture_unwritten(), 0);
}

// A camera standing on a portal line sees the room behind it although the portal wall itself
// is seen edge-on: the near-portal push gathers that room.
TEST_F(Render, CameraOnAPortalLineSeesBehindIt)
{
    load(render_map("RPORTALS.MAP").map);
    for (int32_t angle : {0, 100, 1948})
    {
        render_fixture_frame(320, 200);
        render_scene(2048, 1024, -6000, angle, 100, 0 + 1024);
        EXPECT_TRUE(sector_visited_bits[0] & 2) << angle;
        EXPECT_EQ(render_fixture_unwritten(), 0) << angle;
    }
}

// A one-way portal draws its upper and lower parts from its own picture, then its mask_tile
// in the rows left open, and the room behind is never gathered.
TEST_F(Render, OneWayPortalIsDrawnWhole)
{
    load(render_map("RPORTALS.MAP").map);
    int32_t portal = -1;
    for (int32_t w = sectors[0].first_wall; w < sectors[0].first_wall + sectors[0].num_walls;
         w++)
    {
        if (walls[w].other_sector == 1)
        {
            portal = w;
        }
    }
    ASSERT_GE(portal, 0);
    walls[portal].cstat = 32;
    std::vector<std::vector<uint8_t>> frames;
    for (int16_t mask : {9, 4})
    {
        walls[portal].mask_tile = mask;
        render_fixture_frame(320, 200);
        render_scene(1024, 1024, -6000, 0, 100, 0);
        EXPECT_FALSE(sector_visited_bits[0] & 2);
        EXPECT_EQ(render_fixture_unwritten(), 0);
        std::vector<uint8_t> column;
        for (int32_t y = 0; y < 200; y++)
        {
            column.push_back(view_frame[row_offset[y] + 160]);
        }
        frames.push_back(column);
    }
    bool closed = false;
    for (int32_t i = 0; i < saved_wall_count; i++)
    {
        closed |= scans[saved_wall[i]].wall == portal && saved_wall_kind[i] == SAVED_CLOSED;
    }
    EXPECT_TRUE(closed);
    // Column 160 looks through the portal: the neighbour's lower ceiling and higher floor
    // leave an upper and a lower part around the opening.
    int32_t top = ceiling_edge[160], up = upper_edge[160], low = lower_edge[160];
    int32_t bottom = floor_edge[160];
    ASSERT_LT(top, up);
    ASSERT_LT(up, low);
    ASSERT_LT(low, bottom);
    for (int32_t y = std::max(top, 0); y < up; y++)
    {
        EXPECT_EQ(frames[0][static_cast<size_t>(y)], frames[1][static_cast<size_t>(y)]) << y;
    }
    for (int32_t y = low; y < std::min(bottom, 200); y++)
    {
        EXPECT_EQ(frames[0][static_cast<size_t>(y)], frames[1][static_cast<size_t>(y)]) << y;
    }
    int32_t differ = 0;
    for (int32_t y = up; y < low; y++)
    {
        differ += frames[0][static_cast<size_t>(y)] != frames[1][static_cast<size_t>(y)];
    }
    EXPECT_GT(differ, (low - up) / 2);
}

// Appends a loop of walls with the given points to the map.
void add_loop(kit_map_t& m, const std::vector<std::pair<int32_t, int32_t>>& pts)
{
    int16_t first = static_cast<int16_t>(m.walls.size());
    for (size_t i = 0; i < pts.size(); i++)
    {
        wall_rec w{};
        w.x = pts[i].first;
        w.y = pts[i].second;
        w.next_point = static_cast<int16_t>(first + (i + 1) % pts.size());
        w.other_wall = -1;
        w.other_sector = -1;
        w.tile = 1;
        w.scale_x = 8;
        w.scale_y = 8;
        m.walls.push_back(w);
    }
}

// A portal wholly behind a nearer pillar is recorded as closed and the sector behind it is
// never gathered.
TEST_F(Render, HiddenPortalIsNotGathered)
{
    kit_map_t m = render_map("RBOX.MAP").map;
    m.walls.clear();
    add_loop(m, {{0, 0}, {4096, 0}, {4096, 1950}, {4096, 2050}, {4096, 4096}, {0, 4096}});
    add_loop(m, {{1800, 1800}, {1800, 2200}, {2200, 2200}, {2200, 1800}});
    m.sectors[0].num_walls = 10;
    sector_rec room = m.sectors[0];
    room.first_wall = 10;
    room.num_walls = 4;
    m.sectors.push_back(room);
    add_loop(m, {{4096, 1950}, {4196, 1950}, {4196, 2050}, {4096, 2050}});
    m.walls[2].other_sector = 1;
    m.walls[2].other_wall = 13;
    m.walls[13].other_sector = 0;
    m.walls[13].other_wall = 2;
    load(m);

    render_scene(500, 2000, -8192, 0, 100, 0);
    EXPECT_EQ(sector_visited_bits[0] & 2, 0);
    bool closed_entry = false;
    for (int32_t i = 0; i < saved_wall_count; i++)
    {
        closed_entry |= scans[saved_wall[i]].wall == 2 && saved_wall_kind[i] == SAVED_CLOSED;
    }
    EXPECT_TRUE(closed_entry);
    EXPECT_TRUE(all_columns_closed());

    // Seen past the pillar, the same portal brings the room in.
    render_fixture_frame(320, 200);
    render_scene(500, 3000, -8192, 1900, 100, 0);
    EXPECT_NE(sector_visited_bits[0] & 2, 0);
}

// Counts, in view column x, the rows that are not FRAME_FILL.
int32_t drawn_rows(int32_t x)
{
    int32_t n = 0;
    for (int32_t y = 0; y < view_height; y++)
    {
        n += render_fixture_pixel(x, y) != FRAME_FILL;
    }
    return n;
}

// Looking straight at a wall with floor and ceiling pictures that draw nothing, the wall's
// height in the middle column halves when its distance doubles.
TEST_F(Render, WallHeightHalvesWhenDistanceDoubles)
{
    kit_map_t m = render_map("RBOX.MAP").map;
    m.sectors[0].ceiling_tile = 13;
    m.sectors[0].floor_tile = 13;
    load(m);
    render_fixture_frame(640, 480);
    render_scene(4096 - 1000, 2048, -8192, 0, 100, 0);
    int32_t near_rows = drawn_rows(320);
    render_fixture_frame(640, 480);
    render_scene(4096 - 2000, 2048, -8192, 0, 100, 0);
    int32_t far_rows = drawn_rows(320);
    render_fixture_frame(640, 480);
    render_scene(4096 - 4000, 2048, -8192, 0, 100, 0);
    int32_t farther_rows = drawn_rows(320);
    EXPECT_GT(near_rows, 100);
    EXPECT_NEAR(far_rows * 2, near_rows, 2);
    EXPECT_NEAR(farther_rows * 2, far_rows, 2);
}

// Around the turn the sky is 2^sky_tiles_log2 tiles, each drawn with the picture its offset
// picks: every column shows what a sky made all of its own tile's picture shows there.
TEST_F(Render, SkyTilesPickTheirPictures)
{
    const kit_render_map_t& m = render_map("RSKY.MAP");
    load(m.map);
    kit_pose_t pose = m.poses[3];
    pose.angle = 512;  // the view spans the turn's first two quarters
    const int32_t sky = sectors[0].ceiling_tile;
    const int32_t wb = tile_size_log2[sky] & 15;
    auto view_column = [](int32_t x)
    {
        std::vector<uint8_t> c;
        for (int32_t y = 0; y < view_height; y++)
        {
            c.push_back(view_frame[row_offset[y] + x]);
        }
        return c;
    };
    sky_tiles_log2 = 2;
    std::vector<std::vector<std::vector<uint8_t>>> whole(4);
    for (int16_t k = 0; k < 4; k++)
    {
        std::fill(sky_tile_offsets, sky_tile_offsets + SKY_TILE_OFFSETS, k);
        render_fixture_frame(320, 200);
        draw(pose);
        for (int32_t x = 0; x < 320; x++)
        {
            whole[static_cast<size_t>(k)].push_back(view_column(x));
        }
    }
    EXPECT_NE(whole[0], whole[1]);
    std::fill(sky_tile_offsets, sky_tile_offsets + SKY_TILE_OFFSETS, int16_t{0});
    for (int16_t k = 0; k < 4; k++)
    {
        sky_tile_offsets[k] = k;
    }
    render_fixture_frame(320, 200);
    draw(pose);
    std::vector<int32_t> positions;
    for (int32_t x = 0; x < 320; x++)
    {
        int32_t p = (sky_column_texture[x] >> wb) & 3;
        if (std::find(positions.begin(), positions.end(), p) == positions.end())
        {
            positions.push_back(p);
        }
        EXPECT_EQ(view_column(x), whole[static_cast<size_t>(p)][static_cast<size_t>(x)])
            << "column " << x;
    }
    EXPECT_GE(positions.size(), 2u);
    sky_tiles_log2 = 0;
    std::fill(sky_tile_offsets, sky_tile_offsets + SKY_TILE_OFFSETS, int16_t{0});
}

// A flat exactly at the camera's height is drawn, every pixel with the same texel (its
// texture position no longer moves across the view); one just past the camera faces away and
// leaves its rows untouched. The box room's floor is at 0, its ceiling at -16384.
TEST_F(Render, FlatsAtTheCameraHeight)
{
    load(render_map("RBOX.MAP").map);
    struct
    {
        int32_t z;
        int32_t row1, row2;
        bool drawn;
    } cases[] = {{0, 101, 199, true}, {1, 101, 199, false}, {-16384, 0, 98, true},
                 {-16385, 0, 98, false}};
    for (const auto& c : cases)
    {
        for (int32_t angle : {0, 300, 1111})
        {
            render_fixture_frame(320, 200);
            render_scene(2048, 2048, c.z, angle, 100, 0);
            ASSERT_EQ(cam_horizon, 100);
            std::vector<uint8_t> seen;
            for (int32_t y = c.row1; y <= c.row2; y++)
            {
                for (int32_t x = 0; x < 320; x++)
                {
                    uint8_t p = view_frame[row_offset[y] + x];
                    if (std::find(seen.begin(), seen.end(), p) == seen.end())
                    {
                        seen.push_back(p);
                    }
                }
            }
            std::string what = "z " + std::to_string(c.z) + " angle " + std::to_string(angle);
            ASSERT_EQ(seen.size(), 1u) << what;
            EXPECT_EQ(seen[0] == FRAME_FILL, !c.drawn) << what;
        }
    }
}

// A flat floor of one colour is shaded per row only: every row of it is a single colour, and
// rows farther away are never brighter.
TEST_F(Render, FlatFloorRowsAreHorizontal)
{
    kit_map_t m = render_map("RBOX.MAP").map;
    m.sectors[0].floor_tile = 0;
    load(m);
    ensure_tile_loaded(0);
    ASSERT_NE(tile_pixels[0], nullptr);
    std::fill(tile_pixels[0], tile_pixels[0] + 64 * 64, 200);
    render_scene(1000, 2048, -2048, 100, 100, 0);
    int32_t previous = 255;
    int32_t floor_rows = 0;
    for (int32_t y = view_height - 1; y > cam_horizon; y--)
    {
        uint8_t first = render_fixture_pixel(0, y);
        bool uniform = true;
        for (int32_t x = 0; x < view_width; x++)
        {
            uniform = uniform && render_fixture_pixel(x, y) == first;
        }
        if (!uniform)
        {
            break;  // the wall's foot reaches this row
        }
        EXPECT_LE(first, previous) << "row " << y;
        previous = first;
        floor_rows++;
    }
    EXPECT_GT(floor_rows, 40);
}

// Bad cameras and bad maps: a camera outside every sector draws nothing, sector + 1024 is
// trusted, degenerate walls, zero-size pictures, palettes without a shade table and more
// sprites than the view list holds are all handled inside the buffers.
TEST_F(Render, BadCamerasAndMaps)
{
    kit_map_t m = render_map("RBOX.MAP").map;
    load(m);
    render_scene(-5000, -5000, -8192, 0, 100, -1);
    EXPECT_EQ(cam_sector, -1);
    EXPECT_EQ(render_fixture_unwritten(), 320 * 200);
    EXPECT_EQ(scan_count, 0);

    // Trusted: the camera point lies outside sector 0, which is drawn from behind its wall.
    render_fixture_frame(320, 200);
    render_scene(5000, 2048, -8192, 512, 100, 1024);
    EXPECT_EQ(cam_sector, 0);

    // A wall of zero length, zero-size wall pictures, a palette without shade table and a
    // picture number out of range.
    kit_map_t bad = m;
    wall_rec extra = bad.walls[1];
    bad.walls.insert(bad.walls.begin() + 2, extra);
    for (size_t i = 0; i < bad.walls.size(); i++)
    {
        bad.walls[i].next_point = static_cast<int16_t>((i + 1) % bad.walls.size());
    }
    bad.sectors[0].num_walls = static_cast<int16_t>(bad.walls.size());
    bad.walls[0].tile = 13;
    bad.walls[1].palette = 77;
    bad.walls[3].tile = 560;
    bad.sectors[0].floor_palette = 200;
    for (int i = 0; i < 1500; i++)
    {
        bad.sprites.push_back(sprite_rec{});
        sprite_rec& s = bad.sprites.back();
        s.x = 3000 + i % 50;
        s.y = 1000 + i;
        s.tile = 1;
        s.scale_x = 32;
        s.scale_y = 32;
        s.sector = 0;
        s.status = 0;
    }
    load(bad);
    // Pictures the loader would refuse, as the game may set them at run time.
    sectors[0].ceiling_tile = -5;
    walls[4].tile = 30000;
    for (int16_t angle : {0, 300, 1024, 1600})
    {
        render_fixture_frame(320, 200);
        render_scene(2048, 2048, -8192, angle, 100, 0);
        EXPECT_TRUE(render_fixture_guard_intact());
        EXPECT_TRUE(all_columns_closed());
    }
    render_fixture_frame(320, 200);
    render_scene(2048, 2048, -8192, 0, 100, 0);
    EXPECT_EQ(view_sprite_count, MAX_VIEW_SPRITES);
    EXPECT_NE(tile_used_bits[13 >> 3] & (1 << (13 & 7)), 0);

    // Sloped sectors with a wall far out in the coordinate range: the 64-bit sums of the
    // sloped edge projection and of a relative sloped floor's texture set-up leave their range.
    const kit_render_map_t& slopes = render_map("RSLOPES.MAP");
    kit_map_t far = slopes.map;
    far.walls[5].y = INT32_MIN;
    load(far);
    for (const kit_pose_t& p : slopes.poses)
    {
        render_fixture_frame(320, 200);
        draw(p);
        EXPECT_TRUE(render_fixture_guard_intact());
    }
    kit_map_t relative = render_map("RPILLARS.MAP").map;
    relative.sectors[0].floor_flags = SURFACE_SLOPED | 64;
    relative.walls[0].x = 16;
    relative.walls[0].y = -16;
    relative.walls[1].x = 8208;
    relative.walls[1].y = 956301296;
    load(relative);
    render_fixture_frame(320, 200);
    draw(kit_pose_t{-8388608, 268435456, -6000, 256, 100, 0});
    EXPECT_TRUE(render_fixture_guard_intact());
}

// Pictures whose height is not a power of two repeat every next power of two rows: columns
// read on into the next column, and the last ones into the first, never past the picture
// (each picture here sits in a buffer of exactly its size). The third number is the height
// the vertical shift comes from when it is another picture's: an upper wall part takes it
// before the animation, a sky from its first picture, so a shorter picture may be drawn with
// a taller one's repeat.
TEST_F(Render, WallColumnsStayInsideThePicture)
{
    const int16_t spare = 9000;
    const int16_t sizes[][3] = {{1, 1, 0},  {1, 3, 0},    {2, 1, 0},   {3, 250, 0},
                                {17, 33, 0}, {2, 100, 0}, {64, 64, 0}, {64, 64, 128},
                                {4, 32, 256}, {8, 100, 512}};
    for (const auto& size : sizes)
    {
        int16_t w = size[0], h = size[1];
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h));
        for (size_t i = 0; i < pixels.size(); i++)
        {
            pixels[i] = static_cast<uint8_t>(i % 200);
        }
        tile_width[spare] = w;
        tile_height[spare] = h;
        int32_t wb = 1, hb = 1;
        while (wb < 15 && (1 << (wb + 1)) <= w)
        {
            wb++;
        }
        while (hb < 15 && (1 << (hb + 1)) <= h)
        {
            hb++;
        }
        tile_size_log2[spare] = static_cast<uint8_t>(wb | hb << 4);
        tile_pixels[spare] = pixels.data();
        render_fixture_frame(320, 200);
        cam_horizon = 100;
        for (int32_t x = 0; x < 320; x++)
        {
            column_top[x] = 0;
            column_bottom[x] = 200;
            upper_edge[x] = 0;
            lower_edge[x] = 200;
            column_scale[x] = 3000 + x * 50;
            column_texture[x] = x - 160;
        }
        view_frame = frame_pixels;
        draw_tile = spare;
        draw_palette = 0;
        draw_shade = 0;
        draw_shade_rate = 0;
        draw_pan_x = 0;
        int32_t sh = size[2] != 0 ? size[2] : h;
        int32_t sb = 1;
        while (sb < 15 && (1 << (sb + 1)) <= sh)
        {
            sb++;
        }
        int32_t b = sb + (sh != (1 << sb) ? 1 : 0);
        draw_v_shift = 32 - b;
        draw_v_scale = 8 << (draw_v_shift - 19);
        draw_v_origin = 12345;
        draw_wall_columns(0, 319, upper_edge, lower_edge, column_scale, column_texture);
        EXPECT_EQ(render_fixture_unwritten(), 0) << w << "x" << h << " shift from " << sh;
        EXPECT_TRUE(render_fixture_guard_intact());
        tile_pixels[spare] = nullptr;
        tile_width[spare] = 0;
        tile_height[spare] = 0;
    }
}

// Frame checksums of every fixed pose of every kit map at 320x200, against regressions.
TEST_F(Render, GoldenFrames)
{
    const uint32_t golden[] = {
        0xd357c465, 0x8c308421, 0xa2f3d083,                           // RBOX
        0x392abe95, 0xcf6257e8, 0x7f1246f9, 0xae7b3ac8,               // RPORTALS
        0xa80ed6b3, 0x3e9c4efc, 0x71632532, 0x0e00d4ee,               // RSLOPES
        0xa6133b2c, 0x889177dc, 0x4d248628, 0xfbe215b5,               // RSKY
        0xa8c9565e, 0xb028f0f5, 0x0fd4946e, 0x54d8075b,               // RPILLARS
        0xf6450789, 0xd90710f2, 0xcaed4611,                           // RCORRIDR
    };
    const size_t golden_count = sizeof(golden) / sizeof(golden[0]);
    size_t k = 0;
    std::string got;
    for (const kit_render_map_t& m : kit_render_maps())
    {
        load(m.map);
        for (size_t i = 0; i < m.poses.size(); i++)
        {
            render_fixture_frame(320, 200);
            draw(m.poses[i]);
            uint32_t crc = render_fixture_crc();
            char line[64];
            std::snprintf(line, sizeof(line), "0x%08x, ", crc);
            got += line;
            EXPECT_EQ(crc, k < golden_count ? golden[k] : 0) << m.name << " pose " << i;
            k++;
        }
        got += "\n";
    }
    std::printf("%s", HasFailure() ? got.c_str() : "");
}
}  // namespace
