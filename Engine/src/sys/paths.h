// File-system layer in place of the original platform's: paths with either separator,
// names found regardless of letter case, listing by wildcard pattern.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MAX_PATH_LEN = 1024;

// Resolves name to an existing path: backslashes become "/", and each component that is
// not found as written is matched without regard to letter case. Returns false when no
// such file exists or the result would not fit in out.
bool sys_resolve_path(const char* name, char* out, size_t out_size);

// Opens a regular file read-only (resolved as above); -1 on failure with errno set.
int sys_open_read(const char* name);

// True when the path resolves to a regular file that can be read.
bool sys_file_readable(const char* name);

// Length of an open descriptor's file in bytes, -1 on failure.
int64_t sys_file_length(int fd);

// Lists the entries of folder (empty for the current one) whose names match pattern
// ("*" and "?" wildcards, any letter case), in name order, as the original platform's file
// system returns them. Fills at most max names of up to name_size bytes; returns the count
// found (may exceed max). Sizes are filled when sizes is not null.
int sys_find_files(const char* folder, const char* pattern, char (*names)[256], int64_t* sizes,
                   int max);

// Case-insensitive "*"/"?" wildcard match.
bool sys_wildcard_match(const char* pattern, const char* name);

// Joins folder and name with "/" into out; false when it would not fit.
bool sys_join_path(char* out, size_t out_size, const char* folder, const char* name);
