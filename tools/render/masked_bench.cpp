// Masked-pass benchmark: the crowd of a thousand sprites behind portals, the sprite gallery
// and the mirror (reflected view, flip, then the view itself) at 320x200, 640x480 and
// 1920x1080; prints milliseconds per whole frame and the share of the masked pass. Not run
// by the tests; build it optimised (make build) for meaningful numbers.
//   masked_bench [SECONDS_PER_POSE]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/src/render.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit_map.h"
#include "tools/datakit/kit_masked_maps.h"
#include "tools/render/render_setup.h"

using bench_clock = std::chrono::steady_clock;

static double seconds_since(bench_clock::time_point t)
{
    return std::chrono::duration<double>(bench_clock::now() - t).count();
}

// One frame as the game draws it; returns the seconds spent in the masked passes.
static double draw_frame(const kit_pose_t& p, bool mirror)
{
    double masked = 0;
    if (mirror)
    {
        kit_mirror_t m = kit_mirror_of_map();
        int32_t x, y, angle;
        reflect_camera(p.x, p.y, p.z, p.angle, p.horizon, m.wall, p.sector, &x, &y, &angle);
        render_scene(x, y, p.z, angle, p.horizon, static_cast<int16_t>(m.sector + 1024));
        auto t = bench_clock::now();
        render_masked_pass();
        masked += seconds_since(t);
        finish_mirror();
    }
    render_scene(p.x, p.y, p.z, p.angle, p.horizon, p.sector);
    auto t = bench_clock::now();
    render_masked_pass();
    return masked + seconds_since(t);
}

int main(int argc, char** argv)
{
    double budget = argc > 1 ? std::atof(argv[1]) : 0.25;
    std::string dir = render_setup_scratch("masked_bench");
    if (dir.empty() || !render_setup_start(dir))
    {
        std::fprintf(stderr, "masked_bench: cannot set up the sample data\n");
        return 1;
    }
    const int32_t sizes[][2] = {{320, 200}, {640, 480}, {1920, 1080}};
    std::printf("%-14s %10s %10s %10s\n", "map", "size", "ms/frame", "masked %");
    for (const auto& size : sizes)
    {
        for (const kit_render_map_t& m : kit_masked_maps())
        {
            std::string path = std::string(dir) + "/" + m.name;
            std::vector<kit_pose_t> file_poses;
            if (!write_file(path, map_bytes(m.map)) ||
                !render_setup_load(dir, path, &file_poses))
            {
                std::fprintf(stderr, "masked_bench: cannot load %s\n", m.name.c_str());
                return 1;
            }
            bool mirror = m.name == "MMIRROR.MAP";
            render_setup_frame(size[0], size[1]);
            double map_ms = 0, masked_share = 0;
            for (const kit_pose_t& p : m.poses)
            {
                draw_frame(p, mirror);
                int64_t frames = 0;
                double masked = 0, elapsed = 0;
                auto start = bench_clock::now();
                while (elapsed < budget || frames < 3)
                {
                    masked += draw_frame(p, mirror);
                    frames++;
                    elapsed = seconds_since(start);
                }
                map_ms += elapsed * 1000.0 / static_cast<double>(frames);
                masked_share += masked / elapsed;
            }
            map_ms /= static_cast<double>(m.poses.size());
            masked_share /= static_cast<double>(m.poses.size());
            std::printf("%-14s %5dx%-4d %10.3f %10.1f\n", m.name.c_str(), size[0], size[1],
                        map_ms, masked_share * 100.0);
        }
        std::printf("\n");
    }
    return 0;
}
