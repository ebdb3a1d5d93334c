// The level maps the sample script names (`definelevelname` in TEXTS.CON) but the first, which
// has its own maker (kit_sample_level.cpp): a few rooms joined by portals, a player start, and
// the script's actors and items, their pictures numbered as NAMES.CON defines them. Room r's walls are 4r .. 4r + 3.
#include "tools/datakit/kit.h"
#include "tools/datakit/kit_map.h"
#include "tools/datakit/kit_sample_level.h"

constexpr int32_t EYE_HEIGHT = 9728;  // start z above the floor

// A sprite standing on the floor of its room.
static void place(kit_map_desc_t& d, int32_t x, int32_t y, int16_t picture, int16_t room,
                  int16_t angle)
{
    int32_t z = d.rooms[static_cast<size_t>(room)].floor_z;
    d.sprites.push_back(kit_sprite_t{x, y, z, picture, room, 0, angle});
}

static void start_in(kit_map_desc_t& d, int32_t x, int32_t y, int16_t angle, int16_t room)
{
    d.start_x = x;
    d.start_y = y;
    d.start_z = d.rooms[static_cast<size_t>(room)].floor_z - EYE_HEIGHT;
    d.start_angle = angle;
    d.start_room = room;
    // The start a one-player game puts its player on.
    place(d, x, y, 1405, room, angle);
}

// Gear loft: four rooms in a row whose floors step up and ceilings step down.
static kit_map_desc_t works2()
{
    kit_map_desc_t d{};
    for (int32_t i = 0; i < 4; i++)
    {
        d.rooms.push_back(kit_room_t{i * 3072, 0, (i + 1) * 3072, 4096, -18432 + i * 1024,
                                     -i * 512, static_cast<int16_t>(i % 2 ? 4 : 1), 2, 0});
    }
    start_in(d, 600, 2048, 0, 0);
    place(d, 2400, 800, PIC_TONIC, 0, 0);
    place(d, 4600, 2048, PIC_SKITTER, 1, 1024);
    place(d, 7600, 1200, PIC_COGWHEEL, 2, 0);
    place(d, 7600, 3000, PIC_WARDEN, 2, 1024);
    place(d, 11000, 2048, PIC_BADGE, 3, 0);
    return d;
}

// Cold store: four rooms in a square, each joined to two others.
static kit_map_desc_t vaults1()
{
    kit_map_desc_t d{};
    d.rooms.push_back(kit_room_t{0, 0, 4096, 4096, -16384, 0, 6, 2, 0});
    d.rooms.push_back(kit_room_t{4096, 0, 8192, 4096, -16384, 0, 9, 10, 0});
    d.rooms.push_back(kit_room_t{0, 4096, 4096, 8192, -16384, 0, 9, 10, 0});
    d.rooms.push_back(kit_room_t{4096, 4096, 8192, 8192, -24576, 2048, 6, 9, 3});
    start_in(d, 1024, 1024, 256, 0);
    place(d, 3500, 500, PIC_CELLPACK, 0, 0);
    place(d, 6000, 2000, PIC_WARDEN, 1, 1024);
    place(d, 2000, 6000, PIC_SKITTER, 2, 1536);
    place(d, 6144, 6144, PIC_FOREMAN, 3, 1280);
    place(d, 7600, 7600, PIC_BADGE, 3, 0);
    place(d, 4600, 7600, PIC_BEACON, 3, 0);
    return d;
}

// Spare shed: two rooms.
static kit_map_desc_t spare()
{
    kit_map_desc_t d{};
    d.rooms.push_back(kit_room_t{0, 0, 2048, 2048, -12288, 0, 10, 9, 4});
    d.rooms.push_back(kit_room_t{2048, 0, 4096, 2048, -12288, 0, 1, 9, 4});
    start_in(d, 512, 1024, 0, 0);
    place(d, 3500, 500, PIC_SKITTER, 1, 1024);
    place(d, 3500, 1500, PIC_TONIC, 1, 0);
    return d;
}

void make_kit_levels(kit_t& kit)
{
    kit_add(kit, "WORKS2.MAP", map_bytes(map_from_description(works2())));
    kit_add(kit, "VAULTS1.MAP", map_bytes(map_from_description(vaults1())));
    kit_add(kit, "SPARE.MAP", map_bytes(map_from_description(spare())));
}
