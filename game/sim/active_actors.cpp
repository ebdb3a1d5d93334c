// Status list 1: every awake actor hands its tic to its script; a few pictures have built-in
// behaviour first or instead (reactors, security cameras, rolling balls, the throwable
// explosives, the flying pest, rising bubbles, floor-height drips, the scattering egg, the
// respawn wait and the target dummies). The drone and the slime live in
// active_creatures.cpp.
#include "game/sim/actor_updates.h"

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/world_links.h"
#include "audio/sound.h"
#include "game/front/game_view.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/motion.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates_local.h"
#include "game/sim/game_tic.h"
#include "game/sim/hit_reactions.h"
#include "game/sim/inventory.h"
#include "game/sim/movement.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/switches.h"

static constexpr int16_t PIC_EFFECTOR = 1;
static constexpr int16_t PIC_REACTOR = 578;
static constexpr int16_t PIC_REACTOR_BURNT = 579;
static constexpr int16_t PIC_REACTOR_PART = 580;
static constexpr int16_t PIC_BIG_REACTOR = 1088;
static constexpr int16_t PIC_BIG_REACTOR_PART = 1092;
static constexpr int16_t PIC_BIG_REACTOR_BURNT = 1096;
static constexpr int16_t PIC_MASTER_SWITCH = 8;
static constexpr int16_t PIC_CAMERA = 621;
static constexpr int16_t PIC_BALL = 901;
static constexpr int16_t PIC_STRIPED_BALL = 902;
static constexpr int16_t PIC_POCKET = 903;
static constexpr int16_t PIC_LIGHT = 4095;
static constexpr int16_t PIC_PEST = 1267;
static constexpr int16_t PIC_RISING_BUBBLE = 1346;
static constexpr int16_t PIC_RISING_BUBBLE_2 = 2491;
static constexpr int16_t PIC_DRONE = 1960;
static constexpr int16_t PIC_DRIP_COLUMN = 2300;
static constexpr int16_t PIC_DRIP_COLUMN_2 = 2309;
static constexpr int16_t PIC_EGG = 2590;
static constexpr int16_t PIC_RESPAWN_WAIT_2 = 3200;
static constexpr int16_t PIC_RESPAWN_WAIT_3 = 3210;
static constexpr int16_t PIC_DUMMY = 4359;
static constexpr int16_t PIC_DUMMY_2 = 4361;

static constexpr int16_t SND_SHORT_CIRCUIT = 21;
static constexpr int16_t SND_BOUNCE = 13;
static constexpr int16_t SND_PICK_UP = 210;
static constexpr int16_t SND_PEST = 247;
static constexpr int16_t SND_BUBBLE = 232;

static constexpr int16_t WEAPON_PIPE_BOMB = 5;

// ---- Reactors ----

// The exploded reactor's sector: effectors of low tag 1 lose their tags, the reactor burns
// out and its parts vanish.
static void burn_out_reactor(int16_t i)
{
    // The reactor is in its own sector's list, so this walk changes its picture as well. From then
    // on update_one does nothing for it.
    for (sprite_walk_t w(WALK_BY_SECTOR, sprites[i].sector); w.sprite >= 0; w.step())
    {
        sprite_rec& o = sprites[w.sprite];
        if (o.tile == PIC_EFFECTOR && o.lotag == 1)
        {
            o.lotag = -1;
            o.hitag = -1;
        }
        if (o.tile == PIC_REACTOR)
        {
            o.tile = PIC_REACTOR_BURNT;
        }
        else if (o.tile == PIC_BIG_REACTOR)
        {
            o.tile = PIC_BIG_REACTOR_BURNT;
        }
        else if (o.tile == PIC_REACTOR_PART || o.tile == PIC_BIG_REACTOR_PART)
        {
            o.cstat = static_cast<int16_t>(SPRITE_INVISIBLE);
        }
    }
}

// The first sprite of the reactor's sector list other than the reactor; players' bodies stay.
static void delete_first_neighbour(int16_t i)
{
    // Returning right after the release matters: the loop must not step on from an entry that has
    // just left the list.
    for (int k : sector_sprites{sprites[i].sector})
    {
        if (k != i && sprites[k].status != STATUS_PLAYERS)
        {
            release_sprite(static_cast<int16_t>(k));
            return;
        }
    }
}

