// One tic of a player's movement, in its fixed order. z grows downward: "above" a height
// means a smaller z.
#include "game/sim/player_tic.h"

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/script/motion.h"
#include "game/script/script_tables.h"
#include "game/loop/settings.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/player_local.h"

// Advances one player by one tic through a chain of steps sharing a player_tic_t that
// process_player_tic builds anew each time. The first steps measure the sector, height range and
// low tag, and later ones read or override those values. Input and hazards then change velocity
// and health, move spends the velocity, and the body sprite is placed below the eye. Health, a
// watched camera, crushing, squeezing or the timers can end the tic early, so the order decides
// what is skipped. Sounds, deaths, weapons and triggers go through player_tic_seams, where a null
// pointer skips the effect.
player_tic_seams_t player_tic_seams;

void player_tic_reset()
{
    player_tic_seams = player_tic_seams_t{};
}

constexpr int32_t RANGE_CLIP_RADIUS = 163;
constexpr int32_t SURFACE_DEEP = 13824;       // a water surface this far below is no surface
constexpr int32_t ENEMY_PUSH_REACH = 21504;
constexpr int32_t HAZARD_REACH = 13824;
constexpr int32_t STEP_SOUND_REACH = 11776;
constexpr int32_t SQUEEZE_ROOM = 12288;
constexpr int32_t SHRUNK_EYE_DROP = 8192;
constexpr int16_t LOTAG_CRUSHER = 31;
constexpr int16_t WEAPON_WITH_ALT = 11;  // held in the weapon-6 slot when bit 11 is set
constexpr int16_t WEAPON_ALT_SLOT = 6;

int32_t player_sound(const player_tic_t& t, int16_t sound)
{
    if (player_tic_seams.sound_play_sprite == nullptr)
    {
        return 0;
    }
    return player_tic_seams.sound_play_sprite(sound, t.body);
}

void player_sound_once(const player_tic_t& t, int16_t sound)
{
    // While the playing test is not set, the sound is started on each call.
    if (player_tic_seams.sound_is_playing != nullptr && player_tic_seams.sound_is_playing(sound))
    {
        return;
    }
    player_sound(t, sound);
}

void player_tint(player_rec& p, int32_t r, int32_t g, int32_t b, int32_t time)
{
    p.tint_r = static_cast<uint8_t>(r);
    p.tint_g = static_cast<uint8_t>(g);
    p.tint_b = static_cast<uint8_t>(b);
    p.tint_time = time;
}

// Only reports the death through the seam; the caller must end the tic itself if nothing more
// should run.
void player_quick_kill(const player_tic_t& t)
{
    if (player_tic_seams.quick_kill_player != nullptr)
    {
        player_tic_seams.quick_kill_player(t.number);
    }
}

static bool sector_ok(int32_t s)
{
    return s >= 0 && s < sector_count;
}

static bool live_sprite(int32_t i)
{
    return i >= 0 && i < SPRITE_LIMIT && sprites[i].status != FREE_LIST;
}

// A random byte, drawn from the game's sequence, against a chance of n in 256.
static bool chance(int32_t n)
{
    // Succeeds for the top n byte values: n = 17 accepts 239..255, which is 17 of 256.
    return ((engine_random() >> 8) & 255) >= 256 - n;
}

