// The setup file: defaults and the file written from them, the reading rules, hand-edited
// and malformed files, bindings reaching the active test, save-slot names, whole runs.
#include "game/config/config.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/cache.h"
#include "Engine/src/display/display.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/records.h"
#include "Engine/src/strutil.h"
#include "game/config/command_line.h"
#include "game/config/config_tree.h"
#include "game/config/control.h"
#include "game/loop/settings.h"
#include "game/loop/utils.h"
#include "game/sim/player.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"

// Binary mode keeps line ends as written, so texts compare byte for byte. A file that cannot be
// opened gives "", which the tests use as the sign that nothing was written.
static std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The file a fresh run writes when nothing was changed (the default key table in order).
static const char DEFAULT_FILE[] =
    "\n[Screen Setup]\nShadows = 1\nDetail = 1\nTilt = 1\nMessages = 1\nOut = 0\nShowFPS = 0\n"
    "ScreenWidth = 640\nScreenHeight = 480\nFullScreen = 0\nScreenSize = 8\nExtScreenSize = 0\n"
    "ScreenGamma = 16\nPassword = \"\"\n"
    "\n[Sound Setup]\nFXVolume = 220\nMusicVolume = 200\nFXDevice = 0\nMusicDevice = -1\n"
    "SoundToggle = 1\nVoiceToggle = 1\nAmbienceToggle = 1\nOpponentSoundToggle = 1\n"
    "MusicToggle = 1\nReverseStereo = 0\n"
    "\n[Misc]\nExecutions = 1\nRunMode = 1\nCrosshairs = 1\nShowCinematics = 1\nHideWeapon = 0\n"
    "ShowWeapon = 0\nWeaponAutoSwitch = 0\nAutoAim = 2\nWeaponChoice0 = 3\nWeaponChoice1 = 4\n"
    "WeaponChoice2 = 5\nWeaponChoice3 = 7\nWeaponChoice4 = 8\nWeaponChoice5 = 6\n"
    "WeaponChoice6 = 0\nWeaponChoice7 = 2\nWeaponChoice8 = 9\nWeaponChoice9 = 1\n"
    "\n[Controls]\nMouseAimingFlipped = 0\nMouseAiming = 0\nGameMouseAiming = 0\nAimingFlag = 0\n"
    "MouseButton0 = \"\"\nMouseButton1 = \"\"\nMouseButton2 = \"\"\nMouseButton3 = \"\"\n"
    "MouseButton4 = \"\"\nMouseButton5 = \"\"\nMouseButton6 = \"\"\nMouseDigitalAxes0_0 = \"\"\n"
    "MouseDigitalAxes0_1 = \"\"\nMouseDigitalAxes1_0 = \"\"\nMouseDigitalAxes1_1 = \"\"\n"
    "MouseSensitivity_X_Pellow = 16\nMouseSensitivity_Y_Pellow = 16\nControllerType = 1\n"
    "\n[KeyDefinitions]\n"
    "Move_Forward = \"Up\" \"Kpad8\"\nMove_Backward = \"Down\" \"Kpad2\"\n"
    "Turn_Left = \"Left\" \"Kpad4\"\nTurn_Right = \"Right\" \"Kpad6\"\nStrafe = \"LAlt\" \"RAlt\"\n"
    "Fire = \"LCtrl\" \"RCtrl\"\nOpen = \"Space\" \"\"\nRun = \"LShift\" \"RShift\"\n"
    "AutoRun = \"CapLck\" \"\"\nJump = \"A\" \"/\"\nCrouch = \"Z\" \"\"\n"
    "Look_Up = \"PgUp\" \"Kpad9\"\nLook_Down = \"PgDn\" \"Kpad3\"\nLook_Left = \"Insert\" \"Kpad0\"\n"
    "Look_Right = \"Delete\" \"Kpad.\"\nStrafe_Left = \",\" \"\"\nStrafe_Right = \".\" \"\"\n"
    "Aim_Up = \"Home\" \"Kpad7\"\nAim_Down = \"End\" \"Kpad1\"\nWeapon_1 = \"1\" \"\"\n"
    "Weapon_2 = \"2\" \"\"\nWeapon_3 = \"3\" \"\"\nWeapon_4 = \"4\" \"\"\nWeapon_5 = \"5\" \"\"\n"
    "Weapon_6 = \"6\" \"\"\nWeapon_7 = \"7\" \"\"\nWeapon_8 = \"8\" \"\"\nWeapon_9 = \"9\" \"\"\n"
    "Weapon_10 = \"0\" \"\"\nInventory = \"Enter\" \"KpdEnt\"\nInventory_Left = \"[\" \"\"\n"
    "Inventory_Right = \"]\" \"\"\nHolo_Brax = \"H\" \"\"\nJetpack = \"J\" \"\"\n"
    "NightVision = \"N\" \"\"\nMedKit = \"M\" \"\"\nTurnAround = \"BakSpc\" \"\"\n"
    "SendMessage = \"T\" \"\"\nMap = \"Tab\" \"\"\nShrink_Screen = \"-\" \"Kpad-\"\n"
    "Enlarge_Screen = \"=\" \"Kpad+\"\nCenter_View = \"Kpad5\" \"\"\n"
    "Holster_Weapon = \"ScrLck\" \"\"\nShow_Opponents_Weapon = \"W\" \"\"\n"
    "Map_Follow_Mode = \"F\" \"\"\nSee_Coop_View = \"K\" \"\"\nMouse_Aiming = \"U\" \"\"\n"
    "Toggle_Crosshair = \"I\" \"\"\nSteroids = \"R\" \"\"\nQuick_Kick = \"C\" \"\"\n"
    "Next_Weapon = \"'\" \"\"\nPrevious_Weapon = \";\" \"\"\nHide_Weapon = \"S\" \"\"\n"
    "Auto_Aim = \"V\" \"\"\nConsole = \"`\" \"\"\n"
    "\n[Comm Setup]\nPlayerName = \"QARVO\"\nRTSName = \"BRAX.RTS\"\n"
    "CommbatMacro#0 = \"An inspiration for birth control.\"\n"
    "CommbatMacro#1 = \"You're gonna die for that!\"\nCommbatMacro#2 = \"It hurts to be you.\"\n"
    "CommbatMacro#3 = \"Lucky Son of a Bitch.\"\nCommbatMacro#4 = \"Hmmm....Payback time.\"\n"
    "CommbatMacro#5 = \"You bottom dwelling scum sucker.\"\n"
    "CommbatMacro#6 = \"Damn, you're ugly.\"\nCommbatMacro#7 = \"Ha ha ha...Wasted!\"\n"
    "CommbatMacro#8 = \"You suck!\"\nCommbatMacro#9 = \"AARRRGHHHHH!!!\"\n";

