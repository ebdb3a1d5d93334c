// The vertical half of a player's tic: swimming and diving, flying on the jetpack, or
// standing, falling, landing, crouching and jumping. z grows downward.
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/script/script_tables.h"
#include "game/sim/game_tic.h"
#include "game/sim/spawn.h"
#include "game/sim/player_local.h"
#include "game/sim/player_tic.h"

// Moves the player's eye up and down for one tic and settles where it rests. player_vertical
// chooses one of three paths: swimming, the jetpack or on foot. On foot, eye_height gives the
// resting height, the eye's place against that line selects fall or stand, and then jump adds its
// push before the speed is applied and the ceiling checked. All paths work on the player record
// and on the floor, ceiling, tag and action bits already held in player_tic_t. swim_vertical and
// stand_on_floor take plain references, so the prediction can run the same arithmetic on its own
// copy.
constexpr int32_t SWIM_STEP = 348;
constexpr int32_t SWIM_LIMIT = 1536;
constexpr int32_t FALL_LIMIT = 6144;
constexpr int32_t FALL_FAST = 2400;       // falling faster than this counts towards damage
constexpr int32_t SCREAM_AT = 37;
constexpr int32_t FALL_KILLS = 63;
constexpr int32_t FALL_HURTS = 9;         // counts above this hurt on landing
constexpr int32_t SLOPE_HOLD = 4096;      // how far above a sloped floor the feet still hold
constexpr int32_t SURFACE_REACH = 9728;   // the ripple appears this near the floor
constexpr int32_t FOOTPRINT_SPACING = 384;
constexpr int32_t CROUCH_DROP = 2816;
constexpr int32_t JUMP_END = 1279;
constexpr int32_t SURFACE_JUMP_END = 768;

static bool sloped_floor(const player_tic_t& t)
{
    return (sectors[t.p->sector].floor_flags & SURFACE_SLOPED) != 0;
}

static int16_t spawn_at_body(const player_tic_t& t, int16_t picture)
{
    return spawn_sprite(t.body, picture);
}

// The view rocks with the water or the jetpack's hover.
static void hover_bob(player_rec& p, int shift)
{
    p.bob_phase = static_cast<int16_t>(p.bob_phase + 32);
    p.bob_z = tic_sin(p.bob_phase) >> shift;
}

// Jump wins over crouch when both are held. Either one first cancels speed the other way, then
// adds 348 up to 1536: from rest a climb goes -348, -696, -1044, -1392, -1536. With neither held,
// speed shrinks by 256 a tic and stops at 0 without changing sign.
void swim_vertical(int32_t& z, int32_t& vel_z, uint32_t bits, int32_t floor, int32_t ceiling)
{
    if ((bits & ACTION_JUMP) != 0)
    {
        vel_z = vel_z > 0 ? 0 : vel_z;
        vel_z -= SWIM_STEP;
        vel_z = vel_z < -SWIM_LIMIT ? -SWIM_LIMIT : vel_z;
    }
    else if ((bits & ACTION_CROUCH) != 0)
    {
        vel_z = vel_z < 0 ? 0 : vel_z;
        vel_z += SWIM_STEP;
        vel_z = vel_z > SWIM_LIMIT ? SWIM_LIMIT : vel_z;
    }
    else if (vel_z < 0)
    {
        vel_z = vel_z + 256 > 0 ? 0 : vel_z + 256;
    }
    else if (vel_z > 0)
    {
        vel_z = vel_z - 256 < 0 ? 0 : vel_z - 256;
    }
    // Brakes a fast fall into water: 6144 drops to 5888 by drag and is halved to 2944, then the
    // next tic gives 2688 and 1344. Diving by crouch is capped at 1536 and does not get here.
    if (vel_z > 2048)
    {
        vel_z >>= 1;
    }
    z = wrap_add(z, vel_z);
    int32_t bottom = wrap_sub(floor, 3840);
    if (z > bottom)
    {
        // The bottom is soft: half the overshoot is taken back each tic, so 100 units too deep
        // becomes 50. The ceiling below is a hard stop, and coming last it wins where the two
        // limits cross.
        z += wrap_sub(bottom, z) >> 1;
    }
    int32_t top = wrap_add(ceiling, 1024);
    if (z < top)
    {
        z = top;
        vel_z = 0;
    }
}

