// The packet reader. Every packet comes from another machine, so nothing in it is trusted: a
// packet is read only inside its length, a number is used only after its range is checked,
// and what a packet may do depends on who sent it (a master's tic only from the chain head,
// a slave's only at the head). A bad packet is dropped and counted with one line.
#include "game/loop/packets.h"

#include <cstdio>
#include <cstring>

#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/net/udp.h"
#include "Engine/src/sys/utils.h"
#include "audio/output.h"
#include "audio/sound.h"
#include "game/config/config.h"
#include "game/front/text.h"
#include "game/loop/input_fifo.h"
#include "game/loop/main_loop.h"
#include "game/loop/net_sync.h"
#include "game/loop/prediction.h"
#include "game/loop/rts.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_tables.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"

// Incoming packets are polled in receive_packets, checked for sender and length in
// handle_game_packet and passed on by their type byte. Input records and sync bytes go into the
// per-player rings at once, while level starts and loads are copied into the main loop's queue.
// Outgoing game packets pass through input_services.send_packet to send_game_packet, which posts
// them or keeps them in a per-player backlog until acknowledgements make room. The flag reading
// keeps one read from starting inside another, and pump_packets is the entry for code that has to
// keep the transport moving from within a read.
constexpr int32_t MAX_SKILL_NUMBER = 4;
constexpr int32_t MAX_GAME_MODE = MODE_MATCH_NO_SPAWN;
constexpr int32_t MAX_LOAD_SLOT = MAX_SAVE_SLOTS - 1;

packet_seams_t packet_seams;
int32_t bad_packet_count = 0;
int32_t remote_sound_lockout = 0;

// Set for the length of one receive_packets call. If event or timer handling, or what a packet
// sets off, leads back into receive_packets, the inner call returns at once instead of reading
// packets out of turn.
static bool reading = false;

// ---- Senders ----

// Packets a player's transport window had no room for, in the order they were sent.
struct backlog_t
{
    int32_t first;
    int32_t count;
    int16_t length[BACKLOG_PACKETS];
    uint8_t bytes[BACKLOG_PACKETS][PACKET_BUFFER_SIZE];
};

// One ring for each player, oldest packet at first, so a slow player holds up only his own
// packets.
static backlog_t backlog[MAX_PLAYERS];

// The packet bytes and lengths may stay, since a count of 0 makes them unreachable. The seams go
// back to null, so install_network_services has to come after this.
void packets_reset()
{
    for (backlog_t& q : backlog)
    {
        q.first = 0;
        q.count = 0;
    }
    packet_seams = packet_seams_t{};
    bad_packet_count = 0;
    remote_sound_lockout = 0;
    reading = false;
}

// The packets on their way are those queued less those acknowledged: with 20 queued and 12
// acknowledged there are 8, and the window is full once that reaches NET_SEQUENCE_SLOTS.
static bool window_full(int32_t player)
{
    const net_peer_t& peer = net_main.peers[player];
    return peer.out_queued - peer.peer_acked >= NET_SEQUENCE_SLOTS;
}

static void drain_backlog(int32_t player)
{
    backlog_t& q = backlog[player];
    while (q.count > 0 && !window_full(player))
    {
        net_post_packet(player, q.bytes[q.first], q.length[q.first]);
        q.first = (q.first + 1) % BACKLOG_PACKETS;
        q.count--;
    }
}

int32_t packets_waiting(int32_t player)
{
    return player >= 0 && player < MAX_PLAYERS ? backlog[player].count : 0;
}

void send_game_packet(int32_t player, const uint8_t* bytes, int32_t length)
{
    // What the transport refuses for good (a bad player or length) it reports itself.
    if (player < 0 || player >= MAX_PLAYERS || length < 1 || length > PACKET_BUFFER_SIZE)
    {
        net_post_packet(player, bytes, length);
        return;
    }
    drain_backlog(player);
    backlog_t& q = backlog[player];
    // A packet goes out directly only when nothing is waiting; otherwise it would overtake older
    // ones, and the input records, which are decoded against the one before, would build on the
    // wrong record.
    if (q.count == 0 && !window_full(player))
    {
        net_post_packet(player, bytes, length);
        return;
    }
    // The player acknowledges too slowly: the packet waits rather than being lost, which
    // would leave his copy of the game behind for good. An empty packet says nothing that
    // waiting would keep.
    if (length == 1 && bytes[0] == PACKET_NOTHING)
    {
        return;
    }
    if (q.count == BACKLOG_PACKETS)
    {
        std::printf("NET: %d packets wait for player %d; one more is lost.\n", BACKLOG_PACKETS, player);
        return;
    }
    int32_t at = (q.first + q.count) % BACKLOG_PACKETS;
    std::memcpy(q.bytes[at], bytes, static_cast<size_t>(length));
    q.length[at] = static_cast<int16_t>(length);
    q.count++;
}

