// The main, in-game, episode, skill, help, quit, credits and abort pages, and the start of a
// game from the chosen episode, level and skill.
#include <cstring>

#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/screen_tile.h"
#include "game/front/menus_local.h"
#include "game/front/screens.h"
#include "game/front/text.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"

// Runs the title, in-game, episode, skill, help, quit, abort and credits pages, and starts a game
// once a skill is picked. run_core_page takes a menu number, runs the one handler that belongs to
// it and reports whether it had one. A handler draws its page, reads a row from menu_cursor, a yes
// or no answer or the raw key states, and moves on through set_menu. The choices travel in the
// chosen_ fields of game_settings: the episode page writes episode and level, the skill page
// writes the rest, and start_chosen_game has them read back when the game begins.
static constexpr int32_t ONE = 65536;
static constexpr int32_t FULL_PICTURE_FLAGS = 90;  // opaque, top-left, whole screen, design
static constexpr int32_t CREDITS_PICTURE_FLAGS = 74;
static constexpr int32_t TOP_ROWS_Y = 67;
static constexpr int32_t TOP_ROWS_STEP = 16;

// x and y come in whole units and are scaled by 65536 here, so a caller must not scale them first:
// x 260 is passed on as 17039360. The clip rectangle is the whole frame, with inclusive corners,
// hence the minus ones.
static void draw_centred_tile(int32_t x, int32_t y, int32_t tile, int32_t shade, int32_t flags)
{
    draw_screen_tile(x * ONE, y * ONE, ONE, 0, tile, shade, 0, flags, 0, 0, frame_width - 1,
                     frame_height - 1);
}

// The two parameters go unused; they are there to fit the callback type of defer_game_action. The
// choices are read when this runs, not when it is queued, so they must stay unchanged in between.
// The new game is set up before its level is entered, and a hook that is not set is skipped.
static void start_game_now(const uint8_t*, int32_t)
{
    const game_settings_t& g = game_settings;
    if (loop_services.new_game != nullptr)
    {
        loop_services.new_game(g.chosen_episode, g.chosen_level, g.chosen_skill);
    }
    if (loop_services.enter_level != nullptr)
    {
        loop_services.enter_level(LEVEL_NEW_GAME);
    }
}

// When defer_game_action reports that it did not take the action, the game starts at once, so a
// call is never lost.
void start_chosen_game()
{
    // The menus run inside a frame: the level is replaced between frames.
    if (!defer_game_action(start_game_now, nullptr, 0))
    {
        start_game_now(nullptr, 0);
    }
}

// ---- 0 and 50 ----

static const char* const main_rows[] = {"NEW GAME", "OPTIONS", "LOAD GAME", "HELP", "CREDITS", "QUIT"};
// The index is the row number, so the greying test and the switch in run_game_menu must change
// together with this order.
static const char* const game_rows[] = {"NEW GAME",  "SAVE GAME",     "LOAD GAME", "OPTIONS",
                                        " HELP",     "QUIT TO TITLE", "QUIT GAME"};

// The Q key held asks the quit question of the menu.
static bool quit_key_opens(int32_t menu)
{
    if (key_state[SCAN_Q] == 0)
    {
        return false;
    }
    // Clearing the key uses up the press; left set, it would open the question again on a later
    // call.
    key_state[SCAN_Q] = 0;
    set_menu(menu);
    return true;
}

static void run_main_menu()
{
    draw_centred_tile(MENU_CENTRE_X, 28, MENU_LOGO_TILE, menu_cursor_shade, TILE_FLAGS_CENTRED);
    draw_centred_tile(260, 36, MENU_BADGE_TILE, menu_cursor_shade, TILE_FLAGS_CENTRED);
    // Asked once, so that the grey drawing of rows 0 and 2 and the refusal to act on them in the
    // switch agree within the call.
    const bool refused = new_and_load_refused();
    for (int32_t i = 0; i < 6; i++)
    {
        draw_menu_row(MENU_CENTRE_X, TOP_ROWS_Y + TOP_ROWS_STEP * i, main_rows[i],
                      refused && (i == 0 || i == 2));
    }
    if (quit_key_opens(MENU_QUIT_FROM_MAIN))
    {
        return;
    }
    // The result is the chosen row, -1 for going back, or another negative value when nothing was
    // chosen, which falls to the default case.
    int32_t r = menu_cursor(MENU_CENTRE_X, TOP_ROWS_Y, TOP_ROWS_STEP, 6, ONE);
    // Saved before the switch can move to another page, because the pages share menu_row for their
    // cursors.
    remembered_main_row = menu_row;
    switch (r)
    {
    case -1:
        // This is the top page, so going back does nothing unless record_state is 2, when it
        // closes the menu.
        if (game_settings.record_state == 2)
        {
            leave_menu();
        }
        break;
    case 0:
        if (!refused)
        {
            // Only a network game whose record_state is not 2 goes to the network page; otherwise
            // the episode page opens.
            set_menu(network_game() && game_settings.record_state != 2 ? MENU_NETWORK
                                                                       : MENU_EPISODE);
        }
        break;
    case 1:
        set_menu(MENU_OPTIONS);
        break;
    case 2:
        if (!refused)
        {
            set_menu(MENU_LOAD);
        }
        break;
    case 3:
        set_menu(MENU_HELP_FIRST);
        break;
    case 4:
        set_menu(MENU_CREDITS);
        break;
    case 5:
        set_menu(MENU_QUIT_FROM_MAIN);
        break;
    default:
        break;
    }
}

