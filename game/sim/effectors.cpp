// The walk of the sector effectors, the helpers the effect files share, and the effects that
// turn, shake, lift, slide and swing sectors and carry what stands on them.
#include "game/sim/effectors.h"

#include <algorithm>

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/world_links.h"
#include "game/loop/local_input.h"
#include "game/loop/settings.h"
#include "game/loop/utils.h"
#include "game/script/script_tables.h"
#include "game/sim/effectors_local.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/spawn.h"
#include "game/sim/player.h"

// Each call of update_effectors walks the effector sprites and offers each one in a valid sector
// to run_motion_effect, which picks a handler by lotag; a lotag it doesn't know passes on to the
// travel effects and then to the light effects. A handler keeps its progress in the actors record
// that shares the sprite's index, and the same state slot means different things from one effect
// to the next. Speeds, delays and stops come from fields of the sprite and its sector. Calls out
// of the simulation go through this table, and each pointer is tested for null before use, so an
// absent hook skips its action.
effector_seams_t effector_seams;

// ---- Shared helpers ----

int32_t cos_of(int32_t angle)
{
    // A full turn is 2048 units, so adding 512 moves a quarter turn ahead and reads the cosine
    // from the sine table: angle 0 reads entry 512. The mask also folds negative angles into the
    // table.
    return sine_table[(angle + 512) & 2047];
}

int32_t sin_of(int32_t angle)
{
    return sine_table[angle & 2047];
}

// For effects that write the coordinates directly or move the walls around their sprite: the
// sprite's own position is handed to set_sprite_position again afterwards.
void place_sprite(int16_t i)
{
    set_sprite_position(i, sprites[i].x, sprites[i].y, sprites[i].z);
}

bool sector_ok(int16_t sector)
{
    return sector_is_valid(sector);
}

bool wall_ok(int32_t wall)
{
    return wall_is_valid(wall);
}

// The range test has to come first, because the status is read from the array. A slot on the free
// list counts as no sprite, so a stored index goes bad once its sprite is released.
bool sprite_ok(int32_t sprite)
{
    return sprite >= 0 && sprite < SPRITE_LIMIT && sprites[sprite].status != FREE_LIST;
}

// Fills out with the players who stand on the ground in the sector, in chain order, and returns
// how many there are. Anyone in the air is left out. The array needs room for MAX_PLAYERS entries,
// since the whole chain may be riding.
int32_t riding_players(int16_t sector, int16_t* out)
{
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    int32_t k = 0;
    for (int32_t c = 0; c < n; c++)
    {
        const player_rec& p = players[chain[c]];
        if (p.sector == sector && p.on_ground != 0)
        {
            out[k++] = chain[c];
        }
    }
    return k;
}

// Returns the player number, not the position in the chain, or -1 if no player on the chain has
// this body.
int16_t chain_player_of_body(int16_t sprite)
{
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    for (int32_t c = 0; c < n; c++)
    {
        if (players[chain[c]].body_sprite == sprite)
        {
            return chain[c];
        }
    }
    return -1;
}

// Effectors are ruled out by status and by picture, so an effect that shifts its sector's contents
// with this test doesn't shift its own effector a second time.
bool is_carried(int16_t k)
{
    const sprite_rec& s = sprites[k];
    return s.status != STATUS_EFFECTORS && s.tile != PICTURE_EFFECTOR &&
           s.tile != PICTURE_LOCATOR;
}

// The shade is cut to eight signed bits before it is stored. A wall with hitag 1 keeps its shade,
// and the skip also spares the wall behind it. Where the bottom is swapped, the wall on the other
// side is shaded too.
void light_sector_with(int16_t sector, int32_t shade)
{
    sector_rec& sec = sectors[sector];
    int8_t v = static_cast<int8_t>(shade);
    sec.ceiling_shade = v;
    sec.floor_shade = v;
    for (wall_link_t w : sector_walls(sector))
    {
        wall_rec& wl = walls[w.wall];
        if (wl.hitag == 1)
        {
            continue;
        }
        wl.shade = v;
        if ((wl.cstat & WALL_SWAP_BOTTOM) != 0 && wall_ok(wl.other_wall))
        {
            walls[wl.other_wall].shade = v;
        }
    }
}

void reshade_wall_sprites(int16_t sector)
{
    const sector_rec& sec = sectors[sector];
    // Under a parallax ceiling the wall sprites take the ceiling's shade, otherwise the floor's.
    int8_t v = (sec.ceiling_flags & SURFACE_PARALLAX) != 0 ? sec.ceiling_shade : sec.floor_shade;
    for (int k : sector_sprites{sector})
    {
        if ((sprites[k].cstat & SPRITE_WALL) != 0)
        {
            sprites[k].shade = v;
        }
    }
}

static bool low_sector(int16_t sector)
{
    const sector_rec& sec = sectors[sector];
    // Heights grow downward, so floor minus ceiling is the headroom.
    return wrap_sub(sec.floor_height, sec.ceiling_height) < CRUSH_HEIGHT;
}

