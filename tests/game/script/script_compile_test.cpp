// The script compiler on small scripts: messages with their lines, code layout, tables,
// includes, limits and the version guess.
#include "game/script/script_compile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/script/script_keywords.h"
#include "game/script/script_tables.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"

namespace
{
// One buffer serves the compiles made directly in this process, and it is not cleared between
// them, so a case can count only on what its own compile writes there.
char text_buffer[SCRIPT_TEXT_SIZE];

// What one run of compile() leaves behind. The fields are filled by position with a braced list,
// so their order has to match the one used there.
struct compiled_t
{
    // The return value of script_compile_file, which the tests expect to equal the number of
    // errors, with warnings left out. A full compile puts a fixed 0 here, so it says nothing then.
    int result;
    std::string output;
};

using files_t = std::vector<std::pair<std::string, std::string>>;

// Compiles GAME.CON (and any include files) from a fresh folder.
// Compiles the GAME.CON of a folder from a clean start: the whole step when full (which may end
// the process), else the one file.
int compile_folder(const temp_dir_t& dir, bool full)
{
    // The compiler, its tables and the sound table live in globals that outlast a call. Without
    // these resets a label A from one case would turn the next case's "define A 1" into a
    // duplicate warning.
    archive_reset();
    set_game_dir(dir.path.c_str());
    script_compile_reset();
    script_tables_reset();
    sound_table_reset();
    if (full)
    {
        // The whole step reports through its output or by ending the process, so the 0 returned
        // below is a placeholder and not a verdict.
        script_compile("GAME.CON", text_buffer, 0);
        return 0;
    }
    return script_compile_file("GAME.CON", text_buffer, 0);
}

// Writes the scripts to a folder that lives only for this call, compiles them and returns the
// result with the captured output. The compiler's globals, such as script_words and label_values,
// keep their contents until the next call, and the tests read them straight after this one. Do not
// use it for a script that ends the process, because the test program would end too.
compiled_t compile(const std::string& main_text, const files_t& includes = {}, bool full = false)
{
    temp_dir_t dir;
    write_text(dir.file("GAME.CON"), main_text);
    for (const auto& f : includes)
    {
        write_text(dir.file(f.first), f.second);
    }
    // Capture starts after the files are written and stops right after the compile, so the output
    // holds the compiler's text alone and can be compared whole.
    testing::internal::CaptureStdout();
    int result = compile_folder(dir, full);
    compiled_t c{result, testing::internal::GetCapturedStdout()};
    // Resets the archive state while the folder it was pointed at is still there, since dir goes
    // away on return.
    archive_reset();
    return c;
}

// The line that opens the output of each compile made through compile(), as the main file is
// called GAME.CON there.
const std::string HEAD = "Compiling: 'GAME.CON'.\n";

// Builds the summary line that follows the messages. It is printed when something was counted: a
// clean compile goes straight from HEAD to the "Code Size" line.
std::string counts(int warnings, int errors)
{
    return "Found " + std::to_string(warnings) + " warning(s), " + std::to_string(errors) + " error(s).\n";
}

// Copies the code words from index from up to, but not including, to. Word 0 holds the negated end
// of the code, so the first real code word is at index 1.
std::vector<int32_t> words(int from, int to)
{
    return std::vector<int32_t>(script_words + from, script_words + to);
}
}

