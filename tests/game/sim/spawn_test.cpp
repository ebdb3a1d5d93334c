/*
 * Sets up sprites in small flat rooms and compares the resulting fields, lists and sectors with
 * fixed values. spawn_sprite is used in two ways: with -1 and a sprite number it sets up a sprite
 * already on the map and returns that number, and with a spawner and a picture it makes a new one.
 * Nearly all state is global, so the fixture resets it around each test, and tests that need a
 * fresh world reset it again. Effectors that look for a partner need it on the map before they are
 * spawned. Set-ups that end the program run in a child process. The last part covers glass,
 * picture classes, cries and a sweep over the pictures.
 */
#include "game/sim/spawn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/interpolation.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/test_support.h"

// Sounds in the order they were played. The fixture empties it itself, since clean_all does not
// touch it.
static std::vector<int16_t> sounds_played;

// Stands in for the sound player: it keeps the number, ignores the sprite and returns 0.
static int32_t record_sound(int16_t sound, int16_t)
{
    sounds_played.push_back(sound);
    return 0;
}

// Puts the shared state back to its start. The engine tables are left alone, so it can be called
// in the middle of a test without loading them again.
static void clean_all()
{
    clear_test_world();
    settings_reset();
    movement_reset();
    actors_reset();
    players_reset();
    script_tables_reset();
    script_compile_reset();
    spawn_reset();
    picture_class_reset();
    interpolation_reset();
    // A fixed seed makes each run draw the same random numbers.
    random_seed = 0;
}

// Gives each test two joined rooms, one player and skill 2, with sounds going into a list. The
// helpers place map sprites and write small script actors.
class Spawn : public testing::Test
{
protected:
    void SetUp() override
    {
        load_test_tables();
        clean_all();
        game_settings.player_count = 1;
        net_player_count = 1;
        // With skill 2, a low tag of 3 marks a sprite as above the skill, which the tests use to
        // get hidden ones.
        game_settings.skill = 2;
        impact_damage = 40;
        // Room 0 (0,0)-(2048,2048), room 1 east of it with a floor 1024 lower.
        add_flat_room(0, 0, 2048, 2048, -16384, 0);
        add_flat_room(2048, 0, 4096, 2048, -16384, 1024);
        // Joins the rooms along their common edge at x = 2048, so it has to come after both have
        // been added.
        link_portals();
        sounds_played.clear();
        // Set after clean_all, so that the reset in there cannot undo it.
        picture_class_seams.sound_play_sprite = record_sound;
    }
    void TearDown() override
    {
        clean_all();
        tables_reset();
    }

    // A map sprite standing in room 0 (status 0), as the map loader leaves it.
    static int16_t map_sprite(int16_t picture, int16_t lotag = 0, uint8_t palette = 0,
                              int16_t cstat = 0, int16_t hitag = 0)
    {
        // The middle of room 0, on its floor at 0. The sprite is only placed; the test calls
        // spawn_sprite on it.
        int16_t i = add_test_sprite(0, 1024, 1024, 0, cstat);
        sprites[i].tile = picture;
        sprites[i].lotag = lotag;
        sprites[i].hitag = hitag;
        sprites[i].palette = palette;
        return i;
    }

    // A script actor entry: strength, action, move, move flags; and the kind.
    static void script_actor(int16_t picture, uint8_t kind)
    {
        // Kept over all calls and never set back, so two script actors never share words: the
        // first takes 100 to 103, the next 104 to 107.
        static int32_t next = 100;
        actor_entry[picture] = next;
        // The four values differ from each other, so a test can tell which word ended up in which
        // field.
        script_words[next] = 25;
        script_words[next + 1] = 300;
        script_words[next + 2] = 400;
        script_words[next + 3] = 5;
        // The tests below use kind 0 for a plain actor, 1 for an enemy and 2 for an enemy that
        // keeps to its sector.
        actor_kind[picture] = kind;
        next += 4;
    }
};

