// The timer service: records per tic, the fifo's limits, averaging, lag and jitter, the
// clock correction, the input packets of both schemes and the record coding.
#include "game/loop/input_fifo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/keyboard.h"
#include "game/sim/game_tic.h"
#include "game/loop/startup.h"
#include "game/loop/timer_service.h"
#include "tests/game/loop/loop_state.h"
#include "tests/test_support.h"

struct sent_t
{
    int32_t to;
    std::vector<uint8_t> bytes;
};

static std::vector<sent_t> sent;
static int nested_calls = 0;
static std::vector<int32_t> filled;

static void record_send(int32_t player, const uint8_t* bytes, int32_t length)
{
    sent.push_back({player, std::vector<uint8_t>(bytes, bytes + length)});
}

class TimerService : public testing::Test
{
protected:
    void SetUp() override
    {
        reset_loop_state();
        sent.clear();
        nested_calls = 0;
        filled.clear();
        tics_enabled = 1;
        input_services.send_packet = record_send;
    }

    // Advances the clock by one tic and runs the service once.
    static void produce(int32_t count = 1)
    {
        for (int32_t i = 0; i < count; i++)
        {
            game_clock += tic_length();
            timer_service();
        }
    }
};

TEST_F(TimerService, OneRecordPerTicOfClock)
{
    // A stalled clock produces nothing however often the service runs.
    for (int i = 0; i < 100; i++)
    {
        timer_service();
    }
    EXPECT_EQ(input_fifo_end[0], 0);

    // Within a tic's worth of clock at most one record; disabled tics none.
    game_clock = 3;
    timer_service();
    EXPECT_EQ(input_fifo_end[0], 0);
    game_clock = 4;
    timer_service();
    timer_service();
    EXPECT_EQ(input_fifo_end[0], 1);
    EXPECT_EQ(last_tic_time, 4);
    tics_enabled = 0;
    game_clock = 100;
    timer_service();
    EXPECT_EQ(input_fifo_end[0], 1);

    // A clock that jumped 40 ticks ahead yields one record per call until it caught up.
    tics_enabled = 1;
    game_clock = 44;
    for (int i = 0; i < 12; i++)
    {
        timer_service();
    }
    EXPECT_EQ(input_fifo_end[0], 11);
    EXPECT_EQ(last_tic_time, 44);
    EXPECT_EQ(time_callback(), 44);
}

static void sample_ramp()
{
    local_input.vel_x = static_cast<int16_t>(local_input.vel_x + 3);
    local_input.turn = -5;
    local_input.bits = input_fifo_end[0] % 2 == 0 ? 1u : 4u;
}

TEST_F(TimerService, SamplesAreSummedOverTicsPerPacket)
{
    input_services.sample_local_input = sample_ramp;
    tics_per_packet = 2;
    produce(4);
    // Records 0 and 2 hold the averages of the samples since the last stored one (the first
    // of a single sample), divided toward zero; 1 and 3 are copies.
    EXPECT_EQ(input_fifo[0][0].vel_x, 1);   // 3 / 2
    EXPECT_EQ(input_fifo[0][0].turn, -2);   // -5 / 2
    EXPECT_EQ(input_fifo[0][0].bits, 1u);
    EXPECT_EQ(input_fifo[1][0].vel_x, 1);
    EXPECT_EQ(input_fifo[2][0].vel_x, 7);   // (6 + 9) / 2
    EXPECT_EQ(input_fifo[2][0].turn, -5);
    EXPECT_EQ(input_fifo[2][0].bits, 5u);   // 4 | 1
    EXPECT_EQ(input_fifo[3][0].vel_x, 7);
    EXPECT_EQ(input_fifo_end[0], 4);
}

static void open_console_sample()
{
    local_input.vel_x = 50;
}

static bool console_is_open()
{
    return true;
}

