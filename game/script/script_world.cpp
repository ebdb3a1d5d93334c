// Script keywords that look at or change the world around the actor: falling, debris and the
// other spawns, shooting, damage, sounds, sector mechanisms, and the conditions on sight,
// aim, walls, water, space, bullets and hits.
#include <cstdint>

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/script/script_context.h"
#include "game/script/script_run.h"
#include "game/script/script_run_local.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/spawn.h"

// Sector low tags.
constexpr int16_t SECTOR_WATER_SURFACE = 1;
constexpr int16_t SECTOR_UNDERWATER = 2;

// Pictures with rules of their own here.
constexpr int16_t PICTURE_ACTIVATOR = 2;
constexpr int16_t PICTURE_GIBS = 2286;         // guts of a fatal landing
constexpr int16_t PICTURE_SPLAT = 1226;        // spawned at a fatal landing
constexpr int16_t PICTURE_FALL_HIT = 2595;     // the hit a fatal landing records
constexpr int16_t PICTURE_FLOATER = 1880;      // never dies of a landing
constexpr int16_t PICTURE_CARRIER = 3400;      // its scrap carries pick-ups
constexpr int16_t PICTURE_CARRIER_SCRAP = 2400;
constexpr int16_t WATER_SWIMMERS[] = {1820, 1880, 1920};  // do not sink in water
// Pictures whose respawn tag is kept in the y velocity word.
constexpr int16_t RESPAWN_BY_VEL_Y[] = {603, 753, 1294, 1312, 1317, 1321, 1323, 1325, 1334,
                                        1336, 1395, 3450, 4864};
// Pick-ups the carrier's scrap holds, by the pieces still to come modulo 14.
constexpr int16_t CARRIER_PICKUPS[14] = {23, 22, 42, 44, 44, 57, 54, 53, 55, 44, 44, 23, 44, 24};

// SOUND_LANDING_DEATH goes with a fatal landing and SOUND_THUD with a hard one that is survived;
// land() plays at most one of the two per call.
constexpr int16_t SOUND_LANDING_DEATH = 69;
constexpr int16_t SOUND_THUD = 158;
// The low 16 bits of the move mask; the upper half is dropped, so the push in land() tests against
// less than a full move does.
constexpr int32_t CLIP_MASK_WALLS = CLIP_MASK_MOVE & 0xFFFF;
constexpr int32_t WALL_SPECIAL_HIT = 0x40000000;  // the aim ends on a wall that lets shots by

// me() follows the record pointer while my_actor() indexes by cur_sprite, so both globals have to
// name the same sprite before a keyword here runs.
static sprite_rec& me()
{
    return *cur_sprite_rec;
}

static actor_rec& my_actor()
{
    return actors[cur_sprite];
}

// The actor's sector record, or null outside the map.
static const sector_rec* my_sector()
{
    return script_valid_sector(me().sector) ? &sectors[me().sector] : nullptr;
}

// Outside the map the tag reads as 0, so callers treat such an actor like one in an untagged
// sector.
static int16_t my_sector_lotag()
{
    const sector_rec* sec = my_sector();
    return sec != nullptr ? sec->lotag : 0;
}

static bool in_list(int16_t picture, const int16_t* list, int32_t count)
{
    for (int32_t k = 0; k < count; k++)
    {
        if (list[k] == picture)
        {
            return true;
        }
    }
    return false;
}

// With no seam installed the answer is false, which leaves kw_fall with ordinary gravity.
static bool floor_is_space(int16_t sector)
{
    return floor_is_space_seam != nullptr && floor_is_space_seam(sector);
}

static bool ceiling_is_space(int16_t sector)
{
    return ceiling_is_space_seam != nullptr && ceiling_is_space_seam(sector);
}

static void spawn_at_me(int32_t picture)
{
    spawn_sprite(cur_sprite, static_cast<int16_t>(picture));
}

static void spawn_guts(int32_t picture, int32_t count)
{
    if (script_seams.spawn_guts != nullptr)
    {
        script_seams.spawn_guts(cur_sprite, static_cast<int16_t>(picture), count, cur_player);
    }
}

