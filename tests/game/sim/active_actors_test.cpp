// Status list 1: the script hand-over, the monster switch and the built-in pictures, on the
// status-list test map.
#include <gtest/gtest.h>

#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/script/script_context.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"
#include "tests/game/sim/actor_fixture.h"

// The cases place sprites in the hall, run tics and read back the sprite, its state words and the
// recorded events. cur_sprite names the sprite whose script had the last turn, which tells whether
// an actor was handed to its script.
class ActiveActors : public ActorTest
{
protected:
    void SetUp() override
    {
        // The order matters: the map has to be loaded before the player's body can be put in its
        // hall.
        ActorTest::SetUp();
        load_actor_map();
        body = put_actor_player(ACTOR_HALL, 2048, 2048);
    }

    // A sprite set up by its picture in the hall and woken onto list 1.
    static int16_t awake(int16_t picture, int32_t x, int32_t y, int16_t lotag = 0, int16_t hitag = 0)
    {
        int16_t i = place_sprite(picture, ACTOR_HALL, x, y, 0, lotag, hitag);
        // Setting up a sprite by its picture may leave it on another list, and only list 1 is
        // under test here.
        if (sprites[i].status != STATUS_ACTORS)
        {
            move_sprite_to_status(i, STATUS_ACTORS);
        }
        return i;
    }

    int16_t body = -1;
};

TEST_F(ActiveActors, SpritesWithoutWidthOrSectorVanishAndTheRestRememberWhereTheyStarted)
{
    int16_t thin = awake(3000, 4096, 1024);
    int16_t lost = awake(3000, 4096, 3072);
    int16_t kept = awake(3000, 8192, 2048);
    sprites[thin].scale_x = 0;
    // Written straight into the field instead of moving the sprite, so it is still on list 1 when
    // the tic finds the bad sector.
    sprites[lost].sector = 1500;
    // Moved after placing, so prev_x can equal 8200 only if the tic itself copied the position.
    sprites[kept].x = 8200;
    run_tics(1);
    EXPECT_EQ(sprites[thin].status, FREE_LIST);
    EXPECT_EQ(sprites[lost].status, FREE_LIST);
    EXPECT_EQ(sprites[kept].status, STATUS_ACTORS);
    EXPECT_EQ(actors[kept].prev_x, 8200);
    EXPECT_EQ(cur_sprite, kept) << "its script had its turn";
}

TEST_F(ActiveActors, TheMonsterSwitchHidesAndFreezesEnemiesOfAOnePlayerGame)
{
    struct row_t
    {
        uint8_t mode;
        int32_t players;
        int16_t cstat;
        bool runs;
    };
    // In a one-player game hiding sets the invisible bit and keeps the script from running, while
    // showing gives back the blocking and hitscan bits. The last row has two players, so the mode
    // is ignored and cstat stays 0.
    const row_t rows[] = {
        {0, 1, 0, true},
        {MONSTERS_HIDDEN, 1, static_cast<int16_t>(SPRITE_INVISIBLE), false},
        {MONSTERS_SHOWN, 1, SPRITE_BLOCKS | SPRITE_HITSCAN, true},
        {MONSTERS_HIDDEN, 2, 0, true},
    };
    for (const row_t& r : rows)
    {
        int16_t enemy = awake(1680, 12288, 2048);
        sprites[enemy].cstat = 0;
        monster_mode = r.mode;
        game_settings.player_count = r.players;
        // Forgets the previous row's cur_sprite. The released sprite's number may be given out
        // again, and a stale value would then look like a script that ran.
        script_context_reset();
        run_tics(1);
        EXPECT_EQ(sprites[enemy].cstat, r.cstat) << int(r.mode);
        EXPECT_EQ(cur_sprite == enemy, r.runs) << int(r.mode);
        release_sprite(enemy);
    }
}

