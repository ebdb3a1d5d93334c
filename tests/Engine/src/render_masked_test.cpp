#include "Engine/src/render_local.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/src/display/display.h"
#include "Engine/src/engine.h"
#include "Engine/src/palette.h"
#include "Engine/src/render.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "tests/Engine/src/render_fixture.h"
#include "tests/test_support.h"
#include "tools/datakit/kit_masked_maps.h"

namespace
{
class MaskedRender : public testing::Test
{
protected:
    temp_dir_t dir;

    void SetUp() override
    {
        render_fixture_start(dir.path);
        render_masked_reset();
        render_fixture_frame(320, 200);
    }
    void TearDown() override
    {
        view_visibility = 512;
        render_fixture_stop();
    }
    void load(const kit_map_t& map)
    {
        ASSERT_TRUE(render_fixture_load(map, dir.file("masked.map")));
    }
};

const kit_render_map_t& masked_map(const std::string& name)
{
    static std::vector<kit_render_map_t> maps = kit_masked_maps();
    for (const kit_render_map_t& m : maps)
    {
        if (m.name == name)
        {
            return m;
        }
    }
    return maps[0];
}

// One whole view the way the game draws it: solid pass, then the masked pass.
void draw_view(const kit_pose_t& p)
{
    render_scene(p.x, p.y, p.z, p.angle, p.horizon, p.sector);
    render_masked_pass();
}

// The mirror's reflected view first, flipped into place, then the view itself, whose mirror
// wall (a 0 by 0 picture) leaves the reflection standing.
void draw_mirror_view(const kit_pose_t& p)
{
    kit_mirror_t mirror = kit_mirror_of_map();
    int32_t x, y, angle;
    reflect_camera(p.x, p.y, p.z, p.angle, p.horizon, mirror.wall, p.sector, &x, &y, &angle);
    render_scene(x, y, p.z, angle, p.horizon, static_cast<int16_t>(mirror.sector + 1024));
    render_masked_pass();
    finish_mirror();
    draw_view(p);
}

uint32_t high_nibble(int32_t x, int32_t y)
{
    return render_fixture_pixel(x, y) & 0xF0;
}

// Every pose of every masked-pass map at three frame sizes: the whole view is drawn and
// nothing outside the frame is touched, with and without the mirror.
TEST_F(MaskedRender, FixedPosesStayInsideTheFrame)
{
    const int32_t sizes[][2] = {{320, 200}, {640, 480}, {203, 97}};
    for (const kit_render_map_t& m : kit_masked_maps())
    {
        load(m.map);
        for (const auto& size : sizes)
        {
            for (size_t i = 0; i < m.poses.size(); i++)
            {
                render_fixture_frame(size[0], size[1]);
                if (m.name == "MMIRROR.MAP")
                {
                    draw_mirror_view(m.poses[i]);
                }
                else
                {
                    draw_view(m.poses[i]);
                }
                std::string what = m.name + " pose " + std::to_string(i) + " at " +
                                   std::to_string(size[0]) + "x" + std::to_string(size[1]);
                EXPECT_EQ(render_fixture_unwritten(), 0) << what;
                EXPECT_TRUE(render_fixture_guard_intact()) << what;
                EXPECT_EQ(view_sprite_count, 0) << what;
                EXPECT_EQ(masked_wall_count, 0) << what;
            }
        }
    }
}

// Random cameras in and around the masked maps, as mirrors and plain views, with sprites of
// random sizes, offsets, flags and angles: nothing is written outside the frame (and the
// sanitizers see no read outside any buffer).
TEST_F(MaskedRender, RandomPosesAndSpritesStayInsideTheFrame)
{
    srand(11);
    kit_mirror_t mirror = kit_mirror_of_map();
    for (const kit_render_map_t& base : kit_masked_maps())
    {
        kit_map_t m = base.map;
        for (size_t i = 0; i < m.sprites.size(); i += 3)
        {
            sprite_rec& s = m.sprites[i];
            s.scale_x = static_cast<uint8_t>(rand() % 256);
            s.scale_y = static_cast<uint8_t>(rand() % 256);
            s.offset_x = static_cast<int8_t>(rand() % 256 - 128);
            s.offset_y = static_cast<int8_t>(rand() % 256 - 128);
            s.cstat = static_cast<int16_t>(rand() & 0x7fff);
            s.tile = static_cast<int16_t>(rand() % 100);
            s.z = rand() % 40000 - 30000;
        }
        load(m);
        int32_t xmax = 0, ymax = 0, ymin = 0;
        for (const wall_rec& w : m.walls)
        {
            xmax = std::max(xmax, w.x);
            ymax = std::max(ymax, w.y);
            ymin = std::min(ymin, w.y);
        }
        for (int i = 0; i < 150; i++)
        {
            int32_t x = rand() % (xmax + 2000) - 1000;
            int32_t y = rand() % (ymax - ymin + 2000) + ymin - 1000;
            int32_t z = -(rand() % 40000) + 5000;
            int32_t angle = rand() % 2048;
            int32_t horizon = rand() % 400 - 100;
            int16_t guess = static_cast<int16_t>(rand() % (sector_count + 1) - 1);
            render_fixture_frame(i % 3 == 0 ? 317 : 320, i % 3 == 0 ? 151 : 200);
            std::string what = base.name + " at " + std::to_string(x) + "," +
                               std::to_string(y) + "," + std::to_string(z) + " angle " +
                               std::to_string(angle);
            if (i % 4 == 0)
            {
                int32_t rx, ry, ra;
                reflect_camera(x, y, z, angle, horizon, mirror.wall, guess, &rx, &ry, &ra);
                render_scene(rx, ry, z, ra, horizon, static_cast<int16_t>(mirror.sector + 1024));
                render_masked_pass();
                finish_mirror();
            }
            render_scene(x, y, z, angle, horizon, guess);
            // The game may edit the collected copies: pictures, sectors and owners out of range.
            for (int32_t j = 0; j < view_sprite_count; j += 5)
            {
                view_sprites[j].tile = static_cast<int16_t>(rand() % 20000 - 10000);
                view_sprites[j + 1 < view_sprite_count ? j + 1 : j].sector =
                    static_cast<int16_t>(rand() % (sector_count + 3) - 2);
                view_sprites[j].owner = static_cast<int16_t>(rand() % 10000 - 5000);
            }
            render_masked_pass();
            ASSERT_TRUE(render_fixture_guard_intact()) << what;
        }
    }
}

// A sprite behind room 2's solid north wall, nearer that wall than the camera is, is hidden
// by it: the frame is the same as without the sprite, while removing a visible sprite at a
// similar depth changes the frame.
TEST_F(MaskedRender, SpriteBehindANearerWallIsHidden)
{
    const kit_render_map_t& g = masked_map("MGALLERY.MAP");
    const kit_pose_t& pose = g.poses[0];
    auto frame_without = [&](int32_t sprite)
    {
        kit_map_t m = g.map;
        if (sprite >= 0)
        {
            m.sprites[static_cast<size_t>(sprite)].cstat = static_cast<int16_t>(0x8000);
        }
        load(m);
        render_fixture_frame(320, 200);
        draw_view(pose);
        return render_fixture_crc();
    };
    uint32_t all = frame_without(-1);
    EXPECT_EQ(frame_without(4), all);
    EXPECT_NE(frame_without(9), all);
    EXPECT_NE(frame_without(10), all);
}

// A sprite behind an opaque masked wall is drawn before the wall, even though a nearer
// sprite outside the wall's columns is last in depth order: the wall covers it. Without the
// masked picture the sprite shows.
TEST_F(MaskedRender, SpriteBehindAMaskedWallIsDrawnFirst)
{
    const kit_render_map_t& g = masked_map("MGALLERY.MAP");
    const kit_pose_t& pose = g.poses[0];
    auto frame = [&](bool with_sprite, bool masked)
    {
        kit_map_t m = g.map;
        sprite_rec s = m.sprites[0];
        s.x = 3000;
        s.y = 5600;
        s.z = 1024;
        s.sector = 1;
        s.cstat = 0;
        if (with_sprite)
        {
            m.sprites.push_back(s);
        }
        if (!masked)
        {
            m.walls[11].cstat = 0;
        }
        load(m);
        render_fixture_frame(320, 200);
        draw_view(pose);
        return render_fixture_crc();
    };
    EXPECT_EQ(frame(true, true), frame(false, true));
    EXPECT_NE(frame(true, false), frame(false, false));
}

// Looking straight at the mirror, the reflection shows the west wall (bricks of colours 0x2_)
// on the left and the east wall (0x4_) on the right, as a mirror does; the reflected view
// alone, not flipped, has them the other way round.
TEST_F(MaskedRender, MirrorShowsTheRoomReversed)
{
    const kit_render_map_t& m = masked_map("MMIRROR.MAP");
    load(m.map);
    view_visibility = 0;  // unshaded, so the colours keep their ramps
    const kit_pose_t& p = m.poses[0];
    draw_mirror_view(p);
    EXPECT_TRUE(render_fixture_guard_intact());
    const int32_t row = 100;
    EXPECT_EQ(high_nibble(85, row), 0x20u);
    EXPECT_EQ(high_nibble(235, row), 0x40u);
    // The walls seen directly at the edges of the view.
    EXPECT_EQ(high_nibble(2, row), 0x20u);
    EXPECT_EQ(high_nibble(317, row), 0x40u);

    render_fixture_frame(320, 200);
    kit_mirror_t mirror = kit_mirror_of_map();
    int32_t x, y, angle;
    reflect_camera(p.x, p.y, p.z, p.angle, p.horizon, mirror.wall, p.sector, &x, &y, &angle);
    render_scene(x, y, p.z, angle, p.horizon, static_cast<int16_t>(mirror.sector + 1024));
    EXPECT_EQ(high_nibble(85, row), 0x40u);
    EXPECT_EQ(high_nibble(235, row), 0x20u);
    finish_mirror();
    EXPECT_EQ(high_nibble(85, row), 0x20u);
    EXPECT_EQ(high_nibble(235, row), 0x40u);
}

// The reflected camera across walls of several directions, a wall of no length and a wall
// that does not exist.
TEST_F(MaskedRender, ReflectCamera)
{
    kit_map_t m = masked_map("MMIRROR.MAP").map;
    load(m);
    struct
    {
        int16_t wall;
        int32_t x, y, angle;
        int32_t want_x, want_y, want_angle;
        bool mirrored;
    } cases[] = {
        {0, 1000, 300, 100, 1000, -300, 1948, true},    // along +x at y = 0
        {1, 3000, 500, 0, 5192, 500, 1024, true},       // along +y at x = 4096
        {2, 100, 4000, 512, 100, 4192, 1536, true},     // along -x at y = 4096
        {-1, 100, 200, 300, 100, 200, 300, false},
        {9999, 100, 200, 300, 100, 200, 300, false},
    };
    for (const auto& c : cases)
    {
        mirror_preparing = 0;
        int32_t x = 0, y = 0, a = 0;
        reflect_camera(c.x, c.y, -100, c.angle, 100, c.wall, 0, &x, &y, &a);
        EXPECT_EQ(x, c.want_x) << c.wall;
        EXPECT_EQ(y, c.want_y) << c.wall;
        EXPECT_EQ(a, c.want_angle) << c.wall;
        EXPECT_EQ(mirror_preparing, c.mirrored ? 1 : 0) << c.wall;
    }
    walls[0].x = walls[1].x;
    walls[0].y = walls[1].y;
    mirror_preparing = 0;
    int32_t x, y, a;
    reflect_camera(7, 8, 0, 9, 100, 0, 0, &x, &y, &a);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(mirror_preparing, 0);
}

// finish_mirror widens the area by a column each side, writes it reversed with the last
// copied pixel repeating its neighbour, and touches no other row or column; straight after
// reflect_camera it only clears the mirror state.
TEST_F(MaskedRender, FinishMirrorFlipsTheArea)
{
    render_fixture_frame(40, 20);
    for (int32_t y = 0; y < 20; y++)
    {
        for (int32_t x = 0; x < 40; x++)
        {
            frame_pixels[y * 40 + x] = static_cast<uint8_t>(x + 100);
        }
    }
    view_frame = frame_pixels + view_offset;
    mirror_preparing = 1;
    finish_mirror();
    EXPECT_EQ(mirror_preparing, 0);
    EXPECT_EQ(render_fixture_pixel(0, 5), 100);
    EXPECT_EQ(render_fixture_pixel(39, 5), 139);

    mirror_col1 = 10;
    mirror_col2 = 20;
    mirror_row1 = 5;
    mirror_row2 = 8;
    finish_mirror();
    // Columns 9..21 copied; the copy's last pixel (21) becomes 20 and its first (9) becomes
    // 10; written reversed from 39 - 21 = 18.
    for (int32_t y = 0; y < 20; y++)
    {
        for (int32_t x = 0; x < 40; x++)
        {
            int32_t want = x + 100;
            if (y >= 5 && y < 8 && x >= 18 && x <= 30)
            {
                int32_t k = x - 18;
                want = k == 0 ? 120 : (k == 12 ? 110 : 100 + 21 - k);
            }
            ASSERT_EQ(render_fixture_pixel(x, y), want) << x << "," << y;
        }
    }

    // The whole width: the widening stops at the view's edges.
    mirror_col1 = 0;
    mirror_col2 = 39;
    finish_mirror();
    EXPECT_TRUE(render_fixture_guard_intact());

    // A mirror view that sees no portal at all (looking away from it), and one whose camera
    // sector has no walls in view: nothing is flipped, nothing outside the frame is touched.
    load(masked_map("MMIRROR.MAP").map);
    for (int16_t angle : {1536, 512})
    {
        render_fixture_frame(320, 200);
        mirror_preparing = 1;
        render_scene(2048, -2000, -6000, angle, 100, 1 + 1024);
        EXPECT_EQ(mirror_preparing, 0);
        finish_mirror();
        EXPECT_TRUE(render_fixture_guard_intact()) << angle;
    }
    render_fixture_frame(320, 200);
    mirror_preparing = 1;
    render_scene(90000, 90000, -6000, 0, 100, 1 + 1024);
    finish_mirror();
    EXPECT_TRUE(render_fixture_guard_intact());
}

// Sorting: farthest last; at equal depth the sprite nearer the camera's height comes first
// (drawn last, on top), then the lower status; face sprites nearer than 1024 depth units are
// dropped while wall and floor sprites at that depth stay.
TEST_F(MaskedRender, SortOrderAndTieBreaks)
{
    load(masked_map("MMIRROR.MAP").map);
    render_scene(100, 2048, -6000, 0, 100, 0);  // looking along +x
    struct
    {
        int32_t x, y, z;
        int16_t cstat, status;
    } list[] = {
        {3000, 2048, 0, 0, 0},      // 0: far
        {1500, 2000, 0, 0, 0},      // 1: equal depth to 2, farther from the camera's height
        {1500, 2100, -6000, 0, 0},  // 2
        {2000, 1900, -3000, 0, 2},  // 3: equal depth and height gap to 4, higher status
        {2000, 2200, -3000, 0, 1},  // 4
        {102, 2048, 0, 0, 0},       // 5: face sprite too near
        {102, 1900, 0, 16, 0},      // 6: wall sprite at that depth
    };
    view_sprite_count = 0;
    for (const auto& e : list)
    {
        sprite_rec s{};
        s.x = e.x;
        s.y = e.y;
        s.z = e.z;
        s.cstat = e.cstat;
        s.status = e.status;
        s.tile = 11;
        s.scale_x = 64;
        s.scale_y = 64;
        s.sector = 0;
        s.owner = static_cast<int16_t>(view_sprite_count);
        view_sprites[view_sprite_count++] = s;
    }
    masked_wall_count = 0;
    render_masked_pass();
    const int16_t want[] = {6, 2, 1, 4, 3, 0};
    for (size_t i = 0; i < sizeof(want) / sizeof(want[0]); i++)
    {
        EXPECT_EQ(sprite_order[i], want[i]) << i;
    }
    EXPECT_TRUE(render_fixture_guard_intact());

    // No sprite left after the near ones are dropped: the sentinel is not read before 0.
    view_sprite_count = 1;
    view_sprites[0] = view_sprites[5];
    render_masked_pass();
    EXPECT_EQ(sprite_sort_count, 0);
}

// One sprite ahead of the camera in the mirror map's room, by kind and flags: whether it
// shows in the frame at all.
TEST_F(MaskedRender, SpriteKindsAndFlags)
{
    struct
    {
        const char* what;
        int16_t cstat;
        int32_t z;
        int16_t angle;
        uint8_t scale_x;
        bool shown;
    } cases[] = {
        {"face", 0, 0, 0, 64, true},
        {"face, translucent reversed", 2 | 512, 0, 0, 64, true},
        {"face, invisible", short(0x8000), 0, 0, 64, false},
        {"no width", 0, 0, 0, 0, false},
        {"kind 48", 48, 0, 0, 64, false},
        {"floor below the camera", 32, 0, 0, 64, true},
        {"floor at the camera's height", 32, -6000, 0, 64, false},
        {"one-sided floor seen from above", 32 | 64, 0, 0, 64, true},
        {"one-sided floor for below, seen from above", 32 | 64 | 8, 0, 0, 64, false},
        {"wall seen edge-on", 16, 0, 0, 64, false},
        {"wall facing the camera", 16, 0, 512, 64, true},
        {"wall facing away", 16, 0, 1536, 64, true},
        {"one-sided wall facing the camera", 16 | 64, 0, 512, 64, true},
        {"one-sided wall facing away", 16 | 64, 0, 1536, 64, false},
    };
    kit_map_t base = masked_map("MMIRROR.MAP").map;
    base.sprites.clear();
    const kit_pose_t pose{2048, 3500, -6000, 1536, 100, 0};
    load(base);
    draw_view(pose);
    uint32_t empty = render_fixture_crc();
    for (const auto& c : cases)
    {
        kit_map_t m = base;
        sprite_rec s{};
        s.x = 2048;
        s.y = 2000;
        s.z = c.z;
        s.cstat = c.cstat;
        s.tile = 2;
        s.scale_x = c.scale_x;
        s.scale_y = 64;
        s.angle = c.angle;
        s.sector = 0;
        s.owner = -1;
        m.sprites.push_back(s);
        load(m);
        render_fixture_frame(320, 200);
        draw_view(pose);
        EXPECT_EQ(render_fixture_crc() != empty, c.shown) << c.what;
        EXPECT_TRUE(render_fixture_guard_intact()) << c.what;
    }
}

// A translucent sprite blends its shaded texel c into the frame pixel f through the table at
// (f << 8) | c, and at (c << 8) | f with the reversed order.
TEST_F(MaskedRender, TranslucencyOrder)
{
    ASSERT_NE(translucency_table, nullptr);
    kit_map_t base = masked_map("MMIRROR.MAP").map;
    base.sprites.clear();
    const kit_pose_t pose{2048, 3500, -6000, 1536, 100, 0};
    auto frame = [&](int32_t cstat)
    {
        kit_map_t m = base;
        if (cstat >= 0)
        {
            sprite_rec s{};
            s.x = 2048;
            s.y = 2000;
            s.cstat = static_cast<int16_t>(cstat);
            s.tile = 2;
            s.scale_x = 64;
            s.scale_y = 64;
            s.sector = 0;
            s.owner = -1;
            m.sprites.push_back(s);
        }
        load(m);
        render_fixture_frame(320, 200);
        draw_view(pose);
        return std::vector<uint8_t>(frame_pixels, frame_pixels + 320 * 200);
    };
    std::vector<uint8_t> under = frame(-1), opaque = frame(0), normal = frame(2),
                         reversed = frame(2 | 512);
    int32_t checked = 0, differ = 0;
    for (size_t i = 0; i < under.size(); i++)
    {
        if (opaque[i] == under[i])
        {
            continue;  // not covered by the sprite (or the same colour)
        }
        EXPECT_EQ(normal[i], translucency_table[(under[i] << 8) | opaque[i]]) << i;
        EXPECT_EQ(reversed[i], translucency_table[(opaque[i] << 8) | under[i]]) << i;
        differ += normal[i] != reversed[i];
        checked++;
    }
    EXPECT_GT(checked, 100);
    EXPECT_GT(differ, 0);
}

// A face sprite against saved-wall entries placed in front of it: saved top rows (kind 1) and
// bottom rows (kind 2) cut it, a closed wall (kind 0) blanks its columns or, covering all of
// them, hides it; an entry no nearer than the sprite leaves it whole.
TEST_F(MaskedRender, SavedWallsClipAFaceSprite)
{
    kit_map_t m = masked_map("MMIRROR.MAP").map;
    m.sprites.clear();
    const kit_pose_t pose{2048, 3500, -6000, 1536, 100, 0};
    load(m);
    render_scene(pose.x, pose.y, pose.z, pose.angle, pose.horizon, pose.sector);
    std::vector<uint8_t> empty(frame_pixels, frame_pixels + 320 * 200);
    sprite_rec s{};
    s.x = 2048;
    s.y = 2000;
    s.tile = 2;
    s.scale_x = 128;
    s.scale_y = 128;
    s.sector = 0;
    s.owner = -1;
    m.sprites.push_back(s);
    load(m);

    struct entry_t
    {
        int32_t kind, from, to, row, depth;
    };
    // Pixels the sprite changed, with the entries in front of it.
    auto drawn = [&](const std::vector<entry_t>& entries)
    {
        render_fixture_frame(320, 200);
        render_scene(pose.x, pose.y, pose.z, pose.angle, pose.horizon, pose.sector);
        for (const entry_t& e : entries)
        {
            int32_t z = scan_count++;
            scans[z] = scans[0];
            scans[z].col_left = e.from;
            scans[z].col_right = e.to;
            scans[z].depth_left = scans[z].depth_right = e.depth;
            saved_wall[saved_wall_count] = static_cast<int16_t>(z);
            saved_wall_kind[saved_wall_count] = static_cast<uint8_t>(e.kind);
            saved_wall_start[saved_wall_count] = saved_row_count;
            saved_wall_count++;
            for (int32_t x = e.from; x <= e.to; x++)
            {
                saved_rows[saved_row_count++] = static_cast<int16_t>(e.row);
            }
        }
        render_masked_pass();
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t i = 0; i < 320 * 200; i++)
        {
            if (frame_pixels[i] != empty[static_cast<size_t>(i)])
            {
                out.push_back({i % 320, i / 320});
            }
        }
        return out;
    };
    auto whole = drawn({});
    ASSERT_FALSE(whole.empty());
    int32_t x1 = 319, x2 = 0, y1 = 199, y2 = 0;
    for (const auto& p : whole)
    {
        x1 = std::min(x1, p.first);
        x2 = std::max(x2, p.first);
        y1 = std::min(y1, p.second);
        y2 = std::max(y2, p.second);
    }
    ASSERT_GT(x2 - x1, 8);
    ASSERT_GT(y2 - y1, 8);
    const int32_t xm = (x1 + x2) / 2, ym = (y1 + y2) / 2, near = 1000, far = 1 << 30;

