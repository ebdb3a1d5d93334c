// Saved games: save, load and save again; the game after a load going on as the saved one
// would have; damaged files refused with the game left as it was; a failed write keeping the
// slot's old game; network saves and loads served by the tic; the slot headers the menus show;
// the lock-out's pictures; and the trace covering what a load restores.
#include "game/loop/savegame.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/sim/health.h"
#include "game/front/game_view.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/local_input.h"
#include "game/loop/main_loop.h"
#include "game/loop/save_image.h"
#include "game/loop/startup.h"
#include "game/loop/trace.h"
#include "game/script/script_tables.h"
#include "game/sim/debris.h"
#include "game/sim/game_tic.h"
#include "game/sim/level_tables.h"
#include "game/sim/player_tic.h"
#include "game/sim/switches.h"
#include "game/sim/sector_ops.h"
#include "game/sim/spawn.h"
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

static std::vector<int16_t> quotes_shown;

class SaveGame : public testing::Test
{
protected:
    void SetUp() override
    {
        sample_game_open(dir.path);
        quotes_shown.clear();
        save_seams.show_player_quote = [](int16_t quote, int16_t) { quotes_shown.push_back(quote); };
    }
    void TearDown() override
    {
        sample_game_close();
    }

    // A game of the sample level with a floor moving and some tics behind it.
    void play_a_while(int32_t tics)
    {
        sample_game_enter(1);
        ASSERT_GE(start_height_animation(0, floor_value(0), sectors[0].floor_height - 2048, 4), 0);
        run_sample_tics(1, tics);
    }

    // The file decoded; null when it was refused.
    std::unique_ptr<save_image_t> decode(const std::string& name)
    {
        std::vector<uint8_t> bytes = file_bytes(dir.file(name));
        auto image = std::make_unique<save_image_t>();
        char why[160];
        int32_t found = decode_save_image(bytes.data(), bytes.size(), 1, 0, *image, why, sizeof(why));
        EXPECT_EQ(found, SAVE_IMAGE_OK) << name << ": " << why;
        return found == SAVE_IMAGE_OK ? std::move(image) : nullptr;
    }

    temp_dir_t dir;
};

// The blocks in which two images differ.
static std::vector<int32_t> differing_blocks(const save_image_t& a, const save_image_t& b)
{
    std::vector<int32_t> out;
    for (int32_t k = 0; k < SAVE_BLOCK_COUNT; k++)
    {
        size_t end = k + 1 < SAVE_BLOCK_COUNT ? save_blocks[k + 1].offset : sizeof(save_image_t);
        const uint8_t* pa = reinterpret_cast<const uint8_t*>(&a) + save_blocks[k].offset;
        const uint8_t* pb = reinterpret_cast<const uint8_t*>(&b) + save_blocks[k].offset;
        if (std::memcmp(pa, pb, end - save_blocks[k].offset) != 0)
        {
            out.push_back(k + 1);
        }
    }
    return out;
}

TEST_F(SaveGame, SaveLoadAndSaveAgainWriteTheSameGame)
{
    play_a_while(60);
    ASSERT_EQ(save_game_to_slot(0, "FIRST"), 0);
    EXPECT_EQ(quotes_shown, std::vector<int16_t>{QUOTE_GAME_SAVED});
    EXPECT_STREQ(quote_texts[QUOTE_GAME_SAVED], "GAME SAVED");
    ASSERT_EQ(load_game_slot(0), 0);
    EXPECT_STREQ(game_settings.save_names[0], "FIRST");
    ASSERT_EQ(save_game_to_slot(1, "SECOND"), 0);
    auto first = decode("game0.sav");
    auto second = decode("game1.sav");
    ASSERT_TRUE(first && second);
    // Only the slot's name: the clock goes on from the saved game's and nothing a load
    // rebuilds (interpolations, counters) is in the file.
    EXPECT_EQ(differing_blocks(*first, *second), std::vector<int32_t>{3});
    EXPECT_EQ(first->version, 119);
    EXPECT_EQ(first->player_count, 1);
    EXPECT_EQ(first->tic_clock, 60 * 4);
    EXPECT_EQ(first->animation_count, 1);
    EXPECT_EQ(last_save_slot, 1);
}

