/*
 * Runs programs and functions in forked children for the tests and collects their exit codes and
 * output through pipes. The parent closes its own copies of the write ends before it reads,
 * because a pipe reports its end only once no process holds it open for writing, and it reaps the
 * child after reading. run_program_env watches two streams against a time limit; run_in_child
 * reads one stream for as long as the child runs. The other helpers handle scratch folders, text
 * files, closing the window and picking out trace lines.
 */
#include "tests/test_support.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include "Engine/src/display/display.h"

temp_dir_t::temp_dir_t()
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string tmpl = (ec ? std::string("/tmp") : base.string()) + "/brax3d_test_XXXXXX";
    char* p = mkdtemp(tmpl.data());
    path = p != nullptr ? p : "/tmp";
}

temp_dir_t::~temp_dir_t()
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void close_window_expecting_exit()
{
    SDL_Event ev = {};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
    display_pump_events();
    std::fprintf(stderr, "still running\n");
    std::exit(3);
}

void write_text(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr)
    {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

run_result_t run_program(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::string& input, int timeout_s)
{
    return run_program_env(argv, cwd, input, {}, timeout_s);
}

run_result_t run_program_env(const std::vector<std::string>& argv, const std::string& cwd,
                             const std::string& input, const std::vector<std::string>& env,
                             int timeout_s)
{
    int in_pipe[2];
    int out_pipe[2];
    int err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
    {
        return {-1, "", "pipe failed"};
    }
    pid_t pid = fork();
    if (pid == 0)
    {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(err_pipe[0]);
        if (chdir(cwd.c_str()) != 0)
        {
            _exit(127);
        }
        // Set before the caller's settings are applied, so that an entry in env for the same name
        // replaces or removes it.
        setenv("BRAX3D_END_TICS", "0", 1);
        for (const std::string& e : env)
        {
            // Splits at the first '=': "A=b=c" sets A to "b=c", and "A=" sets an empty value,
            // while a bare "A" unsets it.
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
        std::vector<char*> args;
        for (const std::string& a : argv)
        {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        // No PATH search takes place, and a relative program path is resolved from cwd, since
        // chdir has already run.
        execv(args[0], args.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // A child that exits without reading its input would otherwise make the write below kill the
    // test process. The setting stays in force afterwards.
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty())
    {
        ssize_t ignored = write(in_pipe[1], input.data(), input.size());
        (void)ignored;
    }
    close(in_pipe[1]);
    std::string out;
    std::string err;
    char buf[4096];
    int waited_ms = 0;
    bool out_open = true;
    bool err_open = true;
    while (out_open || err_open)
    {
        // poll skips an entry whose descriptor is -1. Without that, a stream that has ended would
        // be reported as ready on each pass and the loop would spin.
        pollfd pfd[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0}, {err_open ? err_pipe[0] : -1, POLLIN, 0}};
        int r = poll(pfd, 2, 100);
        if (r > 0)
        {
            for (int i = 0; i < 2; i++)
            {
                if (pfd[i].revents == 0)
                {
                    continue;
                }
                ssize_t n = read(i == 0 ? out_pipe[0] : err_pipe[0], buf, sizeof(buf));
                if (n <= 0)
                {
                    (i == 0 ? out_open : err_open) = false;
                }
                else
                {
                    (i == 0 ? out : err).append(buf, static_cast<size_t>(n));
                }
            }
        }
        else
        {
            // Time is counted in polls that bring nothing: with timeout_s 60, the 601st takes
            // waited_ms to 60100, above 60000, and the child is killed.
            waited_ms += 100;
            if (waited_ms > timeout_s * 1000)
            {
                kill(pid, SIGKILL);
                break;
            }
        }
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {code, out, err};
}

run_result_t run_in_child(void (*fn)(void* ctx), void* ctx)
{
    run_result_t result{-1, "", ""};
    int fds[2];
    if (pipe(fds) != 0)
    {
        return result;
    }
    // Text still buffered here would be copied by fork and turn up in the child's captured output.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        dup2(fds[1], 1);
        int null_in = open("/dev/null", O_RDONLY);
        if (null_in >= 0)
        {
            dup2(null_in, 0);
        }
        fn(ctx);
        // _exit does not flush stdio, so output buffered by fn would be lost without this.
        std::fflush(stdout);
        _exit(0);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    // Reads to the end before waiting: a child blocked on a full pipe would never exit if waitpid
    // came first.
    while ((n = read(fds[0], buf, sizeof(buf))) > 0)
    {
        result.output.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
    {
        result.exit_code = WEXITSTATUS(status);
    }
    return result;
}

std::vector<std::string> trace_lines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("TIC ", 0) == 0)
        {
            lines.push_back(line);
        }
    }
    return lines;
}
