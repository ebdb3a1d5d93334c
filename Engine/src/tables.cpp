// Arithmetic tables, tables.dat, the random generator, square root and vector angle.
#include "Engine/src/tables.h"

#include <cstring>

#include "Engine/src/archive.h"
#include "Engine/src/fixed.h"
#include "Engine/src/reader.h"
#include "Engine/src/sys/utils.h"

// Angles, square roots and random numbers are worked out here in integers, from tables with two
// sources. compute_tables fills the root, shift and reciprocal tables by arithmetic, first during
// static initialisation; load_tables_file takes the others from tables.dat through parse_tables.
// int_sqrt therefore works without the file, while vector_angle needs it for slopes off the axes
// and diagonals.
int16_t sine_table[SINE_COUNT];
int16_t arctan_table[ARCTAN_COUNT];
uint8_t font_8x8[FONT_BYTES];
uint8_t font_small[FONT_BYTES];
uint8_t brightness_table[BRIGHTNESS_BYTES];
int32_t recip_table[RECIP_COUNT];
uint32_t random_seed = 0;

// int_sqrt's tables: roots of the top 12 bits, and per magnitude the shift before the
// lookup (low byte) and after it (high byte).
static uint16_t sqrt_root[SQRT_ROOT_COUNT];
static uint16_t sqrt_shift[SQRT_SHIFT_COUNT];
static bool tables_loaded = false;

