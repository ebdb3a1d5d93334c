// The built program, run on folders of kit-made archives: printed lines and exit codes.
#include "game/loop/startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

#include "Engine/src/display/display.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/sys/hooks.h"
#include "game/loop/settings.h"
#include "game/loop/utils.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"

// The opening that a run with no extra arguments prints, up to the echo of argument 0. BRAX3D_EXE
// is a string literal joined in at compile time, and the runs pass the same path as their first
// argument, so the two agree.
static const std::string BANNER = "*** Morvane BraxHarlo3D v1.0 ***\n\nARG 0: " BRAX3D_EXE "\n";

// Returns the archive's size as decimal text, ready to be pasted into the expected "Found GRP"
// lines. The callers pass as force_crc the checksum by which start-up is to recognise the edition,
// or fail to.
static std::string make_archive(const temp_dir_t& dir, const std::string& name, const std::string& body,
                                uint32_t force_crc = 0)
{
    size_t size = write_sample_archive(dir.file(name), {{"BODY.TXT", std::vector<uint8_t>(body.begin(), body.end())}},
                                       force_crc);
    return std::to_string(size);
}

// The checksum is expected in upper-case hex without leading zeros: 0x00C0FFEE shows as C0FFEE.
// The text ends at the prompt with no newline, because the echoed answer follows on the same line.
static std::string unknown_warning(const std::string& crc)
{
    return "The content of your original BASE *.GRP is corrupted. CRC=" + crc +
           "\nYou may run in troubles. Official GRP are:\n\n"
           "SHAREWARE 1.3D -> CRC32=983AD923  Size=11035779 bytes\n"
           "FULL 1.3D      -> CRC32=BBC9CE44  Size=26524524 bytes\n"
           "KORVANITE 1.4  -> CRC32=F514A6AC  Size=44348015 bytes\n"
           "ZIRKEN 1.5     -> CRC32=FD3DCFF1  Size=44356548 bytes\n"
           "\nYou should try to get one of these GRP only as a base GRP\n"
           "Do you want to continue anyway? (Y/N): ";
}

// substr cuts at the end of a short output, so a run that printed too little fails the comparison
// instead of throwing. The whole output is shown on failure, since the part after the prefix often
// holds the reason.
static void expect_starts_with(const std::string& out, const std::string& prefix)
{
    EXPECT_EQ(out.substr(0, prefix.size()), prefix) << "whole output:\n" << out;
}

TEST(Startup, KnownEditionIsIdentifiedWithoutQuestion)
{
    temp_dir_t dir;
    std::string size = make_archive(dir, "brax3d_one.grp", "one", 0xBBC9CE44u);
    run_result_t r = run_program({BRAX3D_EXE}, dir.path, "");
    // The edition name is padded to 14 characters, the length of "SHAREWARE 1.3D", hence the five
    // blanks after "FULL 1.3D". With a single archive in the folder the chooser is skipped and
    // loading starts at once.
    expect_starts_with(r.output, BANNER + "Searching 'brax3d*.grp':\n\nFound GRP #1:\t" + size +
                                     " Bytes\t brax3d_one.grp \nLoading ./brax3d_one.grp ...\n"
                                     "GRP identified as: FULL 1.3D     \n");
    EXPECT_EQ(r.output.find("Do you want"), std::string::npos);
    EXPECT_EQ(r.exit_code, 0);
}

TEST(Startup, UnknownEditionAsksYesOrNo)
{
    temp_dir_t dir;
    make_archive(dir, "brax3d_x.grp", "data", 0x00C0FFEEu);
    struct Case
    {
        std::string input;
        std::string after;
        // A refusal is an orderly end and also gives 0, so the exit code can't tell yes from no;
        // the echoed text has to.
        int code;
    };
    const Case cases[] = {
        {"xY", "y\n", 0},  // other keys are ignored, the answer echoes in lower case
        {"N", "n\n", 0},
        {"", "\nNo answer on standard input: taken as a refusal.\n", 0},
    };
    for (const Case& c : cases)
    {
        run_result_t r = run_program({BRAX3D_EXE}, dir.path, c.input);
        // The comparison starts at the "Loading" line, so the banner and the listing with its file
        // size need not be rebuilt here.
        std::string head = "Loading ./brax3d_x.grp ...\n" + unknown_warning("C0FFEE") + c.after;
        size_t at = r.output.find("Loading ./brax3d_x.grp");
        ASSERT_NE(at, std::string::npos) << r.output;
        EXPECT_EQ(r.output.substr(at, head.size()), head) << c.input;
        EXPECT_EQ(r.exit_code, c.code) << c.input;
        if (c.input == "N")
        {
            EXPECT_EQ(r.output.size(), at + head.size()) << "nothing follows a refusal";
        }
    }
}

