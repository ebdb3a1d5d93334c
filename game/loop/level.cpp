// Level entry, the pre-level scan, start points and the per-level routines.
#include "game/loop/level.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Engine/src/archive.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/engine.h"
#include "Engine/src/fixed.h"
#include "Engine/src/frame.h"
#include "Engine/src/map.h"
#include "Engine/src/palette.h"
#include "Engine/src/render.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/sys/paths.h"
#include "Engine/src/sys/utils.h"
#include "Engine/src/tables.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "Engine/src/world_links.h"
#include "game/front/game_view.h"
#include "game/front/status_bar.h"
#include "game/loop/input_fifo.h"
#include "game/loop/main_loop.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/actors.h"
#include "game/sim/bots.h"
#include "game/sim/debris.h"
#include "game/sim/game_tic.h"
#include "game/sim/interpolation.h"
#include "game/sim/level_tables.h"
#include "game/sim/movement.h"
#include "game/sim/picture_class.h"
#include "game/sim/player.h"
#include "game/sim/spawn.h"

// One bit per tile: tile 2462 is bit 6 of byte 307. enter_level clears the table before the
// pre-level scan, the scan and precache_level set bits, and load_marked_tiles reads them and
// clears them again.
uint8_t tile_marks[TILE_LIMIT / 8];
// Filled by place_players in the order of the player status list, including the sprites it then
// releases, so pick_player_start can still use a start point whose sprite is gone.
start_point_rec start_points[MAX_START_POINTS];
uint8_t start_point_count = 0;
uint8_t extra_palettes[EXTRA_PALETTES][PALETTE_BYTES];
// Hooks into other modules, null until somebody sets them. Those without arguments go through
// call, which skips a null one; those with arguments or a result are tested where they are used.
level_seams_t level_seams{};

const char too_many_player_sprites_text[] = "\nToo many player sprites (max 16.)";
const char no_player_sprites_text[] = "\nNo player sprites in the map.";
const char too_many_cycling_sectors_text[] = "\nToo many cycling sectors.";
const char too_many_switches_text[] = "\nToo many switches (64 max).";
const char too_many_mirrors_text[] = "\nToo many mirrors (64 max.)";
const char too_many_anim_walls_text[] = "\nToo many 'anim' walls (max 512.)";
const char missing_lookup_text[] = "\nERROR: File 'LOOKUP.DAT' not found.";
static const char damaged_lookup_text[] = "\nERROR: File 'LOOKUP.DAT' is damaged.";

static constexpr int16_t PICTURE_SHADE_CYCLER = 7;
static constexpr int16_t PICTURE_SPEED_MARKER = 10;
static constexpr int16_t PICTURE_MIRROR = 560;
static constexpr int16_t SECTOR_TAG_EXIT = -1;
static constexpr int16_t SECTOR_TAG_SECRET = 32767;
// The cast gives -32768, so a marked tag is negative: tag 20 becomes -32748. Code that wants the
// plain type must mask the bit off first.
static constexpr int16_t DOOR_OPEN_BIT = static_cast<int16_t>(0x8000);
static constexpr int32_t SECTOR_SPEED_DEFAULT = 256;
// Colours run from 9 to 16 and then start at 9 again, so the ninth body coloured by place_body
// shares the first one's colour.
static constexpr int32_t FIRST_TEAM_COLOUR = 9;
static constexpr int32_t LAST_TEAM_COLOUR = 16;
static constexpr int32_t COMPUTER_NAME_COUNT = 20;
static constexpr int32_t OWN_VERSION_MAJOR = 1;
static constexpr int32_t OWN_VERSION_MINOR = 0;

// The names computer players get, one each, chosen without repeats.
static const char* const computer_names[COMPUTER_NAME_COUNT] = {
    "Tinker", "Gasket", "Rivet", "Sprocket", "Flux", "Cinder", "Bellows", "Anvil",
    "Piston", "Ratchet", "Solder", "Ember", "Gauge", "Flint", "Lathe", "Cobalt",
    "Tallow", "Pylon", "Wick", "Dynamo"};

static void call(void (*service)())
{
    if (service != nullptr)
    {
        service();
    }
}

// Numbers outside the table are dropped, so callers can pass picture numbers straight from map
// data without a test of their own.
void mark_tile(int32_t tile)
{
    if (tile >= 0 && tile < TILE_LIMIT)
    {
        tile_marks[tile >> 3] = static_cast<uint8_t>(tile_marks[tile >> 3] | (1 << (tile & 7)));
    }
}

bool tile_marked(int32_t tile)
{
    return tile >= 0 && tile < TILE_LIMIT && (tile_marks[tile >> 3] & (1 << (tile & 7))) != 0;
}

// Both ends are included: 550 to 552 marks three tiles.
static void mark_range(int32_t first, int32_t last)
{
    for (int32_t t = first; t <= last; t++)
    {
        mark_tile(t);
    }
}

// Counts machines, not players: a local game against computer players has player_count above 1 and
// still answers false here.
static bool network_game()
{
    return net_player_count > 1;
}

// ---- Player resets ----

void reset_player_weapons(int16_t p)
{
    if (p < 0 || p >= MAX_PLAYERS)
    {
        return;
    }
    player_rec& pl = players[p];
    for (int32_t w = 0; w < MAX_WEAPONS; w++)
    {
        // The player owns weapons 0, 1 and 10 from the start, but ammunition is given for weapon 1
        // alone; every other count is zero, whatever was carried before.
        pl.has_weapon[w] = (w == 0 || w == 1 || w == 10) ? 1 : 0;
        pl.ammo[w] = 0;
    }
    pl.ammo[1] = 48;
    pl.weapon = 1;
    pl.lowered_weapon = -1;
    pl.weapon_raise = 6;
    pl.weapon_step = 5;
    pl.empty_weapon_timer = 0;
    pl.relief_timer = 0;
    pl.holstered = 0;
}

void reset_player_inventory(int16_t p)
{
    if (p < 0 || p >= MAX_PLAYERS)
    {
        return;
    }
    player_rec& pl = players[p];
    pl.armour = static_cast<int16_t>(start_armour);
    // -1 stands for no sprite, since 0 is a valid sprite index.
    pl.holo_sprite = -1;
    pl.boots_amount = 0;
    pl.mask_amount = 0;
    pl.jetpack_fuel = 0;
    pl.night_vision_amount = 0;
    pl.holo_amount = 0;
    pl.medkit_amount = 0;
    pl.steroids_amount = 0;
    pl.mask_on = 0;
    pl.night_vision_on = 0;
    pl.jetpack_on = 0;
    pl.inventory_item = 0;
}

