// The command line: options in argument order, each printing what it does.
#include "game/config/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/src/archive.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/console.h"
#include "Engine/src/sys/paths.h"
#include "game/loop/settings.h"
#include "game/loop/utils.h"

// Turns the program's arguments into game settings, file names and one-run flags.
// parse_command_line first puts part of the settings at starting values, then walks the arguments
// from left to right, so of two options that write the same setting the later one wins. Arguments
// that begin with a slash go on to slash_option, which chooses by the single letter after it.
// prescan_game_dir is a separate walk that takes only the game folder and has to step over option
// values just as the main walk does. What refuse and too_long report does not stop the walk, while
// a help request goes through fatal_error.
uint8_t autoaim_vote = 0;
uint8_t option_sound_off = 0;
uint8_t option_music_off = 0;
uint8_t option_heap_line = 0;

// Clears the four flags above and nothing else: the settings, file names and tics_per_packet that
// options also write keep their values.
void command_line_reset()
{
    autoaim_vote = 0;
    option_sound_off = 0;
    option_music_off = 0;
    option_heap_line = 0;
}

// Text for show_help alone; the parser never looks at it, so a new option needs its line added
// here by hand. The line breaks are added when printing.
static const char* const help_lines[] = {
    " ?, /?         This help message",
    " /l##          Level (1-11)",
    " /v#           Volume (1-4)",
    " /s#           Skill (1-4)",
    " /r            Record demo",
    " /dFILE        Start to play demo FILE",
    " /m            No monsters",
    " /ns           No sound",
    " /nm           No music",
    " /t#           Respawn, 1 = Monsters, 2 = Items, 3 = Inventory, x = All",
    " /c#           MP mode, 1 = BraxMatch(spawn), 2 = Coop, 3 = Braxmatch(no spawn)",
    " /q#           Fake multiplayer (2-8 players)",
    " /a            Use player AI (fake multiplayer only)",
    " /i#           Network mode (1/0) (multiplayer only) (default == 1)",
    " /f#           Send fewer packets (1, 2, 4) (multiplayer only)",
    " /gFILE, /g... Use multiple group files (must be last on command line)",
    " /xFILE        Compile FILE (default GAME.CON)",
    " /u#########   User's favorite weapon order (default: 3425689071)",
    " /#            Load and run a game (slot 0-9)",
    " /z            Skip memory check",
    " -map FILE     Use a map FILE",
    " -name NAME    Foward NAME",
    " -net          Net mode game",
};

void show_help(char** argv)
{
    // argv may be null or hold no program name, and printing a null pointer with %s is undefined.
    const char* program = argv != nullptr && argv[0] != nullptr ? argv[0] : "";
    std::printf("Command line help.  %s [/flags...]\n", program);
    for (const char* line : help_lines)
    {
        std::printf("%s\n", line);
    }
}

// The help asked for ends the run in order; an option not understood ends it as a failure.
[[noreturn]] static void help_and_exit(char** argv, int code)
{
    show_help(argv);
    // This call must not return: the function is declared noreturn, and the '?' case of
    // slash_option has no break after it.
    fatal_error(code, "%s", "");
}

// True when the last path component holds a ".".
static bool has_extension(const char* name)
{
    const char* base = std::strrchr(name, '/');
    const char* back = std::strrchr(name, '\\');
    // Whichever separator comes last starts the last component, so a dot in a folder name does not
    // count: "maps.old/e1" has no extension, "maps/e1.map" has one.
    if (back != nullptr && (base == nullptr || back > base))
    {
        base = back;
    }
    return std::strchr(base != nullptr ? base + 1 : name, '.') != nullptr;
}

// With ".dmo", "demo1" becomes "demo1.dmo" and "demo1.x" stays as it is; an empty name becomes
// just the extension. After a false result the callers do not use out: they empty it or drop it.
bool name_with_extension(char* out, size_t size, const char* name, const char* extension)
{
    if (has_extension(name))
    {
        return str_copy(out, size, name);
    }
    return str_format(out, size, "%s%s", name, extension);
}

