// The player's sector checks, the use key and the switches.
#include "game/sim/use_key.h"

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/tables.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/loop/utils.h"
#include "game/script/motion.h"
#include "game/script/script_tables.h"
#include "game/sim/game_tic.h"
#include "game/sim/hit_reactions.h"
#include "game/sim/player.h"
#include "game/sim/sector_local.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/sector_seams.h"
#include "game/sim/switches.h"

// Once called for a player, the checks run in a fixed order: special tags of the sector underfoot,
// then leaving a camera view, then the use key behind a latch. A use casts a ray from the eye and
// searches for a nearby tag, and what it finds decides whether a sprite, a wall switch or a sector
// mechanism is operated. Switches flip the pictures of their tag group and then fire effectors,
// activators, force fields and master switches under that tag. Contact with harmful walls and
// sprites comes in separately and shares the hurt delay and health held in the player record and
// body sprite.
constexpr int16_t LOTAG_ENDING = -2;
constexpr int16_t LOTAG_LEVEL_EXIT = -1;
constexpr int16_t LOTAG_SECRET = 32767;
// A sector lotag in this range carries a sound number as its offset from 10000: 10005 plays sound
// 5.
constexpr int16_t LOTAG_SOUND_FIRST = 10000;
constexpr int16_t LOTAG_SOUND_LAST = 16382;
constexpr int16_t LOTAG_UNDERWATER = 2;

constexpr int16_t QUOTE_SECRET = 9;
constexpr int16_t QUOTE_SWITCH_ON = 2;
constexpr int16_t QUOTE_SWITCH_OFF = 15;
constexpr int16_t QUOTE_NEED_KEY = 70;  // 70, 71, 72 by the switch's palette

constexpr int16_t SOUND_SWITCH = 76;
constexpr int16_t SOUND_COMBINATION = 272;
constexpr int16_t SOUND_COMBINATION_OPEN = 83;
constexpr int16_t SOUND_SEARCH = 207;
constexpr int16_t SOUND_SEARCH_2 = 209;
constexpr int16_t SOUND_HURT = 211;
constexpr int16_t SOUND_CAMERA_ON = 212;
constexpr int16_t SOUND_HEALTH_UP = 36;
constexpr int16_t SOUND_RELIEF = 28;
constexpr int16_t SOUND_RELIEF_BUSY = 79;
constexpr int16_t SOUND_SHOCK = 21;

constexpr int16_t PICTURE_ACCESS_SWITCH = 130;
constexpr int16_t PICTURE_ACCESS_SWITCH_2 = 170;
constexpr int16_t PICTURE_FOUR_WAY = 146;  // 146..149
constexpr int16_t PICTURE_WALL_STUCK = 140;  // 140 and 141 do not flip on walls
constexpr int16_t PICTURE_MIRROR = 560;
constexpr int16_t PICTURE_HURT_SPRITE = 911;
constexpr int16_t PICTURE_RIPPLE_FIELD = 230;
constexpr int16_t PICTURE_SECRET_BUTTON = 142;
constexpr int16_t PICTURE_VIEW_SCREEN = 499;
constexpr int16_t PICTURE_VIEW_SCREEN_2 = 502;
constexpr int16_t PICTURE_HEALTH_STATION = 563;
constexpr int16_t PICTURE_RELIEF = 569;
constexpr int16_t PICTURE_RELIEF_2 = 571;
constexpr int16_t PICTURE_SHOCK = 1069;

constexpr int16_t EFFECT_LIGHT_SWITCH = 12;
constexpr int16_t EFFECT_DROPPING = 21;
constexpr int16_t EFFECT_CONVEYOR = 24;
constexpr int16_t EFFECT_PISTON = 25;
constexpr int16_t EFFECT_CONVEYOR_2 = 34;

constexpr uint8_t MODE_TYPING = 0x10;  // mode_flags: the player types a message

constexpr int32_t HURT_DAMAGE = 5;
constexpr int16_t HURT_DELAY = 16;
constexpr int16_t RIPPLE_DELAY = 26;
constexpr int32_t CAMERA_LEAVE_SPEED = 768;
constexpr int32_t SEARCH_REACH = 512;
constexpr int32_t RELIEF_TICS = 5720;
constexpr int16_t RELIEF_HOLD = 58;

// The player's body sprite when it is live, else -1.
static int16_t body_of(int16_t player)
{
    // player_sector_checks and player_wall_contact stop on -1, which is why the helpers they call
    // index sprites with body without testing it again.
    int16_t b = players[player].body_sprite;
    return live_sprite(b) ? b : -1;
}

