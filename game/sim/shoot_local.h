// What the two halves of shoot share: the shot being fired (shooter, muzzle, heading) and the
// vertical aims. Internal to game/sim/shoot.cpp and shoot_hitscan.cpp.
#pragma once

#include <cstdint>

#include "Engine/src/hitscan.h"

struct shot_t
{
    int16_t shooter;
    int16_t player;  // the shooter's player, -1 for an actor
    int16_t sector;
    int32_t x;       // the muzzle
    int32_t y;
    int32_t z;
    int32_t angle;
};

// The muzzle flash of the shooter (its shade), unless it is a dying actor.
void flash_shooter(const shot_t& t);

// (target z - 2 x its picture's height x its x repeat - offset - muzzle z) x speed over the
// 2-D distance from the player's body to the target: a player's vertical aim at the target.
int32_t aim_speed_at(const shot_t& t, int16_t target, int32_t offset, int32_t speed);

// The player nearest to an actor's shot and its 2-D distance from the shooter (at least 1).
int16_t nearest_player_of(const shot_t& t, int32_t* distance);

// A player's vertical speed along the view: (100 - horizon_offset - horizon) x factor.
int32_t view_speed(const shot_t& t, int32_t factor);

// Whether the shot of the picture may aim: a player's auto-aim permission.
bool may_aim(const shot_t& t, bool bullet);

// A player's shot at the auto-aim target: the vertical speed (aim_speed_at with the offset, or
// low_offset for the turret and the slimes, and the speed) and the heading towards it; the
// target, or -1 with nothing set.
int16_t aim_at_target(shot_t& t, bool bullet, int32_t offset, int32_t low_offset, int32_t speed, int32_t* vz);

// An actor's hit scan at the nearest player: the muzzle 1024 higher, the vertical speed at the
// player's eye with its spread; the player.
const struct player_rec& actor_scan_aim(shot_t& t, int32_t* vz);

// The hit scan of a shot with the shooter's blocking bits cleared while it runs; false when
// the ray started outside the map.
bool shot_hitscan(const shot_t& t, int32_t vertical, hit_rec* hit);

// The hit-scan shots: bullets, the kick, the expander, the trip-bomb mount and wall decals.
void shoot_bullet(shot_t& t, int16_t picture);
void shoot_kick(shot_t& t);
void shoot_expander(shot_t& t);
void shoot_trip_bomb(shot_t& t);
void shoot_decal(shot_t& t, int16_t picture);
