// Fuzzer of the UDP transport's datagram reader and of the network-file parser (built with
// -DBRAX_FUZZ=ON and run by tools/fuzz/run.sh; not part of CI).
//
// An input is a list of operations on one transport (player 1 of 2): feed a datagram from
// player 2 as it came, feed one with its CRC made right (so mutations reach the header
// logic), post a packet, or let the clock run and poll (resends). Every datagram the
// transport sends is parsed back and its packets compared with what was posted; an input
// starting with 'C' is a network file instead. With BRAX_FUZZ_NET_SEEDS set to a folder the
// harness writes its seeds there (datagrams as a clean exchange sends them) and ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/crc.h"
#include "Engine/src/net/net_config.h"
#include "Engine/src/net/socket.h"
#include "Engine/src/net/udp.h"
#include "Engine/src/reader.h"
#include "tools/fuzz/fuzz_entry.h"

static int32_t fuzz_clock = 0;
static int16_t posted_length[256];

static int32_t clock_hook()
{
    return fuzz_clock;
}

static void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

static uint8_t pattern(int sequence, int i)
{
    return static_cast<uint8_t>(i == 0 ? sequence : sequence * 31 + i);
}

static void check_packet(const uint8_t* p, int length, int sequence)
{
    if (length != posted_length[sequence & 255])
    {
        fail("resent packet has another length");
    }
    for (int i = 0; i < length; i++)
    {
        if (p[i] != pattern(sequence & 255, i))
        {
            fail("resent packet has other bytes");
        }
    }
}

// Parses back every datagram the transport sends.
static int sink(net_transport_t& from, const uint8_t* d, int n, uint32_t, uint16_t)
{
    // The answer to a greeting-shaped datagram.
    if (n == NET_GREETING_SIZE && d[0] == 0 && d[1] == 0 && d[2] == 0 &&
        d[3] == NET_GREETING_TYPE && load_u16le(d + 4) == from.own_id)
    {
        return n;
    }
    if (n < NET_MIN_DATAGRAM || n > NET_DATA_SIZE)
    {
        fail("datagram size");
    }
    if (load_u16le(d + n - 2) != crc16_ccitt_backward(d, n - 2))
    {
        fail("datagram CRC");
    }
    if (d[1] & 0x80)
    {
        int l1 = load_u16le(d + 3);
        int l2 = n - 7 - l1;
        if (l1 < 1 || l2 < 1)
        {
            fail("two-packet lengths");
        }
        check_packet(d + 5, l1, d[0]);
        check_packet(d + 5 + l1, l2, d[0] + 1);
    }
    else
    {
        check_packet(d + 3, n - 5, d[0]);
    }
    return n;
}

static net_transport_t t;

static void set_up()
{
    static bool done = false;
    if (!done)
    {
        done = true;
        t.sock = sock_open_udp();  // never bound: receives find nothing, sends go to the sink
        sock_set_blocking(t.sock, false);
        t.gcom = new gcom_t{};
        t.gcom->own_number = 1;
        t.gcom->player_count = 2;
        t.players[1].ip = 0x7F000001u;
        t.players[1].port = 9;
        t.clock = clock_hook;
        t.datagram_out = sink;
        t.handshake_done = true;
    }
    fuzz_clock = 0;
    net_start_peers(t);
    t.drops = net_drop_counts_t{};
}

