// The two built-in actors of status list 1 with state machines of their own: the drone that
// flies a path of locators and dives at players, and the slime that crawls on floors and
// ceilings, eats what it finds, jumps on players' faces and can be frozen and shattered.
#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/world_links.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actor_updates_local.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/use_key.h"

// Each tic, one update function per actor reads the state number in state[0], runs the matching
// step and writes the next state. The drone chooses a heading, speed and height in its step
// functions and then makes one clipped move at the end, except when crashing, which moves by
// itself. The slime first passes a chain of checks (hidden, sky floor, asleep, frozen, on a face,
// hit) and reaches its crawling and eating steps only if none of them ends the tic. The remaining
// state slots are timers and offsets whose meaning changes with the state. A player's
// tracked_sprite reserves him for one slime at a time. Several steps release the sprite, so their
// callers return at once.
static constexpr int16_t PIC_DRONE_SHOT = 1625;
static constexpr int16_t PIC_DRONE_WRECK = 2000;
static constexpr int16_t SND_DRONE_HIT = 128;
static constexpr int16_t SND_DRONE_SHOT = 127;
static constexpr int16_t SND_DRONE_HUM = 125;
static constexpr int16_t SND_CRASH = 17;

static constexpr int16_t PIC_SLIME = 2370;
static constexpr int16_t PIC_SHARD = 1031;
static constexpr int16_t SND_SHATTER = 19;
static constexpr int16_t SND_SLIME_BITE = 34;
static constexpr int16_t SND_SLIME_DIES = 149;
static constexpr int16_t SND_SQUISH = 69;
static constexpr int16_t SND_SLIME_ROAM = 163;
static constexpr int16_t SND_FROZEN = 303;

// Drone states (state[0]).
static constexpr int32_t DRONE_CRASHING = -1;
static constexpr int32_t DRONE_NEXT = 0;       // takes the next locator
static constexpr int32_t DRONE_TRAVEL = 1;
static constexpr int32_t DRONE_DIVE = 2;
static constexpr int32_t DRONE_ATTACK = 3;
// Must stay DRONE_DIVE + 2, because drone_travel picks between the two attacks by adding 0 or 2 to
// DRONE_DIVE.
static constexpr int32_t DRONE_CIRCLE = 4;
static constexpr int32_t DRONE_CIRCLE_NEXT = 5;

// Slime states (state[0]).
static constexpr int32_t SLIME_FROZEN = -5;
static constexpr int32_t SLIME_ON_FACE = -4;
static constexpr int32_t SLIME_DEAD = -3;
static constexpr int32_t SLIME_EATING = -2;
static constexpr int32_t SLIME_SWALLOWING = -1;
// The four values from here on must stay consecutive: slime_crawling leaves its state with a plain
// increment, 0 to 1 from the floor and 2 to 3 from the ceiling.
static constexpr int32_t SLIME_FLOOR = 0;
static constexpr int32_t SLIME_CLIMBING = 1;
static constexpr int32_t SLIME_CEILING = 2;
static constexpr int32_t SLIME_DROPPING = 3;

static int32_t angle_to(const sprite_rec& s, int32_t x, int32_t y)
{
    return vector_angle(wrap_sub(x, s.x), wrap_sub(y, s.y));
}

// The credit for a kill: the first player of the chain, the same on every machine.
static player_rec& credited_player()
{
    // An empty chain or a head out of range credits player slot 0, so there is a valid record to
    // count on in any case.
    int16_t p = player_chain_head >= 0 && player_chain_head < MAX_PLAYERS ? player_chain_head : 0;
    return players[p];
}

// ---- Drone ----

static bool drone_sees(const sprite_rec& s, const player_rec& p)
{
    // Height grows downward here, so subtracting 4096 looks from a point above the drone's own
    // position.
    return has_line_of_sight(s.x, s.y, s.z - 4096, s.sector, p.pos_x, p.pos_y, p.pos_z,
                             p.sector) != 0;
}

