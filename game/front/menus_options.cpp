// The options and setup pages: options, game options, sound, mouse with its buttons and
// axes, keyboard, video and the parental lock-out with its password.
#include <cstring>

#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/palette.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/world.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/config/command_line.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/front/game_view.h"
#include "game/front/menus_local.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/front/text_entry.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/loop/utils.h"
#include "game/script/script_tables.h"
#include "game/sim/level_tables.h"
#include "game/sim/player.h"

// Shows and changes the player's settings for play, sound, mouse, keys, picture and the parental
// lock. run_option_page picks the handler for a menu number; a handler draws its rows from the
// current values, runs any sliders, then acts on the row its cursor returns. Most changes are
// written straight to the live settings and take effect at once, but a new video mode is packed
// into bytes and queued to run between frames. The pages share menu_row, the left/right switch and
// the waiting-key flag, so a handler sets or clears these around its own use.
static constexpr int32_t ONE = 65536;
static constexpr int32_t SLIDER_X = 247;
static constexpr int32_t RESOLUTION_X = 190;
static constexpr int32_t LIST_X = 15;
static constexpr int32_t LIST_Y = 47;
static constexpr int32_t LIST_STEP = 8;
static constexpr int32_t LIST_VALUE_X = 120;
static constexpr int32_t LIST_SHADE_OTHER = 16;

// The list pages' cursor sits left of the small-font rows, on their middle.
static int32_t list_cursor(int32_t y, int32_t count)
{
    return menu_cursor(LIST_X + 9, y + 6, LIST_STEP, count, SMALL_CURSOR_SCALE);
}

static int32_t option_cursor(int32_t count)
{
    return menu_cursor(OPTION_CURSOR_X, ROW_Y, ROW_STEP, count, ONE);
}

// Any value other than 0 counts as on, so the result is always 0 or 1: 5 becomes 0, and 0 becomes
// 1.
static int32_t toggled(int32_t value)
{
    return value != 0 ? 0 : 1;
}

// ---- 200 ----

static const char* const option_rows[] = {"GAME OPTIONS", "SETUP KEYBOARD", "SETUP MOUSE",
                                          "SETUP SOUND",  "SETUP VIDEO",    "RECORD"};

static void run_options_menu()
{
    game_settings_t& g = game_settings;
    draw_menu_title("OPTIONS");
    // Decides the record row: within a game it is grey and reads OFF, whatever was chosen.
    const bool in_game = own_in_game();
    for (int32_t r = 0; r < 5; r++)
    {
        draw_option_row(r, option_rows[r], nullptr, false);
    }
    draw_option_row(5, option_rows[5], in_game ? "OFF" : on_off(g.chosen_record == 1), in_game);
    switch (option_cursor(6))
    {
    case -1:
        back_to_top();
        break;
    case 0:
        set_menu(MENU_GAME_OPTIONS);
        break;
    case 1:
        set_menu_row(MENU_KEYBOARD, 7);
        break;
    case 2:
        set_menu(MENU_MOUSE);
        break;
    case 3:
        set_menu(MENU_SOUND);
        break;
    case 4:
        set_menu(MENU_VIDEO);
        // The video page opens on the mode in use with nothing pending, so a selection abandoned
        // earlier does not come back.
        video_mode_index = current_mode_index();
        video_mode_pending = 0;
        break;
    case 5:
        // Outside a game this flips the wish to record the next one. Inside a game it cannot begin
        // a recording, only stop one whose record_state is 1.
        if (!in_game)
        {
            g.chosen_record = g.chosen_record == 1 ? 0 : 1;
        }
        else if (g.record_state == 1 && menu_seams.stop_demo_recording != nullptr)
        {
            menu_seams.stop_demo_recording();
        }
        break;
    default:
        break;
    }
}

// ---- 702 ----

static const char* const tilt_names[] = {"OFF", "ON", "FULL"};

// A setting of 0 alone is not enough: the vote must be set too. The same test greys the row and
// blocks the change.
static bool host_disabled_autoaim()
{
    return autoaim_vote != 0 && game_settings.auto_aim == 0;
}

static const char* autoaim_text(int32_t value)
{
    switch (value)
    {
    case 0:
        return "AUTOAIM DISABLED BY HOST";
    case 1:
        return "AUTOAIM BULLET ONLY";
    default:
        return "AUTOAIM REGULAR FULL";
    }
}

