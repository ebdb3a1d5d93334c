// Program entry: start-up steps in their fixed order, the orderly exit.
#include "game/loop/startup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Engine/src/archive.h"
#include "Engine/src/crc.h"
#include "Engine/src/display/display.h"
#include "Engine/src/display/timer.h"
#include "Engine/src/engine.h"
#include "Engine/src/fixed.h"
#include "Engine/src/frame.h"
#include "Engine/src/keyboard.h"
#include "Engine/src/net/udp.h"
#include "Engine/src/palette.h"
#include "Engine/src/screen_tile.h"
#include "Engine/src/strutil.h"
#include "Engine/src/sys/console.h"
#include "Engine/src/sys/hooks.h"
#include "Engine/src/sys/paths.h"
#include "Engine/src/tiles.h"
#include "Engine/src/view.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/config/command_line.h"
#include "game/config/config.h"
#include "game/config/control.h"
#include "game/front/console.h"
#include "game/front/game_view.h"
#include "game/front/menus.h"
#include "game/front/overlays.h"
#include "game/front/screens.h"
#include "game/front/status_bar.h"
#include "game/front/text.h"
#include "game/loop/chat.h"
#include "game/loop/cheats.h"
#include "game/loop/demo.h"
#include "game/loop/input_fifo.h"
#include "game/loop/level.h"
#include "game/loop/local_input.h"
#include "game/loop/local_keys.h"
#include "game/loop/local_seams.h"
#include "game/loop/main_loop.h"
#include "game/loop/net_sync.h"
#include "game/loop/packets.h"
#include "game/loop/rts.h"
#include "game/loop/savegame.h"
#include "game/loop/settings.h"
#include "game/loop/timer_service.h"
#include "game/loop/trace.h"
#include "game/loop/utils.h"
#include "game/sim/actor_updates.h"
#include "game/sim/actors.h"
#include "game/sim/bots.h"
#include "game/sim/player.h"
#include "game/sim/effectors.h"
#include "game/script/script_compile.h"
#include "game/script/script_seams.h"
#include "game/script/script_tables.h"
#include "game/sim/game_tic.h"
#include "game/sim/health.h"
#include "game/sim/weapons.h"
#include "game/sim/picture_class.h"
#include "game/sim/player_tic.h"
#include "game/sim/sector_seams.h"
#include "game/sim/sector_install.h"
#include "game/sim/weapons_install.h"
#include "game/sim/sector_ops.h"
#include "game/sim/sector_predicates.h"
#include "game/sim/switches.h"

constexpr int VERSION_MAJOR = 1;
constexpr int VERSION_MINOR = 0;
constexpr int LEAVING_PUMPS = 8;
constexpr uint32_t LEAVING_PUMP_SLACK_MS = 2;

const known_edition_t known_editions[KNOWN_EDITION_COUNT] = {
    {0x983AD923u, "SHAREWARE 1.3D", 11035779},
    {0xBBC9CE44u, "FULL 1.3D     ", 26524524},
    {0xF514A6ACu, "KORVANITE 1.4 ", 44348015},
    {0xFD3DCFF1u, "ZIRKEN 1.5    ", 44356548},
    {0u, "HACK/UNKNOWN  ", 0},
};

// The script's text is read into the actor records' storage, idle until the first map load.
static_assert(sizeof(actors) == SCRIPT_TEXT_SIZE);

uint8_t addon_content = 0;
uint32_t program_crc = 0;
uint8_t tics_enabled = 0;
uint8_t quick_exit_started = 0;
char base_archive_path[BASE_PATH_SIZE];

void startup_reset()
{
    addon_content = 0;
    program_crc = 0;
    tics_enabled = 0;
    quick_exit_started = 0;
    base_archive_path[0] = 0;
}

// Reads console keys until accept() takes one; the end of input is a refusal.
static int ask_key(bool (*accept)(int))
{
    for (;;)
    {
        int key = console_read_key();
        if (key < 0)
        {
            fatal_error(EXIT_ORDERLY, "\nNo answer on standard input: taken as a refusal.\n");
        }
        if (accept(key))
        {
            return key;
        }
    }
}

