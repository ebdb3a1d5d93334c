// Pixel loops. Per-surface values are copied into locals before each loop so the inner
// loops hold one fetch and one look-up per pixel (two for blending).
#include "Engine/src/pixels.h"

#include <bit>
#include <cstddef>
#include <cstring>

// Draws textured pixels into an 8-bit frame: each loop turns a wrapping texture position into a
// texel index, looks the texel up in a shade row and stores the result, in some loops after a hole
// test or a blend with the frame pixel. The setters and the exported variables hold what stays the
// same from call to call, so they must be filled before the loop that reads them. Entry points
// that depend on the blend order choose a template instance first, which keeps that test out of
// the pixel loop. Some loops hand their final positions back, so a caller can carry on from there.
const uint8_t* span_shade_table = nullptr;
const uint8_t* span_shade_row = nullptr;
uint32_t span_u_step = 0;
uint32_t span_v_step = 0;
column_block_t column_block_plain;
column_block_t column_block_masked;
translucent_pair_t translucent_pair;
int32_t draw_v_shift = 0;
int32_t slope_start_depth = 0;
int32_t slope_x3 = 0;
int32_t slope_y3 = 0;
int32_t slope_depth_step = 0;

// Both tables stay null until their setters run, and the loops index them without a test. The
// blend table must be set before a translucent loop, the reciprocal table before column_sloped or
// fast_recip.
static const uint8_t* blend_table = nullptr;
static const int32_t* recip_lookup = nullptr;

static ptrdiff_t pitch = 320;
static int32_t blend_order = 0;
static int column_shift = 0;
static int masked_column_shift = 0;

static const uint8_t* span_texture = nullptr;
static int span_w_bits = 0;
// With a mask of 0 and a shift of 32, texel_index gives 0 for whatever u and v it gets, which is
// the state before set_span_params.
static uint64_t span_column_mask = 0;
static int span_index_shift = 32;
static int masked_u_shift = 0;
static int masked_h_bits = 0;
static int translucent_u_shift = 0;
static int translucent_h_bits = 0;

// One set of steps for rotated_span. The fraction steps are subtracted per pixel; a borrow moves
// the texel offset by one more texel (v) or by one more column_size (h).
struct rotated_params_t
{
    uint32_t h_frac_step;
    uint32_t v_frac_step;
    int32_t whole_step;
    const uint8_t* shade_table;
    int32_t column_size;
};
static rotated_params_t rotated_plain;
static rotated_params_t rotated_masked;

static const uint8_t* stepped_shade_row = nullptr;
// Offset change per pixel of stepped_column: the first when the h fraction does not carry, the
// second when it does.
static ptrdiff_t stepped_whole = 0;
static ptrdiff_t stepped_whole_column = 0;
static uint32_t stepped_h_frac_step = 0;
static uint32_t stepped_v_frac_step = 0;

static int pair_shift = 0;
static const uint8_t* pair_left_row = nullptr;
static const uint8_t* pair_right_row = nullptr;

static const uint8_t* slope_texture = nullptr;
static int slope_w_bits = 0;
static uint64_t slope_column_mask = 0;
static int slope_index_shift = 32;
static ptrdiff_t slope_row_step = 0;
static float slope_dz = 0.0f;

// Shifts of 32 (a texture one texel high or wide) must give 0, not undefined behaviour.
static inline uint32_t shr(uint32_t v, int s)
{
    // The 64-bit operand makes a shift by 32 well defined; on a 32-bit operand it would not be.
    return static_cast<uint32_t>(static_cast<uint64_t>(v) >> s);
}

// The texel index of the two-axis walks, (texel column << height bits) | texel row, from the
// top width bits of u and the top height bits of v. The walks keep u as U = u << width bits
// in 64 bits: U wraps the column at the texture's width just as u wraps at 2^32, and the
// column sits at bits 32 and up, right above v. So one mask, one or and one shift (by the
// same count every texel) give the index.
static inline uint64_t walk_position(uint32_t u, int w_bits)
{
    // For a 64-column texture (w_bits 6), u = 0x80000000 becomes 2^37, whose bits from 32 up hold
    // 32: the middle column.
    return uint64_t{u} << w_bits;
}

