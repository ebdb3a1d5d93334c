// The frame overlays in their fixed order.
#include "game/front/overlays.h"

#include <cstring>

#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/overhead_map.h"
#include "Engine/src/palette.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/tables.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_tables.h"
#include "game/sim/interpolation.h"
#include "game/sim/player.h"

// Draws what lies over the rendered view, and handles the keys that belong to it, in one pass
// through draw_frame_overlays. An open help page takes the whole pass; otherwise the order runs
// from weapon or camera view through map, status bar and messages to menus, console and palette
// flash. Work done elsewhere is reached through overlay_services, where each entry is tested for
// null and skipped if unset. The sky offsets and the tint flag last between calls until
// overlays_reset clears them.
overlay_services_t overlay_services;
// Offsets in 64ths of a pan step; entry i belongs to sky_sectors[i], not to sector i.
int16_t sky_scroll_x[MAX_SKY_SECTORS];
int16_t sky_scroll_y[MAX_SKY_SECTORS];
int32_t sky_scroll_time = 0;
// Nonzero while a tint from flash_palette still has to be undone.
uint8_t palette_tinted = 0;

static constexpr int32_t ONE = 65536;
static constexpr int32_t NOT_SEEN_FLAGS = 0x71;  // wall bits that keep a neighbour unseen
static constexpr int32_t SECRET_LOTAG = 32767;

// Decides whether the menu may stop the tics and whether closing help starts them again; with two
// or more players, or record_state 2, they're left alone.
static bool alone_and_not_playing_back()
{
    return game_settings.player_count < 2 && game_settings.record_state != 2;
}

static void recompute_view_window()
{
    if (overlay_services.update_view_window != nullptr)
    {
        overlay_services.update_view_window();
    }
}

// A help picture covers the whole frame; Escape closes it. True while one is shown.
static bool draw_help_page()
{
    int32_t page = game_settings.help_page;
    if (page != 1 && page != 2)
    {
        return false;
    }
    draw_screen_tile(0, 0, ONE, 0, page == 1 ? HELP_PAGE_1_TILE : HELP_PAGE_2_TILE, 0, 0,
                     TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN | TILE_TOP_LEFT | TILE_OPAQUE, 0, 0,
                     frame_width - 1, frame_height - 1);
    if (key_state[KEY_ESCAPE] != 0)
    {
        // Consumed here, or escape_into_menu would open the menu on the next call from the same
        // press.
        key_state[KEY_ESCAPE] = 0;
        game_settings.help_page = 0;
        if (alone_and_not_playing_back())
        {
            tics_enabled = 1;
            if (overlay_services.restart_clock_from_last_tic != nullptr)
            {
                overlay_services.restart_clock_from_last_tic();
            }
        }
        recompute_view_window();
    }
    return true;
}

static void mark_seen(int32_t sector)
{
    // One bit per sector, eight to a byte: sector 19 is bit 3 of byte 2.
    map_seen_sector_bits[sector >> 3] = static_cast<uint8_t>(map_seen_sector_bits[sector >> 3] |
                                                             (1 << (sector & 7)));
}

// The viewed player's sector and the neighbours seen through its open walls.
static void mark_seen_sectors(const player_rec& v)
{
    if (!sector_is_valid(v.sector))
    {
        return;
    }
    mark_seen(v.sector);
    for (wall_link_t link : sector_walls(v.sector))
    {
        int32_t n = wall_neighbour(link.wall);
        int32_t other = walls[link.wall].other_wall;
        if (n < 0 || !wall_is_valid(other))
        {
            continue;
        }
        // Both sides of the wall must be free of the blocking bits. Heights grow downwards, so a
        // ceiling value below the floor value means the neighbour is open, while a shut door with
        // equal heights stays unseen. Only direct neighbours are marked.
        if ((walls[link.wall].cstat & NOT_SEEN_FLAGS) == 0 &&
            (walls[other].cstat & NOT_SEEN_FLAGS) == 0 &&
            sectors[n].ceiling_height < sectors[n].floor_height && sectors[n].lotag != SECRET_LOTAG)
        {
            mark_seen(n);
        }
    }
}

