// Keyboard state under one-byte key codes (set 1 make codes, extended keys folded into
// the free codes 0x5A-0x6C), the last key pressed, the key-waiting flag, characters and
// key names.
// Owns key_state and the tables; fed one scan byte at a time by the event driver.
#pragma once

#include <cstdint>

constexpr int MAX_KEYS = 128;

constexpr uint8_t KEY_ESCAPE = 0x01;
constexpr uint8_t KEY_ENTER = 0x1C;
constexpr uint8_t KEY_LSHIFT = 0x2A;
constexpr uint8_t KEY_RSHIFT = 0x36;
constexpr uint8_t KEY_SPACE = 0x39;
constexpr uint8_t KEY_PAUSE = 0x59;
constexpr uint8_t KEY_UP = 0x5A;
constexpr uint8_t KEY_DOWN = 0x6A;
constexpr uint8_t KEY_LEFT = 0x6B;
constexpr uint8_t KEY_RIGHT = 0x6C;

extern uint8_t key_state[MAX_KEYS];
extern uint8_t last_scan;
extern uint8_t key_waiting;

// Fills the tables and clears the key state (start-up step 11).
void keyboard_startup();

// Applies one scan byte of set 1 (0xE0 prefixes an extended key, 0xE1 is ignored).
void keyboard_handle_scan(uint8_t b);

void keyboard_clear_keys();

// Pumps pending events, then clears the key state and key_waiting.
void keyboard_flush();

// Pumps pending events and answers key_waiting.
uint8_t keyboard_key_waiting();

// Waits (yielding) for a key press and answers its character, shifted while a Shift key is
// down; 255 when the key gives none.
uint8_t keyboard_wait_char();

// Character of a key code from the normal or shifted table; 255 for none or codes >= 0x80.
uint8_t keyboard_char(uint8_t code, bool shifted);

// First key name of the low 8 bits of code, null when none.
const char* keyboard_scan_name(int32_t code);
// Code of the first name equal to name ignoring case, 0 when none.
uint8_t keyboard_name_scan(const char* name);
