// Overhead map. A pixel belongs to a polygon when its centre lies inside it (even-odd over
// all loops); it shows the texel of the world point under its centre. The texture set-up per
// polygon is done in floating point (drawing only; nothing of it reaches the game state), the
// spans then step in 32-bit texture positions like every other flat.
#include "Engine/src/overhead_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/src/display/display.h"
#include "Engine/src/fixed.h"
#include "Engine/src/palette.h"
#include "Engine/src/pixels.h"
#include "Engine/src/render.h"
#include "Engine/src/sys/hooks.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"

map_point_t map_points[MAX_MAP_POINTS];

static map_point_t clipped[MAX_MAP_POINTS];
static bool visited[MAX_MAP_POINTS];
static int64_t crossings[MAX_MAP_POINTS];
static int16_t map_sprites[MAX_MAP_SPRITES];
// A tile copied out to all 2^(width bits + height bits) texels its spans can address, for
// tiles smaller than that (one texel wide or high, or a sprite widened by a bit).
static constexpr size_t PADDED_TILE_LIMIT = size_t{1} << 22;
static uint8_t padded_tile[PADDED_TILE_LIMIT];

// The map transform of the current draw_overhead_map.
struct map_view_t
{
    int64_t cx, cy;
    int64_t g, e;          // zoom times the turn's sine and cosine
    int64_t ga, ea;        // the same times the view's aspect
    int64_t half_w, half_h;  // the frame's centre, 1/4096 pixel
};

static int32_t outcode_of(int64_t x, int64_t y)
{
    int32_t c = 0;
    c |= x < view_left_fx ? OUT_LEFT : 0;
    c |= x > view_right_fx ? OUT_RIGHT : 0;
    c |= y < view_top_fx ? OUT_TOP : 0;
    c |= y > view_bottom_fx ? OUT_BOTTOM : 0;
    return c;
}

// Keeps the side of one window edge: axis 0 clips x, 1 clips y; keep_above keeps >= bound.
static bool inside(const map_point_t& p, int axis, int64_t bound, bool keep_above)
{
    int64_t v = axis == 0 ? p.x : p.y;
    return keep_above ? v >= bound : v <= bound;
}

// from + (to - a) * db / da, with the product of two 33-bit differences in 128 bits.
static int64_t along(int64_t from, int64_t to, int64_t a, int64_t da, int64_t db)
{
    return from + static_cast<int64_t>(static_cast<__int128>(to - a) * db / da);
}

static map_point_t crossing(const map_point_t& a, const map_point_t& b, int axis, int64_t bound)
{
    map_point_t p{};
    if (axis == 0)
    {
        p.x = static_cast<int32_t>(bound);
        p.y = low32(along(a.y, bound, a.x, int64_t{b.x} - a.x, int64_t{b.y} - a.y));
    }
    else
    {
        p.y = static_cast<int32_t>(bound);
        p.x = low32(along(a.x, bound, a.y, int64_t{b.y} - a.y, int64_t{b.x} - a.x));
    }
    return p;
}

// One edge pass over every loop; returns the points kept, -1 when they would not fit.
static int32_t clip_loops(int32_t n, int axis, int64_t bound, bool keep_above)
{
    std::fill(visited, visited + n, false);
    int32_t m = 0;
    for (int32_t start = 0; start < n; start++)
    {
        if (visited[start])
        {
            continue;
        }
        int32_t first = m;
        int32_t i = start;
        for (int32_t guard = 0; guard < n && !visited[i]; guard++)
        {
            visited[i] = true;
            int32_t j = map_points[i].next;
            bool in_i = inside(map_points[i], axis, bound, keep_above);
            bool in_j = inside(map_points[j], axis, bound, keep_above);
            if (m + 2 > MAX_MAP_POINTS)
            {
                return -1;
            }
            if (in_i)
            {
                clipped[m++] = map_points[i];
            }
            if (in_i != in_j)
            {
                clipped[m++] = crossing(map_points[i], map_points[j], axis, bound);
            }
            i = j;
        }
        if (m - first < 3)
        {
            m = first;  // a loop cut to a sliver covers no pixel centre
            continue;
        }
        for (int32_t k = first; k < m; k++)
        {
            clipped[k].next = k + 1 < m ? k + 1 : first;
        }
    }
    std::copy(clipped, clipped + m, map_points);
    return m;
}

