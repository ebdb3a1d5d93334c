// The start-up exchange against a scripted other player (what it sends, the barrier, the
// version and data checks with their reports), the barrier's counting, and the sync-check
// comparison with its warnings.
#include "game/loop/net_sync.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/net/udp.h"
#include "game/config/command_line.h"
#include "game/config/config.h"
#include "game/loop/input_fifo.h"
#include "game/loop/packets.h"
#include "game/loop/startup.h"
#include "game/script/script_compile.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "tests/game/loop/loop_state.h"
#include "tests/test_support.h"

namespace
{
using bytes_t = std::vector<uint8_t>;

// Every packet that respond is given, in order. two_players empties it, so indexes in a test count
// from that test's own exchange.
std::vector<bytes_t> sent;
std::vector<bytes_t> answers;  // what player 1 sends once our ready packet reaches him

// Plays the transport and player 1 at once. When the one-byte ready packet goes out to him, his
// answers are fed to the packet reader before the send returns. The barrier therefore finds his
// ready packet already counted and does not wait.
void respond(int32_t to, const uint8_t* b, int32_t n)
{
    sent.emplace_back(b, b + n);
    if (to == 1 && n == 1 && b[0] == PACKET_READY)
    {
        for (const bytes_t& a : answers)
        {
            handle_game_packet(1, a.data(), static_cast<int32_t>(a.size()));
        }
    }
}

// Builds the 27-byte checksum packet: the type, four archive checksums, the script's size in 16
// bits, then the script and program checksums. Numbers go low byte first, so a size of 2128
// (0x0850) becomes 0x50, 0x08.
bytes_t data_packet(const uint32_t crc[4], int16_t code_size, uint32_t script_crc, uint32_t program)
{
    bytes_t b = {PACKET_DATA_CHECKSUMS};
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; k++)
        {
            b.push_back(static_cast<uint8_t>(v >> (8 * k)));
        }
    };
    for (int k = 0; k < 4; k++)
    {
        put32(crc[k]);
    }
    b.push_back(static_cast<uint8_t>(code_size));
    // Going through uint16_t makes this a shift of a number that cannot be negative.
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(code_size) >> 8));
    put32(script_crc);
    put32(program);
    return b;
}

// What the scripted player claims about himself. The defaults equal what two_players sets up for
// this machine, so an unchanged peer passes the checks and a test alters just the field it is
// about.
struct peer_t
{
    uint8_t major = 1;
    uint8_t minor = 0;
    uint32_t crc[4] = {0xBBC9CE44u, 0, 0, 0};
    int16_t code_size = 2128;
    uint32_t script_crc = 0x1111u;
    uint8_t autoaim_agreed = 0;
};

// Sets up a two-player game with this machine as player 0 and the answers of player 1. It resets
// autoaim_vote and the chain, so a test that wants other values has to set them after this call.
void two_players(const peer_t& peer)
{
    reset_loop_state();
    sent.clear();
    set_chain({0, 1}, 2);
    my_player = 0;
    std::strcpy(my_name, "Qarvo");
    addon_content = 3;
    std::memset(archive_crc_list, 0, sizeof(archive_crc_list));
    archive_crc_list[0] = 0xBBC9CE44u;
    script_code_size = 2128;
    script_text_crc = 0x1111u;
    program_crc = 0x2222u;
    autoaim_vote = 0;
    input_services.send_packet = respond;
    // The ready packet stands last because it releases the barrier: everything compared afterwards
    // must have arrived by then. The program checksum 0x9999 always differs from this machine's
    // 0x2222, so each exchange that succeeds also shows that it is not compared.
    answers = {
        {PACKET_PLAYER_NAME, 0, 'P', 'E', 'E', 'R', 0},
        {PACKET_VERSION, 2, peer.major, peer.minor, 0, 0, 0, 0, 0, 0},
        {PACKET_WEAPON_ORDER, 1, 2, 3},
        data_packet(peer.crc, peer.code_size, peer.script_crc, 0x9999u),
        {PACKET_AIM_MODE, 1, peer.autoaim_agreed},
        {PACKET_READY},
    };
}

// Hands the peer to exchange_in_child, whose own argument is unused. It has to be set before the
// child is started.
peer_t child_peer;

void exchange_in_child(void*)
{
    two_players(child_peer);
    timer_start(TickRate);
    startup_exchange();
}
}

