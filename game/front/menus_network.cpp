// The network game pages: the master's choice of game type, episode, level, skill and rules
// with the start packets, the others' wait, and the list of user maps.
#include <cstring>

#include "Engine/src/archive.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/paths.h"
#include "game/config/config.h"
#include "game/front/menus_local.h"
#include "game/front/screens.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"

// Lets the player at the head of the chain set up a network game and start it for everyone, while
// the others get a waiting page. run_network_page picks the handler for a menu number. The rows
// edit the chosen_ fields of game_settings in place, and send_start_and_play packs those fields
// into bytes, hands them to the send hook and then starts the game locally from the same fields.
// User maps go through two steps: one scan fills user_maps and user_map_count, then the list page
// lets one be picked and started.
static constexpr int32_t ONE = 65536;
static constexpr int32_t NET_ROW_X = 36;
static constexpr int32_t NET_ROW_Y = 48;
static constexpr int32_t NET_VALUE_X = 150;
static constexpr int32_t NET_ROWS = 8;
static constexpr int32_t FIRST_EPISODE_LEVELS = 7;
// Room for the type byte, one byte for each field, and the longest map name with its closing zero.
static constexpr int32_t MAX_START_PACKET = 1 + START_FIELDS + LEVEL_FILE_NAME_SIZE;
static constexpr int32_t USER_MAP_X = 15;
static constexpr int32_t USER_MAP_COLUMN = 54;
static constexpr int32_t USER_MAP_Y = 32;
static constexpr int32_t USER_MAP_STEP = 8;

// Indexed by chosen_game_mode, so the order must follow the mode numbers 0 to 2.
static const char* const game_type_names[] = {"BRAXMATCH (SPAWN)", "COOPERATIVE PLAY",
                                              "BRAXMATCH (NO SPAWN)"};

// Falls back to my_name while the player table has no name for this player. The pointer leads into
// global storage and is not to be freed.
static const char* own_name()
{
    const char* name = game_settings.player_names[my_player];
    return name[0] != 0 ? name : my_name;
}

static void draw_network_title()
{
    draw_screen_tile(MENU_CENTRE_X * ONE, 26 * ONE, ONE, 0, MENU_TITLE_BAR_TILE, 16, 0,
                     TILE_FLAGS_CENTRED, 0, 0, frame_width - 1, frame_height - 1);
    draw_menu_text(MENU_CENTRE_X, 31, 0, 0, own_name());
}

// ---- Starting ----

static void start_now(const uint8_t*, int32_t)
{
    game_settings_t& g = game_settings;
    if (loop_services.reset_inventories != nullptr)
    {
        loop_services.reset_inventories();
    }
    if (loop_services.new_game != nullptr)
    {
        loop_services.new_game(g.chosen_episode, g.chosen_level, g.chosen_skill);
    }
    // The chosen mode becomes the played one after new_game and before enter_level, so the level
    // is entered under the new mode.
    g.game_mode = g.chosen_game_mode;
    if (loop_services.enter_level != nullptr)
    {
        loop_services.enter_level(LEVEL_NEW_GAME);
    }
}

// Uses the same pattern as start_chosen_game: queued for between frames, or run at once if the
// queue does not take it.
void start_level_from_choices()
{
    if (!defer_game_action(start_now, nullptr, 0))
    {
        start_now(nullptr, 0);
    }
}

