// Sector mechanisms and the height animations: a table over the data kit's test map of what
// operates each sector tag and the heights, flags and sprites afterwards, and the animation
// list's own rules.
#include "game/sim/sector_ops.h"

#include <gtest/gtest.h>

#include <functional>

#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/interpolation.h"
#include "game/sim/player.h"
#include "game/sim/switches.h"
#include "game/sim/use_key.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"
#include "tests/game/sim/sector_fixture.h"

namespace
{
// How a row's sector is operated.
enum class how_t
{
    use_from_corridor,  // standing in the corridor 600 in front of the room, use pressed once
    use_inside,         // standing in the room, use pressed once
    step_in,            // standing in the room, no key
    fire_tag,           // the tag broadcast by a switch of player 0
    trigger,            // used by a sprite (trigger_sector): low tags no player may use
};

struct row_t
{
    kit_sector_room_t room;
    how_t how;
    int16_t tag;     // for fire_tag
    int32_t tics;
    int32_t floor;
    int32_t ceiling;
    int16_t lotag;
    std::function<void(const kit_sector_map_t&)> more;
};

constexpr int16_t OPEN = static_cast<int16_t>(0x8000);

void operate(const row_t& r)
{
    int16_t sec = room_sector(r.room);
    input_rec use = test_input(0, 0, ACTION_USE);
    input_rec none = test_input(0, 0);
    switch (r.how)
    {
    case how_t::use_from_corridor:
        put_player(0, room_centre_x(r.room), 600, 1536);
        run_sector_tics(use, 1);
        break;
    case how_t::use_inside:
        put_player(sec, room_centre_x(r.room), -512, 1536);
        run_sector_tics(use, 1);
        break;
    case how_t::step_in:
        put_player(sec, room_centre_x(r.room), -512, 1536);
        run_sector_tics(none, 1);
        break;
    case how_t::fire_tag:
        put_player(0, room_centre_x(r.room), 1500, 512);
        fire_activators(r.tag, 0);
        break;
    case how_t::trigger:
        put_player(0, room_centre_x(r.room), 1500, 512);
        trigger_sector(sec, -1);
        break;
    }
    run_sector_tics(none, r.tics - 1);
}

class SectorTags : public testing::Test
{
protected:
    void SetUp() override
    {
        sector_fixture_reset();
    }
};
}  // namespace

