// The own movement predicted ahead of the executed tics. The rules are the player tic's
// movement half on the copy alone: the range and clipping queries only read the world, and
// nothing is spawned, played or drawn from here.
#include "game/loop/prediction.h"

#include <cstring>

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"

// The player tic's movement values (game/sim/player_tic.cpp, player_vertical.cpp).
constexpr int32_t RANGE_CLIP_RADIUS = 163;
constexpr int32_t LOTAG_WATER_SURFACE = 1;
constexpr int32_t LOTAG_UNDERWATER = 2;
constexpr int32_t FALL_LIMIT = 6144;
constexpr int32_t CROUCH_DROP = 2816;
constexpr int32_t JUMP_END = 1279;
constexpr int32_t SURFACE_JUMP_END = 768;
constexpr int32_t SHRUNK_EYE_DROP = 8192;

// Working copy that predict_step advances. The real player record is read here but never written,
// so a wrong prediction costs nothing more than a fresh copy.
predict_state_t predict_state;
// Indexed by tic number masked with INPUT_FIFO_SLOTS - 1, which works as a ring as long as the
// slot count is a power of two.
predict_history_t predict_history[INPUT_FIFO_SLOTS];
int32_t predict_pos = 0;

// predicted_view fills this one object and returns its address, so a caller's pointer shows new
// values after the next call.
static predicted_view_t view;

void prediction_reset()
{
    predict_state = predict_state_t{};
    std::memset(predict_history, 0, sizeof(predict_history));
    predict_pos = 0;
    view = predicted_view_t{};
}

static void copy_from_player()
{
    const player_rec& p = players[my_player];
    predict_state_t& s = predict_state;
    // Old and current values start equal, so after a fresh copy no difference is left between them
    // until predict_step moves the copy.
    s.x = s.old_x = p.pos_x;
    s.y = s.old_y = p.pos_y;
    s.z = s.old_z = p.pos_z;
    s.vel_x = p.vel_x;
    s.vel_y = p.vel_y;
    s.vel_z = p.vel_z;
    s.angle = s.old_angle = p.angle;
    s.horizon = s.old_horizon = p.horizon;
    s.horizon_offset = s.old_horizon_offset = p.horizon_offset;
    s.sector = p.sector;
    s.jump_counter = p.jump_counter;
    s.center_timer = p.center_timer;
    s.landing_shake = p.landing_shake;
    s.on_ground = p.on_ground;
    s.jump_held = p.jump_held;
}

void load_prediction_state()
{
    // check_prediction takes the same copy but keeps the velocities, because it resumes in the
    // middle of a movement. predict_pos is not touched here.
    copy_from_player();
    predict_state.vel_x = predict_state.vel_y = predict_state.vel_z = 0;
}

static int32_t sine(int32_t a)
{
    // The mask also wraps negative angles: -128 reads entry 1920. The jump code relies on this for
    // counters below 128.
    return sine_table[a & 2047];
}

// What the player tic reads besides the copy: the own player's settings and timers, which
// the prediction does not change.
struct predict_range_t
{
    int32_t ceiling;
    int32_t floor;
    int32_t floor_here;
    int32_t lotag;
    bool on_sprite_floor;
    bool shrunk;
    bool frozen;
};

