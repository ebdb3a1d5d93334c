// The packet reader on hand-made packets of every type: bad ones (every wrong length, a wrong
// sender or role, numbers out of range) dropped with one line and nothing changed; good ones
// acting as they should, input packets of both schemes included; level starts and loads left
// to the main loop; the fatal ones ending the run; the chat's packet.
#include "game/loop/packets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/cache.h"
#include "Engine/src/net/socket.h"
#include "Engine/src/net/udp.h"
#include "audio/sound.h"
#include "game/front/text.h"
#include "game/config/config.h"
#include "game/loop/input_fifo.h"
#include "game/loop/main_loop.h"
#include "game/loop/net_sync.h"
#include "game/loop/prediction.h"
#include "game/loop/rts.h"
#include "game/loop/settings.h"
#include "game/sim/game_tic.h"
#include "tests/Engine/src/net/net_fixture.h"
#include "tests/game/loop/loop_state.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit_rts.h"

namespace
{
using bytes_t = std::vector<uint8_t>;

// One packet as it was handed to the transport, with the player it was meant for; the bytes are
// copied, since the sender's buffer may be gone when the test looks.
struct sent_t
{
    int32_t to;
    bytes_t bytes;
};

// The recorders behind the seams that peer_game installs. They are globals because the installed
// lambdas capture nothing, and peer_game empties them so that counts start at zero.
std::vector<sent_t> sent;
std::vector<std::string> lines;
std::vector<int16_t> sounds;
std::vector<std::string> calls;
std::vector<std::pair<int32_t, int32_t>> remote;

void record_send(int32_t to, const uint8_t* b, int32_t n)
{
    sent.push_back({to, bytes_t(b, b + n)});
}

// A peer game of three: the chain 0, 1, 2, this machine player 1.
void peer_game()
{
    // The reset comes before the rest of the set-up, which builds on the cleared state. Tests that
    // need the master/slave scheme or another role change net_mode and my_player after this.
    reset_loop_state();
    rts_reset();
    sent.clear();
    lines.clear();
    sounds.clear();
    calls.clear();
    remote.clear();
    set_chain({0, 1, 2}, 3);
    my_player = 1;
    net_mode = 1;
    tics_per_packet = 1;
    std::strcpy(game_settings.player_names[0], "ALPHA");
    std::strcpy(game_settings.player_names[1], "BRAVO");
    std::strcpy(game_settings.player_names[2], "CHARLIE");
    input_services.send_packet = record_send;
    packet_seams.add_message_line = [](const char* t) { lines.push_back(t); };
    packet_seams.play_sound = [](int16_t s) { sounds.push_back(s); };
    packet_seams.redraw_status_bar = [] { calls.push_back("status bar"); };
    packet_seams.request_quit = [] { calls.push_back("quit"); };
    packet_seams.play_remote_sound = [](int32_t lump, const uint8_t*, int32_t size) {
        remote.emplace_back(lump, size);
    };
}

// Hands one packet to the reader and returns its verdict. Standard output is captured on each
// call, so the reader's lines do not mix with the test log even when the caller does not ask for
// them.
packet_result_t feed(int16_t from, const bytes_t& b, std::string* printed = nullptr)
{
    testing::internal::CaptureStdout();
    packet_result_t r = handle_game_packet(from, b.data(), static_cast<int32_t>(b.size()));
    std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr)
    {
        *printed = out;
    }
    return r;
}

// What a bad packet must leave alone.
struct snapshot_t
{
    bytes_t bytes;
    // Copies the watched state into one run of raw bytes in a fixed order, so two snapshots can be
    // compared as a whole. bad_packet_count is left out on purpose, as a dropped packet has to
    // raise it.
    snapshot_t()
    {
        auto add = [&](const void* p, size_t n) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            bytes.insert(bytes.end(), b, b + n);
        };
        add(input_fifo, sizeof(input_fifo));
        add(input_fifo_end, sizeof(input_fifo_end));
        add(&executed_tics, sizeof(executed_tics));
        add(&reported_lag, sizeof(reported_lag));
        add(&send_pos, sizeof(send_pos));
        add(player_active, sizeof(player_active));
        add(sync_check_count, sizeof(sync_check_count));
        add(sync_check_ring, sizeof(sync_check_ring));
        add(&game_settings, sizeof(game_settings));
        add(user_map_name, sizeof(user_map_name));
        add(version_record, sizeof(version_record));
        add(data_record, sizeof(data_record));
        add(map_checksum, sizeof(map_checksum));
        add(ready_count, sizeof(ready_count));
        add(&remote_sound_lockout, sizeof(remote_sound_lockout));
    }
};

// A well-formed level start of 11 bytes. Level, episode and skill follow the type, and the game
// mode is byte 8; the other switches are fixed.
bytes_t start_level(uint8_t level, uint8_t episode, uint8_t skill, uint8_t mode)
{
    return {PACKET_START_LEVEL, level, episode, skill, 1, 0, 1, 1, mode, 1, 0};
}

// A level start with one byte less, one more, or with the user map's type and no name.
bytes_t start_level_cut()
{
    bytes_t b = start_level(0, 0, 0, 0);
    b.pop_back();
    return b;
}

bytes_t start_level_long()
{
    // 12 bytes: for a plain level start even a single zero at the end is too much.
    bytes_t b = start_level(0, 0, 0, 0);
    b.push_back(0);
    return b;
}

