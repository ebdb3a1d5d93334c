// The engine's checksums: a CRC-16 for the map checksum, the CCITT CRC-16 of the network
// datagrams and the standard CRC-32 for archive identity and data comparison.
#pragma once

#include <array>
#include <cstdint>

// The standard CRC-32's byte table (reflected polynomial 0xEDB88320), made once when the
// program is built: register r takes byte b as (r >> 8) ^ crc32_table[(r ^ b) & 255].
extern const std::array<uint32_t, 256> crc32_table;

// CRC-16/X-25 of the first (length mod 65536) bytes with its two bytes swapped; 0 for a
// count of 0 (kept as it is: peers compare map checksums made this way).
uint16_t crc16_block(const void* data, int32_t length);

// CRC-16 of polynomial 0x1021 (MSB first, start 0, no final inversion) taken over the bytes
// from the last towards the first, as network datagrams carry it.
uint16_t crc16_ccitt_backward(const uint8_t* data, int32_t length);

// Standard CRC-32 continued over data; start with previous = 0.
uint32_t crc32_update(const void* data, int32_t length, uint32_t previous);
