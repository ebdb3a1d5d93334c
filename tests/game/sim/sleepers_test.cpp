// Status lists 2, 9, 10 and 11: sleepers waking by sight, transporters carrying sprites and
// players, the player sprites' tic, and sound spots and respawn markers, on the status-list
// test map.
#include <gtest/gtest.h>

#include <string>

#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/script/script_tables.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/player.h"
#include "tests/game/sim/actor_fixture.h"
#include "tests/game/sim/player_fixture.h"

// Each test starts from the loaded status-list map with player 0's body in the hall, then runs
// whole tics and reads the global sprite, actor and player arrays. Places are given as offsets
// inside a room, so one offset can name matching spots in two rooms.
class Lists : public ActorTest
{
protected:
    void SetUp() override
    {
        // The map has to be loaded before the player is put down, because the body is placed in
        // one of its sectors.
        ActorTest::SetUp();
        load_actor_map();
        body = put_actor_player(ACTOR_HALL, 2048, 2048);
    }

    // Turns an offset inside room r into a world coordinate. The tests use it both to place things
    // and to state where they should arrive.
    static int32_t room_x(kit_actor_room_t r, int32_t dx)
    {
        return actor_room_x(r) + dx;
    }

    static int32_t room_y(kit_actor_room_t r, int32_t dy)
    {
        return actor_room_y(r) + dy;
    }

    // Puts the player's body and eye at (dx, dy) of the room.
    void move_player(kit_actor_room_t r, int32_t dx, int32_t dy, int32_t eye_above_floor = 10240)
    {
        int32_t x = room_x(r, dx);
        int32_t y = room_y(r, dy);
        // The room's enum value is also its sector number, so it indexes the sectors directly.
        int32_t floor = sectors[r].floor_height;
        set_sprite_position(body, x, y, floor);
        player_rec& p = players[0];
        // The current, last and safe positions are all moved together, so the next tic finds no
        // old place from the room the player left.
        p.pos_x = p.last_x = p.safe_x = x;
        p.pos_y = p.last_y = p.safe_y = y;
        // Heights grow downward, so the eye is at the floor less its height: over a floor at 0 the
        // default gives -10240.
        p.pos_z = p.prev_z = floor - eye_above_floor;
        p.sector = r;
    }

    int16_t body = -1;
};

// The wait before a sleeper's first look grows with its distance to the player, one tic for each
// 256 units. Distance alone does not wake it: when its time comes it must also see the player.
TEST_F(Lists, SleepersLookAfterDistanceOver256TicsAndWakeOnlyWhenTheySee)
{
    int16_t far_enemy = -1;
    int16_t closet_enemy = -1;
    int16_t vase = find_picture(904);
    for (int16_t k = 0; k < SPRITE_LIMIT; k++)
    {
        // Both enemies share picture 1680, so the sector tells them apart: the one in the hall is
        // the far one, any other is the closet one.
        if (sprites[k].status == STATUS_SLEEPERS && sprites[k].tile == 1680)
        {
            (sprites[k].sector == ACTOR_HALL ? far_enemy : closet_enemy) = k;
        }
    }
    // Stops here if the map has no such enemy, since -1 would index the sprite array below.
    ASSERT_GE(far_enemy, 0);
    ASSERT_GE(closet_enemy, 0);
    ASSERT_EQ(sprites[vase].status, STATUS_SLEEPERS);
    // A shade of 9 makes the copy from the sector visible in the checks below.
    sectors[ACTOR_HALL].floor_shade = 9;

    // The far enemy measures 20480 + 192 to the player: its first look comes at tic 80.
    run_tics(79);
    // 20672 / 256 is 80 in whole numbers, so after 79 tics the far enemy must still be asleep and
    // one more tic wakes it.
    EXPECT_EQ(sprites[far_enemy].status, STATUS_SLEEPERS);
    EXPECT_EQ(sprites[far_enemy].shade, 9) << "an enemy takes its sector's light each tic";
    // The vase wakes into the standables list and the enemy into the actors list, so both lists
    // have to be looked at.
    EXPECT_EQ(sprites[vase].status, STATUS_STANDABLES) << "the nearer one looked long ago";
    EXPECT_EQ(sprites[vase].shade, 9);
    run_tics(1);
    EXPECT_EQ(sprites[far_enemy].status, STATUS_ACTORS);
    run_tics(200);
    EXPECT_EQ(sprites[closet_enemy].status, STATUS_SLEEPERS) << "nothing to see in the closet";
}

