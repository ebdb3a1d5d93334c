// The sample script's sounds: short procedural tones, noise bursts and chirps, written in the
// VOC block kinds and WAV layouts the mixer plays, one of them made to loop seamlessly.
#include "tools/datakit/kit_sounds.h"

#include <algorithm>
#include <cmath>

#include "Engine/src/reader.h"
#include "audio/sound_format.h"

static const double TWO_PI = 6.283185307179586;

std::vector<uint8_t> kit_voc_file(const std::vector<kit_voc_block_t>& blocks, bool terminator)
{
    writer_t w;
    write_bytes(w, VOC_SIGNATURE, VOC_SIGNATURE_LENGTH);
    write_u8(w, 0x1A);
    write_u16le(w, VOC_HEADER_SIZE);
    write_u16le(w, 0x010A);  // version 1.10 and its check value
    write_u16le(w, static_cast<uint16_t>(~0x010A + 0x1234));
    for (const kit_voc_block_t& b : blocks)
    {
        write_u8(w, b.type);
        uint32_t n = static_cast<uint32_t>(b.data.size());
        write_u16le(w, static_cast<uint16_t>(n));
        write_u8(w, static_cast<uint8_t>(n >> 16));
        write_bytes(w, b.data.data(), b.data.size());
    }
    if (terminator)
    {
        write_u8(w, VOC_END);
    }
    return w.bytes;
}

static kit_voc_block_t block(uint8_t type, std::vector<uint8_t> head,
                             const std::vector<uint8_t>& samples = {})
{
    head.insert(head.end(), samples.begin(), samples.end());
    return kit_voc_block_t{type, std::move(head)};
}

kit_voc_block_t kit_voc_sound(uint8_t time_constant, const std::vector<uint8_t>& samples,
                              uint8_t pack)
{
    return block(VOC_SOUND, {time_constant, pack}, samples);
}

kit_voc_block_t kit_voc_continue(const std::vector<uint8_t>& samples)
{
    return block(VOC_SOUND_CONTINUE, {}, samples);
}

kit_voc_block_t kit_voc_silence(uint16_t frames, uint8_t time_constant)
{
    return block(VOC_SILENCE,
                 {static_cast<uint8_t>(frames), static_cast<uint8_t>(frames >> 8), time_constant});
}

kit_voc_block_t kit_voc_text(const std::string& text)
{
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    return block(VOC_TEXT, data);
}

kit_voc_block_t kit_voc_repeat(uint16_t count)
{
    return block(VOC_REPEAT_START, {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)});
}

kit_voc_block_t kit_voc_repeat_end()
{
    return block(VOC_REPEAT_END, {});
}

kit_voc_block_t kit_voc_extended(uint16_t time_constant, uint8_t pack, uint8_t mode)
{
    return block(VOC_EXTENDED, {static_cast<uint8_t>(time_constant),
                                static_cast<uint8_t>(time_constant >> 8), pack, mode});
}

kit_voc_block_t kit_voc_new_sound(uint32_t rate, uint8_t bits, uint8_t channels, uint16_t format,
                                  const std::vector<uint8_t>& samples)
{
    writer_t w;
    write_u32le(w, rate);
    write_u8(w, bits);
    write_u8(w, channels);
    write_u16le(w, format);
    write_u32le(w, 0);
    return block(VOC_NEW_SOUND, w.bytes, samples);
}

std::vector<uint8_t> kit_wav_file(uint16_t channels, uint32_t rate, uint16_t bits,
                                  const std::vector<uint8_t>& data, uint32_t format_size)
{
    writer_t w;
    uint32_t frame = static_cast<uint32_t>(channels) * (bits / 8);
    write_bytes(w, "RIFF", 4);
    write_u32le(w, 4 + 8 + format_size + 8 + static_cast<uint32_t>(data.size()));
    write_bytes(w, "WAVE", 4);
    write_bytes(w, "fmt ", 4);
    write_u32le(w, format_size);
    write_u16le(w, WAV_TAG_PCM);
    write_u16le(w, channels);
    write_u32le(w, rate);
    write_u32le(w, rate * frame);
    write_u16le(w, static_cast<uint16_t>(frame));
    write_u16le(w, bits);
    for (uint32_t i = WAV_FORMAT_MIN_SIZE; i < format_size; i++)
    {
        write_u8(w, 0);
    }
    write_bytes(w, "data", 4);
    write_u32le(w, static_cast<uint32_t>(data.size()));
    write_bytes(w, data.data(), data.size());
    return w.bytes;
}

std::vector<uint8_t> kit_pcm8(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    for (int16_t s : samples)
    {
        out.push_back(static_cast<uint8_t>((s >> 8) + 128));
    }
    return out;
}

std::vector<uint8_t> kit_pcm16(const std::vector<int16_t>& samples)
{
    writer_t w;
    for (int16_t s : samples)
    {
        write_s16le(w, s);
    }
    return w.bytes;
}

