// The weapon half of a player's tic: the raise and lowering, the choice on the fire bit and
// the firing sequence of every weapon. A sequence's step s is weapon_step as the tic starts;
// each tic it grows by one unless the weapon says otherwise.
#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/world.h"
#include "game/front/text.h"
#include "game/loop/input.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/health.h"
#include "game/sim/inventory.h"
#include "game/sim/movement.h"
#include "game/sim/player_tic.h"
#include "game/sim/spawn.h"
#include "game/sim/weapons.h"
#include "game/sim/weapons_local.h"

// Each call of weapon_tic moves the weapon up or down, then either starts a firing sequence or
// runs a single step of the one under way. start_weapon only sets weapon_step to 1, so the
// sequence function that run_sequence picks first runs on the next tic. What lasts between tics
// lives in the player record; the weapon_turn_t is rebuilt for each call. Where a sequence pays
// for its shot, it takes the ammunition before it calls choose_usable_weapon. A step back at 0
// lets the fire bit start again.
constexpr int32_t RAISE_START = 10;
constexpr int32_t LOWERED = -9;
constexpr int32_t GLOW_STEP = 64;
constexpr int16_t PICTURE_FORCE_FIELD = 230;
constexpr int32_t PISTOL_CLIP = 12;

// The sequences test s but write p->weapon_step, which they often raise before the test; testing
// the field itself would shift those steps by one.
struct weapon_turn_t
{
    int16_t number;
    player_rec* p;
    int16_t body;
    uint32_t bits;
    int32_t s;  // the step as the tic started
};

static bool fire_held(const weapon_turn_t& t)
{
    return (t.bits & ACTION_FIRE) != 0;
}

// Step 1: the weapon moves up or down.
static void raise_or_lower(player_rec& p)
{
    // 0 is ready to fire. A negative value counts down to LOWERED, waits there while the weapon is
    // holstered with no lowered_weapon set, then jumps to 10 and reaches 0 ten tics later: -1, -2
    // ... -9, 10, 9 ... 0.
    if (p.weapon_raise == 0)
    {
        return;
    }
    if (p.weapon_raise == LOWERED)
    {
        if (p.lowered_weapon >= 0)
        {
            p.weapon_raise = RAISE_START;
            p.lowered_weapon = -1;
        }
        else if (p.holstered == 0)
        {
            p.weapon_raise = RAISE_START;
        }
        return;
    }
    p.weapon_raise--;
}

// The wall ahead a trip bomb may be mounted on.
static bool trip_bomb_wall_ahead(const player_rec& p)
{
    hit_rec h{};
    // A horizon sum of 100 gives a level ray; a sum of 150 gives (100 - 150) * 32 = -1600, which
    // is upwards because z grows downwards.
    int32_t vz = wrap_mul(wrap_sub(wrap_sub(100, p.horizon_offset), p.horizon), 32);
    if (cast_hit_ray(p.pos_x, p.pos_y, p.pos_z, p.sector, cos_of(p.angle), sin_of(p.angle), vz, &h,
                     CLIP_MASK_HITSCAN) != 0 ||
        !sector_number_ok(h.sector) || h.sprite >= 0)
    {
        return false;
    }
    if (h.wall < 0 || sectors[h.sector].lotag > 2)
    {
        return false;
    }
    const wall_rec& w = walls[h.wall];
    if (w.mask_tile == PICTURE_FORCE_FIELD || (w.cstat & WALL_MASKED) != 0)
    {
        return false;
    }
    // A bomb already mounted within 290 units across and 3072 in height of the hit point refuses
    // the spot. The differences are widened to 64 bits so that their squares cannot overflow.
    for (int k : sector_sprites{h.sector})
    {
        const sprite_rec& b = sprites[k];
        int64_t dx = int64_t{b.x} - h.x;
        int64_t dy = int64_t{b.y} - h.y;
        if (b.tile == PICTURE_TRIP_BOMB_MOUNTED && abs32(wrap_sub(b.z, h.z)) < 3072 &&
            dx * dx + dy * dy < int64_t{TRIP_BOMB_REACH} * TRIP_BOMB_REACH)
        {
            return false;
        }
    }
    // Where the wall opens into another sector, the tag of the sector behind it decides; a solid
    // wall has only the sector in front to go by.
    bool tags = sector_number_ok(w.other_sector) ? sectors[w.other_sector].lotag <= 2 : sectors[h.sector].lotag <= 2;
    int64_t dx = int64_t{h.x} - p.pos_x;
    int64_t dy = int64_t{h.y} - p.pos_y;
    return tags && dx * dx + dy * dy < int64_t{TRIP_BOMB_REACH} * TRIP_BOMB_REACH;
}

