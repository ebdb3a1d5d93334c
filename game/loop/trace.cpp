// The run hook and its trace. The trace list below is the one place that names the game
// state a tic computes: whoever adds tic state (a table, a counter, a record) adds it here.
// Fields that drawing or machine-local code writes are left out, so that the view, frame
// timing and local keys never change a trace.
#include "game/loop/trace.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/src/crc.h"
#include "Engine/src/engine.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/strutil.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/front/game_view.h"
#include "game/loop/level.h"
#include "game/loop/local_input.h"
#include "game/loop/settings.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/bots.h"
#include "game/sim/debris.h"
#include "game/sim/game_tic.h"
#include "game/sim/health.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/spawn.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "game/sim/sector_ops.h"
#include "game/sim/switches.h"
#include "game/loop/startup.h"
#include "game/loop/utils.h"

constexpr int32_t MAX_KEY_FILE_BYTES = 4 << 20;

struct trace_gap_t
{
    int32_t offset;
    int32_t size;
};

struct trace_item_t
{
    const void* base;
    int32_t record_size;
    int32_t (*count)();  // records traced, in index order
    const trace_gap_t* left_out;
    int32_t left_out_count;
    // State that holds addresses is traced by this instead (base null): continues the CRC.
    uint32_t (*custom)(uint32_t crc) = nullptr;
};

static int32_t clamp_count(int32_t n, int32_t limit)
{
    return n < 0 ? 0 : (n > limit ? limit : n);
}

// The game records of the sprites, without what this machine alone writes: the picture the
// view shows; a view screen's frame count (the frame drawing counts it); a sound spot's
// sounding flag and the sound setting it saw, which follow this machine's voices and setup.
static uint32_t trace_actors(uint32_t crc)
{
    for (int32_t i = 0; i < SPRITE_LIMIT; i++)
    {
        actor_rec a = actors[i];
        a.shown_picture = 0;
        const sprite_rec& s = sprites[i];
        if (s.tile == 499 || s.tile == 502)
        {
            a.state[0] = 0;
        }
        if (s.tile == 5 && s.status == STATUS_SOUND_SPOTS)
        {
            a.state[0] = 0;
            a.state[1] = 0;
        }
        crc = crc32_update(&a, sizeof(a), crc);
    }
    return crc;
}
// The own machine's: written by the view or by local keys; what it runs (menu, game, end of
// level: menus, typing, a demo played back and a save from the menu set it), the enemies it
// counted at level entry, and the quote it shows its own player, which the tics count down.
static const trace_gap_t player_gaps[] = {
    {offsetof(player_rec, mode_flags), sizeof(player_rec::mode_flags)},
    {offsetof(player_rec, max_kills), sizeof(player_rec::max_kills)},
    {offsetof(player_rec, quote_index), sizeof(player_rec::quote_index)},
    {offsetof(player_rec, quote_timer), sizeof(player_rec::quote_timer)},
    {offsetof(player_rec, visibility), sizeof(player_rec::visibility)},
    {offsetof(player_rec, view_palette), sizeof(player_rec::view_palette)},
    {offsetof(player_rec, look_angle), sizeof(player_rec::look_angle)},
    {offsetof(player_rec, view_roll), sizeof(player_rec::view_roll)},
    // A voice handle: what the sound output gave, which differs with sound off.
    {offsetof(player_rec, scream_sound), sizeof(player_rec::scream_sound)},
};
constexpr int32_t PLAYER_GAP_COUNT = sizeof(player_gaps) / sizeof(player_gaps[0]);

// One record with its left-out fields as zeros.
static uint32_t crc_record(const uint8_t* record, int32_t size, const trace_gap_t* gaps,
                           int32_t gap_count, uint32_t crc)
{
    static uint8_t copy[1024];
    std::memcpy(copy, record, static_cast<size_t>(size));
    for (int32_t g = 0; g < gap_count; g++)
    {
        std::memset(copy + gaps[g].offset, 0, static_cast<size_t>(gaps[g].size));
    }
    return crc32_update(copy, size, crc);
}

