// One game tic in its fixed order. Every machine of a game runs the same steps on the same
// records, so nothing here may read machine-local state (frame timing, keys, the view).
#include "game/sim/game_tic.h"

#include <cstring>

#include "Engine/src/strutil.h"
#include "Engine/src/tables.h"
#include "Engine/src/world.h"
#include "audio/sound.h"
#include "game/front/game_view.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/input_fifo.h"
#include "game/loop/packets.h"
#include "game/loop/trace.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/bots.h"
#include "game/sim/interpolation.h"
#include "game/sim/player.h"
#include "game/loop/startup.h"

constexpr int16_t QUOTE_MP_SAVE_LOAD = 122;
constexpr int16_t QUOTE_TIMER_START = 100;

int16_t tic_random = 0;
game_tic_seams_t game_tic_seams;
int32_t executed_tics = 0;
input_rec tic_input[MAX_PLAYERS];
int32_t tic_clock = 0;
uint8_t tic_counter = 0;
int32_t sync_check_count[MAX_PLAYERS];
uint8_t sync_check_ring[MAX_PLAYERS][SYNC_RING_SIZE];
mp_request_t mp_request;
tic_steps_t tic_steps;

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
    tic_steps = tic_steps_t{};
    executed_tics = 0;
    std::memset(tic_input, 0, sizeof(tic_input));
    tic_clock = 0;
    tic_counter = 0;
    std::memset(sync_check_count, 0, sizeof(sync_check_count));
    std::memset(sync_check_ring, 0, sizeof(sync_check_ring));
    mp_request = {};
}

int32_t chain_players(int16_t* out)
{
    // A damaged chain (a loop, an index out of range) ends the walk instead of running on.
    int32_t n = 0;
    for (int16_t p = player_chain_head; p >= 0 && p < MAX_PLAYERS && n < MAX_PLAYERS;
         p = player_chain_next[p])
    {
        out[n++] = p;
    }
    return n;
}

int32_t tic_length()
{
    // A console variable may hold 0 or exceed TickRate: a tic never lasts less than a tick.
    int32_t per = TicksPerFrame > 0 ? TicksPerFrame : 1;
    int32_t len = TickRate / per;
    return len > 0 ? len : 1;
}

// Quote 122 on the own player with the text of what player p had done ("SAVED" or
// "LOADED"), or of a save that failed here, unless quote 115 or 116 is still showing.
static void show_mp_quote(int16_t p, const char* done, bool failed = false)
{
    if (failed)
    {
        str_copy(quote_texts[QUOTE_MP_SAVE_LOAD], QUOTE_SIZE, "MULTIPLAYER GAME NOT SAVED");
    }
    else if (p == my_player)
    {
        str_format(quote_texts[QUOTE_MP_SAVE_LOAD], QUOTE_SIZE, "MULTIPLAYER GAME %s", done);
    }
    else
    {
        str_format(quote_texts[QUOTE_MP_SAVE_LOAD], QUOTE_SIZE, "%s %s A MULTIPLAYER GAME",
                   game_settings.player_names[p], done);
    }
    player_rec& me = players[my_player];
    if ((me.quote_index == 115 || me.quote_index == 116) && me.quote_timer > 0)
    {
        return;
    }
    me.quote_timer = QUOTE_TIMER_START;
    if (me.quote_index != QUOTE_MP_SAVE_LOAD)
    {
        me.quote_index = QUOTE_MP_SAVE_LOAD;
    }
    if (tic_steps.redraw_status_bar != nullptr)
    {
        tic_steps.redraw_status_bar();
    }
}

// Step 1: the first save or load asked for in the previous tic's records. True when a load
// replaced the game.
static bool serve_mp_requests(const int16_t* chain, int32_t count)
{
    for (int32_t k = 0; k < count; k++)
    {
        int16_t p = chain[k];
        uint32_t bits = tic_input[p].bits;
        if ((bits & INPUT_BIT_MP_REQUEST) == 0)
        {
            continue;
        }
        mp_request.state = MP_REQUEST_SERVING;
        mp_request.is_save = (bits & INPUT_BIT_MP_SAVE) != 0 ? 1 : 0;
        mp_request.slot = static_cast<uint8_t>((bits >> INPUT_SLOT_SHIFT) & 15);
        mp_request.player = static_cast<int8_t>(p);
        if (mp_request.is_save)
        {
            // A demo played back repeats the requests it recorded: it must not overwrite the
            // user's save slots.
            int32_t saved = -1;
            if (game_settings.record_state != 2 && tic_steps.save_game != nullptr)
            {
                saved = tic_steps.save_game(mp_request.slot);
            }
            mp_request.state = 0;
            // A save that failed on this machine says so here alone.
            show_mp_quote(p, "SAVED", saved != 0 && game_settings.record_state != 2);
            return false;
        }
        // The requester goes with the slot: every machine then names the same file.
        int32_t result = tic_steps.load_saved_game != nullptr
                             ? tic_steps.load_saved_game(mp_request.slot + 256 * p)
                             : -1;
        mp_request.state = 0;
        if (result == 0)
        {
            show_mp_quote(p, "LOADED");
            return true;
        }
    }
    return false;
}

