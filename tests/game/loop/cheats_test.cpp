// Cheat words typed after B and H: each word by table with its effect and quote, the digit
// places and their refusals, the prefix's conditions, and the doors of the sector test map.
#include "game/loop/cheats.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/src/display/timer.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/world.h"
#include "game/front/console.h"
#include "game/front/game_view.h"
#include "game/loop/local_seams.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"
#include "game/sim/sector_ops.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/game/sim/player_fixture.h"
#include "tests/game/sim/sector_fixture.h"

namespace
{

// Feeds key presses to cheat_keys as frames would and checks the globals that a finished cheat
// word changes. fresh_game rebuilds rooms, player and settings; cheat then runs prefix, which must
// bring code_entry to typing, and type, which looks up a letter's scan code and calls cheat_keys
// between its press and release. The large table pairs a word with a check that runs once the
// typing is idle again. The toggle test keeps one game throughout, since the second use of a word
// has to find the effect of the first.
constexpr int32_t HEALTH = 100;

// Sprite of the test player, set anew by fresh_game. The checks in the table read it when they
// run, as a global needs no capture.
int16_t body = -1;
void fresh_game()
{
    player_fixture_reset();
    cheats_reset();
    console_reset();
    main_loop_reset();
    local_seams_reset();
    // ploverad steps on from this value, so it has to start at 0 for the expected 1.
    monster_mode = 0;
    keyboard_startup();
    build_two_rooms();
    body = place_test_player(0, 0, 512, 512, 0);
    // The god mode check expects to find this palette on the body sprite.
    players[0].body_pal = 9;
    players[0].mode_flags = PLAYER_MODE_GAME;
    player_chain_head = 0;
    player_chain_next[0] = -1;
    game_settings.player_count = 1;
    game_settings.skill = 2;
    max_player_health = HEALTH;
    // Limits that differ by weapon show up a mix-up: weapon 7 must end with 70, not 60.
    for (int32_t w = 0; w < MAX_WEAPONS; w++)
    {
        max_ammo[w] = 10 * w;
    }
    // A recognisable clock value, expected again in camera_distance_time after gask.
    game_clock = 777;
}

uint8_t scan_of(char c)
{
    // Searches the unshifted meaning of the scan codes; 0 means that none gives the character.
    for (uint8_t code = 1; code < 0x58; code++)
    {
        if (keyboard_char(code, false) == static_cast<uint8_t>(c))
        {
            return code;
        }
    }
    return 0;
}

// B, then H, as the frames see them.
void prefix()
{
    // B and H are set straight in key_state, with a cheat_keys call after each, so that they are
    // seen in order.
    key_state[KEY_B] = 1;
    cheat_keys();
    key_state[KEY_H] = 1;
    cheat_keys();
}

void type(const std::string& word)
{
    for (char c : word)
    {
        uint8_t code = scan_of(c);
        keyboard_handle_scan(code);
        cheat_keys();
        // The scan code with its top bit set is the release, so a repeated letter, as in zzz,
        // comes as a new press.
        keyboard_handle_scan(static_cast<uint8_t>(code | 0x80));
    }
}

void cheat(const std::string& word)
{
    prefix();
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(players[0].code_entry, CHEAT_CODE_TYPING) << word;
    type(word);
}

bool quoted(int16_t q)
{
    return players[0].quote_index == q && players[0].quote_timer == 100;
}

bool restarts()
{
    return (players[0].mode_flags & PLAYER_MODE_RESTART) != 0;
}

void expect_inventory_full()
{
    const player_rec& p = players[0];
    EXPECT_EQ(p.steroids_amount, 400);
    EXPECT_EQ(p.armour, 100);
    EXPECT_EQ(p.night_vision_amount, 1200);
    EXPECT_EQ(p.boots_amount, 200);
    EXPECT_EQ(p.mask_amount, 6400);
    EXPECT_EQ(p.jetpack_fuel, 1600);
    EXPECT_EQ(p.holo_amount, 2400);
    EXPECT_EQ(p.medkit_amount, HEALTH);
}

void expect_weapons(bool owned)
{
    // Weapon 11's ammunition is left to the callers, since plimb gives 50 and huskeld the full
    // 110. Weapon 0 isn't looked at.
    for (int32_t w = 1; w <= 11; w++)
    {
        EXPECT_EQ(players[0].has_weapon[w], owned ? 1 : 0) << w;
        if (owned && w != 11)
        {
            EXPECT_EQ(players[0].ammo[w], 10 * w) << w;
        }
    }
}

struct cheat_case_t
{
    std::string word;
    std::function<void()> check;
};

TEST(Cheats, EachWordByTable)
{
    const std::vector<cheat_case_t> cases = {
        {"qatrevimu",
         []
         {
             EXPECT_EQ(game_settings.god_mode, 1);
             EXPECT_EQ(sprites[body].cstat, GOD_SPRITE_FLAGS);
             EXPECT_EQ(sprites[body].palette, 9);
             EXPECT_EQ(sprites[body].aux, HEALTH);
             EXPECT_EQ(actors[body].hit_damage, 0);
             EXPECT_TRUE(quoted(17));
         }},
        {"plimb",
         []
         {
             expect_weapons(true);
             EXPECT_EQ(players[0].ammo[11], 50);
             expect_inventory_full();
             EXPECT_EQ(players[0].key_bits, ALL_KEYS);
             EXPECT_TRUE(quoted(5));
         }},
        {"drubex206",
         []
         {
             // The first digit is the episode and the next two are the level, both stored from 0:
             // 2 and 06 become 1 and 5.
             EXPECT_EQ(game_settings.episode, 1);
             EXPECT_EQ(game_settings.chosen_level, 5);
             EXPECT_TRUE(restarts());
         }},
        {"drubex411",
         []
         {
             // Episode 4 and level 11 are stored as 3 and 10, and 3 * 11 + 10 = 43.
             EXPECT_EQ(game_settings.episode * 11 + game_settings.level, 43);
             EXPECT_TRUE(restarts());
         }},
        {"vintel", [] { EXPECT_EQ(game_settings.show_coordinates, 1); }},
        {"gask",
         []
         {
             EXPECT_EQ(players[0].third_person, 1);
             EXPECT_EQ(camera_distance_time, 777);
         }},
        {"borp", [] { EXPECT_EQ(players[0].quote_timer, 0); }},
        {"yelburt", [] { EXPECT_EQ(game_settings.cash_mode, 1); }},
        {"wopra",
         []
         {
             expect_inventory_full();
             expect_weapons(false);
             EXPECT_EQ(players[0].key_bits, ALL_KEYS);
             EXPECT_TRUE(quoted(5));
         }},
        {"kelv", [] { EXPECT_EQ(game_settings.show_frame_rate, 1); }},
        {"trund3",
         []
         {
             // The typed digit is stored less one, so 3 gives 2. fresh_game sets that skill as
             // well, so it is chosen_skill and the restart that show the word worked.
             EXPECT_EQ(game_settings.skill, 2);
             EXPECT_EQ(game_settings.chosen_skill, 2);
             EXPECT_TRUE(restarts());
         }},
        {"trund5", [] { EXPECT_EQ(game_settings.skill, 4); }},
        {"mulf", [] { EXPECT_TRUE(quoted(105)); }},
        {"zonko",
         []
         {
             // One below the 400 of a full inventory.
             EXPECT_EQ(players[0].steroids_amount, 399);
             EXPECT_EQ(players[0].night_vision_amount, 1200);
             EXPECT_TRUE(quoted(37));
         }},
        {"ploverad", [] { EXPECT_EQ(monster_mode, 1); }},
        {"wimb", [] { EXPECT_TRUE(quoted(99)); }},
        {"glarvin",
         []
         {
             EXPECT_EQ(game_settings.show_all_map, 1);
             EXPECT_EQ(map_seen_sector_bits[0], 0xFF);
             // This is the last byte of the wall bits, so it shows that the filling reached the
             // end of the table.
             EXPECT_EQ(map_seen_wall_bits[WALL_LIMIT / 8 - 1], 0xFF);
             EXPECT_TRUE(quoted(111));
         }},
        {"yund", [] { EXPECT_EQ(game_settings.god_mode, 1); }},
        {"quorb", [] { EXPECT_TRUE(quoted(79)); }},
        {"nabe",
         []
         {
             EXPECT_EQ(game_settings.no_clip, 1);
             EXPECT_TRUE(quoted(113));
         }},
        {"huskeld",
         []
         {
             expect_weapons(true);
             EXPECT_EQ(players[0].ammo[11], 110);
             EXPECT_EQ(players[0].armour, 0);
         }},
        {"dramblest",
         []
         {
             expect_inventory_full();
             EXPECT_EQ(players[0].key_bits, 0);
             EXPECT_TRUE(quoted(120));
         }},
        {"fobu", [] { EXPECT_EQ(players[0].key_bits, ALL_KEYS); }},
        {"xalto", [] { EXPECT_EQ(cache_lock_display, 1); }},
        // Refused digits end the typing and change nothing.
        {"drubex107", [] { EXPECT_FALSE(restarts()); }},
        {"drubex100", [] { EXPECT_FALSE(restarts()); }},
        {"drubex501", [] { EXPECT_FALSE(restarts()); }},
        {"drubex212", [] { EXPECT_FALSE(restarts()); }},
        {"trund0", [] { EXPECT_EQ(game_settings.skill, 2); }},
        {"trund6", [] { EXPECT_EQ(game_settings.skill, 2); }},
        // Any other character ends the typing.
        {"qatr-evimu", [] { EXPECT_EQ(game_settings.god_mode, 0); }},
        {"zzz", [] { EXPECT_EQ(players[0].quote_timer, 0); }},
    };
    // Refused words must leave the typing idle too, and a fresh game keeps one word's effects from
    // the next. Among the level words 206 and 411 pass, while level 0 or 7 in episode 1, level 12
    // in episode 2 and episode 5 are refused.
    for (const cheat_case_t& c : cases)
    {
        SCOPED_TRACE(c.word);
        fresh_game();
        cheat(c.word);
        EXPECT_EQ(players[0].code_entry, CHEAT_CODE_IDLE);
        c.check();
    }
}

TEST(Cheats, TogglesComeBack)
{
    fresh_game();
    cheat("qatrevimu");
    // Lowered so that the return to HEALTH below must come from yund. Both words switch the same
    // setting, so yund turns off what qatrevimu turned on.
    sprites[body].aux = 3;
    cheat("yund");
    EXPECT_EQ(game_settings.god_mode, 0);
    EXPECT_EQ(players[0].last_health, HEALTH);
    EXPECT_EQ(sprites[body].aux, HEALTH);
    EXPECT_TRUE(quoted(18));

    cheat("glarvin");
    cheat("glarvin");
    EXPECT_EQ(map_seen_sector_bits[0], 0);
    cheat("nabe");
    cheat("nabe");
    EXPECT_TRUE(quoted(112));
    cheat("ploverad");
    cheat("ploverad");
    cheat("ploverad");
    cheat("ploverad");
    // The mode goes round from 3 to 1 and skips 0, so repeating the word doesn't bring back the
    // starting state.
    EXPECT_EQ(monster_mode, 1) << "1, 2, 3, 1";
}

TEST(Cheats, PrefixConditions)
{
    // At skill 4 the prefix shows quote 22 and nothing can be typed.
    fresh_game();
    game_settings.skill = 4;
    prefix();
    EXPECT_EQ(players[0].code_entry, CHEAT_CODE_IDLE);
    EXPECT_TRUE(quoted(22));

    // A network game, a demo and the menu refuse the prefix.
    const std::vector<std::function<void()>> refusals = {
        [] { net_player_count = 2; },
        [] { game_settings.record_state = 1; },
        [] { game_settings.record_state = 2; },
        [] { players[0].mode_flags |= PLAYER_MODE_MENU; },
        [] { players[0].mode_flags |= PLAYER_MODE_TYPING; },
        [] { console_set_open(true); },
    };
    // Each refusal is applied after a fresh game and before the prefix, so the conditions are
    // tested one at a time.
    for (const auto& refuse : refusals)
    {
        fresh_game();
        refuse();
        prefix();
        EXPECT_NE(players[0].code_entry, CHEAT_CODE_TYPING);
    }

    // H alone does nothing.
    fresh_game();
    key_state[KEY_H] = 1;
    cheat_keys();
    EXPECT_EQ(players[0].code_entry, CHEAT_CODE_IDLE);
}

TEST(Cheats, OpensEveryDoorOfTheLevel)
{
    // This test uses the sector map instead of fresh_game's two rooms, so it makes the resets it
    // needs itself.
    sector_fixture_reset();
    cheats_reset();
    console_reset();
    keyboard_startup();
    const kit_sector_map_t& map = load_sector_map();
    put_player(0, 1024, 1024, 0);
    players[0].mode_flags = PLAYER_MODE_GAME;
    // Skill 4 would refuse the prefix, so a lower one is set.
    game_settings.skill = 1;
    int16_t locked = room_sector(ROOM_LOCKED_DOOR);
    int16_t secret = room_sector(ROOM_SECRET);
    int16_t door = room_sector(ROOM_CEILING_DOOR);
    int16_t field_flags = walls[map.force_field].cstat;
    // Were the door not locked to begin with, the check after the cheat would prove nothing.
    ASSERT_NE(sectors[locked].lotag & SECTOR_TAG_LOCKED, 0);
    cheat("fremat");
    EXPECT_EQ(sectors[locked].lotag & SECTOR_TAG_LOCKED, 0);
    // An index of 0 or more means that a height animation is running on that ceiling.
    EXPECT_GE(find_height_animation(ceiling_value(locked)), 0) << "the unlocked door opens";
    EXPECT_GE(find_height_animation(ceiling_value(door)), 0);
    EXPECT_EQ(sectors[secret].lotag, 32767);
    EXPECT_NE(walls[map.force_field].cstat, field_flags) << "the force fields switch";
    EXPECT_TRUE(quoted(100));
}

}  // namespace
