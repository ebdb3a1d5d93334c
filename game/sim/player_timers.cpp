// The per-tic counters of a player's items, gestures and key card, and the weapon a dead
// player drops.
#include "Engine/src/display/timer.h"
#include "Engine/src/world.h"
#include "game/front/text.h"
#include "game/loop/input.h"
#include "game/sim/game_tic.h"
#include "game/sim/health.h"
#include "game/sim/inventory.h"
#include "game/sim/player_tic.h"
#include "game/sim/spawn.h"
#include "game/sim/use_key.h"
#include "game/sim/weapons.h"
#include "game/sim/weapons_local.h"

// Counts a player's timers down one step per tic and acts when a counter reaches its mark.
// update_player_timers checks the player and the body sprite once, then hands both to the static
// helpers, which index sprites without checking again. The counters live in the player record and
// are shared with the vertical movement, which refills air_left and takes the mask off on foot.
// The result is 1 while the idle gesture runs, and that ends the caller's tic. drop_weapon stands
// apart and depends only on the weapon held and one random draw.
constexpr int32_t STEROIDS_FULL = 400;
constexpr int32_t ACCESS_USE = 12;
constexpr int32_t ACCESS_DONE = 20;
constexpr int32_t QUICK_KICK_FIRES = 9;
constexpr int32_t IDLE_QUIP_STEP = 9;
constexpr int32_t IDLE_END_STEP = 21;
constexpr int32_t QUIP_CLOCK = 1024;

// The pick-up a dropped weapon leaves, by weapon.
static const int16_t weapon_pickups[MAX_WEAPONS] = {0, 21, 28, 22, 23, 26, 25, 29, 27, 24, 26, 25};

// Palette 1 marks a frozen body. It halts the quick kick and the key card's hand, while the other
// counters run on.
static bool frozen(int16_t body)
{
    return sprites[body].palette == 1;
}

// Step 2: the relief station's countdown, its sounds and the weapon back out.
static void relief(int16_t player, player_rec& p, int16_t body)
{
    if (p.relief_timer <= 0)
    {
        return;
    }
    p.relief_timer--;
    // Both marks are tested by equality after the decrement, so each acts in a single tic of the
    // countdown. A timer set at or below a mark never triggers it.
    if (p.relief_timer == RELIEF_SOUND_TIME)
    {
        weapon_sound(SOUND_FLUSH, body);
        if (player == view_player || game_settings.game_mode == MODE_COOPERATIVE)
        {
            weapon_sound(SOUND_RELIEF, body);
        }
    }
    if (p.relief_timer == RELIEF_DONE_TIME)
    {
        p.holstered = 0;
        p.weapon_raise = 10;
    }
}

// Steps 4 to 7: steroids, night vision, the decoy and the jetpack run down.
static void items(int16_t player, player_rec& p, int16_t body)
{
    // An amount of exactly 400 does not drain, so whatever starts the steroids has to take it
    // below that first; 399 then lasts 399 tics.
    if (p.steroids_amount > 0 && p.steroids_amount < STEROIDS_FULL)
    {
        p.steroids_amount--;
        if (p.steroids_amount == 0)
        {
            pick_inventory_item(player);
        }
        // The beat falls on multiples of 8: from 399 the first comes seven tics later at 392. Zero
        // counts too, so the tic they run out also beats.
        if ((p.steroids_amount & 7) == 0 && player == view_player)
        {
            weapon_sound(SOUND_STEROIDS_BEAT, body);
        }
    }
    if (p.night_vision_on != 0 && p.night_vision_amount > 0)
    {
        p.night_vision_amount--;
        if (p.night_vision_amount == 0)
        {
            p.night_vision_on = 0;
            pick_inventory_item(player);
            weapon_sound(SOUND_NIGHT_VISION, body);
            set_player_palette(player);
        }
    }
    // A negative holo_sprite means no decoy is out. When the amount runs out only the player's
    // index is dropped; the sprite itself is not touched here.
    if (p.holo_sprite >= 0)
    {
        p.holo_amount--;
        if (p.holo_amount <= 0)
        {
            weapon_sound(SOUND_DECOY_GONE, body);
            p.holo_sprite = -1;
            pick_inventory_item(player);
        }
    }
    if (p.jetpack_on != 0 && p.jetpack_fuel > 0)
    {
        p.jetpack_fuel--;
        if (p.jetpack_fuel <= 0)
        {
            // With jetpack_on at 0, player_vertical takes the on-foot path out of water, so the
            // player starts to fall.
            p.jetpack_on = 0;
            weapon_sound(SOUND_JETPACK_OFF, body);
            weapon_sound_stop(SOUND_JETPACK_IDLE_LOOP, body);
            weapon_sound_stop(SOUND_JETPACK_ON, body);
        }
    }
}

