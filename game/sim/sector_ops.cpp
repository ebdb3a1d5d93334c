// Sector mechanisms and the height animations.
#include "game/sim/sector_ops.h"

#include "Engine/src/fixed.h"
#include "Engine/src/geometry.h"
#include "game/loop/settings.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "game/sim/sector_local.h"
#include "game/sim/sector_seams.h"
#include "game/sim/switches.h"

// Runs a sector's mechanism from its low tag and moves floors, ceilings and wall points over time.
// run_sector_mechanism dispatches to one routine per kind; that routine works out a goal and
// queues it with start_height_animation, or sets state on effector sprites. step_height_animations
// then advances the queue and carries riders along. Live entries sit packed at the front of the
// array, at most one per moved value. The open state is bit 15 of the sector's low tag, toggled as
// a move is ordered rather than when it ends.
height_animation_rec height_animations[HEIGHT_ANIMATION_SLOTS];
int32_t height_animation_count = 0;

// A player whose eye is closer than this above a moving floor rides it.
constexpr int32_t RIDE_HEIGHT = 16384;

// Effector low tags the mechanisms look for.
constexpr int16_t EFFECT_DOOR_CLOSING_HEIGHT = 9;
constexpr int16_t EFFECT_SWINGING_DOOR = 11;
constexpr int16_t EFFECT_SLIDING_DOOR = 15;
constexpr int16_t EFFECT_WARP_ELEVATOR = 17;
constexpr int16_t EFFECT_WALL_PAIR = 20;
constexpr int16_t EFFECT_DROPPING_SURFACE = 21;
constexpr int16_t EFFECT_DESCENDING_CEILING = 22;

// Mechanisms by low tag.
constexpr int32_t MECH_SLIDING_SPLIT = 9;
constexpr int32_t MECH_WARP_ELEVATOR = 15;
constexpr int32_t MECH_PLATFORM = 16;
constexpr int32_t MECH_PLATFORM_2 = 17;
constexpr int32_t MECH_ELEVATOR = 18;
constexpr int32_t MECH_ELEVATOR_2 = 19;
constexpr int32_t MECH_CEILING_DOOR = 20;
constexpr int32_t MECH_FLOOR_DOOR = 21;
constexpr int32_t MECH_SPLIT_DOOR = 22;
constexpr int32_t MECH_SWINGING_DOOR = 23;
constexpr int32_t MECH_SLIDING_DOOR = 25;
constexpr int32_t MECH_SPLIT_AND_SLIDE = 26;
constexpr int32_t MECH_WALL_PAIR = 27;
constexpr int32_t MECH_DROPPING = 28;
constexpr int32_t MECH_CEILING_WITH_COMPANIONS = 29;
constexpr int32_t MECH_TOGGLE_EFFECTOR = 30;
constexpr int32_t MECH_START_EFFECTOR = 31;

anim_value_t floor_value(int16_t sector)
{
    return anim_value_t{ANIM_FLOOR, sector};
}

anim_value_t ceiling_value(int16_t sector)
{
    return anim_value_t{ANIM_CEILING, sector};
}

anim_value_t wall_x_value(int16_t wall)
{
    return anim_value_t{ANIM_WALL_X, wall};
}

anim_value_t wall_y_value(int16_t wall)
{
    return anim_value_t{ANIM_WALL_Y, wall};
}

// A value is kept as kind and index instead of a pointer, so an entry left from another map can be
// checked here. Callers must handle null, the answer for a number outside the present map.
int32_t* anim_value_word(anim_value_t v)
{
    switch (v.kind)
    {
    case ANIM_FLOOR:
        return sector_is_valid(v.index) ? &sectors[v.index].floor_height : nullptr;
    case ANIM_CEILING:
        return sector_is_valid(v.index) ? &sectors[v.index].ceiling_height : nullptr;
    case ANIM_WALL_X:
        return wall_is_valid(v.index) ? &walls[v.index].x : nullptr;
    case ANIM_WALL_Y:
        return wall_is_valid(v.index) ? &walls[v.index].y : nullptr;
    default:
        return nullptr;
    }
}

