// What the status-list updates share, their seams and their place in the game tic.
#include "game/sim/actor_updates.h"

#include "Engine/src/fixed.h"
#include "audio/sound.h"
#include "game/loop/settings.h"
#include "game/script/script_run.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates_local.h"
#include "game/sim/damage.h"
#include "game/sim/debris.h"
#include "game/sim/game_tic.h"
#include "game/sim/health.h"
#include "game/sim/inventory.h"
#include "game/sim/picture_class.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/spawn.h"
#include "game/sim/weapons.h"

// Gives the status-list updates their shared helpers: checked lookups of players and bodies,
// light, damage, random bytes, gibs and the walk over a list. Calls into damage, weapons and
// debris go through a table of function pointers; while an entry is null its wrapper does nothing
// or returns a neutral value. install_actor_updates fills that table and also hooks the list
// updates into the game tic, so it must run before the helpers have any effect. In a tic,
// walk_status_list hands each valid sprite to an update function, which calls back into these
// helpers.
uint8_t monster_mode = 0;
actor_update_seams_t actor_update_seams{};

// A player's sprite carries its player number in vel_y, so that field is not a speed there. Other
// pictures, dead sprites and numbers out of range give -1.
int16_t player_of_sprite(int16_t i)
{
    if (!is_live_sprite(i) || sprites[i].tile != PIC_PLAYER)
    {
        return -1;
    }
    int16_t p = sprites[i].vel_y;
    return p >= 0 && p < MAX_PLAYERS ? p : -1;
}

int16_t body_of(int16_t player)
{
    if (player < 0 || player >= MAX_PLAYERS)
    {
        return -1;
    }
    int16_t b = players[player].body_sprite;
    return is_live_sprite(b) ? b : -1;
}

// Health is the body's aux and must be above 0; a player without a live body counts as dead.
bool player_alive(int16_t player)
{
    int16_t b = body_of(player);
    return b >= 0 && sprites[b].aux > 0;
}

int16_t player_standing_in(int16_t sector)
{
    return player_in_sector(sector);
}

int16_t nearest_to(int16_t sprite, int32_t* distance)
{
    return nearest_player(sprites[sprite], distance);
}

int8_t sector_light(int16_t sector)
{
    if (!is_map_sector(sector))
    {
        return 0;
    }
    const sector_rec& sec = sectors[sector];
    // Under an open sky the sky's shade lights the sector, otherwise the floor's.
    return (sec.ceiling_flags & SURFACE_PARALLAX) != 0 ? sec.ceiling_shade : sec.floor_shade;
}

void shade_toward_light(int16_t sprite)
{
    sprite_rec& s = sprites[sprite];
    // Halves the gap each call. The shift rounds down, so the two directions end differently: from
    // 0 toward 10 it goes 5, 7, 8, 9 and stays at 9, while from 20 it goes 15, 12, 11, 10.
    s.shade = static_cast<int8_t>(s.shade + ((sector_light(s.sector) - s.shade) >> 1));
}

// strength only sets how red the screen tint is; damage is what comes off the body's health.
// Nothing here stops health from going below 0 or handles the death.
void hurt_player(int16_t player, int32_t strength, int32_t damage)
{
    int16_t body = body_of(player);
    if (body < 0)
    {
        return;
    }
    // A pain sound still playing is left to finish, so damage on every tic does not restart it.
    if (!sound_playing(SND_LONG_PAIN))
    {
        play_at(SND_LONG_PAIN, body);
    }
    player_rec& p = players[player];
    p.tint_time = 32;
    p.tint_r = static_cast<uint8_t>(strength);
    p.tint_g = 0;
    p.tint_b = 0;
    sprites[body].aux = static_cast<int16_t>(sprites[body].aux - damage);
}

// Returns -1 when the spawner is not live or the picture is invalid; a caller that uses the new
// sprite must test for that.
int16_t spawn_at(int16_t spawner, int16_t picture)
{
    if (!is_live_sprite(spawner) || !is_picture(picture))
    {
        return -1;
    }
    return spawn_sprite(spawner, picture);
}

