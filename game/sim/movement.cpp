// Sprite movement shared by every status-list update.
#include "game/sim/movement.h"

#include <cstring>

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/script/script_tables.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"

// Advances sprites by a tic's worth of movement and drags moving sectors along with their
// effectors. move_sprite is the centre: it scales the step by tic_speed_factor, lets the clipper
// slide the sprite, applies the enemy sector rules and then tries the height.
// move_sprite_by_velocity feeds it a step made from heading and speed. move_sector_with_sprite
// bypasses clipping and sets wall points from the offset tables below, which must be filled first.
// Enemy behaviour depends on the seam being set.
int32_t moving_sector_x_offsets[MOVING_SECTOR_POINT_LIMIT];
int32_t moving_sector_y_offsets[MOVING_SECTOR_POINT_LIMIT];

bool (*is_enemy_seam)(int16_t sprite) = nullptr;

// Pictures with movement rules of their own.
static constexpr int16_t PICTURE_BIG_CLIP = 2120;    // wide wall distance, water stops it
static constexpr int16_t PICTURE_SWIMMER = 2710;     // palette 0 keeps to sector tag 3
static constexpr int16_t PICTURE_LAND_ONLY = 2630;
static constexpr int16_t PICTURE_WALKER = 1680;      // water stops it unless it rises or falls
static constexpr int16_t PICTURE_NO_TURN_BACK = 1920;

static constexpr int16_t SECTOR_TAG_WATER = 1;
static constexpr int16_t SECTOR_TAG_DEEP = 3;

bool sprite_is_enemy(int16_t sprite)
{
    return is_enemy_seam != nullptr && is_enemy_seam(sprite);
}

int32_t tic_speed_factor()
{
    return div_trunc(TickRate, TicksPerFrame);
}

// (v * k) >> n with the product in 64 bits.
static int32_t scaled(int32_t v, int32_t k, int n)
{
    // The wide product keeps large steps exact before the shift, which rounds towards minus
    // infinity: -5 * 4 >> 3 gives -3, not -2.
    return low32((static_cast<int64_t>(v) * k) >> n);
}

// Whether an enemy may not enter the probe sector (its tag given only for a valid sector).
static bool enemy_refuses_sector(const sprite_rec& s, const actor_rec& a, int16_t probe)
{
    // Refusing a negative sector first also guards the sectors[probe] lookup below.
    if (probe < 0)
    {
        return true;
    }
    // A stay_sector of -1 leaves the enemy free; any other value confines it to that one sector.
    if (a.stay_sector != -1 && a.stay_sector != probe)
    {
        return true;
    }
    int16_t l = sectors[probe].lotag;
    switch (s.tile)
    {
    case PICTURE_SWIMMER:
        // With a non-zero palette only tag 1 is refused; with palette 0 everything except tag 3 is
        // refused.
        return s.palette != 0 ? l == SECTOR_TAG_WATER : l != SECTOR_TAG_DEEP;
    case PICTURE_LAND_ONLY:
        return l == SECTOR_TAG_WATER;
    case PICTURE_BIG_CLIP:
        return l == SECTOR_TAG_WATER;
    case PICTURE_WALKER:
        return l == SECTOR_TAG_WATER && s.vel_z == 0;
    default:
        return false;
    }
}

static int32_t enemy_wall_distance(const sprite_rec& s)
{
    // Size is tested before picture, so a PICTURE_BIG_CLIP sprite with scale_x 61 gets 1024 rather
    // than 292.
    if (s.scale_x > 60)
    {
        return 1024;
    }
    if (s.tile == PICTURE_BIG_CLIP)
    {
        return 292;
    }
    if (s.tile >= 0 && s.tile < MAX_PICTURES && (actor_kind[s.tile] & 3) != 0)
    {
        return s.clipdist * 4;
    }
    return 192;
}