static int candidate_count = 0;

static bool accept_candidate(int key)
{
    return key >= '1' && key < '1' + candidate_count;
}

static bool accept_yes_no(int key)
{
    return std::tolower(key) == 'y' || std::tolower(key) == 'n';
}

void find_base_archive(char* path)
{
    static char names[MAX_BASE_CANDIDATES][256];
    static int64_t sizes[MAX_BASE_CANDIDATES];
    const char* pattern = "brax3d*.grp";
    char shown[GAME_DIR_SIZE + 16];
    const char* folder = "";
    str_copy(shown, sizeof(shown), pattern);
    path[0] = 0;
    if (game_dir()[0] != 0 &&
        sys_find_files(game_dir(), pattern, names, sizes, MAX_BASE_CANDIDATES) > 0)
    {
        folder = game_dir();
        sys_join_path(shown, sizeof(shown), folder, pattern);
    }
    std::printf("Searching '%s':\n\n", shown);
    int found = sys_find_files(folder, pattern, names, sizes, MAX_BASE_CANDIDATES);
    if (found == 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "Can't find '%s'\n", shown);
    }
    if (found > MAX_BASE_CANDIDATES)
    {
        found = MAX_BASE_CANDIDATES;
    }
    for (int i = 0; i < found; i++)
    {
        std::printf("Found GRP #%d:\t%d Bytes\t %s \n", i + 1, static_cast<int>(sizes[i]), names[i]);
    }
    int chosen = 0;
    if (found > 1)
    {
        std::printf("\n-> Choose a base GRP file from 1 to %c: ", '0' + found);
        candidate_count = found;
        int key = ask_key(accept_candidate);
        std::printf("%c\n", key);
        chosen = key - '1';
    }
    if (folder[0] != 0)
    {
        str_format(path, BASE_PATH_SIZE, "%s/%s", folder, names[chosen]);
    }
    else
    {
        str_format(path, BASE_PATH_SIZE, "./%s", names[chosen]);
    }
}

// Step 4: which add-on content the archives hold, by the first member file found.
static void probe_addon_content()
{
    static const struct
    {
        const char* name;
        uint8_t value;
    } probes[] = {{"BRAXDC9.MAP", 4}, {"BRAXSW.BIN", 1}, {"E4L11.MAP", 3}, {"E3L11.MAP", 2}};
    addon_content = 0;
    for (const auto& probe : probes)
    {
        int h = file_open(probe.name, 0);
        if (h >= 0)
        {
            file_close(h);
            addon_content = probe.value;
            return;
        }
    }
}

// Step 5: the data edition by the base archive's CRC-32.
static void identify_edition()
{
    uint32_t crc = archive_crc_list[0];
    for (int i = 0; i < KNOWN_EDITION_COUNT - 1; i++)
    {
        if (known_editions[i].crc == crc)
        {
            std::printf("GRP identified as: %s\n", known_editions[i].name);
            return;
        }
    }
    std::printf("The content of your original BASE *.GRP is corrupted. CRC=%X\n"
                "You may run in troubles. Official GRP are:\n\n",
                crc);
    for (int i = 0; i < KNOWN_EDITION_COUNT - 1; i++)
    {
        std::printf("%s -> CRC32=%X  Size=%d bytes\n", known_editions[i].name, known_editions[i].crc,
                    known_editions[i].size);
    }
    std::printf("\nYou should try to get one of these GRP only as a base GRP\n"
                "Do you want to continue anyway? (Y/N): ");
    int key = std::tolower(ask_key(accept_yes_no));
    std::printf("%c\n", key);
    if (key == 'n')
    {
        fatal_error(EXIT_ORDERLY, "%s", "");
    }
}

