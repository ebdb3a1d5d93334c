// The sample game's script: compiled by the program's own compiler, cleanly, with every keyword;
// and what it names is in the sample archive.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/map.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/script/script_compile.h"
#include "game/script/script_keywords.h"
#include "game/script/script_tables.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/kit.h"

static char text_buffer[SCRIPT_TEXT_SIZE];

// Writes the script members as loose files into a scratch folder and gathers their words on the
// way, then compiles from that folder and compares the compiler's messages, the code words and the
// filled tables with fixed values.
TEST(KitScript, CompilesCleanlyWithEveryKeyword)
{
    kit_t kit;
    make_kit_script(kit);
    temp_dir_t dir;
    std::set<std::string> words;
    for (const kit_member_t& m : kit.members)
    {
        std::string text(m.bytes.begin(), m.bytes.end());
        write_text(dir.file(m.name), text);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << m.name;
        std::string w;
        // The added space ends a word that runs up to the last character, so that it reaches the
        // set too.
        for (char c : text + " ")
        {
            // Dots, slashes and braces count as parts of a word, so a name such as "works11.mid"
            // stays whole; quotes, commas and blanks separate words.
            if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("*-./_{}", c) != nullptr)
            {
                w += c;
            }
            else if (!w.empty())
            {
                words.insert(w);
                w.clear();
            }
        }
    }
    for (const char* keyword : script_keywords)
    {
        EXPECT_TRUE(words.count(keyword) == 1) << "unused keyword " << keyword;
    }

    // Clears what earlier tests left behind, since the counts and label positions checked below
    // assume a compile that starts from empty tables.
    archive_reset();
    set_game_dir(dir.path.c_str());
    script_compile_reset();
    script_tables_reset();
    sound_table_reset();
    testing::internal::CaptureStdout();
    script_compile("GAME.CON", text_buffer, 0);
    std::string out = testing::internal::GetCapturedStdout();
    archive_reset();
    EXPECT_EQ(out, "Compiling: 'GAME.CON'.\nIncluding: 'NAMES.CON'.\nIncluding: 'TEXTS.CON'.\n"
                   "Including: 'WEAPONS.CON'.\nIncluding: 'ACTORS.CON'.\n"
                   "Code Size:2540 bytes(98 labels).\nCon version: Looks like v13\n");
    // The same size as in the message above, in words: 635 words of 4 bytes are 2540 bytes.
    EXPECT_EQ(script_code_size, 635);
    EXPECT_EQ(label_count, 98);

    for (int picture : {1405, 6000, 6030, 6060, 6100, 6101, 6102, 6130, 6140})
    {
        // An assertion that stops the test, because the entry is used as an index on the next
        // line.
        ASSERT_NE(actor_entry[picture], NO_ACTOR_ENTRY) << picture;
        // An actor's header takes four words, so offset 4 is its first instruction.
        EXPECT_EQ(script_words[actor_entry[picture] + 4] >= 0, true) << "code follows the header";
    }
    EXPECT_EQ(actor_kind[6100], 2);
    EXPECT_EQ(actor_kind[6102], 1);
    EXPECT_EQ(script_words[actor_entry[6000]], 12);
    // The last actor, word by word: header, cactor, ifrnd with spawn, ifstrength with strength, enda.
    int32_t cog = actor_entry[6140];
    // Both labels are fetched by position; the name checks below show whether a mismatch comes
    // from a shifted label table or from wrong code.
    int32_t a_rewind = label_values[68];
    int32_t mv_still = label_values[75];
    EXPECT_STREQ(label_names[68], "A_REWIND");
    EXPECT_STREQ(label_names[75], "MV_STILL");
    // Jump targets are negated word positions. The one at offset 8 leads to cog + 11, just past
    // the spawn and its picture at offsets 9 and 10; the one at offset 13 leads to the closing
    // word at cog + 16.
    std::vector<int32_t> expect = {0, a_rewind, mv_still, 0, 77, 6140, 3, 4, -(cog + 11), 31, 6122,
                                   56, -1, -(cog + 16), 11, 0, 4};
    EXPECT_EQ(std::vector<int32_t>(script_words + cog, script_words + cog + 17), expect);
    // Word 0 holds the negated position just past the code, and this actor's 17 words end exactly
    // there.
    EXPECT_EQ(cog + 17, -script_words[0]) << "the last words of the code";

    int quotes = 0;
    for (const char* q : quote_texts)
    {
        // An unused slot starts with a zero byte, so the comparison adds 1 for a filled slot and 0
        // for an empty one.
        quotes += q[0] != 0;
    }
    EXPECT_EQ(quotes, 15);
    int sounds = 0;
    for (const sound_entry_t& s : sound_table)
    {
        sounds += s.file_name[0] != 0;
    }
    EXPECT_EQ(sounds, 40);
    int levels = 0;
    for (const char* f : level_file_names)
    {
        levels += f[0] != 0;
    }
    EXPECT_EQ(levels, 4);
    EXPECT_STREQ(level_names[0], "LAMP ROOM");
    EXPECT_EQ(level_par_times[0], 2340);
    EXPECT_STREQ(volume_names[1], "THE COOLANT VAULTS");
    EXPECT_STREQ(skill_names[3], "MELTDOWN");
    EXPECT_STREQ(volume_music[0][10], "works11.mid");
    EXPECT_EQ(max_player_health, 100);
    EXPECT_EQ(max_ammo[9], 10);
    EXPECT_EQ(freeze_bounces, 3);
}

