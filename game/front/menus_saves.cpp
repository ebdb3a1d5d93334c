// The load and save lists, the save picture, typing a slot's name, and the confirmations of
// loading, overwriting and the quick load.
#include <cstring>

#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/tiles.h"
#include "game/front/game_view.h"
#include "game/front/menus_local.h"
#include "game/front/text.h"
#include "game/front/text_entry.h"
#include "game/loop/main_loop.h"
#include "game/sim/player.h"

// Runs the save and load pages: run_save_page turns the menu number into a page and, where a page
// exists per slot, into a slot by subtracting the page's base. A page draws itself, reads a key or
// cursor answer and moves on with set_menu or leave_menu. Between calls the pages share the slot
// names, the cached header of the slot last shown, and the old name that start_typing stores for
// run_name_entry to put back. Reading, saving and loading go through menu_seams, whose entries may
// be null.
static constexpr int32_t ONE = 65536;
static constexpr int32_t SLOT_PICTURE_FLAGS = 78;  // opaque, whole screen, mirrored, design
static constexpr int32_t SLOT_PICTURE_SHADE = -32;
static constexpr int32_t LIST_CURSOR_X = 228;
static constexpr int32_t LIST_CURSOR_Y = 54;
static constexpr int32_t LIST_STEP = 12;
static constexpr int32_t NAME_ENTRY_Y = 184;

// Guards the draw: a tile with no pixels, or whose area isn't exactly SAVE_PICTURE_BYTES, is left
// out and the page shows only its text.
static bool picture_ready(int32_t tile)
{
    return tile_pixels[tile] != nullptr &&
           int32_t{tile_width[tile]} * tile_height[tile] == SAVE_PICTURE_BYTES;
}

static void draw_slot_picture(int32_t tile)
{
    if (picture_ready(tile))
    {
        // Position and zoom are 16.16 fixed point; the angle 512 is a quarter of the 2048-step
        // circle.
        draw_screen_tile(101 * ONE, 97 * ONE, ONE, 512, tile, SLOT_PICTURE_SHADE, 0,
                         SLOT_PICTURE_FLAGS, 0, 0, frame_width - 1, frame_height - 1);
    }
}

static void draw_header(const slot_header_t& h)
{
    char line[64];
    str_format(line, sizeof(line), "PLAYERS: %-2d", h.players);
    draw_centred_text(158, line);
    // Episode and level are stored from 0 and shown from 1, so episode 0, level 2 reads "EPISODE:
    // 1 / LEVEL: 3"; skill is shown as stored. The %-2d padding keeps the line's length the same
    // for one and two digits.
    str_format(line, sizeof(line), "EPISODE: %-2d / LEVEL: %-2d / SKILL: %-2d", h.episode + 1,
               h.level + 1, h.skill);
    draw_centred_text(167, line);
}

// The header and picture of the slot, read once per slot shown; a header that could not be
// read shows neither (the picture tile holds another slot's).
static void show_slot(int32_t slot)
{
    if (menu_shown_slot != slot)
    {
        // Cleared first so a failed read can't leave the previous slot's values behind.
        shown_slot_header = slot_header_t{};
        shown_slot_read = menu_seams.read_save_header != nullptr &&
                                  menu_seams.read_save_header(slot, &shown_slot_header) == 0
                              ? 1
                              : 0;
        // Set even when the read failed, so a bad slot isn't read again on every call while the
        // cursor rests on it.
        menu_shown_slot = static_cast<int16_t>(slot);
    }
    if (shown_slot_read != 0)
    {
        draw_slot_picture(SLOT_PICTURE_TILE);
        draw_header(shown_slot_header);
    }
}

// The game being saved: its picture and values.
static void show_current_game()
{
    const game_settings_t& g = game_settings;
    draw_slot_picture(TILE_SAVE_PICTURE);
    draw_header(slot_header_t{g.player_count, g.episode, g.level, g.skill});
}

// A slot counts as used when its name isn't empty; no file is looked for.
static bool slot_named(int32_t slot)
{
    return game_settings.save_names[slot][0] != 0;
}