// The next locator of the path: false (the drone is gone) when neither the next low tag nor
// the path's first has one.
static bool next_locator(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    int16_t l = find_locator(s.hitag, -1);
    // The low tag moves on past the locator just asked for, ready for the next call. With a path
    // of tags 3 to 6 and state[5] at 3, the search for 7 fails, 3 is found instead and the tag is
    // left at 4.
    s.hitag++;
    if (l < 0)
    {
        s.hitag = static_cast<int16_t>(a.state[5]);
        l = find_locator(s.hitag, -1);
        s.hitag++;
    }
    if (l < 0)
    {
        release_sprite(i);
        return false;
    }
    // The owner field holds the goal locator's sprite number; drone_travel reads it for heading,
    // distance and height.
    s.owner = l;
    return true;
}

// One tic of the fall: down 1024, round by 96 of the circle's 2048, forward at 128. It repeats
// until the move is blocked or the drone reaches the floor, and only then are the wreck, the scrap
// and the kill produced.
static void drone_crash(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    a.state[2]++;
    s.z = wrap_add(s.z, 1024);
    // state[2] carries on from whatever the last state left in it, so the first explosion comes
    // within four tics and the others every fourth tic after it.
    if ((a.state[2] & 3) == 0)
    {
        spawn_at(i, PIC_EXPLOSION);
    }
    actor_probe_floor_ceiling(i);
    s.angle = static_cast<int16_t>(s.angle + 96);
    s.vel_x = 128;
    int32_t free = move_sprite_by_velocity(i, CLIP_MASK_MOVE);
    if (free != 0 && s.z < a.floor_z)
    {
        return;
    }
    // Scrap, sound and wreck all take their place from the drone's sprite, so they must come
    // before its release.
    scrap_burst(i, 16);
    play_at(SND_CRASH, i);
    spawn_at(i, PIC_DRONE_WRECK);
    player_rec& p = credited_player();
    p.kills = static_cast<uint8_t>(p.kills + 1);
    release_sprite(i);
}

// A dive closes the height gap, then the attack hovers and fires. The drone brakes by 16 a tic
// down to a standstill in both, and drone_travel does not run, so the path waits.
static void drone_attack(int16_t i, const player_rec& p)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    a.state[3] = 0;
    s.vel_x = static_cast<int16_t>(s.vel_x > 16 ? s.vel_x - 16 : 0);
    if (a.state[0] == DRONE_DIVE)
    {
        int32_t dz = wrap_sub(p.pos_z, s.z);
        // A gap of 20000 shrinks by 1024 a tic to 11808 after eight tics, and the ninth starts the
        // attack. The step is far smaller than the 12287 band, so the drone cannot jump across it.
        if (abs32(dz) > 12287)
        {
            s.z = wrap_add(s.z, dz < 0 ? -1024 : 1024);
        }
        else
        {
            a.state[0] = DRONE_ATTACK;
        }
    }
    else
    {
        a.state[2]++;
        // The count starts at 0, as drone_travel cleared it and the dive leaves it alone. Shots
        // therefore fall on counts 16, 32, 48 and 64, and the attack ends at 79, or earlier once
        // the player is out of sight.
        if (a.state[2] > 78 || !drone_sees(s, p))
        {
            a.state[0] = DRONE_TRAVEL;
            a.state[2] = 0;
        }
        else if ((a.state[2] & 15) == 0)
        {
            play_at(SND_DRONE_SHOT, i);
            shoot_from(i, PIC_DRONE_SHOT);
        }
    }
    // A quarter of the remaining angle each tic: 400 off gives a turn of 100, then 75. The turn is
    // quick at first and softens near the target.
    s.angle = static_cast<int16_t>(s.angle + (angle_delta(s.angle, angle_to(s, p.pos_x, p.pos_y)) >> 2));
}