// Steps 2 to 5: the sector, the vertical range and the low tag as seen from the eye.
static void probe_surroundings(player_tic_t& t)
{
    player_rec& p = *t.p;
    if (!sector_ok(p.sector))
    {
        if (t.s->aux > 0 && game_settings.no_clip == 0)
        {
            player_quick_kill(t);
            player_sound(t, SOUND_SQUISHED);
        }
        // Sector 0 stands in so the sector lookups in the rest of the tic have a usable index. It
        // exists because process_player_tic returns when there are no sectors.
        p.sector = 0;
    }
    // Cleared here and set again by range_hits, so it describes the current tic only.
    p.on_sprite_floor = 0;
    find_vertical_range(p.pos_x, p.pos_y, p.pos_z, p.sector, &t.ceiling, &t.ceiling_hit, &t.floor,
                        &t.floor_hit, RANGE_CLIP_RADIUS, CLIP_MASK_MOVE);
    // t.floor may be the top of a sprite, while floor_here is the floor of the sector itself,
    // slope included. above_floor measures from the latter.
    p.floor_here = floor_height_at(p.sector, p.pos_x, p.pos_y);
    p.ceiling_here = ceiling_height_at(p.sector, p.pos_x, p.pos_y);
    t.above_floor = abs32(wrap_sub(p.pos_z, p.floor_here));
    t.lotag = sectors[p.sector].lotag;
    // High above a water surface, say at 20000, the player is treated as being over dry ground. A
    // sprite met as floor leaves the tag alone here.
    if ((t.floor_hit & HIT_KIND_MASK) == HIT_SECTOR && t.lotag == LOTAG_WATER_SURFACE &&
        t.above_floor > SURFACE_DEEP)
    {
        t.lotag = 0;
    }
    // Stored in the actor record because squeezed reads the range from there later in the tic.
    t.a->floor_z = t.floor;
    t.a->ceiling_z = t.ceiling;
    p.prev_horizon = p.horizon;
    p.prev_horizon_offset = p.horizon_offset;
}

// Step 6: on a sloped floor the view tips with the slope ahead, and the tip fades.
static void slope_look(player_tic_t& t)
{
    player_rec& p = *t.p;
    const sector_rec& sec = sectors[p.sector];
    if (p.aim_mode == 0 && p.on_ground != 0 && t.lotag != LOTAG_UNDERWATER &&
        (sec.floor_flags & SURFACE_SLOPED) != 0)
    {
        // The table peaks at about 16384, so the shift by 5 looks some 512 units ahead.
        int32_t x = wrap_add(p.pos_x, tic_cos(p.angle) >> 5);
        int32_t y = wrap_add(p.pos_y, tic_sin(p.angle) >> 5);
        int16_t ahead = p.sector;
        locate_sector(x, y, &ahead);
        if (ahead >= 0)
        {
            int32_t k = floor_height_at(p.sector, x, y);
            // A neighbouring sector counts only if its floor meets this one within 1024 at that
            // point, so the view does not tip at a ledge.
            if (ahead == p.sector || abs32(wrap_sub(floor_height_at(ahead, x, y), k)) <= 1024)
            {
                // Higher ground ahead has a smaller z and gives a positive amount: a rise of 4096
                // adds 4096 * 160 / 65536 = 10.
                int32_t add = mulscale(wrap_sub(p.floor_here, k), 160, 16);
                p.horizon_offset = static_cast<int16_t>(p.horizon_offset + add);
            }
        }
    }
    int32_t v = p.horizon_offset;
    // The offset fades by an eighth plus 1, so 40 becomes 34 and a value of 1 still reaches 0. It
    // runs on flat ground too.
    if (v > 0)
    {
        v -= (v >> 3) + 1;
    }
    else if (v < 0)
    {
        v += ((-v) >> 3) + 1;
    }
    p.horizon_offset = static_cast<int16_t>(v);
}

// Step 7: what the range query met above and below.
static void range_hits(player_tic_t& t)
{
    player_rec& p = *t.p;
    if ((t.ceiling_hit & HIT_KIND_MASK) == HIT_SPRITE)
    {
        const sprite_rec& c = sprites[t.ceiling_hit & HIT_INDEX_MASK];
        if (c.status == STATUS_ACTORS && c.aux >= 0)
        {
            // Only the working value goes back to the sector's ceiling. The actor's ceiling_z was
            // stored earlier and keeps the sprite's height, so squeezed still sees the narrow gap.
            t.ceiling = p.ceiling_here;
        }
    }
    if ((t.floor_hit & HIT_KIND_MASK) != HIT_SPRITE)
    {
        return;
    }
    int16_t j = static_cast<int16_t>(t.floor_hit & HIT_INDEX_MASK);
    const sprite_rec& f = sprites[j];
    // Both bits, 1 and 32, must be set. Clearing the tag makes a player on such a sprite count as
    // dry even above water.
    if ((f.cstat & 33) == 33)
    {
        t.lotag = 0;
        p.footprint_count = 0;
        p.on_sprite_floor = 1;
    }
    else if (sprite_is_enemy(j) && f.scale_x > 24 && abs32(wrap_sub(t.s->z, f.z)) < ENEMY_PUSH_REACH)
    {
        // The angle points at the enemy, so subtracting pushes the player away, by about 16 units
        // per tic once velocity is divided by 16384.
        int32_t a = vector_angle(wrap_sub(f.x, p.pos_x), wrap_sub(f.y, p.pos_y));
        p.vel_x = wrap_sub(p.vel_x, tic_cos(a) * 16);
        p.vel_y = wrap_sub(p.vel_y, tic_sin(a) * 16);
    }
}

