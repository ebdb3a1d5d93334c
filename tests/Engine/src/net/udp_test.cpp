// The transport over real loopback sockets: several transports in this process, each with
// its own network file, driven in turn on a shared fake clock.
#include "Engine/src/net/udp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "Engine/src/net/socket.h"
#include "Engine/src/reader.h"
#include "tests/Engine/src/net/net_fixture.h"
#include "tests/test_support.h"

// Both clocks stand still until a test moves them, so time-outs happen at exact, repeatable
// moments however slowly the machine runs. The transports in a test share them.
static int32_t fake_clock_value = 0;
static uint32_t fake_ms_value = 1;

static int32_t fake_clock()
{
    return fake_clock_value;
}

static uint32_t fake_ms()
{
    return fake_ms_value;
}

static void no_yield()
{
}

// A test's own socket standing in for a peer.
struct fake_peer_t
{
    // Closed by the destructor, so a fake_peer_t has one owner and is handed around by reference.
    int sock = SOCK_INVALID;
    uint16_t port = 0;

    void open(uint16_t at)
    {
        port = at;
        sock = sock_open_udp();
        ASSERT_TRUE(sock_bind(sock, LOOPBACK, at));
        // Non-blocking, so that receive can give up after a while instead of hanging when the
        // transport rightly sends nothing.
        ASSERT_TRUE(sock_set_blocking(sock, false));
    }
    ~fake_peer_t()
    {
        sock_close(sock);
    }
    void send(const std::vector<uint8_t>& d, uint16_t to) const
    {
        sock_send_to(sock, d.data(), static_cast<int>(d.size()), LOOPBACK, to);
    }
    // The next datagram, greetings skipped unless wanted; empty when none came in a while.
    std::vector<uint8_t> receive(bool greetings = false) const
    {
        // Gives up at the 100th failed read, after 99 pauses of at least 100 microseconds, so
        // about 10 ms or more. Skipped greetings do not count as tries. Every failed read is
        // treated alike, so an error reported by the socket is simply retried.
        for (int tries = 0;;)
        {
            std::vector<uint8_t> d(4096);
            uint32_t ip = 0;
            uint16_t from = 0;
            int n = sock_receive_from(sock, d.data(), static_cast<int>(d.size()), &ip, &from);
            if (n < 0)
            {
                if (++tries == 100)
                {
                    return {};
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                continue;
            }
            d.resize(static_cast<size_t>(n));
            // A one-byte packet also makes a datagram of six bytes (3 of header, 1 of data, 2 of
            // CRC) with its data at index 3. Tests that send such packets must therefore avoid the
            // greeting type as the data byte, or the datagram is skipped here.
            if (!greetings && n == NET_GREETING_SIZE && d[3] == NET_GREETING_TYPE)
            {
                continue;
            }
            return d;
        }
    }
};

static std::vector<uint8_t> greeting(uint16_t id)
{
    // Three zero bytes, the type, then the identifier with its low byte first: 0x1234 ends in
    // 0x34, 0x12.
    return {0, 0, 0, NET_GREETING_TYPE, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
}

static std::vector<uint8_t> datagram(uint8_t seq, uint8_t flags, uint8_t ack,
                                     const std::vector<uint8_t>& first,
                                     const std::vector<uint8_t>* second = nullptr)
{
    // Uses the transport's own builder, so a comparison with its result says nothing about the
    // layout by itself. NetCrc.KnownVectors ties the builder to literal bytes.
    std::vector<uint8_t> out(NET_DATA_SIZE);
    int n = net_build_datagram(out.data(), seq, flags, ack, first.data(),
                               static_cast<int>(first.size()),
                               second != nullptr ? second->data() : nullptr,
                               second != nullptr ? static_cast<int>(second->size()) : 0);
    out.resize(static_cast<size_t>(n));
    return out;
}

// Writes a correct CRC over whatever the datagram holds, so a malformed one passes the CRC check
// and reaches the check a test is after. The size must be at least NET_CRC_SIZE; with less, the
// subtraction wraps round.
static void seal(std::vector<uint8_t>& d)
{
    size_t n = d.size() - NET_CRC_SIZE;
    store_u16le(d.data() + n, crc16_ccitt_backward(d.data(), static_cast<int32_t>(n)));
}

// Transports of one test: network files in a temp folder, sockets closed at the end.
struct net_group_t
{
    temp_dir_t dir;
    // Held by pointer so that the references returned by add stay valid when the vector grows.
    std::vector<std::unique_ptr<net_transport_t>> nets;
    std::vector<uint16_t> ports;

    net_group_t()
    {
        // Puts both clocks back to fixed values, since they are globals and an earlier test may
        // have moved them.
        fake_clock_value = 1000;
        fake_ms_value = 1;
        archive_reset();
    }
    ~net_group_t()
    {
        for (auto& t : nets)
        {
            net_transport_reset(*t);
        }
    }

    // Copied into a transport by add, so it has to be set before the transports are added.
    bool stun = false;

    // Begins a transport without finishing its handshake. That is left to net_handshake_step, so
    // several transports can advance in turn on one thread. The forced id replaces a random one
    // and so fixes the player numbers.
    net_transport_t& add(const std::string& config, uint16_t id)
    {
        auto t = std::make_unique<net_transport_t>();
        t->stun = stun;
        t->clock = fake_clock;
        t->milliseconds = fake_ms;
        t->yield = no_yield;
        t->forced_id = id;
        std::string path = dir.file("net" + std::to_string(nets.size()) + ".cfg");
        write_text(path, config);
        EXPECT_TRUE(net_transport_begin(*t, path.c_str())) << config;
        nets.push_back(std::move(t));
        return *nets.back();
    }

    // n transports on loopback, each allowing all the others.
    void add_full_mesh(int n, const std::vector<uint16_t>& ids)
    {
        // ids needs at least n entries. They follow the order of the transports, not of the
        // players: the player numbers come later, from sorting the identifiers.
        ports = free_ports(n);
        for (int i = 0; i < n; i++)
        {
            add(mesh_config(ports, i), ids[i]);
        }
    }

    // Steps every handshake until all are done (each done one keeps polling, as the game
    // does once its start-up exchange runs); false on a failure or when it takes too long.
    bool connect(int rounds = 20000)
    {
        // Per transport: 0 while it is still greeting, 1 when done; a negative step result ends
        // the whole attempt.
        std::vector<int> state(nets.size(), 0);
        for (int r = 0; r < rounds; r++)
        {
            bool all = true;
            for (size_t i = 0; i < nets.size(); i++)
            {
                if (state[i] == 0)
                {
                    state[i] = net_handshake_step(*nets[i]);
                    if (state[i] < 0)
                    {
                        return false;
                    }
                    if (state[i] == 1)
                    {
                        // Done once per transport, on the step that completes its handshake and
                        // before its first poll.
                        net_start_peers(*nets[i]);
                    }
                }
                else
                {
                    int16_t from = 0;
                    uint8_t data[NET_DATA_SIZE];
                    // A transport that is done must still answer greetings. Its own last greeting
                    // may have been lost, and the peer waiting for it could not finish otherwise.
                    // Anything the poll returns is thrown away.
                    net_poll_packet(&from, data, *nets[i]);
                }
                all = all && state[i] == 1;
            }
            if (all)
            {
                return true;
            }
            // Each round is worth 10 ms, so the default of 20000 rounds gives 200 seconds of fake
            // time for repeated greetings. The tic clock does not move here.
            fake_ms_value += 10;
        }
        return false;
    }
};

TEST(NetCrc, KnownVectors)
{
    const char* digits = "123456789";
    EXPECT_EQ(crc16_ccitt_backward(reinterpret_cast<const uint8_t*>(digits), 9), 0x9CAD);
    // Reversed input gives the forward CCITT (XMODEM) value.
    EXPECT_EQ(crc16_ccitt_backward(reinterpret_cast<const uint8_t*>("987654321"), 9), 0x31C3);
    uint8_t one = 1;
    // A single 1 bit leaves the polynomial itself, 0x1021, and no input at all leaves 0.
    EXPECT_EQ(crc16_ccitt_backward(&one, 1), 0x1021);
    EXPECT_EQ(crc16_ccitt_backward(&one, 0), 0);

    std::vector<uint8_t> p7f = {0x7F};
    std::vector<uint8_t> pfa = {0xFA};
    std::vector<uint8_t> leave = {0xFF, 0x00};
    // Header of sequence, flags and ack, then the data, then the CRC with its low byte first, so
    // 0x9B, 0x96 is 0x969B. With two packets the builder sets flag 0x80 and puts the first
    // packet's length, low byte first, before the data: 0x01, 0x00 is one byte, leaving 0xFA as
    // the second packet.
    EXPECT_EQ(datagram(0, 0, 0, p7f), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x7F, 0x9B, 0x96}));
    EXPECT_EQ(datagram(5, 0, 3, p7f, &pfa),
              (std::vector<uint8_t>{0x05, 0x80, 0x03, 0x01, 0x00, 0x7F, 0xFA, 0x90, 0x38}));
    EXPECT_EQ(datagram(1, 0x09, 2, leave),
              (std::vector<uint8_t>{0x01, 0x09, 0x02, 0xFF, 0x00, 0x7A, 0x8F}));
}

