/*
 * Builds the small world in which scripts are tested: a map of six rooms, one player with a body,
 * and a table of seams that note their calls or give prepared answers. SetUp() resets the global
 * state and loads the map; a test then compiles a script, adds an actor and runs it, reading the
 * result from the text the script prints, from the records, or from seam_calls. Everything is
 * global or static, so reset_player() serves to start afresh between cases of one test. The seams
 * have no effect until record_seams() installs them, after SetUp() has cleared them.
 */
#include "tests/game/script/script_harness.h"

#include <string>

#include "Engine/src/archive.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/loop/settings.h"
#include "game/script/motion.h"
#include "game/script/script_compile.h"
#include "game/script/script_context.h"
#include "game/script/script_run.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/spawn.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/test_support.h"
#include "tools/datakit/kit_map.h"

// Holds the recorded calls as text in the order they were made, until reset_player() clears it.
std::vector<std::string> seam_calls;

// These are static because the seam lambdas capture nothing and so have no bench object to read
// from.
int16_t ScriptBench::body = -1;
int32_t ScriptBench::take_hit_answer = -1;
int32_t ScriptBench::squished_answer = 0;
int32_t ScriptBench::hitscan_answers[3] = {0, 0, 0};
int16_t ScriptBench::hitscan_sprite = -1;
int32_t ScriptBench::sound_instances = 0;
int16_t ScriptBench::sound_owner = -1;
bool ScriptBench::use_tag_answer = false;
bool ScriptBench::saved_answer = false;
int32_t ScriptBench::hitscan_calls = 0;

// The compiler's work space for the source text. Being static, it remains valid after compile()
// returns, and each compile uses it again.
static char text_buffer[SCRIPT_TEXT_SIZE];

// The order matters: add_actor() uses the same number as an index here and into sectors, and
// bench_map() tags the sectors by it. The fifth room has its ceiling at the height of its floor,
// and the last one lies apart at x 40960, touching no other.
static const kit_room_t bench_rooms[] = {
    {0, 0, 8192, 8192, -32768, 0, 1, 2, 3},
    {8192, 0, 16384, 8192, -32768, 0, 1, 2, 3},
    {16384, 0, 24576, 8192, -32768, 0, 1, 2, 3},
    {0, 8192, 8192, 16384, -32768, 0, 1, 2, 3},
    {0, 16384, 8192, 20480, 0, 0, 1, 2, 3},
    {40960, 0, 45056, 4096, -32768, 0, 1, 2, 3},
};

static kit_map_t bench_map()
{
    kit_map_desc_t d{};
    for (const kit_room_t& r : bench_rooms)
    {
        d.rooms.push_back(r);
    }
    d.start_x = 1024;
    d.start_y = 1024;
    d.start_z = -9728;
    kit_map_t m = map_from_description(d);
    // The script conditions tell the rooms apart by these marks: lotag 1 for standing on water, 2
    // for being under it, and the ceiling flag for being outdoors.
    m.sectors[ROOM_POOL].lotag = 1;
    m.sectors[ROOM_TANK].lotag = 2;
    m.sectors[ROOM_COURT].ceiling_flags = 1;
    m.sectors[ROOM_DOOR].lotag = 20;
    return m;
}

void ScriptBench::SetUp()
{
    load_test_tables();
    clear_test_world();
    settings_reset();
    actors_reset();
    players_reset();
    script_tables_reset();
    sound_table_reset();
    script_compile_reset();
    script_run_reset();
    script_seams_reset();
    script_context_reset();
    picture_class_reset();
    spawn_reset();
    motion_reset();
    movement_reset();
    // A fixed seed makes conditions that depend on chance come out the same in every run.
    random_seed = 1;

    // Loaded only after the resets, which would otherwise wipe it. If loading fails, the assertion
    // leaves SetUp() here and no body is made.
    ASSERT_TRUE(load_test_map(bench_map()));
    set_test_tile(TEST_ACTOR, 32, 32);
    set_test_tile(PICTURE_PLAYER, 32, 64);

    body = create_sprite(ROOM_YARD, 1024, 1024, 0, PICTURE_PLAYER, 0, 42, 36, 0, 0, 0, -1,
                         STATUS_PLAYERS);
    // Needs the body's number, so it comes after the sprite is created.
    reset_player();
}

