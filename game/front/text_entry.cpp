// One-line text entry.
#include "game/front/text_entry.h"

#include <cstring>

#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/tables.h"
#include "game/front/text.h"

// Applies at most one waiting key to the caller's text per call, then draws the text with an
// animated cursor behind it. The key is taken out of key_waiting before it is judged, so it acts
// once even when it changes nothing. Enter and Escape return at once, with the text as it was and
// nothing drawn in that call.
static constexpr uint8_t SCAN_BACKSPACE = 0x0E;
static constexpr uint8_t SCAN_PAD_ENTER = 104;
static constexpr int32_t CURSOR_SCALE = 32768;

int32_t edit_text_line(int32_t x, int32_t y, char* buffer, int32_t maximum, int32_t mode)
{
    // The search stops at maximum, so text with no terminator before that is cut there; a maximum
    // of 0 or less empties the buffer, which still needs one byte.
    size_t length = strnlen(buffer, static_cast<size_t>(maximum > 0 ? maximum : 0));
    buffer[length] = 0;
    // 1.
    if (key_waiting != 0)
    {
        key_waiting = 0;
        uint8_t code = last_scan;
        if (code == SCAN_BACKSPACE)
        {
            if (length > 0)
            {
                buffer[--length] = 0;
            }
        }
        else if (code == KEY_ENTER || code == SCAN_PAD_ENTER)
        {
            // Clearing the held state keeps code that polls key_state from seeing the same press
            // again.
            key_state[code] = 0;
            return 1;
        }
        else if (code == KEY_ESCAPE)
        {
            key_state[KEY_ESCAPE] = 0;
            return -1;
        }
        else
        {
            bool shifted = key_state[KEY_LSHIFT] != 0 || key_state[KEY_RSHIFT] != 0;
            uint8_t c = keyboard_char(code, shifted);
            if (c >= 'a' && c <= 'z')
            {
                c = static_cast<uint8_t>(c - 'a' + 'A');
            }
            if (c >= 32 && c <= 126 && static_cast<int32_t>(length) < maximum)
            {
                buffer[length++] = static_cast<char>(c);
                buffer[length] = 0;
            }
        }
    }
    // 2.
    if (mode == ENTRY_NO_DRAW)
    {
        return 0;
    }
    char masked[ENTRY_MASK_LIMIT + 1];
    const char* shown = buffer;
    if (mode == ENTRY_MASKED)
    {
        size_t n = length < ENTRY_MASK_LIMIT ? length : ENTRY_MASK_LIMIT;
        std::memset(masked, '*', n);
        masked[n] = 0;
        shown = masked;
    }
    // 3.
    int32_t end = draw_big_text(x, y, shown, 0, TEXT_FLAGS);
    int32_t shade = 4 - (sine_table[(game_clock << 4) & 2047] >> 11);
    // The frame changes every 8 counts of game_clock and the cycle lasts 56: at 60, 60 >> 3 is 7
    // and 7 % 7 is 0, so tile 2813.
    int32_t tile = ENTRY_CURSOR_FIRST + (game_clock >> 3) % ENTRY_CURSOR_FRAMES;
    draw_screen_tile((end + 4) << 16, (y + 3) << 16, CURSOR_SCALE, 0, tile, shade, 0,
                     TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN, 0, 0, frame_width - 1,
                     frame_height - 1);
    return 0;
}
