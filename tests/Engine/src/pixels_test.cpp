// Every pixel loop against a plain reference written from the loop's contract, over tables
// of counts, steps, shifts and pitches, in a frame with guard bytes around the drawn area.
#include "Engine/src/pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{

// Padding on each side of a drawn area, which therefore starts at f.data() + GUARD. A stray write
// within 64 bytes of the area stays inside the vector, where expect_guards can find it.
constexpr int GUARD = 64;
constexpr uint8_t GUARD_BYTE = 0xA5;

struct fixture_t
{
    std::vector<uint8_t> shades;  // 4 levels of 256
    std::vector<uint8_t> blend;   // asymmetric: blend[(a << 8) | b] != blend[(b << 8) | a]
    std::vector<int32_t> recips;
    // The fixed seed gives a failing case the same bytes on the next run. Numbers are drawn in
    // call order, so adding or moving a texture() or frame() call changes the data that follows
    // it.
    std::mt19937 rng{12345};

    fixture_t() : shades(4 * 256), blend(65536), recips(2048)
    {
        for (int i = 0; i < 4 * 256; i++)
        {
            // 37 is odd, so a level maps the 256 texels to 256 different values, but 256 * 37 is 0
            // modulo 256 and that term alone would make all four levels equal. The (i >> 8) * 11
            // part separates them: entry 0 is 3 in level 0 and 25 in level 2.
            shades[i] = static_cast<uint8_t>((i * 37 + (i >> 8) * 11 + 3) & 255);
        }
        for (int i = 0; i < 65536; i++)
        {
            // Swapping a and b changes the sum by 4 * (a - b), so bytes that differ by a multiple
            // of 64 blend alike in both orders. For a = 1, b = 0 the entry is 4; swapped it is 8.
            blend[i] = static_cast<uint8_t>(((i >> 8) * 3 + (i & 255) * 7 + 1) & 255);
        }
        for (int k = 0; k < 2048; k++)
        {
            // The values fall from 2^30 at k = 0 to just above 2^29 at k = 2047. The numerator
            // needs 64 bits, while the quotients fit in int32_t.
            recips[k] = static_cast<int32_t>((int64_t{1} << 41) / (2048 + k));
        }
        pixels_reset();
        set_translucency_table(blend.data());
        set_recip_table(recips.data());
    }
    ~fixture_t()
    {
        // A destructor body runs before the members are destroyed, so the reset happens while the
        // tables given to the setters still exist.
        pixels_reset();
    }

    // Random texels; with holes, about a quarter are forced to the transparent value. Without
    // holes that value can still turn up by chance, so an opaque loop must draw it like any other
    // texel.
    std::vector<uint8_t> texture(size_t n, bool holes)
    {
        std::vector<uint8_t> t(n);
        for (auto& b : t)
        {
            b = static_cast<uint8_t>(rng() & 255);
            if (holes && rng() % 4 == 0)
            {
                b = TRANSPARENT_TEXEL;
            }
        }
        return t;
    }

    // Returns n random bytes between two guards; n = 1 gives 129 bytes with the drawn one at index
    // 64. The random background makes a skipped pixel distinguishable from a drawn one and varies
    // the blend input.
    std::vector<uint8_t> frame(size_t n)
    {
        std::vector<uint8_t> f(n + 2 * GUARD, GUARD_BYTE);
        for (size_t i = GUARD; i < GUARD + n; i++)
        {
            f[i] = static_cast<uint8_t>(rng() & 255);
        }
        return f;
    }
};

// Order 0 puts the frame byte in the high half of the index, order 1 the colour. With frame 200
// and colour 117 the results are 140 and 216.
uint8_t ref_blend(const fixture_t& fx, int order, uint8_t frame, uint8_t colour)
{
    return order ? fx.blend[(colour << 8) | frame] : fx.blend[(frame << 8) | colour];
}

// ASSERT_EQ needs a void function and leaves just this helper on failure, so the calling test
// carries on with its next case.
void expect_guards(const std::vector<uint8_t>& f)
{
    for (int i = 0; i < GUARD; i++)
    {
        ASSERT_EQ(f[i], GUARD_BYTE) << "guard before the frame at " << i;
        ASSERT_EQ(f[f.size() - 1 - i], GUARD_BYTE) << "guard after the frame at " << i;
    }
}

