// Cheat words: the B and H keys together start the typing, then a word of the table changes
// the game at once on this machine. Only in a game of one machine that neither records nor
// plays a demo, and not at skill 4. Owns the table and the typed characters.
#pragma once

#include <cstdint>

constexpr int32_t CHEAT_COUNT = 26;
constexpr int32_t CHEAT_WORD_SIZE = 14;
constexpr int32_t CHEAT_BUFFER_SIZE = 10;  // typing ends when a tenth character would come
constexpr char CHEAT_DIGIT = '#';          // any digit in a word of the table

constexpr uint8_t KEY_B = 0x30;
constexpr uint8_t KEY_H = 0x23;

// Entries of the table by effect.
constexpr int32_t CHEAT_GOD = 0;
constexpr int32_t CHEAT_EVERYTHING = 1;
constexpr int32_t CHEAT_LEVEL = 2;
constexpr int32_t CHEAT_COORDINATES = 3;
constexpr int32_t CHEAT_THIRD_PERSON = 4;
constexpr int32_t CHEAT_NOTHING = 5;
constexpr int32_t CHEAT_OPEN_DOORS = 6;
constexpr int32_t CHEAT_CASH = 7;
constexpr int32_t CHEAT_ITEMS_AND_KEYS = 8;
constexpr int32_t CHEAT_FRAME_RATE = 9;
constexpr int32_t CHEAT_SKILL = 10;
constexpr int32_t CHEAT_QUOTE_105 = 11;
constexpr int32_t CHEAT_STEROIDS = 12;
constexpr int32_t CHEAT_MONSTERS = 13;
constexpr int32_t CHEAT_QUOTE_99 = 16;
constexpr int32_t CHEAT_SHOW_MAP = 17;
constexpr int32_t CHEAT_GOD_2 = 18;
constexpr int32_t CHEAT_QUOTE_79 = 19;
constexpr int32_t CHEAT_NO_CLIP = 20;
constexpr int32_t CHEAT_WEAPONS = 21;
constexpr int32_t CHEAT_ITEMS = 22;
constexpr int32_t CHEAT_KEYS = 23;
constexpr int32_t CHEAT_CACHE_LOCKS = 24;

constexpr int16_t CHEAT_CODE_IDLE = 0;
constexpr int16_t CHEAT_CODE_PREFIX = -1;  // B held, waiting for H
constexpr int16_t CHEAT_CODE_TYPING = 1;

constexpr uint8_t ALL_KEYS = 7;
constexpr int32_t GOD_SPRITE_FLAGS = 257;

extern const char cheat_table[CHEAT_COUNT][CHEAT_WORD_SIZE];
extern char cheat_buffer[CHEAT_BUFFER_SIZE + 1];
extern int32_t cheat_buffer_count;

// Once per drawn frame before the local keys: the prefix, the typing and the effects.
void cheat_keys();

// Applies entry e of the table to the own player; typed is the word as typed (its digit
// places read for entries 2 and 10). False when the digits were refused.
bool apply_cheat(int32_t entry, const char* typed);

// The running and chosen episode and level are set: start that level. Alone, the own game
// state asks the loop to restart the level; the chain head of a network game starts it on
// every machine with the level-start packet. False when nothing was started (another
// player of a network game, or no network service to start it).
bool start_chosen_level();

// Buffer empty (start-up state, tests).
void cheats_reset();
