// The game's sound layer over the effect manager: loading, refusals, placement by the listener,
// instances and their ends, start-up and shut-down of sound and music.
#include "audio/sound.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <thread>

#include "Engine/src/archive.h"
#include "Engine/src/cache.h"
#include "Engine/src/fixed.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/reader.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/utils.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "audio/effects.h"
#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/output.h"
#include "audio/sound_table.h"
#include "game/config/config.h"
#include "game/loop/rts.h"
#include "game/loop/settings.h"
#include "game/loop/utils.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"

// Turns sound numbers into playing voices. A request passes the refusals, takes a hold on the
// cached file data, starts a voice through sound_fx with the sound number as callback value and,
// when placed, is recorded as an instance of its table entry. The voice's end returns through
// sound_voice_done, which drops the instance and the hold. Ends on the audio thread queue the work
// that belongs to the game thread, and apply_pending does it at the next play, position update or
// lock reset. Functions holding the audio lock call others that take it again, so the lock must be
// recursive.
const int16_t sound_menu_sounds[SOUND_MENU_ROTATION] = {17,  38,  200, 6,  69, 0,   1, 2,  3,
                                                        109, 156, 9,   13, 14, 213, 7, 219};
int32_t sound_menu_position = 0;
int32_t sound_ambient_count = 0;
sound_seams_t sound_seams;

// Filled by position, so the order must follow the fields of sound_fx_t: the VOC and WAV starters
// share their signatures, and swapping them would still compile.
static const sound_fx_t real_fx = {
    MV_HasRoomFor,     MV_VoicePlaying,   FX_StartVocLooped, FX_StartWavLooped,
    FX_StartVocPlaced, FX_StartWavPlaced, FX_Reposition,     FX_Halt};
sound_fx_t sound_fx = real_fx;

// Must not be 0: the shifts and xors of next_random would then give 0 forever.
constexpr uint32_t RANDOM_SEED = 0x2545F491u;
constexpr int32_t PENDING_LUMPS = 256;
// Top of the one-byte lock. One hold is 200, so 255 stands for 56 holds; hold_data stops there
// instead of wrapping to a low, evictable value.
constexpr int32_t MAX_LOCK = 255;
constexpr int32_t CLOSE_SOUND_LIMIT = 6144;  // sounds 9, 14 and 17 are heard from anywhere
constexpr int32_t EAR_HEIGHT = 6144;
constexpr int16_t UNDER_WATER_TAG = 2;
constexpr int16_t SPOT_SOUND_TAG_LIMIT = 999;  // spots of higher low tags are reverb zones

// The thread everything but the mixing runs on (program entry's).
static std::thread::id game_thread = std::this_thread::get_id();
// Local random numbers for pitches: a tic never draws them.
static uint32_t random_state = RANDOM_SEED;
// Voices started for each sound and not yet ended; their lock stays held through a reset.
static int32_t voices_holding[MAX_SOUNDS];

// What ends on the audio thread leave for the game thread (under the audio lock): the lock
// bytes of remote sounds (their holder raises them without the audio lock) and sound spots
// (game state, and their records may be changing).
static std::atomic<bool> anything_pending{false};
static int32_t pending_lumps[PENDING_LUMPS];
static int32_t pending_lump_count = 0;
static int16_t pending_spots[SPRITE_LIMIT];
// Marks sprites already queued. Since a sprite is queued at most once, pending_spots cannot
// outgrow its SPRITE_LIMIT entries.
static bool spot_is_pending[SPRITE_LIMIT];
static int32_t pending_spot_count = 0;

namespace
{

struct listener_t
{
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t sector;
    int32_t angle;
};

}  // namespace

static bool sound_number_ok(int32_t n)
{
    return n >= 0 && n < MAX_SOUNDS;
}

// Also turns away -1, the sprite number of an emptied instance slot.
static bool sprite_ok(int32_t s)
{
    return s >= 0 && s < SPRITE_LIMIT;
}

// For device 1 sound_begin opens nothing, so no voice may be asked for.
static bool sounds_off()
{
    return FXDevice == 1 || SoundToggle == 0;
}

static const player_rec& player_or_first(int32_t p)
{
    return players[p >= 0 && p < MAX_PLAYERS ? p : 0];
}