// Acts only while the effector's sector is lower than CRUSH_HEIGHT. With need_speed set, the
// effector must also have a vel_x of at least 192.
void crush_players(int16_t i, bool need_speed)
{
    const sprite_rec& s = sprites[i];
    if (!low_sector(s.sector) || (need_speed && s.vel_x <= 191))
    {
        return;
    }
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    for (int32_t c = 0; c < n; c++)
    {
        player_rec& p = players[chain[c]];
        if (!sprite_ok(p.body_sprite) || sprites[p.body_sprite].aux <= 0)
        {
            continue;
        }
        // The search starts from the sector the player is recorded in, and k then holds the sector
        // found at the player's position. A negative k means no sector lies there, which counts as
        // squeezed out unless clipping is off. If k is the effector's sector while the record
        // still names another, the walls have swept over the player.
        int16_t k = p.sector;
        locate_sector(p.pos_x, p.pos_y, &k);
        bool squeezed_out = k < 0 && game_settings.no_clip == 0;
        bool pushed_in = k == s.sector && p.sector != s.sector;
        if (!squeezed_out && !pushed_in)
        {
            continue;
        }
        // The player and the body go to the effector first, so that position and sector agree
        // again when the kill hook runs.
        p.pos_x = s.x;
        p.pos_y = s.y;
        p.sector = s.sector;
        set_sprite_position(p.body_sprite, s.x, s.y, sprites[p.body_sprite].z);
        if (effector_seams.quick_kill_player != nullptr)
        {
            effector_seams.quick_kill_player(chain[c]);
        }
    }
}

// Deals with players first and then with enemies, and does nothing while the sector still has
// headroom. The count is passed on as the number given to the guts hook.
void grind_enemies(int16_t i, int32_t count)
{
    int16_t sector = sprites[i].sector;
    if (!low_sector(sector))
    {
        return;
    }
    crush_players(i, false);
    int32_t steps = 0;
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_ACTORS); w.sprite >= 0 && steps < SPRITE_LIMIT;
         w.step(), steps++)
    {
        int16_t k = w.sprite;
        if (sprites[k].aux < 0 || !sprite_is_enemy(k))
        {
            continue;
        }
        // Looks up the sector from the enemy's coordinates, because the recorded one may be stale
        // once walls have moved.
        int16_t at = sprites[k].sector;
        locate_sector(sprites[k].x, sprites[k].y, &at);
        if (at != sector)
        {
            continue;
        }
        // The pieces belong to the chain's head: every machine names the same owner.
        if (effector_seams.spawn_guts_down != nullptr)
        {
            effector_seams.spawn_guts_down(k, PICTURE_GUTS, count, player_chain_head);
        }
        // The sound must come before the release: effector_sound ignores a sprite whose slot is on
        // the free list.
        effector_sound(SOUND_GRIND, k);
        release_sprite(k);
    }
}

// Moves the floor by d, positive being down, together with the players standing on it and the
// sprites at rest. Sprites with vertical speed, effectors and projectiles keep their height.
void carry_floor(int16_t sector, int32_t d)
{
    sector_rec& sec = sectors[sector];
    sec.floor_height = wrap_add(sec.floor_height, d);
    int16_t riders[MAX_PLAYERS];
    int32_t n = riding_players(sector, riders);
    for (int32_t c = 0; c < n; c++)
    {
        players[riders[c]].pos_z = wrap_add(players[riders[c]].pos_z, d);
    }
    for (int k : sector_sprites{sector})
    {
        sprite_rec& o = sprites[k];
        if (o.vel_z != 0 || o.status == STATUS_EFFECTORS || o.status == STATUS_PROJECTILES)
        {
            continue;
        }
        actors[k].prev_z = o.z;
        o.z = wrap_add(o.z, d);
        // The stored floor height moves by the same amount, so the gap between sprite and floor,
        // which conveyor_skips measures, stays as it was.
        actors[k].floor_z = wrap_add(actors[k].floor_z, d);
    }
}

void sector_sound(int16_t sector, int16_t sprite)
{
    if (effector_seams.sector_sound_trigger != nullptr)
    {
        effector_seams.sector_sound_trigger(sector, sprite);
    }
}

// Does nothing without a hook or for an invalid sprite, so callers may pass a body index they
// haven't checked.
void effector_sound(int16_t sound, int16_t sprite)
{
    if (effector_seams.sound_play_sprite != nullptr && sprite_ok(sprite))
    {
        effector_seams.sound_play_sprite(sound, sprite);
    }
}

// Shifts a riding player and the previous position by (dx, dy).
static void shift_player(player_rec& p, int32_t dx, int32_t dy)
{
    p.pos_x = wrap_add(p.pos_x, dx);
    p.pos_y = wrap_add(p.pos_y, dy);
    // Moving the previous position by the same amount keeps the difference between the two, so
    // being carried doesn't look like movement of the player's own.
    p.last_x = wrap_add(p.last_x, dx);
    p.last_y = wrap_add(p.last_y, dy);
}

// ---- Effect 0: turning sector; 1: its pivot ----