static bool same_value(anim_value_t a, anim_value_t b)
{
    return a.kind == b.kind && a.index == b.index;
}

int32_t find_height_animation(anim_value_t value)
{
    for (int32_t i = 0; i < height_animation_count; i++)
    {
        if (same_value(height_animations[i].value, value))
        {
            return i;
        }
    }
    return -1;
}

// Queues a move, or redirects the one already running on the same value, so two entries never pull
// at one word. Returns the slot, or -1 for a bad value or a full list; the limit is tested before
// the search, so a full list refuses redirection too.
int32_t start_height_animation(int16_t sector, anim_value_t value, int32_t goal, int32_t speed)
{
    int32_t* word = anim_value_word(value);
    if (height_animation_count >= HEIGHT_ANIMATION_LIMIT || word == nullptr)
    {
        return -1;
    }
    int32_t i = find_height_animation(value);
    if (i < 0)
    {
        i = height_animation_count++;
    }
    height_animation_rec& a = height_animations[i];
    a.sector = sector;
    a.value = value;
    a.reserved = 0;
    a.goal = goal;
    // speed is a magnitude and takes its sign from the goal: from 1000 to 400 at 64 it becomes
    // -64. z grows downwards, so a positive speed lowers a floor.
    a.speed = goal >= *word ? speed : wrap_neg(speed);
    add_interpolation(word);
    return i;
}

// The last entry fills the hole, so order is not kept and a slot number may not outlast a removal.
// i must be below the count.
static void remove_entry(int32_t i)
{
    height_animation_count--;
    height_animations[i] = height_animations[height_animation_count];
    height_animations[height_animation_count] = height_animation_rec{};
}

// Players and sprites standing on the floor of the sector follow its step.
static void carry_riders(int16_t sector, int32_t floor, int32_t step)
{
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    for (int32_t k = 0; k < n; k++)
    {
        player_rec& p = players[chain[k]];
        int16_t body = p.body_sprite;
        // floor is the height before the step. With floor 8192 an eye at -8000 is 16192 above it
        // and rides; one at -8192 is 16384 above and does not. The 64-bit difference cannot
        // overflow.
        if (p.sector != sector || int64_t{floor} - p.pos_z >= RIDE_HEIGHT || !live_sprite(body) ||
            sprites[body].owner < 0)
        {
            continue;
        }
        p.pos_z = wrap_add(p.pos_z, step);
        p.vel_z = 0;
        if (chain[k] == my_player && sector_seams.prediction_ride != nullptr)
        {
            sector_seams.prediction_ride(step);
        }
    }
    for (int j : sector_sprites{sector})
    {
        // Effectors stay put: ceiling_door and warp_elevator read an effector's z as a height,
        // which riding would change.
        if (sprites[j].status == STATUS_EFFECTORS)
        {
            continue;
        }
        actors[j].prev_z = sprites[j].z;
        sprites[j].z = wrap_add(sprites[j].z, step);
        actors[j].floor_z = wrap_add(floor, step);
    }
}

void step_height_animations()
{
    int32_t k = tic_speed_factor();
    // Runs downwards because remove_entry moves the last entry into the freed slot: that one has
    // had its step already, so none is skipped or stepped twice.
    for (int32_t i = height_animation_count - 1; i >= 0; i--)
    {
        // A copy, since remove_entry overwrites the slot while a is still needed for the sound.
        height_animation_rec a = height_animations[i];
        int32_t* word = anim_value_word(a.value);
        if (word == nullptr)
        {
            // A map reloaded under the list: nothing left to move.
            remove_entry(i);
            continue;
        }
        int32_t step = wrap_mul(a.speed, k);
        // Arrival is noticed one call after the value got there: from 1000 to 1100 with a step of
        // 64 the calls give 1064, then 1100 by the clamp below, and the third removes the entry.
        if (*word == a.goal)
        {
            remove_interpolation(word);
            remove_entry(i);
            // An elevator queues floor and ceiling together, so its ceiling arrives silently and
            // its floor makes the sound. A split door triggers no sound on arrival for either
            // half.
            bool elevator_ceiling = a.value.kind == ANIM_CEILING && sector_is_valid(a.value.index) &&
                                    (sectors[a.value.index].lotag == MECH_ELEVATOR ||
                                     sectors[a.value.index].lotag == MECH_ELEVATOR_2);
            bool split = sector_is_valid(a.sector) && (sectors[a.sector].lotag & 0xFF) == MECH_SPLIT_DOOR;
            if (!elevator_ceiling && !split)
            {
                sector_sound_trigger(a.sector, -1);
            }
            continue;
        }
        int64_t v = int64_t{*word} + step;
        if (step >= 0 ? v > a.goal : v < a.goal)
        {
            v = a.goal;
        }
        if (a.value.kind == ANIM_FLOOR)
        {
            // Comes before the new height is stored, because carry_riders measures from the old
            // floor.
            carry_riders(a.value.index, *word, step);
        }
        *word = static_cast<int32_t>(v);
    }
}