// Compiles each script on its own and compares the complete output, so an extra message, a missing
// one or a wrong line number fails the case. With an error counted, no "Code Size" line follows
// the summary.
TEST(ScriptCompile, EachFaultReportsItsTextAndLine)
{
    const std::string long_name(40, 'n');
    struct Case
    {
        std::string script;
        // The full text expected between HEAD and the summary line, including any second message
        // that the first fault leads to.
        std::string messages;
        // Checked twice: as the number in the summary line and as the return value.
        int errors;
    };
    // The scripts end in CR LF because the main file loses its last two bytes. Some rows give two
    // errors because reading goes on at the next word: after "define ifrnd" is refused, the 5 is
    // taken for a command. The limits are tested close to the edge: volume 4 and level 11 are
    // refused here, while volume 3 and level 10 are accepted in DefinitionsFillTheirTables. A
    // label of exactly 64 letters is already too long.
    const Case cases[] = {
        {"define A B\r\n", "  * ERROR!(L1) Parameter 'B' is undefined.\n", 1},
        {"define ifrnd 5\r\n",
         "  * ERROR!(L1) Symbol 'ifrnd' is a key word.\n"
         "  * ERROR!(L1) Expecting key word, but found '5'.\n",
         2},
        {"actor 1000\r\nstate nosuch\r\nenda\r\n", "  * ERROR!(L2) State 'nosuch' not found.\n", 1},
        {"\r\nends\r\n", "  * ERROR!(L2) Found 'ends' with no 'state'.\n", 1},
        {"state s1 {\r\nends\r\n", "  * ERROR!(L2) Found more '{' than '}' before 'ends'.\n", 1},
        {"state s3 actor 1000 enda ends\r\n", "  * ERROR!(L1) Found 'actor' within 'state'.\n", 1},
        {"actor 1000\r\nactor 1001 enda\r\n", "  * ERROR!(L2) Found 'actor' within 'actor'.\n", 1},
        {"state s4 useractor 0 1002 enda ends\r\n", "  * ERROR!(L1) Found 'useritem' within 'state'.\n", 1},
        {"actor 1003 useractor 0 1004 enda\r\n", "  * ERROR!(L1) Found 'useritem' within 'actor'.\n", 1},
        {"enda\r\n", "  * ERROR!(L1) Found 'enda' without defining 'actor'.\n", 1},
        {"actor 1005 {\r\nenda\r\n", "  * ERROR!(L2) Found more '{' than '}' before 'enda'.\n", 1},
        {"actor 1006 else enda\r\n", "  * ERROR!(L1) Found 'else' with no 'if'.\n", 1},
        // The stray brace ends the file: the word after it is never read.
        {"}\r\nfoo\r\n", "  * ERROR!(L1) Found more '}' than '{'.\n", 1},
        {"// fine\r\n/* open\r\nnever closed\r\n", "  * ERROR!(L2) Found '/*' with no '*/'.\n", 1},
        {"definelevelname 0 0 " + std::string(140, 'f') + " 01:00 01:00 X\r\n",
         "  * ERROR!(L1) Level file name exceeds character size limit of 128.\n", 1},
        {"definelevelname 0 0 a.map 01:00 01:00 " + long_name + "\r\n",
         "  * ERROR!(L1) Level name exceeds character size limit of 32.\n", 1},
        {"definevolumename 1 " + long_name + "\r\n",
         "  * ERROR!(L1) Volume name exceeds character size limit of 32.\n", 1},
        {"defineskillname 2 " + long_name + "\r\n",
         "  * ERROR!(L1) Skill name exceeds character size limit of 32.\n", 1},
        {"definequote 192 X\r\n", "  * ERROR!(L1) Quote amount exceeds limit of 192 characters.\n", 1},
        {"definequote -1 X\r\n", "  * ERROR!(L1) Quote amount exceeds limit of 192 characters.\n", 1},
        {"definequote 3 " + std::string(70, 'q') + "\r\n",
         "  * ERROR!(L1) Quote exceeds character size limit of 64.\n", 1},
        {"definesound 450 a.voc 0 0 0 0 0\r\n", "  * ERROR!(L1) Exceeded sound limit of 450.\n", 1},
        {"definesound -2 a.voc 0 0 0 0 0\r\n", "  * ERROR!(L1) Exceeded sound limit of 450.\n", 1},
        {"definesound 1 abcdefghijklmnop.voc 0 0 0 0 0\r\n",
         "abcdefghijkl\n  * ERROR!(L1) Sound filename exceeded limit of 13 characters.\n", 1},
        {"{x\r\n", "  * ERROR!(L1) Expecting a SPACE or CR between '{' and 'x'.\n", 1},
        {"}x\r\n", "  * ERROR!(L1) Expecting a SPACE or CR between '}' and 'x'.\n", 1},
        {"//x\r\n", "  * ERROR!(L1) Expecting a SPACE between '//' and 'x'.\n", 1},
        {"/*x */\r\n",
         "  * ERROR!(L1) Expecting a SPACE between '/*' and 'x'.\n"
         "  * ERROR!(L1) Expecting key word, but found '*/'.\n",
         2},
        {"/**/\r\n", "  * ERROR!(L1) Expecting a SPACE between '/*' and '*/'.\n", 1},
        {"*/x\r\n", "  * ERROR!(L1) Expecting a SPACE between '*/' and 'x'.\n", 1},
        {"\r\n\r\nfoo\r\n", "  * ERROR!(L3) Expecting key word, but found 'foo'.\n", 1},
        // The main file loses its last two bytes: here the end of its last word.
        {"actor 1 nullop enda", "  * ERROR!(L1) Expecting key word, but found 'en'.\n", 1},
        // Indices that would write outside their tables.
        {"actor 9216 enda\r\n", "  * ERROR!(L1) Picture number 9216 is out of range.\n", 1},
        {"useractor 1 -1 enda\r\n", "  * ERROR!(L1) Picture number -1 is out of range.\n", 1},
        {"definelevelname 4 0 a.map 01:00 01:00 X\r\n",
         "  * ERROR!(L1) Volume number 4 is out of range.\n", 1},
        {"definelevelname 0 11 a.map 01:00 01:00 X\r\n",
         "  * ERROR!(L1) Level number 11 is out of range.\n", 1},
        {"definevolumename -1 X\r\n", "  * ERROR!(L1) Volume number -1 is out of range.\n", 1},
        {"defineskillname 4 X\r\n", "  * ERROR!(L1) Skill number 4 is out of range.\n", 1},
        {"music 5 a.mid\r\n", "  * ERROR!(L1) Volume number 5 is out of range.\n", 1},
        {"music 0 a b c d e\r\n", "  * ERROR!(L1) Music names exceed limit of 4.\n", 1},
        {"music 1 abcdefghijklm.mid\r\n",
         "  * ERROR!(L1) Music name exceeds character size limit of 12.\n", 1},
        {"define " + std::string(64, 'x') + " 1\r\n",
         "  * ERROR!(L1) Label name exceeds character size limit of 64.\n", 1},
    };
    for (const Case& c : cases)
    {
        compiled_t r = compile(c.script);
        EXPECT_EQ(r.output, HEAD + c.messages + counts(0, c.errors)) << c.script;
        EXPECT_EQ(r.result, c.errors) << c.script;
    }
}

