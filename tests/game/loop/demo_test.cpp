// Demos: a recording decoded by the test itself (header offsets, blocks of whole tics), the
// playback of a recording giving the same tics, recordings cut short, the headers refused, and
// whole runs of the program recording and playing back.
#include "game/loop/demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/reader.h"
#include "Engine/src/records.h"
#include "game/loop/level.h"
#include "game/loop/settings.h"
#include "game/loop/trace.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"
#include "tests/game/loop/sample_play.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/grp_writer.h"

static std::vector<uint8_t> file_bytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    read_file(path, bytes);
    return bytes;
}

class Demo : public testing::Test
{
protected:
    void SetUp() override
    {
        sample_game_open(dir.path);
    }
    void TearDown() override
    {
        sample_game_close();
    }

    // Records tics 1..tics of a game of players players; the trace after each.
    std::vector<uint32_t> record(int32_t players, int32_t tics, bool close = true, bool computer_players = false)
    {
        game_settings.chosen_record = 1;
        sample_game_enter(players, computer_players);
        EXPECT_EQ(game_settings.record_state, 1);
        std::vector<uint32_t> crcs = run_sample_tics(1, tics);
        if (close)
        {
            demo_close();
        }
        return crcs;
    }

    // Opens demo 1 as playback does and plays every tic it has; the trace after each.
    std::vector<uint32_t> play()
    {
        testing::internal::CaptureStdout();
        bool opened = demo_open_read(1);
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(opened) << said;
        std::vector<uint32_t> crcs;
        if (!opened)
        {
            return crcs;
        }
        game_settings.record_state = 2;
        testing::internal::CaptureStdout();
        enter_level(LEVEL_DEMO_PLAYBACK);
        testing::internal::GetCapturedStdout();
        while (demo_feed_tic())
        {
            one_game_tic();
            crcs.push_back(trace_crc());
        }
        demo_close_playback();
        return crcs;
    }

    std::string demo_path() const
    {
        return dir.file("demo1.dmo");
    }

    temp_dir_t dir;
};

// The test's own decoder of one record stream of count records of size bytes: chunks of
// (packed length, packed block), record 0 raw and the others as bytewise differences.
static bool decode_stream(reader_t& r, int32_t size, int32_t count, std::vector<uint8_t>* out)
{
    std::vector<uint8_t> bytes;
    while (static_cast<int32_t>(bytes.size()) < size * count)
    {
        int32_t packed = read_s16le(r);
        std::vector<uint8_t> block(static_cast<size_t>(packed > 0 ? packed : 0) + LZW_SLACK, 0);
        if (packed <= 0 || !read_bytes(r, block.data(), static_cast<size_t>(packed)))
        {
            return false;
        }
        std::vector<uint8_t> chunk(LZW_CHUNK);
        int32_t len = lzw_decompress(block.data(), packed, chunk.data());
        if (len <= 0 || len % size != 0)
        {
            return false;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + len);
    }
    for (size_t i = static_cast<size_t>(size); i < bytes.size(); i++)
    {
        bytes[i] = static_cast<uint8_t>(bytes[i] + bytes[i - static_cast<size_t>(size)]);
    }
    *out = bytes;
    return static_cast<int32_t>(bytes.size()) == size * count;
}

