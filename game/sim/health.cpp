// Health, death and frags, the level-end countdowns, the stomp and the player's small view
// services.
#include "game/sim/health.h"

#include <cstdio>
#include <cstring>

#include "Engine/src/clip.h"
#include "Engine/src/fixed.h"
#include "Engine/src/hitscan.h"
#include "Engine/src/world.h"
#include "game/front/overlays.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/utils.h"
#include "game/script/motion.h"
#include "game/sim/actors.h"
#include "game/sim/debris.h"
#include "game/sim/game_tic.h"
#include "game/sim/picture_class.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/spawn.h"
#include "game/sim/switches.h"
#include "game/sim/weapons.h"
#include "game/sim/weapons_local.h"

// Settles a player's health once per tic and offers other modules small services on his view, body
// and line of sight. player_health_tic drives the main path: it shares out the hurt, steps both
// level-end countdowns and the timers, and hands a body without health to the death code, which
// credits the frag. The stomp and the quick kill book no frag themselves; they leave an empty,
// hidden body and, for the stomp, a killer number for the victim's next health tic. Heights grow
// downwards, so adding to z sinks and subtracting lifts.
constexpr int16_t SOUND_SCREAM_FALL = 245;
constexpr int32_t DEATH_DROP = 4096;
constexpr int32_t SINK_STEP = 348;
// A dead player stops sinking once his view is this close to the floor; the last step can carry
// him up to 347 past the mark.
constexpr int32_t SINK_FLOOR_GAP = 4864;
// A value of ending_timer, not a sound number. That timer falls, so this mark comes 129 tics
// before the level ends at 2.
constexpr int32_t ENDING_STOP_SOUNDS = 131;
// This mark and the next are values of level_end_timer, which climbs: started at 1, it flashes on
// the 27th tic and ends the level on the 42nd.
constexpr int32_t LEVEL_END_FLASH = 27;
constexpr int32_t LEVEL_END_DONE = 42;
constexpr int32_t LAST_LEVEL = 10;
constexpr int32_t HIT_SCAN_MASK_SPRITE = 0x1000040;
constexpr int32_t HIT_SCAN_MASK_PLAYER = 0x10001;

// A death by one's own hand goes to the player's self_frags instead, so credit_frag leaves the
// diagonal alone.
int16_t frag_table[MAX_PLAYERS][MAX_PLAYERS];

void clear_frag_table()
{
    std::memset(frag_table, 0, sizeof(frag_table));
}

void health_reset()
{
    clear_frag_table();
}

// A non-null result means that both the player number and his body_sprite are in range. dead_tic
// relies on this when it indexes actors with body_sprite without a test of its own.
static sprite_rec* body_sprite_of(int16_t player)
{
    if (!player_number_ok(player))
    {
        return nullptr;
    }
    int16_t b = players[player].body_sprite;
    return b >= 0 && b < SPRITE_LIMIT ? &sprites[b] : nullptr;
}

// One player's exit ends the level for the whole chain. Clearing every timer as well keeps another
// player's running countdown from ending it a second time.
static void end_level_for_chain()
{
    int16_t chain[MAX_PLAYERS];
    int32_t n = chain_players(chain);
    for (int32_t k = 0; k < n; k++)
    {
        players[chain[k]].mode_flags = PLAYER_MODE_END_OF_LEVEL;
        players[chain[k]].level_end_timer = 0;
    }
}

// The level after an exit: a secret exit goes to its level and remembers where to come back;
// a pending return level is taken once; otherwise the next one, back to 0 after the last.
static void choose_next_level(const player_rec& p)
{
    game_settings_t& g = game_settings;
    // Levels count from 0, the secret level's number from 1. On level 2 with a secret number of
    // 11, the return level becomes 3 and the level 10; the next exit finds the 3, goes there and
    // clears it. A return level already pending wins over a new secret exit.
    if (p.secret_exit != 0 && g.level_exit_value == 0)
    {
        g.level_exit_value = static_cast<int16_t>(g.level + 1);
        if (g.second_level_exit_value > 0 && g.second_level_exit_value < 12)
        {
            g.level = g.second_level_exit_value - 1;
        }
    }
    else if (g.level_exit_value != 0)
    {
        g.level = g.level_exit_value;
        g.level_exit_value = 0;
    }
    else
    {
        g.level++;
        if (g.level > LAST_LEVEL)
        {
            g.level = 0;
        }
    }
    g.chosen_level = g.level;
}