static predict_range_t vertical_range(predict_state_t& s)
{
    const player_rec& p = players[my_player];
    predict_range_t r{};
    int32_t ceiling_hit = 0;
    int32_t floor_hit = 0;
    find_vertical_range(s.x, s.y, s.z, s.sector, &r.ceiling, &ceiling_hit, &r.floor, &floor_hit,
                        RANGE_CLIP_RADIUS, CLIP_MASK_MOVE);
    // Taken from the sector itself, not from the range query, so a sprite underfoot does not
    // change it. slope_look measures the slope from this height.
    r.floor_here = floor_height_at(s.sector, s.x, s.y);
    r.lotag = sectors[s.sector].lotag;
    int32_t above = abs32(wrap_sub(s.z, r.floor_here));
    // The water surface rule ends once the eye is more than 13824 above the sector floor. Standing
    // at 10240 keeps the tag, while 14000 turns it into 0 and ordinary falling and eye height
    // apply.
    if ((floor_hit & HIT_KIND_MASK) == HIT_SECTOR && r.lotag == LOTAG_WATER_SURFACE && above > 13824)
    {
        r.lotag = 0;
    }
    if ((ceiling_hit & HIT_KIND_MASK) == HIT_SPRITE)
    {
        const sprite_rec& c = sprites[ceiling_hit & HIT_INDEX_MASK];
        // Such an actor overhead does not count as a ceiling: the sector's own ceiling replaces
        // it, so the clamp in walk_vertically does not press the copy down under it.
        if (c.status == STATUS_ACTORS && c.aux >= 0)
        {
            r.ceiling = ceiling_height_at(s.sector, s.x, s.y);
        }
    }
    if ((floor_hit & HIT_KIND_MASK) == HIT_SPRITE)
    {
        const sprite_rec& f = sprites[floor_hit & HIT_INDEX_MASK];
        // Bits 1 and 32 must both be set; 32 alone does not pass. Clearing the tag keeps the water
        // rules of the sector below from applying to someone standing on the sprite.
        if ((f.cstat & 33) == 33)
        {
            r.lotag = 0;
            r.on_sprite_floor = true;
        }
    }
    int16_t body = p.body_sprite;
    // The index is tested before the sprite is read, so a player without a body sprite counts as
    // full size.
    r.shrunk = body >= 0 && body < SPRITE_LIMIT && sprites[body].scale_y < 32;
    return r;
}

// The view tips with a sloped floor ahead, and the tip fades.
static void slope_look(predict_state_t& s, const predict_range_t& r)
{
    const sector_rec& sec = sectors[s.sector];
    if (players[my_player].aim_mode == 0 && s.on_ground != 0 && r.lotag != LOTAG_UNDERWATER &&
        (sec.floor_flags & SURFACE_SLOPED) != 0)
    {
        // Adding 512, a quarter of the 2048-step circle, turns the sine into the cosine for x. The
        // point lies a short way ahead in the facing direction.
        int32_t x = wrap_add(s.x, sine(s.angle + 512) >> 5);
        int32_t y = wrap_add(s.y, sine(s.angle) >> 5);
        // The search works on its own variable, so looking ahead never moves the copy into another
        // sector.
        int16_t ahead = s.sector;
        locate_sector(x, y, &ahead);
        if (ahead >= 0)
        {
            int32_t k = floor_height_at(s.sector, x, y);
            // In a different sector the floor must meet this one's plane within 1024 at that
            // point. A ledge or step beyond the slope therefore does not tip the view.
            if (ahead == s.sector || abs32(wrap_sub(floor_height_at(ahead, x, y), k)) <= 1024)
            {
                // Heights grow downward, so floor ahead that is higher gives a positive difference
                // and raises the offset. A difference of 4096 adds 4096 * 160 / 65536 = 10.
                int32_t add = mulscale(wrap_sub(r.floor_here, k), 160, 16);
                s.horizon_offset = static_cast<int16_t>(s.horizon_offset + add);
            }
        }
    }
    // The offset loses an eighth plus one each step, so 40 becomes 34 and 1 becomes 0. The extra
    // one lets small values reach 0, and neither branch can cross it. Negative values are negated
    // before the shift to fade at the same rate.
    int32_t v = s.horizon_offset;
    if (v > 0)
    {
        v -= (v >> 3) + 1;
    }
    else if (v < 0)
    {
        v += ((-v) >> 3) + 1;
    }
    s.horizon_offset = static_cast<int16_t>(v);
}

static void swim(predict_state_t& s, const predict_range_t& r, uint32_t bits)
{
    // A jump cut off by entering water must not go on after leaving it: walk_vertically continues
    // any jump whose counter is not zero.
    s.jump_counter = 0;
    swim_vertical(s.z, s.vel_z, bits, r.floor, r.ceiling);
}

