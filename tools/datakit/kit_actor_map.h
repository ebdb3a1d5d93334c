// The status-list test map ACTORS.MAP: closed rooms, each set for the sprites of one kind of
// update, with the map sprites that level entry turns into sleepers, transporters and
// fallers.
#pragma once

#include <cstdint>

#include "tools/datakit/kit_map.h"

// Rooms of the map; room r is sector r. None shares a wall with another.
enum kit_actor_room_t : int16_t
{
    ACTOR_HALL,     // x 0..32768, y 0..4096: a sleeping enemy 1680 at (22528, 2048) and a
                    // sleeping standable 904 at (6144, 2048)
    ACTOR_CLOSET,   // at (0, 8192): an enemy 1680 that no one sees
    ACTOR_SURFACE,  // low tag 1 (water surface): transporter of channel 3 on its floor
    ACTOR_DEEP,     // low tag 2 (under water), floor 16384, ceiling 0: its partner
    ACTOR_PAD_A,    // transporter of channel 4 on the floor
    ACTOR_PAD_B,    // its partner
    ACTOR_LONE_PAD, // a transporter that is its own partner (effect 23)
    ACTOR_FALLS,    // two hanging pieces of channel 5 (pictures 1255 and 4000)
    ACTOR_SKY,      // sky ceiling and sky floor
    ACTOR_WORKSHOP, // a plain room for the standables
    ACTOR_ROOM_COUNT
};

constexpr int32_t ACTOR_ROOM_SIZE = 4096;
constexpr int32_t ACTOR_CEILING = -16384;
constexpr int16_t ACTOR_WATER_CHANNEL = 3;
constexpr int16_t ACTOR_PAD_CHANNEL = 4;
constexpr int16_t ACTOR_FALL_CHANNEL = 5;

// The records of ACTORS.MAP.
kit_map_t kit_actor_map();

// The west and south corner of the room (its x and y ranges are that + ACTOR_ROOM_SIZE, or
// the hall's length).
int32_t actor_room_x(kit_actor_room_t room);
int32_t actor_room_y(kit_actor_room_t room);
