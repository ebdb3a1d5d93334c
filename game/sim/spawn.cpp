// Spawning by picture and the sector effectors' set-up.
#include "game/sim/spawn.h"

#include <cstdio>
#include <cstring>

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/sys/utils.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/loop/utils.h"
#include "game/script/motion.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/interpolation.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"

// Turns a sprite into a working game object according to its picture. spawn_sprite either creates
// a new sprite at a spawner's place or resets one that already exists; both ways lead to
// setup_by_picture, whose helpers fill in the record and return a status list, and spawn_sprite
// then makes the move to that list. Helpers that reject a sprite return hide(), which leaves it in
// existence at size zero. Moving sectors and cranes share offset tables filled through
// moving_sector_point_count, which grows until spawn_reset clears it. A map that breaks an
// effector's needs ends the game through effector_farewell.
const char lonely_effector_text[] = "Found lonely Sector Effector (lotag 0) at (%d,%d)\n";
const char too_many_moving_sectors_text[] = "Too many moving sectors at (%d,%d).\n";
const char subway_without_locators_text[] =
    "Subway found no zero'd sectors with locators\nat (%d,%d).\n";

// Index of the next free entry in both offset tables. Users store their first index in the actor's
// state, so the count must go back to zero only when those sprites are gone too.
int32_t moving_sector_point_count = 0;
// Hooks filled in from outside; limit_decal below does nothing while its hook is null.
spawn_seams_t spawn_seams{};

// Not a list number: it tells spawn_sprite to leave the sprite where it is. For a freshly created
// sprite that means STATUS_SCENERY, the list it was created on.
static constexpr int32_t KEEP_STATUS = -1;
static constexpr int16_t PICTURE_SOUND_SPRITE = 5;
static constexpr int16_t PICTURE_RESPAWN = 9;
// Used for effects 6 and 14 when their sector holds no fitting sound sprite.
static constexpr int16_t DEFAULT_GRIND_SOUND = 75;
// Tags from 1000 up on a sound sprite set reverb and are no sound numbers.
static constexpr int16_t SOUND_SPRITE_TAG_LIMIT = 1000;
static constexpr int32_t FLAGS_BLOCK_AND_HIT = SPRITE_BLOCKS | SPRITE_HITSCAN;

// The format must take exactly two ints, the sprite's x and y. Callers rely on this not returning:
// the code after their checks uses the index or the table space that was found missing.
[[noreturn]] static void effector_farewell(const char* format, const sprite_rec& s)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, s.x, s.y);
    game_exit(text, EXIT_FAILURE_CODE);
}

// Nobody else plays on this machine's game: no other player, human or computer.
static bool one_player_game()
{
    return game_settings.player_count < 2;
}

// Both ends belong to the range.
static bool in_range(int16_t p, int16_t lo, int16_t hi)
{
    return p >= lo && p <= hi;
}

// Returns the list as well, so a set-up can end with "return hide(s)". The sprite is not freed,
// and its number stays valid for the caller of spawn_sprite.
static int32_t hide(sprite_rec& s)
{
    s.scale_x = 0;
    s.scale_y = 0;
    return STATUS_MISC;
}

static void make_invisible(sprite_rec& s)
{
    s.cstat = static_cast<int16_t>(s.cstat | SPRITE_INVISIBLE);
}

static void add_flags(sprite_rec& s, int32_t bits)
{
    s.cstat = static_cast<int16_t>(s.cstat | bits);
}

// Counts for the local player's record only. Set-ups call it after their hide() checks, so
// monsters removed by skill or settings do not raise the total.
static void count_kill_target()
{
    if (my_player >= 0 && my_player < MAX_PLAYERS)
    {
        players[my_player].max_kills++;
    }
}

static void limit_decal(int16_t i)
{
    if (spawn_seams.limit_decal != nullptr)
    {
        spawn_seams.limit_decal(i);
    }
}

// Uses the velocity already in the record, so callers set it first.
static void move_once(int16_t i)
{
    move_sprite_by_velocity(i, CLIP_MASK_MOVE);
}

// Gives the four words at the start of a picture's script, or null if it has none. Callers read
// header[0] to header[3], hence the test that e + 3 still lies inside the script.
static const int32_t* actor_header(int16_t picture)
{
    if (picture < 0 || picture >= MAX_PICTURES)
    {
        return nullptr;
    }
    int32_t e = actor_entry[picture];
    if (e == NO_ACTOR_ENTRY || e < 1 || e + 3 >= MAX_SCRIPT_WORDS)
    {
        return nullptr;
    }
    return &script_words[e];
}

// The player whose sprite the spawner is (its y velocity names him), or -1.
static int32_t player_of(int16_t j)
{
    if (j < 0 || sprites[j].tile != PICTURE_PLAYER)
    {
        return -1;
    }
    int32_t p = sprites[j].vel_y;
    return p >= 0 && p < MAX_PLAYERS ? p : -1;
}

// Whether the four points off the sprite diagonally by d lie on its own sector's floor height.
static bool flat_around(const sprite_rec& s, int32_t d)
{
    const int32_t dx[4] = {d, d, -d, -d};
    const int32_t dy[4] = {d, -d, d, -d};
    // Compares sector floor heights, so a slope inside one sector does not count as uneven.
    int32_t own = sectors[s.sector].floor_height;
    for (int k = 0; k < 4; k++)
    {
        int16_t sect = s.sector;
        locate_sector(wrap_add(s.x, dx[k]), wrap_add(s.y, dy[k]), &sect);
        // A point in no sector counts as uneven, which also rejects places at the edge of the map.
        // The negative test must come first, as sect is used as an index right after it.
        if (sect < 0 || sectors[sect].floor_height != own)
        {
            return false;
        }
    }
    return true;
}

// Reset of the record of a sprite the map placed.
static void reset_map_sprite(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // Clears the whole record first; the lines below then set what must not be zero. -1 stands for
    // no damage waiting and no sector to stay in.
    a = actor_rec{};
    a.hit_damage = -1;
    a.stay_sector = -1;
    a.hit_owner = i;
    s.owner = i;
    a.prev_x = s.x;
    a.prev_y = s.y;
    a.prev_z = s.z;
    a.hit_picture = s.tile;
    // Indexes sectors without a check; spawn_sprite has tested the sector before it calls.
    a.floor_z = sectors[s.sector].floor_height;
    a.ceiling_z = sectors[s.sector].ceiling_height;
}

// The checks for aligned and blocking sprites the map placed; true when the set-up ends here
// (*status then holds the list).
static bool map_pre_checks(int16_t i, int32_t* status)
{
    sprite_rec& s = sprites[i];
    // These pictures skip everything below, including the script header, so a hitag from the map
    // cannot turn them into fallers.
    switch (s.tile)
    {
    case 4359: case 4361: case 4397: case 4502: case 2566: case 502: case 499:
        return false;
    default:
        break;
    }
    // Applies to sprites aligned to a wall or the floor, apart from pictures 546 to 549, which
    // have a set-up of their own.
    if ((s.cstat & SPRITE_KIND_MASK) != 0 && !in_range(s.tile, 546, 549))
    {
        // Shade 127 keeps the sprite exactly as the map placed it.
        if (s.shade == 127)
        {
            *status = KEEP_STATUS;
            return true;
        }
        if (is_respawn_item(i) && (s.cstat & SPRITE_WALL) != 0)
        {
            bool access = s.tile == 130 || s.tile == 170;
            // In one-player and cooperative games a coloured switch is blanked: no size, tags or
            // flags. The two access pictures are exempt, since their palette has another meaning.
            if (s.palette != 0 && !access &&
                (one_player_game() || game_settings.game_mode == MODE_COOPERATIVE))
            {
                s.scale_x = 0;
                s.scale_y = 0;
                s.lotag = 0;
                s.hitag = 0;
                s.cstat = 0;
                *status = KEEP_STATUS;
                return true;
            }
            add_flags(s, FLAGS_BLOCK_AND_HIT);
            // An access switch's palette names the key it wants.
            if (!access)
            {
                s.palette = 0;
            }
            *status = KEEP_STATUS;
            return true;
        }
        // A hitag on an aligned sprite makes it a faller, with aux holding impact_damage.
        if (s.hitag != 0)
        {
            add_flags(s, FLAGS_BLOCK_AND_HIT);
            s.aux = static_cast<int16_t>(impact_damage);
            *status = STATUS_FALLERS;
            return true;
        }
    }
    // Whatever blocks movement must stop shots as well.
    if ((s.cstat & SPRITE_BLOCKS) != 0)
    {
        add_flags(s, SPRITE_HITSCAN);
    }
    const int32_t* header = actor_header(s.tile);
    if (header != nullptr)
    {
        // The header's words are health, first action, first move and a value for hitag; the last
        // is taken only where the map left hitag at zero.
        s.aux = static_cast<int16_t>(header[0]);
        actors[i].state[STATE_ACTION] = header[1];
        actors[i].state[STATE_MOVE] = header[2];
        if (s.hitag == 0)
        {
            s.hitag = static_cast<int16_t>(header[3]);
        }
    }
    return false;
}

