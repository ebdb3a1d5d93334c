// The line map drawn over the 3D view or over the textured map: the walls of the sectors the
// player has seen, the blocking floor and wall-aligned sprites in them and the players'
// arrows, turned so that the view points up and zoomed about a centre. Holds no state.
#pragma once

#include <cstdint>

constexpr uint8_t AUTOMAP_WALL_COLOUR = 24;
constexpr uint8_t AUTOMAP_BLOCKING_COLOUR = 234;  // sprites that block movement
constexpr uint8_t AUTOMAP_HITSCAN_COLOUR = 71;    // sprites only shots meet
constexpr int16_t TILE_PLAYER_ARROW = 1400;       // walking frames 1400..1403
constexpr int16_t TILE_TRIP_LINE = 2567;          // the one wall-aligned sprite the map shows
constexpr int32_t ARROW_SCALE_MIN = 22000;
constexpr int32_t ARROW_SCALE_MAX = 131072;

// Draws the map for the world centre (cx, cy), zoom and angle into the view window.
void draw_automap(int32_t cx, int32_t cy, int32_t zoom, int32_t angle);
