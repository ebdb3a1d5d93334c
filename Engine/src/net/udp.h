// UDP transport: finds the other players by a greeting exchange, numbers them by random
// identifiers, and carries game packets to each of them reliably and in order as numbered,
// acknowledged, CRC-checked datagrams of at most two packets, resent after a time-out.
// Everything runs on the main thread, polled. Owns the transport record `net_main` (one per
// player; tests run several in one process), its socket and request record.
//
// Game datagram: [0] low 8 bits of the first packet's number, [1] flags (bit 7 two packets,
// bits 3-5 requests honoured, bits 0-2 resend request), [2] low 8 bits of the packets
// received from the addressee, then one packet, or a 16-bit length, the first packet and the
// second; then the CRC-16 of all that. Greeting: 00 00 00 F5 and the 16-bit identifier.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Engine/src/net/net_config.h"

constexpr int NET_DATA_SIZE = 2048;
constexpr int NET_HEADER_SIZE = 3;
constexpr int NET_CRC_SIZE = 2;
constexpr int NET_MAX_PACKET = NET_DATA_SIZE - NET_HEADER_SIZE - NET_CRC_SIZE;
constexpr int NET_MIN_DATAGRAM = NET_HEADER_SIZE + 1 + NET_CRC_SIZE;
constexpr int NET_GREETING_SIZE = 6;
constexpr uint8_t NET_GREETING_TYPE = 0xF5;
constexpr uint8_t NET_LEAVE_PACKET = 0xFF;
constexpr int NET_SEQUENCE_SLOTS = 256;
constexpr int NET_OUT_OF_ORDER_WINDOW = 32;
constexpr int NET_RESEND_TIMEOUT = 60;   // game_clock ticks without sending to a peer
constexpr int NET_RESEND_INTERVAL = 4;   // ticks between datagrams once timed out
constexpr uint32_t NET_GREETING_INTERVAL_MS = 3000;
constexpr int NET_GAME_TYPE = 3;

// Request record commands.
constexpr int16_t NET_SEND = 1;
constexpr int16_t NET_RECEIVE = 2;
constexpr int16_t NET_SEND_ALL = 3;
constexpr int16_t NET_SEND_OTHERS = 4;
constexpr int16_t NET_RESET = 5;

// The request record of net_execute; players counted from 1.
struct gcom_t
{
    int16_t spare0;
    int16_t command;
    int16_t other;         // -1 when nothing was received
    int16_t data_bytes;
    int16_t own_number;
    int16_t player_count;  // own included
    int16_t game_type;
    int16_t spare1;
    uint8_t data[NET_DATA_SIZE];
};
static_assert(sizeof(gcom_t) == 2064);
static_assert(offsetof(gcom_t, data) == 16);

// Per-peer sequencing (index = player number - 1). Packets waiting for an acknowledgement
// keep a slot of their own: a resend always carries the bytes first sent.
struct net_peer_t
{
    int32_t out_queued;     // packets queued for the peer
    int32_t out_sent;       // number of the next packet to send
    int32_t in_count;       // packets received from the peer in order
    int32_t last_send_time; // game_clock of the last send
    int32_t peer_acked;     // packets the peer reported received
    uint8_t resend_request;
    uint8_t peer_honoured;
    uint8_t requests_honoured;
    uint32_t last_greeting_ms; // when we last greeted the peer
    int16_t packet_length[NET_SEQUENCE_SLOTS];
    uint8_t* packet_store;  // NET_SEQUENCE_SLOTS slots of NET_MAX_PACKET bytes, made on first use
};

// Datagrams dropped on receipt, by reason.
struct net_drop_counts_t
{
    int32_t unlisted;      // sender not in the player table (or ourselves)
    int32_t bad_length;    // shorter than a packet's datagram or longer than the buffer
    int32_t bad_crc;
    int32_t bad_counts;    // a first-packet length that does not fit the datagram
    int32_t out_of_order;  // not the next packet number (old, duplicate or ahead)
    int32_t greetings;     // greetings received after the start (answered)
};

struct net_transport_t;

// Sends one datagram in place of the socket (fault-injection seam); returns the count sent
// or -1. net_send_datagram is what it wraps.
using net_datagram_out_t = int (*)(net_transport_t& t, const uint8_t* data, int length,
                                   uint32_t ip, uint16_t port);