// The set-up of sprites the map placed, row by row, as the picture table states it.
TEST_F(Spawn, MapSpritesBySetUpRow)
{
    struct row_t
    {
        const char* what;
        int16_t picture, lotag;
        uint8_t palette;
        int16_t cstat, hitag;
        int32_t players;
        // The list the sprite must be on afterwards. The fields before it are the input, the ones
        // from here on the expected result.
        int16_t status;  // expected
        uint8_t scale;   // expected x repeat
        int16_t cstat_out;
        uint8_t palette_out;
        uint8_t clipdist;
    };
    // A hidden sprite shows as status 5 with scale 0. Sprites are hidden for a low tag above the
    // skill, as 3 is above 2, or for the wrong number of players. Flags can be lost as well as
    // gained: the blocking scenery goes from 0x45 to 0x05, while the falling aligned sprite keeps
    // 16 and gains 257. A clipdist of 0 at the end means that it is not checked.
    const row_t rows[] = {
        {"enemy above the skill hides", 1680, 3, 0, 0, 0, 1, 5, 0, 0, 22, 0},
        {"plain enemy sleeps coloured", 1680, 0, 0, 0, 0, 1, 2, 40, 257, 22, 80},
        {"big enemy without palette", 2630, 0, 0, 0, 0, 1, 2, 80, 257, 0, 164},
        {"big enemy with palette", 2630, 0, 3, 0, 0, 1, 2, 40, 257, 3, 80},
        {"own-size enemy", 1550, 0, 0, 0, 0, 1, 2, 60, 257, 0, 40},
        {"multiplayer pick-up alone", 51, 0, 1, 0, 0, 1, 5, 0, 0, 1, 0},
        {"pick-up", 51, 0, 0, 0, 0, 1, 2, 32, 0, 0, 0},
        {"small pick-up", 40, 0, 0, 0, 0, 1, 2, 16, 0, 0, 0},
        {"centred pick-up", 100, 0, 0, 0, 0, 1, 2, 32, 128, 0, 0},
        {"pick-up above the skill", 51, 3, 0, 0, 0, 1, 5, 0, 0, 0, 0},
        {"player start alone", 1405, 1, 0, 0, 0, 1, 10, 0, 0, 0, 0},
        {"co-op start in a match", 1405, 1, 0, 0, 0, 2, 5, 0, 0, 0, 0},
        {"match start in a match", 1405, 0, 0, 0, 0, 2, 10, 0, 0, 0, 0},
        {"locator", 6, 0, 0, 0, 0, 1, 7, 64, -32768, 0, 0},
        {"sound spot", 5, 0, 0, 0, 0, 1, 11, 64, -32768, 0, 0},
        {"respawn marker for many", 9, 0, 1, 0, 0, 1, 5, 0, 0, 1, 0},
        {"aligned with a tag falls", 3000, 0, 0, 16, 7, 1, 12, 64, 16 | 257, 0, 0},
        {"aligned and dark stays", 3000, 0, 0, 32, 7, 1, 0, 64, 32, 0, 0},
        {"scenery that blocks", 255, 0, 0, 0x45, 0, 1, 0, 64, 0x05, 0, 0},
        {"unknown picture", 4000, 0, 0, 1, 0, 1, 0, 64, 257, 0, 32},
    };
    for (const row_t& r : rows)
    {
        // Every row gets a fresh world, so no sprite or count from an earlier row can affect it.
        // The reset takes the settings with it, so they are set again below.
        clean_all();
        add_flat_room(0, 0, 2048, 2048, -16384, 0);
        game_settings.player_count = r.players;
        game_settings.game_mode = 0;
        game_settings.skill = 2;
        impact_damage = 40;
        int16_t i = map_sprite(r.picture, r.lotag, r.palette, r.cstat, r.hitag);
        // The shade is not part of the table and is set for this row by its name. Renaming the row
        // without changing this line would leave the sprite bright.
        if (std::string(r.what) == "aligned and dark stays")
        {
            sprites[i].shade = 127;
        }
        // A map sprite is set up in place, so its own number has to come back.
        EXPECT_EQ(spawn_sprite(-1, i), i) << r.what;
        EXPECT_EQ(sprites[i].status, r.status) << r.what;
        EXPECT_EQ(sprites[i].scale_x, r.scale) << r.what;
        EXPECT_EQ(sprites[i].cstat, r.cstat_out) << r.what;
        EXPECT_EQ(sprites[i].palette, r.palette_out) << r.what;
        if (r.clipdist != 0)
        {
            EXPECT_EQ(sprites[i].clipdist, r.clipdist) << r.what;
        }
        // A map sprite owns itself; a spawned one has its spawner as owner.
        EXPECT_EQ(sprites[i].owner, i) << r.what;
        EXPECT_EQ(actors[i].hit_damage, -1) << r.what;
        EXPECT_EQ(check_sprite_lists(), "") << r.what;
    }
}

