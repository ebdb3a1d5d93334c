// The setup file: defaults, reading into the settings and bindings, writing back.
#include "game/config/config.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "Engine/src/archive.h"
#include "Engine/src/display/display.h"
#include "Engine/src/fixed.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/records.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/paths.h"
#include "game/config/command_line.h"
#include "game/config/config_tree.h"
#include "game/config/control.h"
#include "game/loop/settings.h"
#include "game/loop/utils.h"
#include "game/sim/player.h"

// Keeps the player's setup file and the live settings in step. CONFIG_ReadSetup sets defaults,
// loads the file into a tree held by scripthandle and reads the entries with the current values as
// fallbacks; CONFIG_WriteSetup puts the settings back into that tree, saves it and frees it.
// setup_read_done ties the two together, so a write without a read before it does nothing.
// setup_locate_file has to pick the file name before the read, and setup_apply_run_options belongs
// between read and write. The lockout password is handled here as a salted digest, and the names
// of saved games are collected from their files.
static const char SETUP_NAME[] = "brax3d.cfg";
static const char* const default_macros[10] = {
    "An inspiration for birth control.",
    "You're gonna die for that!",
    "It hurts to be you.",
    "Lucky Son of a Bitch.",
    "Hmmm....Payback time.",
    "You bottom dwelling scum sucker.",
    "Damn, you're ugly.",
    "Ha ha ha...Wasted!",
    "You suck!",
    "AARRRGHHHHH!!!",
};
// Fallbacks place by place: a file that lacks only WeaponChoice3 gets 7 there and keeps its other
// choices.
static const int32_t default_weapon_order[MAX_WEAPON_ORDER] = {3, 4, 5, 7, 8, 6, 0, 2, 9, 1};
// The index is the analog function's number, so "analog_moving" is 5. Empty strings hold the
// places of numbers without a name and must stay, or the later numbers would shift.
static const char* const analog_names[] = {"analog_turning", "analog_strafing",
                                           "analog_lookingupanddown", "", "", "analog_moving"};

char setup_file_name[SETUP_PATH_SIZE] = "brax3d.cfg";
// Handle of the loaded tree, -1 when there is none. It stays loaded from read to write, so the
// write changes the tree that was read.
int32_t scripthandle = -1;
// Set at the very end of a read, and cleared by config_reset and after a write.
uint8_t setup_read_done = 0;
char my_name[32];

// config_init runs set_defaults during start-up and overwrites these starting values, so a default
// has to be changed there to take effect.
int32_t ScreenWidth = 640;
int32_t ScreenHeight = 480;
int32_t FXDevice = 0;
int32_t MusicDevice = -1;
int32_t FXVolume = 220;
int32_t MusicVolume = 200;
int32_t SoundToggle = 1;
int32_t MusicToggle = 1;
int32_t VoiceToggle = 1;
int32_t AmbienceToggle = 1;
int32_t OpponentSoundToggle = 1;
int32_t MidiPort = 0;
int32_t ReverseStereo = 0;
int32_t NumVoices = 32;
int32_t NumChannels = 2;
int32_t NumBits = 16;
int32_t MixRate = 44100;
int32_t MouseAiming = 0;
int32_t GameMouseAiming = 0;
int32_t JoystickPort = 0;
int32_t EnableRudder = 0;

// The user's own toggles while /ns or /nm silence this run.
static int32_t kept_sound_toggle = -1;
// -1 means nothing was kept; 0 and up are toggle values of the user. toggle_to_write depends on
// that difference.
static int32_t kept_music_toggle = -1;

