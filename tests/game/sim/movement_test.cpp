/*
 * Tests sprite movement through two joined rooms, and a sector that follows its effector. Sprites
 * are placed with a status, a picture and an actor record, and these decide whether a move is free
 * or clipped, which sectors refuse it and which heights it may reach. The result word tells what
 * was hit, with 0 for a move that went through. Enemy status comes from a replaceable function,
 * which tests set where it matters.
 */
#include "game/sim/movement.h"

#include <gtest/gtest.h>

#include "Engine/src/clip.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/script/script_tables.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/Engine/src/world_fixture.h"

// Every sprite with a picture other than 0 counts as an enemy.
static bool picture_is_enemy(int16_t sprite)
{
    return sprites[sprite].tile != 0;
}

class Movement : public testing::Test
{
protected:
    void SetUp() override
    {
        load_test_tables();
        clear_test_world();
        settings_reset();
        movement_reset();
        actors_reset();
        script_tables_reset();
        // Room 0 (0,0)-(2048,2048) and room 1 east of it, both ceiling -16384, floor 0.
        add_flat_room(0, 0, 2048, 2048, -16384, 0);
        add_flat_room(2048, 0, 4096, 2048, -16384, 0);
        // Linking comes after both rooms exist, because the portal at x = 2048 is made of one wall
        // from each.
        link_portals();
    }
    void TearDown() override
    {
        clear_test_world();
        settings_reset();
        movement_reset();
        actors_reset();
        tables_reset();
    }

    // A sprite of the picture with the actor record's heights spanning both rooms.
    static int16_t sprite_at(int32_t x, int32_t y, int32_t z, int16_t picture, int16_t status)
    {
        // The sprite starts in sector 0 whatever its coordinates, so callers must give a point
        // inside the first room.
        int16_t i = add_test_sprite(0, x, y, z, 0, 32);
        move_sprite_to_status(i, status);
        sprites[i].tile = picture;
        sprites[i].scale_x = 40;
        sprites[i].scale_y = 40;
        // The whole record is cleared first, so state from an earlier use of this sprite number
        // does not reach the next case.
        actors[i] = actor_rec{};
        actors[i].ceiling_z = -16384;
        actors[i].floor_z = 0;
        // -1 ties the sprite to no sector. The cleared record would hold 0, which keeps an enemy
        // from leaving room 0.
        actors[i].stay_sector = -1;
        return i;
    }
};

TEST_F(Movement, TicSpeedScalesFreeAndClippedMoves)
{
    // At rate 120 k is 4, so a free move of 10 stays 10 and a clipped one becomes 10 * 4 / 8 = 5.
    // At rate 60 k is 2, and the clipped move of 2.5 ends as 2.
    const struct
    {
        int32_t tick_rate, status;
        int32_t dx, dz;
        int32_t moved_x, moved_z;
    } cases[] = {
        // Effects move freely by dx * k / 4; clipped moves pass dx * k * 2048 to the clipper,
        // which moves by a 16384th of that, and z by dz * k / 8.
        {120, STATUS_MISC, 10, 8, 10, 8},
        {60, STATUS_MISC, 10, 8, 5, 4},
        {120, STATUS_SCENERY, 10, 8, 5, 4},
        {60, STATUS_SCENERY, 10, 8, 2, 2},
        {120, STATUS_MISC, -10, -9, -10, -9},
    };
    for (const auto& c : cases)
    {
        TickRate = c.tick_rate;
        int16_t i = sprite_at(1024, 1024, -4096, 0, static_cast<int16_t>(c.status));
        EXPECT_EQ(move_sprite(i, c.dx, 0, c.dz, CLIP_MASK_MOVE), 0);
        EXPECT_EQ(sprites[i].x, 1024 + c.moved_x) << c.tick_rate << " " << c.status;
        EXPECT_EQ(sprites[i].z, -4096 + c.moved_z) << c.tick_rate << " " << c.status;
        release_sprite(i);
    }
}

