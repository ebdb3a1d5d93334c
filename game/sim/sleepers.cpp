// Status list 2, the sleepers that wake when they see a player; status list 10, the player
// sprites (their scripts, the stomp, the god cheat, the dead player's view, the decoy); and
// status list 11, the sound spots (ambient loops, reverb zones, random sounds) and the
// respawn markers.
#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/world_links.h"
#include "audio/effects.h"
#include "audio/sound.h"
#include "audio/sound_table.h"
#include "game/config/config.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/script/script_run.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actor_updates_local.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/sector_predicates.h"

// Walks three status lists: each public function goes through one list, skips sprites whose sector
// is not a map sector, and handles the rest in place or through a static helper. Progress between
// calls lives in the sprite and actor records; a sound spot, for instance, uses state[0] for on or
// off, state[1] for the last SoundToggle seen and state[4] for its wait. Loop bodies move or
// release the current sprite, so the walk has to cope with that. script_other_player is shared
// with the script run and is cleared after the player walk.
static constexpr int16_t PIC_SOUND_SPOT = 5;
static constexpr int16_t PIC_RESPAWN_MARKER = 9;
static constexpr int32_t WAKE_RANGE = 30000;
// Spawning sets a marker's aux to 53, one below this, so it rests until something raises it. From
// 54 it gains one per visit: twelve visits bring it to 66 and the thirteenth spawns.
static constexpr int16_t MARKER_WOKEN = 54;   // set by the activators of the marker's tag
static constexpr int16_t MARKER_SPAWNS = 66;
// Serves both as the base of the wait and as the modulus of its random part.
static constexpr int32_t RANDOM_SOUND_WAIT = 1040;

// ---- Status list 2 ----

static bool wakes_as_standable(int16_t p)
{
    // These pictures go to the standables list on waking and make no recognition sound; other
    // sleepers become actors.
    switch (p)
    {
    case 904: case 1026: case 1062: case 1227: case 1228: case 1229: case 1232: case 1238:
    case 1240: case 1390: case 2566: case 4580: case 4581: case 4582:
        return true;
    default:
        return false;
    }
}

// 1 seen, 0 not, -1 when a test point lies in no sector (the sprite waits a tic).
static int32_t sees_player(int16_t i, const player_rec& pl)
{
    const sprite_rec& s = sprites[i];
    // Sprites that are not enemies get one test from their exact position with only the heights
    // varied, 0 to 7936 up in steps of 256. z grows downward, so subtracting raises a point.
    // Drawing each number in its own statement fixes the order of the draws, which would be
    // unspecified among call arguments.
    if (!is_enemy(i))
    {
        int32_t player_up = (engine_random() & 31) << 8;
        int32_t own_up = (engine_random() & 31) << 8;
        return has_line_of_sight(s.x, s.y, s.z - own_up, s.sector, pl.last_x, pl.last_y,
                                 pl.prev_z - player_up, pl.sector);
    }
    // Shifts the target point by -63 to 64 on each axis, so repeated tests from the same spot can
    // give different results.
    int32_t px = wrap_add(pl.last_x, 64 - (engine_random() & 127));
    int32_t py = wrap_add(pl.last_y, 64 - (engine_random() & 127));
    // locate_sector takes the sector to start from and writes its answer to the same variable,
    // hence the copy.
    int16_t psect = s.sector;
    locate_sector(px, py, &psect);
    if (psect < 0)
    {
        return -1;
    }
    int32_t sx = wrap_add(s.x, 64 - (engine_random() & 127));
    int32_t sy = wrap_add(s.y, 64 - (engine_random() & 127));
    // The second search starts from the point near the player, as the first did: it only
    // confirms that point.
    int16_t ssect = s.sector;
    locate_sector(px, py, &ssect);
    if (ssect < 0)
    {
        return -1;
    }
    int32_t player_up = engine_random() % 8192;
    int32_t own_up = engine_random() % 13312;
    return has_line_of_sight(sx, sy, s.z - own_up, s.sector, px, py, pl.prev_z - player_up, pl.sector);
}

static void take_sector_shade(int16_t i)
{
    sprites[i].shade = sector_light(sprites[i].sector);
}

