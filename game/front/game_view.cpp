// The game view: camera choice and interpolation, linked rooms, the mirror, render targets,
// the third-person camera and the border. The drawing never changes what a tic computes:
// it writes only view state (visibility, the shown picture of the actors).
#include "game/front/game_view.h"

#include <cstring>

#include "Engine/src/cache.h"
#include "Engine/src/engine.h"
#include "Engine/src/fixed.h"
#include "Engine/src/frame.h"
#include "Engine/src/geometry.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/render.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/loop/timer_service.h"
#include "game/sim/actors.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/player.h"
#include "game/sim/spawn.h"

game_view_seams_t game_view_seams;
uint8_t border_redraw = 0;
uint8_t capture_save_picture = 0;
int32_t camera_distance = 0;
int32_t camera_distance_time = 0;
int32_t earthquake_time = 0;
int32_t visibility_flash_end = 0;
uint8_t mirror_drawing = 0;

// The range last passed to set_view_aspect for the body's size. draw_game_view sets the aspect
// only when the range changes; 0 forces it at the next frame.
static int32_t remembered_range = 0;

constexpr uint8_t SAVE_PICTURE_LOCK = 254;
constexpr uint8_t SAVE_PICTURE_DONE = 1;
constexpr uint8_t VIEW_TARGET_LOCK = 255;
constexpr int32_t BORDER_FLAGS = 216;
constexpr int32_t THIRD_PERSON_MASK = 0x1000040;

// With camera_distance at 0 the third-person camera starts at the eyes and glides out again, and
// with remembered_range at 0 the next frame sets the aspect anew.
void game_view_reset()
{
    game_view_seams = game_view_seams_t{};
    border_redraw = 0;
    capture_save_picture = 0;
    camera_distance = 0;
    camera_distance_time = 0;
    earthquake_time = 0;
    visibility_flash_end = 0;
    mirror_drawing = 0;
    remembered_range = 0;
}

static bool sector_ok(int32_t s)
{
    return s >= 0 && s < sector_count;
}

static bool live_sprite(int32_t i)
{
    // The range test comes first, so that -1 for no sprite fails before the array is read.
    return i >= 0 && i < SPRITE_LIMIT && sprites[i].status != FREE_LIST;
}

static int32_t sin_at(int32_t a)
{
    // A full circle is 2048 steps. The mask also folds negative angles: -512 becomes 1536.
    return sine_table[a & 2047];
}

static bool tile_seen(int16_t tile)
{
    // One bit per tile, eight to the byte: tile 13 is bit 5 of byte 1.
    return (tile_used_bits[tile >> 3] & (1 << (tile & 7))) != 0;
}

static void clear_tile_seen(int16_t tile)
{
    tile_used_bits[tile >> 3] = static_cast<uint8_t>(tile_used_bits[tile >> 3] & ~(1 << (tile & 7)));
}

// old + (new - old) * r / 65536, truncating; far moves keep 64 bits.
static int32_t between(int32_t old_value, int32_t new_value, int32_t r)
{
    // With old 100, new 300 and r 16384 the result is 100 + 200 / 4 = 150.
    return low32(old_value + static_cast<int64_t>(wrap_sub(new_value, old_value)) * r / RATIO_FULL);
}

// The angle the short way from old to new, r of the way.
static int32_t angle_between(int32_t old_value, int32_t new_value, int32_t r)
{
    // The difference is folded into -1024..1023. From 2000 to 100 it is 148, not -1900, so halfway
    // gives 2074. The result is not folded back into 0..2047; sin_at masks it when it is used.
    int32_t d = ((new_value - old_value - 1024) & 2047) - 1024;
    return low32(old_value + static_cast<int64_t>(d) * r / RATIO_FULL);
}

static bool holds_point(int16_t s, int32_t x, int32_t y, int32_t z)
{
    // Callers pass other_sector unchecked, so a wall with no sector behind it has to fail here.
    if (!sector_ok(s))
    {
        return false;
    }
    int32_t c = 0;
    int32_t f = 0;
    heights_at(s, x, y, &c, &f);
    // Heights grow downward, so the ceiling is the smaller number. Points exactly on the floor or
    // ceiling count as inside.
    return z >= c && z <= f && point_in_sector(x, y, s) == 1;
}

