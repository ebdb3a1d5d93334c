// Status bar, frag bar and the small diagnostic overlays.
#include "game/front/status_bar.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "Engine/src/display/timer.h"
#include "Engine/src/draw2d.h"
#include "Engine/src/frame.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "game/front/overlays.h"
#include "game/front/text.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"

// Draws the player's status over each frame, straight from the player record. draw_status_bar is
// the entry: it adds the item strip and diagnostics, then picks one of three bar layouts by screen
// size. The mini and minimal bars are drawn whole every time, whereas the full bar stays in the
// frame and is updated in parts: full_bar_changes compares the record with status_bar_cache, and
// just the parts whose bits come back are wiped with restore_bar and drawn anew. Setting
// status_bar_redraw forces a complete drawing of the full bar and the frag bar; code that paints
// over them must set it, and draw_status_bar clears it once both are done.
status_bar_cache_t status_bar_cache;
// Starts at 1 because the zeroed cache would make values that are really 0 look as if they were
// drawn already.
uint8_t status_bar_redraw = 1;
int16_t frag_bar_cache[MAX_PLAYERS];
int32_t frame_rate_clocks[FRAME_RATE_RING];
int32_t frame_rate_index = 0;
int32_t frame_rate = 0;
int32_t shown_frame_rate = 0;
uint8_t frame_rate_half = 0;

static constexpr int32_t ONE = 65536;
// The frame the bar was last drawn into.
static const uint8_t* bar_frame = nullptr;
static int32_t bar_frame_width = 0;
static int32_t bar_frame_height = 0;
static constexpr int32_t FLAGS_TEXT = TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN | TILE_TOP_LEFT;
static constexpr int32_t FLAGS_CENTRED = TILE_DESIGN_UNITS | TILE_WHOLE_SCREEN;
// The permanent variants are for what has to outlast the frame it was drawn in, such as the full
// bar and the frag bar. The mini and minimal bars do without the flag.
static constexpr int32_t FLAGS_BAR = FLAGS_TEXT | TILE_PERMANENT;
static constexpr int32_t FLAGS_BAR_CENTRED = FLAGS_CENTRED | TILE_PERMANENT;
static constexpr int32_t FLAGS_BAR_PICTURE = FLAGS_BAR | TILE_OPAQUE;
static constexpr int32_t NUMBER_SHADE = -16;

// Indexed by item number, which starts at 1; entry 0 stands for no item.
static const int16_t item_tiles[INVENTORY_ITEMS + 1] = {-1, 2460, 2469, 2470, 2467, 2461, 2468, 2463};

static void screen_tile(int32_t x, int32_t y, int32_t tile, int32_t shade, int32_t palette,
                        int32_t flags)
{
    draw_screen_tile(x * ONE, y * ONE, ONE, 0, tile, shade, palette, flags, 0, 0,
                     frame_width - 1, frame_height - 1);
}

// Taking the array by reference lets the compiler supply its size, so the length cannot disagree
// with the buffer.
template <size_t N>
static void number_text(char (&text)[N], int32_t value)
{
    str_format(text, N, "%d", value);
}

static bool valid_player(int32_t p)
{
    return p >= 0 && p < MAX_PLAYERS;
}

static const sprite_rec* body_of(int32_t p)
{
    // The player number is not checked here; callers pass one that is. A body index outside the
    // sprite table gives null, which each caller has to handle.
    int32_t s = players[p].body_sprite;
    return s >= 0 && s < SPRITE_LIMIT ? &sprites[s] : nullptr;
}

static int32_t sprite_palette_of(int32_t p)
{
    const sprite_rec* s = body_of(p);
    return s != nullptr ? s->palette : 0;
}

// Health as the bar shows it: a frozen body (palette 1) near death shows 1.
static int32_t shown_health(int32_t p)
{
    // Health is read from the body sprite, not from the player record, so a player without a body
    // shows 0.
    const sprite_rec* s = body_of(p);
    if (s == nullptr)
    {
        return 0;
    }
    return s->palette == 1 && s->aux < 2 ? 1 : s->aux;
}

static int32_t current_ammo(const player_rec& pl)
{
    // The remote shows the count of the bombs it belongs to. A weapon number outside the table
    // counts as no ammo instead of reading past the array.
    int32_t w = pl.weapon == WEAPON_REMOTE ? WEAPON_BOMB : pl.weapon;
    return w >= 0 && w < MAX_WEAPONS ? pl.ammo[w] : 0;
}

static int32_t shown_kills(const player_rec& pl)
{
    // Never below 0: 2 frags with 5 self frags show 0 here, while the frag bar prints the same
    // difference as -3.
    int32_t k = pl.frags - pl.self_frags;
    return k > 0 ? k : 0;
}

static bool multiplayer_match()
{
    return game_settings.player_count > 1 && game_settings.game_mode != MODE_COOPERATIVE;
}

// Walks the chain (at most MAX_PLAYERS steps, so a broken chain cannot loop).
template <typename F>
static void for_each_chain_player(F f)
{
    int32_t guard = 0;
    for (int32_t c = player_chain_head; c >= 0 && c < MAX_PLAYERS && guard < MAX_PLAYERS;
         c = player_chain_next[c], guard++)
    {
        f(c);
    }
}

