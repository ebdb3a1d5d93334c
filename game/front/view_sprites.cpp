// Preparing the sprites a view collected: shading by sector, hiding, frames by viewing
// angle and by the script's actions, interpolation between tics, shadows and the weapons
// other players carry. Only the copies change, and the actors' shown pictures (view state).
#include <cstdint>
#include <initializer_list>

#include "Engine/src/fixed.h"
#include "Engine/src/render.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/front/game_view.h"
#include "game/loop/settings.h"
#include "game/loop/timer_service.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/spawn.h"

// Turns the list of sprite copies gathered for one view into what gets drawn. A first pass sets
// shades; the main loop then hides, interpolates and chooses the frame by picture, by script
// action and by state words, and a step that returns false ends the work on that copy. In the
// helpers t is the copy being changed and real, taken from t.owner, is the index of the
// simulation's sprite. Carried weapons and shadows are appended to the same list while the loop
// runs, under a status of their own that keeps them from being prepared twice. Beyond the copies,
// the code writes the actors' shown_picture, its own random state and, for one picture, the flash
// end and the viewed player's visibility.
constexpr int16_t STATUS_EXTRA_COPY = 99;
// No more shadows are added once the list holds this many copies; carried weapons go by
// MAX_VIEW_SPRITES instead.
constexpr int32_t SHADOW_ROOM = 1022;
constexpr int16_t CSTAT_TRANSLUCENT = 2;
constexpr int16_t CSTAT_FLIP_X = 4;
constexpr int16_t CSTAT_WALL_ALIGNED = 16;
constexpr int16_t CSTAT_CENTRED = 128;

// Pictures hidden while the adult lock-out is on.
static const int16_t adult_pictures[] = {
    568,  577,  603,  693,  753,  768,  769,  774,  779,  869,  963,  964,  965,  1280, 1289,
    1294, 1298, 1306, 1312, 1317, 1321, 1323, 1324, 1325, 1334, 1335, 1336, 1347, 1358, 1359,
    1395, 2254, 2300, 2301, 2302, 2303, 2304, 2305, 2307, 2308, 2309, 3450, 4427, 4470, 4498,
    4545, 4557, 4560, 4561, 4562, 4591, 4592, 4864, 4866, 4871, 4872, 4874, 4946, 4947, 4957};

// Carried weapon pictures by weapon 1..11.
static const int16_t carried_weapon_pictures[11] = {21, 28, 22, 23, 26, 25, 29, 27, 24, 26, 32};

// The flip bits of some effects come from the view's own numbers: the game's sequence is
// the simulation's.
static uint32_t view_random_state = 1;

// A linear congruential step whose unsigned overflow is meant to wrap; bits 16 to 30 are returned,
// giving 0..32767. From state 1 the next state is 1103527590 and the result 16838. Drawing from
// the simulation's generator here would make its sequence depend on what was in view.
static int32_t view_random()
{
    view_random_state = view_random_state * 1103515245u + 12345u;
    return static_cast<int32_t>((view_random_state >> 16) & 0x7FFF);
}

static bool in(int16_t pic, std::initializer_list<int16_t> list)
{
    for (int16_t v : list)
    {
        if (v == pic)
        {
            return true;
        }
    }
    return false;
}

static bool sector_ok(int32_t s)
{
    return s >= 0 && s < sector_count;
}

// A width scale of 0 is the mark for hidden. The copy keeps its place in the list, and later steps
// may still change its other fields.
static void hide(sprite_rec& t)
{
    t.scale_x = 0;
}

static void sector_shade(sprite_rec& t)
{
    if (!sector_ok(t.sector))
    {
        return;
    }
    const sector_rec& sec = sectors[t.sector];
    int32_t shade = (sec.ceiling_flags & 1) != 0 ? sec.ceiling_shade : sec.floor_shade;
    // The shade is kept at -127 or above, so a sector value of -128 becomes -127.
    t.shade = static_cast<int8_t>(shade == -128 ? -127 : shade);
}

