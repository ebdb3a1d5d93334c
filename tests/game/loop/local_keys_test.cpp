// The local keys by table (setting, key, effect), the chat prompt, the
// screenshot's name and the screenshot written and read back.
#include "game/loop/local_keys.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/strutil.h"
#include "Engine/src/world.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/front/menus.h"
#include "game/front/overlays.h"
#include "game/front/text.h"
#include "game/loop/chat.h"
#include "game/loop/input_fifo.h"
#include "game/loop/local_input.h"
#include "game/loop/local_seams.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"
#include "tests/game/loop/loop_state.h"
#include "tests/test_support.h"

namespace
{

// Tests the local keys, the chat prompt and the screenshots through the global game state they
// change. fresh_keys resets that state and installs recorders, so that opened menus, sent chat
// lines and save pictures land in the three variables here instead of reaching the real services.
// The key table then presses keys through local_keys, the chat test feeds scan codes to chat_send
// one at a time, and the screenshot tests check the name and compare a written picture with the
// frame.
std::vector<int32_t> menus;
// One entry for each sent line, as recipient, space and text. Recipient -1 stands for everybody.
std::vector<std::string> chats;
int32_t save_pictures = 0;

// Gives one living player in a running game, with size 8, messages on and tics enabled. The resets
// come first, since they would otherwise wipe the recorders, bindings and values set below them.
void fresh_keys()
{
    reset_loop_state();
    local_keys_reset();
    local_seams_reset();
    local_input_reset();
    chat_reset();
    text_reset();
    script_tables_reset();
    control_reset();
    keyboard_startup();
    overlay_services = overlay_services_t{};
    menus.clear();
    chats.clear();
    save_pictures = 0;
    overlay_services.set_menu = [](int32_t m) { menus.push_back(m); };
    local_seams.take_save_picture = [] { save_pictures++; };
    local_seams.chat_send_text = [](int32_t to, const char* text)
    { chats.push_back(std::to_string(to) + " " + text); };
    control_bind_keys(gamefunc_Enlarge_Screen, 0x4E, 0);
    control_bind_keys(gamefunc_Shrink_Screen, 0x4A, 0);
    control_bind_keys(gamefunc_Toggle_Crosshair, 0x2E, 0);
    control_bind_keys(gamefunc_SendMessage, 0x14, 0);
    control_bind_keys(gamefunc_Map_Follow_Mode, 0x21, 0);
    // A chain of player 0 alone: it is the head, and -1 ends the chain.
    player_chain_head = 0;
    player_chain_next[0] = -1;
    game_settings.player_count = 1;
    game_settings.show_messages = 1;
    game_settings.screen_size = 8;
    players[0].mode_flags = PLAYER_MODE_GAME;
    players[0].body_sprite = 0;
    // Health above zero counts as alive. The case of F2 while dead sets this to 0.
    sprites[0].aux = 100;
    tics_enabled = 1;
    for (int32_t i = 0; i < MAX_LEVELS; i++)
    {
        // Eleven songs to an episode, each named by its running number, so a check can tell which
        // slot was used: episode 1, level 2 is 1 * 11 + 2 = 13, SONG13.MID. From level 5 of
        // episode 0, two presses of Shift+F5 lead over 6 to SONG07.MID.
        str_format(volume_music[i / 11][i % 11], MUSIC_NAME_SIZE, "SONG%02d.MID", i);
    }
}

// Sets the key and runs the local keys once, without releasing it afterwards. Cases that press
// several keys, such as F3, F4 and F10, need local_keys not to act again on an earlier one.
void press(uint8_t key)
{
    key_state[key] = 1;
    local_keys();
}

// The timer must still hold its full 100, so only a quote that was just set and has not run down
// counts.
bool quoted(int16_t q)
{
    return players[0].quote_index == q && players[0].quote_timer == 100;
}

// One row of the table: setup changes the fresh state and may be null, keys does the pressing, and
// check holds the expectations. The name labels failures.
struct key_case_t
{
    const char* name;
    std::function<void()> setup;
    std::function<void()> keys;
    std::function<void()> check;
};

TEST(LocalKeys, ByTable)
{
    // The function keys have consecutive codes, so F1 + 7 is F8. Being a constant, F1 can be used
    // in the lambdas without a capture.
    constexpr uint8_t F1 = KEY_F1;
    // The zoom cases call local_keys once before moving the clock, so that the next call measures
    // only the time added between them. 16 ticks at zoom 512 add 512 * 16 / 64 = 128, giving 640,
    // and 6400 ticks from 2000 run into the limit of 2048. The same key would enlarge the screen
    // with the map closed, so the first case also checks that the size stays 8.
    const std::vector<key_case_t> cases = {
        {"F8 switches the messages off and on", nullptr, [] { press(F1 + 7); },
         [] { EXPECT_EQ(game_settings.show_messages, 0); EXPECT_TRUE(quoted(24)); }},
        {"F7 the view over the shoulder", nullptr, [] { press(F1 + 6); },
         [] { EXPECT_EQ(players[0].third_person, 1); EXPECT_TRUE(quoted(110)); }},
        {"crosshair", nullptr, [] { press(0x2E); },
         [] { EXPECT_EQ(game_settings.crosshair, 1); EXPECT_TRUE(quoted(20)); }},
        {"shrink in steps of 4", nullptr, [] { press(0x4A); press(0x4A); },
         [] { EXPECT_EQ(game_settings.screen_size, 16); }},
        {"enlarge through the minimal bar at 4", [] { game_settings.screen_size = 8; },
         [] { press(0x4E); press(0x4E); press(0x4E); },
         []
         {
             // The steps of 4 lead from 8 to 4 and from 4 to 0. The press between them switches on
             // the minimal bar, which is why three are needed.
             EXPECT_EQ(game_settings.screen_size, 0);
             EXPECT_EQ(game_settings.ext_screen_size, 1);
         }},
        {"no larger than full", [] { game_settings.screen_size = 0; }, [] { press(0x4E); },
         [] { EXPECT_EQ(game_settings.screen_size, 0); }},
        {"F1 steps the help pages and freezes", [] { last_tic_time = 40; game_clock = 90; },
         [] { press(F1); },
         []
         {
             EXPECT_EQ(game_settings.help_page, 1);
             EXPECT_EQ(tics_enabled, 0);
             // The clock goes back from 90 to the last tic at 40, so the 50 ticks in between are
             // not made up later.
             EXPECT_EQ(game_clock, 40);
         }},
        {"Space closes the last help page and the clock goes on from the last tic",
         [] { game_settings.help_page = 2; tics_enabled = 0; last_tic_time = 40; game_clock = 900; },
         [] { press(KEY_SPACE); },
         []
         {
             EXPECT_EQ(game_settings.help_page, 0);
             EXPECT_EQ(tics_enabled, 1);
             // The 860 ticks that passed on the help page are dropped; otherwise the game would
             // have to catch up on them.
             EXPECT_EQ(game_clock, 40);
         }},
        {"F2 opens the save menu, whose first page takes the save picture", nullptr,
         [] { press(F1 + 1); },
         []
         {
             EXPECT_EQ(menus, std::vector<int32_t>{MENU_SAVE_PICTURE});
             // F2 itself takes no picture here, because the menu page it opens does. F6 with a
             // known slot skips that page, so its case expects one picture straight away.
             EXPECT_EQ(save_pictures, 0);
             EXPECT_NE(players[0].mode_flags & PLAYER_MODE_MENU, 0);
         }},
        {"F2 while dead", [] { sprites[0].aux = 0; }, [] { press(F1 + 1); },
         [] { EXPECT_TRUE(menus.empty()); EXPECT_TRUE(quoted(QUOTE_DEAD)); }},
        {"F2 during a playback", [] { game_settings.record_state = 2; }, [] { press(F1 + 1); },
         [] { EXPECT_TRUE(menus.empty()); }},
        {"F2 on a machine that is not the head at 4 records a packet",
         [] { tics_per_packet = 4; player_chain_head = 1; }, [] { press(F1 + 1); },
         [] { EXPECT_TRUE(menus.empty()); }},
        {"F6 with a slot types its name again", [] { local_seams.last_save_slot = [] { return 3; }; },
         [] { press(F1 + 5); },
         [] { EXPECT_EQ(menus, std::vector<int32_t>{MENU_TYPE_NAME + 3}); EXPECT_EQ(save_pictures, 1); }},
        {"F9 without a slot", nullptr, [] { press(F1 + 8); },
         [] { EXPECT_EQ(menus, std::vector<int32_t>{MENU_NO_QUICK_SLOT}); }},
        {"F3, F4 and F10", nullptr, [] { press(F1 + 2); press(F1 + 3); press(F1 + 9); },
         [] { EXPECT_EQ(menus, (std::vector<int32_t>{MENU_LOAD, MENU_SOUND, MENU_QUIT})); }},
        {"F5 names the song", [] { game_settings.episode = 1; game_settings.level = 2; },
         [] { press(F1 + 4); },
         [] { EXPECT_STREQ(quote_texts[QUOTE_MUSIC], "SONG13.MID.  USE SHIFT-F5 TO CHANGE."); }},
        {"Shift+F5 under the song's quote changes the song",
         [] { game_settings.episode = 0; game_settings.level = 5; },
         [] { press(F1 + 4); key_state[KEY_LSHIFT] = 1; press(F1 + 4); press(F1 + 4); },
         [] { EXPECT_STREQ(quote_texts[QUOTE_MUSIC], "PLAYING SONG07.MID"); }},
        {"Shift+F5 without the song's quote sends macro 5",
         [] { str_copy(game_settings.macro_texts[4], MACRO_TEXT_LEN, "FIVE"); },
         [] { key_state[KEY_LSHIFT] = 1; press(F1 + 4); },
         [] { EXPECT_STREQ(message_lines[0], "FIVE"); }},
        {"Alt+F10 without remote sounds", [] { SoundToggle = 1; VoiceToggle = 1; },
         [] { key_state[KEY_LALT] = 1; press(F1 + 9); },
         [] { EXPECT_TRUE(menus.empty()); }},
        {"left Alt+F4 stays down for the quick exit", [] { SoundToggle = 1; },
         [] { key_state[KEY_LALT] = 1; press(F1 + 3); },
         [] { EXPECT_EQ(key_state[F1 + 3], 1); }},
        {"the Pause key is a pending request until the tic takes it", nullptr,
         [] { press(KEY_PAUSE); }, [] { EXPECT_EQ(local_requests.pause, 1); }},
        {"SendMessage starts the chat with two players", [] { game_settings.player_count = 2; },
         [] { press(0x14); },
         [] { EXPECT_NE(players[0].mode_flags & PLAYER_MODE_TYPING, 0); }},
        {"SendMessage alone", nullptr, [] { press(0x14); },
         [] { EXPECT_EQ(players[0].mode_flags & PLAYER_MODE_TYPING, 0); }},
        {"map follow mode takes the player's place", [] { game_settings.map_mode = 2; players[0].pos_x = 1234; },
         [] { press(0x21); },
         []
         {
             EXPECT_EQ(game_settings.map_scroll_mode, 1);
             // The map starts at the player's own x, so switching the mode does not make the view
             // jump.
             EXPECT_EQ(game_settings.map_position[0], 1234);
             EXPECT_TRUE(quoted(84));
         }},
        {"the map zooms with the clock", [] { game_settings.map_mode = 1; players[0].map_zoom = 512; },
         [] { local_keys(); game_clock += 16; key_state[0x4E] = 1; local_keys(); },
         [] { EXPECT_EQ(players[0].map_zoom, 512 + 512 * 16 / 64); EXPECT_EQ(game_settings.screen_size, 8); }},
        {"the zoom stops at 2048", [] { game_settings.map_mode = 1; players[0].map_zoom = 2000; },
         [] { local_keys(); game_clock += 6400; key_state[0x4E] = 1; local_keys(); },
         [] { EXPECT_EQ(players[0].map_zoom, MAP_ZOOM_MAX); }},
    };
    for (const key_case_t& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cases change settings that others rely on, such as tics_per_packet or the player count,
        // so each starts from a fresh state. The setup must follow, or the reset would undo it.
        fresh_keys();
        // Calling an empty std::function throws, and rows without special needs pass nullptr.
        if (c.setup)
        {
            c.setup();
        }
        c.keys();
        c.check();
    }
}

// Hands over one key the way the keyboard would, as a scan code and a waiting flag, and lets the
// prompt take one step.
void chat_key(uint8_t key)
{
    last_scan = key;
    key_waiting = 1;
    chat_send();
}

// Looks up the first scan code whose character without Shift matches, so texts have to be lower
// case. A character that no key gives is skipped silently.
void chat_typed(const char* text)
{
    for (const char* c = text; *c != 0; c++)
    {
        for (uint8_t code = 1; code < 0x58; code++)
        {
            if (keyboard_char(code, false) == static_cast<uint8_t>(*c))
            {
                chat_key(code);
                // Several codes may give the same character; without this it would be typed more
                // than once.
                break;
            }
        }
    }
}

TEST(LocalKeys, ChatPrompt)
{
    // Two players: the line goes to the other at once.
    fresh_keys();
    game_settings.player_count = 2;
    players[0].mode_flags |= PLAYER_MODE_TYPING;
    chat_typed("hi there");
    // Typed in lower case, but the prompt keeps the text in capitals.
    EXPECT_STREQ(chat_text, "HI THERE");
    chat_key(KEY_ENTER);
    // Enter only finishes the text. The next call, with no new key, sends it.
    chat_send();
    EXPECT_EQ(chats, std::vector<std::string>{"-1 HI THERE"});
    EXPECT_EQ(players[0].mode_flags & (PLAYER_MODE_TYPING | CHAT_MODE_CHOOSING), 0);

    // Three players: a number chooses one of them; Escape aborts.
    fresh_keys();
    game_settings.player_count = 3;
    players[0].mode_flags |= PLAYER_MODE_TYPING;
    chat_typed("x");
    chat_key(KEY_ENTER);
    chat_send();
    EXPECT_TRUE(chats.empty()) << "waits for the recipient";
    // Shift gives no character, so it neither chooses a player nor ends the prompt.
    chat_key(KEY_LSHIFT);
    EXPECT_NE(players[0].mode_flags & PLAYER_MODE_TYPING, 0) << "a key without character";
    chat_key(0x03);  // "2"
    // The numbers on the prompt start at 1 and the players at 0, so key 2 reaches player 1.
    EXPECT_EQ(chats, std::vector<std::string>{"1 X"});

    chats.clear();
    players[0].mode_flags |= PLAYER_MODE_TYPING;
    chat_start();
    chat_typed("y");
    chat_key(KEY_ENTER);
    chat_key(0x1E);  // "a": everybody
    EXPECT_EQ(chats, std::vector<std::string>{"-1 Y"});

    chats.clear();
    players[0].mode_flags |= PLAYER_MODE_TYPING;
    chat_start();
    chat_typed("z");
    chat_key(KEY_ENTER);
    chat_key(KEY_ESCAPE);
    EXPECT_TRUE(chats.empty());
    EXPECT_EQ(players[0].mode_flags & PLAYER_MODE_TYPING, 0);

    // Escape while typing ends without sending.
    players[0].mode_flags |= PLAYER_MODE_TYPING;
    chat_start();
    chat_typed("w");
    chat_key(KEY_ESCAPE);
    EXPECT_TRUE(chats.empty());
    EXPECT_EQ(players[0].mode_flags & PLAYER_MODE_TYPING, 0);

    // The demo playback keeps the typing state itself: the own game state is left as it was.
    fresh_keys();
    game_settings.player_count = 2;
    chat_start();
    // The key is set by hand because chat_key would call chat_send, and this part tests the
    // playback's own function.
    last_scan = 0x23;  // "h"
    key_waiting = 1;
    EXPECT_FALSE(chat_send_in_playback());
    EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_GAME);
    last_scan = KEY_ENTER;
    key_waiting = 1;
    EXPECT_FALSE(chat_send_in_playback()) << "the text is done, it goes out next";
    // Only the call that sends the line returns true; the letter and Enter before it returned
    // false.
    EXPECT_TRUE(chat_send_in_playback());
    EXPECT_EQ(chats, std::vector<std::string>{"-1 H"});
    EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_GAME);
}

