// Explosions, pending hits, squishing, outer space and slope bounces.
#include "game/sim/damage.h"

#include "Engine/src/fixed.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/front/text.h"
#include "game/sim/actors.h"
#include "game/sim/hit_reactions.h"
#include "game/sim/picture_class.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/use_key.h"
#include "game/sim/weapons.h"
#include "game/sim/weapons_local.h"

// Carries damage from an explosion to its victims and settles it later, in two stages.
// radius_damage first spreads through the sectors to hit ceilings and walls, then walks the status
// lists: some sprites react on the spot, others get a hit recorded in their actor fields. take_hit
// afterwards turns that record into lost aux, a push and a killer, and marks it spent with a
// hit_damage of -1. check_squished feeds the same record for palette 1 targets. Reactions can
// delete sprites, the source included, so the code checks again with sprite_in_use after them. The
// space tests and the slope bounce stand apart from this path.
constexpr int16_t PICTURE_RECON = 1960;
constexpr int16_t PICTURE_SHARK = 1550;
constexpr int16_t PICTURE_MORTAR = 1650;
constexpr int16_t PICTURE_LYING_DEAD = 1518;
constexpr int32_t PLAYER_HEIGHT = 9728;

// The status lists an explosion reaches, in order.
static const int16_t blast_lists[] = {STATUS_SCENERY,  STATUS_ACTORS,   STATUS_STANDABLES,
                                      STATUS_PLAYERS,  STATUS_FALLERS,  STATUS_SLEEPERS,
                                      STATUS_MISC};

// Sum of the x and y differences, so 3000 across and 4000 along count as 7000, not 5000. It is
// worked in 64 bits and capped, because a wrapped sum could come out negative and pass a "<
// radius" test.
static int32_t manhattan(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int64_t d = (x1 > x2 ? int64_t{x1} - x2 : int64_t{x2} - x1) + (y1 > y2 ? int64_t{y1} - y2 : int64_t{y2} - y1);
    return d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
}

// Ceilings and walls reached from the source's sector, breadth first through the portals of
// the walls within reach; each sector once.
static void blast_walls(int16_t source, int32_t radius)
{
    // A copy, not a reference: the reactions below may change or delete the source, while the
    // spread still needs its place and tile.
    const sprite_rec s = sprites[source];
    if (!sector_number_ok(s.sector))
    {
        return;
    }
    // On the stack: a hit reaction may set off another explosion.
    int16_t queue[SECTOR_LIMIT];
    // One bit per sector, so sector 19 is bit 3 of byte 2. Marking a sector as it is queued, not
    // when it is taken out, keeps it from entering twice, and so the queue cannot outgrow
    // SECTOR_LIMIT.
    uint8_t listed[SECTOR_LIMIT / 8] = {};
    int32_t count = 0;
    queue[count++] = s.sector;
    listed[s.sector >> 3] = static_cast<uint8_t>(1 << (s.sector & 7));
    for (int32_t k = 0; k < count; k++)
    {
        int16_t sec = queue[k];
        int first = 0;
        int end = 0;
        if (!sector_wall_range(sec, &first, &end))
        {
            continue;
        }
        if (sar(wrap_sub(sectors[sec].ceiling_height, s.z), 8) < radius)
        {
            const wall_rec& w0 = walls[first];
            bool near = manhattan(w0.x, w0.y, s.x, s.y) < radius;
            // The sector counts as near when its first corner or the one two walls further on is
            // in reach. In a four-walled sector those are opposite corners.
            int n1 = wall_next_point(first);
            int n2 = n1 >= 0 ? wall_next_point(n1) : -1;
            if (!near && n2 >= 0)
            {
                near = manhattan(walls[n2].x, walls[n2].y, s.x, s.y) < radius;
            }
            if (near)
            {
                react_ceiling_hit(sec);
            }
        }
        for (wall_link_t link : sector_walls(sec))
        {
            const wall_rec& w = walls[link.wall];
            if (manhattan(w.x, w.y, s.x, s.y) >= radius)
            {
                continue;
            }
            // The neighbour is queued before the sight test, so the spread depends on the distance
            // of the wall's first point alone and passes portals the source cannot see.
            int other = wall_neighbour(link.wall);
            if (other >= 0 && (listed[other >> 3] & (1 << (other & 7))) == 0)
            {
                listed[other >> 3] = static_cast<uint8_t>(listed[other >> 3] | (1 << (other & 7)));
                queue[count++] = static_cast<int16_t>(other);
            }
            const wall_rec& n = walls[link.next];
            int32_t mx = static_cast<int32_t>((int64_t{w.x} + n.x) >> 1);
            int32_t my = static_cast<int32_t>((int64_t{w.y} + n.y) >> 1);
            // Sight is tested from halfway between the wall's middle and the source, which keeps
            // the point clear of the wall itself. With the source at x 0 and a wall from 1000 to
            // 2000, the middle is 1500 and the point 750.
            int32_t x1 = static_cast<int32_t>((int64_t{mx} + s.x) >> 1);
            int32_t y1 = static_cast<int32_t>((int64_t{my} + s.y) >> 1);
            int16_t at = sec;
            locate_sector(x1, y1, &at);
            if (at >= 0 && has_line_of_sight(x1, y1, s.z, at, s.x, s.y, s.z, s.sector) != 0)
            {
                react_wall_hit(source, static_cast<int16_t>(link.wall), w.x, w.y, s.z, s.tile);
            }
        }
    }
}

