/*
 * Checks the case-blind file test and the helpers that end the process on failure, which are run
 * in child processes so that the test program survives and can check the exit status.
 */
#include "Engine/src/sys/utils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/test_support.h"

TEST(Utils, FileExists)
{
    temp_dir_t dir;
    write_text(dir.file("Data.TXT"), "x");
    EXPECT_TRUE(file_exists(dir.file("data.txt").c_str()));
    EXPECT_FALSE(file_exists(dir.file("none.txt").c_str()));
    EXPECT_FALSE(file_exists(dir.path.c_str())) << "a folder is not a file";
    std::string long_path = dir.path + "/" + std::string(300, 'a');
    EXPECT_FALSE(file_exists(long_path.c_str()));
}

TEST(Utils, FatalPaths)
{
    temp_dir_t dir;
    std::string p = dir.file("short.bin");
    // The file holds 32868 bytes: one full piece of 32768 and a short one of 100, against a
    // request for 70000.
    write_text(p, std::string(32768 + 100, 'z'));
    // A short second piece reports the count still remaining at that piece.
    EXPECT_EXIT(
        {
            int fd = open_or_die(p.c_str());
            static char buf[70000];
            read_or_die(fd, buf, 70000);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EXIT(open_or_die(dir.file("none").c_str()), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(fatal_error(3, "bye %d", 1), testing::ExitedWithCode(3), "");
}

TEST(Utils, FatalMessagesAreExact)
{
    // The fatal path prints to standard output; run it in a child and capture that.
    temp_dir_t dir;
    std::string p = dir.file("short.bin");
    write_text(p, std::string(32768 + 100, 'z'));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0)
    {
        dup2(fds[1], 1);
        int fd = open_or_die(p.c_str());
        static char buf[70000];
        read_or_die(fd, buf, 70000);
        // Reached only if read_or_die returns; the status would then be 0 and fail the check
        // below.
        _exit(0);
    }
    // With the parent's write end still open, read would wait forever if the child printed
    // nothing.
    close(fds[1]);
    char out[256] = {};
    ssize_t n = read(fds[0], out, sizeof(out) - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_GT(n, 0);
    // 70000 - 32768 = 37232, what was left to read when the short piece came.
    EXPECT_STREQ(out, "File read failure reading 37232 bytes");
    EXPECT_EQ(WEXITSTATUS(status), 1);
}
