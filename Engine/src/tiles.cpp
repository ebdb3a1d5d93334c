// Art loader and on-demand tile reading. The art file last read from stays open with its
// read position tracked, so tiles read in file order cost no seeks.
#include "Engine/src/tiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/src/archive.h"
#include "Engine/src/cache.h"
#include "Engine/src/reader.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/console.h"
#include "Engine/src/sys/hooks.h"
#include "Engine/src/sys/utils.h"
#include "Engine/src/view.h"

int16_t tile_width[TILE_LIMIT];
int16_t tile_height[TILE_LIMIT];
uint8_t tile_lock[TILE_LIMIT];
int32_t tile_anim[TILE_LIMIT];
uint8_t* tile_pixels[TILE_LIMIT];
int32_t tile_file_offset[TILE_LIMIT];
uint8_t tile_file_number[TILE_LIMIT];
uint8_t tile_size_log2[TILE_LIMIT];
uint8_t tile_used_bits[TILE_LIMIT / 8];
int32_t anim_clock = 0;

static char art_name[64];
static int32_t art_file_count = 0;
static int64_t art_total_bytes = 0;
static int art_handle = -1;
static int32_t art_open_number = -1;
static int32_t art_read_pos = 0;
static uint8_t* cache_block = nullptr;

static void clear_tile_table()
{
    std::memset(tile_width, 0, sizeof(tile_width));
    std::memset(tile_height, 0, sizeof(tile_height));
    std::memset(tile_anim, 0, sizeof(tile_anim));
    std::memset(tile_lock, 0, sizeof(tile_lock));
    std::memset(tile_file_offset, 0, sizeof(tile_file_offset));
    std::memset(tile_file_number, 0, sizeof(tile_file_number));
    std::memset(tile_size_log2, 0, sizeof(tile_size_log2));
    for (uint8_t*& p : tile_pixels)
    {
        p = nullptr;
    }
}

static void close_art_file()
{
    file_close(art_handle);
    art_handle = -1;
    art_open_number = -1;
    art_read_pos = 0;
}

void tiles_reset()
{
    close_art_file();
    clear_tile_table();
    std::memset(tile_used_bits, 0, sizeof(tile_used_bits));
    anim_clock = 0;
    art_name[0] = 0;
    art_file_count = 0;
    art_total_bytes = 0;
    if (cache_block != nullptr)
    {
        cache_reset();
        std::free(cache_block);
        cache_block = nullptr;
    }
}

static void put_art_digits(int32_t number)
{
    art_name[ART_NAME_DIGITS_AT] = static_cast<char>('0' + number / 100 % 10);
    art_name[ART_NAME_DIGITS_AT + 1] = static_cast<char>('0' + number / 10 % 10);
    art_name[ART_NAME_DIGITS_AT + 2] = static_cast<char>('0' + number % 10);
}

static uint8_t size_log2(int32_t n)
{
    uint8_t k = 1;
    while (k < 15 && (int32_t{1} << (k + 1)) <= n)
    {
        k++;
    }
    return k;
}

