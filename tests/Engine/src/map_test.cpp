/*
 * Loads map files into the global world and checks what load_map leaves behind: the sector, wall
 * and sprite arrays, the sprite lists, the checksum and the start position. A typical test
 * describes a map with the kit helpers, turns it into bytes with map_bytes, writes them to a temp
 * file and loads that, so the expected records are known exactly. World, archive and map state are
 * globals shared by the whole process, which is why the fixture resets them. Damaged input gets
 * the opposite check: load_map returns -1, the caller's start values keep what they held, and
 * world_is_empty is true.
 */
#include "Engine/src/map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "Engine/src/world.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit_map.h"

namespace
{
struct start_t
{
    int32_t x = 0, y = 0, z = 0;
    int16_t angle = 0, sector = 0;
};

class Map : public testing::Test
{
protected:
    temp_dir_t dir;
    void SetUp() override
    {
        archive_reset();
        world_reset();
        map_reset();
    }
    // gtest runs TearDown before it destroys the fixture, so the archive is reset while the temp
    // folder object still exists.
    void TearDown() override
    {
        archive_reset();
        world_reset();
    }
    // Overwrites the same test.map on every call, so a test may load several maps in a row. The
    // result is load_map's own status, and s is filled through the pointers, which lets a test
    // preset s and see whether a failed load touched it.
    int32_t load_bytes(const std::vector<uint8_t>& bytes, start_t& s)
    {
        std::string path = dir.file("test.map");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function returning int32_t.
        EXPECT_TRUE(write_file(path, bytes));
        return load_map(path.c_str(), &s.x, &s.y, &s.z, &s.angle, &s.sector);
    }
};

// The checksum computed from the file's own bytes.
uint16_t crc_of_file(const std::vector<uint8_t>& b)
{
    // After the header come three blocks, each a 16-bit little-endian count followed by that many
    // fixed-size records. The checksum adds the CRC of each block's records, leaving out the
    // header and the counts, and keeps the low 16 bits of the sum. Expects a well-formed file,
    // since nothing here checks the counts against b's size.
    size_t at = MAP_HEADER_BYTES;
    uint32_t sum = 0;
    const int32_t sizes[3] = {SECTOR_REC_SIZE, WALL_REC_SIZE, SPRITE_REC_SIZE};
    for (int32_t size : sizes)
    {
        int32_t n = static_cast<int16_t>(b[at] | b[at + 1] << 8);
        sum += crc16_block(&b[at + 2], n * size);
        at += 2 + static_cast<size_t>(n) * size;
    }
    return static_cast<uint16_t>(sum);
}

// Compares every slot up to the limits, not just the first few, so records left over from an
// earlier successful load are noticed. A free sprite has FREE_LIST as both its sector and its
// status, and the free list has to start again at sprite 0.
bool world_is_empty()
{
    static const sector_rec zero_sector{};
    static const wall_rec zero_wall{};
    for (int i = 0; i < SECTOR_LIMIT; i++)
    {
        if (std::memcmp(&sectors[i], &zero_sector, sizeof(zero_sector)) != 0)
        {
            return false;
        }
    }
    for (int i = 0; i < WALL_LIMIT; i++)
    {
        if (std::memcmp(&walls[i], &zero_wall, sizeof(zero_wall)) != 0)
        {
            return false;
        }
    }
    for (int i = 0; i < SPRITE_LIMIT; i++)
    {
        if (sprites[i].sector != FREE_LIST || sprites[i].status != FREE_LIST || sprites[i].x != 0)
        {
            return false;
        }
    }
    return sector_count == 0 && wall_count == 0 && map_crc16 == 0 &&
           check_sprite_lists().empty() && sector_list_head[FREE_LIST] == 0;
}

std::vector<int16_t> list_of(const int16_t* head, const int16_t* next, int l)
{
    std::vector<int16_t> v;
    // The lists end with -1, so head[l] == -1 gives an empty vector. A list linked into a ring
    // would keep this loop running.
    for (int16_t i = head[l]; i != -1; i = next[i])
    {
        v.push_back(i);
    }
    return v;
}
} // namespace

