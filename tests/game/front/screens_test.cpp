// The full-screen sequences on the kit's sample data: the palette fade, level times, the cut
// scenes (pace, cues, picture, damaged files), the intro, the level statistics of a finished
// kit level with their timeline, the totals, the endings, the entering and exit pictures;
// golden frames of each written as PNG frame shots.
#include "game/front/screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/cache.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/palette.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/tiles.h"
#include "game/config/config.h"
#include "game/front/animlib.h"
#include "game/front/overlays.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"
#include "tests/Engine/src/render_fixture.h"
#include "tests/game/front/screen_frame.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit_anm.h"

namespace
{

std::vector<uint8_t> upload_copy()
{
    const uint8_t* u = last_palette_upload();
    return std::vector<uint8_t>(u, u + 1024);
}

std::vector<uint8_t> upload_of(const uint8_t* palette)
{
    apply_brightness(0, palette);
    return upload_copy();
}

struct golden_t
{
    const char* name;
    uint32_t crc;
};

// Compares the frame with its golden CRC and writes its frame shot; the CRCs got are printed
// when one differs.
[[maybe_unused]] void expect_golden(const screen_test_t& t, const golden_t& g, std::string& got)
{
    t.shot(g.name);
    char line[96];
    std::snprintf(line, sizeof(line), "{\"%s\", 0x%08x},\n", g.name, t.crc());
    got += line;
    EXPECT_EQ(t.crc(), g.crc) << g.name;
}

}  // namespace

TEST(ScreenTimes, MinutesWrapAtAnHour)
{
    const struct
    {
        int32_t tics;
        const char* shown;
    } cases[] = {{0, "00:00"}, {25, "00:00"}, {1559, "00:59"}, {1560, "01:00"}, {2340, "01:30"},
                 {93599, "59:59"}, {93600, "00:00"}, {-5, "00:00"}};
    for (const auto& c : cases)
    {
        char out[16];
        format_level_time(c.tics, out, sizeof(out));
        EXPECT_STREQ(out, c.shown) << c.tics;
    }
}

TEST(ScreenFade, BlendsTheOwnPaletteTowardTheColourWithinRange)
{
    palette_reset();
    screens_reset();
    overlays_reset();
    overlay_services = overlay_services_t{};
    players_reset();
    settings_reset();
    my_player = 0;
    for (int32_t i = 0; i < PALETTE_RGB_BYTES; i++)
    {
        base_palette[i] = static_cast<uint8_t>(i % 64);
    }
    // Bit 7 of the step is not part of it.
    fade_palette(20, 40, 60, 128 | 10, 0);
    std::vector<uint8_t> flagged = upload_copy();
    fade_palette(20, 40, 60, 10, 0);
    EXPECT_EQ(upload_copy(), flagged);
    uint8_t want[PALETTE_RGB_BYTES];
    const int32_t target[3] = {20, 40, 60};
    for (int32_t i = 0; i < PALETTE_RGB_BYTES; i++)
    {
        want[i] = static_cast<uint8_t>(base_palette[i] + ((10 * (target[i % 3] - base_palette[i])) >> 6));
    }
    EXPECT_EQ(flagged, upload_of(want));

    // The script's flashes may ask for any strength and colour byte: held to 0..63.
    fade_palette(255, 255, 0, 127, 0);
    for (int32_t i = 0; i < PALETTE_RGB_BYTES; i++)
    {
        want[i] = static_cast<uint8_t>(i % 3 == 2 ? 0 : 63);
    }
    std::vector<uint8_t> strong = upload_copy();
    EXPECT_EQ(strong, upload_of(want));

    // The screens' palette stands in for the own one; without it the view palette is used.
    uint8_t other[PALETTE_RGB_BYTES];
    std::fill(other, other + PALETTE_RGB_BYTES, 33);
    set_screen_palette(other);
    fade_palette(0, 0, 0, 0, 0);
    EXPECT_EQ(upload_copy(), upload_of(other));
    set_screen_palette(nullptr);
    static uint8_t water[PALETTE_RGB_BYTES];
    std::fill(water, water + PALETTE_RGB_BYTES, 7);
    overlay_services.view_palette_colours = [](int32_t p) -> const uint8_t* { return p == VIEW_PALETTE_WATER ? water : nullptr; };
    players[0].view_palette = VIEW_PALETTE_WATER;
    fade_palette(0, 0, 0, 0, 0);
    EXPECT_EQ(upload_copy(), upload_of(water));
    players[0].view_palette = VIEW_PALETTE_BASE;
    fade_palette(0, 0, 0, 0, 0);
    EXPECT_EQ(upload_copy(), upload_of(base_palette));
    overlay_services = overlay_services_t{};
    palette_reset();
}

