// UDP transport. Every datagram is checked in full (length, CRC, the first packet's length)
// before any of its header counters are believed: packets come from outside.
#include "Engine/src/net/udp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/net/socket.h"
#include "Engine/src/reader.h"
#include "Engine/src/strutil.h"

// Runs a peer-to-peer game over UDP: greetings find the peers, sorting their identifiers numbers
// the players, and numbered packets then carry counters that repair losses. Posting stores a
// packet in the peer's ring and sends what is due; polling first handles timeouts, then delivers
// the held packet or reads new datagrams. Both directions share the request record gcom, so each
// operation overwrites the data of the one before. Peers are prepared with net_start_peers after
// opening, and polling must be repeated because timed-out resends start only there.
net_transport_t net_main;

// A heard peer's repeated greeting is answered at most this often: its answer may have been
// lost, but two peers must not echo each other's answers for ever.
constexpr uint32_t GREETING_ANSWER_GAP_MS = NET_GREETING_INTERVAL_MS / 2;

// Datagrams one poll reads at most before it returns nothing, so a flood cannot hold the
// main thread.
constexpr int POLL_DATAGRAM_LIMIT = 64;

// Resend timing uses this game clock, while greetings use milliseconds. Either source can be
// replaced by a function in the transport.
static int32_t clock_now(const net_transport_t& t)
{
    return t.clock != nullptr ? t.clock() : game_clock;
}

static uint32_t ms_now(const net_transport_t& t)
{
    return t.milliseconds != nullptr ? t.milliseconds() : timer_milliseconds();
}

// Without a request record we count as one player, so the packet functions return early when no
// network is open.
static int player_count(const net_transport_t& t)
{
    return t.gcom != nullptr ? t.gcom->player_count : 1;
}

// The record numbers players from 1, while the tables are indexed from 0.
static int own_index(const net_transport_t& t)
{
    return t.gcom != nullptr ? t.gcom->own_number - 1 : 0;
}

// The text of the socket layer's last error.
struct error_text_t
{
    char text[256];
};

// Returned by value so that a printf call can use the text directly: the temporary lives until
// that whole statement ends.
static error_text_t last_error_text()
{
    error_text_t e;
    sock_error_text(sock_last_error(), e.text, sizeof(e.text));
    return e;
}

static void print_receive_error(int wanted, uint32_t ip, uint16_t port)
{
    char address[16];
    sock_address_text(ip, address, sizeof(address));
    std::printf("recvfrom err rc==%d when getting %d from %s:%d [%s].\n", sock_last_error(),
                wanted, address, port, last_error_text().text);
}

// ---------------------------------------------------------------- sending

int net_send_datagram(net_transport_t& t, const uint8_t* data, int length, uint32_t ip,
                      uint16_t port)
{
    // The result is returned even after a failure is printed, because callers compare it with the
    // length.
    int rc = sock_send_to(t.sock, data, length, ip, port);
    if (rc != length)
    {
        char address[16];
        sock_address_text(ip, address, sizeof(address));
        std::printf("sendto err rc==%d when sending %d to %s:%d [%s].\n", rc, length, address,
                    port, last_error_text().text);
    }
    return rc;
}

// Greetings and packets alike leave through here, so a datagram_out function sees all outgoing
// traffic and decides whether it reaches the socket.
static int send_out(net_transport_t& t, const uint8_t* data, int length, uint32_t ip,
                    uint16_t port)
{
    if (t.datagram_out != nullptr)
    {
        return t.datagram_out(t, data, length, ip, port);
    }
    return net_send_datagram(t, data, length, ip, port);
}

static void send_to_entry(net_transport_t& t, int entry, const uint8_t* data, int length)
{
    const net_address_t& a = t.players[entry];
    // A zero address marks a player who refused our packets; sending to him is skipped without a
    // message.
    if (a.ip == 0)
    {
        return;
    }
    if (send_out(t, data, length, a.ip, a.port) != length)
    {
        char address[16];
        sock_address_text(a.ip, address, sizeof(address));
        std::printf("NET TRANSPORT ERROR: send failed to %s:%d\n", address, a.port);
    }
}

static void send_greeting(net_transport_t& t, uint32_t ip, uint16_t port)
{
    uint8_t greeting[NET_GREETING_SIZE] = {0, 0, 0, NET_GREETING_TYPE, 0, 0};
    // The identifier travels low byte first, so 0x1234 becomes 34 12; the receiver reads it from
    // the same offset.
    store_u16le(greeting + 4, t.own_id);
    send_out(t, greeting, NET_GREETING_SIZE, ip, port);
}

static bool is_greeting(const uint8_t* data, int length)
{
    return length == NET_GREETING_SIZE && data[0] == 0 && data[1] == 0 && data[2] == 0 &&
           data[3] == NET_GREETING_TYPE;
}

// ---------------------------------------------------------------- receiving

static int find_player(const net_transport_t& t, uint32_t ip, uint16_t port)
{
    for (int i = 0; i < player_count(t); i++)
    {
        // The test for zero keeps cleared entries from matching a datagram whose sender is
        // unknown.
        if (t.players[i].ip == ip && t.players[i].port == port && ip != 0)
        {
            return i;
        }
    }
    return -1;
}

