// Mixing one voice into a division: the piece and look-ahead loop, the four mix routines
// (mono or stereo output of 8- or 16-bit sources) and the cubic interpolation.
#include <algorithm>
#include <atomic>

#include "Engine/src/reader.h"
#include "audio/mixer.h"
#include "audio/mixer_local.h"

template <int BITS>
static inline int32_t load_sample(const uint8_t* sound, int32_t i)
{
    if constexpr (BITS == 16)
    {
        return static_cast<int16_t>(load_u16le(sound + 2 * static_cast<size_t>(i)));
    }
    else
    {
        return (static_cast<int32_t>(sound[i]) - 128) * 256;
    }
}

// The Newton forward-difference cubic through s0..s3 (oldest first), between s0 and s1 at the
// fraction f (0-65535), in integers as the mixer has always computed it.
static inline int32_t cubic_value(int64_t s0, int64_t s1, int64_t s2, int64_t s3, uint32_t f)
{
    int64_t half = f >> 1;
    int64_t quarter = f >> 2;
    int64_t a = s3 + 3 * s1 - 3 * s2 - s0;
    // trunc((half - 65536) / 6) for the negative numerator, as an unsigned division.
    int64_t sixth = -static_cast<int64_t>((65536u - static_cast<uint32_t>(half)) / 6u);
    int64_t q = (a * (sixth + 1)) >> 15;
    int64_t b = ((s0 + q + s2 - 2 * s1) * (quarter - 16384)) >> 15;
    int64_t d = s1 + b - s0;
    return static_cast<int32_t>(s0 + ((half * d) >> 15));
}

static inline double scaled(int32_t level, int32_t sample)
{
    return static_cast<double>(level * sample) / MV_MAX_LEVEL * (1.0 / 32768.0);
}

// The history lives in four locals, oldest first, while frames are mixed; the voice keeps it
// as a ring of four with the next slot to write.
template <int BITS, bool STEREO, bool CUBIC>
static void mix_run(voice_rec* voice, double* dest, int32_t count)
{
    const uint8_t* sound = voice->sound;
    uint32_t position = voice->position;
    const uint32_t step = voice->step;
    int32_t known = voice->history_position;
    const int32_t slot = voice->history_slot;
    int32_t h0 = voice->history[slot];
    int32_t h1 = voice->history[(slot + 1) & 3];
    int32_t h2 = voice->history[(slot + 2) & 3];
    int32_t h3 = voice->history[(slot + 3) & 3];
    int32_t loaded = 0;
    const int32_t first_level =
        STEREO || voice->mix_channel == 0 ? voice->left_level : voice->right_level;
    const int32_t second_level = voice->right_level;
    const int32_t stride = STEREO ? 2 : MV_Channels;

    for (int32_t n = 0; n < count; n++)
    {
        int32_t i = static_cast<int32_t>(position >> 16);
        int32_t ahead = i - known;
        if (static_cast<uint32_t>(ahead) <= 1)
        {
            // The common case, steps of up to one sample a frame: the sample at i is the only
            // one that can come in (loaded ahead of the test, which is cheaper).
            int32_t next = load_sample<BITS>(sound, i);
            bool moved = ahead == 1;
            h0 = moved ? h1 : h0;
            h1 = moved ? h2 : h1;
            h2 = moved ? h3 : h2;
            h3 = moved ? next : h3;
            loaded += ahead;
            known = i;
        }
        else
        {
            if (ahead > MV_HISTORY - 1)
            {
                // A step of more than three samples: the history is the last four up to i.
                known = i - MV_HISTORY;
            }
            else if (ahead < -(MV_HISTORY - 1))
            {
                known = i;
            }
            while (known < i)
            {
                known++;
                h0 = h1;
                h1 = h2;
                h2 = h3;
                h3 = load_sample<BITS>(sound, known);
                loaded++;
            }
        }
        int32_t sample;
        if constexpr (CUBIC)
        {
            sample = cubic_value(h0, h1, h2, h3, position & 0xFFFF);
        }
        else
        {
            sample = h3;
        }
        dest[0] += scaled(first_level, sample);
        if constexpr (STEREO)
        {
            dest[1] += scaled(second_level, sample);
        }
        dest += stride;
        position += step;
    }
    voice->position = position;
    voice->history_position = known;
    int32_t next = (slot + loaded) & 3;
    voice->history_slot = next;
    voice->history[next] = h0;
    voice->history[(next + 1) & 3] = h1;
    voice->history[(next + 2) & 3] = h2;
    voice->history[(next + 3) & 3] = h3;
}

template <int BITS, bool STEREO>
static void mix_frames(voice_rec* voice, double* dest, int32_t count)
{
    if (std::atomic_ref<int32_t>(EnableCubic).load(std::memory_order_relaxed) != 0)
    {
        mix_run<BITS, STEREO, true>(voice, dest, count);
    }
    else
    {
        mix_run<BITS, STEREO, false>(voice, dest, count);
    }
}

void mv_choose_mix_routine(voice_rec* voice)
{
    bool sixteen = voice->bits == 16;
    voice->mix_channel = 0;
    if (MV_Channels == 2 && voice->left_level != 0 && voice->right_level != 0)
    {
        voice->mix_routine = sixteen ? mix_frames<16, true> : mix_frames<8, true>;
        return;
    }
    if (MV_Channels == 2 && voice->left_level == 0 && voice->right_level != 0)
    {
        voice->mix_channel = 1;
    }
    voice->mix_routine = sixteen ? mix_frames<16, false> : mix_frames<8, false>;
}

void mv_mix_voice(voice_rec* voice, double* mix)
{
    if (voice->piece_length == 0 && mv_next_block(voice) != 1)
    {
        return;
    }
    double* dest = mix + voice->mix_channel;
    int32_t left = MV_DIVISION_FRAMES;
    uint64_t look_ahead = voice->look_ahead;
    for (;;)
    {
        int32_t count;
        if (uint64_t{voice->position} + look_ahead >= voice->piece_length)
        {
            if (voice->position >= voice->piece_length)
            {
                mv_next_block(voice);
                return;
            }
            uint32_t to_end =
                (voice->piece_length - voice->position + voice->step - 1) / voice->step;
            count = static_cast<int32_t>(std::min<uint32_t>(to_end, static_cast<uint32_t>(left)));
        }
        else
        {
            count = left;
        }
        voice->mix_routine(voice, dest, count);
        dest += count * MV_Channels;
        left -= count;
        if (voice->position >= voice->piece_length)
        {
            if (mv_next_block(voice) != 1 || left <= 0)
            {
                return;
            }
            look_ahead = uint64_t{voice->step} * static_cast<uint32_t>(left - 1);
        }
        else if (left == 0)
        {
            return;
        }
    }
}
