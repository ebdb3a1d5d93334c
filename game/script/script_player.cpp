// Script keywords that read or change the current player's record: ammunition, weapons and
// inventory, health, the player tests of ifp, stomps and kicks, tints, quotes and the
// respawn of a player.
#include <cstdint>

#include "Engine/src/fixed.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/loop/timer_service.h"
#include "game/script/motion.h"
#include "game/script/script_context.h"
#include "game/script/script_run.h"
#include "game/script/script_run_local.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"

// Action bits of the input record read by the player tests.
constexpr uint32_t INPUT_CROUCH = 1u << 1;
constexpr uint32_t INPUT_RUN = 1u << 5;
constexpr uint32_t INPUT_USE = 1u << 29;

// Inventory items of addinventory and ifpinventory that are a charge: the field and the
// current item it selects. Item 1 is the armour and item 6 a key; the others are nothing.
struct charge_item_t
{
    int32_t item;
    // A pointer to member, applied with `.*`, so one row serves the record of whichever player is
    // current.
    int16_t player_rec::*amount;
    uint8_t selects;
};

// Item numbers and the numbers they select are separate series: item 0 selects 2, while item 3
// happens to select 3.
constexpr charge_item_t CHARGE_ITEMS[] = {
    {0, &player_rec::steroids_amount, 2},     {2, &player_rec::mask_amount, 6},
    {3, &player_rec::holo_amount, 3},         {4, &player_rec::jetpack_fuel, 4},
    {7, &player_rec::night_vision_amount, 5}, {9, &player_rec::medkit_amount, 1},
    {10, &player_rec::boots_amount, 7},
};
constexpr int32_t ITEM_ARMOUR = 1;
constexpr int32_t ITEM_KEY = 6;

// Null for the armour, the key and unknown numbers, so the callers go on to test those themselves.
static const charge_item_t* charge_item(int32_t item)
{
    for (const charge_item_t& c : CHARGE_ITEMS)
    {
        if (c.item == item)
        {
            return &c;
        }
    }
    return nullptr;
}

constexpr int16_t PICTURE_BIG_HEALTH = 100;  // health that may go past the ceiling
constexpr int16_t PICTURE_CAMERA = 621;
constexpr int16_t SOUND_HEALTH_BACK = 229;   // health climbed back over a quarter
constexpr int32_t EYE_TO_FEET = 9728;
constexpr int32_t MENU_LOAD_GAME = 15000;

// Must pass before the number indexes the ammunition and weapon arrays. A failure goes through
// script_bad_word, which also ends the sprite's script for this tic.
static bool valid_weapon(int32_t weapon)
{
    if (weapon >= 0 && weapon < MAX_WEAPONS)
    {
        return true;
    }
    script_bad_word("weapon number out of range");
    return false;
}

static uint32_t tic_bits()
{
    return tic_input[cur_player].bits;
}

static void give_weapon(int32_t weapon)
{
    if (script_seams.give_weapon != nullptr)
    {
        script_seams.give_weapon(cur_player, static_cast<int16_t>(weapon));
    }
}

static void add_ammo(int32_t weapon, int32_t amount)
{
    if (script_seams.add_ammo != nullptr)
    {
        script_seams.add_ammo(static_cast<int16_t>(weapon), cur_player, amount);
    }
}

static void set_player_palette(int16_t player)
{
    if (script_seams.set_player_palette != nullptr)
    {
        script_seams.set_player_palette(player);
    }
}

// Weapon a picked up with the fists in hand becomes current.
static void take_up_from_fists(int32_t weapon)
{
    // Called after the pickup has been added. Only a weapon the player owns is taken up, so
    // ammunition for a weapon he lacks leaves the fists in hand.
    const player_rec& p = script_player();
    if (p.weapon == 0 && p.has_weapon[weapon] != 0)
    {
        give_weapon(weapon);
    }
}

void kw_addammo(const int32_t* p)
{
    if (!valid_weapon(p[0]))
    {
        return;
    }
    player_rec& pl = script_player();
    // At or over the limit nothing is added and the rest of the script is skipped for this tic. A
    // killit further on is then not reached, so the pickup stays in the world.
    if (pl.ammo[p[0]] >= max_ammo[p[0]])
    {
        kill_flag = KILL_STOP_TIC;
        return;
    }
    add_ammo(p[0], p[1]);
    take_up_from_fists(p[0]);
}