// ---- Cut scenes ----

namespace
{

int32_t scene_index(const char* name)
{
    for (int32_t s = 0; s < KIT_SCENE_COUNT; s++)
    {
        if (std::strcmp(kit_scenes[s].name, name) == 0)
        {
            return s;
        }
    }
    return -1;
}

// The frame shows the image the way the animation holds it, row by row.
std::vector<uint8_t> shown_image(const screen_test_t& t)
{
    return t.pixels();
}

}  // namespace

TEST(ScreenCutScenes, KitScenesShowEveryFrameAtTheirPace)
{
    screen_test_t t;
    struct scene_case_t
    {
        const char* name;
        int32_t kind;
        int32_t episode;
        int32_t delay;
    };
    const scene_case_t cases[] = {
        {"logo.anm", 5, 0, 9},    {"cineov2.anm", 1, 1, 18}, {"cineov3.anm", 2, 2, 10},
        {"VORLOGO.ANM", 3, 2, 10}, {"vol41a.anm", 6, 3, 14}, {"vol42a.anm", 7, 3, 18},
        {"vol43a.anm", 9, 3, 10}, {"vol4e1.anm", 8, 3, 10},  {"vol4e2.anm", 10, 3, 14},
        {"vol4e3.anm", 11, 3, 10}, {"BRAXTEAM.ANM", 4, 3, 10},
    };
    for (const scene_case_t& c : cases)
    {
        t.reset();
        game_settings.episode = c.episode;
        t.driver.step = 1;
        int32_t s = scene_index(c.name);
        ASSERT_GE(s, 0) << c.name;
        std::vector<anm_frame_t> frames = kit_scene_frames(s);
        std::vector<int32_t> flips;
        int32_t flips_before = flip_count;
        t.driver.on_pass = [&] {
            if (flip_count - flips_before > static_cast<int32_t>(flips.size()))
            {
                flips.push_back(game_clock - 1);
            }
        };
        EXPECT_EQ(play_cutscene(c.name, c.kind), CUTSCENE_PLAYED) << c.name;
        // Frames 1 .. count - 1 of the records: the loop record back to the start is not shown.
        EXPECT_EQ(flip_count - flips_before, static_cast<int32_t>(frames.size())) << c.name;
        for (size_t k = 0; k + 1 < flips.size(); k++)
        {
            EXPECT_EQ(flips[k], CUTSCENE_FIRST_DELAY + static_cast<int32_t>(k) * c.delay)
                << c.name << " frame " << k + 1;
        }
        // The last frame shown is the scene's last source frame, upright on the screen.
        EXPECT_TRUE(shown_image(t) == frames.back()) << c.name;
        EXPECT_EQ(std::memcmp(cutscene_palette, kit_scene_palette().data(), 768), 0) << c.name;
        EXPECT_EQ(screen_palette, cutscene_palette);
        int16_t tile = static_cast<int16_t>(TILE_CUTSCENE_BASE - c.kind);
        EXPECT_EQ(tile_lock[tile], CUTSCENE_LOCK_DONE);
        EXPECT_EQ(tile_pixels[tile], nullptr);
        EXPECT_EQ(anim_initialised, 0);
        if (std::strcmp(c.name, "vol41a.anm") == 0)
        {
            t.shot("cutscene_vol41a");
        }
    }
    EXPECT_TRUE(render_fixture_guard_intact());
}

