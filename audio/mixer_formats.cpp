// The two sound formats: checking a VOC or WAV file image before a voice takes it, starting
// its voice, and handing its samples out piece by piece (VOC blocks with repeats and loops,
// WAV data with a loop). Every read stays inside the file image the caller gave.
//
// VOC block (at the offset the u16 at byte 20 gives, then one after the other):
//   type u8 | length u24 | data
//   0 end; 1 time constant u8, pack u8, 8-bit samples; 2 samples at the previous rate;
//   3 silence, 4 marker, 5 text (skipped); 6 repeat count u16 (0xFFFF endless); 7 repeat end;
//   8 time constant u16, pack u8, mode u8 (1 stereo) for the next type 1 block;
//   9 rate u32, bits u8, channels u8, format u16, 4 reserved, samples; above 9: end.
// WAV: RIFF/WAVE with a PCM "fmt " chunk (1 channel, 8 or 16 bits) followed at once by "data".
#include <algorithm>
#include <cstring>

#include "Engine/src/reader.h"
#include "audio/mixer.h"
#include "audio/mixer_local.h"
#include "audio/sound_format.h"

struct voc_block_view_t
{
    uint8_t type;
    const uint8_t* data;
    int32_t length;
    const uint8_t* next;
};

constexpr int32_t BLOCK_FOUND = 1;
constexpr int32_t BLOCK_AT_END = 0;  // the file ends where a block header would start
constexpr int32_t BLOCK_TRUNCATED = -1;

static int32_t read_voc_block(const uint8_t* at, const uint8_t* end, voc_block_view_t* block)
{
    if (at >= end)
    {
        return BLOCK_AT_END;
    }
    reader_t r = reader_make(at, static_cast<size_t>(end - at));
    block->type = read_u8(r);
    if (block->type == VOC_END)
    {
        // The terminator has no length field.
        block->data = at + 1;
        block->length = 0;
        block->next = at + 1;
        return BLOCK_FOUND;
    }
    uint32_t low = read_u16le(r);
    uint32_t length = low | (static_cast<uint32_t>(read_u8(r)) << 16);
    if (r.failed || length > reader_left(r))
    {
        return BLOCK_TRUNCATED;
    }
    block->data = at + VOC_BLOCK_HEADER_SIZE;
    block->length = static_cast<int32_t>(length);
    block->next = block->data + length;
    return BLOCK_FOUND;
}

static bool voc_playable_layout(uint8_t bits, uint8_t channels, uint16_t format)
{
    return channels == 1 &&
           ((bits == 8 && format == VOC_FORMAT_PCM8) || (bits == 16 && format == VOC_FORMAT_PCM16));
}

// The header and every block up to the end must lie in the file, each block long enough for
// its own fields, and a played new-format block needs a rate.
static bool voc_file_ok(const uint8_t* file, int32_t length)
{
    if (file == nullptr || length < VOC_FIRST_BLOCK_FIELD + 2 ||
        std::memcmp(file, VOC_SIGNATURE, VOC_SIGNATURE_LENGTH) != 0)
    {
        return false;
    }
    const uint8_t* end = file + length;
    uint16_t first = load_u16le(file + VOC_FIRST_BLOCK_FIELD);
    if (first > length)
    {
        return false;
    }
    const uint8_t* at = file + first;
    voc_block_view_t b;
    for (;;)
    {
        int32_t found = read_voc_block(at, end, &b);
        if (found == BLOCK_AT_END)
        {
            return true;
        }
        if (found == BLOCK_TRUNCATED)
        {
            return false;
        }
        switch (b.type)
        {
        case VOC_END:
            return true;
        case VOC_SOUND:
        case VOC_REPEAT_START:
            if (b.length < 2)
            {
                return false;
            }
            break;
        case VOC_EXTENDED:
            if (b.length < VOC_EXTENDED_SIZE)
            {
                return false;
            }
            break;
        case VOC_NEW_SOUND:
            if (b.length < VOC_NEW_SOUND_HEADER)
            {
                return false;
            }
            if (voc_playable_layout(b.data[4], b.data[5], load_u16le(b.data + 6)) &&
                load_u32le(b.data) == 0)
            {
                return false;
            }
            break;
        default:
            if (b.type > VOC_LAST_TYPE)
            {
                return true;
            }
            break;
        }
        at = b.next;
    }
}

