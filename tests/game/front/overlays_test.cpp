// The frame overlays: their fixed order through the services, help pictures, Escape into the
// menu, the crosshair, the pause text, palette flashes, the map's centre, the sectors marked
// as seen, the scrolling skies, and golden frames of a whole overlay pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/palette.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/tables.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "game/front/overlays.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_tables.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/player.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/game/front/hud_frame.h"

namespace
{

// The log shared by the services and the checks. The service lambdas capture nothing, so it has to
// live outside the tests.
std::vector<std::string> calls;

void record(const std::string& s)
{
    calls.push_back(s);
}

// Every service recording its call; the console opens when console_is_open is set.
bool console_is_open = false;
// Floor height of sector 0 at the moment the map is drawn, which differs from the height after the
// pass when surfaces are interpolated.
int32_t automap_floor = 0;

void record_every_service()
{
    calls.clear();
    console_is_open = false;
    overlay_services_t& s = overlay_services;
    s.draw_player_weapon = [](int32_t p) { record("weapon " + std::to_string(p)); };
    s.draw_underwater_mask = [](int32_t p) { record("mask " + std::to_string(p)); };
    s.draw_camera_view = [](int16_t sprite) { record("camera " + std::to_string(sprite)); };
    s.draw_automap = [](int32_t x, int32_t y, int32_t zoom, int32_t angle)
    {
        // With no sectors there is no floor to read, and 0 is kept.
        automap_floor = sector_count > 0 ? sectors[0].floor_height : 0;
        record("automap " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(zoom) + " " + std::to_string(angle));
    };
    s.update_view_window = [] { record("view window"); };
    s.restart_clock_from_last_tic = [] { record("clock"); };
    s.halt_all_sounds = [] { record("halt sounds"); };
    s.reset_sound_locks = [] { record("sound locks"); };
    s.set_menu = [](int32_t m) { record("menu " + std::to_string(m)); };
    s.run_menus = [] { record("menus"); };
    // The two unnamed arguments stay out of the log, so the tests fix only the text and its place.
    s.draw_menu_text = [](int32_t x, int32_t y, int32_t, int32_t, const char* text)
    {
        record("menu text " + std::to_string(x) + " " + std::to_string(y) + " " + text);
        return x;
    };
    s.chat_send = [] { record("chat"); };
    s.console_handle_input = [] { record("console input"); };
    // A question and not an action: it is answered from console_is_open without a log entry, so
    // the expected strings never show it.
    s.console_open = [] { return console_is_open; };
    s.console_draw = [] { record("console draw"); };
    s.fade_palette = [](int32_t r, int32_t g, int32_t b, int32_t step, int32_t present)
    {
        record("fade " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) +
               " " + std::to_string(step) + " " + std::to_string(present));
    };
}

// An empty list gives an empty string, which the tests compare with when no service may be called.
std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& e : v)
    {
        s += (s.empty() ? "" : ", ") + e;
    }
    return s;
}

