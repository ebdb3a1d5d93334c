// The full-screen sequences outside the game view, each running a loop of its own (draw,
// flip, pump events and packets, read keys) until a key or a time: the intro, the level
// statistics after a level, the multiplayer totals, the episode endings with their cut
// scenes, the loading picture of level entry and the exit picture. Also the palette fade
// they and the frame overlays use, and the cut-scene player over the animation decoder.
// Owns the palette the screens show in place of the own player's, the cut-scene block, the
// screens' own random numbers and the services of other modules they call.
#pragma once

#include <cstdint>

// Pictures.
constexpr int16_t TILE_TITLE_FIRST = 2492;
constexpr int16_t TILE_TITLE_SECOND = 2493;
constexpr int16_t TILE_TITLE_NAME = 2497;     // zooms in over the second title
constexpr int16_t TILE_TITLE_3D = 2498;
constexpr int16_t TILE_TITLE_ADDON = 2502;    // four-episode data only
constexpr int16_t TILE_EXIT_PICTURE = 2500;
constexpr int16_t TILE_TOTALS_BACKGROUND = 2456;
constexpr int16_t TILE_TOTALS_LOGO = 2499;
constexpr int16_t TILE_TOTALS_LOGO_ADDON = 2503;
constexpr int16_t TILE_BONUS_BACKGROUND = 3240;    // b; the figure's frames are b + 1 .. b + 4
constexpr int16_t TILE_BONUS_BACKGROUND_2 = 3245;  // the same set for episode index 1
constexpr int16_t TILE_ENDING = 3260;              // episode 0's ending; overlays 3261..3268
constexpr int16_t TILE_END_PICTURE = 3292;
constexpr int16_t TILE_END_PICTURE_2 = 3293;
constexpr int16_t TILE_CUTSCENE_BASE = 9213;       // a scene of kind k plays in tile 9213 - k

// Cut scenes.
constexpr int32_t CUTSCENE_KINDS = 12;
constexpr int32_t CUTSCENE_LOCK_BASE = 219;  // the block's lock is kind + 219 while it plays
constexpr uint8_t CUTSCENE_LOCK_DONE = 1;
constexpr int32_t CUTSCENE_FIRST_DELAY = 10;
constexpr int32_t CUTSCENE_FLAGS = 94;

// Flags of the screens' pictures.
constexpr int32_t SCREEN_FLAGS_FULL = 90;    // design units, whole screen, top left, opaque
constexpr int32_t SCREEN_FLAGS_PIECE = 10;   // design units, whole screen, centred
constexpr int32_t SCREEN_FLAGS_BONUS = 218;
constexpr int32_t SCREEN_FLAGS_LOADING = 74;
constexpr int32_t SCREEN_FLAGS_TABLE = 154;  // the totals' small-font table

// Level statistics.
constexpr int32_t SHOWN_TICS_PER_SECOND = 26;
constexpr int32_t BONUS_ALL_SHOWN = 780;          // a key before this shows everything
constexpr int32_t BONUS_CLOSING = 1000000000;     // a key after it starts the closing phase
constexpr int32_t BONUS_CLOSING_TICKS = 320;
constexpr int32_t TEXT_SIZE = 64;
constexpr uint8_t KEY_SCREENSHOT = 0x58;  // F12

// How a cut scene ended.
enum cutscene_end_t
{
    CUTSCENE_PLAYED,   // every frame was shown
    CUTSCENE_SKIPPED,  // a key ended it
    CUTSCENE_MISSING,  // no such file: nothing was touched
    CUTSCENE_REFUSED,  // a damaged or oversized file, or a bad kind: a message says why
};

// Services of other modules the screens call; a null entry is left out.
struct screen_seams_t
{
    // Times killer killed victim in the level (the frag table).
    int32_t (*frag_count)(int32_t killer, int32_t victim);
    // A text line to every player over the transport's text channel.
    void (*send_text_to_all)(const char* text);
    // Writes a screenshot of the frame.
    void (*save_screenshot)();
};

