// Motion of scripted actors and gravity.
#include "game/script/motion.h"

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/script/script_context.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"

// Moves scripted sprites tic by tic and lets any sprite fall. The per-tic move works on
// cur_sprite: it turns the sprite by its flags, blends its speeds towards the script's move, lets
// dodging and steering change the angle, clamps the height and then hands one displacement to the
// engine. The tic count in the actor's state paces the periodic behaviour, so it is raised before
// anything reads it. The probe and the fall refresh the floor and ceiling heights in the actor
// record, which the height limits read back. Angles run 0..2047 for a full turn, and z grows
// downwards.
bool (*floor_is_space_seam)(int16_t sector) = nullptr;
bool (*ceiling_is_space_seam)(int16_t sector) = nullptr;
int32_t (*hitscan_distance_plain_seam)(int16_t sprite) = nullptr;

// Pictures with motion rules of their own.
static constexpr int16_t PICTURE_FLYER = 1880;      // floats; falls only to 7680 above floor
static constexpr int16_t PICTURE_HOVERER = 1920;    // keeps 2048 off the floor, 20480 off the top
static constexpr int16_t PICTURE_NO_LIMITS = 2360;  // no height limits, no speed rules
static constexpr int16_t PICTURE_CEILING_FREE = 2420;
static constexpr int16_t PICTURE_STEADY = 1550;     // moves every tic
static constexpr int16_t PICTURE_SINK_FLOOR = 560;  // a floor that swallows enemies

static constexpr int16_t SECTOR_TAG_UNDERWATER = 2;
static constexpr int16_t FLOOR_STANDS_NO_SPRITE = 48;  // cstat bits 4 and 5: wall or floor sprite

static int32_t cosine(int32_t a)
{
    // Cosine is sine a quarter turn (512) further on; the AND also brings negative angles into the
    // table.
    return sine_table[(a + 512) & 2047];
}

static int32_t sine(int32_t a)
{
    return sine_table[a & 2047];
}

static bool valid_sprite(int32_t i)
{
    return i >= 0 && i < SPRITE_LIMIT;
}

static bool valid_sector(int32_t s)
{
    return s >= 0 && s < sector_count;
}

static player_rec& context_player()
{
    // An index outside the player table falls back to player 0, so callers can use the reference
    // without a check.
    return players[cur_player >= 0 && cur_player < MAX_PLAYERS ? cur_player : 0];
}

// The two words of the move the address names (horizontal and vertical speed), or null.
static const int32_t* move_words(int32_t address)
{
    // One word stricter than script_code_address, because callers also read the word after the
    // address. The lowest address let through leads to word MAX_SCRIPT_WORDS - 2, whose partner is
    // the last word of the array.
    if (address >= 0 || address <= -(MAX_SCRIPT_WORDS - 1))
    {
        return nullptr;
    }
    return script_code_address(address);
}

int16_t angle_delta(int32_t a, int32_t b)
{
    a &= 2047;
    b &= 2047;
    // Differences under half a turn need no wrapping. Otherwise angles above 1024 are moved below
    // zero first: from 2000 to 100, a becomes -48 and the result is 148, not -1900.
    if (abs32(b - a) < 1024)
    {
        return static_cast<int16_t>(b - a);
    }
    if (a > 1024)
    {
        a -= 2048;
    }
    if (b > 1024)
    {
        b -= 2048;
    }
    return static_cast<int16_t>(b - a);
}

// The angle from the sprite to the player: to his safe spot while he looks through a camera.
static int32_t angle_to_player(const sprite_rec& s, const player_rec& p)
{
    if (p.view_sprite >= 0)
    {
        return vector_angle(wrap_sub(p.safe_x, s.x), wrap_sub(p.safe_y, s.y));
    }
    return vector_angle(wrap_sub(p.pos_x, s.x), wrap_sub(p.pos_y, s.y));
}

// A quarter of the way to the goal; turns of -1..-7 are dropped.
static void face_towards(sprite_rec& s, int32_t goal)
{
    // The shift rounds down, so differences of -28..-1 give -7..-1 and are dropped, and 0..3 give
    // 0. A sprite therefore rests within that band instead of creeping on by one unit each tic.
    int32_t d = angle_delta(s.angle, goal) >> 2;
    if (d < -7 || d > -1)
    {
        s.angle = static_cast<int16_t>(s.angle + d);
    }
}

static bool sector_sky(const sector_rec& sec)
{
    return (sec.ceiling_flags & 1) != 0;
}