// The tests also write the archive checksums and the transport's first peer, so TearDown clears
// these next to the loop state; otherwise a later test would begin with a leftover resend request
// or checksum.
class NetSync : public testing::Test
{
protected:
    void TearDown() override
    {
        reset_loop_state();
        std::memset(archive_crc_list, 0, sizeof(archive_crc_list));
        net_main.peers[0] = net_peer_t{};
    }
};

// Follows one successful exchange from both sides: the six packets sent, in order, and what player
// 1's answers left in the settings and records.
TEST_F(NetSync, ExchangeSendsEverythingAndWaitsForTheOther)
{
    two_players(peer_t{});
    game_settings.weapon_order[0] = 7;
    GameMouseAiming = 1;
    std::strcpy(my_name, "VeryLongName");
    testing::internal::CaptureStdout();
    startup_exchange();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "waitforeverybody()\nPlayer 1 'PEER' is ready...\n");
    ASSERT_EQ(sent.size(), 6u);
    // The second byte is addon_content, set to 3 by two_players. The name is put in capitals and
    // cut to ten characters, so "VeryLongName" travels as "VERYLONGNA".
    EXPECT_EQ(sent[0], (bytes_t{PACKET_PLAYER_NAME, 3, 'V', 'E', 'R', 'Y', 'L', 'O', 'N', 'G', 'N', 'A', 0}));
    EXPECT_EQ(sent[1], (bytes_t{PACKET_VERSION, 2, 1, 0, 0, 0, 0, 0, 0, 0}));
    // The type and ten weapon orders; the first of them is the 7 set above.
    ASSERT_EQ(sent[2].size(), 11u);
    EXPECT_EQ(sent[2][0], PACKET_WEAPON_ORDER);
    EXPECT_EQ(sent[2][1], 7);
    uint32_t own_crc[4] = {0xBBC9CE44u, 0, 0, 0};
    EXPECT_EQ(sent[3], data_packet(own_crc, 2128, 0x1111u, 0x2222u));
    EXPECT_EQ(sent[4], (bytes_t{PACKET_AIM_MODE, 1, 0}));
    EXPECT_EQ(sent[5], bytes_t{PACKET_READY});
    EXPECT_STREQ(game_settings.player_names[0], "VERYLONGNA");
    EXPECT_STREQ(game_settings.player_names[1], "PEER");
    EXPECT_EQ(game_settings.player_weapon_order[0][0], 7);
    // Player 1 sent the orders 1, 2, 3, so position 2 of his row holds 3.
    EXPECT_EQ(game_settings.player_weapon_order[1][2], 3);
    EXPECT_EQ(players[0].aim_mode, 1);
    EXPECT_EQ(version_record[0][0], VERSION_ACCEPTED);
    EXPECT_EQ(version_record[1][0], VERSION_ACCEPTED);
    EXPECT_EQ(data_record[1].program_crc, 0x9999u);
}

// A mismatch that counts would end the process, so coming back from startup_exchange is the main
// check here. The record shows that the other checksum did arrive and was not simply lost.
TEST_F(NetSync, ScriptAndProgramChecksumsAreNotCompared)
{
    peer_t peer;
    peer.script_crc = 0xABCDu;
    two_players(peer);
    testing::internal::CaptureStdout();
    startup_exchange();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(data_record[1].script_crc, 0xABCDu);
}