// Reads the sector of the real sprite, not of the copy; a floor palette of 0 means no override and
// leaves the copy's own palette.
static void sector_palette(sprite_rec& t, int16_t real)
{
    int16_t s = sprites[real].sector;
    if (sector_ok(s) && sectors[s].floor_palette != 0)
    {
        t.palette = sectors[s].floor_palette;
    }
}

static void set_flip(sprite_rec& t, bool on)
{
    t.cstat = static_cast<int16_t>(on ? (t.cstat | CSTAT_FLIP_X) : (t.cstat & ~CSTAT_FLIP_X));
}

// A frame of views 0..half drawn for a full turn of 2 * half views: the far side mirrored.
static int32_t folded_view(sprite_rec& t, int32_t k, int32_t half, int32_t full)
{
    // With half 4 and full 8, view 6 becomes view 2 mirrored; with half 3 and full 7, view 5
    // becomes view 2 mirrored. The flip bit is also cleared for the near side, so a flip the copy
    // came with does not survive.
    set_flip(t, k > half);
    return k > half ? full - k : k;
}

// The frame of eight views of a sprite turned away from the camera by angle.
static int32_t eight_way_frame(sprite_rec& t, int32_t camera_angle)
{
    // A turn is 2048 units and a view 256. The 3200 is a full turn that keeps the sum positive for
    // angles within one turn, a half turn, and 128 to round to the nearest view. A sprite turned
    // 1024 from the camera angle gives 4224 >> 8 = 16, view 0; one turned 512 gives 14, view 6,
    // drawn as 2 mirrored.
    return folded_view(t, ((t.angle - camera_angle + 3200) >> 8) & 7, 4, 8);
}

// The view of a sprite seen from the camera: 0..12 from the side it shows.
static int32_t side_view(const sprite_rec& s, int32_t cx, int32_t cy)
{
    int32_t to_camera = vector_angle(wrap_sub(s.x, cx), wrap_sub(s.y, cy));
    // The direction runs from the camera to the sprite, so this view depends on position as well
    // as angle. A sprite facing straight away gives -896 & 2047 = 1152, view 6; one facing the
    // camera gives 128, view 0. View 12 covers just the last 8 units, 2040..2047.
    return ((s.angle - to_camera - 896) & 2047) / 170;
}

// The vel_y of a player's sprite serves as the player number, but is believed at first only if
// that player's body_sprite points back. Otherwise the players are searched, and a body nobody
// owns any more falls back to its vel_y, or to 0 when that is out of range. The result can thus
// index players without a check.
static int16_t player_of(int16_t real)
{
    int16_t v = sprites[real].vel_y;
    if (v >= 0 && v < MAX_PLAYERS && players[v].body_sprite == real)
    {
        return v;
    }
    for (int16_t p = 0; p < MAX_PLAYERS; p++)
    {
        if (players[p].body_sprite == real)
        {
            return p;
        }
    }
    return v >= 0 && v < MAX_PLAYERS ? v : 0;
}

// Runs over the whole list before the main loop, so the picture rules there can override a shade
// set here, and no appended copy is touched.
static void shade_pass(int32_t cangle)
{
    const game_settings_t& g = game_settings;
    for (int32_t i = 0; i < view_sprite_count; i++)
    {
        sprite_rec& t = view_sprites[i];
        int16_t real = t.owner;
        if (real < 0 || real >= SPRITE_LIMIT)
        {
            continue;
        }
        int16_t pic = t.tile;
        if (in(pic, {550, 672, 673, 674, 1226, 4389}))
        {
            // A shade of 127 is kept as it is instead of being replaced by the sector's.
            if (t.shade != 127)
            {
                sector_shade(t);
            }
        }
        else if (pic == 680)
        {
            // Counts from the real sprite's tile, so the frame does not build on whatever tile the
            // copy holds.
            t.tile = static_cast<int16_t>(sprites[real].tile + eight_way_frame(t, cangle));
            sector_shade(t);
        }
        else if (in(pic, {925, 926, 1007, 1008, 1009, 1046}))
        {
        }
        else if (pic >= 2296 && pic <= 2299)
        {
            if (g.lockout != 0)
            {
                hide(t);
                t.shade = 16;
            }
            else
            {
                t.shade = static_cast<int8_t>(t.palette == 6 ? -127 : 16);
            }
        }
        else if (in(pic, {546, 547, 548, 549, 952}))
        {
            t.shade = 16;
        }
        else if (in(pic, {3190, 3200, 3210}))
        {
            if (g.respawn_markers == 0)
            {
                hide(t);
            }
        }
        else if (pic >= 2370 && pic <= 2377)
        {
            sector_shade(t);
        }
        else if ((t.cstat & CSTAT_WALL_ALIGNED) == 0 && !(is_enemy(real) && sprites[real].aux > 0) &&
                 t.status != STATUS_PLAYERS)
        {
            sector_shade(t);
        }
    }
}

