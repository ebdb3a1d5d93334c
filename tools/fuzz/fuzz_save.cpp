// Fuzzer of the saved-game loader. Each input is written as slot 0's file and loaded the way
// the menus load it; a file the loader takes is played for two tics, so whatever the checks let
// through meets the game. Seeds: the sample level saved after a minute of play, written into
// the folder named by BRAX_FUZZ_SAVE_SEEDS (the program then ends).
#include <cstdio>
#include <cstdlib>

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
        std::exit(0);
    }
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    write_file(slot_file, std::vector<uint8_t>(data, data + size));
    inputs_tried++;
    if (load_game_slot(0) == 0)
    {
        inputs_taken++;
        fuzz_run_tics(1, 2);
    }
    return 0;
}
