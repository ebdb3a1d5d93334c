// View window values, start rows, tile targets (nested, too large, too deep) and filling.
#include "Engine/src/view.h"

#include <gtest/gtest.h>

#include <vector>

#include "Engine/src/display/display.h"
#include "Engine/src/tiles.h"
#include "tests/Engine/src/frame_harness.h"

// The expected constants follow from the sizes, with fractions dropped. view_aspect is 65536 * (h
// * 320) / (w * 200), so 320 x 240 gives 78643. view_scale is that times the window width over
// 320, so the 240-column window gives 49152. view_width_recip is 2^32 over the window width,
// 17895697 for 240.
TEST(View, WindowValuesForFrameSizes)
{
    struct window_case_t
    {
        int32_t w, h, x1, y1, x2, y2;
        int32_t aspect, scale, width_recip;
    };
    const window_case_t cases[] = {
        {320, 200, 0, 0, 319, 199, 65536, 65536, 13421772},
        {320, 240, 0, 0, 319, 239, 78643, 78643, 13421772},
        {640, 480, 0, 0, 639, 479, 78643, 157286, 6710886},
        {320, 200, 40, 20, 279, 159, 65536, 49152, 17895697},
    };
    for (const auto& c : cases)
    {
        frame_harness_t f(c.w, c.h);
        set_view_window(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(view_aspect, c.aspect);
        EXPECT_EQ(view_scale, c.scale);
        EXPECT_EQ(view_width_recip, c.width_recip);
        EXPECT_EQ(view_width, c.x2 - c.x1 + 1);
        EXPECT_EQ(view_height, c.y2 - c.y1 + 1);
        EXPECT_EQ(view_half_width, (c.x2 - c.x1 + 1) >> 1);
        EXPECT_EQ(view_range, 65536);
        // Counted from the frame's first pixel: the last case starts at 40 + 20 * 320 = 6440.
        EXPECT_EQ(view_offset, c.x1 + c.y1 * c.w);
        EXPECT_EQ(view_right_fx, (c.x2 + 1) << 12);
        EXPECT_EQ(view_unscale,
                  static_cast<int32_t>(int64_t{view_aspect_recip} * 320 / view_width));
        for (int32_t i = 0; i < c.w; i++)
        {
            bool inside = i >= c.x1 && i <= c.x2;
            // The bottom is exclusive, one past the last row, so top 1 with bottom 0 marks a
            // column outside the window as an empty span.
            EXPECT_EQ(column_top_start[i], inside ? c.y1 : 1) << i;
            EXPECT_EQ(column_bottom_start[i], inside ? c.y2 + 1 : 0) << i;
        }
    }
}

// A 64 x 128 tile is seen as 128 columns by 64 rows, because each view row is one tile column of
// 128 consecutive bytes.
TEST(View, TileTargetIsTransposedAndRestored)
{
    frame_harness_t f(320, 200);
    set_view_window(10, 5, 300, 180);
    column_top_start[50] = 77;  // narrowed by the game
    std::vector<uint8_t> tile(64 * 128);
    push_view_target(tile.data(), 64, 128);
    EXPECT_EQ(frame_target_kind, TARGET_TILE);
    EXPECT_EQ(frame_pixels, tile.data());
    EXPECT_EQ(view_width, 128);
    EXPECT_EQ(view_height, 64);
    EXPECT_EQ(view_aspect, 65536);
    EXPECT_EQ(frame_pitch, 320);
    for (int32_t r = 0; r <= 64; r++)
    {
        EXPECT_EQ(row_offset[r], r * 128);
    }
    // Just the offsets for rows 0 to 64 take the tile's step of 128; the next one still has the
    // screen's step of 320.
    EXPECT_EQ(row_offset[65], 65 * 320);
    EXPECT_EQ(target_columns(), 128);
    EXPECT_EQ(target_rows(), 64);
    fill_view_window(9);
    for (uint8_t b : tile)
    {
        ASSERT_EQ(b, 9);
    }
    restore_view_target();
    EXPECT_EQ(frame_target_kind, TARGET_DISPLAY);
    EXPECT_EQ(frame_pixels, f.pixels());
    EXPECT_EQ(view_left, 10);
    EXPECT_EQ(view_bottom, 180);
    // The 77 has to come from a saved copy. Starts worked out again from the window would give 5
    // here, as in column 51, and column 5 lies left of the window.
    EXPECT_EQ(column_top_start[50], 77);
    EXPECT_EQ(column_top_start[51], 5);
    EXPECT_EQ(column_top_start[5], 1);
    for (int32_t r = 0; r <= 200; r++)
    {
        ASSERT_EQ(row_offset[r], r * 320);
    }
    restore_view_target();  // empty stack: nothing
    EXPECT_EQ(view_left, 10);
    EXPECT_TRUE(f.guards_intact());
}

TEST(View, NestedTargetsRestoreEachLevel)
{
    frame_harness_t f(320, 200);
    set_view_window(0, 0, 319, 167);
    // Changed by hand so that the last restore can be told from a fresh set_view_window, which
    // would give 168.
    column_bottom_start[3] = 100;
    std::vector<uint8_t> a(40 * 30), b(300 * 20);
    push_view_target(a.data(), 40, 30);
    column_top_start[2] = 7;  // the game narrows the first tile's view
    push_view_target(b.data(), 300, 20);  // more rows than the screen has
    fill_view_window(4);
    for (uint8_t x : b)
    {
        ASSERT_EQ(x, 4);
    }
    restore_view_target();
    EXPECT_EQ(frame_pixels, a.data());
    EXPECT_EQ(view_width, 30);
    EXPECT_EQ(view_height, 40);
    EXPECT_EQ(column_top_start[2], 7);
    for (int32_t r = 0; r <= 40; r++)
    {
        ASSERT_EQ(row_offset[r], r * 30);
    }
    // The inner target had set rows 0 to 300 to a step of 20, so its restore must put back the
    // screen's step beyond row 40, not just the outer tile's own rows.
    for (int32_t r = 41; r <= 300; r++)
    {
        ASSERT_EQ(row_offset[r], r * 320);
    }
    // Column 2 still starts at row 7, yet its rows 0 to 6 are filled too: the fill goes by the
    // window, not by the column starts.
    fill_view_window(6);
    for (uint8_t x : a)
    {
        ASSERT_EQ(x, 6);
    }
    restore_view_target();
    EXPECT_EQ(frame_pixels, f.pixels());
    EXPECT_EQ(view_bottom, 167);
    EXPECT_EQ(column_bottom_start[3], 100);
    EXPECT_EQ(column_top_start[2], 0);
    for (int32_t r = 0; r <= 300; r++)
    {
        ASSERT_EQ(row_offset[r], r * 320);
    }
    EXPECT_TRUE(f.guards_intact());
}

// Every push is owed one restore, refused or not, and a refusal has to be matched at the depth
// where it happened. The last two pushes of the loop are refused on a full stack, so the first two
// restores change nothing and the rest pop the real levels. If all three refusals were used up
// first, one tile would still be the target after the second loop.
TEST(View, RefusedTargetsKeepTheStackBalanced)
{
    frame_harness_t f(64, 48);
    std::vector<uint8_t> t(16);
    // Large enough for the requested size, so the column limit is the sole reason for the refusal.
    std::vector<uint8_t> wide(static_cast<size_t>(MAX_VIEW_COLUMNS + 1) * 2);
    push_view_target(wide.data(), 2, MAX_VIEW_COLUMNS + 1);  // too many view columns
    EXPECT_EQ(frame_pixels, f.pixels());
    for (int i = 0; i < VIEW_STACK_LEVELS + 2; i++)
    {
        push_view_target(t.data(), 4, 4);
    }
    EXPECT_EQ(view_stack_depth, VIEW_STACK_LEVELS);
    for (int i = 0; i < VIEW_STACK_LEVELS + 2; i++)
    {
        EXPECT_NE(frame_pixels, f.pixels()) << i;
        restore_view_target();
    }
    EXPECT_EQ(frame_pixels, f.pixels());
    restore_view_target();  // the refused first push
    EXPECT_EQ(frame_pixels, f.pixels());
    EXPECT_EQ(view_width, 64);
}

// The window covers columns 2 to 5 of rows 1 and 2, both ends included, so the fill writes 4 x 2
// pixels. The first fill must leave the frame blank, or the second picture would prove nothing
// about the mode.
TEST(View, FillNeedsGraphicsModeAndStaysInWindow)
{
    frame_harness_t f(8, 4);
    set_view_window(2, 1, 5, 2);
    graphics_mode = 0;
    fill_view_window(3);
    EXPECT_EQ(f.picture(".123"), "........\n........\n........\n........\n");
    graphics_mode = GRAPHICS_MODE_ON;
    fill_view_window(3);
    EXPECT_EQ(f.picture(".123"), "........\n..3333..\n..3333..\n........\n");
    EXPECT_TRUE(f.guards_intact());
}

TEST(View, RedirectToTileSetsItsSizes)
{
    frame_harness_t f(32, 20);
    std::vector<uint8_t> pixels(100 * 160, 0);
    // Points the tile at local memory instead of a cache block, so this test needs no archive or
    // cache.
    tile_pixels[9215] = pixels.data();
    redirect_view_to_tile(9215, 100, 160);
    EXPECT_EQ(tile_width[9215], 100);
    EXPECT_EQ(tile_height[9215], 160);
    EXPECT_EQ(frame_pixels, pixels.data());
    EXPECT_EQ(view_width, 160);
    EXPECT_EQ(view_height, 100);
    fill_view_window(3);
    EXPECT_EQ(pixels.front(), 3);
    EXPECT_EQ(pixels.back(), 3);
    restore_view_target();
    EXPECT_EQ(frame_pixels, f.pixels());
    redirect_view_to_tile(-1, 10, 10);  // refused: the frame stays, the restore is owed
    redirect_view_to_tile(100, 10, 10);  // no pixels: refused alike
    EXPECT_EQ(frame_pixels, f.pixels());
    restore_view_target();
    restore_view_target();
    EXPECT_EQ(view_stack_depth, 0);
    EXPECT_TRUE(f.guards_intact());
    // Done while the vector is still alive, since tile_pixels[9215] points into it and the tile
    // tables outlast this test.
    tiles_reset();
}