// Pictures that skip the recorded hit: radius_damage calls their reaction directly even when they
// stand in a list that otherwise goes through blast_sprite.
static bool burns_at_once(int16_t picture)
{
    switch (picture)
    {
    case 908:
    case 910:
    case 951:
    case 978:
    case 990:
        return true;
    default:
        return false;
    }
}

// Pictures whose vel_x a blast leaves alone; they still take the damage.
static bool keeps_footing(int16_t picture)
{
    switch (picture)
    {
    case 1975:
    case 2360:
    case PICTURE_RECON:
    case 2630:
    case 2710:
    case 2760:
    case 4740:
        return true;
    default:
        return false;
    }
}

// Pictures that react inside blast_sprite, after the hit has been recorded on them.
static bool reacts_at_once(int16_t picture)
{
    switch (picture)
    {
    case 753: case 869: case 901: case 902: case 1294: case 1312: case 1317: case 1321:
    case 1323: case 1325: case 1334: case 1336: case 1353: case 1395: case 3450: case 4864:
        return true;
    default:
        return false;
    }
}

// The damage bands: a band whose two ends are equal is widened by one for the rest of the
// explosion.
struct blast_bands_t
{
    int64_t d[4];

    // Picks the band by thirds of the radius and draws from its lower end up to, but not
    // including, its upper end. With radius 1200, a distance under 400 uses d[2] to d[3], under
    // 800 d[1] to d[2], and beyond that d[0] to d[1].
    int16_t draw(int32_t distance, int32_t radius)
    {
        int32_t lo = 0;
        if (distance < radius / 3)
        {
            lo = 2;
        }
        else if (distance < int64_t{radius} * 2 / 3)
        {
            lo = 1;
        }
        // Equal ends would make the remainder below divide by zero. The widened end is also the
        // next band's lower end: with 5, 5, 10, 15 a far target gets 5, and middle targets after
        // it draw from 6 to 9.
        if (d[lo + 1] == d[lo])
        {
            d[lo + 1]++;
        }
        int64_t r = engine_random();
        int64_t v = d[lo] + r % (d[lo + 1] - d[lo]);
        return static_cast<int16_t>(static_cast<int32_t>(v));
    }
};

// The player watching a camera when the blast found him leaves it.
static void blast_leaves_camera(int16_t target)
{
    int16_t p = player_number_of(target);
    if (p >= 0 && players[p].view_sprite >= 0)
    {
        leave_camera_view(p);
    }
}