// The listed ceilings pan with the viewed player's facing every few clock ticks.
static void scroll_skies(const player_rec& v)
{
    // With sky_scroll_time at 100, clocks 93 to 100 wait and 101 scrolls. A clock more than 7
    // behind, as after a reset, scrolls at once instead of waiting to catch up.
    if (game_clock <= sky_scroll_time && game_clock >= sky_scroll_time - 7)
    {
        return;
    }
    sky_scroll_time = game_clock + SKY_SCROLL_TICKS;
    // Adding 512, a quarter turn, reads the cosine from the sine table.
    int32_t c = sine_table[(v.angle + 512) & 2047] >> 9;
    int32_t s = sine_table[v.angle & 2047] >> 9;
    for (int32_t i = 0; i < sky_sector_count && i < MAX_SKY_SECTORS; i++)
    {
        sky_scroll_x[i] = static_cast<int16_t>(sky_scroll_x[i] + c);
        sky_scroll_y[i] = static_cast<int16_t>(sky_scroll_y[i] + s);
        int32_t sector = sky_sectors[i];
        if (sector_is_valid(sector))
        {
            // The offset is kept 64 times finer than the pan, so 128 pans by 2. When the 16-bit
            // offset wraps, the pan moves by 1024, a multiple of 256, and the 8-bit result doesn't
            // jump.
            sectors[sector].ceiling_pan_x = static_cast<uint8_t>(sky_scroll_x[i] >> 6);
            sectors[sector].ceiling_pan_y = static_cast<uint8_t>(sky_scroll_y[i] >> 6);
        }
    }
}

// A 16.16 blend: from 100 to 200 at ratio 32768 gives 150. The product is taken in 64 bits because
// a large difference times 65536 overflows 32.
static int32_t interpolate(int32_t old_value, int32_t value, int32_t ratio)
{
    return old_value + static_cast<int32_t>((int64_t{value} - old_value) * ratio >> 16);
}

static void draw_map(int32_t v, int32_t ratio)
{
    ratio = ratio < 0 ? 0 : (ratio > ONE ? ONE : ratio);
    // Moves the world to its in-between state for drawing; restore_interpolations below must undo
    // it, so nothing may return between the two.
    apply_interpolations(ratio);
    const player_rec& p = players[v];
    int32_t x = 0, y = 0, angle = 0;
    if (game_settings.map_scroll_mode != 0)
    {
        // The two map speeds: forward and turning.
        int32_t* position = game_settings.map_position;
        // The free map position lives in game_settings and advances by one step on each call, with
        // the angle kept in 0 to 2047.
        position[2] = (position[2] + (game_settings.map_zoom[1] >> 3)) & 2047;
        int64_t speed = game_settings.map_zoom[0];
        position[0] += static_cast<int32_t>(sine_table[(position[2] + 512) & 2047] * speed >> 14);
        position[1] -= static_cast<int32_t>(sine_table[position[2] & 2047] * speed >> 14);
        x = position[0];
        y = position[1];
        angle = position[2];
    }
    else if (p.view_sprite >= 0)
    {
        x = p.last_x;
        y = p.last_y;
        angle = p.prev_angle;
    }
    else
    {
        int32_t ox = p.last_x, oy = p.last_y, oa = p.prev_angle;
        int32_t nx = p.pos_x, ny = p.pos_y, na = p.angle;
        if (net_player_count > 1 && v == my_player && overlay_services.predicted_view != nullptr &&
            !overlay_services.predicted_view(&ox, &oy, &oa, &nx, &ny, &na))
        {
            // A refused prediction may have written some of the values, so all six are set again
            // from the player.
            ox = p.last_x, oy = p.last_y, oa = p.prev_angle;
            nx = p.pos_x, ny = p.pos_y, na = p.angle;
        }
        x = interpolate(ox, nx, ratio);
        y = interpolate(oy, ny, ratio);
        // Takes the short way round, from -1024 to 1023: from 2040 to 10 is a turn of 18, not
        // -2030. At half ratio that adds 9, and the mask wraps 2049 to 1.
        int32_t turn = ((na - oa + 1024) & 2047) - 1024;
        angle = (oa + static_cast<int32_t>(int64_t{turn} * ratio >> 16)) & 2047;
    }
    if (game_settings.map_mode == MAP_FULL_SCREEN)
    {
        // Only the full-screen map clears the view; the lines drawn next appear in both map modes.
        fill_view_window(0);
        draw_overhead_map(x, y, p.map_zoom, angle);
    }
    if (overlay_services.draw_automap != nullptr)
    {
        overlay_services.draw_automap(x, y, p.map_zoom, angle);
    }
    restore_interpolations();
    if (game_settings.map_mode == MAP_FULL_SCREEN)
    {
        int32_t e = game_settings.episode, l = game_settings.level;
        int32_t row = game_settings.screen_size > 0 ? 153 : 188;
        const int32_t flags = TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN | TILE_TOP_LEFT;
        // Episode and level are checked before they index the name tables; a bad level still shows
        // the episode's name.
        if (e >= 0 && e < MAX_VOLUMES)
        {
            draw_small_text(1, row, volume_names[e], 0, flags);
            if (l >= 0 && l < LEVELS_PER_VOLUME)
            {
                draw_small_text(1, row + 6, level_names[e * LEVELS_PER_VOLUME + l], 0, flags);
            }
        }
    }
}

