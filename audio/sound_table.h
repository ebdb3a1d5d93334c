// The game's sound table: per sound number the file and playing parameters the script's
// `definesound` gives, and the fields the sound layer keeps while a sound is loaded or playing.
#pragma once

#include <cstdint>

constexpr int MAX_SOUNDS = 450;
constexpr int SOUND_FILE_NAME_SIZE = 14;
constexpr int MAX_SOUND_INSTANCES = 4;

// Sound flag bits.
constexpr uint8_t SOUND_LOOPS = 1;
constexpr uint8_t SOUND_AMBIENT = 2;
constexpr uint8_t SOUND_HERO_VOICE = 4;
constexpr uint8_t SOUND_ADULT = 8;
constexpr uint8_t SOUND_NO_ATTENUATION = 16;
constexpr uint8_t SOUND_UNPOSITIONED = 128;

struct sound_instance_t
{
    int16_t sprite;
    int32_t voice;
};

struct sound_entry_t
{
    char file_name[SOUND_FILE_NAME_SIZE];
    int16_t pitch_start;
    int16_t pitch_end;
    uint8_t priority;
    uint8_t flags;
    int16_t volume;  // added to the distance: positive is quieter
    uint8_t* data;   // cached file, null when not loaded
    uint8_t lock;
    int32_t length;
    int32_t instance_count;
    sound_instance_t instances[MAX_SOUND_INSTANCES];
};

extern sound_entry_t sound_table[MAX_SOUNDS];

// Start-up state: every entry empty and unloaded.
void sound_table_reset();