// Step 9: a player watching a camera stays at the camera; true when the tic goes on to the
// weapons.
static bool watch_camera(player_tic_t& t)
{
    player_rec& p = *t.p;
    const sprite_rec& c = sprites[p.view_sprite];
    p.vel_x = 0;
    p.vel_y = 0;
    p.look_angle = 0;
    p.view_roll = 0;
    p.pos_x = c.x;
    p.pos_y = c.y;
    p.pos_z = c.z;
    p.angle = c.angle;
    t.s->vel_x = 0;
    // The camera branch returns before the usual timer call at the end of the tic, so the timers
    // are run here.
    if (player_tic_seams.update_player_timers != nullptr)
    {
        player_tic_seams.update_player_timers(t.number);
    }
    return p.weapon == WEAPON_HAND_REMOTE;
}

// Step 10: aiming settings of the tic and the decay of the sideways look. The look keys of
// the machine are applied by the local input, outside the tic; only demos of the old
// versions carry them in the record.
static void look_and_roll(player_tic_t& t)
{
    player_rec& p = *t.p;
    p.aim_assist = (t.bits & ACTION_FULL_AUTO_AIM) != 0 ? 2 : 1;
    p.action_bit7 = (t.bits & ACTION_BIT7) != 0 ? 1 : 0;
    // Must be set before turn, which zeroes it to hold the player still, and before walk, which
    // multiplies by it.
    t.speed_scale = tic_speed_factor();
    int32_t roll = p.view_roll;
    // The two signs need different formulas because a right shift rounds down. 10 goes 4, 1, 0 and
    // -10 goes -4, -1, 0, so both settle at level.
    if (roll > 0)
    {
        roll = roll - (roll >> 1) - 1;
    }
    else if (roll < 0)
    {
        roll = (roll >> 1) + 1;
    }
    p.view_roll = static_cast<int16_t>(roll);
    p.look_angle = static_cast<int16_t>(p.look_angle - (p.look_angle >> 2));
    uint8_t v = game_settings.playback_version;
    if (v == 27 || v == 28 || v == 116 || v == 117)
    {
        if ((t.bits & ACTION_OLD_LOOK_LEFT) != 0)
        {
            p.look_angle = static_cast<int16_t>(p.look_angle - LOOK_SIDE_ANGLE);
            p.view_roll = static_cast<int16_t>(p.view_roll + LOOK_SIDE_ROLL);
        }
        if ((t.bits & ACTION_OLD_LOOK_RIGHT) != 0)
        {
            p.look_angle = static_cast<int16_t>(p.look_angle + LOOK_SIDE_ANGLE);
            p.view_roll = static_cast<int16_t>(p.view_roll - LOOK_SIDE_ROLL);
        }
    }
}