TEST(NetHandshake, PlayersAreNumberedByIdentifier)
{
    net_group_t g;
    testing::internal::CaptureStdout();
    g.add_full_mesh(3, {0x1234, 0x9000, 0x5000});
    bool connected = g.connect();
    std::fflush(stdout);
    // Ends the capture before the assertion. A failing ASSERT leaves the test at once, and the
    // capture would otherwise stay on.
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(connected) << out;
    // 0x1234 is #1, 0x5000 #2, 0x9000 #3; every table is in that order.
    EXPECT_EQ(g.nets[0]->gcom->own_number, 1);
    EXPECT_EQ(g.nets[1]->gcom->own_number, 3);
    EXPECT_EQ(g.nets[2]->gcom->own_number, 2);
    for (auto& t : g.nets)
    {
        EXPECT_EQ(t->gcom->player_count, 3);
        EXPECT_EQ(t->gcom->game_type, 3);
        EXPECT_EQ(t->players[0].port, g.ports[0]);
        EXPECT_EQ(t->players[1].port, g.ports[2]);
        EXPECT_EQ(t->players[2].port, g.ports[1]);
    }
    // The three transports print to the same captured output, so these searches show that one of
    // them wrote the line, not which one.
    EXPECT_NE(out.find("(This client's ID for this round is 0x9000.)\n\n"
                       "Waiting for 2 players...\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Sending greeting to 127.0.0.1:" + std::to_string(g.ports[1]) + "...\n"),
              std::string::npos);
    EXPECT_NE(out.find("(id 0x9000). 1 player to go.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("127.0.0.1:" + std::to_string(g.ports[1]) + " is player #3.\n"),
              std::string::npos);
    EXPECT_NE(out.find("Everyone ready! We are player #2\n"), std::string::npos);
}

TEST(NetHandshake, StunGreetsPeersOneByOne)
{
    // Every file lists the others in the same order, so each pair meets in turn.
    net_group_t g;
    g.stun = true;
    testing::internal::CaptureStdout();
    g.add_full_mesh(3, {0x0300, 0x0100, 0x0200});
    bool connected = g.connect();
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(connected) << out;
    EXPECT_NE(out.find("Stun is currently Enabled\n"), std::string::npos);
    // Sorted, the identifiers are 0x0100, 0x0200, 0x0300, so the first transport is player 3 even
    // though its file came first.
    EXPECT_EQ(g.nets[0]->gcom->own_number, 3);
    EXPECT_EQ(g.nets[1]->gcom->own_number, 1);
    EXPECT_EQ(g.nets[2]->gcom->own_number, 2);
}

TEST(NetHandshake, FailuresEndTheStart)
{
    {
        net_group_t g;
        testing::internal::CaptureStdout();
        // Numbers come from comparing identifiers, so two equal ones leave no order and the
        // handshake has to fail.
        g.add_full_mesh(2, {0x4242, 0x4242});
        bool connected = g.connect();
        std::fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(connected);
        EXPECT_NE(out.find("ERROR: Two players have the same random ID!\n"
                           "ERROR: Please restart the game to generate new IDs.\n"),
                  std::string::npos)
            << out;
    }
    struct case_t
    {
        const char* config;
        const char* message;
    };
    const case_t cases[] = {
        {"interface 127.0.0.1:any broadcast 3 allow 10.0.0.2",
         "ERROR: Can't do both 'broadcast' and 'allow'.\n"},
        {"interface 127.0.0.1:any", "Waiting for 0 players...\nHmmm...don't have time to play "
                                    "with myself.\n"},
        {"interface 127.0.0.1:any mode server", "Server code NOT implemented!\n"},
        {"interface 127.0.0.1:any mode client", "Client code NOT implemented!\n"},
        {"interface 10.255.255.254:any allow 127.0.0.1", "socket binding failed: "},
    };
    for (const case_t& c : cases)
    {
        // Lends its temp folder only. The transport is not added to the group, so
        // net_transport_open must release everything itself when it fails, which the checks on
        // gcom and sock below confirm.
        net_group_t g;
        auto t = std::make_unique<net_transport_t>();
        std::string path = g.dir.file("bad.cfg");
        write_text(path, c.config);
        testing::internal::CaptureStdout();
        bool ok = net_transport_open(*t, path.c_str());
        std::fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok) << c.config;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find("UDP net deinitialized successfully.\n"), std::string::npos);
        EXPECT_EQ(t->gcom, nullptr);
        EXPECT_EQ(t->sock, SOCK_INVALID);
    }
    // A missing file.
    net_transport_t t{};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(net_transport_open(t, "/nonexistent/net.cfg"));
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR: Failed to open config file [/nonexistent/net.cfg].\n"),
              std::string::npos);
}

