/*
 * Forwards UDP datagrams between copies on loopback through one socket per ordered pair of copies,
 * losing and delaying a share of them on the way. The constructor binds the sockets and records
 * their ports, start launches the thread that polls and forwards, and config turns the recorded
 * ports into a copy's network file. config also reads copy_ports, which start fills, so start has
 * to come before config. The owner and the thread share the stop flag and the three counters as
 * atomics; the destructor ends the thread before it closes the sockets.
 */
#include "tests/game/loop/net_relay.h"

#include <chrono>
#include <cstdio>
#include <poll.h>

#include "Engine/src/net/socket.h"
#include "Engine/src/net/udp.h"
#include "Engine/src/reader.h"
#include "tests/Engine/src/net/net_fixture.h"

namespace
{
constexpr int HOLD_MS = 15;  // a held datagram goes on by itself after this long

// The one datagram of a way that waits to be overtaken. bytes and since count only while full is
// true; releasing the datagram clears full and leaves the old bytes behind.
struct held_t
{
    bool full = false;
    std::vector<uint8_t> bytes;
    std::chrono::steady_clock::time_point since;
};

// The length is compared first, so a datagram of another size is rejected without reading a byte
// of it.
bool is_greeting(const uint8_t* d, int n)
{
    return n == NET_GREETING_SIZE && d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == NET_GREETING_TYPE;
}

// The game packets of a datagram as the transport builds it (no checks beyond the bounds),
// one file each, named by their number and the copy that sent them.
void write_packets(const std::string& folder, int from, const uint8_t* d, int n, int& count)
{
    // The lengths below subtract 5 or 7 from n, so short datagrams have to leave before that.
    if (n < NET_MIN_DATAGRAM)
    {
        return;
    }
    auto put = [&](const uint8_t* p, int length) {
        // The number goes up even when the file cannot be opened, so no name is used twice in a
        // run. Packet 4 from copy 2 becomes packet4_2.
        std::string path = folder + "/packet" + std::to_string(count++) + "_" + std::to_string(from);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f != nullptr)
        {
            std::fwrite(p, 1, static_cast<size_t>(length), f);
            std::fclose(f);
        }
    };
    // The top bit of the second byte marks two packets: three header bytes, the first one's 16-bit
    // length, both packets, then two closing bytes. With n = 20 and l1 = 6, l2 is 7: bytes 5 to 10
    // and 11 to 17 are written, 18 and 19 are left out.
    if ((d[1] & 0x80) != 0)
    {
        int l1 = load_u16le(d + 3);
        int l2 = n - 7 - l1;
        // l2 >= 1 also bounds l1, which comes from the datagram itself: it can be n - 8 at the
        // most, so both writes stay inside d.
        if (l1 >= 1 && l2 >= 1)
        {
            put(d + 5, l1);
            put(d + 5 + l1, l2);
        }
    }
    else
    {
        put(d + 3, n - 5);
    }
}
}

relay_t::relay_t(int count, int drop, int swap, const std::string& capture)
    : copies(count), drop_percent(drop), swap_percent(swap), capture_folder(capture)
{
    sockets.assign(copies, std::vector<int>(copies, SOCK_INVALID));
    ports.assign(copies, std::vector<uint16_t>(copies, 0));
    for (int i = 0; i < copies; i++)
    {
        for (int j = 0; j < copies; j++)
        {
            if (i == j)
            {
                continue;
            }
            int s = sock_open_udp();
            // Port 0 lets the system pick a free port; it is read back below because config has to
            // print it.
            sock_bind(s, LOOPBACK, 0);
            // The thread reads a way until it gets a negative result; a blocking socket would stop
            // it at the first empty way.
            sock_set_blocking(s, false);
            uint32_t ip = 0;
            sock_local_address(s, &ip, &ports[i][j]);
            sockets[i][j] = s;
        }
    }
}

