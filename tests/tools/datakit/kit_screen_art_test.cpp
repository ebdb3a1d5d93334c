// The screens' art file, read back by the engine's art loader: its own pictures, and every
// other tile of its run just as the art files before it hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/cache.h"
#include "Engine/src/tiles.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit_art.h"
#include "tools/datakit/kit_screen_art.h"

namespace
{

struct loaded_t
{
    int16_t width, height;
    int32_t anim;
    uint8_t file;
    std::vector<uint8_t> pixels;
};

// Tiles first..last as the loader gives them from an archive of the members.
std::map<int32_t, loaded_t> load_run(const std::vector<kit_member_t>& members, int32_t first,
                                     int32_t last)
{
    temp_dir_t dir;
    write_file(dir.file("art.grp"), grp_build(members));
    archive_reset();
    tiles_reset();
    EXPECT_EQ(open_archive(dir.file("art.grp").c_str()), 0);
    EXPECT_EQ(load_art_header("tiles000.art"), 0);
    std::map<int32_t, loaded_t> run;
    for (int32_t i = first; i <= last; i++)
    {
        loaded_t t{tile_width[i], tile_height[i], tile_anim[i], tile_file_number[i], {}};
        if (t.width > 0 && t.height > 0)
        {
            ensure_tile_loaded(static_cast<int16_t>(i));
            t.pixels.assign(tile_pixels[i], tile_pixels[i] + t.width * t.height);
        }
        run[i] = t;
    }
    tiles_reset();
    archive_reset();
    return run;
}

}  // namespace

// Pictures added over the kit's art land in a new file; the tiles of its run that it does
// not draw stay as the earlier files hold them, also when the run crosses other files' tiles.
TEST(KitArt, AddedTilesKeepTheEarlierFilesTiles)
{
    kit_t kit;
    make_kit_art(kit);
    const std::map<int32_t, art_tile_t> before_tiles = kit_art_tiles(kit);
    const int32_t first = before_tiles.begin()->first;
    const int32_t last = before_tiles.rbegin()->first;
    std::map<int32_t, loaded_t> before = load_run(kit.members, first, last + 40);
    // Two pictures around the whole earlier run, one over an earlier tile.
    std::map<int32_t, art_tile_t> own;
    own[first + 3] = art_draw_tile(16, 8, 2, 5);
    own[last + 40] = art_draw_tile(8, 16, 1, 6);
    const std::string name = kit_add_tiles(kit, own);
    const std::string second = kit_add_tiles(kit, {{last + 20, art_draw_tile(4, 4, 0, 7)}});
    EXPECT_NE(name, second);
    std::map<int32_t, loaded_t> after = load_run(kit.members, first, last + 40);
    for (int32_t i = first; i <= last + 40; i++)
    {
        const loaded_t& a = after[i];
        if (own.count(i) != 0)
        {
            EXPECT_EQ(a.width, own[i].width) << i;
            EXPECT_TRUE(a.pixels == own[i].pixels) << i;
            continue;
        }
        if (i == last + 20)
        {
            EXPECT_EQ(a.width, 4) << i;
            continue;
        }
        const loaded_t& b = before[i];
        EXPECT_EQ(a.width, b.width) << i;
        EXPECT_EQ(a.height, b.height) << i;
        EXPECT_EQ(a.anim, b.anim) << i;
        EXPECT_TRUE(a.pixels == b.pixels) << i;
    }
}

// The screens' own pictures are in the sample set, the full-screen ones whole screens.
TEST(KitScreenArt, PicturesInTheSampleSet)
{
    const std::vector<int32_t>& own = kit_screen_tiles();
    std::map<int32_t, loaded_t> with = load_run(sample_members(), own.front(), own.back());
    for (int32_t i : own)
    {
        EXPECT_GT(with[i].width, 0) << i;
        EXPECT_GT(with[i].height, 0) << i;
    }
    for (int32_t tile : {2456, 2492, 2493, 2500, 3240, 3245, 3292, 3293})
    {
        EXPECT_EQ(with[tile].width, 320) << tile;
        EXPECT_EQ(with[tile].height, 200) << tile;
    }
}
