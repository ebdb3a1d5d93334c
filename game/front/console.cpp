// The console: its table, lines, history and command line. What a command changes in the
// game goes through the paths every machine takes (the level-start packet, the quit bit of
// the input record), so that network games and demos stay in step.
#include "game/front/console.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/paths.h"
#include "audio/mixer.h"
#include "audio/output.h"
#include "audio/sound.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/front/menus.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/cheats.h"
#include "game/loop/local_seams.h"
#include "game/loop/packets.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/sim/player.h"

// Typed lines and startup.cfg lines both end in console_execute, which splits a line into the
// shared args, looks its first word up in the command table and calls the handler found there.
// Handlers read arg_count and args and answer through console_printf, which stores text in the
// line ring that console_draw shows. console_init must run before built-in commands can be found,
// since it fills the table. Each call of console_handle_input toggles the console if asked and
// takes at most one key, which edits the input line, recalls history, moves the view or runs the
// line.
constexpr int32_t LEVELS_OF_FIRST_EPISODE = 8;
constexpr int32_t LEVELS_OF_OTHER_EPISODES = 11;
constexpr int32_t LAST_EPISODE = 4;
constexpr int32_t INPUT_X = 5;
constexpr int32_t VERSION_X = 283;
constexpr int32_t OVERLAY_FLAGS = TEXT_FLAGS;

int32_t SetConsoleColor = 0;
int32_t NumConsoleLines = 0;
int32_t Classic = 0;
int32_t TransConsole = 1;
int32_t DebugJoystick = 0;
int32_t DebugSound = 0;
int32_t DebugFileAccess = 0;

static console_command_t commands[CONSOLE_MAX_COMMANDS];
static int32_t command_count = 0;

// Lines and history are rings: index 0 of the accessors is the newest.
static char lines[CONSOLE_MAX_LINES][CONSOLE_LINE_SIZE];
// Slot of the newest line. add_line steps it forward before writing, so the first line after a
// clear lands in slot 1 and slot 0 is filled last, when the ring wraps.
static int32_t line_newest = 0;
static int32_t line_count = 0;
static int32_t view_offset = 0;

static char history[CONSOLE_MAX_HISTORY][CONSOLE_LINE_SIZE];
static int32_t history_newest = 0;
static int32_t history_count = 0;
static int32_t history_recall = -1;  // history line shown in the input, -1 none

static char input[CONSOLE_LINE_CHARS + 1];
static int32_t input_length = 0;
// Spaces within input, counted separately because the cursor moves 5 units for a space and 4 for
// any other character. set_input, add_char and delete_char must keep it in step with input_length.
static int32_t input_spaces = 0;

// Arguments of the latest line run. They are overwritten by the next console_execute, so a handler
// that needs one for longer has to copy it.
static char args[CONSOLE_MAX_ARGS][CONSOLE_ARG_SIZE];
static int32_t arg_count = 0;

static bool open_flag = false;
static bool paused_tics = false;  // the console set tic_pause when it opened

// EnableCubic, TickRate and TicksPerFrame keep their values here, because the console only points
// at them. The table is left empty, so even built-in names are unknown until console_init
// registers them again.
void console_reset()
{
    SetConsoleColor = 0;
    NumConsoleLines = 0;
    Classic = 0;
    TransConsole = 1;
    DebugJoystick = 0;
    DebugSound = 0;
    DebugFileAccess = 0;
    command_count = 0;
    std::memset(commands, 0, sizeof(commands));
    console_shutdown();
    input[0] = 0;
    input_length = 0;
    input_spaces = 0;
    arg_count = 0;
    open_flag = false;
    paused_tics = false;
}

// ---- Lines ----

static void add_line(const char* text, size_t length)
{
    // Stepping first makes the slot after the newest the one written. In a full ring that slot
    // holds the oldest line, which is how it drops out.
    line_newest = (line_newest + 1) % CONSOLE_MAX_LINES;
    // At most 68 characters are kept, and the terminator then goes to index 68 of a 70-byte row.
    // The text is not terminated at length, so the copy must go by count.
    size_t n = length < static_cast<size_t>(CONSOLE_LINE_CHARS) ? length : CONSOLE_LINE_CHARS;
    std::memcpy(lines[line_newest], text, n);
    lines[line_newest][n] = 0;
    if (line_count < CONSOLE_MAX_LINES)
    {
        line_count++;
    }
    // A view paged back keeps showing the same lines.
    if (view_offset > 0 && view_offset < line_count - 1)
    {
        view_offset++;
    }
}