TEST_F(Demo, RecordingDecodesToTheRecordsOfEveryTic)
{
    // Two players for 100 tics: count 200, one block of 20-byte records. Sixteen players
    // cross a block: 157 tics fill the first (2512 records), 3 follow.
    const struct
    {
        int32_t players, tics;
        std::vector<int32_t> blocks;  // tics per block
    } cases[] = {{1, 90, {90}}, {2, 100, {100}}, {16, 160, {157, 3}}};
    for (const auto& c : cases)
    {
        sample_game_close();
        sample_game_open(dir.path);
        record(c.players, c.tics);
        std::vector<uint8_t> file = file_bytes(demo_path());
        reader_t r = reader_make(file.data(), file.size());
        EXPECT_EQ(read_s32le(r), c.players * c.tics) << c.players;
        EXPECT_EQ(read_u8(r), 119);
        for (int k = 0; k < MAX_ARCHIVES; k++)
        {
            EXPECT_EQ(read_u32le(r), archive_crc_list[k]);
        }
        EXPECT_EQ(read_u8(r), 0);  // episode
        EXPECT_EQ(read_u8(r), 0);  // level
        EXPECT_EQ(read_u8(r), 1);  // skill
        EXPECT_EQ(read_u8(r), MODE_COOPERATIVE);
        read_u8(r);
        EXPECT_EQ(read_s16le(r), c.players);
        read_skip(r, 2 + 4 * 4);
        char names[MAX_PLAYERS][PLAYER_NAME_LEN];
        read_bytes(r, names, sizeof(names));
        EXPECT_EQ(std::memcmp(names, game_settings.player_names, sizeof(names)), 0);
        read_skip(r, 4 + 128);
        EXPECT_EQ(r.pos, 690u);
        for (int32_t p = 0; p < c.players; p++)
        {
            read_u8(r);
            for (int32_t k = 0; k < MAX_PLAYER_WEAPON_ORDER; k++)
            {
                EXPECT_EQ(read_s32le(r), game_settings.player_weapon_order[p][k]);
            }
        }
        EXPECT_EQ(r.pos, static_cast<size_t>(690 + 49 * c.players));
        int32_t tic = 1;
        for (int32_t tics : c.blocks)
        {
            std::vector<uint8_t> recs;
            ASSERT_TRUE(decode_stream(r, c.players * INPUT_REC_SIZE, tics, &recs)) << c.players;
            for (int32_t t = 0; t < tics; t++, tic++)
            {
                for (int32_t p = 0; p < c.players; p++)
                {
                    input_rec want = sample_input(tic, p);
                    EXPECT_EQ(std::memcmp(&recs[static_cast<size_t>((t * c.players + p) * INPUT_REC_SIZE)], &want,
                                          INPUT_REC_SIZE),
                              0)
                        << "players " << c.players << " tic " << tic << " player " << p;
                }
            }
        }
        EXPECT_EQ(reader_left(r), 0u) << c.players;
        EXPECT_EQ(game_settings.record_state, 0);
        EXPECT_EQ(game_settings.chosen_record, 0);
    }
}

TEST_F(Demo, PlaybackGivesTheRecordedTics)
{
    // Players following their keys, then computer players thinking in the recording and
    // again (their records the recorded ones) in the playback.
    // Last, a game whose players all turned full auto-aim off: the playback aims alike.
    const struct
    {
        int32_t players;
        bool computer_players;
        uint8_t autoaim_off;
    } cases[] = {{1, false, 0}, {3, false, 0}, {3, true, 0}, {2, false, 1}};
    for (const auto& [players, computer_players, aim_off] : cases)
    {
        sample_game_close();
        sample_game_open(dir.path);
        autoaim_off = aim_off;
        std::vector<uint32_t> recorded = record(players, 150, true, computer_players);
        sample_game_close();
        sample_game_open(dir.path);
        game_settings.player_count = 1;
        EXPECT_EQ(autoaim_off, 0);
        EXPECT_EQ(play(), recorded) << players;
        EXPECT_EQ(game_settings.player_count, players);
        EXPECT_EQ(autoaim_off, aim_off) << players;
    }
}

TEST_F(Demo, AGameBegunAfterAnotherGoesAsInAFreshProgram)
{
    // Recorded in a program that played nothing before; played after a game of its own (with
    // shots, decals and moves behind it) and again right after itself.
    std::vector<uint32_t> recorded = record(1, 120);
    sample_game_enter(3, true);
    run_sample_tics(1, 300);
    EXPECT_EQ(play(), recorded);
    EXPECT_EQ(play(), recorded);
}

TEST_F(Demo, ARecordingCutShortPlaysItsWholeTics)
{
    // A recording never closed (the program killed) holds every tic it ran.
    std::vector<uint32_t> recorded = record(16, 160, false);
    std::vector<uint8_t> whole = file_bytes(demo_path());
    sample_game_close();
    sample_game_open(dir.path);
    EXPECT_EQ(play(), recorded);

    // Cut inside the second stream: the first stream's 157 tics play. Cut inside the first
    // stream's second chunk: the 102 tics of its first chunk (102 records of 160 bytes) play.
    reader_t r = reader_make(whole.data(), whole.size());
    read_skip(r, 690 + 49 * 16);
    size_t first_chunk = r.pos;
    size_t second_chunk = first_chunk + 2 + static_cast<uint16_t>(read_s16le(r));
    const struct
    {
        size_t keep;
        size_t tics;
    } cuts[] = {{whole.size() - 3, 157}, {second_chunk + 40, 102}, {first_chunk + 10, 0}};
    for (const auto& c : cuts)
    {
        write_file(demo_path(), std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(c.keep)));
        sample_game_close();
        sample_game_open(dir.path);
        std::vector<uint32_t> played = play();
        ASSERT_EQ(played.size(), c.tics) << c.keep;
        EXPECT_TRUE(std::equal(played.begin(), played.end(), recorded.begin())) << c.keep;
    }
}

