// The game sound layer: what it asks the effect manager for (placement by the listener,
// refusals, loops, instances and their ends) through a recording effect manager, and the real
// mixer's voices, priorities and ends on the test thread and on SDL's audio thread.
#include "audio/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/cache.h"
#include "Engine/src/strutil.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "audio/effects.h"
#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/output.h"
#include "audio/sound_table.h"
#include "game/config/config.h"
#include "game/loop/input_fifo.h"
#include "game/loop/main_loop.h"
#include "game/loop/rts.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/Engine/src/world_fixture.h"
#include "tests/audio/audio_fixture.h"
#include "tests/game/loop/loop_state.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"
#include "tools/datakit/kit_music.h"
#include "tools/datakit/kit_sounds.h"

namespace
{

constexpr int32_t CACHE_BYTES = 1 << 20;
uint8_t cache_block[CACHE_BYTES];

// What the layer asked the effect manager for.
struct fx_call_t
{
    std::string what;  // "placed", "looped", "moved", "halted"
    bool voc;
    int32_t pitch;
    int32_t angle;     // looped: volume
    int32_t distance;  // looped: left
    int32_t right;     // looped only
    int32_t loop_start;
    int32_t loop_end;
    int32_t priority;
    int32_t value;  // callback value; moved and halted: the handle
};

std::vector<fx_call_t> fx_calls;
std::map<int32_t, int32_t> live_voices;  // handle -> callback value
int32_t last_handle = 0;
bool room_for_all = true;
int32_t fail_starts = 0;  // starts still to fail

int32_t fake_room(int32_t)
{
    return room_for_all ? 1 : 0;
}

int32_t fake_playing(int32_t handle)
{
    return live_voices.count(handle) ? 1 : 0;
}

int32_t fake_start(fx_call_t call)
{
    if (fail_starts > 0)
    {
        fail_starts--;
        return -2;
    }
    fx_calls.push_back(call);
    live_voices[++last_handle] = call.value;
    return last_handle;
}

int32_t fake_voc_looped(const uint8_t*, int32_t, int32_t ls, int32_t le, int32_t pitch, int32_t v,
                        int32_t l, int32_t r, int32_t priority, int32_t value)
{
    return fake_start({"looped", true, pitch, v, l, r, ls, le, priority, value});
}

int32_t fake_wav_looped(const uint8_t*, int32_t, int32_t ls, int32_t le, int32_t pitch, int32_t v,
                        int32_t l, int32_t r, int32_t priority, int32_t value)
{
    return fake_start({"looped", false, pitch, v, l, r, ls, le, priority, value});
}

int32_t fake_voc_placed(const uint8_t*, int32_t, int32_t pitch, int32_t angle, int32_t distance,
                        int32_t priority, int32_t value)
{
    return fake_start({"placed", true, pitch, angle, distance, 0, -1, -1, priority, value});
}

int32_t fake_wav_placed(const uint8_t*, int32_t, int32_t pitch, int32_t angle, int32_t distance,
                        int32_t priority, int32_t value)
{
    return fake_start({"placed", false, pitch, angle, distance, 0, -1, -1, priority, value});
}

int32_t fake_reposition(int32_t handle, int32_t angle, int32_t distance)
{
    fx_calls.push_back({"moved", false, 0, angle, distance, 0, -1, -1, 0, handle});
    return live_voices.count(handle) ? 0 : -2;
}

// A voice that ends gives its callback value to the done hook, as the mixer does.
void end_voice(int32_t handle)
{
    auto it = live_voices.find(handle);
    ASSERT_NE(it, live_voices.end()) << "voice " << handle;
    int32_t value = it->second;
    live_voices.erase(it);
    sound_voice_done(value);
}

int32_t fake_halt(int32_t handle)
{
    fx_calls.push_back({"halted", false, 0, 0, 0, 0, -1, -1, 0, handle});
    if (!live_voices.count(handle))
    {
        return -2;
    }
    end_voice(handle);
    return 0;
}

void use_fake_fx()
{
    sound_fx = sound_fx_t{fake_room,       fake_playing,    fake_voc_looped, fake_wav_looped,
                          fake_voc_placed, fake_wav_placed, fake_reposition, fake_halt};
    fx_calls.clear();
    live_voices.clear();
    last_handle = 0;
    room_for_all = true;
    fail_starts = 0;
}

std::vector<fx_call_t> starts()
{
    std::vector<fx_call_t> out;
    for (const fx_call_t& c : fx_calls)
    {
        if (c.what == "placed" || c.what == "looped")
        {
            out.push_back(c);
        }
    }
    return out;
}

int16_t quoted = -1;
int16_t quoted_player = -1;
void record_quote(int16_t quote, int16_t player, bool)
{
    quoted = quote;
    quoted_player = player;
}

// Sound numbers of the fixture's table.
constexpr int16_t PLAIN = 20;
constexpr int16_t LOOPED = 21;
constexpr int16_t HERO = 22;
constexpr int16_t ADULT = 23;
constexpr int16_t UNDAMPED = 24;
constexpr int16_t UNPLACED = 25;
constexpr int16_t QUIET = 26;  // volume +3000
constexpr int16_t LOUD = 27;   // volume -2000
constexpr int16_t MISSING = 28;
constexpr int16_t VOC = 29;
constexpr int16_t HERO_TWO = 30;
constexpr int16_t ANYWHERE = 14;  // one of the three heard from anywhere

void define(int16_t n, const char* file, uint8_t flags, int16_t volume = 0, int16_t pitch_start = 0,
            int16_t pitch_end = 0, uint8_t priority = 50)
{
    sound_entry_t& e = sound_table[n];
    str_copy(e.file_name, sizeof(e.file_name), file);
    e.flags = flags;
    e.volume = volume;
    e.pitch_start = pitch_start;
    e.pitch_end = pitch_end;
    e.priority = priority;
}

// Sprites of the fixture's world.
struct world_t
{
    int16_t room;    // (-60000..20000) x (-30000..30000), the listener's
    int16_t beyond;  // (20000..60000) x (-30000..30000), no portal between them
    int16_t body;    // the viewed player's body
};

}  // namespace