int32_t move_sprite(int16_t sprite, int32_t dx, int32_t dy, int32_t dz, int32_t clip_mask)
{
    if (sprite < 0 || sprite >= SPRITE_LIMIT)
    {
        return 0;
    }
    sprite_rec& s = sprites[sprite];
    actor_rec& a = actors[sprite];
    bool enemy = sprite_is_enemy(sprite);
    int32_t k = tic_speed_factor();

    // These sprites skip clipping and the floor and ceiling test. The shift of 2 cancels a factor
    // of 4, so a dx of 10 moves 10 units, twice as far as in the clipped path. A non-enemy keeps
    // its old sector link.
    if (s.status == STATUS_MISC || (enemy && s.scale_x < 4))
    {
        s.x = wrap_add(s.x, scaled(dx, k, 2));
        s.y = wrap_add(s.y, scaled(dy, k, 2));
        s.z = wrap_add(s.z, scaled(dz, k, 2));
        if (enemy)
        {
            set_sprite_position(sprite, s.x, s.y, s.z);
        }
        return 0;
    }

    int32_t height = 0;
    if (s.tile >= 0 && s.tile < TILE_LIMIT)
    {
        height = tile_height[s.tile] * s.scale_y * 2;
    }
    int32_t probe_z = wrap_sub(s.z, height);
    // The clipper changes this copy, so the sprite stays linked to its old sector until the move
    // is accepted.
    int16_t probe = s.sector;
    int32_t wall_distance;
    if (enemy)
    {
        wall_distance = enemy_wall_distance(s);
    }
    else
    {
        wall_distance = s.status == STATUS_PROJECTILES ? 8 : s.clipdist * 4;
    }

    // The clipper writes straight into s.x and s.y, so the start point is kept for undoing a
    // refused move.
    int32_t old_x = s.x;
    int32_t old_y = s.y;
    // Velocity counts 16384 to a map unit. With a factor of 4, a dx of 10 becomes 40 << 11 =
    // 81920, or 5 units, matching the shift of 3 used for height below.
    int32_t r = move_with_clipping(&s.x, &s.y, probe_z, &probe, shl(wrap_mul(dx, k), 11),
                                   shl(wrap_mul(dy, k), 11), wall_distance, 1024, 1024,
                                   clip_mask);

    if (enemy)
    {
        // The destination is known only after clipping, so a refusal puts the sprite back and also
        // drops the vertical step.
        if (enemy_refuses_sector(s, a, probe))
        {
            s.x = old_x;
            s.y = old_y;
            bool water = probe >= 0 && sectors[probe].lotag == SECTOR_TAG_WATER;
            if ((water && s.tile == PICTURE_BIG_CLIP) ||
                ((a.state[STATE_COUNT] & 3) == 1 && s.tile != PICTURE_NO_TURN_BACK))
            {
                s.angle = static_cast<int16_t>(engine_random() & 2047);
            }
            set_sprite_position(sprite, old_x, old_y, s.z);
            return probe < 0 ? HIT_SECTOR : HIT_SECTOR + probe;
        }
        // Wall and sprite hits both compare at or above HIT_WALL. The enemy turns by 135 degrees
        // (768 of 2048); the sum is not wrapped, so users of the angle must mask it.
        if ((r & HIT_KIND_MASK) >= HIT_WALL && a.probe_countdown == 0)
        {
            s.angle = static_cast<int16_t>(s.angle + 768);
        }
    }

    if (probe >= 0 && probe != s.sector)
    {
        move_sprite_to_sector(sprite, probe);
    }

    int32_t z = wrap_add(s.z, scaled(dz, k, 3));
    // The range comes from the actor record and is not measured here. Outside it only the height
    // is refused: x and y stay moved, and a move otherwise free reports the sprite's sector as
    // hit.
    if (a.ceiling_z < z && z <= a.floor_z)
    {
        s.z = z;
        return r;
    }
    return r != 0 ? r : HIT_SECTOR + s.sector;
}

int32_t move_sprite_by_velocity(int16_t sprite, int32_t clip_mask)
{
    if (sprite < 0 || sprite >= SPRITE_LIMIT)
    {
        return 0;
    }
    const sprite_rec& s = sprites[sprite];
    // A quarter turn (512) added to the angle turns the sine table into a cosine; the shift by 14
    // removes the table's scale.
    int32_t dx = (s.vel_x * sine_table[(s.angle + 512) & 2047]) >> 14;
    int32_t dy = (s.vel_x * sine_table[s.angle & 2047]) >> 14;
    return move_sprite(sprite, dx, dy, s.vel_z, clip_mask) == 0 ? 1 : 0;
}

void move_sector_with_sprite(int16_t sprite)
{
    if (sprite < 0 || sprite >= SPRITE_LIMIT)
    {
        return;
    }
    sprite_rec& s = sprites[sprite];
    s.x = wrap_add(s.x, (s.vel_x * sine_table[(s.angle + 512) & 2047]) >> 14);
    s.y = wrap_add(s.y, (s.vel_x * sine_table[s.angle & 2047]) >> 14);
    if (s.sector < 0 || s.sector >= sector_count)
    {
        return;
    }
    // state[1] is the index of the sector's first offset entry, state[2] the turn applied to all
    // its points.
    int32_t turn = actors[sprite].state[2] & 2047;
    int32_t i = actors[sprite].state[1];
    const sector_rec& sec = sectors[s.sector];
    for (int32_t w = sec.first_wall; w < sec.first_wall + sec.num_walls; w++, i++)
    {
        // The first entry comes from the effector's state: saved games can name any value.
        if (i < 0 || i >= MOVING_SECTOR_POINT_LIMIT || w < 0 || w >= WALL_LIMIT)
        {
            break;
        }
        int32_t ox;
        int32_t oy;
        turn_point_about(0, 0, moving_sector_x_offsets[i], moving_sector_y_offsets[i], turn, &ox,
                         &oy);
        // Points are rebuilt from the stored offsets each time instead of being nudged, so
        // rounding does not build up over many tics.
        move_wall_point(static_cast<int16_t>(w), wrap_add(s.x, ox), wrap_add(s.y, oy));
    }
}

void movement_reset()
{
    std::memset(moving_sector_x_offsets, 0, sizeof(moving_sector_x_offsets));
    std::memset(moving_sector_y_offsets, 0, sizeof(moving_sector_y_offsets));
    is_enemy_seam = nullptr;
}