// The neighbour's floor (which 1) or ceiling nearest to z in the direction; false when none.
static bool neighbour_height(int16_t sector, int32_t z, int32_t which, int32_t direction, int32_t* out)
{
    // Direction 1 looks towards larger z, which is down, and -1 looks up. On false *out is left as
    // it was, so a caller can search again into the same variable.
    int16_t n = adjacent_sector_by_height(sector, z, which, direction);
    if (!sector_is_valid(n))
    {
        return false;
    }
    *out = which == 1 ? sectors[n].floor_height : sectors[n].ceiling_height;
    return true;
}

// The first sprite of the sector that is a sector effector of the low tag (its low byte
// when by_byte), or -1.
static int16_t effector_in_sector(int16_t sector, int16_t lotag, bool by_byte)
{
    for (int j : sector_sprites{sector})
    {
        // by_byte ignores the tag bits above the low eight, so 0x8014 still matches 20.
        int32_t t = by_byte ? (sprites[j].lotag & 0xFF) : sprites[j].lotag;
        if (sprites[j].tile == PICTURE_EFFECTOR_SPRITE && sprites[j].status == STATUS_EFFECTORS && t == lotag)
        {
            return static_cast<int16_t>(j);
        }
    }
    return -1;
}

// Sliding split door: the corner points on the sector's centre lines slide sideways.
static void slide_split_door(int16_t sector, int16_t sprite)
{
    int first = 0;
    int end = 0;
    if (!sector_wall_range(sector, &first, &end))
    {
        return;
    }
    int32_t speed = sar(sectors[sector].aux, 4);
    // The centre is the average of the corners, cut to whole units, and the match below is exact,
    // so the door's points must lie right on the centre lines.
    int64_t sum_x = 0;
    int64_t sum_y = 0;
    for (int w = first; w < end; w++)
    {
        sum_x += walls[w].x;
        sum_y += walls[w].y;
    }
    int64_t count = end - first;
    int32_t cx = static_cast<int32_t>(sum_x / count);
    int32_t cy = static_cast<int32_t>(sum_y / count);
    int16_t found[2];
    int32_t found_count = 0;
    for (int w = first; w < end && found_count < 2; w++)
    {
        if (walls[w].x == cx || walls[w].y == cy)
        {
            found[found_count++] = static_cast<int16_t>(w);
        }
    }
    // Fewer than two centre points: no door to slide.
    if (found_count < 2)
    {
        return;
    }
    for (int32_t j = 0; j < 2; j++)
    {
        int16_t w = found[j];
        int16_t p = static_cast<int16_t>(w == first ? end - 1 : w - 1);
        int n = wall_next_point(w);
        int nn = n >= 0 ? wall_next_point(n) : -1;
        if (n < 0 || nn < 0)
        {
            continue;
        }
        int16_t n16 = static_cast<int16_t>(n);
        int32_t dx = wrap_sub(sar(wrap_add(walls[p].x, walls[n].x), 1), walls[w].x);
        int32_t dy = wrap_sub(sar(wrap_add(walls[p].y, walls[n].y), 1), walls[w].y);
        bool moved = false;
        // A point on the exact centre is a closed leaf, which moves away as a whole by the
        // distance from n to nn; otherwise the leaf returns to the centre, keeping its shape. With
        // cx 0, w at 0, p and n at 80 and nn at 180, d is 100: w goes to 100, p and n to 180. With
        // the centre still at 0, the next run finds dx 80 and sends w to 0, p and n to 80.
        if (walls[w].x == cx && walls[w].y == cy)
        {
            if (dx != 0)
            {
                int32_t d = wrap_sub(walls[nn].x, walls[n].x);
                start_height_animation(sector, wall_x_value(w), wrap_add(walls[w].x, d), speed);
                start_height_animation(sector, wall_x_value(p), wrap_add(walls[p].x, d), speed);
                start_height_animation(sector, wall_x_value(n16), wrap_add(walls[n].x, d), speed);
                moved = true;
            }
            else if (dy != 0)
            {
                int32_t d = wrap_sub(walls[nn].y, walls[n].y);
                start_height_animation(sector, wall_y_value(w), wrap_add(walls[w].y, d), speed);
                start_height_animation(sector, wall_y_value(p), wrap_add(walls[p].y, d), speed);
                start_height_animation(sector, wall_y_value(n16), wrap_add(walls[n].y, d), speed);
                moved = true;
            }
        }
        else if (dx != 0)
        {
            start_height_animation(sector, wall_x_value(w), cx, speed);
            start_height_animation(sector, wall_x_value(p), wrap_add(cx, dx), speed);
            start_height_animation(sector, wall_x_value(n16), wrap_add(cx, dx), speed);
            moved = true;
        }
        else if (dy != 0)
        {
            start_height_animation(sector, wall_y_value(w), cy, speed);
            start_height_animation(sector, wall_y_value(p), wrap_add(cy, dy), speed);
            start_height_animation(sector, wall_y_value(n16), wrap_add(cy, dy), speed);
            moved = true;
        }
        if (moved)
        {
            sector_sound_trigger(sector, sprite);
        }
    }
}