// A second definition of a name is reported but does not fail the compile: the result stays 0 and
// the label table keeps one entry with its first value.
TEST(ScriptCompile, WarningsAloneStillCompile)
{
    struct Case
    {
        std::string script;
        std::string warning;
    };
    const Case cases[] = {
        {"define A 1\r\ndefine A 2\r\n", "  * WARNING.(L2) Duplicate definition 'A' ignored.\n"},
        {"action A 1\r\naction A 2\r\n", "  * WARNING.(L2) Duplicate action 'A' ignored.\n"},
        {"move M 1\r\nmove M 2\r\n", "  * WARNING.(L2) Duplicate move 'M' ignored.\n"},
        {"ai I 1\r\nai I 2\r\n", "  * WARNING.(L2) Duplicate ai 'I' ignored.\n"},
    };
    for (const Case& c : cases)
    {
        compiled_t r = compile(c.script);
        EXPECT_EQ(r.result, 0) << c.script;
        // Only the start of the output is compared, because the code size printed later differs:
        // define writes no code, while action, move and ai do.
        EXPECT_EQ(r.output.substr(0, HEAD.size() + c.warning.size()), HEAD + c.warning) << c.script;
        EXPECT_NE(r.output.find(counts(1, 0)), std::string::npos) << r.output;
        EXPECT_EQ(label_count, 1);
        // The first letter tells the define row from the others. A define stores its number, here
        // 1, while action, move and ai store the place of their data as a negated word index, here
        // -1 for word 1.
        EXPECT_EQ(label_values[0], c.script[0] == 'd' ? 1 : -1) << "the first definition is kept";
    }
}

// Checks the stop after more than 12 warnings or errors, and that 256 errors or 256 open ifs are
// still seen as 256. A counter of one byte would be back at 0 in both cases.
TEST(ScriptCompile, ErrorLimitAndCountsThatMustNotWrap)
{
    std::string thirteen_dups;
    // Fourteen lines give thirteen duplicates, since the first one defines A. That is one more
    // than the 12 allowed, so the limit message appears, yet the result is 0 as these are
    // warnings.
    for (int i = 0; i < 14; i++)
    {
        thirteen_dups += "define A " + std::to_string(i) + "\r\n";
    }
    compiled_t warn = compile(thirteen_dups);
    EXPECT_EQ(warn.result, 0);
    EXPECT_NE(warn.output.find("  * ERROR! Too many warnings or errors.\n" + counts(13, 0) +
                               "Code Size:0 bytes(1 labels).\n"),
              std::string::npos)
        << warn.output;

    // Compilation stops at the next command once more than 12 errors are counted.
    std::string many;
    for (int i = 0; i < 20; i++)
    {
        many += "foo\r\n";
    }
    compiled_t err = compile(many);
    // Of the twenty bad words, the first twelve are within the limit and the thirteenth passes it,
    // so the last seven are not read.
    EXPECT_EQ(err.result, 13);
    EXPECT_NE(err.output.find("(L13) Expecting key word, but found 'foo'.\n  * ERROR! Too many warnings "
                              "or errors.\n" +
                              counts(0, 13)),
              std::string::npos)
        << err.output;

    // One command can count any number of errors: 256 of them are not a clean compile.
    std::string flags = "actor 1 0 0 0";
    // The limit is looked at between commands, so all 256 undefined names in this single actor
    // header are counted before compilation stops.
    for (int i = 0; i < 256; i++)
    {
        flags += " nosuch";
    }
    compiled_t wrap = compile(flags + "\r\nenda\r\n");
    EXPECT_EQ(wrap.result, 256);
    EXPECT_NE(wrap.output.find(counts(0, 256)), std::string::npos);

    // 256 pending ifs do not make a later else unpaired.
    std::string ifs = "actor 1\r\n";
    // Each of these ifs has its own nullop and stays open for an else, so the else after the loop
    // must still find a partner.
    for (int i = 0; i < 256; i++)
    {
        ifs += "ifrnd 1 nullop\r\n";
    }
    compiled_t paired = compile(ifs + "else nullop\r\nenda\r\n");
    EXPECT_EQ(paired.result, 0) << paired.output;
}

