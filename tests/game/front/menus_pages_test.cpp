// Key sequences through every menu, by table: the menu each leaves open, the calls it made
// (sounds, game starts, saves, loads, packets) and the settings or game state it leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/src/archive.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/world.h"
#include "audio/sound.h"
#include "game/config/command_line.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/front/menus.h"
#include "game/loop/input_fifo.h"
#include "game/loop/local_input.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/sim/level_tables.h"
#include "game/sim/player.h"
#include "tests/game/front/menu_fixture.h"

namespace
{

// A row goes through run_cases in a fixed order: reset, setup, keys, then the comparisons. The
// members are filled by position, so a new one in the middle would shift the values in the four
// tables.
struct page_case_t
{
    const char* what;
    // A plain function pointer, so the lambdas in the tables cannot capture. Whatever a case needs
    // has to be set through globals, on top of what the reset left.
    void (*setup)();   // after the reset; may open a menu
    // Words separated by spaces and played in order. type:ABC is one key press per letter, and
    // wait:1 lets a frame pass without a key.
    const char* keys;
    // Compared with current_menu, which keeps its value after the menu closes. A row that ends
    // back in the game therefore still names the last menu, and the mode flags in the state text
    // tell whether it is open: 5 is a game with its menu, 4 the game alone. Menus with slots or
    // pages add the number to the base, as in MENU_TYPE_NAME + 1 for slot 1.
    int32_t menu;      // open at the end
    // The whole log in order, joined with a comma and a space, so an extra or missing sound fails
    // the case. An empty text means that nothing was called. It must not be null, because it is
    // compared without a test for that.
    const char* calls;
    const char* (*state)();  // what the case is about, as text (null: only the above)
    // Read when state is set, so both are given or both are null.
    const char* expected;    // the state's text
};

// Owns the characters that text() hands out, since the state functions return bare pointers and
// their own strings are gone by then.
std::string state_text;

// The pointer holds until the next call, which overwrites the same buffer. That is enough for
// run_cases, which compares one state before it asks for another; two results kept side by side
// would both read as the later one or dangle.
const char* text(const std::string& s)
{
    state_text = s;
    return state_text.c_str();
}

// Widening to int32_t first makes flags and small integer types print as numbers: a true bool
// becomes "1".
std::string num(int32_t v)
{
    return std::to_string(v);
}

// Puts player 0 in a running game with its menu up, which prints as mode 5 (4 for the game, 1 for
// the menu). Without the game bit, closing the menu would have no game to return to.
void in_game_menu()
{
    players[0].mode_flags = PLAYER_MODE_GAME | PLAYER_MODE_MENU;
    set_menu(MENU_IN_GAME);
}

// Player 0 heads the chain 0, 1, end (-1), so it acts as the master as long as my_player is 0. A
// case that needs the waiting side sets my_player to 1 afterwards.
void network_of_two()
{
    // The two counts are separate on purpose of the cases: some raise player_count alone to have
    // "others" without a network, and the match that shows the totals puts player_count back to 1
    // while net_player_count stays 2.
    net_player_count = 2;
    game_settings.player_count = 2;
    player_chain_head = 0;
    player_chain_next[0] = 1;
    player_chain_next[1] = -1;
}

// Reads the choices the menus stored and not the arguments of new_game, so a case checks both: the
// log shows what was started, this text what was remembered.
const char* start_choices()
{
    const game_settings_t& g = game_settings;
    return text("episode " + num(g.chosen_episode) + " level " + num(g.chosen_level) + " skill " +
                num(g.chosen_skill) + " players " + num(g.player_count) + " mode " +
                num(players[0].mode_flags));
}

// Shows whether leaving a menu woke the game. Alone, the tics are switched on and the clock
// restarts from last_tic_time: 777 gives 781, one more frame of 4. With two players neither is
// touched and the clock runs on from 1000 at 8 a key and 4 a wait:1, so nine keys and one wait end
// at 1000 + 72 + 4 = 1076.
const char* menu_flags()
{
    return text("mode " + num(players[0].mode_flags) + " tics " + num(tics_enabled) + " clock " +
                num(game_clock));
}

// The first three slot names with bars between them, so an empty slot still shows its place:
// "|OLD| mode 5" is a name in slot 1 alone with the menu still open.
const char* slots()
{
    return text(std::string(game_settings.save_names[0]) + "|" + game_settings.save_names[1] + "|" +
                game_settings.save_names[2] + " mode " + num(players[0].mode_flags));
}

// In these rows moving the cursor logs sound 0, Enter on a row sound 2 and backing out of a menu
// mostly sound 243, while turning help or credits pages is silent. The skill menu opens on its
// second row and passes the row plus one: Enter at once gives new_game 0 0 2, and two rows further
// down gives skill 4. Up from the first row wraps to the last, which is how the user map (row 3,
// level 7) and the credits' last page (+7, or +2 with the other data) are reached.
const page_case_t core_cases[] = {
    {"a new game: the first episode at the second skill", nullptr, "enter enter enter", MENU_SKILL,
     "sound 2, sound 2, sound 195, new_game 0 0 2, enter_level 4", start_choices,
     "episode 0 level 0 skill 2 players 1 mode 4"},
    {"the second episode at the hardest skill", nullptr, "enter down enter down down enter",
     MENU_SKILL, "sound 2, sound 0, sound 2, sound 0, sound 0, sound 226, new_game 1 0 4, enter_level 4",
     start_choices, "episode 1 level 0 skill 4 players 1 mode 4"},
    {"back out of the skill and episode menus", nullptr, "enter enter esc esc", MENU_MAIN,
     "sound 2, sound 2, sound 243, sound 243", nullptr, nullptr},
    {"a named user map is the fourth row of three episodes",
     [] { std::strcpy(user_map_name, "mine.map"); }, "enter up enter enter", MENU_SKILL,
     "sound 2, sound 0, sound 2, sound 195, new_game 0 7 2, enter_level 4", start_choices,
     "episode 0 level 7 skill 2 players 1 mode 4"},
    {"without one the rows wrap at three", nullptr, "enter up", MENU_EPISODE, "sound 2, sound 0",
     [] { return text("row " + num(menu_row)); }, "row 2"},
    {"four-episode data offers the fourth", [] { archive_crc_list[0] = known_editions[3].crc; },
     "enter up enter enter", MENU_SKILL,
     "sound 2, sound 0, sound 2, sound 195, new_game 3 0 2, enter_level 4", nullptr, nullptr},
    {"Q in the main menu asks to quit; no returns", nullptr, "q n", MENU_MAIN, "", nullptr, nullptr},
    {"QUIT wraps from the first row; no returns to the main menu", nullptr, "up enter n", MENU_MAIN,
     "sound 0, sound 2", nullptr, nullptr},
    {"four records a packet: not the chain head cannot start or load",
     [] { tics_per_packet = 4; player_chain_head = 1; }, "enter down down enter", MENU_MAIN,
     "sound 2, sound 0, sound 0, sound 2", nullptr, nullptr},
    {"help pages turn over", nullptr, "up up up enter right", MENU_HELP_SECOND,
     "sound 0, sound 0, sound 0, sound 2", nullptr, nullptr},
    {"help pages turn back, Escape leaves them", nullptr, "down down down enter left left esc",
     MENU_MAIN, "sound 0, sound 0, sound 0, sound 2", nullptr, nullptr},
    {"credits: eight pages, left wraps to the last", nullptr, "up up enter left", MENU_CREDITS + 7,
     "sound 0, sound 0, sound 2", nullptr, nullptr},
    {"credits: right wraps to the first", nullptr, "up up enter left right", MENU_CREDITS,
     "sound 0, sound 0, sound 2", nullptr, nullptr},
    {"credits: three pages with four-episode data",
     [] { archive_crc_list[0] = known_editions[2].crc; }, "up up enter left", MENU_CREDITS + 2,
     "sound 0, sound 0, sound 2", nullptr, nullptr},
    {"Escape in a game leaves the menu; the clock starts from the last tic",
     [] { in_game_menu(); last_tic_time = 777; }, "esc", MENU_IN_GAME, "sound 243", menu_flags,
     "mode 4 tics 1 clock 781"},
    {"with others the tics never stopped", [] { in_game_menu(); game_settings.player_count = 2; },
     "esc", MENU_IN_GAME, "sound 243", menu_flags, "mode 4 tics 0 clock 1008"},
    {"NEW GAME in a game asks to abort it; yes leaves the game for the episodes", in_game_menu,
     "enter y", MENU_EPISODE, "sound 2", menu_flags, "mode 1 tics 0 clock 1016"},
    {"not aborting returns to the game's menu", in_game_menu, "enter n", MENU_IN_GAME, "sound 2",
     nullptr, nullptr},
    {"in a network game NEW GAME is the network menu", [] { in_game_menu(); network_of_two(); },
     "enter", MENU_NETWORK, "sound 2", nullptr, nullptr},
    {"QUIT TO TITLE stops a recording and leaves the game",
     [] { in_game_menu(); game_settings.record_state = 1; }, "up up enter y", MENU_MAIN,
     "sound 0, sound 0, sound 2, stop recording", menu_flags, "mode 1 tics 0 clock 1032"},
    {"QUIT TO TITLE is refused with others", [] { in_game_menu(); game_settings.player_count = 2; },
     "up up enter", MENU_IN_GAME, "sound 0, sound 0, sound 2", nullptr, nullptr},
    {"a network match shows the totals on the way to the title",
     [] { in_game_menu(); network_of_two(); game_settings.player_count = 1; },
     "up up enter y", MENU_MAIN, "sound 0, sound 0, sound 2, bonus 1", nullptr, nullptr},
    {"QUIT GAME, then no, returns to the game's menu", in_game_menu, "up enter n", MENU_IN_GAME,
     "sound 0, sound 2", nullptr, nullptr},
    {"Q in a game's menu asks to quit", in_game_menu, "q", MENU_QUIT_FROM_GAME, "", nullptr, nullptr},
    {"the quit asked from the game (F10): no returns to the game",
     [] { players[0].mode_flags = PLAYER_MODE_GAME | PLAYER_MODE_MENU; set_menu(MENU_QUIT); },
     "n", MENU_QUIT, "", menu_flags, "mode 4 tics 1 clock 4"},
};

// The slot number travels in the menu id, so typing into slot 1 ends on MENU_TYPE_NAME + 1 and
// logs save 1. Typing continues the old name: OLD and X save as OLDX, and Escape puts OLD back. A
// header is read when the cursor comes to rest on a named slot, hence a second "header 2" after
// answering no. After a load by a single player the expected mode is still 5, after a network load
// it is 4.
const page_case_t save_cases[] = {
    {"SAVE GAME takes the picture, then a name typed into an empty slot saves", in_game_menu,
     "down enter wait:1 enter type:ABC enter", MENU_TYPE_NAME,
     "sound 0, sound 2, picture, sound 2, save 0 ABC, sound 243", slots, "ABC|| mode 4"},
    {"a named slot asks to overwrite and keeps its name to edit",
     [] { in_game_menu(); std::strcpy(game_settings.save_names[1], "OLD"); },
     "down enter wait:1 down enter y type:X enter", MENU_TYPE_NAME + 1,
     "sound 0, sound 2, picture, sound 0, sound 2, save 1 OLDX, sound 243", slots, "|OLDX| mode 4"},
    {"not overwriting returns to the list",
     [] { in_game_menu(); std::strcpy(game_settings.save_names[1], "OLD"); },
     "down enter wait:1 down enter n", MENU_SAVE, "sound 0, sound 2, picture, sound 0, sound 2",
     slots, "|OLD| mode 5"},
    {"Escape while typing gives the slot its name back",
     [] { in_game_menu(); std::strcpy(game_settings.save_names[1], "OLD"); },
     "down enter wait:1 down enter y type:X esc", MENU_SAVE,
     "sound 0, sound 2, picture, sound 0, sound 2", slots, "|OLD| mode 5"},
    {"a network save leaves the menu, so that its request goes out with the next record",
     [] { in_game_menu(); network_of_two(); },
     "down enter wait:1 down down enter type:NET enter", MENU_TYPE_NAME + 2,
     "sound 0, sound 2, picture, sound 0, sound 0, sound 2, save 2 NET, sound 243", menu_flags,
     "mode 4 tics 0 clock 1076"},
    {"SAVE GAME is refused while a demo plays back",
     [] { in_game_menu(); game_settings.record_state = 2; }, "down enter", MENU_IN_GAME,
     "sound 0, sound 2", nullptr, nullptr},
    {"LOAD GAME: a named slot's header, then yes loads it",
     [] { in_game_menu(); std::strcpy(game_settings.save_names[2], "THIRD"); },
     "down down enter down down enter y", MENU_LOAD_CONFIRM + 2,
     "sound 0, sound 0, sound 2, sound 0, sound 0, header 2, sound 2, load 2", slots,
     "||THIRD mode 5"},
    {"no returns to the list with the row kept (the header is read again)",
     [] { in_game_menu(); std::strcpy(game_settings.save_names[2], "THIRD"); },
     "down down enter down down enter n", MENU_LOAD,
     "sound 0, sound 0, sound 2, sound 0, sound 0, header 2, sound 2, header 2",
     [] { return text("row " + num(menu_row)); }, "row 2"},
    {"an empty slot cannot be loaded", in_game_menu, "down down enter enter", MENU_LOAD,
     "sound 0, sound 0, sound 2, sound 2", nullptr, nullptr},
    {"a refused load says so until a key",
     [] { in_game_menu(); std::strcpy(game_settings.save_names[0], "BAD"); menu_load_result = 1; },
     "down down enter enter y wait:2", MENU_LOAD_FAILED,
     "sound 0, sound 0, sound 2, header 0, sound 2, load 0", slots, "BAD|| mode 5"},
    {"... and the key returns to the list",
     [] { in_game_menu(); std::strcpy(game_settings.save_names[0], "BAD"); menu_load_result = 1; },
     "down down enter enter y space", MENU_LOAD,
     "sound 0, sound 0, sound 2, header 0, sound 2, load 0, header 0", nullptr, nullptr},
    {"a network load leaves the menu, so that its request goes out with the next record",
     [] {
         in_game_menu();
         // The second player is what makes the load close the menu: the same keys in a single game
         // leave mode 5, here they must leave mode 4.
         network_of_two();
         // The slot needs a name, because Enter on an empty one is refused with sound 2 and never
         // gets to the question.
         std::strcpy(game_settings.save_names[0], "NET");
     },
     "down down enter enter y", MENU_LOAD_CONFIRM,
     "sound 0, sound 0, sound 2, header 0, sound 2, load 0", slots, "NET|| mode 4"},
    {"the quick load's slot, yes", [] {
         in_game_menu();
         std::strcpy(game_settings.save_names[1], "QUICK");
         // The remembered slot and the offset of the menu opened next are both 1, and the expected
         // call is load 1. Change the three together.
         menu_last_slot = 1;
         set_menu(MENU_LOAD_LAST + 1);
     },
     "y", MENU_LOAD_LAST + 1, "load 1", nullptr, nullptr},
    {"no goes back to the game while the player lives", [] {
         in_game_menu();
         menu_last_slot = 1;
         // Any value above zero will do for a living player. Here no resumes the game with mode 4,
         // and the next case, with 0, has to end in mode 32.
         sprites[0].aux = 40;
         set_menu(MENU_LOAD_LAST);
     },
     "n", MENU_LOAD_LAST, "", menu_flags, "mode 4 tics 1 clock 4"},
    {"no restarts the level of a dead player", [] {
         // The game bit is left out here, and the expected mode is exactly 32, so the answer must
         // also have cleared the menu bit set on this line.
         players[0].mode_flags = PLAYER_MODE_MENU;
         menu_last_slot = 1;
         sprites[0].aux = 0;
         set_menu(MENU_LOAD_LAST);
     },
     "n", MENU_LOAD_LAST, "", [] { return text("mode " + num(players[0].mode_flags)); }, "mode 32"},
    {"no quick slot: any key returns to the game", [] {
         in_game_menu();
         // Opened last, over the game's menu, so that the first key already answers this page. The
         // clock ends at 4 because it restarts from a last_tic_time of 0 and one more frame
         // passes.
         set_menu(MENU_NO_QUICK_SLOT);
     },
     "space", MENU_NO_QUICK_SLOT, "", menu_flags, "mode 4 tics 1 clock 4"},
};

// Rows that open a page directly with set_menu skip the way there, so their sounds start with the
// page's own keys. Toggles are pressed an odd number of times where the end value must differ from
// the start: tilt goes 0, 1, 0, 1 and auto-aim 2, 1, 2, 1. Greyed or refused rows still log their
// Enter, which is why the state text is needed to tell a refused change from a made one.
const page_case_t option_cases[] = {
    {"RECORD toggles the next game's recording", nullptr, "down enter up enter", MENU_OPTIONS,
     "sound 0, sound 2, sound 0, sound 2",
     [] { return text("record " + num(game_settings.chosen_record)); }, "record 1"},
    {"in a game it stops the recording instead",
     [] { in_game_menu(); game_settings.record_state = 1; }, "down down down enter up enter",
     MENU_OPTIONS, "sound 0, sound 0, sound 0, sound 2, sound 0, sound 2, stop recording",
     [] { return text("record " + num(game_settings.chosen_record)); }, "record 0"},
    {"back from the options to the top", nullptr, "down enter esc", MENU_MAIN,
     "sound 0, sound 2, sound 243", nullptr, nullptr},
    {"game options: shadows, tilting (full becomes off), cinematics, weapon model and switch",
     [] { set_menu(MENU_GAME_OPTIONS); game_settings.tilt = 2; },
     "enter down enter down enter down enter down enter", MENU_GAME_OPTIONS,
     "sound 2, sound 0, sound 2, sound 0, sound 2, sound 0, sound 2, sound 0, sound 2",
     [] {
         const game_settings_t& g = game_settings;
         // Each of the five rows gets one Enter. Tilt starts at 2 in the setup and must become 0,
         // not 1, since any tilting counts as on.
         return text(num(g.shadows) + " " + num(g.tilt) + " " + num(g.show_cinematics) + " " +
                     num(g.hide_weapon) + " " + num(g.weapon_auto_switch));
     },
     "0 0 0 1 1"},
    {"tilting toggles between off and on", [] { set_menu(MENU_GAME_OPTIONS); game_settings.tilt = 0; },
     "down enter enter enter", MENU_GAME_OPTIONS, "sound 0, sound 2, sound 2, sound 2",
     [] { return text("tilt " + num(game_settings.tilt)); }, "tilt 1"},
    {"auto-aim goes 2, 1, 2, 1", [] { set_menu(MENU_GAME_OPTIONS); },
     "up up enter enter enter", MENU_GAME_OPTIONS, "sound 0, sound 0, sound 2, sound 2, sound 2",
     [] { return text("aim " + num(game_settings.auto_aim)); }, "aim 1"},
    {"auto-aim off from the file becomes bullet only",
     [] { set_menu(MENU_GAME_OPTIONS); game_settings.auto_aim = 0; }, "up up enter",
     MENU_GAME_OPTIONS, "sound 0, sound 0, sound 2",
     [] { return text("aim " + num(game_settings.auto_aim)); }, "aim 1"},
    {"... but not while the host disabled it",
     [] { set_menu(MENU_GAME_OPTIONS); game_settings.auto_aim = 0; autoaim_vote = 1; },
     "up up enter", MENU_GAME_OPTIONS, "sound 0, sound 0, sound 2",
     [] { return text("aim " + num(game_settings.auto_aim)); }, "aim 0"},
    {"the lock's back returns to its row, the game options' to the options' first",
     [] { set_menu(MENU_GAME_OPTIONS); }, "up enter esc esc", MENU_OPTIONS,
     "sound 0, sound 2, sound 243, sound 243", [] { return text("row " + num(menu_row)); }, "row 0"},
    {"sound off and on; music without its device stays; stereo, ambience and talk toggle",
     [] { set_menu(MENU_SOUND); MusicDevice = 1; },
     "enter enter down enter up up up enter up enter up enter up enter", MENU_SOUND,
     "sound 2, sound 2, sound 0, sound 2, sound 0, sound 0, sound 0, sound 2, sound 0, sound 2, "
     "sound 0, sound 2, sound 0, sound 2",
     [] {
         // The first 1 is sound switched off and on again; the second is music, whose Enter
         // changes nothing with this MusicDevice. In the volume case that follows, two steps right
         // reach the cap of 252 and one left gives 252 - 16 = 236, while music stays at 200.
         return text(num(SoundToggle) + " " + num(MusicToggle) + " " + num(VoiceToggle) + " " +
                     num(AmbienceToggle) + " " + num(ReverseStereo) + " " + num(OpponentSoundToggle));
     },
     "1 1 0 0 1 1"},
    {"sound volume in steps of 16 up to 252; the music's is greyed without its device",
     [] { set_menu(MENU_SOUND); MusicDevice = 1; }, "down down right right left down right",
     MENU_SOUND, "sound 0, sound 0, sound 0, sound 0, sound 0, sound 0",
     [] { return text(num(FXVolume) + " " + num(MusicVolume)); }, "236 200"},
    {"back from the sound menu to its row of the options", [] { set_menu(MENU_SOUND); }, "esc",
     MENU_OPTIONS, "sound 243", [] { return text("row " + num(menu_row)); }, "row 3"},
    {"mouse: sensitivities, aim type and aiming, flip", [] { set_menu(MENU_MOUSE); ControllerType = 1; },
     "right right down left down enter down enter down enter", MENU_MOUSE,
     "sound 0, sound 0, sound 0, sound 0, sound 0, sound 2, sound 0, sound 2, sound 0, sound 2",
     [] {
         // Two steps right and one left fit a start of 16 on both axes: 18 and 15. The two aim
         // rows react because the setup sets ControllerType to 1; with 0 the next case expects
         // both to stay 0.
         return text(num(control_mouse_sens_x()) + " " + num(control_mouse_sens_y()) + " " +
                     num(MouseAiming) + " " + num(players[0].aim_mode) + " " +
                     num(game_settings.mouse_aim_flipped));
     },
     "18 15 1 1 1"},
    {"without a mouse controller the aim rows stay", [] { set_menu(MENU_MOUSE); ControllerType = 0; },
     "down down enter down enter", MENU_MOUSE, "sound 0, sound 0, sound 2, sound 0, sound 2",
     [] { return text(num(MouseAiming) + " " + num(players[0].aim_mode)); }, "0 0"},
    {"button setup: step through none and the functions, Delete clears",
     [] { set_menu(MENU_MOUSE); mouse_button_functions[0] = -1; mouse_button_functions[1] = 3; },
     "up up enter right right down left left left down del", MENU_MOUSE_BUTTONS,
     "sound 0, sound 0, sound 2, sound 0, sound 0, sound 0, sound 0, sound 0, sound 0, sound 0",
     [] {
         // Functions count from 0 with -1 for none. Button 0 goes -1, 0, 1 with two steps right,
         // button 1 goes 3, 2, 1, 0 with three left, and Delete sets button 2 to -1 without a
         // sound. Stepping left from none wraps to 54, the last function.
         return text(num(mouse_button_functions[0]) + " " + num(mouse_button_functions[1]) + " " +
                     num(mouse_button_functions[2]));
     },
     "1 0 -1"},
    {"none steps back to the last function",
     [] { set_menu(MENU_MOUSE_BUTTONS); mouse_button_functions[0] = -1; }, "left",
     MENU_MOUSE_BUTTONS, "sound 0", [] { return text(num(mouse_button_functions[0])); }, "54"},
    {"digital axes, back to the mouse menu's axes row",
     [] { set_menu(MENU_MOUSE_AXES); mouse_axis_functions[0][1] = -1; }, "down right right esc",
     MENU_MOUSE, "sound 0, sound 0, sound 0, sound 243",
     [] { return text(num(mouse_axis_functions[0][1]) + " row " + num(menu_row)); }, "1 row 7"},
    {"keyboard: Enter then a key binds it, right goes to the second column",
     [] { set_menu(MENU_OPTIONS); }, "down enter enter K right enter L", MENU_KEYBOARD,
     "sound 0, sound 2, sound 2, sound 2",
     [] {
         // The keys do not move the cursor inside the keyboard page, so it opens on row 7 here,
         // and the row has to match the index of the binding read. 37 and 38 are the scan codes of
         // K and L (0x25 and 0x26).
         return text(num(menu_row) + " " + num(key_bindings[7].key1) + " " + num(key_bindings[7].key2));
     },
     "7 37 38"},
    {"Escape cancels an assignment; Delete clears a key; back to the options",
     [] { set_menu(MENU_KEYBOARD); control_bind_keys(0, 0x11, 0x48); },
     "enter esc del right del esc", MENU_OPTIONS, "sound 2, sound 243",
     [] {
         // The first Escape just ends the assignment and is silent; the last one leaves the page
         // with sound 243, so the row printed is the options menu's. Both keys are bound in the
         // setup, so the zeros come from the two Deletes.
         return text(num(key_bindings[0].key1) + " " + num(key_bindings[0].key2) + " row " + num(menu_row));
     },
     "0 0 row 1"},
    {"video: detail, screen size, brightness, frame rate",
     [] { set_menu(MENU_VIDEO); game_settings.screen_size = 8; game_settings.brightness = 16; },
     "down down enter down right down left down enter", MENU_VIDEO,
     "sound 0, sound 0, sound 2, sound 0, sound 0, sound 0, sound 0, sound 0, sound 2",
     [] {
         const game_settings_t& g = game_settings;
         // Screen size goes from 8 to 12 with one step right and brightness from 16 to 12 with one
         // step left, so both move by 4.
         return text(num(g.detail) + " " + num(g.screen_size) + " " + num(g.brightness) + " " +
                     num(g.show_frame_rate));
     },
     "0 12 12 1"},
    {"back from the video menu to its row of the options", [] { set_menu(MENU_VIDEO); }, "esc",
     MENU_OPTIONS, "sound 243", [] { return text("row " + num(menu_row)); }, "row 4"},
    {"parental lock on, then off without a password", [] { set_menu(MENU_LOCKOUT); },
     "enter enter", MENU_LOCKOUT, "sound 2, sound 2",
     [] { return text("lockout " + num(game_settings.lockout)); }, "lockout 0"},
    {"a new password is stored as its digest; locked, the right one unlocks",
     [] { set_menu(MENU_LOCKOUT); },
     "down enter type:OPEN enter enter enter type:OPEN enter", MENU_LOCKOUT,
     "sound 0, sound 2, sound 2, sound 2",
     [] {
         // Checks both that the stored text has the form of a digest and that the typed word does
         // not appear in it.
         bool digest = lockout_is_digest(game_settings.lockout_password) &&
                       std::strstr(game_settings.lockout_password, "OPEN") == nullptr;
         return text("lockout " + num(game_settings.lockout) + " digest " + num(digest));
     },
     "lockout 0 digest 1"},
    {"back from the lock to the game options' row", [] { set_menu(MENU_LOCKOUT); }, "esc",
     MENU_GAME_OPTIONS, "sound 243", [] { return text("row " + num(menu_row)); }, "row 6"},
};

// The numbers follow the order of the menu's rows: game type, episode, level, skill, monsters off,
// markers, friendly fire. Right after network_menu() they read 0 0 0 1 0 0 0.
const char* network_choices()
{
    const game_settings_t& g = game_settings;
    return text(num(g.chosen_game_mode) + " " + num(g.chosen_episode) + " " + num(g.chosen_level) +
                " " + num(g.chosen_skill) + " " + num(g.chosen_monsters_off) + " " +
                num(g.chosen_respawn_markers) + " " + num(g.chosen_friendly_fire));
}

// Opens the page as the master of two players. Cases may still change the choices after this call,
// because the menu does not run until the keys are played.
void network_menu()
{
    network_of_two();
    game_settings.chosen_skill = 1;
    set_menu(MENU_NETWORK);
}

// Skill and monsters share a row: Enter at skill 4 sets monsters off and keeps the 4, the next
// Enter returns to skill 1 with monsters on. Level 6 wraps to 0 in the first episode. The packet
// lists the level before the episode, while new_game takes the episode first, so the user map
// appears as "send 5 7 0 1" and "new_game 0 7 1". The waiting cases need wait:1 because the page
// changes in a frame, not by a key.
const page_case_t network_cases[] = {
    {"START GAME sends the chosen game and starts it",
     [] { network_menu(); game_settings.chosen_skill = 2; }, "up enter", MENU_NETWORK,
     "sound 0, sound 2, send 5 0 0 2 0 0 1 1 0 0 0, reset inventories, new_game 0 0 2, enter_level 4",
     [] {
         const game_settings_t& g = game_settings;
         // Both are expected as 1 although no key in this case chooses them, so starting the game
         // has to leave them set. The mode is game_mode, the started game's, and not the chosen
         // one.
         return text("mode " + num(g.game_mode) + " items " + num(g.chosen_respawn_items) +
                     " inventory " + num(g.chosen_respawn_inventory));
     },
     "mode 0 items 1 inventory 1"},
    {"game type, episode, level and skill cycle by choice or by right; cooperative's friendly fire",
     [] { network_menu(); game_settings.chosen_skill = 4; },
     "enter down right down enter down enter down down enter", MENU_NETWORK,
     "sound 2, sound 0, sound 0, sound 2, sound 0, sound 2, sound 0, sound 0, sound 2",
     network_choices, "1 1 1 4 1 0 1"},
    {"no monsters, then the first skill again", [] { network_menu(); game_settings.chosen_skill = 4; },
     "down down down enter enter", MENU_NETWORK, "sound 0, sound 0, sound 0, sound 2, sound 2",
     network_choices, "0 0 0 1 0 0 0"},
    {"the first episode's levels wrap after the seventh",
     [] { network_menu(); game_settings.chosen_level = 6; }, "down down enter", MENU_NETWORK,
     "sound 0, sound 0, sound 2", network_choices, "0 0 0 1 0 0 0"},
    {"the episodes wrap after the third, keeping a level the first one has not",
     [] { network_menu(); game_settings.chosen_episode = 2; game_settings.chosen_level = 9; },
     "down enter", MENU_NETWORK, "sound 0, sound 2", network_choices, "0 0 0 1 0 0 0"},
    {"markers toggle in a match with spawn, friendly fire only in cooperative play",
     network_menu, "down down down down enter down enter", MENU_NETWORK,
     "sound 0, sound 0, sound 0, sound 0, sound 2, sound 0, sound 2", network_choices, "0 0 0 1 0 1 0"},
    {"markers are greyed outside a match with spawn",
     [] { network_menu(); game_settings.chosen_game_mode = 2; }, "down down down down enter",
     MENU_NETWORK, "sound 0, sound 0, sound 0, sound 0, sound 2", network_choices, "2 0 0 1 0 0 0"},
    {"USER MAP starts the named map as level 7 of the first episode",
     [] { network_menu(); std::strcpy(user_map_name, "mine.map"); }, "up up enter", MENU_NETWORK,
     "sound 0, sound 0, sound 2, send 5 7 0 1 0 0 1 1 0 0 0, reset inventories, new_game 0 7 1, enter_level 4",
     nullptr, nullptr},
    {"USER MAP is refused without one", network_menu, "up up enter", MENU_NETWORK,
     "sound 0, sound 0, sound 2", nullptr, nullptr},
    {"the others wait for the master",
     [] { network_menu(); my_player = 1; players[1].mode_flags = PLAYER_MODE_MENU; },
     "wait:1", MENU_NETWORK_WAIT, "", nullptr, nullptr},
    {"... and Escape leaves to the main menu",
     [] { network_menu(); my_player = 1; players[1].mode_flags = PLAYER_MODE_MENU; },
     "wait:1 esc", MENU_MAIN, "", nullptr, nullptr},
    {"back from the network menu", network_menu, "esc", MENU_MAIN, "sound 243", nullptr, nullptr},
};

// The checks are EXPECTs, so a failing row does not stop the ones after it, and the row's text in
// the message tells which it was.
void run_cases(const page_case_t* cases, size_t count)
{
    for (size_t i = 0; i < count; i++)
    {
        const page_case_t& c = cases[i];
        // Before each row, so that names, counts and flags set by one case do not reach the next
        // and rows can be added or moved freely.
        reset_menu_test();
        if (c.setup != nullptr)
        {
            c.setup();
        }
        // Drops whatever the setup logged, for instance by opening a menu, so the expected calls
        // start with the first key.
        menu_calls.clear();
        run_keys(c.keys);
        EXPECT_EQ(current_menu, c.menu) << c.what;
        EXPECT_EQ(joined_calls(), c.calls) << c.what;
        if (c.state != nullptr)
        {
            // Compares the characters; EXPECT_EQ on two char pointers would compare their
            // addresses.
            EXPECT_STREQ(c.state(), c.expected) << c.what;
        }
    }
}

}  // namespace

TEST(MenuPages, MainInGameEpisodeSkillHelpQuitAndCredits)
{
    // Lives until the whole table has run; between rows it is run_cases that resets the state.
    menu_test_t t;
    run_cases(core_cases, std::size(core_cases));
}

TEST(MenuPages, SaveAndLoad)
{
    menu_test_t t;
    run_cases(save_cases, std::size(save_cases));
}

TEST(MenuPages, OptionsAndSetup)
{
    menu_test_t t;
    run_cases(option_cases, std::size(option_cases));
}

TEST(MenuPages, NetworkGame)
{
    menu_test_t t;
    // std::size takes the row count from the table itself, so a new row is run without a change
    // here.
    run_cases(network_cases, std::size(network_cases));
}