// Step 6: CRC-32 of the program file; /proc/self/exe when argument 0 is a bare name.
static void compute_program_crc(const char* argv0)
{
    program_crc = 0;
    int fd = sys_open_read(argv0);
    if (fd < 0)
    {
        fd = sys_open_read("/proc/self/exe");
    }
    if (fd < 0)
    {
        return;
    }
    int64_t size = sys_file_length(fd);
    if (size > 0 && size < INT32_MAX)
    {
        uint8_t* buf = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
        if (buf != nullptr)
        {
            ssize_t got = read(fd, buf, static_cast<size_t>(size));
            if (got == size)
            {
                program_crc = crc32_update(buf, static_cast<int32_t>(size), 0);
            }
            std::free(buf);
        }
    }
    close(fd);
}

static int32_t current_clock()
{
    return game_clock;
}

// Opens the transport when the command line names a network file and sets who plays.
static void start_network()
{
    net_main.chain_head = &player_chain_head;
    net_main.chain_next = player_chain_next;
    net_main.stun = stun_mode != 0;
    int count = net_startup(stored_argc, stored_argv);
    if (count < 0)
    {
        fatal_error(EXIT_FAILURE_CODE,
                    "Network transport initialization failed!\nBe sure you have closed *all* the "
                    "previous instances of\nthe Qarvo and that no other application is using "
                    "the\nsame port# as Brax. If you can't solve this problem, try\nchanging "
                    "the port# or reboot.\n");
    }
    net_player_count = static_cast<int16_t>(count);
    my_player = count > 1 ? static_cast<int16_t>(net_main.gcom->own_number - 1) : 0;
    player_chain_head = 0;
    for (int i = 0; i < count; i++)
    {
        player_chain_next[i] = static_cast<int16_t>(i + 1 < count ? i + 1 : -1);
    }
    if (net_player_count > 1)
    {
        std::printf("Multiplayer initialized.\n");
    }
}

static int32_t play_unplaced(int16_t sound)
{
    sound_play(sound);
    return 0;
}

static void play_level_music(int32_t level_index)
{
    if (level_index >= 0 && level_index < MAX_LEVELS)
    {
        sound_play_music(
            volume_music[level_index / LEVELS_PER_VOLUME][level_index % LEVELS_PER_VOLUME]);
    }
}

// The tic, the interpreter, the picture classes, the player tic and level entry play their sounds and songs
// through the sound layer; its positions follow the listener every second tic.
static void connect_sound_layer()
{
    level_seams.stop_all_sounds = [] { FX_HaltAll(); };
    level_seams.reset_sound_locks = sound_reset_locks;
    level_seams.set_reverb = FX_SetReverbAmount;
    level_seams.stop_music = [] { music_stop(); };
    level_seams.play_level_music = play_level_music;
    level_seams.precache_sounds = [] { sound_precache_level(input_services.receive_packets); };
    game_tic_seams.sound_update_positions = sound_update_positions;
    script_seams.sound_play_sprite = sound_play_sprite;
    script_seams.sound_stop = sound_stop;
    script_seams.sound_instance_count = sound_instance_count;
    script_seams.sound_first_owner = sound_first_owner;
    picture_class_seams.sound_play_sprite = sound_play_sprite;
    picture_class_seams.sound_play = play_unplaced;
    player_tic_seams.sound_play_sprite = sound_play_sprite;
    player_tic_seams.sound_is_playing = sound_is_playing;
    player_tic_seams.sound_stop_sprite = sound_stop_sprite;
}

void shutdown_callback()
{
    sound_end();
    music_end();
    timer_stop();
    stop_engine();
    control_close();
    CONFIG_WriteSetup();
    keyboard_clear_keys();
    console_shutdown();
}

