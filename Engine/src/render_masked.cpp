// The masked pass: the sprites and masked walls that the solid pass collected, sorted by depth
// and drawn farthest first, so no depth buffer is needed.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Engine/src/render_local.h"

int16_t sprite_order[MAX_VIEW_SPRITES];
int32_t sprite_screen_x[MAX_VIEW_SPRITES];
int32_t sprite_depth[MAX_VIEW_SPRITES + 1];
int32_t sprite_sort_z[MAX_VIEW_SPRITES];
int32_t sprite_sort_count;

static int64_t sort_keys[MAX_VIEW_SPRITES];
static int16_t sorted_order[MAX_VIEW_SPRITES];
static int32_t sorted_screen_x[MAX_VIEW_SPRITES];

void render_masked_reset()
{
    sprite_sort_count = 0;
    floor_sprites_reset();
}

static void swap_sorted(int32_t a, int32_t b, bool with_z)
{
    std::swap(sprite_order[a], sprite_order[b]);
    std::swap(sprite_screen_x[a], sprite_screen_x[b]);
    std::swap(sprite_depth[a], sprite_depth[b]);
    if (with_z)
    {
        std::swap(sprite_sort_z[a], sprite_sort_z[b]);
    }
}

static int32_t sort_height(const sprite_rec& s)
{
    int64_t z = s.z;
    if ((s.cstat & SPRITE_KIND_MASK) != SPRITE_FLOOR)
    {
        int32_t pic = valid_picture(s.tile);
        z -= int64_t{tile_offset_y(pic) + s.offset_y} * s.scale_y * 4;
        int64_t half = (int64_t{tile_height[pic]} * s.scale_y * 4) >> 1;
        if (!(s.cstat & SPRITE_CENTRED))
        {
            z -= half;
        }
        if (std::abs(z - cam_z) < half)
        {
            z = cam_z;
        }
    }
    return clamp32(z);
}

static int64_t height_gap(int32_t i)
{
    return std::abs(int64_t{sprite_sort_z[i]} - cam_z);
}

// Orders the collected sprites by depth, farthest last; equal depths by height from the
// camera, then by status.
static void sort_sprites()
{
    int32_t n = std::clamp(view_sprite_count, 0, MAX_VIEW_SPRITES);
    sprite_sort_count = n;
    for (int32_t i = 0; i < n; i++)
    {
        sprite_order[i] = static_cast<int16_t>(i);
    }
    for (int32_t i = n - 1; i >= 0; i--)
    {
        const sprite_rec& s = view_sprites[sprite_order[i]];
        int64_t dx = int64_t{s.x} - cam_x, dy = int64_t{s.y} - cam_y;
        int32_t depth = low32((dx * cam_range_cos + dy * cam_range_sin) >> 6);
        if (depth > NEAREST_FACE_DEPTH)
        {
            int64_t side = (dy * cam_cos - dx * cam_sin) >> 6;
            sprite_screen_x[i] = clamp32((depth + side) * (int64_t{view_width} << 7) / depth);
            sprite_depth[i] = depth;
        }
        else if ((s.cstat & SPRITE_KIND_MASK) != SPRITE_FACE)
        {
            // Never inside a masked wall's columns: the interleave leaves it in depth order.
            sprite_screen_x[i] = -256;
            sprite_depth[i] = depth;
        }
        else
        {
            sprite_sort_count--;
            sprite_order[i] = sprite_order[sprite_sort_count];
            sprite_screen_x[i] = sprite_screen_x[sprite_sort_count];
            sprite_depth[i] = sprite_depth[sprite_sort_count];
        }
    }
    n = sprite_sort_count;
    // The Shell sort moves one word per sprite, its depth above its slot; a word is deeper
    // than the one held aside exactly when it is above that word with all slot bits set, so
    // one comparison orders by depth alone and equal depths keep the order of the passes.
    for (int32_t i = 0; i < n; i++)
    {
        sort_keys[i] = (int64_t{sprite_depth[i]} << 32) | static_cast<uint32_t>(i);
    }
    int32_t gap = 1;
    while (gap * 2 + 1 < n)
    {
        gap = gap * 2 + 1;
    }
    // Each sprite moves down past the deeper ones a gap at a time; it is held aside and the
    // others shift up behind it, which gives the order of swapping it down step by step.
    for (; gap > 0; gap >>= 1)
    {
        for (int32_t i = gap; i < n; i++)
        {
            int64_t key = sort_keys[i];
            int64_t deeper_than = key | 0xFFFFFFFF;
            int32_t j = i - gap;
            for (; j >= 0 && sort_keys[j] > deeper_than; j -= gap)
            {
                sort_keys[j + gap] = sort_keys[j];
            }
            sort_keys[j + gap] = key;
        }
    }
    for (int32_t i = 0; i < n; i++)
    {
        int32_t slot = static_cast<int32_t>(sort_keys[i] & 0xFFFFFFFF);
        sorted_order[i] = sprite_order[slot];
        sorted_screen_x[i] = sprite_screen_x[slot];
    }
    for (int32_t i = 0; i < n; i++)
    {
        sprite_order[i] = sorted_order[i];
        sprite_screen_x[i] = sorted_screen_x[i];
        sprite_depth[i] = static_cast<int32_t>(sort_keys[i] >> 32);
    }
    if (n == 0)
    {
        return;
    }
    sprite_depth[n] = sprite_depth[n - 1] ^ 1;
    for (int32_t i = 0; i < n;)
    {
        int32_t j = i + 1;
        while (sprite_depth[j] == sprite_depth[i])
        {
            j++;
        }
        if (j - i >= 2)
        {
            for (int32_t k = i; k < j; k++)
            {
                sprite_sort_z[k] = sort_height(view_sprites[sprite_order[k]]);
            }
            for (int32_t k = i + 1; k < j; k++)
            {
                for (int32_t l = i; l < k; l++)
                {
                    if (height_gap(k) < height_gap(l))
                    {
                        swap_sorted(k, l, true);
                    }
                }
            }
            for (int32_t k = i + 1; k < j; k++)
            {
                for (int32_t l = i; l < k; l++)
                {
                    if (view_sprites[sprite_order[k]].status <
                        view_sprites[sprite_order[l]].status)
                    {
                        swap_sorted(k, l, false);
                    }
                }
            }
        }
        i = j;
    }
}

