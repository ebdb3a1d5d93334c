// Decoder of the large-page animation format (.anm) for the cut scenes: one animation at a
// time, decoded frame by frame into a 320 by 200 image inside a work area that the caller
// supplies in front of the file image. No file access of its own.
//
// The files come from outside, so every page, record, run and offset is checked against its
// page, the file and the image; a damaged file is refused (load) or stops at the damaged
// frame (draw) with a message, and the caller ends the scene.
#pragma once

#include <cstdint>

constexpr int32_t ANIM_WORK_SIZE = 133536;  // the caller's work area in front of the file image
constexpr int32_t ANIM_WIDTH = 320;
constexpr int32_t ANIM_HEIGHT = 200;
constexpr int32_t ANIM_IMAGE_SIZE = ANIM_WIDTH * ANIM_HEIGHT;

// File layout (little-endian).
constexpr int32_t ANIM_HEADER_SIZE = 256;         // page count (u16) at 6, record count (u32) at 8
constexpr int32_t ANIM_HEADER_COPY = 128;         // bytes of it kept in the work area
constexpr int32_t ANIM_PALETTE_OFFSET = 256;      // 256 x blue, green, red, unused
constexpr int32_t ANIM_PAGE_TABLE_OFFSET = 1280;  // 256 x first record, record count, byte count
constexpr int32_t ANIM_MAX_PAGES = 256;
constexpr int32_t ANIM_PAGE_ENTRY_SIZE = 6;
constexpr int32_t ANIM_FIRST_PAGE_OFFSET = 2816;
constexpr int32_t ANIM_PAGE_SIZE = 65536;
constexpr int32_t ANIM_PAGE_DATA_OFFSET = 8;  // the page's descriptor copy and 2 unused bytes
constexpr int32_t ANIM_RECORD_HEADER_SIZE = 4;
constexpr int32_t ANIM_PALETTE_BYTES = 768;

// Run-length stream: a signed control byte c; c > 0 copies c bytes, c = 0 fills (count,
// value), other negative c skip c & 127, c = -128 reads a 16-bit word w: 0 ends the record,
// below 0x8000 skips, below 0xC000 copies w - 0x8000, else fills w - 0xC000 with the next byte.
constexpr uint16_t ANIM_LONG_COPY = 0x8000;
constexpr uint16_t ANIM_LONG_FILL = 0xC000;

// A large page's descriptor.
struct anim_page_t
{
    uint16_t first_record;
    uint16_t record_count;
    uint16_t byte_count;  // the records' bytes after the record-size table
};

// The caller's work area: byte arrays only, so it may start at any address (cache blocks do).
struct anim_work_t
{
    uint8_t unused[4];
    uint8_t header[ANIM_HEADER_COPY];
    uint8_t page_table[ANIM_MAX_PAGES * ANIM_PAGE_ENTRY_SIZE];
    uint8_t page_buffer[ANIM_PAGE_SIZE];  // the current page's record-size table and records
    uint8_t image[ANIM_IMAGE_SIZE];       // 320 columns by 200 rows, row by row
    uint8_t palette[ANIM_PALETTE_BYTES];  // red, green, blue, 8-bit components
};
static_assert(alignof(anim_work_t) == 1);
static_assert(sizeof(anim_work_t) <= ANIM_WORK_SIZE);

extern uint8_t anim_initialised;
extern anim_work_t* anim_work;     // the loaded animation's work area
extern const uint8_t* anim_file;   // its file image
extern int32_t anim_file_length;
extern int16_t anim_current_page;  // -1 none
extern anim_page_t anim_page;      // the current page's descriptor, from its copy in the file
extern int32_t anim_next_frame;    // the frame DrawFrame would decode next, -1 none

// Starts the animation of file (length bytes) in work; 0, or -1 with a message when the
// header, the page table or a page does not fit the file, or a frame lies in no page.
int32_t ANIMLIB_LoadAnim(void* work, const uint8_t* file, int32_t length);
// Forgets the animation (the memory is the caller's).
void ANIMLIB_FreeAnim();

// The header's record count.
int32_t ANIMLIB_NumFrames();
// The 768-byte RGB palette (8-bit components).
const uint8_t* ANIMLIB_GetPalette();
// The image after frames 0 .. n - 1, decoding on from the last call when n is not below it,
// else from frame 0 over the current image; null with a message when a frame is damaged.
uint8_t* ANIMLIB_DrawFrame(int32_t n);
// Decodes frame n over the image, making its page current; false with a message on damage.
bool ANIMLIB_drawframe(int32_t n);
// Decodes frame n of the current page over the image; false with a message on damage.
bool ANIMLIB_renderframe(int32_t n);

// No animation (start-up state, tests).
void animlib_reset();
