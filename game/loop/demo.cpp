// Demo files: the header, recording in blocks of whole tics, and the reading of a demo for
// playback. A demo file is outside input: its header is checked (players, level, names) and
// its blocks are decoded as they are needed, a damaged or short block ending the demo at the
// last whole tic before it.
#include "game/loop/demo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Engine/src/records.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/paths.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/loop/startup.h"
#include "game/loop/utils.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"

// A demo is a header followed by blocks of input records, one record per player per tic. For
// recording, demo_open_write writes the header, record_demo_input collects records, and
// write_demo_tail saves the current block whenever a tic is complete. For playback, demo_open_read
// loads and checks the file, sets up the game from the header and starts it; demo_feed_tic then
// decodes blocks as needed and puts one tic at a time into the input queues. install_demo_services
// connects these functions to the level, loop and tic code.
int32_t demo_total_records = 0;
uint8_t next_demo = 1;
playback_seams_t playback_seams;

// Recording and playback share this buffer, and also game_settings.demo_buffer_count. That count
// means records in the current block while recording, but records still to be played during
// playback, so the two cannot run side by side.
static input_rec demo_buffer[DEMO_BUFFER_RECORDS];

// The recording.
static FILE* record_file = nullptr;
static char record_path[MAX_PATH_LEN];
static int32_t record_players = 1;
static long record_block_start = 0;     // where the block being filled starts in the file
static int32_t record_before_block = 0; // records of the blocks before it

// The demo being played: the whole file, the reader at its next block, the block's records
// and how many of them were handed out.
static uint8_t* play_bytes = nullptr;
static reader_t play_reader;
static int32_t play_players = 1;
static int32_t play_buffered = 0;
static int32_t play_used = 0;

void demo_reset()
{
    if (record_file != nullptr)
    {
        std::fclose(record_file);
        record_file = nullptr;
    }
    demo_close_playback();
    demo_total_records = 0;
    next_demo = 1;
    record_players = 1;
    playback_seams = playback_seams_t{};
}

// The result is used as a divisor, so it must not be 0.
static int32_t clamp_players(int32_t n)
{
    return n < 1 ? 1 : (n > MAX_PLAYERS ? MAX_PLAYERS : n);
}

// ---- Header ----

void demo_header_from_game(demo_header_t* out)
{
    const game_settings_t& g = game_settings;
    demo_header_t& h = *out;
    // The record count stays 0 here; write_demo_tail fills it in once tics are in the file.
    h = demo_header_t{};
    h.version = version_byte;
    for (int32_t k = 0; k < MAX_ARCHIVES; k++)
    {
        h.archive_crcs[k] = archive_crc_list[k];
    }
    h.episode = static_cast<uint8_t>(g.episode);
    h.level = static_cast<uint8_t>(g.level);
    h.skill = static_cast<uint8_t>(g.skill);
    h.game_mode = static_cast<uint8_t>(g.chosen_game_mode);
    h.friendly_fire = static_cast<uint8_t>(g.chosen_friendly_fire);
    h.players = static_cast<int16_t>(g.player_count);
    h.monsters_off = static_cast<int16_t>(g.chosen_monsters_off);
    h.respawn_monsters = g.chosen_respawn_monsters;
    h.respawn_items = g.chosen_respawn_items;
    h.respawn_inventory = g.chosen_respawn_inventory;
    h.player_ai = g.player_ai;
    std::memcpy(h.names, g.player_names, sizeof(h.names));
    h.run_mode = g.run_mode;
    std::memcpy(h.user_map_name, user_map_name, sizeof(h.user_map_name));
    // Fills the rows of all possible players, though write_demo_header stores only those who take
    // part.
    for (int32_t p = 0; p < MAX_PLAYERS; p++)
    {
        // Bit 1 carries the game-wide auto-aim answer, which the aiming reads inside the tic;
        // the aim mode itself is 0 or 1.
        h.aim_modes[p] = static_cast<uint8_t>((players[p].aim_mode & 1) | (autoaim_off != 0 ? 2 : 0));
        std::memcpy(h.weapon_orders[p], g.player_weapon_order[p], sizeof(h.weapon_orders[p]));
    }
}