// The pass chooses its services from the state of the player and the game. A camera, a view screen
// or the full-screen map drops both weapon and mask, third person just the mask. Typing puts the
// chat in place of the console and the menus, and an open console drops the menus.
TEST(Overlays, RunInTheirFixedOrder)
{
    hud_test_t t;
    struct order_case_t
    {
        const char* what;
        void (*apply)();
        // The whole log of one pass, so an extra call fails a case as much as a missing one.
        const char* expected;
    };
    // The pause text needs tic_pause at 1 and no menu; an open console moves it from y 100 to 120.
    // The fade's fourth number is 128 plus the tint time, so 10 gives 138, while a spit timer of 6
    // gives 131, which is 128 plus half of it. When both run, the green fade of the spit timer is
    // the one sent.
    const order_case_t cases[] = {
        {"in play", [] {}, "weapon 0, mask 0, console input, menus, console draw"},
        {"third person", [] { players[0].third_person = 1; },
         "weapon 0, console input, menus, console draw"},
        {"through a camera", [] { players[0].view_sprite = 5; },
         "camera 5, console input, menus, console draw"},
        {"a view screen", [] { game_settings.camera_sprite = 3; },
         "console input, menus, console draw"},
        {"map over the view", [] { game_settings.map_mode = MAP_OVER_VIEW; },
         "weapon 0, mask 0, automap 0 0 0 0, console input, menus, console draw"},
        {"full-screen map", [] { game_settings.map_mode = MAP_FULL_SCREEN; },
         "automap 0 0 0 0, console input, menus, console draw"},
        {"typing", [] { players[0].mode_flags = PLAYER_MODE_TYPING; }, "weapon 0, mask 0, chat"},
        {"console open", [] { console_is_open = true; },
         "weapon 0, mask 0, console input, console draw"},
        {"paused", [] { game_settings.tic_pause = 1; },
         "weapon 0, mask 0, console input, menus, console draw, menu text 160 100 GAME PAUSED"},
        {"paused, console open", [] { game_settings.tic_pause = 1; console_is_open = true; },
         "weapon 0, mask 0, console input, console draw, menu text 160 120 GAME PAUSED"},
        {"paused in the menu", [] { game_settings.tic_pause = 1; players[0].mode_flags = PLAYER_MODE_MENU; },
         "weapon 0, mask 0, console input, menus, console draw"},
        {"paused by the console", [] { game_settings.tic_pause = 2; },
         "weapon 0, mask 0, console input, menus, console draw"},
        {"tinted", [] { players[0].tint_time = 10; players[0].tint_r = 40; players[0].tint_b = 7; },
         "weapon 0, mask 0, console input, menus, console draw, fade 40 0 7 138 0"},
        {"slimed", [] { players[0].spit_timer = 6; },
         "weapon 0, mask 0, console input, menus, console draw, fade 0 64 0 131 0"},
        {"tinted and slimed", [] { players[0].tint_time = 10; players[0].spit_timer = 6; },
         "weapon 0, mask 0, console input, menus, console draw, fade 0 64 0 131 0"},
    };
    for (const order_case_t& c : cases)
    {
        // State first, log next, the case's change last: a reset after the change would wipe it,
        // and without a reset a tint or pause from one case would show up in the next.
        reset_hud_state();
        record_every_service();
        c.apply();
        // The ratio counts 65536ths of a tic, so 65536 puts positions and surfaces at their
        // current place.
        draw_frame_overlays(65536);
        EXPECT_EQ(joined(calls), c.expected) << c.what;
    }
}

// A help page takes the whole pass. Escape closes it; for a lone player it also calls the clock
// service and enables the tics, while with two players tics_enabled stays as it was.
TEST(Overlays, HelpPicturesCoverTheFrameUntilEscape)
{
    hud_test_t t;
    for (int32_t page : {1, 2})
    {
        for (int32_t players_in_game : {1, 2})
        {
            reset_hud_state();
            record_every_service();
            game_settings.player_count = players_in_game;
            game_settings.help_page = static_cast<uint8_t>(page);
            t.frame(320, 200);
            draw_frame_overlays(65536);
            EXPECT_EQ(joined(calls), "") << "nothing else is drawn";
            // The overlay's picture is compared with the same tile drawn directly on a fresh
            // frame, so no stored CRC is needed.
            uint32_t shown = t.crc();
            t.frame(320, 200);
            draw_screen_tile(0, 0, 65536, 0, page == 1 ? HELP_PAGE_1_TILE : HELP_PAGE_2_TILE, 0, 0,
                             TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN | TILE_TOP_LEFT | TILE_OPAQUE,
                             0, 0, 319, 199);
            EXPECT_EQ(t.crc(), shown);
            // The picture does not depend on the number of players, so one shot a page is enough.
            if (players_in_game == 1)
            {
                t.shot(page == 1 ? "help_page_1" : "help_page_2");
            }

            key_state[KEY_ESCAPE] = 1;
            draw_frame_overlays(65536);
            EXPECT_EQ(game_settings.help_page, 0);
            // The press has to be used up, or the next pass would take it as a request for the
            // menu.
            EXPECT_EQ(key_state[KEY_ESCAPE], 0);
            EXPECT_EQ(tics_enabled, players_in_game == 1 ? 1 : 0);
            // The log was empty until now, so these are the calls of the closing pass alone;
            // weapon, console and menus are still left out of it.
            EXPECT_EQ(joined(calls), players_in_game == 1 ? "clock, view window" : "view window");
        }
    }
}

