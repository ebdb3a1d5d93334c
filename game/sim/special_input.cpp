// The special-action input.
#include "game/sim/special_input.h"

#include "Engine/src/archive.h"
#include "Engine/src/keyboard.h"
#include "game/config/config.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_local.h"
#include "game/sim/sector_seams.h"

// Turns one player's input bits for the tic into actions on that player's record. The bits are
// first reduced to the presses that count, which may end the work at once; pausing comes next,
// ahead of the test for a living body, so a dead player can still pause. The remaining steps run
// in a fixed order and share one `bits` value: using the selected item adds that item's own key
// bit, and a weapon key pressed while holstered adds the holster bit, for later steps to act on.
// Calls through sector_seams are tested for null first, so an unset routine just drops its effect.
constexpr int16_t QUOTE_QUICK_KICK = 80;
constexpr int16_t QUOTE_NIGHT_VISION_ON = 106;
constexpr int16_t QUOTE_NIGHT_VISION_OFF = 107;
constexpr int16_t QUOTE_STEROIDS = 12;
constexpr int16_t QUOTE_HOLSTER = 73;
constexpr int16_t QUOTE_UNHOLSTER = 74;
constexpr int16_t QUOTE_NO_DECOY = 49;
constexpr int16_t QUOTE_DECOY_ON = 47;
constexpr int16_t QUOTE_DECOY_OFF = 48;
constexpr int16_t QUOTE_NO_JETPACK = 50;
constexpr int16_t QUOTE_JETPACK_ON = 52;
constexpr int16_t QUOTE_JETPACK_OFF = 53;

constexpr int16_t SOUND_NIGHT_VISION = 213;
constexpr int16_t SOUND_STEROIDS = 217;
constexpr int16_t SOUND_DECOY = 70;
constexpr int16_t SOUND_MEDKIT = 216;
constexpr int16_t SOUND_JETPACK_ON = 49;
constexpr int16_t SOUND_JETPACK_IDLE_LOOP = 50;
constexpr int16_t SOUND_JETPACK_OFF = 51;
constexpr int16_t SOUND_FALL_SCREAM = 245;

constexpr int16_t ITEM_MEDKIT = 1;
constexpr int16_t ITEM_STEROIDS = 2;
constexpr int16_t ITEM_DECOY = 3;
constexpr int16_t ITEM_JETPACK = 4;
constexpr int16_t ITEM_NIGHT_VISION = 5;
constexpr int16_t ITEM_MASK = 6;
constexpr int16_t ITEM_BOOTS = 7;
// One pass more than a full round of the seven items plus the untested first pass: passes 2 to 8
// test the seven items, the starting one last.
constexpr int32_t ITEM_STEPS = 9;
constexpr int32_t ITEM_SHOW_TICS = 52;

constexpr int32_t STEROIDS_FULL = 400;
constexpr int32_t RELIEF_BUSY = 5668;
constexpr int32_t SHRUNK_SCALE = 33;
// The weapon_raise value that, together with `holstered`, marks a weapon as fully put away; only
// then can it be drawn again.
constexpr int16_t RAISE_HOLSTERED = -9;
constexpr int16_t WEAPON_KICK = 0;
constexpr int16_t WEAPON_PIPE_BOMB = 5;
constexpr int16_t WEAPON_SIX = 6;
constexpr int16_t WEAPON_TRIP = 8;
constexpr int16_t WEAPON_DETONATOR = 10;
constexpr int16_t WEAPON_ELEVEN = 11;
constexpr int16_t ALT_BIT = 1 << 11;  // alt_weapon_bits: the weapon-6 slot holds weapon 11
constexpr int32_t DECOY_DROP = 7680;

// Editions of the edition table: the first two are the data of version 1.3, the next two
// the later ones.
static bool data_is_v13()
{
    // Only the first archive's checksum is compared. Data matching none of the four editions makes
    // both this and data_is_later false, and the quick kick rule then falls back on
    // script_version.
    return archive_crc_list[0] == known_editions[0].crc || archive_crc_list[0] == known_editions[1].crc;
}

static bool data_is_later()
{
    return archive_crc_list[0] == known_editions[2].crc || archive_crc_list[0] == known_editions[3].crc;
}

