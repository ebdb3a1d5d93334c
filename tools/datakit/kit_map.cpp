// Sample maps. Each room is a sector with four walls running clockwise on screen (x right,
// y down): (x0,y0) -> (x1,y0) -> (x1,y1) -> (x0,y1). A wall whose reverse is a wall of
// another room becomes a portal between the two.
#include "tools/datakit/kit_map.h"

#include <cstring>

#include "Engine/src/map.h"

// Builds a map's records in memory from a list of rooms and sprites, then flattens them into the
// bytes of a map file. map_from_description adds a sector and its wall loop for each room, links
// the walls that rooms share, and adds the sprites last; map_bytes writes the result. Walls of all
// sectors lie in one list and refer to each other by index, so a sector's walls must stay together
// and in place once added.
void kit_add_loop(kit_map_t& m, const std::vector<kit_point_t>& points, int16_t tile)
{
    int16_t first = static_cast<int16_t>(m.walls.size());
    int16_t n = static_cast<int16_t>(points.size());
    for (int16_t i = 0; i < n; i++)
    {
        wall_rec w{};
        w.x = points[static_cast<size_t>(i)].x;
        w.y = points[static_cast<size_t>(i)].y;
        // The last wall points back to the first: four points added at wall 8 give 9, 10, 11, 8.
        w.next_point = static_cast<int16_t>(first + (i + 1) % n);
        // -1 marks a solid wall until kit_link_portals finds its reverse.
        w.other_wall = -1;
        w.other_sector = -1;
        w.tile = tile;
        w.scale_x = 8;
        w.scale_y = 8;
        m.walls.push_back(w);
    }
}

// Finds the sector whose wall range holds index w, or -1 if none does.
static int16_t sector_of_wall(const kit_map_t& m, size_t w)
{
    for (size_t s = 0; s < m.sectors.size(); s++)
    {
        size_t first = static_cast<size_t>(m.sectors[s].first_wall);
        if (w >= first && w < first + static_cast<size_t>(m.sectors[s].num_walls))
        {
            return static_cast<int16_t>(s);
        }
    }
    return -1;
}

// Needs closed loops and complete sector ranges, as it reads a wall's end from next_point. Both
// ends must match exactly, so edges that overlap only in part stay solid.
void kit_link_portals(kit_map_t& m)
{
    // Wall a runs from p to q, wall b of another sector from q to p.
    for (size_t a = 0; a < m.walls.size(); a++)
    {
        const wall_rec& wa = m.walls[a];
        const wall_rec& na = m.walls[static_cast<size_t>(wa.next_point)];
        for (size_t b = 0; b < m.walls.size(); b++)
        {
            const wall_rec& wb = m.walls[b];
            const wall_rec& nb = m.walls[static_cast<size_t>(wb.next_point)];
            int16_t sa = sector_of_wall(m, a);
            int16_t sb = sector_of_wall(m, b);
            // In the two-room sample, wall 1 runs (4096,0) to (4096,4096) and wall 7 runs back, so
            // they become partners. The outer loop reaches each of them in turn, which sets both
            // directions.
            if (sa != sb && wa.x == nb.x && wa.y == nb.y && na.x == wb.x && na.y == wb.y)
            {
                m.walls[a].other_wall = static_cast<int16_t>(b);
                m.walls[a].other_sector = sb;
            }
        }
    }
}

