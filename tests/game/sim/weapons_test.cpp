// Every weapon fired on the kit's firing range by input records: the ammunition used, what
// was fired and the damage that reached the target; the auto-aim's cone, reach and order;
// the trip bomb's wall; the pipe bomb's throw; the idle and item timers; bad numbers.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/src/world.h"
#include "game/config/command_line.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/inventory.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "game/sim/weapons.h"
#include "tests/game/sim/player_fixture.h"
#include "tests/game/sim/weapon_fixture.h"
#include "tools/datakit/kit_weapons.h"

namespace
{

constexpr uint32_t FIRE = ACTION_FIRE | ACTION_FULL_AUTO_AIM;

TEST_F(WeaponBench, EveryWeaponFiredByInputRecords)
{
    struct row_t
    {
        int16_t weapon;
        int16_t ammo;
        int32_t held;      // tics with the fire bit
        int32_t released;  // tics after it, without
        int32_t distance;  // of the target ahead
        int16_t ammo_used;
        int16_t fired;     // the picture counted afterwards
        int16_t status;
        int32_t count;
        int32_t least_damage;  // pending on the target (-1: never hit)
        int32_t most_damage;
        int16_t sound;     // asked for on the way
    };
    const row_t rows[] = {
        {WEAPON_KICK, 0, 7, 0, 700, 0, PICTURE_KICK, STATUS_PROJECTILES, 1, 9, 16, SOUND_KICK_HIT},
        {WEAPON_PISTOL, 48, 12, 0, 2048, 2, PICTURE_PISTOL_SHOT, STATUS_PROJECTILES, 2, 11, 21, SOUND_PISTOL_FIRE},
        {WEAPON_SHOTGUN, 10, 6, 0, 2048, 1, PICTURE_PISTOL_SHOT, STATUS_PROJECTILES, 7, 34, 69, SOUND_SHOTGUN_FIRE},
        {WEAPON_CHAINGUN, 50, 13, 0, 2048, 4, PICTURE_PISTOL_SHOT, STATUS_PROJECTILES, 4, 31, 51, SOUND_CHAINGUN_FIRE},
        {WEAPON_ROCKETS, 5, 6, 0, 2048, 1, PICTURE_ROCKET, STATUS_PROJECTILES, 1, -1, -1, SOUND_ROCKET_FIRE},
        {WEAPON_PIPE_BOMB, 5, 10, 6, 2048, 1, PICTURE_PIPE_BOMB_THROWN, STATUS_ACTORS, 1, -1, -1, -1},
        {WEAPON_SHRINKER, 5, 12, 0, 2048, 1, PICTURE_SHRINK_SPARK, STATUS_PROJECTILES, 1, -1, -1, SOUND_SHRINKER_FIRE},
        {WEAPON_DEVASTATOR, 10, 6, 0, 2048, 2, PICTURE_ROCKET, STATUS_PROJECTILES, 2, -1, -1, SOUND_FREEZER_FIRE},
        {WEAPON_FREEZER, 5, 7, 0, 2048, 2, PICTURE_FREEZER, STATUS_PROJECTILES, 2, -1, -1, SOUND_FREEZER_FIRE},
        {WEAPON_EXPANDER, 5, 5, 0, 2048, 1, PICTURE_EXPANDER, STATUS_ACTORS, 1, 11, 11, SOUND_EXPANDER_FIRE},
    };
    for (const row_t& r : rows)
    {
        SetUp();
        put_player(0, RANGE_START_X, RANGE_START_Y, 0);
        arm(0, r.weapon, r.ammo);
        int16_t target = add_target(RANGE_START_X + r.distance, RANGE_START_Y);
        tics(0, test_input(0, 0, FIRE), r.held);
        tics(0, test_input(0, 0, 0), r.released);
        const player_rec& p = players[0];
        EXPECT_EQ(r.ammo - p.ammo[r.weapon], r.ammo_used) << "weapon " << r.weapon;
        EXPECT_EQ(count_sprites(r.fired, r.status), r.count) << "weapon " << r.weapon;
        int32_t damage = actors[target].hit_damage;
        EXPECT_GE(damage, r.least_damage) << "weapon " << r.weapon;
        EXPECT_LE(damage, r.most_damage) << "weapon " << r.weapon;
        if (r.sound >= 0)
        {
            EXPECT_FALSE(events("sound " + std::to_string(r.sound) + " ").empty()) << "weapon " << r.weapon;
        }
        TearDown();
    }
}

// The shots flying as sprites carry their damage and aim at the target found.
TEST_F(WeaponBench, ProjectilesCarryTheirDamage)
{
    const struct
    {
        int16_t weapon;
        int32_t held;
        int16_t picture;
        int16_t damage;
    } rows[] = {
        {WEAPON_ROCKETS, 4, PICTURE_ROCKET, KIT_ROCKET_STRENGTH},
        {WEAPON_DEVASTATOR, 3, PICTURE_ROCKET, KIT_ROCKET_STRENGTH / 4},
        {WEAPON_FREEZER, 3, PICTURE_FREEZER, KIT_FREEZER_STRENGTH},
    };
    for (const auto& r : rows)
    {
        SetUp();
        put_player(0, RANGE_START_X, RANGE_START_Y, 0);
        arm(0, r.weapon, 5);
        int16_t target = add_target(RANGE_START_X + 3000, RANGE_START_Y);
        tics(0, test_input(0, 0, FIRE), r.held);
        int16_t shot = -1;
        for (int16_t i = 0; i < SPRITE_LIMIT; i++)
        {
            shot = sprites[i].status == STATUS_PROJECTILES && sprites[i].tile == r.picture ? i : shot;
        }
        ASSERT_GE(shot, 0) << r.weapon;
        EXPECT_EQ(sprites[shot].aux, r.damage) << r.weapon;
        EXPECT_EQ(sprites[shot].owner, players[0].body_sprite);
        if (r.picture == PICTURE_ROCKET && r.weapon == WEAPON_ROCKETS)
        {
            EXPECT_EQ(sprites[shot].vel_y, target) << "the rocket remembers its target";
            EXPECT_GT(sprites[shot].vel_z, 0) << "aimed down at the target's middle";
        }
        if (r.picture == PICTURE_FREEZER)
        {
            EXPECT_EQ(sprites[shot].vel_y, freeze_bounces);
        }
        TearDown();
    }
}

// The pistol takes a round as the trigger starts the sequence; every twelfth round reloads.
TEST_F(WeaponBench, PistolReloadsEveryTwelveRounds)
{
    put_player(0, RANGE_START_X, RANGE_START_Y, 0);
    arm(0, WEAPON_PISTOL, 13);
    tics(0, test_input(0, 0, FIRE), 20);
    EXPECT_EQ(players[0].ammo[WEAPON_PISTOL], 12);
    EXPECT_EQ(count_sprites(PICTURE_PISTOL_SHOT), 1);
    EXPECT_EQ(events("sound 4 ").size(), 1u);
    EXPECT_EQ(events("sound 5 ").size(), 1u);
    tics(0, test_input(0, 0, FIRE), 10);
    EXPECT_EQ(players[0].ammo[WEAPON_PISTOL], 11) << "the next round after the reload";

    SetUp();
    put_player(0, RANGE_START_X, RANGE_START_Y, 0);
    arm(0, WEAPON_PISTOL, 0);
    tics(0, test_input(0, 0, FIRE), 10);
    EXPECT_EQ(count_sprites(PICTURE_PISTOL_SHOT), 0) << "an empty pistol never starts";
    EXPECT_EQ(players[0].weapon_step, 0);
}

// Weapon 3 fires every third tic while the trigger is held; a release ends the burst with the
// shot of the next of those steps.
TEST_F(WeaponBench, ChaingunBurstFollowsTheTrigger)
{
    put_player(0, RANGE_START_X, RANGE_START_Y, 0);
    arm(0, WEAPON_CHAINGUN, 50);
    std::vector<int32_t> shot_tics;
    for (int32_t t = 1; t <= 20; t++)
    {
        int16_t before = players[0].ammo[WEAPON_CHAINGUN];
        tics(0, test_input(0, 0, t <= 14 ? FIRE : 0), 1);
        if (players[0].ammo[WEAPON_CHAINGUN] != before)
        {
            shot_tics.push_back(t);
        }
    }
    // The release at tic 15 lets the burst fire once more, at its next third step.
    EXPECT_EQ(shot_tics, (std::vector<int32_t>{4, 7, 10, 13, 17}));
    EXPECT_EQ(players[0].weapon_step, 0);

    // A choice that keeps the gun when its last round is gone never fires it below zero.
    SetUp();
    put_player(0, RANGE_START_X, RANGE_START_Y, 0);
    arm(0, WEAPON_CHAINGUN, 1);
    tics(0, test_input(0, 0, FIRE), 4);
    players[0].weapon = WEAPON_CHAINGUN;
    players[0].weapon_step = 5;
    tics(0, test_input(0, 0, FIRE), 3);
    EXPECT_EQ(players[0].ammo[WEAPON_CHAINGUN], 0);
}

// A bomb thrown at a wall closer than 512 comes back at a third of its speeds; the strength
// grows while the trigger is held and the throw waits for its release.
TEST_F(WeaponBench, PipeBombThrowAndWall)
{
    put_player(0, RANGE_START_X, RANGE_START_Y, 0);
    arm(0, WEAPON_PIPE_BOMB, 3);
    tics(0, test_input(0, 0, FIRE), 30);
    EXPECT_EQ(count_sprites(PICTURE_PIPE_BOMB_THROWN), 0) << "held: the throw waits";
    tics(0, test_input(0, 0, 0), 6);
    ASSERT_EQ(count_sprites(PICTURE_PIPE_BOMB_THROWN), 1);
    int16_t bomb = -1;
    for (int16_t i = 0; i < SPRITE_LIMIT; i++)
    {
        bomb = sprites[i].status != FREE_LIST && sprites[i].tile == PICTURE_PIPE_BOMB_THROWN ? i : bomb;
    }
    EXPECT_EQ(sprites[bomb].vel_x, 32 * 5 + 140);
    EXPECT_EQ(sprites[bomb].angle, 0);
    EXPECT_EQ(players[0].bomb_thrown, 1);
    tics(0, test_input(0, 0, 0), 10);
    EXPECT_EQ(players[0].weapon, WEAPON_HAND_REMOTE) << "past 19 the remote is taken up";

    SetUp();
    put_player(0, RANGE_LENGTH - 300, RANGE_START_Y, 0, RANGE_FAR);
    arm(0, WEAPON_PIPE_BOMB, 3);
    tics(0, test_input(0, 0, FIRE), 3);
    tics(0, test_input(0, 0, 0), 12);
    bomb = -1;
    for (int16_t i = 0; i < SPRITE_LIMIT; i++)
    {
        bomb = sprites[i].status != FREE_LIST && sprites[i].tile == PICTURE_PIPE_BOMB_THROWN ? i : bomb;
    }
    ASSERT_GE(bomb, 0);
    EXPECT_EQ(sprites[bomb].angle, 1024);
    EXPECT_EQ(sprites[bomb].vel_x, (32 * 2 + 140) / 3);
    EXPECT_EQ(sprites[bomb].vel_z, (1488 - 20 * 100) / 3);
}

// The trip bomb needs a plain wall within 290 ahead, without another bomb on it.
TEST_F(WeaponBench, TripBombMountsOnlyOnAPlainWallNearby)
{
    const struct
    {
        const char* name;
        int32_t distance;
        int16_t wall_flags;
        int16_t mask;
        int16_t lotag;
        bool bomb_there;
        bool mounted;
    } rows[] = {
        {"close", 250, 0, 0, 0, false, true},       {"too far", 300, 0, 0, 0, false, false},
        {"masked", 250, WALL_MASKED, 0, 0, false, false}, {"force field", 250, 0, 230, 0, false, false},
        {"water", 250, 0, 0, 2, false, true},       {"lift", 250, 0, 0, 3, false, false},
        {"taken", 250, 0, 0, 0, true, false},
    };
    for (const auto& r : rows)
    {
        SetUp();
        for (int32_t w = sectors[RANGE_FAR].first_wall; w < sectors[RANGE_FAR].first_wall + sectors[RANGE_FAR].num_walls; w++)
        {
            if (walls[w].x == RANGE_LENGTH)
            {
                walls[w].cstat = static_cast<int16_t>(walls[w].cstat | r.wall_flags);
                walls[w].mask_tile = r.mask;
            }
        }
        sectors[RANGE_FAR].lotag = r.lotag;
        put_player(0, RANGE_LENGTH - r.distance, RANGE_START_Y, 0, RANGE_FAR);
        arm(0, WEAPON_TRIP_BOMB, 2);
        if (r.bomb_there)
        {
            create_sprite(RANGE_FAR, RANGE_LENGTH - 20, RANGE_START_Y + 100, players[0].pos_z + 1024,
                          PICTURE_TRIP_BOMB_MOUNTED, 0, 4, 5, 0, 0, 0, 0, STATUS_STANDABLES);
        }
        tics(0, test_input(0, 0, FIRE), 5);
        int32_t expected = (r.mounted ? 1 : 0) + (r.bomb_there ? 1 : 0);
        EXPECT_EQ(count_sprites(PICTURE_TRIP_BOMB_MOUNTED, STATUS_STANDABLES), expected) << r.name;
        EXPECT_EQ(players[0].ammo[WEAPON_TRIP_BOMB], r.mounted ? 1 : 2) << r.name;
        if (r.mounted)
        {
            EXPECT_FALSE(events("sound 15 ").empty()) << r.name;
        }
        TearDown();
    }
}

// Auto-aim: the nearest target ahead within the cone, players before enemies, only with the
// players' permission and never with the host's auto-aim question answered.
TEST_F(WeaponBench, AutoAimConeReachAndOrder)
{
    const struct
    {
        const char* name;
        int32_t forward;
        int32_t side;
        bool found;
    } rows[] = {
        {"straight ahead", 4000, 0, true},      {"at the near end", 513, 0, true},
        {"too near", 500, 0, false},            {"inside the cone", 4000, 4000 * 47 / 326, true},
        {"outside the cone", 4000, 4000 * 50 / 326, false}, {"behind", -800, 0, false},
    };
    for (const auto& r : rows)
    {
        SetUp();
        int16_t body = put_player(0, RANGE_START_X, RANGE_START_Y, 0);
        int16_t t = add_target(RANGE_START_X + r.forward, RANGE_START_Y + r.side);
        EXPECT_EQ(find_aim_target(body, AIM_HALF_ANGLE, true), r.found ? t : -1) << r.name;
        EXPECT_EQ(find_aim_target(body, AIM_HALF_ANGLE, false), -1) << r.name;
        TearDown();
    }

    // A player farther away is chosen before a nearer enemy; in co-operative play players are
    // left alone.
    SetUp();
    int16_t body = put_player(0, RANGE_START_X, RANGE_START_Y, 0);
    int16_t rival = put_player(1, RANGE_START_X + 6000, RANGE_START_Y, 1024, RANGE_FAR);
    player_chain_next[0] = 1;
    game_settings.player_count = 2;
    int16_t enemy = add_target(RANGE_START_X + 2000, RANGE_START_Y);
    EXPECT_EQ(find_aim_target(body, AIM_HALF_ANGLE, true), rival);
    game_settings.game_mode = MODE_COOPERATIVE;
    EXPECT_EQ(find_aim_target(body, AIM_HALF_ANGLE, true), enemy);
    // The shrinker leaves small targets, the freezer frozen ones.
    players[0].weapon = WEAPON_SHRINKER;
    sprites[enemy].scale_x = 20;
    EXPECT_EQ(find_aim_target(body, AIM_HALF_ANGLE, true), -1);
    players[0].weapon = WEAPON_FREEZER;
    sprites[enemy].palette = 1;
    EXPECT_EQ(find_aim_target(body, AIM_HALF_ANGLE, true), -1);
    sprites[enemy].palette = 0;
    EXPECT_EQ(find_aim_target(body, AIM_HALF_ANGLE, true), enemy);
    // Auto-aim turned off for the game turns aiming off, except for the old demos.
    autoaim_off = 1;
    EXPECT_EQ(find_aim_target(body, AIM_HALF_ANGLE, true), -1);
    game_settings.playback_version = 27;
    EXPECT_EQ(find_aim_target(body, AIM_HALF_ANGLE, false), enemy);
    autoaim_off = 0;
}

// Only bullets aim with the bullet-only setting; a rocket then flies along the view.
TEST_F(WeaponBench, BulletOnlyAimLeavesRocketsToTheView)
{
    put_player(0, RANGE_START_X, RANGE_START_Y, 0);
    arm(0, WEAPON_ROCKETS, 5);
    add_target(RANGE_START_X + 3000, RANGE_START_Y);
    players[0].horizon = 80;
    tics(0, test_input(0, 0, ACTION_FIRE), 4);
    int16_t rocket = -1;
    for (int16_t i = 0; i < SPRITE_LIMIT; i++)
    {
        rocket = sprites[i].status == STATUS_PROJECTILES && sprites[i].tile == PICTURE_ROCKET ? i : rocket;
    }
    ASSERT_GE(rocket, 0);
    EXPECT_EQ(sprites[rocket].vel_y, -1);
    EXPECT_EQ(sprites[rocket].vel_z, (100 - players[0].horizon_offset - players[0].horizon) * 81);
}

// The per-tic timers: the idle gesture ends the tic before the weapons, the items run down.
TEST_F(WeaponBench, TimersOfGesturesAndItems)
{
    put_player(0, RANGE_START_X, RANGE_START_Y, 0);
    player_rec& p = players[0];
    p.idle_timer = 1;
    for (int32_t k = 0; k < 21; k++)
    {
        EXPECT_EQ(update_player_timers(0), 1) << k;
    }
    EXPECT_EQ(p.idle_step, 0);
    EXPECT_EQ(events("sound 215 ").size(), 1u);
    EXPECT_EQ(update_player_timers(0), 0);
    EXPECT_EQ(p.idle_timer, 777 - 21);

    p.relief_timer = RELIEF_SOUND_TIME + 1;
    p.holstered = 1;
    update_player_timers(0);
    EXPECT_EQ(events("sound 79 ").size(), 1u);
    p.relief_timer = RELIEF_DONE_TIME + 1;
    update_player_timers(0);
    EXPECT_EQ(p.holstered, 0);
    EXPECT_EQ(p.weapon_raise, 10);

    p.holo_sprite = 5;
    p.holo_amount = 1;
    p.medkit_amount = 3;
    update_player_timers(0);
    EXPECT_EQ(p.holo_sprite, -1);
    EXPECT_EQ(p.inventory_item, INVENTORY_MEDKIT);

    // Under water without the mask the air runs out, then the drowning damage grows.
    sectors[RANGE_HALL].lotag = 2;
    p.air_left = 1;
    update_player_timers(0);
    update_player_timers(0);
    EXPECT_EQ(p.air_left, 0);
    EXPECT_EQ(p.drown_damage, 32);
    p.mask_amount = 10;
    update_player_timers(0);
    EXPECT_EQ(p.mask_on, 1);
    EXPECT_EQ(p.inventory_item, INVENTORY_MASK);
}

// Numbers from scripts or saves that name no weapon, player or slot do nothing.
TEST_F(WeaponBench, BadNumbersDoNothing)
{
    put_player(0, RANGE_START_X, RANGE_START_Y, 0);
    player_rec& p = players[0];
    player_rec before = p;
    for (int16_t w : {-1, 12, 99, -32768})
    {
        give_weapon(0, w);
        add_ammo(w, 0, 50);
    }
    for (int16_t pl : {-1, 16, 300})
    {
        give_weapon(pl, WEAPON_PISTOL);
        add_ammo(WEAPON_PISTOL, pl, 5);
        choose_usable_weapon(pl);
        pick_inventory_item(pl);
        weapon_tic(pl);
        EXPECT_EQ(update_player_timers(pl), 0);
        drop_weapon(pl);
    }
    EXPECT_EQ(0, std::memcmp(&before, &p, sizeof(p)));

    p.recheck_weapon = 13;
    choose_usable_weapon(0);
    EXPECT_EQ(p.recheck_weapon, -1);
    p.weapon = 77;
    p.weapon_step = 3;
    tics(0, test_input(0, 0, FIRE), 3);
    drop_weapon(0);
    shoot(players[0].body_sprite, -5);
    shoot(-1, PICTURE_ROCKET);
    shoot(SPRITE_LIMIT, PICTURE_ROCKET);
    EXPECT_EQ(count_sprites(PICTURE_ROCKET), 0);
    EXPECT_EQ(find_aim_target(-3, AIM_HALF_ANGLE, true), -1);
}

}  // namespace
