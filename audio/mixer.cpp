// The voice pool and its two lists, handles and priorities, levels and placement, the pan and
// pitch tables, opening and closing the output, and the service routine.
#include "audio/mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/mixer_local.h"
#include "audio/output.h"
#include "audio/reverb.h"

// Plays many sounds at once by mixing voices from a fixed pool into a ring of divisions that the
// output driver plays. A voice sits on the free list or the playing list: mv_take_voice removes
// one from the free list, mv_enlist puts it among the playing ones, and ending it sends it back.
// The driver calls MV_FillNextBuffer, which mixes each playing voice into a buffer of doubles,
// adds reverb, converts the result into the next division and then runs the done hooks. Game calls
// and the service routine share the lists and levels, so they meet under the audio lock. MV_Open
// must succeed before voices can play.
int32_t MV_Installed = 0;
int32_t MV_ErrorCode = MV_OK;
int32_t MV_MaxVoices = 0;
int32_t MV_VoicesActive = 0;
int32_t MV_MixRate = 0;
int32_t MV_Channels = 1;
int32_t MV_Bits = 8;
int32_t MV_MasterVolume = 255;
int32_t MV_SwapLeftRight = 0;
int32_t MV_NumberOfDivisions = 0;
int32_t MV_DivisionBytes = 0;
int32_t MV_CurrentDivision = 0;
uint8_t* MV_Ring = nullptr;
double* MV_MixBuffer = nullptr;
uint32_t MV_PitchTable[MV_PITCH_SEMITONES * MV_PITCH_STEPS];
uint8_t MV_PanTable[MV_PAN_ANGLES][MV_PAN_DISTANCES][2];
int32_t EnableCubic = 0;

static voice_rec* voice_pool = nullptr;
// Sentinels of two circular lists that link records inside voice_pool. A list is empty when its
// sentinel points at itself, so insertion and removal need no special case for the ends.
static voice_rec playing_list;
static voice_rec free_list;
// Not reset by MV_Open, so a handle kept from before a reopening does not soon match a new voice.
static int32_t last_handle = 0;
static void (*done_hook)(int32_t) = nullptr;
static uint8_t* ring_block = nullptr;
static uint8_t silence_value = 0;
// Callback values of the voices that ended during one service run.
static int32_t* ended_values = nullptr;

// Attenuation in eighths by pan angle.
static constexpr uint8_t LEFT_EIGHTHS[MV_PAN_ANGLES] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// An entry of 0 leaves the side at full level and 8 silences it: at index 8 the left is cut
// completely, at index 24 the right.
static constexpr uint8_t RIGHT_EIGHTHS[MV_PAN_ANGLES] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 8, 8, 6, 5, 4, 3, 2, 1, 0};

static void list_init(voice_rec* sentinel)
{
    sentinel->next = sentinel;
    sentinel->previous = sentinel;
}

// Clears the voice's own links afterwards, so it must be on a list when this is called; a second
// call would follow null pointers.
static void list_unlink(voice_rec* voice)
{
    voice->previous->next = voice->next;
    voice->next->previous = voice->previous;
    voice->next = nullptr;
    voice->previous = nullptr;
}

static void list_insert_after(voice_rec* at, voice_rec* voice)
{
    voice->next = at->next;
    voice->previous = at;
    at->next->previous = voice;
    at->next = voice;
}

static void fill_tables()
{
    for (int32_t s = 0; s < MV_PITCH_SEMITONES; s++)
    {
        for (int32_t k = 0; k < MV_PITCH_STEPS; k++)
        {
            // Each entry is a 16.16 factor for 100 cents per semitone and 4 per step: semitone 7,
            // step 0 is 700 cents and gives 98193, about 1.498 times the speed.
            double cents = 100.0 * s + 4.0 * k;
            MV_PitchTable[s * MV_PITCH_STEPS + k] =
                static_cast<uint32_t>(std::llround(65536.0 * std::pow(2.0, cents / 1200.0)));
        }
    }
    for (int32_t v = 0; v < MV_PAN_DISTANCES; v++)
    {
        // Level falls in a straight line from 255 at distance step 0 to 0 at step 63. At step 0
        // and angle 4 the left loses 4 * 255 / 8 = 127 and becomes 128, while the right stays 255.
        int32_t c = (63 - v) * 255 / 63;
        for (int32_t a = 0; a < MV_PAN_ANGLES; a++)
        {
            MV_PanTable[a][v][0] = static_cast<uint8_t>(c - LEFT_EIGHTHS[a] * c / 8);
            MV_PanTable[a][v][1] = static_cast<uint8_t>(c - RIGHT_EIGHTHS[a] * c / 8);
        }
    }
}