// On foot: falling with gravity, standing at the eye height, crouching, jumping.
static void walk_vertically(predict_state_t& s, const predict_range_t& r, uint32_t bits)
{
    int32_t e = r.lotag == LOTAG_WATER_SURFACE && !r.on_sprite_floor ? (r.shrunk ? 12 : 34) : 40;
    int32_t line = wrap_sub(r.floor, e << 8);
    bool sloped = (sectors[s.sector].floor_flags & SURFACE_SLOPED) != 0;
    // Walking down a slope leaves the eye a little above the line each step. Up to 4096 it is set
    // back on the line and stays grounded; otherwise the descent would turn into a series of short
    // falls.
    if (s.z < line && (bits & (ACTION_JUMP | ACTION_CROUCH)) == 0 && s.on_ground != 0 && sloped &&
        wrap_sub(line, s.z) <= 4096)
    {
        s.z = line;
    }
    else if (s.z < line)
    {
        s.on_ground = 0;
        // Positive velocity is downward. Speed builds up by gravity + 80 per step and is held at
        // FALL_LIMIT.
        s.vel_z += gravity + 80;
        s.vel_z = s.vel_z > FALL_LIMIT ? FALL_LIMIT : s.vel_z;
    }
    else
    {
        stand_on_floor(feet_t{s.z, s.vel_z, s.on_ground, s.landing_shake, s.jump_counter, s.jump_held}, bits,
                       r.floor, r.ceiling, r.lotag, e, players[my_player].floor_snap_off != 0);
    }
    // Tested after both branches above, so a counter they leave non-zero already acts in this same
    // step.
    if (s.jump_counter != 0)
    {
        if (s.jump_counter > JUMP_END)
        {
            // The jump ends with no vertical speed, so the fall starts from rest in the next step.
            s.jump_counter = 0;
            s.vel_z = 0;
        }
        else if (r.lotag == LOTAG_WATER_SURFACE && s.jump_counter > SURFACE_JUMP_END)
        {
            // From surface water a jump ends earlier and keeps an upward speed of 512 instead of
            // stopping.
            s.jump_counter = 0;
            s.vel_z = -512;
        }
        else
        {
            s.on_ground = 0;
            // Below a counter of 128 the sine is negative and presses down first; from there up to
            // 1152 it pushes up. Counting from 1 in steps of 180, the push happens at 1, 181 and
            // so on to 1261, eight times, and 1441 then ends the jump.
            s.vel_z -= sine(s.jump_counter - 128) / 12;
            s.jump_counter = static_cast<int16_t>(s.jump_counter + 180);
        }
    }
    s.z = wrap_add(s.z, s.vel_z);
    int32_t top = wrap_add(r.ceiling, 1024);
    if (s.z < top)
    {
        s.jump_counter = 0;
        // Hitting the ceiling on the way up also stops the horizontal movement; being pushed down
        // by a low ceiling does not. Either way the eye ends 1024 below it with a small downward
        // speed.
        if (s.vel_z < 0)
        {
            s.vel_x = 0;
            s.vel_y = 0;
        }
        s.z = top;
        s.vel_z = 128;
    }
}

// Frozen players neither turn nor walk (the landing shake as the vertical step left it).
static void turn(predict_state_t& s, predict_range_t& r, const input_rec& in, int32_t k)
{
    const player_rec& p = players[my_player];
    bool trip_bomb_set = p.weapon == WEAPON_TRIP_BOMB && (p.weapon_step == 2 || p.weapon_step == 3);
    // Stored in the range record because walk reads it too, so turn has to run first. The landing
    // shake is the one walk_vertically may just have set, before look counts it down.
    r.frozen = p.level_end_timer != 0 || p.freeze_timer > 2 || s.landing_shake != 0 ||
               p.access_timer > 0 || p.stomp_timer > 0 || trip_bomb_set;
    if (r.frozen)
    {
        s.vel_x = 0;
        s.vel_y = 0;
        return;
    }
    int32_t a = in.turn;
    if (a == 0)
    {
        return;
    }
    // An input of 16 turns by 32 on land and by 32 - 4 = 28 underwater.
    int32_t d = 2 * a;
    if (r.lotag == LOTAG_UNDERWATER)
    {
        d -= a >> 2;
    }
    // Only the sign of the speed factor counts for turning: its size changes nothing, and a factor
    // of 0 stops the turn.
    d *= sign32(k);
    // The mask keeps the angle within 0 to 2047 in both directions: 10 - 20 becomes 2038.
    s.angle = (s.angle + d) & 2047;
}

