// Ray queries through the sector graph: line of sight between two points, the first thing a
// ray hits, and the nearest tagged wall, sector or sprite within reach. They walk the sector
// list of clip.h.
#pragma once

#include <cstdint>

// Where a hit scan ends before anything is hit.
constexpr int32_t HITSCAN_FAR = 536870911;

// Tag kinds that find_near_tag looks for.
constexpr int NEAR_TAG_LOW = 1;
constexpr int NEAR_TAG_HIGH = 2;

// What a hit scan hit: sector, wall, sprite (-1 when not that kind) and the hit point.
struct hit_rec
{
    int16_t sector;
    int16_t wall;
    int16_t sprite;
    int32_t x;
    int32_t y;
    int32_t z;
};

// What the near-tag search found (-1 where nothing) and the distance along the search ray.
struct near_tag_rec
{
    int16_t sector;
    int16_t wall;
    int16_t sprite;
    int32_t distance;
};

// 1 when the two points see each other through open portals, else 0.
int has_line_of_sight(int32_t x1, int32_t y1, int32_t z1, int sector1, int32_t x2, int32_t y2,
                      int32_t z2, int sector2);
// Casts the ray (x, y, z) + t (vx, vy, vz) and fills hit with the nearest wall, ceiling, floor
// or sprite that the mask lets count; 0, or -1 for a bad sector (hit then holds no hit).
int cast_hit_ray(int32_t x, int32_t y, int32_t z, int sector, int32_t vx, int32_t vy,
                 int32_t vz, hit_rec* hit, int32_t mask);
// While on, the hit scans keep each sector's flagged sprites once found and use them again:
// for a caller that casts several rays over a world it leaves unchanged in between (a shooter
// trying three aims in a crowd). Off (the start-up state) forgets them.
void hitscan_keep_sprites(bool on);
// Finds the nearest wall, sector or sprite tagged by the kinds in what (1 low, 2 high, 3 both)
// along the angle within reach; always 0.
int find_near_tag(int32_t x, int32_t y, int32_t z, int sector, int32_t angle, near_tag_rec* out,
                  int32_t reach, int what);