// Drowning and the armour's share of a hurt.
static void keep_health(player_rec& p, sprite_rec& body)
{
    if (body.aux <= 0)
    {
        body.aux = 0;
        p.armour = 0;
    }
    else
    {
        // drown_damage is kept in 256ths of a point: 700 costs 2 points, while less than 256 costs
        // nothing yet and stays in the sum. It is cleared once a loss shows, because that loss is
        // then written into body.aux.
        int32_t health = body.aux - (p.drown_damage >> 8);
        if (health < p.last_health)
        {
            p.drown_damage = 0;
            int32_t d = health - p.last_health;
            if (p.armour >= 1)
            {
                // Both d and share are negative. With last_health 100, health 80, armour 50 and a
                // roll of 30 percent, d is -20 and share -6, so armour falls to 44 and health ends
                // at 86. Division rounds toward zero, so a loss of 1 or 2 points costs no armour.
                int32_t share = d * (20 + engine_random() % 30) / 100;
                int32_t old = p.armour;
                int32_t armour = old + share;
                // The armour cannot cover its share and gives all it has. With armour 4 in the
                // same case the sum is -2, so armour becomes 0 and health 100 + 4 - 20 = 84.
                if (armour < 0)
                {
                    p.armour = 0;
                    health = p.last_health + old + d;
                }
                else
                {
                    p.armour = static_cast<int16_t>(armour);
                    health = p.last_health + d - share;
                }
            }
        }
        body.aux = static_cast<int16_t>(health);
    }
    p.last_health = body.aux;
    if (p.spit_timer > 0)
    {
        p.spit_timer--;
    }
}

// The level-end countdown after an exit; true when the level has ended.
static bool level_end_countdown(player_rec& p)
{
    if (p.level_end_timer == 0)
    {
        return false;
    }
    int32_t before = p.level_end_timer;
    p.level_end_timer = static_cast<int16_t>(before + 1);
    if (before == LEVEL_END_FLASH)
    {
        if (game_settings.record_state == 1 && weapon_seams.close_demo_recording != nullptr)
        {
            weapon_seams.close_demo_recording();
        }
        weapon_sound_plain(SOUND_LEVEL_END);
        tint_player(p, 64, 64, 64, 48);
    }
    if (p.level_end_timer > LEVEL_END_DONE)
    {
        choose_next_level(p);
        end_level_for_chain();
        return true;
    }
    return false;
}

// The end-of-episode countdown started by an ending sector.
static void ending_countdown(int16_t player, player_rec& p, const sprite_rec& body)
{
    if (p.ending_timer < 2 || body.aux <= 0)
    {
        return;
    }
    int32_t before = p.ending_timer;
    p.ending_timer = static_cast<int16_t>(before - 1);
    if (before == ENDING_STOP_SOUNDS)
    {
        if (weapon_seams.stop_all_sounds != nullptr)
        {
            weapon_seams.stop_all_sounds();
        }
        if (weapon_seams.reset_sound_locks != nullptr)
        {
            weapon_seams.reset_sound_locks();
        }
        // A negative ending_sound means no sound, and then the quote is left out too.
        if (p.ending_sound >= 0)
        {
            weapon_sound_plain(p.ending_sound);
            show_player_quote(QUOTE_ENDING, player, 0);
        }
    }
    else if (before == 2)
    {
        int16_t chain[MAX_PLAYERS];
        int32_t n = chain_players(chain);
        for (int32_t k = 0; k < n; k++)
        {
            players[chain[k]].mode_flags = PLAYER_MODE_END_OF_LEVEL;
        }
        game_settings_t& g = game_settings;
        if (g.level_exit_value != 0)
        {
            g.level = g.level_exit_value;
            g.level_exit_value = 0;
        }
        else
        {
            g.level++;
        }
        g.chosen_level = g.level;
    }
}

