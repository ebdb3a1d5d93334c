// .grp writer: signature, count, 16-byte directory entries, then the data.
#include "tools/datakit/grp_writer.h"

#include <cstdio>
#include <cstring>

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "Engine/src/reader.h"

std::vector<uint8_t> grp_build(const std::vector<kit_member_t>& members)
{
    writer_t w;
    write_bytes(w, GRP_SIGNATURE, ARCHIVE_NAME_LEN);
    write_s32le(w, static_cast<int32_t>(members.size()));
    for (const kit_member_t& m : members)
    {
        char name[ARCHIVE_NAME_LEN] = {};
        std::memcpy(name, m.name.data(), m.name.size() < sizeof(name) ? m.name.size() : sizeof(name));
        write_bytes(w, name, sizeof(name));
        write_s32le(w, static_cast<int32_t>(m.bytes.size()));
    }
    for (const kit_member_t& m : members)
    {
        write_bytes(w, m.bytes.data(), m.bytes.size());
    }
    return w.bytes;
}

void grp_force_crc(std::vector<uint8_t>& bytes, uint32_t target)
{
    // CRC-32 is linear: after four appended bytes x the register is a fixed function of the
    // register before them; run the table backwards from the wanted final register.
    const std::array<uint32_t, 256>& table = crc32_table;
    uint32_t reg = ~crc32_update(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    uint32_t want = ~target;
    uint8_t idx[4];
    // Find the table indexes whose entries' top bytes produce want, last byte first.
    uint32_t w = want;
    for (int k = 3; k >= 0; k--)
    {
        for (uint32_t i = 0; i < 256; i++)
        {
            if ((table[i] >> 24) == (w >> 24))
            {
                idx[k] = static_cast<uint8_t>(i);
                w = (w ^ table[i]) << 8;
                break;
            }
        }
    }
    uint32_t r = reg;
    for (int k = 0; k < 4; k++)
    {
        uint8_t b = static_cast<uint8_t>((r ^ idx[k]) & 0xFF);
        bytes.push_back(b);
        r = (r >> 8) ^ table[(r ^ b) & 0xFF];
    }
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
    {
        return false;
    }
    // An empty file is written too (fwrite is not given the null data of an empty vector).
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool read_file(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
    {
        return false;
    }
    bytes.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
    {
        bytes.insert(bytes.end(), buf, buf + n);
    }
    std::fclose(f);
    return true;
}
