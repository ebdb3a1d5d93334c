// Computer players: the pick-up values and the distance table, their choices in small
// hand-made worlds (targets, fighting, dodging, routes, bumps), records made inside the tic,
// and whole games of four on the sample level with the real tic.
#include "game/sim/bots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "Engine/src/display/timer.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/local_input.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/loop/timer_service.h"
#include "game/loop/trace.h"
#include "game/loop/utils.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/debris.h"
#include "game/sim/game_tic.h"
#include "game/sim/health.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_install.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_seams.h"
#include "game/sim/spawn.h"
#include "game/sim/switches.h"
#include "game/sim/weapons.h"
#include "game/sim/weapons_install.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/loop/loop_state.h"
#include "tests/game/loop/sample_game.h"
#include "tests/game/sim/player_fixture.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"

// ---- In hand-made worlds ----

// A clean world with the tables loaded; players and rooms are added by each test.
class Bots : public testing::Test
{
protected:
    void SetUp() override
    {
        player_fixture_reset();
        input_fifo_reset();
        bots_reset();
        max_player_health = 100;
    }
    void TearDown() override
    {
        player_fixture_reset();
        input_fifo_reset();
        bots_reset();
    }

    // Players placed at (x, y) in their sectors, in this chain order; the computer players
    // start as level entry leaves them.
    struct spot_t
    {
        int16_t player;
        int16_t sector;
        int32_t x;
        int32_t y;
        int16_t angle;
    };
    static void place(std::initializer_list<spot_t> spots)
    {
        std::vector<int16_t> order;
        for (const spot_t& s : spots)
        {
            place_test_player(s.player, s.sector, s.x, s.y, s.angle);
            order.push_back(s.player);
        }
        int16_t prev = -1;
        for (int16_t p : order)
        {
            if (prev < 0)
            {
                player_chain_head = p;
            }
            else
            {
                player_chain_next[prev] = p;
            }
            player_chain_next[p] = -1;
            prev = p;
        }
        game_settings.player_count = static_cast<int32_t>(order.size());
        net_player_count = 1;
        bots_level_start();
    }
    static sprite_rec& body(int16_t p)
    {
        return sprites[players[p].body_sprite];
    }
    static input_rec think(int16_t p)
    {
        input_rec r;
        compute_bot_input(p, &r);
        return r;
    }
    // A projectile of the picture in status list 4.
    static int16_t shot(int16_t picture, int32_t x, int32_t y, int16_t angle, int16_t speed)
    {
        int16_t i = add_test_sprite(0, x, y, -4096, 0);
        move_sprite_to_status(i, STATUS_PROJECTILES);
        sprites[i].tile = picture;
        sprites[i].angle = angle;
        sprites[i].vel_x = speed;
        return i;
    }
};

