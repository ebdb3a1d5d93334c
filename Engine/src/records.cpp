// LZW coder and delta-record streams.
//
// Packed block:
//   offset 0  int16  unpacked length L (1..16384)
//   offset 2  int16  code count S (dictionary size at the end), 0 when stored
//   offset 4  ...    S = 0: the L bytes; else codes LSB-first from bit 32, 8 bits wide at
//                    first, one bit wider each time the dictionary passes the limit, and
//                    one bit shorter when the top bit cannot be set.
// Record stream: chunks of (int16 packed size, packed block); a chunk holds whole records,
// record 0 raw and every later one as its bytewise difference to the one before.
#include "Engine/src/records.h"

#include <cstring>

#include "Engine/src/archive.h"
#include "Engine/src/cache.h"
#include "Engine/src/reader.h"

uint8_t lzw_locks[5] = {1, 1, 1, 1, 1};

// The five work buffers live in the cache: dictionary bytes, two link tables, unpacked and
// packed chunk. These are their owner pointers, nulled when the cache reclaims a buffer.
static uint8_t* lzw_buffers[5] = {};
static const int32_t lzw_buffer_bytes[5] = {LZW_PACKED, LZW_PACKED * 2, LZW_PACKED * 2,
                                            LZW_CHUNK, LZW_PACKED + LZW_SLACK};
static uint8_t* dict_bytes = nullptr;
static int16_t* dict_child = nullptr;
static int16_t* dict_sibling = nullptr;
static uint8_t* chunk_buf = nullptr;
static uint8_t* packed_buf = nullptr;
// Decoder's string stack.
static uint8_t string_stack[LZW_PACKED];

void records_reset()
{
    std::memset(lzw_locks, 1, sizeof(lzw_locks));
    for (uint8_t*& b : lzw_buffers)
    {
        b = nullptr;
    }
}

// Cache addresses are not rounded; the tables of 16-bit entries start at the next multiple
// of 16, which the 15 bytes every cache entry has beyond its request leave room for.
static uint8_t* aligned_start(uint8_t* p)
{
    return p + ((0u - reinterpret_cast<uintptr_t>(p)) & 15u);
}

// 200 holds the buffers for a stream call, allocating any the cache has reclaimed (all five
// are held before the first allocation, so none evicts another); 1 lets them go.
static void lock_buffers(uint8_t value)
{
    std::memset(lzw_locks, value, sizeof(lzw_locks));
    if (value < CACHE_LOCK_HELD)
    {
        return;
    }
    for (int i = 0; i < 5; i++)
    {
        if (lzw_buffers[i] == nullptr)
        {
            ALLOCACHE(&lzw_buffers[i], lzw_buffer_bytes[i], &lzw_locks[i]);
        }
    }
    dict_bytes = aligned_start(lzw_buffers[0]);
    dict_child = reinterpret_cast<int16_t*>(aligned_start(lzw_buffers[1]));
    dict_sibling = reinterpret_cast<int16_t*>(aligned_start(lzw_buffers[2]));
    chunk_buf = aligned_start(lzw_buffers[3]);
    packed_buf = aligned_start(lzw_buffers[4]);
}

// The coders called on their own hold the buffers for the call.
static bool hold_buffers()
{
    if (lzw_locks[0] >= CACHE_LOCK_HELD)
    {
        return false;
    }
    lock_buffers(CACHE_LOCK_HELD);
    return true;
}

static void put_code(uint8_t* out, int32_t& p, int32_t code, int32_t width, int32_t n, int32_t limit)
{
    uint8_t* w = out + (p >> 3);
    store_u32le(w, load_u32le(w) | (static_cast<uint32_t>(code) << (p & 7)));
    int32_t half = limit / 2 - 1;
    p += ((code & half) > ((n - 1) & half)) ? width - 1 : width;
}

static int32_t compress_block(const uint8_t* in, int32_t len, uint8_t* out)
{
    std::memset(out, 0, static_cast<size_t>(((len + 15) + 3) / 4) * 4 + LZW_SLACK);
    for (int i = 0; i < 256; i++)
    {
        dict_bytes[i] = static_cast<uint8_t>(i);
        dict_child[i] = -1;
        dict_sibling[i] = -1;
    }
    int32_t p = 32;
    int32_t width = 8;
    int32_t limit = 256;
    int32_t n = 256;
    int32_t pos = 0;
    int32_t code = 0;
    for (;;)
    {
        code = in[pos];
        for (;;)
        {
            pos++;
            if (pos == len)
            {
                break;
            }
            int32_t c = dict_child[code];
            if (c < 0)
            {
                dict_child[code] = static_cast<int16_t>(n);
                break;
            }
            bool matched = false;
            for (;;)
            {
                if (dict_bytes[c] == in[pos])
                {
                    matched = true;
                    break;
                }
                if (dict_sibling[c] < 0)
                {
                    dict_sibling[c] = static_cast<int16_t>(n);
                    break;
                }
                c = dict_sibling[c];
            }
            if (!matched)
            {
                break;
            }
            code = c;
        }
        dict_bytes[n] = pos < len ? in[pos] : 0;
        dict_child[n] = -1;
        dict_sibling[n] = -1;
        put_code(out, p, code, width, n, limit);
        n++;
        if (n > limit)
        {
            width++;
            limit *= 2;
        }
        if (pos >= len || p >= 8 * len)
        {
            break;
        }
    }
    // One extra copy of the last code; the reader never decodes it.
    put_code(out, p, code, width, n, limit);
    store_u16le(out, static_cast<uint16_t>(len));
    if ((p + 7) / 8 < len)
    {
        store_u16le(out + 2, static_cast<uint16_t>(n));
        return (p + 7) / 8;
    }
    store_u16le(out + 2, 0);
    std::memcpy(out + 4, in, static_cast<size_t>(len));
    return len + 4;
}