TEST(NetHandshake, StrangeGreetingsAreReported)
{
    net_group_t g;
    std::vector<uint16_t> ports = free_ports(3);
    fake_peer_t peer;
    fake_peer_t other;
    peer.open(ports[1]);
    other.open(ports[2]);
    testing::internal::CaptureStdout();
    net_transport_t& t = g.add("interface 127.0.0.1:" + std::to_string(ports[0]) +
                                   " allow 127.0.0.1:" + std::to_string(ports[1]),
                               0x1000);
    // Sends one datagram and takes one handshake step, so the messages appear in the order of the
    // calls and can be compared as a single text.
    auto step_with = [&](const fake_peer_t& from, std::vector<uint8_t> d) {
        from.send(d, ports[0]);
        return net_handshake_step(t);
    };
    std::vector<uint8_t> five = {0, 0, 0, NET_GREETING_TYPE, 1};
    std::vector<uint8_t> wrong_type = {0, 0, 0, 0xF4, 1, 0};
    // Greeting size and type, but the first byte is not zero as it is in a greeting, so it must
    // not be taken for one.
    std::vector<uint8_t> game_like = {1, 0, 0, NET_GREETING_TYPE, 1, 0};
    std::vector<uint8_t> long_one(40, 0);
    long_one[3] = NET_GREETING_TYPE;
    EXPECT_EQ(step_with(peer, five), 0);
    EXPECT_EQ(step_with(peer, wrong_type), 0);
    EXPECT_EQ(step_with(peer, game_like), 0);
    EXPECT_EQ(step_with(peer, long_one), 0);
    // Same address as the listed peer but another port, and not a greeting: it is turned away as
    // an unknown player. The valid greeting from the same socket that follows is what moves the
    // peer to the new port.
    EXPECT_EQ(step_with(other, wrong_type), 0);
    // The listed peer greets from another port of its address: it takes that port.
    EXPECT_EQ(step_with(other, greeting(0x2000)), 1);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    std::string p1 = "127.0.0.1:" + std::to_string(ports[1]);
    std::string p2 = "127.0.0.1:" + std::to_string(ports[2]);
    EXPECT_NE(out.find("Missized packet/packet fragment from " + p1 + "\n"
                       "Unexpected packet type from " + p1 + "\n"
                       "Unexpected packet type from " + p1 + "\n"
                       "Missized packet/packet fragment from " + p1 + "\n" +
                       p2 + " is not an allowed player.\n"
                       "Different player Port Number detected. " + p1 + "\n"
                       "Changed to " + p2 + ", player may be behind a firewall.\n"
                       "Heard from " + p2 + " (id 0x2000). 0 players to go.\n"),
              std::string::npos)
        << out;
    // Our identifier 0x1000 is below 0x2000, so we are player 1 and the peer is at index 1.
    EXPECT_EQ(t.players[1].port, ports[2]);
    EXPECT_EQ(t.gcom->own_number, 1);
    // Our answer went to the new port.
    EXPECT_EQ(other.receive(true), greeting(0x1000));
}

// The seam: drops, duplicates and holds back (reorders) about a tenth of the datagrams each.
struct loss_t
{
    uint32_t state;
    int percent;
    int dropped = 0;
    int duplicated = 0;
    int reordered = 0;
    int sent = 0;
    // At most one datagram is held back at a time.
    bool holding = false;
    std::vector<uint8_t> held;
    uint32_t held_ip = 0;
    uint16_t held_port = 0;
    bool drop_first = false;

    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are shifted out.
        // The multiplication wraps at 32 bits by design, and the same seed always gives the same
        // losses.
        return state >> 8;
    }
};

// Stands in for the transport's sending function. One random number r from 0 to 99 picks the fate:
// with percent 10, 0 to 9 is lost, 10 to 19 held back, 20 to 29 sent twice, and the rest sent
// once. If one is already held, 10 to 19 is sent twice as well.
static int lossy_out(net_transport_t& t, const uint8_t* data, int length, uint32_t ip,
                     uint16_t port)
{
    loss_t& l = *static_cast<loss_t*>(t.seam_context);
    l.sent++;
    if (l.drop_first)
    {
        l.drop_first = false;
        l.dropped++;
        return length;
    }
    uint32_t r = l.next() % 100;
    if (r < static_cast<uint32_t>(l.percent))
    {
        l.dropped++;
        return length;  // lost on the way: the sender cannot tell
    }
    if (r < static_cast<uint32_t>(2 * l.percent) && !l.holding)
    {
        l.reordered++;
        l.holding = true;
        // Copied, because the datagram goes out during a later call, when the caller's buffer may
        // hold something else.
        l.held.assign(data, data + length);
        l.held_ip = ip;
        l.held_port = port;
        return length;
    }
    int rc = net_send_datagram(t, data, length, ip, port);
    if (r < static_cast<uint32_t>(3 * l.percent))
    {
        l.duplicated++;
        net_send_datagram(t, data, length, ip, port);
    }
    // Releasing the held datagram after a newer one is what creates the reordering. It goes to its
    // own stored address, which may be another player's. A datagram lost in between returns
    // earlier, so the held one keeps waiting for the next that is really sent.
    if (l.holding)
    {
        l.holding = false;
        net_send_datagram(t, l.held.data(), static_cast<int>(l.held.size()), l.held_ip,
                          l.held_port);
    }
    return rc;
}

