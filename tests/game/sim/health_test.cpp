// Health and armour arithmetic, deaths and frags, the level-end countdowns, the stomp, the view
// services and the hit-scan probes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/loop/utils.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/health.h"
#include "game/sim/player.h"
#include "game/sim/spawn.h"
#include "game/sim/weapons.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"

namespace
{

std::vector<std::string> calls;

// One flat room with player 0 in it, and sound, message and demo hooks that write to the calls
// list. Tests with a table call SetUp again for each row, so it has to work from a used state as
// well as a fresh one: the resets come first and the hooks, room and player after them.
class Health : public testing::Test
{
protected:
    int16_t room = 0;
    void SetUp() override
    {
        player_fixture_reset();
        weapons_reset();
        health_reset();
        spawn_reset();
        calls.clear();
        weapon_seams.sound_play = [](int16_t s) { calls.push_back("play " + std::to_string(s)); };
        weapon_seams.sound_play_sprite = [](int16_t s, int16_t)
        {
            calls.push_back("sound " + std::to_string(s));
            return 1;
        };
        weapon_seams.send_message_to_all = [](const char* t) { calls.push_back(std::string("all ") + t); };
        weapon_seams.close_demo_recording = [] { calls.push_back("close demo"); };
        max_player_health = 100;
        room = add_flat_room(0, 0, 8192, 8192, -16384, 0);
        place_test_player(0, room, 1024, 1024, 0);
    }
    void TearDown() override
    {
        weapons_reset();
        health_reset();
        player_fixture_reset();
    }
    // The next engine_random value without drawing it.
    static int32_t next_random()
    {
        // The draw advances random_seed, so the old value is put back and the next real draw
        // returns the same number.
        uint32_t kept = random_seed;
        int32_t r = engine_random();
        random_seed = kept;
        return r;
    }
    // A seed whose first draw gives r mod 30 == want.
    static uint32_t seed_for_share(int32_t want)
    {
        // Has no upper bound, so want must be a remainder that the generator can give, 0 to 29. On
        // return random_seed also holds the seed found.
        for (uint32_t s = 1;; s++)
        {
            random_seed = s;
            if (next_random() % 30 == want)
            {
                return s;
            }
        }
    }
    static sprite_rec& body(int16_t p = 0)
    {
        return sprites[players[p].body_sprite];
    }
    void two_players()
    {
        place_test_player(1, room, 3000, 3000, 1024);
        // The body sprite carries its player's number in vel_y.
        body(1).vel_y = 1;
        player_chain_next[0] = 1;
        game_settings.player_count = 2;
        std::strcpy(game_settings.player_names[0], "ME");
        std::strcpy(game_settings.player_names[1], "RIVAL");
    }
};

// A hurt is shared with the armour: d x (20 + r mod 30) / 100, truncated toward zero.
TEST_F(Health, ArmourTakesItsShareOfAHurt)
{
    // Worked rows: health fell from 100 to 90, a hurt of 10. The least share is 20 percent, so
    // armour pays 2 and health returns to 92. The most is 49 percent, 4.9 cut to 4, giving 94 and
    // 96. With 1 point of armour and a share of 2, armour pays its 1 and health ends at 91.
    const struct
    {
        const char* name;
        int16_t health;  // now; last_health is 100
        int16_t armour;
        int32_t share_draw;  // r mod 30, -1: nothing drawn
        // In 256ths of a health point: 256 costs one point and 512 two. In the 512 row the
        // armour's share is 49 percent of 2, which truncates to 0, so health drops to 98 and the
        // armour stays at 50 although a number was drawn.
        int16_t drown;
        int16_t expected_health;
        int16_t expected_armour;
    } rows[] = {
        {"no armour", 90, 0, -1, 0, 90, 0},
        {"least share", 90, 100, 0, 0, 92, 98},
        {"most share", 90, 100, 29, 0, 94, 96},
        {"armour smaller than its share", 90, 1, 0, 0, 91, 0},
        {"armour just enough", 90, 2, 0, 0, 92, 0},
        {"drowning, one point", 100, 0, -1, 256, 99, 0},
        {"drowning through the armour", 100, 50, 29, 512, 98, 50},
        {"unhurt", 100, 50, -1, 0, 100, 50},
    };
    for (const auto& r : rows)
    {
        SetUp();
        player_rec& p = players[0];
        p.last_health = 100;
        p.armour = r.armour;
        p.drown_damage = r.drown;
        body().aux = r.health;
        // With no draw expected, 77 is just a value that must still be there afterwards.
        uint32_t seed = r.share_draw >= 0 ? seed_for_share(r.share_draw) : 77;
        random_seed = seed;
        EXPECT_EQ(player_health_tic(0), 0) << r.name;
        EXPECT_EQ(body().aux, r.expected_health) << r.name;
        EXPECT_EQ(p.armour, r.expected_armour) << r.name;
        // last_health catches up with the new health, so the same hurt is not shared again on the
        // next tic.
        EXPECT_EQ(p.last_health, r.expected_health) << r.name;
        // The seed moves exactly when the armour takes part, even if its share comes to 0; a draw
        // too many or too few would shift every later random number.
        EXPECT_EQ(random_seed != seed, r.share_draw >= 0) << r.name << ": one draw for the share";
        // The drowning rows give this check its weight: the damage owed is paid in full and the
        // counter returns to 0.
        if (r.health < 100 || r.drown >= 256)
        {
            EXPECT_EQ(p.drown_damage, 0) << r.name;
        }
    }
}

TEST_F(Health, DeathAndFragCredit)
{
    // A killer of 1 gives the rival the frag. A killer of 0, or a number such as 40 that names no
    // player, counts against the victim in self_frags. A frozen body gives no credit and no tint,
    // and a lone player gets the tint but no count of either kind.
    const struct
    {
        const char* name;
        int32_t players;
        uint8_t palette;   // 1: frozen
        bool hidden;
        int16_t killer;
        int16_t killer_frags;
        int16_t self_frags;
        // Also decides whether the eye height is expected to change, since both happen in the same
        // rows.
        bool tinted;
    } rows[] = {
        {"killed by the rival", 2, 0, false, 1, 1, 0, true},
        {"by one's own hand", 2, 0, false, 0, 0, 1, true},
        {"frozen", 2, 1, false, 1, 0, 0, false},
        {"hidden by a quick kill", 2, 0, true, 0, 0, 1, true},
        {"a killer that names no player", 2, 0, false, 40, 0, 1, true},
        {"alone", 1, 0, false, 0, 0, 0, true},
    };
    for (const auto& r : rows)
    {
        SetUp();
        if (r.players > 1)
        {
            two_players();
        }
        player_rec& p = players[0];
        // Kept before the tic, as the death moves pos_z.
        int32_t eye = p.pos_z;
        body().aux = 0;
        body().palette = r.palette;
        // A hidden body carries SPRITE_INVISIBLE, the flag quick_kill_player leaves on its victim.
        body().cstat = static_cast<int16_t>(r.hidden ? SPRITE_INVISIBLE | 1 : 257);
        p.killer = r.killer;
        p.jetpack_on = 1;
        p.holo_sprite = 9;
        EXPECT_EQ(player_health_tic(0), 1) << r.name << ": a dead player's tic ends here";
        // Maps the invalid killer 40 to the victim, the way the credit is expected to fall.
        int16_t killer = r.killer == 1 ? 1 : 0;
        EXPECT_EQ(players[1].frags, r.killer_frags) << r.name;
        // Indexed by killer first and victim second. A death by one's own hand leaves cell [0][0]
        // at 0 and is counted in self_frags alone.
        EXPECT_EQ(frag_table[killer][0], killer == 1 ? r.killer_frags : 0) << r.name;
        EXPECT_EQ(p.self_frags, r.self_frags) << r.name;
        EXPECT_EQ(p.tint_time > 0, r.tinted) << r.name;
        EXPECT_EQ(p.pos_z == eye, !r.tinted) << r.name << ": the eye drops with the body";
        EXPECT_EQ(p.jetpack_on, 0) << r.name;
        EXPECT_EQ(p.holo_sprite, -1) << r.name;
        EXPECT_EQ(p.horizon, 100) << r.name;
        // Leaves out the lone player and the frozen body, the two rows in which no credit is given
        // and so no message is sent.
        if (r.players > 1 && (r.palette != 1 || r.hidden))
        {
            EXPECT_EQ(p.killer, 0) << r.name << ": the killer is the victim again";
            // rfind with position 0 is a prefix test: the last thing recorded must be a message to
            // all that begins with "frag ".
            ASSERT_EQ(calls.back().rfind("all frag ", 0), 0u) << r.name;
        }
        if (r.palette != 1 && !r.hidden)
        {
            EXPECT_EQ(body().cstat, 0) << r.name;
        }
        // The next tic does not credit again.
        player_health_tic(0);
        // The body still has no health on the second tic, so without a guard the same death would
        // be counted on every tic until the player returns.
        EXPECT_EQ(players[1].frags + p.self_frags, r.killer_frags + r.self_frags) << r.name;
    }
}

TEST_F(Health, FragQuotesNameTheKiller)
{
    // An empty name falls back to the player's number counted from 1, so index 1 reads "PLAYER 2".
    // The last name is 32 characters long and the quote keeps 31 of them.
    const struct
    {
        const char* name;
        const char* expected_115;
        const char* expected_116;
    } rows[] = {
        {"RIVAL", "KILLED BY RIVAL", "KILLED ME"},
        {"", "KILLED BY PLAYER 2", "KILLED ME"},
        {"ABCDEFGHIJABCDEFGHIJABCDEFGHIJAB", "KILLED BY ABCDEFGHIJABCDEFGHIJABCDEFGHIJA", "KILLED ME"},
    };
    for (const auto& r : rows)
    {
        SetUp();
        two_players();
        game_settings.show_messages = 1;
        // Shorter names are copied with their terminator. The 32-character name is copied without
        // one, so the code that builds the quote has to stop by length.
        std::memcpy(game_settings.player_names[1], r.name, std::strlen(r.name) < 32 ? std::strlen(r.name) + 1 : 32);
        body().aux = 0;
        players[0].killer = 1;
        player_health_tic(0);
        EXPECT_STREQ(quote_texts[QUOTE_KILLED_BY], r.expected_115) << r.name;
        EXPECT_STREQ(quote_texts[QUOTE_KILLED], r.expected_116) << r.name;
        // The victim is shown the killer's name and the killer the victim's.
        EXPECT_EQ(players[0].quote_index, QUOTE_KILLED_BY);
        EXPECT_EQ(players[1].quote_index, QUOTE_KILLED);
    }
}

// The level after an exit, with the secret exits and the return from a secret level.
TEST_F(Health, LevelEndChoosesTheNextLevel)
{
    // Plain exits go to the next level, 3 to 4, and level 10 wraps to 0. A pending level wins over
    // everything and is used up, leaving 0. Secret exit 2 takes secret_level, counted from 1, so 8
    // becomes level 7, and leaves 4, the level after the current one, pending for the way back. A
    // secret level of 12 leaves the level at 3 but still sets that return.
    const struct
    {
        int32_t level;
        uint8_t secret_exit;
        int16_t pending;
        int16_t secret_level;
        int32_t expected_level;
        int16_t expected_pending;
    } rows[] = {
        {3, 0, 0, 0, 4, 0},   {10, 0, 0, 0, 0, 0},  {3, 0, 6, 0, 6, 0},
        {3, 2, 0, 8, 7, 4},   {3, 2, 0, 12, 3, 4},  {3, 2, 6, 8, 6, 0},
    };
    for (const auto& r : rows)
    {
        SetUp();
        game_settings.level = r.level;
        game_settings.level_exit_value = r.pending;
        game_settings.second_level_exit_value = r.secret_level;
        player_rec& p = players[0];
        p.secret_exit = r.secret_exit;
        // Any value above 0 starts the count, which runs upward; the end comes on the 42nd tic.
        p.level_end_timer = 1;
        int32_t ended_at = 0;
        // The limit of 50 lets a countdown that never ends fail the check below instead of hanging
        // the test.
        for (int32_t t = 1; t <= 50 && ended_at == 0; t++)
        {
            if (player_health_tic(0) != 0)
            {
                ended_at = t;
            }
            // The exit sound belongs to the later part of the countdown: nothing may have been
            // played in the first 26 tics.
            if (t == 26)
            {
                EXPECT_TRUE(calls.empty());
            }
        }
        EXPECT_EQ(ended_at, 42) << r.level;
        EXPECT_EQ(calls, std::vector<std::string>{"play 14"});
        EXPECT_EQ(game_settings.level, r.expected_level) << r.level << " " << int(r.secret_exit);
        EXPECT_EQ(game_settings.chosen_level, r.expected_level);
        EXPECT_EQ(game_settings.level_exit_value, r.expected_pending) << r.level << " " << int(r.secret_exit);
        EXPECT_EQ(p.mode_flags, PLAYER_MODE_END_OF_LEVEL);
        EXPECT_EQ(p.level_end_timer, 0);
    }

    // The ending countdown stops the sounds at 131 and ends the level at 2.
    SetUp();
    game_settings.level = 2;
    weapon_seams.stop_all_sounds = [] { calls.push_back("halt"); };
    // This timer runs downward. It starts one above the halt mark, so the run passes both that
    // mark and the final one.
    players[0].ending_timer = 132;
    players[0].ending_sound = 33;
    for (int32_t t = 0; t < 200 && players[0].mode_flags == 0; t++)
    {
        player_health_tic(0);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"halt", "play 33"}));
    EXPECT_EQ(players[0].mode_flags, PLAYER_MODE_END_OF_LEVEL);
    EXPECT_EQ(players[0].ending_timer, 1);
    EXPECT_EQ(game_settings.level, 3);
}