// Runs at start-up and again at the beginning of each read, so that values of an earlier read do
// not serve as fallbacks. The weapon order, show_messages and the key bindings are not set here:
// the order comes from /u or the file, the keys from default_key_table.
static void set_defaults()
{
    game_settings_t& s = game_settings;
    for (int i = 0; i < 10; i++)
    {
        str_copy(s.macro_texts[i], MACRO_TEXT_LEN, default_macros[i]);
    }
    str_copy(my_name, sizeof(my_name), "QARVO");
    str_copy(s.rts_file_name, sizeof(s.rts_file_name), "BRAX.RTS");
    s.lockout_password[0] = 0;
    s.shadows = 1;
    s.detail = 1;
    s.tilt = 1;
    ScreenWidth = 640;
    ScreenHeight = 480;
    FullScreen = 0;
    s.brightness = 16;
    s.screen_size = 8;
    s.ext_screen_size = 0;
    s.lockout = 0;
    s.show_frame_rate = 0;
    s.executions = 0;
    s.run_mode = 1;
    s.crosshair = 1;
    s.show_cinematics = 1;
    s.weapon_auto_switch = 0;
    s.hide_weapon = 0;
    s.show_weapon = 0;
    s.auto_aim = 2;
    s.git_dat_mdk = 0;
    FXDevice = 0;
    MusicDevice = -1;
    FXVolume = 220;
    MusicVolume = 200;
    SoundToggle = 1;
    MusicToggle = 1;
    VoiceToggle = 1;
    AmbienceToggle = 1;
    OpponentSoundToggle = 1;
    MidiPort = 0;
    ReverseStereo = 0;
    NumVoices = 32;
    NumChannels = 2;
    NumBits = 16;
    MixRate = 44100;
    ControllerType = 1;
    s.mouse_aim_flipped = 0;
    MouseAiming = 0;
    GameMouseAiming = 0;
    AimingFlag = 0;
    JoystickPort = 0;
    EnableRudder = 0;
    control_set_mouse_sens_x(DEFAULT_MOUSE_SENSITIVITY);
    control_set_mouse_sens_y(DEFAULT_MOUSE_SENSITIVITY);
}

// Drops the loaded tree without saving it, so settings changed since the read do not reach the
// file.
void config_reset()
{
    cfg_free(scripthandle);
    scripthandle = -1;
    setup_read_done = 0;
    str_copy(setup_file_name, sizeof(setup_file_name), SETUP_NAME);
    kept_sound_toggle = -1;
    kept_music_toggle = -1;
    set_defaults();
}

namespace
{
// Its one object runs config_reset before main. The order of such start-up work between source
// files is not fixed, so whatever config_reset calls elsewhere must not depend on a constructor
// there having run.
struct config_init_t
{
    config_init_t()
    {
        config_reset();
    }
} config_init;
}

void setup_locate_file()
{
    str_copy(setup_file_name, sizeof(setup_file_name), SETUP_NAME);
    if (game_dir()[0] != 0)
    {
        char joined[MAX_PATH_LEN];
        sys_join_path(joined, sizeof(joined), game_dir(), SETUP_NAME);
        // A joined path too long for setup_file_name is treated like a missing file, so a cut-off
        // name is never opened. The plain name copied above then stays in force.
        if (std::strlen(joined) < sizeof(setup_file_name) && file_exists(joined))
        {
            str_copy(setup_file_name, sizeof(setup_file_name), joined);
        }
        else
        {
            std::printf("Config file: %s does not exist, using main config.\n", joined);
        }
    }
    std::printf("Using Setup file: '%s'\n", setup_file_name);
    // Flushed so that the message can be seen during the wait below.
    std::fflush(stdout);
    std::clock_t start = std::clock();
    // Waits by keeping the processor busy for three quarters of a second as clock counts it. The
    // product is formed before the division: with 1000000 ticks a second the limit is 750000.
    while (std::clock() - start < CLOCKS_PER_SEC * 3 / 4)
    {
    }
}

static int32_t read_number(const char* section, const char* key, int32_t value)
{
    // value goes in holding the fallback and comes back unchanged unless the call overwrites it.
    cfg_get_number(scripthandle, section, key, &value);
    return value;
}

// Function number named by a string entry; -1 when missing or not a function's name.
static int32_t read_function(const char* key)
{
    char name[CFG_LINE_SIZE] = "";
    cfg_get_string(scripthandle, "Controls", key, name, sizeof(name));
    return game_function_number(name);
}

