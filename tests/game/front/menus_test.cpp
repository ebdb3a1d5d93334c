// The menu framework: cursor repeat and wrap, the menu font's centring, the rows set_menu
// opens with, the volume slider's quarter steps, the quit request alone and in a network
// game, the lock-out's wall pictures and password, the one-line text entry, Escape through
// the overlays and a video-mode change through the menu.
#include "game/front/menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/palette.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "game/config/config.h"
#include "game/front/game_view.h"
#include "game/front/overlays.h"
#include "game/front/text.h"
#include "game/front/text_entry.h"
#include "game/loop/input_fifo.h"
#include "game/loop/local_input.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/sim/level_tables.h"
#include "game/sim/player.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/game/front/menu_fixture.h"
#include "tests/test_support.h"

// The clock is set by hand, so the timing is exact. The first press steps at once, the second step
// needs more than 50 ticks and later ones more than 10: 0, 51, 62, 73. The fifth would fall on 84,
// past the loop's last tick of 80.
TEST(Menus, HeldKeysRepeatAfterFiftyTicksThenEveryTen)
{
    menu_test_t t;
    for (uint8_t key : {KEY_DOWN, uint8_t{0x50}, uint8_t{0x64}})
    {
        // Each key code starts again from row 0, so the four steps leave the cursor on row 4.
        reset_menu_test();
        std::vector<int32_t> steps;
        key_state[key] = 1;
        for (int32_t tick = 0; tick <= 80; tick++)
        {
            game_clock = 2000 + tick;
            int32_t before = menu_row;
            run_menus();
            if (menu_row != before)
            {
                steps.push_back(tick);
            }
        }
        EXPECT_EQ(steps, (std::vector<int32_t>{0, 51, 62, 73})) << int(key);
        EXPECT_EQ(menu_row, 4);
        // Released, the next press steps at once and waits the long delay again.
        key_state[key] = 0;
        // This frame with no key down ends the hold; without it the press below would count as the
        // same hold going on.
        run_menus();
        key_state[key] = 1;
        game_clock = 2100;
        run_menus();
        EXPECT_EQ(menu_row, 5);
        // Exactly 50 ticks after the press at 2100 is still too early; 2151 is the first tick that
        // steps.
        game_clock = 2150;
        run_menus();
        EXPECT_EQ(menu_row, 5);
        game_clock = 2151;
        run_menus();
        EXPECT_EQ(menu_row, 0) << "down wraps to the first row";
    }
    reset_menu_test();
    run_keys("up");
    EXPECT_EQ(menu_row, 5) << "up on the first row is the last";
}

// An x of 160 asks for centring, while 10 is taken as the left edge itself. The return value is
// the x after the last character.
TEST(Menus, MenuTextCentresWithinThreeHundredTenPixels)
{
    menu_test_t t;
    auto width = [](int32_t tile) { return int32_t{tile_width[tile]}; };
    int32_t measured = 0, drawn = 0;
    for (char c : std::string("HELP"))
    {
        // Measuring counts each letter one pixel narrower than its tile while drawing advances the
        // full width, so for the four letters of HELP the two sums differ by 4.
        measured += width(MENU_FONT_LETTERS + c - 'A') - 1;
        drawn += width(MENU_FONT_LETTERS + c - 'A');
    }
    ASSERT_GT(measured, 0);
    t.frame(320, 200, 0);
    int32_t left = (310 - measured) >> 1;
    EXPECT_EQ(draw_menu_text(160, 80, 0, 0, "HELP"), left + drawn);
    // 320 stands for no pixel found, since the columns end at 319. The frame starts out as 0, so
    // the smallest x with another value is the text's left edge.
    int32_t first = 320;
    for (int32_t y = 68; y < 80; y++)
    {
        for (int32_t x = 0; x < 320; x++)
        {
            if (t.at(x, y) != 0)
            {
                first = std::min(first, x);
            }
        }
    }
    EXPECT_EQ(first, left) << "the H's first column";
    // Other characters advance five pixels; measuring takes ':' as ';'.
    EXPECT_EQ(draw_menu_text(10, 80, 0, 0, "A B"), 10 + 2 * width(MENU_FONT_LETTERS) + 5);
    EXPECT_EQ(draw_menu_text(10, 80, 0, 0, "#"), 15);
    int32_t colon = draw_menu_text(160, 120, 0, 0, "A:A");
    // The start comes from the semicolon's width less one, the end from the colon's full width, so
    // the sum has to name both tiles.
    EXPECT_EQ(colon, ((310 - 2 * (width(MENU_FONT_LETTERS) - 1) - (width(MENU_FONT_SEMICOLON) - 1)) >> 1) +
                         2 * width(MENU_FONT_LETTERS) + width(MENU_FONT_COLON));
    // Spaces lose no pixel when measured: three make 15, the start is 295 >> 1 = 147 and the end
    // 162.
    EXPECT_EQ(draw_menu_text(160, 120, 0, 0, "   "), ((310 - 15) >> 1) + 15) << "spaces count 5";
    // Centring a width of 0 would give 155; the x passed in comes back instead.
    EXPECT_EQ(draw_menu_text(160, 120, 0, 0, ""), 160) << "a width of none keeps x";
}

