// Menu test set-up.
#include "tests/game/front/menu_fixture.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "Engine/src/archive.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/palette.h"
#include "game/config/command_line.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/front/menus.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/local_input.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_compile.h"
#include "game/sim/level_tables.h"
#include "game/sim/player.h"
#include "tools/datakit/kit_sample_level.h"

// Drives the menus without a real game behind them: each seam is replaced by a lambda that notes
// its call as text or returns a value the test chose. Key words are turned into scan codes,
// pressed through the keyboard globals and carried through whole frames, after which a test
// compares menu_calls or joined_calls with what it expected. The state is global, so
// reset_menu_test has to run before each independent case; the constructor does it for the first.
std::vector<std::string> menu_calls;
int32_t menu_load_result = 0;
int32_t menu_last_slot = -1;

static void record(const std::string& s)
{
    menu_calls.push_back(s);
}

menu_test_t::menu_test_t()
{
    // The temporary buffer lives until parse_lookup returns. Its size comes from a second call, so
    // make_lookup_dat has to give the same length each time.
    parse_lookup(make_lookup_dat().data(), static_cast<int32_t>(make_lookup_dat().size()));
    reset_menu_test();
}

menu_test_t::~menu_test_t()
{
    reset_menu_test();
    // Has to follow reset_menu_test, which installs the recorders again; the other way round they
    // would outlive the fixture. The base destructor runs after this one.
    menu_seams = menu_seams_t{};
    loop_services = loop_services_t{};
    palette_reset();
}

void reset_menu_test()
{
    // Comes first because it resets players and settings, parts of which are set again further
    // down.
    reset_hud_state();
    config_reset();
    control_reset();
    command_line_reset();
    level_tables_reset();
    menus_reset();
    main_loop_reset();
    keyboard_startup();
    local_requests = local_requests_t{};
    input_services.receive_packets = nullptr;
    user_map_name[0] = 0;
    archive_crc_list[0] = known_editions[1].crc;
    tics_per_packet = 1;
    ControllerType = 0;
    menu_calls.clear();
    menu_load_result = 0;
    menu_last_slot = -1;

    // Blanked before filling, so a seam not listed below falls back to its default instead of
    // keeping one from an earlier test.
    menu_seams = menu_seams_t{};
    menu_seams.play_sound = [](int16_t s) { record("sound " + std::to_string(s)); };
    menu_seams.save_game_to_slot = [](int32_t slot, const char* name)
    {
        record("save " + std::to_string(slot) + " " + name);
        return 0;
    };
    menu_seams.load_game_slot = [](int32_t slot)
    {
        record("load " + std::to_string(slot));
        // Read when the call is made, so a test can set menu_load_result after the reset to play a
        // failed load.
        return menu_load_result;
    };
    menu_seams.read_save_header = [](int32_t slot, slot_header_t* h)
    {
        record("header " + std::to_string(slot));
        *h = slot_header_t{1, slot % 3, slot, 2};
        return 0;
    };
    menu_seams.last_saved_slot = [] { return menu_last_slot; };
    menu_seams.take_save_picture = [] { record("picture"); };
    // Bytes are noted as decimal numbers, so 7 and 0 become "send 7 0".
    menu_seams.send_to_others = [](const uint8_t* bytes, int32_t length)
    {
        std::string s = "send";
        for (int32_t i = 0; i < length; i++)
        {
            s += " " + std::to_string(bytes[i]);
        }
        record(s);
    };
    menu_seams.show_bonus_screen = [](int32_t which) { record("bonus " + std::to_string(which)); };
    menu_seams.stop_demo_recording = [] { record("stop recording"); };

    loop_services = loop_services_t{};
    loop_services.new_game = [](int32_t e, int32_t l, int32_t s)
    { record("new_game " + std::to_string(e) + " " + std::to_string(l) + " " + std::to_string(s)); };
    loop_services.enter_level = [](uint8_t state)
    {
        record("enter_level " + std::to_string(state));
        // Drops the menu flag as entering a level would, with no level loaded.
        players[my_player].mode_flags = PLAYER_MODE_GAME;
    };
    loop_services.reset_inventories = [] { record("reset inventories"); };

    players[0].mode_flags = PLAYER_MODE_MENU;
    tics_enabled = 0;
    game_clock = 1000;
    last_tic_time = 0;
}

void menu_frame()
{
    game_clock += 4;
    run_menus();
    // Runs after the menus, so an action they put off is carried out in the same frame.
    run_deferred_actions();
}

void press_key(uint8_t scan)
{
    key_state[scan] = 1;
    last_scan = scan;
    key_waiting = 1;
    menu_frame();
    // The second frame sees the key up, so "down down" counts as two presses and not one held key.
    // One press moves the clock on by 8.
    key_state[scan] = 0;
    menu_frame();
}

// Searches the keyboard table from code 1 up and takes the first match. Lower-casing makes 'A' and
// 'a' find the same key; a character without a key gives 0.
static uint8_t scan_of_char(char c)
{
    for (int32_t code = 1; code < 0x80; code++)
    {
        if (keyboard_char(static_cast<uint8_t>(code), false) ==
            static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(c))))
        {
            return static_cast<uint8_t>(code);
        }
    }
    return 0;
}

static uint8_t scan_of_word(const std::string& w)
{
    static const struct
    {
        const char* word;
        uint8_t scan;
    } words[] = {{"up", KEY_UP},       {"down", KEY_DOWN}, {"left", KEY_LEFT}, {"right", KEY_RIGHT},
                 {"enter", KEY_ENTER}, {"space", KEY_SPACE}, {"esc", KEY_ESCAPE}, {"del", 0x5F},
                 {"y", 0x15},          {"n", 0x31},        {"q", 0x10}};
    for (const auto& e : words)
    {
        if (w == e.word)
        {
            return e.scan;
        }
    }
    // Reached only by words not in the list above, so the short names win over the keyboard
    // tables.
    return keyboard_name_scan(w.c_str());
}

// Words are split at white space, so a typed text can't hold a space: "type:AB CD" types AB and
// then looks up CD as a key name. "down type:AB wait:3" runs 2 + 4 + 3 = 9 frames.
void run_keys(const std::string& keys)
{
    std::istringstream in(keys);
    std::string w;
    while (in >> w)
    {
        if (w.rfind("type:", 0) == 0)
        {
            for (char c : w.substr(5))
            {
                press_key(scan_of_char(c));
            }
        }
        else if (w.rfind("wait:", 0) == 0)
        {
            // A count that isn't a number makes std::stoi throw, which fails the test; zero or
            // less runs no frame.
            for (int32_t i = std::stoi(w.substr(5)); i > 0; i--)
            {
                menu_frame();
            }
        }
        else
        {
            press_key(scan_of_word(w));
        }
    }
}

// Leaves menu_calls as it is, so a later call repeats the earlier entries unless the test clears
// them.
std::string joined_calls()
{
    std::string s;
    for (const std::string& c : menu_calls)
    {
        s += (s.empty() ? "" : ", ") + c;
    }
    return s;
}