// ---- Sector effectors ----

static int16_t find_effector(int16_t self, int16_t effect_a, int16_t effect_b, int16_t hitag)
{
    // Scans by sprite number, so the lowest matching number wins. The sprite itself is left out,
    // or an effector could become its own partner. A caller looking for one effect passes it
    // twice.
    for (int16_t k = 0; k < SPRITE_LIMIT; k++)
    {
        const sprite_rec& o = sprites[k];
        if (k != self && o.status != FREE_LIST && o.tile == PICTURE_EFFECTOR &&
            (o.lotag == effect_a || o.lotag == effect_b) && o.hitag == hitag)
        {
            return k;
        }
    }
    return -1;
}

static int8_t highest_wall_shade(int16_t sector)
{
    // The lowest value of an int8_t, so the first wall replaces it.
    int8_t shade = -128;
    for (wall_link_t w : sector_walls(sector))
    {
        if (walls[w.wall].shade > shade)
        {
            shade = walls[w.wall].shade;
        }
    }
    return shade;
}

// Stores the sector's wall points relative to the effector in the offset tables.
static void store_moving_points(int16_t i)
{
    sprite_rec& s = sprites[i];
    // Remembers where this sector's points begin. Offsets are relative to the effector: a wall
    // point at (1200, 1900) and an effector at (1000, 2000) store (200, -100).
    actors[i].state[1] = moving_sector_point_count;
    for (wall_link_t w : sector_walls(s.sector))
    {
        // Tested before each write, since a sector may run out of space halfway through its walls.
        if (moving_sector_point_count >= MOVING_SECTOR_POINT_LIMIT)
        {
            effector_farewell(too_many_moving_sectors_text, s);
        }
        moving_sector_x_offsets[moving_sector_point_count] = wrap_sub(walls[w.wall].x, s.x);
        moving_sector_y_offsets[moving_sector_point_count] = wrap_sub(walls[w.wall].y, s.y);
        moving_sector_point_count++;
    }
}

// Handles effectors that move their whole sector. Position changes come first, then the wall
// offsets, then the values of the single effects.
static void setup_moving_sector(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    int16_t effect = s.lotag;
    if (effect == 0)
    {
        // Effect 0 needs an effect 1 with the same hitag; its owner then names that partner.
        int16_t partner = find_effector(i, 1, 1, s.hitag);
        if (partner < 0)
        {
            effector_farewell(lonely_effector_text, s);
        }
        s.owner = partner;
        // At angle 512 the effector is moved onto its partner. This must happen before
        // store_moving_points, which measures from the effector's position.
        if (s.angle == 512)
        {
            s.x = sprites[partner].x;
            s.y = sprites[partner].y;
        }
        if (sec.lotag == 30)
        {
            if (s.palette != 0)
            {
                s.clipdist = 1;
            }
            a.state[3] = sec.floor_height;
            // The sector's hitag now holds this sprite's number, so other code can get from the
            // sector to its effector.
            sec.hitag = i;
        }
    }
    store_moving_points(i);
    if (effect == 5 || effect == 6 || effect == 14 || effect == 30)
    {
        // Has to look at the sector's hitag before the next step overwrites it with the effector's
        // number.
        if (sec.hitag != -1)
        {
            s.aux = 1;
        }
        sec.hitag = i;
        int16_t zeroed = -1;
        for (wall_link_t w : sector_walls(s.sector))
        {
            // Takes the first neighbour with hitag 0 and a lotag below 3. state[0] starts from
            // that sector, so finding none ends the game.
            int n = wall_neighbour(w.wall);
            if (n >= 0 && sectors[n].hitag == 0 && sectors[n].lotag < 3)
            {
                zeroed = static_cast<int16_t>(n);
                break;
            }
        }
        if (zeroed < 0)
        {
            effector_farewell(subway_without_locators_text, s);
        }
        s.owner = -1;
        a.state[0] = zeroed;
        if (effect != 30)
        {
            a.state[3] = s.hitag;
        }
    }
    else if (effect == 16)
    {
        // The height the map gave the ceiling is kept, since the effector may change it later.
        a.state[3] = sec.ceiling_height;
    }
    else if (effect == 2)
    {
        // The slope is saved in state[5] before the floor is made level; in the other order it
        // would be lost.
        a.state[5] = sec.floor_slope;
        sec.floor_slope = 0;
    }
    else if (effect == 26)
    {
        a.state[3] = s.x;
        a.state[4] = s.y;
        // Equal shades give -256, which is upward, and different ones 256. The comparison has to
        // precede the clearing of the shade. state[3] and state[4] hold the starting position.
        s.vel_z = static_cast<int16_t>(sec.floor_shade == s.shade ? -256 : 256);
        s.shade = 0;
    }
}

// The first neighbour of the sector through its walls, or -1.
static int16_t first_neighbour(int16_t sector)
{
    for (wall_link_t w : sector_walls(sector))
    {
        int n = wall_neighbour(w.wall);
        if (n >= 0)
        {
            return static_cast<int16_t>(n);
        }
    }
    return -1;
}

// The two walls of the sector whose middles lie nearest to the sprite.
static void two_nearest_walls(int16_t i)
{
    const sprite_rec& s = sprites[i];
    int32_t best[2] = {-1, -1};
    int64_t best_d[2] = {INT64_MAX, INT64_MAX};
    for (wall_link_t w : sector_walls(s.sector))
    {
        // Works in 64 bits, since the sum of two coordinates and above all the squared distance
        // can exceed 32.
        int64_t mx = (static_cast<int64_t>(walls[w.wall].x) + walls[w.next].x) / 2 - s.x;
        int64_t my = (static_cast<int64_t>(walls[w.wall].y) + walls[w.next].y) / 2 - s.y;
        int64_t d = mx * mx + my * my;
        if (d < best_d[0])
        {
            // The former nearest wall drops to second place. With distances 9, 4, 6 in turn the
            // pair goes from 9 alone to 4 and 9, then to 4 and 6.
            best_d[1] = best_d[0];
            best[1] = best[0];
            best_d[0] = d;
            best[0] = w.wall;
        }
        else if (d < best_d[1])
        {
            best_d[1] = d;
            best[1] = w.wall;
        }
    }
    // Nearest wall in state[1], second in state[2]; a place stays -1 if too few walls were found.
    actors[i].state[1] = best[0];
    actors[i].state[2] = best[1];
}

// The sound of the sector's sound sprite, or -1.
static int32_t sector_sound(int16_t sector)
{
    for (int k : sector_sprites{sector})
    {
        if (sprites[k].tile == PICTURE_SOUND_SPRITE && sprites[k].lotag < SOUND_SPRITE_TAG_LIMIT)
        {
            return sprites[k].lotag;
        }
    }
    return -1;
}