TEST_F(SectorTags, TableOverTheTestMap)
{
    const row_t rows[] = {
        {ROOM_PLATFORM, how_t::use_from_corridor, 0, 8, 0, -16384, 16, nullptr},
        {ROOM_PLATFORM_UP, how_t::use_from_corridor, 0, 8, 0, -16384, 17, nullptr},
        {ROOM_ELEVATOR, how_t::use_from_corridor, 0, 8, 0, -16384, 18, nullptr},
        {ROOM_CEILING_DOOR, how_t::use_from_corridor, 0, 20, 0, -16384, 20 | OPEN, nullptr},
        // No higher neighbour: it closes down to its effector of low tag 9.
        {ROOM_CEILING_DOOR_HIGH, how_t::use_from_corridor, 0, 20, 0, -4096, 20, nullptr},
        {ROOM_FLOOR_DOOR, how_t::use_from_corridor, 0, 12, 0, -8192, 21 | OPEN, nullptr},
        {ROOM_SPLIT_DOOR, how_t::use_from_corridor, 0, 12, 0, -16384, 22 | OPEN,
         [](const kit_sector_map_t& k) {
             // The start sound plays; a split door's sound sprite never stays on.
             EXPECT_EQ(events_starting("sound 30").size(), 1u);
             EXPECT_EQ(actors[k.sprite.split_sound].state[0], 0);
         }},
        {ROOM_SWING_A, how_t::use_from_corridor, 0, 2, 0, -16384, 23 | OPEN,
         [](const kit_sector_map_t& k) {
             // Both halves of the group turn, and the other half's sector opens with it.
             EXPECT_EQ(actors[k.sprite.swing_a].state[4], 1);
             EXPECT_EQ(actors[k.sprite.swing_b].state[4], 1);
             EXPECT_EQ(sectors[room_sector(ROOM_SWING_B)].lotag, 23 | OPEN);
         }},
        {ROOM_SLIDING_DOOR, how_t::use_from_corridor, 0, 2, 0, -16384, 25 | OPEN,
         [](const kit_sector_map_t& k) {
             EXPECT_EQ(sprites[k.sprite.slide].angle, 1024);
             EXPECT_EQ(actors[k.sprite.slide].state[4], 1);
         }},
        {ROOM_SPLIT_SLIDE, how_t::use_from_corridor, 0, 12, 0, -16384, 26 | OPEN, nullptr},
        {ROOM_WALL_PAIR, how_t::trigger, 0, 1, 0, -16384, 27 | OPEN,
         [](const kit_sector_map_t& k) { EXPECT_EQ(actors[k.sprite.wall_pair].state[0], 1); }},
        {ROOM_DROPPING, how_t::trigger, 0, 1, 0, -16384, 28,
         [](const kit_sector_map_t& k) {
             EXPECT_EQ(actors[k.sprite.dropping].state[0], 1);
             EXPECT_EQ(actors[k.sprite.dropping_mate].state[0], 1);
         }},
        {ROOM_COMPANION_DOOR, how_t::use_from_corridor, 0, 20, 0, -16384, 29 | OPEN,
         [](const kit_sector_map_t& k) {
             EXPECT_EQ(sectors[room_sector(ROOM_COMPANION)].aux, -256);
             EXPECT_EQ(actors[k.sprite.companion].state[0], room_sector(ROOM_COMPANION_DOOR));
             EXPECT_EQ(actors[k.sprite.companion].state[1], 1);
         }},
        // Low tags 27, 28, 30 and 31 are no use tags: activators, switches and effectors
        // operate them. 30 and 31 start the effector their high tag names.
        {ROOM_TURNING_LIFT, how_t::trigger, 0, 1, 0, -16384, 30,
         [](const kit_sector_map_t& k) { EXPECT_EQ(sprites[k.sprite.turning].aux, 1); }},
        {ROOM_NAMED_EFFECTOR, how_t::trigger, 0, 1, 0, -16384, 31,
         [](const kit_sector_map_t& k) { EXPECT_EQ(actors[k.sprite.named].state[4], 1); }},
        // Standing in the warp elevator: it sends its group downwards (to sector high tag 2).
        {ROOM_WARP_A, how_t::use_inside, 0, 1, 0, -16384, 15,
         [](const kit_sector_map_t& k) {
             EXPECT_EQ(actors[k.sprite.warp_a].state[0], -1);
             EXPECT_EQ(actors[k.sprite.warp_b].state[1], -1);
             EXPECT_FALSE(events_starting("sound 71").empty());
         }},
        {ROOM_LEVEL_EXIT, how_t::step_in, 0, 1, 0, -16384, 0,
         [](const kit_sector_map_t&) {
             EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_END_OF_LEVEL);
             EXPECT_EQ(game_settings.level, 1);
             EXPECT_EQ(game_settings.chosen_level, 1);
         }},
        {ROOM_ENDING, how_t::step_in, 0, 1, 0, -16384, 0,
         [](const kit_sector_map_t&) {
             EXPECT_EQ(players[0].ending_timer, 208);
             EXPECT_EQ(players[0].ending_sound, 33);
         }},
        {ROOM_SECRET, how_t::step_in, 0, 1, 0, -16384, 0,
         [](const kit_sector_map_t&) {
             EXPECT_EQ(players[0].secrets, 1);
             EXPECT_EQ(events_starting("quote"), std::vector<std::string>{"quote 9 p0"});
         }},
        {ROOM_SOUND, how_t::step_in, 0, 1, 0, -16384, 0,
         [](const kit_sector_map_t&) { EXPECT_EQ(events_starting("sound 5 ").size(), 1u); }},
        // A sound number past the table: the tag is used up, nothing plays.
        {ROOM_SOUND_HIGH, how_t::step_in, 0, 1, 0, -16384, 0,
         [](const kit_sector_map_t&) { EXPECT_TRUE(events_starting("sound").empty()); }},
        // Locked: the use does nothing; the lock marker's tag unlocks it (quote 8).
        {ROOM_LOCKED_DOOR, how_t::use_from_corridor, 0, 4, 0, 0, 0x4000 | 20,
         [](const kit_sector_map_t&) {
             fire_activators(42, 0);
             EXPECT_EQ(sectors[room_sector(ROOM_LOCKED_DOOR)].lotag, 20);
             EXPECT_EQ(events_starting("quote"), std::vector<std::string>{"quote 8 p0"});
         }},
        {ROOM_NO_MECHANISM, how_t::use_from_corridor, 0, 8, 0, -16384, 12, nullptr},
        {ROOM_WATER, how_t::fire_tag, 55, 1, 0, -16384, 1,
         [](const kit_sector_map_t& k) { EXPECT_EQ(actors[k.sprite.water_effector].state[0], 1); }},
        // An activator inside: using the sector does nothing, its tag does.
        {ROOM_ACTIVATED, how_t::use_from_corridor, 0, 8, -4096, -16384, 16,
         [](const kit_sector_map_t&) {
             fire_activators(50, -1);
             run_sector_tics(test_input(0, 0), 8);
             EXPECT_EQ(sectors[room_sector(ROOM_ACTIVATED)].floor_height, 0);
         }},
        // High tag 2 waits for the door to be open, high tag 1 works while it is closed.
        {ROOM_ACTIVATED_DOOR, how_t::fire_tag, 52, 12, -8192, -8192, 22,
         [](const kit_sector_map_t&) {
             fire_activators(51, -1);
             run_sector_tics(test_input(0, 0), 12);
             EXPECT_EQ(sectors[room_sector(ROOM_ACTIVATED_DOOR)].floor_height, 0);
             EXPECT_EQ(sectors[room_sector(ROOM_ACTIVATED_DOOR)].ceiling_height, -16384);
         }},
        // An open split door closes to the middle.
        {ROOM_OPEN_SPLIT, how_t::use_from_corridor, 0, 12, -8192, -8192, 22, nullptr},
        {ROOM_LOCKED_SLIDE, how_t::use_from_corridor, 0, 8, 0, -16384, 0x4009, nullptr},
    };
    for (const row_t& r : rows)
    {
        sector_fixture_reset();
        const kit_sector_map_t& k = load_sector_map();
        operate(r);
        const sector_rec& s = sectors[room_sector(r.room)];
        SCOPED_TRACE(testing::Message() << "room " << int(r.room));
        EXPECT_EQ(s.floor_height, r.floor);
        EXPECT_EQ(s.ceiling_height, r.ceiling);
        EXPECT_EQ(s.lotag, r.lotag);
        if (r.more)
        {
            r.more(k);
        }
    }
}