// Covers the kill count of the own player and the sector an enemy is bound to.
TEST_F(Spawn, EnemiesCountTowardsTheOwnPlayerAndStayPut)
{
    my_player = 0;
    int16_t a = map_sprite(1680);
    int16_t b = map_sprite(1682);
    int16_t c = map_sprite(1550);
    spawn_sprite(-1, a);
    spawn_sprite(-1, b);
    spawn_sprite(-1, c);
    // Three sprites were set up but only two are counted, so not every picture in the enemy table
    // adds to the total.
    EXPECT_EQ(players[0].max_kills, 2);
    // -1 means not bound to a sector. Picture 1682 is bound to the sector it was placed in, here
    // 0.
    EXPECT_EQ(actors[a].stay_sector, -1);
    EXPECT_EQ(actors[b].stay_sector, 0);

    // Monsters off: hidden, not counted.
    game_settings.monsters_off = 1;
    int16_t d = map_sprite(2000);
    spawn_sprite(-1, d);
    EXPECT_EQ(sprites[d].status, STATUS_MISC);
    // The count must stay at 2: a hidden enemy that was counted could never be killed.
    EXPECT_EQ(players[0].max_kills, 2);
}

// Checks how the kind decides the list, the clip distance and the kill count, and that the
// script's four words reach the sprite and its actor state.
TEST_F(Spawn, ScriptActorsByKind)
{
    script_actor(3000, 0);
    script_actor(3001, 1);
    script_actor(3002, 2);
    int16_t plain = map_sprite(3000);
    int16_t enemy = map_sprite(3001);
    int16_t stay = map_sprite(3002);
    // A plain actor with low tag 3, so it is hidden by the skill whatever its script says.
    int16_t above = map_sprite(3000, 3);
    for (int16_t i : {plain, enemy, stay, above})
    {
        spawn_sprite(-1, i);
    }
    EXPECT_EQ(sprites[plain].status, STATUS_ACTORS);
    EXPECT_EQ(sprites[plain].clipdist, 40);
    // The first script word, 25, becomes aux and the fourth, 5, the high tag; 300 and 400 go into
    // the action and move states.
    EXPECT_EQ(sprites[plain].aux, 25);
    EXPECT_EQ(sprites[plain].hitag, 5);
    EXPECT_EQ(actors[plain].state[STATE_ACTION], 300);
    EXPECT_EQ(actors[plain].state[STATE_MOVE], 400);
    // A map-placed enemy starts asleep, while the plain actor above is active at once.
    EXPECT_EQ(sprites[enemy].status, STATUS_SLEEPERS);
    EXPECT_EQ(sprites[enemy].clipdist, 80);
    EXPECT_EQ(actors[enemy].stay_sector, -1);
    EXPECT_EQ(actors[stay].stay_sector, 0);
    EXPECT_EQ(sprites[above].status, STATUS_MISC);
    EXPECT_EQ(sprites[above].scale_x, 0);
    // Kinds 1 and 2 count one each; the two sprites of kind 0 add nothing.
    EXPECT_EQ(players[0].max_kills, 2);
    EXPECT_TRUE(is_enemy(enemy));
    EXPECT_FALSE(is_enemy(plain));
}