// Step 9: the key card's hand; at its step the switch it was held to is used.
static void access_card(int16_t player, player_rec& p, int16_t body)
{
    if (p.access_timer == 0 || frozen(body))
    {
        return;
    }
    p.access_timer++;
    if (sprites[body].aux <= 0)
    {
        p.access_timer = ACCESS_USE;
    }
    if (p.access_timer == ACCESS_USE)
    {
        // A sprite target takes precedence; the wall is used only when access_sprite is negative.
        // The last argument of use_switch tells the two apart, 0 for a wall and 1 for a sprite.
        if (p.access_sprite < 0)
        {
            if (p.access_wall >= 0 && p.access_wall < wall_count)
            {
                use_switch(player, p.access_wall, 0);
                p.access_pal = walls[p.access_wall].palette;
            }
        }
        else
        {
            if (sprite_in_use(p.access_sprite))
            {
                use_switch(player, p.access_sprite, 1);
                p.access_pal = sprites[p.access_sprite].palette;
            }
            // Dropped even if the sprite was no longer in use, so a stale index cannot decide the
            // target of a later card.
            p.access_sprite = -1;
        }
    }
    // The hand stays for a while after the switch is used: a timer at 1 reaches 12 after 11 tics
    // and 21, where it is put away, after 9 more.
    if (p.access_timer > ACCESS_DONE)
    {
        p.access_timer = 0;
        p.weapon_raise = 10;
        p.weapon_step = 0;
    }
}

// Step 10: the breathing mask and the air under water.
static void breathing(int16_t player, player_rec& p, int16_t body)
{
    bool under_water = sector_number_ok(p.sector) && sectors[p.sector].lotag == 2;
    if (p.mask_on == 0 && under_water)
    {
        // The mask goes on by itself and starts to drain on the next tic, through the branch
        // below. Air is spent only once the mask is empty, and damage builds up only once the air
        // is gone.
        if (p.mask_amount > 0)
        {
            p.mask_on = 1;
            p.inventory_item = INVENTORY_MASK;
            show_player_quote(QUOTE_MASK_ON, player, 0);
        }
        else if (p.air_left > 0)
        {
            p.air_left--;
        }
        else
        {
            // Grows by 32 for each tic without air, so four such tics add 128.
            p.drown_damage = static_cast<int16_t>(p.drown_damage + 32);
            if (p.last_health < (max_player_health >> 1) && (p.last_health & 3) == 0)
            {
                weapon_sound(SOUND_DROWNING, body);
            }
        }
    }
    else if (p.mask_amount > 0 && p.mask_on != 0)
    {
        // Not limited to water: a worn mask drains wherever it is on. If it empties under water,
        // the next tic falls through to the air supply.
        p.mask_amount--;
        if (p.mask_amount == 0)
        {
            p.mask_on = 0;
            pick_inventory_item(player);
        }
    }
}

// Step 11: the idle gesture; true while it runs.
static bool idle_gesture(int16_t player, player_rec& p, int16_t body)
{
    if (p.idle_step == 0)
    {
        return false;
    }
    int32_t step = p.idle_step;
    p.idle_step = static_cast<uint8_t>(step + 1);
    if (step == IDLE_QUIP_STEP)
    {
        // Drawn whatever the view: only the sound depends on which player this machine shows.
        int32_t pick = sound_only_random();
        if (game_clock > QUIP_CLOCK && (player == view_player || game_settings.game_mode == MODE_COOPERATIVE))
        {
            weapon_sound((pick & 1) != 0 ? SOUND_QUIP_1 : SOUND_QUIP_2, body);
        }
        weapon_sound(SOUND_KNUCKLES, body);
    }
    else if (step == IDLE_END_STEP || (tic_input[player].bits & ACTION_FIRE) != 0)
    {
        p.idle_step = 0;
    }
    return true;
}

int32_t update_player_timers(int16_t player)
{
    if (!player_number_ok(player) || !sprite_in_use(players[player].body_sprite))
    {
        return 0;
    }
    player_rec& p = players[player];
    int16_t body = p.body_sprite;
    p.tic_count++;
    if (p.item_show_timer > 0)
    {
        p.item_show_timer--;
    }
    if (p.tip_timer > 0)
    {
        p.tip_timer--;
    }
    relief(player, p, body);
    if (p.idle_timer > 0)
    {
        p.idle_timer--;
        if (p.idle_timer == 0)
        {
            // Set before idle_gesture is called below, so the gesture begins in this same tic:
            // step 1 is consumed now and 2 is stored.
            p.idle_step = 1;
            p.idle_timer = IDLE_TICS;
        }
    }
    items(player, p, body);
    if (p.quick_kick_timer > 0 && !frozen(body))
    {
        int32_t before = p.quick_kick_timer;
        p.quick_kick_timer--;
        // The kick lands as the timer goes from 9 to 8, so a timer started below 9 runs out
        // without one.
        if (before == QUICK_KICK_FIRES)
        {
            shoot(body, PICTURE_KICK);
        }
    }
    access_card(player, p, body);
    breathing(player, p, body);
    return idle_gesture(player, p, body) ? 1 : 0;
}

void drop_weapon(int16_t player)
{
    if (!player_number_ok(player) || !sprite_in_use(players[player].body_sprite))
    {
        return;
    }
    const player_rec& p = players[player];
    int16_t w = p.weapon;
    if (w < 1 || w >= MAX_WEAPONS)
    {
        return;
    }
    // One draw decides: an odd value leaves the pick-up, so weapon 1 gives picture 21. On an even
    // value only rockets and pipe bombs leave anything. Weapon 0 has returned above without using
    // up a random number.
    if ((engine_random() & 1) != 0)
    {
        spawn_sprite(p.body_sprite, weapon_pickups[w]);
    }
    else if (w == WEAPON_ROCKETS || w == WEAPON_PIPE_BOMB)
    {
        spawn_sprite(p.body_sprite, PICTURE_EXPLOSION_DROP);
    }
}
