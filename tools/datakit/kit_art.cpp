// Sample tiles: checkers, bricks, gradients and rings in a few colour ramps, some of odd
// sizes, some animated (the frames are the tiles that follow the animated one); and the
// sample game's actors, items and loading picture.
#include "tools/datakit/kit_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Engine/src/pixels.h"
#include "Engine/src/reader.h"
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

static std::string art_file_name(int32_t number)
{
    char name[16];
    std::snprintf(name, sizeof(name), "TILES%03d.ART", number);
    return name;
}

static const kit_member_t* find_member(const kit_t& kit, const std::string& name)
{
    for (const kit_member_t& m : kit.members)
    {
        if (m.name == name)
        {
            return &m;
        }
    }
    return nullptr;
}

std::map<int32_t, art_tile_t> kit_art_tiles(const kit_t& kit)
{
    std::map<int32_t, art_tile_t> found;
    for (int32_t a = 0;; a++)
    {
        const std::string name = art_file_name(a);
        const kit_member_t* m = find_member(kit, name);
        if (m == nullptr)
        {
            break;
        }
        reader_t r = reader_make(m->bytes.data(), m->bytes.size());
        read_u32le(r);
        read_u32le(r);
        int32_t first = static_cast<int32_t>(read_u32le(r));
        int32_t last = static_cast<int32_t>(read_u32le(r));
        int32_t n = last - first + 1;
        if (r.failed || first < 0 || n <= 0 || last >= TILE_LIMIT)
        {
            std::fprintf(stderr, "datakit: %s is not an art file\n", name.c_str());
            std::abort();
        }
        std::vector<art_tile_t> tiles(static_cast<size_t>(n));
        for (art_tile_t& t : tiles)
        {
            t.width = read_s16le(r);
        }
        for (art_tile_t& t : tiles)
        {
            t.height = read_s16le(r);
        }
        for (art_tile_t& t : tiles)
        {
            t.anim = read_s32le(r);
        }
        for (int32_t i = 0; i < n; i++)
        {
            art_tile_t& t = tiles[static_cast<size_t>(i)];
            t.pixels.resize(static_cast<size_t>(std::max(0, t.width * t.height)));
            read_bytes(r, t.pixels.data(), t.pixels.size());
            found[first + i] = t;
        }
        if (r.failed)
        {
            std::fprintf(stderr, "datakit: %s is short\n", name.c_str());
            std::abort();
        }
    }
    return found;
}

std::string kit_add_tiles(kit_t& kit, const std::map<int32_t, art_tile_t>& pictures)
{
    if (pictures.empty())
    {
        return "";
    }
    const std::map<int32_t, art_tile_t> earlier = kit_art_tiles(kit);
    int32_t number = 0;
    while (find_member(kit, art_file_name(number)) != nullptr)
    {
        number++;
    }
    const int32_t first = pictures.begin()->first;
    const int32_t last = pictures.rbegin()->first;
    std::vector<art_tile_t> run;
    for (int32_t i = first; i <= last; i++)
    {
        auto own = pictures.find(i);
        auto old = earlier.find(i);
        run.push_back(own != pictures.end()   ? own->second
                      : old != earlier.end() ? old->second
                                             : art_tile_t{0, 0, 0, {}});
    }
    const std::string name = art_file_name(number);
    kit_add(kit, name, art_build(first, run));
    return name;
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

// Sprites of the sample game: drawn on a transparent canvas from ellipses, boxes and lines,
// shaded in one of the palette's sixteen-colour ramps.
canvas_t new_canvas(int32_t w, int32_t h)
{
    return canvas_t{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, TRANSPARENT_TEXEL)};
}

art_tile_t tile_of(const canvas_t& c)
{
    return art_tile_t{static_cast<int16_t>(c.w), static_cast<int16_t>(c.h), 0, c.px};
}

// Shades 1..14 only: the last colour of the last ramp is the transparent one.
uint8_t ramp_colour(int32_t ramp, int32_t shade)
{
    return static_cast<uint8_t>((ramp & 15) * 16 + std::clamp(shade, 1, 14));
}

void plot(canvas_t& c, int32_t x, int32_t y, uint8_t colour)
{
    if (x >= 0 && x < c.w && y >= 0 && y < c.h)
    {
        c.px[static_cast<size_t>(x) * c.h + y] = colour;
    }
}