// A 32-bit xorshift step; a state that is not 0 never becomes 0.
static uint32_t next_random()
{
    random_state ^= random_state << 13;
    random_state ^= random_state >> 17;
    random_state ^= random_state << 5;
    return random_state;
}

// Draws from the lower bound up to, but not including, the upper one, whichever way round the
// table gives them: -100 and 100 have a span of 200 and yield -100 to 99.
static int32_t random_pitch(const sound_entry_t& e)
{
    int32_t span = e.pitch_end - e.pitch_start;
    // Equal bounds would make the remainder below divide by 0.
    if (span == 0)
    {
        return e.pitch_start;
    }
    int32_t low = std::min(e.pitch_start, e.pitch_end);
    return low +
           static_cast<int32_t>(next_random() % static_cast<uint32_t>(span < 0 ? -span : span));
}

// A sound spot: the sprite that starts ambient sounds.
static bool is_spot(int32_t s)
{
    return sprite_ok(s) && sprites[s].tile == SOUND_SPOT_PICTURE;
}

static bool is_ambient_spot(int32_t s)
{
    return is_spot(s) && sprites[s].lotag < SPOT_SOUND_TAG_LIMIT;
}

// A spot whose distance its high tag scales.
static bool spot_scales_distance(const sound_entry_t& e, int32_t s)
{
    // The sector number is checked before it is used as an index. Only the low byte of the
    // sector's low tag counts, so 0x4001 is treated as 1.
    return (e.flags & SOUND_NO_ATTENUATION) == 0 && is_spot(s) &&
           sector_is_valid(sprites[s].sector) && (sectors[sprites[s].sector].lotag & 0xFF) < 9;
}

static listener_t viewed_player_listener()
{
    const player_rec& p = player_or_first(view_player);
    // The summed angle may leave 0 to 2047; heard_angle masks the final difference.
    return listener_t{p.safe_x, p.safe_y, p.prev_z, p.sector, p.angle + p.look_angle};
}

static bool listener_under_water(const listener_t& l)
{
    return sector_is_valid(l.sector) && sectors[l.sector].lotag == UNDER_WATER_TAG;
}

static int16_t viewed_body()
{
    return player_or_first(view_player).body_sprite;
}

// Distance of sprite s's sound from the listener with the sound's volume added, never below 0;
// farther by a 32nd through walls.
static int32_t heard_distance(const listener_t& l, const sound_entry_t& e, int32_t s, int32_t x,
                              int32_t y, int32_t z)
{
    // The height difference is divided by 16 before it joins the horizontal ones, so 6144 in z
    // counts as 384.
    int64_t d = approx_distance_3d(wrap_sub(l.x, x), wrap_sub(l.y, y), wrap_sub(l.z, z) >> 4);
    if (sprite_ok(s) && spot_scales_distance(e, s))
    {
        // A high tag of 16383 leaves the distance as it is, and 8191 doubles it, 3000 becoming
        // 6000; larger tags carry farther. A tag of -1 gives range 0, which is replaced by 1 to
        // avoid dividing by it.
        int64_t range = int64_t{sprites[s].hitag} + 1;
        d = d * 16384 / (range == 0 ? 1 : range);
    }
    // A positive table volume therefore makes the sound fainter and a negative one louder: 6000
    // with -2000 is heard as 4000.
    d += e.volume;
    int64_t heard = std::max<int64_t>(d, 0);
    // The sight check is skipped for spots and for sounds already at distance 0 or below, where it
    // could add nothing.
    if (d > 0 && sprite_ok(s) && !is_spot(s))
    {
        const sprite_rec& sp = sprites[s];
        if (!has_line_of_sight(l.x, l.y, wrap_sub(l.z, EAR_HEIGHT), l.sector, sp.x, sp.y,
                               wrap_sub(sp.z, EAR_HEIGHT), sp.sector))
        {
            // A blocked sound at 3200 gains 100 and is heard at 3300.
            heard += heard >> 5;
        }
    }
    // Scaling by a small high tag can pass the 32-bit range, hence the 64-bit sums and this cap.
    return static_cast<int32_t>(std::min<int64_t>(heard, INT32_MAX));
}

