// Status list 5, effects and debris: the scripted effects, flickering lights, glass shards,
// blood pools, falling money and paper, scrap, splashes, gibs, arc pieces and trails, smoke
// rings, bubbles, the egg's pieces, the lights of explosives and the secret exit button.
#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/world_links.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/script/script_run.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actor_updates_local.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/sector_predicates.h"

// Runs one tic for the sprites on the effects and debris status list. update_misc walks the list
// and update_one picks a handler by the sprite's current tile, so a handler that changes the tile
// also decides who handles the sprite next tic. Handlers keep their progress in the actor record's
// state slots, whose meaning differs from one handler to the next. A handler that releases its
// sprite does nothing more with it. The flickering lights also read tic_random, so the walk
// belongs after the tic's draw in simulate_game_tic.
static constexpr int16_t PIC_EXIT_BUTTON = 142;  // 142..145
static constexpr int16_t PIC_SHARD = 1031;       // 1031..1033
static constexpr int16_t PIC_PUKE_POOL = 4389;
static constexpr int16_t PIC_TIRE = 990;         // its pools are bigger
// For money, mail and paper the next picture number is the landed sheet: falling_paper adds 1 on
// landing and update_one then matches the number plus 1.
static constexpr int16_t PIC_MONEY = 1233;
static constexpr int16_t PIC_MAIL = 4410;
static constexpr int16_t PIC_PAPER = 4460;
static constexpr int16_t PIC_SCRAP = 2390;       // 2390..2419
// Lies inside the scrap range, so it falls and turns as scrap does and differs only when it
// reaches the floor.
static constexpr int16_t PIC_SCRAP_SPAWNER = 2400;
static constexpr int16_t PIC_BODY_PART = 2286;   // what a gib becomes on the floor
static constexpr int16_t PIC_ARC = 1647;
static constexpr int16_t PIC_ARC_SEGMENT = 1860;
static constexpr int16_t PIC_ARC_END = 1861;
static constexpr int16_t PIC_LASER = 1625;
static constexpr int16_t PIC_SHELL = 2533;
static constexpr int16_t PIC_SHELL_2 = 2535;
static constexpr int16_t PIC_EGG = 2590;
static constexpr int16_t PIC_LIGHT = 3999;
static constexpr int16_t PIC_LIGHT_2 = 4095;

static constexpr int16_t SND_SPLASH = 22;

static bool scripted_effect(int16_t p)
{
    return in_list(p, {661, 1261, 1620, 1630, 1656, 1671, 1890, 2200, 2219, 2270, 2310, 2329, 2612});
}

// The floor picture is in the list too, so a landed piece still comes back to gib_piece, which
// ages and releases it.
static bool gib(int16_t p)
{
    return in_list(p, {1520, 1528, 1536, 1768, 1772, 1776, 2201, 2205, 2209, 2245, 2250, 2255, 2260,
                       2265, PIC_BODY_PART});
}

// state[0] is the press counter: 0 means untouched, and once something else sets it nonzero it
// counts up by 1 per tic. The tile changes at 7 and 15. The owner sprite names the player; when it
// yields none, the button still animates but no level end is started.
static void exit_button(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[0] == 0)
    {
        return;
    }
    a.state[0]++;
    int16_t p = player_of_sprite(s.owner);
    if (a.state[0] == 7)
    {
        s.tile = PIC_EXIT_BUTTON + 1;
    }
    else if (a.state[0] == 15)
    {
        s.tile = PIC_EXIT_BUTTON + 2;
        if (p >= 0)
        {
            // Starts the level-end timer. The last button picture waits for this same timer to
            // read 26, so it depends on the timer being advanced elsewhere.
            players[p].level_end_timer = 1;
        }
    }
    if (p >= 0 && players[p].level_end_timer == 26)
    {
        s.tile = PIC_EXIT_BUTTON + 3;
    }
}