// name inside the game folder when one is set.
static bool in_game_dir(char* out, size_t size, const char* name)
{
    if (game_dir()[0] != 0)
    {
        return sys_join_path(out, size, game_dir(), name);
    }
    return str_copy(out, size, name);
}

// The decimal number after an option letter; false when there is none or it is absurdly long.
static bool option_number(const char* text, long* out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // strtol leaves end at text when it finds no digits. What follows the number is not looked at,
    // so "3abc" gives 3. The limits also catch overflow, where strtol returns the extreme long
    // values, and they let callers narrow the result to 32 bits without loss.
    if (end == text || v > 100000 || v < -100000)
    {
        return false;
    }
    *out = v;
    return true;
}

// Prints only. The caller must itself leave the setting alone and return or break.
static void refuse(const char* option, const char* range)
{
    std::printf("Option %s is out of range (%s): ignored.\n", option, range);
}

static void too_long(const char* option)
{
    std::printf("Option %s names a file too long: ignored.\n", option);
}

// tolower is defined only for EOF and unsigned char values, so the caller rules out negative keys
// first.
static bool accept_yes_no(int key)
{
    return std::tolower(key) == 'y' || std::tolower(key) == 'n';
}

// Waits for an answer and leaves autoaim_vote at 1 or 2. Either value makes CONFIG_WriteSetup
// leave the AutoAim entry alone.
static void ask_autoaim_vote()
{
    std::printf("\nThe Host used the /disableautoaim option to turn your Weapon AutoAim OFF\n"
                "Playing without AutoAim is usually extremely difficult and can make boring\n"
                "games ruining Brax's playability. Brax3D was not designed to play with\n"
                "AutoAim OFF like in modern FPS.\n\n"
                "Do you authorize the HOST to turn your AutoAim OFF (Y/N)? ");
    int key;
    // Other keys are dropped without asking again. A negative result ends the wait too, or the
    // loop could never finish where no key can come.
    do
    {
        key = console_read_key();
    } while (key >= 0 && !accept_yes_no(key));
    // No answer at all counts as a refusal.
    if (key < 0)
    {
        key = 'n';
    }
    std::printf("%c \n", key);
    autoaim_vote = std::tolower(key) == 'y' ? 1 : 2;
}

// Turns on the markers in both the current and the chosen setting; the respawning of monsters,
// items and inventory is not touched.
static void set_all_respawn_markers()
{
    game_settings.respawn_markers = 1;
    game_settings.chosen_respawn_markers = 1;
}

static void option_fake_players(const char* arg)
{
    // Without a number (/q, /qx) one player plays.
    long n = 1;
    char* end = nullptr;
    // The value is thrown away; only end matters. option_number returns false both for no number
    // and for one too large, and here the first means one player while the second is refused.
    std::strtol(arg + 2, &end, 10);
    bool numbered = end != arg + 2;
    if (numbered && !option_number(arg + 2, &n))
    {
        refuse(arg, "2-16 players");
        return;
    }
    // The remainder keeps the count below FAKE_PLAYER_LIMIT: /q4 gives 4, /q20 gives 3, and /q17
    // gives 0, which is refused below like a negative number.
    int32_t count = numbered ? static_cast<int32_t>(n % FAKE_PLAYER_LIMIT) : 1;
    if (count < 1)
    {
        refuse(arg, "2-16 players");
        return;
    }
    std::printf("Fake multiplayer mode.\n");
    game_settings_t& s = game_settings;
    // Nothing is written until both checks have passed, so a refused /q changes no setting. The
    // chosen mode set here replaces that of an earlier /c, and a later /c replaces it in turn.
    s.fake_player_count = count;
    s.chosen_game_mode = 0;
    s.game_mode = 0;
    s.respawn_markers = s.chosen_respawn_markers = 1;
    s.respawn_monsters = s.chosen_respawn_monsters = 1;
    s.respawn_items = s.chosen_respawn_items = 1;
    s.respawn_inventory = s.chosen_respawn_inventory = 1;
    s.player_count = count;
}

