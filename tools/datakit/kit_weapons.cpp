// The sample game's weapons: their script, their pictures and the firing range.
#include "tools/datakit/kit_weapons.h"

#include <map>
#include <string>
#include <vector>

#include "tools/datakit/kit.h"
#include "tools/datakit/kit_art.h"

namespace
{

// The text opens right after the parenthesis, so the script starts with its comment line and not
// with an empty one. Its numbers are written out by hand and must agree with the constants in
// kit_weapons.h: PELLET_SHOT has strength 5 like KIT_PELLET_STRENGTH, and the chaingun pick-up
// gives 50 like KIT_CHAINGUN_PICKUP_AMMO. Nothing here ties the two together, so change both at
// once. Each pick-up shows a quote that must have its definequote line above, such as 20 for the
// chaingun.
const char* const weapons_con = R"(// The weapons of the sample game: the damage each shot deals (its actor's
// strength) and the pick-ups that give weapons and ammunition.

define KICK_SHOT 2521
define PISTOL_SHOT 2595
define CHAINGUN_SHOT 2536
define PELLET_SHOT 2613
define ROCKET_SHOT 2605
define FREEZER_SHOT 1641
define EXPANDER_SHOT 2448

define CHAINGUN_PICKUP 22
define SHOTGUN_PICKUP 28
define PISTOL_CLIP 40
define SHOTGUN_SHELLS 49
define PICKUP_REACH 1024

define WEAPON_PISTOL 1
define WEAPON_SHOTGUN 2
define WEAPON_CHAINGUN 3

// The sounds of the weapons and of what they do (the files of the sample's own sounds).
//          number file         pitch      prio flags distance
definesound 10  zap.voc      -40 40    100  0    0
definesound 11  hum.voc      100 200   100  0    0
definesound 14  fanfare.voc  0   0     200  0    0
definesound 15  clank.voc    200 200   60   0    0
definesound 33  groan.voc    -50 0     80   0    0
definesound 39  lowheart.voc 0   0     40   0    0
definesound 49  hiss.voc     -100 0    90   0    0
definesound 50  hum.voc      -200 -200 90   1    0
definesound 51  hiss.voc     100 100   90   0    0
definesound 70  chime.voc    -300 -300 100  0    0
definesound 79  gulp.voc     -200 0    100  0    0
definesound 109 thud.voc     -100 100  120  0    0
definesound 169 clank.voc    -200 -100 80   0    0
definesound 208 groan.voc    50  100   80   0    0
definesound 211 groan.voc    -200 -100 120  0    0
definesound 213 chime.voc    300 300   80   0    0
definesound 215 step.voc     400 400   40   0    0
definesound 218 gulp.voc     100 100   80   0    0
definesound 219 clank.voc    0   100   80   0    0
definesound 388 zap.voc      300 400   100  0    0

definequote 10 Squished
definequote 20 Chaingun cannon
definequote 21 Shotgun
definequote 22 Pistol clip
definequote 23 Box of shells
definequote 74 Weapon out
definequote 76 Breathing mask on
definequote 102 The works fall silent

actor KICK_SHOT 10 enda
actor PISTOL_SHOT 6 enda
actor CHAINGUN_SHOT 8 enda
actor PELLET_SHOT 5 enda
actor ROCKET_SHOT 100 enda
actor FREEZER_SHOT 20 enda
actor EXPANDER_SHOT 12 enda

actor CHAINGUN_PICKUP 0
  fall
  ifpdistl PICKUP_REACH
  {
    addweapon WEAPON_CHAINGUN 50
    quote 20
    killit
  }
enda

actor SHOTGUN_PICKUP 0
  fall
  ifpdistl PICKUP_REACH
  {
    addweapon WEAPON_SHOTGUN 10
    quote 21
    killit
  }
enda

actor PISTOL_CLIP 0
  fall
  ifpdistl PICKUP_REACH
  {
    addammo WEAPON_PISTOL 12
    quote 22
    killit
  }
enda

actor SHOTGUN_SHELLS 0
  fall
  ifpdistl PICKUP_REACH
  {
    addammo WEAPON_SHOTGUN 8
    quote 23
    killit
  }
enda
)";

// One picture to draw: its tile number and its size in pixels. The shot actors of the script have
// their numbers in the table below too, for instance 2605 for ROCKET_SHOT.
struct tile_size_t
{
    int16_t tile;
    int16_t width;
    int16_t height;
};

