// One game tic around the simulation: requests, counters, records, quitters, sync bytes and
// the demo record, in their order.
#include "game/sim/game_tic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/src/strutil.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/front/game_view.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/input_fifo.h"
#include "game/sim/interpolation.h"
#include "game/sim/player.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/game/loop/loop_state.h"
#include "tests/test_support.h"

static std::vector<std::string> calls;
static int load_result = -1;

static int record_save(int32_t slot)
{
    calls.push_back("save" + std::to_string(slot));
    return 0;
}

// The argument packs slot and requester as slot + 256 * player, so slot 3 asked for by player 1 is
// logged as load259.
static int record_load(int32_t argument)
{
    calls.push_back("load" + std::to_string(argument));
    return load_result;
}

static void record_demo(const input_rec* r)
{
    calls.push_back("demo" + std::to_string(r->vel_x));
}

static void record_finish_demo()
{
    calls.push_back("finish_demo");
}

static void record_kill(int16_t p)
{
    calls.push_back("kill" + std::to_string(p));
}

// Logs tic_random as it stands at this moment, which shows that the tic's draw was made before the
// followers run.
static void record_followers()
{
    calls.push_back("followers" + std::to_string(tic_random));
}

static void record_special(int16_t p)
{
    calls.push_back("special" + std::to_string(p));
}

// Logs the speed found in tic_input, which tells whose record, and of which tic, reached the
// player.
static void record_player_tic(int16_t p)
{
    calls.push_back("player" + std::to_string(p) + ":" + std::to_string(tic_input[p].vel_x));
}

static void record_walls()
{
    calls.push_back("walls");
}

class OneGameTic : public testing::Test
{
protected:
    void SetUp() override
    {
        reset_loop_state();
        calls.clear();
        load_result = -1;
        tic_steps.save_game = record_save;
        tic_steps.load_saved_game = record_load;
        tic_steps.record_demo_input = record_demo;
        tic_steps.finish_demo_recording = record_finish_demo;
        tic_steps.kill_player_now = record_kill;
        game_tic_seams.update_followers = record_followers;
        game_tic_seams.special_action_input = record_special;
        game_tic_seams.process_player_tic = record_player_tic;
        game_tic_seams.animate_wall_pictures = record_walls;
    }

    // Records of tic t: player p moves by 100 * t + p.
    static void fill_records(int32_t tics, std::initializer_list<int16_t> who)
    {
        // The end index goes up with each record written, so two tics leave records 0 and 1 and an
        // end of 2. The speeds identify their source: 101 is tic 1, player 1.
        for (int32_t t = 0; t < tics; t++)
        {
            for (int16_t p : who)
            {
                input_fifo[t][p].vel_x = static_cast<int16_t>(100 * t + p);
                input_fifo_end[p] = t + 1;
            }
        }
    }
};

TEST_F(OneGameTic, StepsRunInOrderOverTheTicsRecords)
{
    set_chain({0, 1}, 1);
    game_settings.record_state = 1;
    fill_records(2, {0, 1});
    // The interpolations are saved before the tic's updates move anything.
    build_two_rooms();
    add_interpolation(&walls[0].x);
    walls[0].x = 77;

    // The seed is kept before the tic so that the draw can be worked out below: one generator
    // step, then its upper 16 bits as a signed number.
    uint32_t seed = random_seed;
    EXPECT_FALSE(one_game_tic());
    EXPECT_EQ(interpolation_list[0].old_value, 77);
    int16_t drawn = static_cast<int16_t>((seed * 27584621u + 1u) >> 16);
    std::vector<std::string> first = {"demo0", "demo1", "followers" + std::to_string(drawn),
                                      "special0", "player0:0", "special1", "player1:1"};
    EXPECT_EQ(calls, first);
    EXPECT_EQ(executed_tics, 1);
    EXPECT_EQ(tic_counter, 1);
    // The division drops its remainder: 120 / 26 is 4.6 and counts as 4, so two tics give 8.
    EXPECT_EQ(tic_clock, 4);  // 120 / 26 clock ticks a tic
    EXPECT_EQ(game_settings.camera_sprite, -1);

    // The second tic takes slot 1 and runs the every-other-tic work.
    calls.clear();
    EXPECT_FALSE(one_game_tic());
    // The wall pictures are absent from the first tic's exact list and come last in the second.
    EXPECT_EQ(calls.back(), "walls");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "player1:101"), calls.end());
    EXPECT_EQ(tic_clock, 8);

    // Paused: no random draw and only the special-action input runs for each player.
    calls.clear();
    game_settings.tic_pause = 1;
    game_settings.record_state = 0;
    uint32_t kept = random_seed;
    one_game_tic();
    EXPECT_EQ(calls, (std::vector<std::string>{"special0", "special1"}));
    EXPECT_EQ(random_seed, kept);
    // A paused tic still counts as executed, although its players are not updated.
    EXPECT_EQ(executed_tics, 3);
}

