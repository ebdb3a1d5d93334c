// Music: one song at a time read whole from the archives or a loose file into a static buffer
// and played looping by SDL2_mixer's music player (MIDI through its synthesizer and the
// General MIDI sound set, WAV). Owns the song buffer and the loaded song. Game thread only,
// never with the audio lock held. This header is free of SDL.
#pragma once

#include <cstdint>

constexpr int32_t MUSIC_BUFFER_SIZE = 104857600;  // a song must be at least one byte shorter

// Where Debian's General MIDI sound set packages put the sound set they provide; the synthesizer
// is pointed at it when neither the environment (SDL_SOUNDFONTS) nor a caller named one.
constexpr const char* MUSIC_GM_SOUND_SET = "/usr/share/sounds/sf2/default-GM.sf2";

// Starts SDL2_mixer's MIDI support and opens the device (shared with the sound effects when
// they opened it first); failures only print. Always 0.
int32_t music_open_device();

// Plays the named song looping forever in place of the one before; a missing or too big song,
// or one SDL2_mixer cannot play, only prints and leaves no music playing.
void music_play(const char* name);

// Halts the song when one plays or is paused; 0.
int32_t music_stop();

void music_pause();
// Resumes a paused song; nothing otherwise.
void music_resume();

// Music volume from the 0-255 setting (SDL2_mixer gets half).
void music_set_volume(int32_t volume);

// Halts and frees the song and closes the device opens made here (start-up state, tests).
void music_reset();
