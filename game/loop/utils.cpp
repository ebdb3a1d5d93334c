// The game's shared utilities.
#include "game/loop/utils.h"

#include "Engine/src/fixed.h"
#include "Engine/src/strutil.h"

int stored_argc = 0;
char** stored_argv = nullptr;

static void (*shutdown_hook)() = nullptr;

void utils_reset()
{
    stored_argc = 0;
    stored_argv = nullptr;
    shutdown_hook = nullptr;
    sys_utils_reset();
}

uint8_t find_dash_option(const char* name)
{
    for (int i = 1; i < stored_argc; i++)
    {
        const char* a = stored_argv[i];
        if (a != nullptr && a[0] == '-' && str_ieq(a + 1, name))
        {
            return static_cast<uint8_t>(i);
        }
    }
    return 0;
}

int32_t approx_distance_2d(int32_t x, int32_t y)
{
    int32_t a = abs32(x);
    int32_t b = abs32(y);
    int32_t big = a > b ? a : b;
    int32_t small = a > b ? b : a;
    int32_t m = wrap_add(small, small >> 1);
    return wrap_sub(wrap_sub(wrap_add(wrap_add(big, m >> 2), m >> 6), big >> 7), big >> 5);
}

int32_t approx_distance_3d(int32_t x, int32_t y, int32_t z)
{
    int32_t a = abs32(x);
    int32_t b = abs32(y);
    int32_t c = abs32(z);
    int32_t big = a;
    int32_t s = wrap_add(b, c);
    if (b > big)
    {
        big = b;
        s = wrap_add(a, c);
    }
    if (c > big)
    {
        big = c;
        s = wrap_add(a, b);
    }
    return wrap_sub(wrap_add(wrap_add(big, s >> 2), s >> 3), big >> 4);
}

void set_shutdown_hook(void (*hook)())
{
    shutdown_hook = hook;
}

void run_shutdown_hook()
{
    void (*hook)() = shutdown_hook;
    shutdown_hook = nullptr;
    if (hook != nullptr)
    {
        hook();
    }
}
