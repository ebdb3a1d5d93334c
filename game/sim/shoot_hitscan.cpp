// The shots that are hit scans: bullets with their sparks, smoke, blood, holes and trails, the
// kick, the expander wave, the trip bomb's mount and wall decals.
#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/loop/utils.h"
#include "game/sim/actors.h"
#include "game/sim/hit_reactions.h"
#include "game/sim/movement.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/shoot_local.h"
#include "game/sim/spawn.h"
#include "game/sim/use_key.h"
#include "game/sim/weapons.h"
#include "game/sim/weapons_local.h"

// Fires the shots that land within the call. A routine settles heading and vertical speed, traces
// the ray with shot_hitscan, and, where the hit is accepted, leaves a sprite at the hit point. For
// bullets, kicks and the expander that sprite is made first, because the reactions of walls and
// sprites take its number. A hit record with both wall and sprite negative means a floor or
// ceiling, and the sign of the vertical speed tells which, as z grows downwards.
constexpr int16_t PICTURE_ACCESS_SWITCH = 130;
constexpr int16_t PICTURE_ACCESS_SWITCH_2 = 170;
constexpr int16_t PICTURE_FORCE_FIELD = 230;
constexpr int16_t PICTURE_BOSS_GUNNER = 2630;  // aims straight at the player
constexpr int32_t EFFECT_MOVING_WALL = 13;
constexpr int32_t TRAIL_MIN_LENGTH = 3084;

// The ray would otherwise be stopped by the shooter, whose body surrounds the muzzle. Vertical
// speeds are per 256 units of level travel: the direction is about 16384 long and 256 << 6 is
// 16384, which is why the scan aims pass 256 as their speed.
bool shot_hitscan(const shot_t& t, int32_t vertical, hit_rec* hit)
{
    sprite_rec& s = sprites[t.shooter];
    int16_t kept = static_cast<int16_t>(s.cstat & (SPRITE_BLOCKS | SPRITE_HITSCAN));
    s.cstat = static_cast<int16_t>(s.cstat & ~(SPRITE_BLOCKS | SPRITE_HITSCAN));
    int r = cast_hit_ray(t.x, t.y, t.z, t.sector, cos_of(t.angle), sin_of(t.angle), shl(vertical, 6), hit,
                         CLIP_MASK_HITSCAN);
    // Only the bits that were set before come back, so a shooter that did not block still does
    // not.
    s.cstat = static_cast<int16_t>(s.cstat | kept);
    return r == 0 && sector_number_ok(hit->sector);
}

// The switches a shot or a kick operates.
static bool is_shot_switch(int16_t picture)
{
    return (picture >= 162 && picture <= 167) || picture == 1111 || picture == 1112;
}

// A player's hit scan at the auto-aim target.
static int16_t aim_scan_at_target(shot_t& t, bool bullet, int32_t* vz)
{
    return aim_at_target(t, bullet, 1280, -768, 256, vz);
}

// The raised muzzle stays in the shot, so the ray starts where the aim was measured. An eye 4096
// below it at distance 2048 gives 4096 * 256 / 2048 = 512, before the random spread.
const player_rec& actor_scan_aim(shot_t& t, int32_t* vz)
{
    int32_t d = 0;
    const player_rec& p = players[nearest_player_of(t, &d)];
    t.z = wrap_sub(t.z, 1024);
    *vz = wrap_add(low32((int64_t{p.pos_z} - t.z) * 256 / d), 128 - random_byte());
    return p;
}

// Whether a sector beyond the wall holds a moving-wall effector.
static bool moving_wall_behind(const wall_rec& w)
{
    if (!sector_number_ok(w.other_sector))
    {
        return false;
    }
    for (int k : sector_sprites{w.other_sector})
    {
        if (sprites[k].status == STATUS_EFFECTORS && sprites[k].lotag == EFFECT_MOVING_WALL)
        {
            return true;
        }
    }
    return false;
}

// The angle runs from the next point back to this one. As a sector lies to the right of its walls,
// 512 less faces into the room and 512 more faces into the wall. A wall without a next point gives
// 0.
static int32_t wall_angle(int16_t wall)
{
    int next = wall_next_point(wall);
    if (next < 0)
    {
        return 0;
    }
    return vector_angle(wrap_sub(walls[wall].x, walls[next].x), wrap_sub(walls[wall].y, walls[next].y));
}

