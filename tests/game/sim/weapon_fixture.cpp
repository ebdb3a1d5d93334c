/*
 * Builds a fresh game world for each weapon test and records the sounds that firing asks for. The
 * sample archive is written once for the suite. Each set-up then resets the game modules, opens
 * the archive, compiles the script, loads the art and map, and connects the sound seams to a
 * shared log. Tests place players and targets, run tics, then count sprites or filter the log.
 * Everything works on the game's global state, so a set-up must come before the helpers are used.
 */
#include "tests/game/sim/weapon_fixture.h"

#include <cstdio>

#include "Engine/src/archive.h"
#include "Engine/src/geometry.h"
#include "Engine/src/map.h"
#include "Engine/src/sys/paths.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/front/text.h"
#include "game/loop/settings.h"
#include "game/script/script_compile.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/debris.h"
#include "game/sim/game_tic.h"
#include "game/sim/health.h"
#include "game/sim/level_tables.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_install.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_seams.h"
#include "game/sim/spawn.h"
#include "game/sim/switches.h"
#include "game/sim/weapons.h"
#include "game/sim/weapons_install.h"
#include "tests/game/sim/player_fixture.h"
#include "tests/sample_archive.h"
#include "tests/test_support.h"
#include "tools/datakit/kit_weapons.h"

std::vector<std::string> weapon_events;

static temp_dir_t* archive_dir = nullptr;
static char script_text[SCRIPT_TEXT_SIZE];

// Both numbers go to every format. "play %d" reads only the first, and printf functions ignore
// surplus arguments.
static void log_event(const char* format, int32_t a, int32_t b)
{
    char line[64];
    std::snprintf(line, sizeof(line), format, a, b);
    weapon_events.push_back(line);
}

void WeaponBench::SetUpTestSuite()
{
    archive_dir = new temp_dir_t;
    write_sample_archive(archive_dir->file("sample.grp"));
}

void WeaponBench::TearDownTestSuite()
{
    delete archive_dir;
    archive_dir = nullptr;
}

// Tests also call this themselves to start over midway, sometimes without a TearDown in between,
// so the resets must cope with whatever state the last run left.
void WeaponBench::SetUp()
{
    player_fixture_reset();
    weapons_reset();
    health_reset();
    debris_reset();
    switches_reset();
    sector_ops_reset();
    sector_seams_reset();
    spawn_reset();
    picture_class_reset();
    level_tables_reset();
    script_seams_reset();
    text_reset();
    weapon_events.clear();

    archive_reset();
    set_game_dir(archive_dir->path.c_str());
    // A failed ASSERT leaves only this function. When a test has called SetUp itself, its body
    // carries on with a half-built world.
    ASSERT_EQ(open_archive(archive_dir->file("sample.grp").c_str()), 0);
    script_compile_reset();
    script_tables_reset();
    sound_table_reset();
    testing::internal::CaptureStdout();
    script_compile("GAME.CON", script_text, 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(load_art_header("tiles000.art"), 0);
    int32_t x, y, z;
    int16_t angle, sector;
    ASSERT_EQ(load_map("RANGE.MAP", &x, &y, &z, &angle, &sector), 0);
    // The map's own sprites are released so that count_sprites and the aim searches meet only what
    // a test puts there.
    for (int16_t i = 0; i < SPRITE_LIMIT; i++)
    {
        if (sprites[i].status != FREE_LIST)
        {
            release_sprite(i);
        }
    }

    install_sector_logic();
    install_weapon_routines();
    is_enemy_seam = is_enemy;
    // Assigning an empty struct first drops hooks left by the install calls above or by an earlier
    // test, so only those named here are set.
    sector_seams = sector_seams_t{};
    sector_seams.spawn_sprite = spawn_sprite;
    sector_seams.is_enemy_picture = is_enemy_picture;
    sector_seams.shoot = shoot;
    sector_seams.spawn_guts = spawn_guts;
    weapon_seams = weapon_seams_t{};
    weapon_seams.sound_play_sprite = [](int16_t sound, int16_t sprite)
    {
        log_event("sound %d @%d", sound, sprite);
        return 1;
    };
    weapon_seams.sound_play_at = [](int16_t sound, int16_t sprite, int32_t, int32_t, int32_t)
    {
        log_event("sound %d @%d", sound, sprite);
        return 1;
    };
    weapon_seams.sound_play = [](int16_t sound) { log_event("play %d", sound, 0); };
    weapon_seams.sound_stop_sprite = [](int16_t sound, int16_t sprite) { log_event("stop %d @%d", sound, sprite); };
    game_settings.skill = 1;
}

void WeaponBench::TearDown()
{
    weapons_reset();
    player_tic_reset();
    game_tic_reset();
    script_seams_reset();
    sector_seams_reset();
    spawn_reset();
    movement_reset();
    // The art file is closed before the archive's handles go.
    tiles_reset();
    archive_reset();
    set_game_dir("");
}

int16_t WeaponBench::put_player(int16_t p, int32_t x, int32_t y, int16_t angle, int16_t sector)
{
    int16_t body = place_test_player(p, sector, x, y, angle);
    // On a player's body vel_y holds the player number, not a speed.
    sprites[body].vel_y = p;
    players[p].aim_assist = 1;
    return body;
}

// The weapon indexes the arrays unchecked, so it must be a valid number. Step 0 means no firing
// sequence is under way.
void WeaponBench::arm(int16_t p, int16_t weapon, int16_t ammo)
{
    player_rec& pl = players[p];
    pl.weapon = weapon;
    pl.has_weapon[weapon] = 1;
    pl.ammo[weapon] = ammo;
    pl.weapon_raise = 0;
    pl.weapon_step = 0;
    pl.lowered_weapon = -1;
}

// The sector is not worked out from x and y, so the caller must pass the one that contains the
// point.
int16_t WeaponBench::add_target(int32_t x, int32_t y, int16_t health, int16_t sector)
{
    int32_t floor = floor_height_at(sector, x, y);
    int16_t t = create_sprite(sector, x, y, floor, RANGE_TARGET_PICTURE, 0, 40, 40, 1024, 0, 0, 0, STATUS_ACTORS);
    sprites[t].cstat = static_cast<int16_t>(SPRITE_BLOCKS | SPRITE_HITSCAN);
    sprites[t].aux = health;
    sprites[t].owner = t;
    sprites[t].clipdist = 32;
    // -1 marks a target not yet hit, which keeps it distinct from a hit of 0 damage.
    actors[t].hit_damage = -1;
    return t;
}

void WeaponBench::tics(int16_t p, const input_rec& in, int32_t n)
{
    run_player_tics(p, in, n);
}

int32_t WeaponBench::count_sprites(int16_t picture, int16_t status)
{
    int32_t n = 0;
    for (const sprite_rec& s : sprites)
    {
        // Slots on the free list are skipped even if their old tile still matches.
        n += s.status != FREE_LIST && s.tile == picture && (status < 0 || s.status == status);
    }
    return n;
}

std::vector<std::string> WeaponBench::events(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& e : weapon_events)
    {
        // End the prefix with a space to match a whole number: "sound 5 " leaves out "sound 50
        // @12", which "sound 5" would let in.
        if (e.compare(0, prefix.size(), prefix) == 0)
        {
            out.push_back(e);
        }
    }
    return out;
}