// Step 11.5: swimming up and down, with bubbles from the breathing mask.
static void swim(player_tic_t& t)
{
    player_rec& p = *t.p;
    // Ends a jump that was under way, so its remaining phases do not resume on leaving the water.
    p.jump_counter = 0;
    hover_bob(p, 7);
    player_sound_once(t, SOUND_UNDERWATER);
    swim_vertical(p.pos_z, p.vel_z, t.bits, t.floor, t.ceiling);
    // A chance of 8 in 256, or 1 in 32 per tic. Without the mask no random number is drawn.
    if (p.mask_on != 0 && (engine_random() & 255) < 8)
    {
        int16_t j = spawn_at_body(t, PICTURE_BUBBLE);
        if (j >= 0)
        {
            // The masked value is 0 or 128, so with the 64 added below the bubble starts 64 angle
            // units to one side of the facing or the other.
            int32_t a = p.angle - (tic_random & 128);
            sprites[j].x = wrap_add(sprites[j].x, tic_sin(a + 576) >> 6);
            sprites[j].y = wrap_add(sprites[j].y, tic_sin(a + 64) >> 6);
            sprites[j].z = wrap_add(p.pos_z, 2048);
            sprites[j].scale_x = 3;
            sprites[j].scale_y = 2;
        }
    }
}

// Step 11.6: the jetpack lifts off, then climbs or sinks by the jump and crouch bits.
static void fly(player_tic_t& t)
{
    player_rec& p = *t.p;
    p.on_ground = 0;
    p.jump_counter = 0;
    p.landing_shake = 0;
    p.fall_count = 0;
    hover_bob(p, 7);
    // jetpack_on doubles as the lift-off counter. From 1 it climbs to 11 in ten tics, raising the
    // eye by 256 at first and 1408 at the end, 8320 in all; from then on it stays at 11 and the
    // idle sound is kept up.
    if (p.jetpack_on <= 10)
    {
        p.jetpack_on++;
        p.pos_z = wrap_sub(p.pos_z, p.jetpack_on * 128);
    }
    else if (p.jetpack_on == 11)
    {
        player_sound_once(t, SOUND_JETPACK_IDLE);
    }
    // Jump and crouch shift the height directly, without building up speed, and holding both
    // cancels out.
    int32_t r = t.shrunk ? 512 : 2048;
    if ((t.bits & ACTION_JUMP) != 0)
    {
        p.pos_z = wrap_sub(p.pos_z, r);
        p.idle_timer = IDLE_TICS;
    }
    if ((t.bits & ACTION_CROUCH) != 0)
    {
        p.pos_z = wrap_add(p.pos_z, r);
        p.idle_timer = IDLE_TICS;
    }
    int32_t margin = (t.shrunk || t.lotag != 0) ? 4096 : 8192;
    // Under water player_vertical picks swim first, so whoever flies is out of the water and needs
    // no mask.
    if (p.mask_on == 1)
    {
        p.mask_on = 0;
    }
    int32_t bottom = wrap_sub(t.floor, margin);
    if (p.pos_z > bottom)
    {
        p.pos_z += wrap_sub(bottom, p.pos_z) >> 1;
    }
    int32_t top = wrap_add(t.ceiling, 4608);
    if (p.pos_z < top)
    {
        p.pos_z = top;
    }
}

// Footprints left behind while the count lasts, spaced apart.
static void leave_footprint(player_tic_t& t)
{
    player_rec& p = *t.p;
    // A print within 384 units on both axes blocks a new one and leaves the count alone. Only the
    // player's current sector is searched.
    for (int16_t j = sector_list_head[p.sector]; j >= 0; j = sector_list_next[j])
    {
        const sprite_rec& f = sprites[j];
        bool footprint = false;
        for (int16_t pic : FOOTPRINT_PICTURES)
        {
            footprint = footprint || f.tile == pic;
        }
        if (footprint && abs32(wrap_sub(f.x, p.pos_x)) < FOOTPRINT_SPACING &&
            abs32(wrap_sub(f.y, p.pos_y)) < FOOTPRINT_SPACING)
        {
            return;
        }
    }
    // Spent before the tag test, so a tagged sector uses up a print without showing one.
    p.footprint_count--;
    const sector_rec& sec = sectors[p.sector];
    if (sec.lotag != 0 || sec.hitag != 0)
    {
        return;
    }
    int16_t j = spawn_at_body(t, FOOTPRINT_PICTURES[engine_random() & 3]);
    if (j >= 0)
    {
        sprites[j].palette = p.footprint_pal;
        sprites[j].shade = static_cast<int8_t>(p.footprint_shade);
    }
}

