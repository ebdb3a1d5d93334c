// Bounded little-endian reader and writer over byte spans. A read past the end sets a
// sticky failure flag and returns 0; callers check `failed` once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Reads integers and byte runs from a borrowed buffer and builds such data in a growing vector,
// least significant byte first on any host. The reads pass through reader_need, which keeps pos <=
// size and makes the first failure permanent, so a run of reads can be checked once at its end.
// The load and store helpers work on bare pointers with no bounds, so their callers must know the
// length.
struct reader_t
{
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool failed;
};

inline reader_t reader_make(const void* data, size_t size)
{
    // The bytes are not copied, so the buffer must outlive the reader.
    return reader_t{static_cast<const uint8_t*>(data), size, 0, false};
}

inline size_t reader_left(const reader_t& r)
{
    return r.failed ? 0 : r.size - r.pos;
}

// True when n more bytes can be read; otherwise marks the reader failed.
inline bool reader_need(reader_t& r, size_t n)
{
    // Compared with what is left, since pos + n could overflow for a huge n. The subtraction
    // cannot wrap because pos never passes size.
    if (r.failed || n > r.size - r.pos)
    {
        r.failed = true;
        return false;
    }
    return true;
}

inline bool read_bytes(reader_t& r, void* out, size_t n)
{
    if (!reader_need(r, n))
    {
        if (n > 0)
        {
            // Clears the whole output on failure, even if some bytes were left, so the caller gets
            // zeros and not stale data.
            std::memset(out, 0, n);
        }
        return false;
    }
    // memcpy requires valid pointers even for a length of 0, so an empty read skips it.
    if (n > 0)
    {
        std::memcpy(out, r.data + r.pos, n);
    }
    r.pos += n;
    return true;
}

inline bool read_skip(reader_t& r, size_t n)
{
    if (!reader_need(r, n))
    {
        return false;
    }
    r.pos += n;
    return true;
}

inline uint8_t read_u8(reader_t& r)
{
    if (!reader_need(r, 1))
    {
        return 0;
    }
    return r.data[r.pos++];
}

inline uint16_t read_u16le(reader_t& r)
{
    if (!reader_need(r, 2))
    {
        return 0;
    }
    const uint8_t* p = r.data + r.pos;
    r.pos += 2;
    // Bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t read_u32le(reader_t& r)
{
    if (!reader_need(r, 4))
    {
        return 0;
    }
    const uint8_t* p = r.data + r.pos;
    r.pos += 4;
    // Widened to unsigned before shifting, because a top byte of 0x80 or more would not fit a
    // signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline int8_t read_s8(reader_t& r)
{
    return static_cast<int8_t>(read_u8(r));
}

inline int16_t read_s16le(reader_t& r)
{
    return static_cast<int16_t>(read_u16le(r));
}

inline int32_t read_s32le(reader_t& r)
{
    return static_cast<int32_t>(read_u32le(r));
}

// Little-endian loads and stores on raw memory (no alignment needed).
inline uint16_t load_u16le(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t load_u32le(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void store_u16le(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void store_u32le(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Growing little-endian writer, the mirror of reader_t (tools and save/demo writers).
struct writer_t
{
    std::vector<uint8_t> bytes;
};

inline void write_bytes(writer_t& w, const void* data, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // data must not point into w.bytes itself, as the insert may move that storage.
    w.bytes.insert(w.bytes.end(), p, p + n);
}

inline void write_u8(writer_t& w, uint8_t v)
{
    w.bytes.push_back(v);
}

inline void write_u16le(writer_t& w, uint16_t v)
{
    w.bytes.push_back(static_cast<uint8_t>(v));
    w.bytes.push_back(static_cast<uint8_t>(v >> 8));
}

inline void write_u32le(writer_t& w, uint32_t v)
{
    for (int i = 0; i < 4; i++)
    {
        // 0x12345678 is appended as 0x78, 0x56, 0x34, 0x12.
        w.bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

inline void write_s16le(writer_t& w, int16_t v)
{
    // The cast keeps the two's complement bits, so -2 is stored as 0xFE, 0xFF and read_s16le gives
    // -2 back.
    write_u16le(w, static_cast<uint16_t>(v));
}

inline void write_s32le(writer_t& w, int32_t v)
{
    write_u32le(w, static_cast<uint32_t>(v));
}
