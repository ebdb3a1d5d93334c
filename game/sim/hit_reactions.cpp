// Hit reactions of ceilings, walls and sprites.
#include "game/sim/hit_reactions.h"

#include <initializer_list>

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/tables.h"
#include "game/loop/settings.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "game/sim/sector_local.h"
#include "game/sim/sector_seams.h"
#include "game/sim/switches.h"
#include "game/sim/use_key.h"

// Decides what becomes of a ceiling, wall or sprite that is hit. Many reactions swap the struck
// picture for a broken one, and that number is also the record of the damage: the next hit meets
// another rule or none. Walls are tried as mirror, as masked picture and then by their own tile;
// sprites go through two sets of picture rules and end at a default rule that notes the damage in
// the actor record. Several effects go through sector_seams hooks and are skipped when the hook is
// null. Random draws are shared with the rest of the game, so their order matters.
constexpr int16_t SOUND_GLASS_BREAK = 18;
constexpr int16_t SOUND_GLASS_LIGHT = 19;
constexpr int16_t SOUND_GLASS_HEAVY = 20;
constexpr int16_t SOUND_BALL_HIT = 8;
constexpr int16_t SOUND_RIPPLE = 35;
constexpr int16_t SOUND_SQUISH = 69;

constexpr int16_t PICTURE_MIRROR = 560;
constexpr int16_t PICTURE_MIRROR_BROKEN = 70;
constexpr int16_t PICTURE_RIPPLE = 1671;
constexpr int16_t PICTURE_RIPPLE_FIELD = 230;
constexpr int16_t PICTURE_BIG_PROJECTILE = 2536;
// Used as the low tag of an effector sprite, not as a picture.
constexpr int16_t PICTURE_GLASS_EFFECTOR_LOTAG = 128;
constexpr int16_t PICTURE_EXPLOSION = 1890;
constexpr int16_t PICTURE_BLOOD = 2286;
constexpr int16_t PICTURE_SPARK = 2595;      // the bullet spark's script actor gives its strength
constexpr int16_t PICTURE_FREEZE_SHOT = 1641;
constexpr int16_t PICTURE_SHRINK_SHOT = 1646;
constexpr int16_t PICTURE_MORTAR = 2605;
constexpr int16_t PICTURE_SMALL_FLASH = 921;
constexpr int16_t PICTURE_SMOKE = 2329;
constexpr int16_t PICTURE_SPRAY = 2270;
constexpr int16_t PICTURE_SHELL_SHOT = 2296;
constexpr int16_t PICTURE_SHELL_SHOT_2 = 2297;
constexpr int16_t PICTURE_SHELL_SHOT_3 = 2298;
constexpr int16_t PICTURE_SHELL_SHOT_4 = 2299;
constexpr int16_t PICTURE_HANGING_BODY = 1250;
constexpr int16_t PICTURE_SURFACE_RIPPLE = 1420;  // a player's ripple on water
constexpr int16_t WEAPON_SHOTGUN = 2;

// This and the next are low tags that tell effector sprites apart.
constexpr int16_t EFFECT_FLICKER = 3;
constexpr int16_t EFFECT_LIGHT_SWITCH = 12;

constexpr int32_t PUSH_DISTANCE = 128;
constexpr int32_t PUSH_HEIGHT = 1024;
constexpr int32_t SLEEP_AFTER_HIT = 1536;

// Projectiles that break mirrors and the heavy pictures.
static bool is_heavy_projectile(int16_t p)
{
    return p == 26 || p == 981 || p == 1079 || p == 1238 || p == 1247 || p == 1670 || p == 2605;
}

// Projectiles that set off the breakable objects of rows 908 and 911.
static bool is_blast_projectile(int16_t p)
{
    return p == 26 || p == 981 || p == 1625 || p == 1670 || p == 2605;
}

// The unbroken lights, for ceilings and walls alike. The broken picture is one higher, such as 121
// for 120, and none of those is listed, so a broken light does not react again.
static bool is_light_picture(int16_t p)
{
    return p == 120 || p == 122 || p == 124 || p == 701 || p == 703 || p == 705;
}

static void play_at(int16_t sound, int16_t sprite)
{
    sector_sound_at_sprite(sound, sprite);
}

// Every effector of the high tag and low tag.
template <typename F>
static void for_effectors(int16_t hitag, int16_t lotag, F f)
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        if (sprites[w.sprite].hitag == hitag && sprites[w.sprite].lotag == lotag)
        {
            f(w.sprite);
        }
    }
}