struct column_case_t
{
    // Pixels to draw minus one: -1 draws nothing and 0 draws one pixel.
    int32_t count;
    uint32_t step;
    uint32_t position;
    // The texel index is position >> shift, so the texture holds 2^(32 - shift) texels: 64 for a
    // shift of 26, 2 for 31. Overflow of the 32-bit position wraps round the texture.
    int shift;
    int32_t pitch;
};

// Some steps are chosen for the wrap: 0xFF000000 with shift 24 walks back one texel per pixel,
// 0x80000000 with shift 31 alternates between two texels, and 3u << 20 with shift 20 advances
// three.
const column_case_t column_cases[] = {
    {-1, 1u << 26, 0, 26, 320},        {0, 1u << 26, 5u << 26, 26, 320},
    {1, 0x01234567, 0x89ABCDEF, 26, 17}, {63, 1u << 26, 0, 26, 1},
    {99, 0x0FFF0000, 0xF0000000, 24, 1920}, {200, 0xFF000000, 0x12345678, 24, 7},
    {31, 0x80000000, 0, 31, 4000},     {7, 3u << 20, 1u << 31, 20, 64},
};

}  // namespace

TEST(Pixels, SingleColumnLoopsMatchReference)
{
    for (const auto& c : column_cases)
    {
        // Loop 0 is the plain column, 1 the masked one, and 2 and 3 the translucent one with order
        // 0 and 1.
        for (int loop = 0; loop < 4; loop++)
        {
            fixture_t fx;
            int order = loop == 3 ? 1 : 0;
            auto tex = fx.texture(size_t{1} << (32 - c.shift), loop != 0);
            int32_t pixels = c.count + 1;
            // The area ends exactly at the last pixel, so the rear guard begins on the next byte.
            // Two pixels at pitch 17 need 18 bytes; an empty column still gets one byte, which
            // must stay as it was.
            auto f = fx.frame(static_cast<size_t>(pixels > 0 ? (pixels - 1) * c.pitch + 1 : 1));
            auto want = f;
            const uint8_t* row = fx.shades.data() + 256 * 2;
            uint32_t pos = c.position;
            for (int32_t k = 0; k < pixels; k++)
            {
                uint8_t t = tex[pos >> c.shift];
                uint8_t& px = want[GUARD + static_cast<size_t>(k) * c.pitch];
                if (loop == 0)
                {
                    px = row[t];
                }
                else if (t != TRANSPARENT_TEXEL)
                {
                    px = loop == 1 ? row[t] : ref_blend(fx, order, px, row[t]);
                }
                pos += c.step;
            }
            set_pixel_pitch(c.pitch);
            set_column_shift(c.shift);
            set_masked_column_shift(c.shift);
            // The translucent loop takes its shift from this variable, not from the two setters
            // above.
            draw_v_shift = c.shift;
            set_translucency_order(order);
            uint8_t* first = f.data() + GUARD;
            uint32_t got = 0;
            if (loop == 0)
            {
                got = column_plain(c.step, row, c.count, c.position, tex.data(), first);
            }
            else if (loop == 1)
            {
                got = column_masked(c.step, row, c.count, c.position, tex.data(), first);
            }
            else
            {
                got = column_translucent(c.step, row, c.count, c.position, tex.data(), first);
            }
            // The return value is the position after the last drawn pixel, position + (count + 1)
            // * step modulo 2^32, so a caller can continue the column. For count -1 it is the
            // starting position.
            EXPECT_EQ(got, pos) << "loop " << loop << " count " << c.count;
            EXPECT_EQ(f, want) << "loop " << loop << " count " << c.count;
            expect_guards(f);
        }
    }
}

TEST(Pixels, ColumnPlainCountEdges)
{
    fixture_t fx;
    uint8_t tex[4] = {9, 8, 7, 6};
    uint8_t frame[3] = {1, 1, 1};
    set_pixel_pitch(1);
    set_column_shift(30);
    const uint8_t* row = fx.shades.data();
    // Shift 30 leaves two index bits for the four texels: position 2u << 30 selects tex[2], which
    // is 7, and one step later the position is 3u << 30.
    EXPECT_EQ(column_plain(1u << 30, row, 0, 2u << 30, tex, frame), 3u << 30);
    EXPECT_EQ(frame[0], row[7]);
    EXPECT_EQ(frame[1], 1);
    EXPECT_EQ(column_plain(1u << 30, row, -1, 123, tex, frame + 1), 123u);
    EXPECT_EQ(frame[1], 1);
}