TEST(Startup, ChooserOffersAtMostNine)
{
    temp_dir_t dir;
    std::vector<std::string> sizes;
    // Each body is one letter longer than the one before, so the sizes differ and a listing that
    // paired a name with the wrong size would fail.
    for (int i = 0; i < 10; i++)
    {
        // Names sort as they are listed: brax3d_0.grp .. brax3d_9.grp.
        sizes.push_back(make_archive(dir, "brax3d_" + std::to_string(i) + ".grp", std::string(i + 1, 'a'),
                                     0x983AD923u));
    }
    // "0" and "a" are no valid choices and are skipped without an echo. "3" then takes the third
    // entry, which is brax3d_2.grp, because the list counts from 1 and the names from 0.
    run_result_t r = run_program({BRAX3D_EXE}, dir.path, "0a3");
    std::string listing = "Searching 'brax3d*.grp':\n\n";
    // Nine lines for ten files: the prompt is expected straight after the ninth, so a tenth entry
    // would break the prefix.
    for (int i = 0; i < 9; i++)
    {
        listing += "Found GRP #" + std::to_string(i + 1) + ":\t" + sizes[i] + " Bytes\t brax3d_" +
                   std::to_string(i) + ".grp \n";
    }
    listing += "\n-> Choose a base GRP file from 1 to 9: 3\nLoading ./brax3d_2.grp ...\n"
               "GRP identified as: SHAREWARE 1.3D\n";
    expect_starts_with(r.output, BANNER + listing);
    EXPECT_EQ(r.exit_code, 0);
}

TEST(Startup, MissingOrBadBaseArchiveFails)
{
    temp_dir_t dir;
    run_result_t none = run_program({BRAX3D_EXE}, dir.path, "");
    EXPECT_EQ(none.output, BANNER + "Searching 'brax3d*.grp':\n\nCan't find 'brax3d*.grp'\n");
    EXPECT_EQ(none.exit_code, 1);

    // The name fits the search pattern, so the file is found and opened, and it is the content
    // that gets refused. That ends the run with 1, whereas an archive of unknown checksum only
    // leads to the question.
    write_text(dir.file("brax3d_bad.grp"), "NotAnArchive....");
    run_result_t bad = run_program({BRAX3D_EXE, "-x"}, dir.path, "");
    std::string tail = "Loading ./brax3d_bad.grp ...\n"
                       "Error: File ./brax3d_bad.grp is not a GRP archive.\n"
                       "Could not initialize any original BASE brax3d*.grp file\n"
                       "Even if you are playing a custom GRP you still need\n"
                       "an original base GRP file as Shareware/Full 1.3D GRP or\n"
                       "the v1.5 ZIRKEN GRP file. Such a file seems to be missing\n"
                       "or is corrupted\n";
    // Without this check a shorter output would make the subtraction below wrap round, and substr
    // would throw instead of reporting a plain failure.
    ASSERT_GE(bad.output.size(), tail.size());
    EXPECT_EQ(bad.output.substr(bad.output.size() - tail.size()), tail);
    expect_starts_with(bad.output, BANNER + "ARG 1: -x\n");
    EXPECT_EQ(bad.exit_code, 1);
}

