// Checked map links and the bounded walks.
#include "Engine/src/world_links.h"

#include "Engine/src/tiles.h"

static bool valid_picture(int16_t p)
{
    return p >= 0 && p < TILE_LIMIT;
}

// -1 or an index below limit.
static bool valid_link(int16_t v, int32_t limit)
{
    return v == -1 || (v >= 0 && v < limit);
}

bool world_geometry_sound(const sector_rec* secs, int32_t sector_total, const wall_rec* wls,
                          int32_t wall_total)
{
    if (sector_total < 0 || sector_total > SECTOR_LIMIT || wall_total < 0 || wall_total > WALL_LIMIT)
    {
        return false;
    }
    for (int32_t w = 0; w < wall_total; w++)
    {
        const wall_rec& wl = wls[w];
        if (wl.next_point < 0 || wl.next_point >= wall_total ||
            !valid_link(wl.other_wall, wall_total) || !valid_link(wl.other_sector, sector_total) ||
            !valid_picture(wl.tile) || !valid_picture(wl.mask_tile))
        {
            return false;
        }
    }
    static uint8_t pointed_at[WALL_LIMIT];
    for (int32_t s = 0; s < sector_total; s++)
    {
        const sector_rec& sec = secs[s];
        int32_t first = sec.first_wall;
        int32_t end = first + sec.num_walls;
        if (first < 0 || sec.num_walls < 0 || end > wall_total ||
            !valid_picture(sec.ceiling_tile) || !valid_picture(sec.floor_tile))
        {
            return false;
        }
        for (int32_t w = first; w < end; w++)
        {
            pointed_at[w] = 0;
        }
        for (int32_t w = first; w < end; w++)
        {
            int16_t n = wls[w].next_point;
            if (n < first || n >= end || pointed_at[n] != 0)
            {
                return false;
            }
            pointed_at[n] = 1;
        }
    }
    return true;
}

bool sector_is_valid(int sector)
{
    return sector >= 0 && sector < sector_count && sector < SECTOR_LIMIT;
}

static int map_wall_count()
{
    return wall_count < 0 ? 0 : (wall_count > WALL_LIMIT ? WALL_LIMIT : wall_count);
}

bool wall_is_valid(int wall)
{
    return wall >= 0 && wall < map_wall_count();
}

bool sector_wall_range(int sector, int* first, int* end)
{
    *first = 0;
    *end = 0;
    if (!sector_is_valid(sector))
    {
        return false;
    }
    int f = sectors[sector].first_wall;
    int n = sectors[sector].num_walls;
    if (f < 0 || n < 0 || f + n > map_wall_count())
    {
        return false;
    }
    *first = f;
    *end = f + n;
    return true;
}

int wall_next_point(int wall)
{
    int n = walls[wall].next_point;
    return wall_is_valid(n) ? n : -1;
}

int wall_neighbour(int wall)
{
    int n = walls[wall].other_sector;
    return sector_is_valid(n) ? n : -1;
}

int sector_first_sprite(int sector)
{
    if (sector < 0 || sector >= SECTOR_LIMIT)
    {
        return -1;
    }
    int i = sector_list_head[sector];
    return (i >= 0 && i < SPRITE_LIMIT) ? i : -1;
}

int sector_next_sprite(int sprite)
{
    int i = sector_list_next[sprite];
    return (i >= 0 && i < SPRITE_LIMIT) ? i : -1;
}

// --- Walls of a sector ------------------------------------------------------------------------

sector_walls::sector_walls(int sector, bool walk_backward) : backward(walk_backward)
{
    sector_wall_range(sector, &first_wall, &end_wall);
}

static int wall_at(const sector_walls& walk, int k)
{
    return walk.backward ? walk.end_wall - 1 - k : walk.first_wall + k;
}

// Moves k past the walls whose next point is out of range.
static int skip_bad_links(const sector_walls& walk, int k)
{
    int count = walk.end_wall - walk.first_wall;
    while (k < count && wall_next_point(wall_at(walk, k)) < 0)
    {
        k++;
    }
    return k;
}

wall_link_t sector_walls::iterator::operator*() const
{
    int w = wall_at(*walk, k);
    return wall_link_t{w, wall_next_point(w)};
}

sector_walls::iterator& sector_walls::iterator::operator++()
{
    k = skip_bad_links(*walk, k + 1);
    return *this;
}

sector_walls::iterator sector_walls::begin() const
{
    return iterator{this, skip_bad_links(*this, 0)};
}

sector_walls::iterator sector_walls::end() const
{
    return iterator{this, end_wall - first_wall};
}

// --- Sprites of a sector ----------------------------------------------------------------------

sector_sprites::iterator sector_sprites::begin() const
{
    return iterator{sector_first_sprite(sector), 0};
}