// All lights share one random value per tic, so lights with the same tag change together. With
// lotag 4 the divisor is 5: a tic_random of 100 gives 20, above 4, and shade -127; a value of 15
// gives 3 and shade 127. Of the 32 masked results, 27 select -127.
static void flicker(int16_t i)
{
    sprite_rec& s = sprites[i];
    // A tag of -1 would divide by zero: it flickers as tag 0 does.
    int32_t by = s.lotag + 1 != 0 ? s.lotag + 1 : 1;
    s.shade = static_cast<int8_t>(((tic_random / by) & 31) > 4 ? -127 : 127);
}

// state[0] counts bounces. A shard bounces three times, halving its size each time, and the call
// that finds the count at 3 releases it.
static void glass_shard(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    actor_fall(i);
    if (s.vel_z > 4096)
    {
        s.vel_z = 4096;
    }
    if (s.z == a.floor_z - 256 && a.state[0] < 3)
    {
        // Negative speed is upward, and each bounce is weaker: the first gives -768 to -1279, the
        // second -512 to -1023, the third -256 to -767. Under water these are halved.
        int32_t vz = a.state[0] * 256 - (engine_random() & 511) - 768;
        if (sectors[s.sector].lotag == SECTOR_UNDERWATER)
        {
            vz >>= 1;
        }
        s.vel_z = static_cast<int16_t>(vz);
        s.scale_x = static_cast<uint8_t>(s.scale_x >> 1);
        s.scale_y = static_cast<uint8_t>(s.scale_y >> 1);
        if (random_high_byte() > 158)
        {
            set_sprite_position(i, s.x, s.y, s.z);
        }
        a.state[0]++;
    }
    else if (a.state[0] == 3)
    {
        release_sprite(i);
        return;
    }
    if (s.vel_x > 0)
    {
        s.vel_x = static_cast<int16_t>(s.vel_x - 2 < 0 ? 0 : s.vel_x - 2);
        // Bits 2 and 3 of cstat are the two mirror flags. Because the speed drops by 2 per tic,
        // the flags alternate and the shard seems to tumble: speed 8 becomes 6 and gives 8, then 4
        // gives 0. The assignment replaces all other cstat bits.
        s.cstat = static_cast<int16_t>((s.vel_x & 3) << 2);
    }
    else
    {
        s.vel_x = 0;
    }
    move_sprite_by_velocity(i, CLIP_MASK_MOVE);
}

// state[0] marks the first-tic setup as done, state[2] counts 32 tics of growth, and state[3] is 1
// while the nearest player's present step has already been counted.
static void blood_pool(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[0] == 0)
    {
        a.state[0] = 1;
        // The pool is kept only on a level floor; a sloped one drops it before it enters the decal
        // limit.
        if ((sectors[s.sector].floor_flags & SURFACE_SLOPED) != 0)
        {
            release_sprite(i);
            return;
        }
        limit_decal_of(i);
    }
    actor_fall(i);
    int32_t d = 0;
    int16_t p = nearest_to(i, &d);
    s.z = a.floor_z - 256;
    bool from_tire = a.hit_picture == PIC_TIRE;
    if (a.state[2] < 32)
    {
        a.state[2]++;
        uint8_t limit = from_tire ? 64 : 32;
        // The limit is tested before the random 0 to 3 is added, so a side can pass it slightly:
        // 31 can become 34. Either side reaching the limit stops both.
        if (s.scale_x < limit && s.scale_y < limit)
        {
            s.scale_x = static_cast<uint8_t>(s.scale_x + (engine_random() & 3));
            s.scale_y = static_cast<uint8_t>(s.scale_y + (engine_random() & 3));
        }
    }
    // Leaving the pool clears state[3], so the next step counts anew. A pool worn down to 6 or
    // less on either side no longer harms or marks anyone.
    if (d >= 844 || s.scale_x <= 6 || s.scale_y <= 6)
    {
        a.state[3] = 0;
        return;
    }
    player_rec& pl = players[p];
    // This comes before the state[3] test, so standing in the pool keeps risking damage every tic,
    // while footprints are given once per step. Boots take the wear in place of health.
    if (s.palette == 0 && random_byte() < 16 && s.tile != PIC_PUKE_POOL)
    {
        if (pl.boots_amount > 0)
        {
            pl.boots_amount--;
        }
        else
        {
            hurt_player(p, 16, 1);
        }
    }
    if (a.state[3] == 1)
    {
        return;
    }
    a.state[3] = 1;
    pl.footprint_count = static_cast<uint8_t>(from_tire ? 10 : 3);
    pl.footprint_pal = s.palette;
    pl.footprint_shade = s.shade;
    // Only a fully grown pool shrinks, once per step. The test above guarantees sides over 6, so
    // the unsigned subtraction can't wrap: 32 goes to 26, 20, 14, 8 and 2, then the pool is inert.
    if (a.state[2] == 32)
    {
        s.scale_x = static_cast<uint8_t>(s.scale_x - 6);
        s.scale_y = static_cast<uint8_t>(s.scale_y - 6);
    }
}

