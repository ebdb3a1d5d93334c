#include "Engine/src/hitscan.h"

#include <gtest/gtest.h>

#include "Engine/src/clip.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tools/datakit/kit_map.h"

class Rays : public testing::Test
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

// Room 0 (0,0)-(2048,2048) and room 1 (2048,0)-(east_x,2048), ceiling -16384, floor 0,
// joined by wall 1 of room 0 (x = 2048); room 1's east wall is wall 5.
static void two_rooms(int32_t east_x = 4096)
{
    add_flat_room(0, 0, 2048, 2048, -16384, 0);
    add_flat_room(2048, 0, east_x, 2048, -16384, 0);
    link_portals();
}

TEST_F(Rays, LineOfSightTable)
{
    two_rooms();
    EXPECT_EQ(has_line_of_sight(1024, 1024, -1024, 0, 1024, 1024, -9000, 1), 0);
    EXPECT_EQ(has_line_of_sight(1024, 1024, -1024, 0, 1024, 1024, -9000, 0), 1);
    EXPECT_EQ(has_line_of_sight(1024, 1024, -1024, 0, 3072, 1500, -2000, 1), 1);
    EXPECT_EQ(has_line_of_sight(3072, 1500, -2000, 1, 1024, 1024, -1024, 0), 1);
    // A lowered ceiling next door cuts off a line that comes down from high up.
    sectors[1].ceiling_height = -4000;
    EXPECT_EQ(has_line_of_sight(1024, 1024, -9000, 0, 3072, 1024, -3000, 1), 0);
    EXPECT_EQ(has_line_of_sight(1024, 1024, -3000, 0, 3072, 1024, -3000, 1), 1);
    sectors[1].ceiling_height = -16384;
    // A raised floor next door hides a point low in its room from the far side of the portal.
    sectors[1].floor_height = -2048;
    EXPECT_EQ(has_line_of_sight(1024, 1024, -1024, 0, 3072, 1024, -3000, 1), 0);
    EXPECT_EQ(has_line_of_sight(1024, 1024, -3000, 0, 3072, 1024, -3000, 1), 1);
    sectors[1].floor_height = 0;
    // A one-way portal blocks sight.
    walls[1].cstat = 32;
    EXPECT_EQ(has_line_of_sight(1024, 1024, -1024, 0, 3072, 1024, -1024, 1), 0);
    walls[1].cstat = 0;
    EXPECT_EQ(has_line_of_sight(1024, 1024, -1024, -1, 3072, 1024, -1024, 1), 0);
}

TEST_F(Rays, SightPastTheEndOfAWall)
{
    // An L-shaped room: the inner corner is (1024, 1024); wall 3 runs up from it.
    add_polygon({{0, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}, {1024, 2048}, {0, 2048}},
                -16384, 0);
    // This sight line passes below the inner corner: only the line through wall 3, not the
    // wall itself, lies across it.
    EXPECT_EQ(has_line_of_sight(500, 1400, -1024, 0, 1500, 500, -1024, 0), 1);
    EXPECT_EQ(has_line_of_sight(1500, 500, -1024, 0, 500, 1400, -1024, 0), 1);
    // This one cuts the corner off through the solid walls.
    EXPECT_EQ(has_line_of_sight(500, 1800, -1024, 0, 1800, 500, -1024, 0), 0);
}

static hit_rec cast(int32_t x, int32_t y, int32_t z, int sector, int32_t vx, int32_t vy,
                    int32_t vz, int32_t mask = CLIP_MASK_HITSCAN)
{
    hit_rec h;
    EXPECT_EQ(cast_hit_ray(x, y, z, sector, vx, vy, vz, &h, mask), 0);
    return h;
}

static void expect_hit(const hit_rec& h, int sector, int wall, int sprite, int32_t x, int32_t y,
                       int32_t z, const char* what)
{
    EXPECT_EQ(h.sector, sector) << what;
    EXPECT_EQ(h.wall, wall) << what;
    EXPECT_EQ(h.sprite, sprite) << what;
    EXPECT_EQ(h.x, x) << what;
    EXPECT_EQ(h.y, y) << what;
    EXPECT_EQ(h.z, z) << what;
}

