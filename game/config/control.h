// Control mapping: keys, mouse and joystick bound to the game's 55 digital game functions,
// analog movement from the mouse and the joystick axes, and the active test the input
// sampler, the menus and the console ask. Owns the bindings, the function bit sets and the
// device readings the samples go through.
#pragma once

#include <cstdint>

constexpr int NUM_GAME_FUNCTIONS = 55;
constexpr int MAX_MOUSE_BUTTONS = 7;
constexpr int MAX_MOUSE_AXES = 2;
constexpr int MAX_JOY_BUTTONS = 32;
constexpr int MAX_JOY_HATS = 6;
constexpr int MAX_JOY_AXES = 6;
constexpr int32_t FUNCTION_NONE = -1;
constexpr int32_t MAX_MOUSE_SENSITIVITY = 63;

// Game functions by number.
constexpr int32_t gamefunc_Move_Forward = 0;
constexpr int32_t gamefunc_Move_Backward = 1;
constexpr int32_t gamefunc_Turn_Left = 2;
constexpr int32_t gamefunc_Turn_Right = 3;
constexpr int32_t gamefunc_Strafe = 4;
constexpr int32_t gamefunc_Fire = 5;
constexpr int32_t gamefunc_Open = 6;
constexpr int32_t gamefunc_Run = 7;
constexpr int32_t gamefunc_AutoRun = 8;
constexpr int32_t gamefunc_Jump = 9;
constexpr int32_t gamefunc_Crouch = 10;
constexpr int32_t gamefunc_Look_Up = 11;
constexpr int32_t gamefunc_Look_Down = 12;
constexpr int32_t gamefunc_Look_Left = 13;
constexpr int32_t gamefunc_Look_Right = 14;
constexpr int32_t gamefunc_Strafe_Left = 15;
constexpr int32_t gamefunc_Strafe_Right = 16;
constexpr int32_t gamefunc_Aim_Up = 17;
constexpr int32_t gamefunc_Aim_Down = 18;
constexpr int32_t gamefunc_Weapon_1 = 19;
constexpr int32_t gamefunc_Weapon_10 = 28;
constexpr int32_t gamefunc_Inventory = 29;
constexpr int32_t gamefunc_Inventory_Left = 30;
constexpr int32_t gamefunc_Inventory_Right = 31;
constexpr int32_t gamefunc_Holo_Brax = 32;
constexpr int32_t gamefunc_Jetpack = 33;
constexpr int32_t gamefunc_NightVision = 34;
constexpr int32_t gamefunc_MedKit = 35;
constexpr int32_t gamefunc_TurnAround = 36;
constexpr int32_t gamefunc_SendMessage = 37;
constexpr int32_t gamefunc_Map = 38;
constexpr int32_t gamefunc_Shrink_Screen = 39;
constexpr int32_t gamefunc_Enlarge_Screen = 40;
constexpr int32_t gamefunc_Center_View = 41;
constexpr int32_t gamefunc_Holster_Weapon = 42;
constexpr int32_t gamefunc_Show_Opponents_Weapon = 43;
constexpr int32_t gamefunc_Map_Follow_Mode = 44;
constexpr int32_t gamefunc_See_Coop_View = 45;
constexpr int32_t gamefunc_Mouse_Aiming = 46;
constexpr int32_t gamefunc_Toggle_Crosshair = 47;
constexpr int32_t gamefunc_Steroids = 48;
constexpr int32_t gamefunc_Quick_Kick = 49;
constexpr int32_t gamefunc_Next_Weapon = 50;
constexpr int32_t gamefunc_Previous_Weapon = 51;
constexpr int32_t gamefunc_Hide_Weapon = 52;
constexpr int32_t gamefunc_Auto_Aim = 53;
constexpr int32_t gamefunc_Console = 54;

// Analog functions of the joystick axes.
constexpr int32_t analog_turning = 0;
constexpr int32_t analog_strafing = 1;
constexpr int32_t analog_lookingupanddown = 2;
constexpr int32_t analog_moving = 5;

