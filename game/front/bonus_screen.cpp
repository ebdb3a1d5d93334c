// The screens after a level: the episode endings, the multiplayer totals and the level
// statistics, each a loop on the clock that a key moves on.
#include <cstring>

#include "Engine/src/display/timer.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/palette.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "game/config/config.h"
#include "game/front/screens.h"
#include "game/front/screens_local.h"
#include "game/front/text.h"
#include "game/loop/level.h"
#include "game/loop/settings.h"
#include "game/script/script_tables.h"
#include "game/sim/player.h"

// Full size as a 16.16 scale for the screen tiles.
static constexpr int32_t ONE = 65536;
static constexpr int16_t SOUND_BANG = 14;
static constexpr int16_t SOUND_FLY_BY = 244;
static constexpr int16_t SOUND_BONUS_MUSIC = 249;
static constexpr int16_t SOUND_COCK = 169;
static constexpr int16_t SOUND_BOSS_TALKS = 230;
static constexpr int16_t SOUND_SHOT = 109;
static constexpr int16_t SOUND_SQUISH = 69;
static constexpr int16_t SOUND_HERO_TALKS = 56;
static constexpr int16_t SOUND_THANKS = 288;
// Four entries, so that a random number masked with 3 picks one.
static const int16_t CLOSING_SPEECHES[4] = {195, 196, 197, 199};
static const int16_t VAULT_SPEECHES[5] = {289, 290, 291, 292, 293};

// Falls back to player 0 when my_player is out of range, so callers get a real record without a
// check of their own.
static const player_rec& own_player()
{
    return players[my_player >= 0 && my_player < MAX_PLAYERS ? my_player : 0];
}

// The level just completed: level_in_play is one above it.
static int32_t completed_level_index()
{
    // For episode 1 with level_in_play 3 this is LEVELS_PER_VOLUME + 2, the third level of the
    // second episode. With level_in_play at 0 no level has been completed and the answer is -1, as
    // it is outside the tables.
    int32_t index = game_settings.episode * LEVELS_PER_VOLUME + game_settings.level_in_play - 1;
    return game_settings.level_in_play >= 1 && index >= 0 && index < MAX_LEVELS ? index : -1;
}

// An index of -1 gives an empty name, so the headings can draw the result without a test.
static const char* completed_level_name()
{
    int32_t index = completed_level_index();
    return index >= 0 ? level_names[index] : "";
}

// Turns the statistics into text once; show_level_statistics then draws these strings on each pass
// of its loop. Without a valid level index the par and designer times are formatted from 0.
void bonus_numbers(bonus_numbers_t* out)
{
    const player_rec& me = own_player();
    int32_t index = completed_level_index();
    str_copy(out->level_name, sizeof(out->level_name), completed_level_name());
    format_level_time(me.tic_count, out->your_time, TEXT_SIZE);
    format_level_time(index >= 0 ? level_par_times[index] : 0, out->par_time, TEXT_SIZE);
    format_level_time(index >= 0 ? level_designer_times[index] : 0, out->makers_time, TEXT_SIZE);
    // The counts are bytes: shown whole, never as signed bytes.
    str_format(out->killed, sizeof(out->killed), "%-3d", me.kills);
    // From skill 4 up no number of enemies left is given.
    if (game_settings.skill >= 4)
    {
        str_copy(out->left, sizeof(out->left), "N/A");
    }
    else
    {
        // More kills than the level's maximum show as 0 left: 10 and 12 would otherwise give -2.
        int32_t left = me.max_kills - me.kills;
        str_format(out->left, sizeof(out->left), "%-3d", left < 0 ? 0 : left);
    }
    str_format(out->found, sizeof(out->found), "%-3d", me.secrets);
    str_format(out->missed, sizeof(out->missed), "%-3d", me.max_secrets - me.secrets);
}

// ---- Episode endings ----