// The end of a fall for enemies and players: a fatal landing, or a thud off the walls.
static void land(sprite_rec& s, actor_rec& a)
{
    // The speed alone does not decide: landing at 3085 with aux 1 is fatal, while the same speed
    // with aux 2 fails this test and drops to the branch below, since 3085 is also above 2048, and
    // ends in a thud.
    if (s.vel_z > 3084 && s.aux <= 1)
    {
        // Sparing skips just the guts, the sound and the splat. The hit further down is recorded
        // for spared actors too. As aux is at most 1 here, a player is spared at exactly 1.
        bool spared = s.palette == 1 || s.tile == PICTURE_FLOATER ||
                      (s.tile == PICTURE_PLAYER && s.aux >= 1);
        if (!spared)
        {
            spawn_guts(PICTURE_GIBS, 15);
            script_play_sound(SOUND_LANDING_DEATH, cur_sprite);
            spawn_at_me(PICTURE_SPLAT);
        }
        a.hit_picture = PICTURE_FALL_HIT;
        a.hit_damage = 1;
        // The speed has to go here because kw_fall leaves it alone over a water surface. Otherwise
        // the next tic would find the actor at the floor with the same speed and take it for
        // another fatal landing.
        s.vel_z = 0;
    }
    else if (s.vel_z > 2048 && my_sector_lotag() != SECTOR_WATER_SURFACE)
    {
        // The push works on a copy of the sector number. s.sector must keep its old value until
        // move_sprite_to_sector has relinked the sprite, or the sector lists would disagree with
        // the record.
        int16_t sector = s.sector;
        push_out_of_walls(&s.x, &s.y, s.z, &sector, 128, 1024, 1024, CLIP_MASK_WALLS);
        if (sector != s.sector && script_valid_sector(sector))
        {
            move_sprite_to_sector(cur_sprite, sector);
        }
        script_play_sound(SOUND_THUD, cur_sprite);
    }
}

// Works in two phases. An actor more than 256 above the probed floor gains speed, drops and
// returns; any other is set to 256 above the floor and goes through the landing rules. Heights
// grow downwards, so a positive vel_z falls.
void kw_fall(const int32_t*)
{
    sprite_rec& s = me();
    actor_rec& a = my_actor();
    int32_t g = gravity;
    // A floor in space wins over a ceiling in space: the first means no pull at all, the second,
    // like an underwater sector, a sixth of it.
    if (floor_is_space(s.sector))
    {
        g = 0;
    }
    else if (ceiling_is_space(s.sector) || my_sector_lotag() == SECTOR_UNDERWATER)
    {
        g = gravity / 6;
    }
    s.offset_x = 0;
    s.offset_y = 0;

    const sector_rec* sec = my_sector();
    // Probing is spread out: the probe sets the count to 6, the next six calls count it down to 0,
    // and the seventh probes again. Over a sloped floor the height changes with each step, so
    // there the probe runs every call.
    if (a.probe_countdown == 0 || (sec != nullptr && (sec->floor_flags & SURFACE_SLOPED) != 0))
    {
        actor_probe_floor_ceiling(cur_sprite);
        a.probe_countdown = 6;
    }
    else
    {
        a.probe_countdown--;
    }

    // Compared in 64 bits, so that a floor height near the lower end of the range cannot overflow
    // when 256 is taken off.
    if (static_cast<int64_t>(s.z) < static_cast<int64_t>(a.floor_z) - 256)
    {
        // The drop is taken before the cap. At full speed the actor therefore moves 6144 + g in a
        // tic while the stored speed returns to 6144.
        s.vel_z = static_cast<int16_t>(s.vel_z + g);
        s.z = wrap_add(s.z, s.vel_z);
        if (s.vel_z > 6144)
        {
            s.vel_z = 6144;
        }
        return;
    }

    s.z = wrap_sub(a.floor_z, 256);
    // A sprite with the player's picture but a negative owner gets no landing effects; it is just
    // set on the floor.
    if (sprite_is_enemy(cur_sprite) || (s.tile == PICTURE_PLAYER && s.owner >= 0))
    {
        land(s, a);
    }
    // Sinkers come to rest at floor_z - 256 + 6144, that is 5888 below the surface. The next call
    // sets them back to the floor first, so the depth does not add up. The vertical speed is kept
    // in this branch.
    if (my_sector_lotag() == SECTOR_WATER_SURFACE)
    {
        if (!in_list(s.tile, WATER_SWIMMERS, 3))
        {
            s.z = wrap_add(s.z, 6144);
        }
    }
    else
    {
        s.vel_z = 0;
    }
}

