// Engine start-up and shut-down, and the renderer's drawing settings that start-up gives
// their defaults. Owns those settings; the tables and palettes live in tables and palette.
#pragma once

#include <cstdint>

constexpr int32_t SKY_TILE_OFFSETS = 256;

// Drawing settings (meanings in the renderer): the sky's width as a power of two of tiles,
// its per-position tile offsets, vertical scale (16.16) and offset, its column mode, and the
// distance shading of walls and of the sky.
extern int16_t sky_tiles_log2;
extern int16_t sky_tile_offsets[SKY_TILE_OFFSETS];
extern int32_t sky_y_scale;
extern int32_t sky_y_offset;
extern uint8_t sky_mode;
extern int32_t view_visibility;
extern int32_t sky_visibility;
// While set, the renderer records what it draws in the world's map-seen bits.
extern uint8_t map_seen_marking;

// Loads the tables and the palette (a missing or bad file ends the run, exit 1) and gives
// the drawing settings their defaults; run once at start-up after the archives are open.
void start_engine();

// Sets the video mode through the display driver; its result (0).
int32_t enter_graphics_mode(int32_t width, int32_t height);

// Frees the translucency table and the cache block, closes the art file and shuts the
// display down; safe when the engine never started.
void stop_engine();

// Drawing settings at their defaults, engine not started (start-up state, tests).
void engine_reset();
