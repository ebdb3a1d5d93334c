// Movement clipping and the vertical range query: a point with a clip radius slides along
// the walls and sprites that block it, crosses portals only where the step is small enough,
// and learns what lies directly above and below it. Owns the clip-line table and the sector
// list that the ray queries (hitscan.h) share; none of these routines nests another.
#pragma once

#include <cstdint>

#include "Engine/src/world_links.h"

// Hit codes: what a move, a range query or a hit scan ran into (the index is in the low bits).
constexpr int32_t HIT_SECTOR = 16384;
constexpr int32_t HIT_WALL = 32768;
constexpr int32_t HIT_SPRITE = 49152;
constexpr int32_t HIT_KIND_MASK = 49152;
constexpr int32_t HIT_INDEX_MASK = 16383;

// Clip masks: the low 16 bits meet a wall's cstat, the high 16 bits a sprite's cstat.
constexpr int32_t CLIP_MASK_MOVE = WALL_BLOCKS | (SPRITE_BLOCKS << 16);
constexpr int32_t CLIP_MASK_HITSCAN = WALL_HITSCAN | (SPRITE_HITSCAN << 16);

// Reach of the largest sprite clip radius: widens every search box.
constexpr int32_t CLIP_REACH = 1024;
// Portal steps up to this many z units never block a move.
constexpr int32_t CLIP_STEP_HEIGHT = 256;
// The range query passes portals whose opening lies this far above or below the point.
constexpr int32_t CLIP_RANGE_GAP = 768;
constexpr int CLIP_ATTEMPTS = 3;
// Room for the clip lines of one move: 5 per blocking wall, at most 4 per sprite.
constexpr int CLIP_LINE_LIMIT = 4096;
// Pushes allowed to push_out_of_walls before it gives up.
constexpr int CLIP_PUSH_LIMIT = 32;

// One clip line: a point coming from its front (left of x1,y1 -> x2,y2 in map axes) stops.
struct clip_line_rec
{
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    int32_t code;
};

// The clip lines gathered by the last move.
extern clip_line_rec clip_lines[CLIP_LINE_LIMIT];
extern int32_t clip_line_count;
// Set when the last gathering stopped because the table was full.
extern bool clip_lines_full;
// The sectors visited by the last query, in the order they were reached; never one twice.
extern int16_t clip_sectors[SECTOR_LIMIT];
extern int32_t clip_sector_count;

// Empties the clip-line table and the sector list.
void clip_reset();

// Starts the sector list with one sector (which must be valid).
void clip_sectors_start(int sector);
// Appends a sector unless it is already listed; false when it was.
bool clip_sectors_add(int sector);
// Whether a sector is on the current list.
bool clip_sectors_has(int sector);

// Vertical span of a face or wall sprite: top and bottom z (bottom is the larger).
void sprite_z_span(int sprite, int32_t* top, int32_t* bottom);
// End points of a wall sprite's segment.
void wall_sprite_ends(int sprite, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
// The four corners of a floor sprite's rectangle, in outline order.
void floor_sprite_corners(int sprite, int32_t cx[4], int32_t cy[4]);
// Whether (x, y) lies inside the outline of four corners (crossing parity, half-open edges).
bool point_in_corners(int32_t x, int32_t y, const int32_t cx[4], const int32_t cy[4]);

// Where segment 1->2 crosses segment 3->4 (both half-open at their far ends): true with the
// crossing point, false when they do not cross or are parallel.
bool segment_crossing(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                      int32_t x4, int32_t y4, int32_t* ix, int32_t* iy);

// 0 when the wall misses the square of half-size r around (x, y); 1 when it passes through
// with the point in front of the wall, 2 with the point behind.
int wall_touches_box(int32_t x, int32_t y, int wall, int32_t r);
// The same for a free segment.
int segment_touches_box(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t r);
// Index of the nearest clip line that the move from (x, y) to the goal crosses, with the goal
// shortened to just in front of it; -1 (goal unchanged) when none is crossed.
int first_clip_line_crossing(int32_t x, int32_t y, int32_t* goal_x, int32_t* goal_y);

// Moves (x, y) by (vx, vy) / 16384 with wall distance wd and ceiling and floor distances
// cd and fd, sliding along what blocks; updates the sector (-1 when no sector holds the end
// point) and returns the hit code of the first thing hit, 0 when nothing was.
int32_t move_with_clipping(int32_t* x, int32_t* y, int32_t z, int16_t* sector, int32_t vx,
                           int32_t vy, int32_t wd, int32_t cd, int32_t fd, int32_t mask);
// The nearest ceiling or sprite bottom above (x, y, z) and the nearest floor or sprite top
// below it within wall distance wd, with their hit codes (-1 for a bad sector).
void find_vertical_range(int32_t x, int32_t y, int32_t z, int sector, int32_t* ceiling_z,
                         int32_t* ceiling_hit, int32_t* floor_z, int32_t* floor_hit, int32_t wd,
                         int32_t mask);
// Pushes (x, y) away from the walls it is too close to; 0, or -1 for a bad sector or when the
// pushes ran out (the point then stays where it was pushed).
int push_out_of_walls(int32_t* x, int32_t* y, int32_t z, int16_t* sector, int32_t wd,
                      int32_t cd, int32_t fd, int32_t mask);