static void explosion_step(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // state[1] is the step of the explosion. state[4] holds the true height during the step,
    // because the sprite is moved so that the blast and the scrap come from a random height.
    a.state[1]++;
    a.state[4] = s.z;
    const sector_rec& sec = sectors[s.sector];
    int32_t height = wrap_sub(sec.floor_height, sec.ceiling_height);
    int32_t r = engine_random();
    // A closed sector has no room to shake in.
    s.z = wrap_sub(sec.floor_height, height != 0 ? r % height : 0);
    int32_t step = a.state[1];
    // The hit sets state[1] to 1 and the first call here raises it to 2, so the blast comes with
    // the second call. Master switches on the same high tag that are still off are switched on
    // with it.
    if (step == 3)
    {
        int32_t d = 4 * impact_damage;
        blast_at(i, 4096, d, d, d, d);
        for (sprite_walk_t w(WALK_BY_STATUS, STATUS_STANDABLES); w.sprite >= 0; w.step())
        {
            sprite_rec& o = sprites[w.sprite];
            if (o.tile == PIC_MASTER_SWITCH && o.hitag == s.hitag && o.vel_y == 0)
            {
                o.vel_y = 1;
            }
        }
    }
    // One neighbour goes at each of these four steps, so at most four sprites are removed this
    // way.
    if (step == 4 || step == 7 || step == 10 || step == 15)
    {
        delete_first_neighbour(i);
    }
    scrap_burst(i, 16);
    s.z = a.state[4];
    // update_reactor reads state[4] == 1 as the order to burn out, so the saved height must not
    // stay in it.
    a.state[4] = 0;
}

static void update_reactor(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // state[1] is 0 for a whole reactor and runs from 1 to 20 while it explodes, which makes 19
    // calls of explosion_step. The tic that finds 20 sets state[4], and the tic after that burns
    // the reactor out.
    if (a.state[4] == 1)
    {
        burn_out_reactor(i);
        return;
    }
    if (a.state[1] >= 20)
    {
        // The sequence is over: the next tic burns the reactor out.
        a.state[4] = 1;
        return;
    }
    {
        int32_t d = 0;
        int16_t p = nearest_to(i, &d);
        // The part up to the explosion test runs for whole and exploding reactors alike: state[2]
        // cycles through 0 to 3, and a player within 4095 may be hurt for 32.
        a.state[2] = (a.state[2] + 1) & 3;
        if (d > 4095)
        {
            a.state[3] = 0;
        }
        else
        {
            if (random_byte() < 16)
            {
                play_at(SND_SHORT_CIRCUIT, i);
                hurt_player(p, 32, 1);
            }
            a.state[0] += 128;
            if (a.state[3] == 0)
            {
                a.state[3] = 1;
            }
        }
    }
    if (a.state[1] != 0)
    {
        explosion_step(i);
        return;
    }
    // Reached just while the reactor is whole, so hits during the explosion are not taken here.
    // Strength 0 still holds; the sequence starts below it.
    if (take_hit_of(i) >= 0)
    {
        scrap_burst(i, 32);
        if (s.aux < 0)
        {
            a.state[1] = 1;
        }
    }
}

// ---- Security camera ----

static void update_camera(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // A broken camera keeps its place in the list, invisible, and this flag stops its sweep.
    if (a.state[0] != 0)
    {
        return;
    }
    a.state[1] += 8;
    // The setting is tested first, so an unbreakable camera does not even ask for its hit.
    if (cameras_breakable != 0 && take_hit_of(i) >= 0)
    {
        a.state[0] = 1;
        s.cstat = static_cast<int16_t>(SPRITE_INVISIBLE);
        scrap_burst(i, 5);
        return;
    }
    // The high tag sets the width of the sweep, in steps of 8. With 512, a round after the first
    // has 62 steps up, 128 down, 64 up and one double step: 62 - 128 + 64 + 2 = 0, so the camera
    // does not drift. With 0 the last branch runs each tic and the camera turns steadily by 16.
    int32_t h = s.hitag;
    int32_t t = a.state[1];
    if (t < h)
    {
        s.angle = static_cast<int16_t>(s.angle + 8);
    }
    else if (t < 3 * h)
    {
        s.angle = static_cast<int16_t>(s.angle - 8);
    }
    else if (t < 4 * h)
    {
        s.angle = static_cast<int16_t>(s.angle + 8);
    }
    else
    {
        a.state[1] = 8;
        s.angle = static_cast<int16_t>(s.angle + 16);
    }
}

// ---- Rolling balls ----

