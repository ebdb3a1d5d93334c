/*
 * Runs the engine on generated art, tables and palette, and gives the renderer a frame cut from
 * the middle of one larger block, so that stray writes land in bands that can be checked. Start
 * comes first, then a frame; the guard, count and checksum calls all rely on the size kept by the
 * last frame call. Stop resets the engine state but leaves the block allocated.
 */
#include "tests/Engine/src/render_fixture.h"

#include <algorithm>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "Engine/src/display/display.h"
#include "Engine/src/engine.h"
#include "Engine/src/frame.h"
#include "Engine/src/map.h"
#include "Engine/src/palette.h"
#include "Engine/src/pixels.h"
#include "Engine/src/render.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit_art.h"

static std::vector<uint8_t> frame_block;
static int32_t frame_bytes;

void render_fixture_start(const std::string& dir)
{
    tiles_reset();
    archive_reset();
    world_reset();
    render_reset();
    tables_reset();
    palette_reset();
    kit_t kit;
    make_kit_art(kit);
    make_kit_tables(kit);
    make_kit_palette(kit);
    std::string path = dir + "/render_data.grp";
    write_file(path, grp_build(kit.members));
    open_archive(path.c_str());
    start_engine();
    load_art_header("tiles000.art");

    // Levels that darken evenly and never give FRAME_FILL.
    for (int32_t j = 0; j < shade_count; j++)
    {
        for (int32_t i = 0; i < 256; i++)
        {
            // Level 0 keeps colour i and halfway down 100 becomes 50; the cap matters only for
            // colour 255 at level 0, which becomes 254.
            shade_tables[0][j * 256 + i] =
                static_cast<uint8_t>(std::min(254, i * (shade_count - j) / shade_count));
        }
    }
}

void render_fixture_stop()
{
    stop_engine();
    tiles_reset();
    archive_reset();
    world_reset();
    palette_reset();
    tables_reset();
    engine_reset();
}

void render_fixture_frame(int32_t w, int32_t h)
{
    frame_bytes = w * h;
    // This may move the block, so pointers into an earlier frame are stale until the new one is
    // attached below.
    frame_block.assign(static_cast<size_t>(frame_bytes + 2 * FRAME_GUARD), 0x5a);
    std::fill(frame_block.begin() + FRAME_GUARD, frame_block.begin() + FRAME_GUARD + frame_bytes,
              FRAME_FILL);
    // A pitch equal to the width leaves no gaps between rows, so the count and checksum can run
    // straight over w * h bytes.
    attach_frame(frame_block.data() + FRAME_GUARD, w, h, w);
}

bool render_fixture_guard_intact()
{
    for (int32_t i = 0; i < FRAME_GUARD; i++)
    {
        // At 320 by 200 the rear band starts at 4096 + 64000 = 68096.
        if (frame_block[static_cast<size_t>(i)] != 0x5a ||
            frame_block[static_cast<size_t>(FRAME_GUARD + frame_bytes + i)] != 0x5a)
        {
            return false;
        }
    }
    return true;
}

int32_t render_fixture_unwritten()
{
    return static_cast<int32_t>(std::count(frame_pixels, frame_pixels + frame_bytes, FRAME_FILL));
}

uint32_t render_fixture_crc()
{
    return crc32_update(frame_pixels, frame_bytes, 0);
}

bool render_fixture_load(const kit_map_t& map, const std::string& path)
{
    if (!write_file(path, map_bytes(map)))
    {
        return false;
    }
    int32_t x, y, z;
    int16_t angle, sector;
    // The start position is dropped; callers pass their own camera to the renderer.
    int32_t r = load_map(path.c_str(), &x, &y, &z, &angle, &sector);
    return r == 0;
}

uint8_t render_fixture_pixel(int32_t x, int32_t y)
{
    return frame_pixels[y * frame_pitch + x];
}
