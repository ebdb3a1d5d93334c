// The effectors of light and weather: flickers, door fades and light switches, the door
// timers, blasting ceilings and force fields, the demo camera, lightning, quake debris, fire
// columns, cracking glass and fire blasts.
#include "Engine/src/fixed.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/tables.h"
#include "Engine/src/world_links.h"
#include "game/loop/settings.h"
#include "game/sim/effectors.h"
#include "game/sim/effectors_local.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/spawn.h"

static constexpr int32_t CLIP_MASK_EFFECTS = 0x10001;
static constexpr int16_t WALL_KEPT_BITS = 0xAE;  // flag bits 1, 2, 3, 5 and 7

// r / (hitag + 1) of the flickers; a high tag of -1 counts as 0.
static int32_t flicker_phase(const sprite_rec& s)
{
    int32_t div = s.hitag + 1;
    return div_trunc(tic_random, div != 0 ? div : 1);
}

// True for four of the 32 possible low-bit values. With a tic_random of 100, a high tag of 0 gives
// 100 & 31 = 4 and no flicker; a high tag of 49 gives 100 / 50 = 2 and a flicker. A larger high
// tag makes the result change more slowly with tic_random.
static bool flickers_now(const sprite_rec& s)
{
    return (flicker_phase(s) & 31) <= 3;
}

// Without the hook no ceiling counts as moving, so a door fade that is not on its timed run stays
// idle.
static bool ceiling_animated(int16_t sector)
{
    return effector_seams.find_ceiling_animation != nullptr &&
           effector_seams.find_ceiling_animation(sector) >= 0;
}

// ---- Effect 3: switchable flicker; 4: permanent flicker ----

static void switchable_flicker(int16_t i)
{
    // state[4] is the switch, state[3] the steady shade, and a nonzero state[2] holds the light
    // steady even when a flicker is due.
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    if (a.state[4] == 0)
    {
        return;
    }
    int32_t shade;
    if (!flickers_now(s) || a.state[2] != 0)
    {
        shade = a.state[3];
        sec.ceiling_palette = s.palette;
        sec.floor_palette = s.palette;
    }
    else
    {
        shade = s.shade + (tic_random & 15);
        // The owner field holds two palettes here, not a sprite number: the high byte for the
        // ceiling and the low byte for the floor. An owner of 0x0305 gives ceiling 3 and floor 5.
        sec.ceiling_palette = static_cast<uint8_t>(static_cast<uint16_t>(s.owner) >> 8);
        sec.floor_palette = static_cast<uint8_t>(s.owner & 0xFF);
    }
    a.state[0] = shade;
    light_sector_with(s.sector, shade);
}

// state[0] is the shade of the walls and state[1] that of the floor and ceiling. Both are equal
// during a flicker; otherwise they return to state[3] and state[2], so walls and surfaces can rest
// at different shades.
static void permanent_flicker(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    uint8_t palette;
    if (flickers_now(s))
    {
        a.state[0] = s.shade + (tic_random & 15);
        a.state[1] = a.state[0];
        palette = static_cast<uint8_t>(s.owner & 0xFF);
    }
    else
    {
        a.state[0] = a.state[3];
        a.state[1] = a.state[2];
        palette = s.palette;
    }
    sec.ceiling_shade = static_cast<int8_t>(a.state[1]);
    sec.floor_shade = static_cast<int8_t>(a.state[1]);
    for (wall_link_t w : sector_walls(s.sector))
    {
        wall_rec& wl = walls[w.wall];
        // The palette is set before the high tag test, so a wall with high tag 1 still changes
        // palette but keeps its shade.
        wl.palette = palette;
        if (wl.hitag == 1)
        {
            continue;
        }
        wl.shade = static_cast<int8_t>(a.state[0]);
        if ((wl.cstat & WALL_SWAP_BOTTOM) != 0 && wall_ok(wl.other_wall))
        {
            walls[wl.other_wall].shade = wl.shade;
        }
    }
    reshade_wall_sprites(s.sector);
    // The release comes last, so the sector gets one more full update before the effector goes.
    if (a.state[4] != 0)
    {
        release_sprite(i);
    }
}

// ---- Effects 8 and 9: door light fade ----

