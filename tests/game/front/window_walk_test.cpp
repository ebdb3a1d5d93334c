// A person's walk through the sample level in a real window: the program runs under a
// virtual X server, keys are pressed through the X server, and the window's picture shows
// that the player moved. Skipped with a message where the X tools are not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/sample_archive.h"
#include "tests/test_support.h"

namespace
{
// Starts a virtual X server and the game as child processes in a temporary folder, presses Up
// through xdotool and compares xwd dumps of the window byte for byte. start launches a child, and
// stop ends and reaps it, so both children have to be stopped before the test returns. Readiness
// is found by polling with a limit: first for the server's socket, then for the game's window.
bool have(const char* tool)
{
    std::string command = std::string("command -v ") + tool + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Starts argv in folder cwd with the environment changes, output to log; the process id.
pid_t start(const std::vector<std::string>& argv, const std::string& cwd,
            const std::vector<std::string>& env, const std::string& log)
{
    pid_t pid = fork();
    // The child goes on below with pid 0. A failed fork returns -1 from here, which stop later
    // ignores.
    if (pid != 0)
    {
        return pid;
    }
    if (chdir(cwd.c_str()) != 0)
    {
        // _exit skips the exit handlers and the buffered output that the child inherited from the
        // test program.
        _exit(127);
    }
    for (const std::string& e : env)
    {
        // An entry with a value sets the variable, split at the first equals sign; a bare name
        // such as SDL_VIDEODRIVER removes it.
        size_t eq = e.find('=');
        if (eq == std::string::npos)
        {
            unsetenv(e.c_str());
        }
        else
        {
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
    }
    int in = open("/dev/null", O_RDONLY);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> args;
    for (const std::string& a : argv)
    {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only if execvp failed, since on success the new program replaces this one.
    _exit(127);
}

void stop(pid_t pid)
{
    // kill would take 0 as the whole process group and -1 as every process it may signal.
    if (pid <= 0)
    {
        return;
    }
    kill(pid, SIGTERM);
    // Fifty waits of 100 ms give the process about five seconds to end by itself before SIGKILL. A
    // waitpid that returns the pid has also reaped it.
    for (int i = 0; i < 50; i++)
    {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
        {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Output of a shell command run with DISPLAY set.
std::string shell(const std::string& display, const std::string& command)
{
    std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    FILE* p = popen(full.c_str(), "r");
    if (p == nullptr)
    {
        return "";
    }
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof(buf), p) != nullptr)
    {
        out += buf;
    }
    pclose(p);
    return out;
}

void pause_for(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
}  // namespace

TEST(WindowWalk, KeysPressedInTheWindowMoveThePlayer)
{
    if (!have("Xvfb") || !have("xdotool") || !have("xwd"))
    {
        GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed: the windowed walk is not run";
    }
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_sample.grp"));

    // A display number nobody uses.
    int number = 0;
    // The search starts between 90 and 189 depending on the process id, so test runs side by side
    // tend to begin at different numbers; process 1234 starts at 124.
    for (int n = 90 + getpid() % 100; n < 400; n++)
    {
        struct stat st;
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (stat(lock.c_str(), &st) != 0 && stat(socket.c_str(), &st) != 0)
        {
            number = n;
            break;
        }
    }
    ASSERT_NE(number, 0);
    std::string display = ":" + std::to_string(number);
    pid_t server = start({"Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp"},
                         dir.path, {}, dir.file("xvfb.log"));
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    struct stat st;
    // The server can be reached once its socket exists; the wait ends after about ten seconds
    // either way.
    for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; i++)
    {
        pause_for(100);
    }

    // The run hook's tic limit ends the program should the test lose it.
    pid_t game = start({BRAX3D_EXE, "/l1"}, dir.path,
                       {"DISPLAY=" + display, "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy",
                        "BRAX3D_END_TICS=2400"},
                       dir.file("game.log"));
    std::string window;
    for (int i = 0; i < 200 && window.empty(); i++)
    {
        window = shell(display, "xdotool search --name 'Brax Harlo 3D'");
        if (window.empty())
        {
            pause_for(100);
        }
    }
    window = window.substr(0, window.find('\n'));
    if (window.empty())
    {
        // FAIL leaves the test at once, so both children are stopped first.
        stop(game);
        stop(server);
        FAIL() << "no window appeared; the program said:\n" << read_file(dir.file("game.log"));
    }
    pause_for(2000);  // level entry
    auto picture = [&](const char* name) {
        std::string path = dir.file(name);
        // shell returns after pclose has waited for the command, so the dump is complete when it
        // is read.
        shell(display, "xwd -silent -id " + window + " > " + path);
        return read_file(path);
    };
    shell(display, "xdotool windowfocus --sync " + window);
    std::string standing = picture("standing.xwd");
    // A second picture without any key shows that the view is still by itself; otherwise an
    // animation could pass for walking.
    std::string standing_again = picture("standing_again.xwd");
    shell(display, "xdotool keydown Up");
    pause_for(1200);
    shell(display, "xdotool keyup Up");
    pause_for(1500);  // friction brings the player to rest
    std::string walked = picture("walked.xwd");
    pause_for(500);
    std::string walked_again = picture("walked_again.xwd");

    // Stopped before the checks, as a failed ASSERT would leave the test with both children still
    // running.
    stop(game);
    stop(server);
    // Failed dumps would be empty and equal to each other, so the size is checked first.
    ASSERT_GT(standing.size(), 1000u);
    EXPECT_EQ(standing, standing_again) << "the view changes while nobody moves";
    EXPECT_NE(standing, walked) << "the Up key did not move the player";
    EXPECT_EQ(walked, walked_again) << "the player did not come to rest";
}