static inline uint32_t texel_index(uint64_t u_walk, uint64_t column_mask, uint32_t v,
                                   int index_shift)
{
    // The mask clears the fraction bits of U below bit 32, so v can be put there by a plain or.
    // With 64 x 64 texels, column 32 and v = 0x40000000 the shift is 26 and the index is 32 * 64 +
    // 16 = 2064.
    return static_cast<uint32_t>(((u_walk & column_mask) | v) >> index_shift);
}

// The mask of the column bits in a walk position, for a texture of 2^w columns.
static inline uint64_t walk_column_mask(int w)
{
    // A width of 2^0 gives an empty mask, so the column is 0 for any u.
    return ((uint64_t{1} << w) - 1) << 32;
}

static inline bool add_carries(uint32_t& frac, uint32_t step)
{
    uint32_t before = frac;
    frac += step;
    // An unsigned sum is smaller than its old value exactly when it wrapped: 0xF0000000 +
    // 0x20000000 gives 0x10000000, a carry. A step of 0 gives none.
    return frac < before;
}

static inline bool sub_borrows(uint32_t& frac, uint32_t step)
{
    uint32_t before = frac;
    frac -= step;
    // The mirror of add_carries: 0x10000000 - 0x20000000 gives 0xF0000000, which is larger, so a
    // borrow.
    return frac > before;
}

template <bool Reverse>
static inline uint8_t blend(const uint8_t* table, uint8_t frame, uint8_t colour)
{
    // The first operand picks one of 256 rows and the second the entry in it. Reverse swaps the
    // two, which matters for a table that is not symmetric.
    return Reverse ? table[(colour << 8) | frame] : table[(frame << 8) | colour];
}

void set_translucency_table(const uint8_t* table)
{
    blend_table = table;
}

void set_recip_table(const int32_t* table)
{
    recip_lookup = table;
}

void set_pixel_pitch(int32_t bytes_per_row)
{
    pitch = bytes_per_row;
}

void set_translucency_order(int32_t order)
{
    blend_order = order != 0 ? 1 : 0;
}

void set_column_shift(int32_t shift)
{
    // The loops shift a 32-bit position by this, so the count is held to 0..31, where such a shift
    // is defined.
    column_shift = shift & 31;
}

void set_masked_column_shift(int32_t shift)
{
    masked_column_shift = shift & 31;
}

void set_span_params(int32_t width_bits, int32_t height_bits, const uint8_t* texture)
{
    // Four bits per size keep the index shift at 17..32. A height of 0 bits gives 32, which drops
    // v entirely and leaves the column as the index.
    int w = width_bits & 15, h = height_bits & 15;
    span_texture = texture;
    span_w_bits = w;
    span_column_mask = walk_column_mask(w);
    span_index_shift = 32 - h;
}

void set_span_masked_shifts(int32_t width_bits, int32_t height_bits)
{
    // The masked and translucent spans index with two separate shifts instead of the walk
    // position. For 64 x 64 texels u is shifted right by 26 to get the column, and h_bits is 6.
    masked_u_shift = (32 - width_bits) & 31;
    masked_h_bits = height_bits & 31;
}

void set_span_translucent_shifts(int32_t width_bits, int32_t height_bits)
{
    translucent_u_shift = (32 - width_bits) & 31;
    translucent_h_bits = height_bits & 31;
}

void set_rotated_span_params(uint32_t h_frac_step, uint32_t v_frac_step, int32_t whole_step,
                             const uint8_t* shade_table, int32_t column_size)
{
    // The shade table is kept as its base; rotated_span adds the row offset it gets per call.
    rotated_plain = {h_frac_step, v_frac_step, whole_step, shade_table, column_size};
}

void set_rotated_masked_span_params(uint32_t h_frac_step, uint32_t v_frac_step,
                                    int32_t whole_step, const uint8_t* shade_table,
                                    int32_t column_size)
{
    rotated_masked = {h_frac_step, v_frac_step, whole_step, shade_table, column_size};
}