static int8_t clamped_shade(int32_t v, int32_t lo, int32_t hi)
{
    // The lower bound is tested last and therefore wins when the bounds are crossed: value 5 with
    // lo 10 and hi 0 first becomes 0, then 10.
    if (v > hi)
    {
        v = hi;
    }
    if (v < lo)
    {
        v = lo;
    }
    return static_cast<int8_t>(v);
}

// Follows a door by changing shades only while its ceiling is animated, or for a short timed run
// once state[4] is nonzero. One effector drives every matching effector's sector, so the light
// beyond the door fades as well.
static void door_fade(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    if (a.state[4] != 0)
    {
        a.state[4]++;
        // Started at 1, the counter gives seven fading calls at 2 to 8, and the eighth call
        // releases the effector.
        if (a.state[4] >= 9)
        {
            release_sprite(i);
            return;
        }
    }
    else if (!ceiling_animated(s.sector))
    {
        return;
    }
    int32_t c = a.state[3];
    // state[3] is the step. A negative sector low tag or the timed run turns it around, and effect
    // 9 turns it once more, so it fades opposite to effect 8. A step of 2 in a sector with a
    // negative tag becomes -2 for effect 8 and 2 for effect 9.
    if (sec.lotag < 0 || a.state[4] != 0)
    {
        c = -c;
    }
    if (s.lotag == 9)
    {
        c = -c;
    }
    for (int16_t k : status_sprites{STATUS_EFFECTORS})
    {
        const sprite_rec& e = sprites[k];
        const actor_rec& ea = actors[k];
        // Only effectors with the same low tag and high tag take part. Each supplies its own
        // limits: its shade as the lower one, and state[2], state[0] and state[1] as the upper
        // ones for walls, floor and ceiling.
        if (e.lotag != s.lotag || e.hitag != s.hitag || !sector_ok(e.sector))
        {
            continue;
        }
        for (wall_link_t w : sector_walls(e.sector))
        {
            wall_rec& wl = walls[w.wall];
            if (wl.hitag == 1)
            {
                continue;
            }
            wl.shade = clamped_shade(wl.shade + c, e.shade, ea.state[2]);
            // The far side of the wall gets the same shade whatever the wall's flags are, unless
            // its own high tag is 1.
            if (wall_ok(wl.other_wall) && walls[wl.other_wall].hitag != 1)
            {
                walls[wl.other_wall].shade = wl.shade;
            }
        }
        sector_rec& es = sectors[e.sector];
        es.floor_shade = clamped_shade(es.floor_shade + c, e.shade, ea.state[0]);
        es.ceiling_shade = clamped_shade(es.ceiling_shade + c, e.shade, ea.state[1]);
    }
}

// ---- Effect 10: door auto-close timer ----

static void door_timer(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    // Read as unsigned because a low tag with its top bit set is negative as a signed word and
    // could never equal 32791.
    uint16_t t = static_cast<uint16_t>(sec.lotag);
    int32_t low = t & 0xFF;
    bool open = sec.ceiling_height < sec.floor_height;
    // The timer runs for kind 27 in any position and for the others while the sector is open. Kind
    // 23 is the exception: it counts only at 32791, which is 32768 + 23. In any other state the
    // count goes back to 0.
    if (!(low == 27 || (open && low != 23) || t == 32791))
    {
        a.state[0] = 0;
        return;
    }
    // A player in the sector pauses the count without clearing it, except for kinds 0, 27, 30 and
    // 31, which go on counting.
    if (low != 27 && low != 0 && low != 30 && low != 31 && player_in_sector(s.sector) >= 0)
    {
        return;
    }
    // With a high tag of 5, five calls raise the count to 5 and the sixth goes on to the trigger.
    if (a.state[0] < s.hitag)
    {
        a.state[0]++;
        return;
    }
    // For these kinds the trigger waits until the ceiling has stopped moving. The count is kept,
    // so it fires on the first call after that.
    if ((low >= 20 && low <= 22) || low == 26)
    {
        if (ceiling_animated(s.sector))
        {
            return;
        }
    }
    if (effector_seams.trigger_sector != nullptr)
    {
        effector_seams.trigger_sector(s.sector, i);
    }
    a.state[0] = 0;
}

// ---- Effect 12: light switch sector ----

