// Status list 4, the projectiles: they fly, meet sprites, walls, floors and ceilings, make
// their impact and vanish; and status list 12, the objects that hang until an explosion
// drops them.
#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/world_links.h"
#include "audio/sound.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/script/script_run.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actor_updates_local.h"
#include "game/sim/game_tic.h"
#include "game/sim/hit_reactions.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/sector_predicates.h"

// Moves projectile sprites each tic and turns what they meet into damage, bounces or explosions.
// update_projectile picks by tile between fly, the arc, a script run and plain removal. fly moves
// the sprite, settles on one hit code and hands it to hit_sprite, hit_wall or hit_surface; their
// flight_t answer decides whether impact runs. Reactions and blasts can delete the projectile
// itself, so its number is checked again after them. The hanging objects keep their phase in
// state[0]: 0 hangs, 1 falls, and an explosion that exhausts one releases those sharing its hitag.
static constexpr int16_t PIC_GLOW_SHOT = 1360;   // burns out where it stops
static constexpr int16_t PIC_LASER = 1625;       // leaves a trail
static constexpr int16_t PIC_SPIT = 1636;        // falls
static constexpr int16_t PIC_ARC = 1647;
static constexpr int16_t PIC_ARC_SEGMENT = 1860;
static constexpr int16_t PIC_ARC_END = 1861;
static constexpr int16_t PIC_SHRINK_BURST = 1656;
static constexpr int16_t PIC_KICK = 2521;
static constexpr int16_t PIC_SCRIPTED_SHOT = 2595;
static constexpr int16_t PIC_SWIMMER = 2710;

static constexpr int16_t SND_GLOW_SHOT = 160;
static constexpr int16_t SND_BODY_HIT = 2;
static constexpr int16_t SND_SHRINK = 246;

// The spit marks are placed in the 320 by 200 screen of the overlays, the same on every
// machine whatever its window.
static constexpr int32_t SPIT_WIDTH = 320;
static constexpr int32_t SPIT_HEIGHT = 200;

// What ended a projectile's flight this tic.
enum flight_t
{
    FLIGHT_ON,    // flies on next tic
    FLIGHT_GONE,  // deleted
    FLIGHT_HIT,   // the impact follows
};

// Replaces the projectile with a small flash. The flash takes its place from the sprite, so it is
// spawned before the release; afterwards i is free and callers must leave it alone.
static void puff(int16_t i)
{
    int16_t j = spawn_at(i, PIC_RESPAWN_FLASH);
    if (j >= 0)
    {
        sprites[j].palette = 1;
        sprites[j].scale_x = 32;
        sprites[j].scale_y = 32;
    }
    release_sprite(i);
}

static void lay_trail(int16_t i)
{
    const sprite_rec s = sprites[i];
    // k runs from -3 to 1: three sprites behind the shot, one at it and one ahead. Shifting by 9,
    // where fly shifts by 14, makes a step 32 times the unit heading. The shade goes from -52 to
    // -36.
    for (int32_t k = -3; k < 2; k++)
    {
        int32_t x = wrap_add(s.x, (k * cos_of(s.angle)) >> 9);
        int32_t y = wrap_add(s.y, (k * sin_of(s.angle)) >> 9);
        int32_t z = wrap_add(s.z, k * (s.vel_z / 24));
        int16_t j = create_sprite(s.sector, x, y, z, PIC_LASER, static_cast<int8_t>((k - 10) * 4),
                                  s.scale_x, s.scale_y, 0, 0, 0, s.owner, STATUS_MISC);
        sprites[j].cstat = SPRITE_CENTRED;
        sprites[j].palette = s.palette;
    }
}

static void spit_on(int16_t p)
{
    player_rec& pl = players[p];
    pl.horizon += 32;
    pl.center_timer = 8;
    // A further hit still jolts the view above, but new marks are placed only once spit_timer is
    // back at 0.
    if (pl.spit_timer != 0)
    {
        return;
    }
    int16_t body = body_of(p);
    if (!sound_playing(SND_LONG_PAIN) && body >= 0)
    {
        play_at(SND_LONG_PAIN, body);
    }
    int32_t n = (engine_random() & 3) + 3;
    pl.spit_count = n;
    pl.spit_timer = 96;
    for (int32_t k = 0; k < n; k++)
    {
        pl.spit_x[k] = engine_random() % SPIT_WIDTH;
        pl.spit_y[k] = engine_random() % SPIT_HEIGHT;
    }
}

