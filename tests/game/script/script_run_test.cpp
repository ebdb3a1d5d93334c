// The interpreter's walk over compiled code: sequences, branches, states and their returns,
// the kill flag, action frames, the sleep countdown, and code that is damaged or hostile.
#include "game/script/script_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/script/script_compile.h"
#include "game/script/script_keywords.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "tests/game/script/script_harness.h"

namespace
{
// Adds nothing to the bench but its own suite name. A case compiles a script, adds an actor, runs
// tics, then compares the text printed by debug and the words left in sprites, actors and players.
class ScriptRun : public ScriptBench
{
};

// Assigned to is_enemy_seam to make any picture count as an enemy; the cases assign nullptr where
// none should.
bool everyone_is_enemy(int16_t)
{
    return true;
}

// Index of the first word from `from` holding the value.
int32_t find_word(int32_t value, int32_t from = 1)
{
    // Word 0 holds the number of words negated, so the search starts at 1 and stops before index
    // -script_words[0]. Raw words are compared, so a parameter equal to the value matches as well
    // as a keyword; the sources searched here are kept short so that the first hit is the wanted
    // one.
    for (int32_t i = from; i < -script_words[0]; i++)
    {
        if (script_words[i] == value)
        {
            return i;
        }
    }
    return -1;
}

// The next number engine_random will give, without drawing it.
int32_t peek_random()
{
    // engine_random moves random_seed on, so putting the old seed back makes the next real draw
    // return this same number. The forecast holds only if nothing else draws in between, which is
    // why callers peek right before run.
    uint32_t seed = random_seed;
    int32_t r = engine_random();
    random_seed = seed;
    return r;
}

// Counts matches anywhere in the text, not only at the start of a line, and without overlap
// because the search resumes behind each match. The searched text must not be empty, or the
// position would never advance.
int count_lines(const std::string& text, const std::string& start)
{
    int n = 0;
    size_t at = 0;
    while ((at = text.find(start, at)) != std::string::npos)
    {
        n++;
        at += start.size();
    }
    return n;
}
}

TEST_F(ScriptRun, SequencesBranchesAndStatesRunInCodeOrder)
{
    // Each debug prints its number on a line, so the text is the order in which the code ran. The
    // actor's picture is 1000, which makes ifactor 1000 true and ifactor with another number
    // false. In the first case the state prints 2 and its break only returns, 3 follows, and the
    // break after 4 ends the tic before 5.
    const struct
    {
        const char* states;
        const char* body;
        const char* printed;
    } cases[] = {
        // break returns from a state; in the actor's own code it ends the tic.
        {"state S debug 2 break debug 99 ends",
         "debug 1 state S debug 3 ifactor 1000 { debug 4 break } debug 5", "1\n2\n3\n4\n"},
        // An else after a true branch is skipped; after a false one it runs.
        {"", "ifactor 1000 debug 10 else debug 11 ifactor 9 debug 12 else debug 13 debug 14",
         "10\n13\n14\n"},
        // A false condition without else goes on after its branch.
        {"", "ifactor 9 debug 1 debug 2", "2\n"},
        // A state that runs to its end returns through its ends; states nest.
        {"state B debug 3 ends state A debug 2 state B debug 4 ends",
         "debug 1 state A debug 5", "1\n2\n3\n4\n5\n"},
        // A block as a branch; break as the lone branch of a condition ends the block's
        // sequence and every one around it.
        {"", "ifactor 1000 { debug 1 ifactor 1000 break debug 2 } debug 3", "1\n"},
        // else chains.
        {"", "ifactor 7 debug 1 else ifactor 8 debug 2 else ifactor 1000 debug 3 else debug 4",
         "3\n"},
    };
    for (const auto& c : cases)
    {
        compile_actor(c.body, c.states);
        int16_t i = add_actor();
        EXPECT_EQ(run(i), c.printed) << c.body;
        // The second tic must print the same, which shows that a break or a state return leaves
        // nothing behind that would cut the next walk short.
        EXPECT_EQ(run(i), c.printed) << c.body << " (second tic)";
        release_sprite(i);
    }
}

