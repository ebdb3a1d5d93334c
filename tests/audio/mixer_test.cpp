// The voice mixer, driven through its service routine without a device: what a voice puts
// into the ring at a pitch, pan and volume against a reference computed here, loops, pieces,
// interpolation, priorities and handles, output formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/effects.h"
#include "audio/mixer.h"
#include "tests/audio/audio_fixture.h"
#include "tools/datakit/kit_sounds.h"

// Expects out (channels values a frame) to hold stream[(k x step) >> 16] scaled by the levels
// for the first `frames` frames and silence after them, up to the end of out.
static void expect_played(const std::vector<int16_t>& out, int32_t channels,
                          const std::vector<int16_t>& stream, uint32_t step, int32_t left,
                          int32_t right, int64_t frames)
{
    int64_t total = static_cast<int64_t>(out.size()) / channels;
    for (int64_t k = 0; k < total; k++)
    {
        int32_t want_left = 0;
        int32_t want_right = 0;
        if (k < frames)
        {
            uint64_t i = (static_cast<uint64_t>(k) * step) >> 16;
            ASSERT_LT(i, stream.size()) << "frame " << k;
            want_left = left * stream[i] / 63;
            want_right = right * stream[i] / 63;
        }
        ASSERT_EQ(out[static_cast<size_t>(k * channels)], want_left) << "frame " << k;
        if (channels == 2)
        {
            ASSERT_EQ(out[static_cast<size_t>(k * channels + 1)], want_right) << "frame " << k;
        }
    }
}

// Frames a sound of n samples plays at a step.
static int64_t frames_for(int64_t n, uint32_t step)
{
    return (n * 65536 + step - 1) / step;
}

TEST(Mixer, PitchToRate)
{
    MV_Reset();
    struct
    {
        int32_t pitch;
        uint32_t scale;
    } cases[] = {{0, 65536},     {50, 67378},         {100, 69433},  {1200, 131072},
                 {-1200, 32768}, {-50, 63597},        {-768, 42055}, {-1024, 36274},
                 {2400, 262144}, {32767, UINT32_MAX}, {-32768, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(MV_PitchToRate(c.pitch), c.scale) << c.pitch;
    }
}

// One voice of distinct samples, placed by angle and distance at a pitch: every frame is the
// sample at the stepped position times each side's level, and it ends when its data does.
TEST(Mixer, PlacedVoiceAtPitchesAndPans)
{
    struct
    {
        uint32_t rate;
        int32_t pitch;
        int32_t angle;
        int32_t distance;
        uint32_t step;
        int32_t left, right;  // levels 0-63
    } cases[] = {
        {44100, 0, 0, 0, 65536, 63, 63},
        {11025, 0, 0, 0, 16384, 63, 63},     // a quarter sample a frame
        {22050, 1200, 0, 0, 65536, 63, 63},  // an octave up doubles the step
        {44100, -1200, 0, 0, 32768, 63, 63},
        {22050, 50, 0, 0, 33689, 63, 63},     // 48 cents: semitone 0, step 12
        {44100, 2400, 0, 0, 262144, 63, 63},  // four samples a frame
        {44100, 0, 0, 105, 65536, 37, 37},    // the nearest a placed game sound comes
        {44100, 0, 4, 0, 65536, 32, 63},      // half-way left attenuation
        {44100, 0, 8, 0, 65536, 0, 63},       // only the right side
        {44100, 0, 24, 0, 65536, 63, 0},      // only the left side
        {44100, 0, 20, 50, 65536, 51, 25},
        {44100, 0, 0, -10, 65536, 61, 61},  // behind: angle 16
        {44100, 0, 0, 300, 65536, 0, 0},    // beyond the last distance step
    };
    std::vector<int16_t> samples = audio_test_samples(600);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " pitch " << c.pitch << " angle "
                                        << c.angle << " distance " << c.distance);
        audio_test_open(44100);
        std::vector<uint8_t> wav = audio_test_wav16(c.rate, samples);
        int32_t handle = FX_StartWavPlaced(wav.data(), static_cast<int32_t>(wav.size()), c.pitch,
                                           c.angle, c.distance, 10, 77);
        ASSERT_EQ(handle, 1);
        int64_t frames = frames_for(600, c.step);
        std::vector<int16_t> out = audio_test_render16(static_cast<int32_t>(frames) + 300);
        expect_played(out, 2, samples, c.step, c.left, c.right, frames);
        EXPECT_EQ(audio_test_done, std::vector<int32_t>{77});
        EXPECT_EQ(MV_VoicesActive, 0);
        audio_test_close();
    }
}