TEST_F(Health, FreezeTimerAndTints)
{
    player_rec& p = players[0];
    // While floor_snap_off is set the timer climbs, 1 to 2. Once it is clear the timer falls by
    // one a tic, so two tics bring it to 0.
    p.freeze_timer = 1;
    p.floor_snap_off = 1;
    player_health_tic(0);
    EXPECT_EQ(p.freeze_timer, 2);
    p.floor_snap_off = 0;
    player_health_tic(0);
    player_health_tic(0);
    EXPECT_EQ(p.freeze_timer, 0);
    // A negative value moves the other way, up toward 0.
    p.freeze_timer = -2;
    player_health_tic(0);
    EXPECT_EQ(p.freeze_timer, -1);

    p.tint_time = 2;
    // On its last tic the quote timer runs out and takes the quote with it, so quote_index goes
    // from 7 to 0.
    p.quote_timer = 1;
    p.quote_index = 7;
    player_health_tic(0);
    EXPECT_EQ(p.tint_time, 1);
    EXPECT_EQ(p.quote_index, 0);

    quick_kill_player(0);
    EXPECT_EQ(body().aux, 0);
    EXPECT_NE(body().cstat & SPRITE_INVISIBLE, 0);
    EXPECT_EQ(p.tint_time, 48);
}