static int32_t end_of_sound(voice_rec* voice)
{
    voice->playing = 0;
    return 0;
}

static int32_t bytes_per_sample(const voice_rec* voice)
{
    return voice->bits == 16 ? 2 : 1;
}

// Hands out the next piece of at most 32768 samples from the voice's remaining samples. The
// history keeps the samples it holds (they precede the piece) but counts from the piece's
// start, so the piece's first sample is loaded rather than skipped.
static void next_piece(voice_rec* voice)
{
    voice->history_position = -1;
    int32_t piece = std::min(voice->remaining, MV_PIECE_SAMPLES);
    voice->remaining -= piece;
    voice->piece_length = static_cast<uint32_t>(piece) << 16;
}

// Starts playing a VOC block's samples; false when it has none.
static bool play_voc_data(voice_rec* voice, const uint8_t* data, int32_t bytes, uint8_t bits,
                          uint32_t rate)
{
    int32_t samples = bits == 16 ? bytes / 2 : bytes;
    if (samples <= 0 || rate == 0)
    {
        return false;
    }
    voice->bits = bits;
    mv_set_rate(voice, rate);
    voice->sound = data;
    int32_t size = bytes_per_sample(voice);
    if (voice->loop_start_offset >= 0)
    {
        // The first played block: the loop points become places in it.
        int32_t start = voice->loop_start_offset;
        int32_t end = std::min(voice->loop_end_offset, samples);
        voice->loop_start_offset = -1;
        if (start < samples && end > start)
        {
            voice->loop_start = data + static_cast<size_t>(start) * size;
            voice->loop_end = data + static_cast<size_t>(end) * size;
            voice->loop_length = end - start;
            voice->loop_start_is_block = false;
        }
    }
    voice->position = 0;
    voice->remaining = samples;
    next_piece(voice);
    mv_choose_mix_routine(voice);
    return true;
}

