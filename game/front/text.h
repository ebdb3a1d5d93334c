// Text on the game screen drawn from picture tiles (the large and the small font), the
// weapon and hand tiles in the view window, the four-line message history and the players'
// quotes. Owns the message lines with their timers and the message position; sets the game
// view's border redraw request.
#pragma once

#include <cstdint>

// Large font: character c ('!'..'~') is tile c + BIG_FONT_BASE.
constexpr int32_t BIG_FONT_BASE = 2789;
constexpr int32_t BIG_FONT_SPACE = 5;
constexpr int32_t BIG_FONT_DIGIT = 8;
// Small font: character c, upper-cased, is tile c + SMALL_FONT_BASE.
constexpr int32_t SMALL_FONT_BASE = 3039;
constexpr int32_t SMALL_FONT_SPACE = 5;
constexpr int32_t SMALL_FONT_ADVANCE = 4;
constexpr int32_t MAX_TEXT_CHARS = 127;  // texts are cut to this many characters

constexpr int32_t TEXT_CENTRE_X = 160;   // a large-font text at this x is centred
constexpr int32_t TEXT_FLAGS = 26;       // design units, whole screen, top-left corner

constexpr int32_t MESSAGE_LINES = 4;
constexpr int32_t MESSAGE_LINE_SIZE = 128;
constexpr int32_t MESSAGE_TIME = 180;    // tics a message line stays
constexpr int32_t QUOTE_TIME = 100;      // tics a quote stays
constexpr int32_t MESSAGE_BASE_FULL = 192;    // lowest message row with no status bar
constexpr int32_t MESSAGE_BASE_BAR = 155;     // lowest message row above a status bar
constexpr int32_t MESSAGE_STEP = 8;
constexpr int32_t QUOTE_REPEATABLE = 26;  // re-showing this quote asks for the redraws again
constexpr int32_t QUOTE_STICKY_A = 115;   // these two are not replaced by others while shown
constexpr int32_t QUOTE_STICKY_B = 116;

// Line 0 is the newest; a line shows while its timer is above 0.
extern char message_lines[MESSAGE_LINES][MESSAGE_LINE_SIZE];
extern int16_t message_timers[MESSAGE_LINES];
// The lowest message row, kept between frames, limited to the base each frame and moved by
// the tics toward the chat prompt's base row.
extern int16_t message_y;
extern int16_t chat_prompt_y;

// Large-font text at (x, y) in palette 0, centred when x is TEXT_CENTRE_X; the text ends at
// its first character outside '!'..'~' other than a space. Returns x after the text.
int32_t draw_big_text(int32_t x, int32_t y, const char* text, int32_t shade, int32_t flags);

// The same in a palette, flags TEXT_FLAGS.
int32_t draw_big_text_pal(int32_t x, int32_t y, const char* text, int32_t shade,
                          int32_t palette);

// Small-font text at (x, y), shade 0, upper-cased and cut to MAX_TEXT_CHARS; returns x after
// the text. Bytes above 127 advance without drawing.
int32_t draw_small_text(int32_t x, int32_t y, const char* text, int32_t palette, int32_t flags);

int32_t draw_small_text_shaded(int32_t x, int32_t y, const char* text, int32_t shade,
                               int32_t palette, int32_t flags);

// A weapon or hand tile in the view window, in the floor palette of the viewed player's
// sector; flags bit 2 turns it upside down, and clipping to the window is always added.
void draw_weapon_sprite(int32_t x, int32_t y, int32_t tile, int32_t shade, int32_t flags);

void draw_weapon_sprite_pal(int32_t x, int32_t y, int32_t tile, int32_t shade, int32_t flags,
                            int32_t palette);

// Shows quote n (0..MAX_QUOTES - 1, others ignored) to player p for QUOTE_TIME tics, unless
// quotes are switched off and force is 0, or a sticky quote is showing.
void show_player_quote(int32_t quote, int32_t player, int32_t force);

// Pushes text (cut to MAX_TEXT_CHARS) as the newest message line, the oldest falls out.
void add_message_line(const char* text);

// Draws the message lines and the viewed player's quote.
void draw_message_lines();

// One game tic of the message timers (one reaching 0 asks for the status bar), and the
// lowest message row a step toward the chat prompt's base.
void count_down_message_lines();

void text_reset();