// One overlay of the first episode's ending: drawn while the group's time lies in (start, end].
struct overlay_entry_t
{
    int32_t start, end;
    int16_t tile;  // 0: nothing
};

// Times within a 390-tick round. No entry covers 121 to 220 or 381 to 389, so nothing is drawn
// over the picture then.
static const overlay_entry_t BOSS_ENTRIES[] = {
    {0, 120, 3263}, {220, 260, 3264}, {260, 290, 3265}, {290, 320, 3266}, {320, 350, 3267}, {350, 380, 3268}};
// A 120-tick round of two alternating tiles; the last entry is a pause with no tile.
static const overlay_entry_t BREATH_ENTRIES[] = {{0, 30, 3261}, {30, 60, 3262}, {60, 90, 3261}, {90, 120, 0}};
static constexpr int32_t BOSS_X = 86, BREATH_X = 176, OVERLAY_Y = 59;

// Both overlay groups share one height and differ in x alone.
static void draw_overlay(int32_t x, int16_t tile)
{
    draw_screen_tile(x << 16, OVERLAY_Y << 16, ONE, 0, tile, 0, 0, SCREEN_FLAGS_BONUS, 0, 0,
                     frame_width - 1, frame_height - 1);
}

// The first episode's ending picture at clock t; count is how far its sounds have come.
static void draw_first_ending(int32_t t, int32_t& count)
{
    // The whole picture is rebuilt on each call, because the overlays come and go.
    clear_screen();
    draw_screen_tile(0, 50 << 16, ONE, 0, TILE_ENDING, 0, 0, SCREEN_FLAGS_BONUS, 0, 0,
                     frame_width - 1, frame_height - 1);
    // The remainder runs from 1 to 389 here, so the boss entries play through once.
    if (t > 390 && t < 780)
    {
        int32_t u = t % 390;
        for (int32_t k = 0; k < 6; k++)
        {
            const overlay_entry_t& e = BOSS_ENTRIES[k];
            if (u > e.start && u <= e.end)
            {
                // Entry 2 spans clock 651 to 680. The test on count lets the two sounds start on
                // one pass and not before the boss has spoken: count goes from 0 to 1 with the
                // talk, to 2 with the shot and to 3 with the hero's line.
                if (k == 2 && count == 1)
                {
                    screen_driver.play_sound(SOUND_SHOT);
                    screen_driver.play_sound(SOUND_SQUISH);
                    count++;
                }
                draw_overlay(BOSS_X, e.tile);
            }
        }
    }
    // The breathing overlay stops from 450 to 749. Between 391 and 449 both groups are drawn.
    if (t < 450 || t >= 750)
    {
        if (t >= 750)
        {
            // The last boss tile is held from 750 on, also after the boss entries end at 780.
            draw_overlay(BOSS_X, 3268);
            if (count == 2)
            {
                screen_driver.play_sound(SOUND_HERO_TALKS);
                count++;
            }
        }
        int32_t u = t % 120;
        for (int32_t k = 0; k < 4; k++)
        {
            const overlay_entry_t& e = BREATH_ENTRIES[k];
            if (e.tile != 0 && u > e.start && u <= e.end)
            {
                // First true at clock 31 to 60. If no pass falls in that span, the next round of
                // 120 ticks offers it again.
                if (k == 1 && count == 0)
                {
                    screen_driver.play_sound(SOUND_BOSS_TALKS);
                    count++;
                }
                draw_overlay(BREATH_X, e.tile);
            }
        }
    }
}

// A picture shown through a fade from black until a key, then faded out again.
static void show_end_picture(int16_t tile)
{
    // Drops keys pressed earlier, which could otherwise end the wait below at once.
    screen_driver.flush_keys();
    // The palette is chosen and faded to black before the picture is drawn and flipped, so the
    // picture first appears through fade_in and not at full brightness.
    screen_palette = base_palette;
    fade_palette(0, 0, 0, 63, 0);
    draw_picture(tile, 0, SCREEN_FLAGS_FULL);
    flip_page();
    fade_in(1);
    wait_for_key();
    fade_out(1);
}

