// Cheat words. They change the game outside the tics, which is safe only because they are
// refused whenever another machine or a demo would have to compute the same tics.
#include "game/loop/cheats.h"

#include <cctype>
#include <cstring>

#include "Engine/src/display/timer.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/world.h"
#include "game/front/console.h"
#include "game/front/game_view.h"
#include "game/front/text.h"
#include "game/loop/level.h"
#include "game/loop/local_seams.h"
#include "game/loop/packets.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"
#include "game/sim/sector_ops.h"
#include "game/sim/switches.h"

// cheat_keys drives a small state machine held in the player's code_entry: idle, prefix seen,
// typing. While typing, each key is added to cheat_buffer and match_word compares the buffer with
// cheat_table, until an entry is complete, no entry can follow, or a key is not a letter or digit.
// A complete entry goes to apply_cheat, which changes the player, the settings or the world
// directly. The level and skill entries also read their digits from the buffer and hand over to
// start_chosen_level.
constexpr int32_t SKILL_WITHOUT_CHEATS = 4;
constexpr int16_t SECRET_SECTOR_TAG = 32767;
constexpr int32_t LEVELS_OF_FIRST_EPISODE = 6;

constexpr int16_t QUOTE_GOD_ON = 17;
constexpr int16_t QUOTE_GOD_OFF = 18;
constexpr int16_t QUOTE_CHEATS_REFUSED = 22;
constexpr int16_t QUOTE_FILLED = 5;
constexpr int16_t QUOTE_STEROIDS = 37;
constexpr int16_t QUOTE_DOORS = 100;
constexpr int16_t QUOTE_MAP = 111;
constexpr int16_t QUOTE_NO_CLIP_OFF = 112;
constexpr int16_t QUOTE_NO_CLIP_ON = 113;
constexpr int16_t QUOTE_ITEMS = 120;

// The row number is the entry number that the CHEAT_ constants and apply_cheat use, so rows must
// keep their places. The digit places matter too: go_to_level reads characters 6 to 8 and
// set_skill character 5. Rows with '<' cannot be typed, because cheat_keys accepts only letters
// and digits.
const char cheat_table[CHEAT_COUNT][CHEAT_WORD_SIZE] = {
    "qatrevimu", "plimb", "drubex###", "vintel", "gask", "borp", "fremat",
    "yelburt", "wopra", "kelv", "trund#", "mulf", "zonko", "ploverad",
    "<RESERVED>", "<RESERVED>", "wimb", "glarvin", "yund", "quorb", "nabe",
    "huskeld", "dramblest", "fobu", "xalto", "",
};

char cheat_buffer[CHEAT_BUFFER_SIZE + 1];
int32_t cheat_buffer_count = 0;

void cheats_reset()
{
    std::memset(cheat_buffer, 0, sizeof(cheat_buffer));
    cheat_buffer_count = 0;
}

static void quote(int16_t n)
{
    show_player_quote(n, my_player, 1);
}

static void toggle(uint8_t& flag)
{
    flag = flag != 0 ? 0 : 1;
}

static void toggle(int32_t& flag)
{
    flag = flag != 0 ? 0 : 1;
}

// Starts nothing by itself when alone: it only raises a flag for the loop. In a network game it
// depends on the service, whose answer is returned.
bool start_chosen_level()
{
    game_settings_t& g = game_settings;
    if (net_player_count < 2)
    {
        players[my_player].mode_flags = static_cast<uint8_t>(players[my_player].mode_flags |
                                                             PLAYER_MODE_RESTART);
        return true;
    }
    // Only the chain head starts levels, and on every machine at once: a machine that
    // restarted alone would no longer compute the tics the others compute.
    if (player_chain_head != my_player || local_seams.start_level_everywhere == nullptr)
    {
        return false;
    }
    // The bytes carry no tags, so their order is the format. Level and episode are the running
    // values, the rest are the chosen ones, and each is cut to one byte.
    const uint8_t packet[START_LEVEL_PACKET_SIZE] = {
        PACKET_START_LEVEL,
        static_cast<uint8_t>(g.level),
        static_cast<uint8_t>(g.episode),
        static_cast<uint8_t>(g.chosen_skill),
        static_cast<uint8_t>(g.chosen_monsters_off),
        static_cast<uint8_t>(g.chosen_respawn_monsters),
        static_cast<uint8_t>(g.chosen_respawn_items),
        static_cast<uint8_t>(g.chosen_respawn_inventory),
        static_cast<uint8_t>(g.chosen_game_mode),
        static_cast<uint8_t>(g.chosen_respawn_markers),
        static_cast<uint8_t>(g.chosen_friendly_fire),
    };
    return local_seams.start_level_everywhere(packet, START_LEVEL_PACKET_SIZE);
}