static void turning_sector(int16_t i)
{
    // There are two ways to turn. In a sector with lotag 30 the effector swings by itself between
    // two ends, driven by its aux; in other sectors it follows the state of its pivot sprite. Both
    // leave the angle change in turn, and f holds the floor's movement for whatever is carried.
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    int16_t pivot = s.owner;
    if (!sprite_ok(pivot))
    {
        return;
    }
    if (sprites[pivot].lotag == -1)
    {
        release_sprite(i);
        return;
    }
    // For lotag 30 the turn per call is a quarter of this. A sector aux of 256 gives 32, hence 8
    // units per call; saved_angle needs 64 calls to go from 0 to 256 in steps of 4, so the whole
    // swing is 512 units, a quarter turn.
    int32_t w = sec.aux >> 3;
    int32_t h = 0;
    int32_t f = 0;
    int32_t turn;
    if (sec.lotag == 30)
    {
        int32_t goal = s.z;
        // An aux of 1 swings toward saved_angle 256 and 3 swings back toward 0; other values leave
        // h at zero. The sector sound plays on the step that reaches the end, and that step still
        // turns.
        if (s.aux == 1)
        {
            if (a.saved_angle < 256)
            {
                a.saved_angle = static_cast<int16_t>(a.saved_angle + 4);
                if (a.saved_angle >= 256)
                {
                    sector_sound(s.sector, i);
                }
                h = s.clipdist != 0 ? 1 : -1;
            }
            else
            {
                a.saved_angle = 256;
            }
        }
        else if (s.aux == 3)
        {
            goal = a.state[3];
            if (a.saved_angle > 0)
            {
                a.saved_angle = static_cast<int16_t>(a.saved_angle - 4);
                if (a.saved_angle <= 0)
                {
                    sector_sound(s.sector, i);
                }
                h = s.clipdist != 0 ? -1 : 1;
            }
            else
            {
                a.saved_angle = 0;
            }
        }
        // The floor closes on its goal by at most 512 per call. With 700 to go it moves 512 and
        // then 188, so it lands exactly.
        if (s.aux == 1 || s.aux == 3)
        {
            if (sec.floor_height > goal)
            {
                f = -std::min<int32_t>(512, sec.floor_height - goal);
            }
            else if (sec.floor_height < goal)
            {
                f = std::min<int32_t>(512, goal - sec.floor_height);
            }
            sec.floor_height += f;
        }
        turn = (w >> 2) * h;
    }
    else
    {
        const actor_rec& pa = actors[pivot];
        // A pivot state of 0 means stand still, and 2 means the turning is over and this effector
        // goes away.
        if (pa.state[0] == 0)
        {
            return;
        }
        if (pa.state[0] == 2)
        {
            release_sprite(i);
            return;
        }
        const sprite_rec& ps = sprites[pivot];
        // The distance to the pivot has to be taken before the effector is put on the pivot's own
        // spot below; from then on the coordinates would give zero. The stored value is reused on
        // later calls.
        if (a.state[3] == 0)
        {
            a.state[3] = approx_distance_2d(wrap_sub(s.x, ps.x), wrap_sub(s.y, ps.y));
        }
        s.vel_x = static_cast<int16_t>(a.state[3]);
        s.x = ps.x;
        s.y = ps.y;
        h = ps.angle < 1025 ? 1 : -1;
        turn = w * h;
    }
    s.angle = static_cast<int16_t>(s.angle + turn);
    // Collects the total turn without folding it into 2048, unlike the angles of the players and
    // sprites carried.
    a.state[2] = wrap_add(a.state[2], turn);

    // Players and sprites are carried only on calls that turn, and only if the floor's texture is
    // aligned to a wall.
    if (turn != 0 && (sec.floor_flags & SURFACE_ALIGN_TO_WALL) != 0)
    {
        int16_t riders[MAX_PLAYERS];
        int32_t n = riding_players(s.sector, riders);
        for (int32_t c = 0; c < n; c++)
        {
            player_rec& p = players[riders[c]];
            p.pos_z = wrap_add(p.pos_z, f);
            p.angle = static_cast<int16_t>((p.angle + turn) & 2047);
            int32_t nx;
            int32_t ny;
            turn_point_about(s.x, s.y, p.pos_x, p.pos_y, turn, &nx, &ny);
            shift_player(p, wrap_sub(nx, p.pos_x), wrap_sub(ny, p.pos_y));
            if (sprite_ok(p.body_sprite) && sprites[p.body_sprite].aux <= 0)
            {
                set_sprite_position(p.body_sprite, p.pos_x, p.pos_y, sprites[p.body_sprite].z);
            }
        }
        int32_t steps = 0;
        for (sprite_walk_t walk(WALK_BY_SECTOR, s.sector); walk.sprite >= 0 && steps < SPRITE_LIMIT;
             walk.step(), steps++)
        {
            sprite_rec& o = sprites[walk.sprite];
            // Player bodies with an owner are passed over here. One that was just placed at its
            // rider's turned position would otherwise be turned twice.
            if (o.status == STATUS_EFFECTORS || o.status == STATUS_PROJECTILES ||
                o.tile == PICTURE_TRIP_BEAM || (o.tile == PICTURE_PLAYER && o.owner >= 0))
            {
                continue;
            }
            o.z = wrap_add(o.z, f);
            o.angle = static_cast<int16_t>((o.angle + turn) & 2047);
            turn_point_about(s.x, s.y, o.x, o.y, turn, &o.x, &o.y);
        }
    }
    move_sector_with_sprite(i);
}