// The values set before each call are all different, so the row afterwards shows where it came
// from: 3, 4 and 5 are the remembered rows, 6 is the row already held, 1 is the skill menu's own
// and 0 the first row.
TEST(Menus, SetMenuOpensEachMenuOnItsRow)
{
    menu_test_t t;
    struct row_case_t
    {
        // shown is the expected menu_shown_slot: -1 when set_menu forgets the slot, 2 when it
        // keeps the one set before the call.
        int32_t menu, row, shown;
    };
    const row_case_t cases[] = {
        {MENU_MAIN, 3, -1},        {MENU_IN_GAME, 4, -1},      {MENU_SKILL, 1, -1},
        {MENU_LOAD, 5, -1},        {MENU_SAVE, 5, -1},         {MENU_TYPE_NAME + 9, 5, -1},
        {MENU_LOAD_CONFIRM, 6, 2}, {MENU_LOAD_CONFIRM + 5, 6, 2}, {MENU_LOAD_FAILED, 6, 2},
        {MENU_OPTIONS, 0, -1},     {MENU_OVERWRITE, 0, -1},    {MENU_LOAD_LAST, 0, -1},
    };
    for (const row_case_t& c : cases)
    {
        // Set again for every case, because set_menu overwrites the row, the shown slot and the
        // waiting key.
        remembered_main_row = 3;
        remembered_game_row = 4;
        remembered_list_row = 5;
        menu_row = 6;
        menu_shown_slot = 2;
        key_waiting = 1;
        set_menu(c.menu);
        EXPECT_EQ(current_menu, c.menu);
        EXPECT_EQ(menu_row, c.row) << c.menu;
        EXPECT_EQ(menu_shown_slot, c.shown) << c.menu;
        EXPECT_EQ(key_waiting, 0) << c.menu;
    }
    // The rows are remembered as the cursor leaves them.
    reset_menu_test();
    run_keys("down down enter esc");
    EXPECT_EQ(current_menu, MENU_MAIN);
    EXPECT_EQ(menu_row, 2);
}

// The slider holds a quarter of the volume and writes back four times that: 203 gives 50 and then
// 200, 255 gives 63 and then 252. One frame of the menu is enough to round a volume down.
TEST(Menus, VolumeSlidersWorkOnQuarterVolumes)
{
    menu_test_t t;
    FXVolume = 203;
    MusicVolume = 255;
    set_menu(MENU_SOUND);
    t.frame(320, 200, 0);
    players[0].mode_flags = PLAYER_MODE_GAME | PLAYER_MODE_MENU;
    menu_frame();
    EXPECT_EQ(FXVolume, 200) << "shown at 50, applied at once without a key";
    EXPECT_EQ(MusicVolume, 252);
    // The knob's middle column at 247 + 50 + 1, four rows above its row's middle.
    const uint8_t* knob = tile_pixels[MENU_KNOB_TILE];
    // A tile that is not loaded stops the test here, before its pixels are read through a null
    // pointer.
    ASSERT_NE(knob, nullptr);
    const int32_t h = tile_height[MENU_KNOB_TILE];
    // Tile pixels are stored column by column, so 2 * h + 5 is row 5 of column 2. The frame holds
    // shaded colours, so the tile's byte goes through the shade table before it is compared.
    EXPECT_EQ(t.at(298, 70), shade_tables[0][knob[2 * h + 5]]);
}