void reset_player_for_level(int16_t p)
{
    if (p < 0 || p >= MAX_PLAYERS)
    {
        return;
    }
    player_rec& pl = players[p];
    // The last, safe and prev fields are made equal to the present position and angle, so the
    // first comparison after level entry sees no movement. place_body sets them again once the
    // start point is known.
    pl.last_x = pl.safe_x = pl.pos_x;
    pl.last_y = pl.safe_y = pl.pos_y;
    pl.prev_z = pl.pos_z;
    pl.prev_angle = pl.angle;
    unlink_player_sprites(pl);
    pl.last_health = 0;
    pl.body_pal = 0;
    pl.horizon = 100;
    pl.prev_horizon = 100;
    pl.horizon_offset = 0;
    pl.prev_horizon_offset = 0;
    pl.vel_x = pl.vel_y = pl.vel_z = 0;
    pl.bob_z = pl.prev_bob_z = 0;
    pl.bob_counter = 0;
    pl.jump_counter = 0;
    pl.air_left = 390;
    pl.turn_delta = 0;
    pl.look_angle = 0;
    pl.view_roll = 0;
    pl.death_roll = 0;
    pl.turnaround = 0;
    pl.ending_sound = -1;
    pl.ending_timer = 0;
    pl.level_end_timer = 0;
    pl.stomp_timer = 0;
    pl.access_timer = 0;
    pl.tip_timer = 0;
    pl.freeze_timer = 0;
    pl.quick_kick_timer = 0;
    pl.hurt_delay = 0;
    pl.tint_time = 0;
    pl.tint_r = pl.tint_g = pl.tint_b = 0;
    pl.drown_damage = 0;
    pl.spit_count = 0;
    pl.spit_timer = 0;
    pl.footprint_count = 0;
    pl.on_ground = 0;
    pl.jump_held = 0;
    pl.fall_count = 0;
    pl.secret_exit = 0;
    // -1 because 0 is a valid player number.
    pl.killer = -1;
    pl.last_attacker = -1;
    pl.picked_count = 0;
    pl.mode_flags = 0;
    pl.view_palette = VIEW_PALETTE_BASE;
}

// prelevel_scan calls this for player 0 before scan_sectors, which counts max_secrets up from the
// zero set here; calling it after the scan would lose the count.
void reset_player_counters(int16_t p)
{
    if (p < 0 || p >= MAX_PLAYERS)
    {
        return;
    }
    players[p].kills = 0;
    players[p].max_kills = 0;
    players[p].secrets = 0;
    players[p].max_secrets = 0;
    // The level statistics show it as the time the level took.
    players[p].tic_count = 0;
}

static void reset_every_inventory()
{
    // Covers all MAX_PLAYERS slots, whether or not a player is in the chain.
    for (int16_t p = 0; p < MAX_PLAYERS; p++)
    {
        reset_player_weapons(p);
        reset_player_inventory(p);
    }
}

// ---- New game ----

void new_game(int32_t episode, int32_t level, int32_t skill)
{
    game_settings_t& g = game_settings;
    // 1.-2.
    call(level_seams.wait_for_announcer);
    call(level_seams.waitforeverybody);
    // 3.
    tics_enabled = 0;
    // Tests the mode and level of the game being left, so it has to come before level_in_play is
    // set to -1 further down.
    if (network_game() && g.game_mode != MODE_COOPERATIVE && g.chosen_record != 2 &&
        g.level_in_play >= 0 && level_seams.show_bonus_screen != nullptr)
    {
        level_seams.show_bonus_screen(1);
    }
    // 4.
    if (g.show_cinematics != 0 && level == 0 && episode == 3 && g.player_count < 2 &&
        g.lockout == 0)
    {
        call(level_seams.play_episode_end);
    }
    // 5.
    g.level = static_cast<uint8_t>(level);
    g.episode = static_cast<uint8_t>(episode);
    g.skill = static_cast<uint8_t>(skill);
    // Means that no level is in play. place_players sees it and carries no weapons into the first
    // level of a new game; enter_level later sets it to level + 1.
    g.level_in_play = -1;
    g.second_level_exit_value = 0;
    g.level_exit_value = 0;
    // scan_sectors sets the scale again when the map has a parallax ceiling; without one it stays
    // 0.
    sky_y_scale = 0;
    // Setting player 0 is enough: place_players copies that record to all the other slots.
    player_rec& first = players[0];
    first.map_zoom = 768;
    first.mode_flags = 0;
    // What the player tic keeps from tic to tic and no level entry sets starts as in a
    // program that played nothing: a demo played after a game goes as recorded.
    first.ceiling_here = 0;
    first.weapon_sway = 0;
    first.aim_assist = 0;
    first.bob_phase = 0;
    first.idle_timer = 0;
    // Reads chosen_game_mode because game_mode still holds the mode of the previous game;
    // copy_running_settings brings it up to date in enter_level.
    if (g.chosen_game_mode != MODE_COOPERATIVE)
    {
        first.weapon = 1;
        first.lowered_weapon = -1;
        first.ammo[1] = 48;
        first.has_weapon[0] = 1;
        first.has_weapon[1] = 1;
        first.has_weapon[10] = 1;
    }
    // 6. Links of players outside the chain are cleared too: an earlier game may have had more.
    if (g.player_count < 2 || !network_game())
    {
        for (int16_t& next : player_chain_next)
        {
            next = -1;
        }
    }
    if (g.player_count < 2)
    {
        player_chain_head = 0;
        player_chain_next[0] = -1;
    }
    else if (!network_game())
    {
        // A local game links the players in number order: with three players the head is 0 and the
        // links are 0 to 1, 1 to 2 and 2 to -1. A network game with several players keeps the
        // chain it already has.
        player_chain_head = 0;
        for (int32_t p = 0; p < g.player_count && p < MAX_PLAYERS; p++)
        {
            player_chain_next[p] = static_cast<int16_t>(p + 1 < g.player_count ? p + 1 : -1);
        }
    }
}

// ---- Pre-level scan ----