// Also works after a partly failed allocation, since free accepts null. The sentinels are reset
// because they may still point into the freed pool; MV_Ring is only an alias of ring_block and is
// not freed itself.
static void free_buffers()
{
    std::free(voice_pool);
    voice_pool = nullptr;
    std::free(ended_values);
    ended_values = nullptr;
    std::free(ring_block);
    ring_block = nullptr;
    MV_Ring = nullptr;
    std::free(MV_MixBuffer);
    MV_MixBuffer = nullptr;
    list_init(&playing_list);
    list_init(&free_list);
    MV_MaxVoices = 0;
    MV_VoicesActive = 0;
}

void MV_Reset()
{
    // Closing comes first so that the driver has stopped using the ring before free_buffers
    // releases it.
    if (MV_Installed)
    {
        MV_Close();
    }
    free_buffers();
    MV_ResetReverb();
    MV_Installed = 0;
    MV_ErrorCode = MV_OK;
    MV_MixRate = 0;
    MV_Channels = 1;
    MV_Bits = 8;
    MV_MasterVolume = 255;
    MV_SwapLeftRight = 0;
    MV_NumberOfDivisions = 0;
    MV_DivisionBytes = 0;
    MV_CurrentDivision = 0;
    last_handle = 0;
    done_hook = nullptr;
    EnableCubic = 0;
    fill_tables();
}

const char* MV_ErrorString(int32_t code)
{
    if (code == -1 || code == -2)
    {
        code = MV_ErrorCode;
    }
    switch (code)
    {
    case 0:
        return "Zivadazi ok.\n";
    case 1:
        return "Selected sound card is not supported by Zivadazi.\n";
    case 2:
        return "Zivadazi not installed.\n";
    case 3:
        return "No free voices available to Zivadazi.\n";
    case 4:
        return "Out of memory in Zivadazi.\n";
    case 5:
        return "No voice with matching handle found.\n";
    case 10:
        return "DPMI Error in Zivadazi.\n";
    case 11:
        return "Invalid VOC file passed in to Zivadazi.\n";
    case 12:
        return "Invalid WAV file passed in to Zivadazi.\n";
    case 13:
        return "Invalid mix mode request in Zivadazi.\n";
    case 14:
        return "Sound Source playback failed.\n";
    case 15:
        return "Playback failed, possibly due to an invalid or conflicting IRQ.\n";
    case 16:
        return "Playback failed, possibly due to an invalid or conflicting DMA channel.\n";
    case 17:
        return "Playback failed, possibly due to an invalid or conflicting DMA channel.  \n"
               "Make sure the 16-bit DMA channel is correct.\n";
    case 18:
        return "Null record function passed to MV_StartRecording.\n";
    default:
        return "Unknown Zivadazi error code.\n";
    }
}