static bool near_pocket(int16_t i)
{
    // The count n ends the walk after SPRITE_LIMIT entries even if the list were linked into a
    // ring.
    for (int16_t k = status_list_head[STATUS_SCENERY], n = 0; k >= 0 && n < SPRITE_LIMIT;
         k = status_list_next[k], n++)
    {
        if (sprites[k].tile == PIC_POCKET && sprite_distance2(sprites[k], sprites[i]) < 52)
        {
            return true;
        }
    }
    return false;
}

// Rolls the ball; false when it fell into a pocket and is gone.
static bool roll_ball(int16_t i)
{
    sprite_rec& s = sprites[i];
    // Tested before the move, so a ball that reaches a pocket is taken on the following tic.
    if (near_pocket(i))
    {
        release_sprite(i);
        return false;
    }
    int32_t k = tic_speed_factor();
    // Shifting by 3 and clearing 11 bits equals whole units times 2048. At speed 140 and a cosine
    // of 16384 this is 286720, or 140 * 2048, before the tic factor is applied.
    int32_t vx = wrap_mul(((s.vel_x * cos_of(s.angle)) >> 3) & ~2047, k);
    int32_t vy = wrap_mul(((s.vel_x * sin_of(s.angle)) >> 3) & ~2047, k);
    int16_t sector = s.sector;
    int32_t r = move_with_clipping(&s.x, &s.y, s.z, &sector, vx, vy, 24, 1024, 1024,
                                   CLIP_MASK_HITSCAN);
    if (sector >= 0 && sector != s.sector)
    {
        move_sprite_to_sector(i, sector);
    }
    if ((r & HIT_KIND_MASK) == HIT_WALL)
    {
        int16_t w = static_cast<int16_t>(r & HIT_INDEX_MASK);
        if (w < wall_count)
        {
            // Mirrors the heading on the wall: a wall at 512 turns heading 300 into 724. The mask
            // brings negative results back into the circle, so heading 1900 gives -876 and ends as
            // 1172.
            s.angle = static_cast<int16_t>((2 * wall_angle(w) - s.angle) & 2047);
        }
    }
    else if ((r & HIT_KIND_MASK) == HIT_SPRITE)
    {
        int16_t j = static_cast<int16_t>(r & HIT_INDEX_MASK);
        if (is_live_sprite(j))
        {
            react_sprite_hit(i, j);
            // The reaction may have removed this ball. Returning false keeps update_ball from
            // handing a freed sprite to the script.
            if (!is_live_sprite(i))
            {
                return false;
            }
        }
    }
    // Friction takes one unit per tic, so a ball struck at 140 rolls for about 140 tics if it hits
    // no other sprite.
    if (--s.vel_x < 0)
    {
        s.vel_x = 0;
    }
    if (s.tile == PIC_BALL)
    {
        // Bits 2 and 3 of the speed become the same bits of cstat, so the ball's look changes with
        // every four units of speed lost.
        s.cstat = static_cast<int16_t>((s.vel_x & 12) | SPRITE_BLOCKS | SPRITE_HITSCAN);
    }
    return true;
}

// True within 63 units either side of the player's heading, about 11 degrees, with 2048 units to
// the full circle.
static bool in_view_of(const player_rec& p, const sprite_rec& s)
{
    int32_t a = vector_angle(wrap_sub(s.x, p.pos_x), wrap_sub(s.y, p.pos_y));
    int32_t d = angle_delta(p.angle, a);
    return d > -64 && d < 64;
}

// A ball at rest: the cue of a player who faces it and uses, or a nudge from one standing by.
static void cue_ball(int16_t i)
{
    sprite_rec& s = sprites[i];
    int32_t d = 0;
    int16_t p = nearest_to(i, &d);
    player_rec& pl = players[p];
    // The latch must be at 1 and goes to 2 with the shot, so one press cannot strike a second ball
    // later in the same walk.
    if (d <= 1595 && in_view_of(pl, s) && (tic_input[p].bits & (1u << ACTION_USE_BIT)) != 0 &&
        pl.use_latch == 1)
    {
        // With several balls in view the shot belongs to the nearest one. Another ball has to be
        // strictly nearer to take it away; equal distances do not count.
        bool nearer_ball = false;
        for (int16_t k = status_list_head[STATUS_ACTORS], n = 0; k >= 0 && n < SPRITE_LIMIT;
             k = status_list_next[k], n++)
        {
            const sprite_rec& o = sprites[k];
            if (k == i || (o.tile != PIC_BALL && o.tile != PIC_STRIPED_BALL) || !in_view_of(pl, o))
            {
                continue;
            }
            int32_t od = 0;
            nearest_player(o, &od);
            if (od < d)
            {
                nearer_ball = true;
                break;
            }
        }
        if (!nearer_ball)
        {
            s.vel_x = static_cast<int16_t>(s.palette == 12 ? 164 : 140);
            s.angle = pl.angle;
            pl.use_latch = 2;
        }
    }
    // Comes last and so replaces a shot made just above: within 511 in the same sector the ball
    // rolls straight away from the player at 48. The cue works from farther off, or across a
    // sector border.
    if (d <= 511 && pl.sector == s.sector)
    {
        s.angle = static_cast<int16_t>(vector_angle(wrap_sub(s.x, pl.pos_x), wrap_sub(s.y, pl.pos_y)));
        s.vel_x = 48;
    }
}

