// The cut-scene player: the file read whole into a cache block behind the decoder's work
// area, shown as a picture tile turned on its side, frame by frame at the kind's pace, with
// the kind's sound cues. The file comes from outside: its length is checked against the cache
// before anything is read, and the decoder checks everything inside it.
#include <cstdio>

#include "Engine/src/archive.h"
#include "Engine/src/cache.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/tiles.h"
#include "game/front/animlib.h"
#include "game/front/screens.h"
#include "game/loop/settings.h"

static constexpr int32_t ONE = 65536;
static constexpr int16_t STOP_ALL = -1;  // a cue that stops every sound

struct cue_t
{
    int16_t frame;
    int16_t sound;
};

struct cue_list_t
{
    const cue_t* cues;
    int32_t count;
};

static const cue_t EPISODE_1_CUES[] = {{1, 91},   {26, 295}, {36, 296},  {54, 158}, {62, 297},
                                       {75, 298}, {81, 299}, {115, 300}, {124, 301}};
static const cue_t EPISODE_2_CUES[] = {{1, 308},  {98, 38},   {102, 158}, {102, 69},
                                       {124, 30}, {134, 29},  {158, 14}};
static const cue_t KIND_5_CUES[] = {{1, 244}, {19, 14}};
static const cue_t KIND_6_CUES[] = {{1, 363}, {7, 365}, {12, 364}, {26, 366}};
static const cue_t KIND_7_CUES[] = {{1, 392}, {12, 21}, {18, 367}, {34, 21}};
static const cue_t KIND_8_CUES[] = {{3, 48}, {35, 384}};
static const cue_t KIND_9_CUES[] = {{10, 368}};
static const cue_t KIND_10_CUES[] = {{11, 48}, {20, 384}, {39, 385}, {50, STOP_ALL}};

template <size_t N>
static cue_list_t list_of(const cue_t (&cues)[N])
{
    return cue_list_t{cues, static_cast<int32_t>(N)};
}

static cue_list_t cues_of(int32_t kind)
{
    switch (kind)
    {
    case 0:
    case 1:
    case 2:
    case 3:
        if (game_settings.episode == 1)
        {
            return list_of(EPISODE_1_CUES);
        }
        if (game_settings.episode == 2)
        {
            return list_of(EPISODE_2_CUES);
        }
        return cue_list_t{nullptr, 0};
    case 5:
        return list_of(KIND_5_CUES);
    case 6:
        return list_of(KIND_6_CUES);
    case 7:
        return list_of(KIND_7_CUES);
    case 8:
        return list_of(KIND_8_CUES);
    case 9:
        return list_of(KIND_9_CUES);
    case 10:
        return list_of(KIND_10_CUES);
    default:
        return cue_list_t{nullptr, 0};
    }
}

// Clock ticks from one frame to the next.
static int32_t frame_delay(int32_t kind)
{
    switch (kind)
    {
    case 5:
        return 9;
    case 6:
    case 10:
        return 14;
    case 7:
        return 18;
    case 9:
        return 10;
    default:
        return game_settings.episode == 1 ? 18 : 10;
    }
}

static void play_cues(int32_t kind, int32_t frame)
{
    cue_list_t list = cues_of(kind);
    for (int32_t i = 0; i < list.count; i++)
    {
        if (list.cues[i].frame != frame)
        {
            continue;
        }
        if (list.cues[i].sound == STOP_ALL)
        {
            screen_driver.stop_all_sounds();
        }
        else
        {
            screen_driver.play_sound(list.cues[i].sound);
        }
    }
}

// The scene is over: the decoder forgets it, the block may be evicted, and the tile no
// longer points into it.
static void end_scene(int16_t tile)
{
    ANIMLIB_FreeAnim();
    tile_lock[tile] = CUTSCENE_LOCK_DONE;
    tile_pixels[tile] = nullptr;
    tile_width[tile] = 0;
    tile_height[tile] = 0;
}

