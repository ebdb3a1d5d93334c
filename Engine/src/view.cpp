// View window and tile targets.
#include "Engine/src/view.h"

#include <cstring>

#include "Engine/src/display/display.h"
#include "Engine/src/fixed.h"
#include "Engine/src/frame.h"
#include "Engine/src/pixels.h"
#include "Engine/src/sys/hooks.h"

// Keeps the view window, its derived values and the stack of tile targets in shared globals.
// set_view_window computes everything from the window corners and the frame size, then hands the
// aspect to set_view_aspect, which needs view_width already set. push_view_target saves the
// current target and window before pointing the frame globals at a tile, and restore_view_target
// puts them back in reverse order. Each push needs one restore, even a refused push, because
// refusals are counted per depth.
int32_t view_left = 0, view_top = 0, view_right = 0, view_bottom = 0;
int32_t view_width = 1, view_height = 1, view_half_width = 0;
int32_t view_width_recip = 0;
int32_t view_left_fx = 0, view_top_fx = 0, view_right_fx = 0, view_bottom_fx = 0;
int32_t view_offset = 0;
int32_t view_range = DEFAULT_ASPECT, view_range_recip = DEFAULT_ASPECT;
int32_t view_aspect = DEFAULT_ASPECT, view_aspect_recip = DEFAULT_ASPECT;
int32_t view_scale = DEFAULT_ASPECT, view_unscale = DEFAULT_ASPECT;
int16_t column_top_start[MAX_VIEW_COLUMNS];
int16_t column_bottom_start[MAX_VIEW_COLUMNS];
view_stack_entry_t view_stack[VIEW_STACK_LEVELS];
int32_t view_stack_depth = 0;

// Pushes refused (too large, or beyond the last level) still owe a restore, which then
// undoes nothing; counted by the depth they were made at, so restores stay in order.
static int32_t refused_pushes[VIEW_STACK_LEVELS + 1];

// 2^32 / d kept in 32 bits; 0 for d <= 0.
static int32_t recip32(int64_t d)
{
    // With 16.16 input the result is the 16.16 reciprocal: 65536 gives 65536, and 320 gives
    // 13421772.
    return d > 0 ? low32((int64_t{1} << 32) / d) : 0;
}

static int32_t clamp_column(int32_t x)
{
    // MAX_VIEW_COLUMNS itself is allowed because callers also clamp loop ends, which lie one past
    // the last column.
    return x < 0 ? 0 : (x > MAX_VIEW_COLUMNS ? MAX_VIEW_COLUMNS : x);
}

static int16_t row16(int32_t row)
{
    // Saturates so that a far-off row keeps its side of the screen: 40000 becomes 32767, where a
    // plain cast would give -25536.
    return static_cast<int16_t>(row < INT16_MIN ? INT16_MIN : (row > INT16_MAX ? INT16_MAX : row));
}

int32_t target_columns()
{
    // Tiles are stored column by column, so a tile's height is the length of one run of bytes and
    // serves as the column count: a 64 x 128 tile is drawn on as 128 columns by 64 rows.
    return view_stack_depth > 0 ? view_stack[view_stack_depth - 1].tile_height : frame_width;
}

int32_t target_rows()
{
    return view_stack_depth > 0 ? view_stack[view_stack_depth - 1].tile_width : frame_height;
}

void set_view_aspect(int32_t range, int32_t aspect)
{
    view_range = range;
    view_range_recip = recip32(range);
    view_aspect = aspect;
    view_aspect_recip = recip32(aspect);
    view_scale = low32(int64_t{aspect} * view_width / 320);
    // A reciprocal of 2^31 or more is negative as int32_t, so it is read back as unsigned before
    // widening.
    view_unscale = view_width > 0
                       ? low32(int64_t{static_cast<uint32_t>(view_aspect_recip)} * 320 / view_width)
                       : 0;
}

void set_view_window(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    view_left = x1;
    view_top = y1;
    view_right = x2;
    view_bottom = y2;
    view_left_fx = shl(x1, 12);
    view_top_fx = shl(y1, 12);
    view_right_fx = shl(wrap_add(x2, 1), 12);
    view_bottom_fx = shl(wrap_add(y2, 1), 12);
    // Must be set before the set_view_aspect call below, which scales by it.
    view_width = wrap_add(wrap_sub(x2, x1), 1);
    view_half_width = view_width >> 1;
    view_width_recip = recip32(view_width);
    view_height = wrap_add(wrap_sub(y2, y1), 1);

    int32_t aspect = DEFAULT_ASPECT;
    if (frame_width > 0)
    {
        // A 320 x 200 frame gives exactly 65536; 640 x 480 gives 78643, about 1.2. The 64-bit
        // products keep the multiplication from overflowing.
        aspect = low32(int64_t{frame_height} * 320 * 65536 / (int64_t{frame_width} * 200));
    }
    set_view_aspect(DEFAULT_ASPECT, aspect);

    int32_t first = clamp_column(x1);
    int32_t after = clamp_column(wrap_add(x2, 1));
    int32_t columns = clamp_column(frame_width > target_columns() ? frame_width : target_columns());
    for (int32_t i = 0; i < columns; i++)
    {
        // A start of 1 with an end of 0 marks a column as closed. This covers the wider of frame
        // and target, so no column keeps rows from an earlier window.
        column_top_start[i] = 1;
        column_bottom_start[i] = 0;
    }
    for (int32_t i = first; i < after; i++)
    {
        column_top_start[i] = row16(y1);
        // The end row is exclusive, hence y2 + 1: rows 0 to 199 are stored as 0 and 200.
        column_bottom_start[i] = row16(wrap_add(y2, 1));
    }
    view_offset = low32(int64_t{x1} + int64_t{y1} * frame_pitch);
}

