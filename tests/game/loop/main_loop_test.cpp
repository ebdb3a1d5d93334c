// The main loop's outer part and passes: what starts, how many tics run, the smoothing
// ratio, the deferred game actions, the end of a level, and tics that no frame timing or
// view changes.
#include "game/loop/main_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/src/strutil.h"
#include "Engine/src/world.h"
#include "game/loop/input_fifo.h"
#include "game/loop/trace.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "game/loop/startup.h"
#include "game/loop/timer_service.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/game/loop/loop_state.h"

static std::vector<std::string> calls;
static int32_t demos_left = 0;

class MainLoop : public testing::Test
{
protected:
    void SetUp() override
    {
        reset_loop_state();
        calls.clear();
        demos_left = 0;
        loop_services.play_intro = [] { calls.push_back("intro"); };
        loop_services.play_demos = [] {
            calls.push_back("demos");
            return demos_left-- > 0 ? 1 : 0;
        };
        loop_services.new_game = [](int32_t e, int32_t l, int32_t s) {
            calls.push_back("new_game " + std::to_string(e) + " " + std::to_string(l) + " " + std::to_string(s));
        };
        loop_services.enter_level = [](uint8_t state) { calls.push_back("enter_level " + std::to_string(state)); };
        loop_services.waitforeverybody = [] { calls.push_back("wait"); };
        loop_services.reset_inventories = [] { calls.push_back("inventories"); };
        loop_services.recompute_view_window = [] {
            calls.push_back("view_window " + std::to_string(game_settings.screen_size));
        };
        loop_services.show_bonus_screen = [](int32_t n) { calls.push_back("bonus " + std::to_string(n)); };
        loop_services.finish_demo_recording = [] { calls.push_back("finish_demo"); };
        loop_services.open_main_menu = [] { calls.push_back("menu"); };
    }

    static void in_game()
    {
        players[my_player].mode_flags = PLAYER_MODE_GAME;
        tics_enabled = 1;
    }
};

TEST_F(MainLoop, OuterPartStartsWhatIsAsked)
{
    // A chosen level (-map) starts a new game; nothing chosen plays the intro and the demos
    // until they end into the loop.
    game_settings.start_action = 1;
    game_settings.chosen_episode = 0;
    game_settings.chosen_level = 7;
    game_settings.chosen_skill = 2;
    main_loop_outer();
    EXPECT_EQ(calls, (std::vector<std::string>{"new_game 0 7 2", "enter_level 4"}));
    EXPECT_EQ(game_settings.start_action, 0);

    calls.clear();
    demos_left = 2;
    main_loop_outer();
    EXPECT_EQ(calls, (std::vector<std::string>{"intro", "demos", "intro", "demos", "intro", "demos"}));
    EXPECT_EQ(demos_shown, 1);

    // A saved game loaded at start-up only needs its view window.
    calls.clear();
    game_settings.start_action = 3;
    main_loop_outer();
    EXPECT_EQ(calls, std::vector<std::string>{"view_window 0"});
    EXPECT_EQ(game_settings.start_action, 0);

    // A network game on a user map waits for everybody and starts level 7 of the chosen
    // episode.
    calls.clear();
    set_chain({0, 1}, 2);
    str_copy(user_map_name, sizeof(user_map_name), "t.map");
    game_settings.chosen_episode = 1;
    game_settings.chosen_skill = 4;
    main_loop_outer();
    EXPECT_EQ(calls, (std::vector<std::string>{"wait", "inventories", "new_game 1 7 4", "enter_level 4", "demos"}));
    EXPECT_EQ(game_settings.level, 7);
    EXPECT_EQ(game_settings.episode, 1);
    EXPECT_EQ(game_settings.chosen_respawn_monsters, 1);
}

TEST_F(MainLoop, RespawnFlagsByGameMode)
{
    const struct
    {
        int32_t mode, skill;
        int32_t items, inventory, monsters;
    } cases[] = {{0, 2, 1, 1, 0}, {1, 4, 0, 1, 1}, {2, 3, 0, 0, 0}};
    for (const auto& c : cases)
    {
        game_settings.chosen_game_mode = c.mode;
        game_settings.chosen_skill = c.skill;
        set_respawn_flags();
        EXPECT_EQ(game_settings.respawn_items, c.items) << c.mode;
        EXPECT_EQ(game_settings.chosen_respawn_items, c.items) << c.mode;
        EXPECT_EQ(game_settings.respawn_inventory, c.inventory) << c.mode;
        EXPECT_EQ(game_settings.chosen_respawn_inventory, c.inventory) << c.mode;
        EXPECT_EQ(game_settings.chosen_respawn_monsters, c.monsters) << c.mode;
    }
}

