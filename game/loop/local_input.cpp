// Local input sampling: one record per call from the control mapping.
#include "game/loop/local_input.h"

#include "Engine/src/fixed.h"
#include "Engine/src/strutil.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/config/command_line.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/loop/input_fifo.h"
#include "game/script/script_tables.h"
#include "game/loop/settings.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"

// Turns this machine's controls into one input record, written to local_input. sample_local_input
// reads the devices first, then updates the aiming and auto-aim settings, and then builds the
// action bits and the movement, which it rotates by the player's angle into map velocities. Menus,
// a pause, a pending multiplayer request and map scrolling each end the sample early with a
// reduced record. File-level statics carry mouse fractions, key hold time and the last aiming
// state from one call to the next, so a call made twice for the same moment would not give the
// same result.
constexpr uint8_t MODE_MENU_OR_TYPING = 0x11;
constexpr uint8_t MODE_LOOK_MASK = 0x15;

local_requests_t local_requests;
local_input_seams_t local_input_seams;
// Added to the record's velocities after rotation and clamping, so the push is in map axes and
// MOVE_LIMIT does not bound it.
int32_t conveyor_push_x = 0;
int32_t conveyor_push_y = 0;
int32_t map_scroll_forward = 0;
int32_t map_scroll_sideways = 0;

static int32_t mouse_aim_last = 0;      // the Mouse_Aiming control at the last sample
// What the division into turn units left over; it joins the next sample's motion, so slow mouse
// movement adds up instead of being rounded away.
static int32_t mouse_turn_remainder = 0;
static int32_t mouse_look_remainder = 0;
static int32_t turn_held_ticks = 0;     // clock ticks the turn keys have been held

// Leftover mouse fractions and hold time are cleared too, or old motion would leak into the first
// new sample. AimingFlag, the installed seams and local_input itself keep their values.
void local_input_reset()
{
    local_requests = local_requests_t{};
    conveyor_push_x = 0;
    conveyor_push_y = 0;
    map_scroll_forward = 0;
    map_scroll_sideways = 0;
    mouse_aim_last = 0;
    mouse_turn_remainder = 0;
    mouse_look_remainder = 0;
    turn_held_ticks = 0;
}

static bool held(int32_t function)
{
    return control_function_active(function) != 0;
}

static uint32_t bit_if(int32_t function, uint32_t bit)
{
    return held(function) ? bit : 0;
}

static void quote(int16_t n, int16_t player)
{
    if (local_input_seams.show_player_quote != nullptr)
    {
        local_input_seams.show_player_quote(n, player);
    }
}

static void update_view_window()
{
    if (local_input_seams.update_view_window != nullptr)
    {
        local_input_seams.update_view_window();
    }
}

static int32_t clamp(int32_t v, int32_t limit)
{
    // Expects a limit that is not negative; the result lies in -limit..limit, both ends included.
    return v < -limit ? -limit : (v > limit ? limit : v);
}

// Step 3: mouse aiming held, or toggled by each press with a quote.
static void mouse_aiming(int16_t player)
{
    int32_t now = held(gamefunc_Mouse_Aiming) ? 1 : 0;
    if (MouseAiming == 0)
    {
        AimingFlag = now;
    }
    else if (now != 0 && mouse_aim_last == 0)
    {
        AimingFlag = AimingFlag != 0 ? 0 : 1;
        quote(AimingFlag != 0 ? QUOTE_MOUSE_AIM_ON : QUOTE_MOUSE_AIM_OFF, player);
    }
    // Recorded in both modes, so a control already held when the setting changes to toggling does
    // not count as a new press.
    mouse_aim_last = now;
}

