// Control mapping: key bindings, the active test by controller type, and samples of fake
// mouse and joystick readings.
#include "game/config/control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Engine/src/keyboard.h"

namespace
{
// The device callbacks are plain functions with no context argument, so they share this one
// global. A test sets the fields, calls sample() and then checks the results.
struct fake_devices_t
{
    int32_t dx, dy, buttons;
    int32_t stick;  // 1 while a stick is open
    int32_t axes[MAX_JOY_AXES];
    int32_t joy_buttons[MAX_JOY_BUTTONS];
    int32_t hats[MAX_JOY_HATS];
    int pumps;
};
fake_devices_t fake;

void fake_pump()
{
    fake.pumps++;
}
// The movement is not used up by reading: each sample sees the same dx and dy until the test
// changes them.
void fake_mouse(int32_t* dx, int32_t* dy, int32_t* buttons)
{
    *dx = fake.dx;
    *dy = fake.dy;
    *buttons = fake.buttons;
}
int32_t fake_poll()
{
    return fake.stick;
}
int32_t fake_axis(int32_t n)
{
    return fake.axes[n];
}
int32_t fake_button(int32_t n)
{
    return fake.joy_buttons[n];
}
int32_t fake_hat(int32_t n)
{
    // Only the hat reports a missing stick, as -1. Axes and buttons keep returning their stored
    // values, so ignoring them without a stick is up to the sampling code.
    return fake.stick != 0 ? fake.hats[n] : -1;
}
}

// Tests drive the mapping through fake devices and key_state, then look at info and at the active
// test. Bindings, held state and info carry over from one sample to the next within a test, so the
// order of the steps matters.
class Control : public ::testing::Test
{
protected:
    control_info_t info{};
    void SetUp() override
    {
        control_reset();
        // The key table is a global that tests write directly, so it is cleared here as well as in
        // TearDown to keep a pressed key from reaching another test.
        std::memset(key_state, 0, sizeof(key_state));
        std::memset(&fake, 0, sizeof(fake));
        // The fakes go in after the reset, so nothing the reset does can displace them. The two
        // null entries are callbacks these tests do not supply.
        control_devices = control_devices_t{fake_pump, fake_mouse, nullptr, nullptr,
                                            fake_poll, fake_axis, fake_button, fake_hat};
    }
    void TearDown() override
    {
        control_reset();
        std::memset(key_state, 0, sizeof(key_state));
    }
    void sample()
    {
        control_sample(&info);
    }
};

TEST_F(Control, NamesAndKeyBindings)
{
    EXPECT_STREQ(game_function_name(0), "Move_Forward");
    EXPECT_STREQ(game_function_name(54), "Console");
    EXPECT_EQ(game_function_name(55), nullptr);
    EXPECT_EQ(game_function_name(-1), nullptr);
    // Lookup ignores case but needs the whole name: Firee, one letter too long, finds nothing.
    EXPECT_EQ(game_function_number("fIRE"), gamefunc_Fire);
    EXPECT_EQ(game_function_number("Weapon_10"), gamefunc_Weapon_10);
    EXPECT_EQ(game_function_number("Firee"), FUNCTION_NONE);

    testing::internal::CaptureStdout();
    // Only the escape slot is emptied; the other key stays and the function still counts as bound.
    // With escape in both slots, as for Jump below, the message appears once and the function ends
    // up unbound.
    control_bind_keys(gamefunc_Fire, KEY_ESCAPE, 0x1D);
    control_bind_keys(gamefunc_Jump, KEY_ESCAPE, KEY_ESCAPE);
    control_bind_keys(gamefunc_Open, KEY_SPACE, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Discarding ESCAPE key for function : Fire\n"
              "Discarding ESCAPE key for function : Jump\n");
    EXPECT_EQ(key_bindings[gamefunc_Fire].key1, 0);
    EXPECT_EQ(key_bindings[gamefunc_Fire].key2, 0x1D);
    EXPECT_EQ(key_bindings[gamefunc_Fire].bound, 1);
    EXPECT_EQ(key_bindings[gamefunc_Jump].bound, 0);

    key_state[0x1D] = 1;
    EXPECT_EQ(control_function_active(gamefunc_Fire), 1);
    // Code 0 stands for "no key": a stray key_state[0] activates nothing.
    key_state[0] = 1;
    EXPECT_EQ(control_function_active(gamefunc_Jump), 0);
    // Clearing a function also releases its key in key_state, so it stays inactive until the key
    // is pressed again.
    control_clear_function(gamefunc_Fire);
    EXPECT_EQ(key_state[0x1D], 0);
    EXPECT_EQ(control_function_active(gamefunc_Fire), 0);
    EXPECT_EQ(control_function_active(NUM_GAME_FUNCTIONS), 0);
}