// True means that a light was broken by this hit; a bad sector or another ceiling picture gives
// false with nothing changed. The sound plays at the body of the viewed player, who may differ
// from machine to machine, unlike the owner of the glass.
bool react_ceiling_hit(int16_t sector)
{
    if (!sector_is_valid(sector) || !is_light_picture(sectors[sector].ceiling_tile))
    {
        return false;
    }
    sector_rec& s = sectors[sector];
    // The glass belongs to the chain's first player: every machine makes the same sprites.
    int16_t owner = player_chain_head >= 0 && player_chain_head < MAX_PLAYERS
                        ? players[player_chain_head].body_sprite
                        : -1;
    if (sector_seams.scatter_ceiling_glass != nullptr)
    {
        sector_seams.scatter_ceiling_glass(owner, sector, 10);
    }
    if (view_player >= 0 && view_player < MAX_PLAYERS)
    {
        play_at(SOUND_GLASS_LIGHT, players[view_player].body_sprite);
    }
    s.ceiling_tile = static_cast<int16_t>(s.ceiling_tile + 1);
    // A sector without a high tag finds its lights through an effector lying in it. The first one
    // with low tag 12 lends its high tag as the group, and every effector of that group gets
    // state[3] set, whatever its low tag. The break ends the search, so a second such effector in
    // the sector is not looked at.
    if (s.hitag == 0)
    {
        for (int j : sector_sprites{sector})
        {
            if (sprites[j].tile == PICTURE_EFFECTOR_SPRITE && sprites[j].lotag == EFFECT_LIGHT_SWITCH)
            {
                int16_t group = sprites[j].hitag;
                for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
                {
                    if (sprites[w.sprite].hitag == group)
                    {
                        actors[w.sprite].state[3] = 1;
                    }
                }
                break;
            }
        }
    }
    // One draw serves all the effectors found, so they share the same state[2]. It is made even
    // when none matches, which keeps the random sequence independent of the search.
    int32_t r = engine_random() & 1;
    for_effectors(s.hitag, EFFECT_FLICKER, [r](int16_t e) {
        actors[e].state[2] = r;
        actors[e].state[4] = 1;
    });
    return true;
}

// The wall and the wall behind it lose their flags.
static void clear_both(int16_t wall, int16_t mask_clear_bits, bool all)
{
    // With all set, the bits argument is ignored and both sides end with no flags. A wall without
    // a valid partner is allowed; that side is skipped.
    int16_t other = walls[wall].other_wall;
    for (int16_t w : {wall, other})
    {
        if (!wall_is_valid(w))
        {
            continue;
        }
        walls[w].cstat = all ? 0 : static_cast<int16_t>(walls[w].cstat & ~mask_clear_bits);
    }
}

// The sector holding the point, searched from the sprite's sector (else the wall's other side).
static int16_t sector_at(int16_t sprite, int16_t wall, int32_t x, int32_t y)
{
    // The search needs a sector to start from: the sprite's own or, if that is no use, the one
    // across the wall. The result can still be negative, so callers test it before they create a
    // sprite there.
    int16_t s = live_sprite(sprite) ? sprites[sprite].sector : walls[wall].other_sector;
    if (!sector_is_valid(s))
    {
        s = walls[wall].other_sector;
    }
    if (!sector_is_valid(s))
    {
        return -1;
    }
    locate_sector(x, y, &s);
    return s;
}