// Leaves its result in the request record: other is the sender's number from 1, or -1 when nothing
// usable came. The received flag tells the two cases of -1 apart, since the poll stops when
// nothing waited but reads on after a dropped datagram.
static void receive_datagram(net_transport_t& t)
{
    gcom_t& g = *t.gcom;
    g.other = -1;
    g.data_bytes = 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    int n = sock_receive_from(t.sock, g.data, NET_DATA_SIZE, &ip, &port);
    t.received = n != SOCK_WOULD_BLOCK;
    if (n == SOCK_WOULD_BLOCK)
    {
        return;
    }
    if (n == SOCK_REFUSED)
    {
        int p = find_player(t, ip, port);
        if (p >= 0 && p != own_index(t))
        {
            char address[16];
            sock_address_text(ip, address, sizeof(address));
            std::printf("%s:%d refused packets. He either crashed or quited abruptly. Please "
                        "restart.\n",
                        address, port);
            // With the address cleared, later sends skip this entry and datagrams from there no
            // longer match it. The player count and everyone's number stay the same.
            t.players[p].ip = 0;
        }
        return;
    }
    if (n == SOCK_ERROR)
    {
        print_receive_error(NET_DATA_SIZE, ip, port);
        return;
    }
    int p = find_player(t, ip, port);
    // Our own datagrams come back when we send to everyone with our own address listed.
    if (p < 0 || p == own_index(t))
    {
        t.drops.unlisted++;
        return;
    }
    if (n > NET_DATA_SIZE)
    {
        t.drops.bad_length++;
        // A request is one more than the count the peer says it has honoured, so asking again
        // before it answers is still the same request. With peer_honoured 4 we send 5; the peer
        // has 4, sees the difference, goes back and reports 5, which settles the request.
        t.peers[p].resend_request = static_cast<uint8_t>(t.peers[p].peer_honoured + 1);
        return;
    }
    g.other = static_cast<int16_t>(p + 1);
    g.data_bytes = static_cast<int16_t>(n);
}

void net_execute(net_transport_t& t)
{
    if (t.sock < 0 || t.gcom == nullptr)
    {
        return;
    }
    gcom_t& g = *t.gcom;
    int count = player_count(t);
    // The length comes from the shared record, so it is forced into the size of the data buffer
    // before any send uses it.
    int length = std::clamp<int>(g.data_bytes, 0, NET_DATA_SIZE);
    switch (g.command)
    {
    case NET_SEND:
        if (g.other < 1 || g.other > count)
        {
            std::printf("NET TRANSPORT ERROR: send to player out of range\n");
            return;
        }
        send_to_entry(t, g.other - 1, g.data, length);
        break;
    case NET_RECEIVE:
        receive_datagram(t);
        break;
    case NET_SEND_ALL:
    case NET_SEND_OTHERS:
        for (int i = 0; i < count; i++)
        {
            // NET_SEND_ALL also sends to our own entry, and the receive side drops that copy;
            // NET_SEND_OTHERS leaves it out here.
            if (g.command == NET_SEND_OTHERS && i + 1 == g.own_number)
            {
                continue;
            }
            send_to_entry(t, i, g.data, length);
        }
        break;
    case NET_RESET:
        g.other = -1;
        break;
    default:
        std::printf("NET TRANSPORT ERROR: Unknown command %d\n", g.command);
        g.other = -1;
        break;
    }
}

// ---------------------------------------------------------------- opening

static bool read_config(net_transport_t& t, const char* config_file)
{
    int handle = config_file != nullptr ? file_open(config_file, 0) : -1;
    if (handle < 0)
    {
        std::printf("ERROR: Failed to open config file [%s].\n",
                    config_file != nullptr ? config_file : "");
        return false;
    }
    // A failed length or read counts as zero bytes, so the parser sees an empty text and the
    // defaults remain.
    int32_t length = std::max<int32_t>(file_length(handle), 0);
    std::vector<char> text(static_cast<size_t>(length));
    int32_t got = length > 0 ? file_read(handle, text.data(), length) : 0;
    file_close(handle);
    // Only the bytes actually read are parsed, not the full buffer.
    net_parse_config(text.data(), static_cast<size_t>(std::max<int32_t>(got, 0)), t.settings);
    return true;
}

// Returns early on failure with the socket still open; net_transport_open then closes it through
// net_transport_close.
static bool open_socket(net_transport_t& t)
{
    net_settings_t& s = t.settings;
    char address[16];
    sock_address_text(s.interface_ip, address, sizeof(address));
    std::printf("Setting up UDP interface %s:%d...\n", address, s.port);
    std::printf("Stun is currently %s\n", t.stun ? "Enabled" : "Disabled");
    t.sock = sock_open_udp();
    if (t.sock < 0)
    {
        std::printf("socket creation failed: %s\n", last_error_text().text);
        return false;
    }
    // The handshake and the poll read until nothing waits, so a blocking socket would stop the
    // game in its first empty read.
    if (!sock_set_blocking(t.sock, false))
    {
        std::printf("set socket %sblocking failed: %s\n", "non-", last_error_text().text);
        return false;
    }
    if (!sock_bind(t.sock, s.interface_ip, s.port))
    {
        std::printf("socket binding failed: %s\n", last_error_text().text);
        return false;
    }
    t.own_ip = s.interface_ip;
    t.own_port = s.port;
    uint32_t bound_ip = 0;
    uint16_t bound_port = 0;
    // If the system cannot say, the configured port stays as our own.
    if (sock_local_address(t.sock, &bound_ip, &bound_port))
    {
        t.own_port = bound_port;  // port "any" binds some free port
    }
    return true;
}

