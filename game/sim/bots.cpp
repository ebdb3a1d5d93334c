// The computer players' thinking, once per tic for each of them. z grows downward: "higher"
// means a smaller z. Everything here reads the world and game state only, inside the tic.
#include "game/sim/bots.h"

#include <cstring>

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/loop/input_fifo.h"
#include "game/loop/local_input.h"
#include "game/loop/utils.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/health.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "game/sim/weapons.h"

// Produces the input record of each computer player from the state of the world. request_bot_input
// marks a fifo slot as owed, and fill_bot_records has the record made when the tic reaches that
// slot. compute_bot_input then runs the numbered steps on a bot_t, which sums up velocity, action
// bits, turn and look; a fight ends the thinking early, otherwise route, item and bumps follow.
// The bot_ arrays carry target, goal and route from tic to tic, and the bots share one random
// seed, so the order in which they think affects the outcome.
constexpr int32_t P = BOT_NO_PREFERENCE;
// The row is the bot's own weapon and the column the target's: row 1, column 5 asks for 128. fight
// uses the entry as a lower bound, since a height difference or the close range may ask for more.
const int32_t bot_preferred_distance[MAX_WEAPONS][MAX_WEAPONS] = {
    {128, P, P, P, 128, P, P, P, 128, P, 128, P},
    {1024, 1024, 1024, 1024, 2560, 128, 2560, 2560, 1024, 2560, 2560, 2560},
    {512, 512, 512, 512, 2560, 128, 2560, 2560, 1024, 2560, 2560, 2560},
    {512, 512, 512, 512, 2560, 128, 2560, 2560, 1024, 2560, 2560, 2560},
    {2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560},
    {512, 512, 512, 512, 2048, 512, 2560, 2560, 512, 2560, 2560, 2560},
    {128, 128, 128, 128, 2560, 128, 2560, 2560, 128, 128, 128, 128},
    {1536, 1536, 1536, 1536, 2560, 1536, 1536, 1536, 1536, 1536, 1536, 1536},
    {P, P, P, P, P, P, P, P, P, P, P, P},
    {128, 128, 128, 128, 2560, 128, 2560, 2560, 128, 128, 128, 128},
    {2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560},
    {128, 128, 128, 128, 2560, 128, 2560, 2560, 128, 128, 128, 128},
};

// A bot without a target has its own number here.
int32_t bot_target[MAX_PLAYERS];
int32_t bot_goal_x[MAX_PLAYERS];
int32_t bot_goal_y[MAX_PLAYERS];
int32_t bot_goal_z[MAX_PLAYERS];
// -1 while there is no route; this is the first sector to enter on the way, not the goal's sector.
int32_t bot_route_sector[MAX_PLAYERS];
// -1 without a route, and also while the route's next step is a transporter, which has no wall to
// walk through.
int32_t bot_route_wall[MAX_PLAYERS];
int32_t bot_item[MAX_PLAYERS];
// Tics in a row in which the test move was blocked; one free tic sets it back to 0.
int32_t bot_bumps[MAX_PLAYERS];
uint32_t bot_random_seed = 0;

constexpr uint32_t BOT_LEVEL_SEED = 0x2F6B1D35u;
constexpr int32_t WEAVE_PHASE_PER_PLAYER = 13468;
constexpr int32_t WEAVE_SIDE = 8192;
constexpr int32_t ROUTE_GOAL_ABOVE_FLOOR = 8192;
constexpr int32_t ITEM_SIGHT_LIFT = 8192;
constexpr int32_t ITEM_SIGHT_TARGET_LIFT = 1024;
constexpr int32_t LOWER_TEST_MOVE = 6144;
constexpr int32_t CLIMB_OR_DUCK_ROOM = 6144;
constexpr int32_t TEST_MOVE_DISTANCE = 1024;
constexpr int32_t APPROACH_SPEED = 2047;
constexpr int32_t SIGHT_LIFT_MIDDLE = 6144;
constexpr uint8_t PALETTE_FROZEN = 1;
constexpr uint8_t SHRUNK_SCALE_Y = 31;

// Which fifo slots hold a record the computer player still has to make, a bit per player.
// The timer service writes these; they are not game state (how far ahead it ran is timing).
static uint16_t pending_records[INPUT_FIFO_SLOTS];

// The route search's work area.
static uint8_t route_seen[SECTOR_LIMIT / 8];
// Each sector enters the queue at most once, because route_push marks it as seen, so SECTOR_LIMIT
// entries are enough.
static int16_t route_queue[SECTOR_LIMIT];
static int16_t route_from[SECTOR_LIMIT];       // queue index the entry was reached from
static int16_t route_through[SECTOR_LIMIT];    // transporter it was reached through, else -1

static int32_t bot_sin(int32_t a)
{
    return sine_table[a & 2047];
}

static int32_t bot_cos(int32_t a)
{
    return sine_table[(a + 512) & 2047];
}

// to - from as a signed 11-bit angle.
static int32_t angle_diff(int32_t to, int32_t from)
{
    // The shorter way round, from -1024 to 1023: from 2040 to 10 gives 18, not -2030.
    return ((wrap_sub(to, from) + 1024) & 2047) - 1024;
}

// Takes 64 bits so that a large sum is cut to the range before it is narrowed, instead of
// wrapping.
static int32_t limit(int64_t v, int32_t m)
{
    return static_cast<int32_t>(v > m ? m : (v < -m ? -m : v));
}