// The cue table, played over a scene long enough for every cue of it.
TEST(ScreenCutScenes, SoundCuesByKindAndEpisode)
{
    screen_test_t t;
    std::vector<anm_frame_t> frames;
    std::vector<anm_frame_t> source = kit_scene_frames(0);
    for (int32_t f = 0; f < 170; f++)
    {
        frames.push_back(source[static_cast<size_t>(f / 40) % source.size()]);
    }
    anm_stats_t stats;
    write_file(t.dir.file("cues.anm"), anm_encode(frames, kit_scene_palette().data(), 16, stats));
    using cues_t = std::vector<int16_t>;
    const cues_t first = {91, 295, 296, 158, 297, 298, 299, 300, 301};
    const cues_t second = {308, 38, 158, 69, 30, 29, 14};
    const struct
    {
        int32_t kind, episode;
        cues_t sounds;
    } cases[] = {
        {0, 1, first},  {1, 1, first},  {3, 1, first},  {2, 2, second}, {3, 2, second},
        {1, 0, {}},     {2, 3, {}},     {4, 1, {}},     {5, 0, {244, 14}},
        {6, 0, {363, 365, 364, 366}},   {7, 0, {392, 21, 367, 21}},    {8, 0, {48, 384}},
        {9, 0, {368}},  {10, 0, {48, 384, 385, -1}},  {11, 0, {}},
    };
    for (const auto& c : cases)
    {
        t.reset();
        t.driver.step = 20;
        game_settings.episode = c.episode;
        EXPECT_EQ(play_cutscene("cues.anm", c.kind), CUTSCENE_PLAYED);
        EXPECT_EQ(t.sounds(), c.sounds) << "kind " << c.kind << " episode " << c.episode;
    }
}

namespace
{

std::vector<uint8_t> kit_scene_file(const char* name)
{
    int32_t s = scene_index(name);
    std::vector<anm_frame_t> frames = kit_scene_frames(s);
    anm_stats_t stats;
    return anm_encode(frames, kit_scene_palette().data(), kit_scenes[s].per_page, stats);
}

}  // namespace

TEST(ScreenCutScenes, KeysAndMissingFiles)
{
    screen_test_t t;
    // A missing file touches nothing.
    std::vector<uint8_t> before = upload_copy();
    std::vector<uint8_t> frame = t.pixels();
    EXPECT_EQ(play_cutscene("nosuch.anm", 5), CUTSCENE_MISSING);
    EXPECT_EQ(upload_copy(), before);
    EXPECT_EQ(t.pixels(), frame);
    EXPECT_EQ(screen_palette, nullptr);
    EXPECT_EQ(play_cutscene("logo.anm", 12), CUTSCENE_REFUSED);

    // A key while waiting ends the scene; a key already down ends it before it starts for the
    // kinds that keep earlier keys, and the others forget it first.
    t.reset();
    t.driver.key_clocks = {15};
    EXPECT_EQ(play_cutscene("cineov2.anm", 1), CUTSCENE_SKIPPED);
    EXPECT_EQ(tile_lock[TILE_CUTSCENE_BASE - 1], CUTSCENE_LOCK_DONE);
    EXPECT_EQ(tile_pixels[TILE_CUTSCENE_BASE - 1], nullptr);
    EXPECT_EQ(anim_initialised, 0);
    t.reset();
    t.driver.key_down = true;
    EXPECT_EQ(play_cutscene("vol42a.anm", 7), CUTSCENE_SKIPPED);
    EXPECT_EQ(t.sounds(), std::vector<int16_t>{-1});
    t.driver.key_down = true;
    EXPECT_EQ(play_cutscene("vol41a.anm", 6), CUTSCENE_PLAYED);

    // The block of one kind is kept for it and given back for another.
    uint8_t* block = cutscene_block;
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(cutscene_block_tile, TILE_CUTSCENE_BASE - 6);
    EXPECT_EQ(play_cutscene("vol41a.anm", 6), CUTSCENE_PLAYED);
    EXPECT_EQ(cutscene_block, block);
    EXPECT_EQ(play_cutscene("logo.anm", 5), CUTSCENE_PLAYED);
    EXPECT_EQ(cutscene_block_tile, TILE_CUTSCENE_BASE - 5);
    EXPECT_GE(cutscene_block_size, static_cast<int32_t>(kit_scene_file("logo.anm").size()) + ANIM_WORK_SIZE);
}