struct key_binding_t
{
    uint8_t bound;  // key1 or key2 non-zero
    uint8_t key1;
    uint8_t key2;
};
static_assert(sizeof(key_binding_t) == 3);

// Default keys of one game function, by key name ("" for none).
struct default_keys_t
{
    const char* function;
    const char* key1;
    const char* key2;
};

// One input sample's analog values.
struct control_info_t
{
    int32_t sideways;
    int32_t spare1;
    int32_t forward;
    int32_t turn;
    int32_t look;
    int32_t spare2;
};
static_assert(sizeof(control_info_t) == 24);

// Where samples read the devices; a null entry reads as no device (no pump, mouse still,
// no stick). Start-up points these at the platform driver; tests at their own fakes.
struct control_devices_t
{
    void (*pump_events)();
    void (*read_mouse)(int32_t* dx, int32_t* dy, int32_t* buttons);
    void (*joystick_open)();
    void (*joystick_close)();
    int32_t (*joystick_poll)();  // 1 while a stick is open
    int32_t (*joystick_axis)(int32_t axis);
    int32_t (*joystick_button)(int32_t button);
    int32_t (*joystick_hat)(int32_t hat);  // direction bits, -1 without a stick
};

extern const default_keys_t default_key_table[NUM_GAME_FUNCTIONS];

extern key_binding_t key_bindings[NUM_GAME_FUNCTIONS];
extern int32_t mouse_button_functions[MAX_MOUSE_BUTTONS];
extern int32_t mouse_axis_functions[MAX_MOUSE_AXES][2];  // [axis][0 negative, 1 positive]
extern int32_t joy_button_functions[MAX_JOY_BUTTONS];
extern int32_t joy_hat_functions[MAX_JOY_HATS][8];
extern int32_t joy_analog_functions[MAX_JOY_AXES];
extern int32_t joy_deadzones[MAX_JOY_AXES];
extern float joy_scales[MAX_JOY_AXES];
extern int32_t ControllerType;
extern int32_t AimingFlag;  // mouse Y looks instead of moving
extern uint8_t joystick_in_use;
extern control_devices_t control_devices;

// Name of game function n, null outside 0..54.
const char* game_function_name(int32_t n);
// Number of the game function named name (any letter case), -1 when none.
int32_t game_function_number(const char* name);

// Binds two keys to a function; Escape is refused with a message and bound as 0.
void control_bind_keys(int32_t function, int32_t key1, int32_t key2);
void control_bind_mouse_button(int32_t function, int32_t button, int32_t clicked);
void control_bind_mouse_axis(int32_t axis, int32_t function, int32_t direction);
void control_bind_joy_button(int32_t function, int32_t button, int32_t clicked);
void control_bind_joy_hat(int32_t function, int32_t hat, int32_t direction_bit);
void control_bind_joy_analog(int32_t axis, int32_t analog_function);
void control_set_joy_deadzone(int32_t axis, int32_t value);
// A scale of 0 is stored as 1.0.
void control_set_joy_scale(int32_t axis, float value);

void control_set_mouse_sens_x(int32_t value);
void control_set_mouse_sens_y(int32_t value);
int32_t control_mouse_sens_x();
int32_t control_mouse_sens_y();

// 1 when a bound key is down or, by controller type, a mouse or joystick input of f is on.
int control_function_active(int32_t function);
// Marks f handled: its keys released, its joystick, hat and mouse-direction bits cleared.
void control_clear_function(int32_t function);
// One input sample: pumps events, fills info from mouse and joystick and sets their bits.
void control_sample(control_info_t* info);
int32_t control_mouse_buttons();
// The axis after its dead zone, times its scale, truncated.
int32_t control_joystick_axis(int32_t axis);

// Opens the joystick and clears the hat values and the function bit sets.
void control_open(int32_t controller_type, int32_t (*time_callback)(), int32_t ticks_per_second);
void control_close();

// Start-up state of this module (tests).
void control_reset();
