// Fuzzer of the game's packet reader (built with -DBRAX_FUZZ=ON and run by tools/fuzz/run.sh;
// not part of CI). An input is a game of four players (its first byte picks the scheme, this
// machine's number and the records per packet) and then a list of packets, each a sender
// byte, a 16-bit length and the bytes; a sender of 255 runs every tic that has all its
// records instead. The packets that end the run by design (an obsolete version, a refused
// auto-aim) are passed over. After each packet the reader's bounds must hold. With
// BRAX_FUZZ_PACKETS_SEEDS naming a folder the harness turns the packets captured in the folder
// BRAX_FUZZ_PACKETS_CAPTURE (one file each, "packet<n>_<sender>") into seeds there and ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Engine/src/reader.h"
#include "game/loop/input_fifo.h"
#include "game/loop/main_loop.h"
#include "game/loop/net_sync.h"
#include "game/loop/packets.h"
#include "game/loop/prediction.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/game_tic.h"
#include "tools/fuzz/fuzz_entry.h"

constexpr int PLAYERS = 4;
constexpr uint8_t RUN_TICS = 255;

static void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

static void set_up(uint8_t choice)
{
    settings_reset();
    input_fifo_reset();
    game_tic_reset();
    packets_reset();
    net_sync_reset();
    prediction_reset();
    main_loop_reset();
    loop_services = loop_services_t{};
    packet_seams.add_message_line = [](const char* text) {
        if (std::strlen(text) > MAX_CHAT_CHARS)
        {
            fail("message line");
        }
    };
    packet_seams.play_sound = [](int16_t) {};
    packet_seams.redraw_status_bar = [] {};
    packet_seams.request_quit = [] {};
    net_mode = choice & 1;
    my_player = static_cast<int16_t>((choice >> 1) & 3);
    static const uint8_t per[4] = {1, 2, 4, 1};
    tics_per_packet = per[(choice >> 3) & 3];
    net_player_count = PLAYERS;
    game_settings.player_count = PLAYERS;
    player_chain_head = 0;
    for (int16_t p = 0; p < MAX_PLAYERS; p++)
    {
        player_chain_next[p] = static_cast<int16_t>(p + 1 < PLAYERS ? p + 1 : -1);
    }
}

// The tics every player has a record for, as the main loop runs them (the records only).
static void run_tics()
{
    for (;;)
    {
        for (int16_t p = 0; p < PLAYERS; p++)
        {
            if (p != my_player && input_fifo_end[p] <= executed_tics)
            {
                return;
            }
        }
        executed_tics++;
        input_fifo_end[my_player] = std::max(input_fifo_end[my_player], executed_tics);
    }
}

static bool ends_the_run(const uint8_t* b, int n)
{
    return n > 0 && (b[0] == PACKET_AUTOAIM_REFUSED ||
                     (b[0] == PACKET_PLAYER_NAME && n > 1 &&
                      (b[1] == OBSOLETE_VERSION_A || b[1] == OBSOLETE_VERSION_B)));
}

