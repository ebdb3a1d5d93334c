// The sample level's enemies under the sample script: they chase and shoot at a player they
// see, are hurt and die by its hits, fall asleep out of his sight and wake when he comes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/config/config.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_compile.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/spawn.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/actor_fixture.h"
#include "tests/game/loop/sample_play.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/kit_sample_level.h"

// Static rather than local, and handed to script_compile afresh in each SetUp.
static char text_buffer[SCRIPT_TEXT_SIZE];

// The value of one of the compiled script's labels (-1 when it has none of that name).
static int32_t script_label(const char* name)
{
    // A linear search that returns the first match. The labels exist only once SetUp has compiled
    // the script, so a call before that has nothing to find.
    for (int32_t k = 0; k < label_count; k++)
    {
        if (std::strcmp(label_names[k], name) == 0)
        {
            return label_values[k];
        }
    }
    return -1;
}
// One entry for each shot asked for, "picture @shooter", in the order asked. It stands at file
// scope because the seam that fills it is a lambda without captures; SetUp empties it, so no test
// sees another's shots.
static std::vector<std::string> shots;


// The archive is written once for the suite, while the game is rebuilt from it for each test.
// Tests may therefore change sprites, actors and seams freely, but must leave the archive file
// alone.
class SampleLevelActors : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new temp_dir_t;
        write_sample_archive(dir->file("sample.grp"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        // The archive is opened before the script is compiled and the art header loaded, since
        // both are asked for by bare file name. The level is entered after that, so its actors
        // start with the script's tables in place.
        archive_reset();
        set_game_dir(dir->path.c_str());
        ASSERT_EQ(open_archive(dir->file("sample.grp").c_str()), 0);
        script_compile_reset();
        script_tables_reset();
        script_seams_reset();
        sound_table_reset();
        tiles_reset();
        load_test_tables();
        testing::internal::CaptureStdout();
        script_compile("GAME.CON", text_buffer, 0);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(load_art_header("tiles000.art"), 0);
        reset_game_modules();
        FXDevice = 1;
        shots.clear();
        install_level_services();
        std::snprintf(user_map_name, sizeof(user_map_name), "%s", "");
        game_settings.chosen_level = 0;
        game_settings.chosen_episode = 0;
        new_game(0, 0, 1);
        testing::internal::CaptureStdout();
        enter_level(LEVEL_NEW_GAME);
        testing::internal::GetCapturedStdout();
        install_actor_updates();
        // Both seam tables get the same function, so a hit is worked out alike whether the actor
        // update or the script asks for it. These assignments follow install_actor_updates so that
        // they are the ones that stand.
        actor_update_seams.take_hit = apply_queued_hit;
        script_seams.take_hit = apply_queued_hit;
        // The request is only logged and no projectile is made, so these shots cannot hurt the
        // player or change the sprite list.
        script_seams.shoot = [](int16_t s, int16_t picture) {
            shots.push_back(std::to_string(picture) + " @" + std::to_string(s));
        };
        // A clear line of fire ahead of every shooter.
        script_seams.hitscan_distance_from_sprite = [](int16_t, int16_t* hit) {
            *hit = -1;
            return 8192;
        };
        // The player stands still: only the lists run.
        game_tic_seams.process_player_tic = nullptr;
    }
    void TearDown() override
    {
        reset_game_modules();
        config_reset();
        script_seams_reset();
        tiles_reset();
        archive_reset();
        tables_reset();
    }

    // Puts the player's eye and body at (x, y) on the floor of the sector.
    static void move_player(int16_t sector, int32_t x, int32_t y)
    {
        // The current, last and safe positions are set together, so that nothing sees the jump as
        // a movement made during a tic. Smaller z is higher: with the floor at 0 the eye goes to
        // -9728, while the body sprite stands on the floor itself.
        player_rec& p = players[0];
        int32_t floor = sectors[sector].floor_height;
        p.pos_x = p.last_x = p.safe_x = x;
        p.pos_y = p.last_y = p.safe_y = y;
        p.pos_z = p.prev_z = floor - 9728;
        p.sector = sector;
        set_sprite_position(p.body_sprite, x, y, floor);
    }

    static void run(int32_t n)
    {
        for (int32_t t = 0; t < n; t++)
        {
            // The counter is advanced by hand, once before each simulated tic, so the two stay in
            // step without a running clock.
            tic_counter++;
            simulate_game_tic();
        }
    }

    // Goes by slot, so the result is in ascending sprite index. The status is tested as well as
    // the tile, which keeps a freed slot out whatever tile its record still holds.
    static std::vector<int16_t> skitters()
    {
        std::vector<int16_t> out;
        for (int16_t k = 0; k < SPRITE_LIMIT; k++)
        {
            if (sprites[k].status != FREE_LIST && sprites[k].tile == PIC_SKITTER)
            {
                out.push_back(k);
            }
        }
        return out;
    }

    // The sum of the two axis distances, not the straight line: 300 along x and 400 along y give
    // 700. Height is left out.
    static int32_t distance_to_player(int16_t k)
    {
        return std::abs(sprites[k].x - players[0].pos_x) + std::abs(sprites[k].y - players[0].pos_y);
    }

    static temp_dir_t* dir;
};