// Lit from the upper left, darker toward the rim.
void fill_ellipse(canvas_t& c, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t ramp)
{
    rx = std::max(rx, 1);
    ry = std::max(ry, 1);
    const int64_t r = int64_t{rx} * rx * ry * ry;
    for (int32_t x = cx - rx; x <= cx + rx; x++)
    {
        for (int32_t y = cy - ry; y <= cy + ry; y++)
        {
            int64_t dx = x - cx, dy = y - cy;
            int64_t q = dx * dx * ry * ry + dy * dy * rx * rx;
            if (q <= r)
            {
                int32_t shade = 12 - static_cast<int32_t>(q * 6 / r) - (dx > 0) - (dy > 0);
                plot(c, x, y, ramp_colour(ramp, shade));
            }
        }
    }
}

// Corners inclusive; a lighter top and left edge.
void fill_box(canvas_t& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t ramp,
                     int32_t shade)
{
    for (int32_t x = x0; x <= x1; x++)
    {
        for (int32_t y = y0; y <= y1; y++)
        {
            plot(c, x, y, ramp_colour(ramp, x == x0 || y == y0 ? shade + 2 : shade));
        }
    }
}

void draw_line(canvas_t& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t thick,
                      uint8_t colour)
{
    int32_t n = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int32_t i = 0; i <= n; i++)
    {
        int32_t x = x0 + (x1 - x0) * i / n, y = y0 + (y1 - y0) * i / n;
        for (int32_t t = 0; t < thick * thick; t++)
        {
            plot(c, x + t % thick, y + t / thick, colour);
        }
    }
}

// An upright figure: legs, body, arms and head. View 0 faces the viewer, 4 shows the back;
// the frame swings legs and arms.
struct figure_t
{
    int32_t w, h;
    int32_t body_ramp, head_ramp;
    int32_t bulk;     // extra body width
    bool helmet;
};

static canvas_t draw_upright(const figure_t& g, int32_t view, int32_t frame)
{
    canvas_t c = new_canvas(g.w, g.h);
    const int32_t cx = g.w / 2;
    const int32_t swing = frame % 2 == 0 ? 0 : (frame == 1 ? 4 : -4);
    const int32_t spread = 2 + g.w / 8 * std::abs(2 - view) / 2;
    const int32_t hip = g.h * 3 / 5;
    fill_box(c, cx - spread - 3, hip, cx - spread + 2, g.h - 1 - std::max(swing, 0), g.body_ramp, 5);
    fill_box(c, cx + spread - 2, hip, cx + spread + 3, g.h - 1 - std::max(-swing, 0), g.body_ramp, 5);
    const int32_t body_rx = g.w / 4 + g.bulk - (view == 2 ? g.w / 12 : 0);
    fill_ellipse(c, cx, g.h * 2 / 5, body_rx, g.h / 4, g.body_ramp);
    const int32_t shoulder = g.h * 2 / 5 - g.h / 6;
    const uint8_t arm = ramp_colour(g.head_ramp, 7);
    draw_line(c, cx - body_rx, shoulder, cx - body_rx - 3, shoulder + g.h / 4 + swing, 3, arm);
    draw_line(c, cx + body_rx - 2, shoulder, cx + body_rx + 1, shoulder + g.h / 4 - swing, 3, arm);
    const int32_t head_r = g.w / 7 + 2;
    const int32_t head_y = g.h / 6 + 1;
    fill_ellipse(c, cx, head_y, head_r, head_r, g.head_ramp);
    if (g.helmet)
    {
        fill_box(c, cx - head_r - 1, head_y - head_r, cx + head_r + 1, head_y - head_r / 2, 3, 10);
    }
    if (view < 3)
    {
        const int32_t look = view * head_r / 2;
        plot(c, cx - 3 + look, head_y, ramp_colour(3, 14));
        if (view < 2)
        {
            plot(c, cx + 3 + look, head_y, ramp_colour(3, 14));
        }
    }
    else
    {
        fill_box(c, cx - g.w / 8, shoulder + 2, cx + g.w / 8, shoulder + g.h / 5, 10, 5);
    }
    return c;
}