static void walk(predict_state_t& s, const predict_range_t& r, const input_rec& in, uint32_t bits,
                 int32_t k)
{
    if (s.vel_x == 0 && s.vel_y == 0 && in.vel_x == 0 && in.vel_y == 0)
    {
        return;
    }
    const player_rec& p = players[my_player];
    if (r.frozen)
    {
        // A zero factor removes the input's push, while the friction below still runs.
        k = 0;
    }
    // The push doubles while the amount is between 1 and 399. A full 400 has no effect here, and
    // neither does any amount with the jetpack on.
    if (p.steroids_amount > 0 && p.steroids_amount < 400 && p.jetpack_on == 0)
    {
        k <<= 1;
    }
    // The product is formed in 64 bits and then cut to the low 32, so a large input wraps in a
    // defined way instead of overflowing a signed number.
    s.vel_x = low32(s.vel_x + static_cast<int64_t>(k) * in.vel_x * 64);
    s.vel_y = low32(s.vel_y + static_cast<int64_t>(k) * in.vel_y * 64);
    int32_t f = running_speed;
    // The factor is the share of speed kept per step, in 65536ths. Crouching or kicking on the
    // ground takes off 8192, an eighth of full scale, and this case goes before the underwater
    // one.
    int32_t factor = f;
    bool kicking = p.weapon_step > 10 && s.jump_counter == 0;
    if (s.on_ground != 0 && ((bits & ACTION_CROUCH) != 0 || kicking))
    {
        factor -= 8192;
    }
    else if (r.lotag == LOTAG_UNDERWATER)
    {
        factor -= 5120;
    }
    s.vel_x = mulscale(s.vel_x, factor, 16);
    s.vel_y = mulscale(s.vel_y, factor, 16);
    // Both components must be small before either is cleared; otherwise a nearly straight walk
    // would lose its sideways part.
    if (abs32(s.vel_x) < 2048 && abs32(s.vel_y) < 2048)
    {
        s.vel_x = 0;
        s.vel_y = 0;
    }
    if (r.shrunk)
    {
        // This comes to three quarters of the normal factor, for example 40000 - 20000 + 10000 =
        // 30000, and applies on top of the friction above.
        int32_t small = f - f / 2 + f / 4;
        s.vel_x = mulscale(s.vel_x, small, 16);
        s.vel_y = mulscale(s.vel_y, small, 16);
    }
}

