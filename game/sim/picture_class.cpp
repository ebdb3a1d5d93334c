// Picture classes, recognition sounds and glass shards.
#include "game/sim/picture_class.h"

#include <array>

#include "Engine/src/fixed.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"

// Sorts pictures into classes, picks the sound for an alerted enemy and spawns bursts of glass
// shards. Class tests go from a sprite index to its picture and then to a constant table or list,
// with script-declared actor kinds added for enemies. Recognition sounds leave through the seams
// below and are silently dropped while those are null. The spawners share shard_picture for the
// look of a shard and draw position, speed and direction from the engine's random sequence, so the
// number and order of draws affect whatever uses that sequence next.
picture_class_seams_t picture_class_seams{};

static bool picture_in(int16_t p, const int16_t* list, int32_t n)
{
    for (int32_t k = 0; k < n; k++)
    {
        if (list[k] == p)
        {
            return true;
        }
    }
    return false;
}

static constexpr int16_t enemy_pictures[] = {
    675,  1267, 1550, 1680, 1681, 1682, 1715, 1725, 1741, 1742, 1744, 1820, 1880, 1920,
    1921, 1960, 2000, 2001, 2045, 2120, 2150, 2160, 2165, 2360, 2370, 2371, 2372, 2373,
    2374, 2375, 2376, 2377, 2420, 2630, 2710, 2760, 4740};

// The fixed enemy pictures by picture number, made when the program is built: every moving
// sprite asks whether it is an enemy.
static constexpr std::array<bool, MAX_PICTURES> enemy_picture_table = [] {
    std::array<bool, MAX_PICTURES> t{};
    for (int16_t p : enemy_pictures)
    {
        // The table is evaluated at compile time, so a listed picture outside 0..MAX_PICTURES - 1
        // stops the build instead of writing out of bounds.
        t[static_cast<size_t>(p)] = true;
    }
    return t;
}();

static const int16_t respawn_pictures[] = {
    130, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 146, 147, 148, 149, 162, 163, 164,
    165, 166, 167, 168, 169, 170, 712, 713, 860, 861, 862, 863, 864, 865, 1111, 1112, 1122,
    1123, 1142, 1143, 1155, 1156};

static const int16_t inventory_pictures[] = {53, 55, 56, 57, 59, 61, 1348};

// The list length is deduced from the array, so pictures can be added to a list without keeping a
// count in step.
template <size_t N>
static bool listed(int16_t p, const int16_t (&list)[N])
{
    return picture_in(p, list, static_cast<int32_t>(N));
}

bool is_enemy_picture(int16_t picture)
{
    // The range test must come first because both lookups use the picture as an index. actor_kind
    // is read at call time, so kinds set by the script take effect without rebuilding the table.
    return picture >= 0 && picture < MAX_PICTURES &&
           (enemy_picture_table[static_cast<size_t>(picture)] || actor_kind[picture] != 0);
}

// Checks the index only. A free sprite slot passes, which is why the spawners test FREE_LIST
// themselves.
static bool sprite_ok(int16_t sprite)
{
    return sprite >= 0 && sprite < SPRITE_LIMIT;
}

bool is_enemy(int16_t sprite)
{
    return sprite_ok(sprite) && is_enemy_picture(sprites[sprite].tile);
}

bool is_respawn_item(int16_t sprite)
{
    return sprite_ok(sprite) && listed(sprites[sprite].tile, respawn_pictures);
}

bool is_inventory_item(int16_t sprite)
{
    return sprite_ok(sprite) && listed(sprites[sprite].tile, inventory_pictures);
}

static void at_sprite(int16_t sound, int16_t sprite)
{
    if (picture_class_seams.sound_play_sprite != nullptr)
    {
        picture_class_seams.sound_play_sprite(sound, sprite);
    }
}

static void unpositioned(int16_t sound)
{
    if (picture_class_seams.sound_play != nullptr)
    {
        picture_class_seams.sound_play(sound);
    }
}