// The search goes from near to far: the sector itself, those behind its walls, then the whole map
// from the highest number down. Where sectors overlap, this order decides which one wins and keeps
// the camera in the room it was in.
void update_camera_sector(int32_t x, int32_t y, int32_t z, int16_t* sector)
{
    if (holds_point(*sector, x, y, z))
    {
        return;
    }
    if (sector_ok(*sector))
    {
        const sector_rec& sec = sectors[*sector];
        for (int32_t w = sec.first_wall; w < sec.first_wall + sec.num_walls && w < wall_count; w++)
        {
            if (w >= 0 && holds_point(walls[w].other_sector, x, y, z))
            {
                *sector = walls[w].other_sector;
                return;
            }
        }
    }
    // With no sectors the count starts at -1 and the loop does not run.
    for (int16_t s = static_cast<int16_t>(sector_count - 1); s >= 0; s--)
    {
        if (holds_point(s, x, y, z))
        {
            *sector = s;
            return;
        }
    }
    *sector = -1;
}

static int32_t pull_ratio(int32_t along, int32_t step)
{
    // The share of the step as a 16.16 fraction: 300 along a step of 1024 gives 19200. The caller
    // passes the longer axis, so the divisor is not 0.
    return low32((static_cast<int64_t>(along) << 16) / step);
}

// A ray is cast backward from the eyes. A hit closer than the full step shortens camera_distance
// at once, the point moves by that share of the step, and the distance then grows back with the
// clock.
void third_person_camera(int16_t player, int32_t* x, int32_t* y, int32_t* z, int16_t* sector,
                         int32_t angle, int32_t horizon)
{
    if (player < 0 || player >= MAX_PLAYERS || !live_sprite(players[player].body_sprite))
    {
        return;
    }
    sprite_rec& body = sprites[players[player].body_sprite];
    // The step points against the view and is about 1024 units long: angle 0 gives nx -1024 and ny
    // 0. Looking up (horizon above 100) makes nz positive, which is down, as the camera swings
    // below the eyes.
    int32_t nx = sin_at(angle - 512) >> 4;
    int32_t ny = sin_at(angle - 1024) >> 4;
    int32_t nz = shl(horizon - 100, 7);
    int16_t kept = body.cstat;
    // The ray starts at the player's own body. These bits are cleared so that the body does not
    // stop it, and each return below must put them back.
    body.cstat = static_cast<int16_t>(body.cstat & ~0x101);
    update_camera_sector(*x, *y, *z, sector);
    if (*sector < 0)
    {
        body.cstat = kept;
        return;
    }
    hit_rec hit{};
    cast_hit_ray(*x, *y, *z, *sector, nx, ny, nz, &hit, THIRD_PERSON_MASK);
    int32_t dx = wrap_sub(hit.x, *x);
    int32_t dy = wrap_sub(hit.y, *y);
    bool along_x = abs32(nx) > abs32(ny);
    // The hit counts only when it lies nearer than the full step, measured as the sum of both
    // axes. Otherwise camera_distance is left to its easing.
    if (static_cast<int64_t>(abs32(dx)) + abs32(dy) < static_cast<int64_t>(abs32(nx)) + abs32(ny))
    {
        *sector = hit.sector;
        if (hit.wall >= 0 && hit.wall < wall_count)
        {
            const wall_rec& w = walls[hit.wall];
            int32_t next = w.next_point >= 0 && w.next_point < wall_count ? w.next_point : hit.wall;
            int32_t a = vector_angle(wrap_sub(walls[next].x, w.x), wrap_sub(walls[next].y, w.y));
            // The step's part at right angles to the wall: sin_at(a) and sin_at(a - 512) form the
            // wall's normal.
            int64_t i = static_cast<int64_t>(nx) * sin_at(a) + static_cast<int64_t>(ny) * sin_at(a - 512);
            if (along_x)
            {
                // Backs off from the wall, more the squarer the hit. Head-on, with nx 1024, the
                // camera stops 64 units short; along the wall it gives up almost nothing.
                dx = low32(dx - ((nx * i) >> 28));
            }
            else
            {
                dy = low32(dy - ((ny * i) >> 28));
            }
        }
        else if (hit.sprite < 0)
        {
            if (along_x)
            {
                dx -= nx >> 5;
            }
            else
            {
                dy -= ny >> 5;
            }
        }
        int32_t t = along_x ? pull_ratio(dx, nx) : pull_ratio(dy, ny);
        // Only ever shortens, so the camera jumps in front of an obstacle instead of easing
        // through it.
        camera_distance = t < camera_distance ? t : camera_distance;
    }
    int32_t d = camera_distance;
    *x = wrap_add(*x, low32((static_cast<int64_t>(nx) * d) >> 16));
    *y = wrap_add(*y, low32((static_cast<int64_t>(ny) * d) >> 16));
    *z = wrap_add(*z, low32((static_cast<int64_t>(nz) * d) >> 16));
    // The pull grows by 1024 for each clock tick, so going from 0 to the full 65536 takes 64
    // ticks. The sum is 64 bits wide because the clock may have run long since the last call. It
    // takes effect at the next call, as the point has already moved.
    int64_t eased = static_cast<int64_t>(wrap_sub(game_clock, camera_distance_time)) * 1024 + camera_distance;
    camera_distance = low32(eased < CAMERA_DISTANCE_FULL ? eased : CAMERA_DISTANCE_FULL);
    camera_distance_time = game_clock;
    // The moved point may lie in another sector than the hit, and the renderer needs the one that
    // holds it.
    update_camera_sector(*x, *y, *z, sector);
    body.cstat = kept;
}

