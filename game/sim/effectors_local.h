// What the effector files share: the handlers of each group of effects and the helpers for
// riding players, carried sprites, lighting and the crush test. Only effectors*.cpp and
// effector_*.cpp include it.
#pragma once

#include <cstdint>

#include "Engine/src/world.h"
#include "game/sim/actors.h"

// Handles one effector by its low tag; true when the low tag is one of the file's effects.
// The sprite may be deleted by its handler.
bool run_motion_effect(int16_t i);   // effectors.cpp: turning, quakes, lifts, doors, conveyors
bool run_travel_effect(int16_t i);   // effectors_travel.cpp: boss platform, subways, warps
bool run_light_effect(int16_t i);    // effector_lights.cpp: lights, timers, blasts, weather

// The sprites of one status list in order, for a range-based for, for walks that delete
// nothing; a list that loops (a world no map has filled yet) ends after SPRITE_LIMIT steps.
struct status_sprites
{
    int16_t list;

    struct iterator
    {
        int16_t sprite;
        int32_t count;
        int16_t operator*() const
        {
            return sprite;
        }
        iterator& operator++()
        {
            count++;
            sprite = count < SPRITE_LIMIT && sprite >= 0 && sprite < SPRITE_LIMIT
                         ? status_list_next[sprite]
                         : static_cast<int16_t>(-1);
            return *this;
        }
        bool operator!=(const iterator& other) const
        {
            return sprite != other.sprite;
        }
    };
    iterator begin() const
    {
        int16_t first = list >= 0 && list < LIST_HEADS ? status_list_head[list] : -1;
        return iterator{first >= 0 && first < SPRITE_LIMIT ? first : static_cast<int16_t>(-1), 0};
    }
    iterator end() const
    {
        return iterator{-1, 0};
    }
};

// cos and sin of an angle (14-bit fractions).
int32_t cos_of(int32_t angle);
int32_t sin_of(int32_t angle);

// Sets the sprite at its own position (it follows into the sector that holds it).
void place_sprite(int16_t i);

// Whether k is a sprite of a map-sized sector (0..sector_count-1) and i's sector is one.
bool sector_ok(int16_t sector);
bool wall_ok(int32_t wall);
bool sprite_ok(int32_t sprite);  // 0..4095 and not free

// Players of the chain whose sector is the sector and who stand on the ground; the count.
int32_t riding_players(int16_t sector, int16_t* out);

// The player whose body is the sprite, or -1.
int16_t chain_player_of_body(int16_t sprite);

// Sprites of the sector other than effectors and pictures 1 and 6.
bool is_carried(int16_t k);

// The sector's ceiling and floor shade and the shade of its walls whose high tag is not 1
// (and of their other walls when they have flag bit 1).
void light_sector_with(int16_t sector, int32_t shade);

// Every wall-aligned sprite of the sector takes the ceiling shade under a sky, else the
// floor shade.
void reshade_wall_sprites(int16_t sector);

// The crush test of a moving effector: in a sector lower than CRUSH_HEIGHT and (when
// need_speed) at more than 191 a tic, players squeezed out of every sector, or into this
// one without knowing it, are put at the effector and killed.
void crush_players(int16_t i, bool need_speed);

// Grinds every awake enemy standing in the effector's low sector into count pieces.
void grind_enemies(int16_t i, int32_t count);

// Moves the sector's floor by d carrying the riding players and the sprites of the sector
// with no vertical speed (effectors and projectiles stay).
void carry_floor(int16_t sector, int32_t d);

// The sector's sound sprite (through the seam).
void sector_sound(int16_t sector, int16_t sprite);

// Sound n at the sprite (through the seam).
void effector_sound(int16_t sound, int16_t sprite);
