// Palette, shade and translucency tables, the colour grid, shade-table making, brightness.
#include "Engine/src/palette.h"

#include <cstdlib>
#include <cstring>

#include "Engine/src/archive.h"
#include "Engine/src/display/display.h"
#include "Engine/src/reader.h"
#include "Engine/src/sys/utils.h"
#include "Engine/src/tables.h"

// Parses the palette file image into colours, shade table 0 and the blend table, then indexes the
// colours by RGB bucket for nearest-colour lookups. load_palette_file feeds parse_palette, which
// builds the grid and sets palette_loaded; make_shade_table does nothing until that flag is set.
// Its fog branch asks closest_palette_colour for each entry, which relies on the grid and weights
// being built. Brightness is a separate path that changes no stored colours, only the upload
// buffer and the remembered level.
uint8_t base_palette[PALETTE_RGB_BYTES];
uint8_t display_palette[PALETTE_RGB_BYTES];
int16_t shade_count = 0;
uint8_t* shade_tables[MAX_PALETTES];
uint8_t* translucency_table = nullptr;
int32_t current_brightness = 0;

// The colour grid: 8 x 8 x 8 buckets by the top 3 bits of R, G and B, laid out with a
// border of empty buckets so that every neighbour of a real bucket has an index.
constexpr int32_t GRID_SIDE = 10;
constexpr int32_t GRID_BUCKETS = GRID_SIDE * GRID_SIDE * GRID_SIDE;
constexpr int32_t SEARCH_OFFSETS = 27;

// One bit per bucket. grid_first is meaningful only where the bit is set, so a rebuild clears just
// these bits.
static uint8_t grid_occupied[(GRID_BUCKETS + 7) / 8];
static int16_t grid_first[GRID_BUCKETS];
// Index of the next colour in the same bucket; -1 ends the list.
static int16_t grid_next[PALETTE_COLOURS];
static int32_t search_offsets[SEARCH_OFFSETS];

// Colour-distance weights for component differences -64..64, indexed by difference + 64.
static int32_t weight_red[129];
static int32_t weight_green[129];
static int32_t weight_blue[129];

static bool palette_loaded = false;
static uint8_t upload[DISPLAY_PALETTE_BYTES];  // B, G, R, 0 per colour, as the display takes them

void palette_reset()
{
    free_palette_tables();
    std::memset(base_palette, 0, sizeof(base_palette));
    std::memset(display_palette, 0, sizeof(display_palette));
    shade_count = 0;
    current_brightness = 0;
    std::memset(grid_occupied, 0, sizeof(grid_occupied));
    std::memset(grid_first, 0, sizeof(grid_first));
    std::memset(grid_next, 0, sizeof(grid_next));
    std::memset(weight_red, 0, sizeof(weight_red));
    std::memset(weight_green, 0, sizeof(weight_green));
    std::memset(weight_blue, 0, sizeof(weight_blue));
    std::memset(upload, 0, sizeof(upload));
    palette_loaded = false;
}

// Leaves palette_loaded as it is, so load_palette_file reads the tables in again only after
// palette_mark_unloaded or palette_reset.
void free_palette_tables()
{
    for (uint8_t*& table : shade_tables)
    {
        std::free(table);
        table = nullptr;
    }
    std::free(translucency_table);
    translucency_table = nullptr;
}

// Colours and tables stay in place until the next successful parse, but make_shade_table does
// nothing in the meantime.
void palette_mark_unloaded()
{
    palette_loaded = false;
}

// Needs components of 0..63. The + 1 skips the border: (63, 0, 8) gives 8 * 100 + 1 * 10 + 2 =
// 812.
static int32_t bucket_of(int32_t r, int32_t g, int32_t b)
{
    return ((r >> 3) + 1) * GRID_SIDE * GRID_SIDE + ((g >> 3) + 1) * GRID_SIDE + (b >> 3) + 1;
}

static bool bucket_occupied(int32_t bucket)
{
    return (grid_occupied[bucket >> 3] & (1 << (bucket & 7))) != 0;
}

