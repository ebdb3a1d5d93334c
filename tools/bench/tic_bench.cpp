// tic_bench: enters the data kit's stress map (500 scripted actors in twelve rooms, all of them
// awake) and times game tics over it, in microseconds per tic.
//
//   tic_bench [TICS] [--trace]        (default 2000)
//
// At the end it prints the run hook's trace CRC of the world after the last tic, so that a
// change meant only to speed the tic up can be checked to compute the same game. With --trace
// it also folds every tic's trace CRC into one (the timing then includes the tracing).
// It runs the simulation's tic as the game tic runs it (the interpolations saved, the player's
// tic with an empty input record, then the status lists in their order) with the routines the
// program installs at start-up: the player tic, sector logic, weapons and damage, effectors
// and every status-list update.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/loop/level.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/loop/trace.h"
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

// Processor time of this process: on a shared machine it leaves out the time the process
// waited for a core, which the wall clock counts.
static double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

static int32_t awake_actors()
{
    return list_length(STATUS_ACTORS);
}

int main(int argc, char** argv)
{
    int32_t tics = argc > 1 ? std::atoi(argv[1]) : 2000;
    bool trace_every = argc > 2 && std::strcmp(argv[2], "--trace") == 0;
    if (tics <= 0 || argc > 3 || (argc > 2 && !trace_every))
    {
        std::fprintf(stderr, "usage: tic_bench [TICS] [--trace]\n");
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
    uint32_t every_crc = 0;
    double cpu_start = cpu_seconds();
    auto start = std::chrono::steady_clock::now();
    for (int32_t t = 0; t < tics; t++)
    {
        save_old_interpolations();
        simulate_game_tic();
        if ((t & 1) == 0)
        {
            simulate_second_tic_services();
        }
        if (trace_every)
        {
            uint32_t crc = trace_crc();
            every_crc = crc32_update(&crc, 4, every_crc);
        }
    }
    auto end = std::chrono::steady_clock::now();
    double cpu_us = (cpu_seconds() - cpu_start) * 1e6 / tics;
    double us = std::chrono::duration<double, std::micro>(end - start).count() / tics;
    std::printf("tic_bench: %d tics, %.2f us per tic (goal: under 1000)\n", tics, us);
    std::printf("tic_bench: %.2f us of processor time per tic\n", cpu_us);
    std::printf("tic_bench: afterwards %d awake, %d asleep, %d effects and debris\n",
                awake_actors(), list_length(STATUS_SLEEPERS), list_length(STATUS_MISC));
    std::printf("tic_bench: trace CRC after the last tic %08X\n", trace_crc());
    if (trace_every)
    {
        std::printf("tic_bench: trace CRCs of every tic folded %08X\n", every_crc);
    }
    return 0;
}