// A difference that matters ends the process with code 1, so each case runs in a child and the
// parent compares everything it printed. The report lists both players, this machine included.
TEST_F(NetSync, PlayersThatDifferStopWithTheReport)
{
    // The first two cases change one field each. The third changes two archive checksums: crc[0] =
    // 0x77 makes the base archive unknown, and a nonzero crc[1] adds the add-on line, which is
    // absent while crc[1] is 0.
    const struct
    {
        const char* name;
        peer_t peer;
        const char* report;
    } cases[] = {
        {"another version", [] { peer_t p; p.minor = 1; return p; }(),
         "\n*** One or more players do not have the same Qarvo version:\n\n"
         "Player [QARVO     ] is using Morvane BraxHarlo3D v1.0\n"
         "Player [PEER      ] is using Morvane BraxHarlo3D v1.1\n"},
        {"another script size", [] { peer_t p; p.code_size = 2000; return p; }(),
         "\n*** One or more players do not have the same GRP/CON version:\n\n"
         "Player [QARVO     ] GRP (base)   : FULL 1.3D      CRC=BBC9CE44\n"
         "                    CON code size: 2128\n\n"
         "Player [PEER      ] GRP (base)   : FULL 1.3D      CRC=BBC9CE44\n"
         "                    CON code size: 2000\n\n"},
        {"another add-on", [] { peer_t p; p.crc[1] = 0x12AB; p.crc[0] = 0x77; return p; }(),
         "\n*** One or more players do not have the same GRP/CON version:\n\n"
         "Player [QARVO     ] GRP (base)   : FULL 1.3D      CRC=BBC9CE44\n"
         "                    CON code size: 2128\n\n"
         "Player [PEER      ] GRP (base)   : HACK/UNKNOWN   CRC=77\n"
         "                    GRP (Add-on) : HACK/UNKNOWN   CRC=12AB\n"
         "                    CON code size: 2128\n\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        child_peer = c.peer;
        run_result_t r = run_in_child(exchange_in_child, nullptr);
        EXPECT_EQ(r.exit_code, 1);
        // The barrier's lines come first: the comparison happens after all players are ready, when
        // their names and records are known.
        std::string want = std::string("waitforeverybody()\nPlayer 1 'PEER' is ready...\n") + c.report;
        EXPECT_EQ(r.output, want);
    }
}

// A vote of 2 is a refusal. Alone it is settled locally: the vote goes back to 0, auto_aim becomes
// 2 and nothing is sent. With another player it ends the run.
TEST_F(NetSync, RefusedAutoAimEndsAloneOrEverybody)
{
    two_players(peer_t{});
    // Replaces the two-player chain that two_players has just made.
    set_chain({0}, 1);
    autoaim_vote = 2;
    game_settings.auto_aim = 1;
    startup_exchange();
    EXPECT_EQ(autoaim_vote, 0);
    EXPECT_EQ(game_settings.auto_aim, 2);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(version_record[0][2], 1);
    EXPECT_TRUE(version_accepted(0));

    // In a network game the others end on packet 133, and so does this machine.
    run_result_t r = run_in_child(
        [](void*) {
            two_players(peer_t{});
            autoaim_vote = 2;
            // Prints the type of each packet in place of respond and answers nothing, so this run
            // has to end without any help from player 1.
            input_services.send_packet = [](int32_t, const uint8_t* b, int32_t) {
                std::printf("sent %d\n", b[0]);
            };
            timer_start(TickRate);
            startup_exchange();
        },
        nullptr);
    EXPECT_EQ(r.exit_code, 1);
    // Packet 133 follows directly on packet 6, so the refusal goes out early in the exchange,
    // before the barrier.
    EXPECT_NE(r.output.find("sent 6\nsent 133\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("One or more players refused to play with AutoAim OFF because this breaks\n"
                            "the official Brax's gameplay. Please restart without this option...\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("sent 131"), std::string::npos);
}

// Full auto-aim is off for the game only when every player let the host turn it off; alone,
// the own answer decides.
TEST_F(NetSync, AutoAimIsOffForTheGameOnlyWhenEveryPlayerAgreed)
{
    // The truth table of a logical and: the result is 1 only in the row where both this machine
    // and the peer agreed.
    struct
    {
        uint8_t own_vote;
        uint8_t peer_agreed;
        uint8_t off;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    for (const auto& c : cases)
    {
        peer_t peer;
        peer.autoaim_agreed = c.peer_agreed;
        two_players(peer);
        // Set after two_players, which puts the vote back to 0.
        autoaim_vote = c.own_vote;
        GameMouseAiming = 1;
        testing::internal::CaptureStdout();
        startup_exchange();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(autoaim_off, c.off) << int(c.own_vote) << " " << int(c.peer_agreed);
        ASSERT_EQ(sent.size(), 6u);
        // The own vote travels as the last byte of the aim mode packet, where the other machines
        // read it as this player's answer.
        EXPECT_EQ(sent[4], (bytes_t{PACKET_AIM_MODE, 1, c.own_vote}));
    }
    for (uint8_t vote : {0, 1})
    {
        two_players(peer_t{});
        set_chain({0}, 1);
        autoaim_vote = vote;
        startup_exchange();
        EXPECT_EQ(autoaim_off, vote);
    }
    autoaim_vote = 0;
}

// The counters are compared across three barriers in a row, so the state each one leaves is the
// start of the next.
TEST_F(NetSync, BarrierCountsEveryPlayersReadyPackets)
{
    two_players(peer_t{});
    answers = {{PACKET_READY}};
    // The counts wrap at 256. Starting both at 255, one ready packet from each side brings them to
    // 0, and the barrier must still see them as equal.
    ready_count[0] = 255;
    ready_count[1] = 255;
    testing::internal::CaptureStdout();
    waitforeverybody();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ready_count[0], 0);
    EXPECT_EQ(ready_count[1], 0);
    // A player ahead by one barrier lets this machine through at once.
    answers.clear();
    // This machine is at 0 and moves to 1 with its own packet, which matches the count already
    // there. With no answers scripted, waiting for another ready packet would never end.
    ready_count[1] = 1;
    sent.clear();
    testing::internal::CaptureStdout();
    waitforeverybody();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "waitforeverybody()\n");
    EXPECT_EQ(sent.size(), 1u);
    // Alone, nothing happens.
    set_chain({0}, 1);
    sent.clear();
    waitforeverybody();
    EXPECT_TRUE(sent.empty());
    // Still the 1 of the second barrier: alone, the counter does not move either.
    EXPECT_EQ(ready_count[0], 1);
}

namespace
{
std::vector<std::string> drawn;
int32_t map_crc_draws = 0;

// Fills a player's ring from its first slot and sets the running count to match, as if all these
// bytes had arrived since the start. The rings used here are short, so the slots never wrap.
void set_ring(int16_t p, const std::vector<uint8_t>& bytes)
{
    sync_check_count[p] = static_cast<int32_t>(bytes.size());
    for (size_t i = 0; i < bytes.size(); i++)
    {
        sync_check_ring[p][i] = bytes[i];
    }
}
}

// Walks one game through several calls in a row; sync_compared carries over from call to call, so
// the order of the steps matters.
TEST_F(NetSync, SyncWarningsFollowTheComparedPositions)
{
    reset_loop_state();
    set_chain({0, 1, 2}, 3);
    my_player = 1;
    drawn.clear();
    map_crc_draws = 0;
    net_sync_seams.draw_small_text = [](int32_t x, int32_t y, const char* t, int32_t pal, int32_t flags) {
        drawn.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(pal) + "," +
                        std::to_string(flags) + " " + t);
    };
    net_sync_seams.draw_player_map_crcs = [] { map_crc_draws++; };
    set_ring(0, {1, 2, 3});
    set_ring(1, {1, 2, 3});
    // Player 2 is one byte ahead. Only positions that all three have can be compared, so the
    // comparison stops at 3.
    set_ring(2, {1, 2, 3, 4});
    show_sync_warnings();
    EXPECT_EQ(sync_compared, 3);
    EXPECT_TRUE(drawn.empty());

    // One position differs: the warning, with the hint for equal maps for every player.
    set_ring(0, {1, 2, 3, 4});
    set_ring(1, {1, 2, 3, 5});
    show_sync_warnings();
    EXPECT_EQ(out_of_sync, 1);
    // One warning, then one hint for each of the three players, this machine included.
    std::vector<std::string> want = {"21,95,23,26 Out Of Sync - Please restart game",
                                     "21,102,23,26 Verify the con files. Close your P2P if any",
                                     "21,102,23,26 Verify the con files. Close your P2P if any",
                                     "21,102,23,26 Verify the con files. Close your P2P if any"};
    EXPECT_EQ(drawn, want);
    // Without new positions the warning stays; another map shows its own hint.
    drawn.clear();
    // The other checksums are still equal, so just the third player's hint, drawn[3], changes to
    // the map one.
    map_checksum[2] = 77;
    show_sync_warnings();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[3], "21,102,23,26 Map CRC mismatching. Please use exactly the same map.");
    EXPECT_EQ(map_crc_draws, 1);
    // A later call that compares only equal positions clears it.
    drawn.clear();
    // The old difference at the fourth position remains in the rings but has been compared
    // already; only the fifth byte, 9 for everyone, is new.
    set_ring(0, {1, 2, 3, 4, 9});
    set_ring(1, {1, 2, 3, 5, 9});
    set_ring(2, {1, 2, 3, 4, 9});
    show_sync_warnings();
    EXPECT_EQ(out_of_sync, 0);
    EXPECT_TRUE(drawn.empty());
    // Alone there is nothing to warn about.
    out_of_sync = 1;
    set_chain({1}, 1);
    show_sync_warnings();
    EXPECT_EQ(out_of_sync, 0);
    EXPECT_TRUE(drawn.empty());

    // The transport waits for a packet it asked again for.
    set_chain({0, 1, 2}, 3);
    // The packet counts as missed while resend_request differs from peer_honoured; setting both to
    // 1 below ends that state.
    net_main.peers[0].resend_request = 1;
    show_sync_warnings();
    EXPECT_EQ(drawn, std::vector<std::string>{"21,95,23,26 Missed Network packet!"});
    EXPECT_TRUE(transport_missed_packet());
    net_main.peers[0].peer_honoured = 1;
    EXPECT_FALSE(transport_missed_packet());
}