void push_view_target(uint8_t* pixels, int32_t width, int32_t height)
{
    bool fits = pixels != nullptr && width > 0 && height > 0 &&
                width < ROW_OFFSET_CAPACITY && height <= MAX_VIEW_COLUMNS;
    if (view_stack_depth >= VIEW_STACK_LEVELS || !fits)
    {
        // The depth can equal VIEW_STACK_LEVELS here, which is why the array has one entry more
        // than the stack.
        refused_pushes[view_stack_depth]++;
        return;
    }
    view_stack_entry_t& e = view_stack[view_stack_depth];
    e.previous_kind = frame_target_kind;
    e.previous_pixels = frame_pixels;
    e.left = view_left;
    e.top = view_top;
    e.right = view_right;
    e.bottom = view_bottom;
    e.tile_width = width;
    e.tile_height = height;
    std::memcpy(e.top_start, column_top_start, sizeof e.top_start);
    std::memcpy(e.bottom_start, column_bottom_start, sizeof e.bottom_start);
    // Raised before set_view_window runs, because target_columns reads the top entry to learn the
    // tile's size.
    view_stack_depth++;

    frame_target_kind = TARGET_TILE;
    frame_pixels = pixels;
    set_row_offsets(0, width, height);
    set_pixel_pitch(height);
    set_view_window(0, 0, height - 1, width - 1);
    // set_view_window has just applied the aspect of the frame; a tile is drawn with a neutral
    // one, so this call has to come after it.
    set_view_aspect(DEFAULT_ASPECT, DEFAULT_ASPECT);
}

void restore_view_target()
{
    // Checked before the empty-stack test, since a push can be refused at depth 0 too. If A is
    // pushed and B refused, the first restore only clears B's count at depth 1 and the second pops
    // A.
    if (refused_pushes[view_stack_depth] > 0)
    {
        refused_pushes[view_stack_depth]--;
        return;
    }
    if (view_stack_depth <= 0)
    {
        return;
    }
    view_stack_depth--;
    // The reference stays good after the pop, as the entry is overwritten only by a later push.
    const view_stack_entry_t& e = view_stack[view_stack_depth];
    frame_target_kind = e.previous_kind;
    frame_pixels = e.previous_pixels;
    set_view_window(e.left, e.top, e.right, e.bottom);
    int32_t first = clamp_column(e.left);
    int32_t after = clamp_column(wrap_add(e.right, 1));
    for (int32_t i = first; i < after; i++)
    {
        // set_view_window gave these columns the plain window rows; the saved copies bring back
        // any narrowing made before the push.
        column_top_start[i] = e.top_start[i];
        column_bottom_start[i] = e.bottom_start[i];
    }
    // The rows the popped tile used go back to the target below: a remaining tile keeps its
    // own row length, the frame its pitch.
    int32_t pitch = frame_pitch;
    int32_t rows = 0;
    if (view_stack_depth > 0)
    {
        const view_stack_entry_t& below = view_stack[view_stack_depth - 1];
        pitch = below.tile_height;
        rows = below.tile_width;
    }
    set_row_offsets(0, rows, pitch);
    set_row_offsets(rows + 1, e.tile_width, frame_pitch);
    set_pixel_pitch(pitch);
}

void fill_view_window(uint8_t colour)
{
    if (graphics_mode != GRAPHICS_MODE_ON || frame_pixels == nullptr)
    {
        return;
    }
    int32_t columns = target_columns();
    int32_t rows = target_rows();
    int32_t x1 = view_left < 0 ? 0 : view_left;
    // A window of columns 300 to 700 on a 640-column target is cut to 300 to 639, so 340 bytes are
    // set in each row.
    int32_t x2 = view_right >= columns ? columns - 1 : view_right;
    int32_t y1 = view_top < 0 ? 0 : view_top;
    int32_t y2 = view_bottom >= rows ? rows - 1 : view_bottom;
    if (y2 >= ROW_OFFSET_CAPACITY)
    {
        y2 = ROW_OFFSET_CAPACITY - 1;
    }
    // An empty span must not reach memset, where a negative length would turn into a huge size_t.
    if (x2 >= x1)
    {
        for (int32_t r = y1; r <= y2; r++)
        {
            std::memset(frame_pixels + row_offset[r] + x1, colour, static_cast<size_t>(x2 - x1 + 1));
        }
    }
    run_timer_service();
}

void view_reset()
{
    view_left = view_top = view_right = view_bottom = 0;
    view_width = view_height = 1;
    view_half_width = 0;
    view_width_recip = 0;
    view_left_fx = view_top_fx = view_right_fx = view_bottom_fx = 0;
    view_offset = 0;
    view_range = view_range_recip = DEFAULT_ASPECT;
    view_aspect = view_aspect_recip = DEFAULT_ASPECT;
    view_scale = view_unscale = DEFAULT_ASPECT;
    std::memset(column_top_start, 0, sizeof column_top_start);
    std::memset(column_bottom_start, 0, sizeof column_bottom_start);
    // Old entries stay in the array but are out of reach at depth 0; the frame globals are not
    // touched, so a tile still in force is not undone here.
    view_stack_depth = 0;
    std::memset(refused_pushes, 0, sizeof refused_pushes);
}