namespace
{

// Quits from the menu of a game in a child; the child's exit code and what it printed.
struct quit_ctx_t
{
    // Goes into both net_player_count and the game's player_count; 1 is a lone player.
    int16_t net_players;
    bool in_game;
    // Menu frames to run after the answer; 0 when the process has to end within the key press
    // itself.
    int32_t frames;
};

// The request ends the process, so it runs in a child and the parent judges by the exit code and
// the output. Reaching the last line means that nothing ended the program.
void quit_in_child(void* p)
{
    const quit_ctx_t& c = *static_cast<quit_ctx_t*>(p);
    reset_menu_test();
    net_player_count = c.net_players;
    game_settings.player_count = c.net_players;
    players[0].mode_flags = static_cast<uint8_t>(PLAYER_MODE_MENU | (c.in_game ? PLAYER_MODE_GAME : 0));
    set_menu(MENU_QUIT_FROM_GAME);
    run_keys("y");
    for (int32_t i = 0; i < c.frames; i++)
    {
        // At this frame the deadline has not yet ended the program, so the calls made so far can
        // be printed. The second request must not move the deadline either: another 120 ticks from
        // here would take 30 more frames and outlast the 40.
        if (i == 28)
        {
            // A second request sends nothing more.
            request_quit();
            std::printf("at %d: %s; leave %d\n", game_clock, joined_calls().c_str(), local_requests.leave);
            // Flushed at once, so the line reaches the parent however the process ends.
            std::fflush(stdout);
        }
        menu_frame();
    }
    std::printf("still running\n");
}

}  // namespace

TEST(Menus, QuitAloneAtOnceAndInANetworkGameAfterTheDeadline)
{
    menu_test_t t;
    quit_ctx_t alone = {1, true, 0};
    run_result_t r = run_in_child(quit_in_child, &alone);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output.find("still running"), std::string::npos);

    // In a game with others the own player leaves at the next record; the program waits 120
    // ticks for that, then leaves by itself (30 frames of 4 ticks pass 120).
    quit_ctx_t playing = {2, true, 40};
    r = run_in_child(quit_in_child, &playing);
    EXPECT_EQ(r.exit_code, 0);
    // The list holds one send although the quit was requested twice.
    EXPECT_NE(r.output.find("at 1120: send 255, sound 21; leave 1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Timed out."), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("still running"), std::string::npos);

    // Outside a game the notice is sent and the program leaves at once.
    quit_ctx_t waiting = {2, false, 40};
    r = run_in_child(quit_in_child, &waiting);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output.find("still running"), std::string::npos);
    // Both network cases exit with 0; the missing time-out message shows that this one did not
    // wait.
    EXPECT_EQ(r.output.find("Timed out."), std::string::npos);
}

TEST(Menus, LockOutReplacesTheListedWallsAndAWrongPasswordKeepsIt)
{
    menu_test_t t;
    build_two_rooms();
    const int16_t pictures[] = {1280, 1289, 1298, 400};
    for (int16_t i = 0; i < 4; i++)
    {
        // 1280 turns into 1293, 1289 and 1298 both into 268, and 400 stays. Two pictures share a
        // replacement, so the old one cannot be worked out from the new one, and unlocking has to
        // bring back what each wall had.
        walls[i].tile = pictures[i];
        walls[i].aux = -1;
        animated_walls[i].wall = i;
    }
    animated_wall_count = 4;
    walls[5].tile = 1280;  // not listed: left alone
    auto tiles = [] {
        std::string s;
        for (int16_t i : {0, 1, 2, 3, 5})
        {
            s += std::to_string(walls[i].tile) + " ";
        }
        return s;
    };
    set_menu(MENU_LOCKOUT);
    lockout_set_password("KEY");
    // Locking needs no typing: Enter on the first row is enough. Once locked, the same Enter opens
    // the password entry instead.
    run_keys("enter");
    EXPECT_EQ(game_settings.lockout, 1);
    EXPECT_EQ(tiles(), "1293 268 268 400 1280 ");
    run_keys("enter type:WRONG enter");
    EXPECT_EQ(current_menu, MENU_LOCKOUT);
    EXPECT_EQ(game_settings.lockout, 1);
    EXPECT_EQ(tiles(), "1293 268 268 400 1280 ");
    run_keys("enter type:KEY enter");
    EXPECT_EQ(game_settings.lockout, 0);
    EXPECT_EQ(tiles(), "1280 1289 1298 400 1280 ");
    // A new password typed while unlocked is kept only as its digest.
    run_keys("down enter type:NEWONE enter");
    // The stored string no longer contains the typed text, so a password has to be checked through
    // lockout_password_matches and not by a plain comparison.
    EXPECT_TRUE(lockout_is_digest(game_settings.lockout_password));
    EXPECT_EQ(std::strstr(game_settings.lockout_password, "NEWONE"), nullptr);
    EXPECT_TRUE(lockout_password_matches("NEWONE"));
    EXPECT_FALSE(lockout_password_matches("KEY"));
}