static void warp_elevator(int16_t sector, int16_t sprite)
{
    if (!live_sprite(sprite) || sprites[sprite].tile != PICTURE_PLAYER)
    {
        return;
    }
    int16_t e = effector_in_sector(sector, EFFECT_WARP_ELEVATOR, false);
    if (e < 0)
    {
        return;
    }
    if (sprites[sprite].sector == sector)
    {
        if (try_warp_elevator(e, -1))
        {
            try_warp_elevator(e, 1);
        }
        else if (try_warp_elevator(e, 1))
        {
            try_warp_elevator(e, -1);
        }
        return;
    }
    try_warp_elevator(e, sectors[sector].floor_height > sprites[e].z ? -1 : 1);
}

// Platforms (first the floor below, else above) and elevators (first above, else below).
static void move_floor_to_neighbour(int16_t sector, int16_t sprite, int32_t first_direction,
                                    bool with_ceiling)
{
    sector_rec& s = sectors[sector];
    // A platform or elevator in motion ignores further use until its floor entry is gone, unlike
    // ceiling_door and floor_door, which turn round.
    if (find_height_animation(floor_value(sector)) >= 0)
    {
        return;
    }
    int32_t target = 0;
    if (!neighbour_height(sector, s.floor_height, 1, first_direction, &target) &&
        !neighbour_height(sector, s.floor_height, 1, -first_direction, &target))
    {
        return;
    }
    int32_t speed = s.aux;
    if (with_ceiling)
    {
        // room is negative when the ceiling is above the floor. Floor 8192 and ceiling -8192 give
        // -16384, so a target of 0 sends the ceiling to -16384. Equal distance and speed keep the
        // headroom constant on the way.
        int32_t room = wrap_sub(s.ceiling_height, s.floor_height);
        start_height_animation(sector, floor_value(sector), target, speed);
        start_height_animation(sector, ceiling_value(sector), wrap_add(target, room), speed);
    }
    else
    {
        start_height_animation(sector, floor_value(sector), target, speed);
    }
    sector_sound_trigger(sector, sprite);
}

