// The view's camera set-up, the portal scan (sprites, visible walls, bunches), the ordering
// of bunches nearest first and the perspective tables.
#include <algorithm>
#include <cstring>

#include "Engine/src/display/timer.h"
#include "Engine/src/render_local.h"

// Turns a camera position into portal scans and draws them nearest first. render_scene sets the
// camera globals and empties the lists, gather_sector projects walls into scans and links them
// into bunches, and compare_bunches helps pick the closest bunch for render_bunch, until no bunch
// or no open column is left. The scan, bunch, column and saved-wall arrays are shared with the
// other drawing code and describe one scene, since render_scene resets their counts.
int32_t cam_x, cam_y, cam_z;
int16_t cam_angle;
int16_t cam_sector;
int32_t cam_horizon;
int32_t cam_cos, cam_sin;
int32_t cam_range_cos, cam_range_sin;
int32_t cam_top_clip, cam_bottom_clip;
int32_t wall_shade_rate, sky_shade_rate, sprite_shade_rate, flat_shade_rate;
uint8_t cam_below_ceiling, cam_above_floor;
uint8_t* view_frame;

int32_t awaiting_view;

uint8_t mirror_preparing;
int32_t mirror_col1, mirror_col2, mirror_row1, mirror_row2;

// Entries below SCAN_SCRATCH come from keep_scan; the one at SCAN_SCRATCH is kept free for the
// clipped segment of a wall sprite.
scan_rec scans[MAX_SCANS];
int16_t scan_count;
// Index of the next scan to the right in the same bunch, or -1 at its end. While a sector is being
// gathered it briefly links each wall loop into a ring.
int16_t scan_next[MAX_SCANS];
int16_t bunch_first[MAX_BUNCHES];
int16_t bunch_last[MAX_BUNCHES];
int16_t bunch_count;
uint8_t sector_visited_bits[SECTOR_LIMIT / 8];
sprite_rec view_sprites[MAX_VIEW_SPRITES];
int32_t view_sprite_count;
// A column is open while its top is not below its bottom; the pair 1 and 0 marks it closed.
// open_column_count has to change along with them, as it can end the scene's loop.
int16_t column_top[VIEW_COLUMN_ENTRIES];
int16_t column_bottom[VIEW_COLUMN_ENTRIES];
int32_t open_column_count;
int16_t saved_rows[MAX_SAVED_ROWS];
int32_t saved_row_count;
int16_t saved_wall[MAX_SAVED_WALLS];
uint8_t saved_wall_kind[MAX_SAVED_WALLS];
int32_t saved_wall_start[MAX_SAVED_WALLS];
int32_t saved_wall_count;
int16_t masked_walls[MAX_MASKED_WALLS];
int16_t masked_wall_count;

// Perspective by row: 2^28 divided by the distance from row row_table_centre - 1, negative above
// it. One row below gives 268435456, ten rows below 26843545.
int32_t row_distance[ROW_TABLE_SIZE];
int32_t row_distance_aspect[ROW_TABLE_SIZE];
int32_t row_table_centre = ROW_TABLE_CENTRE;
int16_t sky_column_angle[VIEW_COLUMN_ENTRIES];
int32_t tables_aspect_recip = -1, tables_width = -1, tables_range = -1;

static uint8_t bunch_marks[MAX_BUNCHES];

void mark_view_tables_stale()
{
    tables_aspect_recip = -1;
    tables_width = -1;
    tables_range = -1;
}

void render_reset()
{
    awaiting_view = 0;
    mirror_preparing = 0;
    mark_view_tables_stale();
    scan_count = 0;
    bunch_count = 0;
    view_sprite_count = 0;
    saved_wall_count = 0;
    saved_row_count = 0;
    masked_wall_count = 0;
}

void record_saved_wall(int32_t scan, int32_t kind, int32_t start)
{
    if (saved_wall_count >= MAX_SAVED_WALLS)
    {
        return;
    }
    saved_wall[saved_wall_count] = static_cast<int16_t>(scan);
    saved_wall_kind[saved_wall_count] = static_cast<uint8_t>(kind);
    saved_wall_start[saved_wall_count] = start;
    saved_wall_count++;
}

static void set_bit(uint8_t* bits, int32_t n)
{
    bits[n >> 3] = static_cast<uint8_t>(bits[n >> 3] | (1 << (n & 7)));
}