static bool body_ok(const player_rec& p)
{
    return p.body_sprite >= 0 && p.body_sprite < SPRITE_LIMIT;
}

// Sets each amount outright instead of adding, so repeating the word gains nothing.
static void fill_inventory(player_rec& p)
{
    p.steroids_amount = 400;
    p.armour = 100;
    p.night_vision_amount = 1200;
    p.boots_amount = 200;
    p.mask_amount = 6400;
    p.jetpack_fuel = 1600;
    p.holo_amount = 2400;
    p.medkit_amount = static_cast<int16_t>(max_player_health);
}

static void give_weapons(player_rec& p)
{
    // Weapon 0 is left out; 1 to 11 are owned afterwards and hold their maximum ammunition.
    for (int32_t w = 1; w <= 11; w++)
    {
        p.has_weapon[w] = 1;
        p.ammo[w] = static_cast<int16_t>(max_ammo[w]);
    }
}

static void god_mode(player_rec& p)
{
    toggle(game_settings.god_mode);
    // Without a valid body the setting still flips and is announced, but no sprite or actor is
    // touched.
    if (!body_ok(p))
    {
        quote(game_settings.god_mode != 0 ? QUOTE_GOD_ON : QUOTE_GOD_OFF);
        return;
    }
    sprite_rec& s = sprites[p.body_sprite];
    actor_rec& a = actors[p.body_sprite];
    if (game_settings.god_mode != 0)
    {
        s.cstat = GOD_SPRITE_FLAGS;
        s.hitag = 0;
        s.lotag = 0;
        // Gives the body back the player's own palette, so a palette it had taken on in play is
        // lost.
        s.palette = p.body_pal;
        a.hit_damage = -1;
        a.hit_angle = 0;
        quote(QUOTE_GOD_ON);
    }
    else
    {
        p.last_health = static_cast<int16_t>(max_player_health);
        quote(QUOTE_GOD_OFF);
    }
    // Health is filled in both directions, when the mode is switched on and when it is switched
    // off.
    s.aux = static_cast<int16_t>(max_player_health);
    a.hit_damage = 0;
}

// Does no range check. match_word lets only '0' to '9' stand in a digit place, and the callers
// check the resulting number.
static int32_t digit(char c)
{
    return c - '0';
}

// Entry 2: episode digit and two level digits. Episode 5 would index past the four episodes
// the level tables hold.
static bool go_to_level(const char* typed)
{
    int32_t e = digit(typed[6]);
    int32_t l = digit(typed[7]) * 10 + digit(typed[8]);
    // An episode that does not exist gets 0 as its last level, so every level number is refused.
    // Digits 204 mean episode 2 level 4, stored as 1 and 3; 107 is refused because the first
    // episode ends at 6.
    int32_t last = e == 1 ? LEVELS_OF_FIRST_EPISODE : (e >= 2 && e <= 4 ? LEVELS_PER_VOLUME : 0);
    if (l < 1 || l > last)
    {
        return false;
    }
    game_settings_t& g = game_settings;
    g.chosen_episode = g.episode = e - 1;
    g.chosen_level = g.level = l - 1;
    // The result is not looked at: true from this function means the digits were good, not that a
    // level was started.
    start_chosen_level();
    return true;
}

// Entry 10: skill digits 1..5; others would give skills the tables do not have.
static bool set_skill(const char* typed)
{
    int32_t d = digit(typed[5]);
    if (d < 1 || d > 5)
    {
        return false;
    }
    // Digit 5 stores skill 4, which is SKILL_WITHOUT_CHEATS, so prefix refuses further words from
    // then on.
    game_settings.chosen_skill = game_settings.skill = d - 1;
    start_chosen_level();
    return true;
}