static bool is_old_demo()
{
    // These playback versions get the older key rule in counting_bits, so that a recorded demo
    // replays with the presses it was recorded with.
    uint8_t v = game_settings.playback_version;
    return v == 27 || v == 28 || v == 116 || v == 117;
}

static int32_t item_amount(const player_rec& p, int32_t item)
{
    switch (item)
    {
    case ITEM_MEDKIT:
        return p.medkit_amount;
    case ITEM_STEROIDS:
        return p.steroids_amount;
    case ITEM_DECOY:
        return p.holo_amount;
    case ITEM_JETPACK:
        return p.jetpack_fuel;
    case ITEM_NIGHT_VISION:
        return p.night_vision_amount;
    case ITEM_MASK:
        return p.mask_amount;
    case ITEM_BOOTS:
        return p.boots_amount;
    default:
        return 0;
    }
}

// Step 10: the next held item to the left or right.
static void select_item(int16_t player, bool left)
{
    player_rec& p = players[player];
    // Clearing item_refresh makes an automatic reselection happen once; the caller enters here for
    // it even without a key, and then searches to the right.
    p.item_show_timer = ITEM_SHOW_TICS;
    p.item_refresh = 0;
    // With nothing selected the search starts from the medkit but tests it last: going right, the
    // steroids are the first candidate.
    int32_t item = p.inventory_item == 0 ? ITEM_MEDKIT : p.inventory_item;
    int32_t chosen = 0;
    for (int32_t step = 1; step <= ITEM_STEPS; step++)
    {
        // The first pass only moves off the current item. With the jetpack (4) selected and only
        // the medkit (1) held, going right tests 5, 6, 7 and then takes 1. A sole held item is
        // found again after the full round; with none held `chosen` stays 0, which clears the
        // selection without a quote.
        if (step > 1 && item_amount(p, item) > 0)
        {
            chosen = item;
            break;
        }
        item = left ? (item <= ITEM_MEDKIT ? ITEM_BOOTS : item - 1) : (item >= ITEM_BOOTS ? ITEM_MEDKIT : item + 1);
    }
    p.inventory_item = static_cast<uint8_t>(chosen);
    // Indexed by item number; entry 0 only fills the place of "no item".
    static const int16_t quotes[] = {0, 3, 90, 91, 88, 101, 89, 6};
    if (chosen > 0)
    {
        sector_quote(quotes[chosen], player, false);
    }
}

static bool holds_with_ammo(const player_rec& p, int32_t w)
{
    // The range test comes first because it guards both array reads.
    return w >= 0 && w < MAX_WEAPONS && p.has_weapon[w] != 0 && p.ammo[w] > 0;
}

// Next (+1) or previous (-1) weapon from the current one; -1 for none.
static int32_t next_weapon(player_rec& p, int32_t direction)
{
    // Walks the ring 0 to 9, in which weapons 6 and 11 share one place and ALT_BIT tells which of
    // them stands there. May change ALT_BIT, so a call is more than a query.
    int32_t w = p.weapon;
    for (int32_t round = 0; round < 10; round++)
    {
        bool alt = (p.alt_weapon_bits & ALT_BIT) != 0;
        if (w < 10)
        {
            w += direction;
            if (w == WEAPON_SIX && alt)
            {
                w = WEAPON_ELEVEN;
            }
        }
        else if (w == WEAPON_ELEVEN && alt)
        {
            // Weapon 11 steps as if it stood at 6, to 5 or 7.
            w = direction < 0 ? 5 : 7;
        }
        else
        {
            // Reached from weapon 10, or from 11 with ALT_BIT clear: the result is then 1 going
            // forward and -1 going back, and the caller ignores -1.
            return direction;
        }
        if (w == -1)
        {
            w = 9;
        }
        else if (w == 10)
        {
            w = 0;
        }
        if (holds_with_ammo(p, w))
        {
            return w;
        }
        // The chosen half of the shared place is out of ammo but the other half can fire: flip
        // ALT_BIT to match and return that one. The next test does the same in the other
        // direction.
        if (w == WEAPON_ELEVEN && p.ammo[WEAPON_ELEVEN] <= 0 && holds_with_ammo(p, WEAPON_SIX))
        {
            p.alt_weapon_bits = static_cast<int16_t>(p.alt_weapon_bits & ~ALT_BIT);
            return WEAPON_SIX;
        }
        if (w == WEAPON_SIX && p.ammo[WEAPON_SIX] <= 0 && p.has_weapon[WEAPON_SIX] != 0 && p.ammo[WEAPON_ELEVEN] > 0)
        {
            p.alt_weapon_bits = static_cast<int16_t>(p.alt_weapon_bits | ALT_BIT);
            return WEAPON_ELEVEN;
        }
    }
    // Ten rounds without a weapon that has ammo end at the kick.
    return WEAPON_KICK;
}