TEST_F(Map, RoundTripsThroughTheKitWriter)
{
    for (const kit_map_desc_t& d : {kit_box_room(), kit_two_rooms()})
    {
        kit_map_t m = map_from_description(d);
        // Reserved bytes and the game's spare fields are stored and kept.
        m.sectors.back().reserved = 0xA5;
        m.sprites.back().reserved = 0x5A;
        m.walls.back().aux = 0x1234;
        std::vector<uint8_t> bytes = map_bytes(m);
        start_t s;
        ASSERT_EQ(load_bytes(bytes, s), 0);
        EXPECT_EQ(sector_count, static_cast<int16_t>(m.sectors.size()));
        EXPECT_EQ(wall_count, static_cast<int16_t>(m.walls.size()));
        EXPECT_EQ(std::memcmp(sectors, m.sectors.data(), m.sectors.size() * sizeof(sector_rec)), 0);
        EXPECT_EQ(std::memcmp(walls, m.walls.data(), m.walls.size() * sizeof(wall_rec)), 0);
        EXPECT_EQ(std::memcmp(sprites, m.sprites.data(), m.sprites.size() * sizeof(sprite_rec)), 0);
        // The slot just past the last loaded sprite must still be free.
        EXPECT_EQ(sprites[m.sprites.size()].sector, FREE_LIST);
        EXPECT_EQ(s.x, d.start_x);
        EXPECT_EQ(s.z, d.start_z);
        EXPECT_EQ(s.angle, d.start_angle);
        EXPECT_EQ(s.sector, d.start_room);
        EXPECT_EQ(map_crc16, crc_of_file(bytes));
        EXPECT_EQ(check_sprite_lists(), "");
    }
    // Two rooms: the portal links both ways; sprites 1 and 2 in room 1, newest first.
    EXPECT_EQ(walls[1].other_sector, 1);
    EXPECT_EQ(walls[walls[1].other_wall].other_wall, 1);
    // Sprites are put at the front of their list in file order: 1 goes in, then 2 before it,
    // giving 2, 1. With sprites 0 to 2 in use, the free list begins at 3.
    EXPECT_EQ(list_of(sector_list_head, sector_list_next, 1), (std::vector<int16_t>{2, 1}));
    EXPECT_EQ(list_of(status_list_head, status_list_next, 0), (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(list_of(status_list_head, status_list_next, 1), (std::vector<int16_t>{2}));
    EXPECT_EQ(sector_list_head[FREE_LIST], 3);
    int16_t where = 0;
    locate_sector(6000, 1000, &where);
    EXPECT_EQ(where, 1);
}

TEST_F(Map, StartSectorIsLocated)
{
    kit_map_desc_t d = kit_two_rooms();
    struct
    {
        int32_t x;
        int16_t stored, expect;
    } cases[] = {{2048, 1, 0}, {6000, 0, 1}, {6000, 900, 1}, {9000, 0, -1}};
    for (const auto& c : cases)
    {
        d.start_x = c.x;
        d.start_room = c.stored;
        start_t s;
        ASSERT_EQ(load_bytes(map_bytes(map_from_description(d)), s), 0);
        EXPECT_EQ(s.sector, c.expect) << c.x;
    }
}

TEST_F(Map, ChecksumFollowsTheWallBytes)
{
    kit_map_t m = map_from_description(kit_two_rooms());
    start_t s;
    ASSERT_EQ(load_bytes(map_bytes(m), s), 0);
    uint16_t first = map_crc16;
    m.walls[3].pan_y = 9;
    ASSERT_EQ(load_bytes(map_bytes(m), s), 0);
    EXPECT_NE(map_crc16, first);
    EXPECT_EQ(map_crc16, crc_of_file(map_bytes(m)));
}

TEST_F(Map, MissingFile)
{
    start_t s;
    // A marker value: a failed load must leave the caller's start sector alone.
    s.sector = 55;
    EXPECT_EQ(load_map(dir.file("none.map").c_str(), &s.x, &s.y, &s.z, &s.angle, &s.sector), -1);
    EXPECT_EQ(s.sector, 55);
    EXPECT_TRUE(world_is_empty());
}

TEST_F(Map, DamagedMapsAreRefusedAndLeaveAnEmptyWorld)
{
    using damage_fn = std::function<void(kit_map_t&, std::vector<uint8_t>&)>;
    // Damages the map's records and writes them out again, so the file stays well formed around
    // the bad value.
    auto rec = [](std::function<void(kit_map_t&)> f) -> damage_fn {
        return [f](kit_map_t& m, std::vector<uint8_t>& b) {
            f(m);
            b = map_bytes(m);
        };
    };
    // Overwrites two bytes of the finished file, low byte first. This is how a count gets a
    // negative value, which the size of a vector could not supply.
    auto poke16 = [](size_t at, int16_t v) -> damage_fn {
        return [at, v](kit_map_t& m, std::vector<uint8_t>& b) {
            b = map_bytes(m);
            b[at] = static_cast<uint8_t>(v);
            b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        };
    };
    auto cut = [](size_t keep) -> damage_fn {
        return [keep](kit_map_t& m, std::vector<uint8_t>& b) {
            b = map_bytes(m);
            b.resize(keep);
        };
    };
    // Two rooms: sector count at 20, 2 sectors, wall count at 102, 8 walls, sprite count.
    const size_t walls_at = MAP_HEADER_BYTES + 2 + 2 * 40 + 2;
    const size_t sprites_count_at = walls_at + 8 * 32;
    const struct
    {
        const char* what;
        damage_fn damage;
    } cases[] = {
        {"version 6", rec([](kit_map_t& m) { m.version = 6; })},
        {"empty file", cut(0)},
        {"cut inside the header", cut(10)},
        {"cut inside the sectors", cut(60)},
        {"cut after the walls", cut(sprites_count_at)},
        {"cut inside the sprites", cut(sprites_count_at + 2 + 50)},
        {"1025 sectors", rec([](kit_map_t& m) { m.sectors.resize(1025, m.sectors[0]); })},
        {"8193 walls", rec([](kit_map_t& m) { m.walls.resize(8193, m.walls[0]); })},
        {"4097 sprites", rec([](kit_map_t& m) { m.sprites.resize(4097, m.sprites[0]); })},
        {"negative sector count", poke16(MAP_HEADER_BYTES, -2)},
        {"negative wall count", poke16(walls_at - 2, -1)},
        {"negative sprite count", poke16(sprites_count_at, -5)},
        {"sprite status 1024", rec([](kit_map_t& m) { m.sprites[1].status = 1024; })},
        {"sprite status -1", rec([](kit_map_t& m) { m.sprites[1].status = -1; })},
        {"sprite sector beyond the count", rec([](kit_map_t& m) { m.sprites[0].sector = 2; })},
        {"sprite sector 1024", rec([](kit_map_t& m) { m.sprites[0].sector = 1024; })},
        {"sprite picture 9216", rec([](kit_map_t& m) { m.sprites[2].tile = 9216; })},
        {"first wall negative", rec([](kit_map_t& m) { m.sectors[1].first_wall = -1; })},
        {"walls past the count", rec([](kit_map_t& m) { m.sectors[1].num_walls = 5; })},
        {"negative wall count of a sector", rec([](kit_map_t& m) { m.sectors[0].num_walls = -4; })},
        {"next point = wall count", rec([](kit_map_t& m) { m.walls[7].next_point = 8; })},
        {"next point negative", rec([](kit_map_t& m) { m.walls[0].next_point = -1; })},
        {"next point into another sector", rec([](kit_map_t& m) { m.walls[3].next_point = 4; })},
        {"loop that does not close", rec([](kit_map_t& m) { m.walls[2].next_point = 1; })},
        {"other wall = wall count", rec([](kit_map_t& m) { m.walls[1].other_wall = 8; })},
        {"other wall -2", rec([](kit_map_t& m) { m.walls[0].other_wall = -2; })},
        {"other sector = sector count", rec([](kit_map_t& m) { m.walls[1].other_sector = 2; })},
        {"wall picture -1", rec([](kit_map_t& m) { m.walls[5].tile = -1; })},
        {"masked picture 9999", rec([](kit_map_t& m) { m.walls[5].mask_tile = 9999; })},
        {"floor picture 9216", rec([](kit_map_t& m) { m.sectors[1].floor_tile = 9216; })},
        {"ceiling picture -3", rec([](kit_map_t& m) { m.sectors[0].ceiling_tile = -3; })},
    };
    const kit_map_t good = map_from_description(kit_two_rooms());
    for (const auto& c : cases)
    {
        start_t s;
        // A good map goes in first, so the world is full when the damaged one is refused;
        // otherwise an empty world afterwards would prove nothing.
        ASSERT_EQ(load_bytes(map_bytes(good), s), 0);
        // A fresh copy per case keeps one case's damage out of the next.
        kit_map_t m = good;
        std::vector<uint8_t> bytes;
        c.damage(m, bytes);
        s.sector = 77;
        EXPECT_EQ(load_bytes(bytes, s), -1) << c.what;
        EXPECT_EQ(s.sector, 77) << c.what;
        EXPECT_TRUE(world_is_empty()) << c.what;
    }
    // No failed load kept its file open: every handle can still be had.
    std::string path = dir.file("test.map");
    std::vector<int> handles;
    // Takes all MAX_OPEN_FILES handles at once. A single handle still held by one of the refused
    // loads would make the last open fail.
    for (int i = 0; i < MAX_OPEN_FILES; i++)
    {
        handles.push_back(file_open(path.c_str(), 0));
        EXPECT_GE(handles.back(), 0);
    }
    for (int h : handles)
    {
        file_close(h);
    }
}

TEST_F(Map, SampleArchiveMapsLoad)
{
    kit_t kit;
    kit_build_sample(kit);
    std::string grp = dir.file("sample.grp");
    ASSERT_TRUE(write_file(grp, grp_build(kit.members)));
    // With the archive open, load_map is given bare member names instead of paths in the temp
    // folder.
    ASSERT_EQ(open_archive(grp.c_str()), 0);
    for (const char* name : {"BOXROOM.MAP", "tworooms.map"})
    {
        start_t s;
        EXPECT_EQ(load_map(name, &s.x, &s.y, &s.z, &s.angle, &s.sector), 0) << name;
        EXPECT_EQ(s.sector, 0) << name;
        EXPECT_GT(sector_count, 0);
        EXPECT_EQ(check_sprite_lists(), "");
    }
}
