// Game packets: the reader that acts on what the other players send, each packet checked
// before use (its length, the sender's role, the numbers it carries), and the senders of
// packets, text lines and chat. A packet's first byte is its type; multi-byte fields are
// little-endian. Input packets (types 0, 1, 16, 17) carry coded input records and the
// sender's sync-check bytes (game/loop/input_fifo.h); a level start or a game load is queued
// for the main loop's next safe point, never acted on inside the reader. Owns the count of
// packets dropped as bad, the remote-sound lock-out counter and the seams of the services of
// other modules the reader calls.
#pragma once

#include <cstdint>

// Types read here besides the input packets of game/loop/input_fifo.h.
constexpr uint8_t PACKET_TEXT = 4;
constexpr uint8_t PACKET_START_LEVEL = 5;
constexpr uint8_t PACKET_PLAYER_NAME = 6;
constexpr uint8_t PACKET_REMOTE_SOUND = 7;
constexpr uint8_t PACKET_START_USER_MAP = 8;
constexpr uint8_t PACKET_WEAPON_ORDER = 9;
constexpr uint8_t PACKET_AIM_MODE = 10;
constexpr uint8_t PACKET_NET_LOAD = 126;
constexpr uint8_t PACKET_VERSION = 131;
constexpr uint8_t PACKET_MAP_CHECKSUM = 132;
constexpr uint8_t PACKET_AUTOAIM_REFUSED = 133;
constexpr uint8_t PACKET_DATA_CHECKSUMS = 134;
constexpr uint8_t PACKET_READY = 250;
constexpr uint8_t PACKET_INVALID = 253;
constexpr uint8_t PACKET_QUIT_REQUEST = 255;  // also the transport's leave packet

// Sizes of the packets with a fixed layout, type byte included.
constexpr int32_t START_LEVEL_PACKET_SIZE = 11;
constexpr int32_t VERSION_PACKET_SIZE = 10;
constexpr int32_t MAP_CHECKSUM_PACKET_SIZE = 3;
constexpr int32_t DATA_CHECKSUMS_PACKET_SIZE = 27;
constexpr int32_t AIM_MODE_PACKET_SIZE = 3;  // the aim mode, then the answer to the auto-aim question

constexpr int32_t MAX_CHAT_CHARS = 79;          // packet 4's text
constexpr int32_t MAX_USER_MAP_NAME_CHARS = 127;  // packet 8's name (128 bytes with its end)
constexpr int32_t MAX_NAME_CHARS = 10;          // packet 6's player name
constexpr int32_t MAX_TEXT_LINE = 2048;         // send_text_line, terminator included
constexpr int32_t MAX_PACKETS_PER_READ = 4096;  // a flood cannot hold the reader forever
constexpr int32_t BACKLOG_PACKETS = 256;
constexpr int32_t REMOTE_SOUND_LOCKOUT_TICS = 7;
constexpr uint32_t FLUSH_LIMIT_MS = 10000;  // a loaded machine behind a lossy link needs seconds
constexpr int16_t SOUND_CHAT = 243;
constexpr int32_t REMOTE_SOUND_VOLUME = 255;
constexpr int32_t CHAT_MESSAGE_DROP = 8;  // rows the message area moves down after own chat
constexpr int32_t REMOTE_SOUND_PRIORITY = 255;

// What the reader did with a packet.
enum packet_result_t
{
    PACKET_TAKEN,    // acted on (a short input packet included: warned, its record stored)
    PACKET_IGNORED,  // a type with nothing to do, or not for this machine's settings
    PACKET_DROPPED,  // bad: counted in bad_packet_count, one message printed
};

// Services of other modules the reader calls, pointed at them at start-up (tests record the
// calls instead); a null entry is skipped.
struct packet_seams_t
{
    // A message line on the screen (the text as it came, at most 79 characters).
    void (*add_message_line)(const char* text);
    // Sound n of the sound table, unplaced.
    void (*play_sound)(int16_t sound);
    void (*redraw_status_bar)();
    // Starts the fetched remote-sound lump (its data and size) at full volume, as VOC when its
    // first byte is 'C', else as WAV; its voice's end releases the lump.
    void (*play_remote_sound)(int32_t lump, const uint8_t* data, int32_t size);
    // The other side asks to end the game.
    void (*request_quit)();
};

extern packet_seams_t packet_seams;
extern int32_t bad_packet_count;
// Tics before remote sounds may play again; counted down by the game tic, set by a remote
// sound played here (machine-local: it never changes what a tic computes).
extern int32_t remote_sound_lockout;

// Polls events and the clock, checks the quick-exit keys, then in a network game reads every
// packet the transport has waiting and acts on each. Nested calls return at once.
void receive_packets();

// Drives the transport for leaving: resends and receipts go on, packets are read as by
// receive_packets (dropped when called from inside it).
void pump_packets();

// True while a player still in the chain has not acknowledged every packet sent to him.
bool packets_unacknowledged();

// Before leaving: drives the transport until every player in the chain has acknowledged
// what was sent to him, for at most FLUSH_LIMIT_MS or until Escape is held.
void flush_sent_packets();

// The remote-sound lump's voice through the effect manager, unplaced at full volume (VOC when
// the data begins with 'C', else WAV); the voice's end releases the lump, a start that fails
// releases it at once.
void start_remote_sound(int32_t lump, const uint8_t* data, int32_t size);

// Acts on one packet from player sender (0-based).
packet_result_t handle_game_packet(int16_t sender, const uint8_t* bytes, int32_t length);

// Hands a packet to the transport for one player (the timer service's sender). While the
// transport waits for the player to acknowledge NET_SEQUENCE_SLOTS packets, packets wait
// here (BACKLOG_PACKETS at most) and go in order as acknowledgements come.
void send_game_packet(int32_t player, const uint8_t* bytes, int32_t length);

// Packets waiting for room in the player's transport window.
int32_t packets_waiting(int32_t player);

// The players of the chain other than this machine's, in chain order; their count.
int32_t other_players(int16_t* out);

// Sends a packet to every other player in the chain (through the timer service's sender).
void send_to_others(const uint8_t* bytes, int32_t length);

// In a network game, hands the text and its terminator (at most MAX_TEXT_LINE bytes) to the
// transport's unsequenced request with the reset command, which sends nothing.
void send_text_line(const char* text);

// A level start from this machine (packet 5 or 8, as the receivers read it): sent to every
// other player in the chain and started here as they start it, at the main loop's next
// pass. False, with nothing sent, when the packet names no level the receivers would start.
bool start_level_everywhere(const uint8_t* packet, int32_t length);

// The chat's packet: "<own name>: <text>" (at most 79 characters) as packet 4, to every
// other player in the chain when recipient is -1 or not below player_count (the line is
// then shown here too), else to that player alone.
void chat_send_text(int32_t recipient, const char* text);

// Counters at 0, seams null, reader idle (start-up state, tests).
void packets_reset();