// Step 2: a few tics more of packets, each followed by an empty one, so that the others
// hear the last records and that nothing more comes.
static void last_packets()
{
    if (net_player_count <= 1)
    {
        return;
    }
    tics_enabled = 0;
    for (int k = 0; k < LEAVING_PUMPS; k++)
    {
        int32_t until = wrap_add(game_clock, tic_length());
        // A clock that stands still (the timer stopped) cannot hold the exit up longer.
        uint32_t rate = static_cast<uint32_t>(TickRate > 0 ? TickRate : 1);
        uint32_t tic_ms = static_cast<uint32_t>(tic_length()) * 1000u / rate;
        uint32_t deadline = timer_milliseconds() + tic_ms + LEAVING_PUMP_SLACK_MS;
        while (wrap_sub(game_clock, until) < 0 && static_cast<int32_t>(timer_milliseconds() - deadline) < 0)
        {
            pump_packets();
            display_yield();
        }
        send_held_records();
        if (key_state[KEY_ESCAPE] != 0)
        {
            break;
        }
        const uint8_t nothing = PACKET_NOTHING;
        send_to_others(&nothing, 1);
    }
    // Eight tics are shorter than the transport's resend time-out: what a peer has not
    // acknowledged yet (the records it needs for tics it has not run) is resent until it has.
    flush_sent_packets();
}

void game_exit(const char* message, int code)
{
    char text[256];
    str_copy(text, sizeof(text), message != nullptr ? message : "");
    last_packets();
    demo_close();
    demo_close_playback();
    if (!quick_exit_started)
    {
        game_settings_t& g = game_settings;
        // The screens need a video mode: an exit before it leaves them out.
        bool screens = graphics_mode != 0;
        if (screens && start_player_count > 1 && g.chosen_record != 2 && g.level_in_play >= 0 &&
            g.game_mode != MODE_COOPERATIVE && text[0] == ' ')
        {
            show_bonus_screen(1);
        }
        net_shutdown();
        if (screens && text[0] != 0 && text[1] != 'V' && text[1] != 'Y' && g.show_cinematics != 0)
        {
            show_exit_pictures();
        }
    }
    run_shutdown_hook();
    if (text[0] != 0)
    {
        setvmode(3);
        if (std::strcmp(text, " ") == 0)
        {
            text[0] = 0;
        }
        std::printf("\n%s\n", text);
    }
    close_all_archives();
    std::remove("brax3d.tmp");
    fatal_error(code, "%s", "");
}

// The engine's exit hook takes only the message: the user closed the window.
[[noreturn]] static void exit_from_engine(const char* message)
{
    game_exit(message);
}

// Step 37: the saved game asked for on the command line, under the loading picture; a load
// that fails leaves the program to its intro and demos.
static void load_game_from_command_line()
{
    if (frame_pixels != nullptr)
    {
        update_view_window();
        fill_view_window(0);
        apply_brightness(game_settings.brightness / 4, base_palette);
        draw_screen_tile(160 << 16, 100 << 16, 65536, 0, PICTURE_LOADING, 0, 0, 74, 0, 0, frame_width - 1,
                         frame_height - 1);
        if (save_seams.draw_menu_text != nullptr)
        {
            save_seams.draw_menu_text(160, 105, "LOADING SAVED GAME...");
        }
        flip_page();
    }
    if (load_saved_game(game_settings.start_action - 2) != 0)
    {
        game_settings.start_action = 0;
    }
}

void install_engine_hooks()
{
    set_timer_service_hook(timer_service);
    set_orderly_exit_hook(exit_from_engine);
    display_use_full_screen_setting(&FullScreen);
}

static void sample_own_input()
{
    sample_local_input(my_player);
}

// A view screen's sprites are prepared as the frame's are, seen at the tic itself.
static void prepare_camera_sprites(int32_t x, int32_t y, int32_t, int16_t angle)
{
    prepare_visible_sprites(x, y, angle, RATIO_FULL);
}

static void set_camera_distance(int32_t distance, int32_t time)
{
    camera_distance = distance;
    camera_distance_time = time;
}