static void update_ball(int16_t i)
{
    if (sprites[i].vel_x > 0)
    {
        if (!roll_ball(i))
        {
            return;
        }
    }
    else
    {
        cue_ball(i);
    }
    hand_over_to_script(i);
}

// ---- Throwable explosives ----

static int32_t throwable_radius(int16_t picture)
{
    switch (picture)
    {
    case PIC_BOUNCE_MINE: return blast_radius_of(BLAST_BOUNCE_MINE);
    case PIC_MORTAR: return blast_radius_of(BLAST_MORTAR);
    default: return blast_radius_of(BLAST_PIPE_BOMB);
    }
}

static void start_respawn_wait(int16_t i)
{
    // state[2] is the countdown that update_throwable runs while the sprite is invisible. The
    // invisible bit is what marks the wait, and setting it alone also drops the blocking bits.
    actors[i].state[2] = item_respawn_time;
    spawn_at(i, PIC_RESPAWN_WAIT);
    sprites[i].cstat = static_cast<int16_t>(SPRITE_INVISIBLE);
}

static void arm(int16_t i)
{
    // state[3] marks the explosive as armed, and state[4], the detonation counter, must start from
    // 0 for the blast to come at its second step.
    actors[i].state[3] = 1;
    actors[i].state[4] = 0;
    sprites[i].vel_x = 0;
}

// Gravity, the bounce on the floor and the move of a thrown explosive; the collision word.
static int32_t fly_throwable(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    int16_t tag = sectors[s.sector].lotag;
    // The bounce mine skips gravity, bounces and the ceiling test, and flies on with the vertical
    // speed it has.
    if (s.tile != PIC_BOUNCE_MINE)
    {
        actor_fall(i);
        // vel_y counts the bounces. Values 0, 1 and 2 give upward speeds of 1024, 768 and 512, or
        // a quarter of that underwater, and at 3 the bouncing ends. A water surface gives no
        // bounce.
        if (tag != SECTOR_SURFACE && s.z >= a.floor_z - 256 && s.vel_y < 3)
        {
            // The first bounce is silent when the probed floor is not the sector's own floor
            // height.
            if (s.vel_y > 0 || a.floor_z == sectors[s.sector].floor_height)
            {
                play_at(SND_BOUNCE, i);
            }
            int32_t vz = s.vel_y * 256 - 1024;
            if (tag == SECTOR_UNDERWATER)
            {
                vz /= 4;
            }
            s.vel_z = static_cast<int16_t>(vz);
            s.vel_y++;
        }
        if (s.z < a.ceiling_z)
        {
            s.z = a.ceiling_z + 768;
            s.vel_z = 0;
        }
    }
    int32_t r = move_sprite(i, (s.vel_x * cos_of(s.angle)) >> 14, (s.vel_x * sin_of(s.angle)) >> 14,
                            s.vel_z, CLIP_MASK_MOVE);
    if (sectors[s.sector].lotag == SECTOR_SURFACE && s.vel_z == 0)
    {
        s.z = wrap_add(s.z, 8192);
        // state[5] remembers that the splash was made, so there is one per stay on the water.
        // Leaving the surface or moving vertically clears it.
        if (a.state[5] == 0)
        {
            a.state[5] = 1;
            spawn_at(i, PIC_SPLASH);
        }
    }
    else
    {
        a.state[5] = 0;
    }
    return r;
}