TEST(Mixer, VolumeMasterVolumeAndStereoSwap)
{
    struct
    {
        int32_t channels;
        int32_t master;
        int32_t volume, left, right;
        int32_t swap;
        int32_t want_left, want_right;
    } cases[] = {
        {2, 255, 0, 255, 100, 0, 63, 25}, {2, 255, 0, 255, 100, 1, 25, 63},
        {2, 128, 0, 255, 255, 0, 31, 31}, {2, 200, 0, 300, -5, 0, 49, 0},  // clamped to 255 and 0
        {2, 255, 0, 149, 150, 0, 37, 37}, {2, 220, 0, 149, 149, 0, 31, 31},
        {1, 255, 200, 0, 0, 0, 50, 0},  // one channel plays the volume
        {1, 255, 200, 0, 0, 1, 50, 0},
    };
    std::vector<int16_t> samples = audio_test_samples(300, 30000, 5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "channels " << c.channels << " master " << c.master
                                        << " levels " << c.left << "/" << c.right);
        audio_test_open(44100, 4, c.channels, 16);
        FX_SetMasterVolume(c.master);
        FX_SetStereoSwap(c.swap);
        EXPECT_EQ(FX_StereoSwapped(), c.swap);
        std::vector<uint8_t> wav = audio_test_wav16(44100, samples);
        ASSERT_GT(FX_StartWavLooped(wav.data(), static_cast<int32_t>(wav.size()), -1, -1, 0,
                                    c.volume, c.left, c.right, 1, 0),
                  0);
        std::vector<int16_t> out = audio_test_render16(512);
        expect_played(out, c.channels, samples, 65536, c.want_left, c.want_right, 300);
        audio_test_close();
    }
}

TEST(Mixer, LoopedWavRepeatsItsLoopUntilHalted)
{
    struct
    {
        uint32_t rate;
        int32_t loop_start, loop_end;
        uint32_t step;
        bool loops;
        int32_t first_pass;  // samples before the loop repeats
    } cases[] = {
        {44100, 20, 60, 65536, true, 60},
        {66150, 20, 60, 98304, true, 60},  // one and a half samples a frame
        {11025, 0, 100, 16384, true, 100},
        {44100, 95, 1000, 65536, true, 100},   // the loop end is cut to the data
        {44100, 100, 200, 65536, false, 100},  // a loop start past the data: no loop
        {44100, 50, 50, 65536, false, 100},    // an empty loop: no loop
    };
    std::vector<int16_t> samples = audio_test_samples(100, 25000, 9);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "loop " << c.loop_start << ".." << c.loop_end << " step " << c.step);
        audio_test_open(44100);
        std::vector<uint8_t> wav = audio_test_wav16(c.rate, samples);
        int32_t handle = FX_StartWavLooped(wav.data(), static_cast<int32_t>(wav.size()),
                                           c.loop_start, c.loop_end, 0, 255, 255, 255, 1, 5);
        ASSERT_GT(handle, 0);
        std::vector<int16_t> stream(samples.begin(), samples.begin() + c.first_pass);
        if (c.loops)
        {
            int32_t end = std::min(c.loop_end, 100);
            while (stream.size() < 20000)
            {
                stream.insert(stream.end(), samples.begin() + c.loop_start, samples.begin() + end);
            }
        }
        std::vector<int16_t> out = audio_test_render16(4096);
        int64_t frames = c.loops ? 4096 : frames_for(100, c.step);
        expect_played(out, 2, stream, c.step, 63, 63, frames);
        EXPECT_EQ(audio_test_done.size(), c.loops ? 0u : 1u);
        if (c.loops)
        {
            EXPECT_EQ(FX_Halt(handle), 0);
            EXPECT_EQ(audio_test_done, std::vector<int32_t>{5});
            EXPECT_EQ(FX_Halt(handle), -2);
        }
        audio_test_close();
    }
}

// A sound longer than one piece is handed out in pieces of 32768 samples; the output runs on
// across their joins as if the sound were one piece.
TEST(Mixer, LongSoundRunsAcrossPieces)
{
    std::vector<int16_t> samples = audio_test_samples(70000, 20000, 3);
    for (uint32_t rate : {44100u, 33075u})
    {
        audio_test_open(44100);
        std::vector<uint8_t> wav = audio_test_wav16(rate, samples);
        ASSERT_GT(FX_StartWavLooped(wav.data(), static_cast<int32_t>(wav.size()), -1, -1, 0, 255,
                                    255, 255, 1, 0),
                  0);
        uint32_t step = static_cast<uint32_t>(uint64_t{rate} * 65536 / 44100);
        int64_t frames = frames_for(70000, step);
        std::vector<int16_t> out = audio_test_render16(static_cast<int32_t>(frames) + 256);
        expect_played(out, 2, samples, step, 63, 63, frames);
        EXPECT_EQ(audio_test_done.size(), 1u);
        audio_test_close();
    }
}

