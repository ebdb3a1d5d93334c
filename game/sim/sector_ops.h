// Sector mechanisms and the height animations. A sector's low tag names its mechanism (bits
// 0-13; bit 14 locked, bit 15 open); running it starts animations that move a floor, a
// ceiling or wall corners towards a goal at the sector's speed (its aux), or hands the work
// to sector effectors. The animations step once per game tic and carry what stands on a
// moving floor. Owns the animation list.
#pragma once

#include <cstdint>

constexpr int32_t HEIGHT_ANIMATION_LIMIT = 63;
constexpr int32_t HEIGHT_ANIMATION_SLOTS = 64;  // the saved list has room for one more

constexpr int16_t SECTOR_TAG_MASK = 0x3FFF;     // the mechanism number
constexpr int16_t SECTOR_TAG_LOCKED = 0x4000;
constexpr int16_t SECTOR_TAG_OPEN = static_cast<int16_t>(0x8000);

// What an animation moves: a sector's floor or ceiling height, or a wall point's x or y.
constexpr int16_t ANIM_FLOOR = 0;
constexpr int16_t ANIM_CEILING = 1;
constexpr int16_t ANIM_WALL_X = 2;
constexpr int16_t ANIM_WALL_Y = 3;

struct anim_value_t
{
    int16_t kind;   // ANIM_*
    int16_t index;  // the sector or wall
};

struct height_animation_rec
{
    int16_t sector;  // the sector whose mechanism owns it (for its sound)
    anim_value_t value;
    int16_t reserved;
    int32_t goal;
    int32_t speed;   // signed: towards the goal
};

// Entries 0 .. height_animation_count - 1 are in use, packed.
extern height_animation_rec height_animations[HEIGHT_ANIMATION_SLOTS];
extern int32_t height_animation_count;

anim_value_t floor_value(int16_t sector);
anim_value_t ceiling_value(int16_t sector);
anim_value_t wall_x_value(int16_t wall);
anim_value_t wall_y_value(int16_t wall);

// The world word the value names, or null when its sector or wall is not in the map.
int32_t* anim_value_word(anim_value_t value);

// Starts (or retargets) the animation of the value towards goal at |speed| per step; the
// entry, or -1 when 63 run already or the value names nothing in the map.
int32_t start_height_animation(int16_t sector, anim_value_t value, int32_t goal, int32_t speed);

// The entry that drives the value, or -1.
int32_t find_height_animation(anim_value_t value);

// One step of every animation (once per game tic), with the riders of moving floors.
void step_height_animations();

// Starts the mechanism of the sector's low tag for the operating sprite (-1: a switch, an
// activator or an effector). A sector outside the map does nothing.
void run_sector_mechanism(int16_t sector, int16_t sprite);

// Empty list (start-up and level entry, tests).
void sector_ops_reset();
