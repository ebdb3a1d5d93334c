// Sample tiles: checkers, bricks, gradients and rings in a few colour ramps, some of odd
// sizes, some animated (the frames are the tiles that follow the animated one).
#include "tools/datakit/kit_art.h"

#include "Engine/src/tiles.h"

int32_t art_anim_word(int32_t frames, int32_t kind, int32_t offset_x, int32_t offset_y,
                      int32_t speed)
{
    uint32_t w = static_cast<uint32_t>(frames & ANIM_FRAMES_MASK) |
                 static_cast<uint32_t>(kind & 3) << ANIM_KIND_SHIFT |
                 static_cast<uint32_t>(offset_x & 255) << ANIM_OFFSET_X_SHIFT |
                 static_cast<uint32_t>(offset_y & 255) << ANIM_OFFSET_Y_SHIFT |
                 static_cast<uint32_t>(speed & 15) << ANIM_SPEED_SHIFT;
    return static_cast<int32_t>(w);
}

static uint8_t pattern_colour(int32_t pattern, int32_t seed, int32_t x, int32_t y, int32_t w,
                              int32_t h)
{
    int32_t base = (seed * 37) & 0xF0;
    switch (pattern % 4)
    {
    case 0:  // checker of 8-pixel squares
        return static_cast<uint8_t>(base + (((x >> 3) ^ (y >> 3)) & 1 ? 12 : 4));
    case 1:  // bricks with dark mortar
    {
        int32_t row = y / 8;
        int32_t col = (x + (row & 1) * 8) / 16;
        bool mortar = y % 8 == 0 || (x + (row & 1) * 8) % 16 == 0;
        return static_cast<uint8_t>(base + (mortar ? 1 : 8 + ((row * 7 + col * 3) & 3)));
    }
    case 2:  // gradient across the tile
        return static_cast<uint8_t>(base + (w > 1 ? x * 15 / (w - 1) : 0));
    default:  // rings around the centre
    {
        int32_t dx = 2 * x - w;
        int32_t dy = 2 * y - h;
        return static_cast<uint8_t>(base + ((dx * dx + dy * dy) / 64) % 16);
    }
    }
}

art_tile_t art_draw_tile(int16_t width, int16_t height, int32_t pattern, int32_t seed)
{
    art_tile_t t{width, height, 0, {}};
    if (width <= 0 || height <= 0)
    {
        t.width = 0;
        t.height = 0;
        return t;
    }
    t.pixels.resize(static_cast<size_t>(width) * height);
    for (int32_t x = 0; x < width; x++)
    {
        for (int32_t y = 0; y < height; y++)
        {
            t.pixels[static_cast<size_t>(x) * height + y] =
                pattern_colour(pattern, seed, x, y, width, height);
        }
    }
    return t;
}

static void put32(std::vector<uint8_t>& b, int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++)
    {
        b.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
}

static void put16(std::vector<uint8_t>& b, int16_t v)
{
    uint16_t u = static_cast<uint16_t>(v);
    b.push_back(static_cast<uint8_t>(u));
    b.push_back(static_cast<uint8_t>(u >> 8));
}

std::vector<uint8_t> art_build(int32_t first, const std::vector<art_tile_t>& tiles)
{
    std::vector<uint8_t> b;
    int32_t n = static_cast<int32_t>(tiles.size());
    put32(b, ART_VERSION);
    put32(b, n);
    put32(b, first);
    put32(b, first + n - 1);
    for (const art_tile_t& t : tiles)
    {
        put16(b, t.width);
    }
    for (const art_tile_t& t : tiles)
    {
        put16(b, t.height);
    }
    for (const art_tile_t& t : tiles)
    {
        put32(b, t.anim);
    }
    for (const art_tile_t& t : tiles)
    {
        b.insert(b.end(), t.pixels.begin(), t.pixels.end());
    }
    return b;
}

// Four frames of an animation of the given kind: the first tile carries the word (three
// more frames), the rest are the frames.
static void add_animation(std::vector<art_tile_t>& tiles, int16_t size, int32_t kind,
                          int32_t speed, int32_t seed)
{
    for (int32_t f = 0; f < 4; f++)
    {
        tiles.push_back(art_draw_tile(size, size, 3, seed + f));
    }
    tiles[tiles.size() - 4].anim = art_anim_word(3, kind, 0, 0, speed);
}

// The three sample art files: TILES000.ART (0..63), TILES001.ART (64..255) and
// TILES002.ART (256..599); tiles 13 and 560 are 0 by 0.
void make_kit_art(kit_t& kit)
{
    // File 0: walls, floors and the odd sizes.
    std::vector<art_tile_t> a;
    const int16_t sizes[][2] = {{64, 64}, {64, 64}, {32, 32}, {64, 128}, {100, 100}, {1, 1},
                                {17, 33}, {3, 250}, {128, 8}, {48, 48}, {64, 64}, {16, 16},
                                {24, 40}};
    for (int32_t i = 0; i < 13; i++)
    {
        a.push_back(art_draw_tile(sizes[i][0], sizes[i][1], i, i));
    }
    a.push_back(art_tile_t{0, 0, 0, {}});  // tile 13 is drawn into by the game
    a[6].anim = art_anim_word(0, ANIM_NONE, -5, 7, 0);
    while (a.size() < 20)
    {
        a.push_back(art_draw_tile(64, 64, static_cast<int32_t>(a.size()), 20 + static_cast<int32_t>(a.size())));
    }
    add_animation(a, 32, ANIM_FORWARD, 2, 3);     // 20..23
    add_animation(a, 32, ANIM_OSCILLATE, 3, 5);   // 24..27
    add_animation(a, 16, ANIM_BACKWARD, 0, 7);    // 28..31, read backwards from 31
    a[28].anim = 0;
    a[31].anim = art_anim_word(3, ANIM_BACKWARD, 0, 0, 1);
    while (a.size() < 64)
    {
        int32_t i = static_cast<int32_t>(a.size());
        a.push_back(art_draw_tile(static_cast<int16_t>(8 + i % 5 * 14), 64, i, i));
    }
    kit_add(kit, "TILES000.ART", art_build(0, a));

    // File 1: a sparse range with a few sprites of odd sizes.
    std::vector<art_tile_t> b;
    for (int32_t i = 64; i < 256; i++)
    {
        if (i % 16 == 0)
        {
            b.push_back(art_draw_tile(static_cast<int16_t>(9 + i % 7), static_cast<int16_t>(31 + i % 11), 3, i));
        }
        else
        {
            b.push_back(art_tile_t{0, 0, 0, {}});
        }
    }
    kit_add(kit, "TILES001.ART", art_build(64, b));

    // File 2: up to 599; 560 (the forbidden floor) stays 0 by 0.
    std::vector<art_tile_t> c;
    for (int32_t i = 256; i < 600; i++)
    {
        c.push_back(i % 50 == 0 ? art_draw_tile(64, 64, 1, i) : art_tile_t{0, 0, 0, {}});
    }
    kit_add(kit, "TILES002.ART", art_build(256, c));
}