TEST_F(Health, StompHitsItsTargetWithinReach)
{
    // The reach for this enemy lies between 1300 and 1500 units. Scenery within reach is removed
    // as well but adds nothing to the kills.
    const struct
    {
        const char* name;
        int16_t picture;
        int32_t distance;
        bool gone;
        int32_t kills;
    } rows[] = {
        {"enemy near", 1680, 1300, true, 1},
        {"enemy out of reach", 1680, 1500, false, 0},
        {"scenery", 700, 1000, true, 0},
    };
    for (const auto& r : rows)
    {
        SetUp();
        // Heights grow downward, so this puts the body below the eye. The target takes the same
        // height, which leaves the horizontal distance as the only difference between the rows.
        sprites[players[0].body_sprite].z = players[0].pos_z + 9728;
        int16_t t = add_test_sprite(room, 1024 + r.distance, 1024, body().z, 257);
        sprites[t].tile = r.picture;
        move_sprite_to_status(t, STATUS_ACTORS);
        player_rec& p = players[0];
        p.stomp_timer = 1;
        p.stomp_target = t;
        p.weapon_raise = -5;
        // Fifteen calls are enough to run the stomp from its first step to its end, when the timer
        // returns to 0.
        for (int32_t k = 0; k < 15; k++)
        {
            stomp_tic(0);
        }
        EXPECT_EQ(p.stomp_timer, 0) << r.name;
        // The target is let go after a miss too, so a later stomp does not start with an old one.
        EXPECT_EQ(p.stomp_target, -1) << r.name;
        EXPECT_EQ(p.weapon_raise, 5) << r.name;
        EXPECT_EQ(sprites[t].status == FREE_LIST, r.gone) << r.name;
        EXPECT_EQ(p.kills, r.kills) << r.name;
    }

    // A player target dies at once, credited to the stomper; a target gone meanwhile is
    // left alone.
    SetUp();
    two_players();
    players[0].stomp_timer = 1;
    // two_players puts the rival at 3000, 3000, so its body is moved to 476 units from the
    // stomper, well within reach.
    players[0].stomp_target = players[1].body_sprite;
    sprites[players[1].body_sprite].x = 1500;
    sprites[players[1].body_sprite].y = 1024;
    sprites[players[1].body_sprite].z = body().z;
    for (int32_t k = 0; k < 15; k++)
    {
        stomp_tic(0);
    }
    EXPECT_EQ(body(1).aux, 0);
    EXPECT_EQ(players[1].killer, 0);
    int16_t gone = add_test_sprite(room, 1200, 1024, body().z, 257);
    players[0].stomp_timer = 1;
    players[0].stomp_target = gone;
    // One step with the target still present, then it is released before the blow lands. The stomp
    // must notice that the sprite number it kept is no longer in use.
    stomp_tic(0);
    release_sprite(gone);
    for (int32_t k = 0; k < 15; k++)
    {
        stomp_tic(0);
    }
    EXPECT_EQ(players[0].stomp_target, -1);
}