static flight_t hit_sprite(int16_t i, int16_t j)
{
    sprite_rec& s = sprites[i];
    // A freeze ball that meets an enemy or player already in palette 1 fizzles out here, before
    // react_sprite_hit, so the target does not react.
    if (s.tile == PIC_FREEZE_BALL && sprites[j].palette == 1 &&
        (is_enemy(j) || sprites[j].tile == PIC_PLAYER))
    {
        puff(i);
        return FLIGHT_GONE;
    }
    react_sprite_hit(j, i);
    if (!is_live_sprite(i))
    {
        return FLIGHT_GONE;
    }
    int16_t p = player_of_sprite(j);
    if (p >= 0)
    {
        play_at(SND_BODY_HIT, j);
        if (s.tile == PIC_SPIT)
        {
            spit_on(p);
        }
    }
    return FLIGHT_HIT;
}

static flight_t hit_wall(int16_t i, int16_t w)
{
    sprite_rec& s = sprites[i];
    const actor_rec& a = actors[i];
    const wall_rec& wall = walls[w];
    bool mirror = wall.tile == PIC_MIRROR || wall.mask_tile == PIC_MIRROR;
    // Mirrors the heading about the wall on a circle of 2048: a wall at 512 and a shot at 100 give
    // 924; a wall at 0 and a shot at 300 give -300, which the mask turns into 1748.
    int32_t reflected = (2 * wall_angle(w) - s.angle) & 2047;
    if (mirror && s.tile != PIC_ROCKET && s.tile != PIC_FREEZE_BALL && s.tile != PIC_SPIT)
    {
        s.angle = static_cast<int16_t>(reflected);
        s.owner = i;
        spawn_at(i, PIC_RESPAWN_FLASH);
        return FLIGHT_ON;
    }
    // Steps back first, so that the reaction gets the earlier position; s is a reference, so s.x,
    // s.y and s.z below already hold it.
    set_sprite_position(i, a.prev_x, a.prev_y, a.prev_z);
    react_wall_hit(i, w, s.x, s.y, s.z, s.tile);
    if (!is_live_sprite(i))
    {
        return FLIGHT_GONE;
    }
    if (s.tile == PIC_FREEZE_BALL)
    {
        // A bounce off a plain wall halves the strength in aux and uses up one of the bounces
        // counted in vel_y; a mirror costs neither. update_projectile ends the ball at aux 1, so a
        // strength of 20 lasts at most four such bounces: 10, 5, 2, 1.
        if (!mirror)
        {
            s.aux = static_cast<int16_t>(s.aux >> 1);
            s.vel_y--;
        }
        s.angle = static_cast<int16_t>(reflected);
        return FLIGHT_ON;
    }
    return FLIGHT_HIT;
}

static flight_t hit_surface(int16_t i)
{
    sprite_rec& s = sprites[i];
    const actor_rec& a = actors[i];
    set_sprite_position(i, a.prev_x, a.prev_y, a.prev_z);
    // Negative vel_z means upwards. fly sets it to -1 when the sprite is past the ceiling, so the
    // sign tells ceiling from floor; a parallax sky does not react.
    if (s.vel_z < 0 && (sectors[s.sector].ceiling_flags & SURFACE_PARALLAX) == 0)
    {
        react_ceiling_hit(s.sector);
    }
    if (s.tile == PIC_FREEZE_BALL)
    {
        bounce_off_slope_of(i);
        move_sprite_by_velocity(i, CLIP_MASK_HITSCAN);
        s.aux = static_cast<int16_t>(s.aux >> 1);
        if (s.scale_x > 8)
        {
            s.scale_x = static_cast<uint8_t>(s.scale_x - 2);
        }
        if (s.scale_y > 8)
        {
            s.scale_y = static_cast<uint8_t>(s.scale_y - 2);
        }
        s.vel_y--;
        return FLIGHT_ON;
    }
    return FLIGHT_HIT;
}

