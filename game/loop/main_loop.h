// The main loop: decides what runs (intro and demos, a new game, a saved game, the next
// level), then repeats one pass per drawn frame: events, as many game tics as every player
// has input for, the end of a level, local keys, the view drawn between the last two tics,
// the frame presented. Owns the deferred game actions, the loop's services and the flags
// of the cache-lock display and the demos shown.
#pragma once

#include <cstdint>

constexpr int32_t MAX_DEFERRED_ACTIONS = 16;
constexpr int32_t MAX_DEFERRED_BYTES = 160;  // a user-map start: type, 10 bytes, 128 of name
constexpr int32_t RATIO_ONE = 65536;

// Services of other modules the loop calls, null while not there yet (skipped).
struct loop_services_t
{
    void (*play_intro)();
    // Plays the demos between games; 0 when the loop is to go on into the game.
    int32_t (*play_demos)();
    void (*new_game)(int32_t episode, int32_t level, int32_t skill);
    void (*enter_level)(uint8_t state);
    // Every player's inventory and weapons as at the start of a game.
    void (*reset_inventories)();
    void (*waitforeverybody)();
    void (*recompute_view_window)();
    // Predicts the own movement up to the own input_fifo_end.
    void (*predict_own_movement)();
    void (*cheat_keys)();
    void (*local_keys)();
    void (*draw_game_view)(int32_t player, int32_t ratio);
    void (*draw_frame_overlays)(int32_t ratio);
    void (*show_sync_warnings)();
    void (*finish_demo_recording)();
    void (*show_bonus_screen)(int32_t which);
    // The main menu opened at its first entry.
    void (*open_main_menu)();
};

extern loop_services_t loop_services;
extern uint8_t cache_lock_display;  // list the held cache entries on the frame
extern uint8_t demos_shown;         // demos ran between games (the intro skips its start)

// Acts on a game packet (a level start, a game load) at a safe point of the loop.
typedef void (*deferred_action_t)(const uint8_t* bytes, int32_t length);

// Queues an action with a copy of its bytes, to run at the loop's next safe point in the
// order queued; false (nothing queued) when the queue is full or the bytes too many.
bool defer_game_action(deferred_action_t action, const uint8_t* bytes, int32_t length);

// Runs the queued actions in order; nothing while a frame is being drawn.
void run_deferred_actions();

// Sets the four respawn flags from chosen_game_mode and the monsters' from chosen_skill.
void set_respawn_flags();

// The interpolation ratio (0..65536) between the last two tics for this frame.
int32_t smoothing_ratio();

// True when tics run in this pass (the own game state and who plays).
bool game_is_running();

// The outer part: starts what start_action asks for and returns into the passes.
void main_loop_outer();

// One inner pass; false when the loop must go back to the outer part.
bool main_loop_pass();

// The loop itself; ends only through game_exit.
[[noreturn]] void main_loop();

// Queue empty, flags clear; the services are kept (tests).
void main_loop_reset();
