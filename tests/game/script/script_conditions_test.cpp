// The interpreter's conditions, each compiled into "<condition> debug 1 else debug 0" and
// run on the bench's map against the sprite, actor and player records it tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/script/script_run.h"
#include "game/script/script_seams.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "tests/game/script/script_harness.h"

namespace
{
// The cases of one test share a single body sprite, player 0 and the static seam answers, which
// test() rebuilds before every run. It does not put back game_settings, is_enemy_seam or
// players[1], so what a case writes there is still in force for the cases after it in the same
// test.
class ScriptConditions : public ScriptBench
{
protected:
    // Runs the condition once for a fresh actor (set up by the case) and answers its test.
    bool test(const std::string& condition, const std::function<void(int16_t)>& setup,
              int32_t distance = FAR_AWAY, int16_t picture = TEST_ACTOR, int16_t room = ROOM_YARD)
    {
        // The picture number is also the actor number in the script, so the compiled code belongs
        // to the sprite made below: picture 53 with "ifrespawn" gives "actor 53 ifrespawn debug 1
        // else debug 0". The script holds one condition and prints exactly one digit per tic.
        compile("actor " + std::to_string(picture) + " " + condition +
                " debug 1 else debug 0\nenda");
        // Installed anew for each call, because a case may take the seams away with
        // script_seams_reset() in its setup.
        record_seams();
        int16_t i = add_actor(picture, room);
        // reset_player() zeroes the hitscan answers, but the shooting test fills them before it
        // calls test(). They are carried over the reset here; without this, every shot would
        // answer 0.
        int32_t answers[3] = {hitscan_answers[0], hitscan_answers[1], hitscan_answers[2]};
        reset_player();
        for (int k = 0; k < 3; k++)
        {
            hitscan_answers[k] = answers[k];
        }
        // The setup runs after the resets and after the actor exists, so it has the last word on
        // any field, answer or seam that the condition reads.
        setup(i);
        // One tic is enough. State left by it, such as hitscan_calls or the picked weapons, can
        // still be read after test() returns, since the reset comes at the start of the next call
        // and not at the end of this one.
        std::string out = run(i, 1, distance);
        release_sprite(i);
        // Without this check a script that printed nothing, or printed twice, would simply read as
        // "false" and satisfy each case that expects false.
        EXPECT_TRUE(out == "1\n" || out == "0\n") << condition << ": " << out;
        return out == "1\n";
    }
};

bool everyone_is_enemy(int16_t)
{
    return true;
}

// Serves both the floor and the ceiling seam. Only the court answers true, which leaves the other
// rooms as counterexamples.
bool court_is_space(int16_t sector)
{
    return sector == ROOM_COURT;
}

// For cases that the freshly reset actor and player already decide.
void nothing(int16_t)
{
}
}