void kw_debris(const int32_t* p)
{
    sprite_rec& s = me();
    if (!script_valid_sector(s.sector) || p[1] <= 0)
    {
        return;
    }
    // Both pictures have to match: other debris from the carrier, or the same scrap from another
    // actor, is treated as plain debris.
    bool carrier_scrap = s.tile == PICTURE_CARRIER && p[0] == PICTURE_CARRIER_SCRAP;
    // The pieces take pictures a, a + 1 and a + 2.
    if (!script_check_picture(p[0]) || !script_check_picture(wrap_add(p[0], 2)))
    {
        return;
    }
    // Counts down so that j is the number of pieces still to come. Three pieces of carrier scrap
    // get j = 2, 1, 0 and so the pick-ups 42, 22 and 23. Carrier scrap skips the draw for the
    // picture and uses eight random numbers a piece, other debris nine.
    for (int32_t j = p[1] - 1; j >= 0; j--)
    {
        // Drawn one by one in this order: the sequence is part of the game.
        int32_t r = carrier_scrap ? 0 : engine_random() % 3;
        int32_t dz = engine_random() & 8191;
        int32_t dy = engine_random() & 255;
        int32_t dx = engine_random() & 255;
        int32_t vz = engine_random() & 2047;
        int32_t vx = engine_random() & 127;
        int32_t angle = engine_random() & 2047;
        int32_t ry = engine_random() & 15;
        int32_t rx = engine_random() & 15;
        // Each piece starts within -128 to 127 of the actor on both axes and 2048 to 10239 above
        // it, with repeats of 32 to 47, a speed of 32 to 159 and an upward speed of up to 2047.
        int16_t k = create_sprite(s.sector, wrap_add(s.x, dx - 128), wrap_add(s.y, dy - 128),
                                  wrap_sub(wrap_sub(s.z, dz), 2048),
                                  static_cast<int16_t>(p[0] + r), s.shade,
                                  static_cast<uint8_t>(32 + rx), static_cast<uint8_t>(32 + ry),
                                  static_cast<int16_t>(angle), static_cast<int16_t>(32 + vx),
                                  static_cast<int16_t>(-vz), cur_sprite, STATUS_MISC);
        // vel_y carries the pick-up number of the piece; -1 stands for none, since 0 and up are
        // possible numbers.
        sprites[k].vel_y = carrier_scrap ? CARRIER_PICKUPS[j % 14] : -1;
        sprites[k].palette = s.palette;
    }
}

void kw_operate(const int32_t*)
{
    const sprite_rec& s = me();
    const sector_rec* here = my_sector();
    // An actor standing in a tagged sector, for instance in the doorway itself, operates nothing.
    if (here == nullptr || here->lotag != 0)
    {
        return;
    }
    // All three indices start at -1, so a search that finds nothing fails the sector check below.
    // It looks from 8192 above the actor's position along its heading.
    near_tag_rec near{-1, -1, -1, 0};
    find_near_tag(s.x, s.y, wrap_sub(s.z, 8192), s.sector, s.angle, &near, 768, NEAR_TAG_LOW);
    int16_t k = near.sector;
    if (!script_valid_sector(k))
    {
        return;
    }
    const sector_rec& door = sectors[k];
    if (script_seams.is_use_sector_tag == nullptr || !script_seams.is_use_sector_tag(door.lotag))
    {
        return;
    }
    bool closed = door.floor_height == door.ceiling_height;
    // Sectors whose low byte is 23 may be worked in any position, others just while floor and
    // ceiling meet, so an actor does not shut a door that stands open. A tag with either of its
    // top two bits set is refused in both cases.
    if (((door.lotag & 0xFF) != 23 && !closed) || (door.lotag & 0xC000) != 0)
    {
        return;
    }
    // One activator sprite in the sector is enough to keep actors from working it through this
    // keyword.
    for (int16_t j = sector_list_head[k]; j >= 0; j = sector_list_next[j])
    {
        if (sprites[j].tile == PICTURE_ACTIVATOR)
        {
            return;
        }
    }
    if (script_seams.run_sector_mechanism != nullptr)
    {
        script_seams.run_sector_mechanism(k, cur_sprite);
    }
}