// A number from 0 to 65535. The seed is shared by the bots, so one more or one fewer call changes
// the choices that come after it.
static int32_t bot_random()
{
    bot_random_seed = bot_random_seed * 1103515245u + 12345u;
    return static_cast<int32_t>((bot_random_seed >> 16) & 0xFFFF);
}

static bool live_sprite(int32_t i)
{
    // The sector is checked too, because callers go on to use it for sight lines and as an index.
    return i >= 0 && i < SPRITE_LIMIT && sprites[i].status != FREE_LIST && sector_is_valid(sprites[i].sector);
}

// Player q's body sprite, or -1 when it has none in the world.
static int16_t body_of(int32_t q)
{
    if (q < 0 || q >= MAX_PLAYERS)
    {
        return -1;
    }
    int16_t b = players[q].body_sprite;
    return live_sprite(b) ? b : -1;
}

static bool in_chain(int32_t q)
{
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    for (int32_t k = 0; k < n; k++)
    {
        if (chain[k] == q)
        {
            return true;
        }
    }
    return false;
}

static bool is_dead(int32_t q)
{
    // The body number is used as an index without a check, so call this only for a player whose
    // body_of is not -1.
    return players[q].death_roll != 0 || sprites[players[q].body_sprite].aux <= 0;
}

// What one tic of thinking works with and produces.
struct bot_t
{
    int16_t p;
    const player_rec* pl;
    const sprite_rec* s;  // the body
    int32_t eye_z;
    int32_t clock;        // the weave's phase
    int64_t vel_x;
    int64_t vel_y;
    uint32_t bits;
    int32_t turn;
    int32_t look;
};

// Whether the bot's body lifted by `own_lift` sees player q's body lifted by `lift`.
static bool sees(const bot_t& b, int32_t own_lift, int32_t q, int32_t lift)
{
    const sprite_rec& t = sprites[players[q].body_sprite];
    return has_line_of_sight(b.s->x, b.s->y, wrap_sub(b.s->z, own_lift), b.s->sector, t.x, t.y,
                             wrap_sub(t.z, lift), t.sector) != 0;
}

// Step 1's test: both lifted alike.
static bool sees(const bot_t& b, int32_t q)
{
    return sees(b, BOT_SIGHT_LIFT, q, BOT_SIGHT_LIFT);
}

// Step 4's test: from the eye to the target's feet, middle or head.
static bool sees_to_fight(const bot_t& b, int32_t q)
{
    return sees(b, PLAYER_EYE_HEIGHT, q, 0) || sees(b, PLAYER_EYE_HEIGHT, q, SIGHT_LIFT_MIDDLE) ||
           sees(b, PLAYER_EYE_HEIGHT, q, BOT_SIGHT_LIFT);
}

static int32_t distance_to(const bot_t& b, int32_t x, int32_t y)
{
    int32_t d = approx_distance_2d(wrap_sub(x, b.s->x), wrap_sub(y, b.s->y));
    // At least 1, because callers divide by it.
    return d > 0 ? d : 1;
}

// Step 1's choice: the nearest living other player of the chain, twice as far when unseen.
static int32_t nearest_target(const bot_t& b)
{
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    // The bot's own number stands for nobody found.
    int32_t best = b.p;
    int64_t best_d = INT64_MAX;
    for (int32_t k = 0; k < n; k++)
    {
        int16_t q = chain[k];
        if (q == b.p || body_of(q) < 0 || is_dead(q))
        {
            continue;
        }
        const sprite_rec& t = sprites[players[q].body_sprite];
        int64_t d = approx_distance_2d(wrap_sub(t.x, b.s->x), wrap_sub(t.y, b.s->y));
        if (!sees(b, q))
        {
            // A visible player at 3000 is therefore preferred to a hidden one at 2000, which
            // counts as 4000.
            d *= 2;
        }
        if (d < best_d)
        {
            best_d = d;
            best = q;
        }
    }
    return best;
}

static int32_t choose_target(const bot_t& b)
{
    int32_t t = bot_target[b.p];
    if (t == b.p || body_of(t) < 0 || !in_chain(t))
    {
        t = b.p;
    }
    // An unseen target is given up only on every BOT_TARGET_RECHECK-th tic, so a bot goes on
    // chasing for a while round a corner. nearest_target may well pick the same player again.
    if (t != b.p && executed_tics % BOT_TARGET_RECHECK == 0 && !sees(b, t))
    {
        t = b.p;
    }
    if (t == b.p || is_dead(t))
    {
        t = nearest_target(b);
    }
    return t;
}

// The four sines whose sum makes the weave.
static int32_t weave_sines(int32_t c)
{
    // The phases advance by 8, 16, 32 and 64 table steps per unit of c, so the sum repeats after
    // 256 units. Each new unit of c moves the push a little.
    return sine_table[wrap_sub(shl(c, 3), 5592) & 2047] + sine_table[shl(wrap_add(c, 601), 4) & 2047] +
           sine_table[shl(wrap_add(c, 149), 5) & 2047] + sine_table[(c & 31) << 6];
}

// Adds w sideways of direction a: w x (sin(a - 1024), sin(a + 512)) >> 17.
static void push_sideways(bot_t& b, int32_t w, int32_t a)
{
    // The two sines equal (-sin a, cos a), a quarter turn from a, so a positive w pushes towards a
    // + 512. The table peaks near 16384, which makes w = 8192 worth a speed of about 1024.
    b.vel_x += (static_cast<int64_t>(w) * bot_sin(a - 1024)) >> 17;
    b.vel_y += (static_cast<int64_t>(w) * bot_sin(a + 512)) >> 17;
}