    auto top_cut = drawn({{SAVED_TOP, 0, 319, ym, near}});
    auto bottom_cut = drawn({{SAVED_BOTTOM, 0, 319, ym, near}});
    auto left_closed = drawn({{SAVED_CLOSED, 0, xm, 0, near}});
    EXPECT_FALSE(top_cut.empty());
    EXPECT_FALSE(bottom_cut.empty());
    EXPECT_FALSE(left_closed.empty());
    auto outside = [](const std::vector<std::pair<int32_t, int32_t>>& pixels, auto inside)
    {
        return std::count_if(pixels.begin(), pixels.end(),
                             [&](const auto& p) { return !inside(p); });
    };
    EXPECT_EQ(outside(top_cut, [&](const auto& p) { return p.second >= ym; }), 0);
    EXPECT_EQ(outside(bottom_cut, [&](const auto& p) { return p.second < ym; }), 0);
    EXPECT_EQ(outside(left_closed, [&](const auto& p) { return p.first > xm; }), 0);
    EXPECT_TRUE(drawn({{SAVED_CLOSED, x1 - 1, x2 + 1, 0, near}}).empty());
    EXPECT_EQ(drawn({{SAVED_CLOSED, x1 - 1, x2 + 1, 0, far}}), whole);
    EXPECT_EQ(drawn({{SAVED_TOP, 0, 319, ym, far}}), whole);
}