TEST_F(OneGameTic, TheViewShakeCountsDownToZero)
{
    set_chain({0}, 0);
    fill_records(4, {0});
    earthquake_time = 2;
    one_game_tic();
    EXPECT_EQ(earthquake_time, 1);
    one_game_tic();
    // One call more than the shake needs: 2 goes to 1, then 0, and must stay at 0 rather than turn
    // negative.
    one_game_tic();
    EXPECT_EQ(earthquake_time, 0);
}

TEST_F(OneGameTic, TicLengthNeverFallsBelowOneTick)
{
    // A divisor of 0 is taken as 1, giving 120. 120 / 200 and 0 / 26 both come to 0 and are raised
    // to 1, so the clock moves on in each tic.
    const struct
    {
        int32_t rate, per, length;
    } cases[] = {{120, 26, 4}, {120, 30, 4}, {120, 0, 120}, {120, 200, 1}, {0, 26, 1}};
    for (const auto& c : cases)
    {
        TickRate = c.rate;
        TicksPerFrame = c.per;
        EXPECT_EQ(tic_length(), c.length) << c.rate << "/" << c.per;
    }
}

TEST_F(OneGameTic, MultiplayerSaveAndLoadRequests)
{
    set_chain({0, 1, 2}, 3);
    my_player = 0;
    // A request packs its slot number into the same word as its flag bits. Without the save bit it
    // asks for a load.
    const uint32_t load_slot3 = INPUT_BIT_MP_REQUEST | (3u << INPUT_SLOT_SHIFT);
    const uint32_t save_slot5 = INPUT_BIT_MP_REQUEST | INPUT_BIT_MP_SAVE | (5u << INPUT_SLOT_SHIFT);
    fill_records(4, {0, 1, 2});

    // The previous tic's records are scanned; the first save stops the scan.
    tic_input[1].bits = save_slot5;
    tic_input[2].bits = load_slot3;
    EXPECT_FALSE(one_game_tic());
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0], "save5");
    EXPECT_EQ(mp_request.player, 1);
    EXPECT_EQ(mp_request.state, 0);
    EXPECT_EQ(players[0].quote_index, 122);
    EXPECT_EQ(players[0].quote_timer, 100);

    // A load names the requester with the slot on every machine; a failed one goes on
    // scanning, a good one ends the tic at once.
    calls.clear();
    tic_input[1].bits = load_slot3;
    tic_input[2].bits = load_slot3;
    load_result = -1;
    one_game_tic();
    // Both failed loads are tried, as 3 + 256 = 259 and 3 + 512 = 515, and the tic then runs to
    // its end and is counted.
    EXPECT_EQ(calls[0], "load" + std::to_string(3 + 256 * 1));
    EXPECT_EQ(calls[1], "load" + std::to_string(3 + 256 * 2));
    EXPECT_EQ(executed_tics, 2);

    calls.clear();
    tic_input[1].bits = load_slot3;
    load_result = 0;
    // True tells the caller that a game was loaded. The log holds the load alone, so no player was
    // updated with records from before it.
    EXPECT_TRUE(one_game_tic());
    EXPECT_EQ(calls, std::vector<std::string>{"load259"});
    EXPECT_EQ(executed_tics, 2) << "the rest of the tic is not executed";

    // A demo played back repeats the save request without writing the slot.
    calls.clear();
    game_settings.record_state = 2;
    tic_input[1].bits = save_slot5;
    one_game_tic();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "save5"), 0);
}

