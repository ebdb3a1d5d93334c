#include "tests/game/sim/effector_fixture.h"

#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/local_input.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/effectors.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/spawn.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"
#include "tools/datakit/kit_effector_map.h"

std::vector<std::string> Effectors::calls;
int32_t Effectors::quake_counter = 0;
// The largest int32_t: by default no player is near.
int32_t Effectors::nearest_distance = 0x7FFFFFFF;
int32_t Effectors::hit_picture = -1;
bool Effectors::ceiling_animated = false;

static void note(const std::string& name, int32_t a, int32_t b = 0)
{
    // Entries have the form "name a b", with b 0 when it is not given. Killing player 0 is logged
    // as "kill 0 0", the text a test has to look for.
    Effectors::calls.push_back(name + " " + std::to_string(a) + " " + std::to_string(b));
}

static void install_recording_seams()
{
    effector_seams_t& s = effector_seams;
    // The player found is always number 0; only the distance can be set.
    s.nearest_player = [](int16_t, int32_t* d) -> int16_t
    {
        *d = Effectors::nearest_distance;
        return 0;
    };
    s.quick_kill_player = [](int16_t p) { note("kill", p); };
    s.shoot = [](int16_t i, int16_t picture) { note("shoot", picture, sprites[i].lotag); };
    s.take_hit = [](int16_t) { return Effectors::hit_picture; };
    s.spawn_guts_down = [](int16_t, int16_t picture, int32_t count, int16_t)
    { note("guts", picture, count); };
    s.spawn_scrap = [](int16_t, int32_t count) { note("scrap", count); };
    s.find_ceiling_animation = [](int16_t) -> int32_t
    { return Effectors::ceiling_animated ? 0 : -1; };
    s.sector_sound_trigger = [](int16_t sector, int16_t) -> int32_t
    {
        note("sector_sound", sector);
        return -1;
    };
    s.trigger_sector = [](int16_t sector, int16_t) { note("trigger", sector); };
    // Logs the request and reports success, so the caller goes on as if the elevator had warped.
    s.try_warp_elevator = [](int16_t, int32_t d)
    {
        note("warp", d);
        return true;
    };
    s.fire_activators = [](int16_t tag, int16_t) { note("fire", tag); };
    s.toggle_force_fields = [](int16_t, int16_t tag) { note("fields", tag); };
    s.sound_play_sprite = [](int16_t sound, int16_t) -> int32_t
    {
        note("sound", sound);
        return 1;
    };
    s.sound_is_playing = [](int16_t) { return false; };
    s.sound_stop_sprite = [](int16_t sound, int16_t) { note("stop", sound); };
    s.show_player_quote = [](int16_t quote, int16_t p) { note("quote", quote, p); };
    s.flash_player_view = [](int16_t p, int32_t amount) { note("flash", p, amount); };
    // The effectors write the quake time through this pointer, so it lands in the fixture's
    // counter, where a test can read it.
    s.earthquake_time = &Effectors::quake_counter;
}

void Effectors::SetUp()
{
    player_fixture_reset();
    spawn_reset();
    interpolation_reset();
    level_tables_reset();
    picture_class_reset();
    local_input_reset();
    effectors_reset();
    calls.clear();
    quake_counter = 0;
    nearest_distance = 0x7FFFFFFF;
    hit_picture = -1;
    ceiling_animated = false;
    // If the map fails to load, the assertion leaves SetUp at once, before spawning, and the
    // test's body is not run.
    ASSERT_TRUE(load_test_map(kit_effector_map()));
    for (int16_t i = 0; i < SPRITE_LIMIT; i++)
    {
        if (sprites[i].status != FREE_LIST)
        {
            spawn_sprite(-1, i);
        }
    }
    // The viewer's body, on which the quake's sound plays: the map's first sprite.
    players[0].body_sprite = 0;
    install_recording_seams();
}

void Effectors::TearDown()
{
    effectors_reset();
    player_fixture_reset();
    spawn_reset();
    interpolation_reset();
    local_input_reset();
}

int16_t Effectors::sector_of(int16_t kind)
{
    static int16_t cache[256];
    static bool filled = false;
    if (!filled)
    {
        for (int16_t k = 0; k < 256; k++)
        {
            // A static array starts as zeros, and 0 is a valid sector number, so kinds without a
            // sector have to be marked with -1.
            cache[k] = -1;
        }
        for (int16_t kind_k : KIT_EFFECTOR_KINDS)
        {
            cache[kind_k] = kit_effector_sector(kind_k);
        }
        // Kind 1 has no sector of its own and shares that of kind 0. This has to follow the loop
        // that fills in entry 0.
        cache[1] = cache[0];
        cache[14] = kit_effector_sector(14);
        filled = true;
    }
    return kind >= 0 && kind < 256 ? cache[kind] : static_cast<int16_t>(-1);
}

int16_t Effectors::effector(int16_t kind)
{
    int16_t sector = sector_of(kind);
    for (int16_t i = status_list_head[STATUS_EFFECTORS]; i >= 0; i = status_list_next[i])
    {
        // Both the kind and its sector have to match, so a sprite with the same tag in another
        // sector is passed over.
        if (sprites[i].lotag == kind && sprites[i].sector == sector)
        {
            return i;
        }
    }
    return -1;
}

void Effectors::run(int32_t n)
{
    for (int32_t k = 0; k < n; k++)
    {
        // Each step draws a new tic_random before the update, so the effectors see a different
        // value from step to step and the seed moves on.
        tic_random = static_cast<int16_t>(engine_random());
        update_effectors();
    }
}

int16_t Effectors::stand_player(int16_t sector, int32_t x, int32_t y)
{
    return place_test_player(0, sector, x, y, 0);
}

int16_t Effectors::put_sprite(int16_t sector, int32_t x, int32_t y, int32_t z, int16_t picture,
                              int16_t status)
{
    int16_t i = add_test_sprite(sector, x, y, z, 0);
    move_sprite_to_status(i, status);
    sprites[i].tile = picture;
    // Clears what an earlier user of this number left behind. The floor and ceiling have to be set
    // after it, or they would be wiped too.
    actors[i] = actor_rec{};
    actors[i].floor_z = sectors[sector].floor_height;
    actors[i].ceiling_z = sectors[sector].ceiling_height;
    return i;
}

void Effectors::quiet_fires()
{
    // Releases at most one sprite for each of these kinds, so that they add nothing to the log or
    // the world. A kind that is absent gives -1 and is skipped.
    for (int16_t kind : {35, 130, 131})
    {
        int16_t i = effector(kind);
        if (i >= 0)
        {
            release_sprite(i);
        }
    }
}