void kw_addweapon(const int32_t* p)
{
    if (!valid_weapon(p[0]))
    {
        return;
    }
    player_rec& pl = script_player();
    // Refused only when the weapon is owned and its ammunition is full. A weapon the player lacks
    // is still given when the ammunition is at the limit.
    if (pl.has_weapon[p[0]] != 0 && pl.ammo[p[0]] >= max_ammo[p[0]])
    {
        kill_flag = KILL_STOP_TIC;
        return;
    }
    if (pl.has_weapon[p[0]] == 0)
    {
        give_weapon(p[0]);
    }
    add_ammo(p[0], p[1]);
    take_up_from_fists(p[0]);
}

// The key bit a key of the palette gives; 0 for palettes that are no key.
static uint8_t key_bit(uint8_t palette)
{
    switch (palette)
    {
    case 0:
        return 1;
    case 21:
        return 2;
    case 23:
        return 4;
    default:
        return 0;
    }
}

void kw_addinventory(const int32_t* p)
{
    player_rec& pl = script_player();
    if (const charge_item_t* c = charge_item(p[0]))
    {
        // Sets the charge instead of adding to it, so picking up a second one refills and does not
        // stack.
        pl.*(c->amount) = static_cast<int16_t>(p[1]);
        pl.inventory_item = c->selects;
    }
    else if (p[0] == ITEM_ARMOUR)
    {
        // Summed in 32 bits and capped before it is narrowed: with a ceiling of 100, armour 80
        // plus 50 makes 130 and is stored as 100.
        int32_t armour = wrap_add(pl.armour, p[1]);
        pl.armour = static_cast<int16_t>(armour > max_player_health ? max_player_health : armour);
    }
    else if (p[0] == ITEM_KEY)
    {
        // Merged bit by bit, so a key already held changes nothing, and a palette that is no key
        // adds 0.
        pl.key_bits = static_cast<uint8_t>(pl.key_bits | key_bit(cur_sprite_rec->palette));
    }
}

bool kw_ifpinventory(const int32_t* p)
{
    const player_rec& pl = script_player();
    if (const charge_item_t* c = charge_item(p[0]))
    {
        // True while the amount is anything but p[1], above it as well as below. With
        // addinventory's own value as the parameter it tells whether the item would change
        // anything.
        return pl.*(c->amount) != p[1];
    }
    if (p[0] == ITEM_ARMOUR)
    {
        // The second parameter plays no part here; the test is against the health ceiling that
        // also caps addinventory.
        return pl.armour != max_player_health;
    }
    if (p[0] == ITEM_KEY)
    {
        // The sense is reversed compared with the other items: true when the player already holds
        // the key.
        uint8_t bit = key_bit(cur_sprite_rec->palette);
        return bit != 0 && (pl.key_bits & bit) != 0;
    }
    return false;
}

// Leaves a camera view: the eye returns to where the player stood.
static void leave_camera(player_rec& pl)
{
    pl.view_sprite = -1;
    pl.pos_x = pl.safe_x;
    pl.pos_y = pl.safe_y;
    pl.pos_z = pl.prev_z;
    pl.angle = pl.prev_angle;
    // Comes after the coordinates are put back, because the sector is looked up from them.
    locate_sector(pl.pos_x, pl.pos_y, &pl.sector);
    set_player_palette(cur_player);
    for (int16_t j = status_list_head[STATUS_ACTORS]; j >= 0; j = status_list_next[j])
    {
        if (sprites[j].tile == PICTURE_CAMERA)
        {
            sprites[j].vel_y = 0;
        }
    }
}

