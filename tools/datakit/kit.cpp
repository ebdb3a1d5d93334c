// Member list of the kit and the list of content makers of the sample data set.
#include "tools/datakit/kit.h"

#include "tools/datakit/kit_screen_art.h"
#include "tools/datakit/kit_sector_map.h"
#include "tools/datakit/kit_weapons.h"

// Fills a kit's two member lists and runs the content makers in their fixed order. Both adders
// share one linear search by exact name, so a repeated name overwrites the bytes in place and the
// member keeps its earlier position in the list.
static void add_or_replace(std::vector<kit_member_t>& list, const std::string& name, std::vector<uint8_t> bytes)
{
    for (kit_member_t& m : list)
    {
        if (m.name == name)
        {
            m.bytes = std::move(bytes);
            return;
        }
    }
    list.push_back(kit_member_t{name, std::move(bytes)});
}

void kit_add(kit_t& kit, const std::string& name, std::vector<uint8_t> bytes)
{
    add_or_replace(kit.members, name, std::move(bytes));
}

void kit_add_loose(kit_t& kit, const std::string& name, std::vector<uint8_t> bytes)
{
    add_or_replace(kit.loose, name, std::move(bytes));
}

std::string kit_crlf(const char* text)
{
    std::string out;
    // Input must hold bare LF breaks: a CR already in the text is copied too, so CR-LF would come
    // out as CR-CR-LF.
    for (const char* p = text; *p != 0; p++)
    {
        if (*p == '\n')
        {
            out += '\r';
        }
        out += *p;
    }
    return out;
}

void kit_add_text(kit_t& kit, const std::string& name, const std::string& text)
{
    kit_add(kit, name, std::vector<uint8_t>(text.begin(), text.end()));
}

void kit_build_sample(kit_t& kit)
{
    // make_kit_art claims TILES000 to TILES004 by fixed name, while kit_add_tiles takes the first
    // free number, so a maker that uses kit_add_tiles has to run later.
    make_kit_info(kit);
    make_kit_art(kit);
    make_kit_hud_art(kit);
    make_kit_menu_art(kit);
    make_kit_map(kit);
    make_kit_tables(kit);
    make_kit_palette(kit);
    make_kit_script(kit);
    make_kit_render_maps(kit);
    make_kit_masked_maps(kit);
    make_kit_levels(kit);
    make_kit_sample_level(kit);
    make_kit_anm(kit);
    make_kit_rts(kit);
    make_kit_sounds(kit);
    make_kit_music(kit);
    make_kit_sector_map(kit);
    make_kit_actor_map(kit);
    make_kit_effector_map(kit);
    make_kit_weapons(kit);
    make_kit_screen_art(kit);
}