// With every voice busy, a sound takes the oldest voice of the lowest priority when its own
// priority is at least that; otherwise it gets none.
TEST(Mixer, VoiceStealingByPriority)
{
    audio_test_open(44100, 4);
    std::vector<uint8_t> wav = audio_test_wav16(44100, audio_test_samples(50000));
    const int32_t size = static_cast<int32_t>(wav.size());
    auto start = [&](int32_t priority, int32_t value)
    {
        return FX_StartWavLooped(wav.data(), size, -1, -1, 0, 255, 255, 255, priority, value);
    };

    EXPECT_EQ(start(100, 1), 1);
    EXPECT_EQ(start(100, 2), 2);
    EXPECT_EQ(start(100, 3), 3);
    EXPECT_EQ(start(100, 4), 4);
    EXPECT_EQ(MV_HasRoomFor(99), 0);
    EXPECT_EQ(MV_HasRoomFor(100), 1);
    EXPECT_EQ(start(50, 5), -2);
    EXPECT_STREQ(FX_DescribeError(-1), "No free voices available to Zivadazi.\n");
    EXPECT_TRUE(audio_test_done.empty());
    EXPECT_EQ(start(100, 6), 5);
    EXPECT_EQ(audio_test_done, std::vector<int32_t>{1}) << "the oldest voice was taken";
    EXPECT_EQ(FX_Halt(1), -2) << "its handle is gone";
    EXPECT_STREQ(MV_ErrorString(-1), "No voice with matching handle found.\n");

    // Priorities 100 100 100 (handles 2, 3, 4) and 100 (5); end two, refill with 10 and 30.
    EXPECT_EQ(FX_Halt(3), 0);
    EXPECT_EQ(FX_Halt(4), 0);
    EXPECT_EQ(start(10, 7), 6);
    EXPECT_EQ(start(30, 8), 7);
    EXPECT_EQ(MV_VoicesActive, 4);
    audio_test_done.clear();
    EXPECT_EQ(start(5, 9), -2);
    EXPECT_EQ(MV_HasRoomFor(10), 1);
    EXPECT_EQ(start(20, 10), 8);
    EXPECT_EQ(audio_test_done, std::vector<int32_t>{7}) << "the lowest priority went";
    EXPECT_EQ(start(20, 11), 9);
    EXPECT_EQ(audio_test_done, (std::vector<int32_t>{7, 10})) << "equal lowest: the oldest";

    // The rest end once each, first to last in priority order.
    audio_test_done.clear();
    EXPECT_EQ(FX_HaltAll(), 0);
    EXPECT_EQ(audio_test_done, (std::vector<int32_t>{2, 6, 8, 11}));
    EXPECT_EQ(MV_VoicesActive, 0);
    EXPECT_EQ(start(1, 12), 10) << "handles keep growing";
    audio_test_done.clear();
    audio_test_close();
    EXPECT_EQ(audio_test_done.size(), 0u) << "cleared after close";
}

TEST(Mixer, HandlesErrorsAndClose)
{
    MV_Reset();
    std::vector<uint8_t> wav = audio_test_wav16(44100, audio_test_samples(100));
    const int32_t size = static_cast<int32_t>(wav.size());
    EXPECT_EQ(MV_StartWavLooped(wav.data(), size, -1, -1, 0, 255, 255, 255, 1, 0), -1);
    EXPECT_STREQ(MV_ErrorString(-1), "Zivadazi not installed.\n");
    EXPECT_EQ(MV_Close(), -1);
    EXPECT_EQ(MV_EndAllVoices(), -1);

    audio_test_open(44100, 3);
    EXPECT_EQ(MV_NumberOfDivisions, 4);
    EXPECT_EQ(MV_DivisionBytes, 1024);
    EXPECT_EQ(FX_Reposition(1, 0, 0), -2);
    EXPECT_STREQ(FX_DescribeError(-2), "No voice with matching handle found.\n");
    EXPECT_EQ(MV_RepositionVoice(1, 0, 0), -2);
    EXPECT_EQ(FX_StartWavPlaced(wav.data(), size, 0, 0, 0, 1, 21), 1);
    EXPECT_EQ(FX_StartWavPlaced(wav.data(), size, 0, 0, 0, 1, 22), 2);
    EXPECT_EQ(FX_Reposition(2, 8, 0), 0);
    EXPECT_EQ(MV_VoicesActive, 2);
    EXPECT_EQ(FX_Close(), 0);
    EXPECT_EQ(audio_test_done, (std::vector<int32_t>{21, 22})) << "close ends every voice";
    EXPECT_EQ(FX_Close(), 0) << "closing twice is harmless";
    audio_test_close();

    struct
    {
        int32_t code;
        const char* text;
    } texts[] = {{0, "Zivadazi ok.\n"},
                 {4, "Out of memory in Zivadazi.\n"},
                 {6, "Unknown Zivadazi error code.\n"},
                 {11, "Invalid VOC file passed in to Zivadazi.\n"},
                 {12, "Invalid WAV file passed in to Zivadazi.\n"},
                 {17,
                  "Playback failed, possibly due to an invalid or conflicting DMA channel.  \n"
                  "Make sure the 16-bit DMA channel is correct.\n"},
                 {19, "Unknown Zivadazi error code.\n"}};
    for (const auto& t : texts)
    {
        EXPECT_STREQ(MV_ErrorString(t.code), t.text) << t.code;
    }
}