class SoundLayer : public testing::Test
{
protected:
    void SetUp() override
    {
        sound_table_reset();
        sound_reset();
        settings_reset();
        config_reset();
        players_reset();
        actors_reset();
        rts_reset();
        cache_reset();
        start_cache(cache_block, CACHE_BYTES);
        archive_reset();
        load_test_tables();
        clear_test_world();
        use_fake_fx();
        is_enemy_seam = nullptr;
        quoted = -1;
        sound_seams.show_player_quote = record_quote;

        std::vector<int16_t> tone = audio_test_samples(2000, 12000);
        write_file(dir.file("tone.wav"), kit_wav_file(1, 11025, 16, kit_pcm16(tone)));
        write_file(dir.file("tone.voc"), kit_voc_file({kit_voc_sound(165, kit_pcm8(tone))}));
        set_game_dir(dir.path.c_str());
        define(PLAIN, "tone.wav", 0);
        define(LOOPED, "tone.wav", SOUND_LOOPS);
        define(HERO, "tone.wav", SOUND_HERO_VOICE);
        define(HERO_TWO, "tone.wav", SOUND_HERO_VOICE);
        define(ADULT, "tone.wav", SOUND_ADULT);
        define(UNDAMPED, "tone.wav", SOUND_NO_ATTENUATION);
        define(UNPLACED, "tone.wav", SOUND_UNPOSITIONED);
        define(QUIET, "tone.wav", 0, 3000);
        define(LOUD, "tone.wav", 0, -2000);
        define(MISSING, "absent.wav", 0);
        define(VOC, "tone.voc", 0);
        define(ANYWHERE, "tone.wav", 0);
        define(9, "tone.wav", 0, 0, 100, 100);

        w.room = add_flat_room(-60000, -30000, 20000, 30000, -200000, 0);
        w.beyond = add_flat_room(20000, -30000, 60000, 30000, -200000, 0);
        w.body = add_test_sprite(w.room, 0, 0, -8192, 0);
        sprites[w.body].tile = SOUND_PLAYER_PICTURE;
        player_rec& p = players[0];
        p.safe_x = 0;
        p.safe_y = 0;
        p.prev_z = -8192;
        p.sector = w.room;
        p.angle = 0;
        p.look_angle = 0;
        p.body_sprite = w.body;
    }
    void TearDown() override
    {
        sound_reset();
        sound_table_reset();
        cache_reset();
        set_game_dir("");
        is_enemy_seam = nullptr;
    }

    int16_t source(int32_t x, int32_t y, int16_t tile = 0)
    {
        int16_t s = add_test_sprite(x < 20000 ? w.room : w.beyond, x, y, -8192, 0);
        sprites[s].tile = tile;
        return s;
    }

    temp_dir_t dir;
    world_t w{};
};