static void scan_sectors()
{
    // The results go into player 0's record, which place_players copies to every slot after the
    // scan, so all players get the exit position, the number of secrets and the first sky sector.
    player_rec& p0 = players[0];
    bool full_scale = false;
    bool sky_seen = false;
    p0.scan_word = -1;
    for (int16_t s = 0; s < sector_count; s++)
    {
        sector_rec& sec = sectors[s];
        // Set for every sector first; scan_markers runs later and replaces it where the map has a
        // speed marker.
        sec.aux = SECTOR_SPEED_DEFAULT;
        // A door sector of type 20 or 22 that the map leaves with a gap between ceiling and floor
        // gets the open bit. With equal heights it keeps its plain tag and counts as closed.
        if ((sec.lotag == 20 || sec.lotag == 22) && sec.ceiling_height < sec.floor_height)
        {
            sec.lotag = static_cast<int16_t>(sec.lotag | DOOR_OPEN_BIT);
        }
        if ((sec.ceiling_flags & SURFACE_PARALLAX) != 0)
        {
            if (!sky_seen)
            {
                // Keeps the first sector with a parallax ceiling; scan_word stays -1 when the map
                // has none.
                p0.scan_word = s;
                sky_seen = true;
            }
            switch (sec.ceiling_tile)
            {
            case 78:
                sky_y_scale = 65536;
                // Once tile 78 has been seen, an ordinary sky in a later sector can no longer
                // lower the scale to 0x8000. Tile 89 sets its own scale regardless.
                full_scale = true;
                break;
            case 79:
                // Sectors beyond the table's size are left out without an error.
                if (sky_sector_count < MAX_SKY_SECTORS)
                {
                    sky_sectors[sky_sector_count++] = s;
                }
                break;
            case 80:
            case 84:
            case 89:
                // A panorama of four pictures from the sky's own on.
                sky_tiles_log2 = 2;
                for (int32_t k = 0; k < SKY_TILE_OFFSETS; k++)
                {
                    // Repeats 0, 1, 2, 3 over the whole table, matching the four pictures that a
                    // log2 of 2 stands for.
                    sky_tile_offsets[k] = static_cast<int16_t>(k & 3);
                }
                if (sec.ceiling_tile == 89)
                {
                    sky_y_scale = 0x4400;
                }
                break;
            default:
                if (!full_scale)
                {
                    sky_y_scale = 0x8000;
                }
                break;
            }
        }
        if (sec.lotag == SECTOR_TAG_SECRET)
        {
            p0.max_secrets++;
        }
        if (sec.lotag == SECTOR_TAG_EXIT && wall_is_valid(sec.first_wall))
        {
            // The exit position is the first wall point of the sector. If several sectors carry
            // the tag, the last one found counts.
            p0.exit_x = walls[sec.first_wall].x;
            p0.exit_y = walls[sec.first_wall].y;
        }
    }
}

static void scan_markers()
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_SCENERY); w.sprite >= 0; w.step())
    {
        int16_t i = w.sprite;
        sprite_rec& s = sprites[i];
        // A wall sprite tagged -1 also gives the exit. Since this scan follows scan_sectors, it
        // replaces a position taken from a sector.
        if (s.lotag == -1 && (s.cstat & SPRITE_WALL) != 0)
        {
            players[0].exit_x = s.x;
            players[0].exit_y = s.y;
            continue;
        }
        if (s.tile == PICTURE_SHADE_CYCLER)
        {
            // The test comes before the write, so a map may use exactly MAX_CYCLING_SECTORS
            // entries and the next one ends the game.
            if (shade_cycler_count >= MAX_CYCLING_SECTORS)
            {
                game_exit(too_many_cycling_sectors_text, EXIT_FAILURE_CODE);
            }
            shade_cycler_rec& c = shade_cyclers[shade_cycler_count++];
            c.sector = s.sector;
            c.phase = s.lotag;
            // The marker sprite's own shade is one end of the cycle and the floor shade the map
            // gave its sector is the other. An angle of 1536 makes the cycler start switched on.
            c.low_shade = s.shade;
            c.high_shade = sectors[s.sector].floor_shade;
            c.tag = s.hitag;
            c.on = s.angle == 1536 ? 1 : 0;
            // s refers to the sprite's record, so everything needed from it is copied before the
            // sprite is released.
            release_sprite(i);
        }
        else if (s.tile == PICTURE_SPEED_MARKER)
        {
            sectors[s.sector].aux = s.hitag;
            release_sprite(i);
        }
    }
}

// Effectors of type 14 wait for the second pass of spawn_map_sprites, when the other sprites of
// the map have already been spawned.
static bool is_spawn_last(int16_t i)
{
    return sprites[i].tile == PICTURE_EFFECTOR && sprites[i].lotag == 14;
}

static void spawn_map_sprites()
{
    // Each pass walks the whole sprite table instead of a status list, because spawning can change
    // a sprite's status. Pass 0 takes everything except the effectors picked by is_spawn_last,
    // pass 1 takes those.
    for (int pass = 0; pass < 2; pass++)
    {
        for (int16_t i = 0; i < SPRITE_LIMIT; i++)
        {
            if (sprites[i].status < FREE_LIST && sprites[i].status >= 0 &&
                is_spawn_last(i) == (pass == 1))
            {
                spawn_sprite(-1, i);
            }
        }
    }
}

static bool is_switch_picture(int16_t p)
{
    switch (p)
    {
    case 133: case 135: case 137: case 139: case 141: case 163: case 165: case 713:
    case 861: case 863: case 865: case 1112: case 1123:
        return true;
    default:
        return false;
    }
}

// The switch sprites of the map stay scenery: their tags are listed, and a new tag arms the
// light-switch effectors (type 12) of its channel.
static void scan_switches()
{
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_SCENERY); w.sprite >= 0; w.step())
    {
        const sprite_rec& s = sprites[w.sprite];
        if (!is_switch_picture(s.tile))
        {
            continue;
        }
        // The limit applies to distinct tags: a hundred switches sharing ten tags use ten entries,
        // and the effectors of a tag are armed once.
        bool known = false;
        for (int32_t k = 0; k < switch_tag_count; k++)
        {
            known = known || switch_tags[k] == s.lotag;
        }
        if (known)
        {
            continue;
        }
        if (switch_tag_count >= MAX_SWITCH_TAGS)
        {
            game_exit(too_many_switches_text, EXIT_FAILURE_CODE);
        }
        switch_tags[switch_tag_count++] = s.lotag;
        // Looks through the effectors' status list, so this has to run after spawn_map_sprites has
        // dealt with the map's sprites.
        for (sprite_walk_t e(WALK_BY_STATUS, STATUS_EFFECTORS); e.sprite >= 0; e.step())
        {
            if (sprites[e.sprite].lotag == 12 && sprites[e.sprite].hitag == s.lotag)
            {
                actors[e.sprite].state[0] = 1;
            }
        }
    }
}

static bool is_animated_wall_picture(int16_t p)
{
    return (p >= 268 && p <= 270) || p == 293 || p == 297 || p == 301 || p == 305 ||
           p == 4120 || p == 4123 || p == 4125 || (p >= 4127 && p <= 4129) || p == 1280 ||
           p == 1289 || p == 1298;
}

static void add_animated_wall(int16_t w)
{
    // Called for each animated wall from scan_walls. The count is tested before the entry is
    // written, so the table cannot be overrun as long as game_exit does not return.
    if (animated_wall_count >= MAX_ANIMATED_WALLS)
    {
        game_exit(too_many_anim_walls_text, EXIT_FAILURE_CODE);
    }
    animated_walls[animated_wall_count].wall = w;
    animated_walls[animated_wall_count].tag = -1;
    animated_wall_count++;
}