// Step 4: the auto-aim key steps the setting between bullets only and full.
static void auto_aim_key()
{
    if (autoaim_vote != 0 || !held(gamefunc_Auto_Aim))
    {
        return;
    }
    int32_t& aim = game_settings.auto_aim;
    // Steps 1 to 2 and 2 to 1; a stored 0 becomes 1.
    aim = (aim % 2) + 1;
    str_format(quote_texts[QUOTE_AUTO_AIM], QUOTE_SIZE, "AUTOAIM %s",
               aim == 1 ? "BULLET ONLY" : "NORMAL (FULL)");
    quote(QUOTE_AUTO_AIM, view_player);
    update_view_window();
    // Clearing the function makes one press count as one step; otherwise each sample with the key
    // down would step the setting again.
    control_clear_function(gamefunc_Auto_Aim);
}

// Bits 8..11: the first held of Weapon_10 .. Weapon_7, Next, Previous, Weapon_6 .. Weapon_1.
static uint32_t weapon_request()
{
    // The first match wins, so with Weapon_8 and Weapon_3 both held the request is 8. Results run
    // from 0 (none) to 12 and fit the four bits.
    for (int32_t w = 10; w >= 7; w--)
    {
        if (held(gamefunc_Weapon_1 + w - 1))
        {
            return static_cast<uint32_t>(w);
        }
    }
    if (held(gamefunc_Next_Weapon))
    {
        return 12;
    }
    if (held(gamefunc_Previous_Weapon))
    {
        return 11;
    }
    for (int32_t w = 6; w >= 1; w--)
    {
        if (held(gamefunc_Weapon_1 + w - 1))
        {
            return static_cast<uint32_t>(w);
        }
    }
    return 0;
}

// Steps 6 to 9: the action bits.
static uint32_t action_bits(int16_t player)
{
    // Has side effects as well as a result: the hide-weapon key flips a setting below, so this
    // should run once per sample.
    uint32_t b = bit_if(gamefunc_Jump, 1u << 0) | bit_if(gamefunc_Crouch, 1u << 1) |
                 bit_if(gamefunc_Fire, 1u << 2) | bit_if(gamefunc_Aim_Up, 1u << 3) |
                 bit_if(gamefunc_Aim_Down, 1u << 4) | bit_if(gamefunc_Run, 1u << 5);
    b |= game_settings.auto_aim == 2 ? ACTION_FULL_AUTO_AIM : 0;
    b |= game_settings.weapon_auto_switch != 0 ? ACTION_BIT7 : 0;
    b |= weapon_request() << WEAPON_REQUEST_SHIFT;
    b |= bit_if(gamefunc_Steroids, ACTION_STEROIDS) | bit_if(gamefunc_Look_Up, ACTION_LOOK_UP) |
         bit_if(gamefunc_Look_Down, ACTION_LOOK_DOWN) |
         bit_if(gamefunc_NightVision, ACTION_NIGHT_VISION);
    // With this setting on, the MedKit key is not read: the bit is raised whenever health is below
    // the maximum and some medkit is left. A body index out of range counts as health 0, which
    // protects the sprite array lookup.
    if (game_settings.git_dat_mdk == 0)
    {
        b |= bit_if(gamefunc_MedKit, ACTION_MEDKIT);
    }
    else
    {
        const player_rec& p = players[player];
        int16_t body = p.body_sprite;
        int32_t health = body >= 0 && body < SPRITE_LIMIT ? sprites[body].aux : 0;
        if (health < max_player_health && p.medkit_amount != 0)
        {
            b |= ACTION_MEDKIT;
        }
    }
    if (held(gamefunc_Hide_Weapon))
    {
        game_settings.hide_weapon = game_settings.hide_weapon != 0 ? 0 : 1;
        update_view_window();
        control_clear_function(gamefunc_Hide_Weapon);
    }
    b |= bit_if(gamefunc_Center_View, ACTION_CENTER_VIEW) |
         bit_if(gamefunc_Holster_Weapon, ACTION_HOLSTER) |
         bit_if(gamefunc_Inventory_Left, ACTION_INVENTORY_LEFT);
    // Sampling reads the pause, leave and menu requests without clearing them, so their bits
    // repeat in every full sample until the flags are reset elsewhere.
    b |= local_requests.pause != 0 ? ACTION_PAUSE : 0;
    b |= bit_if(gamefunc_Quick_Kick, ACTION_QUICK_KICK);
    b |= AimingFlag != 0 ? ACTION_MOUSE_AIM : 0;
    b |= bit_if(gamefunc_Holo_Brax, ACTION_HOLO) | bit_if(gamefunc_Jetpack, ACTION_JETPACK);
    b |= local_requests.leave != 0 ? INPUT_BIT_QUIT : 0;
    b |= bit_if(gamefunc_Inventory_Right, ACTION_INVENTORY_RIGHT) |
         bit_if(gamefunc_TurnAround, ACTION_TURNAROUND) | bit_if(gamefunc_Open, ACTION_OPEN) |
         bit_if(gamefunc_Inventory, ACTION_INVENTORY);
    b |= local_requests.menu_bit31 != 0 ? ACTION_MENU_REQUEST : 0;
    return b;
}

