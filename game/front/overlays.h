// Everything drawn over the 3D view in one frame, in its fixed order: help pictures, weapon
// or camera view, the overhead map, the status bar, messages, the Escape key into the menu,
// crosshair, chat or console and menus, the pause text, coordinates and palette flashes.
// Owns the services it calls in other modules, the accumulators of the scrolling-sky sectors
// (the level's sky list) and the palette-tint state.
#pragma once

#include <cstdint>

#include "game/sim/level_tables.h"

constexpr int32_t HELP_PAGE_1_TILE = 3280;
constexpr int32_t HELP_PAGE_2_TILE = 2445;
constexpr int32_t CROSSHAIR_TILE = 2523;
constexpr int32_t SKY_SCROLL_TICKS = 6;
constexpr int32_t MENU_IN_GAME = 50;
constexpr int32_t MENU_MAIN = 0;
constexpr int32_t MENU_HELP_FIRST = 400;
constexpr int32_t MENU_HELP_LAST = 405;
constexpr int32_t MAP_OVER_VIEW = 1;
constexpr int32_t MAP_FULL_SCREEN = 2;

// Routines of other modules the overlays call; a null entry is skipped (not there yet).
struct overlay_services_t
{
    void (*draw_player_weapon)(int32_t player);
    void (*draw_underwater_mask)(int32_t player);
    void (*draw_camera_view)(int16_t sprite);
    void (*draw_automap)(int32_t x, int32_t y, int32_t zoom, int32_t angle);
    // The own player's predicted position and angle, at the last tic and now, in a network
    // game; false without a prediction.
    bool (*predicted_view)(int32_t* old_x, int32_t* old_y, int32_t* old_angle, int32_t* x,
                           int32_t* y, int32_t* angle);
    void (*update_view_window)();
    int32_t (*frag_bar_height)();
    // game_clock := the time of the last game tic (the clock starts again where tics stopped).
    void (*restart_clock_from_last_tic)();
    void (*halt_all_sounds)();
    void (*reset_sound_locks)();
    void (*set_menu)(int32_t menu);
    int32_t (*current_menu)();
    void (*run_menus)();
    int32_t (*draw_menu_text)(int32_t x, int32_t y, int32_t shade, int32_t palette,
                              const char* text);
    void (*chat_send)();
    void (*console_handle_input)();
    bool (*console_open)();
    void (*console_draw)();
    void (*fade_palette)(int32_t r, int32_t g, int32_t b, int32_t step, int32_t present);
    // The 768 colours of a view palette (VIEW_PALETTE_*); null when not loaded.
    const uint8_t* (*view_palette_colours)(int32_t view_palette);
    uint32_t (*player_map_crc)(int32_t player);
};

extern overlay_services_t overlay_services;

// The 16-bit x and y accumulators of the level's sky sectors (sky_sectors), whose ceilings
// pan with the viewed player's facing, and the clock time of the next step.
extern int16_t sky_scroll_x[MAX_SKY_SECTORS];
extern int16_t sky_scroll_y[MAX_SKY_SECTORS];
extern int32_t sky_scroll_time;
// The palette shown is tinted by a flash and must be put back.
extern uint8_t palette_tinted;

// Draws everything over the 3D view for this frame (after draw_game_view).
void draw_frame_overlays(int32_t smoothing_ratio);

// Services kept; state back to start-up.
void overlays_reset();