static void drain_backlogs()
{
    for (int32_t p = 0; p < MAX_PLAYERS; p++)
    {
        drain_backlog(p);
    }
}

// Every send goes through the timer service's sender, which start-up points at the transport.
static void send_to(int32_t player, const uint8_t* bytes, int32_t length)
{
    if (input_services.send_packet != nullptr)
    {
        input_services.send_packet(player, bytes, length);
    }
}

int32_t other_players(int16_t* out)
{
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    int32_t n = 0;
    for (int32_t k = 0; k < count; k++)
    {
        if (chain[k] != my_player)
        {
            out[n++] = chain[k];
        }
    }
    return n;
}

void send_to_others(const uint8_t* bytes, int32_t length)
{
    int16_t others[MAX_PLAYERS];
    int32_t count = other_players(others);
    for (int32_t k = 0; k < count; k++)
    {
        send_to(others[k], bytes, length);
    }
}

// A packet is outstanding when it was posted but not acknowledged, or when it still sits in the
// backlog and was not posted at all.
bool packets_unacknowledged()
{
    if (net_player_count < 2)
    {
        return false;
    }
    int16_t others[MAX_PLAYERS];
    int32_t count = other_players(others);
    for (int32_t k = 0; k < count; k++)
    {
        int16_t p = others[k];
        // A peer whose port refused datagrams lost its address: nothing reaches him.
        if (net_main.players[p].ip != 0 &&
            (net_main.peers[p].peer_acked < net_main.peers[p].out_queued || backlog[p].count > 0))
        {
            return true;
        }
    }
    return false;
}

void flush_sent_packets()
{
    // The deadline may wrap past zero, so the time left is judged by the signed difference: at
    // 0xFFFFFFF0 with a deadline of 5 it is -21, still before the end.
    uint32_t deadline = timer_milliseconds() + FLUSH_LIMIT_MS;
    while (packets_unacknowledged() && static_cast<int32_t>(timer_milliseconds() - deadline) < 0 &&
           key_state[KEY_ESCAPE] == 0)
    {
        // This calls pump_packets rather than receive_packets because the wait may be entered from
        // inside a packet's handling, where receive_packets returns at once and the transport
        // would not be polled.
        pump_packets();
        display_yield();
    }
}

void send_text_line(const char* text)
{
    if (net_player_count < 2 || text == nullptr)
    {
        return;
    }
    uint8_t line[MAX_TEXT_LINE];
    // At most MAX_TEXT_LINE - 1 characters are kept, leaving a byte for the closing zero. The line
    // is sent unsequenced, outside the window and the backlog.
    size_t n = strnlen(text, MAX_TEXT_LINE - 1);
    std::memcpy(line, text, n);
    line[n] = 0;
    net_send_unsequenced(-1, line, static_cast<int>(n + 1), NET_RESET);
}

static void show_message_line(const char* text)
{
    if (packet_seams.add_message_line != nullptr)
    {
        packet_seams.add_message_line(text);
    }
}

void chat_send_text(int32_t recipient, const char* text)
{
    uint8_t packet[1 + MAX_CHAT_CHARS + 1];
    char line[MAX_CHAT_CHARS + 1];
    // snprintf cuts name and text together at MAX_CHAT_CHARS and always ends the line with a zero.
    // "BOB: hi" has 7 characters and makes a packet of 9 bytes, with the type in front and the
    // zero behind.
    std::snprintf(line, sizeof(line), "%s: %s", game_settings.player_names[my_player],
                  text != nullptr ? text : "");
    size_t n = std::strlen(line);
    packet[0] = PACKET_TEXT;
    std::memcpy(packet + 1, line, n + 1);
    int32_t length = static_cast<int32_t>(n + 2);
    // One recipient is used only with three or more players, a valid number and a tics_per_packet
    // other than 4. The own screen shows the line only when it goes to everybody.
    bool everybody = recipient < 0 || recipient >= game_settings.player_count ||
                     game_settings.player_count < 3 || tics_per_packet == 4;
    if (everybody)
    {
        send_to_others(packet, length);
        show_message_line(line);
        message_y = static_cast<int16_t>(message_y + CHAT_MESSAGE_DROP);
    }
    else if (recipient != my_player)
    {
        send_to(recipient, packet, length);
    }
}

