// The prediction of the own movement in a network game: the own records wait in the fifo
// until every player's record of their tic is there, so the own view runs ahead of the game
// on a private copy of the own player's movement state, moved by the movement rules of the
// player tic (turning, looking, jumping, crouching, gravity, clipping). Each executed tic is
// compared with what was predicted for it; a difference starts the prediction again from the
// player. Nothing here changes what a tic computes. Owns the copy, the predicted positions
// per fifo slot and the count of records predicted.
#pragma once

#include <cstdint>

#include "game/front/game_view.h"
#include "game/loop/input_fifo.h"

struct predict_state_t
{
    int32_t x, y, z;
    int32_t old_x, old_y, old_z;
    int32_t vel_x, vel_y, vel_z;
    int32_t angle, old_angle;
    int32_t horizon, horizon_offset;
    int32_t old_horizon, old_horizon_offset;
    int16_t sector;
    int16_t jump_counter;
    uint8_t center_timer;
    uint8_t landing_shake;
    uint8_t on_ground;
    uint8_t jump_held;
};

// What was predicted for the record of one fifo slot.
struct predict_history_t
{
    int32_t x, y, z;
    int32_t horizon;
    int16_t angle;
};

extern predict_state_t predict_state;
extern predict_history_t predict_history[INPUT_FIFO_SLOTS];
extern int32_t predict_pos;  // own records predicted

// The copy taken from the own player, velocities zero.
void load_prediction_state();

// Moves the copy by the own record of slot predict_pos and keeps the result for that slot.
void predict_step();

// Predicts up to the own input_fifo_end (the main loop, before reading packets).
void predict_own_movement();

// The game tic's check: the own player after the tic just executed against its prediction;
// on a difference the copy is taken anew and predicted up to the own input_fifo_end.
void check_prediction();

// The own player rode a moving floor by step in this tic: in a network game the copy and the
// positions predicted from this tic on move with him.
void prediction_ride(int32_t step);

// The predicted view of the own player, and its angle (the local input's rotation).
const predicted_view_t* predicted_view();
int16_t predicted_angle();

// Copy, history and count at 0 (start-up state, tests).
void prediction_reset();
