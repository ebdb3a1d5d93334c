// The game's shared utilities.
#include "game/loop/utils.h"

#include <cstdlib>
#include <cstring>

#include "Engine/src/archive.h"
#include "Engine/src/fixed.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/paths.h"

// Holds the stored command line and a single shutdown callback, and adds distance estimates, file
// reading and checks on file names. The option search walks the stored arguments, so it finds
// nothing until they have been stored, nor after a reset. The file reader hands over a buffer the
// caller must free and uses the size to tell one kind of refusal from another.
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
    // For 300 and 400, m is 450 and the sum is 400 + 112 + 7 - 3 - 12 = 504, where the true length
    // is 500.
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
    // For 300, 400 and 0 this gives 400 + 75 + 37 - 25 = 487.
    return wrap_sub(wrap_add(wrap_add(big, s >> 2), s >> 3), big >> 4);
}

void set_shutdown_hook(void (*hook)())
{
    shutdown_hook = hook;
}

void run_shutdown_hook()
{
    void (*hook)() = shutdown_hook;
    // Cleared before the call, so a hook that comes back here finds nothing left to run.
    shutdown_hook = nullptr;
    if (hook != nullptr)
    {
        hook();
    }
}

uint8_t* read_whole_game_file(const char* name, int32_t limit, int32_t* size)
{
    *size = 0;
    int handle = open_game_file(name, 0);
    if (handle < 0)
    {
        return nullptr;
    }
    int32_t length = file_length(handle);
    if (length < 0 || length > limit)
    {
        file_close(handle);
        *size = -1;
        return nullptr;
    }
    // One byte more keeps the buffer valid for an empty file.
    uint8_t* bytes = static_cast<uint8_t*>(SafeMalloc(length + 1));
    // A failed read still returns the buffer, with a size of 0.
    int32_t got = length > 0 ? file_read(handle, bytes, length) : 0;
    file_close(handle);
    *size = got < 0 ? 0 : got;
    return bytes;
}

bool game_folder_path(const char* name, char* out, size_t out_size)
{
    const char* dir = game_dir();
    if (dir != nullptr && dir[0] != 0)
    {
        return sys_join_path(out, out_size, dir, name);
    }
    return str_copy(out, out_size, name);
}

bool plain_relative_name(const char* name, size_t size)
{
    size_t n = strnlen(name, size);
    // strnlen returns size itself when no terminator lies within the buffer.
    if (n == size)
    {
        return false;
    }
    if (n > 0 && (name[0] == '/' || name[0] == '\\' || (n > 1 && name[1] == ':')))
    {
        return false;
    }
    for (size_t i = 0; i < n; i++)
    {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c == 127)
        {
            return false;
        }
        // Dots count only as a whole path part: "a/../b" is refused, "a..b" passes.
        bool part_start = i == 0 || name[i - 1] == '/' || name[i - 1] == '\\';
        if (part_start && c == '.' && i + 1 < n && name[i + 1] == '.' &&
            (i + 2 == n || name[i + 2] == '/' || name[i + 2] == '\\'))
        {
            return false;
        }
    }
    return true;
}