static bool blood_pool_near(const sprite_rec& s)
{
    // The counter ends the walk if the list's links form a loop.
    for (int16_t k = status_list_head[STATUS_MISC], n = 0; k >= 0 && n < SPRITE_LIMIT;
         k = status_list_next[k], n++)
    {
        if (sprites[k].tile == PIC_BLOOD_POOL && sprite_distance2(s, sprites[k]) < 348)
        {
            return true;
        }
    }
    return false;
}

// state[0] is the phase of the sway. It advances by a random 0 to 63 per tic, so sheets dropped
// together drift apart.
static void falling_paper(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    s.vel_x = static_cast<int16_t>((engine_random() & 7) + (sine_table[a.state[0] & 2047] >> 9));
    a.state[0] += engine_random() & 63;
    int32_t phase = a.state[0] & 2047;
    // Falling speed is gained only in this part of the 2048-step cycle, which makes the descent
    // uneven. Under water the speed limit is 64, not 144.
    if (phase > 512 && phase < 1596)
    {
        int32_t limit = sectors[s.sector].lotag == SECTOR_UNDERWATER ? 64 : 144;
        if (s.vel_z < limit)
        {
            s.vel_z = static_cast<int16_t>(s.vel_z + (gravity >> 5) + (engine_random() & 7));
        }
    }
    move_sprite_by_velocity(i, CLIP_MASK_MOVE);
    if ((engine_random() & 3) == 0)
    {
        set_sprite_position(i, s.x, s.y, s.z);
    }
    // The move can leave the sprite without a valid sector, and the floor lookup below needs one.
    if (!is_map_sector(s.sector))
    {
        release_sprite(i);
        return;
    }
    int32_t floor = floor_height_at(s.sector, s.x, s.y);
    if (s.z > floor)
    {
        s.z = floor;
        limit_decal_of(i);
        s.tile++;
        if (blood_pool_near(s))
        {
            s.palette = 2;
        }
    }
}

static void landed_paper(int16_t i)
{
    sprite_rec& s = sprites[i];
    // Read again each tic so that the sheet follows a floor that moves.
    s.z = floor_height_at(s.sector, s.x, s.y);
    actors[i].floor_z = s.z;
}

