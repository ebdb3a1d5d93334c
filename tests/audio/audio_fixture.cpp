/*
 * Drives the mixer by hand and copies what it writes to its ring buffer into vectors that tests
 * can compare. A test opens the mixer, starts sounds, renders and closes; finished sounds report
 * through the hook into one shared vector, which opening and closing both clear.
 */
#include "tests/audio/audio_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "audio/effects.h"
#include "audio/mixer.h"
#include "audio/output.h"
#include "audio/reverb.h"
#include "tools/datakit/kit_sounds.h"

std::vector<int32_t> audio_test_done;

void audio_test_hook(int32_t callback_value)
{
    audio_test_done.push_back(callback_value);
}

static void reset_all()
{
    FX_Reset();
    MV_Reset();
    MV_ResetReverb();
    audio_driver_reset();
    audio_test_done.clear();
}

void audio_test_open(int32_t rate, int32_t voices, int32_t channels, int32_t bits)
{
    reset_all();
    audio_driver_device = AUDIO_DEVICE_NONE;
    // A failed ASSERT leaves only this function, so the calling test carries on.
    ASSERT_EQ(FX_Open(0, voices, channels, bits, rate), 0) << FX_DescribeError(-1);
    ASSERT_EQ(FX_SetDoneHook(audio_test_hook), 0);
}

void audio_test_close()
{
    FX_Close();
    reset_all();
}

std::vector<int16_t> audio_test_render16(int32_t frames)
{
    std::vector<int16_t> out;
    // out counts values, not frames, hence the factor. Whole divisions are appended, so the result
    // can be longer than asked for.
    while (static_cast<int32_t>(out.size()) < frames * MV_Channels)
    {
        // The call returns the number of the division it filled, which gives the place to copy
        // from in the ring.
        int32_t division = MV_FillNextBuffer();
        const uint8_t* from = MV_Ring + division * MV_DivisionBytes;
        size_t values = static_cast<size_t>(MV_DIVISION_FRAMES * MV_Channels);
        size_t at = out.size();
        out.resize(at + values);
        std::memcpy(out.data() + at, from, values * 2);
    }
    return out;
}

std::vector<uint8_t> audio_test_render8(int32_t frames)
{
    std::vector<uint8_t> out;
    while (static_cast<int32_t>(out.size()) < frames * MV_Channels)
    {
        int32_t division = MV_FillNextBuffer();
        const uint8_t* from = MV_Ring + division * MV_DivisionBytes;
        out.insert(out.end(), from, from + MV_DIVISION_FRAMES * MV_Channels);
    }
    return out;
}

std::vector<uint8_t> audio_test_wav16(uint32_t rate, const std::vector<int16_t>& samples)
{
    return kit_wav_file(1, rate, 16, kit_pcm16(samples));
}

std::vector<int16_t> audio_test_samples(int32_t count, int32_t amplitude, uint32_t seed)
{
    std::vector<int16_t> out;
    uint32_t state = seed;
    for (int32_t i = 0; i < count; i++)
    {
        state = state * 1103515245u + 12345u;
        // With amplitude 20000 the remainder is 0 to 40000, shifted to -20000 to 20000. The shift
        // by 8 skips the generator's low bits, which repeat quickly.
        int32_t v = static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(2 * amplitude + 1)) -
                    amplitude;
        // Zero becomes 1 so that a played sample can be told from silence.
        out.push_back(static_cast<int16_t>(v == 0 ? 1 : v));
    }
    return out;
}