TEST_F(ScriptConditions, ActorStateAndSpriteFields)
{
    // Where a condition has a limit, neighbouring values show which side the limit itself falls
    // on: ifactioncount 3 and ifcount 5 hold at the number itself, and ifstrength 10 holds at 10
    // but no longer at 11.
    const struct
    {
        const char* condition;
        std::function<void(int16_t)> setup;
        bool holds;
    } cases[] = {
        {"ifrnd 255", nothing, true},
        {"ifai 77", [](int16_t i) { actors[i].state[STATE_AI] = 77; }, true},
        {"ifai 77", [](int16_t i) { actors[i].state[STATE_AI] = 78; }, false},
        {"ifaction -9", [](int16_t i) { actors[i].state[STATE_ACTION] = -9; }, true},
        {"ifactioncount 3", [](int16_t i) { actors[i].state[STATE_ACTION_COUNT] = 3; }, true},
        {"ifactioncount 3", [](int16_t i) { actors[i].state[STATE_ACTION_COUNT] = 2; }, false},
        {"ifmove -4", [](int16_t i) { actors[i].state[STATE_MOVE] = -4; }, true},
        {"ifcount 5", [](int16_t i) { actors[i].state[STATE_COUNT] = 5; }, true},
        {"ifcount 5", [](int16_t i) { actors[i].state[STATE_COUNT] = 4; }, false},
        {"ifactor 1000", nothing, true},
        {"ifactor 1001", nothing, false},
        {"ifstrength 10", [](int16_t i) { sprites[i].aux = 10; }, true},
        {"ifstrength 10", [](int16_t i) { sprites[i].aux = 11; }, false},
        {"ifwasweapon 50", [](int16_t i) { actors[i].hit_picture = 50; }, true},
        {"ifspawnedby 50", [](int16_t i) { actors[i].hit_picture = 51; }, false},
        {"ifdead", [](int16_t i) { sprites[i].aux = -1; }, true},
        {"ifdead", [](int16_t i) { sprites[i].aux = 0; }, false},
        {"ifactornotstayput", [](int16_t i) { actors[i].stay_sector = -1; }, true},
        {"ifactornotstayput", [](int16_t i) { actors[i].stay_sector = 2; }, false},
        {"ifspritepal 5", [](int16_t i) { sprites[i].palette = 5; }, true},
        {"ifgapzl 32",
         [](int16_t i) {
             // Heights in the script count 256 z units each, and z grows downward. The gap is 0 -
             // (-8191) = 8191, just short of 32 * 256 = 8192, so it is less than 32.
             actors[i].ceiling_z = -8191;
             actors[i].floor_z = 0;
         },
         true},
        {"ifgapzl 32",
         [](int16_t i) {
             // A gap of exactly 8192 is no longer less than 32. The two distance conditions below
             // include their limit instead: 8 * 256 = 2048 above the floor passes and 2049 fails,
             // and 4 * 256 = 1024 below the ceiling passes and 1025 fails.
             actors[i].ceiling_z = -8192;
             actors[i].floor_z = 0;
         },
         false},
        {"iffloordistl 8", [](int16_t i) { sprites[i].z = -2048; }, true},
        {"iffloordistl 8", [](int16_t i) { sprites[i].z = -2049; }, false},
        {"ifceilingdistl 4", [](int16_t i) { sprites[i].z = -32768 + 1024; }, true},
        {"ifceilingdistl 4", [](int16_t i) { sprites[i].z = -32768 + 1025; }, false},
        {"ifnotmoving", [](int16_t i) { actors[i].move_result = static_cast<int16_t>(0x8003); }, true},
        {"ifnotmoving", [](int16_t i) { actors[i].move_result = static_cast<int16_t>(0xC003); }, true},
        {"ifnotmoving", [](int16_t i) { actors[i].move_result = 0x4001; }, false},
    };
    // The last three rows turn on the top two bits of move_result: the values 2 (0x8003) and 3
    // (0xC003) count as not moving, while 1 (0x4001) does not.
    for (const auto& c : cases)
    {
        EXPECT_EQ(test(c.condition, c.setup), c.holds) << c.condition;
    }
    // The player's body counts as dead from 0 down.
    EXPECT_TRUE(test("ifdead", [](int16_t i) { sprites[i].aux = 0; }, FAR_AWAY, PICTURE_PLAYER));
    // The picture decides the limit: at 0 the ordinary actor in the table is still alive, whereas
    // a sprite with the player's picture needs at least 1.
    EXPECT_FALSE(test("ifdead", [](int16_t i) { sprites[i].aux = 1; }, FAR_AWAY, PICTURE_PLAYER));
}

// ifrnd 0 should hold for one value in 256, so 25600 tics give about 100 hits. The bounds of 60
// and 140 lie some four standard deviations (about 10 each) away, and SetUp() fixes the random
// seed, so the count repeats from run to run.
TEST_F(ScriptConditions, RandomOneInTwoHundredFiftySix)
{
    // There is no else branch, so a miss prints nothing and the length of the output counts the
    // hits.
    compile("actor 1000 ifrnd 0 debug 1\nenda");
    int16_t i = add_actor();
    std::string out = run(i, 25600);
    // Each hit prints "1" and a newline, two characters.
    size_t hits = out.size() / 2;
    EXPECT_GT(hits, 60u);
    EXPECT_LT(hits, 140u);
}

