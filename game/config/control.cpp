// Control mapping: the bindings, the active test and the per-sample device reading.
#include "game/config/control.h"

#include <cmath>
#include <cstdio>

#include "Engine/src/display/display.h"
#include "Engine/src/display/joystick.h"
#include "Engine/src/fixed.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/strutil.h"

// Turns keyboard, mouse and joystick input into a set of active game functions plus analog turn,
// look, forward and sideways amounts. The row order of this table defines the function numbers
// used by bindings and bit sets. Binding calls record which function an input drives;
// control_sample then reads the devices once and refreshes the bit sets, and
// control_function_active combines those bits with the current key_state. Mouse buttons and hats
// are tracked by changes since the previous sample, so that state carries over from call to call.
// Devices are reached through the replaceable function pointers in control_devices.
const default_keys_t default_key_table[NUM_GAME_FUNCTIONS] = {
    {"Move_Forward", "Up", "Kpad8"},
    {"Move_Backward", "Down", "Kpad2"},
    {"Turn_Left", "Left", "Kpad4"},
    {"Turn_Right", "Right", "Kpad6"},
    {"Strafe", "LAlt", "RAlt"},
    {"Fire", "LCtrl", "RCtrl"},
    {"Open", "Space", ""},
    {"Run", "LShift", "RShift"},
    {"AutoRun", "CapLck", ""},
    {"Jump", "A", "/"},
    {"Crouch", "Z", ""},
    {"Look_Up", "PgUp", "Kpad9"},
    {"Look_Down", "PgDn", "Kpad3"},
    {"Look_Left", "Insert", "Kpad0"},
    {"Look_Right", "Delete", "Kpad."},
    {"Strafe_Left", ",", ""},
    {"Strafe_Right", ".", ""},
    {"Aim_Up", "Home", "Kpad7"},
    {"Aim_Down", "End", "Kpad1"},
    {"Weapon_1", "1", ""},
    {"Weapon_2", "2", ""},
    {"Weapon_3", "3", ""},
    {"Weapon_4", "4", ""},
    {"Weapon_5", "5", ""},
    {"Weapon_6", "6", ""},
    {"Weapon_7", "7", ""},
    {"Weapon_8", "8", ""},
    {"Weapon_9", "9", ""},
    {"Weapon_10", "0", ""},
    {"Inventory", "Enter", "KpdEnt"},
    {"Inventory_Left", "[", ""},
    {"Inventory_Right", "]", ""},
    {"Holo_Brax", "H", ""},
    {"Jetpack", "J", ""},
    {"NightVision", "N", ""},
    {"MedKit", "M", ""},
    {"TurnAround", "BakSpc", ""},
    {"SendMessage", "T", ""},
    {"Map", "Tab", ""},
    {"Shrink_Screen", "-", "Kpad-"},
    {"Enlarge_Screen", "=", "Kpad+"},
    {"Center_View", "Kpad5", ""},
    {"Holster_Weapon", "ScrLck", ""},
    {"Show_Opponents_Weapon", "W", ""},
    {"Map_Follow_Mode", "F", ""},
    {"See_Coop_View", "K", ""},
    {"Mouse_Aiming", "U", ""},
    {"Toggle_Crosshair", "I", ""},
    {"Steroids", "R", ""},
    {"Quick_Kick", "C", ""},
    {"Next_Weapon", "'", ""},
    {"Previous_Weapon", ";", ""},
    {"Hide_Weapon", "S", ""},
    {"Auto_Aim", "V", ""},
    {"Console", "`", ""},
};

key_binding_t key_bindings[NUM_GAME_FUNCTIONS];
int32_t mouse_button_functions[MAX_MOUSE_BUTTONS];
int32_t mouse_axis_functions[MAX_MOUSE_AXES][2];
int32_t joy_button_functions[MAX_JOY_BUTTONS];
int32_t joy_hat_functions[MAX_JOY_HATS][8];
int32_t joy_analog_functions[MAX_JOY_AXES];
int32_t joy_deadzones[MAX_JOY_AXES];
float joy_scales[MAX_JOY_AXES];
int32_t ControllerType = 1;
int32_t AimingFlag = 0;
uint8_t joystick_in_use = 0;
control_devices_t control_devices;

// Multipliers for mouse travel, applied in control_sample; 16 is the start-up value that
// control_reset restores.
static int32_t mouse_sens_x = 16;
static int32_t mouse_sens_y = 16;

// Function bit sets: two words each, functions 0-31 and 32-63.
static uint32_t mouse_button_bits[2];
// Rebuilt in each sample from the current movement, unlike mouse_button_bits, which persist
// between button changes.
static uint32_t mouse_direction_bits[2];
static uint32_t joy_button_bits[2];
static uint32_t hat_bits[2];