static void open_every_door(player_rec& p)
{
    // The mechanisms are run in the name of the player's body, or of -1 when there is no valid
    // one.
    int16_t body = body_ok(p) ? p.body_sprite : -1;
    for (int32_t s = sector_count - 1; s >= 0; s--)
    {
        // The mask drops the sign bit, so a lotag of -1 becomes 32767 and is skipped like the
        // secret tag. Tags 0 to 2 are skipped as well.
        int32_t tag = sectors[s].lotag & 0x7FFF;
        if (tag > 2 && tag != SECRET_SECTOR_TAG)
        {
            // The lock bit is removed first, so that run_sector_mechanism already finds the sector
            // unlocked.
            sectors[s].lotag = static_cast<int16_t>(sectors[s].lotag & ~SECTOR_TAG_LOCKED);
            run_sector_mechanism(static_cast<int16_t>(s), body);
        }
    }
    toggle_force_fields(body, -1);
    quote(QUOTE_DOORS);
}

static void show_whole_map()
{
    toggle(game_settings.show_all_map);
    // One byte fills both bit arrays: 0xFF marks everything as seen, 0 marks nothing. Switching
    // the map off therefore also forgets what the player had explored.
    uint8_t bits = game_settings.show_all_map != 0 ? 0xFF : 0;
    std::memset(map_seen_sector_bits, bits, sizeof(map_seen_sector_bits));
    std::memset(map_seen_wall_bits, bits, sizeof(map_seen_wall_bits));
    if (bits != 0)
    {
        quote(QUOTE_MAP);
    }
}

// Effects happen at once, with no check that cheats are allowed; that is done in prefix. False
// comes only from the level and skill entries, and an entry without a case does nothing and
// returns true.
bool apply_cheat(int32_t entry, const char* typed)
{
    player_rec& p = players[my_player];
    game_settings_t& g = game_settings;
    switch (entry)
    {
    case CHEAT_GOD:
    case CHEAT_GOD_2:
        god_mode(p);
        break;
    case CHEAT_EVERYTHING:
        give_weapons(p);
        // Has to follow give_weapons, which has just set this slot to its maximum.
        p.ammo[11] = 50;
        fill_inventory(p);
        p.key_bits = ALL_KEYS;
        quote(QUOTE_FILLED);
        break;
    case CHEAT_LEVEL:
        return go_to_level(typed);
    case CHEAT_SKILL:
        return set_skill(typed);
    case CHEAT_COORDINATES:
        toggle(g.show_coordinates);
        break;
    case CHEAT_THIRD_PERSON:
        p.third_person = p.third_person != 0 ? 0 : 1;
        if (p.third_person != 0)
        {
            // The camera distance is timed from the moment the view is switched on.
            camera_distance_time = game_clock;
        }
        break;
    case CHEAT_OPEN_DOORS:
        open_every_door(p);
        break;
    case CHEAT_CASH:
        toggle(g.cash_mode);
        break;
    case CHEAT_ITEMS_AND_KEYS:
        fill_inventory(p);
        p.key_bits = ALL_KEYS;
        quote(QUOTE_FILLED);
        break;
    case CHEAT_FRAME_RATE:
        toggle(g.show_frame_rate);
        update_view_window();
        break;
    case CHEAT_QUOTE_105:
        quote(105);
        break;
    case CHEAT_STEROIDS:
        p.steroids_amount = 399;
        p.night_vision_amount = 1200;
        quote(QUOTE_STEROIDS);
        break;
    case CHEAT_MONSTERS:
        // Steps through 1, 2, 3 and back to 1; a mode of 0 becomes 1 and is not reached again this
        // way.
        monster_mode = static_cast<uint8_t>(monster_mode % 3 + 1);
        break;
    case CHEAT_QUOTE_99:
        quote(99);
        break;
    case CHEAT_QUOTE_79:
        quote(79);
        break;
    case CHEAT_SHOW_MAP:
        show_whole_map();
        break;
    case CHEAT_NO_CLIP:
        toggle(g.no_clip);
        quote(g.no_clip != 0 ? QUOTE_NO_CLIP_ON : QUOTE_NO_CLIP_OFF);
        break;
    case CHEAT_WEAPONS:
        give_weapons(p);
        break;
    case CHEAT_ITEMS:
        fill_inventory(p);
        quote(QUOTE_ITEMS);
        break;
    case CHEAT_KEYS:
        p.key_bits = ALL_KEYS;
        break;
    case CHEAT_CACHE_LOCKS:
        toggle(cache_lock_display);
        break;
    default:
        break;
    }
    return true;
}