// A bubble or smoke trail from the hit point back towards the muzzle under water.
static void bubble_trail(const shot_t& t, const hit_rec& h)
{
    // More players mean fewer puffs: 8 for one player, 4 for eight, none from sixteen on.
    int32_t n = 8 - (game_settings.player_count >> 1);
    if (n < 1)
    {
        return;
    }
    int32_t x = h.x;
    int32_t y = h.y;
    int32_t z = h.z;
    // Dividing by n + 1 spaces the puffs evenly and leaves both the hit point and the muzzle free:
    // 8 puffs split the line into 9 parts.
    int32_t vx = static_cast<int32_t>((int64_t{t.x} - x) / (n + 1));
    int32_t vy = static_cast<int32_t>((int64_t{t.y} - y) / (n + 1));
    int32_t vz = static_cast<int32_t>((int64_t{t.z} - z) / (n + 1));
    // Measured as the sum of the x and y distances, not the straight line. The 64-bit sum cannot
    // overflow.
    if (abs32(wrap_sub(x, t.x)) + int64_t{abs32(wrap_sub(y, t.y))} < TRAIL_MIN_LENGTH)
    {
        return;
    }
    int16_t sector = h.sector;
    for (int32_t k = n; k > 0; k--)
    {
        x = wrap_add(x, vx);
        y = wrap_add(y, vy);
        z = wrap_add(z, vz);
        locate_sector(x, y, &sector);
        if (sector < 0)
        {
            // A point outside the map makes no puff, and the search starts again from the hit
            // sector for the next one.
            sector = h.sector;
            continue;
        }
        // Chosen anew for each puff, so a trail that leaves the water turns from bubbles to smoke.
        if (sectors[sector].lotag == 2)
        {
            // Drawn into locals because C++ leaves the order of argument evaluation open; this way
            // the random draws keep one order.
            uint8_t sx = static_cast<uint8_t>(4 + (engine_random() & 3));
            uint8_t sy = static_cast<uint8_t>(4 + (engine_random() & 3));
            int16_t a = static_cast<int16_t>(engine_random() & 2047);
            create_sprite(sector, x, y, z, PICTURE_WATER_BUBBLE, -32, sx, sy, a, 0, 0, t.shooter, STATUS_MISC);
        }
        else
        {
            create_sprite(sector, x, y, z, PICTURE_SMOKE_PUFF, -32, 14, 14, 0, 0, 0, t.shooter, STATUS_MISC);
        }
    }
}

// A bullet hole on a plain solid wall, unless another lies close by.
static void bullet_hole(int16_t spark, const hit_rec& h)
{
    const wall_rec& w = walls[h.wall];
    // A hitag on either face of the wall is enough to refuse the hole.
    if (w.hitag != 0 || (wall_is_valid(w.other_wall) && walls[w.other_wall].hitag != 0))
    {
        return;
    }
    if (sectors[h.sector].lotag != 0 || w.mask_tile == PICTURE_FORCE_FIELD || (w.cstat & WALL_MASKED) != 0)
    {
        return;
    }
    if (sector_number_ok(w.other_sector) && sectors[w.other_sector].lotag != 0)
    {
        return;
    }
    if (moving_wall_behind(w))
    {
        return;
    }
    for (sprite_walk_t k(WALK_BY_STATUS, STATUS_MISC); k.sprite >= 0; k.step())
    {
        // The random part, 0 to 7, is drawn anew for each hole compared, so the spacing varies
        // from 12 to 19. Other sprites on the list use up no draw.
        if (sprites[k.sprite].tile == PICTURE_BULLET_HOLE &&
            sprite_distance3(sprites[k.sprite], sprites[spark]) < 12 + (engine_random() & 7))
        {
            return;
        }
    }
    int16_t l = spawn_sprite(spark, PICTURE_BULLET_HOLE);
    // The hole faces into the wall, so a speed of -1 backs it off the surface towards the room.
    sprites[l].vel_x = -1;
    sprites[l].angle = static_cast<int16_t>(wall_angle(h.wall) + 512);
    move_sprite_by_velocity(l, CLIP_MASK_MOVE);
}

