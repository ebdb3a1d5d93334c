/*
 * Puts the game into a known state and swaps the calls the status-list updates make outward for
 * lambdas that write text into one shared log. A test calls actor_fixture_reset first, then loads
 * a map, puts the player and places sprites, and only then runs tics. Hits travel through the
 * actor records: queue_hit writes one and apply_queued_hit uses it up when an update asks for it.
 * The counting and finding helpers read the sprite arrays directly, so they see the world as the
 * last tic left it.
 */
#include "tests/game/sim/actor_fixture.h"

#include <gtest/gtest.h>

#include "Engine/src/geometry.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "audio/sound_table.h"
#include "game/config/config.h"
#include "game/loop/level.h"
#include "game/loop/settings.h"
#include "game/script/script_run.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_seams.h"
#include "game/sim/spawn.h"
#include "game/sim/switches.h"
#include "tests/Engine/src/clip_fixture.h"
#include "tests/game/sim/player_fixture.h"

std::vector<std::string> actor_events;

static void log_event(const std::string& e)
{
    actor_events.push_back(e);
}

// The sprite number goes last in an event, so that a prefix such as "shoot 1625" selects by kind
// and picture whichever sprite asked.
static std::string at(int16_t sprite)
{
    return " @" + std::to_string(sprite);
}

int32_t apply_queued_hit(int16_t sprite)
{
    actor_rec& a = actors[sprite];
    // A negative damage means nothing is queued; a queued damage of 0 still counts as a hit and
    // returns its picture.
    if (a.hit_damage < 0)
    {
        return -1;
    }
    // Strength 30 with a hit of 12 leaves 18. Nothing stops at zero: strength 5 becomes -7.
    sprites[sprite].aux = static_cast<int16_t>(sprites[sprite].aux - a.hit_damage);
    // Marks the hit as used, so a second call before the next queue_hit returns -1 and takes no
    // more strength.
    a.hit_damage = -1;
    return a.hit_picture;
}

void actor_fixture_reset()
{
    player_fixture_reset();
    sector_ops_reset();
    interpolation_reset();
    switches_reset();
    level_tables_reset();
    level_reset();
    spawn_reset();
    picture_class_reset();
    sector_seams_reset();
    sound_table_reset();
    script_run_reset();
    actor_updates_reset();
    actor_events.clear();
    // The tic's sounds go nowhere: no effect manager is open.
    FXDevice = 1;
    // The seams are filled after all the resets above, so that no reset can undo them.
    install_actor_updates();
    is_enemy_seam = is_enemy;
    sector_seams.spawn_sprite = spawn_sprite;
    actor_update_seams.take_hit = apply_queued_hit;
    actor_update_seams.radius_damage = [](int16_t s, int32_t r, int32_t d1, int32_t d2, int32_t d3,
                                          int32_t d4) {
        log_event("blast " + std::to_string(r) + " " + std::to_string(d1) + " " + std::to_string(d2) +
                  " " + std::to_string(d3) + " " + std::to_string(d4) + at(s));
    };
    actor_update_seams.spawn_scrap = [](int16_t s, int32_t n) {
        log_event("scrap " + std::to_string(n) + at(s));
    };
    actor_update_seams.shoot = [](int16_t s, int16_t picture) {
        log_event("shoot " + std::to_string(picture) + at(s));
    };
    actor_update_seams.give_weapon = [](int16_t p, int16_t w) {
        log_event("weapon " + std::to_string(w) + " p" + std::to_string(p));
    };
    actor_update_seams.quick_kill_player = [](int16_t p) { log_event("kill p" + std::to_string(p)); };
    actor_update_seams.set_player_palette = [](int16_t p) {
        log_event("palette p" + std::to_string(p));
    };
    actor_update_seams.limit_decal = [](int16_t s) { log_event("decal" + at(s)); };
    actor_update_seams.bounce_off_slope = [](int16_t s) { log_event("bounce" + at(s)); };
    // Gives tiles 1 to 4999 a size of 32 by 32; tile 0 is left as it is.
    for (int16_t t = 1; t < 5000; t++)
    {
        set_test_tile(t, 32, 32);
    }
}

void load_actor_map()
{
    // A failed assertion returns from this function only: the scan is skipped, but the calling
    // test goes on.
    ASSERT_TRUE(load_test_map(kit_actor_map()));
    prelevel_scan(0);
}

int16_t put_actor_player(int16_t sector, int32_t x, int32_t y, int16_t angle)
{
    int16_t body = place_test_player(0, sector, x, y, angle);
    sprites[body].vel_y = 0;
    players[0].tracked_sprite = -1;
    // A chain of one: the head is player 0 and -1 ends the list.
    player_chain_head = 0;
    player_chain_next[0] = -1;
    game_settings.player_count = 1;
    view_player = 0;
    my_player = 0;
    return body;
}

int16_t place_sprite(int16_t picture, int16_t sector, int32_t x, int32_t y, int32_t z, int16_t lotag,
                     int16_t hitag)
{
    int16_t i = add_test_sprite(sector, x, y, z, 0);
    sprite_rec& s = sprites[i];
    // Picture, tags and scale must be in place before spawn_sprite, which sets the sprite up by
    // its picture and may then change them.
    s.tile = picture;
    s.lotag = lotag;
    s.hitag = hitag;
    s.scale_x = 32;
    s.scale_y = 32;
    return spawn_sprite(-1, i);
}

void queue_hit(int16_t sprite, int16_t picture, int16_t damage)
{
    // There is room for one hit per sprite: a second call before the first is applied replaces it.
    actors[sprite].hit_picture = picture;
    actors[sprite].hit_damage = damage;
}

void run_tics(int32_t n, const input_rec& in)
{
    for (int32_t i = 0; i < n; i++)
    {
        // The record is written again before each tic, so every tic starts from the same input
        // whatever the last one did to it.
        tic_input[0] = in;
        tic_counter++;
        simulate_game_tic();
    }
}

int32_t count_list(int16_t list)
{
    int32_t n = 0;
    // The count limit ends the walk even if broken links form a ring.
    for (int16_t k = status_list_head[list]; k >= 0 && n < SPRITE_LIMIT; k = status_list_next[k])
    {
        n++;
    }
    return n;
}

int32_t count_picture(int16_t picture)
{
    int32_t n = 0;
    for (int16_t k = 0; k < SPRITE_LIMIT; k++)
    {
        // The comparison adds 0 or 1. A freed slot may still hold its old tile, hence the status
        // test.
        n += sprites[k].status != FREE_LIST && sprites[k].tile == picture;
    }
    return n;
}

int16_t find_picture(int16_t picture)
{
    // First means the lowest slot number, which need not be the oldest sprite.
    for (int16_t k = 0; k < SPRITE_LIMIT; k++)
    {
        if (sprites[k].status != FREE_LIST && sprites[k].tile == picture)
        {
            return k;
        }
    }
    return -1;
}

std::vector<std::string> actor_events_starting(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& e : actor_events)
    {
        // An event shorter than the prefix compares unequal and is left out; an empty prefix
        // selects the whole log.
        if (e.compare(0, prefix.size(), prefix) == 0)
        {
            out.push_back(e);
        }
    }
    return out;
}

void ActorTest::SetUp()
{
    actor_fixture_reset();
}

void ActorTest::TearDown()
{
    // The event log is not cleared here; the next SetUp does that.
    config_reset();
    actor_updates_reset();
    game_tic_reset();
}