// Cubic interpolation lags three samples behind and is exact on a ramp; one hand-worked value
// on a cubic pins the integer formula.
TEST(Mixer, CubicInterpolation)
{
    audio_test_open(44100, 2, 1, 16);
    EnableCubic = 1;
    std::vector<int16_t> ramp;
    for (int32_t n = 0; n < 200; n++)
    {
        ramp.push_back(static_cast<int16_t>(1000 + 100 * n));
    }
    std::vector<uint8_t> wav = audio_test_wav16(11025, ramp);
    ASSERT_GT(
        FX_StartWavLooped(wav.data(), static_cast<int32_t>(wav.size()), -1, -1, 0, 255, 0, 0, 1, 0),
        0);
    std::vector<int16_t> out = audio_test_render16(1024);
    for (int32_t k = 12; k < 796; k++)
    {
        uint32_t position = static_cast<uint32_t>(k) * 16384;
        int32_t i = static_cast<int32_t>(position >> 16);
        int32_t f = static_cast<int32_t>(position & 0xFFFF);
        int32_t want = 1000 + 100 * (i - 3) + (((f >> 1) * 100) >> 15);
        ASSERT_EQ(out[static_cast<size_t>(k)], want) << "frame " << k;
    }
    audio_test_close();

    audio_test_open(44100, 2, 1, 16);
    EnableCubic = 1;
    std::vector<uint8_t> cubic = audio_test_wav16(22050, {0, 1000, 8000, 27000, 27000, 27000});
    ASSERT_GT(FX_StartWavLooped(cubic.data(), static_cast<int32_t>(cubic.size()), -1, -1, 0, 255, 0,
                                0, 1, 0),
              0);
    out = audio_test_render16(256);
    EXPECT_EQ(out[6], 0) << "between the oldest two at fraction 0";
    EXPECT_EQ(out[7], -63) << "half way between 0 and 1000 of 0, 1000, 8000, 27000";
    audio_test_close();
}

TEST(Mixer, OutputFormatsAndClipping)
{
    // 8-bit mono output gives an 8-bit source back unchanged.
    audio_test_open(22050, 2, 1, 8);
    EXPECT_EQ(MV_NumberOfDivisions, 16);
    std::vector<uint8_t> bytes;
    for (int32_t n = 0; n < 300; n++)
    {
        bytes.push_back(static_cast<uint8_t>((n * 37 + 11) & 0xFF));
    }
    std::vector<uint8_t> wav8 = kit_wav_file(1, 22050, 8, bytes);
    ASSERT_GT(FX_StartWavLooped(wav8.data(), static_cast<int32_t>(wav8.size()), -1, -1, 0, 255, 0,
                                0, 1, 0),
              0);
    std::vector<uint8_t> out8 = audio_test_render8(512);
    for (size_t k = 0; k < 512; k++)
    {
        ASSERT_EQ(out8[k], k < 300 ? bytes[k] : 0x80) << k;
    }
    audio_test_close();

    // Two loud voices add up past full scale and are clipped.
    audio_test_open(44100);
    std::vector<int16_t> loud;
    for (int32_t n = 0; n < 256; n++)
    {
        loud.push_back(static_cast<int16_t>(n % 2 == 0 ? 30000 : -30000));
    }
    std::vector<uint8_t> wav = audio_test_wav16(44100, loud);
    for (int32_t v = 0; v < 2; v++)
    {
        ASSERT_GT(FX_StartWavLooped(wav.data(), static_cast<int32_t>(wav.size()), -1, -1, 0, 255,
                                    255, 255, 1, 0),
                  0);
    }
    std::vector<int16_t> out = audio_test_render16(256);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[3], -32768);
    audio_test_close();
}