static bool own_pipe_bomb_lies(int16_t body)
{
    // Looks only through the STATUS_ACTORS list; the owner must be the player's body sprite, so
    // other players' bombs don't count.
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_ACTORS); w.sprite >= 0; w.step())
    {
        if (sprites[w.sprite].tile == PICTURE_PIPE_BOMB && sprites[w.sprite].owner == body)
        {
            return true;
        }
    }
    return false;
}

static void give(int16_t player, int32_t weapon)
{
    if (sector_seams.give_weapon != nullptr)
    {
        sector_seams.give_weapon(player, static_cast<int16_t>(weapon));
    }
}

// Step 11: weapon key k (1..12).
static void weapon_key(int16_t player, int16_t body, int32_t k, uint32_t& bits)
{
    player_rec& p = players[player];
    int32_t j = k - 1;
    // While the weapon is in mid-step the wish is noted before the busy test below rejects the
    // key. Key 1 gives j = 0 and is not noted.
    if (j != 0 && p.weapon_step > 0)
    {
        p.recheck_weapon = static_cast<int16_t>(j);
    }
    if (p.relief_timer > RELIEF_BUSY || p.empty_weapon_timer != 0 || p.weapon_step != 0 ||
        p.quick_kick_timer != 0 || p.access_timer != 0 || p.stomp_timer != 0 || sprites[body].scale_x < SHRUNK_SCALE)
    {
        return;
    }
    // A weapon being raised or lowered blocks the key, except in the fully holstered rest
    // position, which must get through to be drawn below.
    if (p.weapon_raise != 0 && !(p.holstered != 0 && p.weapon_raise == RAISE_HOLSTERED))
    {
        return;
    }
    // Keys 11 and 12 step to the previous and next weapon; keys 1 to 10 name weapons 0 to 9
    // directly.
    if (k == 11 || k == 12)
    {
        j = next_weapon(p, k == 12 ? 1 : -1);
    }
    if (j < 0)
    {
        return;
    }
    bool bomb_found = false;
    // Only key 6 gets here with no ammo, as stepping passes over an empty weapon 5. A bomb still
    // lying about then turns the choice into the detonator.
    if (j == WEAPON_PIPE_BOMB && p.ammo[WEAPON_PIPE_BOMB] <= 0 && own_pipe_bomb_lies(body))
    {
        p.has_weapon[WEAPON_PIPE_BOMB] = 1;
        j = WEAPON_DETONATOR;
        bomb_found = true;
    }
    if (j == WEAPON_SIX)
    {
        if (player == view_player && sector_seams.redraw_view_frame != nullptr)
        {
            sector_seams.redraw_view_frame();
        }
        // Pressing the key of the weapon already in hand swaps 6 and 11 whatever their ammo. From
        // another weapon, ammo decides, and ALT_BIT settles it when both have some.
        if (p.weapon == WEAPON_SIX || p.weapon == WEAPON_ELEVEN)
        {
            bool to_eleven = p.weapon == WEAPON_SIX;
            p.alt_weapon_bits = static_cast<int16_t>(to_eleven ? (p.alt_weapon_bits | ALT_BIT)
                                                               : (p.alt_weapon_bits & ~ALT_BIT));
            j = to_eleven ? WEAPON_ELEVEN : WEAPON_SIX;
        }
        else if (p.ammo[WEAPON_ELEVEN] <= 0)
        {
            if (p.ammo[WEAPON_SIX] > 0)
            {
                p.alt_weapon_bits = static_cast<int16_t>(p.alt_weapon_bits & ~ALT_BIT);
            }
        }
        else if ((p.alt_weapon_bits & ALT_BIT) != 0 || p.ammo[WEAPON_SIX] <= 0)
        {
            p.alt_weapon_bits = static_cast<int16_t>(p.alt_weapon_bits | ALT_BIT);
            j = WEAPON_ELEVEN;
        }
    }
    if (p.holstered != 0)
    {
        // A holstered weapon is drawn before any change: the caller's holster step, run after this
        // one, sees the added bit and the rest position and unholsters in the same tic. The
        // selected weapon is not given.
        bits |= ACTION_HOLSTER;
        p.weapon_raise = RAISE_HOLSTERED;
        return;
    }
    if (j >= MAX_WEAPONS || p.has_weapon[j] == 0 || j == p.weapon)
    {
        return;
    }
    switch (j)
    {
    case WEAPON_KICK:
        give(player, WEAPON_KICK);
        break;
    case WEAPON_PIPE_BOMB:
    case WEAPON_TRIP:
        if (p.ammo[j] > 0)
        {
            give(player, j);
        }
        break;
    case WEAPON_DETONATOR:
        // The detonator is put in hand directly instead of through give(), and only when this key
        // press found a bomb.
        if (bomb_found)
        {
            p.weapon = WEAPON_DETONATOR;
            p.lowered_weapon = -1;
            p.weapon_raise = 10;
        }
        break;
    default:
        // An empty weapon is still given, but the weapon held until now is remembered and the
        // timer started; while that timer runs, further weapon keys are rejected.
        if (p.ammo[j] == 0 && p.empty_weapon_timer == 0)
        {
            p.refill_weapon = p.weapon;
            p.empty_weapon_timer = 32;
        }
        give(player, j);
        break;
    }
}

