// The world of a level: sectors, walls and sprites as fixed-size records in global arrays,
// and the sprite lists that group sprites by sector and by status. Only the routines here
// change a sprite's `sector` or `status` field or the list arrays.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

constexpr int32_t SECTOR_LIMIT = 1024;
constexpr int32_t WALL_LIMIT = 8192;
constexpr int32_t SPRITE_LIMIT = 4096;

// As a list number 1024 names the free list; the head arrays have one entry more.
constexpr int16_t FREE_LIST = 1024;
constexpr int32_t LIST_HEADS = 1025;

// Record sizes as stored in maps and save games.
constexpr int32_t SECTOR_REC_SIZE = 40;
constexpr int32_t WALL_REC_SIZE = 32;
constexpr int32_t SPRITE_REC_SIZE = 44;

// Every field sits at its natural alignment, so the records need no packing.
struct sector_rec
{
    int16_t first_wall;
    int16_t num_walls;
    int32_t ceiling_height;
    int32_t floor_height;
    int16_t ceiling_flags;
    int16_t floor_flags;
    int16_t ceiling_tile;
    int16_t ceiling_slope;
    int8_t ceiling_shade;
    uint8_t ceiling_palette;
    uint8_t ceiling_pan_x;
    uint8_t ceiling_pan_y;
    int16_t floor_tile;
    int16_t floor_slope;
    int8_t floor_shade;
    uint8_t floor_palette;
    uint8_t floor_pan_x;
    uint8_t floor_pan_y;
    uint8_t shade_rate;
    uint8_t reserved;
    int16_t lotag;
    int16_t hitag;
    int16_t aux;
};

struct wall_rec
{
    int32_t x;
    int32_t y;
    int16_t next_point;
    int16_t other_wall;
    int16_t other_sector;
    int16_t cstat;
    int16_t tile;
    int16_t mask_tile;
    int8_t shade;
    uint8_t palette;
    uint8_t scale_x;
    uint8_t scale_y;
    uint8_t pan_x;
    uint8_t pan_y;
    int16_t lotag;
    int16_t hitag;
    int16_t aux;
};

struct sprite_rec
{
    int32_t x;
    int32_t y;
    int32_t z;
    int16_t cstat;
    int16_t tile;
    int8_t shade;
    uint8_t palette;
    uint8_t clipdist;
    uint8_t reserved;
    uint8_t scale_x;
    uint8_t scale_y;
    int8_t offset_x;
    int8_t offset_y;
    int16_t sector;
    int16_t status;
    int16_t angle;
    int16_t owner;
    int16_t vel_x;
    int16_t vel_y;
    int16_t vel_z;
    int16_t lotag;
    int16_t hitag;
    int16_t aux;
};

// Bits of a sector's ceiling_flags and floor_flags.
constexpr int32_t SURFACE_PARALLAX = 1;       // sky: drawn as the parallax backdrop
constexpr int32_t SURFACE_SLOPED = 2;         // tilted by the sector's slope
constexpr int32_t SURFACE_SWAP_XY = 4;        // texture axes swapped
constexpr int32_t SURFACE_DOUBLE_SIZE = 8;    // texture at twice the scale
constexpr int32_t SURFACE_FLIP_X = 16;
constexpr int32_t SURFACE_FLIP_Y = 32;
constexpr int32_t SURFACE_ALIGN_TO_WALL = 64; // texture aligned to the sector's first wall
constexpr int32_t SURFACE_MASKED = 128;       // the blend bits: 128 masked, 256 translucent,
constexpr int32_t SURFACE_TRANSLUCENT = 256;  // both translucent with the table reversed
constexpr int32_t SURFACE_BLEND_MASK = 384;

// Bits of a wall's cstat.
constexpr int32_t WALL_BLOCKS = 1;            // stops movement
constexpr int32_t WALL_SWAP_BOTTOM = 2;       // the lower part is drawn as the other side's wall
constexpr int32_t WALL_ALIGN_BOTTOM = 4;      // texture anchored at the bottom, not the top
constexpr int32_t WALL_FLIP_X = 8;
constexpr int32_t WALL_MASKED = 16;           // a portal with a see-through picture in it
constexpr int32_t WALL_ONE_WAY = 32;          // a portal drawn and treated as solid
constexpr int32_t WALL_HITSCAN = 64;          // stops hit scans
constexpr int32_t WALL_TRANSLUCENT = 128;
constexpr int32_t WALL_FLIP_Y = 256;
constexpr int32_t WALL_REVERSE_BLEND = 512;   // translucency table used the other way round
constexpr int32_t WALL_MASK_KIND = WALL_MASKED | WALL_ONE_WAY;