// Escape opens the menu only when the player is not already in it, not typing, and has no map or
// camera up. The sounds are stopped before set_menu is called, with 50 in a game and 0 outside
// one.
TEST(Overlays, EscapeOpensTheMenu)
{
    hud_test_t t;
    struct escape_case_t
    {
        const char* what;
        uint8_t mode;
        int32_t map, view_sprite, players_in_game, record_state;
        const char* expected;
        // Expected tics_enabled, which starts at 1. Opening the menu stops the tics for a lone
        // player, but not with others in the game or while a demo is watched.
        uint8_t tics_after;
    };
    const escape_case_t cases[] = {
        {"in a game", PLAYER_MODE_GAME, 0, -1, 1, 0, "halt sounds, sound locks, menu 50", 0},
        {"outside a game", 0, 0, -1, 1, 0, "halt sounds, sound locks, menu 0", 0},
        {"with others", PLAYER_MODE_GAME, 0, -1, 2, 0, "halt sounds, sound locks, menu 50", 1},
        {"watching a demo", PLAYER_MODE_GAME, 0, -1, 1, 2, "halt sounds, sound locks, menu 50", 1},
        {"in the menu", PLAYER_MODE_GAME | PLAYER_MODE_MENU, 0, -1, 1, 0, "", 1},
        {"typing", PLAYER_MODE_GAME | PLAYER_MODE_TYPING, 0, -1, 1, 0, "", 1},
        {"map shown", PLAYER_MODE_GAME, MAP_OVER_VIEW, -1, 1, 0, "", 1},
        {"through a camera", PLAYER_MODE_GAME, 0, 4, 1, 0, "", 1},
    };
    for (const escape_case_t& c : cases)
    {
        reset_hud_state();
        record_every_service();
        players[0].mode_flags = c.mode;
        players[1].body_sprite = 1;
        game_settings.map_mode = static_cast<uint8_t>(c.map);
        players[0].view_sprite = static_cast<int16_t>(c.view_sprite);
        game_settings.player_count = c.players_in_game;
        game_settings.record_state = c.record_state;
        tics_enabled = 1;
        // Starts on the other player, so that the return to player 0 shows; when the menu stays
        // shut the view has to stay on 1.
        view_player = 1;
        // With these services empty the log holds just what Escape caused. It also requires
        // draw_frame_overlays to skip an empty service instead of calling it.
        overlay_services.draw_player_weapon = nullptr;
        overlay_services.draw_underwater_mask = nullptr;
        overlay_services.draw_automap = nullptr;
        overlay_services.draw_camera_view = nullptr;
        overlay_services.console_handle_input = nullptr;
        overlay_services.run_menus = nullptr;
        overlay_services.console_draw = nullptr;
        overlay_services.chat_send = nullptr;
        key_state[KEY_ESCAPE] = 1;
        draw_frame_overlays(65536);
        bool opened = c.expected[0] != 0;
        EXPECT_EQ(joined(calls), c.expected) << c.what;
        EXPECT_EQ(tics_enabled, c.tics_after) << c.what;
        EXPECT_EQ((players[0].mode_flags & PLAYER_MODE_MENU) != 0,
                  opened || (c.mode & PLAYER_MODE_MENU) != 0) << c.what;
        EXPECT_EQ(view_player, opened ? 0 : 1) << c.what;
        // The press is used up when the menu opens; otherwise it stays set for other readers of
        // the key.
        EXPECT_EQ(key_state[KEY_ESCAPE], opened ? 0 : 1) << c.what;
    }
}

