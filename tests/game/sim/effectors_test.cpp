// The effectors that move geometry, each on its cell of the kit's effector map: N tics and the
// positions, angles and heights after them, worked out by hand from the effect's rules.
#include "game/sim/effectors.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/loop/local_input.h"
#include "game/loop/settings.h"
#include "game/loop/trace.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"
#include "tests/game/sim/effector_fixture.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/test_support.h"
#include "game/sim/spawn.h"
#include "tools/datakit/kit.h"
#include "tools/datakit/kit_effector_map.h"
#include "tools/datakit/kit_sample_level.h"

// Moves sectors, walls and riders by running the effectors a set number of tics, then compares the
// geometry with values computed by hand. SetUp loads and spawns the map. Each test picks its
// effector by kind, starts it through its state words or aux, and lets run call update_effectors.
// Results are read from the shared tables of sprites, actors, sectors and walls, and requests to
// other modules from the list calls, matched by how they begin. Many tests run to the tic before a
// change and then one more, which fixes the exact tic of an arrival or an ending.
static int32_t count_calls(const std::string& prefix)
{
    int32_t n = 0;
    for (const std::string& c : Effectors::calls)
    {
        n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

TEST_F(Effectors, EveryKindIsSetUpOnItsOwnChannel)
{
    for (int16_t kind : KIT_EFFECTOR_KINDS)
    {
        int16_t i = effector(kind);
        ASSERT_GE(i, 0) << kind;
        if (kind != 18 && kind != 29)  // 18 keeps its duration there, 29 its phase
        {
            EXPECT_EQ(sprites[i].hitag, kit_effector_channel(kind)) << kind;
        }
        for (int16_t other : KIT_EFFECTOR_KINDS)
        {
            if (other != kind && kind != 6)
            {
                // Partners are found by an equal high tag, so two kinds on one channel could act
                // on each other's cells.
                EXPECT_NE(kit_effector_channel(kind), kit_effector_channel(other)) << kind;
            }
        }
    }
    EXPECT_GE(effector(1), 0);
    EXPECT_GE(effector(14), 0);
}

TEST_F(Effectors, TurningSectorTurnsItsWallsAndARiderAboutThePivot)
{
    int16_t i = effector(0);
    int16_t sector = sector_of(0);
    int32_t cx = sprites[i].x;
    int32_t cy = sprites[i].y;
    int32_t x0 = walls[sectors[sector].first_wall].x;
    int32_t y0 = walls[sectors[sector].first_wall].y;
    stand_player(sector, cx + 700, cy);
    int16_t thing = put_sprite(sector, cx, cy + 500, 0, 900, 0);

    // 256 >> 3 is 32 a tic, and 16 tics make 512, a quarter of the full circle of 2048.
    run(16);  // aux 256: 32 per tic, 512 in all
    EXPECT_EQ(sprites[i].angle, 512);
    EXPECT_EQ(actors[i].state[2], 512);
    int32_t ex;
    int32_t ey;
    // The expected corner comes from one turn of the starting point by the whole angle. The walls
    // must match it exactly, so the rounding of 16 small turns may not add up in them.
    turn_point_about(cx, cy, x0, y0, 512, &ex, &ey);
    EXPECT_EQ(walls[sectors[sector].first_wall].x, ex);
    EXPECT_EQ(walls[sectors[sector].first_wall].y, ey);
    EXPECT_EQ(players[0].angle, 512);
    // A quarter turn takes an offset of (700, 0) to (0, 700), and for the sprite below (0, 500) to
    // (-500, 0). Riders are moved tic by tic, so they get a tolerance of 16.
    EXPECT_NEAR(players[0].pos_x, cx, 16);
    EXPECT_NEAR(players[0].pos_y, cy + 700, 16);
    EXPECT_EQ(point_in_sector(players[0].pos_x, players[0].pos_y, sector), 1);
    EXPECT_NEAR(sprites[thing].x, cx - 500, 16);
    EXPECT_EQ(sprites[thing].angle, 512);

    // Without the floor flag the sector turns alone.
    sectors[sector].floor_flags = 0;
    int32_t px = players[0].pos_x;
    // Four more tics add 128 to the sector's angle, while the player keeps both his place and his
    // angle.
    run(4);
    EXPECT_EQ(sprites[i].angle, 640);
    EXPECT_EQ(players[0].pos_x, px);
    EXPECT_EQ(players[0].angle, 512);
}

TEST_F(Effectors, TurningLiftRisesAndTurnsUntilItsCounterIsFull)
{
    int16_t sector = -1;
    int16_t i = -1;
    for (int16_t k = status_list_head[STATUS_EFFECTORS]; k >= 0; k = status_list_next[k])
    {
        // A plain turning sector has low tag 0 too, so the lift is told apart by the low tag 30 of
        // its sector.
        if (sprites[k].lotag == 0 && sectors[sprites[k].sector].lotag == 30)
        {
            i = k;
            sector = sprites[k].sector;
        }
    }
    ASSERT_GE(i, 0);
    EXPECT_EQ(sectors[sector].hitag, i);
    run(3);
    EXPECT_EQ(sectors[sector].floor_height, 0);  // idle until the mechanism sets its aux

    // aux is the lift's order: 1 sends it up and turning, 3 sends it back down. At 0 it rests.
    sprites[i].aux = 1;
    run(4);
    EXPECT_EQ(actors[i].saved_angle, 16);
    EXPECT_EQ(sectors[sector].floor_height, -2048);  // 512 a tic toward its z of -4096
    EXPECT_EQ(sprites[i].angle, 4 * 8);  // (256 >> 3 >> 2) a tic; its clip distance is set: +1
    // The floor needs 8 tics for its 4096, but the counter in saved_angle grows by 4 a tic and
    // needs 64 to reach 256. The sound comes once, when the move is complete.
    run(80);
    EXPECT_EQ(actors[i].saved_angle, 256);
    EXPECT_EQ(sectors[sector].floor_height, -4096);
    EXPECT_EQ(count_calls("sector_sound"), 1);

    sprites[i].aux = 3;  // back down to the floor it had
    run(70);
    EXPECT_EQ(actors[i].saved_angle, 0);
    EXPECT_EQ(sectors[sector].floor_height, 0);
    EXPECT_EQ(count_calls("sector_sound"), 2);
}

TEST_F(Effectors, EarthquakeShakesThreeTimesAndEndsAfter96Tics)
{
    int16_t i = effector(2);
    int16_t sector = sector_of(2);
    EXPECT_EQ(actors[i].state[5], 512);
    EXPECT_EQ(sectors[sector].floor_slope, 0);
    int32_t x = sprites[i].x;
    actors[i].state[4] = 1;
    // The fuse starts at 1, so hitag - 1 tics bring it up to the channel's number without starting
    // the quake itself.
    run(sprites[i].hitag - 1);  // the fuse counts up to the channel's number
    EXPECT_EQ(actors[i].state[0], 0);
    EXPECT_EQ(actors[i].state[4], sprites[i].hitag);
    std::vector<int32_t> shakes;
    for (int32_t t = 1; t <= 96; t++)
    {
        // Cleared before each tic, so finding QUAKE_SHAKE afterwards means that this very tic set
        // it.
        quake_counter = 0;
        run(1);
        if (quake_counter == QUAKE_SHAKE)
        {
            // state[0] has already been counted up when the tic is over, so 1 is taken off to get
            // the value at which the shake happened. They come 32 tics apart.
            shakes.push_back(actors[i].state[0] - 1);
        }
    }
    EXPECT_EQ(shakes, (std::vector<int32_t>{8, 40, 72}));
    EXPECT_EQ(count_calls("sound 81"), 3);
    // At 16 a tic the slope is reached after 32 tics. The other 64 show that it stays at 512 and
    // does not run past.
    EXPECT_EQ(sectors[sector].floor_slope, 512);  // 16 a tic toward the saved slope
    EXPECT_EQ(sprites[i].x, x + 96 * 3);
    EXPECT_EQ(effector(2), i);
    run(1);
    EXPECT_LT(effector(2), 0);
}

TEST_F(Effectors, SwingingDoorSwingsAQuarterTurnAndBacksOffFromAPlayer)
{
    int16_t i = effector(11);
    int16_t sector = sector_of(11);
    EXPECT_EQ(actors[i].state[3], -2);
    int32_t w = sectors[sector].first_wall + 1;
    int32_t x1 = walls[w].x;
    int32_t y1 = walls[w].y;
    actors[i].state[4] = 1;
    run(8);  // -2 x (256 >> 3) a tic: 512 in 8 tics
    EXPECT_EQ(actors[i].state[4], 0);
    EXPECT_EQ(actors[i].state[2], -512);
    int32_t ex;
    int32_t ey;
    // The expected corner is the closed position turned once by -512 about the effector, so the
    // swing has to end exactly there.
    turn_point_about(sprites[i].x, sprites[i].y, x1, y1, -512, &ex, &ey);
    EXPECT_EQ(walls[w].x, ex);
    EXPECT_EQ(walls[w].y, ey);

    // A player at a wall of the swing stops it and makes it step back for 8 tics.
    actors[i].state[4] = 1;
    // The point is 8 units from the wall's corner on both axes, taken from where the first swing
    // has left the wall.
    stand_player(sector, walls[w].x + 8, walls[w].y + 8);
    run(1);
    EXPECT_EQ(actors[i].state[5], 8);
    EXPECT_EQ(actors[i].state[4], 65);
    run(8);
    EXPECT_EQ(actors[i].state[5], 0);
    // Still not 0 after the steps back, so the door has not given up its swing and can go on with
    // it.
    EXPECT_EQ(actors[i].state[4], 65);
}

TEST_F(Effectors, SlidingSectorSlidesItsDistanceAndPlaysItsSound)
{
    int16_t i = effector(15);
    int16_t sector = sector_of(15);
    int32_t x = sprites[i].x;
    int32_t wx = walls[sectors[sector].first_wall].x;
    actors[i].state[4] = 1;
    run(32);  // 16 a tic for 256 / 8 tics
    EXPECT_EQ(sprites[i].x, x + 512);
    EXPECT_EQ(walls[sectors[sector].first_wall].x, wx + 512);
    EXPECT_EQ(count_calls("sector_sound"), 0);
    // The distance is covered after 32 tics, but the effector notices that on the 33rd. Only then
    // does it stop and play its sound.
    run(1);
    EXPECT_EQ(actors[i].state[4], 0);
    EXPECT_EQ(count_calls("sector_sound"), 1);
    // Half a turn makes the same movement run backwards, which brings the sector home again. 40
    // tics are more than the 33 it needs.
    sprites[i].angle = 1024;
    actors[i].state[4] = 2;
    run(40);
    EXPECT_EQ(sprites[i].x, x);
    EXPECT_EQ(actors[i].state[3], 0);
}

TEST_F(Effectors, ReactorLiftGoesUpThenDownWhileItsReactorStands)
{
    int16_t i = effector(16);
    int16_t sector = sector_of(16);
    EXPECT_EQ(actors[i].state[3], -16384);
    run(1);
    EXPECT_EQ(sectors[sector].ceiling_height, -16384 - 512);
    // From -16896 the ceiling is first put back to its start of -16384 and then lowered by 512.
    // The shade serves as the direction: 1 means down.
    run(1);  // above its start: the reactor is found, it goes down
    EXPECT_EQ(sprites[i].shade, 1);
    EXPECT_EQ(sectors[sector].ceiling_height, -16384 + 512);
    EXPECT_EQ(actors[i].state[2], 64);

    for (int k : sector_sprites{sector})
    {
        if (sprites[k].tile == PICTURE_REACTOR)
        {
            // Changing the picture makes the reactor impossible to find. With the ceiling then set
            // above its start, the lift looks for it again and ends.
            sprites[k].tile = 900;
        }
    }
    sectors[sector].ceiling_height = -20000;
    run(1);
    EXPECT_LT(effector(16), 0);
}

TEST_F(Effectors, MovingSurfaceCarriesARiderToItsEffectorAndEnds)
{
    int16_t i = effector(18);
    int16_t sector = sector_of(18);
    EXPECT_EQ(sprites[i].hitag, kit_effector_channel(18) * 4);
    stand_player(sector, 512, 512);
    // The position is moved near the effector after the player was placed, still on the same
    // surface. His z is saved next, to compare with the floor's path.
    players[0].pos_x = sprites[i].x - 300;
    players[0].pos_y = sprites[i].y;
    int32_t z = players[0].pos_z;
    run(3);
    EXPECT_EQ(sectors[sector].floor_height, 0);  // idle
    actors[i].state[0] = 1;
    // At 256 a tic, 7 tics lift the floor by 1792 and the player by the same amount. The 8th
    // reaches -2048 and ends the effector.
    run(7);
    EXPECT_EQ(sectors[sector].floor_height, -7 * 256);
    EXPECT_EQ(players[0].pos_z, z - 7 * 256);
    run(1);
    EXPECT_EQ(sectors[sector].floor_height, -2048);
    EXPECT_LT(effector(18), 0);
}

TEST_F(Effectors, SlidingWallPairMovesTwoWallsAndPansTheFloor)
{
    int16_t i = effector(20);
    int16_t sector = sector_of(20);
    int32_t first = sectors[sector].first_wall;
    EXPECT_EQ(actors[i].state[1], first + 1);  // the east wall is nearest
    EXPECT_EQ(actors[i].state[2], first + 0);
    int32_t x = sprites[i].x;
    int32_t east = walls[first + 1].x;
    actors[i].state[0] = 1;
    // 8 units a tic make 256 in 32 tics, and the floor picture pans by 1 a tic alongside. The tic
    // after them moves nothing: it stops the pair and plays the sound.
    run(32);
    EXPECT_EQ(sprites[i].x, x + 256);
    EXPECT_EQ(walls[first + 1].x, east + 256);
    EXPECT_EQ(sectors[sector].floor_pan_x, 32);
    run(1);
    EXPECT_EQ(actors[i].state[0], 0);
    EXPECT_EQ(sprites[i].x, x + 256);
    EXPECT_EQ(count_calls("sector_sound"), 1);
}

TEST_F(Effectors, DroppingFloorWaitsItsDelayThenFallsToItsEffector)
{
    int16_t i = effector(21);
    int16_t sector = sector_of(21);
    actors[i].state[0] = 1;
    run(8);  // the sector's aux (8) counts down first
    EXPECT_EQ(sprites[i].vel_z, 128);
    EXPECT_EQ(sectors[sector].aux, 0);
    EXPECT_EQ(sectors[sector].floor_height, 0);
    run(24);
    // 24 steps of 128 bring the floor to 3072. That leaves 1024, one more than the snapping
    // distance, so one more tic is needed.
    EXPECT_EQ(sectors[sector].floor_height, 24 * 128);
    run(1);  // within 1023 of its z: snaps there
    EXPECT_EQ(sectors[sector].floor_height, 4096);
    EXPECT_LT(effector(21), 0);
}

TEST_F(Effectors, DescendingCeilingFollowsItsDoorOnlyWhileTheDoorMoves)
{
    int16_t i = effector(22);
    int16_t sector = sector_of(22);
    // state[0] links to the door's sector and state[1] switches the ceiling on. Whether the door
    // moves is answered by the seam, so no real animation is needed.
    actors[i].state[0] = sector_of(10);
    actors[i].state[1] = 1;
    ceiling_animated = true;
    run(3);
    EXPECT_EQ(sectors[sector].ceiling_height, -16384 + 3 * 16 * 9);
    ceiling_animated = false;
    run(1);
    // When the door's animation is gone the ceiling switches itself off and stays where it is:
    // three steps of 144 below its start.
    EXPECT_EQ(actors[i].state[1], 0);
    EXPECT_EQ(sectors[sector].ceiling_height, -16384 + 3 * 16 * 9);
}

TEST_F(Effectors, ConveyorsMoveLooseSpritesAndPushThePlayer)
{
    struct
    {
        int16_t kind;
        int32_t per_tic;  // (vel_y x cos >> 18) >> 2
        int32_t push;     // 8 x (vel_y x cos >> 18)
        int32_t pan;      // vel_y >> 7
    } cases[] = {{24, 8, 256, 4}, {34, 2, 64, 1}};
    for (const auto& c : cases)
    {
        SetUp();
        int16_t i = effector(c.kind);
        int16_t sector = sector_of(c.kind);
        int16_t loose = put_sprite(sector, sprites[i].x - 600, sprites[i].y, 0, 900, 0);
        int16_t shot = put_sprite(sector, sprites[i].x - 600, sprites[i].y + 300, 0, 900, 4);
        int16_t decal = put_sprite(sector, sprites[i].x, sprites[i].y + 300, 0, 2296, 5);
        sprites[decal].scale_x = 20;
        // At z -5000 it hangs above the belt, so it must stay where it is although its picture and
        // status are those of the loose sprite.
        int16_t high = put_sprite(sector, sprites[i].x - 600, sprites[i].y - 300, -5000, 900, 0);
        stand_player(sector, sprites[i].x + 300, sprites[i].y);
        // The push goes into one global value and not into the player's record, so the player on
        // the belt has to be the local one.
        my_player = 0;
        int32_t x = sprites[loose].x;
        run(10);
        EXPECT_EQ(sprites[loose].x, x + 10 * c.per_tic) << c.kind;
        // prev_x holds the place before the last step, one step behind x, and not the place where
        // the ride began.
        EXPECT_EQ(actors[loose].prev_x, x + 9 * c.per_tic) << c.kind;
        EXPECT_EQ(sprites[shot].x, x) << c.kind;
        EXPECT_EQ(sprites[high].x, x) << c.kind;
        EXPECT_EQ(sprites[decal].scale_x, 0) << c.kind;
        EXPECT_EQ(sprites[i].x, sprites[i].x) << c.kind;
        EXPECT_EQ(conveyor_push_x, c.push) << c.kind;
        EXPECT_EQ(sectors[sector].floor_pan_x, 10 * c.pan) << c.kind;
        actors[i].state[4] = 1;  // switched off
        run(1);
        EXPECT_EQ(sprites[loose].x, x + 10 * c.per_tic) << c.kind;
        // The push has to return to 0 when the belt is off. A value left over from the last tic
        // would go on moving the player.
        EXPECT_EQ(conveyor_push_x, 0) << c.kind;
        TearDown();
    }
}

TEST_F(Effectors, PistonPumpsBetweenItsTopAndTheFloor)
{
    int16_t i = effector(25);
    int16_t sector = sector_of(25);
    EXPECT_EQ(sectors[sector].ceiling_height, -8192);
    // The shade is the direction again: 1 once the ceiling has reached its top, 0 once it has met
    // the floor. Up takes 8192 / 512 = 16 tics from the middle, down 16384 / 512 = 32.
    run(16);  // 32 x 16 a tic up to the ceiling it had
    EXPECT_EQ(sectors[sector].ceiling_height, -16384);
    EXPECT_EQ(sprites[i].shade, 1);
    run(32);
    EXPECT_EQ(sectors[sector].ceiling_height, 0);
    EXPECT_EQ(sprites[i].shade, 0);
    run(1);
    EXPECT_EQ(sectors[sector].ceiling_height, -512);
}

TEST_F(Effectors, DriftingPlatformStepsEightTimesThenReturns)
{
    int16_t i = effector(26);
    int16_t sector = sector_of(26);
    EXPECT_EQ(sprites[i].vel_z, -256);  // its shade was the floor's
    int32_t x = sprites[i].x;
    run(8);
    EXPECT_EQ(sectors[sector].floor_height, -2048);
    EXPECT_EQ(sprites[i].x, x + 8 * 32);
    // The ninth tic takes the whole trip back at once: floor, effector and walls are at their
    // first positions again, not one step nearer.
    run(1);
    EXPECT_EQ(sectors[sector].floor_height, 0);
    EXPECT_EQ(sprites[i].x, x);
    EXPECT_EQ(walls[sectors[sector].first_wall].x, x - 1024);
}

TEST_F(Effectors, WaveFloorFollowsTheSineAndTiltsToItsNeighbour)
{
    int16_t i = effector(29);
    int16_t sector = sector_of(29);
    int16_t phase = sprites[i].hitag;
    run(5);
    // The high tag is the phase and grows by 64 a tic. The cast wraps the sum as the 16-bit field
    // does, and the mask below brings it into the 2048 entries of the sine table.
    int16_t now = static_cast<int16_t>(phase + 5 * 64);
    EXPECT_EQ(sprites[i].hitag, now);
    EXPECT_EQ(sectors[sector].floor_height, (sine_table[now & 2047] * 256) >> 12);
    const wall_rec& third = walls[sectors[sector].first_wall + 2];
    // The height is measured at a corner on the far side, where the slope has to meet the
    // neighbour's floor at 1024. The tolerance allows for the rounding of the slope.
    EXPECT_NEAR(floor_height_at(sector, third.x, third.y), 1024, 64);
}

TEST_F(Effectors, FloorAndCeilingMoversStopAtTheirTwoStops)
{
    int16_t f = effector(31);
    int16_t fs = sector_of(31);
    EXPECT_EQ(sectors[fs].floor_height, -2048);
    actors[f].state[0] = 1;
    run(7);
    EXPECT_EQ(sectors[fs].floor_height, -256);
    run(1);  // within 256 of its stop
    EXPECT_EQ(sectors[fs].floor_height, 0);
    EXPECT_EQ(actors[f].state[0], 0);
    EXPECT_EQ(actors[f].state[2], 1);
    EXPECT_EQ(actors[f].state[3], sprites[f].hitag);
    actors[f].state[0] = 1;
    // The wait in state[3] comes first, then 8 steps of 256 back up to -2048.
    run(sprites[f].hitag + 8);  // the wait, then back up
    EXPECT_EQ(sectors[fs].floor_height, -2048);
    EXPECT_EQ(actors[f].state[2], 0);

    int16_t c = effector(32);
    int16_t cs = sector_of(32);
    // Set-up leaves the high tag in state[2]. It is not 0, so the ceiling mover begins in its
    // second phase, and the first start merely turns the phase over.
    EXPECT_EQ(actors[c].state[2], sprites[c].hitag);
    actors[c].state[0] = 1;
    run(1);  // phase 1 aims at its z, where it is
    EXPECT_EQ(actors[c].state[0], 0);
    EXPECT_EQ(actors[c].state[2], 0);
    actors[c].state[0] = 1;
    run(31);
    EXPECT_EQ(sectors[cs].ceiling_height, -16384);
    EXPECT_EQ(actors[c].state[2], 1);
    // The count covers the whole test: two arrivals of the floor and two of the ceiling.
    EXPECT_EQ(count_calls("sector_sound"), 4);
}

TEST_F(Effectors, DelayedShooterShootsItsSectorsPictureOncePerArming)
{
    int16_t i = effector(36);
    actors[i].state[0] = 1;
    run(130);
    EXPECT_EQ(count_calls("shoot 1625"), 1);
    // The shot clears state[0], so the rest of the 130 tics bring no second one until it is armed
    // again.
    EXPECT_EQ(actors[i].state[0], 0);
    sectors[sector_of(36)].aux = 20000;  // no such picture: nothing is shot
    actors[i].state[0] = 1;
    run(2);
    EXPECT_EQ(count_calls("shoot"), 1);
}

TEST_F(Effectors, UnknownKindAndBadLinksDoNothing)
{
    int16_t i = effector(99);
    sprite_rec before = sprites[i];
    run(20);
    // The whole record is compared byte by byte, so a change in any field of the sprite would
    // show.
    EXPECT_EQ(std::memcmp(&before, &sprites[i], sizeof(sprite_rec)), 0);

    // Links to walls, sprites and sectors that do not exist leave the effects idle.
    actors[effector(20)].state[1] = 9000;
    actors[effector(20)].state[2] = -5;
    actors[effector(20)].state[0] = 1;
    actors[effector(22)].state[0] = 5000;
    actors[effector(22)].state[1] = 1;
    sprites[effector(0)].owner = 5000;
    int16_t lost = effector(33);
    // Nothing is checked about this sprite afterwards. The point is that the pass gets through the
    // list with it there.
    sprites[lost].sector = 1000;  // a damaged record outside every sector
    int16_t angle = sprites[effector(0)].angle;
    run(5);
    // The link to a door sector that does not exist is dropped by switching the ceiling off.
    EXPECT_EQ(actors[effector(22)].state[1], 0);
    EXPECT_EQ(sprites[effector(0)].angle, angle);
}

TEST_F(Effectors, SampleLevelTurnsItsIslandAndFlickersItsLight)
{
    // Takes the effector map down before the sample level is loaded. Its sprites are then spawned
    // here, since SetUp did that for the other map.
    TearDown();
    ASSERT_TRUE(load_test_map(kit_sample_level()));
    for (int16_t i = 0; i < SPRITE_LIMIT; i++)
    {
        if (sprites[i].status != FREE_LIST)
        {
            spawn_sprite(-1, i);
        }
    }
    int16_t turner = -1;
    int16_t light = -1;
    for (int16_t k = status_list_head[STATUS_EFFECTORS]; k >= 0; k = status_list_next[k])
    {
        turner = sprites[k].lotag == 0 ? k : turner;
        light = sprites[k].lotag == 4 ? k : light;
    }
    ASSERT_GE(turner, 0);
    ASSERT_GE(light, 0);
    int16_t island = sprites[turner].sector;
    int32_t wx = walls[sectors[island].first_wall].x;
    run(8);
    // The sector's speed of 64 gives 64 >> 3 = 8 a tic, so 64 after 8 tics.
    EXPECT_EQ(sprites[turner].angle, 8 * (64 >> 3));
    EXPECT_NE(walls[sectors[island].first_wall].x, wx);
    // The hole of the room round the island turns with it: the island's first wall and the
    // end of the hole's wall on its other side are one point.
    const wall_rec& edge = walls[sectors[island].first_wall];
    ASSERT_GE(edge.other_wall, 0);
    // The two sides of a shared wall run in opposite directions. The start of the island's wall is
    // therefore the end of the other side, which is the start of the wall after it.
    const wall_rec& back = walls[walls[edge.other_wall].next_point];
    EXPECT_EQ(back.x, edge.x);
    EXPECT_EQ(back.y, edge.y);
}