// The single-column loops serve as the reference here, so a fault in them shows up in
// SingleColumnLoopsMatchReference first. Unlike their count, rows is the true number of rows,
// hence the rows - 1 passed to them.
TEST(Pixels, FourAndTwoColumnLoopsEqualSingleColumns)
{
    const int32_t pitches[] = {4, 5, 320, 1921};
    const int32_t row_counts[] = {0, 1, 8, 77};
    for (int32_t pitch : pitches)
    {
        for (int32_t rows : row_counts)
        {
            for (int masked = 0; masked < 2; masked++)
            {
                fixture_t fx;
                auto tex = fx.texture(4 * 256, masked != 0);
                size_t n = static_cast<size_t>(rows > 0 ? (rows - 1) * pitch + 4 : 4);
                auto f = fx.frame(n);
                auto want = f;
                set_pixel_pitch(pitch);
                set_column_shift(24);
                set_masked_column_shift(24);
                // The four-column loops take their inputs from this shared block and leave the
                // advanced positions in it.
                column_block_t& block = masked ? column_block_masked : column_block_plain;
                uint32_t end_positions[4];
                for (int i = 0; i < 4; i++)
                {
                    // The four columns get different shade rows, textures, positions and steps, so
                    // mixing up two lanes changes the picture.
                    block.shade_row[i] = fx.shades.data() + 256 * i;
                    block.texture[i] = tex.data() + 256 * i;
                    block.position[i] = fx.rng();
                    block.step[i] = fx.rng();
                    auto single = masked ? column_masked : column_plain;
                    // This has to run before the block loop, which overwrites block.position with
                    // its end positions.
                    end_positions[i] = single(block.step[i], block.shade_row[i], rows - 1,
                                              block.position[i], block.texture[i],
                                              want.data() + GUARD + i);
                }
                if (masked)
                {
                    columns_masked4(rows, f.data() + GUARD);
                }
                else
                {
                    columns_plain4(rows, f.data() + GUARD);
                }
                EXPECT_EQ(f, want) << "pitch " << pitch << " rows " << rows;
                for (int i = 0; i < 4; i++)
                {
                    EXPECT_EQ(block.position[i], end_positions[i]);
                }
                expect_guards(f);
            }
        }
    }
    for (int32_t pitch : pitches)
    {
        for (int32_t rows : row_counts)
        {
            for (int order = 0; order < 2; order++)
            {
                fixture_t fx;
                auto left = fx.texture(64, true);
                auto right = fx.texture(64, true);
                size_t n = static_cast<size_t>(rows > 0 ? (rows - 1) * pitch + 2 : 2);
                auto f = fx.frame(n);
                auto want = f;
                set_pixel_pitch(pitch);
                set_translucency_order(order);
                uint32_t lp = fx.rng(), ls = fx.rng(), rp = fx.rng(), rs = fx.rng();
                draw_v_shift = 26;
                uint32_t lend = column_translucent(ls, fx.shades.data() + 256, rows - 1, lp,
                                                   left.data(), want.data() + GUARD);
                uint32_t rend = column_translucent(rs, fx.shades.data() + 512, rows - 1, rp,
                                                   right.data(), want.data() + GUARD + 1);
                // Cleared after the single-column runs, so the shift of 26 has to reach the pair
                // loop through set_translucent_pair_params.
                draw_v_shift = 0;
                set_translucent_pair_params(26, fx.shades.data() + 256, fx.shades.data() + 512);
                translucent_pair.right_step = rs;
                // The pair loop gets no row count; this pointer sets its length. It addresses the
                // right-hand pixel of the last row, offset 36 for 8 rows at pitch 5, and equals
                // the start pointer when there are no rows.
                translucent_pair.end = f.data() + GUARD + (rows > 0 ? (rows - 1) * pitch + 1 : 0);
                // The arguments mix the two columns: right position, left step, both textures,
                // left position. The right step travels in translucent_pair.
                columns_translucent2(rp, ls, left.data(), right.data(), lp, f.data() + GUARD);
                EXPECT_EQ(f, want) << "pitch " << pitch << " rows " << rows;
                EXPECT_EQ(translucent_pair.left_position, lend);
                EXPECT_EQ(translucent_pair.right_position, rend);
                expect_guards(f);
            }
        }
    }
}