void set_stepped_column_params(const uint8_t* shade_row, int32_t whole_step,
                               uint32_t h_frac_step, int32_t column_size,
                               int32_t vertical_step)
{
    stepped_shade_row = shade_row;
    // The signed shift rounds down, and the low 16 bits become a fraction that adds a texel when
    // it carries. A vertical_step of -0x8000 (half a texel back) splits into -1 and 0x80000000, so
    // two pixels from a zero fraction move by -1 and then 0: one texel back in all.
    stepped_whole = static_cast<ptrdiff_t>(whole_step) + (vertical_step >> 16);
    stepped_whole_column = stepped_whole + column_size;
    stepped_h_frac_step = h_frac_step;
    stepped_v_frac_step = static_cast<uint32_t>(vertical_step) << 16;
}

void set_translucent_pair_params(int32_t shift, const uint8_t* left_shade_row,
                                 const uint8_t* right_shade_row)
{
    pair_shift = shift & 31;
    pair_left_row = left_shade_row;
    pair_right_row = right_shade_row;
}

void set_sloped_column_params(int32_t bits, const uint8_t* texture, int32_t row_step)
{
    int w = bits & 15;
    // For example, bits = 0x0706 means 2^6 columns of 2^7 texels, and an index shift of 25.
    int h = (bits >> 8) & 15;
    slope_texture = texture;
    slope_w_bits = w;
    slope_column_mask = walk_column_mask(w);
    slope_index_shift = 32 - h;
    slope_row_step = row_step;
    // The depth step is taken here, so slope_depth_step must be stored before this call.
    // slope_start_depth, slope_x3 and slope_y3 are read later, by column_sloped itself.
    slope_dz = static_cast<float>(slope_depth_step);
}

// The position wraps at 2^32, which repeats the texture vertically without a test. With a shift of
// 26 there are 64 texels and one texel is 0x04000000, so a step of 0x02000000 shows each texel on
// two pixels.
uint32_t column_plain(uint32_t step, const uint8_t* shade_row, int32_t count, uint32_t position,
                      const uint8_t* texture, uint8_t* pixel)
{
    const int shift = column_shift;
    const ptrdiff_t p = pitch;
    for (int32_t k = 0; k <= count; k++)
    {
        *pixel = shade_row[texture[position >> shift]];
        pixel += p;
        position += step;
    }
    // Already advanced past the last pixel, so it can be passed back in to continue the column
    // below.
    return position;
}

uint32_t column_masked(uint32_t step, const uint8_t* shade_row, int32_t count,
                       uint32_t position, const uint8_t* texture, uint8_t* pixel)
{
    const int shift = masked_column_shift;
    const ptrdiff_t p = pitch;
    for (int32_t k = 0; k <= count; k++)
    {
        uint8_t texel = texture[position >> shift];
        // The test is on the raw texel, before shading, so a shade row that yields 255 still
        // draws. The position moves on over holes too, which keeps the texture in line below them.
        if (texel != TRANSPARENT_TEXEL)
        {
            *pixel = shade_row[texel];
        }
        pixel += p;
        position += step;
    }
    return position;
}

template <bool Reverse>
static uint32_t translucent_column(uint32_t step, const uint8_t* shade_row, int32_t count,
                                   uint32_t position, const uint8_t* texture, int shift,
                                   uint8_t* pixel)
{
    // The frame pixel is an input to the blend as well as the target, so drawing the same column
    // twice blends it twice.
    const uint8_t* table = blend_table;
    const ptrdiff_t p = pitch;
    for (int32_t k = 0; k <= count; k++)
    {
        uint8_t texel = texture[position >> shift];
        if (texel != TRANSPARENT_TEXEL)
        {
            *pixel = blend<Reverse>(table, *pixel, shade_row[texel]);
        }
        pixel += p;
        position += step;
    }
    return position;
}

