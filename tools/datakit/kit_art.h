// Art files of the sample data set: procedurally drawn tiles of our own, written in the
// engine's art layout (constants from Engine/src/tiles.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/datakit/kit.h"

struct art_tile_t
{
    int16_t width;
    int16_t height;
    int32_t anim;
    std::vector<uint8_t> pixels;  // column-major, width * height bytes
};

// The animation word for frames 0..63, kind 0..3, signed byte offsets, speed 0..15.
int32_t art_anim_word(int32_t frames, int32_t kind, int32_t offset_x, int32_t offset_y,
                      int32_t speed);

// A tile drawn from one of a few patterns; the seed picks colours.
art_tile_t art_draw_tile(int16_t width, int16_t height, int32_t pattern, int32_t seed);

// The bytes of an art file holding tiles first .. first + tiles.size() - 1.
std::vector<uint8_t> art_build(int32_t first, const std::vector<art_tile_t>& tiles);

// Every tile of the kit's art files TILES000.ART onward, as the engine's loader sees them: files
// in number order up to the first missing one, a later file's tile replacing an earlier one's.
std::map<int32_t, art_tile_t> kit_art_tiles(const kit_t& kit);

// Appends the pictures as the next art file after the kit's last; the file covers the run from
// the lowest to the highest number given and keeps the earlier files' tiles in its gaps, so
// makers of art can add pictures anywhere in any order without blanking each other's. Returns
// the member's name.
std::string kit_add_tiles(kit_t& kit, const std::map<int32_t, art_tile_t>& pictures);

// A picture being drawn: transparent where nothing is drawn.
struct canvas_t
{
    int32_t w, h;
    std::vector<uint8_t> px;  // column-major like the tiles
};

canvas_t new_canvas(int32_t w, int32_t h);
art_tile_t tile_of(const canvas_t& c);
// Colour shade (held to 1..14) of the palette's ramp 0..15.
uint8_t ramp_colour(int32_t ramp, int32_t shade);
// One pixel; nothing outside the canvas.
void plot(canvas_t& c, int32_t x, int32_t y, uint8_t colour);
// An ellipse lit from the upper left, darker toward the rim.
void fill_ellipse(canvas_t& c, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t ramp);
// A box, corners inclusive, with a lighter top and left edge.
void fill_box(canvas_t& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t ramp,
              int32_t shade);
// A line of thick x thick pixels.
void draw_line(canvas_t& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thick,
               uint8_t colour);