static void check_state()
{
    const net_peer_t& p = t.peers[1];
    if (p.out_sent < 0 || p.out_sent > p.out_queued || p.out_sent < p.out_queued - 256)
    {
        fail("out_sent outside what can be sent");
    }
    if (p.out_queued - p.peer_acked > 256 || p.in_count < 0)
    {
        fail("counters");
    }
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == 'C')
    {
        net_settings_t s;
        net_settings_defaults(s);
        net_parse_config(reinterpret_cast<const char*>(data + 1), size - 1, s);
        if (s.allowed_count > NET_MAX_ALLOWED || s.broadcast_count < 0 || s.broadcast_count > 15)
        {
            fail("settings");
        }
        return 0;
    }
    set_up();
    reader_t r = reader_make(data, size);
    uint8_t out[NET_DATA_SIZE];
    std::vector<uint8_t> buffer;
    while (reader_left(r) > 0)
    {
        uint8_t op = read_u8(r);
        switch (op & 3)
        {
        case 0:
        case 3:
        {
            int length = read_u16le(r) % (NET_DATA_SIZE + 64);
            int take =
                static_cast<int>(std::min<size_t>(static_cast<size_t>(length), reader_left(r)));
            buffer.assign(data + r.pos, data + r.pos + take);
            read_skip(r, static_cast<size_t>(take));
            if ((op & 3) == 3 && take >= 2)
            {
                store_u16le(buffer.data() + take - 2,
                            crc16_ccitt_backward(buffer.data(), take - 2));
            }
            int16_t from = -1;
            int n = net_take_datagram(t, 1, buffer.data(), take, &from, out);
            if (n < 0 || n > NET_MAX_PACKET || (n > 0 && (from != 1 || n > take - 5)))
            {
                fail("delivered packet");
            }
            break;
        }
        case 1:
        {
            int length = read_u16le(r) % (NET_DATA_SIZE + 8);
            uint8_t packet[NET_DATA_SIZE + 8];
            int sequence = t.peers[1].out_queued & 255;
            for (int i = 0; i < length; i++)
            {
                packet[i] = pattern(sequence, i);
            }
            int16_t before = posted_length[sequence];
            posted_length[sequence] = static_cast<int16_t>(length);
            if (net_post_packet(1, packet, length, t) != 0)
            {
                posted_length[sequence] = before;
            }
            break;
        }
        default:
        {
            fuzz_clock += read_u8(r);
            int16_t from = -1;
            for (int k = 0; k < 4; k++)
            {
                if (net_poll_packet(&from, out, t) < 0)
                {
                    fail("poll");
                }
            }
            break;
        }
        }
        check_state();
    }
    return 0;
}

// Seeds: datagrams as a clean exchange sends them, one operation list per file.
static void write_seed(const std::string& folder, int n, const std::vector<uint8_t>& bytes)
{
    std::string path = folder + "/seed" + std::to_string(n);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr)
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

static void add_datagram(std::vector<uint8_t>& ops, const std::vector<uint8_t>& d)
{
    ops.push_back(0);
    ops.push_back(static_cast<uint8_t>(d.size()));
    ops.push_back(static_cast<uint8_t>(d.size() >> 8));
    ops.insert(ops.end(), d.begin(), d.end());
}

static std::vector<uint8_t> build(uint8_t seq, uint8_t flags, uint8_t ack,
                                  std::vector<uint8_t> a, std::vector<uint8_t> b = {})
{
    std::vector<uint8_t> out(NET_DATA_SIZE);
    int n = net_build_datagram(out.data(), seq, flags, ack, a.data(), static_cast<int>(a.size()),
                               b.empty() ? nullptr : b.data(), static_cast<int>(b.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

static void write_seeds(const std::string& folder)
{
    std::vector<uint8_t> input_tic = {17, 0x05, 0x10, 0x00, 0x20, 0x00, 0x7A};
    std::vector<uint8_t> names = {6, 0, 'P', 'L', 'A', 'Y', 'E', 'R', 0};
    std::vector<uint8_t> ops;
    for (int i = 0; i < 6; i++)
    {
        ops.push_back(1);
        ops.push_back(static_cast<uint8_t>(3 + i * 5));
        ops.push_back(0);
        add_datagram(ops, build(static_cast<uint8_t>(i), 0, static_cast<uint8_t>(i + 1),
                                i == 0 ? names : input_tic));
    }
    write_seed(folder, 0, ops);
    ops.clear();
    add_datagram(ops, build(0, 0x80, 0, names, input_tic));
    add_datagram(ops, build(2, 0x09, 0, {0xFF, 0x01}));
    ops.push_back(2);
    ops.push_back(61);
    write_seed(folder, 1, ops);
    ops.clear();
    for (int i = 0; i < 40; i++)
    {
        ops.push_back(1);
        ops.push_back(static_cast<uint8_t>(1 + i));
        ops.push_back(0);
    }
    add_datagram(ops, build(0, 0x01, 3, {250}));
    ops.push_back(2);
    ops.push_back(70);
    add_datagram(ops, build(1, 0x0A, 7, {127}));
    write_seed(folder, 2, ops);
    const char* config = "Cinterface 127.0.0.1:1635\nmode peer\nallow 10.0.0.2\n"
                         "allow 10.0.0.3:any\nbroadcast 3\n";
    write_seed(folder, 3, std::vector<uint8_t>(config, config + std::strlen(config)));
}

// The transport's messages would only slow the run down.
int LLVMFuzzerInitialize(int*, char***)
{
    const char* seeds = std::getenv("BRAX_FUZZ_NET_SEEDS");
    if (seeds != nullptr)
    {
        write_seeds(seeds);
        std::exit(0);
    }
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
    {
        return 1;
    }
    return 0;
}