// The height limits of a moving actor (step 11 of the per-tic move).
static void limit_height(int16_t i, bool enemy)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    // An enemy with PICTURE_NO_LIMITS falls through to the last branch, which does nothing for it.
    if (enemy && s.tile != PICTURE_NO_LIMITS)
    {
        if ((s.tile == PICTURE_FLYER || s.tile == PICTURE_HOVERER) && s.aux > 0)
        {
            if (s.tile == PICTURE_HOVERER)
            {
                a.floor_z = floor_height_at(s.sector, s.x, s.y);
                // The floor limit is applied first and the ceiling limit last, so in a space lower
                // than 2048 + 20480 the ceiling limit decides the height.
                if (s.z > a.floor_z - 2048)
                {
                    s.z = a.floor_z - 2048;
                    s.vel_z = 0;
                }
                a.ceiling_z = ceiling_height_at(s.sector, s.x, s.y);
                if (s.z - a.ceiling_z < 20480)
                {
                    s.vel_z = 0;
                    s.z = a.ceiling_z + 20480;
                }
            }
            else if (s.vel_z > 0)
            {
                a.floor_z = floor_height_at(s.sector, s.x, s.y);
                if (s.z > a.floor_z - 7680)
                {
                    s.z = a.floor_z - 7680;
                }
            }
            else
            {
                a.ceiling_z = ceiling_height_at(s.sector, s.x, s.y);
                if (s.z - a.ceiling_z < 12800)
                {
                    s.vel_z = 0;
                    s.z = a.ceiling_z + 12800;
                }
            }
        }
        else if (s.tile != PICTURE_CEILING_FREE)
        {
            if (s.vel_z > 0)
            {
                // This uses the floor height already stored in the actor record, whereas the
                // ceiling below is asked for afresh at the present position.
                if (s.z > a.floor_z)
                {
                    s.z = a.floor_z;
                }
            }
            else
            {
                int32_t c = ceiling_height_at(s.sector, s.x, s.y);
                if (s.z - c < 16896)
                {
                    s.z = c + 16896;
                    // The speed is halved rather than cleared, so the climb dies away over several
                    // tics.
                    s.vel_z = static_cast<int16_t>(s.vel_z >> 1);
                }
            }
        }
    }
    else if (s.tile == PICTURE_PLAYER)
    {
        if (s.z - a.ceiling_z < 8192)
        {
            s.z = a.ceiling_z + 8192;
        }
    }
}

