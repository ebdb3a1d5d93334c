// The game's sound layer: plays the sound table's sounds by number, unplaced or placed by
// angle and distance from the listener (the viewed player or the camera sprite), keeps the
// instances of placed sounds and moves them every second tic, loads sound files into the
// cache on demand under counted locks, and starts and ends the effect manager and the music.
// Owns the instance bookkeeping of the sound table's entries, the ambient count, the menu
// sound rotation, its own random numbers and the seams below.
//
// Two threads: the done hook runs on SDL's audio thread when a sound ends by itself and on the
// game thread when one is stopped. The instance table and the sounds' cache locks are read and
// changed only under the audio lock. Game state (a sound spot's state word) and the remote
// sounds' locks are changed only on the game thread: an audio-thread end leaves those for the
// layer's next call on the game thread.
#pragma once

#include <cstdint>

constexpr int32_t SOUND_LOCK_HELD = 200;     // cached and held by a loader or voices
constexpr int32_t SOUND_LOCK_RESTING = 199;  // cached but free to be evicted
constexpr int32_t SOUND_MAX_DISTANCE = 31444;
constexpr int32_t SOUND_NEAR_DISTANCE = 6720;  // distances are never nearer than this (k 105)
constexpr int32_t SOUND_MENU_ROTATION = 17;
constexpr int16_t SOUND_SPOT_PICTURE = 5;
constexpr int16_t SOUND_PLAYER_PICTURE = 1405;
constexpr int16_t SOUND_MISSING_QUOTE = 113;

// The sounds the menus play in turn.
extern const int16_t sound_menu_sounds[SOUND_MENU_ROTATION];
extern int32_t sound_menu_position;

// Sound spots (picture 5, low tag below 999) among the instances at the last position update.
extern int32_t sound_ambient_count;

// Services of other modules; null while they are not there.
struct sound_seams_t
{
    void (*show_player_quote)(int16_t quote, int16_t player, bool force);
};
extern sound_seams_t sound_seams;

// The effect manager's calls the layer makes, replaceable by tests (start-up: the real ones).
struct sound_fx_t
{
    int32_t (*has_room_for)(int32_t priority);
    int32_t (*voice_playing)(int32_t handle);
    int32_t (*start_voc_looped)(const uint8_t* file, int32_t length, int32_t loop_start,
                                int32_t loop_end, int32_t pitch, int32_t volume, int32_t left,
                                int32_t right, int32_t priority, int32_t callback_value);
    int32_t (*start_wav_looped)(const uint8_t* file, int32_t length, int32_t loop_start,
                                int32_t loop_end, int32_t pitch, int32_t volume, int32_t left,
                                int32_t right, int32_t priority, int32_t callback_value);
    int32_t (*start_voc_placed)(const uint8_t* file, int32_t length, int32_t pitch, int32_t angle,
                                int32_t distance, int32_t priority, int32_t callback_value);
    int32_t (*start_wav_placed)(const uint8_t* file, int32_t length, int32_t pitch, int32_t angle,
                                int32_t distance, int32_t priority, int32_t callback_value);
    int32_t (*reposition)(int32_t handle, int32_t angle, int32_t distance);
    int32_t (*halt)(int32_t handle);
};
extern sound_fx_t sound_fx;

// Start-up: unless FXDevice is 1, opens the effect manager (32 voices, stereo, 16 bits,
// 44100 Hz) with the master volume, the reversed stereo setting and the done hook; a failure
// ends the run with the manager's error text.
void sound_begin();
// Shut-down: unless FXDevice is 1, closes the effect manager (a failure is fatal).
void sound_end();
// Start-up: unless MusicDevice is 1, opens the music device at the music volume.
void music_begin();
// Shut-down: unless MusicDevice is 1, stops the music.
void music_end();
// Plays the named song when music is on.
void sound_play_music(const char* name);

// Every sound's and remote sound's lock to its resting value (sounds whose voices still play
// stay held); at level entry, after the sounds were stopped.
void sound_reset_locks();
// Loads sound n into the cache under a held lock; false when sounds are off, n is no sound
// number or its file is missing (the own player is shown quote 113) or cannot be cached.
bool sound_load(int16_t n);

// Level entry: with sounds on, caches every sound not yet cached whose file exists at lock 2
// (evictable) when it is at most 12287 bytes (on the first level of the first episode also
// sounds 17, 99, 189, 232 and 233 of any size), keeping the length of each file found; calls
// between (when set) after every eighth sound number.
void sound_precache_level(void (*between)());

// Plays sound n without position (not recorded as an instance).
void sound_play(int16_t n);
// Plays sound n for sprite s from (x, y, z): the voice handle (above 0); 0 when its file did not
// load (or the sound plays unplaced), -1 when refused, -2 when no voice started.
int32_t sound_play_at(int16_t n, int16_t s, int32_t x, int32_t y, int32_t z);
// sound_play_at from the sprite's position; -1 for a bad sound or sprite number.
int32_t sound_play_sprite(int16_t n, int16_t s);
// Stops the last instance of sound n (its done hook releases it).
void sound_stop(int16_t n);
// Stops the first instance of sound n that belongs to sprite s.
void sound_stop_sprite(int16_t n, int16_t s);
// Ends a use of sound n that its caller managed itself, as its voice's end would.
void sound_release(int16_t n);
// Places every instance anew from the listener; halts those too far away. Every second tic.
void sound_update_positions();
// The done hook: callback value n (a sound) or -k (remote-sound lump k) of an ended voice.
void sound_voice_done(int32_t value);
// Plays the menu sound at the rotation position and moves the position on.
void sound_play_menu_next();

// Instances of sound n that play (0 for a bad number); the sprite of its first, or -1.
int32_t sound_instance_count(int16_t n);
int16_t sound_first_owner(int16_t n);
bool sound_is_playing(int16_t n);

// Start-up state: the real effect manager, no seams, no instances, runtime fields of the sound
// table cleared (cached data given back), rotation at 0, the random numbers' seed.
void sound_reset();
