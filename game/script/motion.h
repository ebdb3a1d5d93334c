// Motion of scripted actors and gravity for any sprite: the per-tic move by move flags, the
// steering towards a target, dodging projectiles, the two hit-scan searches, the floor and
// ceiling probe, the fall, and the signed angle difference the whole game uses. Owns the
// seams of the predicates it asks of other modules.
#pragma once

#include <cstdint>

// Move flags: the sprite's high tag (-1 reads as 0).
constexpr int32_t MOVE_FACE_PLAYER = 0x1;      // turn a quarter of the difference each tic
constexpr int32_t MOVE_EASE_SPEED = 0x2;       // forward speed halfway to the move's speed
constexpr int32_t MOVE_EASE_Z = 0x4;           // z velocity halfway to 16 x the move's
constexpr int32_t MOVE_RANDOM_ANGLE = 0x8;     // random angle when the move or ai is set
constexpr int32_t MOVE_TURN_TO_PLAYER = 0x10;  // turn 32 a tic towards the player
constexpr int32_t MOVE_WOBBLE = 0x20;
constexpr int32_t MOVE_FACE_AHEAD = 0x40;      // face where the player is going
constexpr int32_t MOVE_FIND_CLEAR = 0x80;      // every 32nd tic face the widest clear way
constexpr int32_t MOVE_JUMP = 0x100;           // with MOVE_FACE_PLAYER: rise for 16 tics
constexpr int32_t MOVE_SEEK = 0x200;           // seek the player or his decoy
constexpr int32_t MOVE_FIND_CLEAR_OWN = 0x400; // as 0x80 and take the player as owner
constexpr int32_t MOVE_DODGE = 0x1000;

// Predicates of other modules; while null they answer false (the distance: far away).
extern bool (*floor_is_space_seam)(int16_t sector);
extern bool (*ceiling_is_space_seam)(int16_t sector);
extern int32_t (*hitscan_distance_plain_seam)(int16_t sprite);

// b - a the short way round, both taken AND 2047 first; -1024..1024.
int16_t angle_delta(int32_t a, int32_t b);

// Moves cur_sprite for one tic by its move and move flags (it may be released).
void actor_apply_move_flags();

// Speed blending towards the move and seeking (flag 0x200) for cur_sprite.
void actor_steer(int32_t flags);

// Turns the sprite aside from the first projectile of its sector coming at it; 1 when it
// turned, else 0.
int32_t actor_dodge(int16_t sprite);

// Of n directions from the sprite's angle, the one whose hit scan reaches farthest (the
// first among equals), AND 2047; for a non-player sprite, angle + 1024 unless cur_state's
// tic count AND 63 is 0..2. Meant for cur_sprite or a player sprite.
int32_t widest_clear_angle(int16_t sprite, int32_t n);

// Looks around the sprite for a hit point nearer to it than to the target from which the
// target is in sight; its sector with the point in *x, *y, or -1. Meant for cur_sprite.
int32_t find_seen_spot_near_target(int16_t sprite, int16_t target, int32_t* x, int32_t* y);

// Refreshes floor_z and ceiling_z of the sprite's actor record (pushing an actor off
// another's head).
void actor_probe_floor_ceiling(int16_t sprite);

// One tic of gravity for any sprite.
void actor_fall(int16_t sprite);

// Seams null (start-up state, tests).
void motion_reset();
