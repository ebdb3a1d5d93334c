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

// The flagged sprites of a sector as a plain walk of its list gives them.
static std::vector<int> walk_flagged(int sector, uint32_t bits)
{
    std::vector<int> seen;
    for (int i : sector_sprites{sector})
    {
        if ((static_cast<uint16_t>(sprites[i].cstat) & bits) != 0)
        {
            seen.push_back(i);
        }
    }
    return seen;
}

static std::vector<int> query_flagged(int sector, uint32_t bits)
{
    static int16_t found[SPRITE_LIMIT];
    int n = sector_sprites_meeting(sector, bits, found);
    return std::vector<int>(found, found + n);
}

TEST(WorldLinks, FlaggedSpritesFollowEveryChangeOfTheLists)
{
    build_two_rooms();
    world_links_reset();
    int16_t a = allocate_sprite(0, 0);
    int16_t b = allocate_sprite(0, 0);
    int16_t c = allocate_sprite(1, 0);
    sprites[a].cstat = 1;
    sprites[b].cstat = 1;
    sprites[c].cstat = 1;
    // Each change is made after the list order was remembered by a query.
    auto same = [](const char* what) {
        for (int s = 0; s < 2; s++)
        {
            EXPECT_EQ(query_flagged(s, 1), walk_flagged(s, 1)) << what << ", sector " << s;
        }
    };
    same("first query");
    sprites[b].cstat = 0;
    same("a flag cleared");
    move_sprite_to_sector(c, 0);
    same("a sprite moved in");
    move_sprite_to_sector(a, 1);
    same("a sprite moved out");
    int16_t d = allocate_sprite(0, 0);
    sprites[d].cstat = 1;
    same("a sprite added");
    release_sprite(d);
    same("a sprite deleted");
    // Damaged links: a loop, then a link that leaves the table.
    sector_list_next[b] = c;
    sector_list_next[c] = b;
    same("a loop");
    sector_list_next[b] = SPRITE_LIMIT;
    same("a bad link");
    EXPECT_EQ(query_flagged(-1, 1).size(), 0u);
    EXPECT_EQ(query_flagged(SECTOR_LIMIT, 1).size(), 0u);
    world_links_reset();
    world_reset();
}
