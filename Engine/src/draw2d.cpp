// 2D lines, engine text and the mouse reading.
#include "Engine/src/draw2d.h"

#include <utility>

#include "Engine/src/display/display.h"
#include "Engine/src/palette.h"
#include "Engine/src/tables.h"
#include "Engine/src/view.h"

// Clips the segment to the half-open box [lo_x, hi_x) x [lo_y, hi_y), moving an outside end
// onto the boundary it crosses; false when nothing is left. A point exactly on a high edge
// is kept here and dropped by the pixel test.
static int64_t along(int64_t from, int64_t to, int64_t a, int64_t da, int64_t db)
{
    // from + (to - a) * db / da; the product of two 33-bit differences needs 128 bits.
    return from + static_cast<int64_t>(static_cast<__int128>(to - a) * db / da);
}

// Clips along one axis only: a is the coordinate being limited and b follows it. The ends are
// changed in place. With a running 0 to 100, b 0 to 50 and lo 20, the first end becomes a = 20, b
// = 0 + 20 * 50 / 100 = 10.
static bool clip_axis(int64_t& a1, int64_t& b1, int64_t& a2, int64_t& b2, int64_t lo, int64_t hi)
{
    // Dropping segments wholly on one side also protects the divisions below: an end that still
    // needs moving has its partner on the other side of that bound, so the difference is not 0.
    if ((a1 < lo && a2 < lo) || (a1 > hi && a2 > hi))
    {
        return false;
    }
    if (a1 < lo)
    {
        b1 = along(b1, lo, a1, a2 - a1, b2 - b1);
        a1 = lo;
    }
    else if (a1 > hi)
    {
        b1 = along(b1, hi, a1, a2 - a1, b2 - b1);
        a1 = hi;
    }
    // Works from the first end as already moved, which lies on the same line, and measures back
    // from the second end.
    if (a2 < lo)
    {
        b2 = along(b2, lo, a2, a1 - a2, b1 - b2);
        a2 = lo;
    }
    else if (a2 > hi)
    {
        b2 = along(b2, hi, a2, a1 - a2, b1 - b2);
        a2 = hi;
    }
    return true;
}

// A pixel of the view: inside the window, the target and the column's open rows.
static void line_pixel(int64_t column, int64_t row, uint8_t colour)
{
    // These tests run on the 64-bit values, before the narrowing, and keep c and r within the
    // column and row tables indexed below.
    if (column < view_left || column > view_right || column < 0 || column >= MAX_VIEW_COLUMNS ||
        column >= target_columns() || row < 0 || row >= target_rows() ||
        row >= ROW_OFFSET_CAPACITY)
    {
        return;
    }
    auto c = static_cast<int32_t>(column);
    auto r = static_cast<int32_t>(row);
    if (r < column_top_start[c] || r >= column_bottom_start[c])
    {
        return;
    }
    display_put_pixel(frame_pixels + row_offset[r] + c, colour);
}

