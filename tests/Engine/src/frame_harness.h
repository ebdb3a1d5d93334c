// A headless frame for the drawing tests: the display driver's frame variables pointed at
// a vector with guard bytes on both sides, and the view window set to the whole frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct frame_harness_t
{
    static constexpr int GUARD = 256;
    static constexpr uint8_t GUARD_BYTE = 0xC3;
    int32_t width, height;
    std::vector<uint8_t> bytes;

    frame_harness_t(int32_t w, int32_t h, uint8_t fill = 0);
    ~frame_harness_t();
    uint8_t* pixels()
    {
        return bytes.data() + GUARD;
    }
    uint8_t at(int32_t x, int32_t y) const
    {
        return bytes[GUARD + static_cast<size_t>(y) * width + x];
    }
    bool guards_intact() const;
    // The frame as rows of characters: '.' for colour 0, else the colour's key in legend
    // (position = colour index), '?' for others.
    std::string picture(const std::string& legend) const;
};