// nearest_player still returns a lone player whose aux is 0, so the distance alone would not hold
// the sleepers back. The 200 tics are well past the 80 after which the far enemy wakes for a
// living player.
TEST_F(Lists, SleepersWaitWhileTheNearestPlayerIsDead)
{
    sprites[body].aux = 0;
    run_tics(200);
    EXPECT_EQ(count_list(STATUS_ACTORS), 0);
    EXPECT_EQ(count_picture(904), 1);
    EXPECT_EQ(sprites[find_picture(904)].status, STATUS_SLEEPERS);
}

TEST_F(Lists, APadCarriesSpritesToItsPartnerAndLocksBothForAWhile)
{
    int16_t pad_a = -1;
    int16_t pad_b = -1;
    for (int16_t k = 0; k < SPRITE_LIMIT; k++)
    {
        // The two pads carry the same channel in their high tags; their sectors tell which is
        // which.
        if (sprites[k].status == STATUS_TRANSPORTERS && sprites[k].hitag == ACTOR_PAD_CHANNEL)
        {
            (sprites[k].sector == ACTOR_PAD_A ? pad_a : pad_b) = k;
        }
    }
    ASSERT_GE(pad_a, 0);
    ASSERT_GE(pad_b, 0);
    // A pad's owner field holds its partner's sprite number, and this is where sprites are sent.
    ASSERT_EQ(sprites[pad_a].owner, pad_b);
    ASSERT_EQ(actors[pad_a].state[4], 1) << "it lies on the floor";
    // The sprite starts 300 units off the room's middle, so a kept offset can be told from a
    // landing on the partner itself.
    int16_t thing = create_sprite(ACTOR_PAD_A, room_x(ACTOR_PAD_A, 2048 + 300), room_y(ACTOR_PAD_A, 2048),
                                  -1024, 4000, 0, 32, 32, 0, 0, 0, body, STATUS_PROJECTILES);
    run_tics(1);
    EXPECT_EQ(sprites[thing].sector, ACTOR_PAD_B);
    EXPECT_EQ(sprites[thing].x, room_x(ACTOR_PAD_B, 2048 + 300)) << "the offset is kept";
    EXPECT_EQ(sprites[thing].z, -1024) << "the height over the pad is kept";
    // The previous position moves along with the sprite, so nothing that reads both sees a leap
    // between the rooms.
    EXPECT_EQ(actors[thing].prev_x, sprites[thing].x);
    EXPECT_EQ(count_picture(1261), 2) << "a flash at both pads";
    // One trip locks both ends. Were the partner left open, the arrived sprite could be carried
    // straight back on the next tic.
    EXPECT_GT(actors[pad_a].state[0], 0);
    EXPECT_GT(actors[pad_b].state[0], 0);

    // A sprite standing still on the locked pad waits; the lock-out grows while it does.
    int16_t other = create_sprite(ACTOR_PAD_B, room_x(ACTOR_PAD_B, 1000), room_y(ACTOR_PAD_B, 1000), -512,
                                  4000, 0, 32, 32, 0, 0, 0, body, STATUS_PROJECTILES);
    run_tics(1);
    EXPECT_EQ(sprites[other].sector, ACTOR_PAD_B);
}

