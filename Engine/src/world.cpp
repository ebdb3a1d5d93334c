// World arrays and sprite lists. Both kinds of list share one set of link routines; the
// free list of each kind is list 1024, pushed and popped at its head, so a sprite taken off
// a list and at once linked again keeps its index.
#include "Engine/src/world.h"

#include <cstring>

#include "Engine/src/fixed.h"

// Holds the level's records and keeps each sprite on one sector list and one status list, or on
// the free list of both kinds. link_kind and unlink_kind do the list work for either kind through
// a list_kind_t, and every unlink also corrects the registered walks. Moving a sprite is an unlink
// followed by a link, which gets the same index back from the free list's head.
// set_sprite_position picks the new sector through locate_sector and point_in_sector. The lists
// need reset_sprite_lists before first use, because zeroed heads would all name sprite 0.
sector_rec sectors[SECTOR_LIMIT];
wall_rec walls[WALL_LIMIT];
sprite_rec sprites[SPRITE_LIMIT];
int16_t sector_count = 0;
int16_t wall_count = 0;

int16_t sector_list_head[LIST_HEADS];
int16_t status_list_head[LIST_HEADS];
int16_t sector_list_prev[SPRITE_LIMIT];
int16_t sector_list_next[SPRITE_LIMIT];
int16_t status_list_prev[SPRITE_LIMIT];
int16_t status_list_next[SPRITE_LIMIT];

uint8_t map_seen_sector_bits[SECTOR_LIMIT / 8];
uint8_t map_seen_wall_bits[WALL_LIMIT / 8];
uint8_t map_seen_sprite_bits[SPRITE_LIMIT / 8];

// One kind of list: its heads, links and the sprite field that names the list.
struct list_kind_t
{
    int16_t* head;
    int16_t* prev;
    int16_t* next;
    // A pointer to member, so the same routine writes either sector or status.
    int16_t sprite_rec::*field;
};

static const list_kind_t sector_kind = {sector_list_head, sector_list_prev, sector_list_next,
                                        &sprite_rec::sector};
static const list_kind_t status_kind = {status_list_head, status_list_prev, status_list_next,
                                        &sprite_rec::status};

// The next-sprite slots of the walks in progress, innermost last.
static int16_t* walk_slots[WALK_LIMIT];
// Runs parallel to walk_slots; both are shifted together when a walk ends.
static bool walk_by_status[WALK_LIMIT];
static int32_t walk_depth = 0;

// A sprite leaving a list of kind by_status: walks about to visit it go on to its successor.
static void advance_walks(bool by_status, int16_t sprite, int16_t successor)
{
    // Every registered walk is looked at, because nested walks can be about to visit the same
    // sprite.
    for (int32_t d = 0; d < walk_depth; d++)
    {
        // The kind has to match: a sprite leaving its sector list is still on its status list, and
        // a status walk must still meet it.
        if (walk_by_status[d] == by_status && *walk_slots[d] == sprite)
        {
            *walk_slots[d] = successor;
        }
    }
}

static bool valid_sprite(int16_t i)
{
    return i >= 0 && i < SPRITE_LIMIT;
}

static bool valid_list(int16_t l)
{
    // FREE_LIST is excluded, so the free list can be neither linked to nor unlinked from like an
    // ordinary list.
    return l >= 0 && l < FREE_LIST;
}

static void reset_kind(const list_kind_t& k)
{
    // Every list empties: the walks in progress meet no further sprite.
    for (int32_t d = 0; d < walk_depth; d++)
    {
        // The kind is told by address, so callers must pass sector_kind or status_kind itself, not
        // a copy.
        if (walk_by_status[d] == (&k == &status_kind))
        {
            *walk_slots[d] = -1;
        }
    }
    for (int32_t l = 0; l < FREE_LIST; l++)
    {
        k.head[l] = -1;
    }
    k.head[FREE_LIST] = 0;
    for (int32_t i = 0; i < SPRITE_LIMIT; i++)
    {
        // Chains the free list in index order: sprite 0 has prev -1, and sprite 4095 has next -1.
        k.prev[i] = static_cast<int16_t>(i - 1);
        k.next[i] = static_cast<int16_t>(i + 1 < SPRITE_LIMIT ? i + 1 : -1);
        sprites[i].*k.field = FREE_LIST;
    }
}