// Masked walls in front of an open sector; true when the hit was handled.
static bool react_masked_wall(int16_t sprite, int16_t wall, int32_t x, int32_t y, int32_t z, int16_t picture)
{
    wall_rec& w = walls[wall];
    int16_t behind = w.other_sector;
    // Reacts only where the wall opens onto a sector that has some height and the hit lies above
    // that sector's floor. Heights grow downwards, so a z at or beyond floor_height is on the
    // solid part below the opening and is left to the rules for the wall's own tile.
    if (((w.cstat & WALL_MASKED) == 0 && w.mask_tile != PICTURE_RIPPLE_FIELD) || !sector_is_valid(behind) ||
        sectors[behind].floor_height == sectors[behind].ceiling_height || z >= sectors[behind].floor_height)
    {
        return false;
    }
    int16_t mask = w.mask_tile;
    // Both sides get the broken picture and lose the two blocking flags, but keep their other
    // flags, the masked one included.
    if (mask == 407)
    {
        for (int16_t v : {wall, w.other_wall})
        {
            if (wall_is_valid(v))
            {
                walls[v].mask_tile = 411;
                walls[v].cstat = static_cast<int16_t>(walls[v].cstat & ~(WALL_BLOCKS | WALL_HITSCAN));
            }
        }
        play_at(SOUND_GLASS_BREAK, sprite);
        play_at(SOUND_GLASS_LIGHT, sprite);
        return true;
    }
    if (mask == 503)
    {
        int16_t here = sector_at(sprite, wall, x, y);
        // Without a sector there is nowhere to put the new sprite. The hit counts as handled, yet
        // the wall stays whole, so a later hit can still break it.
        if (here < 0)
        {
            return true;
        }
        w.mask_tile = 504;
        sector_scatter_glass(sprite, wall, 10);
        clear_both(wall, 0, true);
        int16_t e = create_sprite(here, x, y, z, PICTURE_EFFECTOR_SPRITE, 0, 0, 0, players[0].angle, 0, 0, sprite,
                                  STATUS_EFFECTORS);
        sprites[e].lotag = PICTURE_GLASS_EFFECTOR_LOTAG;
        actors[e].state[1] = 5;
        actors[e].state[2] = wall;
        play_at(SOUND_GLASS_LIGHT, e);
        return true;
    }
    if (mask == 510)
    {
        if (sector_at(sprite, wall, x, y) < 0)
        {
            return true;
        }
        if (sector_seams.scatter_coloured_glass != nullptr)
        {
            sector_seams.scatter_coloured_glass(sprite, wall, 80);
        }
        // mask_tile stays 510 here. The cleared masked flag is what keeps later hits out, since
        // the test at the top wants that flag or picture 230.
        clear_both(wall, 0, true);
        play_at(SOUND_GLASS_BREAK, sprite);
        play_at(SOUND_GLASS_LIGHT, sprite);
        return true;
    }
    if (mask >= 663 && mask <= 665)
    {
        // Only the local mask changes, which leads these three pictures into the ripple code
        // below. The wall keeps its own picture.
        w.aux = 1;
        mask = PICTURE_RIPPLE_FIELD;
    }
    if (mask != PICTURE_RIPPLE_FIELD)
    {
        return false;
    }
    int16_t here = sector_at(sprite, wall, x, y);
    if (here < 0)
    {
        return true;
    }
    // The ripple is 32 in size for an ordinary hit and 8 for picture -1. For picture 2536 it grows
    // with the projectile: a scale_x of 40 gives 56.
    uint8_t size = 32;
    if (picture == -1)
    {
        size = 8;
    }
    else if (picture == PICTURE_BIG_PROJECTILE && live_sprite(sprite))
    {
        size = static_cast<uint8_t>(sprites[sprite].scale_x + 16);
    }
    // The angle runs from this wall's point to the next, less a quarter turn (512 of 2048), which
    // sets the ripple square to the wall. Without a next point the wall itself stands in.
    int16_t n = wall_next_point(wall) >= 0 ? static_cast<int16_t>(wall_next_point(wall)) : wall;
    int16_t angle = static_cast<int16_t>(vector_angle(wrap_sub(walls[n].x, w.x), wrap_sub(walls[n].y, w.y)) - 512);
    int16_t r = create_sprite(here, x, y, z, PICTURE_RIPPLE, -127, size, size, angle, 0, 0, sprite, STATUS_MISC);
    sprites[r].cstat = static_cast<int16_t>(sprites[r].cstat | 0x92);
    play_at(SOUND_RIPPLE, r);
    return true;
}

// The glass and the new picture come with every break. Effectors are started only when the wall
// has a low tag and a valid sector behind it; the wall's low tag is matched against their high
// tag.
static void break_wall_light(int16_t sprite, int16_t wall)
{
    wall_rec& w = walls[wall];
    play_at((engine_random() >> 8) < 127 ? SOUND_GLASS_LIGHT : SOUND_GLASS_HEAVY, sprite);
    sector_scatter_glass(sprite, wall, 30);
    w.tile = static_cast<int16_t>(w.tile + 1);
    int16_t behind = w.other_sector;
    if (w.lotag == 0 || !sector_is_valid(behind))
    {
        return;
    }
    // A higher shade is darker, so the largest one among the walls behind is wanted. Starting from
    // INT32_MIN lets a negative shade win. Each effector receives it in state[3] and draws its own
    // bit for state[2], unlike in react_ceiling_hit, where they share one.
    int32_t darkest = INT32_MIN;
    for (wall_link_t l : sector_walls(behind))
    {
        darkest = walls[l.wall].shade > darkest ? walls[l.wall].shade : darkest;
    }
    for_effectors(w.lotag, EFFECT_FLICKER, [darkest](int16_t e) {
        actors[e].state[2] = engine_random() & 1;
        actors[e].state[3] = darkest;
        actors[e].state[4] = 1;
    });
}

static bool is_screen_picture(int16_t p)
{
    return (p >= 263 && p <= 275) || p == 806 || p == 1289 || p == 1298 || p == 3370 || p == 4120 ||
           p == 4123 || p == 4125 || (p >= 4127 && p <= 4129);
}

// The picture a glass wall shatters to, or -1.
static int16_t shattered_picture(int16_t p)
{
    switch (p)
    {
    case 293:
        return 363;
    case 297:
        return 362;
    case 299:
        return 4147;
    case 301:
        return 360;
    case 305:
        return 361;
    case 306:
        return 4145;
    case 307:
        return 4144;
    case 4130:
    case 4131:
    case 4132:
    case 4133:
        return 363;
    // Whole and broken pictures alternate in this row: 4134 becomes 4135, and the odd numbers fall
    // through to -1.
    case 4134:
    case 4136:
    case 4138:
    case 4140:
    case 4142:
        return static_cast<int16_t>(p + 1);
    case 4181:
        return 4203;
    default:
        return -1;
    }
}