// The players of the chain in its order: the other records are in no game (a level entry
// fills them from player 0's, which each machine loads its own position into).
static uint32_t trace_players(uint32_t crc)
{
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    for (int32_t k = 0; k < count; k++)
    {
        crc = crc_record(reinterpret_cast<const uint8_t*>(&players[chain[k]]), sizeof(player_rec),
                         player_gaps, PLAYER_GAP_COUNT, crc);
    }
    return crc;
}

// The interpolation list by what each entry moves (an index into the walls' or sectors'
// bytes), in the order of what they move: the addresses differ from run to run, and the
// order of the entries means nothing (a loaded game builds the list anew). The old values
// are left out: only the frame's smoothing reads them, and a load takes the present ones.
static uint32_t trace_interpolations(uint32_t crc)
{
    static int64_t places[INTERPOLATION_LIMIT];
    int32_t n = clamp_count(interpolation_count, INTERPOLATION_LIMIT);
    crc = crc32_update(&n, sizeof(n), crc);
    const uint8_t* wall_base = reinterpret_cast<const uint8_t*>(walls);
    const uint8_t* sector_base = reinterpret_cast<const uint8_t*>(sectors);
    for (int32_t i = 0; i < n; i++)
    {
        const uint8_t* target = reinterpret_cast<const uint8_t*>(interpolation_list[i].target);
        int64_t place = -1;
        if (target >= wall_base && target < wall_base + sizeof(walls))
        {
            place = target - wall_base;
        }
        else if (target >= sector_base && target < sector_base + sizeof(sectors))
        {
            place = static_cast<int64_t>(sizeof(walls)) + (target - sector_base);
        }
        places[i] = place;
    }
    std::sort(places, places + n);
    crc = crc32_update(places, static_cast<size_t>(n) * sizeof(places[0]), crc);
    return crc;
}

// The sectors, with the ceiling panning of the level's sky sectors left out: the frame
// overlays turn those skies with the view.
static uint32_t trace_sectors(uint32_t crc)
{
    int32_t n = clamp_count(sector_count, SECTOR_LIMIT);
    int32_t skies = clamp_count(sky_sector_count, MAX_SKY_SECTORS);
    for (int32_t i = 0; i < n; i++)
    {
        sector_rec s = sectors[i];
        for (int32_t k = 0; k < skies; k++)
        {
            if (sky_sectors[k] == i)
            {
                s.ceiling_pan_x = 0;
                s.ceiling_pan_y = 0;
            }
        }
        crc = crc32_update(&s, sizeof(s), crc);
    }
    return crc;
}

// The thinking of the computer players only: a person's entries are set at level entry and
// never read (a loaded game restarts them where the players stand).
static uint32_t trace_bots(uint32_t crc)
{
    bool thinking = game_settings.player_ai != 0 && net_player_count < 2;
    for (int32_t p = 0; p < MAX_PLAYERS; p++)
    {
        if (!thinking || p == my_player)
        {
            continue;
        }
        const int32_t entry[] = {bot_target[p],       bot_goal_x[p],     bot_goal_y[p], bot_goal_z[p],
                                 bot_route_sector[p], bot_route_wall[p], bot_item[p],   bot_bumps[p]};
        crc = crc32_update(entry, sizeof(entry), crc);
    }
    return crc;
}

#define TRACE_ARRAY(array, n) {array, static_cast<int32_t>(sizeof(array[0])), [] { return static_cast<int32_t>(n); }, nullptr, 0}
#define TRACE_VALUE(value) {&value, static_cast<int32_t>(sizeof(value)), [] { return 1; }, nullptr, 0}