// Health is the aux field of the player's body sprite. The sum is worked out in the 32-bit copy j
// and stored at the very end, so each early return leaves the health as it was.
void kw_addphealth(const int32_t* p)
{
    player_rec& pl = script_player();
    int32_t v = p[0];
    // Done before the other tests, so a camera view ends even when god mode or a full health bar
    // later leaves the health unchanged.
    if (pl.view_sprite >= 0)
    {
        leave_camera(pl);
    }
    int16_t body = script_player_sprite();
    if (body < 0)
    {
        return;
    }
    int32_t top = max_player_health;
    int32_t j = sprites[body].aux;
    // The picture of the sprite running the script picks the ceiling. With max_player_health at
    // 100, health 90 plus 50 becomes 140 under this picture, whose limit is 200, and 100 under
    // another.
    if (cur_sprite_rec->tile == PICTURE_BIG_HEALTH)
    {
        // Health of 0 or less is not added to, so a health item cannot bring a dead player back.
        if (j > 0)
        {
            j = wrap_add(j, v);
        }
        int32_t limit = wrap_mul(top, 2);
        if (j > limit)
        {
            j = limit;
        }
    }
    else
    {
        // Leaves health above the ceiling alone. Without this return the clamp below would cut 150
        // down to 100 when a small item is picked up. Damage, with v negative, goes on.
        if (j > top && v > 0)
        {
            return;
        }
        if (j > 0)
        {
            j = wrap_add(j, v);
        }
        if (j > top && v > 0)
        {
            j = top;
        }
    }
    if (j < 0)
    {
        j = 0;
    }
    // Tested after the clamps and before the store, so neither gains nor losses reach the sprite
    // in god mode.
    if (game_settings.god_mode != 0)
    {
        return;
    }
    if (v > 0)
    {
        int32_t quarter = top >> 2;
        // Subtracting v gives the level before the gain. With a ceiling of 100 the quarter is 25:
        // going from 20 to 30 plays the sound, going from 30 to 40 does not.
        if (wrap_sub(j, v) < quarter && j >= quarter)
        {
            script_play_sound(SOUND_HEALTH_BACK, body);
        }
        // Only a gain is copied here; damage changes the sprite's aux and leaves last_health at
        // its earlier value.
        pl.last_health = static_cast<int16_t>(j);
    }
    sprites[body].aux = static_cast<int16_t>(j);
}

// A new life at a start point in a game of several players.
static void respawn_player(player_rec& pl)
{
    int16_t i = cur_sprite;
    sprite_rec& s = *cur_sprite_rec;
    actor_rec& a = actors[i];
    // Has to come first, since everything below copies the position this hook may have changed.
    if (script_seams.pick_player_start != nullptr)
    {
        script_seams.pick_player_start(cur_player);
    }
    // The previous, safe and actor positions are all set to the new place, so none of them still
    // points at the spot where the player died.
    pl.last_x = pl.pos_x;
    pl.last_y = pl.pos_y;
    pl.prev_z = pl.pos_z;
    pl.safe_x = pl.pos_x;
    pl.safe_y = pl.pos_y;
    a.prev_x = pl.pos_x;
    a.prev_y = pl.pos_y;
    a.prev_z = pl.pos_z;
    locate_sector(pl.pos_x, pl.pos_y, &pl.sector);
    // z grows downward and pos_z is at eye height, so the sprite, which stands at the feet, gets a
    // z larger by 9728.
    set_sprite_position(i, pl.pos_x, pl.pos_y, wrap_add(pl.pos_z, EYE_TO_FEET));
    s.cstat = 257;
    s.shade = -12;
    s.clipdist = 64;
    s.scale_x = 42;
    s.scale_y = 36;
    s.owner = i;
    s.offset_x = 0;
    s.palette = pl.body_pal;
    s.aux = static_cast<int16_t>(max_player_health);

    pl.last_health = static_cast<int16_t>(max_player_health);
    pl.armour = static_cast<int16_t>(start_armour);
    pl.horizon = 100;
    pl.horizon_offset = 0;
    pl.prev_horizon_offset = 0;
    pl.look_angle = 0;
    pl.view_roll = 0;
    pl.jump_counter = 0;
    pl.jump_held = 0;
    pl.fall_count = 0;
    pl.vel_x = 0;
    pl.vel_y = 0;
    pl.freeze_timer = 0;
    pl.access_timer = 0;
    pl.death_roll = 0;
    pl.tint_time = 0;
    pl.footprint_count = 0;
    pl.picked_count = 0;
    pl.quote_timer = 0;
    pl.holder_sprite = -1;
    pl.last_attacker = -1;
    // The player's own number stands for no other killer, while the holder and attacker fields are
    // cleared to -1.
    pl.killer = cur_player;
    a.hit_damage = -1;
    a.hit_owner = i;
    a.move_result = 0;
    a.saved_angle = 0;
    // The value that makes ifactornotstayput true.
    a.stay_sector = -1;
    a.shown_picture = 0;

    if (script_seams.reset_player_weapons != nullptr)
    {
        script_seams.reset_player_weapons(cur_player);
    }
    if (script_seams.reset_player_inventory != nullptr)
    {
        script_seams.reset_player_inventory(cur_player);
    }
    if (script_seams.set_camera_distance != nullptr)
    {
        script_seams.set_camera_distance(0, game_clock);
    }
}