int32_t clip_polygon_to_view(int32_t n, int32_t outcodes)
{
    struct edge_t
    {
        int32_t code, axis;
        int64_t bound;
        bool keep_above;
    };
    const edge_t edges[4] = {{OUT_LEFT, 0, view_left_fx, true},
                             {OUT_RIGHT, 0, view_right_fx, false},
                             {OUT_TOP, 1, view_top_fx, true},
                             {OUT_BOTTOM, 1, view_bottom_fx, false}};
    for (const auto& e : edges)
    {
        if ((outcodes & e.code) != 0)
        {
            n = clip_loops(n, e.axis, e.bound, e.keep_above);
            if (n < 3)
            {
                return 0;
            }
        }
    }
    return n;
}

static uint32_t position(double v)
{
    return static_cast<uint32_t>(static_cast<int64_t>(std::llround(std::fmod(v, 4294967296.0))));
}

// First pixel column or row whose centre is at or after v (1/4096 pixel).
static int64_t first_centre(int64_t v)
{
    return (v - 2048 + 4095) >> 12;
}

void fill_map_polygon(int32_t n, const map_texture_t& t)
{
    if (n < 3 || frame_pixels == nullptr || t.texels == nullptr || t.shade_table == nullptr)
    {
        return;
    }
    int64_t top = map_points[0].y, bottom = map_points[0].y;
    for (int32_t i = 1; i < n; i++)
    {
        top = std::min<int64_t>(top, map_points[i].y);
        bottom = std::max<int64_t>(bottom, map_points[i].y);
    }
    int64_t row1 = std::max<int64_t>(first_centre(top), std::max(view_top, 0));
    int64_t row2 = std::min<int64_t>(first_centre(bottom) - 1, view_bottom);
    row2 = std::min<int64_t>(row2, std::min(target_rows(), ROW_OFFSET_CAPACITY - 1) - 1);
    int64_t col_lo = std::max(view_left, 0);
    int64_t col_hi = std::min(view_right, target_columns() - 1);
    if (t.mode == FILL_TRANSLUCENT)
    {
        if (translucency_table == nullptr)
        {
            return;
        }
        set_translucency_table(translucency_table);
    }
    const uint8_t* shade_row = t.shade_table + t.shade * 256;
    set_translucency_order(t.reverse_blend);
    set_span_params(t.width_bits, t.height_bits, t.texels);
    set_span_masked_shifts(t.width_bits, t.height_bits);
    set_span_translucent_shifts(t.width_bits, t.height_bits);
    span_shade_table = t.shade_table;
    span_shade_row = shade_row;
    span_u_step = position(t.du_dx);
    span_v_step = position(t.dv_dx);
    for (int64_t row = row1; row <= row2; row++)
    {
        int64_t yc = (row << 12) + 2048;
        int32_t k = 0;
        for (int32_t i = 0; i < n; i++)
        {
            const map_point_t& a = map_points[i];
            const map_point_t& b = map_points[a.next];
            if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y))
            {
                crossings[k++] = along(a.x, yc, a.y, int64_t{b.y} - a.y, int64_t{b.x} - a.x);
            }
        }
        std::sort(crossings, crossings + k);
        uint8_t* line = frame_pixels + row_offset[row];
        for (int32_t i = 0; i + 1 < k; i += 2)
        {
            int64_t c1 = std::max(first_centre(crossings[i]), col_lo);
            int64_t c2 = std::min(first_centre(crossings[i + 1]) - 1, col_hi);
            if (c2 < c1)
            {
                continue;
            }
            auto count = static_cast<int32_t>(c2 - c1);
            double r = static_cast<double>(row);
            if (t.mode == FILL_PLAIN)
            {
                double c = static_cast<double>(c2);
                span_textured(count, t.shade << 8, position(t.v0 + t.dv_dx * c + t.dv_dy * r),
                              position(t.u0 + t.du_dx * c + t.du_dy * r), line + c2);
            }
            else
            {
                double c = static_cast<double>(c1);
                auto loop = t.mode == FILL_MASKED ? span_masked : span_translucent;
                loop(t.texels, position(t.u0 + t.du_dx * c + t.du_dy * r), count << 16, 0,
                     position(t.v0 + t.dv_dx * c + t.dv_dy * r), line + c1);
            }
        }
    }
    set_translucency_order(0);
    run_timer_service();
}