// Direction of the source relative to where the listener faces, on a circle of 2048 with 0
// straight ahead. A listener at 100 and a source at 300 give -200, which the mask turns into 1848.
static int32_t heard_angle(const listener_t& l, int32_t x, int32_t y)
{
    return (l.angle - vector_angle(wrap_sub(x, l.x), wrap_sub(y, l.y))) & 2047;
}

// Converts to the effect manager's scale. The nearest value is 6720 >> 6 = 105, which unattenuated
// sounds get at any distance; the limit of 31444 becomes 491.
static int32_t voice_distance(const sound_entry_t& e, int32_t distance)
{
    return std::max((e.flags & SOUND_NO_ATTENUATION) ? 0 : distance, SOUND_NEAR_DISTANCE) >> 6;
}

static bool is_close_sound(int32_t n)
{
    return n == 9 || n == 14 || n == 17;
}

// Gives one hold back, 201 to 200 or 200 to 199, where the data may be evicted. Lower values stay,
// so a surplus call does not disturb a resting or precached entry. The caller holds the audio
// lock.
static void lower_lock(sound_entry_t& e)
{
    if (e.lock >= SOUND_LOCK_HELD)
    {
        e.lock--;
    }
}

// A sound spot whose ambient sound ended may start it again.
static void free_sound_spot(int32_t s)
{
    // Writes game state, so it runs only on the game thread: directly from a stop there, or later
    // from apply_pending.
    if (is_ambient_spot(s) && sector_is_valid(sprites[s].sector) &&
        sectors[sprites[s].sector].lotag < 3)
    {
        actors[s].state[0] = 0;
    }
}

// Applies on the game thread what voice ends on the audio thread left behind.
static void apply_pending()
{
    // Read without the lock, so the usual case of nothing waiting costs little. An end that
    // arrives just after this test is picked up by the next call.
    if (!anything_pending.load())
    {
        return;
    }
    // The queues are copied out so that the lock is held briefly and the releases run outside it.
    // Static buffers keep the arrays off the stack, which is sound only while a single thread
    // calls this.
    static int32_t lumps[PENDING_LUMPS];
    static int16_t spots[SPRITE_LIMIT];
    int32_t lump_count;
    int32_t spot_count;
    {
        audio_guard_t guard;
        lump_count = pending_lump_count;
        std::copy(pending_lumps, pending_lumps + lump_count, lumps);
        spot_count = pending_spot_count;
        std::copy(pending_spots, pending_spots + spot_count, spots);
        for (int32_t i = 0; i < spot_count; i++)
        {
            // Cleared under the lock together with the queue, so a later end of the same spot can
            // be queued again.
            spot_is_pending[spots[i]] = false;
        }
        pending_lump_count = 0;
        pending_spot_count = 0;
        anything_pending.store(false);
    }
    for (int32_t i = 0; i < lump_count; i++)
    {
        rts_release_lump(lumps[i]);
    }
    for (int32_t i = 0; i < spot_count; i++)
    {
        free_sound_spot(spots[i]);
    }
}

int32_t sound_instance_count(int16_t n)
{
    if (!sound_number_ok(n))
    {
        return 0;
    }
    audio_guard_t guard;
    return sound_table[n].instance_count;
}

// Looks at slot 0, which need not hold the oldest instance: a removal moves the last one into the
// gap.
int16_t sound_first_owner(int16_t n)
{
    if (!sound_number_ok(n))
    {
        return -1;
    }
    audio_guard_t guard;
    const sound_entry_t& e = sound_table[n];
    return e.instance_count > 0 ? e.instances[0].sprite : int16_t{-1};
}

// Sees recorded instances only; a sound started by sound_play does not count here.
bool sound_is_playing(int16_t n)
{
    return sound_instance_count(n) > 0;
}

static bool hero_voice_playing()
{
    audio_guard_t guard;
    for (const sound_entry_t& e : sound_table)
    {
        if ((e.flags & SOUND_HERO_VOICE) && e.instance_count > 0)
        {
            return true;
        }
    }
    return false;
}