TEST_F(SectorTags, SlidingSplitDoorMovesTheCornersAtItsCentre)
{
    const kit_sector_map_t& k = load_sector_map();
    int16_t first = sectors[k.slide_split].first_wall;
    run_sector_mechanism(k.slide_split, -1);
    // Both centre corners meet at (512, -3584); each moves with its two neighbours by the
    // length of the next wall along y, at the sector's speed / 16.
    ASSERT_EQ(height_animation_count, 6);
    auto goal_of = [](int16_t w) { return height_animations[find_height_animation(wall_y_value(w))].goal; };
    EXPECT_EQ(goal_of(first + 1), -3584 + 1024);
    EXPECT_EQ(goal_of(first + 0), -4096 + 1024);
    EXPECT_EQ(goal_of(first + 2), -4096 + 1024);
    EXPECT_EQ(goal_of(first + 4), -3584 - 1024);
    EXPECT_EQ(height_animations[0].speed, 16);
    run_sector_tics(test_input(0, 0), 40);
    EXPECT_EQ(walls[first + 1].y, -2560);
    EXPECT_EQ(walls[first + 4].y, -4608);
    EXPECT_EQ(height_animation_count, 0);
}

TEST_F(SectorTags, TagsNamingNothingDoNothing)
{
    const kit_sector_map_t& k = load_sector_map();
    const sector_rec before = sectors[room_sector(ROOM_NAMED_EFFECTOR)];
    // A high tag that names a sprite that is no effector, or none at all.
    int16_t screen = k.sprite.screen;
    const sprite_rec screen_before = sprites[screen];
    for (int16_t named : {screen, int16_t{-5}, int16_t{4000}})
    {
        sectors[room_sector(ROOM_NAMED_EFFECTOR)].hitag = named;
        sectors[room_sector(ROOM_TURNING_LIFT)].hitag = named;
        run_sector_mechanism(room_sector(ROOM_NAMED_EFFECTOR), -1);
        run_sector_mechanism(room_sector(ROOM_TURNING_LIFT), -1);
    }
    EXPECT_EQ(actors[screen].state[4], 0);
    EXPECT_EQ(sprites[screen].aux, screen_before.aux);
    EXPECT_EQ(sectors[room_sector(ROOM_NAMED_EFFECTOR)].floor_height, before.floor_height);
    // Sectors out of the map, and tags of nobody listening.
    run_sector_mechanism(-1, -1);
    run_sector_mechanism(5000, -1);
    fire_activators(999, 0);
    trigger_sector(-3, -1);
    EXPECT_EQ(height_animation_count, 0);
    EXPECT_TRUE(sector_events.empty());
}