// Adds full speed towards (x, y).
static void head_for(bot_t& b, int32_t x, int32_t y)
{
    int32_t d = distance_to(b, x, y);
    // Added to the velocity rather than stored, so that the pushes from dodge still count.
    b.vel_x += static_cast<int64_t>(wrap_sub(x, b.s->x)) * APPROACH_SPEED / d;
    b.vel_y += static_cast<int64_t>(wrap_sub(y, b.s->y)) * APPROACH_SPEED / d;
}

// Step 3's test of one point of a shot's path.
static bool near_point(const bot_t& b, int32_t x, int32_t y, int32_t z)
{
    int64_t dx = static_cast<int64_t>(b.s->x) - x;
    int64_t dy = static_cast<int64_t>(b.s->y) - y;
    // Heights are sixteen times finer than x and y; the shift brings dz to the same scale before
    // the squares are summed.
    int64_t dz = (static_cast<int64_t>(b.s->z) - z) >> 4;
    return ((dx * dx + dy * dy + dz * dz) >> 11) < BOT_DODGE_REACH;
}

// Step 3: every point of a freezer, shrinker or rocket shot's path that passes near pushes
// the bot away from the path.
static void dodge(bot_t& b)
{
    int32_t i = status_list_head[STATUS_PROJECTILES];
    // The guard ends the walk after SPRITE_LIMIT steps even if the links form a ring.
    for (int32_t guard = 0; i >= 0 && i < SPRITE_LIMIT && guard < SPRITE_LIMIT; i = status_list_next[i], guard++)
    {
        const sprite_rec& s = sprites[i];
        int32_t weight;
        switch (s.tile)
        {
        case PICTURE_FREEZER:
        case PICTURE_ENEMY_FREEZE_SHOT:
            weight = 4;
            break;
        case PICTURE_SHRINK_SPARK:
        case PICTURE_ROCKET:
            weight = 16;
            break;
        default:
            // This continues the for loop, not the switch: other projectiles are passed over.
            continue;
        }
        int32_t a = s.angle & 2047;
        int32_t vx = (bot_cos(a) * s.vel_x) >> 14;
        int32_t vy = (bot_sin(a) * s.vel_x) >> 14;
        int32_t vz = s.vel_z;
        // Positive when the bot stands on the a + 512 side of the path. The push at the end goes
        // to that same side: for a shot at angle 0 with the bot at a larger y, vel_y grows. A bot
        // exactly on the path gets 0 and goes to the positive side.
        int64_t side = static_cast<int64_t>(bot_cos(a)) * (static_cast<int64_t>(b.s->y) - s.y) -
                       static_cast<int64_t>(bot_sin(a)) * (static_cast<int64_t>(b.s->x) - s.x);
        int32_t w = side < 0 ? -512 * weight : 512 * weight;
        int32_t near = 0;
        int32_t x = s.x;
        int32_t y = s.y;
        int32_t z = s.z;
        near += near_point(b, x, y, z) ? 1 : 0;
        // Samples the path at 4, 8 and so on up to 28 times the velocity, taking the shot to fly
        // straight.
        for (int32_t k = 0; k < 7; k++)
        {
            x = wrap_add(x, 4 * vx);
            y = wrap_add(y, 4 * vy);
            z = wrap_add(z, 4 * vz);
            near += near_point(b, x, y, z) ? 1 : 0;
        }
        hit_rec h;
        // A shot that stands still gives the ray no direction, so none is cast. Otherwise the
        // point where it would strike is one more sample.
        if ((vx != 0 || vy != 0 || vz != 0) &&
            cast_hit_ray(s.x, s.y, s.z, s.sector, vx, vy, vz, &h, CLIP_MASK_HITSCAN) == 0)
        {
            near += near_point(b, h.x, h.y, h.z) ? 1 : 0;
        }
        // The push grows with the number of near samples, at most 9. At weight 16 each adds a
        // speed of about 1024, at weight 4 about 256.
        for (int32_t k = 0; k < near; k++)
        {
            b.vel_x -= (static_cast<int64_t>(bot_sin(a)) * w) >> 17;
            b.vel_y += (static_cast<int64_t>(bot_cos(a)) * w) >> 17;
        }
    }
}