TEST_F(Health, ViewPaletteAndKnock)
{
    const struct
    {
        uint8_t night_vision;
        int16_t ceiling;
        int16_t lotag;
        int32_t expected;
    } rows[] = {{0, 0, 0, VIEW_PALETTE_BASE},   {1, 0, 0, VIEW_PALETTE_SLIME}, {0, 200, 0, VIEW_PALETTE_SLIME},
                {0, 202, 2, VIEW_PALETTE_SLIME}, {0, 203, 2, VIEW_PALETTE_WATER}, {0, 0, 1, VIEW_PALETTE_BASE}};
    for (const auto& r : rows)
    {
        // There is no reset between rows, so each one sets all three inputs.
        players[0].night_vision_on = r.night_vision;
        sectors[room].ceiling_tile = r.ceiling;
        sectors[room].lotag = r.lotag;
        set_player_palette(0);
        EXPECT_EQ(players[0].view_palette, r.expected) << r.ceiling << " " << r.lotag;
    }
    players[0].horizon = 100;
    // The horizon gains 64, 100 to 164. The sideways tilt is random, so only its range and its
    // match with view_roll can be checked.
    knock_player_view(0);
    EXPECT_EQ(players[0].horizon, 164);
    EXPECT_EQ(players[0].center_timer, 9);
    EXPECT_EQ(players[0].look_angle, players[0].view_roll);
    EXPECT_LE(players[0].look_angle, 64);
    EXPECT_GE(players[0].look_angle, -64);
    // Player numbers outside the range at either end. The calls have to return without using them
    // as an index, and player_health_tic answers 0, the same as for a living player.
    for (int16_t bad : {-1, 16})
    {
        set_player_palette(bad);
        knock_player_view(bad);
        quick_kill_player(bad);
        stomp_tic(bad);
        EXPECT_EQ(player_health_tic(bad), 0);
    }
}