static void first_episode_ending()
{
    // A nonzero lockout skips the animated scene and goes straight to the still picture.
    if (game_settings.lockout == 0)
    {
        screen_palette = extra_palettes[PALETTE_ENDING];
        fade_palette(0, 0, 0, 63, 0);
        clear_screen();
        draw_screen_tile(0, 50 << 16, ONE, 0, TILE_ENDING, 0, 0, SCREEN_FLAGS_BONUS, 0, 0,
                         frame_width - 1, frame_height - 1);
        flip_page();
        fade_in(1);
        // Flushed after the fade, so a key hit during it doesn't end the scene, and the clock
        // starts from 0 because the overlay times are counted from there.
        screen_driver.flush_keys();
        game_clock = 0;
        // Lives across the passes of the loop, so each sound stage is passed once per showing.
        int32_t count = 0;
        while (!screen_driver.key_waiting())
        {
            draw_first_ending(game_clock, count);
            screen_driver.pump();
            flip_page();
        }
    }
    fade_out(1);
    show_end_picture(TILE_END_PICTURE);
    screen_driver.stop_music();
    screen_driver.stop_all_sounds();
}

// The lockout takes away the cutscene alone; the bang and the end picture come either way.
static void second_episode_ending()
{
    if (game_settings.lockout == 0)
    {
        play_cutscene("cineov2.anm", 1);
        screen_driver.flush_keys();
        clear_screen();
        flip_page();
    }
    screen_driver.play_sound(SOUND_BANG);
    fade_out(1);
    full_screen_window();
    show_end_picture(TILE_END_PICTURE_2);
}

static void third_episode_ending()
{
    if (game_settings.lockout == 0)
    {
        fade_in(1);
        play_cutscene("cineov3.anm", 2);
        screen_driver.flush_keys();
        // wait_until takes a clock value, not a length, so the 200 ticks are added to the present
        // time.
        wait_until(game_clock + 200);
        clear_screen();
        flip_page();
        screen_driver.stop_all_sounds();
    }
    // Outside the lockout test, so this cutscene is played in either case.
    play_cutscene("VORLOGO.ANM", 3);
    // A key already waiting here skips the speeches just as the lockout does, and leads to the
    // short wait in the other branch.
    if (game_settings.lockout == 0 && !screen_driver.key_waiting())
    {
        // The speeches one after the other; a key stops the chain.
        for (int16_t speech : VAULT_SPEECHES)
        {
            // The wait below also breaks off on a key; this test then ends the whole chain and not
            // just the current speech.
            if (screen_driver.key_waiting())
            {
                break;
            }
            screen_driver.play_sound(speech);
            while (screen_driver.sound_playing(speech) && !screen_driver.key_waiting())
            {
                screen_driver.pump();
            }
        }
    }
    else
    {
        screen_driver.flush_keys();
        // With the clock back at 0, the target of 120 is a wait of 120 ticks.
        game_clock = 0;
        wait_until(120);
    }
    screen_driver.stop_all_sounds();
    screen_driver.flush_keys();
    clear_screen();
}

