// tic_bench: enters the data kit's stress map (500 scripted actors in twelve rooms, all of them
// awake) and times game tics over it, in microseconds per tic.
//
//   tic_bench [TICS]        (default 2000)
//
// It runs the simulation's tic as the game tic runs it (the interpolations saved, the player's
// tic with an empty input record, then the status lists in their order) with the routines the
// program installs at start-up: the player tic, sector logic, weapons and damage, effectors
// and every status-list update.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Engine/src/archive.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/loop/level.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_compile.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/sector_install.h"
#include "game/sim/weapons_install.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"

static char text_buffer[SCRIPT_TEXT_SIZE];

static int32_t list_length(int16_t list)
{
    int32_t n = 0;
    for (int16_t k = status_list_head[list]; k >= 0 && n < SPRITE_LIMIT; k = status_list_next[k])
    {
        n++;
    }
    return n;
}

static int32_t awake_actors()
{
    return list_length(STATUS_ACTORS);
}

int main(int argc, char** argv)
{
    int32_t tics = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (tics <= 0)
    {
        std::fprintf(stderr, "usage: tic_bench [TICS]\n");
        return 2;
    }
    char folder[] = "/tmp/tic_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        std::fprintf(stderr, "tic_bench: no scratch folder\n");
        return 1;
    }
    std::string grp = std::string(folder) + "/sample.grp";
    kit_t kit;
    kit_build_sample(kit);
    bool written = write_file(grp, grp_build(kit.members));
    int opened = written ? open_archive(grp.c_str()) : -1;
    std::remove(grp.c_str());
    rmdir(folder);
    if (opened < 0)
    {
        std::fprintf(stderr, "tic_bench: cannot write or open the sample archive\n");
        return 1;
    }
    load_tables_file();
    script_compile("GAME.CON", text_buffer, 0);
    if (load_art_header("tiles000.art") < 0)
    {
        std::fprintf(stderr, "tic_bench: no art\n");
        return 1;
    }
    install_level_services();
    install_game_services();
    install_sector_logic();
    install_weapon_routines();
    install_actor_updates();
    game_settings.player_count = 1;
    std::snprintf(user_map_name, sizeof(user_map_name), "STRESS.MAP");
    game_settings.chosen_level = 7;
    game_settings.chosen_episode = 0;
    new_game(0, 7, 1);
    enter_level(LEVEL_NEW_GAME);
    // Nothing here restarts the level when the player dies, and his script would toss a weapon
    // every few tics for ever: he is kept alive.
    game_settings.god_mode = 1;

    const bool actor_update = game_tic_seams.update_actors != nullptr;
    std::printf("tic_bench: %d awake actors; active-actor update %s\n", awake_actors(),
                actor_update ? "installed" : "not installed yet (framework only)");
    auto start = std::chrono::steady_clock::now();
    for (int32_t t = 0; t < tics; t++)
    {
        save_old_interpolations();
        simulate_game_tic();
        if ((t & 1) == 0)
        {
            simulate_second_tic_services();
        }
    }
    auto end = std::chrono::steady_clock::now();
    double us = std::chrono::duration<double, std::micro>(end - start).count() / tics;
    std::printf("tic_bench: %d tics, %.2f us per tic (goal: under 1000)\n", tics, us);
    std::printf("tic_bench: afterwards %d awake, %d asleep, %d effects and debris\n",
                awake_actors(), list_length(STATUS_SLEEPERS), list_length(STATUS_MISC));
    return 0;
}
