// The console's Name and the chat in a two-player game of two copies of the program on
// loopback: the first copy renames its player on the console and sends a chat line, the
// second takes a screenshot, whose file name must hold the new name and whose picture the
// chat line drawn as the message lines draw it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/src/frame.h"
#include "game/front/text.h"
#include "game/loop/local_keys.h"
#include "game/loop/settings.h"
#include "tests/Engine/src/net/net_fixture.h"
#include "tests/Engine/src/render_fixture.h"
#include "tests/game/front/screen_frame.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"

namespace
{
constexpr int END_TICS = 360;
constexpr int TICK_RATE = 480;  // 120 tics a second
constexpr int RUN_TIMEOUT_S = 120;
constexpr const char* CHAT_LINE = "ZED: HI";

// Scan codes.
constexpr int GRAVE = 0x29;
constexpr int ENTER = 0x1C;
constexpr int SPACE = 0x39;
constexpr int F12 = 0x58;
constexpr int T = 0x14;

int letter_scan(char c)
{
    switch (c)
    {
    case 'A': return 0x1E;
    case 'D': return 0x20;
    case 'E': return 0x12;
    case 'H': return 0x23;
    case 'I': return 0x17;
    case 'M': return 0x32;
    case 'N': return 0x31;
    case 'Z': return 0x2C;
    default: return SPACE;
    }
}

// A key pressed at a tic and let go four tics later; a frame comes between any two keys.
void tap(std::string& script, int tic, int scan)
{
    script += std::to_string(tic) + " " + std::to_string(scan) + " down\n";
    script += std::to_string(tic + 4) + " " + std::to_string(scan) + " up\n";
}

std::string sender_keys()
{
    std::string s;
    tap(s, 60, GRAVE);
    int tic = 80;
    for (char c : std::string("NAME ZED"))
    {
        tap(s, tic, letter_scan(c));
        tic += 10;
    }
    tap(s, tic, ENTER);
    tap(s, tic + 15, GRAVE);
    tap(s, 200, T);
    tap(s, 215, letter_scan('H'));
    tap(s, 225, letter_scan('I'));
    tap(s, 235, ENTER);
    return s;
}

struct ink_t
{
    int32_t x, y;
    uint8_t colour;
};

// The pixels the message lines give the chat line on a screen with the status bar: drawn over
// two different fills in a frame of the screenshot's size, what is the same in both.
std::vector<ink_t> chat_line_ink(int32_t width, int32_t height)
{
    screen_test_t t;
    render_fixture_frame(width, height);
    std::vector<std::vector<uint8_t>> frames;
    for (uint8_t fill : {uint8_t{0}, uint8_t{255}})
    {
        std::fill(frame_pixels, frame_pixels + frame_width * frame_height, fill);
        text_reset();
        add_message_line(CHAT_LINE);
        game_settings.show_messages = 1;
        game_settings.screen_size = 4;
        draw_message_lines();
        frames.push_back(t.pixels());
    }
    std::vector<ink_t> ink;
    for (int32_t i = 0; i < frame_width * frame_height; i++)
    {
        if (frames[0][i] == frames[1][i] && frames[0][i] != 0 && frames[0][i] != 255)
        {
            ink.push_back({i % frame_width, i / frame_width, frames[0][i]});
        }
    }
    return ink;
}

// True when the 8-bit picture holds every pixel of the ink.
bool shows(const SDL_Surface* shot, const std::vector<ink_t>& ink)
{
    const auto* p = static_cast<const uint8_t*>(shot->pixels);
    for (const ink_t& k : ink)
    {
        if (k.x >= shot->w || k.y >= shot->h || p[k.y * shot->pitch + k.x] != k.colour)
        {
            return false;
        }
    }
    return true;
}

std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str()))
    {
        while (dirent* e = readdir(d))
        {
            if (e->d_name[0] != '.')
            {
                names.push_back(e->d_name);
            }
        }
        closedir(d);
    }
    return names;
}

TEST(NetChat, TheConsolesNameAndTheChatReachTheOtherCopy)
{
    std::vector<std::unique_ptr<temp_dir_t>> dirs;
    std::vector<uint16_t> ports = free_ports(2);
    const std::string keys[2] = {sender_keys(), [] {
                                     std::string s;
                                     tap(s, 300, F12);
                                     return s;
                                 }()};
    for (int i = 0; i < 2; i++)
    {
        dirs.push_back(std::make_unique<temp_dir_t>());
        write_sample_archive(dirs[i]->file("brax3d_kit.grp"));
        write_text(dirs[i]->file("net.cfg"), mesh_config(ports, i));
        write_text(dirs[i]->file("brax3d.cfg"),
                   "[Comm Setup]\nPlayerName = \"Copy" +
                       std::to_string(i) + "\"\n");
        write_text(dirs[i]->file("keys.txt"), keys[i]);
    }
    run_result_t results[2];
    std::vector<std::thread> runs;
    for (int i = 0; i < 2; i++)
    {
        runs.emplace_back([&, i] {
            results[i] = run_program_env({BRAX3D_EXE, "-map", "WORKS1.MAP", "-net", "net.cfg"}, dirs[i]->path, "",
                                         {"BRAX3D_END_TICS=" + std::to_string(END_TICS),
                                          "BRAX3D_KEYS=" + dirs[i]->file("keys.txt"),
                                          "BRAX3D_TICK_RATE=" + std::to_string(TICK_RATE)},
                                         RUN_TIMEOUT_S);
        });
    }
    for (std::thread& t : runs)
    {
        t.join();
    }
    for (int i = 0; i < 2; i++)
    {
        ASSERT_EQ(results[i].exit_code, 0) << "copy " << i << ":\n" << results[i].output << results[i].errors;
    }

    const std::string folder = dirs[1]->file(SCREENSHOT_FOLDER);
    std::vector<std::string> shots = files_in(folder);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NE(shots[0].find("ZED("), std::string::npos) << shots[0];
    SDL_Surface* shot = SDL_LoadBMP((folder + "/" + shots[0]).c_str());
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    ASSERT_EQ(shot->format->BytesPerPixel, 1);
    const std::vector<ink_t> ink = chat_line_ink(shot->w, shot->h);
    ASSERT_GT(ink.size(), 20u) << "the chat line draws";
    EXPECT_TRUE(shows(shot, ink)) << "the chat line \"" << CHAT_LINE << "\" on the second copy";
    SDL_FreeSurface(shot);
}

}  // namespace