// The line of key in a written file, "" when absent.
static std::string line_of(const std::string& text, const std::string& key)
{
    // The newline in front ties the match to the start of a line, and the case must agree: "Fire"
    // does not find "fire". A key on the very first line would be missed, but the written file
    // begins with a newline.
    size_t at = text.find("\n" + key + " = ");
    if (at == std::string::npos)
    {
        return "";
    }
    size_t end = text.find('\n', at + 1);
    // Leaves out the newline at both ends: in "\nTilt = 1\n" at is 0 and end is 9, so 8 characters
    // from index 1 give "Tilt = 1". Without a closing newline substr stops at the end of the text.
    return text.substr(at + 1, end - at - 1);
}

// Runs the real reader and writer on a setup file in a temporary folder. Their state is global, so
// it is reset around each test, and set_args stands in for the command line that the reader looks
// at.
class Setup : public ::testing::Test
{
protected:
    // Lives as long as the test object, so files stay when a test calls SetUp again for its next
    // case; such a case has to write its own file.
    temp_dir_t dir;
    // Owns the characters that argv points to. Both are members because the global stored_argv
    // keeps pointing into them after set_args returns.
    std::vector<std::string> arg_store;
    std::vector<char*> argv;
    // Called again between cases by the table and random tests, so it must reset whatever an
    // earlier case can leave behind.
    void SetUp() override
    {
        settings_reset();
        command_line_reset();
        control_reset();
        config_reset();
        config_tree_reset();
        archive_reset();
        display_reset();  // the setup writes the frame's size when a frame exists
        std::memset(key_state, 0, sizeof(key_state));
        game_settings.show_messages = 1;  // as the command line leaves it
        // A full path into the temporary folder, so that reading and writing do not touch a
        // brax3d.cfg in the working folder.
        str_copy(setup_file_name, sizeof(setup_file_name), dir.file("brax3d.cfg").c_str());
        set_args({});
    }
    void TearDown() override
    {
        config_reset();
        control_reset();
        settings_reset();
        command_line_reset();
        std::memset(key_state, 0, sizeof(key_state));
        // The pointers lead into this object, which is about to be destroyed, so the globals must
        // let go of them.
        stored_argc = 0;
        stored_argv = nullptr;
    }
    // Replaces the whole command line. Options are looked up when the setup is read, so this has
    // to be called before read_setup.
    void set_args(const std::vector<std::string>& args)
    {
        // Filled completely before any pointer is taken, because a growing vector moves its
        // strings and would leave argv pointing at old places.
        arg_store = {"brax3d"};
        arg_store.insert(arg_store.end(), args.begin(), args.end());
        argv.clear();
        for (std::string& a : arg_store)
        {
            argv.push_back(a.data());
        }
        // Taken before the null pointer is added, so the count covers the program name and the
        // options only.
        stored_argc = static_cast<int>(arg_store.size());
        argv.push_back(nullptr);
        stored_argv = argv.data();
    }
    std::string path() const
    {
        return dir.file("brax3d.cfg");
    }
    // Returns what the reader printed; the values it read are left in the globals for the test to
    // check.
    std::string read_setup()
    {
        testing::internal::CaptureStdout();
        CONFIG_ReadSetup();
        return testing::internal::GetCapturedStdout();
    }
    // Drops the printed text and returns the file's contents, so a write that was skipped shows as
    // whatever was there before, or "" if there was no file.
    std::string write_setup()
    {
        testing::internal::CaptureStdout();
        CONFIG_WriteSetup();
        testing::internal::GetCapturedStdout();
        return read_text(path());
    }
};