class HeightAnimations : public testing::Test
{
protected:
    void SetUp() override
    {
        sector_fixture_reset();
        for (int32_t i = 0; i < 70; i++)
        {
            add_flat_room(i * 1024, 0, i * 1024 + 1024, 1024, -16384, 0);
        }
    }
};

TEST_F(HeightAnimations, ListLimitRetargetingAndDirection)
{
    for (int16_t s = 0; s < 63; s++)
    {
        ASSERT_EQ(start_height_animation(s, floor_value(s), -4096, 256), s);
    }
    EXPECT_EQ(start_height_animation(63, floor_value(63), -4096, 256), -1) << "a 64th is refused";
    EXPECT_EQ(interpolation_count, 63);
    sector_ops_reset();
    interpolation_reset();
    // Towards a goal above (smaller z) the speed is negative; the same value keeps its entry.
    EXPECT_EQ(start_height_animation(3, floor_value(3), -4096, 256), 0);
    EXPECT_EQ(height_animations[0].speed, -256);
    EXPECT_EQ(start_height_animation(3, floor_value(3), 4096, 256), 0);
    EXPECT_EQ(height_animations[0].speed, 256);
    EXPECT_EQ(height_animation_count, 1);
    EXPECT_EQ(find_height_animation(ceiling_value(3)), -1);
    EXPECT_EQ(start_height_animation(3, wall_x_value(WALL_LIMIT), 0, 1), -1) << "a value outside the map";
}

