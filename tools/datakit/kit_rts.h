// The kit's remote-sound lump file: a note lump, then ten short generated sounds in the VOC
// format, under the setup file's default name.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/kit.h"

constexpr char KIT_RTS_NAME[] = "BRAX.RTS";
constexpr int32_t KIT_REMOTE_SOUNDS = 10;
constexpr int32_t KIT_VOC_RATE = 11111;  // what the VOC time constant 166 stands for

// An 8-bit unsigned mono VOC file image of these samples: one sound-data block and the end.
std::vector<uint8_t> voc_build(const std::vector<uint8_t>& samples);

// A lump file ("IWAD") of these lumps in this order, the directory after the data.
std::vector<uint8_t> rts_build(const std::vector<kit_member_t>& lumps);

// The kit's lumps: lump 0 a short note, lumps 1 .. 10 the remote sounds.
std::vector<kit_member_t> kit_rts_lumps();
