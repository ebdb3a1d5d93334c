// The reverb: delay length and taps, its response to an impulse, linearity, and when its delay
// line starts clean; its settings through the effect manager.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/effects.h"
#include "audio/mixer.h"
#include "audio/reverb.h"
#include "tests/audio/audio_fixture.h"

TEST(Reverb, DelayAndTaps)
{
    struct
    {
        int32_t rate, factor, delay, tap3, tap22;
    } cases[] = {{44100, 14320, 28640, 7158, 340},
                 {22050, 14320, 14320, 3579, 170},
                 {11025, 14320, 7160, 1789, 85},
                 {22050, 256, 256, 3579, 170},
                 {44100, 65536, 131072, 7158, 340}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(MV_ReverbDelay(c.rate, c.factor), c.delay) << c.rate << " " << c.factor;
        EXPECT_EQ(MV_ReverbTap(c.rate, 2), c.tap3) << c.rate;
        EXPECT_EQ(MV_ReverbTap(c.rate, 21), c.tap22) << c.rate;
    }
}

// Wet output (out - in) of the reverb for a run of divisions of 256 frames; in gives the input.
static std::vector<double> wet(int32_t channels, int32_t frames, double (*in)(int32_t value),
                               int32_t level = 63)
{
    std::vector<double> out;
    std::vector<double> block(static_cast<size_t>(256 * channels));
    for (int32_t at = 0; at < frames; at += 256)
    {
        for (int32_t i = 0; i < 256 * channels; i++)
        {
            block[static_cast<size_t>(i)] = in(at * channels + i);
        }
        MV_FPReverb(block.data(), 256, channels, 44100, level);
        for (int32_t i = 0; i < 256 * channels; i++)
        {
            out.push_back(block[static_cast<size_t>(i)] - in(at * channels + i));
        }
    }
    return out;
}

static double left_impulse(int32_t value)
{
    return value == 0 ? 1.0 : 0.0;
}

static double double_impulse(int32_t value)
{
    return value == 0 ? 2.0 : 0.0;
}

static size_t first_non_zero(const std::vector<double>& v, size_t from, size_t stride)
{
    for (size_t i = from; i < v.size(); i += stride)
    {
        if (v[i] != 0.0)
        {
            return i / stride;
        }
    }
    return v.size();
}

// An impulse on the left: nothing comes back before the shortest path through the delay line
// (frame 1897 on the left, 8514 on the right at 44100 Hz), the tail dies away, and the wet
// signal scales exactly with the input.
TEST(Reverb, ImpulseResponse)
{
    MV_ResetReverb();
    std::vector<double> one = wet(2, 2 * 44100, left_impulse);
    size_t left = first_non_zero(one, 0, 2);
    size_t right = first_non_zero(one, 1, 2);
    ASSERT_EQ(left, 1897u);
    ASSERT_EQ(right, 8514u);
    EXPECT_NEAR(one[2 * left], -0.5244887061417103, 1e-12);
    EXPECT_NEAR(one[2 * left + 2], -0.06812206827817135, 1e-12);
    EXPECT_NEAR(one[2 * right + 1], 0.31910011006864636, 1e-12);
    double first_second = 0.0;
    double next_second = 0.0;
    for (size_t i = 0; i < one.size(); i++)
    {
        (i < 2 * 44100 ? first_second : next_second) += one[i] * one[i];
    }
    EXPECT_NEAR(first_second, 2.4063188519686456, 1e-9);
    EXPECT_LT(next_second, first_second / 100);

    MV_FreeReverb();
    std::vector<double> two = wet(2, 2 * 44100, double_impulse);
    for (size_t i = 0; i < one.size(); i++)
    {
        ASSERT_NEAR(two[i], 2 * one[i], 1e-20) << i;
    }

    MV_FreeReverb();
    std::vector<double> quiet = wet(2, 2048, left_impulse, 21);
    for (size_t i = 0; i < quiet.size(); i++)
    {
        ASSERT_NEAR(quiet[i], one[i] * 21 / 63, 1e-14) << i;
    }
    MV_ResetReverb();
}