int32_t highest_chain_player()
{
    // An empty chain also gives 0, the same as a chain holding just player 0.
    int32_t m = 0;
    for_each_chain_player([&m](int32_t c) { m = c > m ? c : m; });
    return m;
}

int32_t inventory_tile(int32_t item)
{
    // Callers treat -1 as nothing selected, which also keeps a bad item number from indexing
    // item_tiles.
    return item >= 1 && item <= INVENTORY_ITEMS ? item_tiles[item] : -1;
}

static int32_t item_amount(const player_rec& pl, int32_t item)
{
    // Amounts in the units the record counts in. The change cache and the tests for carrying an
    // item use these; what the player reads goes through inventory_shown_amount.
    switch (item)
    {
    case ITEM_MEDKIT:
        return pl.medkit_amount;
    case ITEM_STEROIDS:
        return pl.steroids_amount;
    case ITEM_HOLOGRAM:
        return pl.holo_amount;
    case ITEM_JETPACK:
        return pl.jetpack_fuel;
    case ITEM_NIGHT_VISION:
        return pl.night_vision_amount;
    case ITEM_SCUBA:
        return pl.mask_amount;
    case ITEM_BOOTS:
        return pl.boots_amount;
    default:
        return 0;
    }
}

int32_t inventory_shown_amount(int32_t player, int32_t item)
{
    if (!valid_player(player))
    {
        return 0;
    }
    int32_t a = item_amount(players[player], item);
    // Each item has its own scale. Steroids, jetpack and scuba round up, so a last unit still
    // shows as 1: for the jetpack (1 + 15) >> 4 = 1. Night vision and boots round down, so 11
    // units of night vision show 0 although the item is still carried.
    switch (item)
    {
    case ITEM_MEDKIT:
        return a;
    case ITEM_STEROIDS:
        return (a + 3) >> 2;
    case ITEM_HOLOGRAM:
        return (a + 15) / 24;
    case ITEM_JETPACK:
        return (a + 15) >> 4;
    case ITEM_NIGHT_VISION:
        return a / 12;
    case ITEM_SCUBA:
        return (a + 63) >> 6;
    case ITEM_BOOTS:
        return a >> 1;
    default:
        return 0;
    }
}

// Whether item 3, 4 or 5 is switched on (index 0, 1, 2).
static uint8_t item_switched_on(const player_rec& pl, int32_t item)
{
    switch (item)
    {
    case ITEM_HOLOGRAM:
        // Sprite 0 is a valid index, so the hologram is off only when the index is negative.
        return pl.holo_sprite >= 0;
    case ITEM_JETPACK:
        return pl.jetpack_on != 0;
    case ITEM_NIGHT_VISION:
        return pl.night_vision_on != 0;
    default:
        return 0;
    }
}

void draw_big_digits(int32_t x, int32_t y, int32_t value, int32_t shade, int32_t flags)
{
    char digits[16];
    // A minus sign would be taken for a digit and pick a tile below the digit pictures, so
    // negative values are drawn as 0.
    number_text(digits, value > 0 ? value : 0);
    int32_t width = 0;
    for (const char* p = digits; *p != 0; p++)
    {
        // The width is measured before drawing because x is the centre of the number. Each digit
        // counts its tile plus one unit of gap: two digits 9 wide make 20 and start at x - 10.
        width += tile_width[BIG_DIGIT_TILE + *p - '0'] + 1;
    }
    x -= width / 2;
    for (const char* p = digits; *p != 0; p++)
    {
        int32_t tile = BIG_DIGIT_TILE + *p - '0';
        screen_tile(x, y, tile, shade, 0, flags);
        x += tile_width[tile] + 1;
    }
}

void draw_small_digits(int32_t x, int32_t y, int32_t value, int32_t shade, int32_t flags)
{
    // Limited to three digits, the most the layouts leave room for.
    value = value < 0 ? 0 : (value > 999 ? 999 : value);
    char digits[8];
    number_text(digits, value);
    int32_t n = static_cast<int32_t>(std::strlen(digits));
    for (int32_t i = 0; i < n; i++)
    {
        // The last digit always sits at x + 4 and the others run left from it in steps of 4: 5 is
        // drawn at x + 4, 57 at x and x + 4, 100 at x - 4, x and x + 4.
        screen_tile(x + 4 - 4 * (n - 1 - i), y, SMALL_DIGIT_TILE + digits[i] - '0', shade, 0,
                    flags);
    }
}

static void draw_weapon_slot(int32_t key, int32_t x, int32_t y, int32_t ammo, int32_t max,
                             int32_t shade, bool three)
{
    // The narrow layout has room for two digits a number, so 150 of 200 appears as 99 / 99. The
    // wide one spreads the parts and leaves the cap of 999 to draw_small_digits.
    if (!three)
    {
        ammo = ammo > 99 ? 99 : ammo;
        max = max > 99 ? 99 : max;
    }
    screen_tile(x - 7, y, SMALL_DIGIT_TILE + key, shade - 10, 7, FLAGS_BAR_CENTRED);
    screen_tile(three ? x - 4 : x - 3, y, SMALL_COLON_TILE, shade, 0, FLAGS_BAR_CENTRED);
    draw_small_digits(three ? x + 4 : x, y, ammo, shade, FLAGS_BAR_CENTRED);
    screen_tile(three ? x + 13 : x + 9, y, SMALL_SLASH_TILE, shade, 0, FLAGS_BAR_CENTRED);
    draw_small_digits(three ? x + 21 : x + 13, y, max, shade, FLAGS_BAR_CENTRED);
}