// Slows a rolling explosive and bounces it off the wall it ran into.
static void roll_throwable(int16_t i, int32_t r)
{
    sprite_rec& s = sprites[i];
    if (s.vel_x > 0)
    {
        // Loses 5 per tic, or 15 underwater, and stops at 0: a speed of 12 underwater becomes 0,
        // not -3. A negative speed would send it backwards.
        int32_t v = s.vel_x - (sectors[s.sector].lotag == SECTOR_UNDERWATER ? 15 : 5);
        s.vel_x = static_cast<int16_t>(v < 0 ? 0 : v);
        if ((s.vel_x & 8) != 0)
        {
            s.cstat = static_cast<int16_t>(s.cstat ^ SPRITE_FLIP_X);
        }
    }
    if ((r & HIT_KIND_MASK) == HIT_WALL)
    {
        int16_t w = static_cast<int16_t>(r & HIT_INDEX_MASK);
        if (w < wall_count)
        {
            // The wall reacts first, with the position and picture of the impact. Then the
            // explosive is turned like a ball and its speed halved.
            react_wall_hit(i, w, s.x, s.y, s.z, s.tile);
            s.angle = static_cast<int16_t>((2 * wall_angle(w) - s.angle) & 2047);
        }
        s.vel_x = static_cast<int16_t>(s.vel_x >> 1);
    }
}

// A resting pipe bomb picked up by the player, unless he carries all he can.
static void pick_up_bomb(int16_t i, int16_t p)
{
    sprite_rec& s = sprites[i];
    player_rec& pl = players[p];
    int16_t body = body_of(p);
    // With full ammunition the bomb stays where it is and nothing else happens.
    if (pl.ammo[WEAPON_PIPE_BOMB] >= max_ammo[WEAPON_PIPE_BOMB])
    {
        return;
    }
    // A sprite that owns itself was not thrown by anyone. This decides below whether it may come
    // back.
    bool map_placed = s.owner == i;
    if (game_settings.game_mode > 0 && map_placed)
    {
        bool known = false;
        // Each picture enters the list once, and the count is checked against both ends before it
        // is used as an index.
        for (int32_t k = 0; k < pl.picked_count && k < MAX_PICKED_WEAPONS; k++)
        {
            known = known || pl.picked_weapons[k] == s.tile;
        }
        if (!known && pl.picked_count >= 0 && pl.picked_count < MAX_PICKED_WEAPONS)
        {
            pl.picked_weapons[pl.picked_count++] = s.tile;
        }
    }
    add_ammo(WEAPON_PIPE_BOMB, p, 1);
    play_at(SND_PICK_UP, body);
    // A player who has the weapon already is given it again just when the bomb was his own throw.
    if (pl.has_weapon[WEAPON_PIPE_BOMB] == 0 || s.owner == body)
    {
        give_weapon_to(p, WEAPON_PIPE_BOMB);
    }
    if (player_of_sprite(s.owner) < 0)
    {
        pl.tint_time = 32;
        pl.tint_r = 0;
        pl.tint_g = 32;
        pl.tint_b = 0;
    }
    // A thrown bomb is removed. A placed one waits out its respawn if items respawn; if they do
    // not, it is removed in game mode 0 and left lying in mode 1 and up.
    if (!map_placed || game_settings.respawn_items == 0)
    {
        if (!(map_placed && game_settings.game_mode >= 1))
        {
            release_sprite(i);
        }
        return;
    }
    start_respawn_wait(i);
}

// The explosion and what is left of the sprite afterwards.
static void detonate(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // Runs once per tic. The first call flattens the sprite, the second makes the blast, and the
    // twenty-first removes the sprite or starts its respawn wait.
    a.state[4]++;
    if (a.state[4] == 2)
    {
        int32_t x = s.aux;
        // Four rising strengths from aux: 150 gives 37, 75, 113 and 150. Taking x / 4 off x rounds
        // the third one up.
        blast_at(i, throwable_radius(s.tile), x / 4, x / 2, x - x / 4, x);
        spawn_at(i, PIC_EXPLOSION);
        if (s.vel_z == 0)
        {
            spawn_at(i, PIC_SCORCH);
        }
        play_at(SND_EXPLODE, i);
        scrap_burst(i, 8);
    }
    if (s.scale_y != 0)
    {
        s.scale_y = 0;
        return;
    }
    if (a.state[4] > 20)
    {
        if (s.owner != i || game_settings.respawn_items == 0)
        {
            release_sprite(i);
            return;
        }
        start_respawn_wait(i);
        // The height was set to 0 to hide the sprite during the explosion; without this it would
        // come back flat.
        s.scale_y = 9;
    }
}