TEST_F(SaveGame, ALoadedGameGoesOnAsTheSavedOne)
{
    // (Right after a load the moving floor's old value is its present one; the next tic
    // takes the old values anew, so the traces compare from there.)
    play_a_while(80);
    ASSERT_EQ(save_game_to_slot(2, "GOES ON"), 0);
    std::vector<uint32_t> after_save = run_sample_tics(81, 120);

    ASSERT_EQ(load_game_slot(2), 0);
    EXPECT_EQ(tics_enabled, 1);
    EXPECT_EQ(run_sample_tics(81, 120), after_save);

    // A program that has played nothing yet loads the same game.
    sample_game_close();
    sample_game_open(dir.path);
    ASSERT_EQ(load_game_slot(2), 0);
    EXPECT_EQ(players[my_player].mode_flags, PLAYER_MODE_GAME);
    EXPECT_EQ(run_sample_tics(81, 120), after_save);
}

// ---- Damaged files ----

struct damage_t
{
    const char* what;
    void (*apply)(save_image_t& m);
};

static const damage_t damages[] = {
    {"wall count", [](save_image_t& m) { m.wall_count = 9000; }},
    {"no sectors", [](save_image_t& m) { m.sector_count = 0; }},
    {"wall beyond its loop", [](save_image_t& m) { m.walls[0].next_point = static_cast<int16_t>(m.wall_count); }},
    {"sector walls", [](save_image_t& m) { m.sectors[0].first_wall = m.wall_count; }},
    {"wall picture", [](save_image_t& m) { m.walls[1].tile = 9216; }},
    {"sprite list link", [](save_image_t& m) { m.sector_list_next[m.sector_list_head[0]] = 5000; }},
    {"status list loop", [](save_image_t& m) { m.status_list_next[m.status_list_head[10]] = m.status_list_head[10]; }},
    {"status list prev", [](save_image_t& m) { m.status_list_prev[m.status_list_head[10]] = 7; }},
    {"sprite's sector", [](save_image_t& m) { m.sprites[m.status_list_head[10]].sector = 900; }},
    {"sprite picture", [](save_image_t& m) { m.sprites[m.status_list_head[10]].tile = -3; }},
    {"cycler count", [](save_image_t& m) { m.shade_cycler_count = 300; }},
    {"cycler sector", [](save_image_t& m) {
         m.shade_cycler_count = 1;
         m.shade_cyclers[0].sector = 1000;
     }},
    {"animated wall count", [](save_image_t& m) { m.animated_wall_count = 513; }},
    {"animated wall", [](save_image_t& m) {
         m.animated_wall_count = 1;
         m.animated_walls[0].wall = 8000;
     }},
    {"mirror count", [](save_image_t& m) { m.mirror_count = 65; }},
    {"sky count", [](save_image_t& m) { m.sky_sector_count = 128; }},
    {"start points", [](save_image_t& m) { m.start_point_count = 17; }},
    {"start sector", [](save_image_t& m) { m.start_points[0].sector = -1; }},
    {"animation count", [](save_image_t& m) { m.animation_count = 64; }},
    {"animation word", [](save_image_t& m) { m.animation_offsets[0] = 20; }},
    {"animation wall", [](save_image_t& m) {
         m.animation_offsets[0] = SAVED_WALLS_OFFSET + 8191 * WALL_REC_SIZE;
     }},
    {"decal slot", [](save_image_t& m) { m.decal_ring_index = static_cast<int16_t>(m.decal_limit); }},
    {"decal sprite", [](save_image_t& m) { m.decal_ring[0] = 4096; }},
    {"decal limit", [](save_image_t& m) { m.decal_limit = 2000; }},
    {"chain head", [](save_image_t& m) { m.chain_head = 16; }},
    {"chain loop", [](save_image_t& m) { m.chain_next[0] = 0; }},
    {"chain without the own player", [](save_image_t& m) {
         m.chain_head = 1;
         m.chain_next[1] = -1;
     }},
    {"player's body", [](save_image_t& m) { m.players[0].body_sprite = 5000; }},
    {"player's sector", [](save_image_t& m) { m.players[3].sector = 2000; }},
    {"view palette", [](save_image_t& m) { m.players[0].view_palette = 7; }},
    {"weapon", [](save_image_t& m) { m.players[0].weapon = 12; }},
    {"entry point", [](save_image_t& m) { m.entry_offsets[1405] = 6; }},
    {"entry beyond", [](save_image_t& m) { m.entry_offsets[1405] = 4 * MAX_SCRIPT_WORDS; }},
    {"script size", [](save_image_t& m) { m.script_words[0] = 3; }},
    {"user map path", [](save_image_t& m) { std::strcpy(m.user_map_name, "../../x.map"); }},
    {"user map unended", [](save_image_t& m) { std::memset(m.user_map_name, 'a', sizeof(m.user_map_name)); }},
    {"episode", [](save_image_t& m) { m.episode = 7; }},
    {"view screen", [](save_image_t& m) { m.camera_screen = 5000; }},
    {"sky tiles", [](save_image_t& m) { m.sky_tiles_log2 = 20; }},
};