static std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

// A header of version 119 for players with the own archives' CRCs, then nothing.
static std::vector<uint8_t> header_bytes(int32_t players, void (*change)(demo_header_t&))
{
    demo_header_t h;
    game_settings.player_count = players;
    demo_header_from_game(&h);
    h.record_count = players * 10;
    change(h);
    writer_t w;
    write_demo_header(h, w);
    return w.bytes;
}

TEST_F(Demo, HeadersThatCannotBeAreRefused)
{
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"cut short", std::vector<uint8_t>{0, 0, 0, 0}, "cut short"},
        {"cut in the header", cut(header_bytes(2, [](demo_header_t&) {}), 700), "its header is cut short"},
        {"no players", header_bytes(1, [](demo_header_t& h) { h.players = 0; }), "it is for 0 players"},
        {"17 players", header_bytes(1, [](demo_header_t& h) { h.players = 17; }), "it is for 17 players"},
        {"negative count", header_bytes(1, [](demo_header_t& h) { h.record_count = -5; }), "negative"},
        {"episode", header_bytes(1, [](demo_header_t& h) { h.episode = 9; }), "episode 10"},
        {"user map path", header_bytes(1, [](demo_header_t& h) { std::strcpy(h.user_map_name, "../up.map"); }),
         "plain relative"},
        {"absolute map", header_bytes(1, [](demo_header_t& h) { std::strcpy(h.user_map_name, "/etc/x.map"); }),
         "plain relative"},
        {"another archive", header_bytes(1, [](demo_header_t& h) { h.archive_crcs[0] ^= 1; }),
         "You have GRP #1:  FULL 1.3D      (CRC32=BBC9CE44)\nthis demo expects HACK/UNKNOWN   (CRC32=BBC9CE45)\n"},
        {"a second archive", header_bytes(1, [](demo_header_t& h) { h.archive_crcs[1] = 7; }),
         "You have GRP #2:  HACK/UNKNOWN   (CRC32=0)\nthis demo expects HACK/UNKNOWN   (CRC32=7)\n"},
        {"a later edition's version", header_bytes(1, [](demo_header_t& h) { h.version = 116; }),
         "demo1.dmo is a demo version 116. We want v. 27, 28, 29 or 119 (1.3/1.3d versions)\n"},
    };
    for (const auto& c : cases)
    {
        write_file(demo_path(), c.bytes);
        uint32_t before = trace_crc();
        int32_t players = game_settings.player_count;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(demo_open_read(1)) << c.what;
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(trace_crc(), before) << c.what;
        EXPECT_FALSE(demo_feed_tic()) << c.what;
        game_settings.player_count = players;
    }
    // Older versions of the first editions have no CRCs and one byte per player.
    std::vector<uint8_t> old = header_bytes(1, [](demo_header_t&) {});
    old[4] = 28;
    old.erase(old.begin() + 5, old.begin() + 21);
    old.resize(674 + 1);
    write_file(demo_path(), old);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(demo_open_read(1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "demo1.dmo has version = 28\n");
    EXPECT_EQ(game_settings.playback_version, 28);
    demo_close_playback();
}

// ---- Whole runs ----