uint32_t column_translucent(uint32_t step, const uint8_t* shade_row, int32_t count,
                            uint32_t position, const uint8_t* texture, uint8_t* pixel)
{
    // draw_v_shift is stored directly by callers, without a setter to limit it, so it is brought
    // into 0..31 here.
    int shift = draw_v_shift & 31;
    if (blend_order != 0)
    {
        return translucent_column<true>(step, shade_row, count, position, texture, shift,
                                        pixel);
    }
    return translucent_column<false>(step, shade_row, count, position, texture, shift, pixel);
}

// The four pixels of a row are neighbours: the plain form writes them with one 4-byte store
// instead of four, which is most of what it saves over four single columns.
template <bool Masked>
static void four_columns(column_block_t& block, int shift, int32_t rows, uint8_t* pixel)
{
    const ptrdiff_t p = pitch;
    const uint8_t* s0 = block.shade_row[0];
    const uint8_t* s1 = block.shade_row[1];
    const uint8_t* s2 = block.shade_row[2];
    const uint8_t* s3 = block.shade_row[3];
    const uint8_t* t0 = block.texture[0];
    const uint8_t* t1 = block.texture[1];
    const uint8_t* t2 = block.texture[2];
    const uint8_t* t3 = block.texture[3];
    // Positions live in locals during the loop because a byte store through pixel could alias the
    // block, which would force a reload after each write.
    uint32_t p0 = block.position[0];
    uint32_t p1 = block.position[1];
    uint32_t p2 = block.position[2];
    uint32_t p3 = block.position[3];
    const uint32_t d0 = block.step[0];
    const uint32_t d1 = block.step[1];
    const uint32_t d2 = block.step[2];
    const uint32_t d3 = block.step[3];
    for (int32_t k = 0; k < rows; k++)
    {
        uint8_t a = t0[p0 >> shift];
        uint8_t b = t1[p1 >> shift];
        uint8_t c = t2[p2 >> shift];
        uint8_t d = t3[p3 >> shift];
        // Masked is a template constant, so this choice costs nothing per row.
        if (!Masked)
        {
            const uint8_t row[4] = {s0[a], s1[b], s2[c], s3[d]};
            // memcpy puts no alignment demand on pixel, so the block may start at any x.
            std::memcpy(pixel, row, 4);
        }
        else
        {
            // The columns are tested one by one, since a 4-byte store would overwrite the frame
            // under a hole in one column when its neighbours are solid.
            if (a != TRANSPARENT_TEXEL)
            {
                pixel[0] = s0[a];
            }
            if (b != TRANSPARENT_TEXEL)
            {
                pixel[1] = s1[b];
            }
            if (c != TRANSPARENT_TEXEL)
            {
                pixel[2] = s2[c];
            }
            if (d != TRANSPARENT_TEXEL)
            {
                pixel[3] = s3[d];
            }
        }
        p0 += d0;
        p1 += d1;
        p2 += d2;
        p3 += d3;
        pixel += p;
    }
    // The next call on the same block continues from here. With rows <= 0 nothing is drawn and the
    // positions go back unchanged. Unlike column_plain, rows is the exact number of pixels per
    // column.
    block.position[0] = p0;
    block.position[1] = p1;
    block.position[2] = p2;
    block.position[3] = p3;
}

void columns_plain4(int32_t rows, uint8_t* pixel)
{
    four_columns<false>(column_block_plain, column_shift, rows, pixel);
}

void columns_masked4(int32_t rows, uint8_t* pixel)
{
    // One shift serves all four columns, so their textures must share the same height.
    four_columns<true>(column_block_masked, masked_column_shift, rows, pixel);
}

template <bool Reverse>
static void translucent_pair_rows(int32_t rows, uint32_t left_position, uint32_t left_step,
                                  uint32_t right_position, const uint8_t* left_texture,
                                  const uint8_t* right_texture, uint8_t* pixel)
{
    const uint8_t* table = blend_table;
    const uint8_t* left_row = pair_left_row;
    const uint8_t* right_row = pair_right_row;
    // The left step comes in as an argument, but the right one is read from translucent_pair, so
    // the caller must store it beforehand.
    const uint32_t right_step = translucent_pair.right_step;
    const int shift = pair_shift;
    const ptrdiff_t p = pitch;
    for (int32_t k = 0; k < rows; k++)
    {
        uint8_t a = left_texture[left_position >> shift];
        uint8_t b = right_texture[right_position >> shift];
        if (a != TRANSPARENT_TEXEL)
        {
            pixel[0] = blend<Reverse>(table, pixel[0], left_row[a]);
        }
        if (b != TRANSPARENT_TEXEL)
        {
            pixel[1] = blend<Reverse>(table, pixel[1], right_row[b]);
        }
        left_position += left_step;
        right_position += right_step;
        pixel += p;
    }
    // Written back even when no row was drawn, so the caller can read both positions after any
    // call.
    translucent_pair.left_position = left_position;
    translucent_pair.right_position = right_position;
}