TEST_F(SoundLayer, PlacementByTheListener)
{
    // Angle in 32nds of a turn from the listener's view (angle + look), distance k = the
    // heard distance (at least 6720) / 64; volumes add to the distance; walls add a 32nd.
    struct Case
    {
        const char* what;
        int16_t sound;
        int32_t x, y;
        int16_t listener_angle, look;
        int16_t tile;
        int32_t angle, k;
    };
    const Case cases[] = {
        {"ahead, 15000 away", PLAIN, 16000, 0, 0, 0, 0, 0, 15000 >> 6},
        {"to the left", PLAIN, 0, 16000, 0, 0, 0, 24, 15000 >> 6},
        {"behind", PLAIN, -16000, 0, 0, 0, 0, 16, 15000 >> 6},
        {"turned towards it", PLAIN, 0, 16000, 512, 0, 0, 0, 15000 >> 6},
        {"looking towards it", PLAIN, 0, 16000, 500, 12, 0, 0, 15000 >> 6},
        {"near is never nearer than 105", PLAIN, 1000, 0, 0, 0, 0, 0, 105},
        {"volume -2000 at 938 is distance 0", LOUD, 1000, 0, 0, 0, 0, 0, 105},
        {"volume +3000 is farther", QUIET, 16000, 0, 0, 0, 0, 0, 18000 >> 6},
        {"through a wall", PLAIN, 24000, 0, 1024, 0, 0, 16, (22500 + (22500 >> 5)) >> 6},
        {"not attenuated", UNDAMPED, 16000, 0, 0, 0, 0, 0, 105},
        {"heard from anywhere", ANYWHERE, -40000, 0, 0, 0, 0, 16, 105},
        {"a VOC sound", VOC, 0, -16000, 0, 0, 0, 8, 15000 >> 6},
        // Sound spots: no wall penalty; their high tag scales the distance.
        {"spot of range 16383 behind a wall", PLAIN, 24000, 0, 0, 0, SOUND_SPOT_PICTURE, 0,
         22500 >> 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        use_fake_fx();
        players[0].angle = c.listener_angle;
        players[0].look_angle = c.look;
        int16_t s = source(c.x, c.y, c.tile);
        sprites[s].hitag = 16383;
        int32_t handle = sound_play_sprite(c.sound, s);
        EXPECT_GT(handle, 0);
        ASSERT_EQ(starts().size(), 1u);
        fx_call_t got = starts()[0];
        EXPECT_EQ(got.what, "placed");
        EXPECT_EQ(got.voc, c.sound == VOC);
        EXPECT_EQ(got.angle, c.angle);
        EXPECT_EQ(got.distance, c.k);
        EXPECT_EQ(got.value, c.sound);
        EXPECT_EQ(got.priority, 50);
        sound_stop(c.sound);
        EXPECT_EQ(sound_instance_count(c.sound), 0);
    }
}

TEST_F(SoundLayer, OwnBodyFarSpotsAndUnderWater)
{
    // The viewed player's own body plays at distance 0 straight ahead.
    players[0].angle = 700;
    ASSERT_GT(sound_play_sprite(PLAIN, w.body), 0);
    EXPECT_EQ(starts().back().angle, 0);
    EXPECT_EQ(starts().back().distance, 105);

    // Beyond 31444 a sound is refused, unless it is one of 9, 14, 17 or comes from a spot,
    // whose range makes it as far as it may be (a range of -1 divides by 1).
    players[0].angle = 0;
    int16_t far = source(-40000, 0);
    EXPECT_EQ(sound_play_sprite(PLAIN, far), -1);
    EXPECT_GT(sound_play_sprite(ANYWHERE, far), 0);
    for (int16_t range : {int16_t{1}, int16_t{-1}, int16_t{0}})
    {
        sound_stop(PLAIN);
        use_fake_fx();
        int16_t spot = source(-16000, 0, SOUND_SPOT_PICTURE);
        sprites[spot].hitag = range;
        ASSERT_GT(sound_play_sprite(PLAIN, spot), 0) << range;
        int64_t scaled = int64_t{15000} * 16384 / (range == -1 ? 1 : range + 1);
        EXPECT_EQ(starts().back().distance, static_cast<int32_t>(scaled >> 6)) << range;
    }

    // Under water (the listener's sector has low tag 2) sounds play at pitch -768; 9, 14
    // and 17 a semitone octave lower than their own; spoken lines keep their pitch.
    sectors[w.room].lotag = 2;
    define(PLAIN, "tone.wav", 0, 0, 100, 100);
    define(HERO, "tone.wav", SOUND_HERO_VOICE, 0, 100, 100);
    struct Case
    {
        int16_t sound;
        int32_t pitch;
    } cases[] = {{PLAIN, -768}, {9, 100 - 1024}, {HERO, 100}};
    for (const Case& c : cases)
    {
        sound_stop(c.sound);
        use_fake_fx();
        ASSERT_GT(sound_play_sprite(c.sound, source(16000, 0)), 0) << c.sound;
        EXPECT_EQ(starts().back().pitch, c.pitch) << c.sound;
    }
}

TEST_F(SoundLayer, Refusals)
{
    int16_t s = source(-16000, 0);
    struct Case
    {
        const char* what;
        void (*set)();
        int16_t sound;
    };
    const Case cases[] = {
        {"sound number 450", [] {}, 450},
        {"negative sound number", [] {}, -1},
        {"no sound device", [] { FXDevice = 1; }, PLAIN},
        {"sounds off", [] { SoundToggle = 0; }, PLAIN},
        {"adult content locked out", [] { game_settings.lockout = 1; }, ADULT},
        {"no voice for the priority", [] { room_for_all = false; }, PLAIN},
        {"level ending (1)", [] { players[0].ending_timer = 1; }, PLAIN},
        {"level ending (78)", [] { players[0].ending_timer = 78; }, PLAIN},
        {"own player's mode bit 0", [] { players[0].mode_flags = 1; }, PLAIN},
        {"spoken lines off", [] { VoiceToggle = 0; }, HERO},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        s = source(-16000, 0);
        c.set();
        EXPECT_EQ(sound_play_sprite(c.sound, s), -1);
        EXPECT_EQ(sound_play_at(c.sound, s, -16000, 0, -8192), -1);
        sound_play(c.sound);
        bool unplaced_allowed = std::string(c.what).find("level") != std::string::npos ||
                                std::string(c.what).find("mode") != std::string::npos;
        EXPECT_EQ(starts().size(), unplaced_allowed ? 1u : 0u);
    }

    // Timers outside 1..78 do not refuse.
    SetUp();
    for (int16_t t : {int16_t{0}, int16_t{79}})
    {
        players[0].ending_timer = t;
        EXPECT_GT(sound_play_sprite(PLAIN, source(-16000, 0)), 0) << t;
        sound_stop(PLAIN);
    }

    // Four instances at most (only sound spots keep more than two: another sprite's start
    // stops the last one first); a looping sound once.
    SetUp();
    for (int i = 0; i < 4; i++)
    {
        EXPECT_GT(sound_play_sprite(PLAIN, source(-16000, 100 * i, SOUND_SPOT_PICTURE)), 0) << i;
    }
    EXPECT_EQ(sound_instance_count(PLAIN), 4);
    EXPECT_EQ(sound_play_sprite(PLAIN, source(-16000, 500, SOUND_SPOT_PICTURE)), -1);
    SetUp();
    int32_t first = sound_play_sprite(PLAIN, source(-16000, 0));
    int32_t second = sound_play_sprite(PLAIN, source(-16000, 100));
    EXPECT_GT(sound_play_sprite(PLAIN, source(-16000, 200)), 0);
    EXPECT_TRUE(fake_playing(first));
    EXPECT_FALSE(fake_playing(second)) << "with two playing, the last stops for a third sprite";
    EXPECT_EQ(sound_instance_count(PLAIN), 2);
    EXPECT_GT(sound_play_sprite(LOOPED, source(-16000, 0)), 0);
    EXPECT_EQ(sound_play_sprite(LOOPED, source(-16000, 100)), -1);
    EXPECT_EQ(sound_table[LOOPED].lock, SOUND_LOCK_HELD) << "the refused loop gave its hold back";

    // One spoken line at a time; another player's lines only with opponent sounds on.
    SetUp();
    int16_t other = source(-16000, 0, SOUND_PLAYER_PICTURE);
    sprites[other].vel_y = 1;
    game_settings.player_count = 2;
    OpponentSoundToggle = 0;
    EXPECT_EQ(sound_play_sprite(HERO, other), -1);
    OpponentSoundToggle = 1;
    EXPECT_GT(sound_play_sprite(HERO, other), 0);
    EXPECT_EQ(sound_play_sprite(HERO_TWO, w.body), -1);
    sound_stop(HERO);
    OpponentSoundToggle = 0;
    EXPECT_GT(sound_play_sprite(HERO_TWO, w.body), 0) << "the viewed player's own lines";
}

TEST_F(SoundLayer, LoopsUnplacedSoundsAndTheMenuRotation)
{
    // Unplaced: angle 0, distance 105, no instance; looped: volume and sides 150 from the
    // 16-bit value at byte 20 over the file's length.
    sound_play(PLAIN);
    sound_play(LOOPED);
    ASSERT_EQ(starts().size(), 2u);
    EXPECT_EQ(starts()[0].what, "placed");
    EXPECT_EQ(starts()[0].angle, 0);
    EXPECT_EQ(starts()[0].distance, 105);
    std::vector<uint8_t> file;
    ASSERT_TRUE(read_file(dir.file("tone.wav"), file));
    int32_t from = file[20] | (file[21] << 8);
    fx_call_t loop = starts()[1];
    EXPECT_EQ(loop.what, "looped");
    EXPECT_EQ(loop.angle, 150);
    EXPECT_EQ(loop.distance, 150);
    EXPECT_EQ(loop.right, 150);
    EXPECT_EQ(loop.loop_start, from);
    EXPECT_EQ(loop.loop_end, from + static_cast<int32_t>(file.size()));
    EXPECT_EQ(sound_instance_count(PLAIN) + sound_instance_count(LOOPED), 0);

    // A placed loop starts at the distance on the left only until the next position update.
    use_fake_fx();
    int16_t s = source(16000, 0);
    ASSERT_GT(sound_play_sprite(LOOPED, s), 0);
    fx_call_t placed_loop = starts()[0];
    EXPECT_EQ(placed_loop.angle, 15000 >> 6);
    EXPECT_EQ(placed_loop.distance, 15000 >> 6);
    EXPECT_EQ(placed_loop.right, 0);

    // Flag 128 plays unplaced from any position.
    use_fake_fx();
    EXPECT_EQ(sound_play_sprite(UNPLACED, source(-40000, 0)), 0);
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].distance, 105);

    // Eighteen menu sounds play sound 17 first and last.
    use_fake_fx();
    for (int16_t n : sound_menu_sounds)
    {
        define(n, "tone.wav", 0);
    }
    for (int i = 0; i < 18; i++)
    {
        sound_play_menu_next();
    }
    std::vector<int32_t> played;
    for (const fx_call_t& c : starts())
    {
        played.push_back(c.value);
    }
    ASSERT_EQ(played.size(), 18u);
    EXPECT_EQ(played.front(), 17);
    EXPECT_EQ(played.back(), 17);
    EXPECT_EQ(std::count(played.begin(), played.end(), 17), 2);
    EXPECT_EQ(played[9], 109);
}