// Screen point (1/4096 pixel) of a world point; the x term's (cy - y) * E is -dy * e.
static void transform(const map_view_t& mv, int64_t x, int64_t y, map_point_t& p)
{
    __int128 dx = x - mv.cx, dy = y - mv.cy;
    p.x = low32(mv.half_w + static_cast<int64_t>((dx * mv.g - dy * mv.e) >> 16));
    p.y = low32(mv.half_h + static_cast<int64_t>((dy * mv.ga + dx * mv.ea) >> 16));
}

// Texture positions as functions of the pixel from their affine form over the world
// (u = ux * x + uy * y + uc), through the inverse of the map transform.
static bool screen_gradients(const map_view_t& mv, double ux, double uy, double uc, double vx,
                             double vy, double vc, map_texture_t& t)
{
    // Pixel centre (c, r) is at X = 4096 c + 2048 - half_w, Y = 4096 r + 2048 - half_h, and
    // 65536 (X, Y) = (g dx - e dy, ea dx + ga dy).
    double g = static_cast<double>(mv.g), e = static_cast<double>(mv.e);
    double ga = static_cast<double>(mv.ga), ea = static_cast<double>(mv.ea);
    double det = g * ga + e * ea;
    if (det == 0.0)
    {
        return false;
    }
    // d(dx)/dX, d(dx)/dY, d(dy)/dX, d(dy)/dY
    double xx = 65536.0 * ga / det, xy = 65536.0 * e / det;
    double yx = -65536.0 * ea / det, yy = 65536.0 * g / det;
    double x0 = 2048.0 - static_cast<double>(mv.half_w);
    double y0 = 2048.0 - static_cast<double>(mv.half_h);
    double wx0 = static_cast<double>(mv.cx) + xx * x0 + xy * y0;
    double wy0 = static_cast<double>(mv.cy) + yx * x0 + yy * y0;
    t.u0 = ux * wx0 + uy * wy0 + uc;
    t.du_dx = 4096.0 * (ux * xx + uy * yx);
    t.du_dy = 4096.0 * (ux * xy + uy * yy);
    t.v0 = vx * wx0 + vy * wy0 + vc;
    t.dv_dx = 4096.0 * (vx * xx + vy * yx);
    t.dv_dy = 4096.0 * (vx * xy + vy * yy);
    return true;
}

// The tile to draw for a picture number, loaded and marked; -1 when there is none.
static int32_t usable_tile(int32_t tile)
{
    if (tile < 0 || tile >= TILE_LIMIT)
    {
        return -1;
    }
    tile += tile_anim_offset(static_cast<int16_t>(tile));
    if (tile < 0 || tile >= TILE_LIMIT)
    {
        return -1;
    }
    mark_tile_used(static_cast<int16_t>(tile));
    if (tile_width[tile] <= 0 || tile_height[tile] <= 0)
    {
        return -1;
    }
    ensure_tile_loaded(static_cast<int16_t>(tile));
    return tile_pixels[tile] != nullptr ? tile : -1;
}

// The tile's texels, or a copy padded with holes when the spans could read past them;
// null when the copy would not fit.
static const uint8_t* reachable_texels(int32_t tile, int32_t width_bits, int32_t height_bits)
{
    size_t reach = size_t{1} << (width_bits + height_bits);
    size_t bytes = static_cast<size_t>(tile_width[tile]) * static_cast<size_t>(tile_height[tile]);
    if (reach <= bytes)
    {
        return tile_pixels[tile];
    }
    if (reach > PADDED_TILE_LIMIT)
    {
        return nullptr;
    }
    std::memcpy(padded_tile, tile_pixels[tile], bytes);
    std::memset(padded_tile + bytes, TRANSPARENT_TEXEL, reach - bytes);
    return padded_tile;
}