TEST(DemoRun, PlaybackTracesTheRecordingAtAnotherScreenSize)
{
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_sample.grp"));
    write_text(dir.file("keys.txt"), "3 72 down\n40 72 up\n45 75 down\n70 75 up\n80 57 down\n81 57 up\n");
    const int tics = 120;
    run_result_t rec = run_program_env({BRAX3D_EXE, "/r", "/q2", "-map", "WORKS1.MAP"}, dir.path, "",
                                       {"BRAX3D_END_TICS=" + std::to_string(tics), "BRAX3D_TRACE=1",
                                        "BRAX3D_KEYS=" + dir.file("keys.txt")});
    ASSERT_EQ(rec.exit_code, 0) << rec.output << rec.errors;
    std::vector<std::string> recorded = trace_lines(rec.output);
    ASSERT_EQ(recorded.size(), static_cast<size_t>(tics));
    std::vector<uint8_t> demo = file_bytes(dir.file("demo1.dmo"));
    ASSERT_GE(demo.size(), 690u + 2 * 49u);
    EXPECT_EQ(load_u32le(demo.data()), static_cast<uint32_t>(2 * tics));

    // The setup file the first run wrote, at another size and window.
    std::vector<uint8_t> setup_bytes = file_bytes(dir.file("brax3d.cfg"));
    std::string setup(setup_bytes.begin(), setup_bytes.end());
    // (The intro's titles, which wait for a key, are left out.)
    const std::pair<const char*, const char*> changes[] = {{"ScreenWidth = 640", "ScreenWidth = 1024"},
                                                           {"ScreenHeight = 480", "ScreenHeight = 768"},
                                                           {"ShowCinematics = 1", "ShowCinematics = 0"}};
    for (const auto& [key, value] : changes)
    {
        size_t at = setup.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        setup.replace(at, std::strlen(key), value);
    }
    write_text(dir.file("brax3d.cfg"), setup);
    run_result_t play = run_program_env({BRAX3D_EXE}, dir.path, "",
                                        {"BRAX3D_END_TICS=" + std::to_string(tics), "BRAX3D_TRACE=1"});
    ASSERT_EQ(play.exit_code, 0) << play.output << play.errors;
    EXPECT_NE(play.output.find("demo1.dmo has version = 119\n"), std::string::npos);
    EXPECT_NE(play.output.find("init_new_res_vars 1024 768"), std::string::npos);
    EXPECT_EQ(trace_lines(play.output), recorded);

    // /d names the first demo to play.
    ASSERT_EQ(std::rename(dir.file("demo1.dmo").c_str(), dir.file("first.dmo").c_str()), 0);
    play = run_program_env({BRAX3D_EXE, "/dfirst"}, dir.path, "",
                           {"BRAX3D_END_TICS=" + std::to_string(tics), "BRAX3D_TRACE=1"});
    ASSERT_EQ(play.exit_code, 0) << play.output << play.errors;
    EXPECT_NE(play.output.find("first.dmo has version = 119\n"), std::string::npos) << play.output;
    EXPECT_EQ(trace_lines(play.output), recorded);
}

TEST(DemoRun, AKilledRecordingPlaysUpToItsLastTic)
{
    temp_dir_t dir;
    write_sample_archive(dir.file("brax3d_sample.grp"));
    write_text(dir.file("keys.txt"), "2 72 down\n50 72 up\n60 77 down\n");
    // Nothing ends this run but the kill after its time.
    run_result_t rec =
        run_program_env({"/usr/bin/timeout", "-s", "KILL", "6", BRAX3D_EXE, "/r", "-map", "WORKS1.MAP"}, dir.path, "",
                        {"BRAX3D_END_TICS", "BRAX3D_TRACE=1", "BRAX3D_KEYS=" + dir.file("keys.txt")});
    // The kill reaches the whole process group, timeout itself among them.
    ASSERT_NE(rec.exit_code, 0);
    std::vector<std::string> recorded = trace_lines(rec.output);
    std::vector<uint8_t> demo = file_bytes(dir.file("demo1.dmo"));
    ASSERT_GE(demo.size(), 4u);
    uint32_t tics = load_u32le(demo.data());
    ASSERT_GT(tics, 10u);
    // The kill can fall between a tic's record, written in the tic, and its trace line,
    // printed after it: the demo may hold one tic more than the trace shows.
    ASSERT_LE(tics, recorded.size() + 1);
    // The killed run wrote no setup: one without the intro's titles, which wait for a key.
    write_text(dir.file("brax3d.cfg"), "[Misc]\nShowCinematics = 0\n");
    run_result_t play = run_program_env({BRAX3D_EXE}, dir.path, "",
                                        {"BRAX3D_END_TICS=" + std::to_string(tics), "BRAX3D_TRACE=1"});
    ASSERT_EQ(play.exit_code, 0) << play.output << play.errors;
    std::vector<std::string> played = trace_lines(play.output);
    ASSERT_EQ(played.size(), tics);
    recorded.resize(std::min<size_t>(tics, recorded.size()));
    played.resize(recorded.size());
    EXPECT_EQ(played, recorded);
}
