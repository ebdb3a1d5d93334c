#include "Engine/src/records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/cache.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"

// The work buffers live in the resource cache: every test gets a fresh one.
static uint8_t records_cache_block[1 << 20];

class Records : public testing::Test
{
protected:
    void SetUp() override
    {
        cache_reset();
        records_reset();
        start_cache(records_cache_block, sizeof(records_cache_block));
    }
    void TearDown() override
    {
        records_reset();
        cache_reset();
    }
};

static std::vector<uint8_t> pattern_bytes(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
    {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return v;
}

static std::vector<uint8_t> write_stream(const std::vector<uint8_t>& recs, int32_t size, int32_t count)
{
    FILE* f = std::tmpfile();
    EXPECT_TRUE(write_delta_records_file(recs.data(), size, count, f));
    std::vector<uint8_t> out(static_cast<size_t>(std::ftell(f)));
    std::rewind(f);
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
    std::fclose(f);
    return out;
}

static bool read_stream(const std::vector<uint8_t>& stream, std::vector<uint8_t>& recs, int32_t size,
                        int32_t count)
{
    FILE* f = std::tmpfile();
    if (!stream.empty())
    {
        std::fwrite(stream.data(), 1, stream.size(), f);
    }
    std::rewind(f);
    recs.assign(static_cast<size_t>(size) * count, 0xEE);
    bool ok = read_delta_records_file(recs.data(), size, count, f);
    std::fclose(f);
    return ok;
}

TEST_F(Records, GoldenVectorOfSixteenZeros)
{
    // Traced by hand: codes 0 (8 bits), 256..259 and 0 (9 bits), then the extra final 0.
    const uint8_t expected[] = {0x10, 0x00, 0x06, 0x01, 0x00, 0x00, 0x03, 0x0A, 0x1C, 0x08, 0x00, 0x00};
    uint8_t in[16] = {};
    std::vector<uint8_t> out(LZW_PACKED + LZW_SLACK);
    int32_t size = lzw_compress(in, 16, out.data());
    ASSERT_EQ(size, 12);
    EXPECT_EQ(0, std::memcmp(out.data(), expected, 12));
    uint8_t back[LZW_CHUNK];
    EXPECT_EQ(lzw_decompress(out.data(), size, back), 16);
    EXPECT_EQ(0, std::memcmp(back, in, 16));
    std::vector<uint8_t> stream = write_stream(std::vector<uint8_t>(16, 0), 16, 1);
    ASSERT_EQ(stream.size(), 14u);
    EXPECT_EQ(stream[0], 0x0C);
    EXPECT_EQ(stream[1], 0x00);
    EXPECT_EQ(0, std::memcmp(stream.data() + 2, expected, 12));
}

TEST_F(Records, GoldenVectorWithAShortenedCode)
{
    // 0 5 repeated eight times, traced by hand: codes 0 (8 bits); 5 at n = 257, whose low
    // bits (5) exceed those of 256 (0), so it takes 8 bits although the width is 9; then
    // 256, 258, 257, 260, 259 and the extra 259 at 9 bits. A coder and a decoder that both
    // misread the rule would still round-trip; this fixes the bits.
    const uint8_t expected[] = {0x10, 0x00, 0x07, 0x01, 0x00, 0x05, 0x00,
                                0x05, 0x06, 0x24, 0x38, 0x70, 0x20};
    uint8_t in[16];
    for (int i = 0; i < 16; i++)
    {
        in[i] = static_cast<uint8_t>(i % 2 == 0 ? 0 : 5);
    }
    std::vector<uint8_t> out(LZW_PACKED + LZW_SLACK);
    int32_t size = lzw_compress(in, 16, out.data());
    ASSERT_EQ(size, 13);
    EXPECT_EQ(0, std::memcmp(out.data(), expected, 13));
    std::vector<uint8_t> block(expected, expected + 13);
    block.resize(block.size() + LZW_SLACK);
    uint8_t back[LZW_CHUNK];
    ASSERT_EQ(lzw_decompress(block.data(), 13, back), 16);
    EXPECT_EQ(0, std::memcmp(back, in, 16));
}

TEST_F(Records, PackedOrStoredBlocks)
{
    std::vector<uint8_t> out(LZW_PACKED + LZW_SLACK);
    uint8_t back[LZW_CHUNK];
    std::vector<uint8_t> same(LZW_CHUNK, 0x41);
    int32_t size = lzw_compress(same.data(), LZW_CHUNK, out.data());
    EXPECT_LT(size, 1024);
    EXPECT_GT(out[2] | (out[3] << 8), 0);
    EXPECT_EQ(lzw_decompress(out.data(), size, back), LZW_CHUNK);
    EXPECT_EQ(0, std::memcmp(back, same.data(), LZW_CHUNK));

    std::vector<uint8_t> noise = pattern_bytes(LZW_CHUNK, 7);
    size = lzw_compress(noise.data(), LZW_CHUNK, out.data());
    EXPECT_EQ(size, LZW_CHUNK + 4);
    EXPECT_EQ(out[2] | (out[3] << 8), 0);
    EXPECT_EQ(lzw_decompress(out.data(), size, back), LZW_CHUNK);
    EXPECT_EQ(0, std::memcmp(back, noise.data(), LZW_CHUNK));
}

TEST_F(Records, RoundTripsThroughBothReaders)
{
    struct Case
    {
        int32_t size;
        int32_t count;
        int kind;  // 0 noise, 1 slowly changing records, 2 zeros
    };
    const Case cases[] = {{44, 373, 1}, {44, 1, 0}, {20000, 1, 0}, {10, 5000, 1}, {1, 40000, 2},
                          {72, 4096, 1}, {16384, 2, 0}, {3, 7, 0}};
    temp_dir_t dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " count " << c.count);
        std::vector<uint8_t> recs = pattern_bytes(static_cast<size_t>(c.size) * c.count, 99);
        if (c.kind == 1)
        {
            for (size_t i = c.size; i < recs.size(); i++)
            {
                recs[i] = static_cast<uint8_t>(recs[i - c.size] + (i % 5 == 0 ? 1 : 0));
            }
        }
        if (c.kind == 2)
        {
            std::fill(recs.begin(), recs.end(), 0);
        }
        std::vector<uint8_t> stream = write_stream(recs, c.size, c.count);
        std::vector<uint8_t> back;
        ASSERT_TRUE(read_stream(stream, back, c.size, c.count));
        EXPECT_EQ(back, recs);

        // Through a file handle of the archive layer, as save games are read.
        archive_reset();
        std::string path = dir.file("stream.bin");
        ASSERT_TRUE(write_file(path, stream));
        int h = file_open(path.c_str(), 0);
        ASSERT_GE(h, 0);
        std::vector<uint8_t> back2(recs.size(), 0xEE);
        EXPECT_TRUE(read_delta_records(back2.data(), c.size, c.count, h));
        file_close(h);
        EXPECT_EQ(back2, recs);
    }
}