// state[0] is the animation frame and state[1] halves its rate, so the frame advances every second
// tic. Motion uses only vel_x and the angle, which leaves vel_y free to carry the picture a
// spawner drops.
static void scrap(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    s.vel_x = static_cast<int16_t>(s.vel_x > 0 ? s.vel_x - 1 : 0);
    // The steps below write x, y and z directly. The position is set through the engine only while
    // the falling speed passes through this band, not on every tic.
    if (s.vel_z > 1024 && s.vel_z < 1280)
    {
        set_sprite_position(i, s.x, s.y, s.z);
    }
    if (s.z >= sectors[s.sector].floor_height - 512)
    {
        if (s.tile == PIC_SCRAP_SPAWNER && s.vel_y > 0 && is_picture(s.vel_y))
        {
            int16_t j = spawn_at(i, s.vel_y);
            if (j >= 0)
            {
                set_sprite_position(j, s.x, s.y, s.z);
                actor_probe_floor_ceiling(j);
                // The tags are cleared so that the new sprite starts with none, whatever the spawn
                // gave it.
                sprites[j].hitag = 0;
                sprites[j].lotag = 0;
            }
        }
        release_sprite(i);
        return;
    }
    if (a.state[1] < 1)
    {
        a.state[1]++;
    }
    else
    {
        a.state[1] = 0;
        // The first eight scrap pictures run through frames 0 to 7, the others through 0 to 3.
        int32_t last = s.tile < PIC_SCRAP + 8 ? 7 : 3;
        a.state[0] = a.state[0] >= last ? 0 : a.state[0] + 1;
    }
    if (s.vel_z < 4096)
    {
        s.vel_z = static_cast<int16_t>(s.vel_z + gravity - 50);
    }
    s.x = wrap_add(s.x, (s.vel_x * cos_of(s.angle)) >> 14);
    s.y = wrap_add(s.y, (s.vel_x * sin_of(s.angle)) >> 14);
    s.z = wrap_add(s.z, s.vel_z);
}

// state[0] counts three tics per frame and state[3] counts five frames, so the splash is released
// on its 15th tic.
static void splash(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    a.state[0]++;
    // True on the first tic alone. A splash outside water is dropped here before it makes a sound.
    if (a.state[0] == 1 && a.state[3] == 0)
    {
        int16_t tag = sectors[s.sector].lotag;
        if (tag != SECTOR_SURFACE && tag != SECTOR_UNDERWATER)
        {
            release_sprite(i);
            return;
        }
        if (!sound_playing(SND_SPLASH))
        {
            play_at(SND_SPLASH, i);
        }
    }
    if (a.state[0] == 3)
    {
        a.state[0] = 0;
        a.state[3]++;
    }
    if (a.state[3] >= 5)
    {
        release_sprite(i);
    }
}

// In the air state[0] is the frame and state[1] a delay; on the floor state[1] becomes the age.
// state[5] bounds the whole life to 300 tics, wherever the piece is.
static void gib_piece(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    s.vel_x = static_cast<int16_t>(s.vel_x > 0 ? s.vel_x - 1 : 0);
    if (a.state[5] < 300)
    {
        a.state[5]++;
    }
    else
    {
        release_sprite(i);
        return;
    }
    if (s.vel_z > 1024 && s.vel_z < 1280)
    {
        set_sprite_position(i, s.x, s.y, s.z);
    }
    int32_t floor = floor_height_at(s.sector, s.x, s.y);
    // Floor and ceiling meet here, as in a closed door, so there is no room left for the piece.
    if (ceiling_height_at(s.sector, s.x, s.y) == floor)
    {
        release_sprite(i);
        return;
    }
    const sector_rec& sec = sectors[s.sector];
    // A landed piece is put exactly at floor - 512, so this test fails and it stays on the landing
    // path; if the floor drops, it falls again.
    if (s.z < floor - 512)
    {
        if (a.state[1] < 2)
        {
            a.state[1]++;
        }
        else if (sec.lotag != SECTOR_UNDERWATER)
        {
            a.state[1] = 0;
            bool limb = s.tile == 1520 || s.tile == 1528 || s.tile == 1536;
            int32_t last = limb ? 7 : 3;
            a.state[0] = a.state[0] >= last ? 0 : a.state[0] + 1;
        }
        if (s.vel_z < 6144)
        {
            if (sec.lotag == SECTOR_UNDERWATER)
            {
                // Sinking speeds up by 48 per tic and then holds at 1024. A piece that enters at
                // 3000 is cut to 1024 at once.
                s.vel_z = static_cast<int16_t>(s.vel_z < 1024 ? s.vel_z + 48 : 1024);
            }
            else
            {
                s.vel_z = static_cast<int16_t>(s.vel_z + gravity - 50);
            }
        }
        s.x = wrap_add(s.x, (s.vel_x * cos_of(s.angle)) >> 14);
        s.y = wrap_add(s.y, (s.vel_x * sin_of(s.angle)) >> 14);
        s.z = wrap_add(s.z, s.vel_z);
        return;
    }
    // state[2] makes the slope test happen on the first landing only.
    if (a.state[2] == 0)
    {
        if ((sec.floor_flags & SURFACE_SLOPED) != 0)
        {
            release_sprite(i);
            return;
        }
        a.state[2]++;
    }
    s.z = floor - 512;
    s.vel_x = 0;
    if (s.tile != PIC_BODY_PART)
    {
        s.tile = PIC_BODY_PART;
        // Both slots change meaning with the new picture, so the counts from the flight must not
        // carry over.
        a.state[0] = 0;
        a.state[1] = 0;
        return;
    }
    a.state[1]++;
    if ((a.state[1] & 3) == 0 && a.state[0] < 7)
    {
        a.state[0]++;
    }
    // The frame steps at ages 4, 8, 12, 16 and 20, so a piece that stays down shows frame 5 before
    // age 21 releases it.
    if (a.state[1] > 20)
    {
        release_sprite(i);
    }
}

