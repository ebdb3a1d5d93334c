// Golden frames of the menu pages drawn from the kit's menu pictures, each written to
// frameshots/ for a person to look at.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/keyboard.h"
#include "game/config/command_line.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/front/game_view.h"
#include "game/front/menus.h"
#include "game/loop/settings.h"
#include "game/sim/player.h"
#include "tests/game/front/menu_fixture.h"

namespace
{

// Draws each menu page once from a known state and compares the frame's checksum with a stored
// one. A table row pairs a page name with a set-up function and the expected value; the test
// resets the game, clears the frame, runs the set-up and then run_menus for every row. The name
// also labels failures and names the picture file, so it has to be unique. Rows share one fixture
// and its replaced tiles.
struct frame_case_t
{
    const char* name;
    void (*setup)();
    uint32_t crc;
};

void in_game(int32_t menu)
{
    // The reset leaves the player in the menu alone; adding the game flag gives the state of a
    // menu opened over a running game.
    players[0].mode_flags = PLAYER_MODE_GAME | PLAYER_MODE_MENU;
    set_menu(menu);
}

void bind_default_keys()
{
    for (int32_t f = 0; f < NUM_GAME_FUNCTIONS; f++)
    {
        control_bind_keys(f, keyboard_name_scan(default_key_table[f].key1),
                          keyboard_name_scan(default_key_table[f].key2));
    }
}

void two_modes()
{
    // These globals belong to the display code, so the test puts the count back to 0 at its end.
    mode_count = 2;
    mode_widths[0] = 320;
    mode_heights[0] = 200;
    mode_widths[1] = 640;
    mode_heights[1] = 480;
}

// Slot 2 is left unnamed on purpose: menu_load puts the cursor on row 1, a named slot, and
// menu_load_empty on row 2.
void named_slots()
{
    std::strcpy(game_settings.save_names[0], "LAMP ROOM");
    std::strcpy(game_settings.save_names[1], "GEAR LOFT");
    std::strcpy(game_settings.save_names[3], "COLD STORE");
}

// The set-ups capture nothing, which lets them convert to plain function pointers. Where a row
// sets menu_row it does so after set_menu, so that opening the page can't overwrite it.
const frame_case_t frames[] = {
    {"menu_main", [] { set_menu(MENU_MAIN); }, 0x4CB5C29Fu},
    {"menu_in_game", [] { in_game(MENU_IN_GAME); menu_row = 2; }, 0xEB651578u},
    {"menu_episode", [] { set_menu(MENU_EPISODE); }, 0xD4EFCE5Cu},
    {"menu_skill", [] { set_menu(MENU_SKILL); }, 0xD171C9C6u},
    {"menu_options", [] { set_menu(MENU_OPTIONS); menu_row = 5; }, 0x2B6B0655u},
    {"menu_game_options",
     [] {
         set_menu(MENU_GAME_OPTIONS);
         game_settings.auto_aim = 0;
         autoaim_vote = 1;
     },
     0xD1399602u},
    {"menu_sound",
     [] {
         set_menu(MENU_SOUND);
         menu_row = 2;
         FXVolume = 200;
         MusicDevice = 1;
     },
     0xF991B9FEu},
    {"menu_mouse", [] { set_menu(MENU_MOUSE); }, 0x2BAEF6BFu},
    {"menu_keyboard", [] { bind_default_keys(); set_menu(MENU_KEYBOARD); menu_row = 9; }, 0x905BCA0Fu},
    {"menu_video", [] { two_modes(); set_menu(MENU_VIDEO); video_mode_index = 0; }, 0x78587F0Au},
    {"menu_parental_lock", [] { set_menu(MENU_LOCKOUT); }, 0x7357199Au},
    {"menu_load", [] { named_slots(); in_game(MENU_LOAD); menu_row = 1; }, 0x116A2677u},
    {"menu_load_empty", [] { named_slots(); set_menu(MENU_LOAD); menu_row = 2; }, 0x8A114C67u},
    {"menu_save_name",
     [] {
         named_slots();
         // The offset is the slot number, so it has to match the save_names index filled below.
         in_game(MENU_TYPE_NAME + 2);
         std::strcpy(game_settings.save_names[2], "MY SAVE");
     },
     0x3ACCB812u},
    {"menu_quit", [] { in_game(MENU_QUIT_FROM_GAME); }, 0xB2DBA50Eu},
    {"menu_network",
     [] {
         net_player_count = 2;
         game_settings.player_count = 2;
         // Links the players as 0, 1, end, in step with the count of 2 set above.
         player_chain_next[0] = 1;
         player_chain_next[1] = -1;
         std::strcpy(game_settings.player_names[0], "ASH");
         std::strcpy(game_settings.player_names[1], "BIRCH");
         game_settings.chosen_skill = 2;
         set_menu(MENU_NETWORK);
     },
     0x01B3F674u},
    {"menu_credits", [] { set_menu(MENU_CREDITS); }, 0x0DE28019u},
    {"menu_help", [] { set_menu(MENU_HELP_FIRST); }, 0xEF9F5597u},
};

}  // namespace

TEST(MenuFrames, GoldenPages)
{
    menu_test_t t;
    // The slot under the load list's cursor has a picture of its own: a band of ramps.
    t.solid_tile(SLOT_PICTURE_TILE, 100, 160, 0x36);
    // Has to run before the next solid_tile call, while back() is still this picture. Each run of
    // 1000 pixels gets one colour, from 0x30 to 0x3F: pixel 2550 gives 2550 / 100 = 25, 25 / 10 =
    // 2, so 0x32.
    for (int32_t i = 0; i < 100 * 160; i++)
    {
        t.test_tiles.back()[static_cast<size_t>(i)] = static_cast<uint8_t>(0x30 + (i / 100) / 10);
    }
    t.solid_tile(TILE_SAVE_PICTURE, 100, 160, 0x74);
    for (const frame_case_t& c : frames)
    {
        // Comes before the set-up, which changes only what its page needs; otherwise one row's
        // names, flags or cursor would show up in the next checksum.
        reset_menu_test();
        t.frame(320, 200);
        c.setup();
        // Fixes the time after the set-up, so that whatever is drawn from the clock comes out the
        // same. Calling run_menus directly keeps it at 1000, where menu_frame would move it to
        // 1004.
        game_clock = 1000;
        run_menus();
        EXPECT_TRUE(t.guards_intact()) << c.name;
        EXPECT_EQ(t.crc(), c.crc) << c.name;
        // Reached even when a check above fails, as EXPECT carries on, so a page with a wrong
        // checksum can still be looked at.
        t.shot(c.name);
    }
    mode_count = 0;
}
