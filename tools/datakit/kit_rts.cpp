// Remote sounds of our own: short tones, chirps and noise bursts under a decaying envelope,
// written as VOC files into a lump file.
#include "tools/datakit/kit_rts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/src/reader.h"

std::vector<uint8_t> voc_build(const std::vector<uint8_t>& samples)
{
    writer_t w;
    write_bytes(w, "Creative Voice File\x1A", 20);
    write_u16le(w, 26);      // where the first block starts
    write_u16le(w, 0x010A);  // version, and its check value
    write_u16le(w, static_cast<uint16_t>(~0x010A + 0x1234));
    // Sound data: time constant 256 - 1000000 / rate, no packing, the samples.
    uint32_t length = static_cast<uint32_t>(samples.size()) + 2;
    write_u8(w, 1);
    write_u8(w, static_cast<uint8_t>(length));
    write_u8(w, static_cast<uint8_t>(length >> 8));
    write_u8(w, static_cast<uint8_t>(length >> 16));
    write_u8(w, static_cast<uint8_t>(256 - 1000000 / KIT_VOC_RATE));
    write_u8(w, 0);
    write_bytes(w, samples.data(), samples.size());
    write_u8(w, 0);
    return w.bytes;
}

std::vector<uint8_t> rts_build(const std::vector<kit_member_t>& lumps)
{
    writer_t w;
    write_bytes(w, "IWAD", 4);
    write_s32le(w, static_cast<int32_t>(lumps.size()));
    write_s32le(w, 0);  // the directory position, known at the end
    std::vector<int32_t> positions;
    for (const kit_member_t& lump : lumps)
    {
        positions.push_back(static_cast<int32_t>(w.bytes.size()));
        write_bytes(w, lump.bytes.data(), lump.bytes.size());
    }
    store_u32le(w.bytes.data() + 8, static_cast<uint32_t>(w.bytes.size()));
    for (size_t i = 0; i < lumps.size(); i++)
    {
        write_s32le(w, positions[i]);
        write_s32le(w, static_cast<int32_t>(lumps[i].bytes.size()));
        char name[8] = {};
        std::strncpy(name, lumps[i].name.c_str(), sizeof(name));
        write_bytes(w, name, sizeof(name));
    }
    return w.bytes;
}

// Remote sound k (1..10): a tone rising with k, odd ones sliding, every third one noisy.
static std::vector<uint8_t> remote_sound_samples(int32_t k)
{
    const double pi = 3.14159265358979323846;
    int32_t count = KIT_VOC_RATE / 5 + k * 200;
    double start = 220.0 * std::pow(2.0, k / 6.0);
    double end = k % 2 == 1 ? start * 1.5 : start;
    uint32_t noise = 0x1234567u + static_cast<uint32_t>(k);
    std::vector<uint8_t> samples(static_cast<size_t>(count));
    double phase = 0;
    for (int32_t i = 0; i < count; i++)
    {
        double t = static_cast<double>(i) / count;
        phase += 2 * pi * (start + (end - start) * t) / KIT_VOC_RATE;
        double v = std::sin(phase);
        if (k % 3 == 0)
        {
            noise = noise * 1103515245u + 12345u;
            v = 0.6 * v + 0.4 * (static_cast<double>((noise >> 16) & 0x7FFF) / 16383.5 - 1.0);
        }
        double envelope = std::min(1.0, t * 20.0) * (1.0 - t);
        samples[static_cast<size_t>(i)] = static_cast<uint8_t>(std::lround(128.0 + 100.0 * envelope * v));
    }
    return samples;
}

std::vector<kit_member_t> kit_rts_lumps()
{
    std::vector<kit_member_t> lumps;
    std::string note = "Remote sounds of the brax3d sample data set.\n";
    lumps.push_back(kit_member_t{"KITNOTE", std::vector<uint8_t>(note.begin(), note.end())});
    for (int32_t k = 1; k <= KIT_REMOTE_SOUNDS; k++)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "REMOTE%02d", k);
        lumps.push_back(kit_member_t{name, voc_build(remote_sound_samples(k))});
    }
    return lumps;
}

void make_kit_rts(kit_t& kit)
{
    kit_add_loose(kit, KIT_RTS_NAME, rts_build(kit_rts_lumps()));
}
