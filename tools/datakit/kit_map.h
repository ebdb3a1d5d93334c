// Version-7 maps of the sample data set, built from a short description: rectangular rooms
// (edges that two rooms share exactly become portals) and a few sprites. Layout constants
// and records from Engine/src/map.h and Engine/src/world.h.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/src/world.h"
#include "tools/datakit/kit.h"

struct kit_room_t
{
    int32_t x0, y0, x1, y1;     // corners, x0 < x1 and y0 < y1
    int32_t ceiling_z, floor_z;  // z grows downward
    int16_t wall_tile, floor_tile, ceiling_tile;
};

struct kit_sprite_t
{
    int32_t x, y, z;
    int16_t tile;
    int16_t room;    // the sector it stands in
    int16_t status;
    int16_t angle;
};

struct kit_map_desc_t
{
    std::vector<kit_room_t> rooms;
    std::vector<kit_sprite_t> sprites;
    int32_t start_x, start_y, start_z;
    int16_t start_angle, start_room;
};

// The records of a map as they go into the file; tests may damage them before writing.
struct kit_map_t
{
    int32_t version;
    int32_t start_x, start_y, start_z;
    int16_t start_angle, start_sector;
    std::vector<sector_rec> sectors;
    std::vector<wall_rec> walls;
    std::vector<sprite_rec> sprites;
};

struct kit_point_t
{
    int32_t x, y;
};

// Appends one closed loop of walls through points (wall i runs from point i to i + 1).
void kit_add_loop(kit_map_t& m, const std::vector<kit_point_t>& points, int16_t tile);

// Makes every wall whose reverse is a wall of another sector a portal to that sector.
void kit_link_portals(kit_map_t& m);

kit_map_t map_from_description(const kit_map_desc_t& desc);

// The file bytes; the counts written are the vectors' sizes.
std::vector<uint8_t> map_bytes(const kit_map_t& map);

// The sample descriptions: one box room, and two rooms joined by a portal.
kit_map_desc_t kit_box_room();
kit_map_desc_t kit_two_rooms();