TEST(Startup, DisplayAndArtHeaderSteps)
{
    // With the kit's art files the display opens and the art header loads; a damaged
    // tiles000.art stops the run.
    temp_dir_t dir;
    // Written without a checksum argument, the kit archive is still identified as FULL 1.3D, so no
    // question is asked of the empty input.
    write_sample_archive(dir.file("brax3d_kit.grp"));
    run_result_t r = run_program({BRAX3D_EXE}, dir.path, "");
    size_t identified = r.output.find("GRP identified as: FULL 1.3D     \n");
    size_t driver = r.output.find("\nSDL Display driver for the QUELM engine initializing.\n"
                                  "SDL Compiled ");
    EXPECT_NE(identified, std::string::npos) << r.output;
    EXPECT_NE(driver, std::string::npos) << r.output;
    EXPECT_LT(identified, driver) << r.output;
    EXPECT_NE(r.output.find("SDL Video Driver: '"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("init_new_res_vars 640 480\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Loading art header.\nArt files loaded\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.exit_code, 0);

    // The same archive got through the art step in the run above, so the failure now comes from
    // this eight-byte file alone. The header step is announced but never reaches "Art files
    // loaded".
    write_file(dir.file("tiles000.art"), std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0});
    r = run_program({BRAX3D_EXE}, dir.path, "");
    EXPECT_NE(r.output.find("Loading art header.\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Art files loaded"), std::string::npos) << r.output;
    EXPECT_EQ(r.exit_code, 1);
}

TEST(Startup, EngineStartNeedsTablesAndPalette)
{
    const struct
    {
        const char* left_out;
        const char* message;
    } cases[] = {
        {"TABLES.DAT", "Error: tables.dat was not found in the game folder or the archives.\n"},
        {"PALETTE.DAT", "Error: palette.dat was not found in the game folder or the archives.\n"},
    };
    for (const auto& c : cases)
    {
        // A fresh folder for each case keeps the archive of the case before from being found as
        // well.
        temp_dir_t dir;
        std::vector<kit_member_t> members;
        for (const kit_member_t& m : sample_members())
        {
            // Names are compared without regard to case, so the member is dropped however the kit
            // spells it.
            if (strcasecmp(m.name.c_str(), c.left_out) != 0)
            {
                members.push_back(m);
            }
        }
        std::vector<uint8_t> grp = grp_build(members);
        // Leaving a member out changes the archive's checksum. It is forced back to that of FULL
        // 1.3D, or the run would stop at the question for unknown editions and not reach the
        // missing file.
        grp_force_crc(grp, 0xBBC9CE44u);
        write_file(dir.file("brax3d_one.grp"), grp);
        run_result_t r = run_program({BRAX3D_EXE}, dir.path, "");
        ASSERT_GE(r.output.size(), std::string(c.message).size()) << r.output;
        EXPECT_EQ(r.output.substr(r.output.size() - std::string(c.message).size()), c.message)
            << r.output;
        EXPECT_EQ(r.exit_code, 1) << c.left_out;
    }
    // With both, start-up goes on to the art headers, the timbre bank (absent here) and the
    // palette/lookups step.
    temp_dir_t dir;
    make_archive(dir, "brax3d_one.grp", "one", 0xBBC9CE44u);
    run_result_t r = run_program({BRAX3D_EXE}, dir.path, "");
    size_t art = r.output.find("Loading art header.\n");
    size_t timbres = r.output.find("\nloadtmb()\n");
    size_t palette = r.output.find("Loading palette/lookups.\n");
    size_t mode = r.output.find("init_new_res_vars 640 480\n");
    EXPECT_TRUE(art != std::string::npos && art < timbres && timbres < palette && palette < mode)
        << r.output;
    EXPECT_EQ(r.exit_code, 0);
}

// Prints through the same stdout stream as the exit message, so the order in the captured file is
// the order of the calls.
static void announcing_hook()
{
    std::printf("hook\n");
}

TEST(Startup, GameExitRunsTheHookPrintsItsMessageAndCleansUp)
{
    // The hook runs before the message; one blank prints an empty message, an empty one
    // nothing; brax3d.tmp is deleted; the code given is the exit code.
    const struct
    {
        const char* message;
        int code;
        // A message is printed between two newlines: "Bye now" adds "\nBye now\n" after the hook's
        // line, and the single blank, taken as an empty message, adds "\n\n".
        const char* printed;
    } cases[] = {
        {"", 0, "hook\n"},
        {" ", 0, "hook\n\n\n"},
        {"Bye now", 0, "hook\n\nBye now\n"},
        {"", 1, "hook\n"},
    };
    for (const auto& c : cases)
    {
        temp_dir_t dir;
        std::string out = dir.file("out.txt");
        write_text(dir.file("brax3d.tmp"), "saved menu state");
        // The statement runs in a child process, so the changed folder, the redirected stdout and
        // the hook don't reach the other tests. The child moves into the folder because brax3d.tmp
        // is looked for there. Its stdout goes to a file because EXPECT_EXIT matches only stderr.
        EXPECT_EXIT(
            {
                if (chdir(dir.path.c_str()) != 0 || std::freopen(out.c_str(), "w", stdout) == nullptr)
                {
                    // An abort ends the child by a signal, so a failed preparation can't pass for
                    // the expected exit code, not even for 1.
                    std::abort();
                }
                set_shutdown_hook(announcing_hook);
                game_exit(c.message, c.code);
            },
            testing::ExitedWithCode(c.code), "");
        // EXPECT_EXIT has waited for the child by now, and a normal exit flushes stdout, so the
        // file is complete.
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), c.printed) << "message '" << c.message << "'";
        EXPECT_FALSE(std::filesystem::exists(dir.file("brax3d.tmp"))) << c.message;
    }
}