void write_demo_header(const demo_header_t& h, writer_t& out)
{
    // Two positions are fixed: write_demo_tail overwrites the count at offset 0, and
    // demo_open_read looks at the version at offset 4 before parsing. The remaining order must
    // match parse_demo_header field by field.
    write_s32le(out, h.record_count);
    write_u8(out, h.version);
    for (uint32_t crc : h.archive_crcs)
    {
        write_u32le(out, crc);
    }
    write_u8(out, h.episode);
    write_u8(out, h.level);
    write_u8(out, h.skill);
    write_u8(out, h.game_mode);
    write_u8(out, h.friendly_fire);
    write_s16le(out, h.players);
    write_s16le(out, h.monsters_off);
    write_s32le(out, h.respawn_monsters);
    write_s32le(out, h.respawn_items);
    write_s32le(out, h.respawn_inventory);
    write_s32le(out, h.player_ai);
    write_bytes(out, h.names, sizeof(h.names));
    write_s32le(out, h.run_mode);
    write_bytes(out, h.user_map_name, sizeof(h.user_map_name));
    // The header's length depends on the number of players, so the first block has no constant
    // offset.
    for (int32_t p = 0; p < h.players && p < MAX_PLAYERS; p++)
    {
        write_u8(out, h.aim_modes[p]);
        for (int32_t order : h.weapon_orders[p])
        {
            write_s32le(out, order);
        }
    }
}

// Returns the length of the header, which is where the first block begins, or -1 with the reason
// in why. On failure *out may already be partly filled and should not be used.
int32_t parse_demo_header(const uint8_t* bytes, size_t size, demo_header_t* out, char* why,
                          size_t why_size)
{
    demo_header_t& h = *out;
    h = demo_header_t{};
    reader_t r = reader_make(bytes, size);
    h.record_count = read_s32le(r);
    h.version = read_u8(r);
    // Only files of the current version hold archive checksums and weapon orders. For older ones
    // those bytes are not read, and the fields stay zero.
    bool current = h.version == version_byte;
    if (current)
    {
        for (uint32_t& crc : h.archive_crcs)
        {
            crc = read_u32le(r);
        }
    }
    h.episode = read_u8(r);
    h.level = read_u8(r);
    h.skill = read_u8(r);
    h.game_mode = read_u8(r);
    h.friendly_fire = read_u8(r);
    h.players = read_s16le(r);
    h.monsters_off = read_s16le(r);
    h.respawn_monsters = read_s32le(r);
    h.respawn_items = read_s32le(r);
    h.respawn_inventory = read_s32le(r);
    h.player_ai = read_s32le(r);
    read_bytes(r, h.names, sizeof(h.names));
    h.run_mode = read_s32le(r);
    read_bytes(r, h.user_map_name, sizeof(h.user_map_name));
    // Checked before any field is judged, so that a short file is reported as short and not as one
    // with odd values.
    if (r.failed)
    {
        str_copy(why, why_size, "its header is cut short");
        return -1;
    }
    // Must come before the loop below, which uses the player count from the file to index the
    // per-player arrays.
    if (h.players < 1 || h.players > MAX_PLAYERS)
    {
        str_format(why, why_size, "it is for %d players", h.players);
        return -1;
    }
    for (int32_t p = 0; p < h.players; p++)
    {
        h.aim_modes[p] = read_u8(r);
        if (current)
        {
            for (int32_t& order : h.weapon_orders[p])
            {
                order = read_s32le(r);
            }
        }
    }
    // The per-player part can be cut short too, so the reader is asked a second time.
    if (r.failed)
    {
        str_copy(why, why_size, "its header is cut short");
        return -1;
    }
    if (h.record_count < 0)
    {
        str_copy(why, why_size, "its record count is negative");
        return -1;
    }
    // Both fields are unsigned bytes, so only the upper limit needs a test. The message counts
    // from 1, as players do.
    if (h.episode >= MAX_VOLUMES || h.level >= LEVELS_PER_VOLUME)
    {
        str_format(why, why_size, "it is for episode %d level %d", h.episode + 1, h.level + 1);
        return -1;
    }
    // The name comes from the file and is later copied into user_map_name, so anything but a plain
    // relative name is refused here.
    if (!plain_relative_name(h.user_map_name, sizeof(h.user_map_name)))
    {
        str_copy(why, why_size, "its user map name is not a plain relative file name");
        return -1;
    }
    // Names are shown as text: each ends within its 32 bytes.
    for (auto& name : h.names)
    {
        name[PLAYER_NAME_LEN - 1] = 0;
    }
    return static_cast<int32_t>(r.pos);
}