// Camera-space lateral offset and range-scaled depth of a point relative to the camera.
static void to_camera(int32_t ax, int32_t ay, int32_t* side, int32_t* depth)
{
    *side = low32((int64_t{ay} * cam_cos - int64_t{ax} * cam_sin) >> 6);
    *depth = low32((int64_t{ax} * cam_range_cos + int64_t{ay} * cam_range_sin) >> 6);
}

static void collect_sprites(int32_t s)
{
    int32_t i = sector_list_head[s];
    // Bounds the walk so that a sprite list that loops back on itself still ends.
    int32_t guard = SPRITE_LIMIT;
    while (i >= 0 && i < SPRITE_LIMIT && guard-- > 0)
    {
        const sprite_rec& sp = sprites[i];
        if ((sp.cstat & SPRITE_INVISIBLE) == 0 && sp.scale_x != 0 && sp.scale_y != 0 &&
            view_sprite_count < MAX_VIEW_SPRITES)
        {
            int32_t ahead = wrap_add(wrap_mul(wrap_sub(sp.x, cam_x), cam_cos),
                                     wrap_mul(wrap_sub(sp.y, cam_y), cam_sin));
            // Wall and floor sprites are kept even with their origin behind the camera, because
            // part of them can still reach into view; a face sprite stands at a single depth.
            if ((sp.cstat & SPRITE_KIND_MASK) != SPRITE_FACE || ahead > 0)
            {
                view_sprites[view_sprite_count] = sp;
                view_sprites[view_sprite_count].owner = static_cast<int16_t>(i);
                view_sprite_count++;
            }
        }
        i = sector_list_next[i];
    }
}

// Clips one facing wall to the frustum and keeps it as a scan; false when rejected.
static bool keep_scan(int32_t s, int32_t w, int32_t side_a, int32_t depth_a, int32_t side_b,
                      int32_t depth_b)
{
    int32_t col_left;
    int32_t depth_left;
    int32_t col_right;
    int32_t depth_right;
    int64_t sa = side_a, da = depth_a, sb = side_b, db = depth_b;
    // Camera space is scaled so that the view's edges are side = -depth and side = depth. A start
    // left of the first edge is moved on to it, unless the whole wall lies out there.
    if (sa < -da)
    {
        if (sb < -db)
        {
            return false;
        }
        col_left = 0;
        int64_t den = (da + sa) - (db + sb);
        if (den == 0)
        {
            return false;
        }
        // Depth where the wall meets the left edge: from (-3000, 1000) to (1000, 2000) it is 1000
        // + (-2000 * 1000) / -5000 = 1400, and the side there is -1400.
        depth_left = low32(da + div64(mul64_sar(da + sa, db - da, 0), da - db + sa - sb));
    }
    else
    {
        if (da < sa || da == 0)
        {
            return false;
        }
        // Neighbouring walls must not share a column. With a half width of 160, a corner at side
        // 500 and depth 1000 starts a wall at column 241 but ends one at 240; at side -500 the
        // pair is 80 and 79.
        int64_t c = view_half_width + div64(sa * view_half_width, da);
        if (sa >= 0)
        {
            c++;
        }
        col_left = low32(c > view_width - 1 ? view_width - 1 : c);
        depth_left = depth_a;
    }
    if (depth_left < 256)
    {
        return false;
    }
    if (sb > db)
    {
        if (!(sa <= da))
        {
            return false;
        }
        col_right = view_width - 1;
        int64_t d = da - sa + sb - db;
        if (d == 0)
        {
            return false;
        }
        depth_right = low32(da + div64(mul64_sar(db - da, da - sa, 0), d));
    }
    else
    {
        if (!(sb >= -db) || db == 0)
        {
            return false;
        }
        int64_t c = view_half_width + div64(sb * view_half_width, db) - 1;
        if (sb >= 0)
        {
            c++;
        }
        col_right = low32(c > view_width - 1 ? view_width - 1 : c);
        depth_right = depth_b;
    }
    // The slot at SCAN_SCRATCH stays out of reach here; a wall that finds no room is dropped like
    // one outside the view.
    if (depth_right < 256 || col_left > col_right || scan_count >= SCAN_SCRATCH)
    {
        return false;
    }
    scan_rec& z = scans[scan_count];
    z.side1 = side_a;
    z.depth1 = depth_a;
    z.side2 = side_b;
    z.depth2 = depth_b;
    z.sector = static_cast<int16_t>(s);
    z.wall = static_cast<int16_t>(w);
    z.col_left = col_left;
    z.depth_left = depth_left;
    z.col_right = col_right;
    z.depth_right = depth_right;
    scan_next[scan_count] = static_cast<int16_t>(scan_count + 1);
    scan_count++;
    return true;
}