// The sideways look of this machine's keys: view state only, never read by a tic.
static void look_sideways(int16_t player)
{
    player_rec& p = players[player];
    if ((p.mode_flags & MODE_LOOK_MASK) != PLAYER_MODE_GAME || game_settings.record_state == 2)
    {
        return;
    }
    if (held(gamefunc_Look_Left))
    {
        // Angle and roll change with opposite signs, and with both keys held the two steps cancel
        // out.
        p.look_angle = static_cast<int16_t>(p.look_angle - LOOK_SIDE_ANGLE);
        p.view_roll = static_cast<int16_t>(p.view_roll + LOOK_SIDE_ROLL);
    }
    if (held(gamefunc_Look_Right))
    {
        p.look_angle = static_cast<int16_t>(p.look_angle + LOOK_SIDE_ANGLE);
        p.view_roll = static_cast<int16_t>(p.view_roll - LOOK_SIDE_ROLL);
    }
}

struct movement_t
{
    int32_t forward, sideways, turn, look;
};

// Step 10: the wanted movement from the axes and keys, before the rotation.
static movement_t movement(const control_info_t& info)
{
    bool run = held(gamefunc_Run) || game_settings.run_mode != 0;
    int32_t u = run ? 80 : 40;
    bool strafe = held(gamefunc_Strafe);
    movement_t m{};
    int32_t forward_axis = info.forward;
    if (run && joystick_in_use != 0)
    {
        forward_axis = wrap_mul(forward_axis, 2);
    }
    m.forward = wrap_neg(forward_axis) >> 6;
    m.sideways = wrap_neg(info.sideways) >> 6;
    if (!strafe)
    {
        int32_t total = wrap_add(info.turn, mouse_turn_remainder);
        m.turn = total / MOUSE_TURN_UNIT;
        // Division truncates toward zero and the remainder keeps the sign of the total, so
        // fractions build up alike in both directions. While strafing, the remainder waits
        // untouched.
        mouse_turn_remainder = total % MOUSE_TURN_UNIT;
    }
    // Controller types 2 and 7 look with the stick regardless of AimingFlag; the other types need
    // mouse aiming switched on.
    bool stick_looks = (ControllerType == 2 || ControllerType == 7) && joystick_in_use != 0;
    bool mouse_looks = ControllerType != 2 && ControllerType != 7 && AimingFlag != 0;
    if (stick_looks || mouse_looks)
    {
        int32_t total = wrap_add(info.look, mouse_look_remainder);
        m.look = total / MOUSE_LOOK_UNIT;
        mouse_look_remainder = total % MOUSE_LOOK_UNIT;
        if (game_settings.mouse_aim_flipped != 0)
        {
            m.look = -m.look;
        }
        if (m.look >= 0)
        {
            m.look++;
        }
    }
    bool left = held(gamefunc_Turn_Left);
    bool right = held(gamefunc_Turn_Right);
    if (strafe)
    {
        m.sideways += left ? u : 0;
        m.sideways -= right ? u : 0;
    }
    else if (left || right)
    {
        turn_held_ticks += tic_length();
        // A short tap turns by 5 per sample for fine aim; once the keys have been held for an
        // eighth of a second's ticks the step becomes 15, or 30 when running. Both keys together
        // cancel out, yet the hold time still grows.
        int32_t step = turn_held_ticks < TickRate / 8 ? 5 : (run ? 30 : 15);
        m.turn -= left ? step : 0;
        m.turn += right ? step : 0;
    }
    if (!left && !right)
    {
        turn_held_ticks = 0;
    }
    m.sideways += held(gamefunc_Strafe_Left) ? u : 0;
    m.sideways -= held(gamefunc_Strafe_Right) ? u : 0;
    m.forward += held(gamefunc_Move_Forward) ? u : 0;
    m.forward -= held(gamefunc_Move_Backward) ? u : 0;
    m.forward = clamp(m.forward, MOVE_LIMIT);
    m.sideways = clamp(m.sideways, MOVE_LIMIT);
    // The record stores turn and look as int8_t, so TURN_LIMIT must not exceed 127 or the later
    // casts would change the values.
    m.turn = clamp(m.turn, TURN_LIMIT);
    m.look = clamp(m.look, TURN_LIMIT);
    return m;
}

