// The screens' shared state and helpers, the palette fade, the intro, the loading picture of
// level entry, the exit picture and the fourth episode's opening films.
#include "game/front/screens.h"

#include <cstdio>
#include <cstring>

#include "Engine/src/archive.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/palette.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/view.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "audio/output.h"
#include "audio/sound.h"
#include "audio/sound_table.h"
#include "game/front/automap.h"
#include "game/front/overlays.h"
#include "game/front/screens_local.h"
#include "game/front/text.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/loop/trace.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"

// Runs sequences that hold the caller: a picture is drawn, flipped to the display and kept there
// while screen_driver.pump moves events, clock and packets along, until game_clock or a key ends
// the wait. Fades compute their colours from own_palette, so a sequence first points
// screen_palette at the colours its picture needs and sets it to null at the end, which leaves
// later lookups to the player's view palette. Waiting keys are not consumed by the wait helpers,
// so the sequences flush them between steps. install_screen_services enters the screens in the
// tables through which the loop, the overlays and level entry call them.
screen_seams_t screen_seams;
const uint8_t* screen_palette = nullptr;
uint8_t cutscene_palette[768];
uint8_t* cutscene_block = nullptr;
int32_t cutscene_block_size = 0;
int16_t cutscene_block_tile = -1;

// Starts at a fixed value, so screen_random repeats the same sequence after each screens_reset.
static uint32_t screen_random_state = 1;

// Scale 1.0 in 16.16 fixed point. PIECE_FULL is 61440 / 65536 = 0.9375 of it, the size a title
// piece keeps once it has landed.
static constexpr int32_t ONE = 65536;
static constexpr int32_t PIECE_FULL = 61440;
static constexpr int32_t TITLE_TICKS = 840;
static constexpr int32_t SECOND_TITLE_TICKS = 980;
static constexpr int16_t SOUND_LANDING = 14;
static constexpr int16_t SOUND_FLY_BY = 244;
static constexpr int16_t SOUND_INTRO_END = 213;
static constexpr int32_t SPECIAL_MUSIC_INTRO = 0;
static constexpr int32_t SPECIAL_MUSIC_EPISODE_END = 1;

// ---- The real driver ----

static void pump_events_and_packets()
{
    // The screens' loops see the clock move only through this pump, so a loop that waits on
    // game_clock without calling it would not end.
    display_pump_events();
    timer_poll();
    if (input_services.receive_packets != nullptr)
    {
        input_services.receive_packets();
    }
    run_hook_check_end();
}

static bool keyboard_key_pressed()
{
    return keyboard_key_waiting() != 0;
}

// A voice still plays the sound while its file is held (placed or not).
static bool sound_file_held(int16_t n)
{
    if (n < 0 || n >= MAX_SOUNDS)
    {
        return false;
    }
    // Taken after the range check and held until the return, so the lock count is read under it.
    audio_guard_t guard;
    return sound_table[n].lock >= SOUND_LOCK_HELD;
}

// Entries are matched to screen_driver_t by position, so they must keep the order of its members;
// swapping two of the same signature would still compile.
static const screen_driver_t real_driver = {
    pump_events_and_packets,
    keyboard_key_pressed,
    keyboard_flush,
    sound_play,
    sound_file_held,
    [] { FX_HaltAll(); },
    sound_reset_locks,
    sound_play_music,
    [] { music_stop(); },
};

screen_driver_t screen_driver = real_driver;

void screens_reset()
{
    screen_seams = screen_seams_t{};
    screen_driver = real_driver;
    screen_palette = nullptr;
    std::memset(cutscene_palette, 0, sizeof(cutscene_palette));
    // The block is only forgotten here, not released, because its memory belongs to the cache.
    cutscene_block = nullptr;
    cutscene_block_size = 0;
    cutscene_block_tile = -1;
    screen_random_state = 1;
}

// ---- Palette ----

static const uint8_t* own_palette()
{
    // The first source that exists wins: the screen's palette, then the view palette of the own
    // player, then the base palette. The last covers start-up, when there may be no valid player,
    // no service or no loaded palette.
    if (screen_palette != nullptr)
    {
        return screen_palette;
    }
    if (my_player >= 0 && my_player < MAX_PLAYERS && overlay_services.view_palette_colours != nullptr)
    {
        const uint8_t* colours = overlay_services.view_palette_colours(players[my_player].view_palette);
        if (colours != nullptr)
        {
            return colours;
        }
    }
    return base_palette;
}

static int32_t brightness_level()
{
    // Four steps of the setting make one level: 7 gives 1 and 8 gives 2.
    return game_settings.brightness >> 2;
}