// Scans a sector and, through a stack, neighbours whose portal lines pass close to the camera.
// Kept walls are joined into a ring per wall loop, and the rings are then cut into bunches: runs
// of linked walls that go left to right without overlap.
void gather_sector(int16_t s0)
{
    if (!sector_is_valid(s0))
    {
        return;
    }
    if (map_seen_marking)
    {
        set_bit(map_seen_sector_bits, s0);
    }
    int16_t stack[GATHER_STACK_SIZE];
    int32_t depth = 0;
    stack[depth++] = s0;
    while (depth > 0)
    {
        int32_t s = stack[--depth];
        // Two near portals may push the same sector; scanning it twice would collect its
        // sprites twice.
        if (sector_visited(s))
        {
            continue;
        }
        collect_sprites(s);
        set_bit(sector_visited_bits, s);

        int32_t first_scan = scan_count;
        int32_t loop_start = scan_count;
        // The end point of the wall before is this wall's start point when it links on to it:
        // its projection is reused.
        int32_t prev_side = 0, prev_depth = 0;
        int32_t prev_next = -1;
        for (wall_link_t l : sector_walls(s))
        {
            int32_t w = l.wall;
            const wall_rec& wr = walls[w];
            const wall_rec& wn = walls[l.next];
            int32_t ax = wrap_sub(wr.x, cam_x), ay = wrap_sub(wr.y, cam_y);
            int32_t bx = wrap_sub(wn.x, cam_x), by = wrap_sub(wn.y, cam_y);

            int32_t n = wr.other_sector;
            if (sector_is_valid(n) && (wr.cstat & WALL_ONE_WAY) == 0 && !sector_visited(n))
            {
                // c divided by the wall's length is the camera's distance from its line, so the
                // test below limits the squared distance to about 32. On a wall 100 long, 5 units
                // away gives 500 * 500 >> 5 = 7812 against 10000 and passes; 6 units gives 11250
                // and fails. A portal this close can itself be lost to the 256 depth limit, so its
                // neighbour is queued directly.
                int32_t c = wrap_sub(wrap_mul(ax, by), wrap_mul(bx, ay));
                if (c >= -262144 && c <= 262143)
                {
                    int32_t ex = wrap_sub(bx, ax), ey = wrap_sub(by, ay);
                    int32_t len = wrap_add(wrap_mul(ex, ex), wrap_mul(ey, ey));
                    if (((int64_t{c} * c) >> 5) <= len && depth < GATHER_STACK_SIZE)
                    {
                        stack[depth++] = static_cast<int16_t>(n);
                    }
                }
            }

            int32_t side_a, depth_a, side_b, depth_b;
            if (prev_next != w)
            {
                to_camera(ax, ay, &side_a, &depth_a);
            }
            else
            {
                side_a = prev_side;
                depth_a = prev_depth;
            }
            to_camera(bx, by, &side_b, &depth_b);
            prev_side = side_b;
            prev_depth = depth_b;
            prev_next = wr.next_point;

            // The cross product is negative when the start lies left of the end, which means the
            // wall faces the camera: (-100, 1000) to (100, 1000) gives -200000.
            if ((depth_a >= 256 || depth_b >= 256) &&
                int64_t{side_a} * depth_b - int64_t{side_b} * depth_a < 0)
            {
                keep_scan(s, w, side_a, depth_a, side_b, depth_b);
            }
            // A link to a lower wall index closes the loop. The last kept scan is pointed back at
            // the first, so scans 4, 5 and 6 run 4, 5, 6, 4 and a bunch may span the loop's start.
            if (wr.next_point < w && scan_count > loop_start)
            {
                scan_next[scan_count - 1] = static_cast<int16_t>(loop_start);
                loop_start = scan_count;
            }
        }
        // A loop that never closed (bad map) is closed here so every chain ends.
        if (scan_count > loop_start)
        {
            scan_next[scan_count - 1] = static_cast<int16_t>(loop_start);
        }

        int32_t first_bunch = bunch_count;
        // Cuts the rings wherever walls are not linked in the map or columns do not go strictly
        // rightwards. Columns can't increase all the way round, and a ring of one scan overlaps
        // itself, so every ring is cut at least once and the walk below reaches -1.
        for (int32_t z = first_scan; z < scan_count; z++)
        {
            int32_t n = scan_next[z];
            if (walls[scans[z].wall].next_point != scans[n].wall ||
                scans[z].col_right >= scans[n].col_left)
            {
                bunch_first[bunch_count++] = static_cast<int16_t>(n);
                scan_next[z] = -1;
            }
        }
        for (int32_t b = first_bunch; b < bunch_count; b++)
        {
            int32_t z = bunch_first[b];
            while (scan_next[z] >= 0)
            {
                z = scan_next[z];
            }
            bunch_last[b] = static_cast<int16_t>(z);
        }
    }
}

