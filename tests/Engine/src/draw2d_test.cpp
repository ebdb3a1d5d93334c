// Lines and engine text pixel-exact on small frames, clipped to the window, its open rows
// and the frame's edges.
#include "Engine/src/draw2d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/src/display/display.h"
#include "Engine/src/palette.h"
#include "Engine/src/tables.h"
#include "Engine/src/view.h"
#include "tests/Engine/src/frame_harness.h"

namespace
{

// A shade table 0 whose first row maps colour c to c + 1, so the look-up shows.
struct shade_fixture_t
{
    // One row of 256 entries, so look-ups have to stay at shade level 0 while the fixture is in
    // place.
    uint8_t table[256];
    // The pointer found on entry. The destructor puts it back, so shade_tables[0] does not outlive
    // the table it points to.
    uint8_t* saved;
    shade_fixture_t() : saved(shade_tables[0])
    {
        for (int i = 0; i < 256; i++)
        {
            // Colour 0 becomes 1 and shows against a frame filled with 0; 255 wraps to 0.
            table[i] = static_cast<uint8_t>(i + 1);
        }
        shade_tables[0] = table;
    }
    ~shade_fixture_t()
    {
        shade_tables[0] = saved;
    }
};

// Twelve fraction bits: 2 * P + 2048 is 2.5, the middle of row 2.
constexpr int32_t P = 4096;  // one pixel in line units

}  // namespace

TEST(Lines, PixelExactOnSmallFrame)
{
    struct line_case_t
    {
        const char* what;
        int32_t x1, y1, x2, y2;
        const char* picture;
    };
    // End points are exclusive on the far side: the horizontal line from x 1 to 6 fills columns 1
    // to 5, and the steep one from y 5 to 1 fills rows 1 to 4. The clipped line follows x + y = 5,
    // so at the centre of row 0, y 0.5, x is 4.5 and column 4 is set. A line of zero length draws
    // nothing.
    const line_case_t cases[] = {
        {"horizontal", 1 * P, 2 * P + 2048, 6 * P, 2 * P + 2048,
         "........\n........\n.11111..\n........\n........\n"},
        {"vertical x1 = x2", 3 * P + 100, 0, 3 * P + 100, 5 * P,
         "...1....\n...1....\n...1....\n...1....\n...1....\n"},
        {"diagonal", 0, 0, 5 * P, 5 * P,
         "1.......\n.1......\n..1.....\n...1....\n....1...\n"},
        {"steep reversed", 6 * P, 5 * P, 4 * P, 1 * P,
         "........\n....1...\n....1...\n.....1..\n.....1..\n"},
        {"clipped at every edge", -3 * P, 8 * P, 9 * P, -4 * P,
         "....1...\n...1....\n..1.....\n.1......\n1.......\n"},
        {"zero length", 2 * P, 2 * P, 2 * P, 2 * P,
         "........\n........\n........\n........\n........\n"},
        {"outside left", -5 * P, 0, -P, 4 * P,
         "........\n........\n........\n........\n........\n"},
        {"outside below", 0, 6 * P, 7 * P, 9 * P,
         "........\n........\n........\n........\n........\n"},
    };
    for (const auto& c : cases)
    {
        // Frame and shade table are built anew for each case, so no pixels carry over from the
        // line before. Drawing colour 0 must show as 1, which proves that the shade look-up took
        // place.
        frame_harness_t f(8, 5);
        shade_fixture_t s;
        draw_line_2d(c.x1, c.y1, c.x2, c.y2, 0);
        EXPECT_EQ(f.picture(".1"), c.picture) << c.what;
        EXPECT_TRUE(f.guards_intact()) << c.what;
    }
}

TEST(Lines, ExtremeEndPointsAreSafe)
{
    frame_harness_t f(8, 5);
    shade_fixture_t s;
    // Pairs such as INT32_MIN and its complement INT32_MAX give differences that do not fit in 32
    // bits. The picture is not compared; the check is that no write reaches the guard bytes beside
    // the frame.
    const int32_t v[] = {INT32_MIN, -1, 0, 2048, INT32_MAX};
    for (int32_t a : v)
    {
        for (int32_t b : v)
        {
            draw_line_2d(a, b, ~a, b ^ 0x5555, 3);
            draw_line_2d(a, INT32_MIN, b, INT32_MAX, 3);
        }
    }
    EXPECT_TRUE(f.guards_intact());
}

TEST(Lines, KeepToWindowAndOpenRows)
{
    frame_harness_t f(8, 6);
    shade_fixture_t s;
    // Both corners are inclusive: columns 1 to 6 and rows 1 to 4 stay open, which is why the long
    // lines below lose their first and last columns.
    set_view_window(1, 1, 6, 4);
    // The top start is the first open row and the bottom start is the first closed one. Column 3
    // opens at row 3, so the line in row 2 skips it; column 5 closes from row 2, so both
    // horizontal lines skip it.
    column_top_start[3] = 3;     // the game narrows two columns
    column_bottom_start[5] = 2;
    draw_line_2d(0, 2 * P + 2048, 8 * P, 2 * P + 2048, 1);  // row 2
    draw_line_2d(0, 4 * P + 2048, 8 * P, 4 * P + 2048, 1);  // row 4
    draw_line_2d(3 * P + 2048, 0, 3 * P + 2048, 6 * P, 1);  // column 3
    EXPECT_EQ(f.picture("..2"),
              "........\n"
              "........\n"
              ".22.2.2.\n"
              "...2....\n"
              ".2222.2.\n"
              "........\n");
    EXPECT_TRUE(f.guards_intact());
}