// Pins the exact words written for small scripts. Places in the code are stored as negated
// indices, so -16 means word 16.
TEST(ScriptCompile, CodeLayoutVectors)
{
    compiled_t r = compile("action A1 0 4\r\nactor 1000 ifrnd 32 { nullop } else { nullop } enda\r\n");
    ASSERT_EQ(r.result, 0) << r.output;
    // Word 0 is -22 because the code ends before word 22. Words 1 to 5 are the action, padded with
    // zeros, and 6 to 9 the actor header. The if is at 10 and its slot holds -16, the place of the
    // else. The else slot holds -21, the enda after the second block.
    EXPECT_EQ(words(0, 22), (std::vector<int32_t>{-22, 0, 4, 0, 0, 0, 0, 0, 0, 0, 3, 32, -16, 29, 106,
                                                  30, 10, -21, 29, 106, 30, 4}));
    EXPECT_EQ(label_values[0], -1);
    EXPECT_EQ(actor_entry[1000], 6);
    // Word 0 is not counted: 21 words of 4 bytes make 84.
    EXPECT_EQ(r.output, HEAD + "Code Size:84 bytes(1 labels).\n");

    r = compile("move M1 10 -2\r\nactor 1001 0 0 M1 1 8 move M1 move M1 1 8 enda\r\n");
    // The move data sits at words 1 and 2, so M1 is written as -1. The values after it are
    // combined with OR, 1 and 8 giving 9. The first "move M1" has no values and gets 0, because
    // the next keyword ends its list.
    EXPECT_EQ(words(1, 14), (std::vector<int32_t>{10, -2, 0, 0, -1, 9, 32, -1, 0, 32, -1, 9, 4}));
    EXPECT_EQ(r.output, HEAD + "Code Size:52 bytes(1 labels).\n");

    r = compile("state S1 nullop ends\r\nactor 1002 state S1 enda\r\n");
    // The state body starts at word 1 and ends with 18 at word 2. The actor's call is 17 followed
    // by -1, the place of that body.
    EXPECT_EQ(words(0, 10), (std::vector<int32_t>{-10, 106, 18, 0, 0, 0, 0, 17, -1, 4}));

    r = compile("actor 1003 palfrom 32 63 enda\r\n");
    // The two values that palfrom was not given are filled with zeros, so the command takes four
    // value words whatever the script supplies.
    EXPECT_EQ(words(5, 11), (std::vector<int32_t>{14, 32, 63, 0, 0, 4}));

    // The comment after a condition is no branch; the jump slot names the word after nullop.
    r = compile("actor 1004\r\nifrnd 32 // c\r\n/* c */ nullop\r\nenda\r\n");
    EXPECT_EQ(words(5, 10), (std::vector<int32_t>{3, 32, -9, 106, 4}));

    // Header words: strength, action, move, then the OR of every further value.
    r = compile("define BIG 100\r\nuseractor 2 1005 BIG 7 -3 1 4 16 ai I enda\r\nai I 1 2 8 0x40 32\r\n");
    // The flags 1, 4 and 16 combine to 21. The unknown ai leaves its command word 24 without an
    // operand, and the 4 of enda follows at once.
    EXPECT_EQ(words(1, 7), (std::vector<int32_t>{100, 7, -3, 21, 24, 4}));
    // 0x40 is read up to the x and counts as 0, so the flags are 8 and 32, which make 40.
    EXPECT_EQ(words(7, 10), (std::vector<int32_t>{1, 2, 40}));
    EXPECT_EQ(actor_kind[1005], 2);
    EXPECT_EQ(r.result, 1) << "ai used before its definition is undefined";

    // An unpaired else is taken back: only the header and enda remain.
    r = compile("actor 1006 else enda\r\n");
    EXPECT_EQ(words(0, 6), (std::vector<int32_t>{-6, 0, 0, 0, 0, 4}));

    r = compile("define only 5\r\n// nothing else\r\n");
    // A define takes no code words, so the end of the code is still word 1.
    EXPECT_EQ(script_words[0], -1);
    EXPECT_EQ(r.output, HEAD + "Code Size:0 bytes(1 labels).\n");

    // Values: the first label of the name, else the leading digits after a minus sign.
    r = compile("define 5 7\r\nactor 1 strength 12abc strength - strength -7 strength 0x10 strength 5 "
                "enda\r\n");
    // 11 is the command word of strength. 12abc gives 12, a lone minus gives 0 and 0x10 gives 0.
    // The last 5 is not taken as a number: a label named 5 exists, and its value 7 wins.
    EXPECT_EQ(words(5, 15), (std::vector<int32_t>{11, 12, 11, 0, 11, -7, 11, 0, 11, 7}));
}