namespace
{

// The start of record r of the first page, after its 4-byte header.
size_t record_body(const std::vector<uint8_t>& file, int32_t r)
{
    size_t page = ANIM_FIRST_PAGE_OFFSET;
    int32_t count = file[page + 2] | file[page + 3] << 8;
    size_t at = page + ANIM_PAGE_DATA_OFFSET + static_cast<size_t>(count) * 2;
    for (int32_t k = 0; k < r; k++)
    {
        at += static_cast<size_t>(file[page + 8 + k * 2] | file[page + 9 + k * 2] << 8);
    }
    return at + ANIM_RECORD_HEADER_SIZE + (file[at + 1] != 0 ? 4 : 0);
}

}  // namespace

// A damaged file ends its scene with a message and the sequence around it goes on.
TEST(ScreenCutScenes, DamagedFilesEndTheSceneAndTheGameGoesOn)
{
    screen_test_t t;
    const std::vector<uint8_t> good = kit_scene_file("vol41a.anm");
    struct damage_t
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
        int32_t frames_shown;
    };
    std::vector<damage_t> cases;
    cases.push_back({"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 100),
                     "vol41a.anm not played: the animation is damaged", 0});
    std::vector<uint8_t> pages = good;
    pages[6] = 0x2C;  // 300 pages
    pages[7] = 0x01;
    cases.push_back({"too many pages", pages, "not played: the animation is damaged", 0});
    std::vector<uint8_t> cut = good;
    cut.resize(ANIM_FIRST_PAGE_OFFSET + 40);
    cases.push_back({"page past the end", cut, "not played: the animation is damaged", 0});
    std::vector<uint8_t> run = good;
    // Frame 2's record: a copy run far longer than the record.
    size_t body = record_body(run, 2);
    run[body] = 0x80;
    run[body + 1] = 0xFF;
    run[body + 2] = 0xBF;
    cases.push_back({"run past its record", run, "ended at its damaged frame 3", 2});
    std::vector<uint8_t> huge(static_cast<size_t>(Cachesize), 0);
    cases.push_back({"larger than the cache", huge, "do not fit the cache", 0});

    for (const damage_t& c : cases)
    {
        t.reset();
        game_settings.episode = 3;
        write_file(t.dir.file("vol41a.anm"), c.bytes);
        int32_t flips_before = flip_count;
        testing::internal::CaptureStdout();
        // The fourth episode's opening: the damaged first film, then the others.
        play_episode_end();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ":\n" << out;
        EXPECT_EQ(tile_lock[TILE_CUTSCENE_BASE - 6], CUTSCENE_LOCK_DONE) << c.what;
        EXPECT_EQ(tile_pixels[TILE_CUTSCENE_BASE - 6], nullptr) << c.what;
        EXPECT_EQ(anim_initialised, 0) << c.what;
        // The films after it still play: the next one's first cue and all their frames.
        std::vector<int16_t> s = t.sounds();
        EXPECT_NE(std::find(s.begin(), s.end(), 392), s.end()) << c.what;
        int32_t others = kit_scenes[scene_index("vol42a.anm")].frames + kit_scenes[scene_index("vol43a.anm")].frames;
        EXPECT_EQ(flip_count - flips_before, others + c.frames_shown + 3) << c.what;
        EXPECT_EQ(t.driver.songs, std::vector<std::string>{"bonus.mid"}) << c.what;
    }
    EXPECT_TRUE(render_fixture_guard_intact());
}

// ---- The intro ----

TEST(ScreenIntro, LogoTitlesAndTheirSounds)
{
    std::string got;
    for (uint32_t crc : {screen_test_t::THREE_EPISODES, screen_test_t::FOUR_EPISODES})
    {
        screen_test_t t(crc);
        bool four = crc == screen_test_t::FOUR_EPISODES;
        EXPECT_EQ(four_episode_data(), four);
        t.driver.step = 2;
        std::vector<uint8_t> title;
        bool second = false;
        t.driver.on_pass = [&] {
            // The second title's pass at 420: every piece has landed.
            if (screen_palette == extra_palettes[PALETTE_TITLE_SECOND])
            {
                second = true;
            }
            if (second && title.empty() && game_clock >= 420)
            {
                title = t.pixels();
            }
        };
        tics_enabled = 1;
        play_intro();
        EXPECT_EQ(tics_enabled, 0);
        std::vector<int16_t> want = {244, 14, 14};  // the logo's cue, the two pieces landing
        if (four)
        {
            want.push_back(244);
            want.push_back(14);
        }
        want.push_back(213);
        EXPECT_EQ(t.sounds(), want);
        EXPECT_EQ(t.driver.songs, std::vector<std::string>{"title.mid"});
        EXPECT_EQ(screen_palette, nullptr);
        ASSERT_FALSE(title.empty());
        std::vector<uint8_t> end = t.pixels();
        std::copy(title.begin(), title.end(), frame_pixels);
        set_screen_palette(extra_palettes[PALETTE_TITLE_SECOND]);
        expect_golden(t, four ? golden_t{"intro_second_title_addon", 0x9400ca96} : golden_t{"intro_second_title", 0x5ed72304}, got);
        EXPECT_TRUE(std::all_of(end.begin(), end.end(), [](uint8_t p) { return p == 0; }));
    }
    std::printf("%s", testing::Test::HasFailure() ? got.c_str() : "");
}

