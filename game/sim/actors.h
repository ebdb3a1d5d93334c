// The game's per-sprite record: what a sprite keeps from tic to tic beside its engine record
// (last hit, last move, floor and ceiling, position at the start of the tic, six state words),
// the creation of a sprite with explicit fields and the search for a locator by tag.
// Owns `actors`; the routines that drive sprites live with their own modules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Engine/src/world.h"

constexpr int32_t ACTOR_REC_SIZE = 72;

// Status lists of the game, by a sprite's `status`.
constexpr int16_t STATUS_SCENERY = 0;
constexpr int16_t STATUS_ACTORS = 1;        // awake enemies and scripted objects
constexpr int16_t STATUS_SLEEPERS = 2;      // actors waiting to see a player
constexpr int16_t STATUS_EFFECTORS = 3;
constexpr int16_t STATUS_PROJECTILES = 4;
constexpr int16_t STATUS_MISC = 5;          // effects and debris
constexpr int16_t STATUS_STANDABLES = 6;    // standable and breakable objects
constexpr int16_t STATUS_LOCATORS = 7;      // path points of effectors
constexpr int16_t STATUS_ACTIVATORS = 8;
constexpr int16_t STATUS_TRANSPORTERS = 9;
constexpr int16_t STATUS_PLAYERS = 10;      // player sprites
constexpr int16_t STATUS_SOUND_SPOTS = 11;  // sound spots and respawn markers
constexpr int16_t STATUS_FALLERS = 12;      // objects that fall when shot
constexpr int16_t STATUS_FOLLOWERS = 13;    // sprites that follow a player

constexpr int16_t PICTURE_LOCATOR = 6;
constexpr int16_t PICTURE_PLAYER = 1405;

// The farewell when no sprite is free for create_sprite (the leading blank belongs to it).
extern const char too_many_sprites_text[];
constexpr int32_t ACTOR_STATE_WORDS = 6;

// Meanings of the state words for a scripted actor.
constexpr int32_t STATE_COUNT = 0;         // tic count (count, ifcount, resetcount)
constexpr int32_t STATE_MOVE = 1;          // code address of the current move
constexpr int32_t STATE_ACTION_COUNT = 2;  // frames stepped in the current action
constexpr int32_t STATE_FRAME = 3;         // frame offset within the current action
constexpr int32_t STATE_ACTION = 4;        // code address of the current action
constexpr int32_t STATE_AI = 5;            // code address of the current ai

// Field order and offsets are part of the save-game format.
struct actor_rec
{
    uint8_t probe_countdown;  // tics until a falling actor's next floor probe
    uint8_t reserved;
    int16_t hit_picture;      // picture of what last hit this sprite
    int16_t hit_angle;        // angle of travel of the last hit
    int16_t hit_damage;       // damage received and not yet handled; -1 none
    int16_t hit_owner;        // sprite that dealt the last hit
    int16_t move_result;      // collision word of the last move (0x4000/0x8000/0xC000 + index)
    int16_t saved_angle;      // angle to turn back to, or a small effector counter
    int16_t stay_sector;      // sector the actor may not leave; -1 free
    int16_t shown_picture;    // picture the view draws (kept by the frame's sprite preparation)
    int16_t sleep_timer;
    int32_t floor_z;
    int32_t ceiling_z;
    int32_t seen_x;           // where the actor last saw its target
    int32_t seen_y;
    int32_t prev_x;           // position at the start of the tic, for interpolated drawing
    int32_t prev_y;
    int32_t prev_z;
    int32_t state[ACTOR_STATE_WORDS];
};
static_assert(sizeof(actor_rec) == ACTOR_REC_SIZE);
static_assert(offsetof(actor_rec, hit_picture) == 2);
static_assert(offsetof(actor_rec, sleep_timer) == 18);
static_assert(offsetof(actor_rec, floor_z) == 20);
static_assert(offsetof(actor_rec, prev_x) == 36);
static_assert(offsetof(actor_rec, state) == 48);

extern actor_rec actors[SPRITE_LIMIT];

// Takes a free sprite into the sector and status lists, sets the given fields, clears the
// others and resets its game record from the owner (and the picture's script actor entry);
// the sprite number. Without a free sprite the program ends (exit 1) with
// too_many_sprites_text. An owner outside 0..4095 leaves the record's hit owner as given and
// takes the hit picture from the new sprite and the heights from its sector.
int16_t create_sprite(int16_t sector, int32_t x, int32_t y, int32_t z, int16_t picture,
                      int8_t shade, uint8_t scale_x, uint8_t scale_y, int16_t angle,
                      int16_t vel_x, int16_t vel_z, int16_t owner, uint8_t status);

// The newest locator of status list 7 whose low tag is lotag and, unless sector is -1, whose
// sector is sector; -1 when none.
int16_t find_locator(int16_t lotag, int16_t sector);

// Start-up state: every record zero.
void actors_reset();