// ---- Checks ----

static packet_result_t drop(int16_t sender, const uint8_t* bytes, int32_t length, const char* why)
{
    bad_packet_count++;
    std::printf("Bad game packet dropped (player %d, type %d, %d bytes): %s.\n", sender,
                length > 0 ? bytes[0] : -1, length, why);
    return PACKET_DROPPED;
}

// The one line of an input packet that announces more than it holds; its record is stored
// all the same, with the previous values of the fields that are missing.
static void warn_short(int32_t reached, int32_t length, uint8_t type)
{
    bad_packet_count++;
    std::printf("INVALID GAME PACKET!!! (%d too many bytes) (j= %d, packbuflen= %d, type: %d)\n",
                reached - length, reached, length, type);
}

static int32_t chain_position(int16_t player, const int16_t* chain, int32_t count)
{
    for (int32_t k = 0; k < count; k++)
    {
        if (chain[k] == player)
        {
            return k;
        }
    }
    return -1;
}

static input_rec& slot(int32_t tic, int16_t player)
{
    // The mask keeps the index inside the ring, also for tic -1, which gives the last slot: that
    // is the record before tic 0, on which the first decoding builds.
    return input_fifo[tic & (INPUT_FIFO_SLOTS - 1)][player];
}

// Records stored from tic end on must not reach a slot whose record is not executed yet.
static bool fifo_has_room(int32_t end, int32_t executed)
{
    // A packet stores tics_per_packet records, so all of them have to fit. With 256 slots, 2 per
    // packet and 100 executed, an end of 354 fits exactly and 355 is refused. An end behind the
    // executed tics is refused too.
    int32_t per = tics_per_packet > 0 ? tics_per_packet : 1;
    return end >= executed && static_cast<int64_t>(end) + per - executed <= INPUT_FIFO_SLOTS;
}

static void append_sync_bytes(int16_t player, const uint8_t* bytes, int32_t count)
{
    for (int32_t i = 0; i < count; i++)
    {
        // The count itself is not wrapped, only the index made from it, so show_sync_warnings can
        // tell how far each player has come.
        sync_check_ring[player][sync_check_count[player] & (SYNC_RING_SIZE - 1)] = bytes[i];
        sync_check_count[player]++;
    }
}

// The record just stored at end - 1 repeated until tics_per_packet records were stored.
static void repeat_record(int16_t player)
{
    int32_t per = tics_per_packet > 0 ? tics_per_packet : 1;
    // With 3 tics per packet and the record stored at 10, slots 11 and 12 become copies and the
    // end moves from 11 to 13.
    for (int32_t k = 1; k < per; k++)
    {
        slot(input_fifo_end[player], player) = slot(input_fifo_end[player] - 1, player);
        input_fifo_end[player]++;
    }
}

// One coded record (flag byte and fields) of player from bytes[pos..length) into its next
// slot; the position after it, or -1 when the packet ended first (warned, record stored).
static int32_t take_record(int16_t player, const uint8_t* bytes, int32_t pos, int32_t length)
{
    int32_t end = input_fifo_end[player];
    input_rec rec;
    int32_t left = pos < length ? length - pos : 0;
    // Fields not announced keep the values of the previous record. A pos at or past the end gives
    // 0 bytes left and a pointer back at the start, so no address beyond the packet is formed.
    int32_t used = decode_input(slot(end - 1, player), bytes + (pos < length ? pos : 0), left, &rec);
    slot(end, player) = rec;
    input_fifo_end[player] = end + 1;
    if (used < 0)
    {
        // The flag byte and the fields it announces: at pos 1 in a packet of 4 bytes, flags
        // announcing 5 field bytes reach 7, and the warning says 3 too many.
        int32_t announced = left > 0 ? 1 + coded_field_bytes(bytes[pos]) : 1;
        warn_short(pos + announced, length, bytes[0]);
        return -1;
    }
    return pos + used;
}

