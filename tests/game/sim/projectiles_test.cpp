// Status lists 4, 5 and 12: projectiles flying and hitting, effects and debris living out
// their tics, and hanging pieces dropped by explosions, on the status-list test map.
#include <gtest/gtest.h>

#include <string>

#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "tests/game/sim/actor_fixture.h"

// Puts a player in the hall as the owner of the shots and fixes two blast radii, so that the text
// of the recorded blast events can be worked out in advance.
class Projectiles : public ActorTest
{
protected:
    // The base set-up and the map come first, because the player is placed in a room of that map.
    void SetUp() override
    {
        ActorTest::SetUp();
        load_actor_map();
        body = put_actor_player(ACTOR_HALL, 2048, 2048);
        blast_radius[BLAST_ROCKET] = 2000;
        blast_radius[BLAST_SHRINKER] = 1500;
    }

    // A projectile flying from (x, y, z) at the angle with the speeds, shot by the player.
    int16_t shot(int16_t picture, int32_t x, int32_t y, int32_t z, int16_t angle, int16_t vel_x,
                 int16_t vel_z, uint8_t scale = 32)
    {
        // Two fields have a special use in projectiles. aux is the strength, here 40, which a
        // blast reports as its base. vel_y depends on the picture: the bounces left for a freeze
        // ball, or the number of the target sprite for a homing rocket, with -1 for no target.
        int16_t i = create_sprite(ACTOR_HALL, x, y, z, picture, 0, scale, scale, angle, vel_x, vel_z,
                                  body, STATUS_PROJECTILES);
        sprites[i].vel_y = -1;
        sprites[i].aux = 40;
        return i;
    }

    // Builds the expected event: the radius, then a quarter, half, three quarters and all of the
    // base, then the source sprite. A base of 40 gives 10 20 30 40.
    static std::string blast(int32_t r, int32_t base, int16_t from)
    {
        return "blast " + std::to_string(r) + " " + std::to_string(base / 4) + " " +
               std::to_string(base / 2) + " " + std::to_string(base - base / 4) + " " +
               std::to_string(base) + " @" + std::to_string(from);
    }

    int16_t body = -1;
};

TEST_F(Projectiles, RocketsMeetWallsFloorsAndCeilingsByTable)
{
    struct row_t
    {
        const char* what;
        int32_t x, z;
        int16_t angle, vel_x, vel_z;
        uint8_t scale;
        uint8_t explosion_scale;  // 0: as spawned
        bool scorch;
        bool flipped;
    };
    const row_t rows[] = {
        {"wall ahead", 31000, -8192, 0, 800, 0, 32, 0, false, false},
        {"small rocket", 31000, -8192, 0, 800, 0, 8, 6, false, false},
        {"into the floor", 12000, -2048, 0, 100, 2000, 32, 0, true, false},
        {"into the ceiling", 12000, -14336, 0, 100, -2000, 32, 0, false, true},
    };
    for (const row_t& r : rows)
    {
        // Events of earlier rows would otherwise be counted among this row's blasts.
        actor_events.clear();
        int16_t rocket = shot(2605, r.x, 1024, r.z, r.angle, r.vel_x, r.vel_z, r.scale);
        // Stops in the tic that ends the rocket, while its explosion is still there to be
        // examined.
        for (int32_t t = 0; t < 20 && sprites[rocket].status == STATUS_PROJECTILES; t++)
        {
            run_tics(1);
        }
        ASSERT_EQ(sprites[rocket].status, FREE_LIST) << r.what;
        int16_t boom = find_picture(1890);
        ASSERT_GE(boom, 0) << r.what;
        EXPECT_LT(sprites[boom].x, 32768) << r.what << ": at the start of its last tic";
        if (r.explosion_scale != 0)
        {
            // A rocket of scale 8 leaves an explosion of scale 6 and a radius of 1000 in place of
            // 2000.
            EXPECT_EQ(sprites[boom].scale_x, r.explosion_scale) << r.what;
            std::vector<std::string> b = actor_events_starting("blast 1000 ");
            EXPECT_EQ(b.size(), 1u) << r.what << ": half the rocket radius";
        }
        else
        {
            EXPECT_EQ(actor_events_starting("blast"),
                      std::vector<std::string>{blast(2000, 40, rocket)}) << r.what;
        }
        // Only the floor hit leaves a 2219, and only the ceiling hit turns the explosion upside
        // down.
        EXPECT_EQ(count_picture(2219), r.scorch ? 1 : 0) << r.what;
        EXPECT_EQ((sprites[boom].cstat & SPRITE_FLIP_Y) != 0, r.flipped) << r.what;
        for (int16_t p : {int16_t{1890}, int16_t{2219}, int16_t{2329}})
        {
            // Searches again after each release until nothing is found. A leftover explosion could
            // be taken for that of the next row.
            for (int16_t k = find_picture(p); k >= 0; k = find_picture(p))
            {
                release_sprite(k);
            }
        }
    }
}