// Three cutscenes unless locked out, then a page of thanks and a team picture that each wait for a
// key. The page is cleared and flipped after each cutscene, so its last frame isn't left standing.
static void fourth_episode_ending()
{
    if (game_settings.lockout == 0)
    {
        screen_driver.flush_keys();
        play_cutscene("vol4e1.anm", 8);
        clear_screen();
        flip_page();
        play_cutscene("vol4e2.anm", 10);
        clear_screen();
        flip_page();
        play_cutscene("vol4e3.anm", 11);
        clear_screen();
        flip_page();
    }
    screen_driver.stop_all_sounds();
    screen_driver.reset_sound_locks();
    screen_driver.play_sound(SOUND_THANKS);
    screen_driver.flush_keys();
    // As in show_end_picture, the palette is set and blacked out before drawing, so the text comes
    // up through the fade.
    screen_palette = base_palette;
    fade_palette(0, 0, 0, 63, 0);
    clear_screen();
    draw_menu_line(160, 60, "THANKS TO ALL OUR");
    draw_menu_line(160, 76, "FANS FOR GIVING");
    draw_menu_line(160, 92, "US BIG HEADS.");
    draw_menu_line(160, 118, "LOOK FOR A BRAX HARLO 3D");
    draw_menu_line(160, 134, "SEQUEL SOON.");
    flip_page();
    fade_in(3);
    // Keys pressed during the cutscenes or the fade must not dismiss the text.
    screen_driver.flush_keys();
    wait_for_key();
    fade_out(3);
    clear_screen();
    flip_page();
    play_cutscene("BRAXTEAM.ANM", 4);
    screen_driver.flush_keys();
    wait_for_key();
    clear_screen();
    flip_page();
    fade_palette(0, 0, 0, 63, 0);
    screen_driver.stop_all_sounds();
    screen_driver.reset_sound_locks();
    screen_driver.flush_keys();
}

static void episode_ending()
{
    clear_screen();
    flip_page();
    // Episodes beyond the fourth have no ending, and the sequence goes on with the cleared page.
    switch (game_settings.episode)
    {
    case 0:
        first_episode_ending();
        break;
    case 1:
        second_episode_ending();
        break;
    case 2:
        third_episode_ending();
        break;
    case 3:
        fourth_episode_ending();
        break;
    default:
        break;
    }
}

// ---- Multiplayer totals ----

static int32_t frags_of(int32_t killer, int32_t victim)
{
    // Without a frag_count hook the cells between different players read 0.
    return screen_seams.frag_count != nullptr ? screen_seams.frag_count(killer, victim) : 0;
}

static void table_text(int32_t x, int32_t y, const char* text, int32_t palette)
{
    draw_small_text(x, y, text, palette, SCREEN_FLAGS_TABLE);
}