TEST(ScreenIntro, KeysDemosAndTheNetworkPicture)
{
    screen_test_t t;
    // After demos the logo is left out; a key ends each title.
    demos_shown = 1;
    t.driver.key_clocks = {100, 200};
    play_intro();
    EXPECT_EQ(t.sounds(), (std::vector<int16_t>{14, 213}));
    EXPECT_EQ(game_clock, 200);

    // Without the films the intro music plays at once; in a network game the title waits for
    // the others.
    t.reset();
    game_settings.show_cinematics = 0;
    net_player_count = 2;
    static int32_t waits = 0;
    waits = 0;
    loop_services.waitforeverybody = [] { waits++; };
    play_intro();
    loop_services.waitforeverybody = nullptr;
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(t.driver.songs, std::vector<std::string>{"title.mid"});
    EXPECT_EQ(t.sounds(), std::vector<int16_t>{213});
}

// ---- After a level ----

namespace
{

// When sound n was first asked for, -1 never.
int32_t clock_of(const screen_test_t& t, int16_t n)
{
    for (const fake_driver_t::sound_t& s : t.driver.sounds)
    {
        if (s.sound == n)
        {
            return s.clock;
        }
    }
    return -1;
}

// The sample level played through: two of its three enemies killed, its secret found, left
// by its exit after a minute and 35 seconds.
void finish_sample_level()
{
    players[0].tic_count = 5000;
    enter_sample_level();
    EXPECT_EQ(players[0].tic_count, 0) << "the level's time starts with it";
    player_rec& p = players[0];
    p.kills = 2;
    p.secrets = 1;
    p.tic_count = 95 * SHOWN_TICS_PER_SECOND;
    p.mode_flags = PLAYER_MODE_END_OF_LEVEL;
    game_settings.level = 1;
}

}  // namespace

TEST(ScreenBonus, NumbersOfAFinishedKitLevel)
{
    screen_test_t t;
    finish_sample_level();
    ASSERT_EQ(players[0].max_kills, 3);
    ASSERT_EQ(players[0].max_secrets, 1);
    bonus_numbers_t n;
    bonus_numbers(&n);
    EXPECT_STREQ(n.level_name, "LAMP ROOM");
    EXPECT_STREQ(n.your_time, "01:35");
    EXPECT_STREQ(n.par_time, "01:30");
    EXPECT_STREQ(n.makers_time, "00:45");
    EXPECT_STREQ(n.killed, "2  ");
    EXPECT_STREQ(n.left, "1  ");
    EXPECT_STREQ(n.found, "1  ");
    EXPECT_STREQ(n.missed, "0  ");

    // More killed than counted leaves none; a count above 127 is not a negative byte; the
    // highest skills show no count of those left.
    players[0].kills = 200;
    bonus_numbers(&n);
    EXPECT_STREQ(n.killed, "200");
    EXPECT_STREQ(n.left, "0  ");
    game_settings.skill = 4;
    bonus_numbers(&n);
    EXPECT_STREQ(n.left, "N/A");
    // No level completed: no name, no times.
    game_settings.level_in_play = -1;
    bonus_numbers(&n);
    EXPECT_STREQ(n.level_name, "");
    EXPECT_STREQ(n.par_time, "00:00");
}