static void arc_piece(int16_t i)
{
    int32_t d = 0;
    int16_t p = nearest_to(i, &d);
    if (d < 512)
    {
        hurt_player(p, 32, 4);
    }
}

// A piece of a trail lives for one tic.
static void one_tic_piece(int16_t i)
{
    sprite_rec& s = sprites[i];
    // The first visit sets the mark and the second finds it and releases the sprite, so aux can't
    // hold anything else for these pictures.
    if (s.aux == 999)
    {
        release_sprite(i);
        return;
    }
    s.aux = 999;
}

// Rises by 16 to 31 units per tic for 182 tics and grows taller by 1 on every ninth, 20 times in
// all. After that it stays where it is; nothing here releases it.
static void smoke_ring(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[0] >= 182)
    {
        return;
    }
    s.z = wrap_sub(s.z, (engine_random() & 15) | 16);
    a.state[0]++;
    if (a.state[0] % 9 == 0)
    {
        s.scale_y++;
    }
}

// On dry ground the forward speed is also the lifetime: it drops by 1 per tic and the shell is
// released once it has run out. Under water that release is not reached, and the frame turns every
// 9 tics instead of every 4.
static void shell(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    move_sprite_by_velocity(i, CLIP_MASK_MOVE);
    if (!is_map_sector(s.sector) || sectors[s.sector].floor_height + 6144 < s.z)
    {
        release_sprite(i);
        return;
    }
    if (sectors[s.sector].lotag == SECTOR_UNDERWATER)
    {
        if (++a.state[1] > 8)
        {
            a.state[1] = 0;
            a.state[0] = (a.state[0] + 1) & 3;
        }
        // Pulls the sinking speed back and forth around 128, so the shell bobs down slowly.
        s.vel_z = static_cast<int16_t>(s.vel_z < 128 ? s.vel_z + gravity / 13 : s.vel_z - 64);
        s.vel_x = static_cast<int16_t>(s.vel_x > 0 ? s.vel_x - 4 : 0);
        return;
    }
    if (++a.state[1] > 3)
    {
        a.state[1] = 0;
        a.state[0] = (a.state[0] + 1) & 3;
    }
    if (s.vel_z < 512)
    {
        s.vel_z = static_cast<int16_t>(s.vel_z + gravity / 3);
    }
    if (s.vel_x > 0)
    {
        s.vel_x--;
    }
    else
    {
        release_sprite(i);
    }
}