// What a bullet's spark does where the bullet ended; false when the shot is over without
// its ricochet.
static bool bullet_hit(const shot_t& t, int16_t spark, int32_t vz, hit_rec h)
{
    if (h.wall < 0 && h.sprite < 0)
    {
        // A rising shot that met neither wall nor sprite ended at the ceiling. A parallax sky has
        // nothing to strike, so the spark is shrunk to nothing, with no smoke and no reaction.
        if (vz < 0)
        {
            if ((sectors[h.sector].ceiling_flags & SURFACE_PARALLAX) != 0)
            {
                sprites[spark].scale_x = 0;
                sprites[spark].scale_y = 0;
                return false;
            }
            react_ceiling_hit(h.sector);
        }
        spawn_sprite(spark, PICTURE_SMOKE_PUFF);
        return true;
    }
    if (h.sprite >= 0)
    {
        // The reaction may remove the sprite it hits, so sprite_in_use is asked again before each
        // later look at it.
        react_sprite_hit(h.sprite, spark);
        // Blood is held back only in a cooperative game with friendly fire off; the hit then gives
        // smoke, though the reaction has already run.
        bool friendly = game_settings.game_mode == MODE_COOPERATIVE && game_settings.friendly_fire == 0;
        if (sprite_in_use(h.sprite) && sprites[h.sprite].tile == PICTURE_PLAYER && !friendly)
        {
            int16_t l = spawn_sprite(spark, PICTURE_BLOOD);
            sprites[spark].scale_x = 0;
            sprites[spark].scale_y = 0;
            sprites[l].z = wrap_add(sprites[l].z, 1024);
            sprites[l].vel_x = 16;
            sprites[l].scale_x = sprites[l].scale_y = 24;
            sprites[l].angle = static_cast<int16_t>(sprites[l].angle + 64 - (engine_random() & 127));
        }
        else
        {
            spawn_sprite(spark, PICTURE_SMOKE_PUFF);
        }
        if (t.player >= 0 && sprite_in_use(h.sprite) && is_shot_switch(sprites[h.sprite].tile))
        {
            // The last argument tells use_switch what the number is: 1 for a sprite, 0 for a wall.
            use_switch(t.player, h.sprite, 1);
            return false;
        }
        return true;
    }
    spawn_sprite(spark, PICTURE_SMOKE_PUFF);
    const wall_rec& w = walls[h.wall];
    // A door picture takes neither a switch press nor a bullet hole, but still gets the wall
    // reaction below.
    if (!is_door_picture(w.tile))
    {
        if (t.player >= 0 && is_shot_switch(w.tile))
        {
            use_switch(t.player, h.wall, 0);
            return false;
        }
        bullet_hole(spark, h);
    }
    // A shot below the floor of the sector behind hits the lower wall, drawn from there.
    int16_t wall = h.wall;
    if ((w.cstat & WALL_SWAP_BOTTOM) != 0 && sector_number_ok(w.other_sector) &&
        h.z >= sectors[w.other_sector].floor_height && wall_is_valid(w.other_wall))
    {
        wall = w.other_wall;
    }
    // The pistol's picture is passed for every kind of bullet, so walls are not told a chaingun
    // shot or a pellet from it.
    react_wall_hit(spark, wall, h.x, h.y, h.z, PICTURE_PISTOL_SHOT);
    return true;
}

