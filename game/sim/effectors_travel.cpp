// The effectors that travel: the flying boss platform, the subway engines and their cars, the
// warp elevators and the two-stop platforms, with the riders they carry along.
#include <cstdio>

#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/world_links.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/loop/utils.h"
#include "game/script/motion.h"
#include "game/sim/effectors.h"
#include "game/sim/effectors_local.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "game/sim/sector_predicates.h"

// Once per call a handler chosen by the effector's low tag works out a sector's motion for this
// tic. For the effects that follow locators, the sprite's owner holds the locator being headed
// for, and -1 means one has to be looked up. The actor's state slots carry step, countdown and
// direction from tic to tic, and their meaning differs per effect. Speed and angle are settled on
// the sprite first, riders of subways and platforms are shifted next, and move_sector_with_sprite
// and place_sprite come after that. The warp elevator has no locators: it shifts heights and hands
// its riders to a partner with the same high tag.
const char subway_lost_locator_text[] =
    "Could not find any locators for SE# 6 and 14 with a hitag of %d.\n";

static int32_t distance_2d(const sprite_rec& a, const sprite_rec& b)
{
    // The differences wrap instead of overflowing, and height plays no part, so every arrival test
    // built on this looks at the plan view alone.
    return approx_distance_2d(wrap_sub(a.x, b.x), wrap_sub(a.y, b.y));
}

// The nearest player through the seam, or -1 when there is no one to ask.
static int16_t nearest(int16_t i, int32_t* d)
{
    *d = INT32_MAX;
    if (effector_seams.nearest_player == nullptr)
    {
        return -1;
    }
    int16_t p = effector_seams.nearest_player(i, d);
    // Callers index players[] with the result after testing only for a negative value, so an index
    // past the table has to become -1 here.
    return p >= 0 && p < MAX_PLAYERS ? p : -1;
}

// Turns the sprite toward player p, shoots the picture and turns back.
static void shoot_at(int16_t i, int16_t p, int16_t picture)
{
    sprite_rec& s = sprites[i];
    int16_t keep = s.angle;
    s.angle = static_cast<int16_t>(vector_angle(wrap_sub(players[p].pos_x, s.x),
                                                wrap_sub(players[p].pos_y, s.y)));
    if (effector_seams.shoot != nullptr)
    {
        effector_seams.shoot(i, picture);
    }
    // Steering and travel read the same angle, so the aim must not outlast the shot. The caller
    // must pass a valid p.
    s.angle = keep;
}

// ---- Effect 5: flying boss platform ----