int32_t MV_Open(int32_t card, int32_t rate, int32_t voices, int32_t channels, int32_t bits)
{
    (void)card;
    if (MV_Installed)
    {
        MV_Close();
    }
    voices = std::max(voices, 0);
    list_init(&playing_list);
    list_init(&free_list);
    // The extra element keeps the request above zero bytes when voices is 0, so a null result
    // means only that memory ran out.
    voice_pool =
        static_cast<voice_rec*>(std::calloc(static_cast<size_t>(voices) + 1, sizeof(voice_rec)));
    ended_values =
        static_cast<int32_t*>(std::calloc(static_cast<size_t>(voices) + 1, sizeof(int32_t)));
    ring_block = static_cast<uint8_t*>(std::malloc(MV_RING_BLOCK_SIZE));
    if (voice_pool == nullptr || ended_values == nullptr || ring_block == nullptr)
    {
        free_buffers();
        MV_ErrorCode = MV_NO_MEMORY;
        return -1;
    }
    for (int32_t i = 0; i < voices; i++)
    {
        voice_pool[i] = voice_rec{};
        // Inserting after the sentinel's previous link appends at the tail, so voices are first
        // handed out in pool order.
        list_insert_after(free_list.previous, &voice_pool[i]);
    }
    MV_MaxVoices = voices;
    MV_VoicesActive = 0;
    MV_SwapLeftRight = 0;
    if (audio_driver_open() < 0)
    {
        free_buffers();
        MV_ErrorCode = MV_DRIVER_FAILED;
        return -1;
    }

    // Set before the remaining steps that can fail, because MV_Close does its cleanup only when
    // this is 1. Those failure paths store their error code after the cleanup, so the caller sees
    // why the open failed.
    MV_Installed = 1;
    done_hook = nullptr;
    MV_ReverbAmount = 0;
    MV_ReverbLevel = REVERB_LEVEL_NONE;
    MV_MixRate = rate;
    // Unsupported requests fall back instead of failing: any channel count but 2 becomes mono, any
    // depth but 16 becomes 8 bits. Stereo at 16 bits gives frames of 4 bytes, and division size
    // and count follow from that.
    MV_Channels = channels == 2 ? 2 : 1;
    MV_Bits = bits == 16 ? 16 : 8;
    int32_t mode =
        (MV_Channels == 2 ? AUDIO_MODE_STEREO : 0) | (MV_Bits == 16 ? AUDIO_MODE_16BIT : 0);
    int32_t frame_bytes = MV_Channels * (MV_Bits / 8);
    MV_DivisionBytes = MV_DIVISION_FRAMES * frame_bytes;
    MV_NumberOfDivisions = MV_RING_SIZE / MV_DivisionBytes;
    // Eight-bit samples are unsigned with their middle at 0x80. Both values repeat the same byte,
    // so a plain memset can silence the ring.
    silence_value = MV_Bits == 16 ? 0 : 0x80;
    MV_ReverbLengthFactor = REVERB_DEFAULT_LENGTH;
    MV_Ring = ring_block;
    fill_tables();
    MV_MasterVolume = 255;

    MV_MixBuffer =
        static_cast<double*>(std::calloc(static_cast<size_t>(MV_Channels * 2048 + 1024), 1));
    if (MV_MixBuffer == nullptr)
    {
        MV_Close();
        MV_ErrorCode = MV_NO_MEMORY;
        return -1;
    }
    std::memset(MV_Ring, silence_value, MV_RING_SIZE);
    // The service routine advances before it fills, so its first run writes the division after
    // this one. Set before the driver starts, as the callback may run from then on.
    MV_CurrentDivision = 1;
    if (audio_driver_begin(MV_Ring, MV_RING_SIZE, MV_NumberOfDivisions, rate, mode,
                           MV_FillNextBuffer) < 0)
    {
        MV_Close();
        MV_ErrorCode = MV_DRIVER_FAILED;
        return -1;
    }
    // The driver may already be calling the service routine, which reads the rate. The rate the
    // driver reports replaces the requested one because voice steps are computed from it.
    audio_guard_t guard;
    MV_MixRate = audio_driver_rate();
    return 0;
}

int32_t MV_Close()
{
    if (!MV_Installed)
    {
        MV_ErrorCode = MV_NOT_INSTALLED;
        return -1;
    }
    // Runs the done hooks of voices still playing, while the pool and the hook are still there.
    MV_EndAllVoices();
    // Outside the audio lock: stopping the device waits for the audio thread, which may be
    // waiting for the lock inside SDL's own.
    audio_driver_end();
    MV_FreeReverb();
    audio_guard_t guard;
    free_buffers();
    MV_Installed = 0;
    return 0;
}

void MV_SetDoneHook(void (*hook)(int32_t callback_value))
{
    audio_guard_t guard;
    done_hook = hook;
}

// Only moves the voice to the tail of the free list; callers lower MV_VoicesActive and deal with
// the done hook themselves. As mv_take_voice takes from the head, the slot that has been free
// longest is reused first. Callers such as MV_EndVoice already hold the guard, so the lock must
// allow the same thread to take it again.
void MV_StopVoice(voice_rec* voice)
{
    audio_guard_t guard;
    list_unlink(voice);
    list_insert_after(free_list.previous, voice);
}

static voice_rec* find_voice(int32_t handle)
{
    for (voice_rec* v = playing_list.next; v != &playing_list; v = v->next)
    {
        if (v->handle == handle)
        {
            return v;
        }
    }
    return nullptr;
}

// The playing voice with the handle; null with error 2 (not open) or 5 (no such voice).
static voice_rec* voice_by_handle(int32_t handle)
{
    if (!MV_Installed)
    {
        MV_ErrorCode = MV_NOT_INSTALLED;
        return nullptr;
    }
    voice_rec* voice = find_voice(handle);
    if (voice == nullptr)
    {
        MV_ErrorCode = MV_VOICE_NOT_FOUND;
    }
    return voice;
}

