// The weapons' test bench: the sample archive's script compiled and its art read, the firing
// range of the data kit loaded with a player at its start, the weapons, damage, health and
// sector logic installed as start-up installs them, and their sounds written into a log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/loop/input.h"

// What the sound seams were asked, in order: "sound 3 @12", "stop 50 @12", "play 14".
extern std::vector<std::string> weapon_events;

class WeaponBench : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Player p standing on the range at (x, y) facing the angle, alone in the chain unless
    // more are placed; his body.
    static int16_t put_player(int16_t p, int32_t x, int32_t y, int16_t angle, int16_t sector = 0);
    // The player holds the weapon, raised, with the ammunition.
    static void arm(int16_t p, int16_t weapon, int16_t ammo);
    // An enemy (picture 1680, 40 by 60, blocking and hit by scans) standing on the floor at
    // (x, y) in status list 1 with the health.
    static int16_t add_target(int32_t x, int32_t y, int16_t health = 100, int16_t sector = 0);
    // Runs n tics of player p with the input record.
    static void tics(int16_t p, const input_rec& in, int32_t n);
    // Live sprites of the picture (in the status list, -1: any).
    static int32_t count_sprites(int16_t picture, int16_t status = -1);
    // The events that start with the prefix.
    static std::vector<std::string> events(const std::string& prefix);
};