// Runs the defining commands in one script and reads the tables they fill, first with the 26-value
// gamestartup and then with the 30-value one.
TEST(ScriptCompile, DefinitionsFillTheirTables)
{
    compiled_t r = compile("definequote 5 ABC\r\n"
                           "definevolumename 0 abc\r\n"
                           "defineskillname 1 lf only\n"
                           "definelevelname 0 0 first.map 01:30 00:45 the start\r\n"
                           "definelevelname 3 10 last.map 10:00 59:59\r\n"
                           "definesound 7 twelve_chars 40000 -5 300 129 -70000\r\n"
                           "music 0 a.mid b.mid\r\nmusic 2 c.mid\r\nmusic 3 define X 1\r\n"
                           "betaname  a beta\r\n"
                           "gamestartup 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 "
                           "24 25 26\r\n"
                           "actor 1 enda\r\n");
    ASSERT_EQ(r.result, 0) << r.output;
    // A quote runs to the line feed and keeps the carriage return before it, while volume, skill
    // and level names drop it and are turned into capitals.
    EXPECT_STREQ(quote_texts[5], "ABC\r");
    EXPECT_STREQ(volume_names[0], "ABC");
    EXPECT_STREQ(skill_names[1], "LF ONLY") << "no letter is lost on a line without CR";
    EXPECT_STREQ(level_file_names[0], "first.map");
    EXPECT_STREQ(level_names[0], "THE START");
    // Times are stored in units of 1/26 second: 01:30 is 90 seconds, and 90 * 26 = 2340.
    EXPECT_EQ(level_par_times[0], 2340);
    EXPECT_EQ(level_designer_times[0], 1170);
    // Levels are stored 11 to a volume, so volume 3, level 10 is entry 3 * 11 + 10 = 43.
    EXPECT_STREQ(level_file_names[43], "last.map");
    EXPECT_STREQ(level_names[43], "") << "an empty name stays inside its entry";
    EXPECT_EQ(level_designer_times[43], 3599 * 26);
    const sound_entry_t& s = sound_table[7];
    // Twelve letters are accepted here, which with the closing zero make the 13 characters of the
    // limit.
    EXPECT_STREQ(s.file_name, "twelve_chars");
    // Values too large for a field are cut to its width instead of being refused: 40000 becomes
    // -25536, the priority 300 becomes 44 and the volume -70000 becomes -4464.
    EXPECT_EQ(s.pitch_start, static_cast<int16_t>(40000));
    EXPECT_EQ(s.pitch_end, -5);
    EXPECT_EQ(s.priority, 300 & 255);
    EXPECT_EQ(s.flags, 129);
    EXPECT_EQ(s.volume, static_cast<int16_t>(-70000));
    // Volume 0 in a music command fills special_music. Higher numbers go to volume_music one place
    // lower, so "music 2" lands in entry 1.
    EXPECT_STREQ(special_music[1], "b.mid");
    EXPECT_STREQ(volume_music[1][0], "c.mid");
    EXPECT_STREQ(volume_music[2][0], "");
    EXPECT_EQ(label_count, 1) << "a keyword right after the volume ends the list";
    // The text starts right after the command word, so both blanks stay. A quote, in contrast,
    // loses the blank before it.
    EXPECT_STREQ(beta_name, "  a beta\r");
    EXPECT_EQ(script_version, 13);
    EXPECT_EQ(game_settings.standard_visibility, 1);
    EXPECT_EQ(running_speed, 7);
    // The short form has no gravity value, so the 176 here was not read from the script. The same
    // goes for max_ammo[11] and decal_limit below.
    EXPECT_EQ(gravity, 176);
    EXPECT_EQ(blast_radius[0], 8);
    EXPECT_EQ(blast_radius[6], 14);
    EXPECT_EQ(max_ammo[1], 15);
    EXPECT_EQ(max_ammo[9], 23);
    EXPECT_EQ(max_ammo[11], 50);
    EXPECT_EQ(cameras_breakable, 24);
    EXPECT_EQ(freeze_bounces, 25);
    EXPECT_EQ(freeze_hurts_owner, 26);
    EXPECT_EQ(decal_limit, 64);

    r = compile("gamestartup 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 "
                "5000 3\r\nactor 1 enda\r\n");
    ASSERT_EQ(r.result, 0) << r.output;
    EXPECT_EQ(script_version, 15);
    // In the long form gravity is the eighth value, which moves the later ones along by one:
    // max_ammo[9] is now 24, where the short form gave 23.
    EXPECT_EQ(gravity, 8);
    EXPECT_EQ(max_ammo[9], 24);
    EXPECT_EQ(max_ammo[11], 25);
    EXPECT_EQ(freeze_hurts_owner, 28);
    // The script asks for 5000 and the limit is held at 1024.
    EXPECT_EQ(decal_limit, 1024);
    EXPECT_EQ(tripwire_mode, 3);

    // A tab is no blank: it stays in label names, file names and text fields.
    r = compile("define TAB\tX 3\r\ndefinequote 6\ttabbed\r\ndefinesound 8 a\tb.voc 1 2 3 4 5\r\n"
                "definevolumename 2\tvol\r\nactor 1 enda\r\n");
    ASSERT_EQ(r.result, 0) << r.output;
    EXPECT_STREQ(label_names[0], "TAB\tX");
    EXPECT_EQ(label_values[0], 3);
    EXPECT_STREQ(quote_texts[6], "\ttabbed\r");
    EXPECT_STREQ(sound_table[8].file_name, "a\tb.voc");
    EXPECT_EQ(sound_table[8].volume, 5);
    EXPECT_STREQ(volume_names[2], "\tVOL");

    // Files of under two bytes are empty texts.
    for (const char* tiny : {"", "x"})
    {
        r = compile(tiny);
        EXPECT_EQ(r.output, HEAD + "Code Size:0 bytes(0 labels).\n") << tiny;
    }
}