// With one channel both inputs are the mix and half of this step's left and the previous
// step's right output come back.
TEST(Reverb, MonoImpulse)
{
    MV_ResetReverb();
    std::vector<double> one = wet(1, 4096, left_impulse);
    size_t first = first_non_zero(one, 0, 1);
    ASSERT_EQ(first, 1897u);
    EXPECT_NEAR(one[first], -0.26224435307085514, 1e-12);
    MV_ResetReverb();
}

static double silence(int32_t)
{
    return 0.0;
}

// A new length, or a freed buffer, starts the delay line clean: no tail of what came before.
TEST(Reverb, NewLengthOrFreedBufferStartsClean)
{
    MV_ResetReverb();
    wet(2, 1024, left_impulse);
    MV_ReverbLengthFactor = 20000;
    std::vector<double> after = wet(2, 44100, silence);
    for (double v : after)
    {
        ASSERT_EQ(v, 0.0);
    }
    wet(2, 1024, left_impulse);
    MV_FreeReverb();
    after = wet(2, 44100, silence);
    for (double v : after)
    {
        ASSERT_EQ(v, 0.0);
    }

    // A delay line of no length processes nothing and says so.
    std::vector<double> block(512, 0.5);
    testing::internal::CaptureStdout();
    MV_FPReverb(block.data(), 256, 2, 1, 63);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error! MV_FPReverb() delay==0\n");
    EXPECT_EQ(block[0], 0.5);
    MV_ResetReverb();
}

// The effect manager's settings: amount and level, length clamps, and amount 0 freeing the
// delay line so that a voice's tail does not come back when the reverb is turned on again.
TEST(Reverb, EffectManagerSettings)
{
    audio_test_open(44100);
    EXPECT_EQ(MV_ReverbLengthFactor, 14320);
    EXPECT_EQ(MV_ReverbLevel, REVERB_LEVEL_NONE);
    FX_SetReverbAmount(255);
    EXPECT_EQ(MV_ReverbAmount, 63);
    EXPECT_EQ(MV_ReverbLevel, 63);
    FX_SetMasterVolume(128);
    FX_SetReverbAmount(128);
    EXPECT_EQ(MV_ReverbAmount, 32);
    EXPECT_EQ(MV_ReverbLevel, 16);
    FX_SetReverbAmount(900);
    EXPECT_EQ(MV_ReverbAmount, 63);
    struct
    {
        int32_t asked, factor;
    } lengths[] = {{100, 256}, {70000, 65536}, {0, 65536}, {3000, 3000}, {-5, 256}};
    for (const auto& l : lengths)
    {
        FX_SetReverbLength(l.asked);
        EXPECT_EQ(MV_ReverbLengthFactor, l.factor) << l.asked;
    }
    FX_SetReverbLength(14320);
    FX_SetMasterVolume(255);
    FX_SetReverbAmount(255);

    std::vector<uint8_t> click = audio_test_wav16(44100, {30000, -30000});
    ASSERT_GT(FX_StartWavLooped(click.data(), static_cast<int32_t>(click.size()), -1, -1, 0, 255,
                                255, 255, 1, 0),
              0);
    std::vector<int16_t> out = audio_test_render16(44100);
    int32_t tail = 0;
    for (size_t k = 100; k < out.size(); k++)
    {
        tail += out[k] != 0;
    }
    EXPECT_GT(tail, 1000) << "the click comes back reverberated";
    FX_SetReverbAmount(0);
    out = audio_test_render16(1024);
    for (int16_t v : out)
    {
        ASSERT_EQ(v, 0) << "off";
    }
    FX_SetReverbAmount(255);
    out = audio_test_render16(8192);
    for (int16_t v : out)
    {
        ASSERT_EQ(v, 0) << "on again without the old tail";
    }
    audio_test_close();
}