static bool prepare_handshake(net_transport_t& t)
{
    net_settings_t& s = t.settings;
    std::printf("peer-to-peer init. CTRL-C to abort...\n");
    // Counts us as well: three allowed peers give 4 players, with 3 candidates to greet and 3 to
    // hear from.
    int count = s.allowed_count + 1;
    if (s.broadcast_count > 0)
    {
        // An allowed list names the peers in advance, while broadcast fills the same table from
        // whoever answers, so only one of them can be used.
        if (s.allowed_count > 0)
        {
            std::printf("ERROR: Can't do both 'broadcast' and 'allow'.\n");
            return false;
        }
        if (!sock_set_broadcast(t.sock, true))
        {
            std::printf("%sset SO_BROADCAST failed: %s\n", "", last_error_text().text);
            return false;
        }
        count = s.broadcast_count + 1;
    }
    t.gcom->player_count = static_cast<int16_t>(count);
    t.candidates = count - 1;
    t.to_hear = count - 1;
    for (int i = 0; i < s.allowed_count; i++)
    {
        // The peers take the first entries; our own goes behind them once everybody has been
        // heard.
        t.players[i] = s.allowed[i];
    }
    t.own_id = t.forced_id;
    // Zero means that no identifier is set, so a draw of zero is repeated.
    while (t.own_id == 0)
    {
        t.own_id = static_cast<uint16_t>(std::rand() & 0xFFFF);
    }
    std::printf("(This client's ID for this round is 0x%X.)\n\n", t.own_id);
    std::printf("Waiting for %d player%s...\n", count - 1, count - 1 == 1 ? "" : "s");
    if (count == 1)
    {
        std::printf("Hmmm...don't have time to play with myself.\n");
        return false;
    }
    t.greet_next = 0;
    t.greetings_sent = 0;
    return true;
}

bool net_transport_begin(net_transport_t& t, const char* config_file)
{
    std::printf("UDP NETWORK TRANSPORT INITIALIZING...\n");
    t.abort = false;
    std::printf("initializing WinSock...\n");
    // These status lines are fixed text, apart from the socket limit; no such library is started.
    std::printf("WinSock initialized.\n");
    std::printf("  - Caller uses version %d.%d, highest supported is %d.%d.\n", 1, 1, 1, 1);
    std::printf("  - Implementation description: [%s].\n", "POSIX sockets");
    std::printf("  - System status: [%s].\n", "Running");
    std::printf("  - Max sockets: %d.\n", sock_max_sockets());
    std::printf("  - Max UDP datagram size: %d.\n", 65507);

    // Whatever an earlier opening left is released first, so the function can be called again on
    // the same transport.
    sock_close(t.sock);
    delete t.gcom;
    t.gcom = new gcom_t{};
    t.gcom->own_number = 1;
    t.gcom->player_count = 1;
    t.sock = SOCK_INVALID;
    net_settings_defaults(t.settings);
    // Handshake entries are recognised as free or not yet heard by their zeros, so old ones must
    // not remain.
    std::memset(t.players, 0, sizeof(t.players));
    std::memset(t.ids, 0, sizeof(t.ids));
    std::memset(t.heard, 0, sizeof(t.heard));
    t.handshake_done = false;

    if (!read_config(t, config_file) || !open_socket(t))
    {
        return false;
    }
    // Only peer mode goes on to a handshake; the other modes fail after the socket has been
    // opened.
    switch (t.settings.mode)
    {
    case NET_MODE_PEER:
        return prepare_handshake(t);
    case NET_MODE_SERVER:
        std::printf("Server code NOT implemented!\n");
        return false;
    case NET_MODE_CLIENT:
        std::printf("Client code NOT implemented!\n");
        return false;
    default:
        std::printf("wtf?!\n");
        return false;
    }
}

static void greet_due_peers(net_transport_t& t, uint32_t now)
{
    bool first = t.greetings_sent == 0;
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms. The first greeting goes out without waiting.
    if (!first && now - t.last_greeting_ms < NET_GREETING_INTERVAL_MS)
    {
        return;
    }
    t.greetings_sent++;
    t.last_greeting_ms = now;
    if (t.settings.broadcast_count > 0)
    {
        std::printf("%sroadcasting greeting...\n", first ? "B" : "Reb");
        // One datagram goes to the whole local network at our own port number, so it reaches only
        // players who listen on that same port.
        send_greeting(t, 0xFFFFFFFFu, t.own_port);
        return;
    }
    for (int i = 0; i < t.candidates; i++)
    {
        // Peers already heard are left out. With stun on, only the peer whose turn it is gets a
        // greeting, so the peers are worked through in table order.
        if (t.heard[i] || (t.stun && i != t.greet_next))
        {
            continue;
        }
        char address[16];
        sock_address_text(t.players[i].ip, address, sizeof(address));
        // The format is %s followed by "ending", which prints "Sending" the first time and
        // "Resending" afterwards.
        std::printf("%sending greeting to %s:%d...\n", first ? "S" : "Res", address,
                    t.players[i].port);
        send_greeting(t, t.players[i].ip, t.players[i].port);
        t.peers[i].last_greeting_ms = now;
    }
}

