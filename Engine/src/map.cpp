// Map loading. The file comes from users and peers, so every count and index field is
// checked before anything walks the world; a refused file leaves an empty world.
#include "Engine/src/map.h"

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "Engine/src/reader.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"

uint16_t map_crc16 = 0;

void map_reset()
{
    map_crc16 = 0;
}

// Reads exactly count bytes; a short file is a damaged file.
static bool read_exact(int handle, void* out, int32_t count)
{
    return count == 0 || file_read(handle, out, count) == count;
}

static bool read_count(int handle, int32_t limit, int32_t* count)
{
    uint8_t b[2];
    if (!read_exact(handle, b, 2))
    {
        return false;
    }
    *count = static_cast<int16_t>(load_u16le(b));
    return *count >= 0 && *count <= limit;
}

static bool valid_picture(int16_t p)
{
    return p >= 0 && p < TILE_LIMIT;
}

// Every wall and sector link stays inside the loaded counts, every sector's walls form
// closed loops (next_point permutes the sector's walls), pictures are tile numbers and
// every sprite names a loaded sector and a status list.
static bool world_is_sound(int32_t sprite_total)
{
    if (!world_geometry_sound(sectors, sector_count, walls, wall_count))
    {
        return false;
    }
    for (int32_t i = 0; i < sprite_total; i++)
    {
        const sprite_rec& sp = sprites[i];
        if (sp.sector < 0 || sp.sector >= sector_count || sp.status < 0 ||
            sp.status >= FREE_LIST || !valid_picture(sp.tile))
        {
            return false;
        }
    }
    return true;
}

static uint16_t world_crc16(int32_t sprite_total)
{
    uint32_t sum = crc16_block(sectors, sector_count * SECTOR_REC_SIZE);
    sum += crc16_block(walls, wall_count * WALL_REC_SIZE);
    sum += crc16_block(sprites, sprite_total * SPRITE_REC_SIZE);
    return static_cast<uint16_t>(sum);
}

// Reads the file into the (empty) world; false when it is short or damaged.
static bool read_map_body(int handle, int32_t* start, int16_t* angle, int16_t* sector,
                          int32_t* sprite_total)
{
    uint8_t head[MAP_HEADER_BYTES - 4];
    if (!read_exact(handle, head, sizeof(head)))
    {
        return false;
    }
    reader_t r = reader_make(head, sizeof(head));
    for (int i = 0; i < 3; i++)
    {
        start[i] = read_s32le(r);
    }
    *angle = read_s16le(r);
    *sector = read_s16le(r);

    int32_t count = 0;
    if (!read_count(handle, SECTOR_LIMIT, &count) ||
        !read_exact(handle, sectors, count * SECTOR_REC_SIZE))
    {
        return false;
    }
    sector_count = static_cast<int16_t>(count);
    if (!read_count(handle, WALL_LIMIT, &count) ||
        !read_exact(handle, walls, count * WALL_REC_SIZE))
    {
        return false;
    }
    wall_count = static_cast<int16_t>(count);
    if (!read_count(handle, SPRITE_LIMIT, &count) ||
        !read_exact(handle, sprites, count * SPRITE_REC_SIZE))
    {
        return false;
    }
    *sprite_total = count;
    // The loaded records keep their list fields; reset_sprite_lists set them to 1024 before.
    return world_is_sound(count);
}

int32_t load_map(const char* name, int32_t* x, int32_t* y, int32_t* z, int16_t* angle,
                 int16_t* sector)
{
    // Empty world first: a failed load must not leave the previous map's counts or lists.
    world_reset();
    map_crc16 = 0;
    int handle = file_open(name, 0);
    if (handle < 0)
    {
        return -1;
    }
    uint8_t vb[4];
    if (!read_exact(handle, vb, 4) || static_cast<int32_t>(load_u32le(vb)) != MAP_VERSION)
    {
        file_close(handle);
        return -1;
    }
    int32_t start[3] = {};
    int16_t start_angle = 0;
    int16_t start_sector = 0;
    int32_t sprite_total = 0;
    bool ok = read_map_body(handle, start, &start_angle, &start_sector, &sprite_total);
    file_close(handle);
    if (!ok)
    {
        world_reset();
        return -1;
    }
    // Linking rewrites each sprite's sector and status with the stored values.
    for (int32_t k = 0; k < sprite_total; k++)
    {
        int16_t stored_sector = sprites[k].sector;
        link_sprite_to_status(sprites[k].status);
        link_sprite_to_sector(stored_sector);
    }
    locate_sector(start[0], start[1], &start_sector);
    map_crc16 = world_crc16(sprite_total);
    *x = start[0];
    *y = start[1];
    *z = start[2];
    *angle = start_angle;
    *sector = start_sector;
    return 0;
}
