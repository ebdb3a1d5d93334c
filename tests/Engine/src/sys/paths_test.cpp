/*
 * Checks how paths and wildcards are matched against real files in a temporary folder: names
 * resolve in whatever case they are written, only regular files open, and a listing reports how
 * many files matched.
 */
#include "Engine/src/sys/paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/test_support.h"

TEST(Paths, NamesResolveRegardlessOfCase)
{
    temp_dir_t dir;
    mkdir(dir.file("Maps").c_str(), 0755);
    write_text(dir.file("Maps/E1L1.MAP"), "m");
    char out[MAX_PATH_LEN];
    // Backslashes count as separators, and out receives the spelling found on disk rather than the
    // one asked for.
    ASSERT_TRUE(sys_resolve_path((dir.path + "\\maps\\e1l1.map").c_str(), out, sizeof(out)));
    EXPECT_EQ(std::string(out), dir.file("Maps/E1L1.MAP"));
    EXPECT_FALSE(sys_resolve_path((dir.path + "/maps/e1l2.map").c_str(), out, sizeof(out)));
    int fd = sys_open_read((dir.path + "/MAPS/e1l1.map").c_str());
    EXPECT_GE(fd, 0);
    close(fd);
    EXPECT_LT(sys_open_read(dir.file("Maps").c_str()), 0) << "only regular files open";
    // A pipe named as a data file is refused at once rather than waited on.
    ASSERT_EQ(mkfifo(dir.file("PIPE.DAT").c_str(), 0644), 0);
    EXPECT_LT(sys_open_read(dir.file("pipe.dat").c_str()), 0);
    EXPECT_FALSE(sys_file_readable(dir.file("PIPE.DAT").c_str()));
}

TEST(Paths, WildcardsAndListing)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool match;
    };
    // A pattern must cover the whole name, so a trailing .bak fails, and * may match nothing at
    // all.
    const Case cases[] = {
        {"brax3d*.grp", "BRAX3D.GRP", true},   {"brax3d*.grp", "brax3d_v2.grp", true},
        {"brax3d*.grp", "brax3d.grp.bak", false}, {"brax3d*.grp", "xbrax3d.grp", false},
        {"?.map", "a.map", true},              {"*", "", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(sys_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
    temp_dir_t dir;
    for (const char* n : {"brax3d_c.grp", "BRAX3D_A.GRP", "brax3d_b.grp", "other.grp"})
    {
        write_text(dir.file(n), n);
    }
    mkdir(dir.file("brax3d_dir.grp").c_str(), 0755);
    char names[2][256];
    int64_t sizes[2];
    // Three files match but the arrays hold two: the full count is returned, and only the first
    // two names in order are stored. The folder with a matching name is left out.
    EXPECT_EQ(sys_find_files(dir.path.c_str(), "brax3d*.grp", names, sizes, 2), 3);
    EXPECT_STREQ(names[0], "BRAX3D_A.GRP");
    EXPECT_STREQ(names[1], "brax3d_b.grp");
    EXPECT_EQ(sizes[1], 12);
}
