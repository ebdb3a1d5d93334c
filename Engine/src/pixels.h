// The inner pixel loops of all textured drawing: vertical columns, horizontal spans, the
// sloped-plane column, and their setters. Owns the per-surface loop state (pitch, shifts,
// steps, the four-column blocks); the callers own every buffer the loops read and write.
// Texture positions are unsigned 32-bit fractions that wrap; 255 is a hole where masked.
#pragma once

#include <cstdint>

constexpr uint8_t TRANSPARENT_TEXEL = 255;

// Per-column entries of the four-column loops; the positions advance with the call.
struct column_block_t
{
    const uint8_t* shade_row[4];
    const uint8_t* texture[4];
    uint32_t position[4];
    uint32_t step[4];
};

// State of the two-column translucent loop that its caller fills in; the loop leaves the
// updated positions in pair_left_position and pair_right_position.
struct translucent_pair_t
{
    uint32_t right_step;
    uint8_t* end;  // just after the last row's left pixel
    uint32_t left_position;
    uint32_t right_position;
};

// Values the callers store directly before the span and four-column loops.
extern const uint8_t* span_shade_table;  // a palette's shade tables, for span_textured
extern const uint8_t* span_shade_row;    // for span_masked and span_translucent
extern uint32_t span_u_step;
extern uint32_t span_v_step;
extern column_block_t column_block_plain;
extern column_block_t column_block_masked;
extern translucent_pair_t translucent_pair;
// Vertical shift of column_translucent, set by the wall drawing for the current tile.
extern int32_t draw_v_shift;
// Sloped column state placed by the flat drawing: start depth, per-reciprocal texture
// steps, and the depth step that set_sloped_column_params takes as a float.
extern int32_t slope_start_depth;
extern int32_t slope_x3;
extern int32_t slope_y3;
extern int32_t slope_depth_step;

// Texture lookups

// The blending table of every translucent loop (65536 bytes); set once palette.dat is read.
void set_translucency_table(const uint8_t* table);
// The reciprocal table of fast_recip and column_sloped (2048 entries of 2^41 / (2048 + k)).
void set_recip_table(const int32_t* table);

// Setters

void set_pixel_pitch(int32_t bytes_per_row);
// 0: new pixel = table[(frame << 8) | colour]; 1: table[(colour << 8) | frame].
void set_translucency_order(int32_t order);
void set_column_shift(int32_t shift);
void set_masked_column_shift(int32_t shift);
// width_bits and height_bits are a tile's (0..15 each).
void set_span_params(int32_t width_bits, int32_t height_bits, const uint8_t* texture);
void set_span_masked_shifts(int32_t width_bits, int32_t height_bits);
void set_span_translucent_shifts(int32_t width_bits, int32_t height_bits);
void set_rotated_span_params(uint32_t h_frac_step, uint32_t v_frac_step, int32_t whole_step,
                             const uint8_t* shade_table, int32_t column_size);
void set_rotated_masked_span_params(uint32_t h_frac_step, uint32_t v_frac_step,
                                    int32_t whole_step, const uint8_t* shade_table,
                                    int32_t column_size);
// vertical_step is 16.16 texels per pixel; its whole part joins the whole step.
void set_stepped_column_params(const uint8_t* shade_row, int32_t whole_step,
                               uint32_t h_frac_step, int32_t column_size,
                               int32_t vertical_step);
void set_translucent_pair_params(int32_t shift, const uint8_t* left_shade_row,
                                 const uint8_t* right_shade_row);
// bits = (height bits << 8) | width bits; row_step is the bytes between rows (walked upward).
void set_sloped_column_params(int32_t bits, const uint8_t* texture, int32_t row_step);

// Column loops: pixel k goes k rows (pitch bytes) below the first.

// count + 1 pixels (-1 draws none); returns the position after the last pixel.
uint32_t column_plain(uint32_t step, const uint8_t* shade_row, int32_t count, uint32_t position,
                      const uint8_t* texture, uint8_t* pixel);
// As column_plain with the masked shift; texel 255 leaves the pixel unchanged.
uint32_t column_masked(uint32_t step, const uint8_t* shade_row, int32_t count,
                       uint32_t position, const uint8_t* texture, uint8_t* pixel);
// As column_masked with draw_v_shift, blending the shaded texel into the frame.
uint32_t column_translucent(uint32_t step, const uint8_t* shade_row, int32_t count,
                            uint32_t position, const uint8_t* texture, uint8_t* pixel);
// rows pixels in each of 4 neighbouring columns from column_block_plain.
void columns_plain4(int32_t rows, uint8_t* pixel);
void columns_masked4(int32_t rows, uint8_t* pixel);
// Columns x and x + 1 from pixel down to translucent_pair.end, as column_translucent each.
void columns_translucent2(uint32_t right_position, uint32_t left_step,
                          const uint8_t* left_texture, const uint8_t* right_texture,
                          uint32_t left_position, uint8_t* pixel);
// n - 1 pixels (n <= 1 draws none), the texel pointer walking by the stepped parameters.
void column_stepped_translucent(uint32_t v_frac, int32_t n, uint32_t h_frac,
                                const uint8_t* texel, uint8_t* pixel);
// count pixels upward from pixel; rows[index] shades the first, index falls per pixel.
void column_sloped(uint8_t* pixel, int32_t first_recip, const uint8_t* const* rows,
                   int32_t index, int32_t count, uint32_t u_origin, uint32_t v_origin);

// Span loops

// count + 1 pixels from last_pixel leftwards, u and v falling by the span steps.
void span_textured(int32_t count, int32_t shade_offset, uint32_t v, uint32_t u,
                   uint8_t* last_pixel);
// (count_shifted >> 16) + 1 pixels rightwards; texel 255 is a hole.
void span_masked(const uint8_t* texture, uint32_t u, int32_t count_shifted, int32_t unused,
                 uint32_t v, uint8_t* pixel);
void span_translucent(const uint8_t* texture, uint32_t u, int32_t count_shifted,
                      int32_t unused, uint32_t v, uint8_t* pixel);
// count pixels (none when count <= 0) from the pixel left of pixel, leftwards.
void span_rotated(int32_t count, const uint8_t* texel, int32_t shade_offset, uint32_t h_frac,
                  uint32_t v_frac, uint8_t* pixel);
void span_rotated_masked(int32_t count, const uint8_t* texel, int32_t shade_offset,
                         uint32_t h_frac, uint32_t v_frac, uint8_t* pixel);

// Other primitives

// destination[k] := source[-k] for k = 0 .. n - 1.
void copy_bytes_reversed(const uint8_t* source_last, uint8_t* destination, int32_t n);
// destination[k] := (start + k * step) >> 16 (16.16, wrapping).
void fill_interpolated32(int32_t* destination, int32_t n, int32_t start, int32_t step);
void fill_interpolated16(int16_t* destination, int32_t n, int32_t start, int32_t step);

// About 2^30 / x for x >= 1, from the float bits of x; fast_recip(0) is 2^29.
int32_t fast_recip(int32_t x);

void pixels_reset();