static void tint(player_rec& p, uint8_t r, uint8_t g, uint8_t b, int32_t time)
{
    p.tint_r = r;
    p.tint_g = g;
    p.tint_b = b;
    p.tint_time = time;
}

// The view palette of a player looking into the sector.
static void palette_for_sector(player_rec& p, int16_t sector)
{
    // With an invalid sector the palette stays as it was.
    if (!sector_is_valid(sector))
    {
        return;
    }
    int16_t c = sectors[sector].ceiling_tile;
    // Night vision and ceiling tiles 200 to 202 win over the underwater tag, so the order of these
    // tests matters.
    if (p.night_vision_on != 0 || (c >= 200 && c <= 202))
    {
        p.view_palette = VIEW_PALETTE_SLIME;
    }
    else if (sectors[sector].lotag == LOTAG_UNDERWATER)
    {
        p.view_palette = VIEW_PALETTE_WATER;
    }
    else
    {
        p.view_palette = VIEW_PALETTE_BASE;
    }
}

// Puts the player back at the saved position and angle. It is reached by moving, by the leave
// action, and from watch_camera when no further camera matches the screen.
void leave_camera_view(int16_t player)
{
    player_rec& p = players[player];
    p.pos_x = p.safe_x;
    p.pos_y = p.safe_y;
    p.pos_z = p.prev_z;
    p.angle = p.prev_angle;
    // A negative view_sprite is how the rest of the code tells that no camera is being watched.
    p.view_sprite = -1;
    // The sector must be looked up after x and y are restored, because it is derived from them,
    // and before the palette is set.
    locate_sector(p.pos_x, p.pos_y, &p.sector);
    if (sector_seams.set_player_palette != nullptr)
    {
        sector_seams.set_player_palette(player);
    }
    // A non-zero vel_y marks a camera as already shown, and watch_camera skips such cameras.
    // Clearing the marks lets the next use of a screen begin again with its first camera.
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_ACTORS); w.sprite >= 0; w.step())
    {
        if (sprites[w.sprite].tile == PICTURE_CAMERA_SPRITE)
        {
            sprites[w.sprite].vel_y = 0;
        }
    }
    // The key belongs to this machine: only its own player's camera exit releases it.
    if (player == my_player)
    {
        key_state[KEY_ESCAPE] = 0;
    }
}

// Moves on to the next level. A non-zero level_exit_value takes precedence and is cleared once
// used, so it redirects a single level change.
void advance_level()
{
    game_settings_t& g = game_settings;
    if (g.level_exit_value != 0)
    {
        g.level = g.level_exit_value;
        g.chosen_level = g.level;
        g.level_exit_value = 0;
        return;
    }
    g.level++;
    // Levels count from 0. In episode 0, level 5 steps to 6 and wraps to 0; in the other episodes
    // the wrap comes after level 10.
    if ((g.episode == 0 && g.level > 5) || (g.episode != 0 && g.level > 10))
    {
        g.level = 0;
    }
    g.chosen_level = g.level;
}

// Every player of the chain sees the level end.
static void end_level_for_all()
{
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    for (int32_t k = 0; k < n; k++)
    {
        // This is an assignment, not an OR, so whatever mode bits the player had before are
        // replaced.
        players[chain[k]].mode_flags = PLAYER_MODE_END_OF_LEVEL;
    }
}

// Combination pictures come in off and on pairs: 162 and 163, 166 and 167, 1142 and 1143. They
// flip one at a time and fire only when the whole group is right.
static bool is_combination(int16_t p)
{
    return p == 162 || p == 163 || p == 166 || p == 167 || p == 1142 || p == 1143;
}

// The picture a switch shows once flipped; itself when it does not flip; -1 for no switch.
static int16_t flipped(int16_t p)
{
    // Most pictures are pairs that step up and back down. 130 and 170 step up only: 131 and 171
    // have no case, so a flipped access switch no longer counts as a switch.
    switch (p)
    {
    case 130:
    case 132:
    case 134:
    case 136:
    case 138:
    case 140:
    case 162:
    case 164:
    case 166:
    case 168:
    case 170:
    case 712:
    case 860:
    case 862:
    case 864:
    case 1111:
    case 1122:
    case 1142:
        return static_cast<int16_t>(p + 1);
    case 133:
    case 135:
    case 137:
    case 139:
    case 141:
    case 163:
    case 165:
    case 167:
    case 169:
    case 713:
    case 861:
    case 863:
    case 865:
    case 1112:
    case 1123:
    case 1143:
        return static_cast<int16_t>(p - 1);
    // The four-way switch cycles 146, 147, 148, 149 and back to 146.
    case 146:
    case 147:
    case 148:
        return static_cast<int16_t>(p + 1);
    case 149:
        return 146;
    default:
        return -1;
    }
}

