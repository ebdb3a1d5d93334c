// Status list 6, standable and breakable objects: touch plates, master switches, view
// screens, breakable columns and the crate chains they light, electric fixtures, drips,
// scripted objects, exploding barrels, trip mines, burning objects, fans and the crane.
#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world_links.h"
#include "game/front/game_view.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/script/script_run.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actor_updates_local.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/switches.h"

static constexpr int16_t PIC_TOUCH_PLATE = 3;
static constexpr int16_t PIC_MASTER_SWITCH = 8;
static constexpr int16_t PIC_COLUMN = 546;      // 546..549
static constexpr int16_t PIC_DRIP = 660;
static constexpr int16_t PIC_LITTER = 1272;
static constexpr int16_t PIC_FAN = 563;         // 563..566
static constexpr int16_t PIC_CRANE = 1222;      // 1222..1225
static constexpr int16_t PIC_VIEW_SCREEN = 499;
static constexpr int16_t PIC_VIEW_SCREEN_2 = 502;
static constexpr int16_t PIC_HURT_RAIL = 859;
static constexpr int16_t PIC_TIRE_BURNING = 990;  // leaves a pool where it burns out

static constexpr int16_t SND_SHORT_CIRCUIT = 21;
static constexpr int16_t SND_DRIP = 92;
static constexpr int16_t SND_BREAK = 18;
static constexpr int16_t SND_GLASS = 20;
static constexpr int16_t SND_ARMING = 16;
static constexpr int16_t SND_MINE_BLAST = 17;
static constexpr int16_t SND_GRUNT = 38;

// Crate shades: lit and burning down, about to burst, lit by a master switch.
static constexpr int8_t CRATE_LIT = -32;     // 224 unsigned
static constexpr int8_t CRATE_BURST = -33;   // 223
static constexpr int8_t CRATE_SWITCHED = -31;  // 225
static constexpr int16_t CRATE_SPENT = -99;  // the low tag once its count ran out

// Matches the two resting pictures but not the burst frames PIC_CHAIN_CRATE + 1 and + 2, so
// light_chain and the other searches leave a crate that is already playing its burst alone.
static bool is_crate(int16_t p)
{
    return p == PIC_CRATE || p == PIC_CHAIN_CRATE;
}

// Takes the picture that take_hit_of returned. The columns use it to tell a blast from an ordinary
// hit; barrels and crates accept any result of 0 or more.
static bool explosive_hit(int32_t picture)
{
    return picture == PIC_BARREL || picture == PIC_CRATE || picture == PIC_CHAIN_CRATE ||
           picture == PIC_BLAST || picture == PIC_ROCKET;
}

// Every crate of the chain (high tag) is lit, or only those not yet lit.
static void light_chain(int16_t hitag)
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_STANDABLES); w.sprite >= 0; w.step())
    {
        sprite_rec& o = sprites[w.sprite];
        if (o.hitag == hitag && is_crate(o.tile) && o.shade != CRATE_LIT)
        {
            o.shade = CRATE_LIT;
        }
    }
}

// ---- Touch plates ----

static void touch_plate(int16_t i)
{
    // state[0] latches while a player stands here, state[1] means the floor is moving, state[2] is
    // the low stop, state[3] the direction (1 is down) and state[5] marks a plate that is used up.
    // Heights grow downwards, so adding the step lowers the floor. s.z is the upper stop.
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    // Motion comes before the used-up test below, so the last permitted press still finishes its
    // travel. A negative high tag skips the motion: such a plate fires its activators but leaves
    // the floor where it is.
    if (a.state[1] == 1 && s.hitag >= 0)
    {
        int16_t p = player_standing_in(s.sector);
        int32_t step = sec.aux;
        if (a.state[3] == 1)
        {
            // The low stop is tested before the step and not clamped. From 1000 with a stop of
            // 1100 and a step of 64 the floor goes to 1064, then 1128, and rests there. The upper
            // stop is set exactly.
            if (sec.floor_height >= a.state[2])
            {
                a.state[1] = 0;
            }
            else
            {
                sec.floor_height = wrap_add(sec.floor_height, step);
                if (p >= 0)
                {
                    // The player standing here is shifted by the same step, so the feet stay with
                    // the floor.
                    players[p].pos_z = wrap_add(players[p].pos_z, step);
                }
            }
        }
        else
        {
            if (sec.floor_height <= s.z)
            {
                sec.floor_height = s.z;
                a.state[1] = 0;
            }
            else
            {
                sec.floor_height = wrap_sub(sec.floor_height, step);
                if (p >= 0)
                {
                    players[p].pos_z = wrap_sub(players[p].pos_z, step);
                }
            }
        }
        return;
    }
    if (a.state[5] == 1)
    {
        return;
    }
    int16_t p = player_standing_in(s.sector);
    // An angle of 512 makes the plate react to a player in the sector who is not on the ground.
    if (p >= 0 && (players[p].on_ground != 0 || s.angle == 512))
    {
        // The latch gives one firing per visit, since state[0] is cleared again only once nobody
        // qualifies. While the activators are busy the latch stays open, so a player who waits on
        // the plate fires it as soon as they finish.
        if (a.state[0] == 0 && !activators_busy(s.lotag))
        {
            a.state[0] = 1;
            a.state[1] = 1;
            a.state[3] = a.state[3] == 0 ? 1 : 0;
            arm_master_switches(s.lotag);
            fire_activators(s.lotag, p);
            // A positive high tag is the number of uses left: with 2, the second press brings it
            // to 0 and sets state[5]. A plate that starts at 0 has no limit.
            if (s.hitag > 0)
            {
                s.hitag--;
                if (s.hitag == 0)
                {
                    a.state[5] = 1;
                }
            }
        }
    }
    else
    {
        a.state[0] = 0;
    }
    if (a.state[1] == 1)
    {
        // Plates with the same low tag copy both the motion flag and the direction, so a linked
        // group moves the same way whichever plate was stepped on.
        for (sprite_walk_t w(WALK_BY_STATUS, STATUS_STANDABLES); w.sprite >= 0; w.step())
        {
            int16_t j = w.sprite;
            if (j != i && sprites[j].tile == PIC_TOUCH_PLATE && sprites[j].lotag == s.lotag)
            {
                actors[j].state[1] = 1;
                actors[j].state[3] = a.state[3];
            }
        }
    }
}

