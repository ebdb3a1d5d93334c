// Packed record streams of save games and demos: fixed-size records delta-coded byte by
// byte, cut into chunks of at most 16384 bytes, each packed by the engine's own LZW coder.
// Owns the lock bytes of the five shared work buffers, which live in the resource cache.
#pragma once

#include <cstdint>
#include <cstdio>

#include "Engine/src/reader.h"

constexpr int32_t LZW_CHUNK = 16384;       // largest unpacked chunk
constexpr int32_t LZW_PACKED = 17408;      // packed-chunk buffer and dictionary size
constexpr int32_t LZW_SLACK = 4;           // zeroed bytes past a block for the last word read

// Lock bytes of the work buffers: 200 while a stream call runs, 1 after it.
extern uint8_t lzw_locks[5];

// Packs L (1..16384) bytes into out (at least LZW_PACKED + LZW_SLACK bytes); returns the
// block size, at most L + 4.
int32_t lzw_compress(const uint8_t* in, int32_t len, uint8_t* out);

// Unpacks a block of size bytes into out (16384 bytes); returns L, or -1 when the block is
// damaged (bad lengths, codes beyond the dictionary). block must have LZW_SLACK readable
// bytes past size.
int32_t lzw_decompress(const uint8_t* block, int32_t size, uint8_t* out);

// Writes count records of size rec_size; false when the stream could not be written. A
// count below 1 still writes record 0, as the stream always starts with it.
bool write_delta_records_file(const void* records, int32_t rec_size, int32_t count, FILE* f);

// The same appended to a byte buffer (always written).
bool write_delta_records_mem(const void* records, int32_t rec_size, int32_t count, writer_t& out);

// Read count records back; false when the stream is short or damaged, or its last chunk holds
// more records than asked for, in which case the records not read are zeroed. A count below 1
// consumes the stream's record 0 unstored.
bool read_delta_records_file(void* records, int32_t rec_size, int32_t count, FILE* f);
bool read_delta_records(void* records, int32_t rec_size, int32_t count, int handle);

// The same from a byte buffer; got (when given) receives the records read whole before the
// stream ended or went bad (single bytes for records above 16384 bytes).
bool read_delta_records_mem(void* records, int32_t rec_size, int32_t count, reader_t& in,
                            int32_t* got = nullptr);

// Drops the work buffers (start-up state, tests).
void records_reset();
