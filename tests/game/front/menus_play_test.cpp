// The sample game played with the menus alone: Escape opens the main menu, a new game enters
// the kit's first level, Escape in the game opens its menu, a save takes the view's picture
// and a typed name, a load asks for the named slot, and QUIT GAME ends the program with 0.
// Saved games themselves are another module's: here the menus' calls to them are printed,
// and the save picture is taken from the game's view.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "Engine/src/archive.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/engine.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/front/game_view.h"
#include "game/front/menus.h"
#include "game/front/overlays.h"
#include "game/loop/level.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"
#include "game/sim/sector_install.h"
#include "tests/Engine/src/render_fixture.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"

namespace
{

char script_text[SCRIPT_TEXT_SIZE];

void frame()
{
    game_clock += 4;
    run_deferred_actions();
    draw_game_view(view_player, 65536);
    draw_frame_overlays(65536);
}

void press(uint8_t scan)
{
    key_state[scan] = 1;
    last_scan = scan;
    key_waiting = 1;
    frame();
    key_state[scan] = 0;
    frame();
}

void keys(std::initializer_list<uint8_t> scans)
{
    for (uint8_t s : scans)
    {
        press(s);
    }
}

void say(const char* what)
{
    std::printf("%s: menu %d mode %d\n", what, current_menu, players[my_player].mode_flags);
    std::fflush(stdout);
}

void play(void* folder)
{
    if (chdir(static_cast<const char*>(folder)) != 0)
    {
        return;
    }
    set_game_dir(static_cast<const char*>(folder));
    if (open_archive((std::string(static_cast<const char*>(folder)) + "/sample.grp").c_str()) != 0)
    {
        std::printf("no archive\n");
        return;
    }
    keyboard_startup();
    start_engine();
    script_compile("GAME.CON", script_text, 0);
    load_art_header("tiles000.art");
    genspriteremaps();
    render_fixture_frame(320, 200);
    install_level_services();
    install_game_services();
    install_sector_logic();
    menu_seams.play_sound = nullptr;
    menu_seams.take_save_picture = []
    {
        capture_save_picture = 1;
        draw_game_view(my_player, 65536);
        std::printf("picture %s\n", capture_save_picture == 0 && tile_pixels[TILE_SAVE_PICTURE] != nullptr
                                         ? "taken"
                                         : "missing");
        capture_save_picture = 0;
    };
    menu_seams.save_game_to_slot = [](int32_t slot, const char* name)
    {
        std::printf("save %d named %s\n", slot, name);
        return 0;
    };
    menu_seams.read_save_header = [](int32_t slot, slot_header_t* h)
    {
        std::printf("header %d\n", slot);
        *h = slot_header_t{1, game_settings.episode, game_settings.level, game_settings.skill};
        return 0;
    };
    menu_seams.load_game_slot = [](int32_t slot)
    {
        std::printf("load %d\n", slot);
        players[my_player].mode_flags = PLAYER_MODE_GAME;
        return 0;
    };
    game_settings.player_count = 1;
    net_player_count = 1;
    my_player = 0;
    view_player = 0;
    // At the title, as the intro leaves the player: outside a game and no camera.
    players[0].mode_flags = 0;
    players[0].view_sprite = -1;

    press(KEY_ESCAPE);
    say("escape");
    keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
    std::printf("level %d of episode %d, skill %d, %d sectors, tics %d\n", game_settings.level,
                game_settings.episode, game_settings.skill, sector_count, tics_enabled);
    say("started");
    for (int i = 0; i < 10; i++)
    {
        frame();
    }
    press(KEY_ESCAPE);
    say("in the game");
    keys({KEY_DOWN, KEY_ENTER});
    frame();
    say("save list");
    keys({KEY_ENTER, 0x32, 0x17, 0x31, 0x12, KEY_ENTER});  // M I N E
    say("saved");
    std::printf("slot 0 named %s\n", game_settings.save_names[0]);
    // The game's menu opens on the row last chosen there.
    press(KEY_ESCAPE);
    keys({KEY_DOWN, KEY_ENTER, KEY_ENTER});
    say("load question");
    press(0x15);  // Y
    frame();
    say("loaded");
    std::printf("level %d of episode %d, skill %d, %d sectors, tics %d\n", game_settings.level,
                game_settings.episode, game_settings.skill, sector_count, tics_enabled);
    press(KEY_ESCAPE);
    keys({KEY_UP, KEY_UP, KEY_UP, KEY_ENTER});
    say("quit question");
    press(0x15);
    std::printf("still running\n");
}

}  // namespace

TEST(MenusPlay, StartSaveLoadAndQuitTheSampleGameWithTheMenusAlone)
{
    temp_dir_t dir;
    write_sample_archive(dir.file("sample.grp"));
    run_result_t r = run_in_child(play, const_cast<char*>(dir.path.c_str()));
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const char* expected[] = {
        "escape: menu 0 mode 1",
        "level 0 of episode 0, skill 2, ",
        "started: menu 110 mode 4",
        "in the game: menu 50 mode 5",
        "picture taken",
        "save list: menu 351 mode 5",
        "save 0 named MINE",
        "saved: menu 360 mode 4",
        "slot 0 named MINE",
        "header 0",
        "load question: menu 1000 mode 5",
        "load 0",
        "loaded: menu 1000 mode 4",
        "level 0 of episode 0, skill 2, ",
        "quit question: menu 502 mode 5",
    };
    size_t at = 0;
    for (const char* line : expected)
    {
        size_t found = r.output.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << r.output;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_EQ(r.output.find("still running"), std::string::npos);
    EXPECT_EQ(r.output.find(" 0 sectors"), std::string::npos);
}
