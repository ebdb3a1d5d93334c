// The interpreter's test bench: a script compiled from source text by the real compiler, a
// kit map of rooms with the sector kinds the keywords ask about, a player with his body
// sprite, and seams that record what the keywords ask of other modules.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Rooms of the bench's map (sector numbers), 8192 wide, floor 0 and ceiling -32768 unless
// stated; each opens into the one before it.
constexpr int16_t ROOM_YARD = 0;   // (0,0)-(8192,8192)
constexpr int16_t ROOM_POOL = 1;   // east of the yard: a water surface (lotag 1)
constexpr int16_t ROOM_TANK = 2;   // east of the pool: under water (lotag 2)
constexpr int16_t ROOM_COURT = 3;  // south of the yard: a sky ceiling
constexpr int16_t ROOM_DOOR = 4;   // south of the court, 4096 deep: closed (floor 0 = ceiling), lotag 20
constexpr int16_t ROOM_VAULT = 5;  // far east, 4096 square, joined to nothing

constexpr int16_t TEST_ACTOR = 1000;  // the picture the bench's scripts define
constexpr int32_t FAR_AWAY = 100000;  // a distance to the player beyond every rule

// What the seams were asked, one line per call ("sound 5 at 3").
extern std::vector<std::string> seam_calls;

class ScriptBench : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles the source (a final CR-LF is added) and asserts it compiled cleanly.
    static void compile(const std::string& source);
    // Compiles "actor 1000 <body> enda" with the states given before it.
    static void compile_actor(const std::string& body, const std::string& states = "");

    // An actor of the picture created in the room on the floor, in status list 1, its own
    // owner: in the yard at (2048, 2048), elsewhere at the room's middle.
    static int16_t add_actor(int16_t picture = TEST_ACTOR, int16_t room = ROOM_YARD);
    // Runs n tics of the sprite's script for player 0; the text it printed.
    static std::string run(int16_t sprite, int32_t tics = 1, int32_t distance = FAR_AWAY);

    // Player 0 and his body as the bench starts them, the seams' answers and their record
    // cleared.
    static void reset_player();

    // Every seam set to record its calls; the answers come from the fields below.
    static void record_seams();

    static int16_t body;  // player 0's sprite, standing in the yard
    // Answers of the recording seams.
    static int32_t take_hit_answer;
    static int32_t squished_answer;
    static int32_t hitscan_answers[3];  // for the first, second and third call of a tic
    static int16_t hitscan_sprite;
    static int32_t sound_instances;   // instances every sound reports
    static int16_t sound_owner;       // first owner every sound reports
    static bool use_tag_answer;
    static bool saved_answer;
    static int32_t hitscan_calls;
};
