#include "Engine/src/clip.h"

#include <gtest/gtest.h>

#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/Engine/src/world_fixture.h"
#include "tools/datakit/kit_map.h"

class Clip : public testing::Test
{
protected:
    void SetUp() override
    {
        load_test_tables();
        clear_test_world();
    }
    void TearDown() override
    {
        clear_test_world();
        tables_reset();
    }
};

// Room 0 is (0,0)-(2048,2048), ceiling -16384, floor 0; its walls are 0 south, 1 east,
// 2 north, 3 west. Room 1 (when asked) lies east of it, (2048,0)-(4096,2048).
static void two_rooms(int32_t east_ceiling, int32_t east_floor)
{
    add_flat_room(0, 0, 2048, 2048, -16384, 0);
    add_flat_room(2048, 0, 4096, 2048, east_ceiling, east_floor);
    link_portals();
}

struct move_t
{
    int32_t x;
    int32_t y;
    int16_t sector;
    int32_t result;
};

static move_t move(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t wd = 128,
                   int32_t cd = 1024, int32_t fd = 1024, int16_t sector = 0)
{
    move_t m = {x, y, sector, 0};
    m.result = move_with_clipping(&m.x, &m.y, z, &m.sector, dx * 16384, dy * 16384, wd, cd, fd,
                                  CLIP_MASK_MOVE);
    return m;
}