TEST_F(MainLoop, PassRunsTheTicsEveryPlayerHasInputFor)
{
    set_chain({0, 1}, 1);
    in_game();
    input_fifo_end[0] = 5;
    input_fifo_end[1] = 3;
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(executed_tics, 3) << "no machine runs a tic some player lacks";
    input_fifo_end[1] = 9;
    main_loop_pass();
    EXPECT_EQ(executed_tics, 5) << "nor one past the own records";

    // No tics in the menu of a game alone, with a help page, or out of the game; a demo
    // played back and a game of several players run on.
    const struct
    {
        uint8_t flags;
        uint8_t help;
        int32_t record_state;
        int32_t players;
        bool runs;
    } cases[] = {
        {PLAYER_MODE_GAME, 0, 0, 1, true},
        {PLAYER_MODE_GAME | PLAYER_MODE_MENU, 0, 0, 1, false},
        {PLAYER_MODE_GAME, 1, 0, 1, false},
        {PLAYER_MODE_MENU, 0, 2, 2, false},
        {PLAYER_MODE_GAME | PLAYER_MODE_MENU, 1, 2, 1, true},
        {PLAYER_MODE_GAME | PLAYER_MODE_MENU, 0, 0, 2, true},
    };
    for (const auto& c : cases)
    {
        players[my_player].mode_flags = c.flags;
        game_settings.help_page = c.help;
        game_settings.record_state = c.record_state;
        game_settings.player_count = c.players;
        EXPECT_EQ(game_is_running(), c.runs) << int(c.flags) << " " << int(c.help) << " " << c.record_state;
    }
}

TEST_F(MainLoop, SmoothingRatio)
{
    in_game();
    last_tic_time = 100;
    const struct
    {
        int32_t clock;
        int32_t ratio;
    } cases[] = {{100, 0}, {101, 16384}, {103, 49152}, {104, 65536}, {140, 65536}, {90, 0}};
    for (const auto& c : cases)
    {
        game_clock = c.clock;
        EXPECT_EQ(smoothing_ratio(), c.ratio) << c.clock;
    }
    // A menu over a game alone holds the last tic's picture; a demo or several players do not.
    game_clock = 101;
    players[my_player].mode_flags |= PLAYER_MODE_MENU;
    EXPECT_EQ(smoothing_ratio(), RATIO_ONE);
    game_settings.record_state = 2;
    EXPECT_EQ(smoothing_ratio(), 16384);
}

