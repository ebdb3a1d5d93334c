// The set-up of a shot and the shots that fly as sprites: spit, the energy projectiles,
// rockets and freezer shots, the shrinker.
#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/sim/actors.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/shoot_local.h"
#include "game/sim/weapons.h"
#include "game/sim/weapons_local.h"

// Turns a firing sprite and a picture number into a shot. shoot fills a shot_t with muzzle and
// heading, taken from the player record or worked out from the actor's sprite, and the picture
// then selects a routine that creates a flying sprite or runs a hit scan. The routines share that
// one shot_t by reference, so a change of height or heading must come before the aim or the sprite
// that depends on it. A player's shot without an aim target follows the view pitch, while an
// actor's takes its vertical speed from the nearest player.
constexpr int16_t PICTURE_SPIT = 940;
constexpr int16_t PICTURE_MORTAR = 1650;
constexpr int16_t PICTURE_COOL_BLAST = 1360;
constexpr int16_t PICTURE_LASER = 1625;
constexpr int16_t PICTURE_GOO = 1636;
constexpr int16_t PICTURE_TURRET = 2360;     // fires from above its picture's middle
constexpr int16_t PICTURE_NO_SIDE_MUZZLE = 1920;
constexpr int16_t PICTURE_BIG_SHOOTER = 2710;
constexpr int16_t PICTURE_TALL_SHOOTER = 2760;
constexpr int32_t PROJECTILE_FLAGS = 128;

// A picture outside the tile table counts as height 0, so aims and muzzles fall back to the
// sprite's own z.
static int32_t picture_height(int16_t picture)
{
    return picture >= 0 && picture < TILE_LIMIT ? tile_height[picture] : 0;
}

void flash_shooter(const shot_t& t)
{
    sprite_rec& s = sprites[t.shooter];
    if (s.aux >= 0)
    {
        s.shade = -96;
    }
}

// z grows downwards, so a positive result sinks and a positive offset aims higher. Twice height
// times scale is half the drawn height, the middle of a sprite standing on its z. With target z 0,
// height 40, scale 32, offset 2048, muzzle z -8192, speed 644 and distance 6440, the drop is 3584
// and the result 358.
int32_t aim_speed_at(const shot_t& t, int16_t target, int32_t offset, int32_t speed)
{
    const sprite_rec& g = sprites[target];
    int64_t z = int64_t{g.z} - 2 * int64_t{picture_height(g.tile)} * g.scale_x - offset - t.z;
    int32_t d = sprite_distance2(sprites[t.shooter], g);
    // A target on the same spot as the shooter would otherwise divide by zero.
    if (d < 1)
    {
        d = 1;
    }
    return low32(z * speed / d);
}

// The distance is measured again to the player's body sprite, and the figure from nearest_player
// is dropped. Callers divide by it, so a missing body or a shared spot gives 1.
int16_t nearest_player_of(const shot_t& t, int32_t* distance)
{
    int32_t measure = 0;
    int16_t p = nearest_player(sprites[t.shooter], &measure);
    int16_t body = players[p].body_sprite;
    int32_t d = sprite_in_use(body) ? sprite_distance2(sprites[body], sprites[t.shooter]) : 1;
    *distance = d < 1 ? 1 : d;
    return p;
}

// Level view is a horizon sum of 100 and gives 0. A sum of 140 with factor 98 gives -3920, which
// climbs.
int32_t view_speed(const shot_t& t, int32_t factor)
{
    const player_rec& p = players[t.player];
    return wrap_mul(wrap_sub(wrap_sub(100, p.horizon_offset), p.horizon), factor);
}

// Level 2 allows aiming for both kinds of shot, and any other non-zero level for bullets only. The
// player index is used unchecked, so call this for a player's shot only.
bool may_aim(const shot_t& t, bool bullet)
{
    int32_t level = players[t.player].aim_assist;
    return bullet ? level != 0 : level == 2;
}

static int32_t angle_to(const shot_t& t, int32_t x, int32_t y)
{
    return vector_angle(wrap_sub(x, t.x), wrap_sub(y, t.y));
}