TEST_F(Movement, EnemyIsKeptOutOfSectorsItMayNotEnter)
{
    is_enemy_seam = picture_is_enemy;
    // The refusal depends on picture, palette, vertical speed and the lotag of the sector being
    // entered. Picture 1680 is refused by lotag 1 only while vel_z is 0. Picture 2710 with palette
    // 1 is refused by lotag 1 but not 0, and with palette 0 by lotag 0 but not 3.
    const struct
    {
        int16_t picture;
        uint8_t palette;
        int16_t vel_z;
        // A number other than -1 names the one sector the enemy may enter: 0 refuses room 1, while
        // 1 lets it in.
        int16_t stay_sector;
        int16_t east_lotag;
        // With a home sector set, a count of 5 makes picture 1000 turn at random, but not picture
        // 1920. Picture 2120 turns at count 0 as well.
        int32_t count;  // state[0]
        bool refused;
        bool turned;  // a random angle on the way back
    } cases[] = {
        {1000, 0, 0, -1, 1, 0, false, false},
        {2120, 0, 0, -1, 1, 0, true, true},
        {2120, 0, 0, -1, 0, 0, false, false},
        {1680, 0, 0, -1, 1, 0, true, false},
        {1680, 0, 5, -1, 1, 0, false, false},
        {2710, 1, 0, -1, 1, 0, true, false},
        {2710, 1, 0, -1, 0, 0, false, false},
        {2710, 0, 0, -1, 0, 0, true, false},
        {2710, 0, 0, -1, 3, 0, false, false},
        {2630, 0, 0, -1, 1, 0, true, false},
        {1000, 0, 0, 0, 0, 0, true, false},
        {1000, 0, 0, 1, 0, 0, false, false},
        {1000, 0, 0, 0, 0, 5, true, true},
        {1920, 0, 0, 0, 0, 5, true, false},
    };
    for (const auto& c : cases)
    {
        sectors[1].lotag = c.east_lotag;
        int16_t i = sprite_at(2000, 1024, -4096, c.picture, STATUS_ACTORS);
        sprites[i].palette = c.palette;
        sprites[i].vel_z = c.vel_z;
        sprites[i].angle = 100;
        actors[i].stay_sector = c.stay_sector;
        actors[i].state[STATE_COUNT] = c.count;
        random_seed = 77;
        int16_t turn = static_cast<int16_t>(engine_random() & 2047);
        // The seed is put back after drawing the expected angle, so that move_sprite makes the
        // same draw.
        random_seed = 77;

        // The clipped step is 400 * 4 / 8 = 200, which takes x from 2000 to 2200, across the
        // portal at 2048.
        int32_t r = move_sprite(i, 400, 0, 0, CLIP_MASK_MOVE);
        if (c.refused)
        {
            // The result carries the number of the sector that refused, here 1, although the
            // sprite is put back in sector 0.
            EXPECT_EQ(r, HIT_SECTOR + 1) << c.picture;
            EXPECT_EQ(sprites[i].x, 2000) << c.picture;
            EXPECT_EQ(sprites[i].sector, 0) << c.picture;
        }
        else
        {
            EXPECT_EQ(r, 0) << c.picture;
            EXPECT_EQ(sprites[i].x, 2200) << c.picture;
            EXPECT_EQ(sprites[i].sector, 1) << c.picture;
        }
        EXPECT_EQ(sprites[i].angle, c.turned ? turn : 100) << c.picture;
        // A refusal without a turn must leave the seed alone, or later random draws would shift.
        EXPECT_EQ(random_seed == 77, !c.turned) << c.picture;
        release_sprite(i);
    }
    // Crossing sectors and releasing sprites relink the sprite lists, so their state is examined
    // after the rows have run.
    EXPECT_EQ(check_sprite_lists(), "");
}

TEST_F(Movement, TinyEnemyMovesFreelyAndIsResectored)
{
    is_enemy_seam = picture_is_enemy;
    int16_t i = sprite_at(2000, 1024, -4096, 1000, STATUS_ACTORS);
    sprites[i].scale_x = 3;
    EXPECT_EQ(move_sprite(i, 100, 0, 0, CLIP_MASK_MOVE), 0);
    // The full 100 shows that the clipper was passed by; a clipped step would have been 50 and
    // ended at 2050.
    EXPECT_EQ(sprites[i].x, 2100);
    EXPECT_EQ(sprites[i].sector, 1);
}

TEST_F(Movement, EnemyTurnsFromWallsOnlyBetweenProbes)
{
    is_enemy_seam = picture_is_enemy;
    // Both cases run into the west wall at x = 0. A countdown of 0 lets the enemy turn by 768,
    // from 1024 to 1792, while 3 leaves its angle as it was.
    for (int countdown : {0, 3})
    {
        int16_t i = sprite_at(300, 1024, -4096, 1000, STATUS_ACTORS);
        sprites[i].angle = 1024;
        actors[i].probe_countdown = static_cast<uint8_t>(countdown);
        int32_t r = move_sprite(i, -1000, 0, 0, CLIP_MASK_MOVE);
        EXPECT_EQ(r & HIT_KIND_MASK, HIT_WALL);
        EXPECT_EQ(sprites[i].angle, countdown == 0 ? 1024 + 768 : 1024);
        release_sprite(i);
    }
}