// A count that grew stays within the fifo (a first peer tic may leave the others' counts
// stale beyond it: their next records are then refused).
static void check_state(const int32_t* ends_before)
{
    for (int16_t p = 0; p < PLAYERS; p++)
    {
        if (p == my_player)
        {
            continue;
        }
        if (input_fifo_end[p] < 0 ||
            (input_fifo_end[p] > ends_before[p] && input_fifo_end[p] - executed_tics > INPUT_FIFO_SLOTS))
        {
            std::fprintf(stderr, "player %d: %d records (%d before), %d executed, scheme %d, me %d\n", p,
                         input_fifo_end[p], ends_before[p], executed_tics, net_mode, my_player);
            fail("fifo count");
        }
        if (strnlen(game_settings.player_names[p], PLAYER_NAME_LEN) > MAX_NAME_CHARS)
        {
            fail("name");
        }
        for (int32_t w : game_settings.player_weapon_order[p])
        {
            if (w < 0 || w >= MAX_WEAPONS)
            {
                fail("weapon order");
            }
        }
    }
    const game_settings_t& g = game_settings;
    if (g.chosen_level < 0 || g.chosen_level >= LEVELS_PER_VOLUME || g.chosen_episode < 0 ||
        g.chosen_episode >= MAX_VOLUMES || g.chosen_skill < 0 || g.chosen_skill > 4 ||
        g.chosen_game_mode < 0 || g.chosen_game_mode > MODE_MATCH_NO_SPAWN)
    {
        fail("level start");
    }
    size_t n = strnlen(user_map_name, sizeof(user_map_name));
    if (n >= sizeof(user_map_name) || std::strchr(user_map_name, '/') != nullptr ||
        std::strchr(user_map_name, '\\') != nullptr)
    {
        fail("user map name");
    }
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    set_up(data[0]);
    reader_t r = reader_make(data + 1, size - 1);
    std::vector<uint8_t> packet;
    while (reader_left(r) > 0)
    {
        uint8_t sender = read_u8(r);
        if (sender == RUN_TICS)
        {
            run_tics();
            continue;
        }
        int length = read_u16le(r) % (2 * 1024 + 64);
        int take = static_cast<int>(std::min<size_t>(static_cast<size_t>(length), reader_left(r)));
        packet.assign(data + 1 + r.pos, data + 1 + r.pos + take);
        read_skip(r, static_cast<size_t>(take));
        if (ends_the_run(packet.data(), take))
        {
            continue;
        }
        int32_t ends_before[MAX_PLAYERS];
        std::memcpy(ends_before, input_fifo_end, sizeof(ends_before));
        handle_game_packet(static_cast<int16_t>(static_cast<int8_t>(sender)), packet.data(), take);
        run_deferred_actions();
        check_state(ends_before);
        show_sync_warnings();
    }
    return 0;
}

// Seeds: each game of the capture folder's packets, 48 packets a seed, a tic run after each.
static void write_seeds(const std::string& capture, const std::string& folder)
{
    std::map<int, std::pair<int, std::vector<uint8_t>>> packets;
    for (const auto& entry : std::filesystem::directory_iterator(capture))
    {
        std::string name = entry.path().filename().string();
        int number = 0;
        int from = 0;
        if (std::sscanf(name.c_str(), "packet%d_%d", &number, &from) != 2)
        {
            continue;
        }
        std::FILE* f = std::fopen(entry.path().c_str(), "rb");
        if (f == nullptr)
        {
            continue;
        }
        std::vector<uint8_t> bytes(4096);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
        packets[number] = {from, bytes};
    }
    std::vector<uint8_t> seed;
    int count = 0;
    int written = 0;
    auto flush = [&] {
        std::string path = folder + "/seed" + std::to_string(written++);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f != nullptr)
        {
            std::fwrite(seed.data(), 1, seed.size(), f);
            std::fclose(f);
        }
        seed.clear();
        count = 0;
    };
    for (const auto& [number, p] : packets)
    {
        if (seed.empty())
        {
            seed.push_back(static_cast<uint8_t>(1 | (number & 6)));
        }
        seed.push_back(static_cast<uint8_t>(p.first));
        seed.push_back(static_cast<uint8_t>(p.second.size()));
        seed.push_back(static_cast<uint8_t>(p.second.size() >> 8));
        seed.insert(seed.end(), p.second.begin(), p.second.end());
        seed.push_back(RUN_TICS);
        if (++count == 48)
        {
            flush();
        }
    }
    if (!seed.empty())
    {
        flush();
    }
    std::printf("%d seeds from %zu packets\n", written, packets.size());
}

// The reader's lines would only slow the run down.
int LLVMFuzzerInitialize(int*, char***)
{
    const char* seeds = std::getenv("BRAX_FUZZ_PACKETS_SEEDS");
    const char* capture = std::getenv("BRAX_FUZZ_PACKETS_CAPTURE");
    if (seeds != nullptr && capture != nullptr)
    {
        write_seeds(capture, seeds);
        std::exit(0);
    }
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
    {
        return 1;
    }
    return 0;
}