// Appends a copy of t (an extra copy, not prepared again); null when the array is full.
static sprite_rec* append_copy(const sprite_rec& t, int32_t limit)
{
    if (view_sprite_count >= limit)
    {
        return nullptr;
    }
    sprite_rec& c = view_sprites[view_sprite_count++];
    c = t;
    c.status = STATUS_EXTRA_COPY;
    return &c;
}

// Step 2: the copy part of the way from where it was at the last tic.
static void interpolate(sprite_rec& t, int16_t real, int32_t r)
{
    const sprite_rec& s = sprites[real];
    int32_t w = RATIO_FULL - r;
    if (s.tile == PICTURE_PLAYER && s.owner >= 0)
    {
        const player_rec& p = players[player_of(real)];
        if (p.view_sprite < 0)
        {
            t.x = low32(t.x - static_cast<int64_t>(wrap_sub(p.pos_x, p.last_x)) * w / RATIO_FULL);
            t.y = low32(t.y - static_cast<int64_t>(wrap_sub(p.pos_y, p.last_y)) * w / RATIO_FULL);
            // The height is rebuilt from the player's own position rather than corrected from t.z.
            // Heights grow downward, so the body's origin lies 10240 below that position.
            t.z = low32(p.prev_z + static_cast<int64_t>(wrap_sub(p.pos_z, p.prev_z)) * r / RATIO_FULL + 10240);
            return;
        }
    }
    // Copies of other statuses stay where the simulation has them.
    bool moving = (t.status == STATUS_SCENERY && s.tile != 1221) || t.status == STATUS_ACTORS ||
                  t.status == STATUS_PROJECTILES || t.status == STATUS_MISC ||
                  t.status == STATUS_STANDABLES || t.status == STATUS_PLAYERS;
    if (moving)
    {
        const actor_rec& a = actors[real];
        t.x = low32(t.x - static_cast<int64_t>(wrap_sub(s.x, a.prev_x)) * w / RATIO_FULL);
        t.y = low32(t.y - static_cast<int64_t>(wrap_sub(s.y, a.prev_y)) * w / RATIO_FULL);
        t.z = low32(t.z - static_cast<int64_t>(wrap_sub(s.z, a.prev_z)) * w / RATIO_FULL);
    }
}