// Restores player 0, his body and the prepared answers. The settings, the other players and the
// installed seams are left as they are.
void ScriptBench::reset_player()
{
    set_sprite_position(body, 1024, 1024, 0);
    sprites[body].owner = body;
    sprites[body].tile = PICTURE_PLAYER;
    sprites[body].aux = 100;
    sprites[body].cstat = 257;
    sprites[body].scale_x = 42;
    sprites[body].scale_y = 36;
    // The whole record is blanked first, so a field that a case changed cannot leak into the next.
    // The sprite links then need -1, because the blank value 0 would be a real sprite number.
    players[0] = player_rec{};
    player_rec& p = players[0];
    p.body_sprite = body;
    p.pos_x = 1024;
    p.pos_y = 1024;
    p.pos_z = -9728;
    p.sector = ROOM_YARD;
    p.holo_sprite = -1;
    p.view_sprite = -1;
    p.stomp_target = -1;
    seam_calls.clear();
    take_hit_answer = -1;
    squished_answer = 0;
    hitscan_answers[0] = hitscan_answers[1] = hitscan_answers[2] = 0;
    hitscan_sprite = -1;
    sound_instances = 0;
    sound_owner = -1;
    tic_input[0] = input_rec{};
    use_tag_answer = false;
    saved_answer = false;
    hitscan_calls = 0;
}

// Puts the shared state back, so that later tests in the same process do not inherit the seams,
// the map or the script.
void ScriptBench::TearDown()
{
    script_seams_reset();
    motion_reset();
    movement_reset();
    script_run_reset();
    clear_test_world();
    settings_reset();
    actors_reset();
    players_reset();
    script_tables_reset();
    script_compile_reset();
    tables_reset();
}

void ScriptBench::compile(const std::string& source)
{
    // The directory must last until the script has been read, so it is held for the whole
    // function.
    temp_dir_t dir;
    write_text(dir.file("GAME.CON"), source + "\r\n");
    archive_reset();
    set_game_dir(dir.path.c_str());
    // The earlier script is dropped, so each compile replaces the last one and never adds to it.
    script_compile_reset();
    script_tables_reset();
    sound_table_reset();
    // The compiler's messages are held back and shown only if the compile fails; otherwise they
    // would mix with the test output.
    testing::internal::CaptureStdout();
    int result = script_compile_file("GAME.CON", text_buffer, 0);
    std::string out = testing::internal::GetCapturedStdout();
    archive_reset();
    set_game_dir("");
    // Set after the resets and the compile, so that neither can change these two limits.
    max_player_health = 100;
    max_ammo[1] = 50;
    // A failed assertion returns from compile() only; the calling test goes on and has to notice
    // for itself.
    ASSERT_EQ(result, 0) << out;
}

void ScriptBench::compile_actor(const std::string& body_text, const std::string& states)
{
    // The states stand ahead of the actor, so they are already defined when its code names them.
    compile(states + "\nactor 1000 " + body_text + "\nenda");
}

int16_t ScriptBench::add_actor(int16_t picture, int16_t room)
{
    const kit_room_t& r = bench_rooms[room];
    // In the yard the actor stands at (2048, 2048), clear of the body at (1024, 1024) and at angle
    // 256 from it. Elsewhere it takes the middle: a room from (8192, 0) to (16384, 8192) gives
    // (12288, 4096).
    int32_t x = room == ROOM_YARD ? 2048 : (r.x0 + r.x1) / 2;
    int32_t y = room == ROOM_YARD ? 2048 : (r.y0 + r.y1) / 2;
    int16_t i = create_sprite(room, x, y, sectors[room].floor_height, picture, 0, 32, 32, 0, 0, 0,
                              -1, STATUS_ACTORS);
    sprites[i].owner = i;
    return i;
}

std::string ScriptBench::run(int16_t sprite, int32_t tics, int32_t distance)
{
    testing::internal::CaptureStdout();
    for (int32_t t = 0; t < tics; t++)
    {
        // Cleared for each tic, so after the run it holds the count of the last tic only.
        hitscan_calls = 0;
        // The distance is passed on as given and not measured, so a case can claim 16385 while the
        // actor stands close to the player.
        actor_run_script(sprite, 0, distance);
    }
    return testing::internal::GetCapturedStdout();
}