// Follows one setup through its first life: no file, defaults, a complete file, then the same file
// read and written again.
TEST_F(Setup, MissingFileGivesDefaultsAndIsWrittenWhole)
{
    EXPECT_EQ(read_setup(), "CONFIG_ReadSetup...\n" + path() +
                                " does not exist. Don't forget to set it up!\n");
    // Reading alone must not create the file; that is left to the write.
    EXPECT_EQ(read_text(path()), "");
    // The read itself counts a start, so a fresh setup already stands at 1.
    EXPECT_EQ(game_settings.executions, 1);
    EXPECT_STREQ(my_name, "QARVO");
    EXPECT_EQ(control_mouse_sens_x(), 16);
    EXPECT_EQ(write_setup(), DEFAULT_FILE);
    // Written once: a second write without a read does nothing.
    std::remove(path().c_str());
    // The file was removed just before, so an empty text can only mean that this call wrote
    // nothing.
    write_setup();
    EXPECT_EQ(read_text(path()), "");

    // Read back, the written file gives the same file again, one start later.
    write_text(path(), DEFAULT_FILE);
    EXPECT_EQ(read_setup(), "CONFIG_ReadSetup...\n");
    std::string again = DEFAULT_FILE;
    // The 14 is the length of "Executions = 1". Every other byte must come back unchanged.
    again.replace(again.find("Executions = 1"), 14, "Executions = 2");
    EXPECT_EQ(write_setup(), again);
}

