// The saved game's contents as a scratch image: the 73 blocks of a save file in their order,
// each a packed record stream of a fixed record size and count. The running game is captured
// into an image and the image encoded; a file is decoded into an image and checked whole
// (every count, index and link) before anything of it is committed to the running game.
// Owns the staging image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Engine/src/engine.h"
#include "Engine/src/reader.h"
#include "Engine/src/world.h"
#include "game/config/config.h"
#include "game/front/game_view.h"
#include "game/loop/level.h"
#include "game/loop/settings.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/debris.h"
#include "game/sim/level_tables.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "game/sim/sector_ops.h"

constexpr int32_t SAVE_BLOCK_COUNT = 73;
constexpr int32_t SAVE_PICTURE_COLUMNS = 100;  // the picture tile is 100 columns of 160 rows
constexpr int32_t SAVE_PICTURE_ROWS = 160;
constexpr int32_t SAVED_SKY_SECTORS = 128;
constexpr int32_t SAVED_ANIMATIONS = 64;
constexpr int32_t MAX_SAVE_FILE_BYTES = 4 << 20;  // the blocks pack to far less

// A height animation's word is stored as its byte offset from the start of the sectors, the
// walls taken to follow the sectors (as the world's arrays lie in its memory).
constexpr int32_t SAVED_WALLS_OFFSET = SECTOR_LIMIT * SECTOR_REC_SIZE;

// Field order is the file's block order.
struct save_image_t
{
    int32_t version;                                    // 1
    int32_t player_count;                               // 2
    char name[SAVE_SLOT_NAME_LEN];                      // 3, not terminated when full
    int32_t episode;                                    // 4
    int32_t level;                                      // 5
    int32_t skill;                                      // 6
    uint8_t picture[SAVE_PICTURE_BYTES];                // 7
    int16_t wall_count;                                 // 8
    wall_rec walls[WALL_LIMIT];                         // 9
    int16_t sector_count;                               // 10
    sector_rec sectors[SECTOR_LIMIT];                   // 11
    sprite_rec sprites[SPRITE_LIMIT];                   // 12
    int16_t sector_list_head[LIST_HEADS];               // 13
    int16_t sector_list_prev[SPRITE_LIMIT];             // 14
    int16_t sector_list_next[SPRITE_LIMIT];             // 15
    int16_t status_list_head[LIST_HEADS];               // 16
    int16_t status_list_prev[SPRITE_LIMIT];             // 17
    int16_t status_list_next[SPRITE_LIMIT];             // 18
    int16_t shade_cycler_count;                         // 19
    shade_cycler_rec shade_cyclers[MAX_SHADE_CYCLERS];  // 20
    player_rec players[MAX_PLAYERS];                    // 21
    start_point_rec start_points[MAX_START_POINTS];     // 22
    int16_t animated_wall_count;                        // 23
    animated_wall_rec animated_walls[MAX_ANIMATED_WALLS];  // 24
    int32_t moving_x[MOVING_SECTOR_POINT_LIMIT];        // 25
    int32_t moving_y[MOVING_SECTOR_POINT_LIMIT];        // 26
    int16_t decal_ring_index;                           // 27
    int16_t decal_limit;                                // 28
    int16_t decal_ring[DECAL_RING_LIMIT];               // 29, decal_limit entries in the file
    int16_t mirror_count;                               // 30
    int16_t mirror_walls[MAX_MIRRORS];                  // 31
    int16_t mirror_sectors[MAX_MIRRORS];                // 32
    uint8_t map_seen_sectors[SECTOR_LIMIT / 8];         // 33
    uint8_t actor_kind[MAX_PICTURES];                   // 34
    char user_map_name[128];                            // 35
    int16_t sky_sector_count;                           // 36
    int16_t sky_sectors[SAVED_SKY_SECTORS];             // 37
    int16_t sky_scroll_x[SAVED_SKY_SECTORS];            // 38
    int16_t sky_scroll_y[SAVED_SKY_SECTORS];            // 39
    int32_t script_words[MAX_SCRIPT_WORDS];             // 40
    int32_t entry_offsets[MAX_PICTURES];                // 41, bytes into script_words, 0 none
    actor_rec actors[SPRITE_LIMIT];                     // 42
    int32_t tic_clock;                                  // 43
    int16_t sky_tiles_log2;                             // 44
    int16_t sky_tile_offsets[SKY_TILE_OFFSETS];         // 45
    int32_t animation_count;                            // 46
    int16_t animation_sectors[SAVED_ANIMATIONS];        // 47
    int32_t animation_offsets[SAVED_ANIMATIONS];        // 48
    int32_t animation_goals[SAVED_ANIMATIONS];          // 49
    int32_t animation_speeds[SAVED_ANIMATIONS];         // 50
    uint8_t view_shake;                                 // 51
    int16_t level_exit_value;                           // 52
    int16_t second_level_exit_value;                    // 53
    int32_t respawn_monsters;                           // 54
    int32_t respawn_items;                              // 55
    int32_t respawn_inventory;                          // 56
    uint8_t god_mode;                                   // 57
    int32_t run_mode;                                   // 58
    int32_t crosshair;                                  // 59
    int32_t monsters_off;                               // 60
    int16_t level_in_play;                              // 61
    uint8_t end_of_game;                                // 62
    int32_t game_mode;                                  // 63
    int32_t respawn_markers;                            // 64
    int32_t friendly_fire;                              // 65
    int16_t camera_screen;                              // 66
    int16_t chain_head;                                 // 67
    int16_t chain_next[MAX_PLAYERS];                    // 68
    uint8_t start_point_count;                          // 69
    int16_t frag_table[MAX_PLAYERS][MAX_PLAYERS];       // 70
    uint32_t random_seed;                               // 71
    int16_t tic_random;                                 // 72
    int32_t sky_scale;                                  // 73
};
static_assert(sizeof(start_point_rec) == 16);
static_assert(sizeof(player_rec) * MAX_PLAYERS == 14976);

