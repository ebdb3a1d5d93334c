// What the player tic's files share: the tic's working values and small helpers.
// Internal to game/sim/player_*.cpp.
#pragma once

#include <cstdint>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/input.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"

// The sector low tags the tic tells apart.
constexpr int32_t LOTAG_WATER_SURFACE = 1;
constexpr int32_t LOTAG_UNDERWATER = 2;

struct player_tic_t
{
    int16_t number;
    player_rec* p;
    sprite_rec* s;   // the body sprite
    actor_rec* a;
    int16_t body;
    const input_rec* in;
    uint32_t bits;
    int32_t ceiling;      // the vertical range at the eye
    int32_t ceiling_hit;
    int32_t floor;
    int32_t floor_hit;
    int32_t above_floor;  // |pos_z - floor_here|
    int32_t lotag;        // the sector's low tag as the tic sees it
    int32_t speed_scale;
    bool shrunk;
};

inline int32_t tic_sin(int32_t a)
{
    return sine_table[a & 2047];
}

inline int32_t tic_cos(int32_t a)
{
    return sine_table[(a + 512) & 2047];
}

// Sound n at the body sprite (through the seam).
int32_t player_sound(const player_tic_t& t, int16_t sound);
// The same unless sound n is already playing.
void player_sound_once(const player_tic_t& t, int16_t sound);
// A screen tint of colour (r, g, b) with strength time.
void player_tint(player_rec& p, int32_t r, int32_t g, int32_t b, int32_t time);
void player_quick_kill(const player_tic_t& t);

// Step 11's vertical part: under water, on the jetpack, or walking, falling and jumping.
void player_vertical(player_tic_t& t);
