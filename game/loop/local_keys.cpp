// Local keys, the text entry and the screenshot. Nothing here changes what a game tic
// computes: the keys change this machine's view, menus and sounds, or send packets.
#include "game/loop/local_keys.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "Engine/src/archive.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/fixed.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/paths.h"
#include "Engine/src/tables.h"
#include "Engine/src/view.h"
#include "Engine/src/world.h"
#include "audio/effects.h"
#include "audio/sound.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/front/menus.h"
#include "game/front/overlays.h"
#include "game/front/text.h"
#include "game/loop/chat.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/local_input.h"
#include "game/loop/local_seams.h"
#include "game/loop/packets.h"
#include "game/loop/rts.h"
#include "game/loop/settings.h"
#include "game/loop/startup.h"
#include "game/script/script_compile.h"
#include "game/script/script_tables.h"
#include "game/sim/game_tic.h"
#include "game/sim/player.h"

// Acts on this machine's keys in a single pass run by local_keys(). The pass handles the
// screenshot key, the screen size and the view switches first, then lets Shift and Alt pick one of
// three groups for the F keys: menus and help, chat macros, or remote sounds. Handlers take a key
// by clearing its down state, so the order of the checks decides who gets it. Menu handlers stop
// the sounds, set the menu mode bit and freeze the tics when the player is alone. Quotes report
// the result on screen, and the seams reach the save and network modules.
constexpr int32_t HELP_PAGES = 3;  // help_page 1 and 2 show pictures, 3 closes them
constexpr int32_t SHAREWARE_SONGS = 6;
constexpr int32_t FULL_SONGS = 33;
constexpr int16_t QUOTE_OPPONENT_WEAPON_ON = 81;
constexpr int16_t QUOTE_OPPONENT_WEAPON_OFF = 82;
constexpr int16_t QUOTE_MAP_FOLLOW_OFF = 83;  // + 1: on
constexpr int16_t QUOTE_CROSSHAIR_ON = 20;
constexpr int16_t QUOTE_CROSSHAIR_OFF = 21;
constexpr int16_t QUOTE_MESSAGES_ON = 23;
constexpr int16_t QUOTE_MESSAGES_OFF = 24;
constexpr int16_t QUOTE_THIRD_PERSON = 109;  // + the new value

// At -1 the range check in current_song() fails, so the level's own song counts as the current
// one.
int32_t music_select = -1;
int32_t music_select_level = -1;
int32_t map_zoom_time = 0;

void local_keys_reset()
{
    music_select = -1;
    music_select_level = -1;
    map_zoom_time = 0;
}

static bool held(int32_t function)
{
    // Leaves the keys down, which suits actions that repeat while held, such as the map zoom;
    // pressed() is the variant that acts once.
    return control_function_active(function) != 0;
}

// The function's keys were down: true once, and they are released.
static bool pressed(int32_t function)
{
    if (!held(function))
    {
        return false;
    }
    control_clear_function(function);
    return true;
}

// The raw key counterpart of pressed(). A true result consumes the key, so a second test of the
// same key in this pass finds it up, and a condition placed after the call in an && chain cannot
// give it back.
static bool key_pressed(uint8_t key)
{
    if (key_state[key] == 0)
    {
        return false;
    }
    key_state[key] = 0;
    return true;
}

static void quote(int16_t n)
{
    show_player_quote(n, my_player, 1);
}

// A record_state of 2 is demo playback. Playback and games of several players must keep their
// clock running, so freezing and unfreezing both ask here first.
static bool alone_not_playing_back()
{
    return game_settings.player_count < 2 && game_settings.record_state != 2;
}

// The game stops where its last tic was, and starts again from there.
static void freeze()
{
    if (alone_not_playing_back())
    {
        tics_enabled = 0;
        // Setting the clock back to the last tic leaves no elapsed time to catch up on when tics
        // are enabled again.
        game_clock = last_tic_time;
    }
}

static void open_menu(int32_t menu)
{
    if (overlay_services.set_menu != nullptr)
    {
        overlay_services.set_menu(menu);
    }
}

static void stop_sounds()
{
    FX_HaltAll();
    sound_reset_locks();
}

static void enter_menu_state()
{
    player_rec& me = players[my_player];
    // The bit is added to the others, so PLAYER_MODE_GAME stays set behind the menu and in_game()
    // keeps its answer.
    me.mode_flags = static_cast<uint8_t>(me.mode_flags | PLAYER_MODE_MENU);
    freeze();
}

