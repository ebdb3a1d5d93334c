// The animation decoder: the kit's cut scenes frame by frame against the frames the kit drew,
// the order in which frames are decoded, the run words, page reuse, and damaged files.
#include "game/front/animlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/src/reader.h"
#include "tests/test_support.h"
#include "Engine/src/palette.h"
#include "tools/datakit/kit.h"
#include "tools/datakit/kit_anm.h"

namespace
{

// A work area one byte off any alignment, as cache blocks may be.
struct work_t
{
    // One byte larger than the decoder asks for, because area() gives up the first byte and must
    // still leave ANIM_WORK_SIZE bytes behind it.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(ANIM_WORK_SIZE + 1);
    void* area()
    {
        // The vector's own storage is aligned, so one byte further on is an odd address. A decoder
        // that needed alignment for its work area would be caught here.
        return bytes.data() + 1;
    }
};

// Gives the three components of a colour the same value from 0 to 63, starting again every 64
// colours: bytes 195 to 197 belong to colour 65 and hold 65 & 63 = 1.
std::vector<uint8_t> grey_palette()
{
    std::vector<uint8_t> p(PALETTE_RGB_BYTES);
    for (int32_t i = 0; i < PALETTE_RGB_BYTES; i++)
    {
        p[i] = static_cast<uint8_t>((i / 3) & 63);
    }
    return p;
}

// A record: header bytes and then the run stream.
std::vector<uint8_t> record(std::vector<uint8_t> stream)
{
    // Byte 1 is zero, so the record has no extra header and the run stream starts at byte 4. A
    // test that wants the extra length builds its record by hand instead.
    std::vector<uint8_t> r = {'B', 0, 0, 0};
    r.insert(r.end(), stream.begin(), stream.end());
    return r;
}

// The long form 0x80 followed by a zero word ends a record. A stream without it is reported as
// damaged, so the tests append it unless its absence is the point.
const std::vector<uint8_t> END = {0x80, 0, 0};

// Takes the first part by value and appends to that copy, so a case's stream or the shared END is
// not changed by being joined.
std::vector<uint8_t> cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Record k writes the byte k + 1 at pixel k and changes nothing else.
std::vector<uint8_t> marker_file(int32_t records, int32_t per_page)
{
    // With k = 3 the stream is 0x83, 1, 4 and END: skip three pixels, copy one byte of value 4.
    // With its 4 header bytes the record is 10 bytes long. The skip has 7 bits, so k must stay
    // below 128.
    std::vector<std::vector<uint8_t>> recs;
    for (int32_t k = 0; k < records; k++)
    {
        std::vector<uint8_t> s;
        // Record 0 has nothing to skip, and 0x80 | 0 would not be a skip of zero: a bare 0x80
        // announces a run word and would swallow the next two bytes.
        if (k > 0)
        {
            s.push_back(static_cast<uint8_t>(0x80 | k));
        }
        s.push_back(1);
        s.push_back(static_cast<uint8_t>(k + 1));
        recs.push_back(record(cat(s, END)));
    }
    std::vector<uint8_t> palette = grey_palette();
    return anm_pack(recs, palette.data(), per_page);
}

}  // namespace

class Animlib : public testing::Test
{
protected:
    void SetUp() override
    {
        // The decoder keeps its state in globals such as anim_work, anim_next_frame and
        // anim_current_page, so a test must not start with what the one before it left there.
        animlib_reset();
    }
    void TearDown() override
    {
        // The test's work area is a local of its body and is already gone here. The reset keeps a
        // test that stopped at a failed ASSERT from leaving an animation loaded over it.
        animlib_reset();
    }
};