TEST(Text, GlyphsBackgroundsAndFonts)
{
    // The fonts are global arrays, so their contents are saved here and copied back at the end for
    // the tests that follow.
    uint8_t saved8[FONT_BYTES], saved_small[FONT_BYTES];
    std::memcpy(saved8, font_8x8, FONT_BYTES);
    std::memcpy(saved_small, font_small, FONT_BYTES);
    // 'A' (65): an asymmetric glyph, top row 1000 0001, then a diagonal; row 7 empty.
    const uint8_t glyph[8] = {0x81, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x00};
    std::memcpy(font_8x8 + 65 * 8, glyph, 8);
    // Small 'A': bits 6..3 shown: 0x78 is a full row of 4, 0x40 the leftmost pixel.
    const uint8_t small[8] = {0x78, 0x40, 0x40, 0x20, 0x10, 0x08, 0x08, 0x00};
    std::memcpy(font_small + 65 * 8, small, 8);

    {
        frame_harness_t f(10, 9);
        // Background -1 leaves the pixels between the glyph's bits untouched, so the frame's 0
        // shows through.
        draw_engine_text(1, 1, 2, -1, "A", TEXT_FONT_8X8);
        EXPECT_EQ(f.picture(".12"),
                  "..........\n"
                  ".2......2.\n"
                  "..2.......\n"
                  "...2......\n"
                  "....2.....\n"
                  ".....2....\n"
                  "......2...\n"
                  ".......2..\n"
                  "..........\n");
    }
    {
        frame_harness_t f(10, 9);
        // With a background colour the whole 8 x 8 cell is painted, including the glyph's empty
        // row 7.
        draw_engine_text(1, 1, 2, 1, "A", TEXT_FONT_8X8);
        EXPECT_EQ(f.picture(".12"),
                  "..........\n"
                  ".21111112.\n"
                  ".12111111.\n"
                  ".11211111.\n"
                  ".11121111.\n"
                  ".11112111.\n"
                  ".11111211.\n"
                  ".11111121.\n"
                  ".11111111.\n");
    }
    {
        // Small font: cells 4 wide starting one column left of x; codes above 127 blank.
        frame_harness_t f(11, 9);
        // The literal is split because the escape would otherwise take the following A as another
        // hex digit. Code 0xC1 with its top bit removed is 65, so masking instead of blanking
        // would show an extra A in columns 4 to 7. The background 0x10001 comes out as its low
        // byte, 1. The third cell begins at column 8 and loses its last column at the frame edge.
        draw_engine_text(1, 1, 2, 0x10001, "A\xC1" "A", TEXT_FONT_SMALL);
        EXPECT_EQ(f.picture(".12"),
                  "...........\n"
                  "22221111222\n"
                  "21111111211\n"
                  "21111111211\n"
                  "12111111121\n"
                  "11211111112\n"
                  "11121111111\n"
                  "11121111111\n"
                  "11111111111\n");
        EXPECT_TRUE(f.guards_intact());
    }
    {
        // Cut at the top and left edges of the frame.
        frame_harness_t f(6, 4);
        // Three columns and five rows fall outside, so glyph row 5 lands on frame row 0. Its byte
        // 0x04 sets glyph column 5, which appears at column 2.
        draw_engine_text(-3, -5, 2, 1, "A", TEXT_FONT_8X8);
        EXPECT_EQ(f.picture(".12"), "11211.\n11121.\n11111.\n......\n");
        EXPECT_TRUE(f.guards_intact());
    }
    std::memcpy(font_8x8, saved8, FONT_BYTES);
    std::memcpy(font_small, saved_small, FONT_BYTES);
}

TEST(Mouse, NothingWhileNotCaptured)
{
    mouse_captured = 0;
    mouse_dx = 40;
    mouse_dy = -8;
    mouse_buttons = 3;
    // The outputs start at 7, so the zeros below show that read_mouse writes them even when it has
    // nothing to report.
    int32_t dx = 7, dy = 7, buttons = 7;
    read_mouse(&dx, &dy, &buttons);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(buttons, 0);
    // No new movement is set before this read, so the nonzero dx also shows that the earlier
    // uncaptured read did not use up the pending 40.
    mouse_captured = 1;
    read_mouse(&dx, &dy, &buttons);
    EXPECT_EQ(buttons, 3);
    EXPECT_NE(dx, 0);
    mouse_captured = 0;
    mouse_dx = mouse_dy = 0;
    mouse_buttons = 0;
}