static void setup_read_mouse()
{
    char key[64];
    for (int i = 0; i < MAX_MOUSE_BUTTONS; i++)
    {
        str_format(key, sizeof(key), "MouseButton%d", i);
        // The result is passed on even when it is FUNCTION_NONE, where the joystick and gamepad
        // readers skip the call.
        control_bind_mouse_button(read_function(key), i, 0);
        // MouseButtonClicked%d, MouseAnalogAxes%d and MouseAnalogScale%d are read by name
        // only and change nothing, so they are left in the tree untouched.
    }
    for (int axis = 0; axis < MAX_MOUSE_AXES; axis++)
    {
        for (int dir = 0; dir < 2; dir++)
        {
            str_format(key, sizeof(key), "MouseDigitalAxes%d_%d", axis, dir);
            control_bind_mouse_axis(axis, read_function(key), dir);
        }
    }
    int32_t x = read_number("Controls", "MouseSensitivity_X_Pellow", DEFAULT_MOUSE_SENSITIVITY);
    if (x < 0 || x > MAX_MOUSE_SENSITIVITY)
    {
        x = BAD_MOUSE_SENSITIVITY;
    }
    // Y falls back to the X already checked, so a file with only the X entry uses it for both. If
    // X was out of range, the fallback is BAD_MOUSE_SENSITIVITY.
    int32_t y = read_number("Controls", "MouseSensitivity_Y_Pellow", x);
    if (y < 0 || y > MAX_MOUSE_SENSITIVITY)
    {
        y = BAD_MOUSE_SENSITIVITY;
    }
    control_set_mouse_sens_x(x);
    control_set_mouse_sens_y(y);
}

static void setup_read_joystick()
{
    char key[64];
    for (int i = 0; i < MAX_JOY_BUTTONS; i++)
    {
        str_format(key, sizeof(key), "JoystickButton%d", i);
        int32_t f = read_function(key);
        // Only entries that name a function are bound, so a missing one leaves the binding as it
        // was.
        if (f != FUNCTION_NONE)
        {
            control_bind_joy_button(f, i, 0);
        }
    }
    for (int axis = 0; axis < MAX_JOY_AXES; axis++)
    {
        char name[CFG_LINE_SIZE] = "";
        str_format(key, sizeof(key), "JoystickAnalogAxes%d", axis);
        cfg_get_string(scripthandle, "Controls", key, name, sizeof(name));
        int32_t analog = FUNCTION_NONE;
        for (int a = 0; a < static_cast<int>(sizeof(analog_names) / sizeof(analog_names[0])); a++)
        {
            // Without the test for an empty name, an axis missing from the file would have an
            // empty name too, match the gaps in the table and end up as number 4.
            if (analog_names[a][0] != 0 && str_ieq(name, analog_names[a]))
            {
                analog = a;
            }
        }
        // Called for each axis, so one with no known name is set to FUNCTION_NONE and does not
        // keep an older function.
        control_bind_joy_analog(axis, analog);
        // Digital directions go into the mouse axis table, so axes from MAX_MOUSE_AXES on have
        // none.
        for (int dir = 0; dir < 2 && axis < MAX_MOUSE_AXES; dir++)
        {
            str_format(key, sizeof(key), "JoystickDigitalAxes%d_%d", axis, dir);
            int32_t f = read_function(key);
            if (f != FUNCTION_NONE)
            {
                control_bind_mouse_axis(axis, f, dir);
            }
        }
        // An axis without a scale entry gets scale 0.
        float scale = 0.0f;
        str_format(key, sizeof(key), "JoystickAnalogScale%d", axis);
        cfg_get_float(scripthandle, "Controls", key, &scale);
        control_set_joy_scale(axis, scale);
        str_format(key, sizeof(key), "JoystickAnalogDeadzone%d", axis);
        control_set_joy_deadzone(axis, read_number("Controls", key, 0));
        // The axis counter serves as the hat number here, with eight direction entries for each
        // hat.
        for (int bit = 0; bit < 8; bit++)
        {
            str_format(key, sizeof(key), "JoystickHat%d_%d", axis, bit);
            int32_t f = read_function(key);
            if (f != FUNCTION_NONE)
            {
                control_bind_joy_hat(f, axis, bit);
            }
        }
    }
    JoystickPort = read_number("Controls", "JoystickPort", JoystickPort);
    EnableRudder = read_number("Controls", "EnableRudder", EnableRudder);
}

static void setup_read_gamepad()
{
    char key[64];
    // The pad's first buttons act as mouse buttons; the others have no binding.
    for (int i = 0; i < MAX_MOUSE_BUTTONS; i++)
    {
        str_format(key, sizeof(key), "JoystickButton%d", i);
        int32_t f = read_function(key);
        if (f != FUNCTION_NONE)
        {
            control_bind_mouse_button(f, i, 0);
        }
    }
    // The pad's directions land in the same table as the mouse axes but come from keys of their
    // own.
    for (int axis = 0; axis < MAX_MOUSE_AXES; axis++)
    {
        for (int dir = 0; dir < 2; dir++)
        {
            str_format(key, sizeof(key), "GamePadDigitalAxes%d_%d", axis, dir);
            int32_t f = read_function(key);
            if (f != FUNCTION_NONE)
            {
                control_bind_mouse_axis(axis, f, dir);
            }
        }
    }
    JoystickPort = read_number("Controls", "JoystickPort", JoystickPort);
}