TEST_F(SoundLayer, PitchesAreTheLayersOwnRandomNumbers)
{
    define(PLAIN, "tone.wav", 0, 0, 300, -200);
    random_seed = 12345;
    std::set<int32_t> seen;
    for (int i = 0; i < 200; i++)
    {
        sound_play(PLAIN);
        int32_t pitch = starts().back().pitch;
        EXPECT_GE(pitch, -200);
        EXPECT_LT(pitch, 300);
        seen.insert(pitch);
        end_voice(last_handle);
    }
    EXPECT_GT(seen.size(), 50u);
    EXPECT_EQ(random_seed, 12345u) << "the engine's random numbers are game state";
}

TEST_F(SoundLayer, LoadingAndCacheLocks)
{
    // Loaded on first use at 200; each further voice one more; each end one less, to 199.
    int16_t a = source(-16000, 0);
    int16_t b = source(-16000, 500);
    int32_t first = sound_play_sprite(PLAIN, a);
    ASSERT_NE(sound_table[PLAIN].data, nullptr);
    EXPECT_EQ(sound_table[PLAIN].lock, 200);
    int32_t second = sound_play_sprite(PLAIN, b);
    EXPECT_EQ(sound_table[PLAIN].lock, 201);
    sound_play(PLAIN);
    EXPECT_EQ(sound_table[PLAIN].lock, 202);
    end_voice(last_handle);
    end_voice(first);
    EXPECT_EQ(sound_table[PLAIN].lock, 200);

    // A level's reset keeps a sound whose voice still plays held; it rests once that ends.
    sound_reset_locks();
    EXPECT_EQ(sound_table[PLAIN].lock, 200);
    end_voice(second);
    EXPECT_EQ(sound_table[PLAIN].lock, 199);
    sound_reset_locks();
    EXPECT_EQ(sound_table[PLAIN].lock, 199);

    // A failed start gives its hold back; a loader's hold is kept, and a second load of a
    // cached sound does not place it twice.
    fail_starts = 1;
    EXPECT_EQ(sound_play_sprite(PLAIN, a), -2);
    EXPECT_EQ(sound_table[PLAIN].lock, 199);
    uint8_t* data = sound_table[PLAIN].data;
    EXPECT_TRUE(sound_load(PLAIN));
    EXPECT_EQ(sound_table[PLAIN].data, data);
    EXPECT_EQ(sound_table[PLAIN].lock, 200);

    // Evicted by the cache, it is read again on the next play.
    sound_reset_locks();
    std::vector<uint8_t> before(data, data + sound_table[PLAIN].length);
    release_cache_buffer(data);
    ASSERT_EQ(sound_table[PLAIN].data, nullptr);
    ASSERT_GT(sound_play_sprite(PLAIN, a), 0);
    ASSERT_NE(sound_table[PLAIN].data, nullptr);
    EXPECT_EQ(
        std::vector<uint8_t>(sound_table[PLAIN].data, sound_table[PLAIN].data + before.size()),
        before);

    // A missing file shows quote 113 to the own player; nothing plays.
    my_player = 0;
    use_fake_fx();
    EXPECT_EQ(sound_play_sprite(MISSING, a), 0);
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(quoted, SOUND_MISSING_QUOTE);
    EXPECT_EQ(quoted_player, 0);
    EXPECT_STREQ(quote_texts[SOUND_MISSING_QUOTE], "Sound absent.wav(#28) not found.");

    // With no sound device nothing is loaded.
    sound_reset();
    use_fake_fx();
    FXDevice = 1;
    EXPECT_FALSE(sound_load(PLAIN));
    EXPECT_EQ(sound_table[PLAIN].data, nullptr);
}

