// Switches, activators and triggers.
#include "game/sim/switches.h"

#include "Engine/src/fixed.h"
#include "Engine/src/tables.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/loop/utils.h"
#include "game/sim/player.h"
#include "game/sim/level_tables.h"
#include "game/sim/sector_local.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_seams.h"

// Broadcasts a low tag to whatever listens on it and animates screen and force-field walls.
// fire_activators is the centre: it flips shade cyclers and sector locks, runs sector mechanisms
// and ends by waking respawn points, while trigger_sector enters the same path from a sector.
// State lives in the shared sprite, actor, sector and wall tables, so locks and shade cyclers flip
// back on the next broadcast. The wall animation and the camera step run apart from the broadcasts
// and count their own calls.
uint8_t sound_trigger_mute = 0;
int16_t camera_screen = 0;

// Frames since the view screen last showed its camera (frame state, not the tic's).
static int32_t camera_frames = 0;

// Stop sounds from this number up are never stopped by a sector sound sprite.
constexpr int32_t SOUND_SPRITE_STOP_LIMIT = 450;
constexpr int32_t SOUND_SPRITE_LIMIT = 1000;  // sound sprites from here up play elsewhere

constexpr int16_t SOUND_GLASS_BREAK = 18;
constexpr int16_t SOUND_GLASS_HEAVY = 20;
constexpr int16_t SOUND_ELEVATOR_ON = 71;
constexpr int16_t SOUND_ELEVATOR_OFF = 73;

constexpr int16_t QUOTE_LOCKED = 4;
constexpr int16_t QUOTE_UNLOCKED = 8;

constexpr int16_t EFFECT_WARP_ELEVATOR = 17;
constexpr int16_t EFFECT_SWINGING_DOOR = 11;
constexpr int16_t EFFECT_MOVING_SURFACE = 18;
constexpr int16_t EFFECT_WALL_PAIR = 20;
constexpr int16_t EFFECT_TWO_STOP = 30;
constexpr int16_t EFFECT_FLOOR_STOPS = 31;
constexpr int16_t EFFECT_CEILING_STOPS = 32;
constexpr int16_t EFFECT_SHOOTER = 36;
constexpr int16_t MECH_SPLIT_DOOR = 22;

constexpr int16_t PICTURE_STATIC = 268;  // 268..270
constexpr int16_t PICTURE_FORCE_FIELD = 663;  // 663..665
constexpr int16_t PICTURE_FORCE_FIELD_DARK = 664;
constexpr int16_t PICTURE_RIPPLE_FIELD = 230;
constexpr int16_t PICTURE_POSTER_1 = 1289;  // shown only without the lock-out
constexpr int16_t PICTURE_POSTER_2 = 1298;
constexpr int16_t FORCE_FIELD_FLAGS = 85;
constexpr int32_t FORCE_FIELD_CYCLE = 2048;

constexpr int32_t CAMERA_FRAME_PERIOD = 10;
constexpr int32_t CAMERA_RANGE = 2048;

static bool valid_wall(int32_t w)
{
    return wall_is_valid(w);
}

// Shade cyclers of the tag switch and put their sectors at the dark shade.
static void fire_shade_cyclers(int16_t tag)
{
    int32_t n = shade_cycler_count < MAX_SHADE_CYCLERS ? shade_cycler_count : MAX_SHADE_CYCLERS;
    for (int32_t i = n - 1; i >= 0; i--)
    {
        shade_cycler_rec& c = shade_cyclers[i];
        if (c.tag != tag)
        {
            continue;
        }
        // The flag flips even when the sector is invalid, and the dark shade is applied whichever
        // way it went.
        c.on = static_cast<int16_t>(c.on ^ 1);
        if (!sector_is_valid(c.sector))
        {
            continue;
        }
        int8_t shade = static_cast<int8_t>(c.high_shade & 0xFF);
        sectors[c.sector].ceiling_shade = shade;
        sectors[c.sector].floor_shade = shade;
        for (wall_link_t l : sector_walls(c.sector))
        {
            walls[l.wall].shade = shade;
        }
    }
}

// Flips the lock bit by exclusive or, leaving the rest of the low tag alone, so two markers of one
// tag in the same sector cancel out. The old state is saved first because the quote has to tell
// the new one.
static void fire_lock_marker(int16_t marker, int16_t player)
{
    int16_t sec = sprites[marker].sector;
    if (!sector_is_valid(sec))
    {
        return;
    }
    bool was_locked = (sectors[sec].lotag & SECTOR_TAG_LOCKED) != 0;
    sectors[sec].lotag = static_cast<int16_t>(sectors[sec].lotag ^ SECTOR_TAG_LOCKED);
    if (player >= 0 && player < MAX_PLAYERS)
    {
        sector_quote(was_locked ? QUOTE_UNLOCKED : QUOTE_LOCKED, player, false);
    }
}

