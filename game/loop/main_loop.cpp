// The main loop. Packets that start a level or load a game can arrive inside the timer
// service while the renderer is drawing; they are queued and acted on here, between frames,
// so a level is never replaced under a frame being drawn.
#include "game/loop/main_loop.h"

#include <cstdio>
#include <cstring>

#include "Engine/src/cache.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/draw2d.h"
#include "Engine/src/fixed.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "audio/effects.h"
#include "audio/sound.h"
#include "game/loop/input_fifo.h"
#include "game/loop/rts.h"
#include "game/loop/trace.h"
#include "game/loop/settings.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "game/loop/startup.h"
#include "game/loop/timer_service.h"

// Control alternates between an outer part, which starts a game or shows the intro and demos, and
// an inner pass that repeats until it returns false. A pass handles events and deferred actions,
// runs the tics whose input is complete, then either draws one frame or finishes the level and
// enters the next. Packet handlers hand work over through a ring of copied actions, which is
// emptied before the tics and not while drawing_frame is set. The mode flags of my_player choose
// the branch within a pass.
constexpr int32_t LOCK_LINE_ROWS = 6;
constexpr int32_t LOCK_TEXT_COLOUR = 31;

loop_services_t loop_services;
uint8_t cache_lock_display = 0;
uint8_t demos_shown = 0;

struct deferred_entry_t
{
    deferred_action_t action;
    int32_t length;
    uint8_t bytes[MAX_DEFERRED_BYTES];
};

// A ring: the live entries start at deferred_first and run for deferred_count places, wrapping at
// the end. With first 14 and count 3 they occupy 14, 15 and 0, and the next one goes to 17 % 16 =
// 1.
static deferred_entry_t deferred[MAX_DEFERRED_ACTIONS];
static int32_t deferred_first = 0;
static int32_t deferred_count = 0;
// While this is set new actions can still be queued, but run_deferred_actions leaves them waiting.
// Each way out of the drawing step has to clear it again.
static bool drawing_frame = false;

void main_loop_reset()
{
    deferred_first = 0;
    deferred_count = 0;
    drawing_frame = false;
    cache_lock_display = 0;
    demos_shown = 0;
}

bool defer_game_action(deferred_action_t action, const uint8_t* bytes, int32_t length)
{
    if (action == nullptr || length < 0 || length > MAX_DEFERRED_BYTES ||
        deferred_count >= MAX_DEFERRED_ACTIONS)
    {
        return false;
    }
    deferred_entry_t& e = deferred[(deferred_first + deferred_count) % MAX_DEFERRED_ACTIONS];
    e.action = action;
    e.length = length;
    if (length > 0)
    {
        std::memcpy(e.bytes, bytes, static_cast<size_t>(length));
    }
    deferred_count++;
    return true;
}

void run_deferred_actions()
{
    // An action may itself queue more (it loads, the loader runs the timer service): those
    // run in this same call, after it.
    while (!drawing_frame && deferred_count > 0)
    {
        // The entry is copied out and taken off the ring before it runs. An action that queues
        // more could otherwise overwrite the bytes it is reading, and a nested call would run the
        // same entry again.
        deferred_entry_t e = deferred[deferred_first];
        deferred_first = (deferred_first + 1) % MAX_DEFERRED_ACTIONS;
        deferred_count--;
        e.action(e.bytes, e.length);
    }
}

static void call(void (*service)())
{
    if (service != nullptr)
    {
        service();
    }
}

// Items respawn only in MODE_MATCH_SPAWN, inventory in every mode except MODE_MATCH_NO_SPAWN, so
// any third mode gives items 0 and inventory 1. For monsters only the chosen value is written, 1
// at skill 4; the live respawn_monsters is not touched here.
void set_respawn_flags()
{
    game_settings_t& g = game_settings;
    int32_t items = g.chosen_game_mode == MODE_MATCH_SPAWN ? 1 : 0;
    int32_t inventory = g.chosen_game_mode == MODE_MATCH_NO_SPAWN ? 0 : 1;
    g.chosen_respawn_items = items;
    g.respawn_items = items;
    g.respawn_inventory = inventory;
    g.chosen_respawn_inventory = inventory;
    g.chosen_respawn_monsters = g.chosen_skill == 4 ? 1 : 0;
}

// Test runs before level entry exists: the game is played over the world as it stands.
static void play_without_level()
{
    input_fifo_reset();
    executed_tics = 0;
    last_tic_time = game_clock;
    // A plain assignment, which also drops the end-of-level and restart bits; left set, they would
    // send the next pass to level entry again instead of drawing.
    players[my_player].mode_flags = PLAYER_MODE_GAME;
    tics_enabled = 1;
}