// Step 4: the fire bit starts the current weapon's sequence.
static void start_weapon(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    p.idle_timer = IDLE_TICS;
    // A holstered weapon uses up the press to come back up, and only from fully lowered. No shot
    // can start until the raise has counted from 10 to 0.
    if (p.holstered == 1)
    {
        if (p.relief_timer <= RELIEF_DONE_TIME && p.weapon_raise == LOWERED)
        {
            p.holstered = 0;
            p.weapon_raise = RAISE_START;
            show_player_quote(QUOTE_WEAPON_OUT, t.number, 0);
        }
        return;
    }
    if (!weapon_number_ok(p.weapon))
    {
        return;
    }
    int16_t* ammo = p.ammo;
    switch (p.weapon)
    {
    case WEAPON_KICK:
        if (p.quick_kick_timer == 0)
        {
            p.weapon_step = 1;
        }
        break;
    case WEAPON_PISTOL:
        if (ammo[WEAPON_PISTOL] > 0)
        {
            // The pistol pays here, before its first step, so the clip test in sequence_pistol
            // sees the count left after this shot.
            ammo[WEAPON_PISTOL]--;
            p.weapon_step = 1;
        }
        break;
    case WEAPON_SHOTGUN:
        // weapon_tic advances glow_phase while the shrinker or expander is the current weapon; as
        // long as it is left non-zero the shotgun does not start.
        if (ammo[WEAPON_SHOTGUN] > 0 && p.glow_phase == 0)
        {
            p.weapon_step = 1;
        }
        break;
    case WEAPON_CHAINGUN:
    case WEAPON_ROCKETS:
        if (ammo[p.weapon] > 0)
        {
            p.weapon_step = 1;
        }
        break;
    case WEAPON_PIPE_BOMB:
        // Strength is counted afresh for each throw, since sequence_pipe_bomb adds to it tic by
        // tic.
        p.throw_strength = 0;
        if (ammo[WEAPON_PIPE_BOMB] > 0)
        {
            p.weapon_step = 1;
        }
        break;
    case WEAPON_SHRINKER:
    case WEAPON_EXPANDER:
        if (ammo[p.weapon] > 0)
        {
            p.weapon_step = 1;
            weapon_sound(p.weapon == WEAPON_EXPANDER ? SOUND_EXPANDER_FIRE : SOUND_SHRINKER_FIRE, t.body);
        }
        break;
    case WEAPON_DEVASTATOR:
        if (ammo[WEAPON_DEVASTATOR] > 0)
        {
            p.weapon_step = 1;
            // For this weapon the field is a two-way switch, not a strength: each start flips it
            // between 0 and 1, and a larger value left by a pipe bomb becomes 0.
            p.throw_strength = static_cast<int16_t>(p.throw_strength == 0 ? 1 : 0);
            weapon_sound(SOUND_FREEZER_FIRE, t.body);
        }
        break;
    case WEAPON_TRIP_BOMB:
        if (ammo[WEAPON_TRIP_BOMB] > 0 && trip_bomb_wall_ahead(p))
        {
            // The height goes back to prev_z and the vertical speed to 0. sequence_trip_bomb
            // repeats this through step 3, so the player does not drift up or down from the spot
            // just tested before the bomb is mounted.
            p.pos_z = p.prev_z;
            p.vel_z = 0;
            p.weapon_step = 1;
        }
        break;
    case WEAPON_FREEZER:
        if (ammo[WEAPON_FREEZER] > 0)
        {
            p.weapon_step = 1;
            weapon_sound(SOUND_FREEZER_FIRE, t.body);
        }
        break;
    case WEAPON_HAND_REMOTE:
        // No ammunition is asked for, so the remote still works once the last bomb has been
        // thrown.
        p.throw_strength = 0;
        p.weapon_step = 1;
        break;
    default:
        break;
    }
}