// The first matching rule ends the hit, so the order decides which layer of the wall breaks. A
// mirror struck by something that is not a heavy projectile goes on to the later rules. picture is
// what struck the wall and may be -1.
void react_wall_hit(int16_t sprite, int16_t wall, int32_t x, int32_t y, int32_t z, int16_t picture)
{
    if (!wall_is_valid(wall))
    {
        return;
    }
    wall_rec& w = walls[wall];
    if (w.mask_tile == PICTURE_MIRROR && is_heavy_projectile(picture))
    {
        sector_scatter_glass(sprite, wall, 70);
        w.cstat = static_cast<int16_t>(w.cstat & ~WALL_MASKED);
        w.mask_tile = PICTURE_MIRROR_BROKEN;
        play_at(SOUND_GLASS_HEAVY, sprite);
        return;
    }
    if (react_masked_wall(sprite, wall, x, y, z, picture))
    {
        return;
    }
    int16_t p = w.tile;
    if (is_light_picture(p))
    {
        break_wall_light(sprite, wall);
        return;
    }
    if (is_screen_picture(p))
    {
        sector_scatter_glass(sprite, wall, 30);
        // Gives 357, 358 or 359. None of them matches a tile rule in this method, so a broken
        // screen does not break again.
        w.tile = static_cast<int16_t>(357 + engine_random() % 3);
        play_at(SOUND_GLASS_HEAVY, sprite);
        return;
    }
    int16_t shattered = shattered_picture(p);
    if (shattered >= 0)
    {
        shatter_wall(shattered, sprite, wall);
        return;
    }
    if (p == 1212 || p == 1215)
    {
        shatter_wall(static_cast<int16_t>(p + 2), sprite, wall);
        play_at(SOUND_GLASS_BREAK, sprite);
        return;
    }
    if (p == 867)
    {
        w.tile = 888;
        if (sector_seams.spawn_pieces_1233 != nullptr)
        {
            sector_seams.spawn_pieces_1233(sprite, 1 + (engine_random() & 7));
        }
        play_at(SOUND_GLASS_HEAVY, sprite);
    }
}

// How the pieces of a broken object fly.
enum piece_style_t
{
    PIECES_BURST,     // 2048..10239 above the object
    PIECES_RISING,    // stacked up from the floor, slower
    PIECES_LOW,       // 2048 above the object
    PIECES_FOUNTAIN,  // up to 12288 above, faster, palette 8
};

// count pieces of the pictures first .. first + kinds - 1 (kinds a power of two) at i. Draws
// per piece: x, y, height (not for PIECES_LOW), picture, angle, speed, vertical speed.
static void throw_pieces(int16_t i, int16_t first, int32_t kinds, int32_t count, uint8_t repeats,
                         piece_style_t style)
{
    // A copy rather than a reference, so that every piece starts from the object as it was,
    // whatever creating sprites does to the table.
    const sprite_rec s = sprites[i];
    if (!sector_is_valid(s.sector))
    {
        return;
    }
    for (int32_t n = 0; n < count; n++)
    {
        int32_t x = wrap_add(s.x, (engine_random() & 255) - 128);
        int32_t y = wrap_add(s.y, (engine_random() & 255) - 128);
        int32_t z = s.z;
        switch (style)
        {
        case PIECES_BURST:
            z = wrap_sub(s.z, 2048 + (engine_random() & 8191));
            break;
        case PIECES_RISING:
            // The pieces form a column 512 apart: the first sits 3072 above the floor, the
            // fifteenth 10240. The height comes from n alone and draws no random number.
            z = wrap_sub(sectors[s.sector].floor_height, 512 * n + 3072);
            break;
        case PIECES_LOW:
            z = wrap_sub(s.z, 2048);
            break;
        case PIECES_FOUNTAIN:
            z = wrap_sub(s.z, engine_random() % 12288);
            break;
        }
        // The mask works only for a power of two: 16 kinds from 2390 give 2390 to 2405.
        int16_t picture = static_cast<int16_t>(first + (engine_random() & (kinds - 1)));
        int16_t angle = static_cast<int16_t>(engine_random() & 2047);
        int32_t vel_x = style == PIECES_RISING ? 64 + (engine_random() & 127) : 64 + (engine_random() & 63);
        int32_t vel_z = 0;
        // Negative speeds go up. Rising pieces start at 256 to 767 upwards, burst and low ones at
        // 512 to 2559; a fountain takes up to 4095, adjusted by a quarter of the object's own
        // vertical speed.
        if (style == PIECES_RISING)
        {
            vel_z = -(engine_random() & 511) - 256;
        }
        else if (style == PIECES_FOUNTAIN)
        {
            vel_z = -(engine_random() & 4095) - sar(s.vel_z, 2);
        }
        else
        {
            vel_z = -(engine_random() & 2047) - 512;
        }
        int16_t j = create_sprite(s.sector, x, y, z, picture, -8, repeats, repeats, angle,
                                  static_cast<int16_t>(vel_x), static_cast<int16_t>(vel_z), i, STATUS_MISC);
        if (style == PIECES_FOUNTAIN)
        {
            sprites[j].palette = 8;
        }
    }
}

static void clear_blocking(int16_t i)
{
    // The mask drops bits 1 and 256 and keeps the sprite's other flags.
    sprites[i].cstat = static_cast<int16_t>(sprites[i].cstat & 0xFEFE);
}