static void start_typing(int32_t slot, bool keep_name)
{
    char* name = game_settings.save_names[slot];
    // The old name must be copied before the clearing below, since run_name_entry restores it when
    // typing is cancelled.
    std::memcpy(typed_slot_old_name, name, SAVE_NAME_LEN);
    if (!keep_name)
    {
        std::memset(name, 0, SAVE_NAME_LEN);
    }
    // Drops a key left from the page before, so it isn't taken as the first typed letter.
    key_waiting = 0;
    set_menu(MENU_TYPE_NAME + slot);
}

// ---- 300, 351 ----

static void run_slot_list(bool save)
{
    draw_menu_title(save ? "SAVE GAME" : "LOAD GAME");
    draw_save_slot_list();
    // The result is -1 for going back and 0 or more for a choice; other values leave the page as
    // it is. menu_row is read after this call because the cursor may have moved.
    int32_t r = menu_cursor(LIST_CURSOR_X, LIST_CURSOR_Y, LIST_STEP, MAX_SAVE_SLOTS, ONE);
    remembered_list_row = menu_row;
    const int32_t slot = menu_row;
    if (save)
    {
        show_current_game();
    }
    else if (slot_named(slot))
    {
        show_slot(slot);
    }
    else
    {
        draw_menu_row(69, 70, "EMPTY", false);
    }
    if (r == -1)
    {
        back_to_top();
    }
    else if (r >= 0 && slot_named(slot))
    {
        set_menu((save ? MENU_OVERWRITE : MENU_LOAD_CONFIRM) + slot);
    }
    else if (r >= 0 && save)
    {
        start_typing(slot, false);
    }
}

// ---- 350 ----

static void run_save_picture()
{
    // Taken before the save list opens, as that list draws this picture through show_current_game.
    if (menu_seams.take_save_picture != nullptr)
    {
        menu_seams.take_save_picture();
    }
    set_menu(MENU_SAVE);
}

// ---- 360-369 ----

static void run_name_entry(int32_t slot)
{
    draw_menu_title("SAVE GAME");
    draw_save_slot_list();
    show_current_game();
    char* name = game_settings.save_names[slot];
    // Edits the slot's entry in place: above 0 is accepted, below 0 cancelled, and 0 means typing
    // goes on.
    int32_t r = edit_text_line(TEXT_CENTRE_X, NAME_ENTRY_Y, name, SAVE_NAME_CHARS, 0);
    if (r > 0)
    {
        // The save stores the name it is given into the slot's entry: a copy of the typed one.
        char typed[SAVE_NAME_LEN];
        std::memcpy(typed, name, SAVE_NAME_LEN);
        // Ends the string even if all SAVE_NAME_LEN bytes were in use.
        typed[SAVE_NAME_LEN - 1] = 0;
        if (menu_seams.save_game_to_slot != nullptr)
        {
            menu_seams.save_game_to_slot(slot, typed);
        }
        leave_menu();
        menu_sound(MENU_SOUND_BACK);
    }
    else if (r < 0)
    {
        // The edit went straight into the slot's entry, so cancelling has to copy the old name
        // back.
        std::memcpy(name, typed_slot_old_name, SAVE_NAME_LEN);
        set_menu(MENU_SAVE);
    }
}

// ---- Loading ----

static void load_slot_now(const uint8_t* bytes, int32_t length)
{
    // The slot arrives as a one-byte message; any other length or a slot out of range is dropped
    // before it's used.
    if (length != 1 || bytes[0] >= MAX_SAVE_SLOTS)
    {
        return;
    }
    const int32_t slot = bytes[0];
    if (menu_seams.load_game_slot == nullptr)
    {
        set_menu(MENU_LOAD);
        return;
    }
    // In a network game the load is asked of every machine; it happens at their tic.
    if (menu_seams.load_game_slot(slot) != 0)
    {
        set_menu(MENU_LOAD_FAILED);
    }
    else if (network_game())
    {
        leave_menu();
    }
}

// The world is replaced between frames.
static void load_slot(int32_t slot)
{
    const uint8_t bytes[1] = {static_cast<uint8_t>(slot)};
    // If the action can't be deferred, the same bytes are handled at once, so both ways share the
    // checks in load_slot_now.
    if (!defer_game_action(load_slot_now, bytes, 1))
    {
        load_slot_now(bytes, 1);
    }
}