// Whether a combination switch shows its right position.
static bool combination_right(int16_t p, int16_t hitag)
{
    // Hitag 0 asks for the off picture and hitag 1 for the on picture. With another hitag the
    // switch is never right.
    bool off = p == 162 || p == 166 || p == 1142;
    bool on = p == 163 || p == 167 || p == 1143;
    return (off && hitag == 0) || (on && hitag == 1);
}

// The walls and status-0 sprites of the tag flip; for a combination switch only the operated
// one flips and the others are counted. Returns whether every switch of the group is right.
static bool flip_switches(int16_t tag, int16_t index, int32_t kind, int16_t picture)
{
    bool combination = is_combination(picture);
    // Both counts start at 1 for the operated switch, which is flipped but not counted below. With
    // two others of which one is right, group is 3 and right is 2, so the group is unsolved. For
    // an ordinary switch both stay at 1 and the result is true.
    int32_t group = 1;
    int32_t right = 1;
    auto visit = [&](int16_t* tile, int16_t hitag, bool operated, bool on_wall) {
        int16_t p = *tile;
        int16_t f = flipped(p);
        // Walls and sprites can share the lotag without being switches; they keep their picture.
        if (f < 0)
        {
            return;
        }
        if (is_combination(p))
        {
            // A combination switch flips only under the player's hand. If an ordinary switch with
            // the same tag was used, combination switches neither flip nor count.
            if (operated)
            {
                *tile = f;
            }
            else if (combination)
            {
                group++;
                right += combination_right(p, hitag) ? 1 : 0;
            }
            return;
        }
        if (on_wall && (p == PICTURE_WALL_STUCK || p == PICTURE_WALL_STUCK + 1))
        {
            return;
        }
        *tile = f;
    };
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_SCENERY); w.sprite >= 0; w.step())
    {
        sprite_rec& s = sprites[w.sprite];
        if (s.lotag == tag)
        {
            // The kind is tested along with the index, because a sprite and a wall can have the
            // same number and only one of them was operated.
            visit(&s.tile, s.hitag, kind == 1 && w.sprite == index, false);
        }
    }
    for (int32_t w = 0; w < wall_count && w < WALL_LIMIT; w++)
    {
        if (walls[w].lotag == tag)
        {
            visit(&walls[w].tile, walls[w].hitag, kind != 1 && w == index, true);
        }
    }
    return right == group;
}

// Step 8: the effectors of the fired tag.
static void switch_effectors(int16_t tag, int16_t player)
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_EFFECTORS); w.sprite >= 0; w.step())
    {
        const sprite_rec& e = sprites[w.sprite];
        int32_t* st = actors[w.sprite].state;
        // Effectors are matched by hitag, while the switches of a group are matched by lotag.
        if (e.hitag != tag)
        {
            continue;
        }
        switch (e.lotag)
        {
        case EFFECT_LIGHT_SWITCH:
            if (sector_is_valid(e.sector))
            {
                sectors[e.sector].floor_palette = 0;
            }
            // State 1 jumps to 3 and other values step by one, so 0 becomes 1 and 2 becomes 3.
            st[0] = st[0] == 1 ? 3 : st[0] + 1;
            break;
        case EFFECT_DROPPING:
            // Shown to the player who used the switch: a quote to the viewed player would make
            // the machines' records differ.
            sector_quote(QUOTE_SWITCH_ON, player, true);
            break;
        case EFFECT_CONVEYOR:
        case EFFECT_PISTON:
        case EFFECT_CONVEYOR_2:
            // The quote is picked from the state before the toggle on the next line; swapping the
            // two lines would swap the messages.
            sector_quote(st[4] != 0 ? QUOTE_SWITCH_ON : QUOTE_SWITCH_OFF, player, true);
            st[4] = st[4] != 0 ? 0 : 1;
            break;
        default:
            break;
        }
    }
}