static void light_switch(int16_t i)
{
    // state[0] is the stage: 1 fades toward the effector's shade, 2 means arrived, and 3 asks for
    // the stored shades back. A state[3] of 1 also restores them and then releases the effector.
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    if (a.state[0] == 3 || a.state[3] == 1)
    {
        // Restoring takes a single call, unlike the fade: walls and floor return to state[1], the
        // ceiling to state[2], and palettes to 0.
        sec.floor_palette = 0;
        sec.ceiling_palette = 0;
        for (wall_link_t w : sector_walls(s.sector))
        {
            if (walls[w.wall].hitag != 1)
            {
                walls[w.wall].shade = static_cast<int8_t>(a.state[1]);
                walls[w.wall].palette = 0;
            }
        }
        sec.floor_shade = static_cast<int8_t>(a.state[1]);
        sec.ceiling_shade = static_cast<int8_t>(a.state[2]);
        a.state[0] = 0;
        reshade_wall_sprites(s.sector);
        if (a.state[3] == 1)
        {
            release_sprite(i);
            return;
        }
    }
    if (a.state[0] == 1)
    {
        // The floor alone decides when the fade ends. The steps are 2 wide, so it can pass the
        // goal by one: from 9 toward 4 the floor goes 7, 5, 3, and the next call sets stage 2.
        if (s.shade < sec.floor_shade)
        {
            sec.ceiling_shade = static_cast<int8_t>(sec.ceiling_shade - 2);
            sec.floor_shade = static_cast<int8_t>(sec.floor_shade - 2);
            sec.ceiling_palette = s.palette;
            sec.floor_palette = s.palette;
            for (wall_link_t w : sector_walls(s.sector))
            {
                if (walls[w.wall].hitag != 1)
                {
                    walls[w.wall].shade = static_cast<int8_t>(walls[w.wall].shade - 2);
                    walls[w.wall].palette = s.palette;
                }
            }
        }
        else
        {
            a.state[0] = 2;
        }
        reshade_wall_sprites(s.sector);
    }
}

// ---- Effect 13: blasting ceiling or floor ----

// Moves the word toward the goal by at most step.
static void approach(int32_t& v, int32_t goal, int32_t step)
{
    // Lands exactly on the goal instead of swinging around it: from 100 toward 130 by 20 gives
    // 120, then 130.
    int32_t gap = wrap_sub(goal, v);
    v = abs32(gap) <= step ? goal : wrap_add(v, gap > 0 ? step : -step);
}

static void blasting_surface(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    // state[2] is both the start signal and the clock; at 0 the effector stays idle.
    if (a.state[2] == 0)
    {
        return;
    }
    // Set-up keeps the ceiling in state[1] and the floor in state[0]: each goes back to its own.
    int32_t g = wrap_add(wrap_mul(s.vel_y, 32), 1);
    // At angle 512 only one surface moves, chosen by the owner field as a flag: nonzero for the
    // ceiling, 0 for the floor. At other angles the floor moves in steps while the ceiling jumps
    // to its height at once. The added 1 in the step keeps it above 0 when vel_y is 0.
    if (s.angle == 512)
    {
        if (s.owner != 0)
        {
            approach(sec.ceiling_height, a.state[1], g);
        }
        else
        {
            approach(sec.floor_height, a.state[0], g);
        }
    }
    else
    {
        approach(sec.floor_height, a.state[0], g);
        sec.ceiling_height = a.state[1];
    }
    // state[3] goes from 1 to 2 so that this part runs once; a second run would flip the parallax
    // bit back.
    if (a.state[3] == 1)
    {
        sec.ceiling_flags = static_cast<int16_t>(sec.ceiling_flags ^ SURFACE_PARALLAX);
        a.state[3] = 2;
        if (s.angle == 512)
        {
            for (wall_link_t w : sector_walls(s.sector))
            {
                walls[w.wall].shade = s.shade;
            }
            sec.floor_shade = s.shade;
            // scan_word is used as a sector number here: that sector's ceiling supplies the
            // picture and shade of the sky. If it is out of range, the old ceiling picture stays.
            int16_t sky = players[0].scan_word;
            if (sector_ok(sky))
            {
                sec.ceiling_tile = sectors[sky].ceiling_tile;
                sec.ceiling_shade = sectors[sky].ceiling_shade;
            }
        }
    }
    a.state[2]++;
    // Started at 1, the clock passes 256 on the 256th call, which ends the effect.
    if (a.state[2] > 256)
    {
        release_sprite(i);
        return;
    }
    // An exact match, so the seven pieces of scrap are thrown once, on the second call of a clock
    // started at 1.
    if (a.state[2] == 3 && s.angle != 512 && effector_seams.spawn_scrap != nullptr)
    {
        effector_seams.spawn_scrap(i, 7);
    }
}