void actor_apply_move_flags()
{
    int16_t i = cur_sprite;
    if (!valid_sprite(i))
    {
        return;
    }
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    player_rec& p = context_player();
    int32_t flags = s.hitag == -1 ? 0 : s.hitag;
    a.state[STATE_COUNT] = wrap_add(a.state[STATE_COUNT], 1);
    int32_t count = a.state[STATE_COUNT];

    if (flags & MOVE_FACE_PLAYER)
    {
        face_towards(s, angle_to_player(s, p));
    }
    if (flags & MOVE_WOBBLE)
    {
        // 8 x 256 is a full turn, so the swing repeats every 256 tics. The value is added to the
        // angle each tic and so works as a turning rate, not as an offset from a fixed heading.
        s.angle = static_cast<int16_t>(s.angle + (sine(8 * (count & 255)) >> 6));
    }
    if (flags & MOVE_TURN_TO_PLAYER)
    {
        int32_t d = angle_delta(s.angle, angle_to_player(s, p));
        s.angle = static_cast<int16_t>(s.angle + 32 * sign32(d));
    }
    // Both flags must be set. At count 1 the sine's argument is 33 x 16 = 528, just past the peak
    // at 512, and at count 15 it is 752, so the upward push is strongest at the start and then
    // fades.
    if ((flags & (MOVE_FACE_PLAYER | MOVE_JUMP)) == (MOVE_FACE_PLAYER | MOVE_JUMP) && count < 16)
    {
        s.vel_z = static_cast<int16_t>(s.vel_z - (sine(shl(count + 32, 4)) >> 5));
    }
    if (flags & MOVE_FACE_AHEAD)
    {
        int32_t gx = wrap_add(p.pos_x, p.vel_x / 768);
        int32_t gy = wrap_add(p.pos_y, p.vel_y / 768);
        face_towards(s, vector_angle(wrap_sub(gx, s.x), wrap_sub(gy, s.y)));
    }

    bool enemy = sprite_is_enemy(i);
    const int32_t* move = move_words(a.state[STATE_MOVE]);
    // Without a move or flags the actor does not travel. If it also stands where it was last
    // recorded, there is nothing to update, except that an enemy whose aux is 0 or less has its
    // position set every tic.
    if (move == nullptr || flags == 0)
    {
        if (!(enemy && s.aux <= 0) && s.x == a.prev_x && s.y == a.prev_y)
        {
            return;
        }
        a.prev_x = s.x;
        a.prev_y = s.y;
        set_sprite_position(i, s.x, s.y, s.z);
        return;
    }

    if (flags & MOVE_EASE_SPEED)
    {
        // For a non-player sprite actor_steer then adds a fifth of what remains: from 0 towards
        // 100, this gives 50 and steering makes it 60.
        s.vel_x = static_cast<int16_t>(s.vel_x + ((move[0] - s.vel_x) >> 1));
    }
    if (flags & MOVE_EASE_Z)
    {
        s.vel_z = static_cast<int16_t>(s.vel_z + ((16 * move[1] - s.vel_z) >> 1));
    }
    if (flags & MOVE_DODGE)
    {
        // Comes before steering, which may turn the sprite again in the same tic.
        actor_dodge(i);
    }
    if (s.tile != PICTURE_PLAYER)
    {
        actor_steer(flags);
    }
    // Steering moves the speed by a fifth of the difference, truncated, which is 0 once the
    // difference is below 5. Without this cut a sprite told to stop would keep creeping at a speed
    // of up to 4.
    if (s.vel_x >= -5 && s.vel_x <= 5)
    {
        s.vel_x = 0;
    }

    if (s.vel_x != 0 || s.vel_z != 0)
    {
        limit_height(i, enemy);

        // Copies, so the shove and the scaling below affect this displacement alone and leave the
        // sprite's own speed and angle as they are.
        int32_t speed = s.vel_x;
        int32_t direction = s.angle;
        if (enemy && s.tile != PICTURE_NO_LIMITS)
        {
            if (cur_dist < 960 && s.scale_x > 16)
            {
                // The speed turns negative along the direction to the player, which drives the
                // enemy away from him: at a distance of 500 it is -524. The player is stopped
                // below 512 and slowed from there up to 959.
                speed = cur_dist - 1024;
                direction = vector_angle(wrap_sub(p.pos_x, s.x), wrap_sub(p.pos_y, s.y));
                if (cur_dist < 512)
                {
                    p.vel_x = 0;
                    p.vel_y = 0;
                }
                else
                {
                    p.vel_x = mulscale(p.vel_x, running_speed - 8192, 16);
                    p.vel_y = mulscale(p.vel_y, running_speed - 8192, 16);
                }
            }
            else if (s.tile != PICTURE_FLYER && s.tile != PICTURE_STEADY &&
                     s.tile != PICTURE_HOVERER)
            {
                // The enemy moves on every fourth tic at four times the speed, or on every second
                // tic at twice the speed, so its average horizontal speed stays the same. On the
                // tics between, the return also skips the shading and the sinking floor below.
                if (s.z == a.prev_z && (game_settings.player_count > 1 || game_settings.skill >= 2))
                {
                    if ((a.state[STATE_COUNT] & 3) != 0 || p.stomp_target == i)
                    {
                        return;
                    }
                    speed *= 4;
                }
                else
                {
                    if ((a.state[STATE_COUNT] & 1) != 0 || p.stomp_target == i)
                    {
                        return;
                    }
                    speed *= 2;
                }
            }
        }
        a.move_result = static_cast<int16_t>(
            move_sprite(i, mulscale(speed, cosine(direction), 14),
                        mulscale(speed, sine(direction), 14), s.vel_z, CLIP_MASK_MOVE));
    }

    // Checked here because the move may have changed the sprite's sector.
    if (enemy && valid_sector(s.sector))
    {
        const sector_rec& sec = sectors[s.sector];
        int32_t toward = sector_sky(sec) ? sec.ceiling_shade : sec.floor_shade;
        // Half the difference, rounded down: from 0 towards 10 the shade goes 5, 7, 8, 9 and stays
        // there, while coming from above it reaches the goal exactly.
        s.shade = static_cast<int8_t>(s.shade + ((toward - s.shade) >> 1));
        if (sec.floor_tile == PICTURE_SINK_FLOOR)
        {
            // Has to stay the last step, since the references above would otherwise be used on a
            // released sprite.
            release_sprite(i);
        }
    }
}