static void run_game_options_menu()
{
    game_settings_t& g = game_settings;
    draw_menu_title("GAME OPTIONS");
    draw_option_row(0, "SHADOWS", on_off(g.shadows), false);
    // The value is checked before it indexes tilt_names; one outside 0 to 2 reads OFF.
    draw_option_row(1, "SCREEN TILTING", tilt_names[g.tilt >= 0 && g.tilt <= 2 ? g.tilt : 0], false);
    draw_option_row(2, "CINEMATICS", on_off(g.show_cinematics), false);
    // This setting and the next are stored the other way round from their labels: 0 reads ON.
    draw_option_row(3, "WEAPON MODEL", on_off(g.hide_weapon == 0), false);
    draw_option_row(4, "WEAPON SWITCH", on_off(g.weapon_auto_switch == 0), false);
    draw_option_row(5, autoaim_text(g.auto_aim), nullptr, host_disabled_autoaim());
    draw_option_row(6, "PARENTAL LOCK", nullptr, false);
    switch (option_cursor(7))
    {
    case -1:
        set_menu(MENU_OPTIONS);
        break;
    case 0:
        g.shadows = toggled(g.shadows);
        break;
    case 1:
        // The row can show three states but switches between two: 0 goes to 1, and both 1 and 2 go
        // to 0.
        g.tilt = g.tilt == 0 ? 1 : 0;
        break;
    case 2:
        g.show_cinematics = toggled(g.show_cinematics);
        break;
    case 3:
        g.hide_weapon = toggled(g.hide_weapon);
        // The view window is worked out again because the weapon setting has just changed.
        update_view_window();
        break;
    case 4:
        g.weapon_auto_switch = toggled(g.weapon_auto_switch);
        break;
    case 5:
        if (!host_disabled_autoaim())
        {
            // Alternates between 1 and 2, and takes 0 to 1. It never gives 0, the value shown as
            // disabled by the host.
            g.auto_aim = g.auto_aim % 2 + 1;
        }
        break;
    case 6:
        set_menu(MENU_LOCKOUT);
        break;
    default:
        break;
    }
}

// ---- 700 ----

static bool no_sound_device()
{
    return FXDevice == 1;
}

static bool no_music_device()
{
    return MusicDevice == 1;
}

// The level's song in a game, the main theme outside one.
static void play_menu_music()
{
    const game_settings_t& g = game_settings;
    // Both indexes are checked before volume_music is read. Out of range or outside a game, the
    // main theme plays.
    if (own_in_game() && g.episode >= 0 && g.episode < MAX_VOLUMES && g.level >= 0 &&
        g.level < LEVELS_PER_VOLUME)
    {
        sound_play_music(volume_music[g.episode][g.level]);
    }
    else
    {
        sound_play_music(special_music[0]);
    }
}

// A volume slider over volume / 4; the volume changed is applied at once.
static void volume_slider(int32_t row, int32_t y, int32_t* volume, bool greyed, void (*apply)(int32_t))
{
    // The slider works on a quarter of the volume, so 200 is handled as 50 and the finest change
    // is 4.
    int32_t v = *volume >> 2;
    menu_slider(SLIDER_X, y, &v, 4, menu_row == row && !greyed, 0, greyed ? PALETTE_GREY : 0);
    // The comparison is with the rounded value, so a volume that is not a multiple of four is
    // changed as soon as the page is shown: 203 gives 50, which is stored and applied as 200.
    if (v << 2 != *volume)
    {
        *volume = v << 2;
        apply(*volume);
    }
}

