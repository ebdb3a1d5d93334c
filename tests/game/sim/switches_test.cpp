// Broadcasts by tag, the sector sound sprite, warp elevators, force fields, master switches,
// respawn points and the animated walls.
#include "game/sim/switches.h"

#include <gtest/gtest.h>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_seams.h"
#include "game/sim/level_tables.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"
#include "tests/game/sim/sector_fixture.h"

namespace
{
class Switches : public testing::Test
{
protected:
    void SetUp() override
    {
        sector_fixture_reset();
    }
};

int16_t sound_sprite(int16_t sector, int16_t start, int16_t stop)
{
    int16_t j = add_test_sprite(sector, 100, 100, 0, 0);
    sprites[j].tile = 5;
    sprites[j].lotag = start;
    sprites[j].hitag = stop;
    return j;
}
}  // namespace

TEST_F(Switches, LockMarkersQuoteOnlyForAPlayer)
{
    load_sector_map();
    int16_t door = room_sector(ROOM_LOCKED_DOOR);
    fire_activators(42, -1);
    EXPECT_EQ(sectors[door].lotag, 20) << "unlocked";
    fire_activators(42, 3);
    EXPECT_EQ(sectors[door].lotag, 0x4000 | 20) << "locked again";
    EXPECT_EQ(sector_events, std::vector<std::string>{"quote 4 p3"});
}

TEST_F(Switches, ShadeCyclersOfTheTagSwitchAndDarkenTheirSector)
{
    int16_t s = add_flat_room(0, 0, 1024, 1024, -8192, 0);
    shade_cyclers[0] = shade_cycler_rec{s, 0, -10, 24, 60, 0};
    shade_cyclers[1] = shade_cycler_rec{s, 0, -10, 30, 61, 1};
    shade_cycler_count = 2;
    fire_activators(60, -1);
    EXPECT_EQ(shade_cyclers[0].on, 1);
    EXPECT_EQ(shade_cyclers[1].on, 1) << "another tag";
    EXPECT_EQ(sectors[s].floor_shade, 24);
    EXPECT_EQ(sectors[s].ceiling_shade, 24);
    EXPECT_EQ(walls[sectors[s].first_wall + 2].shade, 24);
    fire_activators(60, -1);
    EXPECT_EQ(shade_cyclers[0].on, 0);
}

TEST_F(Switches, SectorSoundSpriteStartsAndStops)
{
    int16_t plain = add_flat_room(0, 0, 1024, 1024, -8192, 0);
    int16_t split = add_flat_room(2048, 0, 3072, 1024, -8192, 0);
    sectors[split].lotag = 22;
    sound_table[40].flags = SOUND_LOOPS;
    sound_table[45].flags = SOUND_NO_ATTENUATION;
    int16_t a = sound_sprite(plain, 40, 41);
    int16_t op = add_test_sprite(plain, 500, 500, 0, 0);
    EXPECT_EQ(sector_sound_trigger(plain, op), 40);
    EXPECT_EQ(actors[a].state[0], 1);
    EXPECT_EQ(sector_sound_trigger(plain, -1), 40);
    EXPECT_EQ(actors[a].state[0], 0);
    // Start at the operating sprite; stop sound at the sound sprite; the looping start stops.
    EXPECT_EQ(sector_events, (std::vector<std::string>{"sound 40 @" + std::to_string(op), "stop 41", "sound 41 @" + std::to_string(a),
                                                         "stop 40"}));
    // A split door's sound sprite never stays on: every operation plays the start.
    sector_events.clear();
    int16_t b = sound_sprite(split, 30, 0);
    sector_sound_trigger(split, -1);
    sector_sound_trigger(split, -1);
    EXPECT_EQ(actors[b].state[0], 0);
    EXPECT_EQ(events_starting("sound 30").size(), 2u);
    // Muted once; sounds of 1000 and up belong elsewhere; a start with flag 16 is never played.
    sound_trigger_mute = 1;
    EXPECT_EQ(sector_sound_trigger(split, -1), -1);
    EXPECT_EQ(sound_trigger_mute, 0);
    sprites[b].lotag = 1000;
    EXPECT_EQ(sector_sound_trigger(split, -1), -1);
    sprites[b].lotag = 45;
    sector_events.clear();
    EXPECT_EQ(sector_sound_trigger(split, -1), 45);
    EXPECT_TRUE(sector_events.empty());
    // Start sounds past the table are read as having no flags and not played.
    sprites[b].lotag = 700;
    sector_sound_trigger(split, -1);
    EXPECT_TRUE(sector_events.empty());
}