int32_t MV_EndVoice(int32_t handle)
{
    audio_guard_t guard;
    voice_rec* voice = voice_by_handle(handle);
    if (voice == nullptr)
    {
        return -1;
    }
    MV_StopVoice(voice);
    MV_VoicesActive--;
    // The voice is already off the playing list here, so a hook that asks about this handle finds
    // it ended. The hook runs with the audio lock held.
    if (done_hook != nullptr)
    {
        done_hook(voice->callback_value);
    }
    return 0;
}

int32_t MV_EndAllVoices()
{
    audio_guard_t guard;
    if (!MV_Installed)
    {
        MV_ErrorCode = MV_NOT_INSTALLED;
        return -1;
    }
    // Takes the head afresh on each pass, since MV_EndVoice unlinks it and a hook may have changed
    // the list.
    while (playing_list.next != &playing_list)
    {
        MV_EndVoice(playing_list.next->handle);
    }
    return 0;
}

int32_t MV_VoicePlaying(int32_t handle)
{
    audio_guard_t guard;
    return MV_Installed && find_voice(handle) != nullptr ? 1 : 0;
}

int32_t MV_HasRoomFor(int32_t priority)
{
    audio_guard_t guard;
    if (!MV_Installed)
    {
        MV_ErrorCode = MV_NOT_INSTALLED;
        return 0;
    }
    if (free_list.next != &free_list)
    {
        return 1;
    }
    // The playing list is in descending priority: its last voice is the lowest.
    voice_rec* lowest = playing_list.previous;
    // Equal priority is enough to replace a voice, the same test mv_take_voice applies. With a
    // pool of no voices the sentinel itself comes back and the answer is 0.
    return lowest != &playing_list && priority >= lowest->priority ? 1 : 0;
}

// Hands out a free voice, ending the lowest-priority one if the pool is used up and the newcomer
// ranks at least as high. The result is on neither list until mv_enlist adds it, so MV_StopVoice
// must not be given it before then. No guard is held here across the list changes, so the caller
// must hold the lock.
voice_rec* mv_take_voice(int32_t priority)
{
    if (free_list.next == &free_list)
    {
        voice_rec* lowest = nullptr;
        for (voice_rec* v = playing_list.next; v != &playing_list; v = v->next)
        {
            // The strict comparison keeps the first of several equals. As mv_enlist puts later
            // arrivals behind earlier ones, the oldest voice of the lowest priority gives way.
            if (lowest == nullptr || v->priority < lowest->priority)
            {
                lowest = v;
            }
        }
        if (lowest != nullptr && priority >= lowest->priority)
        {
            MV_EndVoice(lowest->handle);
        }
    }
    // Tested again because the eviction above may have been refused, or its done hook may have
    // taken the freed voice.
    if (free_list.next == &free_list)
    {
        MV_ErrorCode = MV_NO_VOICES;
        return nullptr;
    }
    voice_rec* voice = free_list.next;
    list_unlink(voice);
    *voice = voice_rec{};
    // Handles run from 1 to INT32_MAX and then start at 1 again, so they are never 0 or negative.
    // After such a wrap a long-playing voice may still own a number, which the loop skips.
    do
    {
        last_handle = last_handle == INT32_MAX ? 1 : last_handle + 1;
    } while (find_voice(last_handle) != nullptr);
    voice->handle = last_handle;
    return voice;
}

void mv_enlist(voice_rec* voice)
{
    voice_rec* at = playing_list.previous;
    // Searches from the tail and stops at the first voice of equal or higher priority, which keeps
    // the list descending. With 9, 5, 5 playing, a 7 goes after the 9 and another 5 goes last.
    while (at != &playing_list && at->priority < voice->priority)
    {
        at = at->previous;
    }
    list_insert_after(at, voice);
    MV_VoicesActive++;
}