// A file read short keeps what it gave; one that gave nothing gives its block back.
static bool keep_what_was_read(sound_entry_t& e, int32_t got)
{
    // If 8000 bytes were expected and 5000 came, the length becomes 5000, so voices started later
    // stay within the bytes read. With nothing read, data goes back to null and the next play
    // tries the file again.
    if (got > 0)
    {
        e.length = got;
        return true;
    }
    release_cache_buffer(e.data);
    e.data = nullptr;
    return false;
}

bool sound_load(int16_t n)
{
    if (!sound_number_ok(n) || sounds_off())
    {
        return false;
    }
    sound_entry_t& e = sound_table[n];
    if (e.data != nullptr)
    {
        // Cached already: a second block for the same owner would be lost to the cache.
        audio_guard_t guard;
        // Raises a resting 199 or a precached 2 to 200 but leaves a count such as 203 alone.
        // Unlike hold_data, it adds no hold to one that exists.
        e.lock = std::max<uint8_t>(e.lock, SOUND_LOCK_HELD);
        return true;
    }
    int handle = open_game_file(e.file_name, 0);
    if (handle < 0)
    {
        str_format(quote_texts[SOUND_MISSING_QUOTE], QUOTE_SIZE, "Sound %s(#%d) not found.",
                   e.file_name, n);
        if (sound_seams.show_player_quote != nullptr)
        {
            sound_seams.show_player_quote(SOUND_MISSING_QUOTE, my_player, false);
        }
        return false;
    }
    int32_t length = file_length(handle);
    // The sum is made in 64 bits so that a huge length cannot overflow and pass the test.
    if (length <= 0 || int64_t{length} + CACHE_ENTRY_SLACK > Cachesize)
    {
        std::printf("Sound %s(#%d) of %d bytes does not fit in the cache.\n", e.file_name, n,
                    length);
        file_close(handle);
        return false;
    }
    e.length = length;
    {
        audio_guard_t guard;
        // Set before the allocation, because the cache is handed the lock's address and the block
        // must count as held from the start.
        e.lock = SOUND_LOCK_HELD;
    }
    ALLOCACHE(&e.data, length, &e.lock);
    bool read = keep_what_was_read(e, file_read(handle, e.data, length));
    file_close(handle);
    return read;
}

void sound_precache_level(void (*between)())
{
    constexpr int32_t PRECACHE_LIMIT = 12287;
    constexpr uint8_t PRECACHE_LOCK = 2;
    static const int16_t first_level_sounds[] = {17, 99, 189, 232, 233};
    if (sounds_off())
    {
        return;
    }
    bool first_level = game_settings.episode == 0 && game_settings.level == 0;
    for (int16_t n = 0; n < MAX_SOUNDS; n++)
    {
        sound_entry_t& e = sound_table[n];
        // Entries already cached or without a file name get -1 and are skipped. A missing file is
        // passed over without the message sound_load gives.
        int handle = e.data == nullptr && e.file_name[0] != 0 ? open_game_file(e.file_name, 0) : -1;
        if (handle >= 0)
        {
            int32_t length = file_length(handle);
            bool always = first_level &&
                          std::find(std::begin(first_level_sounds), std::end(first_level_sounds),
                                    n) != std::end(first_level_sounds);
            e.length = length;
            if (length > 0 && (length <= PRECACHE_LIMIT || always) &&
                int64_t{length} + CACHE_ENTRY_SLACK <= Cachesize)
            {
                {
                    audio_guard_t guard;
                    // Below the held range, so lower_lock ignores it; the first play raises it to
                    // 200 through hold_data.
                    e.lock = PRECACHE_LOCK;
                }
                ALLOCACHE(&e.data, length, &e.lock);
                keep_what_was_read(e, file_read(handle, e.data, length));
            }
            file_close(handle);
        }
        // True after numbers 7, 15, 23 and so on. The audio lock is not held here, so the callback
        // does not stall the mixing.
        if ((n & 7) == 7 && between != nullptr)
        {
            between();
        }
    }
}

// Holds the sound's data for a new voice, loading it when it is not cached.
static bool hold_data(int16_t n)
{
    // A success must be matched by one lower_lock, through started when no voice starts or through
    // the voice's end. Loading sets the lock to 200, which is the first hold.
    sound_entry_t& e = sound_table[n];
    if (e.data == nullptr)
    {
        return sound_load(n);
    }
    audio_guard_t guard;
    // Takes 2 or 199 to 200, and 200 to 201 for a second voice.
    e.lock = e.lock >= SOUND_LOCK_HELD
                 ? static_cast<uint8_t>(std::min<int32_t>(e.lock + 1, MAX_LOCK))
                 : SOUND_LOCK_HELD;
    return true;
}

