// Audio output driver over SDL2_mixer: a silent looping chunk on channel 0 whose samples the
// channel effect replaces with the mixer's ring divisions.
#include "audio/output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Feeds the device by asking the mixer for one division at a time. audio_driver_begin records the
// ring's layout and starts a looping chunk on channel 0; from then on SDL's audio thread calls
// audio_driver_effect, which writes filled divisions over the chunk's samples. The bytes left of
// the last division carry over between calls, so device buffers and divisions need not match in
// size. audio_driver_open comes first, and audio_driver_end undoes audio_driver_begin.
int32_t audio_driver_device = AUDIO_DEVICE_SDL;
int32_t audio_driver_error = AUDIO_DRIVER_OK;

static bool driver_begun = false;
static int32_t (*driver_service)() = nullptr;
static uint8_t* driver_ring = nullptr;
static int32_t driver_division_size = 0;
static int32_t driver_divisions = 0;
static int32_t driver_rate = 0;
// Bytes at the end of division driver_current not yet handed out. Between effect calls it stays
// below driver_division_size, and 0 makes the next call start with a new division.
static int32_t driver_bytes_left = 0;
static uint8_t* silent_buffer = nullptr;
static Mix_Chunk* silent_chunk = nullptr;

// Recursive: the done hook runs under it and may call back into the mixer.
static std::recursive_mutex audio_lock;

// The division the service routine filled last.
static int32_t driver_current = 0;

// Only sets variables: it neither halts the channel nor closes the device, so audio_driver_end has
// to come before it when output is running.
void audio_driver_reset()
{
    driver_begun = false;
    driver_service = nullptr;
    driver_ring = nullptr;
    driver_division_size = 0;
    driver_divisions = 0;
    driver_rate = 0;
    driver_bytes_left = 0;
    driver_current = 0;
    audio_driver_error = AUDIO_DRIVER_OK;
    audio_driver_device = AUDIO_DEVICE_SDL;
}

int32_t audio_driver_open()
{
    audio_driver_error = AUDIO_DRIVER_OK;
    if (audio_driver_device != AUDIO_DEVICE_SDL)
    {
        return 0;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE) < 0)
    {
        std::printf("SDL_InitSubSystem: %s", SDL_GetError());
        audio_driver_error = AUDIO_DRIVER_INIT_FAILED;
        return -1;
    }
    return 0;
}

int32_t audio_driver_chunk_frames(int32_t rate, int32_t frames_per_division)
{
    // 5/100 of a second. At 44100 this gives 2205 frames; with divisions of 256 frames the
    // rounding below makes it (2205 + 255) / 256 = 9 divisions, so 2304 frames.
    int32_t frames = static_cast<int32_t>(static_cast<int64_t>(rate) * 5 / 100);
    if (frames_per_division <= 0)
    {
        return frames;
    }
    return (frames + frames_per_division - 1) / frames_per_division * frames_per_division;
}

// Stops channel 0, frees the silent chunk and its buffer and closes the device, in that order.
// Halting the channel also removes its effect: no division is asked for after this.
static void release_device()
{
    Mix_HaltChannel(0);
    if (silent_chunk != nullptr)
    {
        Mix_FreeChunk(silent_chunk);
        silent_chunk = nullptr;
    }
    // Mix_QuickLoad_RAW made the chunk point at this buffer without owning it, so Mix_FreeChunk
    // leaves it to be freed here. A null buffer is fine for free.
    std::free(silent_buffer);
    silent_buffer = nullptr;
    // SDL2_mixer counts opens, so this gives back one open, and the device stays up while the
    // music layer still holds its own.
    Mix_CloseAudio();
}