void draw_weapon_slot_3(int32_t key, int32_t x, int32_t y, int32_t ammo, int32_t max,
                        int32_t shade)
{
    draw_weapon_slot(key, x, y, ammo, max, shade, true);
}

void draw_weapon_slot_2(int32_t key, int32_t x, int32_t y, int32_t ammo, int32_t max,
                        int32_t shade)
{
    draw_weapon_slot(key, x, y, ammo, max, shade, false);
}

// Draws the bar picture again inside x1..x2 by y1..y2 (320 x 200 units), so that a part can
// be drawn over a clean piece of it.
static void restore_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int32_t w = frame_width, h = frame_height;
    // The entire picture is drawn again and merely clipped, so the piece lines up exactly with the
    // bar around it. Left and top round down, right and bottom round up: in a frame 640 wide,
    // 20..43 clips to pixels 40..86. The piece can therefore reach slightly past the units asked
    // for and touch its neighbours.
    draw_screen_tile(0, BAR_TOP * ONE, ONE, 0, BAR_TILE, BAR_SHADE, 0, FLAGS_BAR_PICTURE,
                     x1 * w / 320, y1 * h / 200, (x2 * w + 319) / 320, (y2 * h + 199) / 200);
}

// The weapon shown in list slot w (1..9).
static int32_t slot_weapon(const player_rec& pl, int32_t w)
{
    // Ammo, maximum and ownership must all be looked up under the returned number, not under the
    // slot's.
    return w == 6 && (pl.alt_weapon_bits & ALTERNATE_6_BIT) != 0 ? WEAPON_ALTERNATE_6 : w;
}

static int32_t slot_bit(int32_t w)
{
    // Slot 1 gives 4 and slot 8 gives 512. The ammo bit is masked out for slot 9, since a change
    // in any slot sets that bit and would otherwise mark slot 9 as changed too.
    return w == 9 ? CHANGED_WEAPON_9 & ~CHANGED_AMMO : 2 << w;
}

// Offsets of the three columns from the list's left edge. The restore ranges below are absolute
// and fit a list placed at x = 96 (96 + 39 = 135, 96 + 70 = 166); they cover the ammo digits but
// not the maximum.
static const int32_t list_column_x[3] = {0, 39, 70};
static const int32_t list_restore_x[3][2] = {{96, 108}, {135, 143}, {166, 174}};

static void draw_list_slot(const player_rec& pl, int32_t w, int32_t x, int32_t y)
{
    // Slots fill the columns from top to bottom: slot 5 is column 1, row 1, drawn at x + 39, y +
    // 6.
    int32_t column = (w - 1) / 3, row = (w - 1) % 3;
    int32_t shown = slot_weapon(pl, w);
    bool bomb = shown == WEAPON_BOMB;
    int32_t shade = 12;
    // Bombs need ammo as well as ownership to count as available, unlike the other weapons.
    if (pl.has_weapon[shown] == 0 || (bomb && pl.ammo[shown] == 0))
    {
        shade += 9;
    }
    bool current = pl.weapon == shown || (bomb && pl.weapon == WEAPON_REMOTE);
    if (current)
    {
        // Lower shades are brighter. An available weapon goes from 12 to -6 when current and a
        // bomb to -7, slot 1 is fixed at -8, and a current bomb slot without ammo ends at 21 - 19
        // = 2.
        shade = shown == 1 ? -8 : shade - (bomb ? 19 : 18);
    }
    // The label is the key that selects the slot: 2 for slot 1, 9 for slot 8 and 0 for slot 9.
    int32_t key = w == 9 ? 0 : w + 1;
    int32_t sx = x + list_column_x[column], sy = y + 6 * row;
    if (column == 0)
    {
        draw_weapon_slot_3(key, sx, sy, pl.ammo[shown], max_ammo[shown], shade);
    }
    else
    {
        draw_weapon_slot_2(key, sx, sy, pl.ammo[shown], max_ammo[shown], shade);
    }
}