// Signed side of point (px, py) against the line through (x1, y1) with direction (dx, dy).
static int32_t side_of(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t dx, int32_t dy)
{
    int64_t v = int64_t{wrap_sub(px, x1)} * dy - int64_t{dx} * wrap_sub(py, y1);
    // The shift drops two bits, so a product from 0 to 3 counts as on the line.
    return low32(v >> 2);
}

static bool same_sign(int32_t a, int32_t b)
{
    return (a ^ b) >= 0;
}

// Tells which of two scanned walls hides the other: 0 when s is in front of t, 1 when t is in
// front of s, -1 when they lie on one line and -2 when they cross. It uses the walls' full map
// segments, first against the line of s and, if t straddles that, against the line of t.
int32_t segment_in_front(int32_t s, int32_t t)
{
    const wall_rec& ws = walls[scans[s].wall];
    const wall_rec& wt = walls[scans[t].wall];
    const wall_rec& ws2 = walls[ws.next_point];
    const wall_rec& wt2 = walls[wt.next_point];
    int32_t x1 = ws.x, y1 = ws.y, x2 = ws2.x, y2 = ws2.y;
    int32_t x3 = wt.x, y3 = wt.y, x4 = wt2.x, y4 = wt2.y;

    int32_t dx = wrap_sub(x2, x1), dy = wrap_sub(y2, y1);
    int32_t a = side_of(x3, y3, x1, y1, dx, dy);
    int32_t b = side_of(x4, y4, x1, y1, dx, dy);
    // An end on the line takes the other end's side, so walls that merely share a corner are still
    // ordered.
    if (a == 0)
    {
        a = b;
        if (a == 0)
        {
            return -1;
        }
    }
    if (b == 0)
    {
        b = a;
    }
    // t is wholly on one side; if the camera is there too, t is nearer. For s from (0, 0) to (10,
    // 0), t from (0, 5) to (10, 5) and the camera at (5, -10), the ends give -13, the camera 25,
    // and the result is 0.
    if (same_sign(a, b))
    {
        int32_t c = side_of(cam_x, cam_y, x1, y1, dx, dy);
        return same_sign(c, a) ? 1 : 0;
    }
    dx = wrap_sub(x4, x3);
    dy = wrap_sub(y4, y3);
    a = side_of(x1, y1, x3, y3, dx, dy);
    b = side_of(x2, y2, x3, y3, dx, dy);
    if (a == 0)
    {
        a = b;
        if (a == 0)
        {
            return -1;
        }
    }
    if (b == 0)
    {
        b = a;
    }
    if (!same_sign(a, b))
    {
        return -2;
    }
    int32_t c = side_of(cam_x, cam_y, x3, y3, dx, dy);
    return same_sign(c, a) ? 0 : 1;
}

// Orders two bunches by one pair of walls from their shared columns, with the results of
// segment_in_front. Bunches with no column in common give -1, as neither can hide the other.
int32_t compare_bunches(int32_t a, int32_t b)
{
    int32_t af = bunch_first[a], al = bunch_last[a];
    int32_t bf = bunch_first[b], bl = bunch_last[b];
    if (scans[af].col_left >= scans[bl].col_right + 1 ||
        scans[bf].col_left >= scans[al].col_right + 1)
    {
        return -1;
    }
    if (scans[af].col_left < scans[bf].col_left)
    {
        int32_t z = af;
        while (scans[z].col_right < scans[bf].col_left && scan_next[z] >= 0)
        {
            z = scan_next[z];
        }
        return segment_in_front(z, bf);
    }
    int32_t z = bf;
    while (scans[z].col_right < scans[af].col_left && scan_next[z] >= 0)
    {
        z = scan_next[z];
    }
    return segment_in_front(af, z);
}

