// The console: commands by table (line, messages, effect), startup.cfg with good and bad
// lines, the command line's editing, history and paging, opening and closing with the game's
// tics, Quit, and the lines drawn while closed.
#include "game/front/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/strutil.h"
#include "audio/mixer.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/front/menus.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/local_input.h"
#include "game/loop/local_seams.h"
#include "game/loop/settings.h"
#include "game/sim/player.h"
#include "tests/game/front/hud_frame.h"
#include "tests/game/loop/loop_state.h"
#include "tests/test_support.h"

namespace
{

// Bound to gamefunc_Console in fresh_console; pressing it opens the console and pressing it again
// closes it.
constexpr uint8_t KEY_CONSOLE = 0x29;

// Filled by the hooks the network test installs. They stand at file level because those lambdas
// capture nothing.
std::vector<std::vector<uint8_t>> sent;
std::vector<uint8_t> level_packet;

// Puts the globals the console touches back to a known state. Tests call it again between their
// parts, so hooks, chain and settings must be set after it, not before.
void fresh_console()
{
    reset_loop_state();
    console_reset();
    local_seams_reset();
    local_input_reset();
    menus_reset();
    menu_seams = menu_seams_t{};
    control_reset();
    keyboard_startup();
    control_bind_keys(gamefunc_Console, KEY_CONSOLE, 0);
    std::memset(my_name, 0, sizeof(my_name));
    // Set back by hand because the table's EnableCubic 1 case leaves it at 1.
    std::atomic_ref<int32_t>(EnableCubic).store(0);
    sent.clear();
    level_packet.clear();
    // The init prints a hint about HELP and runs startup.cfg if the current directory has one.
    // Clearing afterwards lets a test see only the lines it caused.
    console_init();
    console_clear();
}

// The lines printed since the last clear, oldest first.
std::vector<std::string> printed()
{
    std::vector<std::string> out;
    for (int32_t i = console_line_count() - 1; i >= 0; i--)
    {
        out.emplace_back(console_line(i));
    }
    return out;
}

// One press: marks the key as down, makes it the last scan code, and runs a single pass of the
// console's input. Calling it twice with the same code is two presses.
void key(uint8_t code)
{
    key_state[code] = 1;
    last_scan = code;
    key_waiting = 1;
    console_handle_input();
}

// Looks for the first scan code below 0x58 that gives the character and presses it. A character no
// code gives, such as a capital if only small letters are found, is dropped without a message, so
// the tests type small letters.
void type(const std::string& text)
{
    for (char c : text)
    {
        for (uint8_t code = 1; code < 0x58; code++)
        {
            if (keyboard_char(code, false) == static_cast<uint8_t>(c))
            {
                key(code);
                break;
            }
        }
    }
}

void open_console()
{
    key(KEY_CONSOLE);
    // A failed ASSERT in a helper leaves only the helper. The test that called it would run on
    // with the console closed, though it is still marked as failed.
    ASSERT_TRUE(console_is_open());
}

struct command_case_t
{
    std::string line;
    // The lines the command must print, in order and with nothing else; empty means it must stay
    // silent.
    std::vector<std::string> messages;
    // Looks at the command's effect after its messages are compared; null when there is nothing
    // more to check.
    std::function<void()> check;
};

TEST(Console, CommandsByTable)
{
    const std::string long_arg(80, 'x');
    // The tick settings are refused when the whole-number quotient falls below 1: 0 / 26 and 120 /
    // 121 both give 0, while 240 / 26 gives 9. A refused or unreadable value leaves the setting as
    // it was. Level takes both numbers from 1, so Level 4 11 becomes 3 * 11 + 10 = 43. Level 5 1
    // and Level 2 0 print nothing and start nothing.
    const std::vector<command_case_t> cases = {
        {"SetConsoleColor", {"SetConsoleColor 0"}, nullptr},
        {"setconsolecolor 12", {}, [] { EXPECT_EQ(SetConsoleColor, 12); }},
        {"SetConsoleColor 12x", {"SetConsoleColor: '12x' is not a number"},
         [] { EXPECT_EQ(SetConsoleColor, 0); }},
        {"NumConsoleLines 99999999999", {"NumConsoleLines: '99999999999' is not a number"},
         [] { EXPECT_EQ(NumConsoleLines, 0); }},
        {"TransConsole", {"TransConsole 1"}, nullptr},
        {"EnableCubic 1", {}, [] { EXPECT_EQ(std::atomic_ref<int32_t>(EnableCubic).load(), 1); }},
        {"TickRate 240", {}, [] { EXPECT_EQ(TickRate, 240); }},
        {"TickRate 0", {"TickRate 0 refused (TickRate / TicksPerFrame below 1)"},
         [] { EXPECT_EQ(TickRate, 120); }},
        {"TicksPerFrame 121",
         {"TicksPerFrame 121 refused (TickRate / TicksPerFrame below 1)"},
         [] { EXPECT_EQ(TicksPerFrame, 26); }},
        {"Bogus 1", {"Unknown command: Bogus"}, nullptr},
        {"   ", {}, nullptr},
        {"Help Level", {"Level\t - Change level. Args: Level <episode> <mission>"}, nullptr},
        {"Help Nothing", {"Unknown command: Nothing"}, nullptr},
        {"Help a b c d e f g h i j k l", {"Unknown command: a"}, nullptr},
        {"Name", {"Current Name: QARVO"}, nullptr},
        {"Name abcdefghij", {},
         []
         {
             // Ten characters is the longest name taken. It is stored in capitals, in my_name and
             // also in the player's entry of the settings.
             EXPECT_STREQ(my_name, "ABCDEFGHIJ");
             EXPECT_STREQ(game_settings.player_names[0], "ABCDEFGHIJ");
         }},
        {"Name abcdefghijk", {"User name must be 10 characters or less"},
         [] { EXPECT_STREQ(my_name, "QARVO"); }},
        {"Name " + long_arg, {"Argument too long (more than 69 characters)"}, nullptr},
        {std::string(130, 'a'), {"Line too long (more than 127 characters)"}, nullptr},
        {"Level 1", {"Level (Episode Number) (Level Number)"}, nullptr},
        {"Level one two", {"Level (Episode Number) (Level Number)"}, nullptr},
        {"Level 1 8", {},
         []
         {
             // Arguments count from 1 and the settings from 0, so Level 1 8 is episode 0, level 7.
             // The level is not entered at once: the restart flag asks for it.
             EXPECT_EQ(game_settings.episode, 0);
             EXPECT_EQ(game_settings.chosen_level, 7);
             EXPECT_NE(players[0].mode_flags & PLAYER_MODE_RESTART, 0);
         }},
        {"Level 1 9", {"Invalid Level Selection"},
         [] { EXPECT_EQ(players[0].mode_flags & PLAYER_MODE_RESTART, 0); }},
        {"Level 4 11", {}, [] { EXPECT_EQ(game_settings.episode * 11 + game_settings.level, 43); }},
        {"Level 5 1", {}, [] { EXPECT_EQ(players[0].mode_flags & PLAYER_MODE_RESTART, 0); }},
        {"Level 2 0", {}, [] { EXPECT_EQ(players[0].mode_flags & PLAYER_MODE_RESTART, 0); }},
        {"PlayMidi", {}, nullptr},
        {"Clear", {}, [] { EXPECT_EQ(console_line_count(), 0); }},
    };
    for (const command_case_t& c : cases)
    {
        // Cut to 40 characters because two of the lines are far longer than a failure message
        // should be.
        SCOPED_TRACE(c.line.substr(0, 40));
        fresh_console();
        // Set after the reset, which blanks the name, so the Name cases have a known value to show
        // or to keep.
        str_copy(my_name, sizeof(my_name), "QARVO");
        // A line printed beforehand shows that a command adds to the log without disturbing it,
        // and gives Clear something to remove.
        console_printf("before");
        console_execute(c.line.c_str());
        std::vector<std::string> lines = printed();
        if (c.line != "Clear")
        {
            // Erasing from an empty vector is undefined, so the test must stop here if even the
            // first line is gone.
            ASSERT_FALSE(lines.empty());
            lines.erase(lines.begin());
            EXPECT_EQ(lines, c.messages);
        }
        if (c.check)
        {
            c.check();
        }
    }
}

TEST(Console, HelpListsTheWholeTableInOrder)
{
    fresh_console();
    console_execute("HELP");
    std::vector<std::string> lines = printed();
    ASSERT_EQ(lines.size(), 2u + 16u);
    EXPECT_EQ(lines[0], "Console Command List:");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "SetConsoleColor\t - Change console color.");
    EXPECT_EQ(lines[10], "TickRate\t - Changes the tick rate");
    EXPECT_EQ(lines[17], "Help\t - Print out help commands for console");
    EXPECT_EQ(console_command_count(), 16);
    EXPECT_EQ(console_command_at(16), nullptr);
}

