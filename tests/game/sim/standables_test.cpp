// Status list 6: touch plates, master switches, crate chains, barrels, trip mines, fans, the
// crane, view screens and burning objects, on the status-list test map's workshop.
#include <gtest/gtest.h>

#include <string>

#include "Engine/src/world.h"
#include "game/front/game_view.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"
#include "game/sim/switches.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/actor_fixture.h"

// Runs whole tics on an actor test map and checks how status-list objects count down, chain, carry
// and burst. SetUp loads the map before it puts the player in the hall, which keeps him out of the
// workshop until a test moves him there. Tests place objects, set their state or queue a hit, and
// advance the game with run_tics. Results are read from sprites, actors, sectors and the text log
// of actor events, where the blast radii set here return as the first number of a blast.
class Standables : public ActorTest
{
protected:
    void SetUp() override
    {
        ActorTest::SetUp();
        load_actor_map();
        body = put_actor_player(ACTOR_HALL, 2048, 2048);
        blast_radius[BLAST_CRATE] = 3000;
        blast_radius[BLAST_PIPE_BOMB] = 1800;
        blast_radius[BLAST_TRIP_MINE] = 2200;
    }

    static int32_t wx(int32_t dx)
    {
        return actor_room_x(ACTOR_WORKSHOP) + dx;
    }

    static int16_t standable(int16_t picture, int32_t dx, int32_t dy, int32_t z = 0, int16_t lotag = 0,
                             int16_t hitag = 0)
    {
        int16_t i = place_sprite(picture, ACTOR_WORKSHOP, wx(dx), dy, z, lotag, hitag);
        // Placing a sprite need not leave it on the standables list, so it is moved there if
        // required and the tests can start from that status.
        if (sprites[i].status != STATUS_STANDABLES)
        {
            move_sprite_to_status(i, STATUS_STANDABLES);
        }
        return i;
    }

    // Moves the body sprite, both its sector and its coordinates, but leaves players[0].pos_x
    // alone; the crane test has to set that itself.
    void stand_in_workshop(bool on_ground = true)
    {
        move_sprite_to_sector(body, ACTOR_WORKSHOP);
        sprites[body].x = wx(2048);
        sprites[body].y = 2048;
        players[0].on_ground = on_ground ? 1 : 0;
    }

    int16_t body = -1;
};

TEST_F(Standables, ATouchPlateWithTwoUsesWorksTwice)
{
    sectors[ACTOR_WORKSHOP].aux = 512;
    int16_t plate = standable(3, 1024, 1024, -2048, 40, 2);
    // Low tag 40 ties the master switch to the plate. Its count of 1000 outlasts the 24 tics of
    // the test, so the switch is still there to be checked after the third press.
    int16_t master = standable(8, 3072, 3072, 0, 40, 1000);
    ASSERT_EQ(sectors[ACTOR_WORKSHOP].floor_height, -2048);
    for (int32_t press = 0; press < 3; press++)
    {
        sprites[master].vel_y = 0;
        stand_in_workshop();
        run_tics(1);
        EXPECT_EQ(sprites[master].vel_y, press < 2 ? 1 : 0) << press;
        run_tics(6);
        // Press 0 takes the floor from -2048 to 0, press 1 takes it back, and press 2 finds the
        // plate used up and changes nothing.
        int32_t floor = press == 0 ? 0 : -2048;
        EXPECT_EQ(sectors[ACTOR_WORKSHOP].floor_height, floor) << press;
        EXPECT_EQ(actors[plate].state[1], 0) << press;
        // The player leaves and a tic passes, so that the plate can see him gone and the next
        // round is a new press.
        move_sprite_to_sector(body, ACTOR_HALL);
        run_tics(1);
    }
    EXPECT_EQ(actors[plate].state[5], 1) << "used up";
}

TEST_F(Standables, AMasterSwitchCountsDownThenStartsItsSectorsEffectorsAndCrates)
{
    int16_t effector = place_sprite(1, ACTOR_WORKSHOP, wx(1024), 3072, 0, 21, 7);
    int16_t crate = standable(1247, 3072, 1024);
    // High tag 3 is the delay: after two tics the switch is still waiting, and the third frees it.
    int16_t master = standable(8, 2048, 2048, 0, 0, 3);
    sprites[master].vel_y = 1;
    run_tics(2);
    EXPECT_EQ(sprites[master].status, STATUS_STANDABLES);
    EXPECT_EQ(actors[effector].state[0], 0);
    run_tics(1);
    EXPECT_EQ(sprites[master].status, FREE_LIST);
    EXPECT_EQ(actors[effector].state[0], 1);
    // Shade 225 marks a crate for lighting; the crate's own turn later in the tic lights its
    // chain.
    EXPECT_EQ(static_cast<uint8_t>(sprites[crate].shade), 224);
    EXPECT_EQ(actors[crate].state[3], 1);
}