static bool is_voc(const sound_entry_t& e)
{
    // A VOC file begins with "Creative Voice File"; everything else is started as WAV. The data
    // must be present.
    return e.data[0] == 'C';
}

// Looped start: the loop runs from the 16-bit value at byte 20 for the file's length.
static int32_t start_looped(int16_t n, int32_t pitch, int32_t volume, int32_t left, int32_t right)
{
    const sound_entry_t& e = sound_table[n];
    // Bytes 20 and 21 must both exist, hence at least 22; shorter files loop from 0.
    int32_t loop_start = e.length >= 22 ? load_u16le(e.data + 20) : 0;
    int32_t loop_end = loop_start + e.length;
    auto start = is_voc(e) ? sound_fx.start_voc_looped : sound_fx.start_wav_looped;
    return start(e.data, e.length, loop_start, loop_end, pitch, volume, left, right, e.priority, n);
}

static int32_t start_placed(int16_t n, int32_t pitch, int32_t angle, int32_t distance)
{
    const sound_entry_t& e = sound_table[n];
    auto start = is_voc(e) ? sound_fx.start_voc_placed : sound_fx.start_wav_placed;
    return start(e.data, e.length, pitch, angle, distance, e.priority, n);
}

// Counts a started voice's hold, or gives the hold back when the start failed (audio lock held).
static bool started(int16_t n, int32_t handle)
{
    if (handle > 0)
    {
        // Counted apart from the lock, so that sound_reset_locks can rebuild the lock from the
        // voices still playing.
        voices_holding[n]++;
        return true;
    }
    lower_lock(sound_table[n]);
    return false;
}

void sound_play(int16_t n)
{
    apply_pending();
    if (!sound_number_ok(n) || sounds_off())
    {
        return;
    }
    const sound_entry_t& e = sound_table[n];
    // Refusals come before the hold, so a refused sound has none to give back.
    if (((e.flags & SOUND_HERO_VOICE) && VoiceToggle == 0) ||
        ((e.flags & SOUND_ADULT) && game_settings.lockout != 0) ||
        !sound_fx.has_room_for(e.priority))
    {
        return;
    }
    int32_t pitch = random_pitch(e);
    if (!hold_data(n))
    {
        return;
    }
    // Held across the start and its count: a very short voice could otherwise end on the audio
    // thread before it is counted.
    audio_guard_t guard;
    // A one-shot gets angle 0 and 105, the same as a placed sound at the nearest distance.
    int32_t handle = (e.flags & SOUND_LOOPS) ? start_looped(n, pitch, 150, 150, 150)
                                             : start_placed(n, pitch, 0, 105);
    started(n, handle);
}

