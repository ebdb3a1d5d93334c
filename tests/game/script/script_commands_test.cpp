// The interpreter's commands by family, compiled from source and run on the bench's map:
// the actor's own fields, the player record, health and respawn, falling, debris, sector
// mechanisms, and the calls other modules receive through the seams.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/src/keyboard.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/loop/timer_service.h"
#include "game/script/motion.h"
#include "game/script/script_run.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/script/script_harness.h"

namespace
{
// Fixture shared by the command tests. A case gives a script, prepares the actor and the player,
// runs one tic and reads the result from the global records. What the script asks of other modules
// is read from seam_calls, a list of text lines, so the tests compare both the wording and the
// order of the calls.
class ScriptCommands : public ScriptBench
{
protected:
    // Compiles the body as actor 1000, runs one tic for a fresh actor set up by the case and
    // hands the actor to the check.
    void check(const std::string& body, const std::function<void(int16_t)>& setup,
               const std::function<void(int16_t)>& expect, int32_t distance = FAR_AWAY)
    {
        // The order matters: the setup runs after add_actor and reset_player, so the values a case
        // plants are not overwritten, and it comes before run, so the script sees them.
        compile_actor(body);
        record_seams();
        int16_t i = add_actor();
        reset_player();
        setup(i);
        run(i, 1, distance);
        expect(i);
        // A script may have freed its own actor during the tic; one already on the free list must
        // not be released a second time.
        if (sprites[i].status != FREE_LIST)
        {
            release_sprite(i);
        }
    }

    // Joins the recorded calls with a newline after each line. No calls give an empty string,
    // which is how a case states that a command stayed silent.
    std::string calls()
    {
        std::string out;
        for (const std::string& line : seam_calls)
        {
            out += line + "\n";
        }
        return out;
    }
};

// Answers yes for whatever sprite is asked about, so the falling cases run with the test actor
// counted as an enemy.
bool everyone_is_enemy(int16_t)
{
    return true;
}

// The setup for cases that need nothing beyond what add_actor and reset_player leave behind.
void nothing(int16_t)
{
}
}