// Operates the switch at index, a sprite when kind is 1 and a wall otherwise. Returns true once
// the switch has fired, and false when it is no switch, has no tag, is busy, waits on a key card
// or is an unsolved combination. use_sprite relies on the result to decide whether to go on.
bool use_switch(int16_t player, int16_t index, int32_t kind)
{
    player_rec& pl = players[player];
    int16_t body = body_of(player);
    int16_t lotag;
    int16_t hitag;
    int32_t sx;
    int32_t sy;
    int16_t picture;
    uint8_t palette;
    if (kind == 1)
    {
        if (!live_sprite(index))
        {
            return false;
        }
        const sprite_rec& s = sprites[index];
        lotag = s.lotag;
        hitag = s.hitag;
        sx = s.x;
        sy = s.y;
        // The picture is copied before flip_switches changes the tile. The four-way offset and the
        // choice of sound further down depend on this old picture.
        picture = s.tile;
        palette = s.palette;
    }
    else
    {
        if (!wall_is_valid(index))
        {
            return false;
        }
        const wall_rec& w = walls[index];
        lotag = w.lotag;
        hitag = w.hitag;
        sx = w.x;
        sy = w.y;
        picture = w.tile;
        palette = w.palette;
    }
    if (lotag == 0)
    {
        return false;
    }
    bool access = picture == PICTURE_ACCESS_SWITCH || picture == PICTURE_ACCESS_SWITCH_2;
    // An access switch takes two calls. With the timer at 0, a player holding the key only starts
    // the timer and records which switch was meant; a call made while the timer is non-zero goes
    // on to flip it.
    if (access && pl.access_timer == 0)
    {
        // Palettes 0, 21 and 23 give k of 0, 1 and 2. For palette 21 the key test is against bit
        // value 2, and a player without that key sees quote 71. Another palette makes the switch
        // do nothing.
        int32_t k = palette == 0 ? 0 : (palette == 21 ? 1 : (palette == 23 ? 2 : -1));
        if (k < 0)
        {
            return false;
        }
        if ((pl.key_bits & (1 << k)) != 0)
        {
            pl.access_timer = 1;
            if (kind == 1)
            {
                pl.access_sprite = index;
            }
            else
            {
                pl.access_wall = index;
            }
        }
        else
        {
            sector_quote(static_cast<int16_t>(QUOTE_NEED_KEY + k), player, true);
        }
        return false;
    }
    bool combination = is_combination(picture);
    if (flipped(picture) >= 0)
    {
        // A combination switch can be flipped even while activators of its tag are busy.
        if (!combination && activators_busy(lotag))
        {
            return false;
        }
    }
    else if (!is_door_picture(picture))
    {
        return false;
    }
    bool solved = flip_switches(lotag, index, kind, picture);
    // The level exit comes after the flip but before sounds and activators, so none of those run
    // for this tag.
    if (lotag == LOTAG_LEVEL_EXIT)
    {
        end_level_for_all();
        advance_level();
        return true;
    }
    int32_t pz = pl.pos_z;
    if (combination)
    {
        int16_t sound = picture == 1142 || picture == 1143 ? SOUND_COMBINATION : SOUND_SWITCH;
        if (kind == 1)
        {
            sector_sound_at(sound, index, sx, sy, pz);
        }
        else
        {
            sector_sound_at_sprite(sound, body);
        }
        // The switch has already flipped and sounded at this point; false only means that the tag
        // does not fire yet.
        if (!solved)
        {
            return false;
        }
        sector_sound_at_sprite(SOUND_COMBINATION_OPEN, body);
    }
    int16_t tag = lotag;
    if (picture >= PICTURE_FOUR_WAY && picture <= PICTURE_FOUR_WAY + 3)
    {
        // Each position fires its own tag: lotag 20 with old picture 148 fires tag 22. The flip
        // above used the plain lotag, so the whole group stays together.
        tag = static_cast<int16_t>(lotag + (picture - PICTURE_FOUR_WAY));
    }
    switch_effectors(tag, player);
    fire_activators(tag, player);
    toggle_force_fields(body, tag);
    arm_master_switches(tag);
    // Combination switches have played their sounds above, and their hitag holds the right
    // position rather than a sound number, so it must not reach the code below.
    if (combination)
    {
        return true;
    }
    if (hitag != 0)
    {
        // A hitag that is no valid sound leaves the switch silent, but the tag has fired, hence
        // true.
        if (!valid_sound(hitag))
        {
            return true;
        }
        // Walls have no sprite to play from, and hero voice sounds belong to the player, so both
        // play at the body instead of the switch.
        if (kind != 1 || (sound_table[hitag].flags & SOUND_HERO_VOICE) != 0)
        {
            sector_sound_at_sprite(hitag, body);
        }
        else
        {
            sector_sound_at(hitag, index, sx, sy, pz);
        }
    }
    else if (!is_door_picture(picture))
    {
        if (kind == 1)
        {
            sector_sound_at(SOUND_SWITCH, index, sx, sy, pz);
        }
        else
        {
            sector_sound_at_sprite(SOUND_SWITCH, body);
        }
    }
    return true;
}

static void hurt_player(player_rec& p, int16_t body)
{
    // The aux field of the body sprite holds the player's health.
    sprites[body].aux = static_cast<int16_t>(sprites[body].aux - HURT_DAMAGE);
    p.hurt_delay = HURT_DELAY;
    tint(p, 32, 0, 0, 32);
    sector_sound_at_sprite(SOUND_HURT, body);
}