// The table entry a handshake datagram belongs to, taking a free entry or a changed port
// only for a real greeting; -1 when none.
static int handshake_entry(net_transport_t& t, uint32_t ip, uint16_t port, bool greeting)
{
    for (int i = 0; i < t.candidates; i++)
    {
        if (t.players[i].ip == ip && t.players[i].port == port)
        {
            return i;
        }
    }
    if (!greeting)
    {
        return -1;
    }
    if (!t.stun)
    {
        for (int i = 0; i < t.candidates; i++)
        {
            if (!t.heard[i] && t.players[i].ip == ip)
            {
                char address[16];
                sock_address_text(ip, address, sizeof(address));
                std::printf("Different player Port Number detected. %s:%i\n", address,
                            t.players[i].port);
                t.players[i].port = port;
                std::printf("Changed to %s:%i, player may be behind a firewall.\n", address,
                            port);
                return i;
            }
        }
    }
    if (t.settings.broadcast_count > 0)
    {
        for (int i = 0; i < t.candidates; i++)
        {
            // Broadcast entries start empty and go to players in the order their greetings arrive.
            // Once all candidates are taken, another sender gets -1.
            if (t.players[i].ip == 0 && t.players[i].port == 0)
            {
                t.players[i].ip = ip;
                t.players[i].port = port;
                return i;
            }
        }
    }
    return -1;
}

// Orders everyone by identifier and finds our number; false on two equal identifiers.
static bool number_players(net_transport_t& t)
{
    // Every machine sorts the same identifiers, so all reach the same numbering without a further
    // message. If we have 0x50 and the others 0x20 and 0x90, the order is 0x20, 0x50, 0x90 and we
    // are player 2.
    int count = t.candidates + 1;
    int own = t.candidates;
    t.players[own].ip = t.own_ip;
    t.players[own].port = t.own_port;
    t.ids[own] = t.own_id;
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int i = 0; i + 1 < count; i++)
        {
            if (t.ids[i] > t.ids[i + 1])
            {
                std::swap(t.ids[i], t.ids[i + 1]);
                std::swap(t.players[i], t.players[i + 1]);
                // Follows our own entry through the swap, since its final place becomes our
                // number.
                own = own == i ? i + 1 : (own == i + 1 ? i : own);
                swapped = true;
            }
        }
    }
    for (int i = 0; i + 1 < count; i++)
    {
        // Sorting puts equal identifiers side by side. Each machine could order such a pair
        // differently, so the numbering would not agree and the start is given up.
        if (t.ids[i] == t.ids[i + 1])
        {
            std::printf("ERROR: Two players have the same random ID!\n");
            std::printf("ERROR: Please restart the game to generate new IDs.\n");
            return false;
        }
    }
    t.gcom->own_number = static_cast<int16_t>(own + 1);
    for (int i = 0; i < count; i++)
    {
        char address[16];
        sock_address_text(t.players[i].ip, address, sizeof(address));
        std::printf("%s:%i is player #%i.\n", address, t.players[i].port, i + 1);
    }
    std::printf("Everyone ready! We are player #%i\n", own + 1);
    // Broadcasting was needed only to find the players; failing to switch it off is reported but
    // does not stop the game.
    if (t.settings.broadcast_count > 0 && !sock_set_broadcast(t.sock, false))
    {
        std::printf("%sset SO_BROADCAST failed: %s\n", "un", last_error_text().text);
    }
    t.gcom->game_type = NET_GAME_TYPE;
    return true;
}

// Does one round and handles at most one datagram: 1 means everyone is numbered, 0 means call
// again, and -1 means failed or aborted. Further calls after success keep returning 1.
int net_handshake_step(net_transport_t& t)
{
    if (t.handshake_done)
    {
        return 1;
    }
    if (t.gcom == nullptr || t.sock < 0)
    {
        return -1;
    }
    // The interrupt becomes the transport's own abort flag, which stays set until the next
    // net_transport_begin.
    if (sock_interrupted())
    {
        t.abort = true;
    }
    if (t.abort)
    {
        std::printf("Connection attempt aborted.\n");
        return -1;
    }
    uint32_t now = ms_now(t);
    greet_due_peers(t, now);
    if (t.yield != nullptr)
    {
        t.yield();
    }
    else
    {
        display_yield();
    }

    uint8_t data[NET_GREETING_SIZE];
    uint32_t ip = 0;
    uint16_t port = 0;
    // The buffer holds just a greeting, but the real length is returned, so a longer datagram is
    // still recognised as missized below.
    int n = sock_receive_from(t.sock, data, NET_GREETING_SIZE, &ip, &port);
    if (n == SOCK_ERROR)
    {
        print_receive_error(NET_GREETING_SIZE, ip, port);
    }
    // A refusal now only means that peer has not started yet.
    if (n < 0 || ip == 0 || (ip == t.own_ip && port == t.own_port))
    {
        return 0;
    }
    // With stun on, only the peer being greeted is listened to, and both address and port must
    // match. Others are ignored without a message and must greet again when their turn comes.
    if (t.stun && (t.greet_next >= t.candidates || t.players[t.greet_next].ip != ip ||
                   t.players[t.greet_next].port != port))
    {
        return 0;
    }
    bool greeting = is_greeting(data, n);
    uint16_t id = greeting ? load_u16le(data + 4) : 0;
    // Our own broadcast comes back to us from our own port.
    if (greeting && id == t.own_id && port == t.own_port)
    {
        return 0;
    }
    char address[16];
    sock_address_text(ip, address, sizeof(address));
    // The entry is looked up before size and type are judged, so strangers get the message that
    // they are not allowed and only table members reach the two checks below.
    int i = handshake_entry(t, ip, port, greeting);
    if (i < 0)
    {
        std::printf("%s:%d is not an allowed player.\n", address, port);
        return 0;
    }
    if (n != NET_GREETING_SIZE)
    {
        std::printf("Missized packet/packet fragment from %s:%i\n", address, port);
        return 0;
    }
    if (!greeting)
    {
        std::printf("Unexpected packet type from %s:%i\n", address, port);
        return 0;
    }
    if (t.heard[i])
    {
        // Our answer may have been lost: that peer still waits for it.
        if (now - t.peers[i].last_greeting_ms >= GREETING_ANSWER_GAP_MS)
        {
            send_greeting(t, ip, port);
            t.peers[i].last_greeting_ms = now;
        }
        return 0;
    }
    t.ids[i] = id;
    t.heard[i] = true;
    t.to_hear--;
    std::printf("Heard from %s:%i (id 0x%X). %d player%s to go.\n", address, port, id, t.to_hear,
                t.to_hear == 1 ? "" : "s");
    // Answered at once because the regular greetings skip a peer that has been heard, yet he still
    // needs our identifier.
    send_greeting(t, ip, port);
    t.peers[i].last_greeting_ms = now;
    if (t.stun)
    {
        // Moves on past every peer already heard, so the next greeting goes to the first one still
        // missing.
        while (t.greet_next < t.candidates && t.heard[t.greet_next])
        {
            t.greet_next++;
        }
    }
    if (t.to_hear > 0)
    {
        return 0;
    }
    if (!number_players(t))
    {
        return -1;
    }
    // Greetings to players not started yet were refused; those reports must not later be
    // taken for a player who left.
    sock_forget_errors(t.sock);
    t.handshake_done = true;
    return 1;
}