TEST_F(Rays, HitScanWallsCeilingsFloors)
{
    two_rooms();
    expect_hit(cast(1024, 1024, -1024, 0, 0, 0, -65536), 0, -1, -1, 1024, 1024, -16384, "up");
    expect_hit(cast(1024, 1024, -1024, 0, 0, 0, 65536), 0, -1, -1, 1024, 1024, 0, "down");
    expect_hit(cast(1024, 1024, -1024, 0, 16384, 0, 0), 1, 5, -1, 4096, 1024, -1024,
               "through the portal to the far wall");
    expect_hit(cast(1024, 1024, -1024, 0, 16384, 8192, 4096), 1, 6, -1, 3072, 2048, -512,
               "to the north wall of the next room");
    expect_hit(cast(1024, 1024, -1024, 0, 16384, 0, 8192), 1, -1, -1, 3072, 1024, 0,
               "floor of the next room");
    // Wall bit 6 stops hit scans at the portal; the movement mask does not look at it.
    walls[1].cstat = 64;
    expect_hit(cast(1024, 1024, -1024, 0, 16384, 0, 0), 0, 1, -1, 2048, 1024, -1024, "masked");
    expect_hit(cast(1024, 1024, -1024, 0, 16384, 0, 0, CLIP_MASK_MOVE), 1, 5, -1, 4096, 1024,
               -1024, "other mask");
    walls[1].cstat = 0;
    // Above the next room's lowered ceiling the portal is a wall.
    sectors[1].ceiling_height = -512;
    expect_hit(cast(1024, 1024, -1024, 0, 16384, 0, 0), 0, 1, -1, 2048, 1024, -1024, "step");

    hit_rec h;
    EXPECT_EQ(cast_hit_ray(1024, 1024, -1024, -1, 16384, 0, 0, &h, CLIP_MASK_HITSCAN), -1);
    EXPECT_EQ(h.sector, -1);
    EXPECT_EQ(h.wall, -1);
    EXPECT_EQ(h.sprite, -1);
    EXPECT_EQ(h.x, HITSCAN_FAR);
    EXPECT_EQ(h.y, HITSCAN_FAR);
}

TEST_F(Rays, KitTwoRooms)
{
    // Room 1 (4096..8192) has a higher ceiling and a floor 1024 lower than room 0.
    ASSERT_TRUE(load_test_map(map_from_description(kit_two_rooms())));
    expect_hit(cast(2048, 2048, -1024, 0, 16384, 0, 0), 1, 5, -1, 8192, 2048, -1024, "east");
    // Room 1's floor is met at t = 2048 / 7000 (2^30 fraction 314146179): x 2048 + 4793.
    expect_hit(cast(2048, 2048, -1024, 0, 16384, 0, 7000), 1, -1, -1, 6841, 2048, 1024,
               "down onto the lower floor");
    // Steeper, the ray meets room 0's floor right on the portal (its edge of largest x
    // belongs to it), and that is not farther than the portal.
    expect_hit(cast(2048, 2048, -1024, 0, 16384, 0, 8192), 0, -1, -1, 4096, 2048, 0,
               "room 0's floor at the portal");
    expect_hit(cast(2048, 2048, -1024, 0, 16384, 0, 4096), 1, 5, -1, 8192, 2048, 512,
               "down, but not far enough before the far wall");
    EXPECT_EQ(has_line_of_sight(2048, 2048, -1024, 0, 6000, 2000, 500, 1), 1);
    // Just above room 1's floor, seen from high in room 0, the line passes under room 0's
    // floor at the portal.
    EXPECT_EQ(has_line_of_sight(2048, 2048, -1024, 0, 4500, 2048, 1000, 1), 0);
}

TEST_F(Rays, HitScanSlopedCeiling)
{
    add_flat_room(0, 0, 2048, 2048, -32768, 0);
    // The first wall runs along y = 0: the ceiling drops 16 z units per unit of y.
    sectors[0].ceiling_flags = 2;
    sectors[0].ceiling_slope = 4096;
    expect_hit(cast(1024, 1024, -1024, 0, 0, 0, -65536), 0, -1, -1, 1024, 1024, -16384, "up");
    // Toward the lower side: z - 65536 t meets -16384 + 262144 t at t = 3 / 64.
    expect_hit(cast(1024, 1024, -1024, 0, 0, 16384, -65536), 0, -1, -1, 1024, 1792, -4096,
               "slanted");
}