// The player picture's rules; false when the copy is done with (hidden or a left body).
static bool prepare_player(sprite_rec& t, int16_t real, int32_t cangle)
{
    const game_settings_t& g = game_settings;
    const sprite_rec& s = sprites[real];
    int16_t pn = player_of(real);
    const player_rec& p = players[pn];
    if (t.palette == 1)
    {
        t.z -= 4608;
    }
    if (p.third_person > 0 && p.view_sprite < 0)
    {
        t.cstat = static_cast<int16_t>(t.cstat | CSTAT_TRANSLUCENT);
    }
    // The viewer's own weapon is left out in the direct view, but shown in a mirror.
    bool other = mirror_drawing != 0 || pn != view_player || s.owner == -1;
    if (other && g.player_count > 1 && g.show_weapon != 0 && p.body_sprite >= 0 && p.body_sprite < SPRITE_LIMIT &&
        sprites[p.body_sprite].aux > 0 &&
        p.weapon >= 1 && p.weapon <= 11)
    {
        sprite_rec* c = append_copy(t, MAX_VIEW_SPRITES);
        if (c != nullptr)
        {
            // Weapon numbers start at 1, hence the - 1: weapon 5 takes entry 4, picture 26, and
            // the smaller size of 10. The range test above keeps the index inside the 11 entries.
            c->tile = carried_weapon_pictures[p.weapon - 1];
            c->cstat = 0;
            c->palette = 0;
            c->z = s.owner < 0 ? t.z - 13056 : p.pos_z - 3072;
            uint8_t size = p.weapon == 5 ? 10 : 16;
            c->scale_x = size;
            c->scale_y = size;
        }
    }
    const actor_rec& a = actors[real];
    if (s.owner == -1)
    {
        int32_t k = eight_way_frame(t, cangle);
        // The body's pictures come in blocks of views: 390 further on for a sector with lotag 2,
        // 60 further on when the body is more than 0x4000 above its floor.
        if (sector_ok(s.sector) && sectors[s.sector].lotag == 2)
        {
            k += 390;
        }
        else if (a.floor_z - s.z > 0x4000)
        {
            k += 60;
        }
        t.tile = static_cast<int16_t>(t.tile + k);
        t.palette = p.body_pal;
        return false;
    }
    if (p.view_sprite < 0 && sector_ok(s.sector) && (sectors[s.sector].lotag & 2047) != 1)
    {
        // The lift of a standing body is drawn on the copy: the real sprite is tic state.
        int32_t d = t.z + 768 - a.floor_z;
        t.offset_y = 0;
        if (d > 1024 && s.scale_x >= 33 && s.aux >= 1)
        {
            t.offset_y = static_cast<int8_t>(d / (s.scale_x * 4));
        }
    }
    // In first person the camera sits inside this body. Mirrors, outside cameras and third person
    // still need it, so each of them prevents the hiding.
    if (g.camera_sprite < 0 && p.view_sprite < 0 && mirror_drawing == 0 && p.third_person == 0 &&
        (g.player_count < 2 || pn == view_player))
    {
        t.owner = -1;
        hide(t);
        return false;
    }
    sector_palette(t, real);
    if (a.floor_z < t.z && s.scale_x < 32)
    {
        t.z = a.floor_z;
    }
    return true;
}