temp_dir_t* SampleLevelActors::dir = nullptr;

TEST_F(SampleLevelActors, TheySeeChaseAndShootAtThePlayer)
{
    constexpr int16_t CORRIDOR = 2;
    move_player(CORRIDOR, 4900, 2048);
    std::vector<int16_t> k = skitters();
    // Also guards k[0] below, which needs a list that is not empty.
    ASSERT_EQ(k.size(), 3u);
    int16_t nearest = k[0];
    for (int16_t s : k)
    {
        if (distance_to_player(s) < distance_to_player(nearest))
        {
            nearest = s;
        }
    }
    // Measured after the player is placed and before the tics. As he stands still, a smaller
    // distance later comes from the skitter's own movement.
    int32_t before = distance_to_player(nearest);
    run(150);
    EXPECT_LT(distance_to_player(nearest), before - 500) << "it comes after him";
    ASSERT_FALSE(shots.empty());
    for (const std::string& s : shots)
    {
        // The text before the first space is the picture: "7 @12" gives "7".
        EXPECT_EQ(s.substr(0, s.find(' ')), std::to_string(script_label("SPARKBOLT"))) << "spark bolts";
    }
}

TEST_F(SampleLevelActors, TheirHitsHurtAndKillThem)
{
    std::vector<int16_t> k = skitters();
    ASSERT_FALSE(k.empty());
    int16_t s = k[0];
    ASSERT_EQ(sprites[s].aux, 12);
    // The hit is queued straight into the actor's record, without a projectile; the next tic
    // applies it. Of the 12 health, 4 go for the damage and 5 for the bolt, which leaves 3.
    actors[s].hit_picture = static_cast<int16_t>(script_label("SPARKBOLT"));
    actors[s].hit_damage = 4;
    run(1);
    EXPECT_EQ(sprites[s].aux, 3) << "a spark bolt takes 5 more";
    EXPECT_EQ(sprites[s].status, STATUS_ACTORS);
    // The same 9 points again are more than the 3 left, so a single tic is enough to kill it.
    actors[s].hit_picture = static_cast<int16_t>(script_label("SPARKBOLT"));
    actors[s].hit_damage = 4;
    run(1);
    EXPECT_EQ(sprites[s].status, FREE_LIST) << "dead and removed";
    EXPECT_EQ(skitters().size(), k.size() - 1);
    EXPECT_EQ(players[0].kills, 1);
}

TEST_F(SampleLevelActors, ASleepingSkitterWakesWhenItSeesThePlayer)
{
    move_player(2, 5200, 2048);
    std::vector<int16_t> k = skitters();
    ASSERT_FALSE(k.empty());
    int16_t s = k[0];
    // Asleep as its script's countdown leaves it: on list 2, its tics not run.
    move_sprite_to_status(s, STATUS_SLEEPERS);
    actors[s].sleep_timer = 0;
    int32_t x = sprites[s].x;
    int32_t y = sprites[s].y;
    int32_t d = 0;
    // Ends at the first tic that wakes it, or after 200; the status check after the loop tells the
    // two apart.
    for (int32_t t = 0; t < 200 && sprites[s].status == STATUS_SLEEPERS; t++)
    {
        if (t == 0)
        {
            d = std::abs(x - players[0].safe_x) + std::abs(y - players[0].safe_y);
        }
        run(1);
        // Asked again after the tic, because the skitter may have woken during it and is then free
        // to move.
        if (sprites[s].status == STATUS_SLEEPERS)
        {
            EXPECT_EQ(sprites[s].x, x) << "a sleeper stays put";
        }
    }
    ASSERT_EQ(sprites[s].status, STATUS_ACTORS);
    EXPECT_GE(actors[s].sleep_timer, 0);
    // d stays 0 if the loop never ran, so this also shows that the skitter began asleep and away
    // from the player.
    EXPECT_GT(d, 0);
    run(30);
    EXPECT_TRUE(sprites[s].x != x || sprites[s].y != y) << "awake, it moves again";
}

TEST_F(SampleLevelActors, TheSameStartRunsTheSameTics)
{
    move_player(2, 4900, 2048);
    run(300);
    // Copied out, because the second SetUp builds the level again in the same global array.
    std::vector<sprite_rec> first(sprites, sprites + SPRITE_LIMIT);
    uint32_t seed = random_seed;
    // Called by hand to start over within one test. The framework's own TearDown then closes the
    // second SetUp, so the calls stay paired.
    TearDown();
    SetUp();
    move_player(2, 4900, 2048);
    run(300);
    EXPECT_EQ(random_seed, seed);
    for (int32_t k = 0; k < SPRITE_LIMIT; k++)
    {
        // Compares the raw bytes of each slot, free ones included, and stops at the first that
        // differs, naming its index.
        ASSERT_EQ(std::memcmp(&first[static_cast<size_t>(k)], &sprites[k], sizeof(sprite_rec)), 0) << k;
    }
}