static void option_weapon_order(const char* arg)
{
    const char* digits = arg + 2;
    if (digits[0] == 0)
    {
        std::printf("Using default weapon orders.\n");
        return;
    }
    // The whole text is checked before the first entry is written, so one wrong character leaves
    // the order as it was.
    for (const char* p = digits; *p != 0; p++)
    {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
        {
            refuse(arg, "digits 0-9");
            return;
        }
    }
    std::printf("Using favorite weapon order(s).\n");
    int n = 0;
    // Digits beyond MAX_WEAPON_ORDER are ignored.
    for (; n < MAX_WEAPON_ORDER && digits[n] != 0; n++)
    {
        game_settings.weapon_order[n] = digits[n] - '0';
    }
    // A short order is filled up with 2 and closed with 1: /u345 gives 3, 4, 5, then 2 in each
    // further place except the last, which gets 1.
    if (n < MAX_WEAPON_ORDER)
    {
        for (int i = n; i < MAX_WEAPON_ORDER; i++)
        {
            game_settings.weapon_order[i] = 2;
        }
        game_settings.weapon_order[MAX_WEAPON_ORDER - 1] = 1;
    }
}

static void option_group_file(const char* arg)
{
    char name[GAME_DIR_SIZE];
    char path[GAME_DIR_SIZE + 32];
    // The extension is added first and the folder put in front afterwards, so /gextra becomes
    // extra.grp inside the game folder. A failure of either step gives the same message.
    if (!name_with_extension(name, sizeof(name), arg + 2, ".grp") ||
        !in_game_dir(path, sizeof(path), name))
    {
        too_long(arg);
        return;
    }
    // A missing file must not reach the archive opener, which ends the run on it.
    if (!file_exists(path) || open_archive(path) < 0)
    {
        // Not fatal: the run goes on without this group file.
        std::printf("Could not find group file %s.\n", path);
    }
}

static void option_script_file(const char* arg)
{
    char path[sizeof(con_file_name)];
    if (!in_game_dir(path, sizeof(path), arg + 2))
    {
        too_long(arg);
        return;
    }
    // path has the size of con_file_name, so this copy fits. No extension is added to a script
    // name.
    str_copy(con_file_name, sizeof(con_file_name), path);
    if (!file_exists(con_file_name))
    {
        fatal_error(EXIT_FAILURE_CODE, "Could not find con file '%s'.\n", con_file_name);
    }
    std::printf("Using con file: '%s'\n", con_file_name);
}