TEST_F(ActiveActors, AReactorHitHardRunsItsExplosionAndBurnsOut)
{
    // The blast expected below has a strength of 40 at all four distances, four times this 10.
    impact_damage = 10;
    // The reactor and the master switch share high tag 6, which is how the explosion finds the
    // switch it arms.
    int16_t reactor = awake(578, 20480, 2048, 0, 6);
    int16_t part = place_sprite(580, ACTOR_HALL, 20000, 2048, 0);
    int16_t pivot = place_sprite(1, ACTOR_HALL, 21000, 2048, 0, 1, 3);
    int16_t master = place_sprite(8, ACTOR_HALL, 21500, 1024, 0, 0, 6);
    sprites[master].hitag = 6;
    // Scenery for the explosion to consume. Four sprites match its four removals, and the player's
    // body must not be taken in their place.
    std::vector<int16_t> fillers;
    for (int32_t k = 0; k < 4; k++)
    {
        fillers.push_back(place_sprite(4000, ACTOR_HALL, 19000 + 200 * k, 3000, 0));
    }
    queue_hit(reactor, 2605, 50);
    run_tics(1);
    EXPECT_EQ(actors[reactor].state[1], 1);
    EXPECT_EQ(actor_events_starting("scrap").size(), 1u);
    // The first tic left the step counter at 1, so two more reach step 3, where the blast and the
    // master switch are due.
    run_tics(2);
    EXPECT_EQ(actor_events_starting("blast"), std::vector<std::string>{"blast 4096 40 40 40 40 @" +
                                                                       std::to_string(reactor)});
    EXPECT_EQ(sprites[master].vel_y, 1) << "its master switches armed at the third step";
    int32_t before = count_list(STATUS_SCENERY);
    run_tics(12);  // steps 4 to 15
    EXPECT_EQ(count_list(STATUS_SCENERY), before - 4) << "one sprite of the sector at 4, 7, 10, 15";
    EXPECT_EQ(sprites[body].status, STATUS_PLAYERS);
    // These bring the total to 21 tics with the picture unchanged. The end is marked on tic 22,
    // and on tic 23 the reactor becomes 579, its part turns invisible and the pivot loses both
    // tags.
    run_tics(6);   // to step 20, then the end
    EXPECT_EQ(sprites[reactor].tile, 578);
    run_tics(1);
    EXPECT_EQ(actors[reactor].state[4], 1);
    run_tics(1);
    EXPECT_EQ(sprites[reactor].tile, 579);
    EXPECT_EQ(sprites[part].cstat & SPRITE_INVISIBLE, SPRITE_INVISIBLE);
    EXPECT_EQ(sprites[pivot].lotag, -1);
    EXPECT_EQ(sprites[pivot].hitag, -1);
    EXPECT_EQ(sprites[reactor].z, 0) << "the shaking leaves it where it stood";
}

TEST_F(ActiveActors, TheRespawnWaitChangesColourAndEnds)
{
    int16_t wait = place_sprite(3190, ACTOR_HALL, 8192, 2048, 0);
    ASSERT_EQ(sprites[wait].status, STATUS_ACTORS);
    // The rows sit on both sides of each change: the picture is still old at 383 and new at 384,
    // still old at 576 and new at 577. The wait ends on tic 769.
    const struct
    {
        int32_t tic;
        int16_t picture;
    } rows[] = {{383, 3190}, {384, 3200}, {576, 3200}, {577, 3210}, {768, 3210}};
    int32_t done = 0;
    for (const auto& r : rows)
    {
        // The rows give totals since the start, so only the difference is run: 383, then 1, 192, 1
        // and 191 tics.
        run_tics(r.tic - done);
        done = r.tic;
        EXPECT_EQ(sprites[wait].tile, r.picture) << r.tic;
    }
    run_tics(1);
    EXPECT_EQ(sprites[wait].status, FREE_LIST);
}

TEST_F(ActiveActors, ARestingPipeBombIsPickedUpOnlyBelowTheAmmunitionCeiling)
{
    max_ammo[5] = 10;
    struct row_t
    {
        int16_t ammo;
        int32_t respawn_items;
        int16_t ammo_after;
        bool bomb_left;
        bool hidden;
    };
    // With a ceiling of 10, an empty player takes the bomb and it is gone, while a full one leaves
    // it lying. When items respawn, the count goes from 3 to 4 but the sprite stays, hidden, until
    // its respawn wait is over.
    const row_t rows[] = {
        {0, 0, 1, false, false},
        {10, 0, 10, true, false},
        {3, 1, 4, true, true},
    };
    for (const row_t& r : rows)
    {
        // The events and the flash are cleared for each row, so that what is checked below belongs
        // to this row's bomb.
        actor_events.clear();
        players[0].ammo[5] = r.ammo;
        players[0].tint_time = 0;
        game_settings.respawn_items = r.respawn_items;
        int16_t bomb = awake(26, 2400, 2048);
        run_tics(10);
        EXPECT_EQ(players[0].ammo[5], r.ammo_after) << r.ammo;
        EXPECT_EQ(sprites[bomb].status != FREE_LIST, r.bomb_left) << r.ammo;
        if (r.ammo_after > r.ammo)
        {
            EXPECT_EQ(actor_events_starting("weapon"), std::vector<std::string>{"weapon 5 p0"});
            EXPECT_EQ(players[0].tint_g, 32) << "a green flash for a bomb no player threw";
        }
        if (r.hidden)
        {
            EXPECT_EQ(sprites[bomb].cstat, static_cast<int16_t>(SPRITE_INVISIBLE));
            EXPECT_EQ(count_picture(3190), 1) << "the respawn wait";
        }
        // A bomb that was picked up without respawn is already free and must not be released
        // twice.
        if (sprites[bomb].status != FREE_LIST)
        {
            release_sprite(bomb);
        }
    }
}