// Records a hit on one sprite for take_hit to settle. The filters come before the draw, so a
// sprite that is spared uses up no random number.
static void blast_sprite(int16_t source, int16_t t, int32_t radius, blast_bands_t& bands)
{
    const sprite_rec& s = sprites[source];
    sprite_rec& ts = sprites[t];
    actor_rec& ta = actors[t];
    if (ts.aux < 0 || t == source)
    {
        return;
    }
    // Sprites that neither block nor stop shots are passed over, except enemies and the few
    // pictures named here.
    if (ts.tile != PICTURE_TRIP_BOMB_MOUNTED && !is_enemy(t) && ts.tile != 901 && ts.tile != 902 &&
        (ts.cstat & (SPRITE_BLOCKS | SPRITE_HITSCAN)) == 0 && ts.tile != PICTURE_LYING_DEAD)
    {
        return;
    }
    // The shrinking spark spares its owner and whatever is already narrower than 24; the shark is
    // exempt from both tests.
    if (s.tile == PICTURE_SHRINK_SPARK && ts.tile != PICTURE_SHARK && (t == s.owner || ts.scale_x < 24))
    {
        return;
    }
    if (s.tile == PICTURE_MORTAR && t == s.owner)
    {
        return;
    }
    // A copy, so that a player can be measured from PLAYER_HEIGHT above his z without being moved.
    // The sight test below still uses the real position.
    sprite_rec probe = ts;
    if (ts.tile == PICTURE_PLAYER)
    {
        probe.z = wrap_sub(probe.z, PLAYER_HEIGHT);
    }
    int32_t d = sprite_distance3(s, probe);
    if (d >= radius ||
        has_line_of_sight(ts.x, ts.y, wrap_sub(ts.z, 2048), ts.sector, s.x, s.y, wrap_sub(s.z, 3072),
                          s.sector) == 0)
    {
        return;
    }
    // Points from the source to the target, which makes push_player drive the victim away from the
    // blast.
    ta.hit_angle = static_cast<int16_t>(vector_angle(wrap_sub(ts.x, s.x), wrap_sub(ts.y, s.y)));
    if (s.tile == PICTURE_ROCKET && ts.aux > 0)
    {
        ta.hit_picture = PICTURE_ROCKET;
    }
    else if (s.tile == PICTURE_SHRINK_SPARK)
    {
        ta.hit_picture = PICTURE_SHRINK_SPARK;
        // A spark draws no damage. With aux 0 it records a hit of 0, which take_hit still accepts
        // because only negative values mean no hit; otherwise hit_damage stays as it was.
        if (s.aux == 0)
        {
            ta.hit_damage = 0;
        }
    }
    else
    {
        ta.hit_picture = PICTURE_BLAST;
    }
    if (s.tile != PICTURE_SHRINK_SPARK)
    {
        ta.hit_damage = bands.draw(d, radius);
    }
    if (!keeps_footing(ts.tile))
    {
        // Backward speed is dropped before the push is added: a vel_x of -50 and a source aux of
        // 30 give 120, not 70.
        int32_t v = ts.vel_x < 0 ? 0 : ts.vel_x;
        ts.vel_x = static_cast<int16_t>(wrap_add(v, shl(s.aux, 2)));
    }
    if (reacts_at_once(ts.tile))
    {
        react_sprite_hit(t, source);
        if (!sprite_in_use(t))
        {
            return;
        }
    }
    // Comes after the reaction, which may have deleted the target. If the source's owner is gone,
    // the hit keeps the hit_owner recorded before.
    if (ts.tile != PICTURE_BLAST && sprite_in_use(s.owner))
    {
        blast_leaves_camera(t);
        ta.hit_owner = s.owner;
    }
}

// The four damages are the band limits from the rim inwards, so d3 and d4 apply nearest the
// source.
void radius_damage(int16_t source, int32_t radius, int32_t d1, int32_t d2, int32_t d3, int32_t d4)
{
    if (!sprite_in_use(source))
    {
        return;
    }
    const sprite_rec& s = sprites[source];
    // Small rockets and the shrinking spark leave walls and ceilings alone and reach sprites only.
    if (!((s.tile == PICTURE_ROCKET && s.scale_x < 11) || s.tile == PICTURE_SHRINK_SPARK))
    {
        blast_walls(source, radius);
    }
    if (!sprite_in_use(source))
    {
        return;
    }
    // One draw serves the whole explosion. It becomes a lift of -4096 to 4095, applied to both
    // ends of the sight line to enemies that react directly.
    int32_t o = engine_random() & 8191;
    blast_bands_t bands{{d1, d2, d3, d4}};
    for (int16_t list : blast_lists)
    {
        bool simple_list = list == STATUS_SCENERY || list == STATUS_SLEEPERS || list == STATUS_MISC;
        for (sprite_walk_t w(WALK_BY_STATUS, list); w.sprite >= 0; w.step())
        {
            // A reaction may have taken the source away.
            if (!sprite_in_use(source))
            {
                return;
            }
            int16_t t = w.sprite;
            const sprite_rec& ts = sprites[t];
            if (!simple_list && !burns_at_once(ts.tile))
            {
                blast_sprite(source, t, radius, bands);
                continue;
            }
            if (s.tile == PICTURE_SHRINK_SPARK && (ts.cstat & (SPRITE_BLOCKS | SPRITE_HITSCAN)) == 0)
            {
                continue;
            }
            if (sprite_distance3(s, ts) >= radius)
            {
                continue;
            }
            int32_t lift = o - 4096;
            if (is_enemy(t) &&
                has_line_of_sight(ts.x, ts.y, wrap_add(ts.z, lift), ts.sector, s.x, s.y,
                                  wrap_add(s.z, lift), s.sector) == 0)
            {
                continue;
            }
            react_sprite_hit(t, source);
        }
    }
}