TEST_F(SaveGame, DamagedFilesAreRefusedAndTheGameGoesOn)
{
    play_a_while(40);
    ASSERT_EQ(save_game_to_slot(0, "GOOD"), 0);
    std::vector<uint8_t> good = file_bytes(dir.file("game0.sav"));
    auto image = decode("game0.sav");
    ASSERT_TRUE(image);
    run_sample_tics(41, 5);
    uint32_t before = trace_crc();

    struct refusal_t
    {
        std::string what;
        std::vector<uint8_t> bytes;
        int16_t quote;  // -1: none, damaged
        const char* says;
    };
    std::vector<refusal_t> cases;
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
    cases.push_back({"empty", {}, -1, "not a saved game"});
    cases.push_back({"cut in the header", cut(20), -1, "damaged"});
    cases.push_back({"cut half way", cut(good.size() / 2), -1, "short or its packed records are damaged"});
    cases.push_back({"last byte gone", cut(good.size() - 1), -1, "damaged"});
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    cases.push_back({"a byte too many", longer, -1, "goes on past its last block"});
    for (int32_t changed : {118, 27})
    {
        auto m = std::make_unique<save_image_t>(*image);
        m->version = changed;
        writer_t w;
        encode_save_image(*m, w);
        cases.push_back({"version " + std::to_string(changed), w.bytes, QUOTE_SAVE_VERSION, "another version"});
    }
    {
        auto m = std::make_unique<save_image_t>(*image);
        m->player_count = 2;
        writer_t w;
        encode_save_image(*m, w);
        cases.push_back({"two players", w.bytes, QUOTE_SAVE_PLAYERS, "saved with 2 players"});
    }
    for (const damage_t& d : damages)
    {
        auto m = std::make_unique<save_image_t>(*image);
        d.apply(*m);
        writer_t w;
        encode_save_image(*m, w);
        cases.push_back({d.what, w.bytes, -1, "is damaged ("});
    }
    for (const refusal_t& c : cases)
    {
        write_file(dir.file("game3.sav"), c.bytes);
        quotes_shown.clear();
        testing::internal::CaptureStdout();
        EXPECT_NE(load_game_slot(3), 0) << c.what;
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(trace_crc(), before) << c.what;
        EXPECT_EQ(tics_enabled, 1) << c.what;
        EXPECT_EQ(quotes_shown, c.quote < 0 ? std::vector<int16_t>{} : std::vector<int16_t>{c.quote}) << c.what;
    }
    // A slot without a file leaves the game running as well.
    EXPECT_NE(load_game_slot(9), 0);
    EXPECT_EQ(trace_crc(), before);
    EXPECT_EQ(run_sample_tics(46, 1).size(), 1u);
}