// ---- Recording ----

static void stop_recording()
{
    if (record_file != nullptr)
    {
        std::fclose(record_file);
        record_file = nullptr;
    }
    // Clearing both settings also ends the recording for the rest of the game, for instance after
    // a failed write. Calling this with no file open is harmless to the file state.
    game_settings.chosen_record = 0;
    game_settings.record_state = 0;
}

// The block being filled is written again after every whole tic, with the header's count
// brought up to date, and handed to the system: a recording cut short by a crash or a kill
// keeps every tic but the one under way, and the file stays a demo of whole blocks.
static bool write_demo_tail()
{
    // The count of whole tics in the block. With 2 players and 60 records it is 30, and with 200
    // records in earlier blocks the header's total becomes 260.
    int32_t tics = game_settings.demo_buffer_count / record_players;
    // Writes the block again from its start. One tic of all players forms one delta record, so the
    // record size grows with the number of players; demo_feed_tic has to read with the same size.
    if (std::fseek(record_file, record_block_start, SEEK_SET) != 0 ||
        (tics > 0 && !write_delta_records_file(demo_buffer, record_players * INPUT_REC_SIZE, tics, record_file)))
    {
        return false;
    }
    long end = std::ftell(record_file);
    // The rewritten block can end earlier than its previous version did, and the truncation
    // removes what would be left behind it. The flush comes first because ftruncate works below
    // the stdio buffer.
    if (end < 0 || std::fflush(record_file) != 0 || ftruncate(fileno(record_file), end) != 0)
    {
        return false;
    }
    demo_total_records = record_before_block + tics * record_players;
    uint8_t count[4];
    store_u32le(count, static_cast<uint32_t>(demo_total_records));
    // The count is updated only after the block is written out, so it does not run ahead of the
    // data. The second seek puts the position back at the end.
    if (std::fseek(record_file, 0, SEEK_SET) != 0 || std::fwrite(count, 1, 4, record_file) != 4 ||
        std::fseek(record_file, end, SEEK_SET) != 0 || std::fflush(record_file) != 0)
    {
        return false;
    }
    // A full block stays as it is; the next one starts behind it.
    if (game_settings.demo_buffer_count + record_players > DEMO_BUFFER_RECORDS)
    {
        // Fixes this block in place. demo_feed_tic relies on the same limit, as many whole tics as
        // fit the buffer, to know where one block ends and the next begins.
        record_block_start = end;
        record_before_block = demo_total_records;
        game_settings.demo_buffer_count = 0;
    }
    return true;
}

