/*
 * Builds small maps directly in the engine's global wall and sector arrays, and checks that the
 * sprite lists are consistent. Rooms and holes are appended at wall_count and sector_count, so the
 * order of calls decides every index. The list check walks the sector lists, then the status
 * lists, and compares the two free lists last, returning an empty string on success or a message
 * for the first fault found.
 */
#include "tests/Engine/src/world_fixture.h"

#include "Engine/src/world.h"

#include <string>
#include <vector>

static void add_loop(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const int32_t xs[4] = {x0, x1, x1, x0};
    const int32_t ys[4] = {y0, y0, y1, y1};
    int16_t first = wall_count;
    for (int i = 0; i < 4; i++)
    {
        wall_rec& w = walls[first + i];
        w = wall_rec{};
        w.x = xs[i];
        w.y = ys[i];
        // Links stay inside the loop: with first = 4 they run 5, 6, 7 and back to 4.
        w.next_point = static_cast<int16_t>(first + (i + 1) % 4);
        w.other_wall = -1;
        w.other_sector = -1;
    }
    wall_count = static_cast<int16_t>(first + 4);
}

int16_t add_room(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int16_t s = sector_count;
    sector_rec& sec = sectors[s];
    sec = sector_rec{};
    // Read before add_loop moves wall_count on.
    sec.first_wall = wall_count;
    sec.num_walls = 4;
    sec.floor_height = 8192;
    add_loop(x0, y0, x1, y1);
    sector_count = static_cast<int16_t>(s + 1);
    return s;
}

// Swapping y0 and y1 makes the loop run the opposite way round from the room's outer walls. Call
// it before adding another room: a sector's walls are one contiguous range, and the new ones go at
// the end of the array.
void add_hole(int16_t s, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    add_loop(x0, y1, x1, y0);
    sectors[s].num_walls = static_cast<int16_t>(sectors[s].num_walls + 4);
}

void build_two_rooms()
{
    // The fixed wall numbers below need empty arrays: room 0 gets walls 0 to 3 and room 1 gets 4
    // to 7.
    world_reset();
    add_room(0, 0, 1024, 1024);
    add_room(1024, 0, 2048, 1024);
    // Wall 1 of room 0 runs (1024,0)-(1024,1024); wall 7 of room 1 runs back along it.
    walls[1].other_wall = 7;
    walls[1].other_sector = 1;
    walls[7].other_wall = 1;
    walls[7].other_sector = 0;
}

// Walks one kind of list from every head and checks links, fields and membership: every
// sprite in exactly one list of the kind, its field naming that list.
static std::string check_kind(const int16_t* head, const int16_t* prev, const int16_t* next,
                              int16_t sprite_rec::*field, const char* kind)
{
    std::vector<int> seen(SPRITE_LIMIT, 0);
    for (int l = 0; l < LIST_HEADS; l++)
    {
        int16_t p = -1;
        int steps = 0;
        for (int16_t i = head[l]; i != -1; i = next[i])
        {
            // Tested before i is used as an index; the step count bounds the walk.
            if (i < 0 || i >= SPRITE_LIMIT || ++steps > SPRITE_LIMIT)
            {
                return std::string(kind) + ": bad link in list " + std::to_string(l);
            }
            if (prev[i] != p)
            {
                return std::string(kind) + ": prev of " + std::to_string(i) + " broken";
            }
            if (sprites[i].*field != l)
            {
                return std::string(kind) + ": field of " + std::to_string(i) + " is " +
                       std::to_string(sprites[i].*field) + ", list " + std::to_string(l);
            }
            seen[i]++;
            p = i;
        }
    }
    for (int i = 0; i < SPRITE_LIMIT; i++)
    {
        // A sprite in two lists has already failed the field test, as its field cannot equal both
        // numbers. This catches the sprite that no list reaches.
        if (seen[i] != 1)
        {
            return std::string(kind) + ": sprite " + std::to_string(i) + " in " +
                   std::to_string(seen[i]) + " lists";
        }
    }
    return "";
}

std::string check_sprite_lists()
{
    std::string e = check_kind(sector_list_head, sector_list_prev, sector_list_next,
                               &sprite_rec::sector, "sector");
    if (e.empty())
    {
        e = check_kind(status_list_head, status_list_prev, status_list_next, &sprite_rec::status,
                       "status");
    }
    // Both free lists hand out the same sprites in the same order.
    if (e.empty())
    {
        int16_t a = sector_list_head[FREE_LIST];
        int16_t b = status_list_head[FREE_LIST];
        // Runs on until both lists end, so a shorter one shows up as -1 against a sprite number
        // and returns before -1 is used as an index.
        while (a != -1 || b != -1)
        {
            if (a != b)
            {
                return "free lists out of step";
            }
            a = sector_list_next[a];
            b = status_list_next[b];
        }
    }
    return e;
}