// Adds the damage times the direction to the velocity, doubled, or quadrupled for the explosive
// pictures listed: 30 damage adds 60 or 120 times the cosine and sine.
static void push_player(player_rec& p, int32_t damage, int32_t angle, int32_t picture)
{
    int32_t shift = 1;
    switch (picture)
    {
    case 26:
    case 981:
    case 1238:
    case 1079:
    case 1247:
    case PICTURE_BLAST:
    case PICTURE_ROCKET:
        shift = 2;
        break;
    default:
        break;
    }
    p.vel_x = wrap_add(p.vel_x, shl(wrap_mul(damage, cos_of(angle)), shift));
    p.vel_y = wrap_add(p.vel_y, shl(wrap_mul(damage, sin_of(angle)), shift));
}

// Settles the hit recorded on a sprite and returns its picture, or -1 when there is none or it
// does not count.
int32_t take_hit(int16_t target)
{
    if (!sprite_in_use(target))
    {
        return -1;
    }
    sprite_rec& t = sprites[target];
    actor_rec& a = actors[target];
    if (a.hit_damage < 0)
    {
        return -1;
    }
    if (t.aux < 0)
    {
        a.hit_damage = -1;
        return -1;
    }
    if (t.tile == PICTURE_PLAYER)
    {
        if (game_settings.god_mode != 0 && a.hit_picture != PICTURE_SHRINK_SPARK)
        {
            return -1;
        }
        // Read before the death branch below overwrites hit_owner with the player's own body
        // sprite.
        int16_t attacker = a.hit_owner;
        bool by_player = sprite_in_use(attacker) && sprites[attacker].tile == PICTURE_PLAYER;
        if (by_player && game_settings.game_mode == MODE_COOPERATIVE && game_settings.friendly_fire == 0)
        {
            return -1;
        }
        t.aux = static_cast<int16_t>(t.aux - a.hit_damage);
        int16_t p = player_number_of(target);
        // A deadly hit stops at 0: 20 less 35 becomes 0. A freezer hit stays at -15 and records
        // neither attacker nor killer here.
        if (t.aux < 1 && a.hit_picture != PICTURE_FREEZER)
        {
            t.aux = 0;
            if (p >= 0)
            {
                players[p].last_attacker = attacker;
                int16_t killer = by_player ? player_number_of(attacker) : -1;
                // Only another player is entered as killer; a player caught by his own shot is
                // not.
                if (killer >= 0 && killer != p)
                {
                    players[p].killer = killer;
                }
                a.hit_owner = players[p].body_sprite;
            }
        }
        if (p >= 0)
        {
            push_player(players[p], a.hit_damage, a.hit_angle, a.hit_picture);
        }
    }
    else
    {
        if (a.hit_damage == 0 && a.hit_picture == PICTURE_SHRINK_SPARK && t.scale_x < 24)
        {
            return -1;
        }
        t.aux = static_cast<int16_t>(t.aux - a.hit_damage);
        // The attacker becomes the new owner only where the present owner is still in use, and
        // never for the recon.
        if (t.tile != PICTURE_RECON && sprite_in_use(t.owner))
        {
            t.owner = a.hit_owner;
        }
    }
    // Marks the hit as spent so that it counts once. It must follow push_player, which still needs
    // the damage.
    a.hit_damage = -1;
    return a.hit_picture;
}

// Returns 1 when the gap between floor and ceiling is too small for the target. Sectors with lotag
// 23 and players with clipping off are exempt.
int32_t check_squished(int16_t target, int16_t player)
{
    if (!sprite_in_use(target) || !sector_number_ok(sprites[target].sector))
    {
        return 0;
    }
    sprite_rec& t = sprites[target];
    const sector_rec& sec = sectors[t.sector];
    if ((t.tile == PICTURE_PLAYER && game_settings.no_clip != 0) || sec.lotag == 23)
    {
        return 0;
    }
    int64_t room = int64_t{sec.floor_height} - sec.ceiling_height;
    // Palette 1 needs more room: a gap of 5000 squishes such a target, unless the lotag is
    // negative, but leaves others alone.
    bool squished = t.palette == 1 ? (room < 8192 && sec.lotag >= 0) : room < 3072;
    if (!squished)
    {
        return 0;
    }
    if (player_number_ok(player))
    {
        show_player_quote(QUOTE_SQUISHED, player, 0);
    }
    if (is_enemy(target))
    {
        t.vel_x = 0;
    }
    // Palette 1 targets are not reported as squished. They get a pistol hit of 1 for take_hit to
    // settle, and the caller sees 0.
    if (t.palette == 1)
    {
        actors[target].hit_picture = PICTURE_PISTOL_SHOT;
        actors[target].hit_damage = 1;
        return 0;
    }
    return 1;
}

