// The weapons', damage, debris, inventory and health routines in the other modules' seams.
#include "game/sim/weapons_install.h"

#include "audio/effects.h"
#include "audio/sound.h"
#include "game/front/overlays.h"
#include "game/front/weapon_overlay.h"
#include "game/loop/level.h"
#include "game/script/motion.h"
#include "game/script/script_seams.h"
#include "game/sim/damage.h"
#include "game/sim/debris.h"
#include "game/sim/effectors.h"
#include "game/sim/game_tic.h"
#include "game/sim/health.h"
#include "game/sim/inventory.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_seams.h"
#include "game/sim/spawn.h"
#include "game/sim/weapons.h"

// Start-up wiring fills the function pointer tables through which other modules reach the weapon,
// damage, debris, inventory and health routines, and through which these reach the sound layer.
// install_weapon_routines first connects the sounds, then goes table by table; nothing is called,
// only addresses are stored. From then on control passes through the tables, so the callers need
// not include the headers of the routines they run.
static void connect_sounds()
{
    weapon_seams.sound_play_sprite = sound_play_sprite;
    weapon_seams.sound_play_at = sound_play_at;
    weapon_seams.sound_play = sound_play;
    weapon_seams.sound_stop_sprite = sound_stop_sprite;
    weapon_seams.sound_is_playing = sound_is_playing;
    weapon_seams.sound_release = sound_release;
    // The lambda gives the call the plain void(int32_t) form of the field; without a capture it
    // converts to a function pointer.
    weapon_seams.stop_voice = [](int32_t handle) { FX_Halt(handle); };
    weapon_seams.stop_all_sounds = [] { FX_HaltAll(); };
    weapon_seams.reset_sound_locks = sound_reset_locks;
}

// Running this twice changes nothing, but it must come after any weapons_reset, which nulls the
// sound entries. close_demo_recording and send_message_to_all are not set here and keep what they
// had.
void install_weapon_routines()
{
    connect_sounds();

    player_tic_seams.quick_kill_player = quick_kill_player;
    player_tic_seams.player_health_tic = player_health_tic;
    player_tic_seams.update_player_timers = update_player_timers;
    player_tic_seams.stomp_tic = stomp_tic;
    player_tic_seams.weapon_tic = weapon_tic;
    player_tic_seams.give_weapon = give_weapon;
    player_tic_seams.pick_inventory_item = pick_inventory_item;

    game_tic_seams.update_followers = update_followers;
    game_tic_seams.cycle_shades = cycle_shades;

    // Several routines sit in more than one table: shoot also goes to the sector and effector
    // seams, give_weapon to the player tic and sector seams. A replacement has to be entered in
    // each of them, or callers would run different versions.
    script_seams.shoot = shoot;
    script_seams.drop_weapon = drop_weapon;
    script_seams.take_hit = take_hit;
    script_seams.check_squished = check_squished;
    script_seams.radius_damage = radius_damage;
    script_seams.spawn_guts = spawn_guts;
    script_seams.spawn_pieces_1233 = spawn_pieces_1233;
    script_seams.spawn_pieces_4410 = spawn_pieces_4410;
    script_seams.spawn_pieces_4460 = spawn_pieces_4460;
    script_seams.add_ammo = add_ammo;
    script_seams.give_weapon = give_weapon;
    script_seams.hitscan_distance_from_sprite = hitscan_distance_from_sprite;
    script_seams.knock_player_view = knock_player_view;
    script_seams.set_player_palette = set_player_palette;

    // These three are single pointers, not members of a table.
    floor_is_space_seam = floor_is_space;
    ceiling_is_space_seam = ceiling_is_space;
    hitscan_distance_plain_seam = hitscan_distance_plain;

    spawn_seams.limit_decal = limit_decal;

    level_seams.set_player_palette = set_player_palette;
    level_seams.clear_frag_table = clear_frag_table;

    sector_seams.spawn_guts = spawn_guts;
    sector_seams.spawn_pieces_1233 = spawn_pieces_1233;
    sector_seams.give_weapon = give_weapon;
    sector_seams.pick_inventory_item = pick_inventory_item;
    sector_seams.shoot = shoot;
    sector_seams.set_player_palette = set_player_palette;
    sector_seams.hitscan_distance_from_sprite = hitscan_distance_from_sprite;

    effector_seams.quick_kill_player = quick_kill_player;
    effector_seams.shoot = shoot;
    effector_seams.take_hit = take_hit;
    effector_seams.spawn_guts_down = spawn_guts_down;
    effector_seams.spawn_scrap = spawn_scrap;
    effector_seams.flash_player_view = flash_player_view;

    overlay_services.draw_player_weapon = draw_player_weapon;
    overlay_services.draw_underwater_mask = draw_underwater_mask;
}