// The killer's name for the frag quotes: at most 31 characters of a name that came from a
// peer or a demo and may lack its end.
static void killer_quote(int32_t quote, const char* with_name, const char* with_number, int16_t named)
{
    char name[PLAYER_NAME_LEN];
    std::memcpy(name, game_settings.player_names[named], PLAYER_NAME_LEN - 1);
    name[PLAYER_NAME_LEN - 1] = 0;
    if (name[0] != 0)
    {
        std::snprintf(quote_texts[quote], QUOTE_SIZE, with_name, name);
    }
    else
    {
        std::snprintf(quote_texts[quote], QUOTE_SIZE, with_number, named + 1);
    }
}

static void credit_frag(int16_t victim, player_rec& p)
{
    // A killer number from a save or a peer that names no player counts as a death by one's
    // own hand.
    int16_t killer = player_number_ok(p.killer) ? p.killer : victim;
    if (killer != victim)
    {
        players[killer].frags++;
        frag_table[killer][victim]++;
        // Both players get their quote whichever of them this machine views: the quote's
        // timer is part of the player's record, which every machine must compute alike.
        killer_quote(QUOTE_KILLED_BY, "KILLED BY %s", "KILLED BY PLAYER %d", killer);
        show_player_quote(QUOTE_KILLED_BY, victim, 0);
        killer_quote(QUOTE_KILLED, "KILLED %s", "KILLED PLAYER %d", victim);
        show_player_quote(QUOTE_KILLED, killer, 0);
    }
    else
    {
        p.self_frags++;
    }
    // Only the machine of the chain's first player sends the line, or every machine would report
    // the same frag.
    if (my_player == player_chain_head && weapon_seams.send_message_to_all != nullptr)
    {
        char line[64];
        std::snprintf(line, sizeof(line), "frag %d killed %d\n", killer + 1, victim + 1);
        weapon_seams.send_message_to_all(line);
    }
    // Back to the victim himself, so that his next death counts as his own unless a new killer is
    // entered first.
    p.killer = victim;
    status_bar_redraw = 1;
}

// The first tic of a death: tint, drop, roll, the items off, the frag.
static void start_death(int16_t player, player_rec& p, sprite_rec& body)
{
    bool frozen = body.palette == 1;
    if (!frozen)
    {
        tint_player(p, 63, 0, 0, 63);
        p.pos_z = wrap_add(p.pos_z, DEATH_DROP);
        body.z = wrap_add(body.z, DEATH_DROP);
    }
    if (game_settings.record_state == 1 && game_settings.player_count < 2 &&
        weapon_seams.close_demo_recording != nullptr)
    {
        weapon_seams.close_demo_recording();
    }
    if (!frozen)
    {
        // Separate statements fix the order of the two draws, which C++ leaves open within one
        // expression. The roll lands in 0..255 or half a turn further on: with 100 from the first
        // draw it is 100 or (100 - 1024) & 2047 = 1124.
        int32_t r1 = engine_random();
        int32_t r2 = engine_random();
        p.death_roll = static_cast<int16_t>(((r1 & 255) - (r2 & 1) * 1024) & 2047);
    }
    p.jetpack_on = 0;
    p.holo_sprite = -1;
    weapon_sound_stop(SOUND_JETPACK_IDLE_LOOP, p.body_sprite);
    if (p.scream_sound > 0)
    {
        if (weapon_seams.stop_voice != nullptr)
        {
            weapon_seams.stop_voice(p.scream_sound);
        }
        if (weapon_seams.sound_release != nullptr)
        {
            weapon_seams.sound_release(SOUND_SCREAM_FALL);
        }
        p.scream_sound = 0;
    }
    // Read before cstat is cleared. A body hidden by a quick kill must stay hidden, and being
    // hidden is also what gets a frozen body credited.
    bool hidden = (body.cstat & SPRITE_INVISIBLE) != 0;
    if (!frozen && !hidden)
    {
        body.cstat = 0;
    }
    if (game_settings.player_count > 1 && (!frozen || hidden))
    {
        credit_frag(player, p);
        // A frozen body keeps no death roll, so every tic would be its first: it is credited
        // once.
        if (frozen)
        {
            p.death_roll = 1;
        }
    }
}