TEST(ScriptCompile, IncludesNestCountLinesAndChecksum)
{
    const std::string main_text = "include DEFS.CON\r\nactor 1 enda\r\n\r\nfoo\r\n";
    const std::string defs = "include TEXTS.CON\r\ndefine A 1\r\n\r\nbar\r\n";
    const std::string texts = "definequote 0 from the third file\r\n";
    compiled_t r = compile(main_text, {{"DEFS.CON", defs}, {"TEXTS.CON", texts}});
    EXPECT_EQ(r.output, HEAD + "Including: 'DEFS.CON'.\nIncluding: 'TEXTS.CON'.\n"
                               "  * ERROR!(L4) Expecting key word, but found 'bar'.\n"
                               "  * ERROR!(L4) Expecting key word, but found 'foo'.\n" +
                               counts(0, 2));
    // The checksum takes in whole files in the order they are opened, not the order in which their
    // lines are compiled. TEXTS.CON is included from the first line of DEFS.CON, yet it comes
    // after the complete text of DEFS.CON. The two bytes cut from the main file are part of the
    // sum.
    std::string all = main_text + defs + texts;
    EXPECT_EQ(script_text_crc, crc32_update(all.data(), static_cast<int32_t>(all.size()), 0));
    EXPECT_STREQ(quote_texts[0], "from the third file\r");

    // A '}' in an include closes the includer's brace and ends the include.
    r = compile("state s2\r\ninclude CLOSER.CON\r\nends\r\n", {{"CLOSER.CON", "}\r\nfoo\r\n"}});
    EXPECT_EQ(r.output, HEAD + "Including: 'CLOSER.CON'.\n  * ERROR!(L1) Found more '}' than '{'.\n"
                               "  * ERROR!(L3) Found more '}' than '{' before 'ends'.\n" +
                               counts(0, 2));

    // An include cannot recurse without end.
    r = compile("include GAME.CON\r\n");
    std::string including;
    // The 32 allowed levels each announce themselves. The next include is refused before its line
    // is printed, and one error is counted for the whole chain.
    for (int i = 0; i < MAX_INCLUDE_DEPTH; i++)
    {
        including += "Including: 'GAME.CON'.\n";
    }
    EXPECT_EQ(r.output, HEAD + including + "  * ERROR!(L1) Include nesting exceeds limit of 32.\n" +
                            counts(0, 1));
}