int32_t precache_breaks = 0;

TEST_F(SoundLayer, LevelPrecache)
{
    // Small sounds are cached evictably; big ones only have their length kept, except the
    // first level's own five; missing files and cached sounds are left alone.
    write_file(dir.file("big.wav"),
               kit_wav_file(1, 11025, 16, kit_pcm16(audio_test_samples(9000))));
    define(40, "big.wav", 0);
    define(17, "big.wav", 0);
    ASSERT_TRUE(sound_load(PLAIN));
    uint8_t* plain = sound_table[PLAIN].data;
    struct Case
    {
        int32_t episode, level;
        bool big_17;
    };
    for (const Case& c : {Case{0, 1, false}, Case{0, 0, true}})
    {
        if (sound_table[17].data != nullptr)
        {
            release_cache_buffer(sound_table[17].data);
        }
        game_settings.episode = c.episode;
        game_settings.level = c.level;
        precache_breaks = 0;
        sound_precache_level([] { precache_breaks++; });
        EXPECT_EQ(precache_breaks, 56);
        EXPECT_EQ(sound_table[PLAIN].data, plain);
        EXPECT_EQ(sound_table[PLAIN].lock, 200);
        ASSERT_NE(sound_table[LOOPED].data, nullptr);
        EXPECT_EQ(sound_table[LOOPED].lock, 2);
        EXPECT_EQ(sound_table[VOC].lock, 2);
        EXPECT_EQ(sound_table[40].data, nullptr);
        EXPECT_EQ(sound_table[40].length, 18044);
        EXPECT_EQ(sound_table[17].data != nullptr, c.big_17);
        EXPECT_EQ(sound_table[MISSING].data, nullptr);
    }
    EXPECT_EQ(quoted, -1) << "a missing file is no message here";
    // A precached sound is held while it plays and rests after.
    int32_t h = sound_play_sprite(LOOPED, source(-16000, 0));
    EXPECT_EQ(sound_table[LOOPED].lock, 200);
    end_voice(h);
    EXPECT_EQ(sound_table[LOOPED].lock, 199);
}

