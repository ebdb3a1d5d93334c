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

// Every tile of the screens' run as the loader gives it from an archive of the members.
std::map<int32_t, loaded_t> load_run(const std::vector<kit_member_t>& members)
{
    temp_dir_t dir;
    write_file(dir.file("art.grp"), grp_build(members));
    archive_reset();
    tiles_reset();
    EXPECT_EQ(open_archive(dir.file("art.grp").c_str()), 0);
    EXPECT_EQ(load_art_header("tiles000.art"), 0);
    std::map<int32_t, loaded_t> run;
    for (int32_t i = SCREEN_ART_FIRST; i <= SCREEN_ART_LAST; i++)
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

std::vector<kit_member_t> without(const std::vector<kit_member_t>& members, const std::string& name)
{
    std::vector<kit_member_t> out;
    std::copy_if(members.begin(), members.end(), std::back_inserter(out),
                 [&](const kit_member_t& m) { return m.name != name; });
    return out;
}

}  // namespace

TEST(KitScreenArt, OwnPicturesOverTheEarlierFilesTiles)
{
    const std::vector<kit_member_t>& all = sample_members();
    std::map<int32_t, loaded_t> with = load_run(all);
    std::map<int32_t, loaded_t> before = load_run(without(all, "TILES009.ART"));
    const std::vector<int32_t>& own = kit_screen_tiles();
    int32_t copied = 0;
    for (int32_t i = SCREEN_ART_FIRST; i <= SCREEN_ART_LAST; i++)
    {
        const loaded_t& a = with[i];
        if (std::find(own.begin(), own.end(), i) != own.end())
        {
            EXPECT_GT(a.width, 0) << i;
            EXPECT_GT(a.height, 0) << i;
            EXPECT_EQ(a.file, SCREEN_ART_FILE) << i;
            continue;
        }
        const loaded_t& b = before[i];
        EXPECT_EQ(a.width, b.width) << i;
        EXPECT_EQ(a.height, b.height) << i;
        EXPECT_EQ(a.anim, b.anim) << i;
        EXPECT_TRUE(a.pixels == b.pixels) << i;
        copied += b.width > 0 ? 1 : 0;
    }
    // The fonts, digits, bar pieces and help pages of the overlays' file, the player's
    // pictures and the loading picture lie in the run.
    EXPECT_GT(copied, 200);
    // The full-screen pictures are whole screens.
    for (int32_t tile : {2456, 2492, 2493, 2500, 3240, 3245, 3292, 3293})
    {
        EXPECT_EQ(with[tile].width, 320) << tile;
        EXPECT_EQ(with[tile].height, 200) << tile;
    }
}

// The loader stops at the first missing file: an empty file 8 is written when no maker wrote
// one, and one that a maker wrote is kept and copied from.
TEST(KitScreenArt, TheFileBeforeItIsKeptOrMade)
{
    kit_t alone;
    make_kit_art(alone);
    make_kit_screen_art(alone);
    auto has = [](const kit_t& k, const char* name) {
        return std::any_of(k.members.begin(), k.members.end(), [&](const kit_member_t& m) { return m.name == name; });
    };
    EXPECT_TRUE(has(alone, "TILES008.ART"));
    EXPECT_TRUE(has(alone, "TILES009.ART"));

    kit_t other;
    make_kit_art(other);
    for (int32_t a = 5; a <= 7; a++)
    {
        kit_add(other, "TILES00" + std::to_string(a) + ".ART", art_build(7000 + a, {art_draw_tile(8, 8, 1, a)}));
    }
    std::vector<uint8_t> eighth = art_build(2800, {art_draw_tile(16, 16, 2, 5)});
    kit_add(other, "TILES008.ART", eighth);
    make_kit_screen_art(other);
    for (const kit_member_t& m : other.members)
    {
        if (m.name == "TILES008.ART")
        {
            EXPECT_TRUE(m.bytes == eighth);
        }
    }
    std::map<int32_t, loaded_t> run = load_run(other.members);
    EXPECT_EQ(run[2800].width, 16);
    EXPECT_EQ(run[2800].file, SCREEN_ART_FILE);
}
