/*
 * Checks which routines one game tic calls and in what order. Recorders stand in for the real
 * routines: they are plugged into game_tic_seams, and each adds its own name to one shared list
 * that the tests compare with the expected sequence. Two of them also walk the sprite lists, so a
 * sprite handed from one list to another within a tic shows up in the record. The fixture must be
 * set up before a tic is run, as the walks and the per-player calls depend on its sprites and
 * player chain.
 */
#include "game/sim/game_tic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "tests/Engine/src/world_fixture.h"

static std::vector<std::string> calls;

#define RECORDER(name)                \
    static void name()                \
    {                                 \
        calls.push_back(#name);       \
    }
// The player's number is joined to the name, so process_player_tic(2) records
// "process_player_tic2" and the order of players can be checked too.
#define PLAYER_RECORDER(name)                                   \
    static void name(int16_t p)                                 \
    {                                                           \
        calls.push_back(std::string(#name) + std::to_string(p)); \
    }
RECORDER(update_followers)
PLAYER_RECORDER(special_action_input)
PLAYER_RECORDER(process_player_tic)
PLAYER_RECORDER(player_sector_checks)
RECORDER(update_sleepers)
RECORDER(update_transporters)
RECORDER(update_player_sprites)
RECORDER(update_fallers)
RECORDER(update_misc)
RECORDER(update_effectors)
RECORDER(update_standables)
RECORDER(step_height_animations)
RECORDER(update_sound_spots)
RECORDER(animate_wall_pictures)
RECORDER(cycle_shades)
RECORDER(sound_update_positions)

// The projectile update hands sprite 0 over to the actors; the actors' update, later in the
// tic, must meet it.
static void update_projectiles()
{
    calls.push_back("update_projectiles");
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_PROJECTILES); w.sprite >= 0; w.step())
    {
        // Recorded before the move below, while the sprite is still in the projectile list.
        calls.push_back("projectile" + std::to_string(w.sprite));
        if (w.sprite == 0)
        {
            move_sprite_to_status(0, STATUS_ACTORS);
        }
    }
}

static void update_actors()
{
    calls.push_back("update_actors");
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_ACTORS); w.sprite >= 0; w.step())
    {
        calls.push_back("actor" + std::to_string(w.sprite));
    }
}

class GameTic : public testing::Test
{
protected:
    void SetUp() override
    {
        build_two_rooms();
        settings_reset();
        game_tic_reset();
        calls.clear();
        // Filled by position: the entries must stand in the order of the struct's fields, and many
        // share one signature, so the compiler would accept a swapped pair.
        game_tic_seams = game_tic_seams_t{
            update_followers,   special_action_input, process_player_tic,
            player_sector_checks, update_sleepers,    update_projectiles,
            update_transporters, update_player_sprites, update_fallers,
            update_misc,        update_actors,        update_effectors,
            update_standables,  step_height_animations, update_sound_spots,
            animate_wall_pictures, cycle_shades,      sound_update_positions,
        };
        // Players 2 and 0 in the chain, in that order.
        player_chain_head = 2;
        // The chain runs 2, 0, end (-1). It is not in numeric order, so a loop counting players
        // upward would fail the order test.
        player_chain_next[2] = 0;
        player_chain_next[0] = -1;
        // The walk is expected to meet sprite 1 first and sprite 0 last, and update_projectiles
        // looks for number 0, so both allocations must come from a fresh world.
        allocate_sprite(0, STATUS_PROJECTILES);  // sprite 0
        allocate_sprite(0, STATUS_PROJECTILES);  // sprite 1
    }
    void TearDown() override
    {
        game_tic_reset();
        settings_reset();
        world_reset();
        random_seed = 0;
    }
};

TEST_F(GameTic, RunsEveryPartInItsOrder)
{
    random_seed = 1234;
    // Draws the value the tic should get, then puts the seed back so that the tic's own draw
    // repeats it.
    uint32_t seed = random_seed;
    int32_t expect_random = engine_random();
    random_seed = seed;
    simulate_game_tic();
    EXPECT_EQ(tic_random, static_cast<int16_t>(expect_random));
    const std::vector<std::string> expect = {
        "update_followers",
        "special_action_input2", "process_player_tic2", "player_sector_checks2",
        "special_action_input0", "process_player_tic0", "player_sector_checks0",
        "update_sleepers",
        "update_projectiles", "projectile1", "projectile0",
        "update_transporters", "update_player_sprites", "update_fallers", "update_misc",
        "update_actors", "actor0",
        "update_effectors", "update_standables", "step_height_animations",
        "update_sound_spots",
    };
    EXPECT_EQ(calls, expect);

    calls.clear();
    simulate_second_tic_services();
    EXPECT_EQ(calls, (std::vector<std::string>{"animate_wall_pictures", "cycle_shades",
                                               "sound_update_positions"}));
}

TEST_F(GameTic, PausedOnlyTakesSpecialInputAndDrawsNoRandom)
{
    game_settings.tic_pause = 1;
    // Arbitrary marks: both must come through the paused tic unchanged.
    random_seed = 99;
    tic_random = 7;
    simulate_game_tic();
    EXPECT_EQ(calls, (std::vector<std::string>{"special_action_input2", "special_action_input0"}));
    EXPECT_EQ(random_seed, 99u);
    EXPECT_EQ(tic_random, 7);
}

TEST_F(GameTic, MissingRoutinesAreSkipped)
{
    // Every entry becomes null, and one is put back to show that the tic still goes on past the
    // empty ones.
    game_tic_seams = game_tic_seams_t{};
    game_tic_seams.update_misc = update_misc;
    simulate_game_tic();
    simulate_second_tic_services();
    EXPECT_EQ(calls, (std::vector<std::string>{"update_misc"}));
}
