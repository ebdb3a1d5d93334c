// The special-action input by input records: presses act once, the pause, inventory keys,
// weapon keys and next/previous, holstering, the decoy, the medical kit, the jetpack, the
// quick kick, and old demos.
#include "game/sim/special_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "game/sim/sector_seams.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"
#include "tests/game/sim/sector_fixture.h"

namespace
{
// Feeds input records for player 0 straight to special_action_input, without running whole tics,
// and checks the player record, the sprites and the logged events. The fixture builds one flat
// room with one player and replaces the give_weapon seam, so that handed-out weapons gather in
// given. Tests set amounts, timers and the current weapon by hand, call press with action bits,
// and then usually press(0), because a latched key must come up before it can act again.
std::vector<int16_t> given;

class SpecialInput : public testing::Test
{
protected:
    void SetUp() override
    {
        sector_fixture_reset();
        given.clear();
        // The lambda captures nothing and reaches given at namespace scope. It also stores the
        // weapon, so the player record agrees with what was handed out.
        sector_seams.give_weapon = [](int16_t, int16_t w) {
            given.push_back(w);
            players[0].weapon = w;
        };
        room = add_flat_room(0, 0, 4096, 4096, -16384, 0);
        body = put_player(room, 2048, 2048, 0);
        max_player_health = 100;
    }

    // One tic of player 0 with the bits.
    static void press(uint32_t bits)
    {
        tic_input[0] = test_input(0, 0, bits);
        special_action_input(0);
    }

    // Puts a key number into the weapon bits: 4 gives weapon 3, 11 means previous and 12 next.
    static uint32_t weapon_key(int32_t k)
    {
        return static_cast<uint32_t>(k) << ACTION_WEAPON_SHIFT;
    }

    int16_t room = -1;
    int16_t body = -1;
};
}  // namespace

TEST_F(SpecialInput, APressActsOnceUntilReleased)
{
    player_rec& p = players[0];
    p.turnaround = 0;
    press(ACTION_TURN_AROUND);
    EXPECT_EQ(p.turnaround, -1024);
    p.turnaround = 0;
    press(ACTION_TURN_AROUND);
    EXPECT_EQ(p.turnaround, 0) << "held";
    press(0);
    press(ACTION_TURN_AROUND);
    EXPECT_EQ(p.turnaround, -1024);
    // Bit 17 holds every discrete action of its tic.
    press(0);
    p.turnaround = 0;
    press(ACTION_TURN_AROUND | ACTION_HOLD);
    EXPECT_EQ(p.turnaround, 0);
}

TEST_F(SpecialInput, OldDemosActOnceUntilEveryKeyIsUp)
{
    player_rec& p = players[0];
    // Playback version 116 selects the older latch, which waits for a record with no keys down
    // before anything acts again.
    game_settings.playback_version = 116;
    press(ACTION_TURN_AROUND);
    EXPECT_EQ(p.turnaround, -1024);
    p.turnaround = 0;
    press(ACTION_TURN_AROUND | ACTION_JETPACK);
    EXPECT_EQ(p.turnaround, 0) << "a new key while another is held does nothing";
    press(0);
    press(ACTION_TURN_AROUND);
    EXPECT_EQ(p.turnaround, -1024);
}

TEST_F(SpecialInput, PauseStopsEverythingAndRunMakesItTwo)
{
    static int32_t halts = 0;
    static int32_t redraws = 0;
    // The lambdas below capture nothing, so the counters are static; they are zeroed here because
    // they would keep their values if the test ran again.
    halts = 0;
    redraws = 0;
    sector_seams.stop_all_sounds = [] { halts++; };
    sector_seams.redraw_view_frame = [] { redraws++; };
    press(ACTION_PAUSE | (1u << 5));
    EXPECT_EQ(game_settings.tic_pause, 2);
    EXPECT_EQ(halts, 1);
    EXPECT_EQ(redraws, 0);
    // While paused only the pause key acts.
    press(ACTION_TURN_AROUND);
    EXPECT_EQ(players[0].turnaround, 0);
    press(0);
    press(ACTION_PAUSE);
    EXPECT_EQ(game_settings.tic_pause, 0);
    EXPECT_EQ(redraws, 1) << "the border and status bar are drawn again when the pause ends";
}