// Code 0 stands for no key. key_name is the way back and turns 0 into an empty text.
static uint8_t key_code(const char* name)
{
    return name[0] != 0 ? keyboard_name_scan(name) : 0;
}

static void read_key_definitions()
{
    // Walks the entries of the file, not the functions, so a function the file does not mention
    // keeps the default keys bound just before. An entry with two empty names does replace them,
    // with no keys.
    int count = cfg_entry_count(scripthandle, "KeyDefinitions");
    for (int n = 0; n < count; n++)
    {
        const char* name = cfg_entry_name(scripthandle, "KeyDefinitions", n);
        int32_t f = name != nullptr ? game_function_number(name) : FUNCTION_NONE;
        // A name that is no function of the game is passed over and the walk goes on.
        if (f == FUNCTION_NONE)
        {
            continue;
        }
        char key1[CFG_LINE_SIZE] = "";
        char key2[CFG_LINE_SIZE] = "";
        cfg_get_two_strings(scripthandle, "KeyDefinitions", name, key1, sizeof(key1), key2,
                            sizeof(key2));
        control_bind_keys(f, key_code(key1), key_code(key2));
    }
}

// Mixes the time, the processor time used and the process number, so that runs started in the same
// second are likely to differ. The multiplier is odd, so different seconds stay different after
// the multiplication. The salt stands readable in front of the digest; it makes equal passwords
// give different texts.
static uint32_t new_salt()
{
    return static_cast<uint32_t>(std::time(nullptr)) * 2654435761u ^
           static_cast<uint32_t>(std::clock()) ^ (static_cast<uint32_t>(getpid()) << 16);
}

// Writes "#", eight hex digits of salt and sixteen of hash, 25 characters in all, which
// PASSWORD_DIGEST_LEN has to equal and out has to hold with a terminator. Changing any step or the
// number of rounds makes the digests in existing setup files stop matching.
void lockout_digest(const char* plain, uint32_t salt, char* out, size_t size)
{
    // An empty password stays empty, so a setup without a password can still be told from one that
    // has it.
    if (plain[0] == 0)
    {
        str_copy(out, size, "");
        return;
    }
    uint64_t h = 0xCBF29CE484222325ull ^ salt;
    // The repetition makes each try of a password cost 4096 passes over its text.
    for (int round = 0; round < 4096; round++)
    {
        for (const char* p = plain; *p != 0; p++)
        {
            h ^= static_cast<uint8_t>(*p);
            h *= 0x100000001B3ull;
        }
        // Multiplication carries changes only towards the higher bits; this brings them back down
        // for the next round. The round number added to the salt below makes the rounds differ
        // from one another.
        h ^= h >> 29;
        h ^= salt + static_cast<uint32_t>(round);
    }
    str_format(out, size, "#%08" PRIX32 "%016" PRIX64, salt, h);
}

// Tests the form alone: the length, the leading "#" and hex digits after it. It decides whether
// the stored text is compared directly or by digest.
bool lockout_is_digest(const char* text)
{
    if (std::strlen(text) != PASSWORD_DIGEST_LEN || text[0] != '#')
    {
        return false;
    }
    for (const char* p = text + 1; *p != 0; p++)
    {
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
        {
            return false;
        }
    }
    return true;
}

bool lockout_password_matches(const char* plain)
{
    const char* stored = game_settings.lockout_password;
    // Covers an empty stored password, which only an empty entry matches, and a plain one.
    if (!lockout_is_digest(stored))
    {
        return std::strcmp(stored, plain) == 0;
    }
    char salt_hex[9];
    // The nine bytes hold the eight salt digits and a terminator, and the copy is cut there on
    // purpose. A stored text that begins "#0000002A" gives salt 42.
    str_copy(salt_hex, sizeof(salt_hex), stored + 1);
    uint32_t salt = static_cast<uint32_t>(std::strtoul(salt_hex, nullptr, 16));
    char digest[PASSWORD_DIGEST_LEN + 1];
    // Digesting the entry with the stored salt has to reproduce the whole stored text, salt
    // included. An empty entry gives an empty text and so never matches a digest.
    lockout_digest(plain, salt, digest, sizeof(digest));
    return std::strcmp(digest, stored) == 0;
}