// ---- Effect 19: breaking force-field ceiling ----

static bool explosion_in(int16_t sector)
{
    // The status test ignores sprites that show the explosion picture but are on another list.
    for (int k : sector_sprites{sector})
    {
        if (sprites[k].tile == PICTURE_EXPLOSION && sprites[k].status == STATUS_MISC)
        {
            return true;
        }
    }
    return false;
}

// state[0] leads through three stages: 0 waits for an explosion in the sector, 1 strips the
// force-field walls, and 2 lowers the ceiling to the floor. The stages are tested one after
// another without returning, so a single call can pass through all of them.
static void force_field_ceiling(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    if (a.state[0] == 0)
    {
        if (!explosion_in(s.sector))
        {
            return;
        }
        if (effector_seams.show_player_quote != nullptr)
        {
            effector_seams.show_player_quote(QUOTE_FORCE_FIELD_DOWN, my_player);
        }
        // This loop also meets the effector itself: its low tag is 19, its high tag matches and
        // its state[0] is still 0, so it sets its own stage to 1. That is what lets the next block
        // run in the same call.
        for (int16_t k : status_sprites{STATUS_EFFECTORS})
        {
            sprite_rec& e = sprites[k];
            if (e.hitag != s.hitag)
            {
                continue;
            }
            // Effectors of low tag 0 take shade and palette from their owner sprite, so the owner
            // must be valid before it is read. The other kinds are started by state[0] and get
            // this effector as their owner.
            if (e.lotag == 0 && sprite_ok(e.owner) && sector_ok(e.sector))
            {
                sector_rec& es = sectors[e.sector];
                es.ceiling_shade = sprites[e.owner].shade;
                es.floor_shade = sprites[e.owner].shade;
                es.ceiling_palette = sprites[e.owner].palette;
                es.floor_palette = sprites[e.owner].palette;
            }
            else if ((e.lotag == 1 || e.lotag == 12 || e.lotag == 19) && actors[k].state[0] == 0)
            {
                actors[k].state[0] = 1;
                e.owner = i;
            }
        }
    }
    if (a.state[0] == 1)
    {
        a.state[0] = 2;
        for (wall_link_t w : sector_walls(s.sector))
        {
            wall_rec& wl = walls[w.wall];
            // Only walls that show the force-field mask are changed. Both sides lose the mask and
            // every flag outside WALL_KEPT_BITS, so neither side keeps the barrier's flags.
            if (wl.mask_tile != PICTURE_FORCE_FIELD_MASK)
            {
                continue;
            }
            wl.mask_tile = 0;
            wl.cstat = static_cast<int16_t>(wl.cstat & WALL_KEPT_BITS);
            if (wall_ok(wl.other_wall))
            {
                walls[wl.other_wall].mask_tile = 0;
                walls[wl.other_wall].cstat =
                    static_cast<int16_t>(walls[wl.other_wall].cstat & WALL_KEPT_BITS);
            }
        }
    }
    if (a.state[0] != 2)
    {
        return;
    }
    // While there is still a gap, a positive vel_y brings the ceiling down and the call ends. Once
    // it meets or passes the floor it is set exactly to the floor height, so the two never stay
    // crossed.
    if (sec.ceiling_height < sec.floor_height)
    {
        sec.ceiling_height = wrap_add(sec.ceiling_height, s.vel_y);
        if (sec.ceiling_height < sec.floor_height)
        {
            return;
        }
    }
    sec.ceiling_height = sec.floor_height;
    for (int16_t k : status_sprites{STATUS_EFFECTORS})
    {
        const sprite_rec& e = sprites[k];
        // Reached only once the ceiling is down. Each matching effector of low tag 0 copies the
        // floor light of its owner's sector to both surfaces of its own sector, and the owner's
        // state[0] becomes 2.
        if (e.lotag != 0 || e.hitag != s.hitag || !sprite_ok(e.owner) || !sector_ok(e.sector) ||
            !sector_ok(sprites[e.owner].sector))
        {
            continue;
        }
        const sector_rec& from = sectors[sprites[e.owner].sector];
        sector_rec& es = sectors[e.sector];
        es.ceiling_palette = from.floor_palette;
        es.floor_palette = from.floor_palette;
        es.ceiling_shade = from.floor_shade;
        es.floor_shade = from.floor_shade;
        actors[e.owner].state[0] = 2;
    }
    release_sprite(i);
}