void draw_weapon_list(int32_t player, int32_t x, int32_t y, int32_t mask)
{
    if (!valid_player(player))
    {
        return;
    }
    const player_rec& pl = players[player];
    bool changed[LIST_WEAPONS + 2] = {};
    // All pieces are wiped before any slot is drawn; wiping and drawing slot by slot would cut
    // into digits just drawn in the row above. A mask of -1 means the caller has laid down a fresh
    // bar, so nothing is wiped.
    for (int32_t w = 1; w <= LIST_WEAPONS; w++)
    {
        changed[w] = (mask & slot_bit(w)) != 0;
        if (changed[w] && mask != -1)
        {
            int32_t column = (w - 1) / 3, row = (w - 1) % 3;
            restore_bar(list_restore_x[column][0], 178 + 6 * row, list_restore_x[column][1],
                        184 + 6 * row);
        }
    }
    // The pieces of slots one above the other share a row: a slot next to a restored one
    // is drawn again over what the restore took from it.
    for (int32_t w = 1; w <= LIST_WEAPONS; w++)
    {
        int32_t row = (w - 1) % 3;
        // Neighbours are sought within a column: a change in slot 5 also redraws 4 and 6, but a
        // change in slot 3 redraws 2 and not 4, which starts the next column.
        bool touched = (row > 0 && changed[w - 1]) || (row < 2 && changed[w + 1]);
        if (changed[w] || (mask != -1 && touched))
        {
            draw_list_slot(pl, w, x, y);
        }
    }
}

void draw_inventory_strip(int32_t player)
{
    if (!valid_player(player))
    {
        return;
    }
    const player_rec& pl = players[player];
    int32_t n = 0;
    // Counted in a pass of its own because the starting x depends on how many items will be shown.
    for (int32_t item = 1; item <= INVENTORY_ITEMS; item++)
    {
        n += item_amount(pl, item) > 0;
    }
    // Each item takes 22 units, so half the strip is 11 an item: three items start at 160 - 33 =
    // 127.
    int32_t x = 160 - 11 * n;
    if (game_settings.screen_size == 4)
    {
        x += game_settings.player_count > 1 ? 56 : 65;
    }
    int32_t y = game_settings.screen_size < 5 ? 172 : 154;
    // Left out of TILE_WHOLE_SCREEN and clipped to the view window, unlike the bar's own parts.
    const int32_t flags = TILE_DESIGN_UNITS | TILE_TOP_LEFT;
    for (int32_t item = 1; item <= INVENTORY_ITEMS; item++)
    {
        if (item_amount(pl, item) <= 0)
        {
            continue;
        }
        int32_t dx = item == ITEM_STEROIDS ? 1 : (item == ITEM_HOLOGRAM ? 2 : 0);
        int32_t dy = item == ITEM_BOOTS ? -1 : 0;
        draw_screen_tile((x + dx) * ONE, (y + dy) * ONE, ONE, 0, item_tiles[item], 0, 0, flags,
                         view_left, view_top, view_right, view_bottom);
        // Advanced before the arrow is placed, so the arrow's x - 2 is 20 units right of the
        // item's left edge. The angle 1024 is half of a full turn of 2048.
        x += 22;
        // Turned half round about its corner, the arrow lies under the item just drawn.
        if (item == pl.inventory_item)
        {
            draw_screen_tile((x - 2) * ONE, (y + 19) * ONE, ONE, 1024, ITEM_ARROW_TILE, -32, 0,
                             flags, view_left, view_top, view_right, view_bottom);
        }
    }
}

void draw_frag_bar()
{
    int32_t m = highest_chain_player();
    // A row more for every four players past the first four.
    for (int32_t row = 0; row <= 24; row += 8)
    {
        // Rows follow the highest player number, not the count: row 8 needs a number above 3 and
        // row 16 one above 7, so players 0 and 5 alone still get two rows.
        if (row == 0 || m > row / 2 - 1)
        {
            draw_screen_tile(0, row * ONE, 65600, 0, FRAG_BAR_TILE, 0, 0, FLAGS_BAR_PICTURE, 0,
                             0, frame_width - 1, frame_height - 1);
        }
    }
    for_each_chain_player(
        [](int32_t c)
        {
            // Four players share a row, 73 units apart, and rows are 8 apart: player 6 is at x =
            // 146, y = 10.
            int32_t x = (c & 3) * 73, y = (c & 28) * 2 + 2;
            char name[PLAYER_NAME_LEN + 1];
            // Copied at full length and ended here, so a name that fills its field without a
            // terminator still stops.
            std::memcpy(name, game_settings.player_names[c], PLAYER_NAME_LEN);
            name[PLAYER_NAME_LEN] = 0;
            int32_t palette = sprite_palette_of(c);
            draw_small_text(x + 21, y, name, palette, FLAGS_BAR);
            char value[16];
            number_text(value, players[c].frags - players[c].self_frags);
            draw_small_text(x + 67, y, value, palette, FLAGS_BAR);
        });
}

void draw_player_map_crcs()
{
    int32_t h = frame_height;
    int32_t bottom = game_settings.player_count > 4 ? 66 : 46;
    draw_screen_tile(0, 0, 32 * ONE, 0, CRC_LIST_TILE, 8, 0, FLAGS_TEXT | TILE_OPAQUE |
                     TILE_TRANSLUCENT, 0, 26 * h / 200, frame_width - 1, bottom * h / 200 - 1);
    for_each_chain_player(
        [](int32_t c)
        {
            int32_t x = (c & 3) * 73 + 21, y = (c & 4) != 0 ? 50 : 30;
            char name[PLAYER_NAME_LEN + 1];
            std::memcpy(name, game_settings.player_names[c], PLAYER_NAME_LEN);
            name[PLAYER_NAME_LEN] = 0;
            draw_small_text(x, y, name, sprite_palette_of(c), FLAGS_TEXT);
            char line[32];
            if (players[c].is_bot != 0)
            {
                str_copy(line, sizeof(line), "MAP CRC: (bot)");
            }
            else if (overlay_services.player_map_crc != nullptr)
            {
                str_format(line, sizeof(line), "MAP CRC: %X", overlay_services.player_map_crc(c));
            }
            else
            {
                // Leaves just this player's call: the name already drawn stays without a CRC line,
                // and the walk goes on to the next player.
                return;
            }
            draw_small_text(x, y + 7, line, 23, FLAGS_TEXT);
        });
}

