// The status bar in its three forms (full, mini and minimal) with the inventory strip, the
// weapon list and the digit fonts, the frag bar, the map checksum list, the coordinates and
// the level name with the frame rate. The full bar redraws only what changed since the
// last frame, over a restored piece of the bar picture. Owns the caches of the values last
// drawn, the redraw request and the frame-rate state.
#pragma once

#include <cstdint>

#include "game/loop/settings.h"

constexpr int32_t BAR_TILE = 2462;
constexpr int32_t BAR_TOP = 166;
constexpr int32_t BAR_SHADE = 4;
constexpr int32_t KILLS_BOX_TILE = 2458;
constexpr int32_t KEY_TILE = 2471;
constexpr int32_t ITEM_ARROW_TILE = 20;
constexpr int32_t BIG_DIGIT_TILE = 2472;    // '0'..'9'
constexpr int32_t SMALL_DIGIT_TILE = 3010;  // '0'..'9'
constexpr int32_t SMALL_COLON_TILE = 3020;
constexpr int32_t SMALL_SLASH_TILE = 3021;
constexpr int32_t FRAG_BAR_TILE = 2465;
constexpr int32_t CRC_LIST_TILE = 3026;
constexpr int32_t MINI_HEALTH_TILE = 30;
constexpr int32_t MINI_AMMO_TILE = 31;
constexpr int32_t MINI_ITEM_TILE = 33;
constexpr int32_t ARMOUR_GAUGE_TILE = 54;

// Inventory items by number; 0 is none.
constexpr int32_t ITEM_MEDKIT = 1;
constexpr int32_t ITEM_STEROIDS = 2;
constexpr int32_t ITEM_HOLOGRAM = 3;
constexpr int32_t ITEM_JETPACK = 4;
constexpr int32_t ITEM_NIGHT_VISION = 5;
constexpr int32_t ITEM_SCUBA = 6;
constexpr int32_t ITEM_BOOTS = 7;
constexpr int32_t INVENTORY_ITEMS = 7;
constexpr int32_t ITEMS_WITH_SWITCH = 3;  // hologram, jetpack, night vision show ON or OFF

// Weapons of the full bar's list, and the weapons the list shows in their places.
constexpr int32_t LIST_WEAPONS = 9;
constexpr int32_t WEAPON_BOMB = 5;
constexpr int32_t WEAPON_ALTERNATE_6 = 11;  // in the slot of weapon 6 while its bit is set
constexpr int32_t WEAPON_REMOTE = 10;       // shows the ammunition of WEAPON_BOMB
constexpr int32_t ALTERNATE_6_BIT = 1 << 11;

// Bits of the full bar's change mask; -1 redraws everything.
constexpr int32_t CHANGED_HEALTH = 0x1;
constexpr int32_t CHANGED_ARMOUR = 0x2;
constexpr int32_t CHANGED_AMMO = 0x400;
constexpr int32_t CHANGED_ITEM_AMOUNT = 0x2000;
constexpr int32_t CHANGED_ITEM_SWITCH = 0x3000;
constexpr int32_t CHANGED_ITEM = 0x3800;
constexpr int32_t CHANGED_KEYS = 0x4000;
constexpr int32_t CHANGED_KILLS = 0x8000;
constexpr int32_t CHANGED_WEAPON_9 = 0x10400;
constexpr int32_t CHANGED_WEAPON = 0x107FC;
constexpr int32_t CHANGED_WEAPON_SLOTS = 0x103FC;

constexpr int32_t FRAME_RATE_RING = 16;

// The values the full bar shows, as last drawn; a slot holds the weapon shown in it.
struct status_bar_cache_t
{
    int16_t kills[MAX_PLAYERS];
    uint8_t keys;
    int16_t health;
    int16_t armour;
    int16_t weapon;
    uint8_t alternate_6;
    int16_t slot_ammo[LIST_WEAPONS + 1];
    uint8_t slot_owned[LIST_WEAPONS + 1];
    uint8_t item;
    uint8_t item_on[ITEMS_WITH_SWITCH];
    int16_t item_amounts[INVENTORY_ITEMS + 1];
};

extern status_bar_cache_t status_bar_cache;
// Draw the whole bar (and the frag bar) again at the next frame.
extern uint8_t status_bar_redraw;
// Per player the frag-bar value last drawn.
extern int16_t frag_bar_cache[MAX_PLAYERS];
// game_clock at each of the last frames drawn with the rate, the ring's next slot, the
// running and the shown rate, and whether the clock was in the second half of 64 ticks.
extern int32_t frame_rate_clocks[FRAME_RATE_RING];
extern int32_t frame_rate_index;
extern int32_t frame_rate;
extern int32_t shown_frame_rate;
extern uint8_t frame_rate_half;

// The status bar of player p (the viewed player) as the screen size asks.
void draw_status_bar(int32_t player);

// The row of held items, shown while the player's inventory timer runs.
void draw_inventory_strip(int32_t player);

// The full bar's weapon slots 1..9 whose bits are set in mask, at (x, y).
void draw_weapon_list(int32_t player, int32_t x, int32_t y, int32_t mask);

// One slot of the list with three-digit (slot 3) or two-digit (slot 2) amounts; key is the
// digit shown as its label.
void draw_weapon_slot_3(int32_t key, int32_t x, int32_t y, int32_t ammo, int32_t max,
                        int32_t shade);
void draw_weapon_slot_2(int32_t key, int32_t x, int32_t y, int32_t ammo, int32_t max,
                        int32_t shade);

// value (below 0 shown as 0) in the large digits, centred on x.
void draw_big_digits(int32_t x, int32_t y, int32_t value, int32_t shade, int32_t flags);

// value (held to 0..999) in the small digits, right-aligned in 4-pixel cells: the last digit
// at x + 4.
void draw_small_digits(int32_t x, int32_t y, int32_t value, int32_t shade, int32_t flags);

// Names and frag values of the players of the chain over the frag bar.
void draw_frag_bar();

// The players' names with the checksum of the map each one loaded.
void draw_player_map_crcs();

// The viewed player's position and a few fields in the engine's text.
void draw_coordinates(int32_t player);

// The level's name and the frame rate at (x, y); counts the frame into the rate.
void draw_level_name_and_rate(int32_t x, int32_t y, int32_t palette);

// The highest player number in the chain (0 for an empty one).
int32_t highest_chain_player();

// The inventory tile of item 1..7, -1 for others.
int32_t inventory_tile(int32_t item);

// The amount of item 1..7 the bar shows (0 for others).
int32_t inventory_shown_amount(int32_t player, int32_t item);

void status_bar_reset();