TEST_F(Clip, SegmentTouchesBoxTable)
{
    // Square of half-size 10 around the origin: x and y in [-10, 10).
    const struct
    {
        int32_t x1, y1, x2, y2;
        int expect;
    } cases[] = {
        {-20, -5, -11, 5, 0},   // wholly left
        {5, 11, -5, 30, 0},     // wholly below (larger y)
        {10, -5, 10, 5, 0},     // on the far edge: the square is half-open
        {-10, -5, -10, 5, 2},   // on the near edge, centre behind the segment
        {-5, -20, -5, 20, 2},   // through it, centre behind
        {-5, 20, -5, -20, 1},   // the same reversed: centre in front
        {25, 0, 0, 25, 0},      // diagonal past the corner
        {20, 0, 0, 20, 0},      // diagonal through the excluded corner
        {19, 0, 0, 19, 1},      // diagonal just inside
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(segment_touches_box(0, 0, c.x1, c.y1, c.x2, c.y2, 10), c.expect)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(Clip, FirstClipLineCrossingTable)
{
    // Lines facing -x (a mover coming from smaller x stops).
    auto set_lines = [](std::initializer_list<clip_line_rec> lines) {
        clip_line_count = 0;
        for (const clip_line_rec& l : lines)
        {
            clip_lines[clip_line_count++] = l;
        }
    };
    int32_t gx = 200;
    int32_t gy = 0;
    set_lines({{100, -50, 100, 50, 7}});
    EXPECT_EQ(first_clip_line_crossing(0, 0, &gx, &gy), 0);
    EXPECT_EQ(gx, 99);
    EXPECT_EQ(gy, 0);

    // A goal exactly on the line counts as crossing it.
    gx = 100;
    EXPECT_EQ(first_clip_line_crossing(0, 0, &gx, &gy), 0);
    EXPECT_EQ(gx, 99);

    // A start on the line is not stopped by it.
    gx = 200;
    EXPECT_EQ(first_clip_line_crossing(100, 0, &gx, &gy), -1);
    EXPECT_EQ(gx, 200);

    // The nearest of two lines wins whatever their order.
    set_lines({{50, -50, 50, 50, 1}, {100, -50, 100, 50, 2}});
    gx = 200;
    EXPECT_EQ(first_clip_line_crossing(0, 0, &gx, &gy), 0);
    EXPECT_EQ(gx, 49);
    set_lines({{100, -50, 100, 50, 2}, {50, -50, 50, 50, 1}});
    gx = 200;
    EXPECT_EQ(first_clip_line_crossing(0, 0, &gx, &gy), 1);
    EXPECT_EQ(gx, 49);

    // A move exactly through the end shared by two lines meets one of them, not both or none.
    set_lines({{100, -50, 100, 50, 1}, {100, 50, 100, 150, 2}});
    gx = 200;
    gy = 50;
    EXPECT_EQ(first_clip_line_crossing(0, 50, &gx, &gy), 1);
    EXPECT_EQ(gx, 99);
    EXPECT_EQ(gy, 50);
}

TEST_F(Clip, MovesInOneRoom)
{
    add_flat_room(0, 0, 2048, 2048, -16384, 0);
    const struct
    {
        const char* what;
        int32_t x, y, dx, dy;
        move_t expect;
    } cases[] = {
        {"open floor", 1024, 1024, 300, -200, {1324, 824, 0, 0}},
        {"straight into the east wall", 1024, 1024, 2048, 0, {1919, 1024, 0, HIT_WALL + 1}},
        {"slides along the east wall", 1024, 512, 2048, 512, {1919, 1024, 0, HIT_WALL + 1}},
        // The slide up the east wall meets the north wall, where sliding would turn the move
        // back: it ends where the first slide began.
        {"stops in the corner", 1024, 1024, 2048, 1024, {1919, 1471, 0, HIT_WALL + 1}},
        // Both stop one unit inside the wall distance, whichever way the wall runs.
        {"west wall", 1024, 1024, -4000, 0, {129, 1024, 0, HIT_WALL + 3}},
    };
    for (const auto& c : cases)
    {
        move_t m = move(c.x, c.y, -1024, c.dx, c.dy);
        EXPECT_EQ(m.x, c.expect.x) << c.what;
        EXPECT_EQ(m.y, c.expect.y) << c.what;
        EXPECT_EQ(m.sector, c.expect.sector) << c.what;
        EXPECT_EQ(m.result, c.expect.result) << c.what;
    }

    // No velocity: nothing changes.
    int32_t x = 1000;
    int32_t y = 900;
    int16_t sector = 0;
    EXPECT_EQ(move_with_clipping(&x, &y, -1024, &sector, 0, 0, 128, 1024, 1024, CLIP_MASK_MOVE), 0);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 900);
    EXPECT_EQ(sector, 0);

    // A bad sector moves nothing.
    sector = 5;
    EXPECT_EQ(move_with_clipping(&x, &y, -1024, &sector, 16384, 0, 128, 1024, 1024, CLIP_MASK_MOVE), 0);
    EXPECT_EQ(x, 1000);
}

TEST_F(Clip, SearchBoxCentreTruncates)
{
    // From (-1000, 0) one unit west: the middle of the move is -2001 / 2 = -1000 (toward
    // zero), and the half-size is 1 + 128 + 1032 = 1161, so the box spans x -2161..161.
    add_flat_room(-4096, -4096, 4096, 4096, -16384, 0);
    const struct
    {
        int32_t sprite_x;
        int32_t lines;
    } cases[] = {
        {161, 2},
        {162, 0},
        {-2161, 2},
        {-2162, 0},
    };
    for (const auto& c : cases)
    {
        add_test_sprite(0, c.sprite_x, 0, 0, 1);
        move_t m = move(-1000, 0, -1024, -1, 0);
        EXPECT_EQ(m.x, -1001) << c.sprite_x;
        EXPECT_EQ(clip_line_count, c.lines) << c.sprite_x;
        clear_test_world();
        add_flat_room(-4096, -4096, 4096, 4096, -16384, 0);
    }
}

TEST_F(Clip, PortalStepsAndSkies)
{
    // From (1024, 1024) 2048 east, ending in room 1 when the portal lets the mover through.
    const struct
    {
        const char* what;
        int32_t ceiling, floor;
        int16_t floor_flags, ceiling_flags;
        int32_t z;
        bool passes;
    } cases[] = {
        {"level floor", -16384, 0, 0, 0, -1024, true},
        {"step of 256", -16384, -256, 0, 0, -1024, true},
        {"step of 257 with feet below it", -16384, -257, 0, 0, -1024, false},
        {"step of 257 with feet above it", -16384, -257, 0, 0, -1282, true},
        {"high ledge", -16384, -4096, 0, 0, -1024, false},
        {"high ledge of sky", -16384, -4096, 1, 0, -1024, true},
        {"low ceiling", -1500, 0, 0, 0, -1024, false},
        {"low ceiling of sky", -1500, 0, 0, 1, -1024, true},
        {"head just under the low ceiling", -1500, 0, 0, 0, -477, false},
        {"head at the low ceiling", -1500, 0, 0, 0, -476, true},
    };
    for (const auto& c : cases)
    {
        clear_test_world();
        two_rooms(c.ceiling, c.floor);
        sectors[1].floor_flags = c.floor_flags;
        sectors[1].ceiling_flags = c.ceiling_flags;
        move_t m = move(1024, 1024, c.z, 2048, 0);
        if (c.passes)
        {
            EXPECT_EQ(m.x, 3072) << c.what;
            EXPECT_EQ(m.sector, 1) << c.what;
            EXPECT_EQ(m.result, 0) << c.what;
        }
        else
        {
            EXPECT_EQ(m.x, 1919) << c.what;
            EXPECT_EQ(m.sector, 0) << c.what;
            EXPECT_EQ(m.result, HIT_WALL + 1) << c.what;
        }
        EXPECT_EQ(m.y, 1024) << c.what;
    }
}

TEST_F(Clip, MovesInTheKitsTwoRooms)
{
    // Room 0 (0,0)-(4096,4096), floor 0; room 1 east of it, floor 1024 (a step down), its
    // west wall 7 the portal back. Sprite 0 stands at (1024, 1024) in room 0.
    kit_map_t map = map_from_description(kit_two_rooms());
    map.sprites[0].cstat = 1;
    ASSERT_TRUE(load_test_map(map));
    set_test_tile(7, 32, 64);
    const struct
    {
        const char* what;
        int32_t x, y, z;
        int16_t sector;
        int32_t dx, dy;
        move_t expect;
    } cases[] = {
        {"down the step into room 1", 2048, 2048, -1024, 0, 4096, 0, {6144, 2048, 1, 0}},
        {"up the step: blocked", 6144, 2048, 0, 1, -4096, 0, {4225, 2048, 1, HIT_WALL + 7}},
        {"up the step, jumping", 6144, 2048, -1100, 1, -4096, 0, {2048, 2048, 0, 0}},
        {"into the sprite", 2048, 1024, -1024, 0, -2048, 0, {1281, 1024, 0, HIT_SPRITE + 0}},
    };
    for (const auto& c : cases)
    {
        move_t m = move(c.x, c.y, c.z, c.dx, c.dy, 128, 1024, 1024, c.sector);
        EXPECT_EQ(m.x, c.expect.x) << c.what;
        EXPECT_EQ(m.y, c.expect.y) << c.what;
        EXPECT_EQ(m.sector, c.expect.sector) << c.what;
        EXPECT_EQ(m.result, c.expect.result) << c.what;
    }
}

TEST_F(Clip, SpritesBlock)
{
    add_flat_room(0, 0, 2048, 2048, -16384, 0);
    // A face sprite 32 x 64 at scale 64 spans z -16384..0; its radius is 128 + 32 * 4.
    int16_t face = add_test_sprite(0, 1536, 1024, 0, 1);
    move_t m = move(1024, 1024, -1024, 1024, 0);
    EXPECT_EQ(m.x, 1279);
    EXPECT_EQ(m.y, 1024);
    EXPECT_EQ(m.result, HIT_SPRITE + face);

    // Out of the mask, or above the mover's span, it lets the mover pass.
    sprites[face].cstat = 256;
    EXPECT_EQ(move(1024, 1024, -1024, 600, 0).x, 1624);
    sprites[face].cstat = 1;
    sprites[face].z = -9000;
    EXPECT_EQ(move(1024, 1024, -1024, 600, 0).x, 1624);
    // Centred on its z it reaches half its height (8192) lower, into the mover's span.
    sprites[face].cstat = 1 | 128;
    EXPECT_EQ(move(1024, 1024, -1024, 600, 0).result, HIT_SPRITE + face);

    // A floor sprite at z -512 covers x 512..1536, y 768..1280. Its south edge, moved out by
    // the wall distance along the corner diagonals (90 and -91 at angle 0), runs from
    // (1626, 677) to (421, 678).
    sprites[face].cstat = 32 | 1;
    sprites[face].x = 1024;
    sprites[face].y = 1024;
    sprites[face].z = -512;
    move_t m2 = move(1024, 300, -1024, 0, 600);
    // The slide along that slightly tilted line rounds down to one unit west.
    EXPECT_EQ(m2.x, 1023);
    EXPECT_EQ(m2.y, 677);
    EXPECT_EQ(m2.result, HIT_SPRITE + face);
    // High above it the mover's span does not hold the sprite.
    EXPECT_EQ(move(1024, 300, -3000, 0, 600).y, 900);
}

TEST_F(Clip, FloorSpriteCorners)
{
    // Tile 32 x 64 at scale 64: ox 16, oy 32, width term 2048, height term 4096.
    const struct
    {
        int16_t angle;
        int32_t x[4];
        int32_t y[4];
    } cases[] = {
        {0, {1512, 1512, 488, 488}, {1744, 2256, 2256, 1744}},
        // co 15137, si 6270: the negated edge terms -12840960, -62001152 and -25681920 are
        // shifted as they stand, -195.94 -> -196, -946.06 -> -947, -391.88 -> -392.
        {128, {1571, 1375, 428, 624}, {1959, 2432, 2040, 1567}},
    };
    for (const auto& c : cases)
    {
        int16_t s = add_test_sprite(0, 1000, 2000, 0, 32, 32, c.angle);
        int32_t cx[4];
        int32_t cy[4];
        floor_sprite_corners(s, cx, cy);
        for (int k = 0; k < 4; k++)
        {
            EXPECT_EQ(cx[k], c.x[k]) << c.angle << " corner " << k;
            EXPECT_EQ(cy[k], c.y[k]) << c.angle << " corner " << k;
        }
    }
}

TEST_F(Clip, WallSpritesOneAndTwoSided)
{
    add_flat_room(0, 0, 2048, 2048, -16384, 0);
    // Angle 0: the segment runs x = 1536 from y 1280 down to 768 and faces +x.
    int16_t s = add_test_sprite(0, 1536, 1024, 0, 16 | 1);
    const struct
    {
        const char* what;
        int16_t cstat;
        int32_t x, dx;
        int32_t expect_x;
        int32_t expect_result;
    } cases[] = {
        {"two-sided from the front", 16 | 1, 1900, -800, 1627, HIT_SPRITE + s},
        {"one-sided from the front", 64 | 16 | 1, 1900, -800, 1627, HIT_SPRITE + s},
        {"one-sided from behind", 64 | 16 | 1, 1024, 800, 1824, 0},
    };
    for (const auto& c : cases)
    {
        sprites[s].cstat = c.cstat;
        move_t m = move(c.x, 1024, -1024, c.dx, 0);
        EXPECT_EQ(m.x, c.expect_x) << c.what;
        EXPECT_EQ(m.result, c.expect_result) << c.what;
    }
    // Two-sided from behind it stops on the near side.
    sprites[s].cstat = 16 | 1;
    move_t m = move(1024, 1024, -1024, 800, 0);
    EXPECT_LT(m.x, 1536);
    EXPECT_EQ(m.result, HIT_SPRITE + s);
}

TEST_F(Clip, VerticalRange)
{
    two_rooms(-16384, -512);
    int32_t cz;
    int32_t ch;
    int32_t fz;
    int32_t fh;
    find_vertical_range(1024, 1024, -2048, 0, &cz, &ch, &fz, &fh, 128, CLIP_MASK_MOVE);
    EXPECT_EQ(cz, -16384);
    EXPECT_EQ(ch, HIT_SECTOR + 0);
    EXPECT_EQ(fz, 0);
    EXPECT_EQ(fh, HIT_SECTOR + 0);

    // Within the inner box of the portal the higher floor next door counts.
    find_vertical_range(2000, 1024, -2048, 0, &cz, &ch, &fz, &fh, 128, CLIP_MASK_MOVE);
    EXPECT_EQ(fz, -512);
    EXPECT_EQ(fh, HIT_SECTOR + 1);
    // Not when the point's height lies within 768 of that floor: the portal is not passed.
    find_vertical_range(2000, 1024, -1024, 0, &cz, &ch, &fz, &fh, 128, CLIP_MASK_MOVE);
    EXPECT_EQ(fz, 0);
    EXPECT_EQ(fh, HIT_SECTOR + 0);
    // Nor when the portal lies outside the inner box.
    find_vertical_range(1800, 1024, -2048, 0, &cz, &ch, &fz, &fh, 128, CLIP_MASK_MOVE);
    EXPECT_EQ(fz, 0);

    // A face sprite standing on a shelf above: its bottom is the ceiling.
    int16_t above = add_test_sprite(0, 1100, 1024, -4096, 1);
    // A floor sprite (512 x 1024 units around its centre) below is the floor.
    int16_t below = add_test_sprite(0, 1024, 1024, -512, 32 | 1);
    find_vertical_range(1024, 1024, -2048, 0, &cz, &ch, &fz, &fh, 128, CLIP_MASK_MOVE);
    EXPECT_EQ(cz, -4096);
    EXPECT_EQ(ch, HIT_SPRITE + above);
    EXPECT_EQ(fz, -512);
    EXPECT_EQ(fh, HIT_SPRITE + below);
    // The floor sprite's corners are pushed out diagonally by wd + 4 = 132, that is 93 or 94
    // on each axis: x 512..1536 reaches to about 1630.
    find_vertical_range(1620, 1024, -2048, 0, &cz, &ch, &fz, &fh, 128, CLIP_MASK_MOVE);
    EXPECT_EQ(fh, HIT_SPRITE + below);
    find_vertical_range(1640, 1024, -2048, 0, &cz, &ch, &fz, &fh, 128, CLIP_MASK_MOVE);
    EXPECT_EQ(fh, HIT_SECTOR + 0);
    // One-sided and facing down, it is not a floor from above.
    sprites[below].cstat = 32 | 64 | 8 | 1;
    find_vertical_range(1024, 1024, -2048, 0, &cz, &ch, &fz, &fh, 128, CLIP_MASK_MOVE);
    EXPECT_EQ(fh, HIT_SECTOR + 0);

    find_vertical_range(1024, 1024, -2048, -1, &cz, &ch, &fz, &fh, 128, CLIP_MASK_MOVE);
    EXPECT_EQ(cz, INT32_MIN);
    EXPECT_EQ(fz, INT32_MAX);
    EXPECT_EQ(ch, -1);
    EXPECT_EQ(fh, -1);
}

TEST_F(Clip, PushOutOfWalls)
{
    add_flat_room(0, 0, 2048, 2048, -16384, 0);
    // 2 units in front of the south wall with wall distance 128: 16 steps of 8 straight out.
    int32_t x = 1024;
    int32_t y = 2;
    int16_t sector = 0;
    EXPECT_EQ(push_out_of_walls(&x, &y, -1024, &sector, 128, 1024, 1024, CLIP_MASK_MOVE), 0);
    EXPECT_EQ(x, 1024);
    EXPECT_EQ(y, 130);
    EXPECT_EQ(sector, 0);

    // Clear of every wall nothing moves.
    EXPECT_EQ(push_out_of_walls(&x, &y, -1024, &sector, 128, 1024, 1024, CLIP_MASK_MOVE), 0);
    EXPECT_EQ(y, 130);

    // A corridor narrower than the mover: the pushes run out.
    clear_test_world();
    add_flat_room(0, 0, 2048, 200, -16384, 0);
    x = 1024;
    y = 100;
    sector = 0;
    EXPECT_EQ(push_out_of_walls(&x, &y, -1024, &sector, 128, 1024, 1024, CLIP_MASK_MOVE), -1);
    EXPECT_EQ(x, 1024);
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 200);

    sector = -1;
    EXPECT_EQ(push_out_of_walls(&x, &y, -1024, &sector, 128, 1024, 1024, CLIP_MASK_MOVE), -1);
}

