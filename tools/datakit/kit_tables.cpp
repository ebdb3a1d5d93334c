// tables.dat: sine and arctangent from their definitions, two fonts drawn from one stroke
// design of our own, and a brightness table that lifts dark components more at each level.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Engine/src/reader.h"
#include "Engine/src/tables.h"
#include "tools/datakit/kit.h"
#include "tools/datakit/kit_glyphs.h"

// Glyph strokes over a 3 x 5 grid of nodes, named row by row:
//   a b c
//   d e f
//   g h i
//   j k l
//   m n o
// Each word is a polyline through its nodes; a one-letter word is a dot. Lower-case letters
// keep to rows d..o, capitals and digits use all five rows.
static const char* const glyph_strokes[95] = {
    "",              // space
    "bh n",          // !
    "ad cf",         // "
    "df jl bm cn",   // #
    "cbdhlnm ek",    // $ (an S with a bar)
    "mc a o",        // %
    "ogdbfjmnl",     // &
    "be",            // '
    "bdjn",          // (
    "bfln",          // )
    "dl fj ek",      // *
    "gi ek",         // +
    "km",            // ,
    "gi",            // -
    "n",             // .
    "mc",            // /
    "acoma mc",      // 0, slashed
    "dbn mo",        // 1
    "acigmo",        // 2
    "acom gi",       // 3
    "agi co",        // 4
    "cagiom",        // 5
    "camoig",        // 6
    "acn",           // 7
    "acoma gi",      // 8
    "igacom",        // 9
    "d j",           // :
    "e km",          // ;
    "cgo",           // <
    "df jl",         // =
    "aim",           // >
    "abfhk n",       // ?
    "omacihk",       // @
    "mdbfo gi",      // A
    "amnlhfba gh",   // B
    "cbdjno",        // C
    "amnlfba",       // D
    "camo gh",       // E
    "cam gh",        // F
    "cbdjnoih",      // G
    "am co gi",      // H
    "ac bn mo",      // I
    "clnj",          // J
    "am cgo",        // K
    "amo",           // L
    "maeco",         // M
    "maoc",          // N
    "bdjnlfb",       // O
    "mabfhg",        // P
    "bdjnlfb ko",    // Q
    "mabfhg ho",     // R
    "cbdhlnm",       // S
    "ac bn",         // T
    "ajnlc",         // U
    "agnic",         // V
    "amkoc",         // W
    "ao cm",         // X
    "aec en",        // Y
    "acmo",          // Z
    "cbno",          // [
    "ao",            // backslash
    "abnm",          // ]
    "dbf",           // ^
    "mo",            // _
    "ae",            // `
    "dfo igjno",     // a
    "amoig",         // b
    "fdmo",          // c
    "comdf",         // d
    "jlfdmo",        // e
    "nbc df",        // f
    "ljdfonm",       // g
    "am dfo",        // h
    "b en",          // i
    "c flnj",        // j
    "am fgo",        // k
    "abno",          // l
    "mdfo en",       // m
    "mdfo",          // n
    "dfomd",         // o
    "mdfig",         // p
    "ofdgi",         // q
    "mdf",           // r
    "fdgiom",        // s
    "bno df",        // t
    "dmof",          // u
    "dnf",           // v
    "dmkof",         // w
    "do fm",         // x
    "djl fom",       // y
    "dfmo",          // z
    "cbno dh",       // {
    "bn",            // |
    "abnm fh",       // }
    "gehf",          // ~
};

std::vector<glyph_segment_t> glyph_segments(int32_t c)
{
    std::vector<glyph_segment_t> segments;
    const char* strokes = c >= 32 && c < 127 ? glyph_strokes[c - 32] : "";
    int32_t last = -1;
    for (const char* p = strokes; *p != 0; p++)
    {
        if (*p == ' ')
        {
            last = -1;
            continue;
        }
        int32_t node = *p - 'a';
        segments.push_back(glyph_segment_t{last < 0 ? node : last, node});
        last = node;
    }
    return segments;
}

// Pixel position of node (nx, ny) in a glyph of the big or the small font.
static void node_pixel(int nx, int ny, bool small, int* px, int* py)
{
    static const int big_rows[5] = {0, 2, 3, 5, 6};
    if (small)
    {
        *px = 2 + nx;  // bits 5..3: the small font shows bits 6..3, bit 6 stays a gap
        *py = 2 + ny;
    }
    else
    {
        *px = 1 + 2 * nx;
        *py = big_rows[ny];
    }
}