TEST_F(Control, MouseMovementAndButtons)
{
    control_bind_mouse_button(gamefunc_Fire, 0, 0);
    control_bind_mouse_button(gamefunc_Jump, 1, 1);  // clicked bindings are not kept
    // Direction 0 is negative movement and 1 positive: dx = 10 activates Turn_Right, and dx = -1
    // activates Turn_Left. On the vertical axis dy = -2 activates Move_Forward.
    control_bind_mouse_axis(0, gamefunc_Turn_Left, 0);
    control_bind_mouse_axis(0, gamefunc_Turn_Right, 1);
    control_bind_mouse_axis(1, gamefunc_Move_Forward, 0);
    EXPECT_EQ(mouse_button_functions[1], FUNCTION_NONE);

    fake.dx = 10;
    fake.dy = 3;
    sample();
    EXPECT_EQ(fake.pumps, 1);
    // With the settings left by the reset, 10 counts give 160, or 16 per count, and 3 vertical
    // counts give 96, or 32 per count.
    EXPECT_EQ(info.turn, 160);
    EXPECT_EQ(info.forward, 96);
    EXPECT_EQ(info.look, 0);
    EXPECT_EQ(control_function_active(gamefunc_Turn_Right), 1);
    EXPECT_EQ(control_function_active(gamefunc_Turn_Left), 0);

    // A held button stays active through a clear until it is released.
    fake.dx = -1;
    fake.dy = -2;
    fake.buttons = 1;
    sample();
    EXPECT_EQ(control_function_active(gamefunc_Turn_Left), 1);
    EXPECT_EQ(control_function_active(gamefunc_Turn_Right), 0);
    EXPECT_EQ(control_function_active(gamefunc_Move_Forward), 1);
    EXPECT_EQ(control_function_active(gamefunc_Fire), 1);
    control_clear_function(gamefunc_Fire);
    // Turn_Left comes from axis movement, not from a button, so unlike Fire it does go inactive
    // when cleared.
    control_clear_function(gamefunc_Turn_Left);
    EXPECT_EQ(control_function_active(gamefunc_Fire), 1);
    EXPECT_EQ(control_function_active(gamefunc_Turn_Left), 0);
    fake.dx = fake.dy = 0;
    sample();
    EXPECT_EQ(control_function_active(gamefunc_Fire), 1);
    EXPECT_EQ(control_function_active(gamefunc_Move_Forward), 0);
    fake.buttons = 0;
    sample();
    EXPECT_EQ(control_function_active(gamefunc_Fire), 0);

    // Type 3 reads keys only, though the sample still records the buttons.
    ControllerType = 3;
    fake.buttons = 1;
    sample();
    EXPECT_EQ(control_mouse_buttons(), 1);
    EXPECT_EQ(control_function_active(gamefunc_Fire), 0);
    // No new sample is taken here: the button recorded under type 3 counts as soon as the type
    // allows the mouse again.
    ControllerType = 7;
    EXPECT_EQ(control_function_active(gamefunc_Fire), 1);

    // AimingFlag turns mouse Y into looking; type 2 ignores mouse Y.
    fake.dy = 5;
    control_set_mouse_sens_y(4);
    AimingFlag = 1;
    sample();
    // At sensitivity 4 the 5 counts give 40, all of it in look and none in forward.
    EXPECT_EQ(info.look, 40);
    EXPECT_EQ(info.forward, 0);
    AimingFlag = 0;
    ControllerType = 2;
    sample();
    EXPECT_EQ(info.look, 0);
    EXPECT_EQ(info.forward, 0);
}