static void note(const std::string& line)
{
    seam_calls.push_back(line);
}

static std::string n(int32_t v)
{
    return std::to_string(v);
}

void ScriptBench::record_seams()
{
    script_seams_t& s = script_seams;
    s.shoot = [](int16_t sprite, int16_t picture) { note("shoot " + n(picture) + " from " + n(sprite)); };
    s.drop_weapon = [](int16_t player) { note("drop weapon " + n(player)); };
    // Read when the script calls, not when the seam is installed, so a case may still change the
    // answer after record_seams().
    s.take_hit = [](int16_t) { return take_hit_answer; };
    s.check_squished = [](int16_t, int16_t) { return squished_answer; };
    s.radius_damage = [](int16_t sprite, int32_t r, int32_t d1, int32_t d2, int32_t d3, int32_t d4) {
        note("radius " + n(sprite) + " " + n(r) + " " + n(d1) + " " + n(d2) + " " + n(d3) + " " +
             n(d4));
    };
    s.spawn_guts = [](int16_t sprite, int16_t picture, int32_t count, int16_t player) {
        note("guts " + n(picture) + " x" + n(count) + " at " + n(sprite) + " for " + n(player));
    };
    s.spawn_pieces_1233 = [](int16_t sprite, int32_t count) { note("money " + n(count) + " at " + n(sprite)); };
    s.spawn_pieces_4410 = [](int16_t sprite, int32_t count) { note("mail " + n(count) + " at " + n(sprite)); };
    s.spawn_pieces_4460 = [](int16_t sprite, int32_t count) { note("paper " + n(count) + " at " + n(sprite)); };
    s.add_ammo = [](int16_t weapon, int16_t player, int32_t amount) {
        note("ammo " + n(weapon) + " +" + n(amount) + " for " + n(player));
    };
    s.give_weapon = [](int16_t player, int16_t weapon) {
        note("weapon " + n(weapon) + " for " + n(player));
    };
    s.hitscan_distance_from_sprite = [](int16_t, int16_t* hit) {
        *hit = hitscan_sprite;
        // Successive calls in a tic take answers 0, 1 and 2, and a fourth would start again at 0.
        return hitscan_answers[hitscan_calls++ % 3];
    };
    s.knock_player_view = [](int16_t player) { note("knock " + n(player)); };
    s.set_player_palette = [](int16_t player) { note("palette " + n(player)); };
    s.pick_player_start = [](int16_t player) {
        note("start " + n(player));
        // Moves the player to a spot that differs from the one reset_player() uses, so a test can
        // see that the start was really taken.
        players[player].pos_x = 3000;
        players[player].pos_y = 3100;
        players[player].pos_z = -9728;
    };
    s.reset_player_weapons = [](int16_t player) { note("weapons reset " + n(player)); };
    s.reset_player_inventory = [](int16_t player) { note("inventory reset " + n(player)); };
    s.run_sector_mechanism = [](int16_t sector, int16_t sprite) {
        note("mechanism " + n(sector) + " by " + n(sprite));
    };
    s.is_use_sector_tag = [](int16_t) { return use_tag_answer; };
    s.wake_respawn_points = [](int16_t tag) { note("respawn " + n(tag)); };
    s.sound_play_sprite = [](int16_t sound, int16_t sprite) -> int32_t {
        note("sound " + n(sound) + " at " + n(sprite));
        return 1;
    };
    s.sound_stop = [](int16_t sound) { note("stop " + n(sound)); };
    s.sound_instance_count = [](int16_t) { return sound_instances; };
    s.sound_first_owner = [](int16_t) { return sound_owner; };
    s.show_player_quote = [](int16_t quote, int16_t player, bool force) {
        note("quote " + n(quote) + " to " + n(player) + (force ? " forced" : ""));
    };
    s.set_menu = [](int32_t menu) { note("menu " + n(menu)); };
    s.set_camera_distance = [](int32_t distance, int32_t) { note("camera " + n(distance)); };
    s.game_was_saved = []() { return saved_answer; };
}