// floor(sqrt(n)), bit by bit: the tables must not depend on the C library's rounding.
static uint32_t floor_sqrt(uint64_t n)
{
    uint64_t root = 0;
    uint64_t bit = uint64_t{1} << 62;
    while (bit > n)
    {
        bit >>= 2;
    }
    // Each round settles one bit of the root. For 10, bit 4 leaves n = 6 and root = 4, then bit 1
    // leaves n = 1 and root = 3.
    while (bit != 0)
    {
        if (n >= root + bit)
        {
            n -= root + bit;
            root = (root >> 1) + bit;
        }
        else
        {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<uint32_t>(root);
}

// The number of powers of 4 (1, 4, 16, ...) that are at most j.
static int powers_of_four_upto(uint32_t j)
{
    int a = 0;
    // The cap of 16 matters: a further shift would make p zero, and the loop would never end for a
    // large j.
    for (uint32_t p = 1; p <= j && a < 16; p <<= 2)
    {
        a++;
    }
    return a;
}

static void compute_tables()
{
    for (uint32_t j = 0; j < SQRT_ROOT_COUNT; j++)
    {
        // Holds about 1024 * sqrt(j + 0.5), the half being the middle of the range that shares
        // index j. The last entry is 65530, so 16 bits suffice.
        sqrt_root[j] = static_cast<uint16_t>(2 * floor_sqrt((uint64_t{j} << 18) + (1u << 17)));
    }
    for (uint32_t j = 0; j < 4096; j++)
    {
        int a = powers_of_four_upto(j);
        // Shifting v right by 2a halves its root a times, so the scale of 1024 is undone by 10 - a
        // rather than 10. The choice of a keeps the shifted value below 4096.
        sqrt_shift[j] = static_cast<uint16_t>((2 * a) | ((10 - a) << 8));
    }
    for (uint32_t j = 0; j < 256; j++)
    {
        int a = powers_of_four_upto(j);
        sqrt_shift[4096 + j] = static_cast<uint16_t>((12 + 2 * a) | ((4 - a) << 8));
    }
    for (int32_t k = 0; k < RECIP_COUNT; k++)
    {
        // Entry 0 is 2^30, the largest, so each one fits in 32 bits.
        recip_table[k] = static_cast<int32_t>((int64_t{1} << 41) / (2048 + k));
    }
}

void tables_reset()
{
    std::memset(sine_table, 0, sizeof(sine_table));
    std::memset(arctan_table, 0, sizeof(arctan_table));
    std::memset(font_8x8, 0, sizeof(font_8x8));
    std::memset(font_small, 0, sizeof(font_small));
    std::memset(brightness_table, 0, sizeof(brightness_table));
    // The computed tables never depend on a file: keeping them filled means int_sqrt never
    // indexes past its table, whenever it is called.
    compute_tables();
    random_seed = 0;
    tables_loaded = false;
}

namespace
{
// Its constructor fills the computed tables before load_tables_file is called.
struct tables_init_t
{
    tables_init_t()
    {
        compute_tables();
    }
} tables_init;
}

const char* parse_tables(const uint8_t* bytes, int32_t size)
{
    if (size < TABLES_FILE_SIZE)
    {
        return "is too short";
    }
    reader_t r = reader_make(bytes, static_cast<size_t>(size));
    // Brightness comes last in the file but is checked first, so a refused image leaves the tables
    // untouched.
    read_skip(r, SINE_COUNT * 2 + ARCTAN_FILE_COUNT * 2 + FONT_BYTES * 2);
    for (int32_t i = 0; i < BRIGHTNESS_BYTES; i++)
    {
        if (read_u8(r) > 63)
        {
            return "has a brightness entry above 63";
        }
    }
    // Starts again from the first byte, now storing.
    r = reader_make(bytes, static_cast<size_t>(size));
    for (int16_t& s : sine_table)
    {
        s = read_s16le(r);
    }
    for (int32_t m = 0; m < ARCTAN_FILE_COUNT; m++)
    {
        arctan_table[m] = read_s16le(r);
        // -(-32768) does not fit in 16 bits; it wraps as a 16-bit store would.
        arctan_table[ARCTAN_COUNT - 1 - m] = static_cast<int16_t>(-arctan_table[m]);
    }
    read_bytes(r, font_8x8, sizeof(font_8x8));
    read_bytes(r, font_small, sizeof(font_small));
    read_bytes(r, brightness_table, sizeof(brightness_table));
    return nullptr;
}

void load_tables_file()
{
    if (tables_loaded)
    {
        return;
    }
    compute_tables();
    int h = open_game_file(TABLES_FILE_NAME, 0);
    if (h < 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "Error: %s was not found in the game folder or the archives.\n",
                    TABLES_FILE_NAME);
    }
    static uint8_t image[TABLES_FILE_SIZE];
    int32_t got = file_read(h, image, TABLES_FILE_SIZE);
    file_close(h);
    // A short read shows up here as a size that is too small.
    const char* fault = parse_tables(image, got);
    if (fault != nullptr)
    {
        fatal_error(EXIT_FAILURE_CODE, "Error: %s %s (%d bytes read, %d expected).\n",
                    TABLES_FILE_NAME, fault, got, TABLES_FILE_SIZE);
    }
    tables_loaded = true;
}

int32_t engine_random()
{
    // Unsigned arithmetic wraps modulo 2^32. From seed 0 the first two results are 0 and 420.
    random_seed = random_seed * 27584621u + 1u;
    return static_cast<int32_t>(random_seed >> 16);
}

int32_t int_sqrt(uint32_t v)
{
    // For v = 1000000 the index is 244, giving shifts of 8 and 6: w is 3906, its entry 64002, and
    // 64002 >> 6 is 1000.
    uint16_t e = (v & 0xff000000u) != 0 ? sqrt_shift[4096 + (v >> 24)] : sqrt_shift[v >> 12];
    uint32_t w = v >> (e & 0xff);
    return sqrt_root[w] >> (e >> 8);
}

int32_t vector_angle(int32_t dx, int32_t dy)
{
    if (dx == 0)
    {
        return dy > 0 ? 512 : (dy < 0 ? 1536 : 0);
    }
    if (dy == 0)
    {
        return dx > 0 ? 0 : 1024;
    }
    if (dx == dy)
    {
        return dx > 0 ? 256 : 1280;
    }
    // With both diagonals handled, ax and ay differ below, and the smaller is the numerator.
    if (dx == wrap_neg(dy))
    {
        return dx > 0 ? 1792 : 768;
    }
    int64_t ax = dx < 0 ? -int64_t{dx} : int64_t{dx};
    int64_t ay = dy < 0 ? -int64_t{dy} : int64_t{dy};
    // The quotient's magnitude stays below 160, so the index stays within 481..799.
    int32_t angle;
    if (ax > ay)
    {
        // (100, 50) gives q = 80 and reads entry 720; the 64-bit product cannot overflow.
        int64_t q = (int64_t{ARCTAN_STEPS_PER_UNIT} * dy) / dx;
        angle = (arctan_table[ARCTAN_CENTRE + q] >> 6) + (dx < 0 ? 1024 : 0);
    }
    else
    {
        int64_t q = (int64_t{ARCTAN_STEPS_PER_UNIT} * dx) / dy;
        // Here the slope is measured from the y axis, hence the minus sign and the quarter turn of
        // 512.
        angle = (arctan_table[ARCTAN_CENTRE - q] >> 6) + 512 + (dy < 0 ? 1024 : 0);
    }
    // Wraps a negative angle, so -10 becomes 2038.
    return angle & 2047;
}