// Bits of a sprite's cstat; the kind field says how it stands.
constexpr int32_t SPRITE_BLOCKS = 1;
constexpr int32_t SPRITE_TRANSLUCENT = 2;
constexpr int32_t SPRITE_FLIP_X = 4;
constexpr int32_t SPRITE_FLIP_Y = 8;
constexpr int32_t SPRITE_KIND_MASK = 48;
constexpr int32_t SPRITE_FACE = 0;            // always faces the viewer
constexpr int32_t SPRITE_WALL = 16;           // stands upright along its angle
constexpr int32_t SPRITE_FLOOR = 32;          // lies flat
constexpr int32_t SPRITE_ONE_SIDED = 64;
constexpr int32_t SPRITE_CENTRED = 128;       // z is the middle of the picture, not its foot
constexpr int32_t SPRITE_HITSCAN = 256;
constexpr int32_t SPRITE_REVERSE_BLEND = 512;
constexpr int32_t SPRITE_INVISIBLE = 0x8000;

// Maps hold the records little-endian, byte for byte as they lie in memory here; the loader
// and the data kit copy them whole.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(sector_rec) == SECTOR_REC_SIZE);
static_assert(offsetof(sector_rec, ceiling_height) == 4);
static_assert(offsetof(sector_rec, floor_height) == 8);
static_assert(offsetof(sector_rec, ceiling_flags) == 12);
static_assert(offsetof(sector_rec, ceiling_tile) == 16);
static_assert(offsetof(sector_rec, ceiling_shade) == 20);
static_assert(offsetof(sector_rec, floor_tile) == 24);
static_assert(offsetof(sector_rec, floor_shade) == 28);
static_assert(offsetof(sector_rec, shade_rate) == 32);
static_assert(offsetof(sector_rec, lotag) == 34);
static_assert(offsetof(sector_rec, aux) == 38);

static_assert(sizeof(wall_rec) == WALL_REC_SIZE);
static_assert(offsetof(wall_rec, next_point) == 8);
static_assert(offsetof(wall_rec, other_wall) == 10);
static_assert(offsetof(wall_rec, other_sector) == 12);
static_assert(offsetof(wall_rec, cstat) == 14);
static_assert(offsetof(wall_rec, tile) == 16);
static_assert(offsetof(wall_rec, mask_tile) == 18);
static_assert(offsetof(wall_rec, shade) == 20);
static_assert(offsetof(wall_rec, pan_x) == 24);
static_assert(offsetof(wall_rec, lotag) == 26);
static_assert(offsetof(wall_rec, aux) == 30);

static_assert(sizeof(sprite_rec) == SPRITE_REC_SIZE);
static_assert(offsetof(sprite_rec, cstat) == 12);
static_assert(offsetof(sprite_rec, tile) == 14);
static_assert(offsetof(sprite_rec, shade) == 16);
static_assert(offsetof(sprite_rec, clipdist) == 18);
static_assert(offsetof(sprite_rec, scale_x) == 20);
static_assert(offsetof(sprite_rec, offset_x) == 22);
static_assert(offsetof(sprite_rec, sector) == 24);
static_assert(offsetof(sprite_rec, status) == 26);
static_assert(offsetof(sprite_rec, angle) == 28);
static_assert(offsetof(sprite_rec, owner) == 30);
static_assert(offsetof(sprite_rec, vel_x) == 32);
static_assert(offsetof(sprite_rec, lotag) == 38);
static_assert(offsetof(sprite_rec, aux) == 42);

extern sector_rec sectors[SECTOR_LIMIT];
extern wall_rec walls[WALL_LIMIT];
extern sprite_rec sprites[SPRITE_LIMIT];
extern int16_t sector_count;
extern int16_t wall_count;