// The same figure fallen: frame 0 sinking, frame 4 flat on the floor.
static canvas_t draw_fallen(const figure_t& g, int32_t frame)
{
    canvas_t c = new_canvas(g.w + 16, g.h / 2);
    const int32_t rx = g.w / 3 + frame * 2;
    const int32_t ry = std::max(c.h / 2 - frame * c.h / 12, 3);
    fill_ellipse(c, c.w / 2, c.h - ry - 1, rx, ry, g.body_ramp);
    fill_ellipse(c, c.w / 2 - rx, c.h - g.w / 7 - 2, g.w / 7 + 1, g.w / 7 + 1, g.head_ramp);
    return c;
}

// A low crawler on six legs.
static canvas_t draw_skitter(int32_t view, int32_t frame)
{
    canvas_t c = new_canvas(56, 32);
    const int32_t body_rx = view == 2 ? 20 : 14 + view % 2 * 3;
    for (int32_t leg = 0; leg < 3; leg++)
    {
        const int32_t lift = (leg + frame) % 2 * 4;
        const int32_t x = 28 - body_rx + 4 + leg * (body_rx - 4);
        draw_line(c, x, 18, x - 6, 31 - lift, 2, ramp_colour(10, 4));
        draw_line(c, x, 18, x + 6, 31 - (4 - lift), 2, ramp_colour(10, 5));
    }
    fill_ellipse(c, 28, 16, body_rx, 9, 14);
    if (view < 3)
    {
        const int32_t look = view * 5;
        fill_ellipse(c, 24 + look, 13, 2, 2, 3);
        if (view < 2)
        {
            fill_ellipse(c, 32 + look, 13, 2, 2, 3);
        }
    }
    return c;
}

// A gear of ten teeth turned by phase sixteenths of a tooth.
static canvas_t draw_cog(int32_t phase)
{
    canvas_t c = new_canvas(48, 48);
    const double pi = 3.14159265358979;
    for (int32_t x = 0; x < 48; x++)
    {
        for (int32_t y = 0; y < 48; y++)
        {
            const double dx = x - 23.5, dy = y - 23.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx) + phase * (2 * pi / 10) / 16;
            const bool tooth = static_cast<int32_t>(std::floor(a / (2 * pi / 20))) % 2 == 0;
            if (r >= 5 && (r <= 17 || (tooth && r <= 22)))
            {
                plot(c, x, y, ramp_colour(13, 12 - static_cast<int32_t>(r) / 3));
            }
        }
    }
    return c;
}

// The pictures the sample items are drawn as.
static canvas_t draw_item(int16_t picture)
{
    canvas_t c = new_canvas(32, 32);
    switch (picture)
    {
    case 6100:  // tonic: a green bottle
        fill_box(c, 10, 12, 21, 31, 4, 7);
        fill_box(c, 13, 4, 18, 11, 4, 9);
        fill_box(c, 12, 1, 19, 3, 10, 6);
        break;
    case 6101:  // cell pack: a box with a yellow terminal and stripes
        fill_box(c, 4, 10, 27, 31, 13, 6);
        fill_box(c, 8, 6, 13, 9, 3, 10);
        fill_box(c, 6, 18, 25, 20, 3, 11);
        break;
    case 6102:  // badge: a gold disc around a red stone
        fill_ellipse(c, 16, 16, 14, 14, 3);
        fill_ellipse(c, 16, 16, 6, 6, 1);
        break;
    case 6110:  // spark bolt: a bright cyan streak
        c = new_canvas(24, 8);
        fill_ellipse(c, 12, 4, 11, 3, 6);
        break;
    case 6120:  // scrap: a bent metal strip
        c = new_canvas(16, 16);
        draw_line(c, 1, 14, 8, 3, 3, ramp_colour(13, 9));
        draw_line(c, 8, 3, 14, 10, 2, ramp_colour(13, 6));
        break;
    case 6121:  // puff: a grey cloud
        fill_ellipse(c, 11, 18, 9, 8, 0);
        fill_ellipse(c, 20, 14, 10, 9, 0);
        fill_ellipse(c, 17, 22, 11, 7, 0);
        break;
    case 6122:  // drip: a blue drop
        c = new_canvas(12, 20);
        fill_ellipse(c, 6, 13, 5, 6, 7);
        draw_line(c, 6, 1, 6, 8, 2, ramp_colour(7, 11));
        break;
    default:  // 6130, beacon: a glowing lamp on a foot
        c = new_canvas(24, 48);
        fill_box(c, 6, 40, 17, 47, 10, 5);
        fill_box(c, 10, 24, 13, 39, 13, 7);
        fill_ellipse(c, 12, 14, 10, 12, 2);
        break;
    }
    return c;
}