void play_recognition_sound(int16_t sprite)
{
    if (!sprite_ok(sprite) || sprites[sprite].aux <= 0)
    {
        return;
    }
    const sprite_rec& s = sprites[sprite];
    // This list is separate from enemy_pictures and must be kept up by hand. Pictures 1682 and
    // 2001 are enemies but silent here, while 1821 and 4741 have a sound without being in the
    // fixed list.
    switch (s.tile)
    {
    case 1680: case 1681: case 1715: case 1725: case 1741: case 1742: case 1744:
        at_sprite(111, sprite);
        break;
    case 1820: case 1821:
        at_sprite(141, sprite);
        break;
    case 1880:
        at_sprite(131, sprite);
        break;
    case 1920: case 1921:
        at_sprite(136, sprite);
        break;
    case 1960:
        at_sprite(126, sprite);
        break;
    case 2000: case 2045:
        at_sprite(121, sprite);
        break;
    case 2120: case 2150: case 2160: case 2165:
        at_sprite(117, sprite);
        break;
    case 2370:
        at_sprite(26, sprite);
        break;
    case 2420:
        at_sprite(146, sprite);
        break;
    case 2630:
        unpositioned(97);
        break;
    case 2710:
        unpositioned(s.palette == 1 ? 102 : 294);
        break;
    case 2760:
        unpositioned(s.palette == 1 ? 151 : 284);
        break;
    case 4740: case 4741:
        // Palette 1 plays 342 and then 371 as well; other palettes play 371 alone.
        if (s.palette == 1)
        {
            unpositioned(342);
        }
        unpositioned(371);
        break;
    default:
        break;
    }
}

// Shard n of a burst counting down from the count.
static int16_t shard_picture(int32_t n)
{
    // The remainder cycles through the kinds: a count of 5 gives 1033, 1032, 1031, 1033, 1032.
    return static_cast<int16_t>(PICTURE_GLASS_SHARD + n % GLASS_SHARD_KINDS);
}

static int16_t shard(int16_t sector, int32_t x, int32_t y, int32_t z, int32_t n, int32_t angle,
                     int32_t speed, int32_t zvel, int16_t owner)
{
    // STATUS_MISC makes move_sprite take its unclipped path, so a shard moved by it passes through
    // walls.
    return create_sprite(sector, x, y, z, shard_picture(n), GLASS_SHARD_SHADE,
                         GLASS_SHARD_REPEATS, GLASS_SHARD_REPEATS, static_cast<int16_t>(angle),
                         static_cast<int16_t>(speed), static_cast<int16_t>(zvel), owner,
                         STATUS_MISC);
}

// A height for a shard along a wall: a random height of the sector; one far from the owner
// (more than 8192 either way) is replaced by one near the owner.
static int32_t shard_height(int16_t sector, int32_t owner_z)
{
    const sector_rec& sec = sectors[sector];
    int32_t span = abs32(wrap_sub(sec.floor_height, sec.ceiling_height));
    // The mask keeps the drop within 0..span, but only bits set in span can vary: a span of 8192
    // yields 0 or 8192 and nothing between.
    int32_t z = wrap_sub(sec.floor_height, engine_random() & span);
    // The difference is taken in 64 bits so that distant heights cannot overflow and pass as near.
    int64_t off = static_cast<int64_t>(z) - owner_z;
    if (off < -8192 || off > 8192)
    {
        // Gives a height from 8192 above the owner to 8191 below it.
        z = wrap_add(wrap_sub(owner_z, 8192), engine_random() & 16383);
    }
    return z;
}

static void glass_along_wall(int16_t owner, int16_t wall, int32_t count, bool coloured)
{
    int next = wall_next_point(wall);
    if (!wall_is_valid(wall) || next < 0)
    {
        return;
    }
    const sprite_rec& o = sprites[owner];
    // Dividing by count + 1 keeps shards off both end points: 3 shards on a 400-unit wall stand at
    // 100, 200 and 300.
    int32_t step_x = div_trunc(wrap_sub(walls[next].x, walls[wall].x), count + 1);
    int32_t step_y = div_trunc(wrap_sub(walls[next].y, walls[wall].y), count + 1);
    int32_t x = walls[wall].x;
    int32_t y = walls[wall].y;
    // Plain glass starts one unit to the side of the wall line: a wall running towards +x shifts
    // its shards by 1 in y. An axis whose step truncates to 0 adds no shift.
    if (!coloured)
    {
        x -= sign32(step_y);
        y += sign32(step_x);
    }
    int16_t guess = o.sector;
    for (int32_t n = count; n > 0; n--)
    {
        x = wrap_add(x, step_x);
        y = wrap_add(y, step_y);
        locate_sector(x, y, &guess);
        // A point outside the map loses its shard, so fewer than count may appear. The search hint
        // goes back to the owner's sector, since a negative one could not serve for the next
        // point.
        if (guess < 0)
        {
            guess = o.sector;
            continue;
        }
        int32_t z = shard_height(guess, o.z);
        // Each draw has its own statement because C++ leaves the evaluation order of call
        // arguments open; folding them into the call could change which random value goes where.
        int32_t speed = 32 + (engine_random() & 63);
        int32_t zvel = coloured ? -(engine_random() & 2047) : -(engine_random() & 1023);
        // The shard is linked to the owner's sector; the located sector only supplied the height.
        // It flies opposite to the owner's heading.
        int16_t k = shard(o.sector, x, y, z, n, o.angle - 1024, speed, zvel, owner);
        if (coloured)
        {
            sprites[k].palette = static_cast<uint8_t>(engine_random() & 7);
        }
    }
}

