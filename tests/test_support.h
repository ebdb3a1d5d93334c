// Helpers shared by the tests: scratch folders, files and running the built programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh empty folder under the system's temporary folder, removed with the object.
struct temp_dir_t
{
    std::string path;
    temp_dir_t();
    ~temp_dir_t();
    std::string file(const std::string& name) const
    {
        return path + "/" + name;
    }
};

struct run_result_t
{
    int exit_code;  // -1 when killed or not run
    std::string output;  // standard output
    std::string errors;  // standard error (libraries' own warnings land here)
};

// Runs argv in folder cwd with input on standard input (closed after it); captures
// standard output and standard error apart. Killed after timeout_s seconds. A headless run
// has nothing that would end it, so the run hook ends it on entering the main loop
// (BRAX3D_END_TICS=0) unless env says otherwise.
run_result_t run_program(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::string& input, int timeout_s = 60);

// The same with environment settings "NAME=VALUE" (a bare "NAME" removes the variable).
run_result_t run_program_env(const std::vector<std::string>& argv, const std::string& cwd,
                             const std::string& input, const std::vector<std::string>& env,
                             int timeout_s = 60);

void write_text(const std::string& path, const std::string& text);

// The run hook's trace lines ("TIC <n> <crc>") of a run's output, in order.
std::vector<std::string> trace_lines(const std::string& output);

// Closes the display's window as the user would (SDL's quit event, then one event pump); a pump
// that returns instead of leaving the program ends it with code 3 ("still running" on stderr).
[[noreturn]] void close_window_expecting_exit();

// Runs fn in a forked child, standard input empty and standard output captured (for the fatal paths, which print
// there); the child's exit code, or -1 when it was killed. fn returning exits 0.
run_result_t run_in_child(void (*fn)(void* ctx), void* ctx);
