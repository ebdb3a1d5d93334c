// The sector logic's predicates: use and stand tags, door pictures, nearest players, distances.
#include "game/sim/sector_predicates.h"

#include <gtest/gtest.h>

#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/sim/player.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"

TEST(SectorPredicates, UseAndStandTags)
{
    const struct
    {
        int32_t tag;
        bool use;
        bool stand;
    } cases[] = {{0, false, false},   {9, true, false},     {15, true, true},    {19, true, true},
                 {20, true, false},   {23, true, false},    {24, false, false},  {26, true, true},
                 {27, false, false},  {29, true, false},    {0x8016, true, true}, {0x4009, true, false},
                 {0x8000 | 12, false, false}};
    for (const auto& c : cases)
    {
        int16_t t = static_cast<int16_t>(c.tag);
        EXPECT_EQ(is_use_sector_tag(t), c.use) << c.tag;
        EXPECT_EQ(is_stand_sector_tag(t), c.stand) << c.tag;
    }
    EXPECT_TRUE(is_door_picture(150));
    EXPECT_TRUE(is_door_picture(4391));
    EXPECT_FALSE(is_door_picture(160));
}

TEST(SectorPredicates, NearestPlayers)
{
    player_fixture_reset();
    int16_t room = add_flat_room(0, 0, 8192, 8192, -16384, 0);
    place_test_player(0, room, 1000, 1000, 0);
    place_test_player(1, room, 6000, 6000, 0);
    sprite_rec s{};
    s.x = 5000;
    s.y = 5000;
    s.z = players[0].prev_z + 7168;  // the height term is 0
    int32_t d = 0;
    // Alone: the own player whatever its health.
    sprites[players[0].body_sprite].aux = 0;
    EXPECT_EQ(nearest_player(s, &d), 0);
    EXPECT_EQ(d, 8000);
    // With two, the dead are skipped.
    player_chain_next[0] = 1;
    game_settings.player_count = 2;
    sprites[players[0].body_sprite].aux = 100;
    EXPECT_EQ(nearest_player(s, &d), 1);
    sprites[players[1].body_sprite].aux = 0;
    EXPECT_EQ(nearest_player(s, &d), 0);
    sprites[players[0].body_sprite].aux = 0;
    EXPECT_EQ(nearest_player(s, &d), 0);
    EXPECT_EQ(d, FAR_DISTANCE);
    sprites[players[1].body_sprite].aux = 100;
    EXPECT_EQ(nearest_other_player(0, &d), 1);
    EXPECT_EQ(nearest_other_player(1, &d), 1) << "the other one is dead";
    EXPECT_EQ(d, FAR_DISTANCE);
    EXPECT_EQ(player_in_sector(room), 0);
    EXPECT_EQ(player_in_sector(room + 1), -1);
    EXPECT_EQ(sprite_distance2(s, s), 1);
}

// The measure from a player: the height term counts from 7168 below the stored z and in
// sixteenths; ties go to the first of the chain; a player number out of range has no one near.
TEST(SectorPredicates, NearestPlayerMeasureAndTies)
{
    player_fixture_reset();
    int16_t room = add_flat_room(0, 0, 8192, 8192, -16384, 0);
    place_test_player(0, room, 1000, 1000, 0);
    place_test_player(1, room, 3000, 1000, 0);
    player_chain_next[0] = 1;
    game_settings.player_count = 2;
    sprite_rec s{};
    s.x = 2000;
    s.y = 1000;
    const struct
    {
        int32_t z_from_prev;  // the sprite's z less the players' stored z
        int32_t measure;
    } rows[] = {{7168, 1000}, {7168 + 1600, 1100}, {7168 - 1600, 1100}, {0, 1000 + 448}};
    for (const auto& r : rows)
    {
        s.z = players[0].prev_z + r.z_from_prev;
        int32_t d = 0;
        EXPECT_EQ(nearest_player(s, &d), 0) << "the first of two at the same measure";
        EXPECT_EQ(d, r.measure) << r.z_from_prev;
    }
    sprite_rec a{};
    sprite_rec b{};
    b.x = 3000;
    b.z = 16 * 4000;
    EXPECT_EQ(sprite_distance3(a, a), 0);
    EXPECT_GT(sprite_distance3(a, b), sprite_distance2(a, b));
    int32_t d = 0;
    EXPECT_EQ(nearest_other_player(-1, &d), -1);
    EXPECT_EQ(d, FAR_DISTANCE);
    EXPECT_EQ(nearest_other_player(16, &d), 16);
    EXPECT_EQ(nearest_other_player(0, &d), 1);
    EXPECT_EQ(d, 2000);
}
