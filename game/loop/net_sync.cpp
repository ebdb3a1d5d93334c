// The start-up exchange, the barrier and the sync-check comparison.
#include "game/loop/net_sync.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Engine/src/display/display.h"
#include "Engine/src/net/udp.h"
#include "Engine/src/sys/utils.h"
#include "Engine/src/reader.h"
#include "game/config/command_line.h"
#include "game/config/config.h"
#include "audio/sound.h"
#include "game/front/game_view.h"
#include "game/front/menus.h"
#include "game/front/overlays.h"
#include "game/front/screens.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/local_input.h"
#include "game/loop/main_loop.h"
#include "game/loop/packets.h"
#include "game/loop/prediction.h"
#include "game/loop/savegame.h"
#include "game/loop/startup.h"
#include "game/script/script_compile.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "game/sim/sector_seams.h"
#include "game/sim/weapons.h"

// At start-up this machine's records are filled in and sent, the barrier waits while the packet
// reader stores what the others send, and the records are then compared; a difference prints a
// report and ends the run. The per-player arrays are the shared state: the take and store
// functions write them from packets, and the checks read them for the players in the chain. During
// play the bytes in sync_check_ring are compared once a frame, from sync_compared on.
// install_network_services connects all this to the loop, level entry and the drawing modules.
constexpr int32_t SYNC_TEXT_X = 21;
constexpr int32_t SYNC_TEXT_Y = 95;
constexpr int32_t SYNC_HINT_Y = 102;

uint8_t version_record[MAX_PLAYERS][VERSION_RECORD_SIZE];
data_record_t data_record[MAX_PLAYERS];
int32_t map_checksum[MAX_PLAYERS];
// Eight bits, so a count wraps from 255 to 0; compare two of them only by their signed difference,
// as everybody_ready does.
uint8_t ready_count[MAX_PLAYERS];
uint8_t autoaim_agreed[MAX_PLAYERS];
int32_t sync_compared = 0;
uint8_t out_of_sync = 0;
net_sync_seams_t net_sync_seams;

void net_sync_reset()
{
    std::memset(version_record, 0, sizeof(version_record));
    std::memset(data_record, 0, sizeof(data_record));
    std::memset(map_checksum, 0, sizeof(map_checksum));
    std::memset(ready_count, 0, sizeof(ready_count));
    std::memset(autoaim_agreed, 0, sizeof(autoaim_agreed));
    sync_compared = 0;
    out_of_sync = 0;
    net_sync_seams = net_sync_seams_t{};
}

void clear_ready_counts()
{
    std::memset(ready_count, 0, sizeof(ready_count));
}

// The range is tested before the array is read, and the verdict comes from the numbers themselves,
// so it is the same before and after check_versions marks the record. A player whose record is
// still zero is refused, because OWN_MAJOR is 1.
bool version_accepted(int16_t player)
{
    return player >= 0 && player < MAX_PLAYERS && version_record[player][2] == OWN_MAJOR &&
           version_record[player][3] == OWN_MINOR;
}

void store_map_checksum(int16_t player, int32_t checksum)
{
    if (player >= 0 && player < MAX_PLAYERS)
    {
        map_checksum[player] = checksum;
    }
}

// Neither index nor size is checked here: handle_game_packet has tested the sender's range and the
// packet's length before calling, and a new caller has to do the same.
void take_version_packet(int16_t player, const uint8_t* bytes)
{
    std::memcpy(version_record[player], bytes, VERSION_RECORD_SIZE);
}

void take_aim_mode_packet(int16_t player, const uint8_t* bytes)
{
    // Only the value 1 is consent; any other byte becomes 0, which keeps startup_exchange's AND
    // over the answers to 0 or 1.
    autoaim_agreed[player] = bytes[2] == 1 ? 1 : 0;
}

void take_data_packet(int16_t player, const uint8_t* bytes)
{
    data_record_t& d = data_record[player];
    // The layout mirrors build_data_packet and both have to change together: the type byte, four
    // bytes for each archive slot, two for the script code size, then four each for script_crc and
    // program_crc, low byte first.
    const uint8_t* p = bytes + 1;
    for (uint32_t& crc : d.archive_crc)
    {
        crc = load_u32le(p);
        p += 4;
    }
    d.script_code_size = static_cast<int16_t>(load_u16le(p));
    d.script_crc = load_u32le(p + 2);
    d.program_crc = load_u32le(p + 6);
}