void refresh_view_tables()
{
    if (view_aspect_recip != tables_aspect_recip)
    {
        tables_aspect_recip = view_aspect_recip;
        int32_t j = wrap_mul(view_aspect_recip, 320);
        int32_t c = row_table_centre - 1;
        row_distance[c] = 0;
        row_distance_aspect[c] = j == 0 ? 0 : low32(div64(int64_t{1} << 43, j));
        for (int32_t i = ROW_TABLE_SIZE - 1; i >= 0; i--)
        {
            if (i == c)
            {
                continue;
            }
            int32_t d = low32((int64_t{1} << 28) / (i - c));
            row_distance[i] = d;
            int64_t ad = d < 0 ? -int64_t{d} : int64_t{d};
            row_distance_aspect[i] = j == 0 ? 0 : low32(div64(ad << 14, j));
        }
    }
    if (view_width != tables_width || view_range != tables_range)
    {
        tables_width = view_width;
        tables_range = view_range;
        int64_t step = (int64_t{view_range} * 320 * static_cast<uint32_t>(view_width_recip)) >> 32;
        // Starts left of the table's centre entry, 640, by half the view's width in steps, in
        // 16.16 fixed point, so the middle column looks up the centre.
        int64_t p = int64_t{640} * 65536 - ((int64_t{view_width} * step) >> 1);
        for (int32_t i = 0; i < view_width && i < VIEW_COLUMN_ENTRIES; i++)
        {
            int64_t k = p >> 16;
            int32_t f = static_cast<int32_t>(p & 65535);
            if (k < 0)
            {
                k = 0;
                f = 0;
            }
            if (k > 1278)
            {
                k = 1278;
                f = 0;
            }
            int32_t v = arctan_table[k];
            if (f != 0)
            {
                v += (f * (arctan_table[k + 1] - arctan_table[k])) >> 16;
            }
            sky_column_angle[i] = static_cast<int16_t>(v >> 6);
            p += step;
        }
    }
}

// Closes the open columns outside the mirror's portal range and draws its first bunch.
static void prepare_mirror()
{
    // Lowered here so that finish_mirror knows the scene got this far and goes on to flip.
    mirror_preparing = 0;
    mirror_col1 = view_width - 1;
    mirror_col2 = 0;
    for (int32_t z = scan_count - 1; z >= 0; z--)
    {
        if (walls[scans[z].wall].other_sector >= 0)
        {
            mirror_col1 = std::min(mirror_col1, scans[z].col_left);
            mirror_col2 = std::max(mirror_col2, scans[z].col_right);
        }
    }
    for (int32_t x = 0; x < view_width; x++)
    {
        if ((x < mirror_col1 || x > mirror_col2) && column_top[x] <= column_bottom[x])
        {
            column_top[x] = 1;
            column_bottom[x] = 0;
            open_column_count--;
        }
    }
    if (bunch_count > 0)
    {
        render_bunch(0);
        bunch_count--;
        bunch_first[0] = bunch_first[bunch_count];
        bunch_last[0] = bunch_last[bunch_count];
    }
    // Read after the first bunch is drawn, so that any effect on the two end columns counts.
    mirror_row1 = std::min(column_top[mirror_col1], column_top[mirror_col2]);
    mirror_row2 = std::max(column_bottom[mirror_col1], column_bottom[mirror_col2]);
}

static void mark_bunch_walls(int32_t b)
{
    for (int32_t z = bunch_first[b]; z >= 0; z = scan_next[z])
    {
        set_bit(map_seen_wall_bits, scans[z].wall);
    }
}