void draw_coordinates(int32_t player)
{
    if (!valid_player(player))
    {
        return;
    }
    const player_rec& pl = players[player];
    int32_t t = 0;
    if (game_settings.game_mode != MODE_COOPERATIVE && game_settings.player_count > 1)
    {
        // Moves the text down past the frag bar's one or two rows.
        t = game_settings.player_count <= 4 ? 8 : 16;
    }
    int32_t lotag = pl.sector >= 0 && pl.sector < sector_count ? sectors[pl.sector].lotag : 0;
    // Reads the weapon's own entry, so with the remote in hand this can differ from the bar, which
    // shows the bombs' count.
    int32_t ammo = pl.weapon >= 0 && pl.weapon < MAX_WEAPONS ? pl.ammo[pl.weapon] : 0;
    const struct
    {
        const char* format;
        // Widened to 64 bits so that one format works for fields of different sizes.
        int64_t value;
        int32_t row;
    } lines[] = {
        {"X= %lld", pl.pos_x, 0},          {"Y= %lld", pl.pos_y, 7},
        {"Z= %lld", pl.pos_z, 14},         {"A= %lld", pl.angle, 21},
        {"ZV= %lld", pl.vel_z, 28},        {"OG= %lld", pl.on_ground, 35},
        {"AM= %lld", ammo, 43},            {"LFW= %lld", pl.lowered_weapon, 50},
        {"SECTL= %lld", lotag, 57},        {"SEED= %lld", static_cast<int32_t>(random_seed), 64},
        {"THOLD= %lld", pl.freeze_timer, 71},
    };
    for (const auto& line : lines)
    {
        char text[48];
        std::snprintf(text, sizeof(text), line.format, static_cast<long long>(line.value));
        draw_engine_text(200, t + line.row, 31, -1, text, TEXT_FONT_8X8);
    }
}

void draw_level_name_and_rate(int32_t x, int32_t y, int32_t palette)
{
    char name[LEVEL_FILE_NAME_SIZE];
    // A user map is recognised by this fixed slot together with a file name. The name is shown up
    // to its first dot.
    if (game_settings.chosen_level == 7 && game_settings.chosen_episode == 0 &&
        user_map_name[0] != 0)
    {
        str_copy(name, sizeof(name), user_map_name);
        char* dot = std::strchr(name, '.');
        if (dot != nullptr)
        {
            *dot = 0;
        }
    }
    else
    {
        // Episode and level count from 0 inside the game, so the first level reads "e1l1".
        str_format(name, sizeof(name), "e%dl%d", game_settings.episode + 1,
                   game_settings.level + 1);
    }

    // The slot about to be overwritten holds the clock from FRAME_RATE_RING frames ago, so the
    // difference spans that many frames. The mask that wraps the index works only while the ring's
    // size is a power of two.
    int32_t then = frame_rate_clocks[frame_rate_index];
    frame_rate_clocks[frame_rate_index] = game_clock;
    frame_rate_index = (frame_rate_index + 1) & (FRAME_RATE_RING - 1);
    // The clock goes back when screens reset it: no time passed then.
    int64_t elapsed = int64_t{game_clock} - then;
    if (elapsed > 0)
    {
        int64_t now = int64_t{TickRate} * FRAME_RATE_RING / elapsed;
        // Smooths the rate with 12 parts old and 4 parts new: 60 followed by a measured 100 gives
        // (720 + 400) >> 4 = 70. The 64-bit products keep a very short span from overflowing.
        frame_rate = static_cast<int32_t>((int64_t{frame_rate} * 12 + now * 4) >> 4);
    }
    if (game_settings.screen_size < 9)
    {
        shown_frame_rate = frame_rate;
    }
    else if ((game_clock & 63) >= 32)
    {
        // From size 9 on, the number changes once in 64 clock ticks. The upper half of the period
        // arms the flag, and the first frame in the next lower half takes the new value and clears
        // it, so later frames there do nothing.
        frame_rate_half = 1;
    }
    else if (frame_rate_half != 0)
    {
        frame_rate_half = 0;
        shown_frame_rate = frame_rate;
        if (overlay_services.update_view_window != nullptr)
        {
            overlay_services.update_view_window();
        }
    }
    char text[LEVEL_FILE_NAME_SIZE + 16];
    str_format(text, sizeof(text), "%s %d", name, shown_frame_rate);
    draw_small_text(x, y, text, palette, FLAGS_BAR);
}