bool net_transport_open(net_transport_t& t, const char* config_file)
{
    sock_interrupt_begin();
    bool ok = net_transport_begin(t, config_file);
    if (ok)
    {
        int r = 0;
        // Each step yields to the display or to the caller's function, so the wait needs no body
        // here.
        while ((r = net_handshake_step(t)) == 0)
        {
        }
        ok = r > 0;
    }
    // Runs on success and failure alike, so the previous interrupt handler always comes back.
    sock_interrupt_end();
    if (!ok)
    {
        net_transport_close(t);
    }
    return ok;
}

static void free_packet_stores(net_transport_t& t)
{
    for (net_peer_t& peer : t.peers)
    {
        delete[] peer.packet_store;
        // Cleared so that a second call deletes nothing twice; the next posted packet allocates a
        // new store.
        peer.packet_store = nullptr;
    }
}

// Accepts a transport that was opened only partly: the record and the socket are each released
// only if present, which lets a failed opening use it for cleaning up.
void net_transport_close(net_transport_t& t)
{
    std::printf("UDP NETWORK TRANSPORT DEINITIALIZING...\n");
    if (t.gcom != nullptr)
    {
        std::printf("  ...freeing gcom structure...\n");
        delete t.gcom;
        t.gcom = nullptr;
    }
    if (t.sock >= 0)
    {
        std::printf("  ...closing socket...\n");
        if (!sock_set_blocking(t.sock, true))
        {
            std::printf("set socket %sblocking failed: %s\n", "", last_error_text().text);
        }
        sock_close(t.sock);
        t.sock = SOCK_INVALID;
    }
    free_packet_stores(t);
    t.handshake_done = false;
    std::printf("UDP net deinitialized successfully.\n");
}

static void clear_peers(net_transport_t& t)
{
    // The stores must go before the records are overwritten, or the pointers to them would be
    // lost.
    free_packet_stores(t);
    for (net_peer_t& peer : t.peers)
    {
        peer = net_peer_t{};
    }
    t.held = false;
}

void net_start_peers(net_transport_t& t)
{
    uint32_t greeted[NET_MAX_PLAYERS];
    for (int i = 0; i < NET_MAX_PLAYERS; i++)
    {
        // The greeting times are kept across the clearing so that the limit on repeated answers
        // still holds just after the start.
        greeted[i] = t.peers[i].last_greeting_ms;
    }
    clear_peers(t);
    int32_t now = clock_now(t);
    for (int i = 0; i < NET_MAX_PLAYERS; i++)
    {
        // Timeouts count from now instead of from a cleared time, which could make every peer
        // overdue at the first poll.
        t.peers[i].last_send_time = now;
        t.peers[i].last_greeting_ms = greeted[i];
    }
}

// Returns the number of players: 1 when no network was asked for, and -1 when it was asked for but
// could not be opened.
int net_startup(int argc, char** argv, net_transport_t& t)
{
    clear_peers(t);
    int found = 0;
    for (int i = 1; i < argc; i++)
    {
        const char* arg = argv[i];
        if ((arg[0] == '-' || arg[0] == '/') && str_ieq(arg + 1, "net"))
        {
            // The search runs to the end, so the last "-net" or "/net" wins.
            found = i;
        }
    }
    // A switch that is the last argument has no file name behind it and counts as playing alone.
    if (found == 0 || found == argc - 1)
    {
        return 1;
    }
    if (!net_transport_open(t, argv[found + 1]))
    {
        return -1;
    }
    net_start_peers(t);
    return t.gcom->player_count;
}

// ---------------------------------------------------------------- numbered packets