// Gives floor, ceiling and walls the effector's shade. It overwrites the sector's own values, so a
// caller that needs them must save them first.
static void light_sector(int16_t i)
{
    sprite_rec& s = sprites[i];
    sector_rec& sec = sectors[s.sector];
    sec.floor_shade = s.shade;
    sec.ceiling_shade = s.shade;
    for (wall_link_t w : sector_walls(s.sector))
    {
        // Bit 0 of a wall's hitag lets it keep its own shade.
        if ((walls[w.wall].hitag & 1) == 0)
        {
            walls[w.wall].shade = s.shade;
        }
        int other = walls[w.wall].other_wall;
        // With this flag the lower part of the wall takes its look from the wall on the other
        // side, which therefore needs the shade too. The index is checked because a wall may have
        // no other side.
        if ((walls[w.wall].cstat & WALL_SWAP_BOTTOM) != 0 && wall_is_valid(other))
        {
            walls[other].shade = s.shade;
        }
    }
}

// Works in three stages: the first switch saves the sector's values and sets starting ones, the
// second registers interpolations and picks the sound, and the end chooses the list. The saved
// values differ by effect, so one state slot has a different meaning in each case.
static int32_t setup_effector(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    sector_rec& sec = sectors[s.sector];
    int16_t effect = s.lotag;
    s.scale_x = 0;
    s.scale_y = 0;
    s.vel_y = sec.aux;
    make_invisible(s);
    switch (effect)
    {
    case 1:
        s.owner = -1;
        a.state[0] = 1;
        break;
    case 3:
        // Saved before light_sector replaces the floor shade.
        a.state[3] = sec.floor_shade;
        // Packs two palettes into one number: ceiling 2 and floor 7 give 2 * 256 + 7 = 519.
        s.owner = static_cast<int16_t>(sec.ceiling_palette * 256 + sec.floor_palette);
        light_sector(i);
        break;
    case 4:
        a.state[2] = sec.floor_shade;
        s.owner = static_cast<int16_t>(sec.ceiling_palette * 256 + sec.floor_palette);
        a.state[3] = highest_wall_shade(s.sector);
        break;
    case 7:
    case 23:
        // Effect 7 looks for another 7 or a 23 with the same hitag, and owner is -1 if there is
        // none. Effect 23 owns itself.
        s.owner = effect == 7 ? find_effector(i, 7, 23, s.hitag) : i;
        // Also takes back the invisible flag set above; the size stays zero.
        s.cstat = 0;
        // Records that the transporter lies exactly at floor height.
        if (s.z == sec.floor_height)
        {
            a.state[4] = 1;
        }
        break;
    case 8:
    case 9:
        // z grows downward, so this holds for an effector placed more than 1024 below the ceiling.
        // The sector's tag then gets its top bit set and keeps its other bits.
        if (effect == 9 && sec.lotag != 0 && s.z > wrap_add(sec.ceiling_height, 1024))
        {
            sec.lotag = static_cast<int16_t>(sec.lotag | 0x8000);
        }
        a.state[0] = sec.floor_shade;
        a.state[1] = sec.ceiling_shade;
        a.state[2] = highest_wall_shade(s.sector);
        a.state[3] = 1;
        break;
    case 11:
        // The angle chooses the sign of the step: 1024 gives -2, 1025 gives 2.
        a.state[3] = s.angle < 1025 ? -2 : 2;
        setup_moving_sector(i);
        break;
    case 0: case 2: case 5: case 6: case 14: case 15: case 16: case 26: case 30:
        setup_moving_sector(i);
        break;
    case 12:
        a.state[1] = sec.floor_shade;
        a.state[2] = sec.ceiling_shade;
        break;
    case 13:
    {
        // Both heights are saved before either is changed below.
        a.state[1] = sec.ceiling_height;
        a.state[0] = sec.floor_height;
        // Finds the surface nearer to the effector; an equal distance counts as the floor. With
        // ceiling 0, floor 32768 and the effector at 8192, the ceiling is nearer and owner becomes
        // 1.
        bool ceiling_nearer = abs32(wrap_sub(s.z, sec.ceiling_height)) <
                              abs32(wrap_sub(s.z, sec.floor_height));
        s.owner = ceiling_nearer ? 1 : 0;
        // At angle 512 only the nearer surface moves to the effector's height; in the example the
        // ceiling comes down to 8192. At other angles both move there and the sector starts fully
        // closed.
        if (s.angle != 512 || ceiling_nearer)
        {
            sec.ceiling_height = s.z;
        }
        if (s.angle != 512 || !ceiling_nearer)
        {
            sec.floor_height = s.z;
        }
        // A sky ceiling would show as sky while closed, so it borrows tile and shade from the
        // first neighbour. state[3] records that the change was made; with no neighbour the sky
        // stays.
        if ((sec.ceiling_flags & SURFACE_PARALLAX) != 0)
        {
            int16_t n = first_neighbour(s.sector);
            if (n >= 0)
            {
                sec.ceiling_flags = static_cast<int16_t>(sec.ceiling_flags & ~SURFACE_PARALLAX);
                sec.ceiling_tile = sectors[n].ceiling_tile;
                sec.ceiling_shade = sectors[n].ceiling_shade;
                a.state[3] = 1;
            }
        }
        break;
    }
    case 17:
    {
        a.state[2] = sec.floor_height;
        int16_t up = adjacent_sector_by_height(s.sector, sec.floor_height, 0, 0);
        int16_t down = adjacent_sector_by_height(s.sector, sec.ceiling_height, 1, 1);
        // Without a matching neighbour the sector's own height is used, so both limits have a
        // value.
        a.state[3] = up >= 0 ? sectors[up].ceiling_height : sec.ceiling_height;
        a.state[4] = down >= 0 ? sectors[down].floor_height : sec.floor_height;
        // The direct interpolations of these two heights are added only with at most one net
        // player, as for effects 6, 14 and 30 below.
        if (net_player_count <= 1)
        {
            add_interpolation(&sec.floor_height);
            add_interpolation(&sec.ceiling_height);
        }
        break;
    }
    case 18:
        // Angle 512 selects the ceiling, other angles the floor. The map's height goes to
        // state[1], and a palette makes the surface start at the effector's height.
        if (s.angle == 512)
        {
            a.state[1] = sec.ceiling_height;
            if (s.palette != 0)
            {
                sec.ceiling_height = s.z;
            }
        }
        else
        {
            a.state[1] = sec.floor_height;
            if (s.palette != 0)
            {
                sec.floor_height = s.z;
            }
        }
        // Changes the tag in place, 256 to 1024, so running the set-up twice on one sprite would
        // multiply it twice.
        s.hitag = static_cast<int16_t>(s.hitag * 4);
        break;
    case 19:
        s.owner = -1;
        break;
    case 20:
        two_nearest_walls(i);
        break;
    case 24:
        // Replaces the plain sector value stored at the top with twice that value.
        s.vel_y = static_cast<int16_t>(sec.aux * 2);
        break;
    case 25:
        a.state[4] = 1;
        // Saved first, because the next line moves the ceiling down or up to the effector.
        a.state[3] = sec.ceiling_height;
        sec.ceiling_height = s.z;
        add_interpolation(&sec.ceiling_height);
        break;
    case 27:
        // With record_state at 1 the effector becomes visible at full size, undoing the hiding
        // done above.
        if (game_settings.record_state == 1)
        {
            s.scale_x = 64;
            s.scale_y = 64;
            s.cstat = static_cast<int16_t>(s.cstat & ~SPRITE_INVISIBLE);
        }
        break;
    case 28:
        a.state[5] = 65;
        break;
    case 31:
    case 32:
    {
        // One pointer lets the floor effect 31 and the ceiling effect 32 share their steps. It
        // points into the sector record, which is also what the interpolation needs.
        int32_t* surface = effect == 31 ? &sec.floor_height : &sec.ceiling_height;
        a.state[1] = *surface;
        if (effect == 32)
        {
            a.state[2] = s.hitag;
        }
        // At angle 1536 the surface stays where the map put it; its height is still saved and
        // interpolated.
        if (s.angle != 1536)
        {
            *surface = s.z;
        }
        add_interpolation(surface);
        break;
    }
    case 35:
        sec.ceiling_height = s.z;
        break;
    default:
        break;
    }

    switch (effect)
    {
    case 6: case 14:
    {
        int32_t sound = sector_sound(s.sector);
        // seen_x carries the sound number for these effects, not a coordinate.
        a.seen_x = sound >= 0 ? sound : DEFAULT_GRIND_SOUND;
        if (net_player_count <= 1)
        {
            add_sector_interpolations(i);
        }
        break;
    }
    case 30:
        if (net_player_count <= 1)
        {
            add_sector_interpolations(i);
        }
        break;
    case 0: case 1: case 5: case 11: case 15: case 16: case 26:
        // Unlike the cases above, these are added whatever the number of net players.
        add_sector_interpolations(i);
        break;
    default:
        break;
    }
    if (effect >= 40 && effect <= 45)
    {
        return STATUS_EFFECTOR_VIEWS;
    }
    if (effect == 7 || effect == 23)
    {
        return STATUS_TRANSPORTERS;
    }
    return STATUS_EFFECTORS;
}

