// The mixer's floating-point reverb: a delay line with fixed taps that adds a reverberated
// copy of each mixed division back into the mix. Owns the delay buffer and its mutex, and the
// amount, level and length settings the effect manager writes under the audio lock.
#pragma once

#include <cstdint>

constexpr int32_t REVERB_TAP_COUNT = 22;
constexpr int32_t REVERB_DEFAULT_LENGTH = 14320;
constexpr int32_t REVERB_MIN_LENGTH = 256;
constexpr int32_t REVERB_MAX_LENGTH = 65536;
constexpr int32_t REVERB_LEVEL_NONE = -1;
constexpr int32_t REVERB_BASE_RATE = 22050;

extern int32_t MV_ReverbAmount;        // 0-63; 0 is off
extern int32_t MV_ReverbLevel;         // amount x master volume / 255, or REVERB_LEVEL_NONE
extern int32_t MV_ReverbLengthFactor;  // 256-65536

// Start-up state: no buffer, amount 0, level none, default length.
void MV_ResetReverb();

// Delay-buffer length in doubles for a playback rate and length factor.
int32_t MV_ReverbDelay(int32_t rate, int32_t length_factor);

// Tap t of the 22 (0-based) at a playback rate.
int32_t MV_ReverbTap(int32_t rate, int32_t t);

// Adds the reverberated copy of frames frames of the mix (channels values each, 1 or 2) at
// the playback rate, scaled by level / 63. (Re)allocates and clears the delay buffer when its
// length changed. Runs on the audio thread under the reverb mutex.
void MV_FPReverb(double* mix, int32_t frames, int32_t channels, int32_t rate, int32_t level);

// Frees the delay buffer under the reverb mutex (game thread; also at mixer close).
void MV_FreeReverb();