// Reads one art file's header into the table; false when the file is not one we can hold:
// another version, tile numbers outside the table, or pixels past the end of the file.
static bool read_art_file(int handle, int32_t number)
{
    uint8_t head[ART_HEADER_BYTES];
    if (file_read(handle, head, ART_HEADER_BYTES) != ART_HEADER_BYTES)
    {
        return false;
    }
    reader_t r = reader_make(head, sizeof(head));
    int32_t version = static_cast<int32_t>(read_u32le(r));
    read_u32le(r);
    int32_t first = static_cast<int32_t>(read_u32le(r));
    int32_t last = static_cast<int32_t>(read_u32le(r));
    if (version != ART_VERSION || first < 0 || last < first || last >= TILE_LIMIT)
    {
        return false;
    }
    int32_t n = last - first + 1;
    static uint8_t table[TILE_LIMIT * ART_BYTES_PER_TILE];
    int32_t table_bytes = n * ART_BYTES_PER_TILE;
    if (file_read(handle, table, table_bytes) != table_bytes)
    {
        return false;
    }
    r = reader_make(table, static_cast<size_t>(table_bytes));
    for (int32_t i = first; i <= last; i++)
    {
        tile_width[i] = static_cast<int16_t>(read_u16le(r));
    }
    for (int32_t i = first; i <= last; i++)
    {
        tile_height[i] = static_cast<int16_t>(read_u16le(r));
    }
    for (int32_t i = first; i <= last; i++)
    {
        tile_anim[i] = static_cast<int32_t>(read_u32le(r));
    }
    int64_t offset = ART_HEADER_BYTES + static_cast<int64_t>(table_bytes);
    for (int32_t i = first; i <= last; i++)
    {
        // A negative size would pass a product test and be drawn with negative extents. A
        // zero size stays as stored: the other one still sets its size nibble.
        if (tile_width[i] < 0 || tile_height[i] < 0)
        {
            tile_width[i] = 0;
            tile_height[i] = 0;
        }
        int64_t bytes = static_cast<int64_t>(tile_width[i]) * tile_height[i];
        tile_file_offset[i] = static_cast<int32_t>(offset);
        tile_file_number[i] = static_cast<uint8_t>(number);
        tile_pixels[i] = nullptr;
        offset += bytes;
        art_total_bytes += (bytes + 15) & ~int64_t{15};
    }
    // A truncated file is refused now rather than read as garbage later.
    return offset <= file_length(handle);
}

int32_t load_art_header(const char* name_template)
{
    tiles_reset();
    str_copy(art_name, sizeof(art_name), name_template != nullptr ? name_template : "");
    if (std::strlen(art_name) < ART_NAME_DIGITS_AT + 3)
    {
        return -1;
    }
    for (int32_t a = 0; a < ART_FILE_LIMIT; a++)
    {
        put_art_digits(a);
        int handle = open_game_file(art_name, 0);
        if (handle < 0)
        {
            break;
        }
        bool ok = read_art_file(handle, a);
        file_close(handle);
        if (!ok)
        {
            clear_tile_table();
            return -1;
        }
        art_file_count++;
    }
    std::printf("Art files loaded\n");
    std::memset(tile_used_bits, 0, sizeof(tile_used_bits));

    int64_t want = art_total_bytes < ART_CACHE_MINIMUM ? ART_CACHE_MINIMUM : art_total_bytes;
    if (want > ART_CACHE_MAXIMUM)
    {
        want = ART_CACHE_MAXIMUM;
    }
    int32_t size = static_cast<int32_t>(want);
    while ((cache_block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)))) ==
           nullptr)
    {
        size -= ART_CACHE_STEP;
        if (size < ART_CACHE_STEP)
        {
            clear_tile_table();
            return -1;
        }
    }
    start_cache(cache_block, size);

    for (int32_t i = 0; i < TILE_LIMIT; i++)
    {
        tile_size_log2[i] =
            static_cast<uint8_t>(size_log2(tile_width[i]) | (size_log2(tile_height[i]) << 4));
    }
    art_handle = -1;
    art_open_number = -1;
    art_read_pos = 0;
    return 0;
}

void read_tile_pixels(int16_t tile)
{
    if (tile < 0 || tile >= TILE_LIMIT || tile_width[tile] <= 0 || tile_height[tile] <= 0)
    {
        return;
    }
    // The tile is held for the whole read: the timer service below may allocate (a remote
    // sound), and a lock of 199 would let that evict the block being filled.
    uint8_t kept_lock = tile_lock[tile];
    if (tile_lock[tile] < CACHE_LOCK_HELD)
    {
        tile_lock[tile] = CACHE_LOCK_HELD;
    }
    if (tile_file_number[tile] != art_open_number)
    {
        close_art_file();
        put_art_digits(tile_file_number[tile]);
        art_handle = open_game_file(art_name, 0);
        if (art_handle < 0)
        {
            std::printf("Error, unable to load artfile:'%s'.\n", art_name);
            std::fflush(stdout);
            console_read_key();
            fatal_error(EXIT_FAILURE_CODE, "%s", "");
        }
        art_open_number = tile_file_number[tile];
        art_read_pos = 0;
        run_timer_service();
    }
    int32_t bytes = tile_width[tile] * tile_height[tile];
    if (tile_pixels[tile] == nullptr)
    {
        kept_lock = TILE_LOCK_LOADED;
        ALLOCACHE(&tile_pixels[tile], bytes, &tile_lock[tile]);
    }
    int32_t offset = tile_file_offset[tile];
    if (offset != art_read_pos)
    {
        file_seek(art_handle, offset - art_read_pos, FILE_SEEK_CURRENT);
        run_timer_service();
    }
    int32_t got = file_read(art_handle, tile_pixels[tile], bytes);
    if (got < bytes)
    {
        // The file was checked at start-up; if it shrank since, show blank rather than stale.
        std::memset(tile_pixels[tile] + (got > 0 ? got : 0), 0,
                    static_cast<size_t>(bytes - (got > 0 ? got : 0)));
    }
    run_timer_service();
    art_read_pos = offset + bytes;
    tile_lock[tile] = kept_lock;
}

