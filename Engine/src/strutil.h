// Bounded string helpers used in place of strcpy, strcat and sprintf.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <strings.h>

// Copies at most size - 1 characters and always terminates; returns false when cut.
inline bool str_copy(char* dst, size_t size, const char* src)
{
    if (size == 0)
    {
        return false;
    }
    size_t n = std::strlen(src);
    bool fits = n < size;
    if (!fits)
    {
        n = size - 1;
    }
    std::memcpy(dst, src, n);
    dst[n] = 0;
    return fits;
}

// snprintf that reports truncation; the result is always terminated.
__attribute__((format(printf, 3, 4))) inline bool str_format(char* dst, size_t size, const char* fmt,
                                                             ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(dst, size, fmt, ap);
    va_end(ap);
    return n >= 0 && static_cast<size_t>(n) < size;
}

// Case-insensitive comparison of at most n characters (ASCII), like the original platform's.
inline bool str_ieq_n(const char* a, const char* b, size_t n)
{
    return strncasecmp(a, b, n) == 0;
}

inline bool str_ieq(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}