// ---- Pictures ----

static bool is_pickup(int16_t p)
{
    // Picture 60 is missing on purpose of order: setup_by_picture sends it straight to
    // pickup_rest, past the skill and palette tests.
    switch (p)
    {
    case 21: case 22: case 23: case 24: case 25: case 27: case 28: case 29: case 37:
    case 40: case 41: case 42: case 44: case 45: case 46: case 47: case 48: case 49:
    case 51: case 52: case 53: case 54: case 55: case 56: case 57: case 59: case 61:
    case 100: case 1348:
        return true;
    default:
        return false;
    }
}

// Pictures in this row get setup_enemy even if they have a script header, since this test comes
// before the header is looked up. Enemies known only from their script go through
// setup_script_actor.
static bool is_enemy_row(int16_t p)
{
    switch (p)
    {
    case 1267: case 1550: case 1680: case 1681: case 1682: case 1715: case 1725: case 1741:
    case 1742: case 1744: case 1820: case 1821: case 1880: case 1920: case 1921: case 2000:
    case 2001: case 2045: case 2120: case 2121: case 2150: case 2160: case 2165: case 2360:
    case 2370: case 2420: case 2630: case 2631: case 2710: case 2760: case 4740: case 4741:
        return true;
    default:
        return false;
    }
}

// From the palette step on, the pick-ups' set-up (60 joins here).
static int32_t pickup_rest(int16_t i, int16_t j)
{
    sprite_rec& s = sprites[i];
    // The palette has served its purpose as a game-mode mark in setup_pickup, so it must be
    // cleared after that test, not before.
    s.palette = 0;
    if (s.tile == 100)
    {
        add_flags(s, SPRITE_CENTRED);
    }
    // Picture 60 is hidden when several players play in a mode other than cooperative.
    if (s.tile == 60 && !one_player_game() && game_settings.game_mode != MODE_COOPERATIVE)
    {
        return hide(s);
    }
    uint8_t r = s.tile == 40 ? 16 : 32;
    s.scale_x = r;
    s.scale_y = r;
    s.shade = -17;
    // A pick-up from the map is dropped to the floor and sleeps; a spawned one is still in the air
    // and goes straight to the actors.
    if (j < 0)
    {
        actor_fall(i);
        return STATUS_SLEEPERS;
    }
    return STATUS_ACTORS;
}

// A spawned pick-up starts 8192 higher and with upward speed, while one from the map stays where
// it is.
static int32_t setup_pickup(int16_t i, int16_t j)
{
    sprite_rec& s = sprites[i];
    if (j >= 0)
    {
        s.z = wrap_sub(s.z, 8192);
        s.vel_z = -1024;
        // Lotag doubles as the lowest skill for the test below, so a spawned item gets 0 to pass
        // it.
        s.lotag = 0;
        move_once(i);
        s.cstat = static_cast<int16_t>(engine_random() & 4);
    }
    else
    {
        s.owner = i;
        s.cstat = 0;
    }
    // Skill 1 hides an item with lotag 2 and keeps one with lotag 1. A palette means the item is
    // not for one-player games.
    if ((one_player_game() && s.palette != 0) || game_settings.skill < s.lotag)
    {
        return hide(s);
    }
    return pickup_rest(i, j);
}

// Sets palette and size first, then decides whether the enemy exists in this game, and only then
// drops, counts and lists it. The early hide() relies on that order: it zeroes sizes that were set
// before.
static int32_t setup_enemy(int16_t i, int16_t j)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    int16_t p = s.tile;
    bool small_kind = in_range(p, 1680, 1682) || p == 1715 || p == 1725 || p == 1741 ||
                      p == 1742 || p == 1744;
    if (small_kind && s.palette == 0)
    {
        s.palette = 22;
    }
    bool big_kind = p == 2630 || p == 2631 || p == 2710 || p == 2760 || p == 4740 || p == 4741;
    if (p == 1550)
    {
        s.scale_x = s.scale_y = 60;
        s.clipdist = 40;
    }
    else if (big_kind)
    {
        // The palette of a respawn marker must arrive before the size is chosen, because colour
        // decides it: a coloured one is 40 with clipdist 80, a plain one 80 with 164.
        if (j >= 0 && sprites[j].tile == PICTURE_RESPAWN)
        {
            s.palette = sprites[j].palette;
        }
        bool coloured = s.palette != 0;
        s.scale_x = s.scale_y = coloured ? 40 : 80;
        s.clipdist = coloured ? 80 : 164;
    }
    else
    {
        s.scale_x = s.scale_y = 40;
        s.clipdist = 80;
    }
    switch (p)
    {
    case 1682: case 1821: case 1921: case 2001: case 2045: case 2121: case 2631: case 4741:
        // Binds these pictures to the sector they start in; other enemies here keep the value they
        // came with.
        a.stay_sector = s.sector;
        break;
    default:
        break;
    }
    if (p == 2370)
    {
        s.aux = 1;
    }
    if (j >= 0)
    {
        // Keeps the skill test below from removing a spawned enemy on account of its lotag.
        s.lotag = 0;
    }
    if (game_settings.skill < s.lotag || game_settings.monsters_off != 0)
    {
        return hide(s);
    }
    actor_fall(i);
    // Picture 1267 gets its own size, loses the blocking and hit flags and does not count as a
    // kill. Picture 1550 is solid but is not counted either.
    if (p == 1267)
    {
        s.scale_x = s.scale_y = 48;
        s.angle = static_cast<int16_t>(engine_random() & 2047);
        s.cstat = 0;
    }
    else
    {
        add_flags(s, FLAGS_BLOCK_AND_HIT | (p == 2420 ? SPRITE_CENTRED : 0));
        if (p != 1550)
        {
            count_kill_target();
        }
    }
    if (p == 2360)
    {
        s.vel_z = 0;
    }
    // Enemies from the map wait for update_sleepers to wake them; a spawned one makes its sound
    // and acts at once.
    if (j < 0)
    {
        return STATUS_SLEEPERS;
    }
    a.sleep_timer = 0;
    play_recognition_sound(i);
    return STATUS_ACTORS;
}

