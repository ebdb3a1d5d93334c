// The status-list test map. Sprites are written as a map holds them: level entry sets them up
// by picture.
#include "tools/datakit/kit_actor_map.h"

// Lays out closed rooms as a map description, converts it to map records, then tags sectors and
// places sprites in them. The room enum drives everything: its value picks the room's corner, its
// sector index and the sector number stored in each sprite. Sprites are made after the conversion
// because they read their floor height from the finished sectors.
constexpr int16_t WALL_TILE = 1;
constexpr int16_t FLOOR_TILE = 2;
constexpr int32_t HALL_LENGTH = 32768;
constexpr int32_t DEEP_FLOOR = 16384;
constexpr int16_t PICTURE_EFFECTOR = 1;
constexpr int16_t EFFECT_TRANSPORTER = 7;
constexpr int16_t EFFECT_LONE_TRANSPORTER = 23;
constexpr int16_t PICTURE_ENEMY = 1680;
constexpr int16_t PICTURE_WAKING_STANDABLE = 904;
constexpr int16_t CSTAT_WALL_SPRITE = 16;

int32_t actor_room_x(kit_actor_room_t room)
{
    switch (room)
    {
    case ACTOR_HALL: return 0;
    case ACTOR_CLOSET: return 0;
    case ACTOR_SKY: return HALL_LENGTH + ACTOR_ROOM_SIZE;
    case ACTOR_WORKSHOP: return HALL_LENGTH + 3 * ACTOR_ROOM_SIZE;
    // Rooms from the closet to the falls stand in a row, each followed by a gap one room wide, so
    // none touch: ACTOR_SURFACE is 2, giving (2 - 1) * 2 * 4096 = 8192.
    default: return (room - ACTOR_CLOSET) * 2 * ACTOR_ROOM_SIZE;
    }
}

int32_t actor_room_y(kit_actor_room_t room)
{
    return room == ACTOR_HALL || room == ACTOR_SKY || room == ACTOR_WORKSHOP ? 0 : 2 * ACTOR_ROOM_SIZE;
}

static sprite_rec map_sprite(const kit_map_t& m, kit_actor_room_t room, int32_t x, int32_t y,
                             int16_t picture, int16_t lotag = 0, int16_t hitag = 0)
{
    sprite_rec s{};
    s.x = actor_room_x(room) + x;
    s.y = actor_room_y(room) + y;
    // Rests the sprite on the floor of its room, so the sector must already exist; for ACTOR_DEEP
    // this gives 16384, elsewhere 0.
    s.z = m.sectors[static_cast<size_t>(room)].floor_height;
    s.tile = picture;
    s.sector = room;
    s.lotag = lotag;
    s.hitag = hitag;
    s.clipdist = 32;
    s.scale_x = 32;
    s.scale_y = 32;
    s.owner = -1;
    return s;
}

kit_map_t kit_actor_map()
{
    kit_map_desc_t d{};
    for (int16_t r = 0; r < ACTOR_ROOM_COUNT; r++)
    {
        kit_actor_room_t room = static_cast<kit_actor_room_t>(r);
        int32_t x0 = actor_room_x(room);
        int32_t y0 = actor_room_y(room);
        int32_t x1 = x0 + (room == ACTOR_HALL ? HALL_LENGTH : ACTOR_ROOM_SIZE);
        int32_t ceiling = room == ACTOR_DEEP ? 0 : ACTOR_CEILING;
        int32_t floor = room == ACTOR_DEEP ? DEEP_FLOOR : 0;
        // Pushed in enum order, since the sector indexes used below and in map_sprite count on
        // room r being sector r.
        d.rooms.push_back(kit_room_t{x0, y0, x1, y0 + ACTOR_ROOM_SIZE, ceiling, floor, WALL_TILE,
                                     FLOOR_TILE, 0});
    }
    d.start_x = 2048;
    d.start_y = 2048;
    // Heights grow downwards: the hall's floor is 0 and its ceiling -16384, so the start is in the
    // air between them.
    d.start_z = -9728;
    d.start_room = ACTOR_HALL;
    kit_map_t m = map_from_description(d);
    m.sectors[ACTOR_SURFACE].lotag = 1;
    m.sectors[ACTOR_DEEP].lotag = 2;
    m.sectors[ACTOR_SKY].ceiling_flags = 1;
    m.sectors[ACTOR_SKY].floor_flags = 1;

    m.sprites.push_back(map_sprite(m, ACTOR_HALL, 22528, 2048, PICTURE_ENEMY));
    m.sprites.push_back(map_sprite(m, ACTOR_HALL, 6144, 2048, PICTURE_WAKING_STANDABLE));
    m.sprites.push_back(map_sprite(m, ACTOR_CLOSET, 1024, 1024, PICTURE_ENEMY));
    const int16_t h = ACTOR_ROOM_SIZE / 2;
    m.sprites.push_back(map_sprite(m, ACTOR_SURFACE, h, h, PICTURE_EFFECTOR, EFFECT_TRANSPORTER,
                                   ACTOR_WATER_CHANNEL));
    m.sprites.push_back(map_sprite(m, ACTOR_DEEP, h, h, PICTURE_EFFECTOR, EFFECT_TRANSPORTER,
                                   ACTOR_WATER_CHANNEL));
    m.sprites.push_back(map_sprite(m, ACTOR_PAD_A, h, h, PICTURE_EFFECTOR, EFFECT_TRANSPORTER,
                                   ACTOR_PAD_CHANNEL));
    m.sprites.push_back(map_sprite(m, ACTOR_PAD_B, h, h, PICTURE_EFFECTOR, EFFECT_TRANSPORTER,
                                   ACTOR_PAD_CHANNEL));
    // No other sprite of this map has high tag 9, so no second pad can match this one.
    m.sprites.push_back(map_sprite(m, ACTOR_LONE_PAD, h, h, PICTURE_EFFECTOR,
                                   EFFECT_LONE_TRANSPORTER, 9));
    for (int16_t picture : {int16_t{1255}, int16_t{4000}})
    {
        sprite_rec s = map_sprite(m, ACTOR_FALLS, picture == 1255 ? 1024 : 3072, h, picture, 0,
                                  ACTOR_FALL_CHANNEL);
        // Replaces the floor height from map_sprite with the middle of the room, between -16384
        // and 0. The record is copied into the list, so both changes come before push_back.
        s.z = -8192;
        s.cstat = CSTAT_WALL_SPRITE;
        m.sprites.push_back(s);
    }
    return m;
}

void make_kit_actor_map(kit_t& kit)
{
    kit_add(kit, "ACTORS.MAP", map_bytes(kit_actor_map()));
}