void draw_linked_views(int32_t x, int32_t y, int32_t z, int32_t angle, int32_t horizon,
                       int32_t ratio)
{
    if (view_player < 0 || view_player >= MAX_PLAYERS)
    {
        return;
    }
    int16_t here = players[view_player].sector;
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTOR_VIEWS); w.sprite >= 0; w.step())
    {
        const sprite_rec& s = sprites[w.sprite];
        // Several effectors may match, but draw_linked_view clears the tile's seen bit, so a later
        // one draws only if rendering has set the bit again.
        if (s.lotag >= 42 && s.lotag <= 45 && s.sector == here)
        {
            draw_linked_view(w.sprite, x, y, z, angle, horizon, ratio);
        }
    }
}

// The first live effector with the low and high tag; -1 when none.
static int16_t find_anchor(int16_t lotag, int16_t hitag)
{
    for (int16_t i = 0; i < SPRITE_LIMIT; i++)
    {
        const sprite_rec& s = sprites[i];
        if (s.status != FREE_LIST && s.tile == PICTURE_EFFECTOR && s.lotag == lotag && s.hitag == hitag)
        {
            return i;
        }
    }
    return -1;
}

// One moved surface, a floor or a ceiling according to the direction of the view.
struct surface_backup_t
{
    int16_t sector;
    int32_t height;
    int16_t tile;
};

