// Demos: every player's input records from the start of a level, with the settings that
// start the same game again, recorded into demo1.dmo and played back through the game tic.
// The file is a header (record count, version, the archives' CRCs, the game's settings, names
// and each player's aim mode and weapon order) and then the records as packed record streams,
// each of whole tics (one input record per player in chain order) and at most 2520 records.
// The stream being filled is written again after every whole tic with the count brought up to
// date, so a recording cut short by a crash or a kill plays up to its last whole tic. Owns the record buffer, the demo files being written and played, the
// counts, the next demo to play and the seams of the front-end services the playback calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Engine/src/archive.h"
#include "Engine/src/reader.h"
#include "game/loop/input.h"
#include "game/loop/settings.h"

constexpr int32_t DEMO_BUFFER_RECORDS = 2520;
constexpr int32_t DEMO_HEADER_FIXED_BYTES = 690;   // up to the players' part (version 119)
constexpr int32_t DEMO_OLD_HEADER_FIXED_BYTES = 674;  // older versions: no archive CRCs
constexpr int32_t DEMO_PLAYER_BYTES = 1 + 4 * MAX_PLAYER_WEAPON_ORDER;
constexpr int32_t MAX_DEMO_FILE_BYTES = 64 << 20;
constexpr int32_t DEMO_COUNT = 9;                  // demo1.dmo .. demo9.dmo

// The header, as the file holds it.
struct demo_header_t
{
    int32_t record_count;
    uint8_t version;
    uint32_t archive_crcs[MAX_ARCHIVES];  // version 119 only
    uint8_t episode;
    uint8_t level;
    uint8_t skill;
    uint8_t game_mode;
    uint8_t friendly_fire;
    int16_t players;
    int16_t monsters_off;
    int32_t respawn_monsters;
    int32_t respawn_items;
    int32_t respawn_inventory;
    int32_t player_ai;
    char names[MAX_PLAYERS][PLAYER_NAME_LEN];
    int32_t run_mode;
    char user_map_name[128];
    uint8_t aim_modes[MAX_PLAYERS];
    int32_t weapon_orders[MAX_PLAYERS][MAX_PLAYER_WEAPON_ORDER];  // version 119 only
};

extern int32_t demo_total_records;  // records written to the file so far
extern uint8_t next_demo;           // 1..9: the demo playback tries next

// Services of other modules the playback calls; a null entry is left out.
struct playback_seams_t
{
    void (*redraw_status_bar)();
    // Fades the palette towards black from one strength to another (0..63) in steps.
    void (*fade_palette)(int32_t from, int32_t to, int32_t step);
    void (*console_input)();
    void (*console_draw)();
    void (*run_menus)();
    // Sends what the own player types; true once the typing has ended.
    bool (*chat_send)();
    void (*clear_chat)();
    void (*draw_message_lines)();
};

extern playback_seams_t playback_seams;

// The header of a recording of the running game (record count 0).
void demo_header_from_game(demo_header_t* out);

// Appends the header: the version 119 layout.
void write_demo_header(const demo_header_t& header, writer_t& out);

// Reads a header of any version from the bytes; the bytes it took, or -1 with the reason in
// why when it is short or holds a count, a player number or a name that cannot be.
int32_t parse_demo_header(const uint8_t* bytes, size_t size, demo_header_t* out, char* why,
                          size_t why_size);

// Starts recording into demo1.dmo (level entry calls it when record_state is 1).
void demo_open_write();

// Appends one player's record of the tic; a full buffer of whole tics goes to the file.
void record_demo_input(const input_rec* record);

// Finishes a recording: the buffered tics, the record count, the file closed; recording off.
void demo_close();

// Closes a demo being played, if any (the program's exit).
void demo_close_playback();

// Opens demo n (1..9; /d names demo 1) for playback and starts its game; false when it
// cannot be opened or is refused (the reason printed).
bool demo_open_read(int32_t n);

// Gives every player of the chain the demo's next record as its next fifo record; false
// (nothing given) when the demo has no whole tic left.
bool demo_feed_tic();

// The playback loop between games, which is also the title and menu loop when no demo opens:
// 0 when a game is to be entered or the program left, 1 when the demos ran out with no menu.
int32_t playback();

// Hands level entry, the game tic and the main loop the recording and the playback (start-up).
void install_demo_services();

// Nothing recorded or played, next demo 1, seams null (start-up state, tests).
void demo_reset();
