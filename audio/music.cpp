// Music through SDL2_mixer's music player, from a song read whole into a static buffer.
#include "audio/music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <unistd.h>

#include "Engine/src/archive.h"

static uint8_t song_buffer[MUSIC_BUFFER_SIZE];
static Mix_Music* song = nullptr;
static int32_t device_opens = 0;  // Mix_OpenAudio calls of ours not yet closed

// The synthesizer finds no sound set of its own on Debian unless told where one is.
static void point_midi_at_sound_set()
{
    const char* named = Mix_GetSoundFonts();
    if ((named == nullptr || named[0] == 0) && access(MUSIC_GM_SOUND_SET, R_OK) == 0)
    {
        Mix_SetSoundFonts(MUSIC_GM_SOUND_SET);
    }
}

int32_t music_open_device()
{
    point_midi_at_sound_set();
    if (Mix_Init(MIX_INIT_MID) != MIX_INIT_MID)
    {
        std::printf("Mix_Init: %s\n", SDL_GetError());
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0)
    {
        std::printf("Mix_OpenAudio: %s\n", SDL_GetError());
    }
    else
    {
        device_opens++;
    }
    return 0;
}

// The buffer is about to be refilled: SDL2_mixer must not be reading the song out of it.
static void drop_song()
{
    if (song != nullptr)
    {
        Mix_HaltMusic();
        Mix_FreeMusic(song);
        song = nullptr;
    }
}

void music_play(const char* name)
{
    int handle = file_open(name, 0);
    if (handle < 0)
    {
        std::printf("The music '%s' cannot be found in the GRP or the filesystem.\n", name);
        return;
    }
    int32_t length = file_length(handle);
    if (length >= MUSIC_BUFFER_SIZE)
    {
        std::printf(
            "The music '%s' was found but is too big (%dKB)to fit in the buffer (%lluKB).\n", name,
            length / 1024, static_cast<unsigned long long>(MUSIC_BUFFER_SIZE / 1024));
        file_close(handle);
        return;
    }
    drop_song();
    int32_t got = length > 0 ? file_read(handle, song_buffer, length) : 0;
    file_close(handle);

    SDL_RWops* stream = SDL_RWFromMem(song_buffer, got);
    if (stream == nullptr)
    {
        std::printf("SDL_RWFromMem: %s\n", SDL_GetError());
        return;
    }
    song = Mix_LoadMUS_RW(stream, 1);
    if (song == nullptr)
    {
        std::printf("Mix_LoadMUS_RW: %s\n", SDL_GetError());
        return;
    }
    if (Mix_PlayMusic(song, -1) < 0)
    {
        std::printf("Mix_PlayMusic: %s\n", SDL_GetError());
    }
}

int32_t music_stop()
{
    if (Mix_PlayingMusic() || Mix_PausedMusic())
    {
        Mix_HaltMusic();
    }
    return 0;
}

void music_pause()
{
    Mix_PauseMusic();
}

void music_resume()
{
    if (Mix_PausedMusic())
    {
        Mix_ResumeMusic();
    }
}

void music_set_volume(int32_t volume)
{
    Mix_VolumeMusic(volume / 2);
}

void music_reset()
{
    drop_song();
    for (; device_opens > 0; device_opens--)
    {
        Mix_CloseAudio();
    }
}
