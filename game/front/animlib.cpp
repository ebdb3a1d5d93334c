// Large-page animation decoder: the page table and the pages are checked once at load, every
// record and run while it is decoded.
#include "game/front/animlib.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Engine/src/reader.h"
#include "game/loop/utils.h"

// Turns a run-length animation held in memory into a 320 by 200 image, each frame drawn over the
// one before. ANIMLIB_LoadAnim must succeed first: it fills the globals below, which the other
// calls share. ANIMLIB_DrawFrame then steps through frames with ANIMLIB_drawframe, which copies
// the page holding the frame into the work area, and ANIMLIB_renderframe finds the frame's record
// there and passes it to decode_runs. Caller memory is used throughout, so both the work area and
// the file image must stay valid while frames are drawn.
uint8_t anim_initialised = 0;
anim_work_t* anim_work = nullptr;
const uint8_t* anim_file = nullptr;
int32_t anim_file_length = 0;
int16_t anim_current_page = -1;
anim_page_t anim_page = {0, 0, 0};
int32_t anim_next_frame = -1;

static int32_t anim_page_count = 0;
static int32_t anim_record_count = 0;

void animlib_reset()
{
    anim_initialised = 0;
    anim_work = nullptr;
    anim_file = nullptr;
    anim_file_length = 0;
    anim_current_page = -1;
    anim_page = anim_page_t{0, 0, 0};
    anim_next_frame = -1;
    anim_page_count = 0;
    anim_record_count = 0;
}

// Guards calls that go on to use anim_work, which is null after a reset.
static void require_initialised(const char* routine)
{
    if (anim_initialised == 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "ANIMLIB_%s: Anim has not been initialized\n", routine);
    }
}

// The format attribute lets the compiler check the arguments against fmt. The newline is added
// here, so messages carry none.
__attribute__((format(printf, 2, 3))) static void anim_complain(const char* routine, const char* fmt, ...)
{
    std::printf("ANIMLIB_%s: ", routine);
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
    std::printf("\n");
}

static anim_page_t read_descriptor(const uint8_t* p)
{
    return anim_page_t{load_u16le(p), load_u16le(p + 2), load_u16le(p + 4)};
}

static int64_t page_offset(int32_t page)
{
    return ANIM_FIRST_PAGE_OFFSET + static_cast<int64_t>(ANIM_PAGE_SIZE) * page;
}

// Bytes of the size table and records, which must fit the page buffer and the file.
static int32_t page_data_length(const anim_page_t& d)
{
    return d.record_count * 2 + d.byte_count;
}

// Two limits apply: the data must fit its 65536-byte slot, and so the page buffer, and must end
// inside the file, where the last page may be cut short. For page 0 with 100 records and 5000
// bytes, the data is 5200 bytes and ends at 2816 + 8 + 5200 = 8024.
static bool page_fits(int32_t page, const anim_page_t& d, int32_t file_length)
{
    int64_t end = page_offset(page) + ANIM_PAGE_DATA_OFFSET + page_data_length(d);
    return ANIM_PAGE_DATA_OFFSET + page_data_length(d) <= ANIM_PAGE_SIZE && end <= file_length;
}

// The first frame of 0 .. records - 1 held by no page of the table, or records when all are.
static int32_t first_uncovered_frame(const uint8_t* table, int32_t pages, int64_t records)
{
    struct span_t
    {
        int32_t first, end;
    };
    span_t spans[ANIM_MAX_PAGES];
    int32_t count = 0;
    for (int32_t i = 0; i < pages; i++)
    {
        anim_page_t d = read_descriptor(table + i * ANIM_PAGE_ENTRY_SIZE);
        if (d.record_count > 0)
        {
            spans[count++] = span_t{d.first_record, d.first_record + d.record_count};
        }
    }
    // Sorted by first frame, the spans are swept until one starts beyond what is covered. Spans
    // 0-9 and 12-19 give covered = 10, then 12 > 10 stops the sweep and frame 10 is reported.
    // Overlaps are harmless because of the max.
    std::sort(spans, spans + count, [](const span_t& a, const span_t& b) { return a.first < b.first; });
    int32_t covered = 0;
    for (int32_t i = 0; i < count && spans[i].first <= covered; i++)
    {
        covered = std::max(covered, spans[i].end);
    }
    return records < covered ? static_cast<int32_t>(records) : covered;
}