// Step 8: players whose record says they quit leave the chain on every machine alike.
static void remove_quitters()
{
    int16_t kept = -1;
    int16_t p = player_chain_head;
    for (int32_t guard = 0; p >= 0 && p < MAX_PLAYERS && guard < MAX_PLAYERS; guard++)
    {
        int16_t next = player_chain_next[p];
        if ((tic_input[p].bits & INPUT_BIT_QUIT) == 0)
        {
            kept = p;
            p = next;
            continue;
        }
        if (tic_steps.finish_demo_recording != nullptr)
        {
            tic_steps.finish_demo_recording();
        }
        if (p == my_player)
        {
            game_exit(" ");
        }
        if (kept < 0)
        {
            player_chain_head = next;
        }
        else
        {
            player_chain_next[kept] = next;
        }
        player_chain_next[p] = -1;
        if (view_player == p)
        {
            view_player = next >= 0 ? next : player_chain_head;
        }
        game_settings.player_count--;
        net_player_count--;
        if (net_player_count < 2)
        {
            sound_play(177);
        }
        status_bar_redraw = 1;
        if (tic_steps.kill_player_now != nullptr)
        {
            tic_steps.kill_player_now(p);
        }
        int16_t sprite = players[p].view_sprite;
        if (sprite >= 0 && sprite < SPRITE_LIMIT)
        {
            release_sprite(sprite);
        }
        char name[PLAYER_NAME_LEN + 1];
        std::memcpy(name, game_settings.player_names[p], PLAYER_NAME_LEN);
        name[PLAYER_NAME_LEN] = 0;
        char message[MESSAGE_LINE_SIZE];
        str_format(message, sizeof(message), "%s is history!", name);
        add_message_line(message);
        if (kept < 0 && net_mode == 0)
        {
            game_exit(" \nThe 'MASTER/First player' just quit the game.  All\n"
                      "players are returned from the game. This only happens in 5-8\n"
                      "player mode as a different network scheme is used.");
        }
        p = next;
    }
}

// Step 9: one byte summing the seed and every player's position, every 8 tics.
static void add_sync_check(const int16_t* chain, int32_t count)
{
    if (net_player_count <= 1 || executed_tics % 8 != 7)
    {
        return;
    }
    uint8_t v = static_cast<uint8_t>(random_seed);
    for (int32_t k = 0; k < count; k++)
    {
        const player_rec& pl = players[chain[k]];
        v = static_cast<uint8_t>(v + static_cast<uint8_t>(pl.pos_x) + static_cast<uint8_t>(pl.pos_y) +
                                 static_cast<uint8_t>(pl.pos_z) + static_cast<uint8_t>(pl.horizon) +
                                 static_cast<uint8_t>(pl.angle));
    }
    sync_check_ring[my_player][sync_check_count[my_player] & (SYNC_RING_SIZE - 1)] = v;
    sync_check_count[my_player]++;
}

bool one_game_tic()
{
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);

    // 1.
    if (serve_mp_requests(chain, count))
    {
        return true;
    }

    // 2.
    tic_clock += tic_length();
    game_settings.camera_sprite = -1;

    // 3. The view shake and the remote-sound lock-out count down.
    if (earthquake_time > 0)
    {
        earthquake_time--;
    }
    if (remote_sound_lockout > 0)
    {
        remote_sound_lockout--;
    }
    // 4.
    count_down_message_lines();

    // 5.
    tic_counter++;

    // 6.
    for (int32_t k = 0; k < count; k++)
    {
        tic_input[chain[k]] = input_fifo[executed_tics & (INPUT_FIFO_SLOTS - 1)][chain[k]];
    }
    // The computer players make their records here, from the world the last tic left.
    fill_bot_records();
    executed_tics++;

    // 7.
    save_old_interpolations();

    // 8. The chain may change here: the later steps walk it anew.
    remove_quitters();
    count = chain_players(chain);

    // 9.
    add_sync_check(chain, count);

    // 10.
    if (game_settings.record_state == 1 && tic_steps.record_demo_input != nullptr)
    {
        for (int32_t k = 0; k < count; k++)
        {
            tic_steps.record_demo_input(&tic_input[chain[k]]);
        }
    }

    // 11.-13.
    simulate_game_tic();

    // 14.
    if (net_player_count > 1 && tic_steps.check_prediction != nullptr)
    {
        tic_steps.check_prediction();
    }

    // 15.
    if ((tic_counter & 1) == 0)
    {
        simulate_second_tic_services();
    }

    run_hook_tic_done();
    return false;
}