// The own player's predicted position and angle, at the last tic and now, for the map.
static bool predicted_map_view(int32_t* old_x, int32_t* old_y, int32_t* old_angle, int32_t* x,
                               int32_t* y, int32_t* angle)
{
    const predicted_view_t* v =
        game_view_seams.predicted_view != nullptr ? game_view_seams.predicted_view() : nullptr;
    if (v == nullptr)
    {
        return false;
    }
    *old_x = v->old_x;
    *old_y = v->old_y;
    *old_angle = v->old_angle;
    *x = v->x;
    *y = v->y;
    *angle = v->angle;
    return true;
}

// The colours of a view palette: lookup.dat's water and slime palettes, else the base one.
static const uint8_t* view_palette_colours(int32_t palette)
{
    switch (palette)
    {
    case VIEW_PALETTE_WATER:
        return extra_palettes[PALETTE_WATER];
    case VIEW_PALETTE_SLIME:
        return extra_palettes[PALETTE_SLIME];
    default:
        return base_palette;
    }
}

// The effectors' seams of the modules built; the others stay null until theirs are.
static void install_effector_services()
{
    effector_seams_t& e = effector_seams;
    e.nearest_player = [](int16_t sprite, int32_t* distance) -> int16_t
    { return nearest_player(sprites[sprite], distance); };
    e.find_ceiling_animation = [](int16_t sector) { return find_height_animation(ceiling_value(sector)); };
    e.sector_sound_trigger = sector_sound_trigger;
    e.trigger_sector = trigger_sector;
    e.try_warp_elevator = try_warp_elevator;
    e.fire_activators = fire_activators;
    e.toggle_force_fields = toggle_force_fields;
    e.sound_play_sprite = sound_play_sprite;
    e.sound_is_playing = sound_is_playing;
    e.sound_stop_sprite = sound_stop_sprite;
    e.earthquake_time = &earthquake_time;
    e.show_player_quote = [](int16_t q, int16_t player) { show_player_quote(q, player, 0); };
}

void install_game_services()
{
    game_tic_seams.process_player_tic = process_player_tic;
    input_services.sample_local_input = sample_own_input;
    input_services.computer_player_input = request_bot_input;
    loop_services.draw_game_view = draw_game_view;
    level_seams.draw_view_border = draw_view_border;
    level_seams.prepare_view_sprites = prepare_camera_sprites;
    local_input_seams.update_view_window = update_view_window;
    script_seams.set_camera_distance = set_camera_distance;

    // The fonts, quotes and frame overlays, and what the overlays call in other modules.
    loop_services.draw_frame_overlays = draw_frame_overlays;
    auto quote = [](int16_t q, int16_t player) { show_player_quote(q, player, 0); };
    auto forced_quote = [](int16_t q, int16_t player, bool force)
    { show_player_quote(q, player, force ? 1 : 0); };
    script_seams.show_player_quote = forced_quote;
    sound_seams.show_player_quote = forced_quote;
    sector_seams.show_player_quote = forced_quote;
    level_seams.show_player_quote = quote;
    player_tic_seams.show_player_quote = quote;
    local_input_seams.show_player_quote = quote;
    overlay_services.halt_all_sounds = [] { FX_HaltAll(); };
    overlay_services.reset_sound_locks = sound_reset_locks;
    overlay_services.draw_camera_view = draw_camera_view;
    overlay_services.update_view_window = update_view_window;
    overlay_services.frag_bar_height = frag_bar_height;
    overlay_services.restart_clock_from_last_tic = [] { game_clock = last_tic_time; };
    overlay_services.predicted_view = predicted_map_view;
    overlay_services.view_palette_colours = view_palette_colours;
    game_tic_seams.update_effectors = update_effectors;
    install_effector_services();

    // The menus: the overlays run them, Escape and the script open them.
    install_menus();

    // The console, the cheats, the local keys and the chat prompt.
    loop_services.cheat_keys = cheat_keys;
    loop_services.local_keys = local_keys;
    input_services.console_open = console_is_open;
    overlay_services.console_handle_input = console_handle_input;
    overlay_services.console_open = console_is_open;
    overlay_services.console_draw = console_draw;
    overlay_services.chat_send = chat_send;
    screen_seams.save_screenshot = save_screenshot;
    // What they send to the other players.
    local_seams.send_to_others = send_to_others;
    local_seams.start_level_everywhere = start_level_everywhere;
    local_seams.chat_send_text = chat_send_text;
    local_seams.remote_sound_lockout = &remote_sound_lockout;
    // F6's save picture and F6 and F9's last slot.
    local_seams.take_save_picture = take_save_picture;
    local_seams.last_save_slot = [] { return static_cast<int32_t>(last_save_slot); };
    // The demo playback's console, chat prompt and messages.
    playback_seams.console_input = console_handle_input;
    playback_seams.console_draw = console_draw;
    playback_seams.chat_send = chat_send_in_playback;
    playback_seams.clear_chat = chat_start;
    playback_seams.draw_message_lines = draw_message_lines;
}