// The world, the game's records, the random seeds and the tic counters. The map-seen bits
// are the renderer's and stay out.
static const trace_item_t trace_items[] = {
    {nullptr, 0, nullptr, nullptr, 0, trace_sectors},
    TRACE_ARRAY(walls, clamp_count(wall_count, WALL_LIMIT)),
    TRACE_ARRAY(sprites, SPRITE_LIMIT),
    TRACE_ARRAY(sector_list_head, LIST_HEADS),
    TRACE_ARRAY(status_list_head, LIST_HEADS),
    TRACE_ARRAY(sector_list_prev, SPRITE_LIMIT),
    TRACE_ARRAY(sector_list_next, SPRITE_LIMIT),
    TRACE_ARRAY(status_list_prev, SPRITE_LIMIT),
    TRACE_ARRAY(status_list_next, SPRITE_LIMIT),
    {nullptr, 0, nullptr, nullptr, 0, trace_actors},
    {nullptr, 0, nullptr, nullptr, 0, trace_players},
    TRACE_VALUE(random_seed),
    TRACE_VALUE(tic_random),
    TRACE_VALUE(monster_mode),
    TRACE_VALUE(autoaim_off),
    TRACE_VALUE(tic_counter),
    TRACE_VALUE(tic_clock),
    TRACE_VALUE(game_settings.tic_pause),
    TRACE_VALUE(game_settings.player_count),
    TRACE_VALUE(net_player_count),
    TRACE_VALUE(player_chain_head),
    TRACE_ARRAY(player_chain_next, MAX_PLAYERS),
    TRACE_VALUE(earthquake_time),
    TRACE_VALUE(conveyor_push_x),
    TRACE_VALUE(conveyor_push_y),
    TRACE_ARRAY(moving_sector_x_offsets, MOVING_SECTOR_POINT_LIMIT),
    TRACE_ARRAY(moving_sector_y_offsets, MOVING_SECTOR_POINT_LIMIT),
    TRACE_VALUE(moving_sector_point_count),
    TRACE_ARRAY(shade_cyclers, clamp_count(shade_cycler_count, MAX_SHADE_CYCLERS)),
    TRACE_ARRAY(mirror_walls, clamp_count(mirror_count, MAX_MIRRORS)),
    TRACE_ARRAY(mirror_sectors, clamp_count(mirror_count, MAX_MIRRORS)),
    TRACE_ARRAY(animated_walls, clamp_count(animated_wall_count, MAX_ANIMATED_WALLS)),
    {nullptr, 0, nullptr, nullptr, 0, trace_interpolations},
    // The sector logic: running animations (by what they move) and the sound mute. The view
    // screen drawn (camera_screen, which the standables' update sets and clears by the
    // screens' frame counts) and those counts are frame state.
    TRACE_VALUE(height_animation_count),
    TRACE_ARRAY(height_animations, clamp_count(height_animation_count, HEIGHT_ANIMATION_SLOTS)),
    TRACE_VALUE(sound_trigger_mute),
    TRACE_VALUE(game_settings.level),
    TRACE_VALUE(game_settings.chosen_level),
    TRACE_VALUE(game_settings.level_exit_value),
    TRACE_VALUE(game_settings.second_level_exit_value),
    // Weapons and damage: the kept decals and the frag table.
    TRACE_ARRAY(decal_ring, DECAL_RING_LIMIT),
    TRACE_VALUE(decal_ring_index),
    TRACE_ARRAY(frag_table, MAX_PLAYERS),
    // The computer players' thinking (their records themselves are in the players' moves).
    {nullptr, 0, nullptr, nullptr, 0, trace_bots},
    TRACE_VALUE(bot_random_seed),
    // What a saved game restores beside the above: the start points, the decal limit, the
    // sky, the compiled script and the running game's settings. The view screen
    // watched, the map-seen bits and whether respawn markers show are the frame's; run mode
    // and crosshair this machine's.
    TRACE_ARRAY(start_points, clamp_count(start_point_count, MAX_START_POINTS)),
    TRACE_VALUE(start_point_count),
    TRACE_VALUE(decal_limit),
    TRACE_ARRAY(sky_sectors, clamp_count(sky_sector_count, MAX_SKY_SECTORS)),
    TRACE_VALUE(sky_tiles_log2),
    TRACE_ARRAY(sky_tile_offsets, SKY_TILE_OFFSETS),
    TRACE_VALUE(sky_y_scale),
    TRACE_ARRAY(script_words, clamp_count(-script_words[0], MAX_SCRIPT_WORDS)),
    TRACE_ARRAY(actor_entry, MAX_PICTURES),
    TRACE_ARRAY(actor_kind, MAX_PICTURES),
    TRACE_ARRAY(user_map_name, sizeof(user_map_name)),
    TRACE_VALUE(game_settings.episode),
    TRACE_VALUE(game_settings.skill),
    TRACE_VALUE(game_settings.respawn_monsters),
    TRACE_VALUE(game_settings.respawn_items),
    TRACE_VALUE(game_settings.respawn_inventory),
    TRACE_VALUE(game_settings.god_mode),
    TRACE_VALUE(game_settings.monsters_off),
    TRACE_VALUE(game_settings.level_in_play),
    TRACE_VALUE(game_settings.end_of_game),
    TRACE_VALUE(game_settings.game_mode),
    TRACE_VALUE(game_settings.friendly_fire),
};

