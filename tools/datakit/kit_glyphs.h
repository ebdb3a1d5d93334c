// The stroke design of the kit's lettering: every printable character as polylines over a
// 3 x 5 grid of nodes named row by row (a b c / d e f / g h i / j k l / m n o); a one-letter
// word is a dot. The engine's fonts in tables.dat and the picture fonts are drawn from it.
#pragma once

#include <cstdint>

// The strokes of character c (32..126), "" for any other.
const char* glyph_strokes_of(int32_t c);