// Demos and saved games with the menus, the screens, the status bar and the weapons.
static void connect_demos_and_saves()
{
    weapon_seams.close_demo_recording = demo_close;
    screen_seams.frag_count = [](int32_t killer, int32_t victim) -> int32_t
    {
        bool ok = killer >= 0 && killer < MAX_PLAYERS && victim >= 0 && victim < MAX_PLAYERS;
        return ok ? frag_table[killer][victim] : 0;
    };

    menu_seams.save_game_to_slot = save_game_to_slot;
    menu_seams.load_game_slot = load_game_slot;
    menu_seams.read_save_header = [](int32_t slot, slot_header_t* out) -> int32_t
    {
        save_header_t h{};
        int32_t found = read_save_header(slot, &h);
        *out = slot_header_t{h.players, h.episode, h.level, h.skill};
        return found;
    };
    menu_seams.take_save_picture = take_save_picture;
    menu_seams.last_saved_slot = [] { return static_cast<int32_t>(last_save_slot); };
    menu_seams.stop_demo_recording = demo_close;

    auto redraw_status_bar = [] { status_bar_redraw = 1; };
    save_seams.show_player_quote = [](int16_t q, int16_t player) { show_player_quote(q, player, 0); };
    save_seams.draw_menu_text = [](int32_t x, int32_t y, const char* text) { draw_menu_text(x, y, 0, 0, text); };
    save_seams.redraw_status_bar = redraw_status_bar;
    tic_steps.redraw_status_bar = redraw_status_bar;
    playback_seams.redraw_status_bar = redraw_status_bar;
    // From one fade strength to another (0 clear, 63 black), every step presented.
    playback_seams.fade_palette = [](int32_t from, int32_t to, int32_t step)
    {
        for (int32_t i = from; step > 0 ? i <= to : i >= to; i += step)
        {
            fade_palette(0, 0, 0, i, 1);
        }
    };
    playback_seams.run_menus = run_menus;
}

void install_program_services()
{
    install_level_services();
    install_game_services();
    install_sector_logic();
    install_weapon_routines();
    install_screen_services();
    install_actor_updates();
    install_demo_services();
    install_save_services();
    install_network_services();
    connect_demos_and_saves();
}