TEST_F(SaveGame, AFailedWriteKeepsTheSlotsOldGame)
{
    play_a_while(20);
    ASSERT_EQ(save_game_to_slot(4, "OLD"), 0);
    std::vector<uint8_t> old = file_bytes(dir.file("game4.sav"));
    run_sample_tics(21, 10);
    // The temporary file cannot be made: a folder stands in its place.
    ASSERT_EQ(mkdir(dir.file("game4.sav.new").c_str(), 0755), 0);
    quotes_shown.clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ(save_game_to_slot(4, "NEW"), -1);
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("The slot keeps its old game."), std::string::npos) << said;
    EXPECT_STREQ(quote_texts[QUOTE_GAME_SAVED], "GAME NOT SAVED");
    EXPECT_EQ(file_bytes(dir.file("game4.sav")), old);
    EXPECT_EQ(tics_enabled, 1);
    EXPECT_EQ(last_save_slot, 4);
}

TEST_F(SaveGame, NetworkNamesAndRequests)
{
    const struct
    {
        int32_t slot, requester, players;
        const char* name;
    } names[] = {{0, 0, 1, "game0.sav"}, {3, 1, 2, "gameD_01.sav"}, {9, 12, 16, "gameJ_12.sav"}, {0, 7, 9, "gameA_07.sav"}};
    for (const auto& n : names)
    {
        game_settings.player_count = n.players;
        char out[16];
        save_file_name(n.slot, n.requester, out, sizeof(out));
        EXPECT_STREQ(out, n.name);
    }
    game_settings.player_count = 1;
    // A slot with bit 7 and its complement asks the next input record to carry the request.
    EXPECT_EQ(save_game(~3 & 0xFF), -1);
    EXPECT_EQ(local_requests.mp_pending, 1);
    EXPECT_EQ(local_requests.mp_save, 1);
    EXPECT_EQ(local_requests.mp_slot, 3);
    EXPECT_EQ(load_saved_game(~5 & 0xFF), 0);
    EXPECT_EQ(local_requests.mp_save, 0);
    EXPECT_EQ(local_requests.mp_slot, 5);
    EXPECT_EQ(save_game(12), -1);
    EXPECT_EQ(load_saved_game(10), -1);
}

