// The effector test map loaded and set up as level entry does (every placed sprite spawned),
// seams that record what the effectors ask of other modules, and tic running.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class Effectors : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The live effector of the kind in its cell's sector (the car for 14, the pivot for 1);
    // -1 when it is gone.
    static int16_t effector(int16_t kind);
    static int16_t sector_of(int16_t kind);
    // Runs n passes of update_effectors with tic_random drawn as the game tic draws it.
    static void run(int32_t n);
    // Player 0's body on the floor of the sector at (x, y), standing.
    static int16_t stand_player(int16_t sector, int32_t x, int32_t y);
    // Removes the fire column and the fire blasts, whose smoke would fill the sprite table
    // in long runs (nothing here updates effects and debris).
    static void quiet_fires();
    // A sprite of the picture and status in the sector at (x, y, z).
    static int16_t put_sprite(int16_t sector, int32_t x, int32_t y, int32_t z, int16_t picture,
                              int16_t status);

    // Calls the seams made, as "name arguments".
    static std::vector<std::string> calls;
    static int32_t quake_counter;
    static int32_t nearest_distance;  // what the nearest-player seam answers (player 0)
    static int32_t hit_picture;       // what take_hit answers
    static bool ceiling_animated;     // what find_height_animation answers for ceilings
};