// The strength the script gives the bullet spark's actor (0 without one).
static int32_t spark_strength()
{
    // The strength is the first word of the actor's script. An entry of 0 or beyond the script
    // gives 0 instead of a read out of range.
    int32_t e = actor_entry[PICTURE_SPARK];
    return e > 0 && e < MAX_SCRIPT_WORDS ? script_words[e] : 0;
}

// The player whose body the sprite is, or -1.
static int16_t player_of_body(int16_t sprite)
{
    if (!live_sprite(sprite) || sprites[sprite].tile != PICTURE_PLAYER)
    {
        return -1;
    }
    // A player's body carries his number in vel_y, which is not a speed there. The range test lets
    // callers index players with the result.
    int16_t p = sprites[sprite].vel_y;
    return p >= 0 && p < MAX_PLAYERS ? p : -1;
}

static void shoot_from(int16_t sprite, int16_t picture)
{
    if (sector_seams.shoot != nullptr)
    {
        sector_seams.shoot(sprite, picture);
    }
}

static bool is_knockback_exempt(int16_t p)
{
    return p == 1960 || p == 1975 || p == 2360 || p == 2630 || p == 2710 || p == 2760 || p == 4740;
}

// Handles what an enemy's hit shows and moves: blood, extra shots, knockback and waking. The
// damage is added afterwards by default_hit, which has to check the enemy again because it may be
// gone on return.
static void hit_enemy(int16_t i, int16_t projectile)
{
    sprite_rec& s = sprites[i];
    sprite_rec& pr = sprites[projectile];
    if (pr.tile == PICTURE_MORTAR)
    {
        // Doubled on the projectile itself, so both the knockback here and the damage added later
        // use it: 50 counts as 100.
        pr.aux = static_cast<int16_t>(pr.aux * 2);
    }
    // No blood for these pictures, for a freeze shot, or for a picture with a non-zero actor_kind.
    // valid_picture has to stand first, as it guards the table index.
    bool bloodless = s.tile == 1880 || s.tile == 1920 || s.tile == 2360 || (s.tile >= 2370 && s.tile <= 2377) ||
                     pr.tile == PICTURE_FREEZE_SHOT || (valid_picture(s.tile) && actor_kind[s.tile] != 0);
    if (!bloodless)
    {
        int16_t b = sector_spawn(projectile, PICTURE_BLOOD);
        if (live_sprite(b))
        {
            if (pr.palette == 6)
            {
                sprites[b].palette = 6;
            }
            sprites[b].z = wrap_add(sprites[b].z, 1024);
            sprites[b].vel_x = 16;
            sprites[b].scale_x = 24;
            sprites[b].scale_y = 24;
            sprites[b].angle = static_cast<int16_t>(sprites[b].angle + 32 - (engine_random() & 63));
        }
    }
    int16_t shooter = player_of_body(pr.owner);
    // Tests the weapon the shooter holds when the hit lands. The four extra shots start from the
    // struck enemy, not from the player, and the enemy is checked again after them.
    if (shooter >= 0 && players[shooter].weapon == WEAPON_SHOTGUN && s.tile != 2360 && s.tile != 1880)
    {
        shoot_from(i, PICTURE_SHELL_SHOT_2);
        shoot_from(i, PICTURE_SHELL_SHOT);
        shoot_from(i, PICTURE_SHELL_SHOT_3);
        shoot_from(i, PICTURE_SHELL_SHOT_4);
    }
    if (!live_sprite(i))
    {
        return;
    }
    if (!is_knockback_exempt(s.tile))
    {
        if ((s.cstat & SPRITE_KIND_MASK) == 0)
        {
            // Half a turn from the shot's angle makes the enemy face where it came from; the
            // negative speed below then drives it backwards along the shot's path. A strength of
            // 10 gives -40.
            s.angle = static_cast<int16_t>(pr.angle + 1024);
        }
        s.vel_x = static_cast<int16_t>(-4 * pr.aux);
        int32_t x = s.x;
        int32_t y = s.y;
        int16_t sec = s.sector;
        // Works on copies, since the call may change position and sector. The new sector goes
        // through move_sprite_to_sector rather than a plain assignment, so that the sprite lists
        // kept by sector follow.
        push_out_of_walls(&x, &y, s.z, &sec, PUSH_DISTANCE, PUSH_HEIGHT, PUSH_HEIGHT, CLIP_MASK_MOVE);
        s.x = x;
        s.y = y;
        if (sector_is_valid(sec) && sec != s.sector)
        {
            move_sprite_to_sector(i, sec);
        }
    }
    // default_hit ignores whatever still sleeps, so without this step a sleeping enemy would take
    // no damage from the hit that woke it.
    if (s.status == STATUS_SLEEPERS)
    {
        move_sprite_to_status(i, STATUS_ACTORS);
        actors[i].sleep_timer = SLEEP_AFTER_HIT;
    }
}

