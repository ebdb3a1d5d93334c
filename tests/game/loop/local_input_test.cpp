// Local input: records from held game functions, settings and fake mouse readings.
#include "game/loop/local_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "Engine/src/keyboard.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/config/command_line.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/loop/input_fifo.h"
#include "game/script/script_tables.h"
#include "game/loop/settings.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "tests/Engine/src/clip_fixture.h"

namespace
{
// Checks how held keys, settings and mouse movement become one input record. The fixture resets
// the shared global state, binds each game function to its own key and replaces the mouse, the
// quotes and the view window with fakes that read or write the variables here. A test then sets
// keys with hold, builds a record with sample and compares its fields. Several tests depend on the
// order of their samples, because held time, mouse remainder and toggle state carry over from one
// record to the next.
int32_t mouse_dx = 0;
std::vector<int16_t> quotes;
int32_t view_windows = 0;

// The movement is not used up by reading it: while mouse_dx stays set, each reading reports the
// same distance again.
void fake_mouse(int32_t* dx, int32_t* dy, int32_t* buttons)
{
    *dx = mouse_dx;
    *dy = 0;
    *buttons = 0;
}

void record_quote(int16_t q, int16_t)
{
    quotes.push_back(q);
}

void record_view_window()
{
    view_windows++;
}

// Function f is bound to key 10 + f.
uint8_t key_of(int32_t function)
{
    // The cast wraps above 255, so function numbers up to 245 get distinct keys and 246 would land
    // on key 0.
    return static_cast<uint8_t>(10 + function);
}

// The list replaces the earlier one, so hold({}) releases everything. A release counts for the
// tested code only once a sample has been taken with it.
void hold(std::initializer_list<int32_t> functions)
{
    std::memset(key_state, 0, sizeof(key_state));
    for (int32_t f : functions)
    {
        key_state[key_of(f)] = 1;
    }
}
}  // namespace

class LocalInput : public testing::Test
{
protected:
    void SetUp() override
    {
        load_test_tables();
        control_reset();
        settings_reset();
        config_reset();
        players_reset();
        input_fifo_reset();
        local_input_reset();
        script_tables_reset();
        std::memset(key_state, 0, sizeof(key_state));
        control_devices = control_devices_t{nullptr, fake_mouse, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr};
        for (int32_t f = 0; f < NUM_GAME_FUNCTIONS; f++)
        {
            // Must come after control_reset, and covers all functions so that a test can hold any
            // of them without binding it first.
            control_bind_keys(f, key_of(f), 0);
        }
        mouse_dx = 0;
        quotes.clear();
        view_windows = 0;
        local_input_seams = local_input_seams_t{record_quote, record_view_window, nullptr};
        players[0].mode_flags = PLAYER_MODE_GAME;
        players[0].body_sprite = -1;
        // With 1 the full auto-aim bit stays out of the record, so tests can compare bits with
        // exact values.
        game_settings.auto_aim = 1;
        game_settings.run_mode = 0;
        max_player_health = 100;
    }
    void TearDown() override
    {
        std::memset(key_state, 0, sizeof(key_state));
        // The seams point at recorders of this file, so they are emptied before tests of other
        // files run.
        local_input_seams = local_input_seams_t{};
        control_reset();
        settings_reset();
        config_reset();
        local_input_reset();
        input_fifo_reset();
    }
    // Returns a reference to the global record, which the next sample overwrites. Tests that go on
    // using a record keep a copy.
    const input_rec& sample()
    {
        sample_local_input(0);
        return local_input;
    }
};

