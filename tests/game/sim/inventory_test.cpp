// Ammunition caps, giving and choosing weapons, and the item shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/inventory.h"
#include "game/sim/player.h"
#include "game/sim/weapons.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"

namespace
{

// Sound numbers in the order they were played. Tests compare the whole vector, so an extra sound
// fails as surely as a missing one.
std::vector<int16_t> sounds;

// Puts player 0 into a single flat room, with the weapon code's sound call replaced by a recorder.
// SetUp can be called again in the middle of a test to start a table row from the same state.
class Inventory : public testing::Test
{
protected:
    void SetUp() override
    {
        player_fixture_reset();
        weapons_reset();
        sounds.clear();
        weapon_seams.sound_play_sprite = [](int16_t sound, int16_t)
        {
            sounds.push_back(sound);
            return 1;
        };
        int16_t room = add_flat_room(0, 0, 4096, 4096, -16384, 0);
        place_test_player(0, room, 1024, 1024, 0);
    }
    void TearDown() override
    {
        weapons_reset();
        player_fixture_reset();
    }
};

TEST_F(Inventory, AmmunitionIsCappedAtTheWeaponsMaximum)
{
    // The cap applies to the sum, whatever the sign of the amount: 60 - 5 = 55 still comes down to
    // 50, and adding 0 to 70 also gives 50. There is no lower bound, so 10 - 20 stays at -10.
    const struct
    {
        int16_t start;
        int32_t amount;
        int16_t expected;
    } rows[] = {{0, 10, 10}, {45, 10, 50}, {50, 1, 50}, {70, 0, 50}, {10, -20, -10}, {60, -5, 50}};
    max_ammo[WEAPON_CHAINGUN] = 50;
    for (const auto& r : rows)
    {
        players[0].ammo[WEAPON_CHAINGUN] = r.start;
        add_ammo(WEAPON_CHAINGUN, 0, r.amount);
        EXPECT_EQ(players[0].ammo[WEAPON_CHAINGUN], r.expected) << r.start << " + " << r.amount;
    }
}

TEST_F(Inventory, GivingAWeapon)
{
    // The keep bit holds back the switch just for a weapon the player did not own: the same bit
    // with rockets already owned still switches. Playback version 116 ignores the bit even for a
    // new weapon.
    const struct
    {
        const char* name;
        int16_t weapon;
        bool owned;
        uint8_t holstered;
        int32_t keeps_weapon;  // action bit 7
        uint8_t demo;
        bool switched;
        int16_t sound;         // -1 none
    } rows[] = {
        {"new pistol", WEAPON_PISTOL, false, 0, 0, 0, true, SOUND_WEAPON_PISTOL},
        {"new shotgun", WEAPON_SHOTGUN, false, 0, 0, 0, true, SOUND_WEAPON_SHOTGUN},
        {"new rockets", WEAPON_ROCKETS, false, 0, 0, 0, true, SOUND_WEAPON_OTHER},
        {"new, kept", WEAPON_ROCKETS, false, 0, 1, 0, false, -1},
        {"new, kept, old demo", WEAPON_ROCKETS, false, 0, 1, 116, true, SOUND_WEAPON_OTHER},
        {"owned, kept", WEAPON_ROCKETS, true, 0, 1, 0, true, SOUND_WEAPON_OTHER},
        {"holstered", WEAPON_CHAINGUN, true, 1, 0, 0, true, SOUND_WEAPON_OTHER},
        {"bombs", WEAPON_PIPE_BOMB, false, 0, 0, 0, true, -1},
        {"kick", WEAPON_KICK, true, 0, 0, 0, true, -1},
        {"trip bombs", WEAPON_TRIP_BOMB, false, 0, 0, 0, true, -1},
        {"remote", WEAPON_HAND_REMOTE, false, 0, 0, 0, true, -1},
    };
    for (const auto& r : rows)
    {
        // The framework runs SetUp once per test, so each row calls it again to drop the weapons,
        // sounds and timers left by the row before.
        SetUp();
        player_rec& p = players[0];
        p.weapon = WEAPON_PISTOL;
        p.has_weapon[WEAPON_PISTOL] = 1;
        // This has to follow the line that grants the pistol. In the "new pistol" row both lines
        // write the same entry, and the later write makes it unowned.
        p.has_weapon[r.weapon] = r.owned ? 1 : 0;
        p.holstered = r.holstered;
        p.action_bit7 = r.keeps_weapon;
        // The glow phase and weapon step start away from 0 so that their reset by a switch can be
        // seen.
        p.glow_phase = 128;
        p.weapon_step = 4;
        game_settings.playback_version = r.demo;
        give_weapon(0, r.weapon);
        EXPECT_EQ(p.has_weapon[r.weapon], 1) << r.name;
        EXPECT_EQ(p.weapon, r.switched ? r.weapon : WEAPON_PISTOL) << r.name;
        EXPECT_EQ(sounds, r.sound >= 0 ? std::vector<int16_t>{r.sound} : std::vector<int16_t>{}) << r.name;
        if (r.switched)
        {
            EXPECT_EQ(p.weapon_step, 0) << r.name;
            EXPECT_EQ(p.glow_phase, 0) << r.name;
            EXPECT_EQ(p.holstered, 0) << r.name;
            // From the holster the new weapon comes straight up, with raise 10 and nothing
            // lowered. With a weapon in hand, raise is -1 and the pistol is noted as the one going
            // down.
            EXPECT_EQ(p.weapon_raise, r.holstered ? 10 : -1) << r.name;
            EXPECT_EQ(p.lowered_weapon, r.holstered ? -1 : WEAPON_PISTOL) << r.name;
        }
    }
    // The shrinker brings the expander.
    SetUp();
    give_weapon(0, WEAPON_SHRINKER);
    EXPECT_EQ(players[0].has_weapon[WEAPON_EXPANDER], 1);
}

TEST_F(Inventory, ChoosingAUsableWeapon)
{
    // The order of the setup file's default: keys 3, 4, 5, 7, 8, 6, 0, 2, 9, 1.
    const int32_t order[MAX_WEAPON_ORDER] = {3, 4, 5, 7, 8, 6, 0, 2, 9, 1};
    // A valid request wins if that weapon has ammunition, then the current weapon if loaded, then
    // the first loaded one in the order. Asking for the current weapon keeps it even when empty,
    // whereas the same empty weapon with recheck -1 gives way to the kick.
    const struct
    {
        const char* name;
        int16_t current;
        int16_t recheck;
        std::vector<int16_t> loaded;  // owned with ammunition
        int16_t expected;
    } rows[] = {
        {"current loaded", WEAPON_CHAINGUN, -1, {WEAPON_CHAINGUN, WEAPON_SHOTGUN}, WEAPON_CHAINGUN},
        {"asked for", WEAPON_CHAINGUN, WEAPON_ROCKETS, {WEAPON_CHAINGUN, WEAPON_ROCKETS}, WEAPON_ROCKETS},
        {"asked for, empty", WEAPON_CHAINGUN, WEAPON_ROCKETS, {WEAPON_CHAINGUN}, WEAPON_CHAINGUN},
        {"asked for the current, empty", WEAPON_CHAINGUN, WEAPON_CHAINGUN, {}, WEAPON_CHAINGUN},
        {"first of the order", WEAPON_CHAINGUN, -1, {WEAPON_PISTOL, WEAPON_ROCKETS}, WEAPON_ROCKETS},
        {"key 0 is the freezer", WEAPON_CHAINGUN, -1, {WEAPON_FREEZER, WEAPON_PISTOL}, WEAPON_FREEZER},
        {"key 1 ends with the kick", WEAPON_CHAINGUN, -1, {}, WEAPON_KICK},
        {"a number beyond the weapons", WEAPON_CHAINGUN, 12, {WEAPON_SHOTGUN}, WEAPON_SHOTGUN},
    };
    for (const auto& r : rows)
    {
        SetUp();
        player_rec& p = players[0];
        for (int32_t k = 0; k < MAX_WEAPON_ORDER; k++)
        {
            game_settings.player_weapon_order[0][k] = order[k];
        }
        for (int32_t w = 0; w < MAX_WEAPONS; w++)
        {
            p.has_weapon[w] = 0;
            p.ammo[w] = 0;
        }
        for (int16_t w : r.loaded)
        {
            p.has_weapon[w] = 1;
            p.ammo[w] = 5;
        }
        // The current weapon is owned in each row, but has ammunition only if it is also in the
        // loaded list. The line must come after the clearing loop, which would take the ownership
        // away again.
        p.has_weapon[r.current] = 1;
        p.weapon = r.current;
        p.recheck_weapon = r.recheck;
        choose_usable_weapon(0);
        EXPECT_EQ(p.weapon, r.expected) << r.name;
        // The request is used up whichever weapon was chosen, so it cannot act a second time.
        EXPECT_EQ(p.recheck_weapon, -1) << r.name;
    }
    // A holstered player's new weapon comes up at once.
    SetUp();
    players[0].weapon = WEAPON_CHAINGUN;
    players[0].holstered = 1;
    choose_usable_weapon(0);
    EXPECT_EQ(players[0].holstered, 0);
    EXPECT_EQ(players[0].weapon_raise, 10);
    // Unlike a weapon given to a holstered player, where lowered_weapon ends at -1, here it names
    // the chaingun.
    EXPECT_EQ(players[0].lowered_weapon, WEAPON_CHAINGUN);
}

// Each call picks afresh from what is held and replaces the item shown before. The steps establish
// that the jetpack goes before boots and mask, and that medkit and steroids go before the jetpack.
TEST_F(Inventory, TheFirstHeldItemIsShown)
{
    player_rec& p = players[0];
    pick_inventory_item(0);
    EXPECT_EQ(p.inventory_item, INVENTORY_NONE);
    p.boots_amount = 1;
    pick_inventory_item(0);
    EXPECT_EQ(p.inventory_item, INVENTORY_BOOTS);
    p.mask_amount = 1;
    p.jetpack_fuel = 1;
    pick_inventory_item(0);
    EXPECT_EQ(p.inventory_item, INVENTORY_JETPACK);
    p.medkit_amount = 1;
    pick_inventory_item(0);
    EXPECT_EQ(p.inventory_item, INVENTORY_MEDKIT);
    // A negative amount counts as not held, so the choice passes on to the steroids.
    p.medkit_amount = -3;
    p.steroids_amount = 2;
    pick_inventory_item(0);
    EXPECT_EQ(p.inventory_item, INVENTORY_STEROIDS);
}

}  // namespace