// Step 3; false when the rest of the steps are skipped.
static bool by_picture(sprite_rec& t, int16_t real, int32_t cx, int32_t cy, int32_t cangle)
{
    const game_settings_t& g = game_settings;
    const sprite_rec& s = sprites[real];
    const actor_rec& a = actors[real];
    int16_t pic = s.tile;
    bool lock_hidden = g.lockout != 0 && s.palette == 2;
    if (pic == 46)
    {
        // The index goes through the sine table once every 128 counts of game_clock, so the shade
        // pulses at that period.
        t.shade = static_cast<int8_t>(sine_table[((game_clock & 127) * 16) & 2047] >> 10);
        return false;
    }
    if (pic == 100)
    {
        t.z -= 1024;
    }
    else if (pic == 499 || pic == 502)
    {
        int16_t o = s.owner;
        if (o >= 0 && o < SPRITE_LIMIT && actors[o].state[0] == 1)
        {
            t.tile = 351;
            t.scale_x = static_cast<uint8_t>(t.scale_x + 8);
            t.scale_y = static_cast<uint8_t>(t.scale_y + 8);
            // The mask 12 covers two flip bits, each set or not by chance; a bit already on stays
            // on.
            t.cstat = static_cast<int16_t>(t.cstat | (view_random() & 12));
        }
    }
    else if (in(pic, {550, 672, 673, 674, 1226}))
    {
        if (t.palette == 6)
        {
            t.shade = -127;
        }
        if (lock_hidden)
        {
            hide(t);
            return false;
        }
    }
    else if (pic == 661)
    {
        if (sector_ok(t.sector) && sectors[t.sector].floor_tile == 200)
        {
            t.palette = 7;
        }
        else
        {
            sector_palette(t, real);
        }
    }
    else if (in(pic, {1233, 1234, 4389, 4410, 4411, 4460, 4461}))
    {
        if (lock_hidden)
        {
            hide(t);
            return false;
        }
    }
    else if (pic == PICTURE_PLAYER)
    {
        return prepare_player(t, real, cangle);
    }
    else if (pic == 1518)
    {
        t.z += 6144;
    }
    else if (in(pic, {1520, 1528, 1536, 1768, 1772, 1776, 2201, 2205, 2209, 2245, 2250, 2255, 2260,
                      2265, 2286}) ||
             (pic >= 2390 && pic <= 2397) || in(pic, {2400, 2404, 2408, 2412, 2416}))
    {
        // The list above mixes two groups: those in 2390..2416 stay visible under the lock-out and
        // skip the palette 6 rule.
        if (pic < 2390 || pic > 2416)
        {
            if (g.lockout != 0)
            {
                hide(t);
            }
            if (t.palette == 6)
            {
                // With the 6 taken off further down, such a copy leaves this function at shade
                // -126.
                t.shade = -120;
            }
        }
        // The vel_y of this picture then holds the tile to show; a negative value means there is
        // none, and the state frame is used.
        if (pic == 2400 && a.hit_picture == 3400 && s.vel_y >= 0)
        {
            t.tile = s.vel_y;
        }
        else
        {
            t.tile = static_cast<int16_t>(t.tile + a.state[0]);
        }
        t.shade = static_cast<int8_t>(t.shade - 6);
        sector_palette(t, real);
    }
    else if (pic == 1646 || pic == 2448)
    {
        t.tile = static_cast<int16_t>(pic + ((game_clock >> 4) & 3));
    }
    else if (pic == 1960 || pic == 2605)
    {
        int32_t d = side_view(s, cx, cy);
        bool flip = d >= 7;
        // Views 7..12 reuse views 5..0 mirrored, so d ends in 0..6: view 9 becomes 3 with the flip
        // on.
        d = flip ? 12 - d : d;
        if (pic == 1960)
        {
            if (abs32(a.state[3]) < 65)
            {
                // This equals 1960 + d, so d 3 gives 1963. With state[3] at 65 or more either way
                // the copy keeps its tile, but the flip below still applies.
                t.tile = static_cast<int16_t>(1967 + d - 7);
            }
        }
        else
        {
            // Both arms come to 2605 + d: for view 9, d is 3 and 2617 - 9 = 2608 = 2605 + 3.
            t.tile = static_cast<int16_t>(flip ? 2617 - (12 - d) : 2605 + d);
        }
        set_flip(t, flip);
    }
    else if (pic == 2270 || pic == 2310)
    {
        int16_t o = s.owner;
        if (o >= 0 && o < SPRITE_LIMIT && sprites[o].status == STATUS_PLAYERS)
        {
            int16_t holder = player_of(o);
            if (mirror_drawing != 0 || holder != view_player || players[holder].third_person != 0)
            {
                // The copy is moved to its holder's place and a little toward the camera, so that
                // it stands in front of the body. Adding 512, a quarter turn, to the sine index
                // gives the cosine for x.
                int32_t ang = vector_angle(wrap_sub(cx, t.x), wrap_sub(cy, t.y));
                t.angle = static_cast<int16_t>(ang);
                t.x = wrap_add(sprites[o].x, sine_table[(ang + 512) & 2047] >> 10);
                t.y = wrap_add(sprites[o].y, sine_table[ang & 2047] >> 10);
            }
            else
            {
                hide(t);
            }
        }
    }
    else if (pic == 2566)
    {
        return false;
    }
    else if (pic == 2590)
    {
        if (t.status == STATUS_MISC)
        {
            int16_t o = s.owner;
            const player_rec& v = players[view_player];
            if (o >= 0 && o < SPRITE_LIMIT && v.body_sprite >= 0 && v.body_sprite < SPRITE_LIMIT)
            {
                const sprite_rec& os = sprites[o];
                int32_t a1 = vector_angle(wrap_sub(os.x, v.pos_x), wrap_sub(os.y, v.pos_y));
                int32_t a2 = vector_angle(wrap_sub(os.x, t.x), wrap_sub(os.y, t.y));
                // The angle difference is brought into -1024..1023 first, so crossing zero does no
                // harm: 2000 becomes 3024 & 2047 = 976, less 1024 is -48. At 513 or more, over a
                // quarter turn, the copy and the viewer are on different sides of the owner.
                if (abs32(((a1 - a2 + 1024) & 2047) - 1024) >= 513)
                {
                    const sprite_rec& vb = sprites[v.body_sprite];
                    // Distances are sums of the x and y differences, not true lengths, which is
                    // enough to compare them. The copy is hidden when it lies nearer to the owner
                    // than the viewer's body does.
                    int64_t dt = int64_t{abs32(wrap_sub(t.x, os.x))} + abs32(wrap_sub(t.y, os.y));
                    int64_t dv = int64_t{abs32(wrap_sub(vb.x, os.x))} + abs32(wrap_sub(vb.y, os.y));
                    if (dt < dv)
                    {
                        hide(t);
                    }
                }
            }
        }
        return false;
    }
    else
    {
        sector_palette(t, real);
    }
    return true;
}