TEST_F(ScriptConditions, SectorsWaterSkyAndSpace)
{
    // Set once for the whole table, since record_seams() does not assign these two pointers.
    floor_is_space_seam = court_is_space;
    ceiling_is_space_seam = court_is_space;
    // ifonwater wants the pool, whose lotag is 1, and a sprite less than 8192 above the floor at z
    // 0, hence the pair -8191 and -8192. ifinwater wants the tank with lotag 2, and ifoutside
    // follows the ceiling flag that bench_map() sets on the court.
    const struct
    {
        const char* condition;
        int16_t room;
        int32_t z;
        bool holds;
    } cases[] = {
        {"ifonwater", ROOM_POOL, 0, true},
        {"ifonwater", ROOM_POOL, -8191, true},
        {"ifonwater", ROOM_POOL, -8192, false},
        {"ifonwater", ROOM_YARD, 0, false},
        {"ifinwater", ROOM_TANK, 0, true},
        {"ifinwater", ROOM_POOL, 0, false},
        {"ifoutside", ROOM_COURT, 0, true},
        {"ifoutside", ROOM_YARD, 0, false},
        {"ifinspace", ROOM_COURT, 0, true},
        {"ifinspace", ROOM_YARD, 0, false},
        {"ifinouterspace", ROOM_COURT, 0, true},
        {"ifinouterspace", ROOM_TANK, 0, false},
    };
    for (const auto& c : cases)
    {
        int32_t z = c.z;
        // Only z is changed; x and y stay where add_actor() put the sprite in the room.
        EXPECT_EQ(test(c.condition, [z](int16_t i) { sprites[i].z = z; }, FAR_AWAY, TEST_ACTOR,
                       c.room),
                  c.holds)
            << c.condition << " in room " << c.room;
    }
}

TEST_F(ScriptConditions, AwayFromWallTestsTheFourCorners)
{
    // The corners lie somewhat more than 100 and less than 120 units out from the sprite. At y 100
    // two of them fall off the map's edge at 0, and at y 120 all four are still in the yard. At
    // (7000, 8150) they pass y 8192, where the yard ends and another room begins, and that fails
    // as well.
    const struct
    {
        int32_t x, y;
        bool holds;
    } cases[] = {
        {2048, 2048, true}, {100, 2048, false}, {4000, 100, false}, {4000, 120, true},
        {8000, 4000, true}, {7000, 8150, false},
    };
    for (const auto& c : cases)
    {
        int32_t x = c.x;
        int32_t y = c.y;
        EXPECT_EQ(test("ifawayfromwall", [x, y](int16_t i) { set_sprite_position(i, x, y, 0); }),
                  c.holds)
            << c.x << "," << c.y;
    }
}

