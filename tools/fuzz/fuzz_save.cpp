// Fuzzer of the saved-game loader. Each input is written as slot 0's file and loaded the way
// the menus load it; a file the loader takes is played for two tics, so whatever the checks let
// through meets the game. An input with an odd first byte is instead a list of patches (a
// 4-byte offset, a byte) to the sample game's image, packed as the game packs it: those
// mutations meet the checks of counts, indexes and links rather than the packed streams'.
// Seeds: the sample level saved after one and two minutes of play and a few patch lists,
// written into the folder named by BRAX_FUZZ_SAVE_SEEDS (the program then ends).
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Engine/src/reader.h"
#include "game/loop/save_image.h"
#include "game/loop/savegame.h"
#include "tools/datakit/grp_writer.h"
#include "tools/fuzz/fuzz_entry.h"
#include "tools/fuzz/fuzz_sample_game.h"

// Inputs tried and taken, reported when the fuzzer ends.
static int64_t inputs_tried = 0;
static int64_t inputs_taken = 0;

static void report()
{
    std::fprintf(stderr, "fuzz_save: %lld of %lld inputs loaded and played\n", static_cast<long long>(inputs_taken),
                 static_cast<long long>(inputs_tried));
}

static std::string slot_file;
static std::unique_ptr<save_image_t> seed_image;
static std::unique_ptr<save_image_t> patched;

// A patch list: the mode byte, then (offset, byte) pairs.
static std::vector<uint8_t> patches(std::initializer_list<std::pair<size_t, uint8_t>> list)
{
    writer_t w;
    write_u8(w, 1);
    for (const auto& p : list)
    {
        write_u32le(w, static_cast<uint32_t>(p.first));
        write_u8(w, p.second);
    }
    return w.bytes;
}

static void write_seeds(const std::string& folder, const char* seeds)
{
    for (int32_t slot = 0; slot < 2; slot++)
    {
        save_game_to_slot(slot, slot == 0 ? "A MINUTE IN" : "TWO MINUTES IN");
        std::vector<uint8_t> bytes;
        char name[16];
        std::snprintf(name, sizeof(name), "/game%d.sav", slot);
        read_file(folder + name, bytes);
        write_file(std::string(seeds) + name, bytes);
        fuzz_run_tics(61, 60);
    }
    std::string out(seeds);
    write_file(out + "/patch_none", patches({}));
    write_file(out + "/patch_counts", patches({{offsetof(save_image_t, wall_count), 1},
                                              {offsetof(save_image_t, shade_cycler_count), 3},
                                              {offsetof(save_image_t, animation_count), 2}}));
    write_file(out + "/patch_links", patches({{offsetof(save_image_t, sector_list_next) + 6, 9},
                                             {offsetof(save_image_t, chain_next), 0},
                                             {offsetof(save_image_t, players) + offsetof(player_rec, body_sprite), 2}}));
}

int LLVMFuzzerInitialize(int*, char***)
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
    {
        return 1;
    }
    std::atexit(report);
    std::string folder = fuzz_open_sample_game("save");
    slot_file = folder + "/game0.sav";
    fuzz_enter_sample_level(1);
    fuzz_run_tics(1, 60);
    const char* seeds = std::getenv("BRAX_FUZZ_SAVE_SEEDS");
    if (seeds != nullptr)
    {
        write_seeds(folder, seeds);
        std::exit(0);
    }
    seed_image = std::make_unique<save_image_t>();
    patched = std::make_unique<save_image_t>();
    capture_save_image(*seed_image, "SEED");
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && (data[0] & 1) != 0)
    {
        *patched = *seed_image;
        uint8_t* image = reinterpret_cast<uint8_t*>(patched.get());
        for (size_t at = 1; at + 5 <= size; at += 5)
        {
            image[load_u32le(data + at) % sizeof(save_image_t)] = data[at + 4];
        }
        writer_t out;
        encode_save_image(*patched, out);
        write_file(slot_file, out.bytes);
    }
    else
    {
        write_file(slot_file, std::vector<uint8_t>(data, data + size));
    }
    inputs_tried++;
    if (load_game_slot(0) == 0)
    {
        inputs_taken++;
        fuzz_run_tics(1, 2);
    }
    return 0;
}