void actor_steer(int32_t flags)
{
    int16_t i = cur_sprite;
    if (!valid_sprite(i))
    {
        return;
    }
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    player_rec& p = context_player();
    int32_t count = a.state[STATE_COUNT];

    const int32_t* move = move_words(a.state[STATE_MOVE]);
    if (move != nullptr)
    {
        s.vel_x = static_cast<int16_t>(s.vel_x + div_trunc(move[0] - s.vel_x, 5));
        // Vertical speeds of 648 and more downwards are not blended, so a fast fall is left to
        // gravity.
        if (s.vel_z < 648)
        {
            s.vel_z = static_cast<int16_t>(s.vel_z + div_trunc(16 * move[1] - s.vel_z, 5));
        }
    }

    if (flags & MOVE_SEEK)
    {
        int16_t holo = p.holo_sprite;
        if (valid_sprite(holo) &&
            has_line_of_sight(sprites[holo].x, sprites[holo].y, sprites[holo].z,
                              sprites[holo].sector, s.x, s.y, s.z, s.sector))
        {
            // The owner field serves as the target here: the decoy while there is a line of sight
            // to it, else the player's body.
            s.owner = holo;
        }
        else
        {
            s.owner = p.body_sprite;
        }
        int32_t goal;
        if (!valid_sprite(s.owner) || sprites[s.owner].tile == PICTURE_PLAYER)
        {
            // For a player the goal is the spot stored in seen_x and seen_y, not his present
            // position; any other target is followed directly.
            goal = vector_angle(wrap_sub(a.seen_x, s.x), wrap_sub(a.seen_y, s.y));
        }
        else
        {
            goal = vector_angle(wrap_sub(sprites[s.owner].x, s.x),
                                wrap_sub(sprites[s.owner].y, s.y));
        }
        if (s.vel_x != 0 && s.tile != PICTURE_FLYER)
        {
            int32_t d = angle_delta(s.angle, goal);
            // A cycle of 32 tics: a random swerve at 0 and 1, correction towards the goal at
            // 19..25, and a steady heading in between. The return also leaves out the clear-way
            // search, which needs phase 0 anyway.
            int32_t phase = count & 31;
            if (phase >= 2)
            {
                if (phase >= 19 && phase <= 25)
                {
                    // A difference of 600 turns the sprite by 150; at 400 the quarter is 100,
                    // below 128, so it snaps straight to the goal.
                    if (abs32(d >> 2) >= 128)
                    {
                        s.angle = static_cast<int16_t>(s.angle + (d >> 2));
                    }
                    else
                    {
                        s.angle = static_cast<int16_t>(goal);
                    }
                }
                return;
            }
            if (abs32(d) < 256)
            {
                // The masked bit is 0 or 256, so j is 128 or -128. The swerve is taken back when
                // the scan finds something nearer than 844.
                int32_t j = 128 - (engine_random() & 256);
                s.angle = static_cast<int16_t>(s.angle + j);
                if (hitscan_distance_plain_seam != nullptr && hitscan_distance_plain_seam(i) < 844)
                {
                    s.angle = static_cast<int16_t>(s.angle - j);
                }
            }
        }
        else
        {
            s.angle = static_cast<int16_t>(goal);
        }
    }

    if ((count & 31) != 0)
    {
        return;
    }
    // Runs after seeking, so the clear way replaces the angle chosen above. While cur_state
    // belongs to this sprite, widest_clear_angle casts its rays at counts divisible by 64, and at
    // 32, 96 and so on it simply turns the sprite round.
    if (flags & MOVE_FIND_CLEAR_OWN)
    {
        s.angle = static_cast<int16_t>(widest_clear_angle(i, 2));
        s.owner = p.body_sprite;
    }
    if (flags & MOVE_FIND_CLEAR)
    {
        s.angle = static_cast<int16_t>(widest_clear_angle(i, 2));
    }
}

