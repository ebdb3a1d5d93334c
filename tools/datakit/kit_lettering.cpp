// Lettering and panels shared by the kit's screen pictures.
#include "tools/datakit/kit_lettering.h"

#include <algorithm>
#include <cstdlib>

#include "Engine/src/pixels.h"
#include "tools/datakit/kit_glyphs.h"

// Turns a character's strokes into pixels and builds the boxes that lettering sits on. stroke_mask
// walks a pen along the strokes into a mask, stamp_glyph colours that mask on a canvas, and
// glyph_tile and stamp_text both go through stamp_glyph, for a single tile and for a line of text.
// Nothing is kept between calls: the grid and the ink passed in decide size and colours.
int32_t grid_width(const grid_t& g)
{
    return g.nx[2] + g.pen_w;
}

int32_t grid_height(const grid_t& g)
{
    return g.ny[4] + g.pen_h;
}

std::vector<uint8_t> stroke_mask(int32_t c, const grid_t& g)
{
    const int32_t w = grid_width(g), h = grid_height(g);
    std::vector<uint8_t> mask(static_cast<size_t>(w * h), 0);
    auto stamp = [&](int32_t x, int32_t y)
    {
        for (int32_t dx = 0; dx < g.pen_w; dx++)
        {
            for (int32_t dy = 0; dy < g.pen_h; dy++)
            {
                mask[static_cast<size_t>((y + dy) * w + x + dx)] = 1;
            }
        }
    };
    for (const glyph_segment_t& segment : glyph_segments(c))
    {
        // Nodes are numbered row by row, three to a row, so node 14 is column 2, row 4.
        int32_t x0 = g.nx[segment.from % 3], y0 = g.ny[segment.from / 3];
        int32_t x1 = g.nx[segment.to % 3], y1 = g.ny[segment.to / 3];
        // At least one step, so that a dot, whose ends coincide, doesn't divide by zero below.
        int32_t steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int32_t s = 0; s <= steps; s++)
        {
            stamp(x0 + (x1 - x0) * s / steps, y0 + (y1 - y0) * s / steps);
        }
    }
    return mask;
}

int32_t stamp_glyph(canvas_t& c, int32_t x, int32_t y, int32_t ch, const grid_t& g,
                    const ink_t& ink, bool crop)
{
    const int32_t w = grid_width(g), h = grid_height(g);
    std::vector<uint8_t> mask = stroke_mask(ch, g);
    int32_t first = w, last = -1;
    for (int32_t i = 0; i < w * h; i++)
    {
        if (mask[static_cast<size_t>(i)] != 0)
        {
            first = std::min(first, i % w);
            last = std::max(last, i % w);
        }
    }
    // A character without strokes returns 0 even when crop is off.
    if (last < 0)
    {
        return 0;
    }
    if (!crop)
    {
        first = 0;
        last = w - 1;
    }
    // The shadow goes down first, so that the body drawn next covers it where they overlap.
    for (int32_t row = 0; row < h; row++)
    {
        for (int32_t col = first; col <= last; col++)
        {
            if (mask[static_cast<size_t>(row * w + col)] != 0)
            {
                plot(c, x + col - first + ink.shadow_dx, y + row + 1, ink.shadow);
            }
        }
    }
    for (int32_t row = 0; row < h; row++)
    {
        // With 7 rows, top 14 and bottom 9, row 3 gets 14 - 15 / 6 = 12 and row 6 gets 9.
        int32_t shade = ink.top + (ink.bottom - ink.top) * row / std::max(h - 1, 1);
        for (int32_t col = first; col <= last; col++)
        {
            if (mask[static_cast<size_t>(row * w + col)] != 0)
            {
                plot(c, x + col - first, y + row, ramp_colour(ink.ramp, shade));
            }
        }
    }
    return last - first + 1;
}

art_tile_t glyph_tile(int32_t ch, const grid_t& g, const ink_t& ink, bool crop, int32_t gap,
                      bool shadow)
{
    ink_t plain = ink;
    if (!shadow)
    {
        plain.shadow = TRANSPARENT_TEXEL;
    }
    const int32_t edge = shadow ? 1 : 0;
    // One column and one row more than the grid, to leave room for the shadow.
    canvas_t wide = new_canvas(grid_width(g) + 1, grid_height(g) + 1);
    int32_t used = stamp_glyph(wide, 0, 0, ch, g, plain, crop);
    canvas_t c = new_canvas(used + edge + gap, grid_height(g) + edge);
    // A gap can make the tile wider than the scratch canvas; the columns beyond it stay as
    // new_canvas left them.
    for (int32_t x = 0; x < c.w && x < wide.w; x++)
    {
        for (int32_t y = 0; y < c.h; y++)
        {
            // Pixels are stored column by column, and the heights differ when there is no shadow,
            // so each index uses its own canvas's height.
            c.px[static_cast<size_t>(x * c.h + y)] = wide.px[static_cast<size_t>(x * wide.h + y)];
        }
    }
    return tile_of(c);
}

void stamp_text(canvas_t& c, int32_t x, int32_t y, const std::string& text, const grid_t& g,
                const ink_t& ink, int32_t advance, bool centre)
{
    if (centre)
    {
        // Six characters at advance 4 start 12 pixels left of x.
        x -= static_cast<int32_t>(text.size()) * advance / 2;
    }
    for (char ch : text)
    {
        stamp_glyph(c, x, y, static_cast<unsigned char>(ch), g, ink, false);
        x += advance;
    }
}

void fill(canvas_t& c, uint8_t colour)
{
    std::fill(c.px.begin(), c.px.end(), colour);
}

void recess(canvas_t& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    fill_box(c, x0, y0, x1, y1, 15, 2);
    for (int32_t x = x0; x <= x1; x++)
    {
        plot(c, x, y0, ramp_colour(15, 1));
        plot(c, x, y1, ramp_colour(15, 9));
    }
    // Drawn after the rows, so the columns decide the corners: bottom left ends dark, top right
    // light.
    for (int32_t y = y0; y <= y1; y++)
    {
        plot(c, x0, y, ramp_colour(15, 1));
        plot(c, x1, y, ramp_colour(15, 9));
    }
}

canvas_t panel(int32_t w, int32_t h)
{
    canvas_t c = new_canvas(w, h);
    for (int32_t x = 0; x < w; x++)
    {
        for (int32_t y = 0; y < h; y++)
        {
            // Between the edges the shade is 7 in the upper half and 6 in the lower: with h 34 it
            // changes at row 17.
            int32_t shade = y == 0 ? 11 : (y == h - 1 ? 2 : 7 - y * 2 / std::max(h, 1));
            plot(c, x, y, ramp_colour(15, shade));
        }
    }
    return c;
}

