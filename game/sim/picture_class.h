// Picture classes: which pictures are enemies, respawning pick-ups and inventory items, the
// sound an enemy makes when it notices a player, and the four spawners of glass shards.
// Owns the sound seams the recognition sounds go through.
#pragma once

#include <cstdint>

constexpr int16_t PICTURE_GLASS_SHARD = 1031;  // 1031..1033
constexpr int32_t GLASS_SHARD_KINDS = 3;
constexpr uint8_t GLASS_SHARD_REPEATS = 36;
constexpr int8_t GLASS_SHARD_SHADE = -32;

// Sounds of the game sound layer; while null nothing is played.
struct picture_class_seams_t
{
    int32_t (*sound_play_sprite)(int16_t sound, int16_t sprite);
    int32_t (*sound_play)(int16_t sound);  // not positioned
};

extern picture_class_seams_t picture_class_seams;

// True for the fixed enemy pictures and for pictures the script declared with a non-zero
// actor kind.
bool is_enemy_picture(int16_t picture);
bool is_enemy(int16_t sprite);

// True for the respawning pick-ups (switch-like pictures the map may place on walls).
bool is_respawn_item(int16_t sprite);

// True for the inventory items.
bool is_inventory_item(int16_t sprite);

// The sprite's recognition sound by its picture, only while its aux (strength) is above 0.
void play_recognition_sound(int16_t sprite);

// Count shards at the owner (wall -1) or spread evenly along the wall, flying off it.
void scatter_glass(int16_t owner, int16_t wall, int32_t count);

// As scatter_glass with random palettes and a wider spread.
void scatter_coloured_glass(int16_t owner, int16_t wall, int32_t count);

// Count shards along every wall but the last of the sector, at its ceiling.
void scatter_ceiling_glass(int16_t owner, int16_t sector, int32_t count);

// Count shards of the sprite's palette bursting from the sprite.
void scatter_sprite_glass(int16_t sprite, int32_t count);

// Seams null (start-up state, tests).
void picture_class_reset();