int32_t actor_dodge(int16_t sprite)
{
    if (!valid_sprite(sprite))
    {
        return 0;
    }
    sprite_rec& s = sprites[sprite];
    for (int16_t j = status_list_head[STATUS_PROJECTILES]; j >= 0; j = status_list_next[j])
    {
        const sprite_rec& t = sprites[j];
        if (t.owner == j || t.sector != s.sector)
        {
            continue;
        }
        // Far-apart points in a big sector overflow 32-bit products.
        int64_t dx = wrap_sub(t.x, s.x);
        int64_t dy = wrap_sub(t.y, s.y);
        bool ahead = dx * cosine(s.angle) + dy * sine(s.angle) >= 0;
        bool coming = dx * cosine(t.angle) + dy * sine(t.angle) < 0;
        // The cross product is the sideways distance from the projectile's path times the table's
        // unit of 16384, so 0x400000 stands for 256 map units.
        int64_t side = cosine(t.angle) * dy - sine(t.angle) * dx;
        if (ahead && coming && (side < 0 ? -side : side) < 0x400000)
        {
            // Turns by 512 or 1536, a quarter turn to one side or the other.
            s.angle = static_cast<int16_t>(s.angle - (512 + (engine_random() & 1024)));
            return 1;
        }
    }
    return 0;
}

int32_t widest_clear_angle(int16_t sprite, int32_t n)
{
    if (!valid_sprite(sprite))
    {
        return 0;
    }
    const sprite_rec& s = sprites[sprite];
    if (s.tile != PICTURE_PLAYER && (cur_state[STATE_COUNT] & 63) > 2)
    {
        return (s.angle + 1024) & 2047;
    }
    if (n <= 0)
    {
        return s.angle & 2047;
    }
    int32_t step = 2048 / n;
    int32_t best_angle = s.angle;
    // Starts below 0 so that a first ray of length 0 still counts.
    int32_t best = -1;
    for (int32_t angle = s.angle; angle < s.angle + 2048; angle += step)
    {
        // Preset to the sprite's own position, so a cast that writes no point is measured as
        // distance 0.
        hit_rec hit{-1, -1, -1, s.x, s.y, s.z};
        cast_hit_ray(s.x, s.y, s.z - 2048, s.sector, cosine(angle), sine(angle), 0, &hit,
                     CLIP_MASK_HITSCAN);
        int32_t d = wrap_add(abs32(wrap_sub(hit.x, s.x)), abs32(wrap_sub(hit.y, s.y)));
        if (d > best)
        {
            best = d;
            best_angle = angle;
        }
    }
    return best_angle & 2047;
}

int32_t find_seen_spot_near_target(int16_t sprite, int16_t target, int32_t* x, int32_t* y)
{
    if (!valid_sprite(sprite) || !valid_sprite(target) || (cur_state[STATE_COUNT] & 63) != 0)
    {
        return -1;
    }
    const sprite_rec& s = sprites[sprite];
    const sprite_rec& t = sprites[target];
    int32_t step = 1024;
    if (game_settings.player_count > 1 || game_settings.skill > 2)
    {
        // Gives 2048 or 1024, so with several players or a higher skill some searches cast fewer
        // rays.
        step = 2048 / (1 + (engine_random() & 1));
    }
    for (int32_t angle = s.angle; angle < s.angle + 2048;)
    {
        hit_rec hit{-1, -1, -1, s.x, s.y, s.z};
        int32_t slope = 16384 - (engine_random() & 32767);
        cast_hit_ray(s.x, s.y, s.z - 4096, s.sector, cosine(angle), sine(angle), slope, &hit,
                     CLIP_MASK_HITSCAN);
        // Added in 64 bits, since two large distances together may exceed 32 bits.
        int64_t from_target = static_cast<int64_t>(abs32(wrap_sub(hit.x, t.x))) +
                              abs32(wrap_sub(hit.y, t.y));
        int64_t from_sprite = static_cast<int64_t>(abs32(wrap_sub(hit.x, s.x))) +
                              abs32(wrap_sub(hit.y, s.y));
        if (valid_sector(hit.sector) && from_sprite < from_target &&
            has_line_of_sight(hit.x, hit.y, hit.z, hit.sector, t.x, t.y, t.z - 4096, t.sector))
        {
            *x = hit.x;
            *y = hit.y;
            return hit.sector;
        }
        // A step of 1024 advances the angle by 513..1024, which makes two to four rays; a step of
        // 2048 makes one or two.
        angle += step - (engine_random() & 511);
    }
    return -1;
}

// Heights of the sprite's sector as the record's floor and ceiling.
static void take_sector_heights(actor_rec& a, int16_t sector)
{
    if (valid_sector(sector))
    {
        a.ceiling_z = sectors[sector].ceiling_height;
        a.floor_z = sectors[sector].floor_height;
    }
}

