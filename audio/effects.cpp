// The sound-effect manager over the voice mixer, the reverb and the output driver.
#include "audio/effects.h"

#include <algorithm>

#include "audio/mixer.h"
#include "audio/output.h"
#include "audio/reverb.h"

// Passes the game's sound calls on to the mixer and the output driver, and keeps a small state of
// its own: whether it is open, which device was asked for and the last error. When a mixer call
// fails, FX_MIXER_ERROR is stored here while the mixer's own code stays in MV_ErrorCode, where
// FX_DescribeError finds the detailed text. Success does not clear FX_ErrorCode; FX_Reset does.
// MV_Open resets volume, stereo swap, reverb and done hook, so these must be set after FX_Open.
int32_t FX_Installed = 0;
int32_t FX_SoundDevice = 0;
int32_t FX_ErrorCode = FX_OK;

// Touches only these three variables, not the mixer. Close an open manager first, since FX_Close
// does nothing once FX_Installed is 0.
void FX_Reset()
{
    FX_Installed = 0;
    FX_SoundDevice = 0;
    FX_ErrorCode = FX_OK;
}

const char* FX_DescribeError(int32_t code)
{
    // A failed call's return value can be passed straight in: a start that gave -2 left code 3,
    // which leads to the mixer's current text.
    if (code == -1 || code == -2)
    {
        code = FX_ErrorCode;
    }
    switch (code)
    {
    case FX_OK:
        return "Fx ok\n";
    case FX_DRIVER_ERROR:
        return audio_driver_error_text(-1);
    case FX_INVALID_DEVICE:
        return "Invalid Sound Fx device.\n";
    case FX_MIXER_ERROR:
        return MV_ErrorString(-1);
    case FX_DPMI_ERROR:
        return "DPMI Error in FX_MAN.\n";
    default:
        return "Unknown Fx error code.\n";
    }
}

int32_t FX_Open(int32_t device, int32_t voices, int32_t channels, int32_t bits, int32_t rate)
{
    if (FX_Installed)
    {
        FX_Close();
    }
    // Stored before the check, so after a refused open FX_SetDoneHook keeps failing until device 0
    // is opened or FX_Reset runs.
    FX_SoundDevice = device;
    if (device != 0)
    {
        FX_ErrorCode = FX_INVALID_DEVICE;
        return -1;
    }
    if (MV_Open(0, rate, voices, channels, bits) != 0)
    {
        FX_ErrorCode = FX_MIXER_ERROR;
        return -1;
    }
    FX_Installed = 1;
    return 0;
}

int32_t FX_Close()
{
    if (!FX_Installed)
    {
        return 0;
    }
    if (FX_SoundDevice != 0)
    {
        FX_ErrorCode = FX_INVALID_DEVICE;
        return -1;
    }
    // On failure FX_Installed stays 1, so the close can be tried again.
    if (MV_Close() != 0)
    {
        FX_ErrorCode = FX_MIXER_ERROR;
        return -1;
    }
    FX_Installed = 0;
    return 0;
}

int32_t FX_SetDoneHook(void (*hook)(int32_t callback_value))
{
    if (FX_SoundDevice != 0)
    {
        FX_ErrorCode = FX_INVALID_DEVICE;
        return -1;
    }
    MV_SetDoneHook(hook);
    return 0;
}

void FX_SetMasterVolume(int32_t volume)
{
    MV_MasterVolume = std::clamp(volume, 0, 255);
}

void FX_SetStereoSwap(int32_t swap)
{
    MV_SwapLeftRight = swap;
}

int32_t FX_StereoSwapped()
{
    return MV_SwapLeftRight;
}

void FX_SetReverbAmount(int32_t amount)
{
    audio_driver_lock();
    // Scales 0-255 down to 0-63: 128 gives 32, and 1 to 3 give 0, which the service routine treats
    // as no reverb. Amount and level change under one lock because that routine reads both.
    MV_ReverbAmount = (64 * std::clamp(amount, 0, 255)) >> 8;
    MV_ReverbLevel = MV_ReverbAmount * MV_MasterVolume / 255;
    audio_driver_unlock();
    // The buffer goes only after the amount is 0, so service runs from then on skip the reverb.
    if (amount == 0)
    {
        MV_FreeReverb();
    }
}

void FX_SetReverbLength(int32_t length)
{
    if (length != 0)
    {
        audio_driver_lock();
        MV_ReverbLengthFactor = std::clamp(length, REVERB_MIN_LENGTH, REVERB_MAX_LENGTH);
        audio_driver_unlock();
    }
}

// Mixer handles start at 1, so a negative value can only mean failure.
static int32_t started(int32_t handle)
{
    if (handle < 0)
    {
        FX_ErrorCode = FX_MIXER_ERROR;
        return -2;
    }
    return handle;
}

int32_t FX_StartVocLooped(const uint8_t* file, int32_t length, int32_t loop_start, int32_t loop_end,
                          int32_t pitch, int32_t volume, int32_t left, int32_t right,
                          int32_t priority, int32_t callback_value)
{
    return started(MV_StartVocLooped(file, length, loop_start, loop_end, pitch, volume, left, right,
                                     priority, callback_value));
}

int32_t FX_StartWavLooped(const uint8_t* file, int32_t length, int32_t loop_start, int32_t loop_end,
                          int32_t pitch, int32_t volume, int32_t left, int32_t right,
                          int32_t priority, int32_t callback_value)
{
    return started(MV_StartWavLooped(file, length, loop_start, loop_end, pitch, volume, left, right,
                                     priority, callback_value));
}

int32_t FX_StartVocPlaced(const uint8_t* file, int32_t length, int32_t pitch, int32_t angle,
                          int32_t distance, int32_t priority, int32_t callback_value)
{
    return started(
        MV_StartVocPlaced(file, length, pitch, angle, distance, priority, callback_value));
}

int32_t FX_StartWavPlaced(const uint8_t* file, int32_t length, int32_t pitch, int32_t angle,
                          int32_t distance, int32_t priority, int32_t callback_value)
{
    return started(
        MV_StartWavPlaced(file, length, pitch, angle, distance, priority, callback_value));
}

// Folds the mixer's different failure values, such as -1 and -2 from MV_RepositionVoice, into -2.
static int32_t done(int32_t result)
{
    if (result != 0)
    {
        FX_ErrorCode = FX_MIXER_ERROR;
        return -2;
    }
    return 0;
}

int32_t FX_Reposition(int32_t handle, int32_t angle, int32_t distance)
{
    return done(MV_RepositionVoice(handle, angle, distance));
}

int32_t FX_Halt(int32_t handle)
{
    return done(MV_EndVoice(handle));
}

int32_t FX_HaltAll()
{
    return done(MV_EndAllVoices());
}
