// The timer service's side of the input: one input record per game tic from the local
// sample, the per-player fifo of records, the lag and jitter control with the clock
// correction, and the input packets of both network schemes with their record coding.
// Owns the fifo and its counters, the sums, the lag state and the send position; timer_service
// itself (game/timer_service.h) is defined here.
#pragma once

#include <cstdint>

#include "game/loop/input.h"
#include "game/loop/settings.h"

// The own records run at most OWN_RECORDS_AHEAD ahead of the executed tics, and another
// player's at most MAX_RECORDS_BEHIND beyond the own: the fifo holds both, so a record that
// arrives never lands on a slot whose tic is not executed yet.
constexpr int32_t OWN_RECORDS_AHEAD = 256;
constexpr int32_t MAX_RECORDS_BEHIND = 200;     // others may lag this far before we wait
constexpr int32_t INPUT_FIFO_SLOTS = 512;
static_assert(INPUT_FIFO_SLOTS >= OWN_RECORDS_AHEAD + MAX_RECORDS_BEHIND + 4);
constexpr int32_t LAG_WINDOW = 32;              // records between lag reports and corrections
constexpr int32_t LAG_UNSET = 0x7FFFFFFF;
constexpr int32_t PACKET_BUFFER_SIZE = 576;
constexpr int32_t MAX_SYNC_BYTES_PER_PACKET = 64;
constexpr int32_t MAX_CODED_RECORD = 11;        // flag byte and every field

// Packet types sent from here.
constexpr uint8_t PACKET_MASTER_TIC = 0;
constexpr uint8_t PACKET_SLAVE_TIC = 1;
constexpr uint8_t PACKET_FIRST_PEER_TIC = 16;
constexpr uint8_t PACKET_PEER_TIC = 17;
constexpr uint8_t PACKET_NOTHING = 127;

// Flags of the record coding.
constexpr uint8_t CODE_VEL_X = 0x01;
constexpr uint8_t CODE_VEL_Y = 0x02;
constexpr uint8_t CODE_TURN = 0x04;
constexpr uint8_t CODE_BITS0 = 0x08;  // then 0x10, 0x20, 0x40 for bytes 1 to 3 of bits
constexpr uint8_t CODE_LOOK = 0x80;

// Record of player p for tic t at input_fifo[t % INPUT_FIFO_SLOTS][p].
extern input_rec input_fifo[INPUT_FIFO_SLOTS][MAX_PLAYERS];
extern int32_t input_fifo_end[MAX_PLAYERS];  // records stored per player
extern input_rec local_input;                // the latest local sample
extern int32_t last_tic_time;                // game_clock of the last produced record
extern int32_t my_min_lag[MAX_PLAYERS];
extern int32_t max_lag;
extern int32_t reported_lag;
extern int32_t jitter_margin;
extern int32_t send_pos;                     // master/slave: next record the head sends
extern uint8_t player_active[MAX_PLAYERS];   // master/slave: still sent records
extern int32_t sync_bytes_sent;

// Services of other modules the timer service calls, null while not there yet.
struct input_services_t
{
    // Reads and acts on every waiting game packet.
    void (*receive_packets)();
    // Samples the local controls into local_input.
    void (*sample_local_input)();
    // Fills the computer player's next record.
    void (*computer_player_input)(int32_t player);
    // Hands a packet to the transport for one player.
    void (*send_packet)(int32_t player, const uint8_t* bytes, int32_t length);
    // True while the console is open (no local sampling then).
    bool (*console_open)();
};

extern input_services_t input_services;

// game_clock, for control start-up.
int32_t time_callback();

// Writes the coding of cur against prev into out (at most MAX_CODED_RECORD bytes); the
// bytes written.
int32_t encode_input(const input_rec& prev, const input_rec& cur, uint8_t* out);

// Decodes a record from bytes[0..length) starting from prev; the bytes used, or -1 when the
// flags announce more than is there (the fields that were there are still stored).
int32_t decode_input(const input_rec& prev, const uint8_t* bytes, int32_t length, input_rec* out);

// The same for a flag byte kept apart from its fields (the master's packets): the field
// bytes used, or -1 when fewer than announced are there (those present still stored).
int32_t decode_fields(const input_rec& prev, uint8_t flags, const uint8_t* fields,
                      int32_t length, input_rec* out);

// Bytes of the fields a flag byte announces.
int32_t coded_field_bytes(uint8_t flags);

// Left Alt with F4, or left Ctrl, left Alt and Delete: the quick exit, begun once.
void check_quick_exit();

// The correction k of the clock for a lag difference x (made every 32 own records).
int32_t clock_correction(int32_t x);

// The head's records of tics that every player's record has reached but that no packet has
// carried yet: a leaving head sends them, or the others wait for those tics forever.
void send_held_records();

// Fifo, counters, sums, lag state and send position reset, as at level entry; the services
// are kept.
void input_fifo_reset();