int16_t aim_at_target(shot_t& t, bool bullet, int32_t offset, int32_t low_offset, int32_t speed, int32_t* vz)
{
    int16_t target = find_aim_target(t.shooter, AIM_HALF_ANGLE, may_aim(t, bullet));
    if (target >= 0)
    {
        int16_t pic = sprites[target].tile;
        // The two offsets differ only for hit scans, 1280 against -768; the flying shots pass the
        // same value twice.
        bool low = pic == PICTURE_TURRET || (pic >= 2370 && pic <= 2377);
        *vz = aim_speed_at(t, target, low ? low_offset : offset, speed);
        // The new heading goes into the shot itself, so the ray or sprite made afterwards follows
        // it.
        t.angle = angle_to(t, sprites[target].x, sprites[target].y);
    }
    return target;
}

// Actor spit: lobbed at the nearest player.
static void shoot_spit(const shot_t& t, int16_t picture)
{
    flash_shooter(t);
    int32_t d = 0;
    nearest_player_of(t, &d);
    // The lob steepens with distance up to a limit, then drops to a fixed value: distance 8000
    // gives -4000, while 10000 gives -5000 and so -2048. The forward speed below, distance / 16,
    // has no such limit here.
    int32_t vz = -(d >> 1);
    if (vz < -4096)
    {
        vz = -2048;
    }
    create_sprite(t.sector, wrap_add(t.x, sin_of(t.angle) >> 8), wrap_add(t.y, cos_of(t.angle) >> 8),
                  wrap_add(t.z, 1536), picture, -64, 32, 32, static_cast<int16_t>(t.angle),
                  static_cast<int16_t>(d >> 4), static_cast<int16_t>(vz), t.shooter, STATUS_ACTORS);
}

// The energy projectiles 1360, 1625 and 1636.
static void shoot_energy(shot_t& t, int16_t picture)
{
    flash_shooter(t);
    const sprite_rec& s = sprites[t.shooter];
    int32_t speed = picture == PICTURE_LASER ? 840 : (picture == PICTURE_GOO ? 292 : 348);
    if (picture == PICTURE_COOL_BLAST && s.tile == PICTURE_BIG_SHOOTER)
    {
        speed = 644;
    }
    int32_t vz = 0;
    if (t.player >= 0)
    {
        if (aim_at_target(t, false, -3072, -3072, speed, &vz) < 0)
        {
            vz = view_speed(t, 98);
        }
    }
    else
    {
        int32_t d = 0;
        int16_t p = nearest_player_of(t, &d);
        // Only the height is aimed at the player. The heading stays the actor's own, with a jitter
        // of -15 to 16.
        t.angle += 16 - (engine_random() & 31);
        vz = low32((int64_t{players[p].prev_z} + 768 - t.z) * speed / d);
    }
    uint8_t size = t.player >= 0 ? 7 : 18;
    int32_t z = wrap_sub(t.z, picture == PICTURE_GOO ? 2560 : 512);
    int16_t j = create_sprite(t.sector, t.x, t.y, z, picture, -127, size, size, static_cast<int16_t>(t.angle),
                              static_cast<int16_t>(speed), static_cast<int16_t>(vz), t.shooter, STATUS_PROJECTILES);
    sprite_rec& n = sprites[j];
    n.aux = static_cast<int16_t>(n.aux + (engine_random() & 7));
    if (picture == PICTURE_COOL_BLAST)
    {
        n.shade = 0;
        if (s.tile == PICTURE_BIG_SHOOTER)
        {
            // One move at speed 1024 carries the shot ahead of the big shooter, then the flight
            // speed is put back. The heading is jittered only after that step, so the step itself
            // goes straight.
            int16_t keep = n.vel_x;
            n.vel_x = 1024;
            move_sprite_by_velocity(j, CLIP_MASK_MOVE);
            n.vel_x = keep;
            n.angle = static_cast<int16_t>(n.angle + 128 - random_byte());
        }
    }
    // Assigned rather than or-ed, so flags left by create_sprite do not survive.
    n.cstat = PROJECTILE_FLAGS;
    n.clipdist = 4;
}