// ---- Master switch ----

static void master_switch(int16_t i)
{
    // vel_y == 1 is the armed flag and the high tag a delay in tics. With a high tag of 3 the
    // switch acts on the third armed tic; with 0 it acts on the first. It works once, because the
    // sprite is released at the end.
    sprite_rec& s = sprites[i];
    if (s.vel_y != 1)
    {
        return;
    }
    s.hitag--;
    if (s.hitag > 0)
    {
        return;
    }
    run_sector_mechanism(s.sector, i);
    for (sprite_walk_t w(WALK_BY_SECTOR, s.sector); w.sprite >= 0; w.step())
    {
        int16_t j = w.sprite;
        sprite_rec& o = sprites[j];
        if (o.status == STATUS_EFFECTORS)
        {
            // The effector kinds keep their start flag in different slots: low tag 3 in state[4],
            // the others listed here in state[0].
            if (in_list(o.lotag, {2, 21, 31, 32, 36}))
            {
                actors[j].state[0] = 1;
            }
            else if (o.lotag == 3)
            {
                actors[j].state[4] = 1;
            }
        }
        else if (o.status == STATUS_STANDABLES && is_crate(o.tile))
        {
            // crate() reads this shade on its next turn and lights the chain. Unlike a direct hit,
            // it keeps the crate's low tag, so the fuse still burns for its full length.
            o.shade = CRATE_SWITCHED;
        }
    }
    release_sprite(i);
}

// ---- View screens ----

static void view_screen(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (s.scale_x == 0)
    {
        release_sprite(i);
        return;
    }
    int32_t d = 0;
    nearest_to(i, &d);
    // Near a player, a screen with vel_y == 1 becomes the camera screen. Beyond 2048 the active
    // view is dropped once, as state[0] is cleared along with it.
    if (d < 2048)
    {
        if (s.vel_y == 1)
        {
            camera_screen = i;
        }
    }
    else if (camera_screen > 0 && a.state[0] == 1)
    {
        camera_screen = -1;
        a.state[0] = 0;
        read_tile_pixels(s.tile);
    }
}

// ---- The explosion of columns, barrels and crates ----

static void start_chain_effectors(int16_t hitag)
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        const sprite_rec& o = sprites[w.sprite];
        actor_rec& e = actors[w.sprite];
        if (o.hitag != hitag)
        {
            continue;
        }
        // Low tags 13 and 18 are started only from 0, so a second explosion of the same chain does
        // not set a running one back. The start flag is in state[2] for 13, in state[4] for 8 and
        // in state[0] for 18 and 21.
        if (o.lotag == 13 && e.state[2] == 0)
        {
            e.state[2] = 1;
        }
        else if (o.lotag == 8)
        {
            e.state[4] = 1;
        }
        else if (o.lotag == 18 && e.state[0] == 0)
        {
            e.state[0] = 1;
        }
        else if (o.lotag == 21)
        {
            e.state[0] = 1;
        }
    }
}