TEST_F(Clip, SectorListHoldsEachSectorOnce)
{
    // Eight rooms in a ring around a solid block: two paths reach the far rooms.
    for (int j = 0; j < 3; j++)
    {
        for (int i = 0; i < 3; i++)
        {
            if (i != 1 || j != 1)
            {
                add_flat_room(i * 1024, j * 1024, i * 1024 + 1024, j * 1024 + 1024, -16384, 0);
            }
        }
    }
    link_portals();
    int32_t cz;
    int32_t ch;
    int32_t fz;
    int32_t fh;
    find_vertical_range(512, 512, -2048, 0, &cz, &ch, &fz, &fh, 2048, CLIP_MASK_MOVE);
    EXPECT_EQ(clip_sector_count, 8);
    for (int a = 0; a < clip_sector_count; a++)
    {
        for (int b = a + 1; b < clip_sector_count; b++)
        {
            EXPECT_NE(clip_sectors[a], clip_sectors[b]);
        }
    }
}

TEST_F(Clip, FullClipLineTableEndsTheGathering)
{
    add_flat_room(0, 0, 2048, 2048, -16384, 0);
    // Every sprite slot blocking inside the box: far more lines than the table holds.
    for (int i = 0; i < SPRITE_LIMIT; i++)
    {
        add_test_sprite(0, 1200 + i % 64, 1000 + i / 64, 0, 1, 1);
    }
    move_t m = move(600, 1024, -1024, 300, 0);
    EXPECT_TRUE(clip_lines_full);
    EXPECT_EQ(clip_line_count, CLIP_LINE_LIMIT);
    EXPECT_EQ(m.x, 900);
    EXPECT_EQ(m.sector, 0);
}

