// Debris with its random draws, the decal ring, the shade cyclers and the followers.
#include <gtest/gtest.h>

#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/debris.h"
#include "game/sim/level_tables.h"
#include "game/sim/player.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"

namespace
{

// One large room, and the random seed, decal ring and shade cycler tables that the tests set by
// hand. These are globals, so they are reset before and after each test.
class Debris : public testing::Test
{
protected:
    int16_t room = 0;
    void SetUp() override
    {
        player_fixture_reset();
        debris_reset();
        level_tables_reset();
        room = add_flat_room(0, 0, 8192, 8192, -16384, 0);
        set_test_tile(1680, 40, 60);
    }
    void TearDown() override
    {
        debris_reset();
        level_tables_reset();
        player_fixture_reset();
    }
    static int32_t count(int16_t first, int16_t last)
    {
        // Searches the whole sprite table for debris in a range of pictures. Each comparison adds
        // 0 or 1 to the count.
        int32_t n = 0;
        for (const sprite_rec& s : sprites)
        {
            n += s.status == STATUS_MISC && s.tile >= first && s.tile <= last;
        }
        return n;
    }
    // The seed after n draws from the seed.
    static uint32_t seed_after(uint32_t seed, int32_t n)
    {
        // Runs the real generator from the given seed and then puts the game's seed back, so
        // working out the expected value does not disturb the stream under test.
        uint32_t kept = random_seed;
        random_seed = seed;
        for (int32_t k = 0; k < n; k++)
        {
            engine_random();
        }
        uint32_t out = random_seed;
        random_seed = kept;
        return out;
    }
};

// Each spawner draws its random numbers in a fixed count per piece.
TEST_F(Debris, SpawnersDrawTheirNumbersPerPiece)
{
    place_test_player(0, room, 1000, 1000, 0);
    int16_t from = add_test_sprite(room, 4000, 4000, -2048, 257);
    sprites[from].tile = 1680;
    const struct
    {
        const char* name;
        void (*spawn)(int16_t, int32_t);
        // Draws for one piece: five pieces of guts must move the seed on by 5 * 6 = 30 draws. One
        // draw more or less would shift every random number after it.
        int32_t draws;
        int16_t first;
        // Scrap comes in several pictures, so a range is counted; the others have one picture,
        // with first and last equal.
        int16_t last;
    } rows[] = {
        {"guts", [](int16_t s, int32_t n) { spawn_guts(s, 2286, n, 0); }, 6, 2286, 2286},
        {"guts down", [](int16_t s, int32_t n) { spawn_guts_down(s, 2286, n, 0); }, 3, 2286, 2286},
        {"scrap", spawn_scrap, 7, 2390, 2405},
        {"mail", spawn_pieces_4410, 3, 4410, 4410},
        {"money", spawn_pieces_1233, 3, 1233, 1233},
        {"paper", spawn_pieces_4460, 3, 4460, 4460},
    };
    for (const auto& r : rows)
    {
        // Pieces from earlier rows stay in the room, and both guts rows use picture 2286, so only
        // the increase is compared.
        int32_t before = count(r.first, r.last);
        uint32_t seed = random_seed;
        r.spawn(from, 5);
        EXPECT_EQ(random_seed, seed_after(seed, 5 * r.draws)) << r.name;
        EXPECT_EQ(count(r.first, r.last) - before, 5) << r.name;
        r.spawn(from, -3);
        EXPECT_EQ(count(r.first, r.last) - before, 5) << r.name << ": a negative count spawns nothing";
    }
}

// For an enemy of scale 12, picture 2286 comes out at scale 8 and picture 2250 at 2. The pieces
// take the enemy's palette, but their owner is the player's body, which is why a player has to be
// placed first.
TEST_F(Debris, GutsTakeTheirSizeAndColourFromTheSprite)
{
    place_test_player(0, room, 1000, 1000, 0);
    int16_t enemy = add_test_sprite(room, 4000, 4000, 0, 257);
    sprites[enemy].tile = 1680;
    sprites[enemy].scale_x = 12;
    sprites[enemy].palette = 6;
    spawn_guts(enemy, 2250, 1, 0);
    spawn_guts(enemy, 2286, 1, 0);
    for (const sprite_rec& s : sprites)
    {
        // Passes over the enemy and the player's body, which are not debris.
        if (s.status != STATUS_MISC)
        {
            continue;
        }
        EXPECT_EQ(s.scale_x, s.tile == 2250 ? 2 : 8) << s.tile;
        EXPECT_EQ(s.palette, 6);
        EXPECT_EQ(s.owner, players[0].body_sprite);
        EXPECT_LE(s.z, -2048) << "from above the sprite's feet";
        EXPECT_LT(s.vel_z, 0) << "flying up";
    }
}

// The ring keeps the newest decals: the 65th hides the first; a slot whose decal went and
// whose number went to another sprite leaves that sprite alone.
TEST_F(Debris, TheDecalRingHidesTheOldest)
{
    decal_limit = 64;
    std::vector<int16_t> holes;
    // Decals 0 to 63 fill the 64 slots. Decal 64 wraps round to slot 0, where it hides the first
    // one by setting its scale to 0, and leaves the index at 1.
    for (int32_t k = 0; k < 65; k++)
    {
        int16_t d = add_test_sprite(room, 100 + k * 10, 100, 0, 0);
        sprites[d].tile = 952;
        limit_decal(d);
        holes.push_back(d);
    }
    EXPECT_EQ(sprites[holes[0]].scale_x, 0);
    for (int32_t k = 1; k < 65; k++)
    {
        EXPECT_NE(sprites[holes[k]].scale_x, 0) << k;
    }
    EXPECT_EQ(decal_ring_index, 1);

    // Slot 1 is the next to be replaced and still holds this number. Once the actor has taken it
    // over, replacing the slot must not shrink the actor.
    release_sprite(holes[1]);
    int16_t actor = add_test_sprite(room, 2000, 2000, 0, 257);
    ASSERT_EQ(actor, holes[1]) << "the freed number is taken again";
    sprites[actor].tile = 1680;
    int16_t next = add_test_sprite(room, 3000, 2000, 0, 0);
    sprites[next].tile = 952;
    limit_decal(next);
    EXPECT_NE(sprites[actor].scale_x, 0) << "the actor that took the number stays";

    // With a limit of 0 there is no slot to use, so the decal handed in is hidden at once.
    decal_limit = 0;
    limit_decal(next);
    EXPECT_EQ(sprites[next].scale_x, 0) << "no decals at all";
}

// The shade is the high shade plus a sine scaled to between -16 and 16, held between low and high.
// At phase 1536 the sine is at its lowest: 20 - 16 = 4. With low 30 and high 20 that 4 is raised
// to 30, so the low limit has the last word.
TEST_F(Debris, ShadeCyclersSwingBetweenTheirShades)
{
    const struct
    {
        int16_t phase;
        int16_t low;
        int16_t high;
        int16_t speed;
        int16_t on;
        int8_t expected;
    } rows[] = {
        {0, -10, 20, 64, 1, 20},     // high + sin(0) >> 10
        {512, -10, 20, 64, 1, 20},   // 20 + 16, clamped to the high shade
        {1536, -10, 20, 64, 1, 4},   // 20 - 16
        {1536, 10, 20, 64, 1, 10},   // clamped to the low shade
        {1536, 30, 20, 64, 1, 30},   // an inverted range ends at its low shade
        {1536, -10, 20, 64, 0, 7},   // off: the sector keeps its shade
    };
    for (const auto& r : rows)
    {
        SetUp();
        sectors[room].floor_shade = 7;
        sectors[room].ceiling_shade = 7;
        // The sector's aux is the speed, added to the phase on each call. The phase moves on even
        // in the row that is switched off.
        sectors[room].aux = r.speed;
        int32_t first = sectors[room].first_wall;
        walls[first].hitag = 1;  // a wall that keeps its shade
        // A shade unlike the sector's 7 and the expected results, so an untouched wall can be told
        // from a cycled one.
        walls[first + 1].shade = 3;
        shade_cyclers[0] = shade_cycler_rec{room, r.phase, r.low, r.high, 0, r.on};
        shade_cycler_count = 1;
        cycle_shades();
        EXPECT_EQ(sectors[room].floor_shade, r.expected) << r.phase << " " << r.low;
        EXPECT_EQ(sectors[room].ceiling_shade, r.expected);
        EXPECT_EQ(walls[first + 1].shade, r.on ? r.expected : 3);
        EXPECT_EQ(walls[first].shade, 0);
        EXPECT_EQ(shade_cyclers[0].phase, r.phase + r.speed);
    }
    // No such room was built. The call has no result to check; it only has to get past a cycler
    // whose sector does not exist.
    shade_cyclers[0].sector = 999;
    cycle_shades();
}

// The follower rides with its player on a water surface and goes when he leaves it.
TEST_F(Debris, FollowersRideWithTheirPlayer)
{
    sectors[room].lotag = 1;
    int16_t body = place_test_player(0, room, 2000, 2000, 256);
    sprites[body].vel_y = 0;
    int16_t f = add_test_sprite(room, 2000, 2000, 0, 0);
    // The links go both ways: the follower finds its player through its owner, and the player
    // keeps the follower's number in surface_sprite.
    sprites[f].owner = body;
    move_sprite_to_status(f, STATUS_FOLLOWERS);
    player_rec& p = players[0];
    p.surface_sprite = f;
    p.safe_x = 2000;
    // The player has moved 100 units from safe_x. The follower goes along to 2100 but stays
    // invisible on the floor.
    p.pos_x = 2100;
    update_followers();
    EXPECT_EQ(sprites[f].x, 2100);
    EXPECT_EQ(sprites[f].cstat, static_cast<int16_t>(SPRITE_INVISIBLE));
    EXPECT_EQ(sprites[f].z, 0);

    // Now the player is on the ground, has floor snapping off and has pos_x equal to safe_x. The
    // follower becomes visible, takes the body's angle and stands at -16384 + 6912 = -9472.
    p.on_ground = 1;
    p.floor_snap_off = 1;
    p.safe_x = p.pos_x;
    update_followers();
    EXPECT_EQ(sprites[f].cstat, 257);
    EXPECT_EQ(sprites[f].z, -16384 + 6912);
    EXPECT_EQ(sprites[f].angle, 256);
    EXPECT_EQ(actors[f].state[0], 1);

    // Without the water tag the follower is freed. The player's link must go back to -1 in the
    // same step, or it would name a number that another sprite can take.
    sectors[room].lotag = 0;
    update_followers();
    EXPECT_EQ(sprites[f].status, FREE_LIST);
    EXPECT_EQ(p.surface_sprite, -1);
}

}  // namespace