// Steps 11.1 to 11.4: weapon sway, walking speed and bob cycle, the forbidden floor, the
// tic's start values and the quick turn.
static void walk_bookkeeping(player_tic_t& t)
{
    player_rec& p = *t.p;
    sprite_rec& s = *t.s;
    // vel_x still holds the speed from before this tic's measurement further down.
    if (s.vel_x >= 32 && p.on_ground != 0 && p.bob_counter != 1024)
    {
        p.weapon_sway = p.bob_counter;
    }
    else
    {
        // Without walking the sway returns to 1024 in steps of 96 and snaps when close: 1300,
        // 1204, 1108, 1024.
        int32_t w = p.weapon_sway & 2047;
        if (w > 1120)
        {
            p.weapon_sway -= 96;
        }
        else if (w > 927)
        {
            p.weapon_sway = 1024;
        }
        else
        {
            p.weapon_sway += 96;
        }
    }
    // Speed is measured from the distance really covered since the last tic, so a player pushing
    // against a wall reads as standing. Squares are summed in 64 bits and capped, as the root
    // takes 32.
    int64_t dx = wrap_sub(p.pos_x, p.last_x);
    int64_t dy = wrap_sub(p.pos_y, p.last_y);
    uint64_t d2 = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
    s.vel_x = static_cast<int16_t>(int_sqrt(d2 > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(d2)));
    if (p.on_ground != 0)
    {
        p.bob_counter = wrap_add(p.bob_counter, s.vel_x >> 1);
    }
    if (game_settings.no_clip == 0 &&
        (!sector_ok(p.sector) || sectors[p.sector].floor_tile == PICTURE_FORBIDDEN_FLOOR))
    {
        // Returns the player to the last accepted spot. last_x and last_y are set afterwards, so
        // the jump back is not measured as speed on the next tic.
        p.pos_x = p.safe_x;
        p.pos_y = p.safe_y;
    }
    else
    {
        p.safe_x = p.pos_x;
        p.safe_y = p.pos_y;
    }
    p.last_x = p.pos_x;
    p.last_y = p.pos_y;
    p.prev_z = p.pos_z;
    p.prev_angle = p.angle;
    p.prev_bob_z = p.bob_z;
    // A negative value counts up to zero while the view turns at the same rate: -1024 gives half a
    // turn over 8 tics.
    if (p.turnaround < 0)
    {
        p.turnaround = static_cast<int16_t>(p.turnaround + 128);
        p.angle = static_cast<int16_t>((p.angle + 128) & 2047);
    }
}

// Step 11.12: frozen players neither move nor turn; others turn by the record's turn.
static void turn(player_tic_t& t)
{
    player_rec& p = *t.p;
    bool trip_bomb_set = p.weapon == WEAPON_TRIP_BOMB && (p.weapon_step == 2 || p.weapon_step == 3);
    if (p.level_end_timer != 0 || p.freeze_timer > 2 || p.landing_shake != 0 || p.access_timer > 0 ||
        p.stomp_timer > 0 || trip_bomb_set)
    {
        // Zeroing the scale, not just the velocity, also makes walk add nothing from the input
        // that follows.
        t.speed_scale = 0;
        p.vel_x = 0;
        p.vel_y = 0;
        return;
    }
    int32_t a = t.in->turn;
    if (a == 0)
    {
        return;
    }
    // Turning is a little slower under water: a turn of 40 gives 80 on land but 80 - 10 = 70
    // there.
    int32_t r = 2 * a;
    if (t.lotag == LOTAG_UNDERWATER)
    {
        r -= a >> 2;
    }
    // Only the sign of the scale matters, so the turn does not grow with the tic speed.
    r *= sign32(t.speed_scale);
    p.turn_delta = static_cast<int16_t>(r);
    p.angle = static_cast<int16_t>((p.angle + r) & 2047);
    p.idle_timer = IDLE_TICS;
}

static void boots_used(player_tic_t& t, int32_t amount)
{
    player_rec& p = *t.p;
    p.boots_amount = static_cast<int16_t>(p.boots_amount - amount);
    // The amount can pass below zero, as when 2 is taken from 1, so tests for remaining boots
    // compare with > 0.
    if (p.boots_amount <= 0 && player_tic_seams.pick_inventory_item != nullptr)
    {
        player_tic_seams.pick_inventory_item(t.number);
    }
}

