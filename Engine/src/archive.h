// Archive file system: small integer file handles over loose files and members of up to
// four .grp archives (later archives override earlier ones), the archives' CRC-32 values
// and the game folder. Owns the archive table, the handle table and the game folder.
#pragma once

#include <cstdint>

constexpr int MAX_ARCHIVES = 4;
constexpr int MAX_OPEN_FILES = 64;
constexpr int ARCHIVE_NAME_LEN = 12;
constexpr int GAME_DIR_SIZE = 512;
constexpr char GRP_SIGNATURE[13] = "DorValinhame";

// Seek origins of file_seek.
constexpr int FILE_SEEK_START = 0;
constexpr int FILE_SEEK_CURRENT = 1;
constexpr int FILE_SEEK_END = 2;

// Each opened archive's CRC-32 in opening order.
extern uint32_t archive_crc_list[MAX_ARCHIVES];
extern int archive_count;

// Prints "Loading %s ...", opens and registers an archive; its number 0..3, or -1 for a
// fifth archive, a bad signature or a damaged directory. An archive that cannot be opened
// at all waits for a key and ends the run (exit 1).
int open_archive(const char* path);

// Handle 0..63 of a loose file (unless archives_only) or else the newest archive member of
// that name (12 characters at most, any case); -1 when not found. All handles in use is fatal.
int file_open(const char* name, int archives_only);

// Like file_open, but tries the game folder first when one is set and archives_only is 0.
int open_game_file(const char* name, int archives_only);

// Reads up to count bytes; the number read, 0 at the end. A handle not open is fatal.
int32_t file_read(int handle, void* buffer, int32_t count);
bool file_read8(int handle, void* place);
bool file_read16(int handle, void* place);
bool file_read32(int handle, void* place);

// Moves the read position (members stay inside 0..size); returns the new position.
int32_t file_seek(int handle, int32_t offset, int origin);
int32_t file_length(int handle);
// Closes a handle; -1 is ignored, a handle not open is fatal.
void file_close(int handle);

void close_all_archives();
uint32_t archive_crc32(int archive);

// Sets the game folder (at most 511 characters kept); null leaves it unchanged.
void set_game_dir(const char* name);
const char* game_dir();

// Closes every handle and archive and clears the game folder (start-up state, tests).
void archive_reset();