void console_printf(const char* format, ...)
{
    char text[CONSOLE_PRINTF_CHARS + 1];
    va_list ap;
    va_start(ap, format);
    // Longer output is cut to 511 characters before it is split, so the tail of a very long text
    // is lost, not put on further lines.
    std::vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    const char* start = text;
    for (;;)
    {
        const char* end = std::strchr(start, '\n');
        if (end == nullptr)
        {
            // Text that ends in a line break gets no extra empty line, but wholly empty text still
            // adds one. "List:\n\n" gives "List:" and one empty line; "" gives a single empty
            // line.
            if (*start != 0 || start == text)
            {
                add_line(start, std::strlen(start));
            }
            return;
        }
        add_line(start, static_cast<size_t>(end - start));
        start = end + 1;
    }
}

// Only the counters are reset; the characters stay in the ring but can't be reached, as
// console_line refuses every index while line_count is 0.
void console_clear()
{
    line_count = 0;
    line_newest = 0;
    view_offset = 0;
}

void console_shutdown()
{
    console_clear();
    history_count = 0;
    history_newest = 0;
    history_recall = -1;
}

int32_t console_line_count()
{
    return line_count;
}

const char* console_line(int32_t i)
{
    if (i < 0 || i >= line_count)
    {
        return nullptr;
    }
    // Adding the ring size keeps the index from going negative before the remainder: with
    // line_newest 2 and i 5 the slot is (2 - 5 + 1024) % 1024 = 1021. The pointer leads into the
    // ring itself, so its text changes once that slot is reused.
    return lines[(line_newest - i + CONSOLE_MAX_LINES) % CONSOLE_MAX_LINES];
}

int32_t console_view_offset()
{
    return view_offset;
}

const char* console_input()
{
    return input;
}

int32_t console_history_count()
{
    return history_count;
}

// Does no range check of its own; callers must pass 0 to history_count - 1. typed_key does so by
// limiting history_recall before the call.
static const char* history_line(int32_t i)
{
    return history[(history_newest - i + CONSOLE_MAX_HISTORY) % CONSOLE_MAX_HISTORY];
}

// Repeated and empty lines are stored like any others. Once 256 entries are held, the newest
// replaces the oldest.
static void add_history(const char* text)
{
    history_newest = (history_newest + 1) % CONSOLE_MAX_HISTORY;
    str_copy(history[history_newest], CONSOLE_LINE_SIZE, text);
    if (history_count < CONSOLE_MAX_HISTORY)
    {
        history_count++;
    }
}

// ---- The table ----

bool console_is_open()
{
    return open_flag;
}

void console_set_open(bool open)
{
    open_flag = open;
}

int32_t console_arg_count()
{
    return arg_count;
}

const char* console_arg(int32_t n)
{
    return n >= 0 && n < arg_count ? args[n] : "";
}

int32_t console_command_count()
{
    return command_count;
}

const console_command_t* console_command_at(int32_t i)
{
    return i >= 0 && i < command_count ? &commands[i] : nullptr;
}

// Names are not checked for duplicates. console_execute takes the first match in table order, so a
// later entry under an existing name would be listed by Help but not run.
bool console_add_command(const char* name, const char* help, int32_t* variable,
                         console_handler_t handler)
{
    if (handler == nullptr || name == nullptr || command_count >= CONSOLE_MAX_COMMANDS)
    {
        return false;
    }
    console_command_t& c = commands[command_count++];
    str_copy(c.name, sizeof(c.name), name);
    str_copy(c.help, sizeof(c.help), help != nullptr ? help : "");
    c.variable = variable;
    c.handler = handler;
    return true;
}