static int32_t build_data_packet(uint8_t* out)
{
    const data_record_t& d = data_record[my_player];
    out[0] = PACKET_DATA_CHECKSUMS;
    uint8_t* p = out + 1;
    for (uint32_t crc : d.archive_crc)
    {
        store_u32le(p, crc);
        p += 4;
    }
    store_u16le(p, static_cast<uint16_t>(d.script_code_size));
    store_u32le(p + 2, d.script_crc);
    store_u32le(p + 6, d.program_crc);
    return DATA_CHECKSUMS_PACKET_SIZE;
}

// Steps 1 and 2: the own name in upper case, the own version and data.
static void fill_own_records()
{
    char* name = game_settings.player_names[my_player];
    int32_t n = 0;
    // At most MAX_NAME_CHARS characters are taken, so the closing zero lands at index
    // MAX_NAME_CHARS at the furthest. The cast to unsigned char is required by toupper, which is
    // undefined for negative characters.
    for (; n < MAX_NAME_CHARS && my_name[n] != 0; n++)
    {
        name[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(my_name[n])));
    }
    name[n] = 0;
    uint8_t* v = version_record[my_player];
    std::memset(v, 0, VERSION_RECORD_SIZE);
    v[0] = PACKET_VERSION;
    v[1] = VERSION_TAG;
    v[2] = OWN_MAJOR;
    v[3] = OWN_MINOR;
    data_record_t& d = data_record[my_player];
    for (int32_t k = 0; k < MAX_ARCHIVES; k++)
    {
        d.archive_crc[k] = archive_crc_list[k];
    }
    d.script_code_size = script_code_size;
    d.script_crc = script_text_crc;
    d.program_crc = program_crc;
}

static const char* edition_name(uint32_t crc)
{
    // The search leaves out the table's last entry, whose name serves for every checksum not found
    // before it.
    for (int32_t i = 0; i < KNOWN_EDITION_COUNT - 1; i++)
    {
        if (known_editions[i].crc == crc)
        {
            return known_editions[i].name;
        }
    }
    return known_editions[KNOWN_EDITION_COUNT - 1].name;
}

// Step 6: every player of version 1.0, or the report and the end.
static void check_versions(const int16_t* chain, int32_t count)
{
    bool all = true;
    for (int32_t k = 0; k < count; k++)
    {
        if (version_accepted(chain[k]))
        {
            version_record[chain[k]][0] = VERSION_ACCEPTED;
        }
        else
        {
            all = false;
        }
    }
    if (all)
    {
        return;
    }
    std::printf("\n*** One or more players do not have the same Qarvo version:\n\n");
    for (int32_t k = 0; k < count; k++)
    {
        std::printf("Player [%-10s] is using Morvane BraxHarlo3D v%d.%d\n",
                    game_settings.player_names[chain[k]], version_record[chain[k]][2],
                    version_record[chain[k]][3]);
    }
    flush_sent_packets();
    fatal_error(EXIT_FAILURE_CODE, "%s", "");
}

// Step 7: the same archives and script code size everywhere, or the report and the end.
static void check_data(const int16_t* chain, int32_t count)
{
    const data_record_t& own = data_record[my_player];
    bool same = true;
    for (int32_t k = 0; k < count; k++)
    {
        const data_record_t& d = data_record[chain[k]];
        // Slots are compared in place, so the same archives opened in another order count as
        // different. script_crc and program_crc take no part in the verdict.
        same = same && std::memcmp(d.archive_crc, own.archive_crc, sizeof(own.archive_crc)) == 0 &&
               d.script_code_size == own.script_code_size;
    }
    if (same)
    {
        return;
    }
    std::printf("\n*** One or more players do not have the same GRP/CON version:\n\n");
    for (int32_t k = 0; k < count; k++)
    {
        const data_record_t& d = data_record[chain[k]];
        std::printf("Player [%-10s] GRP (base)   : %s CRC=%X\n", game_settings.player_names[chain[k]],
                    edition_name(d.archive_crc[0]), d.archive_crc[0]);
        for (int32_t a = 1; a < MAX_ARCHIVES; a++)
        {
            if (d.archive_crc[a] != 0)
            {
                std::printf("                    GRP (Add-on) : %s CRC=%X\n",
                            edition_name(d.archive_crc[a]), d.archive_crc[a]);
            }
        }
        std::printf("                    CON code size: %d\n\n", d.script_code_size);
    }
    // The others see the same difference once they have everything this machine sent.
    flush_sent_packets();
    fatal_error(EXIT_FAILURE_CODE, "%s", "");
}

static const char refused_text[] =
    "One or more players refused to play with AutoAim OFF because this breaks\n"
    "the official Brax's gameplay. Please restart without this option...\n";