// A shot of the sequence with the view's flash.
static void fire(const weapon_turn_t& t, int16_t picture)
{
    shoot(t.body, picture);
    muzzle_flash(*t.p);
}

// A shell thrown from the body; back over the shoulder with speed added when asked.
static void throw_shell(const weapon_turn_t& t, int16_t picture)
{
    int16_t j = spawn_sprite(t.body, picture);
    sprite_rec& s = sprites[j];
    // 1024 is half of the 2048-unit circle. PICTURE_SHELL keeps the turned angle; another picture
    // is turned only for the move and then turned back.
    s.angle = static_cast<int16_t>((s.angle + 1024) & 2047);
    if (picture == PICTURE_SHELL)
    {
        s.vel_x = static_cast<int16_t>(s.vel_x + 32);
        s.z = wrap_add(s.z, 768);
        move_sprite_by_velocity(j, CLIP_MASK_MOVE);
    }
    else
    {
        move_sprite_by_velocity(j, CLIP_MASK_MOVE);
        // Checked again after the move, so that a slot freed meanwhile is not written to.
        if (sprite_in_use(j))
        {
            sprites[j].angle = static_cast<int16_t>((sprites[j].angle + 1024) & 2047);
        }
    }
}

static void sequence_kick(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    if (t.s == 6)
    {
        shoot(t.body, PICTURE_KICK);
    }
    if (t.s == 13)
    {
        // Holding fire re-enters at step 1 to 4, so the next kick lands 3 to 6 tics from now. The
        // random number is drawn only when fire is held; drawing it on release too would shift the
        // sequence the whole simulation shares.
        p.weapon_step = static_cast<int16_t>(fire_held(t) ? 1 + (engine_random() & 3) : 0);
    }
    else
    {
        p.weapon_step++;
    }
    if (p.recheck_weapon >= 0)
    {
        choose_usable_weapon(t.number);
    }
}

static void sequence_pistol(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    if (t.s == 1)
    {
        fire(t, PICTURE_PISTOL_SHOT);
        weapon_sound(SOUND_PISTOL_FIRE, t.body);
    }
    else if (t.s == 2)
    {
        spawn_sprite(t.body, PICTURE_SHELL);
    }
    p.weapon_step++;
    if (t.s >= 5)
    {
        // With 47 left, 47 % 12 is 11 and the shot is over at step 5. With 36 left the remainder
        // is 0 and the steps run on to 27 as the reload. An empty pistol needs its own test,
        // because 0 % 12 would also start a reload.
        int16_t left = p.ammo[WEAPON_PISTOL];
        if (left <= 0 || left % PISTOL_CLIP != 0)
        {
            p.weapon_step = 0;
            choose_usable_weapon(t.number);
            return;
        }
        if (t.s == 5)
        {
            weapon_sound(SOUND_EJECT_CLIP, t.body);
        }
        else if (t.s == 8)
        {
            weapon_sound(SOUND_INSERT_CLIP, t.body);
        }
    }
    if (t.s == 27)
    {
        p.weapon_step = 0;
        choose_usable_weapon(t.number);
    }
}