void scatter_glass(int16_t owner, int16_t wall, int32_t count)
{
    if (!sprite_ok(owner) || sprites[owner].status == FREE_LIST)
    {
        return;
    }
    if (wall >= 0)
    {
        glass_along_wall(owner, wall, count, false);
        return;
    }
    const sprite_rec& o = sprites[owner];
    for (int32_t n = count; n > 0; n--)
    {
        // The offset runs from 768 to 1279, a quarter circle centred on the direction behind the
        // owner.
        int32_t angle = o.angle + 768 + (engine_random() & 511);
        int32_t speed = 32 + (engine_random() & 63);
        int32_t zvel = 1024 - (engine_random() & 1023);
        shard(o.sector, o.x, o.y, o.z, n, angle, speed, zvel, owner);
    }
}

void scatter_coloured_glass(int16_t owner, int16_t wall, int32_t count)
{
    if (!sprite_ok(owner) || sprites[owner].status == FREE_LIST)
    {
        return;
    }
    if (wall >= 0)
    {
        glass_along_wall(owner, wall, count, true);
        return;
    }
    const sprite_rec& o = sprites[owner];
    for (int32_t n = count; n > 0; n--)
    {
        // Raises the start by a multiple of 256, at most 16128, since smaller z is higher.
        int32_t z = wrap_sub(o.z, engine_random() & 0x3F00);
        int32_t angle = engine_random() & 2047;
        int32_t speed = 32 + (engine_random() & 63);
        // Ranges from -1023 to 1024, so coloured shards may rise or fall, whereas the plain burst
        // has 1 to 1024 and only falls.
        int32_t zvel = 1024 - (engine_random() & 2047);
        int16_t k = shard(o.sector, o.x, o.y, z, n, angle, speed, zvel, owner);
        sprites[k].palette = static_cast<uint8_t>(engine_random() & 15);
    }
}

void scatter_ceiling_glass(int16_t owner, int16_t sector, int32_t count)
{
    int first = 0;
    int end = 0;
    if (!sector_wall_range(sector, &first, &end) || count <= 0)
    {
        return;
    }
    // Point w + 1 serves as the far end of wall w, which is why the last wall is left out. A
    // sector of 4 walls with a count of 10 gets 30 shards.
    for (int w = first; w < end - 1; w++)
    {
        int32_t step_x = div_trunc(wrap_sub(walls[w + 1].x, walls[w].x), count + 1);
        int32_t step_y = div_trunc(wrap_sub(walls[w + 1].y, walls[w].y), count + 1);
        int32_t x = walls[w].x;
        int32_t y = walls[w].y;
        for (int32_t n = count; n > 0; n--)
        {
            x = wrap_add(x, step_x);
            y = wrap_add(y, step_y);
            // Starts the shard 0 to 3840 below the ceiling, in steps of 256.
            int32_t z = wrap_add(sectors[sector].ceiling_height, (engine_random() & 15) << 8);
            int32_t angle = engine_random() & 2047;
            int32_t speed = engine_random() & 31;
            shard(sector, x, y, z, n, angle, speed, 0, owner);
        }
    }
}

void scatter_sprite_glass(int16_t sprite, int32_t count)
{
    if (!sprite_ok(sprite) || sprites[sprite].status == FREE_LIST)
    {
        return;
    }
    for (int32_t n = count; n > 0; n--)
    {
        const sprite_rec& s = sprites[sprite];
        // About half the shards start 4096 higher, so the burst comes from two heights.
        int32_t z = (engine_random() & 1) != 0 ? wrap_sub(s.z, 4096) : s.z;
        int32_t shade = engine_random() & 15;
        int32_t angle = engine_random() & 2047;
        int32_t speed = 32 + (engine_random() & 63);
        int32_t zvel = -512 - (engine_random() & 2047);
        // Calls create_sprite directly because shard() would impose GLASS_SHARD_SHADE instead of
        // the random shade of 0 to 15.
        int16_t k = create_sprite(s.sector, s.x, s.y, z, shard_picture(n),
                                  static_cast<int8_t>(shade), GLASS_SHARD_REPEATS,
                                  GLASS_SHARD_REPEATS, static_cast<int16_t>(angle),
                                  static_cast<int16_t>(speed), static_cast<int16_t>(zvel),
                                  sprite, STATUS_MISC);
        sprites[k].palette = sprites[sprite].palette;
    }
}

void picture_class_reset()
{
    picture_class_seams = picture_class_seams_t{};
}
