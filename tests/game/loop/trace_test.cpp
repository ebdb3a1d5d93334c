// The run hook: its trace's list, the key script, and whole runs of the program ended and
// traced through it.
#include "game/loop/trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/src/keyboard.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/input_fifo.h"
#include "game/sim/actors.h"
#include "game/sim/bots.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/game/loop/loop_state.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"

TEST(RunHook, TraceLeavesOutWhatTheViewAndLocalKeysWrite)
{
    // Beside the own player 0, computer players think.
    reset_loop_state();
    build_two_rooms();
    game_settings.player_ai = 1;
    // The sum of the untouched state. Each row below builds the same state again, makes one change
    // and compares, which also requires equal states to give equal sums.
    uint32_t base = trace_crc();
    struct Change
    {
        const char* what;
        void (*apply)();
        // True when the change must alter the sum, false when it must leave it alone.
        bool counts;
    };
    // Whose record is written matters as much as the field. Player 15 is in no game and doesn't
    // count, while player 0 does. The route of computer player 2 counts, but a goal stored for
    // player 0, the own player, does not.
    const Change changes[] = {
        {"player visibility", [] { players[0].visibility = 5; }, false},
        {"view palette", [] { players[3].view_palette = VIEW_PALETTE_WATER; }, false},
        {"look angle", [] { players[0].look_angle = 9; }, false},
        {"view roll", [] { players[0].view_roll = -2; }, false},
        {"own game state", [] { players[0].mode_flags = 8; }, false},
        {"enemies counted at level entry", [] { players[0].max_kills = 3; }, false},
        {"the own player's quote", [] { players[0].quote_index = 103; players[0].quote_timer = 100; }, false},
        {"a player in no game", [] { players[15].horizon = 1; }, false},
        {"shown picture", [] { actors[4095].shown_picture = 12; }, false},
        {"map-seen bits", [] { map_seen_wall_bits[0] = 0xFF; }, false},
        {"view player", [] { view_player = 3; }, false},
        {"player position", [] { players[0].pos_x = 1; }, true},
        {"player horizon", [] { players[0].horizon = 1; }, true},
        {"actor record", [] { actors[4095].state[5] = 1; }, true},
        {"sprite", [] { sprites[4095].x = 1; }, true},
        {"wall", [] { walls[0].pan_x = 1; }, true},
        {"sector", [] { sectors[1].floor_height++; }, true},
        {"status list", [] { status_list_head[3] = 17; }, true},
        {"random seed", [] { random_seed++; }, true},
        {"tic random", [] { tic_random++; }, true},
        {"tic counter", [] { tic_counter++; }, true},
        {"pause", [] { game_settings.tic_pause = 1; }, true},
        {"chain", [] { player_chain_next[0] = 1; }, true},
        {"computer player's route", [] { bot_route_sector[2] = 3; }, true},
        {"computer players' random", [] { bot_random_seed++; }, true},
        {"the own player's goal", [] { bot_goal_x[0] = 7; }, false},
    };
    for (const Change& c : changes)
    {
        // Rebuilt for every row, so that no earlier change carries over: a leftover counted one
        // would make the rows marked false fail.
        reset_loop_state();
        build_two_rooms();
        game_settings.player_ai = 1;
        c.apply();
        EXPECT_EQ(trace_crc() != base, c.counts) << c.what;
    }
    // Walls past the world's count are not the world's.
    reset_loop_state();
    build_two_rooms();
    game_settings.player_ai = 1;
    walls[wall_count].x = 5;
    EXPECT_EQ(trace_crc(), base);
}