TEST_F(SoundLayer, InstancesEndByTheirOwnVoice)
{
    // Two instances; the first one's voice ends: the second keeps its handle and sprite.
    int16_t a = source(-16000, 0);
    int16_t b = source(-16000, 500);
    int32_t ha = sound_play_sprite(PLAIN, a);
    int32_t hb = sound_play_sprite(PLAIN, b);
    ASSERT_EQ(sound_instance_count(PLAIN), 2);
    EXPECT_EQ(sound_first_owner(PLAIN), a);
    end_voice(ha);
    ASSERT_EQ(sound_instance_count(PLAIN), 1);
    EXPECT_EQ(sound_table[PLAIN].instances[0].sprite, b);
    EXPECT_EQ(sound_table[PLAIN].instances[0].voice, hb);
    EXPECT_EQ(sound_table[PLAIN].instances[1].sprite, -1);

    // An unplaced voice of the same sound ending takes no instance with it.
    sound_play(PLAIN);
    end_voice(last_handle);
    EXPECT_EQ(sound_instance_count(PLAIN), 1);

    // sound_stop ends the last instance, sound_stop_sprite the sprite's.
    int32_t hc = sound_play_sprite(PLAIN, a);
    sound_stop_sprite(PLAIN, b);
    EXPECT_FALSE(fake_playing(hb));
    EXPECT_EQ(sound_first_owner(PLAIN), a);
    sound_stop(PLAIN);
    EXPECT_FALSE(fake_playing(hc));
    EXPECT_FALSE(sound_is_playing(PLAIN));

    // Replaying from the same sprite stops the sound first; so does an enemy out of health.
    int32_t h1 = sound_play_sprite(PLAIN, a);
    int32_t h2 = sound_play_sprite(PLAIN, a);
    EXPECT_FALSE(fake_playing(h1));
    EXPECT_TRUE(fake_playing(h2));
    EXPECT_EQ(sound_instance_count(PLAIN), 1);
    is_enemy_seam = [](int16_t) { return true; };
    sprites[b].aux = 0;
    int32_t h3 = sound_play_sprite(PLAIN, b);
    EXPECT_FALSE(fake_playing(h2));
    EXPECT_EQ(sound_first_owner(PLAIN), b);
    sprites[a].aux = 5;
    EXPECT_GT(sound_play_sprite(PLAIN, a), 0);
    EXPECT_TRUE(fake_playing(h3)) << "an enemy in health plays beside it";
}

