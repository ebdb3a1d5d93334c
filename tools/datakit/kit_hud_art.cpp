// Pictures of the screen overlays, at the tile numbers the game draws them by: the large and
// the small font, the digit fonts, the status bar in its forms, the inventory items, keys,
// crosshair, frag bar, the weapon markers and the two help pages. TILES005.ART holds 20..33,
// TILES006.ART 2445..3280 and TILES007.ART the gauge 54 (the sample art's 34..53 stay).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "Engine/src/pixels.h"
#include "tools/datakit/kit.h"
#include "tools/datakit/kit_art.h"
#include "tools/datakit/kit_glyphs.h"
#include "tools/datakit/kit_lettering.h"

namespace
{

constexpr int32_t LOW_FIRST = 20;
constexpr int32_t LOW_LAST = 33;
constexpr int32_t GAUGE_TILE = 54;
constexpr int32_t HIGH_FIRST = 2445;
constexpr int32_t HIGH_LAST = 3280;
constexpr int32_t BIG_FONT_BASE = 2789;
constexpr int32_t SMALL_FONT_BASE = 3039;

constexpr grid_t BIG_FONT_GRID = {{0, 2, 4}, {0, 2, 3, 5, 6}, 2, 1};
// The large font's lower case: the capitals' strokes on the lower five rows.
constexpr grid_t SMALL_CAPS_GRID = {{0, 2, 4}, {2, 3, 4, 5, 6}, 2, 1};
constexpr grid_t SMALL_FONT_GRID = {{0, 1, 2}, {0, 1, 2, 3, 4}, 1, 1};
constexpr grid_t BIG_DIGIT_GRID = {{0, 2, 4}, {0, 2, 4, 6, 8}, 2, 2};
constexpr grid_t TITLE_GRID = {{0, 6, 12}, {0, 5, 10, 15, 20}, 3, 3};

const ink_t BIG_FONT_INK = {3, 14, 9, ramp_colour(10, 1), 1};
// The small font keeps to three columns: the bar's pieces end one column after its texts.
const ink_t SMALL_FONT_INK = {0, 14, 12, ramp_colour(0, 2), 0};
const ink_t BIG_DIGIT_INK = {2, 14, 8, ramp_colour(14, 2), 1};
const ink_t LABEL_INK = {13, 13, 11, ramp_colour(15, 1), 1};

// The full status bar, 320 x 34, drawn with its top-left corner at (0, 166).
art_tile_t status_bar()
{
    canvas_t c = panel(320, 34);
    struct box_t
    {
        int32_t x0, y0, x1, y1;
        const char* label;
    };
    const box_t boxes[] = {{18, 15, 45, 29, "HEALTH"}, {50, 15, 77, 29, "ARMOUR"},
                           {84, 10, 186, 31, "WEAPONS"}, {194, 15, 221, 29, "AMMO"},
                           {228, 11, 268, 31, "ITEM"},    {272, 14, 302, 31, ""}};
    for (const box_t& b : boxes)
    {
        recess(c, b.x0, b.y0, b.x1, b.y1);
        stamp_text(c, (b.x0 + b.x1) / 2, 4, b.label, SMALL_FONT_GRID, LABEL_INK, 4, true);
    }
    // Rivets at the ends.
    for (int32_t x : {5, 10, 309, 314})
    {
        fill_ellipse(c, x, 17, 2, 2, 13);
    }
    return tile_of(c);
}

// The plate over the keys' box in a match, 25 x 9 at (277, 173): the kills value below it
// is drawn over the bar's own box.
art_tile_t kills_plate()
{
    canvas_t c = panel(25, 9);
    stamp_text(c, 12, 1, "KILLS", SMALL_FONT_GRID, LABEL_INK, 4, true);
    return tile_of(c);
}

// The strip behind the frag bar's rows, 320 x 8, with a divider between the columns.
art_tile_t frag_strip()
{
    canvas_t c = panel(320, 8);
    for (int32_t column = 1; column < 5; column++)
    {
        for (int32_t y = 1; y < 7; y++)
        {
            plot(c, column * 73 - 2, y, ramp_colour(15, 1));
        }
    }
    return tile_of(c);
}

art_tile_t solid(int32_t w, int32_t h, uint8_t colour)
{
    canvas_t c = new_canvas(w, h);
    fill(c, colour);
    return tile_of(c);
}

// A key: a ring on the left, the shaft and two teeth, 9 x 5, in the grey ramp so that the
// key palettes can colour it.
art_tile_t key()
{
    canvas_t c = new_canvas(9, 5);
    for (int32_t x = 0; x < 3; x++)
    {
        for (int32_t y = 0; y < 5; y++)
        {
            if (!(x == 1 && y >= 1 && y <= 3))
            {
                plot(c, x, y, ramp_colour(3, x == 0 || y == 0 ? 14 : 10));
            }
        }
    }
    draw_line(c, 3, 2, 8, 2, 1, ramp_colour(3, 11));
    plot(c, 6, 3, ramp_colour(3, 9));
    plot(c, 8, 3, ramp_colour(3, 9));
    plot(c, 8, 4, ramp_colour(3, 8));
    return tile_of(c);
}

art_tile_t crosshair()
{
    canvas_t c = new_canvas(11, 11);
    for (int32_t i = 0; i < 11; i++)
    {
        if (i < 4 || i > 6)
        {
            plot(c, i, 5, ramp_colour(4, 13));
            plot(c, 5, i, ramp_colour(4, 13));
        }
    }
    return tile_of(c);
}

// The mark under the selected item, as wide as the items: a bar with a point in its middle,
// stored pointing down and drawn turned half round.
art_tile_t item_arrow()
{
    canvas_t c = new_canvas(19, 5);
    for (int32_t x = 0; x < 19; x++)
    {
        plot(c, x, 0, ramp_colour(3, 12));
        plot(c, x, 1, ramp_colour(3, 9));
    }
    for (int32_t y = 2; y < 5; y++)
    {
        for (int32_t x = 9 - (4 - y); x <= 9 + (4 - y); x++)
        {
            plot(c, x, y, ramp_colour(3, 13 - y));
        }
    }
    return tile_of(c);
}

// The inventory items, 19 x 16 each (the bar's item piece leaves its amount's piece free).
art_tile_t item_picture(int32_t tile)
{
    canvas_t c = new_canvas(19, 16);
    switch (tile)
    {
    case 2460:  // first-aid kit: a white case with a red cross
        fill_box(c, 1, 3, 18, 15, 0, 12);
        fill_box(c, 7, 1, 12, 3, 0, 9);
        fill_box(c, 8, 5, 11, 13, 1, 11);
        fill_box(c, 5, 8, 14, 10, 1, 11);
        break;
    case 2469:  // tonic: a brown bottle with a white label
        fill_box(c, 6, 4, 13, 15, 10, 7);
        fill_box(c, 8, 0, 11, 3, 10, 9);
        fill_box(c, 7, 8, 12, 11, 0, 13);
        break;
    case 2470:  // decoy: a cyan figure
        fill_ellipse(c, 10, 3, 3, 3, 6);
        fill_ellipse(c, 10, 10, 5, 5, 6);
        break;
    case 2467:  // lift pack: two grey tanks over an orange flame
        fill_box(c, 3, 0, 8, 11, 13, 9);
        fill_box(c, 11, 0, 16, 11, 13, 9);
        fill_ellipse(c, 5, 13, 2, 2, 2);
        fill_ellipse(c, 14, 13, 2, 2, 2);
        break;
    case 2461:  // dark sight: two green lenses on a strap
        draw_line(c, 0, 7, 19, 7, 1, ramp_colour(15, 4));
        fill_ellipse(c, 5, 8, 4, 4, 4);
        fill_ellipse(c, 14, 8, 4, 4, 4);
        break;
    case 2468:  // breather: a blue tank and a mask
        fill_box(c, 2, 2, 7, 15, 7, 8);
        fill_ellipse(c, 14, 8, 5, 6, 13);
        fill_box(c, 12, 6, 16, 9, 6, 12);
        break;
    default:  // 2463, sealed boots: a boot
        fill_box(c, 5, 0, 11, 11, 10, 6);
        fill_box(c, 5, 10, 18, 15, 10, 5);
        break;
    }
    return tile_of(c);
}

// The armour gauge of the minimal bar: a blue shield, 24 x 28.
art_tile_t shield()
{
    canvas_t c = new_canvas(24, 28);
    for (int32_t y = 0; y < 28; y++)
    {
        int32_t half = y < 14 ? 11 : 11 * (27 - y) / 13;
        for (int32_t x = 12 - half; x < 12 + half; x++)
        {
            plot(c, x, y, ramp_colour(7, 12 - y / 5 - (x > 12)));
        }
    }
    return tile_of(c);
}

// The mini bar's boxes: health (with a red cross) and ammunition (with three rounds), 31 x 25,
// and the item box, 44 x 28.
art_tile_t mini_box(int32_t kind)
{
    canvas_t c = kind == 2 ? panel(44, 28) : panel(31, 25);
    recess(c, 2, kind == 2 ? 2 : 10, c.w - 3, c.h - 3);
    if (kind == 0)
    {
        fill_box(c, 14, 2, 16, 8, 1, 11);
        fill_box(c, 12, 4, 18, 6, 1, 11);
    }
    else if (kind == 1)
    {
        for (int32_t i = 0; i < 3; i++)
        {
            fill_box(c, 10 + 4 * i, 3, 11 + 4 * i, 8, 3, 10);
        }
    }
    return tile_of(c);
}

// The carried weapons' pictures (weapons 1..9 and 11): tools of our own, 48 x 24.
art_tile_t weapon_picture(int32_t tile)
{
    canvas_t c = new_canvas(48, 24);
    switch (tile)
    {
    case 21:  // hand caster: a short body and grip
        fill_box(c, 8, 6, 38, 12, 13, 8);
        fill_box(c, 10, 12, 17, 22, 10, 6);
        break;
    case 28:  // scatter tube: a long barrel over a stock
        fill_box(c, 2, 8, 45, 11, 13, 9);
        fill_box(c, 2, 12, 20, 18, 10, 7);
        break;
    case 22:  // spinner: six barrels
        for (int32_t i = 0; i < 3; i++)
        {
            fill_box(c, 14, 4 + 5 * i, 46, 6 + 5 * i, 13, 10 - i);
        }
        fill_box(c, 2, 2, 14, 20, 15, 6);
        break;
    case 23:  // rocket box
        fill_box(c, 4, 4, 44, 18, 12, 7);
        fill_ellipse(c, 40, 11, 4, 4, 1);
        break;
    case 26:  // charge: a round bomb
        c = new_canvas(24, 24);
        fill_ellipse(c, 12, 13, 10, 10, 14);
        fill_box(c, 10, 0, 13, 3, 3, 10);
        break;
    case 25:  // ray tube: a glowing rod
        fill_box(c, 2, 9, 45, 14, 6, 11);
        fill_ellipse(c, 44, 11, 3, 5, 6);
        break;
    case 29:  // disc thrower
        fill_ellipse(c, 24, 12, 20, 9, 9);
        fill_ellipse(c, 24, 12, 8, 4, 15);
        break;
    case 27:  // trip box
        fill_box(c, 10, 4, 37, 19, 4, 6);
        fill_box(c, 20, 8, 27, 15, 1, 12);
        break;
    case 24:  // frost crystal
        for (int32_t i = 0; i < 10; i++)
        {
            draw_line(c, 24 - i, 2 + i, 24 + i, 2 + i, 1, ramp_colour(6, 13 - i / 3));
            draw_line(c, 24 - i, 21 - i, 24 + i, 21 - i, 1, ramp_colour(7, 12 - i / 3));
        }
        break;
    default:  // 32, shrinking ring
        fill_ellipse(c, 24, 12, 11, 11, 8);
        fill_ellipse(c, 24, 12, 6, 6, 15);
        break;
    }
    return tile_of(c);
}

// A help page: a framed dark-blue picture, a title and a few lines.
art_tile_t help_page(const char* title, const std::vector<std::string>& lines)
{
    canvas_t c = new_canvas(320, 200);
    for (int32_t x = 0; x < 320; x++)
    {
        for (int32_t y = 0; y < 200; y++)
        {
            bool edge = x < 4 || y < 4 || x >= 316 || y >= 196;
            plot(c, x, y, edge ? ramp_colour(13, 9) : ramp_colour(7, 2 + y / 50));
        }
    }
    const ink_t title_ink = {3, 14, 9, ramp_colour(10, 1), 1};
    stamp_text(c, 160, 20, title, TITLE_GRID, title_ink, 20, true);
    int32_t y = 70;
    for (const std::string& line : lines)
    {
        stamp_text(c, 160, y, line, BIG_FONT_GRID, BIG_FONT_INK, 8, true);
        y += 16;
    }
    return tile_of(c);
}

}  // namespace

