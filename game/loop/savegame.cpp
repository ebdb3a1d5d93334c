// Saving and loading games. A load touches the running game only after the whole file was
// decoded and checked, so a bad file leaves the game as it was; a save replaces the slot's
// file only after the new one was written and closed without an error.
#include "game/loop/savegame.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/src/cache.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/records.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/paths.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "audio/sound.h"
#include "game/loop/input_fifo.h"
#include "game/loop/local_input.h"
#include "game/loop/main_loop.h"
#include "game/loop/save_image.h"
#include "game/loop/startup.h"
#include "game/loop/utils.h"
#include "game/script/script_seams.h"
#include "game/sim/bots.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/spawn.h"

// Turns slot numbers into file names, moves the running game to and from those files through the
// shared staging image save_stage, and reads file headers for the menus. A multiplayer save or
// load runs twice: the first call, with the slot's bits inverted, merely queues a request in
// local_requests, and the tic code later calls back through the hooks set at the end with the
// plain slot. Saving stops the tics, captures, writes and waits for the other players. Loading
// decodes into save_stage, commits it, then rebuilds what the file does not hold: tiles, sounds,
// interpolations, offset table use and clocks.
constexpr int16_t SOUND_JETPACK = 50;
constexpr int16_t PICTURE_CRANE = 1224;
constexpr uint8_t LOAD_PICTURE_SHOWN = 255;  // while the menus show it
constexpr uint8_t LOAD_PICTURE_FREE = 1;

// Hooks into the display and prediction code. They may be null, so uses here test for that first.
save_seams_t save_seams;
// -1 until a save or load succeeds, then that slot. A failed attempt leaves the earlier value.
int8_t last_save_slot = -1;
// One byte longer than the stored name, which has no terminator when it fills its block.
char save_header_name[SAVE_SLOT_NAME_LEN + 1];

void savegame_reset()
{
    save_seams = save_seams_t{};
    last_save_slot = -1;
    std::memset(save_header_name, 0, sizeof(save_header_name));
}

static void call(void (*service)())
{
    if (service != nullptr)
    {
        service();
    }
}

static void show_quote(int16_t quote)
{
    if (save_seams.show_player_quote != nullptr)
    {
        save_seams.show_player_quote(quote, my_player);
    }
}

static bool valid_slot(int32_t slot)
{
    return slot >= 0 && slot < MAX_SAVE_SLOTS;
}

// The player's own requests use the short form, slot 3 giving "game3.sav". Another player's are
// named by slot letter and requester, so slot 2 for player 3 gives "gameC_03.sav" and cannot
// overwrite this player's own slot. The longest result fits the 16 bytes the callers pass.
void save_file_name(int32_t slot, int32_t requester, char* out, size_t size)
{
    if (requester == my_player)
    {
        str_format(out, size, "game%d.sav", slot);
        return;
    }
    char name[] = "gameA_00.sav";
    name[4] = static_cast<char>('A' + slot);
    if (game_settings.player_count < 10)
    {
        // Only the units digit is written, as the template already holds the leading zero.
        name[7] = static_cast<char>('0' + requester % 10);
    }
    else
    {
        name[6] = static_cast<char>('0' + requester / 10 % 10);
        name[7] = static_cast<char>('0' + requester % 10);
    }
    str_copy(out, size, name);
}