// The pistol is exact when it has a target and otherwise wavers only vertically. The other bullets
// scatter in both directions even when aimed, which is why their jitter is added after the aim has
// set the heading.
void shoot_bullet(shot_t& t, int16_t picture)
{
    flash_shooter(t);
    int32_t vz = 0;
    if (t.player >= 0)
    {
        const player_rec& p = players[t.player];
        int16_t target = aim_scan_at_target(t, true, &vz);
        if (picture == PICTURE_PISTOL_SHOT)
        {
            if (target < 0)
            {
                // Equal to the view speed at factor 32 plus 128 less a random byte: a level view,
                // horizon 100, gives 3328 - 3200 = 128 before the byte comes off.
                vz = 3328 - 32 * (p.horizon + p.horizon_offset) - random_byte();
            }
        }
        else
        {
            t.angle += 16 - (engine_random() & 31);
            if (target < 0)
            {
                vz = view_speed(t, 32);
            }
            vz += 128 - random_byte();
        }
    }
    else
    {
        const player_rec& p = actor_scan_aim(t, &vz);
        if (sprites[t.shooter].tile == PICTURE_BOSS_GUNNER)
        {
            // This gunner's own heading is replaced by the direction to the player, give or take
            // 64. Other actors fire along the way they face, within -31 to 32.
            t.angle = vector_angle(wrap_sub(p.pos_x, t.x), wrap_sub(p.pos_y, t.y)) + 64 - (engine_random() & 127);
        }
        else
        {
            t.angle += 32 - (engine_random() & 63);
        }
    }
    hit_rec h{};
    if (!shot_hitscan(t, vz, &h))
    {
        return;
    }
    // The draw comes first, so it is used up wherever the shot lands. One shot in sixteen that
    // ends in a sector with lotag 2 leaves a trail.
    if ((engine_random() & 15) == 0 && sectors[h.sector].lotag == 2)
    {
        bubble_trail(t, h);
    }
    uint8_t size = t.player >= 0 ? 10 : 24;
    int16_t spark = create_sprite(h.sector, h.x, h.y, h.z, PICTURE_PISTOL_SHOT, -15, size, size,
                                  static_cast<int16_t>(t.angle), 0, 0, t.shooter, STATUS_PROJECTILES);
    // The strength comes from the picture that was fired, since the spark itself has the pistol's
    // picture in every case. It must be stored before bullet_hit hands the spark to the reactions.
    int32_t damage = picture_strength(picture);
    if (t.player >= 0)
    {
        // Adds 0 to 5 for a player.
        damage += engine_random() % 6;
    }
    sprites[spark].aux = static_cast<int16_t>(damage);
    if (!bullet_hit(t, spark, vz, h))
    {
        return;
    }
    if (random_byte() < 4)
    {
        weapon_sound_at(SOUND_RICOCHET, spark, h.x, h.y, h.z);
    }
}

// A player's kick follows the view without auto-aim, from a lower muzzle and 15 units to the side.
// An actor's kick goes straight at the nearest player's body, and is dropped if that body is not
// in use.
void shoot_kick(shot_t& t)
{
    int32_t vz = 0;
    if (t.player >= 0)
    {
        vz = view_speed(t, 32);
        t.z = wrap_add(t.z, 1536);
        t.angle += 15;
    }
    else
    {
        int32_t measure = 0;
        int16_t p = nearest_player(sprites[t.shooter], &measure);
        int16_t body = players[p].body_sprite;
        if (!sprite_in_use(body))
        {
            return;
        }
        // The added 1 keeps the division valid at distance 0.
        vz = low32((int64_t{sprites[body].z} - t.z) * 256 / (int64_t{measure} + 1));
        t.angle = vector_angle(wrap_sub(sprites[body].x, t.x), wrap_sub(sprites[body].y, t.y));
    }
    hit_rec h{};
    if (!shot_hitscan(t, vz, &h))
    {
        return;
    }
    // The ray itself has no limit, so the reach is tested on the hit, as the sum of the x and y
    // distances.
    if (abs32(wrap_sub(t.x, h.x)) + int64_t{abs32(wrap_sub(t.y, h.y))} >= KICK_REACH)
    {
        return;
    }
    if (h.wall >= 0 || h.sprite >= 0)
    {
        // Created at scale 0: it is there to carry the hit to the reactions, not to be seen.
        int16_t j = create_sprite(h.sector, h.x, h.y, h.z, PICTURE_KICK, -15, 0, 0, static_cast<int16_t>(t.angle),
                                  32, 0, t.shooter, STATUS_PROJECTILES);
        sprite_rec& k = sprites[j];
        k.aux = static_cast<int16_t>(k.aux + (engine_random() & 7));
        if (t.player >= 0)
        {
            int16_t smoke = spawn_sprite(j, PICTURE_SMOKE_PUFF);
            sprites[smoke].z = wrap_sub(sprites[smoke].z, 2048);
            weapon_sound(SOUND_KICK_HIT, j);
            const player_rec& p = players[t.player];
            // The bonus needs steroids in use but not full: amounts 1 to 399 count, 0 and 400 do
            // not. A maximum health of 100 adds 25.
            if (p.steroids_amount > 0 && p.steroids_amount < 400)
            {
                k.aux = static_cast<int16_t>(k.aux + (max_player_health >> 2));
            }
        }
        if (h.sprite >= 0)
        {
            int16_t pic = sprites[h.sprite].tile;
            // The access switches ignore a kick altogether, with neither a reaction nor a press.
            // The wall branch keeps the same rule.
            if (pic != PICTURE_ACCESS_SWITCH && pic != PICTURE_ACCESS_SWITCH_2)
            {
                react_sprite_hit(h.sprite, j);
                if (t.player >= 0 && sprite_in_use(h.sprite))
                {
                    use_switch(t.player, h.sprite, 1);
                }
            }
        }
        else
        {
            int16_t wall = h.wall;
            const wall_rec& w = walls[wall];
            // A hit at or below the floor of the sector behind belongs to the lower wall, whose
            // picture comes from the other side. The number taken over is validated just below,
            // before it is used.
            if ((w.cstat & WALL_SWAP_BOTTOM) != 0 && sector_number_ok(w.other_sector) &&
                h.z >= sectors[w.other_sector].floor_height)
            {
                wall = w.other_wall;
            }
            if (wall_is_valid(wall) && walls[wall].tile != PICTURE_ACCESS_SWITCH &&
                walls[wall].tile != PICTURE_ACCESS_SWITCH_2)
            {
                react_wall_hit(j, wall, h.x, h.y, h.z, PICTURE_KICK);
                if (t.player >= 0)
                {
                    use_switch(t.player, wall, 0);
                }
            }
        }
    }
    else if (t.player >= 0 && vz > 0 && sectors[h.sector].lotag == 1)
    {
        const player_rec& p = players[t.player];
        int16_t j = spawn_sprite(p.body_sprite, PICTURE_KICK_SPLASH);
        sprite_rec& splash = sprites[j];
        // The splash starts from the player's body and is carried to the hit point, keeping the
        // height it was spawned with.
        set_sprite_position(j, h.x, h.y, splash.z);
        splash.angle = p.angle;
        splash.vel_x = 32;
        move_sprite_by_velocity(j, CLIP_MASK_MOVE);
        // The move may have removed the splash, so it is checked before it is brought to rest.
        if (sprite_in_use(j))
        {
            sprites[j].vel_x = 0;
        }
    }
}

