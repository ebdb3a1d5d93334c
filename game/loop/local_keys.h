// The keys that act on this machine only, outside the input records: the function keys that
// open menus and help pictures, quick save and load, the view and message switches, the music
// change, the overhead map's zoom, the chat macros and remote sounds; the screenshot. (The
// one-line text entry of the chat and the menus is game/front/text_entry.h.) Owns the music chosen with Shift+F5, the
// clock time of the last map zoom step.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t KEY_F1 = 0x3B;
constexpr uint8_t KEY_F10 = 0x44;
constexpr uint8_t KEY_F12 = 0x58;
constexpr uint8_t KEY_LALT = 0x38;
constexpr uint8_t KEY_RALT = 0x65;
constexpr uint8_t KEY_BACKSPACE = 0x0E;
constexpr uint8_t KEY_PAD_ENTER = 0x68;

constexpr int32_t SCREENSHOT_NAME_CHARS = 511;
constexpr const char* SCREENSHOT_FOLDER = "screenshots";

constexpr int16_t QUOTE_MUSIC = 26;
constexpr int16_t QUOTE_SCREENSHOT = 103;
constexpr int16_t QUOTE_DEAD = 118;
constexpr int16_t SOUND_SCREEN_SIZE = 158;
constexpr int16_t SOUND_SCREENSHOT = 243;
constexpr int32_t MAP_ZOOM_MIN = 48;
constexpr int32_t MAP_ZOOM_MAX = 2048;

// Shift+F5's song (index into the level songs), and the level it was chosen in: another
// level plays its own song again.
extern int32_t music_select;
extern int32_t music_select_level;
extern int32_t map_zoom_time;  // game_clock at the last zoom step

// Once per drawn frame while the console is closed (and from the demo playback).
void local_keys();

// The screenshot's file name without folder and extension for the local time given: the
// program, the time and, in a game of several players, the players (their frags unless
// cooperative). Separators and control characters of player names become "_".
void screenshot_name(char* out, size_t size, int32_t year, int32_t month, int32_t day,
                     int32_t hour, int32_t minute, int32_t second);

// Writes the current frame as a BMP file into the screenshot folder and says so in quote 103.
void save_screenshot();

// No music chosen, zoom clock at 0 (start-up state, tests).
void local_keys_reset();