// Sample rate of a type 1 time constant.
static double voc_rate(uint8_t t)
{
    return static_cast<double>(VOC_TIME_BASE) / (65536 - (t << 8));
}

// A signal of a length in seconds at a rate from a function of time, amplitude -1..1.
template <typename F>
static std::vector<int16_t> render(double seconds, double rate, F signal)
{
    int32_t n = static_cast<int32_t>(seconds * rate);
    std::vector<int16_t> out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++)
    {
        double v = std::clamp(signal(i / rate), -1.0, 1.0);
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v * 30000.0));
    }
    return out;
}

// Deterministic white noise in -1..1.
struct noise_t
{
    uint32_t state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

static std::vector<int16_t> bell(double seconds, double rate, double base, double decay)
{
    return render(seconds, rate,
                  [=](double t)
                  {
                      double e = std::exp(-t * decay);
                      return e * (0.5 * std::sin(TWO_PI * base * t) +
                                  0.3 * std::sin(TWO_PI * base * 2.76 * t) +
                                  0.2 * std::sin(TWO_PI * base * 5.4 * t));
                  });
}

static std::vector<int16_t> chirp(double seconds, double rate, double from, double to)
{
    return render(seconds, rate,
                  [=](double t)
                  {
                      // Phase of a frequency sweeping linearly from `from` to `to`.
                      double k = (to - from) / seconds;
                      double phase = TWO_PI * (from * t + 0.5 * k * t * t);
                      double e = std::min(1.0, t * 200.0) * std::min(1.0, (seconds - t) * 40.0);
                      return 0.8 * e * std::sin(phase);
                  });
}

static std::vector<int16_t> burst(double seconds, double rate, double decay, uint32_t seed,
                                  double smooth)
{
    noise_t noise{seed};
    double low = 0.0;
    return render(seconds, rate,
                  [=, &noise, &low](double t) mutable
                  {
                      low += (noise.next() - low) * smooth;
                      return std::exp(-t * decay) * low *
                             (smooth < 1.0 ? 1.0 / std::sqrt(smooth) : 1.0);
                  });
}

static std::vector<int16_t> thump(double seconds, double rate, double from, double to)
{
    return render(seconds, rate,
                  [=](double t)
                  {
                      double f = to + (from - to) * std::exp(-t * 12.0);
                      return 0.95 * std::exp(-t * 9.0) * std::sin(TWO_PI * f * t);
                  });
}

static std::vector<int16_t> concat(std::vector<int16_t> a, const std::vector<int16_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string>& kit_sound_names()
{
    static const std::vector<std::string> names = {
        "step.voc",    "chime.voc",   "thud.voc",     "hiss.voc",    "clank.voc",
        "zap.voc",     "gulp.voc",    "hum.voc",      "groan.voc",   "fanfare.voc",
        "landing.voc", "squelch.voc", "lowheart.voc", "lastbell.voc"};
    return names;
}

void make_kit_sounds(kit_t& kit)
{
    const uint8_t t11k = 165;  // 10989 Hz
    const uint8_t t22k = 211;  // 22222 Hz

    // Footstep: a short noise tick, type 1 at 11 kHz.
    kit_add(
        kit, "step.voc",
        kit_voc_file({kit_voc_sound(t11k, kit_pcm8(burst(0.06, voc_rate(t11k), 60.0, 7, 0.5)))}));

    // Chime: a bell, 16-bit new-format block at 22050 Hz.
    kit_add(kit, "chime.voc",
            kit_voc_file({kit_voc_new_sound(22050, 16, 1, VOC_FORMAT_PCM16,
                                            kit_pcm16(bell(0.5, 22050, 880.0, 6.0)))}));

    // Thud: a low falling thump, 8-bit WAV at 11025 Hz.
    kit_add(kit, "thud.voc", kit_wav_file(1, 11025, 8, kit_pcm8(thump(0.25, 11025, 140.0, 45.0))));

    // Hiss: a soft noise burst repeated three more times by repeat blocks.
    kit_add(kit, "hiss.voc",
            kit_voc_file({kit_voc_repeat(3),
                          kit_voc_sound(t11k, kit_pcm8(burst(0.12, voc_rate(t11k), 8.0, 11, 0.3))),
                          kit_voc_repeat_end()}));

    // Clank: inharmonic metal, 8-bit new-format block at 22050 Hz.
    kit_add(kit, "clank.voc",
            kit_voc_file({kit_voc_new_sound(22050, 8, 1, VOC_FORMAT_PCM8,
                                            kit_pcm8(bell(0.2, 22050, 523.0, 22.0)))}));

    // Zap: a falling chirp, 16-bit WAV at 22050 Hz.
    kit_add(kit, "zap.voc",
            kit_wav_file(1, 22050, 16, kit_pcm16(chirp(0.3, 22050, 2000.0, 200.0))));

    // Gulp: a rising chirp in two parts, a silence block between them that players skip and a
    // continuation block at the first part's rate.
    std::vector<int16_t> gulp = chirp(0.2, voc_rate(t22k), 150.0, 700.0);
    std::vector<int16_t> first(gulp.begin(),
                               gulp.begin() + static_cast<ptrdiff_t>(gulp.size() / 2));
    std::vector<int16_t> second(gulp.begin() + static_cast<ptrdiff_t>(gulp.size() / 2), gulp.end());
    kit_add(kit, "gulp.voc",
            kit_voc_file({kit_voc_sound(t22k, kit_pcm8(first)), kit_voc_silence(100, t22k),
                          kit_voc_continue(kit_pcm8(second))}));

    // Hum: the looping sound. The game loops a file from the sample whose number is the
    // first-block offset (26) to the end of the block, so the block holds 26 lead-in samples
    // and then whole periods of a 110.25 Hz tone (200 samples at 22050 Hz).
    const int32_t period = 200;
    std::vector<int16_t> hum(static_cast<size_t>(VOC_HEADER_SIZE + 40 * period));
    for (size_t i = 0; i < hum.size(); i++)
    {
        double phase =
            TWO_PI * static_cast<double>(static_cast<int32_t>(i) - VOC_HEADER_SIZE) / period;
        double v = 0.45 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
        hum[i] = static_cast<int16_t>(std::lround(v * 30000.0));
    }
    kit_add(kit, "hum.voc",
            kit_voc_file({kit_voc_new_sound(22050, 8, 1, VOC_FORMAT_PCM8, kit_pcm8(hum))}));

    // Groan: a wavering sawtooth, 8-bit WAV at 11025 Hz with an 18-byte format chunk.
    std::vector<int16_t> groan =
        render(0.5, 11025,
               [](double t)
               {
                   double f = 80.0 + 12.0 * std::sin(TWO_PI * 5.0 * t);
                   double saw = std::fmod(f * t, 1.0) * 2.0 - 1.0;
                   return 0.7 * saw * std::min(1.0, t * 20.0) * std::min(1.0, (0.5 - t) * 10.0);
               });
    kit_add(kit, "groan.voc", kit_wav_file(1, 11025, 8, kit_pcm8(groan), 18));

    // Fanfare: three rising notes, 16-bit new-format blocks at 22050 Hz, one per note.
    std::vector<kit_voc_block_t> fanfare;
    for (double f : {523.25, 659.25, 783.99})
    {
        fanfare.push_back(kit_voc_new_sound(
            22050, 16, 1, VOC_FORMAT_PCM16,
            kit_pcm16(render(0.2, 22050,
                             [f](double t)
                             {
                                 double square = std::sin(TWO_PI * f * t) > 0 ? 1.0 : -1.0;
                                 return 0.35 * square * std::min(1.0, (0.2 - t) * 30.0);
                             }))));
    }
    kit_add(kit, "fanfare.voc", kit_voc_file(fanfare));

    // Landing: a thump with grit, type 1 data whose rate comes from an extended block.
    const uint16_t t16 = 42316;  // 11025 Hz mono
    double landing_rate = static_cast<double>(VOC_TIME_BASE) / (65536 - t16);
    std::vector<int16_t> landing = thump(0.3, landing_rate, 110.0, 40.0);
    std::vector<int16_t> grit = burst(0.3, landing_rate, 25.0, 23, 0.4);
    for (size_t i = 0; i < landing.size() && i < grit.size(); i++)
    {
        landing[i] = static_cast<int16_t>(std::clamp(landing[i] + grit[i] / 3, -32768, 32767));
    }
    kit_add(kit, "landing.voc",
            kit_voc_file({kit_voc_extended(t16, 0, 0), kit_voc_sound(0, kit_pcm8(landing))}));

    // Squelch: wobbling low noise, 16-bit WAV at 11025 Hz.
    std::vector<int16_t> squelch = burst(0.3, 11025, 6.0, 31, 0.08);
    for (size_t i = 0; i < squelch.size(); i++)
    {
        squelch[i] =
            static_cast<int16_t>(squelch[i] * (0.6 + 0.4 * std::sin(TWO_PI * 14.0 * i / 11025.0)));
    }
    kit_add(kit, "squelch.voc", kit_wav_file(1, 11025, 16, kit_pcm16(squelch)));

    // Low health: a heartbeat (two thumps), with a text block players skip.
    std::vector<int16_t> beat = thump(0.15, voc_rate(t11k), 70.0, 50.0);
    std::vector<int16_t> gap(static_cast<size_t>(0.1 * voc_rate(t11k)), 0);
    std::vector<int16_t> heart = concat(concat(concat(beat, gap), beat), gap);
    kit_add(kit, "lowheart.voc",
            kit_voc_file({kit_voc_text("heartbeat"), kit_voc_sound(t11k, kit_pcm8(heart))}));

    // Last bell: a slow bell, 8-bit WAV at 22050 Hz.
    kit_add(kit, "lastbell.voc", kit_wav_file(1, 22050, 8, kit_pcm8(bell(0.4, 22050, 330.0, 5.0))));
}