static const uint8_t* palette_shades(int32_t palette)
{
    const uint8_t* s = palette >= 0 && palette < MAX_PALETTES ? shade_tables[palette] : nullptr;
    return s != nullptr ? s : shade_tables[0];
}

static int32_t clamp_shade(int32_t shade)
{
    int32_t last = shade_count > 0 ? shade_count - 1 : 0;
    return shade < 0 ? 0 : (shade > last ? last : shade);
}

// Outcodes and clipping of the n transformed points; the points left, 0 for none.
static int32_t clip_outline(int32_t n)
{
    int32_t any = 0, all = OUT_LEFT | OUT_RIGHT | OUT_TOP | OUT_BOTTOM;
    for (int32_t i = 0; i < n; i++)
    {
        int32_t c = outcode_of(map_points[i].x, map_points[i].y);
        any |= c;
        all &= c;
    }
    if (all != 0)
    {
        return 0;
    }
    return any != 0 ? clip_polygon_to_view(n, any) : n;
}

static void draw_floor(const map_view_t& mv, const sector_rec& sec, int32_t n)
{
    // A floor picture the table does not hold is drawn as picture 0, as the 3D view does.
    int32_t floor_tile = sec.floor_tile >= 0 && sec.floor_tile < TILE_LIMIT ? sec.floor_tile : 0;
    int32_t tile = usable_tile(floor_tile);
    if (tile < 0)
    {
        return;
    }
    map_texture_t t{};
    t.width_bits = tile_size_log2[tile] & 15;
    t.height_bits = tile_size_log2[tile] >> 4;
    t.texels = reachable_texels(tile, t.width_bits, t.height_bits);
    if (t.texels == nullptr)
    {
        return;
    }
    t.shade_table = palette_shades(sec.floor_palette);
    t.shade = clamp_shade(sec.floor_shade);
    t.mode = FILL_PLAIN;
    // World to texture, in the 32-bit positions of the flats: one texel per 16 units.
    double ux = 1048576.0, uy = 0.0, uc = 0.0, vx = 0.0, vy = -1048576.0, vc = 0.0;
    if ((sec.floor_flags & SURFACE_ALIGN_TO_WALL) != 0)
    {
        const wall_rec& w0 = walls[sec.first_wall];
        // A broken link falls back to the next wall, as the outline does.
        int32_t next = w0.next_point;
        if (next < sec.first_wall || next >= sec.first_wall + sec.num_walls)
        {
            next = sec.first_wall + (sec.num_walls > 1 ? 1 : 0);
        }
        const wall_rec& w1 = walls[next];
        int64_t ox = int64_t{w1.x} - w0.x, oy = int64_t{w1.y} - w0.y;
        int32_t len = int_sqrt(static_cast<uint32_t>(std::min<int64_t>(ox * ox + oy * oy, UINT32_MAX)));
        if (len == 0)
        {
            return;
        }
        double f = 1048576.0 / len;
        ux = ox * f;
        uy = oy * f;
        vx = oy * f;
        vy = -ox * f;
        uc = -(ux * w0.x + uy * w0.y);
        vc = -(vx * w0.x + vy * w0.y);
    }
    if ((sec.floor_flags & SURFACE_SWAP_XY) != 0)
    {
        std::swap(ux, vx);
        std::swap(uy, vy);
        std::swap(uc, vc);
    }
    double su = (sec.floor_flags & SURFACE_FLIP_X) != 0 ? -1.0 : 1.0;
    double sv = (sec.floor_flags & SURFACE_FLIP_Y) != 0 ? -1.0 : 1.0;
    int32_t double_size = (sec.floor_flags & SURFACE_DOUBLE_SIZE) != 0 ? 1 : 0;
    double xs = std::ldexp(su, 8 - t.width_bits + double_size);
    double ys = std::ldexp(sv, 8 - t.height_bits + double_size);
    ux *= xs;
    uy *= xs;
    uc = uc * xs + sec.floor_pan_x * 16777216.0;
    vx *= ys;
    vy *= ys;
    vc = vc * ys + sec.floor_pan_y * 16777216.0;
    if (screen_gradients(mv, ux, uy, uc, vx, vy, vc, t))
    {
        fill_map_polygon(n, t);
    }
}

