// The menus: one state machine run once per frame while the own player is in the menu. The
// current menu is a number; each number draws its page and handles its input for that frame,
// and a transition is a change of the number with the cursor row for the new menu. Here are
// the framework (menu number, cursor with key repeat, slider, menu font, the slot list, the
// quit request) and every page: main, in game, episode, skill, help, quit, credits, options,
// setup, sound, mouse, keyboard, video, parental lock-out, network games, load and save with
// their confirmations. Owns the menu state, the remembered rows, the cursor repeat, the quit
// request, the shown slot's header, the video, key-setup, password and user-map list state,
// and the seams of the services of other modules.
#pragma once

#include <cstdint>

#include "game/front/overlays.h"
#include "game/loop/settings.h"

// Menu numbers (MENU_MAIN, MENU_IN_GAME and MENU_HELP_FIRST are the overlays').
constexpr int32_t MENU_EPISODE = 100;
constexpr int32_t MENU_SKILL = 110;
constexpr int32_t MENU_OPTIONS = 200;
constexpr int32_t MENU_LOAD = 300;
constexpr int32_t MENU_SAVE_PICTURE = 350;  // takes the save picture, then the save list
constexpr int32_t MENU_SAVE = 351;
constexpr int32_t MENU_TYPE_NAME = 360;     // 360 + slot: typing the slot's name
constexpr int32_t MENU_HELP_SECOND = 401;
constexpr int32_t MENU_QUIT = 500;          // back to the game
constexpr int32_t MENU_QUIT_FROM_MAIN = 501;
constexpr int32_t MENU_QUIT_FROM_GAME = 502;
constexpr int32_t MENU_QUIT_TO_TITLE = 503;
constexpr int32_t MENU_NETWORK = 600;
constexpr int32_t MENU_NETWORK_WAIT = 601;
constexpr int32_t MENU_USER_MAPS = 602;
constexpr int32_t MENU_USER_MAP_LIST = 603;
constexpr int32_t MENU_SOUND = 700;
constexpr int32_t MENU_MOUSE = 701;
constexpr int32_t MENU_GAME_OPTIONS = 702;
constexpr int32_t MENU_KEYBOARD = 703;
constexpr int32_t MENU_MOUSE_BUTTONS = 704;
constexpr int32_t MENU_MOUSE_AXES = 705;
constexpr int32_t MENU_VIDEO = 706;
constexpr int32_t MENU_CREDITS = 990;
constexpr int32_t MENU_LOAD_CONFIRM = 1000;  // 1000 + slot
constexpr int32_t MENU_LOAD_FAILED = 1010;
constexpr int32_t MENU_ABORT_GAME = 1500;
constexpr int32_t MENU_OVERWRITE = 2000;     // 2000 + slot
constexpr int32_t MENU_LOCKOUT = 10000;
constexpr int32_t MENU_PASSWORD = 10001;
constexpr int32_t MENU_LOAD_LAST = 15000;    // and 15001
constexpr int32_t MENU_NO_QUICK_SLOT = 25000;

// Pictures of the menus.
constexpr int32_t MENU_TITLE_BAR_TILE = 2457;
constexpr int32_t MENU_SLIDER_TILE = 2489;
constexpr int32_t MENU_KNOB_TILE = 2490;
constexpr int32_t SLOT_EDGE_TILE = 2494;     // top and bottom of the slot picture's frame
constexpr int32_t SLOT_BOX_TILE = 2495;      // behind each slot name
constexpr int32_t SLOT_SIDE_TILE = 2496;     // left and right of the frame
constexpr int32_t MENU_LOGO_TILE = 2499;
constexpr int32_t MENU_BADGE_TILE = 2503;
constexpr int32_t CREDITS_PICTURE_BASE = 1514;  // page + this for pages 990..992
constexpr int32_t MENU_SPINNER_FIRST = 2813;     // 2813..2819
constexpr int32_t MENU_SPINNER_FRAMES = 7;
constexpr int32_t KEY_SETUP_BACKGROUND_TILE = 3026;
constexpr int32_t SLOT_PICTURE_TILE = 9213;
constexpr uint8_t SLOT_PICTURE_SHOWN_LOCK = 255;
constexpr uint8_t SLOT_PICTURE_IDLE_LOCK = 1;

// Menu font.
constexpr int32_t MENU_FONT_LETTERS = 2940;  // 'A'..'Z', either case
constexpr int32_t MENU_FONT_DIGITS = 2930;   // '0'..'9'
constexpr int32_t MENU_FONT_DASH = 2929;
constexpr int32_t MENU_FONT_PERIOD = 3002;
constexpr int32_t MENU_FONT_COMMA = 3003;
constexpr int32_t MENU_FONT_BANG = 3004;
constexpr int32_t MENU_FONT_QUESTION = 3005;
constexpr int32_t MENU_FONT_SEMICOLON = 3006;  // also ':' when measuring
constexpr int32_t MENU_FONT_COLON = 3007;
constexpr int32_t MENU_FONT_APOSTROPHE = 3022;
constexpr int32_t MENU_FONT_SPACE = 5;
constexpr int32_t MENU_CENTRE_X = 160;
constexpr int32_t MENU_CENTRE_WIDTH = 310;

// Cursor repeat and mouse.
constexpr int32_t MENU_FIRST_REPEAT = 50;
constexpr int32_t MENU_NEXT_REPEAT = 10;
constexpr int32_t MENU_MOUSE_STEP = 1024;
constexpr int32_t MENU_SLIDER_MOUSE = 256;
constexpr int16_t MENU_BIT_SELECT = 0x01;
constexpr int16_t MENU_BIT_BACK = 0x02;
constexpr int16_t MENU_BIT_UP = 0x08;
constexpr int16_t MENU_BIT_DOWN = 0x10;