TEST_F(Projectiles, FreezeBallsBounceUntilTheirBouncesRunOut)
{
    int16_t spent = shot(1641, 12000, 1024, -8192, 0, 400, 0);
    // No bounces are left, so the ball ends in its first tic.
    sprites[spent].vel_y = 0;
    run_tics(1);
    EXPECT_EQ(sprites[spent].status, FREE_LIST);
    int16_t puff = find_picture(1630);
    ASSERT_GE(puff, 0);
    EXPECT_EQ(sprites[puff].palette, 1);
    EXPECT_EQ(sprites[puff].scale_x, 32);
    EXPECT_EQ(find_picture(1890), -1) << "a puff, no explosion";

    int16_t ball = shot(1641, 31800, 1024, -8192, 0, 800, 0);
    sprites[ball].vel_y = 3;
    // The angle stays 0 until the ball meets the wall, so a change of angle marks the bounce.
    for (int32_t t = 0; t < 6 && sprites[ball].angle == 0; t++)
    {
        run_tics(1);
    }
    ASSERT_NE(sprites[ball].status, FREE_LIST);
    // Half of the 2048 circle: a ball that flew straight at the wall comes straight back. The
    // bounce also halves the strength from 40 to 20 and uses up one of the three bounces.
    EXPECT_EQ(sprites[ball].angle, 1024) << "reflected off the east wall";
    EXPECT_EQ(sprites[ball].aux, 20);
    EXPECT_EQ(sprites[ball].vel_y, 2);

    // Falling at 3000 it reaches the floor within the first tic. This bounce takes 2 off the scale
    // as well as half of the strength.
    int16_t low = shot(1641, 12000, 3072, -1024, 0, 100, 3000);
    sprites[low].vel_y = 3;
    run_tics(1);
    EXPECT_EQ(actor_events_starting("bounce"), std::vector<std::string>{"bounce @" + std::to_string(low)});
    EXPECT_EQ(sprites[low].scale_x, 30);
    EXPECT_EQ(sprites[low].aux, 20);
}

TEST_F(Projectiles, SpitMakesThePlayerLookUpAndMarksHisView)
{
    int16_t spit = shot(1636, 1400, 2048, -1024, 0, 300, 0, 8);
    for (int32_t t = 0; t < 10 && sprites[spit].status == STATUS_PROJECTILES; t++)
    {
        run_tics(1);
    }
    EXPECT_EQ(sprites[spit].status, FREE_LIST);
    const player_rec& p = players[0];
    EXPECT_EQ(p.horizon, 132);
    EXPECT_EQ(p.center_timer, 8);
    EXPECT_EQ(p.spit_timer, 96);
    // The number of marks varies between 3 and 6, so the test checks the range and then that each
    // mark lies within a view of 320 by 200.
    EXPECT_GE(p.spit_count, 3);
    EXPECT_LE(p.spit_count, 6);
    for (int32_t k = 0; k < p.spit_count; k++)
    {
        EXPECT_LT(p.spit_x[k], 320);
        EXPECT_LT(p.spit_y[k], 200);
    }
    EXPECT_EQ(find_picture(1890), -1);
}

TEST_F(Projectiles, LasersLeaveOneTicTrailsAndHomingRocketsStrikeNearTheirTarget)
{
    int16_t laser = shot(1625, 12000, 1024, -8192, 0, 100, 0);
    run_tics(1);
    EXPECT_EQ(count_picture(1625), 6) << "the shot and five trail pieces";
    int16_t piece = -1;
    for (int16_t k = 0; k < SPRITE_LIMIT; k++)
    {
        // The shot shares the picture with its trail, so it is excluded by number, and the status
        // list picks out the pieces.
        if (k != laser && sprites[k].tile == 1625 && sprites[k].status == STATUS_MISC)
        {
            piece = k;
            break;
        }
    }
    ASSERT_GE(piece, 0);
    EXPECT_EQ(sprites[piece].cstat, SPRITE_CENTRED);
    // Without the shot no new pieces are laid, so the trail can run out.
    release_sprite(laser);
    run_tics(2);
    EXPECT_EQ(count_picture(1625), 0) << "each piece lives one tic";

    int16_t target = place_sprite(4000, ACTOR_HALL, 20200, 1024, 0);
    // The target is 200 units to the east and the rocket flies west, so it cannot end by running
    // into the target; being near is enough.
    int16_t rocket = shot(2605, 20000, 1024, -8192, 1024, 100, 0);
    sprites[rocket].vel_y = target;
    run_tics(1);
    EXPECT_EQ(sprites[rocket].status, FREE_LIST) << "within 256 of its target it strikes";
}

