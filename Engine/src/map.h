// Map loader: version-7 level files into the world arrays, the start position, and the
// map checksum that players compare.
#pragma once

#include <cstdint>

// Map file: version (int32), start x, y, z (int32), start angle and start sector (int16),
// sector count (int16) and the sector records, wall count and walls, sprite count and
// sprites, the records as laid out in world.h.
constexpr int32_t MAP_VERSION = 7;
constexpr int32_t MAP_HEADER_BYTES = 20;   // version, start position, angle, sector

extern uint16_t map_crc16;

// Loads the named map (loose file first, then the archives); 0, or -1 when it is missing,
// not version 7, truncated or damaged, in which case the world is left empty and every
// sprite free. The outputs are set on success only.
int32_t load_map(const char* name, int32_t* x, int32_t* y, int32_t* z, int16_t* angle,
                 int16_t* sector);

// Checksum 0 (start-up state, tests).
void map_reset();