// Reacts to what the player's movement ran into. The hit value packs a kind and an index, which
// are split by the two masks.
void player_wall_contact(int16_t player, int32_t hit)
{
    player_rec& p = players[player];
    int16_t body = body_of(player);
    if (body < 0)
    {
        return;
    }
    int32_t index = hit & HIT_INDEX_MASK;
    if ((hit & HIT_KIND_MASK) == HIT_SPRITE)
    {
        // A hurt sets the delay to 16, so this sprite cannot hurt again until the delay has fallen
        // to 7 or less.
        if (live_sprite(index) && sprites[index].tile == PICTURE_HURT_SPRITE && p.hurt_delay < 8)
        {
            hurt_player(p, body);
        }
        return;
    }
    if ((hit & HIT_KIND_MASK) != HIT_WALL || !wall_is_valid(index))
    {
        return;
    }
    // Each wall contact during the delay uses up one step of it and has no other effect, so no
    // damage or wall reaction happens until it reaches 0.
    if (p.hurt_delay > 0)
    {
        p.hurt_delay--;
        return;
    }
    const wall_rec& w = walls[index];
    if ((w.cstat & 0x55) == 0)
    {
        return;
    }
    if (w.mask_tile == PICTURE_RIPPLE_FIELD)
    {
        p.hurt_delay = RIPPLE_DELAY;
    }
    else if (w.mask_tile >= 663 && w.mask_tile <= 665)
    {
        hurt_player(p, body);
        // An angle runs from 0 to 2047, and adding 512, a quarter turn, turns the sine into a
        // cosine. The negation pushes the player against the facing direction: at angle 0 the push
        // is toward negative x.
        p.vel_x = wrap_neg(shl(sine_table[(p.angle + 512) & 2047], 8));
        p.vel_y = wrap_neg(shl(sine_table[p.angle & 2047], 8));
    }
    else
    {
        return;
    }
    // The reaction point lies a short step ahead of the player along the facing angle.
    int32_t x = wrap_add(p.pos_x, sar(sine_table[(p.angle + 512) & 2047], 9));
    int32_t y = wrap_add(p.pos_y, sar(sine_table[p.angle & 2047], 9));
    react_wall_hit(body, static_cast<int16_t>(index), x, y, p.pos_z, -1);
}

// The hit scan from the eye along the angle: the distance, the wall and the sprite hit.
static int32_t eye_hitscan(const player_rec& p, int16_t* wall, int16_t* sprite)
{
    *wall = -1;
    *sprite = -1;
    hit_rec h{};
    int32_t vx = sine_table[(p.angle + 512) & 2047];
    int32_t vy = sine_table[p.angle & 2047];
    // The ray is level, with a z slope of 0. A non-zero result is treated as a miss, leaving wall
    // and sprite at -1 and the distance at its far value.
    if (cast_hit_ray(p.pos_x, p.pos_y, p.pos_z, p.sector, vx, vy, 0, &h, CLIP_MASK_MOVE) != 0)
    {
        return HITSCAN_FAR;
    }
    *wall = h.wall;
    *sprite = h.sprite;
    return approx_distance_2d(wrap_sub(h.x, p.pos_x), wrap_sub(h.y, p.pos_y));
}

// Sprites whose use ends the search when only the widest search finds them.
static bool is_quiet_use_picture(int16_t p)
{
    switch (p)
    {
    case 603:
    case 753:
    case 1294:
    case 1312:
    case 1317:
    case 1321:
    case 1323:
    case 1325:
    case 1334:
    case 1336:
    case 1395:
    case 3450:
    case 4864:
    case 4866:
        return true;
    default:
        return false;
    }
}