int32_t sound_play_at(int16_t n, int16_t s, int32_t x, int32_t y, int32_t z)
{
    apply_pending();
    if (!sound_number_ok(n) || sounds_off())
    {
        return -1;
    }
    sound_entry_t& e = sound_table[n];
    const player_rec& own = player_or_first(my_player);
    // Four recorded instances refuse a fifth. The ending timer blocks sounds from 1 to 78 only; 0
    // and 79 let them through.
    if (((e.flags & SOUND_ADULT) && game_settings.lockout != 0) || sound_instance_count(n) > 3 ||
        !sound_fx.has_room_for(e.priority) || (own.ending_timer >= 1 && own.ending_timer <= 78) ||
        (own.mode_flags & 1) != 0)
    {
        return -1;
    }
    if (e.flags & SOUND_UNPOSITIONED)
    {
        // sound_play applies its own checks and reports nothing, so 0 here does not tell whether a
        // voice started.
        sound_play(n);
        return 0;
    }
    if (e.flags & SOUND_HERO_VOICE)
    {
        // A player's sprite carries its player number in vel_y, so this is true for a player other
        // than the viewed one.
        bool opponent = game_settings.player_count >= 2 && sprite_ok(s) &&
                        sprites[s].tile == SOUND_PLAYER_PICTURE && sprites[s].vel_y != view_player;
        // One recorded hero voice at a time, whichever sound it belongs to.
        if (VoiceToggle == 0 || (opponent && OpponentSoundToggle == 0) || hero_voice_playing())
        {
            return -1;
        }
    }

    listener_t l = viewed_player_listener();
    int32_t pitch = random_pitch(e);
    int32_t distance = heard_distance(l, e, s, x, y, z);
    if (is_close_sound(n))
    {
        // The cap lies below the nearest distance of 6720, so voice_distance always turns these
        // sounds into 105.
        distance = std::min(distance, CLOSE_SOUND_LIMIT);
        if (listener_under_water(l))
        {
            pitch -= 1024;
        }
    }
    else
    {
        if (listener_under_water(l) && (e.flags & SOUND_HERO_VOICE) == 0)
        {
            // Replaces the drawn pitch, whereas the close sounds above only have theirs lowered.
            // Hero voices keep their pitch under water.
            pitch = -768;
        }
        // Spots start at any distance, and sound_update_positions likewise never halts them for
        // being far away.
        if (distance > SOUND_MAX_DISTANCE && !is_spot(s))
        {
            return -1;
        }
    }
    {
        audio_guard_t guard;
        // Makes room by halting the last instance when slot 0 belongs to this sprite, two or more
        // are playing, or the caller is an enemy with aux at 0 or below. The lock keeps the count
        // and slots steady between the test and the stop.
        if (e.instance_count > 0 && !is_spot(s) &&
            (e.instances[0].sprite == s || e.instance_count > 1 ||
             (sprite_ok(s) && sprite_is_enemy(s) && sprites[s].aux <= 0)))
        {
            sound_stop(n);
        }
    }
    int32_t angle = 0;
    if (sprite_ok(s) && s == viewed_body())
    {
        // The viewed player's own sounds come from straight ahead at the nearest distance,
        // whatever position was passed.
        distance = 0;
    }
    else
    {
        angle = heard_angle(l, x, y);
    }

    // Placed after the refusals, so that they return without a hold; from here on every way out
    // must account for it.
    if (!hold_data(n))
    {
        return 0;
    }
    int32_t k = voice_distance(e, distance);
    // Held until the instance is recorded. An end on the audio thread has to wait, and so finds
    // the instance in the table.
    audio_guard_t guard;
    int32_t handle;
    if (e.flags & SOUND_LOOPS)
    {
        // A looping sound has one instance at most; the hold just taken is given back before
        // refusing.
        if (e.instance_count > 0)
        {
            lower_lock(e);
            return -1;
        }
        handle = start_looped(n, pitch, k, k, 0);
    }
    else
    {
        // Reduces the 2048 angles to 32 directions: 1848 becomes 28.
        handle = start_placed(n, pitch, angle >> 6, k);
    }
    // With the slots full the voice plays on unrecorded: it cannot be moved or stopped by sprite,
    // but its end still lowers the lock.
    if (started(n, handle) && e.instance_count < MAX_SOUND_INSTANCES)
    {
        e.instances[e.instance_count] = sound_instance_t{s, handle};
        e.instance_count++;
    }
    return handle;
}

int32_t sound_play_sprite(int16_t n, int16_t s)
{
    if (!sound_number_ok(n) || !sprite_ok(s))
    {
        return -1;
    }
    return sound_play_at(n, s, sprites[s].x, sprites[s].y, sprites[s].z);
}

void sound_stop(int16_t n)
{
    if (!sound_number_ok(n))
    {
        return;
    }
    audio_guard_t guard;
    const sound_entry_t& e = sound_table[n];
    if (e.instance_count > 0)
    {
        // Leaves the table alone; the done hook removes the instance and lowers the lock.
        sound_fx.halt(e.instances[e.instance_count - 1].voice);
    }
}

void sound_stop_sprite(int16_t n, int16_t s)
{
    if (!sound_number_ok(n))
    {
        return;
    }
    audio_guard_t guard;
    const sound_entry_t& e = sound_table[n];
    for (int32_t i = 0; i < e.instance_count; i++)
    {
        if (e.instances[i].sprite == s)
        {
            sound_fx.halt(e.instances[i].voice);
            // Must leave the loop at once, since the halt's done hook rearranges the slots being
            // walked.
            return;
        }
    }
}