// Packet seq from sender to receiver: its header and filler both follow from the three.
static std::vector<uint8_t> numbered_packet(int sender, int receiver, int seq)
{
    // Between 4 and 303 bytes. Sender 0, receiver 1, seq 2 gives 4 + (74 + 0 + 1) % 300 = 79. The
    // varying lengths let a mixed-up packet show by its size alone, and the filler makes shifted
    // or swapped data visible.
    int length = 4 + (seq * 37 + sender * 11 + receiver) % 300;
    std::vector<uint8_t> p(static_cast<size_t>(length));
    p[0] = 17;
    p[1] = static_cast<uint8_t>(sender);
    store_u16le(p.data() + 2, static_cast<uint16_t>(seq));
    for (int i = 4; i < length; i++)
    {
        p[static_cast<size_t>(i)] = static_cast<uint8_t>(seq * 7 + i * 3 + sender);
    }
    return p;
}

struct traffic_result_t
{
    // Turns false only for a wrong packet. A refused post leaves it true but sets fault, and
    // running out of rounds leaves complete false with fault empty.
    bool in_order = true;
    bool complete = false;
    int rounds = 0;
    std::string fault;
};

// Every transport posts `count` numbered packets to each player it talks to (everyone, or
// in the star the first player to all and the others to the first only), one per tic, and
// polls between tics; ends when every expected packet arrived once and in order.
static traffic_result_t exchange(net_group_t& g, int count, bool star, int max_rounds)
{
    int n = static_cast<int>(g.nets.size());
    // From a transport's place in the group to its player index counted from 0. The two differ
    // whenever the identifiers are not in ascending order.
    auto player_of = [&](int i) { return g.nets[static_cast<size_t>(i)]->gcom->own_number - 1; };
    std::vector<int> transport_of(static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
    {
        transport_of[static_cast<size_t>(player_of(i))] = i;
    }
    auto talks = [&](int from, int to) { return from != to && (!star || from == 0 || to == 0); };
    // received[a][b] is how many packets player a has had from b, and so also the number of the
    // next one due. A repeated or skipped packet fails the comparison below at once.
    std::vector<std::vector<int>> received(static_cast<size_t>(n), std::vector<int>(n, 0));
    traffic_result_t result;
    uint8_t data[NET_DATA_SIZE];
    for (int round = 0; round < max_rounds; round++)
    {
        fake_clock_value++;
        fake_ms_value += 8;
        for (int a = 0; a < n; a++)
        {
            int pa = player_of(a);
            // Posting stops after `count` rounds, but polling goes on, since packets lost near the
            // end still have to be sent again.
            if (round < count)
            {
                for (int pb = 0; pb < n; pb++)
                {
                    if (talks(pa, pb))
                    {
                        std::vector<uint8_t> p = numbered_packet(pa, pb, round);
                        if (net_post_packet(pb, p.data(), static_cast<int>(p.size()),
                                            *g.nets[static_cast<size_t>(a)]) != 0)
                        {
                            result.fault = "post refused at round " + std::to_string(round) +
                                           " by player " + std::to_string(pa);
                            return result;
                        }
                    }
                }
            }
            // At most 64 packets per transport and round, so the others get their turn and the
            // clocks keep moving.
            for (int k = 0; k < 64; k++)
            {
                int16_t from = -1;
                int len = net_poll_packet(&from, data, *g.nets[static_cast<size_t>(a)]);
                if (len == 0)
                {
                    break;
                }
                int& next = received[static_cast<size_t>(pa)][static_cast<size_t>(from)];
                std::vector<uint8_t> want = numbered_packet(from, pa, next);
                // The lengths are compared first, so memcmp sees only as many bytes as were really
                // received.
                if (!talks(from, pa) || static_cast<size_t>(len) != want.size() ||
                    std::memcmp(data, want.data(), want.size()) != 0)
                {
                    result.in_order = false;
                    result.fault = "player " + std::to_string(pa) + " got a wrong packet from " +
                                   std::to_string(from) + " where " + std::to_string(next) +
                                   " was due";
                    return result;
                }
                next++;
            }
        }
        bool all = true;
        for (int pa = 0; pa < n; pa++)
        {
            for (int pb = 0; pb < n; pb++)
            {
                if (talks(pb, pa) &&
                    received[static_cast<size_t>(pa)][static_cast<size_t>(pb)] != count)
                {
                    all = false;
                }
            }
        }
        if (all)
        {
            result.complete = true;
            // The index of the round, counted from 0, in which the last packet arrived.
            result.rounds = round;
            return result;
        }
    }
    return result;
}

TEST(NetTraffic, PacketsArriveInOrderOnACleanLine)
{
    net_group_t g;
    testing::internal::CaptureStdout();
    g.add_full_mesh(2, {0x0100, 0x0200});
    bool connected = g.connect();
    traffic_result_t r = exchange(g, 300, false, 2000);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(connected) << out;
    EXPECT_TRUE(r.complete) << r.fault;
    // Nothing was lost, so nothing waited for a resend or was dropped.
    EXPECT_LE(r.rounds, 300);
    for (auto& t : g.nets)
    {
        EXPECT_EQ(t->drops.out_of_order, 0);
        EXPECT_EQ(t->drops.bad_crc, 0);
    }
}

TEST(NetTraffic, LossyLineStillDeliversEverythingOnceInOrder)
{
    struct case_t
    {
        int players;
        bool star;
        uint32_t seed;
    };
    const case_t cases[] = {{2, false, 1}, {4, false, 2}, {4, true, 3}, {3, false, 4}};
    for (const case_t& c : cases)
    {
        net_group_t g;
        // Sized before the loop and not grown afterwards, because the transports keep pointers to
        // its elements.
        std::vector<loss_t> loss(static_cast<size_t>(c.players));
        std::vector<uint16_t> ids;
        for (int i = 0; i < c.players; i++)
        {
            // The identifiers ascend with i, so transport i becomes player i + 1, and in the star
            // the first transport is the hub.
            ids.push_back(static_cast<uint16_t>(0x3000 + i * 0x111 * (c.seed + 1)));
        }
        testing::internal::CaptureStdout();
        g.add_full_mesh(c.players, ids);
        for (int i = 0; i < c.players; i++)
        {
            loss[static_cast<size_t>(i)].state = c.seed * 7919u + static_cast<uint32_t>(i);
            loss[static_cast<size_t>(i)].percent = 10;
            // Installed before connect, so greetings suffer the same losses as game packets. Each
            // transport has its own state and seed, which makes a failing run repeatable.
            g.nets[static_cast<size_t>(i)]->datagram_out = lossy_out;
            g.nets[static_cast<size_t>(i)]->seam_context = &loss[static_cast<size_t>(i)];
        }
        // The first greeting of each is lost too: the exchange must recover from it.
        loss[0].drop_first = true;
        bool connected = g.connect();
        traffic_result_t r = exchange(g, 400, c.star, 40000);
        std::fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(connected) << c.players;
        EXPECT_TRUE(r.in_order) << r.fault;
        EXPECT_TRUE(r.complete) << c.players << " players, star " << c.star << ": " << r.fault;
        int dropped = 0;
        int duplicated = 0;
        int reordered = 0;
        int sent = 0;
        for (const loss_t& l : loss)
        {
            dropped += l.dropped;
            duplicated += l.duplicated;
            reordered += l.reordered;
            sent += l.sent;
        }
        // More than one in twenty, half the nominal tenth. This guards the test itself: if the
        // seam were bypassed, everything would arrive and the checks above would pass without
        // having shown anything.
        EXPECT_GT(dropped * 20, sent);
        EXPECT_GT(duplicated * 20, sent);
        EXPECT_GT(reordered * 20, sent);
        EXPECT_EQ(out.find("NET TRANSPORT ERROR"), std::string::npos);
    }
}

// One transport A (player #1) against a fake peer (player #2) that speaks raw datagrams.
struct fake_pair_t
{
    net_group_t g;
    fake_peer_t peer;
    net_transport_t* a = nullptr;
    std::vector<uint16_t> ports;

    void start()
    {
        ports = free_ports(2);
        peer.open(ports[1]);
        // Points into g, which owns the transport and closes it when the pair is destroyed.
        a = &g.add("interface 127.0.0.1:" + std::to_string(ports[0]) + " allow 127.0.0.1:" +
                       std::to_string(ports[1]),
                   0x1234);
        // The greeting is waiting in A's socket before its first step. The identifier 0x9000 is
        // above A's 0x1234, which makes A player 1 and puts the peer at index 1, as post and poll
        // assume.
        peer.send(greeting(0x9000), ports[0]);
        int r = 0;
        for (int i = 0; i < 1000 && r == 0; i++)
        {
            r = net_handshake_step(*a);
        }
        ASSERT_EQ(r, 1);
        net_start_peers(*a);
        ASSERT_EQ(a->gcom->own_number, 1);
        // Takes A's greeting out of the peer's queue, so that later reads begin with game traffic.
        ASSERT_EQ(peer.receive(true), greeting(0x1234));
    }
    void post(std::vector<uint8_t> p)
    {
        ASSERT_EQ(net_post_packet(1, p.data(), static_cast<int>(p.size()), *a), 0);
    }
    // A's answer to one polled datagram: the length it returned.
    int poll(std::vector<uint8_t>* got = nullptr)
    {
        uint8_t data[NET_DATA_SIZE];
        int16_t from = -1;
        int n = 0;
        // Polls up to 25 times with short real pauses, because a datagram needs a moment to
        // arrive, and stops at the first packet. A result of 0 means that none was delivered. The
        // fake clock stands still meanwhile, so the repeated polls cause no extra time-outs.
        for (int i = 0; i < 25 && n == 0; i++)
        {
            n = net_poll_packet(&from, data, *a);
            if (n == 0)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        if (n > 0)
        {
            EXPECT_EQ(from, 1);
            if (got != nullptr)
            {
                got->assign(data, data + n);
            }
        }
        return n;
    }
    void deliver(const std::vector<uint8_t>& d)
    {
        peer.send(d, ports[0]);
    }
};

TEST(NetProtocol, HeadersCountersAndResends)
{
    fake_pair_t f;
    testing::internal::CaptureStdout();
    f.start();
    // A first packet travels alone.
    f.post({0x7F});
    EXPECT_EQ(f.peer.receive(), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x7F, 0x9B, 0x96}));
    // The peer's packet 0 arrives; its ack says it has our packet 0.
    f.deliver(datagram(0, 0, 1, {0xAA}));
    std::vector<uint8_t> got;
    EXPECT_EQ(f.poll(&got), 1);
    EXPECT_EQ(got, std::vector<uint8_t>{0xAA});
    f.post({0x10});
    f.post({0x11});
    EXPECT_EQ(f.peer.receive(), datagram(1, 0, 1, {0x10}));
    EXPECT_EQ(f.peer.receive(), datagram(2, 0, 1, {0x11}));
    // The peer asks for a resend (request 1) of everything after our packet 0.
    f.deliver(datagram(1, 0x01, 1, {0xBB}));
    EXPECT_EQ(f.poll(&got), 1);
    EXPECT_EQ(got, std::vector<uint8_t>{0xBB});
    // Posting sends the oldest packets asked for again, 1 and 2, instead of the new one. Packet 3
    // stays queued, which is why the time-out below has something left to send.
    f.post({0x12});
    // Packets 1 and 2 go together; we tell we honoured one request and have 2 packets.
    std::vector<uint8_t> p11 = {0x11};
    EXPECT_EQ(f.peer.receive(), datagram(1, 0x08, 2, {0x10}, &p11));
    // A duplicate (1 behind) is dropped quietly; one 40 ahead asks for a resend.
    f.deliver(datagram(1, 0x01, 3, {0xBB}));
    EXPECT_EQ(f.poll(), 0);
    EXPECT_EQ(f.a->drops.out_of_order, 1);
    EXPECT_EQ(f.a->peers[1].resend_request & 7, 0);
    f.deliver(datagram(42, 0x01, 3, {0xCC}));
    EXPECT_EQ(f.poll(), 0);
    EXPECT_EQ(f.a->drops.out_of_order, 2);
    EXPECT_EQ(f.a->peers[1].resend_request & 7, 1);
    // Packet 3 was still unsent: after the time-out it goes, then one more every 4 ticks.
    fake_clock_value += NET_RESEND_TIMEOUT + 1;
    EXPECT_EQ(f.poll(), 0);
    // 0x09 carries both counters, one request made and one honoured, and ack 2 repeats that
    // packets 0 and 1 have arrived.
    EXPECT_EQ(f.peer.receive(), datagram(3, 0x09, 2, {0x12}));
    // With nothing new the last packet goes again, carrying the counters, every 60 ticks.
    fake_clock_value += 3;
    EXPECT_EQ(f.poll(), 0);
    EXPECT_TRUE(f.peer.receive().empty());
    fake_clock_value += NET_RESEND_TIMEOUT;
    EXPECT_EQ(f.poll(), 0);
    EXPECT_EQ(f.peer.receive(), datagram(3, 0x09, 2, {0x12}));
    // Exactly NET_RESEND_TIMEOUT after the last send is still too early; the one tic added below
    // makes it due.
    fake_clock_value += NET_RESEND_TIMEOUT;
    EXPECT_EQ(f.poll(), 0);
    EXPECT_TRUE(f.peer.receive().empty());
    fake_clock_value += 1;
    EXPECT_EQ(f.poll(), 0);
    EXPECT_EQ(f.peer.receive(), datagram(3, 0x09, 2, {0x12}));
    // A two-packet datagram: the second comes on the next poll without reading the socket.
    std::vector<uint8_t> second = {0xD2, 0xD3};
    f.deliver(datagram(2, 0x09, 4, {0xD1}, &second));
    EXPECT_EQ(f.poll(&got), 1);
    EXPECT_EQ(got, std::vector<uint8_t>{0xD1});
    // Sent before the second packet has been fetched: the next poll must still return that one,
    // and only the poll after it the new datagram.
    f.deliver(datagram(4, 0x09, 4, {0xE1}));
    EXPECT_EQ(f.poll(&got), 2);
    EXPECT_EQ(got, second);
    EXPECT_EQ(f.poll(&got), 1);
    EXPECT_EQ(got, std::vector<uint8_t>{0xE1});
    // Leaving queues 0xFF and our index.
    net_leave(*f.a);
    // Packets 0 to 4 have arrived by now, hence ack 5. The peer acknowledged our packets up to 3
    // with its ack of 4, so the leave message is number 4 and travels alone.
    EXPECT_EQ(f.peer.receive(), datagram(4, 0x09, 5, {0xFF, 0x00}));
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
}