TEST_F(ScriptRun, KillitEndsEveryEnclosingSequenceAndReleasesWithoutMoving)
{
    // killit sits two blocks deep with a debug after it at each level, so any sequence that went
    // on would print 20, 21 or 22.
    compile_actor("{ { killit debug 20 } debug 21 } debug 22");
    int16_t i = add_actor();
    // Aimed at the dying sprite so that the -1 below can only come from the release clearing
    // references to it.
    players[0].stomp_target = i;
    EXPECT_EQ(run(i), "");
    EXPECT_EQ(sprites[i].status, FREE_LIST);
    // A tic that gets as far as the move adds 1 to this count, so 0 proves the move was skipped.
    // The word can still be read because the actor's entry keeps its values after the sprite is
    // freed.
    EXPECT_EQ(actors[i].state[STATE_COUNT], 0) << "the move never ran";
    EXPECT_EQ(players[0].stomp_target, -1);
}

TEST_F(ScriptRun, AmmunitionAtItsCeilingStopsTheCodeButTheActorMovesAndStays)
{
    // With 50 rounds of weapon 1 the player is already at the ceiling, so addammo stops the code
    // and debug 1 never prints. Unlike killit, this flag leaves the sprite on its list and lets
    // the move run.
    compile_actor("addammo 1 10 debug 1");
    players[0].ammo[1] = 50;
    int16_t i = add_actor();
    EXPECT_EQ(run(i), "");
    EXPECT_EQ(kill_flag, KILL_STOP_TIC);
    EXPECT_EQ(sprites[i].status, STATUS_ACTORS);
    EXPECT_EQ(actors[i].state[STATE_COUNT], 1) << "the move ran";
}

TEST_F(ScriptRun, ActionFramesStepByTheTicClockAndWrapAtTheirSpan)
{
    // The words of an action are first frame, frame count, view type, step and delay. A_SPIN has
    // delay 8 and steps on every third tic, A_BACK has delay 4 and steps on every second.
    compile("action A_SPIN 0 4 1 1 8\naction A_BACK 0 3 1 -2 4\n"
            "actor 1000 0 A_SPIN\nenda\nactor 1001 0 A_BACK\nenda");
    int16_t i = add_actor();
    std::string frames;
    for (int t = 0; t < 12; t++)
    {
        run(i);
        frames += std::to_string(actors[i].state[STATE_FRAME]);
    }
    // The steps fall on tics 3, 6, 9 and 12. The fourth would reach frame 4, which equals the span
    // of 4 frames x step 1, so the frame returns to 0.
    EXPECT_EQ(frames, "001112223330");
    // Counts steps, not frames: the step that wrapped is included and the wrap does not clear it.
    EXPECT_EQ(actors[i].state[STATE_ACTION_COUNT], 4);

    // A negative step wraps on the span's size: -2, -4, then |-6| >= |3 x -2|.
    int16_t j = add_actor(1001);
    frames.clear();
    for (int t = 0; t < 6; t++)
    {
        run(j);
        frames += std::to_string(actors[j].state[STATE_FRAME]) + " ";
    }
    EXPECT_EQ(frames, "0 -2 -2 -4 -4 0 ");
}

TEST_F(ScriptRun, ActionAiAndMoveSetTheStateWords)
{
    // Labels get their values in the order they are declared, which the indexes 0, 1 and 2 below
    // rely on. A new declaration placed before these would shift them.
    compile("action A_WALK 5 4 5 1 12\nmove MV_RUN 200 10\nai AI_GO A_WALK MV_RUN 2 8\n"
            "actor 1000 ifcount 1 { action 2048 break } ai AI_GO\nenda\n"
            "actor 1001 move MV_RUN 8 2 action A_WALK\nenda");
    int32_t a_walk = label_values[0];
    int32_t mv_run = label_values[1];
    int32_t ai_go = label_values[2];

    int16_t i = add_actor();
    // Start values other than 0, so that the cleared action count below is the work of the ai
    // keyword.
    actors[i].state[STATE_ACTION_COUNT] = 7;
    actors[i].state[STATE_FRAME] = 3;
    sprites[i].angle = 0;
    // Taken after add_actor, so that draws made while creating the actor cannot spoil the
    // forecast. The mask keeps the number within one turn of 2048 angle units.
    int32_t angle = peek_random() & 2047;
    run(i);
    EXPECT_EQ(actors[i].state[STATE_AI], ai_go);
    EXPECT_EQ(actors[i].state[STATE_ACTION], a_walk);
    EXPECT_EQ(actors[i].state[STATE_MOVE], mv_run);
    // The ai was declared with flags 2 and 8, and 2 | 8 = 10.
    EXPECT_EQ(sprites[i].hitag, 10) << "the ai's flags, ORed";
    EXPECT_EQ(actors[i].state[STATE_ACTION_COUNT], 0);
    EXPECT_EQ(sprites[i].angle, angle) << "flag 8 picks a random angle";
    // The next tic: the count the move left is 1, so `action 2048` clears the action.
    actors[i].state[STATE_FRAME] = 2;
    // ifcount 1 now holds and its block ends with break. Without that break the script would go on
    // to ai AI_GO and set the action again.
    run(i);
    EXPECT_EQ(actors[i].state[STATE_ACTION], 0);
    EXPECT_EQ(actors[i].state[STATE_FRAME], 0);

    int16_t j = add_actor(1001);
    sprites[j].angle = 100;
    // Any count other than 0 would do. Had move not cleared it, the tic would leave 41 instead of
    // 1.
    actors[j].state[STATE_COUNT] = 40;
    angle = peek_random() & 2047;
    run(j);
    EXPECT_EQ(actors[j].state[STATE_MOVE], mv_run);
    EXPECT_EQ(sprites[j].hitag, 10);
    EXPECT_EQ(sprites[j].angle, angle) << "flag 8 again draws the angle";
    EXPECT_EQ(actors[j].state[STATE_COUNT], 1) << "cleared by move, then counted by the tic";
    EXPECT_EQ(actors[j].state[STATE_ACTION], a_walk);
}