// A whole decimal number that fits 32 bits; false for anything else.
static bool parse_number(const char* text, int32_t* out)
{
    if (text == nullptr || *text == 0)
    {
        return false;
    }
    // strtol reports overflow only through errno and leaves it alone on success, so an old error
    // has to be cleared first.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Requiring the end of the text refuses "12x", which strtol alone would read as 12. The
    // explicit 32-bit limits matter where long is wider: 3000000000 raises no errno there but does
    // not fit.
    if (errno != 0 || end == text || *end != 0 || v < INT32_MIN || v > INT32_MAX)
    {
        return false;
    }
    *out = static_cast<int32_t>(v);
    return true;
}

// The argument as a number, or a message and false.
static bool number_argument(const console_command_t* c, int32_t* value)
{
    // Only the first argument is looked at; further ones are ignored. The caller's value is
    // written only on success, so a refused number leaves the variable as it was.
    if (!parse_number(console_arg(0), value))
    {
        console_printf("%s: '%s' is not a number", c->name, console_arg(0));
        return false;
    }
    return true;
}

// Serves entries whose variable is not null, as it reads and writes through that pointer
// unchecked. Without an argument it prints the value; with one it stores any 32-bit number, so
// users of the variable must cope with negative and huge values.
static void variable_handler(const console_command_t* c)
{
    int32_t value = 0;
    if (arg_count == 0)
    {
        console_printf("%s %d", c->name, *c->variable);
    }
    else if (number_argument(c, &value))
    {
        *c->variable = value;
    }
}

// The audio thread reads it while it mixes.
static void cubic_handler(const console_command_t* c)
{
    int32_t value = 0;
    if (arg_count == 0)
    {
        // Goes to EnableCubic by name and through an atomic_ref, so that this thread's reads and
        // writes don't race with the mixing thread. variable_handler's plain access would.
        console_printf("%s %d", c->name, std::atomic_ref<int32_t>(EnableCubic).load());
    }
    else if (number_argument(c, &value))
    {
        std::atomic_ref<int32_t>(EnableCubic).store(value);
    }
}

// Every machine's tic length and the player's speed scale come from these two: they may
// change only while no game runs, and never to a tic shorter than one clock tick.
static void tick_handler(const console_command_t* c)
{
    int32_t value = 0;
    if (arg_count == 0)
    {
        console_printf("%s %d", c->name, *c->variable);
        return;
    }
    if (!number_argument(c, &value))
    {
        return;
    }
    // my_player is checked before it indexes players. Printing the value has already returned
    // above, so it still works during a game.
    if (my_player >= 0 && my_player < MAX_PLAYERS &&
        (players[my_player].mode_flags & PLAYER_MODE_GAME) != 0)
    {
        console_printf("%s can't change while a game runs", c->name);
        return;
    }
    // The new value is tested together with the current value of the other setting. With TickRate
    // 120, a TicksPerFrame of 4 gives 30 and is taken, while 200 gives 120 / 200 = 0 and is
    // refused. When both are changed, the pair must therefore be valid after the first change too.
    int32_t rate = c->variable == &TickRate ? value : TickRate;
    int32_t per = c->variable == &TicksPerFrame ? value : TicksPerFrame;
    if (rate <= 0 || per <= 0 || rate / per < 1)
    {
        console_printf("%s %d refused (TickRate / TicksPerFrame below 1)", c->name, value);
        return;
    }
    *c->variable = value;
}

static void debug_sound_counters_clear()
{
    // Holds the audio guard until the function returns, so the three counters are cleared as one
    // step with respect to other code that takes the guard. draw_debug_overlays reads them under
    // the same guard.
    audio_guard_t guard;
    MV_VoicesActive = 0;
    MV_VoiceStarts = 0;
    MV_VoiceEnds = 0;
}

static void help_line(const console_command_t& c)
{
    console_printf("%s\t%5s", c.name, c.help);
}

static void help_handler(const console_command_t*)
{
    if (arg_count == 0)
    {
        console_printf("Console Command List:\n\n");
        for (int32_t i = 0; i < command_count; i++)
        {
            help_line(commands[i]);
        }
        return;
    }
    // Looks for a whole name, not a prefix, and only the first argument counts.
    for (int32_t i = 0; i < command_count; i++)
    {
        if (str_ieq(commands[i].name, args[0]))
        {
            help_line(commands[i]);
            return;
        }
    }
    console_printf("Unknown command: %s", args[0]);
}