// With 30 startup values, 16208 code words and 1794 labels give version 14, and one word or one
// label fewer gives 15. With 26 values the same sizes give 13.
TEST(ScriptCompile, VersionGuess)
{
    struct Case
    {
        int code_words;
        int labels;
        int startup_values;
        int version;
    };
    const Case cases[] = {
        {16208, 1794, 30, 14},
        {16207, 1794, 30, 15},
        {16208, 1793, 30, 15},
        {16208, 1794, 26, 13},
    };
    for (const Case& c : cases)
    {
        std::string s;
        for (int i = 0; i < c.labels; i++)
        {
            // The names must differ, because a repeated one would add a warning and no label.
            s += "define L" + std::to_string(i) + " 1\r\n";
        }
        s += "gamestartup";
        for (int i = 0; i < c.startup_values; i++)
        {
            s += " 1";
        }
        s += "\r\nactor 1\r\n";
        // The actor header takes four words and enda one, so the loop adds the rest: 16208 - 5 =
        // 16203 nullops.
        for (int i = 0; i < c.code_words - 5; i++)
        {
            s += "nullop\r\n";
        }
        s += "enda\r\n";
        // The full step is needed because the version line does not appear when just the one file
        // is compiled.
        compiled_t r = compile(s, {}, true);
        std::string tail = "Code Size:" + std::to_string(c.code_words * 4) + " bytes(" +
                           std::to_string(c.labels) + " labels).\nCon version: Looks like v" +
                           std::to_string(c.version) + "\n";
        EXPECT_EQ(r.output, HEAD + tail);
        EXPECT_EQ(script_code_size, c.code_words);
    }
}

// Each fatal case runs in a child process, and the empty pattern accepts any error text. If the
// output cannot be redirected, the child skips the compile and does not exit with 1, so the case
// fails instead of passing by accident.
TEST(ScriptCompile, FatalEndsExitNonZero)
{
    // The folder is made and removed out here: the child ends inside the compiler, where
    // nothing of its own would be cleaned up. Its output is not wanted.
    temp_dir_t dir;
    write_text(dir.file("GAME.CON"), "foo\r\n");
    EXPECT_EXIT(
        {
            if (std::freopen("/dev/null", "w", stdout) != nullptr)
            {
                // The full step is what turns an error into an exit: script_compile_file would
                // simply return 1 for this script.
                compile_folder(dir, true);
            }
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            archive_reset();
            script_compile("NOSUCH.CON", text_buffer, 0);
        },
        testing::ExitedWithCode(1), "");
    std::string deep;
    // One brace more than the nesting limit. This ends the process even in the one-file compile
    // used below, unlike ordinary errors, which are counted and returned.
    for (int i = 0; i < MAX_COMMAND_NESTING + 1; i++)
    {
        deep += "{ ";
    }
    write_text(dir.file("GAME.CON"), "actor 1 " + deep + "\r\n");
    EXPECT_EXIT(
        {
            if (std::freopen("/dev/null", "w", stdout) != nullptr)
            {
                compile_folder(dir, false);
            }
        },
        testing::ExitedWithCode(1), "");
}

// The position of a keyword in the table is the number written into the code, so moving an entry
// would change the compiled words. The lookup respects case and gives -1 for an unknown word. The
// loop also rules out duplicates, since the lookup could not return both positions for one word.
TEST(ScriptCompile, KeywordTableIsInOpcodeOrder)
{
    EXPECT_EQ(script_keyword_index("definelevelname"), 0);
    EXPECT_EQ(script_keyword_index("//"), KW_COMMENT);
    EXPECT_EQ(script_keyword_index("ifangdiffl"), 111);
    EXPECT_EQ(script_keyword_index("IFRND"), -1);
    for (int i = 0; i < KEYWORD_COUNT; i++)
    {
        EXPECT_EQ(script_keyword_index(script_keywords[i]), i) << script_keywords[i];
    }
}