// The current weapon's picture beside the bar while the weapon itself is hidden.
static void draw_weapon_marker(const player_rec& pl)
{
    struct marker_t
    {
        int16_t weapon, picture;
        int32_t scale, dx, dy;
    };
    static const marker_t markers[] = {
        {1, 21, 60000, 8, 7},   {2, 28, 45000, -1, 9},  {3, 22, 45000, -1, 9},
        {4, 23, 45000, 4, 9},   {5, 26, 20000, 16, 13}, {6, 25, 30000, 6, 14},
        {7, 29, 45000, 3, 9},   {8, 27, 75000, 10, 12}, {9, 24, 45000, 1, 6},
        {11, 32, 30000, 6, 4},
    };
    // Weapons without an entry in the table, such as 0 and 10, draw no marker.
    int32_t y = game_settings.screen_size < 5 ? 170 : 140;
    for (const marker_t& m : markers)
    {
        if (m.weapon == pl.weapon)
        {
            draw_screen_tile((130 + m.dx) * ONE, (y + m.dy) * ONE, m.scale, 0, m.picture, 0, 0,
                             FLAGS_TEXT, 0, 0, frame_width - 1, frame_height - 1);
        }
    }
}

// "%" and the item's switch state or "AUTO" beside the selected item.
static void draw_item_texts(int32_t item, const player_rec& pl, int32_t percent_x,
                            int32_t percent_y, int32_t on_x, int32_t off_x, int32_t auto_x,
                            int32_t text_y, int32_t flags)
{
    draw_small_text(percent_x, percent_y, "%", 6, flags);
    // Relies on the three switchable items having consecutive numbers. Items below them get just
    // the percent sign, and items above them are marked "AUTO".
    if (item >= ITEM_HOLOGRAM && item <= ITEM_NIGHT_VISION)
    {
        if (item_switched_on(pl, item) != 0)
        {
            draw_small_text(on_x, text_y, "ON", 0, flags);
        }
        else
        {
            draw_small_text(off_x, text_y, "OFF", 2, flags);
        }
    }
    else if (item > ITEM_NIGHT_VISION)
    {
        draw_small_text(auto_x, text_y, "AUTO", 2, flags);
    }
}

static void draw_mini_bar(int32_t p)
{
    const player_rec& pl = players[p];
    // Turned into 0 when the item has no picture, so that item_tiles is never read with a bad
    // index below.
    int32_t item = inventory_tile(pl.inventory_item) >= 0 ? pl.inventory_item : 0;
    if (item != 0)
    {
        screen_tile(69, 170, MINI_ITEM_TILE, 0, 21, FLAGS_TEXT);
    }
    screen_tile(5, 172, MINI_HEALTH_TILE, 0, 21, FLAGS_TEXT);
    draw_big_digits(20, 183, shown_health(p), NUMBER_SHADE, FLAGS_TEXT);
    screen_tile(37, 172, MINI_AMMO_TILE, 0, 21, FLAGS_TEXT);
    draw_big_digits(53, 183, current_ammo(pl), NUMBER_SHADE, FLAGS_TEXT);
    if (item != 0)
    {
        screen_tile(73, 179, item_tiles[item], 0, 0, FLAGS_TEXT);
        draw_small_digits(96, 194, inventory_shown_amount(p, item), 0, FLAGS_CENTRED);
        draw_item_texts(item, pl, 104, 190, 100, 96, 91, 180, FLAGS_TEXT);
    }
}

static void draw_minimal_bar(int32_t p)
{
    const player_rec& pl = players[p];
    char text[16];
    number_text(text, current_ammo(pl));
    draw_small_text(31, 181, text, 23, FLAGS_TEXT);
    int32_t health = shown_health(p);
    number_text(text, health);
    // Health of 50 or less changes to palette 15.
    draw_big_text(5, 180, text, health < 51 ? 15 : 0, FLAGS_TEXT);
    struct gauge_t
    {
        int32_t tile, x, amount, scale, divisor, bright_shade;
    };
    // The divisor is the square root of the amount at which the bright copy covers the dark one:
    // 10 for 100 armour, 40 for 1600 jetpack fuel, 20 for 400 steroids.
    const gauge_t gauges[] = {
        {ARMOUR_GAUGE_TILE, 5, pl.armour, 20000, 10, 0},
        {inventory_tile(ITEM_JETPACK), 15, pl.jetpack_fuel, 35000, 40, 0},
        {inventory_tile(ITEM_STEROIDS), 24, pl.steroids_amount, 35000, 20, 5},
        {inventory_tile(ITEM_MEDKIT), 32, pl.medkit_amount, 40000, 10, 0},
    };
    for (const gauge_t& g : gauges)
    {
        // Must not be negative, because the square root below takes an unsigned number. At 0 the
        // dark copy drops to shade 100 and the bright one gets scale 0.
        int32_t a = g.amount > 0 ? g.amount : 0;
        // From their top-left corners: below the health, the bright copy grows with the amount.
        draw_screen_tile(g.x * ONE, 188 * ONE, g.scale, 0, g.tile, a != 0 ? 25 : 100, 0,
                         FLAGS_TEXT, 0, 0, frame_width - 1, frame_height - 1);
        // Scaling by the root makes the bright area, not its height, follow the amount: 25 of 100
        // armour gives 20000 * 5 / 10 = 10000, half as high and a quarter of the area.
        int32_t bright = static_cast<int32_t>(int64_t{g.scale} * int_sqrt(static_cast<uint32_t>(a)) /
                                              g.divisor);
        draw_screen_tile(g.x * ONE, 188 * ONE, bright, 0, g.tile, g.bright_shade, 0, FLAGS_TEXT,
                         0, 0, frame_width - 1, frame_height - 1);
    }
}

