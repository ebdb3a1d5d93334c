// Archive file system.
//
// .grp archive, little-endian:
//   offset 0         12 bytes   signature "DorValinhame" (case matters)
//   offset 12        int32      member count n
//   offset 16        16 x n     per member: 12-byte name (NUL-padded, maybe unterminated),
//                               int32 size
//   offset 16(n+1)   ...        the members' data back to back in directory order
#include "Engine/src/archive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Engine/src/crc.h"
#include "Engine/src/reader.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/console.h"
#include "Engine/src/sys/paths.h"
#include "Engine/src/sys/utils.h"

// Serves loose files and archive members through one table of integer handles, so callers read,
// seek and close both the same way. open_archive checks an archive's directory once and keeps an
// offset and size per member; file_open turns a name into a descriptor or an archive and member
// number. Later calls pass through checked and branch on the handle's kind. Loose files use the
// descriptor's own position, while members share their archive's descriptor and keep a position in
// the handle. Archives must be open before their members can be found.
struct archive_t
{
    int32_t count;
    char* directory;  // count x 16 bytes; each name terminated at byte 12
    // Absolute positions from the start of the file, computed once while loading, so a read needs
    // no walk through earlier sizes.
    int32_t* offsets;
    int32_t* sizes;
    // -1 marks a slot without a file; with 0 instead, clearing an unused slot would close
    // descriptor 0.
    int fd = -1;
    uint32_t crc;
};

struct file_handle_t
{
    uint8_t kind;  // 0 loose file, 1 archive member
    // A descriptor for a loose file, but an index into the archive's offsets and sizes for a
    // member, so kind must be tested before use.
    int32_t fd_or_member;
    int32_t position;
    int32_t archive;
    bool in_use;
};

uint32_t archive_crc_list[MAX_ARCHIVES];
int archive_count = 0;

static archive_t archives[MAX_ARCHIVES];
static file_handle_t handles[MAX_OPEN_FILES];
static char game_folder[GAME_DIR_SIZE];

// Also serves half-loaded archives: null arrays and a descriptor of -1 release nothing, and the
// final assignment lets a second call find nothing left.
static void free_archive(archive_t& a)
{
    std::free(a.directory);
    std::free(a.offsets);
    std::free(a.sizes);
    if (a.fd >= 0)
    {
        close(a.fd);
    }
    a = archive_t{0, nullptr, nullptr, nullptr, -1, 0};
}

void archive_reset()
{
    // Slots are cleared directly because file_close treats an unused slot as fatal. Member handles
    // own no descriptor, so just the loose files are closed.
    for (file_handle_t& h : handles)
    {
        if (h.in_use && h.kind == 0)
        {
            close(h.fd_or_member);
        }
        h = file_handle_t{};
    }
    close_all_archives();
    std::memset(archive_crc_list, 0, sizeof(archive_crc_list));
    game_folder[0] = 0;
}

