// The map's links checked before use, and the bounded walks over a sector's walls and its
// sprite list that clipping, the ray queries and the renderer share. A map from outside may
// link anywhere: every routine here answers "none" for a link out of range. No state.
#pragma once

#include "Engine/src/world.h"

// Whether sectors and walls hold together: counts within the limits, every wall and sector
// link inside the counts, every sector's walls a closed set of loops (next_point permutes
// them), every picture a tile number. Loaded maps and saved worlds are checked by it.
bool world_geometry_sound(const sector_rec* secs, int32_t sector_total, const wall_rec* wls,
                          int32_t wall_total);

// Whether the number names a sector (or wall) of the loaded map.
bool sector_is_valid(int sector);
bool wall_is_valid(int wall);
// The sector's walls as [first, end) within the map's walls; false (empty) for a bad sector
// or a wall range that leaves the map.
bool sector_wall_range(int sector, int* first, int* end);
// The wall's next point, or -1 when the map's link is out of range.
int wall_next_point(int wall);
// The wall's neighbour sector, or -1 for a solid wall or a link out of range.
int wall_neighbour(int wall);
// First sprite of a sector list and the next one; -1 at the end or for a link out of range.
int sector_first_sprite(int sector);
int sector_next_sprite(int sprite);

// One wall of a walk with its checked next point.
struct wall_link_t
{
    int wall;
    int next;
};

// The walls of one sector whose next point is in range, for a range-based for: first to last,
// or last to first when backward. Empty for a bad sector or wall range.
struct sector_walls
{
    int first_wall = 0;
    int end_wall = 0;
    bool backward = false;

    explicit sector_walls(int sector, bool walk_backward = false);

    struct iterator
    {
        const sector_walls* walk;
        int k;  // walls passed from the starting end
        wall_link_t operator*() const;
        iterator& operator++();
        bool operator!=(const iterator& other) const
        {
            return k != other.k;
        }
    };
    iterator begin() const;
    iterator end() const;
};

// The sprites of a sector's list in order, for a range-based for; a list that loops or leaves
// the sprite table ends after SPRITE_LIMIT steps or at the bad link.
struct sector_sprites
{
    int sector;

    struct iterator
    {
        int sprite;
        int count;
        int operator*() const
        {
            return sprite;
        }
        // Inline: the clipping walks these lists for every move.
        iterator& operator++()
        {
            count++;
            int i = count < SPRITE_LIMIT ? sector_list_next[sprite] : -1;
            sprite = i >= 0 && i < SPRITE_LIMIT ? i : -1;
            return *this;
        }
        bool operator!=(const iterator& other) const
        {
            return sprite != other.sprite;
        }
    };
    iterator begin() const;
    iterator end() const
    {
        return iterator{-1, 0};
    }
};