TEST_F(Switches, WarpElevators)
{
    const kit_sector_map_t& k = load_sector_map();
    // Alone in its group: nothing qualifies and nothing plays.
    sprites[k.sprite.warp_b].hitag = 8;
    EXPECT_TRUE(try_warp_elevator(k.sprite.warp_a, 1));
    EXPECT_TRUE(sector_events.empty());
    sprites[k.sprite.warp_b].hitag = 9;
    EXPECT_FALSE(try_warp_elevator(k.sprite.warp_a, -1));
    EXPECT_EQ(actors[k.sprite.warp_b].state[0], -1);
    EXPECT_EQ(sector_events, std::vector<std::string>{"sound 71 @" + std::to_string(k.sprite.warp_a)});
    EXPECT_TRUE(try_warp_elevator(-1, 1));
    // At level start the others take the master's heights (shade above 16).
    sectors[room_sector(ROOM_WARP_A)].floor_height = -3000;
    sectors[room_sector(ROOM_WARP_A)].ceiling_height = -9000;
    level_warp_elevators();
    EXPECT_EQ(sectors[room_sector(ROOM_WARP_B)].floor_height, -3000);
    EXPECT_EQ(sectors[room_sector(ROOM_WARP_B)].ceiling_height, -9000);
}

TEST_F(Switches, ForceFieldsAndTheirWallAnimation)
{
    const kit_sector_map_t& k = load_sector_map();
    wall_rec& f = walls[k.force_field];
    EXPECT_EQ(f.cstat, 16 | 1 | 64 | 0x155) << "shade below 32 at level entry";
    int16_t other = f.other_wall;
    EXPECT_EQ(walls[other].hitag, f.hitag);
    toggle_force_fields(-1, 140);
    EXPECT_EQ(f.cstat, 0);
    EXPECT_EQ(f.lotag, 140);
    toggle_force_fields(-1, 140);
    EXPECT_EQ(f.cstat, 85);
    // An effect-30 effector switching it off also takes its tag away.
    sprites[k.sprite.named].lotag = 30;
    toggle_force_fields(k.sprite.named, -1);
    EXPECT_EQ(f.cstat, 0);
    EXPECT_EQ(f.lotag, 0);

    // The field's phase: panning falls by t >> 10, t grows by 128 with the picture by bit 7.
    f.cstat = 16 | 1;
    f.mask_tile = 663;
    f.pan_x = 10;
    int32_t slot = -1;
    for (int32_t i = 0; i < animated_wall_count; i++)
    {
        slot = animated_walls[i].wall == k.force_field ? i : slot;
    }
    ASSERT_GE(slot, 0);
    animated_walls[slot].tag = 1024 + 64;
    animate_wall_pictures();
    EXPECT_EQ(animated_walls[slot].tag, 1024 + 192);
    EXPECT_EQ(f.mask_tile, 663);
    EXPECT_EQ(f.pan_x, 9);
    animate_wall_pictures();
    EXPECT_EQ(f.mask_tile, 664);
    // A field that was hit (extra 1) goes dark and restarts.
    f.aux = 1;
    animate_wall_pictures();
    EXPECT_EQ(animated_walls[slot].tag, 0);
    EXPECT_EQ(f.mask_tile, 664);
    EXPECT_EQ(f.aux, 0);
}

TEST_F(Switches, ScreensTurnToStaticAndPostersStayStatic)
{
    const kit_sector_map_t& k = load_sector_map();
    // The static wall of extra 1289 keeps cycling 268, 269, 270, 268.
    std::vector<int16_t> seen;
    for (int32_t i = 0; i < 4; i++)
    {
        animate_wall_pictures();
        seen.push_back(walls[k.static_wall].tile);
    }
    EXPECT_EQ(seen, (std::vector<int16_t>{269, 270, 268, 269}));
    // The working screen turns to static now and then, and comes back on the next run.
    random_seed = 1;
    int32_t turned = 0;
    for (int32_t i = 0; i < 400 && turned == 0; i++)
    {
        animate_wall_pictures();
        turned = walls[k.screen_wall].tile == 268 ? i + 1 : 0;
    }
    ASSERT_GT(turned, 0);
    animate_wall_pictures();
    EXPECT_EQ(walls[k.screen_wall].tile, 4120);
}

TEST_F(Switches, MasterSwitchesAndRespawnPoints)
{
    const kit_sector_map_t& k = load_sector_map();
    arm_master_switches(70);
    EXPECT_EQ(sprites[k.sprite.master_switch].vel_y, 1);
    sector_seams.is_enemy_picture = [](int16_t p) { return p == 1680; };
    game_settings.monsters_off = 1;
    int32_t z = sprites[k.sprite.respawn].z;
    int16_t enemy_aux = sprites[k.sprite.respawn_enemy].aux;
    wake_respawn_points(80);
    EXPECT_EQ(sector_events, std::vector<std::string>{"spawn 1630 @" + std::to_string(k.sprite.respawn)});
    EXPECT_EQ(sprites[k.sprite.respawn].aux, 54);
    EXPECT_EQ(sprites[k.sprite.respawn_enemy].aux, enemy_aux) << "no enemies while monsters are off";
    EXPECT_EQ(sprites[sector_list_head[room_sector(ROOM_MARKERS)]].z, z - 8192) << "the effect starts higher";
}

TEST_F(Switches, ActivatorsBusyWhileTheirSectorMoves)
{
    load_sector_map();
    EXPECT_FALSE(activators_busy(50));
    fire_activators(50, -1);
    EXPECT_TRUE(activators_busy(50));
    run_sector_tics(test_input(0, 0), 8);
    EXPECT_FALSE(activators_busy(50));
}
