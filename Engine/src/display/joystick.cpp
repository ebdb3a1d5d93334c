// Joystick through SDL: detection by name, then plain reads of the open stick.
#include "Engine/src/display/joystick.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

// Keeps one open SDL stick in a file-level handle, which doubles as the ready flag that the reads
// and the close test first. Opening starts SDL's joystick subsystem, opens each stick briefly to
// learn its name, then reopens the chosen one for good. Polling refreshes the state that the axis,
// button and hat reads return, so poll before reading them.
static SDL_Joystick* stick = nullptr;

void joystick_open()
{
    const char* wanted = SDL_getenv("QUELM_SDLJOYSTICK");
    if (stick != nullptr)
    {
        std::printf("Joystick appears to be already initialized.\n");
        std::printf("...deinitializing for stick redetection...\n");
        joystick_close();
    }
    // Tested after the close above, so a second call with "none" also lets go of a stick opened
    // earlier.
    if (wanted != nullptr && std::strcmp(wanted, "none") == 0)
    {
        std::printf("Skipping joystick detection/initialization at user request\n");
        return;
    }
    std::printf("Initializing SDL joystick subsystem...");
    std::printf(" (export environment variable QUELM_SDLJOYSTICK=none to skip)\n");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_NOPARACHUTE) != 0)
    {
        std::printf("SDL_Init(SDL_INIT_JOYSTICK) failed: [%s].\n", SDL_GetError());
        return;
    }
    int count = SDL_NumJoysticks();
    std::printf("SDL sees %d joystick%s.\n", count, count == 1 ? "" : "s");
    if (count <= 0)
    {
        return;
    }
    // Stick 0 stands when no name matches. The loop runs on after a match, so the last of equal
    // names wins: with A, B, B and B wanted, stick 2 is chosen.
    int chosen = 0;
    for (int i = 0; i < count; i++)
    {
        SDL_Joystick* s = SDL_JoystickOpen(i);
        if (s == nullptr)
        {
            std::printf("Joystick #%d failed to init: %s\n", i, SDL_GetError());
            return;
        }
        // The name belongs to the open stick, so it is compared and printed before the close
        // below.
        const char* name = SDL_JoystickName(s);
        if (name == nullptr)
        {
            name = "";
        }
        if (wanted != nullptr && std::strcmp(wanted, name) == 0)
        {
            chosen = i;
        }
        std::printf("Stick #%d: [%s]\n", i, name);
        SDL_JoystickClose(s);
    }
    std::printf("Using Stick #%d.", chosen);
    if (wanted == nullptr && count > 1)
    {
        std::printf("Set QUELM_SDLJOYSTICK to one of the above names to change.\n");
    }
    stick = SDL_JoystickOpen(chosen);
    if (stick == nullptr)
    {
        std::printf("Joystick #%d failed to init: %s\n", chosen, SDL_GetError());
        return;
    }
    std::printf("Joystick initialized. %d axes, %d buttons, %d hats, %d balls.\n",
                SDL_JoystickNumAxes(stick), SDL_JoystickNumButtons(stick),
                SDL_JoystickNumHats(stick), SDL_JoystickNumBalls(stick));
}

void joystick_close()
{
    if (stick == nullptr)
    {
        return;
    }
    std::printf("Closing joystick device...\n");
    SDL_JoystickClose(stick);
    // Null makes later reads answer their no-stick values and a second close do nothing.
    stick = nullptr;
    std::printf("Joystick device closed. Deinitializing SDL subsystem...\n");
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    std::printf("SDL joystick subsystem deinitialized.\n");
}

int32_t joystick_poll()
{
    if (stick == nullptr)
    {
        return 0;
    }
    SDL_JoystickUpdate();
    return 1;
}

int32_t joystick_axis(int32_t n)
{
    return stick != nullptr ? SDL_JoystickGetAxis(stick, n) : 0;
}

int32_t joystick_button(int32_t n)
{
    return stick != nullptr && SDL_JoystickGetButton(stick, n) != 0 ? 1 : 0;
}

int32_t joystick_hat(int32_t n)
{
    // The mask keeps a real reading within 0 to 255, so it can't be mistaken for -1.
    return stick != nullptr ? (SDL_JoystickGetHat(stick, n) & 0xFF) : -1;
}

void joystick_reset()
{
    joystick_close();
}
