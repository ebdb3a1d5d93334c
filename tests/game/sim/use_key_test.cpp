// The use key by input records: its reach, its latch, switches of every kind, the secret
// exit button, view screens and cameras, hurting walls, and a level end that ends the level.
#include "game/sim/use_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/src/clip.h"
#include "Engine/src/world.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/motion.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_seams.h"
#include "game/sim/switches.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/loop/loop_state.h"
#include "tests/game/sim/player_fixture.h"
#include "tests/game/sim/sector_fixture.h"
#include "tools/datakit/kit_sample_level.h"

namespace
{
const input_rec use = test_input(0, 0, ACTION_USE);
const input_rec none = test_input(0, 0);
constexpr int16_t NORTH = 1536;

class UseKey : public testing::Test
{
protected:
    void SetUp() override
    {
        sector_fixture_reset();
        k = &load_sector_map();
    }

    // Player 0 in the room at (x, y), facing north; the body.
    int16_t stand(kit_sector_room_t room, int32_t x, int32_t y)
    {
        return put_player(room_sector(room), x, y, NORTH);
    }

    const kit_sector_map_t* k = nullptr;
};
}  // namespace

TEST_F(UseKey, ReachOfTheUseKey)
{
    // The ceiling door's portal straight ahead at the given distance.
    const struct
    {
        int32_t distance;
        bool opens;
    } cases[] = {{600, true}, {1279, true}, {1281, false}, {2000, false}};
    for (const auto& c : cases)
    {
        sector_fixture_reset();
        load_sector_map();
        put_player(0, room_centre_x(ROOM_CEILING_DOOR), c.distance, NORTH);
        run_sector_tics(use, 1);
        EXPECT_EQ(height_animation_count, c.opens ? 1 : 0) << c.distance;
    }
}

TEST_F(UseKey, HeldUseActsOnceAndReleasingReArms)
{
    put_player(0, room_centre_x(ROOM_CEILING_DOOR), 600, NORTH);
    run_sector_tics(use, 3);
    int16_t door = room_sector(ROOM_CEILING_DOOR);
    EXPECT_EQ(height_animations[0].goal, -16384) << "opening, not closed again";
    // Leaving a camera (bit 31) without a camera neither operates nor latches.
    run_sector_tics(test_input(0, 0, ACTION_LEAVE_CAMERA), 1);
    EXPECT_EQ(players[0].use_latch, 1);
    run_sector_tics(none, 1);
    EXPECT_EQ(players[0].use_latch, 0);
    run_sector_tics(use, 1);
    EXPECT_EQ(height_animations[0].goal, 0) << "the second press closes it";
    EXPECT_EQ(sectors[door].lotag, 20);
}

TEST_F(UseKey, PlainSwitchFlipsFiresItsTagAndClicks)
{
    int16_t sw = k->sprite.plain_switch;
    // An activator of the switch's tag in the platform room with an activator.
    sprites[k->sprite.activator].lotag = 100;
    stand(ROOM_SWITCHES, sprites[sw].x, -300);
    run_sector_tics(use, 1);
    EXPECT_EQ(sprites[sw].tile, 133);
    EXPECT_EQ(events_starting("sound 76"), std::vector<std::string>{"sound 76 @" + std::to_string(sw)});
    EXPECT_EQ(find_height_animation(floor_value(room_sector(ROOM_ACTIVATED))), 0) << "its tag ran the platform";
    // While the platform still moves the switch is refused and does not flip.
    EXPECT_FALSE(use_switch(0, sw, 1));
    EXPECT_EQ(sprites[sw].tile, 133);
    run_sector_tics(none, 8);
    EXPECT_TRUE(use_switch(0, sw, 1));
    EXPECT_EQ(sprites[sw].tile, 132);
}

TEST_F(UseKey, WallSwitchFoundByTheUseKey)
{
    stand(ROOM_SWITCHES, room_centre_x(ROOM_SWITCHES) + 488, -400);  // clear of the switch sprites
    run_sector_tics(use, 1);
    EXPECT_EQ(walls[k->wall_switch].tile, 137);
}

TEST_F(UseKey, CombinationLockOpensOnlyWhenAllAreRight)
{
    stand(ROOM_SWITCHES, room_centre_x(ROOM_SWITCHES), -100);
    const kit_sector_sprites_t& s = k->sprite;
    // a 162 (right: off with high tag 0), b 163 (right: on with 1), c 166 (wrong: off with 1).
    EXPECT_FALSE(use_switch(0, s.combo_a, 1));  // a wrong now, c wrong
    EXPECT_FALSE(use_switch(0, s.combo_c, 1));  // c right, a wrong
    EXPECT_EQ(sprites[s.combo_a].tile, 163);
    EXPECT_EQ(sprites[s.combo_b].tile, 163) << "only the operated one flips";
    EXPECT_EQ(sprites[s.combo_c].tile, 167);
    EXPECT_TRUE(use_switch(0, s.combo_a, 1));
    EXPECT_EQ(events_starting("sound 76").size(), 3u) << "every try clicks";
    EXPECT_EQ(events_starting("sound 83").size(), 1u) << "the solution sounds";
}