// Reads the file behind the work area of a block big enough for it; false with a message.
static bool read_into_block(const char* name, int handle, int32_t length, int16_t tile,
                            int32_t kind)
{
    if (length <= 0 || length > Cachesize - ANIM_WORK_SIZE)
    {
        std::printf("Cut scene %s not played: %d bytes do not fit the cache of %d bytes.\n", name,
                    length, Cachesize);
        return false;
    }
    int32_t needed = length + ANIM_WORK_SIZE;
    tile_lock[tile] = static_cast<uint8_t>(CUTSCENE_LOCK_BASE + kind);
    // A block of another tile, or one too small for this file, is given back for a new one.
    if (cutscene_block != nullptr && (cutscene_block_tile != tile || cutscene_block_size < needed))
    {
        release_cache_buffer(cutscene_block);
        cutscene_block = nullptr;
    }
    if (cutscene_block == nullptr)
    {
        ALLOCACHE(&cutscene_block, needed, &tile_lock[tile]);
        cutscene_block_size = needed;
        cutscene_block_tile = tile;
    }
    if (file_read(handle, cutscene_block + ANIM_WORK_SIZE, length) != length)
    {
        std::printf("Cut scene %s not played: the file could not be read whole.\n", name);
        return false;
    }
    return true;
}

cutscene_end_t play_cutscene(const char* name, int32_t kind)
{
    if (kind < 0 || kind >= CUTSCENE_KINDS || name == nullptr)
    {
        return CUTSCENE_REFUSED;
    }
    // 1.
    if (kind != 7 && kind != 9 && kind != 10 && kind != 11)
    {
        screen_driver.flush_keys();
    }
    if (screen_driver.key_waiting())
    {
        screen_driver.stop_all_sounds();
        return CUTSCENE_SKIPPED;
    }

    // 2.
    int handle = open_game_file(name, 0);
    if (handle < 0)
    {
        return CUTSCENE_MISSING;
    }
    const int16_t tile = static_cast<int16_t>(TILE_CUTSCENE_BASE - kind);
    const int32_t length = file_length(handle);
    bool read = read_into_block(name, handle, length, tile, kind);
    file_close(handle);
    if (!read || ANIMLIB_LoadAnim(cutscene_block, cutscene_block + ANIM_WORK_SIZE, length) < 0)
    {
        if (read)
        {
            std::printf("Cut scene %s not played: the animation is damaged.\n", name);
        }
        tile_lock[tile] = CUTSCENE_LOCK_DONE;
        return CUTSCENE_REFUSED;
    }
    const uint8_t* colours = ANIMLIB_GetPalette();
    for (int32_t i = 0; i < 768; i++)
    {
        cutscene_palette[i] = static_cast<uint8_t>(colours[i] >> 2);
    }
    set_screen_palette(cutscene_palette);
    // The image's rows are the tile's columns.
    tile_width[tile] = ANIM_HEIGHT;
    tile_height[tile] = ANIM_WIDTH;
    tile_anim[tile] = 0;

    // 3.-4.
    int32_t next = game_clock + CUTSCENE_FIRST_DELAY;
    int32_t frames = ANIMLIB_NumFrames();
    for (int32_t i = 1; i < frames; i++)
    {
        while (game_clock < next)
        {
            if (screen_driver.key_waiting())
            {
                end_scene(tile);
                return CUTSCENE_SKIPPED;
            }
            screen_driver.pump();
        }
        next += frame_delay(kind);
        uint8_t* image = ANIMLIB_DrawFrame(i);
        if (image == nullptr)
        {
            std::printf("Cut scene %s ended at its damaged frame %d.\n", name, i);
            end_scene(tile);
            return CUTSCENE_REFUSED;
        }
        tile_pixels[tile] = image;
        draw_screen_tile(0, 0, ONE, 512, tile, 0, 0, CUTSCENE_FLAGS, 0, 0, frame_width - 1,
                         frame_height - 1);
        flip_page();
        play_cues(kind, i);
    }

    // 5.
    end_scene(tile);
    return CUTSCENE_PLAYED;
}