int32_t audio_driver_begin(uint8_t* ring, int32_t ring_size, int32_t divisions, int32_t rate,
                           int32_t mode, int32_t (*service)())
{
    if (driver_begun)
    {
        audio_driver_error = AUDIO_DRIVER_ALREADY_BEGUN;
        return -1;
    }
    // A ring_size of at least divisions gives every division one byte or more, which keeps the
    // copy loop in audio_driver_effect moving forward.
    if (ring == nullptr || divisions <= 0 || ring_size < divisions || rate <= 0)
    {
        audio_driver_error = AUDIO_DRIVER_MIXER_FAILED;
        return -1;
    }
    // Stored before the channel starts, because the audio thread may call the effect as soon as it
    // plays.
    driver_service = service;
    driver_ring = ring;
    driver_division_size = ring_size / divisions;
    driver_divisions = divisions;
    driver_rate = rate;
    driver_bytes_left = 0;
    driver_current = 0;

    int32_t bytes_per_sample = (mode & AUDIO_MODE_16BIT) != 0 ? 2 : 1;
    int32_t channels = (mode & AUDIO_MODE_STEREO) != 0 ? 2 : 1;
    // A division of 1024 bytes in 16-bit stereo holds 1024 / 2 / 2 = 256 frames.
    int32_t frames_per_division = driver_division_size / bytes_per_sample / channels;
    int32_t chunk = audio_driver_chunk_frames(rate, frames_per_division);

    if (audio_driver_device != AUDIO_DEVICE_SDL)
    {
        driver_begun = true;
        return 0;
    }

    Uint16 format = (mode & AUDIO_MODE_16BIT) != 0 ? AUDIO_S16SYS : AUDIO_U8;
    // No changes allowed: SDL converts to whatever the hardware wants, so the ring's layout
    // and the mixer's steps stay those asked for.
    if (Mix_OpenAudioDevice(rate, format, channels, chunk, nullptr, 0) < 0)
    {
        std::printf("Mix_OpenAudio: failed to open audio: %s\n", SDL_GetError());
        audio_driver_error = AUDIO_DRIVER_MIXER_FAILED;
        return -1;
    }
    int got_rate = 0;
    Uint16 got_format = 0;
    int got_channels = 0;
    // The device may have been open already (the music layer shares it) in another layout.
    if (Mix_QuerySpec(&got_rate, &got_format, &got_channels) == 0 || got_rate != rate ||
        got_format != format || got_channels != channels)
    {
        std::printf("Mix_OpenAudio: failed to open audio: %s\n",
                    "the device is open in another format");
        // Gives back the open made just above, so that the failed call leaves no extra one in
        // SDL2_mixer's count.
        Mix_CloseAudio();
        audio_driver_error = AUDIO_DRIVER_MIXER_FAILED;
        return -1;
    }

    // Registered before the channel plays, so that the first samples already come from the ring.
    // Mix_RegisterEffect returns 0 on failure.
    bool registered = Mix_RegisterEffect(0, audio_driver_effect, nullptr, nullptr) != 0;
    silent_buffer = static_cast<uint8_t*>(std::calloc(AUDIO_SILENT_CHUNK_SIZE, 1));
    if (registered && silent_buffer != nullptr)
    {
        if ((mode & AUDIO_MODE_16BIT) == 0)
        {
            // Unsigned 8-bit samples rest at the midpoint 0x80; for signed 16-bit the zeros from
            // calloc are already silence.
            std::memset(silent_buffer, 0x80, AUDIO_SILENT_CHUNK_SIZE);
        }
        silent_chunk = Mix_QuickLoad_RAW(silent_buffer, AUDIO_SILENT_CHUNK_SIZE);
    }
    // The first -1 loops the chunk without end and the second sets no time limit, so the effect
    // keeps being called until the channel is halted. A failed registration or allocation also
    // lands here, with a null chunk.
    if (silent_chunk == nullptr || Mix_PlayChannelTimed(0, silent_chunk, -1, -1) < 0)
    {
        std::printf("Mix_OpenAudio: failed to open audio: %s\n", SDL_GetError());
        release_device();
        audio_driver_error = AUDIO_DRIVER_MIXER_FAILED;
        return -1;
    }
    driver_begun = true;
    return 0;
}

void audio_driver_end()
{
    if (!driver_begun)
    {
        return;
    }
    if (audio_driver_device == AUDIO_DEVICE_SDL)
    {
        release_device();
    }
    driver_begun = false;
}

// For divisions of 1024 bytes and a length of 1500, the first call copies 1024 bytes, then 476 of
// the next division, and leaves 548. The following call resumes at offset 1024 - 548 = 476 of that
// same division.
void audio_driver_effect(int channel, void* stream, int length, void* user_data)
{
    (void)channel;
    (void)user_data;
    uint8_t* out = static_cast<uint8_t*>(stream);
    audio_driver_lock();
    // Without a service routine or a division size the stream is left as it came, which on channel
    // 0 is the silent chunk.
    if (driver_service == nullptr || driver_division_size <= 0)
    {
        audio_driver_unlock();
        return;
    }
    if (driver_bytes_left > 0 && length > 0)
    {
        int32_t n = std::min(driver_bytes_left, static_cast<int32_t>(length));
        const uint8_t* from = driver_ring + driver_current * driver_division_size +
                              (driver_division_size - driver_bytes_left);
        std::memcpy(out, from, static_cast<size_t>(n));
        driver_bytes_left -= n;
        out += n;
        length -= n;
    }
    while (length > 0)
    {
        int32_t filled = driver_service();
        // An index outside the ring falls back to division 0, so the copy stays inside the ring's
        // memory.
        driver_current = filled >= 0 && filled < driver_divisions ? filled : 0;
        int32_t n = std::min(static_cast<int32_t>(length), driver_division_size);
        std::memcpy(out, driver_ring + driver_current * driver_division_size,
                    static_cast<size_t>(n));
        // Above 0 only when the stream filled up before the division ran out, which also ends the
        // loop.
        driver_bytes_left = driver_division_size - n;
        out += n;
        length -= n;
    }
    audio_driver_unlock();
}

// Still answers after audio_driver_end; 0 until audio_driver_begin has accepted its arguments.
int32_t audio_driver_rate()
{
    return driver_rate;
}

const char* audio_driver_error_text(int32_t code)
{
    // These are the general failure results, not driver codes, so they are exchanged for the
    // stored error before the switch.
    if (code == -1 || code == -2)
    {
        code = audio_driver_error;
    }
    switch (code)
    {
    case AUDIO_DRIVER_OK:
        return "SDL Driver ok.";
    case AUDIO_DRIVER_INIT_FAILED:
        return "SDL Audio initialization failed.";
    case AUDIO_DRIVER_ALREADY_BEGUN:
        return "SDL Mixer already initialized.";
    case AUDIO_DRIVER_MIXER_FAILED:
        return "SDL Mixer initialization failed.";
    default:
        return "Unknown SDL Driver error.";
    }
}

// Each call needs its own unlock from the same thread. The effect takes this lock while SDL
// already holds its audio lock, so taking them in the opposite order can deadlock.
void audio_driver_lock()
{
    audio_lock.lock();
}

void audio_driver_unlock()
{
    audio_lock.unlock();
}