static bool own_player_alive()
{
    const player_rec& me = players[my_player];
    // The index is range checked before it is used, so a player without a valid body sprite counts
    // as dead instead of reading outside sprites.
    return me.body_sprite >= 0 && me.body_sprite < SPRITE_LIMIT && sprites[me.body_sprite].aux > 0;
}

// With four records per packet only the chain head saves and loads.
static bool may_save_or_load()
{
    return tics_per_packet != 4 || player_chain_head == my_player;
}

static bool in_game()
{
    return (players[my_player].mode_flags & PLAYER_MODE_GAME) != 0;
}

static void take_save_picture()
{
    if (local_seams.take_save_picture != nullptr)
    {
        local_seams.take_save_picture();
    }
}

static int32_t last_saved_slot()
{
    // Without the seam the answer is -1, the same as no slot yet, and quick save falls back to the
    // save menu.
    return local_seams.last_save_slot != nullptr ? local_seams.last_save_slot() : -1;
}

// ---- Steps 3 to 7 ----

static void screen_size_keys()
{
    game_settings_t& g = game_settings;
    int32_t size = g.screen_size;
    int32_t ext = g.ext_screen_size;
    if (pressed(gamefunc_Enlarge_Screen))
    {
        // Size 4 has two states, told apart by ext_screen_size. Enlarging from 8 goes to 4 with
        // ext 0, then 4 with ext 1, then 0; shrinking walks the same states backwards. ext stays 1
        // at size 0, which is why the way back first stops at 4 with ext 1.
        if (size == 4 && ext == 0)
        {
            g.ext_screen_size = 1;
        }
        else if (size > 0)
        {
            g.screen_size = size - 4;
        }
    }
    if (pressed(gamefunc_Shrink_Screen))
    {
        // Tests the live values rather than the saved ones, so both keys in one pass cancel out:
        // from 8, enlarging gives 4 and shrinking gives 8 again, with no sound and no window
        // update.
        if (g.screen_size == 4 && g.ext_screen_size != 0)
        {
            g.ext_screen_size = 0;
        }
        else if (g.screen_size < 64)
        {
            g.screen_size += 4;
        }
    }
    // Catches sizes that are not multiples of 4: enlarging from 2 gives -2, which becomes 0, and
    // shrinking from 62 gives 66, which becomes 64.
    g.screen_size = g.screen_size < 0 ? 0 : (g.screen_size > 64 ? 64 : g.screen_size);
    if (g.screen_size != size || g.ext_screen_size != ext)
    {
        sound_play(SOUND_SCREEN_SIZE);
        update_view_window();
    }
}

static void next_viewed_player()
{
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    for (int32_t k = 0; k < count; k++)
    {
        if (chain[k] == view_player)
        {
            // The modulo wraps from the last player to the first: with three in the chain, k = 2
            // leads to (2 + 1) % 3 = 0.
            view_player = chain[(k + 1) % count];
            return;
        }
    }
    // Reached when the viewed player is not in the chain, for instance after leaving it; the view
    // then restarts at the head.
    view_player = player_chain_head;
}

static void switch_keys()
{
    game_settings_t& g = game_settings;
    player_rec& me = players[my_player];
    // The mode is tested before pressed(), so where the switch does not apply the key is not
    // consumed. The other conditional switches below keep the same order.
    if ((g.game_mode == MODE_COOPERATIVE || g.record_state == 2) && pressed(gamefunc_See_Coop_View))
    {
        next_viewed_player();
    }
    if (g.player_count > 1 && pressed(gamefunc_Show_Opponents_Weapon))
    {
        g.show_weapon = g.show_weapon != 0 ? 0 : 1;
        quote(g.show_weapon != 0 ? QUOTE_OPPONENT_WEAPON_ON : QUOTE_OPPONENT_WEAPON_OFF);
    }
    if (pressed(gamefunc_Toggle_Crosshair))
    {
        g.crosshair = g.crosshair != 0 ? 0 : 1;
        quote(g.crosshair != 0 ? QUOTE_CROSSHAIR_ON : QUOTE_CROSSHAIR_OFF);
    }
    if (g.map_mode != 0 && pressed(gamefunc_Map_Follow_Mode))
    {
        g.map_scroll_mode = g.map_scroll_mode != 0 ? 0 : 1;
        if (g.map_scroll_mode != 0)
        {
            // Free scrolling starts from the player's present place and angle, so the map does not
            // jump when following ends.
            g.map_position[0] = me.pos_x;
            g.map_position[1] = me.pos_y;
            g.map_position[2] = me.angle;
        }
        // The mode is 0 or 1 here, giving quote 83 for off and 84 for on.
        quote(static_cast<int16_t>(QUOTE_MAP_FOLLOW_OFF + g.map_scroll_mode));
    }
}

