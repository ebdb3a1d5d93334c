// Helpers for the audio tests: the mixer opened without a device, divisions rendered by
// calling its service routine, a done hook that records callback values, small sounds.
#pragma once

#include <cstdint>
#include <vector>

// Callback values the recording hook saw, in order.
extern std::vector<int32_t> audio_test_done;

void audio_test_hook(int32_t callback_value);

// Resets the audio modules and opens the mixer (through the effect manager) on no device,
// with the recording hook installed.
void audio_test_open(int32_t rate, int32_t voices = 8, int32_t channels = 2, int32_t bits = 16);

// Closes and resets the audio modules.
void audio_test_close();

// Runs the service routine until at least frames frames are produced; the output values in
// order (channels per frame), 16-bit or 8-bit as opened.
std::vector<int16_t> audio_test_render16(int32_t frames);
std::vector<uint8_t> audio_test_render8(int32_t frames);

// A 16-bit mono WAV of the samples at a rate.
std::vector<uint8_t> audio_test_wav16(uint32_t rate, const std::vector<int16_t>& samples);

// Distinct non-zero test samples: a fixed pseudo-random sequence within +-amplitude.
std::vector<int16_t> audio_test_samples(int32_t count, int32_t amplitude = 20000,
                                        uint32_t seed = 1);