TEST(LocalKeys, ScreenshotNames)
{
    fresh_keys();
    char name[SCREENSHOT_NAME_CHARS + 1];
    screenshot_name(name, sizeof(name), 2026, 3, 4, 5, 6, 7);
    // With a single player no list of names follows the time, and one-digit parts are filled up
    // with a zero.
    EXPECT_STREQ(name, "Morvane BraxHarlo3D(v1.0) 2026.03.04 05h06m07s");

    set_chain({0, 1}, 2);
    // Slashes and backslashes would act as folder separators, so each becomes an underscore while
    // the dots stay: A/../B\C turns into A_.._B_C.
    str_copy(game_settings.player_names[0], PLAYER_NAME_LEN, "A/../B\\C");
    // An empty name appears as NoName.
    game_settings.player_names[1][0] = 0;
    // The score is frags less self_frags: 5 - 2 = 3 for the first player and 0 - 1 = -1 for the
    // second. Cooperative play leaves the scores out.
    players[0].frags = 5;
    players[0].self_frags = 2;
    players[1].frags = 0;
    players[1].self_frags = 1;
    screenshot_name(name, sizeof(name), 2026, 12, 31, 23, 59, 58);
    EXPECT_STREQ(name, "Morvane BraxHarlo3D(v1.0) 2026.12.31 23h59m58s [A_.._B_C(3) vs NoName(-1)]");
    game_settings.game_mode = MODE_COOPERATIVE;
    screenshot_name(name, sizeof(name), 2026, 12, 31, 23, 59, 58);
    EXPECT_STREQ(name, "Morvane BraxHarlo3D(v1.0) 2026.12.31 23h59m58s [A_.._B_C vs NoName]");
}

