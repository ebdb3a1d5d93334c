/*
 * Enters the sample archive's levels, and small maps built on the spot, and reads back the global
 * tables that entry leaves behind: sprite lists by status, player records, sector tags, counters
 * and the random seed. Whole entries go through the shared enter helper, while tests of single
 * rules load a map with load_test_map and call prelevel_scan directly. Entries that must end the
 * program run in a child process, whose exit code and output are then checked. World and settings
 * are globals shared by all tests, so the fixture resets modules before and after each test, and
 * the tests without a fixture do their own resets.
 */
#include "game/loop/level.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/engine.h"
#include "Engine/src/frame.h"
#include "Engine/src/map.h"
#include "Engine/src/palette.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/loop/input_fifo.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "tests/game/loop/sample_play.h"
#include "game/loop/trace.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/spawn.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/game/loop/sample_game.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/kit_map.h"
#include "tools/datakit/kit_sample_level.h"

// The sample archive opened with its script compiled and its art headers read.
class LevelEntry : public sample_game_test
{
protected:
    // The seam is assigned last, so whatever the module reset does to it, a test starts with
    // is_enemy in place.
    void SetUp() override
    {
        sample_game_test::SetUp();
        reset_game_modules();
        is_enemy_seam = is_enemy;
    }
    // The user map name is a global that outlives the test, so it is emptied here; otherwise a
    // name set by one test would still be there when the next begins.
    void TearDown() override
    {
        reset_game_modules();
        sample_game_test::TearDown();
        user_map_name[0] = 0;
    }

    // Follows the linked list of one status from its head until a negative index, so an empty
    // list, whose head is already negative, counts 0. It trusts the links, which is why tests also
    // call check_sprite_lists for their consistency.
    static int32_t count_status(int16_t list)
    {
        int32_t n = 0;
        for (int16_t k = status_list_head[list]; k >= 0; k = status_list_next[k])
        {
            n++;
        }
        return n;
    }

    // Starts a one-machine game on the level (or the user map) with the players and mode.
};

TEST_F(LevelEntry, SampleLevelAlone)
{
    enter(0, 0, 1, MODE_MATCH_SPAWN);
    // Markers gone, effectors set, the script's actors awake, its items and enemies asleep,
    // one body of the seven starts.
    EXPECT_EQ(count_status(STATUS_SCENERY), 0);
    EXPECT_EQ(count_status(STATUS_ACTORS), 7);
    EXPECT_EQ(count_status(STATUS_SLEEPERS), 8);
    // The door's timer, the lamp room's flicker, its island's turning effector and pivot.
    EXPECT_EQ(count_status(STATUS_EFFECTORS), 4);
    EXPECT_EQ(count_status(STATUS_ACTIVATORS), 1);
    EXPECT_EQ(count_status(STATUS_PLAYERS), 1);
    // With one player all seven starts stay in the table. The next test sees them divided by mode:
    // three for a cooperative game and four for a match.
    EXPECT_EQ(start_point_count, 7);
    EXPECT_EQ(check_sprite_lists(), "");

    // The single player stands on the last start of the map, in the hall.
    const player_rec& p = players[0];
    int16_t body = p.body_sprite;
    // An assertion rather than an expectation, because the lines below index sprites with this
    // number and a negative one would read outside the array.
    ASSERT_GE(body, 0);
    EXPECT_EQ(sprites[body].status, STATUS_PLAYERS);
    EXPECT_EQ(sprites[body].x, 1024);
    EXPECT_EQ(sprites[body].y, 2048);
    EXPECT_EQ(p.pos_x, 1024);
    EXPECT_EQ(p.sector, 0);
    EXPECT_EQ(sprites[body].palette, 9);
    EXPECT_EQ(sprites[body].aux, max_player_health);
    EXPECT_EQ(sprites[body].scale_x, 42);

    // The tags the scan turns into tables and counters.
    EXPECT_EQ(p.max_secrets, 1);
    EXPECT_EQ(p.max_kills, 3);
    EXPECT_EQ(p.exit_x, 13312);
    EXPECT_EQ(p.exit_y, 1536);
    EXPECT_EQ(shade_cycler_count, 1);
    EXPECT_EQ(shade_cyclers[0].on, 1);
    EXPECT_EQ(sectors[1].aux, 512);     // the door's speed marker
    EXPECT_EQ(sectors[2].aux, 256);     // every other sector's default
    EXPECT_EQ(sectors[1].lotag, 20);    // the door is closed: no open bit
    EXPECT_EQ(game_settings.level_in_play, 1);
    EXPECT_EQ(tics_enabled, 1);
    EXPECT_EQ(jitter_margin, 1);
    EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_GAME);
}