// ---- Effect 28: lightning ----

static void hurt_near_bolt(int16_t bolt)
{
    // Only the nearest player, and only within 768 units, is hurt. Without the hook the player is
    // -1, and nothing happens.
    int32_t d = INT32_MAX;
    int16_t p = effector_seams.nearest_player != nullptr
                    ? effector_seams.nearest_player(bolt, &d)
                    : -1;
    if (p < 0 || p >= MAX_PLAYERS || d >= 768)
    {
        return;
    }
    int16_t body = players[p].body_sprite;
    if (effector_seams.sound_play_sprite != nullptr && sprite_ok(body))
    {
        // The zapped sound is not started again while it is still playing; the spark sound is
        // played for every hit.
        if (effector_seams.sound_is_playing == nullptr ||
            !effector_seams.sound_is_playing(SOUND_ZAPPED))
        {
            effector_seams.sound_play_sprite(SOUND_ZAPPED, body);
        }
        effector_seams.sound_play_sprite(SOUND_SPARK, body);
    }
    if (effector_seams.flash_player_view != nullptr)
    {
        effector_seams.flash_player_view(p, 32);
    }
    // Damage is 8 to 15. The number is drawn before the body is checked, so it is used up even
    // when there is no body to hurt.
    int32_t hurt = (engine_random() & 7) + 8;
    if (sprite_ok(body))
    {
        sprites[body].aux = static_cast<int16_t>(sprites[body].aux - hurt);
    }
}

// A view player out of range, or one in no valid sector, sees nothing, and the line-of-sight test
// is skipped.
static bool viewer_sees(int16_t i)
{
    if (view_player < 0 || view_player >= MAX_PLAYERS)
    {
        return false;
    }
    const player_rec& p = players[view_player];
    const sprite_rec& s = sprites[i];
    return sector_ok(p.sector) &&
           has_line_of_sight(p.pos_x, p.pos_y, p.pos_z, p.sector, s.x, s.y, s.z, s.sector) != 0;
}

static void set_view_visibility(int32_t v)
{
    if (view_player >= 0 && view_player < MAX_PLAYERS)
    {
        players[view_player].visibility = v;
    }
}

// After the delay in state[5], a nearby player starts a storm of 64 to 575 calls, timed by
// fractions of its length. With length 80, the far thunder sounds at 10, bolts may strike from 11
// to 19, they are hidden at 20, the near thunder sounds at 40, and call 81 ends it.
static void lightning(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[5] > 0)
    {
        a.state[5]--;
        return;
    }
    if (a.state[0] == 0)
    {
        // Without the hook the distance stays at its maximum, so no storm starts.
        int32_t d = INT32_MAX;
        if (effector_seams.nearest_player != nullptr)
        {
            effector_seams.nearest_player(i, &d);
        }
        if (d > 15500)
        {
            return;
        }
        a.state[0] = 1;
        a.state[1] = (engine_random() & 511) + 64;
        a.state[2] = 0;
    }
    a.state[2]++;
    int32_t t = a.state[2];
    int32_t len = a.state[1];
    if (t > len)
    {
        a.state[0] = 0;
        // Puts the view back to the standard visibility whatever the last flash left, and state[0]
        // at 0 lets a new storm begin.
        set_view_visibility(game_settings.standard_visibility);
        return;
    }
    if (t == len / 2)
    {
        effector_sound(SOUND_THUNDER_NEAR, i);
    }
    if (t == len / 8)
    {
        effector_sound(SOUND_THUNDER_FAR, i);
    }
    if (t == len / 4)
    {
        // The strike phase ends here: matching bolts are all hidden, so one left visible by the
        // last strike does not stay.
        for (int16_t k : status_sprites{STATUS_SCENERY})
        {
            if (sprites[k].tile == PICTURE_LIGHTNING_BOLT && sprites[k].hitag == s.hitag)
            {
                sprites[k].cstat = static_cast<int16_t>(sprites[k].cstat | SPRITE_INVISIBLE);
            }
        }
        return;
    }
    if (t <= len / 8 || t >= len / 4)
    {
        return;
    }
    // The flash byte is drawn whether or not this machine's viewer sees the effector, so
    // every machine draws the same numbers.
    int32_t flash = engine_random() & 255;
    bool odd = (t & 1) != 0;
    // The view flashes only on odd calls, when the effector is in sight and the byte is above 62;
    // otherwise the standard value is restored.
    set_view_visibility(viewer_sees(i) && flash > 62 && odd ? 0
                                                            : game_settings.standard_visibility);
    int32_t steps = 0;
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_SCENERY); w.sprite >= 0 && steps < SPRITE_LIMIT;
         w.step(), steps++)
    {
        int16_t k = w.sprite;
        sprite_rec& bolt = sprites[k];
        if (bolt.tile != PICTURE_LIGHTNING_BOLT || bolt.hitag != s.hitag)
        {
            continue;
        }
        // The draw stands left of the odd test, so short-circuiting cannot skip it and even calls
        // use up numbers too. On odd calls a bolt strikes for 33 of 256 values, and the break then
        // leaves the later bolts as they are.
        if ((engine_random() & 255) > 222 && odd)
        {
            bolt.cstat = static_cast<int16_t>(bolt.cstat & ~SPRITE_INVISIBLE);
            spawn_sprite(k, PICTURE_SMOKE);
            hurt_near_bolt(k);
            break;
        }
        bolt.cstat = static_cast<int16_t>(bolt.cstat | SPRITE_INVISIBLE);
    }
}