// The near-tag search of the use key; false when a quiet sprite ends the use.
static bool search_near(const player_rec& p, int16_t body, near_tag_rec* near)
{
    // While a camera is watched, the search starts from the saved position and angle, so the
    // player can still use the screen in front of the body.
    bool camera = p.view_sprite >= 0;
    int32_t x = camera ? p.safe_x : p.pos_x;
    int32_t y = camera ? p.safe_y : p.pos_y;
    int32_t z = camera ? p.prev_z : p.pos_z;
    int16_t sector = camera ? sprites[body].sector : p.sector;
    int16_t angle = camera ? p.prev_angle : p.angle;
    auto nothing = [near] { return near->sprite < 0 && near->wall < 0 && near->sector < 0; };
    // The search widens in steps, each tried only if the one before found nothing: the player's
    // own height, then z raised by 2048, then by 4096.
    find_near_tag(x, y, z, sector, angle, near, USE_REACH, NEAR_TAG_LOW);
    if (nothing())
    {
        find_near_tag(x, y, wrap_add(z, 2048), sector, angle, near, USE_REACH, NEAR_TAG_LOW);
    }
    if (nothing())
    {
        find_near_tag(x, y, wrap_add(z, 4096), sector, angle, near, USE_REACH, NEAR_TAG_LOW);
    }
    if (nothing())
    {
        // This widest search exists only to notice the quiet sprites. Anything else it finds is
        // dropped by the reset below, and the caller sees an empty result.
        find_near_tag(x, y, wrap_add(z, 4096), sector, angle, near, USE_REACH, NEAR_TAG_LOW | NEAR_TAG_HIGH);
        if (live_sprite(near->sprite) && is_quiet_use_picture(sprites[near->sprite].tile))
        {
            return false;
        }
        *near = near_tag_rec{-1, -1, -1, 0};
    }
    return true;
}

// Whether the sector holds an activator or a master switch (then only they operate it).
static bool has_operators(int16_t sector)
{
    for (int j : sector_sprites{sector})
    {
        int16_t t = sprites[j].tile;
        if (t == PICTURE_ACTIVATOR_SPRITE || t == PICTURE_MASTER_SWITCH)
        {
            return true;
        }
    }
    return false;
}

// Shows the first camera not yet marked whose lotag equals the screen's hitag. Marks stay set
// between uses, so repeated use steps through the cameras: with two of them, the third use finds
// none and returns to the player's own view.
static void watch_camera(int16_t player, int16_t screen)
{
    player_rec& p = players[player];
    sprite_rec& s = sprites[screen];
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_ACTORS); w.sprite >= 0; w.step())
    {
        sprite_rec& c = sprites[w.sprite];
        if (c.tile != PICTURE_CAMERA_SPRITE || c.vel_y != 0 || c.lotag != s.hitag)
        {
            continue;
        }
        c.vel_y = 1;
        sector_sound_at_sprite(SOUND_CAMERA_ON, screen);
        s.owner = w.sprite;
        s.vel_y = 1;
        palette_for_sector(p, c.sector);
        p.view_sprite = w.sprite;
        return;
    }
    leave_camera_view(player);
}

static void use_relief(int16_t player, int16_t body)
{
    player_rec& p = players[player];
    // A running timer allows only the busy sound, and that only if it is not already playing.
    if (p.relief_timer != 0)
    {
        if (sector_sound_count(SOUND_RELIEF_BUSY) == 0)
        {
            sector_sound_at_sprite(SOUND_RELIEF_BUSY, body);
        }
        return;
    }
    if (game_settings.lockout == 0)
    {
        sector_sound_at_sprite(SOUND_RELIEF, body);
    }
    p.relief_timer = RELIEF_TICS;
    p.freeze_timer = RELIEF_HOLD;
    if (p.holstered == 0)
    {
        p.holstered = 1;
        p.weapon_raise = -1;
    }
    int32_t tenth = max_player_health / 10;
    int32_t health = sprites[body].aux;
    // With a maximum of 100 a tenth is 10: health 80 rises to 90, but 81 is filled up to 100.
    // Health already at or above the maximum is left alone.
    if (health + tenth <= max_player_health - tenth)
    {
        health += tenth;
        p.last_health = static_cast<int16_t>(health);
    }
    else if (health < max_player_health)
    {
        health = max_player_health;
    }
    sprites[body].aux = static_cast<int16_t>(health);
}

// Step d for a found sprite: a switch, else by its picture.
static void use_sprite(int16_t player, int16_t body, int16_t i, int16_t scan_wall)
{
    // The switch test comes first because a switch sprite can carry a tag; a false result falls
    // through to the pictures below.
    if (use_switch(player, i, 1))
    {
        return;
    }
    player_rec& p = players[player];
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    switch (s.tile)
    {
    case PICTURE_SECRET_BUTTON:
        // state[0] makes the button work once, and the eye scan must have met a wall with no mask
        // tile.
        if (wall_is_valid(scan_wall) && walls[scan_wall].mask_tile == 0 && a.state[0] == 0)
        {
            a.state[0] = 1;
            s.owner = body;
            p.secret_exit = s.palette;
            // The lotag names the exit level only when the palette is non-zero; otherwise the
            // value is reset to 0.
            game_settings.second_level_exit_value = s.palette != 0 ? s.lotag : 0;
        }
        break;
    case PICTURE_VIEW_SCREEN:
    case PICTURE_VIEW_SCREEN_2:
        watch_camera(player, i);
        break;
    case PICTURE_HEALTH_STATION:
        // state[0] at 1 blocks the station, so a use gives at most one point of health. A player
        // at full health still sets the state.
        if (a.state[0] != 1)
        {
            s.owner = body;
            a.state[0] = 1;
            if (sprites[body].aux < max_player_health)
            {
                sprites[body].aux = static_cast<int16_t>(sprites[body].aux + 1);
                sector_sound_at_sprite(SOUND_HEALTH_UP, body);
            }
        }
        break;
    case PICTURE_RELIEF:
    case PICTURE_RELIEF_2:
        use_relief(player, body);
        break;
    case PICTURE_SHOCK:
        sector_sound_at_sprite(SOUND_SHOCK, body);
        tint(p, 48, 48, 64, 32);
        // The random part is 0 to 3, so a shock costs 2 to 5 points of health.
        sprites[body].aux = static_cast<int16_t>(sprites[body].aux - (2 + (engine_random() & 3)));
        break;
    default:
        break;
    }
}