TEST_F(Animlib, KitScenesDecodeToTheFramesTheKitDrew)
{
    kit_t kit;
    make_kit_anm(kit);
    ASSERT_EQ(kit.members.size(), static_cast<size_t>(KIT_SCENE_COUNT));
    std::vector<uint8_t> palette = kit_scene_palette();
    // One set of counts is handed to the encoder for all the scenes and looked at only after the
    // loop: the scenes together, not each one, must hold every kind of run.
    anm_stats_t all;
    int32_t paged = 0;
    for (int32_t s = 0; s < KIT_SCENE_COUNT; s++)
    {
        const kit_member_t& m = kit.members[static_cast<size_t>(s)];
        ASSERT_EQ(m.name, kit_scenes[s].name);
        std::vector<anm_frame_t> frames = kit_scene_frames(s);
        // The encode is run here for the counts it adds; the file being decoded is the kit
        // member's own bytes.
        anm_encode(frames, palette.data(), kit_scenes[s].per_page, all);
        // The word at byte 6 is the number of large pages, the same one the damage cases overwrite
        // with 257, 2 and 0.
        paged += load_u16le(m.bytes.data() + 6) > 1 ? 1 : 0;

        work_t work;
        ASSERT_EQ(ANIMLIB_LoadAnim(work.area(), m.bytes.data(), static_cast<int32_t>(m.bytes.size())), 0) << m.name;
        int32_t n = static_cast<int32_t>(frames.size());
        EXPECT_EQ(ANIMLIB_NumFrames(), n + 1) << "the frames and the loop record";
        const uint8_t* rgb = ANIMLIB_GetPalette();
        for (int32_t i = 0; i < PALETTE_RGB_BYTES; i++)
        {
            // The decoder gives components on a scale of 0 to 255 and the kit's palette holds 0 to
            // 63. Dividing by 4 drops the two low bits, so 252 to 255 would all match 63.
            ASSERT_EQ(rgb[i] / 4, palette[static_cast<size_t>(i)]) << m.name << " component " << i;
        }
        // As the cut-scene player steps: the image after frames 0 .. i - 1.
        for (int32_t i = 1; i <= n; i++)
        {
            // The argument is a count of frames, not an index: DrawFrame(i) leaves frame i - 1 in
            // the image. As i grows by one, each call decodes one more record on top of the last
            // image, so a mismatch names the first bad record.
            const uint8_t* image = ANIMLIB_DrawFrame(i);
            ASSERT_NE(image, nullptr) << m.name << " frame " << i;
            ASSERT_EQ(std::memcmp(image, frames[static_cast<size_t>(i - 1)].data(), ANIM_IMAGE_SIZE), 0)
                << m.name << " frame " << i - 1;
        }
        // Records hold changes to the image before them. The extra record n turns the last frame
        // back into frame 0, which lets a player loop without decoding from the start.
        const uint8_t* looped = ANIMLIB_DrawFrame(n + 1);
        ASSERT_NE(looped, nullptr);
        EXPECT_EQ(std::memcmp(looped, frames[0].data(), ANIM_IMAGE_SIZE), 0) << m.name << ": the loop record";
        // Freed inside the loop because the work area the decoder uses ends with this iteration.
        ANIMLIB_FreeAnim();
    }
    // The kit's scenes hold every kind of run and record the decoder reads.
    EXPECT_GT(all.short_copies, 0);
    EXPECT_GT(all.long_copies, 0);
    EXPECT_GT(all.short_fills, 0);
    EXPECT_GT(all.long_fills, 0);
    EXPECT_GT(all.short_skips, 0);
    EXPECT_GT(all.long_skips, 0);
    EXPECT_GT(all.extra_headers, 0);
    EXPECT_GT(all.empty_records, 0);
    EXPECT_GT(paged, 0) << "a scene over several large pages";
}

