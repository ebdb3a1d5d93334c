// The display driver headless: mode list, mode corrections, frames read back through SDL,
// key and mouse events through SDL's queue, and the window-close exit.
#include "Engine/src/display/display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "Engine/src/keyboard.h"
#include "Engine/src/render_local.h"
#include "Engine/src/sys/hooks.h"
#include "tests/test_support.h"

// Sets (or, with null, removes) an environment variable for one scope.
struct env_setting_t
{
    std::string name;
    env_setting_t(const char* n, const char* value) : name(n)
    {
        if (value != nullptr)
        {
            setenv(n, value, 1);
        }
        else
        {
            unsetenv(n);
        }
    }
    // Removes the variable and does not put back an earlier value, so a setting inherited from the
    // shell is gone after the first scope that names it.
    ~env_setting_t()
    {
        unsetenv(name.c_str());
    }
};

// Takes a plain function pointer, so callers pass values through file-level variables or fixed
// wrappers. The first flush matters: text still in the stdio buffer would otherwise be written
// after the capture starts and turn up in the result.
static std::string captured(void (*fn)())
{
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A fresh driver on a screenless video driver.
static void open_headless()
{
    // SDL reads this variable when its video part starts, so it has to be set before display_open.
    // The final 0 keeps an existing value, which lets a run choose another video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    display_reset();
    keyboard_startup();
    display_open(0, nullptr, "test", nullptr);
}

// Formats the list just as the driver prints it after "Final sorted modelist:", so one expected
// string serves for both the arrays and the output.
static std::string mode_list_text()
{
    std::string s;
    for (int i = 0; i < mode_count; i++)
    {
        s += " (" + std::to_string(mode_widths[i]) + "x" + std::to_string(mode_heights[i]) + ")";
    }
    return s;
}

static int32_t largest_w = 0;
static int32_t largest_h = 0;
static void build_list()
{
    mode_list_build(largest_w, largest_h);
}

TEST(Display, ModeListFromMonitorAndEnvironment)
{
    struct Case
    {
        const char* user;
        const char* ceiling;
        int32_t monitor_w, monitor_h;
        const char* modes;
        const char* printed_first;  // the line before the ceiling line, or ""
        const char* ceiling_text;
    };
    const char* up_to_1440 = " (320x240) (640x480) (800x600) (1024x768) (1280x960) (1440x1080)";
    // 3000x2500 is taken on a 640x480 monitor because it lies below the 4000x3000 ceiling.
    // 5000x400 is left out for its width alone, and without a "bogus" line, since its text is well
    // formed. A malformed ceiling falls back to 4000x3000, and a 0x0 monitor gives an empty list.
    const Case cases[] = {
        {nullptr, nullptr, 1920, 1080, up_to_1440, "", "4000x3000"},
        {"1366x768", nullptr, 1920, 1080,
         " (320x240) (640x480) (800x600) (1024x768) (1280x960) (1366x768) (1440x1080)", "",
         "4000x3000"},
        {"1366x", nullptr, 1920, 1080, up_to_1440, "User defined resolution [1366x] is bogus!\n",
         "4000x3000"},
        {"x768", nullptr, 1920, 1080, up_to_1440, "User defined resolution [x768] is bogus!\n",
         "4000x3000"},
        {"1x5", nullptr, 1920, 1080, up_to_1440, "User defined resolution [1x5] is bogus!\n",
         "4000x3000"},
        {"800x600y", nullptr, 1920, 1080, up_to_1440,
         "User defined resolution [800x600y] is bogus!\n", "4000x3000"},
        {"99999999999x2", nullptr, 1920, 1080, up_to_1440,
         "User defined resolution [99999999999x2] is bogus!\n", "4000x3000"},
        {"-640x480", nullptr, 1920, 1080, up_to_1440,
         "User defined resolution [-640x480] is bogus!\n", "4000x3000"},
        {nullptr, "800x600", 1920, 1080, " (320x240) (640x480) (800x600)", "", "800x600"},
        {nullptr, "800*600", 1920, 1080, up_to_1440,
         "User's resolution ceiling [800*600] is bogus!\n", "4000x3000"},
        // The user mode is checked against the ceiling only, and a duplicate is dropped.
        {"3000x2500", nullptr, 640, 480, " (320x240) (640x480) (3000x2500)", "", "4000x3000"},
        {"640x480", nullptr, 1024, 768, " (320x240) (640x480) (800x600) (1024x768)", "",
         "4000x3000"},
        {"5000x400", nullptr, 1024, 768, " (320x240) (640x480) (800x600) (1024x768)", "",
         "4000x3000"},
        {"200x100", "1024x768", 3000, 3000,
         " (200x100) (320x240) (640x480) (800x600) (1024x768)", "", "1024x768"},
        {nullptr, nullptr, 0, 0, "", "", "4000x3000"},
    };
    for (const Case& c : cases)
    {
        env_setting_t user("QUELM_USERSCREENRES", c.user);
        env_setting_t ceiling("QUELM_MAXSCREENRES", c.ceiling);
        largest_w = c.monitor_w;
        largest_h = c.monitor_h;
        std::string out = captured(build_list);
        std::string what = std::string(c.user ? c.user : "-") + " / " + (c.ceiling ? c.ceiling : "-");
        EXPECT_EQ(mode_list_text(), c.modes) << what;
        EXPECT_EQ(out, std::string(c.printed_first) + "Setting resolution ceiling to (" +
                           c.ceiling_text + ").\nFinal sorted modelist:" + c.modes + "\n")
            << what;
    }
}

// A size is two decimal numbers joined by a lower-case x and nothing else, each at least 2: "2x2"
// passes and "2x1" fails. Signs, blanks and a ten-digit width are refused too.
TEST(Display, SizeParser)
{
    int32_t w = 0;
    int32_t h = 0;
    EXPECT_TRUE(parse_screen_size("2x2", &w, &h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_TRUE(parse_screen_size("1366x768", &w, &h));
    EXPECT_EQ(w, 1366);
    EXPECT_EQ(h, 768);
    for (const char* bad : {"", "x", "1366", "1366X768", " 800x600", "800x 600", "800x600 ",
                            "2x1", "0x0", "1000000000x2", "+800x600"})
    {
        EXPECT_FALSE(parse_screen_size(bad, &w, &h)) << "[" << bad << "]";
    }
}

static void set_5000_by_4000()
{
    display_set_mode(5000, 4000);
}

TEST(Display, SetModeCorrectsSizesAndSetsFrameVariables)
{
    env_setting_t user("QUELM_USERSCREENRES", nullptr);
    env_setting_t ceiling("QUELM_MAXSCREENRES", nullptr);
    open_headless();
    tables_aspect_recip = 1;
    tables_width = 1;
    tables_range = 1;
    std::string out = captured(set_5000_by_4000);
    // One search string spans two lines, which also proves their order: the request is cut to the
    // ceiling before the ceiling line is printed. The resulting 4000x3000 is then itself replaced
    // by 640x480.
    EXPECT_NE(out.find("Resolution 5000x4000 is too high. Changed to 4000x3000\n"
                       "Setting resolution ceiling to (4000x3000).\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Resolution 4000x3000 unsupported. Changed to 640x480\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("SDL Renderer: '"), std::string::npos) << out;
    EXPECT_NE(out.find("init_new_res_vars 640 480\n"), std::string::npos) << out;
    EXPECT_EQ(frame_width, 640);
    EXPECT_EQ(frame_height, 480);
    EXPECT_EQ(frame_pitch, 640);
    EXPECT_EQ(frame_target_kind, TARGET_DISPLAY);
    EXPECT_EQ(graphics_mode, GRAPHICS_MODE_ON);
    ASSERT_NE(frame_pixels, nullptr);
    EXPECT_EQ(row_offset[0], 0);
    EXPECT_EQ(row_offset[479], 479 * 640);
    // The table has an entry past the last row: 480 * 640 = 307200, the offset just after the
    // frame.
    EXPECT_EQ(row_offset[480], 480 * 640);
    EXPECT_EQ(tables_aspect_recip, -1);
    EXPECT_EQ(tables_width, -1);
    EXPECT_EQ(tables_range, -1);

    setvmode(3);
    EXPECT_EQ(frame_pixels, nullptr);
    EXPECT_EQ(graphics_mode, 0);
    display_present();  // no frame: nothing to do, no crash
    display_present_rect(0, 0, 10, 10);
    display_reset();
}

// The one window the driver has open (ids grow with every re-creation).
static SDL_Window* driver_window()
{
    // Ids of destroyed windows give null and are passed over, so the first hit is the live window.
    for (Uint32 id = 1; id < 10000; id++)
    {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w != nullptr)
        {
            return w;
        }
    }
    return nullptr;
}

// Returns w * h pixels as 0xAARRGGBB, row by row from the top. A failed read is recorded as a test
// failure, yet the vector still has its full size, so callers can index it without a check. They
// mask off the alpha byte before comparing.
static std::vector<uint32_t> read_back(int32_t w, int32_t h)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_Window* window = driver_window();
    SDL_Renderer* renderer = window != nullptr ? SDL_GetRenderer(window) : nullptr;
    if (renderer == nullptr ||
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
    {
        ADD_FAILURE() << "no read-back: " << SDL_GetError();
    }
    return pixels;
}

// Palette: every entry has different components, some above 63; the fourth byte is 0, as
// the engine's brightness step passes it.
static void make_palette(uint8_t* pal)
{
    // Entries 250 to 255 get reds from 64 up to 214 in steps of 30, beyond the 6-bit range, to
    // exercise the driver's upper limit. An ordinary one, entry 10, becomes blue 10, green 53, red
    // 53.
    for (int i = 0; i < 256; i++)
    {
        pal[i * 4 + 0] = static_cast<uint8_t>(i % 64);              // blue
        pal[i * 4 + 1] = static_cast<uint8_t>((i * 5 + 3) % 64);    // green
        pal[i * 4 + 2] = static_cast<uint8_t>(i < 250 ? 63 - i % 64 : 64 + (i - 250) * 30);  // red
        pal[i * 4 + 3] = 0;
    }
}

static uint32_t expected_rgb(const uint8_t* pal, int index)
{
    // Limits to 63 first, then scales with integer division, which drops the fraction: 10 gives
    // 40, 53 gives 214, and an oversized 214 gives 255. Entry 10 of make_palette therefore becomes
    // 0xD6D628.
    auto six_to_eight = [](int c) { return static_cast<uint32_t>((c > 63 ? 63 : c) * 255 / 63); };
    const uint8_t* p = pal + index * 4;
    return six_to_eight(p[2]) << 16 | six_to_eight(p[1]) << 8 | six_to_eight(p[0]);
}

// Needs an open driver with the mode w by h already set. A failed ASSERT leaves only this helper,
// which keeps a frame of the wrong size from being written past its end; the calling test runs on.
static void check_presented_frame(int32_t w, int32_t h)
{
    uint8_t pal[DISPLAY_PALETTE_BYTES];
    make_palette(pal);
    display_set_palette(pal);
    ASSERT_EQ(frame_width, w);
    ASSERT_EQ(frame_height, h);
    for (int32_t y = 0; y < h; y++)
    {
        for (int32_t x = 0; x < w; x++)
        {
            // The index grows by 3 per column and 7 per row, modulo 256, so a row shifted sideways
            // shows up as wrong colours. At x = 100, y = 10 it is 370 - 256 = 114.
            display_put_pixel(frame_pixels + row_offset[y] + x, static_cast<uint8_t>(x * 3 + y * 7));
        }
    }
    display_present();
    std::vector<uint32_t> got = read_back(w, h);
    int wrong = 0;
    for (int32_t y = 0; y < h && wrong < 5; y++)
    {
        for (int32_t x = 0; x < w && wrong < 5; x++)
        {
            int index = static_cast<uint8_t>(x * 3 + y * 7);
            uint32_t rgb = got[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
            if (rgb != expected_rgb(pal, index))
            {
                wrong++;
                ADD_FAILURE() << "pixel " << x << "," << y << " index " << index << ": got " << std::hex
                              << rgb << " expected " << expected_rgb(pal, index);
            }
        }
    }
}

TEST(Display, PresentedFrameReadsBackThroughPalette)
{
    env_setting_t user("QUELM_USERSCREENRES", nullptr);
    open_headless();
    display_set_mode(320, 240);
    check_presented_frame(320, 240);

    // Component values 0, 1, 32, 63 map to 0, 4, 129, 255.
    uint8_t pal[DISPLAY_PALETTE_BYTES] = {};
    pal[4 * 1 + 2] = 1;
    pal[4 * 1 + 1] = 32;
    pal[4 * 1 + 0] = 63;
    display_set_palette(pal);
    std::fill(frame_pixels, frame_pixels + 320 * 240, 1);
    display_present();
    EXPECT_EQ(read_back(320, 240)[0] & 0xFFFFFF, 0x0481FFu);
    display_reset();
}

TEST(Display, WidthsThatAreNotAMultipleOfFourDoNotShear)
{
    // This size is not a standard mode, so it has to enter the list as the user mode, and the
    // variable must be set before display_set_mode builds that list.
    env_setting_t user("QUELM_USERSCREENRES", "321x203");
    open_headless();
    display_set_mode(321, 203);
    // Rows lie without padding. SDL usually rounds the rows of an 8-bit surface up to a multiple
    // of four, here 324 bytes, so a copy that mixed the two lengths would slide each row by 3
    // pixels.
    EXPECT_EQ(frame_pitch, 321);
    check_presented_frame(321, 203);
    display_reset();
}

TEST(Display, RectanglePresentIsClippedToTheFrame)
{
    open_headless();
    display_set_mode(320, 240);
    uint8_t pal[DISPLAY_PALETTE_BYTES] = {};
    pal[4 * 9 + 2] = 63;
    display_set_palette(pal);
    std::fill(frame_pixels, frame_pixels + 320 * 240, 0);
    display_present();
    // The whole frame now holds red, but only the two rectangles may reach the window. The first
    // is cut to the 10 by 10 pixels at 310,230, and the second to those at 0,0, since -50 + 60 =
    // 10.
    std::fill(frame_pixels, frame_pixels + 320 * 240, 9);
    display_present_rect(310, 230, 100, 100);  // reaches past the corner
    display_present_rect(-50, -50, 60, 60);
    display_present_rect(400, 0, 10, 10);      // wholly outside: nothing
    std::vector<uint32_t> got = read_back(320, 240);
    EXPECT_EQ(got[239 * 320 + 319] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(got[9 * 320 + 9] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(got[120 * 320 + 160] & 0xFFFFFF, 0u);  // outside both rectangles
    display_reset();
}

TEST(Display, ScreenshotHoldsTheEightBitFrame)
{
    temp_dir_t dir;
    open_headless();
    display_set_mode(320, 240);
    uint8_t pal[DISPLAY_PALETTE_BYTES];
    make_palette(pal);
    display_set_palette(pal);
    for (int32_t i = 0; i < 320 * 240; i++)
    {
        frame_pixels[i] = static_cast<uint8_t>(i % 251);
    }
    std::string path = dir.file("shot.bmp");
    // The test presents nothing before this, so the picture has to come from the 8-bit frame and
    // not from the window.
    display_save_bmp(path.c_str());
    SDL_Surface* shot = SDL_LoadBMP(path.c_str());
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    EXPECT_EQ(shot->format->BitsPerPixel, 8);
    EXPECT_EQ(shot->w, 320);
    // Steps by the loaded surface's own pitch, which SDL may pad. The expected index at x = 7, y =
    // 5 is 1607 % 251 = 101.
    EXPECT_EQ(static_cast<uint8_t*>(shot->pixels)[5 * shot->pitch + 7], (5 * 320 + 7) % 251);
    EXPECT_EQ(shot->format->palette->colors[10].b, expected_rgb(pal, 10) & 0xFF);
    SDL_FreeSurface(shot);

    std::string bad = dir.file("no/such/folder/shot.bmp");
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    display_save_bmp(bad.c_str());
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 tests only how the output begins, because the text inside the brackets
    // may vary.
    EXPECT_EQ(out.rfind("SDL failed to save screenshot '" + bad + "' (", 0), 0u) << out;
    display_reset();
}

// SDL_PushEvent copies the event, so a local one will do, and returns 1 when it was queued. Pushed
// events do not change SDL's own modifier state, so mods has to be given with each key.
static void push_key(SDL_Scancode scancode, SDL_Keycode sym, bool down, Uint16 mods)
{
    SDL_Event ev = {};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = scancode;
    ev.key.keysym.sym = sym;
    ev.key.keysym.mod = mods;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

TEST(Display, KeyEventsReachTheKeyboardTables)
{
    struct Key
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        bool down;
        Uint16 mods;
    };
    // pending is the byte as a keyboard sends it, with 0x80 added on release; down, up and last
    // use key codes, where extended keys have numbers of their own. Right ctrl sends 0x1D, or 0x9D
    // on release, but is held as 0x66. last keeps the last pressed code, and a release does not
    // change it.
    struct Case
    {
        const char* what;
        std::vector<Key> keys;
        uint8_t pending;                  // the last byte delivered
        std::vector<uint8_t> down, up;    // key codes held / not held afterwards
        uint8_t last;
    };
    // With shift, Enter becomes key 0x58 and its own code 0x1C stays up. Releasing shift first
    // sends 0x2A + 0x80 = 0xAA while 0x58 stays held; an Enter release that comes without shift
    // still lets go of 0x58 and sends 0xD8. Choosing the key by the modifiers at release time
    // would leave 0x58 stuck. Pause ends still held, because its release is not delivered. With
    // alt, Enter is not delivered either: it switches the screen, and the byte left is the alt
    // release, 0x38 + 0x80 = 0xB8.
    const Case cases[] = {
        {"letter", {{SDL_SCANCODE_A, SDLK_a, true, 0}}, 0x1E, {0x1E}, {}, 0x1E},
        {"right ctrl",
         {{SDL_SCANCODE_RCTRL, SDLK_RCTRL, true, 0}},
         0x1D, {0x66}, {0x1D}, 0x66},
        {"right ctrl released",
         {{SDL_SCANCODE_RCTRL, SDLK_RCTRL, true, 0}, {SDL_SCANCODE_RCTRL, SDLK_RCTRL, false, 0}},
         0x9D, {}, {0x66}, 0x66},
        {"pause press only",
         {{SDL_SCANCODE_PAUSE, SDLK_PAUSE, true, 0}, {SDL_SCANCODE_PAUSE, SDLK_PAUSE, false, 0}},
         0x59, {0x59}, {}, 0x59},
        {"shift enter is F12, released even after shift",
         {{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true, KMOD_LSHIFT},
          {SDL_SCANCODE_RETURN, SDLK_RETURN, true, KMOD_LSHIFT},
          {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false, 0}},
         0xAA, {0x58}, {0x1C, 0x2A}, 0x58},
        {"shift enter release",
         {{SDL_SCANCODE_RETURN, SDLK_RETURN, true, KMOD_RSHIFT},
          {SDL_SCANCODE_RETURN, SDLK_RETURN, false, 0}},
         0xD8, {}, {0x58, 0x1C}, 0x58},
        {"keypad enter with shift",
         {{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, KMOD_LSHIFT}},
         0x1C, {0x68}, {0x58, 0x1C}, 0x68},
        {"sysrq like print screen", {{SDL_SCANCODE_SYSREQ, SDLK_SYSREQ, true, 0}}, 0x37, {0x69}, {}, 0x69},
        {"arrow", {{SDL_SCANCODE_LEFT, SDLK_LEFT, true, 0}}, 0x4B, {0x6B}, {0x4B}, 0x6B},
        {"keypad 4", {{SDL_SCANCODE_KP_4, SDLK_KP_4, true, 0}}, 0x4B, {0x4B}, {0x6B}, 0x4B},
        {"equals", {{SDL_SCANCODE_EQUALS, SDLK_EQUALS, true, 0}}, 0x0D, {0x0D}, {}, 0x0D},
        {"gui key ignored",
         {{SDL_SCANCODE_A, SDLK_a, true, 0}, {SDL_SCANCODE_LGUI, SDLK_LGUI, true, 0}},
         0x1E, {0x1E}, {}, 0x1E},
        {"ctrl m is not delivered",
         {{SDL_SCANCODE_A, SDLK_a, true, 0}, {SDL_SCANCODE_M, SDLK_m, true, KMOD_LCTRL}},
         0x1E, {0x1E}, {0x32}, 0x1E},
        {"alt enter releases both alts",
         {{SDL_SCANCODE_LALT, SDLK_LALT, true, KMOD_LALT},
          {SDL_SCANCODE_RALT, SDLK_RALT, true, KMOD_LALT | KMOD_RALT},
          {SDL_SCANCODE_RETURN, SDLK_RETURN, true, KMOD_LALT | KMOD_RALT}},
         0xB8, {}, {0x38, 0x65, 0x1C}, 0x65},
        {"alt keypad enter switches too",
         {{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, KMOD_RALT}},
         0xB8, {}, {0x68, 0x38, 0x65}, 0},
    };
    open_headless();
    display_set_mode(320, 240);
    for (const Case& c : cases)
    {
        // Clears what the row before left: the last row expects last_scan 0, while the one before
        // it ends with 0x65. The flush drops leftover events, including any that SDL queued
        // itself.
        keyboard_startup();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (const Key& k : c.keys)
        {
            push_key(k.scancode, k.sym, k.down, k.mods);
        }
        // Read before the pump, which does the switching. The two alt rows switch in opposite
        // directions, so the check below compares with this value and not with a fixed one.
        int32_t full_screen = display_full_screen();
        display_pump_events();
        EXPECT_EQ(display_last_scan(), c.pending) << c.what;
        for (uint8_t code : c.down)
        {
            EXPECT_EQ(key_state[code], 1) << c.what << " code " << int(code);
        }
        for (uint8_t code : c.up)
        {
            EXPECT_EQ(key_state[code], 0) << c.what << " code " << int(code);
        }
        EXPECT_EQ(last_scan, c.last) << c.what;
        // Rows are picked by name: one that switches the screen must begin with "alt ", or these
        // checks are skipped for it.
        if (std::string(c.what).rfind("alt ", 0) == 0)
        {
            EXPECT_NE(display_full_screen(), full_screen);
            EXPECT_EQ(frame_width, 320);
            EXPECT_EQ(frame_height, 240);
            EXPECT_EQ(SDL_GetModState(), KMOD_NONE);
        }
    }
    display_reset();
}

TEST(Display, KeyboardReadsPumpTheEvents)
{
    open_headless();
    display_set_mode(320, 240);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    push_key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true, KMOD_LSHIFT);
    push_key(SDL_SCANCODE_Q, SDLK_q, true, KMOD_LSHIFT);
    // Nothing here pumps explicitly, so the wait itself has to fetch both events; the shift taken
    // in first turns q into Q.
    EXPECT_EQ(keyboard_wait_char(), 'Q');
    push_key(SDL_SCANCODE_2, SDLK_2, true, 0);
    EXPECT_EQ(keyboard_key_waiting(), 1);
    push_key(SDL_SCANCODE_3, SDLK_3, true, 0);
    // Key 3 is still in SDL's queue when the flush starts. Afterwards neither its state, at code
    // 0x04, nor a waiting character may remain.
    keyboard_flush();
    EXPECT_EQ(key_state[0x04], 0);
    EXPECT_EQ(key_waiting, 0);
    display_reset();
}

TEST(Display, FullScreenSwitchTwiceReturnsToTheFirstState)
{
    open_headless();
    display_set_mode(800, 600);
    // The frame stays where it was: a switch from a pump nested in drawing keeps the
    // drawing's frame address valid.
    uint8_t* first_frame = frame_pixels;
    display_switch_fullscreen();
    EXPECT_EQ(display_full_screen(), 1);
    EXPECT_EQ(frame_pixels, first_frame);
    display_switch_fullscreen();
    EXPECT_EQ(display_full_screen(), 0);
    EXPECT_EQ(frame_width, 800);
    EXPECT_EQ(frame_height, 600);
    EXPECT_EQ(frame_pixels, first_frame);

    // A tile as the drawing target keeps the window: the view stack points into its frame.
    uint8_t* frame = frame_pixels;
    frame_target_kind = TARGET_TILE;
    display_switch_fullscreen();
    EXPECT_EQ(display_full_screen(), 0);
    EXPECT_EQ(frame_pixels, frame);
    // Put back before the next part, because no switch happens while a tile is the target.
    frame_target_kind = TARGET_DISPLAY;

    // Asked for while a frame is drawn, the switch waits until the drawing lets go.
    display_hold_switch(true);
    display_switch_fullscreen();
    EXPECT_EQ(display_full_screen(), 0);
    display_hold_switch(false);
    EXPECT_EQ(display_full_screen(), 1);
    display_hold_switch(false);
    EXPECT_EQ(display_full_screen(), 1) << "one request, one switch";
    display_switch_fullscreen();

    display_reset();
    display_switch_fullscreen();  // no window: nothing happens
    EXPECT_EQ(display_full_screen(), 0);
}

static void push_button(Uint8 button, bool down)
{
    SDL_Event ev = {};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = button;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&ev);
}

TEST(Display, MouseButtonsAndMotion)
{
    open_headless();
    display_set_mode(320, 240);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The expected bits are right 2, middle 4, X1 8 and X2 16. SDL numbers middle 2 and right 3,
    // so the bit is not simply 1 << (button - 1).
    push_button(SDL_BUTTON_RIGHT, true);
    push_button(SDL_BUTTON_MIDDLE, true);
    push_button(SDL_BUTTON_X1, true);
    push_button(SDL_BUTTON_X1, false);  // released before it was read: still reported once
    push_button(16, true);               // beyond the bit set: ignored
    push_button(SDL_BUTTON_LEFT, false); // released without a press
    display_pump_events();
    // Right and middle are reported for as long as they are held, but an X button's bit lasts for
    // one read per press: 14, then 6. X2 below is not released and still disappears at the second
    // read: 20, then 4.
    EXPECT_EQ(mouse_read_buttons(), 2 | 4 | 8);
    EXPECT_EQ(mouse_read_buttons(), 2 | 4);
    push_button(SDL_BUTTON_RIGHT, false);
    push_button(SDL_BUTTON_X2, true);
    display_pump_events();
    EXPECT_EQ(mouse_read_buttons(), 4 | 16);
    EXPECT_EQ(mouse_read_buttons(), 4);

    // Without the relative mode (none headless) motion clears the counters.
    mouse_dx = 50;
    mouse_dy = -7;
    SDL_Event ev = {};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.xrel = 5;
    ev.motion.yrel = 6;
    SDL_PushEvent(&ev);
    display_pump_events();
    if (!SDL_GetRelativeMouseMode())
    {
        EXPECT_EQ(mouse_dx, 0);
        EXPECT_EQ(mouse_dy, 0);
    }

    // Ball motion replaces the counters, divided by 100 towards zero.
    ev = {};
    ev.type = SDL_JOYBALLMOTION;
    ev.jball.xrel = 250;
    ev.jball.yrel = -250;
    SDL_PushEvent(&ev);
    display_pump_events();
    EXPECT_EQ(mouse_dx, 2);
    // Division that rounded down would give -3 here.
    EXPECT_EQ(mouse_dy, -2);

    // Reads cut to 16 bits, then times 4, and clear.
    int32_t dx = 0;
    int32_t dy = 0;
    mouse_dx = 0x12345;
    mouse_dy = -3;
    mouse_read_delta(&dx, &dy);
    EXPECT_EQ(dx, 0x2345 * 4);
    EXPECT_EQ(dy, -12);
    mouse_dx = 0x8000;
    // Cut to 16 signed bits, 0x8000 is -32768, so the result is -131072. The second pointer may be
    // null when only one axis is wanted.
    mouse_read_delta(&dx, nullptr);
    EXPECT_EQ(dx, -0x8000 * 4);
    EXPECT_EQ(mouse_dx, 0);
    display_reset();
}

// The brackets make an empty message visible to the pattern that the death test matches against
// standard error.
static void exit_hook(const char* message)
{
    std::fprintf(stderr, "orderly exit ran [%s]\n", message);
    std::exit(0);
}

TEST(DisplayDeathTest, ClosingTheWindowTakesTheOrderlyExit)
{
    // "threadsafe" makes GoogleTest start the test binary again for the child instead of only
    // forking, so threads that SDL may have started do not get in the way.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With the program's exit installed the close goes through it; without one it still ends
    // the run with code 0.
    for (bool installed : {true, false})
    {
        // Both cases end with code 0, so only the text on standard error shows that the hook ran,
        // and with an empty message. The empty pattern of the second case accepts any output.
        EXPECT_EXIT(
            {
                open_headless();
                display_set_mode(320, 240);
                hooks_reset();
                if (installed)
                {
                    set_orderly_exit_hook(exit_hook);
                }
                close_window_expecting_exit();
            },
            testing::ExitedWithCode(0), installed ? "orderly exit ran \\[\\]" : "");
    }
}

TEST(Display, SetvmodeOtherThanTextIsOnlyReported)
{
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    setvmode(0x13);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "setvmode(0x13) is unsupported in SDL driver.\n");
}

// A failed SDL call the driver cannot survive ends the run with code 1, naming the call as
// written, SDL's error text, the driver's file and the line of the check.
TEST(DisplayDeathTest, FailedSdlCallNamesTheCall)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 3 marks a display_open that came back, which fails the test because 1 is expected.
    // The variable is overwritten here, unlike in open_headless, so that a driver chosen outside
    // cannot make SDL_Init succeed. The pattern accepts any line number, so edits to the driver do
    // not break it.
    EXPECT_EXIT(
        {
            display_reset();
            setenv("SDL_VIDEODRIVER", "no_such_video_driver", 1);
            dup2(2, 1);  // the message goes to standard output
            display_open(0, nullptr, "test", nullptr);
            std::exit(3);
        },
        testing::ExitedWithCode(1),
        "SDL: SDL_Init\\(SDL_INIT_VIDEO\\) failed!\nSDL: SDL_Error: [^\n]*no_such_video_driver"
        "[^\n]*\\.\nSDL: FILE: Engine/src/display/display\\.cpp\nSDL: LINE: [0-9]+$");
}