// A lone "/" has the terminator as its letter and ends in the default case. The cases that read
// arg[2] have matched a character in arg[1], so arg[2] is at worst the terminator.
static void slash_option(char** argv, const char* arg)
{
    game_settings_t& s = game_settings;
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
    long n = 0;
    if (letter >= '0' && letter <= '9')
    {
        // 0 means nothing asked for and 1 is set by /l and /v, so save slots start at 2: /0 gives
        // 2 and /9 gives 11. Characters after the digit are ignored.
        s.start_action = static_cast<uint8_t>(letter - '0' + 2);
        return;
    }
    switch (letter)
    {
    case 'a':
        s.player_ai = 1;
        std::printf("Other player AI.\n");
        break;
    case 'c':
    {
        static const char* const modes[] = {"Braxmatch (spawn).", "Cooperative play.",
                                            "Braxmatch (no spawn)."};
        // The result is also the index into modes, so it has to stay within 0 to 2: /c2 gives 1,
        // cooperative play, and a missing or other character gives 0.
        s.chosen_game_mode = arg[2] >= '1' && arg[2] <= '3' ? arg[2] - '1' : 0;
        std::printf("%s\n", modes[s.chosen_game_mode]);
        break;
    }
    case 'd':
        if (!name_with_extension(demo_file_name, sizeof(demo_file_name), arg + 2, ".dmo"))
        {
            // Emptied so that neither the failed name nor that of an earlier /d is left behind.
            demo_file_name[0] = 0;
            too_long(arg);
            break;
        }
        std::printf("Play demo %s.\n", demo_file_name);
        break;
    case 'f':
        if (arg[2] == '1' || arg[2] == '2' || arg[2] == '4')
        {
            tics_per_packet = static_cast<uint8_t>(arg[2] - '0');
        }
        break;
    case 'g':
        option_group_file(arg);
        break;
    case 'i':
        if (arg[2] == '0' || arg[2] == '1')
        {
            net_mode = static_cast<uint8_t>(arg[2] - '0');
        }
        // Prints the mode in force, which is the old one when the character was neither 0 nor 1.
        std::printf("Network Mode %d\n", net_mode);
        break;
    case 'j':
        fatal_error(EXIT_ORDERLY, "This port has a auto adaptive version system. All versions "
                                  "supported, simply change your brax3d.grp\n");
    case 'l':
        if (!option_number(arg + 2, &n) || n < 1)
        {
            refuse(arg, "levels 1-11");
            break;
        }
        // Levels are kept from zero and wrap within an episode: /l3 gives 2, /l11 gives 10 and
        // /l12 gives 0.
        s.chosen_level = static_cast<int32_t>((n - 1) % LEVELS_PER_EPISODE);
        s.level = s.chosen_level;
        s.start_action = 1;
        break;
    case 'm':
        // An argument that begins with /ma is passed over silently. Otherwise the skill is set to
        // 0 as well, which a later /s replaces.
        if (arg[2] != 'a' && arg[2] != 'A')
        {
            s.chosen_monsters_off = 1;
            s.skill = 0;
            s.chosen_skill = 0;
            std::printf("Monsters off.\n");
        }
        break;
    case 'n':
        if (arg[2] == 's' || arg[2] == 'S')
        {
            option_sound_off = 1;
            std::printf("Sound off.\n");
        }
        else if (arg[2] == 'm' || arg[2] == 'M')
        {
            option_music_off = 1;
            std::printf("Music off.\n");
        }
        else
        {
            help_and_exit(argv, EXIT_FAILURE_CODE);
        }
        break;
    case 'q':
        option_fake_players(arg);
        break;
    case 'r':
        s.chosen_record = 1;
        std::printf("Demo record mode on.\n");
        break;
    case 's':
        if (!option_number(arg + 2, &n) || n < 0)
        {
            refuse(arg, "skills 1-4");
            break;
        }
        // The number is kept as typed, without the step down by one of /l and /v: /s3 gives 3 and
        // /s5 wraps to 0. Skill 4 also turns on monster respawn, and a later /s does not turn it
        // off again.
        s.chosen_skill = static_cast<int32_t>(n % SKILL_COUNT);
        s.skill = s.chosen_skill;
        if (s.skill == 4)
        {
            s.respawn_monsters = 1;
            s.chosen_respawn_monsters = 1;
        }
        break;
    case 't':
        std::printf("Respawn on.\n");
        // Flags are only switched on here, so several options add up: /t1 /t3 gives monsters and
        // inventory.
        if (arg[2] == '1')
        {
            s.chosen_respawn_monsters = 1;
        }
        else if (arg[2] == '2')
        {
            s.chosen_respawn_items = 1;
        }
        else if (arg[2] == '3')
        {
            s.chosen_respawn_inventory = 1;
        }
        else
        {
            s.chosen_respawn_monsters = 1;
            s.chosen_respawn_items = 1;
            s.chosen_respawn_inventory = 1;
        }
        break;
    case 'u':
        option_weapon_order(arg);
        break;
    case 'v':
        // Unlike /l, a number above the limit is refused and does not wrap.
        if (!option_number(arg + 2, &n) || n < 1 || n > EPISODE_COUNT)
        {
            refuse(arg, "volumes 1-4");
            break;
        }
        s.chosen_episode = static_cast<int32_t>(n - 1);
        s.episode = s.chosen_episode;
        s.start_action = 1;
        break;
    case 'w':
        s.show_coordinates = 1;
        break;
    case 'x':
        option_script_file(arg);
        break;
    case 'z':
        option_heap_line = 1;
        break;
    case '?':
        help_and_exit(argv, EXIT_ORDERLY);
    default:
        help_and_exit(argv, EXIT_FAILURE_CODE);
    }
}