void startup_exchange()
{
    // 1.-2.
    fill_own_records();
    // 3.
    if (net_player_count < 2)
    {
        // Alone there is nobody to refuse: a vote of 2 becomes 0 and sets auto_aim to 2, and
        // autoaim_off ends as 1 only for a vote of 1.
        if (autoaim_vote == 2)
        {
            autoaim_vote = 0;
            game_settings.auto_aim = 2;
        }
        autoaim_off = autoaim_vote == 1 ? 1 : 0;
        return;
    }
    // 4.
    const char* name = game_settings.player_names[my_player];
    int32_t name_length = static_cast<int32_t>(std::strlen(name));
    // One buffer serves the packets below in turn; each is sent before the next overwrites it. A
    // name of 3 characters makes 2 + 3 + 1 = 6 bytes, type, addon_content and closing zero
    // included.
    uint8_t packet[DATA_CHECKSUMS_PACKET_SIZE + MAX_NAME_CHARS];
    packet[0] = PACKET_PLAYER_NAME;
    packet[1] = addon_content;
    std::memcpy(packet + 2, name, static_cast<size_t>(name_length) + 1);
    send_to_others(packet, name_length + 3);
    if (autoaim_vote == 2)
    {
        // The others end when they read it; this machine ends too, once they have it.
        packet[0] = PACKET_AUTOAIM_REFUSED;
        send_to_others(packet, name_length + 3);
        game_exit(refused_text, EXIT_FAILURE_CODE);
    }
    send_to_others(version_record[my_player], VERSION_PACKET_SIZE);
    packet[0] = PACKET_WEAPON_ORDER;
    for (int32_t k = 0; k < MAX_WEAPON_ORDER; k++)
    {
        packet[1 + k] = static_cast<uint8_t>(game_settings.weapon_order[k]);
        game_settings.player_weapon_order[my_player][k] = game_settings.weapon_order[k];
    }
    send_to_others(packet, MAX_WEAPON_ORDER + 1);
    // build_data_packet fills the buffer while the arguments are evaluated, so the bytes are ready
    // when send_to_others starts.
    send_to_others(packet, build_data_packet(packet));
    packet[0] = PACKET_AIM_MODE;
    packet[1] = static_cast<uint8_t>(GameMouseAiming);
    // Whether full auto-aim is off changes what every tic computes: the answers go beside the
    // aim mode, and it is off only when every player let the host turn it off.
    autoaim_agreed[my_player] = autoaim_vote == 1 ? 1 : 0;
    packet[2] = autoaim_agreed[my_player];
    players[my_player].aim_mode = GameMouseAiming;
    send_to_others(packet, AIM_MODE_PACKET_SIZE);
    // 5.
    waitforeverybody();
    // 6.-7.
    int16_t chain[MAX_PLAYERS];
    // The ready packet goes out behind the records, and the checks below read what the barrier's
    // packet reading has stored; moved above the barrier, they would compare empty records and end
    // the run.
    int32_t count = chain_players(chain);
    check_versions(chain, count);
    check_data(chain, count);
    // Starts at 1 and is ANDed with answers of 0 or 1: the answers 1, 1, 0 leave it 0, so one
    // player who does not agree decides for everybody.
    autoaim_off = 1;
    for (int32_t k = 0; k < count; k++)
    {
        autoaim_off &= autoaim_agreed[chain[k]];
    }
}

// Every player in the chain has reached the barrier as often as this machine (the counts
// compared as 8-bit steps, so the 256th barrier is no different).
static bool everybody_ready()
{
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    for (int32_t k = 0; k < count; k++)
    {
        // Own count 0 just after the wrap and another's still 255 differ by -1, so the wait goes
        // on; another already at 1 gives +1 and passes. This holds while the counts stay within
        // 127 of each other.
        if (static_cast<int8_t>(ready_count[chain[k]] - ready_count[my_player]) < 0)
        {
            return false;
        }
    }
    return true;
}

// receive_packets returns at once when it is entered a second time, so called from inside a
// packet's handling this would wait for ever on a player not yet counted. Level starts therefore
// have to go through the main loop's queue.
void waitforeverybody()
{
    if (net_player_count < 2)
    {
        return;
    }
    std::printf("waitforeverybody()\n");
    const uint8_t ready = PACKET_READY;
    send_to_others(&ready, 1);
    ready_count[my_player]++;
    while (!everybody_ready())
    {
        receive_packets();
        display_yield();
    }
}