// Escape opens the menu (in game or the main menu) and stops the sounds.
static void escape_into_menu()
{
    // Returns before the key is cleared, so with the map open the Escape press is left for other
    // code to read.
    if (key_state[KEY_ESCAPE] == 0 || game_settings.map_mode != 0 || game_settings.help_page != 0 ||
        my_player < 0 || my_player >= MAX_PLAYERS)
    {
        return;
    }
    player_rec& own = players[my_player];
    if (own.view_sprite >= 0 || (own.mode_flags & (PLAYER_MODE_MENU | PLAYER_MODE_TYPING)) != 0)
    {
        return;
    }
    // Cleared so that run_menus, called later in the same pass, doesn't see the press that opened
    // the menu.
    key_state[KEY_ESCAPE] = 0;
    if (overlay_services.halt_all_sounds != nullptr)
    {
        overlay_services.halt_all_sounds();
    }
    if (overlay_services.reset_sound_locks != nullptr)
    {
        overlay_services.reset_sound_locks();
    }
    own.mode_flags = static_cast<uint8_t>(own.mode_flags | PLAYER_MODE_MENU);
    if (alone_and_not_playing_back())
    {
        tics_enabled = 0;
    }
    if (overlay_services.set_menu != nullptr)
    {
        // The menu bit was added without touching the others, so the game bit still tells a
        // running game from the title.
        overlay_services.set_menu((own.mode_flags & PLAYER_MODE_GAME) != 0 ? MENU_IN_GAME
                                                                           : MENU_MAIN);
    }
    view_player = my_player;
}

static bool console_is_open()
{
    return overlay_services.console_open != nullptr && overlay_services.console_open();
}

static void flash_palette(const player_rec& v)
{
    if (v.tint_time >= 1 && v.spit_timer == 0)
    {
        // A tint_time of 10 is passed as 138, the time with bit 128 set.
        if (overlay_services.fade_palette != nullptr)
        {
            overlay_services.fade_palette(v.tint_r, v.tint_g, v.tint_b, v.tint_time | 128, 0);
        }
        palette_tinted = 1;
    }
    else if (palette_tinted != 0)
    {
        // Undoes the tint once, with the colours of the player's current view palette, or
        // base_palette if none are given. A spit timer that is already running gets its green from
        // the next call on.
        const uint8_t* colours = overlay_services.view_palette_colours != nullptr
                                     ? overlay_services.view_palette_colours(v.view_palette)
                                     : nullptr;
        apply_brightness(current_brightness, colours != nullptr ? colours : base_palette);
        palette_tinted = 0;
    }
    else if (v.spit_timer > 0 && overlay_services.fade_palette != nullptr)
    {
        overlay_services.fade_palette(0, 64, 0, (v.spit_timer >> 1) + 128, 0);
    }
}

