// The game view drawn headless on the sample level: poses reached by scripted input records,
// the smoothing ratio between the last two tics, and the third-person camera.
#include "game/front/game_view.h"

#include <gtest/gtest.h>

#include "Engine/src/display/timer.h"
#include "Engine/src/render.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "tests/Engine/src/render_fixture.h"
#include "tests/game/sim/player_fixture.h"
#include "tests/test_support.h"
#include "tools/datakit/kit_sample_level.h"

class GameView : public testing::Test
{
protected:
    temp_dir_t dir;
    void SetUp() override
    {
        player_fixture_reset();
        game_view_reset();
        interpolation_reset();
        render_fixture_start(dir.path);
        render_fixture_frame(320, 200);
        kit_map_t level = kit_sample_level();
        ASSERT_TRUE(render_fixture_load(level, dir.file("works1.map")));
        // As spawning leaves them: every sprite was where it is at the last tic.
        for (int32_t i = 0; i < SPRITE_LIMIT; i++)
        {
            actors[i].prev_x = sprites[i].x;
            actors[i].prev_y = sprites[i].y;
            actors[i].prev_z = sprites[i].z;
        }
        place_test_player(0, level.start_sector, level.start_x, level.start_y, level.start_angle);
        game_settings.standard_visibility = 512;
        players[0].visibility = 512;
        players[0].mode_flags = PLAYER_MODE_GAME;
        view_player = 0;
        my_player = 0;
    }
    void TearDown() override
    {
        render_fixture_stop();
        game_view_reset();
        player_fixture_reset();
    }
    uint32_t draw(int32_t ratio)
    {
        render_fixture_frame(320, 200);
        draw_game_view(0, ratio);
        EXPECT_TRUE(render_fixture_guard_intact());
        return render_fixture_crc();
    }
};

TEST_F(GameView, PosesOfTheSampleLevel)
{
    const struct
    {
        const char* name;
        input_rec in;
        int32_t tics;
        uint32_t crc;
    } poses[] = {
        {"at the start", test_input(0, 0), 1, 0x94bdfd2au},
        {"walked up to the hall's wall", test_input(1280, 0), 20, 0xb3fa230au},
        {"turned left", test_input(0, 0, 0, -64), 8, 0xb15293e1u},
        {"looking up", test_input(0, 0, ACTION_LOOK_UP), 4, 0x59339353u},
        {"crouched", test_input(0, 0, ACTION_CROUCH), 10, 0x8b73a305u},
    };
    for (const auto& pose : poses)
    {
        run_player_tics(0, pose.in, pose.tics);
        uint32_t crc = draw(RATIO_FULL);
        EXPECT_EQ(crc, pose.crc) << pose.name << std::hex << " 0x" << crc;
        EXPECT_EQ(render_fixture_unwritten(), 0) << pose.name;
    }
}

TEST_F(GameView, SmoothingRatioShowsTheTicsBetween)
{
    run_player_tics(0, test_input(1280, 0, 0, 20), 5);
    uint32_t before = draw(RATIO_FULL);
    run_player_tics(0, test_input(1280, 0, 0, 20), 1);
    uint32_t after = draw(RATIO_FULL);
    EXPECT_NE(before, after);
    // Ratio 0 shows the last tic's view, 65536 this one's; out of range is clamped.
    EXPECT_EQ(draw(0), before);
    EXPECT_EQ(draw(-5), before);
    EXPECT_EQ(draw(70000), after);
    uint32_t half = draw(RATIO_FULL / 2);
    EXPECT_NE(half, before);
    EXPECT_NE(half, after);
    // Paused, the view shows the tic itself.
    game_settings.tic_pause = 1;
    EXPECT_EQ(draw(0), after);
    game_settings.tic_pause = 0;
    // Drawing leaves the world and the records as the tic left them.
    EXPECT_EQ(draw(RATIO_FULL / 3) != 0, true);
    EXPECT_EQ(draw(RATIO_FULL), after);
}

TEST_F(GameView, ThirdPersonCameraPullsBackAndEases)
{
    uint32_t first = draw(RATIO_FULL);
    players[0].third_person = 1;
    game_clock = 100;
    camera_distance_time = 100;
    // From 0 the pull grows by 1024 a clock tick up to the full distance.
    uint32_t at_eye = draw(RATIO_FULL);
    EXPECT_EQ(camera_distance, 0);
    game_clock = 110;
    draw(RATIO_FULL);
    EXPECT_EQ(camera_distance, 10 * 1024);
    game_clock = 200;
    draw(RATIO_FULL);
    EXPECT_EQ(camera_distance, CAMERA_DISTANCE_FULL);
    uint32_t behind = draw(RATIO_FULL);
    EXPECT_NE(behind, at_eye);
    EXPECT_NE(behind, first);
    game_clock = 0;
}

TEST_F(GameView, NothingDrawnOutsideTheWorldOrWithTheFullMap)
{
    players[0].sector = -1;
    draw(RATIO_FULL);
    EXPECT_EQ(render_fixture_unwritten(), 320 * 200);
    players[0].sector = 0;
    game_settings.map_mode = 2;
    draw(RATIO_FULL);
    EXPECT_EQ(render_fixture_unwritten(), 320 * 200);
}
