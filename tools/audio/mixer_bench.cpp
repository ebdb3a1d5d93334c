// Mixer benchmark: 64 looping voices (the kit's sounds at assorted pitches and pans) mixed at
// 44100 Hz, 16-bit stereo, without a device; prints the share of one core the service routine
// takes for each of cubic interpolation and reverb off and on: the best and the median of
// several runs, since other work on the machine only ever adds time. Not run by the tests;
// build it optimised (make build) for meaningful numbers.
//   mixer_bench [SECONDS_OF_AUDIO_PER_RUN [RUNS]]
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/effects.h"
#include "audio/mixer.h"
#include "audio/output.h"
#include "tools/datakit/kit.h"

constexpr int32_t VOICES = 64;
constexpr int32_t RATE = 44100;

static double thread_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Share of a core (0-1) to mix `seconds` of audio with the given settings.
static double measure(const kit_t& kit, double seconds, bool cubic, bool reverb)
{
    audio_driver_device = AUDIO_DEVICE_NONE;
    if (FX_Open(0, VOICES, 2, 16, RATE) != 0)
    {
        std::fprintf(stderr, "mixer_bench: %s", FX_DescribeError(-1));
        std::exit(1);
    }
    EnableCubic = cubic ? 1 : 0;
    FX_SetReverbAmount(reverb ? 160 : 0);
    for (int32_t v = 0; v < VOICES; v++)
    {
        const kit_member_t& m = kit.members[static_cast<size_t>(v) % kit.members.size()];
        const uint8_t* file = m.bytes.data();
        int32_t size = static_cast<int32_t>(m.bytes.size());
        int32_t pitch = (v * 97) % 1400 - 700;
        // Left, right and both sides, so all routines are in the mix.
        int32_t left = v % 3 == 1 ? 0 : 200;
        int32_t right = v % 3 == 2 ? 0 : 180;
        int32_t handle =
            file[0] == 'C'
                ? FX_StartVocLooped(file, size, 0, 1 << 30, pitch, 200, left, right, 1, v)
                : FX_StartWavLooped(file, size, 0, 1 << 30, pitch, 200, left, right, 1, v);
        if (handle <= 0)
        {
            std::fprintf(stderr, "mixer_bench: %s: %s", m.name.c_str(), FX_DescribeError(-1));
            std::exit(1);
        }
    }
    int32_t divisions = static_cast<int32_t>(seconds * RATE / MV_DIVISION_FRAMES);
    double start = thread_seconds();
    for (int32_t d = 0; d < divisions; d++)
    {
        MV_FillNextBuffer();
    }
    double used = thread_seconds() - start;
    if (MV_VoicesActive != VOICES)
    {
        std::fprintf(stderr, "mixer_bench: voices ended early\n");
        std::exit(1);
    }
    FX_Close();
    return used / (static_cast<double>(divisions) * MV_DIVISION_FRAMES / RATE);
}

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int32_t runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    kit_t kit;
    make_kit_sounds(kit);
    MV_Reset();
    std::printf("%d voices, %d Hz, 16-bit stereo, %d runs of %.0f s of audio\n", VOICES, RATE, runs,
                seconds);
    std::printf("%-8s %-8s %12s %12s\n", "cubic", "reverb", "best", "median");
    for (int32_t mode = 0; mode < 4; mode++)
    {
        bool cubic = (mode & 1) != 0;
        bool reverb = (mode & 2) != 0;
        std::vector<double> shares;
        for (int32_t r = 0; r < runs; r++)
        {
            shares.push_back(measure(kit, seconds, cubic, reverb));
        }
        std::sort(shares.begin(), shares.end());
        std::printf("%-8s %-8s %11.3f%% %11.3f%%\n", cubic ? "on" : "off", reverb ? "on" : "off",
                    shares.front() * 100.0, shares[shares.size() / 2] * 100.0);
    }
    return 0;
}