static void run_sound_menu()
{
    draw_menu_title("SOUND");
    // Used for the rows that depend on sound being on. The two switches themselves are grey only
    // without a device, so that sound or music turned off can be turned on again.
    const bool sound_grey = no_sound_device() || SoundToggle == 0;
    const bool music_grey = no_music_device() || MusicToggle == 0;
    draw_option_row(0, "SOUND", on_off(SoundToggle), no_sound_device());
    draw_option_row(1, "MUSIC", on_off(MusicToggle), no_music_device());
    draw_option_row(2, "SOUND VOLUME", nullptr, sound_grey);
    draw_option_row(3, "MUSIC VOLUME", nullptr, music_grey);
    draw_option_row(4, "BRAX TALK", on_off(VoiceToggle), sound_grey);
    draw_option_row(5, "AMBIENCE", on_off(AmbienceToggle), sound_grey);
    draw_option_row(6, "FLIP STEREO", on_off(ReverseStereo), sound_grey);
    draw_option_row(7, "OPPONENT SOUND", on_off(OpponentSoundToggle), sound_grey);
    // The sliders handle rows 2 and 3 themselves, which is why the switch below has no cases for
    // them.
    volume_slider(2, ROW_Y + ROW_STEP * 2, &FXVolume, sound_grey, FX_SetMasterVolume);
    volume_slider(3, ROW_Y + ROW_STEP * 3, &MusicVolume, music_grey, music_set_volume);
    switch (option_cursor(8))
    {
    case -1:
        set_menu_row(MENU_OPTIONS, 3);
        break;
    case 0:
        if (!no_sound_device())
        {
            SoundToggle = toggled(SoundToggle);
            // Turning sound off also ends what is already playing, and only then are the sound
            // locks reset.
            if (SoundToggle == 0)
            {
                FX_HaltAll();
                sound_reset_locks();
            }
        }
        break;
    case 1:
        if (!no_music_device())
        {
            MusicToggle = toggled(MusicToggle);
            if (MusicToggle == 0)
            {
                music_stop();
            }
            else
            {
                // The song is picked anew and not merely resumed, because the player may have
                // entered or left a game since the music was stopped.
                play_menu_music();
                music_resume();
            }
        }
        break;
    case 4:
        // On a grey row the value is assigned to itself, so choosing it changes nothing.
        VoiceToggle = sound_grey ? VoiceToggle : toggled(VoiceToggle);
        break;
    case 5:
        AmbienceToggle = sound_grey ? AmbienceToggle : toggled(AmbienceToggle);
        break;
    case 6:
        if (!sound_grey)
        {
            ReverseStereo = toggled(ReverseStereo);
            FX_SetStereoSwap(ReverseStereo);
        }
        break;
    case 7:
        OpponentSoundToggle = sound_grey ? OpponentSoundToggle : toggled(OpponentSoundToggle);
        break;
    default:
        break;
    }
}

// ---- 701, 704, 705 ----

static bool mouse_controller_type()
{
    return ControllerType == 1 || ControllerType == 7;
}

static void run_mouse_menu()
{
    game_settings_t& g = game_settings;
    player_rec& own = players[my_player];
    draw_menu_title("MOUSE SETUP");
    const bool no_mouse = !mouse_controller_type();
    draw_option_row(0, "X SENSITIVITY", nullptr, false);
    draw_option_row(1, "Y SENSITIVITY", nullptr, false);
    draw_option_row(2, "MOUSE AIM TYPE", MouseAiming != 0 ? "TOGGLE" : "HELD", no_mouse);
    // Aiming can be switched here only when the aim type is TOGGLE; with HELD the row is grey and
    // its case below does nothing. The value lives in the player's record, not in the settings.
    draw_option_row(3, "MOUSE AIMING", on_off(own.aim_mode), no_mouse || MouseAiming == 0);
    draw_option_row(4, "MOUSE AIMING FLIP", on_off(g.mouse_aim_flipped), false);
    draw_option_row(5, "MOUSE CURSOR", mouse_captured != 0 ? "TAKEN" : "FREE'D", false);
    draw_option_row(6, "BUTTON SETUP...", nullptr, false);
    draw_option_row(7, "DIGITAL AXES SETUP...", nullptr, false);
    // The slider changes a local copy that is written back on every call, moved or not. Rows 0 and
    // 1 therefore need no case in the switch.
    int32_t sx = control_mouse_sens_x();
    menu_slider(SLIDER_X, ROW_Y, &sx, 1, menu_row == 0, 0, 0);
    control_set_mouse_sens_x(sx);
    int32_t sy = control_mouse_sens_y();
    menu_slider(SLIDER_X, ROW_Y + ROW_STEP, &sy, 1, menu_row == 1, 0, 0);
    control_set_mouse_sens_y(sy);
    if (menu_row == 0)
    {
        draw_hint("*** SHORTCUT: ALT-M ***");
    }
    switch (option_cursor(8))
    {
    case -1:
        set_menu_row(MENU_OPTIONS, 2);
        break;
    case 2:
        if (!no_mouse)
        {
            MouseAiming = toggled(MouseAiming);
        }
        break;
    case 3:
        if (!no_mouse && MouseAiming != 0)
        {
            own.aim_mode = toggled(own.aim_mode);
        }
        break;
    case 4:
        g.mouse_aim_flipped = toggled(g.mouse_aim_flipped);
        break;
    case 5:
        display_set_mouse_capture(mouse_captured == 0);
        break;
    case 6:
        set_menu(MENU_MOUSE_BUTTONS);
        break;
    case 7:
        set_menu(MENU_MOUSE_AXES);
        break;
    default:
        break;
    }
}