// Packet 5 (or 8 with the user map's name) of the chosen game to the others, then the game.
static void send_start_and_play(uint8_t type)
{
    game_settings_t& g = game_settings;
    // Must come before the fields are gathered, because the array below copies their values.
    set_respawn_flags();
    uint8_t packet[MAX_START_PACKET];
    // The order is the packet's layout: chosen_level lands in byte 1, chosen_episode in byte 2 and
    // chosen_skill in byte 3. Moving an entry changes what each byte means to the receiver.
    const int32_t fields[START_FIELDS] = {
        g.chosen_level,           g.chosen_episode,         g.chosen_skill,
        g.chosen_monsters_off,    g.chosen_respawn_monsters, g.chosen_respawn_items,
        g.chosen_respawn_inventory, g.chosen_game_mode,     g.chosen_respawn_markers,
        g.chosen_friendly_fire};
    packet[0] = type;
    for (int32_t i = 0; i < START_FIELDS; i++)
    {
        // Only the low eight bits travel, so each field has to stay within 0 to 255; 256 would
        // arrive as 0.
        packet[1 + i] = static_cast<uint8_t>(fields[i]);
    }
    int32_t length = 1 + START_FIELDS;
    if (type == START_USER_MAP_PACKET)
    {
        // The length is capped one short of the field, leaving room for the zero. A name of six
        // characters adds seven bytes to the packet.
        size_t n = strnlen(user_map_name, LEVEL_FILE_NAME_SIZE - 1);
        std::memcpy(packet + length, user_map_name, n);
        packet[length + static_cast<int32_t>(n)] = 0;
        length += static_cast<int32_t>(n) + 1;
    }
    // Without the hook nothing is sent, but the local game still starts.
    if (menu_seams.send_to_others != nullptr)
    {
        menu_seams.send_to_others(packet, length);
    }
    start_level_from_choices();
}

// ---- 600 ----

static int32_t episode_count()
{
    return four_episode_data() ? 4 : 3;
}

// The first episode is shorter than the rest. USER_MAP_LEVEL is not part of this count; it is set
// only when a user map is chosen.
static int32_t level_count(int32_t episode)
{
    return episode == 0 ? FIRST_EPISODE_LEVELS : LEVELS_PER_VOLUME;
}

// Each call moves the row's value one step forward and wraps at the end; left and right have the
// same effect, as the direction is not passed in.
static void change_network_row(int32_t row)
{
    game_settings_t& g = game_settings;
    switch (row)
    {
    case 0:
        g.chosen_game_mode = (g.chosen_game_mode + 1) % 3;
        break;
    case 1:
        g.chosen_episode = (g.chosen_episode + 1) % episode_count();
        // Episodes differ in length, so a level the new episode lacks goes back to the first.
        // Coming round to episode 0 with level index 7 gives 0, while index 6 is kept.
        if (g.chosen_level >= level_count(g.chosen_episode))
        {
            g.chosen_level = 0;
        }
        break;
    case 2:
        g.chosen_level = (g.chosen_level + 1) % level_count(g.chosen_episode);
        break;
    case 3:
        // Monsters and skill form one ring: skill 1 up to MAX_SKILLS, then no monsters, then skill
        // 1 again. chosen_skill keeps its last value while monsters are off.
        if (g.chosen_monsters_off != 0)
        {
            g.chosen_monsters_off = 0;
            g.chosen_skill = 1;
        }
        else if (g.chosen_skill >= MAX_SKILLS)
        {
            g.chosen_monsters_off = 1;
        }
        else
        {
            g.chosen_skill++;
        }
        break;
    case 4:
        // Markers can be changed only in the spawn mode. In other modes the stored value stays and
        // is still sent with the packet.
        if (g.chosen_game_mode == MODE_MATCH_SPAWN)
        {
            g.chosen_respawn_markers = g.chosen_respawn_markers != 0 ? 0 : 1;
        }
        break;
    case 5:
        if (g.chosen_game_mode == MODE_COOPERATIVE)
        {
            g.chosen_friendly_fire = g.chosen_friendly_fire != 0 ? 0 : 1;
        }
        break;
    default:
        break;
    }
}

// N is deduced from the table, so the bound follows its size. An index outside it, such as -1 from
// a skill of 0, gives an empty text instead of a read past the end.
template <int32_t N>
static const char* name_or_blank(const char (&names)[N][SHORT_NAME_SIZE], int32_t index)
{
    return index >= 0 && index < N ? names[index] : "";
}