TEST(Pixels, TranslucentOrderReadsTableBothWays)
{
    fixture_t fx;
    uint8_t tex[1] = {10};
    const uint8_t* row = fx.shades.data();
    uint8_t c = row[10];
    for (int order = 0; order < 2; order++)
    {
        uint8_t frame[1] = {200};
        set_pixel_pitch(1);
        set_translucency_order(order);
        // Step and position are 0, so the index is 0 and the single texel is enough.
        draw_v_shift = 31;
        column_translucent(0, row, 0, 0, tex, frame);
        EXPECT_EQ(frame[0], order ? fx.blend[(c << 8) | 200] : fx.blend[(200 << 8) | c]);
    }
    // Without this check the loop above would prove nothing if both entries happened to be equal.
    // Here c is 117 and the entries are 216 and 140.
    EXPECT_NE(fx.blend[(c << 8) | 200], fx.blend[(200 << 8) | c]);
}

// The pointer walks of the stepped and rotated loops against the exact linear position:
// after k steps the fraction has carried floor((f + k * s) / 2^32) times.
TEST(Pixels, SteppedColumnMatchesLinearWalk)
{
    struct stepped_case_t
    {
        // One more than the number of pixels: 0 and 1 draw nothing, 2 draws one.
        int32_t n;
        int32_t whole_units;  // whole columns per pixel
        // Fraction of a column per pixel in units of 2^-32; a carry out of h_frac moves one extra
        // column.
        uint32_t h_step;
        int32_t v_step;  // 16.16
        uint32_t h_frac;
        uint32_t v_frac;
        int32_t pitch;
    };
    const stepped_case_t cases[] = {
        {0, 0, 0, 1 << 16, 0, 0, 10},
        {1, 0, 0, 1 << 16, 0, 0, 10},
        {2, 0, 0, 1 << 16, 0, 0, 10},
        {16, 0, 0x40000000, 0x18000, 0x80000000, 0x10000000, 33},
        {40, 0, 0x10000000, -0x9000, 0xFFFF0000, 0xFFFF0000, 320},
        {30, 1, 0x00010000, 0x4000, 0, 0x20000000, 7},
    };
    const int32_t columns = 40, height = 50;
    for (const auto& c : cases)
    {
        for (int order = 0; order < 2; order++)
        {
            fixture_t fx;
            auto tex = fx.texture(static_cast<size_t>(columns * height), true);
            int32_t pixels = c.n > 1 ? c.n - 1 : 0;
            auto f = fx.frame(static_cast<size_t>(pixels > 0 ? (pixels - 1) * c.pitch + 1 : 1));
            auto want = f;
            int32_t col0 = 3, row0 = 25;
            const uint8_t* row = fx.shades.data() + 768;
            for (int32_t k = 0; k < pixels; k++)
            {
                int64_t hc = (int64_t{c.h_frac} + int64_t{k} * c.h_step) >> 32;
                // The 16.16 step is scaled by 65536 to 32.32. In the fourth case it is 1.5 rows,
                // so from row 25 plus 1/16 the first pixels read rows 25, 26 and 28.
                int64_t vfix = (int64_t{row0} << 32) + c.v_frac + int64_t{k} * c.v_step * 65536;
                int64_t col = col0 + int64_t{k} * c.whole_units + hc;
                int64_t r = vfix >> 32;
                // Keeps the reference inside the texture; a new case must pass this before the
                // real loop walks the same texels through a bare pointer.
                ASSERT_TRUE(col >= 0 && col < columns && r >= 0 && r < height);
                uint8_t t = tex[static_cast<size_t>(col * height + r)];
                uint8_t& px = want[GUARD + static_cast<size_t>(k) * c.pitch];
                if (t != TRANSPARENT_TEXEL)
                {
                    px = ref_blend(fx, order, px, row[t]);
                }
            }
            set_pixel_pitch(c.pitch);
            set_translucency_order(order);
            // Textures are stored column by column, so moving one column means adding height to
            // the pointer. Whole columns are passed as a ready pointer distance, and height again
            // for the carry.
            set_stepped_column_params(row, c.whole_units * height, c.h_step, height, c.v_step);
            column_stepped_translucent(c.v_frac, c.n, c.h_frac, tex.data() + col0 * height + row0,
                                       f.data() + GUARD);
            EXPECT_EQ(f, want) << "n " << c.n;
            expect_guards(f);
        }
    }
}