// Ends a column or crate: starts the effectors of its chain, blasts if it qualifies, throws scrap
// if it has a size, and releases the sprite. Callers must return at once, since i is no longer
// theirs to use.
static void chain_explosion(int16_t i)
{
    sprite_rec& s = sprites[i];
    const actor_rec& a = actors[i];
    earthquake_time = 16;
    start_chain_effectors(s.hitag);
    // Moves the sprite up by 8192 first, so the explosion, blast and scrap that follow all start
    // from above its resting place.
    s.z = wrap_sub(s.z, 8192);
    // The blast needs either state[3], set in crate() when the crate itself was hit or switched,
    // together with a visible size, or a fuse that ran down to CRATE_SPENT. A crate lit by a
    // neighbour with a low tag of 0 therefore goes without a blast, while a zero-width crate with
    // a spent fuse still blasts.
    if ((a.state[3] == 1 && s.scale_x != 0) || s.lotag == CRATE_SPENT)
    {
        int32_t x = s.aux;
        spawn_at(i, PIC_EXPLOSION);
        // The four strengths are quarters of aux: 100 gives 25, 50, 75 and 100. Subtracting rounds
        // the middle ones up, so 7 gives 1, 4, 6 and 7.
        blast_at(i, blast_radius_of(BLAST_CRATE), x / 4, x - x / 2, x - x / 4, x);
        play_at(SND_EXPLODE, i);
    }
    if (s.scale_x != 0)
    {
        scrap_burst(i, 8);
    }
    release_sprite(i);
}

// Breaks only to an explosive picture and only with a positive high tag; otherwise hits are not
// even read.
static void column(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (s.hitag <= 0)
    {
        return;
    }
    // Flags and angle are kept across take_hit_of and put back below, together with a cleared aux,
    // so an ordinary hit leaves no mark and no damage adds up.
    a.state[0] = s.cstat;
    a.state[1] = s.angle;
    int32_t hit = take_hit_of(i);
    if (explosive_hit(hit))
    {
        light_chain(s.hitag);
        chain_explosion(i);
        return;
    }
    s.cstat = static_cast<int16_t>(a.state[0]);
    s.angle = static_cast<int16_t>(a.state[1]);
    s.aux = 0;
}

// Any hit bursts it, not just explosive ones. With a high tag it lights the crates of that chain
// and takes its strength from aux; without one it uses the fixed 10 to 25 of the other branch.
static void barrel(int16_t i)
{
    sprite_rec& s = sprites[i];
    if (take_hit_of(i) < 0)
    {
        return;
    }
    throw_gibs(i, 16, 0);
    spawn_at(i, PIC_EXPLOSION);
    play_at(SND_EXPLODE, i);
    play_at(SND_GLASS, i);
    if (s.hitag != 0)
    {
        light_chain(s.hitag);
        int32_t x = s.aux;
        blast_at(i, blast_radius_of(BLAST_CRATE), x / 4, x - x / 2, x - x / 4, x);
    }
    else
    {
        blast_at(i, blast_radius_of(BLAST_PIPE_BOMB), 10, 15, 20, 25);
    }
    release_sprite(i);
}

// The shade is the state: unlit, CRATE_LIT while the fuse runs, then CRATE_BURST while the burst
// frames play. A fuse of 7 goes 4, 1, then CRATE_SPENT; one tic later the shade changes, and the
// burst count starts on the tic after that.
static void crate(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (s.shade != CRATE_LIT && s.shade != CRATE_BURST)
    {
        // The size test comes first, so a zero-width crate does not read hits at all. It can still
        // be lit by a master switch or by its chain.
        bool hit = s.scale_x != 0 && take_hit_of(i) >= 0;
        if (hit || s.shade == CRATE_SWITCHED)
        {
            if (hit)
            {
                // A direct hit drops the fuse, so this crate moves on to its burst on its next
                // turn instead of counting down.
                s.lotag = 0;
            }
            a.state[3] = 1;
            for (sprite_walk_t w(WALK_BY_STATUS, STATUS_STANDABLES); w.sprite >= 0; w.step())
            {
                sprite_rec& o = sprites[w.sprite];
                if (o.hitag == s.hitag && is_crate(o.tile))
                {
                    // The walk covers this crate as well, which is what replaces its own
                    // CRATE_SWITCHED shade and keeps this branch from running again.
                    o.shade = CRATE_LIT;
                }
            }
        }
        return;
    }
    if (s.shade == CRATE_LIT)
    {
        if (s.lotag > 0)
        {
            s.lotag = static_cast<int16_t>(s.lotag - 3);
            if (s.lotag <= 0)
            {
                // Any overshoot below zero is folded into one exact mark, which chain_explosion
                // compares for equality.
                s.lotag = CRATE_SPENT;
            }
        }
        else
        {
            s.shade = CRATE_BURST;
        }
        return;
    }
    // Nothing would be seen of the burst frames at zero width, so they are skipped.
    if (s.scale_x == 0)
    {
        chain_explosion(i);
        return;
    }
    // Each burst frame lasts three tics. PIC_CRATE has no further frames and explodes on the
    // third; PIC_CHAIN_CRATE steps to + 1 on the third, + 2 on the sixth and explodes on the
    // ninth.
    if (++a.state[2] != 3)
    {
        return;
    }
    a.state[2] = 0;
    if (s.tile == PIC_CRATE || s.tile == PIC_CHAIN_CRATE + 2)
    {
        chain_explosion(i);
        return;
    }
    s.tile++;
}

// ---- Fixtures, drips and litter ----