int32_t mv_voc_block(voice_rec* voice)
{
    int32_t size = bytes_per_sample(voice);
    if (voice->remaining > 0)
    {
        voice->position -= voice->piece_length;
        voice->sound += static_cast<size_t>(voice->piece_length >> 16) * size;
        next_piece(voice);
        return 1;
    }
    if (voice->loop_end != nullptr && voice->piece_length != 0 && voice->loop_start != nullptr &&
        !voice->loop_start_is_block)
    {
        voice->position -= voice->piece_length;
        voice->sound = voice->loop_start;
        voice->remaining = voice->loop_length;
        next_piece(voice);
        return 1;
    }

    // A repeat loop over blocks without sound in it would spin here: no call reads more
    // blocks than the file can hold.
    int64_t budget = (voice->file_end - voice->file) / VOC_BLOCK_HEADER_SIZE + 2;
    voc_block_view_t b;
    while (budget-- > 0)
    {
        const uint8_t* at = voice->block_cursor;
        if (read_voc_block(at, voice->file_end, &b) != BLOCK_FOUND)
        {
            return end_of_sound(voice);
        }
        uint8_t previous = voice->last_block_type;
        voice->last_block_type = b.type;
        voice->block_cursor = b.next;
        switch (b.type)
        {
        case VOC_END:
            if (voice->loop_start != nullptr && voice->loop_start_is_block &&
                voice->loop_start < at)
            {
                voice->block_cursor = voice->loop_start;
                break;
            }
            return end_of_sound(voice);

        case VOC_SOUND:
        {
            if (b.length < VOC_SOUND_HEADER)
            {
                return end_of_sound(voice);
            }
            uint32_t rate;
            bool skip;
            if (previous == VOC_EXTENDED)
            {
                rate = VOC_TIME_BASE / (65536u - voice->extended_time_constant);
                skip = voice->extended_pack != 0 || voice->extended_mode == 1;
            }
            else
            {
                rate = VOC_TIME_BASE / (65536u - (static_cast<uint32_t>(b.data[0]) << 8));
                skip = b.data[1] != 0;
            }
            if (!skip && play_voc_data(voice, b.data + VOC_SOUND_HEADER,
                                       b.length - VOC_SOUND_HEADER, 8, rate))
            {
                return 1;
            }
            break;
        }

        case VOC_SOUND_CONTINUE:
            if (play_voc_data(voice, b.data, b.length, voice->bits, voice->sample_rate))
            {
                return 1;
            }
            break;

        case VOC_REPEAT_START:
            if (b.length < 2)
            {
                return end_of_sound(voice);
            }
            if (voice->loop_end == nullptr && voice->loop_start_offset < 0)
            {
                voice->repeat_count = load_u16le(b.data);
                voice->loop_start = b.next;
                voice->loop_start_is_block = true;
            }
            break;

        case VOC_REPEAT_END:
            if (previous == VOC_REPEAT_START)
            {
                // Nothing to repeat. The loop start goes too, or the end block would replay
                // from it for ever.
                voice->repeat_count = 0;
                voice->loop_start = nullptr;
            }
            else if (voice->repeat_count != 0 && voice->loop_start != nullptr &&
                     voice->loop_start_is_block)
            {
                voice->block_cursor = voice->loop_start;
                if (voice->repeat_count != VOC_REPEAT_ENDLESS)
                {
                    voice->repeat_count--;
                    if (voice->repeat_count == 0)
                    {
                        voice->loop_start = nullptr;
                    }
                }
            }
            break;

        case VOC_EXTENDED:
            if (b.length < VOC_EXTENDED_SIZE)
            {
                return end_of_sound(voice);
            }
            voice->extended_time_constant = load_u16le(b.data);
            voice->extended_pack = b.data[2];
            voice->extended_mode = b.data[3];
            break;

        case VOC_NEW_SOUND:
        {
            if (b.length < VOC_NEW_SOUND_HEADER)
            {
                return end_of_sound(voice);
            }
            uint8_t bits = b.data[4];
            if (voc_playable_layout(bits, b.data[5], load_u16le(b.data + 6)) &&
                play_voc_data(voice, b.data + VOC_NEW_SOUND_HEADER, b.length - VOC_NEW_SOUND_HEADER,
                              bits, load_u32le(b.data)))
            {
                return 1;
            }
            break;
        }

        case VOC_SILENCE:
        case VOC_MARKER:
        case VOC_TEXT:
            break;

        default:
            return end_of_sound(voice);
        }
    }
    return end_of_sound(voice);
}

struct wav_info_t
{
    uint32_t rate;
    uint8_t bits;
    const uint8_t* data;
    int32_t samples;
};

static bool tag_at(const uint8_t* file, size_t at, const char* tag)
{
    return std::memcmp(file + at, tag, 4) == 0;
}

static bool parse_wav(const uint8_t* file, int32_t length, wav_info_t* info)
{
    if (file == nullptr || length < WAV_FORMAT_START + WAV_FORMAT_MIN_SIZE)
    {
        return false;
    }
    size_t size = static_cast<size_t>(length);
    if (!tag_at(file, 0, "RIFF") || !tag_at(file, 8, "WAVE") ||
        !tag_at(file, WAV_FORMAT_CHUNK, "fmt "))
    {
        return false;
    }
    uint32_t format_size = load_u32le(file + WAV_FORMAT_CHUNK + 4);
    uint16_t tag = load_u16le(file + WAV_TAG_FIELD);
    uint16_t channels = load_u16le(file + WAV_CHANNELS_FIELD);
    uint32_t rate = load_u32le(file + WAV_RATE_FIELD);
    uint16_t bits = load_u16le(file + WAV_BITS_FIELD);
    if (format_size < WAV_FORMAT_MIN_SIZE || tag != WAV_TAG_PCM || channels != 1 || rate == 0 ||
        (bits != 8 && bits != 16))
    {
        return false;
    }
    uint64_t data_at = uint64_t{WAV_FORMAT_START} + format_size;
    if (data_at + WAV_CHUNK_HEADER_SIZE > size || !tag_at(file, data_at, "data"))
    {
        return false;
    }
    uint32_t data_size = load_u32le(file + data_at + 4);
    uint64_t start = data_at + WAV_CHUNK_HEADER_SIZE;
    if (data_size > size - start)
    {
        return false;
    }
    if (bits == 16)
    {
        data_size &= ~1u;
    }
    info->rate = rate;
    info->bits = static_cast<uint8_t>(bits);
    info->data = file + start;
    info->samples = static_cast<int32_t>(bits == 16 ? data_size / 2 : data_size);
    return true;
}