static void draw_network_rows()
{
    const game_settings_t& g = game_settings;
    char episode[24];
    char level[24];
    str_format(episode, sizeof(episode), "EPISODE %d", g.chosen_episode + 1);
    str_format(level, sizeof(level), "LEVEL %d", g.chosen_level + 1);
    const char* labels[NET_ROWS] = {"GAME TYPE", episode,    level,      "MONSTERS",
                                    "MARKERS",   "FR. FIRE", "USER MAP", "START GAME"};
    // The grey rows repeat the conditions under which choosing has no effect: markers outside
    // spawn mode, friendly fire outside cooperative mode, and the user map without a name.
    const bool greyed[NET_ROWS] = {false,
                                   false,
                                   false,
                                   false,
                                   g.chosen_game_mode != MODE_MATCH_SPAWN,
                                   g.chosen_game_mode != MODE_COOPERATIVE,
                                   user_map_name[0] == 0,
                                   false};
    // level_names is one flat table with LEVELS_PER_VOLUME entries for each episode, so level 2 of
    // episode 1 is at LEVELS_PER_VOLUME + 2.
    int32_t index = g.chosen_episode * LEVELS_PER_VOLUME + g.chosen_level;
    const char* skill = g.chosen_monsters_off != 0
                            ? "NONE"
                            : name_or_blank(skill_names, g.chosen_skill - 1);
    const char* values[NET_ROWS] = {
        g.chosen_game_mode >= 0 && g.chosen_game_mode <= 2 ? game_type_names[g.chosen_game_mode] : "",
        name_or_blank(volume_names, g.chosen_episode),
        name_or_blank(level_names, index),
        skill,
        on_off(g.chosen_respawn_markers),
        on_off(g.chosen_friendly_fire),
        user_map_name,
        ""};
    for (int32_t r = 0; r < NET_ROWS; r++)
    {
        int32_t y = NET_ROW_Y + ROW_STEP * r;
        draw_menu_row(NET_ROW_X, y, labels[r], greyed[r]);
        draw_big_text_pal(NET_VALUE_X, y - 9, values[r], 0, greyed[r] ? PALETTE_GREY : 0);
    }
}

static void run_network_menu()
{
    // Tested on every call, so a player who stops being the head of the chain is moved to the
    // waiting page even while choosing.
    if (!chain_head_is_me())
    {
        set_menu(MENU_NETWORK_WAIT);
        return;
    }
    draw_network_title();
    if (!own_in_game())
    {
        draw_frag_bar();
    }
    draw_network_rows();
    // Left and right count as a choice only on the rows that hold a value, so they cannot start a
    // game from rows 6 and 7. The switch is put back to 0 right after the cursor, since other
    // pages share it.
    menu_left_right = menu_row <= 5 ? 1 : 0;
    int32_t r = menu_cursor(40, 49, ROW_STEP, NET_ROWS, ONE);
    menu_left_right = 0;
    if (r == -1)
    {
        back_to_top();
        return;
    }
    if (r < 0)
    {
        return;
    }
    // Uses up the arrow press that may have made the choice; otherwise a held arrow could keep
    // changing the value.
    clear_left_right();
    if (r <= 5)
    {
        change_network_row(r);
    }
    else if (r == 6 && user_map_name[0] != 0)
    {
        // Level and episode are set before sending because the packet is built from them. This
        // packet type does not carry the map's name; without a name the row does nothing.
        game_settings.chosen_level = USER_MAP_LEVEL;
        game_settings.chosen_episode = 0;
        send_start_and_play(START_LEVEL_PACKET);
    }
    else if (r == 7)
    {
        send_start_and_play(START_LEVEL_PACKET);
    }
}

// Only Escape leads away from here. The start of the game has to come from outside this page.
static void run_network_wait()
{
    draw_network_title();
    draw_centred_text(60, "Waiting for master");
    draw_centred_text(70, "to select level");
    if (key_state[KEY_ESCAPE] != 0)
    {
        key_state[KEY_ESCAPE] = 0;
        set_menu(MENU_MAIN);
    }
}

// ---- 602, 603 ----