void demo_open_write()
{
    // Playback is dropped first because it uses the same buffer and count.
    demo_close_playback();
    if (record_file != nullptr)
    {
        std::fclose(record_file);
        record_file = nullptr;
    }
    // Without a path in the game folder the file goes to the current directory.
    if (!game_folder_path("demo1.dmo", record_path, sizeof(record_path)))
    {
        str_copy(record_path, sizeof(record_path), "demo1.dmo");
    }
    record_file = std::fopen(record_path, "wb");
    if (record_file == nullptr)
    {
        std::printf("Could not create %s: %s. The game is not recorded.\n", record_path, std::strerror(errno));
        stop_recording();
        return;
    }
    demo_header_t header;
    // The header is a snapshot taken now, so level, skill, names and options must be set before
    // recording opens.
    demo_header_from_game(&header);
    writer_t out;
    write_demo_header(header, out);
    if (std::fwrite(out.bytes.data(), 1, out.bytes.size(), record_file) != out.bytes.size() ||
        std::fflush(record_file) != 0)
    {
        std::printf("Could not write %s: %s. The game is not recorded.\n", record_path, std::strerror(errno));
        stop_recording();
        return;
    }
    // The player count is kept for the whole recording, since the size of a tic must not change
    // within a file.
    record_players = clamp_players(game_settings.player_count);
    // The first block begins right behind the header.
    record_block_start = static_cast<long>(out.bytes.size());
    record_before_block = 0;
    demo_total_records = 0;
    game_settings.demo_buffer_count = 0;
}

// Expects one call per player per tic, in the order in which playback hands the records out again.
// Does nothing when no recording is open.
void record_demo_input(const input_rec* record)
{
    if (record_file == nullptr)
    {
        return;
    }
    int32_t& n = game_settings.demo_buffer_count;
    // A count outside the buffer starts again at 0, so the store below stays within the array.
    n = n < 0 || n >= DEMO_BUFFER_RECORDS ? 0 : n;
    demo_buffer[n++] = *record;
    // With 3 players the file is written after records 3, 6, 9 and so on. write_demo_tail may set
    // n back to 0 through the setting it refers to.
    if (n % record_players == 0 && !write_demo_tail())
    {
        std::printf("Could not write %s: %s. Recording stopped.\n", record_path, std::strerror(errno));
        stop_recording();
    }
}

void demo_close()
{
    // Every whole tic is in the file already; a tic under way is left out.
    stop_recording();
}

// ---- Reading ----

void demo_close_playback()
{
    // free accepts null, so closing twice is fine. A null play_bytes is also how demo_feed_tic
    // knows that no demo is open.
    std::free(play_bytes);
    play_bytes = nullptr;
    play_buffered = 0;
    play_used = 0;
}

// The edition's name of an archive CRC (the last row for none of them).
static const char* edition_name(uint32_t crc)
{
    // The last row is left out of the search because it holds the name for an unknown checksum.
    for (int32_t i = 0; i < KNOWN_EDITION_COUNT - 1; i++)
    {
        if (known_editions[i].crc == crc)
        {
            return known_editions[i].name;
        }
    }
    return known_editions[KNOWN_EDITION_COUNT - 1].name;
}

// Only the first archive decides the edition; further archives do not count here.
static bool base_edition_is(int32_t row)
{
    return archive_crc_list[0] == known_editions[row].crc;
}

// The versions this data edition plays back; prints why when the version is not one of them.
static bool version_accepted(const char* name, uint8_t version)
{
    // These are row numbers in known_editions and must follow that table's order.
    constexpr int32_t SHAREWARE = 0;
    constexpr int32_t FULL = 1;
    constexpr int32_t KORVANITE = 2;
    constexpr int32_t ZIRKEN = 3;
    // An edition that matches none of the rows can still belong to this group, through script
    // version 13.
    bool first_editions = base_edition_is(SHAREWARE) || base_edition_is(FULL) ||
                          (script_version == 13 && !base_edition_is(SHAREWARE) && !base_edition_is(KORVANITE) &&
                           !base_edition_is(ZIRKEN));
    if (first_editions)
    {
        // The current version is accepted in both groups. Otherwise this group plays 27 to 29 and
        // the other 116 to 118, so a demo of version 117 is refused here.
        if (version == version_byte || version == 27 || version == 28 || version == 29)
        {
            return true;
        }
        std::printf("%s is a demo version %d. We want v. %d, %d, %d or %d (1.3/1.3d versions)\n", name, version,
                    27, 28, 29, version_byte);
        return false;
    }
    if (version == version_byte || version == 116 || version == 117 || version == 118)
    {
        return true;
    }
    std::printf("%s is a demo version %d. We want v. %d, %d, %d, or %d (1.5 Zirken versions)\n", name, version,
                116, 117, 118, version_byte);
    return false;
}

