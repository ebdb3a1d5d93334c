// Writes an 8-bit frame with its palette as a PNG file of our own making (stored, not
// compressed), so a person can look at what a test drew.
#pragma once

#include <cstdint>
#include <string>

// palette: 256 x R, G, B with 6-bit components (0..63), as palette.dat holds them.
// Returns false when the file cannot be written.
bool write_frame_png(const std::string& path, const uint8_t* pixels, int32_t width,
                     int32_t height, int32_t pitch, const uint8_t* palette);