TEST_F(SoundLayer, SoundSpotsMaySoundAgainWhenTheirSoundEnds)
{
    struct Case
    {
        const char* what;
        int16_t sector_tag;
        uint8_t flags;
        int32_t state_after;
    };
    const Case cases[] = {
        {"spot in a plain sector", 0, 0, 0},
        {"sector low tag 3 keeps it", 3, 0, 1},
        {"not attenuated keeps it", 0, SOUND_NO_ATTENUATION, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        define(PLAIN, "tone.wav", c.flags);
        int16_t spot = source(-16000, 0, SOUND_SPOT_PICTURE);
        sprites[spot].hitag = 16383;
        sectors[w.room].lotag = c.sector_tag;
        actors[spot].state[0] = 1;
        int32_t h = sound_play_sprite(PLAIN, spot);
        ASSERT_GT(h, 0);
        end_voice(h);
        EXPECT_EQ(actors[spot].state[0], c.state_after);
    }

    // Ended on the audio thread: the instance and the lock at once, the spot's state on the
    // game thread's next call.
    SetUp();
    int16_t spot = source(-16000, 0, SOUND_SPOT_PICTURE);
    sprites[spot].hitag = 16383;
    actors[spot].state[0] = 1;
    int32_t h = sound_play_sprite(PLAIN, spot);
    std::thread audio(
        [h]
        {
            audio_driver_lock();
            end_voice(h);
            audio_driver_unlock();
        });
    audio.join();
    EXPECT_EQ(sound_instance_count(PLAIN), 0);
    EXPECT_EQ(sound_table[PLAIN].lock, 199);
    EXPECT_EQ(actors[spot].state[0], 1);
    sound_update_positions();
    EXPECT_EQ(actors[spot].state[0], 0);
}

TEST_F(SoundLayer, PositionUpdates)
{
    int16_t near = source(-16000, 0);
    int16_t far = source(-20000, 100);
    int16_t spot = source(-20000, 0, SOUND_SPOT_PICTURE);
    sprites[spot].hitag = 16383;
    int32_t h_far = sound_play_sprite(PLAIN, far);
    int32_t h_near = sound_play_sprite(PLAIN, near);
    int32_t h_spot = sound_play_sprite(LOOPED, spot);
    int32_t h_body = sound_play_sprite(QUIET, w.body);
    ASSERT_GT(h_body, 0);

    // The listener turns to face the near sound; the far one goes out of hearing, and only
    // it is halted although it is not the last instance.
    players[0].angle = 1024;
    sprites[near].x = -17000;
    sprites[far].x = -50000;
    fx_calls.clear();
    sound_update_positions();
    std::map<int32_t, fx_call_t> moved;
    std::vector<int32_t> halted;
    for (const fx_call_t& c : fx_calls)
    {
        if (c.what == "moved")
        {
            moved[c.value] = c;
        }
        if (c.what == "halted")
        {
            halted.push_back(c.value);
        }
    }
    EXPECT_EQ(halted, std::vector<int32_t>{h_far});
    ASSERT_TRUE(moved.count(h_near));
    EXPECT_EQ(moved[h_near].angle, 0);
    EXPECT_EQ(moved[h_near].distance, 15938 >> 6);
    EXPECT_EQ(moved[h_spot].angle, 0);
    EXPECT_EQ(moved[h_spot].distance, 18750 >> 6);
    EXPECT_EQ(moved[h_body].angle, 0);
    EXPECT_EQ(moved[h_body].distance, 105) << "the own body is at distance 0 whatever its volume";
    EXPECT_EQ(sound_ambient_count, 1);
    EXPECT_EQ(sound_instance_count(PLAIN), 1);

    // A camera listens in place of the viewed player.
    int16_t camera = source(-17000, 16000);
    sprites[camera].angle = 1536;
    game_settings.camera_sprite = camera;
    fx_calls.clear();
    sound_update_positions();
    for (const fx_call_t& c : fx_calls)
    {
        if (c.what == "moved" && c.value == h_near)
        {
            EXPECT_EQ(c.angle, 0);
            EXPECT_EQ(c.distance, 15000 >> 6);
        }
    }
}

TEST_F(SoundLayer, LastOpponentLeavingPlaysSound177)
{
    // In a tic, a quitter that leaves fewer than two players plays sound 177 unplaced.
    for (int16_t players_before : {int16_t{3}, int16_t{2}})
    {
        SCOPED_TRACE(players_before);
        reset_loop_state();
        use_fake_fx();
        define(177, "tone.wav", 0);
        set_chain(players_before == 3 ? std::initializer_list<int16_t>{0, 1, 2}
                                      : std::initializer_list<int16_t>{0, 1},
                  players_before);
        net_mode = 1;
        for (int16_t p = 0; p < players_before; p++)
        {
            input_fifo_end[p] = 1;
        }
        input_fifo[0][1].bits = INPUT_BIT_QUIT;
        one_game_tic();
        EXPECT_EQ(net_player_count, players_before - 1);
        std::vector<fx_call_t> s = starts();
        ASSERT_EQ(s.size(), players_before == 2 ? 1u : 0u);
        if (!s.empty())
        {
            EXPECT_EQ(s[0].value, 177);
            EXPECT_EQ(s[0].distance, 105);
        }
    }
}

// The real mixer without a device: voices, priorities and ends in the service routine.
class SoundMixer : public SoundLayer
{
protected:
    void SetUp() override
    {
        SoundLayer::SetUp();
        sound_fx =
            sound_fx_t{MV_HasRoomFor,     MV_VoicePlaying,   FX_StartVocLooped, FX_StartWavLooped,
                       FX_StartVocPlaced, FX_StartWavPlaced, FX_Reposition,     FX_Halt};
        FX_Reset();
        MV_Reset();
        audio_driver_reset();
        audio_driver_device = AUDIO_DEVICE_NONE;
    }
    void TearDown() override
    {
        sound_end();
        FX_Reset();
        MV_Reset();
        audio_driver_reset();
        SoundLayer::TearDown();
    }
};

TEST_F(SoundMixer, StartUpSettingsReachTheMixer)
{
    FXVolume = 100;
    ReverseStereo = 1;
    sound_begin();
    EXPECT_EQ(FX_Installed, 1);
    EXPECT_EQ(MV_MasterVolume, 100);
    EXPECT_EQ(FX_StereoSwapped(), 1);
    EXPECT_EQ(MV_MaxVoices, 32);
    EXPECT_EQ(MV_MixRate, 44100);
    sound_end();
    EXPECT_EQ(FX_Installed, 0);

    FXDevice = 1;
    sound_begin();
    EXPECT_EQ(FX_Installed, 0) << "no device: never opened";
    sound_play(PLAIN);
    EXPECT_EQ(sound_table[PLAIN].data, nullptr);

    // Another device number ends the run with the manager's text.
    run_result_t r = run_in_child(
        [](void*)
        {
            FXDevice = 2;
            sound_begin();
        },
        nullptr);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.output, "Invalid Sound Fx device.\n");
}

TEST_F(SoundMixer, VoicesEndAndPrioritiesTakeVoices)
{
    sound_begin();
    // Sounds play to their end in the service routine, which releases them.
    int32_t h = sound_play_sprite(PLAIN, source(-16000, 0));
    ASSERT_GT(h, 0);
    EXPECT_EQ(MV_VoicesActive, 1);
    audio_test_render16(44100);
    EXPECT_EQ(MV_VoicesActive, 0);
    EXPECT_EQ(sound_instance_count(PLAIN), 0);
    EXPECT_EQ(sound_table[PLAIN].lock, 199);

    // With every voice taken by priority 50, priority 10 is refused and 90 takes the oldest
    // voice of the lowest priority, whose instance leaves with it.
    define(LOOPED, "tone.wav", SOUND_LOOPS, 0, 0, 0, 50);
    define(PLAIN, "tone.wav", 0, 0, 0, 0, 10);
    define(LOUD, "tone.wav", 0, 0, 0, 0, 90);
    int16_t first = source(-16000, 0);
    ASSERT_GT(sound_play_sprite(LOOPED, first), 0);
    for (int i = 1; i < 32; i++)
    {
        sound_play(LOOPED);
    }
    EXPECT_EQ(MV_VoicesActive, 32);
    EXPECT_EQ(sound_play_sprite(PLAIN, source(-16000, 10)), -1);
    EXPECT_GT(sound_play_sprite(LOUD, source(-16000, 20)), 0);
    EXPECT_EQ(sound_instance_count(LOOPED), 0);
    EXPECT_EQ(sound_instance_count(LOUD), 1);
    EXPECT_EQ(MV_VoicesActive, 32);
    FX_HaltAll();
    sound_reset_locks();
    EXPECT_EQ(sound_table[LOOPED].lock, 199);
    EXPECT_EQ(sound_table[LOUD].lock, 199);
}