TEST(Pixels, RotatedSpansMatchLinearWalk)
{
    struct rotated_case_t
    {
        int32_t count;
        int64_t du;  // 32.32 texels per pixel leftwards (subtracted)
        int64_t dv;
    };
    const rotated_case_t cases[] = {
        {0, 0, 0},
        {-3, 0, 0},
        {1, int64_t{1} << 32, 0},
        {20, 0x60000000, -0x123456789},
        {45, -0x40000000, 0x90000000},
        {30, int64_t{1} << 31, int64_t{1} << 31},
    };
    const int32_t columns = 64, height = 70;
    for (const auto& c : cases)
    {
        for (int masked = 0; masked < 2; masked++)
        {
            fixture_t fx;
            auto tex = fx.texture(static_cast<size_t>(columns * height), masked != 0);
            int32_t pixels = c.count > 0 ? c.count : 0;
            // The largest count is 45 and spans end at offset 60, so the 64 bytes leave random
            // background on both sides of the drawn pixels.
            auto f = fx.frame(64);
            auto want = f;
            int64_t u0 = (int64_t{32} << 32) + 0x12345678, v0 = (int64_t{35} << 32) + 0x9ABCDEF0;
            int32_t shade = 2;
            for (int32_t k = 0; k < pixels; k++)
            {
                int64_t u = (u0 - k * c.du) >> 32;
                int64_t v = (v0 - k * c.dv) >> 32;
                ASSERT_TRUE(u >= 0 && u < columns && v >= 0 && v < height);
                uint8_t t = tex[static_cast<size_t>(u * height + v)];
                if (!masked || t != TRANSPARENT_TEXEL)
                {
                    // The span runs right to left and its destination points one past the first
                    // pixel, so pixel 0 is at offset 59 and offset 60 stays untouched.
                    want[GUARD + 60 - 1 - static_cast<size_t>(k)] = fx.shades[shade * 256 + t];
                }
            }
            // The shifts round down and the casts below keep the positive remainder. A dv of
            // -0x123456789 splits into -2 and 0xDCBA9877, about -2 + 0.862, so whole is -2 when du
            // has no whole part.
            int32_t whole = static_cast<int32_t>((c.du >> 32) * height + (c.dv >> 32));
            auto hs = static_cast<uint32_t>(c.du), vs = static_cast<uint32_t>(c.dv);
            const uint8_t* ptr = tex.data() + (u0 >> 32) * height + (v0 >> 32);
            auto hf = static_cast<uint32_t>(u0), vf = static_cast<uint32_t>(v0);
            if (masked)
            {
                set_rotated_masked_span_params(hs, vs, whole, fx.shades.data(), height);
                // The shade argument is 0x25A. The reference uses level 2 alone, so the low byte
                // 0x5A must have no effect.
                span_rotated_masked(c.count, ptr, shade << 8 | 0x5A, hf, vf, f.data() + GUARD + 60);
            }
            else
            {
                set_rotated_span_params(hs, vs, whole, fx.shades.data(), height);
                span_rotated(c.count, ptr, shade << 8 | 0x5A, hf, vf, f.data() + GUARD + 60);
            }
            EXPECT_EQ(f, want) << "count " << c.count;
            expect_guards(f);
        }
    }
}