TEST_F(TimerService, ComputerPlayersAndTheConsole)
{
    // Without a network the others' records come with the own one (filled by the computer
    // players only when they play); an open console stops the local sample.
    set_chain({0, 1, 2}, 1);
    input_services.computer_player_input = [](int32_t p) { filled.push_back(p); };
    input_services.sample_local_input = open_console_sample;
    input_services.console_open = console_is_open;
    produce(1);
    EXPECT_EQ(input_fifo_end[1], 1);
    EXPECT_EQ(input_fifo_end[2], 1);
    EXPECT_TRUE(filled.empty());
    EXPECT_EQ(input_fifo[0][0].vel_x, 0);
    game_settings.player_ai = 1;
    produce(1);
    EXPECT_EQ(filled, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(sent.empty());

    // Records sampled two at a time (/f2): the others still get one with every own record.
    tics_per_packet = 2;
    filled.clear();
    produce(4);
    EXPECT_EQ(input_fifo_end[0], 6);
    EXPECT_EQ(input_fifo_end[1], 6);
    EXPECT_EQ(input_fifo_end[2], 6);
    EXPECT_EQ(filled.size(), 8u);
}

TEST_F(TimerService, FifoLimits)
{
    set_chain({0, 1}, 2);
    net_mode = 1;
    // Others more than 200 records behind stop the own production.
    input_fifo_end[0] = 201;
    input_fifo_end[1] = 0;
    executed_tics = 0;
    produce(1);
    EXPECT_EQ(input_fifo_end[0], 201);
    input_fifo_end[1] = 1;
    produce(1);
    EXPECT_EQ(input_fifo_end[0], 202);

    // A full fifo never overwrites a record that is not yet executed.
    input_fifo_end[0] = 300;
    input_fifo_end[1] = 299;
    executed_tics = 44;
    produce(1);
    EXPECT_EQ(input_fifo_end[0], 300);
    executed_tics = 45;
    input_fifo[300 % INPUT_FIFO_SLOTS][0].vel_x = 9;
    produce(1);
    EXPECT_EQ(input_fifo_end[0], 301);
    EXPECT_EQ(input_fifo[300 % INPUT_FIFO_SLOTS][0].vel_x, 0);

    // Record 0 is coded against the last slot.
    SetUp();
    set_chain({0, 1}, 2);
    net_mode = 1;
    input_fifo[INPUT_FIFO_SLOTS - 1][0].vel_y = 7;
    produce(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{PACKET_FIRST_PEER_TIC, 0, CODE_VEL_Y, 0, 0}));
}

static void nested_service()
{
    nested_calls++;
    game_clock += 100;
    timer_service();
}

TEST_F(TimerService, NestedCallReturnsAtOnce)
{
    input_services.receive_packets = nested_service;
    produce(1);
    EXPECT_EQ(nested_calls, 1);
    EXPECT_EQ(input_fifo_end[0], 1);
}

TEST_F(TimerService, ClockCorrectionTable)
{
    const struct
    {
        int32_t x, k;
    } cases[] = {{12, 6}, {9, 4}, {8, 1}, {5, 1}, {3, 1}, {2, 0}, {0, 0}, {-2, 0}, {-3, -1}, {-8, -1},
                 {-9, -5}, {-12, -6}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(clock_correction(c.x), c.k) << c.x;
    }
}

TEST_F(TimerService, PeerToPeerLagJitterAndCorrection)
{
    // A machine that is not the chain head: every 32 records it follows the head's clock by
    // the lag the head reported.
    set_chain({0, 1}, 2);
    net_mode = 1;
    my_player = 1;
    reported_lag = 0;
    input_fifo_end[0] = -13;  // so the head lags by 13 records at record 0
    produce(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, 0);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{PACKET_FIRST_PEER_TIC, 0}))
        << "a record equal to the previous one is a flag byte 0";
    EXPECT_EQ(reported_lag, 6);
    EXPECT_EQ(game_clock, 4 - 6 * 4) << "the clock goes back by k tics";
    EXPECT_EQ(my_min_lag[0], LAG_UNSET);
    // Jitter at record 0: max_lag 13 against a margin of 0.
    EXPECT_EQ(jitter_margin, 4);
    EXPECT_EQ(max_lag, 0);

    // Later records are type 17 and carry the unsent sync bytes, then the lag falls and the
    // margin shrinks at the next mark.
    sync_check_count[1] = 2;
    sync_check_ring[1][0] = 0xAA;
    sync_check_ring[1][1] = 0xBB;
    input_fifo_end[0] = 1;
    last_tic_time = game_clock;
    produce(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, (std::vector<uint8_t>{PACKET_PEER_TIC, 0, 0xAA, 0xBB}));
    EXPECT_EQ(sync_bytes_sent, 2);
    for (int i = 2; i < 32; i++)
    {
        input_fifo_end[0] = i;
        produce(1);
    }
    int32_t margin = jitter_margin;
    input_fifo_end[0] = 32;
    produce(1);
    EXPECT_EQ(jitter_margin, margin - ((1 - (0 - margin)) >> 2));
}

TEST_F(TimerService, ChainHeadReportsLagsEvery32Records)
{
    set_chain({0, 1, 2}, 3);
    net_mode = 1;
    input_fifo_end[1] = -150;  // clamped to 127
    input_fifo_end[2] = 5;
    local_input.bits = 0x01020304;
    produce(1);
    ASSERT_EQ(sent.size(), 2u);
    std::vector<uint8_t> expected = {PACKET_FIRST_PEER_TIC, 127, static_cast<uint8_t>(-5),
                                     CODE_BITS0 | 0x10 | 0x20 | 0x40, 4, 3, 2, 1};
    EXPECT_EQ(sent[0].to, 1);
    EXPECT_EQ(sent[1].to, 2);
    EXPECT_EQ(sent[0].bytes, expected);
    EXPECT_EQ(reported_lag, 0) << "the head corrects nothing";
}