// After "y" the archive's script starts from nothing: the external one's settings are gone.
TEST(ScriptCompile, RecompileKeepsNothingOfTheExternalScript)
{
    temp_dir_t dir;
    // The archive's script sets a single label and no startup values, so whatever else is found
    // after the reload must come from the reset.
    const std::string inner = "define INNER 1\r\n";
    std::vector<uint8_t> grp = grp_build({kit_member_t{"GAME.CON", {inner.begin(), inner.end()}}});
    grp_force_crc(grp, 0xFD3DCFF1u);
    write_file(dir.file("base.grp"), grp);
    // The external script leaves clear traces, a visibility of 77 and a running speed of 7, which
    // must be gone after the reload.
    write_text(dir.file("GAME.CON"), "gamestartup 77 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 "
                                     "21 22 23 24 25 26\r\n");
    write_text(dir.file("answer"), "y");
    EXPECT_EXIT(
        {
            archive_reset();
            set_game_dir(dir.path.c_str());
            open_archive(dir.file("base.grp").c_str());
            script_compile_reset();
            script_tables_reset();
            if (std::freopen(dir.file("answer").c_str(), "r", stdin) == nullptr)
            {
                // The exit code carries the result out of the child: 99 when the answer file
                // cannot be opened, 98 when the label count or running speed is wrong, and
                // otherwise the visibility. Only a visibility of 0 passes, so a leftover 77 would
                // show as such.
                std::exit(99);
            }
            script_compile("GAME.CON", text_buffer, 0);
            std::exit(label_count == 1 && running_speed == 52224 ? game_settings.standard_visibility
                                                                  : 98);
        },
        testing::ExitedWithCode(0), "");
}

// The whole program: start-up compiles the archive's or the folder's GAME.CON.
TEST(ScriptCompile, StartupCompilesAndOffersTheArchiveScripts)
{
    temp_dir_t dir;
    // Turns a text into an archive member, byte for byte and without a closing zero.
    auto member = [](const std::string& name, const std::string& s) {
        return kit_member_t{name, std::vector<uint8_t>(s.begin(), s.end())};
    };
    std::string v15 = "gamestartup 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 "
                      "28 29 30\r\n";
    // The rest of the sample data lets start-up go on past the script.
    kit_t kit;
    kit_build_sample(kit);
    kit_add(kit, "GAME.CON", member("GAME.CON", v15).bytes);
    // Sits in the archive but not in the folder, so the last run has to find it there before it
    // fails on the file it includes.
    kit_add(kit, "MISSING.CON", member("MISSING.CON", "include nosuch.con\r\n").bytes);
    std::vector<uint8_t> grp = grp_build(kit.members);
    grp_force_crc(grp, 0xFD3DCFF1u);
    write_file(dir.file("brax3d_z.grp"), grp);
    // With no gamestartup, this script is taken for version 13, while the archive's thirty values
    // make version 15. That mismatch brings up the question.
    write_text(dir.file("GAME.CON"), "define OLD 1\r\n");

    const std::string prompt = "\nYou are trying to use a v1.5 ZIRKEN *.GRP with v1.4 or v1.3\n"
                               "external *.CON files. You may run in troubles by doing so and/or get\n"
                               "Out Of Synch errors. You can safely delete those files so Qarvo will\n"
                               "always use the GRP internal CON files.\n\n"
                               "Reload normal GRP internal *.CON files? (Y/N) : ";
    const std::string first =
        "Compiling: 'GAME.CON'.\nCode Size:0 bytes(1 labels).\nCon version: Looks like v13\n";
    // The x is no valid answer and is passed over without an echo. The y then starts a second
    // compile, whose 0 labels show that OLD is gone.
    run_result_t yes = run_program({BRAX3D_EXE}, dir.path, "xy");
    EXPECT_NE(yes.output.find(first + prompt + "y\nCompiling: 'GAME.CON'.\nCode Size:0 bytes(0 labels).\n"
                                               "Con version: Looks like v15\n"),
              std::string::npos)
        << yes.output;
    EXPECT_EQ(yes.exit_code, 0);

    // With no input at all the question is answered as n, and start-up carries on with the
    // folder's script.
    run_result_t closed = run_program({BRAX3D_EXE}, dir.path, "");
    EXPECT_NE(closed.output.find(first + prompt + "n\n"), std::string::npos) << closed.output;
    EXPECT_EQ(closed.exit_code, 0);

    std::remove(dir.file("GAME.CON").c_str());
    write_text(dir.file("GAME.CON"), "include MISSING.CON\r\n");
    // A missing include is fatal at once: the message gives its line as ln1 and the program ends
    // with 1.
    run_result_t missing = run_program({BRAX3D_EXE}, dir.path, "");
    EXPECT_NE(missing.output.find("Including: 'MISSING.CON'.\n  * ERROR!(ln1) Could not find 'nosuch.con'.\n"
                                  "ERROR: could not open (nosuch.con)\n"),
              std::string::npos)
        << missing.output;
    EXPECT_EQ(missing.exit_code, 1);
}
