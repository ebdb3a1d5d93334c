// The network configuration file: white-space separated keywords (any letter case), each
// followed by its value, that choose the local interface, the mode, the broadcast count and
// the allowed peers. Owns nothing: the parser fills the caller's settings.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int NET_MAX_PLAYERS = 16;
constexpr int NET_MAX_ALLOWED = NET_MAX_PLAYERS - 1;
constexpr int NET_MAX_BROADCAST = 15;
constexpr uint16_t NET_DEFAULT_PORT = 1635;

constexpr int NET_MODE_PEER = 0;
constexpr int NET_MODE_SERVER = 1;
constexpr int NET_MODE_CLIENT = 2;

// One entry of the player address table (host order).
struct net_address_t
{
    uint32_t ip;
    uint16_t port;
    uint8_t spare[2];
};
static_assert(sizeof(net_address_t) == 8);

struct net_settings_t
{
    uint32_t interface_ip;  // 0: any
    uint16_t port;
    int mode;
    int broadcast_count;
    int allowed_count;
    net_address_t allowed[NET_MAX_ALLOWED];
};

// Fills the defaults: any interface, port 1635, peer mode, no broadcast, no peers.
void net_settings_defaults(net_settings_t& s);

// Reads "a.b.c.d" or "any", then an optional ":port" (a number up to 65535 or "any" for 0;
// default_port without one). False for anything else, the outputs then unchanged.
bool net_parse_address(const char* text, uint32_t* ip, uint16_t* port, uint16_t default_port);

// Applies every keyword of the file's text to s, printing what it chose and what it could
// not read; unreadable values leave their setting as it was.
void net_parse_config(const char* text, size_t size, net_settings_t& s);