// The probes: distance along the angle, the sprite met, and an enemy's masked wall.
TEST_F(Health, HitScanProbes)
{
    // Angle 0 looks along x, so the ray from 1024 meets the far wall at 8192 after 7168 units.
    int16_t s = add_test_sprite(room, 1024, 4096, -4096, 0);
    sprites[s].angle = 0;
    // A leftover value: a probe that meets no sprite must overwrite it with -1.
    int16_t hit = 5;
    // Worked out with the engine's own approximate distance, so the comparison can be exact.
    const int32_t to_wall = approx_distance_2d(8192 - 1024, 0);
    EXPECT_EQ(hitscan_distance_from_sprite(s, &hit), to_wall);
    EXPECT_EQ(hit, -1);
    EXPECT_EQ(hitscan_distance_plain(s), to_wall);
    int16_t blocker = add_test_sprite(room, 3000, 4096, -4096, 257 | 256);
    // The two positions are 1976 units apart; the tolerance covers the difference between that and
    // the point where the sprite is met.
    EXPECT_NEAR(hitscan_distance_from_sprite(s, &hit), 3000 - 1024, 300);
    EXPECT_EQ(hit, blocker);
    release_sprite(blocker);

    // An enemy meeting a masked wall reads it as out of reach; the plain probe does not.
    for (int32_t w = sectors[room].first_wall; w < sectors[room].first_wall + sectors[room].num_walls; w++)
    {
        walls[w].cstat = static_cast<int16_t>(walls[w].cstat | WALL_MASKED);
    }
    EXPECT_NE(hitscan_distance_from_sprite(s, nullptr), HIT_SCAN_FAR_WALL);
    // Turns the same sprite into an enemy; nothing else changes between the two results.
    sprites[s].tile = 1680;
    EXPECT_EQ(hitscan_distance_from_sprite(s, nullptr), HIT_SCAN_FAR_WALL);
    EXPECT_NE(hitscan_distance_plain(s), HIT_SCAN_FAR_WALL);

    // Angle 512 looks along y. From 1024 the wall at 8192 is again 7168 units away, so to_wall
    // serves here too, and the masked wall does not count as out of reach for a player.
    players[0].angle = 512;
    EXPECT_EQ(hitscan_distance_from_player(0, &hit), to_wall);
    // A number that names no sprite gives distance 0 and still clears hit to -1.
    EXPECT_EQ(hitscan_distance_from_sprite(-1, &hit), 0);
    EXPECT_EQ(hit, -1);
    EXPECT_EQ(hitscan_distance_from_player(99, nullptr), 0);
}

}  // namespace