TEST_F(Projectiles, ShrinkBallsBurstWithoutDamage)
{
    int16_t ball = shot(1646, 31000, 1024, -8192, 0, 800, 0);
    run_tics(10);
    EXPECT_EQ(sprites[ball].status, FREE_LIST);
    // The blast still happens with its own radius of 1500, but with a base of 0 the four damage
    // values are 0.
    EXPECT_EQ(actor_events_starting("blast"),
              std::vector<std::string>{"blast 1500 0 0 0 0 @" + std::to_string(ball)});
    EXPECT_EQ(count_picture(1656), 1);
}

TEST_F(Projectiles, HangingPiecesKeepTheirStrengthAgainstBulletsAndFallTogetherFromExplosions)
{
    int16_t a = find_picture(1255);
    int16_t b = find_picture(4000);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_EQ(sprites[a].status, STATUS_FALLERS);
    sprites[a].aux = 10;
    // The hit is used up, as the damage of -1 shows, yet it takes nothing from the strength and
    // does not loosen the piece.
    queue_hit(a, 1, 4);
    run_tics(1);
    EXPECT_EQ(sprites[a].aux, 10);
    EXPECT_EQ(actors[a].hit_damage, -1);
    EXPECT_EQ(actors[a].state[0], 0);

    // Only a is hit, this time with the rocket's picture; b has to follow through the channel they
    // share.
    queue_hit(a, 2605, 12);
    run_tics(1);
    EXPECT_EQ(actors[a].state[0], 1);
    EXPECT_EQ(actors[b].state[0], 1) << "the whole channel lets go";
    EXPECT_EQ(sprites[a].cstat & SPRITE_INVISIBLE, SPRITE_INVISIBLE) << "a 1255 vanishes";
    EXPECT_EQ(sprites[b].cstat & SPRITE_INVISIBLE, 0);
    int32_t z = sprites[b].z;
    run_tics(1);
    // Heights grow downward, so a larger z means the piece has dropped.
    EXPECT_GT(sprites[b].z, z);
    run_tics(60);
    EXPECT_EQ(count_list(STATUS_FALLERS), 0);
    EXPECT_EQ(actor_events_starting("scrap").size(), 2u);
}

// Adds a helper for sprites of the effects list, all at y 3072 and owned by the player's body;
// tests that need another place move the sprite afterwards.
class EffectsAndDebris : public Projectiles
{
protected:
    int16_t piece(int16_t picture, int32_t x, int32_t z, int16_t vel_x = 0, int16_t vel_z = 0)
    {
        return create_sprite(ACTOR_HALL, x, 3072, z, picture, 0, 32, 32, 0, vel_x, vel_z, body,
                             STATUS_MISC);
    }
};

TEST_F(EffectsAndDebris, GlassShardsBounceExactlyThreeTimes)
{
    int16_t shard = piece(1031, 16000, -4096);
    int32_t bounces = 0;
    int16_t last_vz = 0;
    for (int32_t t = 0; t < 400 && sprites[shard].status == STATUS_MISC; t++)
    {
        run_tics(1);
        // After deletion the slot no longer describes the shard, so its speed is read only while
        // it is still in the list.
        if (sprites[shard].status == STATUS_MISC)
        {
            // A bounce is a change from falling or level flight (0 or more) to rising (below 0),
            // so a rise lasting several tics counts once.
            bounces += sprites[shard].vel_z < 0 && last_vz >= 0;
            last_vz = sprites[shard].vel_z;
        }
    }
    EXPECT_EQ(sprites[shard].status, FREE_LIST);
    EXPECT_EQ(bounces, 3);
}

