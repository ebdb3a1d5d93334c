// The input record: what one player wants in one game tic, produced by local input, computer
// players or the network and consumed by the tic. Layout is shared with demos and packets.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t INPUT_REC_SIZE = 10;

struct input_rec
{
    int8_t turn;    // turning this tic
    int8_t look;    // looking up or down this tic
    int16_t vel_x;  // wanted movement in world axes (already rotated by the player's angle)
    int16_t vel_y;
    uint32_t bits;  // action bits
} __attribute__((packed));
static_assert(sizeof(input_rec) == INPUT_REC_SIZE);
static_assert(offsetof(input_rec, vel_x) == 2);
static_assert(offsetof(input_rec, bits) == 6);
