// Fuzzer of the demo reader. Each input is written as demo1.dmo, opened as the playback opens
// it and every tic it holds handed to the fifo. Seeds: the sample level recorded for one and
// for three players, written into the folder named by BRAX_FUZZ_DEMO_SEEDS (the program then
// ends).
#include <cstdio>
#include <cstdlib>

#include "game/loop/demo.h"
#include "game/loop/settings.h"
#include "tools/datakit/grp_writer.h"
#include "tools/fuzz/fuzz_entry.h"
#include "tools/fuzz/fuzz_sample_game.h"

constexpr int32_t MAX_FED_TICS = 20000;

// Inputs tried and taken, reported when the fuzzer ends.
static int64_t inputs_tried = 0;
static int64_t inputs_taken = 0;

static void report()
{
    std::fprintf(stderr, "fuzz_demo: %lld of %lld inputs opened and fed\n", static_cast<long long>(inputs_taken),
                 static_cast<long long>(inputs_tried));
}

static std::string demo_file;

int LLVMFuzzerInitialize(int*, char***)
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
    {
        return 1;
    }
    std::atexit(report);
    std::string folder = fuzz_open_sample_game("demo");
    demo_file = folder + "/demo1.dmo";
    const char* seeds = std::getenv("BRAX_FUZZ_DEMO_SEEDS");
    if (seeds != nullptr)
    {
        for (int32_t players : {1, 3})
        {
            game_settings.chosen_record = 1;
            fuzz_enter_sample_level(players);
            fuzz_run_tics(1, 300);
            demo_close();
            std::vector<uint8_t> bytes;
            read_file(demo_file, bytes);
            write_file(std::string(seeds) + "/demo_" + std::to_string(players) + ".dmo", bytes);
        }
        std::exit(0);
    }
    return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    write_file(demo_file, std::vector<uint8_t>(data, data + size));
    inputs_tried++;
    if (demo_open_read(1))
    {
        inputs_taken++;
        for (int32_t t = 0; t < MAX_FED_TICS && demo_feed_tic(); t++)
        {
        }
        demo_close_playback();
    }
    return 0;
}
