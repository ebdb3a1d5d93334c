// Ammunition with its caps, giving and choosing weapons, and the choice of the inventory item
// shown. No state beyond the player records; every routine ignores a player or weapon number
// outside the tables.
#pragma once

#include <cstdint>

constexpr int16_t SOUND_WEAPON_PISTOL = 5;
constexpr int16_t SOUND_WEAPON_SHOTGUN = 169;
constexpr int16_t SOUND_WEAPON_OTHER = 219;

// Inventory items by their number in `inventory_item`.
constexpr uint8_t INVENTORY_NONE = 0;
constexpr uint8_t INVENTORY_MEDKIT = 1;
constexpr uint8_t INVENTORY_STEROIDS = 2;
constexpr uint8_t INVENTORY_DECOY = 3;
constexpr uint8_t INVENTORY_JETPACK = 4;
constexpr uint8_t INVENTORY_NIGHT_VISION = 5;
constexpr uint8_t INVENTORY_MASK = 6;
constexpr uint8_t INVENTORY_BOOTS = 7;

// The weapon's ammunition grows by amount (which may be negative) and is then capped at the
// weapon's maximum.
void add_ammo(int16_t weapon, int16_t player, int32_t amount);

// The player owns the weapon (the shrinker brings the expander); it becomes current with its
// sound unless it was new and the player keeps his weapon on pick-ups.
void give_weapon(int16_t player, int16_t weapon);

// Keeps the current weapon when it is owned and loaded, else takes the weapon asked for last
// or the first loaded one of the player's weapon order (the kick when none).
void choose_usable_weapon(int16_t player);

// The first held item in the order 1..7 becomes the item shown; 0 when none is held.
void pick_inventory_item(int16_t player);