TEST_F(Control, JoystickAxesHatsAndButtons)
{
    ControllerType = 2;
    joystick_in_use = 1;
    fake.stick = 1;
    control_bind_joy_analog(0, analog_turning);
    // The deadzone is a threshold and is not subtracted: 999 gives 0, while 1000 passes whole and
    // is halved by the scale to 500. Negative values mirror this, so -1001 gives -500.
    control_set_joy_deadzone(0, 1000);
    control_set_joy_scale(0, 0.5f);
    control_bind_joy_analog(1, analog_moving);
    control_set_joy_scale(1, 0.0f);  // stored as 1.0
    control_bind_joy_analog(2, analog_strafing);
    control_bind_joy_analog(3, analog_lookingupanddown);
    // A negative scale reverses the axis: a reading of 1 becomes -2.
    control_set_joy_scale(3, -2.0f);
    // Not-a-number is replaced by 1.0, as zero is, so it can't spread into the axis results.
    control_set_joy_scale(4, std::nanf(""));
    EXPECT_EQ(joy_scales[4], 1.0f);

    struct AxisCase
    {
        int32_t v0, v1, v2, v3;
        int32_t turn, forward, sideways, look;
    };
    const AxisCase cases[] = {
        {999, 7, -3, 1, 0, 7, -3, -2},
        {1000, 0, 0, 0, 500, 0, 0, 0},
        {-999, 0, 0, 0, 0, 0, 0, 0},
        {-1001, 0, 0, 0, -500, 0, 0, 0},
    };
    for (const AxisCase& c : cases)
    {
        fake.axes[0] = c.v0;
        fake.axes[1] = c.v1;
        fake.axes[2] = c.v2;
        fake.axes[3] = c.v3;
        sample();
        EXPECT_EQ(info.turn, c.turn) << c.v0;
        EXPECT_EQ(info.forward, c.forward) << c.v1;
        EXPECT_EQ(info.sideways, c.sideways) << c.v2;
        EXPECT_EQ(info.look, c.look) << c.v3;
    }
    // The accessor returns the value after deadzone and scale, not the raw -1001 of the last case.
    EXPECT_EQ(control_joystick_axis(0), -500);

    // Unbound hats and buttons do nothing (they are not Move_Forward).
    fake.hats[0] = 0x01;
    fake.joy_buttons[5] = 1;
    sample();
    for (int32_t f = 0; f < NUM_GAME_FUNCTIONS; f++)
    {
        EXPECT_EQ(control_function_active(f), 0) << f;
    }

    // Hats act on their edges; two buttons on one function each work.
    control_bind_joy_hat(gamefunc_Jump, 0, 1);
    control_bind_joy_hat(gamefunc_Jump, 0, 8);  // no such direction bit
    control_bind_joy_button(gamefunc_Fire, 0, 0);
    control_bind_joy_button(gamefunc_Fire, 3, 0);
    fake.hats[0] = 0x02;
    fake.joy_buttons[0] = 1;
    // Button 3 is up while button 0 is down; the released one must not cancel the function that
    // the other holds active.
    fake.joy_buttons[3] = 0;
    sample();
    EXPECT_EQ(control_function_active(gamefunc_Jump), 1);
    EXPECT_EQ(control_function_active(gamefunc_Fire), 1);
    control_clear_function(gamefunc_Jump);
    sample();  // held, no edge: stays cleared
    EXPECT_EQ(control_function_active(gamefunc_Jump), 0);
    fake.joy_buttons[0] = 0;
    fake.joy_buttons[3] = 1;
    // One button is released and the other pressed within the same sample, and Fire has to stay
    // active through the change.
    sample();
    EXPECT_EQ(control_function_active(gamefunc_Fire), 1);
    fake.joy_buttons[3] = 0;
    sample();
    EXPECT_EQ(control_function_active(gamefunc_Fire), 0);

    // Without joystick use, or without a stick, the stick is not read.
    fake.joy_buttons[0] = 1;
    joystick_in_use = 0;
    sample();
    EXPECT_EQ(control_function_active(gamefunc_Fire), 0);
    joystick_in_use = 1;
    fake.stick = 0;
    // The fake button still reads 1 and axis 0 still holds -1001, so both results being 0 shows
    // that a failed poll stops the stick from being used.
    sample();
    EXPECT_EQ(control_function_active(gamefunc_Fire), 0);
    EXPECT_EQ(info.turn, 0);
}