void fade_palette(int32_t r, int32_t g, int32_t b, int32_t step, int32_t present)
{
    const uint8_t* own = own_palette();
    const int32_t target[3] = {r, g, b};
    // 64 reaches the target exactly and values up to 127 overshoot it, hence the clamp below: from
    // 0 toward 63 at 127 the sum is 125, stored as 63. The right shift rounds down, so 63 is
    // already full black: component 40 becomes 40 + (-2520 >> 6) = 0.
    const int32_t s = step & 127;
    uint8_t blended[PALETTE_RGB_BYTES];
    for (int32_t i = 0; i < PALETTE_RGB_BYTES; i++)
    {
        int32_t c = own[i];
        // The flash colours come from the script: any strength, any byte.
        int32_t v = c + ((s * (target[i % 3] - c)) >> 6);
        blended[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > MAX_COMPONENT ? MAX_COMPONENT : v));
    }
    apply_brightness(brightness_level(), blended);
    if (present != 0)
    {
        display_present();
    }
}

void set_screen_palette(const uint8_t* colours)
{
    // Stored first because own_palette reads it on the next line; with null that lookup falls
    // through to the player's view palette.
    screen_palette = colours;
    apply_brightness(brightness_level(), own_palette());
}

void fade_out(int32_t step)
{
    // A step of 7 visits 0, 7 .. 63 and so ends on full black, while 10 would stop at 60. The step
    // must be positive or the loop never ends.
    for (int32_t i = 0; i < 64; i += step)
    {
        fade_palette(0, 0, 0, i, 1);
    }
}

void fade_in(int32_t step)
{
    // Stops before 0: with a step of 7 the last blend shown is 7/64 toward black, where component
    // 40 appears as 35.
    for (int32_t i = 63; i > 0; i -= step)
    {
        fade_palette(0, 0, 0, i, 1);
    }
}

// ---- Helpers of the screens' loops ----

void full_screen_window()
{
    set_view_window(0, 0, frame_width - 1, frame_height - 1);
}

void clear_screen()
{
    // Fills just the current view window, so full_screen_window has to come first when the whole
    // frame is meant.
    fill_view_window(0);
}

void draw_picture(int16_t tile, int32_t shade, int32_t flags)
{
    draw_screen_tile(0, 0, ONE, 0, tile, shade, 0, flags, 0, 0, frame_width - 1, frame_height - 1);
}

void draw_piece(int32_t x, int32_t y, int32_t z, int16_t tile, int32_t flags)
{
    draw_screen_tile(x << 16, y << 16, z, 0, tile, 0, 0, flags, 0, 0, frame_width - 1,
                     frame_height - 1);
}

void draw_menu_line(int32_t x, int32_t y, const char* text)
{
    if (overlay_services.draw_menu_text != nullptr)
    {
        overlay_services.draw_menu_text(x, y, 0, 0, text);
    }
}

void wait_for_key()
{
    // The key is left waiting; a caller that goes on to another wait must flush it, or that wait
    // ends at once.
    while (!screen_driver.key_waiting())
    {
        screen_driver.pump();
    }
}

bool wait_until(int32_t until)
{
    // Time is tested before keys, so a moment already past returns false even with a key waiting.
    // Callers set game_clock to 0 first and pass a duration.
    while (game_clock < until)
    {
        if (screen_driver.key_waiting())
        {
            return true;
        }
        screen_driver.pump();
    }
    return false;
}

void screenshot_on_f12()
{
    if (key_state[KEY_SCREENSHOT] != 0)
    {
        // Cleared before saving, so one press does not give another screenshot on the loop's next
        // pass.
        key_state[KEY_SCREENSHOT] = 0;
        if (screen_seams.save_screenshot != nullptr)
        {
            screen_seams.save_screenshot();
        }
    }
}

int32_t screen_random()
{
    // Unsigned arithmetic wraps modulo 2^32 by definition. The result comes from the upper bits,
    // since the low bits of such a generator repeat quickly, and lies in 0..32767; the first value
    // after a reset is 16838.
    screen_random_state = screen_random_state * 1103515245u + 12345u;
    return static_cast<int32_t>((screen_random_state >> 16) & 0x7FFF);
}

bool four_episode_data()
{
    uint32_t crc = archive_crc_list[0];
    // The two later editions of the table.
    if (crc == known_editions[2].crc || crc == known_editions[3].crc)
    {
        return true;
    }
    // Entries 2 and 3 have returned already, so a match here is one of the remaining editions. The
    // last entry of the table is not compared.
    for (int32_t i = 0; i < KNOWN_EDITION_COUNT - 1; i++)
    {
        if (crc == known_editions[i].crc)
        {
            return false;
        }
    }
    return script_version != 13;
}