static void ceiling_door(int16_t sector, int16_t sprite)
{
    sector_rec& s = sectors[sector];
    int32_t target = 0;
    if (!sector_open_bit(sector) && !neighbour_height(sector, s.ceiling_height, -1, -1, &target))
    {
        // Nowhere to open to: close instead.
        s.lotag = static_cast<int16_t>(s.lotag | 0x8000);
    }
    if (sector_open_bit(sector))
    {
        // An effector tagged 9 in the sector sets the closing height by its z; without one the
        // door closes to the floor.
        int16_t e = effector_in_sector(sector, EFFECT_DOOR_CLOSING_HEIGHT, false);
        target = e >= 0 ? sprites[e].z : s.floor_height;
    }
    // Toggled while the door has yet to move, so another use midway takes the other branch and
    // redirects the running entry. If the bit was just forced on above, this clears it again.
    toggle_open_bit(sector);
    start_height_animation(sector, ceiling_value(sector), target, s.aux);
    sector_sound_trigger(sector, sprite);
}

static void floor_door(int16_t sector, int16_t sprite)
{
    sector_rec& s = sectors[sector];
    int32_t i = find_height_animation(floor_value(sector));
    int32_t below = 0;
    bool has_below = neighbour_height(sector, s.ceiling_height, 1, 1, &below);
    // In motion, the present goal tells the direction. Heading for the ceiling means closing, so
    // the door turns back down if a lower floor exists; otherwise it turns to close. Neither the
    // open bit nor the sound is touched.
    if (i >= 0)
    {
        if (height_animations[i].goal == s.ceiling_height)
        {
            if (has_below)
            {
                start_height_animation(sector, floor_value(sector), below, s.aux);
            }
        }
        else
        {
            start_height_animation(sector, floor_value(sector), s.ceiling_height, s.aux);
        }
        return;
    }
    int32_t target = s.ceiling_height;
    // Floor meeting ceiling means shut: the heights decide that, not the open bit. Opening then
    // needs a neighbour's floor to go down to.
    if (s.floor_height == s.ceiling_height)
    {
        if (!has_below)
        {
            return;
        }
        target = below;
    }
    toggle_open_bit(sector);
    if (start_height_animation(sector, floor_value(sector), target, s.aux) >= 0)
    {
        sector_sound_trigger(sector, sprite);
    }
}

static void split_door(int16_t sector, int16_t sprite)
{
    sector_rec& s = sectors[sector];
    if (sector_open_bit(sector))
    {
        // The halves meet midway between their present heights: ceiling -16384 and floor 8192 give
        // -4096.
        int32_t middle = sar(wrap_add(s.ceiling_height, s.floor_height), 1);
        start_height_animation(sector, floor_value(sector), middle, s.aux);
        start_height_animation(sector, ceiling_value(sector), middle, s.aux);
    }
    else
    {
        int32_t floor_goal = 0;
        int32_t ceiling_goal = 0;
        if (neighbour_height(sector, s.floor_height, 1, 1, &floor_goal))
        {
            start_height_animation(sector, floor_value(sector), floor_goal, s.aux);
        }
        if (neighbour_height(sector, s.ceiling_height, -1, -1, &ceiling_goal))
        {
            start_height_animation(sector, ceiling_value(sector), ceiling_goal, s.aux);
        }
    }
    toggle_open_bit(sector);
    sector_sound_trigger(sector, sprite);
}