static void draw_floor_sprite(const map_view_t& mv, const sector_rec& sec, int16_t index)
{
    const sprite_rec& sp = sprites[index];
    int32_t tile = usable_tile(sp.tile);
    if (tile < 0)
    {
        return;
    }
    int64_t w = tile_width[tile], h = tile_height[tile];
    int32_t anim = tile_anim[tile];
    int64_t co = sine_table[(sp.angle + 512) & 2047], si = sine_table[sp.angle & 2047];
    int64_t oy = static_cast<int8_t>(anim >> ANIM_OFFSET_Y_SHIFT) + sp.offset_y;
    int64_t ox = static_cast<int8_t>(anim >> ANIM_OFFSET_X_SHIFT) + sp.offset_x;
    oy = ((sp.cstat & SPRITE_FLIP_Y) != 0 ? -oy : oy) + h / 2;
    ox = ((sp.cstat & SPRITE_FLIP_X) != 0 ? -ox : ox) + w / 2;
    int64_t c0x = sp.x + ((co * oy * sp.scale_y + si * ox * sp.scale_x) >> 16);
    int64_t c0y = sp.y + ((si * oy * sp.scale_y - co * ox * sp.scale_x) >> 16);
    int64_t e1x = -(si * w * sp.scale_x) >> 16, e1y = (co * w * sp.scale_x) >> 16;
    int64_t e2x = -(co * h * sp.scale_y) >> 16, e2y = -(si * h * sp.scale_y) >> 16;
    const int64_t cx[4] = {c0x, c0x + e1x, c0x + e1x + e2x, c0x + e2x};
    const int64_t cy[4] = {c0y, c0y + e1y, c0y + e1y + e2y, c0y + e2y};
    for (int i = 0; i < 4; i++)
    {
        transform(mv, cx[i], cy[i], map_points[i]);
        map_points[i].next = (i + 1) & 3;
    }
    int32_t n = clip_outline(4);
    double det = static_cast<double>(e1x) * e2y - static_cast<double>(e2x) * e1y;
    if (n < 3 || det == 0.0)
    {
        return;
    }
    map_texture_t t{};
    t.width_bits = tile_size_log2[tile] & 15;
    t.height_bits = tile_size_log2[tile] >> 4;
    // World point = c0 + s e1 + t e2 with s, t in 0..1 across the tile. The 32-bit range
    // spans 2^k columns; a width that is not a power of two takes one bit more and a step
    // scaled by width / 2^k, so every column shows, and the columns beyond are holes.
    const double full = 4294967296.0;
    double u_span = full;
    if (w != (int64_t{1} << t.width_bits) &&
        (size_t{1} << (t.width_bits + 1 + t.height_bits)) <= PADDED_TILE_LIMIT)
    {
        t.width_bits++;
        u_span = full * static_cast<double>(w) / static_cast<double>(int64_t{1} << t.width_bits);
    }
    t.texels = reachable_texels(tile, t.width_bits, t.height_bits);
    if (t.texels == nullptr)
    {
        return;
    }
    t.shade_table = palette_shades(sp.palette);
    int32_t base =
        (sec.ceiling_flags & SURFACE_PARALLAX) != 0 ? sec.ceiling_shade : sec.floor_shade;
    t.shade = clamp_shade(base + sp.shade + 6);
    t.mode = (sp.cstat & SPRITE_TRANSLUCENT) != 0 ? FILL_TRANSLUCENT : FILL_MASKED;
    t.reverse_blend = (sp.cstat & SPRITE_REVERSE_BLEND) != 0 ? 1 : 0;
    double su = (sp.cstat & SPRITE_FLIP_X) != 0 ? -u_span : u_span;
    double sv = (sp.cstat & SPRITE_FLIP_Y) != 0 ? -full : full;
    double sx_x = e2y / det * su, sx_y = -e2x / det * su;
    double ty_x = -e1y / det * sv, ty_y = e1x / det * sv;
    double uc =
        -(sx_x * c0x + sx_y * c0y) + ((sp.cstat & SPRITE_FLIP_X) != 0 ? u_span - 1 : 0);
    double vc =
        -(ty_x * c0x + ty_y * c0y) + ((sp.cstat & SPRITE_FLIP_Y) != 0 ? full - 1 : 0);
    if (screen_gradients(mv, sx_x, sx_y, uc, ty_x, ty_y, vc, t))
    {
        fill_map_polygon(n, t);
    }
}