// Rockets (2605) and freezer shots (1641).
static void shoot_rocket(shot_t& t, int16_t picture)
{
    flash_shooter(t);
    const sprite_rec& s = sprites[t.shooter];
    int32_t speed = s.tile == PICTURE_BIG_SHOOTER ? 772 : 644;
    if (picture == PICTURE_FREEZER)
    {
        // The muzzle is lowered before aiming, so the vertical speed is worked out from the height
        // the shot really starts at.
        t.z = wrap_add(t.z, 768);
    }
    int16_t target = -1;
    int32_t vz = 0;
    if (t.player >= 0)
    {
        target = aim_at_target(t, false, 2048, 2048, speed, &vz);
        if (target < 0)
        {
            vz = view_speed(t, 81);
        }
        if (picture == PICTURE_ROCKET)
        {
            weapon_sound(SOUND_ROCKET_FIRE, t.shooter);
        }
    }
    else
    {
        int32_t d = 0;
        const player_rec& p = players[nearest_player_of(t, &d)];
        // Unlike the energy projectiles, an actor's rocket turns to face the player. The muzzle
        // shifts below must precede the vertical speed, which is measured from t.z.
        t.angle = angle_to(t, p.last_x, p.last_y);
        if (s.tile == PICTURE_TALL_SHOOTER)
        {
            t.z = wrap_sub(t.z, 8192);
        }
        else if (s.tile == PICTURE_BIG_SHOOTER)
        {
            t.z = wrap_add(t.z, 6144);
        }
        vz = low32((int64_t{p.prev_z} - t.z) * speed / d);
    }
    int32_t a = t.angle;
    // Both sines together point 348 units of a 2048-unit circle, about 61 degrees, to the side of
    // the heading. Dividing by 448 makes the step roughly 36 map units.
    int16_t j = create_sprite(t.sector, wrap_add(t.x, sin_of(a + 860) / 448), wrap_add(t.y, sin_of(a + 348) / 448),
                              wrap_sub(t.z, 256), picture, 0, 14, 14, static_cast<int16_t>(a),
                              static_cast<int16_t>(speed), static_cast<int16_t>(vz), t.shooter, STATUS_PROJECTILES);
    sprite_rec& n = sprites[j];
    // vel_y does not hold a speed here: a freezer shot keeps its bounce count in it, a rocket its
    // target's sprite number, or -1 for none.
    if (picture == PICTURE_FREEZER)
    {
        n.vel_y = static_cast<int16_t>(freeze_bounces);
        n.scale_x = static_cast<uint8_t>(n.scale_x >> 1);
        n.scale_y = static_cast<uint8_t>(n.scale_y >> 1);
        n.vel_z = static_cast<int16_t>(n.vel_z - 32);
    }
    else
    {
        n.vel_y = target;
    }
    // Sideways shifts are collected in x and y and applied by one set_sprite_position call further
    // down, which is skipped when nothing moved.
    int32_t x = n.x;
    int32_t y = n.y;
    if (t.player < 0)
    {
        if (s.tile == PICTURE_TALL_SHOOTER)
        {
            // A coin toss picks the side. The shift is at right angles to the heading and about
            // 256 units long, and the small turn bends the path back towards the middle line.
            if ((engine_random() & 1) != 0)
            {
                x = wrap_sub(x, sin_of(a) >> 6);
                y = wrap_sub(y, sin_of(a + 1536) >> 6);
                n.angle = static_cast<int16_t>(n.angle - 8);
            }
            else
            {
                x = wrap_add(x, sin_of(a) >> 6);
                y = wrap_add(y, sin_of(a + 1536) >> 6);
                n.angle = static_cast<int16_t>(n.angle + 4);
            }
            n.scale_x = n.scale_y = 42;
        }
        else if (s.tile == PICTURE_BIG_SHOOTER)
        {
            n.scale_x = n.scale_y = 24;
        }
        else if (picture != PICTURE_FREEZER)
        {
            n.scale_x = n.scale_y = 30;
            n.aux = static_cast<int16_t>(n.aux / 4);
        }
    }
    else if (players[t.player].weapon == WEAPON_DEVASTATOR)
    {
        // Each of these rockets has a quarter of the usual aux, half the size, and a scatter of
        // -15 to 16 in heading and -255 to 256 in vertical speed.
        n.aux = static_cast<int16_t>(n.aux / 4);
        n.angle = static_cast<int16_t>(n.angle + 16 - (engine_random() & 31));
        n.vel_z = static_cast<int16_t>(n.vel_z + 256 - (engine_random() & 511));
        // throw_strength serves here only to choose the side: about 25 units one way when set, 64
        // the other way when zero.
        if (players[t.player].throw_strength != 0)
        {
            x = wrap_sub(x, sin_of(a) / 644);
            y = wrap_sub(y, sin_of(a + 1536) / 644);
        }
        else
        {
            x = wrap_add(x, sin_of(a) >> 8);
            y = wrap_add(y, sin_of(a + 1536) >> 8);
        }
        n.scale_x = static_cast<uint8_t>(n.scale_x >> 1);
        n.scale_y = static_cast<uint8_t>(n.scale_y >> 1);
    }
    if (x != n.x || y != n.y)
    {
        set_sprite_position(j, x, y, n.z);
    }
    n.cstat = PROJECTILE_FLAGS;
    n.clipdist = picture == PICTURE_ROCKET ? 4 : 40;
}