TEST_F(SpecialInput, SteroidsInUseDropTheRestOfTheTic)
{
    player_rec& p = players[0];
    // 399 means the steroids are already running, and pressing them then also loses the
    // turn-around in the same record.
    p.steroids_amount = 399;
    press(ACTION_STEROIDS | ACTION_TURN_AROUND);
    EXPECT_EQ(p.turnaround, 0);
    press(0);
    // 400 is a full, unused supply; the press takes the first unit, which leaves 399.
    p.steroids_amount = 400;
    press(ACTION_STEROIDS);
    EXPECT_EQ(p.steroids_amount, 399);
    EXPECT_EQ(p.inventory_item, 2);
    EXPECT_EQ(events_starting("quote"), std::vector<std::string>{"quote 12 p0"});
}

TEST_F(SpecialInput, InventoryCycleSkipsEmptyItems)
{
    player_rec& p = players[0];
    p.medkit_amount = 10;
    p.jetpack_fuel = 100;
    p.boots_amount = 5;
    // Items 1, 4 and 7 are stocked, so right goes 1, 4, 7 and wraps to 1, and left from 1 wraps
    // back to 7.
    p.inventory_item = 1;
    const struct
    {
        uint32_t key;
        uint8_t item;
        int16_t quote;
    } steps[] = {
        {ACTION_INVENTORY_RIGHT, 4, 88},
        {ACTION_INVENTORY_RIGHT, 7, 6},
        {ACTION_INVENTORY_RIGHT, 1, 3},
        {ACTION_INVENTORY_LEFT, 7, 6},
    };
    for (const auto& s : steps)
    {
        sector_events.clear();
        press(s.key);
        // The release belongs inside the loop: the first three steps use the same key and would
        // otherwise be one held press.
        press(0);
        EXPECT_EQ(p.inventory_item, s.item);
        EXPECT_EQ(sector_events, std::vector<std::string>{"quote " + std::to_string(s.quote) + " p0"});
        EXPECT_EQ(p.item_show_timer, 52);
    }
    // Nothing held: the selection is empty after nine steps.
    p.medkit_amount = p.jetpack_fuel = p.boots_amount = 0;
    press(ACTION_INVENTORY_RIGHT);
    EXPECT_EQ(p.inventory_item, 0);
}

TEST_F(SpecialInput, WeaponKeys)
{
    player_rec& p = players[0];
    for (int32_t w = 0; w < MAX_WEAPONS; w++)
    {
        p.has_weapon[w] = 1;
        p.ammo[w] = 10;
    }
    p.weapon = 1;
    p.ammo[3] = 0;
    // An empty weapon is still chosen, with the empty indication for 32 tics.
    press(weapon_key(4));
    EXPECT_EQ(given, std::vector<int16_t>{3});
    EXPECT_EQ(p.empty_weapon_timer, 32);
    EXPECT_EQ(p.refill_weapon, 1);
    press(0);
    // From the remote detonator next gives weapon 1, previous nothing.
    p.empty_weapon_timer = 0;
    given.clear();
    p.weapon = 10;
    press(weapon_key(11));
    EXPECT_TRUE(given.empty());
    press(0);
    press(weapon_key(12));
    EXPECT_EQ(given, std::vector<int16_t>{1});
    press(0);
    // Next skips what has no ammunition; keys 13 to 15 name nothing.
    given.clear();
    p.weapon = 2;
    press(weapon_key(12));
    // Weapon 3 still has no ammunition from the start of the test, so next from 2 lands on 4.
    EXPECT_EQ(given, std::vector<int16_t>{4});
    press(0);
    given.clear();
    for (int32_t k = 13; k <= 15; k++)
    {
        press(weapon_key(k));
        press(0);
    }
    EXPECT_TRUE(given.empty());
    // A weapon change is refused while the weapon is being raised or the player is shrunk.
    p.weapon_raise = 5;
    press(weapon_key(3));
    // Without this release the second refusal could come from the held key instead of from the
    // small body scale.
    press(0);
    p.weapon_raise = 0;
    sprites[body].scale_x = 20;
    press(weapon_key(3));
    EXPECT_TRUE(given.empty());
}