// ---- Input packets ----

// The sender's record from pos on, the rest of the packet its sync bytes.
static packet_result_t take_sender_record(int16_t s, const uint8_t* b, int32_t pos, int32_t length)
{
    pos = take_record(s, b, pos, length);
    // After a short record nothing is left that could be sync bytes, so none are taken, but the
    // repeats below still follow and the player's end advances by a full packet.
    if (pos >= 0)
    {
        append_sync_bytes(s, b + pos, length - pos);
    }
    repeat_record(s);
    return PACKET_TAKEN;
}

// Types 16 and 17: one peer's record, the head's lag report every 32 records, its sync bytes.
static packet_result_t read_peer_tic(int16_t s, const uint8_t* b, int32_t length)
{
    if (net_mode != 1)
    {
        return drop(s, b, length, "a peer's tic in a master/slave game");
    }
    bool first = b[0] == PACKET_FIRST_PEER_TIC;
    // A first packet sets both counters to 0 further down, so room is judged from 0. The test
    // comes before that reset, and a dropped packet leaves the counters alone.
    if (!fifo_has_room(first ? 0 : input_fifo_end[s], first ? 0 : executed_tics))
    {
        return drop(s, b, length, "records beyond the input fifo");
    }
    if (first)
    {
        predict_pos = 0;
        send_pos = 0;
        executed_tics = 0;
        input_fifo_end[s] = 0;
        sync_check_count[s] = 0;
        sync_compared = 0;
    }
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    int32_t pos = 1;
    // Behind the type the head puts one lag byte for each other player, in chain order. In a chain
    // 0, 3, 5 player 5 is at position 2 and reads b[2], and the record starts at 3.
    if (s == player_chain_head && input_fifo_end[s] % LAG_WINDOW == 0)
    {
        int32_t mine = chain_position(my_player, chain, count);
        if (mine > 0 && mine < length)
        {
            reported_lag = static_cast<int8_t>(b[mine]);
        }
        pos += count - 1;
    }
    return take_sender_record(s, b, pos, length);
}

// Type 1: a slave's record, read by the chain head.
static packet_result_t read_slave_tic(int16_t s, const uint8_t* b, int32_t length)
{
    if (net_mode != 0 || my_player != player_chain_head)
    {
        return drop(s, b, length, "a slave's tic for a machine that is not the master");
    }
    if (!fifo_has_room(input_fifo_end[s], executed_tics))
    {
        return drop(s, b, length, "records beyond the input fifo");
    }
    return take_sender_record(s, b, 1, length);
}