// The crosshair moves half a pixel for each unit of look_angle, in the opposite direction: 40
// gives 160 - 20 = 140, and -60 gives 160 + 30 = 190.
TEST(Overlays, CrosshairFollowsTheLookInsideTheView)
{
    hud_test_t t;
    const uint8_t ink = 0x3C;
    t.solid_tile(CROSSHAIR_TILE, 3, 3, ink);
    // The crosshair is drawn translucent, so the colour to look for is the table's mix of
    // background and ink, not the ink itself.
    const uint8_t blended = translucency_table[HUD_BACKGROUND * 256 + ink];
    struct cross_case_t
    {
        const char* what;
        void (*apply)();
        int32_t x;  // -1: not drawn
    };
    const cross_case_t cases[] = {
        {"looking ahead", [] {}, 160},
        {"looking aside", [] { players[0].look_angle = 40; }, 140},
        {"looking the other way", [] { players[0].look_angle = -60; }, 190},
        {"switched off", [] { game_settings.crosshair = 0; }, -1},
        {"map shown", [] { game_settings.map_mode = MAP_OVER_VIEW; }, -1},
        {"through a camera", [] { players[0].view_sprite = 2; }, -1},
        {"a view screen", [] { game_settings.camera_sprite = 2; }, -1},
    };
    for (const cross_case_t& c : cases)
    {
        reset_hud_state();
        t.frame(320, 200);
        // Set before apply, so that the switched-off case can clear it again.
        game_settings.crosshair = 1;
        c.apply();
        draw_frame_overlays(65536);
        int32_t found = -1;
        for (int32_t x = 0; x < 320; x++)
        {
            // Takes the first matching column and adds 1, the middle of a tile three wide. Later
            // matches fail found < 0, and -1 remains when nothing is drawn.
            found = t.at(x, 100) == blended && found < 0 ? x + 1 : found;
        }
        EXPECT_EQ(found, c.x) << c.what;
    }
    // Placed in and clipped to the view window: nothing beside a narrow one.
    reset_hud_state();
    t.frame(320, 200);
    game_settings.crosshair = 1;
    // The window is 120 columns wide, and a look angle of 600 pushes the crosshair 300 pixels
    // left, out past the window's edge.
    set_view_window(200, 0, 319, 199);
    players[0].look_angle = 600;
    draw_frame_overlays(65536);
    for (int32_t x = 0; x < 200; x++)
    {
        EXPECT_EQ(t.at(x, 100), HUD_BACKGROUND) << x;
    }
}

// palette_tinted remembers that a flash changed the colours. It makes the first pass without a
// flash put the player's palette back, and clearing it keeps later passes from repeating that.
TEST(Overlays, PaletteFlashesAndTheirEnd)
{
    hud_test_t t;
    record_every_service();
    players[0].tint_time = 20;
    players[0].tint_g = 30;
    draw_frame_overlays(65536);
    EXPECT_EQ(palette_tinted, 1);
    EXPECT_EQ(calls.back(), "fade 0 30 0 148 0");

    // The flash over: the player's own palette goes back at the current brightness.
    static uint8_t water[PALETTE_RGB_BYTES];
    // The bytes come in threes of red, green and blue. Blue goes to 63 and the other two are
    // halved, which sets this palette apart from the base one.
    for (int32_t i = 0; i < PALETTE_RGB_BYTES; i++)
    {
        water[i] = static_cast<uint8_t>(i % 3 == 2 ? 63 : base_palette[i] / 2);
    }
    // The water palette is uploaded first to learn the bytes to expect, then the base palette at
    // the same brightness. Without the second upload the check below would pass even if the
    // overlay did nothing.
    apply_brightness(3, water);
    std::vector<uint8_t> expected(last_palette_upload(), last_palette_upload() + 1024);
    apply_brightness(3, base_palette);
    // Any palette number but the water one gets null, so the check also shows that the player's
    // own view_palette was asked for.
    overlay_services.view_palette_colours = [](int32_t p)
    { return p == VIEW_PALETTE_WATER ? static_cast<const uint8_t*>(water) : nullptr; };
    players[0].view_palette = VIEW_PALETTE_WATER;
    players[0].tint_time = 0;
    calls.clear();
    draw_frame_overlays(65536);
    EXPECT_EQ(palette_tinted, 0);
    EXPECT_EQ(std::vector<uint8_t>(last_palette_upload(), last_palette_upload() + 1024), expected);
    EXPECT_EQ(current_brightness, 3);
    draw_frame_overlays(65536);
    EXPECT_EQ(joined(calls).find("fade"), std::string::npos) << "nothing more once put back";
}