void play_at(int16_t sound, int16_t sprite)
{
    sound_play_sprite(sound, sprite);
}

bool sound_playing(int16_t sound)
{
    return sound_is_playing(sound);
}

int32_t take_hit_of(int16_t sprite)
{
    // Without the seam the answer is -1, which callers read as no hit. Otherwise the value is
    // compared with pictures, as slime_hit does with the freeze ball.
    return actor_update_seams.take_hit != nullptr ? actor_update_seams.take_hit(sprite) : -1;
}

void blast_at(int16_t sprite, int32_t radius, int32_t d1, int32_t d2, int32_t d3, int32_t d4)
{
    if (actor_update_seams.radius_damage != nullptr)
    {
        actor_update_seams.radius_damage(sprite, radius, d1, d2, d3, d4);
    }
}

void scrap_burst(int16_t sprite, int32_t count)
{
    if (actor_update_seams.spawn_scrap != nullptr)
    {
        actor_update_seams.spawn_scrap(sprite, count);
    }
}

void limit_decal_of(int16_t sprite)
{
    if (actor_update_seams.limit_decal != nullptr)
    {
        actor_update_seams.limit_decal(sprite);
    }
}

void bounce_off_slope_of(int16_t sprite)
{
    if (actor_update_seams.bounce_off_slope != nullptr)
    {
        actor_update_seams.bounce_off_slope(sprite);
    }
}

void give_weapon_to(int16_t player, int16_t weapon)
{
    if (actor_update_seams.give_weapon != nullptr)
    {
        actor_update_seams.give_weapon(player, weapon);
    }
}

void shoot_from(int16_t sprite, int16_t picture)
{
    if (actor_update_seams.shoot != nullptr)
    {
        actor_update_seams.shoot(sprite, picture);
    }
}

void quick_kill(int16_t player)
{
    if (actor_update_seams.quick_kill_player != nullptr)
    {
        actor_update_seams.quick_kill_player(player);
    }
}

void set_palette_of(int16_t player)
{
    if (actor_update_seams.set_player_palette != nullptr)
    {
        actor_update_seams.set_player_palette(player);
    }
}

// The hit sprite is set to -1 before anything else, so the caller never reads an unset value even
// when no seam is installed and the length is 0.
int32_t beam_length(int16_t sprite, int16_t* hit_sprite)
{
    *hit_sprite = -1;
    if (actor_update_seams.hitscan_distance_from_sprite == nullptr)
    {
        return 0;
    }
    return actor_update_seams.hitscan_distance_from_sprite(sprite, hit_sprite);
}

int32_t blast_radius_of(int32_t kind)
{
    return kind >= 0 && kind < MAX_BLAST_RADII ? blast_radius[kind] : 0;
}

// Direction from the wall's first point to the next one, or 0 if the link is out of range. The
// wall number itself is not checked, so the caller must pass a valid one.
int32_t wall_angle(int16_t wall)
{
    const wall_rec& w = walls[wall];
    int16_t n = w.next_point;
    if (n < 0 || n >= WALL_LIMIT)
    {
        return 0;
    }
    return vector_angle(wrap_sub(walls[n].x, w.x), wrap_sub(walls[n].y, w.y));
}

int32_t random_byte()
{
    return engine_random() & 255;
}

// Bits 8 to 15 of one draw, giving 0 to 255. A test such as > 222 passes for 33 of the 256 values.
int32_t random_high_byte()
{
    return (engine_random() >> 8) & 255;
}

// True tells the caller to skip the actor's whole update. The switch works only on enemies and
// only with fewer than two players.
bool monster_switch_hides(int16_t sprite)
{
    if (monster_mode == 0 || game_settings.player_count >= 2 || !is_enemy(sprite))
    {
        return false;
    }
    sprite_rec& s = sprites[sprite];
    if (monster_mode == MONSTERS_HIDDEN)
    {
        // Replaces all the flags, so a hidden enemy loses its blocking and hitscan bits too; the
        // shown mode below sets those two again.
        s.cstat = static_cast<int16_t>(SPRITE_INVISIBLE);
        return true;
    }
    if (monster_mode == MONSTERS_SHOWN)
    {
        s.cstat = SPRITE_BLOCKS | SPRITE_HITSCAN;
    }
    return false;
}

