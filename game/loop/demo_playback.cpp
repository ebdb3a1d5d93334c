// The playback loop between games. It plays demo1.dmo to demo9.dmo in turn; while no demo
// opens it is the title's loop, in which the menus start a game (the own game state 4) or
// leave the program (0x80). Playback feeds the fifo itself: the timer service stays off, so
// the tics run only on the demo's records, at the clock's pace.
#include <cstdio>

#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/fixed.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/palette.h"
#include "Engine/src/screen_tile.h"
#include "game/config/control.h"
#include "game/loop/demo.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/loop/startup.h"
#include "game/loop/trace.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"

// The own player's whole mode byte is set to this value, so the menu bit is off for as long as a
// message is being typed.
constexpr uint8_t MODE_TYPING = 0x10;
constexpr int32_t FUNCTION_SEND_MESSAGE = 37;
constexpr int32_t FADE_STEP = 7;
constexpr int32_t FADE_FULL = 63;

static void call(void (*service)())
{
    if (service != nullptr)
    {
        service();
    }
}

static bool console_is_open()
{
    return input_services.console_open != nullptr && input_services.console_open();
}

static void fade(int32_t from, int32_t to, int32_t step)
{
    if (playback_seams.fade_palette != nullptr)
    {
        playback_seams.fade_palette(from, to, step);
    }
}

static void draw_border()
{
    call(level_seams.draw_view_border);
}

// Step 3: the title's first frame when no demo opens.
static void show_title_frame()
{
    // Going dark before the border and menus are drawn, and coming back only after the flip, keeps
    // the change of picture out of sight.
    fade(0, FADE_FULL, FADE_STEP);
    draw_border();
    call(playback_seams.console_input);
    if (!console_is_open())
    {
        call(playback_seams.run_menus);
    }
    call(playback_seams.console_draw);
    apply_brightness(game_settings.brightness / 4, base_palette);
    flip_page();
    fade(FADE_FULL, 0, -FADE_STEP);
    // With no records counted, step a of playback redraws the border on each pass and
    // play_due_tics is not reached.
    game_settings.demo_buffer_count = 0;
}

// Step 5b: the tics that are due, then the frame between the last two.
static void play_due_tics(uint8_t& own)
{
    // The clock is tested first because a successful demo_feed_tic uses up one record of every
    // player, and none may be taken before its tic is due. wrap_sub keeps the difference right
    // when the clock wraps.
    while (wrap_sub(game_clock, tic_clock) >= tic_length() && demo_feed_tic())
    {
        one_game_tic();
    }
    if (!console_is_open())
    {
        call(loop_services.local_keys);
    }
    // Time since the last tic as a share of RATIO_ONE: half a tic gives about half of it. The
    // product is 64-bit because a demo that has run dry can leave many tics due; the clamp then
    // holds r at RATIO_ONE.
    int64_t ratio = static_cast<int64_t>(wrap_sub(game_clock, tic_clock)) * (RATIO_ONE / tic_length());
    int32_t r = static_cast<int32_t>(ratio < 0 ? 0 : (ratio > RATIO_ONE ? RATIO_ONE : ratio));
    if (loop_services.draw_game_view != nullptr)
    {
        loop_services.draw_game_view(view_player, r);
    }
    if (loop_services.draw_frame_overlays != nullptr)
    {
        loop_services.draw_frame_overlays(r);
    }
    if (game_settings.player_count > 1 && own != 0 && input_services.receive_packets != nullptr)
    {
        input_services.receive_packets();
    }
}

// Step 5d: the console and the menus, or the message being typed.
static void run_console_and_menus(uint8_t& own)
{
    if ((own & MODE_TYPING) == 0)
    {
        call(playback_seams.console_input);
        bool console = console_is_open();
        if (!console)
        {
            call(playback_seams.run_menus);
        }
        call(playback_seams.console_draw);
        if (game_settings.player_count > 1 && !console && control_function_active(FUNCTION_SEND_MESSAGE) != 0)
        {
            // Emptying the key queue and clearing the function keeps the key that started the
            // message out of its text.
            keyboard_flush();
            control_clear_function(FUNCTION_SEND_MESSAGE);
            call(playback_seams.clear_chat);
            own = MODE_TYPING;
        }
        return;
    }
    if (playback_seams.chat_send != nullptr && playback_seams.chat_send())
    {
        own = PLAYER_MODE_MENU;
    }
}

int32_t playback()
{
    game_settings_t& g = game_settings;
    // 1.
    if (tics_enabled != 0)
    {
        return 0;
    }
    for (;;)
    {
        // 2. RECHECK
        call(playback_seams.redraw_status_bar);
        // Read before enter_level, which may change the mode flags, so that the menu can be put
        // back over the new demo below.
        bool menu_was_open = (players[my_player].mode_flags & PLAYER_MODE_MENU) != 0;
        clear_permanent_tiles();
        // The player counts are tested first, so no demo is opened in a game with two or more
        // network or fake players.
        bool opened = net_player_count < 2 && g.fake_player_count < 2 && demo_open_read(next_demo);
        if (!opened)
        {
            // 3.
            if (next_demo > 1)
            {
                // A failed open past demo 1 starts the row again: with demo1 to demo3 present, 4
                // fails and the next round opens 1. Only a failure at 1 leads to the title, so
                // this cannot loop for ever.
                next_demo = 1;
                continue;
            }
            show_title_frame();
        }
        else
        {
            // 4.
            next_demo = static_cast<uint8_t>(next_demo >= DEMO_COUNT ? 1 : next_demo + 1);
            // Must be set before enter_level, because level entry starts a recording when the
            // state is 1.
            g.record_state = 2;
            enter_level(LEVEL_DEMO_PLAYBACK);
        }
        if (!opened || menu_was_open || keyboard_key_waiting() != 0 || net_player_count > 1)
        {
            call(level_seams.stop_all_sounds);
            call(level_seams.reset_sound_locks);
            players[my_player].mode_flags |= PLAYER_MODE_MENU;
        }
        // 5.
        tics_enabled = 0;
        keyboard_flush();
        bool recheck = false;
        while (!recheck)
        {
            uint8_t& own = players[my_player].mode_flags;
            display_pump_events();
            timer_poll();
            run_hook_check_end();
            // a.
            if (g.demo_buffer_count <= 0)
            {
                // The records have run out. With the menu up the next demo is started behind it;
                // without the menu playback ends with 1.
                if (opened)
                {
                    demo_close_playback();
                    opened = false;
                    g.playback_version = 0;
                    if ((own & PLAYER_MODE_MENU) == 0)
                    {
                        return 1;
                    }
                    recheck = true;
                    continue;
                }
                draw_border();
            }
            // b.
            else if (opened)
            {
                play_due_tics(own);
            }
            // c.
            if ((own & PLAYER_MODE_MENU) != 0 && (own & PLAYER_MODE_END_OF_LEVEL) != 0)
            {
                std::printf("playback(1) :: goto RECHECK:\n");
                recheck = true;
                continue;
            }
            // d.
            run_console_and_menus(own);
            // e.
            call(playback_seams.draw_message_lines);
            if (g.camera_sprite != g.camera_memory)
            {
                g.camera_memory = g.camera_sprite;
                g.camera_time = game_clock + 2 * TickRate;
            }
            // f.
            if (input_services.receive_packets != nullptr)
            {
                input_services.receive_packets();
            }
            flip_page();
            // g.
            if (own == PLAYER_MODE_QUIT || own == PLAYER_MODE_GAME)
            {
                demo_close_playback();
                g.playback_version = 0;
                return 0;
            }
        }
    }
}