TEST_F(TimerService, MasterSlaveScheme)
{
    // A slave sends its record to the head only.
    set_chain({0, 1, 2}, 3);
    net_mode = 0;
    my_player = 2;
    input_fifo_end[0] = 0;
    input_fifo_end[1] = 0;
    local_input.turn = 3;
    produce(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, 0);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{PACKET_SLAVE_TIC, CODE_TURN, 3}));

    // The head waits with packet 127 while a record is missing, then sends every complete
    // tic: lag bytes at multiples of 32, all flag bytes, then all fields.
    SetUp();
    set_chain({0, 1, 2}, 3);
    net_mode = 0;
    my_player = 0;
    local_input.vel_x = 0x0102;
    produce(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, std::vector<uint8_t>{PACKET_NOTHING});
    EXPECT_EQ(send_pos, 0);

    sent.clear();
    input_fifo[0][1].turn = -1;
    input_fifo[0][2].bits = INPUT_BIT_QUIT;
    input_fifo[1][1].turn = -1;
    input_fifo_end[1] = 2;
    input_fifo_end[2] = 1;
    my_min_lag[1] = -1;
    my_min_lag[2] = 0;
    produce(1);
    // Tic 0 goes out; tic 1 waits for player 2 no longer, who quit with record 0.
    ASSERT_GE(sent.size(), 2u);
    std::vector<uint8_t> tic0 = {PACKET_MASTER_TIC, 0xFF, 0, CODE_VEL_X, CODE_TURN, 0x40,
                                 0x02, 0x01, 0xFF, 0x04};
    EXPECT_EQ(sent[0].bytes, tic0);
    EXPECT_EQ(sent[0].to, 1);
    EXPECT_EQ(sent[1].to, 2);
    EXPECT_EQ(player_active[2], 0);
    ASSERT_EQ(sent.size(), 3u) << "tic 1 to the one player still active";
    EXPECT_EQ(sent[2].to, 1);
    EXPECT_EQ(sent[2].bytes, (std::vector<uint8_t>{PACKET_MASTER_TIC, 0, 0}));
    EXPECT_EQ(send_pos, 2);
}

// A head that stops producing (it is leaving) still sends the tics whose last record came
// in after its own: without them the others wait for those tics forever.
TEST_F(TimerService, ALeavingHeadSendsTheTicsItHolds)
{
    set_chain({0, 1}, 2);
    net_mode = 0;
    my_player = 0;
    produce(1);
    EXPECT_EQ(send_pos, 0) << "the slave's record 0 is missing";
    sent.clear();
    input_fifo_end[1] = 1;
    const uint8_t kept_tics_enabled = tics_enabled;
    tics_enabled = 0;
    send_held_records();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, 1);
    EXPECT_EQ(sent[0].bytes[0], PACKET_MASTER_TIC);
    EXPECT_EQ(send_pos, 1);
    // A slave holds nothing of the others'.
    sent.clear();
    my_player = 1;
    send_held_records();
    EXPECT_TRUE(sent.empty());
    tics_enabled = kept_tics_enabled;
}

TEST_F(TimerService, RecordCodingRoundTrips)
{
    const input_rec prev = {-3, 7, -1000, 2000, 0x80FF0001u};
    const input_rec records[] = {
        prev,
        {-128, 127, -32768, 32767, 0xFFFFFFFFu},
        {-3, 7, 5, 2000, 0x80FF0001u},
        {-3, 7, -1000, 2000, 0x00FF0001u},
        {0, 0, 0, 0, 0},
    };
    for (const input_rec& cur : records)
    {
        uint8_t bytes[MAX_CODED_RECORD];
        int32_t n = encode_input(prev, cur, bytes);
        input_rec back;
        ASSERT_EQ(decode_input(prev, bytes, n, &back), n);
        EXPECT_EQ(std::memcmp(&back, &cur, sizeof(cur)), 0) << n;
    }
    uint8_t equal[MAX_CODED_RECORD];
    EXPECT_EQ(encode_input(prev, prev, equal), 1);
    EXPECT_EQ(equal[0], 0);

    // A short packet keeps the previous values of the fields it lacks.
    const uint8_t cut[] = {CODE_VEL_X | CODE_VEL_Y | CODE_LOOK, 0x10, 0x00, 0x20};
    input_rec got;
    EXPECT_EQ(decode_input(prev, cut, sizeof(cut), &got), -1);
    EXPECT_EQ(got.vel_x, 0x10);
    EXPECT_EQ(got.vel_y, 2000);
    EXPECT_EQ(got.look, 7);
    EXPECT_EQ(decode_input(prev, cut, 0, &got), -1);
}

TEST_F(TimerService, QuickExitKeys)
{
    const struct
    {
        std::vector<uint8_t> keys;
        int code;
        std::string printed;
    } cases[] = {
        {{0x38, 0x3E}, 0, "\nQuick Exit.\n"},
        {{0x1D, 0x38, 0x5F}, 0, "\nQuick Exit.\n"},
        {{0x38, 0x5F}, 3, ""},
    };
    for (const auto& c : cases)
    {
        SetUp();
        for (uint8_t k : c.keys)
        {
            key_state[k] = 1;
        }
        run_result_t r = run_in_child(
            [](void*) {
                timer_service();
                std::exit(3);
            },
            nullptr);
        EXPECT_EQ(r.exit_code, c.code);
        EXPECT_EQ(r.output, c.printed);
    }
}
