// Status list 9, the transporters: each carries what enters its sector to its partner's,
// keeping the offset from the transporter. A pad (sector low tag 0) teleports players and
// sprites; a water surface (1) and the water under it (2) pass swimmers and things through.
#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/world_links.h"
#include "audio/effects.h"
#include "audio/sound.h"
#include "game/loop/settings.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actor_updates_local.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"

// Moves sprites and players from a transporter's sector to its partner's. run_transporter checks
// the pair, counts down the lock-out and walks the sector, sending players to carry_player and the
// rest to carry_sprite. On floor pads a counter in state[0] holds back sprites and freeze_timer
// holds back players, so an arrival isn't returned at once. In water, sprites are placed just
// outside the reach of the return test. A player who swims through makes the walk start again.
static constexpr int16_t PIC_SURFACE_RIPPLE = 1420;
static constexpr int16_t SND_SURFACE = 25;
static constexpr int16_t SND_DIVE = 48;
static constexpr int16_t TRANSPORT_LOCK_OUT = 13;

// The sector walk restarts after a player dives; the bound keeps two transporters of one
// sector from passing a player back and forth without end.
static constexpr int32_t RESTART_LIMIT = MAX_PLAYERS;

struct transporter_t
{
    int16_t self;
    int16_t partner;
    int16_t tag;    // the sector's low tag: 0 pad, 1 surface, 2 under water
    bool on_floor;  // the transporter lies on its sector's floor
    // False when the partner names itself as its owner: it then only receives, so no lock-out
    // against a return trip is set.
    bool partner_active;
};

// The listed pictures are carried only once aux is 0 or below; any other actor goes regardless.
static bool carried_actor(const sprite_rec& o)
{
    switch (o.tile)
    {
    case 1550: case 1820: case 1920:
    case 2370: case 2371: case 2372: case 2373: case 2374: case 2375: case 2376: case 2377:
        return o.aux <= 0;
    default:
        return true;
    }
}

static bool never_goes(int16_t p)
{
    switch (p)
    {
    case PIC_TRIP_MINE: case PIC_TRIP_BEAM: case PIC_RESPAWN_FLASH: case PIC_SPLASH: case 952:
    case 2310: case 2270: case 2271: case 2311: case 921: case PIC_TELEPORT_FLASH:
        return true;
    default:
        return false;
    }
}

static void flash_at(int16_t sprite)
{
    int16_t k = spawn_at(sprite, PIC_TELEPORT_FLASH);
    play_at(SND_TELEPORT, k >= 0 ? k : sprite);
}

