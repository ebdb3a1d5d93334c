// Renderer test set-up: the kit's sample art in the tile table, shade tables whose levels
// can be told apart, a frame with guard bands around it, and kit maps in the world.
#pragma once

#include <cstdint>
#include <string>

#include "tools/datakit/kit_render_maps.h"

constexpr uint8_t FRAME_FILL = 255;   // no shade table entry ever gives this colour
constexpr int32_t FRAME_GUARD = 4096; // bytes before and after the frame

// Starts the engine on the kit's tables, palette and art (an archive in dir) and rewrites
// shade table 0 so that level j of n darkens colour i to i * (n - j) / n, never 255.
void render_fixture_start(const std::string& dir);

// Frees the tiles and archives again.
void render_fixture_stop();

// A frame of w by h pixels, the view window on all of it, every pixel FRAME_FILL.
void render_fixture_frame(int32_t w, int32_t h);

// True when no byte of the guard bands changed.
bool render_fixture_guard_intact();

// Pixels of the frame still holding FRAME_FILL.
int32_t render_fixture_unwritten();

// CRC-32 of the frame's pixels.
uint32_t render_fixture_crc();

// Writes the map to path and loads it through the map loader; false when the loader fails.
bool render_fixture_load(const kit_map_t& map, const std::string& path);

// Frame pixel at column x, row y.
uint8_t render_fixture_pixel(int32_t x, int32_t y);