// A translucent masked wall counts its picture as seen even when no column of it shows (here
// the window's shape leaves no row open), as solid walls and opaque masked walls do.
TEST_F(MaskedRender, HiddenTranslucentWallMarksItsPicture)
{
    const kit_render_map_t& g = masked_map("MGALLERY.MAP");
    load(g.map);
    const kit_pose_t& p = g.poses[2];
    render_scene(p.x, p.y, p.z, p.angle, p.horizon, p.sector);
    ASSERT_EQ(masked_wall_count, 1);
    int16_t pic = walls[scans[masked_walls[0]].wall].mask_tile;
    ASSERT_NE(walls[scans[masked_walls[0]].wall].cstat & 128, 0);
    view_sprite_count = 0;
    std::fill(std::begin(tile_used_bits), std::end(tile_used_bits), uint8_t{0});
    for (int32_t x = 0; x < view_width; x++)
    {
        column_top_start[view_left + x] = 1;
        column_bottom_start[view_left + x] = 0;
    }
    uint32_t before = render_fixture_crc();
    render_masked_pass();
    EXPECT_EQ(render_fixture_crc(), before);
    EXPECT_TRUE((tile_used_bits[pic >> 3] >> (pic & 7)) & 1);
}

// Frame checksums of the masked-pass poses at 320x200 (the mirror map drawn with its
// mirror), against regressions.
TEST_F(MaskedRender, GoldenFrames)
{
    const uint32_t golden[] = {
        0x6782628d, 0x40edf11e, 0x4f778faf, 0xca51d62c, 0xa8bdf3ab,  // MGALLERY
        0xa14d1713, 0x68d59cad,                                      // MCROWD
        0x86afbfaf, 0x312b757c,                                      // MMIRROR
    };
    const size_t golden_count = sizeof(golden) / sizeof(golden[0]);
    size_t k = 0;
    std::string got;
    for (const kit_render_map_t& m : kit_masked_maps())
    {
        load(m.map);
        for (size_t i = 0; i < m.poses.size(); i++)
        {
            render_fixture_frame(320, 200);
            if (m.name == "MMIRROR.MAP")
            {
                draw_mirror_view(m.poses[i]);
            }
            else
            {
                draw_view(m.poses[i]);
            }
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

// Time of the crowd (a thousand sprites behind portals) and the mirror pose at 640x480;
// printed, and only loosely bounded so a slow machine does not fail it.
TEST_F(MaskedRender, Benchmark)
{
    struct
    {
        const char* map;
        bool mirror;
    } runs[] = {{"MCROWD.MAP", false}, {"MMIRROR.MAP", true}};
    for (const auto& r : runs)
    {
        const kit_render_map_t& m = masked_map(r.map);
        load(m.map);
        render_fixture_frame(640, 480);
        const int frames = 20;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; i++)
        {
            r.mirror ? draw_mirror_view(m.poses[0]) : draw_view(m.poses[0]);
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              t0)
                        .count() /
                    frames;
        std::printf("%s: %.2f ms per frame at 640x480\n", r.map, ms);
        EXPECT_LT(ms, 2000.0) << r.map;
        EXPECT_TRUE(render_fixture_guard_intact());
    }
}
}  // namespace
