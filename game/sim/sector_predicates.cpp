// Sector logic predicates.
#include "game/sim/sector_predicates.h"

#include "Engine/src/fixed.h"
#include "game/loop/settings.h"
#include "game/loop/utils.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"

// The player's body sprite when it names a sprite, else -1.
static int16_t body_of(int16_t p)
{
    int16_t b = players[p].body_sprite;
    // Callers index sprites[] with the result after testing only for -1, so both bounds matter
    // here. The player number p is not checked and must already be valid.
    return b >= 0 && b < SPRITE_LIMIT ? b : -1;
}

static bool is_alive(int16_t p)
{
    int16_t b = body_of(p);
    // The body test comes first because it guards the array index. A player without a valid body
    // counts as not living.
    return b >= 0 && sprites[b].aux > 0;
}

// 64-bit sums: map coordinates may be anything.
static int32_t measure_to(const player_rec& pl, const sprite_rec& s)
{
    // The offset makes the height term zero when prev_z is 7168 below s.z in value. With equal
    // heights it adds 7168 >> 4 = 448.
    int64_t dz = int64_t{pl.prev_z} - s.z + 7168;
    int64_t d = (dz < 0 ? -dz : dz) >> 4;
    int64_t dx = int64_t{pl.safe_x} - s.x;
    int64_t dy = int64_t{pl.safe_y} - s.y;
    d += (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
    // The sum can exceed 32 bits, so it is capped before the narrowing cast.
    return d > FAR_DISTANCE ? FAR_DISTANCE : static_cast<int32_t>(d);
}

int16_t nearest_player(const sprite_rec& s, int32_t* distance)
{
    // Alone, the player is returned even when dead; the living test applies only to the chain walk
    // below.
    if (game_settings.player_count < 2)
    {
        int16_t me = my_player >= 0 && my_player < MAX_PLAYERS ? my_player : 0;
        *distance = measure_to(players[me], s);
        return me;
    }
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    int16_t best = 0;
    int32_t best_d = FAR_DISTANCE;
    bool found = false;
    for (int32_t k = 0; k < n; k++)
    {
        int16_t p = chain[k];
        if (!is_alive(p))
        {
            continue;
        }
        int32_t d = measure_to(players[p], s);
        // Testing found first lets a living player at the capped distance still win. The strict
        // comparison keeps the earlier one of the chain on a tie.
        if (!found || d < best_d)
        {
            best = p;
            best_d = d;
            found = true;
        }
    }
    *distance = found ? best_d : FAR_DISTANCE;
    return found ? best : 0;
}

int16_t nearest_other_player(int16_t player, int32_t* distance)
{
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    int16_t best = player;
    int64_t best_d = FAR_DISTANCE;
    bool found = false;
    // A number from a save or a sprite that names no player has no one near.
    if (player < 0 || player >= MAX_PLAYERS)
    {
        *distance = FAR_DISTANCE;
        return player;
    }
    // Bound only after the range check above, since player indexes the array.
    const player_rec& me = players[player];
    for (int32_t k = 0; k < n; k++)
    {
        int16_t p = chain[k];
        if (p == player || !is_alive(p))
        {
            continue;
        }
        const player_rec& o = players[p];
        int64_t dx = int64_t{o.safe_x} - me.pos_x;
        int64_t dy = int64_t{o.safe_y} - me.pos_y;
        int64_t dz = int64_t{o.prev_z} - me.pos_z;
        // Compared uncapped in 64 bits, so very distant players still rank correctly; the cap is
        // applied only on output. Unlike measure_to, no height offset is added.
        int64_t d = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) + ((dz < 0 ? -dz : dz) >> 4);
        if (!found || d < best_d)
        {
            best = p;
            best_d = d;
            found = true;
        }
    }
    *distance = found ? static_cast<int32_t>(best_d > FAR_DISTANCE ? FAR_DISTANCE : best_d) : FAR_DISTANCE;
    return best;
}

int16_t player_in_sector(int16_t sector)
{
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    for (int32_t k = 0; k < n; k++)
    {
        int16_t b = body_of(chain[k]);
        // Health is not tested, so a dead player's body still counts as standing in the sector.
        if (b >= 0 && sprites[b].sector == sector)
        {
            return chain[k];
        }
    }
    return -1;
}

int32_t sprite_distance3(const sprite_rec& a, const sprite_rec& b)
{
    return approx_distance_3d(wrap_sub(a.x, b.x), wrap_sub(a.y, b.y), sar(wrap_sub(a.z, b.z), 4));
}

int32_t sprite_distance2(const sprite_rec& a, const sprite_rec& b)
{
    // The extra 1 is absent from sprite_distance3, so thresholds for the two are not
    // interchangeable.
    return wrap_add(approx_distance_2d(wrap_sub(a.x, b.x), wrap_sub(a.y, b.y)), 1);
}

bool is_door_picture(int16_t picture)
{
    if (picture >= 150 && picture <= 159)
    {
        return true;
    }
    switch (picture)
    {
    case 395:
    case 447:
    case 448:
    case 449:
    case 717:
    case 781:
    case 1102:
    case 1144:
    case 1169:
    case 1178:
    case 1179:
    case 4391:
        return true;
    default:
        return false;
    }
}

bool is_use_sector_tag(int16_t lotag)
{
    // The low byte drops the locked and open bits, but bits 8-13 as well: 0x8014 gives 20 and
    // matches, and so does 0x0109, which gives 9.
    int32_t t = lotag & 0xFF;
    return t == 9 || (t >= 15 && t <= 23) || t == 25 || t == 26 || t == 29;
}

bool is_stand_sector_tag(int16_t lotag)
{
    int32_t t = lotag & 0xFF;
    // Each of these is also a use tag; 9, 20, 21, 23, 25 and 29 are use tags only.
    return (t >= 15 && t <= 19) || t == 22 || t == 26;
}