// Takes a new salt at each call, so setting the same password again normally stores a different
// text. An empty text removes the password.
void lockout_set_password(const char* plain)
{
    lockout_digest(plain, new_salt(), game_settings.lockout_password,
                   sizeof(game_settings.lockout_password));
}

static void read_password()
{
    char* stored = game_settings.lockout_password;
    cfg_get_string(scripthandle, "Screen Setup", "Password", stored,
                   sizeof(game_settings.lockout_password));
    // A plain password of an older file is kept only in its stored form from now on.
    if (stored[0] != 0 && !lockout_is_digest(stored))
    {
        char plain[sizeof(game_settings.lockout_password)];
        // Copied because the digest is written into the same buffer the plain text was read into.
        // The file itself changes only at the next CONFIG_WriteSetup.
        str_copy(plain, sizeof(plain), stored);
        lockout_digest(plain, new_salt(), stored, sizeof(game_settings.lockout_password));
    }
}

// The value after a dash option, or null when the option is absent or last.
static const char* dash_option_value(const char* name)
{
    int i = find_dash_option(name);
    // Index 0 is the program name, so it can stand for an option not found.
    if (i == 0 || i + 1 >= stored_argc)
    {
        return nullptr;
    }
    return stored_argv[i + 1];
}

void CONFIG_ReadSetup()
{
    game_settings_t& s = game_settings;
    std::printf("CONFIG_ReadSetup...\n");
    if (!file_exists(setup_file_name))
    {
        std::printf("%s does not exist. Don't forget to set it up!\n", setup_file_name);
        // Creates an empty file for the load below; with no entries in it, the reads that follow
        // give their fallbacks. If it cannot be created the read goes on all the same.
        FILE* f = std::fopen(setup_file_name, "w");
        if (f != nullptr)
        {
            std::fclose(f);
        }
    }
    // Has to come before the reads, since the values set here are their fallbacks.
    set_defaults();
    // The tree of an earlier read is released before its handle is overwritten.
    cfg_free(scripthandle);
    scripthandle = cfg_load(setup_file_name);

    char key[64];
    for (int i = 0; i < 10; i++)
    {
        str_format(key, sizeof(key), "CommbatMacro#%d", i);
        cfg_get_string(scripthandle, "Comm Setup", key, s.macro_texts[i], MACRO_TEXT_LEN);
    }
    cfg_get_string(scripthandle, "Comm Setup", "PlayerName", my_name, sizeof(my_name));
    // Comes after the file's PlayerName so that the command line wins. The name is kept in my_name
    // and so is written to the file later.
    const char* name = dash_option_value("name");
    if (name != nullptr)
    {
        str_copy(my_name, sizeof(my_name), name);
    }
    const char* map = dash_option_value("map");
    if (map != nullptr)
    {
        if (name_with_extension(user_map_name, sizeof(user_map_name), map, ".map"))
        {
            std::printf("Using level: '%s'.\n", user_map_name);
        }
        else
        {
            user_map_name[0] = 0;
        }
    }
    cfg_get_string(scripthandle, "Comm Setup", "RTSName", s.rts_file_name, sizeof(s.rts_file_name));

    s.shadows = read_number("Screen Setup", "Shadows", s.shadows);
    read_password();
    s.detail = read_number("Screen Setup", "Detail", s.detail);
    s.tilt = read_number("Screen Setup", "Tilt", s.tilt);
    s.show_messages = read_number("Screen Setup", "Messages", s.show_messages);
    ScreenWidth = read_number("Screen Setup", "ScreenWidth", ScreenWidth);
    ScreenHeight = read_number("Screen Setup", "ScreenHeight", ScreenHeight);
    FullScreen = read_number("Screen Setup", "FullScreen", FullScreen);
    s.brightness = read_number("Screen Setup", "ScreenGamma", s.brightness);
    s.screen_size = read_number("Screen Setup", "ScreenSize", s.screen_size);
    s.ext_screen_size = read_number("Screen Setup", "ExtScreenSize", s.ext_screen_size);
    s.lockout = read_number("Screen Setup", "Out", s.lockout);
    s.show_frame_rate = read_number("Screen Setup", "ShowFPS", s.show_frame_rate) & 1;

    // Counts the reads of the setup: 41 in the file becomes 42 here and is saved by the next
    // write. wrap_add keeps the largest value from overflowing a signed number.
    s.executions = wrap_add(read_number("Misc", "Executions", s.executions), 1);
    s.run_mode = read_number("Misc", "RunMode", s.run_mode);
    s.crosshair = read_number("Misc", "Crosshairs", s.crosshair);
    s.show_cinematics = read_number("Misc", "ShowCinematics", s.show_cinematics);
    s.weapon_auto_switch = read_number("Misc", "WeaponAutoSwitch", s.weapon_auto_switch);
    s.hide_weapon = read_number("Misc", "HideWeapon", s.hide_weapon);
    s.show_weapon = read_number("Misc", "ShowWeapon", s.show_weapon);
    s.auto_aim = read_number("Misc", "AutoAim", s.auto_aim);
    // Only 1 and 2 are accepted; a 0 in the file becomes 2 as well.
    if (s.auto_aim != 1 && s.auto_aim != 2)
    {
        s.auto_aim = 2;
    }
    s.git_dat_mdk = read_number("Misc", "GitDatMdk", s.git_dat_mdk);
    // An order given on the command line (/u) wins over the file's.
    if (s.weapon_order[0] == 0 && s.weapon_order[1] == 0)
    {
        for (int i = 0; i < MAX_WEAPON_ORDER; i++)
        {
            str_format(key, sizeof(key), "WeaponChoice%d", i);
            s.weapon_order[i] = read_number("Misc", key, default_weapon_order[i]);
        }
    }

    // Only 1 stays; any other number, negative ones included, becomes 0.
    FXDevice = read_number("Sound Setup", "FXDevice", FXDevice) == 1 ? 1 : 0;
    MusicDevice = read_number("Sound Setup", "MusicDevice", MusicDevice);
    FXVolume = read_number("Sound Setup", "FXVolume", FXVolume);
    MusicVolume = read_number("Sound Setup", "MusicVolume", MusicVolume);
    SoundToggle = read_number("Sound Setup", "SoundToggle", SoundToggle);
    MusicToggle = read_number("Sound Setup", "MusicToggle", MusicToggle);
    VoiceToggle = read_number("Sound Setup", "VoiceToggle", VoiceToggle);
    AmbienceToggle = read_number("Sound Setup", "AmbienceToggle", AmbienceToggle);
    OpponentSoundToggle = read_number("Sound Setup", "OpponentSoundToggle", OpponentSoundToggle);
    MidiPort = read_number("Sound Setup", "MidiPort", MidiPort);
    ReverseStereo = read_number("Sound Setup", "ReverseStereo", ReverseStereo);

    ControllerType = read_number("Controls", "ControllerType", ControllerType);
    s.mouse_aim_flipped = read_number("Controls", "MouseAimingFlipped", s.mouse_aim_flipped);
    MouseAiming = read_number("Controls", "MouseAiming", MouseAiming);
    GameMouseAiming = read_number("Controls", "GameMouseAiming", GameMouseAiming);
    // The setup is read before the network start: player 0 is the own player then.
    players[0].aim_mode = GameMouseAiming;
    AimingFlag = read_number("Controls", "AimingFlag", AimingFlag);

    // The defaults are bound first and the file's definitions second, so the file wins function by
    // function.
    for (const default_keys_t& row : default_key_table)
    {
        control_bind_keys(game_function_number(row.function), key_code(row.key1),
                          key_code(row.key2));
    }
    read_key_definitions();

    switch (ControllerType)
    {
    case 2:
    case 5:
    case 6:
        joystick_in_use = 1;
        setup_read_joystick();
        break;
    case 4:
        setup_read_gamepad();
        break;
    case 7:
        joystick_in_use = 1;
        // The joystick comes first because both readers write the mouse axis table: the mouse
        // entries replace what the joystick's digital axes put there.
        setup_read_joystick();
        setup_read_mouse();
        break;
    default:
        setup_read_mouse();
        break;
    }
    // Set last, so a write is allowed only once the settings and bindings have been filled from
    // the file.
    setup_read_done = 1;
}

