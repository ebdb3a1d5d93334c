// Saved games in ten slots: the save (written to a temporary file that replaces the slot's
// file only once it is written whole), the load that restarts the game from a slot after the
// whole file was decoded and checked (save_image.h), the slot headers the menus show, and the
// requests that make every machine of a network game save or load at the same tic. Owns the
// slot last saved or loaded, the header name read for the menus and the seams of the
// front-end and network services it calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/config/config.h"

constexpr int16_t TILE_LOAD_PICTURE = 9213;    // the picture of a slot's header or a loaded game
constexpr int16_t QUOTE_GAME_SAVED = 122;
constexpr int16_t QUOTE_SAVE_VERSION = 114;
constexpr int16_t QUOTE_SAVE_PLAYERS = 124;
constexpr int32_t SAVE_REQUEST_BIT = 0x80;     // with the slot complemented: every machine saves

// What a slot's header holds for the menus.
struct save_header_t
{
    int32_t players;
    int32_t episode;
    int32_t level;
    int32_t skill;
};

// Services of other modules; a null entry is left out.
struct save_seams_t
{
    void (*show_player_quote)(int16_t quote, int16_t player);
    // Draws the text centred on the point in the menus' font (320 by 200 coordinates).
    void (*draw_menu_text)(int32_t x, int32_t y, const char* text);
    // Marks the whole status bar for redrawing.
    void (*redraw_status_bar)();
    // The network prediction starts again from the own player.
    void (*reset_prediction)();
};

extern save_seams_t save_seams;
extern int8_t last_save_slot;                              // -1 until a game is saved or loaded
extern char save_header_name[SAVE_SLOT_NAME_LEN + 1];      // the slot name read_save_header found

// The file name of the slot (0..9) saved at the requester's request: "game<slot>.sav" for
// the own player's, "game<A+slot>_<requester>.sav" for another's in a network game.
void save_file_name(int32_t slot, int32_t requester, char* out, size_t size);

// Saves the running game to a slot; a slot with SAVE_REQUEST_BIT set and the slot
// complemented asks every machine of the game to save in its next input record. 0 when saved,
// -1 otherwise (a request, a bad slot, a write that failed: the slot keeps its old file).
int32_t save_game(int32_t slot);

// Loads the slot in the low byte for the requester in the next byte (SAVE_REQUEST_BIT asks
// every machine, as for save_game) and restarts the game from it. 0 when loaded or asked;
// non-zero when the file is missing, of another version or player count, or damaged: the
// game is then left as it was.
int32_t load_saved_game(int32_t argument);

// The header of the slot's single-player file for the menus: players, episode, level and
// skill, its name into save_header_name and its picture into TILE_LOAD_PICTURE. 0 when read,
// -1 when the slot has no file, 1 for another version (quote 114) or a damaged header.
int32_t read_save_header(int32_t slot, save_header_t* out);

// Creates or truncates the file, writes the buffer and closes it; false when any of it failed.
bool write_whole_file(const char* name, const void* buffer, int32_t length);

// The menus' save and load: the slot's name (19 characters kept) and the save, or in a network
// game the request to every machine. 0 when done or asked.
int32_t save_game_to_slot(int32_t slot, const char* name);
int32_t load_game_slot(int32_t slot);

// The own view drawn once into the save picture and its snapshot written to brax3d.tmp.
void take_save_picture();

// The save a network game's tic serves for a request: the picture, then the save.
int32_t serve_network_save(int32_t slot);

// Hands the game tic its save and load and the interpreter the saved-game test (start-up).
void install_save_services();

// No slot saved, no header, seams null (start-up state, tests).
void savegame_reset();