// A player's shot with a target flies exactly at it; only the unaimed shot and an actor's are
// scattered. The wave is created before the hit is sorted out, so it appears even where nothing
// reacts.
void shoot_expander(shot_t& t)
{
    int32_t vz = 0;
    if (t.player >= 0)
    {
        if (aim_scan_at_target(t, false, &vz) < 0)
        {
            t.angle += 16 - (engine_random() & 31);
            vz = view_speed(t, 32) + 128 - random_byte();
        }
    }
    else
    {
        actor_scan_aim(t, &vz);
        t.angle += 32 - (engine_random() & 63);
    }
    hit_rec h{};
    if (!shot_hitscan(t, vz, &h))
    {
        return;
    }
    int16_t j = create_sprite(h.sector, h.x, h.y, h.z, PICTURE_EXPANDER, -16, 28, 28, static_cast<int16_t>(t.angle),
                              0, 0, t.shooter, STATUS_ACTORS);
    sprite_rec& wave = sprites[j];
    wave.palette = 2;
    wave.cstat = static_cast<int16_t>(wave.cstat | SPRITE_TRANSLUCENT | SPRITE_CENTRED);
    // Replaces the 28 given at creation, so the wave begins at the smallest size.
    wave.scale_x = wave.scale_y = 1;
    if (h.wall < 0 && h.sprite < 0)
    {
        // A floor hit or a parallax sky gets no reaction; only a solid ceiling does.
        if (vz < 0 && (sectors[h.sector].ceiling_flags & SURFACE_PARALLAX) == 0)
        {
            react_ceiling_hit(h.sector);
        }
    }
    else if (h.sprite >= 0)
    {
        react_sprite_hit(h.sprite, j);
    }
    else if (walls[h.wall].tile != PICTURE_ACCESS_SWITCH && walls[h.wall].tile != PICTURE_ACCESS_SWITCH_2)
    {
        react_wall_hit(j, h.wall, h.x, h.y, h.z, PICTURE_EXPANDER);
    }
}

