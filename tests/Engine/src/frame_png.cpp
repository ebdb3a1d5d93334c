// Paletted PNG writer: IHDR, PLTE, one IDAT of stored deflate blocks, IEND.
#include "tests/Engine/src/frame_png.h"

#include <cstddef>
#include <cstdio>
#include <vector>

#include "Engine/src/crc.h"

// PNG stores its integers with the high byte first.
static void put32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

static void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length has been written, because the CRC covers the type and the data but
    // not the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32_update(out.data() + start, static_cast<int32_t>(out.size() - start), 0));
}

bool write_frame_png(const std::string& path, const uint8_t* pixels, int32_t width,
                     int32_t height, int32_t pitch, const uint8_t* palette)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, paletted
    chunk(png, "IHDR", header);
    std::vector<uint8_t> colours(768);
    for (int i = 0; i < 768; i++)
    {
        // Stretches 0..63 to the full byte range: 63 becomes 255 and 31 becomes 125.
        colours[i] = static_cast<uint8_t>(palette[i] * 255 / 63);
    }
    chunk(png, "PLTE", colours);

    std::vector<uint8_t> raw;
    for (int32_t y = 0; y < height; y++)
    {
        raw.push_back(0);  // no filter
        // Copies width bytes but steps by pitch, so padding at the end of a row stays out of the
        // image.
        raw.insert(raw.end(), pixels + static_cast<size_t>(y) * pitch,
                   pixels + static_cast<size_t>(y) * pitch + width);
    }
    // The zlib header: deflate with a 32K window and no preset dictionary. The two bytes read as
    // one number must be divisible by 31, so neither can be changed alone.
    std::vector<uint8_t> z = {0x78, 0x01};
    // The two Adler-32 sums run over the raw bytes, the filter bytes included, and not over the
    // block headers added below.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    size_t at = 0;
    do
    {
        // A stored block's length field has 16 bits, so longer data is split. A 320 x 200 frame
        // gives 200 * 321 = 64200 bytes and fits in one block.
        size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        bool last = at + n == raw.size();
        // The low bit marks the last block and the zero bits above it select stored data.
        z.push_back(last ? 1 : 0);
        // The length goes out low byte first, followed by its complement, which decoders compare
        // with it.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at),
                 raw.begin() + static_cast<ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    put32(z, (b << 16) | a);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
    {
        return false;
    }
    // The file is closed even after a short write, and a failure to flush at the close also makes
    // the result false.
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}