int32_t demos_played = 0;

TEST_F(SoundMixer, DemosBetweenGamesStopTheSounds)
{
    // Demo playback that returns to the outer loop stops the sounds and rests their locks.
    reset_loop_state();
    sound_begin();
    int32_t h = sound_play_sprite(PLAIN, source(-16000, 0));
    ASSERT_GT(h, 0);
    ASSERT_EQ(sound_table[PLAIN].lock, 200);
    demos_played = 0;
    loop_services.play_demos = [] { return demos_played++ == 0 ? 1 : 0; };
    main_loop_outer();
    EXPECT_EQ(demos_played, 2);
    EXPECT_EQ(MV_VoicesActive, 0);
    EXPECT_EQ(sound_instance_count(PLAIN), 0);
    EXPECT_EQ(sound_table[PLAIN].lock, 199);
    loop_services = loop_services_t{};
}

// SDL's dummy device: the audio thread ends the voices; start-up and a level's start as the
// game does them, with music.
TEST_F(SoundLayer, DummyDeviceThroughALevelStart)
{
    sound_fx =
        sound_fx_t{MV_HasRoomFor,     MV_VoicePlaying,   FX_StartVocLooped, FX_StartWavLooped,
                   FX_StartVocPlaced, FX_StartWavPlaced, FX_Reposition,     FX_Halt};
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FX_Reset();
    MV_Reset();
    audio_driver_reset();
    testing::internal::CaptureStdout();
    sound_begin();
    music_begin();
    // A level starts: sounds stopped, locks at rest, the level's song.
    FX_HaltAll();
    sound_reset_locks();
    write_file(dir.file("level.mid"), kit_midi_song(7));
    sound_play_music(dir.file("level.mid").c_str());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");

    int32_t h = sound_play_sprite(PLAIN, source(-16000, 0));
    ASSERT_GT(h, 0);
    for (int i = 0; i < 200 && sound_is_playing(PLAIN); i++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(sound_is_playing(PLAIN)) << "ended on the audio thread";
    sound_update_positions();
    EXPECT_EQ(sound_table[PLAIN].lock, 199);

    music_end();
    sound_end();
    music_reset();
    FX_Reset();
    MV_Reset();
    audio_driver_reset();
}

// The program's start-up opens sound and music on SDL's dummy driver (the tests' environment),
// enters the sample's first level with its song and runs tics with the sound positions;
// without devices it opens neither, and the tics compute the same.
TEST(SoundStartup, ProgramStartsSoundAndMusicAndTicsComputeTheSame)
{
    std::vector<std::string> traces;
    for (const char* setup : {"", "[Sound Setup]\nFXDevice = 1\nMusicDevice = 1\n"})
    {
        SCOPED_TRACE(setup);
        temp_dir_t dir;
        write_sample_archive(dir.file("brax3d_kit.grp"));
        if (setup[0] != 0)
        {
            write_text(dir.file("brax3d.cfg"), setup);
        }
        run_result_t r = run_program_env({BRAX3D_EXE, "-map", "WORKS1.MAP"}, dir.path, "",
                                         {"BRAX3D_END_TICS=40", "BRAX3D_TRACE=1"});
        size_t art = r.output.find("Art files loaded\n");
        size_t sound = r.output.find("\nChecking sound inits.\nChecking music inits.\n");
        size_t timbres = r.output.find("\nloadtmb()\n");
        EXPECT_TRUE(art != std::string::npos && art < sound && sound < timbres) << r.output;
        EXPECT_EQ(r.output.find("Mix_"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("The music"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("not found."), std::string::npos) << r.output;
        EXPECT_EQ(r.exit_code, 0) << r.output << r.errors;
        size_t first = r.output.find("TIC 1 ");
        ASSERT_NE(first, std::string::npos) << r.output;
        traces.push_back(r.output.substr(first, r.output.find("TIC 40 ") + 15 - first));
    }
    EXPECT_EQ(traces[0], traces[1]);

    // The level's song is asked for: a user map plays the song of the first episode's eighth.
    temp_dir_t dir;
    std::vector<kit_member_t> members;
    for (const kit_member_t& m : sample_members())
    {
        if (m.name != "works8.mid")
        {
            members.push_back(m);
        }
    }
    std::vector<uint8_t> grp = grp_build(members);
    grp_force_crc(grp, 0xBBC9CE44u);
    write_file(dir.file("brax3d_kit.grp"), grp);
    run_result_t r = run_program_env({BRAX3D_EXE, "-map", "WORKS1.MAP"}, dir.path, "",
                                     {"BRAX3D_END_TICS=2"});
    EXPECT_NE(r.output.find("The music 'works8.mid' cannot be found in the GRP or the "
                            "filesystem.\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.exit_code, 0);
}