static void scan_walls()
{
    const bool lockout = game_settings.lockout != 0;
    for (int16_t i = 0; i < wall_count; i++)
    {
        wall_rec& w = walls[i];
        if (w.mask_tile == PICTURE_MIRROR && (w.cstat & WALL_ONE_WAY) != 0)
        {
            // A mirror needs a sector behind it. A wall with this picture and flag but no
            // neighbour is passed over, and is not considered for the animated walls either.
            int n = wall_neighbour(i);
            if (n < 0)
            {
                continue;
            }
            if (mirror_count >= MAX_MIRRORS)
            {
                game_exit(too_many_mirrors_text, EXIT_FAILURE_CODE);
            }
            // Both surfaces of the sector behind the mirror take the mirror picture; its walls
            // follow in the loop at the end, through the sector number kept in mirror_sectors.
            sectors[n].floor_tile = PICTURE_MIRROR;
            sectors[n].ceiling_tile = PICTURE_MIRROR;
            mirror_walls[mirror_count] = i;
            mirror_sectors[mirror_count] = static_cast<int16_t>(n);
            mirror_count++;
            continue;
        }
        if (w.mask_tile == 230 || w.mask_tile == 407 || w.mask_tile == 412)
        {
            // Masks 407 and 412 get the extra flag bits on top of their own, while 230 keeps its
            // flags as the map set them.
            if (w.mask_tile != 230)
            {
                w.cstat = static_cast<int16_t>(w.cstat | 0x41);
            }
            add_animated_wall(i);
        }
        else if (is_animated_wall_picture(w.tile))
        {
            if (lockout && (w.tile == 1280 || w.tile == 1289 || w.tile == 1298))
            {
                // The extra keeps the picture, so turning the lock-out off (or a load) restores it.
                w.aux = w.tile;
                // Picture 1280 becomes 1293; the other two, 1289 and 1298, become 268.
                w.tile = w.tile == 1280 ? 1293 : 268;
            }
            add_animated_wall(i);
        }
        else if (w.mask_tile >= 663 && w.mask_tile <= 665)
        {
            if (w.mask_tile == 663)
            {
                // precache_level marks just the picture a wall shows at level entry, so the two
                // that follow 663 are marked here as well.
                mark_range(663, 665);
            }
            // A wall with shade below 32 gains these flag bits and keeps its others. From shade 32
            // on, all its flags are cleared, including any the map had set.
            w.cstat = static_cast<int16_t>(w.shade < 32 ? (w.cstat | 0x155) : 0);
            if (wall_is_valid(w.other_wall))
            {
                // Copies the tag to the other side of the wall, so both sides answer to the same
                // hitag.
                walls[w.other_wall].hitag = w.hitag;
            }
            add_animated_wall(i);
        }
        if (w.tile == 120 || w.tile == 122 || (w.tile >= 336 && w.tile <= 338))
        {
            mark_tile(w.tile);
        }
    }
    // The walls of a mirror's room take the mirror's look.
    for (int32_t m = 0; m < mirror_count; m++)
    {
        // This waits until every wall has been scanned. Clearing cstat earlier would remove the
        // one-way flag from a wall of that room which is itself a mirror, and the test above would
        // then miss it.
        const wall_rec& mirror = walls[mirror_walls[m]];
        for (wall_link_t w : sector_walls(mirror_sectors[m]))
        {
            walls[w.wall].tile = mirror.mask_tile;
            walls[w.wall].mask_tile = mirror.mask_tile;
            walls[w.wall].cstat = 0;
        }
    }
}

// The order matters: the tables and player 0's counters are cleared before anything is counted,
// markers override what the sectors gave, sprites are spawned before the switches look for
// effectors, and place_players may run only after all of it.
void prelevel_scan(uint8_t state)
{
    (void)state;
    // 1.
    level_tables_reset();
    debris_reset();
    call(level_seams.clear_height_animations);
    reset_player_counters(0);
    // 2.-7.
    scan_sectors();
    scan_markers();
    spawn_map_sprites();
    scan_switches();
    scan_walls();
}

// ---- Players ----

// What a co-operative game carries from one level to the next: weapons, ammunition and
// inventory.
static void carry_in(player_rec& pl, const player_rec& c)
{
    // c must be a copy taken before the players were reset, as place_players does; the players'
    // own records have been overwritten by then. Frags, position and timers are not carried.
    std::memcpy(pl.has_weapon, c.has_weapon, sizeof(c.has_weapon));
    std::memcpy(pl.ammo, c.ammo, sizeof(c.ammo));
    pl.weapon = c.weapon;
    pl.armour = c.armour;
    pl.boots_amount = c.boots_amount;
    pl.mask_amount = c.mask_amount;
    pl.jetpack_fuel = c.jetpack_fuel;
    pl.night_vision_amount = c.night_vision_amount;
    pl.holo_amount = c.holo_amount;
    pl.medkit_amount = c.medkit_amount;
    pl.steroids_amount = c.steroids_amount;
    pl.inventory_item = c.inventory_item;
}

// A generator of its own for the computer players' names: names are no game state, and a
// demo recorded in a network game (where no names were drawn) must still replay.
static uint32_t name_seed = 1;

static int32_t name_random(int32_t n)
{
    // Unsigned arithmetic wraps, which the generator relies on, and the upper half of the seed
    // gives the number. n must be at least 1. From seed 1 the first step yields 16838, and modulo
    // 20 that is 18, the name "Wick".
    name_seed = name_seed * 1103515245u + 12345u;
    return static_cast<int32_t>((name_seed >> 16) % static_cast<uint32_t>(n));
}

static void name_computer_players()
{
    bool taken[COMPUTER_NAME_COUNT] = {};
    int32_t left = COMPUTER_NAME_COUNT;
    // Starting from the same seed gives the same names in the same order on every level, so a
    // computer player does not change its name between levels.
    name_seed = 1;
    for (int16_t p = 0; p < game_settings.player_count && p < MAX_PLAYERS; p++)
    {
        if (p == my_player)
        {
            continue;
        }
        // After twenty names the list is opened again, so names repeat from the twenty-first
        // computer player on. This also keeps the argument of name_random above zero.
        if (left == 0)
        {
            std::memset(taken, 0, sizeof(taken));
            left = COMPUTER_NAME_COUNT;
        }
        int32_t k = name_random(left);
        int32_t n = 0;
        // Finds the free name number k, counting from 0 and skipping taken ones. With name 0 taken
        // and k = 1, n passes 0, then 1 while k drops to 0, and stops at 2. Since k is below left,
        // a free name is found before the table ends.
        while (taken[n] || k > 0)
        {
            if (!taken[n])
            {
                k--;
            }
            n++;
        }
        taken[n] = true;
        left--;
        std::snprintf(game_settings.player_names[p], PLAYER_NAME_LEN, "%s", computer_names[n]);
        // The added 1 keeps is_bot different from zero even for player_ai 0; the version check in
        // enter_level treats zero as a human player.
        players[p].is_bot = static_cast<uint8_t>(game_settings.player_ai + 1);
    }
}