static void swinging_door(int16_t sector)
{
    int16_t first = -1;
    // Finds an idle door half in this sector; state[4] is set when one is started, so a half still
    // turning takes no new order.
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        const sprite_rec& e = sprites[w.sprite];
        if (e.lotag == EFFECT_SWINGING_DOOR && e.sector == sector && actors[w.sprite].state[4] == 0)
        {
            first = w.sprite;
            break;
        }
    }
    if (first < 0)
    {
        return;
    }
    // The door halves that stand as this one did before the first of them turned.
    bool open = sector_open_bit(sector);
    int16_t group = sprites[first].hitag;
    bool sounded = false;
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        const sprite_rec& e = sprites[w.sprite];
        actor_rec& a = actors[w.sprite];
        // Other halves join if they share the hitag, are idle and have the open bit this sector
        // had before the loop. Reading the sector's bit afresh here would go wrong once its own
        // half has toggled it.
        if (e.lotag != EFFECT_SWINGING_DOOR || e.hitag != group || a.state[4] != 0 ||
            !sector_is_valid(e.sector) || sector_open_bit(e.sector) != open)
        {
            continue;
        }
        toggle_open_bit(e.sector);
        a.state[4] = 1;
        a.state[3] = wrap_neg(a.state[3]);
        if (!sounded)
        {
            sector_sound_trigger(sector, w.sprite);
            sounded = true;
        }
    }
}

static void sliding_door(int16_t sector)
{
    bool started = false;
    int16_t group = 0;
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        sprite_rec& e = sprites[w.sprite];
        if (e.lotag != EFFECT_SLIDING_DOOR)
        {
            continue;
        }
        // One walk does both jobs: effectors are passed over until one in this sector gives the
        // group's hitag, and from there on those sharing it are started.
        if (!started)
        {
            if (e.sector != sector)
            {
                continue;
            }
            started = true;
            group = e.hitag;
        }
        if (e.hitag != group || !sector_is_valid(e.sector))
        {
            continue;
        }
        actor_rec& a = actors[w.sprite];
        // 1024 is half of the 2048 circle, so the door's heading reverses at each use.
        e.angle = static_cast<int16_t>(e.angle + 1024);
        toggle_open_bit(e.sector);
        sector_sound_trigger(e.sector, w.sprite);
        if (a.state[4] != 0)
        {
            sector_sound_trigger(e.sector, w.sprite);
        }
        // lotag is a signed 16-bit number, negative when bit 15 is set: after the toggle, open
        // gives 1 and closed gives 2.
        a.state[4] = sectors[e.sector].lotag >= 0 ? 2 : 1;
    }
}

static void set_low_byte(int16_t sector, int32_t byte)
{
    sectors[sector].lotag = static_cast<int16_t>((sectors[sector].lotag & 0xFF00) | byte);
}

static void split_and_slide(int16_t sector, int16_t sprite)
{
    if (find_height_animation(ceiling_value(sector)) >= 0)
    {
        return;
    }
    // The sector acts as a split door and then as a sliding one by wearing each tag in its low
    // byte for a nested run. The upper byte, with the open bit that split_door toggles, is kept.
    // 26 has to be back at the end, or the next use would run another mechanism.
    set_low_byte(sector, MECH_SPLIT_DOOR);
    sound_trigger_mute = 1;
    run_sector_mechanism(sector, sprite);
    set_low_byte(sector, MECH_SLIDING_SPLIT);
    run_sector_mechanism(sector, sprite);
    set_low_byte(sector, MECH_SPLIT_AND_SLIDE);
}

static void wall_pair(int16_t sector, int16_t sprite)
{
    int16_t e = effector_in_sector(sector, EFFECT_WALL_PAIR, true);
    if (e < 0)
    {
        return;
    }
    toggle_open_bit(sector);
    actors[e].state[0] = sector_open_bit(sector) ? 1 : 2;
    sector_sound_trigger(sector, sprite);
}

static void dropping_surfaces(int16_t sector, int16_t sprite)
{
    int16_t e = effector_in_sector(sector, EFFECT_DROPPING_SURFACE, true);
    if (e < 0)
    {
        return;
    }
    int16_t group = sprites[e].hitag;
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        const sprite_rec& s = sprites[w.sprite];
        // Effectors already started are left as they are, so using the sector again does not
        // restart a drop.
        if ((s.lotag & 0xFF) == EFFECT_DROPPING_SURFACE && s.hitag == group && actors[w.sprite].state[0] == 0)
        {
            actors[w.sprite].state[0] = 1;
        }
    }
    sector_sound_trigger(sector, sprite);
}