// One unit of speed is 32 in the velocities: walking is 40 * 32 = 1280, running 80 * 32 = 2560,
// and the sideways limit 90 * 32 = 2880. Angle 512 turns forward into +y, and walking backward at
// 1024 gives +x again. run_mode 1 doubles the speed without setting ACTION_RUN. The conveyor push
// is added after the rotation: 1280 + 100 and 0 + 100.
TEST_F(LocalInput, MovementKeysTurnedIntoWorldVelocities)
{
    const struct
    {
        std::initializer_list<int32_t> keys;
        int16_t angle;
        int32_t run_mode, push;
        int16_t vel_x, vel_y;
        uint32_t bits;
    } cases[] = {
        {{gamefunc_Move_Forward}, 0, 0, 0, 1280, 0, 0},
        {{gamefunc_Move_Forward, gamefunc_Run}, 0, 0, 0, 2560, 0, ACTION_RUN},
        {{gamefunc_Move_Forward}, 0, 1, 0, 2560, 0, 0},
        {{gamefunc_Move_Forward}, 512, 0, 0, 0, 1280, 0},
        {{gamefunc_Move_Backward}, 1024, 0, 0, 1280, 0, 0},
        {{gamefunc_Strafe_Left}, 0, 0, 0, 0, -1280, 0},
        {{gamefunc_Strafe_Right}, 0, 0, 0, 0, 1280, 0},
        // Strafe with the turn keys moves sideways instead of turning.
        {{gamefunc_Strafe, gamefunc_Turn_Left}, 0, 0, 0, 0, -1280, 0},
        // Forward and sideways each stop at 90 before the rotation.
        {{gamefunc_Move_Forward, gamefunc_Strafe_Left, gamefunc_Strafe, gamefunc_Turn_Left,
          gamefunc_Run},
         0, 0, 0, 2560, -2880, ACTION_RUN},
        {{gamefunc_Move_Forward}, 0, 0, 100, 1380, 100, 0},
        {{gamefunc_Jump, gamefunc_Crouch, gamefunc_Fire, gamefunc_Look_Up, gamefunc_Open}, 0, 0, 0,
         0, 0, ACTION_JUMP | ACTION_CROUCH | ACTION_FIRE | ACTION_LOOK_UP | ACTION_OPEN},
        {{gamefunc_Center_View, gamefunc_Jetpack, gamefunc_Inventory, gamefunc_TurnAround}, 0, 0, 0,
         0, 0, ACTION_CENTER_VIEW | ACTION_JETPACK | ACTION_INVENTORY | ACTION_TURNAROUND},
    };
    for (const auto& c : cases)
    {
        players[0].angle = c.angle;
        game_settings.run_mode = c.run_mode;
        conveyor_push_x = conveyor_push_y = c.push;
        hold(c.keys);
        const input_rec& r = sample();
        EXPECT_EQ(r.vel_x, c.vel_x) << c.angle << " " << *c.keys.begin();
        EXPECT_EQ(r.vel_y, c.vel_y) << c.angle << " " << *c.keys.begin();
        EXPECT_EQ(r.turn, 0);
        EXPECT_EQ(r.bits, c.bits) << *c.keys.begin();
    }
}