// A transporter that names itself as owner has nowhere to send anything, so both a sprite and a
// player in its sector must stay there over several tics.
TEST_F(Lists, ATransporterThatIsItsOwnPartnerMovesNothing)
{
    int16_t lone = -1;
    for (int16_t k = 0; k < SPRITE_LIMIT; k++)
    {
        if (sprites[k].status == STATUS_TRANSPORTERS && sprites[k].sector == ACTOR_LONE_PAD)
        {
            lone = k;
        }
    }
    ASSERT_GE(lone, 0);
    ASSERT_EQ(sprites[lone].owner, lone);
    int16_t thing = create_sprite(ACTOR_LONE_PAD, room_x(ACTOR_LONE_PAD, 2048), room_y(ACTOR_LONE_PAD, 2048),
                                  -1024, 4000, 0, 32, 32, 0, 0, 0, body, STATUS_PROJECTILES);
    move_player(ACTOR_LONE_PAD, 1024, 1024);
    run_tics(5);
    EXPECT_EQ(sprites[thing].sector, ACTOR_LONE_PAD);
    EXPECT_EQ(players[0].sector, ACTOR_LONE_PAD);
}

// Unlike a loose sprite, a player does not keep his offset: from (1024, 1024) in the first room he
// lands at 2048 in the second.
TEST_F(Lists, APlayerOnAPadIsTeleportedAndWhoeverStandsThereDies)
{
    move_player(ACTOR_PAD_A, 1024, 1024);
    run_tics(1);
    EXPECT_EQ(players[0].sector, ACTOR_PAD_B);
    EXPECT_EQ(sprites[body].sector, ACTOR_PAD_B);
    EXPECT_EQ(players[0].pos_x, room_x(ACTOR_PAD_B, 2048)) << "on the partner itself";
    EXPECT_EQ(players[0].pos_z, -9728);
    // The freeze keeps him from being sent back by the pad he has just landed on, which the second
    // tic checks.
    EXPECT_EQ(players[0].freeze_timer, 13);
    run_tics(1);
    EXPECT_EQ(players[0].sector, ACTOR_PAD_B) << "frozen, he stays";
}

TEST_F(Lists, ACrouchingPlayerDivesThroughTheSurface)
{
    // The eye starts 2048 above the floor here, not the usual 10240.
    move_player(ACTOR_SURFACE, 1024, 1024, 2048);
    input_rec in{};
    in.bits = 2;
    run_tics(1, in);
    const player_rec& p = players[0];
    EXPECT_EQ(p.sector, ACTOR_DEEP);
    EXPECT_EQ(p.pos_z, 0 + 1792) << "below the deep sector's ceiling";
    // The dive keeps the offset of 1024 in the new room, where a pad would put the player on its
    // partner.
    EXPECT_EQ(p.pos_x, room_x(ACTOR_DEEP, 1024));
    EXPECT_EQ(p.safe_x, room_x(ACTOR_DEEP, 1024));
    EXPECT_EQ(sprites[body].sector, ACTOR_DEEP);
    EXPECT_EQ(actor_events_starting("palette"), std::vector<std::string>{"palette p0"});
    EXPECT_EQ(count_picture(661), 9) << "bubbles going down";
}

// The stages share one player and run in order, so each one sets the health, place or switches it
// depends on.
TEST_F(Lists, PlayerSpritesByTable)
{
    max_player_health = 100;
    // God mode keeps the player whole.
    sprites[body].aux = 3;
    game_settings.god_mode = 1;
    run_tics(1);
    EXPECT_EQ(sprites[body].aux, 100);
    EXPECT_EQ(sprites[body].cstat, 257);
    EXPECT_EQ(players[0].jetpack_fuel, 1599);
    // Turned off again so that the later stages work on a player who can be hurt.
    game_settings.god_mode = 0;

    // Space kills a living player at once.
    floor_is_space_seam = [](int16_t sector) { return sector == ACTOR_SKY; };
    move_player(ACTOR_SKY, 2048, 2048);
    run_tics(1);
    EXPECT_EQ(actor_events_starting("kill"), std::vector<std::string>{"kill p0"});
    // Taken out at once, or the sky room would still count as space for whatever runs next.
    floor_is_space_seam = nullptr;

    // A dead player's eye follows his body and turns toward his killer.
    move_player(ACTOR_HALL, 2048, 2048);
    // The killer stands 1024 further along y and level in x, which is angle 512 on the circle of
    // 2048.
    int16_t killer = place_sprite(4000, ACTOR_HALL, 2048, 3072, 0);
    sprites[body].aux = 0;
    players[0].angle = 0;
    players[0].last_attacker = killer;
    run_tics(1);
    EXPECT_EQ(players[0].pos_z, sprites[body].z - 5120);
    EXPECT_EQ(players[0].angle, 256) << "half-way toward 512";
    EXPECT_EQ(sprites[body].angle, 256);

    // Watching a camera, the body stays where he stood.
    sprites[body].aux = 50;
    players[0].view_sprite = killer;
    // The body must take the safe position and the previous angle, so both get values that differ
    // from the current ones.
    players[0].safe_x = 4000;
    players[0].prev_angle = 300;
    run_tics(1);
    EXPECT_EQ(sprites[body].x, 4000);
    EXPECT_EQ(sprites[body].angle, 300);
}