void render_scene(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t horizon,
                  int16_t sector)
{
    cam_x = x;
    cam_y = y;
    cam_z = z;
    cam_angle = static_cast<int16_t>(angle & 2047);
    awaiting_view = 0;

    // The lists are emptied before the size check, so a rejected view leaves no entries of the
    // previous scene behind.
    scan_count = 0;
    bunch_count = 0;
    masked_wall_count = 0;
    saved_wall_count = 0;
    saved_row_count = 0;
    view_sprite_count = 0;
    if (view_width < 1 || view_width >= VIEW_COLUMN_ENTRIES || view_height < 1 ||
        view_height >= MAX_VIEW_ROWS)
    {
        return;
    }

    // A horizon of 100 puts the eye line at half height. At height 200 and a view_scale of 65536,
    // 120 gives 100 + 20 = 120.
    cam_horizon = (view_height >> 1) + mul_sar32(wrap_sub(horizon, 100), view_scale, 16);
    cam_top_clip = wrap_mul(wrap_neg(cam_horizon), view_unscale);
    cam_bottom_clip = wrap_mul(wrap_sub(view_height, cam_horizon), view_unscale);

    int32_t k = mul_sar32(view_scale, view_range_recip, 16);
    sky_shade_rate = mul_sar32(k, sky_visibility, 16);
    wall_shade_rate = mul_sar32(k, view_visibility, 16);
    sprite_shade_rate = mul_sar32(wall_shade_rate, view_aspect_recip, 16);
    flat_shade_rate = mul_sar32(sprite_shade_rate, 320, 8);

    cam_sector = sector;
    anim_clock = game_clock;
    cam_cos = sine_table[(cam_angle + 512) & 2047];
    cam_sin = sine_table[cam_angle];
    cam_range_cos = mul_sar32(view_range, cam_cos, 16);
    cam_range_sin = mul_sar32(view_range, cam_sin, 16);

    if (view_aspect_recip != tables_aspect_recip || view_width != tables_width ||
        view_range != tables_range)
    {
        refresh_view_tables();
    }

    set_recip_table(recip_table);
    view_frame = frame_pixels + view_offset;
    std::memset(sector_visited_bits, 0, sizeof(sector_visited_bits));

    for (int32_t i = 0; i < view_width; i++)
    {
        column_top[i] = static_cast<int16_t>(column_top_start[view_left + i] - view_top);
        column_bottom[i] = static_cast<int16_t>(column_bottom_start[view_left + i] - view_top);
    }
    open_column_count = view_width;

    // A sector number raised by SECTOR_LIMIT is used as given, without a search by position.
    // Otherwise the caller's sector is the starting guess, and it stands when the search finds
    // none.
    if (cam_sector < SECTOR_LIMIT)
    {
        int16_t found = cam_sector;
        locate_sector(cam_x, cam_y, &found);
        if (found >= 0)
        {
            cam_sector = found;
        }
    }
    else
    {
        cam_sector = static_cast<int16_t>(cam_sector - SECTOR_LIMIT);
    }
    // A camera outside every sector sees nothing.
    if (!sector_is_valid(cam_sector))
    {
        return;
    }

    int32_t c, f;
    heights_at(cam_sector, cam_x, cam_y, &c, &f);
    cam_below_ceiling = cam_z >= c;
    cam_above_floor = f >= cam_z;

    gather_sector(cam_sector);

    if (mirror_preparing)
    {
        prepare_mirror();
    }

    while (bunch_count > 0 && open_column_count > 0)
    {
        std::memset(bunch_marks, 0, static_cast<size_t>(bunch_count));
        bunch_marks[0] = 1;
        int32_t closest = 0;
        for (int32_t i = 1; i < bunch_count; i++)
        {
            int32_t r = compare_bunches(i, closest);
            if (r >= 0)
            {
                bunch_marks[i] = 1;
                if (r == 0)
                {
                    bunch_marks[closest] = 1;
                    closest = i;
                }
            }
        }
        // Bunches that had no order against an earlier candidate are tried again with the present
        // one, and each change of candidate starts the pass over. Every change marks one more
        // bunch, so this ends. Going back to 1 is enough because bunch 0 is marked from the start.
        for (int32_t i = 0; i < bunch_count; i++)
        {
            if (bunch_marks[i])
            {
                continue;
            }
            int32_t r = compare_bunches(i, closest);
            if (r >= 0)
            {
                bunch_marks[i] = 1;
                if (r == 0)
                {
                    bunch_marks[closest] = 1;
                    closest = i;
                    i = 0;
                }
            }
        }
        render_bunch(closest);
        if (map_seen_marking)
        {
            // Has to run before the slot is overwritten below, while bunch_first still names this
            // bunch's chain.
            mark_bunch_walls(closest);
        }
        // The last bunch fills the gap. The count is read again after render_bunch, so bunches it
        // may have added are kept.
        bunch_count--;
        bunch_first[closest] = bunch_first[bunch_count];
        bunch_last[closest] = bunch_last[bunch_count];
    }
}