TEST(NetProtocol, BadDatagramsAreDroppedAndCounted)
{
    fake_pair_t f;
    testing::internal::CaptureStdout();
    f.start();
    fake_peer_t stranger;
    stranger.open(free_ports(1)[0]);
    net_drop_counts_t& drops = f.a->drops;

    // Every length too short for a packet.
    for (int n = 0; n < NET_MIN_DATAGRAM; n++)
    {
        std::vector<uint8_t> d(static_cast<size_t>(n), 0);
        // From two bytes on the CRC is made correct, so the length is the sole reason for refusal.
        if (n >= 2)
        {
            seal(d);
        }
        f.deliver(d);
        EXPECT_EQ(f.poll(), 0) << n;
    }
    EXPECT_EQ(drops.bad_length, NET_MIN_DATAGRAM);
    // Longer than any datagram we read.
    f.deliver(std::vector<uint8_t>(NET_DATA_SIZE + 1, 0));
    f.deliver(std::vector<uint8_t>(9000, 0));
    EXPECT_EQ(f.poll(), 0);
    EXPECT_EQ(f.poll(), 0);
    EXPECT_EQ(drops.bad_length, NET_MIN_DATAGRAM + 2);

    // A wrong CRC, in either byte.
    std::vector<uint8_t> good = datagram(0, 0, 0, {1, 2, 3});
    for (size_t at : {good.size() - 1, good.size() - 2, size_t{0}, size_t{3}})
    {
        std::vector<uint8_t> bad = good;
        bad[at] ^= 0x40;
        f.deliver(bad);
        EXPECT_EQ(f.poll(), 0);
    }
    EXPECT_EQ(drops.bad_crc, 4);

    // Every first-packet length of a two-packet datagram of 20 bytes: 1..12 fit (the second
    // then has 12..1 bytes) and are read (then dropped as not due); the rest are refused.
    int expected_bad = 0;
    int expected_order = 0;
    std::vector<uint32_t> lengths;
    for (uint32_t l1 = 0; l1 <= 40; l1++)
    {
        lengths.push_back(l1);
    }
    // 255 and 256 sit on either side of the change in the high byte, and 32768 and 65535 would
    // turn negative if the length were read as a signed 16-bit number.
    for (uint32_t l1 : {255u, 256u, 2047u, 2048u, 32767u, 32768u, 65535u})
    {
        lengths.push_back(l1);
    }
    for (uint32_t l1 : lengths)
    {
        std::vector<uint8_t> d(20, 0x5A);
        d[0] = 7;  // not due, so a readable one changes nothing
        d[1] = 0x80;
        d[2] = 0;
        store_u16le(d.data() + 3, static_cast<uint16_t>(l1));
        seal(d);
        f.deliver(d);
        EXPECT_EQ(f.poll(), 0) << l1;
        // Of 20 bytes, 3 are header, 2 the length and 2 the CRC, leaving 13 for both packets. A
        // first length of 12 leaves one byte for the second, while 13 leaves none and is refused.
        if (l1 >= 1 && l1 <= 12)
        {
            expected_order++;
        }
        else
        {
            expected_bad++;
        }
    }
    EXPECT_EQ(drops.bad_counts, expected_bad);
    EXPECT_EQ(drops.out_of_order, expected_order);

    // A stranger is not heard, whatever it sends.
    stranger.send(good, f.ports[0]);
    stranger.send(greeting(0x7777), f.ports[0]);
    EXPECT_EQ(f.poll(), 0);
    EXPECT_EQ(f.poll(), 0);
    EXPECT_EQ(drops.unlisted, 2);
    EXPECT_TRUE(stranger.receive(true).empty());

    // A late greeting from the peer is answered (our first answer may have been lost).
    fake_ms_value += NET_GREETING_INTERVAL_MS;
    f.deliver(greeting(0x9000));
    EXPECT_EQ(f.poll(), 0);
    EXPECT_EQ(drops.greetings, 1);
    EXPECT_EQ(f.peer.receive(true), greeting(0x1234));

    // After all that the first real packet is delivered.
    f.deliver(good);
    std::vector<uint8_t> got;
    EXPECT_EQ(f.poll(&got), 3);
    EXPECT_EQ(got, (std::vector<uint8_t>{1, 2, 3}));
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
}