struct net_transport_t
{
    // Hooks the owner may set before starting (tests run transports on clocks of their own):
    // the tick clock (game_clock when unset), the millisecond clock (timer_milliseconds),
    // the wait between greeting polls (display_yield), and the send seam (the socket).
    int32_t (*clock)();
    uint32_t (*milliseconds)();
    void (*yield)();
    net_datagram_out_t datagram_out;
    void* seam_context;
    // The game's chain of connected players (0-based, -1 ends it); all players when null.
    const int16_t* chain_head;
    const int16_t* chain_next;

    net_settings_t settings;
    bool stun;
    bool abort;
    int sock = -1;           // closed
    uint32_t own_ip;
    uint16_t own_port;
    gcom_t* gcom;
    net_address_t players[NET_MAX_PLAYERS];

    // The handshake.
    uint16_t own_id;
    uint16_t forced_id;      // tests: the identifier to use instead of a random one
    uint16_t ids[NET_MAX_PLAYERS];
    bool heard[NET_MAX_PLAYERS];
    int candidates;          // table entries the handshake fills (the other players)
    int to_hear;
    int greet_next;          // stun: the peer being greeted
    int greetings_sent;
    uint32_t last_greeting_ms;
    bool handshake_done;

    net_peer_t peers[NET_MAX_PLAYERS];
    bool received;           // the last receive took a datagram (or an error)
    bool held;               // the second packet of a two-packet datagram, not yet returned
    int16_t held_player;
    int16_t held_length;
    uint8_t held_data[NET_DATA_SIZE];
    net_drop_counts_t drops;
};

extern net_transport_t net_main;

// Finds the last "-net" (or "/net", any case) argument and, with a file named after it,
// opens the transport and connects the players. Returns the player count (1 when playing
// alone, the transport then unopened) or -1 when the transport failed; the request
// record's own_number and player_count say who we are. Every last_send_time starts at
// the clock.
int net_startup(int argc, char** argv, net_transport_t& t = net_main);

// Queues a game packet (1..NET_MAX_PACKET bytes) for a player and sends what is due to it.
// Returns 0, or -1 when refused (bad length, or 256 packets still unacknowledged); nothing
// happens with fewer than 2 players.
int net_post_packet(int player, const uint8_t* data, int length, net_transport_t& t = net_main);

// Resends what is due, then returns the next packet received in order: its length into
// data_out (NET_DATA_SIZE bytes) with the sender's index, or 0 when none is waiting
// (datagrams dropped on the way are passed over).
int net_poll_packet(int16_t* player_out, uint8_t* data_out, net_transport_t& t = net_main);

// Acts on one datagram as though it had just come from player: what net_poll_packet does
// after a receive (the reader alone, for fuzzing and tests). Returns the delivered packet's
// length or 0.
int net_take_datagram(net_transport_t& t, int player, const uint8_t* data, int length,
                      int16_t* player_out, uint8_t* data_out);

// Hands up to NET_DATA_SIZE bytes straight to net_execute with the command, unnumbered
// and unchecked.
void net_send_unsequenced(int player, const uint8_t* data, int length, int16_t command,
                          net_transport_t& t = net_main);

// Queues the leave packet (0xFF, own index) to every other player.
void net_leave(net_transport_t& t = net_main);

// Closes the transport and forgets the request record.
void net_shutdown(net_transport_t& t = net_main);

// Carries out the request record's command; nothing while the socket is closed.
void net_execute(net_transport_t& t = net_main);

// Opening in steps, as net_startup does it (tests drive several transports this way):
// net_transport_begin reads the file, binds and prepares the greeting exchange (false on
// failure); net_handshake_step greets when due and handles one received datagram, and
// returns 0 while players are missing, 1 once everyone is numbered, -1 on failure.
bool net_transport_begin(net_transport_t& t, const char* config_file);
int net_handshake_step(net_transport_t& t);
bool net_transport_open(net_transport_t& t, const char* config_file);
void net_transport_close(net_transport_t& t);

// Starts every peer's resend clock at the clock (after opening).
void net_start_peers(net_transport_t& t);

// The socket send that the seam replaces; prints the short-send error.
int net_send_datagram(net_transport_t& t, const uint8_t* data, int length, uint32_t ip,
                      uint16_t port);

// Builds a game datagram into out (NET_DATA_SIZE bytes) and returns its length.
int net_build_datagram(uint8_t* out, uint8_t sequence, uint8_t flags, uint8_t ack,
                       const uint8_t* first, int first_length, const uint8_t* second,
                       int second_length);

// Start-up state of a transport record: its socket closed quietly, its memory freed, its
// hooks cleared (the engine's millisecond clock and yield are then used).
void net_transport_reset(net_transport_t& t);
void net_reset();
