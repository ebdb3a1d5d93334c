// What the mixer plays of VOC files block kind by block kind, and what it does with damaged
// VOC and WAV files: refused with their error, or played within their own bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/effects.h"
#include "audio/mixer.h"
#include "audio/sound_format.h"
#include "tests/audio/audio_fixture.h"
#include "tools/datakit/kit.h"
#include "tools/datakit/kit_sounds.h"

// The mixer runs at the rate of time constant 165 (10989 Hz), so those blocks play one sample
// a frame, and at one channel with full volume, so a frame is the sample itself.
constexpr uint8_t T = 165;
// A time constant stands for 1000000 / (256 - T) samples a second: 1000000 / 91 is 10989.
constexpr int32_t RATE = 10989;
// The 16-bit form is 256000000 / (65536 - T16): 256000000 / 23296 is again 10989.
constexpr uint16_t T16 = 42240;  // the same rate in an extended block

static std::vector<uint8_t> bytes8(int32_t n, uint8_t seed)
{
    std::vector<uint8_t> out;
    for (int32_t i = 0; i < n; i++)
    {
        uint8_t b = static_cast<uint8_t>(seed * 41 + i * 7 + 3);
        // 128 is silence in unsigned 8-bit sound. Replacing it keeps every sample audible, so a
        // missing sample cannot pass for a played one.
        out.push_back(b == 128 ? 129 : b);
    }
    return out;
}

// Converts unsigned bytes to the 16-bit values expected from the mixer: 128 becomes 0, 255 becomes
// 32512 and 0 becomes -32768.
static std::vector<int16_t> as_played(const std::vector<uint8_t>& b)
{
    std::vector<int16_t> out;
    for (uint8_t v : b)
    {
        out.push_back(static_cast<int16_t>((v - 128) * 256));
    }
    return out;
}

