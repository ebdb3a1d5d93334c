// The weapon overlay: tiles by weapon and firing step, placed by the sway of the walk, the
// sideways look, the raise and the hard landing.
#include "game/front/weapon_overlay.h"

#include "Engine/src/screen_tile.h"
#include "Engine/src/tables.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "game/front/text.h"
#include "game/loop/settings.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"

// Each frame draw_player_weapon checks the player, draws any spit marks, and then decides whether
// the hands show at all. It gathers position, shade and palette in one overlay_t, which the
// drawing helpers read and do not change. A gesture takes the weapon's place; otherwise the kicks
// come first and then the weapon's tiles, with the firing step choosing the tile and sometimes its
// height. draw_underwater_mask works on its own and uses none of that placement.
constexpr int32_t ONE = 65536;
constexpr int32_t TILE_KICK = 2521;
constexpr int32_t TILE_IDLE_HAND = 2324;
constexpr int32_t TILE_TIP_HAND = 2576;
constexpr int32_t TILE_CARD_HAND = 2563;
constexpr int32_t TILE_CARD_RED = 2568;
constexpr int32_t MAX_OVERLAY_SHADE = 24;

// Where the overlay of one frame is drawn from, and how.
struct overlay_t
{
    const player_rec* p;
    int32_t x;       // the weapon's x offset: sway and shift
    int32_t y;       // the look's arc less the gun's height
    int32_t shade;
    int32_t palette;
};

static int32_t sine(int32_t a)
{
    // The mask wraps any angle, negative ones too, into the 2048 entries of a full turn: 2050
    // reads entry 2 and -1 reads entry 2047.
    return sine_table[a & 2047];
}

static int32_t abs_of(int32_t v)
{
    return v < 0 ? -v : v;
}

static void tile_at(const overlay_t& o, int32_t x, int32_t y, int32_t tile, int32_t flags = 0)
{
    // Half the look angle shifts the tile sideways. Overlay code that calls draw_weapon_sprite_pal
    // directly, to use another palette or origin, has to subtract it itself.
    draw_weapon_sprite_pal(o.x + x - (o.p->look_angle >> 1), o.y + y, tile, o.shade, flags, o.palette);
}

static void draw_kick(const overlay_t& o, int32_t step)
{
    // The extended leg shows for steps 5 to 9 only; the steps before and after share the other
    // tile, so the kick goes out and comes back.
    if (step < 5 || step > 9)
    {
        tile_at(o, 220, 250, TILE_KICK);
    }
    else
    {
        tile_at(o, 160, 214, TILE_KICK + 1);
    }
}

// The hand gestures that replace the weapon; true when one was drawn.
static bool draw_gesture(const overlay_t& o)
{
    const player_rec& p = *o.p;
    if (p.level_end_timer > 0)
    {
        int32_t t = p.level_end_timer > 32 ? 32 : p.level_end_timer;
        // The fist ignores o.x and takes only a quarter of o.y, so the walk barely moves it. The
        // timer counts up to 32, which puts it at most 64 below 180.
        draw_weapon_sprite_pal(160 - (p.look_angle >> 1), 180 + t * 2 - o.y / 4, TILE_FIST, o.shade, 0,
                               o.palette);
        return true;
    }
    if (p.idle_step != 0)
    {
        static const int8_t frames[] = {0, 1, 2, 2, 3, 3, 3, 2, 2, 1, 0};
        int32_t k = p.idle_step >> 1;
        // Each frame lasts two steps, so the eleven entries cover steps up to 21; from step 22 on
        // frame 0 is used.
        int32_t frame = k < static_cast<int32_t>(sizeof(frames)) ? frames[k] : 0;
        tile_at(o, 160, 200 - abs_of(sine(p.idle_step << 6) >> 11), TILE_IDLE_HAND + frame);
        return true;
    }
    if (p.tip_timer > 0)
    {
        tile_at(o, 170, 240 - (p.tip_timer << 1), TILE_TIP_HAND + (p.tip_timer > 13 ? 1 : 0));
        return true;
    }
    if (p.access_timer > 0)
    {
        int32_t pal = p.access_pal;
        int32_t t = p.access_timer;
        int32_t tile = t > 10 ? TILE_CARD_RED : TILE_CARD_HAND + (t > 4 ? 2 : 0);
        // The card's lift is 8 per count below 12 and shrinks again towards 24: a timer of 1 or 23
        // gives 258, and 12 gives 170, the highest point.
        draw_weapon_sprite_pal(o.x + 170 - (p.look_angle >> 1), o.y + 266 - (t < 12 ? t << 3 : (24 - t) << 3),
                               tile, o.shade, 0, pal);
        return true;
    }
    return false;
}