int32_t ANIMLIB_LoadAnim(void* work, const uint8_t* file, int32_t length)
{
    // Resetting first means a refused file leaves no animation loaded. The globals are set again
    // only after the last check.
    animlib_reset();
    if (work == nullptr || file == nullptr || length < ANIM_FIRST_PAGE_OFFSET)
    {
        anim_complain("LoadAnim", "the file of %d bytes is shorter than its %d-byte header", length,
                      ANIM_FIRST_PAGE_OFFSET);
        return -1;
    }
    int32_t pages = load_u16le(file + 6);
    uint32_t records = load_u32le(file + 8);
    // This bound keeps the table reads inside the 256 entries and the spans array in
    // first_uncovered_frame from overflowing.
    if (pages > ANIM_MAX_PAGES)
    {
        anim_complain("LoadAnim", "%d large pages, at most %d", pages, ANIM_MAX_PAGES);
        return -1;
    }
    const uint8_t* table = file + ANIM_PAGE_TABLE_OFFSET;
    for (int32_t i = 0; i < pages; i++)
    {
        anim_page_t listed = read_descriptor(table + i * ANIM_PAGE_ENTRY_SIZE);
        // The order matters: the table's entry must fit first, which proves that the page's own
        // descriptor lies inside the file before it is read.
        if (!page_fits(i, listed, length) || !page_fits(i, read_descriptor(file + page_offset(i)), length))
        {
            anim_complain("LoadAnim", "large page %d runs past its page or the end of the file", i);
            return -1;
        }
    }
    int32_t uncovered = first_uncovered_frame(table, pages, records);
    if (uncovered < static_cast<int64_t>(records))
    {
        anim_complain("LoadAnim", "frame %d of %u lies in no large page", uncovered, records);
        return -1;
    }

    anim_work = static_cast<anim_work_t*>(work);
    anim_file = file;
    anim_file_length = length;
    anim_page_count = pages;
    // The cast loses nothing: the coverage check passes only when records is at most 65535 +
    // 65535, the furthest end a descriptor can express.
    anim_record_count = static_cast<int32_t>(records);
    std::memcpy(anim_work->header, file, ANIM_HEADER_COPY);
    for (int32_t c = 0; c < 256; c++)
    {
        const uint8_t* bgr = file + ANIM_PALETTE_OFFSET + c * 4;
        anim_work->palette[c * 3] = bgr[2];
        anim_work->palette[c * 3 + 1] = bgr[1];
        anim_work->palette[c * 3 + 2] = bgr[0];
    }
    std::memcpy(anim_work->page_table, table, sizeof(anim_work->page_table));
    anim_initialised = 1;
    return 0;
}

void ANIMLIB_FreeAnim()
{
    // Only the flag is cleared; the pointers keep their values until the next load or reset.
    anim_initialised = 0;
}

int32_t ANIMLIB_NumFrames()
{
    require_initialised("NumFrames");
    return anim_record_count;
}

const uint8_t* ANIMLIB_GetPalette()
{
    require_initialised("GetPalette");
    return anim_work->palette;
}

// Applies one record's run-length stream to the image; the reason when it breaks a bound.
static const char* decode_runs(const uint8_t* s, int32_t length, uint8_t* image)
{
    // at indexes the record and out the image, and neither passes its limit. Comparing a count
    // with the room left avoids forming an end beyond it. Pixels written before an error stay in
    // the image.
    int32_t at = 0;
    int32_t out = 0;
    for (;;)
    {
        if (at >= length)
        {
            return "it ends without its end code";
        }
        int32_t c = static_cast<int8_t>(s[at++]);
        int32_t count;
        bool fill;
        if (c > 0)
        {
            count = c;
            fill = false;
        }
        else if (c == 0)
        {
            // Both the count and the value byte are checked here, since the value is read later
            // without another test.
            if (length - at < 2)
            {
                return "a fill runs past its record";
            }
            count = s[at++];
            fill = true;
        }
        else if (c != -128)
        {
            // The low seven bits are the distance: byte 0x85 reads as -123 and skips 5 pixels.
            count = c & 127;
            if (count > ANIM_IMAGE_SIZE - out)
            {
                return "a skip runs past the image";
            }
            out += count;
            continue;
        }
        else
        {
            if (length - at < 2)
            {
                return "a run word runs past its record";
            }
            int32_t w = load_u16le(s + at);
            at += 2;
            if (w == 0)
            {
                return nullptr;
            }
            if (w < ANIM_LONG_COPY)
            {
                if (w > ANIM_IMAGE_SIZE - out)
                {
                    return "a skip runs past the image";
                }
                out += w;
                continue;
            }
            // With the flag bits removed, 0x8140 copies 320 bytes and 0xC140 fills 320 pixels, one
            // full row each.
            fill = w >= ANIM_LONG_FILL;
            count = w - (fill ? ANIM_LONG_FILL : ANIM_LONG_COPY);
            if (fill && length - at < 1)
            {
                return "a fill runs past its record";
            }
        }
        if (count > ANIM_IMAGE_SIZE - out)
        {
            return "a run writes past the image";
        }
        if (fill)
        {
            std::memset(image + out, s[at++], static_cast<size_t>(count));
        }
        else
        {
            if (count > length - at)
            {
                return "a copy runs past its record";
            }
            std::memcpy(image + out, s + at, static_cast<size_t>(count));
            at += count;
        }
        out += count;
    }
}