TEST_F(ScriptConditions, SeamAnswersAndSettings)
{
    // ifsquished accepts the answer 1 but not 2, so a nonzero answer alone is not enough. For
    // ifhitspace the second row sets every input bit except 29, which shows that no other key is
    // taken for it.
    const struct
    {
        const char* condition;
        std::function<void(int16_t)> setup;
        bool holds;
    } cases[] = {
        {"ifhitweapon", [](int16_t) { take_hit_answer = 5; }, true},
        {"ifhitweapon", [](int16_t) { take_hit_answer = -1; }, false},
        {"ifsquished", [](int16_t) { squished_answer = 1; }, true},
        {"ifsquished", [](int16_t) { squished_answer = 2; }, false},
        {"ifhitspace", [](int16_t) { tic_input[0].bits = 1u << 29; }, true},
        {"ifhitspace", [](int16_t) { tic_input[0].bits = ~(1u << 29); }, false},
        {"ifmultiplayer", [](int16_t) { game_settings.player_count = 2; }, true},
        {"ifmultiplayer", [](int16_t) { game_settings.player_count = 1; }, false},
        {"ifnosounds", [](int16_t) { sound_owner = -1; }, true},
        {"ifnosounds", [](int16_t i) { sound_owner = i; }, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(test(c.condition, c.setup), c.holds) << c.condition;
    }
    // Without the seams the answers are: no hit, not squished, no input, no sounds.
    for (const char* condition : {"ifhitweapon", "ifsquished", "ifhitspace"})
    {
        // The setup removes the seams after test() has installed them, so this run goes without,
        // and the next call of test() installs them again.
        EXPECT_FALSE(test(condition, [](int16_t) { script_seams_reset(); })) << condition;
    }
    EXPECT_TRUE(test("ifnosounds", [](int16_t) { script_seams_reset(); }));
}

TEST_F(ScriptConditions, RespawnByTheKindOfSprite)
{
    // Each kind of sprite obeys one setting of its own: enemies the monsters, picture 53 the
    // inventory, and the other picture the items. Each pair has a row with just that setting on
    // and a row with the other two on, so reading the wrong setting fails at least one of them.
    const struct
    {
        int16_t picture;
        bool enemy;
        int32_t monsters, items, inventory;
        bool holds;
    } cases[] = {
        {TEST_ACTOR, true, 1, 0, 0, true},   {TEST_ACTOR, true, 0, 1, 1, false},
        {53, false, 0, 0, 1, true},          {53, false, 1, 1, 0, false},
        {TEST_ACTOR, false, 0, 1, 0, true},  {TEST_ACTOR, false, 1, 0, 1, false},
    };
    for (const auto& c : cases)
    {
        // Capturing the row by reference is sound because test() calls the setup before the loop
        // moves on. All four values are written for every row, as nothing in test() would clear
        // those of the row before.
        auto setup = [&c](int16_t) {
            is_enemy_seam = c.enemy ? everyone_is_enemy : nullptr;
            game_settings.respawn_monsters = c.monsters;
            game_settings.respawn_items = c.items;
            game_settings.respawn_inventory = c.inventory;
        };
        EXPECT_EQ(test("ifrespawn", setup, FAR_AWAY, c.picture), c.holds) << c.picture;
    }
}

TEST_F(ScriptConditions, PlayerHealthInventoryAndAngles)
{
    // The player's angle is 0 after the reset, and a circle has 2048 steps, so angle 2000 is only
    // 48 away and within 100, while 101 is not. Without a body ifphealthl is false, not an access
    // to sprite -1. For items 2, 3, 4, 7, 9 and 10 the amount must differ from the script's
    // number: 1 or 2 against 0 holds, 0 against 0 does not.
    const struct
    {
        const char* condition;
        std::function<void(int16_t)> setup;
        bool holds;
    } cases[] = {
        {"ifphealthl 50", [](int16_t) { sprites[body].aux = 49; }, true},
        {"ifphealthl 50", [](int16_t) { sprites[body].aux = 50; }, false},
        {"ifphealthl 50", [](int16_t) { players[0].body_sprite = -1; }, false},
        {"ifangdiffl 100", [](int16_t i) { sprites[i].angle = 2000; }, true},
        {"ifangdiffl 100", [](int16_t i) { sprites[i].angle = 101; }, false},
        {"ifpinventory 0 30", [](int16_t) { players[0].steroids_amount = 30; }, false},
        {"ifpinventory 0 30", [](int16_t) { players[0].steroids_amount = 29; }, true},
        {"ifpinventory 1 7", [](int16_t) { players[0].armour = 100; }, false},
        {"ifpinventory 1 100", [](int16_t) { players[0].armour = 7; }, true},
        {"ifpinventory 2 0", [](int16_t) { players[0].mask_amount = 1; }, true},
        {"ifpinventory 3 0", [](int16_t) { players[0].holo_amount = 0; }, false},
        {"ifpinventory 4 0", [](int16_t) { players[0].jetpack_fuel = 2; }, true},
        {"ifpinventory 7 0", [](int16_t) { players[0].night_vision_amount = 2; }, true},
        {"ifpinventory 9 0", [](int16_t) { players[0].medkit_amount = 2; }, true},
        {"ifpinventory 10 0", [](int16_t) { players[0].boots_amount = 2; }, true},
        {"ifpinventory 5 0", [](int16_t) { players[0].boots_amount = 2; }, false},
        {"ifpinventory 6 0",
         [](int16_t i) {
             // Item 6 asks for the key that matches the actor's palette and ignores the script's
             // number. Palette 21 is served by the bit of value 2.
             sprites[i].palette = 21;
             players[0].key_bits = 2;
         },
         true},
        {"ifpinventory 6 0",
         [](int16_t i) {
             // The bits of value 1 and 2 are both set, yet neither serves palette 23.
             sprites[i].palette = 23;
             players[0].key_bits = 3;
         },
         false},
        {"ifpinventory 6 0",
         [](int16_t i) {
             // Even with the three lowest key bits set, a palette that has no key of its own gets
             // false.
             sprites[i].palette = 5;
             players[0].key_bits = 7;
         },
         false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(test(c.condition, c.setup), c.holds) << c.condition;
    }
}

TEST_F(ScriptConditions, PlayerStatesOfIfp)
{
    // Apart from the last two rows, each row asks for a single flag. By vel_x the player's motion
    // splits into 0 to 7 standing, 8 and up going forward, and -8 and down going backward; input
    // bit 5 then tells walking from running.
    const struct
    {
        int32_t flags;
        std::function<void(int16_t)> setup;
        bool holds;
    } cases[] = {
        {0x1, [](int16_t i) { sprites[i].vel_x = 7; }, true},
        {0x1, [](int16_t i) { sprites[i].vel_x = -1; }, false},
        {0x2, [](int16_t i) { sprites[i].vel_x = 8; }, true},
        {0x2,
         [](int16_t i) {
             sprites[i].vel_x = 8;
             // The same speed with the run key held is no longer a walk; the next row shows it
             // under flag 0x4.
             tic_input[0].bits = 1u << 5;
         },
         false},
        {0x4,
         [](int16_t i) {
             sprites[i].vel_x = 8;
             tic_input[0].bits = 1u << 5;
         },
         true},
        {0x8,
         [](int16_t) {
             // Both parts are needed: the row after this one holds the key without standing on the
             // ground and fails.
             players[0].on_ground = 1;
             tic_input[0].bits = 1u << 1;
         },
         true},
        {0x8, [](int16_t) { tic_input[0].bits = 1u << 1; }, false},
        {0x10, [](int16_t) { players[0].vel_z = 2049; }, true},
        {0x10,
         [](int16_t) {
             players[0].vel_z = 2049;
             // A fall only counts while no jump is under way, even at the same downward speed of
             // 2049.
             players[0].jump_counter = 1;
         },
         false},
        {0x20, [](int16_t) { players[0].jump_counter = 349; }, true},
        {0x20, [](int16_t) { players[0].jump_counter = 348; }, false},
        {0x40, [](int16_t) { players[0].pos_z = -0x3001; }, true},
        {0x40, [](int16_t) { players[0].pos_z = -0x3000; }, false},
        {0x80, [](int16_t i) { sprites[i].vel_x = -8; }, true},
        {0x100,
         [](int16_t i) {
             sprites[i].vel_x = -8;
             tic_input[0].bits = 1u << 5;
         },
         true},
        {0x100, [](int16_t i) { sprites[i].vel_x = -7; }, false},
        {0x200, [](int16_t) { players[0].quick_kick_timer = 1; }, true},
        {0x200, [](int16_t) { players[0].weapon_step = 1; }, true},
        {0x200,
         [](int16_t) {
             // weapon_step counts as a kick only with weapon 0 in hand, as in the row above; with
             // weapon 1 it is an ordinary shot. A running quick_kick_timer is enough by itself.
             players[0].weapon = 1;
             players[0].weapon_step = 1;
         },
         false},
        {0x400, [](int16_t) { sprites[body].scale_x = 31; }, true},
        {0x400, [](int16_t) { sprites[body].scale_x = 32; }, false},
        {0x800, [](int16_t) { players[0].jetpack_on = 1; }, true},
        {0x1000, [](int16_t) { players[0].steroids_amount = 399; }, true},
        {0x1000, [](int16_t) { players[0].steroids_amount = 400; }, false},
        {0x2000, [](int16_t) { players[0].on_ground = 1; }, true},
        {0x4000, nothing, true},
        {0x4000, [](int16_t) { players[0].ending_timer = 1; }, false},
        {0x4000, [](int16_t) { sprites[body].scale_x = 32; }, false},
        {0x8000, [](int16_t) { sprites[body].aux = 0; }, true},
        {0x8000, nothing, false},
        // Facing: the player at (1024, 1024), the actor at (2048, 2048), at angle 256 from him.
        {0x10000, [](int16_t) { players[0].angle = 383; }, true},
        {0x10000, [](int16_t) { players[0].angle = 384; }, false},
        {0x10000, [](int16_t) { players[0].angle = 2048 - 128 + 256; }, false},
        {0x10000, [](int16_t) { players[0].angle = 129; }, true},
        // Any flagged state will do; no flag is false.
        {0x8001, [](int16_t i) { sprites[i].vel_x = 3; }, true},
        {0, [](int16_t i) { sprites[i].vel_x = 3; }, false},
    };
    // The shrunken state 0x400 needs a scale below 32 and the living state 0x4000 one above it, so
    // at exactly 32 neither holds. Facing means fewer than 128 steps off angle 256: 383 and 129
    // are 127 away and pass, 384 is 128 away and fails, and 2048 - 128 + 256 = 2176 wraps to 128,
    // also 128 away.
    for (const auto& c : cases)
    {
        // The script gets the flags in decimal, so 0x8001 is compiled as "ifp 32769"; the failure
        // message prints them in hex, to match the table.
        EXPECT_EQ(test("ifp " + std::to_string(c.flags), c.setup), c.holds) << std::hex << c.flags;
    }
}

TEST_F(ScriptConditions, FacingForAPlayerSpriteAsksTheOtherPlayer)
{
    // These writes outlast all the calls below, because reset_player() rewrites only players[0].
    game_settings.player_count = 2;
    players[1].pos_x = 1024;
    players[1].pos_y = 5000;
    auto setup = [](int16_t i) {
        // The tested sprite wears the player's picture and stands where player 0 stands, so that
        // the facing is measured from player 1 to this spot.
        set_sprite_position(i, 1024, 1024, 0);
        players[0].angle = 1024;  // away from everything that matters
    };
    script_other_player = 1;
    players[1].angle = 1536;  // from (1024, 5000) towards player 0 at (1024, 1024)
    EXPECT_TRUE(test("ifp 65536", setup, FAR_AWAY, PICTURE_PLAYER));
    // Half a circle round from 1536, so player 1 now looks straight away.
    players[1].angle = 512;
    EXPECT_FALSE(test("ifp 65536", setup, FAR_AWAY, PICTURE_PLAYER));
    // Player 1 faces the spot again, so the false answer can only come from there being no other
    // player to ask.
    script_other_player = -1;
    players[1].angle = 1536;
    EXPECT_FALSE(test("ifp 65536", setup, FAR_AWAY, PICTURE_PLAYER));
}

TEST_F(ScriptConditions, DistanceConditionsStartTheSleepCountdownWhenFar)
{
    // Beyond a distance of 16384 a sleep timer of 0 is started, whichever way the condition turns
    // out. 16384 itself is not far enough, and a timer already running, as with 7, is not started
    // over.
    const struct
    {
        const char* condition;
        int32_t distance;
        int16_t timer_before;
        bool holds;
        int16_t timer_after;
    } cases[] = {
        {"ifpdistl 1000", 999, 0, true, 0},
        {"ifpdistl 1000", 1000, 0, false, 0},
        {"ifpdistg 1000", 1001, 0, true, 0},
        {"ifpdistg 20000", 16385, 0, false, SCRIPT_SLEEP_TIME},
        {"ifpdistl 20000", 16385, 0, true, SCRIPT_SLEEP_TIME},
        {"ifpdistl 20000", 16384, 0, true, 0},
        {"ifpdistl 20000", 16385, 7, true, 7},
    };
    for (const auto& c : cases)
    {
        // Done by hand and not through test(), which releases the sprite before its sleep timer
        // could be read.
        compile(std::string("actor 1000 ") + c.condition + " debug 1 else debug 0\nenda");
        int16_t i = add_actor();
        actors[i].sleep_timer = c.timer_before;
        EXPECT_EQ(run(i, 1, c.distance), c.holds ? "1\n" : "0\n") << c.condition << " " << c.distance;
        // The timer also counts down at the end of the tic when it was set.
        int16_t after = c.timer_after > 1 ? static_cast<int16_t>(c.timer_after - 1) : c.timer_after;
        EXPECT_EQ(actors[i].sleep_timer, after) << c.condition << " " << c.distance;
        release_sprite(i);
    }
    // The rule follows the branch: a sleeptime in the branch is seen by it.
    compile("actor 1000 ifpdistg 1 sleeptime 0\nenda");
    int16_t i = add_actor();
    actors[i].sleep_timer = 40;
    // The branch first clears the 40, and the distance rule then finds 0 and starts the timer. In
    // the opposite order the rule would see 40, do nothing, and the timer would end at 0.
    run(i, 1, 20000);
    EXPECT_EQ(actors[i].sleep_timer, SCRIPT_SLEEP_TIME - 1);
}

TEST_F(ScriptConditions, WeaponsTakenOnceInCooperativeGames)
{
    auto in_game = [](int16_t) {
        game_settings.game_mode = MODE_COOPERATIVE;
        game_settings.player_count = 2;
    };
    // The picture goes into slot 3 with a count of 4, so it is the last entry in use; lowering the
    // count to 3 is enough to put it out of reach.
    auto taken = [in_game](int16_t i) {
        in_game(i);
        players[0].picked_weapons[3] = TEST_ACTOR;
        players[0].picked_count = 4;
    };
    // Must come first: in_game changes the settings, and test() does not change them back.
    EXPECT_FALSE(test("ifgotweaponce 1", nothing)) << "alone: never";
    EXPECT_EQ(players[0].picked_count, 0);
    // With the argument 1 the condition also enters the picture in the player's list, as the next
    // two checks show; with 0 it only asks whether it is there.
    EXPECT_TRUE(test("ifgotweaponce 1", in_game));
    EXPECT_EQ(players[0].picked_count, 1);
    EXPECT_EQ(players[0].picked_weapons[0], TEST_ACTOR);
    // The entry made by the case before is already gone, since test() begins with a blank player
    // record.
    EXPECT_FALSE(test("ifgotweaponce 0", in_game)) << "not on the list";
    EXPECT_TRUE(test("ifgotweaponce 0", taken));
    EXPECT_FALSE(test("ifgotweaponce 0", [&](int16_t i) {
        taken(i);
        players[0].picked_count = 3;
    })) << "only the entries in use count";
    EXPECT_FALSE(test("ifgotweaponce 0", [&](int16_t i) {
        taken(i);
        // add_actor() makes each sprite its own owner, so this has to be undone on purpose.
        sprites[i].owner = body;
    })) << "only for a sprite that is its own owner";
    EXPECT_FALSE(test("ifgotweaponce 0", [&](int16_t i) {
        taken(i);
        game_settings.game_mode = 0;
    })) << "not in a game of mode 0";
    EXPECT_FALSE(test("ifgotweaponce 1", [&](int16_t i) {
        in_game(i);
        players[0].picked_count = MAX_PICKED_WEAPONS;
    })) << "a full list takes no more";
    EXPECT_EQ(players[0].picked_count, MAX_PICKED_WEAPONS);
}

TEST_F(ScriptConditions, SightOfThePlayerAndHisDecoy)
{
    // The player's body stands in the yard in view of the actor.
    EXPECT_TRUE(test("ifcanseetarget", nothing));
    // Compiled directly because the actor has to outlive the run: its seen position and sleep
    // timer are read afterwards.
    compile("actor 1000 ifcansee debug 1 else debug 0\nenda");
    int16_t i = add_actor();
    EXPECT_EQ(run(i), "1\n");
    EXPECT_EQ(actors[i].seen_x, sprites[body].x);
    EXPECT_EQ(actors[i].seen_y, sprites[body].y);
    EXPECT_EQ(actors[i].sleep_timer, SCRIPT_SLEEP_TIME - 1) << "seen: awake again";

    // A decoy in sight is looked at first.
    int16_t decoy = create_sprite(ROOM_YARD, 3000, 1000, 0, PICTURE_PLAYER, 0, 42, 36, 0, 0, 0,
                                  -1, STATUS_PLAYERS);
    // Creating the sprite is not enough; the player's record has to name it as his decoy.
    players[0].holo_sprite = decoy;
    EXPECT_EQ(run(i), "1\n");
    // The body stands at x 1024, so 3000 can only have come from the decoy.
    EXPECT_EQ(actors[i].seen_x, 3000);

    // From the vault nothing is in sight; ifcanseetarget also needs the body.
    release_sprite(i);
    i = add_actor(TEST_ACTOR, ROOM_VAULT);
    // The decoy sprite still stands in the yard, but the player no longer points to it.
    players[0].holo_sprite = -1;
    actors[i].state[STATE_COUNT] = 1;  // the spot search looks only every 64th tic
    EXPECT_EQ(run(i), "0\n");
    EXPECT_FALSE(test("ifcanseetarget", [](int16_t) { players[0].body_sprite = -1; }));
}

TEST_F(ScriptConditions, ShootingNeedsAClearLineThreeTimes)
{
    // Up to a distance of 1024 no line is tested. Beyond it three hitscans must each exceed 768,
    // and the first failure ends the test, which is what the call counts show. An answer of
    // 0x40000000 settles it as true at once. A big enemy needs more than 3084 on the first two
    // lines, while 769 is still enough on the third.
    const struct
    {
        int32_t distance;
        bool big;
        int32_t answers[3];
        int16_t hit_sprite_picture;  // 0: no sprite hit
        bool holds;
        int32_t calls;
    } cases[] = {
        {1024, false, {0, 0, 0}, 0, true, 0},
        {1025, false, {769, 769, 769}, 0, true, 3},
        {1025, false, {768, 769, 769}, 0, false, 1},
        {1025, false, {769, 768, 769}, 0, false, 2},
        {1025, false, {769, 769, 768}, 0, false, 3},
        {1025, false, {0x40000000, 0, 0}, 0, true, 1},
        {1025, false, {769, 0x40000000, 0}, 0, true, 2},
        {1025, false, {769, 769, 769}, 1000, false, 1},
        {1025, false, {769, 769, 769}, 1001, true, 3},
        {1025, true, {3084, 5000, 5000}, 0, false, 1},
        {1025, true, {3085, 3085, 769}, 0, true, 3},
    };
    for (const auto& c : cases)
    {
        // Written before the call; test() carries them over its own reset.
        for (int k = 0; k < 3; k++)
        {
            hitscan_answers[k] = c.answers[k];
        }
        bool big = c.big;
        int16_t picture = c.hit_sprite_picture;
        EXPECT_EQ(test("ifcanshoottarget",
                       [big, picture](int16_t i) {
                           // The scale of 57 is the same in every row, so being an enemy is what
                           // brings in the larger limit.
                           is_enemy_seam = big ? everyone_is_enemy : nullptr;
                           sprites[i].scale_x = 57;
                           sprites[i].angle = 100;
                           hitscan_sprite = -1;
                           if (picture != 0)
                           {
                               // The hitscan is made to strike the body, which wears the picture
                               // of the row. Picture 1000 is the actor's own kind and blocks the
                               // shot at the first line; 1001 does not.
                               hitscan_sprite = body;
                               sprites[body].tile = picture;
                           }
                       },
                       c.distance),
                  c.holds)
            << c.answers[0] << " " << c.answers[1] << " " << c.answers[2];
        // run() zeroes the counter before each tic, so this is the number of lines tested for this
        // row alone.
        EXPECT_EQ(hitscan_calls, c.calls) << c.answers[0] << " " << c.answers[1];
        sprites[body].tile = PICTURE_PLAYER;
    }
}

TEST_F(ScriptConditions, BulletNearTurnsTheActorAside)
{
    EXPECT_FALSE(test("ifbulletnear", nothing));
    compile("actor 1000 ifbulletnear debug 1 else debug 0\nenda");
    int16_t i = add_actor();
    // A known starting angle, so that any turn shows.
    sprites[i].angle = 0;
    // A projectile east of the actor flying west at it.
    int16_t shot = create_sprite(ROOM_YARD, 3000, 2048, 0, 1, 0, 8, 8, 1024, 0, 0, -1,
                                 STATUS_PROJECTILES);
    sprites[shot].owner = i;
    EXPECT_EQ(run(i), "1\n");
    // Checks that the actor turned, not which way.
    EXPECT_NE(sprites[i].angle, 0);
}