// A piece of the egg's ring follows the egg's move, takes its size and counts out its life.
static void egg_piece(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // The owner's slot may have been given to another sprite, so its picture is checked as well.
    // Without the egg the piece keeps its place but still resizes and ages.
    if (is_live_sprite(s.owner) && sprites[s.owner].tile == PIC_EGG)
    {
        const sprite_rec& egg = sprites[s.owner];
        const actor_rec& e = actors[s.owner];
        s.x = wrap_add(s.x, wrap_sub(egg.x, e.prev_x));
        s.y = wrap_add(s.y, wrap_sub(egg.y, e.prev_y));
        s.z = wrap_add(s.z, wrap_sub(egg.z, e.prev_z));
    }
    // Each side moves by 3 toward 64 and stops there exactly: 62 goes to 64, and 70 goes to 67,
    // then 64.
    for (uint8_t* r : {&s.scale_x, &s.scale_y})
    {
        if (*r < 64)
        {
            *r = static_cast<uint8_t>(*r + 3 > 64 ? 64 : *r + 3);
        }
        else if (*r > 64)
        {
            *r = static_cast<uint8_t>(*r - 3 < 64 ? 64 : *r - 3);
        }
    }
    // A count of 0 means no time limit. A count of 5 releases the piece on the fourth call, when
    // it reaches 1.
    if (a.state[1] > 0)
    {
        if (--a.state[1] <= 1)
        {
            release_sprite(i);
        }
    }
}

// Lives at most six tics: opaque on the first, translucent on the next two, then with the reverse
// blend as well. The bits are only added, never cleared. It needs a live owner because it copies
// that sprite's offsets each tic.
static void explosive_light(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (!is_live_sprite(s.owner))
    {
        release_sprite(i);
        return;
    }
    a.state[0]++;
    if (a.state[0] >= 7)
    {
        release_sprite(i);
        return;
    }
    if (a.state[0] >= 4)
    {
        s.cstat = static_cast<int16_t>(s.cstat | SPRITE_TRANSLUCENT | SPRITE_REVERSE_BLEND);
    }
    else if (a.state[0] >= 2)
    {
        s.cstat = static_cast<int16_t>(s.cstat | SPRITE_TRANSLUCENT);
    }
    s.offset_x = sprites[s.owner].offset_x;
    s.offset_y = sprites[s.owner].offset_y;
}

// The branches are tried in order and one handler group runs per tic. A picture that matches none
// is left untouched on the list.
static void update_one(int16_t i)
{
    sprite_rec& s = sprites[i];
    int16_t p = s.tile;
    if (p >= PIC_EXIT_BUTTON && p <= PIC_EXIT_BUTTON + 3)
    {
        exit_button(i);
    }
    else if (scripted_effect(p))
    {
        int32_t d = 0;
        int16_t pl = nearest_to(i, &d);
        actor_run_script(i, pl, d);
    }
    else if (in_list(p, {925, 926, 1007, 1008, 1009, 1046}))
    {
        flicker(i);
    }
    else if (p >= PIC_SHARD && p <= PIC_SHARD + 2)
    {
        glass_shard(i);
    }
    else if (p == PIC_BLOOD_POOL || p == PIC_PUKE_POOL)
    {
        blood_pool(i);
    }
    else if (p == PIC_MONEY || p == PIC_MAIL || p == PIC_PAPER)
    {
        falling_paper(i);
    }
    else if (p == PIC_MONEY + 1 || p == PIC_MAIL + 1 || p == PIC_PAPER + 1)
    {
        landed_paper(i);
    }
    else if (p >= PIC_SCRAP && p <= PIC_SCRAP + 29)
    {
        scrap(i);
    }
    else if (p == PIC_SPLASH)
    {
        splash(i);
    }
    else if (gib(p))
    {
        gib_piece(i);
    }
    else if (p == PIC_ARC)
    {
        release_sprite(i);
    }
    else if (p == PIC_ARC_SEGMENT || p == PIC_ARC_END)
    {
        // The damage check comes first because one_tic_piece may release the sprite that the
        // distance is measured from.
        arc_piece(i);
        one_tic_piece(i);
    }
    else if (p == PIC_LASER)
    {
        one_tic_piece(i);
    }
    else if (p >= 2296 && p <= 2299)
    {
        smoke_ring(i);
    }
    else if (p == PIC_SHELL || p == PIC_SHELL_2)
    {
        shell(i);
    }
    else if (p == PIC_EGG)
    {
        egg_piece(i);
    }
    else if (p == PIC_LIGHT || p == PIC_LIGHT_2)
    {
        explosive_light(i);
    }
}

void update_misc()
{
    walk_status_list(STATUS_MISC, true, update_one);
}