// The tic of a dead player: sinking under water, the view level and rolled.
static void dead_tic(int16_t player, player_rec& p, sprite_rec& body)
{
    if (p.death_roll == 0)
    {
        start_death(player, p, body);
    }
    const actor_rec& a = actors[p.body_sprite];
    if (sector_number_ok(p.sector) && sectors[p.sector].lotag == 2)
    {
        if (p.floor_snap_off == 0)
        {
            // Sinks by 348 a tic until near the floor. With floor_snap_off set the body is lifted
            // by 512 instead; the flag is cleared at the end of this tic, so it has to be set
            // again for each lift.
            if (abs32(wrap_sub(p.pos_z, a.floor_z)) > SINK_FLOOR_GAP)
            {
                p.pos_z = wrap_add(p.pos_z, SINK_STEP);
            }
        }
        else
        {
            body.z = wrap_sub(body.z, 512);
            body.vel_z = -SINK_STEP;
        }
        move_with_clipping(&p.pos_x, &p.pos_y, p.pos_z, &p.sector, 0, 0, 164, 1024, 1024, CLIP_MASK_MOVE);
    }
    p.prev_z = p.pos_z;
    p.prev_angle = p.angle;
    p.prev_bob_z = p.bob_z;
    p.last_x = p.pos_x;
    p.last_y = p.pos_y;
    p.horizon = 100;
    p.horizon_offset = 0;
    locate_sector(p.pos_x, p.pos_y, &p.sector);
    if (p.sector >= 0)
    {
        push_out_of_walls(&p.pos_x, &p.pos_y, p.pos_z, &p.sector, 128, 1024, 5120, CLIP_MASK_MOVE);
    }
    // The sum is made in 64 bits so that it cannot overflow. The roll changes with the height as
    // the player sinks: floor 10240 and view 2560 add up to 12800, which is 100 after the shift,
    // and a death_roll of 1124 makes it 1224. A frozen body keeps its view unrolled.
    if (int64_t{a.floor_z} > int64_t{a.ceiling_z} + 4096 && body.palette != 1)
    {
        p.view_roll = static_cast<int16_t>((sar(wrap_add(a.floor_z, p.pos_z), 7) + p.death_roll) & 2047);
    }
    p.floor_snap_off = 0;
}

// Health is settled first, so the countdowns and the death test see this tic's value. An ended
// level returns before the tint, quote and freeze timers are touched. Without a valid body the
// result is 0 and nothing changes.
int32_t player_health_tic(int16_t player)
{
    sprite_rec* body = body_sprite_of(player);
    if (body == nullptr)
    {
        return 0;
    }
    player_rec& p = players[player];
    keep_health(p, *body);
    if (level_end_countdown(p))
    {
        return 1;
    }
    ending_countdown(player, p, *body);
    if (p.tint_time > 0)
    {
        p.tint_time--;
    }
    if (p.quote_timer > 0)
    {
        p.quote_timer--;
        if (p.quote_timer == 0)
        {
            p.quote_index = 0;
            status_bar_redraw = 1;
        }
    }
    if (body->aux <= 0)
    {
        dead_tic(player, p, *body);
        return 1;
    }
    // Positive values count down to 0 and negative ones up to it. While floor_snap_off is set, a
    // timer reaching 0 goes back to 2, so it swings between 2 and 1 until the flag is gone.
    if (p.freeze_timer > 0)
    {
        p.freeze_timer--;
        if (p.freeze_timer == 0 && p.floor_snap_off != 0)
        {
            p.freeze_timer = 2;
        }
    }
    else if (p.freeze_timer < 0)
    {
        p.freeze_timer++;
    }
    return 0;
}