TEST_F(HeightAnimations, StepsClampAndEndOneTicLaterWithTheSectorSound)
{
    sound_table[40].flags = SOUND_LOOPS;
    // Sector 1: an elevator (its ceiling ends silently), sector 2 a split door (silent), sector
    // 3 a plain floor; each with a sound sprite of start 40 and stop 41.
    for (int16_t s : {int16_t{1}, int16_t{2}, int16_t{3}})
    {
        int16_t j = add_test_sprite(s, 100, 100, 0, 0);
        sprites[j].tile = 5;
        sprites[j].lotag = 40;
        sprites[j].hitag = 41;
        actors[j].state[0] = 1;
    }
    sectors[1].lotag = 18;
    sectors[2].lotag = 22;
    start_height_animation(1, ceiling_value(1), -20000, 1000);
    start_height_animation(2, floor_value(2), 1500, 1000);
    start_height_animation(3, floor_value(3), 2500, 1000);
    step_height_animations();
    EXPECT_EQ(sectors[1].ceiling_height, -16384 - 3616) << "clamped at the goal";
    EXPECT_EQ(sectors[2].floor_height, 1500);
    EXPECT_EQ(sectors[3].floor_height, 2500);
    EXPECT_EQ(height_animation_count, 3) << "an entry ends on the step after its goal";
    EXPECT_TRUE(sector_events.empty());
    step_height_animations();
    EXPECT_EQ(height_animation_count, 0);
    EXPECT_EQ(interpolation_count, 0);
    // Only sector 3's sound sprite stops: stop sound 41 and the looping start 40.
    EXPECT_EQ(sector_events, (std::vector<std::string>{"sound 41 @" + std::to_string(sector_list_head[3]),
                                                         "stop 40"}));
}

TEST_F(HeightAnimations, MovingFloorsCarryPlayersAndSprites)
{
    int16_t body = put_player(4, 512, 512, 0);
    players[0].pos_z = -16000;  // eye 16000 above the floor: rides
    int16_t crate = add_test_sprite(4, 700, 700, 0, 0);
    int16_t effector = add_test_sprite(4, 300, 300, 0, 0);
    move_sprite_to_status(effector, 3);
    start_height_animation(4, floor_value(4), -2048, 256);
    step_height_animations();
    EXPECT_EQ(sectors[4].floor_height, -1024);
    EXPECT_EQ(players[0].pos_z, -17024);
    EXPECT_EQ(players[0].vel_z, 0);
    EXPECT_EQ(sprites[crate].z, -1024);
    EXPECT_EQ(actors[crate].prev_z, 0);
    EXPECT_EQ(actors[crate].floor_z, -1024);
    EXPECT_EQ(sprites[effector].z, 0) << "effectors stay";
    // Too high above the floor, or a body without owner: the player stays.
    players[0].pos_z = -1024 - 16384;
    step_height_animations();
    EXPECT_EQ(players[0].pos_z, -1024 - 16384);
    sprites[body].owner = -1;
    players[0].pos_z = -3000;
    sector_ops_reset();
    start_height_animation(4, floor_value(4), 0, 256);
    step_height_animations();
    EXPECT_EQ(players[0].pos_z, -3000);
}

TEST_F(HeightAnimations, FloorDoorOperatedWhileMovingReversesSilently)
{
    sector_fixture_reset();
    int16_t hall = add_flat_room(0, 0, 1024, 1024, -16384, 0);
    int16_t door = add_flat_room(0, -1024, 1024, 0, -8192, -8192);
    link_portals();
    sectors[door].lotag = 21;
    sectors[door].aux = 256;
    int16_t snd = add_test_sprite(door, 512, -512, 0, 0);
    sprites[snd].tile = 5;
    sprites[snd].lotag = 30;
    (void)hall;
    run_sector_mechanism(door, -1);
    EXPECT_EQ(sectors[door].lotag, 21 | static_cast<int16_t>(0x8000));
    EXPECT_EQ(events_starting("sound").size(), 1u);
    step_height_animations();
    EXPECT_EQ(sectors[door].floor_height, -7168);
    run_sector_mechanism(door, -1);
    EXPECT_EQ(height_animations[0].goal, -8192) << "back up to the ceiling";
    EXPECT_EQ(events_starting("sound").size(), 1u) << "no sound for the reversal";
    EXPECT_EQ(sectors[door].lotag, 21 | static_cast<int16_t>(0x8000));
    step_height_animations();
    EXPECT_EQ(sectors[door].floor_height, -8192);
}
