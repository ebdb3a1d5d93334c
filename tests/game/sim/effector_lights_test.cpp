// The travelling effectors (boss platform, subway, warp elevator, two-stop platform) and the
// effectors of light, timers, blasts and weather on the kit's effector map; the crush test;
// a whole-map run traced twice.
#include "game/sim/effectors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/loop/settings.h"
#include "game/loop/trace.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "game/sim/spawn.h"
#include "tests/game/sim/effector_fixture.h"
#include "tests/test_support.h"

// Switches effectors on by writing their state words, runs a number of tics and compares the
// sprite, actor, sector and wall tables with worked-out values. A test takes its effector by kind
// from the fixture, and the pass in update_effectors then changes the shared world tables
// directly. What an effector asks of other modules lands as text in the shared list calls, or is
// answered from the fixture's static values, so a test sets those before it runs. The order
// matters: look up, arm, run, check, because an effector that ends is no longer found by its kind.
static int32_t count_calls(const std::string& prefix)
{
    int32_t n = 0;
    for (const std::string& c : Effectors::calls)
    {
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix. A shorter prefix counts more: "shoot" takes in "shoot 1625", while "sound"
        // does not take in "sector_sound".
        n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

// Walks the whole sprite table rather than one status list, so sprites of the picture count
// whatever their status is. Slots on the free list are left out, whatever tile they still hold.
static int32_t count_pictures(int16_t picture)
{
    int32_t n = 0;
    for (int16_t i = 0; i < SPRITE_LIMIT; i++)
    {
        n += sprites[i].status != FREE_LIST && sprites[i].tile == picture ? 1 : 0;
    }
    return n;
}

TEST_F(Effectors, SubwayEngineStopsAtAMarkedLocatorAndItsCarFollows)
{
    int16_t e = effector(6);
    int16_t car = effector(14);
    ASSERT_GE(car, 0);
    EXPECT_EQ(actors[e].seen_x, 75);  // no sound sprite: the default sound
    // state[3] is the number of the locator to head for. One tic later the owner is the sprite
    // that was found for it, with low tag 1.
    EXPECT_EQ(actors[e].state[3], 1);
    run(1);
    EXPECT_EQ(sprites[e].vel_x, 64);
    EXPECT_GE(sprites[e].owner, 0);
    EXPECT_EQ(sprites[sprites[e].owner].lotag, 1);

    // A stop of a sector with aux 64: 8 tics slowing by 2, 24 standing, 8 speeding up by 2,
    // back at 64 on the 41st.
    actors[e].state[4] = 64;
    std::vector<int32_t> speeds;
    for (int32_t t = 0; t < 41; t++)
    {
        run(1);
        speeds.push_back(sprites[e].vel_x);
        EXPECT_NEAR(sprites[car].vel_x, sprites[e].vel_x, 1) << t;
    }
    // The speed does not glide into the halt: it goes 62, 60 and so on to 48, then straight to 0.
    // Starting again it goes 2, 4 and so on to 16, and the 41st tic jumps to 64.
    for (int32_t t = 0; t < 8; t++)
    {
        EXPECT_EQ(speeds[t], 62 - 2 * t) << t;
        EXPECT_EQ(speeds[32 + t], 2 + 2 * t) << t;
    }
    for (int32_t t = 8; t < 32; t++)
    {
        EXPECT_EQ(speeds[t], 0) << t;
    }
    EXPECT_EQ(speeds[40], 64);
    EXPECT_EQ(actors[e].state[4], 0);
}

TEST_F(Effectors, SubwayReachesItsLocatorAndTakesTheNext)
{
    int16_t e = effector(6);
    int32_t x = sprites[e].x;
    int32_t wall_x = walls[sectors[sector_of(6)].first_wall].x;
    run(20);
    EXPECT_LT(sprites[e].x, x - 1000);  // heading west at 64 a tic
    // The walls are compared with the effector's own displacement, not with a fixed distance, so
    // the check holds however far the sector has come.
    EXPECT_EQ(walls[sectors[sector_of(6)].first_wall].x - wall_x, sprites[e].x - x);
    run(20);  // within 1024 of locator 1 after some 32 tics
    EXPECT_EQ(sprites[sprites[e].owner].lotag, 2);
    // Some 8 of the 40 tics fall after the arrival and a stop lasts 41, so its counter is still
    // above 0 here.
    EXPECT_GT(actors[e].state[4], 0);  // locator 1 is marked: a stop began
    EXPECT_GT(count_calls("sound 75"), 0);
}

// Runs in a child process, because the pass it makes is expected to end the program. The exit with
// code 0 is reached only if update_effectors returns, and then the caller's check for code 1
// fails.
static void lose_locator(void*)
{
    int16_t e = -1;
    for (int16_t k = status_list_head[STATUS_EFFECTORS]; k >= 0; k = status_list_next[k])
    {
        if (sprites[k].lotag == 6)
        {
            e = k;
        }
    }
    // With no owner the subway has to look its locator up again, and 77 is a step that the map has
    // no locator for. The same number must appear in the message.
    actors[e].state[3] = 77;
    sprites[e].owner = -1;
    update_effectors();
    std::exit(0);
}

TEST_F(Effectors, SubwayWithoutALocatorForItsStepEndsTheGame)
{
    run_result_t r = run_in_child(lose_locator, nullptr);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find("Could not find any locators for SE# 6 and 14 with a hitag of 77.\n"),
              std::string::npos)
        << r.output;
}

TEST_F(Effectors, LowTravellingSectorKillsAPlayerSqueezedOutOfEverySector)
{
    int16_t e = effector(6);
    stand_player(sector_of(6), sprites[e].x, sprites[e].y);
    // Only the coordinate is changed, after the player was placed in the subway's sector. That is
    // how the effector meets a player who belongs to its sector but whose position lies in none.
    players[0].pos_x = -90000;  // outside every sector, as a crushed player is
    run(1);
    EXPECT_EQ(count_calls("kill 0"), 1);
    EXPECT_EQ(players[0].pos_x, sprites[e].x);  // put at the effector after its move
    EXPECT_EQ(players[0].sector, sector_of(6));
}

TEST_F(Effectors, BossPlatformShootsFliesToALocatorAndShowsItsWound)
{
    int16_t i = effector(5);
    // The distance comes from the seam and not from the positions, so 4000 here and 9000 below
    // decide whether the platform shoots. Moving the player alone would not change that.
    nearest_distance = 4000;
    stand_player(sector_of(27), 0, 0);
    players[0].pos_x = sprites[i].x + 3000;
    players[0].pos_y = sprites[i].y;
    // take_hit gives this same answer on each call, so five tics count as five hits in state[3],
    // and quote 7 goes out once during them.
    hit_picture = 2605;
    actors[i].state[3] = 0;  // set-up leaves the channel there; count the hits from 0
    run(5);
    EXPECT_EQ(count_calls("shoot 1625"), 5);
    EXPECT_EQ(sprites[i].vel_x, 256);
    EXPECT_GE(sprites[i].owner, 0);
    EXPECT_EQ(actors[i].state[4], 4);  // steps 0..3 have a locator somewhere in the map
    EXPECT_EQ(actors[i].state[3], 5);
    EXPECT_EQ(count_calls("quote 7 0"), 1);
    EXPECT_NEAR(sprites[i].vel_z, 1024, 16);  // and its climb of 16 toward the locator
    nearest_distance = 9000;
    run(1);
    // The count covers the whole test: it is still 5, so the sixth tic, with the player 9000 away,
    // added no shot of any picture.
    EXPECT_EQ(count_calls("shoot"), 5);
}

TEST_F(Effectors, WarpElevatorCarriesItsRiderToTheNextElevator)
{
    int16_t a = effector(17);
    int16_t from = sector_of(17);
    int16_t to = -1;
    for (int16_t k = status_list_head[STATUS_EFFECTORS]; k >= 0; k = status_list_next[k])
    {
        if (sprites[k].lotag == 17 && k != a)
        {
            to = sprites[k].sector;
            // The value -1 in both words sets an elevator going. The partner is started here and
            // the rider's own elevator further down, once the player stands on it.
            actors[k].state[0] = actors[k].state[1] = -1;
        }
    }
    ASSERT_GE(to, 0);
    EXPECT_EQ(actors[a].state[3], -16384);  // the neighbour's ceiling above its floor
    EXPECT_EQ(actors[a].state[4], 0);
    int16_t body = stand_player(from, sprites[a].x + 100, sprites[a].y);
    actors[a].state[0] = actors[a].state[1] = -1;
    run(15);
    // Heights grow downward, so a rising floor becomes more negative. At 1024 a tic it stands at
    // -15360 after 15 tics, and the 16th brings it to -16384, the limit held in state[3].
    EXPECT_EQ(sectors[from].floor_height, -15 * 1024);
    EXPECT_EQ(players[0].sector, from);
    run(1);  // its floor passed the neighbour's ceiling: the rider goes over
    EXPECT_EQ(players[0].sector, to);
    // The player record and his body sprite each carry a sector number, and both have to change in
    // the same tic.
    EXPECT_EQ(sprites[body].sector, to);
    // The rider stood at the y of his elevator's effector, so he arrives 4096 further along y, in
    // the partner's cell.
    EXPECT_EQ(players[0].pos_y, sprites[a].y + 2 * 2048);
    EXPECT_EQ(actors[a].state[1], 0);
}

TEST_F(Effectors, TwoStopPlatformSpeedsUpFiringItsActivators)
{
    int16_t i = effector(30);
    int32_t x = sprites[i].x;
    run(2);
    EXPECT_EQ(sprites[i].vel_x, 0);  // waits for its sector's mechanism
    actors[i].state[4] = 1;
    run(5);
    EXPECT_EQ(count_calls("fire"), 1);
    // Together with the line before, this shows that the single call made so far carried the
    // effector's high tag and a 0.
    EXPECT_EQ(count_calls("fire " + std::to_string(sprites[i].hitag) + " 0"), 1);
    EXPECT_EQ(sprites[i].vel_x, 80);
    // The speed grows by 16 before each step, so the five tics cover 16, 32, 48, 64 and 80, 240 in
    // all.
    EXPECT_EQ(sprites[i].x, x + 16 + 32 + 48 + 64 + 80);
    run(200);
    EXPECT_EQ(actors[i].state[4], 0);  // arrived: turned round, the fields toggled
    EXPECT_EQ(sprites[i].angle, 1024);
    EXPECT_EQ(count_calls("fields"), 1);
    // One call came at the start and one more on arrival. The 200 tics leave ample time for the
    // trip, and the effector then rests, so no third call follows.
    EXPECT_EQ(count_calls("fire"), 2);
}

TEST_F(Effectors, SwitchableFlickerIsSteadyExceptFourTicsInThirtyTwo)
{
    int16_t i = effector(3);
    int16_t sector = sector_of(3);
    EXPECT_EQ(sectors[sector].floor_shade, 20);  // lit by its set-up
    EXPECT_EQ(actors[i].state[3], 10);
    int32_t div = sprites[i].hitag + 1;
    // tic_random is set by hand and update_effectors called directly, because run draws a new
    // tic_random for each pass and would overwrite the chosen one.
    tic_random = 0;
    update_effectors();
    EXPECT_EQ(sectors[sector].floor_shade, 20);  // off until switched on
    actors[i].state[4] = 1;
    // Multiplying by div makes the effector's division give r back, as long as the product fits in
    // 16 bits. So 0 and 3 flicker, 4 and 31 are steady, 100 leaves 4 and is steady, and -77 leaves
    // 19 and is steady too.
    for (int16_t r : {0, 3, 4, 31, 100, 1234, -77})
    {
        int16_t rr = static_cast<int16_t>(r * div);
        tic_random = rr;
        update_effectors();
        // Worked out from rr after the cast and not from r, so the expectation still agrees with
        // the effector when the product has wrapped.
        bool flicker = ((rr / div) & 31) <= 3;
        // A flicker gives 20 to 35, from the low four bits of the random number. The steady shade
        // is the 10 that set-up left in state[3].
        int32_t shade = flicker ? 20 + (rr & 15) : 10;
        EXPECT_EQ(sectors[sector].floor_shade, shade) << r;
        EXPECT_EQ(sectors[sector].ceiling_palette, flicker ? 2 : 0) << r;
        EXPECT_EQ(sectors[sector].floor_palette, flicker ? 3 : 0) << r;
        EXPECT_EQ(walls[sectors[sector].first_wall].shade, shade) << r;
        EXPECT_EQ(walls[sectors[sector].first_wall + 2].shade, 0) << r;  // high tag 1
        EXPECT_EQ(actors[i].state[0], shade) << r;
    }
}

TEST_F(Effectors, PermanentFlickerShadesWallsSectorAndWallSprites)
{
    int16_t i = effector(4);
    int16_t sector = sector_of(4);
    EXPECT_EQ(actors[i].state[2], 12);
    EXPECT_EQ(actors[i].state[3], 30);
    int32_t div = sprites[i].hitag + 1;
    int16_t wall_sprite = -1;
    for (int k : sector_sprites{sector})
    {
        // Bit 16 of cstat marks a sprite that lies flat on a wall. Such a sprite has to take the
        // walls' shade and not the floor's.
        if ((sprites[k].cstat & 16) != 0)
        {
            wall_sprite = static_cast<int16_t>(k);
        }
    }
    ASSERT_GE(wall_sprite, 0);
    tic_random = static_cast<int16_t>(1 * div + 5);  // (r / div) & 31 = 1: flickers
    update_effectors();
    int32_t flicker = -10 + ((1 * div + 5) & 15);
    EXPECT_EQ(sectors[sector].floor_shade, flicker);
    EXPECT_EQ(walls[sectors[sector].first_wall].shade, flicker);
    EXPECT_EQ(walls[sectors[sector].first_wall].palette, 4);
    EXPECT_EQ(walls[sectors[sector].first_wall + 2].palette, 4);
    // The wall two after the first takes the flicker's palette but keeps its own shade, so the two
    // properties are checked apart.
    EXPECT_EQ(walls[sectors[sector].first_wall + 2].shade, 0);
    EXPECT_EQ(sprites[wall_sprite].shade, flicker);
    // The quotient is 20, above the limit of 3, so this is a steady tic: the floor goes back to
    // the 12 of state[2] and the walls to the 30 of state[3].
    tic_random = static_cast<int16_t>(20 * div);
    update_effectors();
    EXPECT_EQ(sectors[sector].floor_shade, 12);
    EXPECT_EQ(walls[sectors[sector].first_wall + 1].shade, 30);
    EXPECT_EQ(walls[sectors[sector].first_wall].palette, 0);
    actors[i].state[4] = 1;
    update_effectors();
    EXPECT_LT(effector(4), 0);
}

TEST_F(Effectors, DoorFadesStopAtTheirLimitsEitherWay)
{
    int16_t a = effector(8);
    int16_t sa = sector_of(8);
    run(3);
    EXPECT_EQ(sectors[sa].floor_shade, 20);  // no animation drives the door
    actors[a].state[4] = 1;  // a blast: brighter by 1 a tic for 7 tics, then gone
    // One tic more than the 7 steps of the fade: the floor goes from 20 to 13, and the eighth tic
    // removes the effector.
    run(8);
    EXPECT_EQ(sectors[sa].floor_shade, 13);
    EXPECT_EQ(sectors[sa].ceiling_shade, 11);
    EXPECT_EQ(walls[sectors[sa].first_wall].shade, 17);
    EXPECT_LT(effector(8), 0);

    int16_t b = effector(9);
    int16_t sb = sector_of(9);
    EXPECT_LT(sectors[sb].lotag, 0);  // set-up marked the door open
    ceiling_animated = true;  // open door, effect 9: twice negated, darker, up to its maxima
    // 40 tics are more than the fade needs, so the values checked are the limits it stops at and
    // not a point on the way.
    run(40);
    EXPECT_EQ(sectors[sb].floor_shade, 20);
    EXPECT_EQ(walls[sectors[sb].first_wall].shade, 24);
    // A positive low tag takes away the open mark, which turns the direction of the fade round
    // while the door still counts as moving.
    sectors[sb].lotag = 20;
    run(40);
    EXPECT_EQ(sectors[sb].floor_shade, 0);  // down to the effector's own shade
    EXPECT_EQ(sectors[sb].ceiling_shade, 0);
    EXPECT_GE(effector(9), 0);
    (void)b;
}

TEST_F(Effectors, DoorTimerClosesAfterItsDelayUnlessAPlayerStandsIn)
{
    int16_t i = effector(10);
    int16_t sector = sector_of(10);
    int32_t delay = sprites[i].hitag;
    run(delay);
    EXPECT_EQ(count_calls("trigger"), 0);
    // The counter has to go past the delay, not just reach it, so the call comes on tic delay + 1
    // and the count starts again from 0.
    run(1);
    EXPECT_EQ(count_calls("trigger " + std::to_string(sector)), 1);
    EXPECT_EQ(actors[i].state[0], 0);

    stand_player(sector, sprites[i].x, sprites[i].y);
    // Three full delays pass without a call, because a player in the sector holds the door open.
    run(3 * delay);
    EXPECT_EQ(count_calls("trigger"), 1);
    sectors[sector].lotag = 27;  // closes even with a player inside
    run(delay + 1);
    EXPECT_EQ(count_calls("trigger"), 2);
    sectors[sector].lotag = 20;
    // The trigger is only recorded by its seam and no door moves, so the test shuts the door
    // itself by bringing the ceiling down to the floor.
    sectors[sector].ceiling_height = sectors[sector].floor_height;  // shut: the timer rests
    run(delay + 1);
    EXPECT_EQ(actors[i].state[0], 0);
}

TEST_F(Effectors, LightSwitchBrightensInStepsAndResets)
{
    int16_t i = effector(12);
    int16_t sector = sector_of(12);
    actors[i].state[0] = 1;
    // Eight tics take 16 off the floor and the ceiling, from 20 to 4 and from 16 to 0. The ninth
    // finds nothing left to brighten and moves state[0] on to 2.
    run(8);
    EXPECT_EQ(sectors[sector].floor_shade, 4);
    EXPECT_EQ(sectors[sector].ceiling_shade, 0);
    EXPECT_EQ(walls[sectors[sector].first_wall].shade, -16);
    run(1);
    EXPECT_EQ(actors[i].state[0], 2);
    // 3 asks for the reset: in a single tic the surfaces return to the shades they had before, and
    // state[0] goes back to 0, ready for another switch.
    actors[i].state[0] = 3;
    run(1);
    EXPECT_EQ(sectors[sector].floor_shade, 20);
    EXPECT_EQ(sectors[sector].ceiling_shade, 16);
    EXPECT_EQ(walls[sectors[sector].first_wall].shade, 20);
    EXPECT_EQ(actors[i].state[0], 0);
    actors[i].state[3] = 1;  // a broken light: reset for good
    run(1);
    EXPECT_LT(effector(12), 0);
}

TEST_F(Effectors, BlastingCeilingReturnsToItsHeightAndEnds)
{
    int16_t i = effector(13);
    int16_t sector = sector_of(13);
    EXPECT_EQ(sectors[sector].ceiling_height, -12288);  // the nearer surface at its z
    EXPECT_EQ(sectors[sector].floor_height, 0);
    run(3);
    EXPECT_EQ(sectors[sector].ceiling_height, -12288);
    actors[i].state[2] = 1;
    run(1);  // at most 256 x 32 + 1 a tic
    // The way from -12288 to -16384 is 4096, less than one tic's largest step, so the ceiling
    // arrives on the first tic.
    EXPECT_EQ(sectors[sector].ceiling_height, -16384);
    // The effector outlives the move: with the tic above, 255 have passed since the start and it
    // is still there. The 256th ends it.
    run(254);
    EXPECT_GE(effector(13), 0);
    run(1);
    EXPECT_LT(effector(13), 0);
    EXPECT_EQ(count_calls("scrap"), 0);  // a one-surface blast throws no scrap
}

TEST_F(Effectors, ForceFieldCeilingFallsAfterAnExplosionAndStopsItsTurner)
{
    int16_t i = effector(19);
    int16_t sector = sector_of(19);
    int16_t turner = -1;
    int16_t pivot = -1;
    for (int16_t k = status_list_head[STATUS_EFFECTORS]; k >= 0; k = status_list_next[k])
    {
        // The turner and the pivot are found by the high tag they share with the field. The low
        // tag alone would not tell which turning sector belongs to it.
        if (sprites[k].hitag == sprites[i].hitag && sprites[k].lotag == 0)
        {
            turner = k;
        }
        if (sprites[k].hitag == sprites[i].hitag && sprites[k].lotag == 1)
        {
            pivot = k;
        }
    }
    ASSERT_GE(turner, 0);
    ASSERT_GE(pivot, 0);
    run(3);
    EXPECT_EQ(actors[pivot].state[0], 0);  // an effect-19 partner keeps the turn idle
    EXPECT_EQ(sprites[turner].angle, 0);

    put_sprite(sector, sprites[i].x, sprites[i].y, 0, PICTURE_EXPLOSION, STATUS_MISC);
    run(1);
    EXPECT_EQ(count_calls("quote 8"), 1);
    EXPECT_EQ(actors[pivot].state[0], 1);
    EXPECT_EQ(walls[sectors[sector].first_wall].mask_tile, 0);
    EXPECT_EQ(walls[sectors[sector].first_wall].cstat, 0);
    EXPECT_EQ(sectors[sector].ceiling_height, -4096 + 256);
    // With the tic of the blast this makes 16 steps of 256, which take the ceiling from -4096 to
    // 0.
    run(15);
    EXPECT_EQ(sectors[sector].ceiling_height, 0);
    EXPECT_LT(effector(19), 0);
    EXPECT_EQ(actors[pivot].state[0], 2);
    // At the blast the turner's sector took its pivot's shade (3), and at the end the floor
    // shade of the pivot's sector, which is that same sector.
    EXPECT_EQ(sectors[sprites[turner].sector].floor_shade, 3);
    run(1);
    // The index is kept from before, so the slot itself is examined: the turner is gone if the
    // slot is no longer an effector with low tag 0.
    EXPECT_EQ(sprites[turner].status == STATUS_EFFECTORS && sprites[turner].lotag == 0, false);
}

TEST_F(Effectors, DemoCameraKeepsItsAngleOnlyInDemos)
{
    int16_t i = effector(27);
    sprites[i].angle = 700;
    run(1);
    EXPECT_EQ(actors[i].saved_angle, 0);
    game_settings.record_state = 2;
    run(1);
    EXPECT_EQ(actors[i].saved_angle, 700);
}

TEST_F(Effectors, LightningStrikesAfterItsPauseWhenAPlayerIsNear)
{
    quiet_fires();
    int16_t i = effector(28);
    stand_player(sector_of(28), sprites[i].x, sprites[i].y);
    // The pause runs out during these tics while nobody is near, so the single tic after the
    // player comes close is enough to begin the strike.
    run(70);
    EXPECT_EQ(actors[i].state[0], 0);  // nobody within 15500
    nearest_distance = 1000;
    run(1);
    ASSERT_EQ(actors[i].state[0], 1);
    int32_t len = actors[i].state[1];
    // The length is drawn at random from 64 to 575, which is why the runs below are measured from
    // len.
    EXPECT_GE(len, 64);
    EXPECT_LE(len, 575);
    // This run and the later one add up to exactly len tics, for 64 they are 15 and 49. At a
    // quarter of the length the bolts must be hidden again.
    run(len / 4 - 1);
    for (int16_t k = status_list_head[STATUS_SCENERY]; k >= 0; k = status_list_next[k])
    {
        if (sprites[k].tile == PICTURE_LIGHTNING_BOLT)
        {
            EXPECT_NE(sprites[k].cstat & 0x8000, 0);
        }
    }
    EXPECT_EQ(count_calls("sound 351"), 1);
    run(len - len / 4 + 1);
    EXPECT_EQ(actors[i].state[0], 0);
    EXPECT_EQ(count_calls("sound 352"), 1);
    EXPECT_EQ(players[0].visibility, game_settings.standard_visibility);
}

TEST_F(Effectors, QuakeDebrisFallsOnlyWhileTheEarthShakes)
{
    quiet_fires();
    run(100);
    EXPECT_EQ(count_calls("scrap"), 0);
    quake_counter = 10;
    run(200);
    EXPECT_GT(count_calls("scrap 1"), 5);
    // The debris is random, so the count is held between bounds: 6 to 59 calls in 200 tics, which
    // leaves most tics without any.
    EXPECT_LT(count_calls("scrap 1"), 60);
}

TEST_F(Effectors, FireColumnBlowsSmokeWhileItsCeilingIsBelowIt)
{
    int16_t i = effector(35);
    int16_t sector = sector_of(35);
    int32_t smoke = count_pictures(PICTURE_SMOKE);
    // On the first tic the ceiling still stands at -8192 when the smoke is decided. It then moves
    // 64 down, so the second tic is the first to blow the 8 puffs.
    run(1);
    EXPECT_EQ(count_pictures(PICTURE_SMOKE), smoke);
    EXPECT_EQ(sectors[sector].ceiling_height, -8192 + 64);
    run(1);
    EXPECT_EQ(count_pictures(PICTURE_SMOKE), smoke + 8);
    run(127);  // 64 a tic down past z + 8192: it turns back up
    EXPECT_EQ(actors[i].state[0], 1);
    EXPECT_EQ(sectors[sector].ceiling_height, 64);
    EXPECT_EQ(sectors[sector].floor_height, 64);  // pushed down with it
    run(1);  // 4 x 64 up, not above its top (state[4], 0 here)
    EXPECT_EQ(sectors[sector].ceiling_height, 0);
    EXPECT_EQ(actors[i].state[0], 0);
}

TEST_F(Effectors, FireBlastsLiveTheirTimeEvenInAClosedSector)
{
    run(40);
    EXPECT_GE(effector(131), 0);
    run(1);
    EXPECT_LT(effector(131), 0);
    // Counted from the start these are tics 42 to 80. The blast of kind 130 lasts 80 tics, twice
    // as long as that of 131, and goes on the 81st.
    run(39);
    EXPECT_GE(effector(130), 0);
    run(1);
    EXPECT_LT(effector(130), 0);
    EXPECT_GT(count_pictures(PICTURE_EXPLOSION), 0);
}

TEST_F(Effectors, CrackingWallStepsItsMaskThenLosesTheMaskedFlag)
{
    int16_t room = sector_of(99);
    int16_t other = sector_of(29);
    int32_t w = sectors[other].first_wall + 2;  // a wall with another side
    ASSERT_GE(walls[w].other_wall, 0);
    int32_t o = walls[w].other_wall;
    walls[w].mask_tile = 503;
    walls[o].mask_tile = 503;
    // The flags are set on this side alone, yet after two tics 16 is expected on the other side as
    // well. Both sides must show the mask while it steps.
    walls[w].cstat = 1 | 4 | 16;
    int16_t i = put_sprite(room, sprites[effector(99)].x, sprites[effector(99)].y, 0,
                           PICTURE_EFFECTOR, STATUS_EFFECTORS);
    sprites[i].lotag = 128;
    // state[1] is the number of steps left and state[2] the wall. Three steps take the picture
    // from 503 to 506, and the last one also clears the masked flags.
    actors[i].state[1] = 3;
    actors[i].state[2] = w;
    run(2);
    EXPECT_EQ(walls[w].mask_tile, 505);
    EXPECT_EQ(walls[o].cstat & 16, 16);
    EXPECT_EQ(sprites[i].lotag, 128);
    run(1);
    EXPECT_EQ(walls[w].mask_tile, 506);
    EXPECT_EQ(walls[w].cstat & 48, 0);
    EXPECT_EQ(walls[o].cstat & 48, 0);
    EXPECT_EQ(walls[w].cstat, 4);  // only bits 1, 2, 3, 5 and 7 stay
    EXPECT_NE(sprites[i].status == STATUS_EFFECTORS && sprites[i].lotag == 128, true);
}

// Every effector of the map started as its sector logic would start it.
static void start_everything()
{
    for (int16_t k = status_list_head[STATUS_EFFECTORS]; k >= 0; k = status_list_next[k])
    {
        actor_rec& a = actors[k];
        switch (sprites[k].lotag)
        {
        case 2: a.state[4] = 1; break;
        case 3: case 11: case 25: case 30: a.state[4] = 1; break;
        // Kinds keep their start word in different places, as the single tests show: most of these
        // use state[4] or state[0], the blasting ceiling state[2], and the warp elevator needs -1
        // in two words.
        case 12: case 18: case 20: case 21: case 31: case 32: case 36: a.state[0] = 1; break;
        case 13: a.state[2] = 1; break;
        case 15: a.state[4] = 1; break;
        case 17: a.state[0] = a.state[1] = -1; break;
        default: break;
        }
    }
}

static uint32_t traced_run()
{
    Effectors::quiet_fires();
    start_everything();
    uint32_t crc = 0;
    for (int32_t t = 0; t < 300; t++)
    {
        // Goes from 1000 to 15950 over the 300 tics, so effects that depend on a player's distance
        // pass from near to far within one run.
        Effectors::nearest_distance = 1000 + 50 * t;
        // Gives 16 tics of rest and 16 tics of shaking in turn.
        Effectors::quake_counter = t & 16;
        tic_random = static_cast<int16_t>(engine_random());
        update_effectors();
        // Adding the tic number keeps equal states from cancelling. Two tics with the same
        // checksum would leave nothing under exclusive or, but c + 4 and c + 5 do not.
        crc ^= trace_crc() + static_cast<uint32_t>(t);
    }
    return crc;
}

TEST_F(Effectors, TheSameRunTwiceGivesTheSameTrace)
{
    random_seed = 1234;
    uint32_t first = traced_run();
    TearDown();
    SetUp();
    // The seed is set after SetUp, so both runs begin at the same point of the random sequence,
    // whatever the set-up has drawn.
    random_seed = 1234;
    uint32_t second = traced_run();
    EXPECT_EQ(first, second);
    TearDown();
    SetUp();
    random_seed = 99;
    // Another seed must change the result, or the equality above would also hold for a trace that
    // ignores what the effectors do.
    EXPECT_NE(traced_run(), first);
}