static void update_throwable(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (s.tile == PIC_BOUNCE_MINE || s.tile == PIC_MORTAR)
    {
        int16_t light = spawn_at(i, PIC_LIGHT);
        if (light >= 0)
        {
            actors[light].state[0] = 3;
        }
    }
    // While invisible the explosive just counts down: it neither moves nor takes hits.
    if ((s.cstat & SPRITE_INVISIBLE) != 0)
    {
        if (--a.state[2] <= 0)
        {
            play_at(SND_TELEPORT, i);
            spawn_at(i, PIC_RESPAWN_FLASH);
            s.cstat = SPRITE_BLOCKS | SPRITE_HITSCAN;
            // Back as it was placed: a detonated bomb would otherwise never rest again.
            a.state[3] = 0;
            a.state[4] = 0;
        }
        return;
    }
    int32_t d = 0;
    int16_t p = nearest_to(i, &d);
    // With a player this close it stops blocking, so he can walk right up to it; picking it up
    // takes a distance below 788.
    if (d < 1220)
    {
        s.cstat = static_cast<int16_t>(s.cstat & ~(SPRITE_BLOCKS | SPRITE_HITSCAN));
    }
    else
    {
        s.cstat = static_cast<int16_t>(s.cstat | SPRITE_BLOCKS | SPRITE_HITSCAN);
    }

    // Once armed it asks for no more hits but keeps flying while detonate counts. The tic that
    // arms it by a hit skips the flight and goes straight to detonate.
    if (a.state[3] == 0 && take_hit_of(i) >= 0)
    {
        arm(i);
    }
    else
    {
        int32_t r = fly_throwable(i);
        // The move may have removed the explosive or left it without a sector, and everything
        // below reads both.
        if (!is_live_sprite(i) || s.sector < 0)
        {
            return;
        }
        bool mine = s.tile == PIC_BOUNCE_MINE || s.tile == PIC_MORTAR;
        // Mines and mortars are armed by any collision or by a player closer than 844. Pipe bombs
        // are not, and wait for a hit or for their thrower.
        if (a.state[3] == 0 && mine && (r != 0 || d < 844))
        {
            arm(i);
        }
        else if (a.state[3] == 0)
        {
            roll_throwable(i, r);
            if (!is_live_sprite(i))
            {
                return;
            }
            // A bomb whose owner is no player waits without limit. A player's bomb waits while his
            // bomb_thrown is set; once it is 0 the code falls through to detonate.
            int16_t thrower = player_of_sprite(s.owner);
            bool waits = thrower >= 0 ? players[thrower].bomb_thrown != 0 : true;
            if (waits)
            {
                // Eight waiting tics have to pass before the bomb can be picked up, so a fresh
                // throw does not return to the hand at once.
                if (a.state[0] < 8)
                {
                    a.state[0]++;
                }
                const player_rec& pl = players[p];
                if (s.tile == PIC_PIPE_BOMB && s.vel_x == 0 && a.state[0] > 7 && d < 788 &&
                    has_line_of_sight(s.x, s.y, s.z - 2048, s.sector, pl.pos_x, pl.pos_y, pl.pos_z,
                                      pl.sector) != 0)
                {
                    pick_up_bomb(i, p);
                }
                return;
            }
        }
    }
    detonate(i);
}

// ---- Small built-ins ----

static void update_pest(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    actor_fall(i);
    // A non-zero result means the flight goes on. A zero result is counted in state[0], which is
    // not reset here, so the second one removes the pest and the first turns it to a random
    // heading.
    if (move_sprite_by_velocity(i, CLIP_MASK_MOVE) != 0)
    {
        if (random_byte() < 3)
        {
            play_at(SND_PEST, i);
        }
        // The turn is -15 to 16 at random, plus a term from the sine table that is 0 at first and
        // 5 after the first failed move. The pull of -6 to -3 below adds a steady curve.
        s.angle = static_cast<int16_t>(s.angle - 15 + (engine_random() & 31) +
                                       (sine_table[((a.state[0] & 7) * 256) & 2047] >> 11));
    }
    else
    {
        if (++a.state[0] >= 2)
        {
            release_sprite(i);
            return;
        }
        s.angle = static_cast<int16_t>(engine_random() & 2047);
    }
    if (s.vel_x < 128)
    {
        s.vel_x = static_cast<int16_t>(s.vel_x + 2);
    }
    s.angle = static_cast<int16_t>(s.angle + (engine_random() & 3) - 6);
    hand_over_to_script(i);
}