static void sequence_shotgun(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    // Raised first so that the cases below can override it: 17 and 20 add a second step, which
    // passes over 18 and 21, and 31 puts it back to 0.
    p.weapon_step++;
    switch (t.s)
    {
    case 3:
        // All seven pellets together cost one round.
        for (int32_t k = 0; k < 7; k++)
        {
            shoot(t.body, PICTURE_PELLET);
        }
        p.ammo[WEAPON_SHOTGUN]--;
        weapon_sound(SOUND_SHOTGUN_FIRE, t.body);
        muzzle_flash(p);
        break;
    case 13:
        choose_usable_weapon(t.number);
        break;
    case 15:
        weapon_sound(SOUND_SHOTGUN_COCK, t.body);
        break;
    case 17:
    case 20:
        p.weapon_step++;
        break;
    case 24:
        throw_shell(t, PICTURE_SHOTGUN_SHELL);
        break;
    case 31:
        p.weapon_step = 0;
        break;
    default:
        break;
    }
}

static void sequence_chaingun(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    // Steps 3, 6, 9 and 12 fire; step 13 only loops back to 1 or ends the burst.
    if (t.s > 12)
    {
        p.weapon_step = static_cast<int16_t>(fire_held(t) ? 1 : 0);
        return;
    }
    p.weapon_step++;
    if (t.s % 3 != 0)
    {
        return;
    }
    // A burst never fires an empty gun, even when the choice kept it.
    if (p.ammo[WEAPON_CHAINGUN] <= 0)
    {
        p.weapon_step = 0;
        choose_usable_weapon(t.number);
        return;
    }
    p.ammo[WEAPON_CHAINGUN]--;
    throw_shell(t, PICTURE_SHELL);
    weapon_sound(SOUND_CHAINGUN_FIRE, t.body);
    fire(t, PICTURE_CHAINGUN_SHOT);
    choose_usable_weapon(t.number);
    // Release is noticed only here and at step 13. Let go at step 4, the gun still fires at 6 and
    // then stops, so a short tap gives one full shot.
    if (!fire_held(t))
    {
        p.weapon_step = 0;
    }
}

static void sequence_rockets(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    p.weapon_step++;
    // Holding fire does not shorten the wait: only after step 19 can start_weapon run again, with
    // its ammunition test.
    if (t.s == 3)
    {
        p.ammo[WEAPON_ROCKETS]--;
        fire(t, PICTURE_ROCKET);
        choose_usable_weapon(t.number);
    }
    else if (t.s == 19)
    {
        p.weapon_step = 0;
    }
}

static void throw_pipe_bomb(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    p.ammo[WEAPON_PIPE_BOMB]--;
    int32_t look = p.horizon + p.horizon_offset;
    bool crouched = p.on_ground != 0 && (t.bits & ACTION_CROUCH) != 0;
    int32_t speed = crouched ? 15 : 140;
    // At a look of 100 the standing throw gets 1488 - 2000 = -512, a slight upward arc, and the
    // crouched one 0. At 150 they get -1512 and 1000, so looking up lifts only the standing throw.
    int32_t vz = crouched ? 20 * look - 2000 : 1488 - 20 * look;
    int32_t z = crouched ? wrap_add(p.pos_z, 2048) : p.pos_z;
    // Each counted tic adds 32: fire held through steps 1 to 5 gives 140 + 5 * 32 = 300 when
    // standing.
    speed += p.throw_strength << 5;
    int16_t j = create_sprite(sprites[t.body].sector, wrap_add(p.pos_x, cos_of(p.angle) >> 6),
                              wrap_add(p.pos_y, sin_of(p.angle) >> 6), z, PICTURE_PIPE_BOMB_THROWN, -16, 9, 9,
                              p.angle, static_cast<int16_t>(speed), static_cast<int16_t>(vz), t.body, STATUS_ACTORS);
    sprite_rec& bomb = sprites[j];
    if (crouched)
    {
        bomb.vel_y = 3;
    }
    // With less than 512 units free ahead the bomb comes back towards the thrower, turned half a
    // circle and at a third of both speeds, 300 becoming 100.
    if (hitscan_distance_plain(t.body) < 512)
    {
        bomb.angle = static_cast<int16_t>((bomb.angle + 1024) & 2047);
        bomb.vel_z = static_cast<int16_t>(bomb.vel_z / 3);
        bomb.vel_x = static_cast<int16_t>(bomb.vel_x / 3);
    }
    p.bomb_thrown = 1;
}

