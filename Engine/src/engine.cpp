// Engine start-up and shut-down, and the drawing settings' defaults.
#include "Engine/src/engine.h"

#include <cstdlib>
#include <cstring>

#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/palette.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"

int16_t sky_tiles_log2 = 0;
int16_t sky_tile_offsets[SKY_TILE_OFFSETS];
int32_t sky_y_scale = 65536;
int32_t sky_y_offset = 0;
uint8_t sky_mode = 2;
int32_t view_visibility = 512;
int32_t sky_visibility = 512;
uint8_t map_seen_marking = 0;

static bool engine_started = false;

static void set_drawing_defaults()
{
    sky_mode = 2;
    sky_tiles_log2 = 0;
    std::memset(sky_tile_offsets, 0, sizeof(sky_tile_offsets));
    sky_y_scale = 65536;
    sky_y_offset = 0;
    view_visibility = 512;
    sky_visibility = 512;
}

void engine_reset()
{
    set_drawing_defaults();
    map_seen_marking = 0;
    engine_started = false;
}

void start_engine()
{
    load_tables_file();
    set_drawing_defaults();
    game_clock = 0;
    // Tables of an earlier start are freed rather than dropped.
    free_palette_tables();
    // An empty world with linked sprite lists: zero-filled lists would walk sprite 0 forever.
    world_reset();
    map_seen_marking = 0;
    for (uint8_t*& pixels : tile_pixels)
    {
        pixels = nullptr;
    }
    palette_mark_unloaded();
    load_palette_file();
    engine_started = true;
}

int32_t enter_graphics_mode(int32_t width, int32_t height)
{
    return display_set_mode(width, height);
}

void stop_engine()
{
    if (!engine_started)
    {
        return;
    }
    std::free(translucency_table);
    translucency_table = nullptr;
    // The tile module owns the cache block and the art file: its reset frees and closes both.
    tiles_reset();
    display_close();
    engine_started = false;
}