extern screen_seams_t screen_seams;

// How the screens' loops wait, see keys and make sounds; start-up: the real ones (the pump
// reads events, advances the clock, reads packets and ends the run when the run hook says
// so). Tests replace them to drive the clock and the keys and to record the sounds.
struct screen_driver_t
{
    void (*pump)();
    bool (*key_waiting)();
    void (*flush_keys)();
    void (*play_sound)(int16_t sound);
    // The sound's file is still held by a voice.
    bool (*sound_playing)(int16_t sound);
    void (*stop_all_sounds)();
    void (*reset_sound_locks)();
    void (*play_music)(const char* name);
    void (*stop_music)();
};

extern screen_driver_t screen_driver;

// The palette shown in place of the own player's (a title, the ending, an animation's or the
// base palette); null while the own player's view palette is shown.
extern const uint8_t* screen_palette;
// The last animation's palette in 6-bit components.
extern uint8_t cutscene_palette[768];
// The cut-scene block in the cache (work area, then the file image), its size and the tile
// it belongs to; the cache nulls the pointer when it takes the block back.
extern uint8_t* cutscene_block;
extern int32_t cutscene_block_size;
extern int16_t cutscene_block_tile;

// Shows the own palette blended toward (r, g, b) (0..63) by (step & 127) / 64, through the
// brightness setting; presents the frame when present is set. Components stay in 0..63.
void fade_palette(int32_t r, int32_t g, int32_t b, int32_t step, int32_t present);

// Shows colours (768 bytes, 0..63) unfaded in place of the own palette; null goes back to
// the own player's view palette (shown as it is).
void set_screen_palette(const uint8_t* colours);

// Fades to black in steps of step from 0 (every step presented).
void fade_out(int32_t step);
// Fades in from black in steps of step from 63.
void fade_in(int32_t step);

// The base archive is of a four-episode edition (or of none known, with a later script).
bool four_episode_data();

// A level time in tics of 26 a second as "mm:ss", the minutes taken modulo 60.
void format_level_time(int32_t tics, char* out, int32_t size);

// Plays the named animation full screen as a scene of kind 0..11: its palette, frame times
// and sound cues; a key ends it. A missing file returns at once; a damaged one ends the
// scene at the damage with a message, and the caller goes on.
cutscene_end_t play_cutscene(const char* name, int32_t kind);

// Start-up: the logo scene, the two titles and the intro music (or the waiting picture of a
// network game), then waits for every player.
void play_intro();

// The numbers the level statistics show for the completed level and the own player.
struct bonus_numbers_t
{
    char level_name[TEXT_SIZE];
    char your_time[TEXT_SIZE];
    char par_time[TEXT_SIZE];
    char makers_time[TEXT_SIZE];
    char killed[TEXT_SIZE];
    char left[TEXT_SIZE];   // "N/A" at the highest skills
    char found[TEXT_SIZE];
    char missed[TEXT_SIZE];
};

// Fills the numbers from the own player's record, the skill and the script's times.
void bonus_numbers(bonus_numbers_t* out);

// The screens after a level: the episode's ending when the episode ended, the multiplayer
// totals after a match, then (alone, unless bonus_only) the level statistics until a key.
void show_bonus_screen(int32_t bonus_only);

// With four-episode data: the exit picture until a key (game exit).
void show_exit_pictures();

// The films of the fourth episode's start, with the episode-end music (a new game).
void play_episode_end();

// Level entry's picture: "LOADING..." during a demo, else "ENTERING" with the level's name
// (or the user map's), faded in and out.
void show_entering_screen(bool demo, bool user_map, const char* name);

// Gives the loop, the overlays and level entry the screens (start-up).
void install_screen_services();

// Real driver, no seams, no block, own palette, random seed (start-up state, tests).
void screens_reset();
