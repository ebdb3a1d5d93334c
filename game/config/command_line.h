// The command line: slash options by their letter, a few dash options, the help text.
// Owns the one-run option flags and the answer to the host's auto-aim question.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int LEVELS_PER_EPISODE = 11;
constexpr int EPISODE_COUNT = 4;
constexpr int SKILL_COUNT = 5;
constexpr int FAKE_PLAYER_LIMIT = 17;

extern uint8_t autoaim_vote;      // 0 not asked, 1 the host may turn auto-aim off, 2 refused
extern uint8_t option_sound_off;  // /ns: no sound effects for this run only
extern uint8_t option_music_off;  // /nm: no music for this run only
extern uint8_t option_heap_line;  // /z

// Takes the game folder from "-game_dir DIR" before anything searches it.
void prescan_game_dir(int argc, char** argv);

// Applies the options in argument order, printing what it does; help, /j and a missing
// script file end the program.
void parse_command_line(int argc, char** argv);

// Prints the help text with argument 0 as the program name.
void show_help(char** argv);

// name into out with extension appended when its last path component holds no "."; false
// when it does not fit.
bool name_with_extension(char* out, size_t size, const char* name, const char* extension);

// Start-up state of this module (tests).
void command_line_reset();