static void update_rising_bubble(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    s.z = wrap_add(s.z, s.vel_z);
    a.state[0]++;
    if (a.state[0] == 4)
    {
        play_at(SND_BUBBLE, i);
    }
    // On tic 209 the bubble bursts. Until then every fourth tic spawns an explosion, 52 in all.
    if (a.state[0] > 208)
    {
        sound_play(SND_ROCKET_BLAST);
        scrap_burst(i, 32);
        earthquake_time = 16;
        release_sprite(i);
        return;
    }
    if ((a.state[0] & 3) == 0)
    {
        spawn_at(i, PIC_EXPLOSION);
    }
    move_sprite_by_velocity(i, CLIP_MASK_MOVE);
    // The move may have removed the bubble, and the script must not be given a freed sprite.
    if (is_live_sprite(i))
    {
        hand_over_to_script(i);
    }
}

static void update_drip_column(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    actor_probe_floor_ceiling(i);
    // Height in steps of 512, taken in 64 bits: a space of 16384 gives 32, and so a height of 32
    // and a width of 25 - 16 = 9.
    int32_t c = static_cast<int32_t>((static_cast<int64_t>(a.floor_z) - a.ceiling_z) >> 9);
    c = c > 255 ? 255 : c;
    // A repeat is a byte: a floor above its ceiling leaves no height.
    s.scale_y = static_cast<uint8_t>(c < 0 ? 0 : c);
    // The two outer cases hold the width between 8 and 48: the formula gives 8 at 35 and 48 at
    // -46, and would run on past both.
    if (c >= 36)
    {
        s.scale_x = 8;
    }
    else if (c < -46)
    {
        s.scale_x = 48;
    }
    else
    {
        s.scale_x = static_cast<uint8_t>(25 - c / 2);
    }
    s.z = a.floor_z;
}

// The egg's ring of pieces (8 pitches of 16 headings), its fall and the pieces' release.
static void update_egg(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // vel_y is the mark that the ring was made, so the 128 pieces are spawned once.
    if (s.vel_y == 0)
    {
        s.vel_y = 1;
        for (int32_t pitch = 512; pitch <= 1408; pitch += 128)
        {
            for (int32_t heading = 0; heading < 2048; heading += 128)
            {
                // Pitch 512 gives a piece no forward speed and 512 vertically; pitch 1024 gives
                // -32 forward and nothing vertically. The pieces name the egg as owner, which is
                // how the release below finds them.
                int16_t k = create_sprite(s.sector, s.x, s.y, s.z, PIC_EGG, 0, 64, 64,
                                          static_cast<int16_t>(heading),
                                          static_cast<int16_t>(cos_of(pitch) >> 9),
                                          static_cast<int16_t>(sin_of(pitch) >> 5), i, STATUS_MISC);
                sprites[k].cstat = SPRITE_BLOCKS | SPRITE_CENTRED | SPRITE_HITSCAN;
            }
        }
    }
    if (a.state[1] > 0)
    {
        // Gains 192 a tic up to 6144. The height is cut off at the floor afterwards, as one step
        // can pass it.
        if (s.vel_z < 6144)
        {
            s.vel_z = static_cast<int16_t>(s.vel_z + 192 > 6144 ? 6144 : s.vel_z + 192);
        }
        int32_t floor = floor_height_at(s.sector, s.x, s.y);
        s.z = wrap_add(s.z, s.vel_z);
        if (s.z > floor)
        {
            s.z = floor;
        }
    }
    if (a.state[0] >= 11 && a.state[1] == 0)
    {
        for (sprite_walk_t w(WALK_BY_STATUS, STATUS_MISC); w.sprite >= 0; w.step())
        {
            const sprite_rec& o = sprites[w.sprite];
            if (o.tile == PIC_EGG && o.owner == i)
            {
                // A random 1 to 64. The added 1 matters, because 0 is the value of a piece not yet
                // released.
                actors[w.sprite].state[1] = (engine_random() & 63) + 1;
            }
        }
        // Starts the egg's own fall and, being no longer 0, keeps the release from running again.
        a.state[1] = 64;
    }
    hand_over_to_script(i);
}