TEST_F(Bots, ItemValuesFollowWhatThePlayerLacks)
{
    add_flat_room(0, 0, 4096, 4096, -32768, 0);
    place({{1, 0, 1000, 1000, 0}});
    max_ammo[2] = 50;
    max_ammo[9] = 20;
    struct Case
    {
        int16_t picture;
        void (*setup)(player_rec& p, sprite_rec& body);
        int32_t value;
    };
    auto none = [](player_rec&, sprite_rec&) {};
    const Case cases[] = {
        {21, none, 5},
        {22, none, 50},
        {27, none, 50},
        {23, none, 200},
        {24, none, 25},
        {25, none, 80},
        {26, none, 60},
        {28, none, 120},
        {29, none, 120},
        {40, [](player_rec& p, sprite_rec&) { p.ammo[2] = 49; }, 10},
        {40, [](player_rec& p, sprite_rec&) { p.ammo[2] = 50; }, 0},
        {49, [](player_rec& p, sprite_rec&) { p.ammo[2] = 0; }, 25},
        {37, [](player_rec& p, sprite_rec&) { p.ammo[9] = 20; }, 0},
        {44, none, 0},  // no room: the script's maximum is 0
        {51, [](player_rec&, sprite_rec& b) { b.aux = 99; }, 10},
        {52, [](player_rec&, sprite_rec& b) { b.aux = 100; }, 0},
        {100, [](player_rec&, sprite_rec& b) { b.aux = 99; }, 50},
        {100, [](player_rec&, sprite_rec& b) { b.aux = 100; }, 0},
        {53, [](player_rec& p, sprite_rec&) { p.medkit_amount = 99; }, 100},
        {53, [](player_rec& p, sprite_rec&) { p.medkit_amount = 100; }, 0},
        {54, [](player_rec& p, sprite_rec&) { p.armour = 100; }, 0},
        {55, [](player_rec& p, sprite_rec&) { p.steroids_amount = 399; }, 30},
        {55, [](player_rec& p, sprite_rec&) { p.steroids_amount = 400; }, 0},
        {56, [](player_rec& p, sprite_rec&) { p.mask_amount = 6400; }, 0},
        {57, [](player_rec& p, sprite_rec&) { p.jetpack_fuel = 1599; }, 100},
        {57, [](player_rec& p, sprite_rec&) { p.jetpack_fuel = 1600; }, 0},
        {59, [](player_rec& p, sprite_rec&) { p.night_vision_amount = 1199; }, 10},
        {59, [](player_rec& p, sprite_rec&) { p.night_vision_amount = 1200; }, 0},
        {60, none, 1},
        {61, [](player_rec& p, sprite_rec&) { p.boots_amount = 200; }, 0},
        {1348, [](player_rec& p, sprite_rec&) { p.holo_amount = 2399; }, 30},
        {1348, [](player_rec& p, sprite_rec&) { p.holo_amount = 2400; }, 0},
        {45, none, 0},
        {1405, none, 0},
    };
    for (const Case& c : cases)
    {
        player_rec kept = players[1];
        int16_t health = body(1).aux;
        c.setup(players[1], body(1));
        EXPECT_EQ(bot_item_value(1, c.picture), c.value) << c.picture;
        players[1] = kept;
        body(1).aux = health;
    }
}

// Bot 1 at (2000, 4096) facing east; its target, player 0, east of it in a large room.
class BotsFighting : public Bots
{
protected:
    static void room()
    {
        clear_test_world();
        add_flat_room(0, 0, 8192, 8192, -32768, 0);
        bots_reset();
    }
    void face_off(int32_t distance, int16_t weapon = 1, int16_t target_weapon = 1)
    {
        room();
        place({{0, 0, 2000 + distance, 4096, 1024}, {1, 0, 2000, 4096, 0}});
        players[1].weapon = weapon;
        players[0].weapon = target_weapon;
    }
};

TEST_F(BotsFighting, FiresAimsAndKeepsItsDistanceByBothWeapons)
{
    face_off(2000);
    input_rec r = think(1);
    EXPECT_EQ(bot_target[1], 0);
    EXPECT_NE(r.bits & ACTION_FIRE, 0u);
    EXPECT_NE(r.bits & ACTION_MOUSE_AIM, 0u);
    EXPECT_EQ(r.bits & ACTION_QUICK_KICK, 0u);
    EXPECT_EQ(r.turn, 0);
    EXPECT_EQ(r.look, 0);

    // Towards the target (east) when farther than the weapons' distance, else away.
    const struct
    {
        int16_t weapon, target_weapon;
        int32_t distance;
        int sign;
    } cases[] = {
        {1, 1, 2000, 1}, {1, 1, 800, -1},     // 1024
        {4, 1, 2000, -1}, {4, 1, 3000, 1},    // 2560
        {7, 3, 1400, -1}, {7, 3, 1700, 1},    // 1536
        {1, 5, 300, 1},                       // 128
        {8, 1, 300, 1}, {0, 1, 300, 1},       // no preference: 128
        {5, 4, 2000, -1}, {5, 0, 400, -1},    // 2048, 512
    };
    for (const auto& c : cases)
    {
        face_off(c.distance, c.weapon, c.target_weapon);
        r = think(1);
        EXPECT_EQ(r.vel_x > 0 ? 1 : -1, c.sign) << c.weapon << " vs " << c.target_weapon << " at " << c.distance;
    }

    // Turning and looking towards the target: south of it and below.
    room();
    place({{0, 0, 2000, 6000, 0}, {1, 0, 2000, 4096, 0}});
    body(1).z = -4000;
    r = think(1);
    EXPECT_EQ(r.turn, 127);
    EXPECT_LT(r.look, 0);
    players[1].angle = 1024 + 200;
    r = think(1);
    EXPECT_EQ(r.turn, -127);
}