#undef TRACE_ARRAY
#undef TRACE_VALUE

uint32_t trace_crc()
{
    uint32_t crc = 0;
    for (const trace_item_t& item : trace_items)
    {
        if (item.custom != nullptr)
        {
            crc = item.custom(crc);
            continue;
        }
        const uint8_t* base = static_cast<const uint8_t*>(item.base);
        int32_t n = item.count();
        if (item.left_out_count == 0)
        {
            crc = crc32_update(base, n * item.record_size, crc);
            continue;
        }
        for (int32_t r = 0; r < n; r++)
        {
            crc = crc_record(base + static_cast<size_t>(r) * item.record_size, item.record_size,
                             item.left_out, item.left_out_count, crc);
        }
    }
    return crc;
}

static_assert(sizeof(player_rec) <= 1024 && sizeof(actor_rec) <= 1024);

static bool hook_active = false;
static int32_t end_tics = -1;     // -1: not set
static int32_t trace_every = 0;   // 0: not set
static int32_t tics_done = 0;
static scripted_key_t scripted_keys[MAX_SCRIPTED_KEYS];
static int32_t scripted_count = 0;
static int32_t scripted_next = 0;

void run_hook_reset()
{
    hook_active = false;
    end_tics = -1;
    trace_every = 0;
    tics_done = 0;
    scripted_count = 0;
    scripted_next = 0;
}

bool run_hook_active()
{
    return hook_active;
}

int32_t run_hook_tics()
{
    return tics_done;
}

// A decimal number 0..2^31-1 filling the whole text; -1 otherwise.
static int32_t parse_count(const char* text, const char** end)
{
    const char* p = text;
    int64_t v = 0;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
    {
        return -1;
    }
    while (std::isdigit(static_cast<unsigned char>(*p)))
    {
        v = v * 10 + (*p - '0');
        if (v > INT32_MAX)
        {
            return -1;
        }
        p++;
    }
    *end = p;
    return static_cast<int32_t>(v);
}

static int32_t env_count(const char* name, int32_t least)
{
    const char* text = std::getenv(name);
    if (text == nullptr)
    {
        return -1;
    }
    const char* end = text;
    int32_t v = parse_count(text, &end);
    if (v < least || *end != 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "%s='%s': a whole number of %d or more is needed.\n", name, text,
                    least);
    }
    return v;
}

static bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

const char* parse_key_script(const char* text, scripted_key_t* out, int32_t capacity, int32_t* count,
                             char* error, int32_t error_size)
{
    *count = 0;
    int32_t line = 0;
    int32_t last_tic = 0;
    const char* p = text;
    while (*p != 0)
    {
        line++;
        const char* eol = std::strchr(p, '\n');
        size_t len = eol != nullptr ? static_cast<size_t>(eol - p) : std::strlen(p);
        char buf[128];
        if (len >= sizeof(buf))
        {
            str_format(error, static_cast<size_t>(error_size), "line %d is too long", line);
            return error;
        }
        std::memcpy(buf, p, len);
        buf[len] = 0;
        if (len > 0 && buf[len - 1] == '\r')
        {
            buf[--len] = 0;
        }
        p = eol != nullptr ? eol + 1 : p + len;
        if (len == 0)
        {
            continue;
        }
        const char* q = buf;
        int32_t tic = parse_count(q, &q);
        bool ok = tic >= 1 && is_blank(*q);
        while (ok && is_blank(*q))
        {
            q++;
        }
        int32_t scan = ok ? parse_count(q, &q) : -1;
        int32_t low = scan & 0xFF;
        ok = ok && low >= 1 && low <= 127 && (scan <= 127 || (scan & ~0xFF) == EXTENDED_SCAN) &&
             is_blank(*q);
        while (ok && is_blank(*q))
        {
            q++;
        }
        uint8_t down = 0;
        if (ok && std::strncmp(q, "down", 4) == 0)
        {
            down = 1;
            q += 4;
        }
        else if (ok && std::strncmp(q, "up", 2) == 0)
        {
            q += 2;
        }
        else
        {
            ok = false;
        }
        while (ok && is_blank(*q))
        {
            q++;
        }
        if (!ok || *q != 0)
        {
            str_format(error, static_cast<size_t>(error_size),
                       "line %d is not '<tic> <scan code> <down|up>' (tic from 1, scan code 1-127 or "
                       "57344 + 1-127): '%s'",
                       line, buf);
            return error;
        }
        if (tic < last_tic)
        {
            str_format(error, static_cast<size_t>(error_size), "line %d is out of order: tic %d after tic %d",
                       line, tic, last_tic);
            return error;
        }
        if (*count >= capacity)
        {
            str_format(error, static_cast<size_t>(error_size), "more than %d key lines", capacity);
            return error;
        }
        last_tic = tic;
        out[(*count)++] = {tic, scan, down};
    }
    return nullptr;
}