void kw_spawn(const int32_t* p)
{
    if (script_check_picture(p[0]) && script_valid_sector(me().sector))
    {
        spawn_at_me(p[0]);
    }
}

void kw_shoot(const int32_t* p)
{
    if (script_check_picture(p[0]) && script_seams.shoot != nullptr)
    {
        script_seams.shoot(cur_sprite, static_cast<int16_t>(p[0]));
    }
}

void kw_sound(const int32_t* p)
{
    if (script_check_sound(p[0]))
    {
        script_play_sound(p[0], cur_sprite);
    }
}

void kw_soundonce(const int32_t* p)
{
    // The test goes by sound number alone, so the sound is also held back while another actor is
    // playing it.
    if (script_check_sound(p[0]) && !script_sound_playing(p[0]))
    {
        script_play_sound(p[0], cur_sprite);
    }
}

void kw_stopsound(const int32_t* p)
{
    // Neither the test nor the stop is told which actor asks; the number is all they get.
    if (script_check_sound(p[0]) && script_sound_playing(p[0]) && script_seams.sound_stop != nullptr)
    {
        script_seams.sound_stop(static_cast<int16_t>(p[0]));
    }
}

void kw_mikesnd(const int32_t*)
{
    // The number comes from the map's sprite; one outside the table plays nothing.
    int32_t n = me().vel_y;
    if (n >= 0 && n < MAX_SOUNDS && !script_sound_playing(n))
    {
        script_play_sound(n, cur_sprite);
    }
}

void kw_hitradius(const int32_t* p)
{
    if (script_seams.radius_damage != nullptr)
    {
        script_seams.radius_damage(cur_sprite, p[0], p[1], p[2], p[3], p[4]);
    }
}

void kw_guts(const int32_t* p)
{
    if (script_check_picture(p[0]))
    {
        spawn_guts(p[0], p[1]);
    }
}

// The three keywords below differ just in the seam they pass. A seam that is not installed spawns
// nothing.
static void spawn_pieces(void (*spawner)(int16_t, int32_t), int32_t count)
{
    if (spawner != nullptr)
    {
        spawner(cur_sprite, count);
    }
}

void kw_money(const int32_t* p)
{
    spawn_pieces(script_seams.spawn_pieces_1233, p[0]);
}

void kw_mail(const int32_t* p)
{
    spawn_pieces(script_seams.spawn_pieces_4410, p[0]);
}

void kw_paper(const int32_t* p)
{
    spawn_pieces(script_seams.spawn_pieces_4460, p[0]);
}

void kw_lotsofglass(const int32_t* p)
{
    scatter_sprite_glass(cur_sprite, p[0]);
}

void kw_respawnhitag(const int32_t*)
{
    const sprite_rec& s = me();
    int32_t tag = -1;
    // For the listed pictures 0 means no tag, so nothing is woken. For all others a high tag of 0
    // is a tag like any other and is passed on; negative values are dropped in both cases.
    if (in_list(s.tile, RESPAWN_BY_VEL_Y, 13))
    {
        if (s.vel_y != 0)
        {
            tag = s.vel_y;
        }
    }
    else if (s.hitag >= 0)
    {
        tag = s.hitag;
    }
    if (tag >= 0 && script_seams.wake_respawn_points != nullptr)
    {
        script_seams.wake_respawn_points(static_cast<int16_t>(tag));
    }
}