static void draw_weapon(const overlay_t& o, int32_t weapon, int32_t step)
{
    const player_rec& p = *o.p;
    switch (weapon)
    {
    case 0:
        if (step > 0)
        {
            draw_kick(o, step);
        }
        break;
    case 1:
    {
        static const int8_t frames[] = {0, 1, 2, 0, 0};
        // Steps 0 to 4 read the table, 5 to 9 use frame 4, 10 to 19 alternate between 5 and 6, and
        // later steps hold frame 8.
        int32_t frame = step < 5 ? frames[step] : (step < 10 ? 4 : (step < 20 ? 5 + (step & 1) : 8));
        tile_at(o, 183, 244, 2524 + frame);
        break;
    }
    case 2:
    {
        int32_t frame = step == 0 ? 0 : (step < 3 ? 2 : (step < 13 ? 3 : (step < 16 ? 4 : (step < 24 ? 5 : 6))));
        tile_at(o, 146, 202, 2613 + frame);
        break;
    }
    case 3:
        tile_at(o, 168, 260, 2536);
        tile_at(o, 178, 233, 2537);
        if (step >= 5 && step <= 11)
        {
            // Tile 2541 serves steps 5 to 9 and 2542 steps 10 and 11, while the tile creeps up one
            // unit every two steps.
            tile_at(o, 162, 208 - (step >> 1), 2541 + ((step - 5) / 5));
        }
        break;
    case 4:
        tile_at(o, 164, 176, step > 0 && step < 8 ? 2544 + (step >> 1) : 2544);
        break;
    case 5:
        // The hand rises 4 units a step, to 220 at step 10, and is back at 260 from step 11. The
        // tile changes at steps 5 and 9.
        tile_at(o, 190, 260 - (step < 11 ? step << 2 : 0), 2573 + (step > 8 ? 2 : (step > 4 ? 1 : 0)));
        break;
    case 6:
    case 11:
    {
        int32_t glow = abs_of(sine(p.glow_phase) >> 10);
        // Weapon 11 shares the tiles of weapon 6 but forces palette 2, which is why this case
        // cannot go through tile_at.
        int32_t pal = weapon == 11 ? 2 : o.palette;
        draw_weapon_sprite_pal(o.x + 184 - (p.look_angle >> 1), o.y + 240 - glow, 2554 + (step > 0 ? 2 : 0),
                               o.shade, 0, pal);
        draw_weapon_sprite_pal(o.x + 188 - (p.look_angle >> 1), o.y + 240, 2558 + (step > 0 ? 1 : 0), o.shade, 0,
                               pal);
        break;
    }
    case 7:
        tile_at(o, 268, 238, 2509 + (step > 0 && step < 4 ? 1 : 0), 4);
        tile_at(o, 30, 238, 2509 + (step >= 4 ? 2 : 0));
        break;
    case 8:
        tile_at(o, 130, 249, 2563 + (step >> 2 > 3 ? 3 : step >> 2));
        tile_at(o, 152, 249, 2563 + (step >> 2 > 3 ? 3 : step >> 2), 4);
        break;
    case 9:
        tile_at(o, 210, 261, step > 0 ? 2550 + (step & 3) : 2548);
        break;
    case 10:
        tile_at(o, 150, 258, 2570 + (step > 0 ? (step < 5 ? 1 : 2) : 0));
        break;
    default:
        break;
    }
}

// The spit on the view slides down and shrinks as its timer runs down.
static void draw_spit(const player_rec& p, int32_t player)
{
    int32_t t = p.spit_timer;
    // The count is held to the size of the mark arrays, and a negative count draws nothing.
    int32_t n = p.spit_count < 0 ? 0 : (p.spit_count > MAX_SPIT_MARKS ? MAX_SPIT_MARKS : p.spit_count);
    int32_t turn = player >= 0 && player < MAX_PLAYERS ? tic_input[player].turn : 0;
    for (int32_t i = 0; i < n; i++)
    {
        int32_t x = p.spit_x[i] + (sine((i + t) << 6) >> 10) - turn;
        // With the timer at 10 a mark sits 160 below its stored y, at 0 it sits 200 below. Its
        // size falls by 512 per count, and each further mark is 256 larger than the one before.
        int32_t y = p.spit_y[i] - 4 * t + 200;
        int32_t z = 4096 + 512 * t + 256 * i;
        int32_t a = 256 - (abs_of(sine((i + t) << 5)) >> 5);
        draw_screen_tile(x * ONE, y * ONE, z, a, TILE_SPIT_MARK, 0, 0, TILE_DESIGN_UNITS, view_left, view_top,
                         view_right, view_bottom);
    }
}