static void run_game_menu()
{
    draw_centred_tile(MENU_CENTRE_X, 32, MENU_LOGO_TILE, menu_cursor_shade, TILE_FLAGS_CENTRED);
    const bool refused = new_and_load_refused();
    for (int32_t i = 0; i < 7; i++)
    {
        // Refusal greys rows 0 to 2, and more than one player greys row 5. With two players and no
        // refusal, row 5 alone is grey.
        bool greyed = (refused && i <= 2) || (i == 5 && game_settings.player_count > 1);
        draw_menu_row(MENU_CENTRE_X, TOP_ROWS_Y + TOP_ROWS_STEP * i, game_rows[i], greyed);
    }
    if (quit_key_opens(MENU_QUIT_FROM_GAME))
    {
        return;
    }
    int32_t r = menu_cursor(MENU_CENTRE_X, TOP_ROWS_Y, TOP_ROWS_STEP, 7, ONE);
    remembered_game_row = menu_row;
    // Drops new, save and load in one place. The lower bound lets -1 through, so the menu can
    // still be left while those rows are refused.
    if (refused && r >= 0 && r <= 2)
    {
        return;
    }
    switch (r)
    {
    case -1:
        leave_menu();
        break;
    case 0:
        // Outside a network game the player is asked to give up the running game before the
        // episode page is reached.
        set_menu(network_game() ? MENU_NETWORK : MENU_ABORT_GAME);
        break;
    case 1:
        if (game_settings.record_state != 2)
        {
            set_menu(MENU_SAVE_PICTURE);
        }
        break;
    case 2:
        set_menu(MENU_LOAD);
        break;
    case 3:
        set_menu(MENU_OPTIONS);
        break;
    case 4:
        set_menu(MENU_HELP_FIRST);
        break;
    case 5:
        // Grey is only a way of drawing: menu_cursor is not told of it, so the condition is tested
        // again before acting.
        if (game_settings.player_count < 2)
        {
            set_menu(MENU_QUIT_TO_TITLE);
        }
        break;
    case 6:
        set_menu(MENU_QUIT_FROM_GAME);
        break;
    default:
        break;
    }
}

// ---- 100 and 110 ----

static void run_episode_menu()
{
    draw_menu_title("SELECT AN EPISODE");
    const bool four = four_episode_data();
    // With three episodes, a named user map adds a fourth cursor row that stands for the map and
    // not for an episode.
    const int32_t rows = four || user_map_name[0] != 0 ? 4 : 3;
    for (int32_t i = 0; i < (four ? 4 : 3); i++)
    {
        draw_menu_row(MENU_CENTRE_X, 60 + 20 * i, volume_names[i], false);
    }
    int32_t r = menu_cursor(MENU_CENTRE_X, 60, 20, rows, ONE);
    if (r == -1)
    {
        back_to_top();
        return;
    }
    if (r < 0)
    {
        return;
    }
    game_settings_t& g = game_settings;
    // Row 3 has two meanings. With three-episode data it gives episode 0 and USER_MAP_LEVEL; with
    // four-episode data it gives episode 3, level 0.
    if (!four && r == 3)
    {
        g.chosen_episode = 0;
        g.chosen_level = USER_MAP_LEVEL;
    }
    else
    {
        g.chosen_episode = r;
        g.chosen_level = 0;
    }
    set_menu(MENU_SKILL);
}

// Indexed by skill row. If MAX_SKILLS grew without new entries here, the added rows would get
// sound 0.
static const int16_t skill_sounds[MAX_SKILLS] = {227, 195, 107, 226};