TEST_F(BotsFighting, NeverFiresAtAFrozenOrShrunkTargetAndRunsStraightAtIt)
{
    const struct
    {
        uint8_t palette;
        uint8_t scale_y;
        bool fires;
    } cases[] = {{0, 36, true}, {1, 36, false}, {0, 31, false}, {0, 32, true}};
    for (const auto& c : cases)
    {
        face_off(2000);
        body(0).palette = c.palette;
        body(0).scale_y = c.scale_y;
        input_rec r = think(1);
        EXPECT_EQ((r.bits & ACTION_FIRE) != 0, c.fires) << int(c.palette) << " " << int(c.scale_y);
        if (!c.fires)
        {
            // No distance kept and no weave: full speed at it along the line.
            EXPECT_EQ(r.vel_x, 2000 * 2047 / approx_distance_2d(2000, 0));
            EXPECT_EQ(r.vel_y, 0);
        }
    }
}

TEST_F(BotsFighting, KicksUpCloseAndMindsItsWeapon)
{
    face_off(200);
    EXPECT_NE(think(1).bits & ACTION_QUICK_KICK, 0u);

    // Trip bombs: random weapon requests while it sees the target.
    face_off(2000, 8);
    std::set<uint32_t> requests;
    for (int32_t t = 0; t < 60; t++)
    {
        uint32_t bits = think(1).bits;
        EXPECT_NE(bits & ACTION_FIRE, 0u);
        uint32_t request = (bits >> WEAPON_REQUEST_SHIFT) & 15;
        EXPECT_LT(request, 12u);
        requests.insert(request);
    }
    EXPECT_GE(requests.size(), 8u);

    // Pipe bombs: one throw in eight held back.
    face_off(2000, 5);
    int32_t fired = 0;
    for (int32_t t = 0; t < 800; t++)
    {
        fired += (think(1).bits & ACTION_FIRE) != 0 ? 1 : 0;
    }
    EXPECT_GT(fired, 640);
    EXPECT_LT(fired, 760);

    // Rockets: not when the view ends within 2560, at a wall or at the target itself.
    face_off(3000, 4);
    EXPECT_NE(think(1).bits & ACTION_FIRE, 0u);
    players[1].angle = 1024;  // the room's west wall, 2000 away
    EXPECT_EQ(think(1).bits & ACTION_FIRE, 0u);
    face_off(2000, 4);
    EXPECT_EQ(think(1).bits & ACTION_FIRE, 0u);
}

TEST_F(Bots, DeadBotsOpenAndHurtOnesUseTheMedkit)
{
    add_flat_room(0, 0, 4096, 4096, -32768, 0);
    place({{1, 0, 1000, 1000, 0}});
    EXPECT_EQ(think(1).bits, 0u);
    players[1].death_roll = 300;
    EXPECT_EQ(think(1).bits & ACTION_OPEN, ACTION_OPEN);
    players[1].death_roll = 0;
    players[1].medkit_amount = 10;
    players[1].last_health = 100;
    EXPECT_EQ(think(1).bits & ACTION_MEDKIT, 0u);
    players[1].last_health = 99;
    EXPECT_EQ(think(1).bits & ACTION_MEDKIT, ACTION_MEDKIT);
}