// The first entry the typed characters spell whole, or -1; *partial when they begin one.
static int32_t match_word(bool* partial)
{
    *partial = false;
    // The first complete entry wins at once. A new word that is the beginning of a longer one
    // would therefore make the longer one impossible to type.
    for (int32_t e = 0; e < CHEAT_COUNT; e++)
    {
        const char* word = cheat_table[e];
        int32_t n = static_cast<int32_t>(strnlen(word, CHEAT_WORD_SIZE));
        // A word shorter than what was typed can be neither complete nor begun.
        if (n < cheat_buffer_count)
        {
            continue;
        }
        bool fits = true;
        for (int32_t i = 0; i < cheat_buffer_count && fits; i++)
        {
            char c = cheat_buffer[i];
            // A digit place accepts any digit, so entry 10 is complete with its five letters and,
            // say, a 3.
            fits = c == word[i] || (word[i] == CHEAT_DIGIT && c >= '0' && c <= '9');
        }
        if (!fits)
        {
            continue;
        }
        if (n == cheat_buffer_count)
        {
            return e;
        }
        *partial = true;
    }
    return -1;
}

// Step 2: the B and H keys.
static void prefix(player_rec& p)
{
    // B counts only with one machine and no demo being recorded or played. The state stays at the
    // prefix after B is let go, as nothing in this function takes it back before H comes.
    if (key_state[KEY_B] != 0 && p.code_entry >= 0 && net_player_count < 2 &&
        game_settings.record_state == 0)
    {
        p.code_entry = CHEAT_CODE_PREFIX;
    }
    if (key_state[KEY_H] == 0 || p.code_entry == CHEAT_CODE_IDLE)
    {
        return;
    }
    if (p.code_entry != CHEAT_CODE_PREFIX)
    {
        // H in any other state falls back to idle, and both keys are cleared so that they do not
        // count again while still held.
        p.code_entry = CHEAT_CODE_IDLE;
        key_state[KEY_B] = 0;
        key_state[KEY_H] = 0;
        return;
    }
    if (game_settings.skill == SKILL_WITHOUT_CHEATS)
    {
        quote(QUOTE_CHEATS_REFUSED);
        p.code_entry = CHEAT_CODE_IDLE;
    }
    else
    {
        // Each attempt starts with an empty buffer, so letters of a word that failed do not leak
        // into the next.
        cheat_buffer_count = 0;
        cheat_buffer[0] = 0;
        p.code_entry = CHEAT_CODE_TYPING;
    }
    // Drops the waiting B and H, which would otherwise be read as the first letters of the word.
    keyboard_flush();
}

void cheat_keys()
{
    if (my_player < 0 || my_player >= MAX_PLAYERS)
    {
        return;
    }
    player_rec& p = players[my_player];
    // The console takes the keys while it is open: letters typed there are no cheat.
    if ((p.mode_flags & (PLAYER_MODE_MENU | PLAYER_MODE_TYPING)) != 0 || console_is_open())
    {
        return;
    }
    // The call that finds H only switches to typing; letters are read from the next call on.
    if (p.code_entry != CHEAT_CODE_TYPING)
    {
        prefix(p);
        return;
    }
    while (p.code_entry == CHEAT_CODE_TYPING && key_waiting != 0)
    {
        key_waiting = 0;
        bool shifted = key_state[KEY_LSHIFT] != 0 || key_state[KEY_RSHIFT] != 0;
        // Words in the table are in lower case, so Shift makes no difference to a letter.
        int c = std::tolower(keyboard_char(last_scan, shifted));
        bool letter = c >= 'a' && c <= 'z';
        bool number = c >= '0' && c <= '9';
        // A key that is no letter or digit ends the attempt, and so does a tenth character: nine
        // fit, which is as long as the longest word that can be typed.
        if ((!letter && !number) || cheat_buffer_count + 1 >= CHEAT_BUFFER_SIZE)
        {
            p.code_entry = CHEAT_CODE_IDLE;
            return;
        }
        cheat_buffer[cheat_buffer_count++] = static_cast<char>(c);
        cheat_buffer[cheat_buffer_count] = 0;
        bool partial = false;
        int32_t entry = match_word(&partial);
        if (entry < 0)
        {
            if (!partial)
            {
                p.code_entry = CHEAT_CODE_IDLE;
                return;
            }
            continue;
        }
        apply_cheat(entry, cheat_buffer);
        // Leaving the typing state also ends the loop, so keys after a finished word are not taken
        // as a new one.
        p.code_entry = CHEAT_CODE_IDLE;
        keyboard_flush();
    }
}