// Step 1: the special tags of the player's sector; true when the routine ends there.
static bool sector_special_tags(int16_t player, int16_t body)
{
    player_rec& p = players[player];
    if (!sector_is_valid(p.sector))
    {
        return false;
    }
    sector_rec& s = sectors[p.sector];
    if (s.lotag == LOTAG_ENDING)
    {
        // Clearing the tag makes it act once; otherwise it would trigger again on each call while
        // the player stands here.
        s.lotag = 0;
        p.ending_timer = 208;
        p.ending_sound = s.hitag;
        return true;
    }
    if (s.lotag == LOTAG_LEVEL_EXIT)
    {
        end_level_for_all();
        s.lotag = 0;
        advance_level();
        return true;
    }
    if (s.lotag == LOTAG_SECRET)
    {
        s.lotag = 0;
        sector_quote(QUOTE_SECRET, player, false);
        p.secrets++;
        return true;
    }
    if (s.lotag >= LOTAG_SOUND_FIRST && s.lotag <= LOTAG_SOUND_LAST)
    {
        int16_t sound = static_cast<int16_t>(s.lotag - LOTAG_SOUND_FIRST);
        // Whether the sound is heard depends on the viewed player, but the tag is cleared below in
        // either case, so sector data does not depend on who listens.
        if ((player == view_player || game_settings.game_mode == MODE_COOPERATIVE) && valid_sound(sound))
        {
            sector_sound_at_sprite(sound, body);
        }
        s.lotag = 0;
    }
    // A sound tag does not end the checks, unlike the tags above it, so the use key still works in
    // the same call.
    return false;
}