// Button mask of the last sample, one bit per button, kept to find which buttons changed.
static int32_t previous_mouse_buttons = 0;
static int32_t current_mouse_buttons = 0;
// Hat masks of the last sample that polled the joystick; they must agree with hat_bits, because
// only differences from them update those bits.
static int32_t previous_hats[MAX_JOY_HATS];

// The driver's mouse while it is captured; nothing moves or is pressed otherwise.
static void driver_mouse(int32_t* dx, int32_t* dy, int32_t* buttons)
{
    *dx = 0;
    *dy = 0;
    *buttons = 0;
    // Reporting no buttons while uncaptured makes a held button look released to control_sample,
    // so its function does not stay on.
    if (mouse_captured != 0)
    {
        mouse_read_delta(dx, dy);
        *buttons = mouse_read_buttons();
    }
}

// Restores bindings, scales, device pointers and held state together. Bindings made earlier are
// lost, so it has to come before the setup file is applied.
void control_reset()
{
    for (key_binding_t& b : key_bindings)
    {
        b = key_binding_t{0, 0, 0};
    }
    // Unbound inputs are "none", never function 0 (which would walk forward).
    for (int32_t& f : mouse_button_functions)
    {
        f = FUNCTION_NONE;
    }
    for (auto& axis : mouse_axis_functions)
    {
        axis[0] = FUNCTION_NONE;
        axis[1] = FUNCTION_NONE;
    }
    for (int32_t& f : joy_button_functions)
    {
        f = FUNCTION_NONE;
    }
    for (auto& hat : joy_hat_functions)
    {
        for (int32_t& f : hat)
        {
            f = FUNCTION_NONE;
        }
    }
    for (int i = 0; i < MAX_JOY_AXES; i++)
    {
        joy_analog_functions[i] = FUNCTION_NONE;
        joy_deadzones[i] = 0;
        // 1.0 leaves axis values unscaled; a zero here would mute the axis.
        joy_scales[i] = 1.0f;
    }
    ControllerType = 1;
    AimingFlag = 0;
    joystick_in_use = 0;
    // Installs the real drivers in the member order of control_devices_t; replacements made
    // earlier are dropped.
    control_devices = control_devices_t{display_pump_events, driver_mouse,   joystick_open,
                                        joystick_close,      joystick_poll,  joystick_axis,
                                        joystick_button,     joystick_hat};
    mouse_sens_x = 16;
    mouse_sens_y = 16;
    for (int w = 0; w < 2; w++)
    {
        mouse_button_bits[w] = 0;
        mouse_direction_bits[w] = 0;
        joy_button_bits[w] = 0;
        hat_bits[w] = 0;
    }
    previous_mouse_buttons = 0;
    current_mouse_buttons = 0;
    for (int32_t& h : previous_hats)
    {
        h = 0;
    }
}

namespace
{
// Its constructor runs control_reset during static initialisation, since zero-filled binding
// arrays would otherwise name function 0. It stands after the variables it resets, so that their
// own initialisers cannot run later and undo it.
struct control_init_t
{
    control_init_t()
    {
        control_reset();
    }
} control_init;
}

// The one range test for function numbers. The bind calls for mouse and joystick store numbers
// unchecked, so the bit helpers rely on this when the numbers are used.
static bool valid_function(int32_t f)
{
    return f >= 0 && f < NUM_GAME_FUNCTIONS;
}

// Word f / 32, bit f % 32: function 33 (Jetpack) is bit 1 of word 1. Out-of-range numbers are
// ignored, so no write can land outside the two words.
static void bit_set(uint32_t* set, int32_t f)
{
    if (valid_function(f))
    {
        set[f >> 5] |= 1u << (f & 31);
    }
}

// Ignores out-of-range numbers like bit_set, which lets control_sample run over whole binding
// arrays without testing the entries.
static void bit_clear(uint32_t* set, int32_t f)
{
    if (valid_function(f))
    {
        set[f >> 5] &= ~(1u << (f & 31));
    }
}

static bool bit_test(const uint32_t* set, int32_t f)
{
    return valid_function(f) && (set[f >> 5] & (1u << (f & 31))) != 0;
}

// Returns a pointer into the constant table, not to be freed, or null for a number out of range.
const char* game_function_name(int32_t n)
{
    return valid_function(n) ? default_key_table[n].function : nullptr;
}