TEST_F(Animlib, DrawFrameGoesOnFromTheLastFrameOrStartsAgainOverTheImage)
{
    // Ten records at four to a page make three pages: frames 0 to 3, 4 to 7, and 8 to 9.
    std::vector<uint8_t> file = marker_file(10, 4);
    work_t work;
    ASSERT_EQ(ANIMLIB_LoadAnim(work.area(), file.data(), static_cast<int32_t>(file.size())), 0);
    uint8_t* image = ANIMLIB_DrawFrame(5);
    ASSERT_NE(image, nullptr);
    for (int32_t k = 0; k < 5; k++)
    {
        EXPECT_EQ(image[k], k + 1);
    }
    // 0xEE is none of the marker values 1 to 10, so after the next call the pixels that differ
    // from it show exactly which records were decoded.
    std::memset(image, 0xEE, ANIM_IMAGE_SIZE);
    // Five frames are already drawn and seven are asked for, so decoding goes on at record 5.
    // Pixels 0 to 4 keep 0xEE because their records are not run again.
    ASSERT_EQ(ANIMLIB_DrawFrame(7), image);
    const uint8_t after7[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 6, 7, 0xEE};
    EXPECT_EQ(std::memcmp(image, after7, 8), 0) << "only frames 5 and 6 are decoded";
    std::memset(image, 0xEE, ANIM_IMAGE_SIZE);
    // Three is fewer than the seven already drawn, and changes can't be undone, so decoding starts
    // at record 0. The image is not cleared first: pixels 3 and 4 still hold 0xEE.
    ASSERT_EQ(ANIMLIB_DrawFrame(3), image);
    const uint8_t after3[5] = {1, 2, 3, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(image, after3, 5), 0) << "frames 0 to 2 again, over the image as it is";
    // After a successful call this is the number of frames drawn, which is also the index of the
    // next record. After a failed one it is -1, as the damage cases check.
    EXPECT_EQ(anim_next_frame, 3);
    // Goes on from record 3 to record 9 and so passes through all three pages in one call.
    ASSERT_EQ(ANIMLIB_DrawFrame(10), image) << "up to the last record";
    EXPECT_EQ(image[9], 10);
}

TEST_F(Animlib, RunsOfEveryKind)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> stream;
        int32_t at;                  // where the image is looked at
        std::vector<uint8_t> image;  // its bytes there after the record, over 0x11s
    };
    // After 0x80 comes a little-endian word whose top bits choose the run: 0x0002 skips 2, 0x8002
    // copies 2, 0xC003 fills 3. In the case near the image's end, 0x7FFF and 0x79FF skip 32767 +
    // 31231 = 63998 pixels, so the fill of 2 covers the last two. Two skips of 0x7D00 make 64000,
    // exactly the end, which is still allowed. Zero-length runs draw nothing, but a fill still
    // takes its value byte.
    const Case cases[] = {
        {"short copy", {3, 7, 8, 9}, 0, {7, 8, 9, 0x11}},
        {"short fill", {0, 3, 5}, 0, {5, 5, 5, 0x11}},
        {"short skip", {0x82, 1, 4}, 0, {0x11, 0x11, 4, 0x11}},
        {"long skip", {0x80, 0x02, 0x00, 1, 4}, 0, {0x11, 0x11, 4, 0x11}},
        {"long copy", {0x80, 0x02, 0x80, 6, 7}, 0, {6, 7, 0x11}},
        {"long fill", {0x80, 0x03, 0xC0, 9}, 0, {9, 9, 9, 0x11}},
        {"empty fill and copies", {0, 0, 5, 0x80, 0x00, 0x80, 0x80, 0x00, 0xC0, 3}, 0, {0x11, 0x11}},
        {"long skips to the last two pixels", {0x80, 0xFF, 0x7F, 0x80, 0xFF, 0x79, 0, 2, 6}, 63996, {0x11, 0x11, 6, 6}},
        {"skips to the end of the image", {0x80, 0x00, 0x7D, 0x80, 0x00, 0x7D}, 63999, {0x11}},
    };
    std::vector<uint8_t> palette = grey_palette();
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file = anm_pack({record(cat(c.stream, END))}, palette.data(), 1);
        work_t work;
        ASSERT_EQ(ANIMLIB_LoadAnim(work.area(), file.data(), static_cast<int32_t>(file.size())), 0) << c.what;
        // Must come after the load, which sets anim_work, and before the draw. 0x11 is not a value
        // any of the streams writes, so an untouched pixel can be told from a drawn one.
        std::memset(anim_work->image, 0x11, ANIM_IMAGE_SIZE);
        ASSERT_EQ(ANIMLIB_DrawFrame(1), anim_work->image) << c.what;
        const uint8_t* at = anim_work->image + c.at;
        // The expected bytes go past the run where the image has room, so a run that is one pixel
        // too long fails as well as one that is too short.
        EXPECT_EQ(std::vector<uint8_t>(at, at + c.image.size()), c.image) << c.what;
    }
}