// Puts many reading rules into one file. The first half checks the values held after the read, the
// second half what the write makes of the same entries.
TEST_F(Setup, HandEditedFileFollowsTheReadingRules)
{
    // Both texts are longer than the buffers they end in, so they must be cut and not run over.
    std::string long_macro(100, 'm');
    std::string long_name(40, 'n');
    write_text(path(), "; my own notes\n"
                       "[Screen Setup]\nShowFPS = 3\nPassword = \"secret\"\nScreenWidth = 800\n"
                       "Detail = 0x1\n"
                       "[Misc]\nAutoAim = 5\nExecutions = 4\nGitDatMdk = 7\nWeaponChoice0 = 9\n"
                       "[Sound Setup]\nFXDevice = 7\nMidiPort = 330\n"
                       "[Controls]\nMouseSensitivity_X_Pellow = 70\nJoystickButton3 = \"Fire\"\n"
                       "MouseButton0 = \"Jump\"\nMouseButton1 = \"NoSuchThing\"\n"
                       "[KeyDefinitions]\nfire = \"F\" \"\"\nFire = \"\" \"\"\nJump = \"Escape\" \"LCtrl\"\n"
                       "Bogus = \"Q\" \"W\"\nOpen = \"NoKey\" \"E\"\nCrouch = \"X\"\n"
                       "[Comm Setup]\nCommbatMacro#3 = \"" + long_macro + "\"\nPlayerName = \"" +
                           long_name + "\"\n"
                       "[Mine]\nkept = \"as it was\"\n");
    // Only the refused Escape key is reported. The unknown function, key and section names pass
    // without a message.
    EXPECT_EQ(read_setup(), "CONFIG_ReadSetup...\nDiscarding ESCAPE key for function : Jump\n");
    const game_settings_t& s = game_settings;
    // Held as 1 for the 3 in the file, and written back as 1 further down.
    EXPECT_EQ(s.show_frame_rate, 1);
    // The 5 in the file is not taken, so the default of 2 stays.
    EXPECT_EQ(s.auto_aim, 2);
    // The 4 in the file plus this start.
    EXPECT_EQ(s.executions, 5);
    // Missing from the default file, yet read when present and, like MidiPort, written back.
    EXPECT_EQ(s.git_dat_mdk, 7);
    EXPECT_EQ(s.detail, 1);  // a hexadecimal entry is not read
    EXPECT_EQ(s.weapon_order[0], 9);
    // An entry that the file leaves out keeps its default, even when its neighbour is set.
    EXPECT_EQ(s.weapon_order[1], 4);
    EXPECT_EQ(FXDevice, 0);
    EXPECT_EQ(MidiPort, 330);
    EXPECT_EQ(ScreenWidth, 800);
    // The file sets X to 70 and says nothing of Y, yet both axes end at 15, not at the default of
    // 16.
    EXPECT_EQ(control_mouse_sens_x(), 15);
    EXPECT_EQ(control_mouse_sens_y(), 15);
    // One place of the buffer goes to the closing zero, so MACRO_TEXT_LEN - 1 characters remain.
    EXPECT_EQ(std::string(s.macro_texts[3]), long_macro.substr(0, MACRO_TEXT_LEN - 1));
    // The next macro is still whole, so the long text did not spill into it.
    EXPECT_STREQ(s.macro_texts[4], "Hmmm....Payback time.");
    EXPECT_EQ(std::string(my_name), long_name.substr(0, sizeof(my_name) - 1));
    // The plain password of an older file is held, and written, only as its digest.
    EXPECT_TRUE(lockout_is_digest(s.lockout_password)) << s.lockout_password;
    EXPECT_TRUE(lockout_password_matches("secret"));
    // The digest is made from the exact text, so a capital letter makes another password.
    EXPECT_FALSE(lockout_password_matches("Secret"));

    EXPECT_EQ(key_bindings[gamefunc_Fire].bound, 0);  // "fire" bound F, then "Fire" unbound
    // Only the Escape slot is emptied; LCtrl in the second slot stays bound.
    EXPECT_EQ(key_bindings[gamefunc_Jump].key1, 0);
    EXPECT_EQ(key_bindings[gamefunc_Jump].key2, 0x1D);
    // An unknown key name gives 0 for its own slot and does not disturb the other.
    EXPECT_EQ(key_bindings[gamefunc_Open].key1, 0);
    EXPECT_EQ(key_bindings[gamefunc_Open].key2, 0x12);
    EXPECT_EQ(key_bindings[gamefunc_Crouch].bound, 0);  // one string is no key pair
    EXPECT_EQ(mouse_button_functions[0], gamefunc_Jump);
    EXPECT_EQ(mouse_button_functions[1], FUNCTION_NONE);
    EXPECT_EQ(joy_button_functions[3], FUNCTION_NONE);  // controller type 1 reads the mouse

    std::string out = write_setup();
    // Comments are not kept: the file is written from the entries that were read.
    EXPECT_EQ(out.find("my own notes"), std::string::npos);
    EXPECT_EQ(line_of(out, "ShowFPS"), "ShowFPS = 1");
    EXPECT_EQ(line_of(out, "Password"), "Password = \"" + std::string(s.lockout_password) + "\"");
    // The plain text must be gone from the whole file, not just from its own line.
    EXPECT_EQ(out.find("secret"), std::string::npos);
    EXPECT_EQ(line_of(out, "Detail"), "Detail = 1");
    EXPECT_EQ(line_of(out, "GitDatMdk"), "GitDatMdk = 7");
    EXPECT_EQ(line_of(out, "MidiPort"), "MidiPort = 330");
    // Not applied with controller type 1, but kept in the file for the day the type is changed.
    EXPECT_EQ(line_of(out, "JoystickButton3"), "JoystickButton3 = \"Fire\"");
    // Sections and entries that the program does not know are carried over as they stood.
    EXPECT_EQ(line_of(out, "kept"), "kept = \"as it was\"");
    EXPECT_EQ(line_of(out, "Bogus"), "Bogus = \"Q\" \"W\"");
    // Both spellings bind the same function when read, but remain two entries in the file, each
    // with its own text.
    EXPECT_EQ(line_of(out, "fire"), "fire = \"F\" \"\"");
    EXPECT_EQ(line_of(out, "Fire"), "Fire = \"\" \"\"");
    // Written from the bindings in use, so the refused Escape does not return.
    EXPECT_EQ(line_of(out, "Jump"), "Jump = \"\" \"LCtrl\"");
    EXPECT_EQ(line_of(out, "Crouch"), "Crouch = \"\" \"\"");
    EXPECT_EQ(line_of(out, "MouseButton0"), "MouseButton0 = \"Jump\"");
    // The unknown function name is replaced by an empty one, because this entry is written from
    // the binding. The Bogus entry above belongs to no function and keeps its text.
    EXPECT_EQ(line_of(out, "MouseButton1"), "MouseButton1 = \"\"");
    EXPECT_EQ(line_of(out, "MouseSensitivity_Y_Pellow"), "MouseSensitivity_Y_Pellow = 15");
    EXPECT_EQ(line_of(out, "ScreenWidth"), "ScreenWidth = 800");
    // The 39 characters are MACRO_TEXT_LEN - 1, the same cut as in memory.
    EXPECT_EQ(line_of(out, "CommbatMacro#3"), "CommbatMacro#3 = \"" + long_macro.substr(0, 39) + "\"");

    // The stored digest survives the next read unchanged.
    std::string digest = s.lockout_password;
    read_setup();
    EXPECT_EQ(std::string(game_settings.lockout_password), digest);
}