// The row index is the function number; an unknown name gives FUNCTION_NONE.
int32_t game_function_number(const char* name)
{
    for (int32_t i = 0; i < NUM_GAME_FUNCTIONS; i++)
    {
        if (str_ieq(name, default_key_table[i].function))
        {
            return i;
        }
    }
    return FUNCTION_NONE;
}

// Replaces both keys of the function at once; passing 0 for both unbinds it. Other functions are
// not searched, so one key may drive several functions.
void control_bind_keys(int32_t function, int32_t key1, int32_t key2)
{
    if (!valid_function(function))
    {
        return;
    }
    if (key1 == KEY_ESCAPE || key2 == KEY_ESCAPE)
    {
        std::printf("Discarding ESCAPE key for function : %s\n", game_function_name(function));
        // Only the Escape key is dropped; the other key of the pair is still bound.
        key1 = key1 == KEY_ESCAPE ? 0 : key1;
        key2 = key2 == KEY_ESCAPE ? 0 : key2;
    }
    key_binding_t& b = key_bindings[function];
    // Codes are cut to 7 bits, so 128 becomes 0 and counts as no key. The bound flag is therefore
    // worked out from the stored values, not from the arguments.
    b.key1 = static_cast<uint8_t>(key1 & 0x7F);
    b.key2 = static_cast<uint8_t>(key2 & 0x7F);
    b.bound = b.key1 != 0 || b.key2 != 0;
}

// Bindings with a nonzero clicked are ignored, as are buttons out of range. A button holds one
// function, so a later call replaces the earlier one.
void control_bind_mouse_button(int32_t function, int32_t button, int32_t clicked)
{
    if (clicked == 0 && button >= 0 && button < MAX_MOUSE_BUTTONS)
    {
        mouse_button_functions[button] = function;
    }
}

// Direction 0 is negative movement and 1 positive; axis 0 is fed by dx and axis 1 by dy in
// control_sample.
void control_bind_mouse_axis(int32_t axis, int32_t function, int32_t direction)
{
    if (axis >= 0 && axis < MAX_MOUSE_AXES && (direction == 0 || direction == 1))
    {
        mouse_axis_functions[axis][direction] = function;
    }
}

void control_bind_joy_button(int32_t function, int32_t button, int32_t clicked)
{
    if (clicked == 0 && button >= 0 && button < MAX_JOY_BUTTONS)
    {
        joy_button_functions[button] = function;
    }
}

// direction_bit is a bit position in the hat mask, not the mask itself: a hat value of 4 belongs
// to direction_bit 2.
void control_bind_joy_hat(int32_t function, int32_t hat, int32_t direction_bit)
{
    if (hat >= 0 && hat < MAX_JOY_HATS && direction_bit >= 0 && direction_bit < 8)
    {
        joy_hat_functions[hat][direction_bit] = function;
    }
}

// Takes one of the analog_ values that control_sample switches on, not a number from the function
// table; an unknown value makes the axis do nothing.
void control_bind_joy_analog(int32_t axis, int32_t analog_function)
{
    if (axis >= 0 && axis < MAX_JOY_AXES)
    {
        joy_analog_functions[axis] = analog_function;
    }
}

void control_set_joy_deadzone(int32_t axis, int32_t value)
{
    if (axis >= 0 && axis < MAX_JOY_AXES)
    {
        joy_deadzones[axis] = value;
    }
}

// Keeps the stored scale finite and nonzero, so the product in scaled_axis cannot become NaN.
void control_set_joy_scale(int32_t axis, float value)
{
    if (axis >= 0 && axis < MAX_JOY_AXES)
    {
        // A scale that is no number (a hand-edited file) is taken as 1.0 like a zero.
        joy_scales[axis] = value == 0.0f || !std::isfinite(value) ? 1.0f : value;
    }
}

void control_set_mouse_sens_x(int32_t value)
{
    mouse_sens_x = value;
}

void control_set_mouse_sens_y(int32_t value)
{
    mouse_sens_y = value;
}

int32_t control_mouse_sens_x()
{
    return mouse_sens_x;
}

int32_t control_mouse_sens_y()
{
    return mouse_sens_y;
}

// Keys count for any ControllerType. Mouse bits count for types 1 and 7 and joystick bits for
// types 2 and 7, so changing the type takes effect at once without clearing the bits.
int control_function_active(int32_t function)
{
    if (!valid_function(function))
    {
        return 0;
    }
    const key_binding_t& b = key_bindings[function];
    // Key code 0 means no key: its state is never looked at.
    if ((b.key1 != 0 && key_state[b.key1] != 0) || (b.key2 != 0 && key_state[b.key2] != 0))
    {
        return 1;
    }
    if ((ControllerType == 1 || ControllerType == 7) &&
        (bit_test(mouse_button_bits, function) || bit_test(mouse_direction_bits, function)))
    {
        return 1;
    }
    if ((ControllerType == 2 || ControllerType == 7) &&
        (bit_test(joy_button_bits, function) || bit_test(hat_bits, function)))
    {
        return 1;
    }
    return 0;
}

