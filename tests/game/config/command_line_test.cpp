// The command line: a table of argument lists with the settings and lines each produces, and
// the ends of the run seen from outside (help, exit codes, the game folder's early effect).
#include "game/config/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "game/loop/settings.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"

namespace
{
// One row of the table: the arguments without the program name, the text they should print, and a
// check of the globals that runs straight after the parse.
struct LineCase
{
    std::vector<std::string> args;
    // Compared as a whole, so an empty string claims that the options print nothing of their own.
    std::string printed;  // after the "Commands:" line
    // Captures nothing: the checks read globals, which the next row's reset clears. An empty body
    // marks a row where only the printed text counts.
    std::function<void()> check;
};

// A reference, not a copy, so a check sees the settings as the parse has just left them.
const game_settings_t& S = game_settings;

// Compares MAX_WEAPON_ORDER entries by index without looking at the size of the list, so a row has
// to spell out the whole order, including the entries that the option did not name.
void weapon_order_is(const std::vector<int32_t>& want)
{
    for (int i = 0; i < MAX_WEAPON_ORDER; i++)
    {
        EXPECT_EQ(S.weapon_order[i], want[i]) << "entry " << i;
    }
}
}

// Settings, options and archives are globals of the test process, so they are reset both before
// and after a test.
class CommandLine : public ::testing::Test
{
protected:
    // The table test also calls this before each row, so it must work any number of times within
    // one test.
    void SetUp() override
    {
        settings_reset();
        command_line_reset();
        archive_reset();
    }
    void TearDown() override
    {
        SetUp();
    }
};