// The surfaces between the two rooms are pushed out of the way, the other room is rendered from
// the camera shifted by the distance between the anchors, and the surfaces are put back. The
// sectors must be restored on every path, since they are level state.
void draw_linked_view(int16_t e, int32_t x, int32_t y, int32_t z, int32_t angle, int32_t horizon,
                      int32_t ratio)
{
    if (!live_sprite(e) || sprites[e].angle != 512 || !tile_seen(TILE_LINKED_SURFACE))
    {
        return;
    }
    clear_tile_seen(TILE_LINKED_SURFACE);
    int16_t lotag = sprites[e].lotag;
    // Tags 40 and 41 mark the two anchors, and tags 42 and 43 the sectors whose surface moves. For
    // effector 42 the source anchor is 40, the target is 41, and the ceilings of the 43 sectors
    // are raised.
    int16_t k = (lotag == 42 || lotag == 44) ? 40 : 41;
    int16_t src = find_anchor(k, sprites[e].hitag);
    src = src >= 0 ? src : e;
    int16_t other = k == 40 ? 41 : 40;
    int16_t dst = find_anchor(other, sprites[src].hitag);
    dst = dst >= 0 ? dst : 0;

    // Each sprite adds at most one entry, so the table cannot overflow. It is static, so a nested
    // call would overwrite the outer call's values.
    static surface_backup_t backups[SPRITE_LIMIT];
    int32_t count = 0;
    for (int16_t i = 0; i < SPRITE_LIMIT; i++)
    {
        const sprite_rec& s = sprites[i];
        if (s.status == FREE_LIST || s.tile != PICTURE_EFFECTOR || s.lotag != other + 2 ||
            s.hitag != sprites[src].hitag || !sector_ok(s.sector))
        {
            continue;
        }
        sector_rec& sec = sectors[s.sector];
        surface_backup_t& b = backups[count++];
        b.sector = s.sector;
        if (other == 40)
        {
            b.height = sec.floor_height;
            b.tile = sec.floor_tile;
            // Moves the floor by whole steps of 32768 until it is below the camera: floor 20000
            // with z 100000 gives 2 + 1 steps, thus 118304.
            sec.floor_height = low32(sec.floor_height + (static_cast<int64_t>(wrap_sub(z, sec.floor_height)) / 32768 + 1) * 32768);
            sec.floor_tile = TILE_LINKED_SURFACE;
        }
        else
        {
            b.height = sec.ceiling_height;
            b.tile = sec.ceiling_tile;
            // The mirror case, ending above the camera: ceiling 20000 with z 100000 gives 2 - 1
            // steps, thus 52768.
            sec.ceiling_height = low32(sec.ceiling_height + (static_cast<int64_t>(wrap_sub(z, sec.ceiling_height)) / 32768) * 32768 - 32768);
            sec.ceiling_tile = TILE_LINKED_SURFACE;
        }
    }
    const sprite_rec& d = sprites[dst];
    const sprite_rec& s = sprites[src];
    // Only x and y are shifted. Both rooms are seen at the same z.
    render_scene(wrap_add(x, wrap_sub(d.x, s.x)), wrap_add(y, wrap_sub(d.y, s.y)), z, angle, horizon,
                 d.sector);
    prepare_visible_sprites(x, y, angle, ratio);
    render_masked_pass();
    // Back to front, so that a sector listed twice gets its first remembered values.
    for (int32_t i = count - 1; i >= 0; i--)
    {
        sector_rec& sec = sectors[backups[i].sector];
        if (other == 40)
        {
            sec.floor_height = backups[i].height;
            sec.floor_tile = backups[i].tile;
        }
        else
        {
            sec.ceiling_height = backups[i].height;
            sec.ceiling_tile = backups[i].tile;
        }
    }
}

static void screen_tile(int32_t x, int32_t y, int32_t angle, int16_t tile, int32_t flags)
{
    draw_screen_tile(x << 16, y << 16, 65536, angle, tile, 0, 0, flags, view_left, view_top,
                     view_right, view_bottom);
}

void draw_camera_view(int16_t camera)
{
    if (!live_sprite(camera))
    {
        return;
    }
    if (actors[camera].state[0] != 0)
    {
        // The flags run through 2, 18, 34 and 50, changing every eight ticks, which keeps the
        // noise moving.
        int32_t flags = (game_clock & 24) * 2 + 2;
        for (int32_t x = 0; x < 394; x += 64)
        {
            for (int32_t y = 0; y < 200; y += 64)
            {
                screen_tile(x, y, 0, TILE_STATIC, flags);
            }
        }
        return;
    }
    screen_tile(24, 33, 0, TILE_SCREEN_FRAME_LEFT, 2);
    screen_tile(294, 34, 0, TILE_SCREEN_FRAME_RIGHT, 2);
    screen_tile(22, 163, 512, TILE_SCREEN_FRAME_RIGHT, 6);
    screen_tile(300, 163, 512, TILE_SCREEN_FRAME_RIGHT, 2);
    // Shown for 16 ticks, then hidden for 16.
    if ((game_clock & 16) != 0)
    {
        screen_tile(46, 32, 0, TILE_SCREEN_RECORDING, 2);
    }
}