// The drone has two headings while circling: s.angle steers the flight along the path, and
// saved_angle aims the gun at the player. Only the second is turned here.
static void drone_circle(int16_t i, const player_rec& p)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    a.state[2]++;
    if ((a.state[2] & 15) == 0)
    {
        int16_t heading = s.angle;
        // The shot is fired from the sprite and takes no angle of its own, so the gun's heading is
        // lent to the sprite for the call. Without the restore below, the drone would fly off
        // along its line of fire.
        s.angle = a.saved_angle;
        play_at(SND_DRONE_SHOT, i);
        shoot_from(i, PIC_DRONE_SHOT);
        s.angle = heading;
    }
    if (a.state[2] <= 78 && drone_sees(s, p))
    {
        int32_t turn = angle_delta(a.saved_angle, angle_to(s, p.pos_x, p.pos_y)) / 3;
        a.saved_angle = static_cast<int16_t>(a.saved_angle + turn);
    }
    else
    {
        // update_drone calls drone_travel right after this, so the next locator is taken in the
        // same tic.
        a.state[0] = DRONE_NEXT;
        a.state[2] = 0;
    }
}

// Travel along the path; false when the drone is gone.
static bool drone_travel(int16_t i, int32_t d)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    int32_t st = a.state[0];
    // Without a live locator, as before the first one is taken, the drone holds its heading and
    // neither brakes nor speeds up.
    bool has_goal = is_live_sprite(s.owner);
    int32_t aim = s.angle;
    if (has_goal)
    {
        const sprite_rec& l = sprites[s.owner];
        if (sprite_distance2(s, l) > 1524)
        {
            aim = angle_to(s, l.x, l.y);
        }
        else
        {
            // Close by one distance but not yet by the other, the drone halves its speed here and
            // gains 32 below: 256 becomes 160, then 112, then 88. It creeps on while its height
            // catches up.
            s.vel_x = static_cast<int16_t>(s.vel_x >> 1);
        }
        if (st == DRONE_TRAVEL || st == DRONE_CIRCLE)
        {
            if (sprite_distance3(s, l) > 1524)
            {
                if (s.vel_x < 256)
                {
                    s.vel_x = static_cast<int16_t>(s.vel_x + 32);
                }
            }
            else
            {
                // Both NEXT states are passing ones: further down this function they turn back
                // into TRAVEL or CIRCLE once a new locator is taken.
                a.state[0] = st == DRONE_TRAVEL ? DRONE_NEXT : DRONE_CIRCLE_NEXT;
            }
        }
    }
    st = a.state[0];
    if (st == DRONE_NEXT || st == DRONE_TRAVEL)
    {
        a.state[2]++;
        // At least 105 tics must pass since the timer was last cleared before a player within 6144
        // provokes an attack.
        if (d < 6144 && a.state[2] > 104)
        {
            a.state[2] = 0;
            // The masked bit is 0 or 2, which gives DRONE_DIVE or DRONE_CIRCLE and never
            // DRONE_ATTACK.
            a.state[0] = (engine_random() & 2) + DRONE_DIVE;
            // The gun starts out along the flight heading and swings to the player from there.
            a.saved_angle = s.angle;
        }
    }
    st = a.state[0];
    if (st == DRONE_NEXT || st == DRONE_CIRCLE_NEXT)
    {
        a.state[0] = st == DRONE_NEXT ? DRONE_TRAVEL : DRONE_CIRCLE;
        if (!next_locator(i))
        {
            return false;
        }
    }
    // The aim was worked out before a new locator could be taken, so the heading follows a change
    // one tic later, while the height below goes by the new locator at once.
    a.state[3] = angle_delta(s.angle, aim);
    s.angle = static_cast<int16_t>(s.angle + (a.state[3] >> 3));
    if (is_live_sprite(s.owner))
    {
        int32_t goal_z = sprites[s.owner].z;
        // Height moves in whole steps of 1024 and does not snap to the goal, so it may swing by up
        // to one step around it.
        if (s.z < goal_z)
        {
            s.z = wrap_add(s.z, 1024);
        }
        else if (s.z > goal_z)
        {
            s.z = wrap_sub(s.z, 1024);
        }
    }
    return true;
}