// A use of sound n ended: the instance whose voice no longer plays leaves the table (a sound
// spot's sound may start again, now on the game thread or at its next call) and the lock
// goes down.
static void sound_use_ended(int32_t n, bool voice_ended)
{
    audio_guard_t guard;
    bool on_game_thread = std::this_thread::get_id() == game_thread;
    sound_entry_t& e = sound_table[n];
    for (int32_t i = 0; i < e.instance_count; i++)
    {
        // The callback value names the sound but not the voice, so the ended instance is found by
        // asking which voice has stopped.
        if (sound_fx.voice_playing(e.instances[i].voice))
        {
            continue;
        }
        int16_t s = e.instances[i].sprite;
        if ((e.flags & SOUND_NO_ATTENUATION) == 0)
        {
            if (on_game_thread)
            {
                free_sound_spot(s);
            }
            else if (sprite_ok(s) && !spot_is_pending[s])
            {
                spot_is_pending[s] = true;
                pending_spots[pending_spot_count++] = s;
                anything_pending.store(true);
            }
        }
        int32_t last = e.instance_count - 1;
        // The last instance fills the gap. With three, removing slot 0 moves slot 2 there, empties
        // slot 2 and leaves a count of 2; removing the last one simply empties it.
        e.instances[i] = e.instances[last];
        e.instances[last] = sound_instance_t{-1, 0};
        e.instance_count = last;
        // One end removes one instance; if two voices have stopped, the second one's own call
        // removes the other. For a sound without an instance only the counts below change.
        break;
    }
    // A use ended by sound_release was never counted by started, so it lowers the lock alone. The
    // test against 0 also covers voices that end after sound_reset cleared the counts.
    if (voice_ended && voices_holding[n] > 0)
    {
        voices_holding[n]--;
    }
    lower_lock(e);
}

void sound_voice_done(int32_t value)
{
    if (value < 0)
    {
        // -5 means lump 5. INT32_MIN has no positive counterpart, so it is mapped to INT32_MAX
        // instead of overflowing.
        int32_t lump = value == INT32_MIN ? INT32_MAX : -value;
        audio_guard_t guard;
        if (std::this_thread::get_id() == game_thread)
        {
            rts_release_lump(lump);
        }
        else if (pending_lump_count < PENDING_LUMPS)
        {
            // A full queue leaves the lump held until the next reset of the locks.
            pending_lumps[pending_lump_count++] = lump;
            anything_pending.store(true);
        }
        return;
    }
    if (sound_number_ok(value))
    {
        sound_use_ended(value, true);
    }
}

void sound_release(int16_t n)
{
    if (sound_number_ok(n))
    {
        sound_use_ended(n, false);
    }
}

void sound_update_positions()
{
    apply_pending();
    listener_t l = viewed_player_listener();
    int16_t camera = game_settings.camera_sprite;
    // The camera replaces only the point of hearing; the body heard at distance 0 remains the
    // viewed player's.
    if (sprite_ok(camera))
    {
        const sprite_rec& c = sprites[camera];
        l = listener_t{c.x, c.y, c.z, c.sector, c.angle};
    }
    int16_t body = viewed_body();
    sound_ambient_count = 0;

    audio_guard_t guard;
    for (int16_t n = 0; n < MAX_SOUNDS; n++)
    {
        sound_entry_t& e = sound_table[n];
        // Downwards: a halted instance's slot takes the last one, which is done already.
        for (int32_t i = e.instance_count - 1; i >= 0; i--)
        {
            // A halt in this loop runs the done hook, which can shrink the count below the index.
            if (i >= e.instance_count)
            {
                continue;
            }
            int16_t s = e.instances[i].sprite;
            // Without a sprite there is no position to follow, so the voice keeps the placement it
            // started with.
            if (!sprite_ok(s))
            {
                continue;
            }
            const sprite_rec& sp = sprites[s];
            int32_t distance = heard_distance(l, e, s, sp.x, sp.y, sp.z);
            int32_t angle = 0;
            if (s == body)
            {
                distance = 0;
            }
            else
            {
                angle = heard_angle(l, sp.x, sp.y);
            }
            if (is_ambient_spot(s))
            {
                sound_ambient_count++;
            }
            if (is_close_sound(n))
            {
                distance = std::min(distance, CLOSE_SOUND_LIMIT);
            }
            else if (distance > SOUND_MAX_DISTANCE && !is_spot(s))
            {
                sound_fx.halt(e.instances[i].voice);
                continue;
            }
            // If the data cannot be loaded again, the voice is left where it was.
            if (e.data == nullptr && !sound_load(n))
            {
                continue;
            }
            // The same conversions as in sound_play_at, so a moved voice matches one newly started
            // from that place.
            sound_fx.reposition(e.instances[i].voice, angle >> 6, voice_distance(e, distance));
        }
    }
}

