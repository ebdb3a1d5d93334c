// The sample level entered as the program enters it: a player picks up a weapon and shells
// through the script's pick-ups, shoots an enemy until its script lets it die, and is hurt by a
// blast until he dies himself.
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/loop/level.h"
#include "game/loop/settings.h"
#include "game/script/script_run.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/damage.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "game/sim/weapons.h"
#include "tests/game/sim/player_fixture.h"
#include "tests/game/sim/weapon_fixture.h"
#include "tools/datakit/kit_sample_level.h"
#include "tools/datakit/kit_weapons.h"

namespace
{

constexpr int16_t CORRIDOR = 2;

class SampleLevelWeapons : public WeaponBench
{
protected:
    void enter()
    {
        game_settings.player_count = 1;
        game_settings.chosen_level = 0;
        game_settings.chosen_episode = 0;
        game_settings.chosen_game_mode = MODE_MATCH_SPAWN;
        new_game(0, 0, 1);
        testing::internal::CaptureStdout();
        enter_level(LEVEL_NEW_GAME);
        testing::internal::GetCapturedStdout();
        ASSERT_GT(sector_count, 0);
    }
    static int16_t find(int16_t picture)
    {
        for (int16_t i = 0; i < SPRITE_LIMIT; i++)
        {
            if (sprites[i].status != FREE_LIST && sprites[i].tile == picture)
            {
                return i;
            }
        }
        return -1;
    }
    // Player 0 moved to (x, y) in the sector, facing the angle.
    static void move_player(int16_t sector, int32_t x, int32_t y, int16_t angle)
    {
        player_rec& p = players[0];
        int16_t body = p.body_sprite;
        int32_t floor = sectors[sector].floor_height;
        p.pos_x = p.last_x = p.safe_x = x;
        p.pos_y = p.last_y = p.safe_y = y;
        p.pos_z = p.prev_z = floor - 10240;
        p.angle = p.prev_angle = angle;
        p.sector = sector;
        sprites[body].angle = angle;
        set_sprite_position(body, x, y, floor);
    }
};

TEST_F(SampleLevelWeapons, PickUpShootBeHurtAndDie)
{
    enter();
    player_rec& p = players[0];
    int16_t body = p.body_sprite;
    ASSERT_GE(body, 0);
    p.weapon_raise = 0;
    p.weapon_step = 0;

    // The pick-ups: a weapon with its ammunition, then shells for a weapon not held.
    int16_t gun = find(KIT_CHAINGUN_PICKUP);
    int16_t shells = find(KIT_SHOTGUN_SHELLS);
    ASSERT_GE(gun, 0);
    ASSERT_GE(shells, 0);
    EXPECT_EQ(p.has_weapon[WEAPON_CHAINGUN], 0);
    actor_run_script(gun, 0, 500);
    EXPECT_EQ(sprites[gun].status, FREE_LIST) << "taken";
    EXPECT_EQ(p.has_weapon[WEAPON_CHAINGUN], 1);
    EXPECT_EQ(p.weapon, WEAPON_CHAINGUN);
    EXPECT_EQ(p.ammo[WEAPON_CHAINGUN], std::min(KIT_CHAINGUN_PICKUP_AMMO, max_ammo[WEAPON_CHAINGUN]));
    actor_run_script(shells, 0, 500);
    EXPECT_EQ(p.ammo[WEAPON_SHOTGUN], KIT_SHELLS_AMMO);
    EXPECT_EQ(p.has_weapon[WEAPON_SHOTGUN], 0);
    int16_t far_item = find(KIT_SHOTGUN_PICKUP);
    actor_run_script(far_item, 0, 5000);
    EXPECT_NE(sprites[far_item].status, FREE_LIST) << "out of reach it stays";

    // An enemy of the corridor shot until its script counts it dead.
    int16_t skitter = find(PIC_SKITTER);
    ASSERT_GE(skitter, 0);
    const sprite_rec& s = sprites[skitter];
    move_player(CORRIDOR, s.x - 1200, s.y, 0);
    // The script's enemies are no enemies of the fixed list, so the aim does not find them:
    // the player looks down at its middle.
    int32_t middle = s.z - tile_height[s.tile] * s.scale_y * 2;
    int32_t muzzle = p.pos_z + 1024;
    p.horizon = 100 - (middle - muzzle) * 256 / 1200 / 32;
    p.aim_mode = 1;
    p.weapon_raise = 0;
    p.weapon_step = 0;
    p.lowered_weapon = -1;
    bool hit = false;
    for (int32_t round = 0; round < 20 && sprites[skitter].status != FREE_LIST; round++)
    {
        tics(0, test_input(0, 0, ACTION_FIRE), 3);
        hit = hit || actors[skitter].hit_damage > 0;
        actor_run_script(skitter, 0, 1200);
        if (sprites[skitter].status != FREE_LIST)
        {
            set_sprite_position(skitter, s.x, s.y, s.z);
        }
    }
    EXPECT_TRUE(hit);
    EXPECT_EQ(sprites[skitter].status, FREE_LIST) << "the enemy died of its wounds";
    EXPECT_LT(p.ammo[WEAPON_CHAINGUN], std::min(KIT_CHAINGUN_PICKUP_AMMO, max_ammo[WEAPON_CHAINGUN]));

    // A blast beside the player hurts him and pushes him aside; a second one kills him.
    p.armour = 0;
    int16_t bomb = create_sprite(p.sector, p.pos_x, p.pos_y - 300, sprites[body].z - 2048, 1670, 0, 32, 32, 0, 0, 0,
                                 body, STATUS_MISC);
    radius_damage(bomb, 2000, 30, 30, 30, 30);
    EXPECT_GE(take_hit(body), 0);
    tics(0, test_input(0, 0, 0), 1);
    EXPECT_GT(sprites[body].aux, 0);
    EXPECT_LT(sprites[body].aux, 100);
    EXPECT_EQ(p.last_health, sprites[body].aux);
    radius_damage(bomb, 2000, 200, 200, 200, 200);
    take_hit(body);
    tics(0, test_input(0, 0, ACTION_FIRE), 2);
    EXPECT_EQ(sprites[body].aux, 0);
    EXPECT_NE(p.death_roll, 0) << "the death played out";
    EXPECT_EQ(p.horizon, 100);
    int16_t before = p.ammo[WEAPON_CHAINGUN];
    tics(0, test_input(0, 0, ACTION_FIRE), 6);
    EXPECT_EQ(p.ammo[WEAPON_CHAINGUN], before) << "the dead do not shoot";
}

}  // namespace
