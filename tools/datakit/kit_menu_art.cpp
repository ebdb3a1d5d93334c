// Pictures of the menus, at the tile numbers the menus draw them by: the title bar, the
// slider and its knob, the frame of the save-slot list, the logo with its badge, the three
// credits pictures, the spinning cursor and the menu font, added as one art file (2457..3022,
// TILES008.ART in the sample set) through kit_add_tiles.
#include <cmath>
#include <map>
#include <string>

#include "tools/datakit/kit.h"
#include "tools/datakit/kit_art.h"
#include "tools/datakit/kit_lettering.h"

namespace
{

constexpr grid_t MENU_FONT_GRID = {{0, 3, 6}, {0, 3, 5, 8, 10}, 3, 2};
constexpr grid_t LOGO_GRID = {{0, 7, 14}, {0, 9, 17, 26, 34}, 4, 4};
constexpr grid_t BADGE_GRID = {{0, 3, 6}, {0, 3, 6, 9, 12}, 2, 2};
const ink_t MENU_FONT_INK = {2, 14, 7, ramp_colour(10, 1), 1};
const ink_t LOGO_INK = {3, 14, 6, ramp_colour(10, 1), 1};
const ink_t BADGE_INK = {0, 14, 11, ramp_colour(1, 3), 1};

// The bar behind every menu's title, 240 x 22: a slate plate with an orange rim.
art_tile_t title_bar()
{
    canvas_t c = panel(240, 22);
    for (int32_t x = 2; x < 238; x++)
    {
        plot(c, x, 2, ramp_colour(2, 11));
        plot(c, x, 19, ramp_colour(2, 6));
    }
    for (int32_t y = 2; y < 20; y++)
    {
        plot(c, 2, y, ramp_colour(2, 10));
        plot(c, 237, y, ramp_colour(2, 7));
    }
    for (int32_t x : {8, 231})
    {
        fill_ellipse(c, x, 11, 2, 2, 13);
    }
    return tile_of(c);
}

// The slider's groove, 68 x 8, with a tick every eighth step; its origin is 11 columns left of
// the middle so that the bar spans the knob's whole travel.
art_tile_t slider()
{
    canvas_t c = new_canvas(68, 8);
    recess(c, 0, 1, 67, 6);
    for (int32_t x = 2; x < 67; x += 8)
    {
        plot(c, x, 5, ramp_colour(15, 7));
    }
    art_tile_t t = tile_of(c);
    t.anim = art_anim_word(0, 0, -11, 0, 0);
    return t;
}

// The knob, 5 x 10, drawn from four rows above its position.
art_tile_t knob()
{
    canvas_t c = new_canvas(5, 10);
    fill_box(c, 0, 0, 4, 9, 3, 11);
    for (int32_t y = 2; y < 8; y += 2)
    {
        plot(c, 2, y, ramp_colour(10, 4));
    }
    art_tile_t t = tile_of(c);
    t.anim = art_anim_word(0, 0, 0, 4, 0);
    return t;
}

// A frame piece of the slot picture: a bevelled slate rod, thick x long, stored upright.
art_tile_t frame_rod(int32_t thick, int32_t length)
{
    canvas_t c = new_canvas(thick, length);
    for (int32_t x = 0; x < thick; x++)
    {
        int32_t shade = 12 - std::abs(2 * x - thick + 1) * 8 / thick;
        for (int32_t y = 0; y < length; y++)
        {
            plot(c, x, y, ramp_colour(15, shade));
        }
    }
    return tile_of(c);
}

// The box behind a slot name, 84 x 11; its origin puts the box around the name's row.
art_tile_t slot_box()
{
    canvas_t c = new_canvas(84, 11);
    recess(c, 0, 0, 83, 10);
    art_tile_t t = tile_of(c);
    t.anim = art_anim_word(0, 0, -12, 5, 0);
    return t;
}

// The logo: the program's name in tall letters over a dark band, 232 x 46.
art_tile_t logo()
{
    canvas_t c = new_canvas(232, 46);
    fill_box(c, 0, 14, 231, 31, 15, 3);
    for (int32_t x = 0; x < 232; x++)
    {
        plot(c, x, 14, ramp_colour(2, 9));
        plot(c, x, 31, ramp_colour(2, 5));
    }
    const std::string name = "BRAX HARLO";
    int32_t x = 4;
    for (char ch : name)
    {
        if (ch != ' ')
        {
            stamp_glyph(c, x, 4, static_cast<unsigned char>(ch), LOGO_GRID, LOGO_INK, false);
        }
        x += 23;
    }
    return tile_of(c);
}

// The badge beside the logo: "3D" on a red disc, 30 x 26.
art_tile_t badge()
{
    canvas_t c = new_canvas(30, 26);
    fill_ellipse(c, 15, 13, 14, 12, 1);
    stamp_glyph(c, 6, 6, '3', BADGE_GRID, BADGE_INK, false);
    stamp_glyph(c, 16, 6, 'D', BADGE_GRID, BADGE_INK, false);
    return tile_of(c);
}

// The credits pictures, 160 x 100: a works floor at dusk, a lamp, a row of cogs.
art_tile_t credits_picture(int32_t n)
{
    canvas_t c = new_canvas(160, 100);
    for (int32_t x = 0; x < 160; x++)
    {
        for (int32_t y = 0; y < 100; y++)
        {
            bool edge = x < 2 || y < 2 || x >= 158 || y >= 98;
            plot(c, x, y, edge ? ramp_colour(10, 9) : ramp_colour(n == 1 ? 7 : 15, 2 + y / 20));
        }
    }
    if (n == 0)
    {
        for (int32_t i = 0; i < 5; i++)
        {
            fill_box(c, 12 + 30 * i, 50 - 6 * i, 34 + 30 * i, 90, 13, 5 + i);
        }
        fill_ellipse(c, 130, 22, 10, 10, 2);
    }
    else if (n == 1)
    {
        draw_line(c, 80, 4, 80, 40, 2, ramp_colour(0, 6));
        fill_ellipse(c, 80, 52, 18, 14, 3);
        fill_box(c, 40, 84, 120, 92, 10, 5);
    }
    else
    {
        for (int32_t i = 0; i < 4; i++)
        {
            fill_ellipse(c, 26 + 36 * i, 50 + (i % 2) * 10, 15, 15, 0);
            fill_ellipse(c, 26 + 36 * i, 50 + (i % 2) * 10, 5, 5, 15);
        }
    }
    return tile_of(c);
}

// Frame f of the spinning cursor, 14 x 14: a four-pointed star turned by f sevenths of a
// quarter turn.
art_tile_t spinner(int32_t f)
{
    canvas_t c = new_canvas(14, 14);
    const double turn = 3.14159265358979 / 2 * f / 7;
    for (int32_t k = 0; k < 4; k++)
    {
        double a = turn + k * 3.14159265358979 / 2;
        int32_t x = static_cast<int32_t>(std::lround(6.5 + 6 * std::cos(a)));
        int32_t y = static_cast<int32_t>(std::lround(6.5 + 6 * std::sin(a)));
        draw_line(c, 6, 6, x, y, 2, ramp_colour(3, 13 - k));
    }
    fill_ellipse(c, 7, 7, 2, 2, 2);
    return tile_of(c);
}

}  // namespace

