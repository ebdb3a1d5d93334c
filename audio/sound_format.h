// Layout constants of the two digitized-sound file formats the mixer reads (VOC and WAV),
// shared by the mixer's parsers and the sample-data maker that writes them.
#pragma once

#include <cstdint>

// VOC: a 19-character signature, the offset of the first block as a u16 at byte 20; then
// blocks of a type byte, a 24-bit little-endian length and that many bytes of data.
constexpr char VOC_SIGNATURE[] = "Creative Voice File";
constexpr int32_t VOC_SIGNATURE_LENGTH = 19;
constexpr int32_t VOC_FIRST_BLOCK_FIELD = 20;
constexpr int32_t VOC_HEADER_SIZE = 26;  // what writers put there: the usual first-block offset
constexpr int32_t VOC_BLOCK_HEADER_SIZE = 4;

constexpr uint8_t VOC_END = 0;
constexpr uint8_t VOC_SOUND = 1;           // time constant, pack, 8-bit samples
constexpr uint8_t VOC_SOUND_CONTINUE = 2;  // samples at the previous rate
constexpr uint8_t VOC_SILENCE = 3;
constexpr uint8_t VOC_MARKER = 4;
constexpr uint8_t VOC_TEXT = 5;
constexpr uint8_t VOC_REPEAT_START = 6;  // u16 count, 0xFFFF endless
constexpr uint8_t VOC_REPEAT_END = 7;
constexpr uint8_t VOC_EXTENDED = 8;   // u16 time constant, pack, mode (1 stereo)
constexpr uint8_t VOC_NEW_SOUND = 9;  // u32 rate, bits, channels, u16 format, 4 reserved
constexpr uint8_t VOC_LAST_TYPE = 9;

constexpr int32_t VOC_SOUND_HEADER = 2;  // bytes before the samples of a type 1 block
constexpr int32_t VOC_EXTENDED_SIZE = 4;
constexpr int32_t VOC_NEW_SOUND_HEADER = 12;  // bytes before the samples of a type 9 block
constexpr uint16_t VOC_FORMAT_PCM8 = 0;
constexpr uint16_t VOC_FORMAT_PCM16 = 4;
constexpr uint16_t VOC_REPEAT_ENDLESS = 0xFFFF;

// Rates of the time-constant blocks: 256000000 / (65536 - (t << 8)) for type 1,
// 256000000 / (65536 - t16) for type 8.
constexpr uint32_t VOC_TIME_BASE = 256000000u;

// WAV: "RIFF" at 0, "WAVE" at 8, "fmt " at 12 with its length at 16 and the PCM format
// record from 20 (tag, channels, rate at 24, byte rate, block align, bits at 34); the "data"
// chunk header follows right after the format chunk, at 20 + its length.
constexpr int32_t WAV_FORMAT_CHUNK = 12;
constexpr int32_t WAV_FORMAT_START = 20;
constexpr int32_t WAV_FORMAT_MIN_SIZE = 16;
constexpr int32_t WAV_TAG_FIELD = 20;
constexpr int32_t WAV_CHANNELS_FIELD = 22;
constexpr int32_t WAV_RATE_FIELD = 24;
constexpr int32_t WAV_BITS_FIELD = 34;
constexpr uint16_t WAV_TAG_PCM = 1;
constexpr int32_t WAV_CHUNK_HEADER_SIZE = 8;