// ---- Step 8: the function keys ----

static bool help_keys_shown()
{
    if (game_settings.help_page == 0)
    {
        return false;
    }
    // Each of the three is taken, so none of them acts again next pass.
    const bool space = key_pressed(KEY_SPACE);
    // Read into separate variables because a chain of || would stop at the first key that is down
    // and leave the others set.
    const bool enter = key_pressed(KEY_ENTER);
    const bool pad_enter = key_pressed(KEY_PAD_ENTER);
    return space || enter || pad_enter;
}

static void step_help_page()
{
    game_settings_t& g = game_settings;
    g.help_page = static_cast<uint8_t>(g.help_page + 1);
    // From 0 the page goes to 1, then 2, and both are shown; the next step makes 3, which is not
    // below HELP_PAGES, so the page returns to 0 and the game resumes.
    if (g.help_page < HELP_PAGES)
    {
        fill_view_window(0);
        freeze();
    }
    else
    {
        g.help_page = 0;
        if (alone_not_playing_back())
        {
            // The clock went on while the page was shown: tics start from the last one.
            tics_enabled = 1;
            game_clock = last_tic_time;
        }
    }
    update_view_window();
}

static void open_save_menu()
{
    if (!own_player_alive())
    {
        quote(QUOTE_DEAD);
        return;
    }
    // The menu's first page takes the save picture.
    open_menu(MENU_SAVE_PICTURE);
    stop_sounds();
    enter_menu_state();
    view_player = my_player;
}

static void quick_save()
{
    // A known slot skips the slot choice and goes straight to typing its name. Without one the
    // full save menu opens, except during playback, where nothing happens.
    int32_t slot = last_saved_slot();
    if (slot < 0)
    {
        if (game_settings.record_state != 2)
        {
            open_save_menu();
        }
        return;
    }
    if (!own_player_alive())
    {
        quote(QUOTE_DEAD);
        return;
    }
    // The picture is taken before the menu opens and the view window is filled over.
    take_save_picture();
    open_menu(MENU_TYPE_NAME + slot);
    stop_sounds();
    fill_view_window(0);
    enter_menu_state();
}

static const char* song_name(int32_t index)
{
    // Splits the flat song index into volume and level, the reverse of the sum in level_song().
    // The index must lie in 0 to MAX_LEVELS - 1, which level_song() and current_song() ensure.
    return volume_music[index / LEVELS_PER_VOLUME][index % LEVELS_PER_VOLUME];
}

static int32_t level_song()
{
    int32_t index = game_settings.episode * LEVELS_PER_VOLUME + game_settings.level;
    // An episode and level outside the song table fall back to song 0 instead of indexing past it.
    return index >= 0 && index < MAX_LEVELS ? index : 0;
}

static int32_t current_song()
{
    // The chosen song counts only while the level it was chosen in is still current. After a level
    // change the stored choice is ignored without having to be cleared.
    return music_select >= 0 && music_select < MAX_LEVELS && music_select_level == level_song()
               ? music_select
               : level_song();
}

// The songs of the data edition.
static int32_t song_count()
{
    uint32_t crc = archive_crc_list[0];
    if (crc == known_editions[0].crc)
    {
        return SHAREWARE_SONGS;
    }
    bool known = false;
    // The last table entry is left out of the search, so a checksum matching only that one still
    // counts as unknown.
    for (int32_t i = 0; i < KNOWN_EDITION_COUNT - 1; i++)
    {
        known = known || crc == known_editions[i].crc;
    }
    // An unknown archive with script version 13 is treated like the second edition. Known editions
    // other than the first two, and unknown archives with another script version, get the whole
    // table.
    if (crc == known_editions[1].crc || (script_version == 13 && !known))
    {
        return FULL_SONGS;
    }
    return MAX_LEVELS;
}

static void show_music_name()
{
    str_format(quote_texts[QUOTE_MUSIC], QUOTE_SIZE, "%s.  USE SHIFT-F5 TO CHANGE.",
               song_name(current_song()));
    quote(QUOTE_MUSIC);
}