void draw_frame_overlays(int32_t smoothing_ratio)
{
    // Both numbers index players below, so a bad one skips the whole pass.
    if (view_player < 0 || view_player >= MAX_PLAYERS || my_player < 0 || my_player >= MAX_PLAYERS)
    {
        return;
    }
    if (draw_help_page())
    {
        return;
    }
    // Kept for the whole call: escape_into_menu can set view_player back to my_player halfway
    // through.
    const int32_t v = view_player;
    mark_seen_sectors(players[v]);

    if (game_settings.camera_sprite < 0)
    {
        const player_rec& p = players[v];
        if (game_settings.map_mode != MAP_FULL_SCREEN)
        {
            if (p.view_sprite >= 0)
            {
                if (overlay_services.draw_camera_view != nullptr)
                {
                    overlay_services.draw_camera_view(p.view_sprite);
                }
            }
            else
            {
                if (overlay_services.draw_player_weapon != nullptr)
                {
                    overlay_services.draw_player_weapon(v);
                }
                if (p.third_person == 0 && overlay_services.draw_underwater_mask != nullptr)
                {
                    overlay_services.draw_underwater_mask(v);
                }
            }
        }
        scroll_skies(p);
    }

    if (game_settings.map_mode != 0)
    {
        draw_map(v, smoothing_ratio);
    }

    draw_status_bar(v);
    draw_message_lines();
    // Runs before the menus, so a menu opened here is already handled in this pass.
    escape_into_menu();

    // A reference, so the tests below see the menu bit that escape_into_menu may just have set.
    // The crosshair and input follow the own player, not the viewed one.
    const player_rec& own = players[my_player];
    if (own.view_sprite < 0 && game_settings.map_mode == 0 && game_settings.crosshair != 0 &&
        game_settings.camera_sprite < 0)
    {
        // Looking sideways shifts the crosshair from the centre at 160 by half the look angle: 40
        // puts it at 140. It's clipped to the view window.
        draw_screen_tile((160 - (own.look_angle >> 1)) * ONE, 100 * ONE, ONE, 0, CROSSHAIR_TILE, 0,
                         0, TILE_DESIGN_UNITS | TILE_TRANSLUCENT, view_left, view_top, view_right,
                         view_bottom);
    }

    // While a chat line is typed, neither console nor menus run, so they don't share its keys.
    if ((own.mode_flags & PLAYER_MODE_TYPING) != 0)
    {
        if (overlay_services.chat_send != nullptr)
        {
            overlay_services.chat_send();
        }
    }
    else
    {
        if (overlay_services.console_handle_input != nullptr)
        {
            overlay_services.console_handle_input();
        }
        // Asked after the console's input, so a console opened in this pass already keeps the
        // menus from running.
        if (!console_is_open() && overlay_services.run_menus != nullptr)
        {
            overlay_services.run_menus();
        }
        if (overlay_services.console_draw != nullptr)
        {
            overlay_services.console_draw();
        }
    }

    if (game_settings.tic_pause == 1 && (own.mode_flags & PLAYER_MODE_MENU) == 0 &&
        overlay_services.draw_menu_text != nullptr)
    {
        // Moved down from 100 to 120 while the console is open, and left out while the menu is up.
        overlay_services.draw_menu_text(160, console_is_open() ? 120 : 100, 0, 0, "GAME PAUSED");
    }

    if (game_settings.show_coordinates != 0)
    {
        draw_coordinates(v);
    }
    flash_palette(players[v]);
}

// After this, scroll_skies acts again as soon as the clock is above 0, starting from zero offsets.
void overlays_reset()
{
    std::memset(sky_scroll_x, 0, sizeof(sky_scroll_x));
    std::memset(sky_scroll_y, 0, sizeof(sky_scroll_y));
    sky_scroll_time = 0;
    palette_tinted = 0;
}