// Draws a square table of killers down and victims across, with a sum at the end of each row and
// the deaths under each column. It is drawn once, then waits for a key.
static void show_totals()
{
    if (MusicToggle != 0)
    {
        screen_driver.play_sound(SOUND_BONUS_MUSIC);
    }
    draw_picture(TILE_TOTALS_BACKGROUND, 16, SCREEN_FLAGS_FULL);
    draw_piece(160, 34, ONE, TILE_TOTALS_LOGO, SCREEN_FLAGS_PIECE);
    draw_piece(260, 36, ONE, TILE_TOTALS_LOGO_ADDON, SCREEN_FLAGS_PIECE);
    draw_big_text(TEXT_CENTRE_X, 60, "MULTIPLAYER TOTALS", 0, TEXT_FLAGS);
    draw_big_text(TEXT_CENTRE_X, 68, completed_level_name(), 0, TEXT_FLAGS);
    draw_big_text(TEXT_CENTRE_X, 165, "PRESS ANY KEY TO CONTINUE", 0, TEXT_FLAGS);

    // The number of players at the start is preferred when it is above 1. The count is then held
    // to 0..MAX_PLAYERS, because it indexes the player records and names.
    int32_t n = start_player_count > 1 ? start_player_count : game_settings.player_count;
    n = n < 0 ? 0 : (n > MAX_PLAYERS ? MAX_PLAYERS : n);
    // In a network game the player at the head of the chain alone sends the results, so they go
    // out once and not from each machine.
    bool master = net_player_count > 1 && my_player == player_chain_head;
    char text[TEXT_SIZE];
    table_text(23, 80, "   NAME                                           KILLS", 8);
    for (int32_t j = 0; j < n; j++)
    {
        str_format(text, sizeof(text), "%-4d", j + 1);
        // Columns are 23 apart and start at 92: the third player's is at 138. The rows below use
        // the same x.
        table_text(92 + 23 * j, 80, text, 3);
    }
    for (int32_t i = 0; i < n; i++)
    {
        // Rows are 7 apart from 90, so the third player's row is at 104.
        int32_t y = 90 + 7 * i;
        int32_t sum = 0;
        str_format(text, sizeof(text), "%d", i + 1);
        table_text(30, y, text, 0);
        char name[PLAYER_NAME_LEN + 1];
        // The name is copied at its fixed length and then closed with a zero, so one that fills
        // the whole field still ends.
        std::memcpy(name, game_settings.player_names[i], PLAYER_NAME_LEN);
        name[PLAYER_NAME_LEN] = 0;
        table_text(38, y, name, players[i].body_pal);
        for (int32_t j = 0; j < n; j++)
        {
            // The diagonal cell holds the player's kills of himself, which count against the row's
            // sum: 3 and 2 kills of others with 1 of himself make 4.
            int32_t cell = i == j ? players[i].self_frags : frags_of(i, j);
            sum += i == j ? -cell : cell;
            str_format(text, sizeof(text), "%-4d", cell);
            table_text(92 + 23 * j, y, text, i == j ? 2 : 0);
            if (master && screen_seams.send_text_to_all != nullptr)
            {
                str_format(text, sizeof(text), "stats %d killed %d %d\n", i + 1, j + 1, cell);
                screen_seams.send_text_to_all(text);
            }
        }
        str_format(text, sizeof(text), "%-4d", sum);
        table_text(285, y, text, 2);
    }
    table_text(45, 152, "DEATHS", 8);
    for (int32_t j = 0; j < n; j++)
    {
        // Deaths add up the column, this time with the player's own kills of himself counted in: 1
        // by himself, 3 and 2 by others make 6.
        int32_t deaths = players[j].self_frags;
        for (int32_t i = 0; i < n; i++)
        {
            deaths += i == j ? 0 : frags_of(i, j);
        }
        str_format(text, sizeof(text), "%-4d", deaths);
        table_text(92 + 23 * j, 152, text, 2);
    }
    flip_page();
    fade_in(7);
    screen_driver.flush_keys();
    wait_for_key();
    // Runs once the wait is over, so the key that closed the table can still ask for a screenshot.
    screenshot_on_f12();
}

// ---- Level statistics ----

static void draw_statistics_heading(const bonus_numbers_t& n)
{
    // Uses the name stored in the numbers, so the completed level isn't looked up again on each
    // pass.
    draw_menu_line(160, 14, n.level_name);
    draw_menu_line(160, 30, "COMPLETED");
    draw_big_text(TEXT_CENTRE_X, 192, "PRESS ANY KEY TO CONTINUE", 16, TEXT_FLAGS);
}

static void draw_figure(int16_t tile)
{
    draw_screen_tile(199 << 16, 31 << 16, ONE, 0, tile, 0, 0, SCREEN_FLAGS_BONUS, 0, 0,
                     frame_width - 1, frame_height - 1);
}

// Lets step act as a latch: a sound starts on the first call that finds step at its own place, and
// moving step on keeps later passes silent. A sound of -1 still moves it on, otherwise the
// following sounds would never get their turn.
static void sound_at_step(int32_t& step, int32_t at, int16_t sound)
{
    if (step == at)
    {
        step++;
        if (sound >= 0)
        {
            screen_driver.play_sound(sound);
        }
    }
}

// One group of the statistics: its labels from one time, its numbers from a later one, each
// time with a sound (-1 none) the first time.
struct statistics_group_t
{
    int32_t labels_after, numbers_after;
    int16_t labels_sound, numbers_sound;
    int32_t number_x;
    int32_t lines;
    const char* labels[3];
    int32_t label_y[3];
    // Pointers to members, so the constant table can name the strings while the filled structure
    // is passed in at drawing time.
    char (bonus_numbers_t::*numbers[3])[TEXT_SIZE];
    int32_t number_y[3];
};

