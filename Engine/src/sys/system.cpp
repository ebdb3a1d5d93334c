// SDL shut-down for the fatal path.
#include "Engine/src/sys/system.h"

#include <SDL.h>

void sys_quit_sdl()
{
    SDL_Quit();
}