void draw_view_border()
{
    clear_permanent_tiles();
    const game_settings_t& g = game_settings;
    int32_t w = frame_width;
    int32_t h = frame_height;
    int32_t top = 0;
    int32_t bottom = h;
    if (tics_enabled != 0 || g.record_state == 2)
    {
        if (g.game_mode != MODE_COOPERATIVE)
        {
            top = (g.player_count > 1 ? 8 * h / 200 : 0) + (g.player_count > 4 ? 8 * h / 200 : 0);
        }
        if (g.screen_size >= 8)
        {
            bottom = 166 * h / 200;
        }
    }
    for (int32_t y = top; y < bottom; y += 128)
    {
        for (int32_t x = 0; x < w; x += 128)
        {
            draw_screen_tile(x << 16, y << 16, 65536, 0, TILE_BORDER_FILL, 8, 0, BORDER_FLAGS, 0, top,
                             w - 1, bottom - 1);
        }
    }
    bool playing = (players[my_player].mode_flags & PLAYER_MODE_GAME) != 0;
    // The background is already drawn here; only the bevelled frame depends on a reduced window
    // and a running game or playback.
    if (g.screen_size < 9 || (!playing && g.record_state != 2))
    {
        return;
    }
    int32_t f = 0;
    if (g.game_mode != MODE_COOPERATIVE)
    {
        f = g.player_count > 4 ? 16 : (g.player_count >= 2 ? 8 : 0);
    }
    // The frame lies 4 pixels outside the view window, held within the screen and above the strip
    // at the bottom.
    int32_t x1 = view_left - 4 > 0 ? view_left - 4 : 0;
    int32_t y1 = view_top - 4 > f ? view_top - 4 : f;
    int32_t x2 = view_right + 4 < w - 1 ? view_right + 4 : w - 1;
    int32_t y2 = view_bottom + 4 < 166 * h / 200 - 1 ? view_bottom + 4 : 166 * h / 200 - 1;
    // Clipping to the frame's own rectangle cuts off the last edge piece where it runs past the
    // end.
    auto edge = [&](int32_t x, int32_t y, int32_t angle, int16_t tile) {
        draw_screen_tile(x << 16, y << 16, 65536, angle, tile, 0, 0, BORDER_FLAGS, x1, y1, x2, y2);
    };
    for (int32_t y = y1 + 4; y < y2 - 4; y += 64)
    {
        edge(x1, y, 0, TILE_BORDER_EDGE);
        // A piece turned by half a circle extends up and left from its anchor, so it is placed one
        // piece lower and one pixel further right.
        edge(x2 + 1, y + 64, 1024, TILE_BORDER_EDGE);
    }
    for (int32_t x = x1 + 4; x < x2 - 4; x += 64)
    {
        edge(x + 64, y1, 512, TILE_BORDER_EDGE);
        edge(x, y2 + 1, 1536, TILE_BORDER_EDGE);
    }
    // The corners come last, to cover the ends of the edges.
    edge(x1, y1, 0, TILE_BORDER_CORNER);
    edge(x2 + 1, y1, 512, TILE_BORDER_CORNER);
    edge(x2 + 1, y2 + 1, 1024, TILE_BORDER_CORNER);
    edge(x1, y2 + 1, 1536, TILE_BORDER_CORNER);
}

// A render-target tile held in the cache, allocated on first use.
static void ensure_target_tile(int16_t tile, int32_t bytes, uint8_t lock)
{
    // The lock is set before the allocation, which is handed its address. A tile still in the
    // cache keeps its memory and only has its lock raised.
    tile_lock[tile] = lock;
    if (tile_pixels[tile] == nullptr)
    {
        ALLOCACHE(&tile_pixels[tile], bytes, &tile_lock[tile]);
    }
}

struct view_camera_t
{
    int32_t x, y, z, angle, horizon;
    int16_t sector;
    int32_t ratio;
};