static void update_respawn_wait(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    int32_t t = item_respawn_time;
    a.state[0]++;
    if (a.state[0] > t)
    {
        release_sprite(i);
        return;
    }
    // With a wait of 768 the picture changes at 384 and again at 577, and the sprite goes at 769.
    // update_one sends all three pictures here, so the count goes on through the changes.
    int32_t half = t >> 1;
    int32_t three_quarters = half + (t >> 2);
    if (a.state[0] > three_quarters)
    {
        s.tile = PIC_RESPAWN_WAIT_3;
    }
    else if (a.state[0] >= half)
    {
        s.tile = PIC_RESPAWN_WAIT_2;
    }
    actor_fall(i);
    hand_over_to_script(i);
}

// Whether another dummy of the dummy's group still stands.
static bool dummy_group_standing(int16_t i)
{
    const sprite_rec& s = sprites[i];
    for (int16_t k = status_list_head[STATUS_ACTORS], n = 0; k >= 0 && n < SPRITE_LIMIT;
         k = status_list_next[k], n++)
    {
        const sprite_rec& o = sprites[k];
        if (o.lotag != s.lotag || o.tile != s.tile)
        {
            continue;
        }
        // Dummies with a high tag have to be down and those without one have to stand. Either kind
        // in the wrong state keeps the group unfinished. The dummy just hit is in the walk too, so
        // shooting one without a high tag triggers nothing.
        bool down = (o.cstat & SPRITE_FLOOR) != 0;
        if ((o.hitag != 0 && !down) || (o.hitag == 0 && down))
        {
            return true;
        }
    }
    return false;
}

static void update_dummy(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if ((s.cstat & SPRITE_FLOOR) != 0)
    {
        // Lies for 60 tics and rises on the 61st with strength 1, ready for the next hit.
        if (++a.state[0] >= 61)
        {
            a.state[0] = 0;
            s.cstat = SPRITE_CENTRED | SPRITE_BLOCKS | SPRITE_HITSCAN | SPRITE_WALL;
            s.aux = 1;
        }
        return;
    }
    if (take_hit_of(i) < 0)
    {
        return;
    }
    // Drops the blocking and hitscan bits while it lies, and must come before the group check,
    // which reads this same bit.
    s.cstat = SPRITE_FLOOR | SPRITE_CENTRED;
    if (!dummy_group_standing(i))
    {
        // The low tag names both the group and what it works: activators, force fields and master
        // switches of that tag.
        fire_activators(s.lotag, -1);
        toggle_force_fields(i, s.lotag);
        arm_master_switches(s.lotag);
    }
}

// ---- The walk ----

static void update_one(int16_t i)
{
    // Balls, pests, bubbles, eggs and respawn waits reach their script at the end of their own
    // routine. Reactors, cameras, throwables, drip columns and dummies do not run one from here.
    switch (sprites[i].tile)
    {
    case PIC_REACTOR:
    case PIC_BIG_REACTOR:
        update_reactor(i);
        break;
    // A burnt reactor stays in the list and does nothing.
    case PIC_REACTOR_BURNT:
    case PIC_BIG_REACTOR_BURNT:
        break;
    case PIC_CAMERA:
        update_camera(i);
        break;
    case PIC_BALL:
    case PIC_STRIPED_BALL:
        update_ball(i);
        break;
    case PIC_PIPE_BOMB:
    case PIC_BOUNCE_MINE:
    case PIC_MORTAR:
        update_throwable(i);
        break;
    case PIC_PEST:
        update_pest(i);
        break;
    case PIC_RISING_BUBBLE:
    case PIC_RISING_BUBBLE_2:
        update_rising_bubble(i);
        break;
    case PIC_DRONE:
        update_drone(i);
        break;
    case PIC_DRIP_COLUMN:
    case PIC_DRIP_COLUMN_2:
        update_drip_column(i);
        break;
    case 2370: case 2371: case 2372: case 2373: case 2374: case 2375: case 2376: case 2377:
        update_slime(i);
        break;
    case PIC_EGG:
        update_egg(i);
        break;
    case PIC_RESPAWN_WAIT:
    case PIC_RESPAWN_WAIT_2:
    case PIC_RESPAWN_WAIT_3:
        update_respawn_wait(i);
        break;
    case PIC_DUMMY:
    case PIC_DUMMY_2:
        update_dummy(i);
        break;
    default:
        hand_over_to_script(i);
        break;
    }
}

void update_actors()
{
    // update_one may free the sprite it is given, as a potted ball or a spent bomb shows, so its
    // index must not be used after the call.
    walk_status_list(STATUS_ACTORS, true, update_one);
}