// Consumes an input so that one press is not acted on twice. Clearing the keys also turns off
// other functions that share them.
void control_clear_function(int32_t function)
{
    if (!valid_function(function))
    {
        return;
    }
    const key_binding_t& b = key_bindings[function];
    if (b.key1 != 0)
    {
        key_state[b.key1] = 0;
    }
    if (b.key2 != 0)
    {
        key_state[b.key2] = 0;
    }
    // A held joystick button sets its bit again in the next polled sample, because buttons are
    // read as levels. A held hat direction stays off until it changes, because hats are read by
    // differences.
    bit_clear(joy_button_bits, function);
    bit_clear(hat_bits, function);
    bit_clear(mouse_direction_bits, function);
}

int32_t control_mouse_buttons()
{
    return current_mouse_buttons;
}

// trunc(v x scale) kept inside 32 bits.
static int32_t scaled_axis(int32_t v, float scale)
{
    // The product is formed in double and rounded toward zero: 7 at scale 0.5 gives 3, and -7
    // gives -3.
    double product = std::trunc(static_cast<double>(v) * static_cast<double>(scale));
    // The range is checked before the cast, since converting a double outside the 32-bit range is
    // undefined. Written as a negated comparison, the test would catch NaN too.
    if (!(product > -2147483648.0))
    {
        return INT32_MIN;
    }
    if (product > 2147483647.0)
    {
        return INT32_MAX;
    }
    return static_cast<int32_t>(product);
}

static int32_t deadzoned_axis(int32_t axis)
{
    int32_t v = control_devices.joystick_axis != nullptr ? control_devices.joystick_axis(axis) : 0;
    int32_t dz = joy_deadzones[axis];
    // The limits are exclusive and nothing is subtracted outside them: with a dead zone of 100, 99
    // becomes 0 while 100 stays 100. A zero or negative dead zone matches no value. The 64-bit
    // negation keeps the lowest 32-bit value from overflowing.
    if (-static_cast<int64_t>(dz) < v && v < dz)
    {
        v = 0;
    }
    return v;
}

// The dead zone is compared with the raw reading, before scaling, so changing the scale does not
// move its edge.
int32_t control_joystick_axis(int32_t axis)
{
    if (axis < 0 || axis >= MAX_JOY_AXES)
    {
        return 0;
    }
    return scaled_axis(deadzoned_axis(axis), joy_scales[axis]);
}

