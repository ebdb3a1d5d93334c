// The kit's songs: a melody over a bass line on two General MIDI channels, one file per name.
#include "tools/datakit/kit_music.h"

#include <cctype>
#include <sstream>

// Lowercases a copy, so callers can match keywords and suffixes regardless of case and still keep
// the original spelling.
static std::string lower(std::string s)
{
    for (char& c : s)
    {
        // The cast comes first because tolower is undefined for negative values other than EOF,
        // which a signed char above 127 would give.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

static bool ends_with(const std::string& s, const std::string& tail)
{
    // The size test must come first: with a shorter s the subtraction would wrap and compare would
    // throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The song names of the `music` lines in the kit's script files (.CON members), in order.
static std::vector<std::string> script_music_names(const kit_t& kit)
{
    std::vector<std::string> names;
    for (const kit_member_t& m : kit.members)
    {
        if (!ends_with(lower(m.name), ".con"))
        {
            continue;
        }
        std::istringstream words(std::string(m.bytes.begin(), m.bytes.end()));
        std::string word;
        bool in_music = false;
        bool volume_read = false;
        while (words >> word)
        {
            // Tested before the other states, so a new list can directly follow the last one:
            // "music 1 a.mid b.mid music 2 c.mid" yields a.mid, b.mid and c.mid.
            if (lower(word) == "music")
            {
                in_music = true;
                volume_read = false;
                continue;
            }
            if (!in_music)
            {
                continue;
            }
            // The first word after the keyword is skipped whatever it holds; names start with the
            // second.
            if (!volume_read)
            {
                volume_read = true;
                continue;
            }
            if (!ends_with(lower(word), ".mid"))
            {
                in_music = false;
                continue;
            }
            names.push_back(word);
        }
    }
    return names;
}

static void put_be32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

// A delta time as a variable-length number.
static void put_delta(std::vector<uint8_t>& out, uint32_t ticks)
{
    // Four groups of seven bits hold at most 0x0FFFFFFF ticks; higher bits would be dropped.
    uint8_t bytes[4];
    int n = 0;
    do
    {
        bytes[n++] = static_cast<uint8_t>(ticks & 0x7F);
        ticks >>= 7;
    } while (ticks != 0 && n < 4);
    // Groups were collected lowest first, so they go out backwards, with the top bit set on all
    // but the last: 200 becomes 0x81 0x48.
    while (n > 1)
    {
        out.push_back(static_cast<uint8_t>(bytes[--n] | 0x80));
    }
    out.push_back(bytes[0]);
}

std::vector<uint8_t> kit_midi_song(uint32_t seed)
{
    constexpr uint32_t QUARTER = 96;
    static const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};  // major pentatonic over two octaves
    static const uint8_t melody_programs[] = {0, 11, 24, 40, 56, 73, 80, 88};
    static const uint8_t bass_programs[] = {32, 33, 38, 42};
    uint32_t state = seed * 2654435761u + 1;
    // Each draw advances the shared state, so adding or reordering calls changes the rest of the
    // tune for every seed.
    auto next = [&state]()
    {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    // Key 55..62 keeps the bass within 31..45 and the melody within 55..78, below the 128 limit of
    // MIDI data bytes.
    int key = 55 + static_cast<int>(next() % 8);
    uint32_t tempo = 400000 + (next() % 5) * 50000;  // microseconds a quarter

    std::vector<uint8_t> track;
    put_delta(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16),
                               static_cast<uint8_t>(tempo >> 8), static_cast<uint8_t>(tempo)});
    put_delta(track, 0);
    track.insert(track.end(), {0xC0, melody_programs[next() % 8]});
    put_delta(track, 0);
    track.insert(track.end(), {0xC1, bass_programs[next() % 4]});

    // Four bars of four quarters: a bass note on each bar's root, melody notes of a quarter or
    // two eighths over it.
    static const int roots[] = {0, 5, 7, 0};
    for (int bar = 0; bar < 4; bar++)
    {
        // Takes this bar's root or the next one's; bar 3 picks entry 3 or wraps to entry 0, both
        // 0, so the tune ends on the key.
        uint8_t bass =
            static_cast<uint8_t>(key - 24 + roots[(bar + static_cast<int>(next() % 2)) % 4]);
        put_delta(track, 0);
        track.insert(track.end(), {0x91, bass, 80});
        for (int beat = 0; beat < 4; beat++)
        {
            int pieces = next() % 3 == 0 ? 2 : 1;
            for (int p = 0; p < pieces; p++)
            {
                uint8_t note = static_cast<uint8_t>(key + scale[next() % 8]);
                uint8_t velocity = static_cast<uint8_t>(beat == 0 && p == 0 ? 100 : 76);
                put_delta(track, 0);
                track.insert(track.end(), {0x90, note, velocity});
                // Only these deltas advance time: one wait of 96 or two of 48, so a bar lasts 384
                // ticks and the bass is released exactly at its end.
                put_delta(track, QUARTER / static_cast<uint32_t>(pieces));
                track.insert(track.end(), {0x80, note, 0});
            }
        }
        put_delta(track, 0);
        track.insert(track.end(), {0x81, bass, 0});
    }
    put_delta(track, 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
    put_be32(file, 6);
    // Format 0, one track, then ticks per quarter; its high byte is fixed at 0, so QUARTER must
    // stay below 256.
    file.insert(file.end(), {0, 0, 0, 1, 0, static_cast<uint8_t>(QUARTER)});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put_be32(file, static_cast<uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// The scripts must already be in the kit. Names are gathered in full before the first song is
// added.
void make_kit_music(kit_t& kit)
{
    for (const std::string& name : script_music_names(kit))
    {
        uint32_t seed = 0;
        for (char c : name)
        {
            // Wraps modulo 2^32 and depends on case; "ab" gives 97 * 31 + 98 = 3105.
            seed = seed * 31 + static_cast<uint8_t>(c);
        }
        kit_add(kit, name, kit_midi_song(seed));
    }
}
