// Hits on ceilings, walls and sprites: breaking lights, glass, mirrors and screens, the
// breakable objects' rows, and the default rule on enemies and players.
#include "game/sim/hit_reactions.h"

#include <gtest/gtest.h>

#include "Engine/src/world.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "game/sim/sector_seams.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/sector_fixture.h"

namespace
{
// Two square rooms side by side that share the wall at x 2048, and a plain sprite in the hall that
// serves as the shooter. The helpers add the other sprites the reactions look for; status list
// numbers and tags are set by hand because the code under test finds its sprites by them.
class HitReactions : public testing::Test
{
protected:
    void SetUp() override
    {
        sector_fixture_reset();
        hall = add_flat_room(0, 0, 2048, 2048, -16384, 0);
        side = add_flat_room(2048, 0, 4096, 2048, -16384, 0);
        // Has to follow both rooms, as it joins walls that already exist.
        link_portals();
        shooter = add_test_sprite(hall, 1000, 1000, -4096, 0);
    }

    int16_t effector(int16_t sector, int16_t lotag, int16_t hitag)
    {
        int16_t e = add_test_sprite(sector, 500, 500, 0, 0);
        move_sprite_to_status(e, 3);
        sprites[e].tile = 1;
        sprites[e].lotag = lotag;
        sprites[e].hitag = hitag;
        return e;
    }

    int16_t thing(int16_t picture)
    {
        int16_t i = add_test_sprite(hall, 1500, 1500, 0, 257);
        sprites[i].tile = picture;
        return i;
    }

    // The damage travels in aux and the firing sprite in owner. Angle 512 is the direction later
    // expected as hit_angle.
    int16_t projectile(int16_t picture, int16_t damage, int16_t owner)
    {
        int16_t j = add_test_sprite(hall, 1400, 1500, -2000, 0);
        move_sprite_to_status(j, 4);
        sprites[j].tile = picture;
        sprites[j].aux = damage;
        sprites[j].owner = owner;
        sprites[j].angle = 512;
        return j;
    }

    int16_t hall = -1;
    int16_t side = -1;
    int16_t shooter = -1;
};
}  // namespace

TEST_F(HitReactions, CeilingLightsBreakOnceAndStartTheirFlicker)
{
    sectors[hall].ceiling_tile = 120;
    sectors[hall].hitag = 6;
    // Placed in the other room on purpose: it is found by its hitag of 6, which equals the hall's,
    // and not by the sector it lies in.
    int16_t flicker = effector(side, 3, 6);
    EXPECT_TRUE(react_ceiling_hit(hall));
    EXPECT_EQ(sectors[hall].ceiling_tile, 121);
    EXPECT_EQ(actors[flicker].state[4], 1);
    EXPECT_FALSE(react_ceiling_hit(hall)) << "already broken";
    sectors[side].ceiling_tile = 701;
    EXPECT_TRUE(react_ceiling_hit(side)) << "701 is a light too";
    EXPECT_EQ(sectors[side].ceiling_tile, 702);
}

TEST_F(HitReactions, WallsBreakByPicture)
{
    int16_t w = sectors[hall].first_wall;  // a solid wall
    // Each picture has its own broken successor. The last row, 500, has none and must stay as it
    // is.
    const struct
    {
        int16_t picture;
        int16_t after;
    } cases[] = {{293, 363}, {4134, 4135}, {4181, 4203}, {1212, 1214}, {867, 888}, {122, 123}, {500, 500}};
    for (const auto& c : cases)
    {
        walls[w].tile = c.picture;
        react_wall_hit(shooter, w, 1000, 10, -4096, 2536);
        EXPECT_EQ(walls[w].tile, c.after) << c.picture;
    }
    walls[w].tile = 4120;
    react_wall_hit(shooter, w, 1000, 10, -4096, 2536);
    // This picture breaks into one of three at random, so only the range can be checked.
    EXPECT_GE(walls[w].tile, 357);
    EXPECT_LE(walls[w].tile, 359);
    // Wall numbers below and above the valid range; the calls have to return without using them.
    react_wall_hit(shooter, -1, 0, 0, 0, 2536);
    react_wall_hit(shooter, 30000, 0, 0, 0, 2536);
}