// Two rooms with a solid wall between them: bot 1 and player 0 in the west one, player 2
// behind the wall.
TEST_F(Bots, TargetsTheNearestAndRechecksAnUnseenOneEveryEighthTic)
{
    auto rooms = [] {
        clear_test_world();
        add_flat_room(0, 0, 4096, 4096, -32768, 0);
        add_flat_room(4096, 0, 8192, 4096, -32768, 0);
        bots_reset();
    };
    const struct
    {
        int32_t hidden_x;  // player 2
        int16_t chosen;
    } choices[] = {{5000, 0}, {4200, 2}};  // unseen counts twice as far
    for (const auto& c : choices)
    {
        rooms();
        place({{0, 0, 500, 2000, 0}, {1, 0, 3000, 2000, 1024}, {2, 1, c.hidden_x, 2000, 0}});
        think(1);
        EXPECT_EQ(bot_target[1], c.chosen) << c.hidden_x;
    }

    rooms();
    place({{0, 0, 500, 2000, 0}, {1, 0, 3000, 2000, 1024}, {2, 1, 5000, 2000, 0}});
    bot_target[1] = 2;
    for (executed_tics = 1; executed_tics < 8; executed_tics++)
    {
        think(1);
        EXPECT_EQ(bot_target[1], 2) << executed_tics;
    }
    think(1);
    EXPECT_EQ(bot_target[1], 0) << "at the eighth tic";

    // A dead target is given up at once, and a dead player is never chosen.
    executed_tics = 3;
    players[0].death_roll = 100;
    think(1);
    EXPECT_EQ(bot_target[1], 2);
}

TEST_F(Bots, DodgesShotsPassingNear)
{
    add_flat_room(0, 0, 8192, 8192, -32768, 0);
    const struct
    {
        int16_t picture;
        int32_t path_y;  // the shot flies east along this line from x = 2000
        int32_t vel_y;   // the push: away from the path, two points of it near the bot
    } cases[] = {
        {PICTURE_ROCKET, 4000, 2048},       {PICTURE_ROCKET, 4192, -2048},
        {PICTURE_SHRINK_SPARK, 4000, 2048},  {PICTURE_FREEZER, 4000, 512},
        {PICTURE_ENEMY_FREEZE_SHOT, 4192, -512}, {PICTURE_ROCKET, 1000, 0},
        {2595, 4000, 0},
    };
    for (const auto& c : cases)
    {
        bots_reset();
        clear_test_world();
        add_flat_room(0, 0, 8192, 8192, -32768, 0);
        place({{1, 0, 4096, 4096, 0}});
        body(1).cstat = 0;  // the shot's hit scan passes the bot
        shot(c.picture, 2000, c.path_y, 0, 1000);
        input_rec r = think(1);
        EXPECT_EQ(r.vel_x, 0) << c.picture << " " << c.path_y;
        EXPECT_EQ(r.vel_y, c.vel_y) << c.picture << " " << c.path_y;
    }
}

// Three rooms in an L: A west of B, C south of B. Bot 1 in A cannot see player 0 in C.
class BotsRouting : public Bots
{
protected:
    void build(int32_t b_ceiling, int32_t b_floor, int16_t b_lotag)
    {
        clear_test_world();
        add_flat_room(0, 0, 1024, 1024, -16384, 0);
        add_flat_room(1024, 0, 2048, 1024, b_ceiling, b_floor);
        add_flat_room(1024, 1024, 2048, 2048, -16384, 0);
        sectors[1].lotag = b_lotag;
        link_portals();
        bots_reset();
        place({{0, 2, 1900, 1900, 0}, {1, 0, 200, 800, 0}});
    }
};

TEST_F(BotsRouting, GoesThroughTheWallIntoTheNextSectorOfThePath)
{
    build(-16384, 0, 0);
    input_rec r = think(1);
    EXPECT_EQ(r.bits & ACTION_FIRE, 0u) << "the target is out of sight";
    EXPECT_EQ(bot_route_sector[1], 1);
    EXPECT_EQ(bot_route_wall[1], 1);  // A's east wall
    EXPECT_EQ(bot_goal_x[1], 1024 + 64);
    EXPECT_EQ(bot_goal_y[1], 512);
    EXPECT_EQ(bot_goal_z[1], -8192);
    EXPECT_GT(r.vel_x, 0);
    EXPECT_LT(r.vel_y, 0);
    EXPECT_EQ(r.turn, 0) << "near the goal it faces straight through the wall, east";
    players[1].angle = 512;
    EXPECT_EQ(think(1).turn, -64);
}