TEST(ScreenBonus, StatisticsTimelineKeysAndClosing)
{
    screen_test_t t;
    std::string got;
    finish_sample_level();
    const int32_t music = MusicToggle;
    MusicToggle = 1;
    static int32_t menu_texts = 0;
    menu_texts = 0;
    overlay_services.draw_menu_text = [](int32_t x, int32_t y, int32_t, int32_t, const char* text) {
        if ((x == 160 && y == 14 && std::strcmp(text, "LAMP ROOM") == 0) ||
            (x == 160 && y == 30 && std::strcmp(text, "COMPLETED") == 0))
        {
            menu_texts++;
        }
        return x;
    };
    // A key at 300 shows everything at once (780); the next starts the closing phase.
    t.driver.key_clocks = {300, 900};
    std::vector<uint8_t> shown;
    int32_t highest = 0;
    t.driver.on_pass = [&] {
        if (shown.empty() && game_clock > 800)
        {
            shown = t.pixels();
        }
        highest = std::max(highest, game_clock);
    };
    show_bonus_screen(0);
    EXPECT_EQ(t.sounds(), (std::vector<int16_t>{-1, -1, 249, 14, 244, 14, 14, 169, t.sounds().back()}));
    int16_t speech = t.sounds().back();
    EXPECT_TRUE(speech == 195 || speech == 196 || speech == 197 || speech == 199) << speech;
    // The times' sound came before the key, the others all at the jump.
    EXPECT_GT(t.driver.sounds[3].clock, 240);
    EXPECT_LE(t.driver.sounds[3].clock, 300);
    for (size_t k = 4; k < 7; k++)
    {
        EXPECT_EQ(t.driver.sounds[k].clock, BONUS_ALL_SHOWN + t.driver.step) << k;
    }
    EXPECT_GE(t.driver.sounds[7].clock, BONUS_CLOSING);
    EXPECT_GE(highest, BONUS_CLOSING + BONUS_CLOSING_TICKS);
    EXPECT_LT(highest, BONUS_CLOSING + BONUS_CLOSING_TICKS + 8);
    EXPECT_GT(menu_texts, 10);
    EXPECT_EQ(screen_palette, nullptr);
    ASSERT_FALSE(shown.empty());
    std::copy(shown.begin(), shown.end(), frame_pixels);
    expect_golden(t, {"bonus_statistics", 0x0fe65792}, got);

    // Without a key the clock winds back to 1024 and the screen stays; a key after 120 ends
    // the wait, and the level's end (mode bit 3 cleared elsewhere) ends the loop too.
    t.reset();
    finish_sample_level();
    t.driver.step = 16;
    t.driver.key_passes = {2000, 2001};
    highest = 0;
    int32_t rewinds = 0, previous = 0;
    t.driver.on_pass = [&] {
        if (game_clock < BONUS_CLOSING)
        {
            highest = std::max(highest, game_clock);
            rewinds += game_clock < previous ? 1 : 0;
            previous = game_clock;
        }
    };
    show_bonus_screen(0);
    EXPECT_LE(highest, 10240 + 16);
    EXPECT_GE(rewinds, 2);
    t.reset();
    finish_sample_level();
    t.driver.on_pass = [] {
        if (game_clock > 200)
        {
            players[0].mode_flags = 0;
        }
    };
    show_bonus_screen(0);
    EXPECT_LT(game_clock, 220);
    MusicToggle = music;
    std::printf("%s", testing::Test::HasFailure() ? got.c_str() : "");
}