// Reads the devices once and fills info from zero. The order matters: events are pumped before the
// mouse is read, and the mouse amounts are stored before the joystick axes are added to them. Each
// call takes a mouse delta and advances the change tracking.
void control_sample(control_info_t* info)
{
    *info = control_info_t{};
    if (control_devices.pump_events != nullptr)
    {
        control_devices.pump_events();
    }
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t buttons = 0;
    if (control_devices.read_mouse != nullptr)
    {
        control_devices.read_mouse(&dx, &dy, &buttons);
    }
    current_mouse_buttons = buttons;

    // With sensitivity 16, a dx of 3 gives a turn of 48. The product is formed in 64 bits, so a
    // large sensitivity cannot overflow a signed 32-bit multiplication before low32 narrows it.
    info->turn = low32(static_cast<int64_t>(dx) * mouse_sens_x);
    if (ControllerType != 2)
    {
        // Vertical travel counts double: a dy of 3 at sensitivity 16 gives 96. AimingFlag decides
        // whether it becomes look or forward, never both.
        int32_t value = low32(static_cast<int64_t>(dy) * mouse_sens_y * 2);
        if (AimingFlag != 0)
        {
            info->look = value;
        }
        else
        {
            info->forward = value;
        }
    }

    // Mouse buttons act on their edges only.
    for (int n = 0; n < MAX_MOUSE_BUTTONS; n++)
    {
        int32_t f = mouse_button_functions[n];
        int32_t now = (buttons >> n) & 1;
        int32_t before = (previous_mouse_buttons >> n) & 1;
        // An unchanged button keeps its function's bit as it was, so a held button stays active
        // without being set again.
        if (f == FUNCTION_NONE || now == before)
        {
            continue;
        }
        if (now != 0)
        {
            bit_set(mouse_button_bits, f);
        }
        else
        {
            bit_clear(mouse_button_bits, f);
        }
    }
    // Stored only after the loop, which compares all buttons with the old mask.
    previous_mouse_buttons = buttons;

    // All direction bits are cleared before the current ones are set, so a function bound to mouse
    // movement is active only for samples in which the mouse moved that way.
    for (const auto& axis : mouse_axis_functions)
    {
        bit_clear(mouse_direction_bits, axis[0]);
        bit_clear(mouse_direction_bits, axis[1]);
    }
    if (dx < 0)
    {
        bit_set(mouse_direction_bits, mouse_axis_functions[0][0]);
    }
    else if (dx > 0)
    {
        bit_set(mouse_direction_bits, mouse_axis_functions[0][1]);
    }
    if (dy < 0)
    {
        bit_set(mouse_direction_bits, mouse_axis_functions[1][0]);
    }
    else if (dy > 0)
    {
        bit_set(mouse_direction_bits, mouse_axis_functions[1][1]);
    }

    // The poll must succeed before hats, axes and buttons are read. On an early return info
    // already holds the mouse amounts, so the mouse works without a joystick.
    if (joystick_in_use == 0 || control_devices.joystick_poll == nullptr ||
        control_devices.joystick_poll() == 0)
    {
        return;
    }

    for (int h = 0; h < MAX_JOY_HATS; h++)
    {
        int32_t value = -1;
        if (control_devices.joystick_hat != nullptr)
        {
            value = control_devices.joystick_hat(h);
        }
        // A negative reading, or no hat reader at all, counts as a centred hat, so directions held
        // before are released by the comparison below.
        if (value < 0)
        {
            value = 0;
        }
        // XOR leaves just the directions that changed: going from 1 to 3 gives 2, so only bit 1 is
        // set and bit 0 keeps its state.
        int32_t changed = value ^ previous_hats[h];
        for (int bit = 0; bit < 8; bit++)
        {
            if (((changed >> bit) & 1) == 0)
            {
                continue;
            }
            if (((value >> bit) & 1) != 0)
            {
                bit_set(hat_bits, joy_hat_functions[h][bit]);
            }
            else
            {
                bit_clear(hat_bits, joy_hat_functions[h][bit]);
            }
        }
        // Stored after the bit loop so that the next sample compares with what hat_bits now
        // reflect.
        previous_hats[h] = value;
    }

    for (int a = 0; a < MAX_JOY_AXES; a++)
    {
        int32_t add = control_joystick_axis(a);
        switch (joy_analog_functions[a])
        {
        case analog_turning:
            // Added to the mouse's amount rather than replacing it, so both devices can turn
            // together, and several axes may feed one movement.
            info->turn = wrap_add(info->turn, add);
            break;
        case analog_strafing:
            info->sideways = wrap_add(info->sideways, add);
            break;
        case analog_lookingupanddown:
            info->look = wrap_add(info->look, add);
            break;
        case analog_moving:
            info->forward = wrap_add(info->forward, add);
            break;
        default:
            break;
        }
    }

    // Buttons are level inputs: a function is on while any of its buttons is down.
    for (int32_t f : joy_button_functions)
    {
        // Clearing in a separate pass keeps shared functions right: if buttons 0 and 3 both fire
        // and only 0 is down, clearing inside the loop below would let button 3 cancel it.
        bit_clear(joy_button_bits, f);
    }
    for (int b = 0; b < MAX_JOY_BUTTONS; b++)
    {
        if (control_devices.joystick_button != nullptr && control_devices.joystick_button(b) != 0)
        {
            bit_set(joy_button_bits, joy_button_functions[b]);
        }
    }
}

// Opens the joystick and forgets held inputs; the bindings and sensitivities stay. The three
// arguments have no effect.
void control_open(int32_t controller_type, int32_t (*time_callback)(), int32_t ticks_per_second)
{
    (void)controller_type;
    (void)time_callback;
    (void)ticks_per_second;
    if (control_devices.joystick_open != nullptr)
    {
        control_devices.joystick_open();
    }
    // Zeroed along with hat_bits: a hat already held at opening then differs from 0 and sets its
    // bits in the first polled sample. With an old mask kept here it would show no change and stay
    // off.
    for (int32_t& h : previous_hats)
    {
        h = 0;
    }
    for (int w = 0; w < 2; w++)
    {
        mouse_button_bits[w] = 0;
        mouse_direction_bits[w] = 0;
        joy_button_bits[w] = 0;
        hat_bits[w] = 0;
    }
}

// Closes only the joystick; bindings and the function bits keep their values until control_open or
// control_reset.
void control_close()
{
    if (control_devices.joystick_close != nullptr)
    {
        control_devices.joystick_close();
    }
}