TEST(RunHook, KeyScriptLines)
{
    static scripted_key_t keys[8];
    // A line holds a tic from 1 up, a scan code and "down" or "up". Blank lines, tabs and CR LF
    // endings are accepted, and two lines may share a tic, but a later line can't go back to an
    // earlier one. Code 57427 (0xE053) is taken, while 128 and 57344 (0xE000) are refused. The
    // last case has nine lines for the eight places in keys.
    const struct
    {
        const char* text;
        int32_t count;  // -1: refused
        const char* reason;
    } cases[] = {
        {"1 56 down\n1 62 down\n", 2, nullptr},
        {"3 57427 up\r\n\n7\t1   down", 2, nullptr},
        {"", 0, nullptr},
        {"2 30 down\n1 30 up\n", -1, "line 2 is out of order: tic 1 after tic 2"},
        {"0 30 down\n", -1, "line 1 is not"},
        {"1 128 down\n", -1, "line 1 is not"},
        {"1 57344 down\n", -1, "line 1 is not"},
        {"1 30 pressed\n", -1, "line 1 is not"},
        {"1 30 down extra\n", -1, "line 1 is not"},
        {"1 -30 down\n", -1, "line 1 is not"},
        {"x 30 down\n", -1, "line 1 is not"},
        {"1 30 down\n1 31 down\n1 32 down\n1 33 down\n1 34 down\n1 35 down\n1 36 down\n1 37 down\n1 38 down\n",
         -1, "more than 8 key lines"},
    };
    for (const auto& c : cases)
    {
        // Starts at a value that no good parse gives, so a parser that forgot to write the count
        // would be noticed, even for the empty script, whose count must be 0.
        int32_t count = -5;
        char error[256];
        const char* why = parse_key_script(c.text, keys, 8, &count, error, sizeof(error));
        if (c.count >= 0)
        {
            EXPECT_EQ(why, nullptr) << c.text << ": " << (why != nullptr ? why : "");
            EXPECT_EQ(count, c.count) << c.text;
        }
        else
        {
            ASSERT_NE(why, nullptr) << c.text;
            EXPECT_EQ(std::string(why).rfind(c.reason, 0), 0u) << why;
        }
    }
    const char* good = "3 57427 up\n5 29 down\n";
    int32_t count = 0;
    char error[256];
    ASSERT_EQ(parse_key_script(good, keys, 8, &count, error, sizeof(error)), nullptr);
    EXPECT_EQ(keys[0].tic, 3);
    // 57427 is 0xE000 + 0x53: the scan code is stored whole, with its E0 prefix in the high byte.
    EXPECT_EQ(keys[0].scan, 0xE053);
    EXPECT_EQ(keys[0].down, 0);
    EXPECT_EQ(keys[1].down, 1);
}