TEST_F(SpecialInput, HolsterAndUnholster)
{
    player_rec& p = players[0];
    p.weapon = 1;
    press(ACTION_HOLSTER);
    EXPECT_EQ(p.holstered, 1);
    EXPECT_EQ(p.weapon_raise, -1);
    press(0);
    // A weapon key while holstered unholsters.
    p.weapon_raise = 0;
    press(weapon_key(2));
    EXPECT_EQ(p.holstered, 0);
    EXPECT_EQ(p.weapon_raise, 10);
    // Holstering gives quote 73 and drawing again 74. The outer parentheses keep the comma in the
    // list from splitting the macro's arguments.
    EXPECT_EQ(events_starting("quote"), (std::vector<std::string>{"quote 73 p0 forced", "quote 74 p0 forced"}));
}

TEST_F(SpecialInput, DecoyMedkitAndJetpack)
{
    player_rec& p = players[0];
    p.holo_sprite = -1;
    p.holo_amount = 10;
    press(ACTION_DECOY);
    int16_t decoy = p.holo_sprite;
    // Stops the test on -1, because the value indexes sprites in the next lines.
    ASSERT_GE(decoy, 0);
    EXPECT_EQ(sprites[decoy].tile, 1405);
    EXPECT_EQ(sprites[decoy].status, 10);
    EXPECT_EQ(sprites[decoy].owner, -1);
    EXPECT_EQ(sprites[decoy].vel_y, 0);
    EXPECT_EQ(sprites[decoy].z, p.pos_z + 7680);
    press(0);
    // A second press forgets the decoy but leaves its sprite.
    press(ACTION_DECOY);
    EXPECT_EQ(p.holo_sprite, -1);
    EXPECT_EQ(sprites[decoy].status, 10);
    press(0);

    sprites[body].aux = 60;
    p.medkit_amount = 30;
    press(ACTION_MEDKIT);
    EXPECT_EQ(sprites[body].aux, 90);
    EXPECT_EQ(p.medkit_amount, 0);
    press(0);
    p.medkit_amount = 30;
    press(ACTION_MEDKIT);
    EXPECT_EQ(sprites[body].aux, 100);
    // Health 90 lacks 10 of the maximum of 100, so 10 of the 30 are used and 20 stay.
    EXPECT_EQ(p.medkit_amount, 20);
    press(0);

    p.jetpack_fuel = 0;
    press(ACTION_JETPACK);
    EXPECT_EQ(p.jetpack_on, 0);
    press(0);
    p.jetpack_fuel = 100;
    p.vel_z = 500;
    press(ACTION_JETPACK);
    EXPECT_EQ(p.jetpack_on, 1);
    EXPECT_EQ(p.inventory_item, 4);
    press(0);
    press(ACTION_JETPACK);
    EXPECT_EQ(p.jetpack_on, 0);
    EXPECT_EQ(p.vel_z, 0);
    // The item key uses the selected item.
    press(0);
    p.inventory_item = 4;
    press(ACTION_USE_ITEM);
    EXPECT_EQ(p.jetpack_on, 1);
}

TEST_F(SpecialInput, QuickKickAndAiming)
{
    player_rec& p = players[0];
    p.weapon = 0;
    p.weapon_step = 3;  // the kick itself swinging; data of a later edition (no archive here)
    // script_version is global and is put back below; a failed EXPECT does not leave the test, so
    // the restore is still reached.
    uint8_t kept = script_version;
    script_version = 14;
    press(ACTION_QUICK_KICK);
    EXPECT_EQ(p.quick_kick_timer, 0);
    p.weapon = 1;
    // No release comes between the two kicks, so the refused one must not have used up the key.
    press(ACTION_QUICK_KICK);
    EXPECT_EQ(p.quick_kick_timer, 14);
    script_version = kept;
    p.aim_mode = 0;
    press(ACTION_MOUSE_AIM);
    EXPECT_EQ(p.aim_mode, 1);
    press(0);
    // Aiming follows the key instead of toggling: the release ends the mode and leaves the
    // centering timer at 9.
    EXPECT_EQ(p.aim_mode, 0);
    EXPECT_EQ(p.center_timer, 9);
}