void mv_set_rate(voice_rec* voice, uint32_t rate)
{
    voice->sample_rate = rate;
    // The cap of 2^31 keeps the product with a 32-bit pitch scale inside 64 bits. The step is
    // source samples per output frame in 16.16: 11025 Hz at scale 65536 on a 44100 Hz output gives
    // 16384, a quarter sample, before clamping.
    uint64_t source = std::min<uint64_t>(rate, uint64_t{1} << 31);
    uint64_t step = MV_MixRate > 0 ? source * voice->pitch_scale / static_cast<uint64_t>(MV_MixRate)
                                   : MV_MAX_STEP;
    step = std::clamp<uint64_t>(step, MV_MIN_STEP, MV_MAX_STEP);
    voice->step = static_cast<uint32_t>(step);
    // How far the source position moves from the first to the last frame of one division.
    voice->look_ahead = voice->step * (MV_DIVISION_FRAMES - 1);
}

uint32_t MV_PitchToRate(int32_t pitch)
{
    if (pitch == 0)
    {
        return 65536;
    }
    int64_t cents = pitch;
    int64_t r = cents % 1200;
    // The remainder of a negative pitch is negative in C++, so it is lifted into 0-1199 to index
    // the table, and the octave drops to match. Pitch -100 gives r = 1100 and octave -1: entry
    // 123715 shifted right once is 61857, about 0.944 times the speed.
    if (r < 0)
    {
        r += 1200;
    }
    int64_t octave = (cents - r) / 1200;
    uint64_t scale = MV_PitchTable[(r / 100) * MV_PITCH_STEPS + (r % 100) / 4];
    if (octave >= 0)
    {
        // The octave is tested before shifting because a shift by 64 or more is undefined. Results
        // too large for 32 bits stick at the maximum, and the final max keeps very low pitches
        // from reaching 0.
        scale = octave >= 32 ? UINT32_MAX : std::min<uint64_t>(scale << octave, UINT32_MAX);
    }
    else
    {
        scale = -octave >= 32 ? 0 : scale >> -octave;
    }
    return static_cast<uint32_t>(std::max<uint64_t>(scale, 1));
}

void MV_SetVoiceLevels(voice_rec* voice, int32_t volume, int32_t left, int32_t right)
{
    audio_guard_t guard;
    // Mono output ignores the separate sides and plays both at the overall volume.
    if (MV_Channels == 1)
    {
        left = volume;
        right = volume;
    }
    left = std::clamp(left, 0, 255);
    right = std::clamp(right, 0, 255);
    if (MV_SwapLeftRight)
    {
        std::swap(left, right);
    }
    // Master volume is multiplied into the stored levels, which is why changing it leaves a voice
    // as it is until its levels are set again. The mix routine is chosen last, once both levels
    // are known.
    voice->left_level = MV_MasterVolume * (((MV_MAX_LEVEL + 1) * left) >> 8) / 255;
    voice->right_level = MV_MasterVolume * (((MV_MAX_LEVEL + 1) * right) >> 8) / 255;
    mv_choose_mix_routine(voice);
}

// Levels for a placement: angle in 32nds of a turn, behind when the distance is negative.
static void place(int32_t angle, int32_t distance, int32_t* volume, int32_t* left, int32_t* right)
{
    // Widened to 64 bits first, because negating the smallest 32-bit distance would overflow.
    int64_t d = distance < 0 ? -static_cast<int64_t>(distance) : distance;
    int64_t a = distance < 0 ? static_cast<int64_t>(angle) - 16 : angle;
    // The mask wraps any angle, negative ones too, into the table and relies on MV_PAN_ANGLES
    // being a power of two. Angle 4 at a negative distance becomes -12, which wraps to 20, the
    // direction opposite 4.
    int32_t index = static_cast<int32_t>(a & (MV_PAN_ANGLES - 1));
    int32_t step = static_cast<int32_t>((MV_PAN_DISTANCES * std::min<int64_t>(d, 255)) >> 8);
    *left = MV_PanTable[index][step][0];
    *right = MV_PanTable[index][step][1];
    *volume = static_cast<int32_t>(std::max<int64_t>(255 - d, 0));
}

int32_t MV_RepositionVoice(int32_t handle, int32_t angle, int32_t distance)
{
    audio_guard_t guard;
    voice_rec* voice = voice_by_handle(handle);
    if (voice == nullptr)
    {
        // voice_by_handle has just set one of two codes, so this tells a closed mixer (-1) from an
        // unknown handle (-2).
        return MV_ErrorCode == MV_NOT_INSTALLED ? -1 : -2;
    }
    int32_t volume, left, right;
    place(angle, distance, &volume, &left, &right);
    MV_SetVoiceLevels(voice, volume, left, right);
    return 0;
}