void columns_translucent2(uint32_t right_position, uint32_t left_step,
                          const uint8_t* left_texture, const uint8_t* right_texture,
                          uint32_t left_position, uint8_t* pixel)
{
    // Rows from the distance to the end address, so no pointer is formed past the column.
    ptrdiff_t span = translucent_pair.end - pixel;
    int32_t rows = 0;
    // A column that ends at or above its start draws nothing, and a pitch that is not positive is
    // kept out of the division.
    if (span > 0 && pitch > 0)
    {
        // Rounds up, because end lies one byte after the last left pixel. With a pitch of 320 and
        // five rows the distance is 4 * 320 + 1 = 1281, and (1281 + 319) / 320 = 5.
        rows = static_cast<int32_t>((span + pitch - 1) / pitch);
    }
    if (blend_order != 0)
    {
        translucent_pair_rows<true>(rows, left_position, left_step, right_position,
                                    left_texture, right_texture, pixel);
    }
    else
    {
        translucent_pair_rows<false>(rows, left_position, left_step, right_position,
                                     left_texture, right_texture, pixel);
    }
}

// Walks the texture by whole offsets plus two carrying fractions instead of one shifted position,
// so the texture height need not be a power of two.
template <bool Reverse>
static void stepped_column(uint32_t v_frac, int32_t n, uint32_t h_frac, const uint8_t* texel,
                           uint8_t* pixel)
{
    const uint8_t* table = blend_table;
    const uint8_t* row = stepped_shade_row;
    const ptrdiff_t whole = stepped_whole;
    const ptrdiff_t whole_column = stepped_whole_column;
    const uint32_t h_step = stepped_h_frac_step;
    const uint32_t v_step = stepped_v_frac_step;
    const ptrdiff_t p = pitch;
    // An offset rather than a moving pointer: the walk may step past the tile after its
    // last read, which must not form an out-of-range pointer.
    ptrdiff_t at = 0;
    // Counting from 1 makes n one more than the number of pixels: n = 5 draws four.
    for (int32_t k = 1; k < n; k++)
    {
        uint8_t t = texel[at];
        // The texel was fetched before the offset moves, so the first pixel shows the texel the
        // caller points at. The two carries are independent and may both happen on one pixel.
        at += add_carries(h_frac, h_step) ? whole_column : whole;
        at += add_carries(v_frac, v_step) ? 1 : 0;
        if (t != TRANSPARENT_TEXEL)
        {
            *pixel = blend<Reverse>(table, *pixel, row[t]);
        }
        pixel += p;
    }
}

void column_stepped_translucent(uint32_t v_frac, int32_t n, uint32_t h_frac,
                                const uint8_t* texel, uint8_t* pixel)
{
    if (blend_order != 0)
    {
        stepped_column<true>(v_frac, n, h_frac, texel, pixel);
    }
    else
    {
        stepped_column<false>(v_frac, n, h_frac, texel, pixel);
    }
}

// The reciprocal of a float depth from its bits, shifted by extra (-2 for the sloped
// loop's 8 x reciprocal, +1 for fast_recip); complemented for negative depths.
static inline int32_t float_recip(float z, int extra)
{
    uint32_t b = std::bit_cast<uint32_t>(z);
    // The index is the top 11 mantissa bits and the shift count comes from the exponent; & 31 also
    // removes the sign bit. For z = 16 and extra -2 the index is 0 and the count (131 - 2) & 31 =
    // 1, so the first entry, 2^30, becomes 2^29, which is 2^33 / 16.
    int32_t r = recip_lookup[(b >> 12) & 2047] >> ((static_cast<int>(b >> 23) + extra) & 31);
    // The complement is -r - 1, so a negative depth gives a result one below the plain negation.
    return z < 0.0f ? ~r : r;
}