TEST(Console, TableRefusesPastThirtyTwoAndCommandsWithoutHandler)
{
    fresh_console();
    EXPECT_FALSE(console_add_command("Nothing", "", nullptr, nullptr));
    std::string long_name(100, 'n');
    EXPECT_TRUE(console_add_command(long_name.c_str(), "", nullptr, [](const console_command_t*) {}));
    // The new command takes the first index after the 16 built-in ones. Its 100-character name is
    // cut to 63 and the command is still accepted.
    EXPECT_EQ(std::strlen(console_command_at(16)->name), 63u);
    while (console_command_count() < CONSOLE_MAX_COMMANDS)
    {
        // Repeated names are accepted, so one name can fill the table. The ASSERT also ends the
        // loop if an add fails, since the count would then never reach the limit.
        ASSERT_TRUE(console_add_command("x", "", nullptr, [](const console_command_t*) {}));
    }
    EXPECT_FALSE(console_add_command("y", "", nullptr, [](const console_command_t*) {}));
}

TEST(Console, GameChangesGoThroughEveryMachinesPaths)
{
    // Tick settings: never while a game runs (every machine's tic length comes from them).
    fresh_console();
    players[0].mode_flags = PLAYER_MODE_GAME;
    console_execute("TickRate 60");
    EXPECT_EQ(TickRate, 120);
    EXPECT_EQ(printed().back(), "TickRate can't change while a game runs");

    // Demos hold only input records: no level change while one runs.
    fresh_console();
    game_settings.record_state = 1;
    console_execute("Level 1 2");
    EXPECT_EQ(players[0].mode_flags & PLAYER_MODE_RESTART, 0);
    EXPECT_EQ(game_settings.level, 0);

    // A network game: only the chain head starts a level, on every machine with packet 5.
    fresh_console();
    // Two players with player 0 at the head of the chain. Making this machine player 1 puts it in
    // the place that may not choose the level.
    set_chain({0, 1}, 2);
    my_player = 1;
    console_execute("Level 2 3");
    EXPECT_EQ(printed().back(), "Only the first player can change the level");
    EXPECT_EQ(players[1].mode_flags & PLAYER_MODE_RESTART, 0);

    my_player = 0;
    game_settings.chosen_skill = 2;
    game_settings.chosen_game_mode = 1;
    local_seams.start_level_everywhere = [](const uint8_t* b, int32_t n)
    {
        // Copies the bytes, so the check further down doesn't depend on the sender's buffer after
        // the call.
        level_packet.assign(b, b + n);
        return true;
    };
    console_execute("Level 2 3");
    // The first byte is the packet type. Episode 2 and level 3 are sent counted from 0, as 1 and
    // 2, along with the chosen skill 2 and game mode 1.
    EXPECT_EQ(level_packet, (std::vector<uint8_t>{5, 2, 1, 2, 0, 0, 0, 0, 1, 0, 0}));
    // Once the hook has taken the packet, the console doesn't also ask for a restart on this
    // machine by itself.
    EXPECT_EQ(players[0].mode_flags & PLAYER_MODE_RESTART, 0);

    // The name goes to the others as packet 6.
    local_seams.send_to_others = [](const uint8_t* b, int32_t n) { sent.emplace_back(b, b + n); };
    console_execute("Name zed");
    ASSERT_EQ(sent.size(), 1u);
    // Type 6, a zero, then the name in capitals with its terminating zero.
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{6, 0, 'Z', 'E', 'D', 0}));

    // Quit inside a network game: the quit bit of the next record, the console closes.
    players[0].mode_flags = PLAYER_MODE_GAME;
    // Opened first so that the last check shows Quit closing it. In a running network game Quit
    // returns to its caller and only sets the request to leave.
    console_set_open(true);
    console_execute("Quit");
    EXPECT_EQ(local_requests.leave, 1);
    EXPECT_FALSE(console_is_open());
}