int32_t MV_StartVocPlaced(const uint8_t* file, int32_t length, int32_t pitch, int32_t angle,
                          int32_t distance, int32_t priority, int32_t callback_value)
{
    int32_t volume, left, right;
    place(angle, distance, &volume, &left, &right);
    // Both loop points are passed as -1, and the sides come from the pan table.
    return MV_StartVocLooped(file, length, -1, -1, pitch, volume, left, right, priority,
                             callback_value);
}

int32_t MV_StartWavPlaced(const uint8_t* file, int32_t length, int32_t pitch, int32_t angle,
                          int32_t distance, int32_t priority, int32_t callback_value)
{
    int32_t volume, left, right;
    place(angle, distance, &volume, &left, &right);
    return MV_StartWavLooped(file, length, -1, -1, pitch, volume, left, right, priority,
                             callback_value);
}

// Only a result of 1 means there is more to play. Anything else clears playing, which the service
// routine tests after mixing in order to retire the voice.
int32_t mv_next_block(voice_rec* voice)
{
    int32_t more = voice->block_routine(voice);
    if (more != 1)
    {
        voice->playing = 0;
    }
    return more;
}

// Converts the mixed division into the ring: truncated, then clipped.
static void convert_division(uint8_t* out)
{
    int32_t values = MV_DIVISION_FRAMES * MV_Channels;
    if (MV_Bits == 16)
    {
        for (int32_t i = 0; i < values; i++)
        {
            // Full scale is 1.0, which would be 32768 and is clipped to 32767, while -1.0 fits
            // exactly. Comparing before the cast matters because converting an out-of-range double
            // to an integer is undefined.
            double x = MV_MixBuffer[i] * 32768.0;
            int16_t s = x >= 32767.0    ? int16_t{32767}
                        : x <= -32768.0 ? int16_t{-32768}
                                        : static_cast<int16_t>(x);
            std::memcpy(out + 2 * i, &s, 2);
        }
        return;
    }
    for (int32_t i = 0; i < values; i++)
    {
        double x = MV_MixBuffer[i] * 128.0;
        int32_t s = x >= 127.0 ? 127 : x <= -128.0 ? -128 : static_cast<int32_t>(x);
        // Shifts the signed value to unsigned 8-bit form: 0.0 becomes 128, the silence value, and
        // 0.5 becomes 192.
        out[i] = static_cast<uint8_t>(s + 128);
    }
}

int32_t MV_FillNextBuffer()
{
    audio_guard_t guard;
    if (!MV_Installed || MV_Ring == nullptr || MV_MixBuffer == nullptr)
    {
        // Leaves the ring and the division number unchanged when there is nothing to mix with.
        return MV_CurrentDivision;
    }
    MV_CurrentDivision = (MV_CurrentDivision + 1) % MV_NumberOfDivisions;
    // Voices are mixed on top of one another, so the buffer must start at zero; all-zero bytes are
    // 0.0 as a double.
    std::memset(MV_MixBuffer, 0, sizeof(double) * MV_DIVISION_FRAMES * MV_Channels);

    // Done hooks run after the walk, so a hook that starts or ends voices cannot break it.
    int32_t ended = 0;
    voice_rec* voice = playing_list.next;
    while (voice != &playing_list)
    {
        // Read before mixing, because MV_StopVoice moves a finished voice to the free list and its
        // next link would then lead there.
        voice_rec* next = voice->next;
        if (voice->block_routine != nullptr)
        {
            mv_mix_voice(voice, MV_MixBuffer);
            if (!voice->playing)
            {
                MV_StopVoice(voice);
                MV_VoicesActive--;
                // A voice can end only once per walk, so the array, sized for the whole pool,
                // cannot overflow.
                ended_values[ended++] = voice->callback_value;
            }
        }
        voice = next;
    }
    // Still under the audio lock and before conversion. A sound started by a hook is first mixed
    // in the next run, as this division's walk is over.
    if (done_hook != nullptr)
    {
        for (int32_t i = 0; i < ended; i++)
        {
            done_hook(ended_values[i]);
        }
    }

    if (MV_ReverbAmount > 0 && MV_ReverbLevel != REVERB_LEVEL_NONE)
    {
        MV_FPReverb(MV_MixBuffer, MV_DIVISION_FRAMES, MV_Channels, MV_MixRate, MV_ReverbLevel);
    }
    convert_division(MV_Ring + MV_CurrentDivision * MV_DivisionBytes);
    return MV_CurrentDivision;
}
