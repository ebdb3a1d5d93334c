// The output driver and the effect manager: the channel effect's hand-over of divisions, the
// device's chunk size, error texts, and the whole path through SDL2_mixer on SDL's disk and
// dummy drivers (the latter with the game thread changing voices while the audio thread mixes).
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/effects.h"
#include "audio/mixer.h"
#include "audio/output.h"
#include "audio/reverb.h"
#include "tests/audio/audio_fixture.h"
#include "tests/test_support.h"

static uint8_t test_ring[4096];
static int32_t test_division = 0;
static uint8_t test_counter = 0;

// Fills the next of 4 divisions with a running byte count.
static int32_t counting_service()
{
    test_division = (test_division + 1) % 4;
    for (int32_t i = 0; i < 1024; i++)
    {
        test_ring[test_division * 1024 + i] = test_counter++;
    }
    return test_division;
}

TEST(Output, EffectHandsOutWholeDivisionsInOrder)
{
    audio_driver_reset();
    audio_driver_device = AUDIO_DEVICE_NONE;
    test_division = 0;
    test_counter = 0;
    ASSERT_EQ(audio_driver_begin(test_ring, 4096, 4, 44100, AUDIO_MODE_STEREO | AUDIO_MODE_16BIT,
                                 counting_service),
              0);
    EXPECT_EQ(audio_driver_rate(), 44100);
    EXPECT_EQ(audio_driver_begin(test_ring, 4096, 4, 44100, 3, counting_service), -1);
    EXPECT_STREQ(audio_driver_error_text(-1), "SDL Mixer already initialized.");
    uint8_t expect = 0;
    for (int length : {1024, 700, 1500, 4096, 9216, 1, 3, 2048})
    {
        std::vector<uint8_t> stream(static_cast<size_t>(length));
        audio_driver_effect(0, stream.data(), length, nullptr);
        for (int i = 0; i < length; i++)
        {
            ASSERT_EQ(stream[static_cast<size_t>(i)], expect++)
                << "length " << length << " at " << i;
        }
    }
    audio_driver_end();
    audio_driver_reset();

    struct
    {
        int32_t rate, frames_per_division, chunk;
    } chunks[] = {{44100, 256, 2304}, {22050, 256, 1280}, {11025, 256, 768}, {48000, 256, 2560}};
    for (const auto& c : chunks)
    {
        EXPECT_EQ(audio_driver_chunk_frames(c.rate, c.frames_per_division), c.chunk) << c.rate;
    }
    struct
    {
        int32_t code;
        const char* text;
    } texts[] = {{0, "SDL Driver ok."},
                 {1, "SDL Audio initialization failed."},
                 {3, "SDL Mixer initialization failed."},
                 {4, "Unknown SDL Driver error."}};
    for (const auto& t : texts)
    {
        EXPECT_STREQ(audio_driver_error_text(t.code), t.text);
    }
}

TEST(Output, EffectManagerDevicesAndTexts)
{
    FX_Reset();
    MV_Reset();
    audio_driver_reset();
    audio_driver_device = AUDIO_DEVICE_NONE;
    EXPECT_EQ(FX_Open(1, 8, 2, 16, 44100), -1);
    EXPECT_STREQ(FX_DescribeError(FX_ErrorCode), "Invalid Sound Fx device.\n");
    EXPECT_EQ(FX_SetDoneHook(audio_test_hook), -1);
    EXPECT_EQ(MV_Installed, 0);
    EXPECT_EQ(FX_Open(0, 8, 2, 16, 44100), 0);
    EXPECT_EQ(FX_Open(0, 8, 2, 16, 22050), 0) << "opening again closes first";
    EXPECT_EQ(MV_MixRate, 22050);
    EXPECT_EQ(FX_Close(), 0);
    EXPECT_EQ(FX_Open(0, 8, 2, 16, 0), -1) << "no rate";
    EXPECT_STREQ(FX_DescribeError(-1), "Unknown Zivadazi error code.\n") << "a failed driver";
    struct
    {
        int32_t code;
        const char* text;
    } texts[] = {{0, "Fx ok\n"},
                 {1, "SDL Mixer initialization failed."},  // the driver refused rate 0
                 {2, "Invalid Sound Fx device.\n"},
                 {4, "DPMI Error in FX_MAN.\n"},
                 {5, "Unknown Fx error code.\n"},
                 {-7, "Unknown Fx error code.\n"}};
    for (const auto& t : texts)
    {
        EXPECT_STREQ(FX_DescribeError(t.code), t.text) << t.code;
    }
    FX_Reset();
    MV_Reset();
    audio_driver_reset();
}

