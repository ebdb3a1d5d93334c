/*
 * Drives player 0 through single tics and long runs in small hand-made worlds and checks the
 * record, the body sprite and the calls that leave the player tic. Three recorders replace the
 * kill, sound and weapon calls and write to file-level lists and a counter, which fresh() clears.
 * A case starts with fresh(), then adds rooms, places the player, changes fields if needed and
 * runs tics; changes made before placing would be lost, because placing replaces the whole player
 * record. Table-driven tests repeat that sequence for each row, so no row sees the world of the
 * one before.
 */
#include "game/sim/player_tic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Engine/src/world.h"
#include "game/script/script_tables.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"

namespace
{
std::vector<int16_t> killed;
std::vector<int16_t> sounds;
int32_t weapon_tics = 0;

// Takes the place of the real kill: it notes the player and sets the health to 0, which is where
// the expected health of 0 in the deadly fall comes from.
void record_kill(int16_t p)
{
    killed.push_back(p);
    sprites[players[p].body_sprite].aux = 0;
}

int32_t record_sound(int16_t sound, int16_t)
{
    sounds.push_back(sound);
    return 7;
}

// The count shows whether a tic got as far as the weapons or ended early.
void record_weapon_tic(int16_t)
{
    weapon_tics++;
}

}  // namespace

// p refers to the slot players[0], not to a copy. Placing a player assigns into that slot, so p
// stays usable through the repeated resets inside one test.
class PlayerTic : public testing::Test
{
protected:
    void SetUp() override
    {
        fresh();
    }
    // A clean world with the recording seams.
    static void fresh()
    {
        // The reset also restores the seams, so the recorders have to be installed after it.
        player_fixture_reset();
        killed.clear();
        sounds.clear();
        weapon_tics = 0;
        player_tic_seams.quick_kill_player = record_kill;
        player_tic_seams.sound_play_sprite = record_sound;
        player_tic_seams.weapon_tic = record_weapon_tic;
    }
    void TearDown() override
    {
        // Takes the recorders out again, so that later tests in the same program do not write to
        // these lists.
        player_fixture_reset();
    }
    player_rec& p = players[0];
};