static void toggle_pause(int16_t player, uint32_t raw)
{
    // Only the local player's pause key is cleared; another player's press must not touch this
    // keyboard.
    if (player == my_player)
    {
        key_state[KEY_PAUSE] = 0;
    }
    int16_t& pause = game_settings.tic_pause;
    pause = pause != 0 ? 0 : 1;
    // The pause value is 1, or 2 when the run key is held; either one is ended by the next press.
    if (pause == 1 && (raw & ACTION_RUN) != 0)
    {
        pause = 2;
    }
    if (pause != 0)
    {
        if (sector_seams.music_pause != nullptr)
        {
            sector_seams.music_pause();
        }
        if (sector_seams.stop_all_sounds != nullptr)
        {
            sector_seams.stop_all_sounds();
        }
        if (sector_seams.sound_reset_locks != nullptr)
        {
            sector_seams.sound_reset_locks();
        }
    }
    else
    {
        if (MusicToggle != 0 && sector_seams.music_resume != nullptr)
        {
            sector_seams.music_resume();
        }
        if (sector_seams.redraw_view_frame != nullptr)
        {
            sector_seams.redraw_view_frame();
        }
    }
}

static void use_decoy(int16_t player)
{
    player_rec& p = players[player];
    // One key serves both ways: a live decoy is switched off, otherwise a new one is made. No
    // holo_amount is used up here.
    if (!live_sprite(p.holo_sprite))
    {
        if (p.holo_amount < 1)
        {
            sector_quote(QUOTE_NO_DECOY, player, false);
            return;
        }
        if (!sector_is_valid(p.sector))
        {
            return;
        }
        p.inventory_item = ITEM_DECOY;
        int16_t d = create_sprite(p.sector, p.pos_x, p.pos_y, p.pos_z + DECOY_DROP, PICTURE_PLAYER, -64, 0, 0,
                                  p.angle, 0, 0, -1, STATUS_PLAYERS);
        actors[d].state[3] = 0;
        actors[d].state[4] = 0;
        // The decoy carries its player's number in vel_y, not a speed.
        sprites[d].vel_y = player;
        sprites[d].aux = 0;
        p.holo_sprite = d;
        sector_quote(QUOTE_DECOY_ON, player, false);
        sector_sound_at_sprite(SOUND_DECOY, d);
        return;
    }
    // The sound needs the sprite number, so it plays before the link is cleared. The sprite itself
    // is not deleted here.
    sector_sound_at_sprite(SOUND_DECOY, p.holo_sprite);
    p.holo_sprite = -1;
    sector_quote(QUOTE_DECOY_OFF, player, false);
}

