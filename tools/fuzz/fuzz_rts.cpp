// Fuzzer of the remote-sound lump file reader: each input is written to a file, opened as the
// remote-sound file, and every remote sound it offers is fetched into the cache.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "Engine/src/cache.h"
#include "game/loop/rts.h"
#include "tools/fuzz/fuzz_entry.h"

static uint8_t cache_block[1 << 20];
static std::string path;

int LLVMFuzzerInitialize(int*, char***)
{
    path = "/dev/shm/brax3d_fuzz_rts_" + std::to_string(getpid()) + ".rts";
    start_cache(cache_block, sizeof(cache_block));
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
    {
        return 1;
    }
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
    {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    RTS_Start(path.c_str());
    int32_t count = RTS_SoundCount();
    for (int32_t n = 0; n < count && n < 32; n++)
    {
        uint8_t* sound = RTS_GetSound(n);
        if (sound != nullptr && rts_lumps[n + 1].size > 0)
        {
            // Touch the lump's last byte: it must lie inside its cache block.
            volatile uint8_t last = sound[rts_lumps[n + 1].size - 1];
            (void)last;
        }
        RTS_GetSound(n);
        rts_release_lump(n + 1);
        // Let the next lump evict this one, as level entry does.
        rts_reset_locks();
    }
    rts_reset();
    return 0;
}
