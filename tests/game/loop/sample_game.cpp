/*
 * Opens the sample archive afresh for each test of a suite and enters levels from it. The suite's
 * set-up writes the archive file once; the set-up of each test resets the modules, opens that file
 * and compiles its script, and enter() relies on that state.
 */
#include "tests/game/loop/sample_game.h"

#include <cstdio>

#include "Engine/src/archive.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "audio/sound_table.h"
#include "game/loop/level.h"
#include "game/loop/settings.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/sample_archive.h"

static char text_buffer[SCRIPT_TEXT_SIZE];

temp_dir_t* sample_game_test::dir = nullptr;

void sample_game_test::SetUpTestSuite()
{
    dir = new temp_dir_t;
    write_sample_archive(dir->file("sample.grp"));
}

void sample_game_test::TearDownTestSuite()
{
    delete dir;
    dir = nullptr;
}

void sample_game_test::SetUp()
{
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
}

void sample_game_test::TearDown()
{
    tiles_reset();
    archive_reset();
    tables_reset();
}

void sample_game_test::enter(int32_t episode, int32_t level, int32_t players, int32_t mode,
                             const char* user_map)
{
    // An empty name is copied as well, so a user map from an earlier call does not linger.
    std::snprintf(user_map_name, sizeof(user_map_name), "%s", user_map);
    // A user map is entered as level 7 whatever level was passed, here and in new_game: level 2
    // with a map gives 7, without one it stays 2.
    game_settings.chosen_level = user_map[0] != 0 ? 7 : level;
    game_settings.chosen_episode = episode;
    game_settings.player_count = players;
    game_settings.chosen_game_mode = mode;
    new_game(episode, user_map[0] != 0 ? 7 : level, 1);
    testing::internal::CaptureStdout();
    enter_level(LEVEL_NEW_GAME);
    testing::internal::GetCapturedStdout();
}
