// Lettering and panels of the kit's screen pictures: characters stroked from the kit's glyph
// design over a grid of nodes with a pen, shaded from top to bottom with a shadow, and the
// raised and sunken slate boxes the bars and menus are made of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/kit_art.h"

// Node positions of a lettering grid and the pen that strokes it.
struct grid_t
{
    int32_t nx[3];
    int32_t ny[5];
    int32_t pen_w, pen_h;
};

// Colours: a body shaded from top to bottom and a shadow one pixel down and right.
struct ink_t
{
    int32_t ramp, top, bottom;
    uint8_t shadow;
    int32_t shadow_dx;  // 1: down and right; 0: straight down
};

int32_t grid_width(const grid_t& g);
int32_t grid_height(const grid_t& g);

// The pixels character c's strokes cover, row by row, grid_width x grid_height.
std::vector<uint8_t> stroke_mask(int32_t c, const grid_t& g);

// Writes character c at (x, y) of the canvas; returns the columns it uses (0 for none).
int32_t stamp_glyph(canvas_t& c, int32_t x, int32_t y, int32_t ch, const grid_t& g,
                    const ink_t& ink, bool crop);

// One character as a tile: the strokes (cropped to their columns when crop is set), with
// their shadow when asked, and a gap of columns after them.
art_tile_t glyph_tile(int32_t ch, const grid_t& g, const ink_t& ink, bool crop, int32_t gap,
                      bool shadow = true);

// A line of text in a lettering grid, each character advance columns on; centred on x when
// centre is set.
void stamp_text(canvas_t& c, int32_t x, int32_t y, const std::string& text, const grid_t& g,
                const ink_t& ink, int32_t advance, bool centre);

void fill(canvas_t& c, uint8_t colour);

// A sunken box: dark inside, a shadowed top and left, a light bottom and right.
void recess(canvas_t& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// A raised panel of the slate ramp with a light top edge and a dark bottom edge.
canvas_t panel(int32_t w, int32_t h);
