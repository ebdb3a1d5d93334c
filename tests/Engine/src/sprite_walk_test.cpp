/*
 * Checks that a walk over a status or sector list still meets the right sprites when the code run
 * at each step deletes, moves or re-creates some of them. walk_with drives one walk and records
 * the sprites it meets; the tests hand it an action that changes the lists partway and compare the
 * record with the expected order. The lists are global, so the fixture builds the world before
 * each test and resets it afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Engine/src/world.h"
#include "tests/Engine/src/world_fixture.h"

// Sprites 0..4 on status list 1 in room 0 (walked 4, 3, 2, 1, 0); handle(v) runs at each.
static std::vector<int> walk_with(bool by_status, const std::function<void(int16_t)>& handle)
{
    std::vector<int> seen;
    // Matches SetUp, which puts the sprites in sector 0 with status 1.
    int16_t list = by_status ? 1 : 0;
    for (sprite_walk_t w(by_status, list); w.sprite >= 0; w.step())
    {
        // Recorded before handle runs, so a sprite deleted during its own turn still counts as
        // met.
        seen.push_back(w.sprite);
        handle(w.sprite);
    }
    return seen;
}

class SpriteWalk : public testing::Test
{
protected:
    void SetUp() override
    {
        build_two_rooms();
        for (int i = 0; i < 5; i++)
        {
            ASSERT_EQ(allocate_sprite(0, 1), i);
        }
    }
    void TearDown() override
    {
        world_reset();
    }
};

TEST_F(SpriteWalk, SurvivesDeletionsAndMovesOfAnySprite)
{
    const struct
    {
        const char* what;
        int16_t at;
        std::function<void()> act;
        std::vector<int> expect;
    } cases[] = {
        {"nothing", 3, [] {}, {4, 3, 2, 1, 0}},
        {"current deleted", 3, [] { release_sprite(3); }, {4, 3, 2, 1, 0}},
        {"next deleted", 3, [] { release_sprite(2); }, {4, 3, 1, 0}},
        {"current and next deleted", 3, [] { release_sprite(3); release_sprite(2); },
         {4, 3, 1, 0}},
        {"next and the one after deleted", 3, [] { release_sprite(1); release_sprite(2); },
         {4, 3, 0}},
        {"next moved to another list", 3, [] { move_sprite_to_status(2, 2); }, {4, 3, 1, 0}},
        {"next moved to another sector only", 3, [] { move_sprite_to_sector(2, 1); },
         {4, 3, 2, 1, 0}},
        {"last one deleted", 1, [] { release_sprite(0); }, {4, 3, 2, 1}},
        {"every other deleted", 4, [] { for (int16_t i = 0; i < 4; i++) release_sprite(i); },
         {4}},
        // A new sprite goes to the head: the walk has passed it.
        {"current deleted, slot taken again", 3, [] { release_sprite(3); allocate_sprite(0, 1); },
         {4, 3, 2, 1, 0}},
        {"next deleted, slot taken again", 3, [] { release_sprite(2); allocate_sprite(0, 1); },
         {4, 3, 1, 0}},
        {"inner walk of the same list deletes", 3,
         [] {
             // The outer walk stands at 3 with 2 next; this inner one starts again at 4 and
             // removes 2, then 1, so the outer must move on twice and continue at 0.
             for (sprite_walk_t w(WALK_BY_STATUS, 1); w.sprite >= 0; w.step())
             {
                 if (w.sprite == 2 || w.sprite == 1)
                 {
                     release_sprite(w.sprite);
                 }
             }
         },
         {4, 3, 0}},
        {"lists reset", 3, [] { reset_sprite_lists(); }, {4, 3}},
    };
    for (const auto& c : cases)
    {
        // Each case changes the lists, so the world is rebuilt here in addition to the fixture's
        // own first call.
        SetUp();
        std::vector<int> seen = walk_with(WALK_BY_STATUS, [&](int16_t v) {
            if (v == c.at)
            {
                c.act();
            }
        });
        EXPECT_EQ(seen, c.expect) << c.what;
        EXPECT_EQ(check_sprite_lists(), "") << c.what;
    }
}

TEST_F(SpriteWalk, SectorListsToo)
{
    std::vector<int> seen = walk_with(WALK_BY_SECTOR, [](int16_t v) {
        if (v == 4)
        {
            // Leaving the sector means leaving this list: with 3 moved and 2 deleted, the walk
            // goes from 4 straight to 1.
            move_sprite_to_sector(3, 1);
            release_sprite(2);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{4, 1, 0}));
}

TEST_F(SpriteWalk, NestingBeyondTheLimitMeetsNothing)
{
    // Each level keeps its walk alive while it recurses. Nothing is deleted, so a negative sprite
    // can only mean that WALK_LIMIT walks are already running.
    std::function<int(int)> nest = [&](int depth) -> int {
        sprite_walk_t w(WALK_BY_STATUS, 1);
        if (w.sprite < 0)
        {
            return depth;
        }
        return nest(depth + 1);
    };
    EXPECT_EQ(nest(0), WALK_LIMIT);
    // Every walk ended: a fresh one is registered again and follows deletions.
    std::vector<int> seen = walk_with(WALK_BY_STATUS, [](int16_t v) {
        if (v == 4)
        {
            release_sprite(3);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{4, 2, 1, 0}));
    sprite_walk_t bad(WALK_BY_STATUS, FREE_LIST);
    EXPECT_EQ(bad.sprite, -1);
}
