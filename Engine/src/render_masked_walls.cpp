// Masked and translucent portal walls of the masked pass.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Engine/src/render_local.h"

// Draws one masked or translucent portal wall, chosen by its index in masked_walls. The opening
// shared by the two sectors is projected into item_top and item_bottom, the draw_ globals are
// filled from the wall, and saved walls in front then clip those rows. Columns are drawn only
// after that, so the shared arrays must not be reused in between.
static int16_t edge_scratch[VIEW_COLUMN_ENTRIES];

void render_masked_wall(int32_t k)
{
    if (k < 0 || k >= masked_wall_count)
    {
        return;
    }
    int32_t z = masked_walls[k];
    if (z < 0 || z >= SCAN_SCRATCH)
    {
        return;
    }
    const scan_rec& sc = scans[z];
    int32_t s = sc.sector, w = sc.wall;
    if (!sector_is_valid(s) || !wall_is_valid(w) || !sector_is_valid(walls[w].other_sector))
    {
        return;
    }
    int32_t n = walls[w].other_sector;
    int32_t x1 = sc.col_left, x2 = sc.col_right;
    project_sector_edge(item_top, z, s, 0);
    project_sector_edge(edge_scratch, z, n, 0);
    for (int32_t x = x1; x <= x2; x++)
    {
        // Rows grow downwards, so the max keeps the lower of the two ceilings: with tops 40 and 55
        // the opening starts at 55.
        item_top[x] = std::max(item_top[x], edge_scratch[x]);
    }
    project_sector_edge(item_bottom, z, s, 1);
    project_sector_edge(edge_scratch, z, n, 1);
    for (int32_t x = x1; x <= x2; x++)
    {
        item_bottom[x] = std::min(item_bottom[x], edge_scratch[x]);
    }
    prepare_wall_columns(z, w);

    const wall_rec& wr = walls[w];
    int32_t pic = animated_picture(wr.mask_tile);
    draw_tile = static_cast<int16_t>(pic);
    draw_flags = wr.cstat;
    draw_pan_x = wr.pan_x;
    draw_pan_y = wr.pan_y;
    draw_shade = wr.shade;
    draw_palette = wr.palette;
    draw_shade_rate = sector_rate(wall_shade_rate, s);
    draw_v_shift = picture_v_shift(pic);
    draw_v_scale = shift_signed(wr.scale_y, draw_v_shift - 19);
    int32_t ref = (wr.cstat & WALL_ALIGN_BOTTOM)
                      ? std::min(sectors[s].floor_height, sectors[n].floor_height)
                      : std::max(sectors[s].ceiling_height, sectors[n].ceiling_height);
    draw_v_origin = wrap_add(shl(draw_pan_y, 24),
                             wrap_mul(wrap_mul(draw_v_scale, wrap_sub(cam_z, ref)), 256));
    // Negating scale and origin together runs the texture the other way from the same reference
    // height.
    if (wr.cstat & WALL_FLIP_Y)
    {
        draw_v_scale = wrap_neg(draw_v_scale);
        draw_v_origin = wrap_neg(draw_v_origin);
    }

    for (int32_t e = saved_wall_count - 1; e >= 0; e--)
    {
        if (!entry_valid(e))
        {
            continue;
        }
        const scan_rec& other = scans[saved_wall[e]];
        // Only a result of 0 shows that the saved wall is in front; walls behind, collinear (-1)
        // or crossing (-2) leave the rows alone.
        if (other.col_right < x1 || other.col_left > x2 ||
            segment_in_front(saved_wall[e], z) != 0)
        {
            continue;
        }
        if (!clip_entry(e, x1, x2, x1, x2))
        {
            return;
        }
    }
    if (wr.cstat & WALL_TRANSLUCENT)
    {
        set_translucency_order((wr.cstat & WALL_REVERSE_BLEND) != 0 ? 1 : 0);
        draw_translucent_wall_columns(x1, x2);
    }
    else
    {
        draw_masked_columns(x1, x2, item_top, item_bottom, column_scale, column_texture);
    }
}