TEST_F(LevelEntry, SampleLevelCooperativeAndMatch)
{
    enter(0, 0, 3, MODE_COOPERATIVE);
    EXPECT_EQ(count_status(STATUS_PLAYERS), 3);
    EXPECT_EQ(start_point_count, 3);
    for (int16_t p = 0; p < 3; p++)
    {
        int16_t body = players[p].body_sprite;
        ASSERT_GE(body, 0) << p;
        EXPECT_EQ(sprites[body].lotag, 1) << p;
        // A player's body carries its player number in vel_y, which links the sprite back to its
        // player record.
        EXPECT_EQ(sprites[body].vel_y, p);
        EXPECT_EQ(sprites[body].palette, 9 + p);
        EXPECT_EQ(players[p].body_pal, 9 + p);
        if (p > 0)
        {
            EXPECT_NE(game_settings.player_names[p][0], 0) << "computer players are named";
        }
    }
    // is_bot is one more than the player_ai setting, so it is nonzero for a computer player even
    // when that setting is 0.
    EXPECT_EQ(players[1].is_bot, game_settings.player_ai + 1);
    EXPECT_STRNE(game_settings.player_names[1], game_settings.player_names[2]);

    // Entering again over the running three-player game also shows that the lists and the start
    // table are rebuilt: counts added to the old ones would give 5 players and 7 starts.
    enter(0, 0, 2, MODE_MATCH_SPAWN);
    EXPECT_EQ(start_point_count, 4);  // the match starts and the single player's
    EXPECT_EQ(count_status(STATUS_PLAYERS), 2);
    EXPECT_EQ(check_sprite_lists(), "");
}

// Entering a level twice with the same input runs the same, whatever was drawn before.
TEST_F(LevelEntry, EveryKitLevelEntersAndTwiceTheSame)
{
    const struct
    {
        int32_t episode, level;
        const char* user_map;
        int32_t actors;
    } levels[] = {{0, 0, "", 7}, {0, 1, "", 3}, {1, 0, "", 4}, {3, 10, "", 1},
                  {0, 0, "STRESS.MAP", STRESS_ACTORS}};
    for (const auto& l : levels)
    {
        random_seed = 12345;
        enter(l.episode, l.level, 1, MODE_MATCH_SPAWN, l.user_map);
        EXPECT_EQ(count_status(STATUS_ACTORS), l.actors) << l.episode << " " << l.level;
        EXPECT_EQ(count_status(STATUS_PLAYERS), 1) << l.episode << " " << l.level;
        EXPECT_EQ(game_clock, 0);
        EXPECT_EQ(tic_random, 0);
        // Seed and world are taken right after entry, before any tic has run, so the comparison
        // below covers entry alone.
        uint32_t seed = random_seed;
        uint32_t world = trace_crc();
        EXPECT_EQ(check_sprite_lists(), "");

        // The second entry starts from another seed, advanced once, and on top of the world the
        // first one left. Both must still end with the same seed and trace, so entry may depend
        // neither on the earlier seed nor on leftovers. Recordings need this, since a playback
        // enters the level anew and must reach the same state.
        random_seed = 999;
        engine_random();
        enter(l.episode, l.level, 1, MODE_MATCH_SPAWN, l.user_map);
        EXPECT_EQ(random_seed, seed) << l.episode << " " << l.level;
        EXPECT_EQ(trace_crc(), world) << l.episode << " " << l.level;
    }
}

TEST_F(LevelEntry, MainLoopGetsItsServices)
{
    // Emptied first so that the pointers compared below can only come from install_level_services,
    // and emptied again at the end so that later tests do not run with them.
    loop_services = loop_services_t{};
    install_level_services();
    EXPECT_EQ(loop_services.new_game, new_game);
    EXPECT_EQ(loop_services.enter_level, enter_level);
    EXPECT_EQ(loop_services.recompute_view_window, update_view_window);
    EXPECT_NE(loop_services.reset_inventories, nullptr);
    EXPECT_EQ(is_enemy_seam, is_enemy);
    loop_services = loop_services_t{};
}