static void impact(int16_t i, int32_t hit)
{
    sprite_rec& s = sprites[i];
    const actor_rec& a = actors[i];
    bool surface = (hit & HIT_KIND_MASK) == HIT_SECTOR;
    switch (s.tile)
    {
    case PIC_SHRINK_BALL:
        spawn_at(i, PIC_SHRINK_BURST);
        play_at(SND_SHRINK, i);
        blast_at(i, blast_radius_of(BLAST_SHRINKER), 0, 0, 0, 0);
        break;
    case PIC_ROCKET:
    {
        int16_t k = spawn_at(i, PIC_EXPLOSION);
        if (k >= 0)
        {
            set_sprite_position(k, a.prev_x, a.prev_y, a.prev_z);
            if (s.scale_x < 10)
            {
                sprites[k].scale_x = 6;
                sprites[k].scale_y = 6;
            }
            else if (surface)
            {
                if (s.vel_z > 0)
                {
                    spawn_at(i, PIC_SCORCH);
                }
                else
                {
                    sprites[k].cstat = static_cast<int16_t>(sprites[k].cstat | SPRITE_FLIP_Y);
                    sprites[k].z = wrap_add(sprites[k].z, 12288);
                }
            }
        }
        play_at(SND_ROCKET_BLAST, i);
        int32_t radius = blast_radius_of(BLAST_ROCKET);
        int32_t x = s.aux;
        if (s.scale_x < 10)
        {
            radius /= 2;
            x += tic_random & 3;
        }
        // The four strengths rise from a quarter to the full value: 140 gives 35, 70, 105 and 140.
        // With x = 10 the rounding gives 2, 5, 8 and 10.
        blast_at(i, radius, x / 4, x / 2, x - x / 4, x);
        break;
    }
    case PIC_SPIT:
        break;
    default:
    {
        int16_t k = spawn_at(i, PIC_EXPLOSION);
        if (k >= 0)
        {
            sprites[k].scale_x = static_cast<uint8_t>(s.scale_x >> 1);
            sprites[k].scale_y = static_cast<uint8_t>(s.scale_x >> 1);
            if (surface && s.vel_z < 0)
            {
                sprites[k].cstat = static_cast<int16_t>(sprites[k].cstat | SPRITE_FLIP_Y);
                sprites[k].z = wrap_add(sprites[k].z, 18432);
            }
        }
        break;
    }
    }
    // The blast can delete the projectile too, and a slot must not be released twice.
    if (!is_live_sprite(i))
    {
        return;
    }
    // The glow shot stays where fly stopped it and gains one shade per impact, until 40 ends it.
    if (s.tile != PIC_GLOW_SHOT)
    {
        release_sprite(i);
        return;
    }
    s.shade++;
    if (s.shade >= 40)
    {
        release_sprite(i);
    }
}

static void fly(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // Local copies, so that halving them under water leaves the stored velocity unchanged for
    // later tics.
    int32_t speed = s.vel_x;
    int32_t climb = s.vel_z;
    if (s.tile == PIC_GLOW_SHOT && !sound_playing(SND_GLOW_SHOT))
    {
        play_at(SND_GLOW_SHOT, i);
    }
    if (s.tile == PIC_ROCKET && sectors[s.sector].lotag == SECTOR_UNDERWATER)
    {
        speed >>= 1;
        climb >>= 1;
    }
    actor_probe_floor_ceiling(i);
    if (s.tile == PIC_ROCKET && s.scale_x > 9 && sectors[s.sector].lotag != SECTOR_UNDERWATER &&
        a.hit_picture != PIC_SWIMMER)
    {
        int16_t smoke = spawn_at(i, PIC_SMOKE);
        if (smoke >= 0)
        {
            sprites[smoke].z = wrap_add(sprites[smoke].z, 256);
        }
    }

    int32_t hit = move_sprite(i, (speed * cos_of(s.angle)) >> 14, (speed * sin_of(s.angle)) >> 14,
                              climb, CLIP_MASK_HITSCAN);
    // For a rocket vel_y holds a sprite number, negative for none, not the bounce count of a
    // freeze ball. Coming within 256 of that sprite counts as hitting it, even if the move met a
    // wall.
    if (s.tile == PIC_ROCKET && s.vel_y >= 0 && is_live_sprite(s.vel_y) &&
        sprite_distance2(s, sprites[s.vel_y]) < 256)
    {
        hit = HIT_SPRITE + s.vel_y;
    }
    if (!is_map_sector(s.sector))
    {
        release_sprite(i);
        return;
    }
    // A sprite hit stands, and freeze balls keep move_sprite's own answer; for the rest, being
    // past the ceiling or floor overrides a wall hit. vel_z becomes -1 or 1 so that a level shot
    // also shows which side it struck. Over SECTOR_SURFACE the floor has 4096 of slack: with
    // floor_z 8192 the hit needs z beyond 12288.
    if ((hit & HIT_KIND_MASK) != HIT_SPRITE && s.tile != PIC_FREEZE_BALL)
    {
        int16_t tag = sectors[s.sector].lotag;
        if (s.z < a.ceiling_z)
        {
            hit = HIT_SECTOR + s.sector;
            s.vel_z = -1;
        }
        else if ((s.z > a.floor_z && tag != SECTOR_SURFACE) ||
                 (s.z > a.floor_z + 4096 && tag == SECTOR_SURFACE))
        {
            hit = HIT_SECTOR + s.sector;
            if (tag != SECTOR_SURFACE)
            {
                s.vel_z = 1;
            }
        }
    }
    if (s.tile == PIC_LASER)
    {
        lay_trail(i);
    }
    else if (s.tile == PIC_SPIT && s.vel_z < 6144)
    {
        s.vel_z = static_cast<int16_t>(s.vel_z + gravity - 112);
    }

    if (hit == 0)
    {
        if (s.tile == PIC_ROCKET && sectors[s.sector].lotag == SECTOR_UNDERWATER && s.scale_x > 9 &&
            random_byte() > 114)
        {
            spawn_at(i, PIC_BUBBLE);
        }
        return;
    }
    int32_t kind = hit & HIT_KIND_MASK;
    int16_t index = static_cast<int16_t>(hit & HIT_INDEX_MASK);
    if (s.tile == PIC_GLOW_SHOT)
    {
        // The glow shot passes through sprites other than a player's. At whatever else it meets it
        // stops, and with vel_z at 0 the later tests for upward flight do not apply to it.
        if (kind == HIT_SPRITE && (!is_live_sprite(index) || sprites[index].tile != PIC_PLAYER))
        {
            return;
        }
        s.vel_x = 0;
        s.vel_z = 0;
    }
    flight_t f = FLIGHT_HIT;
    if (kind == HIT_SPRITE)
    {
        f = is_live_sprite(index) ? hit_sprite(i, index) : FLIGHT_HIT;
    }
    else if (kind == HIT_WALL)
    {
        f = index < wall_count ? hit_wall(i, index) : FLIGHT_HIT;
    }
    else if (kind == HIT_SECTOR)
    {
        f = hit_surface(i);
    }
    if (f == FLIGHT_HIT)
    {
        impact(i, hit);
    }
}