// The eye height in 256ths above the floor: 40, or less on a water surface, where the view
// rocks and the ripple sprite follows the player.
static int32_t eye_height(player_tic_t& t)
{
    player_rec& p = *t.p;
    if (t.lotag == LOTAG_WATER_SURFACE && p.on_sprite_floor == 0)
    {
        // A shrunk player gets neither the bob nor the ripple here, nor wet feet.
        if (t.shrunk)
        {
            return 12;
        }
        p.bob_phase = static_cast<int16_t>(p.bob_phase + 32);
        p.bob_z = tic_sin(p.bob_phase) >> 6;
        if (t.above_floor <= SURFACE_REACH && p.on_ground != 0)
        {
            if (p.surface_sprite < 0)
            {
                p.surface_sprite = spawn_at_body(t, PICTURE_SURFACE);
            }
            // Refilled each tic spent standing in the water, so the six prints are counted from
            // the last such tic.
            p.footprint_count = 6;
            p.footprint_pal = sectors[p.sector].floor_tile == PICTURE_SLIME ? 8 : 0;
            p.footprint_shade = 0;
        }
        return 34;
    }
    if (p.footprint_count > 0 && p.on_ground != 0 && !sloped_floor(t))
    {
        leave_footprint(t);
    }
    return 40;
}

// Step 11.8: falling, with the scream and the damage of a hard landing.
static void fall(player_tic_t& t, int32_t line)
{
    player_rec& p = *t.p;
    sprite_rec& s = *t.s;
    p.on_ground = 0;
    p.vel_z += gravity + 80;
    p.vel_z = p.vel_z > FALL_LIMIT ? FALL_LIMIT : p.vel_z;
    // Counts only the tics spent above 2400, which makes it a measure of how long the fall was
    // fast. The limit of 255 keeps the count from running on past it.
    if (p.vel_z > FALL_FAST && p.fall_count < 255)
    {
        p.fall_count++;
        if (p.fall_count == SCREAM_AT)
        {
            p.scream_sound = player_sound(t, SOUND_SCREAM);
        }
    }
    // Looks one step ahead: damage is settled in the tic whose movement will reach the line, and
    // stand clears fall_count in the next. A water surface spares the player entirely.
    if (wrap_add(p.pos_z, p.vel_z) < line || sectors[p.sector].lotag == LOTAG_WATER_SURFACE)
    {
        return;
    }
    if (p.fall_count >= FALL_KILLS)
    {
        player_quick_kill(t);
    }
    else if (p.fall_count > FALL_HURTS)
    {
        // The loss is the count less 0 to 3, so a count of 20 costs 17 to 20 health. Counts of 10
        // to 62 come here; 63 and more kill outright.
        s.aux = static_cast<int16_t>(s.aux + (engine_random() & 3) - p.fall_count);
        if (s.aux > 0)
        {
            player_sound(t, SOUND_LAND);
            player_sound(t, SOUND_LAND_HURT);
        }
        else
        {
            player_sound(t, SOUND_SQUISHED);
        }
        player_tint(p, 16, 0, 0, 32);
    }
    else if (p.vel_z > 2048)
    {
        player_sound(t, SOUND_LAND);
    }
}

// Step 11.9: on the floor: landing, keeping the eye at its height, crouching and the start
// of a jump.
static void stand(player_tic_t& t, int32_t e)
{
    player_rec& p = *t.p;
    p.fall_count = 0;
    if (p.scream_sound != 0)
    {
        if (player_tic_seams.sound_stop_sprite != nullptr)
        {
            player_tic_seams.sound_stop_sprite(SOUND_SCREAM, t.body);
        }
        p.scream_sound = 0;
    }
    const bool snap_off = p.floor_snap_off != 0;
    // The flag lasts for one standing tic: its value is kept for the call below and cleared here.
    p.floor_snap_off = 0;
    stand_on_floor(feet_t{p.pos_z, p.vel_z, p.on_ground, p.landing_shake, p.jump_counter, p.jump_held},
                   t.bits, t.floor, t.ceiling, t.lotag, e, snap_off);
}