// Belongs after CONFIG_ReadSetup, which would overwrite the silenced toggles with the file's. Call
// it once for a read: a second call would keep the 0 set here as if it were the user's choice.
void setup_apply_run_options()
{
    if (option_sound_off != 0)
    {
        kept_sound_toggle = SoundToggle;
        SoundToggle = 0;
    }
    if (option_music_off != 0)
    {
        kept_music_toggle = MusicToggle;
        MusicToggle = 0;
    }
}

// A toggle silenced for this run only is written as the user had it, unless changed since.
static int32_t toggle_to_write(int32_t value, int32_t kept)
{
    // With 1 in the file and /ns given, kept is 1 and value 0, so 1 is written. If the player
    // turns sound on during the run, value is 1 and is written itself. Without the option kept is
    // -1 and value goes out unchanged.
    return kept >= 0 && value == 0 ? kept : value;
}

static void put_number(const char* section, const char* key, int32_t value)
{
    cfg_put_number(scripthandle, section, key, value, 0);
}

static void put_function(const char* key, int32_t function)
{
    const char* name = game_function_name(function);
    // A number without a name is written as an empty text, which read_function takes as no
    // function.
    cfg_put_string(scripthandle, "Controls", key, name != nullptr ? name : "");
}

static const char* key_name(uint8_t code)
{
    const char* name = code != 0 ? keyboard_scan_name(code) : nullptr;
    return name != nullptr ? name : "";
}