TEST_F(ScriptCommands, TheActorsOwnFields)
{
    // The picture height of 100 feeds the sizeto cases below: their limits are worked out from
    // (100 + 8) x repeat x 4, so another height would change which of them may grow.
    set_test_tile(TEST_ACTOR, 32, 100);
    const struct
    {
        // Several values are chosen to overflow their field. Strength is kept in 16 signed bits,
        // so 70000 becomes 4464, and clipdist in 8 bits, so 300 becomes 44. cstator merges bits:
        // 257 | 4096 = 4353.
        const char* body;
        std::function<void(int16_t)> setup;
        std::function<void(int16_t)> expect;
    } cases[] = {
        {"strength 70000", nothing, [](int16_t i) { EXPECT_EQ(sprites[i].aux, 70000 - 65536); }},
        {"strength 5 addstrength -7", nothing, [](int16_t i) { EXPECT_EQ(sprites[i].aux, -2); }},
        {"cstat 257 cstator 4096", nothing, [](int16_t i) { EXPECT_EQ(sprites[i].cstat, 4353); }},
        {"clipdist 300", nothing, [](int16_t i) { EXPECT_EQ(sprites[i].clipdist, 44); }},
        {"sizeat 40 50", nothing,
         [](int16_t i) {
             EXPECT_EQ(sprites[i].scale_x, 40);
             EXPECT_EQ(sprites[i].scale_y, 50);
         }},
        {"cactor 1001", nothing, [](int16_t i) { EXPECT_EQ(sprites[i].tile, 1001); }},
        {"sleeptime 300", nothing,
         [](int16_t i) { EXPECT_EQ(actors[i].sleep_timer, 299) << "counted down at the end"; }},
        {"count 9 resetactioncount", [](int16_t i) { actors[i].state[STATE_ACTION_COUNT] = 4; },
         [](int16_t i) {
             // The count is raised after the commands have run, so a value set by the script reads
             // one higher at the end of the tic. The action count is not raised here and stays at
             // 0.
             EXPECT_EQ(actors[i].state[STATE_COUNT], 10) << "9, and one by the tic's move";
             EXPECT_EQ(actors[i].state[STATE_ACTION_COUNT], 0);
         }},
        {"resetcount", [](int16_t i) { actors[i].state[STATE_COUNT] = 30; },
         [](int16_t i) { EXPECT_EQ(actors[i].state[STATE_COUNT], 1); }},
        // spritepal keeps the old palette; getlastpal brings it back and forgets it.
        {"spritepal 9", [](int16_t i) { sprites[i].palette = 4; },
         [](int16_t i) {
             EXPECT_EQ(sprites[i].palette, 9);
             // The saved palette lives in saved_angle, so a script that changes palettes also
             // changes this field.
             EXPECT_EQ(actors[i].saved_angle, 4);
         }},
        {"spritepal 9 getlastpal", [](int16_t i) { sprites[i].palette = 4; },
         [](int16_t i) {
             EXPECT_EQ(sprites[i].palette, 4);
             EXPECT_EQ(actors[i].saved_angle, 0);
         }},
        // sizeto: one step a tic; the y repeat only grows while the picture fits the room.
        {"sizeto 40 40",
         [](int16_t i) {
             sprites[i].scale_x = 32;
             sprites[i].scale_y = 32;
         },
         [](int16_t i) {
             // A repeat moves by one towards its target, here 32 to 33 with 40 asked for; reaching
             // 40 takes eight tics.
             EXPECT_EQ(sprites[i].scale_x, 33);
             EXPECT_EQ(sprites[i].scale_y, 33) << "(100 + 8) x 32 x 4 < 32768";
         }},
        {"sizeto 20 80",
         [](int16_t i) {
             sprites[i].scale_x = 32;
             sprites[i].scale_y = 76;
         },
         [](int16_t i) {
             // The two axes are handled apart: x shrinks from 32 to 31 in the same tic in which y
             // is refused. For y the product is 108 x 76 x 4 = 32832, just over the limit, while
             // 75 would give 32400.
             EXPECT_EQ(sprites[i].scale_x, 31);
             EXPECT_EQ(sprites[i].scale_y, 76) << "(100 + 8) x 76 x 4 >= 32768";
         }},
        {"sizeto 32 10", [](int16_t i) { sprites[i].scale_y = 76; },
         [](int16_t i) { EXPECT_EQ(sprites[i].scale_y, 75) << "shrinking is always allowed"; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        check(c.body, c.setup, c.expect);
    }
}

TEST_F(ScriptCommands, PalettesOfThePlayerPicture)
{
    // The script for picture 1405 is the one that runs here. The player picture takes the new
    // palette like other actors but leaves saved_angle as it was.
    compile("actor 1405 spritepal 9\nenda\nactor 1000 getlastpal\nenda");
    int16_t i = add_actor(PICTURE_PLAYER);
    sprites[i].palette = 4;
    // 77 is a marker that neither command would write by itself, so a later look at saved_angle
    // tells whether the field was touched.
    actors[i].saved_angle = 77;
    run(i);
    EXPECT_EQ(sprites[i].palette, 9);
    EXPECT_EQ(actors[i].saved_angle, 77) << "the player picture keeps no palette";

    // The new script replaces the old one while the same sprite goes on being used, so the fields
    // are planted again before each run.
    compile("actor 1405 getlastpal\nenda");
    players[3].body_pal = 12;
    // For the player picture vel_y holds the player number. 3 is a real player and gives his
    // body_pal, 12; 16 and -1 lie outside the player range, so the palette stays 4. The marker in
    // saved_angle is never taken as a palette, yet it is cleared in all three cases.
    for (int16_t owner : {3, 16, -1})
    {
        sprites[i].palette = 4;
        sprites[i].vel_y = owner;
        actors[i].saved_angle = 77;
        run(i);
        EXPECT_EQ(sprites[i].palette, owner == 3 ? 12 : 4) << owner;
        EXPECT_EQ(actors[i].saved_angle, 0);
    }
}

TEST_F(ScriptCommands, ThePlayerRecord)
{
    const struct
    {
        // The member body is the script text. In the setups below, sprites[body] means the
        // player's sprite supplied by the bench, not this member.
        const char* body;
        std::function<void(int16_t)> setup;
        std::function<void(int16_t)> expect;
    } cases[] = {
        {"palfrom 8 300 2", nothing,
         [](int16_t) {
             // The arguments are time, red, green and blue. The colours are kept in 8 bits, so 300
             // becomes 44, and the blue left out of the script counts as 0.
             EXPECT_EQ(players[0].tint_time, 8);
             EXPECT_EQ(players[0].tint_r, 44);
             EXPECT_EQ(players[0].tint_g, 2);
             EXPECT_EQ(players[0].tint_b, 0);
         }},
        {"tip", nothing, [](int16_t) { EXPECT_EQ(players[0].tip_timer, 26); }},
        {"addkills 3", [](int16_t) { players[0].kills = 254; },
         [](int16_t i) {
             // The kill count wraps in 8 bits: 254 + 3 = 257 leaves 1.
             EXPECT_EQ(players[0].kills, 1);
             EXPECT_EQ(actors[i].stay_sector, -1);
         }},
        {"endofgame 52", nothing,
         [](int16_t) {
             // The argument goes straight into the ending timer, while -1 in ending_sound marks
             // that no sound has been chosen.
             EXPECT_EQ(players[0].ending_timer, 52);
             EXPECT_EQ(players[0].ending_sound, -1);
             EXPECT_EQ(game_settings.end_of_game, 1);
         }},
        {"pkick", nothing, [](int16_t) { EXPECT_EQ(players[0].quick_kick_timer, 14); }},
        {"pkick", [](int16_t) { players[0].quick_kick_timer = 3; },
         [](int16_t) { EXPECT_EQ(players[0].quick_kick_timer, 3); }},
        {"pstomp", nothing,
         [](int16_t i) {
             // A stomp starts the timer at 1, lowers the weapon and remembers the actor as the
             // target. The cases after this one show the exceptions: a weapon_raise already at 5
             // is kept, a player sprite with a scale_x of 39 does not stomp, and a stomp already
             // under way takes no new target.
             EXPECT_EQ(players[0].stomp_timer, 1);
             EXPECT_EQ(players[0].weapon_raise, -1);
             EXPECT_EQ(players[0].stomp_target, i);
         }},
        {"pstomp", [](int16_t) { players[0].weapon_raise = 5; },
         [](int16_t) { EXPECT_EQ(players[0].weapon_raise, 5); }},
        {"pstomp", [](int16_t) { sprites[body].scale_x = 39; },
         [](int16_t) { EXPECT_EQ(players[0].stomp_timer, 0) << "too small to stomp"; }},
        {"pstomp", [](int16_t) { players[0].stomp_timer = 4; },
         [](int16_t) { EXPECT_EQ(players[0].stomp_target, -1); }},
        // Inventory: amounts, the item they select, armour up to the health ceiling, keys.
        {"addinventory 0 30", nothing,
         [](int16_t) {
             // The number in the script is not the number of the selected item: addinventory 0
             // selects item 2, 7 selects 5, 9 selects 1 and 10 selects 7. Numbers 3 and 4 happen
             // to match.
             EXPECT_EQ(players[0].steroids_amount, 30);
             EXPECT_EQ(players[0].inventory_item, 2);
         }},
        {"addinventory 1 30", [](int16_t) { players[0].armour = 80; },
         [](int16_t) { EXPECT_EQ(players[0].armour, 100); }},
        {"addinventory 1 30", [](int16_t) { players[0].armour = 20; },
         [](int16_t) { EXPECT_EQ(players[0].armour, 50); }},
        {"addinventory 2 11 addinventory 3 12", nothing,
         [](int16_t) {
             // With two pickups in one script the later one decides the selected item, but both
             // amounts are kept.
             EXPECT_EQ(players[0].mask_amount, 11);
             EXPECT_EQ(players[0].holo_amount, 12);
             EXPECT_EQ(players[0].inventory_item, 3);
         }},
        {"addinventory 4 13", nothing,
         [](int16_t) {
             EXPECT_EQ(players[0].jetpack_fuel, 13);
             EXPECT_EQ(players[0].inventory_item, 4);
         }},
        {"addinventory 7 14", nothing,
         [](int16_t) {
             EXPECT_EQ(players[0].night_vision_amount, 14);
             EXPECT_EQ(players[0].inventory_item, 5);
         }},
        {"addinventory 9 15", nothing,
         [](int16_t) {
             EXPECT_EQ(players[0].medkit_amount, 15);
             EXPECT_EQ(players[0].inventory_item, 1);
         }},
        {"addinventory 10 16", nothing,
         [](int16_t) {
             EXPECT_EQ(players[0].boots_amount, 16);
             EXPECT_EQ(players[0].inventory_item, 7);
         }},
        {"addinventory 6 0", [](int16_t i) { sprites[i].palette = 23; },
         [](int16_t) { EXPECT_EQ(players[0].key_bits, 4); }},
        {"addinventory 6 0 addinventory 5 9", [](int16_t i) { sprites[i].palette = 22; },
         [](int16_t) {
             // The key depends on the actor's palette: 23 gives the value 4 in the case above,
             // while 22 leaves key_bits at 0. Inventory number 5 selects no item.
             EXPECT_EQ(players[0].key_bits, 0);
             EXPECT_EQ(players[0].inventory_item, 0);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        check(c.body, c.setup, c.expect);
    }
}

TEST_F(ScriptCommands, KicksInGamesOfSeveralPlayers)
{
    // The script belongs to the player picture, so the actor is itself a player and pkick must
    // look for somebody else to act on.
    compile("actor 1405 pkick\nenda");
    int16_t i = add_actor(PICTURE_PLAYER);
    run(i);
    EXPECT_EQ(players[0].quick_kick_timer, 0) << "alone a player's script kicks nobody";
    game_settings.player_count = 2;
    script_other_player = 1;
    run(i);
    EXPECT_EQ(players[1].quick_kick_timer, 14) << "the other player of the tic kicks";
    EXPECT_EQ(players[0].quick_kick_timer, 0);
    // A kick still running would hide the result: without this line the timer would keep its 14
    // and the last check could not tell whether a new kick had started.
    players[1].quick_kick_timer = 0;
    // -1 stands for no other player in this tic, so even in a game of two nobody kicks.
    script_other_player = -1;
    run(i);
    EXPECT_EQ(players[1].quick_kick_timer, 0);
}

TEST_F(ScriptCommands, AmmunitionAndWeapons)
{
    const struct
    {
        const char* body;
        std::function<void(int16_t)> setup;
        // The expected calls in order. Ammunition for a weapon already owned may also bring that
        // weapon out, which shows as a weapon line after the ammo line.
        const char* calls;
        // The expected kill_flag. KILL_STOP_TIC goes with an empty call list: the player could
        // take nothing, so the script ends for this tic.
        uint8_t kill;
    } cases[] = {
        {"addammo 1 20", nothing, "ammo 1 +20 for 0\n", KILL_NONE},
        {"addammo 1 20", [](int16_t) { players[0].has_weapon[1] = 1; },
         "ammo 1 +20 for 0\nweapon 1 for 0\n", KILL_NONE},
        {"addammo 1 20",
         [](int16_t) {
             // This differs from the case before it in the weapon in hand alone, and that is
             // enough to drop the weapon call: a player holding weapon 2 is not switched.
             players[0].has_weapon[1] = 1;
             players[0].weapon = 2;
         },
         "ammo 1 +20 for 0\n", KILL_NONE},
        {"addammo 1 20", [](int16_t) { players[0].ammo[1] = 50; }, "", KILL_STOP_TIC},
        {"addweapon 1 10", nothing, "weapon 1 for 0\nammo 1 +10 for 0\n", KILL_NONE},
        {"addweapon 1 10", [](int16_t) { players[0].ammo[1] = 50; },
         "weapon 1 for 0\nammo 1 +10 for 0\n", KILL_NONE},
        {"addweapon 1 10",
         [](int16_t) {
             // An owned weapon is not given again, so the ammunition is the one thing added.
             players[0].has_weapon[1] = 1;
             players[0].weapon = 3;
         },
         "ammo 1 +10 for 0\n", KILL_NONE},
        {"addweapon 1 10",
         [](int16_t) {
             // Owned and at 50 rounds there is nothing left to give. In the earlier case with 50
             // rounds but no weapon, the pickup still goes through, because the weapon itself is
             // new.
             players[0].has_weapon[1] = 1;
             players[0].ammo[1] = 50;
         },
         "", KILL_STOP_TIC},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        check(c.body, c.setup, [&](int16_t) {
            EXPECT_EQ(calls(), c.calls);
            EXPECT_EQ(kill_flag, c.kill);
        });
    }
}

TEST_F(ScriptCommands, HealthByThePlayerAndTheBigHealthPicture)
{
    const struct
    {
        int16_t picture;
        // The change is held between 0 and a ceiling that depends on the picture: 100 for the test
        // actor, 200 for picture 100. So 90 + 30 stops at 100 for the one and reaches 120 for the
        // other, and 20 - 30 stops at 0.
        int32_t amount;
        int16_t health;
        uint8_t god;
        int16_t health_after;
        // last_health follows gains alone. It stays 0 after a loss, in god mode, for the dead and
        // when the health is already past the ceiling.
        int16_t last_after;
        // Of the three gains of 10, the one that climbs past 25 from below is heard: 20 to 30
        // sounds, while 25 to 35 and 10 to 20 are silent.
        const char* calls;
    } cases[] = {
        {TEST_ACTOR, 30, 50, 0, 80, 80, ""},
        {TEST_ACTOR, 30, 90, 0, 100, 100, ""},
        {TEST_ACTOR, 30, 101, 0, 101, 0, "" /* past the ceiling: no change */},
        {TEST_ACTOR, -30, 120, 0, 90, 0, ""},
        {TEST_ACTOR, -30, 20, 0, 0, 0, ""},
        {TEST_ACTOR, 30, 0, 0, 0, 0, "" /* the dead are not healed */},
        {TEST_ACTOR, 10, 20, 0, 30, 30, "sound 229 at B\n"},
        {TEST_ACTOR, 10, 25, 0, 35, 35, ""},
        {TEST_ACTOR, 10, 10, 0, 20, 20, ""},
        {TEST_ACTOR, 30, 50, 1, 50, 0, "" /* god mode */},
        {100, 80, 150, 0, 200, 200, ""},
        {100, 30, 90, 0, 120, 120, ""},
        {100, 30, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases)
    {
        compile("actor " + std::to_string(c.picture) + " addphealth " + std::to_string(c.amount) +
                "\nenda");
        record_seams();
        int16_t i = add_actor(c.picture);
        reset_player();
        // Set after reset_player, which would otherwise put back the starting health.
        sprites[body].aux = c.health;
        game_settings.god_mode = c.god;
        run(i);
        SCOPED_TRACE(std::to_string(c.picture) + " " + std::to_string(c.amount) + " " +
                     std::to_string(c.health));
        EXPECT_EQ(sprites[body].aux, c.health_after);
        EXPECT_EQ(players[0].last_health, c.last_after);
        std::string want = c.calls;
        // The table's text counts only as empty or not empty, because the sprite number is not
        // known when the table is written. A case expecting some other call would need this step
        // changed.
        if (!want.empty())
        {
            want = "sound 229 at " + std::to_string(body) + "\n";
        }
        EXPECT_EQ(calls(), want);
        release_sprite(i);
    }
}

TEST_F(ScriptCommands, HealthTakesThePlayerOutOfACamera)
{
    compile_actor("addphealth 5");
    record_seams();
    int16_t camera = create_sprite(ROOM_YARD, 500, 500, 0, 621, 0, 32, 32, 0, 0, 0, -1,
                                   STATUS_ACTORS);
    // A nonzero vel_y marks the camera as in use; leaving it must bring the value back to 0.
    sprites[camera].vel_y = 7;
    int16_t i = add_actor();
    player_rec& p = players[0];
    p.view_sprite = camera;
    p.safe_x = 9000;  // in the pool
    p.safe_y = 300;
    p.prev_z = -5000;
    p.prev_angle = 333;
    // The player starts away from safe_x, so the later check on 9000 proves that he was moved.
    p.pos_x = 500;
    game_settings.god_mode = 1;
    run(i);
    EXPECT_EQ(p.view_sprite, -1);
    EXPECT_EQ(p.pos_x, 9000);
    EXPECT_EQ(p.pos_y, 300);
    EXPECT_EQ(p.pos_z, -5000);
    EXPECT_EQ(p.angle, 333);
    // The sector must be found anew for the restored position, since the point (9000, 300) lies in
    // the pool and not in the yard where the camera stands.
    EXPECT_EQ(p.sector, ROOM_POOL);
    EXPECT_EQ(sprites[camera].vel_y, 0);
    EXPECT_EQ(calls(), "palette 0\n") << "the camera is left even in god mode";
}

TEST_F(ScriptCommands, PlayerResetRespawnsRestartsOrOffersTheSavedGames)
{
    // The debug command shows whether the script outlives resetplayer: an empty result from run
    // means that the code stopped there, and "1" that it went on.
    compile("actor 1405 resetplayer debug 1\nenda");
    record_seams();
    int16_t i = add_actor(PICTURE_PLAYER);
    start_armour = 30;
    game_clock = 500;

    // Alone with nothing saved, or while a demo plays: the level restarts.
    std::string out = run(i);
    EXPECT_EQ(out, "");
    EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_RESTART);
    EXPECT_EQ(calls(), "palette 0\n");

    seam_calls.clear();
    saved_answer = true;
    // A saved game is now on offer, but the demo takes precedence and the level still restarts.
    game_settings.record_state = 2;
    run(i);
    EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_RESTART);

    // Alone with a saved game: the load menu.
    seam_calls.clear();
    game_settings.record_state = 0;
    // The space bar is held down beforehand to show that the command clears it before the menu
    // opens.
    key_state[KEY_SPACE] = 1;
    EXPECT_EQ(run(i), "");
    EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_MENU);
    EXPECT_EQ(key_state[KEY_SPACE], 0);
    EXPECT_EQ(calls(), "menu 15000\npalette 0\n");

    // With several players: a new life at a start point, and the code goes on.
    seam_calls.clear();
    game_settings.player_count = 2;
    player_rec& p = players[0];
    // From here to the run the record is filled with stale values, so that the checks below prove
    // each of them was reset and not merely left at its default.
    p.body_pal = 9;
    p.horizon = 150;
    p.jump_counter = 40;
    p.freeze_timer = 5;
    p.armour = 3;
    sprites[i].aux = 0;
    sprites[i].scale_x = 10;
    EXPECT_EQ(run(i), "1\n");
    // The start point is chosen first, then weapons, inventory, camera and palette are reset, in
    // that order.
    EXPECT_EQ(calls(), "start 0\nweapons reset 0\ninventory reset 0\ncamera 0\npalette 0\n");
    EXPECT_EQ(sprites[i].x, 3000);
    EXPECT_EQ(sprites[i].y, 3100);
    EXPECT_EQ(sprites[i].z, 0) << "the eye point + 9728";
    // The remembered positions must move along with the sprite, or they would still point to the
    // place where the player died.
    EXPECT_EQ(actors[i].prev_x, 3000);
    EXPECT_EQ(p.safe_x, 3000);
    EXPECT_EQ(p.last_y, 3100);
    EXPECT_EQ(p.sector, ROOM_YARD);
    EXPECT_EQ(sprites[i].cstat, 257);
    EXPECT_EQ(sprites[i].shade, -12);
    EXPECT_EQ(sprites[i].clipdist, 64);
    EXPECT_EQ(sprites[i].scale_x, 42);
    EXPECT_EQ(sprites[i].scale_y, 36);
    EXPECT_EQ(sprites[i].owner, i);
    EXPECT_EQ(sprites[i].palette, 9);
    EXPECT_EQ(sprites[i].aux, 100);
    EXPECT_EQ(p.last_health, 100);
    // The armour comes from start_armour, set to 30 above, and not from the 3 the player had left.
    EXPECT_EQ(p.armour, 30);
    EXPECT_EQ(p.horizon, 100);
    EXPECT_EQ(p.jump_counter, 0);
    EXPECT_EQ(p.freeze_timer, 0);
}

TEST_F(ScriptCommands, FallingLandingAndSinking)
{
    // The seam must be in place before the first case runs, as falling treats enemies by their own
    // rules.
    is_enemy_seam = everyone_is_enemy;
    const struct
    {
        int16_t room;
        // Heights grow downwards with the floor at 0, so -20000 is high in the air and -10 is just
        // above the floor. An actor at rest stands at -256.
        int32_t z;
        int16_t vel_z;
        // The health decides whether a landing at 3085 is fatal: with 1 the actor is hit, with 2
        // the same fall ends in a mere thud.
        int16_t aux;
        // Palette 1 suppresses the guts and the sound of a fatal landing, yet the hit is still
        // recorded.
        uint8_t palette;
        // The step uses the speed with gravity already added: 100 + 176 = 276. Starting at 6100
        // the actor moves the full 6276, and the cap of 6144 applies to the stored speed
        // afterwards. In the tank gravity is 176 / 6 = 29, giving 129.
        int32_t z_after;
        // A landing on firm ground clears the speed. On the pool it stays 2049, and the actor is
        // set down at -256 and then sunk by 6144, to 5888.
        int16_t vel_z_after;
        const char* calls;
        int16_t hit_picture;  // 0: no hit recorded
    } cases[] = {
        // Airborne: gravity (176) each tic, velocity capped after the step.
        {ROOM_YARD, -20000, 100, 10, 0, -20000 + 276, 276, "", 0},
        {ROOM_YARD, -20000, 6100, 10, 0, -20000 + 6276, 6144, "", 0},
        // Under water a sixth of it.
        {ROOM_TANK, -20000, 100, 10, 0, -20000 + 129, 129, "", 0},
        // Landing: put on the floor line, speed gone.
        {ROOM_YARD, -10, 1000, 10, 0, -256, 0, "", 0},
        // A hard landing thuds.
        {ROOM_YARD, -10, 2049, 10, 0, -256, 0, "sound 158 at A\n", 0},
        // A fatal one spills guts, unless the palette spares it.
        {ROOM_YARD, -10, 3085, 1, 0, -256, 0,
         "guts 2286 x15 at A for 0\nsound 69 at A\n", 2595},
        {ROOM_YARD, -10, 3085, 1, 1, -256, 0, "", 2595},
        {ROOM_YARD, -10, 3085, 2, 0, -256, 0, "sound 158 at A\n", 0},
        // On a water surface: no thud, and it sinks.
        {ROOM_POOL, -10, 2049, 10, 0, -256 + 6144, 2049, "", 0},
    };
    for (const auto& c : cases)
    {
        compile_actor("fall");
        record_seams();
        int16_t i = add_actor(TEST_ACTOR, c.room);
        reset_player();
        sprites[i].z = c.z;
        sprites[i].vel_z = c.vel_z;
        sprites[i].aux = c.aux;
        sprites[i].palette = c.palette;
        sprites[i].offset_x = 5;
        actors[i].hit_picture = 0;
        // A countdown above 0 keeps the floor probe out of this tic, so the case runs on the floor
        // height the actor already has and the counter just drops to 2.
        actors[i].probe_countdown = 3;
        // The move applies no speed: no move address.
        run(i);
        SCOPED_TRACE(std::to_string(c.room) + " z " + std::to_string(c.z) + " vel " +
                     std::to_string(c.vel_z));
        EXPECT_EQ(sprites[i].z, c.z_after);
        EXPECT_EQ(sprites[i].vel_z, c.vel_z_after);
        EXPECT_EQ(sprites[i].offset_x, 0);
        EXPECT_EQ(actors[i].probe_countdown, 2);
        std::string want = c.calls;
        // Replaces the placeholder with the actor's number, which is known only after the sprite
        // is made. The loop ends because the digits put in never contain another placeholder.
        for (size_t at; (at = want.find(" A")) != std::string::npos;)
        {
            want.replace(at, 2, " " + std::to_string(i));
        }
        EXPECT_EQ(calls(), want);
        EXPECT_EQ(actors[i].hit_picture, c.hit_picture);
        // The fatal landing also leaves picture 1226 where the actor fell.
        int16_t splat = -1;
        for (int16_t j = sector_list_head[c.room]; j >= 0; j = sector_list_next[j])
        {
            splat = sprites[j].tile == 1226 ? j : splat;
        }
        // The picture must be there exactly when the fatal sound is expected, so this check also
        // covers the spared palette, where both are missing.
        EXPECT_EQ(splat >= 0, want.find("sound 69") != std::string::npos);
        if (splat >= 0)
        {
            EXPECT_EQ(sprites[splat].owner, i);
            // The next case uses the same room and expects no such picture, so this one has to go
            // first.
            release_sprite(splat);
        }
        release_sprite(i);
    }
}

TEST_F(ScriptCommands, FallingProbesTheFloorEverySixTics)
{
    compile_actor("fall");
    int16_t i = add_actor();
    sprites[i].z = -20000;
    // At 0 the probe is due. It runs in this tic and sets the counter back to 6.
    actors[i].probe_countdown = 0;
    // The stale floor lies above the actor at -20000. Were it still used, the actor would count as
    // landed and would not fall.
    actors[i].floor_z = -30000;  // stale: the probe finds the real floor
    run(i);
    EXPECT_EQ(actors[i].probe_countdown, 6);
    EXPECT_EQ(actors[i].floor_z, 0);
    EXPECT_GT(sprites[i].z, -20000) << "falls towards the probed floor";
}

TEST_F(ScriptCommands, DebrisDrawsItsRandomNumbersInOrder)
{
    compile_actor("debris 2400 2");
    int16_t i = add_actor();
    sprites[i].palette = 6;
    sprites[i].shade = -3;
    // The seed is kept so that the test can draw the same numbers again after the run. This works
    // as long as the tic draws nothing before the debris does.
    uint32_t seed = random_seed;
    run(i);
    random_seed = seed;
    std::vector<int16_t> made;
    for (int16_t j = status_list_head[STATUS_MISC]; j >= 0; j = status_list_next[j])
    {
        made.push_back(j);
    }
    // Stops the test here if the count is wrong, since the loop below indexes both entries.
    ASSERT_EQ(made.size(), 2u);
    // The newest piece comes first in the list; pieces are made in order.
    for (int k = 1; k >= 0; k--)
    {
        const sprite_rec& d = sprites[made[static_cast<size_t>(k)]];
        // These draws must keep the order in which the command makes them, with y before x in each
        // pair. Swapping two lines would shift the sequence and fail the checks, although the
        // ranges would still look right.
        int32_t r = engine_random() % 3;
        int32_t dz = engine_random() & 8191;
        int32_t dy = engine_random() & 255;
        int32_t dx = engine_random() & 255;
        int32_t vz = engine_random() & 2047;
        int32_t vx = engine_random() & 127;
        int32_t angle = engine_random() & 2047;
        int32_t ry = engine_random() & 15;
        int32_t rx = engine_random() & 15;
        EXPECT_EQ(d.tile, 2400 + r);
        // The piece lands within 128 units of the actor at 2048: a draw of 0 gives 1920 and a draw
        // of 255 gives 2175.
        EXPECT_EQ(d.x, 2048 + dx - 128);
        EXPECT_EQ(d.y, 2048 + dy - 128);
        // Pieces start above the actor, from -2048 up to -10239.
        EXPECT_EQ(d.z, -dz - 2048);
        EXPECT_EQ(d.vel_z, -vz);
        EXPECT_EQ(d.vel_x, 32 + vx);
        EXPECT_EQ(d.angle, angle);
        EXPECT_EQ(d.scale_y, 32 + ry);
        EXPECT_EQ(d.scale_x, 32 + rx);
        EXPECT_EQ(d.shade, -3);
        EXPECT_EQ(d.palette, 6);
        // vel_y carries the pickup hidden in a piece; -1 means that there is none.
        EXPECT_EQ(d.vel_y, -1);
        EXPECT_EQ(d.owner, i);
    }
}

TEST_F(ScriptCommands, TheCarriersScrapHoldsPickups)
{
    compile("actor 3400 debris 2400 3\nenda");
    int16_t i = add_actor(3400);
    run(i);
    std::vector<int16_t> pictures;
    std::vector<int16_t> pickups;
    for (int16_t j = status_list_head[STATUS_MISC]; j >= 0; j = status_list_next[j])
    {
        pictures.push_back(sprites[j].tile);
        pickups.push_back(sprites[j].vel_y);
    }
    // Made with 2, 1 and 0 pieces still to come; the list holds the last made first.
    EXPECT_EQ(pictures, (std::vector<int16_t>{2400, 2400, 2400}));
    // The pickup is chosen by the number of pieces still to come: 42 with two left, 22 with one
    // and 23 with none. Read from the head of the list, that gives 23, 22, 42.
    EXPECT_EQ(pickups, (std::vector<int16_t>{23, 22, 42}));
}

TEST_F(ScriptCommands, OperateOpensAClosedUseSectorInReach)
{
    compile_actor("operate");
    const struct
    {
        // The answer the seam gives when asked whether the door's tag is one that can be used.
        bool use_tag;
        int16_t door_lotag;
        bool activator;
        int32_t y;
        const char* calls;
    } cases[] = {
        {true, 20, false, 16000, "mechanism 4 by A\n"},
        {false, 20, false, 16000, ""},
        {true, 20, false, 15000, "" /* out of reach */},
        {true, 20 | 0x4000, false, 16000, "" /* locked */},
        {true, 20, true, 16000, "" /* run by an activator */},
    };
    for (const auto& c : cases)
    {
        record_seams();
        int16_t i = add_actor(TEST_ACTOR, ROOM_COURT);
        reset_player();
        use_tag_answer = c.use_tag;
        sectors[ROOM_DOOR].lotag = c.door_lotag;
        set_sprite_position(i, 4096, c.y, 0);
        // Angle 512 is a quarter of the 2048-step circle and turns the actor along y towards the
        // door, so the y of the case sets the distance to it.
        sprites[i].angle = 512;
        int16_t activator = -1;
        if (c.activator)
        {
            activator = create_sprite(ROOM_DOOR, 4096, 18000, 0, 2, 0, 0, 0, 0, 0, 0, -1,
                                      STATUS_ACTIVATORS);
        }
        run(i);
        std::string want = c.calls;
        if (!want.empty())
        {
            want = "mechanism 4 by " + std::to_string(i) + "\n";
        }
        EXPECT_EQ(calls(), want) << c.door_lotag << " " << c.y;
        release_sprite(i);
        if (activator >= 0)
        {
            // An activator left in the door sector would keep the later checks from opening the
            // door.
            release_sprite(activator);
        }
    }
    // An open door opens only when its tag's low byte is 23; outside a sector of tag 0 nothing.
    record_seams();
    use_tag_answer = true;
    sectors[ROOM_DOOR].lotag = 20;
    // The raised ceiling makes the door count as open, and the tag 20 that opened it when closed
    // no longer does.
    sectors[ROOM_DOOR].ceiling_height = -8192;
    int16_t i = add_actor(TEST_ACTOR, ROOM_COURT);
    set_sprite_position(i, 4096, 16000, 0);
    sprites[i].angle = 512;
    run(i);
    EXPECT_EQ(calls(), "");
    // 0x117 is 279, and its low byte 0x17 is 23. The high byte shows that the rest of the tag is
    // ignored in this test.
    sectors[ROOM_DOOR].lotag = 0x117;
    run(i);
    EXPECT_EQ(calls(), "mechanism 4 by " + std::to_string(i) + "\n");
    seam_calls.clear();
    sectors[ROOM_COURT].lotag = 3;
    run(i);
    EXPECT_EQ(calls(), "");
}

TEST_F(ScriptCommands, OtherModulesAreAskedThroughTheSeams)
{
    compile("actor 1000 sound 5 soundonce 6 stopsound 7 globalsound 8 mikesnd shoot 2605 "
            "spawn 1300 guts 2286 3 money 2 mail 3 paper 4 lotsofglass 6 "
            "hitradius 2048 40 30 20 10 respawnhitag wackplayer quote 5 tossweapon\nenda");
    record_seams();
    int16_t i = add_actor();
    reset_player();
    // One field serves two commands: mikesnd takes the 2 as its sound number and tossweapon as its
    // player number, hence "sound 2" and "drop weapon 2" in the list.
    sprites[i].vel_y = 2;
    sprites[i].hitag = 31;
    // With no sound playing, soundonce is free to start and stopsound has nothing to stop, so no
    // stop line is expected.
    sound_instances = 0;
    run(i);
    std::string me = std::to_string(i);
    std::string b = std::to_string(body);
    // The global sound is placed at the player's sprite, not at the actor that asked for it.
    EXPECT_EQ(calls(), "sound 5 at " + me + "\nsound 6 at " + me + "\nsound 8 at " + b +
                           "\nsound 2 at " + me + "\nshoot 2605 from " + me + "\nguts 2286 x3 at " +
                           me + " for 0\nmoney 2 at " + me + "\nmail 3 at " + me + "\npaper 4 at " +
                           me + "\nradius " + me + " 2048 40 30 20 10\nrespawn 31\nknock 0\n"
                           "quote 5 to 0\ndrop weapon 2\n");
    // Spawning and glass are the game's own: a sprite of picture 1300 made by the actor, and
    // six shards of its palette.
    int spawned = 0;
    int shards = 0;
    for (int16_t j = 0; j < SPRITE_LIMIT; j++)
    {
        // Counts sprites made by this actor. The actor itself is left out, as it may be its own
        // owner.
        if (sprites[j].status == FREE_LIST || sprites[j].owner != i || j == i)
        {
            continue;
        }
        spawned += sprites[j].tile == 1300 && sprites[j].x == sprites[i].x ? 1 : 0;
        shards += sprites[j].tile >= 1031 && sprites[j].tile <= 1033 ? 1 : 0;
    }
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(shards, 6);

    // With the sounds playing: soundonce and mikesnd hold back, stopsound stops; the global
    // sound only for the viewed player or in a cooperative game.
    seam_calls.clear();
    sound_instances = 1;
    view_player = 1;
    sprites[i].vel_y = 600;  // no sound number, no player number
    sprites[i].hitag = -1;
    run(i);
    EXPECT_EQ(calls(), "sound 5 at " + me + "\nstop 7\nshoot 2605 from " + me + "\nguts 2286 x3 at " +
                           me + " for 0\nmoney 2 at " + me + "\nmail 3 at " + me + "\npaper 4 at " +
                           me + "\nradius " + me + " 2048 40 30 20 10\nknock 0\nquote 5 to 0\n");
    seam_calls.clear();
    game_settings.game_mode = MODE_COOPERATIVE;
    run(i);
    // The viewed player is still 1, so the cooperative mode alone must bring the global sound
    // back. The rest of the list was checked above.
    EXPECT_NE(calls().find("sound 8 at " + b), std::string::npos);
}

TEST_F(ScriptCommands, RespawnTagsComeFromTheYVelocityForSomePictures)
{
    compile("actor 603 respawnhitag\nenda");
    record_seams();
    int16_t i = add_actor(603);
    // The 5 in hitag must not show up in the calls: for picture 603 the tag is read from vel_y,
    // where 0 means no respawn and 12 gives "respawn 12".
    sprites[i].hitag = 5;
    sprites[i].vel_y = 0;
    run(i);
    EXPECT_EQ(calls(), "");
    sprites[i].vel_y = 12;
    run(i);
    EXPECT_EQ(calls(), "respawn 12\n");
}

TEST_F(ScriptCommands, WithoutTheSeamsKeywordsLeaveOtherModulesAlone)
{
    compile("actor 1000 sound 5 soundonce 6 stopsound 7 globalsound 8 mikesnd shoot 2605 "
            "spawn 1300 guts 2286 3 money 2 mail 3 paper 4 lotsofglass 6 hitradius 1 2 3 4 5 "
            "respawnhitag wackplayer quote 5 tossweapon addammo 1 5 addweapon 2 5 operate "
            "resetplayer debug 1\nenda");
    // No record_seams here: the seams stay unset, and each command must cope with having nobody to
    // call.
    int16_t i = add_actor();
    EXPECT_EQ(run(i), "");
    // resetplayer is the last command before debug, so the restart flag proves that the script got
    // through everything before it, and the empty output that it ended there.
    EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_RESTART);
    EXPECT_EQ(sprites[i].status, STATUS_ACTORS);
}