TEST(TextEntry, TypesUpperCaseBoundedAndEndsOnEnterOrEscape)
{
    menu_test_t t;
    struct entry_case_t
    {
        const char* keys;  // key names, one a press
        // Characters allowed, without the closing zero.
        int32_t maximum;
        const char* text;
        // What the last press returned: 0 while the line is still open, 1 for Enter, -1 for
        // Escape. Escape leaves the typed text in the buffer.
        int32_t result;
    };
    const entry_case_t cases[] = {
        {"A B C", 30, "ABC", 0},
        {"A B BAK C", 30, "AC", 0},
        {"BAK", 30, "", 0},
        {"A B C", 2, "AB", 0},
        {"A Space 1 Enter", 30, "A 1", 1},
        {"A KpdEnt", 30, "A", 1},
        {"A Escape", 30, "A", -1},
    };
    for (const entry_case_t& c : cases)
    {
        char buffer[32] = {};
        int32_t result = 0;
        std::string keys = c.keys;
        size_t at = 0;
        // Cuts one name at a time at the spaces. The last name has no space after it, so the
        // position jumps to the end of the string and the loop stops.
        while (at < keys.size())
        {
            size_t end = keys.find(' ', at);
            std::string name = keys.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? keys.size() : end + 1;
            // BAK is turned into its scan code here, the other names through the keyboard's table;
            // a code of 0 stops the test as an unknown name.
            uint8_t code = name == "BAK" ? 0x0E : keyboard_name_scan(name.c_str());
            ASSERT_NE(code, 0) << name;
            // A press consists of the key state, the last scan code and the waiting flag. All
            // three are set anew for each key, and the state is released after the call.
            key_state[code] = 1;
            last_scan = code;
            key_waiting = 1;
            result = edit_text_line(160, 100, buffer, c.maximum, ENTRY_NO_DRAW);
            key_state[code] = 0;
        }
        EXPECT_STREQ(buffer, c.text) << c.keys;
        EXPECT_EQ(result, c.result) << c.keys;
    }
    // A thirty-first character is refused at a maximum of 30.
    char line[32];
    // The line is already full: 30 letters at 0 to 29 and the zero at 30. Accepting one more would
    // make the length 31.
    std::memset(line, 'X', 30);
    line[30] = 0;
    key_state[0x1E] = 1;
    last_scan = 0x1E;
    key_waiting = 1;
    edit_text_line(160, 100, line, 30, ENTRY_NO_DRAW);
    EXPECT_EQ(std::strlen(line), 30u);
    // Masked, one '*' a character: the drawing is that of the stars.
    t.frame(320, 200, 0);
    char secret[8] = "ABC";
    // Both drawings start from equal blank frames, so equal CRCs mean that nothing of ABC shows,
    // not even through the widths of its letters.
    edit_text_line(10, 100, secret, 7, ENTRY_MASKED);
    uint32_t masked = t.crc();
    t.frame(320, 200, 0);
    char stars[8] = "***";
    edit_text_line(10, 100, stars, 7, 0);
    EXPECT_EQ(t.crc(), masked);
}

// install_menus connects the real menus to overlay_services, so Escape goes the whole way here:
// draw_frame_overlays sees the key, opens the menu through the service and stops the tics.
TEST(Menus, EscapeInTheGameOpensTheMenusThroughTheOverlays)
{
    menu_test_t t;
    install_menus();
    menu_seams.play_sound = nullptr;
    for (bool in_game : {true, false})
    {
        reset_menu_test();
        install_menus();
        players[0].mode_flags = in_game ? PLAYER_MODE_GAME : 0;
        tics_enabled = 1;
        key_state[KEY_ESCAPE] = 1;
        draw_frame_overlays(65536);
        EXPECT_EQ(current_menu, in_game ? MENU_IN_GAME : MENU_MAIN);
        EXPECT_NE(players[0].mode_flags & PLAYER_MODE_MENU, 0);
        EXPECT_EQ(tics_enabled, 0);
        EXPECT_EQ(overlay_services.current_menu(), current_menu);
        // The menu is drawn in that same frame, and Escape again closes a game's menu.
        key_state[KEY_ESCAPE] = 1;
        draw_frame_overlays(65536);
        // In a game Escape clears the menu flag; outside one the main menu stays open and keeps
        // it.
        EXPECT_EQ(players[0].mode_flags & PLAYER_MODE_MENU, in_game ? 0 : PLAYER_MODE_MENU);
    }
    // The services are global; emptied here so that later tests do not run these menus.
    overlay_services = overlay_services_t{};
}

