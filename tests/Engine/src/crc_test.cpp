/*
 * Checks the CRC routines against fixed results, and the 32-bit one also against a table-free
 * computation over more than 3 MiB of data, first in a single call and then in chained pieces.
 */
#include "Engine/src/crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Independent bytewise CRC-32 (no table), for comparison.
static uint32_t reference_crc32(const std::vector<uint8_t>& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : data)
    {
        crc ^= b;
        for (int k = 0; k < 8; k++)
        {
            // 0u - (crc & 1) is all ones for a set low bit and 0 otherwise, so no branch is
            // needed.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

TEST(Crc, KnownVectors)
{
    const char* digits = "123456789";
    EXPECT_EQ(crc32_update(digits, 9, 0), 0xCBF43926u);
    EXPECT_EQ(crc16_block(digits, 9), 0x6E90);
    EXPECT_EQ(crc16_block(digits, 0), 0);
    // The count is taken modulo 65536: a block of exactly 65536 bytes checksums to 0.
    std::vector<uint8_t> big(65536, 0x5A);
    EXPECT_EQ(crc16_block(big.data(), 65536), 0);
    EXPECT_EQ(crc16_block(big.data(), 65536 + 9), crc16_block(big.data(), 9));
}

TEST(Crc, Crc32IsIndependentOfPieceSizes)
{
    std::vector<uint8_t> data(3 * 1048576 + 17);
    uint32_t x = 12345;
    for (uint8_t& b : data)
    {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    uint32_t whole = crc32_update(data.data(), static_cast<int32_t>(data.size()), 0);
    EXPECT_EQ(whole, reference_crc32(data));
    uint32_t pieces = 0;
    size_t pos = 0;
    for (size_t step : {1u, 7u, 1048576u, 65535u})
    {
        pieces = crc32_update(data.data() + pos, static_cast<int32_t>(step), pieces);
        pos += step;
    }
    // The four steps cover 1114119 bytes, so 2031626 remain; each result was the next call's start
    // value.
    pieces = crc32_update(data.data() + pos, static_cast<int32_t>(data.size() - pos), pieces);
    EXPECT_EQ(pieces, whole);
}
