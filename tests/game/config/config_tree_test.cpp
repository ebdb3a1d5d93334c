// Text configuration tree: value kinds, the saved text, handles, bounded reads, bad files.
#include "game/config/config_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "tests/test_support.h"

// Binary mode keeps carriage returns and other bytes as they are, so comparisons are byte for
// byte. A file that can't be opened gives an empty string, not an error.
static std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The reset on both sides of each test leaves no tree loaded, which is why tests can expect the
// first load to return handle 0. Input goes through in.cfg and output through out.cfg, so saving a
// tree does not overwrite the text it was loaded from.
class ConfigTree : public ::testing::Test
{
protected:
    temp_dir_t dir;
    void SetUp() override
    {
        config_tree_reset();
    }
    void TearDown() override
    {
        config_tree_reset();
    }
    int load(const std::string& text)
    {
        write_text(dir.file("in.cfg"), text);
        return cfg_load(dir.file("in.cfg").c_str());
    }
    std::string save(int h)
    {
        // Removing the old output first means a save that writes nothing yields an empty string
        // instead of the previous call's text.
        std::remove(dir.file("out.cfg").c_str());
        cfg_save(h, dir.file("out.cfg").c_str());
        return read_text(dir.file("out.cfg"));
    }
};

TEST_F(ConfigTree, ValueKindsAndTheirReads)
{
    std::string long_value(119, 'x');
    int h = load("; a comment\n"
                 "early = 5\n"
                 "[S]\n"
                 "dec = 12\n"
                 "neg = -3\n"
                 "hex = 0x1F\n"
                 "flt = 1.5f\n"
                 "fifteen = 15f\n"
                 "tilde = ~\n"
                 "words = \"a   b\"\n"
                 "pair = \"a\" \"b\"\n"
                 "empties = \"\" \"\"\n"
                 "name = \"Jeff Smith\"\n"
                 "off = \"Off you go\"\n"
                 "tight=1\n"
                 "spacey = 1\n"
                 " indented = 4\n"
                 "7up = 4\n"
                 "lone = \" x\n"
                 "open = \"never closed\n"
                 "dup = 1\n"
                 "dup = 2\n"
                 "crlf = 9\r\n"
                 "pad = \"" + long_value + "\"tail = 7\n");
    ASSERT_EQ(h, 0);

    struct NumberCase
    {
        const char* key;
        int found;
        int32_t value;  // 99 when untouched
    };
    // Found and written are separate results: hex, flt and name exist but are not decimal numbers,
    // so the call returns 1 and leaves 99 in place. A key is not found when it lacks spaces around
    // the equals sign, is indented, starts with a digit or comes before the first section. For dup
    // the later value, 2, wins.
    const NumberCase numbers[] = {
        {"dec", 1, 12},  {"neg", 1, -3},   {"hex", 1, 99},  {"flt", 1, 99},   {"tilde", 1, -1},
        {"dup", 1, 2},   {"crlf", 1, 9},   {"tail", 1, 7},  {"tight", 0, 99}, {"indented", 0, 99},
        {"7up", 0, 99},  {"early", 0, 99}, {"name", 1, 99}, {"missing", 0, 99},
    };
    for (const NumberCase& c : numbers)
    {
        int32_t v = 99;
        EXPECT_EQ(cfg_get_number(h, "S", c.key, &v), c.found) << c.key;
        EXPECT_EQ(v, c.value) << c.key;
    }
    float f = 0;
    EXPECT_EQ(cfg_get_float(h, "S", "flt", &f), 1);
    EXPECT_FLOAT_EQ(f, 1.5f);
    // f still holds 1.5 here, so reading 15 proves that digits with an f suffix and no decimal
    // point are stored as a float.
    EXPECT_EQ(cfg_get_float(h, "S", "fifteen", &f), 1);
    EXPECT_FLOAT_EQ(f, 15.0f);

    struct StringCase
    {
        const char* key;
        const char* value;  // "?" when untouched
    };
    // Runs of spaces inside quotes shrink to one, while the single leading space of lone survives.
    // A missing closing quote ends the string at the line end. An entry with two strings is not
    // readable as one string, so pair leaves the buffer alone.
    const StringCase strings[] = {
        {"words", "a b"},           {"name", "Jeff Smith"}, {"off", "Off you go"},
        {"lone", " x"},             {"open", "never closed"}, {"dec", "?"},
        {"pair", "?"},              {"pad", long_value.c_str()},
    };
    for (const StringCase& c : strings)
    {
        char buf[160] = "?";
        cfg_get_string(h, "S", c.key, buf, sizeof(buf));
        EXPECT_STREQ(buf, c.value) << c.key;
    }
    char a[8] = "?";
    char b[8] = "?";
    cfg_get_two_strings(h, "S", "pair", a, sizeof(a), b, sizeof(b));
    EXPECT_STREQ(a, "a");
    EXPECT_STREQ(b, "b");
    // The buffers still hold a and b from the call above, so empty results show that empty strings
    // are really written.
    cfg_get_two_strings(h, "S", "empties", a, sizeof(a), b, sizeof(b));
    EXPECT_STREQ(a, "");
    EXPECT_STREQ(b, "");

    // A small buffer gets a cut, terminated copy.
    char small[5] = "????";
    cfg_get_string(h, "S", "name", small, sizeof(small));
    EXPECT_STREQ(small, "Jeff");
}