TEST(ScreenBonus, MultiplayerTotals)
{
    screen_test_t t;
    std::string got;
    enter_sample_level();
    game_settings.player_count = 3;
    start_player_count = 3;
    game_settings.game_mode = MODE_MATCH_SPAWN;
    net_player_count = 3;
    player_chain_head = 0;
    const char* names[3] = {"ORLA", "BEN", "KIT"};
    for (int32_t i = 0; i < 3; i++)
    {
        str_copy(game_settings.player_names[i], PLAYER_NAME_LEN, names[i]);
        players[i].body_pal = static_cast<uint8_t>(9 + i);
        players[i].self_frags = static_cast<int16_t>(i);
    }
    static const int16_t table[3][3] = {{0, 5, 2}, {1, 0, 7}, {0, 3, 0}};
    screen_seams.frag_count = [](int32_t k, int32_t v) { return static_cast<int32_t>(table[k][v]); };
    static std::vector<std::string> lines;
    lines.clear();
    screen_seams.send_text_to_all = [](const char* text) { lines.push_back(text); };
    std::vector<uint8_t> shown;
    t.driver.on_pass = [&] {
        if (shown.empty())
        {
            shown = t.pixels();
        }
    };
    t.driver.key_clocks = {40};
    show_bonus_screen(1);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], "stats 1 killed 2 5\n");
    EXPECT_EQ(lines[4], "stats 2 killed 2 1\n");  // a suicide's cell
    EXPECT_EQ(lines[5], "stats 2 killed 3 7\n");
    std::copy(shown.begin(), shown.end(), frame_pixels);
    expect_golden(t, {"bonus_totals", 0xc3f94557}, got);
    // Only the game's master sends the lines.
    t.reset();
    enter_sample_level();
    game_settings.player_count = 2;
    game_settings.game_mode = MODE_MATCH_SPAWN;
    net_player_count = 2;
    my_player = 1;
    lines.clear();
    screen_seams.send_text_to_all = [](const char* text) { lines.push_back(text); };
    t.driver.key_clocks = {40};
    show_bonus_screen(0);
    EXPECT_TRUE(lines.empty());
    std::printf("%s", testing::Test::HasFailure() ? got.c_str() : "");
}

TEST(ScreenBonus, EpisodeEndings)
{
    screen_test_t t;
    std::string got;
    const int32_t music = MusicToggle;
    MusicToggle = 0;
    auto end_episode = [&](int32_t episode) {
        t.reset();
        enter_sample_level();
        players[0].mode_flags = 0;  // no statistics after the ending
        game_settings.episode = episode;
        game_settings.end_of_game = 1;
    };

    // The first episode's ending: its two groups of overlays and their sounds, to a key.
    end_episode(0);
    std::vector<uint8_t> scene;
    t.driver.step = 1;
    t.driver.key_clocks = {800, 900};
    t.driver.on_pass = [&] {
        if (scene.empty() && game_clock == 661)
        {
            scene = t.pixels();
        }
    };
    show_bonus_screen(0);
    std::vector<int16_t> s = t.sounds();
    std::vector<int16_t> want = {-1, 230, 109, 69, 56, -1, -1};
    EXPECT_EQ(s, want);
    EXPECT_EQ(t.driver.sounds[1].clock, 31);
    EXPECT_EQ(t.driver.sounds[2].clock, 390 + 261);
    EXPECT_EQ(t.driver.sounds[4].clock, 750);
    ASSERT_FALSE(scene.empty());
    std::copy(scene.begin(), scene.end(), frame_pixels);
    set_screen_palette(extra_palettes[PALETTE_ENDING]);
    expect_golden(t, {"episode_1_ending", 0xcfddc800}, got);

    // Not after a secret level's exit, nor for the totals' call.
    end_episode(0);
    game_settings.level_exit_value = 3;
    show_bonus_screen(0);
    EXPECT_EQ(t.sounds(), (std::vector<int16_t>{-1, -1}));

    // The third: the films, then the speeches one after the other until a key stops them.
    end_episode(2);
    t.driver.sound_ticks = 30;
    t.driver.step = 5;
    int32_t key_at = 0;
    t.driver.on_pass = [&] {
        const std::vector<int16_t> now = t.sounds();
        if (key_at == 0 && !now.empty() && now.back() == 291)
        {
            key_at = game_clock + 10;
            t.driver.key_clocks = {key_at};
            t.driver.next_clock = 0;
        }
    };
    show_bonus_screen(0);
    s = t.sounds();
    std::vector<int16_t> speeches;
    for (int16_t n : s)
    {
        if (n >= 289 && n <= 293)
        {
            speeches.push_back(n);
        }
    }
    EXPECT_EQ(speeches, (std::vector<int16_t>{289, 290, 291}));
    for (size_t k = 1; k < t.driver.sounds.size(); k++)
    {
        int16_t n = t.driver.sounds[k].sound;
        if (n == 290 || n == 291)
        {
            EXPECT_GE(t.driver.sounds[k].clock - clock_of(t, static_cast<int16_t>(n - 1)), 30) << n;
        }
    }

    // With the lock-out on the films and speeches are left out.
    end_episode(2);
    game_settings.lockout = 1;
    t.driver.key_clocks = {1000};
    int32_t flips = flip_count;
    show_bonus_screen(0);
    for (int16_t n : t.sounds())
    {
        EXPECT_TRUE(n < 289 || n > 293) << n;
    }
    EXPECT_LT(flip_count - flips, 30);
    MusicToggle = music;
    std::printf("%s", testing::Test::HasFailure() ? got.c_str() : "");
}

