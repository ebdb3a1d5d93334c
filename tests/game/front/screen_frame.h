// Set-up of the screens' tests: the kit's whole sample archive opened (script compiled, art,
// palettes and lookup.dat read), a 320 x 200 frame, the game state reset, and a driver of the
// screens' loops whose clock moves a fixed step per pass, whose keys are pressed at given
// clock times or passes, and which records the sounds and music asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/test_support.h"

struct screen_test_t;

struct fake_driver_t
{
    int32_t step = 4;                 // clock ticks per pass
    std::vector<int32_t> key_clocks;  // a key goes down when the clock reaches each, in order
    std::vector<int32_t> key_passes;  // ... or when the pass count reaches each
    size_t next_clock = 0, next_pass = 0;
    bool key_down = false;
    int32_t passes = 0;
    int32_t sound_ticks = 50;         // how long a sound reports playing
    struct sound_t
    {
        int32_t clock;
        int16_t sound;  // -1: every sound stopped
    };
    std::vector<sound_t> sounds;
    std::vector<std::string> songs;
    std::function<void()> on_pass;    // after the clock moved
};

// The driver in use (installed by screen_test_t).
extern fake_driver_t* fake_driver;

struct screen_test_t
{
    static constexpr uint32_t THREE_EPISODES = 0xBBC9CE44u;
    static constexpr uint32_t FOUR_EPISODES = 0xF514A6ACu;

    temp_dir_t dir;
    fake_driver_t driver;

    // The sample archive with the CRC of an edition of three or of four episodes.
    explicit screen_test_t(uint32_t crc = THREE_EPISODES);
    ~screen_test_t();

    // Game state, screens, overlays and frame back to their start (the driver too).
    void reset();
    // The sounds recorded, in order (-1 for a stop of all).
    std::vector<int16_t> sounds() const;
    uint32_t crc() const;
    // Writes the frame with the palette shown to frameshots/<name>.png.
    void shot(const std::string& name) const;
    std::vector<uint8_t> pixels() const;
};

// A new game on the sample level (episode 0, level 0, skill 2), entered as the loop does.
void enter_sample_level();

// CRC-32 of frame pixels.
uint32_t pixels_crc(const std::vector<uint8_t>& pixels);