static void pivot(int16_t i)
{
    // Runs once for each pivot: owner changes from -1 to the sprite's own index, and later calls
    // return at once. If an effector with lotag 19 shares the hitag, state[0] is cleared, which
    // turning_sector reads as stand still.
    sprite_rec& s = sprites[i];
    if (s.owner != -1)
    {
        return;
    }
    s.owner = i;
    for (int16_t k : status_sprites{STATUS_EFFECTORS})
    {
        if (sprites[k].lotag == 19 && sprites[k].hitag == s.hitag)
        {
            actors[i].state[0] = 0;
            break;
        }
    }
}

// ---- Effect 2: earthquake ----

static void earthquake(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    // A positive state[4] is the fuse: it counts up to hitag, and then state[0] becomes 1 and the
    // quake begins in the same call. From there state[0] counts the calls of the quake itself.
    if (a.state[4] > 0 && a.state[0] == 0)
    {
        if (a.state[4] < s.hitag)
        {
            a.state[4]++;
        }
        else
        {
            a.state[0] = 1;
        }
    }
    if (a.state[0] < 1)
    {
        return;
    }
    int32_t count = a.state[0];
    // Once the count has passed QUAKE_TICS the effector is released, so a quake happens only once.
    if (count > QUAKE_TICS)
    {
        a.state[0] = -1;
        a.state[4] = -1;
        release_sprite(i);
        return;
    }
    a.state[0]++;
    s.vel_x = 3;
    // True at counts 8, 40, 72 and so on, so the shake time is renewed and the rumble replayed
    // every 32 calls.
    if ((count & 31) == 8)
    {
        if (effector_seams.earthquake_time != nullptr)
        {
            *effector_seams.earthquake_time = QUAKE_SHAKE;
        }
        if (view_player >= 0 && view_player < MAX_PLAYERS)
        {
            effector_sound(SOUND_QUAKE, players[view_player].body_sprite);
        }
    }
    int32_t goal = a.state[5];
    if (abs32(sec.floor_slope - goal) < 8)
    {
        sec.floor_slope = static_cast<int16_t>(goal);
    }
    else
    {
        sec.floor_slope = static_cast<int16_t>(sec.floor_slope + (sec.floor_slope < goal ? 16 : -16));
    }
    // The sine table carries 14 fraction bits, and the shift takes them off again. Being an
    // arithmetic shift, it rounds toward the negative side.
    int32_t dx = (s.vel_x * cos_of(s.angle)) >> 14;
    int32_t dy = (s.vel_x * sin_of(s.angle)) >> 14;
    int16_t riders[MAX_PLAYERS];
    int32_t n = riding_players(s.sector, riders);
    for (int32_t c = 0; c < n; c++)
    {
        players[riders[c]].pos_x = wrap_add(players[riders[c]].pos_x, dx);
        players[riders[c]].pos_y = wrap_add(players[riders[c]].pos_y, dy);
    }
    for (int k : sector_sprites{s.sector})
    {
        if (is_carried(static_cast<int16_t>(k)))
        {
            sprites[k].x = wrap_add(sprites[k].x, dx);
            sprites[k].y = wrap_add(sprites[k].y, dy);
        }
    }
    move_sector_with_sprite(i);
    place_sprite(i);
}

// ---- Effect 11: swinging door ----

static bool touches_sector_walls(int16_t sector, int32_t x, int32_t y, int32_t r)
{
    for (wall_link_t w : sector_walls(sector))
    {
        if (wall_touches_box(x, y, w.wall, r) != 0)
        {
            return true;
        }
    }
    return false;
}

// state[4] is both the progress and the switch: zero means idle, so whatever starts the door has
// to store a nonzero value there. state[3] gives the direction, state[2] the turn that has built
// up, and state[5] a wait in calls.
static void swinging_door(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[5] > 0)
    {
        a.state[5]--;
        return;
    }
    if (a.state[4] == 0)
    {
        return;
    }
    // With a vel_y of 64 and a direction of 1 the step is 8. Starting from 1, progress reaches 513
    // after 64 calls and the swing ends.
    int32_t step = a.state[3] * (s.vel_y >> 3);
    for (int16_t k : status_sprites{STATUS_ACTORS})
    {
        // An enemy with aux above zero near one of the walls holds the door for this call, with
        // nothing changed, and the test is repeated on the next.
        if (sprites[k].aux > 0 && sprite_is_enemy(k) &&
            touches_sector_walls(s.sector, sprites[k].x, sprites[k].y, 256))
        {
            return;
        }
    }
    for (int16_t k : status_sprites{STATUS_PLAYERS})
    {
        // For a player the door goes back by one step and then waits eight calls before it tries
        // again.
        if (touches_sector_walls(s.sector, sprites[k].x, sprites[k].y, 144))
        {
            a.state[5] = 8;
            a.state[2] = wrap_sub(a.state[2], step);
            a.state[4] = wrap_sub(a.state[4], step);
            move_sector_with_sprite(i);
            place_sprite(i);
            return;
        }
    }
    a.state[2] = wrap_add(a.state[2], step);
    a.state[4] = wrap_add(a.state[4], step);
    move_sector_with_sprite(i);
    place_sprite(i);
    // The step need not divide 512: the swing ends once it has come that far.
    if (abs32(a.state[4]) >= 511)
    {
        a.state[4] = 0;
        // Clearing the low eight bits rounds down to a multiple of 256 and takes off the
        // overshoot: 520 becomes 512, and -505 becomes -512. The walls are then moved again to
        // match.
        a.state[2] &= ~0xFF;
        move_sector_with_sprite(i);
        place_sprite(i);
    }
}