void hand_over_to_script(int16_t sprite)
{
    if (monster_switch_hides(sprite))
    {
        return;
    }
    int32_t d = 0;
    int16_t p = nearest_to(sprite, &d);
    actor_run_script(sprite, p, d);
}

void throw_gibs(int16_t sprite, int32_t count, uint8_t palette)
{
    // A copy keeps the thrower's place and speed fixed while new sprites are created in the loop.
    const sprite_rec s = sprites[sprite];
    for (int32_t n = 0; n < count; n++)
    {
        // Drawn last argument first: vertical speed, speed, angle, picture.
        int32_t vz = -(engine_random() & 4095) - s.vel_z / 4;
        // Setting bit 64 on a draw of 0 to 63 gives a speed of 64 to 127, so no gib drops straight
        // down.
        int32_t speed = (engine_random() & 63) | 64;
        int32_t angle = engine_random() & 2047;
        int16_t picture = static_cast<int16_t>(PIC_GIB + (engine_random() & 3));
        int16_t g = create_sprite(s.sector, s.x, s.y, s.z, picture, -8, 48, 48,
                                  static_cast<int16_t>(angle), static_cast<int16_t>(speed),
                                  static_cast<int16_t>(vz), sprite, STATUS_MISC);
        sprites[g].palette = palette;
    }
}

// Sprites outside the map's sectors are released before update sees them, so an update may index
// sectors by s.sector directly.
void walk_status_list(int16_t list, bool drop_thin, void (*update)(int16_t sprite))
{
    for (sprite_walk_t w(WALK_BY_STATUS, list); w.sprite >= 0; w.step())
    {
        int16_t i = w.sprite;
        sprite_rec& s = sprites[i];
        // With drop_thin a width of 0 means removal; this is how prey swallowed by a slime
        // disappears.
        if (!is_map_sector(s.sector) || (drop_thin && s.scale_x == 0))
        {
            release_sprite(i);
            continue;
        }
        actor_rec& a = actors[i];
        // Stored before the update moves anything, so prev holds the place where the sprite began
        // this tic.
        a.prev_x = s.x;
        a.prev_y = s.y;
        a.prev_z = s.z;
        update(i);
    }
}

// Fills two tables: the first makes the game tic call the list updates, the second gives the
// wrappers above their real functions.
void install_actor_updates()
{
    game_tic_seams.update_sleepers = update_sleepers;
    game_tic_seams.update_projectiles = update_projectiles;
    game_tic_seams.update_transporters = update_transporters;
    game_tic_seams.update_player_sprites = update_player_sprites;
    game_tic_seams.update_fallers = update_fallers;
    game_tic_seams.update_misc = update_misc;
    game_tic_seams.update_actors = update_actors;
    game_tic_seams.update_standables = update_standables;
    game_tic_seams.update_sound_spots = update_sound_spots;

    actor_update_seams.take_hit = take_hit;
    actor_update_seams.radius_damage = radius_damage;
    actor_update_seams.spawn_scrap = spawn_scrap;
    actor_update_seams.limit_decal = limit_decal;
    actor_update_seams.bounce_off_slope = bounce_off_slope;
    actor_update_seams.give_weapon = give_weapon;
    actor_update_seams.shoot = shoot;
    actor_update_seams.quick_kill_player = quick_kill_player;
    actor_update_seams.set_player_palette = set_player_palette;
    actor_update_seams.hitscan_distance_from_sprite = hitscan_distance_from_sprite;
}

void actor_updates_reset()
{
    monster_mode = 0;
    // Every seam becomes null again and the wrappers fall silent until the next install. The hooks
    // in game_tic_seams are left as they are.
    actor_update_seams = actor_update_seams_t{};
}
