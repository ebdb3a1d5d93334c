// Maps that exercise the 3D view: a box room, rooms joined by portals at different heights,
// sloped floors and ceilings, sky sectors, a hall of pillars and a long corridor. Each comes
// with a few camera poses that the render tests and the render tool use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/kit.h"
#include "tools/datakit/kit_map.h"

struct kit_pose_t
{
    int32_t x, y, z;
    int16_t angle;
    int32_t horizon;
    int16_t sector;
};

struct kit_render_map_t
{
    std::string name;  // archive member name
    kit_map_t map;
    std::vector<kit_pose_t> poses;
};

// Every render map, in a fixed order.
std::vector<kit_render_map_t> kit_render_maps();
