// Tags that map designers connect things by: firing a low tag reaches the activators, lock
// markers, shade cyclers and respawn points that listen on it; the sector sound sprite of a
// mechanism; warp-elevator transfers; the master switches and force fields of a tag; the
// animated walls (screens and force fields) of every second tic and the view screens of each
// frame. The animated walls and shade cyclers are the level's tables (level_tables.h, filled
// by the pre-level scan). Owns the sound mute flag and the view screen being drawn.
#pragma once

#include <cstdint>

// Set: the next sector_sound_trigger does nothing but clear it.
extern uint8_t sound_trigger_mute;

// The view-screen sprite drawn this frame (0 or less: none), set by the game view.
extern int16_t camera_screen;

// Broadcasts a low tag: shade cyclers, lock markers (their quotes go to player when >= 0),
// activators and respawn points of that tag react.
void fire_activators(int16_t tag, int16_t player);

// A sprite uses a sector: the activators inside fire their tags, or without one the sector's
// mechanism runs.
void trigger_sector(int16_t sector, int16_t sprite);

// Starts or stops the sound of the sector's sound sprite, placed at sprite (-1: at the
// sound sprite); the sound sprite's start sound, or -1 when there is none or it was muted.
int32_t sector_sound_trigger(int16_t sector, int16_t sprite);

// Sends the warp-elevator group of the effector in the direction (-1 up the sector high
// tags, 1 down, 0 stop); false when the warp started, true when no elevator qualifies.
bool try_warp_elevator(int16_t effector, int32_t direction);

// At level start every warp elevator takes the heights of its group's master.
void level_warp_elevators();

// True while something the tag's activators fire still moves.
bool activators_busy(int16_t tag);

// Switches the force-field walls of the tag (-1: all) on or off; an effect-30 effector
// switching one off also clears the wall's low tag.
void toggle_force_fields(int16_t sprite, int16_t tag);

// Arms the idle master switches of the tag.
void arm_master_switches(int16_t tag);

// Every respawn point of the tag spawns its respawn effect (unless it stands for an enemy
// while monsters are off).
void wake_respawn_points(int16_t tag);

// The wall takes the picture, with glass and the breaking sounds at the sprite.
void shatter_wall(int16_t picture, int16_t sprite, int16_t wall);

// One step of the screens, their static and the force fields (every second tic).
void animate_wall_pictures();

// Once per drawn frame: every 11th frame the view screen shows its camera's view, when the
// viewed player stands within 2048 of it. Frame state only: no tic state changes.
void camera_view_tick();

// Flags clear, no view screen (start-up state, tests).
void switches_reset();
