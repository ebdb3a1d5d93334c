// The voice mixer: plays up to a fixed number of VOC and WAV sounds at once, each stepped at a
// pitch-scaled rate, scaled by left and right levels and added into a floating-point mix that
// is converted into the output driver's ring every 256 frames. Owns the voice pool, the pan
// and pitch tables, the mix buffer and the ring. Voices are started, moved and ended on the
// game thread under the audio lock; MV_FillNextBuffer runs on the audio thread.
#pragma once

#include <cstdint>

constexpr int32_t MV_OK = 0;
constexpr int32_t MV_NOT_INSTALLED = 2;
constexpr int32_t MV_NO_VOICES = 3;
constexpr int32_t MV_NO_MEMORY = 4;
constexpr int32_t MV_DRIVER_FAILED = 6;
constexpr int32_t MV_VOICE_NOT_FOUND = 5;
constexpr int32_t MV_INVALID_VOC = 11;
constexpr int32_t MV_INVALID_WAV = 12;

constexpr int32_t MV_KIND_VOC = 1;
constexpr int32_t MV_KIND_WAV = 3;

constexpr int32_t MV_DIVISION_FRAMES = 256;
constexpr int32_t MV_RING_SIZE = 4096;
constexpr int32_t MV_RING_BLOCK_SIZE = 8192;
constexpr int32_t MV_MAX_LEVEL = 63;
constexpr int32_t MV_PIECE_SAMPLES = 32768;  // the most samples a voice hands out at once
constexpr int32_t MV_PAN_ANGLES = 32;
constexpr int32_t MV_PAN_DISTANCES = 64;
constexpr int32_t MV_PITCH_SEMITONES = 12;
constexpr int32_t MV_PITCH_STEPS = 25;
constexpr int32_t MV_HISTORY = 4;
constexpr uint32_t MV_MIN_STEP = 1;
constexpr uint32_t MV_MAX_STEP =
    (1u << 24) - 1;  // 256 source samples a frame; keeps x 255 in 32 bits

struct voice_rec;

// Advances to the next piece of sound: 1 to go on, 0 at the end.
using mv_block_routine_t = int32_t (*)(voice_rec* voice);
// Mixes count frames of the voice into the mix buffer from dest (every channels values).
using mv_mix_routine_t = void (*)(voice_rec* voice, double* dest, int32_t count);

struct voice_rec
{
    voice_rec* next;
    voice_rec* previous;
    int32_t kind;
    uint8_t bits;
    mv_block_routine_t block_routine;
    mv_mix_routine_t mix_routine;
    const uint8_t* block_cursor;  // VOC: the next block header; WAV: the next piece
    const uint8_t* loop_start;    // null: no loop
    const uint8_t* loop_end;
    int32_t repeat_count;
    int32_t loop_length;
    int32_t remaining;  // samples still to be handed out after the current piece
    uint32_t pitch_scale;
    uint32_t look_ahead;
    const uint8_t* sound;   // start of the current piece
    uint32_t piece_length;  // 16.16
    uint32_t sample_rate;
    uint32_t step;      // 16.16 source samples per output frame
    uint32_t position;  // 16.16 within the current piece
    int32_t playing;
    int32_t handle;
    int32_t priority;
    int32_t left_level;
    int32_t right_level;
    int32_t history_position;
    int32_t history_slot;
    int32_t history[MV_HISTORY];
    int32_t callback_value;

    // The file image the voice may read, [file, file_end).
    const uint8_t* file;
    const uint8_t* file_end;
    // Loop points asked for, as sample offsets, until the first played block turns them
    // into pointers (VOC); -1 once resolved or when no loop was asked for.
    int32_t loop_start_offset;
    int32_t loop_end_offset;
    bool loop_start_is_block;  // VOC: the loop start is a block header (repeat blocks)
    uint8_t last_block_type;
    uint16_t extended_time_constant;  // type 8 values, for the next type 1 block
    uint8_t extended_pack;
    uint8_t extended_mode;
    int32_t mix_channel;  // 0 first value of each frame, 1 the second (right side only)
};