// The command history stays, so earlier commands can still be recalled after the lines are gone.
static void clear_handler(const console_command_t*)
{
    console_clear();
}

static void close_console();

// The menus' quit: alone the program ends; in a network game the quit notice goes out and
// the quit bit of the next input record takes the player out on every machine in one tic.
static void quit_handler(const console_command_t*)
{
    request_quit();
    close_console();
}

static void name_handler(const console_command_t*)
{
    if (arg_count != 1)
    {
        console_printf("Current Name: %s", my_name);
        return;
    }
    size_t n = std::strlen(args[0]);
    if (n > static_cast<size_t>(CONSOLE_MAX_NAME_CHARS))
    {
        console_printf("User name must be 10 characters or less");
        return;
    }
    char name[CONSOLE_MAX_NAME_CHARS + 1];
    // Runs up to and including n so that the terminator is copied too. Only a to z are changed;
    // digits and other characters pass as they are.
    for (size_t i = 0; i <= n; i++)
    {
        char ch = args[0][i];
        name[i] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    str_copy(my_name, sizeof(my_name), name);
    // The name is also kept in the settings under this player's number, which has to be in range
    // before it can index the table.
    if (my_player >= 0 && my_player < MAX_PLAYERS)
    {
        str_copy(game_settings.player_names[my_player], PLAYER_NAME_LEN, name);
    }
    if (net_player_count > 1)
    {
        // Two leading bytes, the name and its terminator: "BOB" has n = 3, so n + 1 = 4 bytes are
        // copied and n + 3 = 6 are sent. The length check above keeps the name within the buffer.
        uint8_t packet[2 + CONSOLE_MAX_NAME_CHARS + 1];
        packet[0] = PACKET_PLAYER_NAME;
        packet[1] = addon_content;
        std::memcpy(packet + 2, name, n + 1);
        send_to_other_players(packet, static_cast<int32_t>(n + 3));
    }
}

static void level_handler(const console_command_t*)
{
    int32_t e = 0;
    int32_t l = 0;
    if (arg_count != 2 || !parse_number(args[0], &e) || !parse_number(args[1], &l))
    {
        console_printf("Level (Episode Number) (Level Number)");
        return;
    }
    // These values are refused without a message; only a level above the episode's count is
    // answered with one.
    if (l < 1 || e < 1 || e > LAST_EPISODE)
    {
        return;
    }
    if (l > (e == 1 ? LEVELS_OF_FIRST_EPISODE : LEVELS_OF_OTHER_EPISODES))
    {
        console_printf("Invalid Level Selection");
        return;
    }
    // A demo holds only the input records: a level changed outside them would not replay.
    if (game_settings.record_state != 0)
    {
        console_printf("The level can't change while a demo is recorded or played");
        return;
    }
    if (net_player_count > 1 && player_chain_head != my_player)
    {
        console_printf("Only the first player can change the level");
        return;
    }
    game_settings_t& g = game_settings;
    // The command counts from 1 and the settings from 0, so "Level 2 3" stores episode 1 and level
    // 2. Both pairs must be set before start_chosen_level is called.
    g.chosen_episode = g.episode = e - 1;
    g.chosen_level = g.level = l - 1;
    if (!start_chosen_level())
    {
        console_printf("The level can't be started on the other machines");
    }
}

static void play_midi_handler(const console_command_t*)
{
    if (arg_count > 0)
    {
        sound_play_music(args[0]);
    }
}

static void register_table()
{
    // Starting from zero lets console_init run again without doubling the entries. The order below
    // is the order in which Help lists them.
    command_count = 0;
    console_add_command("SetConsoleColor", " - Change console color.", &SetConsoleColor,
                        variable_handler);
    console_add_command("NumConsoleLines", " - Number of visible console lines.", &NumConsoleLines,
                        variable_handler);
    console_add_command("Classic", " - Enable Classic Mode.", &Classic, variable_handler);
    console_add_command("EnableCubic", " - Turn on/off Cubic Interpolation for VOCs.", &EnableCubic,
                        cubic_handler);
    console_add_command("TransConsole", " - Toggle the transparency of the console", &TransConsole,
                        variable_handler);
    console_add_command("DebugJoystick", " - Displays info on the active Joystick", &DebugJoystick,
                        variable_handler);
    console_add_command("DebugSound", " - Displays info on the active Sounds", &DebugSound,
                        variable_handler);
    debug_sound_counters_clear();
    console_add_command("DebugFileAccess", " - Displays info on file access", &DebugFileAccess,
                        variable_handler);
    console_add_command("TickRate", " - Changes the tick rate", &TickRate, tick_handler);
    console_add_command("TicksPerFrame", " - Changes the ticks per frame", &TicksPerFrame,
                        tick_handler);
    console_add_command("Quit", " - Quit game.", nullptr, quit_handler);
    console_add_command("Clear", " - Clear the console.", nullptr, clear_handler);
    console_add_command("Name", " - Change player name.", nullptr, name_handler);
    console_add_command("Level", " - Change level. Args: Level <episode> <mission>", nullptr,
                        level_handler);
    console_add_command("PlayMidi", " - Plays a MIDI file", nullptr, play_midi_handler);
    console_add_command("Help", " - Print out help commands for console", nullptr, help_handler);
}

// ---- Running lines ----

// The next token of text from *pos, ending at any of the stops; its length (0 at the end).
static size_t next_token(const char* text, size_t* pos, const char* stops, const char** start)
{
    size_t i = *pos;
    // The test for the terminator has to come first: strchr also finds the zero at the end of
    // stops, so without it the scan would run past the end of the text.
    while (text[i] != 0 && std::strchr(stops, text[i]) != nullptr)
    {
        i++;
    }
    *start = text + i;
    size_t n = 0;
    while (text[i + n] != 0 && std::strchr(stops, text[i + n]) == nullptr)
    {
        n++;
    }
    *pos = i + n;
    return n;
}

void console_execute(const char* line)
{
    // Cleared before any early return, so the arguments of the previous command can't be seen
    // through console_arg.
    arg_count = 0;
    if (line == nullptr || line[0] == 0)
    {
        return;
    }
    // Counting stops at 128 characters, enough to tell that a line is over the limit of 127
    // without walking the rest of it.
    size_t length = strnlen(line, CONSOLE_EXEC_CHARS + 1);
    if (length > static_cast<size_t>(CONSOLE_EXEC_CHARS))
    {
        console_printf("Line too long (more than %d characters)", CONSOLE_EXEC_CHARS);
        return;
    }
    size_t pos = 0;
    const char* start = nullptr;
    size_t n = next_token(line, &pos, " \r\n", &start);
    if (n == 0)
    {
        return;
    }
    char name[CONSOLE_ARG_SIZE];
    if (n >= sizeof(name))
    {
        // The prefix "Unknown command: " takes 17 characters, so 51 of the name fill the line to
        // exactly 68.
        console_printf("Unknown command: %.*s", CONSOLE_LINE_CHARS - 17, start);
        return;
    }
    std::memcpy(name, start, n);
    name[n] = 0;
    // Words after the tenth argument are dropped without a message.
    while (arg_count < CONSOLE_MAX_ARGS)
    {
        n = next_token(line, &pos, " ", &start);
        if (n == 0)
        {
            break;
        }
        if (n >= static_cast<size_t>(CONSOLE_ARG_SIZE))
        {
            console_printf("Argument too long (more than %d characters)", CONSOLE_ARG_SIZE - 1);
            // Forgets the arguments already split, so the refused line leaves none behind. No
            // handler has run yet at this point.
            arg_count = 0;
            return;
        }
        std::memcpy(args[arg_count], start, n);
        args[arg_count][n] = 0;
        arg_count++;
    }
    for (int32_t i = 0; i < command_count; i++)
    {
        if (str_ieq(commands[i].name, name))
        {
            commands[i].handler(&commands[i]);
            return;
        }
    }
    console_printf("Unknown command: %s", name);
}

bool console_run_file(const char* name)
{
    char path[MAX_PATH_LEN];
    if (!sys_resolve_path(name, path, sizeof(path)))
    {
        return false;
    }
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
    {
        return false;
    }
    char line[CONSOLE_EXEC_CHARS + 1];
    int32_t length = 0;
    bool too_long = false;
    int32_t number = 1;
    for (;;)
    {
        int c = std::fgetc(f);
        if (c == '\r')
        {
            // Every CR is dropped, not just one before LF, so it neither counts towards the length
            // nor reaches an argument.
            continue;  // lines may end in CR LF
        }
        if (c != EOF && c != '\n')
        {
            if (length < CONSOLE_EXEC_CHARS)
            {
                line[length++] = static_cast<char>(c);
            }
            else
            {
                // The rest of an overlong line is still read but not stored. Running its first 127
                // characters could carry out a different command from the one written.
                too_long = true;
            }
            continue;
        }
        // length is at most 127 here, which is the last index of the buffer. The end of the file
        // also closes a line, so a last line without a line break still runs.
        line[length] = 0;
        if (too_long)
        {
            console_printf("%s line %d is longer than %d characters: skipped", name, number,
                           CONSOLE_EXEC_CHARS);
        }
        else
        {
            console_execute(line);
        }
        if (c == EOF)
        {
            break;
        }
        length = 0;
        too_long = false;
        number++;
    }
    std::fclose(f);
    return true;
}

void console_init()
{
    // The table must be registered before startup.cfg runs, or its commands would be unknown. The
    // file's result is ignored because it is optional, and the hint is printed last so that it is
    // the newest line.
    console_clear();
    register_table();
    console_run_file(STARTUP_CFG);
    console_printf("Type 'HELP' for help with console Commands.");
}

// ---- Input ----

static bool alone()
{
    return game_settings.player_count < 2;
}

static void open_console()
{
    open_flag = true;
    // The pause is set only for a lone player outside demos, and only if the game isn't paused
    // already. paused_tics then records that close_console has to lift it; a pause set elsewhere
    // survives the console.
    if (alone() && game_settings.record_state == 0 && game_settings.tic_pause == 0)
    {
        game_settings.tic_pause = 1;
        paused_tics = true;
    }
}

static void close_console()
{
    open_flag = false;
    if (game_settings.player_count > 1 && game_settings.game_mode != MODE_COOPERATIVE)
    {
        status_bar_redraw = 1;
    }
    if (paused_tics)
    {
        game_settings.tic_pause = 0;
        paused_tics = false;
    }
}

static void set_input(const char* text)
{
    // Counts the length from the copy, not from text, so the counters stay right when the text is
    // cut to the size of input.
    str_copy(input, sizeof(input), text);
    input_length = static_cast<int32_t>(std::strlen(input));
    input_spaces = 0;
    for (int32_t i = 0; i < input_length; i++)
    {
        input_spaces += input[i] == ' ' ? 1 : 0;
    }
}

static void add_char(char c)
{
    if (input_length < CONSOLE_LINE_CHARS)
    {
        input[input_length++] = c;
        input[input_length] = 0;
        input_spaces += c == ' ' ? 1 : 0;
    }
}

static void delete_char()
{
    if (input_length > 0)
    {
        input_length--;
        // input_length has just been lowered, so it indexes the character being removed. The space
        // must be counted before the terminator overwrites it.
        input_spaces -= input[input_length] == ' ' ? 1 : 0;
        input[input_length] = 0;
    }
}

static void enter_line()
{
    char line[CONSOLE_LINE_SIZE];
    // The copy is needed because set_input empties input before the command runs. The line is
    // printed first so that the command's own output appears below it.
    str_copy(line, sizeof(line), input);
    console_printf("%s", line);
    add_history(line);
    history_recall = -1;
    set_input("");
    console_execute(line);
}

static void page(int32_t step)
{
    // The furthest view has the oldest line at the bottom. With 25 lines, paging back goes from 0
    // to 10, 20 and then 24, not 30.
    int32_t last = line_count > 0 ? line_count - 1 : 0;
    view_offset += step;
    view_offset = view_offset < 0 ? 0 : (view_offset > last ? last : view_offset);
}

static bool ignored_key(uint8_t k)
{
    static const uint8_t keys[] = {0x0F, 0x1D, 0x29, KEY_LSHIFT, KEY_RSHIFT, 0x38, 0x3A, 0x45,
                                   0x5E, 0x61, 0x65, 0x66, 0x69, KEY_LEFT, KEY_RIGHT};
    return std::memchr(keys, k, sizeof(keys)) != nullptr;
}

static void typed_key(uint8_t k)
{
    switch (k)
    {
    case KEY_ESCAPE:
        close_console();
        return;
    case 0x0E:
    case 0x5F:
        delete_char();
        return;
    case KEY_ENTER:
    case 0x68:
        enter_line();
        return;
    case KEY_SPACE:
        add_char(' ');
        return;
    case KEY_UP:
        if (history_count > 0)
        {
            // From -1 the first press shows entry 0, the newest; further presses stop at the
            // oldest. Recalling replaces whatever was being typed.
            history_recall = history_recall < history_count - 1 ? history_recall + 1 : history_recall;
            set_input(history_line(history_recall));
        }
        return;
    case KEY_DOWN:
        // Stops at the newest entry and does not bring back an empty line.
        if (history_recall > 0)
        {
            history_recall--;
            set_input(history_line(history_recall));
        }
        return;
    case 0x62:
        view_offset = 0;
        return;
    case 0x63:
        page(CONSOLE_PAGE_LINES);
        return;
    case 0x64:
        page(-CONSOLE_PAGE_LINES);
        return;
    default:
        break;
    }
    if (ignored_key(k))
    {
        return;
    }
    bool shifted = key_state[KEY_LSHIFT] != 0 || key_state[KEY_RSHIFT] != 0;
    uint8_t c = keyboard_char(k, shifted);
    // Only printable ASCII enters the line; anything else keyboard_char returns is dropped.
    if (c >= 32 && c < 127)
    {
        add_char(static_cast<char>(c));
    }
}

void console_handle_input()
{
    if (Classic != 0)
    {
        open_flag = false;
        return;
    }
    if (control_function_active(gamefunc_Console) != 0)
    {
        // Clearing the function makes one press toggle once; left active, it could toggle again on
        // the next call.
        control_clear_function(gamefunc_Console);
        if (open_flag)
        {
            close_console();
        }
        else
        {
            open_console();
        }
    }
    if (!open_flag || key_waiting == 0)
    {
        return;
    }
    uint8_t k = last_scan;
    // The key is consumed here, so the same press is not typed again on the next call. While the
    // console is closed the return above leaves it for other code.
    key_waiting = 0;
    if (k < MAX_KEYS)
    {
        key_state[k] = 0;
    }
    typed_key(k);
}

// ---- Drawing ----

static void draw_text(int32_t x, int32_t y, const char* text, int32_t palette)
{
    // Tabs and other control characters of printed text show as spaces.
    char shown[CONSOLE_LINE_SIZE];
    size_t n = 0;
    for (; text[n] != 0 && n < sizeof(shown) - 1; n++)
    {
        auto c = static_cast<uint8_t>(text[n]);
        // The test uses the unsigned value because char may be signed: a byte such as 0xE9 would
        // otherwise be negative, count as below 32 and turn into a space.
        shown[n] = c < 32 ? ' ' : text[n];
    }
    shown[n] = 0;
    draw_small_text(x, y, shown, palette, OVERLAY_FLAGS);
}

static int32_t device(int32_t (*read)(int32_t), int32_t n)
{
    // A device reader may be absent; its axes, buttons and hats then show as 0.
    return read != nullptr ? read(n) : 0;
}

static void draw_debug_overlays()
{
    char text[64];
    if (DebugJoystick != 0)
    {
        draw_text(2, 2, "Debug Joystick", 17);
        for (int32_t i = 0; i < MAX_JOY_AXES; i++)
        {
            str_format(text, sizeof(text), "Joystick Axis%d: Raw: %d  Used:%d", i,
                       device(control_devices.joystick_axis, i), control_joystick_axis(i));
            draw_text(2, 12 + 8 * i, text, 23);
        }
        for (int32_t i = 0; i < MAX_JOY_BUTTONS; i++)
        {
            str_format(text, sizeof(text), "Button%d: %d", i, device(control_devices.joystick_button, i));
            draw_text(i < 16 ? 2 : 55, 60 + 8 * (i % 16), text, 23);
        }
        for (int32_t i = 0; i < MAX_JOY_HATS; i++)
        {
            str_format(text, sizeof(text), "Hat%d: %d", i, device(control_devices.joystick_hat, i));
            draw_text(110, 60 + 8 * i, text, 23);
        }
    }
    if (DebugSound != 0)
    {
        int32_t active = 0, starts = 0, ends = 0;
        {
            // The counters are copied inside this small block so that the guard is released before
            // the slower formatting and drawing.
            audio_guard_t guard;
            active = MV_VoicesActive;
            starts = MV_VoiceStarts;
            ends = MV_VoiceEnds;
        }
        draw_text(2, 2, "Debug Sound", 17);
        str_format(text, sizeof(text), "Active sounds: %u", static_cast<unsigned>(active));
        draw_text(2, 10, text, 23);
        str_format(text, sizeof(text), "Allocate Calls: %u", static_cast<unsigned>(starts));
        draw_text(2, 18, text, 23);
        str_format(text, sizeof(text), "Deallocate Calls: %d", ends);
        draw_text(2, 26, text, 23);
    }
}

static void draw_open_console()
{
    // Half the frame height less a twenty-fourth: a height of 480 gives 240 - 20 = 220 rows. The
    // tiles step by 128 and overshoot, so the clip at rows - 1 trims the last row of them.
    int32_t rows = frame_height / 2 - frame_height / 24;
    int32_t flags = 216 | (TransConsole != 0 ? TILE_TRANSLUCENT : 0);
    for (int32_t y = 0; y < rows; y += 128)
    {
        for (int32_t x = 0; x < frame_width; x += 128)
        {
            draw_screen_tile(x << 16, y << 16, 65536, 0, CONSOLE_BACKGROUND_TILE, 8, 0, flags, 0, 0,
                             frame_width - 1, rows - 1);
        }
    }
    const int32_t ornament_flags = TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN;
    draw_screen_tile(78 << 16, 94 << 16, 65536, 512, CONSOLE_ORNAMENT_TILE, 24, 0, ornament_flags,
                     0, 0, frame_width - 1, frame_height - 1);
    draw_screen_tile(238 << 16, 94 << 16, 65536, 512, CONSOLE_ORNAMENT_TILE, 24, 0, ornament_flags,
                     0, 0, frame_width - 1, frame_height - 1);
    int32_t i = view_offset;
    // Lines are drawn from the bottom up, newest first, at y = 75, 67 and so on to 3. That makes
    // ten lines, the same as CONSOLE_PAGE_LINES, so one page step shows entirely different lines
    // until an end is reached.
    for (int32_t y = 75; y > -5 && i < line_count; y -= 8, i++)
    {
        draw_text(INPUT_X, y, console_line(i), SetConsoleColor);
    }
    draw_text(INPUT_X, CONSOLE_INPUT_Y, input, 0);
    draw_text(VERSION_X, CONSOLE_INPUT_Y, "Quelm 19", 17);
    // For "Level 2 3" there are 9 characters, 2 of them spaces: 5 + 5 * 2 + 4 * 7 = 43.
    int32_t cursor_x = INPUT_X + 5 * input_spaces + 4 * (input_length - input_spaces);
    // The palette alternates between 1 and 2 with each second of the system clock, which makes the
    // cursor blink even while the game is paused.
    draw_text(cursor_x, CONSOLE_INPUT_Y, "_", (std::time(nullptr) & 1) == 0 ? 1 : 2);
}

void console_draw()
{
    if (Classic != 0)
    {
        return;
    }
    draw_debug_overlays();
    if (open_flag)
    {
        draw_open_console();
        return;
    }
    // Caps the setting at the size of the ring. Zero or a negative value draws nothing, as the
    // loop below then never starts.
    int32_t n = NumConsoleLines < CONSOLE_MAX_LINES ? NumConsoleLines : CONSOLE_MAX_LINES;
    for (int32_t i = 0; i < n && i < line_count; i++)
    {
        // The newest line is lowest: with n = 3 the lines sit at y = 19, 11 and 3. When fewer
        // lines exist than n, the upper places stay empty.
        draw_text(INPUT_X, 8 * (n - i) - 5, console_line(i), SetConsoleColor);
    }
}