void relay_t::start(const std::vector<uint16_t>& ports_of_copies, uint32_t seed)
{
    // Filled before the thread exists, as the thread reads it without a lock.
    copy_ports = ports_of_copies;
    thread = std::thread([this, seed] {
        uint32_t random = seed;
        // A linear congruential step giving 0 to 99 from the upper bits: seed 1 yields 1103527590,
        // whose upper half is 16838, so the first roll is 38. The sequence repeats for a seed, but
        // which datagram meets which roll depends on arrival.
        auto next = [&random] {
            random = random * 1103515245u + 12345u;
            return static_cast<int>((random >> 16) % 100);
        };
        std::vector<std::vector<held_t>> held(copies, std::vector<held_t>(copies));
        std::vector<pollfd> fds;
        std::vector<std::pair<int, int>> ways;
        for (int i = 0; i < copies; i++)
        {
            for (int j = 0; j < copies; j++)
            {
                if (i != j)
                {
                    // fds and ways grow together: entry k of one describes the same way as entry k
                    // of the other.
                    fds.push_back({sockets[i][j], POLLIN, 0});
                    ways.emplace_back(i, j);
                }
            }
        }
        int captured = 0;
        uint8_t buffer[NET_DATA_SIZE + 64];
        while (!stop)
        {
            // The 2 ms limit lets the loop notice stop and overdue held datagrams when no traffic
            // comes.
            poll(fds.data(), fds.size(), 2);
            auto now = std::chrono::steady_clock::now();
            for (size_t k = 0; k < fds.size(); k++)
            {
                auto [i, j] = ways[k];
                // Copy i's datagram for j goes out of j's way to i, where j hears i.
                auto deliver = [&](const uint8_t* d, int n) {
                    // The receiver sees ports[j][i] as the source, which is the port config(j)
                    // allows for copy i.
                    sock_send_to(sockets[j][i], d, n, LOOPBACK, copy_ports[j]);
                    forwarded++;
                };
                held_t& h = held[i][j];
                for (;;)
                {
                    uint32_t from_ip = 0;
                    uint16_t from_port = 0;
                    int n = sock_receive_from(sockets[i][j], buffer, sizeof(buffer), &from_ip, &from_port);
                    if (n < 0)
                    {
                        break;
                    }
                    // Forwarding a length beyond the buffer would read past its end.
                    if (n > static_cast<int>(sizeof(buffer)))
                    {
                        continue;
                    }
                    if (is_greeting(buffer, n))
                    {
                        deliver(buffer, n);
                        continue;
                    }
                    // Written before the roll, so packets that are dropped next are captured too.
                    if (!capture_folder.empty())
                    {
                        write_packets(capture_folder, i, buffer, n, captured);
                    }
                    // One roll decides all three outcomes. With drop 10 and swap 20, 0 to 9 drops,
                    // 10 to 29 holds and 30 to 99 passes.
                    int roll = next();
                    if (roll < drop_percent)
                    {
                        dropped++;
                        continue;
                    }
                    if (roll < drop_percent + swap_percent)
                    {
                        // The slot takes one datagram, so the earlier one leaves first, still in
                        // its order and not counted as swapped.
                        if (h.full)
                        {
                            deliver(h.bytes.data(), static_cast<int>(h.bytes.size()));
                        }
                        h.bytes.assign(buffer, buffer + n);
                        h.full = true;
                        h.since = now;
                        continue;
                    }
                    // The newer datagram goes out before the held one; this order is the swap.
                    deliver(buffer, n);
                    if (h.full)
                    {
                        deliver(h.bytes.data(), static_cast<int>(h.bytes.size()));
                        h.full = false;
                        swapped++;
                    }
                }
                // Releases the last datagram of a burst, which no later one would push out. It
                // counts as swapped although nothing passed it.
                if (h.full && now - h.since > std::chrono::milliseconds(HOLD_MS))
                {
                    deliver(h.bytes.data(), static_cast<int>(h.bytes.size()));
                    h.full = false;
                    swapped++;
                }
            }
        }
    });
}

relay_t::~relay_t()
{
    // The thread uses the sockets until it ends, so it is stopped and joined before they close. If
    // start was never called, there is nothing to join.
    stop = true;
    if (thread.joinable())
    {
        thread.join();
    }
    for (auto& row : sockets)
    {
        for (int s : row)
        {
            sock_close(s);
        }
    }
}

// Lists ports[i][j], the relay's sockets that copy i sends to and hears from, and never the real
// ports of the other copies.
std::string relay_t::config(int i) const
{
    std::string text = "interface 127.0.0.1:" + std::to_string(copy_ports[i]) + "\n";
    for (int j = 0; j < copies; j++)
    {
        if (j != i)
        {
            text += "allow 127.0.0.1:" + std::to_string(ports[i][j]) + "\n";
        }
    }
    return text;
}
