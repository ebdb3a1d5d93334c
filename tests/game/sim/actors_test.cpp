/*
 * Checks how create_sprite fills a slot, how the program ends when no slot is left, and which
 * locator find_locator picks. Each test starts from the two-room world with the actor and script
 * tables reset, since a new sprite takes its starting values from its owner, its sector and its
 * picture's script entry. The creation test first fills the slot about to be taken with stale
 * values, so that a field create_sprite forgets to write shows up. Running out of sprites is tried
 * in a child process, because it ends the program that does it.
 */
#include "game/sim/actors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/src/world.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/test_support.h"

class Actors : public testing::Test
{
protected:
    void SetUp() override
    {
        build_two_rooms();
        actors_reset();
        script_tables_reset();
        script_compile_reset();
    }
    // The world and the tables are global, so they are reset here as well, to keep this test's
    // sprites and script words from reaching tests of other fixtures.
    void TearDown() override
    {
        world_reset();
        actors_reset();
        script_tables_reset();
        script_compile_reset();
    }
};

static bool seen(const uint8_t* bits, int32_t n)
{
    // Eight flags to a byte, lowest bit first: for n = 10 this reads byte 1 with mask 4.
    return (bits[n >> 3] & (1 << (n & 7))) != 0;
}

TEST_F(Actors, CreateSpriteResetsTheRecordFromOwnerAndScriptEntry)
{
    // Picture 100 has a script actor: strength 30, action -20, move -24, move flags 0x205.
    actor_entry[100] = 10;
    // The entry is an index into script_words, and the four words from there on are read in this
    // order. Strength ends up in aux and the flags in hitag; action and move go to the state
    // words.
    script_words[10] = 30;
    script_words[11] = -20;
    script_words[12] = -24;
    script_words[13] = 0x205;
    // These heights differ from the owner's below, so the result shows which of the two was the
    // source.
    sectors[0].ceiling_height = -9000;
    sectors[0].floor_height = 7000;
    map_seen_sector_bits[0] = 1;  // sector 0 revealed on the map, sector 1 not

    // The owner's heights are copied as they stand, not probed again.
    int16_t owner = allocate_sprite(1, 0);
    // The owner's picture, 55, is what the new sprite's hit_picture must show; without an owner it
    // is the sprite's own picture.
    sprites[owner].tile = 55;
    actors[owner].floor_z = 1234;
    actors[owner].ceiling_z = -4321;

    const struct
    {
        int16_t picture;
        int16_t owner;
        int16_t sector;
        int16_t aux, hitag;
        int32_t action, move;
        int16_t hit_picture;
        int32_t floor_z, ceiling_z;
        bool shown_on_map;
    } cases[] = {
        {100, owner, 0, 30, 0x205, -20, -24, 55, 1234, -4321, true},
        {101, owner, 1, 0, 0, 0, 0, 55, 1234, -4321, false},
        // No owner: the sprite stands for itself, its sector gives the heights.
        {101, -1, 0, 0, 0, 0, 0, 101, 7000, -9000, true},
    };
    for (const auto& c : cases)
    {
        // The slot to be taken next holds stale values from an earlier life.
        int16_t slot = status_list_head[FREE_LIST];
        // The head of the free list is the slot create_sprite takes next. None of these values is
        // one the checks below expect.
        sprites[slot].cstat = 0x1234;
        sprites[slot].palette = 9;
        sprites[slot].clipdist = 77;
        sprites[slot].offset_x = 3;
        sprites[slot].offset_y = 4;
        sprites[slot].vel_y = 99;
        sprites[slot].lotag = 5;
        sprites[slot].hitag = 6;
        sprites[slot].aux = 7;
        // Fills every byte of the record, so no field can pass by already being zero or -1.
        std::memset(&actors[slot], 0x5a, sizeof(actor_rec));
        // Set apart from the fill because create_sprite must leave this one field alone: 333 is
        // expected again afterwards.
        actors[slot].hit_angle = 333;
        // The map bit starts out set, so the case in sector 1, which is not revealed, passes only
        // if create_sprite clears it.
        map_seen_sprite_bits[slot >> 3] |= static_cast<uint8_t>(1 << (slot & 7));

        int16_t i = create_sprite(c.sector, 100, 200, -300, c.picture, -5, 40, 41, 1500, 250,
                                  -60, c.owner, STATUS_PROJECTILES);
        // Fatal, because with another slot the stale values would have been planted in the wrong
        // place and the checks below would prove nothing.
        ASSERT_EQ(i, slot);
        const sprite_rec& s = sprites[i];
        EXPECT_EQ(s.sector, c.sector);
        EXPECT_EQ(s.status, STATUS_PROJECTILES);
        EXPECT_EQ(status_list_head[STATUS_PROJECTILES], i);
        EXPECT_EQ(s.x, 100);
        EXPECT_EQ(s.y, 200);
        EXPECT_EQ(s.z, -300);
        EXPECT_EQ(s.tile, c.picture);
        EXPECT_EQ(s.shade, -5);
        EXPECT_EQ(s.scale_x, 40);
        EXPECT_EQ(s.scale_y, 41);
        EXPECT_EQ(s.angle, 1500);
        EXPECT_EQ(s.vel_x, 250);
        EXPECT_EQ(s.vel_z, -60);
        EXPECT_EQ(s.owner, c.owner);
        EXPECT_EQ(s.cstat, 0);
        EXPECT_EQ(s.palette, 0);
        EXPECT_EQ(s.clipdist, 0);
        EXPECT_EQ(s.offset_x, 0);
        EXPECT_EQ(s.offset_y, 0);
        EXPECT_EQ(s.vel_y, 0);
        EXPECT_EQ(s.lotag, 0);
        EXPECT_EQ(s.aux, c.aux);
        EXPECT_EQ(s.hitag, c.hitag);

        const actor_rec& a = actors[i];
        EXPECT_EQ(a.probe_countdown, 0);
        EXPECT_EQ(a.hit_picture, c.hit_picture);
        EXPECT_EQ(a.hit_angle, 333);
        // The fill would otherwise read as a hit waiting to be applied; a negative damage means
        // there is none.
        EXPECT_EQ(a.hit_damage, -1);
        EXPECT_EQ(a.hit_owner, c.owner);
        EXPECT_EQ(a.move_result, 0);
        EXPECT_EQ(a.saved_angle, 0);
        EXPECT_EQ(a.stay_sector, -1);
        EXPECT_EQ(a.shown_picture, 0);
        EXPECT_EQ(a.sleep_timer, 0);
        EXPECT_EQ(a.floor_z, c.floor_z);
        EXPECT_EQ(a.ceiling_z, c.ceiling_z);
        EXPECT_EQ(a.seen_x, 0);
        EXPECT_EQ(a.seen_y, 0);
        // The previous position starts equal to the current one, so nothing is left of where the
        // slot's last sprite stood.
        EXPECT_EQ(a.prev_x, 100);
        EXPECT_EQ(a.prev_y, 200);
        EXPECT_EQ(a.prev_z, -300);
        // Move goes to word 1 and action to word 4, the other way round from the script. Picture
        // 100 gives {0, -24, 0, 0, -20, 0}.
        const int32_t state[ACTOR_STATE_WORDS] = {0, c.move, 0, 0, c.action, 0};
        for (int k = 0; k < ACTOR_STATE_WORDS; k++)
        {
            EXPECT_EQ(a.state[k], state[k]) << k;
        }
        EXPECT_EQ(seen(map_seen_sprite_bits, i), c.shown_on_map);
    }
    // Run after all the cases, to show that moving slots from the free list to the projectile list
    // kept the links whole.
    EXPECT_EQ(check_sprite_lists(), "");
}