void ensure_tile_loaded(int16_t tile)
{
    if (tile >= 0 && tile < TILE_LIMIT && tile_pixels[tile] == nullptr)
    {
        read_tile_pixels(tile);
    }
}

int32_t tile_anim_offset(int16_t tile)
{
    if (tile < 0 || tile >= TILE_LIMIT)
    {
        return 0;
    }
    int32_t word = tile_anim[tile];
    int32_t n = word & ANIM_FRAMES_MASK;
    if (n == 0)
    {
        return 0;
    }
    int32_t t = anim_clock >> ((word >> ANIM_SPEED_SHIFT) & 15);
    switch ((word >> ANIM_KIND_SHIFT) & 3)
    {
    case ANIM_OSCILLATE:
        t %= 2 * n;
        return t < n ? t : 2 * n - t;
    case ANIM_FORWARD:
        return t % (n + 1);
    case ANIM_BACKWARD:
        return -(t % (n + 1));
    default:
        return 0;
    }
}

void mark_tile_used(int16_t tile)
{
    if (tile < 0 || tile >= TILE_LIMIT)
    {
        return;
    }
    if (tile_lock[tile] < CACHE_LOCK_HELD)
    {
        tile_lock[tile] = TILE_LOCK_LOADED;
    }
    tile_used_bits[tile >> 3] = static_cast<uint8_t>(tile_used_bits[tile >> 3] | (1 << (tile & 7)));
}

// Bytes the cache holds for the tile's pixels; -1 when no cache entry owns them.
static int64_t tile_block_bytes(int16_t tile)
{
    for (int32_t i = 0; i < cacnum; i++)
    {
        if (cache_entries[i].owner == &tile_pixels[tile])
        {
            return int64_t{cache_entries[i].length} - CACHE_ENTRY_SLACK;
        }
    }
    return -1;
}

void redirect_view_to_tile(int16_t tile, int32_t width, int32_t height)
{
    // Drawing writes width * height bytes from the tile's pointer: a block in the cache must
    // be large enough (a block of the caller's own is the caller's to size).
    bool fits = tile >= 0 && tile < TILE_LIMIT && width > 0 && height > 0 &&
                width <= INT16_MAX && height <= INT16_MAX && tile_pixels[tile] != nullptr;
    if (fits)
    {
        int64_t held = tile_block_bytes(tile);
        fits = held < 0 || int64_t{width} * height <= held;
    }
    if (!fits)
    {
        push_view_target(nullptr, 0, 0);  // refused, so the caller's restore stays matched
        return;
    }
    tile_width[tile] = static_cast<int16_t>(width);
    tile_height[tile] = static_cast<int16_t>(height);
    push_view_target(tile_pixels[tile], width, height);
}

void transpose_tile(int16_t tile)
{
    if (tile < 0 || tile >= TILE_LIMIT || tile_width[tile] != tile_height[tile] ||
        tile_pixels[tile] == nullptr)
    {
        return;
    }
    int32_t n = tile_width[tile];
    uint8_t* p = tile_pixels[tile];
    for (int32_t x = 1; x < n; x++)
    {
        for (int32_t y = 0; y < x; y++)
        {
            uint8_t t = p[x * n + y];
            p[x * n + y] = p[y * n + x];
            p[y * n + x] = t;
        }
    }
}