// Electric fixtures flicker their frames while a player is near; the bolt pictures light
// their sector on odd frames.
static void electric_fixture(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    int32_t d = 0;
    nearest_to(i, &d);
    if (d > 20480)
    {
        return;
    }
    bool bolt = s.tile >= 634 && s.tile <= 637;
    int16_t base = bolt ? 634 : 4525;
    sector_rec& sec = sectors[s.sector];
    // state[2] counts the dark tics, with the size parked in state[0] and state[1]. During them a
    // bolt's sector is held at shade 20.
    if (a.state[2] > 0)
    {
        a.state[2]--;
        if (bolt)
        {
            sec.floor_shade = 20;
            sec.ceiling_shade = 20;
        }
        return;
    }
    // Both scales at zero mean the dark spell has just ended. Because the blackout test is the
    // else branch, the fixture shows at least one frame before it can go dark again.
    if (s.scale_x == 0 && s.scale_y == 0)
    {
        s.scale_x = static_cast<uint8_t>(a.state[0]);
        s.scale_y = static_cast<uint8_t>(a.state[1]);
    }
    else if ((tic_random & 8) == 0)
    {
        a.state[0] = s.scale_x;
        a.state[1] = s.scale_y;
        // The spell is either 0 or 4 tics. With 4, four turns count down and the fifth restores
        // the size; with 0, the very next turn does.
        a.state[2] = tic_random & 4;
        s.scale_x = 0;
        s.scale_y = 0;
        return;
    }
    s.tile++;
    if (s.tile == base + 4)
    {
        s.tile = base;
    }
    if ((tic_random & 1) != 0)
    {
        s.cstat = static_cast<int16_t>(s.cstat ^ SPRITE_TRANSLUCENT);
    }
    if ((tic_random & 7) == 0 && sec.floor_tile == PIC_HURT_RAIL)
    {
        play_at(SND_SHORT_CIRCUIT, i);
    }
    if (bolt)
    {
        int8_t shade = (s.tile & 1) != 0 ? 0 : 20;
        sec.floor_shade = shade;
        sec.ceiling_shade = shade;
    }
}

// One sprite serves for repeated drops. state[0] is the height it falls from and state[1] the
// hidden wait before the next fall.
static void drip(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[1] > 0)
    {
        if (--a.state[1] == 0)
        {
            s.cstat = static_cast<int16_t>(s.cstat & ~SPRITE_INVISIBLE);
        }
        return;
    }
    actor_fall(i);
    move_sprite_by_velocity(i, CLIP_MASK_MOVE);
    if (s.vel_x > 0)
    {
        s.vel_x = static_cast<int16_t>(s.vel_x - 2);
    }
    // A vertical speed of zero after the fall and the move is taken as having landed.
    if (s.vel_z != 0)
    {
        return;
    }
    s.cstat = static_cast<int16_t>(s.cstat | SPRITE_INVISIBLE);
    play_at(SND_DRIP, i);
    // Without a live PIC_DRIP sprite as owner, the drop falls once and is released.
    if (!is_live_sprite(s.owner) || sprites[s.owner].tile != PIC_DRIP)
    {
        release_sprite(i);
        return;
    }
    s.z = a.state[0];
    // The previous height is set too, so the jump back up leaves no difference that could pass for
    // movement. Only the height is reset; x and y stay where the drop landed.
    a.prev_z = s.z;
    // The wait is 48 to 79 tics.
    a.state[1] = 48 + (engine_random() & 31);
}

// Drifts until a move returns 0, which removes it. A standing piece is first given a speed of 1,
// so that the move has something to work with.
static void litter(int16_t i)
{
    sprite_rec& s = sprites[i];
    if (s.vel_x == 0)
    {
        s.vel_x = 1;
    }
    if (move_sprite_by_velocity(i, CLIP_MASK_MOVE) == 0)
    {
        release_sprite(i);
        return;
    }
    actor_fall(i);
    if ((engine_random() & 1) != 0)
    {
        // On about half of the tics the fall is countered by an upward push, which makes the piece
        // flutter down instead of dropping.
        s.vel_z = static_cast<int16_t>(s.vel_z - 256);
    }
    // Below a speed of 48 it gains 0 to 3 per tic, so it can reach 50 at most by this step.
    if (abs32(s.vel_x) < 48)
    {
        s.vel_x = static_cast<int16_t>(s.vel_x + (engine_random() & 3));
    }
}

// Here the low tag is the picture to spawn from the broken box, and 0 means it held nothing.
static void breakable_box(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_fall(i);
    if (take_hit_of(i) < 0)
    {
        return;
    }
    play_at(SND_BREAK, i);
    scrap_burst(i, 10);
    if (s.lotag != 0)
    {
        spawn_at(i, s.lotag);
    }
    release_sprite(i);
}

// ---- Trip mine ----

