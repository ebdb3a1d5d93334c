// The engine's arithmetic: sine and arctangent tables, the two 8x8 fonts and the brightness
// table of tables.dat, the square-root and reciprocal tables computed at start-up, the
// random generator and the integer square root and vector angle. Owns all of those tables
// and the random seed; the file's layout constants are shared with the data kit.
#pragma once

#include <cstdint>

constexpr char TABLES_FILE_NAME[] = "tables.dat";

constexpr int32_t SINE_COUNT = 2048;          // angles are 2048ths of a turn
constexpr int32_t SINE_ONE = 16384;           // sine_table holds 14-bit fractions
constexpr int32_t ARCTAN_FILE_COUNT = 640;    // entries stored in the file
constexpr int32_t ARCTAN_COUNT = 1280;        // the file's entries and their negated mirror
constexpr int32_t ARCTAN_CENTRE = 640;        // index of slope 0 in vector_angle's lookups
constexpr int32_t ARCTAN_STEPS_PER_UNIT = 160;  // index steps per unit of slope
constexpr int32_t FONT_BYTES = 1024;          // 128 characters of 8 rows of 8 bits
constexpr int32_t BRIGHTNESS_LEVELS = 16;
constexpr int32_t BRIGHTNESS_BYTES = BRIGHTNESS_LEVELS * 64;

// tables.dat: 2048 x int16 sine, 640 x int16 arctangent, font_8x8, font_small, brightness.
constexpr int32_t TABLES_FILE_SIZE =
    SINE_COUNT * 2 + ARCTAN_FILE_COUNT * 2 + FONT_BYTES * 2 + BRIGHTNESS_BYTES;

constexpr int32_t SQRT_ROOT_COUNT = 4096;
constexpr int32_t SQRT_SHIFT_COUNT = 4096 + 256;
constexpr int32_t RECIP_COUNT = 2048;

extern int16_t sine_table[SINE_COUNT];
extern int16_t arctan_table[ARCTAN_COUNT];
extern uint8_t font_8x8[FONT_BYTES];
extern uint8_t font_small[FONT_BYTES];
// Row l (16 levels) maps a 6-bit colour component to the component shown at brightness l.
extern uint8_t brightness_table[BRIGHTNESS_BYTES];
// Entry k = 2^41 / (2048 + k), for the renderer's reciprocals.
extern int32_t recip_table[RECIP_COUNT];
// engine_random's state; game state that save games store and level entry sets.
extern uint32_t random_seed;

// Computes the square-root and reciprocal tables and reads tables.dat (once per run); a
// missing, short or out-of-range file ends the run with a message (exit 1).
void load_tables_file();

// Checks and stores a tables.dat image; null on success, else the reason (tables unchanged)
// when it is short or a brightness entry leaves 0..63.
const char* parse_tables(const uint8_t* bytes, int32_t size);

// Next number 0..65535 of the game's deterministic sequence.
int32_t engine_random();

// Table approximation of sqrt(v) (close to it, not always its floor); 0..65530.
int32_t int_sqrt(uint32_t v);

// Angle 0..2047 of the vector (dx, dy), 0 along +x, 512 along +y; (0, 0) gives 0.
int32_t vector_angle(int32_t dx, int32_t dy);

// File tables zero, computed tables filled, seed 0, file not loaded (start-up state, tests).
void tables_reset();