TEST_F(UseKey, AccessSwitchNeedsItsKey)
{
    int16_t sw = k->sprite.access_switch;  // palette 21: key bit 2
    stand(ROOM_SWITCHES, room_centre_x(ROOM_SWITCHES), -100);
    EXPECT_FALSE(use_switch(0, sw, 1));
    EXPECT_EQ(sector_events, std::vector<std::string>{"quote 71 p0 forced"});
    players[0].key_bits = 2;
    EXPECT_FALSE(use_switch(0, sw, 1));
    EXPECT_EQ(players[0].access_timer, 1);
    EXPECT_EQ(players[0].access_sprite, sw);
    // The hand's animation then operates it.
    EXPECT_TRUE(use_switch(0, sw, 1));
    EXPECT_EQ(sprites[sw].tile, 131);
}

TEST_F(UseKey, FourPositionSwitchFiresItsTagPlusItsPosition)
{
    int16_t sw = k->sprite.four_way;
    sprites[k->sprite.activator].lotag = 111;
    EXPECT_TRUE(use_switch(0, sw, 1));
    EXPECT_EQ(height_animation_count, 0) << "position 0 fires 110";
    EXPECT_TRUE(use_switch(0, sw, 1));
    EXPECT_EQ(height_animation_count, 1) << "position 1 fires 111";
    EXPECT_EQ(sprites[sw].tile, 148);
}

TEST_F(UseKey, LevelExitsAdvanceTheLevel)
{
    const struct
    {
        int32_t episode;
        int32_t level;
        int16_t return_level;
        int32_t next;
    } cases[] = {{0, 2, 0, 3}, {0, 5, 0, 0}, {1, 9, 0, 10}, {1, 10, 0, 0}, {1, 10, 4, 4}};
    for (const auto& c : cases)
    {
        sector_fixture_reset();
        const kit_sector_map_t& m = load_sector_map();
        put_player(0, 512, 1024, NORTH);
        game_settings.episode = c.episode;
        game_settings.level = c.level;
        game_settings.level_exit_value = c.return_level;
        EXPECT_TRUE(use_switch(0, m.sprite.exit_switch, 1));
        EXPECT_EQ(game_settings.level, c.next) << c.episode << " " << c.level;
        EXPECT_EQ(game_settings.chosen_level, c.next);
        EXPECT_EQ(game_settings.level_exit_value, 0);
        EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_END_OF_LEVEL);
    }
}

TEST_F(UseKey, SecretExitButton)
{
    int16_t b = k->sprite.secret_button;
    int16_t body = stand(ROOM_SECRET_BUTTON, sprites[b].x, -300);
    run_sector_tics(use, 1);
    EXPECT_EQ(actors[b].state[0], 1);
    EXPECT_EQ(sprites[b].owner, body);
    EXPECT_EQ(players[0].secret_exit, 3);
    EXPECT_EQ(game_settings.second_level_exit_value, 4);
}

TEST_F(UseKey, ViewScreenShowsItsCameraUntilThePlayerMovesOrLeaves)
{
    int16_t screen = k->sprite.screen;
    int16_t camera = k->sprite.camera;
    stand(ROOM_CAMERA, sprites[screen].x, -300);
    run_sector_tics(use, 1);
    EXPECT_EQ(players[0].view_sprite, camera);
    EXPECT_EQ(sprites[camera].vel_y, 1);
    EXPECT_EQ(sprites[screen].owner, camera);
    EXPECT_EQ(events_starting("sound 212").size(), 1u);
    // A forward input past 768 leaves the camera; the eye returns to where the player stood.
    players[0].pos_x += 4000;
    run_sector_tics(test_input(769, 0), 1);
    EXPECT_EQ(players[0].view_sprite, -1);
    EXPECT_EQ(players[0].pos_x, players[0].safe_x);
    EXPECT_EQ(sprites[camera].vel_y, 0);
    // Bit 31 leaves too, once the use key is released.
    run_sector_tics(use, 1);
    EXPECT_EQ(players[0].view_sprite, camera);
    run_sector_tics(test_input(0, 0, ACTION_LEAVE_CAMERA), 1);
    EXPECT_EQ(players[0].view_sprite, camera) << "still latched";
    run_sector_tics(none, 1);
    run_sector_tics(test_input(0, 0, ACTION_LEAVE_CAMERA), 1);
    EXPECT_EQ(players[0].view_sprite, -1);
    // Using the screen while its camera is busy leaves any camera as well.
    run_sector_tics(none, 1);
    run_sector_tics(use, 1);
    EXPECT_EQ(players[0].view_sprite, camera);
    run_sector_tics(none, 1);
    run_sector_tics(use, 1);
    EXPECT_EQ(players[0].view_sprite, -1);
}

