/*
 * Gives the render tools a running engine: a scratch folder, a small archive of kit data, a map
 * with its poses, and a frame in memory that can be written out as a bitmap. The tools call for
 * the folder, then the start, then maps and frames as often as they like. The folder and the frame
 * are file-wide state, so there is one of each at a time.
 */
#include "tools/render/render_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Engine/src/archive.h"
#include "Engine/src/display/display.h"
#include "Engine/src/engine.h"
#include "Engine/src/frame.h"
#include "Engine/src/map.h"
#include "Engine/src/palette.h"
#include "Engine/src/pixels.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"

// The engine draws straight into this buffer, so it has to outlive the drawing.
static std::vector<uint8_t> frame;
static std::string scratch_dir;

static void remove_scratch()
{
    if (!scratch_dir.empty())
    {
        // With an error code a failed removal does not throw, which matters while the program is
        // exiting.
        std::error_code ec;
        std::filesystem::remove_all(scratch_dir, ec);
        scratch_dir.clear();
    }
}

std::string render_setup_scratch(const char* tool)
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string tmpl = (ec ? std::string("/tmp") : base.string()) + "/" + tool + "_XXXXXX";
    // Replaces the six X's in place, hence the writable string.
    if (mkdtemp(tmpl.data()) == nullptr)
    {
        return "";
    }
    // The name is empty only before the first folder is made, so the exit handler is registered
    // once; a later call deletes the earlier folder instead.
    if (scratch_dir.empty())
    {
        std::atexit(remove_scratch);
    }
    remove_scratch();
    scratch_dir = tmpl;
    return scratch_dir;
}

bool render_setup_start(const std::string& dir)
{
    kit_t kit;
    make_kit_tables(kit);
    make_kit_palette(kit);
    make_kit_art(kit);
    std::string path = dir + "/render_data.grp";
    if (!write_file(path, grp_build(kit.members)) || open_archive(path.c_str()) < 0)
    {
        return false;
    }
    start_engine();
    return load_art_header("tiles000.art") == 0;
}

// The whole sample data set, made once when a member other than a render map is asked for.
static const kit_t& sample_kit()
{
    static kit_t kit;
    // Built on the first call and reused afterwards.
    if (kit.members.empty())
    {
        kit_build_sample(kit);
    }
    return kit;
}

// A name is looked up among the render maps, then among the sample members, and otherwise goes to
// load_map unchanged as a path. Kit maps are written into the folder on each load.
bool render_setup_load(const std::string& dir, const std::string& name,
                       std::vector<kit_pose_t>* poses)
{
    std::string path = name;
    poses->clear();
    bool found = false;
    for (const kit_render_map_t& m : kit_render_maps())
    {
        if (m.name == name)
        {
            path = dir + "/" + name;
            if (!write_file(path, map_bytes(m.map)))
            {
                return false;
            }
            *poses = m.poses;
            found = true;
        }
    }
    // A name with a slash can only be a file, so the sample kit is not built for it.
    if (!found && name.find('/') == std::string::npos)
    {
        for (const kit_member_t& m : sample_kit().members)
        {
            if (m.name == name)
            {
                path = dir + "/" + name;
                if (!write_file(path, m.bytes))
                {
                    return false;
                }
            }
        }
    }
    int32_t x, y, z;
    int16_t angle, sector;
    if (load_map(path.c_str(), &x, &y, &z, &angle, &sector) != 0)
    {
        return false;
    }
    // Only render maps bring poses; other maps get one from their own start position.
    if (poses->empty())
    {
        poses->push_back(kit_pose_t{x, y, z, angle, 100, sector});
    }
    return true;
}

void render_setup_frame(int32_t w, int32_t h)
{
    // Resizing can move the buffer, so it is attached again each time. Rows lie w bytes apart
    // without padding, which the bitmap writer relies on.
    frame.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    attach_frame(frame.data(), w, h, w);
}

// Low byte first: 1078 in 4 bytes becomes 36 04 00 00 in hex.
static void put(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
    {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

bool render_setup_write_bmp(const std::string& path)
{
    // Bitmap rows fill whole groups of four bytes: a width of 321 gives 324, and 320 stays 320.
    uint32_t row = static_cast<uint32_t>(frame_width + 3) & ~3u;
    // File header, info header and 256 palette entries of 4 bytes: the pixels start at byte 1078.
    uint32_t data_at = 14 + 40 + 1024;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put(b, data_at + row * static_cast<uint32_t>(frame_height), 4);
    put(b, 0, 4);
    put(b, data_at, 4);
    put(b, 40, 4);
    put(b, static_cast<uint32_t>(frame_width), 4);
    put(b, static_cast<uint32_t>(frame_height), 4);
    put(b, 1, 2);
    put(b, 8, 2);
    put(b, 0, 4);
    put(b, row * static_cast<uint32_t>(frame_height), 4);
    put(b, 2835, 4);
    put(b, 2835, 4);
    put(b, 256, 4);
    put(b, 0, 4);
    for (int i = 0; i < 256; i++)
    {
        // palette.dat components are 0..63
        b.push_back(static_cast<uint8_t>(base_palette[i * 3 + 2] << 2));
        b.push_back(static_cast<uint8_t>(base_palette[i * 3 + 1] << 2));
        // Entries are stored blue, green, red, zero; the shift turns 63 into 252.
        b.push_back(static_cast<uint8_t>(base_palette[i * 3] << 2));
        b.push_back(0);
    }
    // A positive height in the header means the bottom row comes first.
    for (int32_t y = frame_height - 1; y >= 0; y--)
    {
        const uint8_t* p = frame.data() + static_cast<size_t>(y) * static_cast<size_t>(frame_width);
        b.insert(b.end(), p, p + frame_width);
        b.insert(b.end(), row - static_cast<uint32_t>(frame_width), 0);
    }
    return write_file(path, b);
}