static void change_music()
{
    // Counts on from the song now in force, which is the level's own if nothing was chosen here.
    // With 33 songs, 7 leads to 8 and 32 wraps to 0.
    int32_t next = current_song() + 1;
    music_select = next >= song_count() ? 0 : next;
    // Must be stored together with the selection, otherwise current_song() would discard the new
    // choice and the next press would pick the same song again.
    music_select_level = level_song();
    str_format(quote_texts[QUOTE_MUSIC], QUOTE_SIZE, "PLAYING %s", song_name(music_select));
    sound_play_music(song_name(music_select));
    quote(QUOTE_MUSIC);
}

static void function_keys()
{
    game_settings_t& g = game_settings;
    player_rec& me = players[my_player];
    if (g.player_count > 1 && pressed(gamefunc_SendMessage))
    {
        keyboard_flush();
        chat_start();
        me.mode_flags = static_cast<uint8_t>(me.mode_flags | PLAYER_MODE_TYPING);
    }
    // F1 is tested first and ends the test when down, so Space and Enter are consumed only if F1
    // is up and a help page is open.
    if (key_pressed(KEY_F1) || help_keys_shown())
    {
        step_help_page();
    }
    // The function keys have consecutive codes, so KEY_F1 + 1 is F2. Here the key is taken before
    // the other conditions are tested, so a refused press is dropped and does not act later.
    if (key_pressed(KEY_F1 + 1) && g.record_state != 2 && may_save_or_load())
    {
        open_save_menu();
    }
    if (key_pressed(KEY_F1 + 2))
    {
        open_menu(MENU_LOAD);
        stop_sounds();
        view_player = my_player;
        enter_menu_state();
    }
    if (key_pressed(KEY_F1 + 3) && FXDevice != 1)
    {
        stop_sounds();
        enter_menu_state();
        open_menu(MENU_SOUND);
    }
    if (key_pressed(KEY_F1 + 4) && MusicDevice != 1)
    {
        show_music_name();
    }
    if (key_pressed(KEY_F1 + 5) && in_game() && may_save_or_load())
    {
        quick_save();
    }
    if (key_pressed(KEY_F1 + 6))
    {
        // Normalised to 0 or 1, so the sum below gives quote 109 or 110.
        me.third_person = me.third_person != 0 ? 0 : 1;
        quote(static_cast<int16_t>(QUOTE_THIRD_PERSON + me.third_person));
    }
    if (key_pressed(KEY_F1 + 7))
    {
        g.show_messages = g.show_messages != 0 ? 0 : 1;
        quote(g.show_messages != 0 ? QUOTE_MESSAGES_ON : QUOTE_MESSAGES_OFF);
    }
    if (key_pressed(KEY_F1 + 8) && in_game() && may_save_or_load())
    {
        // Without a saved slot a different menu page opens in place of the load page.
        open_menu(last_saved_slot() >= 0 ? MENU_LOAD_LAST + 1 : MENU_NO_QUICK_SLOT);
        stop_sounds();
        enter_menu_state();
    }
    if (key_pressed(KEY_F10))
    {
        open_menu(MENU_QUIT);
        stop_sounds();
        enter_menu_state();
    }
}

// ---- Steps 9 and 10 ----

static void send_macro(int32_t n)
{
    const char* text = game_settings.macro_texts[n - 1];
    add_message_line(text);
    if (net_player_count > 1)
    {
        uint8_t packet[1 + MAX_CHAT_CHARS + 1];
        // Macro numbers run from 1 to 10, the texts from 0 to 9. The length is capped one below
        // MACRO_TEXT_LEN, and that cap must not exceed MAX_CHAT_CHARS or the copy would overrun
        // the packet.
        size_t length = strnlen(text, MACRO_TEXT_LEN - 1);
        packet[0] = PACKET_TEXT;
        std::memcpy(packet + 1, text, length);
        packet[1 + length] = 0;
        // The type byte and the closing zero add two: the text "HI" goes out as 4 bytes.
        send_to_other_players(packet, static_cast<int32_t>(length + 2));
    }
}

static bool music_quote_shown()
{
    const player_rec& me = players[my_player];
    return me.quote_index == QUOTE_MUSIC && me.quote_timer > 0;
}

static void macro_keys()
{
    for (int32_t n = 1; n <= 10; n++)
    {
        if (!key_pressed(static_cast<uint8_t>(KEY_F1 + n - 1)))
        {
            continue;
        }
        // Shift+F5 changes the song only while the music quote is on screen, as F5 puts it there;
        // otherwise it sends macro 5. change_music() shows the quote again, so repeated presses
        // keep stepping through the songs.
        if (n == 5 && music_quote_shown())
        {
            change_music();
        }
        else
        {
            send_macro(n);
        }
    }
}