TEST_F(Clip, DamagedLinksAreSkipped)
{
    add_flat_room(0, 0, 2048, 2048, -16384, 0);
    // A next point and a neighbour outside the map, a sector whose walls overrun the map,
    // and a sprite of a picture number outside the tile table.
    walls[1].next_point = 9000;
    walls[2].other_sector = 700;
    walls[2].other_wall = 7000;
    add_test_sprite(0, 1536, 1024, 0, 1);
    sprites[0].tile = -5;
    move_t m = move(1024, 1024, -1024, 0, 3000);
    EXPECT_EQ(m.y, 1919);
    EXPECT_EQ(m.result, HIT_WALL + 2);
    sectors[0].num_walls = 9000;
    m = move(1024, 1024, -1024, 0, 300);
    EXPECT_EQ(m.y, 1324);
    int32_t cz;
    int32_t ch;
    int32_t fz;
    int32_t fh;
    find_vertical_range(1024, 1024, -2048, 0, &cz, &ch, &fz, &fh, 128, CLIP_MASK_MOVE);
    EXPECT_EQ(fh, HIT_SECTOR + 0);
}

// Thousands of seeded moves through ledges, pillars and sprites end in the same places on
// every build: the checksum below was taken once and must never change by accident.
TEST_F(Clip, DeterministicMoveSequence)
{
    add_flat_room(0, 0, 4096, 4096, -16384, 0);
    add_hole(0, 1500, 1500, 1800, 2100);
    add_flat_room(4096, 0, 6144, 4096, -16384, -200);
    add_flat_room(6144, 0, 8192, 4096, -12000, -500);
    add_flat_room(0, 4096, 4096, 6144, -3000, 0);
    link_portals();
    set_test_tile(1, 16, 16);
    for (int i = 0; i < 6; i++)
    {
        int16_t s = add_test_sprite(0, 600 + 550 * i, 700 + 450 * (i % 3), 0, 1, 16 + 8 * i);
        if (i % 2)
        {
            sprites[s].tile = 1;
        }
    }
    add_test_sprite(2, 7000, 2000, -500, 1);

    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) & 0xffff);
    };
    int32_t x = 1024;
    int32_t y = 1024;
    int16_t sector = 0;
    uint32_t sum = 2166136261u;
    auto fold = [&sum](int32_t v) {
        for (int k = 0; k < 4; k++)
        {
            sum = (sum ^ ((static_cast<uint32_t>(v) >> (8 * k)) & 255)) * 16777619u;
        }
    };
    int stuck = 0;
    for (int i = 0; i < 6000; i++)
    {
        int32_t vx = ((next() % 1601) - 800) * 16384 + next();
        int32_t vy = ((next() % 1601) - 800) * 16384 + next();
        int32_t z = sectors[sector].floor_height - 1024 - (next() % 512);
        int32_t r = move_with_clipping(&x, &y, z, &sector, vx, vy, 164, 1024, 1024, CLIP_MASK_MOVE);
        if (sector < 0)
        {
            stuck++;
            x = 1024;
            y = 1024;
            sector = 0;
        }
        if (i % 7 == 0)
        {
            fold(push_out_of_walls(&x, &y, z, &sector, 164, 1024, 1024, CLIP_MASK_MOVE));
            if (sector < 0)
            {
                sector = 0;
                x = 1024;
                y = 1024;
            }
        }
        fold(x);
        fold(y);
        fold(sector);
        fold(r);
    }
    // A mover already within its wall distance of a portal that its new height makes solid
    // can slip past that portal's corner out of the map; the sequence meets that once.
    EXPECT_EQ(stuck, 1);
    EXPECT_EQ(sum, 1205860578u);
}