static void boss_platform(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    int32_t d;
    int16_t p = nearest(i, &d);
    if (p >= 0 && d <= 8191)
    {
        shoot_at(i, p, PICTURE_BOSS_SHOT);
    }
    // Choosing a target walks the path from step 0 until a step has no locator, counting the steps
    // in state[4], and keeps the locator nearest to the player's body. On a tie the earlier step
    // wins.
    if (s.owner == -1)
    {
        a.state[4] = 0;
        int16_t best = -1;
        int32_t best_d = INT32_MAX;
        for (int16_t step = 0;; step++)
        {
            int16_t loc = find_locator(step, -1);
            if (loc < 0)
            {
                break;
            }
            a.state[4]++;
            // Without a player to aim at, the first locator of the path is taken.
            int32_t ld = 0;
            if (p >= 0 && sprite_ok(players[p].body_sprite))
            {
                ld = distance_2d(sprites[loc], sprites[players[p].body_sprite]);
            }
            if (best < 0 || ld < best_d)
            {
                best = loc;
                best_d = ld;
            }
            // Leaves before step++ could run past the int16_t range.
            if (step == INT16_MAX)
            {
                break;
            }
        }
        if (best < 0)
        {
            return;
        }
        s.owner = best;
        int32_t lz = sprites[best].z;
        // The vertical speed is set once per target and keeps its direction until the next choice.
        s.vel_z = static_cast<int16_t>(lz < s.z ? -16 : (lz > s.z ? 16 : 0));
    }
    if (!sprite_ok(s.owner))
    {
        s.owner = -1;
        return;
    }
    const sprite_rec& loc = sprites[s.owner];
    // Arrival ends the tic without moving. The next tic chooses again, so the platform hovers
    // here, still shooting, for as long as this locator stays the one nearest to the player.
    if (distance_2d(loc, s) <= 1023)
    {
        s.owner = -1;
        return;
    }
    s.vel_x = 256;
    // An eighth of the remaining difference is turned per tic, which gives a curve that flattens
    // out: 512 left turns 64 now, then 448 left turns 56.
    int32_t turn = angle_delta(s.angle, vector_angle(wrap_sub(loc.x, s.x), wrap_sub(loc.y, s.y))) >> 3;
    s.angle = static_cast<int16_t>((s.angle + turn) & 2047);
    // 223 of the 256 values take this branch, where state[2] closes a quarter of its gap to the
    // player's direction, measured a quarter turn (512) off. The other 33 let state[2] follow the
    // platform's own turn and set the ceiling shade to 127 for that tic.
    if ((engine_random() & 255) < 223)
    {
        if (p >= 0)
        {
            int32_t to_p = vector_angle(wrap_sub(players[p].pos_x, s.x),
                                        wrap_sub(players[p].pos_y, s.y));
            a.state[2] = wrap_add(a.state[2], angle_delta(a.state[2] + 512, to_p) >> 2);
        }
        sec.ceiling_shade = 0;
    }
    else
    {
        a.state[2] = wrap_add(a.state[2], turn);
        sec.ceiling_shade = 127;
    }
    if (effector_seams.take_hit != nullptr && effector_seams.take_hit(i) >= 0)
    {
        a.state[3]++;
        // Testing for exactly 5 gives the push and the quote once; later hits go on counting
        // without effect.
        if (a.state[3] == 5)
        {
            s.vel_z = static_cast<int16_t>(s.vel_z + 1024);
            if (effector_seams.show_player_quote != nullptr)
            {
                effector_seams.show_player_quote(QUOTE_BOSS_HURT, my_player);
            }
        }
    }
    // The sector's ceiling, the effector and the ceiling of the sector named in state[0] must move
    // by the same amount, or they drift apart in height.
    sec.ceiling_height = wrap_add(sec.ceiling_height, s.vel_z);
    s.z = wrap_add(s.z, s.vel_z);
    if (a.state[0] >= 0 && a.state[0] < sector_count)
    {
        sectors[a.state[0]].ceiling_height = wrap_add(sectors[a.state[0]].ceiling_height, s.vel_z);
    }
    move_sector_with_sprite(i);
    place_sprite(i);
}

// ---- Effects 6 and 14: subway engine and cars ----

// The engine's stop profile: slow down, stand, speed up, go on at the sector's speed.
static void engine_speed(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    int32_t full = sectors[s.sector].aux;
    // state[4] counts a stop down from the sector's aux value. With aux 256 the step is 8: counts
    // 255 to 224 slow from 256 to 0 in 32 tics, 223 to 128 stand still, 127 to 96 speed back up to
    // 256, and 95 ends the stop.
    int32_t j = a.state[4];
    if (j < 1)
    {
        s.vel_x = static_cast<int16_t>(full);
    }
    else
    {
        j--;
        a.state[4] = j;
        int32_t eighth = full / 8;
        int32_t step = full / 32;
        if (j >= full - eighth)
        {
            s.vel_x = static_cast<int16_t>(s.vel_x - step);
        }
        else if (j >= full / 2)
        {
            // Setting zero outright also removes what the integer divisions leave over: aux 100
            // slows by 3 for 12 tics, which still leaves 64 here.
            s.vel_x = 0;
        }
        else if (j >= full / 2 - eighth)
        {
            s.vel_x = static_cast<int16_t>(s.vel_x + step);
        }
        else
        {
            // Ends the stop early and sets the full speed exactly, because later code compares the
            // speed with aux for equality.
            a.state[4] = 0;
            s.vel_x = static_cast<int16_t>(full);
        }
    }
    // The cars of the train take the engine's speed and keep their distance to it.
    for (int16_t k : status_sprites{STATUS_EFFECTORS})
    {
        sprite_rec& car = sprites[k];
        actor_rec& ca = actors[k];
        if (car.lotag != 14 || car.hitag != s.hitag || ca.state[0] != a.state[0])
        {
            continue;
        }
        int32_t d = sprite_distance3(car, s);
        // The first distance measured becomes the one to keep; zero in state[5] means not measured
        // yet.
        if (ca.state[5] == 0)
        {
            ca.state[5] = d;
        }
        // The correction is one unit of speed at most. With 3000 recorded and 3010 measured, a car
        // with aux 0 runs one faster than the engine; a nonzero aux reverses the sign, for a car
        // on the other side of the engine.
        int32_t x = sign32(d - ca.state[5]);
        if (car.aux != 0)
        {
            x = -x;
        }
        car.vel_x = static_cast<int16_t>(s.vel_x + x);
        ca.state[4] = a.state[4];
    }
}