// The function after f (step 1) or before it (step -1) in the ring none, 0..54.
static int32_t step_function(int32_t f, int32_t step)
{
    // Adding 1 moves none from -1 to 0, so that the ring starts at zero. With 55 functions the
    // ring has 56 places: stepping on from 54 gives 56, which wraps to 0 and returns -1, none.
    int32_t n = f + 1 + step;  // 0 is none
    const int32_t ring = NUM_GAME_FUNCTIONS + 1;
    // The remainder of a negative number is negative in C++, so the ring is added and the
    // remainder taken again: stepping back from none gives -1, then 55, and returns function 54.
    n = ((n % ring) + ring) % ring;
    return n - 1;
}

// A function without a name, as an empty assignment may be, reads as three dots.
static const char* function_text(int32_t f)
{
    const char* name = game_function_name(f);
    return name != nullptr ? name : "...";
}

// A list of assignments; left and right step the one under the cursor, Delete clears it.
static void run_assignment_list(const char* title, const char* const* labels, int32_t* const* slots,
                                int32_t count, int32_t back_row)
{
    // labels and slots run side by side and need count entries each. The slots point at the live
    // assignments, so a step takes effect without any confirmation.
    draw_menu_title(title);
    for (int32_t i = 0; i < count; i++)
    {
        int32_t shade = i == menu_row ? 0 : LIST_SHADE_OTHER;
        int32_t y = LIST_Y + LIST_STEP * i;
        draw_small_text_shaded(LIST_X, y, labels[i], shade, 0, TEXT_FLAGS);
        draw_small_text_shaded(LIST_VALUE_X, y, function_text(*slots[i]), shade, 0, TEXT_FLAGS);
    }
    draw_hint("*** USE ARROWS OR DEL KEY ***");
    menu_left_right = 1;
    // Must be read before menu_cursor handles the input; it separates the select key, which does
    // nothing on this page, from the arrows that step the function.
    const bool choosing = select_down();
    int32_t r = list_cursor(LIST_Y, count);
    menu_left_right = 0;
    if (r == -1)
    {
        set_menu_row(MENU_MOUSE, back_row);
        return;
    }
    // Taken after menu_cursor, which may have moved the row during this call.
    const int32_t row = menu_row;
    if (r >= 0 && !choosing && (left_key() || right_key()))
    {
        *slots[row] = step_function(*slots[row], left_key() ? -1 : 1);
        menu_sound(MENU_SOUND_MOVE);
        clear_left_right();
    }
    // Tested apart from the cursor's result, because Delete is not reported as a chosen row.
    if (delete_key())
    {
        *slots[row] = FUNCTION_NONE;
        clear_delete();
    }
}

static void run_mouse_buttons_menu()
{
    static const char* const suffixes[MAX_MOUSE_BUTTONS] = {" Left",       " Right",   " Middle",
                                                            " Wheel up",   " Wheel down",
                                                            " (Extra)",    " (Extra)"};
    // label_of points into this local table, which is enough because the list is drawn before the
    // function returns. The first entry reads "#1 Left".
    char labels[MAX_MOUSE_BUTTONS][24];
    const char* label_of[MAX_MOUSE_BUTTONS];
    int32_t* slots[MAX_MOUSE_BUTTONS];
    for (int32_t i = 0; i < MAX_MOUSE_BUTTONS; i++)
    {
        str_format(labels[i], sizeof(labels[i]), "#%d%s", i + 1, suffixes[i]);
        label_of[i] = labels[i];
        slots[i] = &mouse_button_functions[i];
    }
    // The 6 is the row of BUTTON SETUP on the mouse page, where the cursor goes on leaving. The
    // axes page passes 7 for the same reason.
    run_assignment_list("MOUSE BUTTONS", label_of, slots, MAX_MOUSE_BUTTONS, 6);
}

