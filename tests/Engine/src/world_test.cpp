/*
 * These tests build small maps in the engine's global arrays and check three things: the linked
 * sprite lists, the point-in-sector test and the search for the sector under a point. The arrays
 * are shared by the whole program, so a test that uses a map first calls world_reset or
 * build_two_rooms instead of relying on what an earlier test left. List tests compare return
 * values, run check_sprite_lists for consistency and read the exact order with list_of. The
 * geometry tests run tables of points against rooms made by add_room or written straight into the
 * wall array.
 */
#include "Engine/src/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Engine/src/world_fixture.h"

// Follows next from head[l] and copies the indices in list order. There is no step limit, so the
// chain has to end in -1.
static std::vector<int16_t> list_of(const int16_t* head, const int16_t* next, int l)
{
    std::vector<int16_t> v;
    for (int16_t i = head[l]; i != -1; i = next[i])
    {
        v.push_back(i);
    }
    return v;
}

// Each size is record bytes times array length, for example 40 * 1024 for sectors, so a changed
// field, added padding or a changed limit shows up here.
TEST(World, RecordSizes)
{
    EXPECT_EQ(sizeof(sectors), 40u * 1024);
    EXPECT_EQ(sizeof(walls), 32u * 8192);
    EXPECT_EQ(sizeof(sprites), 44u * 4096);
}

// After a reset the free list runs upwards from sprite 0 and ends with -1 after 4095, which is why
// the first allocation in the tests below gets index 0.
TEST(World, ResetFreesEverySpriteInOrder)
{
    world_reset();
    EXPECT_EQ(check_sprite_lists(), "");
    EXPECT_EQ(sector_list_head[FREE_LIST], 0);
    EXPECT_EQ(status_list_next[4094], 4095);
    EXPECT_EQ(status_list_next[4095], -1);
    EXPECT_EQ(sprites[17].sector, FREE_LIST);
}

// A script of list operations; the checker runs after every step.
TEST(World, ListOperationsKeepInvariants)
{
    build_two_rooms();
    enum op_t
    {
        ALLOC,
        RELEASE,
        MOVE_SECTOR,
        MOVE_STATUS,
        LINK_SECTOR,
        UNLINK_STATUS,
        POSITION
    };
    struct step_t
    {
        op_t op;
        // For ALLOC a is the sector and b the status; for LINK_SECTOR a is the sector. Elsewhere a
        // is the sprite, and b is the target list or, for POSITION, an index into px.
        int a, b;
        // The index handed out for ALLOC; for the other operations 0 when done and -1 when
        // refused.
        int expect;
        const char* what;
    };
    // The steps build on each other, so inserting or reordering one changes later indices. For
    // example, two refused allocations come before the one that expects 3, which shows that a
    // refusal uses up no sprite.
    const step_t script[] = {
        {ALLOC, 0, 1, 0, "first allocation is the lowest index"},
        {ALLOC, 0, 1, 1, "second"},
        {ALLOC, 1, 2, 2, "third"},
        {RELEASE, 1, 0, 0, "release"},
        {RELEASE, 1, 0, -1, "release of a free sprite"},
        {ALLOC, 1, 5, 1, "a released index comes back first"},
        {MOVE_SECTOR, 0, 0, 0, "move to own sector"},
        {MOVE_SECTOR, 0, 1, 0, "move to another sector"},
        {MOVE_STATUS, 2, 5, 0, "move to another status"},
        {MOVE_STATUS, 3, 1, -1, "move of a free sprite"},
        {MOVE_SECTOR, 3, 1, -1, "move of a free sprite (sector)"},
        {MOVE_SECTOR, 0, 1024, -1, "move to the free list is refused"},
        {MOVE_STATUS, 0, 1024, -1, "status move to the free list is refused"},
        {MOVE_SECTOR, 0, 1025, -1, "list above 1024"},
        {MOVE_STATUS, 0, -1, -1, "negative list"},
        {MOVE_SECTOR, -1, 0, -1, "negative sprite"},
        {MOVE_SECTOR, 4096, 0, -1, "sprite beyond the array"},
        {ALLOC, 1024, 0, -1, "allocation with a bad sector changes nothing"},
        {ALLOC, 0, -3, -1, "allocation with a bad status changes nothing"},
        {ALLOC, 1, 1, 3, "allocation after refusals gets the next index"},
        {RELEASE, 4096, 0, -1, "release beyond the array"},
        {POSITION, 0, 0, 0, "position in the same room"},
        {POSITION, 0, 1, 0, "position in the other room moves the sprite"},
        {POSITION, 0, 2, -1, "position outside every sector"},
        {POSITION, 3, 1, 0, "position into room 1"},
        {LINK_SECTOR, 1024, 0, -1, "link to the free list number"},
        {UNLINK_STATUS, 5, 0, -1, "unlink of a free sprite"},
    };
    // Points: 0 in room 0, 1 in room 1, 2 outside both.
    const int32_t px[] = {512, 1536, 5000};
    for (const step_t& s : script)
    {
        int r = 0;
        int16_t a = static_cast<int16_t>(s.a);
        int16_t b = static_cast<int16_t>(s.b);
        switch (s.op)
        {
        case ALLOC: r = allocate_sprite(a, b); break;
        case RELEASE: r = release_sprite(a); break;
        case MOVE_SECTOR: r = move_sprite_to_sector(a, b); break;
        case MOVE_STATUS: r = move_sprite_to_status(a, b); break;
        case LINK_SECTOR: r = link_sprite_to_sector(a); break;
        case UNLINK_STATUS: r = unlink_sprite_from_status(a); break;
        // Height 512 is the middle of both rooms, so x alone decides the sector.
        case POSITION: r = set_sprite_position(a, px[s.b], 512, 77); break;
        }
        EXPECT_EQ(r, s.expect) << s.what;
        // Refused steps are checked too: they must leave the lists as sound as successful ones.
        EXPECT_EQ(check_sprite_lists(), "") << s.what;
    }
    // Sprite 0 failed to move outside: it stays in room 1 with the new coordinates.
    EXPECT_EQ(sprites[0].sector, 1);
    EXPECT_EQ(sprites[0].x, 5000);
    EXPECT_EQ(sprites[0].z, 77);
    // Newest first: 0 came back into room 1 last; 3 was allocated there before it.
    EXPECT_EQ(list_of(sector_list_head, sector_list_next, 1), (std::vector<int16_t>{0, 3, 1, 2}));
    // Sprite 1 was allocated with status 5 and sprite 2 moved there later, so 2 stands in front.
    EXPECT_EQ(list_of(status_list_head, status_list_next, 5), (std::vector<int16_t>{2, 1}));
}

