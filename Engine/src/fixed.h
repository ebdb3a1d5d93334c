// Integer helpers whose results are the same bits on every machine: wrapping 32-bit
// arithmetic done unsigned (defined modular conversion back), arithmetic shifts, 64-bit
// products cut to 32 bits, and truncating division.
#pragma once

#include <cstdint>

constexpr int32_t wrap_add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t wrap_sub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t wrap_mul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

constexpr int32_t wrap_neg(int32_t a)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

// Arithmetic (sign-filling) right shift; C++20 defines >> on negative values this way.
constexpr int32_t sar(int32_t a, int n)
{
    return a >> n;
}

// Left shift that wraps instead of being undefined for negative or overflowing values.
constexpr int32_t shl(int32_t a, int n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) << n);
}

// (a * b) >> n with a 64-bit product, cut to 32 bits.
constexpr int32_t mulscale(int32_t a, int32_t b, int n)
{
    return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> n);
}

// (a << n) / b with a 64-bit dividend, truncating toward zero, cut to 32 bits.
// b == 0 gives 0x7fffffff or -0x80000000 by the sign of a (never a trap).
constexpr int32_t divscale(int32_t a, int32_t b, int n)
{
    if (b == 0)
    {
        return a < 0 ? INT32_MIN : INT32_MAX;
    }
    int64_t q = (static_cast<int64_t>(a) * (int64_t{1} << n)) / b;
    return static_cast<int32_t>(static_cast<uint64_t>(q));
}

// Truncating 32-bit division that never traps: x / 0 gives 0, INT32_MIN / -1 wraps.
constexpr int32_t div_trunc(int32_t a, int32_t b)
{
    if (b == 0)
    {
        return 0;
    }
    if (b == -1)
    {
        return wrap_neg(a);
    }
    return a / b;
}

// Cut a 64-bit value to its low 32 bits (two's complement).
constexpr int32_t low32(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint64_t>(v));
}

constexpr int32_t abs32(int32_t a)
{
    return a < 0 ? wrap_neg(a) : a;
}

constexpr int32_t sign32(int32_t a)
{
    return (a > 0) - (a < 0);
}

// 128-bit intermediates for products that can leave 64 bits on hostile coordinates.
using wide_t = __int128;

// Cut a 128-bit value to its low 32 bits (two's complement).
constexpr int32_t wide_low32(wide_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned __int128>(v)));
}

// a * b / c with a 128-bit intermediate, truncating toward zero, cut to 64 bits; c == 0 gives 0.
// A product that fits in 64 bits is divided in 64 bits (the same quotient, far cheaper than
// the 128-bit division's library call).
constexpr int64_t muldiv64(int64_t a, int64_t b, int64_t c)
{
    if (c == 0)
    {
        return 0;
    }
    int64_t p = 0;
    if (c != -1 && !__builtin_mul_overflow(a, b, &p))
    {
        return p / c;
    }
    __int128 q = static_cast<__int128>(a) * b / c;
    return static_cast<int64_t>(static_cast<unsigned __int128>(q));
}

// a * b cut to 64 bits (wraps instead of being undefined).
constexpr int64_t wrap_mul64(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// a + b and a - b cut to 64 bits (wrap instead of being undefined).
constexpr int64_t wrap_add64(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

constexpr int64_t wrap_sub64(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
