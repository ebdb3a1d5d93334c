// Game view benchmark: the sample game's first level seen from its start in four directions
// at 1920x1080, drawn by the game view (camera interpolation, sprite preparation, both
// passes) and by the bare renderer (render_scene and render_masked_pass); milliseconds per
// frame of each. Not run by the tests; build it optimised (make build) for real numbers.
//   view_bench [SECONDS_PER_POSE]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/src/render.h"
#include "Engine/src/world.h"
#include "game/front/game_view.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit_map.h"
#include "tools/datakit/kit_sample_level.h"
#include "tools/render/render_setup.h"

// Milliseconds per call of draw over at least budget seconds (three calls at least).
template <typename F>
static double time_frames(double budget, F draw)
{
    draw();
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    while (elapsed < budget || frames < 3)
    {
        draw();
        frames++;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return elapsed * 1000.0 / static_cast<double>(frames);
}

int main(int argc, char** argv)
{
    double budget = argc > 1 ? std::atof(argv[1]) : 0.5;
    char dir_template[] = "/tmp/view_bench_XXXXXX";
    const char* dir = mkdtemp(dir_template);
    std::string map_path = std::string(dir != nullptr ? dir : "/tmp") + "/works1.map";
    std::vector<kit_pose_t> poses;
    if (dir == nullptr || !render_setup_start(dir) ||
        !write_file(map_path, map_bytes(kit_sample_level())) ||
        !render_setup_load(dir, map_path, &poses))
    {
        std::fprintf(stderr, "view_bench: cannot set up the sample level\n");
        return 1;
    }
    const int32_t w = 1920;
    const int32_t h = 1080;
    render_setup_frame(w, h);
    const kit_pose_t start = poses[0];
    int16_t body = allocate_sprite(start.sector, STATUS_PLAYERS);
    sprites[body].x = start.x;
    sprites[body].y = start.y;
    sprites[body].z = start.z + 9728;
    sprites[body].tile = PICTURE_PLAYER;
    sprites[body].scale_x = 42;
    sprites[body].scale_y = 36;
    sprites[body].owner = body;
    for (int32_t i = 0; i < SPRITE_LIMIT; i++)
    {
        actors[i].prev_x = sprites[i].x;
        actors[i].prev_y = sprites[i].y;
        actors[i].prev_z = sprites[i].z;
    }
    player_rec& p = players[0];
    p.body_sprite = body;
    p.view_sprite = -1;
    p.holder_sprite = -1;
    p.sector = start.sector;
    p.visibility = 512;
    p.horizon = p.prev_horizon = 100;
    game_settings.standard_visibility = 512;
    view_player = 0;
    my_player = 0;

    std::printf("%-10s %10s %16s %16s\n", "pose", "size", "game view ms", "renderer ms");
    double view_total = 0;
    double bare_total = 0;
    for (int32_t k = 0; k < 4; k++)
    {
        int16_t angle = static_cast<int16_t>((start.angle + k * 512) & 2047);
        p.pos_x = p.last_x = start.x;
        p.pos_y = p.last_y = start.y;
        p.pos_z = p.prev_z = start.z;
        p.angle = p.prev_angle = angle;
        double view_ms = time_frames(budget, [] { draw_game_view(0, 65536); });
        double bare_ms = time_frames(budget, [&] {
            render_scene(start.x, start.y, start.z, angle, 100, start.sector);
            render_masked_pass();
        });
        std::printf("angle %-4d %5dx%-4d %16.3f %16.3f\n", angle, w, h, view_ms, bare_ms);
        view_total += view_ms;
        bare_total += bare_ms;
    }
    std::printf("%-10s %5dx%-4d %16.3f %16.3f\n", "mean", w, h, view_total / 4, bare_total / 4);
    return 0;
}