// The change mask of the full bar against the cache, and the cache brought up to date.
static int32_t full_bar_changes(int32_t p, bool everything)
{
    const player_rec& pl = players[p];
    status_bar_cache_t& c = status_bar_cache;
    int32_t m = 0;
    // Comparing also stores the new value, so a change is reported once. Whoever calls
    // full_bar_changes has to draw what it returns, or the change stays unseen until the next full
    // redraw.
    auto note = [&m](auto& cached, auto value, int32_t bits)
    {
        if (cached != value)
        {
            cached = static_cast<std::remove_reference_t<decltype(cached)>>(value);
            m |= bits;
        }
    };
    note(c.kills[p], shown_kills(pl), CHANGED_KILLS);
    note(c.keys, pl.key_bits, CHANGED_KEYS);
    note(c.health, shown_health(p), CHANGED_HEALTH);
    note(c.armour, pl.armour, CHANGED_ARMOUR);
    note(c.weapon, pl.weapon, CHANGED_WEAPON);
    // Slot 6 showing the other weapon changes its maximum too, outside the slot's piece.
    uint8_t alternate = (pl.alt_weapon_bits & ALTERNATE_6_BIT) != 0;
    if (c.alternate_6 != alternate)
    {
        c.alternate_6 = alternate;
        everything = true;
    }
    for (int32_t w = 1; w <= LIST_WEAPONS; w++)
    {
        int32_t shown = slot_weapon(pl, w);
        // The ammo bit goes along with every slot, since the slot may be the weapon whose count
        // the large number shows.
        int32_t bits = slot_bit(w) | CHANGED_AMMO;
        note(c.slot_ammo[w], pl.ammo[shown], bits);
        note(c.slot_owned[w], pl.has_weapon[shown], bits);
    }
    note(c.item, pl.inventory_item, CHANGED_ITEM);
    for (int32_t i = 0; i < ITEMS_WITH_SWITCH; i++)
    {
        note(c.item_on[i], item_switched_on(pl, ITEM_HOLOGRAM + i), CHANGED_ITEM_SWITCH);
    }
    for (int32_t item = 1; item <= INVENTORY_ITEMS; item++)
    {
        note(c.item_amounts[item], item_amount(pl, item), CHANGED_ITEM_AMOUNT);
    }
    // Decided after all comparisons, so the cache is current after a full redraw too; an early
    // return would report the same changes again next time. As -1 has every bit set, each test in
    // draw_full_bar then passes.
    return everything ? -1 : m;
}

static void draw_full_bar(int32_t p)
{
    const player_rec& pl = players[p];
    const int32_t m = full_bar_changes(p, status_bar_redraw != 0);
    const bool partial = m != -1;
    const bool match = multiplayer_match();
    // The fresh picture wipes every part at once, which is why the parts below call restore_bar
    // only in a partial update.
    if (!partial)
    {
        screen_tile(0, BAR_TOP, BAR_TILE, BAR_SHADE, 0, FLAGS_BAR_PICTURE);
        if (match)
        {
            screen_tile(277, 173, KILLS_BOX_TILE, 0, 0, FLAGS_BAR);
        }
    }
    // Keys and kills share one place on the bar: a match shows the kills box there, other games
    // the keys.
    if (!match && (m & CHANGED_KEYS) != 0)
    {
        if (partial)
        {
            restore_bar(275, 182, 299, 194);
        }
        static const struct
        {
            uint8_t bit;
            int16_t x, y;
            uint8_t palette;
        } keys[] = {{4, 275, 182, 23}, {2, 288, 182, 21}, {1, 281, 189, 0}};
        // A key used up disappears through the restore above; the ones still held are drawn again.
        // Bits 4 and 1 together draw the first and third entries.
        for (const auto& k : keys)
        {
            if ((pl.key_bits & k.bit) != 0)
            {
                screen_tile(k.x, k.y, KEY_TILE, 0, k.palette, FLAGS_BAR);
            }
        }
    }
    if (match && (m & CHANGED_KILLS) != 0)
    {
        if (partial)
        {
            restore_bar(276, 183, 299, 193);
        }
        draw_big_digits(287, 183, shown_kills(pl), NUMBER_SHADE, FLAGS_BAR);
    }
    if ((m & CHANGED_WEAPON_SLOTS) != 0)
    {
        // The position has to stay at 96, 182, because the list's restore ranges are fixed to it.
        draw_weapon_list(p, 96, 182, m);
    }
    if ((m & CHANGED_HEALTH) != 0)
    {
        if (partial)
        {
            restore_bar(20, 183, 43, 193);
        }
        draw_big_digits(32, 183, shown_health(p), NUMBER_SHADE, FLAGS_BAR);
    }
    if ((m & CHANGED_ARMOUR) != 0)
    {
        if (partial)
        {
            restore_bar(52, 183, 75, 193);
        }
        draw_big_digits(64, 183, pl.armour, NUMBER_SHADE, FLAGS_BAR);
    }
    if ((m & CHANGED_AMMO) != 0)
    {
        if (partial)
        {
            restore_bar(196, 183, 219, 193);
        }
        // Weapon 0 has no count, so the restored piece stays empty.
        if (pl.weapon != 0)
        {
            draw_big_digits(208, 183, current_ammo(pl), NUMBER_SHADE, FLAGS_BAR);
        }
    }
    if ((m & CHANGED_ITEM) != 0)
    {
        // An amount alone is drawn over its own small piece of the bar.
        bool amount_only = partial && (m & (CHANGED_ITEM & ~CHANGED_ITEM_AMOUNT)) == 0;
        if (partial)
        {
            // The small piece lies inside the large one, so the picture, the percent sign and the
            // switch text are not wiped and need no drawing when just the amount moved.
            if (amount_only)
            {
                restore_bar(250, 190, 261, 195);
            }
            else
            {
                restore_bar(231, 179, 265, 197);
            }
        }
        int32_t item = inventory_tile(pl.inventory_item) >= 0 ? pl.inventory_item : 0;
        if (item != 0)
        {
            if (!amount_only)
            {
                screen_tile(231, 179, item_tiles[item], 0, 0, FLAGS_BAR);
                draw_item_texts(item, pl, 262, 190, 258, 254, 249, 180, FLAGS_BAR);
            }
            draw_small_digits(254, 194, inventory_shown_amount(p, item), 0, FLAGS_BAR_CENTRED);
        }
    }
}