// The value of a long option, or null (with a message) when it is the last argument.
static const char* option_value(int argc, char** argv, int i)
{
    // The next argument is taken whatever it looks like, even with a dash or slash in front. The
    // caller must step i past it.
    if (i + 1 < argc && argv[i + 1] != nullptr)
    {
        return argv[i + 1];
    }
    std::printf("Option %s needs a value: ignored.\n", argv[i]);
    return nullptr;
}

void prescan_game_dir(int argc, char** argv)
{
    // Values are skipped as the walker skips them, so "-map -game_dir" names a map.
    for (int i = 1; i + 1 < argc; i++)
    {
        const char* arg = argv[i];
        if (arg == nullptr || argv[i + 1] == nullptr)
        {
            continue;
        }
        if (std::strcmp(arg, "-game_dir") == 0)
        {
            set_game_dir(argv[i + 1]);
            i++;
        }
        else if (std::strcmp(arg, "-map") == 0 || std::strcmp(arg, "-net") == 0 ||
                 str_ieq(arg, "-name"))
        {
            // These must be the options that take a value in parse_command_line; one missing here
            // would have its value read as an option.
            i++;
        }
    }
}

void parse_command_line(int argc, char** argv)
{
    game_settings_t& s = game_settings;
    // Set before the walk so that options can override them. set_defaults does not set
    // show_messages, so the value given here is the fallback when the setup file is read
    // afterwards.
    s.god_mode = 0;
    s.start_action = 0;
    s.chosen_respawn_items = 0;
    s.chosen_respawn_monsters = 0;
    s.chosen_respawn_inventory = 0;
    s.cash_mode = 0;
    s.show_messages = 1;
    s.skill = 2;
    s.chosen_skill = 2;
    s.fake_player_count = 0;

    std::printf("Commands: ");
    for (int i = 1; i < argc; i++)
    {
        std::printf("%s ", argv[i]);
    }
    std::printf("\n");

    for (int i = 1; i < argc; i++)
    {
        const char* arg = argv[i];
        if (arg == nullptr)
        {
            continue;
        }
        if (std::strcmp(arg, "-map") == 0)
        {
            const char* value = option_value(argc, argv, i);
            if (value != nullptr)
            {
                // Stepped before the name is checked, so a name too long is still skipped and not
                // read as an option.
                i++;
                if (!name_with_extension(user_map_name, sizeof(user_map_name), value, ".map"))
                {
                    user_map_name[0] = 0;
                    too_long(arg);
                    continue;
                }
                std::printf("Using level: '%s'.\n", user_map_name);
            }
        }
        else if (std::strcmp(arg, "-net") == 0)
        {
            // The file is the transport's to read. Without one the option is ignored, as
            // its message says.
            if (option_value(argc, argv, i) != nullptr)
            {
                i++;
                set_all_respawn_markers();
            }
        }
        else if (std::strcmp(arg, "-game_dir") == 0)
        {
            const char* value = option_value(argc, argv, i);
            if (value != nullptr)
            {
                i++;
                set_game_dir(value);
            }
        }
        else if (std::strcmp(arg, "-stun") == 0)
        {
            stun_mode = 1;
        }
        else if (std::strcmp(arg, "/disableautoaim") == 0)
        {
            // Has to be tested before the general slash branch, where the letter d would make it a
            // demo called "isableautoaim".
            ask_autoaim_vote();
        }
        else if (str_ieq(arg, "-name"))
        {
            // Read by the setup reader; its value is no option.
            if (i + 1 < argc)
            {
                i++;
            }
        }
        else if (arg[0] == '?')
        {
            help_and_exit(argv, EXIT_ORDERLY);
        }
        else if (arg[0] == '/')
        {
            // An argument that matches no branch, such as a plain word or an unknown dash option,
            // is passed over without a message.
            slash_option(argv, arg);
        }
    }
}
