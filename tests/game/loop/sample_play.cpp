/*
 * Runs the sample game in process from repeatable input, so that two runs can be compared tic by
 * tic. Opening prepares the archive, script and services, entering starts a level, and each tic
 * then puts one record per player into the input fifo before the game consumes it. The calls build
 * on global state of the game modules, so the order is open, enter, run, close. The input depends
 * only on tic and player number, which lets a replay repeat the same records.
 */
#include "tests/game/loop/sample_play.h"

#include <gtest/gtest.h>

#include "Engine/src/archive.h"
#include "Engine/src/cache.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/engine.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/sim/health.h"
#include "game/front/game_view.h"
#include "game/loop/demo.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/local_input.h"
#include "game/loop/main_loop.h"
#include "game/loop/net_sync.h"
#include "game/loop/savegame.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/loop/trace.h"
#include "game/script/motion.h"
#include "game/script/script_compile.h"
#include "game/script/script_context.h"
#include "game/script/script_run.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/actor_updates.h"
#include "game/sim/effectors.h"
#include "game/sim/weapons.h"
#include "game/front/overlays.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/front/screens.h"
#include "game/front/menus.h"
#include "game/sim/bots.h"
#include "game/sim/debris.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_install.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_seams.h"
#include "game/sim/spawn.h"
#include "game/sim/switches.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/sample_archive.h"

static char text_buffer[SCRIPT_TEXT_SIZE];

void reset_game_modules()
{
    settings_reset();
    players_reset();
    actors_reset();
    movement_reset();
    spawn_reset();
    picture_class_reset();
    interpolation_reset();
    level_tables_reset();
    level_reset();
    game_tic_reset();
    input_fifo_reset();
    // Assigning an empty struct drops every installed callback, so services have to be installed
    // after this reset, as sample_game_open does.
    input_services = input_services_t{};
    loop_services = loop_services_t{};
    main_loop_reset();
    local_input_reset();
    player_tic_reset();
    sector_ops_reset();
    sector_seams_reset();
    switches_reset();
    script_run_reset();
    script_context_reset();
    script_seams_reset();
    motion_reset();
    game_view_reset();
    debris_reset();
    health_reset();
    actor_updates_reset();
    bots_reset();
    effectors_reset();
    weapons_reset();
    overlays_reset();
    status_bar_reset();
    text_reset();
    screens_reset();
    menus_reset();
    demo_reset();
    net_sync_reset();
    savegame_reset();
    run_hook_reset();
    startup_reset();
    world_reset();
    // Set after the module resets, so these values hold whatever the resets left. The seed and the
    // clock start at zero for every run.
    random_seed = 0;
    game_clock = 0;
    game_settings.player_count = 1;
    net_player_count = 1;
    my_player = 0;
    player_chain_head = 0;
    // The -1 ends the chain, which leaves player 0 as its only member.
    player_chain_next[0] = -1;
    user_map_name[0] = 0;
}

// A failed ASSERT returns from this function only: the steps after it are skipped, while the
// caller carries on.
void sample_game_open(const std::string& folder)
{
    archive_reset();
    write_sample_archive(folder + "/sample.grp");
    set_game_dir(folder.c_str());
    ASSERT_EQ(open_archive((folder + "/sample.grp").c_str()), 0);
    script_compile_reset();
    script_tables_reset();
    sound_table_reset();
    tiles_reset();
    load_test_tables();
    // The tables' loader leaves no game folder behind: the sample's folder is the game's.
    set_game_dir(folder.c_str());
    testing::internal::CaptureStdout();
    script_compile("GAME.CON", text_buffer, 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    // Has to come before the services are installed and the start-up exchange is made, since it
    // clears the service tables and the start-up state.
    reset_game_modules();
    install_program_services();
    // The own name, version and data records, as start-up makes them (alone: no exchange).
    startup_exchange();
    // Cleared after the installation, so that tics run without drawing a view.
    loop_services.draw_game_view = nullptr;
}

void sample_game_close()
{
    reset_game_modules();
    tiles_reset();
    archive_reset();
    tables_reset();
}

void sample_game_enter(int32_t players, bool computer_players)
{
    // The settings are filled in before new_game and enter_level run, so both find the player
    // count and mode of this game.
    game_settings.player_count = players;
    game_settings.chosen_episode = 0;
    game_settings.chosen_level = 0;
    game_settings.chosen_game_mode = MODE_COOPERATIVE;
    // run_sample_tic reads this flag again to decide who makes the records of the other players.
    game_settings.player_ai = computer_players ? 1 : 0;
    new_game(0, 0, 1);
    testing::internal::CaptureStdout();
    enter_level(LEVEL_NEW_GAME);
    testing::internal::GetCapturedStdout();
}

input_rec sample_input(int32_t tic, int32_t player)
{
    // The unsigned products wrap around, which scatters the bits of neighbouring tics without any
    // stored random state. Tic 0 of player 0 gives h = 0, so look, fire, jump and use are all set
    // there.
    uint32_t h = static_cast<uint32_t>(tic * 2654435761u) ^ static_cast<uint32_t>(player * 40503u);
    input_rec r{};
    // Each phase lasts 24 tics and the player number shifts it, so players move differently in the
    // same tic. Tic 60 of player 1 gives 60 / 24 + 1 = 3: vel_x -600, vel_y 0, turn -9.
    int32_t phase = (tic / 24 + player) % 6;
    r.vel_x = static_cast<int16_t>(phase == 0 ? 0 : (phase < 3 ? 900 : -600));
    r.vel_y = static_cast<int16_t>(phase == 4 ? 700 : (phase == 5 ? -400 : 0));
    r.turn = static_cast<int8_t>(phase == 1 ? 12 : (phase == 3 ? -9 : 0));
    r.look = static_cast<int8_t>((h >> 7) % 5 == 0 ? 3 : 0);
    // Now and then fire (bit 2), jump (bit 0) or use (bit 29).
    r.bits = ((h >> 3) % 7 == 0 ? 1u << 2 : 0) | ((h >> 11) % 13 == 0 ? 1u : 0) |
             ((h >> 17) % 17 == 0 ? 1u << 29 : 0);
    return r;
}

void run_sample_tic(int32_t tic)
{
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    for (int32_t k = 0; k < n; k++)
    {
        int16_t p = chain[k];
        // A computer player makes its own record in the tic, as the timer service asks.
        if (game_settings.player_ai != 0 && net_player_count < 2 && p != my_player)
        {
            request_bot_input(p);
        }
        else
        {
            // The end index keeps counting up and is masked only here, which needs a slot count
            // that is a power of two.
            input_fifo[input_fifo_end[p] & (INPUT_FIFO_SLOTS - 1)][p] = sample_input(tic, p);
        }
        // Advanced for computer players too, so every player in the chain is one record further
        // when the tic runs.
        input_fifo_end[p]++;
    }
    one_game_tic();
}

std::vector<uint32_t> run_sample_tics(int32_t first, int32_t count)
{
    std::vector<uint32_t> crcs;
    // Entry i belongs to tic first + i: first 81 and count 120 cover tics 81 to 200. A replay has
    // to pass the same first tic to get the same input, and a count of 0 returns an empty list.
    for (int32_t t = first; t < first + count; t++)
    {
        run_sample_tic(t);
        crcs.push_back(trace_crc());
    }
    return crcs;
}