static int32_t decompress_block(const uint8_t* block, int32_t size, uint8_t* out)
{
    if (size < 4 || size > LZW_PACKED)
    {
        return -1;
    }
    int32_t len = static_cast<int16_t>(load_u16le(block));
    int32_t count = static_cast<int16_t>(load_u16le(block + 2));
    if (len < 1 || len > LZW_CHUNK)
    {
        return -1;
    }
    if (count == 0)
    {
        if (size != len + 4)
        {
            return -1;
        }
        std::memcpy(out, block + 4, static_cast<size_t>(len));
        return len;
    }
    if (count <= 256 || count > LZW_PACKED)
    {
        return -1;
    }
    uint16_t* prefix = reinterpret_cast<uint16_t*>(dict_child);
    for (int i = 0; i < 256; i++)
    {
        prefix[i] = static_cast<uint16_t>(i);
        dict_bytes[i] = static_cast<uint8_t>(i);
    }
    int64_t bits = static_cast<int64_t>(size) * 8;
    int32_t p = 32;
    int32_t width = 8;
    int32_t limit = 256;
    int32_t n = 256;
    int32_t o = 0;
    do
    {
        int32_t half = limit / 2 - 1;
        int32_t d = static_cast<int32_t>((load_u32le(block + (p >> 3)) >> (p & 7)) & (limit - 1));
        p += width;
        if ((d & half) > ((n - 1) & half))
        {
            d &= half;
            p--;
        }
        if (p > bits || d >= n)
        {
            return -1;
        }
        prefix[n] = static_cast<uint16_t>(d);
        int32_t depth = 0;
        while (d >= 256)
        {
            string_stack[depth++] = dict_bytes[d];
            d = prefix[d];
        }
        if (o + 1 + depth > len)
        {
            return -1;
        }
        out[o++] = static_cast<uint8_t>(d);
        while (depth > 0)
        {
            out[o++] = string_stack[--depth];
        }
        dict_bytes[n - 1] = static_cast<uint8_t>(d);
        dict_bytes[n] = static_cast<uint8_t>(d);
        n++;
        if (n > limit)
        {
            width++;
            limit *= 2;
        }
    } while (n < count);
    return o == len ? len : -1;
}

int32_t lzw_compress(const uint8_t* in, int32_t len, uint8_t* out)
{
    bool held = hold_buffers();
    int32_t size = compress_block(in, len, out);
    if (held)
    {
        lock_buffers(1);
    }
    return size;
}

int32_t lzw_decompress(const uint8_t* block, int32_t size, uint8_t* out)
{
    bool held = hold_buffers();
    int32_t len = decompress_block(block, size, out);
    if (held)
    {
        lock_buffers(1);
    }
    return len;
}

// Pushes size bytes to the stream; false when they could not be written.
typedef bool (*push_fn)(void* ctx, const uint8_t* src, int32_t size);

static bool push_file(void* ctx, const uint8_t* src, int32_t size)
{
    return std::fwrite(src, 1, static_cast<size_t>(size), static_cast<FILE*>(ctx)) ==
           static_cast<size_t>(size);
}

static bool push_memory(void* ctx, const uint8_t* src, int32_t size)
{
    write_bytes(*static_cast<writer_t*>(ctx), src, static_cast<size_t>(size));
    return true;
}

static bool flush_chunk(int32_t k, push_fn push, void* ctx)
{
    int32_t size = lzw_compress(chunk_buf, k, packed_buf);
    uint8_t head[2];
    store_u16le(head, static_cast<uint16_t>(size));
    return push(ctx, head, 2) && push(ctx, packed_buf, size);
}

static bool write_records(const void* records, int32_t rec_size, int32_t count, push_fn push, void* ctx)
{
    if (rec_size > LZW_CHUNK)
    {
        count *= rec_size;
        rec_size = 1;
    }
    if (rec_size <= 0)
    {
        return true;
    }
    lock_buffers(200);
    const uint8_t* rec = static_cast<const uint8_t*>(records);
    bool ok = true;
    // The stream always starts with record 0, also for a count below 1.
    if (rec != nullptr)
    {
        std::memcpy(chunk_buf, rec, static_cast<size_t>(rec_size));
    }
    else
    {
        std::memset(chunk_buf, 0, static_cast<size_t>(rec_size));
    }
    int32_t k = rec_size;
    if (k > LZW_CHUNK - rec_size)
    {
        ok = ok && flush_chunk(k, push, ctx);
        k = 0;
    }
    for (int32_t i = 1; i < count; i++)
    {
        const uint8_t* cur = rec + static_cast<size_t>(i) * rec_size;
        const uint8_t* prev = cur - rec_size;
        for (int32_t b = 0; b < rec_size; b++)
        {
            chunk_buf[k + b] = static_cast<uint8_t>(cur[b] - prev[b]);
        }
        k += rec_size;
        if (k > LZW_CHUNK - rec_size)
        {
            ok = ok && flush_chunk(k, push, ctx);
            k = 0;
        }
    }
    if (k > 0)
    {
        ok = ok && flush_chunk(k, push, ctx);
    }
    lock_buffers(1);
    return ok;
}