// Steps 9 to 14: the camera of the player's eyes between the last two tics.
static view_camera_t player_camera(int16_t pn, int32_t r)
{
    player_rec& p = players[pn];
    view_camera_t c{};
    c.ratio = r;
    const predicted_view_t* pv = nullptr;
    // Prediction exists only for the own player in a network game. Without it the camera runs
    // between the positions of the last two tics.
    if (pn == my_player && net_player_count > 1 && game_view_seams.predicted_view != nullptr)
    {
        pv = game_view_seams.predicted_view();
    }
    if (pv != nullptr)
    {
        c.x = between(pv->old_x, pv->x, r);
        c.y = between(pv->old_y, pv->y, r);
        c.z = between(pv->old_z, pv->z, r);
        c.angle = angle_between(pv->old_angle, pv->angle, r);
        // Horizon and offset are added before interpolating, so a shift from one to the other does
        // not move the view.
        int32_t old_h = pv->old_horizon + pv->old_horizon_offset;
        c.horizon = between(old_h, pv->horizon + pv->horizon_offset, r);
        c.sector = pv->sector;
    }
    else
    {
        c.x = between(p.last_x, p.pos_x, r);
        c.y = between(p.last_y, p.pos_y, r);
        c.z = between(p.prev_z, p.pos_z, r);
        c.angle = angle_between(p.prev_angle, p.angle, r);
        int32_t old_h = p.prev_horizon + p.prev_horizon_offset;
        c.horizon = between(old_h, p.horizon + p.horizon_offset, r);
        c.sector = p.sector;
    }
    c.angle += p.look_angle;
    bool camera = live_sprite(p.view_sprite);
    // A view through a camera sprite is not interpolated: current values replace those computed
    // above, and the ratio is full to match.
    if (camera)
    {
        c.angle = p.angle + p.look_angle;
        c.horizon = p.horizon + p.horizon_offset;
        c.x = p.pos_x;
        c.y = p.pos_y;
        c.z = p.pos_z;
        c.ratio = RATIO_FULL;
        c.sector = sprites[p.view_sprite].sector;
    }
    else if (p.third_person == 0)
    {
        // The bob belongs to the eyes, so the third-person camera goes without it.
        c.z = wrap_add(c.z, between(p.prev_bob_z, p.bob_z, r));
    }
    else
    {
        third_person_camera(pn, &c.x, &c.y, &c.z, &c.sector, c.angle, c.horizon);
    }
    if (earthquake_time != 0 && p.on_ground != 0)
    {
        // The two low bits of the counter shake the view: bit 0 picks 256 down or up, bit 1 picks
        // 0 or 8 angle steps. A counter of 4 gives +256 and +8, 3 gives -256 and 0.
        c.z += 256 - ((earthquake_time & 1) << 9);
        c.angle += (2 - (earthquake_time & 2)) << 2;
    }
    bool has_body = live_sprite(p.body_sprite);
    if (has_body && sprites[p.body_sprite].palette == 1)
    {
        c.z -= 4608;
    }
    if (camera)
    {
        // The camera sprite's shade field carries its tilt around the level horizon of 100: -20
        // gives 80.
        c.horizon = sprites[p.view_sprite].shade + 100;
    }
    else if (p.on_sprite_floor == 0 && has_body)
    {
        const actor_rec& a = actors[p.body_sprite];
        if (c.z < p.ceiling_here + 1024)
        {
            c.z = a.ceiling_z + 1024;
        }
        else if (c.z > p.floor_here - 1024)
        {
            c.z = a.floor_z - 1024;
        }
    }
    if (c.sector >= 0 && sector_ok(c.sector))
    {
        int32_t cz = 0;
        int32_t fz = 0;
        heights_at(c.sector, c.x, c.y, &cz, &fz);
        // Keeps the eyes 1024 off both surfaces. The floor is applied last and wins in a low room:
        // ceiling 0 and floor 1500 give 476.
        c.z = c.z < cz + 1024 ? cz + 1024 : c.z;
        c.z = c.z > fz - 1024 ? fz - 1024 : c.z;
    }
    c.horizon = c.horizon < -99 ? -99 : (c.horizon > 299 ? 299 : c.horizon);
    return c;
}

// Step 16: the nearest mirror seen in the last frame, drawn before the main view.
static void draw_mirror(const view_camera_t& c)
{
    if (!tile_seen(TILE_MIRROR))
    {
        return;
    }
    // Cleared before anything is rendered, so a mirror is drawn next frame only if this frame's
    // rendering meets one.
    clear_tile_seen(TILE_MIRROR);
    int32_t best = -1;
    int64_t best_distance = 0;
    for (int32_t i = 0; i < mirror_count && i < MAX_MIRRORS; i++)
    {
        int16_t w = mirror_walls[i];
        if (w < 0 || w >= wall_count)
        {
            continue;
        }
        // The distance is the sum of both axes to the wall's first point, in 64 bits so that far
        // walls do not overflow. At equal distance the earlier mirror stays.
        int64_t d = static_cast<int64_t>(abs32(wrap_sub(walls[w].x, c.x))) + abs32(wrap_sub(walls[w].y, c.y));
        if (best < 0 || d < best_distance)
        {
            best = i;
            best_distance = d;
        }
    }
    // Mirror walls can have lost their mirror tile. If the nearest has, no mirror is drawn; the
    // next one is not tried.
    if (best < 0 || walls[mirror_walls[best]].mask_tile != TILE_MIRROR ||
        !sector_ok(mirror_sectors[best]))
    {
        return;
    }
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t rangle = 0;
    reflect_camera(c.x, c.y, c.z, c.angle, c.horizon, mirror_walls[best], mirror_sectors[best], &rx,
                   &ry, &rangle);
    int32_t kept = view_visibility;
    // Three quarters of the visibility: 512 becomes 384. The main view follows, so the old value
    // must come back.
    view_visibility = (view_visibility >> 1) + (view_visibility >> 2);
    render_scene(rx, ry, c.z, rangle, c.horizon, static_cast<int16_t>(mirror_sectors[best] + 1024));
    // Raised only around the preparation, which is where sprites need to know they are seen in a
    // mirror.
    mirror_drawing = 1;
    prepare_visible_sprites(rx, ry, rangle, c.ratio);
    mirror_drawing = 0;
    render_masked_pass();
    finish_mirror();
    view_visibility = kept;
}

