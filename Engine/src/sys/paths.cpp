// POSIX implementation of the file-system layer.
#include "Engine/src/sys/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Engine/src/strutil.h"

// Maps the names a program asks for onto what the disk really holds, then opens, tests, measures
// or lists those files. sys_resolve_path is the core: the open, readable and listing calls pass
// their names through it before touching the disk. Listing then filters directory entries with
// sys_wildcard_match. No state is kept between calls, so each one sees the disk as it is at that
// moment.
static bool is_dir(const std::string& p)
{
    struct stat st;
    return stat(p.empty() ? "." : p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static bool exists(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

bool sys_resolve_path(const char* name, char* out, size_t out_size)
{
    if (name == nullptr || name[0] == 0)
    {
        return false;
    }
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    // A path that exists as written is taken at once, so an exact spelling wins over names that
    // differ only in case.
    if (exists(path))
    {
        return str_copy(out, out_size, path.c_str());
    }
    // Walk the components, matching each one without regard to case where needed.
    std::string done;
    size_t i = 0;
    if (path[0] == '/')
    {
        done = "/";
        i = 1;
    }
    // With a folder "maps" holding "e1.MAP", the name "Maps\E1.map" first turns done into "maps/",
    // then into "maps/e1.MAP". The bound includes path.size() so that a trailing slash ends in an
    // empty part and the break below.
    while (i <= path.size())
    {
        size_t j = path.find('/', i);
        if (j == std::string::npos)
        {
            j = path.size();
        }
        std::string part = path.substr(i, j - i);
        i = j + 1;
        if (part.empty())
        {
            if (j >= path.size())
            {
                break;
            }
            // A doubled slash gives an empty part in mid-path, which is skipped.
            continue;
        }
        std::string base = done.empty() ? std::string(".") : done;
        std::string candidate = done + part;
        if (!exists(candidate))
        {
            if (!is_dir(base))
            {
                return false;
            }
            DIR* d = opendir(base.c_str());
            if (d == nullptr)
            {
                return false;
            }
            std::vector<std::string> hits;
            while (dirent* e = readdir(d))
            {
                if (strcasecmp(e->d_name, part.c_str()) == 0)
                {
                    hits.emplace_back(e->d_name);
                }
            }
            closedir(d);
            if (hits.empty())
            {
                return false;
            }
            // readdir order is unspecified; sorting makes the choice repeatable when several names
            // differ only in case, with "MAP.DAT" chosen before "Map.dat".
            std::sort(hits.begin(), hits.end());
            candidate = done + hits[0];
        }
        done = candidate;
        if (j < path.size())
        {
            done += "/";
        }
    }
    return str_copy(out, out_size, done.c_str());
}

int sys_open_read(const char* name)
{
    char path[MAX_PATH_LEN];
    if (!sys_resolve_path(name, path, sizeof(path)))
    {
        errno = ENOENT;
        return -1;
    }
    // Only regular files: a device or a pipe named by a user could block the program.
    int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
    {
        return -1;
    }
    struct stat st;
    // The test runs on the open descriptor, not the path, so the file examined is the very one
    // returned.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        // Set after close, which could overwrite errno.
        errno = EISDIR;
        return -1;
    }
    // O_NONBLOCK served only to keep open from waiting on a pipe; callers get an ordinary blocking
    // descriptor.
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool sys_file_readable(const char* name)
{
    char path[MAX_PATH_LEN];
    if (!sys_resolve_path(name, path, sizeof(path)))
    {
        return false;
    }
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, R_OK) == 0;
}

int64_t sys_file_length(int fd)
{
    struct stat st;
    // fstat leaves the read position where it was.
    if (fstat(fd, &st) != 0)
    {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

bool sys_wildcard_match(const char* p, const char* s)
{
    // Iterative matcher with one backtrack point for the last "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s)
    {
        // Tested before the literal match, so a star in the pattern is a wildcard even where the
        // name holds a "*" too.
        if (*p == '*')
        {
            star = p++;
            resume = s;
        }
        else if (*p == '?' || (*p && tolower(static_cast<unsigned char>(*p)) ==
                                         tolower(static_cast<unsigned char>(*s))))
        {
            p++;
            s++;
        }
        else if (star)
        {
            // Lets the last star swallow one more character and retries. For "*ab" against "aab",
            // "b" fails on the second "a", so matching restarts there and succeeds.
            p = star + 1;
            s = ++resume;
        }
        else
        {
            return false;
        }
    }
    // Leftover stars match nothing, so "a*" accepts "a"; "*.*" still needs a dot in the name.
    while (*p == '*')
    {
        p++;
    }
    return *p == 0;
}

int sys_find_files(const char* folder, const char* pattern, char (*names)[256], int64_t* sizes,
                   int max)
{
    std::string dir = (folder == nullptr || folder[0] == 0) ? std::string(".") : std::string(folder);
    char resolved[MAX_PATH_LEN];
    // If the folder cannot be resolved, dir stays as given and a failing opendir yields 0.
    if (dir != "." && sys_resolve_path(dir.c_str(), resolved, sizeof(resolved)))
    {
        dir = resolved;
    }
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
    {
        return 0;
    }
    std::vector<std::string> hits;
    while (dirent* e = readdir(d))
    {
        if (sys_wildcard_match(pattern, e->d_name))
        {
            std::string full = dir + "/" + e->d_name;
            struct stat st;
            if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            {
                hits.emplace_back(e->d_name);
            }
        }
    }
    closedir(d);
    std::sort(hits.begin(), hits.end(), [](const std::string& a, const std::string& b) {
        int c = strcasecmp(a.c_str(), b.c_str());
        // Names equal but for case fall back to byte order, so the listing does not depend on
        // readdir.
        return c != 0 ? c < 0 : a < b;
    });
    int n = static_cast<int>(hits.size());
    // The return value is the full count, so callers must read no more than max entries; a max of
    // 0 just counts.
    for (int i = 0; i < n && i < max; i++)
    {
        str_copy(names[i], 256, hits[i].c_str());
        if (sizes != nullptr)
        {
            struct stat st;
            std::string full = dir + "/" + hits[i];
            sizes[i] = stat(full.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
        }
    }
    return n;
}

bool sys_join_path(char* out, size_t out_size, const char* folder, const char* name)
{
    // On false, out still holds the cut, terminated text, so test the result before using it.
    return str_format(out, out_size, "%s/%s", folder, name);
}