void make_kit_menu_art(kit_t& kit)
{
    std::map<int32_t, art_tile_t> tiles;
    auto at = [&tiles](int32_t tile) -> art_tile_t& { return tiles[tile]; };
    at(2457) = title_bar();
    at(2489) = slider();
    at(2490) = knob();
    at(2494) = frame_rod(12, 172);
    at(2495) = slot_box();
    at(2496) = frame_rod(12, 112);
    at(2499) = logo();
    at(2503) = badge();
    for (int32_t n = 0; n < 3; n++)
    {
        at(2504 + n) = credits_picture(n);
    }
    for (int32_t f = 0; f < 7; f++)
    {
        at(2813 + f) = spinner(f);
    }
    auto glyph = [](int32_t ch) { return glyph_tile(ch, MENU_FONT_GRID, MENU_FONT_INK, true, 1); };
    at(2929) = glyph('-');
    for (int32_t d = 0; d < 10; d++)
    {
        at(2930 + d) = glyph('0' + d);
    }
    for (int32_t l = 0; l < 26; l++)
    {
        at(2940 + l) = glyph('A' + l);
    }
    at(3002) = glyph('.');
    at(3003) = glyph(',');
    at(3004) = glyph('!');
    at(3005) = glyph('?');
    at(3006) = glyph(';');
    at(3007) = glyph(':');
    at(3022) = glyph('\'');
    kit_add_tiles(kit, tiles);
}
