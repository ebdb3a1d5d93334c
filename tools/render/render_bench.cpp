// Render benchmark: the solid pass (render_scene) of every pose of every kit render map, and
// of the level maps below from their start pose, at 320x200, 640x480 and 1920x1080. In the
// same run it times the floor: one shaded texture column (column_plain) down every column of
// the same frame, nothing else. Each figure is the median of several rounds, the rounds
// interleaved so that load from other programs falls on all of them alike. Prints per map
// and size the milliseconds per frame, nanoseconds per view pixel and the ratio to the
// floor. Not run by the tests; build it optimised (make build) for meaningful numbers.
//   render_bench [SECONDS_PER_POSE [MAP...]]
// MAP names more maps to render from their start pose: a member of the sample data kit or a
// map file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/src/frame.h"
#include "Engine/src/palette.h"
#include "Engine/src/pixels.h"
#include "Engine/src/render.h"
#include "Engine/src/tiles.h"
#include "tools/datakit/kit_render_maps.h"
#include "tools/render/render_setup.h"

// The sample level and the stress map of the data kit, drawn with the renderer maps so that
// the scan and bunch work of a real level is measured too. Names the kit does not hold are
// skipped.
static const char* const level_maps[] = {"WORKS1.MAP", "STRESS.MAP"};

constexpr int ROUNDS = 5;

using bench_clock = std::chrono::steady_clock;

struct bench_map_t
{
    std::string name;
    std::vector<kit_pose_t> poses;
    bool level;
    std::vector<double> ms;  // one mean over the poses per round
};

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds per call of draw, over at least budget seconds and three calls.
template <typename F>
static double time_frames(double budget, F draw)
{
    draw();
    int64_t frames = 0;
    double elapsed = 0;
    auto start = bench_clock::now();
    while (elapsed < budget || frames < 3)
    {
        draw();
        frames++;
        elapsed = std::chrono::duration<double>(bench_clock::now() - start).count();
    }
    return elapsed * 1000.0 / static_cast<double>(frames);
}

// The floor: every pixel of the frame written by the wall column loop from a wall picture,
// one column at a time, at a mid shade level.
static void draw_floor(int16_t pic)
{
    int32_t tw = tile_width[pic], th = tile_height[pic];
    int32_t hb = tile_size_log2[pic] >> 4;
    const uint8_t* shade_row = shade_tables[0] + 256 * (shade_count / 2);
    uint32_t step = (static_cast<uint32_t>(th) << (32 - hb)) / static_cast<uint32_t>(frame_height);
    set_column_shift(32 - hb);
    for (int32_t x = 0; x < frame_width; x++)
    {
        column_plain(step, shade_row, frame_height - 1, 0, tile_pixels[pic] + (x % tw) * th,
                     frame_pixels + x);
    }
}

int main(int argc, char** argv)
{
    double budget = (argc > 1 ? std::atof(argv[1]) : 0.25) / ROUNDS;
    std::string dir = render_setup_scratch("render_bench");
    if (dir.empty() || !render_setup_start(dir))
    {
        std::fprintf(stderr, "render_bench: cannot set up the sample data\n");
        return 1;
    }
    std::vector<bench_map_t> maps;
    for (const kit_render_map_t& m : kit_render_maps())
    {
        maps.push_back(bench_map_t{m.name, {}, false, {}});
    }
    std::vector<std::string> levels(std::begin(level_maps), std::end(level_maps));
    for (int i = 2; i < argc; i++)
    {
        levels.push_back(argv[i]);
    }
    for (const std::string& name : levels)
    {
        std::vector<kit_pose_t> poses;
        if (!render_setup_load(dir, name, &poses))
        {
            std::printf("%s: not in the data kit, skipped\n", name.c_str());
            continue;
        }
        maps.push_back(bench_map_t{name, {}, true, {}});
    }
    for (bench_map_t& m : maps)
    {
        if (!render_setup_load(dir, m.name, &m.poses))
        {
            std::fprintf(stderr, "render_bench: cannot load %s\n", m.name.c_str());
            return 1;
        }
    }
    // The floor's picture: the first wall's of the first renderer map, as the map drew it.
    render_setup_load(dir, maps[0].name, &maps[0].poses);
    int16_t floor_pic = walls[0].tile;
    ensure_tile_loaded(floor_pic);
    if (tile_pixels[floor_pic] == nullptr || shade_count < 1)
    {
        std::fprintf(stderr, "render_bench: no wall picture for the floor\n");
        return 1;
    }

    const int32_t sizes[][2] = {{320, 200}, {640, 480}, {1920, 1080}};
    std::printf("solid pass per frame, median of %d rounds; floor = one column loop over "
                "every pixel\n",
                ROUNDS);
    std::printf("%-14s %10s %10s %10s %10s %7s\n", "map", "size", "ms/frame", "ns/pixel",
                "floor ns", "ratio");
    for (const auto& size : sizes)
    {
        double pixels = static_cast<double>(size[0]) * size[1];
        std::vector<double> floor_ms;
        for (bench_map_t& m : maps)
        {
            m.ms.clear();
        }
        for (int round = 0; round < ROUNDS; round++)
        {
            for (bench_map_t& m : maps)
            {
                render_setup_load(dir, m.name, &m.poses);
                render_setup_frame(size[0], size[1]);
                double sum = 0;
                for (const kit_pose_t& p : m.poses)
                {
                    sum += time_frames(budget, [&]
                                       { render_scene(p.x, p.y, p.z, p.angle, p.horizon, p.sector); });
                }
                m.ms.push_back(sum / static_cast<double>(m.poses.size()));
            }
            render_setup_frame(size[0], size[1]);
            floor_ms.push_back(time_frames(budget, [&] { draw_floor(floor_pic); }));
        }
        double floor_ns = median(floor_ms) * 1e6 / pixels;
        double render_total = 0;
        int32_t render_count = 0;
        for (const bench_map_t& m : maps)
        {
            double ms = median(m.ms);
            double ns = ms * 1e6 / pixels;
            std::printf("%-14s %5dx%-4d %10.3f %10.2f %10.2f %7.2f\n", m.name.c_str(), size[0],
                        size[1], ms, ns, floor_ns, ns / floor_ns);
            if (!m.level)
            {
                render_total += ms;
                render_count++;
            }
        }
        double mean = render_total / render_count;
        double ns = mean * 1e6 / pixels;
        std::printf("%-14s %5dx%-4d %10.3f %10.2f %10.2f %7.2f\n\n", "renderer maps", size[0],
                    size[1], mean, ns, floor_ns, ns / floor_ns);
    }
    return 0;
}
