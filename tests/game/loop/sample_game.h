// The sample game opened as start-up leaves it for level entry, for the tests that enter the
// sample data set's levels in process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/test_support.h"

// A suite on the sample game: the archive is written once per suite into a folder of its own
// (the game folder), and before each test opened with its script compiled quietly, its art
// headers read and the engine tables loaded; after each test tiles, archives and tables are
// back at their start-up state.
class sample_game_test : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts a one-machine game on the level (or the user map) with the players and game mode,
    // entering it quietly as the main loop does.
    static void enter(int32_t episode, int32_t level, int32_t players, int32_t mode,
                      const char* user_map = "");

    static temp_dir_t* dir;
};
