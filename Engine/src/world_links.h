// The map's links checked before use, and the bounded walks over a sector's walls and its
// sprite list that clipping, the ray queries and the renderer share. A map from outside may
// link anywhere: every routine here answers "none" for a link out of range. Owns the orders
// of crowded sector lists remembered between queries, which are checked before every use.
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

// The sprites of a sector's list whose cstat meets any of the bits, in list order, written
// to out (room for SPRITE_LIMIT); their count. The same sprites as sector_sprites below
// gives, however the lists were changed since the last call.
int sector_sprites_meeting(int sector, uint32_t cstat_bits, int16_t* out);

// Forgets the remembered list orders (tests).
void world_links_reset();

// One wall of a walk with its checked next point.
struct wall_link_t
{
    int wall;
    int next;
};

// The walls of one sector whose next point is in range, for a range-based for: first to last,
// or last to first when backward. Empty for a bad sector or wall range. Inline: the clipping
// and the ray queries walk walls for every move and every shot.
struct sector_walls
{
    int first_wall = 0;
    int end_wall = 0;
    bool backward = false;
    int map_walls = 0;  // the map's wall count, read once for the walk

    explicit sector_walls(int sector, bool walk_backward = false);

    int wall_at(int k) const
    {
        return backward ? end_wall - 1 - k : first_wall + k;
    }
    // The k-th wall's next point, -1 when its link is out of range.
    int next_at(int k) const
    {
        int n = walls[wall_at(k)].next_point;
        return n >= 0 && n < map_walls ? n : -1;
    }
    // Moves k past the walls whose next point is out of range.
    int skip_bad_links(int k) const
    {
        while (k < end_wall - first_wall && next_at(k) < 0)
        {
            k++;
        }
        return k;
    }

    struct iterator
    {
        const sector_walls* walk;
        int k;  // walls passed from the starting end
        wall_link_t operator*() const
        {
            return wall_link_t{walk->wall_at(k), walk->next_at(k)};
        }
        iterator& operator++()
        {
            k = walk->skip_bad_links(k + 1);
            return *this;
        }
        bool operator!=(const iterator& other) const
        {
            return k != other.k;
        }
    };
    iterator begin() const
    {
        return iterator{this, skip_bad_links(0)};
    }
    iterator end() const
    {
        return iterator{this, end_wall - first_wall};
    }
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