// The arc of an electric shot: it grows and shrinks along its owner's heading.
static void update_arc(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (!is_live_sprite(s.owner))
    {
        // Without its owner the arc is deleted, unless its hit_picture is an enemy's; then it
        // stays, but no longer grows.
        if (!is_enemy_picture(actors[i].hit_picture))
        {
            release_sprite(i);
        }
        return;
    }
    // state[1] is the phase on a circle of 2048; from 0, at 32 a tic, the 64th tic passes 2047 and
    // ends the arc.
    a.state[1] += 32;
    if (a.state[1] > 2047)
    {
        release_sprite(i);
        return;
    }
    // The sine lengthens the arc until phase 512 and shortens it again by 1024. Beyond that it is
    // negative, so the loop below does not run and no segments are laid though the arc sprite
    // lives on.
    a.state[0] = sine_table[a.state[1] & 2047] >> 9;
    const sprite_rec& o = sprites[s.owner];
    int32_t z = o.tile == PIC_PLAYER ? wrap_sub(o.z, 8704) : o.z;
    set_sprite_position(i, o.x, o.y, z);
    bool ends_bright = a.state[1] > 512 && a.state[1] < 1024;
    for (int32_t k = 0; k <= a.state[0]; k++)
    {
        int16_t picture = k == a.state[0] && ends_bright ? PIC_ARC_END : PIC_ARC_SEGMENT;
        int32_t x = wrap_add(s.x, (k * cos_of(s.angle)) >> 7);
        int32_t y = wrap_add(s.y, (k * sin_of(s.angle)) >> 7);
        create_sprite(s.sector, x, y, s.z, picture, -127, s.scale_x, s.scale_y, s.angle, 0, 0, i,
                      STATUS_MISC);
    }
}

static void update_projectile(int16_t i)
{
    sprite_rec& s = sprites[i];
    switch (s.tile)
    {
    case PIC_FREEZE_BALL:
        // vel_y is the bounces left and aux the strength; hit_wall and hit_surface run both down.
        // A ball standing still ends too.
        if (s.vel_y <= 0 || s.aux <= 1 || (s.vel_x == 0 && s.vel_z == 0))
        {
            puff(i);
            break;
        }
        fly(i);
        break;
    case PIC_GLOW_SHOT:
    case PIC_LASER:
    case PIC_SPIT:
    case PIC_SHRINK_BALL:
    case PIC_ROCKET:
        fly(i);
        break;
    case PIC_ARC:
        update_arc(i);
        break;
    case PIC_BLAST:
    case PIC_KICK:
        release_sprite(i);
        break;
    case PIC_SCRIPTED_SHOT:
    {
        int32_t d = 0;
        int16_t p = nearest_to(i, &d);
        actor_run_script(i, p, d);
        break;
    }
    default:
        break;
    }
}