void CONFIG_WriteSetup()
{
    // Without a finished read there is no tree to write into. This also makes a second write in a
    // row do nothing.
    if (setup_read_done == 0)
    {
        return;
    }
    game_settings_t& s = game_settings;
    std::printf("CONFIG_WriteSetup...\n");
    const char* screen = "Screen Setup";
    put_number(screen, "Shadows", s.shadows);
    put_number(screen, "Detail", s.detail);
    put_number(screen, "Tilt", s.tilt);
    put_number(screen, "Messages", s.show_messages);
    put_number(screen, "Out", s.lockout);
    put_number(screen, "ShowFPS", s.show_frame_rate & 1);
    // The frame size of the last mode set; the shut-down has closed the display by now, but
    // its frame size stays. Before any mode (or while drawing goes to a tile) there is no frame
    // size to take: keep what was read.
    bool frame_known = frame_target_kind == TARGET_DISPLAY && frame_width > 0 && frame_height > 0;
    put_number(screen, "ScreenWidth", frame_known ? frame_width : ScreenWidth);
    put_number(screen, "ScreenHeight", frame_known ? frame_height : ScreenHeight);
    put_number(screen, "FullScreen", FullScreen);
    put_number(screen, "ScreenSize", s.screen_size);
    put_number(screen, "ExtScreenSize", s.ext_screen_size);
    put_number(screen, "ScreenGamma", s.brightness);
    // Normally a digest or empty by now, since both read_password and lockout_set_password store
    // it that way.
    cfg_put_string(scripthandle, screen, "Password", s.lockout_password);

    const char* sound = "Sound Setup";
    put_number(sound, "FXVolume", FXVolume);
    put_number(sound, "MusicVolume", MusicVolume);
    put_number(sound, "FXDevice", FXDevice);
    put_number(sound, "MusicDevice", MusicDevice);
    put_number(sound, "SoundToggle", toggle_to_write(SoundToggle, kept_sound_toggle));
    put_number(sound, "VoiceToggle", VoiceToggle);
    put_number(sound, "AmbienceToggle", AmbienceToggle);
    put_number(sound, "OpponentSoundToggle", OpponentSoundToggle);
    put_number(sound, "MusicToggle", toggle_to_write(MusicToggle, kept_music_toggle));
    put_number(sound, "ReverseStereo", ReverseStereo);

    put_number("Misc", "Executions", s.executions);
    put_number("Misc", "RunMode", s.run_mode);
    put_number("Misc", "Crosshairs", s.crosshair);
    put_number("Misc", "ShowCinematics", s.show_cinematics);
    put_number("Misc", "HideWeapon", s.hide_weapon);
    put_number("Misc", "ShowWeapon", s.show_weapon);
    put_number("Misc", "WeaponAutoSwitch", s.weapon_auto_switch);
    // Once the host's question has been answered, the entry in the tree stays as it was read,
    // whatever auto_aim holds now.
    if (autoaim_vote == 0)
    {
        put_number("Misc", "AutoAim", s.auto_aim);
    }
    char key[64];
    for (int i = 0; i < MAX_WEAPON_ORDER; i++)
    {
        str_format(key, sizeof(key), "WeaponChoice%d", i);
        put_number("Misc", key, s.weapon_order[i]);
    }

    put_number("Controls", "MouseAimingFlipped", s.mouse_aim_flipped);
    put_number("Controls", "MouseAiming", MouseAiming);
    // The read gave the aim mode to player 0, but the own player may have another number by now.
    // Outside the valid range the value last read is written.
    if (my_player >= 0 && my_player < MAX_PLAYERS)
    {
        GameMouseAiming = players[my_player].aim_mode;
    }
    put_number("Controls", "GameMouseAiming", GameMouseAiming);
    put_number("Controls", "AimingFlag", AimingFlag);
    for (int i = 0; i < MAX_MOUSE_BUTTONS; i++)
    {
        str_format(key, sizeof(key), "MouseButton%d", i);
        put_function(key, mouse_button_functions[i]);
    }
    for (int axis = 0; axis < MAX_MOUSE_AXES; axis++)
    {
        for (int dir = 0; dir < 2; dir++)
        {
            str_format(key, sizeof(key), "MouseDigitalAxes%d_%d", axis, dir);
            put_function(key, mouse_axis_functions[axis][dir]);
        }
    }
    put_number("Controls", "MouseSensitivity_X_Pellow", control_mouse_sens_x());
    put_number("Controls", "MouseSensitivity_Y_Pellow", control_mouse_sens_y());
    put_number("Controls", "ControllerType", ControllerType);

    // Functions without keys are written too, with two empty names. At the next read that entry
    // replaces the default keys, which is how a key the player removed stays removed.
    for (int32_t f = 0; f < NUM_GAME_FUNCTIONS; f++)
    {
        cfg_put_two_strings(scripthandle, "KeyDefinitions", game_function_name(f),
                            key_name(key_bindings[f].key1), key_name(key_bindings[f].key2));
    }

    cfg_put_string(scripthandle, "Comm Setup", "PlayerName", my_name);
    cfg_put_string(scripthandle, "Comm Setup", "RTSName", s.rts_file_name);
    for (int i = 0; i < 10; i++)
    {
        str_format(key, sizeof(key), "CommbatMacro#%d", i);
        cfg_put_string(scripthandle, "Comm Setup", key, s.macro_texts[i]);
    }

    cfg_save(scripthandle, setup_file_name);
    cfg_free(scripthandle);
    // Forgotten at once, so that the cfg_free of the next read or reset is not handed a tree
    // already released.
    scripthandle = -1;
    setup_read_done = 0;
}