// First sprite of each list (-1 ends a list); entry 1024 heads the free list of its kind.
extern int16_t sector_list_head[LIST_HEADS];
extern int16_t status_list_head[LIST_HEADS];
extern int16_t sector_list_prev[SPRITE_LIMIT];
extern int16_t sector_list_next[SPRITE_LIMIT];
extern int16_t status_list_prev[SPRITE_LIMIT];
extern int16_t status_list_next[SPRITE_LIMIT];

// One bit per object seen in the 3D view: bit n in byte n >> 3 under 1 << (n & 7).
extern uint8_t map_seen_sector_bits[SECTOR_LIMIT / 8];
extern uint8_t map_seen_wall_bits[WALL_LIMIT / 8];
extern uint8_t map_seen_sprite_bits[SPRITE_LIMIT / 8];

// Frees every sprite (sector lists first, then status lists): heads -1, free lists 0..4095.
void reset_sprite_lists();

// Takes a free sprite into status list `status` and sector list `sector`; the sprite or -1.
int16_t allocate_sprite(int16_t sector, int16_t status);

// Takes a sprite out of its status and sector lists; 0, or -1 when it was already free.
int16_t release_sprite(int16_t sprite);

// Pops the free list's head onto list `list` and sets the sprite's field; the sprite or -1.
int16_t link_sprite_to_sector(int16_t list);
int16_t link_sprite_to_status(int16_t list);

// Takes a sprite off its list and pushes it on the free list; 0, or -1 when already free.
int16_t unlink_sprite_from_sector(int16_t sprite);
int16_t unlink_sprite_from_status(int16_t sprite);

// Moves a sprite between lists keeping its index; 0, or -1 (free sprite, bad list number).
int16_t move_sprite_to_sector(int16_t sprite, int16_t list);
int16_t move_sprite_to_status(int16_t sprite, int16_t list);

// Stores the position and follows the sprite into the sector holding (x, y); 0, or -1 when
// no sector holds the point (the position stays stored, the lists unchanged).
int16_t set_sprite_position(int16_t sprite, int32_t x, int32_t y, int32_t z);

// 1 when (x, y) is inside the sector, 0 outside, -1 for a sector outside 0..sector_count-1.
int32_t point_in_sector(int32_t x, int32_t y, int16_t sector);

// Replaces *sector by the sector holding (x, y), searched from the guess, or by -1.
void locate_sector(int32_t x, int32_t y, int16_t* sector);

// A walk over one sector or status list, newest first. It reads the next sprite before the
// current one is handled, and taking that next sprite off its list moves the walk on to the
// sprite that followed it, so handling may delete or move any sprite of the list, the
// current one and the next one included. Sprites linked during the walk go to the head and
// are not met. Walks nest up to WALK_LIMIT deep; a deeper one meets no sprite.
//     for (sprite_walk_t w(WALK_BY_STATUS, list); w.sprite >= 0; w.step())
constexpr int32_t WALK_LIMIT = 32;
constexpr bool WALK_BY_SECTOR = false;
constexpr bool WALK_BY_STATUS = true;

struct sprite_walk_t
{
    int16_t sprite;  // the sprite to handle now, -1 once the walk is over
    int16_t next;    // the sprite after it, kept right by the list routines
    bool by_status;
    bool registered;

    sprite_walk_t(bool by_status, int16_t list);
    ~sprite_walk_t();
    sprite_walk_t(const sprite_walk_t&) = delete;
    sprite_walk_t& operator=(const sprite_walk_t&) = delete;
    // Goes on to the next sprite (-1 at the end of the list).
    void step();
};

// The arrays of one kind of sprite list.
struct sprite_list_arrays_t
{
    const int16_t* head;  // LIST_HEADS entries
    const int16_t* prev;  // SPRITE_LIMIT entries
    const int16_t* next;
};

// Whether both kinds of list over the sprites are whole (a saved world is checked before it
// is used): every head and link names a sprite or -1, each list's prev links mirror its next
// links, every sprite lies on exactly one list of each kind and that list is the one its
// sector or status field names (list 1024 for a free sprite, which is free in both kinds).
bool sprite_lists_sound(const sprite_rec* spr, const sprite_list_arrays_t& by_sector,
                        const sprite_list_arrays_t& by_status);

// Empty world, every sprite free, seen bits clear (start-up state, tests).
void world_reset();