// The groups start 180 ticks apart and each shows its numbers 60 ticks after its labels. Groups of
// two lines fill the third place with null and 0, which lines keeps from being read.
static const statistics_group_t STATISTICS[] = {
    {180, 240, -1, SOUND_BANG, 151, 3,
     {"Your Time:", "Par time:", "Halvorn' Time:"}, {68, 78, 87},
     {&bonus_numbers_t::your_time, &bonus_numbers_t::par_time, &bonus_numbers_t::makers_time}, {69, 78, 87}},
    {360, 420, SOUND_FLY_BY, SOUND_BANG, 150, 2,
     {"Enemies Killed:", "Enemies Left:", nullptr}, {103, 112, 0},
     {&bonus_numbers_t::killed, &bonus_numbers_t::left, nullptr}, {102, 112, 0}},
    {540, 600, -1, SOUND_BANG, 150, 2,
     {"Secrets Found:", "Secrets Missed:", nullptr}, {129, 139, 0},
     {&bonus_numbers_t::found, &bonus_numbers_t::missed, nullptr}, {129, 139, 0}},
};

// The numbers as far as the clock t has come; step counts the groups' sounds played.
static void draw_statistics(int32_t t, const bonus_numbers_t& n, int32_t& step)
{
    // Earlier groups are drawn again on each pass, because the background has just been painted
    // over them.
    for (int32_t k = 0; k < 3; k++)
    {
        const statistics_group_t& g = STATISTICS[k];
        if (t <= g.labels_after)
        {
            continue;
        }
        for (int32_t i = 0; i < g.lines; i++)
        {
            draw_big_text(10, g.label_y[i], g.labels[i], 0, TEXT_FLAGS);
        }
        // Labels own the even steps and numbers the odd ones, so the three groups use 0 to 5 and
        // leave step at 6. When the clock jumps past 600, the loop still goes through the
        // remaining steps in order within one pass.
        sound_at_step(step, 2 * k, g.labels_sound);
        if (t > g.numbers_after)
        {
            sound_at_step(step, 2 * k + 1, g.numbers_sound);
            for (int32_t i = 0; i < g.lines; i++)
            {
                draw_big_text(g.number_x, g.number_y[i], n.*g.numbers[i], 0, TEXT_FLAGS);
            }
        }
    }
}