TEST_F(ScriptRun, SleepCountdownOnlyForTheActorsThatSleep)
{
    compile("actor 1000 nullop\nenda\nactor 675 nullop\nenda\nactor 676 nullop\nenda");
    // The rows come in pairs around each rule. An enemy counts down at scale_x 60 but not at 61,
    // and with monsters respawning only if aux is above 0. Another actor is held awake only when
    // items respawn and the top bit of cstat (-32768) is set. On the standables list picture 675
    // counts and 676 does not, and on the misc list the actor does not count.
    const struct
    {
        int16_t picture;
        int16_t status;
        bool enemy;
        uint8_t scale_x;
        int16_t aux;
        int16_t cstat;
        int32_t respawn_monsters, respawn_items;
        bool counts;
    } cases[] = {
        {1000, STATUS_ACTORS, true, 32, 10, 0, 0, 0, true},
        {1000, STATUS_ACTORS, true, 61, 10, 0, 0, 0, false},
        {1000, STATUS_ACTORS, true, 60, 0, 0, 1, 0, false},
        {1000, STATUS_ACTORS, true, 60, 1, 0, 1, 0, true},
        {1000, STATUS_ACTORS, false, 32, 0, 0, 1, 0, true},
        {1000, STATUS_ACTORS, false, 32, 0, -32768, 0, 1, false},
        {1000, STATUS_ACTORS, false, 32, 0, -32768, 0, 0, true},
        {675, STATUS_STANDABLES, false, 32, 0, 0, 0, 0, true},
        {676, STATUS_STANDABLES, false, 32, 0, 0, 0, 0, false},
        {1000, STATUS_MISC, true, 32, 10, 0, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        is_enemy_seam = c.enemy ? everyone_is_enemy : nullptr;
        game_settings.respawn_monsters = c.respawn_monsters;
        game_settings.respawn_items = c.respawn_items;
        int16_t i = add_actor(c.picture);
        move_sprite_to_status(i, c.status);
        sprites[i].scale_x = c.scale_x;
        sprites[i].aux = c.aux;
        sprites[i].cstat = c.cstat;
        // Two is the shortest timer that shows both stages: the first tic takes it to 1, the
        // second puts the sprite on the sleepers list.
        actors[i].sleep_timer = 2;
        run(i);
        EXPECT_EQ(actors[i].sleep_timer, c.counts ? 1 : 2) << c.picture << " " << c.scale_x;
        run(i);
        // At 1 the sprite goes to sleep the next tic.
        EXPECT_EQ(sprites[i].status, c.counts ? STATUS_SLEEPERS : c.status) << c.picture;
        release_sprite(i);
    }
    is_enemy_seam = everyone_is_enemy;
    int16_t i = add_actor();
    run(i, 3);
    EXPECT_EQ(actors[i].sleep_timer, 0) << "a timer of 0 stays 0";
    EXPECT_EQ(sprites[i].status, STATUS_ACTORS);
}

TEST_F(ScriptRun, SpriteOutsideEverySectorIsReleasedAndAnEnemyCounted)
{
    compile_actor("debug 1");
    for (bool enemy : {false, true})
    {
        is_enemy_seam = enemy ? everyone_is_enemy : nullptr;
        players[0].kills = 0;
        int16_t i = add_actor();
        // The bench's map has sectors 0 to 5, so 1000 lies outside it. The empty text shows that
        // the check comes before the script, whose debug 1 never prints.
        move_sprite_to_sector(i, 1000);
        EXPECT_EQ(run(i), "");
        EXPECT_EQ(sprites[i].status, FREE_LIST);
        EXPECT_EQ(players[0].kills, enemy ? 1 : 0);
    }
}

TEST_F(ScriptRun, PicturesWithoutAnActorAndBadNumbersRunNothing)
{
    compile_actor("debug 1");
    int16_t i = add_actor(999);
    EXPECT_EQ(run(i), "");
    testing::internal::CaptureStdout();
    // Called directly because run always passes player 0. All three calls share one capture, so
    // the exact match also proves that the two bad sprite numbers are refused without a message.
    actor_run_script(-1, 0, 0);
    actor_run_script(SPRITE_LIMIT, 0, 0);
    int16_t j = add_actor();
    actor_run_script(j, MAX_PLAYERS, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Script of sprite " + std::to_string(j) + " not run: player 16 out of range.\n");
}

// Damaged code: each case patches the compiled words; the code stops for the tic with one
// message (or, for a word that is no command, the actor is removed), and nothing crashes.
TEST_F(ScriptRun, DamagedCodeEndsTheTicCleanlyWithOneMessage)
{
    // Addresses are stored as negated word indexes, so 7 and 0 name no code. With 20 words, word 0
    // is -20 and script_words[0] - 1 = -21 names word 21, past the end. The cases with an empty
    // patch hold numbers the compiler accepts, so it is the run that has to refuse them.
    const struct
    {
        const char* states;
        const char* body;
        std::function<void()> patch;
        const char* printed;  // before the message
        const char* message;
        bool removed;
    } cases[] = {
        {"", "debug 1 nullop debug 2", [] { script_words[find_word(KW_NULLOP)] = 500; }, "1\n",
         "500 is no command", true},
        {"", "debug 1 nullop debug 2", [] { script_words[find_word(KW_NULLOP)] = KW_DEFINE; },
         "1\n", "19 is no command", true},
        {"", "debug 1 nullop debug 2", [] { script_words[find_word(KW_NULLOP)] = -3; }, "1\n",
         "-3 is no command", true},
        // Jump slots and addresses outside the code.
        {"", "ifactor 9 debug 1 debug 2",
         [] { script_words[find_word(KW_IFACTOR) + 2] = -MAX_SCRIPT_WORDS - 5; }, "",
         "a code address leaves the code", false},
        {"", "ifactor 9 debug 1 debug 2", [] { script_words[find_word(KW_IFACTOR) + 2] = 7; },
         "", "a code address leaves the code", false},
        {"", "ifactor 1000 debug 1 else debug 2 debug 3",
         [] { script_words[find_word(KW_ELSE) + 1] = script_words[0] - 1; }, "1\n",
         "a code address leaves the code", false},
        {"state S debug 5 ends", "state S debug 6",
         [] { script_words[find_word(KW_STATE) + 1] = 0; }, "", "a code address leaves the code",
         false},
        {"ai AI 0 0 0", "debug 1 ai AI debug 2",
         [] { script_words[find_word(KW_AI) + 1] = script_words[0] + 1; }, "1\n",
         "ai address leaves the code", false},
        // Code that runs off its end, and parameters past it.
        {"", "debug 1 nullop", [] { script_words[find_word(KW_ENDA)] = KW_NULLOP; }, "1\n",
         "the code runs outside the code words", false},
        {"", "debug 1 debug 2",
         [] { script_words[0] = -(find_word(KW_DEBUG, find_word(KW_DEBUG) + 1) + 1); }, "1\n",
         "a keyword's words run past the end of the code", false},
        // Numbers out of their tables.
        {"", "debug 1 sound 450 debug 2", [] {}, "1\n", "sound number out of range", false},
        {"", "debug 1 spawn 9216 debug 2", [] {}, "1\n", "picture number out of range", false},
        {"", "debug 1 cactor -1 debug 2", [] {}, "1\n", "picture number out of range", false},
        {"", "debug 1 quote 192 debug 2", [] {}, "1\n", "quote number out of range", false},
        {"", "debug 1 addammo 12 5 debug 2", [] {}, "1\n", "weapon number out of range", false},
        {"", "debug 1 addweapon -1 5 debug 2", [] {}, "1\n", "weapon number out of range", false},
        {"", "debug 1 debris 9214 2 debug 2", [] {}, "1\n", "picture number out of range", false},
        // An actor entry that names no code.
        {"", "debug 1", [] { actor_entry[TEST_ACTOR] = -script_words[0] - 2; }, "",
         "the picture's actor entry names no code", false},
    };
    for (const auto& c : cases)
    {
        // Compiling again replaces the words the previous case damaged. The patch has to follow
        // it, since it looks up its keyword in the new words.
        compile_actor(c.body, c.states);
        c.patch();
        int16_t i = add_actor();
        std::string out = run(i);
        std::string want = std::string(c.printed) + "Script of sprite " + std::to_string(i) +
                           " (picture 1000) ";
        // The prefix fixes the place of the stop: what ran before the damage, then at once the
        // message.
        EXPECT_EQ(out.substr(0, want.size()), want) << c.body;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.body << ": " << out;
        EXPECT_EQ(count_lines(out, "Script of sprite"), 1) << c.body;
        EXPECT_EQ(sprites[i].status, c.removed ? FREE_LIST : STATUS_ACTORS) << c.body;
        // A removed actor is already on the free list and must not be released a second time.
        if (!c.removed)
        {
            release_sprite(i);
        }
    }
}

TEST_F(ScriptRun, RecursionAndEndlessLoopsAreCut)
{
    // A state that calls itself, blocks opened by a jump back, and a loop of jumps.
    compile_actor("state S", "state S debug 1 state S ends");
    int16_t i = add_actor();
    std::string out = run(i);
    // The state prints once per level before it calls itself, so the number of lines is the depth
    // reached.
    EXPECT_EQ(count_lines(out, "1\n"), SCRIPT_NESTING_LIMIT);
    EXPECT_NE(out.find("nested too deep"), std::string::npos);
    EXPECT_EQ(count_lines(out, "Script of sprite"), 1);
    EXPECT_EQ(sprites[i].status, STATUS_ACTORS);
    EXPECT_EQ(actors[i].state[STATE_COUNT], 1) << "the actor still moves";
    out = run(i);
    EXPECT_EQ(count_lines(out, "Script of sprite"), 1) << "the next tic runs and stops again";
    release_sprite(i);

    compile_actor("{ ifactor 1000 nullop else nullop debug 5 }");
    // The true branch ends at else, whose jump now leads back to the opening brace. Each round
    // opens a block that is never closed, so the nesting limit stops it.
    script_words[find_word(KW_ELSE) + 1] = -find_word(KW_OPEN_BRACE);
    i = add_actor();
    out = run(i);
    EXPECT_NE(out.find("nested too deep"), std::string::npos) << out;
    release_sprite(i);

    compile_actor("ifactor 1000 nullop else nullop debug 5");
    // The same jump without a brace returns to the condition and never nests. Only the limit on
    // words run in one tic can end this loop.
    script_words[find_word(KW_ELSE) + 1] = -find_word(KW_IFACTOR);
    i = add_actor();
    out = run(i);
    EXPECT_NE(out.find("more words run than one tic allows"), std::string::npos) << out;
    EXPECT_EQ(count_lines(out, "Script of sprite"), 1);
    EXPECT_EQ(sprites[i].status, STATUS_ACTORS);
}

TEST_F(ScriptRun, StoredActionsAndMovesThatNameNoDataCountAsNone)
{
    // Save games carry the state words: an address outside the code steps no frame.
    compile_actor("debug 1");
    int16_t i = add_actor();
    // 5 is positive and so no address, and -MAX_SCRIPT_WORDS lies beyond the code. The third lies
    // inside it but too near the end: with 50 words it names word 48, which leaves two words where
    // an action needs five. INT32_MIN has no positive counterpart, so a check that simply negated
    // it would overflow.
    for (int32_t bad : {5, -MAX_SCRIPT_WORDS, -(-script_words[0] - 2), INT32_MIN})
    {
        actors[i].state[STATE_ACTION] = bad;
        actors[i].state[STATE_MOVE] = bad;
        sprites[i].hitag = 1;
        sprites[i].lotag = 0;
        // The script itself still runs and prints only its 1, so a bad state word is passed over
        // without a message.
        EXPECT_EQ(run(i), "1\n") << bad;
        EXPECT_EQ(sprites[i].lotag, 0) << bad;
        EXPECT_EQ(actors[i].state[STATE_FRAME], 0) << bad;
    }
}