// Step 4: the frame of the actor's current action, by the view it shows the camera.
static void animate_by_script(sprite_rec& t, int16_t real, int32_t cx, int32_t cy, int32_t cangle)
{
    const sprite_rec& s = sprites[real];
    actor_rec& a = actors[real];
    if (s.tile < 0 || s.tile >= MAX_PICTURES || actor_entry[s.tile] == 0)
    {
        return;
    }
    int32_t action = a.state[STATE_ACTION];
    // An action is a negated index into script_words, and 0 or above means no action to animate.
    // Negating in 64 bits keeps the lowest 32-bit value from overflowing, and the 4 leaves room
    // for the words read after the index.
    if (action >= 0 || -static_cast<int64_t>(action) + 4 >= MAX_SCRIPT_WORDS)
    {
        if (mirror_drawing != 0)
        {
            t.cstat = static_cast<int16_t>(t.cstat | CSTAT_FLIP_X);
        }
        return;
    }
    const int32_t* words = &script_words[-action];
    int32_t start = words[0];
    // Word 2 is the number of views drawn for each frame; it picks the rule for k and is also the
    // distance between frames. A count without a case uses view 0.
    int32_t v = words[2];
    int32_t k = 0;
    switch (v)
    {
    case 2:
        k = ((s.angle - cangle - 128) & 256) == 0 ? 1 : 0;
        break;
    case 3:
    case 4:
        // Steps of 128 units mean the 8 views are used up in half a turn, so opposite directions
        // look alike. A difference of 512 gives 4 + 1 = 5, drawn as view 2 mirrored.
        k = folded_view(t, (((s.angle - cangle) >> 7) + 1) & 7, 3, 7);
        break;
    case 5:
    {
        int32_t to_camera = vector_angle(wrap_sub(s.x, cx), wrap_sub(s.y, cy));
        k = folded_view(t, ((s.angle - to_camera + 3200) >> 8) & 7, 4, 8);
        break;
    }
    case 7:
        k = folded_view(t, side_view(s, cx, cy), 6, 12);
        break;
    case 8:
        k = ((s.angle - cangle + 3200) >> 8) & 7;
        // All 8 views are drawn, so a flip carried over from the sprite would show the wrong side.
        set_flip(t, false);
        break;
    default:
        k = 0;
        break;
    }
    // With tile 2000, start 10, frame 3, 5 views and k 2 this is 2000 + 10 + 15 + 2 = 2027.
    int64_t pic = int64_t{t.tile} + start + int64_t{a.state[STATE_FRAME]} * v + k;
    // A tile of width 0 has no picture. Stepping back by v goes to an earlier frame of the same
    // view, from 2027 to 2022, until one with a picture is found.
    while (v > 0 && pic > 0 && pic < TILE_LIMIT && tile_width[pic] == 0)
    {
        pic -= v;
    }
    if (pic >= 0 && pic < TILE_LIMIT)
    {
        t.tile = static_cast<int16_t>(pic);
    }
    // A negative shown_picture is the countdown used by cast_shadow and must not be overwritten
    // here.
    if (a.shown_picture >= 0)
    {
        a.shown_picture = t.tile;
    }
}