// Each pixel takes one texel fetch, one shade-row pointer and one look-up, its texel index
// from the walk position (texel_index); the frame is walked by an offset from the first
// pixel and the shade rows by a falling index, so no pixel needs a test of its own (and no
// pointer is formed above the column's top).
void column_sloped(uint8_t* pixel, int32_t first_recip, const uint8_t* const* rows,
                   int32_t index, int32_t count, uint32_t u_origin, uint32_t v_origin)
{
    const uint8_t* texture = slope_texture;
    const int w_bits = slope_w_bits;
    const uint64_t column_mask = slope_column_mask;
    const int index_shift = slope_index_shift;
    const ptrdiff_t step = slope_row_step;
    const uint32_t x3 = static_cast<uint32_t>(slope_x3);
    const uint32_t y3 = static_cast<uint32_t>(slope_y3);
    const float dz = slope_dz;
    // At the start of each block of eight pixels, u = u_origin + 8 * r_prev * x3 modulo 2^32, and
    // v likewise with y3. first_recip must therefore be on the same scale as float_recip(z, -2),
    // or the first block would slide to the wrong texels.
    uint64_t u = walk_position(u_origin + 8u * static_cast<uint32_t>(first_recip) * x3, w_bits);
    uint32_t v = v_origin + 8u * static_cast<uint32_t>(first_recip) * y3;
    // z runs one block ahead: it is the depth at the end of the block about to be drawn, so the
    // block is interpolated between two reciprocals.
    float z = static_cast<float>(slope_start_depth) + dz;
    int32_t r_prev = first_recip;
    ptrdiff_t at = 0;
    for (int32_t left = count; left > 0; left -= 8)
    {
        int32_t r = float_recip(z, -2);
        // Unsigned, so a falling reciprocal wraps with defined behaviour; the wrapped difference
        // still moves u and v backwards.
        uint32_t dr = static_cast<uint32_t>(r) - static_cast<uint32_t>(r_prev);
        // A per-pixel step of dr * x3, taken eight times, adds 8 * dr * x3, exactly what keeps u
        // on the origin formula for the next block. Carries above the column bits gather in U and
        // are masked off by texel_index.
        uint64_t du = walk_position(dr * x3, w_bits);
        uint32_t dv = dr * y3;
        r_prev = r;
        z += dz;
        // The last block may be short: a count of 20 is drawn as 8, 8 and 4. Its step is still
        // that of a full block, so the perspective does not change at the end.
        for (int32_t k = left < 8 ? left : 8; k > 0; k--)
        {
            uint8_t texel = texture[texel_index(u, column_mask, v, index_shift)];
            // The rows from index down to index - count + 1 are read, so the caller must have all
            // of them filled.
            pixel[at] = rows[index][texel];
            index--;
            at -= step;
            u += du;
            v += dv;
        }
    }
}

// Drawn left to right from the first pixel (u and v there are the last pixel's less count
// steps: the same values, as the steps wrap), two pixels a turn so the loop's own count and
// test are shared; the texel index from the walk position (texel_index).
void span_textured(int32_t count, int32_t shade_offset, uint32_t v, uint32_t u,
                   uint8_t* last_pixel)
{
    const uint8_t* texture = span_texture;
    const uint8_t* shades = span_shade_table + shade_offset;
    const uint64_t column_mask = span_column_mask;
    const int index_shift = span_index_shift;
    const uint32_t dv = span_v_step;
    // A count of -1 means no pixels. Lower values need this return: -2 would make n = -1, which is
    // odd, and so draw one.
    if (count < 0)
    {
        return;
    }
    const uint64_t du = walk_position(span_u_step, span_w_bits);
    // The product is taken in 32 bits before widening, so it wraps as u does and lands on the same
    // column as stepping back count times.
    uint64_t uw = walk_position(u - span_u_step * static_cast<uint32_t>(count), span_w_bits);
    v -= dv * static_cast<uint32_t>(count);
    uint8_t* pixel = last_pixel - count;
    int32_t n = count + 1;
    // An odd pixel goes first so the rest divides into pairs: count = 4 means five pixels, one
    // here and two turns below.
    if (n & 1)
    {
        *pixel++ = shades[texture[texel_index(uw, column_mask, v, index_shift)]];
        uw += du;
        v += dv;
    }
    for (n >>= 1; n > 0; n--)
    {
        pixel[0] = shades[texture[texel_index(uw, column_mask, v, index_shift)]];
        uw += du;
        v += dv;
        pixel[1] = shades[texture[texel_index(uw, column_mask, v, index_shift)]];
        uw += du;
        v += dv;
        pixel += 2;
    }
}