static void remote_sound_keys()
{
    // Returning before the loop leaves the F keys down, unlike the refusals inside it, which come
    // after the key was taken.
    if (game_settings.lockout != 0 || SoundToggle == 0)
    {
        return;
    }
    int32_t* lockout = local_seams.remote_sound_lockout;
    for (int32_t n = 1; n <= 10; n++)
    {
        // Left Alt and F4 is the quick exit, which the timer service checks next.
        bool quick_exit = n == 4 && key_state[KEY_LALT] != 0;
        // quick_exit is tested first so that F4 stays down for the timer service; key_pressed()
        // would have released it.
        if (quick_exit || !key_pressed(static_cast<uint8_t>(KEY_F1 + n - 1)))
        {
            continue;
        }
        // The file may hold fewer than ten sounds.
        if (numlumps <= 0 || n > RTS_SoundCount() || (lockout != nullptr && *lockout != 0) ||
            VoiceToggle == 0)
        {
            continue;
        }
        const uint8_t* data = RTS_GetSound(n - 1);
        if (data != nullptr)
        {
            start_remote_sound(n, data, rts_lumps[n].size);
        }
        if (lockout != nullptr)
        {
            *lockout = REMOTE_SOUND_LOCKOUT_TICS;
        }
        if (net_player_count > 1)
        {
            // Carries only the number of the sound, 1 to 10, and not its data.
            const uint8_t packet[2] = {PACKET_REMOTE_SOUND, static_cast<uint8_t>(n)};
            send_to_other_players(packet, 2);
        }
    }
}

// ---- Step 11 ----

static void map_zoom_keys()
{
    // The clock may have wrapped, hence wrap_sub, or been set back by freeze(). A negative
    // difference counts as no time in the step below.
    int32_t dt = wrap_sub(game_clock, map_zoom_time);
    map_zoom_time = game_clock;
    int32_t& zoom = players[my_player].map_zoom;
    // The step grows with the zoom, so the change looks even at different scales: zoom 1024 over 4
    // clock units moves by 1024 * 4 / 64 = 64. The floor of 256 keeps small zooms moving, since 48
    // * 1 / 64 would round to 0 and hold the map at its minimum. The product is 64 bit because a
    // long gap would overflow 32.
    int64_t step = static_cast<int64_t>(zoom > 256 ? zoom : 256) * (dt > 0 ? dt : 0) / 64;
    int64_t z = zoom;
    if (held(gamefunc_Enlarge_Screen))
    {
        z += step;
    }
    if (held(gamefunc_Shrink_Screen))
    {
        z -= step;
    }
    // Clamped in 64 bits before narrowing, so even a huge step ends within 48 to 2048.
    zoom = static_cast<int32_t>(z < MAP_ZOOM_MIN ? MAP_ZOOM_MIN : (z > MAP_ZOOM_MAX ? MAP_ZOOM_MAX : z));
}

void local_keys()
{
    // The handlers index players with my_player unchecked, so an invalid number has to stop here.
    if (my_player < 0 || my_player >= MAX_PLAYERS)
    {
        return;
    }
    game_settings_t& g = game_settings;
    // 1.
    if (g.record_state == 2)
    {
        control_info_t info{};
        // The sampled record is thrown away; the call matters only for the control state it
        // updates itself.
        control_sample(&info);
    }
    // The Pause key stays down until the tic that acts on it releases it.
    local_requests.pause = key_state[KEY_PAUSE] != 0 ? 1 : 0;
    // 2.
    if (key_pressed(KEY_F12))
    {
        save_screenshot();
    }
    bool alt = key_state[KEY_LALT] != 0 || key_state[KEY_RALT] != 0;
    bool shift = key_state[KEY_LSHIFT] != 0 || key_state[KEY_RSHIFT] != 0;
    // 3.-7.
    if (!alt && g.map_mode == 0)
    {
        screen_size_keys();
    }
    switch_keys();
    // 8.-10.
    if (!shift && !alt)
    {
        function_keys();
    }
    else if (shift && !alt)
    {
        macro_keys();
    }
    else if (alt)
    {
        remote_sound_keys();
    }
    // 11.
    if (g.map_mode != 0)
    {
        map_zoom_keys();
    }
    else
    {
        // Kept current while the map is closed, so the first zoom step after opening does not
        // count the time since the last one.
        map_zoom_time = game_clock;
    }
}