// With several players the current one starts again on the spot and the script goes on. Alone,
// only a mode flag is set for the restart or the load menu, and the script ends for this tic.
void kw_resetplayer(const int32_t*)
{
    player_rec& pl = script_player();
    if (game_settings.player_count > 1)
    {
        respawn_player(pl);
    }
    else
    {
        bool saved = script_seams.game_was_saved != nullptr && script_seams.game_was_saved();
        // Restart is chosen when there is no saved game, when the hook that would tell is not set,
        // or when record_state is 2; otherwise the load menu is asked for.
        if (!saved || game_settings.record_state == 2)
        {
            pl.mode_flags = PLAYER_MODE_RESTART;
        }
        else
        {
            // Cleared before the menu is asked for, so key_state no longer shows a space press
            // that may have led here.
            key_state[KEY_SPACE] = 0;
            pl.mode_flags = PLAYER_MODE_MENU;
            if (script_seams.set_menu != nullptr)
            {
                script_seams.set_menu(MENU_LOAD_GAME);
            }
        }
        kill_flag = KILL_STOP_TIC;
    }
    set_player_palette(cur_player);
}

void kw_palfrom(const int32_t* p)
{
    player_rec& pl = script_player();
    pl.tint_time = p[0];
    // The colour parts keep only their low 8 bits, so 256 would be stored as 0.
    pl.tint_r = static_cast<uint8_t>(p[1]);
    pl.tint_g = static_cast<uint8_t>(p[2]);
    pl.tint_b = static_cast<uint8_t>(p[3]);
}

void kw_pstomp(const int32_t*)
{
    player_rec& pl = script_player();
    int16_t body = script_player_sprite();
    // No stomp starts while another is under way, without a valid body sprite, or when that body
    // is scaled to 39 or less.
    if (pl.stomp_timer != 0 || body < 0 || sprites[body].scale_x <= 39)
    {
        return;
    }
    const sprite_rec& s = *cur_sprite_rec;
    // Looks from 1024 above the sprite's own z to 4096 below the player's eye height, as z grows
    // downward.
    if (has_line_of_sight(s.x, s.y, wrap_sub(s.z, 1024), s.sector, pl.pos_x, pl.pos_y,
                          wrap_add(pl.pos_z, 4096), sprites[body].sector) == 0)
    {
        return;
    }
    pl.stomp_timer = 1;
    // Started only from rest, so a raise or lowering already in progress is not overwritten.
    if (pl.weapon_raise == 0)
    {
        pl.weapon_raise = -1;
    }
    // actor_run_script sets this back to -1 when the script removes the sprite, so the player does
    // not keep the number of a released sprite.
    pl.stomp_target = cur_sprite;
}

// Normally the current player kicks. When the script belongs to a player's sprite, the kicker is
// the other player, whose number is -1 after a reset and so must be checked before it indexes
// players.
void kw_pkick(const int32_t*)
{
    int32_t kicker = cur_player;
    if (cur_sprite_rec->tile == PICTURE_PLAYER)
    {
        if (game_settings.player_count <= 1)
        {
            return;
        }
        kicker = script_other_player;
        if (!script_valid_player(kicker))
        {
            return;
        }
    }
    // A kick already running keeps its count and is not started over.
    if (players[kicker].quick_kick_timer == 0)
    {
        players[kicker].quick_kick_timer = 14;
    }
}

void kw_tip(const int32_t*)
{
    script_player().tip_timer = 26;
}

void kw_wackplayer(const int32_t*)
{
    if (script_seams.knock_player_view != nullptr)
    {
        script_seams.knock_player_view(cur_player);
    }
}

void kw_addkills(const int32_t* p)
{
    // The count is 8 bits wide and wraps: 250 plus 10 gives 4.
    script_player().kills = static_cast<uint8_t>(script_player().kills + p[0]);
    actors[cur_sprite].stay_sector = -1;
}

void kw_endofgame(const int32_t* p)
{
    // A timer other than 0 also turns off the 0x4000 test of ifp for this player.
    script_player().ending_timer = static_cast<int16_t>(p[0]);
    script_player().ending_sound = -1;
    game_settings.end_of_game = 1;
}