// -1, 0 or 1: the step from the repeat towards the goal.
static int32_t step_towards(int32_t goal, int32_t repeat)
{
    // The difference is taken in 64 bits, as a script may give a goal at either end of the 32-bit
    // range.
    int64_t d = static_cast<int64_t>(goal) - repeat;
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

void kw_sizeto(const int32_t* p)
{
    sprite_rec& s = me();
    const actor_rec& a = my_actor();
    // The picture indexes tile_height below, so it has to be checked before anything else.
    if (!script_check_picture(s.tile))
    {
        return;
    }
    // One unit per call: the script has to repeat the keyword until the size is reached. Width
    // follows its goal without regard to room.
    s.scale_x = static_cast<uint8_t>(s.scale_x + step_towards(p[0], s.scale_x));
    // Height in world units with 8 rows to spare: a picture 56 rows high at repeat 30 counts as
    // (56 + 8) * 30 * 4 = 7680 and may grow while the space between ceiling and floor is larger
    // than that.
    int64_t height = (static_cast<int64_t>(tile_height[s.tile]) + 8) * s.scale_y * 4;
    int64_t room = static_cast<int64_t>(a.floor_z) - a.ceiling_z;
    // Room matters just for growing. Shrinking is allowed at any time, and a player below repeat
    // 36 grows back even under a low ceiling.
    if ((s.tile == PICTURE_PLAYER && s.scale_y < 36) || p[1] < s.scale_y || height < room)
    {
        s.scale_y = static_cast<uint8_t>(s.scale_y + step_towards(p[1], s.scale_y));
    }
}

bool kw_ifcansee(const int32_t*)
{
    sprite_rec& s = me();
    actor_rec& a = my_actor();
    const player_rec& pl = script_player();
    int16_t target = -1;
    int16_t holo = pl.holo_sprite;
    // The hologram is preferred when it is in sight. It is then tested again below with a fresh
    // random height, and failing that does not bring the player back as the target.
    if (script_valid_sprite(holo))
    {
        const sprite_rec& h = sprites[holo];
        int32_t lift = engine_random() & 8191;
        if (has_line_of_sight(s.x, s.y, wrap_sub(s.z, lift), s.sector, h.x, h.y, h.z, h.sector) != 0)
        {
            target = holo;
        }
    }
    if (target < 0)
    {
        target = script_player_sprite();
    }
    if (target < 0)
    {
        return false;
    }
    const sprite_rec& t = sprites[target];
    int32_t lift = engine_random() & 0x2F00;
    bool seen;
    if (has_line_of_sight(s.x, s.y, wrap_sub(s.z, lift), s.sector, t.x, t.y, wrap_sub(t.z, 6144),
                          t.sector) != 0)
    {
        a.seen_x = t.x;
        a.seen_y = t.y;
        seen = true;
    }
    else
    {
        // The fallback fills seen_x and seen_y itself; a negative result means no spot was found.
        seen = find_seen_spot_near_target(cur_sprite, target, &a.seen_x, &a.seen_y) >= 0;
    }
    // Sight renews the sleep timer for these two status lists; sprites of other lists get the
    // answer without it.
    if (seen && (s.status == STATUS_ACTORS || s.status == STATUS_STANDABLES))
    {
        a.sleep_timer = SCRIPT_SLEEP_TIME;
    }
    return seen;
}

bool kw_ifcanseetarget(const int32_t*)
{
    const sprite_rec& s = me();
    const player_rec& pl = script_player();
    // Drawn before the body is checked, so the random sequence advances even when the answer is
    // false. The mask 41 leaves eight possible heights, from 0 to 10496.
    int32_t lift = (engine_random() & 41) << 8;
    int16_t body = script_player_sprite();
    if (body < 0)
    {
        return false;
    }
    // The ray ends at the player's own position, not at the sprite's, but starts its sector test
    // from the sprite's sector.
    bool seen = has_line_of_sight(s.x, s.y, wrap_sub(s.z, lift), s.sector, pl.pos_x, pl.pos_y,
                                  pl.pos_z, sprites[body].sector) != 0;
    if (seen)
    {
        my_actor().sleep_timer = SCRIPT_SLEEP_TIME;
    }
    return seen;
}

bool kw_ifcanshoottarget(const int32_t*)
{
    // At close range the answer is yes without casting any ray.
    if (cur_dist <= 1024)
    {
        return true;
    }
    sprite_rec& s = me();
    bool big = sprite_is_enemy(cur_sprite) && s.scale_x > 56;
    int32_t margin = big ? 3084 : 768;
    int32_t turn = big ? 48 : 16;
    const int32_t turns[3] = {0, turn, -turn};
    // The three rays change nothing in between: the crowds they pass are looked up once.
    hitscan_keep_sprites(true);
    bool clear = true;
    for (int32_t k = 0; k < 3; k++)
    {
        int16_t angle = s.angle;
        // The scan takes its heading from the sprite, so the sprite is turned for each ray. The
        // heading is put back before any exit from the loop.
        s.angle = static_cast<int16_t>(angle + turns[k]);
        int16_t hit = -1;
        // Starting at 0 makes a missing seam count as blocked.
        int32_t d = 0;
        if (script_seams.hitscan_distance_from_sprite != nullptr)
        {
            d = script_seams.hitscan_distance_from_sprite(cur_sprite, &hit);
        }
        s.angle = angle;
        // Ends the test with clear still true; rays not yet cast are skipped.
        if (d == WALL_SPECIAL_HIT)
        {
            break;
        }
        // The last ray has the small margin for everyone. A big enemy needs more than 3084 free at
        // 0 and +48, but just over 768 at -48.
        bool blocked = d <= (k == 2 ? 768 : margin);
        // A sprite with the shooter's own picture in the line blocks the shot at any distance.
        if (blocked || (script_valid_sprite(hit) && sprites[hit].tile == s.tile))
        {
            clear = false;
            break;
        }
    }
    // Both breaks leave just the loop, so the kept lookup is switched off on every path that
    // switched it on.
    hitscan_keep_sprites(false);
    return clear;
}

bool kw_ifawayfromwall(const int32_t*)
{
    const sprite_rec& s = me();
    const int32_t dx[4] = {108, -108, 108, -108};
    const int32_t dy[4] = {108, -108, -108, 108};
    for (int32_t k = 0; k < 4; k++)
    {
        // Four diagonal points 108 away must lie in the actor's own sector. An open border to a
        // neighbouring sector therefore counts like a wall.
        int16_t found = s.sector;
        locate_sector(wrap_add(s.x, dx[k]), wrap_add(s.y, dy[k]), &found);
        if (found != s.sector)
        {
            return false;
        }
    }
    return true;
}

bool kw_ifonwater(const int32_t*)
{
    const sector_rec* sec = my_sector();
    if (sec == nullptr || sec->lotag != SECTOR_WATER_SURFACE)
    {
        return false;
    }
    int64_t d = static_cast<int64_t>(me().z) - sec->floor_height;
    return (d < 0 ? -d : d) < 8192;
}

bool kw_ifinwater(const int32_t*)
{
    return my_sector_lotag() == SECTOR_UNDERWATER;
}

bool kw_ifoutside(const int32_t*)
{
    const sector_rec* sec = my_sector();
    return sec != nullptr && (sec->ceiling_flags & 1) != 0;
}

// Asks about the ceiling, the case in which kw_fall weakens gravity; kw_ifinouterspace asks about
// the floor, where gravity is gone.
bool kw_ifinspace(const int32_t*)
{
    return ceiling_is_space(me().sector);
}

bool kw_ifinouterspace(const int32_t*)
{
    return floor_is_space(me().sector);
}

bool kw_ifbulletnear(const int32_t*)
{
    return actor_dodge(cur_sprite) == 1;
}

bool kw_ifnotmoving(const int32_t*)
{
    // Reads the stored result of an earlier move; nothing is moved or tested here.
    return (my_actor().move_result & 0x8000) != 0;
}

bool kw_ifsquished(const int32_t*)
{
    return script_seams.check_squished != nullptr &&
           script_seams.check_squished(cur_sprite, cur_player) == 1;
}

bool kw_ifhitweapon(const int32_t*)
{
    return script_seams.take_hit != nullptr && script_seams.take_hit(cur_sprite) >= 0;
}

bool kw_ifrespawn(const int32_t*)
{
    // The order decides the setting: enemies first, then inventory items, and whatever is left
    // counts as an ordinary item.
    if (sprite_is_enemy(cur_sprite))
    {
        return game_settings.respawn_monsters != 0;
    }
    if (is_inventory_item(cur_sprite))
    {
        return game_settings.respawn_inventory != 0;
    }
    return game_settings.respawn_items != 0;
}

bool kw_ifnosounds(const int32_t*)
{
    if (script_seams.sound_first_owner == nullptr)
    {
        return true;
    }
    // Sound 0 is not looked at, and of each sound just the first owner is compared with the actor.
    for (int16_t n = 1; n < MAX_SOUNDS; n++)
    {
        if (script_seams.sound_first_owner(n) == cur_sprite)
        {
            return false;
        }
    }
    return true;
}