// Step 11.13: goo on the floor or ceiling hurts every tic; slime, live rails and hot floors
// now and then, unless the boots take it.
static void floor_hazards(player_tic_t& t)
{
    player_rec& p = *t.p;
    sprite_rec& s = *t.s;
    if (p.on_sprite_floor != 0)
    {
        return;
    }
    const sector_rec& sec = sectors[p.sector];
    // Checked before the ground test, so goo acts on a player in the air as well, and a goo
    // ceiling can combine with a hazardous floor in the same tic.
    if (sec.floor_tile == PICTURE_HAZARD_GOO || sec.ceiling_tile == PICTURE_HAZARD_GOO)
    {
        if (p.boots_amount > 0)
        {
            p.inventory_item = 7;
            boots_used(t, 1);
        }
        else
        {
            player_sound_once(t, SOUND_LONG_PAIN);
            player_tint(p, 0, 8, 0, 32);
            s.aux = static_cast<int16_t>(s.aux - 1);
        }
    }
    if (p.on_ground == 0 || t.above_floor > HAZARD_REACH)
    {
        return;
    }
    int32_t odds;
    switch (sec.floor_tile)
    {
    case PICTURE_SLIME:
        odds = 17;
        break;
    case PICTURE_LIVE_RAIL:
    case PICTURE_HOT_FLOOR:
        odds = 33;
        break;
    default:
        return;
    }
    // The random draw happens only over a hazardous floor, so elsewhere this step leaves the
    // random sequence untouched.
    if (!chance(odds))
    {
        return;
    }
    if (p.boots_amount > 0)
    {
        if (player_tic_seams.show_player_quote != nullptr)
        {
            player_tic_seams.show_player_quote(QUOTE_BOOTS_ON, t.number);
        }
        boots_used(t, 2);
        return;
    }
    player_sound_once(t, SOUND_LONG_PAIN);
    // Takes 1 to 4 points of health.
    s.aux = static_cast<int16_t>(s.aux - (1 + (engine_random() & 3)));
    if (sec.floor_tile == PICTURE_SLIME)
    {
        player_tint(p, 0, 8, 0, 32);
    }
    else if (sec.floor_tile == PICTURE_LIVE_RAIL)
    {
        player_tint(p, 64, 64, 64, 32);
        player_sound(t, SOUND_SHORT_CIRCUIT);
    }
    else
    {
        player_tint(p, 8, 0, 0, 32);
    }
}

// Step 11.14: footsteps, the record's wanted movement and friction.
static void walk(player_tic_t& t)
{
    player_rec& p = *t.p;
    const input_rec& in = *t.in;
    if (p.vel_x == 0 && p.vel_y == 0 && in.vel_x == 0 && in.vel_y == 0)
    {
        return;
    }
    p.idle_timer = IDLE_TICS;
    // The shift reduces the sine to small whole numbers; 1 covers 4096..8191 and 3 starts at
    // 12288. Steps sound in those two bands, and the gaps between them let step_toggle fall back
    // to 0, so a band does not repeat its sound.
    int32_t cycle = tic_sin(p.bob_counter) >> 12;
    if (t.above_floor < STEP_SOUND_REACH && (cycle == 1 || cycle == 3))
    {
        if (p.on_sprite_floor == 0 && p.step_toggle == 0 && p.on_ground != 0)
        {
            if (t.lotag == 0)
            {
                int16_t pic = sectors[p.sector].floor_tile;
                if (pic == PICTURE_DUCT_FLOOR_1 || pic == PICTURE_DUCT_FLOOR_2)
                {
                    player_sound(t, SOUND_DUCT_STEP);
                    p.step_toggle = 1;
                }
            }
            else if (t.lotag == LOTAG_WATER_SURFACE)
            {
                if ((engine_random() & 1) == 0)
                {
                    player_sound(t, SOUND_ON_WATER);
                }
                // Set even when the random test kept the step silent; otherwise later tics in the
                // same band would draw again until a sound came.
                p.step_toggle = 1;
            }
        }
    }
    else if (p.step_toggle > 0)
    {
        p.step_toggle--;
    }
    int32_t k = t.speed_scale;
    // The doubling applies from 1 to 399, so an amount of 400 gives no extra speed yet.
    if (p.steroids_amount > 0 && p.steroids_amount < 400 && p.jetpack_on == 0)
    {
        k <<= 1;
    }
    p.vel_x = low32(p.vel_x + static_cast<int64_t>(k) * in.vel_x * 64);
    p.vel_y = low32(p.vel_y + static_cast<int64_t>(k) * in.vel_y * 64);
    // Friction multiplies the velocity by factor / 65536 after the input is added, so a lower
    // factor means both a quicker stop and a lower top speed. Crouching on the ground takes
    // precedence over the underwater factor.
    int32_t f = running_speed;
    int32_t factor = f;
    bool kicking = p.weapon_step > 10 && p.jump_counter == 0;
    if (p.on_ground != 0 && ((t.bits & ACTION_CROUCH) != 0 || kicking))
    {
        factor = f - 8192;
    }
    else if (t.lotag == LOTAG_UNDERWATER)
    {
        factor = f - 5120;
    }
    // Walking speeds times the friction leave 32 bits.
    p.vel_x = mulscale(p.vel_x, factor, 16);
    p.vel_y = mulscale(p.vel_y, factor, 16);
    // Below 2048 on both axes, an eighth of a unit per tic, the player is stopped outright, so a
    // slow drift does not linger and walk can return early.
    if (abs32(p.vel_x) < 2048 && abs32(p.vel_y) < 2048)
    {
        p.vel_x = 0;
        p.vel_y = 0;
    }
    if (t.shrunk)
    {
        // About three quarters of the base friction, applied on top of the first one: 40000 gives
        // 30000.
        int32_t small = f - f / 2 + f / 4;
        p.vel_x = mulscale(p.vel_x, small, 16);
        p.vel_y = mulscale(p.vel_y, small, 16);
    }
}