void kw_quote(const int32_t* p)
{
    // Tested before the cast to 16 bits, which would turn a number such as 65537 into 1.
    if (p[0] < 0 || p[0] >= MAX_QUOTES)
    {
        script_bad_word("quote number out of range");
        return;
    }
    if (script_seams.show_player_quote != nullptr)
    {
        script_seams.show_player_quote(static_cast<int16_t>(p[0]), cur_player, false);
    }
}

// For some pictures the y velocity word holds a player number; a map may hold any number.
static int32_t player_of_sprite()
{
    int32_t n = cur_sprite_rec->vel_y;
    return script_valid_player(n) ? n : -1;
}

void kw_tossweapon(const int32_t*)
{
    int32_t n = player_of_sprite();
    if (n >= 0 && script_seams.drop_weapon != nullptr)
    {
        script_seams.drop_weapon(static_cast<int16_t>(n));
    }
}

void kw_getlastpal(const int32_t*)
{
    sprite_rec& s = *cur_sprite_rec;
    actor_rec& a = actors[cur_sprite];
    // The counterpart of spritepal. A player's colour comes from his record, since spritepal saves
    // nothing for players; another sprite gets back the palette kept in saved_angle.
    if (s.tile == PICTURE_PLAYER)
    {
        int32_t n = player_of_sprite();
        if (n >= 0)
        {
            s.palette = players[n].body_pal;
        }
    }
    else
    {
        s.palette = static_cast<uint8_t>(a.saved_angle);
    }
    // The saved palette is used up, so a second getlastpal without a spritepal between them gives
    // palette 0 to a sprite that is no player.
    a.saved_angle = 0;
}

void kw_globalsound(const int32_t* p)
{
    if (!script_check_sound(p[0]))
    {
        return;
    }
    int16_t body = script_player_sprite();
    // In cooperative play the sound is started for whichever player is current; otherwise only
    // when he is the one being viewed. It is placed at his body sprite.
    if (body >= 0 && (cur_player == view_player || game_settings.game_mode == MODE_COOPERATIVE))
    {
        script_play_sound(p[0], body);
    }
}

// Whether the viewer at (x, y) looking along the angle has the point within 127 of ahead.
static bool faces(int32_t angle, int32_t x, int32_t y, int32_t to_x, int32_t to_y)
{
    int32_t towards = vector_angle(wrap_sub(to_x, x), wrap_sub(to_y, y));
    // A full circle is 2048 units, so 127 is about 22 degrees to either side, and the difference
    // is taken the short way round.
    return abs32(angle_delta(angle, towards)) <= 127;
}

static bool player_faces_sprite(const player_rec& pl)
{
    const sprite_rec& s = *cur_sprite_rec;
    if (s.tile == PICTURE_PLAYER && game_settings.player_count > 1)
    {
        // A player's own script asks whether the other player faces him.
        if (!script_valid_player(script_other_player))
        {
            return false;
        }
        // The roles are swapped: the other player is the viewer and the current player is the
        // point looked at.
        const player_rec& other = players[script_other_player];
        return faces(other.angle, other.pos_x, other.pos_y, pl.pos_x, pl.pos_y);
    }
    return faces(pl.angle, pl.pos_x, pl.pos_y, s.x, s.y);
}

