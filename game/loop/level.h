// Level entry: a new game's set-up, loading a level's map, the pre-level scan that turns the
// map's markers and tags into the game's working tables, the players placed at their start
// points, precaching, the per-level resets of clocks and network state; and the small
// per-level routines (view window, frag bar, palette remaps of lookup.dat, player resets,
// view screens). Owns tile_marks, the start points, the extra palettes and the seams of the
// routines of other modules it calls.
#pragma once

#include <cstdint>

#include "Engine/src/tiles.h"

constexpr int32_t MAX_START_POINTS = 16;
constexpr int32_t MAX_CYCLING_SECTORS = 256;
constexpr int32_t EXTRA_PALETTES = 5;
constexpr int32_t PALETTE_BYTES = 768;
constexpr int32_t REMAP_BYTES = 256;
constexpr int16_t PICTURE_LOADING = 3281;
constexpr int32_t QUOTE_VERSION = 103;

// Bits of enter_level's game-state flags.
constexpr uint8_t LEVEL_DEMO_PLAYBACK = 0x02;
constexpr uint8_t LEVEL_NEW_GAME = 0x04;
constexpr uint8_t LEVEL_NEXT_LEVEL = 0x08;   // health carried over from the previous level
constexpr uint8_t LEVEL_RESTART = 0x20;

// Extra palettes of lookup.dat, in file order.
constexpr int32_t PALETTE_WATER = 0;
constexpr int32_t PALETTE_SLIME = 1;
constexpr int32_t PALETTE_TITLE = 2;         // the intro's first title
constexpr int32_t PALETTE_TITLE_SECOND = 3;  // the intro's second title
constexpr int32_t PALETTE_ENDING = 4;        // the bonus screens' episode ending

struct start_point_rec
{
    int32_t x, y, z;
    int16_t angle;
    int16_t sector;
};

extern uint8_t tile_marks[TILE_LIMIT / 8];
extern start_point_rec start_points[MAX_START_POINTS];
extern uint8_t start_point_count;
extern uint8_t extra_palettes[EXTRA_PALETTES][PALETTE_BYTES];

// The fixed seed of the game's random numbers at level entry: a level entered twice with the
// same input records plays the same, whatever was drawn before it (menus, earlier levels).
constexpr uint32_t LEVEL_RANDOM_SEED = 0;

// Routines of other modules that level entry calls; while one is null that step is left out.
struct level_seams_t
{
    void (*wait_for_announcer)();                // the announcer's line has finished
    void (*waitforeverybody)();
    void (*show_bonus_screen)(int32_t which);
    void (*play_episode_end)();                  // the end-of-episode music and films
    void (*stop_all_sounds)();
    void (*reset_sound_locks)();
    void (*set_reverb)(int32_t amount);
    void (*show_entering_screen)(bool demo, bool user_map, const char* name);
    void (*level_warp_elevators)();
    void (*clear_height_animations)();           // the sector logic's animation list
    bool (*version_accepted)(int16_t player);    // null: every version is accepted
    void (*stop_music)();
    void (*play_level_music)(int32_t level_index);
    void (*precache_sounds)();                   // sounds the level may play, into the cache
    void (*start_demo_recording)();
    void (*show_player_quote)(int16_t quote, int16_t player);
    void (*show_player_text)(int16_t player, const char* text);
    void (*load_prediction_state)();             // from the own player, velocities zero
    void (*set_player_palette)(int16_t player);
    void (*draw_view_border)();
    void (*clear_frag_table)();
    void (*store_map_checksum)(int16_t player, int32_t checksum);
    // The frame's sprite preparation for a camera at (x, y, z), angle, at ratio 65536.
    void (*prepare_view_sprites)(int32_t x, int32_t y, int32_t z, int16_t angle);
};

extern level_seams_t level_seams;

// The farewells of level entry.
extern const char too_many_player_sprites_text[];
extern const char no_player_sprites_text[];  // a map without a start refused
extern const char too_many_cycling_sectors_text[];
extern const char too_many_switches_text[];
extern const char too_many_mirrors_text[];
extern const char too_many_anim_walls_text[];
extern const char missing_lookup_text[];

// Start-of-game set-up for the episode, level and skill.
void new_game(int32_t episode, int32_t level, int32_t skill);

// Loads and starts the level of game_settings' episode and level (or the user map) with the
// game-state flags LEVEL_*: every machine starts it at tic 0 with the same random seed.
void enter_level(uint8_t state);

// Clears the level's tables, scans sectors, markers and walls into them and spawns every
// sprite the map placed (the sector effectors of type 14 last).
void prelevel_scan(uint8_t state);

// Start points from the map's player sprites, each player of the chain on his own.
void place_players(uint8_t state);

// Moves the player to a start point (a random one in a non-cooperative network game).
void pick_player_start(int16_t player);

// Starting weapons; starting inventory.
void reset_player_weapons(int16_t player);
void reset_player_inventory(int16_t player);

// The player's movement, timers and links as at the start of a level.
void reset_player_for_level(int16_t player);

// The player's kills, secrets and tics counted for the level: none.
void reset_player_counters(int16_t player);

// The input fifo, its counters and the tic's records start again, as at level entry and
// after a load.
void reset_net_state();

// Sets the 3D view window from screen_size and the frame's size.
void update_view_window();

// Rows of the multiplayer frag bar: 0, 8, 16, 24 or 32.
int32_t frag_bar_height();

// Reads lookup.dat: the shade-table remaps and the five extra palettes; a missing file ends
// the run (exit 1), so does a short or damaged one.
void genspriteremaps();

// Checks and applies a lookup.dat image; null on success, else the reason (nothing applied).
const char* parse_lookup(const uint8_t* bytes, int32_t size);

// Marks the tiles the level needs (and precaches its sounds).
void precache_level();
void mark_fixed_tiles();
void mark_sprite_tiles(int16_t sprite);
void mark_tile(int32_t tile);
bool tile_marked(int32_t tile);

// Loads every marked tile not in the cache; clears the marks.
void load_marked_tiles();

// Renders the camera sprite's view into the tile (a view screen).
void render_camera_to_tile(int16_t camera, int16_t tile);

// Hands the main loop new_game, enter_level, the inventory reset and the view window, and
// the movement its enemy test (start-up).
void install_level_services();

// Empty marks, start points and palettes, seams null (start-up state, tests).
void level_reset();