kit_map_t map_from_description(const kit_map_desc_t& desc)
{
    kit_map_t m{};
    m.version = MAP_VERSION;
    m.start_x = desc.start_x;
    m.start_y = desc.start_y;
    m.start_z = desc.start_z;
    m.start_angle = desc.start_angle;
    m.start_sector = desc.start_room;
    for (const kit_room_t& r : desc.rooms)
    {
        sector_rec s{};
        // Taken before kit_add_loop appends the walls, so it is the index of this room's first
        // one.
        s.first_wall = static_cast<int16_t>(m.walls.size());
        s.num_walls = 4;
        s.ceiling_height = r.ceiling_z;
        s.floor_height = r.floor_z;
        s.ceiling_tile = r.ceiling_tile;
        s.floor_tile = r.floor_tile;
        s.shade_rate = 8;
        m.sectors.push_back(s);
        kit_add_loop(m, {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}}, r.wall_tile);
    }
    // Only after the last room, since a wall's partner may belong to a room added later.
    kit_link_portals(m);
    for (const kit_sprite_t& k : desc.sprites)
    {
        sprite_rec s{};
        s.x = k.x;
        s.y = k.y;
        s.z = k.z;
        s.tile = k.tile;
        // Rooms become sectors in the same order, so the room number serves as the sector number.
        s.sector = k.room;
        s.status = k.status;
        s.angle = k.angle;
        s.clipdist = 32;
        s.scale_x = 64;
        s.scale_y = 64;
        s.owner = -1;
        m.sprites.push_back(s);
    }
    return m;
}

// The type of v sets how many bytes are written, so a field's declared width is its width in the
// file.
template <typename T>
static void put_le(std::vector<uint8_t>& b, T v)
{
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
}

// Writes a 16-bit count and then the records' memory as it is, so the layout of R is the file
// layout. An empty list leaves just the count.
template <typename R>
static void put_records(std::vector<uint8_t>& b, const std::vector<R>& recs)
{
    put_le(b, static_cast<int16_t>(recs.size()));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(recs.data());
    b.insert(b.end(), p, p + recs.size() * sizeof(R));
}

std::vector<uint8_t> map_bytes(const kit_map_t& m)
{
    std::vector<uint8_t> b;
    // The order is the file's format: the version, three coordinates, angle and sector take 20
    // bytes, and the sector count follows.
    put_le(b, m.version);
    put_le(b, m.start_x);
    put_le(b, m.start_y);
    put_le(b, m.start_z);
    put_le(b, m.start_angle);
    put_le(b, m.start_sector);
    put_records(b, m.sectors);
    put_records(b, m.walls);
    put_records(b, m.sprites);
    return b;
}

kit_map_desc_t kit_box_room()
{
    kit_map_desc_t d{};
    d.rooms.push_back(kit_room_t{0, 0, 4096, 4096, -16384, 0, 1, 2, 0});
    d.sprites.push_back(kit_sprite_t{1024, 1024, 0, 7, 0, 0, 0});
    d.start_x = 2048;
    d.start_y = 2048;
    d.start_z = -4096;
    // Start z lies between the ceiling at -16384 and the floor at 0, as z grows downward.
    d.start_angle = 512;
    d.start_room = 0;
    return d;
}

kit_map_desc_t kit_two_rooms()
{
    kit_map_desc_t d{};
    d.rooms.push_back(kit_room_t{0, 0, 4096, 4096, -16384, 0, 1, 2, 0});
    // Its left edge is the first room's right edge, x 4096 from y 0 to 4096, which makes the
    // portal. Floor and ceiling differ from the first room's, and its sprites take z 1024 to stand
    // on this floor.
    d.rooms.push_back(kit_room_t{4096, 0, 8192, 4096, -24576, 1024, 10, 9, 4});
    d.sprites.push_back(kit_sprite_t{1024, 1024, 0, 7, 0, 0, 0});
    d.sprites.push_back(kit_sprite_t{6000, 2000, 1024, 20, 1, 0, 1024});
    d.sprites.push_back(kit_sprite_t{7000, 3000, 1024, 24, 1, 1, 0});
    d.start_x = 2048;
    d.start_y = 2048;
    d.start_z = -4096;
    d.start_angle = 0;
    d.start_room = 0;
    return d;
}

void make_kit_map(kit_t& kit)
{
    kit_add(kit, "BOXROOM.MAP", map_bytes(map_from_description(kit_box_room())));
    kit_add(kit, "TWOROOMS.MAP", map_bytes(map_from_description(kit_two_rooms())));
}