// Here a spawner is given, so the place, owner and angle can come from it, and things start active
// instead of asleep.
TEST_F(Spawn, SpawnedSprites)
{
    script_actor(3000, 0);
    int16_t owner = map_sprite(3000);
    sprites[owner].z = -2048;
    sprites[owner].angle = 700;
    spawn_sprite(-1, owner);

    // A dropped pick-up jumps up from 8192 above its spawner.
    int16_t p = spawn_sprite(owner, 51);
    // Heights grow downward, so a negative speed moves the pick-up upward.
    EXPECT_EQ(sprites[p].vel_z, -1024);
    // The spawner is at -2048, so the pick-up must start at -10240 or higher up, which means a
    // smaller number.
    EXPECT_LE(sprites[p].z, -2048 - 8192);
    EXPECT_EQ(sprites[p].status, STATUS_ACTORS);
    // The new sprite remembers the picture of whoever spawned it.
    EXPECT_EQ(actors[p].hit_picture, 3000);
    EXPECT_EQ(sprites[p].owner, owner);

    // A spawned enemy wakes with its cry.
    int16_t e = spawn_sprite(owner, 1680);
    EXPECT_EQ(sprites[e].status, STATUS_ACTORS);
    EXPECT_EQ(sounds_played, std::vector<int16_t>{});  // its strength is 0: no cry
    // With strength above 0 the same enemy now makes its sound, which shows that the silence
    // before came from the 0.
    sprites[e].aux = 10;
    play_recognition_sound(e);
    EXPECT_EQ(sounds_played, std::vector<int16_t>{111});

    // A script actor spawned takes its spawner's angle.
    int16_t s = spawn_sprite(owner, 3000);
    EXPECT_EQ(sprites[s].angle, 700);
    EXPECT_EQ(sprites[s].status, STATUS_ACTORS);

    // A footprint on a step edge is not shown; one on level ground is.
    sprites[owner].x = 2000;
    int16_t edge = spawn_sprite(owner, 550);
    EXPECT_EQ(sprites[edge].scale_x, 0);
    sprites[owner].x = 1000;
    int16_t flat = spawn_sprite(owner, 550);
    EXPECT_EQ(sprites[flat].scale_x, 32);
    // A footprint lies flat, so its sprite kind must be the floor-aligned one.
    EXPECT_EQ(sprites[flat].cstat & SPRITE_KIND_MASK, SPRITE_FLOOR);
    EXPECT_EQ(check_sprite_lists(), "");
}

// ---- Sector effectors ----

static int16_t effector(int16_t sector, int32_t x, int32_t y, int16_t effect, int16_t tag,
                        int16_t angle = 0)
{
    // The low tag selects the effect and the high tag is what links effectors with each other. The
    // caller still has to spawn it.
    int16_t i = add_test_sprite(sector, x, y, 0, 0, 32, angle);
    sprites[i].tile = PICTURE_EFFECTOR;
    sprites[i].lotag = effect;
    sprites[i].hitag = tag;
    return i;
}

// An effector with effect 0 looks for one with effect 1 and the same high tag, here 9, and turns
// its sector about that one.
TEST_F(Spawn, TurningEffectorFindsItsPivotAndStoresItsWalls)
{
    int16_t pivot = effector(0, 500, 600, 1, 9);
    int16_t turn = effector(1, 3000, 1000, 0, 9, 512);
    spawn_sprite(-1, pivot);
    spawn_sprite(-1, turn);
    EXPECT_EQ(sprites[pivot].owner, -1);
    EXPECT_EQ(actors[pivot].state[0], 1);
    // The pivot has no owner, while the turning effector keeps the pivot's number in its owner
    // field.
    EXPECT_EQ(sprites[turn].owner, pivot);
    EXPECT_EQ(sprites[turn].x, 500);  // angle 512 takes the pivot's place
    EXPECT_EQ(sprites[turn].y, 600);
    EXPECT_EQ(sprites[turn].status, STATUS_EFFECTORS);
    EXPECT_EQ(sprites[turn].scale_x, 0);
    EXPECT_NE(sprites[turn].cstat & SPRITE_INVISIBLE, 0);
    // Room 1's four walls, relative to the effector; the pivot stores none.
    const int32_t first = actors[turn].state[1];
    // The first slot of this effector's walls in the shared offset arrays. It is 0 because the
    // pivot, spawned before it, took none.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(moving_sector_point_count, 4);
    // Offsets are taken from the pivot's place at (500, 600), not from where the effector first
    // stood: a corner at (2048, 0) is stored as (1548, -600).
    EXPECT_EQ(moving_sector_x_offsets[first], walls[sectors[1].first_wall].x - 500);
    EXPECT_EQ(moving_sector_y_offsets[first], walls[sectors[1].first_wall].y - 600);
    EXPECT_GT(interpolation_count, 0);
}

