// The fuzzers of saved games and demos play on the kit's sample level: this opens the sample
// data as the program does (archive, tables, script, art headers, the modules' services) in a
// scratch folder that becomes the game folder, and runs tics on records of its own.
#pragma once

#include <cstdint>
#include <string>

// The scratch folder (under /dev/shm, named by the tag and the process), the data opened; the
// program ends with a message when the folder or the archive cannot be made.
std::string fuzz_open_sample_game(const char* tag);

// A new game on the sample level for the players (computer players beside the own).
void fuzz_enter_sample_level(int32_t players);

// Runs tics first .. first + count - 1 on walking, turning and firing records.
void fuzz_run_tics(int32_t first, int32_t count);