TEST(NetProtocol, SenderRefusesWhatItCouldNotResend)
{
    fake_pair_t f;
    testing::internal::CaptureStdout();
    f.start();
    std::vector<uint8_t> big(NET_MAX_PACKET + 1, 1);
    EXPECT_EQ(net_post_packet(1, big.data(), NET_MAX_PACKET + 1, *f.a), -1);
    EXPECT_EQ(net_post_packet(1, big.data(), 0, *f.a), -1);
    EXPECT_EQ(net_post_packet(0, big.data(), 1, *f.a), -1);  // ourselves
    EXPECT_EQ(net_post_packet(2, big.data(), 1, *f.a), -1);
    EXPECT_EQ(net_post_packet(1, big.data(), NET_MAX_PACKET, *f.a), 0);
    std::vector<uint8_t> d = f.peer.receive();
    // NET_MAX_PACKET is 2043, as the refusal of 2044 below shows; with 3 bytes of header and 2 of
    // CRC it fills the 2048 bytes of a datagram exactly.
    EXPECT_EQ(d.size(), static_cast<size_t>(NET_DATA_SIZE));
    // Two packets that would not fit one datagram go one by one.
    f.deliver(datagram(0, 0x01, 0, {0x01}));
    EXPECT_EQ(f.poll(), 1);
    EXPECT_EQ(net_post_packet(1, big.data(), 2000, *f.a), 0);
    EXPECT_EQ(f.peer.receive().size(), static_cast<size_t>(NET_DATA_SIZE));
    fake_clock_value += NET_RESEND_TIMEOUT + 1;
    f.poll();
    EXPECT_EQ(f.peer.receive().size(), 2005u);
    // The peer acknowledges nothing: 256 packets wait, the next is refused.
    for (int i = 2; i < NET_SEQUENCE_SLOTS; i++)
    {
        ASSERT_EQ(net_post_packet(1, big.data(), 1, *f.a), 0) << i;
    }
    EXPECT_EQ(net_post_packet(1, big.data(), 1, *f.a), -1);
    // Once it reports having them all, there is room again.
    f.deliver(datagram(1, 0x01, 0, {0x02}));
    EXPECT_EQ(f.poll(), 1);
    EXPECT_EQ(net_post_packet(1, big.data(), 1, *f.a), 0);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("NET TRANSPORT ERROR: packet of 2044 bytes refused\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("acknowledges nothing, packet dropped\n"), std::string::npos);
}

TEST(NetProtocol, RequestRecordCommands)
{
    fake_pair_t f;
    testing::internal::CaptureStdout();
    f.start();
    uint8_t bytes[3] = {9, 8, 7};
    net_send_unsequenced(1, bytes, 3, NET_SEND, *f.a);
    // The bytes arrive exactly as given, without header or CRC, unlike what net_post_packet sends.
    EXPECT_EQ(f.peer.receive(), (std::vector<uint8_t>{9, 8, 7}));
    net_send_unsequenced(1, bytes, 3, NET_SEND_OTHERS, *f.a);
    EXPECT_EQ(f.peer.receive(), (std::vector<uint8_t>{9, 8, 7}));
    net_send_unsequenced(-1, bytes, 3, NET_RESET, *f.a);
    EXPECT_EQ(f.a->gcom->other, -1);
    net_send_unsequenced(-1, bytes, 3, NET_SEND, *f.a);
    net_send_unsequenced(2, bytes, 3, NET_SEND, *f.a);
    net_send_unsequenced(1, bytes, 3, 9, *f.a);
    // Covers the four calls above together: neither the reset, the two bad player numbers nor the
    // unknown command 9 may put anything on the wire.
    EXPECT_TRUE(f.peer.receive(true).empty());
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("NET TRANSPORT ERROR: send to player out of range\n"
                       "NET TRANSPORT ERROR: send to player out of range\n"
                       "NET TRANSPORT ERROR: Unknown command 9\n"),
              std::string::npos)
        << out;
}

