/*
 * Tests the list that lets wall points and sector heights be shown at values between two tics. A
 * test lists the addresses of such words, saves their present values as the old ones, moves the
 * words, applies a ratio and then restores. The order matters: saving after the move would make
 * old and new equal and leave nothing to blend. The list is global, so the fixture empties it
 * before and after each test.
 */
#include "game/sim/interpolation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/src/world.h"
#include "game/sim/actors.h"
#include "tests/Engine/src/world_fixture.h"

class Interpolation : public testing::Test
{
protected:
    void SetUp() override
    {
        build_two_rooms();
        interpolation_reset();
    }
    void TearDown() override
    {
        // The entries point into walls and sectors, so the list is emptied before the world it
        // refers to.
        interpolation_reset();
        world_reset();
    }
};

TEST_F(Interpolation, HoldsEachWordOnceAndOnlyWorldWords)
{
    add_interpolation(&walls[0].x);
    add_interpolation(&walls[0].x);
    add_interpolation(&sectors[1].floor_height);
    add_interpolation(&sectors[1].ceiling_height);
    add_interpolation(&walls[3].y);
    EXPECT_EQ(interpolation_count, 4);

    // Other words of the records, and words elsewhere, are never taken.
    int32_t local = 0;
    add_interpolation(&local);
    add_interpolation(reinterpret_cast<int32_t*>(&walls[2].next_point));
    add_interpolation(reinterpret_cast<int32_t*>(&sectors[0].first_wall));
    add_interpolation(&sprites[0].x);
    EXPECT_EQ(interpolation_count, 4);

    // Filling up: the 2049th distinct word is ignored.
    for (int32_t w = 0; w < WALL_LIMIT && interpolation_count < INTERPOLATION_LIMIT + 5; w++)
    {
        add_interpolation(&walls[w].x);
        add_interpolation(&walls[w].y);
    }
    EXPECT_EQ(interpolation_count, INTERPOLATION_LIMIT);
    // Four words were listed before the loop. Walls 0 to 1022 offer 2046 words, two of them
    // (walls[0].x and walls[3].y) already held, so 2044 are new and 4 + 2044 = 2048 makes
    // walls[1022].y the last.
    EXPECT_EQ(interpolation_list[INTERPOLATION_LIMIT - 1].target, &walls[1022].y);
}

TEST_F(Interpolation, RemovalMovesTheLastEntryIntoTheGap)
{
    int32_t* words[] = {&walls[0].x, &walls[1].x, &walls[2].x, &walls[3].x};
    for (int32_t* w : words)
    {
        add_interpolation(w);
    }
    walls[3].x = 777;
    save_old_interpolations();
    // Slot 1 is refilled from slot 3, so the order of entries is not kept. The saved 777 has to
    // travel with its address, or walls[3].x would later blend from another wall's old value.
    remove_interpolation(&walls[1].x);
    remove_interpolation(&walls[5].x);  // not listed
    ASSERT_EQ(interpolation_count, 3);
    EXPECT_EQ(interpolation_list[0].target, &walls[0].x);
    EXPECT_EQ(interpolation_list[1].target, &walls[3].x);
    EXPECT_EQ(interpolation_list[1].old_value, 777);
    EXPECT_EQ(interpolation_list[2].target, &walls[2].x);
}

TEST_F(Interpolation, SectorSetTakesTheOtherSidesOfItsPortals)
{
    int16_t s = allocate_sprite(0, STATUS_EFFECTORS);
    add_sector_interpolations(s);
    // Room 0's four walls, then over its portal wall 1 the other wall 7 and wall 7's next
    // point, wall 4.
    std::vector<int32_t*> expect = {&walls[0].x, &walls[0].y, &walls[1].x, &walls[1].y,
                                    &walls[7].x, &walls[7].y, &walls[4].x, &walls[4].y,
                                    &walls[2].x, &walls[2].y, &walls[3].x, &walls[3].y};
    // A differing count ends the test here, before the loop compares entries that were not filled.
    ASSERT_EQ(interpolation_count, static_cast<int32_t>(expect.size()));
    for (size_t i = 0; i < expect.size(); i++)
    {
        EXPECT_EQ(interpolation_list[i].target, expect[i]) << i;
    }
}

TEST_F(Interpolation, FrameShowsInBetweenValuesAndLeavesTheWorldAsItWas)
{
    // Walls of a moving sector moved alike; a floor moved its own way; one word stood still.
    int32_t* words[] = {&walls[0].x, &walls[1].x, &sectors[0].floor_height, &walls[2].x,
                        &walls[3].y};
    for (int32_t* w : words)
    {
        add_interpolation(w);
    }
    save_old_interpolations();
    const int32_t old_values[] = {walls[0].x, walls[1].x, sectors[0].floor_height, walls[2].x,
                                  walls[3].y};
    const int32_t moves[] = {100, 100, -2001, 100, 0};
    for (int i = 0; i < 5; i++)
    {
        *words[i] += moves[i];
    }

    // Both snapshots are taken after the move, so a restore must bring back the moved values, not
    // the old ones.
    std::vector<uint8_t> before_walls(reinterpret_cast<uint8_t*>(walls),
                                      reinterpret_cast<uint8_t*>(walls) + sizeof(walls));
    std::vector<uint8_t> before_sectors(reinterpret_cast<uint8_t*>(sectors),
                                        reinterpret_cast<uint8_t*>(sectors) + sizeof(sectors));
    // The ratio is a fraction of 65536, and the blend rounds down for either sign: at 32768, -2001
    // gives -1000.5 and shows -1001, while at 65535, 100 gives 99.998 and shows 99.
    const struct
    {
        int32_t ratio;
        int32_t shown[5];  // offset from the old value
    } cases[] = {
        {0, {0, 0, 0, 0, 0}},
        {16384, {25, 25, -501, 25, 0}},  // -2001 / 4 rounds down
        {32768, {50, 50, -1001, 50, 0}},
        {65535, {99, 99, -2001, 99, 0}},
        {65536, {100, 100, -2001, 100, 0}},
    };
    for (const auto& c : cases)
    {
        apply_interpolations(c.ratio);
        for (int i = 0; i < 5; i++)
        {
            EXPECT_EQ(*words[i], old_values[i] + c.shown[i]) << c.ratio << " " << i;
        }
        restore_interpolations();
        EXPECT_EQ(std::memcmp(before_walls.data(), walls, sizeof(walls)), 0) << c.ratio;
        EXPECT_EQ(std::memcmp(before_sectors.data(), sectors, sizeof(sectors)), 0) << c.ratio;
    }

    // Far-apart values need the 64-bit product.
    walls[0].x = 2000000000;
    save_old_interpolations();
    walls[0].x = -2000000000;
    // The difference is -4000000000, which already exceeds a signed 32-bit word. Half of it added
    // to 2000000000 gives exactly 0.
    apply_interpolations(32768);
    EXPECT_EQ(walls[0].x, 0);
    restore_interpolations();
    EXPECT_EQ(walls[0].x, -2000000000);
}