// Flips the sector's moving effectors, sounds a split door, then starts the mechanism. sound is
// shared by the activators of one broadcast and stays -1 until a split door's sound sprite has
// answered.
static void fire_activator(int16_t activator, int32_t* sound)
{
    const sprite_rec& a = sprites[activator];
    int16_t sec = a.sector;
    if (!sector_is_valid(sec))
    {
        return;
    }
    bool closed = sectors[sec].floor_height == sectors[sec].ceiling_height;
    // A high tag of 1 lets the activator fire only while floor and ceiling meet, 2 only while they
    // are apart; other values fire in both cases. With both heights at 8192 the sector is closed,
    // so 2 returns here.
    if ((a.hitag == 1 && !closed) || (a.hitag == 2 && closed))
    {
        return;
    }
    if (sectors[sec].lotag < 3)
    {
        for (int j : sector_sprites{sec})
        {
            int16_t t = sprites[j].lotag;
            if (sprites[j].status == STATUS_EFFECTORS &&
                (t == EFFECT_MOVING_SURFACE || t == EFFECT_FLOOR_STOPS || t == EFFECT_CEILING_STOPS ||
                 t == EFFECT_SHOOTER))
            {
                // Turns 0 into 1 and 1 into 0, so firing the tag again reverses the effector. For
                // effectors 18, 31 and 32 sector_busy reads the same field.
                actors[j].state[0] = 1 - actors[j].state[0];
                sector_sound_trigger(sec, static_cast<int16_t>(j));
            }
        }
    }
    // Only the low byte is compared, so bits above it don't hide a split door. Once a sound number
    // is stored, further split doors of this broadcast are not sounded here.
    if (*sound == -1 && (sectors[sec].lotag & 0xFF) == MECH_SPLIT_DOOR)
    {
        *sound = sector_sound_trigger(sec, activator);
    }
    run_sector_mechanism(sec, activator);
}

void fire_activators(int16_t tag, int16_t player)
{
    fire_shade_cyclers(tag);
    int32_t sound = -1;
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_ACTIVATORS); w.sprite >= 0; w.step())
    {
        if (sprites[w.sprite].lotag != tag)
        {
            continue;
        }
        if (sprites[w.sprite].tile == PICTURE_LOCK_MARKER)
        {
            fire_lock_marker(w.sprite, player);
        }
        else if (sprites[w.sprite].tile == PICTURE_ACTIVATOR_SPRITE)
        {
            fire_activator(w.sprite, &sound);
        }
    }
    wake_respawn_points(tag);
}

void trigger_sector(int16_t sector, int16_t sprite)
{
    if (!sector_is_valid(sector))
    {
        return;
    }
    bool any = false;
    // The tags are collected first: firing them may move sprites between sectors.
    int16_t tags[SPRITE_LIMIT];
    int32_t n = 0;
    for (int j : sector_sprites{sector})
    {
        // The bound on n keeps the writes inside tags. Equal tags are not merged: two activators
        // of tag 7 in this sector broadcast 7 twice.
        if (sprites[j].tile == PICTURE_ACTIVATOR_SPRITE && n < SPRITE_LIMIT)
        {
            tags[n++] = sprites[j].lotag;
            any = true;
        }
    }
    for (int32_t k = 0; k < n; k++)
    {
        fire_activators(tags[k], -1);
    }
    // The mechanism is run directly only in a sector without activators; otherwise the broadcast
    // decides what moves, which may be in other sectors.
    if (!any)
    {
        run_sector_mechanism(sector, sprite);
    }
}

static uint8_t sound_flags(int32_t n)
{
    return valid_sound(n) ? sound_table[n].flags : 0;
}