int32_t mv_wav_block(voice_rec* voice)
{
    if (voice->remaining <= 0)
    {
        if (voice->loop_start == nullptr)
        {
            return end_of_sound(voice);
        }
        voice->block_cursor = voice->loop_start;
        voice->remaining = voice->loop_length;
    }
    voice->position -= voice->piece_length;
    voice->sound = voice->block_cursor;
    next_piece(voice);
    voice->block_cursor += static_cast<size_t>(voice->piece_length >> 16) * bytes_per_sample(voice);
    return 1;
}

// A voice for a new sound whose file was found readable (or not, error_code); null with the
// error set. Its fields every new voice starts with.
static voice_rec* start_voice(bool readable, int32_t error_code, const uint8_t* file,
                              int32_t length, int32_t pitch, int32_t priority,
                              int32_t callback_value)
{
    if (!MV_Installed)
    {
        MV_ErrorCode = MV_NOT_INSTALLED;
        return nullptr;
    }
    if (!readable)
    {
        MV_ErrorCode = error_code;
        return nullptr;
    }
    voice_rec* voice = mv_take_voice(priority);
    if (voice == nullptr)
    {
        return nullptr;
    }
    voice->file = file;
    voice->file_end = file + length;
    voice->pitch_scale = MV_PitchToRate(pitch);
    voice->history_position = -1;
    voice->history_slot = 0;
    voice->loop_start_offset = -1;
    voice->loop_end_offset = -1;
    voice->playing = 1;
    voice->priority = priority;
    voice->callback_value = callback_value;
    return voice;
}

int32_t MV_StartVocLooped(const uint8_t* file, int32_t length, int32_t loop_start, int32_t loop_end,
                          int32_t pitch, int32_t volume, int32_t left, int32_t right,
                          int32_t priority, int32_t callback_value)
{
    audio_guard_t guard;
    voice_rec* voice = start_voice(voc_file_ok(file, length), MV_INVALID_VOC, file, length, pitch,
                                   priority, callback_value);
    if (voice == nullptr)
    {
        return -1;
    }
    voice->kind = MV_KIND_VOC;
    voice->bits = 8;
    voice->block_routine = mv_voc_block;
    voice->block_cursor = file + load_u16le(file + VOC_FIRST_BLOCK_FIELD);
    if (loop_start >= 0)
    {
        voice->loop_start_offset = loop_start;
        voice->loop_end_offset = loop_end;
        voice->loop_length = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{loop_end} - loop_start + 1, 0, INT32_MAX));
    }
    MV_SetVoiceLevels(voice, volume, left, right);
    mv_enlist(voice);
    return voice->handle;
}

int32_t MV_StartWavLooped(const uint8_t* file, int32_t length, int32_t loop_start, int32_t loop_end,
                          int32_t pitch, int32_t volume, int32_t left, int32_t right,
                          int32_t priority, int32_t callback_value)
{
    audio_guard_t guard;
    wav_info_t info{};
    voice_rec* voice = start_voice(parse_wav(file, length, &info), MV_INVALID_WAV, file, length,
                                   pitch, priority, callback_value);
    if (voice == nullptr)
    {
        return -1;
    }
    voice->kind = MV_KIND_WAV;
    voice->bits = info.bits;
    voice->block_routine = mv_wav_block;
    voice->block_cursor = info.data;
    voice->sound = info.data;
    mv_set_rate(voice, info.rate);
    voice->remaining = info.samples;
    int32_t end = std::min(loop_end, info.samples);
    if (loop_start >= 0 && loop_start < info.samples && end > loop_start)
    {
        voice->loop_start = info.data + static_cast<size_t>(loop_start) * (info.bits / 8);
        voice->loop_end = info.data + static_cast<size_t>(end) * (info.bits / 8);
        voice->loop_length = end - loop_start;
        voice->remaining = end;
    }
    voice->piece_length = 0;
    voice->position = 0;
    MV_SetVoiceLevels(voice, volume, left, right);
    mv_enlist(voice);
    return voice->handle;
}