// The chosen mode is kept apart from the one in use: Right changes the index and sets the pending
// flag, and Enter applies the choice and clears the flag.
TEST(Menus, VideoModeChangeThroughTheMenu)
{
    menu_test_t t;
    display_reset();
    display_open(0, nullptr, "test", nullptr);
    display_set_mode(320, 240);
    // With a single mode Right would land on the same one, and the size checks would prove
    // nothing.
    ASSERT_GE(mode_count, 2);
    const int32_t width = frame_width;
    int32_t first = -1;
    // Finds the index of the mode in use, on which the video menu has to open.
    for (int32_t i = 0; i < mode_count; i++)
    {
        if (mode_widths[i] == frame_width && mode_heights[i] == frame_height)
        {
            first = i;
        }
    }
    ASSERT_GE(first, 0);
    set_menu(MENU_OPTIONS);
    run_keys("down down down down enter");
    ASSERT_EQ(current_menu, MENU_VIDEO);
    EXPECT_EQ(video_mode_index, first);
    run_keys("right");
    EXPECT_EQ(video_mode_pending, 1);
    const int32_t chosen = video_mode_index;
    EXPECT_EQ(chosen, (first + 1) % mode_count);
    EXPECT_EQ(frame_width, width) << "nothing changes before Enter";
    run_keys("enter");
    EXPECT_EQ(frame_width, mode_widths[chosen]);
    EXPECT_EQ(frame_height, mode_heights[chosen]);
    EXPECT_EQ(ScreenWidth, mode_widths[chosen]);
    EXPECT_EQ(video_mode_pending, 0);
    EXPECT_EQ(view_right, frame_width - 1) << "the view window follows the new frame";
    // Left moves back; Escape forgets a mode not applied.
    run_keys("left esc");
    EXPECT_EQ(current_menu, MENU_OPTIONS);
    EXPECT_EQ(frame_width, mode_widths[chosen]);
    display_reset();
    t.frame(320, 200);
}

TEST(Menus, UserMapListStartsTheChosenMapEverywhere)
{
    menu_test_t t;
    temp_dir_t dir;
    // Two of the four files qualify: the long name has 26 characters and notes.txt is not a map.
    for (const char* name : {"alpha.map", "beta.map", "a_name_too_long_for_it.map", "notes.txt"})
    {
        write_text(dir.file(name), "x");
    }
    set_game_dir(dir.path.c_str());
    net_player_count = 2;
    game_settings.player_count = 2;
    player_chain_next[0] = 1;
    player_chain_next[1] = -1;
    game_settings.chosen_skill = 3;
    set_menu(MENU_USER_MAPS);
    // MENU_USER_MAPS lasts a single frame: it goes on to the list when maps are found and to the
    // network menu when there are none.
    menu_frame();
    ASSERT_EQ(current_menu, MENU_USER_MAP_LIST);
    EXPECT_EQ(user_map_count, 2) << "names of more than 16 characters are left out";
    // Right jumps a column of 15 (held to the last name), down wraps to the first.
    run_keys("right down");
    // Two maps give rows 0 and 1, so the jump of 15 stops on 1 and one step down wraps to 0.
    EXPECT_EQ(menu_row, 0);
    run_keys("right enter");
    EXPECT_EQ(std::string(user_map_name), "beta.map");
    // The order counts: the message goes out before this side resets its inventories and enters
    // the level.
    EXPECT_EQ(joined_calls(),
              "sound 0, sound 2, send 8 7 0 3 0 0 1 1 0 0 0 98 101 116 97 46 109 97 112 0, "
              "reset inventories, new_game 0 7 3, enter_level 4");
    // With no map there is no list: back to the network menu.
    reset_menu_test();
    temp_dir_t empty;
    set_game_dir(empty.path.c_str());
    set_menu(MENU_USER_MAPS);
    menu_frame();
    EXPECT_EQ(current_menu, MENU_NETWORK);
    // The game directory and the map name outlast the test, so both are put back.
    set_game_dir("");
    user_map_name[0] = 0;
}
