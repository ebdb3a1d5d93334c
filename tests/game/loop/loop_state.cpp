/*
 * Puts the global state that the loop, game tic and timer tests share back to a known start, and
 * links players into the chain a test plays with. Tests here reset first, then build the chain.
 */
#include "tests/game/loop/loop_state.h"

#include "Engine/src/display/timer.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/sys/hooks.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "game/loop/input_fifo.h"
#include "game/loop/main_loop.h"
#include "game/loop/net_sync.h"
#include "game/loop/packets.h"
#include "game/loop/prediction.h"
#include "game/loop/trace.h"
#include "game/loop/settings.h"
#include "game/sim/actors.h"
#include "game/sim/bots.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/player.h"
#include "game/loop/startup.h"
#include "game/loop/timer_service.h"

void reset_loop_state()
{
    settings_reset();
    players_reset();
    actors_reset();
    world_reset();
    interpolation_reset();
    game_tic_reset();
    bots_reset();
    input_fifo_reset();
    // Assigning a fresh value drops the callbacks an earlier test installed, which would otherwise
    // run in the next one.
    input_services = input_services_t{};
    loop_services = loop_services_t{};
    main_loop_reset();
    packets_reset();
    net_sync_reset();
    prediction_reset();
    run_hook_reset();
    startup_reset();
    keyboard_clear_keys();
    random_seed = 0;
    timer_reset();
    // As at start-up: the page flip runs the timer service.
    set_timer_service_hook(timer_service);
    game_clock = 0;
    for (player_rec& p : players)
    {
        p.view_sprite = -1;
    }
}

void set_chain(std::initializer_list<int16_t> order, int16_t net_players)
{
    int16_t prev = -1;
    // Clearing every link first ends the chain at its last player and leaves no links of a longer,
    // earlier chain.
    for (int16_t& next : player_chain_next)
    {
        next = -1;
    }
    for (int16_t p : order)
    {
        // {0, 1} gives head 0, then 0 links to 1, and 1 keeps -1. An empty order leaves the head
        // unchanged.
        if (prev < 0)
        {
            player_chain_head = p;
        }
        else
        {
            player_chain_next[prev] = p;
        }
        prev = p;
    }
    game_settings.player_count = static_cast<int32_t>(order.size());
    // Independent of the chain's length: {0, 1} with 1 chains two players but counts one.
    net_player_count = net_players;
}
