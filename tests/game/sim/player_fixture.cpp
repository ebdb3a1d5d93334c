/*
 * Resets the simulation, builds small worlds out of flat rooms, stands a player in one and drives
 * that player with fixed input. The order matters: reset first, then build the rooms, then place
 * the player, because placing reads the sector's floor and ceiling, and only then run tics.
 * Everything passes through the global sprite, actor, sector, player and input arrays, so the
 * helpers keep no state of their own.
 */
#include "tests/game/sim/player_fixture.h"

#include "Engine/src/geometry.h"
#include "Engine/src/tables.h"
#include "Engine/src/tiles.h"
#include "Engine/src/world.h"
#include "game/script/motion.h"
#include "game/script/script_context.h"
#include "game/script/script_tables.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/game_tic.h"
#include "game/sim/movement.h"
#include "game/sim/player.h"
#include "game/sim/player_tic.h"
#include "tests/Engine/src/clip_fixture.h"

void player_fixture_reset()
{
    load_test_tables();
    clear_test_world();
    settings_reset();
    script_tables_reset();
    players_reset();
    actors_reset();
    game_tic_reset();
    player_tic_reset();
    movement_reset();
    motion_reset();
    script_context_reset();
    // A fixed seed makes the random draws repeat, so tests with chance in them give the same
    // result on each run.
    random_seed = 1;
}

int16_t place_test_player(int16_t p, int16_t sector, int32_t x, int32_t y, int16_t angle)
{
    int32_t floor = floor_height_at(sector, x, y);
    int16_t body = add_test_sprite(sector, x, y, floor, 257, 64, angle);
    move_sprite_to_status(body, STATUS_PLAYERS);
    sprite_rec& s = sprites[body];
    s.tile = PICTURE_PLAYER;
    s.scale_x = 42;
    s.scale_y = 36;
    s.aux = 100;
    s.owner = body;
    // A size already set by the loaded tables is kept.
    if (tile_width[PICTURE_PLAYER] == 0)
    {
        set_test_tile(PICTURE_PLAYER, 40, 72);
    }
    actors[body] = actor_rec{};
    actors[body].floor_z = floor;
    actors[body].ceiling_z = sectors[sector].ceiling_height;
    actors[body].stay_sector = -1;

    player_rec& r = players[p];
    r = player_rec{};
    r.body_sprite = body;
    r.pos_x = r.last_x = r.safe_x = x;
    r.pos_y = r.last_y = r.safe_y = y;
    // Heights grow downward: over a floor at 0 the eye is at -10240.
    r.pos_z = r.prev_z = floor - 10240;
    r.angle = r.prev_angle = angle;
    r.sector = sector;
    r.horizon = r.prev_horizon = 100;
    r.on_ground = 1;
    r.air_left = 390;
    // 0 is a valid sprite number, so a link to no sprite has to be -1.
    r.view_sprite = -1;
    r.holder_sprite = -1;
    r.surface_sprite = -1;
    r.holo_sprite = -1;
    r.stomp_target = -1;
    r.access_sprite = -1;
    r.lowered_weapon = -1;
    r.recheck_weapon = -1;
    r.last_health = 100;
    r.weapon = 1;
    return body;
}

void run_player_tics(int16_t p, const input_rec& in, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
    {
        tic_input[p] = in;
        process_player_tic(p);
    }
}

input_rec test_input(int16_t vel_x, int16_t vel_y, uint32_t bits, int8_t turn, int8_t look)
{
    input_rec in{};
    in.vel_x = vel_x;
    in.vel_y = vel_y;
    in.bits = bits;
    in.turn = turn;
    in.look = look;
    return in;
}

void build(world_t w)
{
    switch (w)
    {
    case world_t::flat:
        add_flat_room(0, 0, 16384, 4096, -32768, 0);
        break;
    case world_t::steps:
        add_flat_room(0, 0, 2048, 4096, -32768, 0);
        // The first rise is 4096, the second 10240 - 4096 = 6144.
        add_flat_room(2048, 0, 4096, 4096, -32768, -4096);
        add_flat_room(4096, 0, 6144, 4096, -32768, -10240);
        break;
    case world_t::duct:
        add_flat_room(0, 0, 2048, 4096, -32768, 0);
        // The passage is lower than the standing eye height of 10240.
        add_flat_room(2048, 0, 4096, 4096, -7168, 0);
        add_flat_room(4096, 0, 6144, 4096, -32768, 0);
        break;
    case world_t::pool:
        sectors[add_flat_room(0, 0, 4096, 4096, -32768, 0)].lotag = 2;
        break;
    case world_t::wading:
        sectors[add_flat_room(0, 0, 4096, 4096, -32768, 0)].lotag = 1;
        break;
    case world_t::drop:
        add_flat_room(0, 0, 2048, 4096, -65536, 0);
        add_flat_room(2048, 0, 8192, 4096, -65536, 16384);
        break;
    case world_t::slope:
    {
        int16_t s = add_flat_room(0, 0, 8192, 4096, -65536, 0);
        // The OR keeps the room's other floor flags.
        sectors[s].floor_flags = static_cast<int16_t>(sectors[s].floor_flags | SURFACE_SLOPED);
        sectors[s].floor_slope = -512;
        break;
    }
    }
    // Linking comes after the last room, so that rooms sharing an edge, such as x 2048 in steps,
    // are both there to be joined.
    link_portals();
}
