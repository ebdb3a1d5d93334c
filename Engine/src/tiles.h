// Tiles: numbered 8-bit pictures stored column by column in the art files tiles000.art
// onward. Only the headers are read at start-up; pixels come into the resource cache the
// first time something draws them. Owns the tile table, the used bits, the art loader's
// open file and the cache's memory block.
#pragma once

#include <cstdint>

constexpr int32_t TILE_LIMIT = 9216;

// Art file layout: version, tile count (unused), first and last tile number, then the
// widths (int16), heights (int16) and animation words (int32) of tiles first..last, then
// their pixels back to back, width * height bytes each, column by column.
constexpr int32_t ART_VERSION = 1;
constexpr int32_t ART_HEADER_BYTES = 16;
constexpr int32_t ART_BYTES_PER_TILE = 8;            // header bytes per tile of the file
constexpr int32_t ART_NAME_DIGITS_AT = 5;            // "tiles###.art": digits at 5, 6, 7
constexpr int32_t ART_FILE_LIMIT = 256;              // file numbers are kept in a byte

// Animation word: frame count in bits 0..5, kind in 6..7, x and y offsets (signed bytes)
// in 8..15 and 16..23, speed (clock shift) in 24..27.
constexpr int32_t ANIM_FRAMES_MASK = 63;
constexpr int32_t ANIM_KIND_SHIFT = 6;
constexpr int32_t ANIM_OFFSET_X_SHIFT = 8;
constexpr int32_t ANIM_OFFSET_Y_SHIFT = 16;
constexpr int32_t ANIM_SPEED_SHIFT = 24;
constexpr int32_t ANIM_NONE = 0;
constexpr int32_t ANIM_OSCILLATE = 1;
constexpr int32_t ANIM_FORWARD = 2;
constexpr int32_t ANIM_BACKWARD = 3;

constexpr uint8_t TILE_LOCK_LOADED = 199;            // loaded or drawn: the dearest evictable
constexpr int32_t ART_CACHE_MINIMUM = 1048576;
constexpr int32_t ART_CACHE_STEP = 65536;
constexpr int64_t ART_CACHE_MAXIMUM = int64_t{1} << 30;

extern int16_t tile_width[TILE_LIMIT];
extern int16_t tile_height[TILE_LIMIT];
extern uint8_t tile_lock[TILE_LIMIT];
extern int32_t tile_anim[TILE_LIMIT];
extern uint8_t* tile_pixels[TILE_LIMIT];            // column-major: (x, y) at x * height + y
extern int32_t tile_file_offset[TILE_LIMIT];
extern uint8_t tile_file_number[TILE_LIMIT];
extern uint8_t tile_size_log2[TILE_LIMIT];           // low nibble width, high nibble height
extern uint8_t tile_used_bits[TILE_LIMIT / 8];
// The animation clock, copied from game_clock at the start of every 3D view.
extern int32_t anim_clock;

// Reads the headers of the art files named by the template's digits from 000 up to the
// first missing one, and starts the cache; 0, or -1 for a bad or truncated file or when no
// memory for the cache can be had (the tile table is then empty).
int32_t load_art_header(const char* name_template);

// Reads the tile's pixels unless they are in the cache.
void ensure_tile_loaded(int16_t tile);

// Reads the tile's pixels into the cache; an art file that cannot be opened ends the run.
void read_tile_pixels(int16_t tile);

// The frame offset to add to the tile number at anim_clock.
int32_t tile_anim_offset(int16_t tile);

// Raises the tile's lock to 199 unless it is held, and sets its used bit.
void mark_tile_used(int16_t tile);

// Makes the tile (its pixels, taken to be width x height) the drawing target through the
// view stack; undone by restore_view_target. A tile without pixels, or whose cache block is
// smaller than width x height, is refused (the target stays) but still owes its restore.
void redirect_view_to_tile(int16_t tile, int32_t width, int32_t height);

// Transposes a square tile's pixels in place; other tiles are left alone.
void transpose_tile(int16_t tile);

// Empty tile table, no art file open, no cache block (start-up state, tests).
void tiles_reset();