TEST(Pixels, SpanLoopsMatchReference)
{
    struct span_case_t
    {
        // Pixels minus one, as for the columns.
        int32_t count;
        // Bits of the column and row index; 3 and 7 mean 8 columns of 128 texels.
        int wb, hb;
        uint32_t u, v, du, dv;
    };
    const span_case_t cases[] = {
        {0, 6, 6, 0, 0, 0, 0},
        {63, 6, 6, 0x10000000, 0xF0000000, 0x04000000, 0x01000000},
        {200, 3, 7, 0xDEADBEEF, 0x01234567, 0x00712345, 0xFF876543},
        {17, 1, 1, 0x80000000, 0x80000000, 0x80000000, 0x40000000},
    };
    for (const auto& c : cases)
    {
        for (int loop = 0; loop < 4; loop++)
        {
            fixture_t fx;
            auto tex = fx.texture(size_t{1} << (c.wb + c.hb), loop != 0);
            auto f = fx.frame(static_cast<size_t>(c.count + 1));
            auto want = f;
            int order = loop == 3 ? 1 : 0;
            const uint8_t* row = fx.shades.data() + 256;
            span_u_step = c.du;
            span_v_step = c.dv;
            for (int32_t k = 0; k <= c.count; k++)
            {
                uint32_t du = c.du * static_cast<uint32_t>(k), dv = c.dv * static_cast<uint32_t>(k);
                // The plain span starts at its right end and subtracts the steps; the masked and
                // translucent spans start at the left and add them.
                uint32_t u = loop == 0 ? c.u - du : c.u + du;
                uint32_t v = loop == 0 ? c.v - dv : c.v + dv;
                // The top wb bits of u select the column and the top hb bits of v the row. With 3
                // and 7 bits, u = 0xDEADBEEF gives column 6 and v = 0x01234567 row 0, so the texel
                // is 768.
                size_t idx = (size_t{u >> (32 - c.wb)} << c.hb) | (v >> (32 - c.hb));
                uint8_t t = tex[idx];
                if (loop == 0)
                {
                    want[GUARD + static_cast<size_t>(c.count - k)] = fx.shades[512 + t];
                }
                else if (t != TRANSPARENT_TEXEL)
                {
                    uint8_t& px = want[GUARD + static_cast<size_t>(k)];
                    px = loop == 1 ? row[t] : ref_blend(fx, order, px, row[t]);
                }
            }
            set_translucency_order(order);
            if (loop == 0)
            {
                span_shade_table = fx.shades.data();
                set_span_params(c.wb, c.hb, tex.data());
                // This loop takes v before u and a pointer to the last pixel of the span; the
                // shade 2 << 8 matches the 512 in the reference.
                span_textured(c.count, 2 << 8, c.v, c.u, f.data() + GUARD + c.count);
            }
            else if (loop == 1)
            {
                span_shade_row = row;
                set_span_masked_shifts(c.wb, c.hb);
                // The count sits in the upper 16 bits of its argument. The reference does not
                // depend on the 12345 after it.
                span_masked(tex.data(), c.u, c.count << 16, 12345, c.v, f.data() + GUARD);
            }
            else
            {
                span_shade_row = row;
                set_span_translucent_shifts(c.wb, c.hb);
                span_translucent(tex.data(), c.u, c.count << 16, 0, c.v, f.data() + GUARD);
            }
            EXPECT_EQ(f, want) << "loop " << loop << " count " << c.count;
            expect_guards(f);
        }
    }
}