// Reads the aim mode into the own player's record and writes it from there, so a change made
// during play reaches the file.
TEST_F(Setup, AimModeOfTheOwnPlayer)
{
    // The fixture does not reset the player records, so this test does it at both ends.
    players_reset();
    write_text(path(), "[Controls]\nGameMouseAiming = 1\n");
    read_setup();
    EXPECT_EQ(players[0].aim_mode, 1);
    // Written from the own player's record, which the game may have changed.
    my_player = 2;
    // Player 0 still holds the 1 that was read, so a 0 in the file proves that the value came from
    // player 2.
    players[2].aim_mode = 0;
    EXPECT_EQ(line_of(write_setup(), "GameMouseAiming"), "GameMouseAiming = 0");
    // Put back by hand, so that later tests start with player 0 as the own player again.
    my_player = 0;
    players_reset();
}

// Sets options against a file that says otherwise. Name and weapon order win and are saved, while
// the sound switch and the voted auto aim hold for this run only.
TEST_F(Setup, CommandLineChoicesAndTheFile)
{
    write_text(path(), "[Misc]\nWeaponChoice0 = 1\nWeaponChoice1 = 1\nAutoAim = 1\n"
                       "[Sound Setup]\nSoundToggle = 1\nMusicToggle = 1\n");
    // The dot in the folder name e9.x must not pass for an extension. The last part, lvl, has
    // none, so .map is added.
    set_args({"-name", "Zed", "-map", "maps/e9.x/lvl"});
    game_settings.weapon_order[0] = 3;  // as /u34 leaves it
    game_settings.weapon_order[1] = 4;
    // As /ns leaves it. The music option stays clear, so that one switch can be seen to act
    // without the other.
    option_sound_off = 1;
    EXPECT_EQ(read_setup(), "CONFIG_ReadSetup...\nUsing level: 'maps/e9.x/lvl.map'.\n");
    EXPECT_STREQ(my_name, "Zed");
    // The file says 1, but an order already set by the command line is not overwritten.
    EXPECT_EQ(game_settings.weapon_order[0], 3);
    // A separate step after the read: it turns the sound off in memory, while the write below
    // still saves the file's own 1.
    setup_apply_run_options();
    EXPECT_EQ(SoundToggle, 0);
    EXPECT_EQ(MusicToggle, 1);
    // With the vote set, the 0 given to auto_aim on the next line must not reach the file, which
    // keeps its 1.
    autoaim_vote = 2;
    game_settings.auto_aim = 0;
    std::string out = write_setup();
    EXPECT_EQ(line_of(out, "SoundToggle"), "SoundToggle = 1");  // /ns is for this run only
    EXPECT_EQ(line_of(out, "AutoAim"), "AutoAim = 1");          // asked this run: not written
    EXPECT_EQ(line_of(out, "WeaponChoice0"), "WeaponChoice0 = 3");
    EXPECT_EQ(line_of(out, "WeaponChoice1"), "WeaponChoice1 = 4");
    EXPECT_EQ(line_of(out, "PlayerName"), "PlayerName = \"Zed\"");

    // A dash option without its value is passed over: the file's name stays.
    set_args({"-name"});
    // The name now comes from the file, since the write above stored "Zed" there.
    read_setup();
    EXPECT_STREQ(my_name, "Zed");
}

namespace
{
// Only queues the event; nothing changes until the driver fetches it in control_sample. The event
// is zeroed first, so fields not set here hold no chance values.
void push_key(SDL_Scancode code, bool down)
{
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.scancode = code;
    ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&ev);
}

void push_button(uint8_t button, bool down)
{
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = button;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&ev);
}
}