// Reverse has no effect when Blend is false; span_masked passes false for both.
template <bool Blend, bool Reverse>
static void masked_span(const uint8_t* texture, uint32_t u, int32_t count, uint32_t v,
                        int u_shift, int h_bits, uint8_t* pixel)
{
    const uint8_t* table = blend_table;
    const uint8_t* row = span_shade_row;
    // A height of 0 bits makes this 32, which is why the index goes through shr.
    const int v_shift = 32 - h_bits;
    const uint32_t du = span_u_step;
    const uint32_t dv = span_v_step;
    for (int32_t k = 0; k <= count; k++)
    {
        // Texels are stored column by column, so the column number goes above the row bits.
        uint8_t texel = texture[(shr(u, u_shift) << h_bits) | shr(v, v_shift)];
        if (texel != TRANSPARENT_TEXEL)
        {
            pixel[k] = Blend ? blend<Reverse>(table, pixel[k], row[texel]) : row[texel];
        }
        u += du;
        v += dv;
    }
}

void span_masked(const uint8_t* texture, uint32_t u, int32_t count_shifted, int32_t unused,
                 uint32_t v, uint8_t* pixel)
{
    (void)unused;
    // The count is in the upper 16 bits: 0x00050000 gives 5 and draws six pixels, while a negative
    // value gives -1 or less and draws none.
    masked_span<false, false>(texture, u, count_shifted >> 16, v, masked_u_shift,
                              masked_h_bits, pixel);
}

void span_translucent(const uint8_t* texture, uint32_t u, int32_t count_shifted,
                      int32_t unused, uint32_t v, uint8_t* pixel)
{
    (void)unused;
    if (blend_order != 0)
    {
        masked_span<true, true>(texture, u, count_shifted >> 16, v, translucent_u_shift,
                                translucent_h_bits, pixel);
    }
    else
    {
        masked_span<true, false>(texture, u, count_shifted >> 16, v, translucent_u_shift,
                                 translucent_h_bits, pixel);
    }
}

template <bool Masked>
static void rotated_span(const rotated_params_t& rp, int32_t count, const uint8_t* texel,
                         int32_t shade_offset, uint32_t h_frac, uint32_t v_frac,
                         uint8_t* pixel)
{
    // Clearing the low byte puts the pointer on the start of a 256-entry row: an offset of 0x1234
    // selects 0x1200.
    const uint8_t* shades = rp.shade_table + (shade_offset & ~255);
    const uint32_t h_step = rp.h_frac_step;
    const uint32_t v_step = rp.v_frac_step;
    const ptrdiff_t whole = rp.whole_step;
    const ptrdiff_t column = rp.column_size;
    // An offset, as in stepped_column, so that the step after the last fetch forms no pointer
    // outside the texture.
    ptrdiff_t at = 0;
    for (int32_t k = 1; k <= count; k++)
    {
        uint8_t t = texel[at];
        if (!Masked || t != TRANSPARENT_TEXEL)
        {
            // k starts at 1, so the byte at pixel itself is not written; it is the end of the
            // span, exclusive.
            pixel[-k] = shades[t];
        }
        // Moving left undoes the rightward steps, hence the subtraction: the whole step, one texel
        // more if the v fraction borrows and one column more if the h fraction does.
        at -= whole;
        at -= sub_borrows(v_frac, v_step) ? 1 : 0;
        at -= sub_borrows(h_frac, h_step) ? column : 0;
    }
}