static void run_mouse_axes_menu()
{
    static const char* const labels[4] = {"X left", "X right", "Y up", "Y down"};
    // The order has to match the labels: the first index picks the axis, the second its direction.
    int32_t* slots[4] = {&mouse_axis_functions[0][0], &mouse_axis_functions[0][1],
                         &mouse_axis_functions[1][0], &mouse_axis_functions[1][1]};
    run_assignment_list("DIGITAL AXES", labels, slots, 4, 7);
}

// ---- 703 ----

static constexpr int32_t KEY_LIST_Y = 87;
static constexpr int32_t KEY_NAME_X = 5;
static constexpr int32_t KEY_FIRST_X = 200;
static constexpr int32_t KEY_SECOND_X = 250;
static constexpr int32_t KEY_BAR_TOP = 166;

// Code 0 means no key is bound. It and a code without a name both read as three dots.
static const char* key_text(uint8_t code)
{
    const char* name = code != 0 ? keyboard_scan_name(code) : nullptr;
    return name != nullptr ? name : "...";
}

// The list scrolls under a fixed middle row: i is the distance from the selected function, which
// stays at KEY_LIST_Y. Near either end of the table the places without a function stay empty.
static void draw_key_list()
{
    // While a key is awaited, bit 64 of the clock hides the chosen cell for 64 ticks and shows it
    // for the next 64.
    const bool blink_off = key_assigning != 0 && (game_clock & 64) != 0;
    for (int32_t i = -KEY_SETUP_ROWS / 2; i <= KEY_SETUP_ROWS / 2; i++)
    {
        int32_t f = menu_row + i;
        if (f < 0 || f >= NUM_GAME_FUNCTIONS)
        {
            continue;
        }
        int32_t y = KEY_LIST_Y + LIST_STEP * i;
        int32_t shade = i == 0 ? 0 : LIST_SHADE_OTHER;
        draw_small_text_shaded(KEY_NAME_X, y, game_function_name(f), shade, 0, TEXT_FLAGS);
        for (int32_t column = 0; column < 2; column++)
        {
            if (i == 0 && blink_off && column == key_setup_column)
            {
                continue;
            }
            uint8_t code = column == 0 ? key_bindings[f].key1 : key_bindings[f].key2;
            int32_t cell_shade = i == 0 && column == key_setup_column ? 0 : LIST_SHADE_OTHER;
            draw_small_text_shaded(column == 0 ? KEY_FIRST_X : KEY_SECOND_X, y, key_text(code),
                                   cell_shade, 0, TEXT_FLAGS);
        }
    }
}

// control_bind_keys takes both keys, so the column not being changed is passed again with its
// present key. Code 0 empties the chosen column alone.
static void bind_column(int32_t f, uint8_t code)
{
    const key_binding_t& b = key_bindings[f];
    control_bind_keys(f, key_setup_column == 0 ? code : b.key1, key_setup_column == 1 ? code : b.key2);
}

static void run_keyboard_menu()
{
    // The clip's lower edge is scaled from a height of 200 to the frame: at 480 lines it is 480 *
    // 166 / 200 - 1, which is 397, so the background stops above the bar.
    draw_screen_tile(0, 0, 32 * ONE, 0, KEY_SETUP_BACKGROUND_TILE, 8, 0,
                     TILE_OPAQUE | TILE_TOP_LEFT | TILE_WHOLE_SCREEN | TILE_DESIGN_UNITS |
                         TILE_TRANSLUCENT,
                     0, 0, frame_width - 1, frame_height * KEY_BAR_TOP / 200 - 1);
    draw_menu_title("KEYBOARD SETUP");
    draw_key_list();
    const int32_t f = menu_row >= 0 && menu_row < NUM_GAME_FUNCTIONS ? menu_row : 0;
    // While a key is awaited the cursor is not run at all, so arrows and Enter can be bound
    // instead of moving through the list.
    if (key_assigning != 0)
    {
        draw_hint("*** HIT A NEW KEY ***");
        if (key_waiting != 0)
        {
            key_waiting = 0;
            uint8_t code = last_scan;
            // The key is released in the table, or the menu could act on it as soon as the cursor
            // runs again.
            key_state[code] = 0;
            // Escape ends the wait without a change, so it cannot be bound from this page.
            if (code != KEY_ESCAPE)
            {
                bind_column(f, code);
            }
            key_assigning = 0;
        }
        return;
    }
    draw_hint("*** HIT ENTER OR DEL KEY ***");
    const int32_t x = key_setup_column == 0 ? KEY_FIRST_X : KEY_SECOND_X;
    menu_left_right = 1;
    const bool choosing = select_down();
    // The height of f rows is taken off because the cursor adds it again. For row 10 the start is
    // 87 + 6 - 80 = 13, and ten steps of 8 bring it to 93, beside the fixed middle row.
    int32_t r = menu_cursor(x, KEY_LIST_Y + 6 - LIST_STEP * f, LIST_STEP, NUM_GAME_FUNCTIONS,
                            SMALL_CURSOR_SCALE);
    menu_left_right = 0;
    if (r == -1)
    {
        set_menu_row(MENU_OPTIONS, 1);
        return;
    }
    if (r >= 0 && !choosing)
    {
        // Left picks the first column and right the second, with no wrapping.
        key_setup_column = left_key() ? 0 : 1;
        clear_left_right();
    }
    else if (r >= 0)
    {
        key_assigning = 1;
        // Drops a key that is already waiting, so that the press which opened the assignment is
        // not taken as the new key.
        key_waiting = 0;
    }
    if (delete_key())
    {
        bind_column(menu_row, 0);
        clear_delete();
    }
}