static void sequence_pipe_bomb(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    // Holding fire parks the sequence at step 6: the latch makes weapon_tic return early until
    // release, and strength does not grow meanwhile. The first tic without fire clears the latch
    // and goes on from step 6.
    if (t.s == 6 && fire_held(t))
    {
        p.fire_latch = 1;
        return;
    }
    p.weapon_step++;
    if (t.s == 11)
    {
        throw_pipe_bomb(t);
    }
    else if (t.s < 11 && fire_held(t))
    {
        // Counts at steps 1 to 5, and again at 7 to 10 if fire is pressed anew, so strength stays
        // at 9 or below.
        p.throw_strength++;
    }
    else if (t.s > 19)
    {
        p.weapon_step = 0;
        // The remote is put in hand directly. With lowered_weapon cleared and the raise at 10
        // there is no lowering to wait for, only the ten tics of the raise.
        p.weapon = WEAPON_HAND_REMOTE;
        p.lowered_weapon = -1;
        p.weapon_raise = RAISE_START;
    }
}

static void sequence_shrinker(weapon_turn_t& t, int16_t picture, int32_t at)
{
    player_rec& p = *t.p;
    p.weapon_step++;
    if (t.s == at)
    {
        p.weapon_step = 0;
        // Two weapons share this sequence, so the round is taken by p.weapon, and before
        // choose_usable_weapon in case that changes the number.
        p.ammo[p.weapon]--;
        fire(t, picture);
        choose_usable_weapon(t.number);
    }
}

static void sequence_devastator(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    p.weapon_step++;
    // Each of the two shots checks for itself: with one round left, step 2 fires and step 4 finds
    // 0 and ends the sequence.
    if (t.s == 2 || t.s == 4)
    {
        if (p.ammo[WEAPON_DEVASTATOR] <= 0)
        {
            p.weapon_step = 0;
            choose_usable_weapon(t.number);
            return;
        }
        fire(t, PICTURE_ROCKET);
        p.ammo[WEAPON_DEVASTATOR]--;
        choose_usable_weapon(t.number);
    }
    if (t.s >= 6)
    {
        p.weapon_step = 0;
    }
}

static void sequence_trip_bomb(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    if (t.s < 4)
    {
        p.pos_z = p.prev_z;
        p.vel_z = 0;
        if (t.s == 3)
        {
            shoot(t.body, PICTURE_TRIP_BOMB_MOUNT);
        }
    }
    if (t.s == 16)
    {
        p.weapon_step = 0;
        choose_usable_weapon(t.number);
        // Written after the choice so that it has the last word: the next tic finds LOWERED and,
        // unless holstered, starts the raise from 10.
        p.weapon_raise = LOWERED;
    }
    else
    {
        p.weapon_step++;
    }
}

static void sequence_freezer(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    p.weapon_step++;
    if (t.s == 2)
    {
        p.ammo[WEAPON_FREEZER]--;
        fire(t, PICTURE_FREEZER);
        choose_usable_weapon(t.number);
    }
    if (sprites[t.body].scale_y < 32)
    {
        p.weapon_step = 0;
        return;
    }
    if (t.s > 3)
    {
        // The loop goes straight back to step 1 without start_weapon, so the firing sound has to
        // be repeated here.
        if (fire_held(t))
        {
            p.weapon_step = 1;
            weapon_sound(SOUND_FREEZER_FIRE, t.body);
        }
        else
        {
            p.weapon_step = 0;
        }
    }
}