// The rule for every picture without a reaction of its own.
static void default_hit(int16_t i, int16_t projectile)
{
    sprite_rec& s = sprites[i];
    sprite_rec& pr = sprites[projectile];
    // Three targets ignore the hit: a wall sprite without tags or status, the projectile's own
    // owner unless it is a freeze shot, and another projectile.
    if (((s.cstat & SPRITE_WALL) != 0 && s.hitag == 0 && s.lotag == 0 && s.status == 0) ||
        (pr.owner == i && pr.tile != PICTURE_FREEZE_SHOT) || s.status == STATUS_PROJECTILES)
    {
        return;
    }
    if (sprite_is_enemy(i))
    {
        hit_enemy(i, projectile);
        // An enemy already below a width of 24, or of picture 1550, takes no damage from a shrink
        // shot, though the effects in hit_enemy have run.
        if (!live_sprite(i) || (pr.tile == PICTURE_SHRINK_SHOT && (s.scale_x < 24 || s.tile == 1550)))
        {
            return;
        }
    }
    if (s.status == STATUS_SLEEPERS)
    {
        return;
    }
    // An already frozen player is not hit by a freeze shot again. The owner's own freeze shot got
    // past the first test so that freeze_hurts_owner can decide here.
    if (pr.tile == PICTURE_FREEZE_SHOT &&
        ((s.tile == PICTURE_PLAYER && s.palette == 1) || (freeze_hurts_owner == 0 && pr.owner == i)))
    {
        return;
    }
    actor_rec& a = actors[i];
    // Damage adds up until the actor's own code takes it: hits of 10 and 15 leave 25. Angle, owner
    // and picture are those of the latest hit only.
    a.hit_damage = static_cast<int16_t>(a.hit_damage + pr.aux);
    a.hit_angle = pr.angle;
    a.hit_owner = pr.owner;
    a.hit_picture = pr.tile;
    if (s.status == STATUS_PLAYERS)
    {
        int16_t p = s.vel_y;
        // A player watching through a camera is put back into his own view when he is hit.
        if (p >= 0 && p < MAX_PLAYERS && players[p].view_sprite >= 0)
        {
            leave_camera_view(p);
        }
        if ((s.scale_x >= 24 || pr.tile != PICTURE_SHRINK_SHOT) && player_of_body(pr.owner) < 0 &&
            game_settings.skill > 2)
        {
            pr.aux = static_cast<int16_t>(pr.aux + sar(pr.aux, 1));
        }
    }
}

// Sound 19, a random angle, glass, and the object is gone.
static void smash(int16_t i)
{
    // The release comes last because sound and glass are placed by the sprite. Callers must not
    // use it afterwards. The -1 says that no wall is involved.
    play_at(SOUND_GLASS_LIGHT, i);
    sprites[i].angle = static_cast<int16_t>(engine_random() & 2047);
    sector_scatter_glass(i, -1, 8);
    release_sprite(i);
}

static bool in(int16_t p, std::initializer_list<int16_t> list)
{
    for (int16_t v : list)
    {
        if (p == v)
        {
            return true;
        }
    }
    return false;
}

static void hit_ball(int16_t i, int16_t projectile)
{
    sprite_rec& s = sprites[i];
    sprite_rec& pr = sprites[projectile];
    if (pr.tile == 901 || pr.tile == 902)
    {
        // The order of these lines matters: the striking ball's bounce uses the struck ball's old
        // angle, which the third line replaces. The striker takes three quarters of the struck
        // ball's speed, so 400 gives 300, while the struck ball keeps its speed and changes only
        // direction.
        pr.vel_x = static_cast<int16_t>(s.vel_x * 3 / 4);
        pr.angle = static_cast<int16_t>(pr.angle - (2 * s.angle + 1024));
        s.angle = static_cast<int16_t>(vector_angle(wrap_sub(s.x, pr.x), wrap_sub(s.y, pr.y)) - 512);
        // Held to two at a time, so that a run of touching balls does not pile up the sound.
        if (sector_sound_count(SOUND_BALL_HIT) < 2)
        {
            play_at(SOUND_BALL_HIT, i);
        }
        return;
    }
    // Three draws out of four send the ball off along the projectile's angle; the fourth breaks
    // it.
    if ((engine_random() & 3) != 0)
    {
        s.vel_x = 164;
        s.angle = pr.angle;
        return;
    }
    sector_scatter_glass(i, -1, 3);
    release_sprite(i);
}

static void hit_gib_pile(int16_t i, int16_t projectile)
{
    sprite_rec& s = sprites[i];
    // aux is the strength left. At 30, a hit of 20 leaves 10 and the pile stands; a second one
    // takes it to -10 and it bursts.
    s.aux = static_cast<int16_t>(s.aux - sprites[projectile].aux);
    if (s.aux > 0)
    {
        return;
    }
    if (sector_seams.spawn_guts != nullptr)
    {
        int16_t p = player_chain_head >= 0 && player_chain_head < MAX_PLAYERS ? player_chain_head : 0;
        sector_seams.spawn_guts(i, 2245, 1, p);
        sector_seams.spawn_guts(i, 2250, 2, p);
        sector_seams.spawn_guts(i, 2255, 3, p);
        sector_seams.spawn_guts(i, 2260, 4, p);
        sector_seams.spawn_guts(i, 2265, 1, p);
        sector_seams.spawn_guts(i, 2255, 6, p);
    }
    if (sector_seams.sound_play != nullptr)
    {
        sector_seams.sound_play(SOUND_SQUISH);
    }
    release_sprite(i);
}