// A sleeper's timer grows by one per tic in range, and the sight test runs once it reaches
// distance / 256. At distance 10000 the mark is 39, so the first test comes on the 39th tic; near
// sleepers therefore react sooner and far ones cost fewer sight tests.
void update_sleepers()
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_SLEEPERS); w.sprite >= 0; w.step())
    {
        int16_t i = w.sprite;
        sprite_rec& s = sprites[i];
        if (!is_map_sector(s.sector))
        {
            continue;
        }
        int32_t d = 0;
        int16_t p = nearest_to(i, &d);
        // With its nearest player dead the sleeper neither counts nor takes new light.
        if (!player_alive(p))
        {
            continue;
        }
        actor_rec& a = actors[i];
        if (d < WAKE_RANGE)
        {
            a.sleep_timer++;
            // Not only at equality: a player walking nearer would lower the mark below it.
            if (a.sleep_timer >= (d >> 8))
            {
                int32_t seen = sees_player(i, players[p]);
                if (seen < 0)
                {
                    // The timer keeps its value, so at the same distance the test is tried again
                    // on the next tic instead of after a full count.
                    continue;
                }
                // Cleared before the result is used: an unseen player means a new full count, and
                // a woken sprite enters its new list at zero.
                a.sleep_timer = 0;
                if (seen != 0)
                {
                    if (wakes_as_standable(s.tile))
                    {
                        take_sector_shade(i);
                        move_sprite_to_status(i, STATUS_STANDABLES);
                    }
                    else
                    {
                        play_recognition_sound(i);
                        move_sprite_to_status(i, STATUS_ACTORS);
                    }
                }
            }
        }
        // Runs for enemies out of range too, so a sleeping monster follows changes of its sector's
        // light.
        if (is_enemy(i))
        {
            take_sector_shade(i);
        }
    }
}

// ---- Status list 10 ----

// The decoy of the holo item: it grows, falls, walks a few steps and stands facing away.
static void update_decoy(int16_t i, int16_t p)
{
    sprite_rec& s = sprites[i];
    player_rec& pl = players[p];
    // The decoy lasts as long as its player's holo_sprite is not negative.
    if (pl.holo_sprite < 0)
    {
        release_sprite(i);
        return;
    }
    // Flags are rebuilt on each tic, so the translucency set below ends when the width is full. A
    // width of 40 goes to 44 and is cut back to 42 on the next tic.
    s.cstat = 0;
    if (s.scale_x < 42)
    {
        s.scale_x = static_cast<uint8_t>(s.scale_x + 4);
        s.cstat = static_cast<int16_t>(s.cstat | SPRITE_TRANSLUCENT);
    }
    else
    {
        s.scale_x = 42;
    }
    if (s.scale_y < 36)
    {
        s.scale_y = static_cast<uint8_t>(s.scale_y + 4);
    }
    else
    {
        s.scale_y = 36;
        int16_t tag = sectors[s.sector].lotag;
        if (tag != SECTOR_UNDERWATER)
        {
            actor_fall(i);
        }
        // Lowers a decoy at rest in a surface sector by 8192; this has to follow the fall, which
        // works on the same z.
        if (s.vel_z == 0 && tag == SECTOR_SURFACE)
        {
            s.z = wrap_add(s.z, 8192);
        }
    }
    // aux counts steps here, not health: eight moves along the player's current angle, then the
    // decoy stands still.
    if (s.aux < 8)
    {
        s.vel_x = 128;
        s.angle = pl.angle;
        s.aux++;
        move_sprite_by_velocity(i, CLIP_MASK_MOVE);
    }
    else
    {
        // Mirrors the player's angle: 100 gives 1947, and values from 0 to 2047 stay in that
        // range.
        s.angle = static_cast<int16_t>(2047 - pl.angle);
        set_sprite_position(i, s.x, s.y, s.z);
    }
}

// Sets script_other_player before the script runs, because the script and the stomp check both
// depend on it. nearest_other_player answers p itself when there is nobody else, which becomes -1
// here.
static void run_player_script(int16_t i, int16_t p)
{
    int32_t other_d = 0;
    script_other_player = -1;
    if (game_settings.player_count > 1)
    {
        int16_t other = nearest_other_player(p, &other_d);
        script_other_player = other != p ? other : -1;
    }
    actor_run_script(i, p, other_d);
    if (!is_live_sprite(i) || script_other_player < 0)
    {
        return;
    }
    // Read again, since the script may have changed it.
    int16_t other = script_other_player;
    int16_t other_body = body_of(other);
    player_rec& pl = players[p];
    // A stomp needs a living, shrunken other player (width under 32) closer than 1400, an own
    // height above 32, and no stomp already running.
    if (other_body >= 0 && sprites[other_body].aux > 0 && sprites[i].scale_y > 32 &&
        sprites[other_body].scale_x < 32 && other_d < 1400 && pl.stomp_timer == 0)
    {
        pl.weapon_raise = -1;
        pl.stomp_timer = 1;
        pl.stomp_target = other_body;
    }
}

