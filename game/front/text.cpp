// Fonts, message lines and quotes.
#include "game/front/text.h"

#include <cstring>

#include "Engine/src/frame.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "game/front/game_view.h"
#include "game/front/status_bar.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"

// Draws text in a large and a small tile font, and keeps two kinds of on-screen messages: a short
// stack of message lines shared by the screen, and one quote per player held in the player record.
// New lines enter at index 0 with a full timer, drawing walks up from there until a timer has run
// out, and the countdown ages the lines. Drawing also sets the row the chat prompt wants, and the
// countdown then moves the lines toward it, so the two pass state through message_y and
// chat_prompt_y.
char message_lines[MESSAGE_LINES][MESSAGE_LINE_SIZE];
// Tics left for the line of the same index; 0 means the line is not shown.
int16_t message_timers[MESSAGE_LINES];
// Screen row of the newest line; older ones stack upward from it.
int16_t message_y = MESSAGE_BASE_FULL;
int16_t chat_prompt_y = MESSAGE_BASE_FULL;

// One pixel, and also a scale of 1, in the 16.16 fixed point that draw_screen_tile takes.
static constexpr int32_t ONE = 65536;

// Copies at most MAX_TEXT_CHARS characters of text (null: none) and terminates.
static void copy_text(char* dst, const char* text)
{
    // dst needs room for MAX_TEXT_CHARS + 1 bytes; longer text is cut, and the bounded length
    // means text needs no terminator within the limit.
    size_t n = text != nullptr ? strnlen(text, MAX_TEXT_CHARS) : 0;
    std::memcpy(dst, text != nullptr ? text : "", n);
    dst[n] = 0;
}

// Clips to the whole frame, so text may lie outside the game view, unlike the weapon sprites,
// which are held to the view.
static void draw_text_tile(int32_t x, int32_t y, int32_t tile, int32_t shade, int32_t palette,
                           int32_t flags)
{
    draw_screen_tile(x * ONE, y * ONE, ONE, 0, tile, shade, palette, flags, 0, 0,
                     frame_width - 1, frame_height - 1);
}

static bool in_big_font(uint8_t c)
{
    return c >= '!' && c <= '~';
}

static int32_t big_advance(uint8_t c)
{
    if (c == ' ')
    {
        return BIG_FONT_SPACE;
    }
    if (c >= '0' && c <= '9')
    {
        return BIG_FONT_DIGIT;
    }
    return tile_width[c + BIG_FONT_BASE];
}

// Returns the x after the last character. TEXT_CENTRE_X doubles as the request to centre, so text
// cannot start exactly at that column.
static int32_t big_text(int32_t x, int32_t y, const char* text, int32_t shade, int32_t palette,
                        int32_t flags)
{
    const auto* s = reinterpret_cast<const uint8_t*>(text != nullptr ? text : "");
    if (x == TEXT_CENTRE_X)
    {
        int32_t width = 0;
        // Measures with the same stop condition and advances as the drawing loop below, or the
        // text would sit off centre. The first character outside the font, the terminator
        // included, ends both loops, so the rest of such a string is dropped.
        for (const uint8_t* p = s; *p == ' ' || in_big_font(*p); p++)
        {
            width += big_advance(*p);
        }
        x = TEXT_CENTRE_X - (width >> 1);
    }
    for (const uint8_t* p = s; *p == ' ' || in_big_font(*p); p++)
    {
        if (*p != ' ')
        {
            draw_text_tile(x, y, *p + BIG_FONT_BASE, shade, palette, flags);
        }
        x += big_advance(*p);
    }
    return x;
}

int32_t draw_big_text(int32_t x, int32_t y, const char* text, int32_t shade, int32_t flags)
{
    return big_text(x, y, text, shade, 0, flags);
}

int32_t draw_big_text_pal(int32_t x, int32_t y, const char* text, int32_t shade,
                          int32_t palette)
{
    return big_text(x, y, text, shade, palette, TEXT_FLAGS);
}