// Pictures of what shots leave behind, of the shots and of the weapon in hand.
const tile_size_t weapon_tiles[] = {
    {661, 8, 8},     {952, 8, 8},     {1226, 32, 16},  {1360, 16, 16}, {1380, 32, 32},
    {1625, 8, 8},    {1636, 16, 16},  {1637, 16, 16},  {1640, 64, 64}, {1641, 16, 16},
    {1646, 16, 16},  {1650, 16, 16},  {1680, 40, 60},  {1890, 64, 64}, {2286, 16, 16},
    {2296, 32, 32},  {2297, 32, 32},  {2298, 32, 32},  {2299, 32, 32}, {2300, 8, 16},
    {2309, 8, 16},   {2324, 64, 48},  {2325, 64, 48},  {2326, 64, 48}, {2327, 64, 48},
    {2329, 32, 32},  {2448, 16, 16},  {2509, 64, 64},  {2510, 64, 64}, {2511, 64, 64},
    {2521, 64, 48},  {2522, 64, 48},  {2524, 64, 64},  {2525, 64, 64}, {2526, 64, 64},
    {2527, 64, 64},  {2528, 64, 64},  {2529, 64, 64},  {2530, 64, 64}, {2531, 64, 64},
    {2532, 64, 64},  {2533, 4, 8},    {2535, 4, 8},    {2536, 64, 64}, {2537, 64, 64},
    {2541, 24, 24},  {2542, 24, 24},  {2544, 96, 64},  {2545, 96, 64}, {2546, 96, 64},
    {2547, 96, 64},  {2548, 64, 64},  {2550, 64, 64},  {2551, 64, 64}, {2552, 64, 64},
    {2553, 64, 64},  {2554, 64, 64},  {2555, 64, 64},  {2556, 64, 64}, {2557, 64, 64},
    {2558, 64, 64},  {2559, 64, 64},  {2560, 64, 64},  {2561, 64, 64}, {2563, 48, 48},
    {2564, 48, 48},  {2565, 48, 48},  {2566, 48, 48},  {2567, 8, 8},   {2568, 48, 48},
    {2570, 48, 48},  {2571, 48, 48},  {2572, 48, 48},  {2573, 48, 48}, {2574, 48, 48},
    {2575, 48, 48},  {2576, 48, 48},  {2577, 48, 48},  {2581, 64, 64}, {2595, 8, 8},
    {2605, 16, 16},  {2613, 96, 64},  {2614, 96, 64},  {2615, 96, 64}, {2616, 96, 64},
    {2617, 96, 64},  {2618, 96, 64},  {2619, 96, 64},
};

// Draws every entry of the table and keys it by tile number, so the result is in ascending order
// however the table is sorted. Were a number listed twice, the later entry would replace the
// earlier one.
std::map<int32_t, art_tile_t> weapon_pictures()
{
    std::map<int32_t, art_tile_t> p;
    for (const tile_size_t& t : weapon_tiles)
    {
        // The tile number also drives the drawing: its remainder by 4 picks one of four values, 0
        // for tile 1680 and 1 for tile 2521, so pictures of equal size do not all get the same
        // arguments.
        p[t.tile] = art_draw_tile(t.width, t.height, t.tile % 4, t.tile);
    }
    return p;
}

}  // namespace

// Describes three rooms, one sprite and the start, then has map_from_description turn them into
// records. The rooms must be pushed in the order of RANGE_HALL, RANGE_FAR and RANGE_POOL, since
// those constants serve as indices afterwards.
kit_map_t kit_weapon_range()
{
    kit_map_desc_t d{};
    d.rooms.push_back(kit_room_t{0, 0, RANGE_NEAR_LENGTH, RANGE_WIDTH, RANGE_CEILING, 0, 1, 2, 0});
    // Begins at x 4096, where the near part ends, and has the same width, so the two share that
    // whole edge.
    d.rooms.push_back(kit_room_t{RANGE_NEAR_LENGTH, 0, RANGE_LENGTH, RANGE_WIDTH, RANGE_CEILING, 0, 1, 2, 0});
    // Covers y 4096 to 8192 beside the near part only and meets the far part just at a corner.
    // Heights grow downwards, so the floor at 512 lies below the hall's floor at 0.
    d.rooms.push_back(kit_room_t{0, RANGE_WIDTH, RANGE_NEAR_LENGTH, 2 * RANGE_WIDTH, RANGE_CEILING, 512, 1, 2, 0});
    d.sprites.push_back(kit_sprite_t{RANGE_START_X, RANGE_START_Y, 0, 1405, RANGE_HALL, 0, 0});
    d.start_x = RANGE_START_X;
    d.start_y = RANGE_START_Y;
    // Between the ceiling at -16384 and the floor at 0, hence 9728 units above the floor.
    d.start_z = -9728;
    d.start_angle = 0;
    d.start_room = RANGE_HALL;
    kit_map_t m = map_from_description(d);
    // Done on the built map, and relies on sectors keeping the order in which the rooms were
    // pushed.
    m.sectors[RANGE_POOL].lotag = 1;
    return m;
}

void make_kit_weapon_script(kit_t& kit)
{
    kit_add_text(kit, "WEAPONS.CON", kit_crlf(weapons_con));
}

void make_kit_weapons(kit_t& kit)
{
    kit_add_tiles(kit, weapon_pictures());
    kit_add(kit, "RANGE.MAP", map_bytes(kit_weapon_range()));
}
