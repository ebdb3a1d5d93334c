// The in-game console over the upper half of the screen: the printed lines, a typed command
// line with its history, commands and integer variables from a table, startup.cfg run at
// start-up, the debug overlays, and the newest lines over the game while it is closed.
// Opened and closed by the game function Console. Owns the command table, the lines, the
// history, the input line, the arguments of the command being run, the open flag and the
// console's own variables (EnableCubic is the mixer's, TickRate and TicksPerFrame the
// game's settings).
#pragma once

#include <cstdint>

constexpr int32_t CONSOLE_MAX_COMMANDS = 32;
constexpr int32_t CONSOLE_NAME_SIZE = 64;    // at most 63 characters
constexpr int32_t CONSOLE_HELP_SIZE = 64;
constexpr int32_t CONSOLE_LINE_CHARS = 68;   // of a printed line and of the input line
constexpr int32_t CONSOLE_LINE_SIZE = 70;
constexpr int32_t CONSOLE_MAX_ARGS = 10;
constexpr int32_t CONSOLE_ARG_SIZE = 70;     // at most 69 characters
constexpr int32_t CONSOLE_PRINTF_CHARS = 511;
constexpr int32_t CONSOLE_EXEC_CHARS = 127;  // longest command line run (a startup.cfg line)
constexpr int32_t CONSOLE_MAX_LINES = 1024;  // the oldest line goes when a new one comes
constexpr int32_t CONSOLE_MAX_HISTORY = 256;
constexpr int32_t CONSOLE_PAGE_LINES = 10;
constexpr int32_t CONSOLE_MAX_NAME_CHARS = 10;

constexpr int32_t CONSOLE_BACKGROUND_TILE = 1141;
constexpr int32_t CONSOLE_ORNAMENT_TILE = 2494;
constexpr int32_t CONSOLE_INPUT_Y = 83;

constexpr const char* STARTUP_CFG = "startup.cfg";

struct console_command_t;
typedef void (*console_handler_t)(const console_command_t* command);

struct console_command_t
{
    char name[CONSOLE_NAME_SIZE];
    char help[CONSOLE_HELP_SIZE];
    int32_t* variable;  // null for a command
    console_handler_t handler;
};

// The console's own variables.
extern int32_t SetConsoleColor;  // palette of the lines
extern int32_t NumConsoleLines;  // lines shown while closed
extern int32_t Classic;          // the console stays closed
extern int32_t TransConsole;     // translucent background
extern int32_t DebugJoystick;
extern int32_t DebugSound;
extern int32_t DebugFileAccess;  // stored only

// Frees the lines, registers the table, runs startup.cfg (from the current folder) and
// prints the help hint (start-up).
void console_init();

// Frees the lines and the history (shut-down).
void console_shutdown();

// Formats (at most CONSOLE_PRINTF_CHARS characters) and adds the text as lines: one per
// line of the text, each cut to CONSOLE_LINE_CHARS.
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void console_clear();
bool console_is_open();
// Opens or closes without the tic bookkeeping of the Console key.
void console_set_open(bool open);

// Runs one command line. An unknown command, a bad number or a line or argument that is too
// long gives a message; nothing else happens then.
void console_execute(const char* line);

// Runs each line of the file (at most CONSOLE_EXEC_CHARS characters; longer ones are
// refused with a message) as by console_execute; false when the file is not there.
bool console_run_file(const char* name);

// Once per frame from the frame overlays: the Console key, then the key typed.
void console_handle_input();
// Once per frame from the frame overlays: the debug overlays, then the open console or the
// newest lines.
void console_draw();

int32_t console_arg_count();
// Argument n (0 is the first after the command name); "" past the count.
const char* console_arg(int32_t n);
int32_t console_command_count();
// Command i in registration order; null past the count.
const console_command_t* console_command_at(int32_t i);
// Adds a command (variable null) or a variable; false when the table is full or handler is
// null. The name is cut to 63 characters, the help text likewise.
bool console_add_command(const char* name, const char* help, int32_t* variable,
                         console_handler_t handler);

// The lines, newest first (0 is the newest); null past the count.
int32_t console_line_count();
const char* console_line(int32_t i);
// Lines the view is scrolled back from the newest (0 follows new lines).
int32_t console_view_offset();
// The line being typed.
const char* console_input();
int32_t console_history_count();

// Everything back to start-up: no lines, history or commands, closed, variables at their
// defaults (tests).
void console_reset();