// Writes to stderr, the stream whose text EXPECT_EXIT compares with its pattern.
static void quit_hook()
{
    std::fprintf(stderr, "shutdown hook ran\n");
}

// A headless window with the game's hooks in the engine, as program entry installs them.
static void open_hooked_window()
{
    // Must come before the display opens, since SDL reads the variable when its video part starts.
    // The last argument, 0, keeps a driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    display_reset();
    settings_reset();
    keyboard_startup();
    install_engine_hooks();
    display_open(0, nullptr, "test", nullptr);
    display_set_mode(320, 240);
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others, before other tests have
// started threads in this process.
TEST(StartupDeathTest, ClosingTheWindowIsAnOrderlyExit)
{
    // The threadsafe style starts the test binary anew for the child instead of only forking it,
    // so threads that libraries have started can't leave the child with locks held.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            open_hooked_window();
            set_shutdown_hook(quit_hook);
            close_window_expecting_exit();
        },
        testing::ExitedWithCode(0), "shutdown hook ran");
}

TEST(Startup, FullScreenSwitchFlipsTheSetupFileSetting)
{
    open_hooked_window();
    display_switch_fullscreen();
    EXPECT_EQ(FullScreen, 1);
    display_switch_fullscreen();
    EXPECT_EQ(FullScreen, 0);
    // Unlike the exit test, this one opens its window in the test process itself, so the display
    // and the hooks have to be put back for the tests that follow.
    display_reset();
    hooks_reset();
}

TEST(Startup, ConsoleRunsStartupCfgAfterTheDisplayOpens)
{
    // Its Quit leaves at once, before the setup file and the art; bad lines of every kind are
    // only refused and the start goes on.
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_kit.grp"));
    write_text(dir.file("startup.cfg"), "Quit\n");
    run_result_t r = run_program({BRAX3D_EXE}, dir.path, "");
    EXPECT_NE(r.output.find("SDL Video Driver: '"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Loading art header."), std::string::npos) << r.output;
    EXPECT_EQ(r.exit_code, 0);

    // Covers a line of 5000 characters, numbers that are zero, negative or too large, a name of
    // 300 characters, too many arguments, raw bytes and an unknown command. "Quitx" must not be
    // taken for Quit by its first letters: the run would then end before the palette step looked
    // for below.
    std::string bad = std::string(5000, 'x') + "\nTickRate 0\nTicksPerFrame -3\nLevel 9 9\n" +
                      "Name " + std::string(300, 'n') + "\nEnableCubic 1 2 3 4 5 6 7 8 9 10 11 12\n";
    bad += std::string("\x01\x02\xff\x7f", 4) + "\nQuitx\n\n";
    write_text(dir.file("startup.cfg"), bad);
    // SDL's dummy audio driver needs no sound device, so the run doesn't depend on the machine's
    // hardware.
    r = run_program_env({BRAX3D_EXE}, dir.path, "", {"SDL_AUDIODRIVER=dummy"});
    EXPECT_NE(r.output.find("Loading palette/lookups."), std::string::npos) << r.output;
    EXPECT_EQ(r.exit_code, 0);
}