static bool archives_match(const demo_header_t& h)
{
    for (int32_t k = 0; k < MAX_ARCHIVES; k++)
    {
        if (h.archive_crcs[k] == archive_crc_list[k])
        {
            continue;
        }
        // Prints every archive up to the first that differs, including those that match, and then
        // stops looking.
        for (int32_t j = 0; j <= k; j++)
        {
            std::printf("You have GRP #%d:  %s (CRC32=%X)\nthis demo expects %s (CRC32=%X)\n", j + 1,
                        edition_name(archive_crc_list[j]), archive_crc_list[j], edition_name(h.archive_crcs[j]),
                        h.archive_crcs[j]);
        }
        return false;
    }
    return true;
}

// Copies the header into the running game and starts it. The settings come first because new_game
// is called last and is given the level they name.
static void start_demo_game(const demo_header_t& h)
{
    game_settings_t& g = game_settings;
    g.playback_version = h.version;
    g.episode = h.episode;
    g.level = h.level;
    g.skill = h.skill;
    g.chosen_game_mode = h.game_mode;
    g.chosen_friendly_fire = h.friendly_fire;
    g.player_count = h.players;
    g.chosen_monsters_off = h.monsters_off;
    g.chosen_respawn_monsters = h.respawn_monsters;
    g.chosen_respawn_items = h.respawn_items;
    g.chosen_respawn_inventory = h.respawn_inventory;
    g.player_ai = h.player_ai;
    std::memcpy(g.player_names, h.names, sizeof(g.player_names));
    std::memcpy(user_map_name, h.user_map_name, sizeof(h.user_map_name));
    if (user_map_name[0] != 0)
    {
        // For a user map only the chosen pair changes; new_game below still gets the episode and
        // level of the header.
        g.chosen_level = 7;
        g.chosen_episode = 0;
    }
    // Each player's byte was written with the same bit 1, so the first is enough. A byte of 3
    // means aim mode 1 with autoaim_off set, a byte of 1 the same mode without it.
    autoaim_off = h.players > 0 ? static_cast<uint8_t>((h.aim_modes[0] >> 1) & 1) : 0;
    for (int32_t p = 0; p < h.players; p++)
    {
        players[p].aim_mode = h.aim_modes[p] & 1;
        // Older demos carry no weapon orders, so the orders already in the settings stay in force.
        if (h.version == version_byte)
        {
            std::memcpy(g.player_weapon_order[p], h.weapon_orders[p], sizeof(h.weapon_orders[p]));
        }
    }
    // These are not in the header. A value left from the game before, such as no_clip or god_mode,
    // could make the tics run differently from the recording.
    g.end_of_game = 0;
    g.show_all_map = 0;
    g.cash_mode = 0;
    g.god_mode = 0;
    g.map_mode = 0;
    g.map_scroll_mode = 0;
    g.no_clip = 0;
    g.tic_pause = 0;
    new_game(g.episode, g.level, g.skill);
}