// The pictures whose stomped sprite wakes the respawn points of its number.
static bool wakes_respawns(int16_t picture)
{
    switch (picture)
    {
    case 603: case 753: case 1294: case 1312: case 1317: case 1321: case 1323: case 1325:
    case 1334: case 1336: case 1395: case 3450: case 4864:
        return true;
    default:
        return false;
    }
}

// The target is tested only now, at the end of the stomp, because it may have gone or moved since
// the start. Blood, splat and sound come first, as they are placed by the target sprite, which may
// be released below.
static void stomp_hits(int16_t player, player_rec& p)
{
    int16_t target = p.stomp_target;
    if (!sprite_in_use(target) || !sprite_in_use(p.body_sprite) ||
        sprite_distance3(sprites[p.body_sprite], sprites[target]) >= STOMP_REACH)
    {
        return;
    }
    spawn_guts(target, PICTURE_BLOOD, 7, player);
    spawn_sprite(target, PICTURE_STOMP_SPLAT);
    weapon_sound(SOUND_SQUISH, target);
    sprite_rec& t = sprites[target];
    if (wakes_respawns(t.tile) && t.vel_y != 0)
    {
        wake_respawn_points(t.vel_y);
    }
    int16_t victim = player_number_of(target);
    if (t.tile == PICTURE_PLAYER && victim >= 0)
    {
        // The killer is entered before the victim's next health tic, where credit_frag reads it.
        // The hidden flag set by the quick kill makes the frag count for a frozen victim too.
        quick_kill_player(victim);
        players[victim].killer = player;
    }
    else if (t.tile != PICTURE_PLAYER)
    {
        // Asked before the release, after which the record no longer stands for the target.
        bool enemy = is_enemy(target);
        release_sprite(target);
        if (enemy)
        {
            p.kills++;
        }
    }
}

// A timer started at 1 reaches 16 on the 15th call, and the hit is dealt then. Losing the target
// midway stops the turning but not the count.
void stomp_tic(int16_t player)
{
    if (!player_number_ok(player))
    {
        return;
    }
    player_rec& p = players[player];
    if (p.stomp_timer <= 0)
    {
        return;
    }
    p.stomp_timer++;
    p.horizon -= 48;
    p.center_timer = 9;
    if (p.stomp_timer > 15)
    {
        p.stomp_timer = 0;
        p.holstered = 0;
        if (p.weapon_raise < 0)
        {
            p.weapon_raise = static_cast<int16_t>(-p.weapon_raise);
        }
        stomp_hits(player, p);
        p.stomp_target = -1;
    }
    else if (sprite_in_use(p.stomp_target))
    {
        const sprite_rec& t = sprites[p.stomp_target];
        int32_t to = vector_angle(wrap_sub(t.x, p.pos_x), wrap_sub(t.y, p.pos_y));
        // Turns by a quarter of what is left: 400 off, it turns by 100, then by 75. The mask keeps
        // the angle in 0..2047.
        p.angle = static_cast<int16_t>((p.angle + (angle_delta(p.angle, to) >> 2)) & 2047);
    }
}

// God mode holds back only the guts; health goes to 0 either way. Roll, frag and sound stops are
// left to start_death on the player's next health tic.
void quick_kill_player(int16_t player)
{
    sprite_rec* body = body_sprite_of(player);
    if (body == nullptr)
    {
        return;
    }
    player_rec& p = players[player];
    tint_player(p, 48, 48, 48, 48);
    body->aux = 0;
    body->cstat = static_cast<int16_t>(body->cstat | SPRITE_INVISIBLE);
    if (game_settings.god_mode == 0)
    {
        spawn_guts(p.body_sprite, PICTURE_BLOOD, 8, player);
    }
}

void set_player_palette(int16_t player)
{
    if (!player_number_ok(player))
    {
        return;
    }
    player_rec& p = players[player];
    int32_t palette = VIEW_PALETTE_BASE;
    bool sector_ok = sector_number_ok(p.sector);
    // Without a valid sector the -1 misses the 200..202 range, so the base palette stays unless
    // night vision is on. Slime is tested first and so wins over water.
    int16_t ceiling = sector_ok ? sectors[p.sector].ceiling_tile : -1;
    if (p.night_vision_on != 0 || (ceiling >= 200 && ceiling <= 202))
    {
        palette = VIEW_PALETTE_SLIME;
    }
    else if (sector_ok && sectors[p.sector].lotag == 2)
    {
        palette = VIEW_PALETTE_WATER;
    }
    p.view_palette = palette;
    // The frame puts the palette back from the view palette when it is marked tinted.
    palette_tinted = 1;
}

