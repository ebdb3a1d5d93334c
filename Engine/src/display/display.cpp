// SDL display and input driver: window, video modes, palette, present, events and keys.
#include "Engine/src/display/display.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "Engine/src/display/timer.h"
#include "Engine/src/fixed.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/hooks.h"
#include "Engine/src/sys/utils.h"

// The fatal reports print this fixed path instead of `__FILE__`, so their text does not depend on
// the directory the build ran in.
static const char* const DRIVER_SOURCE = "Engine/src/display/display.cpp";

// Widths and heights are parallel tables: index i in both makes one mode. The entries grow in both
// dimensions, so an unfiltered copy is already in the order mode_list_build sorts to.
const int32_t builtin_mode_widths[BUILTIN_MODE_COUNT] = {320,  640,  800,  1024, 1280,
                                                         1440, 1600, 1920, 2560, 2880};
const int32_t builtin_mode_heights[BUILTIN_MODE_COUNT] = {240,  480,  600,  768,  960,
                                                          1080, 1200, 1440, 1920, 2160};

int32_t graphics_mode = 0;

int32_t mode_count = 0;
int32_t mode_widths[MAX_MODES];
int32_t mode_heights[MAX_MODES];

// Movement piles up here between calls of mouse_read_delta, which hands it out and sets it back to
// 0.
int32_t mouse_dx = 0;
int32_t mouse_dy = 0;
int16_t mouse_buttons = 0;
uint8_t mouse_captured = 0;


// These handles are made in create_window and released in destroy_window. A non-null surface is
// the driver's test for "a video mode is set"; presenting, palette upload and mouse motion check
// it first.
static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Texture* texture = nullptr;
static SDL_Surface* surface = nullptr;
static SDL_Surface* surface_rgba = nullptr;
// The 8-bit frame's own storage: rows exactly frame_pitch = width bytes apart, whatever the
// width (SDL's own surfaces pad rows to 4 bytes, which would shear odd widths).
static uint8_t* frame_storage = nullptr;
static char window_title[256] = "QUELM";
// Keeps the list from being rebuilt on later mode sets; display_reset clears it.
static bool mode_list_made = false;
// The last palette uploaded, kept for the next window (re-created on every mode set).
static SDL_Color current_colours[256];
// Indexed by SDL scancode. An entry of 0 means the key has no PC code, and display_handle_key
// drops it.
static int32_t scan_table[SCAN_TABLE_SIZE];
static uint8_t pending_scan = 0;
// Remembers that the last Shift+Enter press was sent as 0x58, so the release sends the matching
// code even if Shift was let go first.
static bool shift_enter_held = false;
static bool quit_requested = false;
static bool relative_mouse_warned = false;
// The flag is read through a pointer so that the program's own setting can take its place. The
// pointer is never null: without a setting it points at own_full_screen.
static int32_t own_full_screen = 0;
static int32_t* full_screen = &own_full_screen;

// The fatal exit shuts SDL down before it prints, and that frees SDL's error text: the
// reports below print a copy.
[[noreturn]] static void sdl_call_failed(const char* call, int line)
{
    char error[512];
    str_copy(error, sizeof(error), SDL_GetError());
    fatal_error(EXIT_FAILURE_CODE, "SDL: %s failed!\nSDL: SDL_Error: %s.\nSDL: FILE: %s\nSDL: LINE: %d",
                call, error, DRIVER_SOURCE, line);
}

[[noreturn]] static void sdl_create_failed(const char* what, int line)
{
    char error[512];
    str_copy(error, sizeof(error), SDL_GetError());
    fatal_error(EXIT_FAILURE_CODE, "SDL: Failed to %s!\nSDL: SDL_Error: %s.\nSDL: FILE: %s\nSDL: LINE: %d",
                what, error, DRIVER_SOURCE, line);
}