// A coordinate is old + (new - old) * ratio / 65536, with the ratio held to 0 through 65536: half
// way from 1000 to 2000 is 1500, and a ratio of 70000 gives 2000. Through a camera the map stays
// on the last position even at half a tic.
TEST(Overlays, MapCentreFollowsThePlayerBetweenTics)
{
    hud_test_t t;
    build_two_rooms();
    struct map_case_t
    {
        const char* what;
        int32_t ratio;
        void (*apply)();
        const char* expected;
    };
    // A prediction replaces the player's own positions: x from 0 to 10 gives 5, and the angle from
    // 2000 to 100 is 148 the short way, so 2000 + 74 wraps at 2048 to 26.
    const map_case_t cases[] = {
        {"half way", 32768, [] {}, "automap 1500 200 768 0"},
        {"ratio above one", 70000, [] {}, "automap 2000 400 768 8"},
        {"ratio below zero", -5, [] {}, "automap 1000 0 768 2040"},
        {"through a camera", 32768, [] { players[0].view_sprite = 3; }, "automap 1000 0 768 2040"},
        {"predicted in a network game", 32768,
         []
         {
             net_player_count = 2;
             overlay_services.predicted_view = [](int32_t* ox, int32_t* oy, int32_t* oa, int32_t* x,
                                                  int32_t* y, int32_t* a)
             {
                 *ox = 0;
                 *oy = 100;
                 *oa = 2000;
                 *x = 10;
                 *y = 300;
                 *a = 100;
                 return true;
             };
         },
         "automap 5 200 768 26"},
        {"without a prediction", 32768,
         []
         {
             net_player_count = 2;
             // Writes a value and still returns false; 12345 must not reach the map.
             overlay_services.predicted_view = [](int32_t* ox, int32_t*, int32_t*, int32_t*,
                                                  int32_t*, int32_t*)
             {
                 *ox = 12345;
                 return false;
             };
         },
         "automap 1500 200 768 0"},
        {"scrolling freely", 32768,
         []
         {
             // The turn comes before the move: 510 + 2 = 512, and at that angle the step of 4096
             // changes y alone, from 200 to -3896. Moving at 510 first would also have shifted x.
             game_settings.map_scroll_mode = 1;
             game_settings.map_position[0] = 100;
             game_settings.map_position[1] = 200;
             game_settings.map_position[2] = 510;
             game_settings.map_zoom[0] = 4096;  // forward speed
             game_settings.map_zoom[1] = 16;    // turning speed: 2 a frame
         },
         "automap 100 -3896 768 512"},
    };
    for (const map_case_t& c : cases)
    {
        reset_hud_state();
        record_every_service();
        game_settings.map_mode = MAP_OVER_VIEW;
        player_rec& p = players[0];
        // The turn from 2040 to 8 crosses angle 0. The short way is 16, so half of it ends on
        // 2048, which is 0; a plain average would give 1024 and point the map backwards.
        p.map_zoom = 768;
        p.last_x = 1000;
        p.pos_x = 2000;
        p.last_y = 0;
        p.pos_y = 400;
        p.prev_angle = 2040;
        p.angle = 8;
        c.apply();
        draw_frame_overlays(c.ratio);
        std::string automap;
        for (const std::string& call : calls)
        {
            // rfind at position 0 tests for the prefix; other calls leave the automap entry found
            // so far standing.
            automap = call.rfind("automap", 0) == 0 ? call : automap;
        }
        EXPECT_EQ(automap, c.expected) << c.what;
    }

    // The map sees the surfaces where they are between the tics, then they go back.
    reset_hud_state();
    record_every_service();
    game_settings.map_mode = MAP_OVER_VIEW;
    sectors[0].floor_height = 1000;
    // The height at the time of adding is the old one, so the write below makes a move from 1000
    // to 2000. A quarter of a tic, 16384, shows 1250 while the map is drawn. Afterwards 2000 has
    // to be back, or the drawn height would leak into the game's state.
    add_interpolation(&sectors[0].floor_height);
    sectors[0].floor_height = 2000;
    draw_frame_overlays(16384);
    EXPECT_EQ(automap_floor, 1250);
    EXPECT_EQ(sectors[0].floor_height, 2000);

    // Full screen: the view window is cleared under the map, the names go at the bottom.
    reset_hud_state();
    record_every_service();
    t.frame(320, 200);
    game_settings.map_mode = MAP_FULL_SCREEN;
    str_copy(volume_names[0], SHORT_NAME_SIZE, "THE WORKS");
    str_copy(level_names[0], SHORT_NAME_SIZE, "LAMP ROOM");
    draw_frame_overlays(65536);
    EXPECT_EQ(t.at(300, 10), 0);
    // On the cleared background any pixel that is not 0 in this bottom left corner counts as
    // lettering; a minimum count checks that text is there without fixing its shape.
    int32_t lettering = 0;
    for (int32_t y = 188; y < 200; y++)
    {
        for (int32_t x = 0; x < 60; x++)
        {
            lettering += t.at(x, y) != 0;
        }
    }
    EXPECT_GT(lettering, 20);
}

