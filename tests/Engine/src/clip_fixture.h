// Worlds for the clipping and ray tests: rooms with given heights, portals found by shared
// edges, sprites and tiles set by hand, and the engine tables loaded from the kit's file.
#pragma once

#include <cstdint>
#include <initializer_list>

struct corner_t
{
    int32_t x;
    int32_t y;
};

// Appends a sector with one loop through the corners (interior on the left of each wall in
// map axes, as add_room makes them) and the given ceiling and floor; returns its number.
int16_t add_polygon(std::initializer_list<corner_t> corners, int32_t ceiling, int32_t floor);

// A rectangular room with the given heights.
int16_t add_flat_room(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t ceiling,
                      int32_t floor);

// Joins every pair of walls that run along the same edge in opposite directions.
void link_portals();

// Sets a tile's size and its picture offsets.
void set_test_tile(int16_t tile, int16_t width, int16_t height, int32_t offset_x = 0,
                   int32_t offset_y = 0);

// A sprite of tile 0 at (x, y, z) in the sector with the given cstat and 64 x 64 scale.
int16_t add_test_sprite(int16_t sector, int32_t x, int32_t y, int32_t z, int16_t cstat,
                        uint8_t clipdist = 32, int16_t angle = 0);

struct kit_map_t;

// Writes the kit map to a scratch file and loads it with the map loader; false on failure.
bool load_test_map(const kit_map_t& map);

// Loads the kit's tables.dat (sine, square roots) into the engine.
void load_test_tables();

// Empty world and tiles; tile 0 is 32 x 64 pixels.
void clear_test_world();