// Reactions of the pictures of the first rows; false for the others.
static bool react_breakable(int16_t i, int16_t projectile)
{
    sprite_rec& s = sprites[i];
    sprite_rec& pr = sprites[projectile];
    // Kept apart from s.tile, which the branches overwrite. A true result means that the picture
    // belongs to these rows, even if the hit changed nothing.
    int16_t p = s.tile;
    if (p == 342 || p == 343)
    {
        s.tile = 341;
        clear_blocking(i);
        play_at(SOUND_GLASS_BREAK, i);
    }
    else if (p == 407)
    {
        s.tile = 411;
        clear_blocking(i);
        if (sector_is_valid(s.sector) && sectors[s.sector].floor_tile == 412)
        {
            sectors[s.sector].floor_tile = 416;
        }
        play_at(SOUND_GLASS_HEAVY, i);
        throw_pieces(i, 2390, 16, 16, 48, PIECES_BURST);
    }
    else if (in(p, {516, 517, 602, 607}))
    {
        // A hit of exactly the bullet spark's strength is swallowed. If the script gives 6, a
        // strength of 6 does nothing and 30 sets the object off. Returning true also keeps the
        // default rule from adding damage.
        if (pr.aux == spark_strength())
        {
            return true;
        }
        throw_pieces(i, 2400, 16, 15, 64, PIECES_RISING);
        sector_spawn(i, PICTURE_EXPLOSION);
        release_sprite(i);
    }
    else if (p == 556 || p == 557)
    {
        s.tile = 559;
        s.cstat = 0;
    }
    else if (p >= 563 && p <= 566)
    {
        // 567 is one of the smashed pictures, so the next hit finishes the object.
        s.tile = 567;
        sector_spawn(i, PICTURE_SMALL_FLASH);
    }
    else if (p == 569 || p == 571)
    {
        s.tile = p == 569 ? 615 : 573;
        s.cstat = static_cast<int16_t>((s.cstat | (engine_random() & 4)) & 0xFEFE);
        sector_spawn(i, PICTURE_SMALL_FLASH);
        play_at(p == 569 ? SOUND_GLASS_LIGHT : SOUND_GLASS_HEAVY, i);
    }
    else if (p == 595 || p == 1113 || p == 4099)
    {
        s.tile = p == 595 ? 596 : (p == 1113 ? 1114 : 4100);
        clear_blocking(i);
        play_at(SOUND_GLASS_BREAK, i);
    }
    else if (in(p, {616, 618, 619, 994, 995, 996}))
    {
        static const int16_t from[] = {616, 618, 619, 994, 995, 996};
        static const int16_t to[] = {633, 700, 617, 1005, 1260, 997};
        // Compares with the old picture in p, not with s.tile, so a swapped picture is not swapped
        // again: 994 becomes 1005 at the fourth step and keeps it through the rest.
        for (int32_t k = 0; k < 6; k++)
        {
            s.tile = p == from[k] ? to[k] : s.tile;
        }
        int16_t j = sector_spawn(i, PICTURE_HANGING_BODY);
        if (live_sprite(j) && sector_is_valid(sprites[i].sector))
        {
            sprites[j].z = wrap_sub(sectors[sprites[i].sector].floor_height, 8192);
        }
    }
    else if (in(p, {669, 678, 680, 685, 686, 689, 694, 695, 697, 4444}))
    {
        play_at(SOUND_GLASS_HEAVY, i);
        throw_pieces(i, 2390, 16, 16, 48, PIECES_BURST);
        release_sprite(i);
    }
    else
    {
        return false;
    }
    return true;
}

static bool is_smashed_picture(int16_t p)
{
    return in(p, {551, 567, 716, 768, 769, 774, 779, 792, 1012, 1013, 1014}) || (p >= 954 && p <= 957) ||
           (p >= 1158 && p <= 1166);
}