void update_drone(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    actor_probe_floor_ceiling(i);
    s.shade = static_cast<int8_t>(s.shade + ((sector_light(s.sector) - s.shade) >> 1));
    if (s.z < a.ceiling_z + 8192)
    {
        s.z = a.ceiling_z + 8192;
    }
    if (monster_switch_hides(i))
    {
        return;
    }
    // A negative answer means no hit. Health is in aux, and only a value below 0 brings the drone
    // down; at exactly 0 it still flies. Hits during the crash shed scrap but do not restart it.
    if (take_hit_of(i) >= 0)
    {
        play_at(SND_DRONE_HIT, i);
        scrap_burst(i, 1);
        if (s.aux < 0 && a.state[0] != DRONE_CRASHING)
        {
            s.aux = 0;
            a.state[0] = DRONE_CRASHING;
        }
    }
    if (a.state[0] == DRONE_CRASHING)
    {
        drone_crash(i);
        return;
    }
    // This clearance of 12288 is kept only after the crash branch has returned, since a crashing
    // drone has to be able to reach the floor.
    if (s.z > a.floor_z - 12288)
    {
        s.z = a.floor_z - 12288;
    }
    int32_t d = 0;
    int16_t p = nearest_to(i, &d);
    const player_rec& pl = players[p];
    int32_t st = a.state[0];
    if (st == DRONE_DIVE || st == DRONE_ATTACK)
    {
        drone_attack(i, pl);
    }
    else
    {
        if (st == DRONE_CIRCLE || st == DRONE_CIRCLE_NEXT)
        {
            drone_circle(i, pl);
        }
        // On false the sprite has already been released, so neither the hum nor the move may touch
        // it.
        if (!drone_travel(i, d))
        {
            return;
        }
    }
    // The test goes by sound number alone, so several drones share one hum instead of stacking it.
    if (!sound_playing(SND_DRONE_HUM))
    {
        play_at(SND_DRONE_HUM, i);
    }
    move_sprite_by_velocity(i, CLIP_MASK_MOVE);
}

// ---- Slime ----

// Seventeen shards of the frozen slime, blue like the ice.
static void shatter_slime(int16_t i)
{
    // A copy, so all the shards start from the same values however the sprite table changes in the
    // loop.
    const sprite_rec s = sprites[i];
    for (int32_t n = 16; n >= 0; n--)
    {
        // The draws give a downward speed of 1 to 1024, a forward speed of 32 to 95 and any angle.
        // Their order matters: swapping two draws hands different numbers to each shard.
        int32_t vz = 1024 - (engine_random() & 1023);
        int32_t speed = (engine_random() & 63) + 32;
        int32_t angle = engine_random() & 2047;
        int16_t k = create_sprite(s.sector, s.x, s.y, s.z, static_cast<int16_t>(PIC_SHARD + n % 3),
                                  -32, 36, 36, static_cast<int16_t>(angle),
                                  static_cast<int16_t>(speed), static_cast<int16_t>(vz), i,
                                  STATUS_MISC);
        sprites[k].palette = 1;
    }
    play_at(SND_SHATTER, i);
    release_sprite(i);
}

// Clears the reservation only if this slime holds it; another slime may be the one on the player.
static void forget_slime(player_rec& p, int16_t i)
{
    if (p.tracked_sprite == i)
    {
        p.tracked_sprite = -1;
    }
}

static void blood_pool_chance(int16_t i)
{
    // 32 of the 256 values pass, one in eight.
    if (random_byte() < 32)
    {
        int16_t j = spawn_at(i, PIC_BLOOD_POOL);
        if (j >= 0)
        {
            sprites[j].palette = 0;
        }
    }
}

// The signed angle between the player's view and the slime must lie strictly inside the limit on
// either side. With 128 of 2048 units that is just under 22.5 degrees each way.
static bool slime_in_view(const player_rec& pl, const sprite_rec& s, int32_t within)
{
    int32_t j = angle_delta(pl.angle, vector_angle(wrap_sub(s.x, pl.pos_x), wrap_sub(s.y, pl.pos_y)));
    return j > -within && j < within;
}