static void place_body(int16_t sprite, int16_t p, int16_t health_left, uint8_t state,
                       int32_t* colour)
{
    sprite_rec& s = sprites[sprite];
    player_rec& pl = players[p];
    s.owner = sprite;
    s.cstat = SPRITE_BLOCKS | SPRITE_HITSCAN;
    s.shade = 0;
    s.scale_x = 42;
    s.scale_y = 36;
    s.clipdist = 64;
    // The sprite's vel_y holds the player's number, which links the body back to its player
    // record.
    s.vel_y = p;
    // Health is kept only on the way to the next level and only by a living player: 35 left stays
    // 35, while 0 or less starts again with max_player_health.
    bool carried = (state & LEVEL_NEXT_LEVEL) != 0 && health_left > 0;
    s.aux = static_cast<int16_t>(carried ? health_left : max_player_health);
    pl.last_health = s.aux;
    // A colour the map gave the start sprite is kept and uses up none of the team colours; palette
    // 0 means that none was chosen.
    if (s.palette == 0)
    {
        s.palette = static_cast<uint8_t>(*colour);
        *colour = *colour >= LAST_TEAM_COLOUR ? FIRST_TEAM_COLOUR : *colour + 1;
    }
    pl.body_pal = s.palette;
    pl.body_sprite = sprite;
    pl.pos_x = pl.last_x = pl.safe_x = s.x;
    pl.pos_y = pl.last_y = pl.safe_y = s.y;
    pl.pos_z = pl.prev_z = s.z;
    pl.angle = pl.prev_angle = s.angle;
    pl.sector = s.sector;
}

void place_players(uint8_t state)
{
    game_settings_t& g = game_settings;
    const bool demo = (state & LEVEL_DEMO_PLAYBACK) != 0;
    // 1.
    static player_rec carried[MAX_PLAYERS];
    // level_in_play is -1 after new_game, so the first level of a co-operative game starts with
    // fresh weapons and later ones take over what the players had.
    bool carry = !demo && g.player_count > 1 && g.game_mode == MODE_COOPERATIVE &&
                 g.level_in_play >= 0;
    if (carry)
    {
        // Taken before the reset below, which overwrites all player records with player 0's.
        std::memcpy(carried, players, sizeof(carried));
    }
    // 2. The health each player ended the last level with, for a level that carries it.
    static int16_t health_left[MAX_PLAYERS];
    for (int32_t p = 0; p < MAX_PLAYERS; p++)
    {
        // reset_player_for_level sets last_health to 0, so the values are saved first for
        // place_body.
        health_left[p] = players[p].last_health;
    }
    // Only player 0 is reset; the copies then give every slot the same clean state together with
    // the scan results held in that record. Anything that belongs to one player has to be set
    // after this loop.
    reset_player_for_level(0);
    for (int32_t p = 1; p < MAX_PLAYERS; p++)
    {
        players[p] = players[0];
    }
    // 3. Weapon orders end with the two weapons the setup's order has no place for.
    bool old_demo = demo && g.playback_version != 0 && g.playback_version != version_byte;
    // A demo of this version brings every player's order as recorded.
    bool recorded_orders = demo && g.playback_version == version_byte;
    if ((!network_game() && !recorded_orders) || old_demo)
    {
        for (int32_t p = 0; p < MAX_PLAYERS; p++)
        {
            for (int32_t k = 0; k < MAX_PLAYER_WEAPON_ORDER; k++)
            {
                // Places past the end of the setup's list hold their own index as the weapon
                // number, so the order has no unset entry.
                g.player_weapon_order[p][k] = k < MAX_WEAPON_ORDER ? g.weapon_order[k] : k;
            }
        }
    }
    // 4.
    if (!network_game() && g.player_count > 1)
    {
        // Runs after the records were copied from player 0, otherwise is_bot would be overwritten
        // again.
        name_computer_players();
    }
    // 5.
    if (carry)
    {
        for (int32_t p = 0; p < MAX_PLAYERS; p++)
        {
            carry_in(players[p], carried[p]);
        }
    }
    // 6.
    int16_t chain[MAX_PLAYERS];
    // Bodies are given out in step: the first player sprite goes to the first player of the chain,
    // the second to the next one, and so on.
    int32_t chain_count = chain_players(chain);
    int32_t next = 0;
    int32_t colour = FIRST_TEAM_COLOUR;
    start_point_count = 0;
    for (sprite_walk_t w(WALK_BY_STATUS, STATUS_PLAYERS); w.sprite >= 0; w.step())
    {
        int16_t i = w.sprite;
        if (start_point_count >= MAX_START_POINTS)
        {
            game_exit(too_many_player_sprites_text, EXIT_FAILURE_CODE);
        }
        start_point_rec& sp = start_points[start_point_count++];
        // The start point is recorded for every player sprite, before place_body changes the
        // sprite or release_sprite frees it.
        sp.x = sprites[i].x;
        sp.y = sprites[i].y;
        sp.z = sprites[i].z;
        sp.angle = sprites[i].angle;
        sp.sector = sprites[i].sector;
        if (next < chain_count)
        {
            int16_t p = chain[next++];
            place_body(i, p, health_left[p], state, &colour);
        }
        else
        {
            release_sprite(i);
        }
    }
    if (start_point_count == 0)
    {
        game_exit(no_player_sprites_text, EXIT_FAILURE_CODE);
    }
}

// Changes the player's record only; the body sprite stays where it is. Outside a competitive
// network game the choice is fixed by the player number, wrapped when there are fewer points:
// player 5 with four points gets point 1.
void pick_player_start(int16_t p)
{
    if (p < 0 || p >= MAX_PLAYERS || start_point_count == 0)
    {
        return;
    }
    int32_t k = p;
    if (network_game() && game_settings.game_mode != MODE_COOPERATIVE)
    {
        // Uses the game's shared random sequence, so every machine has to make this call at the
        // same point of the same tic to choose the same start.
        k = engine_random() % start_point_count;
    }
    if (k >= start_point_count)
    {
        k = k % start_point_count;
    }
    const start_point_rec& sp = start_points[k];
    player_rec& pl = players[p];
    pl.pos_x = pl.last_x = pl.safe_x = sp.x;
    pl.pos_y = pl.last_y = pl.safe_y = sp.y;
    pl.pos_z = pl.prev_z = sp.z;
    pl.angle = pl.prev_angle = sp.angle;
    pl.sector = sp.sector;
}

// ---- View window ----

int32_t frag_bar_height()
{
    // The height is in lines of a 200-line screen, 8 for each row of four players. The highest
    // player number in the chain decides: 3 gives 8, 5 gives 16. A highest number of 0 needs no
    // bar.
    const game_settings_t& g = game_settings;
    if (g.screen_size < 1 || g.game_mode == MODE_COOPERATIVE || g.player_count < 2)
    {
        return 0;
    }
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    int32_t m = 0;
    for (int32_t k = 0; k < n; k++)
    {
        m = chain[k] > m ? chain[k] : m;
    }
    if (m == 0)
    {
        return 0;
    }
    return m < 4 ? 8 : m < 8 ? 16 : m < 12 ? 24 : 32;
}