// Step 12: the move itself; with clipping off the eye goes where the velocity says.
static void move(player_tic_t& t)
{
    player_rec& p = *t.p;
    if (game_settings.no_clip != 0)
    {
        p.pos_x = wrap_add(p.pos_x, p.vel_x >> 14);
        p.pos_y = wrap_add(p.pos_y, p.vel_y >> 14);
        // Outside the map this can leave a negative sector; probe_surroundings resets it next tic
        // and spares the player while clipping stays off.
        locate_sector(p.pos_x, p.pos_y, &p.sector);
    }
    else
    {
        int32_t fd = (t.lotag == LOTAG_WATER_SURFACE || p.on_sprite_floor != 0) ? 1024 : 5120;
        int32_t hit = move_with_clipping(&p.pos_x, &p.pos_y, p.pos_z, &p.sector, p.vel_x, p.vel_y,
                                         PLAYER_CLIP_RADIUS, 1024, fd, CLIP_MASK_MOVE);
        int32_t kind = hit & HIT_KIND_MASK;
        // Contacts with a sector's floor or ceiling edge are not passed on; the receiver gets only
        // walls and sprites.
        if ((kind == HIT_WALL || kind == HIT_SPRITE) && player_tic_seams.player_wall_contact != nullptr)
        {
            player_tic_seams.player_wall_contact(t.number, hit);
        }
    }
    if (p.jetpack_on == 0 && t.lotag != LOTAG_WATER_SURFACE && t.lotag != LOTAG_UNDERWATER &&
        t.shrunk)
    {
        // The eye drops after the horizontal move, so clipping was tested at the height before the
        // drop.
        p.pos_z = wrap_add(p.pos_z, SHRUNK_EYE_DROP);
    }
}

// Step 13: the view bob while walking on dry ground.
static void view_bob(player_tic_t& t)
{
    player_rec& p = *t.p;
    if (p.jetpack_on != 0)
    {
        return;
    }
    bool wet = t.lotag == LOTAG_WATER_SURFACE || t.lotag == LOTAG_UNDERWATER;
    if (t.s->vel_x > 16)
    {
        if (!wet && p.on_ground != 0)
        {
            p.bob_phase = static_cast<int16_t>(p.bob_phase + 52);
            // The phase gains 52 of 2048 per tic, about 39 tics to a cycle. A speed of 100 at a
            // sine of 16384 gives a bob of 1026. In the air the last value is kept, and in water
            // this step leaves it alone.
            p.bob_z = t.s->vel_x * tic_sin(p.bob_phase) / 1596;
        }
    }
    else if (!wet)
    {
        p.bob_z = 0;
    }
}

