// SDL shut-down for the fatal path.
#include "Engine/src/sys/system.h"

#include <SDL.h>

#include "Engine/src/display/display.h"

void sys_quit_sdl()
{
    // SDL_Quit alone would leave the renderer's memory behind.
    display_close();
    SDL_Quit();
}
