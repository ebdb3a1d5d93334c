// The script interpreter: runs one tic of a scripted sprite's compiled code (action frames,
// the code from its first command, the move by its move flags, removal and the sleep
// countdown). Compiled code is untrusted, since save games carry it: every code address,
// opcode and number it names is checked before use, nesting and the words run in one tic
// are bounded, and a bad word stops that sprite's code for the tic with one message.
// Owns the interpreter's position, kill flag and the other player of the tic; the sprite,
// player and distance being run live in script_context.h.
#pragma once

#include <cstdint>

// Values of kill_flag.
constexpr uint8_t KILL_NONE = 0;
constexpr uint8_t KILL_REMOVE = 1;    // the sprite is released after this tic
constexpr uint8_t KILL_STOP_TIC = 2;  // the code stops for this tic, the sprite stays

// Most blocks, branches and state calls open at once.
constexpr int32_t SCRIPT_NESTING_LIMIT = 1024;
// Most commands run for one sprite in one tic.
constexpr int32_t SCRIPT_WORD_LIMIT = 65536;

// Sleep timer given to an actor that sees or is near a player.
constexpr int16_t SCRIPT_SLEEP_TIME = 1536;
// Distance beyond which an actor near no player starts its sleep countdown.
constexpr int32_t SCRIPT_SLEEP_DISTANCE = 16384;

// Index in script_words of the word being run.
extern int32_t script_ip;
extern uint8_t kill_flag;
// The player nearest to the current player, found by the player-sprite update before a
// player's own script runs; -1 when there is none.
extern int16_t script_other_player;

// Runs one tic of the sprite's script for the player at the distance (Algorithms of the
// interpreter); nothing for a sprite whose picture has no script actor.
void actor_run_script(int16_t sprite, int16_t player, int32_t distance);

// Runs the command at script_ip; true when the enclosing sequence ends here (enda, ends,
// break, a closing brace, or a raised kill_flag), else false with script_ip on the next
// command.
bool script_exec_command();

// After a condition at script_ip (its last parameter, or its opcode without one): runs the
// true branch, or jumps by the slot and runs an else branch found there.
void script_branch(bool condition);

// Position, kill flag, counters and the other player cleared (start-up state, tests).
void script_run_reset();