// Step 5: a shadow on the floor below enemies and players; false when the copy waits.
static bool cast_shadow(sprite_rec& t, int16_t real)
{
    const sprite_rec& s = sprites[real];
    actor_rec& a = actors[real];
    bool casts = t.status == STATUS_FOLLOWERS || is_enemy(real) ||
                 (s.tile == PICTURE_PLAYER && s.owner >= 0);
    if (!casts || in(s.tile, {551, 979, 1890, 4427}))
    {
        return true;
    }
    if (a.shown_picture < 0)
    {
        // Counts up once per prepared copy, not per tic. Returning false keeps the main loop from
        // storing a tile over the count before it reaches 0.
        a.shown_picture++;
        return false;
    }
    if (game_settings.shadows != 0 && view_sprite_count < SHADOW_ROOM && sector_ok(t.sector))
    {
        const sector_rec& sec = sectors[t.sector];
        // The actor's floor_z is used where the low byte of the lotag is 0..2; elsewhere, and for
        // the listed exceptions, the sector's floor height is.
        bool own_floor = (sec.lotag & 255) <= 2 && t.status != STATUS_PROJECTILES &&
                         t.status != STATUS_MISC && s.tile != 1880 && s.tile != 1920;
        int32_t floor = own_floor ? a.floor_z : sec.floor_height;
        // A shadow needs the copy less than 2048 above the floor and the viewer above that floor;
        // from below it would not be seen.
        if (floor - t.z < 2048 && players[view_player].pos_z < floor)
        {
            if (t.scale_y < 4)
            {
                t.scale_y = 4;
            }
            sprite_rec* c = append_copy(t, SHADOW_ROOM);
            if (c != nullptr)
            {
                // An eighth of the height flattens the shadow: a scale of 32 becomes 4.
                c->scale_y = static_cast<uint8_t>(t.scale_y >> 3);
                c->shade = 127;
                c->palette = 4;
                c->cstat = static_cast<int16_t>(c->cstat | CSTAT_TRANSLUCENT);
                c->z = floor;
            }
        }
    }
    const player_rec& v = players[view_player];
    // Comes after the shadow was copied, so night vision brightens the enemy or player while its
    // shadow keeps palette 4 and shade 127.
    if (v.night_vision_amount > 0 && v.night_vision_on != 0)
    {
        t.shade = 0;
        t.palette = 6;
    }
    return true;
}

// Step 6: frames kept in the actors' state words, and glowing pictures.
static void by_picture_again(sprite_rec& t, int16_t real, int32_t cangle)
{
    const sprite_rec& s = sprites[real];
    const actor_rec& a = actors[real];
    int16_t pic = s.tile;
    int16_t o = s.owner;
    bool owner_ok = o >= 0 && o < SPRITE_LIMIT;
    switch (pic)
    {
    case 578:
        t.tile = static_cast<int16_t>(578 + a.state[2]);
        return;
    case 621:
    case 1267:
        t.tile = static_cast<int16_t>(t.tile + eight_way_frame(t, cangle));
        return;
    case 1360:
        // The real sprite's shade serves as a frame counter here, two steps to a frame: shade 6
        // shows the fourth picture.
        t.tile = static_cast<int16_t>(t.tile + (s.shade >> 1));
        t.shade = -127;
        return;
    case 1380:
        t.tile = static_cast<int16_t>(1380 + a.state[1]);
        return;
    case 1420:
        // Two blocks of five views: the second is used while state[0] is below 4.
        t.tile = static_cast<int16_t>(1420 + (a.state[0] < 4 ? 5 : 0) + eight_way_frame(t, cangle));
        if (owner_ok)
        {
            t.shade = sprites[o].shade;
        }
        return;
    case 2270:
    case 2271:
    case 2310:
    case 2311:
        // Copies whose owner is picture 908 or 910 keep their height; the others are put on the
        // sector's floor.
        if (!(owner_ok && (sprites[o].tile == 908 || sprites[o].tile == 910)) && sector_ok(t.sector))
        {
            t.z = sectors[t.sector].floor_height;
        }
        t.shade = -127;
        return;
    case 2533:
    case 2535:
        if (pic == 2533)
        {
            t.tile = static_cast<int16_t>(t.tile + (a.state[0] & 1));
        }
        // States 0 and 1 have both flip bits, state 2 keeps only bit 8, and higher states have
        // neither, so the state sets the orientation.
        t.cstat = static_cast<int16_t>(t.cstat | 12);
        if (a.state[0] > 1)
        {
            t.cstat = static_cast<int16_t>(t.cstat & ~4);
        }
        if (a.state[0] > 2)
        {
            t.cstat = static_cast<int16_t>(t.cstat & ~12);
        }
        return;
    case 2567:
        if (sector_ok(t.sector) && sectors[t.sector].lotag == 2)
        {
            t.palette = 8;
        }
        if (owner_ok)
        {
            t.z = sprites[o].z - 768;
        }
        t.shade = -127;
        // Mode 2 beams show only through night vision.
        if (tripwire_mode == 2 && view_player >= 0 && view_player < MAX_PLAYERS &&
            players[view_player].night_vision_on == 0)
        {
            t.scale_y = 0;
        }
        return;
    case 3999:
    case 4095:
        if (owner_ok && sprites[o].status < FREE_LIST)
        {
            const player_rec& v = players[view_player];
            if (o == v.body_sprite && v.third_person == 0)
            {
                t.owner = -1;
            }
            else if ((sprites[o].cstat & 0x8000) == 0)
            {
                // Takes the tile last recorded for the owner, so the copy follows the owner's
                // animation without working the frame out again.
                t.tile = actors[o].shown_picture;
                t.palette = sprites[o].palette;
                t.shade = sprites[o].shade;
                t.angle = sprites[o].angle;
                t.cstat = static_cast<int16_t>(sprites[o].cstat | 2);
            }
        }
        return;
    default:
        break;
    }
    if (in(pic, {100, 1625, 1641, 1646, 1656, 1890, 2219, 2333, 2448, 2536, 2605}))
    {
        t.shade = -127;
        // Tests the copy's final tile, not the sprite's picture, so the flash comes only on that
        // one frame.
        if (t.tile == 1890)
        {
            visibility_flash_end = game_clock + 32;
            players[view_player].visibility = -127;
        }
    }
}