void shoot_trip_bomb(shot_t& t)
{
    int32_t vz = t.player >= 0 ? view_speed(t, 32) : 0;
    // The copy leaves out the view bob, so the place of the mount does not sway with the player's
    // steps. The reach test below needs only x and y, which are the same in both.
    shot_t from = t;
    if (t.player >= 0)
    {
        from.z = wrap_sub(from.z, players[t.player].bob_z);
    }
    hit_rec h{};
    if (!shot_hitscan(from, vz, &h) || h.sprite >= 0 || h.wall < 0)
    {
        return;
    }
    int64_t dx = int64_t{h.x} - t.x;
    int64_t dy = int64_t{h.y} - t.y;
    // Comparing squares in 64 bits gives the true straight-line reach without a root and without
    // 32-bit overflow.
    if (dx * dx + dy * dy >= int64_t{TRIP_BOMB_REACH} * TRIP_BOMB_REACH)
    {
        return;
    }
    const wall_rec& w = walls[h.wall];
    // A wall with a sector behind it needs a lotag of at most 2 on both sides; a one-sided wall
    // only on the near side.
    bool ok = sector_number_ok(w.other_sector)
                  ? sectors[w.other_sector].lotag <= 2 && sectors[h.sector].lotag <= 2
                  : sectors[h.sector].lotag <= 2;
    if (!ok)
    {
        return;
    }
    int16_t k = create_sprite(h.sector, h.x, h.y, h.z, PICTURE_TRIP_BOMB_MOUNTED, -16, 4, 5,
                              static_cast<int16_t>(t.angle), 0, 0, t.shooter, STATUS_STANDABLES);
    // The mount carries its own sprite number as its hitag.
    sprites[k].hitag = k;
    weapon_sound(SOUND_TRIP_BOMB_MOUNT, k);
    // The sprite still has the shot's heading here, so -20 pulls it back from the wall towards the
    // shooter. The final angle must therefore be set after the move.
    sprites[k].vel_x = -20;
    move_sprite_by_velocity(k, CLIP_MASK_MOVE);
    if (!sprite_in_use(k))
    {
        return;
    }
    sprites[k].cstat = SPRITE_WALL;
    // Faces into the room, wrapped to 0 to 2047: a wall angle of 256 gives -256, stored as 1792.
    int16_t a = static_cast<int16_t>((wall_angle(h.wall) - 512) & 2047);
    sprites[k].angle = a;
    actors[k].state[5] = a;
    if (t.player >= 0)
    {
        // Paid only once the mount is in place; every earlier return leaves the ammunition as it
        // was.
        players[t.player].ammo[WEAPON_TRIP_BOMB]--;
    }
}

void shoot_decal(shot_t& t, int16_t picture)
{
    // An actor's decal goes out behind it, half a turn being 1024, while a player's goes forward.
    // Both scatter by -63 to 64.
    t.angle += (t.player >= 0 ? 0 : 1024) + 64 - (engine_random() & 127);
    int32_t vz = 1024 - (engine_random() & 2047);
    hit_rec h{};
    if (!shot_hitscan(t, vz, &h) || h.wall < 0)
    {
        return;
    }
    if (approx_distance_2d(wrap_sub(t.x, h.x), wrap_sub(t.y, h.y)) >= 1024)
    {
        return;
    }
    const wall_rec& w = walls[h.wall];
    if (w.mask_tile == PICTURE_FORCE_FIELD || (w.cstat & WALL_MASKED) != 0)
    {
        return;
    }
    const sector_rec& here = sectors[h.sector];
    bool plain = false;
    if (sector_number_ok(w.other_sector))
    {
        const sector_rec& other = sectors[w.other_sector];
        // On a two-sided wall only a step is tall enough to hold the decal: this floor must lie
        // more than 4096 below the one behind. Floors at 8192 and 2048 differ by 6144 and pass.
        plain = other.lotag == 0 && here.lotag == 0 && int64_t{here.floor_height} - other.floor_height > 4096;
    }
    else
    {
        plain = w.other_sector < 0 && here.lotag == 0;
    }
    if (!plain || moving_wall_behind(w))
    {
        return;
    }
    if ((wall_is_valid(w.other_wall) && walls[w.other_wall].hitag != 0) || w.hitag != 0)
    {
        return;
    }
    int16_t k = spawn_sprite(t.shooter, picture);
    sprite_rec& d = sprites[k];
    // As with a bullet hole, the decal faces into the wall and the negative speed backs it off. It
    // is spawned at the shooter, so it must be set at the hit point before the move.
    d.vel_x = -12;
    d.angle = static_cast<int16_t>(wall_angle(h.wall) + 512);
    set_sprite_position(k, h.x, h.y, h.z);
    d.cstat = static_cast<int16_t>(d.cstat | (engine_random() & 4));
    move_sprite_by_velocity(k, CLIP_MASK_MOVE);
    if (sprite_in_use(k))
    {
        set_sprite_position(k, sprites[k].x, sprites[k].y, sprites[k].z);
    }
}