bool ANIMLIB_renderframe(int32_t n)
{
    require_initialised("renderframe");
    int32_t index = n - anim_page.first_record;
    if (anim_current_page < 0 || index < 0 || index >= anim_page.record_count)
    {
        anim_complain("renderframe", "frame %d is not in large page %d", n, anim_current_page);
        return false;
    }
    const uint8_t* page = anim_work->page_buffer;
    int32_t table_bytes = anim_page.record_count * 2;
    int64_t start = table_bytes;
    // Records have no stored offsets, so the sizes before this one are summed. With three records
    // sized 10, 0 and 30, the third starts at 6 + 10 + 0 = 16.
    for (int32_t i = 0; i < index; i++)
    {
        start += load_u16le(page + i * 2);
    }
    int32_t size = load_u16le(page + index * 2);
    if (start + size > table_bytes + anim_page.byte_count)
    {
        anim_complain("renderframe", "frame %d runs past its large page", n);
        return false;
    }
    // An empty record leaves the image as it is.
    if (size == 0)
    {
        return true;
    }
    const uint8_t* record = page + start;
    int32_t skip = ANIM_RECORD_HEADER_SIZE;
    // A non-zero second byte means extra data follows the header, padded to an even length: 5
    // extra bytes give a skip of 4 + 6 = 10. A record under 4 bytes is not read here and fails the
    // next test.
    if (size >= ANIM_RECORD_HEADER_SIZE && record[1] != 0)
    {
        int32_t extra = load_u16le(record + 2);
        skip += extra + (extra & 1);
    }
    if (skip > size)
    {
        anim_complain("renderframe", "frame %d is shorter than its record header", n);
        return false;
    }
    const char* why = decode_runs(record + skip, size - skip, anim_work->image);
    if (why != nullptr)
    {
        anim_complain("renderframe", "frame %d is damaged: %s", n, why);
        return false;
    }
    return true;
}

bool ANIMLIB_drawframe(int32_t n)
{
    require_initialised("drawframe");
    int32_t page = -1;
    for (int32_t i = 0; i < anim_page_count; i++)
    {
        // The search uses the table's copy, while ANIMLIB_renderframe uses the page's own
        // descriptor, so a frame found here can still be refused there if the two differ.
        anim_page_t d = read_descriptor(anim_work->page_table + i * ANIM_PAGE_ENTRY_SIZE);
        if (n >= d.first_record && n < d.first_record + d.record_count)
        {
            page = i;
            break;
        }
    }
    if (page < 0)
    {
        anim_complain("drawframe", "frame %d lies in no large page", n);
        return false;
    }
    // Neighbouring frames on one page reuse the buffer. The page number, descriptor and buffer
    // must change together, because ANIMLIB_renderframe reads all three.
    if (page != anim_current_page)
    {
        // Both descriptors of every page were found to fit at load.
        const uint8_t* p = anim_file + page_offset(page);
        anim_current_page = static_cast<int16_t>(page);
        anim_page = read_descriptor(p);
        std::memcpy(anim_work->page_buffer, p + ANIM_PAGE_DATA_OFFSET,
                    static_cast<size_t>(page_data_length(anim_page)));
    }
    return ANIMLIB_renderframe(n);
}

uint8_t* ANIMLIB_DrawFrame(int32_t n)
{
    require_initialised("DrawFrame");
    // n equal to the record count is valid, as the last frame decoded is n - 1.
    if (n > anim_record_count)
    {
        anim_complain("DrawFrame", "frame %d asked of an animation of %d frames", n, anim_record_count);
        anim_next_frame = -1;
        return nullptr;
    }
    // Frames build on earlier ones, so none may be left out. After a call with 5, asking for 8
    // decodes 5, 6 and 7, asking for 5 again decodes nothing, and asking for 3 starts over with 0,
    // 1 and 2.
    int32_t from = anim_next_frame >= 0 && n >= anim_next_frame ? anim_next_frame : 0;
    for (int32_t i = from; i < n; i++)
    {
        if (!ANIMLIB_drawframe(i))
        {
            // A failed frame leaves the image partly drawn, so the next call has to begin at frame
            // 0.
            anim_next_frame = -1;
            return nullptr;
        }
    }
    anim_next_frame = n;
    return anim_work->image;
}