// One kind of list whole: see sprite_lists_sound.
static bool kind_sound(const sprite_rec* spr, const sprite_list_arrays_t& k, int16_t sprite_rec::*field)
{
    // Static, so the 4096 bytes stay off the stack; two checks must not run at the same time.
    static uint8_t seen[SPRITE_LIMIT];
    std::memset(seen, 0, sizeof(seen));
    int32_t total = 0;
    for (int32_t l = 0; l < LIST_HEADS; l++)
    {
        int16_t prev = -1;
        for (int16_t i = k.head[l]; i != -1; i = k.next[i])
        {
            // The range test comes first because the arrays may hold anything, and the later tests
            // index by i. The seen test also ends a circular list, which would otherwise loop
            // forever.
            if (!valid_sprite(i) || seen[i] != 0 || k.prev[i] != prev || spr[i].*field != l)
            {
                return false;
            }
            seen[i] = 1;
            total++;
            prev = i;
        }
    }
    // Catches sprites that no list reaches, which the walk itself cannot notice.
    return total == SPRITE_LIMIT;
}

bool sprite_lists_sound(const sprite_rec* spr, const sprite_list_arrays_t& by_sector,
                        const sprite_list_arrays_t& by_status)
{
    if (!kind_sound(spr, by_sector, &sprite_rec::sector) || !kind_sound(spr, by_status, &sprite_rec::status))
    {
        return false;
    }
    for (int32_t i = 0; i < SPRITE_LIMIT; i++)
    {
        // A sprite with sector 5 and status 1024 fails: it would be half free.
        if ((spr[i].sector == FREE_LIST) != (spr[i].status == FREE_LIST))
        {
            return false;
        }
    }
    return true;
}

void reset_sprite_lists()
{
    reset_kind(sector_kind);
    reset_kind(status_kind);
}

// Pops the free head f and pushes it at the head of l. With free list 0, 1, 2 and list 7 holding
// 5, the call returns 0, the free list starts at 1 and list 7 reads 0, 5. A bad list number or an
// empty free list returns -1 with nothing changed.
static int16_t link_kind(const list_kind_t& k, int16_t l)
{
    if (!valid_list(l))
    {
        return -1;
    }
    int16_t f = k.head[FREE_LIST];
    if (f < 0)
    {
        return -1;
    }
    int16_t rest = k.next[f];
    k.head[FREE_LIST] = rest;
    if (rest >= 0)
    {
        k.prev[rest] = -1;
    }
    k.prev[f] = -1;
    k.next[f] = k.head[l];
    if (k.head[l] >= 0)
    {
        k.prev[k.head[l]] = f;
    }
    k.head[l] = f;
    sprites[f].*k.field = l;
    return f;
}

static int16_t unlink_kind(const list_kind_t& k, int16_t i)
{
    if (!valid_sprite(i))
    {
        return -1;
    }
    int16_t l = sprites[i].*k.field;
    // A field outside 0..1023 (free, or damaged by a caller) names no list to leave.
    if (!valid_list(l))
    {
        return -1;
    }
    int16_t p = k.prev[i];
    int16_t n = k.next[i];
    // Must run while n is still the successor in the old list; below, next[i] is rewired into the
    // free list, and a walk following it would wander through free sprites.
    advance_walks(&k == &status_kind, i, n);
    if (k.head[l] == i)
    {
        k.head[l] = n;
    }
    if (p >= 0)
    {
        k.next[p] = n;
    }
    if (n >= 0)
    {
        k.prev[n] = p;
    }
    int16_t free_head = k.head[FREE_LIST];
    if (free_head >= 0)
    {
        k.prev[free_head] = i;
    }
    k.prev[i] = -1;
    k.next[i] = free_head;
    // The sprite becomes the free head, so a link that follows at once picks this same index.
    k.head[FREE_LIST] = i;
    sprites[i].*k.field = FREE_LIST;
    return 0;
}

