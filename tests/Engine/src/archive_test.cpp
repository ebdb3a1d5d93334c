/*
 * Builds small GRP archives in a scratch folder and checks how names, handles and damaged files
 * behave when read back through the engine's file calls. The fixture writes archives A and B
 * before each test but opens neither, because the order of opening decides which copy of a name is
 * found. Archive slots and handles are state shared by the whole process, so they are reset before
 * and after each test. Errors that end the process are run in a child, and its output and exit
 * code are compared.
 */
#include "Engine/src/archive.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"

static std::vector<uint8_t> bytes_of(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

static std::string read_all(int h)
{
    // The buffer is shorter than most members, so reading one takes several calls that must carry
    // on where the last one stopped: "tiles-a" arrives as 5 bytes, then 2, then 0. A negative
    // result ends the loop just as the end of the data does.
    std::string out;
    char buf[5];
    int32_t n;
    while ((n = file_read(h, buf, sizeof(buf))) > 0)
    {
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

static std::string open_and_read(const char* name, int archives_only)
{
    int h = file_open(name, archives_only);
    if (h < 0)
    {
        // No member holds this text, so a name that is not found stays distinct from an empty
        // member, which gives "".
        return "<none>";
    }
    std::string s = read_all(h);
    file_close(h);
    return s;
}

class Archive : public testing::Test
{
protected:
    // Must stay declared before the two paths, since members are initialised in order of
    // declaration and both paths are made from it.
    temp_dir_t dir;
    std::string a_path = dir.file("a.grp");
    std::string b_path = dir.file("b.grp");

    void SetUp() override
    {
        archive_reset();
        // Archive A: capitals, a 12-character name, an empty member, a name twice.
        write_file(a_path, grp_build({{"TILES000.ART", bytes_of("tiles-a")},
                                      {"ABCDEFGH.XYZ", bytes_of("twelve")},
                                      {"EMPTY.DAT", {}},
                                      {"TWICE.TXT", bytes_of("first")},
                                      {"TWICE.TXT", bytes_of("second")},
                                      {"ONLYA.TXT", bytes_of("from a")}}));
        write_file(b_path, grp_build({{"TILES000.ART", bytes_of("tiles-b")}, {"NEXT.TXT", bytes_of("0123456789")}}));
    }
    void TearDown() override
    {
        archive_reset();
    }
};

TEST_F(Archive, LookupOrder)
{
    ASSERT_EQ(open_archive(a_path.c_str()), 0);
    ASSERT_EQ(open_archive(b_path.c_str()), 1);
    // The file is written in lower case and asked for in capitals, so a hit on it proves the
    // search on disk ignores case too.
    write_text(dir.file("onlya.txt"), "loose");
    std::string loose = dir.file("ONLYA.TXT");
    struct Case
    {
        std::string name;
        int archives_only;
        std::string expect;
    };
    const Case cases[] = {
        {"tiles000.art", 0, "tiles-b"},       // later archive wins, any case
        {"TWICE.TXT", 0, "second"},           // later entry wins within an archive
        {"abcdefgh.xyz", 0, "twelve"},        // 12 characters, no terminator stored
        {"abcdefgh.xyz.bak", 0, "<none>"},    // longer names never match by prefix
        {"EMPTY.DAT", 0, ""},
        {"onlya.txt", 1, "from a"},
        {loose, 0, "loose"},                  // loose files first, found in any case
        {loose, 1, "<none>"},
        {"missing.txt", 0, "<none>"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(open_and_read(c.name.c_str(), c.archives_only), c.expect) << c.name;
    }
    EXPECT_NE(archive_crc32(0), archive_crc32(1));
    EXPECT_EQ(archive_crc_list[1], archive_crc32(1));
}

TEST_F(Archive, PiecewiseReadsSeeksAndHandles)
{
    ASSERT_EQ(open_archive(a_path.c_str()), 0);
    ASSERT_EQ(open_archive(b_path.c_str()), 1);
    // Handles are given out from the top, 63 first and then 62. The reads below alternate between
    // the two to show that each keeps its own position.
    int h = file_open("NEXT.TXT", 1);
    EXPECT_EQ(h, 63);
    int h2 = file_open("TILES000.ART", 1);
    EXPECT_EQ(h2, 62);
    char buf[8] = {};
    EXPECT_EQ(file_read(h, buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "012");
    EXPECT_EQ(file_read(h2, buf, 8), 7) << "never runs into the next member";
    EXPECT_EQ(file_read(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_EQ(file_length(h), 10);
    // Two back from the end of 10 bytes is position 8, so the request for 8 bytes that follows
    // gets only the last 2.
    EXPECT_EQ(file_seek(h, -2, FILE_SEEK_END), 8);
    EXPECT_EQ(file_read(h, buf, 8), 2);
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(file_read(h, buf, 8), 0);
    EXPECT_EQ(file_seek(h, -100, FILE_SEEK_CURRENT), 0) << "positions stay inside the member";
    EXPECT_EQ(file_seek(h, 100, FILE_SEEK_START), 10);
    EXPECT_EQ(file_seek(h, 4, FILE_SEEK_START), 4);
    // From position 4 the bytes are '4' to '7', 0x34 to 0x37. Read with the lowest byte first they
    // make 0x37363534.
    uint32_t word = 0;
    EXPECT_TRUE(file_read32(h, &word));
    EXPECT_EQ(word, 0x37363534u);
    file_close(h);
    EXPECT_EQ(file_open("NEXT.TXT", 1), 63) << "the highest free handle is taken again";
    // Closing -1 must return quietly, unlike closing a handle twice, which ends the process.
    file_close(-1);
}

TEST_F(Archive, FifthArchiveAndBadFiles)
{
    std::string bad_sig = dir.file("badsig.grp");
    std::vector<uint8_t> b = grp_build({{"X", bytes_of("x")}});
    // Byte 11 is the last of the 12-byte signature, so a comparison that stops short of it would
    // let this file through.
    b[11] = 'E';
    write_file(bad_sig, b);
    std::vector<uint8_t> good = grp_build({{"X.TXT", bytes_of("abcdef")}});
    // Returns a copy of the good file with four bytes at the given offset replaced, lowest byte
    // first. The entry count is at 12 and the first entry at 16, whose 12 name bytes put its size
    // at 28.
    auto damaged = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> d = good;
        d[at] = static_cast<uint8_t>(v);
        d[at + 1] = static_cast<uint8_t>(v >> 8);
        d[at + 2] = static_cast<uint8_t>(v >> 16);
        d[at + 3] = static_cast<uint8_t>(v >> 24);
        return d;
    };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Read as signed numbers, the first count is -1 and the first size -16. The huge count times
    // 16 bytes an entry is 2^32, which wraps to 0 in 32 bits. The size of 7 is one more than the 6
    // bytes stored, and 20 bytes end inside the first entry.
    const Case cases[] = {
        {"negative_count.grp", damaged(12, 0xFFFFFFFFu)},
        {"huge_count.grp", damaged(12, 0x10000000u)},
        {"negative_size.grp", damaged(28, 0xFFFFFFF0u)},
        {"size_past_end.grp", damaged(28, 7)},
        {"header_only.grp", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(open_archive(bad_sig.c_str()), -1);
    for (const Case& c : cases)
    {
        std::string p = dir.file(c.name);
        write_file(p, c.bytes);
        EXPECT_EQ(open_archive(p.c_str()), -1) << c.name;
        // A refused file must not use up a slot, or the four good opens below would not be
        // numbered from 0.
        EXPECT_EQ(archive_count, 0);
    }
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(open_archive(a_path.c_str()), i);
    }
    EXPECT_EQ(open_archive(a_path.c_str()), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: File " + bad_sig + " is not a GRP archive.\n"), std::string::npos);
    EXPECT_NE(out.find("Error: Unable to open an extra GRP archive <= No more slot available.\n"),
              std::string::npos);
    EXPECT_NE(out.find("Loading " + a_path + " ...\n"), std::string::npos);
}

TEST_F(Archive, CrcIsTheWholeFilesStandardCrc)
{
    // Two whole mebibytes and 100 bytes more, so the checksum has to cover a long file with an
    // uneven tail.
    std::vector<uint8_t> big(1048576 * 2 + 100);
    for (size_t i = 0; i < big.size(); i++)
    {
        big[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    }
    std::vector<uint8_t> file = grp_build({{"BIG.DAT", big}});
    // Fixes the checksum in advance, so the test needs no CRC routine of its own to compare with.
    // It must come before the file is written.
    grp_force_crc(file, 0x12345678u);
    std::string p = dir.file("big.grp");
    write_file(p, file);
    testing::internal::CaptureStdout();
    ASSERT_EQ(open_archive(p.c_str()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(archive_crc32(0), 0x12345678u);
}

// The fatal paths print their exact texts (standard input empty, so the key wait returns).
struct fatal_case_t
{
    const char* what;
    std::string path;  // the archive the case works with
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // path as an argument instead.
    void (*run)(const std::string& path);
    std::string output;
    int exit_code;
};

TEST_F(Archive, FatalHandleErrors)
{
    std::string missing = dir.file("missing.grp");
    const std::string loading = "Loading " + a_path + " ...\n";
    const std::string invalid = "Invalide handle. Unrecoverable error.\n";
    const fatal_case_t cases[] = {
        {"65 handles", a_path,
         [](const std::string& p) {
             open_archive(p.c_str());
             // None of these is closed. Handles run from 63 down to 0, so 64 opens take them all
             // and the 65th finds none free.
             for (int i = 0; i < 65; i++)
             {
                 file_open("TWICE.TXT", 1);
             }
         },
         loading + "Too Many files open!\n", 1},
        {"closed twice", a_path,
         [](const std::string& p) {
             // Here the archive is opened as a loose file and not through open_archive, which is
             // why no "Loading" line is expected.
             int h = file_open(p.c_str(), 0);
             file_close(h);
             file_close(h);
         },
         invalid, 1},
        {"read of handle 99", a_path,
         [](const std::string&) {
             char c;
             file_read(99, &c, 1);
         },
         invalid, 1},
        {"seek of a free handle", a_path, [](const std::string&) { file_seek(40, 0, FILE_SEEK_START); },
         invalid, 1},
        {"length of -1", a_path, [](const std::string&) { file_length(-1); }, invalid, 1},
        {"archive that cannot be opened", missing,
         [](const std::string& p) { open_archive(p.c_str()); },
         "Loading " + missing + " ...\nError: Unable to open file " + missing + ".\n", 1},
    };
    for (const fatal_case_t& c : cases)
    {
        // The child keeps the exit from ending the test program. It receives the case as an
        // untyped pointer, and the cast that drops const is harmless because the callback turns it
        // back before use.
        run_result_t r = run_in_child(
            [](void* ctx) {
                const fatal_case_t* fc = static_cast<const fatal_case_t*>(ctx);
                archive_reset();
                fc->run(fc->path);
            },
            const_cast<fatal_case_t*>(&c));
        EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
        EXPECT_EQ(r.output, c.output) << c.what;
    }
}

TEST_F(Archive, GameFolder)
{
    std::string sub = dir.file("Mods");
    // The folder and its parent hold the same name in opposite case, with different contents that
    // tell which of the two was opened.
    mkdir(sub.c_str(), 0755);
    write_text(sub + "/GAME.CON", "folder");
    write_text(dir.file("game.con"), "plain");
    std::string plain = dir.file("GAME.CON");
    // A name that exists inside the folder is taken from there.
    set_game_dir(sub.c_str());
    EXPECT_STREQ(game_dir(), sub.c_str());
    int h = open_game_file("game.con", 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(read_all(h), "folder");
    file_close(h);
    // This full path does not exist below the game folder, so the open falls back to the path as
    // given.
    h = open_game_file(plain.c_str(), 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(read_all(h), "plain");
    file_close(h);
    // A null name leaves the current folder in place, while the 700-character name below is cut to
    // 511.
    set_game_dir(nullptr);
    EXPECT_STREQ(game_dir(), sub.c_str());
    std::string long_name(700, 'x');
    set_game_dir(long_name.c_str());
    EXPECT_EQ(std::string(game_dir()).size(), 511u);
}