// Bindings from the file reach the active test through SDL events pumped by the driver
// (keys, mouse buttons) and through a stick read by the joystick driver.
TEST_F(Setup, BindingsReachTheActiveTest)
{
    // Each input gets a function of its own, so that a binding that ends up on the wrong input
    // shows.
    write_text(path(), "[Controls]\nControllerType = 7\nMouseButton0 = \"Fire\"\n"
                       "MouseDigitalAxes0_1 = \"Turn_Right\"\nJoystickDigitalAxes0_1 = \"Strafe_Right\"\n"
                       "JoystickDigitalAxes1_0 = \"Look_Up\"\n"
                       "JoystickButton2 = \"Jump\"\nJoystickHat0_0 = \"Crouch\"\n"
                       "JoystickAnalogAxes1 = \"analog_moving\"\nJoystickAnalogScale1 = 0.5f\n"
                       "JoystickAnalogDeadzone1 = 100\n"
                       "[KeyDefinitions]\nOpen = \"E\" \"\"\n");
    read_setup();
    EXPECT_EQ(joystick_in_use, 1);
    // Type 7 reads the stick, then the mouse: the mouse's digital axes win, and a missing
    // mouse key unbinds what the stick set.
    EXPECT_EQ(mouse_axis_functions[0][1], gamefunc_Turn_Right);
    EXPECT_EQ(mouse_axis_functions[1][0], FUNCTION_NONE);
    EXPECT_EQ(joy_analog_functions[1], analog_moving);

    // Everything goes through the drivers: SDL events, and SDL's virtual stick.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // The counts given here must agree with the "6 axes, 4 buttons, 1 hats" line that the driver
    // prints when it opens the stick.
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = MAX_JOY_AXES;
    desc.nbuttons = 4;
    desc.nhats = 1;
    desc.name = "Setup Test Stick";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The test's own handle, used to set the stick's inputs; control_open opens the stick for the
    // driver.
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    keyboard_startup();
    keyboard_init_scan_table();
    mouse_captured = 1;
    testing::internal::CaptureStdout();
    control_open(ControllerType, nullptr, 120);
    std::string opened = testing::internal::GetCapturedStdout();
    EXPECT_NE(opened.find("Joystick initialized. 6 axes, 4 buttons, 1 hats"), std::string::npos) << opened;

    control_info_t info{};
    // All inputs are set before a single sample, which has to collect them from the keyboard, the
    // mouse and the stick.
    push_key(SDL_SCANCODE_E, true);
    push_button(SDL_BUTTON_LEFT, true);
    mouse_dx = 3;  // motion as the driver counts it
    SDL_JoystickSetVirtualButton(stick, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_UP);
    // Past the dead zone of 100. With the scale of 0.5 the 300 becomes the 150 expected below.
    SDL_JoystickSetVirtualAxis(stick, 1, 300);
    control_sample(&info);
    EXPECT_EQ(control_function_active(gamefunc_Open), 1);
    EXPECT_EQ(control_function_active(gamefunc_Fire), 1);
    // Set by the mouse motion: a positive dx drives the positive direction of axis 0, which the
    // file binds to Turn_Right.
    EXPECT_EQ(control_function_active(gamefunc_Turn_Right), 1);
    EXPECT_EQ(control_function_active(gamefunc_Jump), 1);
    EXPECT_EQ(control_function_active(gamefunc_Crouch), 1);
    // The analog axis moves the player through info.forward only; it does not switch on the key
    // function for the same direction.
    EXPECT_EQ(control_function_active(gamefunc_Move_Forward), 0);
    EXPECT_EQ(info.turn, 3 * 4 * 16);
    EXPECT_EQ(info.forward, 150);
    // The axis is reported after scaling, not as the raw 300.
    EXPECT_EQ(control_joystick_axis(1), 150);

    push_key(SDL_SCANCODE_E, false);
    push_button(SDL_BUTTON_LEFT, false);
    SDL_JoystickSetVirtualButton(stick, 2, SDL_RELEASED);
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_CENTERED);
    SDL_JoystickSetVirtualAxis(stick, 1, 99);  // inside the dead zone
    control_sample(&info);
    // Goes through all functions, not just the bound ones. The test never clears mouse_dx, so
    // Turn_Right being off also shows that the motion was used up by the first sample.
    for (int32_t f = 0; f < NUM_GAME_FUNCTIONS; f++)
    {
        EXPECT_EQ(control_function_active(f), 0) << game_function_name(f);
    }
    EXPECT_EQ(info.forward, 0);

    // Taken down by hand because the fixture does not know of it. The handle and the driver are
    // closed before the device is detached, and SDL's part is left last.
    mouse_captured = 0;
    SDL_JoystickClose(stick);
    testing::internal::CaptureStdout();
    control_close();
    testing::internal::GetCapturedStdout();
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

// The file is the same in each case except for ControllerType, which decides which device's
// entries are read and into which table they go.
TEST_F(Setup, DeviceKeysByControllerType)
{
    struct Case
    {
        int type;
        int32_t mouse_button0;
        // Mouse, stick and game pad entries all end in the mouse axis table. Each names another
        // function, so the value tells whose entry was used.
        int32_t axis0_positive;
        int32_t joy_button0;
        uint8_t joystick;
    };
    // For type 4 the JoystickButton0 entry goes into the mouse button table, hence Fire there and
    // none in the stick's table. For type 7 both devices are read and the mouse's axis entry
    // stays.
    const Case cases[] = {
        {1, gamefunc_Open, gamefunc_Turn_Right, FUNCTION_NONE, 0},
        {2, FUNCTION_NONE, gamefunc_Strafe_Right, gamefunc_Fire, 1},
        {4, gamefunc_Fire, gamefunc_Aim_Up, FUNCTION_NONE, 0},
        {7, gamefunc_Open, gamefunc_Turn_Right, gamefunc_Fire, 1},
    };
    for (const Case& c : cases)
    {
        // Bindings left by the previous type would otherwise pass for results of this one.
        SetUp();
        write_text(path(), "[Controls]\nControllerType = " + std::to_string(c.type) +
                               "\nMouseButton0 = \"Open\"\nMouseDigitalAxes0_1 = \"Turn_Right\"\n"
                               "JoystickButton0 = \"Fire\"\nJoystickDigitalAxes0_1 = \"Strafe_Right\"\n"
                               "GamePadDigitalAxes0_1 = \"Aim_Up\"\n");
        read_setup();
        EXPECT_EQ(mouse_button_functions[0], c.mouse_button0) << c.type;
        EXPECT_EQ(mouse_axis_functions[0][1], c.axis0_positive) << c.type;
        EXPECT_EQ(joy_button_functions[0], c.joy_button0) << c.type;
        EXPECT_EQ(joystick_in_use, c.joystick) << c.type;
    }
}

