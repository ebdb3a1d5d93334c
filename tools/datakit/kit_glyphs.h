// The stroke design of the kit's lettering: every printable character as polylines over a
// 3 x 5 grid of nodes named row by row (a b c / d e f / g h i / j k l / m n o); a one-letter
// word is a dot. The engine's fonts in tables.dat and the picture fonts are drawn from it.
#pragma once

#include <cstdint>
#include <vector>

// One stroke between two nodes (0..14, row by row); from == to is a dot.
struct glyph_segment_t
{
    int32_t from, to;
};

// The strokes of character c (32..126) in drawing order, each word starting with a dot at
// its first node; none for any other character.
std::vector<glyph_segment_t> glyph_segments(int32_t c);