// Sounds.
constexpr int16_t MENU_SOUND_MOVE = 0;
constexpr int16_t MENU_SOUND_SELECT = 2;
constexpr int16_t MENU_SOUND_BACK = 243;
constexpr int16_t MENU_SOUND_QUIT = 21;

constexpr int32_t QUIT_WAIT_TICKS = 120;
constexpr int32_t SAVE_NAME_CHARS = 19;
constexpr int32_t PASSWORD_CHARS = 19;
constexpr int32_t MAX_USER_MAPS = 256;
constexpr int32_t USER_MAP_NAME_SIZE = 17;
constexpr int32_t USER_MAPS_PER_COLUMN = 15;
constexpr int32_t KEY_SETUP_ROWS = 15;        // rows shown around the cursor
constexpr uint8_t NETWORK_LOAD_PACKET = 126;
constexpr uint8_t START_LEVEL_PACKET = 5;
constexpr uint8_t START_USER_MAP_PACKET = 8;
constexpr uint8_t QUIT_NOTICE_PACKET = 255;
constexpr int32_t START_FIELDS = 10;           // bytes after the type of packets 5 and 8
constexpr int32_t USER_MAP_LEVEL = 7;          // a user map plays as this level of episode 0

// The clock time of the last step of a held direction, and the wait before the next.
struct menu_repeat_t
{
    uint8_t running;
    int32_t last_step;
    int32_t delay;
};

// What a slot's header holds for the lists and confirmations.
struct slot_header_t
{
    int32_t players;
    int32_t episode;
    int32_t level;
    int32_t skill;
};

// Routines of other modules the menus call (start-up installs those built); a null entry
// leaves that step out.
struct menu_seams_t
{
    void (*play_sound)(int16_t sound);
    // Saved games: the save of a slot under a name and the load of a slot, each a request to
    // every machine in a network game (0 when done or asked); a slot's header with its
    // picture in SLOT_PICTURE_TILE (0 when read); the own view taken into the save picture
    // and written to brax3d.tmp; the slot last saved or loaded (-1 none).
    int32_t (*save_game_to_slot)(int32_t slot, const char* name);
    int32_t (*load_game_slot)(int32_t slot);
    int32_t (*read_save_header)(int32_t slot, slot_header_t* header);
    void (*take_save_picture)();
    int32_t (*last_saved_slot)();
    // A game packet to every other player in the chain.
    void (*send_to_others)(const uint8_t* bytes, int32_t length);
    void (*show_bonus_screen)(int32_t bonus_only);
    void (*stop_demo_recording)();
};

extern menu_seams_t menu_seams;
extern int16_t current_menu;
extern int16_t menu_row;
extern int16_t menu_shown_slot;  // the slot whose header and picture are loaded, -1 none
extern int16_t remembered_main_row;
extern int16_t remembered_game_row;
extern int16_t remembered_list_row;
extern int8_t menu_cursor_shade;
extern menu_repeat_t menu_repeat_up;
extern menu_repeat_t menu_repeat_down;
extern int32_t menu_mouse_sum;   // vertical mouse movement toward a step
extern uint8_t menu_left_right;  // the current row's value changes with left and right
// This frame's menu control bits (MENU_BIT_*), mouse movement and the buttons last seen.
extern int16_t menu_control_bits;
extern int32_t menu_mouse_dx;
extern int32_t menu_mouse_dy;
extern int32_t menu_mouse_buttons;
// A quit asked for in a network game, and the clock time after which the program leaves.
extern uint8_t quit_pending;
extern int32_t quit_deadline;
extern slot_header_t shown_slot_header;
extern uint8_t shown_slot_read;  // the shown slot's header was read
// Video menu: the mode shown and whether it differs from the one set.
extern int32_t video_mode_index;
extern uint8_t video_mode_pending;
// Keyboard menu: a key is being assigned; the column (0 primary, 1 secondary).
extern uint8_t key_assigning;
extern uint8_t key_setup_column;
extern char password_entry[PASSWORD_CHARS + 1];
// The name a slot had when typing began (Escape gives it back).
extern char typed_slot_old_name[SAVE_NAME_LEN];
extern char user_maps[MAX_USER_MAPS][USER_MAP_NAME_SIZE];
extern int32_t user_map_count;

// One frame of the current menu (the frame overlays call it while the console is closed).
void run_menus();

// Opens menu n with the row it starts on.
void set_menu(int32_t menu);

// The current menu's number.
int32_t menu_current();

// The main menu at its first row (the loop's end of an episode).
void open_main_menu();

// Cursor of a list of count rows drawn from y in steps of step: the row chosen this frame,
// -1 for back, or -row - 2 when nothing was chosen.
int32_t menu_cursor(int32_t x, int32_t y, int32_t step, int32_t count, int32_t scale);

// Menu-font text with its top 12 rows above y, centred within 310 pixels when x is 160;
// returns x after the text.
int32_t draw_menu_text(int32_t x, int32_t y, int32_t shade, int32_t palette, const char* text);

// A slider over *value (0..63, or 0..64 with a negative step, whose bar runs the other way)
// moved by step with left and right while active.
void menu_slider(int32_t x, int32_t y, int32_t* value, int32_t step, bool active, int32_t shade,
                 int32_t palette);

// The frame and the ten slot names of the load and save lists.
void draw_save_slot_list();

// Quits: alone at once; in a network game the own player leaves at the next record, and the
// program leaves QUIT_WAIT_TICKS later when nothing else ended it.
void request_quit();

// Hands the overlays, the loop and the interpreter the menus, and the menus the sound layer.
void install_menus();

// Menu 0 at row 0, every state at its start-up value; the seams are kept.
void menus_reset();