static int16_t move_kind(const list_kind_t& k, int16_t i, int16_t l)
{
    if (!valid_sprite(i) || l < 0 || l > FREE_LIST)
    {
        return -1;
    }
    int16_t cur = sprites[i].*k.field;
    // Succeeds without relinking, so the sprite keeps its place in the list; a free sprite "moved"
    // to 1024 also gives 0.
    if (l == cur)
    {
        return 0;
    }
    // A move to the free list would free the sprite in one kind only and put the two free
    // lists out of step; freeing goes through release_sprite.
    if (cur == FREE_LIST || l == FREE_LIST)
    {
        return -1;
    }
    if (unlink_kind(k, i) < 0)
    {
        return -1;
    }
    // The result needs no check: l is a valid list here and unlink_kind has just made i the free
    // head, so i is what gets linked.
    link_kind(k, l);
    return 0;
}

int16_t link_sprite_to_sector(int16_t list)
{
    return link_kind(sector_kind, list);
}

int16_t link_sprite_to_status(int16_t list)
{
    return link_kind(status_kind, list);
}

int16_t unlink_sprite_from_sector(int16_t sprite)
{
    return unlink_kind(sector_kind, sprite);
}

int16_t unlink_sprite_from_status(int16_t sprite)
{
    return unlink_kind(status_kind, sprite);
}

int16_t move_sprite_to_sector(int16_t sprite, int16_t list)
{
    return move_kind(sector_kind, sprite, list);
}

int16_t move_sprite_to_status(int16_t sprite, int16_t list)
{
    return move_kind(status_kind, sprite, list);
}

sprite_walk_t::sprite_walk_t(bool by_status_, int16_t list)
    : sprite(-1), next(-1), by_status(by_status_), registered(false)
{
    if (!valid_list(list) || walk_depth >= WALK_LIMIT)
    {
        return;
    }
    const int16_t* head = by_status ? status_list_head : sector_list_head;
    const int16_t* links = by_status ? status_list_next : sector_list_next;
    sprite = head[list];
    // The successor is read now, before the loop body can unlink the current sprite and overwrite
    // its link.
    next = valid_sprite(sprite) ? links[sprite] : -1;
    // Registers the address of this object's own member, so the walk must stay where it was built;
    // the deleted copy operations keep to that.
    walk_slots[walk_depth] = &next;
    walk_by_status[walk_depth] = by_status;
    walk_depth++;
    registered = true;
}

sprite_walk_t::~sprite_walk_t()
{
    if (!registered)
    {
        return;
    }
    // Walks end innermost first, but an out-of-order end must still drop the right slot.
    for (int32_t d = walk_depth - 1; d >= 0; d--)
    {
        if (walk_slots[d] == &next)
        {
            // Closes the gap in both arrays so that the walks deeper than this one stay registered
            // in order.
            for (int32_t e = d; e + 1 < walk_depth; e++)
            {
                walk_slots[e] = walk_slots[e + 1];
                walk_by_status[e] = walk_by_status[e + 1];
            }
            walk_depth--;
            break;
        }
    }
}

void sprite_walk_t::step()
{
    const int16_t* links = by_status ? status_list_next : sector_list_next;
    // Takes next as it stands now, which advance_walks may have changed since the last step, and
    // then at once reads the link after it.
    sprite = valid_sprite(next) ? next : -1;
    next = sprite >= 0 ? links[sprite] : -1;
}

int16_t allocate_sprite(int16_t sector, int16_t status)
{
    // Both numbers are checked first: a half-linked sprite would put the free lists out of
    // step.
    if (!valid_list(sector) || !valid_list(status))
    {
        return -1;
    }
    // The two free lists are kept in the same order, so both calls pop the same index and the
    // second result speaks for both. With no sprite free, both return -1 and nothing is linked.
    link_sprite_to_status(status);
    return link_sprite_to_sector(sector);
}

int16_t release_sprite(int16_t sprite)
{
    // Pushes the sprite on both free lists, which keeps their heads equal for the next
    // allocate_sprite.
    unlink_sprite_from_status(sprite);
    return unlink_sprite_from_sector(sprite);
}

int16_t set_sprite_position(int16_t sprite, int32_t x, int32_t y, int32_t z)
{
    if (!valid_sprite(sprite))
    {
        return -1;
    }
    sprite_rec& s = sprites[sprite];
    s.x = x;
    s.y = y;
    s.z = z;
    // The present sector is the starting guess, so a short move is usually settled there or in a
    // neighbour.
    int16_t found = s.sector;
    locate_sector(x, y, &found);
    if (found < 0)
    {
        return -1;
    }
    // A free sprite gets the position but is put on no list.
    if (found != s.sector && found <= FREE_LIST && s.sector != FREE_LIST)
    {
        if (unlink_sprite_from_sector(sprite) == 0)
        {
            link_sprite_to_sector(found);
        }
    }
    return 0;
}