// The loading picture: a lantern glowing on a dark brick wall.
static art_tile_t draw_loading_picture()
{
    canvas_t c = new_canvas(320, 200);
    for (int32_t x = 0; x < c.w; x++)
    {
        for (int32_t y = 0; y < c.h; y++)
        {
            const int32_t row = y / 10;
            const bool mortar = y % 10 == 0 || (x + row % 2 * 12) % 24 == 0;
            const int32_t dx = x - 160, dy = y - 90;
            const int32_t glow = std::max(0, 6 - (dx * dx + dy * dy) / 1600);
            plot(c, x, y, ramp_colour(10, (mortar ? 1 : 3) + glow));
        }
    }
    fill_box(c, 150, 40, 169, 47, 13, 5);
    fill_box(c, 140, 48, 179, 129, 13, 4);
    fill_ellipse(c, 159, 88, 16, 36, 3);
    fill_box(c, 136, 130, 183, 137, 13, 5);
    return tile_of(c);
}

// TILES003.ART: the player's pictures from 1405, standing in five views and falling.
static std::vector<art_tile_t> hero_tiles()
{
    const figure_t hero{40, 72, 7, 11, 0, false};
    std::vector<art_tile_t> t(1450 - 1405);
    for (int32_t view = 0; view < 5; view++)
    {
        t[static_cast<size_t>(view)] = tile_of(draw_upright(hero, view, 0));
    }
    for (int32_t f = 0; f < 5; f++)
    {
        t[static_cast<size_t>(40 + f)] = tile_of(draw_fallen(hero, f));
    }
    return t;
}

// TILES004.ART: the loading picture 3281, and the actors and items from 6000 (above the
// numbers of the screen's fonts and pictures). Frames are laid out as the script's actions
// read them: start + frame * views + view.
static std::vector<art_tile_t> actor_tiles()
{
    std::vector<art_tile_t> t(6175 - 3281);
    auto at = [&t](int32_t picture) -> art_tile_t& { return t[static_cast<size_t>(picture - 3281)]; };
    for (int32_t view = 0; view < 5; view++)
    {
        at(6000 + view) = tile_of(draw_skitter(view, 0));
        for (int32_t f = 0; f < 4; f++)
        {
            at(6005 + f * 5 + view) = tile_of(draw_skitter(view, f));
        }
    }
    const figure_t warden{44, 88, 8, 0, 2, false};
    const figure_t foreman{64, 80, 2, 11, 8, true};
    for (int32_t view = 0; view < 5; view++)
    {
        at(6030 + view) = tile_of(draw_upright(warden, view, 0));
        at(6060 + view) = tile_of(draw_upright(foreman, view, 0));
    }
    for (int32_t f = 0; f < 5; f++)
    {
        at(6090 + f) = tile_of(draw_fallen(foreman, f));
    }
    for (int16_t item : {6100, 6101, 6102, 6110, 6120, 6121, 6122, 6130})
    {
        at(item) = tile_of(draw_item(item));
    }
    // The cog turns backwards through 6174 .. 6171.
    at(6140) = tile_of(draw_cog(0));
    for (int32_t f = 0; f < 4; f++)
    {
        at(6174 - f) = tile_of(draw_cog(-4 * f));
    }
    at(3281) = draw_loading_picture();
    return t;
}

// The sample art files: TILES000.ART (0..63), TILES001.ART (64..255), TILES002.ART
// (256..599), TILES003.ART (1405..1449) and TILES004.ART (3281..6174); tiles 13 and 560
// are 0 by 0.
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
        if (i == 132 || i == 133)  // the lift's switch, off and on
        {
            b.push_back(art_draw_tile(32, 64, 3, i * 5));
        }
        else if (i == 150)  // the door
        {
            b.push_back(art_draw_tile(64, 64, 1, 150));
        }
        else if (i % 16 == 0)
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
    kit_add(kit, "TILES003.ART", art_build(1405, hero_tiles()));
    kit_add(kit, "TILES004.ART", art_build(3281, actor_tiles()));
}