bool transport_missed_packet()
{
    if (net_player_count < 2)
    {
        return false;
    }
    int16_t others[MAX_PLAYERS];
    int32_t count = other_players(others);
    for (int32_t k = 0; k < count; k++)
    {
        const net_peer_t& peer = net_main.peers[others[k]];
        // Only the low three bits count: 9 against 1 agrees, 2 against 1 means a resend is
        // outstanding.
        if (((peer.resend_request ^ peer.peer_honoured) & 7) != 0)
        {
            return true;
        }
    }
    return false;
}

static void draw_text(int32_t y, const char* text)
{
    if (net_sync_seams.draw_small_text != nullptr)
    {
        net_sync_seams.draw_small_text(SYNC_TEXT_X, y, text, SYNC_TEXT_PALETTE, SYNC_TEXT_FLAGS);
    }
}

// The verdict covers the positions compared in this call and stays as it was when no new position
// is complete, so the warning does not flicker between packets.
void show_sync_warnings()
{
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    // 1.
    bool first = true;
    // With an empty chain the inner test would hold for ever, hence the condition on count.
    while (count > 0)
    {
        bool all = true;
        for (int32_t k = 0; k < count; k++)
        {
            all = all && sync_check_count[chain[k]] > sync_compared;
        }
        if (!all)
        {
            break;
        }
        if (first)
        {
            out_of_sync = 0;
            first = false;
        }
        // The mask works as a remainder only while the ring size is a power of two; position
        // SYNC_RING_SIZE + 3 is then read from slot 3.
        int32_t i = sync_compared & (SYNC_RING_SIZE - 1);
        for (int32_t k = 1; k < count; k++)
        {
            if (sync_check_ring[chain[k]][i] != sync_check_ring[chain[0]][i])
            {
                out_of_sync = 1;
            }
        }
        sync_compared++;
    }
    // 2.
    if (count < 2)
    {
        out_of_sync = 0;
    }
    else if (out_of_sync != 0)
    {
        draw_text(SYNC_TEXT_Y, "Out Of Sync - Please restart game");
        for (int32_t k = 0; k < count; k++)
        {
            if (map_checksum[chain[k]] == map_checksum[chain[0]])
            {
                draw_text(SYNC_HINT_Y, "Verify the con files. Close your P2P if any");
            }
            else
            {
                draw_text(SYNC_HINT_Y, "Map CRC mismatching. Please use exactly the same map.");
                if (net_sync_seams.draw_player_map_crcs != nullptr)
                {
                    net_sync_seams.draw_player_map_crcs();
                }
            }
        }
    }
    // 3.
    if (transport_missed_packet())
    {
        draw_text(SYNC_TEXT_Y, "Missed Network packet!");
    }
}

// Level entry's step 14: the prediction starts from the own player, with nothing compared.
static void start_level_prediction()
{
    load_prediction_state();
    predict_pos = 0;
    sync_compared = 0;
    out_of_sync = 0;
}

// packets_reset and net_sync_reset set their seams back to null, so this has to run after them.
void install_network_services()
{
    input_services.receive_packets = receive_packets;
    // Game packets thus go through the backlog of send_game_packet, which keeps their order when a
    // player's window is full.
    input_services.send_packet = send_game_packet;
    loop_services.waitforeverybody = waitforeverybody;
    loop_services.show_sync_warnings = show_sync_warnings;
    loop_services.predict_own_movement = predict_own_movement;
    level_seams.waitforeverybody = waitforeverybody;
    level_seams.version_accepted = version_accepted;
    level_seams.store_map_checksum = store_map_checksum;
    level_seams.load_prediction_state = start_level_prediction;
    save_seams.reset_prediction = start_level_prediction;  // a load's step 16
    tic_steps.check_prediction = check_prediction;
    game_view_seams.predicted_view = predicted_view;
    local_input_seams.predicted_angle = predicted_angle;
    sector_seams.prediction_ride = prediction_ride;
    packet_seams.add_message_line = add_message_line;
    packet_seams.play_sound = sound_play;
    packet_seams.redraw_status_bar = [] { status_bar_redraw = 1; };
    packet_seams.play_remote_sound = start_remote_sound;
    packet_seams.request_quit = request_quit;
    menu_seams.send_to_others = send_to_others;
    weapon_seams.send_message_to_all = send_text_line;
    screen_seams.send_text_to_all = send_text_line;
    net_sync_seams.draw_small_text = [](int32_t x, int32_t y, const char* text, int32_t palette,
                                        int32_t flags) { draw_small_text(x, y, text, palette, flags); };
    net_sync_seams.draw_player_map_crcs = draw_player_map_crcs;
    overlay_services.player_map_crc = [](int32_t p) {
        return p >= 0 && p < MAX_PLAYERS ? static_cast<uint32_t>(map_checksum[p]) : 0u;
    };
}