// vel_y holds the player number, and a negative owner marks the decoy. The number is checked first
// because both paths index players with it.
static void update_player_sprite(int16_t i)
{
    sprite_rec& s = sprites[i];
    int16_t p = s.vel_y;
    if (p < 0 || p >= MAX_PLAYERS)
    {
        return;
    }
    if (s.owner < 0)
    {
        update_decoy(i, p);
        return;
    }
    player_rec& pl = players[p];
    if (pl.view_sprite < 0)
    {
        run_player_script(i, p);
        if (!is_live_sprite(i))
        {
            return;
        }
        // Comes after the script, so health lost in the script is refilled before the test below
        // decides between living and dead.
        if (game_settings.god_mode != 0)
        {
            s.aux = static_cast<int16_t>(max_player_health);
            s.cstat = SPRITE_BLOCKS | SPRITE_HITSCAN;
            pl.jetpack_fuel = 1599;
        }
        if (s.aux > 0)
        {
            // Either seam may be null; its half of the question then counts as no.
            bool space = (ceiling_is_space_seam != nullptr && ceiling_is_space_seam(s.sector)) ||
                         (floor_is_space_seam != nullptr && floor_is_space_seam(s.sector));
            if (space && game_settings.god_mode == 0)
            {
                quick_kill(p);
            }
        }
        else
        {
            // A dead player's view is tied to the body, 5120 above it.
            pl.pos_x = s.x;
            pl.pos_y = s.y;
            pl.pos_z = wrap_sub(s.z, 5120);
            int16_t killer = pl.last_attacker;
            if (is_live_sprite(killer))
            {
                const sprite_rec& k = sprites[killer];
                // Turns the view by half the remaining angle per tic: from 100 towards 500 it goes
                // to 300, 400, 450. The mask wraps the result into 0 to 2047.
                int32_t goal = vector_angle(wrap_sub(k.x, pl.pos_x), wrap_sub(k.y, pl.pos_y));
                pl.angle = static_cast<int16_t>((pl.angle + (angle_delta(pl.angle, goal) >> 1)) & 2047);
            }
        }
        s.angle = pl.angle;
    }
    else
    {
        // While the player looks through a view sprite the script does not run, and the body is
        // held at the saved position and angle.
        set_sprite_position(i, pl.safe_x, pl.safe_y, wrap_add(pl.pos_z, EYE_HEIGHT));
        s.angle = pl.prev_angle;
    }
    shade_toward_light(i);
}

void update_player_sprites()
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_PLAYERS); w.sprite >= 0; w.step())
    {
        int16_t i = w.sprite;
        if (is_map_sector(sprites[i].sector))
        {
            update_player_sprite(i);
        }
    }
    // Keeps a player found in this walk from reaching later users of the variable.
    script_other_player = -1;
}

// ---- Status list 11 ----

static int16_t viewed_body()
{
    // A view_player out of range falls back to player 0. The result can still be negative, which
    // sound_spot checks.
    return body_of(view_player >= 0 && view_player < MAX_PLAYERS ? view_player : 0);
}

// Calls the sound library only on crossing the radius in hitag, with state[0] remembering the
// side. A spot tagged 1120 with hitag 4000 sets amount 120 once the listener is nearer than 4000
// and clears it at 4000 or more.
static void reverb_zone(int16_t i, int16_t listener)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    int32_t d = sprite_distance2(sprites[listener], s);
    if (d < s.hitag && a.state[0] == 0)
    {
        FX_SetReverbAmount(s.lotag - 1000);
        a.state[0] = 1;
    }
    if (d >= s.hitag && a.state[0] == 1)
    {
        FX_SetReverbAmount(0);
        FX_SetReverbLength(0);
        a.state[0] = 0;
    }
}

// Stops the first other sounding spot farther from the listener; false when there is none.
static bool make_room(int16_t i, int16_t listener, int32_t d)
{
    // The count n ends the loop even if the list's links form a ring.
    for (int16_t k = status_list_head[STATUS_SOUND_SPOTS], n = 0; k >= 0 && n < SPRITE_LIMIT;
         k = status_list_next[k], n++)
    {
        const sprite_rec& o = sprites[k];
        if (k != i && o.tile == PIC_SOUND_SPOT && o.lotag < 999 && actors[k].state[0] == 1 &&
            sprite_distance3(o, sprites[listener]) > d)
        {
            sound_stop_sprite(o.lotag, k);
            return true;
        }
    }
    return false;
}

