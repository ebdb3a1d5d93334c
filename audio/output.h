// Audio output driver: opens the device through SDL2_mixer and plays the mixer's ring of
// divisions on channel 0 through a channel effect that runs on SDL's audio thread. Owns the
// audio lock that every game-thread change to the mixer's shared state is made under.
// This header is free of SDL; the SDL2_mixer calls live in output.cpp only.
#pragma once

#include <cstdint>

constexpr int32_t AUDIO_DRIVER_OK = 0;
constexpr int32_t AUDIO_DRIVER_INIT_FAILED = 1;
constexpr int32_t AUDIO_DRIVER_ALREADY_BEGUN = 2;
constexpr int32_t AUDIO_DRIVER_MIXER_FAILED = 3;

// Mode bits given to audio_driver_begin.
constexpr int32_t AUDIO_MODE_STEREO = 1;
constexpr int32_t AUDIO_MODE_16BIT = 2;

constexpr int32_t AUDIO_SILENT_CHUNK_SIZE = 4096;

// Where the output goes: the SDL2_mixer device, or no device at all (tests and tools call
// audio_driver_effect or the mixer's service routine themselves; nothing runs on its own).
constexpr int32_t AUDIO_DEVICE_SDL = 0;
constexpr int32_t AUDIO_DEVICE_NONE = 1;

extern int32_t audio_driver_device;
extern int32_t audio_driver_error;

// Start-up state: not begun, error 0, the SDL device.
void audio_driver_reset();

// Starts SDL's audio subsystem; 0, or -1 with error 1 after printing SDL's reason.
int32_t audio_driver_open();

// Opens the device at rate with the mode's format and channels, registers the channel effect
// and starts the silent looping chunk; service is called on the audio thread for every new
// division and returns the index of the division it filled. The ring (ring_size bytes in divisions
// of equal size) stays the caller's. 0, or -1 with error 2 (already begun) or 3 (the device did not
// open as asked).
int32_t audio_driver_begin(uint8_t* ring, int32_t ring_size, int32_t divisions, int32_t rate,
                           int32_t mode, int32_t (*service)());

// Halts channel 0, frees the chunk and closes the device; nothing when not begun. Never call
// it while holding the audio lock (the audio thread takes the lock inside SDL's).
void audio_driver_end();

// The playback rate given to audio_driver_begin.
int32_t audio_driver_rate();

// Frames per device buffer for a rate: 50 ms rounded up to whole divisions.
int32_t audio_driver_chunk_frames(int32_t rate, int32_t frames_per_division);

// The text of a driver error code; -1 and -2 give the current code's.
const char* audio_driver_error_text(int32_t code);

// The channel effect: fills length bytes of stream with the ring's divisions, carrying the
// part of a division not yet handed out over to the next call. Takes the audio lock.
void audio_driver_effect(int channel, void* stream, int length, void* user_data);

// The audio lock (recursive): the audio thread holds it while it produces divisions, the game
// thread around every change to voices, levels and reverb settings.
void audio_driver_lock();
void audio_driver_unlock();

// Holds the audio lock for a scope.
struct audio_guard_t
{
    audio_guard_t()
    {
        audio_driver_lock();
    }
    ~audio_guard_t()
    {
        audio_driver_unlock();
    }
    audio_guard_t(const audio_guard_t&) = delete;
    audio_guard_t& operator=(const audio_guard_t&) = delete;
};
