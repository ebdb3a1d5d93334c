// Writers of the two sound formats the mixer reads (VOC blocks and PCM WAV files), used by the
// kit's sound maker and by tests that need sounds of a given layout, sound or damage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/kit.h"

// A VOC block: its type and data; the writer puts the 24-bit length in front.
struct kit_voc_block_t
{
    uint8_t type;
    std::vector<uint8_t> data;
};

// A whole VOC file: the header (first block at byte 26), the blocks and, when asked, the
// one-byte terminator.
std::vector<uint8_t> kit_voc_file(const std::vector<kit_voc_block_t>& blocks,
                                  bool terminator = true);

// Type 1: 8-bit samples at the rate of the time constant t, 256000000 / (65536 - (t << 8)).
kit_voc_block_t kit_voc_sound(uint8_t time_constant, const std::vector<uint8_t>& samples,
                              uint8_t pack = 0);
// Type 2: more samples at the previous block's rate.
kit_voc_block_t kit_voc_continue(const std::vector<uint8_t>& samples);
// Type 3 (silence), 5 (text): skipped by players.
kit_voc_block_t kit_voc_silence(uint16_t frames, uint8_t time_constant);
kit_voc_block_t kit_voc_text(const std::string& text);
// Type 6 and 7: repeat the blocks between them count more times (0xFFFF endless).
kit_voc_block_t kit_voc_repeat(uint16_t count);
kit_voc_block_t kit_voc_repeat_end();
// Type 8: time constant, pack and mode (1 stereo) for the next type 1 block.
kit_voc_block_t kit_voc_extended(uint16_t time_constant, uint8_t pack, uint8_t mode);
// Type 9: samples (bytes as given) with their rate, bits, channels and format.
kit_voc_block_t kit_voc_new_sound(uint32_t rate, uint8_t bits, uint8_t channels, uint16_t format,
                                  const std::vector<uint8_t>& samples);

// A PCM WAV file: "fmt " chunk of format_size bytes (16 or more), then "data".
std::vector<uint8_t> kit_wav_file(uint16_t channels, uint32_t rate, uint16_t bits,
                                  const std::vector<uint8_t>& data, uint32_t format_size = 16);

// Sample bytes from signed 16-bit values: unsigned 8-bit (high byte + 128) or 16-bit LE.
std::vector<uint8_t> kit_pcm8(const std::vector<int16_t>& samples);
std::vector<uint8_t> kit_pcm16(const std::vector<int16_t>& samples);

// The names make_kit_sounds (kit.h) writes, and the one that is meant to be played looped.
const std::vector<std::string>& kit_sound_names();
constexpr const char* KIT_LOOPED_SOUND = "hum.voc";