void prepare_visible_sprites(int32_t cx, int32_t cy, int32_t cangle, int32_t r)
{
    // The helpers index players with view_player unchecked, so this test must stay ahead of them.
    if (view_player < 0 || view_player >= MAX_PLAYERS)
    {
        return;
    }
    shade_pass(cangle);
    // The count is read again each round because the steps append copies, which this same loop
    // then reaches.
    for (int32_t i = 0; i < view_sprite_count; i++)
    {
        sprite_rec& t = view_sprites[i];
        int16_t real = t.owner;
        if (real < 0 || real >= SPRITE_LIMIT)
        {
            continue;
        }
        int16_t pic = sprites[real].tile;
        if (pic == PICTURE_EFFECTOR)
        {
            if (sprites[real].lotag == 27 && game_settings.record_state == 1)
            {
                t.cstat = static_cast<int16_t>(t.cstat | CSTAT_CENTRED);
                // While recording, the marker alternates between tiles 11 and 12 every 8 counts of
                // game_clock.
                t.tile = static_cast<int16_t>(11 + ((game_clock >> 3) & 1));
            }
            else
            {
                hide(t);
            }
        }
        else if (game_settings.lockout != 0)
        {
            bool adult = false;
            for (int16_t a : adult_pictures)
            {
                adult = adult || a == pic;
            }
            if (adult)
            {
                hide(t);
                continue;
            }
        }
        if (pic == 4890)
        {
            t.shade = -127;
        }
        // Extra copies were made from copies already interpolated; going on would move them twice
        // and give shadows shadows of their own.
        if (t.status == STATUS_EXTRA_COPY)
        {
            continue;
        }
        interpolate(t, real, r);
        if (!by_picture(t, real, cx, cy, cangle))
        {
            continue;
        }
        animate_by_script(t, real, cx, cy, cangle);
        if (!cast_shadow(t, real))
        {
            continue;
        }
        by_picture_again(t, real, cangle);
        // Recorded after every step that can change the tile, but before the mirror test, so a
        // copy hidden over a mirror floor still leaves its frame for others to use.
        actors[real].shown_picture = t.tile;
        if (sector_ok(t.sector) && sectors[t.sector].floor_tile == TILE_MIRROR)
        {
            hide(t);
        }
    }
}