TEST_F(EffectsAndDebris, PiecesLiveTheirTicsByTable)
{
    // Each row brackets the lifetime between two tic counts. The splash in water is still there
    // after 14 tics and gone after 15; an alive_at of 0 only checks that the sprite was created.
    struct row_t
    {
        int16_t picture;
        kit_actor_room_t room;
        int32_t z;
        int32_t alive_at;  // still there after this many tics
        int32_t gone_by;   // deleted by then
    };
    const row_t rows[] = {
        {1380, ACTOR_HALL, 0, 0, 1},        // a splash on dry land
        {1380, ACTOR_SURFACE, 0, 14, 15},   // in water: 15 tics
        {1520, ACTOR_HALL, -2048, 20, 60},  // a gib falls, lies and vanishes
        {1625, ACTOR_HALL, -2048, 1, 2},    // a trail piece
        {1647, ACTOR_HALL, -2048, 0, 1},
        {2533, ACTOR_HALL, -2048, 5, 25},   // a shell spins out
    };
    for (const row_t& r : rows)
    {
        int32_t x = actor_room_x(r.room) + 2048;
        int32_t y = actor_room_y(r.room) + 2048;
        int16_t i = create_sprite(r.room, x, y, r.z, r.picture, 0, 32, 32, 0,
                                  r.picture == 2533 ? 20 : 0, 0, body, STATUS_MISC);
        run_tics(r.alive_at);
        EXPECT_EQ(sprites[i].status, STATUS_MISC) << r.picture << " " << r.room;
        // Runs just the remaining tics, so that gone_by counts from the creation of the sprite.
        run_tics(r.gone_by - r.alive_at);
        EXPECT_EQ(sprites[i].status, FREE_LIST) << r.picture << " " << r.room;
    }
    int16_t gib = piece(1528, 20000, 0);
    run_tics(1);
    EXPECT_EQ(sprites[gib].tile, 2286) << "on the floor a gib is a body part";
}

TEST_F(EffectsAndDebris, LightsWithAnyTagFlickerBetweenTwoShades)
{
    // Zero and negative tags must flicker as well. Either shade is accepted, since the test does
    // not fix which one comes first.
    for (int16_t tag : {int16_t{-1}, int16_t{0}, int16_t{7}})
    {
        int16_t light = piece(925, 16000, -8192);
        sprites[light].lotag = tag;
        run_tics(1);
        EXPECT_TRUE(sprites[light].shade == -127 || sprites[light].shade == 127) << tag;
        release_sprite(light);
    }
}

TEST_F(EffectsAndDebris, BloodPoolsGiveFootprintsOncePerVisit)
{
    int16_t pool = piece(1226, 2100, 0);
    // The helper puts pieces at y 3072; this moves the pool to within 52 units of the player at
    // (2048, 2048).
    sprites[pool].y = 2048;
    sprites[pool].scale_x = 20;
    sprites[pool].scale_y = 20;
    sprites[pool].palette = 5;
    run_tics(1);
    EXPECT_EQ(actor_events_starting("decal"), std::vector<std::string>{"decal @" + std::to_string(pool)});
    EXPECT_EQ(players[0].footprint_count, 3);
    EXPECT_EQ(players[0].footprint_pal, 5);
    // Clearing the count while the player stays in the pool shows whether the pool would give
    // footprints a second time.
    players[0].footprint_count = 0;
    run_tics(5);
    EXPECT_EQ(players[0].footprint_count, 0) << "once while the player stays";
}

TEST_F(EffectsAndDebris, ScrapThatLandsMaySpawnWhatItCarried)
{
    int16_t scrap = piece(2400, 16000, -4096);
    // In scrap, vel_y holds the number of the picture to spawn on landing.
    sprites[scrap].vel_y = 4000;
    run_tics(60);
    EXPECT_EQ(sprites[scrap].status, FREE_LIST);
    int16_t left = find_picture(4000);
    ASSERT_GE(left, 0);
    EXPECT_EQ(sprites[left].lotag, 0);
    int16_t bad = piece(2400, 18000, -4096);
    sprites[bad].vel_y = 20000;
    run_tics(60);
    EXPECT_EQ(sprites[bad].status, FREE_LIST) << "a picture out of range spawns nothing";
}

TEST_F(EffectsAndDebris, TheExitButtonStepsAndEndsTheLevel)
{
    int16_t button = piece(142, 4000, -4096);
    sprites[button].owner = body;
    // With state 0 the button does not step, however many tics pass.
    run_tics(3);
    EXPECT_EQ(sprites[button].tile, 142) << "waits until used";
    // State 1 stands for the button having been used. The picture is 143 after 6 tics and 144
    // after 14, when the player's end timer is started at 1.
    actors[button].state[0] = 1;
    run_tics(6);
    EXPECT_EQ(sprites[button].tile, 143);
    run_tics(8);
    EXPECT_EQ(sprites[button].tile, 144);
    EXPECT_EQ(players[0].level_end_timer, 1);
    // Setting the timer directly saves waiting for it; at 26 the next tic shows the last picture.
    players[0].level_end_timer = 26;
    run_tics(1);
    EXPECT_EQ(sprites[button].tile, 145);
}
