// Mirrors: the reflected camera, and the left-right flip of the mirror's part of the view.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Engine/src/render_local.h"

// Reflects the camera in a mirror wall before the mirrored view is rendered, and afterwards flips
// that view's rows left to right in place. reflect_camera raises mirror_preparing, which
// render_scene lowers once it starts recording the mirror's columns and rows, so finish_mirror has
// to come after that scene.
static uint8_t mirror_row[VIEW_COLUMN_ENTRIES];

void reflect_camera(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t horizon,
                    int32_t wall, int32_t sector, int32_t* out_x, int32_t* out_y,
                    int32_t* out_angle)
{
    (void)z;
    (void)horizon;
    (void)sector;
    *out_x = x;
    *out_y = y;
    *out_angle = angle;
    if (!wall_is_valid(wall) || !wall_is_valid(walls[wall].next_point))
    {
        return;
    }
    int64_t x1 = walls[wall].x, y1 = walls[wall].y;
    int64_t dx = walls[walls[wall].next_point].x - x1;
    int64_t dy = walls[walls[wall].next_point].y - y1;
    int64_t j = dx * dx + dy * dy;
    if (j == 0)
    {
        return;
    }
    // i / j is twice the camera's relative position along the wall. For a wall from (0, 0) to (10,
    // 0) and a camera at (3, 4), i is 60 and j is 100, giving (3, -4).
    int64_t i = 2 * ((x - x1) * dx + (y - y1) * dy);
    *out_x = low32(2 * x1 + static_cast<int64_t>(static_cast<__int128>(dx) * i / j) - x);
    *out_y = low32(2 * y1 + static_cast<int64_t>(static_cast<__int128>(dy) * i / j) - y);
    *out_angle = (2 * vector_angle(low32(dx), low32(dy)) - angle) & 2047;
    mirror_preparing = 1;
}

void finish_mirror()
{
    // Still raised means the scene ended before prepare_mirror, so there is no range to flip.
    if (mirror_preparing)
    {
        mirror_preparing = 0;
        return;
    }
    int32_t last = view_right - view_left;
    int32_t c1 = std::max(mirror_col1, 0);
    int32_t c2 = std::min(mirror_col2, last);
    if (c1 > 0)
    {
        c1--;
    }
    if (c2 < last - 1)
    {
        c2++;
    }
    if (c2 < c1)
    {
        return;
    }
    int32_t w = c2 - c1;
    int32_t dest = last - c2;
    bool first_widened = c1 < mirror_col1;
    // From here mirror_col2 holds the span c2 - c1, not a right-hand column.
    mirror_col1 = c1;
    mirror_col2 = w;
    int32_t r1 = std::max(mirror_row1, 0);
    int32_t r2 = std::min(mirror_row2, view_height);
    for (int32_t y = r1; y < r2; y++)
    {
        uint8_t* row = view_frame + row_offset[y];
        // Source and target spans can overlap within the row, hence the copy.
        std::memcpy(mirror_row, row + c1, static_cast<size_t>(w + 1));
        if (w > 0)
        {
            mirror_row[w] = mirror_row[w - 1];
            // The widened first column lies outside what the reflected view drew, like the
            // last one: it repeats its neighbour instead of showing stale pixels.
            if (first_widened)
            {
                mirror_row[0] = mirror_row[1];
            }
        }
        copy_bytes_reversed(mirror_row + w, row + dest, w + 1);
        run_timer_service();
    }
}
