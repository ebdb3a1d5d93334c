// Hooks into the program above the engine.
#include "Engine/src/sys/hooks.h"

#include "Engine/src/sys/utils.h"

// Two function pointers carry calls from the engine up into the program; an unset timer hook is
// skipped, while orderly_exit falls through to fatal_error.
static void (*timer_service_hook)() = nullptr;
static void (*orderly_exit_hook)(const char*) = nullptr;

void set_timer_service_hook(void (*hook)())
{
    timer_service_hook = hook;
}

void run_timer_service()
{
    if (timer_service_hook != nullptr)
    {
        timer_service_hook();
    }
}

void set_orderly_exit_hook(void (*hook)(const char* message))
{
    orderly_exit_hook = hook;
}

void orderly_exit(const char* message)
{
    if (orderly_exit_hook != nullptr)
    {
        orderly_exit_hook(message);
    }
    // Reached also when the hook returns, which keeps the noreturn promise.
    fatal_error(EXIT_ORDERLY, "%s", "");
}

void hooks_reset()
{
    timer_service_hook = nullptr;
    orderly_exit_hook = nullptr;
}
