// The fixed order in which one game tic advances the simulation: the tic's random value and
// the followers, each player's input and tic, the status lists in their order, the height
// animations and the sound spots, and the services of every second tic. Owns tic_random and
// the seams of the per-tic routines that live in other modules.
#pragma once

#include <cstdint>

// The tic's shared random value, drawn once per unpaused tic.
extern int16_t tic_random;

// The per-tic routines called in order; a null entry is skipped.
struct game_tic_seams_t
{
    void (*update_followers)();                       // status list 13
    void (*special_action_input)(int16_t player);
    void (*process_player_tic)(int16_t player);
    void (*player_sector_checks)(int16_t player);     // and the use key
    void (*update_sleepers)();                        // status list 2
    void (*update_projectiles)();                     // 4
    void (*update_transporters)();                    // 9
    void (*update_player_sprites)();                  // 10
    void (*update_fallers)();                         // 12
    void (*update_misc)();                            // 5
    void (*update_actors)();                          // 1
    void (*update_effectors)();                       // 3
    void (*update_standables)();                      // 6
    void (*step_height_animations)();
    void (*update_sound_spots)();                     // 11
    void (*animate_wall_pictures)();
    void (*cycle_shades)();
    void (*sound_update_positions)();
};

extern game_tic_seams_t game_tic_seams;

// One tic of the simulation after the interpolations are saved: unless paused, tic_random
// and the followers; per player in the chain the special-action input and, unless paused,
// the player's tic and sector checks; unless paused, the status lists 2, 4, 9, 10, 12, 5, 1,
// 3, 6, the height animations and list 11.
void simulate_game_tic();

// The services of every second tic (paused or not): animated walls, shade cyclers, sound
// positions.
void simulate_second_tic_services();

// tic_random 0, every seam null (start-up state, tests).
void game_tic_reset();