static void build_colour_grid()
{
    for (int32_t d = -64; d <= 64; d++)
    {
        weight_red[d + 64] = 30 * d * d;
        weight_green[d + 64] = 59 * d * d;
        weight_blue[d + 64] = 11 * d * d;
    }
    std::memset(grid_occupied, 0, sizeof(grid_occupied));
    // Walking down from 255 leaves each bucket's list in ascending colour order.
    for (int32_t n = PALETTE_COLOURS - 1; n >= 0; n--)
    {
        const uint8_t* c = &base_palette[n * 3];
        int32_t bucket = bucket_of(c[0], c[1], c[2]);
        // Test the bit before setting it below; otherwise the first colour of a bucket would link
        // to a stale grid_first instead of ending the list.
        grid_next[n] = bucket_occupied(bucket) ? grid_first[bucket] : -1;
        grid_occupied[bucket >> 3] |= static_cast<uint8_t>(1 << (bucket & 7));
        grid_first[bucket] = static_cast<int16_t>(n);
    }
    // The bucket itself first, then its 26 neighbours.
    int32_t k = 0;
    // The home bucket goes first so that a close match there tightens the bound early and wins
    // ties against the neighbours.
    search_offsets[k++] = 0;
    for (int32_t dr = -1; dr <= 1; dr++)
    {
        for (int32_t dg = -1; dg <= 1; dg++)
        {
            for (int32_t db = -1; db <= 1; db++)
            {
                if (dr != 0 || dg != 0 || db != 0)
                {
                    search_offsets[k++] = dr * GRID_SIDE * GRID_SIDE + dg * GRID_SIDE + db;
                }
            }
        }
    }
}

const char* parse_palette(const uint8_t* bytes, int32_t size)
{
    // A failed read can arrive as a negative size; it becomes an empty image and is reported as
    // too short.
    reader_t r = reader_make(bytes, size > 0 ? static_cast<size_t>(size) : 0);
    uint8_t colours[PALETTE_RGB_BYTES];
    read_bytes(r, colours, sizeof(colours));
    int32_t count = read_s16le(r);
    if (r.failed)
    {
        return "is too short";
    }
    for (uint8_t component : colours)
    {
        if (component > MAX_COMPONENT)
        {
            return "has a colour component above 63";
        }
    }
    if (count < 1 || count > MAX_SHADE_COUNT)
    {
        return "has a shade count outside 1..256";
    }
    size_t shade_bytes = static_cast<size_t>(count) * 256;
    // With a count of 32, 8192 + 65536 = 73728 bytes must remain. Extra bytes after them are
    // ignored.
    if (reader_left(r) < shade_bytes + TRANSLUCENCY_BYTES)
    {
        return "is too short";
    }
    uint8_t* shades = static_cast<uint8_t*>(SafeMalloc(static_cast<int32_t>(shade_bytes)));
    uint8_t* blend = static_cast<uint8_t*>(SafeMalloc(TRANSLUCENCY_BYTES));
    read_bytes(r, shades, shade_bytes);
    read_bytes(r, blend, TRANSLUCENCY_BYTES);
    // All checks are done by now, so a rejected image leaves the old palette and tables untouched.
    // Only table 0 is replaced; those of other palettes stay.
    std::free(shade_tables[0]);
    std::free(translucency_table);
    shade_tables[0] = shades;
    translucency_table = blend;
    std::memcpy(base_palette, colours, sizeof(base_palette));
    std::memcpy(display_palette, colours, sizeof(display_palette));
    shade_count = static_cast<int16_t>(count);
    build_colour_grid();
    palette_loaded = true;
    return nullptr;
}

void load_palette_file()
{
    if (palette_loaded)
    {
        return;
    }
    int h = open_game_file(PALETTE_FILE_NAME, 0);
    if (h < 0)
    {
        fatal_error(EXIT_FAILURE_CODE,
                    "Error: %s was not found in the game folder or the archives.\n",
                    PALETTE_FILE_NAME);
    }
    constexpr int32_t largest = PALETTE_FILE_MIN_SIZE + MAX_SHADE_COUNT * 256;
    static uint8_t image[largest];
    int32_t got = file_read(h, image, largest);
    file_close(h);
    const char* fault = parse_palette(image, got);
    if (fault != nullptr)
    {
        fatal_error(EXIT_FAILURE_CODE, "Error: %s %s (%d bytes read).\n", PALETTE_FILE_NAME,
                    fault, got);
    }
}

static int32_t clamp_component(int32_t x)
{
    return x < 0 ? 0 : (x > MAX_COMPONENT ? MAX_COMPONENT : x);
}

// Adding 64 moves differences of -63..63 to indexes 1..127, so r, g and b must already be within
// 0..63.
static int32_t colour_distance(int32_t r, int32_t g, int32_t b, int32_t n)
{
    const uint8_t* c = &base_palette[n * 3];
    return weight_red[r - c[0] + 64] + weight_green[g - c[1] + 64] + weight_blue[b - c[2] + 64];
}