void make_kit_hud_art(kit_t& kit)
{
    std::vector<art_tile_t> low(LOW_LAST - LOW_FIRST + 1, art_tile_t{0, 0, 0, {}});
    auto low_at = [&low](int32_t tile) -> art_tile_t& { return low[static_cast<size_t>(tile - LOW_FIRST)]; };
    low_at(20) = item_arrow();
    for (int32_t tile : {21, 22, 23, 24, 25, 26, 27, 28, 29, 32})
    {
        low_at(tile) = weapon_picture(tile);
    }
    low_at(30) = mini_box(0);
    low_at(31) = mini_box(1);
    low_at(33) = mini_box(2);
    kit_add(kit, "TILES005.ART", art_build(LOW_FIRST, low));

    std::vector<art_tile_t> high(HIGH_LAST - HIGH_FIRST + 1, art_tile_t{0, 0, 0, {}});
    auto at = [&high](int32_t tile) -> art_tile_t& { return high[static_cast<size_t>(tile - HIGH_FIRST)]; };
    at(2445) = help_page("HELP", {"THE STATUS BAR SHOWS", "HEALTH  ARMOUR  AMMO", "WEAPONS  ITEMS  KEYS",
                                  "ESCAPE RETURNS"});
    at(3280) = help_page("KEYS", {"THE CONTROLS ARE SET", "IN THE SETUP FILE", "", "ESCAPE RETURNS"});
    at(2458) = kills_plate();
    for (int32_t tile : {2460, 2461, 2463, 2467, 2468, 2469, 2470})
    {
        at(tile) = item_picture(tile);
    }
    at(2462) = status_bar();
    at(2465) = frag_strip();
    at(2471) = key();
    at(2523) = crosshair();
    // The digits keep inside the pieces of the bar that are drawn again when a value changes:
    // the large ones 6 x 10, the small ones 3 x 5, placed from x and 4 rows above y.
    const int32_t small_digit_anim = art_anim_word(0, 0, -1, 2, 0);
    for (int32_t d = 0; d < 10; d++)
    {
        at(2472 + d) = glyph_tile('0' + d, BIG_DIGIT_GRID, BIG_DIGIT_INK, false, 0, false);
        at(3010 + d) = glyph_tile('0' + d, SMALL_FONT_GRID, SMALL_FONT_INK, false, 0, false);
        at(3010 + d).anim = small_digit_anim;
    }
    for (int32_t tile : {3020, 3021})
    {
        at(tile) = glyph_tile(tile == 3020 ? ':' : '/', SMALL_FONT_GRID, SMALL_FONT_INK, false, 0,
                              false);
        at(tile).anim = small_digit_anim;
    }
    at(3026) = solid(10, 4, ramp_colour(15, 1));
    for (int32_t ch = '!'; ch <= '~'; ch++)
    {
        bool digit = ch >= '0' && ch <= '9';
        bool lower = ch >= 'a' && ch <= 'z';
        at(ch + BIG_FONT_BASE) = lower ? glyph_tile(ch - 'a' + 'A', SMALL_CAPS_GRID, BIG_FONT_INK, true, 1)
                                       : glyph_tile(ch, BIG_FONT_GRID, BIG_FONT_INK, !digit, 1);
        // The small font is drawn upper-cased: its lower-case places stay empty.
        if (ch < 'a' || ch > 'z')
        {
            at(ch + SMALL_FONT_BASE) = glyph_tile(ch, SMALL_FONT_GRID, SMALL_FONT_INK, false, 0);
        }
    }
    kit_add(kit, "TILES006.ART", art_build(HIGH_FIRST, high));
    kit_add(kit, "TILES007.ART", art_build(GAUGE_TILE, {shield()}));
}
