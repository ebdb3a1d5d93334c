// The screens' pictures, drawn here, placed over a copy of what the earlier art files hold
// in the same run of tile numbers.
#include "tools/datakit/kit_screen_art.h"

#include <algorithm>
#include <map>
#include <string>

#include "Engine/src/tiles.h"
#include "tools/datakit/kit_art.h"
#include "tools/datakit/kit_glyphs.h"

namespace
{

// Lettering: the kit's glyph strokes on nodes cell pixels apart, pen thick, with a shadow.
struct lettering_t
{
    int32_t cell;
    int32_t thick;
    uint8_t colour;
    uint8_t shadow;
};

void stroke_text(canvas_t& c, int32_t x, int32_t y, const std::string& text, const lettering_t& l,
                 bool centre)
{
    const int32_t advance = l.cell * 3;
    if (centre)
    {
        x -= (static_cast<int32_t>(text.size()) * advance - l.cell) / 2;
    }
    for (int32_t pass = 0; pass < 2; pass++)
    {
        int32_t at = x;
        const int32_t off = pass == 0 ? std::max(1, l.thick / 2) : 0;
        for (char ch : text)
        {
            for (const glyph_segment_t& s : glyph_segments(static_cast<unsigned char>(ch)))
            {
                draw_line(c, at + (s.from % 3) * l.cell + off, y + (s.from / 3) * l.cell + off,
                          at + (s.to % 3) * l.cell + off, y + (s.to / 3) * l.cell + off, l.thick,
                          pass == 0 ? l.shadow : l.colour);
            }
            at += advance;
        }
    }
}

// A whole-screen picture shaded from top to bottom through a ramp, in bands.
canvas_t backdrop(int32_t w, int32_t h, int32_t ramp, int32_t top, int32_t bottom)
{
    canvas_t c = new_canvas(w, h);
    for (int32_t x = 0; x < w; x++)
    {
        for (int32_t y = 0; y < h; y++)
        {
            plot(c, x, y, ramp_colour(ramp, top + (bottom - top) * y / std::max(h - 1, 1)));
        }
    }
    return c;
}

void frame_edge(canvas_t& c, int32_t ramp)
{
    for (int32_t x = 0; x < c.w; x++)
    {
        for (int32_t y = 0; y < c.h; y++)
        {
            if (x < 3 || y < 3 || x >= c.w - 3 || y >= c.h - 3)
            {
                plot(c, x, y, ramp_colour(ramp, x < 3 || y < 3 ? 12 : 5));
            }
        }
    }
}

art_tile_t first_title()
{
    canvas_t c = backdrop(320, 200, 7, 2, 9);
    for (int32_t r = 0; r < 6; r++)
    {
        fill_ellipse(c, 160, 90, 120 - r * 16, 60 - r * 8, r % 2 == 0 ? 7 : 6);
    }
    stroke_text(c, 160, 66, "MORVANE", {7, 3, ramp_colour(3, 13), ramp_colour(7, 1)}, true);
    stroke_text(c, 160, 150, "PRESENTS", {3, 1, ramp_colour(0, 13), ramp_colour(7, 1)}, true);
    frame_edge(c, 13);
    return tile_of(c);
}

art_tile_t second_title()
{
    canvas_t c = backdrop(320, 200, 15, 1, 7);
    // A low sun over ridges.
    fill_ellipse(c, 160, 150, 70, 40, 2);
    for (int32_t x = 0; x < 320; x++)
    {
        int32_t ridge = 150 + (x * 7 % 23) + std::abs(160 - x) / 8;
        for (int32_t y = ridge; y < 200; y++)
        {
            plot(c, x, y, ramp_colour(10, 2 + (y - ridge) / 12));
        }
    }
    for (int32_t y = 0; y < 200; y += 9)
    {
        plot(c, (y * 37) % 320, y, ramp_colour(0, 14));
    }
    frame_edge(c, 15);
    return tile_of(c);
}

art_tile_t title_name()
{
    canvas_t c = new_canvas(236, 40);
    fill_box(c, 0, 30, 235, 39, 2, 6);
    stroke_text(c, 118, 2, "BRAX HARLO", {6, 3, ramp_colour(2, 12), ramp_colour(14, 2)}, true);
    return tile_of(c);
}

art_tile_t title_3d()
{
    canvas_t c = new_canvas(64, 36);
    stroke_text(c, 32, 2, "3D", {7, 3, ramp_colour(1, 12), ramp_colour(14, 1)}, true);
    return tile_of(c);
}

art_tile_t title_addon()
{
    canvas_t c = new_canvas(112, 26);
    fill_box(c, 0, 0, 111, 25, 4, 4);
    stroke_text(c, 56, 4, "ADDON", {4, 2, ramp_colour(4, 13), ramp_colour(5, 1)}, true);
    return tile_of(c);
}

art_tile_t text_picture(int32_t ramp, const std::vector<std::string>& lines)
{
    canvas_t c = backdrop(320, 200, ramp, 2, 6);
    int32_t y = 100 - static_cast<int32_t>(lines.size()) * 18;
    for (const std::string& line : lines)
    {
        stroke_text(c, 160, y, line, {4, 2, ramp_colour(3, 13), ramp_colour(ramp, 1)}, true);
        y += 36;
    }
    frame_edge(c, ramp);
    return tile_of(c);
}

art_tile_t totals_background()
{
    canvas_t c = new_canvas(320, 200);
    for (int32_t x = 0; x < 320; x++)
    {
        for (int32_t y = 0; y < 200; y++)
        {
            bool check = ((x / 16) + (y / 16)) % 2 == 0;
            plot(c, x, y, ramp_colour(13, check ? 4 : 3));
        }
    }
    frame_edge(c, 13);
    return tile_of(c);
}

// The statistics background: a panel with a lit window on the right where the figure stands.
canvas_t bonus_background(int32_t ramp)
{
    canvas_t c = backdrop(320, 200, ramp, 3, 6);
    fill_box(c, 194, 26, 290, 100, 0, 2);
    fill_box(c, 6, 60, 186, 150, ramp, 2);
    frame_edge(c, ramp);
    return c;
}

// The piece of picture p at (x, y), w x h: the ground of an overlay drawn without holes.
canvas_t crop(const canvas_t& p, int32_t x, int32_t y, int32_t w, int32_t h)
{
    canvas_t c = new_canvas(w, h);
    for (int32_t i = 0; i < w; i++)
    {
        for (int32_t j = 0; j < h; j++)
        {
            c.px[static_cast<size_t>(i * h + j)] = p.px[static_cast<size_t>((x + i) * p.h + y + j)];
        }
    }
    return c;
}

// The statistics figure over its window: a round-headed robot; frames 1 and 2 idle (eyes,
// blink), 3 and 4 the closing salute (arm up, arm down).
art_tile_t bonus_figure(int32_t ramp, int32_t frame, const canvas_t& background)
{
    canvas_t c = crop(background, 199, 31, 84, 66);
    fill_box(c, 26, 40, 58, 65, ramp, 7);
    fill_ellipse(c, 42, 22, 20, 18, ramp);
    bool blink = frame == 2;
    fill_box(c, 32, 16, 37, blink ? 17 : 22, 0, 13);
    fill_box(c, 47, 16, 52, blink ? 17 : 22, 0, 13);
    draw_line(c, 34, 31, 50, 31, 2, ramp_colour(1, 9));
    if (frame >= 3)
    {
        bool up = frame == 3;
        draw_line(c, 58, 44, 74, up ? 8 : 56, 4, ramp_colour(ramp, 10));
    }
    return tile_of(c);
}

// The first episode's ending: a hall with a throne (320 x 150, drawn at (0, 50)).
canvas_t ending_picture()
{
    canvas_t c = backdrop(320, 150, 8, 2, 5);
    for (int32_t x = 0; x < 320; x += 40)
    {
        fill_box(c, x + 4, 0, x + 14, 149, 13, 4);
    }
    fill_box(c, 70, 60, 160, 149, 14, 5);
    fill_box(c, 170, 70, 230, 149, 10, 6);
    return c;
}

// The breathing hero at (176, 59) over the hall: 3261 breathes in, 3262 out.
art_tile_t breathing(int32_t frame, const canvas_t& hall)
{
    canvas_t c = crop(hall, 176, 9, 48, 40);
    fill_ellipse(c, 24, 20, frame == 1 ? 18 : 21, frame == 1 ? 14 : 17, 11);
    return tile_of(c);
}

// The boss at (86, 59) over the hall, 3263..3268: standing, hit, falling by steps, down.
art_tile_t boss(int32_t step, const canvas_t& hall)
{
    canvas_t c = crop(hall, 86, 9, 64, 80);
    int32_t lean = step * 8;
    fill_ellipse(c, 32 + lean / 2, 20 + lean, 14, 14, 1);
    fill_box(c, 20 + lean / 2, 34 + lean, 44 + lean / 2, std::min(79, 70 + lean / 4), 1, 6);
    if (step >= 1)
    {
        fill_ellipse(c, 40, 44 + lean / 2, 6, 6, 3);  // the flash of the shot
    }
    return tile_of(c);
}

// The player's arrow on the map, pointing up; the walking frames swing its tail.
art_tile_t player_arrow(int32_t frame)
{
    canvas_t c = new_canvas(16, 16);
    const uint8_t ink = ramp_colour(3, 13);
    draw_line(c, 7, 0, 1, 8, 2, ink);
    draw_line(c, 7, 0, 13, 8, 2, ink);
    int32_t swing = frame == 0 ? 0 : (frame % 2 == 1 ? 2 : -2);
    draw_line(c, 7, 1, 7 + swing, 15, 2, ink);
    return tile_of(c);
}

art_tile_t trip_line()
{
    canvas_t c = new_canvas(32, 4);
    draw_line(c, 0, 1, 31, 1, 2, ramp_colour(1, 13));
    return tile_of(c);
}

std::map<int32_t, art_tile_t> screen_pictures()
{
    std::map<int32_t, art_tile_t> p;
    for (int32_t f = 0; f < 4; f++)
    {
        p[1400 + f] = player_arrow(f);
    }
    p[2456] = totals_background();
    p[2492] = first_title();
    p[2493] = second_title();
    p[2497] = title_name();
    p[2498] = title_3d();
    p[2500] = text_picture(7, {"THANKS FOR", "PLAYING"});
    p[2502] = title_addon();
    p[2567] = trip_line();
    const int32_t ramps[2] = {15, 5};
    for (int32_t set = 0; set < 2; set++)
    {
        int32_t b = set == 0 ? 3240 : 3245;
        canvas_t background = bonus_background(ramps[set]);
        p[b] = tile_of(background);
        for (int32_t f = 1; f <= 4; f++)
        {
            p[b + f] = bonus_figure(set == 0 ? 6 : 9, f, background);
        }
    }
    canvas_t hall = ending_picture();
    p[3260] = tile_of(hall);
    p[3261] = breathing(1, hall);
    p[3262] = breathing(2, hall);
    for (int32_t k = 0; k < 6; k++)
    {
        p[3263 + k] = boss(k, hall);
    }
    p[3292] = text_picture(14, {"THE END", "OF THE WORKS"});
    p[3293] = text_picture(6, {"THE VAULTS", "ARE OPEN"});
    return p;
}

}  // namespace

const std::vector<int32_t>& kit_screen_tiles()
{
    static const std::vector<int32_t> tiles = []
    {
        std::vector<int32_t> t;
        for (const auto& entry : screen_pictures())
        {
            t.push_back(entry.first);
        }
        return t;
    }();
    return tiles;
}

void make_kit_screen_art(kit_t& kit)
{
    kit_add_tiles(kit, screen_pictures());
}