// The program's user maps: the map files in the game folder (or the current one).
static void collect_user_maps()
{
    // Static because the table takes 256 bytes for each possible map, a lot for the stack. The
    // next scan overwrites it.
    static char names[MAX_USER_MAPS][256];
    int found = sys_find_files(game_dir(), "*.map", names, nullptr, MAX_USER_MAPS);
    // Reset before filling, so a second visit replaces the list and does not add to it.
    user_map_count = 0;
    // Both bounds are kept: a count above the table's size is cut off, and a negative one leaves
    // the list empty.
    for (int i = 0; i < found && i < MAX_USER_MAPS; i++)
    {
        // Longer names are left out, not shortened, since a shortened name would no longer match
        // its file. The test is strict because the closing zero needs a place.
        if (std::strlen(names[i]) < USER_MAP_NAME_SIZE)
        {
            str_copy(user_maps[user_map_count++], USER_MAP_NAME_SIZE, names[i]);
        }
    }
}

static void run_user_map_list()
{
    // An empty list has no row to stand on, and the clamp further down would give -1.
    if (user_map_count == 0)
    {
        set_menu(MENU_NETWORK);
        return;
    }
    draw_menu_title("USER MAPS");
    for (int32_t i = 0; i < user_map_count; i++)
    {
        // Maps fill one column downwards before the next begins: entry USER_MAPS_PER_COLUMN is at
        // the top of the second column.
        int32_t column = i / USER_MAPS_PER_COLUMN;
        int32_t row = i % USER_MAPS_PER_COLUMN;
        draw_small_text_shaded(USER_MAP_X + USER_MAP_COLUMN * column, USER_MAP_Y + USER_MAP_STEP * row,
                               user_maps[i], i == menu_row ? 0 : 16, 0, TEXT_FLAGS);
    }
    // A menu_row outside the list counts as 0 here, which keeps the cursor in the first column.
    const int32_t shown = menu_row >= 0 && menu_row < user_map_count ? menu_row : 0;
    const int32_t column = shown / USER_MAPS_PER_COLUMN;
    menu_left_right = 1;
    // Read before menu_cursor handles the input, to tell a real selection from a left or right
    // press, as both come back as a row.
    const bool choosing = select_down();
    // The cursor's height grows with the row number over the whole list, so the height of the
    // columns before this one is taken off. The first map of each column thus lands on the same
    // height.
    int32_t r = menu_cursor(USER_MAP_X + 9 + USER_MAP_COLUMN * column,
                            USER_MAP_Y + 6 - USER_MAP_STEP * USER_MAPS_PER_COLUMN * column,
                            USER_MAP_STEP, user_map_count, SMALL_CURSOR_SCALE);
    menu_left_right = 0;
    if (r == -1)
    {
        set_menu(MENU_NETWORK);
        return;
    }
    if (r < 0)
    {
        return;
    }
    // An arrow brought this result: move one column sideways instead of starting the map.
    if (!choosing)
    {
        int32_t to = menu_row + (left_key() ? -USER_MAPS_PER_COLUMN : USER_MAPS_PER_COLUMN);
        // Clamped, not wrapped: stepping left in the first column lands on map 0, and stepping
        // right past the end lands on the last map.
        menu_row = static_cast<int16_t>(to < 0 ? 0 : (to >= user_map_count ? user_map_count - 1 : to));
        clear_left_right();
        return;
    }
    // Copied first, because send_start_and_play takes the name for the packet from user_map_name.
    str_copy(user_map_name, sizeof(user_map_name), user_maps[r]);
    game_settings.chosen_level = USER_MAP_LEVEL;
    game_settings.chosen_episode = 0;
    send_start_and_play(START_USER_MAP_PACKET);
}

// Returns false, with nothing done, for a number that is not a network page.
bool run_network_page(int32_t menu)
{
    switch (menu)
    {
    case MENU_NETWORK:
        run_network_menu();
        return true;
    case MENU_NETWORK_WAIT:
        run_network_wait();
        return true;
    case MENU_USER_MAPS:
        // This number is a passage and not a page: the folder is scanned once here, and the list
        // page then works from the stored names without reading the folder on each call. With no
        // maps found it returns to the network page.
        collect_user_maps();
        set_menu(user_map_count > 0 ? MENU_USER_MAP_LIST : MENU_NETWORK);
        return true;
    case MENU_USER_MAP_LIST:
        run_user_map_list();
        return true;
    default:
        return false;
    }
}