int32_t sector_sound_trigger(int16_t sector, int16_t sprite)
{
    // The mute lasts for one call and is used up even if the sector is invalid or has no sound
    // sprite.
    if (sound_trigger_mute != 0)
    {
        sound_trigger_mute = 0;
        return -1;
    }
    if (!sector_is_valid(sector))
    {
        return -1;
    }
    int16_t s = -1;
    for (int j : sector_sprites{sector})
    {
        if (sprites[j].tile == PICTURE_SOUND_SPRITE && sprites[j].lotag < SOUND_SPRITE_LIMIT)
        {
            s = static_cast<int16_t>(j);
            break;
        }
    }
    if (s < 0)
    {
        return -1;
    }
    // A reference into the sound sprite's state, so on survives between calls. With start 10 and
    // stop 12, both valid and without flags, outside a split door, the first call plays 10, stops
    // 12 and sets on; the second plays 12, stops 10 and clears it.
    int32_t& on = actors[s].state[0];
    int16_t start = sprites[s].lotag;
    int16_t stop = sprites[s].hitag;
    int16_t at = live_sprite(sprite) ? sprite : s;
    if (on != 0)
    {
        // A stop number at or above the limit leaves the sprite on and plays nothing, so later
        // calls end up here again.
        if (stop < SOUND_SPRITE_STOP_LIMIT)
        {
            if (stop != 0 && valid_sound(stop))
            {
                sector_sound_at_sprite(stop, at);
            }
            // The stop sound has already begun, so a start sound with the same number that doesn't
            // loop is left alone; stopping it would cut off what was just played.
            if (valid_sound(start) && ((sound_flags(start) & SOUND_LOOPS) != 0 || (stop != 0 && stop != start)))
            {
                sector_sound_stop(start);
            }
            on = 0;
        }
    }
    else if ((sound_flags(start) & SOUND_NO_ATTENUATION) == 0)
    {
        // Map numbers outside the sound table play and stop nothing.
        if (start != 0 && valid_sound(start))
        {
            sector_sound_at_sprite(start, at);
        }
        if (stop != 0 && stop != start && valid_sound(stop))
        {
            sector_sound_stop(stop);
        }
        int16_t home = sprites[s].sector;
        // A split door never marks its sound as on, so each trigger plays the start sound again.
        if (!sector_is_valid(home) || (sectors[home].lotag & 0xFF) != MECH_SPLIT_DOOR)
        {
            on = 1;
        }
    }
    return start;
}

bool try_warp_elevator(int16_t effector, int32_t direction)
{
    if (!is_effector(effector) || !sector_is_valid(sprites[effector].sector))
    {
        return true;
    }
    const sprite_rec& e = sprites[effector];
    const sector_rec& home = sectors[e.sector];
    bool found = false;
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        const sprite_rec& c = sprites[w.sprite];
        if (c.lotag != EFFECT_WARP_ELEVATOR || c.hitag != e.hitag || !sector_is_valid(c.sector))
        {
            continue;
        }
        // Either test qualifies an elevator: the floor is further from state[2] than the
        // candidate's vel_y, or the candidate's sector is the stop asked for. From high tag 3,
        // direction -1 looks for 4, 1 for 2 and 0 for 3 itself. The distance is taken in 64 bits
        // so that extreme heights can't overflow.
        int64_t away = int64_t{home.floor_height} - actors[effector].state[2];
        if ((away < 0 ? -away : away) > c.vel_y ||
            int32_t{sectors[c.sector].hitag} == int32_t{home.hitag} - direction)
        {
            found = true;
            break;
        }
    }
    if (!found)
    {
        return true;
    }
    sector_sound_at_sprite(direction == 0 ? SOUND_ELEVATOR_OFF : SOUND_ELEVATOR_ON, effector);
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        const sprite_rec& c = sprites[w.sprite];
        if (c.lotag == EFFECT_WARP_ELEVATOR && c.hitag == e.hitag)
        {
            actors[w.sprite].state[0] = direction;
            actors[w.sprite].state[1] = direction;
        }
    }
    return false;
}

void level_warp_elevators()
{
    for (sprite_walk_t m(WALK_BY_STATUS, STATUS_EFFECTORS); m.sprite >= 0; m.step())
    {
        const sprite_rec& master = sprites[m.sprite];
        // A shade above 16 marks the master; a group is the warp elevators that share its high
        // tag.
        if (master.lotag != EFFECT_WARP_ELEVATOR || master.shade <= 16 || !sector_is_valid(master.sector))
        {
            continue;
        }
        for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
        {
            const sprite_rec& e = sprites[w.sprite];
            if (w.sprite == m.sprite || e.lotag != EFFECT_WARP_ELEVATOR || e.hitag != master.hitag ||
                !sector_is_valid(e.sector))
            {
                continue;
            }
            sectors[e.sector].ceiling_height = sectors[master.sector].ceiling_height;
            sectors[e.sector].floor_height = sectors[master.sector].floor_height;
        }
    }
}