void draw_status_bar(int32_t player)
{
    if (!valid_player(player))
    {
        return;
    }
    const player_rec& pl = players[player];
    if (pl.item_show_timer > 0)
    {
        draw_inventory_strip(player);
    }
    if ((pl.mode_flags & PLAYER_MODE_MENU) != 0 && overlay_services.current_menu != nullptr)
    {
        int32_t menu = overlay_services.current_menu();
        if (menu >= MENU_HELP_FIRST && menu <= MENU_HELP_LAST)
        {
            // Help pages get no bar. status_bar_redraw is not touched, so a pending redraw waits
            // until the menu is left.
            return;
        }
    }
    int32_t y = (overlay_services.frag_bar_height != nullptr ? overlay_services.frag_bar_height()
                                                             : 0) + 3;
    if ((game_settings.show_frame_rate & 1) != 0)
    {
        draw_level_name_and_rate(6, y, 23);
        y += 6;
    }
    if ((game_settings.show_frame_rate & 2) != 0)
    {
        draw_player_map_crcs();
    }
    if (game_settings.hide_weapon != 0)
    {
        draw_weapon_marker(pl);
    }
    const int32_t size = game_settings.screen_size;
    if (size < 4)
    {
        // Returns before the redraw flag is cleared, so a bar that comes back with a larger size
        // is still drawn in full.
        return;
    }
    // What was drawn lives in the frame: a new frame (a mode change) holds none of it.
    if (frame_pixels != bar_frame || frame_width != bar_frame_width ||
        frame_height != bar_frame_height)
    {
        bar_frame = frame_pixels;
        bar_frame_width = frame_width;
        bar_frame_height = frame_height;
        status_bar_redraw = 1;
    }
    if (multiplayer_match())
    {
        // Read before the flag is cleared at the end; the frag bar has to be redrawn whenever the
        // bar is, even if no count moved.
        bool changed = status_bar_redraw != 0;
        for_each_chain_player(
            [&changed](int32_t c)
            {
                int32_t value = players[c].frags - players[c].self_frags;
                changed = changed || frag_bar_cache[c] != value;
            });
        if (changed)
        {
            draw_frag_bar();
            // The cache takes the counts only after drawing, and keeps the signed difference the
            // bar prints rather than the clamped one from shown_kills.
            for_each_chain_player(
                [](int32_t c)
                { frag_bar_cache[c] = static_cast<int16_t>(players[c].frags - players[c].self_frags); });
        }
    }
    if (size == 4 && game_settings.ext_screen_size == 0)
    {
        draw_mini_bar(player);
    }
    else if (size == 4)
    {
        draw_minimal_bar(player);
    }
    else
    {
        draw_full_bar(player);
    }
    // Cleared last because both the frag bar and the full bar look at it.
    status_bar_redraw = 0;
}

void status_bar_reset()
{
    std::memset(&status_bar_cache, 0, sizeof(status_bar_cache));
    status_bar_redraw = 1;
    std::memset(frag_bar_cache, 0, sizeof(frag_bar_cache));
    std::memset(frame_rate_clocks, 0, sizeof(frame_rate_clocks));
    frame_rate_index = 0;
    frame_rate = 0;
    shown_frame_rate = 0;
    frame_rate_half = 0;
    // With no remembered frame, the next draw finds a different one and redraws the whole bar.
    bar_frame = nullptr;
    bar_frame_width = 0;
    bar_frame_height = 0;
}