// ---- Effect 35: fire column ----

static void fire_column(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    // Heights grow downward, so this is true once the ceiling has sunk below the effector. Smoke
    // then pours out in eight tries per call.
    if (s.z < sec.ceiling_height)
    {
        for (int32_t n = 0; n < 8; n++)
        {
            // The turn is added to the effector's own angle before each spawn and stays there, so
            // the direction keeps drifting between tries and between calls.
            s.angle = static_cast<int16_t>(s.angle + (engine_random() & 511));
            int16_t k = spawn_sprite(i, PICTURE_SMOKE);
            // A failed spawn skips its speed and explosion draws, so the count of random numbers
            // depends on the spawn succeeding.
            if (k < 0)
            {
                continue;
            }
            sprites[k].vel_x = static_cast<int16_t>((engine_random() & 127) + 96);
            move_sprite_by_velocity(k, CLIP_MASK_EFFECTS);
            place_sprite(k);
            // True for 17 of 256 values, so explosions are much rarer than smoke.
            if ((engine_random() & 255) > 238)
            {
                spawn_sprite(i, PICTURE_EXPLOSION);
            }
        }
    }
    // state[0] at 0 lowers the ceiling by vel_y until it is more than 8192 below the effector. The
    // other stage raises it four times as fast to the height in state[4], and the cycle starts
    // again.
    if (a.state[0] == 0)
    {
        sec.ceiling_height = wrap_add(sec.ceiling_height, s.vel_y);
        // The sinking ceiling pushes the floor down ahead of it, so the sector never has a
        // negative height. The way up does not raise the floor again.
        if (sec.floor_height < sec.ceiling_height)
        {
            sec.floor_height = sec.ceiling_height;
        }
        if (wrap_add(s.z, 8192) < sec.ceiling_height)
        {
            a.state[0] = 1;
        }
    }
    else
    {
        sec.ceiling_height = wrap_sub(sec.ceiling_height, wrap_mul(s.vel_y, 4));
        if (sec.ceiling_height <= a.state[4])
        {
            sec.ceiling_height = a.state[4];
            a.state[0] = 0;
        }
    }
}

// ---- Effect 128: cracking wall; 130 and 131: fire blasts ----

static void cracking_wall(int16_t i)
{
    // state[2] names the wall, state[0] counts calls and state[1] is how many calls the cracking
    // lasts. A bad wall number releases the effector at once.
    actor_rec& a = actors[i];
    int32_t w = a.state[2];
    if (!wall_ok(w))
    {
        release_sprite(i);
        return;
    }
    wall_rec& wl = walls[w];
    // The old mask kind is cleared before the masked flag is set, so the two cannot combine. The
    // far side loses its one-way flag instead.
    wl.cstat = static_cast<int16_t>((wl.cstat & ~WALL_MASK_KIND) | WALL_MASKED);
    int32_t other = wl.other_wall;
    if (wall_ok(other))
    {
        walls[other].cstat = static_cast<int16_t>((walls[other].cstat & ~WALL_ONE_WAY) | WALL_MASKED);
        // Both sides step together so that they show the same stage of the crack; a wall without a
        // far side keeps its picture.
        wl.mask_tile++;
        walls[other].mask_tile++;
    }
    // Counted after the picture step: with state[1] at 3, three calls advance the picture, and the
    // third also clears the flags and releases the effector.
    a.state[0]++;
    if (a.state[0] < a.state[1])
    {
        return;
    }
    wl.cstat = static_cast<int16_t>(wl.cstat & WALL_KEPT_BITS);
    if (wall_ok(other))
    {
        walls[other].cstat = static_cast<int16_t>(walls[other].cstat & WALL_KEPT_BITS);
    }
    release_sprite(i);
}