TEST_F(PlayerTic, MovementOnKitWorlds)
{
    // Equal bounds ask for an exact value, as in the walk: 1024 + 503 = 1527. A blocked player
    // stops 164 to 170 units short of the wall, so x ends between 16214 and 16220 in the flat
    // room. The swimmer's eye stops 1024 below the ceiling: -32768 + 1024 = -31744.
    const struct
    {
        const char* name;
        world_t world;
        int16_t vel_x, vel_y;
        uint32_t bits;
        int32_t tics;
        int32_t x_min, x_max, y;
        int32_t z_min, z_max;
        int16_t sector;
    } cases[] = {
        // 10 tics at 1280: 15 + 28 + 38 + ... units, 503 in all.
        {"walk", world_t::flat, 1280, 0, 0, 10, 1527, 1527, 2048, -10240, -10240, 0},
        {"strafe", world_t::flat, 0, 1280, 0, 10, 1024, 1024, 2551, -10240, -10240, 0},
        {"walk back", world_t::flat, -1280, 0, 0, 5, 1024 - 185, 1024 - 185, 2048, -10240, -10240, 0},
        {"blocked by the far wall", world_t::flat, 1280, 0, 0, 250, 16384 - 170, 16384 - 164, 2048,
         -10240, -10240, 0},
        {"climbs a step of 4096", world_t::steps, 1280, 0, 0, 30, 2048, 4096 - 164, 2048,
         -4096 - 10240, -4096 - 10240 + 256, 1},
        {"a step of 6144 stops it", world_t::steps, 1280, 0, 0, 70, 4096 - 170, 4096 - 164, 2048,
         -4096 - 10240, -4096 - 10240 + 256, 1},
        {"standing does not fit the duct", world_t::duct, 1280, 0, 0, 60, 2048 - 170, 2048 - 164,
         2048, -10240, -10240, 0},
        // Crouched, the eye settles at 4608 above the floor, 2560 below the duct's top.
        {"crouching passes the duct", world_t::duct, 1280, 0, ACTION_CROUCH, 120, 4096, 6144 - 164,
         2048, -4609, -4608, 2},
        {"swims up to the ceiling", world_t::pool, 0, 0, ACTION_JUMP, 30, 1024, 1024, 2048, -31744,
         -31744, 0},
        // Diving at 1536 a tic against the pull half-way back to 3840 above the floor.
        {"dives to the bottom", world_t::pool, 0, 0, ACTION_CROUCH, 30, 1024, 1024, 2048, -2305,
         -2304, 0},
        // The eye eases to 34 x 128 above the floor and the snap holds it within 4096.
        {"wades with the eye low", world_t::wading, 0, 0, 0, 40, 1024, 1024, 2048, -4352, -3968, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        fresh();
        build(c.world);
        place_test_player(0, 0, 1024, 2048, 0);
        run_player_tics(0, test_input(c.vel_x, c.vel_y, c.bits), c.tics);
        EXPECT_GE(p.pos_x, c.x_min);
        EXPECT_LE(p.pos_x, c.x_max);
        EXPECT_EQ(p.pos_y, c.y);
        EXPECT_GE(p.pos_z, c.z_min);
        EXPECT_LE(p.pos_z, c.z_max);
        EXPECT_EQ(p.sector, c.sector);
        // Holds for the pool rows too: 30 tics under water leave the breath untouched here.
        EXPECT_EQ(p.air_left, 390);
        // The body follows the eye, 9728 below it.
        const sprite_rec& s = sprites[p.body_sprite];
        EXPECT_EQ(s.x, p.pos_x);
        // Standing on floor 0 with the eye at -10240 puts the body at -512, slightly above the
        // floor.
        EXPECT_EQ(s.z, p.pos_z + 9728);
        EXPECT_EQ(s.sector, p.sector);
    }
}

TEST_F(PlayerTic, WalkingSpeedFrictionAndStopping)
{
    build(world_t::flat);
    place_test_player(0, 0, 1024, 2048, 0);
    // Speed scale 4: 1 wanted unit adds 256 per tic before friction (52224 / 65536).
    run_player_tics(0, test_input(1, 0), 1);
    EXPECT_EQ(p.vel_x, 0);  // 204 < 2048: stopped
    // The tic before ended at rest, so this one starts from 0: 1280 x 256 = 327680, times 52224 /
    // 65536 gives 261120. The position moves by that divided by 16384, rounded down to 15.
    run_player_tics(0, test_input(1280, 0), 1);
    EXPECT_EQ(p.vel_x, 261120);
    EXPECT_EQ(p.pos_x, 1024 + 15);
    // The steady speed: about 78 units a tic walking, twice that running.
    run_player_tics(0, test_input(1280, 0), 60);
    int32_t x = p.pos_x;
    run_player_tics(0, test_input(1280, 0), 1);
    EXPECT_EQ(p.pos_x - x, 78);
    EXPECT_EQ(sprites[p.body_sprite].vel_x, 78);
    // The largest record speed keeps 64-bit products: no wrap into a backward move.
    place_test_player(0, 0, 1024, 1024, 0);
    // One tic's push is 5760 x 256 = 1474560; multiplied by 52224 that is about 77 billion, far
    // beyond 32 bits. Twenty tics bring the speed close to its limit of about 5.78 million.
    run_player_tics(0, test_input(5760, 0), 20);
    EXPECT_GT(p.vel_x, 5000000);
    // Let go: friction brings the player to rest, both velocities cleared below 2048.
    run_player_tics(0, test_input(0, 0), 80);
    EXPECT_EQ(p.vel_x, 0);
    EXPECT_EQ(p.vel_y, 0);
    // Under water the friction is f - 5120, crouching on the ground f - 8192.
    const struct
    {
        world_t world;
        uint32_t bits;
        int32_t vel;
    } friction[] = {
        {world_t::flat, 0, 261120},
        {world_t::flat, ACTION_CROUCH, 220160},
        {world_t::pool, 0, 235520},
    };
    for (const auto& f : friction)
    {
        fresh();
        build(f.world);
        place_test_player(0, 0, 1024, 2048, 0);
        run_player_tics(0, test_input(1280, 0, f.bits), 1);
        EXPECT_EQ(p.vel_x, f.vel);
    }
}

TEST_F(PlayerTic, JumpsLandsAndNeedsRoom)
{
    build(world_t::flat);
    place_test_player(0, 0, 1024, 2048, 0);
    run_player_tics(0, test_input(0, 0, ACTION_JUMP), 1);
    // The counter starts at 1 and gains 180 in the same tic. After seven tics it is 1261, still
    // within 1279, and the eighth takes it to 1441 and ends the push.
    EXPECT_EQ(p.jump_counter, 181);
    EXPECT_EQ(p.on_ground, 0);
    int32_t top = p.pos_z;
    int32_t tics = 1;
    // The limit of 100 ends the loop if the player never lands; tics starts at 1 because the
    // take-off tic has already run.
    while (p.on_ground == 0 && tics < 100)
    {
        // Holding the key does not start a second jump on landing.
        run_player_tics(0, test_input(0, 0, ACTION_JUMP), 1);
        // The highest point is the smallest z.
        top = p.pos_z < top ? p.pos_z : top;
        tics++;
    }
    // The push lasts 8 tics (phase +180 per tic until past 1279); the fall brings it back.
    EXPECT_EQ(top, -26526);
    EXPECT_EQ(tics, 21);
    // The key is still down after landing: jump_held blocks a new jump until a tic without the key
    // clears it.
    run_player_tics(0, test_input(0, 0, ACTION_JUMP), 10);
    EXPECT_EQ(p.jump_counter, 0);
    EXPECT_EQ(p.jump_held, 1);
    run_player_tics(0, test_input(0, 0), 1);
    EXPECT_EQ(p.jump_held, 0);

    // A jump needs more than 14336 between floor and ceiling.
    for (int32_t gap : {14336, 14337})
    {
        fresh();
        add_flat_room(0, 0, 4096, 4096, -gap, 0);
        place_test_player(0, 0, 1024, 2048, 0);
        run_player_tics(0, test_input(0, 0, ACTION_JUMP), 1);
        EXPECT_EQ(p.jump_counter != 0, gap > 14336) << gap;
    }
}

TEST_F(PlayerTic, FallsHurtOrKillOnLanding)
{
    const struct
    {
        int32_t depth;
        int16_t lotag;  // of the pit
        bool killed;
        int32_t min_health, max_health;
        int32_t landing_sounds;  // 42 and 200
    } cases[] = {
        {4096, 0, false, 100, 100, 0},
        {60000, 0, false, 100 - 30, 100 - 10, 2},
        {60000, 1, false, 100, 100, 0},  // a water surface never hurts
        {600000, 0, true, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.depth);
        fresh();
        add_flat_room(0, 0, 2048, 4096, -32768, 0);
        sectors[add_flat_room(2048, 0, 8192, 4096, -32768, c.depth)].lotag = c.lotag;
        link_portals();
        place_test_player(0, 0, 1800, 2048, 0);
        int32_t tics = 0;
        bool was_airborne = false;
        // The player starts on the ground, so being on the ground counts as a landing only once he
        // has been in the air. A kill or 400 tics also end the loop.
        while (tics < 400 && killed.empty() && !(was_airborne && p.on_ground != 0))
        {
            // Six tics of push cover about 238 of the 248 units to the edge at x 2048, and the
            // speed left over carries the player past it.
            run_player_tics(0, test_input(tics < 6 ? 1280 : 0, 0), 1);
            was_airborne = was_airborne || p.on_ground == 0;
            tics++;
        }
        EXPECT_EQ(!killed.empty(), c.killed);
        int32_t health = sprites[p.body_sprite].aux;
        EXPECT_GE(health, c.min_health);
        EXPECT_LE(health, c.max_health);
        int32_t landing = 0;
        for (int16_t s : sounds)
        {
            // Each comparison adds 0 or 1, so a hurtful landing must give two matching sounds in
            // all.
            landing += s == SOUND_LAND || s == SOUND_LAND_HURT;
        }
        EXPECT_EQ(landing, c.landing_sounds);
        if (c.landing_sounds == 2)
        {
            EXPECT_EQ(p.tint_r, 16);
            EXPECT_EQ(p.tint_time, 32);
        }
    }
}

TEST_F(PlayerTic, UnderWaterSpeedsAndBreath)
{
    build(world_t::pool);
    place_test_player(0, 0, 1024, 2048, 0);
    // Each tic adds 348 upward until the limit: 4 x 348 = 1392, and the fifth step would reach
    // 1740 but is held at 1536.
    const int32_t expected[] = {-348, -696, -1044, -1392, -1536, -1536};
    for (int32_t v : expected)
    {
        run_player_tics(0, test_input(0, 0, ACTION_JUMP), 1);
        EXPECT_EQ(p.vel_z, v);
    }
    // Changing direction starts again from 0; adding to the old speed would give -1536 + 348 =
    // -1188.
    run_player_tics(0, test_input(0, 0, ACTION_CROUCH), 1);
    EXPECT_EQ(p.vel_z, 348);
    // With no key the upward pull takes 256 off: 348 - 256 = 92.
    run_player_tics(0, test_input(0, 0), 1);
    EXPECT_EQ(p.vel_z, 92);
    // A speed above the limit of 1536 is halved after the pull: 2744 >> 1 = 1372.
    p.vel_z = 3000;
    run_player_tics(0, test_input(0, 0), 1);
    EXPECT_EQ(p.vel_z, (3000 - 256) >> 1);
    // Under water the jump key swims and does not start a jump.
    EXPECT_EQ(p.jump_counter, 0);
    EXPECT_NE(std::count(sounds.begin(), sounds.end(), SOUND_UNDERWATER), 0);
    // Out of the water the breath is full again.
    p.air_left = 12;
    sectors[0].lotag = 0;
    run_player_tics(0, test_input(0, 0), 1);
    EXPECT_EQ(p.air_left, 390);
}

TEST_F(PlayerTic, TurningAndFreezing)
{
    // Angles wrap at 2048, so a turn of -20 ends at 2028. Under water the shift rounds down: for
    // -10 it gives -20 - (-3) = -17, one unit less than the 18 of the opposite turn.
    const struct
    {
        int16_t lotag;
        int8_t turn;
        uint8_t landing_shake;
        int32_t angle;
    } cases[] = {
        {0, 10, 0, 20},
        {0, -10, 0, 2048 - 20},
        {2, 10, 0, 18},   // under water 2a - (a >> 2)
        {2, -10, 0, 2048 - 17},
        {0, 10, 3, 0},    // a hard landing freezes turning
    };
    for (const auto& c : cases)
    {
        fresh();
        sectors[add_flat_room(0, 0, 4096, 4096, -32768, 0)].lotag = c.lotag;
        place_test_player(0, 0, 1024, 2048, 0);
        p.landing_shake = c.landing_shake;
        // Friction in one tic leaves this speed far above the 2048 at which it is cleared, so a
        // speed of 0 can only come from the freeze.
        p.vel_x = 100000;
        run_player_tics(0, test_input(0, 0, 0, c.turn), 1);
        EXPECT_EQ(p.angle, c.angle) << int(c.turn) << " " << c.lotag;
        EXPECT_EQ(p.vel_x == 0, c.landing_shake != 0);
    }
}

TEST_F(PlayerTic, LookingUpDownAndCentring)
{
    build(world_t::flat);
    place_test_player(0, 0, 1024, 2048, 0);
    run_player_tics(0, test_input(0, 0, ACTION_LOOK_UP), 1);
    EXPECT_EQ(p.horizon, 112);
    // Holding the key stops at the upper limit of 299 and sets the centring timer to 9 again.
    run_player_tics(0, test_input(0, 0, ACTION_LOOK_UP | ACTION_RUN), 20);
    EXPECT_EQ(p.horizon, 299);
    EXPECT_EQ(p.center_timer, 9);
    // Released: nine tics of h - h / 3 + 33, which stop short of level from the top.
    run_player_tics(0, test_input(0, 0), 1);
    EXPECT_EQ(p.horizon, 299 - 99 + 33);
    // The steps are 233, 189, 159, 139, 126, 117, 111, 107, 105. The timer runs out there, one
    // step before the range that snaps to 100, so 105 stays.
    run_player_tics(0, test_input(0, 0), 8);
    EXPECT_EQ(p.horizon, 105);
    EXPECT_EQ(p.center_timer, 0);
    run_player_tics(0, test_input(0, 0), 5);
    EXPECT_EQ(p.horizon, 105);
    // From a short look the centring reaches 96..104 and snaps to level.
    p.horizon = 100;
    run_player_tics(0, test_input(0, 0, ACTION_LOOK_UP), 1);
    // 112 goes to 108 and then to 105; the next step gives 103, which is within the range and
    // becomes 100.
    run_player_tics(0, test_input(0, 0), 2);
    EXPECT_EQ(p.horizon, 105);
    run_player_tics(0, test_input(0, 0), 1);
    EXPECT_EQ(p.horizon, 100);
    run_player_tics(0, test_input(0, 0, ACTION_LOOK_DOWN | ACTION_RUN), 30);
    EXPECT_EQ(p.horizon, -99);
    run_player_tics(0, test_input(0, 0, ACTION_AIM_UP), 1);
    // The timer left by looking down is still running, so the same tic aims and centres: -99 + 6 =
    // -93, then -93 + 31 + 33 = -29.
    EXPECT_EQ(p.horizon, -99 + 6 - (-99 + 6) / 3 + 33);
    // With mouse aiming the record's look steers and nothing snaps.
    fresh();
    build(world_t::flat);
    place_test_player(0, 0, 1024, 2048, 0);
    p.aim_mode = 1;
    run_player_tics(0, test_input(0, 0, 0, 0, 9), 1);
    // Half of the look is added, rounded down: 9 gives +4, and -9 gives -5, so 104 goes to 99.
    EXPECT_EQ(p.horizon, 104);
    run_player_tics(0, test_input(0, 0, 0, 0, -9), 1);
    EXPECT_EQ(p.horizon, 99);
}

TEST_F(PlayerTic, SuddenDeaths)
{
    // Out of every sector: dies with sound 69, unless clipping is off.
    for (uint8_t no_clip : {0, 1})
    {
        fresh();
        build(world_t::flat);
        place_test_player(0, 0, 1024, 2048, 0);
        game_settings.no_clip = no_clip;
        p.sector = -1;
        run_player_tics(0, test_input(0, 0), 1);
        EXPECT_EQ(killed.size(), no_clip != 0 ? 0u : 1u);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SOUND_SQUISHED), no_clip != 0 ? 0 : 1);
        // The tic finds the sector again from the position, with clipping on or off.
        EXPECT_EQ(p.sector, 0);
    }
    // A crusher: the sector's high tag names its effector, which kills while it moves with
    // state 0; a high tag that names no sprite is ignored.
    const struct
    {
        int16_t hitag;
        int16_t vel_x;
        int32_t state0;
        bool dies;
    } crushers[] = {
        {1, 10, 0, true},
        {1, 0, 0, false},
        {1, 10, 1, false},
        {4000, 10, 0, false},
        {-5, 10, 0, false},
    };
    for (const auto& c : crushers)
    {
        fresh();
        build(world_t::flat);
        place_test_player(0, 0, 1024, 2048, 0);
        // The body takes sprite number 0 and this one number 1, which is what a high tag of 1
        // refers to.
        int16_t e = add_test_sprite(0, 3000, 3000, 0, 0);
        sprites[e].vel_x = c.vel_x;
        actors[e].state[0] = c.state0;
        sectors[0].lotag = 31;
        sectors[0].hitag = c.hitag;
        run_player_tics(0, test_input(0, 0), 1);
        EXPECT_EQ(!killed.empty(), c.dies) << c.hitag << " " << c.vel_x << " " << c.state0;
        // A crushed player's tic ends before the weapons.
        EXPECT_EQ(weapon_tics, c.dies ? 0 : 1);
    }
}

