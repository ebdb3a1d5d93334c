// Headless frame for the drawing tests.
#include "tests/Engine/src/frame_harness.h"

#include "Engine/src/display/display.h"
#include "Engine/src/pixels.h"
#include "Engine/src/view.h"

frame_harness_t::frame_harness_t(int32_t w, int32_t h, uint8_t fill)
    : width(w), height(h), bytes(static_cast<size_t>(w) * h + 2 * GUARD, GUARD_BYTE)
{
    // The vector starts out filled with the guard byte, and this overwrites the part between the
    // two guards.
    for (size_t i = GUARD; i < bytes.size() - GUARD; i++)
    {
        bytes[i] = fill;
    }
    // State left by an earlier test is cleared before the new frame is attached. The pitch equals
    // the width, so rows follow each other without gaps.
    view_reset();
    pixels_reset();
    frame_target_kind = TARGET_DISPLAY;
    graphics_mode = GRAPHICS_MODE_ON;
    attach_frame(pixels(), w, h, w);
}

// Clears the global frame pointer before the vector behind it is freed.
frame_harness_t::~frame_harness_t()
{
    frame_pixels = nullptr;
    graphics_mode = 0;
    view_reset();
    pixels_reset();
}

bool frame_harness_t::guards_intact() const
{
    for (int i = 0; i < GUARD; i++)
    {
        // The second index walks backwards from the last byte, so one loop covers both guards.
        if (bytes[i] != GUARD_BYTE || bytes[bytes.size() - 1 - i] != GUARD_BYTE)
        {
            return false;
        }
    }
    return true;
}

std::string frame_harness_t::picture(const std::string& legend) const
{
    std::string s;
    for (int32_t y = 0; y < height; y++)
    {
        for (int32_t x = 0; x < width; x++)
        {
            uint8_t c = at(x, y);
            s += c == 0 ? '.' : (c < legend.size() ? legend[c] : '?');
        }
        s += '\n';
    }
    return s;
}