TEST_F(ActiveActors, AThrownBombWaitsForTheRemoteThenBursts)
{
    impact_damage = 40;
    int16_t bomb = awake(26, 12288, 2048);
    // Owned by the player's body, the bomb counts as thrown and waits for him instead of being
    // picked up.
    sprites[bomb].owner = body;
    sprites[bomb].aux = 40;
    blast_radius[BLAST_PIPE_BOMB] = 1200;
    players[0].bomb_thrown = 1;
    run_tics(20);
    EXPECT_TRUE(actor_events_starting("blast").empty());
    EXPECT_EQ(sprites[bomb].status, STATUS_ACTORS);
    // While bomb_thrown is set the bomb only waits, as the 20 tics above show. Clearing it is the
    // signal to burst.
    players[0].bomb_thrown = 0;
    run_tics(2);
    // The four strengths are a quarter, a half, three quarters and the whole of 40: 10, 20, 30 and
    // 40.
    EXPECT_EQ(actor_events_starting("blast"),
              std::vector<std::string>{"blast 1200 10 20 30 40 @" + std::to_string(bomb)});
    EXPECT_EQ(count_picture(1890), 1) << "the explosion";
    EXPECT_EQ(count_picture(2219), 1) << "its scorch: it lay on the floor";
    // The burst bomb shrinks to nothing at once but keeps its sprite for some tics more, so it has
    // to be checked before the release below.
    EXPECT_EQ(sprites[bomb].scale_y, 0);
    run_tics(19);
    EXPECT_EQ(sprites[bomb].status, FREE_LIST);
}

TEST_F(ActiveActors, ARollingBallSlowsAndDropsIntoAPocket)
{
    int16_t ball = awake(901, 8192, 2048);
    int16_t pocket = place_sprite(903, ACTOR_HALL, 8192 + 300, 2048, 0);
    ASSERT_EQ(sprites[pocket].status, STATUS_SCENERY);
    sprites[ball].vel_x = 40;
    // Angle 0 points along +x, straight at the pocket 300 units away. One tic takes 1 off the
    // speed, from 40 to 39.
    sprites[ball].angle = 0;
    run_tics(1);
    EXPECT_EQ(sprites[ball].vel_x, 39);
    EXPECT_GT(sprites[ball].x, 8192);
    run_tics(40);
    EXPECT_EQ(sprites[ball].status, FREE_LIST);
}

TEST_F(ActiveActors, TargetDummiesFireTheirChannelWhenTheLastFallsAndStandUpAgain)
{
    // Low tag 77 ties the marker to both dummies. Its aux of 53 is the resting value, and a rise
    // shows that the channel was fired.
    int16_t marker = place_sprite(9, ACTOR_HALL, 30000, 1024, 0, 77, 3000);
    ASSERT_EQ(sprites[marker].aux, 53);
    int16_t a = awake(4359, 16384, 1024, 77, 1);
    int16_t b = awake(4359, 16384, 3072, 77, 1);
    queue_hit(a, 2605, 1);
    run_tics(1);
    EXPECT_EQ(sprites[a].cstat, 160);
    EXPECT_EQ(sprites[marker].aux, 53) << "one dummy still stands";
    queue_hit(b, 2605, 1);
    run_tics(1);
    EXPECT_GE(sprites[marker].aux, 54) << "the channel's activators fired";
    // The first dummy fell on tic 1 and the second on tic 2. After these 59 the total is 61 and
    // the first still lies; it stands up on tic 62.
    run_tics(59);
    EXPECT_EQ(sprites[a].cstat, 160);
    run_tics(1);
    EXPECT_EQ(sprites[a].cstat, 401);
    EXPECT_EQ(sprites[a].aux, 1);
}

TEST_F(ActiveActors, TheCameraSweepsByItsHighTag)
{
    int16_t cam = awake(621, 16384, 2048, 0, 16);
    sprites[cam].angle = 0;
    // state[1] runs 8, 16, ...: +8 below 16, -8 to 48, +8 to 64, then back to 8 with +16.
    const int16_t expected[] = {8, 0, -8, -16, -24, 8 - 24, 16 - 24, 16 - 8};
    // The angle falls to -24 on the fifth tic, climbs to -16 and -8, and the eighth adds 16 to
    // reach 8. State and angle are then what they were after the first tic, so the sweep repeats
    // every seven tics.
    for (int16_t angle : expected)
    {
        run_tics(1);
        EXPECT_EQ(sprites[cam].angle, angle) << actors[cam].state[1];
    }
}