// Turns (x, y) by `turn` about the effector and shifts it by (dx, dy); the previous position
// follows by the same amount when given.
static void turn_and_shift(const sprite_rec& s, int32_t& x, int32_t& y, int32_t turn,
                           int32_t dx, int32_t dy, int32_t* prev_x, int32_t* prev_y)
{
    int32_t nx;
    int32_t ny;
    turn_point_about(s.x, s.y, x, y, turn, &nx, &ny);
    // The whole displacement of the current point is worked out first and then applied to the
    // previous point too. Turning the previous point separately would change the difference
    // between the two, which is the rider's own motion.
    int32_t mx = wrap_add(wrap_sub(nx, x), dx);
    int32_t my = wrap_add(wrap_sub(ny, y), dy);
    x = wrap_add(x, mx);
    y = wrap_add(y, my);
    // prev_x alone decides; callers pass a valid prev_y even when prev_x is null.
    if (prev_x != nullptr)
    {
        *prev_x = wrap_add(*prev_x, mx);
        *prev_y = wrap_add(*prev_y, my);
    }
}

// Moves the riders and the carried sprites of a travelling sector: turned by `turn` about
// the effector, then shifted by (dx, dy); previous positions follow when `keep_prev`.
static void carry_travellers(int16_t i, int32_t turn, int32_t dx, int32_t dy, bool keep_prev,
                             bool skip_water)
{
    // The turn is about the effector's position at the time of the call, so this has to run before
    // the effector is moved on.
    const sprite_rec& s = sprites[i];
    if (!skip_water || sectors[s.sector].lotag != 2)
    {
        int16_t riders[MAX_PLAYERS];
        int32_t n = riding_players(s.sector, riders);
        for (int32_t c = 0; c < n; c++)
        {
            player_rec& p = players[riders[c]];
            turn_and_shift(s, p.pos_x, p.pos_y, turn, dx, dy, keep_prev ? &p.last_x : nullptr,
                           &p.last_y);
        }
    }
    for (int k : sector_sprites{s.sector})
    {
        sprite_rec& o = sprites[k];
        // Player bodies are skipped because riders are moved through their player records above.
        if (!is_carried(static_cast<int16_t>(k)) || o.status == STATUS_PLAYERS ||
            (skip_water && sectors[o.sector].lotag == 2))
        {
            continue;
        }
        turn_and_shift(s, o.x, o.y, turn, dx, dy, keep_prev ? &actors[k].prev_x : nullptr,
                       &actors[k].prev_y);
    }
}