static int32_t label_value(const char* name)
{
    // The match is exact, including case. A missing label fails the test here but still yields 0,
    // so the caller goes on with picture 0.
    for (int32_t i = 0; i < label_count; i++)
    {
        if (std::strcmp(label_names[i], name) == 0)
        {
            return label_values[i];
        }
    }
    ADD_FAILURE() << "no label " << name;
    return 0;
}

// Rotation frames a view kind draws from: k runs 0 .. views - 1.
static int32_t views_of(int32_t kind)
{
    // The count is not always the kind itself: kind 3 draws four views, as kind 4 does, and kinds
    // without a case draw one.
    switch (kind)
    {
    case 2:
        return 2;
    case 3:
    case 4:
        return 4;
    case 5:
        return 5;
    case 7:
        return 7;
    case 8:
        return 8;
    default:
        return 1;
    }
}

// Every level the script names loads from the sample archive with sprites that have pictures,
// and every picture the actors show through their actions, or spawn, shoot and throw, has one.
TEST(KitScript, WhatTheScriptNamesIsInTheSampleArchive)
{
    temp_dir_t dir;
    std::string grp = dir.file("sample.grp");
    write_sample_archive(grp);
    archive_reset();
    // This folder holds just sample.grp, so the script is not there as a loose file and has to
    // come from the archive.
    set_game_dir(dir.path.c_str());
    ASSERT_EQ(open_archive(grp.c_str()), 0);
    script_compile_reset();
    script_tables_reset();
    sound_table_reset();
    tiles_reset();
    testing::internal::CaptureStdout();
    script_compile("GAME.CON", text_buffer, 0);
    testing::internal::GetCapturedStdout();
    // Fills in the tile sizes that has_picture looks at, so it has to come before the picture
    // checks.
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    // The range test comes first because picture numbers worked out from script words could lie
    // outside the tile arrays.
    auto has_picture = [](int32_t p)
    { return p >= 0 && p < TILE_LIMIT && tile_width[p] > 0 && tile_height[p] > 0; };

    int levels = 0;
    for (const char* name : level_file_names)
    {
        if (name[0] == 0)
        {
            continue;
        }
        // Counted before loading, so a level that fails to load is reported once and does not
        // upset the total as well.
        levels++;
        int32_t x, y, z;
        int16_t angle, sector;
        // Starts each level from an empty world, so that sprites of the one before are not counted
        // for it.
        world_reset();
        if (load_map(name, &x, &y, &z, &angle, &sector) != 0)
        {
            ADD_FAILURE() << name << " does not load";
            continue;
        }
        EXPECT_GT(sector_count, 1) << name;
        int actors = 0;
        for (const sprite_rec& s : sprites)
        {
            if (s.status != FREE_LIST)
            {
                EXPECT_TRUE(has_picture(s.tile)) << name << " sprite picture " << s.tile;
                // Counts sprites whose picture has a script entry of kind 0; actors of other kinds
                // do not satisfy the check below.
                actors += actor_entry[s.tile] != NO_ACTOR_ENTRY && actor_kind[s.tile] == 0;
            }
        }
        EXPECT_GT(actors, 0) << name;
    }
    EXPECT_EQ(levels, 4);

    // The actions each actor takes besides its default one (ACTORS.CON, NAMES.CON).
    const std::vector<std::pair<const char*, const char*>> taken = {
        {"HERO", "A_HERO_DOWN"}, {"SKITTER", "A_STILL"}, {"WARDEN", "A_STILL"},
        {"FOREMAN", "A_FALLEN"}};
    std::vector<std::pair<int32_t, int32_t>> shown;  // picture, action address
    for (int32_t p = 0; p < MAX_PICTURES; p++)
    {
        if (actor_entry[p] != NO_ACTOR_ENTRY)
        {
            // The second header word is the actor's default action.
            shown.push_back({p, script_words[actor_entry[p] + 1]});
        }
    }
    for (const auto& [actor, action] : taken)
    {
        shown.push_back({label_value(actor), label_value(action)});
    }
    // One entry for each of 20 scripted actors, plus the four pairs from taken.
    EXPECT_EQ(shown.size(), 24u);
    for (const auto& [p, address] : shown)
    {
        EXPECT_TRUE(has_picture(p)) << p;
        // Action addresses are stored negated, so zero or more means there are no frames to follow
        // and the picture alone is checked.
        if (address >= 0)
        {
            continue;
        }
        const int32_t* a = &script_words[-address];  // start, count, view kind, step, delay
        // A count of 0 still has its first frame checked.
        for (int32_t f = 0; f < std::max(a[1], 1); f++)
        {
            for (int32_t k = 0; k < views_of(a[2]); k++)
            {
                // Successive frames lie step times kind tiles apart. With p 6000, start 5, step 1
                // and kind 5, view 4 of frame 2 is 6000 + 5 + 10 + 4 = 6019.
                int32_t frame = p + a[0] + f * a[3] * a[2] + k;
                EXPECT_TRUE(has_picture(frame)) << p << " frame " << frame;
            }
        }
    }
    for (const char* spawned : {"SPARKBOLT", "SCRAP", "PUFF", "DRIP"})
    {
        EXPECT_TRUE(has_picture(label_value(spawned))) << spawned;
    }
    EXPECT_TRUE(has_picture(3281)) << "the loading picture";
    // These tables are global to the test process, so they are emptied for later tests, and the
    // archive is let go before dir removes its folder.
    tiles_reset();
    world_reset();
    archive_reset();
    set_game_dir("");
}
