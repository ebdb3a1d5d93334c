// The kit's sounds: one for every file the sample script's definesound lines name, each played
// by the mixer the way the game starts it, audibly, to its end; the looping one loops seamlessly.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "Engine/src/reader.h"
#include "audio/effects.h"
#include "audio/mixer.h"
#include "tests/audio/audio_fixture.h"
#include "tools/datakit/kit.h"
#include "tools/datakit/kit_sounds.h"

static std::set<std::string> script_sound_names()
{
    kit_t kit;
    make_kit_script(kit);
    std::set<std::string> names;
    for (const kit_member_t& m : kit.members)
    {
        std::istringstream lines(std::string(m.bytes.begin(), m.bytes.end()));
        std::string line;
        while (std::getline(lines, line))
        {
            std::istringstream words(line);
            std::string word, label, file;
            if (words >> word >> label >> file && word == "definesound")
            {
                names.insert(file);
            }
        }
    }
    return names;
}

TEST(KitSounds, EveryScriptSoundPlays)
{
    kit_t kit;
    make_kit_sounds(kit);
    std::set<std::string> made;
    for (const kit_member_t& m : kit.members)
    {
        made.insert(m.name);
    }
    EXPECT_EQ(made, script_sound_names());
    EXPECT_EQ(made, std::set<std::string>(kit_sound_names().begin(), kit_sound_names().end()));

    int32_t vocs = 0;
    for (const kit_member_t& m : kit.members)
    {
        SCOPED_TRACE(m.name);
        audio_test_open(22050, 4, 2, 16);
        const uint8_t* file = m.bytes.data();
        int32_t size = static_cast<int32_t>(m.bytes.size());
        bool voc = file[0] == 'C';
        vocs += voc;
        bool looped = m.name == KIT_LOOPED_SOUND;
        int32_t handle;
        if (looped)
        {
            // As the game loops a sound: from the sample the first-block offset names to past
            // the end of the file.
            int32_t from = load_u16le(file + 20);
            handle = voc ? FX_StartVocLooped(file, size, from, from + size, 0, 150, 150, 150, 1, 1)
                         : FX_StartWavLooped(file, size, from, from + size, 0, 150, 150, 150, 1, 1);
        }
        else
        {
            handle = voc ? FX_StartVocPlaced(file, size, 0, 0, 0, 1, 1)
                         : FX_StartWavPlaced(file, size, 0, 0, 0, 1, 1);
        }
        ASSERT_GT(handle, 0) << FX_DescribeError(-1);
        std::vector<int16_t> out = audio_test_render16(3 * 22050);
        int32_t loud = 0;
        for (int16_t v : out)
        {
            loud += v > 2000 || v < -2000;
        }
        EXPECT_GT(loud, 100) << "it is heard";
        if (looped)
        {
            EXPECT_TRUE(audio_test_done.empty()) << "still looping after three seconds";
            // One period of the tone is 200 frames at 22050 Hz, across the loop's joins too.
            for (size_t k = 2 * 22050; k < 2 * 22050 + 20000; k++)
            {
                ASSERT_EQ(out[2 * k], out[2 * (k + 200)]) << "frame " << k;
            }
        }
        else
        {
            EXPECT_EQ(audio_test_done, std::vector<int32_t>{1}) << "ends within three seconds";
        }
        audio_test_close();
    }
    EXPECT_GE(vocs, 7);
    EXPECT_GE(static_cast<int32_t>(kit.members.size()) - vocs, 5);
}