static void travelling_sector(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    // The speed profile must run ahead of the zero-speed return below, or an engine standing at a
    // stop would never count down and leave. Cars get their speed from the engine's call.
    if (s.lotag == 6)
    {
        engine_speed(i);
    }
    if (s.owner == -1)
    {
        // A state[0] that is no sector gives -2, which skips the lookup and counts as no locator
        // found.
        int16_t along = a.state[0] >= 0 && a.state[0] < sector_count
                            ? static_cast<int16_t>(a.state[0])
                            : static_cast<int16_t>(-2);
        s.owner = along >= 0 ? find_locator(static_cast<int16_t>(a.state[3]), along) : -1;
        if (s.owner < 0)
        {
            char text[128];
            std::snprintf(text, sizeof(text), subway_lost_locator_text, a.state[3]);
            // Should game_exit return, the owner is still negative and the next check ends the
            // handler.
            game_exit(text, EXIT_FAILURE_CODE);
        }
    }
    if (!sprite_ok(s.owner))
    {
        s.owner = -1;
        return;
    }
    if (distance_2d(sprites[s.owner], s) < 1024)
    {
        // An odd high tag on the locator marks a stop. The countdown armed here is first used by
        // engine_speed on the next tic.
        if (s.lotag == 6 && (sprites[s.owner].hitag & 1) != 0)
        {
            a.state[4] = sec.aux;
        }
        a.state[3]++;
        int16_t along = static_cast<int16_t>(a.state[0]);
        int16_t next = find_locator(static_cast<int16_t>(a.state[3]), along);
        // Past the last step the path starts over, so locators 0, 1, 2 are visited as 0, 1, 2, 0.
        // If step 0 is missing as well, the owner stays -1 and the lookup is repeated next tic.
        if (next < 0)
        {
            a.state[3] = 0;
            next = find_locator(0, along);
        }
        s.owner = next;
        if (next < 0)
        {
            return;
        }
    }
    if (s.vel_x == 0)
    {
        return;
    }
    const sprite_rec& loc = sprites[s.owner];
    int32_t turn = angle_delta(s.angle, vector_angle(wrap_sub(loc.x, s.x), wrap_sub(loc.y, s.y))) >> 3;
    // state[2] adds up the turns without being masked, while the sprite's angle is kept within
    // 0..2047.
    a.state[2] = wrap_add(a.state[2], turn);
    s.angle = static_cast<int16_t>((s.angle + turn) & 2047);

    bool open_air = ((sec.floor_flags | sec.ceiling_flags) & SURFACE_PARALLAX) != 0;
    int16_t sound = static_cast<int16_t>(a.seen_x);
    // Shots and the running sound need the exact full speed, so a car being corrected by one unit
    // is passed over for that tic.
    if (s.vel_x == sec.aux)
    {
        if (open_air)
        {
            int32_t d;
            int16_t p = nearest(i, &d);
            // The random draw comes after the cheaper tests and is made only if they pass, so
            // reordering them changes the random sequence. It succeeds for 9 of 256 values.
            if (game_settings.monsters_off == 0 && sec.floor_palette == 0 &&
                (sec.floor_flags & SURFACE_PARALLAX) != 0 && (engine_random() & 255) >= 247 &&
                p >= 0 && d < 20480)
            {
                shoot_at(i, p, PICTURE_TRAIN_SHOT);
            }
        }
        else if (effector_seams.sound_play_sprite != nullptr &&
                 (effector_seams.sound_is_playing == nullptr ||
                  !effector_seams.sound_is_playing(sound)))
        {
            effector_seams.sound_play_sprite(sound, i);
        }
    }
    if (s.vel_x <= 64 && !open_air && effector_seams.sound_stop_sprite != nullptr)
    {
        effector_seams.sound_stop_sprite(sound, i);
    }
    crush_players(i, true);
    // The product of speed and a 14-bit fraction is scaled back by the shift: speed 256 at angle
    // 256 (45 degrees) gives about 181 on both axes.
    int32_t dx = (s.vel_x * cos_of(s.angle)) >> 14;
    int32_t dy = (s.vel_x * sin_of(s.angle)) >> 14;
    // With more than one player, previous positions are shifted along with the current ones.
    // Sectors with low tag 2 carry nothing.
    carry_travellers(i, turn, dx, dy, net_player_count > 1, true);
    move_sector_with_sprite(i);
    place_sprite(i);
    grind_enemies(i, 72);
}

// ---- Effect 17: warp elevator ----