// Type 0: the master's packet of one tic: lag bytes every 32 records, all flag bytes, then
// all fields, then the master's sync bytes.
static packet_result_t read_master_tic(int16_t s, const uint8_t* b, int32_t length)
{
    if (net_mode != 0 || s != player_chain_head)
    {
        return drop(s, b, length, "a master's tic from a player who is not the master");
    }
    int32_t t = input_fifo_end[s];
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    int16_t active[MAX_PLAYERS];
    int32_t active_count = 0;
    bool room = fifo_has_room(t, executed_tics);
    for (int32_t k = 0; k < count; k++)
    {
        if (player_active[chain[k]] != 0)
        {
            active[active_count++] = chain[k];
            // All rings are tested before any is written, so a dropped packet stores nothing. The
            // own ring is left out because this machine's records are not taken from the packet.
            room = room && (chain[k] == my_player || fifo_has_room(input_fifo_end[chain[k]], executed_tics));
        }
    }
    if (!room)
    {
        return drop(s, b, length, "records beyond the input fifo");
    }
    int32_t pos = 1;
    if (t % LAG_WINDOW == 0)
    {
        // With active players 0, 2, 4 and 0 the master, b[1] is for 2 and b[2] for 4, so the flag
        // bytes start at 3 and the fields at 6.
        int32_t lag_index = 0;
        for (int32_t k = 0; k < active_count; k++)
        {
            if (active[k] == player_chain_head)
            {
                continue;
            }
            if (active[k] == my_player && pos + lag_index < length)
            {
                reported_lag = static_cast<int8_t>(b[pos + lag_index]);
            }
            lag_index++;
        }
        pos += lag_index;
    }
    int32_t flags_at = pos;
    int32_t fields = flags_at + active_count;  // where the next player's fields begin
    bool complete = fields <= length;
    for (int32_t k = 0; k < active_count; k++)
    {
        int16_t q = active[k];
        // Bytes missing at the end read as no flags and no fields, and each other player still
        // gets a record for this tic.
        uint8_t flags = flags_at + k < length ? b[flags_at + k] : 0;
        int32_t left = fields < length ? length - fields : 0;
        if (q != my_player)
        {
            input_rec rec;
            if (decode_fields(slot(t - 1, q), flags, b + (left > 0 ? fields : 0), left, &rec) < 0)
            {
                complete = false;
            }
            slot(t, q) = rec;
            if ((rec.bits & INPUT_BIT_QUIT) != 0)
            {
                // The list in active was made before this loop, so the layout of this packet does
                // not shift; while he is inactive, later packets are read as having no bytes for
                // him.
                player_active[q] = 0;
            }
            input_fifo_end[q]++;
        }
        else if (coded_field_bytes(flags) > left)
        {
            complete = false;
        }
        fields += coded_field_bytes(flags);
    }
    if (!complete)
    {
        warn_short(fields, length, b[0]);
    }
    else
    {
        // The master's bytes are entered for the whole chain but this machine, inactive players
        // included: show_sync_warnings goes on only while everyone in the chain has a byte for the
        // position.
        for (int32_t k = 0; k < count; k++)
        {
            if (chain[k] != my_player)
            {
                append_sync_bytes(chain[k], b + fields, length - fields);
            }
        }
    }
    for (int32_t k = 0; k < active_count; k++)
    {
        if (active[k] != my_player)
        {
            repeat_record(active[k]);
        }
    }
    send_pos += tics_per_packet > 0 ? tics_per_packet : 1;
    return PACKET_TAKEN;
}

// ---- Level starts and loads, run by the main loop between frames ----

static void start_level_action(const uint8_t* b, int32_t length)
{
    game_settings_t& g = game_settings;
    g.chosen_level = b[1];
    g.chosen_episode = b[2];
    g.chosen_skill = b[3];
    g.monsters_off = b[4];
    g.respawn_monsters = b[5];
    g.respawn_items = b[6];
    g.respawn_inventory = b[7];
    g.chosen_game_mode = b[8];
    g.chosen_respawn_markers = b[9];
    g.chosen_friendly_fire = b[10];
    g.level = g.chosen_level;
    g.episode = g.chosen_episode;
    g.skill = g.chosen_skill;
    g.chosen_monsters_off = g.monsters_off;
    g.chosen_respawn_monsters = g.respawn_monsters;
    g.chosen_respawn_items = g.respawn_items;
    g.chosen_respawn_inventory = g.respawn_inventory;
    g.respawn_markers = g.chosen_respawn_markers;
    g.friendly_fire = g.chosen_friendly_fire;
    if (b[0] == PACKET_START_USER_MAP)
    {
        // read_level_start queued the name without its zero and no longer than
        // MAX_USER_MAP_NAME_CHARS, so the rest of the length is the name and the zero is added
        // here.
        int32_t n = length - START_LEVEL_PACKET_SIZE;
        std::memcpy(user_map_name, b + START_LEVEL_PACKET_SIZE, static_cast<size_t>(n));
        user_map_name[n] = 0;
    }
    if (loop_services.reset_inventories != nullptr)
    {
        loop_services.reset_inventories();
    }
    if (loop_services.new_game != nullptr)
    {
        loop_services.new_game(g.episode, g.level, g.skill);
    }
    g.game_mode = g.chosen_game_mode;
    if (loop_services.enter_level != nullptr)
    {
        loop_services.enter_level(PLAYER_MODE_GAME);
    }
}

static void net_load_action(const uint8_t* b, int32_t)
{
    mp_request.state = MP_REQUEST_SERVING;
    mp_request.is_save = 0;
    mp_request.slot = b[1];
    mp_request.player = static_cast<int8_t>(b[2]);
    if (tic_steps.load_saved_game != nullptr)
    {
        // Slot and player are packed in one number: slot 3 asked for by player 2 gives 3 + 512 =
        // 515.
        tic_steps.load_saved_game(b[1] + 256 * b[2]);
    }
    mp_request.state = 0;
}