// The beam's length from 512 ahead and 768 up, with the sprite the beam meets.
static int32_t measure_beam(int16_t i, int16_t* hit)
{
    // The mine itself is moved and turned to the beam angle in state[5], because beam_length
    // measures from the sprite. Position and angle are put back before returning. The height
    // returns by adding 768 to the current s.z, so nothing in between may change s.z.
    sprite_rec& s = sprites[i];
    const actor_rec& a = actors[i];
    int32_t x = s.x;
    int32_t y = s.y;
    int16_t angle = s.angle;
    s.angle = static_cast<int16_t>(a.state[5]);
    set_sprite_position(i, wrap_add(x, cos_of(a.state[5]) >> 9), wrap_add(y, sin_of(a.state[5]) >> 9),
                        wrap_sub(s.z, 768));
    int32_t length = beam_length(i, hit);
    s.angle = angle;
    set_sprite_position(i, x, y, wrap_add(s.z, 768));
    return length;
}

// Lays the beam as pieces of 1024 by walking the mine along it, as spawn_at places each piece at
// the mine. The mine is then put back. A length of 2500 gives two full pieces and one of 452;
// exactly 1024 gives a single full piece.
static void lay_beams(int16_t i, int32_t length)
{
    sprite_rec& s = sprites[i];
    const actor_rec& a = actors[i];
    int32_t x = s.x;
    int32_t y = s.y;
    set_sprite_position(i, wrap_add(x, cos_of(a.state[5]) >> 9), wrap_add(y, sin_of(a.state[5]) >> 9),
                        wrap_sub(s.z, 768));
    // A hundred beams cross any map; the bound keeps a bad length from filling the sprites.
    for (int32_t n = 0; length > 0 && n < 128; n++)
    {
        int16_t j = spawn_at(i, PIC_TRIP_BEAM);
        if (j < 0)
        {
            break;
        }
        set_sprite_position(j, sprites[j].x, sprites[j].y, sprites[j].z);
        // The shared high tag is how trip_mine finds its beams again when it goes off.
        sprites[j].hitag = s.hitag;
        actors[j].state[1] = sprites[j].z;
        s.x = wrap_add(s.x, cos_of(a.state[5]) >> 4);
        s.y = wrap_add(s.y, sin_of(a.state[5]) >> 4);
        if (length < 1024)
        {
            // Scales the last piece to the rest of the length: 452 gives 14, on a scale where 1024
            // would give 32.
            sprites[j].scale_x = static_cast<uint8_t>(length >> 5);
            break;
        }
        length -= 1024;
    }
    set_sprite_position(i, x, y, wrap_add(s.z, 768));
}

// state[0] is the arming count (33 once the beam is out), state[2] the countdown after a trigger,
// state[3] the beam length when armed and state[5] the beam angle.
static void trip_mine(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[2] > 0)
    {
        a.state[2]--;
        // The countdown starts at 13 and the blast comes at 9, on the fourth tic after the
        // trigger. Until then the mine does nothing else.
        if (a.state[2] != 9)
        {
            return;
        }
        play_at(SND_MINE_BLAST, i);
        scrap_burst(i, 5);
        int32_t x = s.aux;
        blast_at(i, blast_radius_of(BLAST_TRIP_MINE), x / 4, x / 2, x - x / 4, x);
        int16_t j = spawn_at(i, PIC_EXPLOSION);
        if (j >= 0)
        {
            sprites[j].angle = s.angle;
            sprites[j].vel_x = 348;
            move_sprite_by_velocity(j, CLIP_MASK_MOVE);
        }
        for (sprite_walk_t w(WALK_BY_STATUS, STATUS_MISC); w.sprite >= 0; w.step())
        {
            sprite_rec& o = sprites[w.sprite];
            if (o.tile == PIC_TRIP_BEAM && o.hitag == s.hitag)
            {
                // The beams are shrunk to nothing here, not released, so the walk over their list
                // is not disturbed.
                o.scale_x = 0;
                o.scale_y = 0;
            }
        }
        release_sprite(i);
        return;
    }
    // aux is the blast strength and the angle gives the explosion its direction, so both are kept
    // across take_hit_of and restored afterwards.
    int16_t strength = s.aux;
    int16_t angle = s.angle;
    s.aux = 1;
    if (take_hit_of(i) >= 0)
    {
        a.state[2] = 13;
    }
    s.aux = strength;
    s.angle = angle;
    if (a.state[0] < 32)
    {
        int32_t d = 0;
        nearest_to(i, &d);
        // The first 17 steps need the nearest player to be more than 768 away, which gives whoever
        // placed the mine time to leave. From 17 on, the count runs up to 32 by itself.
        if (d > 768 || a.state[0] > 16)
        {
            a.state[0]++;
        }
    }
    if (a.state[0] == 32)
    {
        int16_t hit = -1;
        a.state[3] = measure_beam(i, &hit);
        lay_beams(i, a.state[3]);
        a.state[0]++;
        // A sprite already standing in the beam when it comes on sets the mine off at once.
        if (hit >= 0)
        {
            a.state[2] = 13;
            play_at(SND_ARMING, i);
        }
        else
        {
            a.state[2] = 0;
        }
    }
    if (a.state[0] == 33)
    {
        a.state[1]++;
        int16_t hit = -1;
        // Any change from the armed length triggers: something stepping into the beam shortens it,
        // and something moving out of it lengthens it.
        if (measure_beam(i, &hit) != a.state[3])
        {
            a.state[2] = 13;
            play_at(SND_ARMING, i);
        }
    }
}