// ---- Effect 15: sliding sector; 16: reactor core lift ----

static void sliding_sector(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[4] != 1 && a.state[4] != 2)
    {
        return;
    }
    s.vel_x = 16;
    // state[4] is 1 on the way out and 2 on the way back, and state[3] counts the steps taken. A
    // vel_y of 256 allows 32 steps. The test comes before the step, so the stop and its sound fall
    // on the call after the last movement.
    bool done = a.state[4] == 1 ? a.state[3] >= div_trunc(s.vel_y, 8) : a.state[3] <= 0;
    if (done)
    {
        a.state[4] = 0;
        sector_sound(s.sector, i);
        return;
    }
    a.state[3] += a.state[4] == 1 ? 1 : -1;
    move_sector_with_sprite(i);
    place_sprite(i);
}

static void reactor_lift(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    a.state[2] = wrap_add(a.state[2], 32);
    // The shade serves as the direction: 1 lowers the ceiling by 1024 per call, anything else
    // raises it by 512. A ceiling that has sunk past the floor turns upward.
    if (sec.floor_height < sec.ceiling_height)
    {
        s.shade = 0;
    }
    else if (sec.ceiling_height < a.state[3])
    {
        bool found = false;
        for (int k : sector_sprites{s.sector})
        {
            if (sprites[k].tile == PICTURE_REACTOR)
            {
                s.shade = 1;
                found = true;
                break;
            }
            if (sprites[k].tile == PICTURE_REACTOR_SPENT)
            {
                found = true;
                break;
            }
        }
        if (!found)
        {
            release_sprite(i);
            return;
        }
    }
    sec.ceiling_height = wrap_add(sec.ceiling_height, s.shade == 1 ? 1024 : -512);
    move_sector_with_sprite(i);
    place_sprite(i);
}

// ---- Effect 18: moving surface ----

static void moving_surface(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    // state[0] is the run switch and state[2] counts calls. After hitag calls the mover switches
    // itself off, so a long way may be covered in several starts; the effector is released only
    // when the goal is reached.
    if (a.state[0] == 0)
    {
        return;
    }
    int32_t step = sec.aux;
    bool ceiling = s.angle == 512;
    int32_t goal = s.palette != 0 ? a.state[1] : s.z;
    // With a palette the ceiling comes down or the floor goes down to the stored height;
    // without one they go back toward the effector.
    int32_t dir = s.palette != 0 ? (ceiling ? -1 : 1) : (ceiling ? 1 : -1);
    int32_t& surface = ceiling ? sec.ceiling_height : sec.floor_height;
    // The last step is cut to land on the goal. A floor at 1000 with goal 1100 and step 256 would
    // come to 1256, so next becomes 1100 and carry_floor gets 100.
    int32_t next = wrap_add(surface, dir * step);
    bool arrived = dir > 0 ? next >= goal : next <= goal;
    if (arrived)
    {
        next = goal;
    }
    if (ceiling)
    {
        surface = next;
    }
    else
    {
        // carry_floor changes the floor height itself and takes the difference, so the floor must
        // not also be written through the reference.
        carry_floor(s.sector, wrap_sub(next, surface));
    }
    if (arrived)
    {
        release_sprite(i);
        return;
    }
    a.state[2]++;
    if (a.state[2] >= s.hitag)
    {
        a.state[2] = 0;
        a.state[0] = 0;
    }
}

// ---- Effect 20: sliding wall pair ----

static void sliding_walls(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    if (a.state[0] != 1 && a.state[0] != 2)
    {
        return;
    }
    // state[0] is 1 for out and 2 for back, and state[3] is the distance covered, in units of 8.
    int32_t sign = a.state[0] == 1 ? 1 : -1;
    s.vel_x = static_cast<int16_t>(8 * sign);
    // Tested before the step, so the way out ends at the first multiple of 8 that is not below
    // vel_y: with 20 the walls stop at 24. The way back counts the same distance down to 0.
    bool done = sign > 0 ? a.state[3] >= s.vel_y : a.state[3] <= 0;
    if (done)
    {
        a.state[0] = 0;
        sector_sound(s.sector, i);
        return;
    }
    a.state[3] += 8 * sign;
    int32_t dx = (s.vel_x * cos_of(s.angle)) >> 14;
    int32_t dy = (s.vel_x * sin_of(s.angle)) >> 14;
    s.x = wrap_add(s.x, dx);
    s.y = wrap_add(s.y, dy);
    for (int32_t k = 1; k <= 2; k++)
    {
        // state[1] and state[2] hold the two wall points to move; an invalid index is skipped.
        int32_t w = a.state[k];
        if (wall_ok(w))
        {
            move_wall_point(static_cast<int16_t>(w), wrap_add(walls[w].x, dx),
                            wrap_add(walls[w].y, dy));
        }
    }
    for (int k : sector_sprites{s.sector})
    {
        if (sprites[k].status != STATUS_EFFECTORS && sprites[k].vel_z == 0)
        {
            sprites[k].x = wrap_add(sprites[k].x, dx);
            sprites[k].y = wrap_add(sprites[k].y, dy);
        }
    }
    int16_t riders[MAX_PLAYERS];
    int32_t n = riding_players(s.sector, riders);
    for (int32_t c = 0; c < n; c++)
    {
        shift_player(players[riders[c]], dx, dy);
    }
    // The texture offsets follow the movement at an eighth of its size and wrap at 256.
    sec.floor_pan_x = static_cast<uint8_t>(sec.floor_pan_x + (dx >> 3));
    sec.floor_pan_y = static_cast<uint8_t>(sec.floor_pan_y + (dy >> 3));
    sec.ceiling_pan_x = static_cast<uint8_t>(sec.ceiling_pan_x + (dx >> 3));
    sec.ceiling_pan_y = static_cast<uint8_t>(sec.ceiling_pan_y + (dy >> 3));
    place_sprite(i);
}