int net_build_datagram(uint8_t* out, uint8_t sequence, uint8_t flags, uint8_t ack,
                       const uint8_t* first, int first_length, const uint8_t* second,
                       int second_length)
{
    out[0] = sequence;
    out[1] = flags;
    out[2] = ack;
    int n = NET_HEADER_SIZE;
    if (second != nullptr)
    {
        // The top flag bit announces two packets, and only then is the first length written. The
        // second length is not sent: the receiver gets it by subtracting from the datagram's size.
        out[1] |= 0x80;
        store_u16le(out + n, static_cast<uint16_t>(first_length));
        n += 2;
    }
    std::memcpy(out + n, first, static_cast<size_t>(first_length));
    n += first_length;
    if (second != nullptr)
    {
        std::memcpy(out + n, second, static_cast<size_t>(second_length));
        n += second_length;
    }
    // The checksum covers everything before it, header and lengths included, so it must be
    // computed last.
    store_u16le(out + n, crc16_ccitt_backward(out, n));
    return n + NET_CRC_SIZE;
}

static const uint8_t* stored_packet(const net_peer_t& peer, int32_t sequence)
{
    // The store is a ring addressed by the low 8 bits of the packet count: packet 260 lies in slot
    // 4, where packet 4 was.
    return peer.packet_store + static_cast<size_t>(sequence & 255) * NET_MAX_PACKET;
}

// Sends the peer's next unsent packet, with the one after it when both fit.
static void send_due(net_transport_t& t, int p)
{
    net_peer_t& peer = t.peers[p];
    // Also stops a peer to whom nothing has been posted yet, whose store does not exist.
    if (t.gcom == nullptr || peer.out_sent >= peer.out_queued || peer.packet_store == nullptr)
    {
        return;
    }
    // Older slots hold newer packets by now.
    peer.out_sent = std::max(peer.out_sent, peer.out_queued - NET_SEQUENCE_SLOTS);
    int32_t s = peer.out_sent;
    int l1 = peer.packet_length[s & 255];
    const uint8_t* second = nullptr;
    int l2 = 0;
    if (s + 1 < peer.out_queued)
    {
        l2 = peer.packet_length[(s + 1) & 255];
        // The extra 2 bytes are the first packet's length, which only a double datagram carries.
        if (NET_HEADER_SIZE + 2 + l1 + l2 + NET_CRC_SIZE <= NET_DATA_SIZE)
        {
            second = stored_packet(peer, s + 1);
        }
    }
    // Bits 0 to 2 hold our resend request and bits 3 to 5 the count of the peer's requests we have
    // honoured. Honoured 5 and request 3 give 5 * 8 + 3 = 43, or 0x2B.
    uint8_t flags = static_cast<uint8_t>(((peer.requests_honoured & 7) << 3) |
                                         (peer.resend_request & 7));
    gcom_t& g = *t.gcom;
    // The datagram is built in the shared record, so received data there must have been used by
    // now. The low 8 bits of in_count tell the peer how many packets we have taken in order.
    int n = net_build_datagram(g.data, static_cast<uint8_t>(s), flags,
                               static_cast<uint8_t>(peer.in_count), stored_packet(peer, s), l1,
                               second, l2);
    // Counted as sent without waiting for the result; if the datagram is lost, the peer's request
    // moves this count back.
    peer.out_sent += second != nullptr ? 2 : 1;
    g.command = NET_SEND;
    g.other = static_cast<int16_t>(p + 1);
    g.data_bytes = static_cast<int16_t>(n);
    net_execute(t);
}

// A full packet count from its low 8 bits, at most reference and within 255 below it.
static int32_t count_from_low_bits(int32_t reference, uint8_t low)
{
    // With reference 260, low byte 2 gives 258, while 250 first gives 506, which is too high, and
    // then 250. With reference 3, low byte 200 would give -56 and ends as 0.
    int32_t v = (reference & ~0xFF) | low;
    if (v > reference)
    {
        v -= 256;
    }
    return std::max(v, 0);
}

// Returns 0 when the packet is stored or we play alone, and -1 when it is refused. The data is
// copied into the peer's ring, so the caller may reuse his buffer at once.
int net_post_packet(int player, const uint8_t* data, int length, net_transport_t& t)
{
    int count = player_count(t);
    if (count < 2)
    {
        return 0;
    }
    if (player < 0 || player >= count || player == own_index(t))
    {
        std::printf("NET TRANSPORT ERROR: send to player out of range\n");
        return -1;
    }
    if (length < 1 || length > NET_MAX_PACKET)
    {
        std::printf("NET TRANSPORT ERROR: packet of %d bytes refused\n", length);
        return -1;
    }
    net_peer_t& peer = t.peers[player];
    // One more would reuse the slot of a packet the peer may still need.
    if (peer.out_queued - peer.peer_acked >= NET_SEQUENCE_SLOTS)
    {
        char address[16];
        sock_address_text(t.players[player].ip, address, sizeof(address));
        std::printf("NET TRANSPORT ERROR: %s:%d acknowledges nothing, packet dropped\n", address,
                    t.players[player].port);
        return -1;
    }
    if (peer.packet_store == nullptr)
    {
        // Allocated with the first packet to this peer, then kept until the peers are cleared or
        // the transport is closed.
        peer.packet_store = new uint8_t[static_cast<size_t>(NET_SEQUENCE_SLOTS) * NET_MAX_PACKET];
    }
    std::memcpy(peer.packet_store + static_cast<size_t>(peer.out_queued & 255) * NET_MAX_PACKET,
                data, static_cast<size_t>(length));
    peer.packet_length[peer.out_queued & 255] = static_cast<int16_t>(length);
    peer.out_queued++;
    peer.last_send_time = clock_now(t);
    // Sends the oldest unsent packet, which after a resend request need not be the one just
    // stored. As each datagram can carry two packets, a backlog shrinks while new ones are posted.
    send_due(t, player);
    return 0;
}

