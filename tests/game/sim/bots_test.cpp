// Computer players: the pick-up values and the distance table, their choices in small
// hand-made worlds (targets, fighting, dodging, routes, bumps), records made inside the tic,
// and whole games of four on the sample level with the real tic.
#include "game/sim/bots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/local_input.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/loop/timer_service.h"
#include "game/loop/trace.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_install.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_seams.h"
#include "game/sim/spawn.h"
#include "game/sim/switches.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/loop/loop_state.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"

static char text_buffer[SCRIPT_TEXT_SIZE];

// The sample archive opened with its script compiled, the real tic's routines installed.
class BotsOnSampleLevel : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new temp_dir_t;
        write_sample_archive(dir->file("sample.grp"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        reset_all();
        archive_reset();
        set_game_dir(dir->path.c_str());
        ASSERT_EQ(open_archive(dir->file("sample.grp").c_str()), 0);
        script_compile_reset();
        script_tables_reset();
        sound_table_reset();
        tiles_reset();
        load_test_tables();
        testing::internal::CaptureStdout();
        script_compile("GAME.CON", text_buffer, 0);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(load_art_header("tiles000.art"), 0);
        install_level_services();
        install_game_services();
        install_sector_logic();
    }
    void TearDown() override
    {
        reset_all();
        tiles_reset();
        archive_reset();
        tables_reset();
    }
    static void reset_all()
    {
        reset_loop_state();
        movement_reset();
        spawn_reset();
        picture_class_reset();
        interpolation_reset();
        level_tables_reset();
        level_reset();
        player_tic_reset();
        sector_ops_reset();
        switches_reset();
        sector_seams_reset();
        local_input_reset();
        bots_reset();
    }

    // A one-machine match of n players on the sample level, computer players on or off.
    static void start(int32_t n, bool computer_players)
    {
        game_settings.player_count = n;
        game_settings.player_ai = computer_players ? 1 : 0;
        set_chain({0, 1, 2, 3}, 1);
        game_settings.player_count = n;
        net_player_count = 1;
        game_settings.chosen_level = 0;
        game_settings.chosen_episode = 0;
        game_settings.chosen_game_mode = MODE_MATCH_SPAWN;
        new_game(0, 0, 1);
        testing::internal::CaptureStdout();
        enter_level(LEVEL_NEW_GAME);
        testing::internal::GetCapturedStdout();
    }

    // One tic as the main loop runs it: the timer service makes the records, the tic runs.
    static void run_tic()
    {
        game_clock += tic_length();
        timer_service();
        ASSERT_GT(input_fifo_end[1], executed_tics);
        one_game_tic();
    }

    static temp_dir_t* dir;
};

temp_dir_t* BotsOnSampleLevel::dir = nullptr;

// Computer players in the sample level's match of four: player 0 stands still, the others
// play. They roam through the sectors, fire, and play the same game every time.
TEST_F(BotsOnSampleLevel, ComputerPlayersRoamThroughSectorsAndFire)
{
    start(4, true);
    EXPECT_EQ(input_services.computer_player_input, request_bot_input);
    std::set<int16_t> visited[MAX_PLAYERS];
    int32_t fired[MAX_PLAYERS] = {};
    for (int32_t t = 0; t < 1000; t++)
    {
        run_tic();
        for (int16_t p = 1; p < 4; p++)
        {
            visited[p].insert(sprites[players[p].body_sprite].sector);
            fired[p] += (tic_input[p].bits & ACTION_FIRE) != 0 ? 1 : 0;
        }
        EXPECT_EQ(tic_input[0].bits, 0u) << "the own player's record is never the computer's";
    }
    size_t most = 0;
    for (int16_t p = 1; p < 4; p++)
    {
        EXPECT_GT(fired[p], 0) << p;
        most = std::max(most, visited[p].size());
    }
    EXPECT_GE(most, 3u) << "one computer player went through at least three sectors";
}

TEST_F(BotsOnSampleLevel, SameGameWhateverTheTimingAndNotWithoutComputerPlayers)
{
    // lead: how many records the timer service has made before each tic runs.
    auto play = [](bool computer_players, int32_t lead) {
        players_reset();  // records as a run starts: a new game keeps some from the last
        start(4, computer_players);
        std::vector<uint32_t> trace;
        for (int32_t t = 0; t < 400; t++)
        {
            while (input_fifo_end[0] - executed_tics < lead)
            {
                game_clock += tic_length();
                timer_service();
            }
            one_game_tic();
            trace.push_back(trace_crc());
        }
        return trace;
    };
    std::vector<uint32_t> first = play(true, 1);
    EXPECT_EQ(play(true, 1), first);
    EXPECT_EQ(play(true, 5), first) << "records made ahead of their tic make the same game";
    std::vector<uint32_t> idle = play(false, 1);
    EXPECT_NE(first.back(), idle.back());
}
