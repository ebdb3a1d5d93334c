// Overlay test set-up.
#include "tests/game/front/hud_frame.h"

#include <algorithm>
#include <filesystem>

#include "Engine/src/archive.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/engine.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/palette.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "game/front/overlays.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_tables.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/player.h"
#include "tests/Engine/src/frame_png.h"
#include "tests/Engine/src/render_fixture.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"

// Packs made-up art, tables and a palette into an archive in a scratch folder, starts the engine
// on it and gives overlay tests a frame in memory that they can read back as pixels or a checksum.
// The constructor clears the engine's modules, then opens the archive before start_engine, and
// sets up the frame and the game state last. Tests may call frame and solid_tile again at any
// point, and both work on the engine's globals, so only one fixture can be alive at a time. The
// destructor resets that shared state for the next test.
hud_test_t::hud_test_t(int32_t w, int32_t h)
{
    tiles_reset();
    archive_reset();
    world_reset();
    tables_reset();
    palette_reset();
    kit_t kit;
    make_kit_art(kit);
    make_kit_hud_art(kit);
    make_kit_menu_art(kit);
    make_kit_tables(kit);
    make_kit_palette(kit);
    std::string path = dir.file("hud_data.grp");
    write_file(path, grp_build(kit.members));
    open_archive(path.c_str());
    start_engine();
    load_art_header("tiles000.art");
    frame(w, h);
    reset_hud_state();
}

hud_test_t::~hud_test_t()
{
    reset_hud_state();
    render_fixture_stop();
    view_reset();
    frame_reset();
    graphics_mode = 0;
}

void hud_test_t::frame(int32_t w, int32_t h, uint8_t colour)
{
    render_fixture_frame(w, h);
    graphics_mode = GRAPHICS_MODE_ON;
    // Treats the rows as one run of w * h bytes, 64000 for 320 x 200, so it relies on a pitch
    // equal to the width.
    std::fill(frame_pixels, frame_pixels + w * h, colour);
}

// The engine gets a bare pointer to the pixels, so test_tiles has to own them while the tile is in
// use. Growth of the outer vector moves the inner ones without moving their buffers, so earlier
// tiles stay valid. Replacing a tile twice keeps both buffers until the fixture goes.
void hud_test_t::solid_tile(int32_t tile, int32_t w, int32_t h, uint8_t colour)
{
    test_tiles.emplace_back(static_cast<size_t>(w * h), colour);
    tile_width[tile] = static_cast<int16_t>(w);
    tile_height[tile] = static_cast<int16_t>(h);
    tile_anim[tile] = 0;
    tile_pixels[tile] = test_tiles.back().data();
}

std::vector<uint8_t> hud_test_t::pixels() const
{
    // A copy, so a test can draw again and compare the two frames.
    return std::vector<uint8_t>(frame_pixels, frame_pixels + frame_width * frame_height);
}

uint8_t hud_test_t::at(int32_t x, int32_t y) const
{
    return render_fixture_pixel(x, y);
}

uint32_t hud_test_t::crc() const
{
    return render_fixture_crc();
}

bool hud_test_t::guards_intact() const
{
    return render_fixture_guard_intact();
}

void hud_test_t::shot(const std::string& name) const
{
    std::filesystem::create_directories("frameshots");
    write_frame_png("frameshots/" + name + ".png", frame_pixels, frame_width, frame_height,
                    frame_pitch, base_palette);
}

void reset_hud_state()
{
    players_reset();
    settings_reset();
    script_tables_reset();
    text_reset();
    status_bar_reset();
    overlays_reset();
    // Drops callbacks an earlier test installed.
    overlay_services = overlay_services_t{};
    interpolation_reset();
    level_tables_reset();
    keyboard_clear_keys();
    tics_enabled = 0;
    game_clock = 0;
    // The values from here on differ from plain resets and come after them, so that no reset
    // overwrites them.
    players[0].body_sprite = 0;
    players[0].holo_sprite = -1;
    players[0].view_sprite = -1;
    player_chain_head = 0;
    player_chain_next[0] = -1;
    game_settings.camera_sprite = -1;
    game_settings.player_count = 1;
    net_player_count = 1;
}