// Step 4: fire, keep the preferred distance while weaving, aim.
static void fight(bot_t& b, int32_t target)
{
    const player_rec& tp = players[target];
    const sprite_rec& t = sprites[tp.body_sprite];
    int32_t weapon = b.pl->weapon;
    b.bits |= ACTION_FIRE;
    // With pipe bombs the fire button is let go on about one tic in eight. The random number is
    // drawn only while this weapon is held.
    if (weapon == WEAPON_PIPE_BOMB && (bot_random() & 7) == 0)
    {
        b.bits &= ~ACTION_FIRE;
    }
    if (weapon == WEAPON_TRIP_BOMB)
    {
        // Asks for a random weapon number from 0 to 11 while trip bombs are in hand.
        b.bits |= static_cast<uint32_t>(bot_random() % 12) << WEAPON_REQUEST_SHIFT;
    }
    int16_t hit_sprite;
    // Rockets are held back when the way straight ahead is short, whatever it ends at; hit_sprite
    // is filled in but not used.
    if (weapon == WEAPON_ROCKETS && hitscan_distance_from_player(b.p, &hit_sprite) < BOT_ROCKET_ROOM)
    {
        b.bits &= ~ACTION_FIRE;
    }

    int32_t d = distance_to(b, t.x, t.y);
    // Aims ahead of a moving target by adding its velocity, scaled down to map units, to its
    // place.
    int32_t a = vector_angle(wrap_sub(wrap_add(t.x, tp.vel_x >> 14), b.s->x),
                             wrap_sub(wrap_add(t.y, tp.vel_y >> 14), b.s->y));
    int64_t dz = static_cast<int64_t>(b.s->z) - t.z;
    // The slope to the target, positive when it stands higher: 8192 higher at a distance of 1024
    // gives 64.
    int64_t v = dz * 8 / d;

    int32_t table = BOT_NO_PREFERENCE;
    // The numbers index the table, so a weapon outside it falls back to no preference.
    if (weapon >= 0 && weapon < MAX_WEAPONS && tp.weapon >= 0 && tp.weapon < MAX_WEAPONS)
    {
        table = bot_preferred_distance[weapon][tp.weapon];
    }
    // The wanted distance is the largest of the height difference in x and y units, the table
    // entry and the close range.
    int64_t u = (dz < 0 ? -dz : dz) >> 4;
    u = u > table ? u : table;
    u = u > BOT_CLOSE_RANGE ? u : BOT_CLOSE_RANGE;
    // A shrunk or frozen target is not shot at. A wanted distance of 0 brings the bot right up to
    // it, where the kick below takes over.
    if (t.scale_y <= SHRUNK_SCALE_Y || t.palette == PALETTE_FROZEN)
    {
        b.bits &= ~ACTION_FIRE;
        u = 0;
    }
    if (d < BOT_KICK_RANGE)
    {
        b.bits |= ACTION_QUICK_KICK;
    }

    int64_t dx = static_cast<int64_t>(b.s->x) - t.x;
    int64_t dy = static_cast<int64_t>(b.s->y) - t.y;
    // Steers for the point on the line to the target that lies u away from it, slower the closer
    // the bot already is to that point. With dx = d = 3000 and u = 2560 the gap is -440 and the
    // speed -300, towards the target; inside u the sign turns and the bot backs off.
    b.vel_x += (u * dx / d - dx) * APPROACH_SPEED / d;
    b.vel_y += (u * dy / d - dy) * APPROACH_SPEED / d;

    if (u != 0)
    {
        // Which side of the target's facing the bot stands on.
        int32_t ta = tp.angle & 2047;
        int64_t side = static_cast<int64_t>(bot_cos(ta)) * dy - static_cast<int64_t>(bot_sin(ta)) * dx;
        // The sign sets the usual direction of circling, but the sines together can outweigh
        // WEAVE_SIDE and reverse it for a while.
        push_sideways(b, (side >= 0 ? WEAVE_SIDE : -WEAVE_SIDE) + weave_sines(b.clock), a);
    }

    // Half the remaining angle per tic, so the turn slows as it nears the target; a difference of
    // 1 gives 0.
    b.turn = limit(angle_diff(a, b.pl->angle) / 2, TURN_LIMIT);
    b.bits |= ACTION_MOUSE_AIM;
    // The same halving for the view's height: a slope of 64 seen from a level view gives 32 before
    // the limit.
    b.look = limit((v - b.pl->horizon + HORIZON_LEVEL) / 2, TURN_LIMIT);
}

static bool seen_bit(int32_t s)
{
    return (route_seen[s >> 3] & (1 << (s & 7))) != 0;
}

// Appends sector s to the search, reached from queue entry `from`; true when it is the goal.
static bool route_push(int32_t* n, int16_t s, int16_t from, int16_t through, int16_t goal)
{
    // Marked when it is queued, not when it is searched, or two neighbours could queue the same
    // sector. The caller must have checked seen_bit first.
    route_seen[s >> 3] = static_cast<uint8_t>(route_seen[s >> 3] | (1 << (s & 7)));
    route_queue[*n] = s;
    route_from[*n] = from;
    route_through[*n] = through;
    (*n)++;
    return s == goal;
}

static bool lift_or_door(int16_t sector)
{
    // Only the low byte is compared, so bits set above it do not hide a lift or door.
    int32_t tag = sectors[sector].lotag & 0xFF;
    return tag >= BOT_LIFT_TAG_FIRST && tag <= BOT_LIFT_TAG_LAST;
}

// Whether the wall from s into its neighbour o can be walked through.
static bool passable(int16_t s, int16_t o, const wall_link_t& l)
{
    // Sloped floors and ceilings differ along the wall, so both sectors are measured at its
    // middle.
    int32_t mx = static_cast<int32_t>((static_cast<int64_t>(walls[l.wall].x) + walls[l.next].x) / 2);
    int32_t my = static_cast<int32_t>((static_cast<int64_t>(walls[l.wall].y) + walls[l.next].y) / 2);
    int32_t oc;
    int32_t of;
    heights_at(o, mx, my, &oc, &of);
    // A closed door has no headroom now but can open, so lifts and doors are let through this
    // test.
    if (static_cast<int64_t>(of) - oc < BOT_MIN_HEADROOM && !lift_or_door(o))
    {
        return false;
    }
    int32_t sc;
    int32_t sf;
    heights_at(s, mx, my, &sc, &sf);
    // The climb is positive when the neighbour's floor is higher. A drop is negative and passes
    // however deep it is.
    return static_cast<int64_t>(sf) - of <= BOT_MAX_CLIMB;
}