void format_level_time(int32_t tics, char* out, int32_t size)
{
    // Negative times show as 00:00. A minute is 26 * 60 = 1560 tics: 4000 tics give 4000 / 1560 =
    // 2 minutes and 153 % 60 = 33 seconds, "02:33".
    int32_t t = tics < 0 ? 0 : tics;
    std::snprintf(out, static_cast<size_t>(size), "%02d:%02d",
                  (t / (SHOWN_TICS_PER_SECOND * 60)) % 60, (t / SHOWN_TICS_PER_SECOND) % 60);
}

// ---- Intro ----

static void play_special_music(int32_t k)
{
    // An empty name means no track: whatever is playing goes on.
    if (special_music[k][0] != 0)
    {
        screen_driver.play_music(special_music[k]);
    }
}

// Bits of the title sounds already played.
constexpr uint8_t NAME_LANDED = 1;
constexpr uint8_t THREE_D_LANDED = 2;
constexpr uint8_t ADDON_FLYING = 4;
constexpr uint8_t ADDON_LANDED = 8;

// The title is redrawn on every pass of the loop, so a bit per sound keeps it from starting again
// each time. The caller owns the mask and can silence a sound by setting its bit beforehand.
static void sound_once(uint8_t& played, uint8_t bit, int16_t sound)
{
    if ((played & bit) == 0)
    {
        played = static_cast<uint8_t>(played | bit);
        screen_driver.play_sound(sound);
    }
}

// The second title at clock t: its pieces zoom in one after the other and land with a bang.
static void draw_second_title(int32_t t, uint8_t& played)
{
    // Covers the previous pass's pieces, which were drawn at other sizes.
    draw_picture(TILE_TITLE_SECOND);
    // The scale grows by 1024 a tick: half of PIECE_FULL at 150 and exactly PIECE_FULL at 180, so
    // the piece does not jump on landing. The landing branch tests >=, so a slow pass that skips
    // tick 180 still plays the sound.
    if (t > 120 && t < 180)
    {
        draw_piece(160, 104, (t - 120) << 10, TILE_TITLE_NAME, SCREEN_FLAGS_PIECE);
    }
    else if (t >= 180)
    {
        sound_once(played, NAME_LANDED, SOUND_LANDING);
        draw_piece(160, 104, PIECE_FULL, TILE_TITLE_NAME, SCREEN_FLAGS_PIECE);
    }
    if (t > 220 && t < 250)
    {
        draw_piece(160, 129, (t - 220) << 11, TILE_TITLE_3D, SCREEN_FLAGS_PIECE);
    }
    else if (t >= 250)
    {
        sound_once(played, THREE_D_LANDED, SOUND_LANDING);
        draw_piece(160, 129, PIECE_FULL, TILE_TITLE_3D, SCREEN_FLAGS_PIECE);
    }
    if (four_episode_data())
    {
        // This piece shrinks instead: 129 << 12, about eight times full size, at 281, down to 16
        // << 12 at 394 and PIECE_FULL from 395.
        if (t > 280 && t < 395)
        {
            sound_once(played, ADDON_FLYING, SOUND_FLY_BY);
            draw_piece(160, 151, (410 - t) << 12, TILE_TITLE_ADDON, SCREEN_FLAGS_PIECE);
        }
        else if (t >= 395)
        {
            sound_once(played, ADDON_LANDED, SOUND_LANDING);
            draw_piece(160, 151, PIECE_FULL, TILE_TITLE_ADDON, SCREEN_FLAGS_PIECE);
        }
    }
}

static void play_titles()
{
    if (!demos_shown && !screen_driver.key_waiting())
    {
        play_cutscene("logo.anm", 5);
        fade_out(7);
        // Keeps the key that ended the logo from ending the first title too.
        screen_driver.flush_keys();
    }
    clear_screen();
    flip_page();
    play_special_music(SPECIAL_MUSIC_INTRO);

    // The first title.
    screen_palette = extra_palettes[PALETTE_TITLE];
    // Goes black before the picture is flipped in, so it first becomes visible through fade_in;
    // otherwise it would appear at once in full colours.
    fade_palette(0, 0, 0, 63, 1);
    draw_picture(TILE_TITLE_FIRST, 0, SCREEN_FLAGS_FULL);
    flip_page();
    fade_in(7);
    game_clock = 0;
    wait_until(TITLE_TICKS);
    fade_out(7);
    clear_screen();
    flip_page();

    // The second title, its pieces flying in.
    screen_palette = extra_palettes[PALETTE_TITLE_SECOND];
    fade_palette(0, 0, 0, 63, 1);
    draw_picture(TILE_TITLE_SECOND);
    // A key that cut the first title short is still waiting and would end the loop below before
    // its first pass.
    screen_driver.flush_keys();
    flip_page();
    fade_in(7);
    game_clock = 0;
    uint8_t played = 0;
    while (game_clock < SECOND_TITLE_TICKS && !screen_driver.key_waiting())
    {
        draw_second_title(game_clock, played);
        screen_driver.pump();
        flip_page();
    }
}