// Feeds the reader random mixtures of valid and broken pieces. It checks no values for them; the
// point is that reading and writing come to an end without a crash.
TEST_F(Setup, MalformedFilesNeverBreakTheProgram)
{
    // A fixed seed, used through plain remainders, gives the same files in each run, so a failure
    // can be repeated.
    std::mt19937 rng(8102);
    // Real headers and keys stand among the broken pieces so that bad values get as far as the
    // number, string and key readers. The zero byte is built with a count, because a literal would
    // end at it and give an empty string.
    const std::vector<std::string> pieces = {
        "[Controls]\n", "[KeyDefinitions]\n", "[Comm Setup]\n", "[Misc]\n", "Fire = ",
        "PlayerName = ", "CommbatMacro#1 = ", "ControllerType = ", "MouseButton3 = ",
        "JoystickHat5_7 = ", "JoystickAnalogScale2 = ", "\"", "\"\" \"\"", "7", "-2147483648",
        "99999999999", "0x", "1e40f", "nanf", "~", " ", "=", "\n", "\r\n", ";",
        std::string(200, 'z'), std::string(1, '\0'), "\xff\xfe",
    };
    for (int n = 0; n < 150; n++)
    {
        SetUp();
        std::string text;
        // Between 0 and 59 pieces, so an empty file can occur too.
        int count = static_cast<int>(rng() % 60);
        for (int i = 0; i < count; i++)
        {
            text += pieces[rng() % pieces.size()];
        }
        write_text(path(), text);
        read_setup();
        // Writes from whatever entries the malformed text left behind, so the writer is tried as
        // well as the reader.
        write_setup();
    }
    // A folder where the file should be is no file: defaults, and nothing written.
    SetUp();
    // Set after SetUp, which would put the normal path back.
    str_copy(setup_file_name, sizeof(setup_file_name), dir.path.c_str());
    read_setup();
    EXPECT_EQ(game_settings.screen_size, 8);
    testing::internal::CaptureStdout();
    // Called directly, because write_setup would read back path(), which is not the name in use
    // here.
    CONFIG_WriteSetup();
    testing::internal::GetCapturedStdout();
}

// Shows the three outcomes in turn: no game folder, a folder without a setup file, and a folder
// with one.
TEST_F(Setup, LocatingTheFile)
{
    testing::internal::CaptureStdout();
    setup_locate_file();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Using Setup file: 'brax3d.cfg'\n");

    set_game_dir(dir.path.c_str());
    testing::internal::CaptureStdout();
    setup_locate_file();
    // A missing file in the game folder is reported and the search falls back to the plain name.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Config file: " + dir.path + "/brax3d.cfg does not exist, using main config.\n"
              "Using Setup file: 'brax3d.cfg'\n");
    // An empty file will do, since only its presence decides.
    write_text(dir.file("brax3d.cfg"), "");
    testing::internal::CaptureStdout();
    setup_locate_file();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Using Setup file: '" + dir.path + "/brax3d.cfg'\n");
    // The reader and writer work from this global, so the chosen path has to be stored in it and
    // not just printed.
    EXPECT_EQ(std::string(setup_file_name), dir.path + "/brax3d.cfg");
}

namespace
{
// Writes the start of a save: version, count and slot name, as packed records. With whole false it
// stops after the version, like a save that was cut short.
void write_save_header(const std::string& path, int32_t version, const std::string& name, bool whole)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    int32_t count = 1;
    char slot_name[SAVE_SLOT_NAME_LEN];
    std::memset(slot_name, 0, sizeof(slot_name));
    // Copies no closing zero. The cleared buffer supplies it as long as the name is shorter than
    // the slot, and the minimum keeps a longer one inside.
    std::memcpy(slot_name, name.data(), std::min(name.size(), sizeof(slot_name)));
    write_delta_records_file(&version, 4, 1, f);
    if (whole)
    {
        write_delta_records_file(&count, 4, 1, f);
        write_delta_records_file(slot_name, SAVE_SLOT_NAME_LEN, 1, f);
    }
    std::fclose(f);
}
}

// The record reader's work buffers live in the resource cache.
static uint8_t slot_cache_block[1 << 20];