// ---- 706 ----

int32_t current_mode_index()
{
    for (int32_t i = 0; i < mode_count && i < MAX_MODES; i++)
    {
        if (mode_widths[i] == frame_width && mode_heights[i] == frame_height)
        {
            return i;
        }
    }
    // A frame size that is not in the list, or an empty list, also gives 0, so 0 does not prove
    // that the first mode is in use.
    return 0;
}

// Lowest byte first, whatever the machine's own order: 640 becomes 0x80, 0x02, 0, 0. The value is
// made unsigned so that shifting a negative one is well defined.
static void put32(uint8_t* b, int32_t v)
{
    for (int32_t i = 0; i < 4; i++)
    {
        b[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    }
}

// The reverse of put32; both must keep the same byte order.
static int32_t get32(const uint8_t* b)
{
    uint32_t v = 0;
    for (int32_t i = 0; i < 4; i++)
    {
        v |= static_cast<uint32_t>(b[i]) << (8 * i);
    }
    return static_cast<int32_t>(v);
}

// The driver set up again for the mode (and the window for the full-screen setting).
static void apply_video_mode(const uint8_t* bytes, int32_t length)
{
    // The queued data is exactly two packed numbers, width and then height; any other length is
    // ignored.
    if (length != 8)
    {
        return;
    }
    display_open(stored_argc, stored_argv, "Brax Harlo 3D", "Brax3D");
    display_set_mode(get32(bytes), get32(bytes + 4));
    // Taken from the frame after the mode was set and not from the request, so the settings hold
    // the size the frame really has. The view window is then worked out and the border and status
    // bar are marked for drawing.
    ScreenWidth = frame_width;
    ScreenHeight = frame_height;
    update_view_window();
    border_redraw = 1;
    status_bar_redraw = 1;
}

// The mode is set between frames: the frame being drawn lives in the window's surface.
static void queue_video_mode(int32_t width, int32_t height)
{
    uint8_t bytes[8];
    put32(bytes, width);
    put32(bytes + 4, height);
    defer_game_action(apply_video_mode, bytes, sizeof(bytes));
}

static void run_video_menu()
{
    game_settings_t& g = game_settings;
    draw_menu_title("VIDEO SETUP");
    // Brought into range before the index is used on the size tables below.
    if (mode_count > 0 && (video_mode_index < 0 || video_mode_index >= mode_count))
    {
        video_mode_index = 0;
    }
    draw_option_row(0, "RESOLUTION", nullptr, mode_count == 0);
    // A mode chosen but not yet applied blinks, hidden for 16 ticks and shown for 16. Without any
    // modes no size is drawn.
    if (mode_count > 0 && !(video_mode_pending != 0 && (game_clock & 16) != 0))
    {
        char size[32];
        str_format(size, sizeof(size), "%d x %d", mode_widths[video_mode_index],
                   mode_heights[video_mode_index]);
        draw_menu_row(RESOLUTION_X, ROW_Y, size, false);
    }
    draw_option_row(1, "FULLSCREEN", on_off(FullScreen), false);
    draw_option_row(2, "DETAIL", g.detail != 0 ? "HIGH" : "LOW", false);
    draw_option_row(3, "SCREEN SIZE", nullptr, false);
    draw_option_row(4, "BRIGHTNESS", nullptr, false);
    draw_option_row(5, "SHOW FPS", on_off(g.show_frame_rate & 1), false);
    int32_t size = g.screen_size;
    menu_slider(SLIDER_X, ROW_Y + ROW_STEP * 3, &size, -4, menu_row == 3, 0, 0);
    // The view window is worked out again only when the slider really moved.
    if (size != g.screen_size)
    {
        g.screen_size = size;
        update_view_window();
    }
    int32_t bright = g.brightness;
    // The setting is kept at four times the value handed to apply_brightness: 40 is applied as 10.
    menu_slider(SLIDER_X, ROW_Y + ROW_STEP * 4, &bright, 4, menu_row == 4, 0, 0);
    if (bright != g.brightness)
    {
        g.brightness = bright;
        apply_brightness(bright / 4, base_palette);
    }
    if (menu_row == 0)
    {
        draw_centred_text(HINT_Y - 10, video_mode_pending != 0 ? "*** HIT ENTER TO VALIDATE ***"
                                                                : "*** LEFT/RIGHT ARROW TO SELECT ***");
        draw_hint("*** SHORTCUT: TYPE DAVEZI ***");
    }
    else if (menu_row == 1)
    {
        draw_hint("*** SHORTCUT: ALT-ENTER ***");
    }
    // Left and right are reported as a choice only on the resolution row; rows 3 and 4 have
    // sliders of their own.
    menu_left_right = menu_row == 0 ? 1 : 0;
    const bool choosing = select_down();
    int32_t r = option_cursor(6);
    menu_left_right = 0;
    switch (r)
    {
    case -1:
        // Leaving the page drops a mode that was not confirmed.
        video_mode_pending = 0;
        set_menu_row(MENU_OPTIONS, 4);
        break;
    case 0:
        // Also prevents a remainder by zero in the step below.
        if (mode_count == 0)
        {
            break;
        }
        if (!choosing)
        {
            int32_t step = left_key() ? -1 : 1;
            clear_left_right();
            // mode_count is added so that stepping back from 0 stays positive: with five modes, (0
            // - 1 + 5) % 5 gives 4.
            video_mode_index = (video_mode_index + step + mode_count) % mode_count;
            // Coming back round to the mode in use clears the flag, so Enter then has nothing to
            // apply.
            video_mode_pending = video_mode_index != current_mode_index() ? 1 : 0;
            menu_sound(MENU_SOUND_MOVE);
        }
        else if (video_mode_pending != 0)
        {
            queue_video_mode(mode_widths[video_mode_index], mode_heights[video_mode_index]);
            video_mode_pending = 0;
        }
        break;
    case 1:
        FullScreen = toggled(FullScreen);
        // The size stays the same; the mode is queued again because apply_video_mode reopens the
        // display, which brings in the new full-screen setting.
        queue_video_mode(frame_width, frame_height);
        break;
    case 2:
        g.detail = toggled(g.detail);
        break;
    case 5:
        // Flips the lowest bit alone, the one the row shows, and keeps the others: 2 becomes 3.
        g.show_frame_rate ^= 1;
        break;
    default:
        break;
    }
}

// ---- 10000, 10001 ----

static bool adult_picture(int32_t tile)
{
    return tile == 1280 || tile == 1289 || tile == 1298;
}

// The listed walls' adult pictures replaced; each wall keeps its own in its extra.
static void hide_adult_walls()
{
    for (int32_t i = 0; i < animated_wall_count && i < MAX_ANIMATED_WALLS; i++)
    {
        int16_t w = animated_walls[i].wall;
        // A wall number outside the map is skipped. A wall already replaced no longer matches
        // either, so its saved picture is not overwritten by the replacement.
        if (w < 0 || w >= wall_count || !adult_picture(walls[w].tile))
        {
            continue;
        }
        // Saved before the tile is changed. This must come first because the replacement does not
        // tell which picture it stands for.
        walls[w].aux = walls[w].tile;
        // 1280 becomes 1293, while 1289 and 1298 both become 268, so only the saved number can
        // bring the right one back.
        walls[w].tile = walls[w].tile == 1280 ? 1293 : 268;
    }
}

static void show_adult_walls()
{
    for (int32_t i = 0; i < animated_wall_count && i < MAX_ANIMATED_WALLS; i++)
    {
        int16_t w = animated_walls[i].wall;
        // Only a wall whose aux holds one of the three pictures is restored; a wall using aux for
        // something else keeps its tile. For example, a wall showing 268 with 1289 saved shows
        // 1289 again.
        if (w >= 0 && w < wall_count && adult_picture(walls[w].aux))
        {
            walls[w].tile = walls[w].aux;
        }
    }
}

static void set_lockout(int32_t on)
{
    // The walls are gone through only when the setting really changes.
    if (game_settings.lockout == on)
    {
        return;
    }
    game_settings.lockout = on;
    if (on != 0)
    {
        hide_adult_walls();
    }
    else
    {
        show_adult_walls();
    }
}

static void run_lockout_menu()
{
    game_settings_t& g = game_settings;
    draw_menu_title("PARENTAL LOCK");
    // The row names the opposite of the setting: with the lock on, adult mode reads OFF.
    draw_option_row(0, "ADULT MODE", g.lockout != 0 ? "OFF" : "ON", false);
    draw_option_row(1, "ENTER PASSWORD", nullptr, false);
    switch (option_cursor(2))
    {
    case -1:
        set_menu_row(MENU_GAME_OPTIONS, 6);
        break;
    case 0:
        // Turning the lock on needs no password. Turning it off asks for one if one is set, and
        // otherwise happens at once.
        if (g.lockout == 0)
        {
            set_lockout(1);
        }
        else if (g.lockout_password[0] != 0)
        {
            // The entry starts empty and a key already waiting is dropped, so nothing from before
            // the page opened counts as typed.
            std::memset(password_entry, 0, sizeof(password_entry));
            key_waiting = 0;
            set_menu(MENU_PASSWORD);
        }
        else
        {
            set_lockout(0);
        }
        break;
    case 1:
        std::memset(password_entry, 0, sizeof(password_entry));
        key_waiting = 0;
        set_menu(MENU_PASSWORD);
        break;
    default:
        break;
    }
}

static void run_password_menu()
{
    game_settings_t& g = game_settings;
    draw_menu_title("PARENTAL LOCK");
    draw_menu_row(MENU_CENTRE_X, 70, "ENTER PASSWORD", false);
    // Zero means typing goes on, above zero that the line was entered, and below zero that it was
    // given up.
    int32_t r = edit_text_line(TEXT_CENTRE_X, 91, password_entry, PASSWORD_CHARS, ENTRY_MASKED);
    if (r == 0)
    {
        return;
    }
    if (r > 0)
    {
        // The same page does two jobs: with the lock on the entry is checked against the password,
        // with the lock off it becomes the new one.
        if (g.lockout != 0)
        {
            // A wrong password gives no message; the lock stays on and the player returns to the
            // lock page.
            if (lockout_password_matches(password_entry))
            {
                set_lockout(0);
            }
        }
        else
        {
            lockout_set_password(password_entry);
        }
    }
    // Wiped whether the line was entered or given up, so the typed password does not stay in the
    // shared buffer.
    std::memset(password_entry, 0, sizeof(password_entry));
    set_menu(MENU_LOCKOUT);
}

// Returns true once a handler has run, and false, with nothing done, for a number that is not an
// options page.
bool run_option_page(int32_t menu)
{
    switch (menu)
    {
    case MENU_OPTIONS:
        run_options_menu();
        return true;
    case MENU_GAME_OPTIONS:
        run_game_options_menu();
        return true;
    case MENU_SOUND:
        run_sound_menu();
        return true;
    case MENU_MOUSE:
        run_mouse_menu();
        return true;
    case MENU_MOUSE_BUTTONS:
        run_mouse_buttons_menu();
        return true;
    case MENU_MOUSE_AXES:
        run_mouse_axes_menu();
        return true;
    case MENU_KEYBOARD:
        run_keyboard_menu();
        return true;
    case MENU_VIDEO:
        run_video_menu();
        return true;
    case MENU_LOCKOUT:
        run_lockout_menu();
        return true;
    case MENU_PASSWORD:
        run_password_menu();
        return true;
    default:
        return false;
    }
}