void span_rotated(int32_t count, const uint8_t* texel, int32_t shade_offset, uint32_t h_frac,
                  uint32_t v_frac, uint8_t* pixel)
{
    // The plain and masked forms keep separate parameter sets, so setting one leaves the other as
    // it was.
    rotated_span<false>(rotated_plain, count, texel, shade_offset, h_frac, v_frac, pixel);
}

void span_rotated_masked(int32_t count, const uint8_t* texel, int32_t shade_offset,
                         uint32_t h_frac, uint32_t v_frac, uint8_t* pixel)
{
    rotated_span<true>(rotated_masked, count, texel, shade_offset, h_frac, v_frac, pixel);
}

void copy_bytes_reversed(const uint8_t* source_last, uint8_t* destination, int32_t n)
{
    for (int32_t k = 0; k < n; k++)
    {
        // Bytes are stored while later ones are still to be read, so overlapping ranges can pick
        // up bytes already replaced. n <= 0 copies nothing.
        destination[k] = *(source_last - k);
    }
}

void fill_interpolated32(int32_t* destination, int32_t n, int32_t start, int32_t step)
{
    // Added up as unsigned because signed overflow would be undefined; the bits are the same.
    uint32_t at = static_cast<uint32_t>(start);
    for (int32_t k = 0; k < n; k++)
    {
        // Signed again before the shift, so negative values round down: -0x8000 gives -1, not 0. A
        // start of 0x18000 with a step of 0x8000 gives 1, 2, 2, 3.
        destination[k] = static_cast<int32_t>(at) >> 16;
        at += static_cast<uint32_t>(step);
    }
}

void fill_interpolated16(int16_t* destination, int32_t n, int32_t start, int32_t step)
{
    uint32_t at = static_cast<uint32_t>(start);
    for (int32_t k = 0; k < n; k++)
    {
        // The shift leaves a value in -32768..32767, so the narrowing loses nothing.
        destination[k] = static_cast<int16_t>(static_cast<int32_t>(at) >> 16);
        at += static_cast<uint32_t>(step);
    }
}

int32_t fast_recip(int32_t x)
{
    // For x = 3 the float is 1.5 * 2: index 1024 gives 2^41 / 3072 = 715827882, and the shift (128
    // + 1) & 31 = 1 gives 357913941, about 2^30 / 3.
    return float_recip(static_cast<float>(x), 1);
}

// Puts the loop state back to its initial values. blend_table and recip_lookup are left alone, so
// the tables need not be set again afterwards. A new state variable must be added here as well as
// at its definition.
void pixels_reset()
{
    span_shade_table = nullptr;
    span_shade_row = nullptr;
    span_u_step = 0;
    span_v_step = 0;
    column_block_plain = {};
    column_block_masked = {};
    translucent_pair = {};
    draw_v_shift = 0;
    slope_start_depth = 0;
    slope_x3 = 0;
    slope_y3 = 0;
    slope_depth_step = 0;
    pitch = 320;
    blend_order = 0;
    column_shift = 0;
    masked_column_shift = 0;
    span_texture = nullptr;
    span_w_bits = 0;
    span_column_mask = 0;
    span_index_shift = 32;
    masked_u_shift = 0;
    masked_h_bits = 0;
    translucent_u_shift = 0;
    translucent_h_bits = 0;
    rotated_plain = {};
    rotated_masked = {};
    stepped_shade_row = nullptr;
    stepped_whole = 0;
    stepped_whole_column = 0;
    stepped_h_frac_step = 0;
    stepped_v_frac_step = 0;
    pair_shift = 0;
    pair_left_row = nullptr;
    pair_right_row = nullptr;
    slope_texture = nullptr;
    slope_w_bits = 0;
    slope_column_mask = 0;
    slope_index_shift = 32;
    slope_row_step = 0;
    slope_dz = 0.0f;
}