// Gives each slot a different kind of file and expects a name only from those with an accepted
// version and a complete header.
TEST_F(Setup, SaveSlotNames)
{
    cache_reset();
    records_reset();
    // The block has to be handed over before any record is written or read, and it is static so
    // that it outlasts the cache's use of it.
    start_cache(slot_cache_block, sizeof(slot_cache_block));
    set_game_dir(dir.path.c_str());
    write_save_header(dir.file("game0.sav"), 119, "First floor", true);
    // Version 5 is refused although the header is complete; the 27 of slot 4 is old as well but
    // still accepted.
    write_save_header(dir.file("game1.sav"), 5, "Too old", true);
    write_save_header(dir.file("game2.sav"), 119, "", false);
    write_save_header(dir.file("game3.sav"), 117, std::string(19, 'n'), true);
    write_save_header(dir.file("game4.sav"), 27, "Old but fine", true);
    // Plain text where packed records should be: the slot must come out empty.
    write_text(dir.file("game5.sav"), "not packed at all, just text");
    // Slot 6 has no file, so this old name must be cleared and not left standing.
    std::strcpy(game_settings.save_names[6], "stale");
    read_save_slot_names();
    const char* want[MAX_SAVE_SLOTS] = {"First floor", "", "", "nnnnnnnnnnnnnnnnnnn", "Old but fine",
                                        "", "", "", "", ""};
    for (int i = 0; i < MAX_SAVE_SLOTS; i++)
    {
        EXPECT_STREQ(game_settings.save_names[i], want[i]) << i;
    }
    records_reset();
    cache_reset();
}

// Three runs of the real program in one folder, where only the setup file carries anything from
// one run to the next.
TEST(SetupRun, WrittenAtExitAndReadNextRun)
{
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d.grp"));

    // Started with the sound off on purpose: the default file expected below still says
    // SoundToggle = 1.
    run_result_t first = run_program({BRAX3D_EXE, "/ns"}, dir.path, "");
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_NE(first.output.find("Sound off.\n"), std::string::npos);
    EXPECT_NE(first.output.find("Using Setup file: 'brax3d.cfg'\nCONFIG_ReadSetup...\n"
                                "brax3d.cfg does not exist. Don't forget to set it up!\n"),
              std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("CONFIG_WriteSetup...\n"), std::string::npos) << first.output;
    EXPECT_EQ(read_text(dir.file("brax3d.cfg")), DEFAULT_FILE);

    // A hand edit is kept by the next run, which counts one more start.
    std::string edited = read_text(dir.file("brax3d.cfg"));
    // The 22 is the length of the replaced text, quotes included.
    edited.replace(edited.find("Fire = \"LCtrl\" \"RCtrl\""), 22, "Fire = \"F\" \"\"");
    // Two lines are replaced in one go: 18 characters up to and including the first line end, then
    // 18 more, make 36.
    edited.replace(edited.find("ScreenWidth = 640\nScreenHeight = 480"), 36,
                   "ScreenWidth = 800\nScreenHeight = 600");
    write_text(dir.file("brax3d.cfg"), edited);
    run_result_t second = run_program({BRAX3D_EXE, "/z"}, dir.path, "");
    EXPECT_EQ(second.exit_code, 0);
    // Start-up order: command line, display, heap line, setup, script, art headers; the setup is
    // written at the exit.
    const char* in_order[] = {"Commands: /z \n", "SDL Display driver", "Using 67108864 bytes for heap.\n",
                              "Using Setup file: 'brax3d.cfg'\nCONFIG_ReadSetup...\n",
                              "Compiling: 'GAME.CON'.\n", "Loading art header.",
                              "CONFIG_WriteSetup...\n"};
    size_t at = 0;
    for (const char* line : in_order)
    {
        // Each search starts where the last line was found, so other output may lie between but a
        // wrong order fails.
        size_t found = second.output.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << second.output;
        // After a miss the position stays put, so the remaining lines are still looked for and
        // only the missing one is reported.
        at = found == std::string::npos ? at : found;
    }
    std::string text = read_text(dir.file("brax3d.cfg"));
    EXPECT_EQ(line_of(text, "Executions"), "Executions = 2");
    EXPECT_EQ(line_of(text, "Fire"), "Fire = \"F\" \"\"");
    // The window was opened at the size read, and that size is written back.
    EXPECT_NE(second.output.find("init_new_res_vars 800 600"), std::string::npos) << second.output;
    EXPECT_EQ(line_of(text, "ScreenWidth"), "ScreenWidth = 800");
    EXPECT_EQ(line_of(text, "ScreenHeight"), "ScreenHeight = 600");

    // A size the display cannot set is replaced by the mode it did set, and that is written.
    text.replace(text.find("ScreenWidth = 800\nScreenHeight = 600"), 36,
                 "ScreenWidth = -5\nScreenHeight = -7");
    // The third run starts from the second's file with only the size spoiled, so the 640 by 480
    // below must come from the display and not from a fresh default file.
    write_text(dir.file("brax3d.cfg"), text);
    run_result_t third = run_program({BRAX3D_EXE}, dir.path, "");
    EXPECT_EQ(third.exit_code, 0);
    EXPECT_NE(third.output.find("init_new_res_vars 640 480"), std::string::npos) << third.output;
    text = read_text(dir.file("brax3d.cfg"));
    EXPECT_EQ(line_of(text, "ScreenWidth"), "ScreenWidth = 640");
    EXPECT_EQ(line_of(text, "ScreenHeight"), "ScreenHeight = 480");
}