// Sprites of status 1, 4, 5, 12 and 13 in the transporter's sector. False when the
// transporter stops for this tic.
static bool carry_sprite(const transporter_t& t, int16_t j)
{
    sprite_rec& o = sprites[j];
    const sprite_rec& s = sprites[t.self];
    const sprite_rec& partner = sprites[t.partner];
    const sector_rec& here = sectors[s.sector];
    // The vertical speed without its sign is the reach of the water tests. With a surface floor at
    // 8192 and a speed of 512, a sprite goes through once its z exceeds 7680; one without vertical
    // speed never does.
    int32_t l = abs32(o.vel_z);
    bool go = false;
    if (l != 0 && t.tag == SECTOR_UNDERWATER && o.z < here.ceiling_height + l)
    {
        go = true;
    }
    if (l != 0 && t.tag == SECTOR_SURFACE && o.z > here.floor_height - l)
    {
        go = true;
    }
    if (t.tag == 0 && (t.on_floor || abs32(wrap_sub(o.z, s.z)) < 4096))
    {
        if (t.partner_active && t.on_floor && actors[t.self].state[0] > 0 && o.status != STATUS_MISC)
        {
            // Gives back the step run_transporter took this tic, so 13 stays 13 while something
            // lies on the pad. An arrival isn't returned until the count has run out with no such
            // sprite in the sector.
            actors[t.self].state[0]++;
            return false;
        }
        go = true;
    }
    if (!go || never_goes(o.tile))
    {
        return true;
    }
    if (o.tile == PIC_SURFACE_RIPPLE && t.tag == SECTOR_UNDERWATER)
    {
        o.cstat = static_cast<int16_t>(o.cstat & ~SPRITE_INVISIBLE);
        return true;
    }
    if (o.tile != PIC_BUBBLE && o.status == STATUS_MISC && t.tag != SECTOR_SURFACE &&
        t.tag != SECTOR_UNDERWATER)
    {
        return true;
    }
    if (t.tag > 0)
    {
        int16_t k = spawn_at(j, PIC_SPLASH);
        if (k >= 0 && t.tag == SECTOR_SURFACE && o.status == STATUS_PROJECTILES)
        {
            sprites[k].vel_x = static_cast<int16_t>(o.vel_x >> 1);
            sprites[k].angle = o.angle;
            move_sprite_by_velocity(k, CLIP_MASK_MOVE);
        }
    }
    int32_t dx = wrap_sub(partner.x, s.x);
    int32_t dy = wrap_sub(partner.y, s.y);
    const sector_rec& there = sectors[partner.sector];
    switch (t.tag)
    {
    case 0:
        if (t.on_floor)
        {
            // Things other than projectiles wait while a player stands in either sector.
            bool nobody = player_standing_in(s.sector) < 0 && player_standing_in(partner.sector) < 0;
            if (o.status != STATUS_PROJECTILES && !nobody)
            {
                return true;
            }
            // Height above the pad carries over: a sprite 1024 above the transporter arrives 1024
            // above the partner sector's floor.
            o.z = wrap_add(there.floor_height, wrap_sub(o.z, s.z));
            o.angle = partner.angle;
            if (s.palette == 0)
            {
                flash_at(t.self);
                flash_at(t.partner);
            }
            if (t.partner_active)
            {
                actors[t.self].state[0] = TRANSPORT_LOCK_OUT;
                actors[t.partner].state[0] = TRANSPORT_LOCK_OUT;
            }
        }
        else
        {
            o.z = wrap_add(partner.z, 4096);
        }
        break;
    case SECTOR_SURFACE:
        // The arrival lies exactly l from the surface and the return test is strict. Under a
        // ceiling at 0 with speed 512 it arrives at 512, and 512 < 512 fails, so the partner
        // doesn't send it back.
        o.z = wrap_add(there.ceiling_height, l);
        break;
    default:
        o.z = wrap_sub(there.floor_height, l);
        break;
    }
    o.x = wrap_add(o.x, dx);
    o.y = wrap_add(o.y, dy);
    actor_rec& a = actors[j];
    // Previous and current position agree after the jump, so comparing them shows no move across
    // the map.
    a.prev_x = o.x;
    a.prev_y = o.y;
    a.prev_z = o.z;
    move_sprite_to_sector(j, partner.sector);
    return true;
}

// A player on a pad whose transporter lies on the floor: to the partner, killing whoever
// stands there.
static void teleport_player(const transporter_t& t, int16_t j, int16_t p)
{
    const sprite_rec& s = sprites[t.self];
    const sprite_rec& partner = sprites[t.partner];
    player_rec& pl = players[p];
    if (s.palette == 0)
    {
        flash_at(t.self);
    }
    // This has to run before the player's own sector changes; afterwards he would be found in the
    // partner's sector and killed with the rest.
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    for (int32_t k = 0; k < n; k++)
    {
        int16_t other = chain[k];
        int16_t body = body_of(other);
        if (players[other].sector == partner.sector && body >= 0)
        {
            players[other].killer = p;
            sprites[body].aux = 0;
        }
    }
    pl.angle = partner.angle;
    if (t.partner_active)
    {
        actors[t.self].state[0] = TRANSPORT_LOCK_OUT;
        actors[t.partner].state[0] = TRANSPORT_LOCK_OUT;
        // The timer is what holds players back: carry_player teleports only at 0 and doesn't look
        // at the transporters' state[0].
        pl.freeze_timer = TRANSPORT_LOCK_OUT;
    }
    pl.pos_x = pl.last_x = partner.x;
    pl.pos_y = pl.last_y = partner.y;
    pl.pos_z = pl.prev_z = wrap_sub(partner.z, EYE_HEIGHT);
    move_sprite_to_sector(j, partner.sector);
    pl.sector = sprites[j].sector;
    if (s.palette == 0)
    {
        flash_at(t.partner);
    }
}

