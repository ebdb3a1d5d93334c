// datakit: writes the sample data set, or packs given files, into a .grp archive.
//
//   datakit sample DIR [--crc HEX]       sample members into DIR/data/, archive
//                                        DIR/brax3d_sample.grp, loose files (the
//                                        remote-sound file) into DIR
//   datakit pack OUT.grp FILE... [--crc HEX]
//                                        the files as members (named by their base names)
// --crc appends four bytes so the archive's CRC-32 becomes HEX.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"

static int usage()
{
    std::fprintf(stderr, "usage: datakit sample DIR [--crc HEX]\n"
                         "       datakit pack OUT.grp FILE... [--crc HEX]\n");
    return 2;
}

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        return usage();
    }
    bool force = false;
    uint32_t crc = 0;
    int last = argc;
    if (argc >= 5 && std::strcmp(argv[argc - 2], "--crc") == 0)
    {
        force = true;
        crc = static_cast<uint32_t>(std::strtoul(argv[argc - 1], nullptr, 16));
        last = argc - 2;
    }
    kit_t kit;
    std::string out;
    if (std::strcmp(argv[1], "sample") == 0)
    {
        std::string dir = argv[2];
        kit_build_sample(kit);
        mkdir(dir.c_str(), 0755);
        std::string data = dir + "/data";
        mkdir(data.c_str(), 0755);
        for (const kit_member_t& m : kit.members)
        {
            if (!write_file(data + "/" + m.name, m.bytes))
            {
                std::fprintf(stderr, "datakit: cannot write %s/%s\n", data.c_str(), m.name.c_str());
                return 1;
            }
        }
        for (const kit_member_t& m : kit.loose)
        {
            if (!write_file(dir + "/" + m.name, m.bytes))
            {
                std::fprintf(stderr, "datakit: cannot write %s/%s\n", dir.c_str(), m.name.c_str());
                return 1;
            }
        }
        out = dir + "/brax3d_sample.grp";
    }
    else if (std::strcmp(argv[1], "pack") == 0)
    {
        out = argv[2];
        for (int i = 3; i < last; i++)
        {
            std::vector<uint8_t> bytes;
            if (!read_file(argv[i], bytes))
            {
                std::fprintf(stderr, "datakit: cannot read %s\n", argv[i]);
                return 1;
            }
            const char* base = std::strrchr(argv[i], '/');
            kit_add(kit, base != nullptr ? base + 1 : argv[i], std::move(bytes));
        }
    }
    else
    {
        return usage();
    }
    std::vector<uint8_t> grp = grp_build(kit.members);
    if (force)
    {
        grp_force_crc(grp, crc);
    }
    if (!write_file(out, grp))
    {
        std::fprintf(stderr, "datakit: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("datakit: wrote %s (%zu members, %zu bytes)\n", out.c_str(), kit.members.size(),
                grp.size());
    return 0;
}