// ---- Burning objects and fans ----

static void burning(int16_t i)
{
    // Burns only while state[0] is 1, and acts on every fourth tic. Each step darkens the sprite
    // and takes 0 to 7 off both scales, until the shade reaches 64, the width drops below 10 or
    // the height below 4.
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[0] == 1)
    {
        a.state[1]++;
        if ((a.state[1] & 3) == 0)
        {
            // On its eighth step the burning tire leaves a dark pool in place of the usual shade
            // change. It goes on shrinking afterwards.
            if (s.tile == PIC_TIRE_BURNING && a.state[1] == 32)
            {
                s.cstat = 0;
                int16_t j = spawn_at(i, PIC_BLOOD_POOL);
                if (j >= 0)
                {
                    sprites[j].shade = 127;
                }
            }
            else if (s.shade < 64)
            {
                s.shade++;
            }
            else
            {
                release_sprite(i);
                return;
            }
            // Worked out in 32 bits because the scales are unsigned bytes: 3 less 7 must compare
            // as -4, not wrap round to 252.
            int32_t x = s.scale_x - (engine_random() & 7);
            if (x < 10)
            {
                release_sprite(i);
                return;
            }
            s.scale_x = static_cast<uint8_t>(x);
            int32_t y = s.scale_y - (engine_random() & 7);
            if (y < 4)
            {
                release_sprite(i);
                return;
            }
            s.scale_y = static_cast<uint8_t>(y);
        }
    }
    // Runs whether or not the object burns. The releases above return first, so a released sprite
    // does not get here.
    if (s.tile == 951)
    {
        actor_fall(i);
        a.ceiling_z = sectors[s.sector].ceiling_height;
    }
}

// state[0] is 0 at rest, and a positive value set from elsewhere starts it. Started at 1, it turns
// for 19 tics with two alternating frames. At 20 a player within 512 restarts the count; otherwise
// the fan stops on its first picture.
static void fan(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[0] <= 0)
    {
        return;
    }
    a.state[0]++;
    s.tile = static_cast<int16_t>((a.state[0] & 1) != 0 ? PIC_FAN + 1 : PIC_FAN + 2);
    if (a.state[0] <= 19)
    {
        return;
    }
    int32_t d = 0;
    nearest_to(i, &d);
    if (d < 512)
    {
        a.state[0] = 1;
    }
    else
    {
        a.state[0] = 0;
        s.tile = PIC_FAN;
    }
}

// ---- Crane ----

// The crane's three stored points (home, pick-up point, top height and hook), or false when
// its index names no room of the offset tables.
static bool crane_points(const actor_rec& a, int32_t* k)
{
    *k = a.state[4];
    // Three consecutive entries are used, k to k + 2, so the last usable index is the limit less
    // 3.
    return *k >= 0 && *k + 2 < MOVING_SECTOR_POINT_LIMIT;
}

// The crane's owner field says what it holds: -1 nothing, -2 a player, 0 or more the index of a
// sprite.
static void crane_release(int16_t i)
{
    sprite_rec& s = sprites[i];
    if (s.owner == -2)
    {
        int32_t d = 0;
        int16_t p = nearest_to(i, &d);
        play_at(SND_GRUNT, body_of(p));
        // The held player is not recorded on the crane, only looked up as the nearest one. The
        // check keeps a bystander's holder from being cleared.
        if (players[p].holder_sprite == i)
        {
            players[p].holder_sprite = -1;
        }
    }
    s.owner = -1;
}

// Going down for a pick-up, the claw winds back to its first frame on the way and the phase ends
// less than 6656 above the floor. When letting go, the phase ends as soon as the claw has reached
// that frame, within 17920 of the floor, and the load is dropped from there.
static void crane_lower(int16_t i, bool letting_go)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    s.z = wrap_add(s.z, 1536);
    int32_t above = wrap_sub(sectors[s.sector].floor_height, s.z);
    if (!letting_go)
    {
        if (above < 17920 && s.tile > PIC_CRANE)
        {
            s.tile--;
        }
        if (above < 6656)
        {
            a.state[0]++;
        }
        return;
    }
    if (above < 17920)
    {
        if (s.tile > PIC_CRANE)
        {
            s.tile--;
        }
        else
        {
            crane_release(i);
            a.state[0]++;
        }
    }
}