static void ambient_loop(int16_t i, int16_t listener)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    const sound_entry_t& e = sound_table[s.lotag];
    int32_t d = sprite_distance3(sprites[listener], s);
    if (d < s.hitag && a.state[0] == 0 && sound_fx.has_room_for != nullptr &&
        sound_fx.has_room_for(e.priority) != 0)
    {
        // With all voices in use, a farther spot must give way first; if none does, this one stays
        // off and tries again on a later tic.
        if (sound_ambient_count == NumVoices && !make_room(i, listener, d))
        {
            return;
        }
        play_at(s.lotag, i);
        a.state[0] = 1;
    }
    if (d >= s.hitag && a.state[0] == 1)
    {
        a.state[0] = 0;
        sound_stop_sprite(s.lotag, i);
    }
}

// The random sounds of a spot count on every machine alike; only the machine whose own
// player stands in the spot's sector hears them.
static void random_sound(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[4] > 0)
    {
        a.state[4]--;
        return;
    }
    // A hitag of -1 would make the modulus below zero.
    if (player_standing_in(s.sector) < 0 || s.hitag + 1 == 0)
    {
        return;
    }
    uint32_t r = static_cast<uint32_t>(static_cast<int32_t>(tic_random));
    int32_t heard = body_of(my_player);
    if (heard >= 0 && sprites[heard].sector == s.sector)
    {
        // Lotag 100 with hitag 4 picks a sound from 100 to 104. The unsigned remainder cannot be
        // negative, and the wide sum is checked before it is narrowed.
        int64_t n = s.lotag + static_cast<int64_t>(r % static_cast<uint32_t>(s.hitag + 1));
        if (n >= 0 && n < MAX_SOUNDS)
        {
            sound_play(static_cast<int16_t>(n));
        }
    }
    // Set outside the hearing test, so state[4] does not depend on which machine runs this. The
    // remainder is smaller than 1040, so the wait is positive whatever its sign.
    a.state[4] = RANDOM_SOUND_WAIT + tic_random % RANDOM_SOUND_WAIT;
}

static void sound_spot(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // A change of SoundToggle forgets that the spot was on, so its loop or reverb can start
    // afresh.
    if (a.state[1] != SoundToggle)
    {
        a.state[1] = SoundToggle;
        a.state[0] = 0;
    }
    int16_t listener = viewed_body();
    if (listener < 0)
    {
        return;
    }
    if (s.lotag >= 1000 && s.lotag < 2000)
    {
        reverb_zone(i, listener);
        return;
    }
    const sector_rec& sec = sectors[s.sector];
    // The unsigned cast turns negative sector tags into large numbers, so one comparison rejects
    // them along with tags of 9 and up. Sectors with floor and ceiling at the same height start
    // nothing either.
    if (s.lotag < 0 || s.lotag > 998 || s.lotag >= MAX_SOUNDS || static_cast<uint16_t>(sec.lotag) >= 9 ||
        AmbienceToggle == 0 || sec.floor_height == sec.ceiling_height)
    {
        return;
    }
    if ((sound_table[s.lotag].flags & SOUND_AMBIENT) != 0)
    {
        ambient_loop(i, listener);
    }
    if ((sound_table[s.lotag].flags & SOUND_NO_ATTENUATION) != 0)
    {
        random_sound(i);
    }
}

// Spawns before releasing, because the new sprite takes its place from the marker.
static void respawn_marker(int16_t i)
{
    sprite_rec& s = sprites[i];
    if (s.aux == MARKER_SPAWNS)
    {
        if (is_picture(s.hitag))
        {
            spawn_at(i, s.hitag);
        }
        release_sprite(i);
        return;
    }
    if (s.aux >= MARKER_WOKEN)
    {
        s.aux++;
    }
}

void update_sound_spots()
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_SOUND_SPOTS); w.sprite >= 0; w.step())
    {
        int16_t i = w.sprite;
        if (!is_map_sector(sprites[i].sector))
        {
            continue;
        }
        if (sprites[i].tile == PIC_SOUND_SPOT)
        {
            sound_spot(i);
        }
        else if (sprites[i].tile == PIC_RESPAWN_MARKER)
        {
            respawn_marker(i);
        }
    }
}