static void draw_quoted_name(int32_t y, int32_t slot)
{
    // Room for the longest name, SAVE_NAME_LEN - 1 characters, plus two quotes and the terminator.
    char line[SAVE_NAME_LEN + 3];
    char name[SAVE_NAME_LEN];
    std::memcpy(name, game_settings.save_names[slot], SAVE_NAME_LEN);
    name[SAVE_NAME_LEN - 1] = 0;
    str_format(line, sizeof(line), "\"%s\"", name);
    draw_centred_text(y, line);
}

static void run_load_confirm(int32_t slot)
{
    show_slot(slot);
    draw_centred_text(90, "LOAD game:");
    draw_quoted_name(99, slot);
    draw_centred_text(108, "(Y/N)");
    // An answer of 0 means no key yet, and the page stays for the next call.
    int32_t answer = yes_no_answer();
    if (answer > 0)
    {
        load_slot(slot);
    }
    else if (answer < 0)
    {
        set_menu(MENU_LOAD);
    }
}

static void run_load_failed()
{
    draw_centred_text(90, "YOU CAN'T LOAD THIS GAME");
    draw_centred_text(99, "EITHER A WONG VERSION");
    draw_centred_text(108, "OR BAD # OF PLAYERS OR...");
    if (any_key())
    {
        set_menu(MENU_LOAD);
    }
}

static void run_overwrite_confirm(int32_t slot)
{
    show_current_game();
    draw_centred_text(90, "OVERWRITE previous SAVED game?");
    draw_centred_text(99, "(Y/N)");
    int32_t answer = yes_no_answer();
    if (answer > 0)
    {
        // Yes only opens the name entry with the old name kept for editing; nothing is saved until
        // that name is accepted.
        start_typing(slot, true);
    }
    else if (answer < 0)
    {
        set_menu(MENU_SAVE);
    }
}

static void run_load_last()
{
    // -1 stands for no last save; the question is then shown without a name.
    const int32_t slot = menu_seams.last_saved_slot != nullptr ? menu_seams.last_saved_slot() : -1;
    draw_centred_text(90, "LOAD last game:");
    if (slot >= 0 && slot < MAX_SAVE_SLOTS)
    {
        draw_quoted_name(99, slot);
    }
    draw_centred_text(108, "(Y/N)");
    int32_t answer = yes_no_answer();
    if (answer > 0 && slot >= 0 && slot < MAX_SAVE_SLOTS)
    {
        load_slot(slot);
    }
    else if (answer != 0)
    {
        if (!own_alive())
        {
            // Replaces all mode flags, the menu flag included, so a dead player goes to the
            // restart instead of back to the game.
            players[my_player].mode_flags = PLAYER_MODE_RESTART;
        }
        else
        {
            leave_menu();
        }
    }
}

static void run_no_quick_slot()
{
    draw_centred_text(90, "SELECT A SAVE SPOT BEFORE");
    draw_centred_text(99, "YOU QUICK RESTORE.");
    if (any_key())
    {
        leave_menu();
    }
}

// Returns false, having drawn nothing, for a menu number that isn't one of these pages. The ranges
// are half open: MENU_TYPE_NAME + 3 is slot 3, and MENU_TYPE_NAME + MAX_SAVE_SLOTS is already
// outside.
bool run_save_page(int32_t menu)
{
    if (menu == MENU_LOAD || menu == MENU_SAVE)
    {
        run_slot_list(menu == MENU_SAVE);
    }
    else if (menu == MENU_SAVE_PICTURE)
    {
        run_save_picture();
    }
    else if (menu >= MENU_TYPE_NAME && menu < MENU_TYPE_NAME + MAX_SAVE_SLOTS)
    {
        run_name_entry(menu - MENU_TYPE_NAME);
    }
    else if (menu >= MENU_LOAD_CONFIRM && menu < MENU_LOAD_CONFIRM + MAX_SAVE_SLOTS)
    {
        run_load_confirm(menu - MENU_LOAD_CONFIRM);
    }
    else if (menu == MENU_LOAD_FAILED)
    {
        run_load_failed();
    }
    else if (menu >= MENU_OVERWRITE && menu < MENU_OVERWRITE + MAX_SAVE_SLOTS)
    {
        run_overwrite_confirm(menu - MENU_OVERWRITE);
    }
    else if (menu == MENU_LOAD_LAST || menu == MENU_LOAD_LAST + 1)
    {
        run_load_last();
    }
    else if (menu == MENU_NO_QUICK_SLOT)
    {
        run_no_quick_slot();
    }
    else
    {
        return false;
    }
    return true;
}
