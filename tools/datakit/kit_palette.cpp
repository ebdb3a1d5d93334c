// palette.dat: a palette of our own made of sixteen ramps of sixteen colours, dark to light,
// 32 shade tables darkening towards black, and a translucency table that weighs the drawn
// colour twice as much as the one below.
#include <cmath>

#include "Engine/src/palette.h"
#include "Engine/src/reader.h"
#include "tools/datakit/kit.h"

constexpr int32_t KIT_SHADES = 32;

// Hue of each ramp at full strength (0..63 per component). Ramp 0 is grey.
static const uint8_t ramp_hues[16][3] = {
    {63, 63, 63}, {63, 12, 8},  {63, 34, 6},  {62, 58, 10}, {20, 60, 14}, {8, 44, 24},
    {10, 56, 58}, {12, 28, 63}, {34, 16, 60}, {58, 18, 50}, {44, 28, 14}, {60, 44, 34},
    {30, 40, 22}, {40, 40, 50}, {52, 22, 22}, {24, 30, 36},
};

static void make_palette(uint8_t* palette)
{
    for (int ramp = 0; ramp < 16; ramp++)
    {
        for (int i = 0; i < 16; i++)
        {
            // The first twelve steps scale the hue up from dark; the last four blend to white.
            for (int c = 0; c < 3; c++)
            {
                double hue = ramp_hues[ramp][c];
                double v = i < 12 ? hue * i / 11.0 : hue + (63.0 - hue) * (i - 11) / 5.0;
                palette[(ramp * 16 + i) * 3 + c] = static_cast<uint8_t>(std::lround(v));
            }
        }
    }
}

// The palette colour nearest to (r, g, b) by the engine's weights; the lowest index of equals.
static uint8_t nearest(const uint8_t* palette, double r, double g, double b)
{
    double best_distance = 1e30;
    int best = 0;
    for (int n = 0; n < PALETTE_COLOURS; n++)
    {
        const uint8_t* c = &palette[n * 3];
        double d = 30 * (r - c[0]) * (r - c[0]) + 59 * (g - c[1]) * (g - c[1]) +
                   11 * (b - c[2]) * (b - c[2]);
        if (d < best_distance)
        {
            best_distance = d;
            best = n;
        }
    }
    return static_cast<uint8_t>(best);
}

std::vector<uint8_t> make_palette_dat()
{
    uint8_t palette[PALETTE_RGB_BYTES];
    make_palette(palette);
    writer_t w;
    write_bytes(w, palette, sizeof(palette));
    write_s16le(w, KIT_SHADES);
    for (int j = 0; j < KIT_SHADES; j++)
    {
        double keep = 1.0 - static_cast<double>(j) / KIT_SHADES;
        for (int i = 0; i < PALETTE_COLOURS; i++)
        {
            const uint8_t* c = &palette[i * 3];
            // Shade 0 is the colour itself, and colour 255 stays itself (the see-through
            // colour of tiles).
            uint8_t v = static_cast<uint8_t>(i);
            if (j > 0 && i != 255)
            {
                v = nearest(palette, c[0] * keep, c[1] * keep, c[2] * keep);
            }
            write_u8(w, v);
        }
    }
    for (int a = 0; a < PALETTE_COLOURS; a++)
    {
        const uint8_t* top = &palette[a * 3];
        for (int b = 0; b < PALETTE_COLOURS; b++)
        {
            const uint8_t* under = &palette[b * 3];
            write_u8(w, nearest(palette, (2.0 * top[0] + under[0]) / 3.0,
                                (2.0 * top[1] + under[1]) / 3.0, (2.0 * top[2] + under[2]) / 3.0));
        }
    }
    return w.bytes;
}

void make_kit_palette(kit_t& kit)
{
    kit_add(kit, PALETTE_FILE_NAME, make_palette_dat());
}
