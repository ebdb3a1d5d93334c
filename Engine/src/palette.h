// The palette of palette.dat, its shade tables and translucency table, the colour grid of
// the closest-colour search, the shade-table maker and the brightness step that uploads a
// palette to the display. Owns the palette globals and the tables it allocates.
#pragma once

#include <cstdint>

constexpr char PALETTE_FILE_NAME[] = "palette.dat";

constexpr int32_t PALETTE_COLOURS = 256;
constexpr int32_t PALETTE_RGB_BYTES = PALETTE_COLOURS * 3;  // R, G, B of 0..63 per colour
constexpr int32_t MAX_COMPONENT = 63;
constexpr int32_t MAX_SHADE_COUNT = 256;  // bounds the shade count read from the file
constexpr int32_t MAX_PALETTES = 256;
constexpr int32_t TRANSLUCENCY_BYTES = 256 * 256;

// palette.dat: the palette, int16 shade count c, c x 256 bytes of shade table 0, then the
// translucency table.
constexpr int32_t PALETTE_FILE_MIN_SIZE = PALETTE_RGB_BYTES + 2 + TRANSLUCENCY_BYTES;

extern uint8_t base_palette[PALETTE_RGB_BYTES];
// The copy of base_palette that the display driver applies again after a mode change.
extern uint8_t display_palette[PALETTE_RGB_BYTES];
extern int16_t shade_count;
// Per palette number c x 256 bytes (row = shade level, entry = colour drawn), or null.
extern uint8_t* shade_tables[MAX_PALETTES];
// Entry a * 256 + b: the colour seen when colour a is drawn over colour b; null until loaded.
extern uint8_t* translucency_table;
// The brightness level 0..15 last applied.
extern int32_t current_brightness;

// Reads palette.dat and builds the colour grid unless already loaded; a missing, short or
// out-of-range file ends the run with a message (exit 1).
void load_palette_file();

// Checks and stores a palette.dat image; null on success, else the reason (nothing kept).
const char* parse_palette(const uint8_t* bytes, int32_t size);

// Makes the next load_palette_file read the file again.
void palette_mark_unloaded();

// Fills shade_tables[n] from shade table 0 through remap (256 colour indexes), blending
// towards the fog colour (R, G, B of 0..63) when one is given; with make 0 it only
// allocates the table. Does nothing before the palette is loaded.
void make_shade_table(int32_t n, const uint8_t* remap, int32_t r, int32_t g, int32_t b,
                      int32_t make);

// The palette colour nearest to (R, G, B), each 0..63, by weighted distance 30, 59, 11.
int32_t closest_palette_colour(int32_t r, int32_t g, int32_t b);

// Uploads palette (768 bytes) to the display through brightness row level (taken as a byte,
// above 14 meaning 15) and remembers the level.
void apply_brightness(int32_t level, const uint8_t* palette);

// The 1024 bytes apply_brightness last handed to the display (tests, the display's seam).
const uint8_t* last_palette_upload();

// Frees every shade table and the translucency table.
void free_palette_tables();

// Nothing loaded, no tables, brightness 0 (start-up state, tests).
void palette_reset();