// A player on the ground in the pick-up sector comes first. Otherwise the last matching sprite of
// the sector is taken, since the loop does not stop at the first. With nothing there, the crane
// goes through its round empty.
static void crane_grab(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    int16_t sector = static_cast<int16_t>(a.state[1]);
    int16_t p = is_map_sector(sector) ? player_standing_in(sector) : -1;
    if (p >= 0 && players[p].on_ground != 0)
    {
        s.owner = -2;
        players[p].holder_sprite = i;
        play_at(SND_GRUNT, body_of(p));
        // Half a turn (1024 of 2048) from the crane's own angle, so the player faces it.
        players[p].angle = static_cast<int16_t>(s.angle + 1024);
    }
    else if (is_map_sector(sector))
    {
        for (int k : sector_sprites{sector})
        {
            int16_t st = sprites[k].status;
            if (st == STATUS_ACTORS || st == STATUS_STANDABLES)
            {
                s.owner = static_cast<int16_t>(k);
            }
        }
    }
    a.state[0]++;
    a.state[2] = 0;
}

// One phase of the crane; false when the hook is not placed this tic.
static bool crane_phase(int16_t i, int32_t k)
{
    // state[0] runs through the round: 0 waits for something in the pick-up sector, 1 travels
    // there, 2 lowers, 3 closes the claw, 4 pauses, 5 raises, 6 travels home, 7 lowers and lets
    // go, 8 raises and 9 starts over.
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    int32_t home_x = moving_sector_x_offsets[k];
    int32_t home_y = moving_sector_y_offsets[k];
    int32_t pick_x = moving_sector_x_offsets[k + 1];
    int32_t pick_y = moving_sector_y_offsets[k + 1];
    int32_t top = moving_sector_x_offsets[k + 2];
    switch (a.state[0])
    {
    case 0:
    {
        int16_t sector = static_cast<int16_t>(a.state[1]);
        if (!is_map_sector(sector))
        {
            return true;
        }
        for (int j : sector_sprites{sector})
        {
            int16_t st = sprites[j].status;
            if (st == STATUS_ACTORS || st == STATUS_SLEEPERS || st == STATUS_STANDABLES ||
                st == STATUS_PLAYERS)
            {
                s.angle = static_cast<int16_t>(vector_angle(wrap_sub(pick_x, s.x), wrap_sub(pick_y, s.y)));
                // The sprite found is shifted onto the pick-up point, so that it stands where the
                // crane is heading.
                set_sprite_position(static_cast<int16_t>(j), pick_x, pick_y, sprites[j].z);
                a.state[0]++;
                return false;
            }
        }
        return true;
    }
    case 1:
        if (s.vel_x < 184)
        {
            s.tile = PIC_CRANE + 1;
            s.vel_x = static_cast<int16_t>(s.vel_x + 8);
        }
        move_sprite_by_velocity(i, CLIP_MASK_MOVE);
        // Arrival is judged by sector, not by distance: the phase ends once the crane is inside
        // the pick-up sector.
        if (s.sector == a.state[1])
        {
            a.state[0]++;
        }
        return true;
    case 2:
        crane_lower(i, false);
        return true;
    case 3:
        s.tile++;
        // From its first frame the claw needs two tics: one to + 1, and one to + 2, where it
        // grabs.
        if (s.tile == PIC_CRANE + 2)
        {
            crane_grab(i);
            return false;
        }
        return true;
    case 4:
        // The pause lasts 11 tics, counted from the 0 that crane_grab left.
        if (++a.state[2] > 10)
        {
            a.state[0]++;
        }
        return true;
    case 5:
    case 8:
        if (a.state[0] == 8 && s.tile < PIC_CRANE + 2 &&
            wrap_sub(sectors[s.sector].floor_height, s.z) > 8192)
        {
            s.tile++;
        }
        // Rises 1536 per tic until it has passed the top height, then stops, so that the next
        // journey gathers speed from zero.
        if (s.z < top)
        {
            a.state[0]++;
            s.vel_x = 0;
        }
        else
        {
            s.z = wrap_sub(s.z, 1536);
        }
        return true;
    case 6:
    {
        if (s.vel_x < 192)
        {
            s.vel_x = static_cast<int16_t>(s.vel_x + 8);
        }
        // The course is set anew each tic here, while the trip to the pick-up point keeps the
        // angle chosen in phase 0.
        s.angle = static_cast<int16_t>(vector_angle(wrap_sub(home_x, s.x), wrap_sub(home_y, s.y)));
        move_sprite_by_velocity(i, CLIP_MASK_MOVE);
        // Squares of map distances can exceed 32 bits, hence the 64-bit differences. Within 128
        // units counts as home.
        int64_t dx = int64_t{s.x} - home_x;
        int64_t dy = int64_t{s.y} - home_y;
        if (dx * dx + dy * dy < 128 * 128)
        {
            a.state[0]++;
        }
        return true;
    }
    case 7:
        crane_lower(i, true);
        return true;
    case 9:
        a.state[0] = 0;
        return true;
    default:
        return true;
    }
}