TEST_F(Lists, ABigPlayerStompsASmallOneNearby)
{
    game_settings.player_count = 2;
    // The other player stands 2900 - 2048 = 852 units away on the same y.
    int16_t other = place_test_player(1, ACTOR_HALL, 2900, 2048, 0);
    sprites[other].vel_y = 1;
    // Both players must be on the chain, which ends in -1, for one to find the other.
    player_chain_next[0] = 1;
    player_chain_next[1] = -1;
    sprites[body].scale_y = 40;
    sprites[other].scale_x = 20;
    run_tics(1);
    EXPECT_EQ(players[0].stomp_timer, 1);
    EXPECT_EQ(players[0].stomp_target, other);
    EXPECT_EQ(players[0].weapon_raise, -1);
    // Stomping goes one way only: the small player does not start on the big one.
    EXPECT_EQ(players[1].stomp_timer, 0);
}

TEST_F(Lists, RespawnMarkersSpawnTwelveTicsAfterTheyWake)
{
    int16_t marker = place_sprite(9, ACTOR_HALL, 8000, 1024, 0, 0, 4000);
    ASSERT_EQ(sprites[marker].status, STATUS_SOUND_SPOTS);
    run_tics(30);
    EXPECT_EQ(sprites[marker].aux, 53) << "asleep until its channel fires";
    // Woken between tics; a wake by an earlier update of the tic counts that tic already.
    sprites[marker].aux = 54;
    // The counter goes from 54 to 66 in 12 tics with the marker still there; the thirteenth tic
    // finds 66 and spawns.
    run_tics(12);
    EXPECT_EQ(sprites[marker].status, STATUS_SOUND_SPOTS);
    run_tics(1);
    EXPECT_EQ(sprites[marker].status, FREE_LIST);
    EXPECT_EQ(count_picture(4000), 2) << "its high tag's picture, beside the map's piece";

    int16_t bad = place_sprite(9, ACTOR_HALL, 8000, 3072, 0, 0, -5);
    // Set straight to 66, so the very next tic is the one that spawns.
    sprites[bad].aux = 66;
    int32_t before = count_list(STATUS_SCENERY) + count_list(STATUS_ACTORS);
    run_tics(1);
    EXPECT_EQ(sprites[bad].status, FREE_LIST) << "a bad picture spawns nothing";
    EXPECT_EQ(count_list(STATUS_SCENERY) + count_list(STATUS_ACTORS), before);
}

TEST_F(Lists, RandomSoundSpotsCountTheSameOnEveryMachine)
{
    sound_table[30].flags = SOUND_NO_ATTENUATION;
    // The low tag 30 matches the sound entry set above; the high tag 2 differs from the -1 of the
    // broken spot.
    int16_t spot = place_sprite(5, ACTOR_HALL, 6000, 2048, 0, 30, 2);
    int16_t broken = place_sprite(5, ACTOR_HALL, 7000, 2048, 0, 30, -1);
    run_tics(1);
    // The wait is 1040 give or take up to 1039, so it lies from 1 to 2079 and is never 0.
    EXPECT_GE(actors[spot].state[4], 1040 - 1039);
    EXPECT_LE(actors[spot].state[4], 2079);
    EXPECT_EQ(actors[broken].state[4], 0) << "no sound numbers to choose from";
    int32_t wait = actors[spot].state[4];
    run_tics(3);
    EXPECT_EQ(actors[spot].state[4], wait - 3);
}