TEST_F(Standables, ACrateChainBurnsDownAndBursts)
{
    impact_damage = 10;
    int16_t effector = place_sprite(1, ACTOR_WORKSHOP, wx(200), 200, 0, 21, 8);
    int16_t a = standable(1247, 1024, 1024, 0, 0, 8);
    int16_t b = standable(1247, 3072, 1024, 0, 6, 8);
    int16_t c = standable(1079, 2048, 3072, 0, 0, 8);
    // Only crate a is hit; b and c light in the same tic because they share its high tag 8.
    queue_hit(a, 2605, 5);
    run_tics(1);
    for (int16_t k : {a, b, c})
    {
        EXPECT_EQ(static_cast<uint8_t>(sprites[k].shade), 224) << k;
    }
    EXPECT_EQ(actors[a].state[3], 1);
    // The crate 1079 bursts three tics after it burnt down, the 1247s step through 1248 and
    // 1249 first; b counts its low tag down to the spent mark.
    run_tics(3);
    EXPECT_EQ(sprites[b].lotag, -99);
    run_tics(10);
    EXPECT_EQ(count_picture(1079) + count_picture(1247) + count_picture(1248) + count_picture(1249), 0);
    // Blasts from the one that was hit and the one whose count ran out.
    EXPECT_EQ(actor_events_starting("blast"),
              (std::vector<std::string>{"blast 3000 8 18 27 35 @" + std::to_string(a),
                                        "blast 3000 10 20 30 40 @" + std::to_string(b)}));
    // All three crates leave scrap, but c bursts without a blast, so there are two blasts above.
    EXPECT_EQ(actor_events_starting("scrap").size(), 3u);
    EXPECT_EQ(actors[effector].state[0], 1);
    EXPECT_EQ(earthquake_time, 16);
}

TEST_F(Standables, BarrelsBlastByTheirChannel)
{
    impact_damage = 10;
    int16_t plain = standable(916, 1024, 1024);
    queue_hit(plain, 1, 1);
    run_tics(1);
    EXPECT_EQ(sprites[plain].status, FREE_LIST);
    // A barrel without a channel blasts with the pipe bomb's radius of 1800; the chained one below
    // uses the crate's 3000.
    EXPECT_EQ(actor_events_starting("blast"),
              std::vector<std::string>{"blast 1800 10 15 20 25 @" + std::to_string(plain)});
    EXPECT_EQ(count_picture(2408) + count_picture(2409) + count_picture(2410) + count_picture(2411), 16);

    actor_events.clear();
    int16_t crate = standable(1079, 3072, 3072, 0, 0, 4);
    int16_t chained = standable(916, 1024, 3072, 0, 0, 4);
    queue_hit(chained, 1, 1);
    run_tics(1);
    EXPECT_EQ(actor_events_starting("blast"),
              std::vector<std::string>{"blast 3000 9 20 30 39 @" + std::to_string(chained)});
    // Shade is a signed byte here: -32 is the same value as the 224 of a lit crate.
    EXPECT_TRUE(sprites[crate].shade == -32 || sprites[crate].shade == -33) << "lit";
}

// The distance stub captures nothing, so it reads these two file-level values, and the test
// shortens the beam by changing one of them.
static int32_t beam = 2500;
static int16_t beam_target = -1;

TEST_F(Standables, ATripMineLaysItsBeamAndBurstsWhenItChanges)
{
    actor_update_seams.hitscan_distance_from_sprite = [](int16_t, int16_t* hit) {
        *hit = beam_target;
        return beam;
    };
    impact_damage = 10;
    int16_t mine = standable(2566, 1024, 2048, -4096);
    sprites[mine].aux = 40;
    run_tics(15);
    // 2500 / 1024 rounded up gives 3.
    EXPECT_EQ(count_picture(2567), 3) << "a beam every 1024 of 2500";
    EXPECT_EQ(actors[mine].state[2], 0) << "nothing in the beam: not armed";
    run_tics(5);
    EXPECT_EQ(sprites[mine].status, STATUS_STANDABLES);
    beam = 2000;
    run_tics(1);
    EXPECT_EQ(actors[mine].state[2], 13);
    run_tics(3);
    EXPECT_EQ(sprites[mine].status, STATUS_STANDABLES);
    // The change is noticed in the first tic after the beam shortens, the mine survives three
    // more, and it bursts in this fifth one.
    run_tics(1);
    EXPECT_EQ(sprites[mine].status, FREE_LIST);
    EXPECT_EQ(actor_events_starting("blast"),
              std::vector<std::string>{"blast 2200 10 20 30 40 @" + std::to_string(mine)});
    for (int16_t k = 0; k < SPRITE_LIMIT; k++)
    {
        if (sprites[k].status != FREE_LIST && sprites[k].tile == 2567)
        {
            EXPECT_EQ(sprites[k].scale_x, 0) << "its beams are hidden";
        }
    }
    EXPECT_EQ(count_picture(1890), 1);
}