static void exhaust_sprites(void*)
{
    build_two_rooms();
    // Uses up all SPRITE_LIMIT slots; the call after the loop is the one too many.
    for (int i = 0; i < SPRITE_LIMIT; i++)
    {
        create_sprite(0, 0, 0, 0, 1, 0, 8, 8, 0, 0, 0, 0, STATUS_MISC);
    }
    create_sprite(0, 0, 0, 0, 1, 0, 8, 8, 0, 0, 0, 0, STATUS_MISC);
    // Reached only if that last call returns, so the parent takes this word in the output as a
    // failure.
    std::printf("survived\n");
}

TEST_F(Actors, CreateSpriteEndsTheProgramWhenNoSpriteIsFree)
{
    run_result_t r = run_in_child(exhaust_sprites, nullptr);
    EXPECT_EQ(r.exit_code, 1);
    // The newlines on both sides require the message to stand on a line of its own.
    EXPECT_NE(r.output.find(std::string("\n") + too_many_sprites_text + "\n"), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("survived"), std::string::npos);
    EXPECT_EQ(std::string(too_many_sprites_text),
              " Too many sprites spawned. This may happen (for any brax port) if you have hacked "
              "the steroids trail in the *.con files. If so, delete your *.con files to use the "
              "internal ones and try again.");
}

TEST_F(Actors, FindLocatorTakesTheNewestMatch)
{
    // Returns the slot number, so that the table below can name the expected sprite.
    auto locator = [](int16_t sector, int16_t lotag, int16_t status) {
        int16_t i = allocate_sprite(sector, status);
        sprites[i].tile = PICTURE_LOCATOR;
        sprites[i].lotag = lotag;
        return i;
    };
    int16_t a = locator(0, 5, STATUS_LOCATORS);
    int16_t b = locator(1, 5, STATUS_LOCATORS);
    int16_t c = locator(1, 7, STATUS_LOCATORS);
    // Made last and with tag 7 in sector 0, it would win both {7, -1} and {7, 0} if the search
    // looked beyond the locator list.
    locator(0, 7, STATUS_SCENERY);  // not on the locator list
    const struct
    {
        int16_t lotag, sector, expect;
    } cases[] = {
        {5, -1, b}, {5, 0, a}, {5, 1, b}, {7, -1, c}, {7, 0, -1}, {9, -1, -1},
    };
    for (const auto& k : cases)
    {
        // Sector -1 accepts any sector, so tag 5 gives b, made after a. Asking for sector 0 passes
        // over b and gives a, and a tag without a match gives -1.
        EXPECT_EQ(find_locator(k.lotag, k.sector), k.expect) << k.lotag << " " << k.sector;
    }
}