// ---- Effect 21: dropping floor or ceiling; 22: descending ceiling ----

static void dropping_surface(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    // An angle of 1536 picks the ceiling, anything else the floor.
    int32_t& surface = s.angle == 1536 ? sec.ceiling_height : sec.floor_height;
    if (a.state[0] == 1)
    {
        // The step from 1 to 2 happens once, so the speed and its sign are fixed from where the
        // surface stands at the start. Heights grow downward, so a surface above the goal gets a
        // positive speed.
        a.state[0] = 2;
        int32_t speed = wrap_mul(s.vel_y, 16);
        s.vel_z = static_cast<int16_t>(surface < s.z ? speed : -speed);
    }
    if (a.state[0] != 2)
    {
        return;
    }
    // The sector's aux is used up as the delay, one per call, before the surface starts to move.
    if (sec.aux > 0)
    {
        sec.aux--;
        return;
    }
    surface = wrap_add(surface, s.vel_z);
    // Within 1024 of the goal the surface is set exactly on it and the effector is released.
    if (abs32(wrap_sub(surface, s.z)) < 1024)
    {
        surface = s.z;
        release_sprite(i);
    }
}

static void descending_ceiling(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (a.state[1] == 0)
    {
        return;
    }
    int32_t other = a.state[0];
    // state[0] names the sector whose ceiling animation drives this one. The range is checked
    // before the number is narrowed to 16 bits, because 65541 would otherwise pass as sector 5.
    // When that animation is gone, state[1] is cleared and the effect rests until it is set again.
    bool driven = other >= 0 && other <= INT16_MAX && sector_ok(static_cast<int16_t>(other)) &&
                  effector_seams.find_ceiling_animation != nullptr &&
                  effector_seams.find_ceiling_animation(static_cast<int16_t>(other)) >= 0;
    if (!driven)
    {
        a.state[1] = 0;
        return;
    }
    sector_rec& sec = sectors[s.sector];
    sec.ceiling_height = wrap_add(sec.ceiling_height, sec.aux * 9);
}

// ---- Effects 24 and 34: conveyor ----

static bool conveyor_skips(int16_t k)
{
    int16_t t = sprites[k].tile;
    // Besides certain pictures and respawn items, a sprite more than 4096 above its floor is
    // passed over, so the belt doesn't drag things in the air.
    return (t >= 634 && t <= 637) || (t >= 1222 && t <= 1225) || (t >= 4525 && t <= 4528) ||
           is_respawn_item(k) || wrap_sub(actors[k].floor_z, sprites[k].z) > 4096;
}

static bool conveyor_hides(int16_t t)
{
    return (t >= 2296 && t <= 2299) || t == 550 || (t >= 672 && t <= 674) || t == 952 ||
           t == 1226 || t == 4389;
}

static void conveyor(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    // A nonzero state[4] halts the belt completely, the scrolling of its floor included.
    if (a.state[4] != 0)
    {
        return;
    }
    // The shift takes off the table's 14 fraction bits and divides by 16 more. Along an axis a
    // vel_y of 1024 gives about 64: sprites then move about 16 per call, and the player's push
    // grows by about 512.
    int32_t u = (s.vel_y * cos_of(s.angle)) >> 18;
    int32_t v = (s.vel_y * sin_of(s.angle)) >> 18;
    int32_t steps = 0;
    for (sprite_walk_t w(WALK_BY_SECTOR, s.sector); w.sprite >= 0 && steps < SPRITE_LIMIT;
         w.step(), steps++)
    {
        int16_t k = w.sprite;
        sprite_rec& o = sprites[k];
        // Anything on its way up is left alone.
        if (o.vel_z < 0)
        {
            continue;
        }
        bool move = false;
        switch (o.status)
        {
        case STATUS_MISC:
            if (conveyor_hides(o.tile))
            {
                // These pictures are shrunk to nothing instead of being carried; the sprite itself
                // stays in its list.
                o.scale_x = 0;
                o.scale_y = 0;
            }
            else
            {
                move = o.tile != PICTURE_TRIP_BEAM;
            }
            break;
        case STATUS_STANDABLES:
            move = o.tile != PICTURE_TRIP_BOMB;
            break;
        case STATUS_SCENERY:
        case STATUS_ACTORS:
            move = true;
            break;
        default:
            break;
        }
        if (!move || conveyor_skips(k))
        {
            continue;
        }
        actors[k].prev_x = o.x;
        actors[k].prev_y = o.y;
        set_sprite_position(k, wrap_add(o.x, u >> 2), wrap_add(o.y, v >> 2), o.z);
    }
    // The push is built only for the player of this machine, who must be on the ground in this
    // sector and within 12032 of the floor height. It is added up, because more than one effector
    // may contribute in a walk.
    if (my_player >= 0 && my_player < MAX_PLAYERS)
    {
        const player_rec& p = players[my_player];
        if (p.on_ground != 0 && p.sector == s.sector &&
            abs32(wrap_sub(p.pos_z, p.floor_here)) < 12032)
        {
            conveyor_push_x = wrap_add(conveyor_push_x, u << 3);
            conveyor_push_y = wrap_add(conveyor_push_y, v << 3);
        }
    }
    sec.floor_pan_x = static_cast<uint8_t>(sec.floor_pan_x + (s.vel_y >> 7));
}