static void look(predict_state_t& s, const input_rec& in, uint32_t bits)
{
    bool run = (bits & ACTION_RUN) != 0;
    if ((bits & ACTION_CENTER_VIEW) != 0 || s.landing_shake != 0)
    {
        // Nine steps of recentring follow. A held look key sets the timer anew each step and
        // blocks the countdown, so the view drifts back after the key is released.
        s.center_timer = 9;
    }
    if ((bits & ACTION_LOOK_UP) != 0)
    {
        s.center_timer = 9;
        s.horizon += run ? 24 : 12;
    }
    else if ((bits & ACTION_LOOK_DOWN) != 0)
    {
        s.center_timer = 9;
        s.horizon -= run ? 24 : 12;
    }
    else if ((bits & ACTION_AIM_UP) != 0)
    {
        s.horizon += run ? 12 : 6;
    }
    else if ((bits & ACTION_AIM_DOWN) != 0)
    {
        s.horizon -= run ? 12 : 6;
    }
    if (s.center_timer > 0 && (bits & (ACTION_LOOK_UP | ACTION_LOOK_DOWN)) == 0)
    {
        s.center_timer--;
        // Pulls the horizon a third of the way towards 100: 160 becomes 160 - 53 + 33 = 140, and
        // 100 stays 100.
        s.horizon = s.horizon - s.horizon / 3 + 33;
    }
    if (s.landing_shake > 0)
    {
        // Counted down before use, so a shake of 3 lowers the view by 32 and the last one by
        // nothing.
        s.landing_shake--;
        s.horizon -= s.landing_shake << 4;
    }
    if (players[my_player].aim_mode != 0)
    {
        s.horizon += in.look >> 1;
    }
    else
    {
        // Integer division makes the recentring stall at 99 and 101. Snapping 96 to 104 to the
        // level value finishes it.
        if (s.horizon > 95 && s.horizon < 105)
        {
            s.horizon = HORIZON_LEVEL;
        }
        if (s.horizon_offset > -5 && s.horizon_offset < 5)
        {
            s.horizon_offset = 0;
        }
    }
    // Clamped last, after keys, shake and input have all been added, so the stored horizon is
    // within its limits whatever their sum.
    s.horizon = s.horizon > HORIZON_MAX ? HORIZON_MAX : (s.horizon < HORIZON_MIN ? HORIZON_MIN : s.horizon);
}

// The own body sprite stands where the last executed tic left it, behind the copy: the
// queries of a step leave it out, as the tic's own never meet it around the eye.
struct body_hidden_t
{
    int16_t body;
    int16_t cstat;
    // Writes to the world for the length of a scope. The destructor puts the flags back on every
    // way out, so other code never finds the body sprite changed.
    body_hidden_t()
    {
        body = players[my_player].body_sprite;
        cstat = 0;
        if (body >= 0 && body < SPRITE_LIMIT)
        {
            cstat = sprites[body].cstat;
            sprites[body].cstat = 0;
        }
    }
    ~body_hidden_t()
    {
        if (body >= 0 && body < SPRITE_LIMIT)
        {
            sprites[body].cstat = cstat;
        }
    }
};

void predict_step()
{
    predict_state_t& s = predict_state;
    const int32_t i = predict_pos & (INPUT_FIFO_SLOTS - 1);
    const input_rec& in = input_fifo[i][my_player];
    // The old values must be taken before any movement, because the view hands out both ends of
    // the step.
    s.old_x = s.x;
    s.old_y = s.y;
    s.old_z = s.z;
    s.old_angle = s.angle;
    s.old_horizon = s.horizon;
    s.old_horizon_offset = s.horizon_offset;
    // Without a valid sector the copy stands still, but the result is still stored and the count
    // still advances, or the loop in predict_own_movement would never end.
    if (s.sector >= 0 && s.sector < sector_count)
    {
        body_hidden_t hidden;
        const player_rec& p = players[my_player];
        // While a code is being typed the action bits are dropped; turning and walking input still
        // count.
        uint32_t bits = p.code_entry > 0 ? 0 : in.bits;
        int32_t k = tic_speed_factor();
        // The range is measured once, at the position before the move, and every later part of the
        // step uses these same values.
        predict_range_t r = vertical_range(s);
        slope_look(s, r);
        // Held by another sprite, the player tic leaves the movement out.
        if (p.holder_sprite == -1)
        {
            if (r.lotag == LOTAG_UNDERWATER)
            {
                swim(s, r, bits);
            }
            else
            {
                walk_vertically(s, r, bits);
            }
            turn(s, r, in, k);
            walk(s, r, in, bits, k);
        }
        if (game_settings.no_clip != 0)
        {
            // Without clipping the copy moves by the velocity scaled down by 16384, and its sector
            // has to be looked up again by hand.
            s.x = wrap_add(s.x, s.vel_x >> 14);
            s.y = wrap_add(s.y, s.vel_y >> 14);
            locate_sector(s.x, s.y, &s.sector);
        }
        else
        {
            int32_t fd = (r.lotag == LOTAG_WATER_SURFACE || r.on_sprite_floor) ? 1024 : 5120;
            move_with_clipping(&s.x, &s.y, s.z, &s.sector, s.vel_x, s.vel_y, PLAYER_CLIP_RADIUS,
                               1024, fd, CLIP_MASK_MOVE);
        }
        if (p.jetpack_on == 0 && r.lotag != LOTAG_WATER_SURFACE && r.lotag != LOTAG_UNDERWATER && r.shrunk)
        {
            // The standing line is 10240 above the floor, so this leaves a shrunk player's eye
            // about 2048 above it. It comes after the clipping move, which still uses the higher
            // eye.
            s.z = wrap_add(s.z, SHRUNK_EYE_DROP);
        }
        // Runs last because it counts down the landing shake that turn has to see first. It also
        // runs for a held player, who can still look around.
        look(s, in, bits);
    }
    predict_history_t& h = predict_history[i];
    h.x = s.x;
    h.y = s.y;
    h.z = s.z;
    h.horizon = s.horizon;
    h.angle = static_cast<int16_t>(s.angle);
    predict_pos++;
}