// Busy means that a height animation names the sector or one of its effectors is in motion.
// Effectors keep that in different fields: 11 and 30 in state[4], 18, 20, 31 and 32 in state[0].
// An effector of another kind never makes the sector busy.
static bool sector_busy(int16_t sec)
{
    for (int32_t i = 0; i < height_animation_count; i++)
    {
        if (height_animations[i].sector == sec)
        {
            return true;
        }
    }
    for (int j : sector_sprites{sec})
    {
        if (sprites[j].status != STATUS_EFFECTORS)
        {
            continue;
        }
        const int32_t* st = actors[j].state;
        switch (sprites[j].lotag)
        {
        case EFFECT_SWINGING_DOOR:
        case EFFECT_TWO_STOP:
            if (st[4] != 0)
            {
                return true;
            }
            break;
        case EFFECT_MOVING_SURFACE:
        case EFFECT_WALL_PAIR:
        case EFFECT_FLOOR_STOPS:
        case EFFECT_CEILING_STOPS:
            if (st[0] != 0)
            {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

bool activators_busy(int16_t tag)
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_ACTIVATORS); w.sprite >= 0; w.step())
    {
        const sprite_rec& a = sprites[w.sprite];
        // The picture isn't checked, so a lock marker of the tag makes its sector count too.
        if (a.lotag == tag && sector_is_valid(a.sector) && sector_busy(a.sector))
        {
            return true;
        }
    }
    return false;
}

static bool is_force_field_mask(int16_t mask)
{
    return mask == PICTURE_RIPPLE_FIELD || (mask >= PICTURE_FORCE_FIELD && mask <= PICTURE_FORCE_FIELD + 2);
}

void toggle_force_fields(int16_t sprite, int16_t tag)
{
    bool by_effect_30 = live_sprite(sprite) && sprites[sprite].tile == PICTURE_EFFECTOR_SPRITE &&
                        sprites[sprite].lotag == EFFECT_TWO_STOP;
    for (int32_t i = 0; i < animated_wall_count; i++)
    {
        int16_t w = animated_walls[i].wall;
        if (!valid_wall(w) || (tag != -1 && walls[w].lotag != tag) || !is_force_field_mask(walls[w].mask_tile))
        {
            continue;
        }
        animated_walls[i].tag = 0;
        if (walls[w].cstat != 0)
        {
            walls[w].cstat = 0;
            if (by_effect_30)
            {
                // Without its tag the wall no longer answers a later call for that tag, so the
                // field stays off; a call with -1 still reaches it.
                walls[w].lotag = 0;
            }
        }
        else
        {
            walls[w].cstat = FORCE_FIELD_FLAGS;
        }
    }
}

void arm_master_switches(int16_t tag)
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_STANDABLES); w.sprite >= 0; w.step())
    {
        sprite_rec& s = sprites[w.sprite];
        // A switch whose vel_y is no longer 0 keeps its value, so arming twice does nothing more.
        if (s.tile == PICTURE_MASTER_SWITCH && s.lotag == tag && s.vel_y == 0)
        {
            s.vel_y = 1;
        }
    }
}

void wake_respawn_points(int16_t tag)
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_SOUND_SPOTS); w.sprite >= 0; w.step())
    {
        sprite_rec& s = sprites[w.sprite];
        if (s.tile != PICTURE_RESPAWN_POINT || s.lotag != tag)
        {
            continue;
        }
        bool enemy = sector_seams.is_enemy_picture != nullptr && sector_seams.is_enemy_picture(s.hitag);
        if (enemy && game_settings.monsters_off != 0)
        {
            continue;
        }
        int16_t j = sector_spawn(w.sprite, PICTURE_RESPAWN_EFFECT);
        if (live_sprite(j))
        {
            // z grows downwards, so this lifts the effect by 8192. If the spawn fails, aux is
            // still set below.
            sprites[j].z = wrap_sub(sprites[j].z, 8192);
        }
        s.aux = 54;
    }
}

void shatter_wall(int16_t picture, int16_t sprite, int16_t wall)
{
    if (!valid_wall(wall))
    {
        return;
    }
    walls[wall].tile = picture;
    sector_sound_at_sprite(SOUND_GLASS_BREAK, sprite);
    sector_sound_at_sprite(SOUND_GLASS_HEAVY, sprite);
    sector_scatter_glass(sprite, wall, 10);
}

// The gap between 267 and 271 matters: 268 to 270 are the static pictures. If they counted as
// working screens, animate_wall_pictures could save static as the picture to return to.
static bool is_working_screen(int16_t p)
{
    return (p >= 263 && p <= 267) || (p >= 271 && p <= 275) || p == 4120 || p == 4123 || p == 4125 ||
           (p >= 4127 && p <= 4129);
}