// Parses each row from fresh globals, then compares both the full output and the resulting
// settings. A row with several options also shows how a later one acts on what an earlier one set.
TEST_F(CommandLine, OptionsAndTheSettingsTheyProduce)
{
    const LineCase cases[] = {
        {{}, "", [] {
             // With no arguments nothing is parsed, so this row pins the defaults that other rows
             // rely on, such as skill 2 after an ignored option.
             EXPECT_EQ(S.skill, 2);
             EXPECT_EQ(S.chosen_skill, 2);
             EXPECT_EQ(S.show_messages, 1);
             EXPECT_EQ(S.start_action, 0);
         }},
        {{"/l12"}, "", [] {
             // Accepted without a message and stored as level index 0. Only start_action tells
             // this apart from the ignored /l0 below, which leaves it at 0.
             EXPECT_EQ(S.chosen_level, 0);
             EXPECT_EQ(S.start_action, 1);
         }},
        {{"/L5"}, "", [] {
             // Levels are typed from 1 and stored from 0, so 5 becomes 4. The capital letter shows
             // that the case of a slash option does not matter.
             EXPECT_EQ(S.chosen_level, 4);
             EXPECT_EQ(S.level, 4);
         }},
        {{"/l0"}, "Option /l0 is out of range (levels 1-11): ignored.\n", [] {
             EXPECT_EQ(S.chosen_level, 0);
             EXPECT_EQ(S.start_action, 0);
         }},
        {{"/l"}, "Option /l is out of range (levels 1-11): ignored.\n", [] {}},
        {{"/v2"}, "", [] {
             // Volumes also count from 1 on the command line and from 0 in the settings: 2 becomes
             // 1.
             EXPECT_EQ(S.chosen_episode, 1);
             EXPECT_EQ(S.episode, 1);
             EXPECT_EQ(S.start_action, 1);
         }},
        {{"/v0", "/v5"}, "Option /v0 is out of range (volumes 1-4): ignored.\n"
                         "Option /v5 is out of range (volumes 1-4): ignored.\n",
         [] { EXPECT_EQ(S.start_action, 0); }},
        {{"/s4"}, "", [] {
             // Skill is stored as typed, unlike level and volume. Skill 4 also turns monster
             // respawn on, for the running game and for the chosen setup.
             EXPECT_EQ(S.skill, 4);
             EXPECT_EQ(S.chosen_respawn_monsters, 1);
             EXPECT_EQ(S.respawn_monsters, 1);
         }},
        {{"/s7"}, "", [] { EXPECT_EQ(S.chosen_skill, 2); }},
        {{"/s-1"}, "Option /s-1 is out of range (skills 1-4): ignored.\n",
         [] { EXPECT_EQ(S.skill, 2); }},
        {{"/u34"}, "Using favorite weapon order(s).\n",
         [] { weapon_order_is({3, 4, 2, 2, 2, 2, 2, 2, 2, 1}); }},
        {{"/u123456789012"}, "Using favorite weapon order(s).\n",
         [] { weapon_order_is({1, 2, 3, 4, 5, 6, 7, 8, 9, 0}); }},
        {{"/u"}, "Using default weapon orders.\n", [] { weapon_order_is({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }},
        {{"/u3x"}, "Option /u3x is out of range (digits 0-9): ignored.\n",
         [] { weapon_order_is({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }},
        {{"/ma"}, "", [] {
             EXPECT_EQ(S.chosen_monsters_off, 0);
             EXPECT_EQ(S.skill, 2);
         }},
        {{"/mx"}, "Monsters off.\n", [] {
             // Turning monsters off also takes both skill values from their default of 2 down to
             // 0.
             EXPECT_EQ(S.chosen_monsters_off, 1);
             EXPECT_EQ(S.skill, 0);
             EXPECT_EQ(S.chosen_skill, 0);
         }},
        {{"/q"}, "Fake multiplayer mode.\n", [] {
             // Without a number /q counts as one player; the fake count of 1 is what differs from
             // a plain start, where it is 0.
             EXPECT_EQ(S.fake_player_count, 1);
             EXPECT_EQ(S.player_count, 1);
         }},
        {{"/c2", "/q4"}, "Cooperative play.\nFake multiplayer mode.\n", [] {
             EXPECT_EQ(S.fake_player_count, 4);
             EXPECT_EQ(S.player_count, 4);
             // Alone, /c2 gives mode 1, as a later row shows; the /q4 after it puts the mode back
             // to 0, so the order of the two options matters.
             EXPECT_EQ(S.chosen_game_mode, 0);
             // One sum stands for eight flags: with each flag at 0 or 1, only all eight set can
             // give 8.
             EXPECT_EQ(S.respawn_markers + S.chosen_respawn_markers + S.respawn_monsters +
                           S.chosen_respawn_monsters + S.respawn_items + S.chosen_respawn_items +
                           S.respawn_inventory + S.chosen_respawn_inventory,
                       8);
         }},
        {{"/q20"}, "Fake multiplayer mode.\n", [] { EXPECT_EQ(S.player_count, 3); }},
        {{"/qx"}, "Fake multiplayer mode.\n", [] {
             // A letter in place of the number is taken like a bare /q, not refused like /q0.
             EXPECT_EQ(S.fake_player_count, 1);
             EXPECT_EQ(S.player_count, 1);
         }},
        {{"/q0", "/q17"}, "Option /q0 is out of range (2-16 players): ignored.\n"
                          "Option /q17 is out of range (2-16 players): ignored.\n",
         [] {
             // A refused count must leave no trace, so the fake count stays 0 as well.
             EXPECT_EQ(S.player_count, 1);
             EXPECT_EQ(S.fake_player_count, 0);
         }},
        {{"/c2"}, "Cooperative play.\n", [] { EXPECT_EQ(S.chosen_game_mode, 1); }},
        {{"/c3", "/c9"}, "Braxmatch (no spawn).\nBraxmatch (spawn).\n",
         [] { EXPECT_EQ(S.chosen_game_mode, 0); }},
        {{"/dintro"}, "Play demo intro.dmo.\n", [] { EXPECT_STREQ(demo_file_name, "intro.dmo"); }},
        {{"/dold.d/take"}, "Play demo old.d/take.dmo.\n",
         [] { EXPECT_STREQ(demo_file_name, "old.d/take.dmo"); }},
        {{"/f4"}, "", [] { EXPECT_EQ(tics_per_packet, 4); }},
        {{"/f3"}, "", [] { EXPECT_EQ(tics_per_packet, 1); }},
        {{"/i0", "/i7"}, "Network Mode 0\nNetwork Mode 0\n", [] { EXPECT_EQ(net_mode, 0); }},
        {{"/I"}, "Network Mode 255\n", [] { EXPECT_EQ(net_mode, 255); }},
        {{"/t2"}, "Respawn on.\n", [] {
             EXPECT_EQ(S.chosen_respawn_items, 1);
             EXPECT_EQ(S.chosen_respawn_monsters, 0);
         }},
        {{"/tx"}, "Respawn on.\n", [] {
             // Three flags summed: x sets items, monsters and inventory together, where /t2 sets
             // items alone.
             EXPECT_EQ(S.chosen_respawn_items + S.chosen_respawn_monsters + S.chosen_respawn_inventory, 3);
         }},
        {{"/r", "/a", "/w", "/z", "/3"}, "Demo record mode on.\nOther player AI.\n", [] {
             EXPECT_EQ(S.chosen_record, 1);
             EXPECT_EQ(S.player_ai, 1);
             EXPECT_EQ(S.show_coordinates, 1);
             EXPECT_EQ(option_heap_line, 1);
             EXPECT_EQ(S.start_action, 5);
         }},
        {{"/ns", "/NM"}, "Sound off.\nMusic off.\n", [] {
             // Slash options ignore case, as /NM shows. Dash options do not: -MAP further down
             // leaves the map name empty.
             EXPECT_EQ(option_sound_off, 1);
             EXPECT_EQ(option_music_off, 1);
         }},
        {{"-map", "E1L1"}, "Using level: 'E1L1.map'.\n", [] { EXPECT_STREQ(user_map_name, "E1L1.map"); }},
        {{"-map", "/abs/my.lvl"}, "Using level: '/abs/my.lvl'.\n",
         [] { EXPECT_STREQ(user_map_name, "/abs/my.lvl"); }},
        {{"-map"}, "Option -map needs a value: ignored.\n", [] { EXPECT_STREQ(user_map_name, ""); }},
        {{"-MAP", "x"}, "", [] { EXPECT_STREQ(user_map_name, ""); }},
        {{"-net", "/s1"}, "", [] {
             EXPECT_EQ(S.respawn_markers, 1);
             EXPECT_EQ(S.chosen_respawn_markers, 1);
             EXPECT_EQ(S.skill, 2);  // the file name is no option
         }},
        {{"-net"}, "Option -net needs a value: ignored.\n", [] {
             // With no value behind it -net is ignored as a whole, so neither marker flag may be
             // set.
             EXPECT_EQ(S.respawn_markers, 0);
             EXPECT_EQ(S.chosen_respawn_markers, 0);
         }},
        {{"-game_dir", "/tmp/g", "-stun", "-name", "?X"}, "", [] {
             // The value ?X must be taken by -name. Read as an argument of its own, a leading
             // question mark would print the help and end the run.
             EXPECT_STREQ(game_dir(), "/tmp/g");
             EXPECT_EQ(stun_mode, 1);
         }},
        {{"/gnothere"}, "Could not find group file nothere.grp.\n", [] { EXPECT_EQ(archive_count, 0); }},
        {{"plain", "words"}, "", [] {}},
    };
    for (const LineCase& c : cases)
    {
        // Without this a row would inherit earlier results, for example skill 0 left by /mx.
        SetUp();
        std::vector<std::string> args = {"brax3d"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Points into the strings of args, so args must not grow or change once these pointers are
        // taken.
        std::vector<char*> argv;
        std::string commands = "Commands: ";
        for (std::string& a : args)
        {
            argv.push_back(a.data());
        }
        // The echo skips the program name and puts a space after each argument: /c2 and /q4 give
        // "Commands: /c2 /q4 " and then the line end.
        for (size_t i = 1; i < args.size(); i++)
        {
            commands += args[i] + " ";
        }
        // The list ends in a null pointer, as for a real main, but the count passed below comes
        // from args and leaves it out.
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        parse_command_line(static_cast<int>(args.size()), argv.data());
        std::string out = testing::internal::GetCapturedStdout();
        // Names the row in a failure, also when it comes from inside the row's check.
        SCOPED_TRACE(commands);
        EXPECT_EQ(out, commands + "\n" + c.printed);
        c.check();
    }
}

// The folder must be known before the full parse runs, so a scan of its own looks for -game_dir
// alone. The trailing -map without a value must not upset it.
TEST_F(CommandLine, GameFolderIsKnownBeforeTheArchiveSearch)
{
    std::vector<std::string> args = {"brax3d", "/l3", "-game_dir", "data", "-map"};
    std::vector<char*> argv;
    for (std::string& a : args)
    {
        argv.push_back(a.data());
    }
    // No null pointer is added here, so the count is the only end of the list.
    prescan_game_dir(static_cast<int>(argv.size()), argv.data());
    EXPECT_STREQ(game_dir(), "data");

    // As the value of another long option it is no option, for the walker nor here.
    archive_reset();
    std::vector<std::string> valued = {"brax3d", "-map", "-game_dir", "elsewhere"};
    std::vector<char*> valued_argv;
    for (std::string& a : valued)
    {
        valued_argv.push_back(a.data());
    }
    prescan_game_dir(static_cast<int>(valued_argv.size()), valued_argv.data());
    // The reset above cleared "data", so an empty name means that this scan stored nothing.
    EXPECT_STREQ(game_dir(), "");
}

namespace
{
// A folder whose base archive is a known edition, so that no question is asked.
void make_base_archive(const std::string& path)
{
    // With this value the program reports SHAREWARE 1.3D, the text that the folder test below
    // looks for.
    write_sample_archive(path, {}, 0x983AD923u);
}

// The complete help, compared character by character, so a change to the program's help must be
// repeated here. BRAX3D_EXE is joined to its neighbours at compile time and has to be a string
// literal.
std::string help_text()
{
    return "Command line help.  " BRAX3D_EXE " [/flags...]\n"
           " ?, /?         This help message\n"
           " /l##          Level (1-11)\n"
           " /v#           Volume (1-4)\n"
           " /s#           Skill (1-4)\n"
           " /r            Record demo\n"
           " /dFILE        Start to play demo FILE\n"
           " /m            No monsters\n"
           " /ns           No sound\n"
           " /nm           No music\n"
           " /t#           Respawn, 1 = Monsters, 2 = Items, 3 = Inventory, x = All\n"
           " /c#           MP mode, 1 = BraxMatch(spawn), 2 = Coop, 3 = Braxmatch(no spawn)\n"
           " /q#           Fake multiplayer (2-8 players)\n"
           " /a            Use player AI (fake multiplayer only)\n"
           " /i#           Network mode (1/0) (multiplayer only) (default == 1)\n"
           " /f#           Send fewer packets (1, 2, 4) (multiplayer only)\n"
           " /gFILE, /g... Use multiple group files (must be last on command line)\n"
           " /xFILE        Compile FILE (default GAME.CON)\n"
           " /u#########   User's favorite weapon order (default: 3425689071)\n"
           " /#            Load and run a game (slot 0-9)\n"
           " /z            Skip memory check\n"
           " -map FILE     Use a map FILE\n"
           " -name NAME    Foward NAME\n"
           " -net          Net mode game\n";
}

// What the run printed from its "Commands:" line on.
std::string from_commands(const std::string& out)
{
    size_t at = out.find("Commands: ");
    // With no such line the whole output comes back behind a marker. The comparison then fails and
    // shows what was printed, where substr would throw.
    return at == std::string::npos ? "(no Commands line) " + out : out.substr(at);
}
}

// Runs the real program as a child, because these options end the process and the exit code is
// part of the result. Help that was asked for exits with 0; an unknown option prints the same help
// but exits with 1.
TEST(CommandLineRun, EndsOfTheRunSeenFromOutside)
{
    temp_dir_t dir;
    make_base_archive(dir.file("brax3d.grp"));
    // An empty script is enough, since the /? after it ends the run.
    write_text(dir.file("MINE.CON"), "");
    struct Case
    {
        std::vector<std::string> args;
        // Answers for a question. In "qY" the q is no answer and is passed over; only the Y
        // appears in the output.
        std::string input;
        std::string printed;  // from the Commands line; "*" marks a prefix
        int code;
    };
    const Case cases[] = {
        {{"/?"}, "", "Commands: /? \n" + help_text(), 0},
        {{"?x"}, "", "Commands: ?x \n" + help_text(), 0},
        {{"/k"}, "", "Commands: /k \n" + help_text(), 1},
        {{"/nx"}, "", "Commands: /nx \n" + help_text(), 1},
        {{"/j"}, "",
         "Commands: /j \nThis port has a auto adaptive version system. All versions supported, "
         "simply change your brax3d.grp\n",
         0},
        {{"/xnone.con"}, "", "Commands: /xnone.con \nCould not find con file 'none.con'.\n", 1},
        {{"/xMINE.CON", "/?"}, "", "Commands: /xMINE.CON /? \nUsing con file: 'MINE.CON'\n" + help_text(), 0},
        {{"/disableautoaim", "/?"}, "qY",
         "Commands: /disableautoaim /? \n"
         "\nThe Host used the /disableautoaim option to turn your Weapon AutoAim OFF\n"
         "Playing without AutoAim is usually extremely difficult and can make boring\n"
         "games ruining Brax's playability. Brax3D was not designed to play with\n"
         "AutoAim OFF like in modern FPS.\n\n"
         "Do you authorize the HOST to turn your AutoAim OFF (Y/N)? Y \n" + help_text(),
         0},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> argv = {BRAX3D_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        run_result_t r = run_program(argv, dir.path, c.input);
        // Earlier start-up output is cut off, so the cases do not depend on it.
        EXPECT_EQ(from_commands(r.output), c.printed) << c.args[0];
        EXPECT_EQ(r.exit_code, c.code) << c.args[0];
    }
}

// The run starts in an empty subfolder while the archive lies in its parent, so only the option
// can lead to it.
TEST(CommandLineRun, GameFolderOptionFindsTheBaseArchive)
{
    temp_dir_t dir;
    // Not the plain brax3d.grp, so the search must work by the pattern brax3d*.grp.
    make_base_archive(dir.file("brax3d_in_folder.grp"));
    std::string sub = dir.path + "/run";
    std::filesystem::create_directories(sub);
    // The /? ends the run once the archive has been found and named.
    run_result_t r = run_program({BRAX3D_EXE, "-game_dir", dir.path, "/?"}, sub, "");
    EXPECT_NE(r.output.find("Searching '" + dir.path + "/brax3d*.grp':"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("GRP identified as: SHAREWARE 1.3D"), std::string::npos) << r.output;
    EXPECT_EQ(r.exit_code, 0);
}
