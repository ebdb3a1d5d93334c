// Render benchmark: every pose of every kit render map at 320x200, 640x480 and 1920x1080;
// prints milliseconds per frame and nanoseconds per view pixel per map and size. Not run
// by the tests; build it optimised (make build) for meaningful numbers.
//   render_bench [SECONDS_PER_POSE]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/src/render.h"
#include "tools/render/render_setup.h"
#include "tools/datakit/kit_render_maps.h"

int main(int argc, char** argv)
{
    double budget = argc > 1 ? std::atof(argv[1]) : 0.25;
    std::string dir = render_setup_scratch("render_bench");
    if (dir.empty() || !render_setup_start(dir))
    {
        std::fprintf(stderr, "render_bench: cannot set up the sample data\n");
        return 1;
    }
    const int32_t sizes[][2] = {{320, 200}, {640, 480}, {1920, 1080}};
    std::printf("%-14s %10s %10s %12s\n", "map", "size", "ms/frame", "ns/pixel");
    for (const auto& size : sizes)
    {
        double total_ms = 0;
        int32_t maps = 0;
        for (const kit_render_map_t& m : kit_render_maps())
        {
            std::vector<kit_pose_t> poses;
            if (!render_setup_load(dir, m.name, &poses))
            {
                std::fprintf(stderr, "render_bench: cannot load %s\n", m.name.c_str());
                return 1;
            }
            render_setup_frame(size[0], size[1]);
            double map_ms = 0;
            for (const kit_pose_t& p : poses)
            {
                render_scene(p.x, p.y, p.z, p.angle, p.horizon, p.sector);
                int64_t frames = 0;
                auto start = std::chrono::steady_clock::now();
                double elapsed = 0;
                while (elapsed < budget || frames < 3)
                {
                    render_scene(p.x, p.y, p.z, p.angle, p.horizon, p.sector);
                    frames++;
                    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                            start)
                                  .count();
                }
                map_ms += elapsed * 1000.0 / static_cast<double>(frames);
            }
            map_ms /= static_cast<double>(poses.size());
            double ns_pixel = map_ms * 1e6 / (static_cast<double>(size[0]) * size[1]);
            std::printf("%-14s %5dx%-4d %10.3f %12.2f\n", m.name.c_str(), size[0], size[1], map_ms,
                        ns_pixel);
            total_ms += map_ms;
            maps++;
        }
        double mean = total_ms / maps;
        std::printf("%-14s %5dx%-4d %10.3f %12.2f\n\n", "all maps", size[0], size[1], mean,
                    mean * 1e6 / (static_cast<double>(size[0]) * size[1]));
    }
    return 0;
}