void draw_overhead_map(int32_t cx, int32_t cy, int32_t z, int32_t angle)
{
    awaiting_view = 0;
    map_view_t mv;
    mv.cx = cx;
    mv.cy = cy;
    int64_t s1 = sine_table[wrap_neg(angle) & 2047];
    int64_t s2 = sine_table[wrap_sub(wrap_neg(angle), 512) & 2047];
    mv.g = low32((int64_t{z} * 256 * s1) >> 8);
    mv.e = low32((int64_t{z} * 256 * s2) >> 8);
    mv.ga = low32((int64_t{view_aspect} * mv.g) >> 16);
    mv.ea = low32((int64_t{view_aspect} * mv.e) >> 16);
    mv.half_w = int64_t{frame_width} * 2048;
    mv.half_h = int64_t{frame_height} * 2048;
    for (int32_t i = 0; i < sector_count; i++)
    {
        if ((map_seen_sector_bits[i >> 3] & (1 << (i & 7))) == 0)
        {
            continue;
        }
        const sector_rec& sec = sectors[i];
        int32_t first = sec.first_wall, count = sec.num_walls;
        if (count < 1 || first < 0 || first + count > wall_count || count > MAX_MAP_POINTS)
        {
            continue;
        }
        for (int32_t k = 0; k < count; k++)
        {
            const wall_rec& w = walls[first + k];
            transform(mv, w.x, w.y, map_points[k]);
            int32_t next = w.next_point - first;
            map_points[k].next = next >= 0 && next < count ? next : (k + 1) % count;
        }
        int32_t n = clip_outline(count);
        if (n < 3)
        {
            continue;
        }
        if ((sec.floor_flags & SURFACE_PARALLAX) == 0)
        {
            draw_floor(mv, sec, n);
        }
        int32_t found = 0;
        int16_t s = sector_list_head[i];
        for (int32_t guard = 0; s >= 0 && s < SPRITE_LIMIT && guard < SPRITE_LIMIT; guard++)
        {
            int32_t cstat = sprites[s].cstat;
            bool floor_kind = (cstat & SPRITE_KIND_MASK) == SPRITE_FLOOR;
            bool faces_down = (cstat & SPRITE_ONE_SIDED) != 0 && (cstat & SPRITE_FLIP_Y) != 0;
            if (floor_kind && !faces_down && found < MAX_MAP_SPRITES)
            {
                map_sprites[found++] = s;
            }
            s = sector_list_next[s];
        }
        int32_t gap = 1;
        while (gap * 2 + 1 < found)
        {
            gap = gap * 2 + 1;
        }
        for (; gap > 0; gap >>= 1)
        {
            for (int32_t a = gap; a < found; a++)
            {
                for (int32_t b = a - gap; b >= 0 && sprites[map_sprites[b]].z > sprites[map_sprites[b + gap]].z; b -= gap)
                {
                    std::swap(map_sprites[b], map_sprites[b + gap]);
                }
            }
        }
        for (int32_t k = found - 1; k >= 0; k--)
        {
            draw_floor_sprite(mv, sec, map_sprites[k]);
        }
    }
}