// A player at a pad whose transporter floats: through at the same height offset.
static bool lift_player(const transporter_t& t, int16_t j, int16_t p)
{
    const sprite_rec& s = sprites[t.self];
    const sprite_rec& partner = sprites[t.partner];
    player_rec& pl = players[p];
    uint32_t bits = tic_input[p].bits;
    bool up_or_down = (bits & 3) != 0;
    if (abs32(wrap_sub(s.z, pl.pos_z)) >= 6144 || (pl.jetpack_on != 0 && !up_or_down))
    {
        return false;
    }
    pl.pos_x = pl.last_x = wrap_add(pl.pos_x, wrap_sub(partner.x, s.x));
    pl.pos_y = pl.last_y = wrap_add(pl.pos_y, wrap_sub(partner.y, s.y));
    bool rising = pl.jetpack_on != 0 && ((bits & 1) != 0 || pl.jetpack_on < 11);
    // The exit lies exactly 6144 from the partner, where the distance test above already fails, so
    // he isn't taken back unless he comes closer. Upwards is the smaller z.
    pl.pos_z = pl.prev_z = rising ? wrap_sub(partner.z, 6144) : wrap_add(partner.z, 6144);
    actor_rec& body = actors[j];
    body.prev_x = pl.pos_x;
    body.prev_y = pl.pos_y;
    body.prev_z = pl.pos_z;
    move_sprite_to_sector(j, partner.sector);
    pl.sector = partner.sector;
    return true;
}

// A player through the water: up from under the surface or down through it. True when he
// went.
static bool swim_player(const transporter_t& t, int16_t j, int16_t p)
{
    const sprite_rec& s = sprites[t.self];
    const sprite_rec& partner = sprites[t.partner];
    const sector_rec& here = sectors[s.sector];
    const sector_rec& there = sectors[partner.sector];
    player_rec& pl = players[p];
    // A dive leaves him 1792 below the ceiling, outside this reach of 1536, so it doesn't turn
    // into a rise at once.
    bool up = t.tag == SECTOR_UNDERWATER && pl.pos_z < here.ceiling_height + 1536;
    // Standing on the surface isn't enough to dive: the input bit of value 2 or a fall faster than
    // 2048 is needed.
    bool down = t.tag == SECTOR_SURFACE && pl.on_ground != 0 && pl.pos_z > here.floor_height - 4096 &&
                ((tic_input[p].bits & 2) != 0 || pl.vel_z > 2048);
    if (!up && !down)
    {
        return false;
    }
    // Only the viewed player's passage cuts the sounds. The halt comes before the surface or dive
    // sound starts, or it would silence that as well.
    if (p == view_player)
    {
        FX_HaltAll();
        sound_reset_locks();
    }
    if (up)
    {
        play_at(SND_SURFACE, j);
        pl.jump_held = 1;
        pl.pos_z = pl.prev_z = wrap_sub(there.floor_height, 1792);
        pl.jump_counter = 0;
    }
    else
    {
        if (sprites[j].aux > 0)
        {
            play_at(SND_DIVE, j);
        }
        pl.pos_z = pl.prev_z = wrap_add(there.ceiling_height, 1792);
        // The mask leaves 0 or 8192, so each speed becomes either 4096 or -4096.
        pl.vel_x = 4096 - (engine_random() & 8192);
        pl.vel_y = 4096 - (engine_random() & 8192);
    }
    int32_t dx = wrap_sub(partner.x, s.x);
    int32_t dy = wrap_sub(partner.y, s.y);
    pl.pos_x = wrap_add(pl.pos_x, dx);
    pl.pos_y = wrap_add(pl.pos_y, dy);
    pl.safe_x = wrap_add(pl.safe_x, dx);
    pl.safe_y = wrap_add(pl.safe_y, dy);
    if (t.partner_active)
    {
        // While the timer isn't 0, carry_player refuses the way up; a grounded player on the
        // surface still passes.
        pl.freeze_timer = -2;
    }
    pl.sector = partner.sector;
    move_sprite_to_sector(j, partner.sector);
    set_sprite_position(j, pl.pos_x, pl.pos_y, wrap_add(pl.pos_z, EYE_HEIGHT));
    set_palette_of(p);
    if (random_byte() < 32)
    {
        spawn_at(j, PIC_SPLASH);
    }
    if (down)
    {
        for (int32_t n = 0; n < 9; n++)
        {
            int16_t q = spawn_at(j, PIC_BUBBLE);
            if (q >= 0)
            {
                sprites[q].z = wrap_add(sprites[q].z, engine_random() & 16383);
            }
        }
    }
    return true;
}

