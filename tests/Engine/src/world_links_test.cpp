// The checked links and the bounded walks over a sector's walls and sprites, on damaged maps.
#include "Engine/src/world_links.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/Engine/src/world_fixture.h"

static std::vector<int> walk_walls(int sector, bool backward)
{
    std::vector<int> seen;
    for (wall_link_t l : sector_walls(sector, backward))
    {
        EXPECT_EQ(l.next, walls[l.wall].next_point);
        seen.push_back(l.wall);
    }
    return seen;
}

TEST(WorldLinks, WallWalkSkipsBadLinksAndBadRanges)
{
    build_two_rooms();
    EXPECT_EQ(walk_walls(0, false), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(walk_walls(0, true), (std::vector<int>{3, 2, 1, 0}));
    // Next points out of range at either end and in the middle are passed over.
    walls[0].next_point = -1;
    walls[2].next_point = WALL_LIMIT;
    walls[3].next_point = static_cast<int16_t>(wall_count);
    EXPECT_EQ(walk_walls(0, false), (std::vector<int>{1}));
    EXPECT_EQ(walk_walls(0, true), (std::vector<int>{1}));
    EXPECT_EQ(wall_next_point(3), -1);
    // A range that leaves the map, a negative count and bad sector numbers walk nothing.
    sectors[1].num_walls = static_cast<int16_t>(wall_count);
    EXPECT_TRUE(walk_walls(1, false).empty());
    sectors[1].num_walls = -1;
    EXPECT_TRUE(walk_walls(1, false).empty());
    EXPECT_TRUE(walk_walls(-1, false).empty());
    EXPECT_TRUE(walk_walls(sector_count, false).empty());
    EXPECT_FALSE(sector_is_valid(SECTOR_LIMIT));
    EXPECT_FALSE(wall_is_valid(wall_count));
    EXPECT_TRUE(wall_is_valid(wall_count - 1));
    world_reset();
}

TEST(WorldLinks, SpriteWalkEndsAtBadLinksAndLoops)
{
    build_two_rooms();
    int16_t a = allocate_sprite(0, 0);
    int16_t b = allocate_sprite(0, 0);
    std::vector<int> seen;
    for (int i : sector_sprites{0})
    {
        seen.push_back(i);
    }
    EXPECT_EQ(seen, (std::vector<int>{b, a}));
    // A list that loops stops after SPRITE_LIMIT steps; one that leaves the table at the link.
    sector_list_next[a] = b;
    int steps = 0;
    for (int i : sector_sprites{0})
    {
        (void)i;
        steps++;
    }
    EXPECT_EQ(steps, SPRITE_LIMIT);
    sector_list_next[a] = SPRITE_LIMIT;
    seen.clear();
    for (int i : sector_sprites{0})
    {
        seen.push_back(i);
    }
    EXPECT_EQ(seen, (std::vector<int>{b, a}));
    EXPECT_EQ(sector_first_sprite(-1), -1);
    EXPECT_EQ(sector_first_sprite(SECTOR_LIMIT), -1);
    world_reset();
}
