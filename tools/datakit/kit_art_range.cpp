// Tiles of the kit's art files by number.
#include "tools/datakit/kit_art_range.h"

#include <cstdio>
#include <string>

#include "Engine/src/reader.h"
#include "Engine/src/tiles.h"

// Collects a range of tiles from the kit's art files into one vector indexed by tile number minus
// first. kit_art_range asks find_member for each file name in turn, and take_tiles parses that
// member's bytes and overwrites the slots in range. Files must be taken in ascending number,
// because the last writer of a slot wins.
static const kit_member_t* find_member(const kit_t& kit, const std::string& name)
{
    for (const kit_member_t& m : kit.members)
    {
        if (m.name == name)
        {
            return &m;
        }
    }
    return nullptr;
}

// Copies the tiles of one art image that fall into the range.
static void take_tiles(const std::vector<uint8_t>& bytes, int32_t first, int32_t last,
                       std::vector<art_tile_t>& out)
{
    reader_t r = reader_make(bytes.data(), bytes.size());
    read_u32le(r);
    int32_t count = static_cast<int32_t>(read_u32le(r));
    int32_t start = static_cast<int32_t>(read_u32le(r));
    read_u32le(r);
    if (r.failed || count <= 0)
    {
        return;
    }
    std::vector<art_tile_t> tiles(static_cast<size_t>(count), art_tile_t{0, 0, 0, {}});
    for (art_tile_t& t : tiles)
    {
        t.width = static_cast<int16_t>(read_u16le(r));
    }
    for (art_tile_t& t : tiles)
    {
        t.height = static_cast<int16_t>(read_u16le(r));
    }
    for (art_tile_t& t : tiles)
    {
        t.anim = static_cast<int32_t>(read_u32le(r));
    }
    // Pixels are read even for tiles outside the range, since each tile's data starts where the
    // one before it ends. With start 256 and first 258, entry 3 is tile 259 and lands in out[1].
    // An entry of size zero overwrites too.
    for (int32_t i = 0; i < count && !r.failed; i++)
    {
        art_tile_t& t = tiles[static_cast<size_t>(i)];
        t.pixels.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height));
        read_bytes(r, t.pixels.data(), t.pixels.size());
        int32_t tile = start + i;
        if (tile >= first && tile <= last)
        {
            out[static_cast<size_t>(tile - first)] = t;
        }
    }
}

std::vector<art_tile_t> kit_art_range(const kit_t& kit, int32_t first, int32_t last)
{
    std::vector<art_tile_t> out(static_cast<size_t>(last - first + 1), art_tile_t{0, 0, 0, {}});
    for (int32_t n = 0; n < 1000; n++)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "TILES%03d.ART", n);
        const kit_member_t* m = find_member(kit, name);
        if (m == nullptr)
        {
            // With TILES000.ART and TILES002.ART present but no TILES001.ART, the last one is not
            // read.
            break;
        }
        take_tiles(m->bytes, first, last, out);
    }
    return out;
}
