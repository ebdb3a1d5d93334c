// The kit's cut scenes in the large-page animation format: a writer of delta records and
// pages, and the short scenes drawn for the names the screens play.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/kit.h"

using anm_frame_t = std::vector<uint8_t>;  // 64000 bytes, row by row

// How often each kind of run and record was written.
struct anm_stats_t
{
    int32_t short_copies = 0;  // control byte 1..127
    int32_t long_copies = 0;   // run word 0x8000 + n
    int32_t short_fills = 0;   // control byte 0, count, value
    int32_t long_fills = 0;    // run word 0xC000 + n, value
    int32_t short_skips = 0;   // control byte -1..-127
    int32_t long_skips = 0;    // run word 1..0x7FFF
    int32_t extra_headers = 0; // records with an extra length in their header
    int32_t empty_records = 0; // records of no bytes (the frame is held)
};

// One record changing prev into cur (prev null: every pixel is written). With extra, the
// record header carries an extra length of 3 and the 4 bytes it skips. A frame equal to
// prev gives an empty record.
std::vector<uint8_t> anm_delta_record(const uint8_t* prev, const uint8_t* cur, bool extra, anm_stats_t& stats);

// A whole file of records (each with its header) in large pages of at most per_page
// records, with a 768-byte palette of 6-bit components.
std::vector<uint8_t> anm_pack(const std::vector<std::vector<uint8_t>>& records, const uint8_t* palette,
                              int32_t per_page);

// The records of frames 0 .. n - 1 and the loop record from the last frame back to the
// first, packed as above.
std::vector<uint8_t> anm_encode(const std::vector<anm_frame_t>& frames, const uint8_t* palette, int32_t per_page,
                                anm_stats_t& stats);

struct kit_scene_t
{
    const char* name;  // the member name the screens play
    int32_t frames;
    int32_t per_page;  // records per large page
};

constexpr int32_t KIT_SCENE_COUNT = 11;
extern const kit_scene_t kit_scenes[KIT_SCENE_COUNT];

// The source frames of scene s.
std::vector<anm_frame_t> kit_scene_frames(int32_t s);

// The 6-bit palette the scenes are drawn in (the kit's base palette).
std::vector<uint8_t> kit_scene_palette();