int32_t draw_small_text_shaded(int32_t x, int32_t y, const char* text, int32_t shade,
                               int32_t palette, int32_t flags)
{
    char copy[MAX_TEXT_CHARS + 1];
    copy_text(copy, text);
    for (const char* p = copy; *p != 0; p++)
    {
        auto c = static_cast<uint8_t>(*p);
        // The text is drawn in capitals: 'a' (97) becomes 65, 'A'.
        if (c >= 'a' && c <= 'z')
        {
            c = static_cast<uint8_t>(c - 'a' + 'A');
        }
        if (c == ' ')
        {
            x += SMALL_FONT_SPACE;
            continue;
        }
        // Bytes above 127 would land on unrelated pictures: they only advance.
        if (c < 128)
        {
            draw_text_tile(x, y, c + SMALL_FONT_BASE, shade, palette, flags);
        }
        x += SMALL_FONT_ADVANCE;
    }
    return x;
}

int32_t draw_small_text(int32_t x, int32_t y, const char* text, int32_t palette, int32_t flags)
{
    return draw_small_text_shaded(x, y, text, 0, palette, flags);
}

void draw_weapon_sprite_pal(int32_t x, int32_t y, int32_t tile, int32_t shade, int32_t flags,
                            int32_t palette)
{
    // Bit 2 stays in the flags: mirrored and turned half round, the tile shows mirrored
    // left to right.
    int32_t angle = (flags & TILE_MIRROR_Y) != 0 ? 1024 : 0;
    draw_screen_tile(x * ONE, y * ONE, ONE, angle, tile, shade, palette,
                     flags | TILE_DESIGN_UNITS, view_left, view_top, view_right, view_bottom);
}

void draw_weapon_sprite(int32_t x, int32_t y, int32_t tile, int32_t shade, int32_t flags)
{
    // The sprite takes the floor palette of the viewed player's sector, and palette 0 when the
    // player or sector number is out of range.
    int32_t palette = 0;
    if (view_player >= 0 && view_player < MAX_PLAYERS)
    {
        int32_t s = players[view_player].sector;
        if (s >= 0 && s < sector_count)
        {
            palette = sectors[s].floor_palette;
        }
    }
    draw_weapon_sprite_pal(x, y, tile, shade, flags, palette);
}

static bool is_sticky(int32_t quote)
{
    return quote == QUOTE_STICKY_A || quote == QUOTE_STICKY_B;
}

void show_player_quote(int32_t quote, int32_t player, int32_t force)
{
    // The number comes from the script or the game: outside the table there is no text.
    if (quote < 0 || quote >= MAX_QUOTES || player < 0 || player >= MAX_PLAYERS)
    {
        return;
    }
    if (game_settings.show_messages != 1 && force == 0)
    {
        return;
    }
    player_rec& p = players[player];
    // While a sticky quote runs, only another sticky one may replace it; force skips the setting
    // above but not this check.
    if (p.quote_timer > 0 && !is_sticky(quote) && is_sticky(p.quote_index))
    {
        return;
    }
    p.quote_timer = QUOTE_TIME;
    // Repeating the quote already held only renews its timer, without a redraw, unless it is
    // QUOTE_REPEATABLE.
    if (p.quote_index != quote || quote == QUOTE_REPEATABLE)
    {
        p.quote_index = static_cast<int16_t>(quote);
        border_redraw = 1;
        status_bar_redraw = 1;
    }
}

void add_message_line(const char* text)
{
    for (int32_t i = MESSAGE_LINES - 1; i > 0; i--)
    {
        std::memcpy(message_lines[i], message_lines[i - 1], MESSAGE_LINE_SIZE);
        message_timers[i] = message_timers[i - 1];
    }
    copy_text(message_lines[0], text);
    message_timers[0] = MESSAGE_TIME;
    border_redraw = 1;
}

