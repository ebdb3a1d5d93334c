// The prediction of the own movement against the player tic it stands in for: on the same
// records in the same world it must land where the tic lands, tic by tic; and the game tic's
// check starts it again from the player when they part.
#include "game/loop/prediction.h"

#include <gtest/gtest.h>

#include <vector>

#include "Engine/src/world.h"
#include "game/loop/input_fifo.h"
#include "game/loop/settings.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"

namespace
{
// One input held for `tics` tics in a row; `records` unrolls it into that many equal records, so
// {test_input(1280, 0), 20} becomes 20 of them.
struct step_t
{
    input_rec in;
    int32_t tics;
};

// The records of a case, one per tic, into the own fifo.
std::vector<input_rec> records(const std::vector<step_t>& steps)
{
    std::vector<input_rec> out;
    for (const step_t& s : steps)
    {
        for (int32_t i = 0; i < s.tics; i++)
        {
            out.push_back(s.in);
        }
    }
    return out;
}
}

class Prediction : public testing::Test
{
protected:
    void SetUp() override
    {
        fresh();
    }
    void TearDown() override
    {
        player_fixture_reset();
        prediction_reset();
        input_fifo_reset();
    }
    // Called from `SetUp` and again for each world of a table, since `SetUp` runs just once per
    // test. Two players are set because with one player `check_prediction` and `prediction_ride`
    // change nothing, which the tests below rely on.
    static void fresh()
    {
        player_fixture_reset();
        prediction_reset();
        input_fifo_reset();
        my_player = 0;
        net_player_count = 2;
    }
};

