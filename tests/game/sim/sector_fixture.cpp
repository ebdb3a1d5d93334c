/*
 * Resets the game's modules, routes the sector logic's outside calls into one text log, and drives
 * the simulation for a test. A test calls the reset first, then loads the map or builds its own
 * rooms, places the player and runs tics. What the mechanisms did is read from the world arrays,
 * and what they asked for from the log, which grows until the next reset.
 */
#include "tests/game/sim/sector_fixture.h"

#include <gtest/gtest.h>

#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/player.h"
#include "game/sim/sector_install.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_seams.h"
#include "game/loop/level.h"
#include "game/sim/level_tables.h"
#include "game/sim/spawn.h"
#include "game/sim/switches.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"

std::vector<std::string> sector_events;

// Held here because load_sector_map returns a reference to it; the next load overwrites what an
// earlier reference shows.
static kit_sector_map_t loaded_map;

static void log_event(const std::string& e)
{
    sector_events.push_back(e);
}

// The seams are replaced last, after the resets and install_sector_logic, so that the logging
// versions are the ones left in place.
void sector_fixture_reset()
{
    player_fixture_reset();
    sector_ops_reset();
    interpolation_reset();
    switches_reset();
    level_tables_reset();
    level_reset();
    spawn_reset();
    sector_seams_reset();
    sound_table_reset();
    sector_events.clear();
    install_sector_logic();
    // The player tic is not part of these tests: players stand where they are put.
    game_tic_seams.process_player_tic = nullptr;
    sector_seams.sound_play_sprite = [](int16_t n, int16_t s) {
        log_event("sound " + std::to_string(n) + " @" + std::to_string(s));
        return 1;
    };
    // Logs the same text as a sound played on a sprite and drops the position, so a test cannot
    // tell the two calls apart.
    sector_seams.sound_play_at = [](int16_t n, int16_t s, int32_t, int32_t, int32_t) {
        log_event("sound " + std::to_string(n) + " @" + std::to_string(s));
        return 1;
    };
    sector_seams.sound_play = [](int16_t n) { log_event("play " + std::to_string(n)); };
    sector_seams.sound_stop = [](int16_t n) { log_event("stop " + std::to_string(n)); };
    sector_seams.sound_stop_sprite = [](int16_t n, int16_t s) {
        log_event("stop " + std::to_string(n) + " @" + std::to_string(s));
    };
    sector_seams.show_player_quote = [](int16_t q, int16_t p, bool force) {
        log_event("quote " + std::to_string(q) + " p" + std::to_string(p) + (force ? " forced" : ""));
    };
    // Adds a real sprite at the spawner's place, so the caller gets a usable index. The picture
    // asked for goes only into the log.
    sector_seams.spawn_sprite = [](int16_t spawner, int16_t picture) -> int16_t {
        log_event("spawn " + std::to_string(picture) + " @" + std::to_string(spawner));
        const sprite_rec& s = sprites[spawner];
        return add_test_sprite(s.sector, s.x, s.y, s.z, 0);
    };
    sector_seams.shoot = [](int16_t s, int16_t picture) {
        log_event("shoot " + std::to_string(picture) + " @" + std::to_string(s));
    };
}

const kit_sector_map_t& load_sector_map()
{
    loaded_map = kit_sector_tag_map();
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failed load
    // the steps below still run.
    EXPECT_TRUE(load_test_map(loaded_map.map));
    prelevel_scan(0);
    level_warp_elevators();
    // The switches and markers are narrow pictures: a use ray meets only the one it aims at.
    for (const sprite_rec& s : loaded_map.map.sprites)
    {
        set_test_tile(s.tile, 8, 64);
    }
    return loaded_map;
}

int16_t put_player(int16_t sector, int32_t x, int32_t y, int16_t angle)
{
    int16_t body = place_test_player(0, sector, x, y, angle);
    sprites[body].vel_y = 0;
    // Player 0 heads the chain and -1 ends it.
    player_chain_head = 0;
    player_chain_next[0] = -1;
    game_settings.player_count = 1;
    return body;
}

void run_sector_tics(const input_rec& in, int32_t n)
{
    // The input is written again before each tic, so a key counts as held for all n. For a single
    // press, run one tic with the key and the rest without; n of 0 runs nothing.
    for (int32_t i = 0; i < n; i++)
    {
        tic_input[0] = in;
        simulate_game_tic();
    }
}

std::vector<std::string> events_starting(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& e : sector_events)
    {
        // An event shorter than the prefix simply does not match. End a number with a space to
        // keep longer ones out: "sound 5 " skips "sound 55 @3".
        if (e.compare(0, prefix.size(), prefix) == 0)
        {
            out.push_back(e);
        }
    }
    return out;
}