TEST_F(Records, ChunkLayout)
{
    // 373 records of 44 bytes: 372 fill the first chunk (16368 bytes), the next starts with
    // a difference, not a raw record.
    std::vector<uint8_t> recs(44 * 373, 0);
    for (size_t i = 0; i < recs.size(); i++)
    {
        recs[i] = static_cast<uint8_t>(i / 44 * 3 + 1);
    }
    std::vector<uint8_t> stream = write_stream(recs, 44, 373);
    uint8_t back[LZW_CHUNK];
    int32_t first = stream[0] | (stream[1] << 8);
    std::vector<uint8_t> block(stream.begin() + 2, stream.begin() + 2 + first);
    block.resize(block.size() + LZW_SLACK);
    EXPECT_EQ(lzw_decompress(block.data(), first, back), 372 * 44);
    size_t at = 2 + static_cast<size_t>(first);
    int32_t second = stream[at] | (stream[at + 1] << 8);
    std::vector<uint8_t> block2(stream.begin() + at + 2, stream.begin() + at + 2 + second);
    block2.resize(block2.size() + LZW_SLACK);
    ASSERT_EQ(lzw_decompress(block2.data(), second, back), 44);
    EXPECT_EQ(back[0], 3);  // record 372 minus record 371
    EXPECT_EQ(at + 2 + second, stream.size());

    // One record of 20000 bytes goes as 20000 one-byte records: byte 0 raw, then each byte
    // minus the one before, in chunks of 16384 and 3616; count 1 of a small record is one
    // chunk holding it unchanged.
    struct
    {
        int32_t size;
        std::vector<int32_t> chunks;
    } layouts[] = {{20000, {16384, 3616}}, {44, {44}}};
    for (const auto& l : layouts)
    {
        std::vector<uint8_t> rec = pattern_bytes(static_cast<size_t>(l.size), 5);
        std::vector<uint8_t> s = write_stream(rec, l.size, 1);
        size_t pos = 0;
        int32_t done = 0;
        for (int32_t expect_len : l.chunks)
        {
            ASSERT_LE(pos + 2, s.size());
            int32_t packed = s[pos] | (s[pos + 1] << 8);
            std::vector<uint8_t> b(s.begin() + static_cast<long>(pos) + 2,
                                   s.begin() + static_cast<long>(pos) + 2 + packed);
            b.resize(b.size() + LZW_SLACK);
            ASSERT_EQ(lzw_decompress(b.data(), packed, back), expect_len) << l.size;
            for (int32_t k = 0; k < expect_len; k++)
            {
                int32_t i = done + k;
                bool raw = i == 0 || l.size <= LZW_CHUNK;
                uint8_t expect = raw ? rec[i] : static_cast<uint8_t>(rec[i] - rec[i - 1]);
                ASSERT_EQ(back[k], expect) << l.size << " byte " << i;
            }
            done += expect_len;
            pos += 2 + static_cast<size_t>(packed);
        }
        EXPECT_EQ(pos, s.size()) << l.size;
    }
}