// Step 15: a closing crusher kills; true when the player died of it.
static bool crushed(player_tic_t& t)
{
    player_rec& p = *t.p;
    sprite_rec& s = *t.s;
    if (game_settings.no_clip == 0 && sector_ok(s.sector) &&
        sectors[s.sector].lotag == LOTAG_CRUSHER)
    {
        // The high tag names the effector; a map may hold any value there.
        int16_t e = sectors[s.sector].hitag;
        // The effector must be a live sprite, in motion and with state[0] at 0; a resting crusher
        // does no harm.
        if (live_sprite(e) && sprites[e].vel_x != 0 && actors[e].state[0] == 0)
        {
            player_quick_kill(t);
            return true;
        }
    }
    // The working tag differs from the sector's own when a floor sprite carries the player over
    // water, and that case makes the water sound.
    if (t.above_floor < PLAYER_EYE_HEIGHT && p.on_ground != 0 && t.lotag != LOTAG_WATER_SURFACE &&
        !t.shrunk && sector_ok(p.sector) && sectors[p.sector].lotag == LOTAG_WATER_SURFACE)
    {
        player_sound_once(t, SOUND_ON_WATER);
    }
    // Links the body to the sector the eye has entered. It follows the crusher test, which thus
    // looks at the sector the body was linked to until now.
    if (sector_ok(p.sector) && p.sector != s.sector)
    {
        move_sprite_to_sector(t.body, p.sector);
    }
    return false;
}

static bool operates_when_stood_in(int16_t lotag)
{
    const player_tic_seams_t& m = player_tic_seams;
    return (m.is_stand_sector_tag != nullptr && m.is_stand_sector_tag(lotag)) ||
           (m.is_use_sector_tag != nullptr && m.is_use_sector_tag(lotag));
}

// Step 16: a player pressed into too little room works the sector, and dies when stuck;
// true when the player died of it.
static bool squeezed(player_tic_t& t)
{
    player_rec& p = *t.p;
    if (game_settings.no_clip != 0)
    {
        return false;
    }
    // Both tests must fail: pushing out of the walls did not work, and less than a quarter circle
    // around the body is clear. The push can shift the eye and its sector even when the player is
    // not stuck.
    bool stuck = push_out_of_walls(&p.pos_x, &p.pos_y, p.pos_z, &p.sector, PLAYER_CLIP_RADIUS, 1024,
                                   1024, CLIP_MASK_MOVE) < 0 &&
                 widest_clear_angle(t.body, 8) < 512;
    // Too little height alone works the sector without killing, so a door closing on the player
    // can be triggered.
    if (!stuck && abs32(wrap_sub(t.a->floor_z, t.a->ceiling_z)) >= SQUEEZE_ROOM)
    {
        return false;
    }
    int16_t sec = t.s->sector;
    if (sector_ok(sec) && sectors[sec].lotag >= 0 && operates_when_stood_in(sectors[sec].lotag) &&
        player_tic_seams.trigger_sector != nullptr)
    {
        player_tic_seams.trigger_sector(sec, t.body);
    }
    if (stuck)
    {
        player_quick_kill(t);
    }
    return stuck;
}

// Step 17: looking up and down, re-centring, the landing shake and the mouse aim.
static void look_vertically(player_tic_t& t)
{
    player_rec& p = *t.p;
    uint32_t b = t.bits;
    bool run = (b & ACTION_RUN) != 0;
    if ((b & ACTION_CENTER_VIEW) != 0 || p.landing_shake != 0)
    {
        // Arms the pull towards level. The look keys arm it too, so the view returns after
        // release, while the aim keys do not and their setting stays.
        p.center_timer = 9;
    }
    if ((b & ACTION_LOOK_UP) != 0)
    {
        p.center_timer = 9;
        p.horizon += run ? 24 : 12;
    }
    else if ((b & ACTION_LOOK_DOWN) != 0)
    {
        p.center_timer = 9;
        p.horizon -= run ? 24 : 12;
    }
    else if ((b & ACTION_AIM_UP) != 0)
    {
        p.horizon += run ? 12 : 6;
    }
    else if ((b & ACTION_AIM_DOWN) != 0)
    {
        p.horizon -= run ? 12 : 6;
    }
    if (p.center_timer > 0 && (b & (ACTION_LOOK_UP | ACTION_LOOK_DOWN)) == 0)
    {
        p.center_timer--;
        // Removes about a third of the distance to level per tic: 160 becomes 160 - 53 + 33 = 140,
        // and 100 stays 100.
        p.horizon = p.horizon - p.horizon / 3 + 33;
    }
    if (p.landing_shake > 0)
    {
        // Counted down before use, so a shake of 3 lowers the view by 32, then 16, then 0.
        p.landing_shake--;
        p.horizon -= p.landing_shake << 4;
    }
    if (p.aim_mode != 0)
    {
        p.horizon += t.in->look >> 1;
    }
    else
    {
        // Snaps 96..104 to level, because the integer pull above can settle just beside it. Free
        // aiming skips this and keeps small offsets.
        if (p.horizon > 95 && p.horizon < 105)
        {
            p.horizon = HORIZON_LEVEL;
        }
        if (p.horizon_offset > -5 && p.horizon_offset < 5)
        {
            p.horizon_offset = 0;
        }
    }
    // Clamped last, after the keys, shake and mouse have all had their say.
    if (p.horizon > HORIZON_MAX)
    {
        p.horizon = HORIZON_MAX;
    }
    else if (p.horizon < HORIZON_MIN)
    {
        p.horizon = HORIZON_MIN;
    }
}