extern int32_t MV_Installed;
extern int32_t MV_ErrorCode;
extern int32_t MV_MaxVoices;
extern int32_t MV_VoicesActive;  // playing voices, for the console's sound overlay
extern int32_t MV_MixRate;       // playback rate in Hz
extern int32_t MV_Channels;      // 1 or 2
extern int32_t MV_Bits;          // 8 or 16
extern int32_t MV_MasterVolume;  // 0-255
extern int32_t MV_SwapLeftRight;
extern int32_t MV_NumberOfDivisions;
extern int32_t MV_DivisionBytes;
extern int32_t MV_CurrentDivision;
extern uint8_t* MV_Ring;      // MV_RING_SIZE bytes of output divisions
extern double* MV_MixBuffer;  // 256 x channels values of the division being mixed
extern uint32_t MV_PitchTable[MV_PITCH_SEMITONES * MV_PITCH_STEPS];
extern uint8_t MV_PanTable[MV_PAN_ANGLES][MV_PAN_DISTANCES][2];  // (left, right)
// Console variable: cubic interpolation between the last four source samples. The audio
// thread reads it atomically; writers store it through std::atomic_ref or under the audio lock.
extern int32_t EnableCubic;

// Start-up state: closed, no voices, default settings.
void MV_Reset();

// The text of a mixer error code; -1 and -2 give the current code's.
const char* MV_ErrorString(int32_t code);

// Opens the output at rate with voices voices, 1 or 2 channels and 8 or 16 bits (other values
// mean 1 channel, 8 bits); closes first when open. 0, or -1 with error 4 or 6.
int32_t MV_Open(int32_t card, int32_t rate, int32_t voices, int32_t channels, int32_t bits);

// Ends every voice (done hook for each), stops the output and frees the buffers; 0, or -1
// with error 2 when not open. Game thread, not holding the audio lock.
int32_t MV_Close();

// Sets the function called with a voice's callback value when it ends (on the thread that
// ends it, with the audio lock held: it must not call the output driver).
void MV_SetDoneHook(void (*hook)(int32_t callback_value));

// Starts a sound from a whole file image of length bytes, kept alive by the caller until the
// voice ends. Explicit levels (0-255); loop_start < 0 means no loop, otherwise the sound
// repeats [loop_start, loop_end) in samples. The handle (1 and up), or -1 with error 2, 3
// (no voice free for the priority), 11 or 12 (the file is not a sound that can be played).
int32_t MV_StartVocLooped(const uint8_t* file, int32_t length, int32_t loop_start, int32_t loop_end,
                          int32_t pitch, int32_t volume, int32_t left, int32_t right,
                          int32_t priority, int32_t callback_value);
int32_t MV_StartWavLooped(const uint8_t* file, int32_t length, int32_t loop_start, int32_t loop_end,
                          int32_t pitch, int32_t volume, int32_t left, int32_t right,
                          int32_t priority, int32_t callback_value);

// Starts a sound placed by angle (0-31, 32 steps a turn) and distance (0-255; negative is
// behind); no loop. As MV_StartVocLooped.
int32_t MV_StartVocPlaced(const uint8_t* file, int32_t length, int32_t pitch, int32_t angle,
                          int32_t distance, int32_t priority, int32_t callback_value);
int32_t MV_StartWavPlaced(const uint8_t* file, int32_t length, int32_t pitch, int32_t angle,
                          int32_t distance, int32_t priority, int32_t callback_value);

// New levels for a playing voice from angle and distance; 0, -2 with error 5 (no voice has the
// handle), -1 with error 2.
int32_t MV_RepositionVoice(int32_t handle, int32_t angle, int32_t distance);

// Ends a voice and calls the done hook with its callback value; 0, or -1 with error 5 or 2.
int32_t MV_EndVoice(int32_t handle);

// Ends every playing voice, first to last; 0, or -1 with error 2.
int32_t MV_EndAllVoices();

// Moves a playing voice to the end of the free list, without the done hook or the count.
void MV_StopVoice(voice_rec* voice);

// 1 when a voice with the handle is playing, else 0.
int32_t MV_VoicePlaying(int32_t handle);

// 1 when a sound of the priority would get a voice (a free one, or one it may take), else 0.
int32_t MV_HasRoomFor(int32_t priority);

// Pitch scale (16.16) for a pitch offset in cents; 65536 for 0, never 0.
uint32_t MV_PitchToRate(int32_t pitch);

// Sets a voice's levels from volume (one channel) or left and right (0-255 each, clamped),
// swapped when asked, scaled by the master volume to 0-63, and picks its mix routine.
void MV_SetVoiceLevels(voice_rec* voice, int32_t volume, int32_t left, int32_t right);

// The service routine: mixes the next division of 256 frames of every playing voice, applies
// the reverb and converts the mix into the ring; ends finished voices (done hook on this
// thread). Returns the index of the division filled. Audio thread, or tests without a device.
int32_t MV_FillNextBuffer();