bytes_t user_map_unnamed()
{
    // The right 11 bytes for a level start, but with the user map's type a name would have to
    // follow them.
    bytes_t b = start_level(7, 0, 2, 0);
    b[0] = PACKET_START_USER_MAP;
    return b;
}

// The name starts at byte 11, behind the same fields as in a level start, and ends with a zero. An
// empty name therefore gives 12 bytes, which differs from a packet that has no name at all.
bytes_t user_map(const std::string& name)
{
    bytes_t b = start_level(7, 0, 2, 0);
    b[0] = PACKET_START_USER_MAP;
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    return b;
}
}

// Each test begins in the peer game. TearDown also unloads the remote sound file and the cache,
// because some tests start them and the next one must not find them.
class Packets : public testing::Test
{
protected:
    void SetUp() override
    {
        peer_game();
    }
    void TearDown() override
    {
        rts_reset();
        cache_reset();
        reset_loop_state();
    }
};

// Each case starts from a fresh game, so one refused packet cannot hide the effect of another. The
// proof is threefold: the verdict, exactly one printed line, and state that is the same byte for
// byte.
TEST_F(Packets, BadPacketsAreDroppedWithOneLineAndChangeNothing)
{
    // Fixed-size packets are tried one byte short and one byte long: 10 and 12 around 11 for a
    // level start, 9 and 11 around 10 for a version, 26 and 28 around 27 for data checksums.
    // Episode, skill and game type are named from one but sent from zero, so "episode 5" sends 4.
    const struct
    {
        const char* name;
        int16_t from;
        bytes_t bytes;
        uint8_t mode = 1;        // net_mode
        int16_t me = 1;
        // With INPUT_FIFO_SLOTS records stored and none executed, the ring is full, and one more
        // would overwrite a record that has not been played.
        int32_t fifo_end = 0;    // the sender's records already stored
    } cases[] = {
        {"empty", 0, {}},
        {"from this machine", 1, {PACKET_READY}},
        {"from no player", 16, {PACKET_READY}},
        {"from a negative player", -1, {PACKET_READY}},
        {"a master's tic in a peer game", 0, {PACKET_MASTER_TIC, 0, 0, 0}},
        {"a slave's tic in a peer game", 2, {PACKET_SLAVE_TIC, 0}},
        {"a peer's tic in a master/slave game", 0, {PACKET_PEER_TIC, 0}, 0},
        {"a first peer tic in a master/slave game", 2, {PACKET_FIRST_PEER_TIC, 0}, 0},
        {"a master's tic from a slave", 2, {PACKET_MASTER_TIC, 0, 0}, 0},
        {"a slave's tic at a slave", 2, {PACKET_SLAVE_TIC, 0}, 0},
        {"a peer's records past the fifo", 2, {PACKET_PEER_TIC, 0}, 1, 1, INPUT_FIFO_SLOTS},
        {"a master's records past the fifo", 0, {PACKET_MASTER_TIC, 0, 0, 0}, 0, 1, INPUT_FIFO_SLOTS},
        {"a slave's records past the fifo", 2, {PACKET_SLAVE_TIC, 0}, 0, 0, INPUT_FIFO_SLOTS},
        {"a level start of 10 bytes", 0, start_level_cut()},
        {"a level start of 12 bytes", 0, start_level_long()},
        {"level 11", 0, start_level(11, 0, 0, 0)},
        {"episode 5", 0, start_level(0, 4, 0, 0)},
        {"skill 6", 0, start_level(0, 0, 5, 0)},
        {"game type 4", 0, start_level(0, 0, 0, 3)},
        {"a user map without a name", 0, user_map_unnamed()},
        {"a user map of an empty name", 0, user_map("")},
        {"a user map up a folder", 0, user_map("../E1L1.MAP")},
        {"a user map at an absolute path", 0, user_map("/tmp/E1L1.MAP")},
        {"a user map in a folder", 0, user_map("maps\\E1L1.MAP")},
        {"a user map named by a drive", 0, user_map("C:E1L1.MAP")},
        {"a user map named '..'", 0, user_map("..")},
        {"a user map with a line break", 0, user_map("E1\nL1.MAP")},
        {"a name without its version byte", 0, {PACKET_PLAYER_NAME}},
        {"a weapon that does not exist", 0, {PACKET_WEAPON_ORDER, 3, 4, 12}},
        {"a network load of 1 byte", 0, {PACKET_NET_LOAD}},
        {"a network load of 3 bytes", 0, {PACKET_NET_LOAD, 1, 0}},
        {"a network load of slot 10", 0, {PACKET_NET_LOAD, 10}},
        {"a version of 9 bytes", 0, {PACKET_VERSION, 2, 1, 0, 0, 0, 0, 0, 0}},
        {"a version of 11 bytes", 0, {PACKET_VERSION, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a map checksum of 2 bytes", 0, {PACKET_MAP_CHECKSUM, 1}},
        {"an aim mode without the auto-aim answer", 0, {PACKET_AIM_MODE, 1}},
        {"an aim mode of 4 bytes", 0, {PACKET_AIM_MODE, 1, 1, 0}},
        {"a map checksum of 4 bytes", 0, {PACKET_MAP_CHECKSUM, 1, 2, 3}},
        {"data checksums of 26 bytes", 0, bytes_t(26, PACKET_DATA_CHECKSUMS)},
        {"data checksums of 28 bytes", 0, bytes_t(28, PACKET_DATA_CHECKSUMS)},
        {"a ready of 2 bytes", 0, {PACKET_READY, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        peer_game();
        net_mode = c.mode;
        my_player = c.me;
        // Senders 16 and -1 have no element in this array, so writing for them would go outside
        // it.
        if (c.from >= 0 && c.from < MAX_PLAYERS)
        {
            input_fifo_end[c.from] = c.fifo_end;
        }
        // Taken after the case's own settings, so that these do not show up as changes.
        snapshot_t before;
        std::string out;
        EXPECT_EQ(feed(c.from, c.bytes, &out), PACKET_DROPPED);
        EXPECT_EQ(bad_packet_count, 1);
        // rfind with position 0 tests whether the text starts with this.
        EXPECT_EQ(out.rfind("Bad game packet dropped (player ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        // Nothing was queued for the main loop either.
        run_deferred_actions();
        EXPECT_TRUE(snapshot_t().bytes == before.bytes);
        EXPECT_TRUE(calls.empty() && lines.empty() && sounds.empty() && sent.empty());
    }
}

// Takes the packets in order, each building on the records the earlier ones stored. Fields that a
// packet does not carry keep the value of the player's previous record, which later checks rely
// on.
TEST_F(Packets, PeerTicsLagReportsSyncBytesAndShortPackets)
{
    // The head's first record: its lag report (one byte for players 1 and 2) comes first.
    executed_tics = 5;
    // These positions, and the counts below, are nonzero so that the first packet's restart of the
    // streams to 0 can be seen.
    predict_pos = 5;
    sync_compared = 3;
    input_fifo_end[0] = 9;
    sync_check_count[0] = 4;
    std::string out;
    const uint8_t flags = CODE_VEL_X | CODE_TURN | 0x10;
    // 0xFD and 0x07 are the lag bytes for players 1 and 2; this machine is player 1 and reads -3.
    // Then come the flags, vel_x as 0x34 0x12, turn as 0xF0 (-16) and one byte for the second byte
    // of bits. What is left, 0x55 and 0x66, are sync bytes.
    ASSERT_EQ(feed(0, {PACKET_FIRST_PEER_TIC, 0xFD, 0x07, flags, 0x34, 0x12, 0xF0, 0xAB, 0x55, 0x66}, &out),
              PACKET_TAKEN);
    EXPECT_EQ(out, "");
    EXPECT_EQ(executed_tics, 0);
    EXPECT_EQ(predict_pos, 0);
    EXPECT_EQ(sync_compared, 0);
    EXPECT_EQ(reported_lag, -3);
    // The count restarted at 0 and then took this one record; without the restart it would be 10.
    EXPECT_EQ(input_fifo_end[0], 1);
    const input_rec& r0 = input_fifo[0][0];
    EXPECT_EQ(r0.vel_x, 0x1234);
    EXPECT_EQ(r0.turn, -16);
    EXPECT_EQ(r0.bits, 0xAB00u);
    // In the same way 4 became 0 and then 2.
    EXPECT_EQ(sync_check_count[0], 2);
    EXPECT_EQ(sync_check_ring[0][0], 0x55);
    EXPECT_EQ(sync_check_ring[0][1], 0x66);

    // The next ones carry no lag report; the record starts from the previous one.
    ASSERT_EQ(feed(0, {PACKET_PEER_TIC, CODE_LOOK, 0x80}), PACKET_TAKEN);
    EXPECT_EQ(input_fifo[1][0].vel_x, 0x1234);
    EXPECT_EQ(input_fifo[1][0].look, -128);
    EXPECT_EQ(sync_check_count[0], 2);
    EXPECT_EQ(reported_lag, -3);

    // Another player than the head never sends a lag report.
    ASSERT_EQ(feed(2, {PACKET_PEER_TIC, 0x00, 0x11}), PACKET_TAKEN);
    EXPECT_EQ(input_fifo_end[2], 1);
    EXPECT_EQ(sync_check_ring[2][0], 0x11);

    // Records repeat for the records each sample stands for.
    tics_per_packet = 2;
    // One sample now fills two records, 1 and 2, with the same vel_y of 0x0100 = 256, and the end
    // moves from 1 to 3.
    ASSERT_EQ(feed(2, {PACKET_PEER_TIC, CODE_VEL_Y, 0x00, 0x01}), PACKET_TAKEN);
    EXPECT_EQ(input_fifo_end[2], 3);
    EXPECT_EQ(input_fifo[1][2].vel_y, 256);
    EXPECT_EQ(input_fifo[2][2].vel_y, 256);
    tics_per_packet = 1;

    // Fields announced past the end: one line, the record stored with what fitted.
    ASSERT_EQ(feed(2, {PACKET_PEER_TIC, CODE_TURN | CODE_VEL_X | CODE_LOOK, 0x10}, &out), PACKET_TAKEN);
    EXPECT_EQ(out, "INVALID GAME PACKET!!! (3 too many bytes) (j= 6, packbuflen= 3, type: 17)\n");
    EXPECT_EQ(input_fifo_end[2], 4);
    EXPECT_EQ(input_fifo[3][2].vel_y, 256);
    EXPECT_EQ(input_fifo[3][2].vel_x, 0);
    EXPECT_EQ(bad_packet_count, 1);
    // Still the one byte from his first packet: a packet that is too short has no sync bytes to
    // give.
    EXPECT_EQ(sync_check_count[2], 1);
    // Even the flags are missing: type and flags make 2, one more than was sent. A record is
    // stored all the same, so the player's stream does not fall behind.
    ASSERT_EQ(feed(2, {PACKET_PEER_TIC}, &out), PACKET_TAKEN);
    EXPECT_EQ(out, "INVALID GAME PACKET!!! (1 too many bytes) (j= 2, packbuflen= 1, type: 17)\n");
    EXPECT_EQ(input_fifo_end[2], 5);
    // A head's lag report cut short.
    input_fifo_end[0] = 32;
    ASSERT_EQ(feed(0, {PACKET_PEER_TIC, 0x09}, &out), PACKET_TAKEN);
    EXPECT_EQ(reported_lag, 9);
    EXPECT_EQ(out, "INVALID GAME PACKET!!! (2 too many bytes) (j= 4, packbuflen= 2, type: 17)\n");
    EXPECT_EQ(input_fifo_end[0], 33);
}

// In this scheme the master's one packet carries the records of all players, while a slave sends
// its own to the master. The test plays first the slave's end, then the master's.
TEST_F(Packets, MasterAndSlaveTics)
{
    net_mode = 0;
    // The master's packet: lag bytes for 1 and 2, the flags of 0, 1 and 2, their fields
    // (this machine's skipped by their count), then the master's sync bytes.
    input_fifo[INPUT_FIFO_SLOTS - 1][0].bits = 0x01020304;
    // Lag bytes 4 and 0x80, then the flags of the three players. 0x05 is the master's turn, 0xAA
    // 0xBB 0xCC are this machine's own fields and are stepped over, 0x04 is the top byte of player
    // 2's bits, and 0x77 is the sync byte.
    ASSERT_EQ(feed(0, {PACKET_MASTER_TIC, 0x04, 0x80, CODE_TURN, CODE_VEL_X | CODE_LOOK, 0x40, 0x05,
                       0xAA, 0xBB, 0xCC, 0x04, 0x77}),
              PACKET_TAKEN);
    EXPECT_EQ(reported_lag, 4);
    EXPECT_EQ(input_fifo[0][0].turn, 5);
    EXPECT_EQ(input_fifo[0][0].bits, 0x01020304u);
    EXPECT_EQ(input_fifo[0][2].bits, 0x04000000u);
    // The bits 0x04000000 in player 2's record mean that he leaves, so he turns inactive as soon
    // as the packet is read.
    EXPECT_EQ(player_active[2], 0);
    EXPECT_EQ(input_fifo_end[0], 1);
    // The master's copy of this machine's own input is not stored again.
    EXPECT_EQ(input_fifo_end[1], 0);
    EXPECT_EQ(input_fifo_end[2], 1);
    EXPECT_EQ(sync_check_count[0], 1);
    EXPECT_EQ(sync_check_ring[0][0], 0x77);
    EXPECT_EQ(sync_check_count[1], 0);
    // The sync byte goes into the rings of the other players, not just the master's, so a
    // comparison over all players finds them level; the own ring is left alone.
    EXPECT_EQ(sync_check_ring[2][0], 0x77);
    EXPECT_EQ(send_pos, 1);
    // Player 2 left: the next packet has the flags of 0 and 1 only, no lag bytes.
    ASSERT_EQ(feed(0, {PACKET_MASTER_TIC, 0x00, CODE_TURN, 0x09}), PACKET_TAKEN);
    EXPECT_EQ(input_fifo_end[0], 2);
    EXPECT_EQ(input_fifo_end[2], 1);
    EXPECT_EQ(send_pos, 2);
    EXPECT_EQ(sync_check_count[0], 1);
    // Cut short: one line, records stored.
    std::string out;
    // The flags of two players and the two bytes of vel_x that the first announces make j = 5 with
    // the type, against 2 bytes received.
    ASSERT_EQ(feed(0, {PACKET_MASTER_TIC, CODE_VEL_X}, &out), PACKET_TAKEN);
    EXPECT_EQ(out, "INVALID GAME PACKET!!! (3 too many bytes) (j= 5, packbuflen= 2, type: 0)\n");
    EXPECT_EQ(input_fifo_end[0], 3);
    EXPECT_EQ(send_pos, 3);

    // At the master: a slave's record and its sync bytes.
    peer_game();
    net_mode = 0;
    my_player = 0;
    // 0xFF 0xFF is vel_y = -1, and the two bytes behind the record are sync bytes.
    ASSERT_EQ(feed(2, {PACKET_SLAVE_TIC, CODE_VEL_Y, 0xFF, 0xFF, 0x31, 0x32}), PACKET_TAKEN);
    EXPECT_EQ(input_fifo_end[2], 1);
    EXPECT_EQ(input_fifo[0][2].vel_y, -1);
    EXPECT_EQ(sync_check_count[2], 2);
    EXPECT_EQ(sync_check_ring[2][1], 0x32);
}

// The remaining packet types, fed in one game: each has to land in the sender's own row or record.
TEST_F(Packets, TextNamesOrdersRecordsAndTheRest)
{
    std::string out;
    std::string long_text(100, 'x');
    bytes_t text = {PACKET_TEXT};
    text.insert(text.end(), long_text.begin(), long_text.end());
    EXPECT_EQ(feed(2, text), PACKET_TAKEN);
    ASSERT_EQ(lines.size(), 1u);
    // A text of 100 characters without a closing zero is cut to 79, so the reader depends neither
    // on the sender's length nor on his terminator.
    EXPECT_EQ(lines[0], std::string(79, 'x'));
    EXPECT_EQ(sounds, std::vector<int16_t>{SOUND_CHAT});
    EXPECT_EQ(calls, std::vector<std::string>{"status bar"});

    EXPECT_EQ(feed(2, {PACKET_PLAYER_NAME, 0, 'V', 'E', 'R', 'Y', 'L', 'O', 'N', 'G', 'N', 'A', 'M', 'E', 0}),
              PACKET_TAKEN);
    EXPECT_STREQ(game_settings.player_names[2], "VERYLONGNA");
    // The version byte alone is enough: the name that follows is empty and replaces the old one.
    EXPECT_EQ(feed(2, {PACKET_PLAYER_NAME, 4}), PACKET_TAKEN);
    EXPECT_STREQ(game_settings.player_names[2], "");

    bytes_t order = {PACKET_WEAPON_ORDER};
    // Thirteen orders: 11 down to 0, then 11 again, so the packet is one longer than the twelve
    // positions looked at below.
    for (uint8_t k = 0; k < 13; k++)
    {
        order.push_back(static_cast<uint8_t>(11 - k % 12));
    }
    // A mark in player 0's row, to show that an order sent by player 2 does not touch it.
    game_settings.player_weapon_order[0][0] = 99;
    EXPECT_EQ(feed(2, order), PACKET_TAKEN);
    EXPECT_EQ(game_settings.player_weapon_order[2][0], 11);
    EXPECT_EQ(game_settings.player_weapon_order[2][11], 0);
    EXPECT_EQ(game_settings.player_weapon_order[0][0], 99);

    EXPECT_EQ(feed(0, {PACKET_VERSION, 2, 1, 0, 0, 0, 0, 0, 0, 0}), PACKET_TAKEN);
    EXPECT_TRUE(version_accepted(0));
    EXPECT_EQ(feed(0, {PACKET_MAP_CHECKSUM, 0x34, 0xF2}), PACKET_TAKEN);
    // The high byte 0xF2 must not make the checksum negative.
    EXPECT_EQ(map_checksum[0], 0xF234);
    // The aim mode is the sender's own; his answer to the auto-aim question counts.
    EXPECT_EQ(feed(2, {PACKET_AIM_MODE, 1, 1}), PACKET_TAKEN);
    EXPECT_EQ(autoaim_agreed[2], 1);
    // An answer other than 1 does not count as agreement; here 7 takes back the yes given just
    // before.
    EXPECT_EQ(feed(2, {PACKET_AIM_MODE, 1, 7}), PACKET_TAKEN);
    EXPECT_EQ(autoaim_agreed[2], 0);
    bytes_t data = {PACKET_DATA_CHECKSUMS, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0,
                    0x10, 0x80, 5, 6, 7, 8, 0xEF, 0xBE, 0xAD, 0xDE};
    EXPECT_EQ(feed(0, data), PACKET_TAKEN);
    EXPECT_EQ(data_record[0].archive_crc[0], 0x04030201u);
    EXPECT_EQ(data_record[0].archive_crc[3], 9u);
    // 0x10 0x80 is 0x8010, read as a signed 16-bit number: 32784 - 65536 = -32752.
    EXPECT_EQ(data_record[0].script_code_size, -32752);
    EXPECT_EQ(data_record[0].script_crc, 0x08070605u);
    EXPECT_EQ(data_record[0].program_crc, 0xDEADBEEFu);

    EXPECT_EQ(feed(0, {PACKET_READY}, &out), PACKET_TAKEN);
    EXPECT_EQ(out, "Player 0 'ALPHA' is ready...\n");
    EXPECT_EQ(ready_count[0], 1);
    EXPECT_EQ(feed(0, {PACKET_INVALID}, &out), PACKET_TAKEN);
    EXPECT_EQ(out, "Invalid Packet: 253\n");
    EXPECT_EQ(feed(0, {PACKET_QUIT_REQUEST, 0}), PACKET_TAKEN);
    EXPECT_EQ(calls.back(), "quit");

    // Nothing to do: the empty packet, types no one sends, a player who left.
    snapshot_t before;
    EXPECT_EQ(feed(0, {PACKET_NOTHING}), PACKET_IGNORED);
    EXPECT_EQ(feed(0, {99, 1, 2}), PACKET_IGNORED);
    // Cuts the chain behind player 1, so player 2 is no longer in the game; his packet is passed
    // over quietly instead of being counted as bad.
    player_chain_next[1] = -1;
    EXPECT_EQ(feed(2, {PACKET_READY}), PACKET_IGNORED);
    EXPECT_TRUE(snapshot_t().bytes == before.bytes);
    // Ignored packets and the notice about packet 253 leave the counter alone, unlike dropped
    // ones.
    EXPECT_EQ(bad_packet_count, 0);
}

// Reading a start or load packet only queues the work, and run_deferred_actions carries it out in
// the order of arrival. Each service writes down the state it finds, which shows when the settings
// change.
TEST_F(Packets, LevelStartsAndLoadsWaitForTheMainLoop)
{
    static std::vector<std::string> acts;
    acts.clear();
    loop_services.reset_inventories = [] { acts.push_back("inventories"); };
    loop_services.new_game = [](int32_t e, int32_t l, int32_t s) {
        acts.push_back("new game " + std::to_string(e) + " " + std::to_string(l) + " " + std::to_string(s) +
                       " mode " + std::to_string(game_settings.game_mode));
    };
    loop_services.enter_level = [](uint8_t state) {
        acts.push_back("enter " + std::to_string(state) + " mode " + std::to_string(game_settings.game_mode) +
                       " map '" + user_map_name + "'");
    };
    tic_steps.load_saved_game = [](int32_t a) {
        acts.push_back("load " + std::to_string(a) + " state " + std::to_string(mp_request.state));
        return 0;
    };
    // Differs from the packet's mode 1, so that the moment of the change can be seen in the
    // recorded lines.
    game_settings.game_mode = 2;
    EXPECT_EQ(feed(0, {PACKET_START_LEVEL, 3, 2, 4, 1, 0, 1, 0, 1, 1, 1}), PACKET_TAKEN);
    EXPECT_TRUE(acts.empty());
    run_deferred_actions();
    // The game is still in the old mode 2 when new_game runs and in the packet's mode 1 when the
    // level is entered. The packet has the level before the episode, new_game takes them the other
    // way round.
    std::vector<std::string> want = {"inventories", "new game 2 3 4 mode 2", "enter 4 mode 1 map ''"};
    EXPECT_EQ(acts, want);
    const game_settings_t& g = game_settings;
    EXPECT_EQ(g.chosen_level, 3);
    EXPECT_EQ(g.chosen_episode, 2);
    EXPECT_EQ(g.chosen_skill, 4);
    EXPECT_EQ(g.monsters_off, 1);
    EXPECT_EQ(g.chosen_monsters_off, 1);
    EXPECT_EQ(g.respawn_items, 1);
    EXPECT_EQ(g.chosen_respawn_items, 1);
    EXPECT_EQ(g.chosen_respawn_inventory, 0);
    EXPECT_EQ(g.respawn_markers, 1);
    EXPECT_EQ(g.friendly_fire, 1);

    acts.clear();
    std::string long_name(140, 'M');
    EXPECT_EQ(feed(0, user_map("STAGE2.MAP")), PACKET_TAKEN);
    EXPECT_EQ(feed(0, user_map(long_name)), PACKET_TAKEN);
    EXPECT_EQ(feed(2, {PACKET_NET_LOAD, 9}), PACKET_TAKEN);
    run_deferred_actions();
    // Three steps for each of the two map starts, and one for the load.
    ASSERT_EQ(acts.size(), 7u);
    EXPECT_EQ(acts[2], "enter 4 mode 0 map 'STAGE2.MAP'");
    // A name of 140 characters is cut to 127.
    EXPECT_EQ(acts[5], "enter 4 mode 0 map '" + std::string(127, 'M') + "'");
    // 521 is 2 * 256 + 9: the player who asked, and the slot. The request's state is 2 while the
    // load runs and back to 0 afterwards.
    EXPECT_EQ(acts[6], "load 521 state 2");
    EXPECT_EQ(mp_request.state, 0);
    EXPECT_EQ(mp_request.player, 2);

    // This machine's own level start goes to the others and starts here the same way; one
    // they would refuse goes nowhere.
    acts.clear();
    sent.clear();
    // The last user map left its name here, while the line expected below has an empty one.
    user_map_name[0] = 0;
    bytes_t own = {PACKET_START_LEVEL, 1, 0, 2, 0, 0, 0, 0, 1, 0, 0};
    // The packet goes out to the two other players at once, but nothing starts here until the
    // queue runs, just as on their machines.
    EXPECT_TRUE(start_level_everywhere(own.data(), static_cast<int32_t>(own.size())));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, own);
    EXPECT_TRUE(acts.empty());
    run_deferred_actions();
    want = {"inventories", "new game 0 1 2 mode 0", "enter 4 mode 1 map ''"};
    EXPECT_EQ(acts, want);
    sent.clear();
    // The packet is judged by the same limits before anything is sent, so this machine cannot
    // start a level that the others drop.
    own[1] = 200;  // no such level
    testing::internal::CaptureStdout();
    EXPECT_FALSE(start_level_everywhere(own.data(), static_cast<int32_t>(own.size())));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sent.empty());
}

// Uses a real sound file, so the numbers in the packets are checked against the sounds it holds.
TEST_F(Packets, RemoteSoundsPlayWhatTheFileHolds)
{
    static uint8_t cache_block[1 << 20];
    cache_reset();
    start_cache(cache_block, sizeof(cache_block));
    temp_dir_t dir;
    ASSERT_TRUE(write_file(dir.file("BRAX.RTS"), rts_build(kit_rts_lumps())));
    testing::internal::CaptureStdout();
    RTS_Start(dir.file("BRAX.RTS").c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(RTS_SoundCount(), KIT_REMOTE_SOUNDS);
    // Sound on and an effects device of 0 let remote sounds play; the end of the test turns these
    // off one at a time.
    SoundToggle = 1;
    FXDevice = 0;
    EXPECT_EQ(feed(0, {PACKET_REMOTE_SOUND, 1}), PACKET_TAKEN);
    EXPECT_EQ(feed(0, {PACKET_REMOTE_SOUND, 10}), PACKET_TAKEN);
    ASSERT_EQ(remote.size(), 2u);
    // The number in the packet is also the lump's index, counted from 1.
    EXPECT_EQ(remote[0], std::make_pair(1, rts_lumps[1].size));
    EXPECT_EQ(remote[1], std::make_pair(10, rts_lumps[10].size));
    EXPECT_EQ(remote_sound_lockout, REMOTE_SOUND_LOCKOUT_TICS);
    EXPECT_EQ(rts_lump_locks[1], RTS_LOCK_HELD);
    // No number, one byte too many, and the numbers just outside the file's range on both sides: 0
    // and 11, while 10 was taken above.
    for (const bytes_t& bad : {bytes_t{PACKET_REMOTE_SOUND}, bytes_t{PACKET_REMOTE_SOUND, 1, 0},
                               bytes_t{PACKET_REMOTE_SOUND, 0}, bytes_t{PACKET_REMOTE_SOUND, 11}})
    {
        EXPECT_EQ(feed(0, bad), PACKET_DROPPED);
    }
    EXPECT_EQ(bad_packet_count, 4);
    // Off, locked out by the parents or without effects: nothing is fetched.
    remote.clear();
    // These packets are well formed, so they are ignored and not counted as bad. Sound 2 has not
    // been played before, which lets the empty cache entry below prove that it was never loaded.
    SoundToggle = 0;
    EXPECT_EQ(feed(0, {PACKET_REMOTE_SOUND, 2}), PACKET_IGNORED);
    SoundToggle = 1;
    game_settings.lockout = 1;
    EXPECT_EQ(feed(0, {PACKET_REMOTE_SOUND, 2}), PACKET_IGNORED);
    game_settings.lockout = 0;
    FXDevice = 1;
    EXPECT_EQ(feed(0, {PACKET_REMOTE_SOUND, 2}), PACKET_IGNORED);
    FXDevice = 0;
    packet_seams.play_remote_sound = nullptr;
    EXPECT_EQ(feed(0, {PACKET_REMOTE_SOUND, 2}), PACKET_IGNORED);
    EXPECT_TRUE(remote.empty());
    EXPECT_EQ(rts_lump_cache[2], nullptr);
    // Without a file remote sounds are not played, whatever their number.
    rts_reset();
    // With a file loaded, 200 would be out of range and dropped. Without one there is no range to
    // check it against.
    EXPECT_EQ(feed(0, {PACKET_REMOTE_SOUND, 200}), PACKET_IGNORED);
}

// Calls start_remote_sound directly and records the values that reach the effect functions, which
// return a handle chosen by the test.
TEST_F(Packets, RemoteSoundsStartThroughTheEffectManager)
{
    static std::vector<std::string> starts;
    static int32_t handle;
    starts.clear();
    sound_reset();
    sound_fx.start_voc_looped = [](const uint8_t*, int32_t length, int32_t loop_start, int32_t,
                                   int32_t pitch, int32_t volume, int32_t left, int32_t right,
                                   int32_t priority, int32_t callback) {
        starts.push_back(std::to_string(length) + " " + std::to_string(loop_start) + " " +
                         std::to_string(pitch) + " " + std::to_string(volume) + " " +
                         std::to_string(left) + " " + std::to_string(right) + " " +
                         std::to_string(priority) + " " + std::to_string(callback));
        return handle;
    };
    sound_fx.start_wav_looped = [](const uint8_t*, int32_t length, int32_t, int32_t, int32_t,
                                   int32_t, int32_t, int32_t, int32_t, int32_t callback) {
        starts.push_back("wav " + std::to_string(length) + " " + std::to_string(callback));
        return handle;
    };
    static uint8_t cache_block[1 << 16];
    cache_reset();
    start_cache(cache_block, sizeof(cache_block));
    temp_dir_t dir;
    ASSERT_TRUE(write_file(dir.file("BRAX.RTS"), rts_build(kit_rts_lumps())));
    testing::internal::CaptureStdout();
    RTS_Start(dir.file("BRAX.RTS").c_str());
    testing::internal::GetCapturedStdout();
    handle = 5;
    const uint8_t wav[4] = {'R', 'I', 'F', 'F'};
    // RTS_GetSound counts from 0 and the sound numbers from 1, so its 2 and the 3 name the same
    // lump.
    start_remote_sound(3, RTS_GetSound(2), rts_lumps[3].size);
    // Data that begins with "RIFF" goes to the WAV function, anything else here to the VOC one.
    start_remote_sound(4, wav, 4);
    ASSERT_EQ(starts.size(), 2u);
    // After the length: loop start -1, pitch 0, then 255 for volume, left, right and priority. The
    // callback value is the sound's number made negative, -3.
    EXPECT_EQ(starts[0], std::to_string(rts_lumps[3].size) + " -1 0 255 255 255 255 -3");
    EXPECT_EQ(starts[1], "wav 4 -4");
    EXPECT_EQ(rts_lump_locks[3], RTS_LOCK_HELD);
    // No voice for it: the hold this start took is given back (the first voice's stays).
    handle = -2;
    start_remote_sound(3, RTS_GetSound(2), rts_lumps[3].size);
    EXPECT_EQ(rts_lump_locks[3], RTS_LOCK_HELD);
    EXPECT_EQ(starts.size(), 3u);
    // Takes out the recording functions, which the fixture's TearDown does not reset itself.
    sound_reset();
}

// These packets end the process, so each is read in a child. In a name packet the byte after the
// type decides: 27 and 117 are refused here, while 0 and 4 are taken in the tests above.
TEST_F(Packets, FatalPacketsEndTheRunWithTheirText)
{
    const struct
    {
        bytes_t bytes;
        const char* text;
    } cases[] = {
        {{PACKET_PLAYER_NAME, 27, 'A', 0},
         "STOP: Your opponent is using an obsolete version\nPlease ask him to update to Qarvo v1.0!\n"},
        {{PACKET_PLAYER_NAME, 117, 0},
         "STOP: Your opponent is using an obsolete version\nPlease ask him to update to Qarvo v1.0!\n"},
        {{PACKET_AUTOAIM_REFUSED, 0, 'B', 0},
         "One or more players refused to play with AutoAim OFF because this breaks\nthe official Brax's "
         "gameplay. Please restart without this option...\n"},
    };
    for (const auto& c : cases)
    {
        // Static, because the function given to run_in_child captures nothing and has to find the
        // packet by itself.
        static bytes_t packet;
        packet = c.bytes;
        run_result_t r = run_in_child(
            [](void*) { handle_game_packet(0, packet.data(), static_cast<int32_t>(packet.size())); }, nullptr);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.output, c.text);
    }
}

// Uses the real transport state with its output led into a list, so the path from send_game_packet
// through the waiting queue to a finished datagram can be followed without a second machine.
TEST_F(Packets, PacketsWaitForRoomInThePlayersTransportWindow)
{
    static std::vector<bytes_t> datagrams;
    datagrams.clear();
    set_chain({0, 1}, 2);
    my_player = 0;
    net_transport_t& t = net_main;
    net_transport_reset(t);
    t.sock = sock_open_udp();  // never bound: what is sent goes to the seam
    ASSERT_TRUE(sock_set_blocking(t.sock, false));
    t.gcom = new gcom_t{};
    // The transport counts players from 1, the game from 0: this is the machine's own player 0.
    t.gcom->own_number = 1;
    t.gcom->player_count = 2;
    t.players[1].ip = LOOPBACK;
    t.players[1].port = 9;
    // A clock that stands still, so nothing is sent again merely because time has passed.
    t.clock = [] { return 0; };
    t.datagram_out = [](net_transport_t&, const uint8_t* d, int n, uint32_t, uint16_t) {
        datagrams.emplace_back(d, d + n);
        return n;
    };
    t.handshake_done = true;
    // 256 packets the player has not acknowledged fill his window.
    const uint8_t ready = PACKET_READY;
    for (int k = 0; k < NET_SEQUENCE_SLOTS; k++)
    {
        send_game_packet(1, &ready, 1);
    }
    EXPECT_EQ(packets_waiting(1), 0);
    size_t sent_before = datagrams.size();
    const uint8_t name[] = {PACKET_PLAYER_NAME, 0, 'X', 0};
    const uint8_t nothing = PACKET_NOTHING;
    send_game_packet(1, name, sizeof(name));
    // PACKET_NOTHING carries no news and is not worth a place in the queue: one packet is waiting,
    // not two.
    send_game_packet(1, &nothing, 1);
    EXPECT_EQ(packets_waiting(1), 1);
    EXPECT_EQ(datagrams.size(), sent_before);
    EXPECT_TRUE(packets_unacknowledged());
    // His acknowledgement makes room: the waiting packet goes at the next read.
    t.peers[1].peer_acked = NET_SEQUENCE_SLOTS;
    testing::internal::CaptureStdout();
    receive_packets();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(packets_waiting(1), 0);
    ASSERT_GT(datagrams.size(), sent_before);
    // The last datagram must carry the name packet. Header and checksum are cut off, and what is
    // left is compared byte for byte.
    const bytes_t& d = datagrams.back();
    EXPECT_EQ(bytes_t(d.begin() + NET_HEADER_SIZE, d.end() - NET_CRC_SIZE), bytes_t(name, name + sizeof(name)));
    // net_main is shared by the whole program, so the clock, the output function and the
    // connection must not stay in it for the next test.
    net_transport_reset(t);
}

// A chat line goes to one player or to everyone, and just the second kind also appears on this
// machine's own screen.
TEST_F(Packets, ChatGoesToEveryoneOrToOnePlayer)
{
    std::string long_text(100, 'y');
    int16_t message_row = message_y;
    chat_send_text(-1, long_text.c_str());
    EXPECT_EQ(message_y, message_row + CHAT_MESSAGE_DROP);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].to, 0);
    EXPECT_EQ(sent[1].to, 2);
    bytes_t want = {PACKET_TEXT};
    // "BRAVO: " has 7 characters, so 72 of the 100 fit into a line of 79, the same limit the
    // reader applies to incoming text.
    std::string line = "BRAVO: " + std::string(72, 'y');
    want.insert(want.end(), line.begin(), line.end());
    want.push_back(0);
    EXPECT_EQ(sent[0].bytes, want);
    EXPECT_EQ(lines, std::vector<std::string>{line});

    sent.clear();
    lines.clear();
    chat_send_text(2, "hi");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, 2);
    EXPECT_TRUE(lines.empty());
    // Everyone, when the number names no player, with 4 records a packet, or with 2 players.
    for (int32_t k = 0; k < 3; k++)
    {
        sent.clear();
        int32_t to = 2;
        // Player 2 would be a valid single target; each round changes one thing that turns the
        // line into one for everybody. In the last round there are two players, so everybody is
        // just player 0.
        if (k == 0)
        {
            to = 3;
        }
        else if (k == 1)
        {
            tics_per_packet = 4;
        }
        else
        {
            set_chain({0, 1}, 2);
            tics_per_packet = 1;
            to = 0;
        }
        chat_send_text(to, "hi");
        // Two packets for the two others, and one when only one other player is left.
        EXPECT_EQ(sent.size(), k == 2 ? 1u : 2u);
        // lines is not emptied between the rounds: each adds the one line shown here, which marks
        // it as sent to everyone.
        EXPECT_EQ(lines.size(), static_cast<size_t>(1 + k));
    }
    // The frag lines of the player tic go to the transport's reset command: nothing is sent.
    send_text_line("frag 1 killed 2\n");
    // The one packet is still that of the last round above.
    EXPECT_EQ(sent.size(), 1u);
}