// All three must agree: a parallax surface, palette 0 and one of the two space tiles.
static bool surface_is_space(int16_t flags, uint8_t palette, int16_t tile)
{
    return (flags & SURFACE_PARALLAX) != 0 && palette == 0 && (tile == PICTURE_SPACE_1 || tile == PICTURE_SPACE_2);
}

bool ceiling_is_space(int16_t sector)
{
    if (!sector_number_ok(sector))
    {
        return false;
    }
    const sector_rec& s = sectors[sector];
    return surface_is_space(s.ceiling_flags, s.ceiling_palette, s.ceiling_tile);
}

bool floor_is_space(int16_t sector)
{
    if (!sector_number_ok(sector))
    {
        return false;
    }
    const sector_rec& s = sectors[sector];
    return surface_is_space(s.floor_flags, s.floor_palette, s.floor_tile);
}

// Mirrors the sprite's velocity at the sloped floor or ceiling, then splits it again into speed,
// angle and vel_z.
void bounce_off_slope(int16_t sprite)
{
    if (!sprite_in_use(sprite) || !sector_number_ok(sprites[sprite].sector))
    {
        return;
    }
    sprite_rec& t = sprites[sprite];
    const actor_rec& a = actors[sprite];
    const sector_rec& sec = sectors[t.sector];
    // The sine table is scaled by 16384, so shifting by 10 leaves the horizontal parts 16 times
    // too large, which matches the finer z units. The shift by 8 under the root takes this out
    // again: 100 becomes 1600 and returns as 100.
    int32_t vx = sar(t.vel_x * cos_of(t.angle), 10);
    int32_t vy = sar(t.vel_x * sin_of(t.angle), 10);
    int32_t vz = t.vel_z;
    int32_t middle = static_cast<int32_t>((int64_t{a.floor_z} + a.ceiling_z) >> 1);
    // The nearer surface is the one bounced off; z grows downwards, so a smaller z than the middle
    // means the ceiling.
    int32_t slope = t.z < middle ? sec.ceiling_slope : sec.floor_slope;
    int32_t wall_angle = 0;
    int first = 0;
    int end = 0;
    if (sector_wall_range(t.sector, &first, &end))
    {
        int next = wall_next_point(first);
        if (next >= 0)
        {
            wall_angle = vector_angle(wrap_sub(walls[next].x, walls[first].x),
                                      wrap_sub(walls[next].y, walls[first].y));
        }
    }
    // A sector tilts about its first wall, so the surface normal is at right angles to that wall,
    // with 4096 as its z part. Slope 0 leaves it pointing straight along z.
    int32_t nx = sar(sin_of(wall_angle) * slope, 14);
    int32_t ny = sar(slope * sin_of(wall_angle - 512), 14);
    int64_t dot = int64_t{vx} * nx + int64_t{vy} * ny + int64_t{vz} * 4096;
    int64_t len = int64_t{nx} * nx + int64_t{ny} * ny + (int64_t{1} << 24);
    // Keeps k below 2 to the 31st in size; when the test fails the velocity is not mirrored.
    if (((dot < 0 ? -dot : dot) >> 14) < len)
    {
        // Twice the dot product over the squared length, in 16-bit fixed point. On a flat floor
        // with vz 800, k is 25600, and k >> 4 takes off 1600, leaving -800.
        int64_t k = dot * (int64_t{1} << 17) / len;
        vy = low32(int64_t{vy} - ((int64_t{ny} * k) >> 16));
        vx = low32(int64_t{vx} - ((int64_t{nx} * k) >> 16));
        vz = low32(int64_t{vz} - (k >> 4));
    }
    t.vel_z = static_cast<int16_t>(vz);
    int64_t sum = int64_t{vx} * vx + int64_t{vy} * vy;
    t.vel_x = static_cast<int16_t>(int_sqrt(static_cast<uint32_t>(sum >> 8)));
    // The direction comes from the mirrored parts, so a negative vel_x ends up as a positive speed
    // with the angle turned round.
    t.angle = static_cast<int16_t>(vector_angle(vx, vy));
}
