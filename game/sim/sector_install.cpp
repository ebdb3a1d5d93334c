// The sector logic's routines in the other modules' seams.
#include "game/sim/sector_install.h"

#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/front/game_view.h"
#include "game/front/status_bar.h"
#include "game/loop/level.h"
#include "game/script/script_seams.h"
#include "game/sim/game_tic.h"
#include "game/sim/picture_class.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/sector_seams.h"
#include "game/sim/spawn.h"
#include "game/sim/special_input.h"
#include "game/sim/switches.h"
#include "game/sim/use_key.h"

// Fills the seams through which other game modules reach the sector logic, and those through which
// the sector logic reaches sound, music, spawning and rendering. Nothing runs here beyond the
// assignments, so it has to be called before the first tic or level entry that goes through a
// seam; calling it again merely stores the same routines. A routine wanted by two modules, such as
// is_use_sector_tag, is set in both tables, and a change to one has to be made in the other.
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

    game_view_seams.camera_view_tick = camera_view_tick;

    // The level code's clearing seam gets the reset of the sector operations, which empties both
    // the animation slots and their count.
    level_seams.clear_height_animations = sector_ops_reset;
    level_seams.level_warp_elevators = level_warp_elevators;

    sector_seams.sound_play_sprite = sound_play_sprite;
    sector_seams.sound_play_at = sound_play_at;
    sector_seams.sound_play = sound_play;
    sector_seams.sound_stop = sound_stop;
    sector_seams.sound_stop_sprite = sound_stop_sprite;
    sector_seams.sound_instance_count = sound_instance_count;
    sector_seams.sound_release = sound_release;
    sector_seams.sound_reset_locks = sound_reset_locks;
    sector_seams.stop_all_sounds = [] { FX_HaltAll(); };
    sector_seams.stop_voice = [](int32_t handle) { FX_Halt(handle); };
    sector_seams.music_pause = music_pause;
    sector_seams.music_resume = music_resume;
    // Raises two redraw flags and draws nothing itself; the repainting is left to the code that
    // reads them.
    sector_seams.redraw_view_frame = []
    {
        border_redraw = 1;
        status_bar_redraw = 1;
    };
    sector_seams.spawn_sprite = spawn_sprite;
    sector_seams.is_enemy_picture = is_enemy_picture;
    sector_seams.scatter_glass = scatter_glass;
    sector_seams.scatter_coloured_glass = scatter_coloured_glass;
    sector_seams.scatter_ceiling_glass = scatter_ceiling_glass;
    sector_seams.render_camera_to_tile = render_camera_to_tile;
}