static bool masked_wall_usable(int32_t k)
{
    int32_t z = masked_walls[k];
    return z >= 0 && z < SCAN_SCRATCH && wall_is_valid(scans[z].wall);
}

void render_masked_pass()
{
    prepare_saved_entries();
    sort_sprites();
    masked_wall_count = static_cast<int16_t>(std::clamp<int32_t>(masked_wall_count, 0,
                                                                 MAX_MASKED_WALLS));
    while (sprite_sort_count > 0 && masked_wall_count > 0)
    {
        int32_t k = masked_wall_count - 1;
        if (!masked_wall_usable(k))
        {
            masked_wall_count--;
            continue;
        }
        const scan_rec& wz = scans[masked_walls[k]];
        // The farthest sprites behind the wall's line go first; the wall stays the same
        // while they do, so it is checked once for the whole run.
        while (sprite_sort_count > 0)
        {
            const sprite_rec& last = view_sprites[sprite_order[sprite_sort_count - 1]];
            if (wall_side(wz.wall, last.x, last.y) >= 0)
            {
                break;
            }
            render_sprite(sprite_sort_count - 1);
            sprite_sort_count--;
        }
        if (sprite_sort_count == 0)
        {
            break;
        }
        for (int32_t i = sprite_sort_count - 2; i >= 0; i--)
        {
            sprite_rec& s = view_sprites[sprite_order[i]];
            int32_t col = sprite_screen_x[i] >> 8;
            if (col >= wz.col_left && col <= wz.col_right && wall_side(wz.wall, s.x, s.y) < 0)
            {
                render_sprite(i);
                s.owner = -1;
            }
        }
        int32_t kept = 0;
        for (int32_t i = 0; i < sprite_sort_count; i++)
        {
            if (view_sprites[sprite_order[i]].owner >= 0)
            {
                sprite_order[kept] = sprite_order[i];
                sprite_screen_x[kept] = sprite_screen_x[i];
                sprite_depth[kept] = sprite_depth[i];
                kept++;
            }
        }
        sprite_sort_count = kept;
        render_masked_wall(k);
        masked_wall_count--;
    }
    while (sprite_sort_count > 0)
    {
        render_sprite(sprite_sort_count - 1);
        sprite_sort_count--;
    }
    while (masked_wall_count > 0)
    {
        render_masked_wall(masked_wall_count - 1);
        masked_wall_count--;
    }
    view_sprite_count = 0;
}
