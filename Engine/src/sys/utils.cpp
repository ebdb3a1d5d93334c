// Shared utilities and the one fatal-error exit.
#include "Engine/src/sys/utils.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Engine/src/strutil.h"
#include "Engine/src/sys/paths.h"
#include "Engine/src/sys/system.h"

// Wraps allocation and file reading so that callers need no error paths: whatever fails ends in
// fatal_error, which closes SDL, prints and exits. File names go through a 256-byte buffer and
// then the path layer, so they are matched without regard to case.
static bool in_fatal = false;

void sys_utils_reset()
{
    in_fatal = false;
}

void fatal_error(int code, const char* fmt, ...)
{
    // A failure inside the shut-down below must not recurse.
    if (!in_fatal)
    {
        // Set before the shut-down, so a nested call finds it true and goes straight to printing
        // and exit.
        in_fatal = true;
        sys_quit_sdl();
    }
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stdout, fmt, ap);
    va_end(ap);
    std::fflush(stdout);
    std::exit(code);
}

bool file_exists(const char* path)
{
    char buf[256];
    if (!str_copy(buf, sizeof(buf), path))
    {
        // The longest path accepted has 255 characters.
        return false;
    }
    return sys_file_readable(buf);
}

void* SafeMalloc(int32_t size)
{
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    void* p = std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
    if (p == nullptr || size < 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "SafeMalloc failure for %lu bytes",
                    static_cast<unsigned long>(static_cast<uint32_t>(size)));
    }
    return p;
}

void SafeRealloc(void** block, int32_t size)
{
    // A negative size never reaches realloc. A null *block acts as a fresh allocation.
    void* p = size < 0 ? nullptr : std::realloc(*block, size > 0 ? static_cast<size_t>(size) : 1);
    if (p == nullptr)
    {
        fatal_error(EXIT_FAILURE_CODE, "SafeRealloc failure for %lu bytes",
                    static_cast<unsigned long>(static_cast<uint32_t>(size)));
    }
    *block = p;
}

int open_or_die(const char* path)
{
    char buf[256];
    if (!str_copy(buf, sizeof(buf), path))
    {
        // buf holds the first 255 characters, terminated, which bounds the message.
        fatal_error(EXIT_FAILURE_CODE, "Error opening %s: %s", buf, std::strerror(ENAMETOOLONG));
    }
    int fd = sys_open_read(buf);
    if (fd < 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "Error opening %s: %s", buf, std::strerror(errno));
    }
    return fd;
}

void read_or_die(int fd, void* buffer, int32_t count)
{
    uint8_t* p = static_cast<uint8_t*>(buffer);
    int32_t remaining = count;
    while (remaining > 0)
    {
        // A count of 70000 is read as 32768, 32768 and 4464; zero or less reads nothing.
        int32_t piece = remaining < 32768 ? remaining : 32768;
        ssize_t got = read(fd, p, static_cast<size_t>(piece));
        // A short read, end of file included, is fatal; the message gives the bytes still due,
        // this piece among them.
        if (got != piece)
        {
            fatal_error(EXIT_FAILURE_CODE, "File read failure reading %ld bytes",
                        static_cast<long>(remaining));
        }
        p += piece;
        remaining -= piece;
    }
}