// All five are placed before the first is spawned, since the two transporters have to find each
// other.
TEST_F(Spawn, EffectorsByEffect)
{
    int16_t a = effector(0, 100, 100, 7, 3);
    int16_t b = effector(1, 3000, 100, 7, 3);
    int16_t light = effector(0, 200, 200, 3, 0);
    sprites[light].shade = 20;
    int16_t view = effector(0, 300, 300, 42, 0);
    int16_t piston = effector(1, 3000, 500, 25, 0);
    sprites[piston].z = -4096;
    // A value the piston has to pick up from its sector, where it comes back as the sprite's
    // vel_y.
    sectors[1].aux = 77;
    for (int16_t i : {a, b, light, view, piston})
    {
        spawn_sprite(-1, i);
    }
    // Transporters with the same tag point at each other through their owner fields.
    EXPECT_EQ(sprites[a].owner, b);
    EXPECT_EQ(sprites[b].owner, a);
    EXPECT_EQ(sprites[a].status, STATUS_TRANSPORTERS);
    // The light effector puts its own shade of 20 on the floor, ceiling and walls of its sector.
    EXPECT_EQ(sectors[0].floor_shade, 20);
    EXPECT_EQ(sectors[0].ceiling_shade, 20);
    EXPECT_EQ(walls[sectors[0].first_wall].shade, 20);
    EXPECT_EQ(sprites[view].status, STATUS_EFFECTOR_VIEWS);
    // The ceiling's old height is kept in the state before the ceiling is moved to the sprite's
    // height of -4096.
    EXPECT_EQ(actors[piston].state[3], -16384);
    EXPECT_EQ(sectors[1].ceiling_height, -4096);
    EXPECT_EQ(sprites[piston].vel_y, 77);
}

struct farewell_case_t
{
    // 0 is a turning effector without a pivot, 1 a subway without a zero'd sector, 2 a moving
    // sector for which the point arrays are too full.
    int kind;
};

// Runs in the child process. A set-up that ends the run never gets to the last line, so its text
// in the output shows that the effector was accepted.
static void lonely_effector(void* ctx)
{
    int kind = static_cast<farewell_case_t*>(ctx)->kind;
    int16_t i = effector(0, 1234, 567, kind == 0 ? 0 : (kind == 1 ? 6 : 15), 4);
    if (kind == 2)
    {
        // Leaves space for two points, while the effector's room has four walls.
        moving_sector_point_count = MOVING_SECTOR_POINT_LIMIT - 2;
    }
    sectors[1].hitag = 1;  // the only neighbour is not zero'd
    spawn_sprite(-1, i);
    std::printf("survived\n");
}

TEST_F(Spawn, EffectorsWithoutWhatTheyNeedEndTheRun)
{
    // Indexed by kind. The texts contain the place where lonely_effector puts its sprite, so the
    // two must be changed together.
    const char* expected[3] = {"Found lonely Sector Effector (lotag 0) at (1234,567)\n",
                               "Subway found no zero'd sectors with locators\nat (1234,567).\n",
                               "Too many moving sectors at (1234,567).\n"};
    for (int kind = 0; kind < 3; kind++)
    {
        farewell_case_t c{kind};
        // A child process is needed because the set-up ends the whole program, which would take
        // the other tests with it.
        run_result_t r = run_in_child(lonely_effector, &c);
        EXPECT_EQ(r.exit_code, 1) << kind;
        EXPECT_NE(r.output.find(expected[kind]), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("survived"), std::string::npos);
    }
}

// ---- Glass ----

TEST_F(Spawn, GlassAlongAWallStepsEvenlyAndSkipsPointsOutside)
{
    int16_t owner = map_sprite(3000);
    sprites[owner].z = -4096;
    // Room 0's first wall runs from (0,0) to (2048,0): five shards 2048/6 apart, one unit in.
    int16_t w = sectors[0].first_wall;
    int16_t before = status_list_head[STATUS_MISC];
    // The list must be empty here, because the walk below takes everything on it for a shard.
    EXPECT_EQ(before, -1);
    scatter_glass(owner, w, 5);
    std::vector<int16_t> shards;
    for (int16_t k = status_list_head[STATUS_MISC]; k >= 0; k = status_list_next[k])
    {
        shards.push_back(k);
    }
    ASSERT_EQ(shards.size(), 5u);
    // Newest first: shard n = 1 was made last.
    for (size_t k = 0; k < shards.size(); k++)
    {
        const sprite_rec& s = sprites[shards[k]];
        int32_t n = static_cast<int32_t>(k) + 1;
        // The pictures go round in threes by the shard's number: n = 1 to 5 gives 1, 2, 0, 1, 2
        // above the first one.
        EXPECT_EQ(s.tile, PICTURE_GLASS_SHARD + n % 3);
        // 2048 / 6 is 341 in whole numbers. The newest shard, n = 1, is at 5 * 341 = 1705, and the
        // oldest, n = 5, at 341.
        EXPECT_EQ(s.x, (6 - n) * (2048 / 6));
        EXPECT_EQ(s.y, 1);
        EXPECT_EQ(s.scale_x, GLASS_SHARD_REPEATS);
        EXPECT_EQ(s.shade, GLASS_SHARD_SHADE);
        // The height is drawn within 8192 either side of the owner's -4096, so from -12288 to
        // 4096.
        EXPECT_GE(s.z, -4096 - 8192);
        EXPECT_LE(s.z, -4096 + 8192);
        EXPECT_LE(s.vel_z, 0);
    }

    // A wall whose points lie outside every sector: no shards, no numbers drawn.
    int16_t lone = add_room(10000, 10000, 12000, 12000);
    // The sector's record can still be read for its first wall, but it is no longer counted, so no
    // point along that wall is found to be in a sector.
    sector_count--;  // its walls stay, in no sector
    uint32_t seed = random_seed;
    scatter_glass(owner, sectors[lone].first_wall, 4);
    // The sector test has to come before any random draw; a draw for a skipped shard would shift
    // all the numbers that follow.
    EXPECT_EQ(random_seed, seed);

    // Coloured glass at the owner: palettes 0..15.
    scatter_coloured_glass(owner, -1, 40);
    // The five plain shards from above are still on this list, so they are held to the same limit.
    for (int16_t k = status_list_head[STATUS_MISC]; k >= 0; k = status_list_next[k])
    {
        EXPECT_LT(sprites[k].palette, 16);
    }
    EXPECT_EQ(check_sprite_lists(), "");
}