// Calls fn for every other player in the game's chain (every other player without one).
template <typename F> static void for_other_players(const net_transport_t& t, F fn)
{
    int count = player_count(t);
    int own = own_index(t);
    if (t.chain_head == nullptr || t.chain_next == nullptr)
    {
        for (int p = 0; p < count; p++)
        {
            if (p != own)
            {
                fn(p);
            }
        }
        return;
    }
    int steps = 0;
    // The step limit ends the walk even if the chain loops back on itself, and an index outside
    // the players ends it too.
    for (int p = *t.chain_head; p >= 0 && p < count && steps < NET_MAX_PLAYERS;
         p = t.chain_next[p], steps++)
    {
        if (p != own)
        {
            fn(p);
        }
    }
}

static void resend_timed_out(net_transport_t& t)
{
    int32_t now = clock_now(t);
    for_other_players(t, [&](int p) {
        net_peer_t& peer = t.peers[p];
        // If the clock was set back, the old time would lie in the future and hold back resending,
        // so it is pulled to the present.
        if (peer.last_send_time > now)
        {
            peer.last_send_time = now;
        }
        // Computed in 64 bits because the sum could overflow near the top of the 32-bit clock.
        int64_t due = static_cast<int64_t>(peer.last_send_time) + NET_RESEND_TIMEOUT;
        if (static_cast<int64_t>(now) <= due)
        {
            return;
        }
        peer.resend_request = static_cast<uint8_t>(peer.peer_honoured + 1);
        if (peer.out_sent >= peer.out_queued && peer.out_queued > 0)
        {
            // Nothing new: the last packet goes again to carry our counters.
            peer.out_sent = peer.out_queued - 1;
            peer.last_send_time = now;
        }
        else
        {
            // Unsent packets are waiting, so the time moves on by one interval only and the
            // following polls keep sending the backlog.
            peer.last_send_time += NET_RESEND_INTERVAL;
        }
        send_due(t, p);
    });
}

// Answers a greeting that comes after the start: its sender is still waiting for ours.
static void answer_late_greeting(net_transport_t& t, int p)
{
    t.drops.greetings++;
    uint32_t now = ms_now(t);
    net_peer_t& peer = t.peers[p];
    if (now - peer.last_greeting_ms >= GREETING_ANSWER_GAP_MS)
    {
        // Without this answer a peer that missed our last greeting would stay in its handshake
        // while we are already playing.
        send_greeting(t, t.players[p].ip, t.players[p].port);
        peer.last_greeting_ms = now;
    }
}

// Acts on the datagram just received into the request record: the length of the packet it
// delivers, or 0 when it is dropped.
static int take_datagram(net_transport_t& t, int16_t* player_out, uint8_t* data_out)
{
    gcom_t& g = *t.gcom;
    int p = g.other - 1;
    int n = g.data_bytes;
    const uint8_t* d = g.data;
    net_peer_t& peer = t.peers[p];
    // Taken from the count as it stands before this datagram. It serves the damaged cases below,
    // whose own counters are not used.
    uint8_t request = static_cast<uint8_t>(peer.peer_honoured + 1);
    if (is_greeting(d, n))
    {
        answer_late_greeting(t, p);
        return 0;
    }
    if (n < NET_MIN_DATAGRAM)
    {
        t.drops.bad_length++;
        peer.resend_request = request;
        return 0;
    }
    if (load_u16le(d + n - NET_CRC_SIZE) != crc16_ccitt_backward(d, n - NET_CRC_SIZE))
    {
        t.drops.bad_crc++;
        peer.resend_request = request;
        return 0;
    }
    bool two = (d[1] & 0x80) != 0;
    int l1 = two ? load_u16le(d + NET_HEADER_SIZE) : n - NET_HEADER_SIZE - NET_CRC_SIZE;
    int l2 = two ? n - NET_HEADER_SIZE - 2 - NET_CRC_SIZE - l1 : 0;
    // The first length comes from the datagram itself. One that is too large makes the second
    // negative, so this test also keeps both copies below within the received bytes.
    if (l1 < 1 || (two && l2 < 1))
    {
        t.drops.bad_counts++;
        peer.resend_request = request;
        return 0;
    }

    // Only 3 bits of the peer's count arrive, so ours moves up until they agree, in 7 steps at
    // most: from 6, a received 1 leads to 9. This comes before the order check because repeated
    // packets also carry fresh counters.
    while ((peer.peer_honoured & 7) != ((d[1] >> 3) & 7))
    {
        peer.peer_honoured++;
    }
    int32_t acked = count_from_low_bits(peer.out_queued, d[2]);
    // A delayed datagram may carry an older count, which must not take back what was already
    // acknowledged.
    peer.peer_acked = std::max(peer.peer_acked, acked);
    if ((d[1] & 7) != (peer.requests_honoured & 7))
    {
        // The peer asks for everything after what it has.
        peer.requests_honoured++;
        // Goes back to the first packet the peer lacks; the next post or timeout sends from there.
        peer.out_sent = acked;
    }
    if (d[0] != static_cast<uint8_t>(peer.in_count))
    {
        t.drops.out_of_order++;
        // The distance wraps at 256: expecting 10, a repeated 9 is 1 behind, while an early 12
        // counts as 254 behind. Only distances beyond the window mean that something was lost and
        // is asked for again.
        if (static_cast<uint8_t>(peer.in_count - d[0]) > NET_OUT_OF_ORDER_WINDOW)
        {
            // Computed afresh because the honoured count may have moved on since the start of this
            // function.
            peer.resend_request = static_cast<uint8_t>(peer.peer_honoured + 1);
        }
        return 0;
    }
    const uint8_t* first = d + NET_HEADER_SIZE + (two ? 2 : 0);
    std::memcpy(data_out, first, static_cast<size_t>(l1));
    if (two)
    {
        // One place is enough, since the poll hands out the held packet before it reads another
        // datagram. Both packets count as received already, so the next acknowledgement covers
        // them.
        t.held = true;
        t.held_player = static_cast<int16_t>(p);
        t.held_length = static_cast<int16_t>(l2);
        std::memcpy(t.held_data, first + l1, static_cast<size_t>(l2));
        peer.in_count += 2;
    }
    else
    {
        peer.in_count += 1;
    }
    *player_out = static_cast<int16_t>(p);
    return l1;
}

