// Shared set-up of the render tool and the render benchmark: the kit's tables, palette and
// art through an archive, a kit render map (or a map file) in the world, and an in-memory
// frame with the view window over all of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/kit_render_maps.h"

// A fresh folder for the kit's data under the temporary folder, named after the tool, and
// removed with everything in it when the program ends (by returning from main or by exit);
// empty when it cannot be made.
std::string render_setup_scratch(const char* tool);

// Starts the engine on the kit's data written to folder dir; false when that fails.
bool render_setup_start(const std::string& dir);

// Loads the kit render map of that member name, or else the sample kit's map member of that
// name, or else the map file of that path; the render map's poses go to poses (one pose, the
// map's start, for the others); false when the loader refuses it.
bool render_setup_load(const std::string& dir, const std::string& name,
                       std::vector<kit_pose_t>* poses);

// A frame of w by h pixels (w and h within the display's limits) as the drawing target.
void render_setup_frame(int32_t w, int32_t h);

// Writes the frame as an 8-bit BMP with the loaded palette; false when it cannot be written.
bool render_setup_write_bmp(const std::string& path);