// A file that can't be opened gives an empty string, so the searches for "[Screen Setup]" then
// fail as ordinary expectations.
static std::string read_all(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RunHook, EndTicsEndsInOrderWithTheSetupWritten)
{
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_kit.grp"));
    // Zero is a valid end: the run still finishes in order and writes its setup file. With
    // BRAX3D_TRACE unset, no trace lines appear.
    run_result_t r = run_program_env({BRAX3D_EXE}, dir.path, "", {"BRAX3D_END_TICS=0"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(read_all(dir.file("brax3d.cfg")).find("[Screen Setup]"), std::string::npos) << r.output;
    EXPECT_TRUE(trace_lines(r.output).empty());

    // Removed so that the last check proves the second run wrote the file, not the first.
    std::filesystem::remove(dir.file("brax3d.cfg"));
    // A trace at every second tic of four gives 4 / 2 = 2 lines, for tics 2 and 4; the tic at
    // which the run ends is still traced.
    r = run_program_env({BRAX3D_EXE, "-map", "works1.map"}, dir.path, "", {"BRAX3D_END_TICS=4", "BRAX3D_TRACE=2"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::vector<std::string> lines = trace_lines(r.output);
    ASSERT_EQ(lines.size(), 2u) << r.output;
    EXPECT_EQ(lines[0].substr(0, 6), "TIC 2 ");
    EXPECT_EQ(lines[1].substr(0, 6), "TIC 4 ");
    // Six characters of "TIC 4 " and eight upper-case hex digits of the sum make 14.
    EXPECT_EQ(lines[1].size(), 14u);
    EXPECT_EQ(lines[1].find_first_not_of("0123456789ABCDEF", 6), std::string::npos) << lines[1];
    EXPECT_NE(read_all(dir.file("brax3d.cfg")).find("[Screen Setup]"), std::string::npos);
}

TEST(RunHook, TraceIsTheSameOnEveryRun)
{
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_kit.grp"));
    // The press and the release both fall within the 20 tics, so the runs are compared with key
    // input in them and not only idle.
    write_text(dir.file("keys.txt"), "2 30 down\n9 30 up\n");
    std::vector<std::string> env = {"BRAX3D_END_TICS=20", "BRAX3D_TRACE=1", "BRAX3D_KEYS=keys.txt"};
    run_result_t a = run_program_env({BRAX3D_EXE, "-map", "works1.map"}, dir.path, "", env);
    // An orderly end writes brax3d.cfg, so this run starts in a folder that already has one, and
    // its trace must be the same even so.
    run_result_t b = run_program_env({BRAX3D_EXE, "-map", "works1.map"}, dir.path, "", env);
    EXPECT_EQ(a.exit_code, 0);
    // The count is checked first because two runs without any trace lines would also compare
    // equal.
    EXPECT_EQ(trace_lines(a.output).size(), 20u) << a.output;
    EXPECT_EQ(trace_lines(a.output), trace_lines(b.output));
}

TEST(RunHook, ScriptedKeysReachTheProgram)
{
    // Left Alt and F4 at tic 3: the quick exit ends the run before tic 4 has input.
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_kit.grp"));
    write_text(dir.file("keys.txt"), "3 56 down\n3 62 down\n");
    // The end at tic 100 is only a backstop: if the keys didn't arrive, the run would still
    // finish, but with far more lines than allowed below.
    run_result_t r = run_program_env({BRAX3D_EXE, "-map", "works1.map"}, dir.path, "",
                                     {"BRAX3D_END_TICS=100", "BRAX3D_TRACE=1", "BRAX3D_KEYS=keys.txt"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.output.find("\nQuick Exit.\n"), std::string::npos) << r.output;
    std::vector<std::string> lines = trace_lines(r.output);
    // Tics 1 and 2 are complete before the keys go down. Tic 3 may or may not be traced before the
    // exit takes effect, so both two and three lines are right.
    EXPECT_GE(lines.size(), 2u) << r.output;
    EXPECT_LE(lines.size(), 3u) << r.output;
}

TEST(RunHook, BadSettingsAreRefusedAtStart)
{
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_kit.grp"));
    write_text(dir.file("keys.txt"), "5 30 down\n4 30 up\n");
    // Each setting is tried alone, so the refusal can only come from that one. The lower limits
    // differ: a run may end at tic 0, but a trace interval of 0 is refused. The messages are
    // compared with the end of the output, so nothing may be printed after them.
    const struct
    {
        std::string env;
        std::string message;
    } cases[] = {
        {"BRAX3D_KEYS=keys.txt", "BRAX3D_KEYS: 'keys.txt': line 2 is out of order: tic 4 after tic 5.\n"},
        {"BRAX3D_KEYS=missing.txt", "BRAX3D_KEYS: cannot read 'missing.txt'.\n"},
        {"BRAX3D_TRACE=0", "BRAX3D_TRACE='0': a whole number of 1 or more is needed.\n"},
        {"BRAX3D_END_TICS=ten", "BRAX3D_END_TICS='ten': a whole number of 0 or more is needed.\n"},
    };
    for (const auto& c : cases)
    {
        run_result_t r = run_program_env({BRAX3D_EXE}, dir.path, "", {c.env});
        EXPECT_EQ(r.exit_code, 1) << c.env;
        ASSERT_GE(r.output.size(), c.message.size()) << r.output;
        EXPECT_EQ(r.output.substr(r.output.size() - c.message.size()), c.message) << r.output;
        EXPECT_EQ(r.output.find("Searching"), std::string::npos) << "refused before the start-up goes on";
    }
}