// Moves every sprite of the elevator's sector (effectors stay) to the target elevator.
static void warp_riders(int16_t i, int16_t target)
{
    const sprite_rec& s = sprites[i];
    const sprite_rec& t = sprites[target];
    const sector_rec& to = sectors[t.sector];
    int32_t dx = wrap_sub(t.x, s.x);
    int32_t dy = wrap_sub(t.y, s.y);
    // The height offset comes from the two floors and not from the effectors, so riders keep their
    // height above the floor: a floor at 1000 and a target floor at 5000 add 4000.
    int32_t dz = wrap_sub(to.floor_height, sectors[s.sector].floor_height);
    int32_t steps = 0;
    // The body moves sprites out of the list being walked, so the loop goes through sprite_walk_t,
    // and steps caps it at SPRITE_LIMIT passes.
    for (sprite_walk_t w(WALK_BY_SECTOR, s.sector); w.sprite >= 0 && steps < SPRITE_LIMIT;
         w.step(), steps++)
    {
        int16_t k = w.sprite;
        sprite_rec& o = sprites[k];
        if (o.status == STATUS_EFFECTORS)
        {
            continue;
        }
        int16_t p = o.status == STATUS_PLAYERS && o.owner >= 0 ? chain_player_of_body(k) : -1;
        if (p >= 0)
        {
            player_rec& pl = players[p];
            pl.pos_x = wrap_add(pl.pos_x, dx);
            pl.pos_y = wrap_add(pl.pos_y, dy);
            pl.pos_z = wrap_add(pl.pos_z, dz);
            // The remembered positions take the same offset, so none of them still points into the
            // elevator that was left.
            pl.last_x = wrap_add(pl.last_x, dx);
            pl.last_y = wrap_add(pl.last_y, dy);
            pl.safe_x = wrap_add(pl.safe_x, dx);
            pl.safe_y = wrap_add(pl.safe_y, dy);
            pl.prev_z = wrap_add(pl.prev_z, dz);
            pl.floor_here = to.floor_height;
            pl.ceiling_here = to.ceiling_height;
            pl.sector = t.sector;
        }
        o.x = wrap_add(o.x, dx);
        o.y = wrap_add(o.y, dy);
        o.z = wrap_add(o.z, dz);
        // Previous equals current after the warp, so the jump does not count as movement.
        actors[k].prev_x = o.x;
        actors[k].prev_y = o.y;
        actors[k].prev_z = o.z;
        actors[k].floor_z = to.floor_height;
        actors[k].ceiling_z = to.ceiling_height;
        move_sprite_to_sector(k, t.sector);
    }
}

static void warp_elevator(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    // state[0] is the direction and zero means standing. With state[0] -1 and vel_y 256, floor,
    // ceiling and riders all move by -1024 this tic.
    int32_t w = wrap_mul(wrap_mul(a.state[0], s.vel_y), 4);
    sec.floor_height = wrap_add(sec.floor_height, w);
    sec.ceiling_height = wrap_add(sec.ceiling_height, w);
    for (int k : sector_sprites{s.sector})
    {
        sprite_rec& o = sprites[k];
        if (o.status == STATUS_EFFECTORS || !is_carried(static_cast<int16_t>(k)))
        {
            continue;
        }
        int16_t p = o.status == STATUS_PLAYERS && o.owner >= 0 ? chain_player_of_body(static_cast<int16_t>(k)) : -1;
        if (p >= 0)
        {
            players[p].pos_z = wrap_add(players[p].pos_z, w);
            players[p].prev_z = wrap_add(players[p].prev_z, w);
            players[p].floor_here = wrap_add(players[p].floor_here, w);
        }
        o.z = wrap_add(o.z, w);
        actors[k].floor_z = wrap_add(actors[k].floor_z, w);
    }
    if (a.state[0] == 0)
    {
        return;
    }
    // Near the height kept in state[2] the elevator asks for direction 0 and returns, so no warp
    // happens in the same tic.
    if (abs32(wrap_sub(sec.floor_height, a.state[2])) <= abs32(s.vel_y))
    {
        if (effector_seams.try_warp_elevator != nullptr)
        {
            effector_seams.try_warp_elevator(i, 0);
        }
        return;
    }
    // Going one way the elevator has left once its floor passed the neighbour's ceiling,
    // going the other once its ceiling passed the neighbour's floor.
    bool past = a.state[0] < 0 ? sec.floor_height <= a.state[3]
                               : sec.ceiling_height >= a.state[4];
    if (!past || a.state[1] == 0)
    {
        return;
    }
    // Cleared before the search, which allows one warp per ride; if no partner matches, the search
    // is not repeated either.
    a.state[1] = 0;
    // The sector's high tag serves as the floor number and grows against the direction: from 3,
    // state[0] -1 looks for 4 and state[0] 1 looks for 2.
    int32_t wanted = sec.hitag - a.state[0];
    for (int16_t k : status_sprites{STATUS_EFFECTORS})
    {
        if (k != i && sprites[k].lotag == 17 && sprites[k].hitag == s.hitag &&
            sector_ok(sprites[k].sector) && sectors[sprites[k].sector].hitag == wanted)
        {
            warp_riders(i, k);
            return;
        }
    }
}

