/*
 * Packs the kit's sample data into an archive in a scratch folder, opens it with the program's own
 * loading calls, and plays its level on made-up input records. The folder call has to come first,
 * since it loads the tables, script and art; a level is entered next, and tics run after that. The
 * three functions hand nothing to each other directly: they meet in the game's global state.
 */
#include "tools/fuzz/fuzz_sample_game.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "Engine/src/archive.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "game/loop/demo.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/loop/net_sync.h"
#include "game/loop/savegame.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_compile.h"
#include "game/sim/game_tic.h"
#include "game/sim/sector_install.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"

static char text_buffer[SCRIPT_TEXT_SIZE];

static void give_up(const char* why)
{
    std::fprintf(stderr, "fuzz: %s\n", why);
    std::exit(1);
}

std::string fuzz_open_sample_game(const char* tag)
{
    // The process number keeps fuzzers running side by side out of each other's folders.
    std::string folder = std::string("/dev/shm/brax3d_fuzz_") + tag + "_" + std::to_string(getpid());
    mkdir(folder.c_str(), 0755);
    std::string grp = folder + "/sample.grp";
    kit_t kit;
    kit_build_sample(kit);
    // A folder that could not be made shows up here, as a failed write.
    if (!write_file(grp, grp_build(kit.members)) || open_archive(grp.c_str()) < 0)
    {
        give_up("cannot write or open the sample archive");
    }
    set_game_dir(folder.c_str());
    load_tables_file();
    script_compile("GAME.CON", text_buffer, 0);
    if (load_art_header("tiles000.art") < 0)
    {
        give_up("no art in the sample archive");
    }
    install_program_services();
    // The own name, version and data records, as start-up makes them (alone: no exchange).
    startup_exchange();
    // No frames are drawn, and no screen waits for a key (no clock runs here).
    level_seams.play_episode_end = nullptr;
    level_seams.show_bonus_screen = nullptr;
    level_seams.show_entering_screen = nullptr;
    loop_services.show_bonus_screen = nullptr;
    loop_services.play_intro = nullptr;
    loop_services.draw_game_view = nullptr;
    return folder;
}

void fuzz_enter_sample_level(int32_t players)
{
    game_settings.player_count = players;
    game_settings.chosen_level = 0;
    game_settings.chosen_episode = 0;
    new_game(0, 0, 1);
    enter_level(LEVEL_NEW_GAME);
}

void fuzz_run_tics(int32_t first, int32_t count)
{
    int16_t chain[MAX_PLAYERS];
    for (int32_t t = first; t < first + count; t++)
    {
        int32_t n = chain_players(chain);
        for (int32_t k = 0; k < n; k++)
        {
            int16_t p = chain[k];
            input_rec r{};
            // For player 0, t / 16 is 0 in tics 1 to 15, giving 800; tics 16 to 47 give -300, and
            // 48 starts over. Adding p shifts the pattern, so neighbouring players differ.
            r.vel_x = static_cast<int16_t>((t / 16 + p) % 3 == 0 ? 800 : -300);
            r.turn = static_cast<int8_t>(t % 40 < 10 ? 10 : 0);
            r.bits = t % 9 == 0 ? 1u << 2 : 0;
            // The count keeps growing and the mask wraps it into the ring, which needs
            // INPUT_FIFO_SLOTS to be a power of two.
            input_fifo[input_fifo_end[p] & (INPUT_FIFO_SLOTS - 1)][p] = r;
            input_fifo_end[p]++;
        }
        one_game_tic();
    }
}