TEST_F(Animlib, ExtraHeaderLengthIsSkippedRoundedUpToEven)
{
    // Byte 1 set: an extra length of 3 at bytes 2-3 skips 4 more bytes.
    std::vector<uint8_t> rec = {'B', 1, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 4, 5};
    rec = cat(rec, END);
    std::vector<uint8_t> palette = grey_palette();
    std::vector<uint8_t> file = anm_pack({rec}, palette.data(), 1);
    work_t work;
    ASSERT_EQ(ANIMLIB_LoadAnim(work.area(), file.data(), static_cast<int32_t>(file.size())), 0);
    // Pixel 2 is expected to stay 0, so the image needs a known content first.
    std::memset(anim_work->image, 0, ANIM_IMAGE_SIZE);
    ASSERT_NE(ANIMLIB_DrawFrame(1), nullptr);
    // The length 3 becomes 4, so the stream starts at byte 8 with a copy of 2 bytes, 4 and 5.
    // Skipping only 3 would start on the last 0xFF, a skip of 127, and this pixel would stay 0.
    EXPECT_EQ(anim_work->image[0], 4);
    EXPECT_EQ(anim_work->image[1], 5);
    EXPECT_EQ(anim_work->image[2], 0);
}

TEST_F(Animlib, PaletteTurnsFromBlueGreenRedToRedGreenBlue)
{
    std::vector<uint8_t> palette = grey_palette();
    std::vector<uint8_t> file = anm_pack({record(END)}, palette.data(), 1);
    for (int32_t c = 0; c < 256; c++)
    {
        // An entry takes four bytes. The three formulas give different values for every c, such as
        // 0, 0x55 and 255 for c = 0, so two swapped components show up in each colour.
        uint8_t* e = file.data() + ANIM_PALETTE_OFFSET + c * 4;
        e[0] = static_cast<uint8_t>(c);        // blue
        e[1] = static_cast<uint8_t>(c ^ 0x55); // green
        e[2] = static_cast<uint8_t>(255 - c);  // red
        e[3] = 0x77;                           // not read
    }
    work_t work;
    ASSERT_EQ(ANIMLIB_LoadAnim(work.area(), file.data(), static_cast<int32_t>(file.size())), 0);
    const uint8_t* rgb = ANIMLIB_GetPalette();
    for (int32_t c = 0; c < 256; c++)
    {
        EXPECT_EQ(rgb[c * 3], 255 - c);
        EXPECT_EQ(rgb[c * 3 + 1], c ^ 0x55);
        EXPECT_EQ(rgb[c * 3 + 2], c);
    }
}

