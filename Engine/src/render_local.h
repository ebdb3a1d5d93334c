// Helpers shared by the renderer's files (scan, walls, flats); nothing outside them includes
// this.
#pragma once

#include <cstdint>

#include "Engine/src/display/display.h"
#include "Engine/src/engine.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/palette.h"
#include "Engine/src/pixels.h"
#include "Engine/src/render.h"
#include "Engine/src/sys/hooks.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world_links.h"

// Shift left by n, or right by -n when n is negative (shift counts from tile sizes may go
// below zero for very large tiles).
constexpr int32_t shift_signed(int32_t v, int32_t n)
{
    if (n >= 0)
    {
        return n > 31 ? 0 : shl(v, n);
    }
    return n < -31 ? (v < 0 ? -1 : 0) : (v >> -n);
}

// 64-bit product without overflow traps (wraps), shifted arithmetically.
constexpr int64_t mul64_sar(int64_t a, int64_t b, int n)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)) >> n;
}

// 64-bit wrapping product, cut to 32 bits after an arithmetic shift.
constexpr int32_t mul_sar32(int64_t a, int64_t b, int n)
{
    return low32(mul64_sar(a, b, n));
}

// Truncating 64-bit division that never traps.
constexpr int64_t div64(int64_t a, int64_t b)
{
    if (b == 0)
    {
        return 0;
    }
    if (b == -1)
    {
        return static_cast<int64_t>(0ull - static_cast<uint64_t>(a));
    }
    return a / b;
}

// Picture numbers outside the tile table are drawn as picture 0.
inline int32_t valid_picture(int32_t pic)
{
    return (pic < 0 || pic >= TILE_LIMIT) ? 0 : pic;
}

// The picture advanced by its animation at this view's clock, kept inside the table.
inline int32_t animated_picture(int32_t pic)
{
    pic = valid_picture(pic);
    if (tile_anim[pic] & 63)
    {
        pic = valid_picture(pic + tile_anim_offset(pic));
    }
    return pic;
}

inline int32_t width_bits(int32_t pic)
{
    return tile_size_log2[pic] & 15;
}

inline int32_t height_bits(int32_t pic)
{
    return tile_size_log2[pic] >> 4;
}

// Vertical texture shift of a picture: a power-of-two height wraps at its height, any other
// height at the next power of two.
inline int32_t picture_v_shift(int32_t pic)
{
    int32_t b = height_bits(pic);
    if (tile_height[pic] != (1 << b))
    {
        b += 1;
    }
    return 32 - b;
}

// Distance-shading rate scaled by a sector's shade_rate.
inline int32_t sector_rate(int32_t rate, int32_t sector)
{
    int32_t k = sectors[sector].shade_rate;
    if (k != 0)
    {
        return mul_sar32(rate, (k + 16) & 255, 4);
    }
    return rate;
}

// Palette to draw with: palettes without a shade table fall back to palette 0; -1 when no
// shade table exists at all.
inline int32_t drawable_palette(int32_t pal)
{
    if (shade_count < 1)
    {
        return -1;
    }
    if (shade_tables[pal & 255] != nullptr)
    {
        return pal & 255;
    }
    return shade_tables[0] != nullptr ? 0 : -1;
}

// Shade level for distance value d at the given rate, clamped to the table.
inline int32_t shade_level(int32_t shade, int64_t d, int32_t rate)
{
    int32_t t = mul_sar32(d, rate, 16);
    int32_t level = shade + (t >> 8);
    if (level < 0)
    {
        return 0;
    }
    return level >= shade_count ? shade_count - 1 : level;
}

inline bool sector_visited(int32_t s)
{
    return (sector_visited_bits[s >> 3] >> (s & 7)) & 1;
}

// Lowers open_column_count when column x goes from open to closed.
inline void note_closed(int32_t x, bool was_open)
{
    if (was_open && column_top[x] > column_bottom[x])
    {
        open_column_count--;
    }
}

// Records one drawn wall segment for the masked pass.
void record_saved_wall(int32_t scan, int32_t kind, int32_t start);
