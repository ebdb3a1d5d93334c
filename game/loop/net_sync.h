// The start-up exchange and the synchronisation of a network game: every machine tells the
// others its name, program version, weapon order and the checksums of its data, and machines
// that do not match stop with a report; the barrier that waits for every player; the
// comparison of the players' sync-check bytes with its warnings. Owns the players' version
// and data records, their map checksums and ready counts, the comparison state and the seams
// of the drawing it does through other modules.
#pragma once

#include <cstdint>

#include "Engine/src/archive.h"
#include "game/loop/settings.h"

constexpr int32_t VERSION_RECORD_SIZE = 10;
constexpr uint8_t VERSION_ACCEPTED = 1;   // byte 0 of a version record once accepted
constexpr uint8_t VERSION_TAG = 2;        // byte 1
constexpr uint8_t OWN_MAJOR = 1;
constexpr uint8_t OWN_MINOR = 0;
constexpr uint8_t OBSOLETE_VERSION_A = 27;  // packet 6's first bytes of programs too old
constexpr uint8_t OBSOLETE_VERSION_B = 117;
constexpr int32_t SYNC_TEXT_PALETTE = 23;
constexpr int32_t SYNC_TEXT_FLAGS = 26;

// A player's data as packet 134 carries it.
struct data_record_t
{
    uint32_t archive_crc[MAX_ARCHIVES];  // opening order; 0 for a slot not used
    int16_t script_code_size;
    uint32_t script_crc;
    uint32_t program_crc;
};

extern uint8_t version_record[MAX_PLAYERS][VERSION_RECORD_SIZE];
extern data_record_t data_record[MAX_PLAYERS];
extern int32_t map_checksum[MAX_PLAYERS];
extern uint8_t ready_count[MAX_PLAYERS];
extern uint8_t autoaim_agreed[MAX_PLAYERS];  // packet 10: 1 when he let the host turn auto-aim off
extern int32_t sync_compared;  // sync-check positions compared so far
extern uint8_t out_of_sync;

// Drawing of other modules; a null entry is skipped.
struct net_sync_seams_t
{
    // The small font's text at (x, y) with palette and flags.
    void (*draw_small_text)(int32_t x, int32_t y, const char* text, int32_t palette, int32_t flags);
    // Every player's name and the checksum of the map he loaded.
    void (*draw_player_map_crcs)();
};

extern net_sync_seams_t net_sync_seams;

// Once at start-up after the network start: the own name, version and data records, then in
// a network game the exchange, the barrier and the checks, which end the run with a report
// when the players differ.
void startup_exchange();

// Barrier: returns once every player in the chain has reached it as often as this machine;
// nothing with fewer than 2 network players.
void waitforeverybody();

// Compares the sync-check bytes not yet compared and draws the warnings; once per frame.
void show_sync_warnings();

// True when the player's version record says 1.0 (level entry's version check).
bool version_accepted(int16_t player);

// The checksum of the map the player loaded.
void store_map_checksum(int16_t player, int32_t checksum);

// The 16 ready counters at 0 (start-up step 19).
void clear_ready_counts();

// Packet 131's bytes from a player, packet 134's.
void take_version_packet(int16_t player, const uint8_t* bytes);
void take_data_packet(int16_t player, const uint8_t* bytes);

// Packet 10's answer to the host's auto-aim question from a player.
void take_aim_mode_packet(int16_t player, const uint8_t* bytes);

// True while the transport waits for a packet it missed (a resend it asked for).
bool transport_missed_packet();

// Points the loop, the timer service, level entry, the game tic and the view at the packet
// reader, the transport's sender, the barrier, the sync warnings and the prediction.
void install_network_services();

// Records, counters and comparison state at 0, seams null (start-up state, tests).
void net_sync_reset();