// One block: its place in the image, its record size and count as the stream stores them,
// and the running game's storage it mirrors byte for byte (null when it is converted).
constexpr int32_t SAVE_COUNT_DECALS = -1;  // count: the image's decal_limit, clamped

struct save_block_t
{
    size_t offset;
    int32_t rec_size;
    int32_t count;
    void* global;
};

extern const save_block_t save_blocks[SAVE_BLOCK_COUNT];

// The image that files are decoded into and games captured into.
extern save_image_t save_stage;

// What decoding a file found.
constexpr int32_t SAVE_IMAGE_OK = 0;
constexpr int32_t SAVE_IMAGE_VERSION = 1;   // not this program's version byte
constexpr int32_t SAVE_IMAGE_PLAYERS = 2;   // saved with another number of players
constexpr int32_t SAVE_IMAGE_DAMAGED = 3;   // short, damaged, or a count, index or link bad

// The running game into image, with the slot's name (19 characters kept) and the picture
// (the save-picture tile, else brax3d.tmp, else blank).
void capture_save_image(save_image_t& image, const char* name);

// Appends the 73 blocks of image.
void encode_save_image(const save_image_t& image, writer_t& out);

// Decodes the blocks 1 to 7 (the header the menus show); false when the stream is short.
bool decode_save_header(reader_t& in, save_image_t& image);

// Decodes a whole file into image and checks it for a game of players players whose own
// player is own; SAVE_IMAGE_*, with the reason in why (at least 128 bytes) when damaged.
int32_t decode_save_image(const uint8_t* bytes, size_t size, int32_t players, int16_t own,
                          save_image_t& image, char* why, size_t why_size);

// The checks of decode_save_image on an image; null when it may be committed, else why.
const char* check_save_image(const save_image_t& image, int16_t own);

// Puts a checked image into the running game (blocks 8 to 73; the header's episode, level
// and skill into the running and chosen values).
void commit_save_image(const save_image_t& image);