void update_view_window()
{
    game_settings_t& g = game_settings;
    // The size is clamped to 0 to 64 and stored even when there is no frame yet, so later readers
    // find it in range.
    g.screen_size = g.screen_size < 0 ? 0 : (g.screen_size > 64 ? 64 : g.screen_size);
    if (frame_width <= 0 || frame_height <= 0)
    {
        return;
    }
    // Sizes above 8 shrink the view by c lines at top and bottom and by twice that in 320ths of
    // the width at each side. With a 640 by 480 frame, size 24 and no frag bar, c is 16 and the
    // window covers columns 64 to 575 and rows 38 to 359.
    int32_t c = g.screen_size > 8 ? g.screen_size - 8 : 0;
    int32_t d = frame_width * c / 160;
    int32_t f = frag_bar_height();
    int32_t h = g.screen_size < 8 ? 200 : 166 - c;
    int32_t top = frame_height * (c + f) / 200;
    int32_t bottom = frame_height * h / 200 - 1;
    // With a very low frame the division can put bottom above top; the window then keeps one row.
    if (bottom < top)
    {
        bottom = top;
    }
    int32_t right = frame_width - d - 1;
    set_view_window(d, top, right < d ? d : right, bottom);
    status_bar_redraw = 1;
    border_redraw = 1;
}

// ---- lookup.dat ----

const char* parse_lookup(const uint8_t* bytes, int32_t size)
{
    // Returns null on success, else the reason. All tests come before the first change, so a
    // rejected file leaves the shade tables and palettes untouched.
    if (size < 1)
    {
        return "no remap count";
    }
    int32_t count = bytes[0];
    // The layout is a count byte, then for each remap its palette number and REMAP_BYTES of table,
    // then the extra palettes. Bytes beyond this length are ignored.
    int32_t need = 1 + count * (1 + REMAP_BYTES) + EXTRA_PALETTES * PALETTE_BYTES;
    if (size < need)
    {
        return "short file";
    }
    for (int32_t k = 0; k < count; k++)
    {
        // Palette number 0 is refused, so the loop that builds the shade tables does not replace
        // table 0.
        if (bytes[1 + k * (1 + REMAP_BYTES)] == 0)
        {
            return "remap of palette 0";
        }
    }
    for (int32_t i = 1 + count * (1 + REMAP_BYTES); i < need; i++)
    {
        if (bytes[i] > MAX_COMPONENT)
        {
            return "palette component above 63";
        }
    }
    for (int32_t k = 0; k < count; k++)
    {
        const uint8_t* r = bytes + 1 + k * (1 + REMAP_BYTES);
        make_shade_table(r[0], r + 1, 0, 0, 0, 1);
    }
    std::memcpy(extra_palettes, bytes + 1 + count * (1 + REMAP_BYTES), sizeof(extra_palettes));
    for (int32_t c = 0; c < 3; c++)
    {
        // Colour 255 is made black in the base, water and slime palettes whatever the file holds;
        // its three components are bytes 765 to 767. It has to follow the memcpy, which would
        // overwrite it.
        base_palette[255 * 3 + c] = 0;
        extra_palettes[PALETTE_WATER][255 * 3 + c] = 0;
        extra_palettes[PALETTE_SLIME][255 * 3 + c] = 0;
    }
    return nullptr;
}

void genspriteremaps()
{
    int handle = open_game_file("lookup.dat", 0);
    if (handle < 0)
    {
        // Nothing below tests the handle again, so this relies on game_exit not returning.
        game_exit(missing_lookup_text, EXIT_FAILURE_CODE);
    }
    int32_t size = file_length(handle);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    int32_t got = size > 0 ? file_read(handle, bytes.data(), size) : 0;
    file_close(handle);
    // A short read counts as damage. For an empty file the buffer has no data, and parse_lookup
    // returns on the size before it reads a byte.
    if (got != size || parse_lookup(bytes.data(), size) != nullptr)
    {
        game_exit(damaged_lookup_text, EXIT_FAILURE_CODE);
    }
}

// ---- Precaching ----

void mark_fixed_tiles()
{
    const game_settings_t& g = game_settings;
    // Reads the player's real screen size, which is why enter_level puts it back before
    // precaching.
    if (g.screen_size > 7)
    {
        mark_tile(2462);
        if (g.player_count > 1)
        {
            mark_tile(2465);
            mark_range(3072, 3135);
        }
    }
    mark_tile(502);
    mark_range(2822, 2915);
    mark_range(550, 552);
    mark_range(2940, 3021);
    mark_range(2270, 2283);
    mark_range(2310, 2327);
    mark_range(2524, 2526);
    mark_range(1890, 1910);
    mark_tile(952);
    mark_range(2528, 2535);
    mark_tile(550);
    mark_range(2245, 2269);
    mark_range(2400, 2419);
    mark_range(2329, 2333);
}

void mark_sprite_tiles(int16_t sprite)
{
    if (sprite < 0 || sprite >= SPRITE_LIMIT)
    {
        return;
    }
    int32_t p = sprites[sprite].tile;
    // The number of consecutive tiles from the sprite's own on, itself included: 30 for tile 1550
    // marks 1550 to 1579. With 0 or 1 just the sprite's own tile is marked, as that happens in any
    // case.
    int32_t frames = 1;
    switch (p)
    {
    case 100: frames = 14; break;
    case 569: mark_tile(615); mark_range(921, 925); break;
    case 571: mark_tile(573); mark_range(921, 925); break;
    case 981: mark_tile(950); mark_range(921, 925); break;
    case 904: frames = 5; mark_range(1026, 1030); break;
    case 621: case 1227: frames = 5; break;
    case 921: frames = 4; break;
    case 1062: frames = 2; break;
    case 1079: case 1238: case 1247: frames = 3; break;
    case 1280: frames = 44; break;
    case PICTURE_PLAYER:
        frames = 0;
        if (game_settings.player_count > 1)
        {
            frames = 5;
            mark_range(1420, 1526);
        }
        break;
    case 1550: case 2630: case 2710: case 2760: frames = 30; break;
    case 1680: case 1681: case 1715: case 1725: case 1741: case 1744:
        // These pictures lie inside the range marked next, so counting on from the sprite's own
        // tile would miss the ones before it.
        frames = 0;
        mark_range(1680, 1752);
        mark_range(1768, 1779);
        break;
    case 1820: case 1821: case 1920: case 1921: frames = 38; break;
    case 1880: frames = 10; break;
    case 1960: frames = 13; break;
    case 2000: case 2045: frames = 61; break;
    case 2120: case 2150: case 2160: case 2165: frames = 80; mark_range(2201, 2212); break;
    case 4610: case 4611: frames = 90; break;
    default: break;
    }
    mark_tile(p);
    for (int32_t f = 1; f < frames; f++)
    {
        mark_tile(p + f);
    }
}