static std::vector<int16_t> join(std::initializer_list<std::vector<int16_t>> parts)
{
    std::vector<int16_t> out;
    for (const auto& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// An exact-size copy, so that a read past its end is caught.
struct exact_file_t
{
    // Owns the bytes. The mixer is given only the raw pointer, so this object has to outlive the
    // playing sound.
    std::unique_ptr<uint8_t[]> bytes;
    int32_t size;
};

static exact_file_t exact(const std::vector<uint8_t>& v)
{
    // An empty input still gets one byte of storage, while size stays 0.
    exact_file_t f{std::unique_ptr<uint8_t[]>(new uint8_t[v.size() + (v.empty() ? 1 : 0)]),
                   static_cast<int32_t>(v.size())};
    // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
    if (!v.empty())
    {
        std::memcpy(f.bytes.get(), v.data(), v.size());
    }
    return f;
}

// The defaults of -1 ask for no loop. The final 9 is the callback value, which the recording hook
// stores when the sound ends.
static int32_t start_voc(const exact_file_t& f, int32_t loop_start = -1, int32_t loop_end = -1)
{
    return FX_StartVocLooped(f.bytes.get(), f.size, loop_start, loop_end, 0, 255, 255, 255, 1, 9);
}

// Each case pairs a list of blocks with the exact samples that must come out. Skipped blocks show
// as sound that is absent with no gap in its place, since the next block has to follow at once.
TEST(MixerSounds, VocBlockKinds)
{
    std::vector<uint8_t> a = bytes8(40, 1);
    std::vector<uint8_t> b = bytes8(30, 2);
    std::vector<int16_t> pa = as_played(a);
    std::vector<int16_t> pb = as_played(b);
    std::vector<int16_t> wide;
    for (int32_t i = 0; i < 25; i++)
    {
        // The values run from -13000 to 13664 without touching 0, and their low bytes would be
        // lost if the data were treated as 8-bit.
        wide.push_back(static_cast<int16_t>(i * 1111 - 13000));
    }
    struct
    {
        const char* name;
        std::vector<kit_voc_block_t> blocks;
        bool terminator;
        // The whole output for a sound that ends, or one pass of it when endless is set. Empty
        // means silence from the start.
        std::vector<int16_t> played;
        bool endless;
    } cases[] = {
        {"sound", {kit_voc_sound(T, a)}, true, pa, false},
        {"no terminator", {kit_voc_sound(T, a)}, false, pa, false},
        {"packed is skipped", {kit_voc_sound(T, a, 1), kit_voc_sound(T, b)}, true, pb, false},
        {"continuation", {kit_voc_sound(T, a), kit_voc_continue(b)}, true, join({pa, pb}), false},
        {"continuation without a rate is skipped", {kit_voc_continue(b), kit_voc_sound(T, a)}, true,
         pa, false},
        {"silence, marker and text are skipped",
         {kit_voc_sound(T, a), kit_voc_silence(50, T), kit_voc_block_t{VOC_MARKER, {1, 0}},
          kit_voc_text("x"), kit_voc_sound(T, b)},
         true, join({pa, pb}), false},
        {"extended sets the next sound's rate", {kit_voc_extended(T16, 0, 0), kit_voc_sound(0, a)},
         true, pa, false},
        {"extended stereo is skipped",
         {kit_voc_extended(T16, 0, 1), kit_voc_sound(T, a), kit_voc_sound(T, b)}, true, pb, false},
        {"extended packed is skipped", {kit_voc_extended(T16, 1, 0), kit_voc_sound(T, a)}, true, {},
         false},
        {"extended holds for the next block only",
         {kit_voc_extended(T16, 1, 0), kit_voc_text("x"), kit_voc_sound(T, a)}, true, pa, false},
        {"repeat twice plays three times",
         {kit_voc_repeat(2), kit_voc_sound(T, a), kit_voc_repeat_end(), kit_voc_sound(T, b)}, true,
         join({pa, pa, pa, pb}), false},
        {"repeat end right after the start", {kit_voc_repeat(5), kit_voc_repeat_end(),
                                              kit_voc_sound(T, a)},
         true, pa, false},
        {"type above 9 ends",
         {kit_voc_sound(T, a), kit_voc_block_t{10, {1, 2}}, kit_voc_sound(T, b)}, true, pa, false},
        {"new format 8-bit", {kit_voc_new_sound(RATE, 8, 1, VOC_FORMAT_PCM8, a)}, true, pa, false},
        {"new format 16-bit",
         {kit_voc_new_sound(RATE, 16, 1, VOC_FORMAT_PCM16, kit_pcm16(wide))}, true, wide, false},
        {"new format stereo is skipped",
         {kit_voc_new_sound(RATE, 8, 2, VOC_FORMAT_PCM8, b), kit_voc_sound(T, a)}, true, pa, false},
        {"new format of another layout is skipped",
         {kit_voc_new_sound(RATE, 16, 1, VOC_FORMAT_PCM8, b), kit_voc_sound(T, a)}, true, pa,
         false},
        {"endless repeat", {kit_voc_repeat(VOC_REPEAT_ENDLESS), kit_voc_sound(T, a),
                            kit_voc_repeat_end()},
         true, pa, true},
        {"end after a repeat start plays again", {kit_voc_repeat(1), kit_voc_sound(T, a)}, true, pa,
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        audio_test_open(RATE, 4, 1, 16);
        exact_file_t f = exact(kit_voc_file(c.blocks, c.terminator));
        // The mixer is opened afresh for each case, so the first sound started gets handle 1.
        ASSERT_EQ(start_voc(f), 1) << FX_DescribeError(-1);
        std::vector<int16_t> want = c.played;
        // Repeats the pass until it covers the 2000 frames compared: 40 samples need 50 passes.
        while (c.endless && want.size() < 2000)
        {
            want.insert(want.end(), c.played.begin(), c.played.end());
        }
        // A sound that ends is rendered for 256 frames more than it holds, to check the silence
        // after it and to let its end be reported.
        int32_t frames = c.endless ? 2000 : static_cast<int32_t>(want.size()) + 256;
        std::vector<int16_t> out = audio_test_render16(frames);
        for (size_t k = 0; k < static_cast<size_t>(frames); k++)
        {
            // Rendering comes in whole divisions, so out may be longer than frames; only the
            // frames asked for are compared.
            ASSERT_EQ(out[k], k < want.size() ? want[k] : 0) << "frame " << k;
        }
        // An endless sound must not report its end, and one that ends reports exactly once,
        // however many blocks or repeats it had.
        EXPECT_EQ(audio_test_done.size(), c.endless ? 0u : 1u);
        // Closing comes before f goes out of scope, because an endless sound is still using those
        // bytes.
        audio_test_close();
    }
}

// Loop points are sample offsets into the first block played; the game asks for the loop to
// start at the sample numbered by the first-block offset and to end past the file.
TEST(MixerSounds, VocLoopPoints)
{
    std::vector<uint8_t> a = bytes8(40, 3);
    std::vector<uint8_t> b = bytes8(30, 4);
    std::vector<int16_t> pa = as_played(a);
    struct
    {
        int32_t loop_start, loop_end;
        // The end is exclusive and is cut to the block's 40 samples: 26 to 226 repeats samples 26
        // to 39, and 39 to 80 repeats the last sample alone.
        int32_t from, to;  // the part of a that repeats
    } cases[] = {{3, 7, 3, 7}, {0, 1000, 0, 40}, {26, 26 + 200, 26, 40}, {39, 80, 39, 40}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.loop_start << ".." << c.loop_end);
        audio_test_open(RATE, 4, 1, 16);
        // The second block must never be heard, since the loop stays within the first.
        exact_file_t f = exact(kit_voc_file({kit_voc_new_sound(RATE, 8, 1, 0, a),
                                             kit_voc_sound(T, b)}));
        ASSERT_GT(start_voc(f, c.loop_start, c.loop_end), 0);
        // The first block is played whole before the loop begins, even when the loop ends early.
        // For 3 to 7, frames 0 to 39 are the block, frames 40 to 43 are samples 3 to 6, and frame
        // 44 is sample 3 again.
        std::vector<int16_t> want = pa;
        while (want.size() < 1500)
        {
            want.insert(want.end(), pa.begin() + c.from, pa.begin() + c.to);
        }
        std::vector<int16_t> out = audio_test_render16(1500);
        for (size_t k = 0; k < 1500; k++)
        {
            ASSERT_EQ(out[k], want[k]) << "frame " << k;
        }
        EXPECT_TRUE(audio_test_done.empty());
        audio_test_close();
    }

    // A loop start past the first block: no loop, both blocks play once.
    audio_test_open(RATE, 4, 1, 16);
    exact_file_t f = exact(kit_voc_file({kit_voc_sound(T, a), kit_voc_sound(T, b)}));
    // The first block holds samples 0 to 39, so 40 is the lowest start that lies past it.
    ASSERT_GT(start_voc(f, 40, 50), 0);
    // The two blocks make 70 frames, which leaves plenty of silence to check and time for the end
    // to be reported.
    std::vector<int16_t> out = audio_test_render16(512);
    std::vector<int16_t> want = join({pa, as_played(b)});
    for (size_t k = 0; k < 512; k++)
    {
        ASSERT_EQ(out[k], k < want.size() ? want[k] : 0) << "frame " << k;
    }
    EXPECT_EQ(audio_test_done.size(), 1u);
    audio_test_close();
}

static std::vector<uint8_t> patched(std::vector<uint8_t> v, size_t at,
                                    std::initializer_list<uint8_t> bytes)
{
    for (uint8_t b : bytes)
    {
        // Bytes that would land past the end are dropped, so patching never makes the file longer.
        if (at < v.size())
        {
            v[at] = b;
        }
        at++;
    }
    return v;
}

static std::vector<uint8_t> cut(std::vector<uint8_t> v, size_t size)
{
    // Taking the smaller size means a cut can only shorten; a plain resize would pad a short file
    // with zeros.
    v.resize(std::min(size, v.size()));
    return v;
}

// Each case damages one thing in an otherwise readable file, so a refusal can be traced to that
// one check.
TEST(MixerSounds, DamagedSoundsAreRefused)
{
    std::vector<uint8_t> a = bytes8(40, 5);
    std::vector<uint8_t> voc = kit_voc_file({kit_voc_sound(T, a)});
    // A block starts with a type byte and a three-byte length, low byte first. Here the length is
    // 42: two bytes of settings and 40 samples. Setting its top byte to 0xFF gives 16711722. In
    // the cut-header case, first + 4 + 42 + 2 keeps one whole block and two bytes of the next
    // header.
    const size_t first = VOC_HEADER_SIZE;
    // The patches below rely on the usual layout: format chunk name at 12, its length at 16, the
    // format code at 20, the data chunk at 36.
    std::vector<uint8_t> wav = kit_wav_file(1, 11025, 16, kit_pcm16({1, 2, 3, 4, 5, 6}));
    std::vector<uint8_t> list_chunk = wav;
    const char list[] = "LIST\4\0\0\0abcd";
    // Inserts a well-formed chunk with four bytes of content right before the data chunk. The
    // count of 12 leaves out the zero that ends the string literal.
    list_chunk.insert(list_chunk.begin() + 36, list, list + 12);
    struct
    {
        const char* name;
        std::vector<uint8_t> file;
        bool voc;
    } cases[] = {
        {"empty VOC", {}, true},
        {"VOC header cut", cut(voc, 21), true},
        {"VOC signature", patched(voc, 0, {'c'}), true},
        {"first block past the end", patched(voc, 20, {0xFF, 0x7F}), true},
        {"block longer than the file", patched(voc, first + 1, {0xFF, 0xFF, 0x00}), true},
        {"block length in the megabytes", patched(voc, first + 3, {0xFF}), true},
        {"block header cut", cut(kit_voc_file({kit_voc_sound(T, a), kit_voc_sound(T, a)}, false),
                                 first + 4 + 42 + 2),
         true},
        {"sound block too short", kit_voc_file({kit_voc_block_t{VOC_SOUND, {T}}}), true},
        {"new-format block too short", kit_voc_file({kit_voc_block_t{VOC_NEW_SOUND, {1, 2, 3}}}),
         true},
        {"new-format rate 0", kit_voc_file({kit_voc_new_sound(0, 8, 1, 0, a)}), true},
        {"extended block too short", kit_voc_file({kit_voc_block_t{VOC_EXTENDED, {1, 2}}}), true},
        {"repeat block too short", kit_voc_file({kit_voc_block_t{VOC_REPEAT_START, {1}}}), true},
        {"empty WAV", {}, false},
        {"WAV header cut", cut(wav, 30), false},
        {"not RIFF", patched(wav, 0, {'R', 'I', 'F', 'X'}), false},
        {"not WAVE", patched(wav, 8, {'A'}), false},
        {"no format chunk", patched(wav, 12, {'f', 'm', 't', '_'}), false},
        {"format chunk too short", patched(wav, 16, {14}), false},
        {"format chunk past the end", patched(wav, 16, {0xF0, 0xFF, 0xFF, 0xFF}), false},
        {"float samples", patched(wav, 20, {3}), false},
        {"two channels", kit_wav_file(2, 11025, 16, kit_pcm16({1, 2, 3, 4})), false},
        {"24 bits", kit_wav_file(1, 11025, 24, {1, 2, 3, 4, 5, 6}), false},
        {"rate 0", kit_wav_file(1, 0, 8, {1, 2, 3}), false},
        {"a chunk before the data", list_chunk, false},
        {"data longer than the file", cut(wav, wav.size() - 1), false},
    };
    // One mixer serves all the cases, so a voice kept by a refused sound would still be counted
    // after the loop.
    audio_test_open(RATE, 4, 1, 16);
    for (const auto& c : cases)
    {
        exact_file_t f = exact(c.file);
        int32_t handle = c.voc ? start_voc(f)
                               : FX_StartWavLooped(f.bytes.get(), f.size, -1, -1, 0, 255, 255,
                                                   255, 1, 9);
        EXPECT_EQ(handle, -2) << c.name;
        // Both kinds of file return -2, so the text is what shows which loader refused it.
        EXPECT_STREQ(FX_DescribeError(-1), c.voc ? "Invalid VOC file passed in to Zivadazi.\n"
                                                 : "Invalid WAV file passed in to Zivadazi.\n")
            << c.name;
    }
    // No refused start may leave a voice in use.
    EXPECT_EQ(MV_VoicesActive, 0);
    // A null pointer is refused even when the size given is not zero.
    EXPECT_EQ(FX_StartVocLooped(nullptr, 100, -1, -1, 0, 255, 255, 255, 1, 0), -2);
    audio_test_close();
}

// Odd but readable sounds play what they hold and end.
TEST(MixerSounds, OddSoundsPlayWithinTheirData)
{
    std::vector<uint8_t> a = bytes8(40, 6);
    // Three samples take 6 bytes. With one byte appended and the length at offset 40 raised to 7,
    // the extra byte is inside both the file and the data chunk, and three samples must still be
    // played.
    std::vector<uint8_t> odd16 = kit_wav_file(1, RATE, 16, kit_pcm16({100, -200, 300}));
    odd16.push_back(0x55);
    odd16[40] += 1;  // data length 7: the last byte is no sample
    struct
    {
        const char* name;
        std::vector<uint8_t> file;
        bool voc;
        // Frames from this one on must be silent. -1 checks only that the sound ends, which suits
        // the very high rates, where the samples do not map one to one to frames.
        int32_t frames;  // frames of sound before the end
    } cases[] = {
        {"no blocks", kit_voc_file({}, false), true, 0},
        {"only a terminator", kit_voc_file({}), true, 0},
        {"stereo new format with rate 0", kit_voc_file({kit_voc_new_sound(0, 8, 2, 0, a)}), true,
         0},
        {"endless repeat of nothing", kit_voc_file({kit_voc_repeat(VOC_REPEAT_ENDLESS),
                                                    kit_voc_text("x"), kit_voc_repeat_end()}),
         true, 0},
        {"huge rate", kit_voc_file({kit_voc_new_sound(0xFFFFFFFFu, 8, 1, 0, bytes8(3000, 1))}),
         true, -1},
        {"fastest extended rate", kit_voc_file({kit_voc_extended(65535, 0, 0),
                                                kit_voc_sound(0, bytes8(3000, 1))}),
         true, -1},
        {"empty WAV data", kit_wav_file(1, RATE, 8, {}), false, 0},
        {"odd 16-bit data", odd16, false, 3},
        {"format chunk of 18 bytes", kit_wav_file(1, RATE, 8, a, 18), false, 40},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        audio_test_open(RATE, 4, 1, 16);
        exact_file_t f = exact(c.file);
        int32_t handle = c.voc ? start_voc(f)
                               : FX_StartWavLooped(f.bytes.get(), f.size, -1, -1, 0, 255, 255,
                                                   255, 1, 9);
        ASSERT_GT(handle, 0) << FX_DescribeError(-1);
        std::vector<int16_t> out = audio_test_render16(2048);
        // Even a sound with nothing to play is accepted and reports its end exactly once, so a
        // caller waiting for the callback is not left hanging.
        EXPECT_EQ(audio_test_done, std::vector<int32_t>{9}) << "it ended";
        if (c.frames >= 0)
        {
            for (size_t k = static_cast<size_t>(c.frames); k < out.size(); k++)
            {
                ASSERT_EQ(out[k], 0) << "frame " << k;
            }
            // With 0 frames there is no last sample, and the index below would wrap to a huge
            // value.
            if (c.frames > 0)
            {
                // The last sample must be heard, which shows the sound was not ended early. It
                // works because the test data holds no silent samples.
                EXPECT_NE(out[static_cast<size_t>(c.frames) - 1], 0);
            }
        }
        audio_test_close();
    }
}

// Every cut of every kit sound, and the kit sounds with bytes overwritten, are either refused
// or played to an end or for a while, never reading outside the file.
TEST(MixerSounds, CutAndOverwrittenKitSounds)
{
    kit_t kit;
    make_kit_sounds(kit);
    audio_test_open(22050, 4, 2, 16);
    // A fixed start value gives the same damage on every run, so a failure can be repeated.
    uint32_t state = 7;
    int32_t refused = 0;
    int32_t played = 0;
    for (const kit_member_t& m : kit.members)
    {
        std::vector<std::vector<uint8_t>> variants;
        // The step grows with the size: 0, 1, 2, 3, 5, 7, 10, 14, 19 and so on. Cuts are dense in
        // the headers and sparse in the sample data.
        for (size_t size = 0; size < m.bytes.size(); size += 1 + size / 3)
        {
            variants.push_back(cut(m.bytes, size));
        }
        for (int32_t v = 0; v < 40; v++)
        {
            std::vector<uint8_t> damaged = m.bytes;
            for (int32_t k = 0; k < 4; k++)
            {
                state = state * 1664525u + 1013904223u;
                // Only the first 80 bytes are hit, where headers and the first block fields are,
                // since changed samples alone would test little. The remainder needs a member that
                // is not empty.
                size_t at = (state >> 8) % std::min<size_t>(damaged.size(), 80);
                damaged[at] = static_cast<uint8_t>(state >> 24);
            }
            variants.push_back(damaged);
        }
        for (const std::vector<uint8_t>& bytes : variants)
        {
            exact_file_t f = exact(bytes);
            // The first byte picks the loader, after the damage is done. A VOC file whose first
            // byte was overwritten therefore goes to the WAV loader, and so does an empty file,
            // which has no first byte to read.
            bool voc = !bytes.empty() && bytes[0] == 'C';
            int32_t handle =
                voc ? FX_StartVocPlaced(f.bytes.get(), f.size, 0, 0, 0, 1, 0)
                    : FX_StartWavPlaced(f.bytes.get(), f.size, 0, 0, 0, 1, 0);
            // Either outcome is fine for a damaged file, so nothing is asserted about a single
            // variant.
            if (handle < 0)
            {
                refused++;
                continue;
            }
            played++;
            audio_test_render16(4096);
            // Some variants may still be playing after 4096 frames. They have to stop before f
            // frees their bytes at the end of this pass, and the four voices are needed again for
            // the next ones.
            FX_HaltAll();
        }
    }
    // Both counts must be above zero; otherwise the variants would have exercised only the
    // refusals or only the playing.
    EXPECT_GT(refused, 0);
    EXPECT_GT(played, 0);
    audio_test_close();
}