int32_t point_in_sector(int32_t x, int32_t y, int16_t sector)
{
    if (sector < 0 || sector >= sector_count)
    {
        return -1;
    }
    const sector_rec& sec = sectors[sector];
    int32_t first = sec.first_wall;
    int32_t end = first + sec.num_walls;
    // The map loader checks these; a record edited later must still not read outside.
    if (first < 0 || end > WALL_LIMIT)
    {
        return 0;
    }
    int32_t c = 0;
    // Counts, by parity, the walls crossed on the side of smaller x. Only the sign bit of c
    // matters: each crossing flips it, and an odd count means inside.
    for (int32_t w = first; w < end; w++)
    {
        int16_t np = walls[w].next_point;
        if (np < 0 || np >= WALL_LIMIT)
        {
            continue;
        }
        int32_t y1 = wrap_sub(walls[w].y, y);
        int32_t y2 = wrap_sub(walls[np].y, y);
        // Only a wall whose ends have y offsets of different sign spans the point's row. Zero
        // counts as positive, so a corner shared by two walls is not counted twice.
        if ((y1 ^ y2) < 0)
        {
            int32_t x1 = wrap_sub(walls[w].x, x);
            int32_t x2 = wrap_sub(walls[np].x, x);
            if ((x1 ^ x2) >= 0)
            {
                // Both ends lie on the same side, so the sign of x1 decides. In a square from 0 to
                // 10, point (5, 5) sees the left wall at -5, which flips c, and the right wall at
                // +5, which does not.
                c ^= x1;
            }
            else
            {
                // The ends lie on both sides, so the cross product tells where the wall crosses;
                // the XOR with y2 cancels the wall's direction. Offsets (-10, -5) to (2, 5) give
                // -50 + 10 = -40, and -40 ^ 5 is negative: a crossing at x = -4, which counts.
                c ^= wrap_sub(wrap_mul(x1, y2), wrap_mul(x2, y1)) ^ y2;
            }
        }
    }
    return c < 0 ? 1 : 0;
}

void locate_sector(int32_t x, int32_t y, int16_t* sector)
{
    int16_t s = *sector;
    // When the guess holds the point it is kept, even if another sector overlaps there. A guess
    // out of range yields -1 and falls through to the full search.
    if (point_in_sector(x, y, s) == 1)
    {
        return;
    }
    if (s >= 0 && s < sector_count)
    {
        const sector_rec& sec = sectors[s];
        int32_t end = sec.first_wall + sec.num_walls;
        // Tries the sectors across the guess's walls in wall order; the bounds are tested on each
        // pass because the record's own numbers are not relied on.
        for (int32_t w = sec.first_wall; w >= 0 && w < end && w < WALL_LIMIT; w++)
        {
            int16_t o = walls[w].other_sector;
            if (o >= 0 && point_in_sector(x, y, o) == 1)
            {
                *sector = o;
                return;
            }
        }
    }
    // Goes from the highest number down, so of several overlapping sectors the highest wins.
    for (int32_t i = sector_count - 1; i >= 0; i--)
    {
        if (point_in_sector(x, y, static_cast<int16_t>(i)) == 1)
        {
            *sector = static_cast<int16_t>(i);
            return;
        }
    }
    *sector = -1;
}

void world_reset()
{
    std::memset(sectors, 0, sizeof(sectors));
    std::memset(walls, 0, sizeof(walls));
    std::memset(sprites, 0, sizeof(sprites));
    sector_count = 0;
    wall_count = 0;
    // Must follow the clearing of sprites, which sets every sector and status field to 0; this
    // call sets them to 1024 to agree with the free lists.
    reset_sprite_lists();
    std::memset(map_seen_sector_bits, 0, sizeof(map_seen_sector_bits));
    std::memset(map_seen_wall_bits, 0, sizeof(map_seen_wall_bits));
    std::memset(map_seen_sprite_bits, 0, sizeof(map_seen_sprite_bits));
}