// ---- Screenshot ----

static void append(char* out, size_t size, const char* text)
{
    size_t used = strnlen(out, size);
    // Appending needs space for at least one character and the closing zero. A full buffer is left
    // as it is, so long names shorten the result instead of overrunning it.
    if (used + 1 < size)
    {
        str_copy(out + used, size - used, text);
    }
}

// A name from a peer goes into a file name: no folder may come of it.
static void append_name(char* out, size_t size, const char* name)
{
    char clean[PLAYER_NAME_LEN];
    size_t n = 0;
    for (; name[n] != 0 && n < sizeof(clean) - 1; n++)
    {
        // The unsigned copy keeps bytes of 128 and up from comparing as negative, which would turn
        // accented letters into underscores where char is signed. A name such as "A/B" becomes
        // "A_B".
        auto c = static_cast<uint8_t>(name[n]);
        clean[n] = c == '/' || c == '\\' || c < 32 || c == 127 ? '_' : name[n];
    }
    clean[n] = 0;
    append(out, size, clean);
}

void screenshot_name(char* out, size_t size, int32_t year, int32_t month, int32_t day,
                     int32_t hour, int32_t minute, int32_t second)
{
    str_format(out, size, "Morvane BraxHarlo3D(v%d.%d) %.4d.%.2d.%.2d %.2dh%.2dm%.2ds", 1, 0, year,
               month, day, hour, minute, second);
    if (game_settings.player_count <= 1)
    {
        return;
    }
    append(out, size, " [");
    int16_t chain[MAX_PLAYERS];
    int32_t count = chain_players(chain);
    for (int32_t k = 0; k < count; k++)
    {
        const player_rec& p = players[chain[k]];
        const char* name = game_settings.player_names[chain[k]];
        if (k > 0)
        {
            append(out, size, " vs ");
        }
        append_name(out, size, name[0] != 0 ? name : "NoName");
        // Two players with 5 and 1 frags, the first with 2 of his own to subtract, end as " [A(3)
        // vs B(1)]"; a cooperative game gives " [A vs B]".
        if (game_settings.game_mode != MODE_COOPERATIVE)
        {
            char frags[16];
            str_format(frags, sizeof(frags), "(%d)", p.frags - p.self_frags);
            append(out, size, frags);
        }
    }
    append(out, size, "]");
}

static bool path_exists(const char* path)
{
    struct stat st{};
    // lstat does not follow links, so a link whose target is gone still counts as existing and is
    // not written through.
    return lstat(path, &st) == 0;
}

void save_screenshot()
{
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char name[SCREENSHOT_NAME_CHARS + 1];
    // struct tm counts years from 1900 and months from 0, hence the two additions.
    screenshot_name(name, sizeof(name), t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                    t.tm_min, t.tm_sec);
    char folder[MAX_PATH_LEN];
    char path[MAX_PATH_LEN + SCREENSHOT_NAME_CHARS + 8];
    char file[SCREENSHOT_NAME_CHARS + 8];
    str_format(file, sizeof(file), "%s.bmp", name);
    // With no game directory set, the folder is taken relative to the working directory. Once fits
    // is false the later && tests stop short, so an incomplete path is not used.
    bool fits = game_dir()[0] != 0 ? sys_join_path(folder, sizeof(folder), game_dir(), SCREENSHOT_FOLDER)
                                   : str_copy(folder, sizeof(folder), SCREENSHOT_FOLDER);
    fits = fits && sys_join_path(path, sizeof(path), folder, file);
    const char* text = "SCREEN SAVED";
    if (fits && !path_exists(folder))
    {
        // The result is not checked: if the folder cannot be made, saving the file fails below and
        // the quote reports that.
        mkdir(folder, 0777);
    }
    // Names resolve to one second, so a second shot within the same second, with the same players
    // and frags, lands here and the first picture is kept.
    if (fits && path_exists(path))
    {
        text = "CAN'T WRITE FILE! FILE ALREADY EXISTS!";
    }
    else if (!fits || !display_save_bmp(path))
    {
        text = "CAN'T WRITE FILE!";
    }
    else
    {
        sound_play(SOUND_SCREENSHOT);
    }
    str_copy(quote_texts[QUOTE_SCREENSHOT], QUOTE_SIZE, text);
    // Goes to the viewed player, who may differ from the own one after switching views.
    show_player_quote(QUOTE_SCREENSHOT, view_player, 1);
}