static void run_skill_menu()
{
    draw_menu_title("SELECT SKILL");
    for (int32_t i = 0; i < MAX_SKILLS; i++)
    {
        draw_menu_row(MENU_CENTRE_X, 70 + 19 * i, skill_names[i], false);
    }
    int32_t r = menu_cursor(MENU_CENTRE_X, 70, 19, MAX_SKILLS, ONE);
    if (r == -1)
    {
        set_menu(MENU_EPISODE);
        return;
    }
    if (r < 0)
    {
        return;
    }
    menu_sound(skill_sounds[r]);
    game_settings_t& g = game_settings;
    // Skills count from 1 while rows count from 0: the first row gives skill 1. The network page
    // relies on the same numbering when it looks up skill_names.
    g.chosen_skill = r + 1;
    // The network page uses some of these same fields, so values left from there are reset before
    // a game for one player.
    g.chosen_respawn_monsters = 0;
    g.chosen_respawn_items = 0;
    g.chosen_respawn_inventory = 0;
    g.chosen_monsters_off = 0;
    // Only the cooperative mode is replaced; another mode chosen earlier is kept.
    if (g.chosen_game_mode == MODE_COOPERATIVE)
    {
        g.chosen_game_mode = MODE_MATCH_SPAWN;
    }
    // Must be set before the start, which may run immediately if it cannot be deferred.
    g.player_count = 1;
    start_chosen_game();
}

// ---- 400, 401 ----

static void run_help_menu(int32_t menu)
{
    draw_screen_tile(0, 0, ONE, 0, menu == MENU_HELP_FIRST ? HELP_PAGE_1_TILE : HELP_PAGE_2_TILE, 0,
                     0, FULL_PICTURE_FLAGS, 0, 0, frame_width - 1, frame_height - 1);
    const int32_t other = menu == MENU_HELP_FIRST ? MENU_HELP_SECOND : MENU_HELP_FIRST;
    if (key_state[KEY_ESCAPE] != 0 || (menu_control_bits & MENU_BIT_BACK) != 0)
    {
        // Key and control bits are both used up, or the page opened next could take the same press
        // as its own.
        key_state[KEY_ESCAPE] = 0;
        menu_control_bits = 0;
        back_to_top();
        return;
    }
    const uint8_t previous_keys[] = {0x4B, KEY_LEFT, 0x48, KEY_UP};
    const uint8_t next_keys[] = {0x4D, KEY_RIGHT, 0x50, KEY_DOWN, KEY_ENTER, KEY_SPACE};
    bool turn = false;
    for (uint8_t k : previous_keys)
    {
        // The loop does not stop at the first key found, so each listed key is cleared. Two keys
        // held together therefore turn one page, not two.
        turn = turn || key_state[k] != 0;
        key_state[k] = 0;
    }
    for (uint8_t k : next_keys)
    {
        turn = turn || key_state[k] != 0;
        key_state[k] = 0;
    }
    // Two pages: the previous and the next are the same one.
    if (turn || (menu_control_bits & MENU_BIT_SELECT) != 0)
    {
        menu_control_bits = 0;
        set_menu(other);
    }
}

// ---- 500-503, 1500 ----

static void run_quit_menu(int32_t menu)
{
    draw_centred_text(90, "Are you sure you want to quit?");
    draw_centred_text(99, "(Y/N)");
    // Above zero is yes, below zero is no, and zero means no answer yet, which leaves the page
    // open.
    int32_t answer = yes_no_answer();
    if (answer > 0)
    {
        request_quit();
    }
    else if (answer < 0)
    {
        // MENU_QUIT has no page behind it to return to, so a no closes the menu; the other two
        // numbers lead back to the page that asked.
        if (menu == MENU_QUIT)
        {
            leave_menu();
        }
        else
        {
            set_menu(menu == MENU_QUIT_FROM_MAIN ? MENU_MAIN : MENU_IN_GAME);
        }
    }
}

static void run_quit_to_title()
{
    draw_centred_text(90, "Quit to Title?");
    draw_centred_text(99, "(Y/N)");
    int32_t answer = yes_no_answer();
    if (answer > 0)
    {
        // The flags are assigned, not or-ed in, so whatever else the player's mode_flags held is
        // dropped.
        players[my_player].mode_flags = PLAYER_MODE_MENU;
        // A recording under way is ended before the main page is set; the hook is optional.
        if (game_settings.record_state == 1 && menu_seams.stop_demo_recording != nullptr)
        {
            menu_seams.stop_demo_recording();
        }
        // Looks at game_mode, the mode being played, and not at chosen_game_mode, which may
        // already hold a choice for the next game.
        if (network_game() && game_settings.game_mode != MODE_COOPERATIVE &&
            menu_seams.show_bonus_screen != nullptr)
        {
            menu_seams.show_bonus_screen(1);
        }
        set_menu(MENU_MAIN);
    }
    else if (answer < 0)
    {
        set_menu(MENU_IN_GAME);
    }
}

static void run_abort_menu()
{
    draw_centred_text(90, "ABORT this game?");
    draw_centred_text(99, "(Y/N)");
    int32_t answer = yes_no_answer();
    if (answer > 0)
    {
        // Yes drops the player's other mode flags as quitting to the title does, but leads to the
        // episode page, so that choosing the new game goes straight on.
        players[my_player].mode_flags = PLAYER_MODE_MENU;
        set_menu(MENU_EPISODE);
    }
    else if (answer < 0)
    {
        set_menu(MENU_IN_GAME);
    }
}