bool write_whole_file(const char* name, const void* buffer, int32_t length)
{
    FILE* f = std::fopen(name, "wb");
    if (f == nullptr)
    {
        return false;
    }
    // A length of zero or less skips the write and leaves an empty file, which counts as success.
    bool ok = length <= 0 || std::fwrite(buffer, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
    // The close comes first in the expression so that it runs even after a short write. Buffered
    // data may reach the disk only here, so a full disk can show up as a failed close.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

void take_save_picture()
{
    // The flag is raised just for this one draw, so ordinary frames are not captured.
    capture_save_picture = 1;
    if (loop_services.draw_game_view != nullptr)
    {
        loop_services.draw_game_view(my_player, RATIO_ONE);
    }
    capture_save_picture = 0;
    if (tile_pixels[TILE_SAVE_PICTURE] != nullptr &&
        !write_whole_file("brax3d.tmp", tile_pixels[TILE_SAVE_PICTURE], SAVE_PICTURE_BYTES))
    {
        std::printf("Could not write the save picture to brax3d.tmp: %s.\n", std::strerror(errno));
    }
}

// ---- Saving ----

// Writes the image to the path through a temporary file beside it; false (the old file kept)
// when any write, the close or the rename failed.
static bool write_save_file(const char* path, const save_image_t& image)
{
    writer_t out;
    encode_save_image(image, out);
    // Room for the longest path plus the ".new" suffix.
    char temp[MAX_PATH_LEN + 8];
    if (!str_format(temp, sizeof(temp), "%s.new", path))
    {
        errno = ENAMETOOLONG;
        return false;
    }
    if (!write_whole_file(temp, out.bytes.data(), static_cast<int32_t>(out.bytes.size())))
    {
        // remove may change errno, and save_game prints it afterwards, so the reason of the first
        // failure is put back.
        int kept = errno;
        std::remove(temp);
        errno = kept;
        return false;
    }
    if (std::rename(temp, path) != 0)
    {
        int kept = errno;
        std::remove(temp);
        errno = kept;
        return false;
    }
    return true;
}

// Returns 0 when the file was written and -1 otherwise, including when a network request was
// merely queued. The slot's name must already be in save_names, and the picture already taken,
// since nothing is drawn here.
int32_t save_game(int32_t slot)
{
    // 1.
    if ((slot & SAVE_REQUEST_BIT) != 0)
    {
        // Undoes the inversion made by save_game_to_slot: slot 3 travels as 252, and ~252 & 0xFF
        // is 3 again.
        int32_t wanted = ~slot & 0xFF;
        if (valid_slot(wanted))
        {
            local_requests.mp_pending = 1;
            local_requests.mp_save = 1;
            local_requests.mp_slot = static_cast<uint8_t>(wanted);
        }
        return -1;
    }
    if (!valid_slot(slot))
    {
        return -1;
    }
    // 2.-3.
    call(loop_services.waitforeverybody);
    // While a network request is being served the file is named for the player who asked, not for
    // the one at this machine.
    int32_t requester = mp_request.state == MP_REQUEST_SERVING ? mp_request.player : my_player;
    char name[16];
    char path[MAX_PATH_LEN];
    save_file_name(slot, requester, name, sizeof(name));
    if (!game_folder_path(name, path, sizeof(path)))
    {
        std::printf("Could not save %s: the game folder's path is too long.\n", name);
        return -1;
    }
    // 4.
    tics_enabled = 0;
    // Tics are off by now, so the state cannot move on between two blocks. The capture overwrites
    // whatever an earlier load or header read left in save_stage.
    capture_save_image(save_stage, game_settings.save_names[slot]);
    bool saved = write_save_file(path, save_stage);
    if (!saved)
    {
        std::printf("Could not save %s: %s. The slot keeps its old game.\n", path, std::strerror(errno));
    }
    // 5.
    if (game_settings.player_count < 2)
    {
        str_copy(quote_texts[QUOTE_GAME_SAVED], QUOTE_SIZE, saved ? "GAME SAVED" : "GAME NOT SAVED");
        show_quote(QUOTE_GAME_SAVED);
    }
    // 6.
    tics_enabled = 1;
    // Reached after a failed write too: the other players wait at the same point, and an early
    // return would leave them there.
    call(loop_services.waitforeverybody);
    // The time spent on the file is dropped, so it is not made up with a burst of tics.
    last_tic_time = game_clock;
    if (!saved)
    {
        return -1;
    }
    last_save_slot = static_cast<int8_t>(slot);
    return 0;
}

// The picture is drawn first because save_game captures whatever the picture tile holds at that
// moment.
int32_t serve_network_save(int32_t slot)
{
    take_save_picture();
    return save_game(slot);
}

int32_t save_game_to_slot(int32_t slot, const char* name)
{
    if (!valid_slot(slot))
    {
        return -1;
    }
    char* entry = game_settings.save_names[slot];
    // Clearing the entry first keeps the tail of a longer old name from showing behind a shorter
    // new one. A null name gives an empty entry.
    std::memset(entry, 0, SAVE_NAME_LEN);
    std::strncpy(entry, name != nullptr ? name : "", SAVE_SLOT_NAME_LEN);
    if (net_player_count > 1)
    {
        save_game(~slot & 0xFF);
        // 0 means that the request was queued. The outcome of the write is not known yet.
        return 0;
    }
    return save_game(slot);
}

// ---- Loading ----

// The save picture of a slot into its tile, 100 columns of 160 rows.
static void show_load_picture(const uint8_t* picture, uint8_t lock)
{
    tile_width[TILE_LOAD_PICTURE] = SAVE_PICTURE_COLUMNS;
    tile_height[TILE_LOAD_PICTURE] = SAVE_PICTURE_ROWS;
    tile_lock[TILE_LOAD_PICTURE] = lock;
    // An existing buffer is reused. Without pixels or a cache to allocate from, the picture is
    // left out and the load carries on.
    if (tile_pixels[TILE_LOAD_PICTURE] == nullptr && cache_start != nullptr)
    {
        ALLOCACHE(&tile_pixels[TILE_LOAD_PICTURE], SAVE_PICTURE_BYTES, &tile_lock[TILE_LOAD_PICTURE]);
    }
    if (tile_pixels[TILE_LOAD_PICTURE] != nullptr)
    {
        std::memcpy(tile_pixels[TILE_LOAD_PICTURE], picture, SAVE_PICTURE_BYTES);
    }
}

// Step 14: the lock-out's pictures. A wall whose extra value holds a picture the lock-out
// hides had that picture replaced; any other extra value is the map's own.
static bool lockout_picture(int32_t picture)
{
    return picture == 1280 || picture == 1289 || picture == 1298;
}

// With the lock-out on, 1280 becomes 1293, while 1289 and 1298 both become 268. The shown tile
// therefore cannot tell which picture it replaced, and the way back goes through aux.
static void apply_lockout_pictures()
{
    for (int32_t i = 0; i < animated_wall_count; i++)
    {
        wall_rec& w = walls[animated_walls[i].wall];
        if (game_settings.lockout == 0)
        {
            if (lockout_picture(w.aux))
            {
                w.tile = w.aux;
            }
        }
        else
        {
            w.tile = w.tile == 1280 ? 1293 : (w.tile == 1289 || w.tile == 1298 ? 268 : w.tile);
        }
    }
}

// Step 15: what the effectors move and the running height animations are interpolated again.
static void rebuild_interpolations()
{
    // The list still describes the game before the load, so it is emptied before the loaded
    // sectors are added.
    interpolation_reset();
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        sector_rec& sec = sectors[sprites[w.sprite].sector];
        switch (sprites[w.sprite].lotag)
        {
        case 0: case 5: case 6: case 11: case 14: case 15: case 16: case 26: case 30:
            add_sector_interpolations(w.sprite);
            break;
        case 17: case 25:
            add_interpolation(&sec.floor_height);
            add_interpolation(&sec.ceiling_height);
            break;
        case 32:
            add_interpolation(&sec.ceiling_height);
            break;
        case 31:
            add_interpolation(&sec.floor_height);
            break;
        default:
            break;
        }
    }
    save_old_interpolations();
    for (int32_t i = 0; i < height_animation_count; i++)
    {
        int32_t* word = anim_value_word(height_animations[i].value);
        if (word != nullptr)
        {
            add_interpolation(word);
        }
    }
}

// The offset tables' entries in use end where the last moving sector's or crane's entries
// end: spawning hands out the next ones from there.
static int32_t moving_points_in_use()
{
    int32_t end = 0;
    for (int32_t i = 0; i < SPRITE_LIMIT; i++)
    {
        const sprite_rec& s = sprites[i];
        int32_t first = -1;
        int32_t n = 0;
        if (s.status == STATUS_EFFECTORS)
        {
            switch (s.lotag)
            {
            case 0: case 2: case 5: case 6: case 11: case 14: case 15: case 16: case 26: case 30:
                first = actors[i].state[1];
                n = sectors[s.sector].num_walls;
                break;
            default:
                break;
            }
        }
        else if (s.status == STATUS_STANDABLES && s.tile == PICTURE_CRANE)
        {
            first = actors[i].state[3];
            n = 3;
        }
        // A range that starts below zero or runs past the table is ignored, which keeps the result
        // within 0 to MOVING_SECTOR_POINT_LIMIT.
        if (first >= 0 && first + n <= MOVING_SECTOR_POINT_LIMIT && first + n > end)
        {
            end = first + n;
        }
    }
    return end;
}

// Puts back what a load of a version or player count it refuses leaves as it was.
static void resume_after_refusal(bool demo)
{
    // A load during demo playback never switched the tics off, so there is nothing to undo.
    if (!demo)
    {
        last_tic_time = game_clock;
        tics_enabled = 1;
    }
}

// The low byte of argument is the slot and the next byte the requesting player: slot 3 for player
// 2 is 515. Returns 0 when loaded or queued, -1 for a bad slot or no file, and 1 when a file was
// found but refused.
int32_t load_saved_game(int32_t argument)
{
    game_settings_t& g = game_settings;
    int32_t slot = argument & 0xFF;
    // 1.
    if ((slot & SAVE_REQUEST_BIT) != 0)
    {
        int32_t wanted = ~slot & 0xFF;
        if (!valid_slot(wanted))
        {
            return -1;
        }
        local_requests.mp_pending = 1;
        local_requests.mp_save = 0;
        local_requests.mp_slot = static_cast<uint8_t>(wanted);
        return 0;
    }
    if (!valid_slot(slot))
    {
        return -1;
    }
    // 2.
    int32_t requester = (argument >> 8) & 0xFF;
    char name[16];
    save_file_name(slot, requester, name, sizeof(name));
    int32_t size = 0;
    uint8_t* bytes = read_whole_game_file(name, MAX_SAVE_FILE_BYTES, &size);
    // Null with a size of zero means there is no file to load. Null with another size goes on to
    // be reported as too large, using the text why starts with.
    if (bytes == nullptr && size == 0)
    {
        return -1;
    }
    // 3.
    const bool demo = g.record_state == 2;
    if (!demo)
    {
        tics_enabled = 0;
    }
    // 4.-5., and the whole file decoded and checked.
    char why[160] = "it is larger than a saved game can be";
    int32_t found = SAVE_IMAGE_DAMAGED;
    if (bytes != nullptr)
    {
        // Decoding writes to save_stage alone, so up to the commit a refusal needs nothing more
        // than the tics resumed.
        found = decode_save_image(bytes, static_cast<size_t>(size), net_player_count, my_player, save_stage, why,
                                  sizeof(why));
        std::free(bytes);
    }
    if (found != SAVE_IMAGE_OK)
    {
        resume_after_refusal(demo);
        if (found == SAVE_IMAGE_VERSION)
        {
            std::printf("%s was saved by another version: not loaded.\n", name);
            show_quote(QUOTE_SAVE_VERSION);
        }
        else if (found == SAVE_IMAGE_PLAYERS)
        {
            // The image keeps the player count it decoded even though the load is refused.
            std::printf("%s was saved with %d players: not loaded.\n", name, save_stage.player_count);
            show_quote(QUOTE_SAVE_PLAYERS);
        }
        else
        {
            std::printf("%s is damaged (%s): not loaded.\n", name, why);
        }
        return 1;
    }
    // 6.
    if (net_player_count > 1)
    {
        call(save_seams.redraw_status_bar);
        update_view_window();
        call(level_seams.draw_view_border);
        if (save_seams.draw_menu_text != nullptr)
        {
            save_seams.draw_menu_text(160, 100, "LOADING...");
        }
        flip_page();
    }
    // 7.
    call(loop_services.waitforeverybody);
    call(level_seams.stop_all_sounds);
    call(level_seams.reset_sound_locks);
    call(level_seams.stop_music);
    // 8.-9.
    if (net_player_count < 2)
    {
        // The stored name may fill its block without a terminator, so the whole entry is zeroed
        // before the copy.
        std::memset(g.save_names[slot], 0, SAVE_NAME_LEN);
        std::memcpy(g.save_names[slot], save_stage.name, SAVE_SLOT_NAME_LEN);
    }
    commit_save_image(save_stage);
    show_load_picture(save_stage.picture, LOAD_PICTURE_FREE);
    // The commit already sets the chosen episode, level and skill. These options follow here, so
    // the menu's choices agree with the loaded game.
    g.chosen_respawn_monsters = g.respawn_monsters;
    g.chosen_respawn_items = g.respawn_items;
    g.chosen_respawn_inventory = g.respawn_inventory;
    g.chosen_monsters_off = g.monsters_off;
    g.chosen_game_mode = g.game_mode;
    g.chosen_respawn_markers = g.respawn_markers;
    g.chosen_friendly_fire = g.friendly_fire;
    // 10.
    view_player = my_player;
    player_rec& me = players[my_player];
    if (me.third_person != 0)
    {
        camera_distance = 0;
        camera_distance_time = 0;
        me.third_person = 1;
    }
    // 11.
    std::memset(tile_marks, 0, sizeof(tile_marks));
    call(level_seams.reset_sound_locks);
    precache_level();
    load_marked_tiles();
    if (level_seams.play_level_music != nullptr)
    {
        level_seams.play_level_music(g.episode * LEVELS_PER_VOLUME + g.level);
    }
    // 12.
    g.record_state = 0;
    me.mode_flags = PLAYER_MODE_GAME;
    // All sounds were stopped before the commit, so a jetpack that was running in the saved game
    // has to be started again.
    if (me.jetpack_on != 0 && me.body_sprite >= 0)
    {
        sound_play_sprite(SOUND_JETPACK, me.body_sprite);
    }
    // 13.
    if (level_seams.set_player_palette != nullptr)
    {
        level_seams.set_player_palette(my_player);
    }
    update_view_window();
    if (level_seams.set_reverb != nullptr)
    {
        level_seams.set_reverb(0);
    }
    // 14.-15.
    apply_lockout_pictures();
    rebuild_interpolations();
    moving_sector_point_count = moving_points_in_use();
    // The computer players' thinking is not in the file: they start afresh from where they
    // stand, as at level entry, alike on every machine.
    bots_level_start();
    // 16. The tic counters go on from the saved game's clock, so its every-second-tic work
    // keeps its phase and the loaded game's tics are the saved game's.
    tic_counter = static_cast<uint8_t>((tic_clock / tic_length()) & 0xFF);
    std::memset(player_active, 1, sizeof(player_active));
    call(save_seams.reset_prediction);
    tics_enabled = 1;
    reset_net_state();
    call(loop_services.waitforeverybody);
    // Set after the last wait, so the time spent loading and waiting is discarded. Both clocks
    // start equal, with no tics owed.
    game_clock = tic_clock;
    last_tic_time = tic_clock;
    last_save_slot = static_cast<int8_t>(slot);
    return 0;
}

int32_t load_game_slot(int32_t slot)
{
    if (!valid_slot(slot))
    {
        return -1;
    }
    if (net_player_count > 1)
    {
        // Queues a request just as a save does; the load itself happens when the tic code serves
        // it.
        return load_saved_game(~slot & 0xFF);
    }
    return load_saved_game(slot + 256 * my_player);
}

// Returns 0 with out filled, -1 for a bad slot or no file, and 1 for a file that cannot be used.
// On failure out stays zeroed.
int32_t read_save_header(int32_t slot, save_header_t* out)
{
    *out = save_header_t{};
    if (!valid_slot(slot))
    {
        return -1;
    }
    char name[16];
    save_file_name(slot, my_player, name, sizeof(name));
    int32_t size = 0;
    uint8_t* bytes = read_whole_game_file(name, MAX_SAVE_FILE_BYTES, &size);
    if (bytes == nullptr)
    {
        return size == 0 ? -1 : 1;
    }
    reader_t in = reader_make(bytes, static_cast<size_t>(size));
    // The header's seven blocks are the fields in front of wall_count, so this clears exactly
    // those. It relies on the image's field order.
    std::memset(&save_stage, 0, offsetof(save_image_t, wall_count));
    bool read = decode_save_header(in, save_stage);
    std::free(bytes);
    if (!read || save_stage.version != version_byte)
    {
        // The version message appears only if the header was read in full; a short file gives no
        // quote.
        if (read)
        {
            show_quote(QUOTE_SAVE_VERSION);
        }
        return 1;
    }
    out->players = save_stage.player_count;
    out->episode = save_stage.episode;
    out->level = save_stage.level;
    out->skill = save_stage.skill;
    std::memcpy(save_header_name, save_stage.name, SAVE_SLOT_NAME_LEN);
    save_header_name[SAVE_SLOT_NAME_LEN] = 0;
    show_load_picture(save_stage.picture, LOAD_PICTURE_SHOWN);
    return 0;
}

// ---- Start-up ----

static bool game_was_saved()
{
    return last_save_slot >= 0;
}

void install_save_services()
{
    // The network save goes through the wrapper that takes a picture first, while a load needs no
    // such step and is hooked in directly.
    tic_steps.save_game = serve_network_save;
    tic_steps.load_saved_game = load_saved_game;
    script_seams.game_was_saved = game_was_saved;
}
