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

// --- Flagged sprites of a sector -------------------------------------------------------------

// A sector list's order as last walked, with the raw link that ended the walk kept after it
// (items[count]), so that a later query can check the order link by link.
struct sprite_order_t
{
    int sector = -1;  // -1: the slot is free
    int16_t head = -1;
    int32_t count = 0;
    int16_t items[SPRITE_LIMIT + 1] = {};
};

// Enough for the crowded sectors of a level; the others take turns in the slots.
constexpr int SPRITE_ORDER_SLOTS = 16;
static sprite_order_t sprite_orders[SPRITE_ORDER_SLOTS];
static int next_order_slot;

void world_links_reset()
{
    for (sprite_order_t& o : sprite_orders)
    {
        o = sprite_order_t{};
    }
    next_order_slot = 0;
}

static void walk_sprite_order(sprite_order_t& o, int sector)
{
    o.sector = sector;
    o.head = sector_list_head[sector];
    o.count = 0;
    int i = sector_first_sprite(sector);
    while (i >= 0 && o.count < SPRITE_LIMIT)
    {
        o.items[o.count++] = static_cast<int16_t>(i);
        int16_t link = sector_list_next[i];
        o.items[o.count] = link;
        i = link < SPRITE_LIMIT ? link : -1;
    }
}

static sprite_order_t& sprite_order_of(int sector)
{
    for (sprite_order_t& o : sprite_orders)
    {
        if (o.sector == sector)
        {
            return o;
        }
    }
    sprite_order_t& o = sprite_orders[next_order_slot];
    next_order_slot = (next_order_slot + 1) % SPRITE_ORDER_SLOTS;
    walk_sprite_order(o, sector);
    return o;
}

// Keeps the flagged sprites of a remembered order and checks each of its links on the way;
// false when the list has changed since. Unlike a walk of the list, no step here waits for
// the link loaded by the step before, so a crowded sector costs little.
static bool order_meeting(const sprite_order_t& o, uint32_t cstat_bits, int16_t* out, int* found)
{
    int changed = sector_list_head[o.sector] ^ o.head;
    int n = 0;
#pragma GCC unroll 4
    for (int k = 0; k < o.count; k++)
    {
        int16_t i = o.items[k];
        changed |= sector_list_next[i] ^ o.items[k + 1];
        if ((static_cast<uint16_t>(sprites[i].cstat) & cstat_bits) != 0)
        {
            out[n++] = i;
        }
    }
    *found = n;
    return changed == 0;
}

int sector_sprites_meeting(int sector, uint32_t cstat_bits, int16_t* out)
{
    if (sector < 0 || sector >= SECTOR_LIMIT)
    {
        return 0;
    }
    sprite_order_t& o = sprite_order_of(sector);
    int found = 0;
    if (!order_meeting(o, cstat_bits, out, &found))
    {
        walk_sprite_order(o, sector);
        order_meeting(o, cstat_bits, out, &found);
    }
    return found;
}

// --- Walls of a sector ------------------------------------------------------------------------

sector_walls::sector_walls(int sector, bool walk_backward)
    : backward(walk_backward), map_walls(map_wall_count())
{
    sector_wall_range(sector, &first_wall, &end_wall);
}

// --- Sprites of a sector ----------------------------------------------------------------------

sector_sprites::iterator sector_sprites::begin() const
{
    return iterator{sector_first_sprite(sector), 0};
}
