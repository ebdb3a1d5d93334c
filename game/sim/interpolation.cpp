// The interpolation list.
#include "game/sim/interpolation.h"

#include <cstddef>

#include "Engine/src/fixed.h"
#include "Engine/src/world.h"
#include "game/sim/actors.h"

// Keeps a list of pointers to moving wall points and sector heights, so that frames between two
// tics can show them part-way. Each entry points straight into the world tables and the in-between
// value is written there in place. The order per tic is therefore save_old_interpolations, then
// the movement, then for each frame apply, draw and restore. A tic run without the restore would
// move on from a drawn value instead of the true one.
interpolation_rec interpolation_list[INTERPOLATION_LIMIT];
int32_t interpolation_count = 0;

// Whether p is the word `field` of some record of an array of count records.
template <typename rec_t>
static bool is_field_of(const int32_t* p, const rec_t* array, int32_t count, int32_t rec_t::*field)
{
    const char* base = reinterpret_cast<const char*>(array);
    const char* q = reinterpret_cast<const char*>(p);
    if (q < base || q >= base + sizeof(rec_t) * count)
    {
        return false;
    }
    // The remainder drops the whole records before p: a pointer three records and 4 bytes in
    // leaves 4, which must be the field's own offset in record 0. A pointer into the middle of the
    // field fails too.
    std::ptrdiff_t offset = (q - base) % static_cast<std::ptrdiff_t>(sizeof(rec_t));
    return &(array[0].*field) == reinterpret_cast<const int32_t*>(base + offset);
}

// Only the words drawing may show moved part-way: a stray pointer must never be written.
static bool interpolable(const int32_t* p)
{
    return is_field_of(p, walls, WALL_LIMIT, &wall_rec::x) ||
           is_field_of(p, walls, WALL_LIMIT, &wall_rec::y) ||
           is_field_of(p, sectors, SECTOR_LIMIT, &sector_rec::ceiling_height) ||
           is_field_of(p, sectors, SECTOR_LIMIT, &sector_rec::floor_height);
}

void add_interpolation(int32_t* target)
{
    // Both tests come before the target is read, so a null pointer is turned away without being
    // dereferenced.
    if (interpolation_count >= INTERPOLATION_LIMIT || !interpolable(target))
    {
        return;
    }
    for (int32_t i = 0; i < interpolation_count; i++)
    {
        if (interpolation_list[i].target == target)
        {
            return;
        }
    }
    interpolation_rec& e = interpolation_list[interpolation_count];
    e.target = target;
    // Old equals current, so a new entry shows no movement until its word changes.
    e.old_value = *target;
    e.saved_value = *target;
    interpolation_count++;
}

static bool valid_wall(int32_t w)
{
    return w >= 0 && w < WALL_LIMIT;
}

void add_sector_interpolations(int16_t sprite)
{
    if (sprite < 0 || sprite >= SPRITE_LIMIT)
    {
        return;
    }
    int16_t sector = sprites[sprite].sector;
    if (sector < 0 || sector >= sector_count)
    {
        return;
    }
    int32_t first = sectors[sector].first_wall;
    int32_t end = first + sectors[sector].num_walls;
    for (int32_t w = first; w < end; w++)
    {
        if (!valid_wall(w))
        {
            break;
        }
        add_interpolation(&walls[w].x);
        add_interpolation(&walls[w].y);
        int32_t o = walls[w].other_wall;
        if (valid_wall(o))
        {
            add_interpolation(&walls[o].x);
            add_interpolation(&walls[o].y);
            // The other side runs the opposite way, so its next point is the one that meets the
            // start of w and has to move with it.
            int32_t n = walls[o].next_point;
            if (valid_wall(n))
            {
                add_interpolation(&walls[n].x);
                add_interpolation(&walls[n].y);
            }
        }
    }
}

void remove_interpolation(int32_t* target)
{
    // Going backwards, the entry moved into the gap has already been checked.
    for (int32_t i = interpolation_count - 1; i >= 0; i--)
    {
        if (interpolation_list[i].target == target)
        {
            interpolation_count--;
            interpolation_list[i] = interpolation_list[interpolation_count];
        }
    }
}

void save_old_interpolations()
{
    for (int32_t i = 0; i < interpolation_count; i++)
    {
        interpolation_list[i].old_value = *interpolation_list[i].target;
    }
}

void apply_interpolations(int32_t ratio)
{
    // Walls of one moving sector usually moved alike: equal differences share one product.
    int64_t last_difference = 0;
    // Zero matches the starting difference of 0, so words that did not move need no product.
    int64_t offset = 0;
    for (int32_t i = interpolation_count - 1; i >= 0; i--)
    {
        interpolation_rec& e = interpolation_list[i];
        e.saved_value = *e.target;
        int64_t d = static_cast<int64_t>(*e.target) - e.old_value;
        if (d != last_difference)
        {
            // From 100 to 200 at ratio 32768 the offset is 50 and the word shows 150; at 65536 it
            // shows the full 200.
            offset = (d * ratio) >> 16;
            last_difference = d;
        }
        *e.target = low32(e.old_value + offset);
    }
}

void restore_interpolations()
{
    for (int32_t i = 0; i < interpolation_count; i++)
    {
        *interpolation_list[i].target = interpolation_list[i].saved_value;
    }
}

void interpolation_reset()
{
    interpolation_count = 0;
    for (interpolation_rec& e : interpolation_list)
    {
        e = interpolation_rec{nullptr, 0, 0};
    }
}