void update_projectiles()
{
    walk_status_list(STATUS_PROJECTILES, false, update_projectile);
}

// ---- Status list 12 ----

static bool explosive_hit(int32_t picture)
{
    return picture == PIC_BARREL || picture == PIC_CRATE || picture == PIC_CHAIN_CRATE ||
           picture == PIC_BLAST || picture == PIC_ROCKET;
}

// Sets the objects with this hitag falling, the one that was hit included. Those the outer walk
// has yet to reach begin in the same tic, since update_fallers reads state[0] on arrival.
static void release_fallers(int16_t hitag)
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_FALLERS); w.sprite >= 0; w.step())
    {
        sprite_rec& o = sprites[w.sprite];
        if (o.hitag != hitag)
        {
            continue;
        }
        actors[w.sprite].state[0] = 1;
        o.cstat = static_cast<int16_t>(o.cstat & ~SPRITE_ONE_SIDED);
        if (o.tile == 1250 || o.tile == 1255)
        {
            o.cstat = static_cast<int16_t>(o.cstat | SPRITE_INVISIBLE);
        }
    }
}

static void hanging(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // The hit is taken 4096 above the hanging place. The last line undoes this, so no early return
    // may come between.
    s.z = wrap_sub(s.z, 4096);
    int16_t angle = s.angle;
    int16_t strength = s.aux;
    int32_t hit = take_hit_of(i);
    if (hit >= 0)
    {
        // What an explosion takes from aux stays taken, so several can add up before the group
        // drops; for other hits aux is put back.
        if (explosive_hit(hit))
        {
            if (s.aux <= 0)
            {
                release_fallers(s.hitag);
            }
        }
        else
        {
            a.hit_damage = -1;
            s.aux = strength;
        }
    }
    s.angle = angle;
    s.z = wrap_add(s.z, 4096);
}

static void falling(int16_t i)
{
    sprite_rec& s = sprites[i];
    // lotag delays the fall by 3 a tic: 10 goes 7, 4, 1, -2, and on the fourth tic the object gets
    // a forward speed of 32 to 95 and an upward one of 1024 to 2047. With lotag 0 from the start
    // it keeps the velocities it had.
    if (s.lotag > 0)
    {
        s.lotag = static_cast<int16_t>(s.lotag - 3);
        if (s.lotag <= 0)
        {
            s.vel_x = static_cast<int16_t>((engine_random() & 63) + 32);
            s.vel_z = static_cast<int16_t>(-1024 - (engine_random() & 1023));
        }
        return;
    }
    // Taken before the move, which may change s.sector: gravity and floor both come from the
    // sector the tic began in.
    int16_t start = s.sector;
    if (s.vel_x > 0)
    {
        s.vel_x = static_cast<int16_t>(s.vel_x - 8);
        move_sprite_by_velocity(i, CLIP_MASK_MOVE);
    }
    int32_t g = gravity;
    if (floor_is_space_seam != nullptr && floor_is_space_seam(start))
    {
        g = 0;
    }
    else if (ceiling_is_space_seam != nullptr && ceiling_is_space_seam(start))
    {
        g = gravity / 6;
    }
    int32_t floor = sectors[start].floor_height;
    if (s.z < floor - 256)
    {
        int32_t v = s.vel_z + g;
        s.vel_z = static_cast<int16_t>(v > 6144 ? 6144 : v);
        s.z = wrap_add(s.z, s.vel_z);
    }
    // z grows downwards, so this is the height above the floor. Within 4096 the object bursts and
    // its slot is freed; s must not be used after that.
    if (floor - s.z < 4096)
    {
        scrap_burst(i, (engine_random() & 7) + 1);
        release_sprite(i);
    }
}

void update_fallers()
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_FALLERS); w.sprite >= 0; w.step())
    {
        int16_t i = w.sprite;
        if (!is_map_sector(sprites[i].sector))
        {
            continue;
        }
        int32_t st = actors[i].state[0];
        if (st == 0)
        {
            hanging(i);
        }
        else if (st == 1)
        {
            falling(i);
        }
    }
}
