// The sample game opened as start-up leaves it for level entry, for the tests that enter the
// sample data set's levels in process.
#pragma once

#include <gtest/gtest.h>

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

    static temp_dir_t* dir;
};
