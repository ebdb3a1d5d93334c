// What the sector logic's files share: checks of the numbers a map may put anywhere (tags,
// owners, extras naming sprites, walls, sectors, sounds and pictures) and the picture
// numbers of the sprites with a role in it. Internal to game/sim/sector_*.cpp,
// switches.cpp, hit_reactions.cpp, use_key.cpp and special_input.cpp.
#pragma once

#include <cstdint>

#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/sim/actors.h"

constexpr int16_t PICTURE_EFFECTOR_SPRITE = 1;
constexpr int16_t PICTURE_ACTIVATOR_SPRITE = 2;
constexpr int16_t PICTURE_LOCK_MARKER = 4;
constexpr int16_t PICTURE_SOUND_SPRITE = 5;
constexpr int16_t PICTURE_MASTER_SWITCH = 8;
constexpr int16_t PICTURE_RESPAWN_POINT = 9;
constexpr int16_t PICTURE_CAMERA_SPRITE = 621;
constexpr int16_t PICTURE_PIPE_BOMB = 26;
constexpr int16_t PICTURE_RESPAWN_EFFECT = 1630;

constexpr int32_t SOUND_TABLE_SIZE = 450;

// A sprite number in range whose sprite is not free.
inline bool live_sprite(int32_t i)
{
    return i >= 0 && i < SPRITE_LIMIT && sprites[i].status != FREE_LIST;
}

// A live sector effector (picture 1 on status list 3).
inline bool is_effector(int32_t i)
{
    return live_sprite(i) && sprites[i].status == STATUS_EFFECTORS &&
           sprites[i].tile == PICTURE_EFFECTOR_SPRITE;
}

inline bool valid_sound(int32_t n)
{
    return n >= 0 && n < SOUND_TABLE_SIZE;
}

inline bool valid_picture(int32_t n)
{
    return n >= 0 && n < 9216;
}

// The sector's open bit (low tag bit 15).
inline bool sector_open_bit(int16_t sector)
{
    return (sectors[sector].lotag & 0x8000) != 0;
}

inline void toggle_open_bit(int16_t sector)
{
    sectors[sector].lotag = static_cast<int16_t>(sectors[sector].lotag ^ 0x8000);
}