TEST_F(ConfigTree, SavedTextFollowsTheTreeOrder)
{
    int h = load("[A]\nx = 1\n");
    EXPECT_EQ(save(h), "\n[A]\nx = 1\n");

    // The first tree is still loaded, so this one gets handle 1. The unclosed section line is
    // dropped without opening a section, which leaves z under the empty-named one.
    int g = load("; dropped\n[Second]\nq = ~\nh = 0x1F\nneg = 0xFFFFFFFE\nr = 2.25f\n"
                 "s = \"one two\"\nt = \"p\" \"\"\nquoted = \"15f\"\n[]\n[No close\nz = 3\n");
    ASSERT_EQ(g, 1);
    cfg_put_number(g, "Second", "q", 5, 0);         // existing entry keeps its place
    // The last argument selects hexadecimal output: -2 is saved as its 32-bit pattern, 0xFFFFFFFE.
    cfg_put_number(g, "New", "hexed", -2, 1);       // new section at the end
    cfg_put_string(g, "Second", "h", "now text");   // kind change frees nothing wrong
    cfg_put_two_strings(g, "Second", "added", "l", "r");
    // Floats are written with six decimals, so 2.25f becomes 2.250000f. The quotes around 15f must
    // be kept, or a reload would turn that string into a float.
    EXPECT_EQ(save(g), "\n[Second]\nq = 5\nh = \"now text\"\nneg = 0xFFFFFFFE\nr = 2.250000f\n"
                       "s = \"one two\"\nt = \"p\" \"\"\nquoted = \"15f\"\nadded = \"l\" \"r\"\n"
                       "\n[]\nz = 3\n\n[New]\nhexed = 0xFFFFFFFE\n");

    // What was saved reads back the same.
    cfg_free(g);
    // The saved text is copied to in.cfg before the next save replaces out.cfg, so the comparison
    // below has a stable reference.
    write_text(dir.file("in.cfg"), read_text(dir.file("out.cfg")));
    int again = cfg_load(dir.file("in.cfg").c_str());
    ASSERT_GE(again, 0);
    EXPECT_EQ(save(again), read_text(dir.file("in.cfg")));
    EXPECT_EQ(cfg_entry_count(again, "Second"), 8);
    EXPECT_STREQ(cfg_entry_name(again, "Second", 0), "q");
    EXPECT_STREQ(cfg_entry_name(again, "Second", 7), "added");
    // An index past the end of an existing section gives null, while a missing section gives an
    // empty string; callers have to tell the two apart.
    EXPECT_EQ(cfg_entry_name(again, "Second", 8), nullptr);
    EXPECT_STREQ(cfg_entry_name(again, "Missing", 0), "");
    EXPECT_EQ(cfg_entry_count(again, "Missing"), 0);
}

TEST_F(ConfigTree, HandlesAreBoundedAndReused)
{
    write_text(dir.file("in.cfg"), "[A]\nx = 1\n");
    std::string keep = dir.file("in.cfg");
    for (int i = 0; i < CFG_MAX_TREES; i++)
    {
        EXPECT_EQ(cfg_load(keep.c_str()), i);
    }
    // With every slot taken, a further load fails instead of replacing a tree.
    EXPECT_EQ(cfg_load(keep.c_str()), -1);
    cfg_free(2);
    cfg_free(2);  // twice: ignored
    EXPECT_EQ(cfg_load(keep.c_str()), 2);
    // If the second free of handle 2 had released anything more, this load would find room. It
    // must fail because only one slot was opened up.
    EXPECT_EQ(cfg_load(keep.c_str()), -1);
    for (int i = 0; i < CFG_MAX_TREES; i++)
    {
        cfg_free(i);
    }
    for (int cycle = 0; cycle < 12; cycle++)
    {
        int h = cfg_load(keep.c_str());
        // A slot that was not released would push the next cycle to handle 1.
        EXPECT_EQ(h, 0);
        cfg_free(h);
    }
    EXPECT_EQ(cfg_load(dir.file("absent.cfg").c_str()), -1);

    // Handle -1 and handles out of range do nothing.
    int32_t v = 7;
    char buf[4] = "?";
    for (int bad : {-1, 5, 99})
    {
        cfg_put_number(bad, "A", "x", 1, 0);
        cfg_put_string(bad, "A", "x", "t");
        EXPECT_EQ(cfg_get_number(bad, "A", "x", &v), 0);
        cfg_get_string(bad, "A", "x", buf, sizeof(buf));
        EXPECT_STREQ(cfg_entry_name(bad, "A", 0), "");
        cfg_save(bad, dir.file("never.cfg").c_str());
        cfg_free(bad);
    }
    EXPECT_EQ(v, 7);
    EXPECT_STREQ(buf, "?");
    EXPECT_FALSE(std::ifstream(dir.file("never.cfg")).good());
}

TEST_F(ConfigTree, RandomBytesNeverBreakTheLoader)
{
    // The fixed seed makes every run produce the same 300 inputs, so a failure can be repeated.
    std::mt19937 rng(11);
    const char alphabet[] = "ab=\"[] ;~0x1f-\t\r\n";
    for (int n = 0; n < 300; n++)
    {
        std::string text;
        int len = static_cast<int>(rng() % 600);
        for (int i = 0; i < len; i++)
        {
            // About one character in four is an arbitrary byte, possibly zero; the rest come from
            // the format's own punctuation, so that parsing gets past the first character. The
            // minus one leaves out the alphabet's terminator.
            text += (rng() % 4 == 0) ? static_cast<char>(rng() % 256)
                                     : alphabet[rng() % (sizeof(alphabet) - 1)];
        }
        int h = load(text);
        // Malformed text, including an empty file when len is 0, must still load. Handle 0 comes
        // back each time because the loop frees its tree.
        ASSERT_EQ(h, 0);
        save(h);
        cfg_free(h);
    }
}