// ---- Effect 25: piston; 26: rising platform with drift ----

static void piston(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    if (a.state[4] == 0)
    {
        return;
    }
    // With a vel_y of 32 the ceiling moves 512 per call. The shade is the direction, 1 for down
    // and otherwise up, and at each end the ceiling is set exactly on the stop before it turns
    // round.
    int32_t step = wrap_mul(s.vel_y, 16);
    if (s.shade == 1)
    {
        sec.ceiling_height = wrap_add(sec.ceiling_height, step);
        if (sec.ceiling_height >= sec.floor_height)
        {
            sec.ceiling_height = sec.floor_height;
            s.shade = 0;
        }
    }
    else
    {
        sec.ceiling_height = wrap_sub(sec.ceiling_height, step);
        if (sec.ceiling_height <= a.state[3])
        {
            sec.ceiling_height = a.state[3];
            s.shade = 1;
        }
    }
}

static void drifting_platform(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    s.vel_x = 32;
    if (s.shade >= 8)
    {
        // Back to the start after eight steps: the walls follow the effector home.
        s.shade = 0;
        s.x = a.state[3];
        s.y = a.state[4];
        // Takes back the eight rises made since the last return. Sprites and players are not
        // brought back with the floor.
        sec.floor_height = wrap_sub(sec.floor_height, s.vel_z * 8);
        // With vel_x at zero the walls are moved to the restored position without a further step;
        // the usual speed is put back right after.
        s.vel_x = 0;
        move_sector_with_sprite(i);
        s.vel_x = 32;
        place_sprite(i);
        return;
    }
    s.shade++;
    sec.floor_height = wrap_add(sec.floor_height, s.vel_z);
    // Dropping 9 bits rather than 14 equals multiplying by 32, the value given to vel_x above.
    int32_t sx = sin_of(s.angle) >> 9;
    int32_t sy = cos_of(s.angle) >> 9;
    for (int k : sector_sprites{s.sector})
    {
        sprite_rec& o = sprites[k];
        if (o.status == STATUS_EFFECTORS || o.status == STATUS_PLAYERS)
        {
            continue;
        }
        o.x = wrap_add(o.x, sx);
        o.y = wrap_add(o.y, sy);
        o.z = wrap_add(o.z, s.vel_z);
    }
    if (my_player >= 0 && my_player < MAX_PLAYERS)
    {
        const player_rec& me = players[my_player];
        if (sprite_ok(me.body_sprite) && sprites[me.body_sprite].sector == s.sector)
        {
            conveyor_push_x = wrap_add(conveyor_push_x, sx * 32);
            conveyor_push_y = wrap_add(conveyor_push_y, sy * 32);
        }
    }
    int16_t riders[MAX_PLAYERS];
    int32_t n = riding_players(s.sector, riders);
    for (int32_t c = 0; c < n; c++)
    {
        players[riders[c]].pos_z = wrap_add(players[riders[c]].pos_z, s.vel_z);
    }
    move_sector_with_sprite(i);
    place_sprite(i);
}

// ---- Effect 29: wave floor ----

static void wave_floor(int16_t i)
{
    sprite_rec& s = sprites[i];
    // hitag is the phase of the wave, not a fixed tag. At 64 a call a full wave takes 32 calls,
    // and overflow of the 16 bits does no harm to the phase because 65536 is a multiple of 2048.
    s.hitag = static_cast<int16_t>(s.hitag + 64);
    // The table's peak shifted by 12 leaves about 4, so the floor swings about four times vel_y to
    // either side of the effector's height.
    sectors[s.sector].floor_height =
        wrap_add(s.z, (sine_table[s.hitag & 2047] * s.vel_y) >> 12);
}

// After the walk: a wave floor of four walls tilts through its third wall's point at the
// floor height on that wall's other side.
static void tilt_wave_floors()
{
    for (int16_t i : status_sprites{STATUS_EFFECTORS})
    {
        const sprite_rec& s = sprites[i];
        // This waits for the end of the walk because the neighbour may be a wave floor too, and
        // its height is settled only when every effector has run.
        if (s.lotag != 29 || !sector_ok(s.sector) || sectors[s.sector].num_walls != 4)
        {
            continue;
        }
        int32_t w = sectors[s.sector].first_wall + 2;
        // A wall with no sector behind it gives a negative number, and the floor is then left as
        // it is.
        int other = wall_ok(w) ? wall_neighbour(w) : -1;
        if (other < 0)
        {
            continue;
        }
        tilt_floor_through_point(s.sector, walls[w].x, walls[w].y, sectors[other].floor_height);
    }
}