void sample_local_input(int16_t player)
{
    if (player < 0 || player >= MAX_PLAYERS)
    {
        return;
    }
    control_info_t info{};
    control_sample(&info);
    input_rec& rec = local_input;
    const player_rec& p = players[player];
    // A paused game yields an empty record, except while a pause request is set: then sampling
    // goes on so that ACTION_PAUSE can still be sent. A leave request gets through in either case.
    if ((p.mode_flags & MODE_MENU_OR_TYPING) != 0 ||
        (game_settings.tic_pause != 0 && local_requests.pause == 0))
    {
        rec = input_rec{};
        rec.bits = local_requests.leave != 0 ? INPUT_BIT_QUIT : 0;
        return;
    }
    // Both calls must precede action_bits and movement, which read AimingFlag and auto_aim; a
    // change then takes effect in this same sample.
    mouse_aiming(player);
    auto_aim_key();
    if (local_requests.mp_pending != 0)
    {
        // The request takes over the whole bits word, so no action keys are sent with it. The slot
        // is cut to four bits: 19 would go out as 3.
        rec.bits = INPUT_BIT_MP_REQUEST + (static_cast<uint32_t>(local_requests.mp_save) << 18) +
                   (static_cast<uint32_t>(local_requests.mp_slot & 15) << INPUT_SLOT_SHIFT);
        local_requests.mp_pending = 0;
        return;
    }
    rec.bits = action_bits(player);
    look_sideways(player);
    movement_t m = movement(info);
    // The movement scrolls the map instead of the player, whose velocities are zeroed without even
    // the conveyor push. The action bits set above still go out.
    if (game_settings.map_mode != 0 && game_settings.map_scroll_mode != 0)
    {
        map_scroll_forward = m.forward;
        map_scroll_sideways = m.sideways;
        rec.turn = 0;
        rec.look = 0;
        rec.vel_x = 0;
        rec.vel_y = 0;
        return;
    }
    int32_t a = p.angle;
    if (net_player_count > 1 && local_input_seams.predicted_angle != nullptr)
    {
        a = local_input_seams.predicted_angle();
    }
    // A full circle is 2048 units, so adding 512 gives the cosine, and the mask also wraps
    // negative angles: -512 becomes 1536. At angle 0, forward goes entirely into vel_x, while
    // positive sideways (strafing left) gives a negative vel_y.
    int32_t cos_a = sine_table[(a + 512) & 2047];
    int32_t sin_a = sine_table[a & 2047];
    int32_t sin_side = sine_table[(a - 512) & 2047];
    rec.turn = static_cast<int8_t>(m.turn);
    rec.look = static_cast<int8_t>(m.look);
    rec.vel_x = static_cast<int16_t>(((m.forward * cos_a) >> 9) + ((m.sideways * sin_a) >> 9) +
                                     conveyor_push_x);
    rec.vel_y = static_cast<int16_t>(((m.forward * sin_a) >> 9) + ((m.sideways * sin_side) >> 9) +
                                     conveyor_push_y);
}
