// The auto-aim: the nearest sprite ahead within a cone, players and followers before enemies.
#include "Engine/src/fixed.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/picture_class.h"
#include "game/sim/weapons.h"
#include "game/sim/weapons_local.h"

// Chooses the sprite that a shot should be turned towards, or -1 for none, and keeps nothing
// between calls. find_aim_target gathers the shooter's angle and weapon into a search record, then
// has best_of_list go through one status list after another. best_of_list applies its tests to
// each sprite in turn, with passes_filters for weapon and game mode, and leaves the line of sight
// for last.
constexpr int16_t PICTURE_SHARK = 1550;
constexpr int16_t PICTURE_SLIME_FIRST = 2370;
constexpr int16_t PICTURE_SLIME_LAST = 2377;
constexpr int16_t PICTURE_TURRET = 2360;
constexpr int16_t PICTURE_ORGAN = 2420;
constexpr int32_t AIM_MIN_DISTANCE = 512;
constexpr int32_t SIGHT_LIFT = 8192;

// The order is a ranking: the search ends at the first list with a candidate, so a far player wins
// over a close enemy.
static const int16_t aim_lists[] = {STATUS_PLAYERS, STATUS_FOLLOWERS, STATUS_ACTORS, STATUS_SLEEPERS};

struct aim_search_t
{
    int16_t shooter;
    int16_t player;   // the shooter's player, -1 for an actor
    int16_t weapon;   // the player's weapon, -1 for an actor
    int32_t angle;
    int32_t half;
};

// Whether the candidate passes the weapon's and the game mode's filters.
static bool passes_filters(const aim_search_t& q, int16_t i, bool enemy)
{
    const sprite_rec& t = sprites[i];
    if (!enemy && t.tile != PICTURE_PLAYER && t.tile != PICTURE_SHARK)
    {
        return true;
    }
    if (t.tile == PICTURE_PLAYER && q.player >= 0 && game_settings.game_mode == MODE_COOPERATIVE &&
        i != q.shooter)
    {
        return false;
    }
    // Targets already narrower than 30 are skipped, but pictures 2370 to 2377 pass at whatever
    // width.
    if (q.weapon == WEAPON_SHRINKER && t.scale_x < 30 &&
        !(t.tile >= PICTURE_SLIME_FIRST && t.tile <= PICTURE_SLIME_LAST))
    {
        return false;
    }
    if (q.weapon == WEAPON_FREEZER && t.palette == 1)
    {
        return false;
    }
    return true;
}

// The best candidate of one list, with its forward distance; -1 when none.
static int16_t best_of_list(const aim_search_t& q, int16_t list)
{
    const sprite_rec& s = sprites[q.shooter];
    int32_t sx = s.x;
    int32_t sy = s.y;
    // Distance and direction run from the player's record, while the height and sight tests below
    // still use the body sprite.
    if (q.player >= 0)
    {
        sx = players[q.player].pos_x;
        sy = players[q.player].pos_y;
    }
    int64_t dx1 = sin_of(q.angle + 512 - q.half);
    int64_t dy1 = sin_of(q.angle - q.half);
    int64_t dx2 = sin_of(q.angle + 512 + q.half);
    int64_t dy2 = sin_of(q.angle + q.half);
    int64_t dx3 = cos_of(q.angle);
    int64_t dy3 = sin_of(q.angle);
    int16_t best = -1;
    int64_t best_distance = INT32_MAX;
    bool enemies_only = list == STATUS_ACTORS || list == STATUS_SLEEPERS;
    for (sprite_walk_t w(WALK_BY_STATUS, list); w.sprite >= 0; w.step())
    {
        int16_t i = w.sprite;
        const sprite_rec& t = sprites[i];
        if (t.scale_x == 0 || t.aux < 0 ||
            (t.cstat & (SPRITE_BLOCKS | SPRITE_HITSCAN | SPRITE_INVISIBLE)) != (SPRITE_BLOCKS | SPRITE_HITSCAN))
        {
            continue;
        }
        bool enemy = is_enemy(i);
        if ((enemies_only && !enemy) || !passes_filters(q, i, enemy))
        {
            continue;
        }
        int64_t xv = int64_t{t.x} - sx;
        int64_t yv = int64_t{t.y} - sy;
        // Cross products with the cone's two edges. With angle 0 and half 256 the edges run along
        // (1, -1) and (1, 1), so an offset of (1000, 500) passes and (1000, 2000) fails. A half
        // above 512 would narrow the cone again.
        if (dy1 * xv > dx1 * yv || dy2 * xv < dx2 * yv)
        {
            continue;
        }
        int64_t forward = (dx3 * xv + dy3 * yv) >> 14;
        // The lower limit also drops an actor that meets itself in the list, at distance 0.
        if (forward <= AIM_MIN_DISTANCE || forward >= best_distance)
        {
            continue;
        }
        if (q.player >= 0)
        {
            const player_rec& p = players[q.player];
            // Slope to the target against the view's horizon, 100 being level. With a level view,
            // a target 8192 lower at 1024 gives 80 and passes; at 800 it gives 102 and fails.
            int64_t look = (int64_t{t.z} - s.z) * 10 / forward - p.horizon_offset - p.horizon + 100;
            if ((look < 0 ? -look : look) >= 100)
            {
                continue;
            }
        }
        int32_t tz = (t.tile == PICTURE_ORGAN || t.tile == PICTURE_TURRET) ? t.z : wrap_sub(t.z, SIGHT_LIFT);
        if (has_line_of_sight(t.x, t.y, tz, t.sector, s.x, s.y, wrap_sub(s.z, SIGHT_LIFT), s.sector) == 0)
        {
            continue;
        }
        // Recorded only after the sight test, so a hidden nearer sprite does not shut out a
        // visible one behind it.
        best = i;
        best_distance = forward;
    }
    return best;
}

int16_t find_aim_target(int16_t shooter, int32_t half_angle, bool full)
{
    if (!sprite_in_use(shooter))
    {
        return -1;
    }
    // While an old demo plays, neither the full flag nor the switch stops the search.
    if ((!full || autoaim_off != 0) && !old_demo_playing())
    {
        return -1;
    }
    aim_search_t q{};
    q.shooter = shooter;
    q.player = player_whose_body(shooter);
    q.weapon = q.player >= 0 ? players[q.player].weapon : -1;
    q.angle = q.player >= 0 ? players[q.player].angle : sprites[shooter].angle;
    q.half = half_angle;
    for (int16_t list : aim_lists)
    {
        int16_t best = best_of_list(q, list);
        if (best >= 0)
        {
            return best;
        }
    }
    return -1;
}