static void set_pixel(uint8_t* glyph, int x, int y)
{
    glyph[y] = static_cast<uint8_t>(glyph[y] | (0x80 >> x));
}

// a + (b - a) * s / steps rounded half away from zero.
static int lerp_round(int a, int b, int s, int steps)
{
    int num = 2 * (b - a) * s;
    return a + (num + (num < 0 ? -steps : steps)) / (2 * steps);
}

static void draw_stroke(uint8_t* glyph, int x0, int y0, int x1, int y1)
{
    int dx = std::abs(x1 - x0);
    int dy = std::abs(y1 - y0);
    int steps = dx > dy ? dx : dy;
    if (steps == 0)
    {
        set_pixel(glyph, x0, y0);
        return;
    }
    for (int s = 0; s <= steps; s++)
    {
        set_pixel(glyph, lerp_round(x0, x1, s, steps), lerp_round(y0, y1, s, steps));
    }
}

static void draw_glyph(uint8_t* glyph, int32_t c, bool small)
{
    for (const glyph_segment_t& segment : glyph_segments(c))
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        node_pixel(segment.from % 3, segment.from / 3, small, &x0, &y0);
        node_pixel(segment.to % 3, segment.to / 3, small, &x1, &y1);
        draw_stroke(glyph, x0, y0, x1, y1);
    }
    if (!small)
    {
        // Strokes two pixels wide for the big font.
        for (int r = 0; r < 8; r++)
        {
            glyph[r] = static_cast<uint8_t>(glyph[r] | (glyph[r] >> 1));
        }
    }
}

static void make_font(uint8_t* font, bool small)
{
    std::memset(font, 0, FONT_BYTES);
    for (int c = 32; c < 127; c++)
    {
        draw_glyph(font + c * 8, c, small);
    }
    // Code 127: a full block (the small font only its four shown columns).
    std::memset(font + 127 * 8, small ? 0x78 : 0xff, 8);
}

std::vector<uint8_t> make_tables_dat()
{
    writer_t w;
    const double pi = std::acos(-1.0);
    for (int32_t a = 0; a < SINE_COUNT; a++)
    {
        // Quarter turns exact: the 0, 16384, 0, -16384 the engine's tests rely on.
        int32_t v;
        switch (a)
        {
        case 0:
        case 1024:
            v = 0;
            break;
        case 512:
            v = SINE_ONE;
            break;
        case 1536:
            v = -SINE_ONE;
            break;
        default:
            v = static_cast<int32_t>(std::lround(SINE_ONE * std::sin(2 * pi * a / SINE_COUNT)));
        }
        write_s16le(w, static_cast<int16_t>(v));
    }
    // Entry m holds 64 x the angle (2048ths of a turn) of slope (m - 639.5) / 160: the
    // engine's mirror (entry 1279 - m = -entry m) then extends the same formula to all 1280.
    for (int32_t m = 0; m < ARCTAN_FILE_COUNT; m++)
    {
        double slope = (m - (ARCTAN_CENTRE - 0.5)) / ARCTAN_STEPS_PER_UNIT;
        double angle = std::atan(slope) * SINE_COUNT / (2 * pi);
        write_s16le(w, static_cast<int16_t>(std::lround(64 * angle)));
    }
    uint8_t font[FONT_BYTES];
    make_font(font, false);
    write_bytes(w, font, sizeof(font));
    make_font(font, true);
    write_bytes(w, font, sizeof(font));
    // Level l raises each component to the power 1 / (1 + l / 10); level 0 is the identity.
    for (int32_t l = 0; l < BRIGHTNESS_LEVELS; l++)
    {
        for (int32_t c = 0; c < 64; c++)
        {
            double v = 63.0 * std::pow(c / 63.0, 1.0 / (1.0 + l / 10.0));
            write_u8(w, static_cast<uint8_t>(std::lround(v)));
        }
    }
    return w.bytes;
}

void make_kit_tables(kit_t& kit)
{
    kit_add(kit, TABLES_FILE_NAME, make_tables_dat());
}
