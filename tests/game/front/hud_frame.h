// Set-up of the overlay tests: the engine started on the kit's tables, palette and art (the
// overlay pictures included) from an archive in a scratch folder, the game state the overlays
// read at its start-up values, one-colour test tiles, and frame shots for a person to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/test_support.h"

constexpr uint8_t HUD_BACKGROUND = 0x54;  // a dark green no overlay picture uses much

struct hud_test_t
{
    temp_dir_t dir;
    std::vector<std::vector<uint8_t>> test_tiles;

    // Engine on the kit's data, frame of w x h filled with HUD_BACKGROUND, game state reset.
    explicit hud_test_t(int32_t w = 320, int32_t h = 200);
    ~hud_test_t();

    // A new frame of w x h (view window on all of it) filled with colour.
    void frame(int32_t w, int32_t h, uint8_t colour = HUD_BACKGROUND);
    // Replaces tile's picture with w x h pixels of one colour (until the test ends).
    void solid_tile(int32_t tile, int32_t w, int32_t h, uint8_t colour);
    // The frame's pixels, row by row.
    std::vector<uint8_t> pixels() const;
    uint8_t at(int32_t x, int32_t y) const;
    uint32_t crc() const;
    bool guards_intact() const;
    // Writes the frame to frameshots/<name>.png in the working folder.
    void shot(const std::string& name) const;
};

// Every module the overlays read back at its start-up state: players, settings, script
// tables, the text, status-bar and overlay modules (their services cleared), and a player 0
// alone in the chain whose body is sprite 0.
void reset_hud_state();