void sound_reset_locks()
{
    // Comes first so that queued lump releases are done before rts_reset_locks and do not act on
    // freshly reset locks.
    apply_pending();
    {
        audio_guard_t guard;
        // No voice gives 199 and two give 201, just what two holds would have built up, so their
        // ends bring the lock back to 199.
        for (int32_t n = 0; n < MAX_SOUNDS; n++)
        {
            // A voice still playing keeps its data: evicted, it would be read from reused memory.
            sound_table[n].lock = static_cast<uint8_t>(
                voices_holding[n] > 0 ? std::min(SOUND_LOCK_RESTING + voices_holding[n], MAX_LOCK)
                                      : SOUND_LOCK_RESTING);
        }
    }
    rts_reset_locks();
}

void sound_play_menu_next()
{
    sound_play(sound_menu_sounds[sound_menu_position]);
    // Moves on even when the sound was refused; position 16 is followed by 0.
    sound_menu_position = (sound_menu_position + 1) % SOUND_MENU_ROTATION;
}

void sound_begin()
{
    // Taken before the early return. The done hook compares against it to choose between acting at
    // once and queueing, so sound_begin must run on the game thread.
    game_thread = std::this_thread::get_id();
    if (FXDevice == 1)
    {
        return;
    }
    if (FX_Open(FXDevice, 32, 2, 16, 44100) != 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "%s", FX_DescribeError(-1));
    }
    FX_SetMasterVolume(FXVolume);
    if (ReverseStereo == 1)
    {
        // Flips the manager's present setting rather than forcing it on, so opening twice without
        // a reset of that setting would flip it back.
        FX_SetStereoSwap(!FX_StereoSwapped());
    }
    // Without the hook no instance would leave the table and no voice's hold would be given back.
    if (FX_SetDoneHook(sound_voice_done) != 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "%s", FX_DescribeError(-1));
    }
}

void sound_end()
{
    if (FXDevice == 1)
    {
        return;
    }
    if (FX_Close() != 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "%s", FX_DescribeError(-1));
    }
}

void music_begin()
{
    if (MusicDevice == 1)
    {
        return;
    }
    music_open_device();
    music_set_volume(MusicVolume);
}

void music_end()
{
    if (MusicDevice != 1)
    {
        music_stop();
    }
}

void sound_play_music(const char* name)
{
    if (MusicToggle != 0 && MusicDevice != 1)
    {
        music_play(name);
    }
}

void sound_reset()
{
    // Covers the whole reset, so a voice ending on the audio thread sees the state either before
    // it or after it, never half cleared.
    audio_guard_t guard;
    game_thread = std::this_thread::get_id();
    sound_fx = real_fx;
    sound_seams = sound_seams_t{};
    // Restarting the seed makes the same order of plays draw the same pitches again.
    random_state = RANDOM_SEED;
    sound_menu_position = 0;
    sound_ambient_count = 0;
    for (sound_entry_t& e : sound_table)
    {
        if (e.data != nullptr)
        {
            release_cache_buffer(e.data);
            e.data = nullptr;
        }
        e.lock = 0;
        e.length = 0;
        e.instance_count = 0;
        for (sound_instance_t& i : e.instances)
        {
            i = sound_instance_t{-1, 0};
        }
    }
    std::fill(voices_holding, voices_holding + MAX_SOUNDS, 0);
    std::fill(spot_is_pending, spot_is_pending + SPRITE_LIMIT, false);
    pending_lump_count = 0;
    pending_spot_count = 0;
    anything_pending.store(false);
}