// Step 18: the weapon that ran empty comes back when its timer runs out.
static void refill_weapon(player_tic_t& t)
{
    player_rec& p = *t.p;
    if (p.empty_weapon_timer <= 0)
    {
        return;
    }
    p.empty_weapon_timer--;
    if (p.empty_weapon_timer != 0)
    {
        return;
    }
    // Bit 11 picks which weapon occupies slot 6, so it is updated before the weapon is given back.
    if (p.refill_weapon == WEAPON_WITH_ALT)
    {
        p.alt_weapon_bits = static_cast<int16_t>(p.alt_weapon_bits | (1 << 11));
    }
    else if (p.refill_weapon == WEAPON_ALT_SLOT)
    {
        p.alt_weapon_bits = static_cast<int16_t>(p.alt_weapon_bits & ~(1 << 11));
    }
    if (player_tic_seams.give_weapon != nullptr)
    {
        player_tic_seams.give_weapon(t.number, p.refill_weapon);
    }
}

static void weapons(const player_tic_t& t)
{
    if (player_tic_seams.weapon_tic != nullptr)
    {
        player_tic_seams.weapon_tic(t.number);
    }
}

void process_player_tic(int16_t player)
{
    if (player < 0 || player >= MAX_PLAYERS || sector_count <= 0)
    {
        return;
    }
    player_rec& p = players[player];
    if (p.body_sprite < 0 || p.body_sprite >= SPRITE_LIMIT)
    {
        return;
    }
    player_tic_t t{};
    t.number = player;
    t.p = &p;
    t.body = p.body_sprite;
    t.s = &sprites[t.body];
    t.a = &actors[t.body];
    t.in = &tic_input[player];
    // While code_entry is above 0 the action bits read as none, but the movement and turn values
    // in the input still apply.
    t.bits = p.code_entry > 0 ? 0 : t.in->bits;
    t.shrunk = t.s->scale_y < 32;

    probe_surroundings(t);
    slope_look(t);
    range_hits(t);
    // Runs after the probes so the height range is current. A non-zero result ends the tic before
    // any movement.
    if (player_tic_seams.player_health_tic != nullptr && player_tic_seams.player_health_tic(player) != 0)
    {
        return;
    }
    if (live_sprite(p.view_sprite))
    {
        if (watch_camera(t))
        {
            weapons(t);
        }
        return;
    }
    look_and_roll(t);
    // A held player skips input and friction, yet move below still runs with the velocity already
    // in the record.
    if (p.holder_sprite == -1)
    {
        // Bookkeeping records the position before anything moves it, and turn must precede walk
        // because it may cancel the speed scale.
        walk_bookkeeping(t);
        player_vertical(t);
        turn(t);
        floor_hazards(t);
        walk(t);
    }
    move(t);
    view_bob(t);
    // The eye leads and the body follows: the sprite is put PLAYER_EYE_HEIGHT below it, since
    // larger z is lower.
    set_sprite_position(t.body, p.pos_x, p.pos_y, wrap_add(p.pos_z, PLAYER_EYE_HEIGHT));
    if (crushed(t) || squeezed(t))
    {
        return;
    }
    look_vertically(t);
    refill_weapon(t);
    if (player_tic_seams.stomp_tic != nullptr)
    {
        player_tic_seams.stomp_tic(player);
    }
    // A non-zero result skips the weapons for this tic.
    if (player_tic_seams.update_player_timers != nullptr &&
        player_tic_seams.update_player_timers(player) != 0)
    {
        return;
    }
    weapons(t);
}