// state[3] is the thaw timer, cleared by slime_hit when the freeze begins. After 280 tics the
// slime crawls again; until then it falls, blocks, and breaks at a hit from anything but another
// freeze ball, which changes nothing and does not restart the timer.
static void slime_frozen(int16_t i, int16_t p, int32_t d)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    a.state[3]++;
    if (a.state[3] > 280)
    {
        s.palette = 0;
        a.state[0] = SLIME_FLOOR;
        return;
    }
    actor_fall(i);
    s.cstat = SPRITE_BLOCKS | SPRITE_HITSCAN;
    s.tile = PIC_SLIME + 2;
    s.aux = 1;
    s.palette = 1;
    int32_t hit = take_hit_of(i);
    if (hit >= 0)
    {
        if (hit != PIC_FREEZE_BALL)
        {
            shatter_slime(i);
        }
        return;
    }
    player_rec& pl = players[p];
    // A player who stands close and faces the ice starts a kick without pressing anything,
    // provided none is running.
    if (d < 1024 && pl.quick_kick_timer == 0 && slime_in_view(pl, s, 128))
    {
        pl.quick_kick_timer = 14;
    }
}

// Whether the player keeps the slime on his face this tic: he neither fires nor kicks, or
// his weapon cannot hit it and no kick runs.
static bool slime_stays(int16_t p)
{
    const player_rec& pl = players[p];
    bool kicking = pl.quick_kick_timer != 0;
    if (!kicking && (tic_input[p].bits & 4) == 0)
    {
        return true;
    }
    int16_t w = pl.weapon;
    bool useless = w == 5 || w == 8 || w == 10 || (w >= 0 && w < MAX_WEAPONS && pl.ammo[w] < 0);
    return useless && !kicking;
}

// The slime falls dead off the player's face.
static void slime_falls_off(int16_t i, int16_t p)
{
    // Gibs, sounds and blood all use the slime's sprite, so the release has to come last.
    throw_gibs(i, 8, 6);
    play_at(SND_SLIME_DIES, i);
    play_at(SND_SQUISH, i);
    blood_pool_chance(i);
    player_rec& pl = players[p];
    pl.kills = static_cast<uint8_t>(pl.kills + 1);
    actors[i].state[0] = SLIME_DEAD;
    forget_slime(pl, i);
    release_sprite(i);
}

// Glues the slime to a point in front of the player's eyes. state[2] is its height offset,
// state[1] the phase of its wobble and state[3] the bite counter, with 0 for no bite.
static void slime_on_face(int16_t i, int16_t p)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    player_rec& pl = players[p];
    if (!player_alive(p))
    {
        a.state[0] = SLIME_FLOOR;
        return;
    }
    // The offset slides to rest between 348 and 512. From the ceiling it goes from 3072 to 512 in
    // 20 tics; from the floor it climbs from -3328 to 384 in 29.
    if (a.state[2] > 512)
    {
        a.state[2] -= 128;
    }
    if (a.state[2] < 348)
    {
        a.state[2] += 128;
    }
    int32_t z = wrap_add(pl.bob_z, pl.pos_z);
    // The horizon shifts the slime along with the player's look up or down, and a positive offset
    // lifts it since height grows downward.
    z = wrap_sub(wrap_sub(z, wrap_mul(pl.horizon, 16)), a.state[2]);
    s.angle = pl.angle;
    set_sprite_position(i, wrap_add(pl.pos_x, cos_of(pl.angle) >> 7),
                        wrap_add(pl.pos_y, sin_of(pl.angle) >> 7), wrap_add(z, 3648));
    int32_t wobble = sin_of(a.state[1]) >> 13;
    s.scale_x = static_cast<uint8_t>(20 + wobble);
    s.scale_y = static_cast<uint8_t>(15 + wobble);
    if (pl.view_sprite >= 0)
    {
        leave_camera_view(p);
    }
    if (a.state[3] > 0)
    {
        static const int16_t bite[8] = {5, 5, 6, 6, 7, 7, 6, 5};
        // After a thaw state[3] still holds 281. The mask turns that into index 1, inside the
        // table, and the end of this branch then sets the counter to 0.
        s.tile = static_cast<int16_t>(PIC_SLIME + bite[a.state[3] & 7]);
        // A bite runs through counts 1 to 7 and hurts once, at count 5, for 5 to 8 points of
        // health.
        if (a.state[3] == 5)
        {
            int16_t body = body_of(p);
            int32_t loss = (engine_random() & 3) + 5;
            if (body >= 0)
            {
                sprites[body].aux = static_cast<int16_t>(sprites[body].aux - loss);
            }
            play_at(SND_SLIME_BITE, i);
        }
        a.state[3] = a.state[3] < 7 ? a.state[3] + 1 : 0;
    }
    else
    {
        s.tile = PIC_SLIME + 5;
        // 33 of 256 values pass, so a new bite starts on roughly every eighth idle tic.
        if (random_high_byte() > 222)
        {
            a.state[3] = 1;
        }
    }
    // Left to the end because falling off releases the sprite that the lines above still write to.
    if (!slime_stays(p))
    {
        slime_falls_off(i, p);
    }
}