void program_entry(int argc, char** argv)
{
    install_engine_hooks();
    // The control tables' start-up state (unbound buttons and axes, the display's devices);
    // the setup file fills them in at step 12.
    control_reset();
    install_program_services();

    // 1. Banner and arguments.
    std::printf("*** Morvane BraxHarlo3D v%d.%d ***\n\n", VERSION_MAJOR, VERSION_MINOR);
    for (int i = 0; i < argc; i++)
    {
        std::printf("ARG %d: %s\n", i, argv[i]);
    }
    stored_argc = argc;
    stored_argv = argv;
    run_hook_start();

    // 2.
    game_settings.player_count = 1;

    // 3. The base archive. The game folder it is searched in comes from the command line,
    // which is parsed whole only later.
    prescan_game_dir(argc, argv);
    find_base_archive(base_archive_path);
    if (base_archive_path[0] == 0 || open_archive(base_archive_path) < 0)
    {
        fatal_error(EXIT_FAILURE_CODE,
                    "Could not initialize any original BASE brax3d*.grp file\n"
                    "Even if you are playing a custom GRP you still need\n"
                    "an original base GRP file as Shareware/Full 1.3D GRP or\n"
                    "the v1.5 ZIRKEN GRP file. Such a file seems to be missing\n"
                    "or is corrupted\n");
    }

    // 4.-6.
    probe_addon_content();
    identify_edition();
    compute_program_crc(argc > 0 ? argv[0] : "");

    // 7.
    parse_command_line(argc, argv);

    // 8.
    display_open(argc, argv, "Brax Harlo 3D", "Brax3D");

    // 9.
    if (option_heap_line != 0)
    {
        std::printf("Using %d bytes for heap.\n", 67108864);
    }

    // 10.
    set_shutdown_hook(shutdown_callback);

    // 11.
    console_init();
    keyboard_startup();

    // 12.
    setup_locate_file();
    CONFIG_ReadSetup();

    // 13. The game script.
    script_compile(con_file_name, reinterpret_cast<char*>(actors), 0);

    // 14.
    setup_apply_run_options();

    // 15.
    control_open(ControllerType, current_clock, TickRate);

    // 16.
    start_engine();
    timer_start(TickRate);

    // 17. The art headers; the cache is started here.
    std::printf("Loading art header.\n");
    if (load_art_header("tiles000.art") < 0)
    {
        fatal_error(EXIT_FAILURE_CODE, "Could not load the art files (tiles000.art onward).\n");
    }

    // 18.-19.
    read_save_slot_names();
    clear_ready_counts();

    // 20.
    start_network();

    // 22.
    if (net_mode == 255)
    {
        net_mode = 1;
    }

    // 23.
    std::printf("Checking sound inits.\n");
    sound_begin();
    std::printf("Checking music inits.\n");
    music_begin();
    connect_sound_layer();

    // 24.
    if (autoaim_vote != 0)
    {
        game_settings.auto_aim = 0;
    }

    // 25. The timbre bank is only looked up; nothing reads it.
    std::printf("loadtmb()\n");
    int timbres = file_open("b3dtimbr.tmb", 1);
    if (timbres >= 0)
    {
        file_close(timbres);
    }

    // 26.
    if (stun_mode != 0)
    {
        waitforeverybody();
    }

    // 27.
    if (net_player_count >= 2)
    {
        game_settings.player_count = net_player_count;
    }
    else if (user_map_name[0] != 0)
    {
        game_settings.chosen_level = 7;
        game_settings.chosen_episode = 0;
        game_settings.start_action = 1;
    }

    // 28.
    startup_exchange();

    // 29.-30.
    if (game_settings.player_count > 1)
    {
        start_player_count = static_cast<uint8_t>(game_settings.player_count);
    }
    game_settings.level_in_play = -1;

    // 31.
    RTS_Start(game_settings.rts_file_name);
    if (numlumps > 0)
    {
        std::printf("Using .RTS file:%s\n", game_settings.rts_file_name);
    }

    // 32.
    std::printf("Loading palette/lookups.\n");
    if (enter_graphics_mode(ScreenWidth, ScreenHeight) != 0)
    {
        std::printf("\nVESA driver for ( %i * %i ) not found/supported!\n", frame_width,
                    frame_height);
        ScreenWidth = 320;
        ScreenHeight = 200;
        enter_graphics_mode(320, 200);
    }

    // 33.
    std::printf("genspriteremaps()\n");
    genspriteremaps();

    // 34. Brightness with the own player's palette, which is the base palette until the
    // player record gives players palettes of their own.
    apply_brightness(game_settings.brightness / 4, base_palette);

    // 35.
    if (key_state[KEY_ESCAPE] != 0)
    {
        game_exit(" ");
    }

    // 36.
    FX_HaltAll();
    sound_reset_locks();

    // 37.
    if (game_settings.start_action > 1 && game_settings.player_count < 2)
    {
        load_game_from_command_line();
    }

    // 38.
    main_loop();
}