TEST_F(PlayerTic, FloorHazards)
{
    // The tile hurts from the floor and from the ceiling alike, for 1 health and a green tint of
    // 8. Boots take the damage instead: their amount falls from 5 to 4, and health and tint stay
    // as they were.
    const struct
    {
        int16_t floor_tile, ceiling_tile;
        int16_t boots;
        int32_t health, boots_left;
        uint8_t tint_r, tint_g;
    } cases[] = {
        {4240, 0, 0, 99, 0, 0, 8},
        {0, 4240, 0, 99, 0, 0, 8},
        {4240, 0, 5, 100, 4, 0, 0},
        {0, 0, 0, 100, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        fresh();
        build(world_t::flat);
        sectors[0].floor_tile = c.floor_tile;
        sectors[0].ceiling_tile = c.ceiling_tile;
        place_test_player(0, 0, 1024, 2048, 0);
        p.boots_amount = c.boots;
        run_player_tics(0, test_input(0, 0), 1);
        EXPECT_EQ(sprites[p.body_sprite].aux, c.health);
        EXPECT_EQ(p.boots_amount, c.boots_left);
        EXPECT_EQ(p.tint_g, c.tint_g);
        EXPECT_EQ(p.inventory_item, c.boots > 0 ? 7 : 0);
    }
    // Slime hurts about one tic in fifteen, 1 to 4 points each time.
    fresh();
    build(world_t::flat);
    sectors[0].floor_tile = 200;
    place_test_player(0, 0, 1024, 2048, 0);
    int32_t hurts = 0;
    for (int i = 0; i < 512; i++)
    {
        // Health is refilled before each tic, so the loss is that of one tic and the player cannot
        // run out over 512 tics.
        int32_t before = sprites[p.body_sprite].aux = 100;
        run_player_tics(0, test_input(0, 0), 1);
        int32_t lost = before - sprites[p.body_sprite].aux;
        EXPECT_TRUE(lost == 0 || (lost >= 1 && lost <= 4));
        hurts += lost != 0;
    }
    // A chance of 17 in 256 gives 34 hurts in 512 tics; the test accepts more than 17 and fewer
    // than 68.
    EXPECT_GT(hurts, 512 * 17 / 256 / 2);
    EXPECT_LT(hurts, 512 * 17 / 256 * 2);
}

TEST_F(PlayerTic, WatchingACameraHoldsThePlayerThere)
{
    build(world_t::flat);
    place_test_player(0, 0, 1024, 2048, 0);
    int16_t cam = add_test_sprite(0, 5000, 1000, -20000, 0, 32, 700);
    p.view_sprite = cam;
    p.look_angle = 300;
    for (int16_t weapon : {1, 10})
    {
        weapon_tics = 0;
        p.weapon = weapon;
        // The input asks for a walk and a turn, and neither may show in the result: position and
        // angle come from the camera sprite.
        run_player_tics(0, test_input(1280, 0, 0, 20), 1);
        EXPECT_EQ(p.pos_x, 5000);
        EXPECT_EQ(p.pos_z, -20000);
        EXPECT_EQ(p.angle, 700);
        EXPECT_EQ(p.vel_x, 0);
        EXPECT_EQ(p.look_angle, 0);
        // Only the hand remote goes on to the weapons.
        EXPECT_EQ(weapon_tics, weapon == 10 ? 1 : 0);
    }
}

TEST_F(PlayerTic, ActionBitsIgnoredWhileTypingACode)
{
    build(world_t::flat);
    place_test_player(0, 0, 1024, 2048, 0);
    p.code_entry = 1;
    run_player_tics(0, test_input(0, 0, ACTION_JUMP | ACTION_LOOK_UP | ACTION_FULL_AUTO_AIM), 1);
    // The same bits would otherwise start a jump and lift the view to 112.
    EXPECT_EQ(p.jump_counter, 0);
    EXPECT_EQ(p.horizon, 100);
    EXPECT_EQ(p.aim_assist, 1);
}