// Body of the child process; ctx is a string choosing between a user map and a built-in level.
// Entry must exit before the last line, so the word survived in the output means that enter_level
// returned.
static void enter_missing(void* ctx)
{
    const char* which = static_cast<const char*>(ctx);
    if (std::strcmp(which, "user") == 0)
    {
        std::snprintf(user_map_name, sizeof(user_map_name), "NOWHERE.MAP");
        game_settings.chosen_level = 7;
        game_settings.chosen_episode = 0;
    }
    else
    {
        game_settings.episode = 2;
        game_settings.level = 5;
    }
    enter_level(LEVEL_NEW_GAME);
    std::printf("survived\n");
}

TEST_F(LevelEntry, MissingMapsEndTheRunWithTheirName)
{
    run_result_t r = run_in_child(enter_missing, const_cast<char*>("user"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find("User Map NOWHERE.MAP not found!\n"), std::string::npos) << r.output;
    r = run_in_child(enter_missing, const_cast<char*>("internal"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find("Internal Map  not found! Not using the right grp file?\n"),
              std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("survived"), std::string::npos);
}

// A map from outside with too many of something is refused with its message.
struct crowded_t
{
    // Both the text the child must print and the label shown when a check fails.
    const char* what;
    kit_map_t map;
};

// Runs in a child, since a refusal ends the process. If the map does not even load, the output
// lacks the expected message and the case fails, so a broken test map cannot pass for a refusal.
static void enter_crowded(void* ctx)
{
    crowded_t* c = static_cast<crowded_t*>(ctx);
    if (!load_test_map(c->map))
    {
        std::printf("no map\n");
        return;
    }
    prelevel_scan(0);
    place_players(0);
    std::printf("survived\n");
}

TEST_F(LevelEntry, CrowdedMapsAreRefused)
{
    kit_map_desc_t d{};
    d.rooms.push_back(kit_room_t{0, 0, 8192, 8192, -16384, 0, 1, 2, 0});
    kit_map_desc_t players = d;
    // Seventeen starts are one more than the 16 the message allows. They are 256 units apart, the
    // last at x = 256 + 16 * 256 = 4352, still inside the room, which is 8192 wide.
    for (int k = 0; k < 17; k++)
    {
        players.sprites.push_back(kit_sprite_t{256 + k * 256, 512, 0, 1405, 0, 0, 0});
    }
    kit_map_desc_t cyclers = d;
    for (int k = 0; k < 257; k++)
    {
        cyclers.sprites.push_back(kit_sprite_t{32 + k * 16, 512, 0, 7, 0, 0, 0});
    }
    kit_map_t switches = map_from_description(d);
    for (int k = 0; k < 65; k++)
    {
        sprite_rec s{};
        s.x = 32 + k * 64;
        s.y = 700;
        s.tile = 133;
        // Tags run from 1 to 65 and must all differ, because switches sharing a tag take one entry
        // between them, as the next test shows; 65 equal tags would never fill the table.
        s.lotag = static_cast<int16_t>(k + 1);
        s.scale_x = s.scale_y = 32;
        switches.sprites.push_back(s);
    }
    crowded_t cases[] = {
        {"\nToo many player sprites (max 16.)", map_from_description(players)},
        {"\nToo many cycling sectors.", map_from_description(cyclers)},
        {"\nToo many switches (64 max).", switches},
    };
    for (crowded_t& c : cases)
    {
        run_result_t r = run_in_child(enter_crowded, &c);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_NE(r.output.find(c.what), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("survived"), std::string::npos) << c.what;
    }
}

TEST_F(LevelEntry, ScanOfDoorsMirrorsWallsAndSwitches)
{
    kit_map_desc_t d{};
    d.rooms.push_back(kit_room_t{0, 0, 4096, 4096, -16384, 0, 1, 2, 0});
    d.rooms.push_back(kit_room_t{4096, 0, 8192, 4096, -8192, 0, 1, 2, 0});
    d.rooms.push_back(kit_room_t{0, 4096, 4096, 8192, -16384, 0, 1, 2, 0});
    kit_map_t m = map_from_description(d);
    m.sectors[1].lotag = 20;                 // an open ceiling door
    m.sectors[2].lotag = 22;
    m.sectors[2].ceiling_height = 0;         // a closed split door
    m.sectors[0].ceiling_flags = 1;          // a sky
    m.sectors[0].ceiling_tile = 78;
    // Room 0's east wall is a portal to room 1: a mirror; its south wall to room 2 animated.
    for (wall_rec& w : m.walls)
    {
        // The start point alone could also match a wall of room 1, which has the same corner.
        // Asking for sector 1 on the other side leaves room 0's wall, as no wall of room 1 leads
        // to room 1 itself.
        if (w.x == 4096 && w.y == 0 && w.other_sector == 1)
        {
            w.mask_tile = 560;
            w.cstat = 32;
        }
    }
    m.walls[5].tile = 293;
    sprite_rec sw{};
    sw.x = 1000;
    sw.y = 1000;
    sw.tile = 135;
    sw.lotag = 7;
    sw.scale_x = sw.scale_y = 32;
    m.sprites.push_back(sw);
    // A second switch with the same tag 7, so that the count of 1 below proves that tags are
    // stored once and not per switch.
    sprite_rec same = sw;
    same.x = 1200;
    m.sprites.push_back(same);
    sprite_rec light{};
    light.x = 2000;
    light.y = 2000;
    light.tile = 1;
    light.lotag = 12;
    // The light's hitag equals the lotag of the two switches.
    light.hitag = 7;
    m.sprites.push_back(light);
    ASSERT_TRUE(load_test_map(m));
    prelevel_scan(0);

    // An open door gets the top bit added to its tag: 0x8000 | 20 is 0x8014. Tags are signed
    // 16-bit values, so this one reads as negative and is cast before comparing. Sector 2, with
    // its ceiling lowered to the floor, keeps the plain 22.
    EXPECT_EQ(static_cast<uint16_t>(sectors[1].lotag), 0x8000u | 20);
    EXPECT_EQ(sectors[2].lotag, 22);
    EXPECT_EQ(sky_y_scale, 65536);
    EXPECT_EQ(players[0].scan_word, 0);
    ASSERT_EQ(mirror_count, 1);
    // The entry names the sector behind the mirror wall, not the one it is seen from, and that
    // sector's floor takes the mirror's picture 560.
    EXPECT_EQ(mirror_sectors[0], 1);
    EXPECT_EQ(sectors[1].floor_tile, 560);
    EXPECT_EQ(animated_wall_count, 1);
    EXPECT_EQ(animated_walls[0].wall, 5);
    ASSERT_EQ(switch_tag_count, 1);
    EXPECT_EQ(switch_tags[0], 7);
    int16_t fx = status_list_head[STATUS_EFFECTORS];
    ASSERT_GE(fx, 0);
    EXPECT_EQ(actors[fx].state[0], 1);
}

// With the lock-out on, the scan hides the adult pictures and keeps each in the wall's extra,
// where turning the lock-out off and a load's wall pass look for it.
TEST_F(LevelEntry, LockoutKeepsTheAdultPictureInTheExtra)
{
    kit_map_desc_t d{};
    d.rooms.push_back(kit_room_t{0, 0, 4096, 4096, -16384, 0, 1, 2, 0});
    kit_map_t m = map_from_description(d);
    const int16_t pictures[4] = {1280, 1289, 1298, 293};
    for (int i = 0; i < 4; i++)
    {
        m.walls[i].tile = pictures[i];
        // Starting from -1 shows that a picture number found here later was put there by the scan,
        // and that the untouched fourth wall keeps its -1.
        m.walls[i].aux = -1;
    }
    ASSERT_TRUE(load_test_map(m));
    game_settings.lockout = 1;
    prelevel_scan(0);
    // Switched off before the checks, so a failing one cannot leave it on for later tests.
    game_settings.lockout = 0;
    // Pictures 1289 and 1298 are both shown as 268, so the shown picture cannot tell which one it
    // replaced; only the wall's aux can.
    const int16_t shown[4] = {1293, 268, 268, 293};
    const int16_t kept[4] = {1280, 1289, 1298, -1};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(walls[i].tile, shown[i]) << i;
        EXPECT_EQ(walls[i].aux, kept[i]) << i;
    }
    EXPECT_EQ(animated_wall_count, 4);
}

TEST(ViewWindow, SizesAndFragBar)
{
    settings_reset();
    frame_reset();
    view_reset();
    frame_width = 320;
    frame_height = 200;
    game_settings.player_count = 1;
    game_settings.screen_size = 8;
    update_view_window();
    EXPECT_EQ(view_left, 0);
    EXPECT_EQ(view_top, 0);
    // Edges are inclusive: a last row of 165 leaves 199 - 165 = 34 of the 200 rows free below the
    // view.
    EXPECT_EQ(view_bottom, 165);
    game_settings.screen_size = 16;
    update_view_window();
    // Size 16 is 8 steps above the full-width size 8, and a step is 320 / 160 = 2 pixels, so the
    // view runs from column 16 to 303.
    EXPECT_EQ(view_left, 320 * 8 / 160);
    EXPECT_EQ(view_right, 320 - 320 * 8 / 160 - 1);
    game_settings.screen_size = 99;
    update_view_window();
    // A size out of range is written back to the setting as 64, not merely limited for drawing.
    EXPECT_EQ(game_settings.screen_size, 64);

    // Frag bar by the highest player number of the chain.
    game_settings.screen_size = 8;
    game_settings.game_mode = MODE_MATCH_SPAWN;
    const struct
    {
        int32_t players;
        int32_t rows;
    } cases[] = {{1, 0}, {2, 8}, {4, 8}, {5, 16}, {9, 24}, {13, 32}, {16, 32}};
    // A lone player has no bar; from two on there are 8 rows for every four players begun, so 4
    // players give 8 and 5 give 16. The chain is linked by hand, 0 to 1 and so on, ending in -1.
    for (const auto& c : cases)
    {
        game_settings.player_count = c.players;
        player_chain_head = 0;
        for (int32_t p = 0; p < c.players; p++)
        {
            player_chain_next[p] = static_cast<int16_t>(p + 1 < c.players ? p + 1 : -1);
        }
        EXPECT_EQ(frag_bar_height(), c.rows) << c.players;
    }
    // The chain still holds the 16 players of the last case, so the height of 0 comes from the
    // mode alone.
    game_settings.game_mode = MODE_COOPERATIVE;
    EXPECT_EQ(frag_bar_height(), 0);
    settings_reset();
    frame_reset();
    view_reset();
}

TEST(Lookup, RemapsAndPalettesFromTheKitFile)
{
    palette_reset();
    level_reset();
    std::vector<uint8_t> pal = make_palette_dat();
    // Null means the data was accepted. The palette is parsed before the remaps because the check
    // below compares a remapped table with table 0.
    ASSERT_EQ(parse_palette(pal.data(), static_cast<int32_t>(pal.size())), nullptr);
    std::vector<uint8_t> lookup = make_lookup_dat();
    ASSERT_EQ(parse_lookup(lookup.data(), static_cast<int32_t>(lookup.size())), nullptr);
    ASSERT_NE(shade_tables[22], nullptr);
    EXPECT_EQ(shade_tables[22][0x23], shade_tables[0][0x53]);  // ramp 2 shown as ramp 5
    EXPECT_EQ(extra_palettes[PALETTE_WATER][255 * 3], 0);
    EXPECT_EQ(base_palette[255 * 3 + 1], 0);

    // The same file one byte short must be refused as a whole, not read past its end.
    std::vector<uint8_t> shorter(lookup.begin(), lookup.end() - 1);
    EXPECT_NE(parse_lookup(shorter.data(), static_cast<int32_t>(shorter.size())), nullptr);
    std::vector<uint8_t> base_remap = lookup;
    base_remap[1] = 0;
    EXPECT_NE(parse_lookup(base_remap.data(), static_cast<int32_t>(base_remap.size())), nullptr);
    EXPECT_NE(parse_lookup(nullptr, 0), nullptr);
    free_palette_tables();
    palette_reset();
    level_reset();
}