bool demo_open_read(int32_t n)
{
    // 1.
    game_settings.demo_buffer_count = 0;
    demo_close_playback();
    char name[128];
    // Number 1 stands for the demo named by the user, if there is one; other numbers always use
    // the numbered files.
    if (n == 1 && demo_file_name[0] != 0)
    {
        str_copy(name, sizeof(name), demo_file_name);
    }
    else
    {
        str_format(name, sizeof(name), "demo%d.dmo", n);
    }
    int32_t size = 0;
    // The bytes belong to this function until play_bytes takes them over near the end, which is
    // why each refusal in between frees them.
    uint8_t* bytes = read_whole_game_file(name, MAX_DEMO_FILE_BYTES, &size);
    if (bytes == nullptr)
    {
        // A negative size tells a file that is too large from one that could not be read; only the
        // first is reported.
        if (size < 0)
        {
            std::printf("%s is larger than a demo can be.\n", name);
        }
        return false;
    }
    // 2.-4.
    demo_header_t h;
    char why[128];
    // The version byte at offset 4 is read before the header is parsed, so at least five bytes are
    // needed.
    if (size < 5)
    {
        std::printf("%s is not a demo: it is cut short.\n", name);
        std::free(bytes);
        return false;
    }
    std::printf("%s has version = %d\n", name, bytes[4]);
    int32_t used = -1;
    if (!version_accepted(name, bytes[4]))
    {
        std::free(bytes);
        return false;
    }
    used = parse_demo_header(bytes, static_cast<size_t>(size), &h, why, sizeof(why));
    if (used < 0)
    {
        std::printf("%s is damaged (%s): not played.\n", name, why);
        std::free(bytes);
        return false;
    }
    // Only current files hold checksums to compare; in an older header they are all zero and would
    // not match.
    if (h.version == version_byte && !archives_match(h))
    {
        std::free(bytes);
        return false;
    }
    // 5.-6.
    play_bytes = bytes;
    // The blocks start right behind the parsed header.
    play_reader = reader_make(bytes + used, static_cast<size_t>(size - used));
    play_players = h.players;
    play_buffered = 0;
    play_used = 0;
    // Rounds down to whole tics: 103 records of 4 players become 100.
    game_settings.demo_buffer_count = h.record_count / h.players * h.players;
    start_demo_game(h);
    return true;
}

// Hands out the input of one tic, and returns false once the demo is over or could not go on. The
// remaining count is then 0.
bool demo_feed_tic()
{
    int32_t& left = game_settings.demo_buffer_count;
    if (play_bytes == nullptr || left < play_players)
    {
        left = 0;
        return false;
    }
    // The next block is decoded only when the last one is used up, so a damaged block does not
    // matter until playback gets there.
    if (play_used >= play_buffered)
    {
        int32_t per_block = DEMO_BUFFER_RECORDS / play_players;
        // A block holds as many tics as the buffer takes, except the last, which holds what
        // remains.
        int32_t tics = left / play_players < per_block ? left / play_players : per_block;
        int32_t got = 0;
        if (!read_delta_records_mem(demo_buffer, play_players * INPUT_REC_SIZE, tics, play_reader, &got))
        {
            // A block cut short or damaged: the tics before the damage are played, then the
            // demo ends.
            tics = got;
            // Cutting the remaining count ends the demo after the good part. With 4 players and 12
            // tics decoded, 48 records are left to play and no further block is read.
            left = tics * play_players;
        }
        play_buffered = tics * play_players;
        play_used = 0;
        if (tics == 0)
        {
            left = 0;
            return false;
        }
    }
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    // Records lie in the order of the player chain. Each one is taken from the buffer even if the
    // chain is shorter than the recording, so that the next tic still starts at its own first
    // record.
    for (int32_t k = 0; k < play_players; k++)
    {
        const input_rec& r = demo_buffer[play_used++];
        if (k < count)
        {
            int16_t p = chain[k];
            // The end counter keeps growing and the mask turns it into a slot, which works only
            // while INPUT_FIFO_SLOTS is a power of two. The counter moves after the record is
            // stored.
            input_fifo[input_fifo_end[p] & (INPUT_FIFO_SLOTS - 1)][p] = r;
            input_fifo_end[p]++;
        }
    }
    left -= play_players;
    return true;
}

// Until this has run, the level, loop and tic code do not reach the functions here through their
// hooks. demo_close is installed twice, since both the loop and a tic can end a recording.
void install_demo_services()
{
    level_seams.start_demo_recording = demo_open_write;
    loop_services.finish_demo_recording = demo_close;
    loop_services.play_demos = playback;
    tic_steps.finish_demo_recording = demo_close;
    tic_steps.record_demo_input = record_demo_input;
}