// The breadth-first search from `from` to `goal`: the queue index of the first step of the
// path, or -1 when the goal cannot be reached.
static int32_t search_route(int16_t from, int16_t goal)
{
    std::memset(route_seen, 0, sizeof(route_seen));
    int32_t n = 0;
    // The result is ignored: a start that is also the goal would go unnoticed, so find_route rules
    // that out beforehand.
    route_push(&n, from, -1, -1, goal);
    int32_t found = -1;
    for (int32_t head = 0; head < n && found < 0; head++)
    {
        int16_t s = route_queue[head];
        for (wall_link_t l : sector_walls(s))
        {
            int o = wall_neighbour(l.wall);
            if (o < 0 || seen_bit(o) || !passable(s, static_cast<int16_t>(o), l))
            {
                continue;
            }
            if (route_push(&n, static_cast<int16_t>(o), static_cast<int16_t>(head), -1, goal))
            {
                found = n - 1;
                break;
            }
        }
        for (int i : sector_sprites{s})
        {
            // The break above leaves only the wall loop, so a goal found there has to be checked
            // for again here.
            if (found >= 0)
            {
                break;
            }
            const sprite_rec& tr = sprites[i];
            // The transporter's owner names its other end, whose sector becomes the neighbour.
            if (tr.status != STATUS_TRANSPORTERS || tr.lotag != BOT_TRANSPORTER_TAG || !live_sprite(tr.owner))
            {
                continue;
            }
            int16_t o = sprites[tr.owner].sector;
            if (!seen_bit(o) && route_push(&n, o, static_cast<int16_t>(head), static_cast<int16_t>(i), goal))
            {
                found = n - 1;
            }
        }
    }
    // Walks back until the entry was reached straight from entry 0, the start. If entry 5 came
    // from 2 and 2 came from 0, the answer is 2.
    while (found > 0 && route_from[found] > 0)
    {
        found = route_from[found];
    }
    return found;
}

// Whether the wall's ends, seen from the bot, enclose the point.
static bool encloses(const bot_t& b, int32_t wall, int32_t next, int64_t cx, int64_t cy)
{
    int64_t x1 = static_cast<int64_t>(walls[wall].x) - b.s->x;
    int64_t y1 = static_cast<int64_t>(walls[wall].y) - b.s->y;
    int64_t x2 = static_cast<int64_t>(walls[next].x) - b.s->x;
    int64_t y2 = static_cast<int64_t>(walls[next].y) - b.s->y;
    cx -= b.s->x;
    cy -= b.s->y;
    // Cross products of the offsets from the bot: the point lies between the ends when both
    // partial products have the sign of the whole. For ends (1000, -500) and (1000, 500) and the
    // point (2000, 0), all three are 1000000.
    int64_t ends = x1 * y2 - y1 * x2;
    int64_t first = x1 * cy - y1 * cx;
    int64_t second = cx * y2 - cy * x2;
    if (ends >= 0)
    {
        return first >= 0 && second >= 0;
    }
    return first <= 0 && second <= 0;
}

// Step 5: the route towards the target's sector and the point to head for on it.
static void find_route(const bot_t& b, int16_t goal_sector)
{
    int16_t from = b.s->sector;
    int p = b.p;
    // Returning here, or when the search fails, leaves the route at the -1 the caller has just
    // set, which sends the bot looking for items instead.
    if (from == goal_sector || !sector_is_valid(goal_sector))
    {
        return;
    }
    int32_t step = search_route(from, goal_sector);
    if (step <= 0)
    {
        return;
    }
    int16_t next = route_queue[step];
    bot_route_sector[p] = next;
    int16_t through = route_through[step];
    if (through >= 0)
    {
        // Through a transporter: the goal is the transporter itself.
        bot_goal_x[p] = sprites[through].x;
        bot_goal_y[p] = sprites[through].y;
        bot_goal_z[p] = wrap_sub(sectors[next].floor_height, ROUTE_GOAL_ABOVE_FLOOR);
        return;
    }
    // The average of the next sector's corners serves only as a direction for choosing between
    // several shared walls, so it need not lie inside the sector.
    int64_t cx = 0;
    int64_t cy = 0;
    int32_t points = 0;
    for (wall_link_t l : sector_walls(next))
    {
        cx += walls[l.wall].x;
        cy += walls[l.wall].y;
        points++;
    }
    if (points > 0)
    {
        cx /= points;
        cy /= points;
    }
    int32_t chosen = -1;
    int32_t chosen_next = -1;
    int64_t longest = -1;
    for (wall_link_t l : sector_walls(from))
    {
        if (wall_neighbour(l.wall) != next)
        {
            continue;
        }
        // A shared wall that the straight line to that middle passes through wins at once; failing
        // that, the longest shared wall is taken.
        if (encloses(b, l.wall, l.next, cx, cy))
        {
            chosen = l.wall;
            chosen_next = l.next;
            break;
        }
        int64_t dx = static_cast<int64_t>(walls[l.next].x) - walls[l.wall].x;
        int64_t dy = static_cast<int64_t>(walls[l.next].y) - walls[l.wall].y;
        if (dx * dx + dy * dy > longest)
        {
            longest = dx * dx + dy * dy;
            chosen = l.wall;
            chosen_next = l.next;
        }
    }
    if (chosen < 0)
    {
        return;
    }
    const wall_rec& w1 = walls[chosen];
    const wall_rec& w2 = walls[chosen_next];
    bot_route_wall[p] = chosen;
    // A quarter turn back from the wall's direction points out of the bot's sector. The goal then
    // lies about 64 units beyond the wall's middle, so that the bot walks through the opening
    // instead of stopping at it.
    int32_t into = vector_angle(wrap_sub(w2.x, w1.x), wrap_sub(w2.y, w1.y)) - 512;
    bot_goal_x[p] = static_cast<int32_t>((static_cast<int64_t>(w1.x) + w2.x) / 2) + (bot_cos(into) >> 8);
    bot_goal_y[p] = static_cast<int32_t>((static_cast<int64_t>(w1.y) + w2.y) / 2) + (bot_sin(into) >> 8);
    bot_goal_z[p] = wrap_sub(sectors[next].floor_height, ROUTE_GOAL_ABOVE_FLOOR);
}

