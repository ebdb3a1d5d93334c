// Cut scenes of our own in the large-page animation format: each a few frames of coloured
// bands, a woven strip that moves every frame, a row of small checkered glyphs and a framed
// square that slides across, so the records hold every kind of run the player decodes.
#include "tools/datakit/kit_anm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/src/palette.h"
#include "Engine/src/reader.h"
#include "game/front/animlib.h"

// Draws short scenes and encodes them as animation files. For each table entry the frames are
// drawn from the scene and frame numbers alone, each frame is turned into a record of its
// differences from the one before, and the records are packed into fixed-size pages behind a
// header, palette and page table. The emit functions append to one writer and count their runs in
// the caller's stats. A scene's index seeds its colours and positions, so reordering the table
// changes the pictures.
const kit_scene_t kit_scenes[KIT_SCENE_COUNT] = {
    {"logo.anm", 7, 3},      {"cineov2.anm", 6, 16}, {"cineov3.anm", 6, 16}, {"VORLOGO.ANM", 5, 16},
    {"BRAXTEAM.ANM", 5, 16}, {"vol4e1.anm", 6, 4},   {"vol4e2.anm", 6, 16},  {"vol4e3.anm", 6, 16},
    {"vol41a.anm", 6, 16},   {"vol42a.anm", 6, 16},  {"vol43a.anm", 6, 16},
};

[[noreturn]] static void kit_anm_fail(const char* why)
{
    std::fprintf(stderr, "datakit: animation: %s\n", why);
    std::abort();
}

// Short skips stop at 127 because 0x80 | n must stay within one byte and differ from the bare 0x80
// that opens a long run. A skip of 32800 becomes a long one of 32767 and a short one of 33, byte
// 0xA1. Zero writes nothing, so a long run word of 0 is never produced here.
static void emit_skip(writer_t& w, int32_t n, anm_stats_t& stats)
{
    while (n > 0)
    {
        if (n <= 127)
        {
            write_u8(w, static_cast<uint8_t>(0x80 | n));
            stats.short_skips++;
            return;
        }
        int32_t part = n < 0x7FFF ? n : 0x7FFF;
        write_u8(w, 0x80);
        write_u16le(w, static_cast<uint16_t>(part));
        stats.long_skips++;
        n -= part;
    }
}

// A length of 0 writes nothing, which emit_changed relies on: a short copy of 0 would be read as
// the control byte of a fill. Long parts stop at 0x3FFF so that the length stays clear of the top
// two bits, which tell copies from fills.
static void emit_copy(writer_t& w, const uint8_t* p, int32_t n, anm_stats_t& stats)
{
    while (n > 0)
    {
        int32_t part;
        if (n <= 127)
        {
            part = n;
            write_u8(w, static_cast<uint8_t>(n));
            stats.short_copies++;
        }
        else
        {
            part = n < 0x3FFF ? n : 0x3FFF;
            write_u8(w, 0x80);
            write_u16le(w, static_cast<uint16_t>(ANIM_LONG_COPY + part));
            stats.long_copies++;
        }
        write_bytes(w, p, static_cast<size_t>(part));
        p += part;
        n -= part;
    }
}

// The count has a byte of its own here, so short fills reach 255, not 127. Each part repeats the
// value: 320 equal bytes become 0x80, the word 0xC140 and the value, four bytes in all.
static void emit_fill(writer_t& w, uint8_t value, int32_t n, anm_stats_t& stats)
{
    while (n > 0)
    {
        int32_t part;
        if (n <= 255)
        {
            part = n;
            write_u8(w, 0);
            write_u8(w, static_cast<uint8_t>(n));
            stats.short_fills++;
        }
        else
        {
            part = n < 0x3FFF ? n : 0x3FFF;
            write_u8(w, 0x80);
            write_u16le(w, static_cast<uint16_t>(ANIM_LONG_FILL + part));
            stats.long_fills++;
        }
        write_u8(w, value);
        n -= part;
    }
}

// Runs of three or more equal bytes are filled, the rest copied.
static void emit_changed(writer_t& w, const uint8_t* cur, int32_t from, int32_t to, anm_stats_t& stats)
{
    // Bytes from literal up to i are passed over but not yet written. For 5 5 9 9 9 9 7 the pair
    // stays pending, the run of four flushes it as a copy of 2 and goes out as a fill of 4, and
    // the 7 is left for the final copy. A short fill costs three bytes, so filling a pair would
    // gain nothing.
    int32_t literal = from;
    int32_t i = from;
    while (i < to)
    {
        int32_t run = 1;
        while (i + run < to && cur[i + run] == cur[i])
        {
            run++;
        }
        if (run >= 3)
        {
            emit_copy(w, cur + literal, i - literal, stats);
            emit_fill(w, cur[i], run, stats);
            literal = i + run;
        }
        i += run;
    }
    emit_copy(w, cur + literal, to - literal, stats);
}