// The request counts weapons from 1 and fits in four bits. Among the numbered keys tried the
// higher wins, Next_Weapon (12) beats Previous_Weapon (11) and both beat the lower numbers, while
// Weapon_10 beats Next_Weapon.
TEST_F(LocalInput, SettingsBitsAndWeaponPriority)
{
    game_settings.auto_aim = 2;
    game_settings.weapon_auto_switch = 1;
    EXPECT_EQ(sample().bits, ACTION_FULL_AUTO_AIM | ACTION_BIT7);
    game_settings.auto_aim = 1;
    game_settings.weapon_auto_switch = 0;
    const struct
    {
        std::initializer_list<int32_t> keys;
        uint32_t request;
    } cases[] = {
        {{gamefunc_Weapon_1 + 2}, 3},
        {{gamefunc_Weapon_1 + 2, gamefunc_Weapon_1 + 7}, 8},
        {{gamefunc_Weapon_1 + 5, gamefunc_Next_Weapon}, 12},
        {{gamefunc_Weapon_1 + 1, gamefunc_Previous_Weapon}, 11},
        {{gamefunc_Next_Weapon, gamefunc_Previous_Weapon}, 12},
        {{gamefunc_Weapon_10, gamefunc_Next_Weapon, gamefunc_Weapon_1 + 6}, 10},
    };
    for (const auto& c : cases)
    {
        hold(c.keys);
        EXPECT_EQ((sample().bits >> WEAPON_REQUEST_SHIFT) & 15, c.request);
    }
    // With GitDatMdk the med kit asks itself while hurt and carrying one.
    hold({});
    game_settings.git_dat_mdk = 1;
    int16_t body = 0;
    // Health is read from the body sprite: 40 of 100 asks for the med kit, exactly 100 no longer
    // does.
    sprites[body].aux = 40;
    players[0].body_sprite = body;
    players[0].medkit_amount = 10;
    EXPECT_EQ(sample().bits & ACTION_MEDKIT, ACTION_MEDKIT);
    sprites[body].aux = static_cast<int16_t>(max_player_health);
    EXPECT_EQ(sample().bits & ACTION_MEDKIT, 0u);
    sprites[body] = sprite_rec{};
}

TEST_F(LocalInput, TurnKeysSpeedUpAfterAnEighthOfASecond)
{
    // Four clock ticks a record: 4, 8 and 12 held ticks turn by 5, from 16 on by 15.
    const int32_t walking[] = {-5, -5, -5, -15, -15};
    hold({gamefunc_Turn_Left});
    for (int32_t t : walking)
    {
        EXPECT_EQ(sample().turn, t);
    }
    hold({});
    // This record without the key ends the hold, so the right turn starts slow again.
    sample();
    hold({gamefunc_Turn_Right, gamefunc_Run});
    // Running leaves the slow start at 5 and doubles only the full speed, from 15 to 30.
    const int32_t running[] = {5, 5, 5, 30};
    for (int32_t t : running)
    {
        EXPECT_EQ(sample().turn, t);
    }
}

TEST_F(LocalInput, MouseTurnKeepsItsRemainder)
{
    // Sensitivity 16: one count is 16 turn units; 64 units make one step.
    mouse_dx = 1;
    const int32_t slow[] = {0, 0, 0, 1, 0};
    for (int32_t t : slow)
    {
        EXPECT_EQ(sample().turn, t);
    }
    // Drops the 16 units left by the fifth slow record. With them the first step would be 16 - 80
    // = -64, rest 0, and the fourth record would turn by -1 instead of -2.
    local_input_reset();
    mouse_dx = -5;  // -80: -1 rest -16, then -96: -1 rest -32, -112: -1 rest -48, -128: -2
    const int32_t back[] = {-1, -1, -1, -2};
    for (int32_t t : back)
    {
        EXPECT_EQ(sample().turn, t);
    }
}

TEST_F(LocalInput, MenusPausesAndRequests)
{
    hold({gamefunc_Move_Forward, gamefunc_Fire});
    players[0].mode_flags = PLAYER_MODE_MENU;
    local_requests.leave = 1;
    input_rec r = sample();
    EXPECT_EQ(r.bits, INPUT_BIT_QUIT);
    EXPECT_EQ(r.vel_x, 0);
    players[0].mode_flags = PLAYER_MODE_GAME;
    local_requests.leave = 0;
    game_settings.tic_pause = 1;
    EXPECT_EQ(sample().bits, 0u);
    local_requests.pause = 1;
    // While paused, a pause request lets the held keys into the record again, so fire appears
    // beside the pause bit.
    EXPECT_EQ(sample().bits, ACTION_FIRE | ACTION_PAUSE);
    game_settings.tic_pause = 0;
    local_requests.pause = 0;

    // A multiplayer save keeps the movement of the last record and is sent once.
    local_requests.mp_pending = 1;
    local_requests.mp_save = 1;
    local_requests.mp_slot = 3;
    r = sample();
    // Bit 17 marks the request, bit 18 the save, and the slot starts at bit 19: slot 3 adds
    // 0x180000, giving 0x1E0000.
    EXPECT_EQ(r.bits, 0x20000u + (1u << 18) + (3u << 19));
    EXPECT_EQ(r.vel_x, 1280);
    EXPECT_EQ(local_requests.mp_pending, 0);
    EXPECT_EQ(sample().bits, ACTION_FIRE);
}