TEST_F(Records, CountZeroStillCarriesRecordZero)
{
    // The stream always starts with record 0: a count of 0 writes the chunk a count of 1
    // writes, and reading it back consumes that chunk, so the next stream lines up.
    const std::vector<uint8_t> queue = {7, 0, 9, 0};
    EXPECT_EQ(write_stream(queue, 2, 0), write_stream(queue, 2, 1));
    FILE* f = std::tmpfile();
    ASSERT_TRUE(write_delta_records_file(queue.data(), 2, 0, f));
    const uint8_t after[4] = {1, 2, 3, 4};
    ASSERT_TRUE(write_delta_records_file(after, 4, 1, f));
    std::rewind(f);
    uint8_t untouched[2] = {0xAA, 0xBB};
    EXPECT_TRUE(read_delta_records_file(untouched, 2, 0, f));
    EXPECT_EQ(untouched[0], 0xAA) << "the caller holds no record for it";
    EXPECT_EQ(untouched[1], 0xBB);
    uint8_t back[4] = {};
    EXPECT_TRUE(read_delta_records_file(back, 4, 1, f));
    EXPECT_EQ(0, std::memcmp(back, after, 4));
    // An empty stream is short for a count of 0 as well.
    EXPECT_FALSE(read_delta_records_file(untouched, 2, 0, f));
    std::fclose(f);
}

TEST_F(Records, DamagedStreamsAreReported)
{
    std::vector<uint8_t> recs = pattern_bytes(44 * 50, 3);
    for (size_t i = 44; i < recs.size(); i++)
    {
        recs[i] = recs[i - 44];
    }
    std::vector<uint8_t> good = write_stream(recs, 44, 50);
    ASSERT_GT(good[3] | (good[4] << 8), 0) << "the fixture must pack, not store";
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> s = good;
        s[at] = value;
        return s;
    };
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
    std::vector<uint8_t> size3 = with(0, 3);
    size3[1] = 0;
    std::vector<uint8_t> huge_size = with(0, 0x01);
    huge_size[1] = 0x44;  // 17409
    std::vector<uint8_t> len_zero = with(2, 0);
    len_zero[3] = 0;
    std::vector<uint8_t> len_big = with(2, 0x01);
    len_big[3] = 0x40;  // 16385
    std::vector<uint8_t> count_big = with(4, 0x20);
    count_big[5] = 0x4E;  // 20000
    // A code count that does not match the codes: more overruns L, fewer falls short of it.
    int32_t count = good[4] | (good[5] << 8);
    std::vector<uint8_t> count_more = with(4, static_cast<uint8_t>(count + 40));
    count_more[5] = static_cast<uint8_t>((count + 40) >> 8);
    std::vector<uint8_t> count_less = with(4, static_cast<uint8_t>(count - 1));
    count_less[5] = static_cast<uint8_t>((count - 1) >> 8);
    const std::vector<uint8_t>* damaged[] = {&truncated, &size3,      &huge_size, &len_zero,
                                            &len_big,   &count_big, &count_more, &count_less};
    for (const std::vector<uint8_t>* s : damaged)
    {
        std::vector<uint8_t> back;
        EXPECT_FALSE(read_stream(*s, back, 44, 50));
    }
    std::vector<uint8_t> back;
    EXPECT_FALSE(read_stream({}, back, 44, 50));
    EXPECT_EQ(back, std::vector<uint8_t>(44 * 50, 0)) << "records not read are zeroed";
    EXPECT_EQ(lzw_locks[0], 1);
}

TEST_F(Records, WorkBuffersComeFromTheCacheAndAreReallocatedWhenReclaimed)
{
    std::vector<uint8_t> recs = pattern_bytes(44 * 500, 7);
    std::vector<uint8_t> stream = write_stream(recs, 44, 500);
    // Five buffers and the free rest; all released to lock 1 after the call.
    EXPECT_EQ(cacnum, 6);
    for (uint8_t l : lzw_locks)
    {
        EXPECT_EQ(l, 1);
    }
    // Another owner claims the whole block: every work buffer is evicted.
    static uint8_t* hog = nullptr;
    static uint8_t hog_lock = 200;
    ALLOCACHE(&hog, Cachesize - 15, &hog_lock);
    EXPECT_EQ(cacnum, 1);
    release_cache_buffer(hog);
    // The next call allocates them again and still reads correctly.
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_stream(stream, back, 44, 500));
    EXPECT_EQ(back, recs);
    EXPECT_EQ(cacnum, 6);
    EXPECT_EQ(write_stream(recs, 44, 500), stream);
}