// Reactions of the later rows; false for the pictures of the default rule.
static bool react_object(int16_t i, int16_t projectile)
{
    sprite_rec& s = sprites[i];
    sprite_rec& pr = sprites[projectile];
    int16_t p = s.tile;
    if (p == 753 || p == 869)
    {
        sector_scatter_glass(i, -1, 40);
        play_at(SOUND_GLASS_HEAVY, i);
        smash(i);
    }
    else if (p == 765)
    {
        sector_scatter_glass(i, -1, 40);
        smash(i);
    }
    else if (p == 1157)
    {
        if (sector_seams.spawn_pieces_1233 != nullptr)
        {
            sector_seams.spawn_pieces_1233(i, 4 + (engine_random() & 3));
        }
        smash(i);
    }
    else if (is_smashed_picture(p))
    {
        smash(i);
    }
    else if (p == 901 || p == 902)
    {
        hit_ball(i, projectile);
    }
    else if (in(p, {908, 910, 951, 978, 990}))
    {
        // state[0] is a latch: the first blast sets it and later ones do nothing. Other
        // projectiles are swallowed, as the branch ends in true either way.
        if (is_blast_projectile(pr.tile) && actors[i].state[0] == 0)
        {
            actors[i].state[0] = 1;
            clear_blocking(i);
            sector_spawn(i, PICTURE_SPRAY);
        }
    }
    else if (p == 911)
    {
        if (is_blast_projectile(pr.tile))
        {
            throw_pieces(i, 2408, 4, 64, 48, PIECES_FOUNTAIN);
            s.tile = 939;
            clear_blocking(i);
        }
    }
    else if (p == 969)
    {
        // The object breaks in stages. This hit makes it 1003; the next one, if it still blocks,
        // drops it by 4096 and clears its flags, and after that the blocking test turns hits away.
        s.tile = 1003;
        play_at(SOUND_GLASS_LIGHT, i);
        sector_scatter_glass(i, -1, 10);
    }
    else if (p >= 971 && p <= 975)
    {
        sector_spawn(i, PICTURE_SMOKE);
        release_sprite(i);
    }
    else if (p == 979 || p == 4465)
    {
        throw_pieces(i, 2400, 16, 6, 48, PIECES_LOW);
        play_at(SOUND_GLASS_HEAVY, i);
        release_sprite(i);
    }
    else if (p == 981)
    {
        s.tile = 950;
        sector_spawn(i, PICTURE_SMALL_FLASH);
        play_at(SOUND_GLASS_HEAVY, i);
    }
    else if (p == 1003)
    {
        if ((s.cstat & SPRITE_BLOCKS) != 0)
        {
            play_at(SOUND_GLASS_LIGHT, i);
            s.z = wrap_add(s.z, 4096);
            s.cstat = 0;
            sector_scatter_glass(i, -1, 5);
        }
    }
    else if (in(p, {1352, 1354, 1355, 4943}))
    {
        // The sprite's tags hold its settings here: the low tag a sound, the high tag a picture to
        // spawn. Both take effect on every hit, because hit_gib_pile works out the remaining
        // strength only afterwards.
        if (valid_sound(s.lotag))
        {
            play_at(s.lotag, i);
        }
        if (valid_picture(s.hitag))
        {
            sector_spawn(i, s.hitag);
        }
        hit_gib_pile(i, projectile);
    }
    else if (p == 1353)
    {
        hit_gib_pile(i, projectile);
    }
    else if (p == 1358)
    {
        // Only the first of two hits; 1359 is picked up by the next branch, which bursts it.
        s.tile = 1359;
        play_at(SOUND_GLASS_LIGHT, i);
        sector_scatter_glass(i, -1, 10);
    }
    else if (p == 1359 || p == 1025)
    {
        if (p == 1359)
        {
            // Fires 48 shots, turning by 333 of 2048 after each. 333 and 2048 share no factor, so
            // no direction comes twice. The live test covers a shot that removes the object, and
            // it is made again before the release.
            for (int32_t k = 0; k < 48 && live_sprite(i); k++)
            {
                shoot_from(i, PICTURE_SHELL_SHOT);
                sprites[i].angle = static_cast<int16_t>(sprites[i].angle + 333);
            }
            play_at(SOUND_GLASS_HEAVY, i);
            play_at(SOUND_SQUISH, i);
        }
        if (live_sprite(i))
        {
            play_at(SOUND_GLASS_LIGHT, i);
            sector_scatter_glass(i, -1, 10);
            release_sprite(i);
        }
    }
    else if (p == 2590)
    {
        // The sprite is shrunk to no width but not released. Its owner learns of the hit through
        // its actor record: state[1] flips its lowest bit and state[2] counts the hits.
        s.scale_x = 0;
        int16_t o = s.owner;
        if (live_sprite(o))
        {
            actors[o].state[0] = 32;
            actors[o].state[1] ^= 1;
            actors[o].state[2] = wrap_add(actors[o].state[2], 1);
        }
        sector_spawn(i, PICTURE_EXPLOSION);
    }
    else
    {
        return false;
    }
    return true;
}

// Both sprites must be live, as the rules read both without further tests. Sprite i may have been
// released on return, so a caller has to check it before using it again.
void react_sprite_hit(int16_t i, int16_t projectile)
{
    if (!live_sprite(i) || !live_sprite(projectile))
    {
        return;
    }
    if (sprites[i].tile == PICTURE_SURFACE_RIPPLE)
    {
        // The player's ripple on water passes the hit to the player.
        i = sprites[i].owner;
        if (!live_sprite(i))
        {
            return;
        }
        default_hit(i, projectile);
        return;
    }
    // The short circuit is needed. If the second set ran after a match in the first, a 566 just
    // turned into 567 would be smashed by the same hit, and a released sprite would be handled
    // once more.
    if (react_breakable(i, projectile) || react_object(i, projectile))
    {
        return;
    }
    default_hit(i, projectile);
}