// Whether the item the bot runs for is still there and still wanted.
static bool item_still_wanted(int16_t p, int32_t item)
{
    // A sprite scaled to 0 counts as gone even while it is live, and an item loses its value once
    // the player no longer needs it.
    return live_sprite(item) && sprites[item].scale_x != 0 && sprites[item].scale_y != 0 &&
           bot_item_value(p, sprites[item].tile) > 0;
}

// Step 6: with no route, a pick-up seen in one of a few random sectors becomes the goal.
static void look_for_item(const bot_t& b)
{
    int p = b.p;
    if (bot_item[p] >= 0 && !item_still_wanted(b.p, bot_item[p]))
    {
        bot_item[p] = -1;
    }
    // While an item is remembered, the goal set when it was found stays in force and no random
    // numbers are drawn. The second test also keeps the remainder below from dividing by zero.
    if (bot_item[p] != -1 || sector_count <= 0)
    {
        return;
    }
    for (int32_t k = 0; k < BOT_ITEM_TRIES; k++)
    {
        int16_t sector = static_cast<int16_t>(bot_random() % sector_count);
        for (int i : sector_sprites{sector})
        {
            const sprite_rec& s = sprites[i];
            // The value only decides whether an item is wanted at all: the first one in sight is
            // taken, not the best one.
            if (s.scale_x == 0 || s.scale_y == 0 || bot_item_value(b.p, s.tile) <= 0 ||
                has_line_of_sight(b.s->x, b.s->y, wrap_sub(b.s->z, ITEM_SIGHT_LIFT), b.s->sector, s.x, s.y,
                                  wrap_sub(s.z, ITEM_SIGHT_TARGET_LIFT), s.sector) == 0)
            {
                continue;
            }
            bot_item[p] = i;
            bot_goal_x[p] = s.x;
            bot_goal_y[p] = s.y;
            bot_goal_z[p] = s.z;
            return;
        }
    }
}

// Turns towards the angle by an eighth of the difference.
static void turn_towards(bot_t& b, int32_t a)
{
    // The shift rounds down, so a difference of 7 gives no turn while -1 still gives -1.
    b.turn = limit(angle_diff(a, b.pl->angle) >> 3, TURN_LIMIT);
}

static int32_t goal_angle(const bot_t& b)
{
    return vector_angle(wrap_sub(bot_goal_x[b.p], b.s->x), wrap_sub(bot_goal_y[b.p], b.s->y));
}

static void head_for_goal(bot_t& b)
{
    if (bot_goal_x[b.p] == b.s->x && bot_goal_y[b.p] == b.s->y)
    {
        return;
    }
    head_for(b, bot_goal_x[b.p], bot_goal_y[b.p]);
}

// A clipped move of copies of the bot's place by the player's velocity from height z; the
// hit code, 0 when free.
static int32_t test_move(const bot_t& b, int32_t z)
{
    int32_t x = b.s->x;
    int32_t y = b.s->y;
    int16_t sector = b.s->sector;
    return move_with_clipping(&x, &y, z, &sector, b.pl->vel_x, b.pl->vel_y, PLAYER_CLIP_RADIUS,
                              TEST_MOVE_DISTANCE, TEST_MOVE_DISTANCE, CLIP_MASK_MOVE);
}