TEST_F(UseKey, NothingToUseNearAWallSearches)
{
    hitscan_distance_plain_seam = [](int16_t) { return 300; };
    put_player(0, 200, 1500, 1024);  // facing the corridor's west wall
    run_sector_tics(use, 1);
    EXPECT_EQ(events_starting("sound 20").size(), 1u) << "207 or 209";
    hitscan_distance_plain_seam = nullptr;
}

TEST_F(UseKey, ForceFieldsHurtAndPushBack)
{
    int16_t body = put_player(0, room_centre_x(ROOM_FORCE_FIELD), 100, NORTH);
    int32_t hit = HIT_WALL + k->force_field;
    player_wall_contact(0, hit);
    EXPECT_EQ(sprites[body].aux, 95);
    EXPECT_EQ(players[0].hurt_delay, 16);
    EXPECT_EQ(players[0].tint_time, 32);
    EXPECT_EQ(players[0].tint_r, 32);
    EXPECT_EQ(players[0].vel_x, 0);
    EXPECT_EQ(players[0].vel_y, 16384 << 8) << "pushed back against the facing";
    EXPECT_EQ(events_starting("sound 211").size(), 1u);
    EXPECT_EQ(events_starting("sound 35").size(), 1u) << "the field ripples";
    // Not again while the delay runs down.
    for (int32_t i = 0; i < 16; i++)
    {
        player_wall_contact(0, hit);
    }
    EXPECT_EQ(sprites[body].aux, 95);
    player_wall_contact(0, hit);
    EXPECT_EQ(sprites[body].aux, 90);
    // Walls without blocking bits, and sprites other than 911, do nothing.
    walls[k->force_field].cstat = WALL_ONE_WAY;
    players[0].hurt_delay = 0;
    player_wall_contact(0, hit);
    player_wall_contact(0, HIT_SPRITE + k->sprite.screen);
    EXPECT_EQ(sprites[body].aux, 90);
}

TEST(UseKeyLoop, ALevelEndReachedEndsTheLevel)
{
    reset_loop_state();
    sector_fixture_reset();
    load_sector_map();
    static std::vector<std::string> calls;
    calls.clear();
    loop_services.show_bonus_screen = [](int32_t n) { calls.push_back("bonus " + std::to_string(n)); };
    loop_services.enter_level = [](uint8_t state) { calls.push_back("enter_level " + std::to_string(state)); };
    put_player(room_sector(ROOM_LEVEL_EXIT), room_centre_x(ROOM_LEVEL_EXIT), -512, NORTH);
    players[0].mode_flags = PLAYER_MODE_GAME;
    tics_enabled = 1;
    input_fifo_end[0] = 2;
    main_loop_pass();
    EXPECT_EQ(calls, (std::vector<std::string>{"bonus 0", "enter_level 8"}));
    EXPECT_EQ(game_settings.level, 1);
    EXPECT_EQ(sectors[room_sector(ROOM_LEVEL_EXIT)].lotag, 0);
}

// The kit's sample level (WORKS1.MAP) after the pre-level scan: its door, the switch that
// runs the lift, the secret closet and the exit room work from the first tic.
TEST(SampleLevel, DoorSwitchLiftSecretAndExit)
{
    enum : int16_t { HALL, DOOR, CORRIDOR, LIFT, LOFT, CLOSET, EXIT_ROOM };
    auto fresh = [] {
        sector_fixture_reset();
        ASSERT_TRUE(load_test_map(kit_sample_level()));
        prelevel_scan(0);
    };
    fresh();
    put_player(HALL, 3500, 2048, 0);
    run_sector_tics(use, 1);
    run_sector_tics(none, 10);
    EXPECT_EQ(sectors[DOOR].ceiling_height, -14336) << "the door opened to the corridor's ceiling";

    fresh();
    put_player(CORRIDOR, 6000, 1600, NORTH);
    run_sector_tics(use, 1);
    run_sector_tics(none, 8);
    EXPECT_EQ(sectors[LIFT].floor_height, -4096) << "the switch sent the lift up to the loft";
    EXPECT_EQ(walls[sectors[CORRIDOR].first_wall].tile, 133);

    fresh();
    put_player(CLOSET, 1536, 4608, 0);
    run_sector_tics(none, 1);
    EXPECT_EQ(players[0].secrets, 1);

    fresh();
    put_player(EXIT_ROOM, 13800, 2048, 0);
    run_sector_tics(none, 1);
    EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_END_OF_LEVEL);
    EXPECT_EQ(game_settings.level, 1);
}