TEST_F(Movement, HeightOutsideTheRecordsRangeIsNotTaken)
{
    // The step is dz / 2 from z = -100, and the range includes its floor: 200 lands on 0 and is
    // taken. -40000 would reach -20100, above the ceiling at -16384, so z stays. The result is
    // then HIT_SECTOR plus sector number 0.
    const struct
    {
        int32_t dz;
        int32_t z;
        int32_t result;
    } cases[] = {
        {100, -50, 0},               // z + 50 inside
        {200, 0, 0},                 // onto the floor itself
        {1000, -100, HIT_SECTOR},    // 400 below the floor
        {-40000, -100, HIT_SECTOR},  // through the ceiling
    };
    for (const auto& c : cases)
    {
        int16_t i = sprite_at(1024, 1024, -100, 0, STATUS_SCENERY);
        EXPECT_EQ(move_sprite(i, 0, 0, c.dz, CLIP_MASK_MOVE), c.result) << c.dz;
        EXPECT_EQ(sprites[i].z, c.z) << c.dz;
        release_sprite(i);
    }
    // A hit wins over the height's sector word.
    int16_t i = sprite_at(300, 1024, -100, 0, STATUS_SCENERY);
    // Both parts of this move fail: x would pass the wall at 0 and z would end at 400. The wall is
    // what gets reported, and the height is still refused.
    EXPECT_EQ(move_sprite(i, -1000, 0, 1000, CLIP_MASK_MOVE) & HIT_KIND_MASK, HIT_WALL);
    EXPECT_EQ(sprites[i].z, -100);
}

TEST_F(Movement, MoveByVelocityFollowsTheAngle)
{
    int16_t i = sprite_at(1024, 1024, -100, 0, STATUS_SCENERY);
    sprites[i].vel_x = 400;
    sprites[i].angle = 512;  // along +y
    // A speed of 400 at this angle gives a clipped step of 200 along y. The result is 1 for a free
    // move and 0 for one that hit something.
    EXPECT_EQ(move_sprite_by_velocity(i, CLIP_MASK_MOVE), 1);
    EXPECT_EQ(sprites[i].x, 1024);
    EXPECT_EQ(sprites[i].y, 1024 + 200);
    sprites[i].vel_x = 4000;
    EXPECT_EQ(move_sprite_by_velocity(i, CLIP_MASK_MOVE), 0);  // into the south wall
}

TEST_F(Movement, MovingSectorFollowsItsEffectorTurned)
{
    // The fixture's rooms are dropped so that the new room owns walls 0 to 3 and surrounds the
    // effector at its centre.
    clear_test_world();
    add_flat_room(512, 512, 1536, 1536, -16384, 0);
    int16_t e = sprite_at(1024, 1024, 0, 1, STATUS_EFFECTORS);
    const int32_t offsets[4][2] = {{-512, -512}, {512, -512}, {512, 512}, {-512, 512}};
    for (int k = 0; k < 4; k++)
    {
        moving_sector_x_offsets[10 + k] = offsets[k][0];
        moving_sector_y_offsets[10 + k] = offsets[k][1];
    }
    // state[1] is the index of the sector's first entry in the offset tables, and state[2] the
    // angle by which the offsets are turned.
    actors[e].state[1] = 10;
    actors[e].state[2] = 2048 + 512;  // a quarter turn, taken AND 2047
    sprites[e].vel_x = 100;
    move_sector_with_sprite(e);
    EXPECT_EQ(sprites[e].x, 1124);
    EXPECT_EQ(sprites[e].y, 1024);
    // A quarter turn takes (x, y) to (-y, x).
    const int32_t expect[4][2] = {{1636, 512}, {1636, 1536}, {612, 1536}, {612, 512}};
    // Wall 0 has offset (-512, -512), turned to (512, -512). Added to the moved effector at (1124,
    // 1024), this gives (1636, 512).
    for (int k = 0; k < 4; k++)
    {
        EXPECT_EQ(walls[k].x, expect[k][0]) << k;
        EXPECT_EQ(walls[k].y, expect[k][1]) << k;
    }
    // Entries past the tables' end place no wall: here walls 0 and 1 take the last two
    // (zero) offsets, walls 2 and 3 stay.
    actors[e].state[1] = MOVING_SECTOR_POINT_LIMIT - 2;
    move_sector_with_sprite(e);
    EXPECT_EQ(sprites[e].x, 1224);
    // Turning a zero offset changes nothing, so these walls land on the effector itself, at (1224,
    // 1024).
    EXPECT_EQ(walls[0].x, 1224);
    EXPECT_EQ(walls[1].y, 1024);
    EXPECT_EQ(walls[2].x, 612);
    EXPECT_EQ(walls[3].y, 512);
}
