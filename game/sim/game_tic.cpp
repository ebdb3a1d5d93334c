// The order of one game tic's simulation.
#include "game/sim/game_tic.h"

#include "Engine/src/tables.h"
#include "game/loop/settings.h"

int16_t tic_random = 0;
game_tic_seams_t game_tic_seams;

static void run(void (*routine)())
{
    if (routine != nullptr)
    {
        routine();
    }
}

static void run(void (*routine)(int16_t), int16_t player)
{
    if (routine != nullptr)
    {
        routine(player);
    }
}

void simulate_game_tic()
{
    const game_tic_seams_t& t = game_tic_seams;
    bool paused = game_settings.tic_pause != 0;
    if (!paused)
    {
        tic_random = static_cast<int16_t>(engine_random());
        run(t.update_followers);
    }
    // The count bounds a damaged chain that loops.
    int32_t n = 0;
    for (int16_t p = player_chain_head; p >= 0 && p < MAX_PLAYERS && n < MAX_PLAYERS;
         p = player_chain_next[p], n++)
    {
        run(t.special_action_input, p);
        if (!paused)
        {
            run(t.process_player_tic, p);
            run(t.player_sector_checks, p);
        }
    }
    if (paused)
    {
        return;
    }
    run(t.update_sleepers);
    run(t.update_projectiles);
    run(t.update_transporters);
    run(t.update_player_sprites);
    run(t.update_fallers);
    run(t.update_misc);
    run(t.update_actors);
    run(t.update_effectors);
    run(t.update_standables);
    run(t.step_height_animations);
    run(t.update_sound_spots);
}

void simulate_second_tic_services()
{
    run(game_tic_seams.animate_wall_pictures);
    run(game_tic_seams.cycle_shades);
    run(game_tic_seams.sound_update_positions);
}

void game_tic_reset()
{
    tic_random = 0;
    game_tic_seams = game_tic_seams_t{};
}