// Life is the number of calls that may spawn a blast; the call after them releases the effector. A
// higher threshold makes blasts rarer, and size_mask limits how large they get.
static void fire_blasts(int16_t i, int32_t life, int32_t threshold, int32_t size_mask)
{
    actor_rec& a = actors[i];
    a.state[0]++;
    if (a.state[0] > life)
    {
        release_sprite(i);
        return;
    }
    if ((engine_random() & 255) < threshold)
    {
        return;
    }
    const sector_rec& sec = sectors[sprites[i].sector];
    int16_t k = spawn_sprite(i, PICTURE_EXPLOSION);
    if (k < 0)
    {
        return;
    }
    sprite_rec& b = sprites[k];
    // The added 2 keeps a blast from having no size: mask 7 gives 2 to 9, and mask 3 gives 2 to 5.
    uint8_t size = static_cast<uint8_t>((engine_random() & size_mask) + 2);
    b.scale_x = size;
    b.scale_y = size;
    // A closed sector has no room between its surfaces: the blast sits on its floor.
    int32_t span = wrap_sub(sec.floor_height, sec.ceiling_height);
    // The span test also prevents a remainder by zero. Otherwise the blast lies between the floor
    // and one unit below the ceiling: with floor 1000 and ceiling 0, z runs from 1000 down to 1.
    b.z = wrap_sub(sec.floor_height, span > 0 ? engine_random() % span : 0);
    // Turns the blast by -254 to 256 before it is moved once at a speed of 0 to 127.
    b.angle = static_cast<int16_t>(b.angle + 256 - engine_random() % 511);
    b.vel_x = static_cast<int16_t>(engine_random() & 127);
    move_sprite_by_velocity(k, CLIP_MASK_EFFECTS);
}

// True means that the low tag belongs to this group, not that anything changed. A handler may have
// released the sprite, so the caller must not count on it still being there. The sprite must be in
// a valid sector, since handlers such as the flickers index the sector table with it directly.
bool run_light_effect(int16_t i)
{
    switch (sprites[i].lotag)
    {
    case 3:
        switchable_flicker(i);
        return true;
    case 4:
        permanent_flicker(i);
        return true;
    case 8:
    case 9:
        door_fade(i);
        return true;
    case 10:
        door_timer(i);
        return true;
    case 12:
        light_switch(i);
        return true;
    case 13:
        blasting_surface(i);
        return true;
    case 19:
        force_field_ceiling(i);
        return true;
    case 27:
        // The angle is saved only while record_state is nonzero; otherwise the effect does nothing
        // but is still reported as handled.
        if (game_settings.record_state != 0)
        {
            actors[i].saved_angle = sprites[i].angle;
        }
        return true;
    case 28:
        lightning(i);
        return true;
    case 33:
        // The quake clock is tested first, so no random number is drawn while it is 0. During a
        // quake, one low-bit value in eight drops a single piece of scrap.
        if (effector_seams.earthquake_time != nullptr && *effector_seams.earthquake_time != 0 &&
            (engine_random() & 7) == 0 && effector_seams.spawn_scrap != nullptr)
        {
            effector_seams.spawn_scrap(i, 1);
        }
        return true;
    case 35:
        fire_column(i);
        return true;
    case 128:
        cracking_wall(i);
        return true;
    case 130:
        // Up to 80 calls, each with 65 chances in 256 of a blast; effect 131 has 40 calls with 33
        // in 256 and smaller blasts.
        fire_blasts(i, 80, 191, 7);
        return true;
    case 131:
        fire_blasts(i, 40, 223, 3);
        return true;
    default:
        return false;
    }
}