int32_t closest_palette_colour(int32_t r, int32_t g, int32_t b)
{
    // Components outside 0..63 would index past the grid's border and the weights.
    r = clamp_component(r);
    g = clamp_component(g);
    b = clamp_component(b);
    // Steps from a component to the nearest edge of its 8-wide bucket. Colours outside the 27
    // buckets differ by at least 9 in some component, so anything accepted under the bound made
    // from these steps is truly nearest. For (4, 4, 4) the weights are 480, 944 and 176, giving a
    // bound of 177; for (8, 4, 4) it is 1 and only an exact match passes.
    static const int32_t edge_distance[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    int32_t bound = weight_red[edge_distance[r & 7] + 64];
    int32_t w = weight_green[edge_distance[g & 7] + 64];
    bound = w < bound ? w : bound;
    w = weight_blue[edge_distance[b & 7] + 64];
    bound = 1 + (w < bound ? w : bound);
    int32_t best = -1;
    int32_t home = bucket_of(r, g, b);
    for (int32_t offset : search_offsets)
    {
        int32_t bucket = home + offset;
        if (!bucket_occupied(bucket))
        {
            continue;
        }
        for (int32_t n = grid_first[bucket]; n >= 0; n = grid_next[n])
        {
            int32_t d = colour_distance(r, g, b, n);
            if (d < bound)
            {
                bound = d;
                best = n;
            }
        }
    }
    if (best >= 0)
    {
        return best;
    }
    // Nothing in the grid was provably nearest: scan them all with a fresh bound (the grid's
    // bound would let no colour through).
    bound = INT32_MAX;
    best = 0;
    // Counting down with a strict comparison gives ties to the highest index, whereas within a
    // bucket the lowest wins.
    for (int32_t n = PALETTE_COLOURS - 1; n >= 0; n--)
    {
        int32_t d = colour_distance(r, g, b, n);
        if (d < bound)
        {
            bound = d;
            best = n;
        }
    }
    return best;
}

void make_shade_table(int32_t n, const uint8_t* remap, int32_t r, int32_t g, int32_t b,
                      int32_t make)
{
    if (!palette_loaded || n < 0 || n >= MAX_PALETTES)
    {
        return;
    }
    int32_t bytes = shade_count * 256;
    if (shade_tables[n] == nullptr)
    {
        shade_tables[n] = static_cast<uint8_t*>(SafeMalloc(bytes));
        // With make 0, or a fog component out of range, the table stays in this state: every entry
        // is colour 0. An existing table keeps its contents.
        std::memset(shade_tables[n], 0, static_cast<size_t>(bytes));
    }
    if (make == 0)
    {
        return;
    }
    if (r < 0 || r > MAX_COMPONENT || g < 0 || g > MAX_COMPONENT || b < 0 || b > MAX_COMPONENT)
    {
        return;
    }
    uint8_t* table = shade_tables[n];
    const uint8_t* source = shade_tables[0];
    // Black means no fog: rows are copied from table 0 through remap. Remapping palette 0 itself
    // therefore changes what later tables are copied from.
    if (r == 0 && g == 0 && b == 0)
    {
        // Row by row through a copy: for palette 0 the source is the table being written.
        uint8_t row[256];
        for (int32_t j = 0; j < shade_count; j++)
        {
            for (int32_t i = 0; i < 256; i++)
            {
                row[i] = source[j * 256 + remap[i]];
            }
            std::memcpy(table + j * 256, row, sizeof(row));
        }
        return;
    }
    for (int32_t j = 0; j < shade_count; j++)
    {
        // Fog share in 1/65536, from 0 in row 0 to just under full in the last row. With 32
        // shades, row 16 gives 32768, so a component of 10 blended towards 63 becomes 10 + 26 =
        // 36.
        int32_t k = j * 65536 / shade_count;
        for (int32_t i = 0; i < 256; i++)
        {
            // Blends from the base colours, not from table 0, so palette 0 can be rewritten in
            // place here.
            const uint8_t* c = &base_palette[remap[i] * 3];
            int32_t x = c[0] + (((r - c[0]) * k) >> 16);
            int32_t y = c[1] + (((g - c[1]) * k) >> 16);
            int32_t z = c[2] + (((b - c[2]) * k) >> 16);
            table[j * 256 + i] = static_cast<uint8_t>(closest_palette_colour(x, y, z));
        }
    }
}

void apply_brightness(int32_t level, const uint8_t* palette)
{
    // Only the low byte counts: 256 gives level 0, and -1 becomes 255 and then 15.
    int32_t l = level & 255;
    if (l > 14)
    {
        l = 15;
    }
    current_brightness = l;
    const uint8_t* row = &brightness_table[l * 64];
    for (int32_t i = 0; i < PALETTE_COLOURS; i++)
    {
        // Components above 63 would read the next level's row (or past the table).
        upload[i * 4 + 0] = row[clamp_component(palette[i * 3 + 2])];
        upload[i * 4 + 1] = row[clamp_component(palette[i * 3 + 1])];
        upload[i * 4 + 2] = row[clamp_component(palette[i * 3 + 0])];
        upload[i * 4 + 3] = 0;
    }
    display_set_palette(upload);
}

// Points at the shared buffer, which the next apply_brightness overwrites; all zero before the
// first one.
const uint8_t* last_palette_upload()
{
    return upload;
}