void play_intro()
{
    // 1.
    tics_enabled = 0;
    screen_driver.flush_keys();
    full_screen_window();
    clear_screen();
    fade_out(7);
    flip_page();
    screen_driver.stop_music();

    // 2.-3.
    if (game_settings.show_cinematics != 0 && net_player_count < 2)
    {
        play_titles();
    }
    else
    {
        play_special_music(SPECIAL_MUSIC_INTRO);
        if (net_player_count > 1)
        {
            // All sound bits are set and the time lies past the last landing, so one silent call
            // draws the finished title as a still picture.
            uint8_t played = NAME_LANDED | THREE_D_LANDED | ADDON_FLYING | ADDON_LANDED;
            draw_second_title(SECOND_TITLE_TICKS, played);
            draw_big_text(TEXT_CENTRE_X, 190, "WAITING FOR PLAYERS", 14, 2);
            flip_page();
        }
    }

    // 4.
    if (loop_services.waitforeverybody != nullptr)
    {
        loop_services.waitforeverybody();
    }
    screen_driver.flush_keys();
    clear_screen();
    flip_page();
    // Needed just for the fade call below: step 0 blends nothing, so that call replaces the black
    // or title colours with the plain base palette.
    screen_palette = base_palette;
    screen_driver.play_sound(SOUND_INTRO_END);
    fade_palette(0, 0, 0, 0, 0);
    clear_screen();
    screen_palette = nullptr;
}

// ---- Level entry, exit, the fourth episode's films ----

void show_entering_screen(bool demo, bool user_map, const char* name)
{
    full_screen_window();
    const char* shown = name != nullptr ? name : "";
    if (demo)
    {
        clear_screen();
        set_screen_palette(base_palette);
        draw_screen_tile(160 << 16, 100 << 16, ONE, 0, PICTURE_LOADING, 0, 0, SCREEN_FLAGS_LOADING,
                         0, 0, frame_width - 1, frame_height - 1);
        draw_menu_line(TEXT_CENTRE_X, 105, "LOADING...");
        flip_page();
        screen_palette = nullptr;
        return;
    }
    // Assigned without set_screen_palette, because fade_out applies it with its first step. The
    // demo branch has no fades and must apply it itself.
    screen_palette = base_palette;
    fade_out(7);
    clear_screen();
    draw_screen_tile(160 << 16, 100 << 16, ONE, 0, PICTURE_LOADING, 0, 0, SCREEN_FLAGS_LOADING, 0, 0,
                     frame_width - 1, frame_height - 1);
    if (user_map)
    {
        draw_menu_line(TEXT_CENTRE_X, 90, "ENTERING USER MAP");
        draw_big_text(TEXT_CENTRE_X, 100, shown, 14, 2);
    }
    else
    {
        draw_menu_line(TEXT_CENTRE_X, 90, "ENTERING");
        draw_menu_line(TEXT_CENTRE_X, 114, shown);
    }
    flip_page();
    fade_in(7);
    screen_driver.flush_keys();
    screen_palette = nullptr;
}

void show_exit_pictures()
{
    if (!four_episode_data())
    {
        return;
    }
    full_screen_window();
    screen_palette = base_palette;
    fade_out(7);
    screen_driver.flush_keys();
    draw_picture(TILE_EXIT_PICTURE, 0, SCREEN_FLAGS_FULL);
    flip_page();
    fade_in(7);
    game_clock = 0;
    wait_for_key();
    screen_palette = nullptr;
}

void play_episode_end()
{
    play_special_music(SPECIAL_MUSIC_EPISODE_END);
    full_screen_window();
    clear_screen();
    flip_page();
    // The result is ignored, so a film that is skipped or missing simply leads on to the next one.
    play_cutscene("vol41a.anm", 6);
    clear_screen();
    flip_page();
    play_cutscene("vol42a.anm", 7);
    play_cutscene("vol43a.anm", 9);
    clear_screen();
    flip_page();
    screen_driver.stop_all_sounds();
    screen_palette = nullptr;
}

// ---- Start-up ----

void install_screen_services()
{
    // Sets just these entries and leaves the others in the three tables as they are.
    loop_services.play_intro = play_intro;
    loop_services.show_bonus_screen = show_bonus_screen;
    overlay_services.fade_palette = fade_palette;
    overlay_services.draw_automap = draw_automap;
    level_seams.show_bonus_screen = show_bonus_screen;
    level_seams.play_episode_end = play_episode_end;
    level_seams.show_entering_screen = show_entering_screen;
}