// The use key's steps a to e, once the latch allows it.
static void use_key(int16_t player, int16_t body)
{
    player_rec& p = players[player];
    bool camera = p.view_sprite >= 0;
    int16_t scan_wall = -1;
    int16_t scan_sprite = -1;
    int32_t scan_distance = eye_hitscan(p, &scan_wall, &scan_sprite);
    if (scan_distance < USE_REACH && wall_is_valid(scan_wall) && walls[scan_wall].mask_tile == PICTURE_MIRROR &&
        walls[scan_wall].lotag > 0)
    {
        // The use ends here on every machine; only the sound depends on this machine.
        int16_t t = walls[scan_wall].lotag;
        if (player == view_player && valid_sound(t) && sector_sound_count(t) == 0)
        {
            sector_sound_at_sprite(t, body);
        }
        return;
    }
    // A masked wall with a tag, seen straight ahead, blocks the use of anything behind it.
    if (wall_is_valid(scan_wall) && (walls[scan_wall].cstat & WALL_MASKED) != 0 && walls[scan_wall].lotag != 0)
    {
        return;
    }
    near_tag_rec near{-1, -1, -1, 0};
    if (!search_near(p, body, &near))
    {
        return;
    }
    bool skip_to_e = false;
    // With nothing found, a player standing in a sector with a stand tag operates that sector.
    // With only a wall found, the lock and sprite steps are skipped.
    if (!camera && near.sprite < 0 && near.sector < 0)
    {
        if (near.wall < 0)
        {
            if (sector_is_valid(p.sector) && is_stand_sector_tag(sectors[p.sector].lotag))
            {
                near.sector = p.sector;
            }
        }
        else
        {
            skip_to_e = true;
        }
    }
    if (!skip_to_e)
    {
        if (sector_is_valid(near.sector) && (sectors[near.sector].lotag & SECTOR_TAG_LOCKED) != 0)
        {
            return;
        }
        int16_t i = near.sprite;
        // Under water, when neither a sprite nor a wall was near, a scan from the body gets a
        // second chance to find a sprite in reach.
        if (i < 0 && near.wall < 0 && sector_is_valid(p.sector) && sectors[p.sector].lotag == LOTAG_UNDERWATER &&
            sector_seams.hitscan_distance_from_sprite != nullptr)
        {
            int16_t hit = -1;
            if (sector_seams.hitscan_distance_from_sprite(body, &hit) < USE_REACH)
            {
                i = hit;
            }
        }
        // A live sprite uses up the key press even if it does nothing, so walls and sectors behind
        // it are not tried.
        if (live_sprite(i))
        {
            use_sprite(player, body, i, scan_wall);
            return;
        }
    }
    // While a camera is watched only sprites can be used; walls and sectors below are left alone.
    if ((tic_input[player].bits & ACTION_USE) == 0 || camera)
    {
        return;
    }
    if (near.wall < 0 && near.sector < 0 && near.sprite < 0)
    {
        // A missing scan function counts as far away, so no search sound plays and the player's
        // own sector is tried instead.
        int32_t d = hitscan_distance_plain_seam != nullptr ? hitscan_distance_plain_seam(body) : HITSCAN_FAR;
        if (abs32(d) < SEARCH_REACH)
        {
            // 16 of 256 values pick the first sound, a chance of one in sixteen.
            sector_sound_at_sprite((engine_random() & 255) < 16 ? SOUND_SEARCH : SOUND_SEARCH_2, body);
            return;
        }
    }
    if (wall_is_valid(near.wall) && walls[near.wall].lotag != 0 && is_door_picture(walls[near.wall].tile))
    {
        // The door wall is used only if the eye scan met that same wall or no wall; another wall
        // in front blocks it. The use ends here in either case.
        if (scan_wall == near.wall || scan_wall < 0)
        {
            use_switch(player, near.wall, 0);
        }
        return;
    }
    if (sector_is_valid(near.sector) && (sectors[near.sector].lotag & SECTOR_TAG_LOCKED) == 0 &&
        is_use_sector_tag(sectors[near.sector].lotag))
    {
        // If the sector holds an activator or master switch, the key has no effect on it directly,
        // and the use still ends.
        if (!has_operators(near.sector))
        {
            run_sector_mechanism(near.sector, body);
        }
        return;
    }
    // Nothing nearby took the use, so the sector the player stands in is tried.
    int16_t own = p.sector;
    if (!sector_is_valid(own) || (sectors[own].lotag & SECTOR_TAG_LOCKED) != 0)
    {
        return;
    }
    if (is_stand_sector_tag(sectors[own].lotag))
    {
        if (!has_operators(own))
        {
            run_sector_mechanism(own, body);
        }
        return;
    }
    // Last comes an ordinary wall switch. near.wall can still be -1 here; use_switch checks the
    // index before reading the wall.
    use_switch(player, near.wall, 0);
}

void player_sector_checks(int16_t player)
{
    if (player < 0 || player >= MAX_PLAYERS)
    {
        return;
    }
    player_rec& p = players[player];
    int16_t body = body_of(player);
    if (body < 0)
    {
        return;
    }
    // The sector tags come before the typing and health tests, so a dead or typing player still
    // triggers them.
    if (sector_special_tags(player, body))
    {
        return;
    }
    if ((p.mode_flags & MODE_TYPING) != 0 || sprites[body].aux < 1)
    {
        return;
    }
    const input_rec& in = tic_input[player];
    // This sits ahead of the latch, so it repeats on each call while the use key is held.
    if (game_settings.cash_mode != 0 && (in.bits & ACTION_USE) != 0 && sector_seams.spawn_pieces_1233 != nullptr)
    {
        sector_seams.spawn_pieces_1233(body, 2);
    }
    // Moving faster than 768 on either axis leaves the camera; slower movement keeps the view.
    if (p.view_sprite >= 0 && (abs32(in.vel_x) > CAMERA_LEAVE_SPEED || abs32(in.vel_y) > CAMERA_LEAVE_SPEED))
    {
        leave_camera_view(player);
    }
    // The latch opens again only when both actions are released.
    if ((in.bits & (ACTION_USE | ACTION_LEAVE_CAMERA)) == 0)
    {
        p.use_latch = 0;
        return;
    }
    if (p.use_latch != 0)
    {
        return;
    }
    if ((in.bits & ACTION_LEAVE_CAMERA) != 0)
    {
        if (p.view_sprite >= 0)
        {
            leave_camera_view(player);
        }
        return;
    }
    // The latch is set before the use runs, so holding the key counts as one use whatever the
    // outcome.
    p.use_latch = 1;
    use_key(player, body);
}