TEST_F(Standables, AFanTurnsNineteenStepsAndStopsWithNoOneNear)
{
    int16_t fan = standable(563, 2048, 2048);
    run_tics(3);
    EXPECT_EQ(sprites[fan].tile, 563) << "until something starts it";
    actors[fan].state[0] = 1;
    run_tics(1);
    EXPECT_EQ(sprites[fan].tile, 565);
    run_tics(1);
    EXPECT_EQ(sprites[fan].tile, 564);
    // With the two single tics above this makes 19 steps, after which the fan is back on its first
    // picture and switched off.
    run_tics(17);
    EXPECT_EQ(sprites[fan].tile, 563);
    EXPECT_EQ(actors[fan].state[0], 0);
}

TEST_F(Standables, TheCraneLiftsAPlayerHomeAndLetsHimGo)
{
    stand_in_workshop();
    // Player position and body must both be at x 3000, where the 1221 sprite with the crane's high
    // tag 2 marks the pick-up point.
    players[0].pos_x = wx(3000);
    sprites[body].x = wx(3000);
    int16_t hook = place_sprite(1221, ACTOR_WORKSHOP, wx(3000), 2048, 0, 0, 2);
    int16_t crane = standable(1222, 1024, 2048, 0, 0, 2);
    ASSERT_EQ(sprites[crane].tile, 1224);
    bool held = false;
    int32_t carried_z = 0;
    // Waits for the grab itself instead of a fixed tic count; the limit of 400 ends the test if it
    // does not come.
    for (int32_t t = 0; t < 400 && !held; t++)
    {
        run_tics(1);
        held = players[0].holder_sprite == crane;
    }
    ASSERT_TRUE(held) << "grabbed at the pick-up point";
    EXPECT_EQ(sprites[crane].owner, -2);
    run_tics(15);
    carried_z = players[0].pos_z;
    EXPECT_EQ(carried_z, sprites[crane].z + 512) << "the player hangs below the crane";
    EXPECT_EQ(sprites[hook].z, sprites[crane].z - 8704);
    for (int32_t t = 0; t < 600 && players[0].holder_sprite == crane; t++)
    {
        run_tics(1);
    }
    EXPECT_EQ(players[0].holder_sprite, -1) << "let go at home";
    EXPECT_EQ(sprites[crane].owner, -1);
    // Home is where the crane was placed, x 1024 in the workshop, and the check leaves some room
    // for its last step.
    EXPECT_LT(sprites[crane].x, wx(1200));
}

TEST_F(Standables, AViewScreenIsTheActiveOneWhileThePlayerIsNear)
{
    int16_t screen = place_sprite(499, ACTOR_HALL, 2600, 2048, -4096);
    sprites[screen].vel_y = 1;
    // No art file here: a picture without pixels is not read again.
    set_test_tile(499, 0, 0);
    camera_screen = 0;
    run_tics(1);
    EXPECT_EQ(camera_screen, screen);
    // Set by hand so that the clearing of this state shows once the player is far away.
    actors[screen].state[0] = 1;
    sprites[body].x = 8000;
    players[0].safe_x = 8000;
    run_tics(1);
    EXPECT_LE(camera_screen, 0);
    EXPECT_EQ(actors[screen].state[0], 0);
}

TEST_F(Standables, BurningObjectsAndBoxesComeToAnEnd)
{
    int16_t fire = standable(908, 1024, 1024);
    actors[fire].state[0] = 1;
    sprites[fire].scale_x = 40;
    sprites[fire].scale_y = 40;
    run_tics(400);
    EXPECT_EQ(sprites[fire].status, FREE_LIST);

    // The low tag names the picture left behind, 4000, which is counted after the box is hit.
    int16_t box = standable(1232, 3072, 3072, 0, 4000);
    run_tics(5);
    EXPECT_EQ(sprites[box].status, STATUS_STANDABLES);
    queue_hit(box, 1, 1);
    run_tics(1);
    EXPECT_EQ(sprites[box].status, FREE_LIST);
    EXPECT_EQ(count_picture(4000), 2) << "its low tag's picture, beside the map's piece";
    EXPECT_EQ(actor_events_starting("scrap"), std::vector<std::string>{"scrap 10 @" + std::to_string(box)});
}