// Used for pictures that have a script header but no entry of their own in the switch. The skill
// test applies to sprites from the map alone.
static int32_t setup_script_actor(int16_t i, int16_t j)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    if (j < 0 && game_settings.skill < s.lotag)
    {
        return hide(s);
    }
    // A size of zero is what hide() gives, so an actor that is to live gets at least 1.
    if (s.scale_x == 0 || s.scale_y == 0)
    {
        s.scale_x = s.scale_y = 1;
    }
    int32_t status = STATUS_ACTORS;
    uint8_t kind = actor_kind[s.tile];
    // Either of the two low bits marks an enemy, and the bit of value 2 also ties it to its
    // starting sector. A kind of 1 is thus a free enemy, 2 or 3 a bound one, and 0 an ordinary
    // actor.
    if ((kind & 3) != 0)
    {
        if (game_settings.monsters_off != 0)
        {
            return hide(s);
        }
        actor_fall(i);
        if ((kind & 2) != 0)
        {
            a.stay_sector = s.sector;
        }
        s.clipdist = 80;
        count_kill_target();
        if (j < 0)
        {
            status = STATUS_SLEEPERS;
        }
        else if (sprites[j].tile == PICTURE_RESPAWN)
        {
            s.palette = sprites[j].palette;
            // saved_angle keeps the marker's palette here, not an angle.
            a.saved_angle = sprites[j].palette;
        }
    }
    else
    {
        s.clipdist = 40;
        s.owner = i;
    }
    a.sleep_timer = 0;
    if (j >= 0)
    {
        s.angle = sprites[j].angle;
    }
    return status;
}

// The crane: its home, pick-up point and top height with the hook's number in three entries
// of the offset tables.
static int32_t setup_crane(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    add_flags(s, SPRITE_BLOCKS | SPRITE_ONE_SIDED | SPRITE_HITSCAN);
    // The map's picture 1222 is replaced, so later code finds the crane under 1224.
    s.tile = 1224;
    s.z = wrap_add(sectors[s.sector].ceiling_height, 12288);
    int32_t k = moving_sector_point_count;
    // Room for the whole group is checked before any of it is taken. With the count at 10 the
    // crane gets entries 10, 11 and 12 and leaves the count at 13.
    if (k + 3 > MOVING_SECTOR_POINT_LIMIT)
    {
        effector_farewell(too_many_moving_sectors_text, s);
    }
    moving_sector_point_count += 3;
    int16_t hook = -1;
    for (int16_t m = 0; m < SPRITE_LIMIT; m++)
    {
        // The first sprite with picture 1221 and the crane's hitag is the hook.
        if (sprites[m].status != FREE_LIST && sprites[m].tile == 1221 && sprites[m].hitag == s.hitag)
        {
            hook = m;
            break;
        }
    }
    moving_sector_x_offsets[k] = s.x;
    moving_sector_y_offsets[k] = s.y;
    // Without a hook the pick-up point is the crane's own place, and -1 is stored as the hook's
    // number.
    moving_sector_x_offsets[k + 1] = hook >= 0 ? sprites[hook].x : s.x;
    moving_sector_y_offsets[k + 1] = hook >= 0 ? sprites[hook].y : s.y;
    moving_sector_x_offsets[k + 2] = s.z;
    moving_sector_y_offsets[k + 2] = hook;
    a.state[1] = hook >= 0 ? sprites[hook].sector : s.sector;
    a.state[3] = k;
    a.state[4] = k;
    if (hook >= 0)
    {
        // Moves the hook up to the crane. Its old position is the pick-up point, so this must
        // follow the lines that store it and its sector.
        set_sprite_position(hook, s.x, s.y, s.z);
    }
    s.owner = -1;
    s.aux = 8;
    return STATUS_STANDABLES;
}

// Pools and splats: kept only on level ground; their palette says what left them.
static int32_t setup_pool(int16_t i, int16_t j)
{
    sprite_rec& s = sprites[i];
    // A spawned pool at an edge is hidden; one from the map is trusted to lie well.
    if (j >= 0 && !flat_around(s, 108))
    {
        return hide(s);
    }
    // In a sector tagged 1 the pool gets no palette, floor flag or starting size.
    if (sectors[s.sector].lotag == 1)
    {
        return STATUS_MISC;
    }
    if (j >= 0)
    {
        const sprite_rec& o = sprites[j];
        // The spawner's palette 1 wins over its picture. Otherwise pictures 1227 and 990 leave
        // palette 0, and the rest leave 7 for picture 2200 and 2 for the others.
        if (o.palette == 1)
        {
            s.palette = 1;
        }
        else if (o.tile == 1227 || o.tile == 990)
        {
            s.palette = 0;
        }
        else
        {
            s.palette = s.tile == 2200 ? 7 : 2;
        }
        if (o.tile == 990)
        {
            s.shade = 127;
        }
    }
    add_flags(s, SPRITE_FLOOR);
    // Starts at the smallest size. Pools of the other two pictures placed by the map keep the size
    // they were given.
    if (s.tile == 2200 || j >= 0)
    {
        s.scale_x = s.scale_y = 1;
    }
    return STATUS_MISC;
}

static int32_t setup_footprint(int16_t i, int16_t j)
{
    sprite_rec& s = sprites[i];
    if (j >= 0)
    {
        // Returns before limit_decal, so a rejected footprint is not passed to the hook.
        if (!flat_around(s, 84))
        {
            return hide(s);
        }
        s.cstat = SPRITE_FLOOR;
        int32_t p = player_of(j);
        // Odd counts are mirrored, so left and right feet alternate: 3 is flipped, 4 is not.
        if (p >= 0 && (players[p].footprint_count & 1) != 0)
        {
            add_flags(s, SPRITE_FLIP_X);
        }
        s.angle = sprites[j].angle;
    }
    s.z = sectors[s.sector].floor_height;
    int16_t tag = sectors[s.sector].lotag;
    // In sectors tagged 1 or 2 the print keeps the size it came with, which for a spawned one is
    // zero.
    if (tag != 1 && tag != 2)
    {
        s.scale_x = s.scale_y = 32;
    }
    limit_decal(i);
    return STATUS_MISC;
}

static int32_t setup_shell(int16_t i, int16_t j)
{
    sprite_rec& s = sprites[i];
    int32_t p = player_of(j);
    if (p >= 0)
    {
        const player_rec& pl = players[p];
        int32_t a = pl.angle;
        // Places the shell a little ahead of the player. Adding 512, a quarter of the 2048-step
        // circle, turns the sine into the cosine for x.
        s.x = wrap_add(pl.pos_x, sine_table[(a + 512) & 2047] >> 7);
        s.y = wrap_add(pl.pos_y, sine_table[a & 2047] >> 7);
        int32_t z = wrap_add(pl.pos_z, pl.bob_z);
        // The start height differs by picture, and each step of horizon or its offset raises it by
        // 16, so the shell follows the view up and down.
        z = wrap_add(z, s.tile == 2535 ? 3136 : 2368);
        z = wrap_sub(z, wrap_mul(16, pl.horizon_offset));
        s.z = wrap_sub(z, wrap_mul(16, pl.horizon));
        // About a quarter turn from the view: a player at 1024 gives 457 to 520.
        s.angle = static_cast<int16_t>(a - (engine_random() & 63) + 8 - 512);
        actors[i].state[0] = engine_random() & 1;
        s.vel_z = static_cast<int16_t>(-(engine_random() & 255));
    }
    else if (j >= 0)
    {
        s.z = wrap_sub(s.z, 8960);
    }
    s.shade = -8;
    s.vel_x = 20;
    s.scale_x = s.scale_y = 4;
    return STATUS_MISC;
}

static int32_t setup_splash(int16_t i, int16_t j)
{
    sprite_rec& s = sprites[i];
    const sector_rec& sec = sectors[s.sector];
    // A splash from the map gets size 16 to 31, a spawned one 8 to 15.
    uint8_t r = j < 0 ? static_cast<uint8_t>(16 + (engine_random() & 15))
                      : static_cast<uint8_t>(8 + (engine_random() & 7));
    s.scale_x = s.scale_y = r;
    add_flags(s, SPRITE_CENTRED);
    s.shade = -16;
    // In a sector tagged 2 it hangs upside down, 4096 below the ceiling; in one tagged 1 it lies
    // at floor height.
    if (sec.lotag == 2)
    {
        s.z = wrap_add(sec.ceiling_height, 4096);
        add_flags(s, SPRITE_FLIP_Y);
    }
    else if (sec.lotag == 1)
    {
        s.z = sec.floor_height;
    }
    if (sec.floor_tile == 200 || sec.ceiling_tile == 200)
    {
        s.palette = 7;
    }
    return STATUS_MISC;
}