TEST_F(Rays, HitScanSprites)
{
    add_flat_room(0, 0, 2048, 2048, -16384, 0);
    // A face sprite 32 x 64 at scale 64: 512 wide, z -16384..0.
    int16_t face = add_test_sprite(0, 1536, 1024, 0, 256);
    expect_hit(cast(1024, 1034, -1024, 0, 16384, 0, 0), 0, -1, face, 1536, 1034, -1024, "face");
    // To the side the squared offset must be at most (32 * 64)^2 >> 7 = 32768: 181 is, 182 not.
    expect_hit(cast(1024, 1024 + 181, -1024, 0, 16384, 0, 0), 0, -1, face, 1536, 1205, -1024,
               "face at the side");
    expect_hit(cast(1024, 1024 + 182, -1024, 0, 16384, 0, 0), 0, 1, -1, 2048, 1206, -1024,
               "past the face");
    expect_hit(cast(1024, 1024 + 181, -1024, 0, 16384, 0, 0, CLIP_MASK_MOVE), 0, 1, -1, 2048,
               1205, -1024, "face out of the mask");
    expect_hit(cast(1024, 1024, -17000, 0, 16384, 0, 0), 0, 1, -1, 2048, 1024, -17000,
               "over the face");

    // A sprite and a wall at the same distance: the sprite.
    sprites[face].x = 2048;
    expect_hit(cast(1024, 1024, -1024, 0, 16384, 0, 0), 0, -1, face, 2048, 1024, -1024, "tie");

    // A wall sprite at angle 0 runs x = 1536, y 768..1280, and faces +x.
    sprites[face].x = 1536;
    sprites[face].cstat = 16 | 256;
    expect_hit(cast(1024, 1100, -1024, 0, 16384, 0, 0), 0, -1, face, 1536, 1100, -1024,
               "wall sprite from behind");
    sprites[face].cstat = 64 | 16 | 256;
    expect_hit(cast(1024, 1100, -1024, 0, 16384, 0, 0), 0, 1, -1, 2048, 1100, -1024,
               "one-sided wall sprite from behind");
    expect_hit(cast(1900, 1100, -1024, 0, -16384, 0, 0), 0, -1, face, 1536, 1100, -1024,
               "one-sided wall sprite from the front");

    // A floor sprite at z -512 covers x 512..1536, y 768..1280; sprites win ties with floors.
    sprites[face].cstat = 32 | 256;
    sprites[face].x = 1024;
    sprites[face].z = -512;
    expect_hit(cast(1124, 1024, -2048, 0, 0, 0, 65536), 0, -1, face, 1124, 1024, -512,
               "floor sprite from above");
    expect_hit(cast(1124, 1024, -2048, 0, 0, 0, -65536), 0, -1, -1, 1124, 1024, -16384,
               "floor sprite behind the ray");
    expect_hit(cast(1600, 1024, -2048, 0, 0, 0, 65536), 0, -1, -1, 1600, 1024, 0,
               "beside the floor sprite");
    sprites[face].cstat = 32 | 64 | 8 | 256;
    expect_hit(cast(1124, 1024, -2048, 0, 0, 0, 65536), 0, -1, -1, 1124, 1024, 0,
               "one-sided floor sprite facing down");
    expect_hit(cast(1124, 1024, -100, 0, 0, 0, -65536), 0, -1, face, 1124, 1024, -512,
               "one-sided floor sprite from below");
}