// Fatal check of an SDL call that returns 0 on success; the message shows the call's text.
#define SDL_CHECK(call)                          \
    do                                           \
    {                                            \
        if ((call) != 0)                         \
        {                                        \
            sdl_call_failed(#call, __LINE__);    \
        }                                        \
    } while (0)

// Can be asked before SDL's video is started: with no current driver it goes by the
// SDL_VIDEODRIVER variable. The names must match exactly, so a variable that holds a list of
// drivers does not count as headless.
bool display_headless()
{
    const char* name = SDL_GetCurrentVideoDriver();
    if (name == nullptr)
    {
        name = SDL_getenv("SDL_VIDEODRIVER");
    }
    return name != nullptr && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

// Releases in reverse order of creation, since the texture belongs to the renderer and the
// renderer to the window. Each handle is set to null, so a second call does nothing.
static void destroy_window()
{
    if (surface_rgba != nullptr)
    {
        SDL_FreeSurface(surface_rgba);
        surface_rgba = nullptr;
    }
    if (surface != nullptr)
    {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    // SDL does not own pixels handed to it from outside, so freeing the surface left this block
    // alone and it is freed here. When create_window has taken the pointer out to keep the frame,
    // this is free(nullptr) and does nothing. frame_pixels is cleared too, so no address of a
    // freed frame stays behind.
    std::free(frame_storage);
    frame_storage = nullptr;
    frame_pixels = nullptr;
    if (texture != nullptr)
    {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer != nullptr)
    {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window != nullptr)
    {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

void display_open(int argc, char** argv, const char* title, const char* class_name)
{
    (void)argc;
    (void)argv;
    (void)class_name;
    // The network start draws its random identifier from this generator: mix in what differs
    // between two instances started at the same moment (SDL's tick count alone is near 0).
    std::srand(static_cast<unsigned>(SDL_GetTicks()) ^ static_cast<unsigned>(getpid()) ^
               static_cast<unsigned>(std::time(nullptr)) ^
               static_cast<unsigned>(SDL_GetPerformanceCounter()));
    // SDL counts these starts. A repeated display_open, as in the full-screen switch, raises the
    // count again, which is why display_close stops the subsystem in a loop.
    SDL_CHECK(SDL_Init(SDL_INIT_VIDEO));
    str_copy(window_title, sizeof(window_title), title != nullptr ? title : "QUELM");
    // The table is cleared and refilled with the same contents on each call, so opening again is
    // harmless.
    keyboard_init_scan_table();

    SDL_version compiled;
    SDL_version linked;
    SDL_VERSION(&compiled);
    SDL_GetVersion(&linked);
    const char* driver = SDL_GetCurrentVideoDriver();
    std::printf("SDL Display driver for the QUELM engine initializing.\n");
    std::printf("SDL Compiled %s against SDL version %d.%d.%d ...\n", __DATE__, compiled.major,
                compiled.minor, compiled.patch);
    std::printf("SDL Linked against SDL version %d.%d.%d ...\n", linked.major, linked.minor,
                linked.patch);
    std::printf("SDL Video Driver: '%s'.\n", driver != nullptr ? driver : "");
}

// Accepts "800x600" and refuses "800X600", "800x", "x600", "1x600" and "800x600 ". The outputs are
// written only after the whole text has passed, so on false the caller's values are unchanged.
// text must not be null.
bool parse_screen_size(const char* text, int32_t* width, int32_t* height)
{
    // Decimal digits only, at most 9 of them, so the value always fits.
    int32_t value[2] = {0, 0};
    const char* p = text;
    for (int part = 0; part < 2; part++)
    {
        int digits = 0;
        while (*p >= '0' && *p <= '9')
        {
            // The tenth digit is refused before it is added: the largest value reached is
            // 999999999, which fits in 32 bits.
            if (++digits > 9)
            {
                return false;
            }
            value[part] = value[part] * 10 + (*p - '0');
            p++;
        }
        // Catches both a missing number and a size of 0 or 1.
        if (digits == 0 || value[part] < 2)
        {
            return false;
        }
        if (part == 0)
        {
            if (*p != 'x')
            {
                return false;
            }
            p++;
        }
    }
    // Anything left after the height, even a space, makes the whole text invalid.
    if (*p != 0)
    {
        return false;
    }
    *width = value[0];
    *height = value[1];
    return true;
}

// Closes the gap and keeps the order of the rest. The next entry now stands at index i, so a loop
// that removes must look at i again before moving on.
static void remove_mode(int i)
{
    for (int j = i; j + 1 < mode_count; j++)
    {
        mode_widths[j] = mode_widths[j + 1];
        mode_heights[j] = mode_heights[j + 1];
    }
    mode_count--;
}

// A full list drops the mode silently.
static void append_mode(int32_t w, int32_t h)
{
    if (mode_count < MAX_MODES)
    {
        mode_widths[mode_count] = w;
        mode_heights[mode_count] = h;
        mode_count++;
    }
}

// Works in steps that depend on each other: collect, cut to the ceiling, remove duplicates, sort.
// For a largest size of 1920x1080 the built-in modes up to 1440x1080 stay, while 1600x1200 and
// above fail on height.
void mode_list_build(int32_t largest_width, int32_t largest_height)
{
    mode_count = 0;
    for (int i = 0; i < BUILTIN_MODE_COUNT; i++)
    {
        if (builtin_mode_widths[i] <= largest_width && builtin_mode_heights[i] <= largest_height)
        {
            append_mode(builtin_mode_widths[i], builtin_mode_heights[i]);
        }
    }
    int32_t w = 0;
    int32_t h = 0;
    const char* user = SDL_getenv("QUELM_USERSCREENRES");
    if (user != nullptr)
    {
        if (parse_screen_size(user, &w, &h))
        {
            // The user's size is not compared with the monitor's largest size; only the ceiling
            // below can remove it. It may also repeat a built-in mode, which the duplicate pass
            // settles.
            append_mode(w, h);
        }
        else
        {
            std::printf("User defined resolution [%s] is bogus!\n", user);
        }
    }

    // The variable replaces these defaults whole and may lower or raise them. A raised one
    // lengthens the list only: display_set_mode still cuts requests to the constants.
    int32_t ceiling_w = MODE_CEILING_WIDTH;
    int32_t ceiling_h = MODE_CEILING_HEIGHT;
    const char* ceiling = SDL_getenv("QUELM_MAXSCREENRES");
    if (ceiling != nullptr)
    {
        if (parse_screen_size(ceiling, &w, &h))
        {
            ceiling_w = w;
            ceiling_h = h;
        }
        else
        {
            std::printf("User's resolution ceiling [%s] is bogus!\n", ceiling);
        }
    }
    std::printf("Setting resolution ceiling to (%dx%d).\n", ceiling_w, ceiling_h);
    // The index advances only when the entry stays, because remove_mode moves the next one into
    // its place.
    for (int i = 0; i < mode_count;)
    {
        if (mode_widths[i] > ceiling_w || mode_heights[i] > ceiling_h)
        {
            remove_mode(i);
        }
        else
        {
            i++;
        }
    }
    // The first of two equal modes is kept. Besides shortening the list this lets the sort end:
    // its test uses >=, so two equal neighbours would be exchanged forever.
    for (int i = 0; i < mode_count; i++)
    {
        for (int j = i + 1; j < mode_count;)
        {
            if (mode_widths[j] == mode_widths[i] && mode_heights[j] == mode_heights[i])
            {
                remove_mode(j);
            }
            else
            {
                j++;
            }
        }
    }

    // Neighbour passes: a pair is exchanged only when the first is at least the second in
    // both dimensions, so modes that grow one way and shrink the other keep their order.
    // Duplicates are gone, so the passes end.
    bool exchanged = true;
    // Example: a user size of 1000x700 appended after 1440x1080 moves one place forward in each
    // pass, past 1440x1080, 1280x960 and 1024x768, and stops behind 800x600. A pair such as
    // 1000x500 and 800x600 is left in the order it had.
    while (exchanged)
    {
        exchanged = false;
        for (int i = 0; i + 1 < mode_count; i++)
        {
            if (mode_widths[i] >= mode_widths[i + 1] && mode_heights[i] >= mode_heights[i + 1])
            {
                int32_t tw = mode_widths[i];
                int32_t th = mode_heights[i];
                mode_widths[i] = mode_widths[i + 1];
                mode_heights[i] = mode_heights[i + 1];
                mode_widths[i + 1] = tw;
                mode_heights[i + 1] = th;
                exchanged = true;
            }
        }
    }

    char text[512];
    size_t used = 0;
    text[0] = 0;
    for (int i = 0; i < mode_count; i++)
    {
        char entry[32];
        str_format(entry, sizeof(entry), " (%dx%d)", mode_widths[i], mode_heights[i]);
        size_t n = std::strlen(entry);
        // Keeps the line inside the 512 bytes. When an entry would not fit, the mark " ..." starts
        // at 507 at the latest: 507 + 4 characters + the closing zero is exactly 512. It may
        // overwrite the end of the last entry.
        if (used + n >= 511)
        {
            used = used < 507 ? used : 507;
            str_copy(text + used, sizeof(text) - used, " ...");
            break;
        }
        std::memcpy(text + used, entry, n + 1);
        used += n;
    }
    std::printf("Final sorted modelist:%s\n", text);
}

// Needs SDL's video running, since it asks display 0 for its modes. It also makes the display the
// drawing target, which happens only when the list is made and not on later mode sets.
static void make_mode_list()
{
    if (mode_list_made)
    {
        return;
    }
    mode_list_made = true;
    frame_target_kind = TARGET_DISPLAY;
    int32_t largest_w = 0;
    int32_t largest_h = 0;
    // A failure gives a negative count: the loop is skipped, both sizes stay 0 and the desktop
    // size below is used.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; i++)
    {
        SDL_DisplayMode mode;
        SDL_CHECK(SDL_GetDisplayMode(0, i, &mode));
        // Width and height are raised separately, so the result may join the width of one mode
        // with the height of another.
        largest_w = mode.w > largest_w ? mode.w : largest_w;
        largest_h = mode.h > largest_h ? mode.h : largest_h;
    }
    // Some drivers (offscreen) list no usable mode, only 0x0: their desktop size stands in.
    SDL_DisplayMode desktop;
    if ((largest_w <= 0 || largest_h <= 0) && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
    {
        largest_w = desktop.w;
        largest_h = desktop.h;
    }
    mode_list_build(largest_w, largest_h);
}

// A refusal is fatal on a driver with a screen. On a headless one it is reported once, and the
// flag keeps later calls quiet.
static void set_mouse_relative(bool on)
{
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0)
    {
        return;
    }
    // Drivers without a screen have no relative mode: carry on with an uncaptured mouse.
    if (display_headless())
    {
        if (!relative_mouse_warned)
        {
            std::printf("SDL: relative mouse mode is not available (%s); the mouse stays "
                        "uncaptured.\n",
                        SDL_GetError());
            relative_mouse_warned = true;
        }
        return;
    }
    sdl_call_failed(on ? "SDL_SetRelativeMouseMode(SDL_TRUE)" : "SDL_SetRelativeMouseMode(SDL_FALSE)",
                    __LINE__);
}

void display_set_mouse_capture(bool on)
{
    set_mouse_relative(on);
    // Read back from SDL rather than copied from the request, because a headless driver may have
    // refused it.
    mouse_captured = SDL_GetRelativeMouseMode() ? 1 : 0;
}

// Called at the end of create_window, and also usable without a window, when it attaches a null
// frame of size 0x0. With a window it captures the mouse first and starts the movement counters at
// 0.
void init_new_res_vars()
{
    if (surface != nullptr)
    {
        set_mouse_relative(true);
        mouse_dx = 0;
        mouse_dy = 0;
        mouse_captured = SDL_GetRelativeMouseMode() ? 1 : 0;
        // Pumping brings waiting system events into SDL's queue so that the flush removes them as
        // well. Whatever was queued is lost here, key and quit events included.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    int32_t w = surface != nullptr ? surface->w : 0;
    int32_t h = surface != nullptr ? surface->h : 0;
    std::printf("init_new_res_vars %d %d\n", w, h);
    // Taken before the tile case changes w. In a 640x480 mode with a tile as target, the engine
    // sees 320x200 but the rows are still 640 bytes apart.
    int32_t pitch = w;
    uint8_t* pixels = surface != nullptr ? static_cast<uint8_t*>(surface->pixels) : nullptr;
    if (frame_target_kind == TARGET_TILE)
    {
        w = 320;
        h = 200;
    }
    attach_frame(pixels, w, h, pitch);
}

// Without a surface the colours just wait in current_colours; create_window calls this again once
// the new surface exists.
static void upload_colours()
{
    if (surface == nullptr)
    {
        return;
    }
    SDL_Color* fmt_swap = current_colours;
    SDL_CHECK(SDL_SetPaletteColors(surface->format->palette, fmt_swap, 0, 256));
}

// Builds the whole chain anew: window, renderer, streaming texture, 8-bit surface over
// frame_storage, and a 32-bit surface for the conversion. Any step that fails ends the program, so
// on return all the handles are valid.
static void create_window(int32_t w, int32_t h)
{
    // A window re-created at the same size (Alt+Enter) keeps its frame at the same address:
    // the key may arrive through an event pump nested in drawing that holds the address.
    uint8_t* kept_frame = nullptr;
    if (surface != nullptr && surface->w == w && surface->h == h)
    {
        // Taking the pointer out of frame_storage hides the block from destroy_window, which would
        // otherwise free it. The old picture therefore survives as well as the address.
        kept_frame = frame_storage;
        frame_storage = nullptr;
    }
    if (window != nullptr)
    {
        destroy_window();
        // Paired with the start below, so that replacing a window leaves SDL's count of video
        // starts unchanged.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_CHECK(SDL_InitSubSystem(SDL_INIT_VIDEO));
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (*full_screen)
    {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              flags);
    if (window == nullptr)
    {
        sdl_create_failed("create window", __LINE__);
    }
    // Does nothing when display_set_mode has already made the list. SDL's error text is then
    // cleared, so that a later report does not show a message left from these queries.
    make_mode_list();
    SDL_ClearError();

    // Without a screen there is no accelerated renderer: SDL's software one does the job
    // (a renderer chosen in the environment still wins).
    // The window's own frame buffer is used as it is, with no GL library loaded behind it.
    if (display_headless())
    {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr)
    {
        sdl_create_failed("create renderer", __LINE__);
    }
    SDL_RendererInfo info;
    SDL_CHECK(SDL_GetRendererInfo(renderer, &info));
    std::printf("SDL Renderer: '%s'.\n", info.name);
    // SDL reads this hint when a texture is created, so it has to be set before SDL_CreateTexture.
    // The logical size then lets the renderer scale a w by h picture to a desktop-sized window,
    // keeping its proportions.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_CHECK(SDL_RenderSetLogicalSize(renderer, w, h));

    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (texture == nullptr)
    {
        sdl_create_failed("create texture", __LINE__);
    }
    // The palette's fourth byte lands in the alpha channel: the frame is opaque whatever it says.
    SDL_CHECK(SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE));

    frame_storage = kept_frame;
    if (frame_storage == nullptr)
    {
        // A new frame starts zeroed, that is, filled with palette index 0. The sizes are widened
        // before the multiplication, so the product is not formed in 32-bit int.
        frame_storage = static_cast<uint8_t*>(
            std::calloc(static_cast<size_t>(w) * static_cast<size_t>(h), 1));
    }
    // If the allocation failed, surface is still null and the check below ends the program.
    if (frame_storage != nullptr)
    {
        surface = SDL_CreateRGBSurfaceWithFormatFrom(frame_storage, w, h, 8, w, SDL_PIXELFORMAT_INDEX8);
    }
    if (surface == nullptr)
    {
        sdl_create_failed("create palettized surface", __LINE__);
    }
    // These masks give the same pixel layout as the texture's ARGB8888, so presenting can hand the
    // converted rows to the texture without another conversion.
    surface_rgba = SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    if (surface_rgba == nullptr)
    {
        sdl_create_failed("create RGBA surface", __LINE__);
    }
    // Both calls need the new surface: the first gives it the remembered palette, the second
    // attaches its pixels to the engine.
    upload_colours();
    init_new_res_vars();
}

static bool mode_listed(int32_t w, int32_t h)
{
    for (int i = 0; i < mode_count; i++)
    {
        if (mode_widths[i] == w && mode_heights[i] == h)
        {
            return true;
        }
    }
    return false;
}

// Corrects the size in two steps, and the second also checks the result of the first. A request of
// 5000x600 becomes 4000x3000, and unless that is in the list it becomes 640x480.
int display_set_mode(int32_t width, int32_t height)
{
    // One dimension over its limit replaces both, so the result does not keep the proportions
    // asked for.
    if (width > MODE_CEILING_WIDTH || height > MODE_CEILING_HEIGHT)
    {
        std::printf("Resolution %dx%d is too high. Changed to %dx%d\n", width, height,
                    MODE_CEILING_WIDTH, MODE_CEILING_HEIGHT);
        width = MODE_CEILING_WIDTH;
        height = MODE_CEILING_HEIGHT;
    }
    make_mode_list();
    if (!mode_listed(width, height))
    {
        // The fallback is used without being looked up, so a mode can be set even when the list is
        // empty.
        std::printf("Resolution %dx%d unsupported. Changed to 640x480\n", width, height);
        width = FALLBACK_MODE_WIDTH;
        height = FALLBACK_MODE_HEIGHT;
    }
    create_window(width, height);
    graphics_mode = GRAPHICS_MODE_ON;
    return 0;
}

// switch_held blocks the switch and switch_waiting remembers that one was asked for. Being a flag
// and not a count, it turns several requests during one hold into a single switch.
static bool switch_held = false;
static bool switch_waiting = false;

void display_hold_switch(bool hold)
{
    switch_held = hold;
    if (!hold && switch_waiting)
    {
        // Cleared before the switch is made, so the request is used up and a later release does
        // not repeat it.
        switch_waiting = false;
        display_switch_fullscreen();
    }
}

// The pointer itself is kept and written through by the switch, so the setting must outlive its
// use here. Null goes back to the driver's own flag. The window changes only when it is next
// created.
void display_use_full_screen_setting(int32_t* setting)
{
    full_screen = setting != nullptr ? setting : &own_full_screen;
}

int32_t display_full_screen()
{
    return *full_screen;
}

// Three outcomes: postponed while held, ignored without a window or during a tile, otherwise the
// flag is flipped and the window made again.
void display_switch_fullscreen()
{
    if (switch_held)
    {
        switch_waiting = true;
        return;
    }
    // While a tile is the drawing target the view stack holds the frame's address: a new
    // window would free that frame under it, so the switch is ignored until the tile is done.
    if (surface == nullptr || frame_target_kind == TARGET_TILE)
    {
        return;
    }
    // Copied first, because re-creating the window frees this surface. The current size is either
    // a listed mode or the fallback, so with an unchanged list display_set_mode accepts it as it
    // is and create_window can keep the frame at its address.
    int32_t w = surface->w;
    int32_t h = surface->h;
    *full_screen = *full_screen ? 0 : 1;
    // This also stores the given title, which the new window and any later one will carry.
    display_open(0, nullptr, "Brax Harlo 3D", nullptr);
    display_set_mode(w, h);
}

// Leaves the mode list, the palette and the title in place, so a later mode set can use them
// again; display_reset is the call that clears those.
void display_close()
{
    destroy_window();
    graphics_mode = 0;
    mouse_captured = 0;
    // display_open and create_window each add a start to SDL's count, so a single stop would leave
    // the video running.
    while (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void setvmode(int32_t mode)
{
    if (mode == 3)
    {
        display_close();
        return;
    }
    std::printf("setvmode(0x%x) is unsupported in SDL driver.\n", static_cast<unsigned>(mode));
}

// Scales 0..63 to 0..255 and drops the fraction: 63 gives 255, 32 gives 129 (from 129.5), 0 gives
// 0. Each entry is 4 bytes in the order blue, green, red, fourth byte, so palette must hold 1024
// bytes. May be called before a mode is set.
void display_set_palette(const uint8_t* palette)
{
    for (int i = 0; i < 256; i++)
    {
        const uint8_t* p = palette + i * 4;
        // Components above 63 would overflow the byte: they count as 63.
        int b = p[0] < 63 ? p[0] : 63;
        int g = p[1] < 63 ? p[1] : 63;
        int r = p[2] < 63 ? p[2] : 63;
        current_colours[i].r = static_cast<Uint8>(r / 63.0 * 255.0);
        current_colours[i].g = static_cast<Uint8>(g / 63.0 * 255.0);
        current_colours[i].b = static_cast<Uint8>(b / 63.0 * 255.0);
        current_colours[i].a = p[3];
    }
    upload_colours();
}

// The path of a frame: the blit turns palette indices into 32-bit colours, the texture takes them,
// and the renderer scales the texture to the window. A palette change is thus visible only from
// the next present on.
void display_present()
{
    if (surface == nullptr)
    {
        return;
    }
    SDL_CHECK(SDL_BlitSurface(surface, nullptr, surface_rgba, nullptr));
    SDL_CHECK(SDL_UpdateTexture(texture, nullptr, surface_rgba->pixels, surface_rgba->pitch));
    // The clear also covers the borders that appear when the window's proportions differ from the
    // frame's.
    SDL_CHECK(SDL_RenderClear(renderer));
    SDL_CHECK(SDL_RenderCopy(renderer, texture, nullptr, nullptr));
    SDL_RenderPresent(renderer);
}

void display_refresh()
{
    display_present();
}

void display_present_rect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (surface == nullptr)
    {
        return;
    }
    // Clip to the frame: the texture update reads from the rectangle's corner.
    int64_t x1 = x < 0 ? 0 : x;
    int64_t y1 = y < 0 ? 0 : y;
    // Added in 64 bits so that a large x plus width cannot overflow. Example: x = -10 with width
    // 50 gives x1 = 0 and x2 = 40, so 40 columns are presented.
    int64_t x2 = static_cast<int64_t>(x) + width;
    int64_t y2 = static_cast<int64_t>(y) + height;
    x2 = x2 > surface->w ? surface->w : x2;
    y2 = y2 > surface->h ? surface->h : y2;
    // Covers zero or negative sizes as well as rectangles entirely outside the frame.
    if (x2 <= x1 || y2 <= y1)
    {
        return;
    }
    SDL_Rect r = {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                  static_cast<int>(y2 - y1)};
    // A copy, because SDL_BlitSurface writes the clipped result into its destination rectangle,
    // while r is still needed below.
    SDL_Rect dst = r;
    SDL_CHECK(SDL_BlitSurface(surface, &r, surface_rgba, &dst));
    // SDL_UpdateTexture expects the address of the rectangle's first pixel, not of the surface:
    // whole rows down by the pitch, then 4 bytes for each column.
    uint8_t* corner = static_cast<uint8_t*>(surface_rgba->pixels) + r.y * surface_rgba->pitch + r.x * 4;
    SDL_CHECK(SDL_UpdateTexture(texture, &r, corner, surface_rgba->pitch));
    SDL_CHECK(SDL_RenderCopy(renderer, texture, &r, &r));
    SDL_RenderPresent(renderer);
}

// Events come first, so if one of them re-creates the window, the present already uses the new
// one.
void display_flip()
{
    display_pump_events();
    display_present();
}

void display_save_bmp(const char* path)
{
    if (surface == nullptr)
    {
        // Gives the message below a reason to print, since SDL_SaveBMP is not called in this case.
        SDL_SetError("no video mode is set");
    }
    if (surface == nullptr || SDL_SaveBMP(surface, path) != 0)
    {
        std::printf("SDL failed to save screenshot '%s' (%s)\n", path, SDL_GetError());
    }
}

void display_put_pixel(uint8_t* address, uint8_t colour)
{
    *address = colour;
}

// Events and keys.

void keyboard_init_scan_table()
{
    // Codes below 0x100 go out as one byte. Those written 0xE0xx are sent as the prefix 0xE0 and
    // then the low byte, which is how left and right Ctrl (0x1D and 0xE01D) are told apart.
    static const struct
    {
        int16_t scancode;
        int32_t code;
    } map[] = {
        {SDL_SCANCODE_A, 0x1E},          {SDL_SCANCODE_B, 0x30},
        {SDL_SCANCODE_C, 0x2E},          {SDL_SCANCODE_D, 0x20},
        {SDL_SCANCODE_E, 0x12},          {SDL_SCANCODE_F, 0x21},
        {SDL_SCANCODE_G, 0x22},          {SDL_SCANCODE_H, 0x23},
        {SDL_SCANCODE_I, 0x17},          {SDL_SCANCODE_J, 0x24},
        {SDL_SCANCODE_K, 0x25},          {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_M, 0x32},          {SDL_SCANCODE_N, 0x31},
        {SDL_SCANCODE_O, 0x18},          {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_Q, 0x10},          {SDL_SCANCODE_R, 0x13},
        {SDL_SCANCODE_S, 0x1F},          {SDL_SCANCODE_T, 0x14},
        {SDL_SCANCODE_U, 0x16},          {SDL_SCANCODE_V, 0x2F},
        {SDL_SCANCODE_W, 0x11},          {SDL_SCANCODE_X, 0x2D},
        {SDL_SCANCODE_Y, 0x15},          {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_1, 0x02},          {SDL_SCANCODE_2, 0x03},
        {SDL_SCANCODE_3, 0x04},          {SDL_SCANCODE_4, 0x05},
        {SDL_SCANCODE_5, 0x06},          {SDL_SCANCODE_6, 0x07},
        {SDL_SCANCODE_7, 0x08},          {SDL_SCANCODE_8, 0x09},
        {SDL_SCANCODE_9, 0x0A},          {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_RETURN, 0x1C},     {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_BACKSPACE, 0x0E},  {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_SPACE, 0x39},      {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D},     {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_SEMICOLON, 0x27},  {SDL_SCANCODE_APOSTROPHE, 0x28},
        {SDL_SCANCODE_GRAVE, 0x29},      {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_PERIOD, 0x34},     {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_CAPSLOCK, 0x3A},   {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F2, 0x3C},         {SDL_SCANCODE_F3, 0x3D},
        {SDL_SCANCODE_F4, 0x3E},         {SDL_SCANCODE_F5, 0x3F},
        {SDL_SCANCODE_F6, 0x40},         {SDL_SCANCODE_F7, 0x41},
        {SDL_SCANCODE_F8, 0x42},         {SDL_SCANCODE_F9, 0x43},
        {SDL_SCANCODE_F10, 0x44},        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},        {SDL_SCANCODE_SCROLLLOCK, 0x46},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_KP_1, 0x4F},
        {SDL_SCANCODE_KP_2, 0x50},       {SDL_SCANCODE_KP_3, 0x51},
        {SDL_SCANCODE_KP_4, 0x4B},       {SDL_SCANCODE_KP_5, 0x4C},
        {SDL_SCANCODE_KP_6, 0x4D},       {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_8, 0x48},       {SDL_SCANCODE_KP_9, 0x49},
        {SDL_SCANCODE_KP_0, 0x52},       {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_PLUS, 0x4E},    {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_RSHIFT, 0x36},     {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_LALT, 0x38},       {SDL_SCANCODE_PAUSE, 0x59},
        {SDL_SCANCODE_INSERT, 0xE052},   {SDL_SCANCODE_HOME, 0xE047},
        {SDL_SCANCODE_PAGEUP, 0xE049},   {SDL_SCANCODE_DELETE, 0xE053},
        {SDL_SCANCODE_END, 0xE04F},      {SDL_SCANCODE_PAGEDOWN, 0xE051},
        {SDL_SCANCODE_RIGHT, 0xE04D},    {SDL_SCANCODE_LEFT, 0xE04B},
        {SDL_SCANCODE_DOWN, 0xE050},     {SDL_SCANCODE_UP, 0xE048},
        {SDL_SCANCODE_KP_DIVIDE, 0xE035}, {SDL_SCANCODE_KP_ENTER, 0xE01C},
        {SDL_SCANCODE_RCTRL, 0xE01D},    {SDL_SCANCODE_RALT, 0xE038},
        {SDL_SCANCODE_PRINTSCREEN, 0xE037}, {SDL_SCANCODE_SYSREQ, 0xE037},
    };
    // Keys missing from the map must read as 0, the mark for "not translated".
    std::memset(scan_table, 0, sizeof(scan_table));
    for (const auto& m : map)
    {
        scan_table[m.scancode] = m.code;
    }
}

uint8_t display_last_scan()
{
    return pending_scan;
}

// Hands over one byte at a time: the handler runs to its end before the next byte is stored, so
// display_last_scan gives the current byte throughout the call.
static void deliver(uint8_t b)
{
    pending_scan = b;
    keyboard_handle_scan(display_last_scan());
}

// The special combinations are tested before the table, since their keys also have ordinary codes
// there. For a normal key, A sends 0x1E when pressed and 0x9E when released; Right sends 0xE0 0x4D
// and then 0xE0 0xCD.
void display_handle_key(int32_t sym, int32_t scancode, bool pressed, uint16_t mods)
{
    // The press is used up here and sends no byte. The release of M is not caught and goes through
    // the table as usual.
    if (sym == SDLK_m && pressed && (mods & KMOD_CTRL) != 0)
    {
        set_mouse_relative(!SDL_GetRelativeMouseMode());
        return;
    }
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && pressed && (mods & KMOD_ALT) != 0)
    {
        display_switch_fullscreen();
        // Releases of both Alt keys: 0xE0 0xB8 is the right one, 0xB8 alone the left (0x38 + 128).
        // Clearing SDL's modifiers goes with it, so the next Enter is not taken for Alt+Enter
        // again. This happens even when the switch itself was postponed or ignored.
        deliver(0xE0);
        deliver(0xB8);
        deliver(0xB8);
        SDL_SetModState(KMOD_NONE);
        return;
    }
    if (sym == SDLK_RETURN && pressed && (mods & KMOD_SHIFT) != 0)
    {
        shift_enter_held = true;
        // 0x58 is the code the table gives F12, so Shift+Enter arrives as that key. The Enter of
        // the keypad is not included.
        deliver(0x58);
        return;
    }
    if (sym == SDLK_RETURN && !pressed && shift_enter_held)
    {
        shift_enter_held = false;
        deliver(0x58 + 128);
        return;
    }
    // The scancode comes from the caller and is used as an index, so it is checked against both
    // ends of the table.
    if (scancode < 0 || scancode >= SCAN_TABLE_SIZE)
    {
        return;
    }
    int32_t code = scan_table[scancode];
    if (code == 0)
    {
        return;
    }
    if ((code & 0xFF00) != 0)
    {
        deliver(0xE0);
    }
    deliver(static_cast<uint8_t>((code & 0xFF) + (pressed ? 0 : 128)));
}

static void handle_mouse_button(int button, bool pressed)
{
    // The limit of 15 keeps the highest bit at 1 << 14, within the positive range of the 16-bit
    // mouse_buttons.
    if (button < 1 || button >= 16)
    {
        return;
    }
    // SDL numbers the middle button 2 and the right one 3. Exchanging them puts right in bit 1 and
    // middle in bit 2.
    if (button == 2)
    {
        button = 3;
    }
    else if (button == 3)
    {
        button = 2;
    }
    int bit = 1 << (button - 1);
    if (pressed)
    {
        mouse_buttons = static_cast<int16_t>(mouse_buttons | bit);
    }
    else if (button != 4 && button != 5)
    {
        // Not reached for buttons 4 and 5: their bits stay set after the release until
        // mouse_read_buttons has reported them, so a short click between two reads is not lost.
        mouse_buttons = static_cast<int16_t>(mouse_buttons & ~bit);
    }
}

void display_pump_events()
{
    // The timer is polled even when no event waits, so loops that pump events also keep it going.
    timer_poll();
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
    {
        switch (ev.type)
        {
        case SDL_QUIT:
            // Closing the window is the user's way out: leave in order, so the shut-down
            // hook runs (setup file, timer) as for any other chosen exit.
            if (!quit_requested)
            {
                // Set before the exit starts: if events are pumped again during the shut-down, a
                // second quit event does not enter orderly_exit again.
                quit_requested = true;
                std::printf("Exit through SDL\n");
                orderly_exit("");
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The release of Pause is swallowed, so the keyboard tables see only its press (0x59).
            if (ev.type == SDL_KEYUP && ev.key.keysym.scancode == SDL_SCANCODE_PAUSE)
            {
                break;
            }
            display_handle_key(ev.key.keysym.sym, ev.key.keysym.scancode,
                               ev.type == SDL_KEYDOWN, ev.key.keysym.mod);
            break;
        case SDL_MOUSEMOTION:
            if (surface != nullptr)
            {
                // Movement counts only while the mouse is captured. Otherwise the counters are
                // zeroed, so moving the free pointer leaves nothing behind for the next read.
                if (SDL_GetRelativeMouseMode())
                {
                    mouse_dx = wrap_add(mouse_dx, ev.motion.xrel);
                    mouse_dy = wrap_add(mouse_dy, ev.motion.yrel);
                }
                else
                {
                    mouse_dx = 0;
                    mouse_dy = 0;
                }
            }
            break;
        case SDL_JOYBALLMOTION:
            if (surface != nullptr)
            {
                mouse_dx = ev.jball.xrel / 100;
                mouse_dy = ev.jball.yrel / 100;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handle_mouse_button(ev.button.button, ev.type == SDL_MOUSEBUTTONDOWN);
            break;
        default:
            break;
        }
    }
}

void display_yield()
{
    if (surface != nullptr)
    {
        display_pump_events();
    }
    // Sleeps with or without a window, so a waiting loop gives up the processor in both cases.
    SDL_Delay(1);
}

// The low 16 bits are read as a signed number before the multiplication: a sum of -1 gives -4, and
// 40000 reads as -25536 and gives -102144.
void mouse_read_delta(int32_t* dx, int32_t* dy)
{
    if (dx != nullptr)
    {
        *dx = static_cast<int16_t>(mouse_dx & 0xFFFF) * 4;
    }
    if (dy != nullptr)
    {
        *dy = static_cast<int16_t>(mouse_dy & 0xFFFF) * 4;
    }
    // Both counters are cleared even when an output was null, so the movement of an axis not asked
    // for is discarded.
    mouse_dx = 0;
    mouse_dy = 0;
}

int32_t mouse_read_buttons()
{
    int32_t buttons = mouse_buttons;
    // 8 and 16 are the bits of buttons 4 and 5, which their release does not clear. The value
    // returned was copied before this and still shows them; a button that stays down is not
    // reported again until the next press.
    mouse_buttons = static_cast<int16_t>(mouse_buttons & ~(8 | 16));
    return buttons;
}

void display_reset()
{
    // Done first, while the handles are still valid. The scan table is not cleared here, as its
    // contents are fixed and display_open fills it anyway.
    display_close();
    frame_reset();
    mode_count = 0;
    // Makes the next mode set query the monitor and read the environment again.
    mode_list_made = false;
    mouse_dx = 0;
    mouse_dy = 0;
    mouse_buttons = 0;
    std::memset(current_colours, 0, sizeof(current_colours));
    pending_scan = 0;
    shift_enter_held = false;
    switch_held = false;
    switch_waiting = false;
    quit_requested = false;
    relative_mouse_warned = false;
    own_full_screen = 0;
    // Lets go of the program's setting, which must be handed over again after a reset.
    full_screen = &own_full_screen;
    str_copy(window_title, sizeof(window_title), "QUELM");
}