void draw_line_2d(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour)
{
    if (frame_pixels == nullptr)
    {
        return;
    }
    uint8_t c = shade_tables[0] != nullptr ? shade_tables[0][colour] : colour;
    int64_t xa = x1, ya = y1, xb = x2, yb = y2;
    // The second call swaps the roles of x and y and works on the ends the first call has already
    // moved.
    if (!clip_axis(xa, ya, xb, yb, view_left_fx, view_right_fx) ||
        !clip_axis(ya, xa, yb, xb, view_top_fx, view_bottom_fx))
    {
        return;
    }
    int64_t dx = xb - xa, dy = yb - ya;
    // Stepping along the longer extent gives one pixel per column or row, so the line has no gaps.
    // Equal extents walk along x.
    bool steep = (dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx);
    // Walk the major axis from the first pixel centre past the start to the one at the end.
    int64_t& major_a = steep ? ya : xa;
    int64_t& major_b = steep ? yb : xb;
    int64_t& minor_a = steep ? xa : ya;
    int64_t& minor_b = steep ? xb : yb;
    // The names are references, so the swap exchanges the real ends. The walk then always runs
    // upward, whichever end the caller gave first.
    if (major_a > major_b)
    {
        std::swap(major_a, major_b);
        std::swap(minor_a, minor_b);
    }
    int64_t d_major = major_b - major_a;
    // The major extent is the larger one, so 0 here means both ends coincide. It is also the
    // divisor below.
    if (d_major == 0)
    {
        return;
    }
    int64_t d_minor = minor_b - minor_a;
    // Pixel m has its centre at m * 4096 + 2048. A major axis from 4096 to 12288 gives first = 1
    // and after = 3, so pixels 1 and 2 are drawn.
    int64_t first = (major_a + 2048) >> 12;
    int64_t after = (major_b + 2048) >> 12;
    int64_t step = d_minor * 4096 / d_major;
    // Starts the minor coordinate at the first pixel's centre, not at the end point. For major
    // 4096 to 12288 and minor 0 to 4096, step is 2048 and at is 2048 * 4096 / 8192 = 1024.
    int64_t at = minor_a + ((first << 12) + 2048 - major_a) * d_minor / d_major;
    for (int64_t m = first; m < after; m++)
    {
        int64_t n = at >> 12;
        if (steep)
        {
            line_pixel(n, m, c);
        }
        else
        {
            line_pixel(m, n, c);
        }
        at += step;
    }
}

void draw_engine_text(int32_t x, int32_t y, int32_t colour, int32_t background,
                      const char* text, int32_t font)
{
    if (text == nullptr || frame_pixels == nullptr)
    {
        return;
    }
    const uint8_t* glyphs = font == TEXT_FONT_8X8 ? font_8x8 : font_small;
    int32_t width = font == TEXT_FONT_8X8 ? 8 : 4;
    // The leftmost pixel is bit 7 in the 8-wide font and bit 6 in the small one, which therefore
    // uses bits 6 to 3.
    int32_t top_bit = font == TEXT_FONT_8X8 ? 7 : 6;
    bool fill_gaps = static_cast<int16_t>(background) >= 0;
    int32_t columns = target_columns();
    // The cap keeps every row used below inside row_offset.
    int32_t rows = target_rows() < ROW_OFFSET_CAPACITY ? target_rows() : ROW_OFFSET_CAPACITY - 1;
    int64_t left = int64_t{x} - (font == TEXT_FONT_8X8 ? 0 : 1);
    int32_t count = 0;
    for (const char* p = text; *p != '\0'; p++, count++)
    {
        // Signed on purpose: plain char may be unsigned, and codes above 127 must turn negative
        // for the blank-cell test below.
        auto code = static_cast<signed char>(*p);
        int64_t cell = left + int64_t{count} * width;
        for (int32_t r = GLYPH_ROWS - 1; r >= 0; r--)
        {
            int64_t row = int64_t{y} + r;
            if (row < 0 || row >= rows)
            {
                continue;
            }
            uint8_t bits = code >= 0 ? glyphs[code * 8 + r] : 0;
            uint8_t* line = frame_pixels + row_offset[row];
            for (int32_t p_x = 0; p_x < width; p_x++)
            {
                int64_t column = cell + p_x;
                if (column < 0 || column >= columns)
                {
                    continue;
                }
                if ((bits >> (top_bit - p_x)) & 1)
                {
                    line[column] = static_cast<uint8_t>(colour);
                }
                else if (fill_gaps)
                {
                    line[column] = static_cast<uint8_t>(background);
                }
            }
        }
    }
    display_present_rect(x, y, count * width, GLYPH_ROWS);
}

void read_mouse(int32_t* dx, int32_t* dy, int32_t* buttons)
{
    if (mouse_captured == 0)
    {
        *dx = 0;
        *dy = 0;
        *buttons = 0;
        return;
    }
    mouse_read_delta(dx, dy);
    *buttons = mouse_read_buttons();
}
