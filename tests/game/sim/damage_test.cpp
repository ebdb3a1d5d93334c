// Explosions through walls and portals, the damage bands, pending hits, squishing, outer space
// and bounces off slopes.
#include <gtest/gtest.h>

#include <string>

#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/damage.h"
#include "game/sim/player.h"
#include "game/sim/weapons.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"

namespace
{

// Three rooms with the floor at 0 and the ceiling at -16384, as up is negative z. near_room and
// open_room share the edge x = 4096, which can become a portal. shut_room starts at y = 4160, 64
// units past near_room's edge at 4096, so no wall coincides and it stays cut off. The table tests
// call SetUp again for each row, so it has to rebuild everything from a cleared world.
class Damage : public testing::Test
{
protected:
    int16_t near_room = 0;  // the blast's room
    int16_t open_room = 0;  // beyond a portal
    int16_t shut_room = 0;  // beyond a wall, joined to nothing
    void SetUp() override
    {
        player_fixture_reset();
        weapons_reset();
        near_room = add_flat_room(0, 0, 4096, 4096, -16384, 0);
        open_room = add_flat_room(4096, 0, 8192, 4096, -16384, 0);
        shut_room = add_flat_room(0, 4160, 4096, 8192, -16384, 0);
        link_portals();
        set_test_tile(1680, 40, 60);
    }
    void TearDown() override
    {
        weapons_reset();
        player_fixture_reset();
    }
    // Puts a sprite on the floor with 50 health in aux and itself as owner. hit_damage becomes -1,
    // no hit pending, so that a test can tell an untouched sprite from one that was dealt damage
    // 0.
    int16_t sprite(int16_t room, int32_t x, int32_t y, int16_t picture, int16_t status, int16_t cstat = 257)
    {
        int16_t s = add_test_sprite(room, x, y, 0, cstat);
        sprites[s].tile = picture;
        sprites[s].aux = 50;
        sprites[s].owner = s;
        move_sprite_to_status(s, status);
        actors[s].hit_damage = -1;
        return s;
    }
    // The projectile that radius_damage explodes, a quarter of the way up the room and 596 units
    // short of the portal. Its aux is the blast's own damage, 10, from which a knockback of 4 * 10
    // = 40 follows. The owner is the one recorded as attacker; -1 stands for nobody.
    int16_t blast(int16_t picture, int16_t owner)
    {
        int16_t b = sprite(near_room, 3500, 2048, picture, STATUS_PROJECTILES, 0);
        sprites[b].z = -4096;
        sprites[b].scale_x = 14;
        sprites[b].aux = 10;
        sprites[b].owner = owner;
        return b;
    }
    // The first wall of the sector that starts at (x, y).
    static int16_t wall_at(int16_t sector, int32_t x, int32_t y)
    {
        // A sector's walls lie in one run from first_wall. Only that run is searched, because a
        // wall of the neighbouring room can start at the same point. The result is -1 when no wall
        // starts there, which must not be used as an index.
        for (int32_t w = sectors[sector].first_wall; w < sectors[sector].first_wall + sectors[sector].num_walls; w++)
        {
            if (walls[w].x == x && walls[w].y == y)
            {
                return static_cast<int16_t>(w);
            }
        }
        return -1;
    }
};

// With a radius of 4500 and the blast at (3500, 2048), the enemies beyond the portal stand about
// 1000, 2200 and 3930 units away, one in each damage band. The walled enemy is about 2350 away,
// well in range, so only the wall can spare it. out_of_reach is 4600 away along x alone.
TEST_F(Damage, ExplosionsReachThroughPortalsNotWalls)
{
    int16_t shooter = sprite(near_room, 500, 500, 1680, STATUS_ACTORS);
    int16_t near_enemy = sprite(open_room, 4500, 2048, 1680, STATUS_ACTORS);
    int16_t middle_enemy = sprite(open_room, 5700, 2048, 1680, STATUS_ACTORS);
    int16_t far_enemy = sprite(open_room, 7400, 2500, 1680, STATUS_ACTORS);
    int16_t walled_enemy = sprite(shut_room, 3500, 4400, 1680, STATUS_ACTORS);
    int16_t walled_debris = sprite(shut_room, 3400, 4300, 0, STATUS_MISC, 0);
    int16_t out_of_reach = sprite(open_room, 8100, 3900, 1680, STATUS_ACTORS);
    int16_t open_light = wall_at(open_room, 4096, 0);
    int16_t shut_light = wall_at(shut_room, 4096, 4160);
    ASSERT_GE(open_light, 0);
    ASSERT_GE(shut_light, 0);
    // Tile 120 breaks into 121. Both rooms get the same breakable tile, so a difference afterwards
    // comes from where the blast reaches and not from the picture.
    walls[open_light].tile = 120;
    walls[shut_light].tile = 120;
    sectors[near_room].ceiling_tile = 120;
    sectors[shut_room].ceiling_tile = 120;
    int16_t b = blast(PICTURE_ROCKET, shooter);

    radius_damage(b, 4500, 10, 20, 30, 40);

    EXPECT_EQ(walls[open_light].tile, 121) << "a wall seen through the portal breaks";
    EXPECT_EQ(walls[shut_light].tile, 120) << "a room joined to nothing is not reached";
    EXPECT_EQ(sectors[near_room].ceiling_tile, 121);
    EXPECT_EQ(sectors[shut_room].ceiling_tile, 120);
    const struct
    {
        int16_t sprite;
        int32_t least;
        // The upper damage of a band is not dealt itself: the band from 30 to 40 gives 39 at most.
        int32_t most;
    } bands[] = {{near_enemy, 30, 39}, {middle_enemy, 20, 29}, {far_enemy, 10, 19}};
    for (const auto& band : bands)
    {
        const actor_rec& a = actors[band.sprite];
        EXPECT_GE(a.hit_damage, band.least) << band.sprite;
        EXPECT_LE(a.hit_damage, band.most) << band.sprite;
        EXPECT_EQ(a.hit_picture, PICTURE_ROCKET) << "a rocket's blast on a target with health";
        EXPECT_EQ(a.hit_owner, shooter);
        EXPECT_EQ(sprites[band.sprite].vel_x, 40) << "knocked back by four times the blast's damage";
    }
    EXPECT_EQ(actors[walled_enemy].hit_damage, -1) << "out of sight behind the wall";
    EXPECT_EQ(actors[out_of_reach].hit_damage, -1);
    EXPECT_EQ(actors[walled_debris].hit_damage, 9) << "debris is hit in sight or not";
    sprites[near_enemy].aux = 0;
    actors[near_enemy].hit_damage = -1;
    radius_damage(b, 4500, 10, 20, 30, 40);
    EXPECT_EQ(actors[near_enemy].hit_picture, PICTURE_BLAST) << "without health the blast's own picture";
    // The shooter at (500, 500) is about 3380 units from the blast, in the outer band, where 10 is
    // the least damage.
    EXPECT_GE(actors[shooter].hit_damage, 10) << "the rocket's shooter is not spared";
    EXPECT_EQ(actors[b].hit_damage, -1) << "never the blast itself";
}

// A band whose ends are equal is widened by one, and stays widened for the rest of the blast.
TEST_F(Damage, EqualDamagesWidenTheirBands)
{
    // With a radius of 6000, the far sprite, about 4770 away, is in the outer band and the middle
    // one, 3500 away, in the next band inward. The far one widens 10..10 to 10..11 and takes 10.
    // The raised end is also where the middle band starts, so the middle sprite takes 11. The
    // order in which the sprites are added therefore matters.
    int16_t middle = sprite(open_room, 7000, 2048, 1680, STATUS_ACTORS);
    int16_t far = sprite(open_room, 7900, 3900, 1680, STATUS_ACTORS);  // newer: met first
    int16_t b = blast(PICTURE_ROCKET, -1);
    radius_damage(b, 6000, 10, 10, 10, 10);
    EXPECT_EQ(actors[far].hit_damage, 10);
    EXPECT_EQ(actors[middle].hit_damage, 11);
}

// The mortar spares its owner; the shrinker's blast spares its owner and small targets, deals
// damage 0 only when it carries none, and leaves walls alone.
TEST_F(Damage, BlastsThatSpareTheirOwners)
{
    const struct
    {
        int16_t picture;
        int16_t carried;  // the blast's own damage
        int32_t least;    // dealt to the other target
        // In the row of -1 the target's hit_picture is still set to the shrinker's, only its
        // hit_damage stays at none. With a carried damage of 0, a hit of 0 is recorded.
        int32_t most;
    } rows[] = {{1650, 10, 10, 40}, {PICTURE_SHRINK_SPARK, 10, -1, -1}, {PICTURE_SHRINK_SPARK, 0, 0, 0}};
    for (const auto& r : rows)
    {
        // A wall broken or a hit left pending by the row before would spoil this one, so each row
        // starts in a new world.
        SetUp();
        // The owner and the small target both stand less than 800 units from the blast, deep
        // inside the radius of 6000, so distance cannot be what spares them.
        int16_t owner = sprite(near_room, 3000, 1500, 1680, STATUS_ACTORS);
        int16_t small = sprite(near_room, 3000, 2500, 1680, STATUS_ACTORS);
        sprites[small].scale_x = 20;
        int16_t other = sprite(open_room, 4500, 2048, 1680, STATUS_ACTORS);
        int16_t light = wall_at(open_room, 4096, 0);
        walls[light].tile = 120;
        int16_t b = blast(r.picture, owner);
        sprites[b].aux = r.carried;
        radius_damage(b, 6000, 10, 20, 30, 40);
        EXPECT_EQ(actors[owner].hit_damage, -1) << r.picture;
        EXPECT_GE(actors[other].hit_damage, r.least) << r.picture;
        EXPECT_LE(actors[other].hit_damage, r.most) << r.picture;
        if (r.picture == PICTURE_SHRINK_SPARK)
        {
            EXPECT_NE(actors[small].hit_picture, PICTURE_SHRINK_SPARK) << "a small target is left alone";
            EXPECT_EQ(actors[other].hit_picture, PICTURE_SHRINK_SPARK);
            EXPECT_EQ(walls[light].tile, 120);
        }
    }
}

// take_hit turns the hit stored in actors[] into lost health and returns the picture that dealt
// it, or -1 when no health was taken. A refused hit differs from a dropped one: god mode, and
// co-operative play without friendly fire, leave the hit pending, while a sprite that is already
// dead loses it.
TEST_F(Damage, TakingAPendingHit)
{
    int16_t room = near_room;
    const struct
    {
        const char* name;
        int16_t picture;    // of the hit sprite
        int16_t health;
        int16_t damage;     // pending, -1 none
        int16_t hit_picture;
        uint8_t god;
        int32_t mode;
        int32_t friendly_fire;
        bool by_player;
        int32_t result;
        // A killed player's health stops at 0, so 20 - 30 gives 0. A freezer's hit keeps the
        // remainder and leaves -10.
        int16_t health_after;
        bool still_pending;
    } rows[] = {
        {"nothing pending", 1680, 50, -1, 2595, 0, 0, 0, false, -1, 50, false},
        {"already dead", 1680, -1, 20, 2595, 0, 0, 0, false, -1, -1, false},
        {"enemy", 1680, 50, 20, 2595, 0, 0, 0, false, 2595, 30, false},
        {"shrunk enemy, harmless shrink", 1680, 50, 0, PICTURE_SHRINK_SPARK, 0, 0, 0, false, -1, 50, true},
        {"player by an actor", PICTURE_PLAYER, 100, 30, 2595, 0, 0, 0, false, 2595, 70, false},
        {"player killed", PICTURE_PLAYER, 20, 30, 2595, 0, 0, 0, true, 2595, 0, false},
        {"player frozen", PICTURE_PLAYER, 20, 30, PICTURE_FREEZER, 0, 0, 0, true, PICTURE_FREEZER, -10, false},
        {"god mode", PICTURE_PLAYER, 100, 30, 2595, 1, 0, 0, false, -1, 100, true},
        {"god mode, shrink", PICTURE_PLAYER, 100, 30, PICTURE_SHRINK_SPARK, 1, 0, 0, false, PICTURE_SHRINK_SPARK, 70, false},
        {"co-operative", PICTURE_PLAYER, 100, 30, 2595, 0, MODE_COOPERATIVE, 0, true, -1, 100, true},
        {"co-operative, friendly fire", PICTURE_PLAYER, 100, 30, 2595, 0, MODE_COOPERATIVE, 1, true, 2595, 70, false},
    };
    for (const auto& r : rows)
    {
        SetUp();
        int16_t victim_body = place_test_player(0, room, 1000, 1000, 0);
        // A player's body carries its player's number in vel_y. The rival's 1 is the number
        // expected in players[0].killer further down.
        sprites[victim_body].vel_y = 0;
        int16_t rival_body = place_test_player(1, room, 3000, 1000, 1024);
        sprites[rival_body].vel_y = 1;
        int16_t actor = sprite(room, 2000, 3000, 1680, STATUS_ACTORS);
        int16_t t = r.picture == PICTURE_PLAYER ? victim_body : sprite(room, 2000, 2000, r.picture, STATUS_ACTORS);
        if (r.hit_picture == PICTURE_SHRINK_SPARK && r.picture != PICTURE_PLAYER)
        {
            // The enemy is made small already, so a shrinker's hit of damage 0 returns -1 and
            // stays pending.
            sprites[t].scale_x = 20;
        }
        sprites[t].aux = r.health;
        game_settings.god_mode = r.god;
        game_settings.game_mode = r.mode;
        game_settings.friendly_fire = r.friendly_fire;
        actor_rec& a = actors[t];
        a.hit_damage = r.damage;
        a.hit_picture = r.hit_picture;
        a.hit_angle = 0;
        a.hit_owner = r.by_player ? rival_body : actor;
        EXPECT_EQ(take_hit(t), r.result) << r.name;
        EXPECT_EQ(sprites[t].aux, r.health_after) << r.name;
        EXPECT_EQ(a.hit_damage >= 0, r.still_pending) << r.name;
        if (r.picture == PICTURE_PLAYER && r.result >= 0)
        {
            // Angle 0 points along x, where the cosine has its full scale of 16384, so 30 damage
            // pushes by 30 * 16384 * 2 = 983040.
            EXPECT_EQ(players[0].vel_x, r.damage * 16384 * 2) << r.name << ": pushed along the hit";
        }
        // Row names serve as keys here and for the enemy below, so renaming a row also drops its
        // extra checks. std::string makes == compare the text instead of two pointers.
        if (std::string(r.name) == "player killed")
        {
            // killer is a player's number, while last_attacker is the number of a body sprite. The
            // hit's owner ends up as the victim's own body.
            EXPECT_EQ(players[0].killer, 1);
            EXPECT_EQ(players[0].last_attacker, rival_body);
            EXPECT_EQ(a.hit_owner, victim_body);
        }
        if (std::string(r.name) == "enemy")
        {
            EXPECT_EQ(sprites[t].owner, actor) << "the attacker becomes the owner";
        }
    }
    // Explosions push a player twice as hard.
    SetUp();
    int16_t body = place_test_player(0, room, 1000, 1000, 0);
    actors[body].hit_damage = 10;
    actors[body].hit_picture = PICTURE_ROCKET;
    // Angle 512 is a quarter of the circle of 2048 steps, so the whole push goes along y and x
    // stays 0: 10 * 16384 * 4 = 655360. The hit has no attacker, which must not keep it from being
    // applied.
    actors[body].hit_angle = 512;
    actors[body].hit_owner = -1;
    take_hit(body);
    EXPECT_EQ(players[0].vel_x, 0);
    EXPECT_EQ(players[0].vel_y, 10 * 16384 * 4);
    EXPECT_EQ(take_hit(-4), -1);
    EXPECT_EQ(take_hit(SPRITE_LIMIT), -1);
}

// The same gap of 4000 leaves an ordinary enemy alone but gives a frozen one, palette 1, a pending
// pistol hit of damage 1. That still returns 0, as the sprite is not squished but left to
// take_hit.
TEST_F(Damage, SquishedBetweenFloorAndCeiling)
{
    const struct
    {
        const char* name;
        int32_t room;     // floor - ceiling
        uint8_t palette;
        // 0x8000 sets the top bit, which makes the value negative in 16 bits. The row needs its
        // cast because braces refuse a constant that does not fit.
        int16_t lotag;
        bool player;
        uint8_t no_clip;
        int32_t result;
        bool hit_pending;
    } rows[] = {
        {"closed", 2000, 0, 0, false, 0, 1, false},
        {"room enough", 4000, 0, 0, false, 0, 0, false},
        {"frozen, closing", 4000, 1, 0, false, 0, 0, true},
        {"frozen, room enough", 9000, 1, 0, false, 0, 0, false},
        {"frozen, open door", 4000, 1, static_cast<int16_t>(0x8000), false, 0, 0, false},
        {"tag 23 never squishes", 1000, 0, 23, false, 0, 0, false},
        {"player without clipping", 1000, 0, 0, true, 1, 0, false},
        {"player", 1000, 0, 0, true, 0, 1, false},
    };
    for (const auto& r : rows)
    {
        SetUp();
        // The floor stays at 0 and up is negative, so a ceiling at -room leaves a gap of exactly
        // room.
        sectors[near_room].ceiling_height = -r.room;
        sectors[near_room].lotag = r.lotag;
        game_settings.no_clip = r.no_clip;
        place_test_player(0, near_room, 1000, 1000, 0);
        int16_t t = r.player ? players[0].body_sprite : sprite(near_room, 2000, 2000, 1680, STATUS_ACTORS);
        sprites[t].palette = r.palette;
        // Gives the sprite a speed to lose, so that stopping can be seen.
        sprites[t].vel_x = 100;
        EXPECT_EQ(check_squished(t, 0), r.result) << r.name;
        EXPECT_EQ(actors[t].hit_damage == 1 && actors[t].hit_picture == PICTURE_PISTOL_SHOT, r.hit_pending) << r.name;
        if (!r.player && (r.result == 1 || r.hit_pending))
        {
            EXPECT_EQ(sprites[t].vel_x, 0) << r.name << ": a squished enemy stops";
        }
    }
    EXPECT_EQ(check_squished(-1, 0), 0);
}

// A surface is space when it has the parallax flag, palette 0 and tile 80 or 84, all together; the
// three rows expecting false each break one of these. The last row adds the slope flag and still
// counts, so the flag has to be tested as a bit and not by comparing the whole field.
TEST_F(Damage, OuterSpaceSurfaces)
{
    const struct
    {
        int16_t flags;
        uint8_t palette;
        int16_t tile;
        bool space;
    } rows[] = {{SURFACE_PARALLAX, 0, 80, true}, {SURFACE_PARALLAX, 0, 84, true}, {SURFACE_PARALLAX, 0, 81, false},
                {SURFACE_PARALLAX, 1, 80, false}, {0, 0, 80, false}, {SURFACE_PARALLAX | SURFACE_SLOPED, 0, 84, true}};
    for (const auto& r : rows)
    {
        sector_rec& s = sectors[near_room];
        s.ceiling_flags = r.flags;
        s.ceiling_palette = r.palette;
        s.ceiling_tile = r.tile;
        // This loop does not call SetUp, so the floor still has the surface of the row before. It
        // is cleared to show that a ceiling in space does not make the floor one.
        s.floor_flags = 0;
        EXPECT_EQ(ceiling_is_space(near_room), r.space) << r.tile;
        EXPECT_FALSE(floor_is_space(near_room));
        s.floor_flags = r.flags;
        s.floor_palette = r.palette;
        s.floor_tile = r.tile;
        EXPECT_EQ(floor_is_space(near_room), r.space) << r.tile;
    }
    // Sector numbers just outside the table give false.
    EXPECT_FALSE(ceiling_is_space(-1));
    EXPECT_FALSE(floor_is_space(SECTOR_LIMIT));
}

TEST_F(Damage, BouncesOffSlopes)
{
    int16_t s = sprite(near_room, 2000, 2000, 0, STATUS_PROJECTILES, 0);
    actors[s].floor_z = 0;
    actors[s].ceiling_z = -16384;
    // 100 units above the floor and far below the ceiling, so the bounce is taken off the floor.
    sprites[s].z = -100;
    sprites[s].vel_x = 300;
    sprites[s].vel_z = 500;
    sprites[s].angle = 256;
    bounce_off_slope(s);
    EXPECT_EQ(sprites[s].vel_z, -500) << "a flat floor turns the fall back up";
    EXPECT_NEAR(sprites[s].vel_x, 300, 2);
    EXPECT_NEAR(sprites[s].angle, 256, 1);

    // Straight down onto a slope rising along the first wall's normal: thrown off sideways.
    sectors[near_room].floor_slope = 4096;
    sectors[near_room].floor_flags = SURFACE_SLOPED;
    // With no sideways speed, what comes out is due to the slope alone. The fall of 1000 becomes a
    // level speed of 1000 / 16 = 62.5, because z is sixteen times finer than x and y.
    sprites[s].vel_x = 0;
    sprites[s].vel_z = 1000;
    bounce_off_slope(s);
    EXPECT_EQ(sprites[s].vel_z, 0) << "a fall onto a slope of 45 degrees turns level";
    EXPECT_NEAR(sprites[s].vel_x, 62, 1);
    EXPECT_EQ(sprites[s].angle, 512) << "down the slope";
}

}  // namespace