// Each set bit asks one question and the first that holds answers true, so a combined value means
// "or": 0x3 is true for standing still or for moving forward without running. With no bit set the
// answer is false.
bool kw_ifp(const int32_t* p)
{
    const player_rec& pl = script_player();
    const sprite_rec& s = *cur_sprite_rec;
    int16_t body = script_player_sprite();
    int32_t flags = p[0];
    // The velocity of the sprite running the script, while the other fields mostly come from the
    // current player's record.
    int32_t speed = s.vel_x;
    uint32_t bits = tic_bits();
    bool running = (bits & INPUT_RUN) != 0;

    // Speeds of 0 to 7 count as standing, 8 and more as forward and -8 and less as backward; -7 to
    // -1 match none of the speed tests.
    if ((flags & 0x1) && speed >= 0 && speed < 8)
    {
        return true;
    }
    if ((flags & 0x2) && speed >= 8 && !running)
    {
        return true;
    }
    if ((flags & 0x4) && speed >= 8 && running)
    {
        return true;
    }
    if ((flags & 0x8) && pl.on_ground != 0 && (bits & INPUT_CROUCH) != 0)
    {
        return true;
    }
    // Falling means off the ground, not in a jump, and sinking faster than 2048, since a positive
    // z velocity points down.
    if ((flags & 0x10) && pl.jump_counter == 0 && pl.on_ground == 0 && pl.vel_z > 2048)
    {
        return true;
    }
    if ((flags & 0x20) && pl.jump_counter > 348)
    {
        return true;
    }
    // True when the player's eye is more than 12288 units above the sprite's z. The 64-bit
    // subtraction cannot overflow for a z near the lower end of its range.
    if ((flags & 0x40) && static_cast<int64_t>(pl.pos_z) < static_cast<int64_t>(s.z) - 0x3000)
    {
        return true;
    }
    if ((flags & 0x80) && speed <= -8 && !running)
    {
        return true;
    }
    if ((flags & 0x100) && speed <= -8 && running)
    {
        return true;
    }
    // Either the quick kick or the fists in the middle of an attack will do.
    if ((flags & 0x200) && (pl.quick_kick_timer > 0 || (pl.weapon == 0 && pl.weapon_step > 0)))
    {
        return true;
    }
    // Below 32 counts as shrunk, while the 0x4000 test asks for at least 33, so a scale of exactly
    // 32 meets neither.
    if ((flags & 0x400) && body >= 0 && sprites[body].scale_x < 32)
    {
        return true;
    }
    if ((flags & 0x800) && pl.jetpack_on != 0)
    {
        return true;
    }
    if ((flags & 0x1000) && pl.steroids_amount > 0 && pl.steroids_amount < 400)
    {
        return true;
    }
    if ((flags & 0x2000) && pl.on_ground != 0)
    {
        return true;
    }
    if ((flags & 0x4000) && body >= 0 && sprites[body].scale_x >= 33 && sprites[body].aux >= 1 &&
        pl.ending_timer == 0)
    {
        return true;
    }
    if ((flags & 0x8000) && body >= 0 && sprites[body].aux <= 0)
    {
        return true;
    }
    return (flags & 0x10000) != 0 && player_faces_sprite(pl);
}

// Strictly below, unlike ifstrength, which also accepts the equal value. Without a valid body
// sprite the answer is false.
bool kw_ifphealthl(const int32_t* p)
{
    int16_t body = script_player_sprite();
    return body >= 0 && sprites[body].aux < p[0];
}

bool kw_ifhitspace(const int32_t*)
{
    // Reads the use bit of the tic's input record and not the keyboard.
    return (tic_bits() & INPUT_USE) != 0;
}

bool kw_ifmultiplayer(const int32_t*)
{
    return game_settings.player_count > 1;
}

bool kw_ifgotweaponce(const int32_t* p)
{
    if (game_settings.game_mode == 0 || game_settings.player_count <= 1)
    {
        return false;
    }
    player_rec& pl = script_player();
    const sprite_rec& s = *cur_sprite_rec;
    bool own = s.owner == cur_sprite;
    // A nonzero parameter records the picture in the player's list and zero looks it up there.
    // Both answer true only for a sprite that is its own owner.
    if (p[0] != 0)
    {
        // A full list records nothing more and answers false. respawn_player empties it by setting
        // the count to 0.
        if (pl.picked_count < 0 || pl.picked_count >= MAX_PICKED_WEAPONS)
        {
            return false;
        }
        pl.picked_weapons[pl.picked_count] = s.tile;
        pl.picked_count = static_cast<int16_t>(pl.picked_count + 1);
        return own;
    }
    // Capped at the array size, so the search stays inside the list whatever the count holds.
    int32_t count = pl.picked_count < MAX_PICKED_WEAPONS ? pl.picked_count : MAX_PICKED_WEAPONS;
    for (int32_t k = 0; k < count; k++)
    {
        if (pl.picked_weapons[k] == s.tile)
        {
            return own;
        }
    }
    return false;
}

bool kw_ifangdiffl(const int32_t* p)
{
    // The difference is taken the short way round the circle and the limit itself counts: with
    // 128, a sprite turned exactly 128 away still passes.
    return abs32(angle_delta(script_player().angle, cur_sprite_rec->angle)) <= p[0];
}