TEST(Pixels, SlopedColumnWalksUpAndIsExactEveryEighthPixel)
{
    fixture_t fx;
    const int wb = 4, hb = 5;
    auto tex = fx.texture(size_t{1} << (wb + hb), false);
    const int32_t pitch = 40, count = 21;
    auto f = fx.frame(static_cast<size_t>(count * pitch));
    auto before = f;
    std::vector<const uint8_t*> rows(32);
    for (int i = 0; i < 32; i++)
    {
        rows[i] = fx.shades.data() + 256 * (i & 3);
    }
    slope_start_depth = 4000;
    slope_depth_step = -64;
    slope_x3 = 0x1234;
    slope_y3 = -0x777;
    // Packs the row bits into the second byte and the column bits into the lowest, here 0x504.
    set_sloped_column_params(hb << 8 | wb, tex.data(), pitch);
    int32_t r0 = 8 * fast_recip(4000 >> 3);
    uint32_t us = 0x10000000, vs = 0x20000000;
    uint8_t* first = f.data() + GUARD + (count - 1) * pitch;
    // Drawing starts in the bottom row and moves up by pitch, while the shade row index falls from
    // 30 to 10 over the 21 pixels.
    column_sloped(first, r0, rows.data(), 30, count, us, vs);
    // Reference: u and v exact at each group start from the shifted reciprocal, linear between.
    float z = 4000.0f - 64.0f;
    uint32_t u = us + 8u * static_cast<uint32_t>(r0) * 0x1234u;
    // The unsigned product equals the signed one modulo 2^32, so a negative slope wraps without
    // signed overflow.
    uint32_t v = vs + 8u * static_cast<uint32_t>(r0) * static_cast<uint32_t>(-0x777);
    int32_t r_prev = r0;
    for (int32_t k = 0; k < count; k++)
    {
        if (k % 8 == 0)
        {
            uint32_t b;
            std::memcpy(&b, &z, 4);
            // The top 11 mantissa bits of z pick the table entry and the exponent sets the shift.
            // For z = 3936 the index is 1888, the entry 558694932 and the shift (138 - 2) & 31 =
            // 8, giving 2182402.
            int32_t r = fx.recips[(b >> 12) & 2047] >> (((b >> 23) - 2) & 31);
            if (k > 0)
            {
                // Eight steps of dr * 0x1234 add 8 * (r - r_prev) * 0x1234, so the walk lands
                // exactly on the value for the new reciprocal, with no error carried between
                // groups.
                ASSERT_EQ(u, us + 8u * static_cast<uint32_t>(r_prev) * 0x1234u);
            }
            uint32_t dr = static_cast<uint32_t>(r) - static_cast<uint32_t>(r_prev);
            r_prev = r;
            z -= 64.0f;
            // The last group is short: 21 pixels split into 8, 8 and 5.
            for (int32_t j = k; j < k + 8 && j < count; j++)
            {
                // The mask 0x1E0 keeps four bits of u above the five of v. A u of 0x10000000 gives
                // 32 and a v of 0x20000000 gives 4, so texel 36.
                size_t idx = ((u >> (32 - wb - hb)) & (((1u << wb) - 1) << hb)) + (v >> (32 - hb));
                EXPECT_EQ(f[GUARD + static_cast<size_t>((count - 1 - j) * pitch)],
                          rows[30 - j][tex[idx]])
                    << "pixel " << j;
                u += dr * 0x1234u;
                v += dr * static_cast<uint32_t>(-0x777);
            }
        }
    }
    for (size_t i = 0; i < f.size(); i++)
    {
        // Testing i >= GUARD first keeps the size_t subtraction from wrapping. The row limit
        // excludes the rear guard, whose first byte would otherwise count as row 21, so this loop
        // covers both guards too.
        bool written = i >= GUARD && (i - GUARD) % pitch == 0 && (i - GUARD) / pitch < count;
        if (!written)
        {
            ASSERT_EQ(f[i], before[i]) << "byte " << i;
        }
    }
}

TEST(Pixels, FastRecipValues)
{
    fixture_t fx;
    struct recip_case_t
    {
        int32_t x, r;
    };
    // Results are 2^30 / x rounded down, also below zero: -5 gives -214748365, not -214748364.
    // Zero has a fixed result, 2^29.
    const recip_case_t cases[] = {{1, 1 << 30},       {3, 357913941},      {1000, 1073741},
                                  {65536, 16384},     {-5, -214748365},    {0, 536870912}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(fast_recip(c.x), c.r) << c.x;
    }
}

TEST(Pixels, FillsAndReversedCopy)
{
    int16_t d16[5];
    // Start 1.5 and step 0.5 in 16.16; the stored values are the whole parts of 1.5, 2, 2.5, 3 and
    // 3.5.
    fill_interpolated16(d16, 5, 0x18000, 0x8000);
    const int16_t want16[5] = {1, 2, 2, 3, 3};
    EXPECT_EQ(0, std::memcmp(d16, want16, sizeof d16));
    int32_t d32[4] = {7, 7, 7, 7};
    // From -1 in steps of -0.5; -1.5 becomes -2 because the fraction is floored, not cut towards
    // zero.
    fill_interpolated32(d32, 3, -0x10000, -0x8000);
    EXPECT_EQ(d32[0], -1);
    EXPECT_EQ(d32[1], -2);
    EXPECT_EQ(d32[2], -2);
    EXPECT_EQ(d32[3], 7);
    // A count of 0 writes nothing, otherwise d32[0] would become 0.
    fill_interpolated32(d32, 0, 0, 0);
    EXPECT_EQ(d32[0], -1);
    const uint8_t src[4] = {1, 2, 3, 4};
    uint8_t dst[5] = {0, 0, 0, 0, 9};
    // The source pointer addresses the last byte and moves down while the destination moves up;
    // the 9 behind the four bytes must survive.
    copy_bytes_reversed(src + 3, dst, 4);
    const uint8_t want[5] = {4, 3, 2, 1, 9};
    EXPECT_EQ(0, std::memcmp(dst, want, 5));
}