TEST_F(SaveGame, EveryMachineSavesAndLoadsAtTheTicAsked)
{
    // Player 1 of a two-machine game asks for slot 3 in its record: this machine writes its
    // own file under player 1's name for it, and the load later reads that file back.
    net_player_count = 2;
    player_chain_head = 0;
    player_chain_next[0] = 1;
    player_chain_next[1] = -1;
    // The other machine is this test's records: no barrier waits for its packets, and no
    // version packet of its is checked.
    loop_services.waitforeverybody = nullptr;
    level_seams.waitforeverybody = nullptr;
    level_seams.version_accepted = nullptr;
    sample_game_enter(2);
    std::strcpy(game_settings.player_names[1], "OTHER");
    run_sample_tics(1, 30);
    // Tic t with player 1's record carrying the extra bits; true when a load replaced the game.
    auto tic = [](int32_t t, uint32_t bits) {
        for (int16_t p = 0; p < 2; p++)
        {
            input_rec r = sample_input(t, p);
            r.bits |= p == 1 ? bits : 0;
            input_fifo[input_fifo_end[p] & 255][p] = r;
            input_fifo_end[p]++;
        }
        return one_game_tic();
    };
    EXPECT_FALSE(tic(31, INPUT_BIT_MP_REQUEST | INPUT_BIT_MP_SAVE | (3u << INPUT_SLOT_SHIFT)));
    uint32_t saved_state = trace_crc();
    // Served at the start of the next tic, from the records of this one.
    std::vector<uint32_t> after_save;
    EXPECT_FALSE(tic(32, 0));
    after_save.push_back(trace_crc());
    EXPECT_STREQ(quote_texts[QUOTE_GAME_SAVED], "OTHER SAVED A MULTIPLAYER GAME");
    EXPECT_FALSE(file_bytes(dir.file("gameD_01.sav")).empty());
    EXPECT_TRUE(file_bytes(dir.file("game3.sav")).empty());
    for (int32_t t = 33; t <= 60; t++)
    {
        tic(t, 0);
        after_save.push_back(trace_crc());
    }
    EXPECT_FALSE(tic(61, INPUT_BIT_MP_REQUEST | (3u << INPUT_SLOT_SHIFT)));
    EXPECT_TRUE(tic(62, 0));
    EXPECT_STREQ(quote_texts[QUOTE_GAME_SAVED], "OTHER LOADED A MULTIPLAYER GAME");
    EXPECT_EQ(trace_crc(), saved_state);
    std::vector<uint32_t> after_load;
    for (int32_t t = 32; t <= 60; t++)
    {
        tic(t, 0);
        after_load.push_back(trace_crc());
    }
    EXPECT_EQ(after_load, after_save);
}

TEST_F(SaveGame, SlotHeadersForTheMenus)
{
    play_a_while(10);
    ensure_tile_loaded(0);
    static uint8_t picture[SAVE_PICTURE_BYTES];
    for (int32_t i = 0; i < SAVE_PICTURE_BYTES; i++)
    {
        picture[i] = static_cast<uint8_t>(i * 7);
    }
    tile_pixels[TILE_SAVE_PICTURE] = picture;
    ASSERT_EQ(save_game_to_slot(5, "A NAME OF NINETEEN!"), 0);
    tile_pixels[TILE_SAVE_PICTURE] = nullptr;
    save_header_t h;
    ASSERT_EQ(read_save_header(5, &h), 0);
    EXPECT_EQ(h.players, 1);
    EXPECT_EQ(h.episode, 0);
    EXPECT_EQ(h.level, 0);
    EXPECT_EQ(h.skill, 1);
    EXPECT_STREQ(save_header_name, "A NAME OF NINETEEN!");
    EXPECT_EQ(tile_width[TILE_LOAD_PICTURE], 100);
    EXPECT_EQ(tile_height[TILE_LOAD_PICTURE], 160);
    ASSERT_NE(tile_pixels[TILE_LOAD_PICTURE], nullptr);
    EXPECT_EQ(std::memcmp(tile_pixels[TILE_LOAD_PICTURE], picture, SAVE_PICTURE_BYTES), 0);
    EXPECT_EQ(read_save_header(6, &h), -1);
    // The names the menus list come from the slots' files at start-up.
    std::memset(game_settings.save_names, 0, sizeof(game_settings.save_names));
    read_save_slot_names();
    EXPECT_STREQ(game_settings.save_names[5], "A NAME OF NINETEEN!");
    EXPECT_STREQ(game_settings.save_names[4], "");
    auto image = decode("game5.sav");
    ASSERT_TRUE(image);
    image->version = 116;
    writer_t w;
    encode_save_image(*image, w);
    write_file(dir.file("game6.sav"), w.bytes);
    quotes_shown.clear();
    EXPECT_EQ(read_save_header(6, &h), 1);
    EXPECT_EQ(quotes_shown, std::vector<int16_t>{QUOTE_SAVE_VERSION});
}