// The last tics fade out through the translucency bits.
static int32_t fade_flags(int32_t t)
{
    if (t >= 5)
    {
        return TEXT_FLAGS;
    }
    return t < 3 ? TEXT_FLAGS | TILE_TRANSLUCENT | TILE_REVERSE_BLEND
                 : TEXT_FLAGS | TILE_TRANSLUCENT;
}

void draw_message_lines()
{
    const int32_t base = game_settings.screen_size <= 0 ? MESSAGE_BASE_FULL : MESSAGE_BASE_BAR;
    // A greater y is lower on the screen, so this lifts the lines at once when the base moves up,
    // while a move down is left to the countdown.
    if (message_y > base)
    {
        message_y = static_cast<int16_t>(base);
    }
    bool typing = my_player >= 0 && my_player < MAX_PLAYERS &&
                  (players[my_player].mode_flags & PLAYER_MODE_TYPING) != 0;
    // While the player types, the target row is one step higher.
    chat_prompt_y = static_cast<int16_t>(typing ? base - MESSAGE_STEP : base);

    int32_t y = message_y;
    int32_t shown = 0;
    // Stopping at the first spent timer works because added lines start with the same time, so an
    // older line never outlasts a newer one.
    for (; shown < MESSAGE_LINES && message_timers[shown] > 0; shown++)
    {
        draw_big_text(TEXT_CENTRE_X, y, message_lines[shown], 0, fade_flags(message_timers[shown]));
        y -= MESSAGE_STEP;
    }

    if (view_player < 0 || view_player >= MAX_PLAYERS)
    {
        return;
    }
    const player_rec& p = players[view_player];
    int32_t t = p.quote_timer;
    // A quote is last drawn at timer 2, already in the strongest fade.
    if (t < 2 || p.quote_index < 0 || p.quote_index >= MAX_QUOTES)
    {
        return;
    }
    y = 0;
    if (game_settings.game_mode != MODE_COOPERATIVE && game_settings.screen_size > 0 &&
        game_settings.player_count > 1)
    {
        int32_t m = highest_chain_player();
        // Keeps the quote below the frag bar, 8 pixels for each four player numbers: highest
        // number 3 gives 8, 4 gives 16, 11 gives 24 and 12 gives 32.
        y = m < 4 ? 8 : (m < 8 ? 16 : (m < 12 ? 24 : 32));
    }
    if (is_sticky(p.quote_index))
    {
        // Sticky quotes go above the message lines just drawn instead of at the top, so they move
        // up as lines are added.
        y = message_y - MESSAGE_STEP * shown - 4;
    }
    char quote[QUOTE_SIZE + 1];
    // The copy adds a terminator, so a quote that fills its whole table entry still ends.
    std::memcpy(quote, quote_texts[p.quote_index], QUOTE_SIZE);
    quote[QUOTE_SIZE] = 0;
    draw_big_text(TEXT_CENTRE_X, y, quote, 0, fade_flags(t));
}

void count_down_message_lines()
{
    for (int16_t& t : message_timers)
    {
        // The redraw is asked for only on the tic a line runs out; spent timers stay at 0.
        if (t > 0 && --t == 0)
        {
            status_bar_redraw = 1;
        }
    }
    // The lowest row moves toward the chat prompt's base a row a tic when it is near.
    int32_t gap = chat_prompt_y - message_y;
    // A gap of -8 closes in 8 tics, one row each, while a gap of 40 or a screen size above 8 jumps
    // straight to the target.
    if (gap != 0 && gap >= -16 && gap <= 16 && game_settings.screen_size <= 8)
    {
        message_y = static_cast<int16_t>(message_y + (gap > 0 ? 1 : -1));
    }
    else
    {
        message_y = chat_prompt_y;
    }
}

// Clears the lines and both rows; the quotes in the player records are left as they are.
void text_reset()
{
    std::memset(message_lines, 0, sizeof(message_lines));
    std::memset(message_timers, 0, sizeof(message_timers));
    message_y = MESSAGE_BASE_FULL;
    chat_prompt_y = MESSAGE_BASE_FULL;
}