// The first prey in the slime's sector within reach, or -1.
static int16_t find_prey(int16_t i)
{
    const sprite_rec& s = sprites[i];
    for (int k : sector_sprites{s.sector})
    {
        const sprite_rec& o = sprites[k];
        // 2000 is also the picture of the wreck a crashed drone leaves, so slimes eat those too.
        bool prey = o.tile == 1680 || o.tile == 2000 || o.tile == 2120 || o.tile == 4610;
        if (prey && sprite_distance2(s, o) < 768 && abs32(wrap_sub(s.z, o.z)) < 8192)
        {
            return static_cast<int16_t>(k);
        }
    }
    return -1;
}

// Shrinks by random steps of 0 to 7 until the height is below 17, then takes the fixed resting
// size and returns to the floor. The tests come before the subtractions, so neither scale can drop
// under zero.
static void slime_swallowing(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    actor_fall(i);
    s.cstat = static_cast<int16_t>(s.cstat & ~SPRITE_FLIP_Y);
    s.tile = PIC_SLIME + 4;
    if (s.scale_x > 32)
    {
        s.scale_x = static_cast<uint8_t>(s.scale_x - (engine_random() & 7));
    }
    if (s.scale_y < 17)
    {
        s.scale_x = 40;
        s.scale_y = 16;
        a.state[5] = -1;
        a.state[0] = SLIME_FLOOR;
    }
    else
    {
        s.scale_y = static_cast<uint8_t>(s.scale_y - (engine_random() & 7));
    }
}

static void slime_eating(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    actor_fall(i);
    int32_t prey = a.state[5];
    // The prey is looked up by number each tic and may have gone since the last one; the slime
    // then just crawls on.
    if (!is_live_sprite(prey))
    {
        a.state[0] = SLIME_FLOOR;
        return;
    }
    sprite_rec& o = sprites[prey];
    o.vel_x = 0;
    set_sprite_position(i, wrap_add(o.x, cos_of(o.angle) >> 11), wrap_add(o.y, sin_of(o.angle) >> 11),
                        o.z);
    s.tile = static_cast<int16_t>(PIC_SLIME + 2 + (tic_random & 1));
    // Height grows first, then width. From a height of 16 it takes 24 tics to reach 64; a width
    // already at 32 or more needs no growth.
    if (s.scale_y < 64)
    {
        s.scale_y = static_cast<uint8_t>(s.scale_y + 2);
    }
    else if (s.scale_x < 32)
    {
        s.scale_x = static_cast<uint8_t>(s.scale_x + 4);
    }
    else
    {
        a.state[0] = SLIME_SWALLOWING;
        if (sprite_distance2(s, o) < 768)
        {
            // The prey is not released here. A width of 0 marks it for walk_status_list, which
            // drops such sprites on lists walked with drop_thin.
            o.scale_x = 0;
        }
    }
}

