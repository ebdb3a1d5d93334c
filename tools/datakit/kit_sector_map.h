// The sector-logic test map: a corridor (sector 0) with a row of 1024-unit rooms along its
// north side, one per sector low tag and tagged sprite, each joined to the corridor by the
// portal of its south wall.
#pragma once

#include <cstdint>

#include "tools/datakit/kit.h"
#include "tools/datakit/kit_map.h"

// Rooms of the test map; room r is sector r + 1 and spans x from 1536 r to 1536 r + 1024,
// y from -1024 to 0, joined to the corridor by its south wall (the corridor's wall 2 r). The
// corridor spans y 0 to 2048 with floor 0 and ceiling -16384.
enum kit_sector_room_t : int16_t
{
    ROOM_WATER,           // 1, with an effector of low tag 31 and an activator (tag 55)
    ROOM_UNDERWATER,      // 2
    ROOM_DEEP,            // 3
    ROOM_NO_MECHANISM,    // 12
    ROOM_PLATFORM,        // 16, floor -4096: goes down to the corridor's floor
    ROOM_PLATFORM_UP,     // 17, floor 2048: no lower neighbour, goes up
    ROOM_ELEVATOR,        // 18, floor 1024 and ceiling -15360: up to the corridor's floor
    ROOM_CEILING_DOOR,    // 20, closed at 0
    ROOM_CEILING_DOOR_HIGH,  // 20, ceiling -20480 above every neighbour, effector 9 at -4096
    ROOM_FLOOR_DOOR,      // 21, closed at -8192
    ROOM_SPLIT_DOOR,      // 22, closed at -8192, sound sprite 30 / 31
    ROOM_SWING_A,         // 23, effector 11 of group 3 and the pivot (effect 1)
    ROOM_SWING_B,         // 23, effector 11 of group 3
    ROOM_SLIDING_DOOR,    // 25, effector 15 of group 4
    ROOM_SPLIT_SLIDE,     // 26, closed at -8192
    ROOM_WALL_PAIR,       // 27, effector 20
    ROOM_DROPPING,        // 28, effector 21 of group 5
    ROOM_DROPPING_MATE,   // 0, effector 21 of group 5
    ROOM_COMPANION_DOOR,  // 29 with high tag 7, closed at 0
    ROOM_COMPANION,       // 0, effector 22 of group 7
    ROOM_TURNING_LIFT,    // 30, high tag: its effector (effect 0 with its pivot, group 2)
    ROOM_NAMED_EFFECTOR,  // 31, high tag: its effector
    ROOM_WARP_A,          // 15, sector high tag 1, effector 17 of group 9 (the master)
    ROOM_WARP_B,          // 15, sector high tag 2, effector 17 of group 9
    ROOM_LEVEL_EXIT,      // -1
    ROOM_ENDING,          // -2, high tag 33
    ROOM_SECRET,          // 32767
    ROOM_SOUND,           // 10005
    ROOM_SOUND_HIGH,      // 10460
    ROOM_LOCKED_DOOR,     // 20 + locked, closed at 0, lock marker of tag 42
    ROOM_OPEN_SPLIT,      // 0x8016: an open split door
    ROOM_LOCKED_SLIDE,    // 0x4009
    ROOM_ACTIVATED,       // 16, floor -4096, activator of tag 50
    ROOM_ACTIVATED_DOOR,  // 22, closed at -8192, activators of tag 51 (high tag 1) and 52 (2)
    ROOM_MARKERS,         // master switch 70, respawn points 80 (one for an enemy picture)
    ROOM_CAMERA,          // camera 621 of tag 90 and its screen 499 (low tag 1, high tag 90)
    ROOM_SECRET_BUTTON,   // button 142, palette 3, low tag 4
    ROOM_SCENERY,         // shade cycler 7 (tag 60), speed marker 10 (512), touch plate 3, locator 6
    ROOM_SWITCHES,        // switch sprites; its north wall is switch 136 of tag 101
    ROOM_FORCE_FIELD,     // its portal is a force field of tag 140
    ROOM_SCREENS,         // north wall screen 4120; east wall static 268 with aux 1289
    ROOM_COUNT
};

// Sprites of the test map by role.
struct kit_sector_sprites_t
{
    int16_t water_effector, water_activator;
    int16_t door_height_effector;
    int16_t split_sound;
    int16_t swing_a, swing_b, slide, wall_pair, dropping, dropping_mate, companion;
    int16_t turning, named, warp_a, warp_b;
    int16_t lock_marker;
    int16_t activator, activator_closed, activator_open;
    int16_t master_switch, respawn, respawn_enemy;
    int16_t camera, screen, secret_button;
    int16_t cycler, speed_marker, touch_plate, locator;
    int16_t plain_switch, four_way, combo_a, combo_b, combo_c, access_switch, exit_switch;
};

struct kit_sector_map_t
{
    kit_map_t map;
    kit_sector_sprites_t sprite;
    int16_t slide_split;    // sector 9, an hourglass whose two centre corners meet
    int16_t wall_switch;    // wall 136 of tag 101
    int16_t force_field;    // the corridor's wall into ROOM_FORCE_FIELD
    int16_t screen_wall;    // 4120
    int16_t static_wall;    // 268, aux 1289
};

inline int16_t room_sector(kit_sector_room_t r)
{
    return static_cast<int16_t>(r + 1);
}

// The corridor's portal wall into the room, and the x of the room's centre.
inline int16_t corridor_portal(kit_sector_room_t r)
{
    return static_cast<int16_t>(2 * r);
}

inline int32_t room_centre_x(kit_sector_room_t r)
{
    return 1536 * r + 512;
}

kit_sector_map_t kit_sector_tag_map();

// SECTORS.MAP.
void make_kit_sector_map(kit_t& kit);