// Step 7: a move that would be blocked counts a bump: jump or crouch at what blocks, weave
// along it, now and then open and kick, and give up the route after a while.
static void handle_bumps(bot_t& b)
{
    int p = b.p;
    // A bump counts only when the move is blocked both at eye height and 6144 below it. The second
    // result replaces the first and is the one examined further on.
    int32_t hit = test_move(b, b.eye_z);
    if (hit != 0)
    {
        hit = test_move(b, wrap_add(b.eye_z, LOWER_TEST_MOVE));
    }
    if (hit == 0)
    {
        bot_bumps[p] = 0;
        return;
    }
    bot_bumps[p]++;
    // The mask gives a remainder only while BOT_BUMPS_BEFORE_GIVING_UP is a power of two.
    int32_t count = bot_bumps[p] & (BOT_BUMPS_BEFORE_GIVING_UP - 1);
    int32_t kind = hit & HIT_KIND_MASK;
    int32_t index = hit & HIT_INDEX_MASK;
    int32_t along = goal_angle(b);
    if (kind == HIT_WALL && wall_is_valid(index))
    {
        int o = wall_neighbour(index);
        int next = wall_next_point(index);
        if (o >= 0)
        {
            // The neighbour's floor lies less than 6144 below the eye, or above it: a step too
            // high to walk up. The jump is pressed on one count only, whereas the crouch under a
            // low ceiling is repeated for as long as the bump lasts.
            if (static_cast<int64_t>(sectors[o].floor_height) - b.eye_z < CLIMB_OR_DUCK_ROOM && count == 4)
            {
                b.bits |= ACTION_JUMP;
            }
            if (static_cast<int64_t>(b.eye_z) - sectors[o].ceiling_height < CLIMB_OR_DUCK_ROOM)
            {
                b.bits |= ACTION_CROUCH;
            }
        }
        if (next >= 0)
        {
            along = vector_angle(wrap_sub(walls[next].x, walls[index].x), wrap_sub(walls[next].y, walls[index].y));
        }
    }
    else if (kind == HIT_SPRITE && count == 4)
    {
        b.bits |= ACTION_JUMP;
    }
    push_sideways(b, weave_sines(b.clock), along);
    // The tests for 2 and 17 ask for the exact count, so open and kick are single presses within a
    // run of bumps and are not held down.
    if (count == 2)
    {
        b.bits |= ACTION_OPEN;
    }
    if (count == 17)
    {
        b.bits |= ACTION_QUICK_KICK;
    }
    if (bot_bumps[p] > BOT_BUMPS_BEFORE_GIVING_UP)
    {
        // Without a route sector step 8 is skipped in this tic, and the next one searches anew.
        bot_route_sector[p] = -1;
        bot_route_wall[p] = -1;
        bot_bumps[p] = 0;
        bot_item[p] = -1;
    }
}

// Step 8: on the way along the route; near its wall, face through it.
static void follow_route(bot_t& b)
{
    int p = b.p;
    head_for_goal(b);
    int32_t facing = goal_angle(b);
    int32_t w = bot_route_wall[p];
    // A route through a transporter has no wall; next stays -1 and the bot simply faces its goal.
    int next = w >= 0 && wall_is_valid(w) ? wall_next_point(w) : -1;
    if (next >= 0 && distance_to(b, bot_goal_x[p], bot_goal_y[p]) < BOT_NEAR_GOAL)
    {
        // Adding 1536 is the same as taking away 512, the direction through the wall that
        // find_route uses. Close to the goal this keeps the view steady, where the angle to the
        // goal itself would swing round.
        facing = vector_angle(wrap_sub(walls[next].x, walls[w].x), wrap_sub(walls[next].y, walls[w].y)) + 1536;
    }
    turn_towards(b, facing);
}

static void store(const bot_t& b, input_rec* out)
{
    // The fields are narrower than the sums, so values are limited before the casts; TURN_LIMIT
    // has to fit into eight signed bits.
    out->turn = static_cast<int8_t>(limit(b.turn, TURN_LIMIT));
    out->look = static_cast<int8_t>(limit(b.look, TURN_LIMIT));
    out->vel_x = static_cast<int16_t>(limit(b.vel_x, 32767));
    out->vel_y = static_cast<int16_t>(limit(b.vel_y, 32767));
    out->bits = b.bits;
}

void compute_bot_input(int16_t player, input_rec* out)
{
    *out = input_rec{};
    int16_t body = body_of(player);
    // Without a body the record stays empty, and target, route and random seed are left untouched.
    if (body < 0)
    {
        return;
    }
    bot_t b{};
    b.p = player;
    b.pl = &players[player];
    b.s = &sprites[body];
    b.eye_z = wrap_sub(b.s->z, PLAYER_EYE_HEIGHT);
    // Shifts the weave for each player number, so that two bots do not sway in step.
    b.clock = wrap_add(tic_clock, player * WEAVE_PHASE_PER_PLAYER);

    // 1.
    int32_t target = choose_target(b);
    bot_target[player] = target;

    // 2.
    if (is_dead(player))
    {
        // A dead bot presses open and still goes through the steps that follow.
        b.bits |= ACTION_OPEN;
    }
    if (b.pl->medkit_amount > 0 && b.pl->last_health < max_player_health)
    {
        b.bits |= ACTION_MEDKIT;
    }

    // 3.
    dodge(b);

    // 4.
    if (target != player && !is_dead(target) && sees_to_fight(b, target))
    {
        // The steps for route, item and bumps are left out, so their arrays keep the values of the
        // last tic without a fight.
        fight(b, target);
        store(b, out);
        return;
    }

    // 5.
    bot_route_sector[player] = -1;
    bot_route_wall[player] = -1;
    if (target != player)
    {
        // The search runs again on each tic without a fight, which is why only the first step of
        // the path has to be kept.
        find_route(b, sprites[players[target].body_sprite].sector);
    }

    // 6.
    if (bot_route_sector[player] < 0)
    {
        look_for_item(b);
        // If no item was found, the goal left by an earlier route or item still holds, and the bot
        // walks on to it.
        head_for_goal(b);
        if (bot_goal_x[player] != b.s->x || bot_goal_y[player] != b.s->y)
        {
            turn_towards(b, goal_angle(b));
        }
    }
    else
    {
        // find_route has overwritten the goal, so a remembered item would no longer belong to it.
        bot_item[player] = -1;
    }

    // 7.
    handle_bumps(b);

    // 8.
    if (bot_route_sector[player] >= 0)
    {
        follow_route(b);
    }
    store(b, out);
}