TEST_F(ActiveActors, TheDroneFliesItsLocatorsAndIsGoneWithoutThem)
{
    // Run before any locator is placed, since one of low tag 0 would give this drone a path.
    int16_t lost = awake(1960, 16384, 2048);
    run_tics(1);
    EXPECT_EQ(sprites[lost].status, FREE_LIST) << "no locator of low tag 0 or of its first";

    int16_t first = place_sprite(6, ACTOR_HALL, 24576, 1024, -4096, 0);
    int16_t second = place_sprite(6, ACTOR_HALL, 28672, 3072, -4096, 1);
    int16_t drone = awake(1960, 16384, 2048);
    sprites[drone].z = -12288;
    run_tics(1);
    // owner holds the locator it is flying to and hitag the low tag to look for next.
    EXPECT_EQ(sprites[drone].owner, first);
    EXPECT_EQ(sprites[drone].hitag, 1);
    EXPECT_EQ(actors[drone].state[0], 1);
    // Long enough to pass both locators. No low tag 2 exists, so the drone has to start over at
    // the first instead of vanishing.
    run_tics(200);
    EXPECT_NE(sprites[drone].status, FREE_LIST);
    EXPECT_TRUE(sprites[drone].owner == first || sprites[drone].owner == second);
    EXPECT_GT(sprites[drone].x, 16384) << "it flies toward its path";

    queue_hit(drone, 2605, 500);
    run_tics(1);
    EXPECT_EQ(actors[drone].state[0], -1) << "a deadly hit brings it down";
    // After the hit it falls before it is freed, and the wreck and the kill are checked once it is
    // gone.
    run_tics(100);
    EXPECT_EQ(sprites[drone].status, FREE_LIST);
    EXPECT_EQ(players[0].kills, 1);
    EXPECT_EQ(count_picture(2000), 1) << "its wreck";
}

TEST_F(ActiveActors, AFrozenSlimeShattersIntoSeventeenBlueShards)
{
    int16_t slime = awake(2370, 24576, 2048);
    // The freezing hit already counts the kill and sets state -5; the frozen look, palette 1 and
    // picture 2372, follows one tic later.
    queue_hit(slime, 1641, 1);
    run_tics(1);
    EXPECT_EQ(actors[slime].state[0], -5);
    EXPECT_EQ(players[0].kills, 1);
    run_tics(1);
    EXPECT_EQ(sprites[slime].palette, 1);
    EXPECT_EQ(sprites[slime].tile, 2372);
    queue_hit(slime, 1641, 1);
    run_tics(1);
    EXPECT_NE(sprites[slime].status, FREE_LIST) << "freezing again does not break it";
    // Any strength will do, as 1 is enough here: what breaks the ice is a hit by something other
    // than the freezing picture 1641.
    queue_hit(slime, 2605, 1);
    run_tics(1);
    EXPECT_EQ(sprites[slime].status, FREE_LIST);
    // The shards are spread over three pictures, so only their sum is fixed. They take over the
    // slime's palette 1, which makes them blue.
    int32_t shards = count_picture(1031) + count_picture(1032) + count_picture(1033);
    EXPECT_EQ(shards, 17);
    int16_t shard = find_picture(1031);
    ASSERT_GE(shard, 0);
    EXPECT_EQ(sprites[shard].palette, 1);
    EXPECT_EQ(sprites[shard].scale_x, 36);

    int16_t lost = place_sprite(2370, ACTOR_SKY, actor_room_x(ACTOR_SKY) + 2048, 2048, 0);
    move_sprite_to_status(lost, STATUS_ACTORS);
    run_tics(1);
    EXPECT_EQ(sprites[lost].status, FREE_LIST) << "no slime lives over a sky floor";
}

TEST_F(ActiveActors, ASlimeJumpsOnAPlayerNearbyAndFallsOffDeadWhenKicked)
{
    // 552 units from the player at x 2048, near enough to jump on the first tic.
    int16_t slime = awake(2370, 2600, 2048);
    sprites[slime].vel_x = 0;
    run_tics(1);
    EXPECT_EQ(actors[slime].state[0], -4);
    EXPECT_EQ(players[0].tracked_sprite, slime);
    run_tics(1);
    // 16384 is the cosine table's value for angle 0, and 16384 >> 7 = 128, so the slime hangs 128
    // units in front of the player along x.
    EXPECT_EQ(sprites[slime].x, players[0].pos_x + (16384 >> 7)) << "it sits on the face";
    // A running kick is enough to kill it. tracked_sprite must then return to -1, or the player
    // would still point at a freed sprite.
    players[0].quick_kick_timer = 5;
    run_tics(1);
    EXPECT_EQ(sprites[slime].status, FREE_LIST);
    EXPECT_EQ(players[0].tracked_sprite, -1);
    EXPECT_EQ(players[0].kills, 1);
    // The eight pieces are spread over four pictures, so the test compares their total.
    EXPECT_EQ(count_picture(2408) + count_picture(2409) + count_picture(2410) + count_picture(2411), 8);
}