// Runs in a child because Quit ends the process. The hook prints what it is given, so the parent
// can read the packet from the child's output; the last line appears only if Quit returns.
void quit_outside_a_game(void*)
{
    fresh_console();
    set_chain({0, 1}, 2);
    menu_seams.send_to_others = [](const uint8_t* b, int32_t n)
    { std::printf("sent %d bytes, type %d\n", n, b[0]); };
    console_execute("Quit");
    std::printf("still running\n");
}

// The same with no other player and no hook, and with the command in small letters.
void quit_alone(void*)
{
    fresh_console();
    console_execute("quit");
    std::printf("still running\n");
}

TEST(Console, QuitLeavesTheProgram)
{
    // Exit code 0 alone would not prove that Quit ended the program, since a child that ran to its
    // end could give it too. The missing "still running" line does.
    run_result_t r = run_in_child(quit_outside_a_game, nullptr);
    EXPECT_EQ(r.exit_code, 0);
    // The goodbye to the other players is a single byte, 255, and must go out before the process
    // ends.
    EXPECT_NE(r.output.find("sent 1 bytes, type 255\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("still running"), std::string::npos) << r.output;
    r = run_in_child(quit_alone, nullptr);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output.find("still running"), std::string::npos) << r.output;
}

TEST(Console, StartupFileWithGoodAndBadLines)
{
    temp_dir_t dir;
    std::string text = "TickRate 240\n"
                       "NumConsoleLines 3\r\n"
                       "\n"
                       "   \n" +
                       std::string(200, 'x') + "\n" +
                       std::string(127, 'y') + "\n"
                       "Bogus 1\n"
                       "SetConsoleColor abc\n"
                       "Name bob" +
                       std::string(1, '\0') +
                       "ignored\n"
                       "Level 2 99 7\n"
                       "TransConsole 0";
    write_text(dir.file(STARTUP_CFG), text);

    fresh_console();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    // The init looks for startup.cfg in the current directory, so the test moves there for that
    // one call and goes back before any check can end the test.
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    console_init();
    ASSERT_EQ(chdir(cwd), 0);

    EXPECT_EQ(TickRate, 240);
    EXPECT_EQ(NumConsoleLines, 3);
    EXPECT_EQ(TransConsole, 0);
    EXPECT_EQ(SetConsoleColor, 0);
    // The line ends at the zero byte: what follows it does not become part of the name.
    EXPECT_STREQ(my_name, "BOB");
    EXPECT_EQ(players[0].mode_flags & PLAYER_MODE_RESTART, 0);
    // One bad line doesn't stop the ones after it, and the messages come in the file's order. The
    // hint about HELP follows the file. The unknown name is cut to 51 characters, which with the
    // 17 before it makes a line of 68.
    EXPECT_EQ(printed(), (std::vector<std::string>{
                             "startup.cfg line 5 is longer than 127 characters: skipped",
                             "Unknown command: " + std::string(127, 'y').substr(0, 51),
                             "Unknown command: Bogus",
                             "SetConsoleColor: 'abc' is not a number",
                             "Level (Episode Number) (Level Number)",
                             "Type 'HELP' for help with console Commands.",
                         }));
    EXPECT_FALSE(console_run_file(dir.file("missing.cfg").c_str()));
}

TEST(Console, CommandLineEditingHistoryAndPaging)
{
    fresh_console();
    open_console();
    EXPECT_EQ(game_settings.tic_pause, 1) << "opening halts a single-player game";
    type("name zed");
    EXPECT_STREQ(console_input(), "name zed");
    key(KEY_ENTER);
    EXPECT_STREQ(console_input(), "");
    EXPECT_STREQ(my_name, "ZED");
    // Enter echoes the typed line into the log, and a successful Name prints nothing, so the echo
    // is the newest line.
    EXPECT_EQ(printed().back(), "name zed");

    // At most 68 characters; Backspace and Delete take the last one.
    type(std::string(70, 'a'));
    EXPECT_EQ(std::strlen(console_input()), 68u);
    key(0x0E);
    key(0x5F);
    EXPECT_EQ(std::strlen(console_input()), 66u);
    key(KEY_SPACE);
    EXPECT_EQ(std::strlen(console_input()), 67u);
    key(0x0F);  // Tab and the other ignored keys add nothing
    key(KEY_LEFT);
    EXPECT_EQ(std::strlen(console_input()), 67u);
    key(0x68);  // keypad Enter runs it too
    // The input is 66 letters and a space. The message quotes the command word without the space,
    // cut to fit the line.
    EXPECT_EQ(printed().back(), "Unknown command: " + std::string(51, 'a'));

    // History: up recalls older lines, down newer ones.
    type("help level");
    key(KEY_ENTER);
    key(KEY_UP);
    EXPECT_STREQ(console_input(), "help level");
    key(KEY_UP);
    // History keeps the line as it was typed, with the trailing space that the command itself
    // ignored.
    EXPECT_EQ(std::string(console_input()), std::string(66, 'a') + " ");
    // The third press reaches the oldest of the three lines and the fourth stays on it. Two
    // presses down then lead to the newest, which would fail if the extra press had been counted.
    key(KEY_UP);
    key(KEY_UP);
    EXPECT_STREQ(console_input(), "name zed");
    key(KEY_DOWN);
    key(KEY_DOWN);
    EXPECT_STREQ(console_input(), "help level");
    EXPECT_EQ(console_history_count(), 3);

    // Paging by ten lines; a new line keeps a paged view where it is.
    for (int i = 0; i < 30; i++)
    {
        // Thirty lines leave room for two full pages upward, so the offset of 20 is not cut short
        // by the top of the log.
        console_printf("line %d", i);
    }
    key(0x63);
    key(0x63);
    EXPECT_EQ(console_view_offset(), 20);
    key(0x64);
    EXPECT_EQ(console_view_offset(), 10);
    console_printf("new");
    // The offset counts from the newest line, so it has to grow by one when a line arrives for the
    // same text to stay in view. At offset 0 it stays 0 and the view follows the newest line.
    EXPECT_EQ(console_view_offset(), 11);
    key(0x62);
    EXPECT_EQ(console_view_offset(), 0);
    console_printf("newer");
    EXPECT_EQ(console_view_offset(), 0);

    key(KEY_ESCAPE);
    EXPECT_FALSE(console_is_open());
    // The console had halted the game itself, so closing it lets the tics run again. A pause that
    // was there before is kept, as the next test shows.
    EXPECT_EQ(game_settings.tic_pause, 0);
}

TEST(Console, OpeningAndClosingWithTheGamesTics)
{
    // A demo being recorded keeps its tics running.
    fresh_console();
    game_settings.record_state = 1;
    open_console();
    // Unlike the plain single-player case, opening doesn't pause here.
    EXPECT_EQ(game_settings.tic_pause, 0);
    key(KEY_CONSOLE);
    EXPECT_FALSE(console_is_open());

    // A game paused before stays paused when the console closes.
    fresh_console();
    game_settings.tic_pause = 1;
    open_console();
    key(KEY_CONSOLE);
    EXPECT_EQ(game_settings.tic_pause, 1);

    // Classic mode keeps it closed.
    fresh_console();
    Classic = 1;
    key(KEY_CONSOLE);
    EXPECT_FALSE(console_is_open());

    // Closing in a match redraws the frag bar.
    fresh_console();
    set_chain({0, 1}, 2);
    game_settings.game_mode = MODE_MATCH_SPAWN;
    open_console();
    EXPECT_EQ(game_settings.tic_pause, 0);
    // Cleared just before closing, so the 1 found afterwards can only come from the console
    // closing.
    status_bar_redraw = 0;
    key(KEY_ESCAPE);
    EXPECT_EQ(status_bar_redraw, 1);
}

TEST(Console, NewestLinesShowWhileClosed)
{
    hud_test_t t;
    fresh_console();
    // Each letter gets a solid tile of its own colour, so a single pixel tells which letter was
    // drawn there.
    t.solid_tile('A' + SMALL_FONT_BASE, 3, 5, 100);
    t.solid_tile('B' + SMALL_FONT_BASE, 3, 5, 101);
    t.solid_tile('C' + SMALL_FONT_BASE, 3, 5, 102);
    t.solid_tile('D' + SMALL_FONT_BASE, 3, 5, 103);
    // One print with a newline in it makes two lines. With C and D that is four, one more than the
    // three allowed, so A must be missing.
    console_printf("A\nB");
    console_printf("C");
    console_printf("D");
    NumConsoleLines = 3;
    console_draw();
    // Pixels are read one row inside each line. Lines are 8 rows apart going up from the newest,
    // at rows 20, 12 and 4.
    EXPECT_EQ(t.at(6, 20), 103) << "the newest at y 19";
    EXPECT_EQ(t.at(6, 12), 102);
    EXPECT_EQ(t.at(6, 4), 101);
    std::vector<uint8_t> pixels = t.pixels();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 100), 0) << "only three lines";

    // Open, the input line and its cursor: x 5 + 5 per space + 4 per other character.
    t.frame(320, 200);
    t.solid_tile(CONSOLE_BACKGROUND_TILE, 128, 128, 50);
    t.solid_tile(CONSOLE_ORNAMENT_TILE, 2, 2, 51);  // the ornaments lie elsewhere
    t.solid_tile('_' + SMALL_FONT_BASE, 3, 5, 104);
    TransConsole = 0;
    console_set_open(true);
    // Typed in small letters while only capitals have tiles here, so the colours below also show
    // that the text is drawn with the capital tiles.
    type("ab c");
    console_draw();
    const int32_t row = CONSOLE_INPUT_Y + 1;
    // Read from the frame, away from text and cursor, because shading can change the tile's colour
    // 50 into another.
    const uint8_t background = t.at(300, 60);  // tile 1141 at shade 8
    EXPECT_NE(background, HUD_BACKGROUND);
    EXPECT_EQ(t.at(5, row), 100);
    // The text starts at 5; two letters and a space take 4 + 4 + 5, which puts 'c' at 18. It
    // covers 18 to 20, column 21 is the gap, and the cursor starts at 18 + 4 = 22.
    EXPECT_EQ(t.at(18, row), 102) << "'c' after two letters and a space";
    EXPECT_EQ(t.at(21, row), background);
    EXPECT_NE(t.at(22, row), background) << "the cursor after 'ab c'";
    // In whole numbers 200 / 2 - 200 / 24 is 100 - 8 = 92, so the background covers rows up to 91
    // and row 92 is untouched.
    EXPECT_EQ(t.at(5, 200 / 2 - 200 / 24 - 1), background) << "the background's last row";
    EXPECT_EQ(t.at(5, 200 / 2 - 200 / 24), HUD_BACKGROUND);
    EXPECT_TRUE(t.guards_intact());
    // The console is still open here, and its state is global.
    console_reset();
}

}  // namespace