TEST_F(OneGameTic, QuittingPlayerLeavesTheChain)
{
    build_two_rooms();
    set_chain({0, 1, 2}, 3);
    net_mode = 1;
    my_player = 0;
    view_player = 1;
    // The leaving player gets a real view sprite, so that its return to the free list can be
    // checked.
    players[1].view_sprite = allocate_sprite(0, 10);
    fill_records(1, {0, 1, 2});
    input_fifo[0][1].bits = INPUT_BIT_QUIT;
    str_copy(game_settings.player_names[1], PLAYER_NAME_LEN, "ROOK");
    text_reset();
    status_bar_redraw = 0;

    one_game_tic();
    EXPECT_STREQ(message_lines[0], "ROOK is history!");
    EXPECT_EQ(status_bar_redraw, 1);
    int16_t chain[MAX_PLAYERS];
    // The length is asserted first, because the entries read next are valid only for a chain of
    // two.
    ASSERT_EQ(chain_players(chain), 2);
    EXPECT_EQ(chain[0], 0);
    EXPECT_EQ(chain[1], 2);
    EXPECT_EQ(view_player, 2) << "the view follows the next player";
    EXPECT_EQ(game_settings.player_count, 2);
    EXPECT_EQ(net_player_count, 2);
    EXPECT_EQ(sprites[players[1].view_sprite].status, FREE_LIST);
    // The demo recording is closed before the quitter is killed, and both come before the player
    // updates.
    EXPECT_EQ(calls[0], "finish_demo");
    EXPECT_EQ(calls[1], "kill1");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "special1"), 0) << "no update for a player gone";
}

TEST_F(OneGameTic, QuitsThatEndTheProgram)
{
    // The own player, and the head of a master/slave game, end the run for everyone.
    const struct
    {
        int16_t quitter;
        uint8_t mode;
        const char* printed;
    } cases[] = {
        {1, 1, "\n\n"},
        {0, 0, "\n \nThe 'MASTER/First player' just quit the game.  All\nplayers are returned from the game. "
               "This only happens in 5-8\nplayer mode as a different network scheme is used.\n"},
    };
    for (const auto& c : cases)
    {
        SetUp();
        set_chain({0, 1}, 2);
        my_player = 1;
        net_mode = c.mode;
        fill_records(1, {0, 1});
        input_fifo[0][c.quitter].bits = INPUT_BIT_QUIT;
        // The tic is expected to end the process, so it runs in a child, where its exit code and
        // output can be read. Exit code 3 would mean that one_game_tic returned, so 0 shows that
        // it ended the program itself.
        run_result_t r = run_in_child(
            [](void*) {
                one_game_tic();
                std::exit(3);
            },
            nullptr);
        EXPECT_EQ(r.exit_code, 0) << c.quitter;
        EXPECT_EQ(r.output, c.printed) << c.quitter;
    }
}

TEST_F(OneGameTic, SyncByteEveryEighthTicOfANetworkGame)
{
    set_chain({0, 1}, 2);
    my_player = 1;
    fill_records(16, {0, 1});
    // The values exceed a byte to show that only low bytes are summed: 0x101 gives 1 and 0x2FF
    // gives 255. With the horizon of 100 that is 356, or 100 in a byte, before the seed is added.
    players[0].pos_x = 0x101;
    players[1].angle = 0x2FF;
    players[1].horizon = 100;
    for (int t = 0; t < 16; t++)
    {
        // The seventh tic sums the seed before its own draw and both players' low bytes.
        uint8_t expected = static_cast<uint8_t>(random_seed + 0x01 + 0xFF + 100);
        // The expected byte has to be worked out before this call, since the tic changes the seed.
        one_game_tic();
        // The first byte is written in the seventh tic (t = 6) and the next one eight tics later
        // (t = 14).
        EXPECT_EQ(sync_check_count[1], t < 6 ? 0 : (t < 14 ? 1 : 2)) << t;
        if (t == 6)
        {
            EXPECT_EQ(sync_check_ring[1][0], expected);
        }
    }
    EXPECT_EQ(sync_check_count[1], 2);
    EXPECT_EQ(sync_check_count[0], 0) << "only the own ring is written";
}
