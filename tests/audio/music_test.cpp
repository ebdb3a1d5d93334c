// Music: songs found in the archives or loose, missing and too big; volumes; the kit's MIDI
// songs heard through the General MIDI sound set on SDL's disk driver.
#include "audio/music.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Engine/src/archive.h"
#include "audio/sound_table.h"
#include "audio/sound.h"
#include "game/config/config.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "tests/audio/audio_fixture.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit.h"
#include "tools/datakit/kit_music.h"
#include "tools/datakit/kit_sounds.h"

namespace
{

// Static storage keeps this buffer off the test's stack; script_compile receives it as its text
// buffer.
char script_text[SCRIPT_TEXT_SIZE];

// Returns what music_play printed, so an empty string means it reported nothing. googletest allows
// one stdout capture at a time, so a caller must end its own capture first.
std::string played(const char* name)
{
    testing::internal::CaptureStdout();
    music_play(name);
    return testing::internal::GetCapturedStdout();
}

// SDL picks its audio driver when the subsystem starts, so each test shuts it down before a
// changed SDL_AUDIODRIVER can take effect. The music layer is reset first, while SDL audio is
// still up.
void quit_audio()
{
    music_reset();
    if (SDL_WasInit(SDL_INIT_AUDIO))
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace

TEST(Music, FoundMissingAndTooBig)
{
    temp_dir_t dir;
    quit_audio();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    archive_reset();
    std::vector<int16_t> tone = audio_test_samples(4000, 8000);
    // The archive holds upper-case names while the songs are asked for in lower case, so the
    // lookup must ignore case.
    ASSERT_TRUE(write_file(dir.file("songs.grp"),
                           grp_build({{"SONG.WAV", kit_wav_file(1, 22050, 16, kit_pcm16(tone))},
                                      {"TUNE.MID", kit_midi_song(3)}})));
    testing::internal::CaptureStdout();
    ASSERT_GE(open_archive(dir.file("songs.grp").c_str()), 0);
    EXPECT_EQ(music_open_device(), 0);
    std::string opened = testing::internal::GetCapturedStdout();
    // Other output from opening the archive and device is allowed; only a message naming an
    // SDL2_mixer call fails the test.
    EXPECT_EQ(opened.find("Mix_"), std::string::npos) << opened;

    EXPECT_EQ(played("song.wav"), "");
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(played("tune.mid"), "") << "the next song replaces it";
    EXPECT_TRUE(Mix_PlayingMusic());

    EXPECT_EQ(played("nothing.mid"),
              "The music 'nothing.mid' cannot be found in the GRP or the filesystem.\n");
    // The size is checked before anything is read: a sparse file of the buffer's size.
    std::string big = dir.file("big.mid");
    {
        std::ofstream f(big, std::ios::binary);
    }
    // Growing the empty file sets its length without writing data. A length equal to the buffer
    // already counts as too big, which is why both sizes in the message are the same.
    ASSERT_EQ(truncate(big.c_str(), MUSIC_BUFFER_SIZE), 0);
    EXPECT_EQ(played(big.c_str()), "The music '" + big +
                                       "' was found but is too big (102400KB)to fit in the "
                                       "buffer (102400KB).\n");
    EXPECT_TRUE(Mix_PlayingMusic()) << "the song before plays on";

    // Not a song SDL2_mixer knows: only a message.
    write_text(dir.file("notes.txt"), "not a song");
    std::string odd = played(dir.file("notes.txt").c_str());
    EXPECT_EQ(odd.rfind("Mix_LoadMUS_RW: ", 0), 0u) << odd;
    // Unlike the oversized file, which leaves the old song running, a file that fails to load ends
    // it.
    EXPECT_FALSE(Mix_PlayingMusic());

    // Volumes halve; pause and resume; stop.
    EXPECT_EQ(played("song.wav"), "");
    music_set_volume(255);
    // Passing -1 asks for the volume without changing it. Halving is in whole numbers: 255 gives
    // 127, and 1 gives 0.
    EXPECT_EQ(Mix_VolumeMusic(-1), 127);
    music_set_volume(1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    music_resume();
    EXPECT_FALSE(Mix_PausedMusic()) << "nothing to resume";
    music_pause();
    EXPECT_TRUE(Mix_PausedMusic());
    music_resume();
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_EQ(music_stop(), 0);
    EXPECT_FALSE(Mix_PlayingMusic());
    // Stopping with nothing playing still succeeds.
    EXPECT_EQ(music_stop(), 0);

    // The sound layer plays songs only with music on and a music device.
    MusicToggle = 0;
    sound_play_music("song.wav");
    EXPECT_FALSE(Mix_PlayingMusic());
    MusicToggle = 1;
    // The toggle is on again here, so the device setting alone keeps the song from starting;
    // device 0 then lets it play.
    MusicDevice = 1;
    sound_play_music("song.wav");
    EXPECT_FALSE(Mix_PlayingMusic());
    MusicDevice = 0;
    sound_play_music("song.wav");
    EXPECT_TRUE(Mix_PlayingMusic());
    music_end();
    EXPECT_FALSE(Mix_PlayingMusic());
    config_reset();
    quit_audio();
    archive_reset();
}

TEST(Music, KitSongsAreHeardThroughTheSoundSet)
{
    // Every song the compiled sample script names is in the sample archive, a MIDI song.
    temp_dir_t dir;
    std::string grp = dir.file("sample.grp");
    write_sample_archive(grp);
    archive_reset();
    ASSERT_EQ(open_archive(grp.c_str()), 0);
    // Both tables start clean, so the names gathered below come from this compile alone.
    script_compile_reset();
    script_tables_reset();
    sound_table_reset();
    testing::internal::CaptureStdout();
    script_compile("GAME.CON", script_text, 0);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> names;
    for (const char* name : special_music)
    {
        names.push_back(name);
    }
    for (const auto& volume : volume_music)
    {
        for (const char* name : volume)
        {
            names.push_back(name);
        }
    }
    // Slots without a song hold empty strings; they are dropped before counting, leaving 16 names.
    std::erase(names, std::string());
    ASSERT_EQ(names.size(), 4u + 11u + 1u);

    std::string raw = dir.file("out.raw");
    quit_audio();
    // The disk driver writes the mixed output to a file. These variables must be set before the
    // device opens, and the short delay lets it write without waiting out each buffer's playing
    // time.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    music_open_device();
    for (const std::string& name : names)
    {
        int handle = file_open(name.c_str(), 1);
        ASSERT_GE(handle, 0) << name;
        std::vector<uint8_t> song(static_cast<size_t>(file_length(handle)));
        file_read(handle, song.data(), static_cast<int32_t>(song.size()));
        file_close(handle);
        // The final 1 makes SDL2_mixer free the RWops, but the bytes still belong to song. The
        // music may read from them until freed, so Mix_FreeMusic must run before song goes out of
        // scope.
        Mix_Music* m =
            Mix_LoadMUS_RW(SDL_RWFromConstMem(song.data(), static_cast<int>(song.size())), 1);
        ASSERT_NE(m, nullptr) << name << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(m), MUS_MID) << name;
        Mix_FreeMusic(m);
    }
    archive_reset();
    script_tables_reset();

    // One of them played for a while: the output is not silent.
    ASSERT_TRUE(write_file(dir.file("title.mid"), kit_midi_song(1)));
    music_set_volume(255);
    EXPECT_EQ(played(dir.file("title.mid").c_str()), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // Closing audio ends the writing, so the file is complete before it is read back.
    quit_audio();
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int32_t loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        // Samples are stored low byte first. The low byte is made unsigned so its top bit cannot
        // spread into the high one: F4 01 gives 500, which is not counted as loud, and F5 01 gives
        // 501, which is.
        int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (bytes[i + 1] << 8));
        loud += v > 500 || v < -500;
    }
    EXPECT_GT(loud, 1000)
        << "silent: no General MIDI sound set (tools/install-deps.sh installs one)";
}