std::vector<uint8_t> anm_delta_record(const uint8_t* prev, const uint8_t* cur, bool extra, anm_stats_t& stats)
{
    // Tested before the header is written, so an unchanged frame yields no bytes at all, even when
    // extra is set.
    if (prev != nullptr && std::memcmp(prev, cur, ANIM_IMAGE_SIZE) == 0)
    {
        stats.empty_records++;
        return {};
    }
    writer_t w;
    write_u8(w, 'B');
    write_u8(w, extra ? 1 : 0);
    write_u16le(w, extra ? 3 : 0);
    if (extra)
    {
        // Three bytes, rounded up to an even four.
        write_u32le(w, 0xA5A5A5A5u);
        stats.extra_headers++;
    }
    // With no previous frame nothing counts as the same, so the whole image becomes one changed
    // stretch.
    auto same = [&](int32_t i) { return prev != nullptr && prev[i] == cur[i]; };
    int32_t pos = 0;
    while (pos < ANIM_IMAGE_SIZE)
    {
        int32_t end = pos;
        if (same(pos))
        {
            while (end < ANIM_IMAGE_SIZE && same(end))
            {
                end++;
            }
            // Unchanged pixels at the end need no skip; the end mark follows directly.
            if (end == ANIM_IMAGE_SIZE)
            {
                break;
            }
            emit_skip(w, end - pos, stats);
        }
        else
        {
            while (end < ANIM_IMAGE_SIZE && !same(end))
            {
                end++;
            }
            emit_changed(w, cur, pos, end, stats);
        }
        pos = end;
    }
    // The long-run escape with a zero word ends the record.
    write_u8(w, 0x80);
    write_u16le(w, 0);
    return w.bytes;
}

std::vector<uint8_t> anm_pack(const std::vector<std::vector<uint8_t>>& records, const uint8_t* palette,
                              int32_t per_page)
{
    struct page_t
    {
        int32_t first, count, bytes;
    };
    std::vector<page_t> pages;
    int32_t n = static_cast<int32_t>(records.size());
    for (int32_t i = 0; i < n;)
    {
        page_t p{i, 0, 0};
        // Takes records greedily while their data, plus a two-byte length entry each, still fits
        // the page.
        while (i < n && p.count < per_page &&
               ANIM_PAGE_DATA_OFFSET + (p.count + 1) * 2 + p.bytes + static_cast<int32_t>(records[i].size()) <=
                   ANIM_PAGE_SIZE)
        {
            p.bytes += static_cast<int32_t>(records[i].size());
            p.count++;
            i++;
        }
        // Nothing was taken, so i has not moved and the outer loop would never end.
        if (p.count == 0)
        {
            kit_anm_fail("a record does not fit a large page");
        }
        pages.push_back(p);
    }
    if (pages.size() > ANIM_MAX_PAGES)
    {
        kit_anm_fail("too many large pages");
    }

    writer_t w;
    // Header: identifier, page limit, page count, record count, records per page limit,
    // table offset, content kind, size, and the frame count beside the loop record.
    write_bytes(w, "LPF ", 4);
    write_u16le(w, ANIM_MAX_PAGES);
    write_u16le(w, static_cast<uint16_t>(pages.size()));
    write_u32le(w, static_cast<uint32_t>(n));
    write_u16le(w, static_cast<uint16_t>(per_page));
    write_u16le(w, ANIM_PAGE_TABLE_OFFSET);
    write_bytes(w, "ANIM", 4);
    write_u16le(w, ANIM_WIDTH);
    write_u16le(w, ANIM_HEIGHT);
    // Pads with zeros up to the fixed offset of the next field.
    w.bytes.resize(64, 0);
    // anm_encode puts a loop record last, so n records stand for n - 1 frames.
    write_u32le(w, static_cast<uint32_t>(n > 0 ? n - 1 : 0));
    write_u16le(w, 10);
    w.bytes.resize(ANIM_HEADER_SIZE, 0);
    for (int32_t c = 0; c < 256; c++)
    {
        // 6-bit components widened to 8 bits; the player's divide by 4 gives them back.
        for (int32_t k = 2; k >= 0; k--)
        {
            uint8_t v = palette[c * 3 + k];
            write_u8(w, static_cast<uint8_t>(v * 4 + v / 16));
        }
        write_u8(w, 0);
    }
    // All ANIM_MAX_PAGES entries are written, unused ones as zeros, so the table's size does not
    // depend on the page count.
    for (int32_t i = 0; i < ANIM_MAX_PAGES; i++)
    {
        page_t p = i < static_cast<int32_t>(pages.size()) ? pages[i] : page_t{0, 0, 0};
        write_u16le(w, static_cast<uint16_t>(p.first));
        write_u16le(w, static_cast<uint16_t>(p.count));
        write_u16le(w, static_cast<uint16_t>(p.bytes));
    }
    for (size_t i = 0; i < pages.size(); i++)
    {
        const page_t& p = pages[i];
        // Pads the page before to its full size, so page i starts at a computable offset; the last
        // page is left unpadded. Since resize would also cut an overlong page, this depends on the
        // fit test above.
        w.bytes.resize(ANIM_FIRST_PAGE_OFFSET + ANIM_PAGE_SIZE * i, 0);
        write_u16le(w, static_cast<uint16_t>(p.first));
        write_u16le(w, static_cast<uint16_t>(p.count));
        write_u16le(w, static_cast<uint16_t>(p.bytes));
        write_u16le(w, 0);
        // All lengths come before any data, so a record is found by adding up the lengths before
        // it.
        for (int32_t r = p.first; r < p.first + p.count; r++)
        {
            write_u16le(w, static_cast<uint16_t>(records[r].size()));
        }
        for (int32_t r = p.first; r < p.first + p.count; r++)
        {
            write_bytes(w, records[r].data(), records[r].size());
        }
    }
    return w.bytes;
}