// ---- Level entry and exit ----

TEST(ScreenEntering, LoadingAndEnteringPictures)
{
    screen_test_t t;
    std::string got;
    static std::vector<std::string> texts;
    texts.clear();
    overlay_services.draw_menu_text = [](int32_t x, int32_t y, int32_t, int32_t, const char* text) {
        texts.push_back(std::to_string(x) + "," + std::to_string(y) + " " + text);
        return x;
    };
    show_entering_screen(true, false, "LAMP ROOM");
    EXPECT_EQ(texts, std::vector<std::string>{"160,105 LOADING..."});
    texts.clear();
    show_entering_screen(false, false, "LAMP ROOM");
    EXPECT_EQ(texts, (std::vector<std::string>{"160,90 ENTERING", "160,114 LAMP ROOM"}));
    texts.clear();
    show_entering_screen(false, true, "MYMAP.MAP");
    EXPECT_EQ(texts, std::vector<std::string>{"160,90 ENTERING USER MAP"});
    EXPECT_EQ(screen_palette, nullptr);
    expect_golden(t, {"entering_user_map", 0xd6bb552b}, got);
    std::printf("%s", testing::Test::HasFailure() ? got.c_str() : "");
}

TEST(ScreenExit, ExitPictureOnlyWithFourEpisodeData)
{
    std::string got;
    {
        screen_test_t t;
        int32_t flips = flip_count;
        show_exit_pictures();
        EXPECT_EQ(flip_count, flips);
    }
    screen_test_t t(screen_test_t::FOUR_EPISODES);
    t.driver.key_clocks = {50};
    show_exit_pictures();
    EXPECT_GE(game_clock, 50);
    expect_golden(t, {"exit_picture", 0xe8368036}, got);
    std::printf("%s", testing::Test::HasFailure() ? got.c_str() : "");
}

// Game exit: the totals after a match left with a blank message, the exit picture with
// four-episode data unless the message says otherwise or a quick exit is under way.
namespace
{

struct exit_case_t
{
    const char* message;
    bool match, quick, video;
};

void exit_in_child(void* ctx)
{
    const exit_case_t& c = *static_cast<const exit_case_t*>(ctx);
    fake_driver->key_clocks = {40, 80};
    fake_driver->on_pass = [] {
        if (fake_driver->passes == 1)
        {
            std::printf("waiting\n");
        }
    };
    screen_seams.send_text_to_all = [](const char* text) { std::printf("%s", text); };
    if (c.match)
    {
        start_player_count = 2;
        game_settings.player_count = 2;
        net_player_count = 2;
        player_chain_next[0] = 1;
        player_chain_next[1] = -1;
        game_settings.level_in_play = 1;
    }
    quick_exit_started = c.quick ? 1 : 0;
    graphics_mode = c.video ? GRAPHICS_MODE_ON : 0;
    game_exit(c.message, 0);
}

}  // namespace

TEST(ScreenExit, GameExitShowsTheTotalsAndTheExitPicture)
{
    screen_test_t t(screen_test_t::FOUR_EPISODES);
    const struct
    {
        exit_case_t c;
        bool waits, totals;
    } cases[] = {
        {{" ", false, false, true}, true, false},
        {{"", false, false, true}, false, false},
        {{"XVersion mismatch", false, false, true}, false, false},
        {{"XYou quit", false, false, true}, false, false},
        {{" ", true, false, true}, true, true},
        {{"Bye", true, false, true}, true, false},
        {{" ", true, true, true}, false, false},
        {{" ", true, false, false}, false, false},
    };
    for (const auto& k : cases)
    {
        run_result_t r = run_in_child(exit_in_child, const_cast<exit_case_t*>(&k.c));
        EXPECT_EQ(r.exit_code, 0) << k.c.message;
        EXPECT_EQ(r.output.find("waiting") != std::string::npos, k.waits) << "\"" << k.c.message << "\"\n" << r.output;
        EXPECT_EQ(r.output.find("stats 1 killed 2 0\n") != std::string::npos, k.totals) << k.c.message;
    }
}