TEST_F(Rays, NearTagTable)
{
    two_rooms(2560);
    sectors[1].lotag = 5;
    const struct
    {
        int what;
        int32_t reach;
        int16_t sector, wall;
        int32_t distance;
    } cases[] = {
        // The crossing lies 0.8 of the way: its 2^24 fraction truncates to 1023.99.
        {1, 1280, 1, -1, 1023},
        {2, 1280, -1, -1, 0},
        {3, 1280, 1, -1, 1023},
        {4, 1280, -1, -1, 0},
        {0, 1280, -1, -1, 0},
    };
    for (const auto& c : cases)
    {
        near_tag_rec n;
        EXPECT_EQ(find_near_tag(1024, 1024, -1024, 0, 0, &n, c.reach, c.what), 0);
        EXPECT_EQ(n.sector, c.sector) << c.what;
        EXPECT_EQ(n.wall, c.wall) << c.what;
        EXPECT_EQ(n.sprite, -1) << c.what;
        EXPECT_EQ(n.distance, c.distance) << c.what;
    }

    // A tagged wall behind an untagged portal: found within reach, not beyond it.
    sectors[1].lotag = 0;
    walls[5].hitag = 9;
    near_tag_rec n;
    find_near_tag(1024, 1024, -1024, 0, 0, &n, 1280, 2);
    EXPECT_EQ(n.wall, -1);
    find_near_tag(1024, 1024, -1024, 0, 0, &n, 2048, 2);
    EXPECT_EQ(n.sector, -1);
    EXPECT_EQ(n.wall, 5);
    EXPECT_EQ(n.distance, 1536);
    // Facing away from it: nothing.
    find_near_tag(1024, 1024, -1024, 0, 1024, &n, 2048, 2);
    EXPECT_EQ(n.wall, -1);

    // A tagged sprite in front of the tagged sector: the nearer sprite is found and moves the
    // distance, while the sector found before it (walls are searched first) stays.
    sectors[1].lotag = 5;
    int16_t s = add_test_sprite(0, 1536, 1040, 0, 0);
    sprites[s].lotag = 3;
    find_near_tag(1024, 1024, -1024, 0, 0, &n, 1280, 1);
    EXPECT_EQ(n.sprite, s);
    EXPECT_EQ(n.sector, 1);
    EXPECT_EQ(n.wall, -1);
    EXPECT_EQ(n.distance, 512);
    // Its span must hold the searcher's height.
    find_near_tag(1024, 1024, -17000, 0, 0, &n, 1280, 1);
    EXPECT_EQ(n.sprite, -1);
    EXPECT_EQ(n.sector, 1);

    // Any angle counts by its low 11 bits, even the largest.
    near_tag_rec wrapped;
    find_near_tag(1024, 1024, -1024, 0, INT32_MAX, &wrapped, 1280, 1);
    find_near_tag(1024, 1024, -1024, 0, 2047, &n, 1280, 1);
    EXPECT_EQ(wrapped.sprite, s);
    EXPECT_EQ(wrapped.sprite, n.sprite);
    EXPECT_EQ(wrapped.distance, n.distance);

    find_near_tag(1024, 1024, -1024, -1, 0, &n, 1280, 1);
    EXPECT_EQ(n.sector, -1);
    EXPECT_EQ(n.sprite, -1);
}

TEST_F(Rays, KeptSpritesPerMaskAndSectorUntilKeepingEnds)
{
    // Six rooms in a row, more than the kept sectors: a face sprite in the first and the last.
    for (int32_t k = 0; k < 6; k++)
    {
        add_flat_room(k * 1024, 0, (k + 1) * 1024, 2048, -16384, 0);
    }
    link_portals();
    int16_t near = add_test_sprite(0, 512, 1024, 0, 256);
    int16_t far = add_test_sprite(5, 5632, 1024, 0, 256);
    hitscan_keep_sprites(true);
    expect_hit(cast(100, 1024, -1024, 0, 16384, 0, 0), 0, -1, near, 512, 1024, -1024, "first");
    expect_hit(cast(100, 1024, -1024, 0, 16384, 0, 0, CLIP_MASK_MOVE), 5, 21, -1, 6144, 1024,
               -1024, "another mask");
    expect_hit(cast(600, 1024, -1024, 0, 16384, 0, 0), 5, -1, far, 5632, 1024, -1024,
               "the sixth room");
    hitscan_keep_sprites(false);
    sprites[near].cstat = 0;
    expect_hit(cast(100, 1024, -1024, 0, 16384, 0, 0), 5, -1, far, 5632, 1024, -1024,
               "a change after keeping ended");
}