// SDL's audio subsystem is started once per mixer open and kept for the music layer; between
// tests that pick a driver it is shut down whole.
static void quit_sdl_audio()
{
    while (SDL_WasInit(SDL_INIT_AUDIO) != 0)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Through the real path on the disk driver: the file holds the mixer's divisions byte for
// byte, so a full-level 16-bit sound comes out sample for sample on both channels.
TEST(Output, DiskDriverRendersTheMix)
{
    temp_dir_t dir;
    std::string raw = dir.file("out.raw");
    quit_sdl_audio();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    FX_Reset();
    MV_Reset();
    audio_driver_reset();
    ASSERT_EQ(FX_Open(0, 4, 2, 16, 44100), 0) << FX_DescribeError(-1);
    std::vector<int16_t> samples = audio_test_samples(4000, 20000, 11);
    std::vector<uint8_t> wav = audio_test_wav16(44100, samples);
    ASSERT_EQ(FX_StartWavLooped(wav.data(), static_cast<int32_t>(wav.size()), -1, -1, 0, 255, 255,
                                255, 1, 0),
              1);
    // Wait until the sound has had time to play and some silence followed it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        audio_driver_lock();
        done = MV_VoicesActive == 0;
        audio_driver_unlock();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(done) << "the sound never finished";
    EXPECT_EQ(FX_Close(), 0);
    quit_sdl_audio();
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    size_t start = 0;
    while (start < out.size() && out[start] == 0)
    {
        start++;
    }
    ASSERT_LT(start + 2 * 4000 + 2 * 2304, out.size()) << "too little was written";
    ASSERT_EQ(start % 2, 0u) << "frames start on the left";
    for (size_t k = 0; k < 4000; k++)
    {
        ASSERT_EQ(out[start + 2 * k], samples[k]) << "frame " << k;
        ASSERT_EQ(out[start + 2 * k + 1], samples[k]) << "frame " << k;
    }
    for (size_t i = start + 2 * 4000; i < out.size(); i++)
    {
        ASSERT_EQ(out[i], 0) << "silence after the sound";
    }
}

static std::atomic<int32_t> stress_ends{0};
static std::atomic<int32_t> audio_thread_ends{0};
static std::thread::id game_thread;

static void count_end(int32_t)
{
    stress_ends++;
    if (std::this_thread::get_id() != game_thread)
    {
        audio_thread_ends++;
    }
}

// The game thread starts, moves and ends voices and switches the reverb while SDL's audio
// thread mixes them (on the dummy driver): every started voice ends exactly once.
TEST(Output, GameThreadChangesVoicesWhileTheAudioThreadMixes)
{
    quit_sdl_audio();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FX_Reset();
    MV_Reset();
    audio_driver_reset();
    ASSERT_EQ(FX_Open(0, 8, 2, 16, 44100), 0) << FX_DescribeError(-1);
    stress_ends = 0;
    audio_thread_ends = 0;
    game_thread = std::this_thread::get_id();
    FX_SetDoneHook(count_end);
    std::vector<uint8_t> shortest = audio_test_wav16(44100, audio_test_samples(300));
    std::vector<uint8_t> longer = audio_test_wav16(22050, audio_test_samples(20000));
    int32_t started = 0;
    auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    for (int32_t n = 0; std::chrono::steady_clock::now() < stop; n++)
    {
        const std::vector<uint8_t>& wav = n % 3 == 0 ? longer : shortest;
        int32_t handle = FX_StartWavPlaced(wav.data(), static_cast<int32_t>(wav.size()), n % 400,
                                           n % 32, n % 200, n % 7, n);
        started += handle > 0;
        FX_Reposition(handle - 1, n % 32, n % 100);
        if (n % 5 == 0)
        {
            FX_Halt(handle - 2);
        }
        if (n % 50 == 0)
        {
            FX_SetReverbAmount(n % 100 == 0 ? 0 : 200);
            FX_SetReverbLength(10000 + n % 7000);
        }
        audio_driver_lock();
        EnableCubic = n % 2;
        audio_driver_unlock();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    EXPECT_EQ(FX_Close(), 0);
    quit_sdl_audio();
    EXPECT_GT(started, 100);
    EXPECT_EQ(stress_ends.load(), started);
    EXPECT_GT(audio_thread_ends.load(), 0) << "sounds finished on the audio thread";
    FX_Reset();
    MV_Reset();
    audio_driver_reset();
}