// Reads exactly n bytes from a descriptor (short reads of regular files are retried).
static bool read_full(int fd, void* buf, size_t n)
{
    uint8_t* p = static_cast<uint8_t*>(buf);
    while (n > 0)
    {
        ssize_t got = read(fd, p, n);
        // End of file before n bytes counts as failure. A request for 0 bytes succeeds without
        // reading, which lets an archive with no members load.
        if (got <= 0)
        {
            return false;
        }
        p += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

// Fills the next slot in place and raises archive_count as its last act, so a rejected archive
// stays invisible to file_open and its slot is used again.
int open_archive(const char* path)
{
    std::printf("Loading %s ...\n", path);
    if (archive_count >= MAX_ARCHIVES)
    {
        std::printf("Error: Unable to open an extra GRP archive <= No more slot available.\n");
        return -1;
    }
    archive_t& a = archives[archive_count];
    free_archive(a);
    a.fd = sys_open_read(path);
    if (a.fd < 0)
    {
        std::printf("Error: Unable to open file %s.\n", path);
        console_read_key();
        fatal_error(EXIT_FAILURE_CODE, "%s", "");
    }
    uint8_t header[16];
    if (!read_full(a.fd, header, sizeof(header)) ||
        std::memcmp(header, GRP_SIGNATURE, ARCHIVE_NAME_LEN) != 0)
    {
        std::printf("Error: File %s is not a GRP archive.\n", path);
        free_archive(a);
        return -1;
    }
    int64_t file_size = sys_file_length(a.fd);
    int32_t n = static_cast<int32_t>(load_u32le(header + 12));
    // The directory and every member must lie inside the file.
    bool sane = n >= 0 && n < (INT32_MAX / 16) && 16 * (static_cast<int64_t>(n) + 1) <= file_size;
    if (sane)
    {
        a.count = n;
        size_t dir_bytes = static_cast<size_t>(n) * 16;
        a.directory = static_cast<char*>(SafeMalloc(static_cast<int32_t>(dir_bytes)));
        a.offsets = static_cast<int32_t*>(SafeMalloc(n * 4));
        a.sizes = static_cast<int32_t*>(SafeMalloc(n * 4));
        sane = read_full(a.fd, a.directory, dir_bytes);
        // Data starts right after the directory. With two members of 100 and 50 bytes it starts at
        // 16 * 3 = 48, the offsets become 48 and 148, and the file must hold at least 198 bytes.
        int64_t offset = 16 * (static_cast<int64_t>(n) + 1);
        for (int32_t i = 0; sane && i < n; i++)
        {
            char* entry = a.directory + static_cast<size_t>(i) * 16;
            // The size must be read before the name is terminated: byte 12 is the size's lowest
            // byte, and the terminator overwrites it.
            int32_t size = static_cast<int32_t>(load_u32le(reinterpret_cast<uint8_t*>(entry) + 12));
            entry[12] = 0;
            if (size < 0 || offset + size > file_size)
            {
                sane = false;
                break;
            }
            a.sizes[i] = size;
            a.offsets[i] = static_cast<int32_t>(offset);
            offset += size;
        }
    }
    if (!sane)
    {
        std::printf("Error: File %s is a damaged GRP archive (its directory does not fit the file).\n",
                    path);
        free_archive(a);
        return -1;
    }
    // CRC-32 of the whole file, read in 1 MiB blocks.
    constexpr size_t BLOCK = 1048576;
    uint8_t* scratch = static_cast<uint8_t*>(SafeMalloc(static_cast<int32_t>(BLOCK)));
    lseek(a.fd, 0, SEEK_SET);
    uint32_t crc = 0;
    for (;;)
    {
        ssize_t got = read(a.fd, scratch, BLOCK);
        if (got <= 0)
        {
            break;
        }
        crc = crc32_update(scratch, static_cast<int32_t>(got), crc);
    }
    std::free(scratch);
    a.crc = crc;
    archive_crc_list[archive_count] = crc;
    return archive_count++;
}

// Searches from the top, so the first handle given out is 63. The slot is not reserved; it stays
// free until file_open fills it.
static int free_handle()
{
    for (int h = MAX_OPEN_FILES - 1; h >= 0; h--)
    {
        if (!handles[h].in_use)
        {
            return h;
        }
    }
    fatal_error(EXIT_FAILURE_CODE, "Too Many files open!\n");
}

int file_open(const char* name, int archives_only)
{
    // Taken before the name is looked up, so a full table is fatal even for a name that does not
    // exist.
    int h = free_handle();
    if (!archives_only)
    {
        int fd = sys_open_read(name);
        if (fd >= 0)
        {
            handles[h] = file_handle_t{0, fd, 0, 0, true};
            return h;
        }
    }
    // Longer names would match only by their first 12 characters: no member has them.
    if (std::strlen(name) > ARCHIVE_NAME_LEN)
    {
        return -1;
    }
    // Both loops run backwards: the archive opened last wins, and within one archive the last of
    // several equal names.
    for (int k = archive_count - 1; k >= 0; k--)
    {
        const archive_t& a = archives[k];
        for (int32_t i = a.count - 1; i >= 0; i--)
        {
            if (str_ieq_n(a.directory + static_cast<size_t>(i) * 16, name, ARCHIVE_NAME_LEN))
            {
                handles[h] = file_handle_t{1, i, 0, k, true};
                return h;
            }
        }
    }
    return -1;
}

int open_game_file(const char* name, int archives_only)
{
    char path[GAME_DIR_SIZE];
    const char* use = name;
    if (game_folder[0] != 0 && !archives_only &&
        sys_join_path(path, sizeof(path), game_folder, name) && sys_file_readable(path))
    {
        use = path;
    }
    return file_open(use, archives_only);
}

static file_handle_t& checked(int handle)
{
    if (handle < 0 || handle >= MAX_OPEN_FILES || !handles[handle].in_use)
    {
        std::printf("Invalide handle. Unrecoverable error.\n");
        console_read_key();
        fatal_error(EXIT_FAILURE_CODE, "%s", "");
    }
    return handles[handle];
}

int32_t file_read(int handle, void* buffer, int32_t count)
{
    file_handle_t& h = checked(handle);
    if (count <= 0)
    {
        return 0;
    }
    if (h.kind == 0)
    {
        ssize_t got = read(h.fd_or_member, buffer, static_cast<size_t>(count));
        return got < 0 ? 0 : static_cast<int32_t>(got);
    }
    const archive_t& a = archives[h.archive];
    // Limits the read to the member: at position 90 of 100, a request for 20 bytes reads 10.
    int32_t left = a.sizes[h.fd_or_member] - h.position;
    int32_t want = count < left ? count : left;
    if (want <= 0)
    {
        return 0;
    }
    // Members of one archive share the descriptor: every read seeks first.
    ssize_t got = pread(a.fd, buffer, static_cast<size_t>(want),
                        static_cast<off_t>(a.offsets[h.fd_or_member]) + h.position);
    if (got <= 0)
    {
        return 0;
    }
    // Advances by what arrived, not by what was asked, so a short read leaves the position exact.
    h.position += static_cast<int32_t>(got);
    return static_cast<int32_t>(got);
}

bool file_read8(int handle, void* place)
{
    return file_read(handle, place, 1) == 1;
}

// A short read returns false, yet the byte it did get is stored and consumed. Bytes arrive in file
// order, without swapping.
bool file_read16(int handle, void* place)
{
    return file_read(handle, place, 2) == 2;
}

bool file_read32(int handle, void* place)
{
    return file_read(handle, place, 4) == 4;
}

int32_t file_seek(int handle, int32_t offset, int origin)
{
    file_handle_t& h = checked(handle);
    if (h.kind == 0)
    {
        int whence = origin == FILE_SEEK_START ? SEEK_SET : origin == FILE_SEEK_CURRENT ? SEEK_CUR : SEEK_END;
        off_t pos = lseek(h.fd_or_member, offset, whence);
        return static_cast<int32_t>(pos);
    }
    int64_t size = archives[h.archive].sizes[h.fd_or_member];
    // With size 100 and position 90, a move of 20 from the current position gives 110, which is
    // cut to 100.
    int64_t base = origin == FILE_SEEK_START ? 0 : origin == FILE_SEEK_CURRENT ? h.position : size;
    int64_t pos = base + offset;
    // Positions stay inside the member, so reads never reach its neighbours.
    if (pos < 0)
    {
        pos = 0;
    }
    if (pos > size)
    {
        pos = size;
    }
    h.position = static_cast<int32_t>(pos);
    return h.position;
}

int32_t file_length(int handle)
{
    file_handle_t& h = checked(handle);
    if (h.kind == 0)
    {
        return static_cast<int32_t>(sys_file_length(h.fd_or_member));
    }
    return archives[h.archive].sizes[h.fd_or_member];
}

void file_close(int handle)
{
    if (handle == -1)
    {
        return;
    }
    file_handle_t& h = checked(handle);
    if (h.kind == 0)
    {
        close(h.fd_or_member);
    }
    h = file_handle_t{};
}

// Visits unused slots too, where free_archive finds nothing to release. Handles are not touched,
// so member handles must be closed first: file_read indexes the arrays freed here.
void close_all_archives()
{
    for (int k = 0; k < MAX_ARCHIVES; k++)
    {
        free_archive(archives[k]);
    }
    archive_count = 0;
}

uint32_t archive_crc32(int archive)
{
    if (archive < 0 || archive >= archive_count)
    {
        return 0;
    }
    return archives[archive].crc;
}

void set_game_dir(const char* name)
{
    if (name != nullptr)
    {
        str_copy(game_folder, sizeof(game_folder), name);
    }
}

const char* game_dir()
{
    return game_folder;
}
