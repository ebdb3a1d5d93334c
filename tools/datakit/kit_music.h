// The kit's songs: small Standard MIDI Files of our own, one for every name in the sample
// script's `music` lines, each a short looping tune made from its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/kit.h"

// A format-0 MIDI file: a tempo, an instrument and a short tune of melody over bass, chosen by
// the seed.
std::vector<uint8_t> kit_midi_song(uint32_t seed);