TEST_F(Animlib, ALaterPageIsCopiedOnceAndReused)
{
    // Pages of 4 records: frames 4 .. 7 are in the second page.
    std::vector<uint8_t> file = marker_file(10, 4);
    work_t work;
    ASSERT_EQ(ANIMLIB_LoadAnim(work.area(), file.data(), static_cast<int32_t>(file.size())), 0);
    // Five frames end with frame 4, the first of the second page, so that page has just been
    // copied into the page buffer.
    ASSERT_NE(ANIMLIB_DrawFrame(5), nullptr);
    EXPECT_EQ(anim_current_page, 1);
    // The file's copy of the second page goes bad; the page buffer still holds it.
    uint8_t* page1 = file.data() + ANIM_FIRST_PAGE_OFFSET + ANIM_PAGE_SIZE + ANIM_PAGE_DATA_OFFSET;
    // Four records take four 2-byte sizes and then 10 bytes each, 48 bytes in all. They are kept
    // so the file can be repaired later in the test.
    std::vector<uint8_t> saved(page1, page1 + 4 * 2 + 4 * 10);
    // The sizes in the first 8 bytes stay good and only the records are spoiled. Byte 1 of a
    // record becomes 0x7F, which announces an extra header of 0x7F7F bytes, far more than the 10
    // the record has.
    std::memset(page1 + 8, 0x7F, saved.size() - 8);
    // Frames 5 to 7 are decoded from the page buffer. Reading them from the file would meet the
    // spoiled bytes and return null.
    uint8_t* image = ANIMLIB_DrawFrame(8);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image[7], 8);
    EXPECT_EQ(anim_current_page, 1) << "frame 7 from the page already copied";
    // Going back to the first page and on to the second copies it again, now damaged.
    testing::internal::CaptureStdout();
    // Six is fewer than the eight drawn, so decoding starts over in page 0, which replaces the
    // second page in the buffer. Frame 4 then needs a fresh copy from the file.
    EXPECT_EQ(ANIMLIB_DrawFrame(6), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ANIMLIB_renderframe: frame 4 is shorter than its record header\n");
    std::memcpy(page1, saved.data(), saved.size());
    EXPECT_NE(ANIMLIB_DrawFrame(6), nullptr) << "a failed frame leaves no frame drawn: decoding starts again";
}