static void use_medkit(int16_t player, int16_t body)
{
    player_rec& p = players[player];
    int32_t health = sprites[body].aux;
    if (p.medkit_amount <= 0 || health >= max_player_health)
    {
        return;
    }
    int32_t need = max_player_health - health;
    // With a maximum of 100 and health 70, a medkit of 50 heals 30 and keeps 20, while one of 20
    // heals to 90 and is used up. An exact fit also empties it, and an emptied medkit hands the
    // selection on to another item.
    if (need < p.medkit_amount)
    {
        sprites[body].aux = static_cast<int16_t>(max_player_health);
        p.medkit_amount = static_cast<int16_t>(p.medkit_amount - need);
        p.inventory_item = ITEM_MEDKIT;
    }
    else
    {
        sprites[body].aux = static_cast<int16_t>(health + p.medkit_amount);
        p.medkit_amount = 0;
        if (sector_seams.pick_inventory_item != nullptr)
        {
            sector_seams.pick_inventory_item(player);
        }
    }
    sector_sound_at_sprite(SOUND_MEDKIT, body);
}

static void use_jetpack(int16_t player, int16_t body)
{
    player_rec& p = players[player];
    // The fuel test covers switching off too: without fuel the key only shows the quote.
    if (p.jetpack_fuel < 1)
    {
        sector_quote(QUOTE_NO_JETPACK, player, false);
        return;
    }
    p.jetpack_on = p.jetpack_on != 0 ? 0 : 1;
    if (p.jetpack_on != 0)
    {
        p.inventory_item = ITEM_JETPACK;
        // A falling scream still sounding is cut off; zeroing its handle keeps it from being
        // stopped twice.
        if (p.scream_sound > 0)
        {
            if (sector_seams.stop_voice != nullptr)
            {
                sector_seams.stop_voice(p.scream_sound);
            }
            if (sector_seams.sound_release != nullptr)
            {
                sector_seams.sound_release(SOUND_FALL_SCREAM);
            }
            p.scream_sound = 0;
        }
        sector_sound_at_sprite(SOUND_JETPACK_ON, body);
        sector_quote(QUOTE_JETPACK_ON, player, false);
        return;
    }
    p.landing_shake = 0;
    p.vel_z = 0;
    sector_sound_at_sprite(SOUND_JETPACK_OFF, body);
    if (sector_seams.sound_stop_sprite != nullptr)
    {
        sector_seams.sound_stop_sprite(SOUND_JETPACK_IDLE_LOOP, body);
        sector_seams.sound_stop_sprite(SOUND_JETPACK_ON, body);
    }
    sector_quote(QUOTE_JETPACK_OFF, player, false);
}

// Steps 1-4: what counts this tic; false when nothing more happens.
static bool counting_bits(int16_t player, uint32_t raw, uint32_t* bits)
{
    player_rec& p = players[player];
    if (p.code_entry == 1)
    {
        return false;
    }
    int32_t aim = (raw & ACTION_MOUSE_AIM) != 0 ? 1 : 0;
    // Letting go of the aim key starts the view's centering; it needs last tic's aim_mode, hence
    // the update afterwards.
    if (p.aim_mode == 1 && aim == 0)
    {
        p.center_timer = 9;
    }
    p.aim_mode = aim;
    // Tests the raw bits, so a held key kicks again once the timer is back at 0. Outside the 1.3
    // rules, a kick in mid-step as the current weapon blocks it.
    if ((raw & ACTION_QUICK_KICK) != 0 && p.quick_kick_timer == 0 &&
        (data_is_v13() || (script_version == 13 && !data_is_later()) || p.weapon != 0 || p.weapon_step == 0))
    {
        p.quick_kick_timer = 14;
        sector_quote(QUOTE_QUICK_KICK, player, false);
    }
    uint32_t prev = static_cast<uint32_t>(p.prev_action_bits);
    if (is_old_demo())
    {
        // Here prev_action_bits is a mere flag: after one counted press all edge keys must be
        // released before another counts. ACTION_HOLD leaves the flag alone, so a key still down
        // counts once the hold ends.
        if ((raw & ACTION_EDGE_MASK) == 0)
        {
            p.prev_action_bits = 0;
            return false;
        }
        if (prev != 0 || (raw & ACTION_HOLD) != 0)
        {
            return false;
        }
        p.prev_action_bits = 1;
        *bits = raw;
        return true;
    }
    *bits = raw & ACTION_EDGE_MASK & ~prev;
    // Each key counts on its own: keys 01 last tic and 11 now give 10. The state is stored even
    // under ACTION_HOLD, so a key pressed during the hold does not fire when it ends.
    p.prev_action_bits = static_cast<int32_t>(raw & ACTION_EDGE_MASK);
    return *bits != 0 && (raw & ACTION_HOLD) == 0;
}

