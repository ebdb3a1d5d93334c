// Joystick detection and reads, on SDL's virtual sticks.
#include "Engine/src/display/joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Attaches a virtual stick with the given counts and returns what SDL gives back: the device
// index, or a negative value on failure, which the callers check before going on. The name is what
// the detection listing prints and what the environment variable is compared with.
static int attach(const char* name, int axes, int buttons, int hats)
{
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

// Runs joystick_open with QUELM_SDLJOYSTICK set to wanted, or absent when wanted is null, and
// returns the text it printed. The variable is removed again afterwards, so a later open does not
// inherit this choice.
static std::string open_with(const char* wanted)
{
    if (wanted != nullptr)
    {
        setenv("QUELM_SDLJOYSTICK", wanted, 1);
    }
    else
    {
        unsetenv("QUELM_SDLJOYSTICK");
    }
    // Flushing before the capture begins keeps text still buffered by stdio out of the string the
    // tests compare.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    joystick_open();
    std::fflush(stdout);
    unsetenv("QUELM_SDLJOYSTICK");
    return testing::internal::GetCapturedStdout();
}

static const std::string INIT =
    "Initializing SDL joystick subsystem... (export environment variable QUELM_SDLJOYSTICK=none to "
    "skip)\n";

TEST(Joystick, DetectionByNameAndReads)
{
    joystick_reset();
    EXPECT_EQ(open_with("none"), "Skipping joystick detection/initialization at user request\n");
    // With no stick open, the poll, axis and button reads give 0 but the hat gives -1, because 0
    // is SDL_HAT_CENTERED, a real reading.
    EXPECT_EQ(joystick_poll(), 0);
    EXPECT_EQ(joystick_axis(0), 0);
    EXPECT_EQ(joystick_button(0), 0);
    EXPECT_EQ(joystick_hat(0), -1);

    // SDL counts subsystem initializations. This reference keeps the virtual sticks attached while
    // joystick_open and joystick_close shut down and restart their own use of the subsystem.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    EXPECT_EQ(open_with(nullptr), INIT + "SDL sees 0 joysticks.\n");

    int first = attach("First Stick", 2, 3, 1);
    ASSERT_GE(first, 0) << SDL_GetError();
    EXPECT_EQ(open_with(nullptr), INIT +
                                      "SDL sees 1 joystick.\nStick #0: [First Stick]\nUsing Stick #0."
                                      "Joystick initialized. 2 axes, 3 buttons, 1 hats, 0 balls.\n");
    EXPECT_EQ(joystick_poll(), 1);
    EXPECT_EQ(joystick_hat(0), SDL_HAT_CENTERED);

    int second = attach("Second Stick", 4, 1, 0);
    ASSERT_GE(second, 0) << SDL_GetError();
    // Opening with a stick already open closes it first and then detects again, so both message
    // groups are expected in this order. The name picks device index 1.
    std::string out = open_with("Second Stick");
    EXPECT_EQ(out, "Joystick appears to be already initialized.\n"
                   "...deinitializing for stick redetection...\n"
                   "Closing joystick device...\n"
                   "Joystick device closed. Deinitializing SDL subsystem...\n"
                   "SDL joystick subsystem deinitialized.\n" +
                       INIT +
                       "SDL sees 2 joysticks.\nStick #0: [First Stick]\nStick #1: [Second Stick]\n"
                       "Using Stick #1.Joystick initialized. 4 axes, 1 buttons, 0 hats, 0 balls.\n");

    // "None" is not "none": detection runs, no name matches, stick 0 is used.
    out = open_with("None");
    EXPECT_NE(out.find("Using Stick #0.Joystick initialized. 2 axes"), std::string::npos) << out;
    out = open_with(nullptr);
    EXPECT_NE(out.find("Using Stick #0.Set QUELM_SDLJOYSTICK to one of the above names to change.\n"),
              std::string::npos)
        << out;

    // SDL_JoystickFromInstanceID finds a stick that is already open, so these calls rely on the
    // previous open having chosen stick 0. The new values are read back after the next
    // joystick_poll.
    SDL_JoystickSetVirtualAxis(SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(0)), 1,
                               -1234);
    SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(0)), 2, 1);
    SDL_JoystickSetVirtualHat(SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(0)), 0,
                              SDL_HAT_LEFTUP);
    EXPECT_EQ(joystick_poll(), 1);
    EXPECT_EQ(joystick_axis(1), -1234);
    EXPECT_EQ(joystick_button(2), 1);
    EXPECT_EQ(joystick_button(0), 0);
    EXPECT_EQ(joystick_hat(0), SDL_HAT_LEFTUP);

    std::fflush(stdout);
    testing::internal::CaptureStdout();
    joystick_close();
    joystick_close();  // nothing open: silent
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Closing joystick device...\nJoystick device closed. Deinitializing SDL subsystem...\n"
              "SDL joystick subsystem deinitialized.\n");
    // Closing brings back the no-stick answer of -1 for the hat.
    EXPECT_EQ(joystick_hat(0), -1);
    // The higher index goes first: detaching 0 would move the second stick down to index 0.
    SDL_JoystickDetachVirtual(1);
    SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}