// Crawling on the floor or clinging to the ceiling.
static void slime_crawling(int16_t i, const player_rec& pl)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    s.tile = PIC_SLIME;
    if ((engine_random() & 511) == 0)
    {
        play_at(SND_SLIME_ROAM, i);
    }
    if (a.state[0] == SLIME_CEILING)
    {
        s.vel_z = 0;
        s.cstat = static_cast<int16_t>(s.cstat & ~SPRITE_FLIP_Y);
        const sector_rec& sec = sectors[s.sector];
        // The slime lets go under open sky, or where the ceiling is more than 6144 above it, as
        // after crawling into a higher room.
        if ((sec.ceiling_flags & SURFACE_PARALLAX) != 0 || a.ceiling_z + 6144 < s.z)
        {
            s.z = wrap_add(s.z, 2048);
            a.state[0] = SLIME_DROPPING;
            return;
        }
    }
    else
    {
        s.cstat = static_cast<int16_t>(s.cstat | SPRITE_FLIP_Y);
        actor_fall(i);
    }
    // Moves on odd tics only, which halves the speed that vel_x alone would give.
    if ((tic_counter & 1) != 0)
    {
        move_sprite_by_velocity(i, CLIP_MASK_MOVE);
    }
    // A slime pushed faster than 96 slides on, losing 2 a tic, and neither steers nor pulses until
    // it has slowed.
    if (s.vel_x > 96)
    {
        s.vel_x = static_cast<int16_t>(s.vel_x - 2);
        return;
    }
    // Speed and both scales follow the phase in state[1], which gains 128 a tic and so repeats
    // every 16 tics. The slime is widest when slowest, which gives the inching gait.
    s.vel_x = static_cast<int16_t>(64 - (cos_of(a.state[1]) >> 9));
    int32_t goal = vector_angle(wrap_sub(pl.pos_x, s.x), wrap_sub(pl.pos_y, s.y));
    s.angle = static_cast<int16_t>(s.angle + (angle_delta(s.angle, goal) >> 3));
    s.scale_y = static_cast<uint8_t>((sin_of(a.state[1]) >> 13) + 16);
    s.scale_x = static_cast<uint8_t>((cos_of(a.state[1]) >> 11) + 36);
    const sector_rec& sec = sectors[s.sector];
    if (random_high_byte() > 250 && (sec.ceiling_flags & SURFACE_PARALLAX) == 0 &&
        abs32(wrap_sub(a.floor_z, a.ceiling_z)) < 49152)
    {
        s.vel_z = 0;
        // Floor becomes climbing and ceiling becomes dropping. Only 5 of 256 draws allow it, and
        // only below a solid ceiling in a space lower than 49152.
        a.state[0]++;
    }
}

static void slime_climbing(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    s.tile = PIC_SLIME;
    if (s.scale_y < 40)
    {
        s.scale_y = static_cast<uint8_t>(s.scale_y + 8);
    }
    if (s.scale_x > 8)
    {
        s.scale_x = static_cast<uint8_t>(s.scale_x - 4);
    }
    // The limit is tested before the step, so from rest the upward speed ends at -3132 after nine
    // tics, a little past -3072.
    if (s.vel_z > -3072)
    {
        s.vel_z = static_cast<int16_t>(s.vel_z - 348);
    }
    s.z = wrap_add(s.z, s.vel_z);
    if (s.z < a.ceiling_z + 4096)
    {
        // 4096 below the ceiling is inside the 6144 that slime_crawling tolerates; a larger gap
        // here would make the slime drop again at once.
        s.z = a.ceiling_z + 4096;
        s.vel_x = 0;
        a.state[0] = SLIME_CEILING;
    }
}

static void slime_dropping(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    s.tile = PIC_SLIME + 1;
    actor_fall(i);
    if (s.z > a.floor_z - 2048)
    {
        s.z = a.floor_z - 2048;
        a.state[0] = SLIME_FLOOR;
        s.vel_x = 0;
        s.scale_x = static_cast<uint8_t>(s.scale_x + 2);
        s.scale_y = static_cast<uint8_t>(s.scale_y - 4);
        return;
    }
    if (s.scale_y < 36)
    {
        s.scale_y = static_cast<uint8_t>(s.scale_y + 8);
    }
    if (s.scale_x > 8)
    {
        s.scale_x = static_cast<uint8_t>(s.scale_x - 4);
    }
}