void special_action_input(int16_t player)
{
    if (player < 0 || player >= MAX_PLAYERS)
    {
        return;
    }
    player_rec& p = players[player];
    uint32_t raw = tic_input[player].bits;
    uint32_t bits = 0;
    if (!counting_bits(player, raw, &bits))
    {
        return;
    }
    if ((bits & ACTION_PAUSE) != 0)
    {
        toggle_pause(player, raw);
    }
    int16_t body = p.body_sprite;
    // A press that has just ended the pause goes on to the other actions in the same tic. The
    // body's aux is its health.
    if (game_settings.tic_pause != 0 || !live_sprite(body) || sprites[body].aux < 1)
    {
        return;
    }
    bool camera = p.view_sprite >= 0;
    if ((bits & ACTION_USE_ITEM) != 0 && !camera)
    {
        static const uint32_t item_bits[] = {0, ACTION_MEDKIT, ACTION_STEROIDS, ACTION_DECOY, ACTION_JETPACK,
                                             ACTION_NIGHT_VISION};
        // Mask and boots, items 6 and 7, have no use action and are left out; the range also keeps
        // the table index valid.
        if (p.inventory_item >= ITEM_MEDKIT && p.inventory_item <= ITEM_NIGHT_VISION)
        {
            bits |= item_bits[p.inventory_item];
        }
    }
    if ((bits & ACTION_NIGHT_VISION) != 0 && p.night_vision_amount > 0)
    {
        p.night_vision_on = p.night_vision_on != 0 ? 0 : 1;
        if (sector_seams.set_player_palette != nullptr)
        {
            sector_seams.set_player_palette(player);
        }
        p.inventory_item = ITEM_NIGHT_VISION;
        sector_sound_at_sprite(SOUND_NIGHT_VISION, body);
        sector_quote(p.night_vision_on != 0 ? QUOTE_NIGHT_VISION_ON : QUOTE_NIGHT_VISION_OFF, player, false);
    }
    if ((bits & ACTION_STEROIDS) != 0)
    {
        // Steroids in use: the key drops the rest of this tic's actions.
        if (p.steroids_amount == STEROIDS_FULL)
        {
            // One below full marks the steroids as started, so another press cannot start them
            // again.
            p.steroids_amount = STEROIDS_FULL - 1;
            sector_sound_at_sprite(SOUND_STEROIDS, body);
            p.inventory_item = ITEM_STEROIDS;
            sector_quote(QUOTE_STEROIDS, player, false);
        }
        return;
    }
    if (((bits & (ACTION_INVENTORY_LEFT | ACTION_INVENTORY_RIGHT)) != 0 || p.item_refresh != 0) && !camera)
    {
        select_item(player, (bits & ACTION_INVENTORY_LEFT) != 0);
    }
    // Keys 13-15 name no weapon: a peer's record may hold them.
    int32_t k = static_cast<int32_t>((bits & ACTION_WEAPON_MASK) >> ACTION_WEAPON_SHIFT);
    if (k >= 1 && k <= 12)
    {
        weapon_key(player, body, k, bits);
    }
    // Weapon 0 can't be holstered. While the weapon is still moving neither branch applies and the
    // press is lost.
    if ((bits & ACTION_HOLSTER) != 0 && p.weapon > 0)
    {
        if (p.holstered == 0 && p.weapon_raise == 0)
        {
            p.holstered = 1;
            p.weapon_raise = -1;
            sector_quote(QUOTE_HOLSTER, player, true);
        }
        else if (p.holstered != 0 && p.weapon_raise == RAISE_HOLSTERED)
        {
            p.holstered = 0;
            p.weapon_raise = 10;
            sector_quote(QUOTE_UNHOLSTER, player, true);
        }
    }
    if ((bits & ACTION_DECOY) != 0 && !camera)
    {
        use_decoy(player);
    }
    if ((bits & ACTION_MEDKIT) != 0)
    {
        use_medkit(player, body);
    }
    if ((bits & ACTION_JETPACK) != 0 && !camera)
    {
        use_jetpack(player, body);
    }
    // A turn still under way is not restarted.
    if ((bits & ACTION_TURN_AROUND) != 0 && p.turnaround == 0)
    {
        p.turnaround = -1024;
    }
}