// Room 0 sees room 1 through wall 1, whose other side is wall 7. The flags are tested on both
// sides: masking on the near wall, the others on the far one.
TEST(Overlays, SectorsSeenThroughOpenWalls)
{
    hud_test_t t;
    struct seen_case_t
    {
        const char* what;
        void (*apply)();
        bool neighbour_seen;
    };
    const seen_case_t cases[] = {
        {"open portal", [] {}, true},
        {"masked portal", [] { walls[1].cstat = 0x10; }, false},
        {"other side one-way", [] { walls[7].cstat = 0x40; }, false},
        {"other side blocking", [] { walls[7].cstat = 0x01; }, false},
        {"other side hit-scan flag only", [] { walls[7].cstat = 0x02; }, true},
        {"closed neighbour", [] { sectors[1].ceiling_height = sectors[1].floor_height; }, false},
        {"secret neighbour", [] { sectors[1].lotag = 32767; }, false},
    };
    for (const seen_case_t& c : cases)
    {
        reset_hud_state();
        build_two_rooms();
        c.apply();
        // Cleared after the rooms are built and changed, so only the pass below can have set a
        // bit.
        std::memset(map_seen_sector_bits, 0, sizeof(map_seen_sector_bits));
        players[0].sector = 0;
        draw_frame_overlays(65536);
        // One bit a sector: bit 0 is the player's own room, marked in all the cases, and bit 1 the
        // neighbour.
        EXPECT_EQ(map_seen_sector_bits[0] & 1, 1) << c.what;
        EXPECT_EQ((map_seen_sector_bits[0] & 2) != 0, c.neighbour_seen) << c.what;
    }
    // A player outside the map marks nothing.
    reset_hud_state();
    build_two_rooms();
    std::memset(map_seen_sector_bits, 0, sizeof(map_seen_sector_bits));
    // Sector 40 lies past the two rooms, so the pass must neither mark it nor look through its
    // walls.
    players[0].sector = 40;
    draw_frame_overlays(65536);
    EXPECT_EQ(map_seen_sector_bits[0], 0);
}

// The ceiling pan is the scroll accumulator shifted right by 6, so it takes two steps of 32 to
// move it by one.
TEST(Overlays, SkyCeilingsPanWithTheFacing)
{
    hud_test_t t;
    build_two_rooms();
    level_tables_reset();
    sky_sectors[0] = 1;
    sky_sectors[1] = 77;  // outside the map: only its accumulators move
    sky_sector_count = 2;
    players[0].angle = 0;
    struct step_t
    {
        int32_t clock;
        int16_t x;
    };
    // A step when the clock passed the stored time or fell more than 7 behind it; 32 a step
    // facing along x.
    const step_t steps[] = {{0, 0}, {3, 32}, {5, 32}, {9, 32}, {10, 64}, {16, 64}, {2, 96},
                            {2, 96}, {9, 128}};
    // A step stores its clock plus 6. The one at 3 stores 9, so 9 itself waits and 10 steps,
    // storing 16. Clock 2 is then 14 behind, more than 7, so it steps and stores 8; the second 2
    // is only 6 behind and waits, and 9 passes 8.
    for (const step_t& s : steps)
    {
        game_clock = s.clock;
        draw_frame_overlays(65536);
        EXPECT_EQ(sky_scroll_x[0], s.x) << "clock " << s.clock;
        EXPECT_EQ(sky_scroll_x[1], s.x) << "clock " << s.clock;
        EXPECT_EQ(sectors[1].ceiling_pan_x, s.x >> 6) << "clock " << s.clock;
        EXPECT_EQ(sky_scroll_y[0], 0);
    }
    // A quarter turn sends the whole step along y, so x keeps its 128.
    players[0].angle = 512;
    game_clock = 100;
    draw_frame_overlays(65536);
    EXPECT_EQ(sky_scroll_y[0], 32);
    EXPECT_EQ(sky_scroll_x[0], 128);
    // A count beyond the list is held to it.
    sky_sector_count = 1000;
    // The clock has to pass the stored time again, or there would be no step to walk the list with
    // the large count.
    game_clock = 200;
    draw_frame_overlays(65536);
    EXPECT_TRUE(t.guards_intact());
    // The sky list and its count are global, so they are reset before another test draws a pass.
    level_tables_reset();
}