static void load_key_script(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
    {
        fatal_error(EXIT_FAILURE_CODE, "BRAX3D_KEYS: cannot read '%s'.\n", path);
    }
    char* text = static_cast<char*>(std::malloc(MAX_KEY_FILE_BYTES + 1));
    if (text == nullptr)
    {
        fatal_error(EXIT_FAILURE_CODE, "SafeMalloc failure for %lu bytes", static_cast<unsigned long>(MAX_KEY_FILE_BYTES + 1));
    }
    size_t got = std::fread(text, 1, MAX_KEY_FILE_BYTES + 1, f);
    std::fclose(f);
    if (got > static_cast<size_t>(MAX_KEY_FILE_BYTES) || std::memchr(text, 0, got) != nullptr)
    {
        std::free(text);
        fatal_error(EXIT_FAILURE_CODE, "BRAX3D_KEYS: '%s' is not a key script (binary, or over %d bytes).\n",
                    path, MAX_KEY_FILE_BYTES);
    }
    text[got] = 0;
    char error[256];
    const char* why = parse_key_script(text, scripted_keys, MAX_SCRIPTED_KEYS, &scripted_count, error,
                                       sizeof(error));
    std::free(text);
    if (why != nullptr)
    {
        fatal_error(EXIT_FAILURE_CODE, "BRAX3D_KEYS: '%s': %s.\n", path, why);
    }
}

void run_hook_start()
{
    run_hook_reset();
    end_tics = env_count("BRAX3D_END_TICS", 0);
    int32_t every = env_count("BRAX3D_TRACE", 1);
    trace_every = every > 0 ? every : 0;
    const char* keys = std::getenv("BRAX3D_KEYS");
    if (keys != nullptr)
    {
        load_key_script(keys);
    }
    // As the console's TickRate and TicksPerFrame would: a faster clock, tics of 4 ticks.
    int32_t rate = env_count("BRAX3D_TICK_RATE", TICK_RATE_LEAST);
    if (rate > 0)
    {
        TickRate = rate;
        TicksPerFrame = rate / HOOK_TIC_TICKS;
    }
    hook_active = end_tics >= 0 || trace_every > 0 || keys != nullptr || rate > 0;
}

void run_hook_check_end()
{
    if (end_tics >= 0 && tics_done >= end_tics)
    {
        game_exit("");
    }
}

void run_hook_tic_done()
{
    tics_done++;
    if (trace_every > 0 && tics_done % trace_every == 0)
    {
        std::printf("TIC %d %08X\n", tics_done, trace_crc());
        std::fflush(stdout);
    }
    run_hook_check_end();
}

void run_hook_before_sample(int32_t ahead)
{
    int64_t tic = static_cast<int64_t>(tics_done) + ahead + 1;
    while (scripted_next < scripted_count && scripted_keys[scripted_next].tic <= tic)
    {
        const scripted_key_t& k = scripted_keys[scripted_next++];
        if (k.scan >= EXTENDED_SCAN)
        {
            keyboard_handle_scan(0xE0);
        }
        keyboard_handle_scan(static_cast<uint8_t>((k.scan & 0x7F) | (k.down ? 0 : 0x80)));
    }
}