TEST_F(BotsRouting, RefusesLowPassagesAndHighStepsUnlessLiftsOrDoors)
{
    const struct
    {
        int32_t ceiling, floor;
        int16_t lotag;
        bool route;
    } cases[] = {
        {-16384, 0, 0, true},
        {-7167, 0, 0, false},       // headroom below 7168
        {-7168, 0, 0, true},
        {0, 0, 20, true},           // a closed door
        {0, 0, 20 | 0x4000, true},  // locked: the low byte is the door
        {0, 0, 23, false},
        {-7000, 0, 15, true},       // a lift
        {-40000, -18433, 0, false}, // a step above 18432
        {-40000, -18432, 0, true},
    };
    for (const auto& c : cases)
    {
        build(c.ceiling, c.floor, c.lotag);
        think(1);
        EXPECT_EQ(bot_route_sector[1] == 1, c.route) << c.ceiling << " " << c.floor << " " << c.lotag;
    }
}

TEST_F(BotsRouting, TakesTransportersToTheirPartners)
{
    clear_test_world();
    add_flat_room(0, 0, 1024, 1024, -16384, 0);
    add_flat_room(4096, 0, 5120, 1024, -16384, 0);
    bots_reset();
    place({{0, 1, 4500, 500, 0}, {1, 0, 200, 200, 0}});
    int16_t here = add_test_sprite(0, 700, 600, 0, 0);
    int16_t there = add_test_sprite(1, 4300, 300, 0, 0);
    for (int16_t t : {here, there})
    {
        move_sprite_to_status(t, STATUS_TRANSPORTERS);
        sprites[t].lotag = BOT_TRANSPORTER_TAG;
        sprites[t].owner = -1;
    }
    think(1);
    EXPECT_EQ(bot_route_sector[1], -1) << "a transporter without a partner leads nowhere";
    sprites[here].owner = there;
    sprites[there].owner = here;
    input_rec r = think(1);
    EXPECT_EQ(bot_route_sector[1], 1);
    EXPECT_EQ(bot_route_wall[1], -1);
    EXPECT_EQ(bot_goal_x[1], 700);
    EXPECT_EQ(bot_goal_y[1], 600);
    EXPECT_GT(r.vel_x, 0);
    EXPECT_GT(r.vel_y, 0);
}

TEST_F(BotsRouting, BlockedBotsJumpOpenKickAndDropTheRouteAfter32Bumps)
{
    build(-16384, 0, 0);
    body(1).x = 300;
    players[1].vel_x = -300 << 14;  // into A's west wall, which is solid
    std::vector<int32_t> opens, kicks, jumps;
    for (int32_t t = 1; t <= 33; t++)
    {
        uint32_t bits = think(1).bits;
        if (bits & ACTION_OPEN)
        {
            opens.push_back(t);
        }
        if (bits & ACTION_QUICK_KICK)
        {
            kicks.push_back(t);
        }
        if (bits & ACTION_JUMP)
        {
            jumps.push_back(t);
        }
        if (t < 33)
        {
            EXPECT_EQ(bot_bumps[1], t);
            EXPECT_EQ(bot_route_sector[1], 1);
        }
    }
    EXPECT_EQ(opens, (std::vector<int32_t>{2}));
    EXPECT_EQ(kicks, (std::vector<int32_t>{17}));
    EXPECT_TRUE(jumps.empty()) << "nothing to climb at a solid wall";
    EXPECT_EQ(bot_bumps[1], 0);
    EXPECT_EQ(bot_route_sector[1], -1) << "given up at the 33rd bump";
    EXPECT_EQ(bot_route_wall[1], -1);
    think(1);
    EXPECT_EQ(bot_bumps[1], 1) << "and counted again";
    players[1].vel_x = 0;
    think(1);
    EXPECT_EQ(bot_bumps[1], 0) << "a free move clears the count";

    // A ledge too high to walk onto is jumped at at the fourth bump.
    clear_test_world();
    add_flat_room(-1024, 0, 0, 4096, -40000, -12000);
    add_flat_room(0, 0, 4096, 4096, -40000, 0);
    link_portals();
    bots_reset();
    place({{1, 1, 300, 2000, 1024}});
    players[1].vel_x = -300 << 14;
    for (int32_t t = 1; t <= 5; t++)
    {
        EXPECT_EQ((think(1).bits & ACTION_JUMP) != 0, t == 4) << t;
    }
}

