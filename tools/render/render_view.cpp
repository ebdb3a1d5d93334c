// Renders a kit render map (or a map file) into an 8-bit BMP so that a person can look at
// the frame:
//   render_view MAP pose N WIDTH HEIGHT OUT.bmp
//   render_view MAP X Y Z ANGLE HORIZON SECTOR WIDTH HEIGHT OUT.bmp
// MAP is a kit render map's member name (RBOX.MAP, RPORTALS.MAP, RSLOPES.MAP, RSKY.MAP,
// RPILLARS.MAP, RCORRIDR.MAP), another map of the sample data kit (WORKS1.MAP, ...) or the
// path of a map file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/display/display.h"
#include "Engine/src/render.h"
#include "tools/render/render_setup.h"
#include "tools/datakit/kit_render_maps.h"

static int usage()
{
    std::fprintf(stderr,
                 "usage: render_view MAP pose N WIDTH HEIGHT OUT.bmp\n"
                 "       render_view MAP X Y Z ANGLE HORIZON SECTOR WIDTH HEIGHT OUT.bmp\n");
    return 2;
}

int main(int argc, char** argv)
{
    if (argc != 7 && argc != 11)
    {
        return usage();
    }
    std::string dir = render_setup_scratch("render_view");
    if (dir.empty() || !render_setup_start(dir))
    {
        std::fprintf(stderr, "render_view: cannot set up the sample data\n");
        return 1;
    }
    std::vector<kit_pose_t> poses;
    if (!render_setup_load(dir, argv[1], &poses))
    {
        std::fprintf(stderr, "render_view: cannot load map %s\n", argv[1]);
        return 1;
    }
    kit_pose_t p{};
    int at;
    if (argc == 7)
    {
        if (std::strcmp(argv[2], "pose") != 0)
        {
            return usage();
        }
        size_t n = std::strtoul(argv[3], nullptr, 10);
        if (n >= poses.size())
        {
            std::fprintf(stderr, "render_view: the map has %zu poses\n", poses.size());
            return 1;
        }
        p = poses[n];
        at = 4;
    }
    else
    {
        p.x = std::atoi(argv[2]);
        p.y = std::atoi(argv[3]);
        p.z = std::atoi(argv[4]);
        p.angle = static_cast<int16_t>(std::atoi(argv[5]));
        p.horizon = std::atoi(argv[6]);
        p.sector = static_cast<int16_t>(std::atoi(argv[7]));
        at = 8;
    }
    int32_t w = std::atoi(argv[at]), h = std::atoi(argv[at + 1]);
    if (w < 1 || h < 1 || w > MODE_CEILING_WIDTH || h > MODE_CEILING_HEIGHT)
    {
        std::fprintf(stderr, "render_view: frame sizes are 1..%d by 1..%d\n", MODE_CEILING_WIDTH,
                     MODE_CEILING_HEIGHT);
        return 1;
    }
    render_setup_frame(w, h);
    render_scene(p.x, p.y, p.z, p.angle, p.horizon, p.sector);
    if (!render_setup_write_bmp(argv[at + 2]))
    {
        std::fprintf(stderr, "render_view: cannot write %s\n", argv[at + 2]);
        return 1;
    }
    return 0;
}