// A user map's name must name a file in the game's folder, nothing else.
static bool bare_file_name(const char* name)
{
    if (name[0] == 0 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
    {
        return false;
    }
    for (const char* c = name; *c != 0; c++)
    {
        if (*c == '/' || *c == '\\' || *c == ':' || static_cast<unsigned char>(*c) < 32)
        {
            return false;
        }
    }
    return true;
}

static packet_result_t read_level_start(int16_t s, const uint8_t* b, int32_t length)
{
    bool user_map = b[0] == PACKET_START_USER_MAP;
    if (user_map ? length <= START_LEVEL_PACKET_SIZE : length != START_LEVEL_PACKET_SIZE)
    {
        return drop(s, b, length, "wrong length");
    }
    if (b[1] >= LEVELS_PER_VOLUME || b[2] >= MAX_VOLUMES || b[3] > MAX_SKILL_NUMBER ||
        b[8] > MAX_GAME_MODE)
    {
        return drop(s, b, length, "no such level, episode, skill or game type");
    }
    uint8_t action[START_LEVEL_PACKET_SIZE + MAX_USER_MAP_NAME_CHARS];
    int32_t n = START_LEVEL_PACKET_SIZE;
    std::memcpy(action, b, START_LEVEL_PACKET_SIZE);
    if (user_map)
    {
        char name[MAX_USER_MAP_NAME_CHARS + 1];
        int32_t k = 0;
        // The name ends at its zero, the packet's end or the limit, whichever comes first, so a
        // packet without a zero is still read inside its length.
        while (START_LEVEL_PACKET_SIZE + k < length && k < MAX_USER_MAP_NAME_CHARS &&
               b[START_LEVEL_PACKET_SIZE + k] != 0)
        {
            name[k] = static_cast<char>(b[START_LEVEL_PACKET_SIZE + k]);
            k++;
        }
        name[k] = 0;
        if (!bare_file_name(name))
        {
            return drop(s, b, length, "a user map that is not a bare file name");
        }
        std::memcpy(action + n, name, static_cast<size_t>(k));
        n += k;
    }
    // The start is only queued, since a frame may be half drawn when the packet is read. With the
    // queue full nothing changes and the packet counts as dropped.
    if (!defer_game_action(start_level_action, action, n))
    {
        return drop(s, b, length, "too many game actions waiting");
    }
    return PACKET_TAKEN;
}

// The own packet takes the same path as one from another machine and is sent on only once it is
// queued here, so a start refused locally is not sent to anybody.
bool start_level_everywhere(const uint8_t* packet, int32_t length)
{
    if (packet == nullptr || length < 1 ||
        (packet[0] != PACKET_START_LEVEL && packet[0] != PACKET_START_USER_MAP) ||
        read_level_start(my_player, packet, length) != PACKET_TAKEN)
    {
        return false;
    }
    send_to_others(packet, length);
    return true;
}

// ---- The rest ----

static packet_result_t read_text(const uint8_t* b, int32_t length)
{
    char text[MAX_CHAT_CHARS + 1];
    int32_t n = 0;
    while (1 + n < length && n < MAX_CHAT_CHARS && b[1 + n] != 0)
    {
        text[n] = static_cast<char>(b[1 + n]);
        n++;
    }
    text[n] = 0;
    show_message_line(text);
    if (packet_seams.play_sound != nullptr)
    {
        packet_seams.play_sound(SOUND_CHAT);
    }
    if (packet_seams.redraw_status_bar != nullptr)
    {
        packet_seams.redraw_status_bar();
    }
    return PACKET_TAKEN;
}

static packet_result_t read_name(int16_t s, const uint8_t* b, int32_t length)
{
    if (length < 2)
    {
        return drop(s, b, length, "no version byte");
    }
    if (b[1] == OBSOLETE_VERSION_A || b[1] == OBSOLETE_VERSION_B)
    {
        fatal_error(EXIT_FAILURE_CODE,
                    "STOP: Your opponent is using an obsolete version\nPlease ask him to update "
                    "to Qarvo v%d.%d!\n",
                    OWN_MAJOR, OWN_MINOR);
    }
    char* name = game_settings.player_names[s];
    int32_t n = 0;
    while (2 + n < length && n < MAX_NAME_CHARS && b[2 + n] != 0)
    {
        name[n] = static_cast<char>(b[2 + n]);
        n++;
    }
    name[n] = 0;
    return PACKET_TAKEN;
}

void start_remote_sound(int32_t lump, const uint8_t* data, int32_t size)
{
    audio_guard_t guard;
    // A VOC file begins with "Creative Voice File", so a first byte of C selects that format;
    // anything else is started as WAV. The size is tested first, so an empty lump is not read.
    auto start = size > 0 && data[0] == 'C' ? sound_fx.start_voc_looped : sound_fx.start_wav_looped;
    int32_t handle = start(data, size, -1, -1, 0, REMOTE_SOUND_VOLUME, REMOTE_SOUND_VOLUME,
                           REMOTE_SOUND_VOLUME, REMOTE_SOUND_PRIORITY, -lump);
    // No voice took it: nothing will end it, so its hold goes now.
    if (handle <= 0)
    {
        rts_release_lump(lump);
    }
}

static packet_result_t read_remote_sound(int16_t s, const uint8_t* b, int32_t length)
{
    if (length != 2)
    {
        return drop(s, b, length, "wrong length");
    }
    if (numlumps <= 0 || SoundToggle == 0 || game_settings.lockout == 1 || FXDevice == 1)
    {
        return PACKET_IGNORED;
    }
    int32_t n = b[1];
    if (n < 1 || n > RTS_SoundCount())
    {
        return drop(s, b, length, "no such remote sound");
    }
    // Fetching holds the lump until its voice ends: only when something will play it.
    if (packet_seams.play_remote_sound == nullptr)
    {
        return PACKET_IGNORED;
    }
    // The packet counts sounds from 1, and so does rts_lumps, while RTS_GetSound counts from 0:
    // sound 1 is RTS_GetSound(0) with the size from rts_lumps[1].
    const uint8_t* data = RTS_GetSound(n - 1);
    if (data == nullptr)
    {
        return PACKET_IGNORED;
    }
    packet_seams.play_remote_sound(n, data, rts_lumps[n].size);
    remote_sound_lockout = REMOTE_SOUND_LOCKOUT_TICS;
    return PACKET_TAKEN;
}

static packet_result_t read_weapon_order(int16_t s, const uint8_t* b, int32_t length)
{
    // Extra bytes are ignored, and a short packet changes only the first places. The whole list is
    // checked before the first entry is stored, so a dropped packet leaves the order as it was.
    int32_t n = length - 1 < MAX_PLAYER_WEAPON_ORDER ? length - 1 : MAX_PLAYER_WEAPON_ORDER;
    for (int32_t k = 0; k < n; k++)
    {
        if (b[1 + k] >= MAX_WEAPONS)
        {
            return drop(s, b, length, "no such weapon");
        }
    }
    for (int32_t k = 0; k < n; k++)
    {
        game_settings.player_weapon_order[s][k] = b[1 + k];
    }
    return PACKET_TAKEN;
}

static packet_result_t read_net_load(int16_t s, const uint8_t* b, int32_t length)
{
    if (length != 2)
    {
        return drop(s, b, length, "wrong length");
    }
    if (b[1] > MAX_LOAD_SLOT)
    {
        return drop(s, b, length, "no such save slot");
    }
    // A deferred action is not told the sender, so his number travels as a third byte.
    const uint8_t action[3] = {b[0], b[1], static_cast<uint8_t>(s)};
    if (!defer_game_action(net_load_action, action, sizeof(action)))
    {
        return drop(s, b, length, "too many game actions waiting");
    }
    return PACKET_TAKEN;
}

static bool in_chain(int16_t player)
{
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    return chain_position(player, chain, count) >= 0;
}

packet_result_t handle_game_packet(int16_t s, const uint8_t* b, int32_t length)
{
    if (b == nullptr || length < 1 || length > NET_DATA_SIZE)
    {
        return drop(s, b, b == nullptr ? 0 : length, "no bytes");
    }
    if (s < 0 || s >= MAX_PLAYERS || s == my_player)
    {
        return drop(s, b, length, "no such sender");
    }
    // A player who left the game may still have packets on the way.
    if (!in_chain(s))
    {
        return PACKET_IGNORED;
    }
    switch (b[0])
    {
    case PACKET_MASTER_TIC:
        return read_master_tic(s, b, length);
    case PACKET_SLAVE_TIC:
        return read_slave_tic(s, b, length);
    case PACKET_FIRST_PEER_TIC:
    case PACKET_PEER_TIC:
        return read_peer_tic(s, b, length);
    case PACKET_TEXT:
        return read_text(b, length);
    case PACKET_START_LEVEL:
    case PACKET_START_USER_MAP:
        return read_level_start(s, b, length);
    case PACKET_PLAYER_NAME:
        return read_name(s, b, length);
    case PACKET_REMOTE_SOUND:
        return read_remote_sound(s, b, length);
    case PACKET_WEAPON_ORDER:
        return read_weapon_order(s, b, length);
    case PACKET_NET_LOAD:
        return read_net_load(s, b, length);
    case PACKET_VERSION:
        if (length != VERSION_PACKET_SIZE)
        {
            return drop(s, b, length, "wrong length");
        }
        take_version_packet(s, b);
        return PACKET_TAKEN;
    case PACKET_MAP_CHECKSUM:
        if (length != MAP_CHECKSUM_PACKET_SIZE)
        {
            return drop(s, b, length, "wrong length");
        }
        // Low byte first: 0x34 and 0x12 give 0x1234.
        store_map_checksum(s, b[1] | (b[2] << 8));
        return PACKET_TAKEN;
    case PACKET_AUTOAIM_REFUSED:
        // There is no break: the case relies on fatal_error not returning.
        fatal_error(EXIT_FAILURE_CODE,
                    "One or more players refused to play with AutoAim OFF because this breaks\n"
                    "the official Brax's gameplay. Please restart without this option...\n");
    case PACKET_AIM_MODE:
        if (length != AIM_MODE_PACKET_SIZE)
        {
            return drop(s, b, length, "wrong length");
        }
        take_aim_mode_packet(s, b);
        return PACKET_TAKEN;
    case PACKET_DATA_CHECKSUMS:
        if (length != DATA_CHECKSUMS_PACKET_SIZE)
        {
            return drop(s, b, length, "wrong length");
        }
        take_data_packet(s, b);
        return PACKET_TAKEN;
    case PACKET_READY:
        if (length != 1)
        {
            return drop(s, b, length, "wrong length");
        }
        ready_count[s]++;
        std::printf("Player %d '%s' is ready...\n", s, game_settings.player_names[s]);
        return PACKET_TAKEN;
    case PACKET_INVALID:
        std::printf("Invalid Packet: %d\n", PACKET_INVALID);
        return PACKET_TAKEN;
    case PACKET_QUIT_REQUEST:
        if (packet_seams.request_quit != nullptr)
        {
            packet_seams.request_quit();
        }
        return PACKET_TAKEN;
    default:
        // Type 127 (nothing) among them.
        return PACKET_IGNORED;
    }
}

// ---- Reading ----

struct reading_guard_t
{
    reading_guard_t()
    {
        reading = true;
    }
    // Runs on every return from receive_packets, the early one for a lone machine included; a flag
    // left set would stop all later reading.
    ~reading_guard_t()
    {
        reading = false;
    }
};

void receive_packets()
{
    if (reading)
    {
        return;
    }
    reading_guard_t guard;
    display_pump_events();
    timer_poll();
    check_quick_exit();
    if (net_player_count < 2)
    {
        return;
    }
    uint8_t buffer[NET_DATA_SIZE];
    int16_t from = -1;
    // The limit keeps a steady stream of packets from holding up the caller for ever; what is left
    // is taken by the next read.
    for (int32_t k = 0; k < MAX_PACKETS_PER_READ; k++)
    {
        int n = net_poll_packet(&from, buffer);
        if (n <= 0)
        {
            break;
        }
        handle_game_packet(from, buffer, n);
    }
    // The polling may have taken in acknowledgements that opened a window, so waiting packets go
    // out now.
    drain_backlogs();
}

void pump_packets()
{
    if (!reading)
    {
        receive_packets();
        return;
    }
    timer_poll();
    uint8_t buffer[NET_DATA_SIZE];
    int16_t from = -1;
    // Inside a read the packets are polled and let go without being handled, because the outer one
    // is still in progress; the loop serves only to keep the transport moving.
    for (int32_t k = 0; k < MAX_PACKETS_PER_READ && net_poll_packet(&from, buffer) > 0; k++)
    {
    }
    drain_backlogs();
}
