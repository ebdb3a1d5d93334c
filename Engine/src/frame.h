// The drawing target the engine draws into: its pixels, pitch and row table. Attaching a
// target sets all of them together with what depends on them (the pixel routines' pitch, the
// renderer's view tables and the view window); the display driver, the view's tile targets,
// the tests and the tools all attach through here. Owns the frame variables.
#pragma once

#include <cstdint>

// Room for the rows of the largest frame and of any tile made the drawing target.
constexpr int ROW_OFFSET_CAPACITY = 32768 + 1;

// Frame targets of frame_target_kind.
constexpr uint8_t TARGET_DISPLAY = 1;
constexpr uint8_t TARGET_TILE = 2;

// The engine's frame: palette indexes, row r at frame_pixels + row_offset[r].
extern uint8_t* frame_pixels;
extern int32_t frame_pitch;
extern int32_t frame_width;
extern int32_t frame_height;
extern int32_t row_offset[ROW_OFFSET_CAPACITY];
extern uint8_t frame_target_kind;

// Row r of from..to (those within the table) starts r * pitch bytes in.
void set_row_offsets(int32_t from, int32_t to, int32_t pitch);

// Makes pixels (width x height, rows pitch bytes apart) the frame: the frame variables, the
// row table for rows 0..height, the pixel routines' pitch, the renderer's view tables out of
// date, and the view window the whole frame. The target kind is left as it is.
void attach_frame(uint8_t* pixels, int32_t width, int32_t height, int32_t pitch);

// No frame, rows and kind cleared (start-up state, tests).
void frame_reset();
