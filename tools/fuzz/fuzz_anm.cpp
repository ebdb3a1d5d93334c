// Fuzzer of the animation decoder. An input whose first byte is even is a whole file; an odd
// one is a list of records (each a 16-bit length and its bytes) packed into well-formed pages,
// so the mutations reach the run decoder instead of dying at the page checks.
#include <cstdio>
#include <vector>

#include "Engine/src/reader.h"
#include "game/front/animlib.h"
#include "tools/datakit/kit_anm.h"
#include "tools/fuzz/fuzz_entry.h"

static uint8_t work_block[ANIM_WORK_SIZE + 1];

int LLVMFuzzerInitialize(int*, char***)
{
    // The decoder's complaints would drown the fuzzer's own report (on standard error).
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
    {
        return 1;
    }
    return 0;
}

static void play(const uint8_t* file, size_t size)
{
    // One byte off: the work area may start anywhere.
    if (ANIMLIB_LoadAnim(work_block + 1, file, static_cast<int32_t>(size)) != 0)
    {
        return;
    }
    ANIMLIB_GetPalette();
    int32_t n = ANIMLIB_NumFrames();
    int32_t last = n < 48 ? n : 48;
    for (int32_t i = 1; i <= last; i++)
    {
        if (ANIMLIB_DrawFrame(i) == nullptr)
        {
            break;
        }
    }
    ANIMLIB_DrawFrame(last / 2);
    ANIMLIB_drawframe(n - 1);
    ANIMLIB_FreeAnim();
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 20)
    {
        return 0;
    }
    if ((data[0] & 1) == 0)
    {
        // Exactly the input's bytes, so a read past the file is caught.
        std::vector<uint8_t> file(data + 1, data + size);
        play(file.data(), file.size());
        return 0;
    }
    int32_t per_page = 1 + data[0] / 2 % 16;
    reader_t r = reader_make(data + 1, size - 1);
    std::vector<std::vector<uint8_t>> records;
    // Records of at most 4095 bytes: 16 fill a page, so these fit in four pages (a small
    // file keeps the fuzzer fast).
    size_t most = static_cast<size_t>(per_page < 16 ? per_page : 15) * 4;
    while (reader_left(r) >= 2 && records.size() < most)
    {
        size_t length = read_u16le(r) % 4096;
        length = length < reader_left(r) ? length : reader_left(r);
        std::vector<uint8_t> rec(length);
        read_bytes(r, rec.data(), length);
        records.push_back(std::move(rec));
    }
    if (records.empty())
    {
        return 0;
    }
    static uint8_t palette[768];
    std::vector<uint8_t> file = anm_pack(records, palette, per_page);
    play(file.data(), file.size());
    return 0;
}
