// Script benchmark: one tic of 500 actors running the sample script's enemies (the skitter,
// the warden and the foreman) on the sample's first level; prints microseconds per actor.
// Not run by the tests; build it optimised (make build) for meaningful numbers.
//   script_bench [TICS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/engine.h"
#include "Engine/src/map.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/script/script_compile.h"
#include "game/script/script_run.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"

constexpr int32_t ACTOR_COUNT = 500;
constexpr int16_t ENEMIES[] = {6000, 6030, 6060};  // skitter, warden, foreman

static char text_buffer[SCRIPT_TEXT_SIZE];

// The picture classes are not part of this tool: the sample's three enemies count as enemies.
static bool sample_enemy(int16_t sprite)
{
    int16_t t = sprites[sprite].tile;
    return t == ENEMIES[0] || t == ENEMIES[1] || t == ENEMIES[2];
}

// The sample data as an archive, the script compiled, the first level loaded with the
// player's body at its start.
static bool set_up(const std::string& dir)
{
    kit_t kit;
    kit_build_sample(kit);
    std::string path = dir + "/sample.grp";
    if (!write_file(path, grp_build(kit.members)) || open_archive(path.c_str()) < 0)
    {
        return false;
    }
    if (script_compile_file("GAME.CON", text_buffer, 1) != 0)
    {
        return false;
    }
    start_engine();
    if (load_art_header("tiles000.art") != 0)
    {
        return false;
    }
    int32_t x, y, z;
    int16_t angle, sector;
    if (load_map("WORKS1.MAP", &x, &y, &z, &angle, &sector) != 0)
    {
        return false;
    }
    reset_sprite_lists();
    actors_reset();
    players_reset();
    int16_t body = create_sprite(sector, x, y, z + 9728, 1405, 0, 42, 36, angle, 0, 0, -1,
                                 STATUS_PLAYERS);
    player_rec& p = players[0];
    p.body_sprite = body;
    p.pos_x = x;
    p.pos_y = y;
    p.pos_z = z;
    p.angle = angle;
    p.sector = sector;
    p.holo_sprite = -1;
    p.view_sprite = -1;
    p.stomp_target = -1;
    sprites[body].aux = 100;
    is_enemy_seam = sample_enemy;
    return true;
}

// Actors spread over the level on a grid, each on its sector's floor.
static std::vector<int16_t> place_actors()
{
    std::vector<int16_t> made;
    int16_t guess = 0;
    for (int32_t k = 0; made.size() < static_cast<size_t>(ACTOR_COUNT) && k < 100000; k++)
    {
        int32_t x = 256 + (k % 64) * 127;
        int32_t y = 256 + (k / 64) * 127;
        int16_t sector = guess;
        locate_sector(x, y, &sector);
        if (sector < 0)
        {
            continue;
        }
        guess = sector;
        int16_t picture = ENEMIES[made.size() % 3];
        int16_t i = create_sprite(sector, x, y, sectors[sector].floor_height, picture, 0, 40, 40,
                                  static_cast<int16_t>((k * 97) & 2047), 0, 0, -1, STATUS_ACTORS);
        sprites[i].owner = i;
        made.push_back(i);
    }
    return made;
}

int main(int argc, char** argv)
{
    int32_t tics = argc > 1 ? std::atoi(argv[1]) : 200;
    char dir_template[] = "/tmp/script_bench_XXXXXX";
    const char* dir = mkdtemp(dir_template);
    if (dir == nullptr || !set_up(dir))
    {
        std::fprintf(stderr, "script_bench: cannot set up the sample data\n");
        return 1;
    }
    std::vector<int16_t> actors_run = place_actors();
    if (actors_run.size() < static_cast<size_t>(ACTOR_COUNT))
    {
        std::fprintf(stderr, "script_bench: the level holds too few places\n");
        return 1;
    }
    const player_rec& p = players[0];
    int64_t runs = 0;
    double seconds = 0;
    for (int32_t t = 0; t < tics; t++)
    {
        auto start = std::chrono::steady_clock::now();
        for (int16_t i : actors_run)
        {
            if (sprites[i].status == FREE_LIST)
            {
                continue;
            }
            int64_t dx = sprites[i].x - p.pos_x;
            int64_t dy = sprites[i].y - p.pos_y;
            int32_t distance = static_cast<int32_t>((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy));
            actor_run_script(i, 0, distance);
            runs++;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (runs == 0)
    {
        std::fprintf(stderr, "script_bench: every actor was gone\n");
        return 1;
    }
    std::printf("%d actors, %d tics, %lld actor tics: %.3f us per actor, %.3f ms per tic\n",
                ACTOR_COUNT, tics, static_cast<long long>(runs), seconds * 1e6 / static_cast<double>(runs),
                seconds * 1e3 / tics);
    return 0;
}