// Whole overlay passes over a plain frame, against golden CRCs.
TEST(Overlays, GoldenFramesOfAnOverlayPass)
{
    // Pass 0 is a lone player with the coordinates shown, pass 1 a match of three with names and
    // frags. The state that is drawn is set by hand, so a changed CRC points to changed drawing.
    hud_test_t t;
    struct golden_t
    {
        const char* name;
        uint32_t crc;
    };
    const golden_t golden[] = {{"overlays_in_play", 0xbd32d32b}, {"overlays_match", 0x73906f76}};
    std::string got;
    for (int32_t k = 0; k < 2; k++)
    {
        reset_hud_state();
        t.frame(320, 200);
        // The view ends at row 165, which leaves rows 166 to 199 for what is drawn below it.
        set_view_window(0, 0, 319, 165);
        game_settings.screen_size = 8;
        game_settings.crosshair = 1;
        game_settings.show_messages = 1;
        game_settings.show_coordinates = k == 0;
        player_rec& p = players[0];
        p.body_sprite = 0;
        sprites[0].aux = 100;
        p.armour = 20;
        p.weapon = 1;
        p.has_weapon[1] = 1;
        p.ammo[1] = 48;
        max_ammo[1] = 50;
        p.pos_x = 1024;
        p.pos_y = -512;
        p.look_angle = 16;
        add_message_line("an older message");
        add_message_line("Message lines fade out at the end");
        // A fixed timer holds this line at one stage of its fading, so the picture does not depend
        // on time.
        message_timers[1] = 4;
        str_copy(quote_texts[12], QUOTE_SIZE, "A QUOTE OF THE SCRIPT");
        show_player_quote(12, 0, 0);
        if (k == 1)
        {
            game_settings.player_count = 3;
            game_settings.game_mode = MODE_MATCH_SPAWN;
            player_chain_next[0] = 1;
            player_chain_next[1] = 2;
            // The frags come out as 0, 2 and 4, and the first is then raised to 4, so the picture
            // includes a tie between players 0 and 2.
            for (int32_t c = 0; c < 3; c++)
            {
                players[c].body_sprite = static_cast<int16_t>(c);
                players[c].frags = static_cast<int16_t>(c * 2);
                str_copy(game_settings.player_names[c], PLAYER_NAME_LEN, c == 0 ? "ME" : "RIVAL");
            }
            players[0].frags = 4;
            overlay_services.frag_bar_height = [] { return 8; };
        }
        draw_frame_overlays(65536);
        // Taken before the comparison, so the picture is there to look at when the CRC differs.
        t.shot(golden[k].name);
        char line[80];
        // Collects rows in the form of the golden table. They are printed only after a failure,
        // ready to be copied in once the new picture has been accepted.
        std::snprintf(line, sizeof(line), "{\"%s\", 0x%08x},\n", golden[k].name, t.crc());
        got += line;
        EXPECT_EQ(t.crc(), golden[k].crc) << golden[k].name;
        EXPECT_TRUE(t.guards_intact());
    }
    std::printf("%s", HasFailure() ? got.c_str() : "");
}

}  // namespace