static bool probes_range(int16_t status)
{
    return status == STATUS_ACTORS || status == STATUS_SLEEPERS ||
           status == STATUS_PROJECTILES || status == STATUS_STANDABLES ||
           status == STATUS_PLAYERS;
}

void actor_probe_floor_ceiling(int16_t sprite)
{
    if (!valid_sprite(sprite))
    {
        return;
    }
    sprite_rec& s = sprites[sprite];
    actor_rec& a = actors[sprite];
    if (!probes_range(s.status))
    {
        take_sector_heights(a, s.sector);
        return;
    }
    bool projectile = s.status == STATUS_PROJECTILES;
    int32_t ceiling_hit;
    int32_t floor_hit;
    // Starts 256 above the sprite's z, with a much narrower probe for projectiles (4 against 127).
    find_vertical_range(s.x, s.y, s.z - 256, s.sector, &a.ceiling_z, &ceiling_hit, &a.floor_z,
                        &floor_hit, projectile ? 4 : 127, CLIP_MASK_MOVE);
    if ((floor_hit & HIT_KIND_MASK) != HIT_SPRITE)
    {
        return;
    }
    // The hit word packs the kind of thing found and its index; the kind was checked above, so
    // this is a sprite number.
    int16_t j = static_cast<int16_t>(floor_hit & HIT_INDEX_MASK);
    if (!valid_sprite(j) || (sprites[j].cstat & FLOOR_STANDS_NO_SPRITE) != 0)
    {
        return;
    }
    // An actor standing on an enemy's or the player's head is pushed off backwards.
    bool push = false;
    if (sprite_is_enemy(j) && sprites[j].palette != 1)
    {
        push = !projectile;
    }
    else if (sprites[j].tile == PICTURE_PLAYER && sprite_is_enemy(sprite))
    {
        push = true;
    }
    else if (projectile && sprites[j].tile == PICTURE_PLAYER && s.owner == j)
    {
        // A projectile above the player who fired it takes the sector's heights, so its owner does
        // not count as a floor.
        take_sector_heights(a, s.sector);
        return;
    }
    if (push)
    {
        a.shown_picture = -4;
        // Negative speed is backwards along the sprite's own angle, and the move happens at once
        // rather than on the next tic.
        s.vel_x = -256;
        move_sprite_by_velocity(sprite, CLIP_MASK_MOVE);
    }
}

void actor_fall(int16_t sprite)
{
    if (!valid_sprite(sprite))
    {
        return;
    }
    sprite_rec& s = sprites[sprite];
    actor_rec& a = actors[sprite];
    bool underwater = valid_sector(s.sector) && sectors[s.sector].lotag == SECTOR_TAG_UNDERWATER;
    int32_t g = gravity;
    // Checked first, so a space floor means no gravity even under water; a space ceiling or water
    // leaves a sixth, which is 29 for a gravity of 176.
    if (floor_is_space_seam != nullptr && floor_is_space_seam(s.sector))
    {
        g = 0;
    }
    else if ((ceiling_is_space_seam != nullptr && ceiling_is_space_seam(s.sector)) || underwater)
    {
        g = gravity / 6;
    }

    if (s.status == STATUS_ACTORS || s.status == STATUS_SLEEPERS ||
        s.status == STATUS_STANDABLES || s.status == STATUS_PLAYERS)
    {
        int32_t ceiling_hit;
        int32_t floor_hit;
        find_vertical_range(s.x, s.y, s.z - 256, s.sector, &a.ceiling_z, &ceiling_hit, &a.floor_z,
                            &floor_hit, 127, CLIP_MASK_MOVE);
    }
    else
    {
        take_sector_heights(a, s.sector);
    }

    if (s.z < a.floor_z - 256)
    {
        if (underwater && s.vel_z > 3122)
        {
            s.vel_z = 3144;
        }
        // The limit is tested before adding, so 6143 + 176 gives 6319 for one tic and 6144 from
        // the next.
        s.vel_z = static_cast<int16_t>(s.vel_z >= 6144 ? 6144 : s.vel_z + g);
        s.z = wrap_add(s.z, s.vel_z);
    }
    // Not an else: a step that overshoots is caught in the same tic, and the sprite comes to rest
    // 256 above the floor.
    if (s.z >= a.floor_z - 256)
    {
        s.z = a.floor_z - 256;
        s.vel_z = 0;
    }
}

void motion_reset()
{
    floor_is_space_seam = nullptr;
    ceiling_is_space_seam = nullptr;
    hitscan_distance_plain_seam = nullptr;
}
