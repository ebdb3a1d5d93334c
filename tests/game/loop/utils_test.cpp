/*
 * Checks the integer distance approximations, the search of the stored command line for a dash
 * option, and the shutdown hook that runs once. The stored arguments and the hook outlive a test,
 * so the tests that use them call utils_reset first.
 */
#include "game/loop/utils.h"

#include <gtest/gtest.h>

TEST(Utils, DistanceApproximations)
{
    struct Case
    {
        int32_t x, y, z, d2, d3;
    };
    const Case cases[] = {
        {3, 4, 0, 5, 4},
        {-3, 4, 0, 5, 4},
        {0, 0, 0, 0, 0},
        {1000, 0, 0, 962, 938},  // 1000 - 7 - 31; 1000 - 62
        {-1000, -1000, 0, 1360, 1313},
        {0, 0, -512, 0, 480},
        {300, -400, 1200, 504, 1387},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(approx_distance_2d(c.x, c.y), c.d2) << c.x << "," << c.y;
        EXPECT_EQ(approx_distance_3d(c.x, c.y, c.z), c.d3) << c.x << "," << c.y << "," << c.z;
    }
}

TEST(Utils, FindDashOption)
{
    char a0[] = "brax3d", a1[] = "/map", a2[] = "-MAP", a3[] = "x.map", a4[] = "--net", a5[] = "-net";
    char* argv[] = {a0, a1, a2, a3, a4, a5};
    utils_reset();
    stored_argc = 6;
    stored_argv = argv;
    // Case is ignored, but exactly one dash is needed: "/map" and "--net" are passed over. Zero
    // means not found, as index 0 holds the program's name.
    EXPECT_EQ(find_dash_option("map"), 2);
    EXPECT_EQ(find_dash_option("net"), 5);
    EXPECT_EQ(find_dash_option("brax3d"), 0);
    EXPECT_EQ(find_dash_option("x.map"), 0);
    utils_reset();
}

static int hook_calls = 0;

TEST(Utils, ShutdownHookRunsOnce)
{
    utils_reset();
    hook_calls = 0;
    set_shutdown_hook([] { hook_calls++; });
    run_shutdown_hook();
    run_shutdown_hook();
    EXPECT_EQ(hook_calls, 1);
}
