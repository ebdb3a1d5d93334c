/*
 * Builds the sample members once, merges a test's own members over them and writes the result as
 * one archive with the checksum the test asks for.
 */
#include "tests/sample_archive.h"

#include <strings.h>

#include "tools/datakit/grp_writer.h"

const std::vector<kit_member_t>& sample_members()
{
    static const std::vector<kit_member_t> members = [] {
        kit_t kit;
        kit_build_sample(kit);
        return kit.members;
    }();
    return members;
}

size_t write_sample_archive(const std::string& path, const std::vector<kit_member_t>& extra, uint32_t crc)
{
    std::vector<kit_member_t> members;
    for (const kit_member_t& m : sample_members())
    {
        // Names match without regard to case, so an extra "game.con" displaces "GAME.CON"; the
        // extras then follow the kept members.
        bool replaced = false;
        for (const kit_member_t& e : extra)
        {
            replaced = replaced || strcasecmp(e.name.c_str(), m.name.c_str()) == 0;
        }
        if (!replaced)
        {
            members.push_back(m);
        }
    }
    members.insert(members.end(), extra.begin(), extra.end());
    std::vector<uint8_t> grp = grp_build(members);
    if (crc != 0)
    {
        grp_force_crc(grp, crc);
    }
    write_file(path, grp);
    return grp.size();
}