void draw_player_weapon(int32_t player)
{
    if (player < 0 || player >= MAX_PLAYERS)
    {
        return;
    }
    const player_rec& p = players[player];
    if (p.body_sprite < 0 || p.body_sprite >= SPRITE_LIMIT)
    {
        return;
    }
    const sprite_rec& body = sprites[p.body_sprite];
    // The marks are drawn before the tests below, so they also show when the hands do not.
    if (p.spit_timer > 0)
    {
        draw_spit(p, player);
    }
    // No hands are drawn in a camera or third-person view, nor for a body whose aux (its health)
    // is used up, unless that body has palette 1.
    if (p.view_sprite >= 0 || game_settings.camera_sprite >= 0 || p.third_person != 0 ||
        (body.aux <= 0 && body.palette != 1))
    {
        return;
    }
    overlay_t o{};
    o.p = &p;
    o.shade = body.shade > MAX_OVERLAY_SHADE ? MAX_OVERLAY_SHADE : body.shade;
    if (body.palette == 1)
    {
        o.palette = 1;
    }
    else
    {
        // The floor's palette tints the hands, and the body's own palette is used only where the
        // floor has none.
        int32_t floor_pal = p.sector >= 0 && p.sector < sector_count ? sectors[p.sector].floor_palette : 0;
        o.palette = floor_pal != 0 ? floor_pal : p.body_pal;
    }
    // The raise lowers the gun by its square: 0 leaves it at 80, 4 at 64 and 9 at -1, so it drops
    // faster the further it goes.
    int32_t gun = 80 - p.weapon_raise * p.weapon_raise;
    o.x = 160 - 90 - (sine((p.weapon_sway >> 1) + 512) / 1536) - 58 - p.weapon_shift_x;
    // A body scaled below 32 bobs eight times as fast and with twice the swing.
    gun -= body.scale_y < 32 ? abs_of(sine(p.weapon_sway << 2) >> 9) : abs_of(sine(p.weapon_sway >> 1) >> 10);
    gun -= p.landing_shake << 3;
    o.y = abs_of(p.look_angle) / 9 - gun;
    // A gesture hides the weapon and the quick kick, but not the stomp.
    if (draw_gesture(o))
    {
        if (p.stomp_timer > 0 && p.stomp_timer < 12)
        {
            draw_kick(o, p.stomp_timer);
        }
        return;
    }
    if (p.stomp_timer > 0 && p.stomp_timer < 12)
    {
        draw_kick(o, p.stomp_timer);
    }
    if (p.quick_kick_timer > 0)
    {
        // The timer is turned into a rising step: 9 down to 5 become steps 5 to 9, the extended
        // leg.
        draw_kick(o, 14 - p.quick_kick_timer);
    }
    int32_t weapon = p.lowered_weapon >= 0 ? p.lowered_weapon : p.weapon;
    draw_weapon(o, weapon, p.weapon_step);
}

void draw_underwater_mask(int32_t player)
{
    if (player < 0 || player >= MAX_PLAYERS)
    {
        return;
    }
    const player_rec& p = players[player];
    if (p.mask_on == 0 || p.body_sprite < 0 || p.body_sprite >= SPRITE_LIMIT)
    {
        return;
    }
    int32_t palette = 0;
    if (sprites[p.body_sprite].palette == 1)
    {
        palette = 1;
    }
    else if (p.sector >= 0 && p.sector < sector_count)
    {
        palette = sectors[p.sector].floor_palette;
    }
    int32_t y = game_settings.screen_size > 4 ? 192 : 200;
    // The rims stand 117 units either side of x 160, and unlike the hands they follow neither sway
    // nor look.
    draw_weapon_sprite_pal(43, y, TILE_MASK_RIM, 0, 0, palette);
    draw_weapon_sprite_pal(277, y, TILE_MASK_RIM, 0, TILE_MIRROR_Y, palette);
}