std::vector<uint8_t> anm_encode(const std::vector<anm_frame_t>& frames, const uint8_t* palette, int32_t per_page,
                                anm_stats_t& stats)
{
    std::vector<std::vector<uint8_t>> records;
    for (size_t k = 0; k < frames.size(); k++)
    {
        // Only the second record asks for the extra header bytes. A list of n frames gives n + 1
        // records, counting the loop record below.
        records.push_back(anm_delta_record(k == 0 ? nullptr : frames[k - 1].data(), frames[k].data(), k == 1, stats));
    }
    if (!frames.empty())
    {
        records.push_back(anm_delta_record(frames.back().data(), frames[0].data(), false, stats));
    }
    return anm_pack(records, palette, per_page);
}

static void draw_scene_frame(int32_t s, int32_t f, uint8_t* img)
{
    int32_t ramp = 1 + s % 15;
    int32_t ramp2 = 1 + (s * 7 + 3) % 15;
    for (int32_t y = 0; y < ANIM_HEIGHT; y++)
    {
        std::memset(img + y * ANIM_WIDTH, ramp * 16 + (y / 13) % 12, ANIM_WIDTH);
    }
    // The woven strip: neighbours always differ, and it moves every frame.
    for (int32_t y = 150; y < 154; y++)
    {
        for (int32_t x = 0; x < ANIM_WIDTH; x++)
        {
            // Each step in x adds 5 modulo 16, so a row holds no run to fill, and each frame adds
            // 2, so every pixel of the strip changes and goes out as a long copy.
            img[y * ANIM_WIDTH + x] = static_cast<uint8_t>(ramp2 * 16 + ((x * 5 + y * 3 + f * 2 + s) & 15));
        }
    }
    // Glyphs: six small checkered blocks that stand still.
    for (int32_t k = 0; k < 6; k++)
    {
        // The square stays at row 40 or below, so it never covers the glyphs, and after the first
        // record they are skipped.
        for (int32_t y = 20; y < 26; y++)
        {
            for (int32_t x = 20 + 45 * k; x < 26 + 45 * k; x++)
            {
                img[y * ANIM_WIDTH + x] = static_cast<uint8_t>(ramp2 * 16 + ((x + y + k) & 1) * 8 + 4);
            }
        }
    }
    // The framed square slides right and down.
    int32_t x0 = (20 + s * 17 + f * 12) % 260;
    int32_t y0 = 40 + (s * 5 + f * 4) % 60;
    for (int32_t y = y0; y < y0 + 40; y++)
    {
        for (int32_t x = x0; x < x0 + 40; x++)
        {
            bool border = x < x0 + 4 || x >= x0 + 36 || y < y0 + 4 || y >= y0 + 36;
            img[y * ANIM_WIDTH + x] = static_cast<uint8_t>(border ? 15 : ramp2 * 16 + 6);
        }
    }
}

std::vector<anm_frame_t> kit_scene_frames(int32_t s)
{
    std::vector<anm_frame_t> frames;
    const kit_scene_t& scene = kit_scenes[s];
    for (int32_t f = 0; f < scene.frames; f++)
    {
        anm_frame_t img(ANIM_IMAGE_SIZE);
        // The last frame holds the one before it.
        draw_scene_frame(s, f < scene.frames - 1 ? f : f - 1, img.data());
        frames.push_back(std::move(img));
    }
    return frames;
}

std::vector<uint8_t> kit_scene_palette()
{
    std::vector<uint8_t> dat = make_palette_dat();
    // Keeps only the leading colour table of the palette member.
    return std::vector<uint8_t>(dat.begin(), dat.begin() + PALETTE_RGB_BYTES);
}

void make_kit_anm(kit_t& kit)
{
    std::vector<uint8_t> palette = kit_scene_palette();
    for (int32_t s = 0; s < KIT_SCENE_COUNT; s++)
    {
        // Fresh counts for each scene; they are dropped after encoding.
        anm_stats_t stats;
        kit_add(kit, kit_scenes[s].name,
                anm_encode(kit_scene_frames(s), palette.data(), kit_scenes[s].per_page, stats));
    }
}