TEST_F(Bots, RecordsAreMadeInTheTicFromTheTimerServicesMarks)
{
    add_flat_room(0, 0, 8192, 8192, -32768, 0);
    place({{0, 0, 4000, 4096, 1024}, {1, 0, 2000, 4096, 0}, {2, 0, 6000, 4096, 1024}});
    game_settings.player_ai = 1;
    input_rec own{};
    own.vel_x = 77;
    input_rec other{};
    other.vel_y = 55;
    input_fifo[0][0] = own;
    input_fifo[0][1] = other;
    input_fifo[0][2] = other;
    request_bot_input(1);
    EXPECT_EQ(input_fifo[0][1].vel_y, 0) << "cleared until the tic makes it";
    input_fifo_end[0] = input_fifo_end[1] = input_fifo_end[2] = 1;
    one_game_tic();
    EXPECT_EQ(tic_input[0].vel_x, 77);
    EXPECT_EQ(tic_input[2].vel_y, 55) << "an unmarked record is kept";
    EXPECT_NE(tic_input[1].bits & ACTION_FIRE, 0u) << "the bot saw its target";
    EXPECT_EQ(std::memcmp(&input_fifo[0][1], &tic_input[1], sizeof(input_rec)), 0);

    // Played back from a demo, the computer players think but the recorded records hold.
    game_settings.record_state = 2;
    bot_target[1] = 1;
    bot_target[2] = 2;
    input_fifo[1][1] = other;
    input_fifo_end[0] = input_fifo_end[1] = input_fifo_end[2] = 2;
    one_game_tic();
    EXPECT_EQ(tic_input[1].vel_y, 55);
    EXPECT_EQ(tic_input[1].bits, 0u);
    EXPECT_NE(bot_target[1], 1);
    EXPECT_NE(bot_target[2], 2);
}

// The sample game with the real tic's routines installed.
class BotsOnSampleLevel : public sample_game_test
{
protected:
    void SetUp() override
    {
        reset_all();
        sample_game_test::SetUp();
        install_level_services();
        install_game_services();
        install_sector_logic();
        install_weapon_routines();
    }
    void TearDown() override
    {
        reset_all();
        sample_game_test::TearDown();
    }
    static void reset_all()
    {
        reset_loop_state();
        movement_reset();
        spawn_reset();
        picture_class_reset();
        interpolation_reset();
        level_tables_reset();
        level_reset();
        player_tic_reset();
        sector_ops_reset();
        switches_reset();
        sector_seams_reset();
        local_input_reset();
        bots_reset();
        weapons_reset();
        health_reset();
        debris_reset();
    }

    // A one-machine match of n players on the sample level, computer players on or off.
    static void start(int32_t n, bool computer_players)
    {
        game_settings.player_ai = computer_players ? 1 : 0;
        set_chain({0, 1, 2, 3}, 1);
        enter(0, 0, n, MODE_MATCH_SPAWN);
    }

    // One tic as the main loop runs it: the timer service makes the records, the tic runs.
    static void run_tic()
    {
        game_clock += tic_length();
        timer_service();
        ASSERT_GT(input_fifo_end[1], executed_tics);
        one_game_tic();
    }
};