// Puts the caller's bytes into the shared record and treats them like a datagram read from the
// socket, with the same checks. Returns the packet's length, or 0 when nothing is delivered.
int net_take_datagram(net_transport_t& t, int player, const uint8_t* data, int length,
                      int16_t* player_out, uint8_t* data_out)
{
    if (t.gcom == nullptr || player < 0 || player >= player_count(t) || player == own_index(t))
    {
        return 0;
    }
    if (length < 0 || length > NET_DATA_SIZE)
    {
        t.drops.bad_length++;
        return 0;
    }
    if (length > 0)
    {
        std::memcpy(t.gcom->data, data, static_cast<size_t>(length));
    }
    t.gcom->other = static_cast<int16_t>(player + 1);
    t.gcom->data_bytes = static_cast<int16_t>(length);
    return take_datagram(t, player_out, data_out);
}

int net_poll_packet(int16_t* player_out, uint8_t* data_out, net_transport_t& t)
{
    if (player_count(t) < 2 || t.gcom == nullptr)
    {
        return 0;
    }
    // Done even when a held packet is returned right after, so that steady incoming traffic does
    // not delay the resends.
    resend_timed_out(t);
    if (t.held)
    {
        t.held = false;
        *player_out = t.held_player;
        std::memcpy(data_out, t.held_data, static_cast<size_t>(t.held_length));
        return t.held_length;
    }
    // A dropped datagram does not end the call while others wait behind it: callers read
    // until 0, and the queue would grow with every loss.
    for (int k = 0; k < POLL_DATAGRAM_LIMIT; k++)
    {
        gcom_t& g = *t.gcom;
        g.command = NET_RECEIVE;
        // Cleared beforehand because net_execute returns without receiving when there is no
        // socket, and the loop must end then as well.
        t.received = false;
        net_execute(t);
        if (!t.received)
        {
            return 0;
        }
        if (g.other < 1)
        {
            continue;
        }
        int n = take_datagram(t, player_out, data_out);
        if (n > 0)
        {
            return n;
        }
    }
    // The limit was reached with nothing delivered; datagrams still waiting are left for the next
    // call.
    return 0;
}

// Sends the bytes as they are, without number, checksum or resending, so a loss goes unnoticed.
// The command decides who gets them, and player matters only for NET_SEND.
void net_send_unsequenced(int player, const uint8_t* data, int length, int16_t command,
                          net_transport_t& t)
{
    if (player_count(t) < 2 || t.gcom == nullptr)
    {
        return;
    }
    gcom_t& g = *t.gcom;
    int n = std::clamp(length, 0, NET_DATA_SIZE);
    if (n > 0)
    {
        std::memcpy(g.data, data, static_cast<size_t>(n));
    }
    g.command = command;
    g.other = static_cast<int16_t>(player + 1);
    g.data_bytes = static_cast<int16_t>(n);
    net_execute(t);
}

void net_leave(net_transport_t& t)
{
    if (player_count(t) < 2)
    {
        return;
    }
    // The notice is posted as a numbered packet, carrying our index from 0 so that the others know
    // who left.
    uint8_t packet[2] = {NET_LEAVE_PACKET, static_cast<uint8_t>(own_index(t))};
    for_other_players(t, [&](int p) { net_post_packet(p, packet, 2, t); });
}

void net_shutdown(net_transport_t& t)
{
    if (t.gcom == nullptr && t.sock < 0)
    {
        return;  // never opened: playing alone
    }
    net_transport_close(t);
}

// Releases everything without messages and returns the whole transport, replaced functions and
// settings included, to its initial state. Closing, by contrast, keeps those.
void net_transport_reset(net_transport_t& t)
{
    if (t.sock >= 0)
    {
        sock_close(t.sock);
    }
    delete t.gcom;
    free_packet_stores(t);
    t = net_transport_t{};
}

void net_reset()
{
    net_transport_reset(net_main);
}
