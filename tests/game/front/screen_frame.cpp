// The screens' test set-up.
#include "tests/game/front/screen_frame.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/engine.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/palette.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/front/animlib.h"
#include "game/front/overlays.h"
#include "game/front/screens.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/spawn.h"
#include "game/loop/input_fifo.h"
#include "tests/Engine/src/frame_png.h"
#include "tests/Engine/src/render_fixture.h"
#include "tests/game/loop/sample_play.h"
#include "tests/sample_archive.h"

// Runs the game's screens in a test without real time, keys or audio. The constructor writes and
// opens a sample archive, loads what the screens draw from, and ends in reset(), which points the
// hooks of screen_driver at the fake functions here. Those take no context, so they reach the
// current test's driver through this pointer and dereference it unchecked: they work only while a
// screen_test_t lives, and one should exist at a time. fake_pump moves the clock and presses keys,
// while the other hooks answer from or record into the same driver.
fake_driver_t* fake_driver = nullptr;

namespace
{

char script_text[SCRIPT_TEXT_SIZE];
constexpr int32_t PASS_LIMIT = 2000000;  // a loop that never ends fails the test instead

// The start value lies far in the past, so a sound that was not asked for reports as ended even at
// clock 0.
std::vector<int32_t> sound_started(MAX_SOUNDS, -1000000);

void fake_pump()
{
    fake_driver_t& d = *fake_driver;
    d.passes++;
    // Equality reports the failure once, while the >= below presses the key again on every later
    // pass, so a loop that flushes keys still gets one.
    if (d.passes == PASS_LIMIT)
    {
        ADD_FAILURE() << "the screen's loop did not end; a key is pressed for it";
    }
    if (d.passes >= PASS_LIMIT)
    {
        d.key_down = true;
    }
    game_clock += d.step;
    // At most one entry is used per pass, on the first pass at or beyond it. From clock 0 with
    // step 4, a key set for 15 goes down at 16.
    if (d.next_clock < d.key_clocks.size() && game_clock >= d.key_clocks[d.next_clock])
    {
        d.next_clock++;
        d.key_down = true;
    }
    if (d.next_pass < d.key_passes.size() && d.passes >= d.key_passes[d.next_pass])
    {
        d.next_pass++;
        d.key_down = true;
    }
    if (d.on_pass)
    {
        d.on_pass();
    }
}

bool fake_key_waiting()
{
    return fake_driver->key_down;
}

void fake_flush()
{
    fake_driver->key_down = false;
}

void fake_sound(int16_t n)
{
    fake_driver->sounds.push_back({game_clock, n});
    // Any number is recorded, but only one inside the table gets a start time, as the index would
    // otherwise leave the vector.
    if (n >= 0 && n < MAX_SOUNDS)
    {
        sound_started[static_cast<size_t>(n)] = game_clock;
    }
}

bool fake_playing(int16_t n)
{
    // With 50 sound ticks, a sound started at 100 plays through 149 and has ended at 150.
    return n >= 0 && n < MAX_SOUNDS &&
           game_clock < sound_started[static_cast<size_t>(n)] + fake_driver->sound_ticks;
}

void fake_stop_all()
{
    fake_driver->sounds.push_back({game_clock, -1});
}

void fake_music(const char* name)
{
    fake_driver->songs.push_back(name);
}

// The game's modules, and what the screens add: their services, the cut-scene reader, keys.
void reset_screen_test_state()
{
    reset_game_modules();
    overlay_services = overlay_services_t{};
    level_seams = level_seams_t{};
    animlib_reset();
    keyboard_clear_keys();
    view_player = 0;
    game_settings.camera_sprite = -1;
    game_settings.show_cinematics = 1;
    tics_enabled = 0;
    // Start times left from an earlier case could make sounds seem to play once the clock is lower
    // again.
    std::fill(sound_started.begin(), sound_started.end(), -1000000);
}

}  // namespace

screen_test_t::screen_test_t(uint32_t crc)
{
    write_sample_archive(dir.file("sample.grp"), {}, crc);
    archive_reset();
    set_game_dir(dir.path.c_str());
    EXPECT_EQ(open_archive(dir.file("sample.grp").c_str()), 0);
    tiles_reset();
    tables_reset();
    palette_reset();
    script_compile_reset();
    script_tables_reset();
    sound_table_reset();
    start_engine();
    // Keeps the compiler's messages out of the test output. Google Test allows one stdout capture
    // at a time, so a test must not build this object inside its own capture.
    testing::internal::CaptureStdout();
    script_compile("GAME.CON", script_text, 0);
    EXPECT_EQ(load_art_header("tiles000.art"), 0);
    testing::internal::GetCapturedStdout();
    genspriteremaps();
    render_fixture_frame(320, 200);
    graphics_mode = GRAPHICS_MODE_ON;
    reset();
}

screen_test_t::~screen_test_t()
{
    // The driver is a member and dies with this object, so the global pointer must not outlast it.
    fake_driver = nullptr;
    reset_screen_test_state();
    graphics_mode = 0;
    view_reset();
    frame_reset();
    tiles_reset();
    archive_reset();
    tables_reset();
    palette_reset();
    set_game_dir("");
}

void screen_test_t::reset()
{
    reset_screen_test_state();
    is_enemy_seam = is_enemy;
    // Drops the key lists, recordings and on_pass of the case before, so a test sets its driver
    // fields after calling reset().
    driver = fake_driver_t{};
    fake_driver = &driver;
    screen_driver.pump = fake_pump;
    screen_driver.key_waiting = fake_key_waiting;
    screen_driver.flush_keys = fake_flush;
    screen_driver.play_sound = fake_sound;
    screen_driver.sound_playing = fake_playing;
    screen_driver.stop_all_sounds = fake_stop_all;
    screen_driver.reset_sound_locks = [] {};
    screen_driver.play_music = fake_music;
    screen_driver.stop_music = [] {};
    render_fixture_frame(320, 200);
    set_view_window(0, 0, 319, 199);
}

std::vector<int16_t> screen_test_t::sounds() const
{
    std::vector<int16_t> out;
    for (const fake_driver_t::sound_t& s : driver.sounds)
    {
        out.push_back(s.sound);
    }
    return out;
}

std::vector<uint8_t> screen_test_t::pixels() const
{
    // A copy, so a test can keep a picture from the middle of a run while later passes draw over
    // the frame.
    return std::vector<uint8_t>(frame_pixels, frame_pixels + frame_width * frame_height);
}

void enter_sample_level()
{
    game_settings.chosen_level = 0;
    game_settings.chosen_episode = 0;
    new_game(0, 0, 2);
    // Swallows what entering the level prints, so this too must be called outside a test's own
    // capture.
    testing::internal::CaptureStdout();
    enter_level(LEVEL_NEW_GAME);
    testing::internal::GetCapturedStdout();
}

uint32_t pixels_crc(const std::vector<uint8_t>& pixels)
{
    // Covers the pixel bytes alone: a changed palette leaves the CRC as it was.
    return crc32_update(pixels.data(), static_cast<int32_t>(pixels.size()), 0);
}

uint32_t screen_test_t::crc() const
{
    return pixels_crc(pixels());
}

void screen_test_t::shot(const std::string& name) const
{
    std::filesystem::create_directories("frameshots");
    // A screen that has already cleared its palette is written in the base colours, so tests set
    // screen_palette again before a late shot.
    write_frame_png("frameshots/" + name + ".png", frame_pixels, frame_width, frame_height,
                    frame_pitch, screen_palette != nullptr ? screen_palette : base_palette);
}