void precache_level()
{
    // This function only collects marks; load_marked_tiles does the loading and must follow it.
    call(level_seams.precache_sounds);
    mark_fixed_tiles();
    for (int16_t s = 0; s < sector_count; s++)
    {
        mark_tile(sectors[s].floor_tile);
        mark_tile(sectors[s].ceiling_tile);
    }
    for (int16_t w = 0; w < wall_count; w++)
    {
        mark_tile(walls[w].tile);
        mark_tile(walls[w].mask_tile);
    }
    for (int16_t i = 0; i < SPRITE_LIMIT; i++)
    {
        if (sprites[i].status == FREE_LIST)
        {
            continue;
        }
        // Pictures of enemies are not needed when monsters are switched off, unless something else
        // in the level marks them.
        if (game_settings.monsters_off != 0 && is_enemy(i))
        {
            continue;
        }
        mark_sprite_tiles(i);
    }
}

void load_marked_tiles()
{
    int32_t loaded = 0;
    for (int32_t t = 0; t < TILE_LIMIT; t++)
    {
        // Passes over tiles whose pixels are already in memory and tiles without a size, so a
        // second level loads just what is new to it.
        if (!tile_marked(t) || tile_pixels[t] != nullptr || tile_width[t] <= 0 ||
            tile_height[t] <= 0)
        {
            continue;
        }
        ensure_tile_loaded(static_cast<int16_t>(t));
        // After every eighth tile loaded the waiting packets are read, so a long load does not
        // leave the other players' packets unread until its end.
        if ((++loaded & 7) == 0 && input_services.receive_packets != nullptr)
        {
            input_services.receive_packets();
        }
    }
    std::memset(tile_marks, 0, sizeof(tile_marks));
}

// ---- Level entry ----

// The map file to load: inside the game folder when it is there, else the name as given.
static void map_path(const char* name, char* out, size_t out_size)
{
    std::snprintf(out, out_size, "%s", name);
    const char* dir = game_dir();
    char joined[512];
    // The name as given is already in out and is replaced only when the joined path fits and the
    // file can be read. A missing file therefore shows up later, as a failure of load_map.
    if (dir != nullptr && dir[0] != 0 && sys_join_path(joined, sizeof(joined), dir, name) &&
        sys_file_readable(joined))
    {
        std::snprintf(out, out_size, "%s", joined);
    }
}

static void load_level_map()
{
    game_settings_t& g = game_settings;
    player_rec& me = players[my_player];
    char path[512];
    char text[640];
    // A user map stands in for level 7 of episode 0. enter_level makes the same test for the name
    // on the entering screen, so the two must stay alike.
    if (user_map_name[0] != 0 && g.chosen_level == 7 && g.chosen_episode == 0)
    {
        map_path(user_map_name, path, sizeof(path));
        if (load_map(path, &me.pos_x, &me.pos_y, &me.pos_z, &me.angle, &me.sector) < 0)
        {
            std::snprintf(text, sizeof(text), "User Map %s not found!\n", user_map_name);
            game_exit(text, EXIT_FAILURE_CODE);
        }
        return;
    }
    // An index outside the table gives an empty name, and the test of name[0] then ends the game
    // before load_map is tried.
    int32_t index = g.episode * LEVELS_PER_VOLUME + g.level;
    const char* name = index >= 0 && index < MAX_LEVELS ? level_file_names[index] : "";
    map_path(name, path, sizeof(path));
    std::printf("filename=%s\n", path);
    if (name[0] == 0 ||
        load_map(path, &me.pos_x, &me.pos_y, &me.pos_z, &me.angle, &me.sector) < 0)
    {
        std::snprintf(text, sizeof(text),
                      "Internal Map %s not found! Not using the right grp file?\n", name);
        game_exit(text, EXIT_FAILURE_CODE);
    }
}

static void copy_running_settings()
{
    game_settings_t& g = game_settings;
    // Choices made during a level stay in the chosen fields and take effect here, at the next
    // level entry.
    g.respawn_monsters = g.chosen_respawn_monsters;
    g.respawn_items = g.chosen_respawn_items;
    g.respawn_inventory = g.chosen_respawn_inventory;
    g.monsters_off = g.chosen_monsters_off;
    g.game_mode = g.chosen_game_mode;
    g.respawn_markers = g.chosen_respawn_markers;
    g.friendly_fire = g.chosen_friendly_fire;
}

static bool on_hazard_floor(int16_t p)
{
    int16_t body = players[p].body_sprite;
    // The index is tested first, because the remaining tests read the sprite and then its sector.
    if (body < 0 || body >= SPRITE_LIMIT || sprites[body].status == FREE_LIST ||
        !sector_is_valid(sprites[body].sector))
    {
        return false;
    }
    int16_t floor = sectors[sprites[body].sector].floor_tile;
    return floor == 200 || floor == 859 || floor == 1082;
}

void reset_net_state()
{
    input_fifo_reset();
    // Set after input_fifo_reset, which resets the lag state too and would overwrite it.
    jitter_margin = 1;
    executed_tics = 0;
    std::memset(tic_input, 0, sizeof(tic_input));
    std::memset(sync_check_count, 0, sizeof(sync_check_count));
}

