// Ammunition, weapons and the inventory item shown.
#include "game/sim/inventory.h"

#include "game/loop/level.h"
#include "game/sim/weapons.h"
#include "game/sim/weapons_local.h"

// Changes the weapon, ammunition and shown-item fields of a player record. Ownership and
// ammunition together decide what can be chosen: choose_usable_weapon first serves a pending
// request through give_weapon, then keeps a loaded current weapon, and only then searches the
// player's order. Every routine checks its numbers before it indexes a table.
void add_ammo(int16_t weapon, int16_t player, int32_t amount)
{
    if (!weapon_number_ok(weapon) || !player_number_ok(player))
    {
        return;
    }
    player_rec& p = players[player];
    // The sum is 64 bits wide so that a huge amount cannot overflow before the cap is applied.
    // With a maximum of 200, 190 plus 20 stores 200.
    int64_t a = int64_t{p.ammo[weapon]} + amount;
    if (a > max_ammo[weapon])
    {
        a = max_ammo[weapon];
    }
    // The field is 16 bits wide: a script's extreme amount wraps as the field would.
    p.ammo[weapon] = static_cast<int16_t>(static_cast<int32_t>(a));
}

void give_weapon(int16_t player, int16_t weapon)
{
    if (!weapon_number_ok(weapon) || !player_number_ok(player))
    {
        return;
    }
    player_rec& p = players[player];
    if (p.has_weapon[weapon] == 0)
    {
        p.has_weapon[weapon] = 1;
        if (weapon == WEAPON_SHRINKER)
        {
            p.has_weapon[WEAPON_EXPANDER] = 1;
        }
        // Only a new weapon stays put; the weapon keys and the choice switch to owned ones.
        if (p.action_bit7 != 0 && !old_demo_playing())
        {
            // The weapon is owned by now, but the current one and its animation fields stay
            // untouched. During an old demo the switch happens regardless of the player's setting.
            return;
        }
    }
    p.glow_phase = 0;
    // From the holster there is no weapon to put away, hence -1; otherwise the current one is
    // noted before p.weapon is overwritten below.
    if (p.holstered != 0)
    {
        p.holstered = 0;
        p.weapon_raise = 10;
        p.lowered_weapon = -1;
    }
    else
    {
        p.weapon_raise = -1;
        p.lowered_weapon = p.weapon;
    }
    p.weapon_step = 0;
    p.weapon = weapon;
    switch (weapon)
    {
    case WEAPON_KICK:
    case WEAPON_PIPE_BOMB:
    case WEAPON_TRIP_BOMB:
    case WEAPON_HAND_REMOTE:
        break;
    case WEAPON_PISTOL:
        weapon_sound(SOUND_WEAPON_PISTOL, p.body_sprite);
        break;
    case WEAPON_SHOTGUN:
        weapon_sound(SOUND_WEAPON_SHOTGUN, p.body_sprite);
        break;
    default:
        weapon_sound(SOUND_WEAPON_OTHER, p.body_sprite);
        break;
    }
    update_view_window();
}

static bool loaded(const player_rec& p, int32_t w)
{
    return p.has_weapon[w] != 0 && p.ammo[w] > 0;
}

void choose_usable_weapon(int16_t player)
{
    if (!player_number_ok(player))
    {
        return;
    }
    player_rec& p = players[player];
    if (p.recheck_weapon >= 0)
    {
        int16_t r = p.recheck_weapon;
        // Cleared before any return, so a request is served once, even when it is refused.
        p.recheck_weapon = -1;
        if (r == p.weapon)
        {
            return;
        }
        // The key input may ask for numbers beyond the weapons (previous and next).
        if (weapon_number_ok(r) && loaded(p, r))
        {
            // The weapon is already owned, so the early return for new pick-ups cannot apply and
            // the switch always happens.
            give_weapon(player, r);
            return;
        }
    }
    if (weapon_number_ok(p.weapon) && loaded(p, p.weapon))
    {
        return;
    }
    // Stays the choice when the whole order holds nothing loaded.
    int16_t choice = WEAPON_KICK;
    for (int32_t k = 0; k < MAX_WEAPON_ORDER; k++)
    {
        int32_t key = game_settings.player_weapon_order[player][k];
        if (key == 1)
        {
            choice = WEAPON_KICK;
            break;
        }
        // Key 0 is the freezer and keys 2 to 9 are weapons 1 to 8, so key 3 gives weapon 2. Any
        // other key gives -1 and is passed over. Key 1, handled above, ends the search without an
        // ammunition test.
        int32_t w = key == 0 ? WEAPON_FREEZER : (key >= 2 && key <= 9 ? key - 1 : -1);
        if (w >= 0 && loaded(p, w))
        {
            choice = static_cast<int16_t>(w);
            break;
        }
    }
    p.lowered_weapon = p.weapon;
    p.glow_phase = 0;
    p.weapon_step = 0;
    p.weapon = choice;
    if (p.holstered == 1)
    {
        p.holstered = 0;
        p.weapon_raise = 10;
    }
    else
    {
        p.weapon_raise = -1;
    }
}

void pick_inventory_item(int16_t player)
{
    if (!player_number_ok(player))
    {
        return;
    }
    player_rec& p = players[player];
    // The choice starts afresh, so the item shown until now gets no preference.
    uint8_t item = INVENTORY_NONE;
    if (p.medkit_amount > 0)
    {
        item = INVENTORY_MEDKIT;
    }
    else if (p.steroids_amount > 0)
    {
        item = INVENTORY_STEROIDS;
    }
    else if (p.holo_amount > 0)
    {
        item = INVENTORY_DECOY;
    }
    else if (p.jetpack_fuel > 0)
    {
        item = INVENTORY_JETPACK;
    }
    else if (p.night_vision_amount > 0)
    {
        item = INVENTORY_NIGHT_VISION;
    }
    else if (p.mask_amount > 0)
    {
        item = INVENTORY_MASK;
    }
    else if (p.boots_amount > 0)
    {
        item = INVENTORY_BOOTS;
    }
    p.inventory_item = item;
}