static void ceiling_with_companions(int16_t sector, int16_t sprite)
{
    sector_rec& s = sectors[sector];
    int32_t target = 0;
    bool found = sector_open_bit(sector) ? neighbour_height(sector, s.ceiling_height, 1, 1, &target)
                                         : neighbour_height(sector, s.ceiling_height, -1, -1, &target);
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        const sprite_rec& e = sprites[w.sprite];
        if (e.lotag != EFFECT_DESCENDING_CEILING || e.hitag != s.hitag || !sector_is_valid(e.sector))
        {
            continue;
        }
        // Negated on every run, so the companion's speed changes sign with each use; state[0]
        // tells its effector which sector drives it.
        sectors[e.sector].aux = static_cast<int16_t>(-sectors[e.sector].aux);
        actors[w.sprite].state[0] = sector;
        actors[w.sprite].state[1] = 1;
    }
    toggle_open_bit(sector);
    if (found)
    {
        start_height_animation(sector, ceiling_value(sector), target, s.aux);
    }
    sector_sound_trigger(sector, sprite);
}

static void toggle_effector_direction(int16_t sector, int16_t sprite)
{
    int16_t e = sectors[sector].hitag;
    if (!is_effector(e))
    {
        return;
    }
    // The mask leaves out bit 8, so a saved_angle of 0 or 256 sounds and other values do not.
    if ((actors[e].saved_angle & 0xFEFF) == 0)
    {
        sector_sound_trigger(sector, sprite);
    }
    // Alternates between 1 and 3; a value that is neither becomes 1 first.
    sprites[e].aux = sprites[e].aux == 1 ? 3 : 1;
}

static void start_named_effector(int16_t sector, int16_t sprite)
{
    int16_t e = sectors[sector].hitag;
    if (!is_effector(e))
    {
        return;
    }
    if (actors[e].state[4] == 0)
    {
        actors[e].state[4] = 1;
    }
    sector_sound_trigger(sector, sprite);
}

// Starts or reverses whatever the sector's low tag names; an unknown tag does nothing.
// split_and_slide calls back into it with a changed tag, so the tag must be read afresh at each
// call.
void run_sector_mechanism(int16_t sector, int16_t sprite)
{
    if (!sector_is_valid(sector))
    {
        return;
    }
    switch (sectors[sector].lotag & SECTOR_TAG_MASK)
    {
    case MECH_SLIDING_SPLIT:
        slide_split_door(sector, sprite);
        break;
    case MECH_WARP_ELEVATOR:
        warp_elevator(sector, sprite);
        break;
    case MECH_PLATFORM:
    case MECH_PLATFORM_2:
        move_floor_to_neighbour(sector, sprite, 1, false);
        break;
    case MECH_ELEVATOR:
    case MECH_ELEVATOR_2:
        move_floor_to_neighbour(sector, sprite, -1, true);
        break;
    case MECH_CEILING_DOOR:
        ceiling_door(sector, sprite);
        break;
    case MECH_FLOOR_DOOR:
        floor_door(sector, sprite);
        break;
    case MECH_SPLIT_DOOR:
        split_door(sector, sprite);
        break;
    case MECH_SWINGING_DOOR:
        swinging_door(sector);
        break;
    case MECH_SLIDING_DOOR:
        sliding_door(sector);
        break;
    case MECH_SPLIT_AND_SLIDE:
        split_and_slide(sector, sprite);
        break;
    case MECH_WALL_PAIR:
        wall_pair(sector, sprite);
        break;
    case MECH_DROPPING:
        dropping_surfaces(sector, sprite);
        break;
    case MECH_CEILING_WITH_COMPANIONS:
        ceiling_with_companions(sector, sprite);
        break;
    case MECH_TOGGLE_EFFECTOR:
        toggle_effector_direction(sector, sprite);
        break;
    case MECH_START_EFFECTOR:
        start_named_effector(sector, sprite);
        break;
    default:
        break;
    }
}

// Drops the queued moves without finishing them: surfaces stay at the height they had reached. The
// count must go to 0 as well, since searches and steps trust it.
void sector_ops_reset()
{
    for (height_animation_rec& a : height_animations)
    {
        a = height_animation_rec{};
    }
    height_animation_count = 0;
}
