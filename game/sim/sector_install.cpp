// The sector logic's routines in the other modules' seams.
#include "game/sim/sector_install.h"

#include "game/script/script_seams.h"
#include "game/sim/game_tic.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/special_input.h"
#include "game/sim/switches.h"
#include "game/sim/use_key.h"

void install_sector_logic()
{
    game_tic_seams.special_action_input = special_action_input;
    game_tic_seams.player_sector_checks = player_sector_checks;
    game_tic_seams.step_height_animations = step_height_animations;
    game_tic_seams.animate_wall_pictures = animate_wall_pictures;

    script_seams.run_sector_mechanism = run_sector_mechanism;
    script_seams.is_use_sector_tag = is_use_sector_tag;
    script_seams.wake_respawn_points = wake_respawn_points;

    player_tic_seams.player_wall_contact = player_wall_contact;
    player_tic_seams.trigger_sector = trigger_sector;
    player_tic_seams.is_stand_sector_tag = is_stand_sector_tag;
    player_tic_seams.is_use_sector_tag = is_use_sector_tag;
}