static void record_action(const uint8_t* bytes, int32_t length)
{
    calls.push_back("action " + std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
}

TEST_F(MainLoop, GameActionsWaitForTheEndOfTheFrame)
{
    // A level start arriving while the view is drawn is acted on at the next safe point,
    // after the frame, in the order of arrival.
    in_game();
    loop_services.draw_game_view = [](int32_t, int32_t) {
        calls.push_back("draw");
        defer_game_action(record_action, reinterpret_cast<const uint8_t*>("5a"), 2);
        defer_game_action(record_action, reinterpret_cast<const uint8_t*>("8b"), 2);
        run_deferred_actions();
    };
    loop_services.draw_frame_overlays = [](int32_t) { calls.push_back("overlays"); };
    main_loop_pass();
    EXPECT_EQ(calls, (std::vector<std::string>{"draw", "overlays"}));
    loop_services.draw_game_view = nullptr;
    main_loop_pass();
    EXPECT_EQ(calls, (std::vector<std::string>{"draw", "overlays", "action 5a", "action 8b", "overlays"}));

    // The queue is bounded in entries and bytes.
    uint8_t big[MAX_DEFERRED_BYTES + 1] = {};
    EXPECT_FALSE(defer_game_action(record_action, big, MAX_DEFERRED_BYTES + 1));
    for (int i = 0; i < MAX_DEFERRED_ACTIONS; i++)
    {
        EXPECT_TRUE(defer_game_action(record_action, big, 0));
    }
    EXPECT_FALSE(defer_game_action(record_action, big, 0));
}

TEST_F(MainLoop, EndOfLevelAndEndOfGame)
{
    in_game();
    game_settings.screen_size = 8;
    players[my_player].mode_flags = PLAYER_MODE_GAME | PLAYER_MODE_END_OF_LEVEL;
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(calls, (std::vector<std::string>{"finish_demo", "view_window 0", "bonus 0", "enter_level 12"}));
    EXPECT_EQ(game_settings.screen_size, 8);
    EXPECT_EQ(tics_enabled, 0);

    // The end of the game alone goes back to the menu and the outer part.
    calls.clear();
    game_settings.end_of_game = 1;
    EXPECT_FALSE(main_loop_pass());
    EXPECT_EQ(calls, (std::vector<std::string>{"finish_demo", "view_window 0", "bonus 0", "menu"}));
    EXPECT_EQ(players[my_player].mode_flags, PLAYER_MODE_MENU);
    EXPECT_EQ(game_settings.end_of_game, 0);

    // A restart enters the level again; a demo that ended into the menu leaves the passes.
    calls.clear();
    players[my_player].mode_flags = PLAYER_MODE_GAME | PLAYER_MODE_RESTART;
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(calls, (std::vector<std::string>{"enter_level 36"}));
    players[my_player].mode_flags = PLAYER_MODE_DEMO;
    EXPECT_FALSE(main_loop_pass());
}

TEST_F(MainLoop, RunHookPlaysWithoutLevelEntry)
{
    // Until levels can be entered, a test run plays over the world as it stands.
    setenv("BRAX3D_END_TICS", "1000", 1);
    run_hook_start();
    unsetenv("BRAX3D_END_TICS");
    loop_services.enter_level = nullptr;
    game_settings.start_action = 1;
    game_clock = 40;
    main_loop_outer();
    EXPECT_EQ(players[my_player].mode_flags, PLAYER_MODE_GAME);
    EXPECT_EQ(tics_enabled, 1);
    EXPECT_EQ(last_tic_time, 40);
    // Records come from the timer service at each frame's flip; tics in the next pass.
    game_clock = 48;
    for (int i = 0; i < 3; i++)
    {
        main_loop_pass();
    }
    EXPECT_EQ(executed_tics, 2);
    EXPECT_EQ(run_hook_tics(), 2);
}

// A world that the test's own update moves by the tic's records and random value.
static void move_by_records()
{
    sprites[0].x += tic_input[0].vel_x + (tic_random & 7);
    actors[0].prev_x = sprites[0].x;
}

static void sample_by_record()
{
    local_input.vel_x = static_cast<int16_t>(input_fifo_end[0] * 3 % 11);
}

// CRCs of 30 tics driven by the loop; frames drawn between every clock step of `step`
// ticks, the view drawn from view and written by the draw.
static std::vector<uint32_t> paced_run(int32_t step, int16_t view)
{
    reset_loop_state();
    build_two_rooms();
    allocate_sprite(0, 1);
    game_tic_seams.update_actors = move_by_records;
    input_services.sample_local_input = sample_by_record;
    static std::vector<uint32_t>* crcs;
    std::vector<uint32_t> out;
    crcs = &out;
    loop_services.draw_game_view = [](int32_t player, int32_t) {
        // The view writes what only it owns; a tic must not see it.
        players[player].visibility = 99;
        actors[0].shown_picture = 7;
        timer_service();
    };
    tic_steps.record_demo_input = [](const input_rec*) { crcs->push_back(trace_crc()); };
    game_settings.record_state = 1;
    set_chain({0, 1}, 1);
    view_player = view;
    players[my_player].mode_flags = PLAYER_MODE_GAME;
    tics_enabled = 1;
    while (executed_tics < 30)
    {
        game_clock += step;
        main_loop_pass();
    }
    return out;
}

TEST_F(MainLoop, TicsDoNotDependOnFrameTimingOrTheView)
{
    std::vector<uint32_t> smooth = paced_run(1, 0);
    std::vector<uint32_t> jerky = paced_run(37, 1);
    ASSERT_GE(smooth.size(), 60u);
    ASSERT_GE(jerky.size(), 60u);
    smooth.resize(60);
    jerky.resize(60);
    EXPECT_EQ(smooth, jerky);
    EXPECT_NE(smooth[0], smooth[58]);
}
