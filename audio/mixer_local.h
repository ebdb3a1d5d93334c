// Internals shared by the mixer's files: the voice pool (mixer.cpp), the sound formats
// (mixer_formats.cpp) and the mix routines (mixer_mix.cpp). Nothing outside the mixer
// includes this.
#pragma once

#include <cstdint>

#include "audio/mixer.h"
#include "audio/output.h"

// A free voice for the priority, taking the oldest playing voice of the lowest priority when
// none is free and the priority is at least its; cleared, with a new handle; null with error 3.
voice_rec* mv_take_voice(int32_t priority);

// Puts a voice on the playing list after every voice of equal or higher priority.
void mv_enlist(voice_rec* voice);

// Sample rate of the voice's current data, and its step and look-ahead at the playback rate.
void mv_set_rate(voice_rec* voice, uint32_t rate);

// Calls the voice's block routine; a 0 result ends the voice after this mix.
int32_t mv_next_block(voice_rec* voice);

// Picks the mix routine for the voice's bits and levels.
void mv_choose_mix_routine(voice_rec* voice);

// Mixes one division of the voice into the mix buffer.
void mv_mix_voice(voice_rec* voice, double* mix);

// Block routines.
int32_t mv_voc_block(voice_rec* voice);
int32_t mv_wav_block(voice_rec* voice);
