// CRC-16 (bitwise), the datagrams' CCITT CRC-16 and CRC-32 (table-driven).
#include "Engine/src/crc.h"

// Computes three checksums over byte buffers, keeping no state between calls. The first works bit
// by bit; the other two take a byte per step through constexpr tables. Only the 32-bit one accepts
// an earlier result, so its data may come in pieces.
uint16_t crc16_block(const void* data, int32_t length)
{
    // Only the low 16 bits of the length count: 65536 returns 0, 65537 covers one byte.
    uint16_t count = static_cast<uint16_t>(length);
    if (count == 0)
    {
        return 0;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = 0xFFFF;
    for (uint32_t i = 0; i < count; i++)
    {
        uint32_t byte = p[i];
        for (int bit = 0; bit < 8; bit++)
        {
            if ((crc ^ byte) & 1)
            {
                // The constant's bit 16 lands in bit 15, so this equals (crc >> 1) ^ 0x8408.
                crc = (crc ^ 0x10810) >> 1;
            }
            else
            {
                crc >>= 1;
            }
            byte >>= 1;
        }
    }
    crc = ~crc & 0xFFFF;
    return static_cast<uint16_t>(((crc & 0xFF) << 8) | (crc >> 8));
}

// Entry i is the CRC of byte i shifted into the high byte.
static constexpr std::array<uint16_t, 256> make_ccitt_table()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; i++)
    {
        uint32_t c = i << 8;
        for (int k = 0; k < 8; k++)
        {
            // Bits above 15 stay until the final mask: entry 1 ends as 0x11021, stored as 0x1021.
            c = (c & 0x8000) ? ((c << 1) ^ 0x1021) : (c << 1);
        }
        table[i] = static_cast<uint16_t>(c & 0xFFFF);
    }
    return table;
}

static constexpr std::array<uint16_t, 256> ccitt_table = make_ccitt_table();

uint16_t crc16_ccitt_backward(const uint8_t* data, int32_t length)
{
    // With a zero start, zero bytes at the buffer's end leave the sum at 0.
    uint32_t crc = 0;
    for (int32_t i = length - 1; i >= 0; i--)
    {
        crc = ((crc << 8) ^ ccitt_table[((crc >> 8) ^ data[i]) & 255]) & 0xFFFF;
    }
    return static_cast<uint16_t>(crc);
}

static constexpr std::array<uint32_t, 256> make_crc32_table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; i++)
    {
        uint32_t c = i;
        for (int k = 0; k < 8; k++)
        {
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> crc32_table = make_crc32_table();

uint32_t crc32_update(const void* data, int32_t length, uint32_t previous)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Undoes the previous call's final inversion, so chained calls match one pass; length 0
    // returns previous unchanged.
    uint32_t crc = ~previous;
    for (int32_t i = 0; i < length; i++)
    {
        crc = (crc >> 8) ^ crc32_table[(crc ^ p[i]) & 255];
    }
    return ~crc;
}