TEST_F(Prediction, LandsWhereThePlayerTicLands)
{
    const struct
    {
        const char* name;
        world_t world;
        std::vector<step_t> steps;
    } cases[] = {
        {"walks, turns and strafes", world_t::flat,
         {{test_input(1280, 0), 20}, {test_input(0, 0, 0, 9), 15}, {test_input(900, -700), 25},
          {test_input(0, 0), 20}}},
        {"runs into the far wall", world_t::flat, {{test_input(2560, 0, ACTION_RUN), 140}}},
        {"climbs a step and stops at the next", world_t::steps, {{test_input(1280, 0), 80}}},
        {"crouches through the duct", world_t::duct, {{test_input(1280, 0, ACTION_CROUCH), 120}}},
        {"jumps and lands", world_t::flat,
         {{test_input(0, 0, ACTION_JUMP), 3}, {test_input(600, 0), 40}, {test_input(0, 0, ACTION_JUMP), 30}}},
        {"swims up and dives", world_t::pool,
         {{test_input(0, 0, ACTION_JUMP), 20}, {test_input(700, 0, ACTION_CROUCH), 30}, {test_input(0, 0), 20}}},
        {"wades", world_t::wading, {{test_input(800, 300), 50}}},
        {"looks up, down and centres", world_t::flat,
         {{test_input(0, 0, ACTION_LOOK_UP), 10}, {test_input(0, 0, ACTION_LOOK_DOWN | ACTION_RUN), 20},
          {test_input(0, 0, ACTION_CENTER_VIEW), 12}, {test_input(0, 0, ACTION_AIM_UP), 5}}},
        {"falls and lands hard", world_t::drop, {{test_input(1500, 0), 90}}},
        {"walks up a slope", world_t::slope, {{test_input(1000, 0), 60}, {test_input(-1000, 0), 30}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fresh();
        build(c.world);
        place_test_player(0, 0, 1024, 2048, 0);
        std::vector<input_rec> in = records(c.steps);
        // Record i, its fifo slot and its history entry share the plain index i, so a case must
        // fit the ring without wrapping. The longest one here is 140 tics.
        ASSERT_LE(in.size(), static_cast<size_t>(INPUT_FIFO_SLOTS));
        for (size_t i = 0; i < in.size(); i++)
        {
            input_fifo[i][0] = in[i];
        }
        input_fifo_end[0] = static_cast<int32_t>(in.size());
        // The prediction starts from the player as he stands now, so this follows
        // `place_test_player`. The whole case is then predicted before the real player has run a
        // single tic.
        load_prediction_state();
        predict_own_movement();
        EXPECT_EQ(predict_pos, input_fifo_end[0]);
        const player_rec& p = players[0];
        for (size_t i = 0; i < in.size(); i++)
        {
            // The same record now drives the real tic. History entry i holds the state after tic
            // i, so it is compared once `process_player_tic` has run. ASSERT stops at the first
            // tic that differs, as later ones would only repeat the error.
            tic_input[0] = in[i];
            process_player_tic(0);
            const predict_history_t& h = predict_history[i];
            ASSERT_EQ(h.x, p.pos_x) << "tic " << i;
            ASSERT_EQ(h.y, p.pos_y) << "tic " << i;
            ASSERT_EQ(h.z, p.pos_z) << "tic " << i;
            ASSERT_EQ(h.horizon, p.horizon) << "tic " << i;
            ASSERT_EQ(h.angle, p.angle) << "tic " << i;
        }
        // The view is drawn from the last prediction, between it and the one before.
        const predicted_view_t* v = predicted_view();
        EXPECT_EQ(v->x, p.pos_x);
        EXPECT_EQ(v->old_x, p.last_x);
        EXPECT_EQ(v->sector, p.sector);
        EXPECT_EQ(predicted_angle(), p.angle);
    }
}

TEST_F(Prediction, TheTicsCheckStartsItAgainWhenThePlayerParts)
{
    build(world_t::flat);
    place_test_player(0, 0, 1024, 2048, 0);
    for (int32_t i = 0; i < 30; i++)
    {
        // Player 0 is the own player here, so only his column is filled.
        input_fifo[i][0] = test_input(1280, 0);
    }
    input_fifo_end[0] = 30;
    load_prediction_state();
    predict_own_movement();
    // Tic 0 as predicted: nothing to do.
    tic_input[0] = input_fifo[0][0];
    process_player_tic(0);
    executed_tics = 1;
    // Copied by value, because a restart writes the history again. Entry 29 is the last of the 30
    // predicted, so a restart from an earlier tic shows up in it.
    predict_history_t kept = predict_history[29];
    check_prediction();
    EXPECT_EQ(predict_history[29].x, kept.x);
    // Something the prediction cannot know moves the player: it starts again from him.
    tic_input[0] = input_fifo[1][0];
    process_player_tic(0);
    // The push comes after the tic and is in no input record. With two tics executed, the check
    // has to replay records 2 to 29 from the moved player; on flat ground the 512 units carry
    // through unchanged to entry 29, and `predict_pos` is back at 30.
    players[0].pos_y += 512;
    executed_tics = 2;
    check_prediction();
    EXPECT_EQ(predict_pos, 30);
    EXPECT_EQ(predict_history[29].y, kept.y + 512);
    // Alone there is nothing to check.
    net_player_count = 1;
    // The player is now clearly off the prediction, yet the expected shift stays 512 and does not
    // grow to 1024, as the check does not act for one player.
    players[0].pos_y += 512;
    executed_tics = 3;
    check_prediction();
    EXPECT_EQ(predict_history[29].y, kept.y + 512);
}

TEST_F(Prediction, RidingAFloorMovesWhatWasPredicted)
{
    build(world_t::flat);
    place_test_player(0, 0, 1024, 2048, 0);
    // No records are written: the ten tics are predicted from the slots as the reset left them.
    input_fifo_end[0] = 10;
    load_prediction_state();
    predict_own_movement();
    // With four tics executed, entry 3 is the newest one the player has reached. The ride shifts
    // entries from there on and the running state, while entry 2 is already past and keeps its
    // height.
    executed_tics = 4;
    int32_t z3 = predict_history[3].z;
    int32_t z9 = predict_history[9].z;
    int32_t z2 = predict_history[2].z;
    int32_t z = predict_state.z;
    prediction_ride(-512);
    EXPECT_EQ(predict_history[3].z, z3 - 512);
    EXPECT_EQ(predict_history[9].z, z9 - 512);
    EXPECT_EQ(predict_history[2].z, z2);
    EXPECT_EQ(predict_state.z, z - 512);
    net_player_count = 1;
    prediction_ride(-512);
    EXPECT_EQ(predict_state.z, z - 512);
}

TEST_F(Prediction, NeverPredictsMoreThanTheFifoHolds)
{
    build(world_t::flat);
    place_test_player(0, 0, 1024, 2048, 0);
    // A running count of tics, not a slot number: 1000 must come back whole in `predict_pos`, and
    // only the slot index is taken modulo INPUT_FIFO_SLOTS, as in the last check.
    input_fifo_end[0] = 1000;
    load_prediction_state();
    predict_own_movement();
    EXPECT_EQ(predict_pos, 1000);
    // A player without a sector keeps the copy where it is.
    players[0].sector = -1;
    load_prediction_state();
    // Set after the load so that just tic 999 is left to predict; its history entry must still
    // show the starting x of 1024.
    predict_pos = 999;
    predict_own_movement();
    EXPECT_EQ(predict_history[999 % INPUT_FIFO_SLOTS].x, 1024);
}