static void start_game()
{
    if (loop_services.new_game != nullptr)
    {
        loop_services.new_game(game_settings.chosen_episode, game_settings.chosen_level,
                               game_settings.chosen_skill);
    }
    if (loop_services.enter_level != nullptr)
    {
        loop_services.enter_level(PLAYER_MODE_GAME);
    }
    else if (run_hook_active())
    {
        play_without_level();
    }
}

static void start_network_game()
{
    set_respawn_flags();
    call(loop_services.waitforeverybody);
    call(loop_services.reset_inventories);
}

// With start_action 0 the intro is shown, or a network game on a named user map starts straight
// away; 1 starts a new game; any other value only recomputes the view.
void main_loop_outer()
{
    game_settings_t& g = game_settings;
    for (;;)
    {
        // 1.-4.
        if (g.start_action == 0)
        {
            if (net_player_count > 1 && user_map_name[0] != 0)
            {
                g.chosen_level = 7;
                g.level = 7;
                g.episode = g.chosen_episode;
                g.skill = g.chosen_skill;
                start_network_game();
                start_game();
            }
            else
            {
                call(loop_services.play_intro);
            }
        }
        else if (g.start_action == 1)
        {
            if (net_player_count > 1)
            {
                start_network_game();
            }
            start_game();
        }
        else
        {
            call(loop_services.recompute_view_window);
        }

        // 5.
        if (g.start_action != 0)
        {
            // Cleared on the way out, so that the next return to the outer part begins with the
            // intro and demos unless something asks for a start again.
            g.start_action = 0;
            return;
        }
        if (loop_services.play_demos == nullptr || loop_services.play_demos() == 0)
        {
            g.start_action = 0;
            return;
        }
        FX_HaltAll();
        sound_reset_locks();
        demos_shown = 1;
    }
}

// A menu or help page stops the tics of a lone player only: with a second player, or with
// record_state 2, they go on behind it.
bool game_is_running()
{
    uint8_t flags = players[my_player].mode_flags;
    if ((flags & PLAYER_MODE_GAME) == 0)
    {
        return false;
    }
    return game_settings.record_state == 2 || game_settings.player_count > 1 ||
           (game_settings.help_page == 0 && (flags & PLAYER_MODE_MENU) == 0);
}

int32_t smoothing_ratio()
{
    uint8_t flags = players[my_player].mode_flags;
    bool alone = game_settings.help_page == 0 && game_settings.player_count < 2 &&
                 (flags & PLAYER_MODE_MENU) == 0;
    if (!alone && game_settings.player_count <= 1 && game_settings.record_state != 2)
    {
        return RATIO_ONE;
    }
    // The step per clock unit is divided out first, and the product is 64-bit so that a long stall
    // cannot overflow before the clamp. With tic_length() at 4 a unit is worth 16384: 3 units give
    // 49152, 5 give 81920, cut to 65536.
    int64_t ratio = static_cast<int64_t>(wrap_sub(game_clock, last_tic_time)) * (RATIO_ONE / tic_length());
    return static_cast<int32_t>(ratio < 0 ? 0 : (ratio > RATIO_ONE ? RATIO_ONE : ratio));
}

// Step 3d: every tic for which all players in the chain have a record.
static bool run_available_tics()
{
    int16_t chain[MAX_PLAYERS];
    // Only records beyond the margin are used: with 12 own records, 10 executed tics and a margin
    // of 1, the condition holds at the lead of 2 and fails once it is 1.
    while (input_fifo_end[my_player] - executed_tics > jitter_margin)
    {
        int32_t count = chain_players(chain);
        for (int32_t k = 0; k < count; k++)
        {
            // executed_tics is also the index of the next tic, so a player whose end equals it has
            // no record for that tic yet.
            if (input_fifo_end[chain[k]] <= executed_tics)
            {
                return false;
            }
        }
        if (one_game_tic())
        {
            return true;
        }
    }
    return false;
}