TEST(NetProtocol, ClosedPeerPortIsForgotten)
{
    net_group_t g;
    testing::internal::CaptureStdout();
    g.add_full_mesh(2, {0x0100, 0x0200});
    ASSERT_TRUE(g.connect());
    // With its socket closed nothing listens on that port, so the system answers the next datagram
    // with a refusal, which nets[0] gets to see in a later poll.
    net_transport_close(*g.nets[1]);
    uint8_t p = 17;
    net_post_packet(1, &p, 1, *g.nets[0]);
    uint8_t data[NET_DATA_SIZE];
    int16_t from = -1;
    // An address of 0 marks a player as forgotten. The wait is in real time, since the refusal
    // comes from the system and not from the fake clock.
    for (int i = 0; i < 500 && g.nets[0]->players[1].ip != 0; i++)
    {
        net_poll_packet(&from, data, *g.nets[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g.nets[0]->players[1].ip, 0u);
    EXPECT_NE(out.find("127.0.0.1:" + std::to_string(g.ports[1]) +
                       " refused packets. He either crashed or quited abruptly. Please "
                       "restart.\n"),
              std::string::npos)
        << out;
    // Nothing more is sent to it, and the game goes on.
    EXPECT_EQ(net_post_packet(1, &p, 1, *g.nets[0]), 0);
}

// A refusal the socket reports belongs to an earlier datagram: it neither stops the next send
// to a player who is there, nor names a player after the greeting time has forgotten it.
TEST(NetProtocol, StaleRefusalsStopNoSendAndNameNoPlayer)
{
    std::vector<uint16_t> ports = free_ports(2);
    int a = sock_open_udp();
    int b = sock_open_udp();
    ASSERT_TRUE(sock_bind(a, LOOPBACK, ports[0]));
    ASSERT_TRUE(sock_bind(b, LOOPBACK, 0));
    sock_set_blocking(a, false);
    sock_set_blocking(b, false);
    uint32_t ip = 0;
    uint16_t b_port = 0;
    ASSERT_TRUE(sock_local_address(b, &ip, &b_port));
    uint8_t buffer[16];
    uint16_t from_port = 0;
    auto refuse_once = [&] {
        // ports[1] has nothing bound: the system's refusal comes back a moment later.
        sock_send_to(a, "x", 1, LOOPBACK, ports[1]);
        // The refusal must have reached socket a before the next call on it, otherwise there is no
        // pending error to test with.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    refuse_once();
    // The result is the number of bytes sent. The pending refusal concerns ports[1] and must not
    // be reported as a failure of this send to b.
    EXPECT_EQ(sock_send_to(a, "y", 1, LOOPBACK, b_port), 1);
    int n = -1;
    for (int i = 0; i < 200 && n < 0; i++)
    {
        n = sock_receive_from(b, buffer, sizeof(buffer), &ip, &from_port);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(n, 1);
    EXPECT_EQ(buffer[0], 'y');
    refuse_once();
    sock_forget_errors(a);
    // Nothing was sent to a, so once the error is forgotten the socket has nothing to report,
    // neither data nor a refusal.
    EXPECT_EQ(sock_receive_from(a, buffer, sizeof(buffer), &ip, &from_port), SOCK_WOULD_BLOCK);
    sock_close(a);
    sock_close(b);
}

TEST(NetStartup, FindsTheNetworkFileOnTheCommandLine)
{
    {
        net_transport_t t{};
        char a0[] = "brax3d";
        char a1[] = "-net";
        char* argv[] = {a0, a1};
        // "-net" with no file after it counts as no network at all: one player and no gcom.
        // Posting and polling then succeed without doing anything, and net_shutdown accepts a
        // transport that was never opened.
        EXPECT_EQ(net_startup(2, argv, t), 1);
        EXPECT_EQ(net_startup(1, argv, t), 1);
        EXPECT_EQ(t.gcom, nullptr);
        uint8_t p = 1;
        EXPECT_EQ(net_post_packet(1, &p, 1, t), 0);
        int16_t from = -1;
        uint8_t data[NET_DATA_SIZE];
        EXPECT_EQ(net_poll_packet(&from, data, t), 0);
        net_shutdown(t);
    }
    {
        net_transport_t t{};
        char a0[] = "brax3d";
        // The option is recognised with either '/' or '-' and in mixed letter case. When it is
        // given twice the last file is used, as the name in the message shows.
        char a1[] = "/NeT";
        char a2[] = "/nonexistent/first.cfg";
        char a3[] = "-Net";
        char a4[] = "/nonexistent/second.cfg";
        char* argv[] = {a0, a1, a2, a3, a4};
        testing::internal::CaptureStdout();
        EXPECT_EQ(net_startup(5, argv, t), -1);
        std::fflush(stdout);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(
                      "ERROR: Failed to open config file [/nonexistent/second.cfg]."),
                  std::string::npos);
    }
    // The whole start against a peer greeting from another thread.
    net_group_t g;
    std::vector<uint16_t> ports = free_ports(2);
    std::string path = g.dir.file("net.cfg");
    write_text(path, "interface 127.0.0.1:" + std::to_string(ports[0]) + "\nallow 127.0.0.1:" +
                         std::to_string(ports[1]) + "\n");
    std::atomic<bool> answered{false};
    // net_startup returns only when the whole greeting exchange is over, so the peer has to run
    // beside it on a thread of its own.
    std::thread peer([&] {
        fake_peer_t f;
        f.open(ports[1]);
        // Greets again about every 5 ms, because the first greetings may be sent before the
        // transport has bound its port and are then lost. The limit keeps the thread from running
        // for ever if no answer comes.
        for (int i = 0; i < 2000 && !answered; i++)
        {
            f.send(greeting(0x0001), ports[0]);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            answered = f.receive(true) == greeting(0x7000);
        }
    });
    net_transport_t t{};
    t.clock = fake_clock;
    t.forced_id = 0x7000;
    fake_clock_value = 55;
    char a0[] = "brax3d";
    char a1[] = "-net";
    char* argv[] = {a0, a1, path.data()};
    testing::internal::CaptureStdout();
    int count = net_startup(3, argv, t);
    // Joined before the checks: destroying a thread that can still be joined ends the whole
    // program.
    peer.join();
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count, 2) << out;
    EXPECT_EQ(t.gcom->own_number, 2);
    // The peer records start from the transport's clock, set to 55 above, and not from 0, which
    // would count as a long silence.
    EXPECT_EQ(t.peers[0].last_send_time, 55);
    EXPECT_NE(out.find("UDP NETWORK TRANSPORT INITIALIZING...\ninitializing WinSock...\n"),
              std::string::npos);
    EXPECT_NE(out.find("Stun is currently Disabled\n"), std::string::npos);
    testing::internal::CaptureStdout();
    net_shutdown(t);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "UDP NETWORK TRANSPORT DEINITIALIZING...\n  ...freeing gcom structure...\n"
              "  ...closing socket...\nUDP net deinitialized successfully.\n");
    EXPECT_EQ(t.gcom, nullptr);
}

TEST(NetStartup, InterruptAbortsTheGreetingExchange)
{
    net_group_t g;
    std::vector<uint16_t> ports = free_ports(2);
    testing::internal::CaptureStdout();
    net_transport_t& t = g.add("interface 127.0.0.1:" + std::to_string(ports[0]) +
                                   " allow 127.0.0.1:" + std::to_string(ports[1]),
                               0x0042);
    // No peer exists, so the handshake is still waiting when the interrupt comes.
    EXPECT_EQ(net_handshake_step(t), 0);
    // Must come before the raise, since the default action of SIGINT would end the test program.
    // raise returns after the handler has run, so the next step already sees the interrupt.
    sock_interrupt_begin();
    std::raise(SIGINT);
    EXPECT_EQ(net_handshake_step(t), -1);
    sock_interrupt_end();
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Connection attempt aborted.\n"),
              std::string::npos);
}
