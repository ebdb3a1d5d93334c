// The discrete actions of a player's input record, once per tic before the movement: the
// quick kick, aiming mode, the synchronous pause, the inventory (medical kit, steroids,
// decoy, jetpack, night vision) and its selection, weapon keys and next/previous, holstering
// and turning around. Keys act on the tic they go down (edge detection against the bits of
// the previous tic). No state beyond the player records and the pause.
#pragma once

#include <cstdint>

// Action bits read here.
constexpr int32_t ACTION_WEAPON_SHIFT = 8;   // bits 8-11: weapon key 1..12
constexpr uint32_t ACTION_WEAPON_MASK = 15u << ACTION_WEAPON_SHIFT;
constexpr uint32_t ACTION_STEROIDS = 1u << 12;
constexpr uint32_t ACTION_NIGHT_VISION = 1u << 15;
constexpr uint32_t ACTION_MEDKIT = 1u << 16;
constexpr uint32_t ACTION_HOLD = 1u << 17;   // no discrete action this tic
constexpr uint32_t ACTION_HOLSTER = 1u << 19;
constexpr uint32_t ACTION_INVENTORY_LEFT = 1u << 20;
constexpr uint32_t ACTION_PAUSE = 1u << 21;
constexpr uint32_t ACTION_QUICK_KICK = 1u << 22;
constexpr uint32_t ACTION_MOUSE_AIM = 1u << 23;
constexpr uint32_t ACTION_DECOY = 1u << 24;
constexpr uint32_t ACTION_JETPACK = 1u << 25;
constexpr uint32_t ACTION_INVENTORY_RIGHT = 1u << 27;
constexpr uint32_t ACTION_TURN_AROUND = 1u << 28;
constexpr uint32_t ACTION_USE_ITEM = 1u << 30;

// The bits that act once per press.
constexpr uint32_t ACTION_EDGE_MASK = 0xFB799F00u;

// One tic of player p's discrete actions from its record tic_input[p].
void special_action_input(int16_t player);