void stand_on_floor(const feet_t& f, uint32_t bits, int32_t floor, int32_t ceiling, int32_t lotag,
                    int32_t e, bool snap_off)
{
    // Has to come before on_ground is set and the speed reduced, as both are tested. Speeds from
    // 3073 to the fall limit of 6144 give a shake of 3 to 6.
    if (lotag != LOTAG_WATER_SURFACE && f.on_ground == 0 && f.vel_z > 3072)
    {
        f.landing_shake = static_cast<uint8_t>(f.vel_z >> 10);
    }
    f.on_ground = 1;
    if (e == 40)
    {
        int32_t d = wrap_sub(wrap_sub(floor, e << 8), f.z) >> 1;
        // The eye closes half the gap per tic, but only while that half exceeds 255: a gap of 800
        // moves by 400, one of 500 is left alone, so the view does not creep over small
        // differences.
        if (abs32(d) > 255)
        {
            f.z = wrap_add(f.z, d);
        }
        f.vel_z = f.vel_z - 768 < 0 ? 0 : f.vel_z - 768;
    }
    else if (f.jump_counter == 0)
    {
        f.z += wrap_sub(wrap_sub(floor, e << 7), f.z) >> 1;
        if (!snap_off && f.z > wrap_sub(floor, 4096))
        {
            f.z = wrap_sub(floor, 4096);
            f.vel_z >>= 1;
        }
    }
    if ((bits & ACTION_CROUCH) != 0)
    {
        // Added every tic against the settling above. At e of 40 the two balance when the eye is
        // 5632 below its standing height: settling lifts it 2816 and this drops it 2816 again,
        // which leaves it 4608 above the floor.
        f.z = wrap_add(f.z, CROUCH_DROP);
    }
    if ((bits & ACTION_JUMP) == 0)
    {
        // A new jump needs the key released first; holding it down does not repeat the jump.
        f.jump_held = 0;
    }
    else if (f.jump_held == 0 && f.jump_counter == 0 && wrap_sub(floor, ceiling) > JUMP_MIN_ROOM)
    {
        f.jump_counter = 1;
        f.jump_held = 1;
    }
}

// Step 11.10: the jump's push, phase by phase.
static void jump(player_tic_t& t)
{
    player_rec& p = *t.p;
    if (p.jump_counter == 0)
    {
        return;
    }
    // The counter runs 1, 181, 361 and so on to 1261, eight pushes, and ends at 1441. Releasing
    // the key does not shorten it. Speed is zeroed at the end so that the fall starts from rest.
    if (p.jump_counter > JUMP_END)
    {
        p.jump_counter = 0;
        p.vel_z = 0;
    }
    else if (t.lotag == LOTAG_WATER_SURFACE && p.jump_counter > SURFACE_JUMP_END)
    {
        p.jump_counter = 0;
        p.vel_z = -512;
    }
    else
    {
        p.on_ground = 0;
        // The first phase takes the sine of -127, which is negative, so the body dips slightly
        // before it rises. While airborne, gravity from fall is added in the same tic.
        p.vel_z -= tic_sin(p.jump_counter - 128) / 12;
        p.jump_counter = static_cast<int16_t>(p.jump_counter + 180);
    }
}

// Steps 11.7 to 11.11 on foot.
static void walk_vertically(player_tic_t& t)
{
    player_rec& p = *t.p;
    p.air_left = PLAYER_AIR;
    p.mask_on = 0;
    int32_t e = eye_height(t);
    int32_t line = wrap_sub(t.floor, e << 8);
    if (p.pos_z < line)
    {
        // Keeps the feet on a floor that slopes away: a gap of up to 4096 is closed at once
        // instead of starting a fall. Jump or crouch releases the hold.
        bool holds = (t.bits & (ACTION_JUMP | ACTION_CROUCH)) == 0 && p.on_ground != 0 &&
                     sloped_floor(t) && wrap_sub(line, p.pos_z) <= SLOPE_HOLD;
        if (holds)
        {
            p.pos_z = line;
        }
        else
        {
            fall(t, line);
        }
    }
    else
    {
        stand(t, e);
    }
    // Runs after stand, so a jump begun there gets its first phase in this tic, and before the
    // move, so the push counts at once.
    jump(t);
    p.pos_z = wrap_add(p.pos_z, p.vel_z);
    int32_t top = wrap_add(t.ceiling, 1024);
    if (p.pos_z < top)
    {
        p.jump_counter = 0;
        // Tested before vel_z is overwritten: only a head hit while rising stops the sideways
        // motion. The speed of 128 then starts the way down.
        if (p.vel_z < 0)
        {
            p.vel_x = 0;
            p.vel_y = 0;
        }
        p.pos_z = top;
        p.vel_z = 128;
    }
}

void player_vertical(player_tic_t& t)
{
    // Water is tested first, so a jetpack that is still on has no effect on the height while
    // submerged.
    if (t.lotag == LOTAG_UNDERWATER)
    {
        swim(t);
    }
    else if (t.p->jetpack_on != 0)
    {
        fly(t);
    }
    else
    {
        walk_vertically(t);
    }
}