// A player sprite in the transporter's sector; true when the sector walk must start again.
static bool carry_player(const transporter_t& t, int16_t j)
{
    // A player's sprite keeps its player number in vel_y; the range check guards the index into
    // players.
    int16_t p = sprites[j].vel_y;
    if (sprites[j].owner < 0 || p < 0 || p >= MAX_PLAYERS)
    {
        return false;
    }
    player_rec& pl = players[p];
    pl.floor_snap_off = 1;
    // With both counters at 0 the pads and the water are open. Otherwise only a player on the
    // ground at a water surface goes on, so a jump or a running freeze_timer blocks pads and the
    // way up.
    if (pl.freeze_timer == 0 && pl.jump_counter == 0)
    {
        if (pl.on_ground != 0 && t.tag == 0 && t.on_floor && pl.jetpack_on == 0)
        {
            teleport_player(t, j, p);
            return false;
        }
    }
    else if (!(t.tag == SECTOR_SURFACE && pl.on_ground != 0))
    {
        return false;
    }
    if (t.tag == 0 && !t.on_floor)
    {
        lift_player(t, j, p);
        return false;
    }
    if (t.tag == SECTOR_SURFACE || t.tag == SECTOR_UNDERWATER)
    {
        return swim_player(t, j, p);
    }
    return false;
}

static void run_transporter(int16_t i)
{
    sprite_rec& s = sprites[i];
    actor_rec& a = actors[i];
    transporter_t t{};
    t.self = i;
    t.partner = s.owner;
    // A transporter that owns itself is only a destination and does nothing. The status test
    // rejects a partner number that belongs to some other kind of sprite.
    if (t.partner == i || !is_live_sprite(t.partner) || sprites[t.partner].status != STATUS_TRANSPORTERS ||
        !is_map_sector(s.sector) || !is_map_sector(sprites[t.partner].sector))
    {
        return;
    }
    t.tag = sectors[s.sector].lotag;
    t.on_floor = a.state[4] != 0;
    t.partner_active = sprites[t.partner].owner != t.partner;
    // Counted down before the walk, which carry_sprite relies on when it adds the step back.
    if (a.state[0] > 0)
    {
        a.state[0]--;
    }
    // Each swim begins a new pass at the head of the sector's list, up to RESTART_LIMIT + 1 passes
    // in one turn.
    for (int32_t restarts = 0; restarts <= RESTART_LIMIT; restarts++)
    {
        bool restart = false;
        for (sprite_walk_t w(WALK_BY_SECTOR, s.sector); w.sprite >= 0 && !restart; w.step())
        {
            int16_t j = w.sprite;
            switch (sprites[j].status)
            {
            case STATUS_PLAYERS:
                restart = carry_player(t, j);
                break;
            case STATUS_ACTORS:
                if (!carried_actor(sprites[j]))
                {
                    break;
                }
                [[fallthrough]];
            case STATUS_PROJECTILES:
            case STATUS_MISC:
            case STATUS_FALLERS:
            case STATUS_FOLLOWERS:
                if (!carry_sprite(t, j))
                {
                    // Ends the whole turn, so sprites further down the list, players included,
                    // aren't looked at this tic.
                    return;
                }
                break;
            default:
                break;
            }
        }
        if (!restart)
        {
            return;
        }
    }
}

// A partner is on this same list, so it may take its turn later in this very update and meet what
// has just arrived. The lock-outs and arrival heights must therefore be in place as soon as a
// transfer is done.
void update_transporters()
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_TRANSPORTERS); w.sprite >= 0; w.step())
    {
        run_transporter(w.sprite);
    }
}