// Steps depend on one another: the map is loaded before the scan, the scan runs before
// place_players, the bodies exist before the hazard test, and the clocks are zeroed last so that
// no tic is produced while loading.
void enter_level(uint8_t state)
{
    game_settings_t& g = game_settings;
    const bool demo = (state & LEVEL_DEMO_PLAYBACK) != 0;
    // 1.-2.
    copy_running_settings();
    if (!demo)
    {
        // The value 2 is not a recording, so it is stored as 0. During playback the state is left
        // alone.
        g.record_state = g.chosen_record == 2 ? 0 : g.chosen_record;
    }
    // 3.
    call(level_seams.stop_all_sounds);
    call(level_seams.reset_sound_locks);
    if (level_seams.set_reverb != nullptr)
    {
        level_seams.set_reverb(0);
    }
    // 4.
    int32_t kept_size = g.screen_size;
    // Size 0 makes update_view_window open the view over the whole frame for the entering screen,
    // without a frag bar. The player's size comes back right after and is applied near the end.
    g.screen_size = 0;
    bool user_map = user_map_name[0] != 0 && g.chosen_level == 7 && g.chosen_episode == 0;
    if (level_seams.show_entering_screen != nullptr)
    {
        int32_t index = g.episode * LEVELS_PER_VOLUME + g.level;
        const char* name = user_map ? user_map_name
                                    : (index >= 0 && index < MAX_LEVELS ? level_names[index] : "");
        level_seams.show_entering_screen(demo, user_map, name);
    }
    update_view_window();
    g.screen_size = kept_size;
    // 5.
    load_level_map();
    // 6. Every machine and every playback draws the same numbers from here on.
    std::memset(tile_marks, 0, sizeof(tile_marks));
    // Set before the scan, since spawning the map's sprites may already draw random numbers.
    random_seed = LEVEL_RANDOM_SEED;
    // The sprites' game records and the kept decals belong to the level left.
    actors_reset();
    debris_reset();
    interpolation_reset();
    moving_sector_point_count = 0;
    prelevel_scan(state);
    call(level_seams.level_warp_elevators);
    place_players(state);
    // 7.
    int16_t chain[MAX_PLAYERS];
    int32_t chain_count = chain_players(chain);
    if (!demo && level_seams.version_accepted != nullptr)
    {
        for (int32_t k = 0; k < chain_count; k++)
        {
            int16_t p = chain[k];
            // Computer players have no machine of their own to report a version. is_bot is known
            // here because place_players has already set it.
            if (!level_seams.version_accepted(p) && players[p].is_bot == 0)
            {
                fatal_error(EXIT_FAILURE_CODE,
                            "Your opponent [%s] is using an unknown version of Qarvo.You are "
                            "using v%d.%d\n",
                            g.player_names[p], OWN_VERSION_MAJOR, OWN_VERSION_MINOR);
            }
        }
    }
    // 8.-10.
    if (!demo)
    {
        call(level_seams.stop_music);
    }
    precache_level();
    load_marked_tiles();
    if (!demo && level_seams.play_level_music != nullptr)
    {
        level_seams.play_level_music(g.episode * LEVELS_PER_VOLUME + g.level);
    }
    // 11.
    player_rec& me = players[my_player];
    if ((state & (LEVEL_NEXT_LEVEL | LEVEL_NEW_GAME)) != 0)
    {
        me.mode_flags = PLAYER_MODE_GAME;
    }
    if ((state & LEVEL_RESTART) != 0)
    {
        me.mode_flags = demo ? PLAYER_MODE_DEMO : PLAYER_MODE_GAME;
    }
    // A restart does not begin a recording, even when one was chosen.
    if (g.record_state == 1 && (state & LEVEL_RESTART) == 0)
    {
        call(level_seams.start_demo_recording);
    }
    // 12.
    std::snprintf(quote_texts[QUOTE_VERSION], QUOTE_SIZE, "Morvane Brax3D v%d.%d",
                  OWN_VERSION_MAJOR, OWN_VERSION_MINOR);
    if (level_seams.show_player_quote != nullptr)
    {
        level_seams.show_player_quote(QUOTE_VERSION, my_player);
    }
    if (!demo && g.auto_aim == 1 && level_seams.show_player_text != nullptr)
    {
        level_seams.show_player_text(my_player, "Autoaim set to Bullet only");
    }
    // 13.
    for (int32_t k = 0; k < chain_count; k++)
    {
        int16_t p = chain[k];
        // A player who starts on one of these floors loses everything, including what carry_in
        // brought. The resets hand out weapon 1 with 48 rounds, so the lines after them select
        // weapon 0 and empty the ammunition.
        if (on_hazard_floor(p))
        {
            reset_player_inventory(p);
            reset_player_weapons(p);
            players[p].weapon = 0;
            std::memset(players[p].ammo, 0, sizeof(players[p].ammo));
            players[p].weapon_step = 0;
        }
    }
    // 14.
    call(level_seams.load_prediction_state);
    me.view_palette = VIEW_PALETTE_BASE;
    apply_brightness(g.brightness / 4, base_palette);
    if (level_seams.set_player_palette != nullptr)
    {
        level_seams.set_player_palette(my_player);
    }
    clear_permanent_tiles();
    // 15.
    tic_counter = 0;
    // Has to wait until after place_players, which reads the old value to tell a new game from a
    // next level.
    g.level_in_play = static_cast<int16_t>(g.level + 1);
    tic_random = 0;
    // Comes before waitforeverybody: clearing the fifo after the wait would wipe records that had
    // arrived meanwhile.
    reset_net_state();
    bots_level_start();
    // 16.
    save_old_interpolations();
    // 17.
    call(level_seams.waitforeverybody);
    update_view_window();
    if (frame_pixels != nullptr)
    {
        fill_view_window(0);
    }
    call(level_seams.draw_view_border);
    std::memset(player_active, 1, sizeof(player_active));
    me.third_person = 0;
    for (player_rec& pl : players)
    {
        pl.frags = 0;
        pl.self_frags = 0;
    }
    call(level_seams.clear_frag_table);
    // 18.
    game_clock = 0;
    last_tic_time = 0;
    tic_clock = 0;
    tics_enabled = 1;
    // 19.
    if (network_game())
    {
        // The type byte is followed by the checksum with its low byte first: 0x1234 is sent as
        // 132, 0x34, 0x12. Every other player in the chain gets it, and the own value is stored
        // directly.
        uint8_t packet[3] = {132, static_cast<uint8_t>(map_crc16), static_cast<uint8_t>(map_crc16 >> 8)};
        for (int32_t k = 0; k < chain_count; k++)
        {
            if (chain[k] != my_player && input_services.send_packet != nullptr)
            {
                input_services.send_packet(chain[k], packet, sizeof(packet));
            }
        }
        if (level_seams.store_map_checksum != nullptr)
        {
            level_seams.store_map_checksum(my_player, map_crc16);
        }
    }
}

// ---- View screens ----

void render_camera_to_tile(int16_t camera, int16_t tile)
{
    if (camera < 0 || camera >= SPRITE_LIMIT || tile < 0 || tile >= TILE_LIMIT ||
        sprites[camera].status == FREE_LIST)
    {
        return;
    }
    // The tile must be in memory before the view is redirected into its pixels.
    ensure_tile_loaded(tile);
    const sprite_rec& c = sprites[camera];
    redirect_view_to_tile(tile, tile_width[tile], tile_height[tile]);
    // The camera's shade serves as its tilt: 0 gives horizon 100, the same level view that
    // reset_player_for_level sets.
    render_scene(c.x, c.y, c.z, c.angle, c.shade + 100, c.sector);
    if (level_seams.prepare_view_sprites != nullptr)
    {
        level_seams.prepare_view_sprites(c.x, c.y, c.z, c.angle);
    }
    // The masked pass draws what prepare_view_sprites may have changed, so it follows it, and both
    // must happen before the normal target is restored.
    render_masked_pass();
    restore_view_target();
    transpose_tile(tile);
}

void install_level_services()
{
    // Until this has run, the main loop and the scripts have no way to reach the functions of this
    // module through their service tables.
    loop_services.new_game = new_game;
    loop_services.enter_level = enter_level;
    loop_services.reset_inventories = reset_every_inventory;
    loop_services.recompute_view_window = update_view_window;
    is_enemy_seam = is_enemy;
    script_seams.pick_player_start = pick_player_start;
    script_seams.reset_player_weapons = reset_player_weapons;
    script_seams.reset_player_inventory = reset_player_inventory;
}

void level_reset()
{
    std::memset(tile_marks, 0, sizeof(tile_marks));
    std::memset(start_points, 0, sizeof(start_points));
    start_point_count = 0;
    std::memset(extra_palettes, 0, sizeof(extra_palettes));
    // All hooks become null again, so they must be set anew before the next level entry. The
    // services set by install_level_services are not touched.
    level_seams = level_seams_t{};
}