void predict_own_movement()
{
    // Never more than the fifo holds: an older slot's record is gone.
    if (input_fifo_end[my_player] - predict_pos > INPUT_FIFO_SLOTS)
    {
        predict_pos = input_fifo_end[my_player] - INPUT_FIFO_SLOTS;
    }
    while (predict_pos < input_fifo_end[my_player])
    {
        predict_step();
    }
}

void check_prediction()
{
    if (net_player_count < 2)
    {
        return;
    }
    const player_rec& p = players[my_player];
    // The last executed tic has number executed_tics - 1, which is also the number its record was
    // predicted under.
    const predict_history_t& h = predict_history[(executed_tics - 1) & (INPUT_FIFO_SLOTS - 1)];
    // The comparison is exact. The predict_pos test matters because a slot not yet predicted for
    // this tic still holds an older lap's values, which could match by chance.
    if (h.x == p.pos_x && h.y == p.pos_y && h.z == p.pos_z && h.horizon == p.horizon &&
        h.angle == p.angle && predict_pos >= executed_tics)
    {
        return;
    }
    copy_from_player();
    // Replays the waiting records from the first tic not yet executed, so the corrected copy is up
    // to date again within this call.
    predict_pos = executed_tics;
    predict_own_movement();
}

void prediction_ride(int32_t step)
{
    if (net_player_count < 2)
    {
        return;
    }
    predict_state.z = wrap_add(predict_state.z, step);
    // The old height moves too, so the ride does not appear as a vertical jump between the two
    // ends of the step.
    predict_state.old_z = wrap_add(predict_state.old_z, step);
    // This is the slot check_prediction compares. Without the shift the floor's movement would
    // look like a wrong prediction and start a replay.
    int32_t first = executed_tics > 0 ? executed_tics - 1 : 0;
    // Stops after one lap of the ring, since a second lap would add the step to the same slot
    // twice.
    for (int32_t t = first; t < predict_pos && t - first < INPUT_FIFO_SLOTS; t++)
    {
        predict_history_t& h = predict_history[t & (INPUT_FIFO_SLOTS - 1)];
        h.z = wrap_add(h.z, step);
    }
}

const predicted_view_t* predicted_view()
{
    const predict_state_t& s = predict_state;
    view.x = s.x;
    view.y = s.y;
    view.z = s.z;
    view.old_x = s.old_x;
    view.old_y = s.old_y;
    view.old_z = s.old_z;
    view.angle = s.angle;
    view.old_angle = s.old_angle;
    view.horizon = s.horizon;
    view.horizon_offset = s.horizon_offset;
    view.old_horizon = s.old_horizon;
    view.old_horizon_offset = s.old_horizon_offset;
    view.sector = s.sector;
    return &view;
}

int16_t predicted_angle()
{
    return static_cast<int16_t>(predict_state.angle);
}