// Tests run from special to general: effector, pick-up, enemy row, the switch, and last the script
// header. A picture with a case below therefore does not reach setup_script_actor. j is the
// spawner, negative for a sprite from the map, and p keeps the picture from entry even if a case
// changes s.tile.
static int32_t setup_by_picture(int16_t i, int16_t j)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    const bool spawned = j >= 0;
    const int16_t p = s.tile;
    if (p == PICTURE_EFFECTOR)
    {
        return setup_effector(i);
    }
    if (is_pickup(p))
    {
        return setup_pickup(i, j);
    }
    if (is_enemy_row(p))
    {
        return setup_enemy(i, j);
    }
    switch (p)
    {
    case 2:
    case 4:
        make_invisible(s);
        if (p == 4)
        {
            sectors[s.sector].lotag = static_cast<int16_t>(sectors[s.sector].lotag | 0x4000);
        }
        return STATUS_ACTIVATORS;
    case 3:
    {
        sector_rec& sec = sectors[s.sector];
        // The floor height is saved, then moved to the sprite, except in sectors tagged 1 or 2.
        // This precedes the palette test, so the floor moves even if the sprite ends up hidden.
        a.state[2] = sec.floor_height;
        if (sec.lotag != 1 && sec.lotag != 2)
        {
            sec.floor_height = s.z;
        }
        if (s.palette != 0 && !one_player_game())
        {
            return hide(s);
        }
        make_invisible(s);
        return STATUS_STANDABLES;
    }
    case 662:
        make_invisible(s);
        return STATUS_STANDABLES;
    case PICTURE_LOCATOR:
        make_invisible(s);
        return STATUS_LOCATORS;
    case 9:
    case 5:
        if (p == 9)
        {
            // One below the value at which respawn_marker starts counting, so the marker rests
            // until it is triggered.
            s.aux = 53;
        }
        if (one_player_game() && s.palette == 1)
        {
            return hide(s);
        }
        make_invisible(s);
        return STATUS_SOUND_SPOTS;
    case 13:
        return hide(s);
    case 60:
        return pickup_rest(i, j);
    case 26:
    case 578:
    case 1088:
        if (p == 26)
        {
            s.owner = spawned ? j : i;
            s.vel_y = 4;
            s.scale_x = s.scale_y = 9;
        }
        else
        {
            s.aux = static_cast<int16_t>(impact_damage);
        }
        add_flags(s, FLAGS_BLOCK_AND_HIT);
        if (one_player_game() && s.palette != 0)
        {
            return hide(s);
        }
        s.palette = 0;
        s.shade = -17;
        return STATUS_SLEEPERS;
    case 1960:
        s.aux = static_cast<int16_t>(impact_damage);
        add_flags(s, FLAGS_BLOCK_AND_HIT);
        if ((one_player_game() && s.palette != 0) || game_settings.skill < s.lotag ||
            game_settings.monsters_off != 0)
        {
            return hide(s);
        }
        s.palette = 0;
        s.shade = -17;
        a.state[5] = 0;
        count_kill_target();
        // Replaces the impact_damage from above, which remains only on a sprite that was hidden.
        s.aux = 130;
        return STATUS_SLEEPERS;
    case 160:
        add_flags(s, FLAGS_BLOCK_AND_HIT);
        s.shade = -12;
        return STATUS_STANDABLES;
    case 255: case 285: case 387: case 391: case 514: case 609: case 830: case 913:
    case 914: case 915: case 988: case 1024: case 1059: case 1124: case 1174:
        // Keeps bits 2 to 5 of the map's flags, drops the others and adds blocking.
        s.cstat = static_cast<int16_t>((s.cstat & 0x3C) | SPRITE_BLOCKS);
        return STATUS_SCENERY;
    case 342: case 343: case 407: case 516: case 517: case 556: case 557: case 595:
    case 602: case 607: case 616: case 618: case 619: case 669: case 678: case 680:
    case 685: case 686: case 689: case 694: case 695: case 697: case 716: case 765:
    case 768: case 769: case 774: case 779: case 792: case 911: case 939: case 954:
    case 955: case 956: case 957: case 971: case 972: case 973: case 975: case 979:
    case 981: case 994: case 995: case 996: case 1012: case 1013: case 1014: case 1025:
    case 1157: case 1158: case 1159: case 1160: case 1161: case 1162: case 1163:
    case 1164: case 1165: case 1166: case 1352: case 1354: case 1355: case 1358:
    case 1359: case 4444: case 4943:
        add_flags(s, FLAGS_BLOCK_AND_HIT);
        s.clipdist = 32;
        return STATUS_SCENERY;
    case 974:
        return STATUS_SCENERY;
    case 499:
    case 502:
        s.owner = i;
        s.lotag = 1;
        s.aux = 1;
        return STATUS_STANDABLES;
    case 546: case 547: case 548: case 549: case 916:
        if (p == 916)
        {
            add_flags(s, FLAGS_BLOCK_AND_HIT);
            s.aux = static_cast<int16_t>(4 * impact_damage);
        }
        else
        {
            add_flags(s, SPRITE_BLOCKS | SPRITE_WALL);
            s.aux = 1;
        }
        if (one_player_game() && s.palette != 0)
        {
            return hide(s);
        }
        s.palette = 0;
        s.owner = i;
        s.vel_x = 8;
        move_once(i);
        return STATUS_STANDABLES;
    case 550: case 672: case 673: case 674:
        return setup_footprint(i, j);
    case 554: case 621: case 622: case 623: case 624: case 625: case 977:
        if (p != 977)
        {
            s.aux = 1;
            if (cameras_breakable != 0)
            {
                add_flags(s, FLAGS_BLOCK_AND_HIT);
            }
        }
        if (one_player_game() && s.palette != 0)
        {
            return hide(s);
        }
        s.palette = 0;
        // The whole group 621 to 625 ends up with the first picture of its row.
        if (in_range(p, 621, 625))
        {
            s.tile = 621;
            return STATUS_ACTORS;
        }
        return KEEP_STATUS;
    case 563: case 908: case 910: case 951: case 978: case 990:
        if (p == 563)
        {
            s.lotag = 1;
        }
        add_flags(s, FLAGS_BLOCK_AND_HIT);
        s.aux = 1;
        return STATUS_STANDABLES;
    case 568:
    case 577:
        s.cstat = static_cast<int16_t>(s.cstat & ~FLAGS_BLOCK_AND_HIT);
        return STATUS_SCENERY;
    case 569:
    case 571:
        add_flags(s, FLAGS_BLOCK_AND_HIT);
        s.lotag = 1;
        s.palette = 8;
        s.owner = i;
        return KEEP_STATUS;
    case 603: case 753: case 1294: case 1312: case 1317: case 1321: case 1323: case 1325:
    case 1334: case 1336: case 1395: case 3450: case 4864: case 4866:
        // The tag moves to vel_y before hitag is set to -1; in the other order it would be lost.
        s.vel_y = s.hitag;
        s.hitag = -1;
        if (p == 1294)
        {
            s.aux = static_cast<int16_t>(s.aux * 2);
        }
        add_flags(s, FLAGS_BLOCK_AND_HIT);
        s.clipdist = 32;
        return STATUS_SLEEPERS;
    case 901: case 902: case 1324:
        if (p == 1324)
        {
            add_flags(s, FLAGS_BLOCK_AND_HIT);
            s.clipdist = 32;
        }
        else
        {
            s.cstat = SPRITE_HITSCAN;
            s.clipdist = 8;
        }
        return STATUS_SLEEPERS;
    case 634: case 635: case 636: case 637: case 4525: case 4526: case 4527: case 4528:
    case 8:
        if (p != 8)
        {
            // The original size is remembered, as the sprite's size may change later.
            a.state[0] = s.scale_x;
            a.state[1] = s.scale_y;
        }
        else
        {
            make_invisible(s);
        }
        s.vel_y = 0;
        return STATUS_STANDABLES;
    case 660: case 1272: case 2380:
        if (p == 660 && spawned &&
            (sprites[j].status == STATUS_PLAYERS || sprites[j].status == STATUS_ACTORS))
        {
            s.shade = 32;
            if (sprites[j].palette == 1)
            {
                s.z = wrap_sub(s.z, 3328);
            }
            else
            {
                s.palette = 2;
                s.z = wrap_sub(s.z, 4608);
            }
            // Falls back to player 0 when the chain has no valid head, so the index below is in
            // range.
            int16_t head = player_chain_head >= 0 && player_chain_head < MAX_PLAYERS
                               ? player_chain_head : 0;
            s.angle = static_cast<int16_t>(vector_angle(wrap_sub(players[head].pos_x, s.x),
                                                        wrap_sub(players[head].pos_y, s.y)));
            // Speed 17 to 48, towards the player just looked up; the move follows at once.
            s.vel_x = static_cast<int16_t>(48 - (engine_random() & 31));
            move_once(i);
        }
        else if (p == 660 && !spawned)
        {
            s.z = wrap_add(s.z, 1024);
            a.state[0] = s.z;
            a.state[1] = engine_random() & 127;
        }
        if (p == 1272)
        {
            s.angle = static_cast<int16_t>(engine_random() & 2047);
        }
        s.scale_x = s.scale_y = 24;
        return STATUS_STANDABLES;
    case 661:
        if (spawned && sprites[j].tile == PICTURE_PLAYER)
        {
            s.z = wrap_sub(s.z, 4096);
        }
        s.scale_x = s.scale_y = 4;
        if (spawned)
        {
            s.angle = sprites[j].angle;
        }
        return STATUS_MISC;
    case 921:
        s.shade = -16;
        return STATUS_STANDABLES;
    case 940:
        add_flags(s, FLAGS_BLOCK_AND_HIT);
        s.aux = static_cast<int16_t>(4 * impact_damage);
        s.owner = i;
        s.scale_x = s.scale_y = 24;
        s.shade = -127;
        return STATUS_SLEEPERS;
    case 952:
        s.scale_x = s.scale_y = 3;
        s.cstat = static_cast<int16_t>(SPRITE_WALL | (engine_random() & 12));
        limit_decal(i);
        return STATUS_MISC;
    case 1233: case 4410: case 4460:
        a.state[0] = engine_random() & 2047;
        s.scale_x = s.scale_y = 8;
        s.cstat = static_cast<int16_t>(engine_random() & 12);
        s.angle = static_cast<int16_t>(engine_random() & 2047);
        return STATUS_MISC;
    case 1020:
        a.state[0] = s.x;
        a.state[1] = s.y;
        return KEEP_STATUS;
    case 1062: case 1232: case 4580: case 4581: case 4582: case 904: case 1026: case 1227:
    case 1228: case 1229: case 1238: case 1240: case 1390: case 675:
        // Five of these start with aux 0, while the others keep the value they came with. Apart
        // from 675, the pictures of this group are in wakes_as_standable, so they leave sleep for
        // the standables list.
        if (p == 1062 || p == 1232 || in_range(p, 4580, 4582))
        {
            s.aux = 0;
        }
        s.clipdist = p == 675 ? 24 : 72;
        if (spawned)
        {
            s.scale_x = s.scale_y = 32;
        }
        actor_fall(i);
        // Something spawned belongs to its spawner, something from the map to itself.
        s.owner = spawned ? j : i;
        if (p == 675 && game_settings.monsters_off != 0)
        {
            return hide(s);
        }
        s.cstat = static_cast<int16_t>(FLAGS_BLOCK_AND_HIT | (engine_random() & 4));
        return STATUS_SLEEPERS;
    case 1069:
        s.lotag = 9999;
        return STATUS_STANDABLES;
    case 1079:
    case 1247:
        s.shade = -16;
        // Size 8 or less makes it invisible and not solid, though it still gets its damage value
        // and joins the standables.
        if (s.scale_x <= 8)
        {
            s.scale_x = s.scale_y = 0;
            make_invisible(s);
        }
        else
        {
            add_flags(s, FLAGS_BLOCK_AND_HIT);
        }
        s.aux = static_cast<int16_t>(4 * impact_damage);
        s.owner = i;
        return STATUS_STANDABLES;
    case 1222:
        return setup_crane(i);
    case 1226: case 4389: case 2200:
        return setup_pool(i, j);
    case 1250:
    case 1255:
        if (p == 1250 && spawned)
        {
            s.angle = sprites[j].angle;
            s.cstat = 146;
            // Negative speed moves it back against the spawner's direction by one step.
            s.vel_x = -8;
            s.scale_x = s.scale_y = 1;
            move_once(i);
        }
        return STATUS_STANDABLES;
    case 1261:
    case 1630:
        if (spawned)
        {
            if (p == 1261)
            {
                s.scale_x = 31;
                s.scale_y = 1;
                s.z = wrap_sub(sectors[s.sector].floor_height, 10240);
            }
            else if (sprites[j].status == STATUS_PROJECTILES)
            {
                s.scale_x = s.scale_y = 8;
            }
            else
            {
                s.scale_x = 48;
                s.scale_y = 64;
                if (sprites[j].status == STATUS_PLAYERS || is_enemy(j))
                {
                    s.z = wrap_sub(s.z, 8192);
                }
            }
            s.shade = -127;
            s.cstat = 130;
            s.angle = sprites[j].angle;
            s.vel_x = 128;
            move_once(i);
        }
        return STATUS_MISC;
    case 1360: case 1656: case 1890: case 2219: case 2270: case 2310: case 2329:
        if (spawned)
        {
            s.angle = sprites[j].angle;
            s.shade = -64;
            s.cstat = static_cast<int16_t>(SPRITE_CENTRED | (engine_random() & 4));
            switch (p)
            {
            case 1656: s.scale_x = s.scale_y = 32; break;
            case 1890: case 2219: s.scale_x = s.scale_y = 48; s.shade = -127; break;
            case 2270: case 2310: s.scale_x = s.scale_y = 4; break;
            case 2329: s.scale_x = s.scale_y = 24; break;
            default: break;
            }
            // Smaller z is higher, so this is the highest point allowed, 3072 above the floor.
            // With the floor at 0, a z of -8000 becomes -3072 and a z of -1000 stays.
            int32_t lowest = wrap_sub(floor_height_at(s.sector, s.x, s.y), 3072);
            if (s.z < lowest)
            {
                s.z = lowest;
            }
        }
        return STATUS_MISC;
    case 1520: case 1528: case 1536: case 1768: case 1772: case 1776: case 2201: case 2205:
    case 2209: case 2245: case 2250: case 2255: case 2260: case 2265: case 2286:
        return STATUS_MISC;
    case 1380:
        return setup_splash(i, j);
    case 551: case 925: case 926: case 1007: case 1008: case 1009: case 1046: case 142:
        if (p != 142)
        {
            add_flags(s, FLAGS_BLOCK_AND_HIT);
        }
        return STATUS_MISC;
    case PICTURE_PLAYER:
    {
        s.scale_x = s.scale_y = 0;
        // MODE_MATCH_NO_SPAWN uses the start points of mode 0. With several players a start whose
        // lotag does not fit the mode goes to the misc list; a lone player accepts any start.
        int32_t type = game_settings.game_mode == MODE_MATCH_NO_SPAWN ? 0 : game_settings.game_mode;
        if (!one_player_game() && s.lotag != type)
        {
            return STATUS_MISC;
        }
        return STATUS_PLAYERS;
    }
    case 1420:
        if (spawned)
        {
            s.scale_x = sprites[j].scale_x;
            s.scale_y = sprites[j].scale_y;
            s.palette = sprites[j].palette;
            s.vel_x = 128;
            // Drawn only in sectors tagged 2, though it joins the followers list everywhere.
            if (sectors[s.sector].lotag != 2)
            {
                make_invisible(s);
            }
        }
        return STATUS_FOLLOWERS;
    case 1518: case 1346: case 2491:
    {
        int32_t pl = player_of(j);
        if (p == 1518 && pl >= 0)
        {
            s.scale_x = sprites[j].scale_x;
            s.scale_y = sprites[j].scale_y;
            s.shade = sprites[j].shade;
            s.palette = players[pl].body_pal;
        }
        s.cstat = 0;
        s.vel_x = 292;
        s.vel_z = 360;
        s.aux = 1;
        return STATUS_ACTORS;
    }
    case 3190:
    case 3400:
        if (p == 3190)
        {
            s.scale_x = s.scale_y = 24;
            if (spawned)
            {
                s.z = actors[j].floor_z;
            }
        }
        else
        {
            add_flags(s, FLAGS_BLOCK_AND_HIT);
            s.clipdist = 128;
        }
        return STATUS_ACTORS;
    case 762:
        s.vel_y = s.hitag;
        return STATUS_ACTORS;
    case 4893:
        return STATUS_ACTORS;
    case 1620:
        s.z = wrap_sub(s.z, 6656);
        s.scale_x = s.scale_y = 16;
        if (spawned && sprites[j].palette == 6)
        {
            s.palette = 6;
        }
        return STATUS_MISC;
    case 1647:
        if (spawned)
        {
            s.angle = sprites[j].angle;
            s.z = wrap_sub(s.z, 9728);
            // Random spread: -255 to 256 vertically and -63 to 64 along the angle.
            s.vel_z = static_cast<int16_t>(256 - (engine_random() & 511));
            s.vel_x = static_cast<int16_t>(64 - (engine_random() & 127));
        }
        return STATUS_PROJECTILES;
    case 2296: case 2297: case 2298: case 2299:
    {
        add_flags(s, SPRITE_WALL);
        uint8_t r = static_cast<uint8_t>(7 + (engine_random() & 7));
        s.scale_x = s.scale_y = r;
        s.z = wrap_sub(s.z, 4096);
        if (spawned && sprites[j].palette == 6)
        {
            s.palette = 6;
        }
        limit_decal(i);
        return STATUS_MISC;
    }
    case 2300:
    case 2309:
    {
        s.shade = -12;
        if (spawned && sprites[j].tile == 1227)
        {
            s.palette = 8;
        }
        limit_decal(i);
        heights_at(s.sector, s.x, s.y, &a.ceiling_z, &a.floor_z);
        // Repeats are bytes: a tall sector keeps the widest drip that fits.
        int64_t tall = (static_cast<int64_t>(a.floor_z) - a.ceiling_z) >> 9;
        // Height in steps of 512, held to 0 to 48, with the width shrinking as it grows: a room
        // 16384 high gives 32 by 9. At 48 the width is still 1, so it does not reach zero.
        int32_t y = static_cast<int32_t>(tall < 0 ? 0 : (tall > 48 ? 48 : tall));
        s.scale_y = static_cast<uint8_t>(y);
        s.scale_x = static_cast<uint8_t>(25 - (y >> 1));
        add_flags(s, engine_random() & 4);
        return STATUS_ACTORS;
    }
    case 2333:
        s.shade = -127;
        return STATUS_STANDABLES;
    case 2533:
    case 2535:
        return setup_shell(i, j);
    case 2566:
        // Does not use hide(), so a sprite above the skill stays on the sleepers list, at size
        // zero.
        if (game_settings.skill < s.lotag)
        {
            s.scale_x = s.scale_y = 0;
            return STATUS_SLEEPERS;
        }
        s.scale_x = 4;
        s.scale_y = 5;
        s.vel_x = 16;
        s.owner = i;
        // Both owner and hitag become its own number, which replaces any tag from the map.
        s.hitag = i;
        move_once(i);
        a.state[2] = 0;
        // Picture 2567 reads this angle from its spawner's state[5].
        a.state[5] = s.angle;
        a.state[0] = 17;
        return STATUS_SLEEPERS;
    case 1353:
        add_flags(s, FLAGS_BLOCK_AND_HIT);
        s.aux = 20;
        return STATUS_SLEEPERS;
    case 2567:
        s.scale_x = 32;
        s.scale_y = 6;
        if (tripwire_mode == 1)
        {
            s.cstat = 18;
        }
        else if (tripwire_mode == 0 || tripwire_mode == 2)
        {
            s.cstat = 16;
        }
        else
        {
            // Other tripwire modes leave the beam at size zero, so it exists but is not drawn.
            s.scale_x = s.scale_y = 0;
        }
        if (spawned)
        {
            // A quarter turn from the angle the spawner stored when it was set up.
            s.angle = static_cast<int16_t>(actors[j].state[5] + 512);
        }
        return STATUS_MISC;
    case 2590:
        // One from the map is invisible and sleeps; a spawned one starts at size 1.
        if (!spawned)
        {
            make_invisible(s);
            return STATUS_SLEEPERS;
        }
        s.scale_x = s.scale_y = 1;
        return STATUS_MISC;
    case 3999:
    case 4095:
        if (spawned)
        {
            s.scale_x = sprites[j].scale_x;
            s.scale_y = sprites[j].scale_y;
            a.state[1] = sprites[j].tile;
        }
        else
        {
            s.scale_x = s.scale_y = 0;
        }
        return STATUS_MISC;
    case 4359: case 4361: case 4502:
        add_flags(s, FLAGS_BLOCK_AND_HIT);
        s.aux = 1;
        return STATUS_ACTORS;
    case 4890:
        s.cstat = static_cast<int16_t>(s.cstat & ~FLAGS_BLOCK_AND_HIT);
        make_invisible(s);
        return KEEP_STATUS;
    case 4900: case 4909: case 4912:
        if (one_player_game() && s.palette != 0)
        {
            return hide(s);
        }
        s.palette = 0;
        return KEEP_STATUS;
    default:
        break;
    }
    // Pictures without a case above are set up from their script if they have one; the rest stay
    // as they are.
    if (actor_header(p) != nullptr)
    {
        return setup_script_actor(i, j);
    }
    return KEEP_STATUS;
}