static void sequence_remote(weapon_turn_t& t)
{
    player_rec& p = *t.p;
    p.weapon_step++;
    if (t.s == 1)
    {
        p.bomb_thrown = 0;
    }
    if (t.s == 9)
    {
        p.weapon_step = 0;
        // Undoes the swap that sequence_pipe_bomb made, as long as bombs remain.
        if (p.ammo[WEAPON_PIPE_BOMB] > 0)
        {
            give_weapon(t.number, WEAPON_PIPE_BOMB);
        }
        else
        {
            choose_usable_weapon(t.number);
        }
    }
}

static void run_sequence(weapon_turn_t& t)
{
    switch (t.p->weapon)
    {
    case WEAPON_KICK:
        sequence_kick(t);
        break;
    case WEAPON_PISTOL:
        sequence_pistol(t);
        break;
    case WEAPON_SHOTGUN:
        sequence_shotgun(t);
        break;
    case WEAPON_CHAINGUN:
        sequence_chaingun(t);
        break;
    case WEAPON_ROCKETS:
        sequence_rockets(t);
        break;
    case WEAPON_PIPE_BOMB:
        sequence_pipe_bomb(t);
        break;
    case WEAPON_SHRINKER:
        // The last argument is the step that shoots and ends the sequence: 11 here, 4 for the
        // expander.
        sequence_shrinker(t, PICTURE_SHRINKER, 11);
        break;
    case WEAPON_DEVASTATOR:
        sequence_devastator(t);
        break;
    case WEAPON_TRIP_BOMB:
        sequence_trip_bomb(t);
        break;
    case WEAPON_FREEZER:
        sequence_freezer(t);
        break;
    case WEAPON_HAND_REMOTE:
        sequence_remote(t);
        break;
    case WEAPON_EXPANDER:
        sequence_shrinker(t, PICTURE_EXPANDER, 4);
        break;
    default:
        // A weapon number from a save that names no weapon fires nothing.
        t.p->weapon_step = 0;
        break;
    }
}

void weapon_tic(int16_t player)
{
    if (!player_number_ok(player))
    {
        return;
    }
    player_rec& p = players[player];
    if (!sprite_in_use(p.body_sprite))
    {
        return;
    }
    weapon_turn_t t{};
    t.number = player;
    t.p = &p;
    t.body = p.body_sprite;
    // While code_entry is above 0 fire counts as released, which also lets go of a pipe bomb
    // parked at step 6.
    t.bits = p.code_entry > 0 ? 0 : tic_input[player].bits;

    raise_or_lower(p);
    if (p.weapon == WEAPON_SHRINKER || p.weapon == WEAPON_EXPANDER)
    {
        p.glow_phase = static_cast<int16_t>(p.glow_phase + GLOW_STEP);
    }
    if (p.fire_latch != 0)
    {
        if (fire_held(t))
        {
            return;
        }
        p.fire_latch = 0;
    }
    // weapon_step is kept, not cleared, so an interrupted sequence later goes on from the same
    // step. The raise above has already moved this tic.
    if (sprites[t.body].scale_y < 32 || p.tip_timer != 0 || p.access_timer != 0)
    {
        return;
    }
    // A holstered weapon rests at LOWERED, not 0, so it needs the exception to be taken out by the
    // fire bit.
    if (fire_held(t) && p.weapon_step == 0 && p.level_end_timer == 0 && p.lowered_weapon == -1 &&
        (p.weapon_raise == 0 || p.holstered == 1))
    {
        start_weapon(t);
        return;
    }
    // A sequence under way goes on without the fire bit, and even while the weapon is moving up or
    // down.
    if (p.weapon_step != 0)
    {
        t.s = p.weapon_step;
        run_sequence(t);
    }
}