TEST_F(HitReactions, MirrorsAndMaskedGlass)
{
    int16_t portal = -1;
    for (int16_t w = sectors[hall].first_wall; w < sectors[hall].first_wall + 4; w++)
    {
        // Keeps the earlier find when a wall does not lead to the side room, so portal stays -1 if
        // none does. The assertion then stops the test before it is used as an index.
        portal = walls[w].other_sector == side ? w : portal;
    }
    ASSERT_GE(portal, 0);
    wall_rec& m = walls[portal];
    m.mask_tile = 560;
    m.cstat = 16;
    react_wall_hit(shooter, portal, 2048, 1000, -4096, 2536);
    EXPECT_EQ(m.mask_tile, 560) << "a light shot leaves the mirror";
    // The same hit with another projectile picture: what struck the mirror decides whether it
    // breaks.
    react_wall_hit(shooter, portal, 2048, 1000, -4096, 26);
    EXPECT_EQ(m.mask_tile, 70);
    EXPECT_EQ(m.cstat & 16, 0);
    // Glass: an effector of low tag 128 cracks it later; flags go on both sides.
    m.mask_tile = 503;
    // other_wall is the same opening seen from the side room. Both halves get the flags so that
    // clearing only one of them would show.
    m.cstat = 16 | 1;
    walls[m.other_wall].cstat = 16 | 1;
    react_wall_hit(shooter, portal, 2040, 1000, -4096, 2536);
    EXPECT_EQ(m.mask_tile, 504);
    EXPECT_EQ(m.cstat, 0);
    EXPECT_EQ(walls[m.other_wall].cstat, 0);
    // The newly made effector is expected at the head of list 3, and it remembers the wall's
    // number in state[2].
    int16_t crack = status_list_head[3];
    ASSERT_GE(crack, 0);
    EXPECT_EQ(sprites[crack].lotag, 128);
    EXPECT_EQ(actors[crack].state[2], portal);
    // Below the floor behind it, or into a closed sector: nothing.
    m.mask_tile = 407;
    m.cstat = 16;
    // Heights grow downward and the floor is at 0, so 100 lies below it.
    react_wall_hit(shooter, portal, 2040, 1000, 100, 2536);
    EXPECT_EQ(m.mask_tile, 407);
    // Ceiling and floor now meet at 0, which closes the room. The hit height of -4096, good enough
    // to crack the glass before, no longer has any effect.
    sectors[side].ceiling_height = 0;
    react_wall_hit(shooter, portal, 2040, 1000, -4096, 2536);
    EXPECT_EQ(m.mask_tile, 407);
}

TEST_F(HitReactions, BreakableSprites)
{
    int16_t p = projectile(2536, 10, shooter);
    int16_t vent = thing(342);
    react_sprite_hit(vent, p);
    EXPECT_EQ(sprites[vent].tile, 341);
    EXPECT_EQ(sprites[vent].cstat & 257, 0);
    int16_t bottle = thing(1025);
    react_sprite_hit(bottle, p);
    EXPECT_EQ(sprites[bottle].status, FREE_LIST) << "gone";
    int16_t crate = thing(669);
    react_sprite_hit(crate, p);
    int32_t pieces = 0;
    for (int16_t j = status_list_head[5]; j >= 0; j = status_list_next[j])
    {
        // The pieces still carry the crate's number as owner after the crate itself is gone; this
        // tells them from other debris. There are 16 pictures in the range and 16 pieces.
        pieces += sprites[j].tile >= 2390 && sprites[j].tile <= 2405 && sprites[j].owner == crate ? 1 : 0;
    }
    EXPECT_EQ(pieces, 16);
    EXPECT_EQ(sprites[crate].status, FREE_LIST);
    // Objects that only blasts set off.
    int16_t tank = thing(908);
    react_sprite_hit(tank, p);
    EXPECT_EQ(actors[tank].state[0], 0);
    react_sprite_hit(tank, projectile(26, 50, shooter));
    EXPECT_EQ(actors[tank].state[0], 1);
}

TEST_F(HitReactions, DefaultRuleRecordsTheHit)
{
    int16_t target = thing(3000);
    // -1 stands for no hit yet. Damage is added to it, so a hit of 12 gives 11, and the second one
    // that arrives through the ripple gives 23.
    actors[target].hit_damage = -1;
    int16_t p = projectile(2536, 12, shooter);
    react_sprite_hit(target, p);
    EXPECT_EQ(actors[target].hit_damage, 11);
    EXPECT_EQ(actors[target].hit_picture, 2536);
    EXPECT_EQ(actors[target].hit_owner, shooter);
    EXPECT_EQ(actors[target].hit_angle, 512);
    // Own shots and projectiles are not hit.
    int16_t own = projectile(2536, 12, target);
    react_sprite_hit(target, own);
    EXPECT_EQ(actors[target].hit_damage, 11);
    // A player's water ripple passes the hit to its owner.
    int16_t ripple = thing(1420);
    sprites[ripple].owner = target;
    react_sprite_hit(ripple, p);
    EXPECT_EQ(actors[target].hit_damage, 23);
    // With no owner there is nobody to pass the hit to, and -1 must not be used as an index.
    sprites[ripple].owner = -1;
    react_sprite_hit(ripple, p);
}

TEST_F(HitReactions, EnemiesBleedTurnAndWake)
{
    // Makes picture 1680 the only enemy for this test. The hook is a global that outlives the
    // test, so it is set back to null at the end.
    is_enemy_seam = [](int16_t s) { return sprites[s].tile == 1680; };
    int16_t enemy = thing(1680);
    move_sprite_to_status(enemy, 2);
    int16_t p = projectile(2536, 10, shooter);
    react_sprite_hit(enemy, p);
    EXPECT_EQ(sprites[enemy].status, 1) << "woken";
    EXPECT_EQ(actors[enemy].sleep_timer, 1536);
    // A full turn is 2048, so adding 1024 turns the enemy to face where the shot came from.
    EXPECT_EQ(sprites[enemy].angle, 512 + 1024);
    EXPECT_EQ(sprites[enemy].vel_x, -40);
    EXPECT_EQ(events_starting("spawn 2286").size(), 1u) << "blood";
    // The shotgun's gibs when a player fired it.
    int16_t body = add_test_sprite(hall, 100, 100, 0, 0);
    sprites[body].tile = 1405;
    // The owner's vel_y names the player who fired, here 2, and that player's weapon decides
    // whether the extra gibs appear.
    sprites[body].vel_y = 2;
    players[2].weapon = 2;
    react_sprite_hit(enemy, projectile(2536, 10, body));
    EXPECT_EQ(events_starting("shoot").size(), 4u);
    is_enemy_seam = nullptr;
}