// One hit is enough whatever the slime's health. The kill counts for freezing as well, which is
// why shatter_slime adds none.
static void slime_hit(int16_t i, int16_t p, int32_t hit)
{
    actor_rec& a = actors[i];
    player_rec& pl = players[p];
    play_at(SND_SLIME_DIES, i);
    pl.kills = static_cast<uint8_t>(pl.kills + 1);
    // Needed even for a slime not yet handled as on a face: update_slime may have reserved the
    // player earlier in this same tic.
    forget_slime(pl, i);
    if (hit == PIC_FREEZE_BALL)
    {
        play_at(SND_FROZEN, i);
        a.state[3] = 0;
        a.state[0] = SLIME_FROZEN;
        return;
    }
    blood_pool_chance(i);
    throw_gibs(i, 8, 6);
    a.state[0] = SLIME_DEAD;
    release_sprite(i);
}

void update_slime(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (monster_switch_hides(i))
    {
        return;
    }
    a.state[1] += 128;
    if ((sectors[s.sector].floor_flags & SURFACE_PARALLAX) != 0)
    {
        release_sprite(i);
        return;
    }
    int32_t d = 0;
    int16_t p = nearest_to(i, &d);
    if (d > 20480)
    {
        // Distant tics add up; a player coming near does not clear the count here.
        a.sleep_timer++;
        if (a.sleep_timer > 1536)
        {
            a.sleep_timer = 0;
            move_sprite_to_status(i, STATUS_SLEEPERS);
            return;
        }
    }
    // Ahead of the general hit test, so that a hit on the ice shatters it instead of counting as a
    // second kill.
    if (a.state[0] == SLIME_FROZEN)
    {
        slime_frozen(i, p, d);
        return;
    }
    // Within 1595 the slime neither blocks nor takes hitscans, so it is already passable when it
    // gets to the jumping distance of 767.
    s.cstat = static_cast<int16_t>(d > 1595 ? SPRITE_BLOCKS | SPRITE_HITSCAN : 0);
    if (a.state[0] == SLIME_ON_FACE)
    {
        slime_on_face(i, p);
        return;
    }
    player_rec& pl = players[p];
    // While crawling, the speed pulses around 64, so the jump happens only in the slow part of the
    // pulse. A tracked_sprite other than -1 means the player is already taken.
    if (s.vel_x <= 63 && d <= 767 && pl.tracked_sprite == -1)
    {
        pl.tracked_sprite = i;
        bool from_ceiling = a.state[0] == SLIME_CEILING || a.state[0] == SLIME_DROPPING;
        // Starting offset for slime_on_face: above the eyes when it comes from overhead, below
        // them otherwise.
        a.state[2] = from_ceiling ? 3072 : -3328;
        a.state[0] = SLIME_ON_FACE;
    }
    int32_t hit = take_hit_of(i);
    if (hit >= 0)
    {
        slime_hit(i, p, hit);
        return;
    }
    switch (a.state[0])
    {
    case SLIME_SWALLOWING:
        slime_swallowing(i);
        break;
    case SLIME_EATING:
        slime_eating(i);
        break;
    case SLIME_FLOOR:
    case SLIME_CLIMBING:
    case SLIME_CEILING:
    case SLIME_DROPPING:
        if (random_high_byte() > 222)
        {
            int16_t prey = find_prey(i);
            if (prey >= 0)
            {
                a.state[5] = prey;
                a.state[0] = SLIME_EATING;
                a.state[1] = 0;
                break;
            }
        }
        if (a.state[0] == SLIME_FLOOR || a.state[0] == SLIME_CEILING)
        {
            slime_crawling(i, pl);
        }
        else if (a.state[0] == SLIME_CLIMBING)
        {
            slime_climbing(i);
        }
        else
        {
            slime_dropping(i);
        }
        break;
    // Reached by a slime that jumped on a face just above; slime_on_face takes over next tic.
    default:
        break;
    }
}