int32_t bot_item_value(int16_t player, int16_t picture)
{
    if (player < 0 || player >= MAX_PLAYERS)
    {
        return 0;
    }
    const player_rec& p = players[player];
    int16_t b = body_of(player);
    // A player without a body counts as having no health, so the health items are worth something
    // to him.
    int32_t health = b >= 0 ? sprites[b].aux : 0;
    // Ammunition is worth its value until the player carries the maximum for that weapon, and 0
    // from then on.
    auto ammo_short = [&p](int32_t weapon, int32_t value) { return p.ammo[weapon] < max_ammo[weapon] ? value : 0; };
    switch (picture)
    {
    case 21:
        // The cases from here to picture 29 do not look at what the player carries, so those items
        // stay wanted.
        return 5;
    case 22:
    case 27:
        return 50;
    case 23:
        return 200;
    case 24:
        return 25;
    case 25:
        return 80;
    case 26:
        return 60;
    case 28:
    case 29:
        return 120;
    case 37:
        return ammo_short(9, 10);
    case 40:
        return ammo_short(2, 10);
    case 41:
        return ammo_short(3, 20);
    case 42:
        return ammo_short(7, 25);
    case 44:
        return ammo_short(4, 50);
    case 46:
        return ammo_short(6, 10);
    case 47:
        return ammo_short(5, 30);
    case 49:
        return ammo_short(2, 25);
    case 51:
        return health < 100 ? 10 : 0;
    case 52:
        return health < 100 ? 30 : 0;
    case 53:
        return p.medkit_amount < 100 ? 100 : 0;
    case 54:
        return p.armour < 100 ? 50 : 0;
    case 55:
        return p.steroids_amount < 400 ? 30 : 0;
    case 56:
        return p.mask_amount < 6400 ? 30 : 0;
    case 57:
        return p.jetpack_fuel <= 1599 ? 100 : 0;
    case 59:
        return p.night_vision_amount <= 1199 ? 10 : 0;
    case 60:
        return 1;
    case 61:
        return p.boots_amount < 200 ? 50 : 0;
    case 100:
        // Still wanted above 100, where pictures 51 and 52 have lost their value.
        return health < max_player_health ? 50 : 0;
    case 1348:
        return p.holo_amount <= 2399 ? 30 : 0;
    default:
        return 0;
    }
}

void request_bot_input(int32_t player)
{
    if (player < 0 || player >= MAX_PLAYERS)
    {
        return;
    }
    // Claims the slot at the end of the player's fifo without moving the end on; the mask needs a
    // power of two of slots.
    int32_t slot = input_fifo_end[player] & (INPUT_FIFO_SLOTS - 1);
    input_fifo[slot][player] = input_rec{};
    // Only the debt is noted here. The record itself is made when the tic runs, from the world as
    // it then stands.
    pending_records[slot] = static_cast<uint16_t>(pending_records[slot] | (1u << player));
}

void fill_bot_records()
{
    int32_t slot = executed_tics & (INPUT_FIFO_SLOTS - 1);
    const game_settings_t& g = game_settings;
    bool replay = g.record_state == 2 && g.player_ai != 0 && net_player_count < 2;
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    for (int32_t k = 0; k < n; k++)
    {
        int16_t p = chain[k];
        uint16_t bit = static_cast<uint16_t>(1u << p);
        bool live = (pending_records[slot] & bit) != 0;
        // In a replay the other players' bots think even though nobody asked for a record.
        if (!live && !(replay && p != my_player))
        {
            continue;
        }
        input_rec r;
        compute_bot_input(p, &r);
        // A replay throws the record away, but the thinking has still moved the random seed and
        // the bots' arrays on. A requested one goes both to the running tic and into the fifo, and
        // its bit is cleared so that the slot can be used again.
        if (live)
        {
            tic_input[p] = r;
            input_fifo[slot][p] = r;
            pending_records[slot] = static_cast<uint16_t>(pending_records[slot] & ~bit);
        }
    }
}

void bots_level_start()
{
    for (int16_t p = 0; p < MAX_PLAYERS; p++)
    {
        // The players' bodies must already be in the world: each goal starts at the bot's own
        // place, so a bot stays put until it finds something to head for.
        int16_t b = body_of(p);
        bot_target[p] = p;
        bot_goal_x[p] = b >= 0 ? sprites[b].x : 0;
        bot_goal_y[p] = b >= 0 ? sprites[b].y : 0;
        bot_goal_z[p] = b >= 0 ? sprites[b].z : 0;
        bot_route_sector[p] = -1;
        bot_route_wall[p] = -1;
        bot_item[p] = -1;
        bot_bumps[p] = 0;
    }
    // The same seed for each level, so that the random choices start from the same point.
    bot_random_seed = BOT_LEVEL_SEED;
    std::memset(pending_records, 0, sizeof(pending_records));
}

// Unlike bots_level_start, this does not read the world: goals go to 0 and the seed to 0, so a
// level needs the other call before bots play in it.
void bots_reset()
{
    for (int16_t p = 0; p < MAX_PLAYERS; p++)
    {
        bot_target[p] = p;
        bot_goal_x[p] = bot_goal_y[p] = bot_goal_z[p] = 0;
        bot_route_sector[p] = bot_route_wall[p] = bot_item[p] = -1;
        bot_bumps[p] = 0;
    }
    bot_random_seed = 0;
    std::memset(pending_records, 0, sizeof(pending_records));
}