// Step 8: the target of this frame; the rotation drawn afterwards (-1 for the frame itself,
// -2 for the save picture).
static int32_t choose_target(int16_t pn)
{
    const game_settings_t& g = game_settings;
    // The save picture goes first, so it is never tilted.
    if (capture_save_picture != 0)
    {
        ensure_target_tile(TILE_SAVE_PICTURE, SAVE_PICTURE_BYTES, SAVE_PICTURE_LOCK);
        redirect_view_to_tile(TILE_SAVE_PICTURE, 100, 160);
        return -2;
    }
    int32_t roll = players[pn].view_roll;
    if (!((g.tilt != 0 && roll != 0) || g.detail == 0))
    {
        return -1;
    }
    int32_t rot = g.tilt != 0 ? roll : 0;
    ensure_target_tile(TILE_VIEW_TARGET, VIEW_TARGET_BYTES, VIEW_TARGET_LOCK);
    // Detail 0 halves both sides of the target: 200 by 320 becomes 100 by 160.
    int32_t s = 1 - (g.detail != 0 ? 1 : 0);
    // An upright or upside-down view fits 200 by 320. Other tilts need the square, or the corners
    // would be missing.
    if ((rot & 1023) == 0)
    {
        redirect_view_to_tile(TILE_VIEW_TARGET, 200 >> s, 320 >> s);
    }
    else
    {
        redirect_view_to_tile(TILE_VIEW_TARGET, 320 >> s, 320 >> s);
    }
    // At a quarter turn only 200 of the 320 columns reach the screen. The 60 on each side are
    // closed by a top start below the bottom start.
    if ((rot & 1023) == 512)
    {
        int32_t band = 60 >> s;
        int32_t right = 260 >> s;
        for (int32_t i = 0; i < band; i++)
        {
            column_top_start[i] = 1;
            column_bottom_start[i] = 0;
            column_top_start[right + i] = 1;
            column_bottom_start[right + i] = 0;
        }
    }
    // Folds the tilt into 0..256, since the needed size repeats every quarter turn and is the same
    // on both sides of its middle: 400 becomes 112.
    int32_t a = rot & 511;
    a = a > 256 ? 512 - a : a;
    // The range widens so that the turned picture still fills an 8 to 5 screen: 65536 when level,
    // about 75300 at an eighth of a turn.
    set_view_aspect((5 * sin_at(a) + 8 * sin_at(a + 512)) >> 1, view_aspect);
    return rot;
}

static void finish_target(int32_t rot)
{
    if (rot == -1)
    {
        return;
    }
    // Drawing must go back to the frame first, or the target tile would be drawn into itself.
    restore_view_target();
    if (rot == -2)
    {
        // The flag is cleared with the lock, so one request captures one view. Nothing is drawn to
        // the frame this time.
        tile_lock[TILE_SAVE_PICTURE] = SAVE_PICTURE_DONE;
        capture_save_picture = 0;
        return;
    }
    tile_anim[TILE_VIEW_TARGET] &= ~0x00FFFF00;
    int32_t a = rot & 511;
    a = a > 256 ? 512 - a : a;
    // Matches the range set in choose_target. Level, it is 131072, which doubles the half-size
    // target; detail 1 halves it to 65536.
    int32_t scale = 5 * sin_at(a) + 8 * sin_at(a + 512);
    if (game_settings.detail == 1)
    {
        scale >>= 1;
    }
    // The target holds the picture on its side, rows by columns, so a quarter turn is added to
    // stand it up.
    draw_screen_tile(160 << 16, 100 << 16, scale, rot + 512, TILE_VIEW_TARGET, 0, 0, 70, view_left,
                     view_top, view_right, view_bottom);
    tile_lock[TILE_VIEW_TARGET] = TILE_LOCK_LOADED;
}