// ---- Effect 30: two-stop platform ----

static void fire(int32_t tag)
{
    if (effector_seams.fire_activators != nullptr)
    {
        effector_seams.fire_activators(static_cast<int16_t>(tag), -1);
    }
}

static void two_stop_platform(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (s.owner == -1)
    {
        // state[3] is the stop being headed for and flips with every lookup. When one stop has no
        // locator, the next tic therefore tries the other.
        a.state[3] = a.state[3] == 0 ? 1 : 0;
        int16_t along = a.state[0] >= 0 && a.state[0] < sector_count
                            ? static_cast<int16_t>(a.state[0])
                            : static_cast<int16_t>(-2);
        s.owner = along >= 0 ? find_locator(static_cast<int16_t>(a.state[3]), along) : -1;
    }
    if (!sprite_ok(s.owner))
    {
        s.owner = -1;
        return;
    }
    int32_t d = distance_2d(sprites[s.owner], s);
    // state[4] is 0 at rest, 1 under way and 2 braking. Braking from 256 by 16 a tic covers 240 +
    // 224 + ... + 16 = 1920, which is why it begins at 1919 or less. A start already that close
    // goes straight to 2 and ends without moving, so the stops must lie further apart.
    if (a.state[4] == 1)
    {
        if (d > 1919)
        {
            if (s.vel_x == 0)
            {
                // Leaving fires the tag of the stop left behind, arriving that of the stop
                // reached. With high tag 40 and target 1, this fires 40 and the arrival fires 41.
                fire(s.hitag + (1 - a.state[3]));
            }
            if (s.vel_x < 256)
            {
                s.vel_x = static_cast<int16_t>(s.vel_x + 16);
            }
        }
        else
        {
            a.state[4] = 2;
        }
    }
    // A separate test and not an else, so braking begins in the very tic that sets state 2.
    if (a.state[4] == 2)
    {
        // Close to the locator the remaining speed is dropped, which limits overshoot when braking
        // began well inside 1919.
        if (d <= 128)
        {
            s.vel_x = 0;
        }
        if (s.vel_x > 0)
        {
            s.vel_x = static_cast<int16_t>(s.vel_x - 16);
        }
        if (s.vel_x <= 0)
        {
            s.vel_x = 0;
            fire(s.hitag + a.state[3]);
            // This effect never steers: it runs straight along its angle, and the half turn here
            // points it back for the next leg.
            s.angle = static_cast<int16_t>((s.angle + 1024) & 2047);
            a.state[4] = 0;
            s.owner = -1;
            if (effector_seams.toggle_force_fields != nullptr)
            {
                effector_seams.toggle_force_fields(i, s.hitag);
            }
            // Previous positions are levelled with the current ones because the handler returns
            // below without carrying the riders this tic.
            for (int k : sector_sprites{s.sector})
            {
                if (is_carried(static_cast<int16_t>(k)))
                {
                    actors[k].prev_x = sprites[k].x;
                    actors[k].prev_y = sprites[k].y;
                    actors[k].prev_z = sprites[k].z;
                }
            }
        }
    }
    if (s.vel_x == 0)
    {
        return;
    }
    crush_players(i, false);
    int32_t dx = (s.vel_x * cos_of(s.angle)) >> 14;
    int32_t dy = (s.vel_x * sin_of(s.angle)) >> 14;
    carry_travellers(i, 0, dx, dy, true, false);
    move_sector_with_sprite(i);
    place_sprite(i);
    grind_enemies(i, 24);
}

bool run_travel_effect(int16_t i)
{
    // The handlers index sectors[] with the sprite's sector unchecked, so the caller must pass an
    // effector that lies in a valid one. True means the tag belongs here, even if the handler
    // returned early.
    switch (sprites[i].lotag)
    {
    case 5:
        boss_platform(i);
        return true;
    case 6:
    case 14:
        travelling_sector(i);
        return true;
    case 17:
        warp_elevator(i);
        return true;
    case 30:
        two_stop_platform(i);
        return true;
    default:
        return false;
    }
}