// Returns the names in the order the directory gives them, unsorted. A folder that cannot be
// opened counts as empty, and names starting with a dot are left out, which also drops the entries
// for the folder itself and its parent.
std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> out;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr)
    {
        return out;
    }
    while (dirent* e = readdir(d))
    {
        if (e->d_name[0] != '.')
        {
            out.emplace_back(e->d_name);
        }
    }
    closedir(d);
    return out;
}

TEST(LocalKeys, ScreenshotWrittenAndReadBack)
{
    temp_dir_t dir;
    // Must be set before the display opens. The final 0 keeps a driver already chosen in the
    // environment; otherwise the test runs without a screen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    display_reset();
    display_open(0, nullptr, "test", nullptr);
    display_set_mode(320, 240);
    uint8_t palette[DISPLAY_PALETTE_BYTES] = {};
    for (int32_t i = 0; i < 256; i++)
    {
        // Four bytes to a colour, of which only the first is filled, with values from 0 to 63.
        // After reading back it has to turn up as blue, so swapped channels are noticed.
        palette[4 * i] = static_cast<uint8_t>(i / 4);
    }
    display_set_palette(palette);
    for (int32_t y = 0; y < frame_height; y++)
    {
        for (int32_t x = 0; x < frame_width; x++)
        {
            // Neighbouring pixels differ in both directions, so a shifted, flipped or skewed
            // picture does not match the frame.
            frame_pixels[y * frame_pitch + x] = static_cast<uint8_t>((x * 7 + y * 3) % 253);
        }
    }
    fresh_keys();
    set_game_dir(dir.path.c_str());

    // Two shots in the same second: the second is refused.
    std::string second_text;
    for (int attempt = 0; attempt < 3; attempt++)
    {
        time_t before = time(nullptr);
        save_screenshot();
        // Copied, because the next shot writes its own message into the same quote.
        std::string first_text = quote_texts[QUOTE_SCREENSHOT];
        EXPECT_EQ(first_text, "SCREEN SAVED");
        save_screenshot();
        // The names go down to the second, so the second shot meets an existing file only if both
        // fall into the same one. An unchanged time after both shots proves that.
        if (time(nullptr) == before)
        {
            second_text = quote_texts[QUOTE_SCREENSHOT];
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(second_text, "CAN'T WRITE FILE! FILE ALREADY EXISTS!");
    EXPECT_TRUE(quoted(QUOTE_SCREENSHOT));

    std::vector<std::string> shots = files_in(dir.file(SCREENSHOT_FOLDER));
    // Stops the test here, since the first entry is read next.
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots[0].rfind("Morvane BraxHarlo3D(v1.0) ", 0), 0u) << shots[0];
    SDL_Surface* shot = SDL_LoadBMP((dir.file(SCREENSHOT_FOLDER) + "/" + shots[0]).c_str());
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    EXPECT_EQ(shot->w, frame_width);
    EXPECT_EQ(shot->h, 240);
    EXPECT_EQ(shot->format->BitsPerPixel, 8);
    // The size and depth are part of the condition, so the loops never read outside a picture that
    // came out smaller.
    bool same = shot->w == frame_width && shot->h == frame_height && shot->format->BitsPerPixel == 8;
    for (int32_t y = 0; y < frame_height && same; y++)
    {
        for (int32_t x = 0; x < frame_width && same; x++)
        {
            // Each side steps by its own pitch, because rows in memory may be longer than the
            // visible width.
            same = static_cast<uint8_t*>(shot->pixels)[y * shot->pitch + x] ==
                   frame_pixels[y * frame_pitch + x];
        }
    }
    EXPECT_TRUE(same) << "the frame's pixels read back";
    // Entry 200 was set to 200 / 4 = 50 and entry 8 to 2. Comparing the two leaves open how the
    // values are scaled for the file.
    EXPECT_GT(shot->format->palette->colors[200].b, shot->format->palette->colors[8].b);
    EXPECT_EQ(shot->format->palette->colors[200].r, 0);
    SDL_FreeSurface(shot);

    // A folder that cannot be made: the failure is said, not a saved shot.
    write_text(dir.file("blocked"), "a file where the folder would be");
    set_game_dir(dir.file("blocked").c_str());
    save_screenshot();
    EXPECT_STREQ(quote_texts[QUOTE_SCREENSHOT], "CAN'T WRITE FILE!");
    // The game folder and the display are global, so both are put back for the tests that follow.
    set_game_dir("");
    display_reset();
}

}  // namespace