// A save file with any other version number is not read further, and its slot keeps an empty name.
static bool accepted_save_version(int32_t version)
{
    return version == 119 || version == 27 || version == 28 || version == 116 || version == 117;
}

void read_save_slot_names()
{
    for (int slot = 0; slot < MAX_SAVE_SLOTS; slot++)
    {
        char* entry = game_settings.save_names[slot];
        // Cleared first, so whichever step fails below, the slot shows an empty name and not one
        // from an earlier call.
        std::memset(entry, 0, SAVE_NAME_LEN);
        char name[16];
        str_format(name, sizeof(name), "game%d.sav", slot);
        char path[MAX_PATH_LEN];
        if (game_dir()[0] != 0)
        {
            if (!sys_join_path(path, sizeof(path), game_dir(), name))
            {
                // A path that does not fit skips this slot only; the other slots are still tried.
                continue;
            }
        }
        else
        {
            str_copy(path, sizeof(path), name);
        }
        char resolved[MAX_PATH_LEN];
        bool found = sys_resolve_path(path, resolved, sizeof(resolved));
        FILE* f = found ? std::fopen(resolved, "rb") : nullptr;
        if (f == nullptr)
        {
            continue;
        }
        int32_t version = 0;
        int32_t count = 0;
        char slot_name[SAVE_SLOT_NAME_LEN + 1] = {};
        // The reads follow the order of the file, and && stops at the first failure. count is not
        // used afterwards; it is read to get past it to the name.
        if (read_delta_records_file(&version, 4, 1, f) && accepted_save_version(version) &&
            read_delta_records_file(&count, 4, 1, f) &&
            read_delta_records_file(slot_name, SAVE_SLOT_NAME_LEN, 1, f))
        {
            // The file's 19 bytes need not hold a terminator.
            slot_name[SAVE_SLOT_NAME_LEN] = 0;
            str_copy(entry, SAVE_NAME_LEN, slot_name);
        }
        // Reached whether or not the reads worked, so the file is closed before the next slot.
        std::fclose(f);
    }
}