// With a spawner, the second argument is the picture to create; with a negative spawner it is the
// number of an existing sprite to set up. Gives the sprite's number, or -1 if the spawner or the
// sprite is out of range or free, or the sprite's sector is not valid.
int16_t spawn_sprite(int16_t spawner, int16_t picture_or_sprite)
{
    int16_t i = 0;
    if (spawner >= 0)
    {
        if (spawner >= SPRITE_LIMIT || sprites[spawner].status == FREE_LIST)
        {
            return -1;
        }
        const sprite_rec& o = sprites[spawner];
        // Starts with zeros for its look and motion, so a set-up must give a size to whatever
        // should be seen.
        i = create_sprite(o.sector, o.x, o.y, o.z, picture_or_sprite, 0, 0, 0, 0, 0, 0,
                          spawner, STATUS_SCENERY);
        // A spawned sprite remembers its spawner's picture here, one from the map its own.
        actors[i].hit_picture = o.tile;
    }
    else
    {
        i = picture_or_sprite;
        if (i < 0 || i >= SPRITE_LIMIT || sprites[i].status == FREE_LIST ||
            !sector_is_valid(sprites[i].sector))
        {
            return -1;
        }
        reset_map_sprite(i);
        int32_t early = KEEP_STATUS;
        // When the checks finish the set-up, setup_by_picture must not run, as it would override
        // the flags and the list just chosen.
        if (map_pre_checks(i, &early))
        {
            if (early != KEEP_STATUS)
            {
                move_sprite_to_status(i, static_cast<int16_t>(early));
            }
            return i;
        }
    }
    int32_t status = setup_by_picture(i, spawner);
    // Skips the move if the sprite is already on the right list.
    if (status != KEEP_STATUS && sprites[i].status != status)
    {
        move_sprite_to_status(i, static_cast<int16_t>(status));
    }
    return i;
}

// Clears the hooks as well as the count, so they have to be filled in again afterwards.
void spawn_reset()
{
    moving_sector_point_count = 0;
    spawn_seams = spawn_seams_t{};
}