// Computer players in the sample level's match of four: player 0 stands still, the others
// play. They roam through the sectors, fire, and play the same game every time.
TEST_F(BotsOnSampleLevel, ComputerPlayersRoamThroughSectorsAndFire)
{
    start(4, true);
    EXPECT_EQ(input_services.computer_player_input, request_bot_input);
    std::set<int16_t> visited[MAX_PLAYERS];
    int32_t fired[MAX_PLAYERS] = {};
    auto ammo = [](int16_t p) {
        int32_t n = 0;
        for (int16_t a : players[p].ammo)
        {
            n += a;
        }
        return n;
    };
    int32_t ammo_at_start[4] = {ammo(0), ammo(1), ammo(2), ammo(3)};
    for (int32_t t = 0; t < 1000; t++)
    {
        run_tic();
        for (int16_t p = 1; p < 4; p++)
        {
            visited[p].insert(sprites[players[p].body_sprite].sector);
            fired[p] += (tic_input[p].bits & ACTION_FIRE) != 0 ? 1 : 0;
        }
        EXPECT_EQ(tic_input[0].bits, 0u) << "the own player's record is never the computer's";
    }
    size_t most = 0;
    EXPECT_EQ(ammo(0), ammo_at_start[0]);
    for (int16_t p = 1; p < 4; p++)
    {
        EXPECT_GT(fired[p], 0) << p;
        EXPECT_LT(ammo(p), ammo_at_start[p]) << p << " shot";
        most = std::max(most, visited[p].size());
    }
    EXPECT_GE(most, 3u) << "one computer player went through at least three sectors";
}

TEST_F(BotsOnSampleLevel, SameGameWhateverTheTimingAndNotWithoutComputerPlayers)
{
    // lead: how many records the timer service has made before each tic runs.
    auto play = [this](bool computer_players, int32_t lead) {
        // Every game from start-up state: a new game keeps some of the last one's.
        TearDown();
        SetUp();
        start(4, computer_players);
        std::vector<uint32_t> trace;
        for (int32_t t = 0; t < 400; t++)
        {
            while (input_fifo_end[0] - executed_tics < lead)
            {
                game_clock += tic_length();
                timer_service();
            }
            one_game_tic();
            trace.push_back(trace_crc());
        }
        return trace;
    };
    std::vector<uint32_t> first = play(true, 1);
    EXPECT_EQ(play(true, 1), first);
    EXPECT_EQ(play(true, 5), first) << "records made ahead of their tic make the same game";
    std::vector<uint32_t> idle = play(false, 1);
    EXPECT_NE(first.back(), idle.back());
}

// The whole program, headless, with its run hook: "/q4 /a" plays a game with three computer
// players, the same on every run, and not the game four idle players play.
TEST(BotsInTheProgram, FourPlayerGameWithComputerPlayersRunsTheSameEveryTime)
{
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_kit.grp"));
    auto traced = [&dir](std::vector<std::string> args) {
        args.insert(args.begin(), BRAX3D_EXE);
        run_result_t r = run_program_env(args, dir.path, "", {"BRAX3D_END_TICS=120", "BRAX3D_TRACE=10"});
        EXPECT_EQ(r.exit_code, 0) << r.output;
        std::vector<std::string> lines;
        for (size_t at = r.output.find("TIC "); at != std::string::npos; at = r.output.find("TIC ", at + 1))
        {
            lines.push_back(r.output.substr(at, r.output.find('\n', at) - at));
        }
        EXPECT_EQ(lines.size(), 12u) << r.output;
        return std::make_pair(lines, r.output);
    };
    auto first = traced({"/q4", "/a", "/l1"});
    EXPECT_NE(first.second.find("Other player AI."), std::string::npos);
    auto second = traced({"/q4", "/a", "/l1"});
    EXPECT_EQ(first.first, second.first);
    auto idle = traced({"/q4", "/l1"});
    ASSERT_FALSE(idle.first.empty());
    EXPECT_NE(first.first.back(), idle.first.back());
}
