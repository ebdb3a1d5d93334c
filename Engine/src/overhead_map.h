// The textured top-down map: the floors of the sectors seen and the floor-aligned sprites in
// them, turned and zoomed about a centre, clipped to the view window and filled row by row.
// Owns the polygon buffer (points in 1/4096 pixel, each with its successor).
#pragma once

#include <cstdint>

constexpr int32_t MAX_MAP_POINTS = 8192;
constexpr int32_t MAX_MAP_SPRITES = 1024;

constexpr int32_t OUT_LEFT = 1;
constexpr int32_t OUT_RIGHT = 2;
constexpr int32_t OUT_TOP = 4;
constexpr int32_t OUT_BOTTOM = 8;

constexpr int32_t FILL_PLAIN = 0;
constexpr int32_t FILL_MASKED = 1;
constexpr int32_t FILL_TRANSLUCENT = 2;

// One polygon point; next is the index of its successor in its loop.
struct map_point_t
{
    int32_t x, y;
    int32_t next;
};

// Texture of fill_map_polygon: 32-bit texture positions u, v as linear functions
// of the pixel (u = u0 + du_dx * column + du_dy * row), the tile's bits, shade row or
// table, and the mode (FILL_PLAIN, FILL_MASKED, FILL_TRANSLUCENT).
struct map_texture_t
{
    const uint8_t* texels;
    int32_t width_bits, height_bits;
    const uint8_t* shade_table;  // the palette's shade tables
    int32_t shade;
    int32_t mode;
    int32_t reverse_blend;  // translucency operands reversed
    double u0, du_dx, du_dy;
    double v0, dv_dx, dv_dy;
};

extern map_point_t map_points[MAX_MAP_POINTS];

// Draws the seen sectors' floors (unless skies) and their floor sprites into the view
// window, for the world centre (cx, cy), zoom z and angle.
void draw_overhead_map(int32_t cx, int32_t cy, int32_t z, int32_t angle);

// Clips the n points of map_points (all loops) to the view window; returns the points
// left, 0 when fewer than 3 (or when the clipped outline would not fit the buffer).
int32_t clip_polygon_to_view(int32_t n, int32_t outcodes);

// Fills the n points of map_points, even-odd over all loops, with the texture.
void fill_map_polygon(int32_t n, const map_texture_t& texture);
