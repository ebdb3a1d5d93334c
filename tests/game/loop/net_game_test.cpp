// Network games of the whole program: copies in their own folders play one game on loopback,
// each with its own keys, and every copy's trace must be the same tic by tic; through a
// relay that drops and swaps datagrams as well. Copies that differ in their data stop at the
// start with the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/Engine/src/net/net_fixture.h"
#include "tests/game/loop/net_relay.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"

namespace
{
constexpr int TRACE_TICS = 2000;
constexpr int TAIL_TICS = 40;         // played past the compared tics: the end is not compared
constexpr int TICK_RATE = 960;        // 240 tics a second
constexpr int RUN_TIMEOUT_S = 240;

// Scan codes of the default bindings.
constexpr int KEY_UP = 57416;
constexpr int KEY_LEFT = 57419;
constexpr int KEY_RIGHT = 57421;
constexpr int KEY_RUN = 42;
constexpr int KEY_FIRE = 29;
constexpr int KEY_JUMP = 30;

// Copy c walks, turns, runs, fires and jumps in a rhythm of its own.
std::string key_script(int copy, int last_tic)
{
    std::vector<std::tuple<int, int, bool>> keys;
    auto hold = [&](int scan, int from, int tics) {
        if (from + tics < last_tic)
        {
            keys.emplace_back(from, scan, true);
            keys.emplace_back(from + tics, scan, false);
        }
    };
    for (int t = 20 + 13 * copy; t < last_tic; t += 170 + 11 * copy)
    {
        hold(KEY_UP, t, 60);
        hold(KEY_LEFT, t + 62, 12 + 3 * copy);
        hold(KEY_RUN, t + 80, 40);
        hold(KEY_UP, t + 80, 40);
        hold(KEY_RIGHT, t + 125, 8 + copy);
        hold(KEY_FIRE, t + 140, 5);
        hold(KEY_JUMP, t + 150, 2);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    std::string text;
    for (const auto& [tic, scan, down] : keys)
    {
        text += std::to_string(tic) + " " + std::to_string(scan) + (down ? " down\n" : " up\n");
    }
    return text;
}

struct game_t
{
    std::vector<run_result_t> results;
    std::vector<std::vector<std::string>> traces;
};

// What a copy adds to its folder, its command line and what it reads from its input.
using prepare_t =
    std::function<void(int copy, const temp_dir_t& dir, std::vector<std::string>& argv, std::string& input)>;

// Runs the copies, each in its own folder, until they end; with a relay they talk through it.
game_t play(int copies, relay_t* relay, const prepare_t& prepare = nullptr)
{
    std::vector<std::unique_ptr<temp_dir_t>> dirs;
    std::vector<uint16_t> ports = free_ports(copies);
    if (relay != nullptr)
    {
        relay->start(ports, 0x5EED0000u + static_cast<uint32_t>(copies));
    }
    for (int i = 0; i < copies; i++)
    {
        dirs.push_back(std::make_unique<temp_dir_t>());
        write_sample_archive(dirs.back()->file("brax3d_kit.grp"));
        write_text(dirs.back()->file("net.cfg"), relay != nullptr ? relay->config(i) : mesh_config(ports, i));
        write_text(dirs.back()->file("brax3d.cfg"),
                   "[Screen Setup]\nScreenWidth = 320\nScreenHeight = 200\n[Comm Setup]\nPlayerName = \"Copy" +
                       std::to_string(i) + "\"\n");
        write_text(dirs.back()->file("keys.txt"), key_script(i, TRACE_TICS + TAIL_TICS));
    }
    std::vector<std::vector<std::string>> argvs;
    std::vector<std::string> inputs(copies);
    for (int i = 0; i < copies; i++)
    {
        argvs.push_back({BRAX3D_EXE, "-map", "WORKS1.MAP", "-net", "net.cfg"});
        if (prepare != nullptr)
        {
            prepare(i, *dirs[i], argvs.back(), inputs[i]);
        }
    }
    game_t game;
    game.results.resize(copies);
    std::vector<std::thread> runs;
    for (int i = 0; i < copies; i++)
    {
        runs.emplace_back([&, i] {
            game.results[i] = run_program_env(
                argvs[i], dirs[i]->path, inputs[i],
                {"BRAX3D_END_TICS=" + std::to_string(TRACE_TICS + TAIL_TICS), "BRAX3D_TRACE=1",
                 "BRAX3D_KEYS=" + dirs[i]->file("keys.txt"), "BRAX3D_TICK_RATE=" + std::to_string(TICK_RATE)},
                RUN_TIMEOUT_S);
        });
    }
    for (std::thread& t : runs)
    {
        t.join();
    }
    for (const run_result_t& r : game.results)
    {
        std::vector<std::string> lines;
        std::istringstream in(r.output);
        for (std::string line; std::getline(in, line);)
        {
            if (line.rfind("TIC ", 0) == 0)
            {
                lines.push_back(line);
            }
        }
        game.traces.push_back(lines);
    }
    return game;
}

// The four-copy games take four cores each for their whole run: they are left to a run by hand
// (see the README's Testing section).
bool four_copy_runs()
{
    const char* v = std::getenv("BRAX3D_NET_FOUR");
    return v != nullptr && v[0] != 0 && v[0] != '0';
}

std::string tail(const std::string& text, size_t n = 6000)
{
    return text.size() > n ? text.substr(text.size() - n) : text;
}

// Every copy ended by itself, played the compared tics and computed them alike.
void expect_one_game(const game_t& game)
{
    size_t copies = game.results.size();
    for (size_t i = 0; i < copies; i++)
    {
        const run_result_t& r = game.results[i];
        EXPECT_EQ(r.exit_code, 0) << "copy " << i << ":\n" << tail(r.output) << tail(r.errors);
        ASSERT_GE(game.traces[i].size(), static_cast<size_t>(TRACE_TICS)) << "copy " << i << ":\n"
                                                                           << tail(r.output);
        EXPECT_EQ(r.output.find("Bad game packet"), std::string::npos) << tail(r.output);
        EXPECT_EQ(r.output.find("INVALID GAME PACKET"), std::string::npos) << tail(r.output);
        EXPECT_NE(r.output.find("Multiplayer initialized."), std::string::npos);
        for (size_t j = 0; j < copies; j++)
        {
            if (j != i)
            {
                EXPECT_NE(r.output.find("' is ready...\n"), std::string::npos) << tail(r.output);
            }
        }
    }
    for (size_t i = 1; i < copies; i++)
    {
        for (int t = 0; t < TRACE_TICS; t++)
        {
            if (game.traces[i][t] != game.traces[0][t])
            {
                ADD_FAILURE() << "copy " << i << " differs from copy 0 first at " << game.traces[i][t]
                              << " against " << game.traces[0][t];
                break;
            }
        }
    }
    // The players moved: the traced state kept changing.
    std::set<std::string> distinct(game.traces[0].begin(), game.traces[0].begin() + TRACE_TICS);
    EXPECT_GT(distinct.size(), static_cast<size_t>(TRACE_TICS / 2));
}

}

TEST(NetGame, TwoCopiesPlayAlike)
{
    // Copy 0 alone lets the host turn auto-aim off: the other did not, so both keep aiming.
    auto one_agrees = [](int copy, const temp_dir_t&, std::vector<std::string>& argv, std::string& input) {
        if (copy == 0)
        {
            argv.push_back("/disableautoaim");
            input = "y";
        }
    };
    game_t game = play(2, nullptr, one_agrees);
    expect_one_game(game);
    EXPECT_NE(game.results[0].output.find("Do you authorize the HOST to turn your AutoAim OFF (Y/N)? y \n"),
              std::string::npos);
}

TEST(NetGame, TwoCopiesPlayAlikeThroughLossAndReordering)
{
    // With BRAX3D_NET_CAPTURE naming a folder the relay leaves the packets there (the packet
    // reader's fuzzing seeds, tools/fuzz/run.sh).
    const char* capture = std::getenv("BRAX3D_NET_CAPTURE");
    relay_t relay(2, 10, 10, capture != nullptr ? capture : "");
    game_t game = play(2, &relay);
    expect_one_game(game);
    EXPECT_GT(relay.dropped.load(), 100);
    EXPECT_GT(relay.swapped.load(), 100);
}

TEST(NetGame, TwoCopiesPlayAlikeAsMasterAndSlave)
{
    expect_one_game(play(2, nullptr, [](int, const temp_dir_t&, std::vector<std::string>& argv, std::string&) {
        argv.push_back("/i0");
    }));
}

TEST(NetGame, FourCopiesPlayAlike)
{
    if (!four_copy_runs())
    {
        GTEST_SKIP() << "set BRAX3D_NET_FOUR=1 to run it";
    }
    expect_one_game(play(4, nullptr));
}

TEST(NetGame, FourCopiesPlayAlikeThroughLossAndReordering)
{
    if (!four_copy_runs())
    {
        GTEST_SKIP() << "set BRAX3D_NET_FOUR=1 to run it";
    }
    relay_t relay(4, 10, 10);
    game_t game = play(4, &relay);
    expect_one_game(game);
    EXPECT_GT(relay.dropped.load(), 100);
    EXPECT_GT(relay.swapped.load(), 100);
}

TEST(NetGame, CopiesWithOtherDataStopAtTheStart)
{
    // Copy 1 adds an archive of its own: both print the report and end as failed.
    game_t game = play(2, nullptr, [](int copy, const temp_dir_t& dir, std::vector<std::string>& argv, std::string&) {
        if (copy == 1)
        {
            std::vector<uint8_t> extra = grp_build({{"EXTRA.TXT", {'x'}}});
            grp_force_crc(extra, 0x00C0FFEEu);
            write_file(dir.file("extra.grp"), extra);
            argv.push_back("/gextra.grp");
        }
    });
    for (const run_result_t& r : game.results)
    {
        EXPECT_EQ(r.exit_code, 1) << tail(r.output);
        size_t report = r.output.find("\n*** One or more players do not have the same GRP/CON version:\n\n");
        ASSERT_NE(report, std::string::npos) << tail(r.output);
        std::string rest = r.output.substr(report);
        EXPECT_NE(rest.find("Player [COPY0     ] GRP (base)   : FULL 1.3D      CRC=BBC9CE44\n"
                            "                    CON code size: "),
                  std::string::npos)
            << rest;
        EXPECT_NE(rest.find("Player [COPY1     ] GRP (base)   : FULL 1.3D      CRC=BBC9CE44\n"
                            "                    GRP (Add-on) : HACK/UNKNOWN   CRC=C0FFEE\n"),
                  std::string::npos)
            << rest;
        EXPECT_EQ(r.output.find("TIC "), std::string::npos);
    }
}

TEST(NetGame, FourCopiesPlayAlikeAsMasterAndSlavesThroughLoss)
{
    if (!four_copy_runs())
    {
        GTEST_SKIP() << "set BRAX3D_NET_FOUR=1 to run it";
    }
    relay_t relay(4, 10, 10);
    expect_one_game(play(4, &relay, [](int, const temp_dir_t&, std::vector<std::string>& argv, std::string&) {
        argv.push_back("/i0");
    }));
}