// ---- Effects 31 and 32: floor and ceiling movers with two stops ----

static int32_t mover_target(const sprite_rec& s, const actor_rec& a)
{
    // state[2] tells which stop comes next. With an angle of 1536 a zero leads to the effector's
    // own height and a nonzero value to state[1]; with other angles the two are exchanged.
    bool out = a.state[2] == 0;
    return (s.angle == 1536) == out ? s.z : a.state[1];
}

static void floor_mover(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    if (a.state[0] != 1)
    {
        return;
    }
    // The delay runs only while the mover is switched on, so it holds up the next trip rather than
    // the time at rest.
    if (a.state[3] > 0)
    {
        a.state[3]--;
        return;
    }
    int32_t goal = mover_target(s, a);
    int32_t gap = wrap_sub(goal, sec.floor_height);
    // Only the size of vel_y counts, since the direction comes from the gap. A gap no larger than
    // one step is closed at once, so the floor can't swing back and forth around its goal.
    if (abs32(gap) <= abs32(s.vel_y))
    {
        sec.floor_height = goal;
        a.state[0] = 0;
        sector_sound(s.sector, i);
        if (a.state[2] != 0)
        {
            a.state[2] = 0;
        }
        else
        {
            a.state[2] = 1;
            // Only a trip that began with state[2] at zero leaves a delay of hitag calls for the
            // trip after it.
            a.state[3] = s.hitag;
        }
        return;
    }
    carry_floor(s.sector, gap > 0 ? abs32(s.vel_y) : -abs32(s.vel_y));
}

static void ceiling_mover(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    if (a.state[0] != 1)
    {
        return;
    }
    int32_t goal = mover_target(s, a);
    int32_t gap = wrap_sub(goal, sec.ceiling_height);
    int32_t step = abs32(s.vel_y);
    // The ceiling snaps from two steps away: with a vel_y of 256 a gap of 512 is closed at once.
    // The next trip then heads for the other stop, with no delay.
    if (abs32(gap) <= 2 * step)
    {
        sec.ceiling_height = goal;
        a.state[0] = 0;
        sector_sound(s.sector, i);
        a.state[2] = a.state[2] == 0 ? 1 : 0;
        return;
    }
    sec.ceiling_height = wrap_add(sec.ceiling_height, gap > 0 ? step : -step);
}

// ---- Effect 36: delayed shooter ----

static void delayed_shooter(int16_t i)
{
    actor_rec& a = actors[i];
    if (a.state[0] == 0)
    {
        return;
    }
    if (a.state[0] == 1)
    {
        // The picture comes from the map: only real pictures are shot.
        int16_t picture = sectors[sprites[i].sector].aux;
        if (picture >= 0 && picture < MAX_PICTURES && effector_seams.shoot != nullptr)
        {
            effector_seams.shoot(i, picture);
        }
    }
    // The shot goes out on the call that finds 1 here. The count then runs up to 130 and returns
    // to 0, after which the effector is idle until it is set to 1 again.
    a.state[0] = a.state[0] >= 130 ? 0 : a.state[0] + 1;
}

// True means that the lotag belongs to this family, even if the effect was idle. The caller relies
// on it: a handler may have released the sprite, and no other family should then run on that slot.
bool run_motion_effect(int16_t i)
{
    switch (sprites[i].lotag)
    {
    case 0:
        turning_sector(i);
        return true;
    case 1:
        pivot(i);
        return true;
    case 2:
        earthquake(i);
        return true;
    case 11:
        swinging_door(i);
        return true;
    case 15:
        sliding_sector(i);
        return true;
    case 16:
        reactor_lift(i);
        return true;
    case 18:
        moving_surface(i);
        return true;
    case 20:
        sliding_walls(i);
        return true;
    case 21:
        dropping_surface(i);
        return true;
    case 22:
        descending_ceiling(i);
        return true;
    case 24:
    case 34:
        conveyor(i);
        return true;
    case 25:
        piston(i);
        return true;
    case 26:
        drifting_platform(i);
        return true;
    case 29:
        wave_floor(i);
        return true;
    case 31:
        floor_mover(i);
        return true;
    case 32:
        ceiling_mover(i);
        return true;
    case 36:
        delayed_shooter(i);
        return true;
    default:
        return false;
    }
}

void update_effectors()
{
    // The push must be zeroed before the walk, because the effects add to it and the last call's
    // sum would otherwise carry over.
    conveyor_push_x = 0;
    conveyor_push_y = 0;
    // Every walk here also stops after SPRITE_LIMIT steps: the lists of a world that no map
    // has filled yet loop on sprite 0.
    int32_t steps = 0;
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0 && steps < SPRITE_LIMIT;
         w.step(), steps++)
    {
        int16_t i = w.sprite;
        // A map or a save may place an effector outside every sector: it does nothing.
        if (!sector_ok(sprites[i].sector))
        {
            continue;
        }
        // The order matters: a travel effect is tried only if no motion effect took the sprite,
        // and the light effects get what both refused.
        if (!run_motion_effect(i) && !run_travel_effect(i))
        {
            run_light_effect(i);
        }
    }
    tilt_wave_floors();
}

void effectors_reset()
{
    // Puts the whole table back to its default state, so hooks installed earlier have to be
    // installed again.
    effector_seams = effector_seams_t{};
}