bool write_delta_records_file(const void* records, int32_t rec_size, int32_t count, FILE* f)
{
    return write_records(records, rec_size, count, push_file, f);
}

bool write_delta_records_mem(const void* records, int32_t rec_size, int32_t count, writer_t& out)
{
    return write_records(records, rec_size, count, push_memory, &out);
}

// Pulls size bytes from the stream; false when fewer came.
typedef bool (*pull_fn)(void* ctx, uint8_t* dst, int32_t size);

static bool pull_file(void* ctx, uint8_t* dst, int32_t size)
{
    return std::fread(dst, 1, static_cast<size_t>(size), static_cast<FILE*>(ctx)) ==
           static_cast<size_t>(size);
}

static bool pull_memory(void* ctx, uint8_t* dst, int32_t size)
{
    return read_bytes(*static_cast<reader_t*>(ctx), dst, static_cast<size_t>(size));
}

static bool pull_handle(void* ctx, uint8_t* dst, int32_t size)
{
    int handle = *static_cast<int*>(ctx);
    return file_read(handle, dst, size) == size;
}

// Reads and unpacks the next chunk into chunk_buf; its length, or -1 when damaged.
static int32_t next_chunk(pull_fn pull, void* ctx, int32_t rec_size)
{
    uint8_t head[2];
    if (!pull(ctx, head, 2))
    {
        return -1;
    }
    int32_t size = static_cast<int16_t>(load_u16le(head));
    if (size < 4 || size > LZW_PACKED)
    {
        return -1;
    }
    if (!pull(ctx, packed_buf, size))
    {
        return -1;
    }
    std::memset(packed_buf + size, 0, LZW_SLACK);
    int32_t len = lzw_decompress(packed_buf, size, chunk_buf);
    // A chunk holds whole records only.
    if (len < rec_size || len % rec_size != 0)
    {
        return -1;
    }
    return len;
}

static bool read_records(void* records, int32_t rec_size, int32_t count, pull_fn pull, void* ctx,
                         int32_t* got = nullptr)
{
    if (got != nullptr)
    {
        *got = 0;
    }
    if (rec_size > LZW_CHUNK)
    {
        count *= rec_size;
        rec_size = 1;
    }
    if (rec_size <= 0)
    {
        return true;
    }
    lock_buffers(200);
    uint8_t* rec = static_cast<uint8_t*>(records);
    int32_t chunk_len = next_chunk(pull, ctx, rec_size);
    if (count < 1)
    {
        // The stream still holds record 0 (the writer always writes it): it is consumed so
        // the next stream lines up, but the caller holds no record to put it in.
        lock_buffers(1);
        return chunk_len == rec_size;
    }
    size_t total = static_cast<size_t>(count) * static_cast<size_t>(rec_size);
    bool ok = false;
    int32_t i = 0;
    if (chunk_len > 0)
    {
        std::memcpy(rec, chunk_buf, static_cast<size_t>(rec_size));
        int32_t k = rec_size;
        for (i = 1; i < count; i++)
        {
            if (k >= chunk_len)
            {
                chunk_len = next_chunk(pull, ctx, rec_size);
                if (chunk_len < 0)
                {
                    break;
                }
                k = 0;
            }
            uint8_t* cur = rec + static_cast<size_t>(i) * rec_size;
            const uint8_t* prev = cur - rec_size;
            for (int32_t b = 0; b < rec_size; b++)
            {
                cur[b] = static_cast<uint8_t>(prev[b] + chunk_buf[k + b]);
            }
            k += rec_size;
        }
        // A chunk that holds more records than asked for belongs to another stream layout.
        ok = i == count && k == chunk_len;
    }
    if (got != nullptr)
    {
        *got = i;
    }
    if (!ok)
    {
        size_t done = static_cast<size_t>(i) * static_cast<size_t>(rec_size);
        std::memset(rec + done, 0, total - done);
    }
    lock_buffers(1);
    return ok;
}

bool read_delta_records_file(void* records, int32_t rec_size, int32_t count, FILE* f)
{
    return read_records(records, rec_size, count, pull_file, f);
}

bool read_delta_records(void* records, int32_t rec_size, int32_t count, int handle)
{
    return read_records(records, rec_size, count, pull_handle, &handle);
}

bool read_delta_records_mem(void* records, int32_t rec_size, int32_t count, reader_t& in, int32_t* got)
{
    return read_records(records, rec_size, count, pull_memory, &in, got);
}
