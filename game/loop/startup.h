// Program entry and start-up in its fixed order, the orderly exit and the shutdown hook.
// Owns the edition table, the add-on probe result, the program's CRC and the base path.
#pragma once

#include <cstdint>

constexpr int KNOWN_EDITION_COUNT = 5;
constexpr int BASE_PATH_SIZE = 8000;
constexpr int MAX_BASE_CANDIDATES = 9;

struct known_edition_t
{
    uint32_t crc;
    char name[15];  // 14 characters, blank-padded
    int32_t size;
};

// Data editions by the CRC-32 of the whole base archive; the last row is the unknown one.
extern const known_edition_t known_editions[KNOWN_EDITION_COUNT];

extern uint8_t addon_content;       // 0..4, from the probe of member files
extern uint32_t program_crc;        // CRC-32 of the program file, 0 when unreadable
extern uint8_t tics_enabled;        // while 0 the timer service does nothing
extern uint8_t quick_exit_started;  // a quick exit was begun by its key combination
extern char base_archive_path[BASE_PATH_SIZE];

// Runs the whole start-up and then the main loop; never returns.
[[noreturn]] void program_entry(int argc, char** argv);

// Lists the candidate base archives and chooses one into path (empty when none).
void find_base_archive(char* path);

// Leaves the program in order: farewells, shutdown hook, message, then exit with code
// (0 for the user's own ends, non-zero when a failure ends the run).
[[noreturn]] void game_exit(const char* message, int code = 0);

// The shutdown hook installed at start-up.
void shutdown_callback();

// Gives the engine the game's timer service, its orderly exit and its full-screen setting;
// program entry runs it first, and tests that need the game's hooks.
void install_engine_hooks();

// Points the seams of the game tic, the timer service and the main loop at the modules
// built: the player tic, the effectors, the local input and the game view.
void install_game_services();

// Every module's services as program entry installs them after the engine hooks: level
// entry, the game services, the sector logic, weapons, screens, actors, demos and saves.
void install_program_services();

// Start-up state of this module (tests).
void startup_reset();
