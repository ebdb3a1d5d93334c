// Fonts, message lines and quotes: advances, centring, the end of a text, upper-casing and
// cutting, the quote rules, positions and fades, and text at the screen's edges.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/src/draw2d.h"
#include "Engine/src/frame.h"
#include "Engine/src/palette.h"
#include "Engine/src/strutil.h"
#include "Engine/src/tables.h"
#include "game/front/game_view.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"
#include "tests/game/front/hud_frame.h"

namespace
{

// Draws texts into a test frame and reads the pixels back to see where the glyphs landed. Tests
// that measure positions fill font tiles with solid blocks of a known colour, so first_column and
// first_row can find a glyph by its colour alone. Where nothing may be drawn, the frame's checksum
// is compared with that of the empty frame. The message and quote tests set the shared player,
// settings and message globals by hand, call a step such as draw_message_lines or
// count_down_message_lines, and check the globals or the frame.
constexpr int32_t FLAGS = TEXT_FLAGS;

int32_t big_tile(char c)
{
    // The cast keeps a byte above 127 positive where char is signed; without it 0xC1 would give a
    // tile below the font's base.
    return static_cast<uint8_t>(c) + BIG_FONT_BASE;
}

int32_t small_tile(char c)
{
    return static_cast<uint8_t>(c) + SMALL_FONT_BASE;
}

// First column of row y showing colour, -1 when none.
int32_t first_column(const hud_test_t& t, int32_t y, uint8_t colour)
{
    for (int32_t x = 0; x < frame_width; x++)
    {
        if (t.at(x, y) == colour)
        {
            return x;
        }
    }
    return -1;
}

// First row showing colour anywhere, -1 when none.
int32_t first_row(const hud_test_t& t, uint8_t colour)
{
    for (int32_t y = 0; y < frame_height; y++)
    {
        if (first_column(t, y, colour) >= 0)
        {
            return y;
        }
    }
    return -1;
}

TEST(Text, BigTextAdvancesCentresAndEndsOutsideItsRange)
{
    hud_test_t t;
    t.solid_tile(big_tile('A'), 5, 7, 100);
    t.solid_tile(big_tile('B'), 6, 7, 101);
    t.solid_tile(big_tile('D'), 3, 7, 102);
    // The digit's tile is 4 wide while a digit advances 8, so the two can't be confused in the sum
    // below.
    t.solid_tile(big_tile('1'), 4, 7, 103);
    const uint32_t empty = t.crc();

    EXPECT_EQ(draw_big_text(TEXT_CENTRE_X, 50, "", 0, FLAGS), TEXT_CENTRE_X);
    EXPECT_EQ(t.crc(), empty) << "an empty text draws nothing";

    // A space advances 5, a digit 8 whatever its width, other characters their width.
    EXPECT_EQ(draw_big_text(10, 50, "A B1", 0, FLAGS), 10 + 5 + 5 + 6 + 8);
    // A covers 10 to 14, the space 15 to 19 and B 20 to 25; the digit starts at 26 and the end is
    // 26 + 8 = 34.
    EXPECT_EQ(first_column(t, 50, 100), 10);
    EXPECT_EQ(first_column(t, 50, 101), 20);
    EXPECT_EQ(first_column(t, 50, 103), 26);

    // Centred at 160: the width of "AB" is 11, so it starts at 160 - 5.
    EXPECT_EQ(draw_big_text(TEXT_CENTRE_X, 70, "AB", 0, FLAGS), 155 + 11);
    EXPECT_EQ(first_column(t, 70, 100), 155);

    // A tab ends the text for the measure and the drawing; so does a byte above 127.
    EXPECT_EQ(draw_big_text(TEXT_CENTRE_X, 90, "AB\tD", 0, FLAGS), 166);
    // Had D's 3 columns been measured too, the width would be at least 14 and the start no later
    // than 153.
    EXPECT_EQ(first_column(t, 90, 100), 155);
    // The literal is split because a hex escape takes in all the hex digits that follow it, so the
    // B would become part of the number. Drawing stops after A, at 10 + 5.
    EXPECT_EQ(draw_big_text(10, 110, "A\xC1" "B", 0, FLAGS), 15);
    // D occurs only behind the tab above, so its colour must be missing from the whole frame.
    EXPECT_EQ(first_row(t, 102), -1);
    EXPECT_EQ(first_column(t, 110, 101), -1);
}

TEST(Text, SmallTextUpperCasesDrawsEveryByteAndCutsAt127)
{
    hud_test_t t;
    t.solid_tile(small_tile('A'), 3, 5, 110);
    t.solid_tile(small_tile('B'), 3, 5, 111);
    t.solid_tile(small_tile('\t'), 3, 5, 112);
    t.solid_tile(small_tile('D'), 3, 5, 113);
    EXPECT_EQ(small_tile('\t'), 3048);

    EXPECT_EQ(draw_small_text(10, 20, "ab\td", 0, FLAGS), 10 + 16);
    EXPECT_EQ(first_column(t, 20, 110), 10);
    EXPECT_EQ(first_column(t, 20, 111), 14);
    EXPECT_EQ(first_column(t, 20, 112), 18) << "the tab is drawn as its tile";
    EXPECT_EQ(first_column(t, 20, 113), 22);

    EXPECT_EQ(draw_small_text(10, 40, "A B", 0, FLAGS), 10 + 4 + 5 + 4);
    EXPECT_EQ(first_column(t, 40, 111), 19);
    // A byte above 127 only advances.
    EXPECT_EQ(draw_small_text(10, 60, "A\xC1" "B", 0, FLAGS), 22);
    EXPECT_EQ(first_column(t, 60, 111), 18);

    std::string long_text(200, 'B');
    long_text[126] = 'A';
    long_text[127] = 'D';
    // Starting at -400 brings the end of the text into the frame: index 126 lands at column 104,
    // and index 127 would land at 108, where first_column would find it.
    EXPECT_EQ(draw_small_text(-400, 80, long_text.c_str(), 0, FLAGS), -400 + 127 * 4);
    EXPECT_EQ(first_column(t, 80, 110), -400 + 126 * 4);
    EXPECT_EQ(first_column(t, 80, 113), -1) << "the 128th character is cut";
}

// The kit's own fonts drawn beyond every edge: cut at the frame, nothing written outside it.
TEST(Text, TextAtTheScreenEdgesIsCutThere)
{
    for (const auto& [w, h] : {std::pair{320, 200}, std::pair{200, 120}, std::pair{641, 401}})
    {
        hud_test_t t(w, h);
        draw_big_text(300, 196, "AT THE EDGE OF THE SCREEN", 0, FLAGS);
        draw_big_text(-12, -4, "TOP LEFT", 0, FLAGS);
        draw_small_text(310, 197, "SMALL TEXT PAST THE EDGE", 0, FLAGS);
        draw_small_text(-9, -2, "LEFT", 0, FLAGS);
        draw_big_text_pal(200, 100, "MIDDLE OF THE WAY OUT", 0, 0);
        // Extreme values give long numbers: the position takes eleven characters, and the seed
        // lies above the largest signed 32-bit value, 2147483647.
        players[0].pos_x = -2000000000;
        random_seed = 4000000000u;
        draw_coordinates(0);
        EXPECT_TRUE(t.guards_intact()) << w << "x" << h;
        int32_t right = 0, bottom = 0, left = 0;
        for (int32_t y = 0; y < frame_height; y++)
        {
            // The comparison adds 0 or 1, so the sums count edge pixels that differ from the
            // background. They keep the guard check from passing merely because no text came near
            // an edge.
            right += t.at(frame_width - 1, y) != HUD_BACKGROUND;
            left += t.at(0, y) != HUD_BACKGROUND;
        }
        for (int32_t x = 0; x < frame_width; x++)
        {
            bottom += t.at(x, frame_height - 1) != HUD_BACKGROUND;
        }
        EXPECT_GT(right, 0) << "text reaches the right edge";
        EXPECT_GT(left, 0) << "text reaches the left edge";
        EXPECT_GT(bottom, 0) << "text reaches the bottom edge";
        if (w == 320)
        {
            t.shot("text_edges");
        }
    }
}

TEST(Text, QuotesFollowTheirRules)
{
    hud_test_t t;
    struct quote_case_t
    {
        int32_t messages, force, current, timer, quote;
        int32_t shown, timer_after;
        bool redraw;
    };
    // Stickiness weighs more than force: with 115 on show and 50 tics left, a forced 30 changes
    // nothing, yet 115 itself may replace 116. An accepted quote gets a time of 100, and a repeat
    // such as 30 over 30 renews the time without a redraw. Numbers outside the table are refused
    // even when forced.
    const quote_case_t cases[] = {
        {1, 0, 0, 0, 30, 30, 100, true},
        {0, 0, 0, 0, 30, 0, 0, false},       // quotes switched off
        {0, 1, 0, 0, 30, 30, 100, true},     // unless forced
        {1, 0, 30, 50, 30, 30, 100, false},  // the same quote again: only its time
        {1, 0, 26, 50, 26, 26, 100, true},   // quote 26 asks for the redraws every time
        {1, 0, 116, 50, 30, 116, 50, false}, // a sticky quote is not replaced by others
        {1, 1, 115, 50, 30, 115, 50, false},
        {1, 0, 116, 50, 115, 115, 100, true},
        {1, 0, 116, 0, 30, 30, 100, true},   // once its time is up it is
        {1, 1, 5, 50, -1, 5, 50, false},     // numbers outside the table
        {1, 1, 5, 50, MAX_QUOTES, 5, 50, false},
        {1, 1, 5, 50, 30000, 5, 50, false},
    };
    for (const quote_case_t& c : cases)
    {
        game_settings.show_messages = c.messages;
        players[0].quote_index = static_cast<int16_t>(c.current);
        players[0].quote_timer = static_cast<int16_t>(c.timer);
        border_redraw = 0;
        status_bar_redraw = 0;
        show_player_quote(c.quote, 0, c.force);
        EXPECT_EQ(players[0].quote_index, c.shown) << c.quote << " over " << c.current;
        EXPECT_EQ(players[0].quote_timer, c.timer_after) << c.quote << " over " << c.current;
        EXPECT_EQ(border_redraw != 0, c.redraw) << c.quote << " over " << c.current;
        EXPECT_EQ(status_bar_redraw != 0, c.redraw) << c.quote << " over " << c.current;
    }
    show_player_quote(30, MAX_PLAYERS, 1);
    show_player_quote(30, -1, 1);
}

TEST(Text, QuotesWithBadNumbersDrawNothing)
{
    hud_test_t t;
    str_copy(quote_texts[3], QUOTE_SIZE, "A QUOTE");
    // The row holds no zero byte, so drawing this quote below can't rely on finding one inside it.
    std::memset(quote_texts[MAX_QUOTES - 1], 'Q', QUOTE_SIZE);  // not terminated
    players[0].quote_timer = 50;
    const uint32_t empty = t.crc();
    for (int32_t bad : {-1, -32768, MAX_QUOTES, 32767})
    {
        players[0].quote_index = static_cast<int16_t>(bad);
        draw_message_lines();
        EXPECT_EQ(t.crc(), empty) << bad;
    }
    players[0].quote_index = MAX_QUOTES - 1;
    draw_message_lines();
    EXPECT_TRUE(t.guards_intact());
    // A new frame removes what the unterminated quote drew; otherwise the difference expected
    // below could come from that.
    t.frame(320, 200);
    players[0].quote_index = 3;
    draw_message_lines();
    EXPECT_NE(t.crc(), empty) << "a good number draws its quote";
    players[0].quote_timer = 1;
    t.frame(320, 200);
    draw_message_lines();
    EXPECT_EQ(t.crc(), empty) << "a quote below 2 tics is not drawn";
}

TEST(Text, MessageLinesPushCutCountDownAndFade)
{
    hud_test_t t;
    for (const char* m : {"1", "2", "3", "4", "5"})
    {
        add_message_line(m);
    }
    // New lines enter at index 0 and push the others up, so after five calls "1" is gone and "2"
    // has reached index 3.
    EXPECT_STREQ(message_lines[0], "5");
    EXPECT_STREQ(message_lines[3], "2") << "the oldest fell out";
    EXPECT_EQ(message_timers[3], MESSAGE_TIME);
    border_redraw = 0;
    add_message_line(std::string(200, 'M').c_str());
    EXPECT_EQ(std::strlen(message_lines[0]), 127u);
    EXPECT_EQ(border_redraw, 1);
    count_down_message_lines();
    EXPECT_EQ(message_timers[0], MESSAGE_TIME - 1);

    // The last tics blend the text into the frame, then reversed.
    text_reset();
    const uint8_t ink = 0x3C;
    t.solid_tile(big_tile('X'), 6, 7, ink);
    add_message_line("X");
    const uint8_t opaque = ink;
    const uint8_t blended = translucency_table[HUD_BACKGROUND * 256 + ink];
    const uint8_t reversed = translucency_table[ink * 256 + HUD_BACKGROUND];
    // The two values come from the same colour pair in opposite order. If they were equal, the
    // loop below couldn't tell timer 3 from timer 2.
    ASSERT_NE(blended, reversed);
    for (const auto& [timer, colour] : {std::pair{180, opaque}, {5, opaque}, {4, blended},
                                        {3, blended}, {2, reversed}, {1, reversed}})
    {
        // Blending depends on what is already in the frame, so each timer starts from a clean
        // background.
        t.frame(320, 200);
        message_timers[0] = static_cast<int16_t>(timer);
        draw_message_lines();
        // A 6-wide glyph centred at 160 covers columns 157 to 162, and row 2 lies inside its 7
        // rows, so this pixel belongs to the glyph.
        EXPECT_EQ(t.at(160, MESSAGE_BASE_FULL + 2), colour) << "timer " << timer;
    }
}

// Per tic: the timers run down (an ended line asks for the bar again) and the lowest message
// row moves a row toward the chat prompt's base when near, else jumps to it.
TEST(Text, TicsCountTheLinesDownAndMoveTheirRow)
{
    hud_test_t t;
    add_message_line("A");
    message_timers[0] = 2;
    status_bar_redraw = 0;
    count_down_message_lines();
    EXPECT_EQ(message_timers[0], 1);
    EXPECT_EQ(status_bar_redraw, 0);
    count_down_message_lines();
    EXPECT_EQ(message_timers[0], 0);
    EXPECT_EQ(status_bar_redraw, 1);
    count_down_message_lines();
    EXPECT_EQ(message_timers[0], 0) << "no count below 0";

    struct row_case_t
    {
        int32_t screen_size, from, target, after;
    };
    // At screen size 8 a gap of 8 rows counts as near: 155 toward 147 gives 154. The gap of 37
    // from 192 to 155 is jumped in one call, and so is the gap of 8 at screen size 16.
    const row_case_t cases[] = {
        {8, 155, 147, 154}, {8, 147, 155, 148}, {8, 150, 150, 150},
        {8, 192, 155, 155},  // too far: at once
        {16, 155, 147, 147}, // a large view: at once
    };
    for (const row_case_t& c : cases)
    {
        game_settings.screen_size = c.screen_size;
        message_y = static_cast<int16_t>(c.from);
        chat_prompt_y = static_cast<int16_t>(c.target);
        count_down_message_lines();
        EXPECT_EQ(message_y, c.after) << c.from << " toward " << c.target;
    }
}

TEST(Text, MessagesAndQuotesSitWhereTheBarLeavesRoom)
{
    hud_test_t t;
    const uint8_t line_ink = 0x3C, quote_ink = 0x7A;
    t.solid_tile(big_tile('L'), 6, 7, line_ink);
    t.solid_tile(big_tile('Q'), 6, 7, quote_ink);
    struct place_case_t
    {
        int32_t screen_size, players, mode, highest, lines, quote;
        int32_t line_row, quote_row;
    };
    // In a match with the bar on view, the expected quote rows equal 8 * (highest / 4 + 1): 3
    // gives 8, 5 gives 16 and 12 gives 32. In the last case first_row finds the upper of two
    // lines, 8 above the base, and the sticky quote sits above both, at 155 - 16 - 4 = 135.
    const place_case_t cases[] = {
        {0, 1, MODE_COOPERATIVE, 0, 1, 40, MESSAGE_BASE_FULL, 0},
        {8, 1, MODE_COOPERATIVE, 0, 1, 40, MESSAGE_BASE_BAR, 0},
        {8, 4, MODE_MATCH_SPAWN, 3, 1, 40, MESSAGE_BASE_BAR, 8},   // below the frag bar
        {8, 6, MODE_MATCH_SPAWN, 5, 1, 40, MESSAGE_BASE_BAR, 16},
        {8, 13, MODE_MATCH_SPAWN, 12, 1, 40, MESSAGE_BASE_BAR, 32},
        {0, 6, MODE_MATCH_SPAWN, 5, 1, 40, MESSAGE_BASE_FULL, 0},  // no bar, no frag rows
        {8, 6, MODE_COOPERATIVE, 5, 1, 40, MESSAGE_BASE_BAR, 0},
        {8, 1, MODE_COOPERATIVE, 0, 2, QUOTE_STICKY_A, MESSAGE_BASE_BAR - 8, 155 - 16 - 4},
    };
    for (const place_case_t& c : cases)
    {
        // Without the reset, lines added for the case before could still be on show and change the
        // rows found.
        reset_hud_state();
        t.frame(320, 200, 0);
        str_copy(quote_texts[c.quote], QUOTE_SIZE, "Q");
        game_settings.screen_size = c.screen_size;
        game_settings.player_count = c.players;
        game_settings.game_mode = c.mode;
        player_chain_head = 0;
        player_chain_next[0] = static_cast<int16_t>(c.highest > 0 ? c.highest : -1);
        for (int32_t i = 0; i < c.lines; i++)
        {
            add_message_line("L");
        }
        players[0].quote_index = static_cast<int16_t>(c.quote);
        players[0].quote_timer = QUOTE_TIME;
        draw_message_lines();
        EXPECT_EQ(first_row(t, line_ink), c.line_row) << c.screen_size << " " << c.players;
        EXPECT_EQ(first_row(t, quote_ink), c.quote_row) << c.screen_size << " " << c.players;
    }
    // Typing moves the chat prompt's row up by a line.
    reset_hud_state();
    players[0].mode_flags = PLAYER_MODE_TYPING;
    game_settings.screen_size = 8;
    draw_message_lines();
    // Drawing sets the prompt's row but leaves message_y at the bar's base;
    // count_down_message_lines is what moves it toward the prompt.
    EXPECT_EQ(chat_prompt_y, 147);
    EXPECT_EQ(message_y, MESSAGE_BASE_BAR);
}

}  // namespace