// t is the wall's counter in animated_walls. Each call adds 128 and the picture alternates, 128
// giving 663 and 256 giving 664, until t reaches 2048; then the field stays dark until a random
// restart.
static void animate_force_field(wall_rec& w, int32_t& t)
{
    // The pan stays put while t is below 1024 and then moves by t / 1024 a call, so a field that
    // waits long for its restart slides faster. The cast wraps the offset within a byte.
    w.pan_x = static_cast<uint8_t>(w.pan_x - sar(t, 10));
    w.pan_y = static_cast<uint8_t>(w.pan_y - sar(t, 10));
    if (w.aux == 1)
    {
        w.aux = 0;
        t = 0;
        w.mask_tile = PICTURE_FORCE_FIELD_DARK;
        return;
    }
    t = wrap_add(t, 128);
    if (t < FORCE_FIELD_CYCLE)
    {
        w.mask_tile = (t & 128) != 0 ? PICTURE_FORCE_FIELD : PICTURE_FORCE_FIELD_DARK;
        return;
    }
    // On average one call in eight restarts the flicker, at 128, 256, 512 or 1024, so runs differ
    // in length. Otherwise t keeps growing.
    if ((engine_random() & 255) < 32)
    {
        t = 128 << (engine_random() & 3);
    }
    else
    {
        w.mask_tile = PICTURE_FORCE_FIELD_DARK;
    }
}

void animate_wall_pictures()
{
    for (int32_t i = 0; i < animated_wall_count; i++)
    {
        int16_t wn = animated_walls[i].wall;
        if (!valid_wall(wn))
        {
            continue;
        }
        wall_rec& w = walls[wn];
        // The tag has two uses: for a screen it holds the picture hidden by static, for a force
        // field the flicker counter.
        int32_t& t = animated_walls[i].tag;
        if (is_working_screen(w.tile))
        {
            if ((engine_random() & 255) < 16)
            {
                t = w.tile;
                w.tile = PICTURE_STATIC;
            }
            continue;
        }
        if (w.tile >= PICTURE_STATIC && w.tile <= PICTURE_STATIC + 2)
        {
            // Static normally lasts one call, then the saved picture returns. With a negative tag
            // or one of the two posters in aux it keeps cycling 268, 269, 270, 268.
            if (t >= 0 && w.aux != PICTURE_POSTER_1 && w.aux != PICTURE_POSTER_2)
            {
                w.tile = static_cast<int16_t>(t);
            }
            else
            {
                w.tile = w.tile == PICTURE_STATIC + 2 ? PICTURE_STATIC : static_cast<int16_t>(w.tile + 1);
            }
            continue;
        }
        if ((w.cstat & WALL_MASKED) != 0 && w.mask_tile >= PICTURE_FORCE_FIELD &&
            w.mask_tile <= PICTURE_FORCE_FIELD + 2 && (w.cstat & ~1) != 0)
        {
            animate_force_field(w, t);
        }
    }
}

void camera_view_tick()
{
    if (!live_sprite(camera_screen) || camera_screen <= 0)
    {
        return;
    }
    // Eleven calls raise the count from 0 to 11 and return; the twelfth resets it and goes on,
    // even if the tests below then draw nothing.
    if (camera_frames <= CAMERA_FRAME_PERIOD)
    {
        camera_frames++;
        return;
    }
    camera_frames = 0;
    if (view_player < 0 || view_player >= MAX_PLAYERS)
    {
        return;
    }
    const player_rec& v = players[view_player];
    // A watching player's screen shows his camera; the screen's owner is left as the tic set it.
    int16_t camera = v.view_sprite >= 0 ? v.view_sprite : sprites[camera_screen].owner;
    if (v.view_sprite >= 0 || !live_sprite(camera) || !live_sprite(v.body_sprite))
    {
        return;
    }
    const sprite_rec& b = sprites[v.body_sprite];
    const sprite_rec& s = sprites[camera_screen];
    // Heights are 16 times finer than x and y, hence the shift by 4 before the three are combined.
    int32_t d = approx_distance_3d(wrap_sub(b.x, s.x), wrap_sub(b.y, s.y), sar(wrap_sub(b.z, s.z), 4));
    if (d < CAMERA_RANGE && sector_seams.render_camera_to_tile != nullptr)
    {
        sector_seams.render_camera_to_tile(camera, s.tile);
    }
}

void switches_reset()
{
    sound_trigger_mute = 0;
    camera_screen = 0;
    camera_frames = 0;
}
