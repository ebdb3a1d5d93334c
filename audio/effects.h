// The sound-effect manager: the interface the game's sound layer calls to open and close the
// mixer, set volumes, reverb and stereo swap, start, move and stop sounds, and turn error
// codes into texts. Owns the open flag, the device number and its error code. Game thread;
// FX_Open and FX_Close never with the audio lock held (they open and close the device).
#pragma once

#include <cstdint>

constexpr int32_t FX_OK = 0;
constexpr int32_t FX_DRIVER_ERROR = 1;
constexpr int32_t FX_INVALID_DEVICE = 2;
constexpr int32_t FX_MIXER_ERROR = 3;
constexpr int32_t FX_DPMI_ERROR = 4;

extern int32_t FX_Installed;
extern int32_t FX_SoundDevice;
extern int32_t FX_ErrorCode;

// Start-up state: closed, device 0, error 0.
void FX_Reset();

// The text of an effect-manager error code (codes 1 and 3 give the driver's and the mixer's
// current texts); -1 and -2 give the current code's.
const char* FX_DescribeError(int32_t code);

// Opens the mixer on device 0 (the only one) with voices, channels, bits and rate; closes
// first when open. 0, or -1 with error 2 (another device) or 3.
int32_t FX_Open(int32_t device, int32_t voices, int32_t channels, int32_t bits, int32_t rate);

// Closes the mixer; 0 when not open; -1 with error 2 or 3.
int32_t FX_Close();

// Sets the function called with a sound's callback value when its voice ends; -1 with error 2
// when the device is not 0.
int32_t FX_SetDoneHook(void (*hook)(int32_t callback_value));

// Master volume 0-255 (clamped), for sounds started or moved afterwards.
void FX_SetMasterVolume(int32_t volume);

void FX_SetStereoSwap(int32_t swap);
int32_t FX_StereoSwapped();

// Reverb amount from a 0-255 setting; 0 turns the reverb off and frees its buffer.
void FX_SetReverbAmount(int32_t amount);

// Reverb length factor, clamped to 256-65536; 0 leaves it unchanged.
void FX_SetReverbLength(int32_t length);

// Start sounds from whole file images of length bytes (see MV_StartVocLooped); the voice
// handle, or -2 with error 3.
int32_t FX_StartVocLooped(const uint8_t* file, int32_t length, int32_t loop_start, int32_t loop_end,
                          int32_t pitch, int32_t volume, int32_t left, int32_t right,
                          int32_t priority, int32_t callback_value);
int32_t FX_StartWavLooped(const uint8_t* file, int32_t length, int32_t loop_start, int32_t loop_end,
                          int32_t pitch, int32_t volume, int32_t left, int32_t right,
                          int32_t priority, int32_t callback_value);
int32_t FX_StartVocPlaced(const uint8_t* file, int32_t length, int32_t pitch, int32_t angle,
                          int32_t distance, int32_t priority, int32_t callback_value);
int32_t FX_StartWavPlaced(const uint8_t* file, int32_t length, int32_t pitch, int32_t angle,
                          int32_t distance, int32_t priority, int32_t callback_value);

// New placement of a playing sound; 0, or -2 with error 3.
int32_t FX_Reposition(int32_t handle, int32_t angle, int32_t distance);

// Ends one sound (its done hook runs) or all of them; 0, or -2 with error 3.
int32_t FX_Halt(int32_t handle);
int32_t FX_HaltAll();