static void crane_carry(int16_t i)
{
    sprite_rec& s = sprites[i];
    if (s.owner == -1)
    {
        return;
    }
    int32_t d = 0;
    int16_t p = nearest_to(i, &d);
    // A hit on the crane makes it drop its load wherever it is, and the claw goes back to its
    // first frame.
    if (take_hit_of(i) >= 0)
    {
        if (s.owner == -2 && players[p].holder_sprite == i)
        {
            players[p].holder_sprite = -1;
        }
        s.owner = -1;
        s.tile = PIC_CRANE;
        return;
    }
    if (is_live_sprite(s.owner))
    {
        set_sprite_position(s.owner, s.x, s.y, s.z);
        actor_rec& held = actors[s.owner];
        // The previous position is set to the new one as well, so the load is carried along
        // without a movement of its own.
        held.prev_x = s.x;
        held.prev_y = s.y;
        held.prev_z = s.z;
        s.vel_z = 0;
    }
    else if (s.owner == -2)
    {
        player_rec& pl = players[p];
        // The player hangs slightly behind the crane, seen along the player's own angle, and the
        // last position is overwritten too so that no speed is left over from the carrying.
        pl.pos_x = pl.last_x = wrap_sub(s.x, cos_of(pl.angle) >> 6);
        pl.pos_y = pl.last_y = wrap_sub(s.y, sin_of(pl.angle) >> 6);
        pl.pos_z = pl.prev_z = wrap_add(s.z, 512);
        int16_t body = body_of(p);
        if (body >= 0)
        {
            set_sprite_position(body, pl.pos_x, pl.pos_y, pl.pos_z);
            pl.sector = sprites[body].sector;
        }
    }
    else
    {
        // The sprite it held is no longer live, so the crane forgets it.
        s.owner = -1;
    }
}

// The order matters: the phase moves the crane first, then the hook and the load are placed at its
// new position. An index out of range leaves the crane standing still.
static void crane(int16_t i)
{
    sprite_rec& s = sprites[i];
    int32_t k = 0;
    if (!crane_points(actors[i], &k))
    {
        return;
    }
    if (s.vel_x != 0)
    {
        actor_probe_floor_ceiling(i);
    }
    if (!crane_phase(i, k))
    {
        return;
    }
    int32_t hook = moving_sector_y_offsets[k + 2];
    // A hook index that named the crane itself would lift it by 8704 per tic, so that case is left
    // out.
    if (is_live_sprite(hook) && hook != i)
    {
        set_sprite_position(static_cast<int16_t>(hook), s.x, s.y, wrap_sub(s.z, 8704));
    }
    crane_carry(i);
}

// ---- The walk ----

static void update_one(int16_t i)
{
    // The picture picks one handler per tic. It is read once beforehand, so a handler that changes
    // the tile or releases the sprite does not lead into a second one.
    sprite_rec& s = sprites[i];
    int16_t p = s.tile;
    if (p == PIC_TOUCH_PLATE)
    {
        touch_plate(i);
    }
    else if (p == PIC_MASTER_SWITCH)
    {
        master_switch(i);
    }
    else if (p == 160)
    {
        const sector_rec& sec = sectors[s.sector];
        s.shade = 16;
        s.z = sec.ceiling_height;
        int64_t h = int64_t{sec.floor_height} - sec.ceiling_height;
        h = (h < 0 ? -h : h) >> 9;
        // Stretches the sprite over the height of the room, capped at the byte's 255: a height of
        // 32768 gives 64 + 4 = 68.
        s.scale_y = static_cast<uint8_t>(h + 4 > 255 ? 255 : h + 4);
    }
    else if (p == PIC_VIEW_SCREEN || p == PIC_VIEW_SCREEN_2)
    {
        view_screen(i);
    }
    else if (p >= PIC_COLUMN && p <= PIC_COLUMN + 3)
    {
        column(i);
    }
    else if ((p >= 634 && p <= 637) || (p >= 4525 && p <= 4528))
    {
        electric_fixture(i);
    }
    else if (p == PIC_DRIP)
    {
        drip(i);
    }
    else if (in_list(p, {662, 904, 921, 1026, 1062, 1227, 1228, 1229, 1238, 1240, 1250, 1255,
                         1390, 2333}))
    {
        int32_t d = 0;
        int16_t pl = nearest_to(i, &d);
        actor_run_script(i, pl, d);
    }
    else if (p == PIC_BARREL)
    {
        barrel(i);
    }
    else if (p == PIC_CRATE || (p >= PIC_CHAIN_CRATE && p <= PIC_CHAIN_CRATE + 2))
    {
        // The range takes in the two later burst frames, which is_crate leaves out; without them a
        // crate would stop halfway through its burst.
        crate(i);
    }
    else if (p == 1232 || (p >= 4580 && p <= 4582))
    {
        breakable_box(i);
    }
    else if (p == PIC_LITTER)
    {
        litter(i);
    }
    else if (p == PIC_TRIP_MINE)
    {
        trip_mine(i);
    }
    else if (in_list(p, {908, 910, 951, 978, PIC_TIRE_BURNING}))
    {
        burning(i);
    }
    else if (p >= PIC_FAN && p <= PIC_FAN + 3)
    {
        fan(i);
    }
    else if (p >= PIC_CRANE && p <= PIC_CRANE + 3)
    {
        crane(i);
    }
}

void update_standables()
{
    walk_status_list(STATUS_STANDABLES, false, update_one);
}