// Step 4e: the cache entries and the first ten remote sounds held at lock 200 or more, one
// line each.
static void draw_locked_entries()
{
    int32_t row = 0;
    char line[64];
    for (int32_t i = 0; i < cacnum && i < MAXCACHEOBJECTS; i++)
    {
        if (cache_entries[i].lock != nullptr && *cache_entries[i].lock >= CACHE_LOCK_HELD)
        {
            str_format(line, sizeof(line), "Locked- %d: Leng:%d, Lock:%d", i, cache_entries[i].length,
                       *cache_entries[i].lock);
            draw_engine_text(0, row, LOCK_TEXT_COLOUR, -1, line, TEXT_FONT_SMALL);
            row += LOCK_LINE_ROWS;
        }
    }
    for (int16_t k = 1; k <= 10 && k < rts_cache_slots && rts_lump_locks != nullptr; k++)
    {
        if (rts_lump_locks[k] >= CACHE_LOCK_HELD)
        {
            str_format(line, sizeof(line), "RTS Locked %hd:", k);
            draw_engine_text(0, row, LOCK_TEXT_COLOUR, -1, line, TEXT_FONT_SMALL);
            row += LOCK_LINE_ROWS;
        }
    }
}

bool main_loop_pass()
{
    player_rec& me = players[my_player];

    // 1.
    if ((me.mode_flags & PLAYER_MODE_QUIT) != 0)
    {
        game_exit(" ");
    }
    run_hook_check_end();

    // 2.
    display_pump_events();
    timer_poll();
    run_deferred_actions();

    // 3.
    if (game_is_running())
    {
        if (net_player_count > 1)
        {
            call(loop_services.predict_own_movement);
        }
        if (input_services.receive_packets != nullptr)
        {
            input_services.receive_packets();
        }
        // receive_packets may just have queued a level start or load; it has to take effect before
        // the tics below, which would otherwise run on the old level.
        run_deferred_actions();
        if (net_player_count < 2)
        {
            jitter_margin = 0;
        }
        if (run_available_tics())
        {
            return true;
        }
    }

    // 4.
    if ((me.mode_flags & (PLAYER_MODE_END_OF_LEVEL | PLAYER_MODE_RESTART)) == 0)
    {
        bool console = input_services.console_open != nullptr && input_services.console_open();
        call(loop_services.cheat_keys);
        if (!console)
        {
            call(loop_services.local_keys);
        }
        int32_t ratio = smoothing_ratio();
        // A full-screen switch asked for while drawing would free the frame under it.
        drawing_frame = true;
        display_hold_switch(true);
        if (loop_services.draw_game_view != nullptr)
        {
            loop_services.draw_game_view(view_player, ratio);
        }
        if (loop_services.draw_frame_overlays != nullptr)
        {
            loop_services.draw_frame_overlays(ratio);
        }
        // In demo mode the frame is not flipped here and the loop goes back to the outer part;
        // both holds are released first, as on the normal way out.
        if ((me.mode_flags & PLAYER_MODE_DEMO) != 0)
        {
            drawing_frame = false;
            display_hold_switch(false);
            return false;
        }
        if (cache_lock_display != 0)
        {
            draw_locked_entries();
        }
        call(loop_services.show_sync_warnings);
        flip_page();
        drawing_frame = false;
        display_hold_switch(false);
        return true;
    }

    // 5.
    if ((me.mode_flags & PLAYER_MODE_END_OF_LEVEL) != 0)
    {
        call(loop_services.finish_demo_recording);
        // screen_size is 0 only while the view window is recomputed for the bonus screen; the
        // player's own size is put back right after.
        int32_t kept = game_settings.screen_size;
        game_settings.screen_size = 0;
        tics_enabled = 0;
        call(loop_services.recompute_view_window);
        game_settings.screen_size = kept;
        if (loop_services.show_bonus_screen != nullptr)
        {
            loop_services.show_bonus_screen(0);
        }
        if (game_settings.end_of_game != 0)
        {
            game_settings.end_of_game = 0;
            if (game_settings.player_count < 2)
            {
                me.mode_flags = PLAYER_MODE_MENU;
                call(loop_services.open_main_menu);
                return false;
            }
            game_settings.chosen_level = 0;
            game_settings.level = 0;
        }
    }

    // 6.
    tics_enabled = 0;
    if (net_player_count > 1)
    {
        // This drops the end-of-level and restart bits in a network game; a lone player's bits
        // reach enter_level as they are.
        me.mode_flags = PLAYER_MODE_GAME;
    }
    if (loop_services.enter_level != nullptr)
    {
        loop_services.enter_level(me.mode_flags);
    }
    else if (run_hook_active())
    {
        play_without_level();
    }
    return true;
}

void main_loop()
{
    for (;;)
    {
        main_loop_outer();
        while (main_loop_pass())
        {
        }
    }
}