TEST_F(Animlib, DamagedFilesAreRefusedOrStopAtTheDamagedFrame)
{
    std::vector<uint8_t> palette = grey_palette();
    // Base: three records in one page.
    const std::vector<std::vector<uint8_t>> good = {record(cat({0x80, 100, 0xC0, 1}, END)),
                                                    record(cat({2, 3, 4}, END)), record(cat({0x85, 1, 9}, END))};
    // A case spoils either the records before packing or the packed file afterwards. The exact
    // message tells which check caught it, since several kinds of damage end in the same null
    // image.
    struct Case
    {
        const char* what;
        std::vector<std::vector<uint8_t>> records;  // empty: the good ones
        // Edits the packed file in place, or is null when the record itself is the damage.
        void (*damage)(std::vector<uint8_t>& file);
        int32_t frame;        // 0: the load fails
        const char* message;
    };
    // Load cases break the header or the page table; the others pass the load and fail in a draw.
    // Size word 2 is set to 200, so frames 0 and 1 decode and frame 2 fails, hence DrawFrame(3).
    // Three fills of 0x3FFF = 16383 pixels reach 49149 and fit, the fourth passes 64000. Two skips
    // of 32767 make 65534, also too far. Two of 32000 stop exactly at the end, so the copy or
    // one-pixel skip after them is what fails.
    const Case cases[] = {
        {"shorter than the header", {}, [](std::vector<uint8_t>& f) { f.resize(ANIM_FIRST_PAGE_OFFSET - 1); }, 0,
         "ANIMLIB_LoadAnim: the file of 2815 bytes is shorter than its 2816-byte header\n"},
        {"too many pages", {}, [](std::vector<uint8_t>& f) { store_u16le(f.data() + 6, 257); }, 0,
         "ANIMLIB_LoadAnim: 257 large pages, at most 256\n"},
        {"a page past the end of the file", {}, [](std::vector<uint8_t>& f) { f.pop_back(); }, 0,
         "ANIMLIB_LoadAnim: large page 0 runs past its page or the end of the file\n"},
        {"a page table entry bigger than a page", {},
         [](std::vector<uint8_t>& f) { store_u16le(f.data() + ANIM_PAGE_TABLE_OFFSET + 4, 65528 - 5); }, 0,
         "ANIMLIB_LoadAnim: large page 0 runs past its page or the end of the file\n"},
        {"a page's own copy past the file", {},
         [](std::vector<uint8_t>& f) { store_u16le(f.data() + ANIM_FIRST_PAGE_OFFSET + 4, 60000); }, 0,
         "ANIMLIB_LoadAnim: large page 0 runs past its page or the end of the file\n"},
        {"a second page that is not there", {}, [](std::vector<uint8_t>& f) { store_u16le(f.data() + 6, 2); }, 0,
         "ANIMLIB_LoadAnim: large page 1 runs past its page or the end of the file\n"},
        {"more records than the pages hold", {}, [](std::vector<uint8_t>& f) { store_u32le(f.data() + 8, 4); }, 0,
         "ANIMLIB_LoadAnim: frame 3 of 4 lies in no large page\n"},
        {"a record count past 32 bits", {}, [](std::vector<uint8_t>& f) { store_u32le(f.data() + 8, 0xFFFFFFFFu); },
         0, "ANIMLIB_LoadAnim: frame 3 of 4294967295 lies in no large page\n"},
        {"no pages at all", {}, [](std::vector<uint8_t>& f) { store_u16le(f.data() + 6, 0); }, 0,
         "ANIMLIB_LoadAnim: frame 0 of 3 lies in no large page\n"},
        {"a page whose copy starts elsewhere", {},
         [](std::vector<uint8_t>& f) { store_u16le(f.data() + ANIM_FIRST_PAGE_OFFSET, 2); }, 1,
         "ANIMLIB_renderframe: frame 0 is not in large page 0\n"},
        {"record sizes past the page's bytes", {},
         [](std::vector<uint8_t>& f) { store_u16le(f.data() + ANIM_FIRST_PAGE_OFFSET + 8 + 4, 200); }, 3,
         "ANIMLIB_renderframe: frame 2 runs past its large page\n"},
        {"a record shorter than its header", {{'B', 0}}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is shorter than its record header\n"},
        {"an extra length past the record", {{'B', 1, 9, 0, 0, 0, 0, 0, 0x80, 0, 0}}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is shorter than its record header\n"},
        {"no end code", {record({1, 5})}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is damaged: it ends without its end code\n"},
        {"a short copy past the record", {record({5, 1, 2})}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is damaged: a copy runs past its record\n"},
        {"a long copy past the record", {record({0x80, 0x10, 0x80, 1, 2})}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is damaged: a copy runs past its record\n"},
        {"a short fill without its value", {record({0, 5})}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is damaged: a fill runs past its record\n"},
        {"a long fill without its value", {record({0x80, 0x05, 0xC0})}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is damaged: a fill runs past its record\n"},
        {"half a run word", {record({0x80, 0x05})}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is damaged: a run word runs past its record\n"},
        {"a fill past the image",
         {record({0x80, 0xFF, 0xFF, 1, 0x80, 0xFF, 0xFF, 1, 0x80, 0xFF, 0xFF, 1, 0x80, 0xFF, 0xFF, 1})}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is damaged: a run writes past the image\n"},
        {"a copy past the image", {record(cat({0x80, 0x00, 0x7D, 0x80, 0x00, 0x7D, 3, 1, 2, 3}, END))}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is damaged: a run writes past the image\n"},
        {"a long skip past the image", {record(cat({0x80, 0xFF, 0x7F, 0x80, 0xFF, 0x7F}, END))},
         nullptr, 1, "ANIMLIB_renderframe: frame 0 is damaged: a skip runs past the image\n"},
        {"a short skip past the image", {record(cat({0x80, 0x00, 0x7D, 0x80, 0x00, 0x7D, 0x81}, END))}, nullptr, 1,
         "ANIMLIB_renderframe: frame 0 is damaged: a skip runs past the image\n"},
    };
    for (const Case& c : cases)
    {
        // Sixteen records to a page keep the three good ones together in page 0. The file is
        // packed anew for each case, so one case's damage can't reach the next.
        std::vector<uint8_t> file = anm_pack(c.records.empty() ? good : c.records, palette.data(), 16);
        if (c.damage != nullptr)
        {
            c.damage(file);
        }
        work_t work;
        // Copied before the load so that a refused file can be shown to have written nothing into
        // the work area.
        std::vector<uint8_t> before = work.bytes;
        testing::internal::CaptureStdout();
        int32_t loaded = ANIMLIB_LoadAnim(work.area(), file.data(), static_cast<int32_t>(file.size()));
        const uint8_t* image = nullptr;
        // A draw without a loaded animation ends the program, so it is tried only after a load
        // that succeeded.
        if (loaded == 0 && c.frame > 0)
        {
            image = ANIMLIB_DrawFrame(c.frame);
        }
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.message) << c.what;
        if (c.frame == 0)
        {
            EXPECT_EQ(loaded, -1) << c.what;
            EXPECT_EQ(anim_initialised, 0) << c.what;
            EXPECT_EQ(work.bytes, before) << c.what << ": a refused file leaves the work area alone";
        }
        else
        {
            EXPECT_EQ(loaded, 0) << c.what;
            EXPECT_EQ(image, nullptr) << c.what;
            // -1 means no frame is drawn, so the next call starts again at record 0 and does not
            // build on a half-decoded image.
            EXPECT_EQ(anim_next_frame, -1) << c.what;
        }
        // In the draw cases the animation was loaded and not freed, and its work area ends with
        // this iteration.
        animlib_reset();
    }
}

TEST_F(Animlib, FramesPastTheLastAreRefused)
{
    std::vector<uint8_t> file = marker_file(3, 16);
    work_t work;
    ASSERT_EQ(ANIMLIB_LoadAnim(work.area(), file.data(), static_cast<int32_t>(file.size())), 0);
    testing::internal::CaptureStdout();
    // DrawFrame counts frames, so 3 is the last good argument for three records and 4 the first
    // bad one. ANIMLIB_drawframe below takes an index from 0, where 3 is already too far.
    EXPECT_EQ(ANIMLIB_DrawFrame(4), nullptr);
    EXPECT_FALSE(ANIMLIB_drawframe(3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ANIMLIB_DrawFrame: frame 4 asked of an animation of 3 frames\n"
              "ANIMLIB_drawframe: frame 3 lies in no large page\n");
    // A refused request does no lasting harm: the animation stays loaded and can still be drawn.
    EXPECT_NE(ANIMLIB_DrawFrame(3), nullptr);
    EXPECT_NE(ANIMLIB_DrawFrame(0), nullptr) << "no frame: the image as it is";
}

TEST_F(Animlib, CallsWithoutAnAnimationAreFatal)
{
    struct Case
    {
        const char* name;
        void (*call)();
    };
    const Case cases[] = {
        {"DrawFrame", [] { ANIMLIB_DrawFrame(1); }},
        {"GetPalette", [] { ANIMLIB_GetPalette(); }},
        {"NumFrames", [] { ANIMLIB_NumFrames(); }},
        {"drawframe", [] { ANIMLIB_drawframe(0); }},
        {"renderframe", [] { ANIMLIB_renderframe(0); }},
    };
    std::vector<uint8_t> file = marker_file(2, 16);
    work_t work;
    for (const Case& c : cases)
    {
        std::string message = std::string("ANIMLIB_") + c.name + ": Anim has not been initialized\n";
        for (int freed = 0; freed < 2; freed++)
        {
            // Before any load, and after a free.
            if (freed == 1)
            {
                ASSERT_EQ(ANIMLIB_LoadAnim(work.area(), file.data(), static_cast<int32_t>(file.size())), 0);
                ANIMLIB_FreeAnim();
            }
            // The call ends its process, so it runs in a child and the test looks at the exit code
            // and the output. The lambda captures nothing, so the case travels through ctx; the
            // const taken off here is put back inside.
            run_result_t r = run_in_child([](void* ctx) { static_cast<const Case*>(ctx)->call(); },
                                          const_cast<Case*>(&c));
            EXPECT_EQ(r.exit_code, 1) << c.name;
            EXPECT_EQ(r.output, message) << c.name;
        }
    }
}
