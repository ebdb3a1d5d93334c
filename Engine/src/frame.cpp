// The frame variables and attaching a drawing target.
#include "Engine/src/frame.h"

#include <cstring>

#include "Engine/src/pixels.h"
#include "Engine/src/render.h"
#include "Engine/src/view.h"

// Holds the description of the current drawing target and replaces it as a whole when another is
// attached, passing the new pitch and size on to the pixel routines and the view.
uint8_t* frame_pixels = nullptr;
int32_t frame_pitch = 0;
int32_t frame_width = 0;
int32_t frame_height = 0;
int32_t row_offset[ROW_OFFSET_CAPACITY];
uint8_t frame_target_kind = 0;

void set_row_offsets(int32_t from, int32_t to, int32_t pitch)
{
    // The range includes its upper end, so the last usable index is 32768.
    if (to >= ROW_OFFSET_CAPACITY)
    {
        to = ROW_OFFSET_CAPACITY - 1;
    }
    for (int32_t r = from < 0 ? 0 : from; r <= to; r++)
    {
        row_offset[r] = r * pitch;
    }
}

void attach_frame(uint8_t* pixels, int32_t width, int32_t height, int32_t pitch)
{
    frame_pixels = pixels;
    frame_width = width;
    frame_height = height;
    frame_pitch = pitch;
    set_row_offsets(0, height, pitch);
    mark_view_tables_stale();
    set_pixel_pitch(pitch);
    // The window's bounds are inclusive: a 320 x 200 frame gives 0, 0, 319, 199.
    set_view_window(0, 0, width - 1, height - 1);
}

void frame_reset()
{
    frame_pixels = nullptr;
    frame_pitch = 0;
    frame_width = 0;
    frame_height = 0;
    std::memset(row_offset, 0, sizeof(row_offset));
    frame_target_kind = 0;
}