TEST(World, MoveToOwnListKeepsOrderAndMoveKeepsIndex)
{
    build_two_rooms();
    for (int i = 0; i < 3; i++)
    {
        // The rest of the test names sprites 0 to 2 directly, so it stops here if the indices
        // differ.
        ASSERT_EQ(allocate_sprite(0, 0), i);
    }
    EXPECT_EQ(move_sprite_to_sector(1, 0), 0);
    // Sprite 1 stays in the middle. Unlinking it and linking it again at the head would give 1, 2,
    // 0.
    EXPECT_EQ(list_of(sector_list_head, sector_list_next, 0), (std::vector<int16_t>{2, 1, 0}));
    EXPECT_EQ(move_sprite_to_sector(1, 1), 0);
    EXPECT_EQ(list_of(sector_list_head, sector_list_next, 0), (std::vector<int16_t>{2, 0}));
    EXPECT_EQ(list_of(sector_list_head, sector_list_next, 1), (std::vector<int16_t>{1}));
    // Sprite 3 is still the first free one: the move took nothing from the free list and put
    // nothing at its head.
    EXPECT_EQ(sector_list_head[FREE_LIST], 3);
    EXPECT_EQ(check_sprite_lists(), "");
}

// The right and bottom edges belong to the room, the left and top edges do not. Two rooms side by
// side therefore do not both claim a point on their shared wall.
TEST(World, PointInSquareSector)
{
    world_reset();
    add_room(0, 0, 10, 10);
    struct
    {
        int32_t x, y, inside;
    } cases[] = {{5, 5, 1}, {5, 10, 1}, {10, 5, 1}, {5, 0, 0}, {0, 5, 0}, {0, 0, 0}, {11, 5, 0},
                 {-1, -1, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(point_in_sector(c.x, c.y, 0), c.inside) << c.x << "," << c.y;
    }
    // Only sector 0 exists. A bad sector number gives -1, distinct from 0 for a point outside.
    EXPECT_EQ(point_in_sector(5, 5, 1), -1);
    EXPECT_EQ(point_in_sector(5, 5, -1), -1);
}

TEST(World, PointInSectorWithHole)
{
    world_reset();
    add_room(0, 0, 100, 100);
    add_hole(0, 40, 40, 60, 60);
    EXPECT_EQ(point_in_sector(20, 20, 0), 1);
    EXPECT_EQ(point_in_sector(50, 50, 0), 0);
    // This point is level with the hole, whose upright walls at x 40 and 60 both lie to its left.
    // Their crossings must cancel instead of turning the answer to outside.
    EXPECT_EQ(point_in_sector(70, 50, 0), 1);
}

TEST(World, LocateSector)
{
    build_two_rooms();
    struct
    {
        int32_t x, y;
        int16_t guess, expect;
    } cases[] = {
        {512, 512, 0, 0},    {1536, 512, 0, 1}, // neighbour step
        {1536, 512, -1, 1},  {512, 512, 77, 0}, // full search from a bad guess
        {5000, 512, 0, -1},  {5000, 512, -1, -1},
    };
    for (const auto& c : cases)
    {
        // locate_sector takes its guess from s and writes the answer back there, with -1 when no
        // sector holds the point.
        int16_t s = c.guess;
        locate_sector(c.x, c.y, &s);
        EXPECT_EQ(s, c.expect) << c.x << " from " << c.guess;
    }
}

TEST(World, LocateSectorPrefersHighestOverlap)
{
    world_reset();
    add_room(0, 0, 100, 100);
    add_room(0, 0, 100, 100);
    int16_t s = -1;
    // Without a usable guess the search starts at the highest sector number, so 1 wins over the
    // identical room 0.
    locate_sector(50, 50, &s);
    EXPECT_EQ(s, 1);
}

// The cross product wraps in 32 bits, as every peer and recorded demo computes it: the centre
// of a diamond of radius 50000 comes out outside (50000 squared wraps negative), while at
// radius 30000 nothing wraps and it is inside.
TEST(World, PointInSectorCrossProductWraps)
{
    // The signed limit is 2147483647: 30000 squared is 900000000 and fits, while 50000 squared is
    // 2500000000 and wraps to -1794967296.
    struct
    {
        int32_t radius, x, y, inside;
    } cases[] = {{30000, 0, 0, 1}, {30000, 1, 1, 1}, {50000, 0, 0, 0}, {50000, 1, 1, 0}};
    for (const auto& c : cases)
    {
        world_reset();
        const int32_t r = c.radius;
        const int32_t xs[4] = {r, 0, -r, 0};
        const int32_t ys[4] = {0, r, 0, -r};
        for (int i = 0; i < 4; i++)
        {
            walls[i] = wall_rec{};
            walls[i].x = xs[i];
            walls[i].y = ys[i];
            // The last wall points back to wall 0, which closes the loop.
            walls[i].next_point = static_cast<int16_t>((i + 1) % 4);
            walls[i].other_wall = -1;
            walls[i].other_sector = -1;
        }
        // The walls were written directly, so the counts and the sector's wall range have to be
        // set by hand.
        wall_count = 4;
        sectors[0].first_wall = 0;
        sectors[0].num_walls = 4;
        sector_count = 1;
        EXPECT_EQ(point_in_sector(c.x, c.y, 0), c.inside) << c.radius << " " << c.x;
    }
}

// The guess's neighbours are tried in wall order before the full search from the top: the
// first neighbour holding the point wins even when a higher sector holds it too.
TEST(World, LocateSectorTriesNeighboursFirst)
{
    world_reset();
    add_room(0, 0, 100, 100);
    add_room(100, 0, 200, 100);
    add_room(100, 0, 200, 100);
    walls[1].other_sector = 1;  // (100,0)-(100,100)
    walls[2].other_sector = 2;  // a later wall naming the overlapping sector
    struct
    {
        // From 0, wall 1 offers sector 1 before wall 2 offers sector 2. From -1 the full search
        // meets 2 first. From 1 or 2 the guess itself holds the point and is kept.
        int16_t guess, expect;
    } cases[] = {{0, 1}, {-1, 2}, {1, 1}, {2, 2}};
    for (const auto& c : cases)
    {
        int16_t s = c.guess;
        locate_sector(150, 50, &s);
        EXPECT_EQ(s, c.expect) << "from " << c.guess;
    }
}