void knock_player_view(int16_t player)
{
    if (!player_number_ok(player))
    {
        return;
    }
    player_rec& p = players[player];
    p.horizon += 64;
    p.center_timer = 9;
    // A draw of 0 gives 64 and one of 255 gives -64, so the view can go to either side.
    int16_t r = static_cast<int16_t>((128 - random_byte()) >> 1);
    p.look_angle = r;
    p.view_roll = r;
}

void flash_player_view(int16_t player, int32_t strength)
{
    if (player_number_ok(player))
    {
        tint_player(players[player], 16, 0, 0, strength);
    }
}

// A level hit scan from (x, y, z) along the angle; the 2-D distance to its end.
static int32_t level_scan(int32_t x, int32_t y, int32_t z, int16_t sector, int32_t angle, int32_t mask,
                          hit_rec* hit)
{
    // The 0 after the sine keeps the ray level. When the cast fails, the distance is 0 and both
    // hit numbers are -1, so a caller should not read 0 as a near obstacle without looking at
    // them.
    if (cast_hit_ray(x, y, z, sector, cos_of(angle), sin_of(angle), 0, hit, mask) != 0)
    {
        hit->sprite = -1;
        hit->wall = -1;
        return 0;
    }
    return approx_distance_2d(wrap_sub(hit->x, x), wrap_sub(hit->y, y));
}

int32_t hitscan_distance_from_sprite(int16_t sprite, int16_t* hit_sprite)
{
    if (hit_sprite != nullptr)
    {
        *hit_sprite = -1;
    }
    if (!sprite_in_use(sprite))
    {
        return 0;
    }
    const sprite_rec& s = sprites[sprite];
    bool enemy = is_enemy(sprite);
    // Subtracted from z, this raises the start of the ray to eye height.
    int32_t lift = enemy ? 10752 : (s.tile == PICTURE_PLAYER ? 9984 : 0);
    hit_rec h{};
    int32_t d = level_scan(s.x, s.y, wrap_sub(s.z, lift), s.sector, s.angle, HIT_SCAN_MASK_SPRITE, &h);
    if (hit_sprite != nullptr)
    {
        *hit_sprite = h.sprite;
    }
    // An enemy is told that a masked wall is very far off, so a distance test does not take it for
    // a close obstacle.
    if (h.wall >= 0 && h.wall < wall_count && (walls[h.wall].cstat & WALL_MASKED) != 0 && enemy)
    {
        return HIT_SCAN_FAR_WALL;
    }
    return d;
}

// No lift is needed, as pos_z is already the height of the view. A bad player number gives 0 and
// no sprite.
int32_t hitscan_distance_from_player(int16_t player, int16_t* hit_sprite)
{
    if (hit_sprite != nullptr)
    {
        *hit_sprite = -1;
    }
    if (!player_number_ok(player))
    {
        return 0;
    }
    const player_rec& p = players[player];
    hit_rec h{};
    int32_t d = level_scan(p.pos_x, p.pos_y, p.pos_z, p.sector, p.angle, HIT_SCAN_MASK_PLAYER, &h);
    if (hit_sprite != nullptr)
    {
        *hit_sprite = h.sprite;
    }
    return d;
}

int32_t hitscan_distance_plain(int16_t sprite)
{
    if (!sprite_in_use(sprite))
    {
        return 0;
    }
    const sprite_rec& s = sprites[sprite];
    int32_t lift = s.tile == PICTURE_PLAYER ? 10240 : 0;
    hit_rec h{};
    return level_scan(s.x, s.y, wrap_sub(s.z, lift), s.sector, s.angle, HIT_SCAN_MASK_SPRITE, &h);
}