TEST_F(SaveGame, LockoutPicturesFollowTheLoadingMachine)
{
    play_a_while(5);
    // Two screens the lock-out changed (their extra value holds the picture) and one whose
    // extra value is the map's own.
    const int16_t screens[] = {0, 1, 2};
    for (int16_t w : screens)
    {
        animated_walls[animated_wall_count++] = {w, 0, -1};
    }
    walls[0].tile = 268;
    walls[0].aux = 1289;
    walls[1].tile = 1293;
    walls[1].aux = 1280;
    walls[2].tile = 4120;
    walls[2].aux = 0;
    game_settings.lockout = 1;
    ASSERT_EQ(save_game_to_slot(7, "LOCKED"), 0);
    game_settings.lockout = 0;
    ASSERT_EQ(load_game_slot(7), 0);
    EXPECT_EQ(walls[0].tile, 1289);
    EXPECT_EQ(walls[1].tile, 1280);
    EXPECT_EQ(walls[2].tile, 4120);
    game_settings.lockout = 1;
    ASSERT_EQ(load_game_slot(7), 0);
    walls[1].tile = 1280;
    ASSERT_EQ(save_game_to_slot(7, "LOCKED"), 0);
    ASSERT_EQ(load_game_slot(7), 0);
    EXPECT_EQ(walls[0].tile, 268);
    EXPECT_EQ(walls[1].tile, 1293);
    EXPECT_EQ(walls[2].tile, 4120);
}

TEST_F(SaveGame, TheTraceCoversWhatALoadRestores)
{
    play_a_while(5);
    // Tables in use, so that their first entries count.
    shade_cycler_count = mirror_count = animated_wall_count = sky_sector_count = 1;
    start_point_count = 1;
    // Frame state and this machine's settings, which no tic computes.
    const void* left_out[] = {map_seen_sector_bits, &camera_screen, &game_settings.respawn_markers,
                              &game_settings.run_mode, &game_settings.crosshair};
    for (const save_block_t& b : save_blocks)
    {
        if (b.global == nullptr || std::find(std::begin(left_out), std::end(left_out), b.global) != std::end(left_out))
        {
            continue;
        }
        uint32_t base = trace_crc();
        uint8_t* first = static_cast<uint8_t*>(b.global);
        uint8_t kept = *first;
        *first = static_cast<uint8_t>(kept ^ 0x5A);
        EXPECT_NE(trace_crc(), base) << "block at image offset " << b.offset;
        *first = kept;
    }
}

TEST_F(SaveGame, TheProgramLoadsASlotNamedOnItsCommandLine)
{
    // The game saved here, and how it goes on with no keys pressed: every record the program
    // samples then asks for full auto-aim, its setup's default.
    play_a_while(50);
    ASSERT_EQ(save_game_to_slot(0, "FROM THE COMMAND LINE"), 0);
    ASSERT_EQ(load_game_slot(0), 0);
    std::vector<std::string> expected;
    for (int32_t t = 1; t <= 40; t++)
    {
        int16_t chain[MAX_PLAYERS];
        int32_t n = chain_players(chain);
        for (int32_t k = 0; k < n; k++)
        {
            input_rec none{};
            none.bits = ACTION_FULL_AUTO_AIM;
            input_fifo[input_fifo_end[chain[k]] & 255][chain[k]] = none;
            input_fifo_end[chain[k]]++;
        }
        one_game_tic();
        char line[32];
        std::snprintf(line, sizeof(line), "TIC %d %08X", t, trace_crc());
        expected.push_back(line);
    }
    write_sample_archive(dir.file("brax3d_sample.grp"));
    run_result_t run = run_program_env({BRAX3D_EXE, "/0"}, dir.path, "", {"BRAX3D_END_TICS=40", "BRAX3D_TRACE=1"});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(trace_lines(run.output), expected) << run.output;

    // A slot that does not load leaves the program to its title.
    run = run_program_env({BRAX3D_EXE, "/5"}, dir.path, "", {"BRAX3D_END_TICS=0"});
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
}