// Both kinds of shooter launch at 768. An actor keeps its own heading and aims only the height.
static void shoot_shrinker(shot_t& t)
{
    flash_shooter(t);
    int32_t vz = 0;
    if (t.player >= 0)
    {
        if (aim_at_target(t, false, 1024, 1024, 768, &vz) < 0)
        {
            vz = view_speed(t, 98);
        }
    }
    else
    {
        int32_t d = 0;
        int16_t p = nearest_player_of(t, &d);
        vz = low32((int64_t{players[p].prev_z} - t.z) * 512 / d);
    }
    int16_t j = create_sprite(t.sector, t.x, t.y, wrap_add(t.z, 512), PICTURE_SHRINK_SPARK, -16, 28, 28,
                              static_cast<int16_t>(t.angle), 768, static_cast<int16_t>(vz), t.shooter,
                              STATUS_PROJECTILES);
    sprites[j].cstat = PROJECTILE_FLAGS;
    sprites[j].clipdist = 32;
}

// A sprite that is not in use or has no valid sector fires nothing, so the routines below can rely
// on both.
void shoot(int16_t sprite, int16_t picture)
{
    if (!sprite_in_use(sprite) || !sector_number_ok(sprites[sprite].sector))
    {
        return;
    }
    sprite_rec& s = sprites[sprite];
    shot_t t{};
    t.shooter = sprite;
    t.player = player_whose_body(sprite);
    t.sector = s.sector;
    if (t.player >= 0)
    {
        player_rec& p = players[t.player];
        t.x = p.pos_x;
        t.y = p.pos_y;
        t.z = wrap_add(wrap_add(p.pos_z, p.bob_z), 1024);
        t.angle = p.angle;
        // Refreshed before the picture is looked at, so even a picture the switch does not know
        // resets it.
        p.idle_timer = IDLE_TICS;
    }
    else
    {
        t.x = s.x;
        t.y = s.y;
        t.angle = s.angle;
        // Half the drawn height lifts the muzzle from the feet to the middle of the picture:
        // height 40 at scale 40 gives 3200, and an ordinary actor fires from 768 above that.
        int32_t h = wrap_mul(2 * picture_height(s.tile), s.scale_y);
        t.z = wrap_add(wrap_sub(s.z, h), s.tile == PICTURE_TURRET ? 1024 : -768);
        if (is_enemy(sprite) && s.tile != PICTURE_NO_SIDE_MUZZLE)
        {
            // sin(a - 928) equals cos(a + 608), so the two lines move the muzzle about 128 units
            // towards angle + 608, a little past a right angle, to one side of the body.
            t.x = wrap_add(t.x, sin_of(t.angle - 928) >> 7);
            t.y = wrap_add(t.y, sin_of(t.angle + 608) >> 7);
        }
    }
    switch (picture)
    {
    case PICTURE_SPIT:
    case PICTURE_MORTAR:
        shoot_spit(t, picture);
        break;
    case PICTURE_COOL_BLAST:
    case PICTURE_LASER:
    case PICTURE_GOO:
        shoot_energy(t, picture);
        break;
    case PICTURE_ROCKET:
    case PICTURE_FREEZER:
        shoot_rocket(t, picture);
        break;
    case PICTURE_SHRINKER:
        shoot_shrinker(t);
        break;
    case PICTURE_CHAINGUN_SHOT:
    case PICTURE_PISTOL_SHOT:
    case PICTURE_PELLET:
        shoot_bullet(t, picture);
        break;
    case PICTURE_KICK:
        shoot_kick(t);
        break;
    case PICTURE_EXPANDER:
        shoot_expander(t);
        break;
    case PICTURE_TRIP_BOMB_MOUNT:
        shoot_trip_bomb(t);
        break;
    case 2296:
    case 2297:
    case 2298:
    case 2299:
        shoot_decal(t, picture);
        break;
    default:
        break;
    }
}