// Step 6: the view of the game's camera sprite.
static void draw_from_camera_sprite(int32_t r)
{
    int16_t c = game_settings.camera_sprite;
    const sprite_rec& s = sprites[c];
    // The clamped horizon is the frame's own: the sprite is tic state.
    int32_t horizon = s.vel_y < 0 ? -100 : (s.vel_y > 199 ? 300 : s.vel_y);
    int32_t saved = actors[c].saved_angle;
    // Only the angle is interpolated; the sprite's position is used as it stands.
    int32_t angle = angle_between(saved, s.angle, r);
    draw_linked_views(s.x, s.y, s.z, angle, horizon, r);
    render_scene(s.x, s.y, s.z - 1024, angle, horizon, s.sector);
    prepare_visible_sprites(s.x, s.y, angle, r);
    render_masked_pass();
}

// Interpolation is applied, the views are rendered and interpolation is undone, all in one call.
// Linked rooms and the mirror come before the main view, which is drawn over them.
void draw_game_view(int32_t player, int32_t ratio)
{
    const game_settings_t& g = game_settings;
    // Comes before the checks below, so the border is refreshed even when no 3D view follows. The
    // request is used up even if the screen size needs no border.
    if (border_redraw != 0)
    {
        if (g.screen_size > 8)
        {
            draw_view_border();
        }
        border_redraw = 0;
    }
    if (player < 0 || player >= MAX_PLAYERS)
    {
        return;
    }
    int16_t pn = static_cast<int16_t>(player);
    player_rec& p = players[pn];
    // These returns must stay ahead of apply_interpolations, as they would skip its restore.
    if (g.map_mode == 2 || g.help_page != 0 || p.sector < 0 || p.sector >= SECTOR_LIMIT ||
        !sector_ok(p.sector))
    {
        return;
    }
    view_visibility = p.visibility;
    int32_t r = RATIO_FULL;
    // During a pause or a camera view the state of the last tic is shown as it is.
    if (g.tic_pause == 0 && !live_sprite(p.view_sprite))
    {
        r = ratio < 0 ? 0 : (ratio > RATIO_FULL ? RATIO_FULL : ratio);
    }
    // Moves level state to its in-between position. restore_interpolations must follow before the
    // next tic, or the tic would compute from drawn positions.
    apply_interpolations(r);
    if (game_view_seams.camera_view_tick != nullptr)
    {
        game_view_seams.camera_view_tick();
    }
    if (live_sprite(g.camera_sprite))
    {
        draw_from_camera_sprite(r);
    }
    else
    {
        if (live_sprite(p.body_sprite))
        {
            // A scale of 36 gives 0x400000 / 64 = 65536, the normal range. A smaller body gets a
            // wider one.
            int32_t range = 0x400000 / (sprites[p.body_sprite].scale_y + 28);
            if (range != remembered_range)
            {
                remembered_range = range;
                set_view_aspect(range, view_aspect);
            }
        }
        // Must come before the renders below, so that they all go into the target, and after the
        // body's range, which a tilted view replaces.
        int32_t rot = choose_target(pn);
        view_camera_t c = player_camera(pn, r);
        draw_linked_views(c.x, c.y, c.z, c.angle, c.horizon, c.ratio);
        draw_mirror(c);
        render_scene(c.x, c.y, c.z, c.angle, c.horizon, c.sector);
        prepare_visible_sprites(c.x, c.y, c.angle, c.ratio);
        render_masked_pass();
        finish_target(rot);
        if (rot != -1)
        {
            // The tilted view set its own range: the next frame sets the player's again.
            remembered_range = 0;
        }
    }
    restore_interpolations();
    int32_t standard = g.standard_visibility;
    if (game_clock < visibility_flash_end)
    {
        if (abs32(p.visibility - standard) > 8)
        {
            // Each frame closes a quarter of the gap: from 0 toward 512 it goes to 128, then 224.
            // Within 8 it rests until the flash ends, when the standard is set outright. The frame
            // just drawn used the old value.
            p.visibility += (standard - p.visibility) >> 2;
        }
    }
    else
    {
        p.visibility = standard;
    }
}