// Each range is tried at its last picture inside and the first one outside, where a wrong
// comparison would show.
TEST(PictureClass, ClassesAtTheirEdges)
{
    // No fixture here, so the script tables are cleared by hand; after that only picture 5000 has
    // a kind.
    script_tables_reset();
    actor_kind[5000] = 1;
    // 2370 to 2377 are enemies and their neighbours on both sides are not. 5000 is one only
    // through its script kind, and -1 must give false.
    const struct
    {
        int16_t picture;
        bool enemy;
    } cases[] = {{2369, false}, {2370, true}, {2377, true}, {2378, false}, {1682, true},
                 {1683, false}, {1821, false}, {5000, true}, {5001, false}, {-1, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(is_enemy_picture(c.picture), c.enemy) << c.picture;
    }
    script_tables_reset();
    clear_test_world();
    add_flat_room(0, 0, 1024, 1024, -8192, 0);
    int16_t i = add_test_sprite(0, 10, 10, 0, 0);
    const struct
    {
        int16_t picture;
        bool respawn, inventory;
    } items[] = {{130, true, false}, {131, false, false}, {1348, false, true},
                 {57, false, true}, {58, false, false}, {1156, true, false}};
    for (const auto& c : items)
    {
        // One sprite is used for all the rows, and only its picture changes.
        sprites[i].tile = c.picture;
        EXPECT_EQ(is_respawn_item(i), c.respawn) << c.picture;
        EXPECT_EQ(is_inventory_item(i), c.inventory) << c.picture;
    }
    clear_test_world();
}

TEST(PictureClass, RecognitionSoundsByPictureAndPalette)
{
    clear_test_world();
    picture_class_reset();
    add_flat_room(0, 0, 1024, 1024, -8192, 0);
    int16_t i = add_test_sprite(0, 10, 10, 0, 0);
    // Static because the two lambdas below capture nothing and could not use an ordinary local.
    static std::vector<int32_t> heard;
    picture_class_seams.sound_play_sprite = [](int16_t s, int16_t) { heard.push_back(s); return 0; };
    // Sounds played without a sprite are noted as negative numbers, so one list shows both the
    // sound and which of the two calls played it.
    picture_class_seams.sound_play = [](int16_t s) { heard.push_back(-s); return 0; };
    // The second row has aux 0 and stays silent. Picture 2710 changes its sound with the palette,
    // -102 for 1 and -294 for 0, and 4740 with palette 1 plays two in a fixed order.
    const struct
    {
        int16_t picture;
        uint8_t palette;
        int16_t aux;
        std::vector<int32_t> sounds;
    } cases[] = {{1680, 0, 10, {111}},       {1680, 0, 0, {}},         {2370, 0, 1, {26}},
                 {2710, 1, 5, {-102}},       {2710, 0, 5, {-294}},     {4740, 1, 5, {-342, -371}},
                 {4741, 0, 5, {-371}},       {3000, 0, 5, {}}};
    for (const auto& c : cases)
    {
        heard.clear();
        sprites[i].tile = c.picture;
        sprites[i].palette = c.palette;
        sprites[i].aux = c.aux;
        play_recognition_sound(i);
        EXPECT_EQ(heard, c.sounds) << c.picture;
    }
    // Takes the two lambdas out again, so that later tests do not write into this list.
    picture_class_reset();
    clear_test_world();
}

// Every picture with odd tags, flags and palettes, map-placed and spawned, leaves the lists
// whole and every field in range (the sanitizers watch the rest). Effectors have their tests.
TEST_F(Spawn, EveryPictureWithOddTagsIsSetUpSafely)
{
    int32_t done = 0;
    // Works in blocks of 1024 pictures with a fresh world for each, since every picture adds at
    // least two sprites and the sprite array is limited.
    for (int32_t first = 0; first < MAX_PICTURES; first += 1024)
    {
        clean_all();
        add_flat_room(0, 0, 2048, 2048, -16384, 0);
        add_flat_room(2048, 0, 4096, 2048, -16384, 1024);
        link_portals();
        script_actor(3000, 0);
        script_actor(3001, 3);
        // Goes through 1, 2 and 3 players from block to block: the blocks at 0, 1024 and 2048 get
        // 1, 2 and 3, the one at 3072 gets 1 again.
        game_settings.player_count = 1 + (first >> 10) % 3;
        tripwire_mode = static_cast<uint8_t>(first >> 10);
        int16_t spawner = map_sprite(3000);
        for (int32_t p = first; p < first + 1024 && p < MAX_PICTURES; p++)
        {
            if (p == PICTURE_EFFECTOR)
            {
                continue;
            }
            // The products are cut to the field's width, so tags turn negative as well: picture 5
            // gives 5 * 7919 = 39595, which becomes -25941.
            int16_t i = map_sprite(static_cast<int16_t>(p), static_cast<int16_t>(p * 7919),
                                   static_cast<uint8_t>(p & 31),
                                   static_cast<int16_t>((p * 37) & 0xFFFF),
                                   static_cast<int16_t>(p * 104729));
            sprites[i].vel_y = static_cast<int16_t>(p * 31);
            // Odd pictures get the darkest value, 127; even ones get their own number cut to eight
            // bits, so 200 becomes -56.
            sprites[i].shade = static_cast<int8_t>(p & 1 ? 127 : p);
            ASSERT_EQ(spawn_sprite(-1, i), i) << p;
            int16_t k = spawn_sprite(spawner, static_cast<int16_t>(p));
            ASSERT_GE(k, 0) << p;
            // Changed after each spawn, so the next picture meets a spawner with another value
            // from 0 to 15.
            sprites[spawner].vel_y = static_cast<int16_t>(p & 15);
            ASSERT_LT(sprites[k].status, FREE_LIST) << p;
            done++;
        }
        ASSERT_EQ(check_sprite_lists(), "") << first;
    }
    // Only the effector picture was left out, so a lower count would mean that others had been
    // skipped too.
    EXPECT_EQ(done, MAX_PICTURES - 1);
    clean_all();
    add_flat_room(0, 0, 2048, 2048, -16384, 0);
    add_flat_room(2048, 0, 4096, 2048, -16384, 1024);
    link_portals();
    // Gives the first room an open sky, so effectors are set up under both kinds of ceiling.
    sectors[0].ceiling_flags = SURFACE_PARALLAX;
    for (int16_t effect = -3; effect < 140; effect++)
    {
        // Effects 0 and 6 end the run when their pivot or zero'd sector is not there, as tested
        // above, and this loop provides neither.
        if (effect == 0 || effect == 5 || effect == 6 || effect == 14 || effect == 30)
        {
            continue;
        }
        // Neighbouring effects alternate between the two sectors. The angle goes up by an eighth
        // of a turn each time, so from effect 8 on it is past the full circle of 2048.
        int16_t i = effector(static_cast<int16_t>(effect & 1), 1000 + effect, 1000, effect,
                             static_cast<int16_t>(effect * 331), static_cast<int16_t>(effect * 256));
        sprites[i].palette = static_cast<uint8_t>(effect & 3);
        spawn_sprite(-1, i);
        ASSERT_NE(sprites[i].status, FREE_LIST) << effect;
    }
    EXPECT_EQ(check_sprite_lists(), "");
}