TEST_F(LocalInput, TogglesWithQuotes)
{
    // Toggled mouse aiming: each press flips it, with quote 45 or 44.
    MouseAiming = 1;
    hold({gamefunc_Mouse_Aiming});
    EXPECT_EQ(sample().bits & ACTION_MOUSE_AIM, ACTION_MOUSE_AIM);
    // The key is still down, which is no new press, so the state must not flip back.
    EXPECT_EQ(sample().bits & ACTION_MOUSE_AIM, ACTION_MOUSE_AIM);
    hold({});
    sample();
    hold({gamefunc_Mouse_Aiming});
    EXPECT_EQ(sample().bits & ACTION_MOUSE_AIM, 0u);
    EXPECT_EQ(quotes, (std::vector<int16_t>{QUOTE_MOUSE_AIM_ON, QUOTE_MOUSE_AIM_OFF}));
    // Held mouse aiming follows the key.
    MouseAiming = 0;
    // The key is still held from the last press, so the bit is on at once.
    EXPECT_EQ(sample().bits & ACTION_MOUSE_AIM, ACTION_MOUSE_AIM);
    hold({});
    EXPECT_EQ(sample().bits & ACTION_MOUSE_AIM, 0u);

    // The auto-aim key steps the setting (the record already has the new value) and is
    // released; not while the host's question was asked.
    quotes.clear();
    game_settings.auto_aim = 1;
    hold({gamefunc_Auto_Aim});
    EXPECT_EQ(sample().bits & ACTION_FULL_AUTO_AIM, ACTION_FULL_AUTO_AIM);
    EXPECT_STREQ(quote_texts[QUOTE_AUTO_AIM], "AUTOAIM NORMAL (FULL)");
    EXPECT_EQ(quotes, std::vector<int16_t>{QUOTE_AUTO_AIM});
    EXPECT_EQ(key_state[key_of(gamefunc_Auto_Aim)], 0);
    // The key was released by the sample, so it has to be pressed again for the second step.
    hold({gamefunc_Auto_Aim});
    sample();
    EXPECT_EQ(game_settings.auto_aim, 1);
    EXPECT_STREQ(quote_texts[QUOTE_AUTO_AIM], "AUTOAIM BULLET ONLY");
    autoaim_vote = 1;
    hold({gamefunc_Auto_Aim});
    sample();
    EXPECT_EQ(game_settings.auto_aim, 1);
    autoaim_vote = 0;

    // Hide_Weapon flips its setting and recomputes the view window.
    hold({gamefunc_Hide_Weapon});
    sample();
    EXPECT_EQ(game_settings.hide_weapon, 1);
    // Counted since SetUp, so this is the total for the whole test. A step added above that
    // recomputes the view changes it.
    EXPECT_EQ(view_windows, 3);
}

TEST_F(LocalInput, LookKeysMoveOnlyTheViewOutsideTheRecord)
{
    hold({gamefunc_Look_Left});
    input_rec r = sample();
    EXPECT_EQ(r.bits, 0u);
    EXPECT_EQ(players[0].look_angle, -152);
    EXPECT_EQ(players[0].view_roll, 24);
    hold({gamefunc_Look_Right});
    sample();
    // The opposite key adds the same 152 back. It stays held below, so only the playback can keep
    // the angle at 0.
    EXPECT_EQ(players[0].look_angle, 0);
    // Not while a demo plays back.
    game_settings.record_state = 2;
    sample();
    EXPECT_EQ(players[0].look_angle, 0);
}