// ---- 990-997 ----

struct credits_page_t
{
    // An empty string marks an unused line. It must not be null, because run_credits_menu reads
    // its first character.
    const char* lines[3];
};

// Our own makers' pages, without names.
static const credits_page_t credits_pages[8] = {
    {{"BRAX HARLO 3D", "AN ORIGINAL PROGRAM", ""}},
    {{"GAME DESIGN", "THE BRAX3D DESIGNERS", ""}},
    {{"PROGRAMMING", "THE BRAX3D PROGRAMMERS", ""}},
    {{"PICTURES AND LEVELS", "THE BRAX3D ARTISTS", ""}},
    {{"SOUND AND MUSIC", "THE BRAX3D COMPOSERS", ""}},
    {{"TESTING", "THE BRAX3D TESTERS", ""}},
    {{"SAMPLE DATA", "MADE BY OUR OWN", "DATA KIT"}},
    {{"THANKS", "TO EVERY PLAYER", ""}},
};

static void run_credits_menu(int32_t menu)
{
    // Four-episode data shows only the first three pages, which are the ones with pictures.
    const int32_t pages = four_episode_data() ? 3 : 8;
    int32_t page = menu - MENU_CREDITS;
    // run_core_page lets eight numbers through whatever the data, so a page beyond the count is
    // sent to the first: page 5 of 3 restarts at page 0. The check also keeps the index inside
    // credits_pages.
    if (page >= pages)
    {
        set_menu(MENU_CREDITS);
        return;
    }
    const bool picture = page <= 2;
    if (picture)
    {
        // The full menu number is added, not the page index, so CREDITS_PICTURE_BASE has to allow
        // for MENU_CREDITS.
        draw_centred_tile(MENU_CENTRE_X, 100, menu + CREDITS_PICTURE_BASE, 0, CREDITS_PICTURE_FLAGS);
    }
    int32_t y = picture ? 164 : 80;
    for (const char* line : credits_pages[page].lines)
    {
        if (line[0] != 0)
        {
            draw_centred_text(y, line);
        }
        // An empty line still takes its ten units, so the lines keep fixed places: 164, 174 and
        // 184 under a picture, or 80, 90 and 100 without one.
        y += 10;
    }
    if (key_state[KEY_ESCAPE] != 0 || (menu_control_bits & MENU_BIT_BACK) != 0)
    {
        key_state[KEY_ESCAPE] = 0;
        menu_control_bits = 0;
        set_menu(MENU_MAIN);
        return;
    }
    if (left_key())
    {
        clear_left_right();
        // Wraps backwards: of eight pages, page 0 leads to page 7 and page 3 to page 2.
        set_menu(MENU_CREDITS + (page == 0 ? pages - 1 : page - 1));
        return;
    }
    if (right_key() || key_state[KEY_ENTER] != 0 || key_state[KEY_SPACE] != 0 ||
        key_state[0x68] != 0 || (menu_control_bits & MENU_BIT_SELECT) != 0)
    {
        // All the inputs tested above are cleared together, so one press, or several at once,
        // moves a single page.
        clear_left_right();
        key_state[KEY_ENTER] = 0;
        key_state[KEY_SPACE] = 0;
        key_state[0x68] = 0;
        menu_control_bits = 0;
        // Wraps forwards: page 7 of eight leads to page 0.
        set_menu(MENU_CREDITS + (page + 1 >= pages ? 0 : page + 1));
    }
}

// The result tells the caller whether the number belongs here; false means nothing was drawn or
// changed, and another set of pages may be tried.
bool run_core_page(int32_t menu)
{
    switch (menu)
    {
    case MENU_MAIN:
        run_main_menu();
        return true;
    case MENU_IN_GAME:
        run_game_menu();
        return true;
    case MENU_EPISODE:
        run_episode_menu();
        return true;
    case MENU_SKILL:
        run_skill_menu();
        return true;
    case MENU_HELP_FIRST:
    case MENU_HELP_SECOND:
        run_help_menu(menu);
        return true;
    case MENU_QUIT:
    case MENU_QUIT_FROM_MAIN:
    case MENU_QUIT_FROM_GAME:
        run_quit_menu(menu);
        return true;
    case MENU_QUIT_TO_TITLE:
        run_quit_to_title();
        return true;
    case MENU_ABORT_GAME:
        run_abort_menu();
        return true;
    default:
        break;
    }
    if (menu >= MENU_CREDITS && menu <= MENU_CREDITS + 7)
    {
        run_credits_menu(menu);
        return true;
    }
    return false;
}