static void show_level_statistics()
{
    // The figure tiles follow their background, at b + 1 to b + 4, so this choice selects the
    // whole set.
    const int16_t b = game_settings.episode == 1 ? TILE_BONUS_BACKGROUND_2 : TILE_BONUS_BACKGROUND;
    bonus_numbers_t n;
    bonus_numbers(&n);
    // 6.
    draw_picture(b, 0, SCREEN_FLAGS_BONUS);
    draw_statistics_heading(n);
    if (MusicToggle != 0)
    {
        screen_driver.play_sound(SOUND_BONUS_MUSIC);
    }
    // A first complete page goes up before the fade, so the loop isn't needed to fade in on
    // something.
    flip_page();
    screen_driver.flush_keys();
    fade_in(1);
    // Set after the fade, so the times in the table count from the moment the screen is fully
    // visible.
    game_clock = 0;
    int32_t step = 0;
    // 7.
    while ((own_player().mode_flags & PLAYER_MODE_END_OF_LEVEL) != 0)
    {
        // Read once, so figure and numbers in a pass agree on the time. The key handling further
        // down reads the clock again, as it may also change it.
        int32_t t = game_clock;
        draw_picture(b, 0, SCREEN_FLAGS_BONUS);
        // The closing phase counts from the jump itself: a pass right after the key would
        // otherwise see the clock still at the jump and skip it.
        if (t >= BONUS_CLOSING && t < BONUS_CLOSING + BONUS_CLOSING_TICKS)
        {
            // Each step lasts 16 ticks and the round 240. The figure shows in steps 1 to 5 and is
            // absent in the rest.
            switch ((t >> 4) % 15)
            {
            case 0:
                // Step 6 means that all three groups have been shown; moving on to 7 keeps the
                // closing sounds from starting again.
                if (step == 6)
                {
                    step++;
                    screen_driver.play_sound(SOUND_COCK);
                    screen_driver.play_sound(CLOSING_SPEECHES[screen_random() & 3]);
                }
                break;
            case 1:
            case 4:
            case 5:
                draw_figure(static_cast<int16_t>(b + 3));
                break;
            case 2:
            case 3:
                draw_figure(static_cast<int16_t>(b + 4));
                break;
            default:
                break;
            }
        }
        else if (t > 10240 + 120)
        {
            // Leaves the loop on a clock above 10360 that is outside the closing phase. An idle
            // clock is normally pulled back to 1024 below before it gets this far.
            break;
        }
        else
        {
            // Steps of 32 ticks in a round of 128: no figure, b + 1, b + 2 and b + 1 again.
            switch ((t >> 5) & 3)
            {
            case 1:
            case 3:
                draw_figure(static_cast<int16_t>(b + 1));
                break;
            case 2:
                draw_figure(static_cast<int16_t>(b + 2));
                break;
            default:
                break;
            }
        }
        draw_statistics_heading(n);
        draw_statistics(t, n, step);
        // Left alone, the screen goes round without end. It restarts at 1024 and not at 0, so the
        // numbers, all shown after 600, stay up and no sound is repeated.
        if (game_clock > 10240 && game_clock < 20480)
        {
            game_clock = 1024;
        }
        // Keys are not acted on in the first 120 ticks.
        if (game_clock > 120 && screen_driver.key_waiting())
        {
            screenshot_on_f12();
            // The first key brings up all the numbers, and the flush keeps that same press from
            // counting as the second one. A key after that jumps to the closing phase, where
            // neither branch applies any more.
            if (game_clock < BONUS_ALL_SHOWN)
            {
                screen_driver.flush_keys();
                game_clock = BONUS_ALL_SHOWN;
            }
            else if (game_clock < BONUS_CLOSING)
            {
                game_clock = BONUS_CLOSING;
            }
        }
        flip_page();
        screen_driver.pump();
    }
}

// ---- The sequence ----

void show_bonus_screen(int32_t bonus_only)
{
    game_settings_t& g = game_settings;
    // 1.
    fade_out(7);
    // The window and page are put in order while the picture is faded out, so whatever follows
    // starts from an empty full screen.
    full_screen_window();
    clear_screen();
    flip_page();
    screen_driver.stop_music();
    screen_driver.stop_all_sounds();
    screen_driver.reset_sound_locks();

    // 2.
    if (bonus_only == 0 && g.player_count < 2 && g.end_of_game != 0 && g.level_exit_value == 0)
    {
        // Endings are for a single player whose game is marked as over, not for a call that asks
        // for the bonus part alone.
        episode_ending();
    }

    // 3.
    screen_palette = base_palette;
    // An ending leaves its own keys, clock and sounds behind; they are reset so that the next
    // screen starts alike with or without one.
    screen_driver.flush_keys();
    game_clock = 0;
    screen_driver.stop_music();
    screen_driver.stop_all_sounds();

    // 4.-5.
    if (g.player_count > 1 && g.game_mode != MODE_COOPERATIVE)
    {
        // Reached by games of several players that are not cooperative; these end here without the
        // level statistics.
        show_totals();
        if (bonus_only != 0 || g.player_count > 1)
        {
            screen_palette = nullptr;
            return;
        }
        fade_out(7);
    }
    if (bonus_only != 0 || g.player_count > 1)
    {
        // Cooperative games and calls for the bonus part alone stop before the statistics. Each
        // way out of the function leaves screen_palette null.
        screen_palette = nullptr;
        return;
    }

    // 6.-7.
    show_level_statistics();
    screen_palette = nullptr;
}
