// Art files of the sample data set: procedurally drawn tiles of our own, written in the
// engine's art layout (constants from Engine/src/tiles.h).
#pragma once

#include <cstdint>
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
